// data tivrak_fennics_policy: an older-API policy, by ID or by name, with its named or latest
// version and the activations recorded on that version.
#include <fmt/format.h>

#include "apiclient/fennics/fennics.h"
#include "apiclient/log/log.h"
#include "base/text.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/meta/meta.h"
#include "provider/core/schemamap/attrs.h"
#include "provider/core/schemamap/resource.h"
#include "provider/products/fennics/fennics.h"
#include "provider/products/fennics/operation.h"
#include "provider/products/fennics/policy.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::provider::products::fennics {

namespace sdk = tfplugin::sdk;
namespace tf = common::tf;
namespace api = apiclient::fennics;
using sdk::Val;

namespace {

// Answers a data source read in two halves: the policy's ID is taken from the arguments or found
// by walking the policy list, a version is named or looked up, then the version record and the
// policy record are copied into state. One table, Rows, describes the attributes of both; a row
// can be tied to a member of either record, so Read writes through the table twice and passes a
// few converted values by name. The activations are nested sets, declared in ActivationBlock and
// filled in Activations. The resource ID is set last.
sdk::Schema Out(sdk::Schema s, std::string description) {
  return std::move(s).Computed().Description(std::move(description));
}

// The keys here and in the maps built by Activations have to stay the same. policy_info and
// property_info are sets in the schema, though an activation holds one policy and one property.
sdk::Resource ActivationBlock() {
  sdk::Resource policy = sdk::Block({
      {"policy_id", Out(sdk::Int(), "An integer ID that is associated with all versions of a policy.")},
      {"name", Out(sdk::String(), "The name of the policy.")},
      {"version", Out(sdk::Int(), "The version number of the activated policy.")},
      {"status", Out(sdk::String(),
                     "The activation status for the policy: active, inactive, deactivated, pending or "
                     "failed.")},
      {"status_detail", Out(sdk::String(), "Information about the status of an activation operation.")},
      {"activated_by", Out(sdk::String(), "The name of the user who activated the policy.")},
      {"activation_date",
       Out(sdk::Int(), "The date on which the policy was activated (in milliseconds since Epoch).")},
  });
  sdk::Resource property = sdk::Block({
      {"name", Out(sdk::String(), "The name of the property.")},
      {"version", Out(sdk::Int(), "The version number of the activated property.")},
      {"group_id", Out(sdk::Int(), "Defines the group association for the policy or property.")},
      {"status", Out(sdk::String(),
                     "The activation status for the property. Can be active, inactive, deactivated, "
                     "pending or failed.")},
      {"activated_by", Out(sdk::String(), "The name of the user who activated the property.")},
      {"activation_date",
       Out(sdk::Int(), "The date on which the property was activated (in milliseconds since Epoch).")},
  });
  return sdk::Block({
      {"api_version", Out(sdk::String(), "The specific version of this API.")},
      {"network", Out(sdk::String(),
                      "The network type, either 'staging' or 'prod' where a property or a Fennic "
                      "policy has been activated.")},
      {"policy_info",
       Out(sdk::SetOf(policy).Hash(sdk::HashWholeValue), "The object containing Fennic policy information.")},
      {"property_info",
       Out(sdk::SetOf(property).Hash(sdk::HashWholeValue),
           "A set containing information about the property associated with a particular Fennic "
           "policy.")},
  });
}

using P = api::Policy;
using V = api::PolicyVersion;

// The table is built on the first call and lives until the program ends, which PolicyDataSource
// relies on when it hands out the address. Rows tied to P are filled from the policy, those tied
// to V from the version; the last four have no member and get their values from Read.
const schemamap::Attrs& Rows() {
  // Of policy_id and name a configuration has to give exactly one. Both are computed as well, so
  // that the read can fill in the other: a search by name stores the ID too.
  static const schemamap::Attrs rows{{
      schemamap::Attr("policy_id", sdk::Int()
                                       .Optional()
                                       .Computed()
                                       .ExactlyOneOf({"policy_id", "name"})
                                       .Description("An integer ID that is associated with a policy."))
          .From(&P::PolicyID),
      schemamap::Attr("name", sdk::String()
                                  .Optional()
                                  .Computed()
                                  .ExactlyOneOf({"policy_id", "name"})
                                  .Description("The name of the policy. The name must be unique."))
          .From(&P::Name),
      schemamap::Attr("version", sdk::Int()
                                     .Optional()
                                     .Computed()
                                     .Description("The version number of the policy; the latest version when left "
                                                  "out."))
          .From(&V::Version),
      schemamap::Attr("group_id", Out(sdk::Int(),
                                      "Defines the group association for the policy. You must have edit "
                                      "privileges for the group."))
          .From(&P::GroupID),
      schemamap::Attr("api_version", Out(sdk::String(), "The specific version of this API."))
          .From(&P::APIVersion),
      schemamap::Attr("fennic_id", Out(sdk::Int(), "Defines the policy type.")).From(&P::FennicID),
      schemamap::Attr("fennic_code", Out(sdk::String(),
                                         "Code for the type of Fennic (CRVN, QENL, BROD, SKLV, TAZM or "
                                         "ZEVLO)."))
          .From(&P::FennicCode),
      schemamap::Attr("revision_id", Out(sdk::Int(), "Unique ID given to every policy version update."))
          .From(&V::RevisionID),
      schemamap::Attr("description", Out(sdk::String(), "The description of this specific policy."))
          .From(&P::Description),
      schemamap::Attr("version_description", Out(sdk::String(), "The description of this specific version."))
          .From(&V::Description),
      schemamap::Attr(
          "rules_locked",
          Out(sdk::Bool(), "If true, you cannot edit the match rules for the Fennic policy version."))
          .From(&V::RulesLocked),
      schemamap::Attr("match_rules",
                      Out(sdk::String(), "A JSON structure that defines the rules for this policy.")),
      schemamap::Attr("match_rule_format",
                      Out(sdk::String(), "The version of the Fennic-specific matchRules.")),
      schemamap::Attr("warnings", Out(sdk::String(), "A JSON encoded list of warnings.")),
      schemamap::Attr("activations", Out(sdk::SetOf(ActivationBlock()).Hash(sdk::HashWholeValue),
                                         "A set of current policy activation information.")),
  }};
  return rows;
}

Val Activations(const json::List<api::PolicyActivation>& list) {
  std::vector<Val> out;
  for (const api::PolicyActivation& a : list) {
    const api::PolicyInfo& p = a.PolicyInfo;
    const api::PropertyInfo& q = a.PropertyInfo;
    // The single policy and the single property are each wrapped in a vector of one element,
    // because the schema declares them as sets.
    out.emplace_back(std::map<std::string, Val>{
        {"api_version", Val(a.APIVersion)},
        {"network", Val(a.Network.value)},
        {"policy_info", Val(std::vector<Val>{Val(
                            std::map<std::string, Val>{{"policy_id", Val::Int64(p.PolicyID)},
                                                       {"name", Val(p.Name)},
                                                       {"version", Val::Int64(p.Version)},
                                                       {"status", Val(p.Status.str())},
                                                       {"status_detail", Val(p.StatusDetail)},
                                                       {"activated_by", Val(p.ActivatedBy)},
                                                       {"activation_date", Val::Int64(p.ActivationDate)}})})},
        {"property_info", Val(std::vector<Val>{Val(std::map<std::string, Val>{
                              {"name", Val(q.Name)},
                              {"version", Val::Int64(q.Version)},
                              {"group_id", Val::Int64(q.GroupID)},
                              {"status", Val(q.Status.str())},
                              {"activated_by", Val(q.ActivatedBy)},
                              {"activation_date", Val::Int64(q.ActivationDate)}})})},
    });
  }
  return Val(std::move(out));
}

// Walks the list 1000 policies at a time and returns the first whose name is equal byte for byte,
// so case counts. A page shorter than 1000 is the last: with 2500 policies the offsets are 0, 1000
// and 2000, and with exactly 2000 a third, empty page ends the search. A page that fails ends it
// with that error.
Result<int64_t> FindByName(const Context& ctx, api::Fennics& client, const std::string& name) {
  for (int64_t offset = 0;; offset += 1000) {
    api::ListPoliciesRequest req;
    req.PageSize = 1000;
    req.Offset = offset;
    TIVRAK_ASSIGN_OR_RETURN(json::List<api::Policy> page, client.ListPolicies(ctx, std::move(req)));
    for (const api::Policy& p : page) {
      if (p.Name == name) return p.PolicyID;
    }
    if (page.size() < 1000) return Errorf("policy not found: {}", name);
  }
}

Status Read(schemamap::Op& op) {
  auto m = meta::Must(op.meta);
  apiclient::log::Interface* log = &op.log();
  auto client = m->Client()->Get(api::Client);
  Result<int64_t> id = tf::GetIntValue("policy_id", op.d);
  // An argument left out shows up as ErrNotFound and is accepted here; a different error from
  // reading it ends the read.
  if (!id.ok() && !Is(id.error(), tf::ErrNotFound())) return id.error();
  Result<std::string> name = tf::GetStringValue("name", op.d);
  if (!name.ok() && !Is(name.error(), tf::ErrNotFound())) return name.error();
  // Zero stands for no ID, so an absent policy_id and a zero one both lead to the search by name.
  int64_t policy_id = id.ok() ? *id : 0;
  if (policy_id == 0) {
    TIVRAK_ASSIGN_OR_RETURN(policy_id, FindByName(op.ctx, *client, name.ok() ? *name : std::string()));
  }
  // Stays empty when the policy turns out to have no version; the version half below is then
  // skipped and the policy alone is read.
  std::optional<int64_t> version;
  if (Result<int64_t> named = tf::GetIntValue("version", op.d); named.ok()) {
    version = *named;
  } else {
    TIVRAK_ASSIGN_OR_RETURN(
        version,
        OlderPolicyStrategy(m->Client()->Get(api::Client))->FindLatestPolicyVersion(op.ctx, policy_id));
  }
  if (version) {
    log->Debug("Getting Policy Version");
    // The rules are asked for explicitly, since match_rules is written from this answer.
    TIVRAK_ASSIGN_OR_RETURN(
        V v,
        client->GetPolicyVersion(op.ctx, {.PolicyID = policy_id, .Version = *version, .OmitRules = false}));
    // A deleted version can come back as a record with a flag set, so the flag is checked before
    // anything of it reaches the state.
    if (v.Deleted) return Errorf("specified policy version is deleted: version = {}", *version);
    Result<std::string> rules = json::MarshalIndent(v.MatchRules, "", "  ");
    if (!rules.ok()) return Errorf("cannot marshal json {}", rules.error().Message());
    Result<std::string> warnings = json::MarshalIndent(v.Warnings, "", "  ");
    if (!warnings.ok()) return Errorf("cannot marshal json {}", warnings.error().Message());
    // Fills the rows tied to the version. The four values passed by name are those a plain member
    // copy does not give: two JSON texts indented by two spaces, the format's string form and the
    // converted activation set.
    if (Status st = Rows().Write(op.d, v,
                                 {{"match_rules", Val(*rules)},
                                  {"match_rule_format", Val(v.MatchRuleFormat.str())},
                                  {"warnings", Val(*warnings)},
                                  {"activations", Activations(v.Activations)}});
        !st.ok()) {
      return Errorf("could not set schema attributes: {}", st.error().Message());
    }
  }
  log->Debug("Getting Policy");
  // Needed even after a search by name, which keeps nothing but the ID; name, group and type are
  // written from this record.
  TIVRAK_ASSIGN_OR_RETURN(P p, client->GetPolicy(op.ctx, {.PolicyID = policy_id}));
  if (p.Deleted) return Errorf("specified policy is deleted: policy_id = {}", policy_id);
  // The same table again, now for the rows tied to the policy.
  if (Status st = Rows().Write(op.d, p); !st.ok())
    return Errorf("could not set schema attributes: {}", st.error().Message());
  // Reached when the steps before have succeeded, so a failed read sets no ID. Policy 12 read at
  // version 3 gets the ID 12:3, and plain 12 when it has no version.
  op.d.SetId(version ? fmt::format("{}:{}", policy_id, *version) : std::to_string(policy_id));
  return Ok();
}

}  // namespace

sdk::Resource PolicyDataSource() {
  return schemamap::NewDataSource(
      {.log_key = "Fennics",
       .log_name = "dataSourceFennicsPolicyRead",
       .description = "Reads an edge policy of the older edge-policy API, by ID or name, with one of its versions.",
       .attrs = &Rows(),
       .nothing_matches = schemamap::NothingMatches::Error(),
       .read = Read});
}

}  // namespace tivrak::provider::products::fennics
