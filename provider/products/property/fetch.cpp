// Reading a property, its versions, a version's hostnames and a version's rule tree. Each call is
// logged with its request's fields; failures are returned as the client gave them.
#include <algorithm>

#include "provider/products/property/errors.h"
#include "provider/products/property/internal.h"

namespace tivrak::provider::products::property {

namespace tumvel = apiclient::tumvel;
using apiclient::log::FromContext;

namespace {

constexpr std::string_view kActive = "ACTIVE";

}  // namespace

Result<tumvel::Property> FetchLatestProperty(const Context& ctx, tumvel::TUMVEL& client, std::string property_id,
                                             std::string group_id, std::string contract_id) {
  tumvel::GetPropertyRequest req{std::move(contract_id), std::move(group_id), std::move(property_id)};
  auto logger = FromContext(ctx)->With("request", LogFields(req));
  logger->Debug("fetching property");
  Result<tumvel::GetPropertyResponse> got = client.GetProperty(ctx, req);
  if (!got.ok()) {
    logger->Error("could not read property", "error", got.error());
    return got.error();
  }
  if (!got->Property) {
    Error err = Error::New("TUMVEL::GetProperty() response did not contain a property");
    logger->Error("could not look up property", "error", err);
    return err;
  }
  logger->With("response", LogFields(*got))->Debug("property fetched");
  return *got->Property;
}

Result<VersionedProperty> FetchProperty(const Context& ctx, tumvel::TUMVEL& client, std::string property_id,
                                        std::string group_id, std::string contract_id, std::string_view version) {
  tumvel::GetPropertyVersionsRequest req{std::move(property_id), std::move(contract_id), std::move(group_id), 0, 0};
  auto logger = FromContext(ctx)->With("request", LogFields(req));
  logger->Debug("fetching property versions");
  Result<tumvel::GetPropertyVersionsResponse> got = client.GetPropertyVersions(ctx, req);
  if (!got.ok()) {
    logger->Error("could not read property versions", "error", got.error());
    return got.error();
  }
  logger->Debug("property versions fetched");
  const std::vector<tumvel::PropertyVersionGetItem>& all = got->Versions.Items;

  std::vector<tumvel::PropertyVersionGetItem> candidates;
  int64_t wanted = 0;
  if (Result<std::string> network = NetworkAlias(version); network.ok()) {
    const bool staging = *network == "STAGING";
    for (const auto& item : all) {
      if ((staging ? item.StagingStatus : item.ProductionStatus).value == kActive) candidates.push_back(item);
    }
    if (candidates.empty()) return ErrVersionNotFound;
    for (const auto& item : candidates) wanted = std::max(wanted, item.PropertyVersion);
  } else {
    Result<int64_t> number = ParseVersionNumber(version);
    if (!number.ok()) return Errorf("{}: {}", ErrVersionNotFound, number.error());
    wanted = *number;
    candidates = all;
  }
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
  p.Note = chosen->Note;
  for (const auto& item : all) {
    p.LatestVersion = std::max(p.LatestVersion, item.PropertyVersion);
    if (!p.StagingVersion && item.StagingStatus.value == kActive) p.StagingVersion = item.PropertyVersion;
    if (!p.ProductionVersion && item.ProductionStatus.value == kActive) p.ProductionVersion = item.PropertyVersion;
  }
  return out;
}

Result<tumvel::GetPropertyVersionsResponse> FetchPropertyVersion(const Context& ctx, tumvel::TUMVEL& client,
                                                                 std::string property_id, std::string group_id,
                                                                 std::string contract_id, int64_t version) {
  tumvel::GetPropertyVersionRequest req{std::move(property_id), version, std::move(contract_id), std::move(group_id)};
  auto logger = FromContext(ctx)->With("request", LogFields(req));
  logger->Debug("fetching property version");
  Result<tumvel::GetPropertyVersionsResponse> got = client.GetPropertyVersion(ctx, req);
  if (!got.ok()) {
    logger->Error("could not read property version", "error", got.error());
    return got.error();
  }
  logger->With("response", LogFields(*got))->Debug("property version fetched");
  return got;
}

Result<std::vector<tumvel::HostnameResponseItem>> FetchPropertyVersionHostnames(const Context& ctx,
                                                                               tumvel::TUMVEL& client,
                                                                               const tumvel::Property& property,
                                                                               int64_t version) {
  tumvel::GetPropertyVersionHostnamesRequest req{property.PropertyID, version,  property.ContractID,
                                                 property.GroupID,    false,    true};
  auto logger = FromContext(ctx)->With("request", LogFields(req));
  logger->Debug("fetching property hostnames");
  Result<tumvel::GetPropertyVersionHostnamesResponse> got = client.GetPropertyVersionHostnames(ctx, req);
  if (!got.ok()) {
    logger->Error("could not fetch property hostnames", "error", got.error());
    return got.error();
  }
  logger->Debug("fetched property hostnames", LogFields(*got));
  return std::move(got->Hostnames.Items);
}

Result<VersionRules> FetchPropertyVersionRules(const Context& ctx, tumvel::TUMVEL& client,
                                               const tumvel::Property& property, int64_t version) {
  tumvel::GetRuleTreeRequest req;
  req.PropertyID = property.PropertyID;
  req.PropertyVersion = version;
  req.ContractID = property.ContractID;
  req.GroupID = property.GroupID;
  req.ValidateMode = "full";
  req.ValidateRules = true;
  auto logger = FromContext(ctx)->With("request", LogFields(req));
  logger->Debug("fetching property rules");
  Result<tumvel::GetRuleTreeResponse> got = client.GetRuleTree(ctx, req);
  if (!got.ok()) {
    logger->Error("could not fetch property rules", "error", got.error());
    return got.error();
  }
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
