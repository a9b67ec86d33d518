/*
 * Gives the security resources and data sources their common steps: a Step gathers the log,
 * context, client and cache of one operation, and free functions read and set attributes, parse
 * IDs, classify errors and assemble resources. Failures travel as Result or Status values until a
 * CrudFunc wrapper turns them into diagnostics. One list, GoneErrors, decides which failures mean
 * that the object no longer exists, for reads and deletes alike. SettingResource ties the parts
 * together and follows a create or update made from def.write with the definition's read.
 */
#include "provider/products/appsec/step.h"

#include <fmt/format.h>

#include <algorithm>

#include "apiclient/appsec/appsec.h"
#include "apiclient/session/session.h"
#include "base/text.h"
#include "provider/core/common/gone/gone.h"
#include "provider/core/common/id/id.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/meta/meta.h"
#include "provider/products/appsec/validators.h"
#include "provider/products/appsec/versions.h"
#include "tfplugin/sdk/provider.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::provider::products::appsec {

namespace sdk = tfplugin::sdk;
namespace tf = common::tf;

// The initializers build on one another: log, client and cache need meta, and ctx carries log.
// Members are initialized in the order the class declares them, not the order written here, so the
// declaration must keep meta first and log before ctx.
Step::Step(const Context& c, const sdk::Meta& m, std::string_view name, std::string_view product)
    : meta(meta::Must(m)),
      log(meta->Log({std::string(product), std::string(name)})),
      ctx(apiclient::session::ContextWithOptions(c, {apiclient::session::WithContextLog(log)})),
      client(meta->Client()->Get(apiclient::appsec::Client)),
      cache(meta->Cache()),
      name_(name) {}

void Step::Enter() const { log->Debug(fmt::format("in {}", name_)); }

Result<int64_t> Step::Modifiable(int64_t config_id, std::string_view label) const {
  return GetModifiableConfigVersion(ctx, config_id, label, *client, *cache);
}

Result<int64_t> Step::Latest(int64_t config_id) const {
  return GetLatestConfigVersion(ctx, config_id, *client, *cache);
}

// Logs the failure under the call's name and returns the same error, so that IsGone and other
// matches on it still work for the caller.
Error Step::Calling(std::string_view call, const Error& err) const {
  log->Error(fmt::format("calling '{}': {}", call, err.Message()));
  return err;
}

Status Set(sdk::ResourceData& d, std::string_view key, const sdk::Val& v) {
  if (Status st = d.Set(key, v); !st.ok()) return Errorf("{}: {}", tf::ErrValueSet(), Text{st.error()});
  return Ok();
}

// Stops at the first attribute that fails; those before it stay set.
Status SetAll(sdk::ResourceData& d, std::initializer_list<std::pair<std::string_view, sdk::Val>> attrs) {
  for (const auto& [key, v] : attrs) TIVRAK_RETURN_IF_ERROR(Set(d, key, v));
  return Ok();
}

Result<int64_t> RequiredInt(const sdk::ResourceData& d, std::string_view key) {
  return tf::GetIntValue(key, d);
}

Result<std::string> RequiredString(const sdk::ResourceData& d, std::string_view key) {
  return tf::GetStringValue(key, d);
}

// Only not-found becomes 0; any other error is passed on. A caller can't tell an unset attribute
// from one that holds 0.
Result<int64_t> OptionalInt(const sdk::ResourceData& d, std::string_view key) {
  Result<int64_t> v = tf::GetIntValue(key, d);
  if (!v.ok() && Is(v.error(), tf::ErrNotFound())) return int64_t{0};
  return v;
}

Result<std::string> OptionalString(const sdk::ResourceData& d, std::string_view key) {
  Result<std::string> v = tf::GetStringValue(key, d);
  if (!v.ok() && Is(v.error(), tf::ErrNotFound())) return std::string();
  return v;
}

Result<int64_t> ConfigIDOf(const sdk::ResourceData& d) { return OptionalInt(d, "config_id"); }

// Unlike the overload above, also runs RehearseTheLookUp for the ID. An absent config_id reaches
// it as 0, since the read is the optional one.
Result<int64_t> ConfigIDOf(const Step& s, const sdk::ResourceData& d) {
  TIVRAK_ASSIGN_OR_RETURN(int64_t id, ConfigIDOf(d));
  RehearseTheLookUp(s.ctx, id, *s.client);
  return id;
}

Result<bool> OptionalBool(const sdk::ResourceData& d, std::string_view key) {
  Result<bool> v = tf::GetBoolValue(key, d);
  if (!v.ok() && Is(v.error(), tf::ErrNotFound())) return false;
  return v;
}

Result<std::vector<std::string>> OptionalStrings(const sdk::ResourceData& d, std::string_view key) {
  auto [v, found] = d.GetOk(key);
  std::vector<std::string> out;
  if (!found) return out;
  for (const sdk::Val& e : v.List()) out.push_back(e.String());
  return out;
}

// Presence is checked here because OptionalStrings answers an absent attribute with an empty list
// and no error.
Result<std::vector<std::string>> RequiredStrings(const sdk::ResourceData& d, std::string_view key) {
  if (!d.GetOk(key).second) return Errorf("{}: {}", tf::ErrNotFound(), key);
  return OptionalStrings(d, key);
}

Result<std::vector<std::string>> SplitID(std::string_view id, int parts, std::string_view hint) {
  TIVRAK_ASSIGN_OR_RETURN(importid::Parts got, ParseParts(id, parts, hint, {}));
  return got.Texts();
}

Result<int64_t> ParseID(std::string_view text) { return ParseInt(text, 10, 64); }

Result<int64_t> ParseConfigID(std::string_view id, std::string_view name) {
  TIVRAK_ASSIGN_OR_RETURN(importid::Parts parts, ParseParts(id, 1, name, {0}));
  return parts.Int(0);
}

// Accepts both forms: "7" gives configuration 7 with an empty policy, and "7:abc" gives 7 and
// "abc". For the short form the hint is cut at its colon, so "config:policy" becomes "config"; a
// hint without a colon is used whole.
Result<ConfigPolicy> ParseConfigPolicyID(std::string_view id, std::string_view hint) {
  if (id.find(':') == std::string_view::npos) {
    TIVRAK_ASSIGN_OR_RETURN(int64_t config, ParseConfigID(id, hint.substr(0, hint.find(':'))));
    return ConfigPolicy{config, ""};
  }
  return SplitConfigPolicyID(id, hint);
}

Result<ConfigPolicy> SplitConfigPolicyID(std::string_view id, std::string_view hint) {
  TIVRAK_ASSIGN_OR_RETURN(importid::Parts parts, ConfigPolicyIDFormat(hint).Parse(id));
  return ConfigPolicy{parts.Int(0), parts.Text(1)};
}

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. An error added here changes both what reads drop from state and what RunDelete is given.
const std::vector<Error>& GoneErrors() {
  static const std::vector<Error> gone = {apiclient::appsec::StatusError(404), ErrMatchTargetNotFound,
                                          ErrRatePolicyNotFound, ErrReputationProfileNotFound, ErrObjectGone};
  return gone;
}

bool IsGone(const Error& err) { return common::gone::Matches(err, GoneErrors()); }

// Decides whether a failed read of something within a version may still count as gone. Where the
// policy itself is gone, err is returned as it came and IsGone still holds for it; otherwise the
// error is handed to ListedUnread with the full place, such as "policy abc of version 3 of
// configuration 7".
Error VersionMemberUnread(const Context& ctx, apiclient::appsec::APPSEC& client, std::string_view what,
                          int64_t config_id, int64_t version, std::string_view policy, const Error& err) {
  std::string place = fmt::format("version {} of configuration {}", version, config_id);
  if (!policy.empty()) {
    place = fmt::format("policy {} of {}", policy, place);
    if (IsGone(err)) {
      // The policy is gone only where the version no longer lists it.
      Result<apiclient::appsec::GetSecurityPoliciesResponse> listed =
          client.GetSecurityPolicies(ctx, {config_id, version, ""});
      // If the listing fails as gone too, the policy went with its version or configuration and
      // the first error stands. Any other listing failure is returned instead, since it leaves
      // open whether the policy exists.
      if (!listed.ok()) return IsGone(listed.error()) ? err : listed.error();
      const auto& policies = listed->Policies;
      if (std::none_of(policies.begin(), policies.end(), [&](const auto& p) { return p.PolicyID == policy; }))
        return err;
    }
  }
  // Reached when no policy was named, when err was not a gone error, or when the version still
  // lists the policy.
  return common::gone::ListedUnread(fmt::format("{} of {}", what, place), err);
}

// Three outcomes: success gives no diagnostics, a gone error goes to RemoveGone, and any other
// error is reported, so a passing failure does not drop the object.
sdk::CrudFunc ReadOrRemove(std::string name, schemamap::Step read) {
  return [name = std::move(name), read = std::move(read)](const Context& ctx, sdk::ResourceData& d,
                                                          const sdk::Meta& meta) {
    Status st = read(ctx, d, meta);
    if (st.ok()) return sdk::Diagnostics{};
    if (!IsGone(st.error())) return sdk::DiagFromErr(st.error());
    return schemamap::RemoveGone(d, name);
  };
}

// KeepStateOnFailure wraps the update only; a failure of the read that follows is handled by the
// read itself.
sdk::CrudFunc UpdateThenRead(schemamap::Step update, sdk::CrudFunc read) {
  return schemamap::ThenRead(schemamap::KeepStateOnFailure(std::move(update)), std::move(read));
}

sdk::CrudFunc RunDelete(schemamap::Step del) { return schemamap::RunDelete(GoneErrors(), std::move(del)); }

// A step that calls nothing on the platform and succeeds.
sdk::CrudFunc Forget() {
  return [](const Context&, sdk::ResourceData&, const sdk::Meta&) { return sdk::Diagnostics{}; };
}

// Marks output_text as unknown in the plan of any update. A schema without that attribute, or one
// where the user may set it, is left alone.
void PlanOutputTextOnUpdate(sdk::Resource& r) {
  auto text = r.schema.find("output_text");
  if (text == r.schema.end() || !text->second.computed || text->second.optional) return;
  text->second.unknown_on = {.any_update = true};
}

sdk::Resource SettingResource(SettingDef def) {
  // The security settings base, on the security products' steps (see version_object.h).
  sdk::Resource r;
  r.schema = std::move(def.schema);
  RefuseEmpty(r.schema, def.not_empty);
  // A definition with write has its own create and update replaced by the two built here, which
  // differ only in the flag passed. Both copy def.read, so this has to come before def.read is
  // moved into the resource below.
  if (def.write) {
    def.create = schemamap::ThenRead(
        [write = def.write](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& m) {
          return write(ctx, d, m, true);
        },
        def.read);
    def.update = UpdateThenRead(
        [write = def.write](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& m) {
          return write(ctx, d, m, false);
        },
        def.read);
  }
  r.create = std::move(def.create);
  r.read = std::move(def.read);
  r.update = std::move(def.update);
  r.delete_ = std::move(def.delete_);
  r.destroys = std::move(def.destroys);
  // Assigned before the definition's rules are appended; in the other order the assignment would
  // discard them.
  if (def.plan_check) r.rules = {IDsUnchanged()};
  r.rules.insert(r.rules.end(), def.rules.begin(), def.rules.end());
  if (def.import) r.importer = sdk::PassthroughImporter();
  if (def.import_id.declared()) r.import_id = std::move(def.import_id).Whole("id");
  PlanOutputTextOnUpdate(r);
  return r;
}

sdk::Schema ConfigIDArg() {
  // A 0 is refused by the write's records, at plan (the version look-up ties them to it), and by
  // the data sources' reader.
  return sdk::Int().Required().Description("Unique identifier of the security configuration");
}

sdk::Schema PolicyIDArg() {
  return sdk::String()
      .Description("Unique identifier of the security policy")
      .Required()
      .Validate(sdk::StringIsNotEmpty());
}

sdk::Schema OptionalPolicyIDArg() {
  // An optional policy left empty is the configuration's own.
  return sdk::String().Description("Unique identifier of the security policy").Optional();
}

// Adds a not-empty check to the named attributes. Keys that are missing, not required or already
// validated are passed over silently, as are types other than string, list and set, so naming a
// key here does not guarantee a check.
void RefuseEmpty(sdk::SchemaMap& schema, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    auto it = schema.find(key);
    if (it == schema.end() || !it->second.required || it->second.validator) continue;
    sdk::Schema& s = it->second;
    if (s.type == sdk::Type::kString) {
      // Validate is called on the moved schema and its result assigned back, so the entry in the
      // map is updated in place.
      s = std::move(s).Validate(sdk::StringIsNotEmpty());
    } else if (s.type == sdk::Type::kList || s.type == sdk::Type::kSet) {
      s = std::move(s).Validate(NotEmptyList());
    }
  }
}

}  // namespace tivrak::provider::products::appsec
