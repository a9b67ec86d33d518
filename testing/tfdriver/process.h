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

// How a launched plug-in ended once the driver told it to stop.
struct Exit {
  int pid = 0;
  bool stop_answered = false;  // the controller's Shutdown got its answer
  bool killed = false;         // still running 2 s later, where Terraform kills it
  int status = -1;             // the exit status, or 128 + the signal that ended it
};

// What the plug-ins left behind over every process of a driver: the lines they wrote to stderr,
// in arrival order, and how each process ended.
class LogSink {
 public:
  void Add(std::string line);
  std::vector<std::string> Lines() const;
  void AddExit(Exit e);
  std::vector<Exit> Exits() const;

 private:
  mutable std::mutex mu_;
  std::vector<std::string> lines_;
  std::vector<Exit> exits_;
};

class Instance {
 public:
  virtual ~Instance() = default;
  virtual tfplugin::server::ProviderServer& provider() = 0;
  // GetProviderSchema. A plug-in reached over gRPC shares the decoded answer with every process
  // of this test program that sent the same bytes.
  virtual std::shared_ptr<const tfplugin::server::GetProviderSchemaResponse> LoadSchema(const Context& ctx);
  // For a process that skipped GetProviderSchema: the schema kept from an earlier one.
  virtual void UseSchema(const std::shared_ptr<const tfplugin::server::GetProviderSchemaResponse>&) {}
  virtual tfplugin::value::Diagnostics GetResourceIdentitySchemas(const Context&) { return {}; }
  // Ends the process the way Terraform closes a plug-in.
  virtual void Close() {}
};

using Launcher = std::function<Result<std::unique_ptr<Instance>>()>;

// How Close tells a launched plug-in to stop: Terraform's way, or as when Terraform vanishes
// (its connection ends) or the system ends the plug-in.
enum class StopBy { kShutdown, kDisconnect, kSigterm };

struct BinaryOptions {
  std::string path;
  std::map<std::string, std::string> env;  // added to (and overriding) this process's environment
  bool tls = true;                         // AutoMTLS; off is TF_DISABLE_PLUGIN_TLS
  Duration start_timeout = std::chrono::minutes(1);
  Duration call_timeout = std::chrono::minutes(10);
  StopBy stop = StopBy::kShutdown;
  // How long the plug-in may take to exit once told to stop before it is killed (Terraform's 2 s).
  Duration exit_wait = std::chrono::seconds(2);
  // The sanitizer's leak scan when the plug-in exits (ASAN_OPTIONS detect_leaks=0 when off): half
  // a CPU-second of every start of the sanitized plug-in.
  bool leak_scan = true;
  std::shared_ptr<LogSink> logs;
};

// The environment a launched plug-in gets: this process's, `options.env` over it, and the
// plug-in client's own variables.
std::vector<std::string> PluginEnvironment(const BinaryOptions& options, const std::string& client_cert);

// Starts the binary as Terraform does and connects to it.
Result<std::unique_ptr<Instance>> StartBinary(const BinaryOptions& options);

// A handshake line, checked as Terraform's plug-in client checks it.
struct Handshake {
  std::string network;  // "unix" or "tcp"
  std::string address;
  std::string server_cert_der;  // empty without TLS
};
Result<Handshake> ParseHandshake(std::string_view line);

// An in-process provider behind the real gRPC adapter, on an in-process channel; its calls run
// on `clock` (the real one when empty).
Result<std::unique_ptr<Instance>> StartInProcess(std::shared_ptr<tfplugin::server::ProviderServer> provider,
                                                 Duration call_timeout, std::shared_ptr<const Clock> clock = nullptr);
// An in-process provider called directly, without the wire in between.
std::unique_ptr<Instance> Direct(std::shared_ptr<tfplugin::server::ProviderServer> provider);

}  // namespace tivrak::tfdriver
