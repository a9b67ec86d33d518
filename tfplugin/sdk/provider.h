// A schema-map provider served through the internal protocol-6 interface.
//
//   auto p = std::make_shared<sdk::Provider>(sdk::Provider::Definition{
//       .schema = {...provider block...},
//       .resources = {{"tivrak_thing", ThingResource()}},
//       .data_sources = {{"tivrak_things", ThingsDataSource()}},
//       .configure = Configure});
//
// Every plan and apply answer declares the legacy type system, since StateFunc, suppressed diffs
// and SetNew plan values that differ from the configuration.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/schema.h"
#include "tfplugin/server/provider.h"

namespace tivrak::tfplugin::sdk {

// The error diagnostic resource code reports for a failed step: the error text as summary.
Diagnostics DiagFromErr(const Error& err);
// One warning whose summary is the text.
Diagnostics DiagWarning(std::string summary);

class Provider final : public server::ProviderServer {
 public:
  // Turns the provider block into the meta value every operation receives. The block's
  // ResourceData answers GetRawConfig, so presence of a false or 0 can be told apart.
  using ConfigureFunc = std::function<std::pair<Meta, Diagnostics>(const Context& ctx, ResourceData& d)>;

  struct Definition {
    SchemaMap schema{};
    std::map<std::string, Resource> resources{};
    std::map<std::string, Resource> data_sources{};
    ConfigureFunc configure{};
    // What a write rehearsed while it is planned and before it is applied (base/rehearsal.h) is
    // given, from what configure made; where unset or empty, nothing is rehearsed.
    std::function<Meta(const Meta&)> rehearsing{};
  };

  // Takes the types as declared; a type's `schema_func` runs at the first call that needs it.
  explicit Provider(Definition def);

  // The Terraform version from the last ConfigureProvider call (for the user agent).
  std::string TerraformVersion() const;
  Meta meta() const;
  const Resource* ResourceType(const std::string& name) const;
  const Resource* DataSourceType(const std::string& name) const;

  // Type names only: builds no schema.
  server::GetMetadataResponse GetMetadata(const Context& ctx, const server::GetMetadataRequest& req) override;
  server::GetProviderSchemaResponse GetProviderSchema(const Context& ctx,
                                                      const server::GetProviderSchemaRequest& req) override;
  server::ValidateProviderConfigResponse ValidateProviderConfig(const Context& ctx,
                                                                const server::ValidateProviderConfigRequest& req) override;
  server::ConfigureProviderResponse ConfigureProvider(const Context& ctx,
                                                      const server::ConfigureProviderRequest& req) override;
  server::ValidateResourceConfigResponse ValidateResourceConfig(const Context& ctx,
                                                                const server::ValidateResourceConfigRequest& req) override;
  server::ValidateDataResourceConfigResponse ValidateDataResourceConfig(
      const Context& ctx, const server::ValidateDataResourceConfigRequest& req) override;
  server::UpgradeResourceStateResponse UpgradeResourceState(const Context& ctx,
                                                            const server::UpgradeResourceStateRequest& req) override;
  server::ReadResourceResponse ReadResource(const Context& ctx, const server::ReadResourceRequest& req) override;
  server::PlanResourceChangeResponse PlanResourceChange(const Context& ctx,
                                                        const server::PlanResourceChangeRequest& req) override;
  server::ApplyResourceChangeResponse ApplyResourceChange(const Context& ctx,
                                                          const server::ApplyResourceChangeRequest& req) override;
  server::ImportResourceStateResponse ImportResourceState(const Context& ctx,
                                                          const server::ImportResourceStateRequest& req) override;
  server::ReadDataSourceResponse ReadDataSource(const Context& ctx, const server::ReadDataSourceRequest& req) override;

 private:
  // A type as declared; it is served once its schema is built (`Ready`).
  struct Declared {
    Declared(std::string n, Resource r)
        : name(std::move(n)),
          from_func(static_cast<bool>(r.schema_func)),
          resource(std::make_shared<Resource>(std::move(r))) {}
    const std::string name;
    const bool from_func;  // its schema is built by `schema_func`
    std::shared_ptr<Resource> resource;
    std::once_flag once;
  };
  using Types = std::map<std::string, std::unique_ptr<Declared>>;
  // nullptr for a name the provider does not serve.
  static std::shared_ptr<const Resource> Find(const Types& types, const std::string& name);
  static std::shared_ptr<const Resource> Ready(Declared& t);
  static server::ServerCapabilities Capabilities();

  std::shared_ptr<const Resource> provider_block_;
  Types resources_;
  Types data_sources_;
  ConfigureFunc configure_;
  std::function<Meta(const Meta&)> rehearsing_;
  // The type's create or update of `planned` over `prior` (null: a create) played through without
  // sending anything: what the API clients' own validation refuses of the records it would send.
  Diagnostics Rehearse(const Context& ctx, const std::shared_ptr<const Resource>& res,
                       const value::Value& prior, const value::Value& planned,
                       const value::Value& config) const;


  // The state type of each resource and data source, made on first use and kept: a large
  // schema's type costs more to make than the rest of a read.
  struct StateTypeSlot {
    mutable std::once_flag once;
    mutable value::Type type;
  };
  const value::Type& StateType(const Resource& r) const;
  std::unordered_map<const Resource*, StateTypeSlot> state_types_;

  mutable std::mutex mu_;
  std::shared_ptr<const Meta> meta_;
  std::string terraform_version_;
};

// Validation of a configuration against a schema map: required and computed-only attributes,
// conflicts and one-of groups, item counts, deprecations and attribute validators. Unknown values
// are skipped.
Diagnostics ValidateConfig(const SchemaMap& m, const value::Value& config);

}  // namespace tivrak::tfplugin::sdk
