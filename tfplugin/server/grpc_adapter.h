// The tfplugin6.Provider gRPC service over a ProviderServer.
//
// The schema call serves a carried answer (the encoded schema answer the service is given, made
// before the process started) as it is, or, without one, the provider's schema, asked for once (at
// the first call that needs it) and encoded once. Every DynamicValue is decoded and encoded with
// the implied value type of the schema the call names, and a call is typed one way: with a carried
// answer, from that answer alone, one type at a time (carried_types.h), so such a process builds
// only the schemas of the types it is called for; an
// entry of the answer that does not parse is an error of the call that needs it, never typed
// from the provider's schema instead. Without one, calls are typed from the schema the provider builds.
// Requests that cannot be decoded, or that name a type the schema lacks, are answered with an
// error diagnostic without calling the provider. StopProvider cancels the Context of every
// running call before it reaches the provider.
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

// The carried answer: the encoded GetProviderSchema answer of a provider, made before the
// process started.
struct CarriedAnswer {
  std::string_view bytes;  // empty: none; they must outlive the service
  // Called on a gRPC thread once gRPC has let go of the bytes of a call (sent, or the call
  // ended): the owner may let go of the pages they were read from.
  std::function<void()> sent;
};

class ProviderService {
 public:
  // `root` is the parent of every call's Context. A non-empty `carried` answer is served as it is
  // and types every call, without building the provider's schema.
  static std::unique_ptr<ProviderService> New(std::shared_ptr<ProviderServer> provider,
                                              Context root = Context::Background(),
                                              CarriedAnswer carried = {});
  virtual ~ProviderService() = default;

  // Register with a grpc::ServerBuilder; owned by this object.
  virtual grpc::Service* service() = 0;
  // Cancels the Context of every call running now (StopProvider and shutdown do this).
  virtual void CancelRunningCalls() = 0;
};

}  // namespace tivrak::tfplugin::server
