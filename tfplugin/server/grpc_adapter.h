// The tfplugin6.Provider gRPC service over a ProviderServer.
//
// The adapter asks the provider for its schema once (on the first call that needs it), keeps the
// serialized GetProviderSchema answer (or serves one made ahead of time, which spares a process
// that Terraform starts only for the schema building any type) and the implied value type of
// every schema, and decodes
// and encodes every DynamicValue with them. Requests that cannot be decoded, or that name a type
// the schema lacks, are answered with an error diagnostic without calling the provider.
// StopProvider cancels the Context of every running call before it reaches the provider.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "base/context.h"

namespace grpc {
class Service;
}

namespace tivrak::tfplugin::server {

class ProviderServer;

// The encoded GetProviderSchema answer of a provider, made ahead of time.
struct SchemaAnswer {
  std::string_view bytes;  // empty: none; they must outlive the service
  // Called on a gRPC thread once gRPC has let go of the bytes of a call (sent, or the call
  // ended): the owner may let go of the pages they were read from.
  std::function<void()> sent;
};

class ProviderService {
 public:
  // `root` is the parent of every call's Context. A non-empty `schema_answer` is served as it is
  // without building the provider.
  static std::unique_ptr<ProviderService> New(std::shared_ptr<ProviderServer> provider,
                                              Context root = Context::Background(), SchemaAnswer schema_answer = {});
  virtual ~ProviderService() = default;

  // Register with a grpc::ServerBuilder; owned by this object.
  virtual grpc::Service* service() = 0;
  // Cancels the Context of every call running now (StopProvider and shutdown do this).
  virtual void CancelRunningCalls() = 0;
};

}  // namespace tivrak::tfplugin::server
