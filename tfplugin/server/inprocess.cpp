#include "tfplugin/server/inprocess.h"

#include <grpcpp/generic/async_generic_service.h>
#include <grpcpp/grpcpp.h>
#include <grpcpp/health_check_service_interface.h>

#include "tfplugin/server/grpc_adapter.h"
#include "tfplugin/server/provider.h"

namespace tivrak::tfplugin::server {

Result<std::unique_ptr<InProcessServer>> InProcessServer::Start(std::shared_ptr<ProviderServer> provider,
                                                                Context root, CarriedAnswer carried) {
  // The library's queue of callback calls is shared by the servers of a process and its threads
  // (half the cores) start with the first server and stop with the last: a test that starts a
  // server for each command would start and join them all every time. A server kept for the
  // process, of a callback service that answers nothing, holds the queue.
  static const grpc::Server* const queue_held = [] {
    grpc::ServerBuilder builder;
    builder.RegisterCallbackGenericService(new grpc::CallbackGenericService);
    return builder.BuildAndStart().release();
  }();
  (void)queue_held;
  std::unique_ptr<InProcessServer> s(new InProcessServer());
  s->service_ = ProviderService::New(std::move(provider), std::move(root), std::move(carried));
  grpc::EnableDefaultHealthCheckService(true);
  grpc::ServerBuilder builder;
  builder.RegisterService(s->service_->service());
  builder.SetMaxReceiveMessageSize(256 << 20);
  builder.SetMaxSendMessageSize(256 << 20);
  s->server_ = builder.BuildAndStart();
  if (!s->server_) return Error::New("starting the in-process plugin server failed");
  s->server_->GetHealthCheckService()->SetServingStatus("plugin", true);
  grpc::ChannelArguments args;
  args.SetMaxReceiveMessageSize(-1);
  args.SetMaxSendMessageSize(-1);
  s->channel_ = s->server_->InProcessChannel(args);
  return s;
}

InProcessServer::~InProcessServer() {
  if (server_) {
    service_->CancelRunningCalls();
    server_->Shutdown(std::chrono::system_clock::now());
    server_->Wait();
  }
}

}  // namespace tivrak::tfplugin::server
