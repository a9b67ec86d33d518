// The shared steps of the security product's schema-map resources and data sources. Every step
// starts with a Step (operation context, logger, security client, cache) and is written as a
// function returning Status; the composers below turn it into the toolkit's operation:
//
//   Status ReadPolicy(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
//     Step s(ctx, meta, "resourceSecurityPolicyRead");
//     TIVRAK_ASSIGN_OR_RETURN(ConfigPolicy id, ParseConfigPolicyID(d.Id()));
//     TIVRAK_ASSIGN_OR_RETURN(int64_t version, s.Latest(id.config_id));
//     TIVRAK_ASSIGN_OR_RETURN(auto p, s.Call("getSecurityPolicy", s.client->GetSecurityPolicy(s.ctx,
//     {...}))); return SetAll(d, {{"security_policy_name", p.PolicyName}, ...});
//   }
//   r.read = ReadOrRemove("Security Policy", ReadPolicy);
//   r.create = schemamap::ThenRead(CreatePolicy, r.read);
//
// Writes go to the editable version (Step::Modifiable), reads to the latest one (Step::Latest).
// A refresh that finds its object gone (404, or a cached list without it) removes it from state
// with a warning naming it, so the next plan creates it again; the same read ending a create or
// an update fails instead and keeps it (schemamap::RemoveGone).
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apiclient/log/log.h"
#include "base/context.h"
#include "base/result.h"
#include "provider/core/schemamap/schemamap.h"
#include "provider/products/appsec/import_id.h"
#include "provider/products/appsec/lists.h"
#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/schema.h"

namespace tivrak::apiclient::appsec {
class APPSEC;
}
namespace tivrak::provider::meta {
class Meta;
}
namespace tivrak::provider::cache {
class Cache;
}

namespace tivrak::provider::products::appsec {

// What a read of what version `version` of configuration `config_id` holds (`what`: "the SIEM
// settings"), once the latest-version look-up listed that version, fails with: the member unread,
// a 404 too, never the object gone, which would plan it again (common::gone::ListedUnread). Of what
// a policy holds (`policy`), a 404 where the version no longer lists the policy is the policy gone,
// and is returned as it is.
Error VersionMemberUnread(const Context& ctx, apiclient::appsec::APPSEC& client, std::string_view what,
                          int64_t config_id, int64_t version, std::string_view policy, const Error& err);

// What every step starts with: the operation context, a logger carrying the product ("APPSEC", or
// that of a product built on this core) and the step's name, a request context whose client
// lines go to that logger, the security client and the response cache.
class Step {
 public:
  Step(const Context& ctx, const tfplugin::sdk::Meta& meta, std::string_view name,
       std::string_view product = "APPSEC");

  std::shared_ptr<meta::Meta> meta;
  std::shared_ptr<apiclient::log::Interface> log;
  Context ctx;
  std::shared_ptr<apiclient::appsec::APPSEC> client;
  std::shared_ptr<cache::Cache> cache;

  // "in <name>" at debug level, the line resource steps begin with.
  void Enter() const;
  // The editable version of a configuration (`label` names the caller in the log), cloned from
  // the latest one when that is or was live.
  Result<int64_t> Modifiable(int64_t config_id, std::string_view label) const;
  Result<int64_t> Latest(int64_t config_id) const;
  ListSource Lists() const { return {*client, *cache}; }

  // A failed platform call: logged as "calling '<call>': <text>" at error level, then returned.
  Error Calling(std::string_view call, const Error& err) const;
  template <typename T>
  Result<T> Call(std::string_view call, Result<T> r) const {
    if (!r.ok()) return Calling(call, r.error());
    return r;
  }
  // As Call, for a read of what version `version` of configuration `config_id` holds (`what`, of
  // `policy` where a policy holds it) once Latest listed that version: VersionMemberUnread's failure.
  template <typename T>
  Result<T> CallListed(std::string_view call, std::string_view what, int64_t config_id, int64_t version,
                       std::string_view policy, Result<T> r) const {
    if (!r.ok())
      return VersionMemberUnread(ctx, *client, what, config_id, version, policy, Calling(call, r.error()));
    return r;
  }
  // As Call, for a call whose answer is not read.
  template <typename T>
  Status Send(std::string_view call, const Result<T>& r) const {
    if (!r.ok()) return Calling(call, r.error());
    return Ok();
  }

  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

// ---- attributes ----

// A state write that fails reads "setting property value: <why>".
Status Set(tfplugin::sdk::ResourceData& d, std::string_view key, const tfplugin::sdk::Val& v);
// In order; the first failure stops.
Status SetAll(tfplugin::sdk::ResourceData& d,
              std::initializer_list<std::pair<std::string_view, tfplugin::sdk::Val>> attrs);
// A JSON attribute: the record's canonical text (sorted keys, numbers as received).
template <typename T>
Status SetNormalized(tfplugin::sdk::ResourceData& d, std::string_view key, const T& record);

// Required attributes: a missing, empty or 0 value is "value not found: <key>".
Result<int64_t> RequiredInt(const tfplugin::sdk::ResourceData& d, std::string_view key);
Result<std::string> RequiredString(const tfplugin::sdk::ResourceData& d, std::string_view key);
// Optional ones: missing, empty or 0 reads as the zero value; only a wrong kind fails.
Result<int64_t> OptionalInt(const tfplugin::sdk::ResourceData& d, std::string_view key);
Result<std::string> OptionalString(const tfplugin::sdk::ResourceData& d, std::string_view key);
// A write's configuration as written: a 0 (what a rehearsal plays for one known only at apply) is
// refused by the records that carry it, at `config_id`, not by this read. A write into a version
// gives its step: in a rehearsal the version look-up's record is checked at once
// (RehearseTheLookUp), so the refusal does not wait on whatever else ends the rehearsal first.
Result<int64_t> ConfigIDOf(const tfplugin::sdk::ResourceData& d);
Result<int64_t> ConfigIDOf(const Step& s, const tfplugin::sdk::ResourceData& d);
// A switch: unset reads as false.
Result<bool> OptionalBool(const tfplugin::sdk::ResourceData& d, std::string_view key);
// A set or list of texts: required, missing or empty fails with "value not found: <key>"; optional,
// it reads as none.
Result<std::vector<std::string>> RequiredStrings(const tfplugin::sdk::ResourceData& d, std::string_view key);
Result<std::vector<std::string>> OptionalStrings(const tfplugin::sdk::ResourceData& d, std::string_view key);

// ---- identifiers ----

// Exactly `parts` pieces joined by ":", else "id '<id>' is incorrectly formatted: should be of
// form '<hint>'".
Result<std::vector<std::string>> SplitID(std::string_view id, int parts, std::string_view hint);
// A decimal configuration ID (or any decimal 64-bit number of an ID).
Result<int64_t> ParseID(std::string_view text);
// A resource ID that is a configuration's ID (what its import takes): one that is not a number is
// refused naming the part, `name` ("ID \"abc\": part 1 (configID) is \"abc\", it must be a whole
// number").
Result<int64_t> ParseConfigID(std::string_view id, std::string_view name = "configID");

struct ConfigPolicy {
  int64_t config_id = 0;
  std::string policy_id{};  // empty: configuration-wide
};
// "configID:policyID", or "configID" alone for a configuration-wide object ("configID:" too).
Result<ConfigPolicy> ParseConfigPolicyID(std::string_view id, std::string_view hint = "configID:policyID");
// "configID:policyID" with both parts required, as policy-level resources write it.
Result<ConfigPolicy> SplitConfigPolicyID(std::string_view id, std::string_view hint = "configID:policyID");

// ---- composers ----

// What says the object a failed call names, or the configuration or policy it lives in, no
// longer exists on the platform.
const std::vector<Error>& GoneErrors();
bool IsGone(const Error& err);
// What a read returns when the answer no longer holds its object (an entry missing from a list).
inline const Error ErrObjectGone = Error::New("object not found");

// A read that removes a gone object from state with the warning "<name> not found" (after a
// write: the error "<name> not found", the object kept); any other failure is its error's
// diagnostic and the state stays.
tfplugin::sdk::CrudFunc ReadOrRemove(std::string name, schemamap::Step read);

// An update that ends by reading back, and whose failure keeps the prior state (so the change
// that did not happen is planned again).
tfplugin::sdk::CrudFunc UpdateThenRead(schemamap::Step update, tfplugin::sdk::CrudFunc read);

// A delete that finds its object, or the configuration or policy it lives in, gone (IsGone) did
// what it was for and succeeds; any other failure is its error's diagnostic and the state stays.
tfplugin::sdk::CrudFunc RunDelete(schemamap::Step del);

// A delete or a rename that only forgets the resource: nothing is sent.
tfplugin::sdk::CrudFunc Forget();

// A resource whose computed "output_text" its read renders from the platform's answer plans it
// unknown on any update (the row's UnknownOnUpdate rule, which the family's bases give every such
// row), so an object that refers to it learns the new text at apply. A resource without that
// text is left as it is.
void PlanOutputTextOnUpdate(tfplugin::sdk::Resource& r);

// The definition the catalogue builds for a setting whose steps live elsewhere: the schema, the
// four steps, the rule IDsUnchanged (unless `plan_check` is false), the output text
// planned as PlanOutputTextOnUpdate says, and, when
// `import` is true, the pass-through import (the ID made of `import_id`'s parts). A setting whose create and update are one write
// (told which it is) gives `write` in their place: create then reads back, update reads back and
// keeps the prior state on failure.
struct SettingDef {
  using Write = std::function<Status(const Context&, tfplugin::sdk::ResourceData&, const tfplugin::sdk::Meta&,
                                     bool create)>;
  tfplugin::sdk::SchemaMap schema{};
  tfplugin::sdk::CrudFunc create{}, read{}, update{};
  Write write{};
  tfplugin::sdk::CrudFunc delete_{};
  // What `delete_` does on the platform.
  tfplugin::value::Destroys destroys{};
  bool plan_check = true;
  bool import = true;
  // What the setting refuses of its configuration beyond IDsUnchanged, each at its step.
  tfplugin::value::Rules rules{};
  // What the ID the import takes as it is (the setting's own) is made of.
  tfplugin::value::ImportID import_id{};
  // The arguments its steps read whole, which take the empty one for unset: refused empty
  // (RefuseEmpty).
  std::vector<std::string> not_empty{};
};
tfplugin::sdk::Resource SettingResource(SettingDef def);

// ---- shared schema entries ----

// "config_id", required, "Unique identifier of the security configuration". A data source's
// refuses 0 (DataSource); a resource's is held to its writes' records.
tfplugin::sdk::Schema ConfigIDArg();
// "security_policy_id", "Unique identifier of the security policy": required and not empty, or
// optional, where an empty one is the configuration's own.
tfplugin::sdk::Schema PolicyIDArg();
tfplugin::sdk::Schema OptionalPolicyIDArg();
// Required arguments of `schema` that the type's steps read as texts or whole lists (RequiredString,
// RequiredStrings), which take the empty one for unset ("value not found"): refused while the configuration
// is validated instead, and stated on the page. A text gets the toolkit's not-empty check ("Not
// empty."), a list or set NotEmptyList ("At least one element."); one with a check of its own keeps
// it. The bases call it for
// the IDs their layout goes by, so that every type on them has it.
void RefuseEmpty(tfplugin::sdk::SchemaMap& schema, const std::vector<std::string>& keys);

// A request record of a configuration version (its member Version, or ConfigVersion where the
// record names it so) and, where given, of a policy in it.
template <typename R>
R VersionRequest(int64_t config_id, int64_t version, std::string policy_id = {}) {
  R r;
  r.ConfigID = config_id;
  if constexpr (requires { r.ConfigVersion; }) {
    static_assert(!requires { r.Version; }, "a record names its version one way");
    r.ConfigVersion = version;
  } else {
    r.Version = version;
  }
  if constexpr (requires { r.PolicyID = std::move(policy_id); }) r.PolicyID = std::move(policy_id);
  return r;
}

}  // namespace tivrak::provider::products::appsec

#include "provider/products/appsec/normalize.h"

namespace tivrak::provider::products::appsec {
template <typename T>
Status SetNormalized(tfplugin::sdk::ResourceData& d, std::string_view key, const T& record) {
  TIVRAK_ASSIGN_OR_RETURN(std::string text, MarshalNormalize(record));
  return Set(d, key, text);
}
}  // namespace tivrak::provider::products::appsec
