/*
 * Answers each provider-level call at once with a response free of content, ignoring the request;
 * the schema response alone sets two capability flags. Configure and stop calls are also counted,
 * in atomics, so that calls on different threads lose no count and a test can read them meanwhile.
 */
#include "testing/emptyprovider/empty_provider.h"

namespace tivrak::testing::emptyprovider {

using namespace tfplugin::server;

GetProviderSchemaResponse EmptyProvider::GetProviderSchema(const Context&, const GetProviderSchemaRequest&) {
  GetProviderSchemaResponse r;
  r.server_capabilities.plan_destroy = true;
  r.server_capabilities.get_provider_schema_optional = true;
  return r;
}

ValidateProviderConfigResponse EmptyProvider::ValidateProviderConfig(const Context&,
                                                                     const ValidateProviderConfigRequest&) {
  return {};
}

ConfigureProviderResponse EmptyProvider::ConfigureProvider(const Context&, const ConfigureProviderRequest&) {
  configure_calls_.fetch_add(1);
  return {};
}

StopProviderResponse EmptyProvider::StopProvider(const Context&, const StopProviderRequest&) {
  stop_calls_.fetch_add(1);
  return {};
}

}  // namespace tivrak::testing::emptyprovider
