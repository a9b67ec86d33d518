// What the property types share inside the package: schema pieces, log fields, look-ups, the
// fetch functions, hostname flattening, the group move and the version edits.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/log/log.h"
#include "apiclient/tumvel/tumvel.h"
#include "base/context.h"
#include "base/result.h"
#include "provider/core/importid/importid.h"
#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/schema.h"

namespace tivrak::apiclient::iam {
class IAM;
}

namespace tivrak::provider::meta {
class Meta;
}

namespace tivrak::provider::products::property {

inline constexpr std::string_view kPropertyPrefix = "prp_";
inline constexpr std::string_view kContractPrefix = "ctr_";
inline constexpr std::string_view kGroupPrefix = "grp_";
inline constexpr std::string_view kProductPrefix = "prd_";
inline constexpr std::string_view kAssetPrefix = "aid_";
// The certificate type whose hostnames may carry cloud-certificate settings.
inline constexpr std::string_view kCertTypeOSTREL = "OSTREL";
inline constexpr std::string_view kHostnameBucketType = "HOSTNAME_BUCKET";

// ---- shared schema pieces ----

tfplugin::sdk::Resource CertStatusBlock();
// What a list of CertStatusBlock elements holds.
inline constexpr const char* kCertStatusText =
    "The status of the certificate the platform provisions for the hostname, with the details of its domain "
    "validation.";
tfplugin::sdk::Resource OSTRELCertificatesBlock();
tfplugin::sdk::Resource OSTRELCertStatusBlock();
tfplugin::sdk::Resource OSTRELCertStatusesBlock();
tfplugin::sdk::Resource MTLSBlock();
tfplugin::sdk::Resource TLSConfigurationBlock();
// The audit record of a production activation: exactly one of its four reason blocks.
tfplugin::sdk::Resource ComplianceRecordBlock();

// The stored form of a `rules` text: one JSON string (or null) loses the white space around it;
// anything else, a rule tree above all, is stored as written.
std::string PropertyRulesStateFunc(const tfplugin::sdk::Val& v);
// The block of a stored rule error or warning.
tfplugin::sdk::Resource RuleMessageBlock();
// A rule error or warning of an answer as the state stores it; an empty record stands for a
// null element of the answer's list and is left out.
std::vector<tfplugin::sdk::Val> RuleMessages(const std::vector<apiclient::tumvel::Error>& errors);
// Rule messages as the log shows them: tab-indented, keys in alphabetical order.
Result<std::string> RuleMessagesText(const std::vector<tfplugin::sdk::Val>& messages);
// A text identifier stored with its type `prefix` (kGroupPrefix, ...), whether written with it or not.
tfplugin::sdk::Schema PrefixedID(std::string_view prefix);
// A PrefixedID the configuration must give, refused empty: an empty ID names nothing the API
// could look up or write to.
tfplugin::sdk::Schema RequiredID(std::string_view prefix);
// Names of `lower` to 85 bytes made only of letters, digits, dots, underscores and hyphens.
tfplugin::sdk::ValidateDiagFunc ValidateNameWithBound(int lower);
// What the page says of each argument of `schema` whose change replaces the object (`object`, as
// "the include"), from the schema's own mark.
std::vector<tfplugin::value::Stated> ReplacedOnChange(const tfplugin::sdk::SchemaMap& schema,
                                                      std::string_view object);

// ---- log fields of property calls ----

// The structured fields of a request, an answer or an error; several are merged in order, a
// later key replacing an earlier one.
apiclient::log::Fields FieldsOf(const apiclient::tumvel::CreatePropertyRequest& r);
apiclient::log::Fields FieldsOf(const apiclient::tumvel::CreatePropertyResponse& r);
apiclient::log::Fields FieldsOf(const apiclient::tumvel::GetPropertyRequest& r);
apiclient::log::Fields FieldsOf(const apiclient::tumvel::GetPropertyResponse& r);
apiclient::log::Fields FieldsOf(const apiclient::tumvel::RemovePropertyRequest& r);
apiclient::log::Fields FieldsOf(const apiclient::tumvel::GetPropertyVersionRequest& r);
apiclient::log::Fields FieldsOf(const apiclient::tumvel::GetPropertyVersionsRequest& r);
apiclient::log::Fields FieldsOf(const apiclient::tumvel::GetPropertyVersionsResponse& r);
apiclient::log::Fields FieldsOf(const apiclient::tumvel::CreatePropertyVersionRequest& r);
apiclient::log::Fields FieldsOf(const apiclient::tumvel::CreatePropertyVersionResponse& r);
apiclient::log::Fields FieldsOf(const apiclient::tumvel::GetRuleTreeRequest& r);
apiclient::log::Fields FieldsOf(const apiclient::tumvel::GetRuleTreeResponse& r);
apiclient::log::Fields FieldsOf(const apiclient::tumvel::UpdateRulesRequest& r);
apiclient::log::Fields FieldsOf(const apiclient::tumvel::UpdateRulesResponse& r);
apiclient::log::Fields FieldsOf(const apiclient::tumvel::GetPropertyVersionHostnamesRequest& r);
apiclient::log::Fields FieldsOf(const apiclient::tumvel::GetPropertyVersionHostnamesResponse& r);
apiclient::log::Fields FieldsOf(const apiclient::tumvel::UpdatePropertyVersionHostnamesRequest& r);
apiclient::log::Fields FieldsOf(const apiclient::tumvel::UpdatePropertyVersionHostnamesResponse& r);
apiclient::log::Fields FieldsOf(const Error& err);
inline apiclient::log::Fields FieldsOf(const apiclient::log::Fields& f) { return f; }

template <typename... T>
apiclient::log::Fields LogFields(const T&... values) {
  apiclient::log::Fields out;
  (
      [&out](apiclient::log::Fields f) {
        for (auto& [k, v] : f.map()) out[k] = std::move(v);
      }(FieldsOf(values)),
      ...);
  return out;
}

// Runs `call(req)` between a debug line saying what it does and, on failure, an error line with
// the error; both on a logger carrying the request's fields under "request", which is returned
// for the caller's line on success.
template <typename Req, typename Call>
auto LoggedCall(const Context& ctx, const Req& req, std::string_view doing, std::string_view failed,
                Call call) {
  std::shared_ptr<apiclient::log::Interface> logger =
      apiclient::log::FromContext(ctx)->With("request", LogFields(req));
  logger->Debug(doing);
  auto result = call(req);
  if (!result.ok()) logger->Error(failed, "error", result.error());
  return std::pair{std::move(result), std::move(logger)};
}

// ---- operation context ----

// `ctx` carrying `logger` for the API client's request lines and for log::FromContext, and, when
// not empty, the Content-Type of the requests made with it (a rule format's media type).
Context WithOperationLog(const Context& ctx, std::shared_ptr<apiclient::log::Interface> logger,
                         std::string_view content_type = {});
std::shared_ptr<apiclient::tumvel::TUMVEL> TUMVELClient(const meta::Meta& m);

// ---- includes ----

// The rule tree of an include version as stored, validated, in no particular rule format.
inline apiclient::tumvel::GetIncludeRuleTreeRequest RuleTreeRequest(std::string contract_id, std::string group_id,
                                                                    std::string include_id, int64_t version) {
  apiclient::tumvel::GetIncludeRuleTreeRequest req;
  req.ContractID = std::move(contract_id);
  req.GroupID = std::move(group_id);
  req.IncludeID = std::move(include_id);
  req.IncludeVersion = version;
  req.ValidateRules = true;
  return req;
}

// ---- look-ups and network names ----

Result<apiclient::tumvel::Group> GetGroup(const Context& ctx, apiclient::tumvel::TUMVEL& client,
                                          std::string_view group_id);
Result<apiclient::tumvel::Contract> GetContract(const Context& ctx, apiclient::tumvel::TUMVEL& client,
                                                std::string_view contract_id);
Result<apiclient::tumvel::ProductItem> GetProduct(const Context& ctx, apiclient::tumvel::TUMVEL& client,
                                                  std::string_view product_id, std::string_view contract_id);
Result<apiclient::tumvel::Property> FindProperty(const Context& ctx, std::string_view name,
                                                 const meta::Meta& m);
// STAGING or PRODUCTION from a network name or its short form, in any letter case.
Result<std::string> NetworkAlias(std::string_view network);
// The check of a `network` that NetworkAlias reads: its names and short forms, in any letter case.
tfplugin::sdk::ValidateDiagFunc ValidateNetworkAlias();
// What to report for a create answered with 404: the group, contract or product that does not
// exist ("group not found: grp_1"), a look-up that failed, or `create_error` when all three exist.
Error ExplainCreateNotFound(const Context& ctx, apiclient::tumvel::TUMVEL& client, const Error& create_error,
                            std::string_view group_id, std::string_view contract_id,
                            std::string_view product_id);

// ---- fetch functions ----

Result<apiclient::tumvel::Property> FetchLatestProperty(const Context& ctx, apiclient::tumvel::TUMVEL& client,
                                                        std::string property_id, std::string group_id,
                                                        std::string contract_id);
struct VersionedProperty {
  apiclient::tumvel::Property property;
  int64_t version = 0;
};
// `version`: a number, "ver_" and a number, or a network name (the highest version active there).
Result<VersionedProperty> FetchProperty(const Context& ctx, apiclient::tumvel::TUMVEL& client,
                                        std::string property_id, std::string group_id,
                                        std::string contract_id, std::string_view version);
Result<apiclient::tumvel::GetPropertyVersionsResponse> FetchPropertyVersion(
    const Context& ctx, apiclient::tumvel::TUMVEL& client, std::string property_id, std::string group_id,
    std::string contract_id, int64_t version);
Result<std::vector<apiclient::tumvel::HostnameResponseItem>> FetchPropertyVersionHostnames(
    const Context& ctx, apiclient::tumvel::TUMVEL& client, const apiclient::tumvel::Property& property,
    int64_t version);
struct VersionRules {
  apiclient::tumvel::RulesUpdate rules;
  std::string rule_format;
  std::vector<apiclient::tumvel::Error> errors, warnings;
};
Result<VersionRules> FetchPropertyVersionRules(const Context& ctx, apiclient::tumvel::TUMVEL& client,
                                               const apiclient::tumvel::Property& property, int64_t version);

// ---- hostname flattening ----

// One map per hostname, in the answer's order, as the schema-map toolkit stores blocks.
std::vector<tfplugin::sdk::Val> FlattenHostnames(
    const std::vector<apiclient::tumvel::HostnameResponseItem>& items);
// The same without `domain_ownership_verification`.
std::vector<tfplugin::sdk::Val> FlattenHostnamesWithoutDOM(
    const std::vector<apiclient::tumvel::HostnameResponseItem>& items);
std::vector<tfplugin::sdk::Val> FlattenBucketHostnames(
    const std::vector<apiclient::tumvel::HostnameItem>& items);

// ---- group move ----

// A property as the property-configuration API names it in one group.
struct PropertyKey {
  std::string property_id, group_id, contract_id;
  // "{prp_1 grp_2 ctr_3}"
  std::string String() const;
};

// Whether two group IDs, with or without "grp_", name different groups.
Result<bool> AreGroupIDsDifferent(std::string_view a, std::string_view b);

class GroupMover {
 public:
  GroupMover(apiclient::tumvel::TUMVEL& tumvel, apiclient::iam::IAM& iam) : tumvel_(tumvel), iam_(iam) {}

  // Moves the property `from` names into `dest_group_id` through the identity API and waits until
  // the property-configuration API shows it there. A property already there is left alone; one
  // never activated is refused.
  Status Move(const Context& ctx, const PropertyKey& from, std::string_view asset_id,
              std::string_view dest_group_id) const;
  Result<bool> IsInGroup(const Context& ctx, const PropertyKey& key) const;
  Status Validate(const Context& ctx, const PropertyKey& key) const;
  // Looks `attempts` times, waiting `first_wait` and doubling it between looks.
  Status WaitForGroup(const Context& ctx, const PropertyKey& key, int attempts, Duration first_wait) const;

 private:
  apiclient::tumvel::TUMVEL& tumvel_;
  apiclient::iam::IAM& iam_;
};

// ---- property creation and versions ----

// The new property's ID; a 404 names the group, contract or product that does not exist.
Result<std::string> CreateProperty(const Context& ctx, apiclient::tumvel::TUMVEL& client,
                                   const apiclient::tumvel::CreatePropertyRequest& req);
// The number of the version made from `from_version`.
Result<int64_t> CreatePropertyVersion(const Context& ctx, apiclient::tumvel::TUMVEL& client,
                                      const apiclient::tumvel::Property& property, int64_t from_version);
Status RemoveProperty(const Context& ctx, apiclient::tumvel::TUMVEL& client, std::string property_id,
                      std::string group_id, std::string contract_id);
// 12 or ver_12.
Result<int64_t> ParseVersionNumber(std::string_view text);

// Hostname records to send, from `hostnames` elements; certificate settings only for OSTREL.
std::vector<apiclient::tumvel::Hostname> MapToHostnames(const std::vector<tfplugin::sdk::Val>& elements);
// Writes the hostnames of `property.LatestVersion`.
Status UpdatePropertyHostnames(const Context& ctx, apiclient::tumvel::TUMVEL& client,
                               const apiclient::tumvel::Property& property,
                               std::vector<apiclient::tumvel::Hostname> hostnames);
// The rule tree to send: `rules_json` decoded, its comments replaced by non-empty version notes.
Result<apiclient::tumvel::RulesUpdate> NewRulesUpdate(std::string_view rules_json,
                                                      std::string_view version_notes);
// Writes the rule tree of `property.LatestVersion`, in `rule_format`'s media type when given.
Status UpdatePropertyRules(const Context& ctx, apiclient::tumvel::TUMVEL& client,
                           const apiclient::tumvel::Property& property, apiclient::tumvel::RulesUpdate rules,
                           std::string_view rule_format);

// ---- tivrak_property: plan customisation and the steps its operations share ----

// The set identity of a `hostnames` element: names, certificate type and certificate IDs.
int HashHostname(const tfplugin::sdk::Val& element);
// The rule tree as the plan shows it: null options of the top rule's behaviors dropped, compact.
Result<std::string> UnifyRulesDiff(const apiclient::tumvel::RulesUpdate& rules);
// The property's refusals of its hostnames, declared as its rules (PropertyRules).
Status HostNamesCustomDiff(const tfplugin::sdk::ResourceDiff& d, const tfplugin::sdk::Meta& meta);
Status PropertyRulesCustomDiff(const Context& ctx, tfplugin::sdk::ResourceDiff& d,
                               const tfplugin::sdk::Meta& meta);
Status SetPropertyVersionsComputed(const Context& ctx, tfplugin::sdk::ResourceDiff& d,
                                   const tfplugin::sdk::Meta& meta);
Status EnsureHostnamesSingleDefinition(const tfplugin::sdk::ResourceDiff& d, const tfplugin::sdk::Meta& meta);
Status EnsureOSTRELCertificatesConsistency(const tfplugin::sdk::ResourceDiff& d, const tfplugin::sdk::Meta& meta);
// The same rule tree by meaning; with `version_notes` written, the tree's comments are the
// version notes (the update sends them so) and do not count.
bool PropertyRulesDiffSuppress(std::string_view key, std::string_view old_value, std::string_view new_value,
                               const tfplugin::sdk::ResourceData& d);
bool PropertyVersionNotesDiffSuppress(std::string_view key, std::string_view old_value,
                                      std::string_view new_value, const tfplugin::sdk::ResourceData& d);
// The plan refuses an OSTREL hostname without one certificate to bind; one whose certificate or
// type is known only after apply waits for the plan of the apply.
Status ValidateAtLeastOneCertIDProvidedOSTREL(const tfplugin::sdk::Reader& d);
// Whether `key` is written (not null) in the configuration, a value known only at apply included:
// notes made from another object's value are notes all the same.
bool InRawConfig(const tfplugin::sdk::Reader& d, std::string_view key);

// Version-0 state in today's form: the contract, group and product under their prefixed names.
Result<nlohmann::json> UpgradePropV0(const Context& ctx, nlohmann::json raw, const tfplugin::sdk::Meta& meta);
// The read of tivrak_property; create and update end with it.
Status ReadPropertyResource(const Context& ctx, tfplugin::sdk::ResourceData& d,
                            const tfplugin::sdk::Meta& meta);
tfplugin::sdk::Diagnostics UpdatePropertyResource(const Context& ctx, tfplugin::sdk::ResourceData& d,
                                                  const tfplugin::sdk::Meta& meta);
Status DeletePropertyResource(const Context& ctx, tfplugin::sdk::ResourceData& d,
                              const tfplugin::sdk::Meta& meta);
Status ImportPropertyResource(const Context& ctx, tfplugin::sdk::ResourceData& d,
                              const tfplugin::sdk::Meta& meta);
// What ImportPropertyResource takes: "propertyID[,contractID,groupID][,version]", the bootstrap
// marker after it for a property that `property_id` takes over.
const importid::Format& PropertyImportID();

}  // namespace tivrak::provider::products::property
