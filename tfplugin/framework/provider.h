// Serves a ProviderDefinition through the internal protocol-6 server interface.
#pragma once

#include <any>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>

#include "tfplugin/framework/resource.h"
#include "tfplugin/server/provider.h"

namespace tivrak::tfplugin::framework {

// Declared without a body because this header names it just through a shared_ptr, which accepts an
// incomplete type.
struct ResolvedSchema;

// Requests arrive one call at a time or side by side, so what outlives a call sits in the private
// members: the lazily gathered names and schemas, and the data that configuring leaves for later
// calls. The once flags and the shared mutex make the class neither copyable nor movable.
class Provider : public server::ProviderServer {
 public:
  explicit Provider(std::shared_ptr<ProviderDefinition> definition);
  // Must be defined where Catalog is complete: deleting through the unique_ptr below needs the
  // full type, which this header lacks.
  ~Provider() override;

  server::GetMetadataResponse GetMetadata(const Context& ctx, const server::GetMetadataRequest& req) override;
  server::GetProviderSchemaResponse GetProviderSchema(const Context& ctx,
                                                      const server::GetProviderSchemaRequest& req) override;
  server::ValidateProviderConfigResponse ValidateProviderConfig(const Context& ctx,
                                                                const server::ValidateProviderConfigRequest& req) override;
  server::ConfigureProviderResponse ConfigureProvider(const Context& ctx,
                                                      const server::ConfigureProviderRequest& req) override;
  server::StopProviderResponse StopProvider(const Context& ctx, const server::StopProviderRequest& req) override;

  server::ValidateResourceConfigResponse ValidateResourceConfig(const Context& ctx,
                                                                const server::ValidateResourceConfigRequest& req) override;
  server::ValidateDataResourceConfigResponse ValidateDataResourceConfig(
      const Context& ctx, const server::ValidateDataResourceConfigRequest& req) override;
  server::UpgradeResourceStateResponse UpgradeResourceState(const Context& ctx,
                                                            const server::UpgradeResourceStateRequest& req) override;
  server::ReadResourceResponse ReadResource(const Context& ctx, const server::ReadResourceRequest& req) override;
  // A null proposed state asks for a destroy plan. The private bytes of the request go on into the
  // planned private bytes, so apply can read them.
  server::PlanResourceChangeResponse PlanResourceChange(const Context& ctx,
                                                        const server::PlanResourceChangeRequest& req) override;
  // A null prior state means create, a null planned state means delete, and anything else is an
  // update.
  server::ApplyResourceChangeResponse ApplyResourceChange(const Context& ctx,
                                                          const server::ApplyResourceChangeRequest& req) override;
  server::ImportResourceStateResponse ImportResourceState(const Context& ctx,
                                                          const server::ImportResourceStateRequest& req) override;
  server::ReadDataSourceResponse ReadDataSource(const Context& ctx, const server::ReadDataSourceRequest& req) override;

  server::ValidateActionConfigResponse ValidateActionConfig(const Context& ctx,
                                                            const server::ValidateActionConfigRequest& req) override;
  server::PlanActionResponse PlanAction(const Context& ctx, const server::PlanActionRequest& req) override;
  server::InvokeActionResponse InvokeAction(const Context& ctx, const server::InvokeActionRequest& req,
                                            const server::InvokeActionProgressFn& progress) override;

 private:
  struct Catalog;
  // Type names and factories, gathered once from the definition; no schema is built. A type's
  // schema is resolved at the first call that names it.
  Catalog& names(const Context& ctx);
  // The provider block's schema, resolved once at the first call that needs it.
  const std::shared_ptr<const ResolvedSchema>& provider_schema(const Context& ctx);
  // Static, as the answer depends on no instance state.
  static server::ServerCapabilities Capabilities();

  struct ProviderData {
    // An any left unset reports has_value() as false, which is how a resource can tell that the
    // provider is not configured yet.
    std::any resource_data, data_source_data, action_data, rehearsal_data;
  };
  // Returns a copy, so a caller never holds a reference into data_ while a later configure
  // replaces it. A held shared_ptr still shares its object.
  ProviderData data() const;

  std::shared_ptr<ProviderDefinition> definition_;
  // If the guarded work throws, call_once leaves its flag unset and the next call tries again.
  std::once_flag names_once_, provider_once_;
  std::unique_ptr<Catalog> catalog_;
  // Mutable so that the const data() can take the lock.
  mutable std::shared_mutex data_mu_;
  ProviderData data_;
};

}  // namespace tivrak::tfplugin::framework
