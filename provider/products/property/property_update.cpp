// tivrak_property: update (group move, the version to edit, hostnames and rule tree), delete and
// import.
#include <fmt/format.h>

#include "apiclient/iam/iam.h"
#include "base/text.h"
#include "provider/core/common/str/str.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/importid/importid.h"
#include "provider/core/meta/meta.h"
#include "provider/products/property/errors.h"
#include "provider/products/property/internal.h"
#include "tfplugin/sdk/provider.h"

namespace tivrak::provider::products::property {

namespace sdk = tfplugin::sdk;
namespace tumvel = apiclient::tumvel;
namespace tf = common::tf;
using common::str::AddPrefix;
using sdk::Val;

namespace {

// Both networks must report exactly this status for Update to edit a version in place.
constexpr std::string_view kInactive = "INACTIVE";
// Trailing marker in an import ID. PropertyImportID strips and writes it, and
// ImportPropertyResource looks for it in the raw ID.
constexpr std::string_view kBootstrapSuffix = "property-bootstrap";

// The writes of an update: any failure keeps the prior state, so the next plan tries again
// instead of taking the change as made.
Status Update(const Context& c, sdk::ResourceData& d, const meta::Meta& m,
              const std::shared_ptr<apiclient::log::Interface>& logger) {

  // Both sides of the change are needed: the prior group tells the mover where the property is
  // now, and the planned one addresses the calls after the move.
  auto [prior_group, planned_group_v] = d.GetChange("group_id");
  const std::string planned_group = AddPrefix(planned_group_v.String(), kGroupPrefix);
  tumvel::Property property;
  property.PropertyID = d.Id();
  property.PropertyName = d.Get("name").String();
  property.ContractID = d.Get("contract_id").String();
  property.GroupID = planned_group;
  // The plan marks latest_version unknown whenever it makes a version: the prior state holds the
  // number the versions are made from.
  const int64_t latest = d.GetChange("latest_version").first.Int();
  property.LatestVersion = latest;
  property.AssetID = d.Get("asset_id").String();
  // Zero stands for no active version, so the field is then left unset rather than sent as version
  // 0.
  if (int64_t v = d.Get("staging_version").Int(); v != 0) property.StagingVersion = v;
  if (int64_t v = d.Get("production_version").Int(); v != 0) property.ProductionVersion = v;

  TIVRAK_ASSIGN_OR_RETURN(bool move, AreGroupIDsDifferent(prior_group.String(), planned_group));
  // The move has to come before the version and rule calls, because those already pass the planned
  // group.
  if (move) {
    auto tumvel_client = TUMVELClient(m);
    auto iam_client = m.Client()->Get(apiclient::iam::Client);
    const GroupMover mover(*tumvel_client, *iam_client);
    if (Status st = mover.Move(c, {property.PropertyID, prior_group.String(), property.ContractID},
                               property.AssetID, planned_group);
        !st.ok()) {
      return Errorf("error moving property: {}", st.error());
    }
    // A pure group move stops here, so it never creates a new version.
    if (!d.HasChanges({"hostnames", "rules", "rule_format"})) {
      logger->Debug("Only group_id changed, exiting early");
      return Ok();
    }
  }

  // A read_version of 0 means "follow the latest". With read_version 3 and latest 5 the base is 3;
  // with read_version 0 it is 5.
  const int64_t read_version = d.Get("read_version").Int();
  const int64_t base = read_version != 0 ? read_version : latest;
  TIVRAK_ASSIGN_OR_RETURN(tumvel::GetPropertyVersionsResponse fetched,
                          FetchPropertyVersion(c, *TUMVELClient(m), property.PropertyID, planned_group,
                                               property.ContractID, base));
  // A version active or once active on either network is never edited: a new one is made from it.
  if (base != latest || fetched.Version.ProductionStatus.value != kInactive ||
      fetched.Version.StagingStatus.value != kInactive) {
    // The new number replaces LatestVersion, so the hostname and rule writes below go to the new
    // version. When this branch is skipped, base equals latest and that version is edited in
    // place.
    TIVRAK_ASSIGN_OR_RETURN(property.LatestVersion,
                            CreatePropertyVersion(c, *TUMVELClient(m), property, base));
    // The pin to an older version has served its purpose once a version is made from it. Left in
    // place, the next update would start from the old version again and not from the one just
    // made.
    TIVRAK_RETURN_IF_ERROR(d.Set("read_version", 0));
  }

  if (d.HasChange("hostnames")) {
    Result<sdk::Set> hostnames = tf::GetSetValue("hostnames", d);
    // A set that can't be read only logs a warning, and an empty list sends no request. In both
    // cases the rules below are still handled.
    if (!hostnames.ok()) {
      logger->Warnf("hostnames not set in ResourceData: {}", hostnames.error().Message());
    } else if (auto records = MapToHostnames(hostnames->List()); !records.empty()) {
      TIVRAK_RETURN_IF_ERROR(UpdatePropertyHostnames(c, *TUMVELClient(m), property, std::move(records)));
    }
  }

  // Rules and their format are written together, so a change to either one sends both.
  if (d.HasChange("rules") || d.HasChange("rule_format")) {
    // Notes count only when the configuration itself has them; otherwise an empty string goes to
    // the update.
    const std::string notes = InRawConfig(d, "version_notes") ? d.Get("version_notes").String() : "";
    TIVRAK_ASSIGN_OR_RETURN(tumvel::RulesUpdate update, NewRulesUpdate(d.Get("rules").String(), notes));
    TIVRAK_RETURN_IF_ERROR(
        UpdatePropertyRules(c, *TUMVELClient(m), property, std::move(update), d.Get("rule_format").String()));
  }
  return Ok();
}

}  // namespace

// Runs the writes through Update, then reads the property back so that the state shows what the
// service now holds, including the number of any version just made.
sdk::Diagnostics UpdatePropertyResource(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  auto m = meta::Must(meta);
  auto logger = m->Log({"TUMVEL", "resourcePropertyUpdate"});
  const Context c = WithOperationLog(ctx, logger);

  sdk::Diagnostics diags;
  // Changes to other attributes alone make no request and skip the read as well.
  if (!d.HasChanges({"group_id", "hostnames", "rules", "rule_format"})) {
    logger->Debug("No changes to group_id, hostnames, rules, or rule_format (no update required)");
    return diags;
  }
  if (Status st = Update(c, d, *m, logger); !st.ok()) {
    d.Partial(true);
    return sdk::DiagFromErr(st.error());
  }
  if (Status st = ReadPropertyResource(ctx, d, meta); !st.ok()) return sdk::DiagFromErr(st.error());
  return diags;
}

// Removes the property unless property_id is set in the state, in which case the property belongs
// to another resource and success is returned without a request.
Status DeletePropertyResource(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  auto m = meta::Must(meta);
  auto logger = m->Log({"TUMVEL", "resourcePropertyDelete"});
  const Context c = WithOperationLog(ctx, logger);

  Result<std::string> taken_over = tf::GetStringValue("property_id", d);
  // Not found is the normal case of a property this resource owns; any other error stops before
  // something is removed.
  if (!taken_over.ok() && !Is(taken_over.error(), tf::ErrNotFound())) return taken_over.error();
  if (taken_over.ok()) {
    logger->Info("property is maintained by 'tivrak_property_bootstrap' resource.");
    return Ok();
  }
  const std::string contract_id = AddPrefix(d.Get("contract_id").String(), kContractPrefix);
  // Removal uses the old group, the one recorded in the state; the new one is only logged.
  auto [old_group, new_group] = d.GetChange("group_id");
  logger->Debugf("resourcePropertyDelete: old group id: {}, new group id: {}", old_group.String(),
                 new_group.String());
  return RemoveProperty(c, *TUMVELClient(*m), d.Id(), AddPrefix(old_group.String(), kGroupPrefix),
                        contract_id);
}

// "propertyID[,version]" or "propertyID,contractID,groupID[,version]", each maybe followed by the
// bootstrap marker; what a second part is depends on how many there are.
const importid::Format& PropertyImportID() {
  // Built once, on the first call, and kept for the life of the program, so the returned reference
  // stays valid.
  static const importid::Format kID =
      importid::Format(",", {importid::Part("propertyID"), importid::Part("contractID"),
                             importid::Part("groupID"), importid::Part("version")})
          .Optional(1)
          .WrongCount({"invalid property identifier: {id:q}"})
          .SplitWith([](std::string_view whole) -> Result<std::vector<std::string>> {
            std::vector<std::string> parts = Split(whole, ",");
            // Dropping the marker before the parts are counted keeps it from being taken for a
            // contract or version: "P,property-bootstrap" counts as one part.
            if (!parts.empty() && parts.back() == kBootstrapSuffix) parts.pop_back();
            return parts;
          })
          // A version follows the property alone or its contract and group: two groups, each may be
          // left out.
          .Formed("PROPERTY_ID[,CONTRACT_ID,GROUP_ID][,VERSION]", [](const tfplugin::value::Value& state) {
            const auto text = [&](std::string_view name) {
              return tfplugin::value::PartText(state.GetAttr(name)).value_or("");
            };
            std::string id = text("id");
            if (id.empty()) return std::optional<std::string>();
            // Contract and group are written only as a pair, since one alone would sit in the
            // place of a version.
            if (!text("contract_id").empty() && !text("group_id").empty()) {
              id += "," + text("contract_id") + "," + text("group_id");
            }
            // Version 0 means the latest and is left out. An id P with contract C, group G and
            // read_version 4 gives "P,C,G,4".
            if (const std::string version = text("read_version"); !version.empty() && version != "0") {
              id += "," + version;
            }
            // The marker must come last, as the split above checks only the final part.
            if (!text("property_id").empty()) id += "," + std::string(kBootstrapSuffix);
            return std::optional<std::string>(std::move(id));
          });
  return kID;
}

Status ImportPropertyResource(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  auto m = meta::Must(meta);
  const Context c = WithOperationLog(ctx, m->Log({"TUMVEL", "resourcePropertyImport"}));

  const std::string id = d.Id();
  // Checked on the raw ID, because parsing removes the marker.
  const bool bootstrap = Split(id, ",").back() == kBootstrapSuffix;
  TIVRAK_ASSIGN_OR_RETURN(importid::Parts id_parts, PropertyImportID().Parse(id));
  const std::vector<std::string>& parts = id_parts.Texts();

  const std::string property_id = AddPrefix(parts[0], kPropertyPrefix);
  const std::string contract_id = parts.size() >= 3 ? AddPrefix(parts[1], kContractPrefix) : "";
  const std::string group_id = parts.size() >= 3 ? AddPrefix(parts[2], kGroupPrefix) : "";
  // "P,7" and "P,C,G,7" both give version 7, while "P" and "P,C,G" give none and so mean the
  // latest.
  const std::string version = parts.size() == 2 ? parts[1] : parts.size() == 4 ? parts[3] : "";
  const bool latest = version.empty() || EqualFold(version, "latest");

  std::map<std::string, Val> attrs;
  // Storing property_id is what later makes the delete leave the property in place.
  if (bootstrap) attrs["property_id"] = property_id;
  // With contract and group given, the state can be filled without a request, except when a
  // network alias must be turned into a number.
  if (!contract_id.empty() && !group_id.empty()) {
    attrs["group_id"] = group_id;
    attrs["contract_id"] = contract_id;
    if (!latest) {
      // A numeric version is stored as given, with no lookup here to confirm that it exists.
      if (Result<int64_t> n = ParseVersionNumber(version); n.ok()) {
        attrs["read_version"] = Val::Int64(*n);
      } else if (!NetworkAlias(version).ok()) {
        return ErrVersionNotFound;
      } else {
        TIVRAK_ASSIGN_OR_RETURN(VersionedProperty v, FetchProperty(c, *TUMVELClient(*m), property_id,
                                                                   group_id, contract_id, version));
        attrs["read_version"] = Val::Int64(v.version);
      }
    }
    TIVRAK_RETURN_IF_ERROR(tf::SetAttrs(d, attrs));
    d.SetId(property_id);
    return Ok();
  }

  tumvel::Property property;
  // Stays 0 for the latest version, which Update reads as "no pinned version".
  int64_t read_version = 0;
  if (latest) {
    TIVRAK_ASSIGN_OR_RETURN(property,
                            FetchLatestProperty(c, *TUMVELClient(*m), property_id, group_id, contract_id));
  } else {
    TIVRAK_ASSIGN_OR_RETURN(VersionedProperty v,
                            FetchProperty(c, *TUMVELClient(*m), property_id, group_id, contract_id, version));
    property = std::move(v.property);
    read_version = v.version;
  }
  // Group and contract come from the fetched property, as the import ID did not supply both.
  attrs["group_id"] = property.GroupID;
  attrs["contract_id"] = property.ContractID;
  attrs["read_version"] = Val::Int64(read_version);
  TIVRAK_RETURN_IF_ERROR(tf::SetAttrs(d, attrs));
  d.SetId(property.PropertyID);
  return Ok();
}

}  // namespace tivrak::provider::products::property
