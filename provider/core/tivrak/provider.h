// The two providers Terraform sees as one "tivrak": the schema-map provider (older products) and
// the typed provider (newer ones), both built from the registered sub-providers and both
// configured from the same provider block.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/result.h"
#include "provider/core/cache/cache.h"
#include "provider/core/registry/registry.h"
#include "provider/core/tivrak/configure.h"
#include "tfplugin/framework/resource.h"
#include "tfplugin/sdk/provider.h"
#include "tfplugin/server/provider.h"

namespace tivrak::provider::core {

using Subproviders = registry::SubproviderList;
using ServerFactory = std::function<std::shared_ptr<tfplugin::server::ProviderServer>()>;

// The provider block of the schema-map provider, which is the one published: it carries the
// item limit of `config` and its conflicts with `obriskrc` and `config_section`.
tfplugin::sdk::SchemaMap SDKProviderBlock();
// The typed provider's declaration of the same block (validators on the four credentials).
tfplugin::framework::Schema FrameworkProviderSchema();

// The typed provider.
class Provider final : public tfplugin::framework::ProviderDefinition {
 public:
  explicit Provider(Subproviders subproviders, std::shared_ptr<cache::Cache> cache = nullptr)
      : subproviders_(std::move(subproviders)), cache_(std::move(cache)) {}

  void Metadata(const Context& ctx, tfplugin::framework::ProviderMetadataResponse* resp) override;
  void Schema(const Context& ctx, tfplugin::framework::SchemaResponse* resp) override;
  void Configure(const Context& ctx, const tfplugin::framework::ProviderConfigureRequest& req,
                 tfplugin::framework::ProviderConfigureResponse* resp) override;
  std::vector<tfplugin::framework::ResourceFactory> Resources(const Context& ctx) override;
  std::vector<tfplugin::framework::DataSourceFactory> DataSources(const Context& ctx) override;
  std::vector<tfplugin::framework::ActionFactory> Actions(const Context& ctx) override;

 private:
  Subproviders subproviders_;
  std::shared_ptr<cache::Cache> cache_;
};

// Each call yields a typed provider over the list, with no cache of its own.
std::function<std::shared_ptr<Provider>()> NewFrameworkProvider(Subproviders subproviders);
// The typed provider served through the internal protocol-6 interface.
ServerFactory NewFrameworkServer(Subproviders subproviders);

// The schema-map provider built once; two sub-providers declaring one type name stop the process
// with "duplicate key".
std::function<std::shared_ptr<tfplugin::sdk::Provider>()> NewSDKProvider(Subproviders subproviders);
// The same provider as a protocol-6 server factory; every call returns the one server.
Result<ServerFactory> NewProtoV6SDKProvider(Subproviders subproviders);

// Both providers read the block with one reader, so their checks cannot drift apart. They differ
// only where the schema-map toolkit cannot tell a left-out value from its zero: there a 0 or ""
// takes the environment variable as a left-out value does.
enum class BlockStyle { kTyped, kSchemaMap };

// A whole number or boolean of the block as written: left out, it takes the environment variable
// when that is set and not empty.
Result<int64_t> BlockInt(const tfplugin::value::Value& v, BlockStyle style, const char* env);
Result<bool> BlockBool(const tfplugin::value::Value& v, const char* env);

// What configuring from the block yields: the data every type receives, and the warnings about
// credential sources that were passed over.
struct ConfiguredBlock {
  std::any data;
  std::vector<std::pair<std::string, std::string>> warnings;  // summary, detail
};
Result<ConfiguredBlock> ConfigureFromBlock(const Context& ctx, const tfplugin::value::Value& config, BlockStyle style,
                                           std::string_view terraform_version,
                                           const std::shared_ptr<cache::Cache>& cache);

}  // namespace tivrak::provider::core
