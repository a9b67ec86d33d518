/*
 * Supplies the base-class behaviour for provider calls that a subclass leaves alone. Most defaults
 * ignore their context and request and return a fresh response holding one error, built by a
 * shared template. Two differ: the metadata default calls the subclass's schema method and reduces
 * the result to type names, and the stop default reports success. Nothing here keeps state between
 * calls.
 */
#include "tfplugin/server/provider.h"

namespace tivrak::tfplugin::server {

// `rpc` goes into the detail verbatim: "ReadResource" gives "This provider does not implement
// ReadResource."
value::Diagnostic UnsupportedCall(const std::string& rpc) {
  value::Diagnostic d;
  d.severity = value::Severity::kError;
  d.summary = "Unsupported provider call";
  d.detail = "This provider does not implement " + rpc + ".";
  return d;
}

namespace {
// `Response` needs a default constructor and a `diagnostics` list. Its other fields keep their
// defaults, so the error is the only sign that they hold no result.
template <typename Response>
Response Unsupported(const char* rpc) {
  Response r;
  r.diagnostics.push_back(UnsupportedCall(rpc));
  return r;
}

// For the std::map schemas passed here, the names come out sorted and without duplicates; an empty
// map gives an empty list.
template <typename M>
std::vector<std::string> Keys(const M& m) {
  std::vector<std::string> out;
  out.reserve(m.size());
  for (const auto& [k, v] : m) out.push_back(k);
  return out;
}
}  // namespace

GetMetadataResponse ProviderServer::GetMetadata(const Context& ctx, const GetMetadataRequest&) {
  // Virtual call, so the subclass's schemas are used, and built anew for each metadata call. An
  // override of GetProviderSchema must not call this default, or the two recurse without end.
  GetProviderSchemaResponse schema = GetProviderSchema(ctx, {});
  GetMetadataResponse r;
  r.server_capabilities = schema.server_capabilities;
  // Moving is fine because `schema` is local and its diagnostics are not read again. Schema errors
  // travel along with whatever names were filled in.
  r.diagnostics = std::move(schema.diagnostics);
  r.data_sources = Keys(schema.data_source_schemas);
  r.resources = Keys(schema.resource_schemas);
  r.actions = Keys(schema.action_schemas);
  return r;
}

// Fails even for a config that needs no checks, so a provider without validation rules must still
// override it.
ValidateProviderConfigResponse ProviderServer::ValidateProviderConfig(const Context&,
                                                                      const ValidateProviderConfigRequest&) {
  return Unsupported<ValidateProviderConfigResponse>("ValidateProviderConfig");
}
ConfigureProviderResponse ProviderServer::ConfigureProvider(const Context&, const ConfigureProviderRequest&) {
  return Unsupported<ConfigureProviderResponse>("ConfigureProvider");
}
// An empty `error` means the stop succeeded. This response has no `diagnostics`, so `Unsupported`
// could not build it.
StopProviderResponse ProviderServer::StopProvider(const Context&, const StopProviderRequest&) { return {}; }
ValidateResourceConfigResponse ProviderServer::ValidateResourceConfig(const Context&,
                                                                      const ValidateResourceConfigRequest&) {
  return Unsupported<ValidateResourceConfigResponse>("ValidateResourceConfig");
}
ValidateDataResourceConfigResponse ProviderServer::ValidateDataResourceConfig(
    const Context&, const ValidateDataResourceConfigRequest&) {
  return Unsupported<ValidateDataResourceConfigResponse>("ValidateDataResourceConfig");
}
// Fails whatever `version` the state has, including the current one.
UpgradeResourceStateResponse ProviderServer::UpgradeResourceState(const Context&,
                                                                  const UpgradeResourceStateRequest&) {
  return Unsupported<UpgradeResourceStateResponse>("UpgradeResourceState");
}
ReadResourceResponse ProviderServer::ReadResource(const Context&, const ReadResourceRequest&) {
  return Unsupported<ReadResourceResponse>("ReadResource");
}
PlanResourceChangeResponse ProviderServer::PlanResourceChange(const Context&, const PlanResourceChangeRequest&) {
  return Unsupported<PlanResourceChangeResponse>("PlanResourceChange");
}
ApplyResourceChangeResponse ProviderServer::ApplyResourceChange(const Context&, const ApplyResourceChangeRequest&) {
  return Unsupported<ApplyResourceChangeResponse>("ApplyResourceChange");
}
ImportResourceStateResponse ProviderServer::ImportResourceState(const Context&, const ImportResourceStateRequest&) {
  return Unsupported<ImportResourceStateResponse>("ImportResourceState");
}
ReadDataSourceResponse ProviderServer::ReadDataSource(const Context&, const ReadDataSourceRequest&) {
  return Unsupported<ReadDataSourceResponse>("ReadDataSource");
}
ValidateActionConfigResponse ProviderServer::ValidateActionConfig(const Context&,
                                                                  const ValidateActionConfigRequest&) {
  return Unsupported<ValidateActionConfigResponse>("ValidateActionConfig");
}
PlanActionResponse ProviderServer::PlanAction(const Context&, const PlanActionRequest&) {
  return Unsupported<PlanActionResponse>("PlanAction");
}
// The progress callback is never called; the error arrives only in the returned response.
InvokeActionResponse ProviderServer::InvokeAction(const Context&, const InvokeActionRequest&,
                                                  const InvokeActionProgressFn&) {
  return Unsupported<InvokeActionResponse>("InvokeAction");
}

}  // namespace tivrak::tfplugin::server
