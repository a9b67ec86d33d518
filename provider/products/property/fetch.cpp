// Reading a property, its versions, a version's hostnames and a version's rule tree. Each call is
// logged with its request's fields; failures are returned as the client gave them.
#include <algorithm>

#include "provider/products/property/errors.h"
#include "provider/products/property/internal.h"

namespace tivrak::provider::products::property {

namespace tumvel = apiclient::tumvel;

namespace {

// Compared with the status of a version on either network; any other status counts as not active
// there.
constexpr std::string_view kActive = "ACTIVE";

}  // namespace

// The ids are taken by value and moved into the request, so they are empty or unspecified after
// the call. The logger that comes back with the result already carries the request's fields.
Result<tumvel::Property> FetchLatestProperty(const Context& ctx, tumvel::TUMVEL& client,
                                             std::string property_id, std::string group_id,
                                             std::string contract_id) {
  auto [got, logger] = LoggedCall(
      ctx, tumvel::GetPropertyRequest{std::move(contract_id), std::move(group_id), std::move(property_id)},
      "fetching property", "could not read property",
      [&](const auto& req) { return client.GetProperty(ctx, req); });
  if (!got.ok()) return got.error();
  // A successful answer can still lack the property. It is turned into an error here, since the
  // dereference at the end would otherwise be undefined.
  if (!got->Property) {
    Error err = Error::New("TUMVEL::GetProperty() response did not contain a property");
    logger->Error("could not look up property", "error", err);
    return err;
  }
  logger->With("response", LogFields(*got))->Debug("property fetched");
  return *got->Property;
}

// `version` is either a network alias or a version number. An alias selects the highest version
// active on that network, a number must match a listed version exactly. The property is then put
// together from the version list alone, without a second request.
Result<VersionedProperty> FetchProperty(const Context& ctx, tumvel::TUMVEL& client, std::string property_id,
                                        std::string group_id, std::string contract_id,
                                        std::string_view version) {
  auto [got, logger] =
      LoggedCall(ctx,
                 tumvel::GetPropertyVersionsRequest{std::move(property_id), std::move(contract_id),
                                                    std::move(group_id), 0, 0},
                 "fetching property versions", "could not read property versions",
                 [&](const auto& req) { return client.GetPropertyVersions(ctx, req); });
  if (!got.ok()) return got.error();
  logger->Debug("property versions fetched");
  // A reference into the response, so `got` has to stay alive and unmoved until the last loop is
  // done.
  const std::vector<tumvel::PropertyVersionGetItem>& all = got->Versions.Items;

  std::vector<tumvel::PropertyVersionGetItem> candidates;
  int64_t wanted = 0;
  // A failed alias look-up is no error in itself; it only means that the text is to be read as a
  // number.
  if (Result<std::string> network = NetworkAlias(version); network.ok()) {
    const bool staging = *network == "STAGING";
    for (const auto& item : all) {
      if ((staging ? item.StagingStatus : item.ProductionStatus).value == kActive) candidates.push_back(item);
    }
    if (candidates.empty()) return ErrVersionNotFound;
    // With versions 3 and 5 both active on staging, the alias gives 5, whatever their order in the
    // list.
    for (const auto& item : candidates) wanted = std::max(wanted, item.PropertyVersion);
  } else {
    Result<int64_t> number = ParseVersionNumber(version);
    // Keeps ErrVersionNotFound as a cause, so callers can match an unreadable number and a version
    // that isn't listed in the same way.
    if (!number.ok()) return Errorf("{}: {}", ErrVersionNotFound, number.error());
    wanted = *number;
    candidates = all;
  }
  // For an alias this finds the version just picked. For a number it is the actual check that the
  // version exists.
  auto chosen = std::find_if(candidates.begin(), candidates.end(),
                             [wanted](const auto& item) { return item.PropertyVersion == wanted; });
  if (chosen == candidates.end()) return ErrVersionNotFound;

  VersionedProperty out{{}, wanted};
  tumvel::Property& p = out.property;
  p.AccountID = got->AccountID;
  p.AssetID = got->AssetID;
  p.ContractID = got->ContractID;
  p.GroupID = got->GroupID;
  p.PropertyID = got->PropertyID;
  p.PropertyName = got->PropertyName;
  // The note belongs to the chosen version, while the fields above describe the property as a
  // whole.
  p.Note = chosen->Note;
  // Runs over the whole list and not the candidates: choosing version 2 of 7 still reports 7 as
  // the latest. For each network the first active item in list order is kept, zero meaning none
  // found yet.
  for (const auto& item : all) {
    p.LatestVersion = std::max(p.LatestVersion, item.PropertyVersion);
    if (!p.StagingVersion && item.StagingStatus.value == kActive) p.StagingVersion = item.PropertyVersion;
    if (!p.ProductionVersion && item.ProductionStatus.value == kActive)
      p.ProductionVersion = item.PropertyVersion;
  }
  return out;
}

Result<tumvel::GetPropertyVersionsResponse> FetchPropertyVersion(const Context& ctx, tumvel::TUMVEL& client,
                                                                 std::string property_id,
                                                                 std::string group_id,
                                                                 std::string contract_id, int64_t version) {
  // The request is filled by position as property, version, contract, group, whereas
  // GetPropertyRequest starts with the contract. The ids are all strings, so a swapped pair would
  // still compile.
  auto [got, logger] =
      LoggedCall(ctx,
                 tumvel::GetPropertyVersionRequest{std::move(property_id), version, std::move(contract_id),
                                                   std::move(group_id)},
                 "fetching property version", "could not read property version",
                 [&](const auto& req) { return client.GetPropertyVersion(ctx, req); });
  if (!got.ok()) return got.error();
  logger->With("response", LogFields(*got))->Debug("property version fetched");
  return got;
}

// The contract and group sent along come from `property`, so pass one that a fetch has filled in.
Result<std::vector<tumvel::HostnameResponseItem>> FetchPropertyVersionHostnames(
    const Context& ctx, tumvel::TUMVEL& client, const tumvel::Property& property, int64_t version) {
  auto [got, logger] =
      LoggedCall(ctx,
                 tumvel::GetPropertyVersionHostnamesRequest{property.PropertyID, version, property.ContractID,
                                                            property.GroupID, false, true},
                 "fetching property hostnames", "could not fetch property hostnames",
                 [&](const auto& req) { return client.GetPropertyVersionHostnames(ctx, req); });
  if (!got.ok()) return got.error();
  // Logging has to come before the items are moved out below, or the log would show an emptied
  // list.
  logger->Debug("fetched property hostnames", LogFields(*got));
  return std::move(got->Hostnames.Items);
}

// Validation findings are part of a successful result: a rule tree with errors still returns ok,
// and the caller has to look at `errors` and `warnings`.
Result<VersionRules> FetchPropertyVersionRules(const Context& ctx, tumvel::TUMVEL& client,
                                               const tumvel::Property& property, int64_t version) {
  tumvel::GetRuleTreeRequest req;
  req.PropertyID = property.PropertyID;
  req.PropertyVersion = version;
  req.ContractID = property.ContractID;
  req.GroupID = property.GroupID;
  // Together with ValidateRules this asks the platform to check the rules while reading them,
  // which is what fills the findings copied out below.
  req.ValidateMode = "full";
  req.ValidateRules = true;
  auto [got, logger] = LoggedCall(ctx, req, "fetching property rules", "could not fetch property rules",
                                  [&](const auto& r) { return client.GetRuleTree(ctx, r); });
  if (!got.ok()) return got.error();
  // Must stay ahead of the moves that follow, which empty the response piece by piece.
  logger->Debug("fetched property rules", LogFields(*got));
  VersionRules out;
  out.rules.Comments = std::move(got->Comments);
  out.rules.Rules = std::move(got->Rules);
  out.rule_format = std::move(got->RuleFormat);
  out.errors = std::move(got->Response.Errors);
  out.warnings = std::move(got->Response.Warnings);
  return out;
}

}  // namespace tivrak::provider::products::property
