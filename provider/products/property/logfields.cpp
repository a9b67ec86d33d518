// Structured log fields of property calls: the identifying members of each request and answer,
// never rule trees, certificates, etags or validation messages.
#include "apiclient/http/header.h"
#include "apiclient/session/session.h"
#include "provider/core/meta/meta.h"
#include "provider/products/property/internal.h"

namespace tivrak::provider::products::property {

namespace tumvel = apiclient::tumvel;
using apiclient::log::Fields;

namespace {

// Shared base of the field sets below. The three parameters are all strings and go in as property,
// contract, group, so a swapped call still compiles and logs IDs under the wrong keys.
Fields IDs(const std::string& property_id, const std::string& contract_id, const std::string& group_id) {
  return {{"property_id", property_id}, {"contract_id", contract_id}, {"group_id", group_id}};
}

// A request or answer naming one version of a property.
template <typename R>
Fields VersionFields(const R& r) {
  // Works for a type that has PropertyID, ContractID, GroupID and PropertyVersion as direct
  // members. A message that nests its version or its IDs fails to compile here and has to build
  // its fields by hand, as several overloads below do.
  Fields f = IDs(r.PropertyID, r.ContractID, r.GroupID);
  f["property_version"] = r.PropertyVersion;
  return f;
}

// A request reading or writing a version's rule tree.
template <typename R>
Fields RulesRequest(const R& r) {
  // Serves both the read and the update of a rule tree. The update also carries the tree itself,
  // which is left out on purpose of keeping log lines short of whole configurations.
  Fields f = VersionFields(r);
  f["validate_mode"] = r.ValidateMode;
  f["validate_rules"] = r.ValidateRules;
  return f;
}

// The edge hostname each hostname points at, and under two fixed keys the target and certificate
// type, which the last hostname of the list wins.
template <typename List>
Fields UpdatedHostnames(const List& hostnames) {
  // The hostnames and the two fixed keys share one flat map. Hostnames a and b give four entries:
  // a, b, cnameTo and certProvisioningType, the last two taken from b. An empty list gives an
  // empty map without the fixed keys, and a repeated CnameFrom keeps its last edge hostname.
  Fields out;
  for (const auto& h : hostnames) {
    out[h.CnameFrom] = h.EdgeHostnameID;
    out["cnameTo"] = h.CnameTo;
    out["certProvisioningType"] = std::string(h.CertProvisioningType);
  }
  return out;
}

}  // namespace

Fields FieldsOf(const tumvel::CreatePropertyRequest& r) {
  return {{"property_name", r.Property.PropertyName},
          {"contract_id", r.ContractID},
          {"group_id", r.GroupID},
          {"product_id", r.Property.ProductID}};
}

Fields FieldsOf(const tumvel::CreatePropertyResponse& r) { return {{"property_id", r.PropertyID}}; }

Fields FieldsOf(const tumvel::GetPropertyRequest& r) { return IDs(r.PropertyID, r.ContractID, r.GroupID); }

Fields FieldsOf(const tumvel::GetPropertyResponse& r) {
  // The contract and group sit in the nested Response, and the property may be absent, so its ID
  // is added only after the check. When LogFields merges this after a request, a missing
  // property_id leaves the request's value in place.
  Fields f{{"contract_id", r.Response.ContractID}, {"group_id", r.Response.GroupID}};
  if (r.Property) f["property_id"] = r.Property->PropertyID;
  return f;
}

Fields FieldsOf(const tumvel::RemovePropertyRequest& r) { return IDs(r.PropertyID, r.ContractID, r.GroupID); }

Fields FieldsOf(const tumvel::GetPropertyVersionRequest& r) { return VersionFields(r); }

Fields FieldsOf(const tumvel::GetPropertyVersionsRequest& r) {
  Fields f = IDs(r.PropertyID, r.ContractID, r.GroupID);
  f["limit"] = r.Limit;
  f["offset"] = r.Offset;
  return f;
}

Fields FieldsOf(const tumvel::GetPropertyVersionsResponse& r) {
  Fields f = IDs(r.PropertyID, r.ContractID, r.GroupID);
  f["property_version"] = r.Version.PropertyVersion;
  f["product_id"] = r.Version.ProductID;
  return f;
}

Fields FieldsOf(const tumvel::CreatePropertyVersionRequest& r) {
  Fields f = IDs(r.PropertyID, r.ContractID, r.GroupID);
  // The source version has a key of its own. The answer logs the new number as property_version,
  // so both survive when request and answer are merged.
  f["from_property_version"] = r.Version.CreateFromVersion;
  return f;
}

Fields FieldsOf(const tumvel::CreatePropertyVersionResponse& r) {
  return {{"property_version", r.PropertyVersion}};
}

Fields FieldsOf(const tumvel::GetRuleTreeRequest& r) { return RulesRequest(r); }

Fields FieldsOf(const tumvel::GetRuleTreeResponse& r) {
  Fields f = IDs(r.PropertyID, r.Response.ContractID, r.Response.GroupID);
  f["property_version"] = r.PropertyVersion;
  f["rules_format"] = r.RuleFormat;
  return f;
}

Fields FieldsOf(const tumvel::UpdateRulesRequest& r) { return RulesRequest(r); }

Fields FieldsOf(const tumvel::UpdateRulesResponse& r) {
  Fields f = IDs(r.PropertyID, r.ContractID, r.GroupID);
  f["account_id"] = r.AccountID;
  f["property_version"] = r.PropertyVersion;
  f["rule_format"] = r.RuleFormat;
  return f;
}

Fields FieldsOf(const tumvel::GetPropertyVersionHostnamesRequest& r) { return VersionFields(r); }

Fields FieldsOf(const tumvel::GetPropertyVersionHostnamesResponse& r) {
  Fields f = VersionFields(r);
  Fields hostnames;
  for (const auto& h : r.Hostnames.Items) hostnames[h.CnameFrom] = h.EdgeHostnameID;
  // Nesting the hostnames under one key keeps a hostname from overwriting an ID field. LogFields
  // replaces whole top-level values, so merging two messages that both have this key keeps the
  // later map, not a union.
  f["hostnames"] = hostnames;
  return f;
}

Fields FieldsOf(const tumvel::UpdatePropertyVersionHostnamesRequest& r) {
  Fields f = IDs(r.PropertyID, r.ContractID, r.GroupID);
  f["hostnames"] = UpdatedHostnames(r.Hostnames);
  return f;
}

Fields FieldsOf(const tumvel::UpdatePropertyVersionHostnamesResponse& r) {
  Fields f = IDs(r.PropertyID, r.ContractID, r.GroupID);
  f["hostnames"] = UpdatedHostnames(r.Hostnames.Items);
  return f;
}

Fields FieldsOf(const Error& err) { return {{"error", err.Message()}}; }

Context WithOperationLog(const Context& ctx, std::shared_ptr<apiclient::log::Interface> logger,
                         std::string_view content_type) {
  // The logger is passed on here without a move because the return statement still needs it.
  std::vector<apiclient::session::ContextOption> options{apiclient::session::WithContextLog(logger)};
  // With an empty content type no header option is added, so this call puts no Content-Type into
  // the context.
  if (!content_type.empty()) {
    apiclient::http::Header h;
    h.Set("Content-Type", std::string(content_type));
    options.push_back(apiclient::session::WithContextHeaders(std::move(h)));
  }
  // The session options are applied first and the logger is then attached to the resulting
  // context, so both the API client and log::FromContext find the same logger.
  return apiclient::log::NewContext(apiclient::session::ContextWithOptions(ctx, options), std::move(logger));
}

std::shared_ptr<tumvel::TUMVEL> TUMVELClient(const meta::Meta& m) {
  return m.Client()->Get(tumvel::Client, true);
}

}  // namespace tivrak::provider::products::property
