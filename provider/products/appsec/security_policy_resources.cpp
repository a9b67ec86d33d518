// tivrak_appsec_security_policy and tivrak_appsec_security_policy_default_protections: one
// security policy of a configuration, made in its editable version (new, with the platform's
// default settings, cloned from another policy, or with default protections), renamed there,
// read from the latest version and removed from the editable version. The two differ only in how
// they create the policy and in a few attributes.
#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "apiclient/appsec/appsec.h"
#include "base/rehearsal.h"
#include "provider/core/common/tf/tf.h"
#include "provider/products/appsec/appsec.h"
#include "provider/products/appsec/import_id.h"
#include "provider/products/appsec/step.h"
#include "provider/products/appsec/validators.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace sdk = tfplugin::sdk;
using sdk::Val;

constexpr std::string_view kLabel = "securityPolicy";

// What a policy ID says of its prefix: the part before the first "_".
std::string PrefixOf(std::string_view policy_id) {
  return std::string(policy_id.substr(0, policy_id.find('_')));
}

// The platform makes a policy's ID of its prefix, an underscore and a number: the prefix is four
// letters or digits. Checked at validate, so a refused prefix clones no version.
sdk::ValidateFunc PolicyPrefix() {
  return sdk::Ruling(
      "Four letters or digits.", [](const Val& v, std::string_view key) -> sdk::ValidateResult {
        const std::string& text = v.String();
        const bool four = text.size() == 4 && std::all_of(text.begin(), text.end(), [](unsigned char c) {
                            return std::isalnum(c) != 0;
                          });
        if (four) return {};
        sdk::ValidateResult refused;
        refused.errors.push_back(Errorf("{} must be four letters or digits, got {}", key, Quote(text)));
        return refused;
      });
}

struct Kind {
  std::string prefix;            // of the step names: "resourceSecurityPolicy"
  bool default_settings = true;  // the attribute of that name, written true by every read
  bool entry_lines = true;       // "in <step>" at debug level
  // Makes the policy in the editable version; returns its ID.
  std::function<Result<std::string>(const Step&, sdk::ResourceData&, int64_t config_id, int64_t version,
                                    const std::string& name, const std::string& prefix)>
      create;
};

Step Begin(const Kind& k, const Context& ctx, const sdk::Meta& meta, std::string_view step) {
  Step s(ctx, meta, k.prefix + std::string(step));
  if (k.entry_lines) s.Enter();
  return s;
}

Status Read(const Kind& k, const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s = Begin(k, ctx, meta, "Read");
  TIVRAK_ASSIGN_OR_RETURN(ConfigPolicy id, SplitConfigPolicyID(d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, s.Latest(id.config_id));
  TIVRAK_ASSIGN_OR_RETURN(
      api::GetSecurityPolicyResponse p,
      s.Call("getSecurityPolicy", s.client->GetSecurityPolicy(s.ctx, {id.config_id, version, id.policy_id})));
  TIVRAK_RETURN_IF_ERROR(SetAll(d, {{"config_id", Val::Int64(id.config_id)},
                                    {"security_policy_name", p.PolicyName},
                                    {"security_policy_prefix", PrefixOf(p.PolicyID)},
                                    {"security_policy_id", p.PolicyID}}));
  if (k.default_settings) return Set(d, "default_settings", true);
  return Ok();
}

Status Create(const Kind& k, const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s = Begin(k, ctx, meta, "Create");
  TIVRAK_ASSIGN_OR_RETURN(int64_t config_id, ConfigIDOf(s, d));
  // The input first: a create refused for it clones no version.
  TIVRAK_ASSIGN_OR_RETURN(std::string name, RequiredString(d, "security_policy_name"));
  TIVRAK_ASSIGN_OR_RETURN(std::string prefix, RequiredString(d, "security_policy_prefix"));
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, s.Modifiable(config_id, kLabel));
  Rehearsal::Wrote(s.ctx, "security_policy_name", "PolicyName");
  Rehearsal::Wrote(s.ctx, "security_policy_prefix", "PolicyPrefix");
  TIVRAK_ASSIGN_OR_RETURN(std::string policy_id, k.create(s, d, config_id, version, name, prefix));
  // The policy exists from here on: with its ID in state a later failure taints it.
  d.SetId(fmt::format("{}:{}", config_id, policy_id));
  return Set(d, "security_policy_id", policy_id);
}

Status Update(const Kind& k, const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s = Begin(k, ctx, meta, "Update");
  TIVRAK_ASSIGN_OR_RETURN(ConfigPolicy id, SplitConfigPolicyID(d.Id()));
  // Only a new name is sent; nothing else is worth a new version.
  if (!d.HasChange("security_policy_name")) return Ok();
  TIVRAK_ASSIGN_OR_RETURN(std::string name, OptionalString(d, "security_policy_name"));
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, s.Modifiable(id.config_id, kLabel));
  Rehearsal::Filled(s.ctx, "PolicyID", "the policy's ID, in the resource's ID", "UpdateSecurityPolicy");
  api::UpdateSecurityPolicyRequest req{id.config_id, version, id.policy_id, name};
  return s.Send("updateSecurityPolicy", s.client->UpdateSecurityPolicy(s.ctx, req));
}

// The policy leaves the editable version, which is a new clone when the latest one is live, so
// it is gone from the configuration once that version is activated.
Status Delete(const Kind& k, const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s = Begin(k, ctx, meta, "Delete");
  TIVRAK_ASSIGN_OR_RETURN(ConfigPolicy id, SplitConfigPolicyID(d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, s.Modifiable(id.config_id, kLabel));
  return s.Send("removeSecurityPolicy",
                s.client->RemoveSecurityPolicy(s.ctx, {id.config_id, version, id.policy_id}));
}

sdk::Resource PolicyResource(Kind kind) {
  auto k = std::make_shared<const Kind>(std::move(kind));
  auto with = [k](Status (*step)(const Kind&, const Context&, sdk::ResourceData&, const sdk::Meta&)) {
    return [k, step](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
      return step(*k, ctx, d, meta);
    };
  };
  // A write reads back through the read that forgets a gone object; the base reports it.
  sdk::Resource r;
  r.schema = {
      {"config_id", ConfigIDArg()},
      {"security_policy_name", sdk::String().Required().Description("Name of the new security policy")},
      {"security_policy_prefix",
       sdk::String()
           .Required()
           .Validate(PolicyPrefix())
           .Description("Four-character alphanumeric string prefix used in creating the security policy ID")},
      {"security_policy_id",
       sdk::String().Computed().Description("Unique identifier of the new security policy")},
  };
  // Create reads both, and takes an empty one for unset.
  RefuseEmpty(r.schema, {"security_policy_name", "security_policy_prefix"});
  if (k->default_settings) {
    r.schema.emplace("default_settings",
                     sdk::Bool()
                         .Optional()
                         .Default(true)
                         // It only matters when the policy is made.
                         .DiffSuppress([](std::string_view, std::string_view old_value, std::string_view,
                                          const sdk::ResourceData&) { return !old_value.empty(); })
                         .Description("Whether to assign default settings to the new security policy"));
    r.schema.emplace("create_from_security_policy_id",
                     sdk::String().Optional().Description(
                         "Unique identifier of the existing security policy being cloned"));
  }
  r.read = ReadOrRemove("Security Policy", with(Read));
  r.create = schemamap::ThenRead(with(Create), r.read);
  r.update = UpdateThenRead(with(Update), r.read);
  r.delete_ = RunDelete(with(Delete));
  r.destroys = tfplugin::value::Destroys::Deletes("the security policy from the editable configuration "
                                                  "version");
  r.importer = sdk::PassthroughImporter();
  r.import_id = ConfigPolicyIDFormat().ImportID();
  // The prefix forms the policy's ID when it is made; the update sends only a new name, and the
  // read gives the prefix back from the ID, so another prefix would plan a change on every run.
  r.rules = {IDsUnchanged(),
             tfplugin::value::Rule::NotChangeable("security_policy_prefix")
                 .Says("security_policy_prefix cannot be changed",
                       "The prefix forms the security policy's ID when the policy is created: a policy with "
                       "another prefix is another policy.")};
  if (k->default_settings) {
    // Read back as true whatever was sent, and a change of it is suppressed: it plans nothing.
    r.stated.push_back(tfplugin::value::Stated::NeverSent("default_settings", "Sent only when the policy is created",
                                                          {.alone = "plans nothing"}));
    r.stated.push_back(tfplugin::value::Stated::StoredByImport("default_settings"));
    r.stated.push_back(
        tfplugin::value::Stated::NeverSent("create_from_security_policy_id", "Sent only when the policy is created"));
  }
  return r;
}

}  // namespace

sdk::Resource SecurityPolicyResource() {
  return PolicyResource({
      .prefix = "resourceSecurityPolicy",
      .create = [](const Step& s, sdk::ResourceData& d, int64_t config_id, int64_t version,
                   const std::string& name, const std::string& prefix) -> Result<std::string> {
        TIVRAK_ASSIGN_OR_RETURN(bool defaults, [&d]() -> Result<bool> {
          Result<bool> v = common::tf::GetBoolValue("default_settings", d);
          if (!v.ok() && Is(v.error(), common::tf::ErrNotFound())) return false;
          return v;
        }());
        TIVRAK_ASSIGN_OR_RETURN(std::string from, OptionalString(d, "create_from_security_policy_id"));
        if (!from.empty()) {
          api::CreateSecurityPolicyCloneRequest req{config_id, version, from, name, prefix};
          TIVRAK_ASSIGN_OR_RETURN(auto made, s.Call("createSecurityPolicyClone",
                                                    s.client->CreateSecurityPolicyClone(s.ctx, req)));
          return made.PolicyID;
        }
        auto req = VersionRequest<api::CreateSecurityPolicyRequest>(config_id, version);
        req.PolicyName = name;
        req.PolicyPrefix = prefix;
        req.DefaultSettings = defaults;
        TIVRAK_ASSIGN_OR_RETURN(auto made,
                                s.Call("createSecurityPolicy", s.client->CreateSecurityPolicy(s.ctx, req)));
        return made.PolicyID;
      },
  });
}

sdk::Resource SecurityPolicyDefaultProtectionsResource() {
  return PolicyResource({
      .prefix = "resourceSecurityPolicyDefaultProtections",
      .default_settings = false,
      .entry_lines = false,
      .create = [](const Step& s, sdk::ResourceData&, int64_t config_id, int64_t version,
                   const std::string& name, const std::string& prefix) -> Result<std::string> {
        api::CreateSecurityPolicyWithDefaultProtectionsRequest req{config_id, version, name, prefix};
        TIVRAK_ASSIGN_OR_RETURN(auto made,
                                s.Call("createSecurityPolicyWithDefaultProtections",
                                       s.client->CreateSecurityPolicyWithDefaultProtections(s.ctx, req)));
        return made.PolicyID;
      },
  });
}

}  // namespace tivrak::provider::products::appsec
