// One provider "process" per walk, as Terraform runs them: a plug-in binary started with the
// handshake and AutoMTLS, or an in-process provider object.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/result.h"
#include "tfplugin/server/provider.h"

namespace tivrak::tfdriver {

// Lines the plug-ins wrote to stderr, in arrival order, over every process of a driver.
class LogSink {
 public:
  void Add(std::string line);
  std::vector<std::string> Lines() const;

 private:
  mutable std::mutex mu_;
  std::vector<std::string> lines_;
};

class Instance {
 public:
  virtual ~Instance() = default;
  virtual tfplugin::server::ProviderServer& provider() = 0;
  // For a process that skipped GetProviderSchema: the schema kept from an earlier one.
  virtual void UseSchema(const tfplugin::server::GetProviderSchemaResponse&) {}
  virtual tfplugin::value::Diagnostics GetResourceIdentitySchemas(const Context&) { return {}; }
  // Ends the process the way Terraform closes a plug-in.
  virtual void Close() {}
};

using Launcher = std::function<Result<std::unique_ptr<Instance>>()>;

struct BinaryOptions {
  std::string path;
  std::map<std::string, std::string> env;  // added to (and overriding) this process's environment
  bool tls = true;                         // AutoMTLS; off is TF_DISABLE_PLUGIN_TLS
  Duration start_timeout = std::chrono::minutes(1);
  Duration call_timeout = std::chrono::minutes(10);
  std::shared_ptr<LogSink> logs;
};

// Starts the binary as Terraform does and connects to it.
Result<std::unique_ptr<Instance>> StartBinary(const BinaryOptions& options);

// A handshake line, checked as Terraform's plug-in client checks it.
struct Handshake {
  std::string network;  // "unix" or "tcp"
  std::string address;
  std::string server_cert_der;  // empty without TLS
};
Result<Handshake> ParseHandshake(std::string_view line);

// An in-process provider behind the real gRPC adapter, on an in-process channel.
Result<std::unique_ptr<Instance>> StartInProcess(std::shared_ptr<tfplugin::server::ProviderServer> provider,
                                                 Duration call_timeout);
// An in-process provider called directly, without the wire in between.
std::unique_ptr<Instance> Direct(std::shared_ptr<tfplugin::server::ProviderServer> provider);

}  // namespace tivrak::tfdriver
