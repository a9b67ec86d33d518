// A protocol-6 server inside the calling process, for tests and the test driver's in-process
// mode: the same adapter and health service as Serve, reached through an in-process channel.
#pragma once

#include <memory>

#include "base/context.h"
#include "base/result.h"
#include "tfplugin/server/grpc_adapter.h"

namespace grpc {
class Channel;
class Server;
}  // namespace grpc

namespace tivrak::tfplugin::server {

class ProviderServer;

class InProcessServer {
 public:
  // `root` is the parent of every call's Context (a test gives it its own clock); `carried` as
  // ProviderService::New takes it.
  static Result<std::unique_ptr<InProcessServer>> Start(std::shared_ptr<ProviderServer> provider,
                                                        Context root = Context::Background(),
                                                        CarriedAnswer carried = {});
  ~InProcessServer();  // stops the server, cancelling running calls

  std::shared_ptr<grpc::Channel> channel() const { return channel_; }
  ProviderService& service() { return *service_; }

 private:
  InProcessServer() = default;
  std::unique_ptr<ProviderService> service_;
  std::unique_ptr<grpc::Server> server_;
  std::shared_ptr<grpc::Channel> channel_;
};

}  // namespace tivrak::tfplugin::server
