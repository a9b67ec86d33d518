// The API endpoints of a configuration version or of one policy, and the coverage of hostnames:
// by whole account, by the match targets of a configuration, by the configurations that overlap.
#include <string>
#include <vector>

#include "apiclient/appsec/appsec.h"
#include "apiclient/appsec/coverage_types.h"
#include "provider/products/appsec/datasource.h"
#include "provider/products/appsec/protections/protections.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace sdk = tfplugin::sdk;

// One read for both scopes: the policy ID goes into the request as it stands, so the same code
// lists the endpoints of a version or of one policy.
Result<Output> ReadEndpoints(Reading& r) {
  const Step& s = r.step;
  TIVRAK_ASSIGN_OR_RETURN(std::string name, OptionalString(r.d, "api_name"));
  auto req = VersionRequest<api::GetApiEndpointsRequest>(r.config_id, r.version);
  req.Name = name;
  req.PolicyID = r.policy_id;
  TIVRAK_ASSIGN_OR_RETURN(api::GetApiEndpointsResponse endpoints,
                          s.Call("getApiEndpoints", s.client->GetApiEndpoints(s.ctx, req)));
  // Collected before Show takes the answer over, in the order the platform lists them. The first
  // one also becomes the data source's ID: endpoints 619183 and 77 give the list [619183, 77] and
  // the ID "619183".
  std::vector<sdk::Val> ids;
  for (const auto& e : endpoints.APIEndpoints) ids.push_back(sdk::Val::Int64(e.ID));
  TIVRAK_RETURN_IF_ERROR(Set(r.d, "id_list", ids));
  // With no endpoint the ID stays the configuration's: a data source without one is refused.
  std::string id = ids.empty() ? "" : std::to_string(ids.front().Int());
  // The answer is moved from here on, so the IDs above must not be read from it any later.
  TIVRAK_ASSIGN_OR_RETURN(Output out, Show(std::move(endpoints), "apiEndpointsDS"));
  out.id = std::move(id);
  return out;
}

// The only read here that names no configuration: the request is empty, so the ID has to be taken
// from the answer.
Result<Output> ReadCoverage(Reading& r) {
  const Step& s = r.step;
  TIVRAK_ASSIGN_OR_RETURN(api::GetApiHostnameCoverageResponse coverage,
                          s.Call("getApiHostnameCoverage", s.client->GetApiHostnameCoverage(s.ctx, {})));
  std::string id;
  // Each entry with a configuration replaces the ID found before it, so the last one wins: entries
  // with 10, none and 12 give "12". Entries without a configuration, or with ID 0, are passed
  // over, and if all are, the ID stays empty.
  for (const auto& item : coverage.HostnameCoverage) {
    if (item.Configuration && item.Configuration->ID != 0) id = std::to_string(item.Configuration->ID);
  }
  // Comes after the loop because it moves the coverage away.
  TIVRAK_ASSIGN_OR_RETURN(Output out, Show(std::move(coverage), "apiHostnameCoverageDS"));
  out.id = std::move(id);
  return out;
}

// The match-target and overlap reads: one hostname of a configuration's latest version.
template <typename Response, typename Call>
std::function<Result<Output>(Reading&)> ByHostname(std::string call_name, std::string template_key,
                                                   Call call) {
  // The reader runs long after this function has returned, so it owns its two strings and its copy
  // of the call instead of referring to the parameters.
  return [call_name = std::move(call_name), template_key = std::move(template_key),
          call](Reading& r) -> Result<Output> {
    const Step& s = r.step;
    TIVRAK_ASSIGN_OR_RETURN(std::string hostname, RequiredString(r.d, "hostname"));
    // The braces become the request type that the passed lambda names for its last parameter,
    // filled in the order configuration, version, hostname. A lambda taking auto there would not
    // compile, as a braced list has no type to deduce.
    TIVRAK_ASSIGN_OR_RETURN(Response answer,
                            s.Call(call_name, call(*s.client, s.ctx, {r.config_id, r.version, hostname})));
    return Show(std::move(answer), template_key);
  };
}

// Shared by the two hostname data sources, which differ only in the description, the call and the
// template.
sdk::SchemaMap HostnameSchema(std::string description) {
  sdk::SchemaMap schema{{"config_id", ConfigIDArg()},
                        {"hostname", sdk::String().Required().Description(std::move(description))},
                        {"json", JSONAttr()},
                        {"output_text", OutputTextAttr()}};
  // The read asks for the one hostname: the empty text names none.
  RefuseEmpty(schema, {"hostname"});
  return schema;
}

}  // namespace

// Both filters are optional. The name id_list given to nothing_matches must stay the name of the
// attribute that ReadEndpoints sets.
sdk::Resource ApiEndpointsDataSource() {
  return DataSource({
      .name = "dataSourceAPIEndpointsRead",
      .schema = {{"config_id", ConfigIDArg()},
                 {"security_policy_id", OptionalPolicyIDArg()},
                 {"api_name", sdk::String().Optional().Description("Name of the API endpoint")},
                 {"id_list", sdk::ListOf(sdk::Int()).Computed().Description("List of endpoint IDs")},
                 {"json", JSONAttr()},
                 {"output_text", OutputTextAttr()}},
      .nothing_matches = NothingMatches::Empty("id_list"),
      .read = ReadEndpoints,
  });
}

// Takes no arguments at all: both attributes are outputs, in line with the empty request of
// ReadCoverage.
sdk::Resource HostnameCoverageDataSource() {
  return DataSource({
      .name = "dataSourceAPIHostnameCoverageRead",
      .schema = {{"json", JSONAttr()}, {"output_text", OutputTextAttr()}},
      .nothing_matches = NothingMatches::Empty(),
      .read = ReadCoverage,
  });
}

// The response type is spelled out because ByHostname cannot deduce it from its arguments. The
// lambda is there to name the request type and forward to the client.
sdk::Resource HostnameCoverageMatchTargetsDataSource() {
  return DataSource({
      .name = "dataSourceAPIHostnameCoverageMatchTargetsRead",
      .schema = HostnameSchema("Hostname for which to return match target information"),
      .nothing_matches = NothingMatches::Empty(),
      .read = ByHostname<api::GetApiHostnameCoverageMatchTargetsResponse>(
          "getAPIHostnameCoverageMatchTargets", "apiHostnameCoverageMatchTargetsDS",
          [](api::APPSEC& c, const Context& ctx, api::GetApiHostnameCoverageMatchTargetsRequest req) {
            return c.GetApiHostnameCoverageMatchTargets(ctx, std::move(req));
          }),
  });
}

// Built like the match-target source above. The call name and the template key are plain strings
// that no compiler checks against each other, so both have to be changed by hand when copying this
// for another read.
sdk::Resource HostnameCoverageOverlappingDataSource() {
  return DataSource({
      .name = "dataSourceAPIHostnameCoverageOverlappingRead",
      .schema = HostnameSchema("Hostname for which to return coverage overlap information"),
      .nothing_matches = NothingMatches::Empty(),
      .read = ByHostname<api::GetApiHostnameCoverageOverlappingResponse>(
          "getApiHostnameCoverageOverlapping", "apiHostnameCoverageoverLappingDS",
          [](api::APPSEC& c, const Context& ctx, api::GetApiHostnameCoverageOverlappingRequest req) {
            return c.GetApiHostnameCoverageOverlapping(ctx, std::move(req));
          }),
  });
}

}  // namespace tivrak::provider::products::appsec
