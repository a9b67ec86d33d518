// tivrak_imaging_policy_image and tivrak_imaging_policy_video: one policy of a policy set, given
// as JSON. The two are one resource over two rows (Media): the model a policy is decoded into,
// the record a read answers and the fields the platform does not answer. A real change is written
// to staging, production follows only when activate_on_production says so, and the policy is read
// back from the network the flag names. Texts are compared by meaning, so the platform's order
// and form plan nothing.
#include <fmt/format.h>

#include <memory>

#include "apiclient/imaging/imaging.h"
#include "base/rehearsal.h"
#include "provider/core/common/gone/gone.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/importid/importid.h"
#include "provider/core/schemamap/schemamap.h"
#include "provider/products/imaging/imaging.h"
#include "provider/products/imaging/operation.h"
#include "tfplugin/sdk/provider.h"
#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/validation.h"
#include "tfplugin/value/rule_text.h"

namespace tivrak::provider::products::imaging {

namespace {

namespace api = apiclient::imaging;
namespace sdk = tfplugin::sdk;
namespace tf = common::tf;

constexpr std::string_view kAutoPolicy = ".auto";

struct Where {
  std::string policy_id, contract_id, policyset_id;
};

Result<Where> ReadWhere(const sdk::ResourceData& d) {
  Where w;
  TIVRAK_ASSIGN_OR_RETURN(w.policy_id, tf::GetStringValue("policy_id", d));
  TIVRAK_ASSIGN_OR_RETURN(w.contract_id, tf::GetStringValue("contract_id", d));
  TIVRAK_ASSIGN_OR_RETURN(w.policyset_id, tf::GetStringValue("policyset_id", d));
  return w;
}

api::PolicyRequest Request(const Where& w, const api::PolicyNetwork& network) {
  return {w.policy_id, network, w.contract_id, w.policyset_id};
}

Result<bool> OnProduction(const sdk::ResourceData& d) {
  Result<bool> flag = tf::GetBoolValue("activate_on_production", d);
  if (!flag.ok() && Is(flag.error(), tf::ErrNotFound())) return false;
  return flag;
}

Result<api::PolicyNetwork> NetworkOf(const sdk::ResourceData& d) {
  TIVRAK_ASSIGN_OR_RETURN(bool production, OnProduction(d));
  return production ? api::kPolicyNetworkProduction : api::kPolicyNetworkStaging;
}

// The policy as one network holds it, in the medium's input model and canonical text.
struct Fetched {
  api::Record policy;
  int64_t version = 0;
};

Result<Fetched> Fetch(const Media& m, const Operation& op, const Where& w, const api::PolicyNetwork& network) {
  TIVRAK_ASSIGN_OR_RETURN(api::PolicyOutput out, op.client->GetPolicy(op.ctx, Request(w, network)));
  if (out.name() != m.output) return Error::New(fmt::format("policy is not of type {}", m.word));
  // Through JSON: what the answer shares with the input model stays, the answer's own fields go.
  TIVRAK_ASSIGN_OR_RETURN(std::string text, out.ToJson());
  Fetched f{api::Record::Of(m.input), out.Get("Version").Int()};
  TIVRAK_RETURN_IF_ERROR(f.policy.FromJson(text));
  return f;
}

// The policy held in state, decoded with the medium's own model; none before any is held.
Result<api::Record> Held(const Media& m, const sdk::ResourceData& d) {
  Result<std::string> text = tf::GetStringValue("json", d);
  if (!text.ok()) {
    if (Is(text.error(), tf::ErrNotFound())) return api::Record();
    return text.error();
  }
  api::Record held = api::Record::Of(m.input);
  TIVRAK_RETURN_IF_ERROR(held.FromJson(*text));
  return held;
}

Status Read(const Media& m, const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Operation op(ctx, meta, fmt::format("resourcePolicy{}Read", m.title));
  op.log->Debug("Reading policy");
  TIVRAK_ASSIGN_OR_RETURN(Where w, ReadWhere(d));
  TIVRAK_ASSIGN_OR_RETURN(api::PolicyNetwork network, NetworkOf(d));
  TIVRAK_ASSIGN_OR_RETURN(Fetched f, Fetch(m, op, w, network));
  TIVRAK_ASSIGN_OR_RETURN(api::Record held, Held(m, d));
  for (std::string_view field : m.carried) f.policy.Set(field, held.empty() ? api::Value() : held.Get(field));
  TIVRAK_ASSIGN_OR_RETURN(std::string text, RenderPolicy(f.policy));
  return tf::SetAttrs(d, {{"json", text}, {"version", sdk::Val::Int64(f.version)}});
}

Status Upsert(const Media& m, const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta, bool create) {
  Operation op(ctx, meta, fmt::format("resourcePolicy{}{}", m.title, create ? "Create" : "Update"));
  op.log->Debug(create ? "Creating policy" : "Updating policy");
  TIVRAK_ASSIGN_OR_RETURN(Where w, ReadWhere(d));
  TIVRAK_ASSIGN_OR_RETURN(std::string text, tf::GetStringValue("json", d));
  // What wrote each member of the policy's writes (base/rehearsal.h).
  Rehearsal::Wrote(op.ctx, "policy_id", "PolicyID");
  Rehearsal::Wrote(op.ctx, "contract_id", "ContractID");
  Rehearsal::Wrote(op.ctx, "policyset_id", "PolicySetID");
  // Staging always; production, and the read's network, as the flag says.
  Rehearsal::Wrote(op.ctx, "activate_on_production", "Network");
  Rehearsal::Document(op.ctx, "json", "Policy");
  api::UpsertPolicyRequest req;
  static_cast<api::PolicyRequest&>(req) = Request(w, api::kPolicyNetworkStaging);
  req.Policy = api::Record::Of(m.input);
  TIVRAK_RETURN_IF_ERROR(req.Policy.FromJson(text));
  // The version is planned anew on a change of the flag alone, which writes no new one to staging.
  if (create || d.HasChangesExcept({"activate_on_production", "version"})) {
    TIVRAK_ASSIGN_OR_RETURN(api::PolicyResponse written, op.client->UpsertPolicy(op.ctx, req));
    d.SetId(fmt::format("{}:{}", w.policyset_id, written.ID));
  }
  TIVRAK_ASSIGN_OR_RETURN(bool production, OnProduction(d));
  if (production) {
    req.Network = api::kPolicyNetworkProduction;
    if (auto written = op.client->UpsertPolicy(op.ctx, req); !written.ok()) {
      // The state keeps the JSON held before, so the next plan proposes the change again.
      if (Status restored = tf::RestoreOldValues(d, {"json"}); !restored.ok()) {
        return Errorf("{}\n{}: {}", written.error(), "Failed to restore old state", restored.error());
      }
      return written.error();
    }
  }
  return Read(m, ctx, d, meta);
}

sdk::Diagnostics Delete(const Media& m, const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Operation op(ctx, meta, fmt::format("resourcePolicy{}Delete", m.title));
  op.log->Debug("Deleting policy");
  Result<std::string> policy_id = tf::GetStringValue("policy_id", d);
  if (!policy_id.ok()) return sdk::DiagFromErr(policy_id.error());
  if (*policy_id == kAutoPolicy) {
    return sdk::DiagWarning(
        "Pexmora API does not support '.auto' policy deletion, it can be removed when removing related policy set "
        "- resource will only be removed from state.");
  }
  Result<Where> w = ReadWhere(d);
  if (!w.ok()) return sdk::DiagFromErr(w.error());
  Result<api::PolicyNetwork> read = NetworkOf(d);
  if (!read.ok()) return sdk::DiagFromErr(read.error());
  // The network the read reads goes last: a delete refused before it leaves the policy there, where
  // a refresh still finds it and the next destroy deletes what is left. A network that no longer
  // holds the policy, or a policy set gone (404), has nothing left to delete.
  const api::PolicyNetwork other =
      *read == api::kPolicyNetworkStaging ? api::kPolicyNetworkProduction : api::kPolicyNetworkStaging;
  for (const api::PolicyNetwork& network : {other, *read}) {
    if (auto deleted = op.client->DeletePolicy(op.ctx, Request(*w, network));
        !deleted.ok() && !common::gone::Matches(deleted.error(), Gone())) {
      return sdk::DiagFromErr(deleted.error());
    }
  }
  d.SetId("");
  return {};
}

const importid::Format& PolicyImportID() {
  static const importid::Format kID =
      importid::Format(":", {importid::Part("policyID").Attribute("policy_id"),
                             importid::Part("policySetID").Attribute("policyset_id", "POLICY_SET_ID"),
                             importid::Part("contractID").Attribute("contract_id")})
          .WrongCount({"colon-separated list of policy ID, policy set ID and contract ID has to be supplied "
                       "in import: {id}"});
  return kID;
}

Status Import(const Media& m, const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Operation op(ctx, meta, fmt::format("resourcePolicy{}Import", m.title));
  TIVRAK_ASSIGN_OR_RETURN(importid::Parts parts, PolicyImportID().Parse(d.Id()));
  const Where w{parts.Text(0), parts.Text(2), parts.Text(1)};
  TIVRAK_ASSIGN_OR_RETURN(Fetched staging, Fetch(m, op, w, api::kPolicyNetworkStaging));
  TIVRAK_ASSIGN_OR_RETURN(std::string staging_text, RenderPolicy(staging.policy));
  bool production = false;
  Result<Fetched> live = Fetch(m, op, w, api::kPolicyNetworkProduction);
  if (live.ok()) {
    TIVRAK_ASSIGN_OR_RETURN(std::string live_text, RenderPolicy(live->policy));
    production = EqualPolicy(m, staging_text, live_text);
  } else if (!Is(live.error(), api::StatusError(404))) {
    return live.error();
  }
  TIVRAK_RETURN_IF_ERROR(tf::SetAttrs(d, {{"policy_id", w.policy_id},
                                          {"contract_id", w.contract_id},
                                          {"policyset_id", w.policyset_id},
                                          {"activate_on_production", production}}));
  d.SetId(fmt::format("{}:{}", w.policyset_id, w.policy_id));
  return Ok();
}

// `json` is a JSON document; the members the medium's model does not take are not sent, which a
// warning says.
sdk::ValidateDiagFunc PolicyJSON(const Media& m) {
  return sdk::Accepting({}, std::string(tf::kJSONDocument),
                        [&m, document = tf::JSONDocument()](const sdk::Val& v, const tfplugin::value::AttributePath& path) {
                          sdk::Diagnostics d = document(v, path);
                          if (d.HasError() || v.kind() != sdk::Val::Kind::kString) return d;
                          std::vector<std::string> untaken = UntakenMembers(m, v.String());
                          if (untaken.empty()) return d;
                          for (std::string& member : untaken) member = Quote(member);
                          d.AddWarning(fmt::format("Members a {} policy does not take", m.word),
                                       fmt::format("The {} policy model has no {}: they are not sent, and a change of "
                                                   "them alone plans nothing.",
                                                   m.word, Join(untaken, ", ")),
                                       path);
                          return d;
                        });
}

sdk::Resource PolicyResource(const Media& media) {
  const Media* m = &media;
  // Writes end without a read back and a failed update keeps the plan.
  sdk::Resource r;
  r.description = fmt::format(
      "Manages one {0} policy of a Pexmora policy set, written as JSON: on the staging network, and on the "
      "production network as well while `activate_on_production` is true.",
      m->word);
  r.schema = {
      {"policy_id",
       tf::RequiredText("Unique identifier for a Policy. It is not possible to modify the id of the policy.")
           .ForceNew()},
      {"policyset_id", tf::RequiredText("Unique identifier for the Pexmora Policy Set.").ForceNew()},
      {"contract_id",
       tf::RequiredText("Unique identifier for the Tivrak Contract containing the Policy Set(s)").ForceNew()},
      // Compared whole: a member the configuration adds is a change, the durations too.
      {"json", sdk::String()
                   .Required()
                   .Validate(PolicyJSON(*m))
                   .DiffSuppress([m](std::string_view, std::string_view old_value, std::string_view new_value,
                                     const sdk::ResourceData&) { return EqualPolicy(*m, old_value, new_value); })
                   .Description("A JSON encoded policy")},
      {"activate_on_production",
       sdk::Bool().Optional().Default(false).Description(
           "With this flag set to false, the user can perform modifications on staging without affecting the version "
           "already saved to production. With this flag set to true, the policy will be saved on the production "
           "network. It is possible to change it back to false only when there are any changes to the policy "
           "qualifying it for the new version.")},
      // A change of the policy's content (by meaning, as the suppression above compares it), or of
      // where it lives, makes a new version; a change of the flag alone reads the other network's.
      {"version", sdk::Int()
                      .Computed()
                      .UnknownOnChange({"contract_id", "policy_id", "policyset_id", "json", "activate_on_production"})
                      .Description("The version number of this policy version")},
  };
  r.read = schemamap::ReadOrRemove(fmt::format("{} Policy", m->title), Gone(),
                                   [m](const Context& c, sdk::ResourceData& d, const sdk::Meta& meta) {
                                     return Read(*m, c, d, meta);
                                   });
  r.create = schemamap::Run(
      [m](const Context& c, sdk::ResourceData& d, const sdk::Meta& meta) { return Upsert(*m, c, d, meta, true); });
  r.update = schemamap::Run(
      [m](const Context& c, sdk::ResourceData& d, const sdk::Meta& meta) { return Upsert(*m, c, d, meta, false); });
  r.delete_ = [m](const Context& c, sdk::ResourceData& d, const sdk::Meta& meta) { return Delete(*m, c, d, meta); };
  r.destroys = tfplugin::value::Destroys::Deletes("the policy on the staging and the production network")
                   .Also(fmt::format("The `{}` policy cannot be deleted: destroying it only removes it from the state, "
                                     "and it goes with its policy set.",
                                     kAutoPolicy));
  std::vector<std::string> unread;
  const api::Record model = api::Record::Of(m->input);
  for (std::string_view field : m->carried) unread.push_back(model.kind()->Field(field)->key);
  r.stated = {tfplugin::value::Stated::Text(
      "json", fmt::format("The platform does not answer {0}: the state keeps what the configuration gives, and an "
                          "import, which cannot read {1}, plans the update that sends a configured one. Members the "
                          "{2} policy model does not take are not sent, and a warning names them.",
                          tfplugin::value::NameList(unread, "or"), unread.size() == 1 ? "it" : "them", m->word)),
              tfplugin::value::Stated::Record("json", [m] { return PolicyDocument(*m); })};
  r.importer = sdk::Importer{
      [m](const Context& c, sdk::ResourceData& d, const sdk::Meta& meta) { return Import(*m, c, d, meta); }};
  r.import_id = PolicyImportID().ImportID();
  return r;
}

}  // namespace

sdk::Resource PolicyImageResource() { return PolicyResource(ImageMedia()); }
sdk::Resource PolicyVideoResource() { return PolicyResource(VideoMedia()); }

}  // namespace tivrak::provider::products::imaging
