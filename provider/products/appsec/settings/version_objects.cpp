// The objects a configuration version holds as the user's JSON document, with IDs the platform
// assigns: rate policies and reputation profiles. Each kind is a row (names, texts, its calls);
// the steps are shared. The document goes to the platform as written and is stored as the
// canonical text of what the platform returns; the kind's suppressor decides what counts as a
// change. Reads pick the object from the version's cached list; writers clear that list.
#include <fmt/format.h>

#include <functional>
#include <memory>
#include <string>

#include "apiclient/appsec/appsec.h"
#include "base/rehearsal.h"
#include "provider/core/common/tf/validators.h"
#include "provider/products/appsec/datasource.h"
#include "provider/products/appsec/documents.h"
#include "provider/products/appsec/lists.h"
#include "provider/products/appsec/settings/settings.h"
#include "provider/products/appsec/suppress.h"
#include "provider/products/appsec/validators.h"
#include "provider/products/appsec/version_object.h"

namespace tivrak::provider::products::appsec::settings {

namespace {

namespace api = apiclient::appsec;
namespace sdk = tfplugin::sdk;

// The numbers a call needs to address an object. An id of 0 stands for no object: AtOf leaves it
// when the place has no ID yet, and the data source passes it when its filter is unset.
struct At {
  int64_t config_id = 0, version = 0, id = 0;
};

// The functions get all they work on through Step and At and capture nothing, so a row holds no
// state of a single operation and the closures built from it can share one const copy.
struct Kind {
  std::string type;     // the resource's type name
  std::string name;     // resource<name>Create, ...
  std::string title;    // the gone object's name in the warning
  std::string label;    // the version look-up's label
  std::string attr;     // the document attribute
  std::string id_attr;  // the computed ID attribute
  std::string attr_text, id_text;
  sdk::DiffSuppressFunc suppress;
  std::string create_call, read_call;  // the others name their calls themselves
  // Create and get return the bare error, since ObjectResource names their calls through
  // create_call and read_call. Update and remove name theirs in s.Send, so wrapping them in s.Call
  // as well would name a failure twice.
  std::function<Result<int64_t>(const Step&, const At&, std::string doc)> create;
  std::function<Status(const Step&, const At&, std::string doc)> update;
  std::function<Status(const Step&, const At&)> remove;
  // The object's canonical text, from the version's cached list.
  std::function<Result<std::string>(const Step&, const At&)> get;
  // Runs from a destructor in Cleared, which is why it has no result: there is nobody left to hand
  // a failure to.
  std::function<void(const Step&, const At&)> invalidate;
  // The data source: its type name, read name, filter attribute and texts.
  std::string ds_type, ds_name, ds_filter_text;
  NothingMatches ds_nothing_matches{};
  // Asks the client directly rather than picking from the cached list, with at.id as the filter.
  std::function<Result<Output>(const Step&, const At&)> list;
};

// Configuration 7, version 3 and ID "9" give {7, 3, 9}; an empty ID gives {7, 3, 0}. The result of
// ParseID is dereferenced unchecked, so a new caller must pass a place whose ID is empty or a
// number.
At AtOf(const DocumentPlace& p) {
  At at{p.config_id, p.version, 0};
  // The base has checked that an ID it parsed is a number.
  if (!p.id.empty()) at.id = *ParseID(p.id);
  return at;
}

// The list the reads pick from is cleared on every way out once the version is known, so a
// failed write leaves no stale list behind either.
struct Cleared {
  // The row and the step are held by reference, so the guard has to stay a local of a function
  // during which both live. The At is a copy and does not follow later changes to the place.
  const Kind& k;
  const Step& s;
  At at;
  // In a step that ends with "return k->update(...)", the result is computed first and the locals
  // are destroyed after it, so this clear comes after the write has finished.
  ~Cleared() { k.invalidate(s, at); }
};

// Builds the resource for one kind by filling in the shared version object: the schema, the input
// step that yields the write, the read, and the remove. What differs between kinds comes from the
// row alone.
std::pair<std::string, sdk::Resource> ObjectResource(Kind row) {
  // The closures below outlive this call inside the returned resource, so they share ownership of
  // the row instead of pointing at the parameter.
  auto k = std::make_shared<const Kind>(std::move(row));
  using Object = VersionObject<api::APPSEC>;
  Object o{
      .type = k->type,
      .display = k->title,
      .label = k->label,
      .layout = {.id_attribute = k->id_attr, .numeric = true},
      .schema = {{"config_id", ConfigIDArg()},
                 {k->attr, sdk::String()
                               .Required()
                               .Validate(common::tf::JSONDocument())
                               .DiffSuppress(k->suppress)
                               .Description(k->attr_text)},
                 {k->id_attr, sdk::Int().Computed().Description(k->id_text)}},
      .input = [k](const sdk::ResourceData& d, const DocumentPlace&, bool) -> Result<Object::Send> {
        // The document is taken out of the resource data before the write closure exists, so a
        // document that can't be read ends the step here, before create or update is called.
        TIVRAK_ASSIGN_OR_RETURN(std::string doc, RequiredString(d, k->attr));
        return Object::Send([k, doc = std::move(doc)](const Step& s, DocumentPlace& p, bool create) -> Status {
          // Taken before a create fills p.id, so at.id is 0 there. That does no harm to the
          // clearing, because both kinds clear by configuration and version only.
          At at = AtOf(p);
          if (create) {
            Cleared cleared{*k, s, at};
            // A failed create returns from this line with p.id untouched, so no ID is recorded for
            // an object that was not made; the guard still clears the list.
            TIVRAK_ASSIGN_OR_RETURN(int64_t id, s.Call(k->create_call, k->create(s, at, doc)));
            // The new ID leaves through the place as decimal text, the form AtOf parses back when
            // the object is read.
            p.id = std::to_string(id);
            return Ok();
          }
          // Cleared before the write and after it, so the read that follows sees the new object.
          k->invalidate(s, at);
          // The guard covers a read that refills the list during the write: the list is cleared,
          // another read caches the old object, the write lands. Without a second clear the
          // read-back would pick the old object from that list.
          Cleared cleared{*k, s, at};
          return k->update(s, at, doc);
        });
      },
      .get = version_object::Reads<std::string, api::APPSEC>(
          [k](const Step& s, const DocumentPlace& p, bool) -> Result<std::string> {
            return s.Call(k->read_call, k->get(s, AtOf(p)));
          },
          [k](sdk::ResourceData& d, std::string text, const DocumentPlace&) -> Status {
            // The prior document is an empty string when none is stored, since OptionalString
            // turns not-found into that. Any other failure to read it ends the step before the
            // attribute is set.
            TIVRAK_ASSIGN_OR_RETURN(std::string prior, OptionalString(d, k->attr));
            TIVRAK_ASSIGN_OR_RETURN(std::string stored, StoredNormalized(std::move(text), prior));
            return Set(d, k->attr, stored);
          }),
      .read_back_as_refresh = true,
      .remove = [k](const Step& s, const DocumentPlace& p) -> Status {
        // Built before the call, so the list is dropped whether the remove succeeds or fails. The
        // call then uses the guard's own At, which keeps both on the same version.
        Cleared cleared{*k, s, AtOf(p)};
        return k->remove(s, cleared.at);
      },
      .destroys = tfplugin::value::Destroys::Deletes("it from the editable configuration version"),
      .rules = {IDsUnchanged()},
  };
  o.NameSteps(k->name);
  sdk::Resource r = VersionObjectResource(std::move(o), api::Client);
  r.import_stores = RecordImported(k->attr);
  // The type name comes from the row because o has been moved from by now.
  return {k->type, std::move(r)};
}

// Copies the list function and the attribute name into the read closure. The row may be a
// temporary that is gone by the time the data source is read, so the closure must not refer to it.
std::pair<std::string, sdk::Resource> ObjectsDataSource(const Kind& row) {
  auto list = row.list;
  return {row.ds_type, DataSource({
                           .name = row.ds_name,
                           .schema = {{"config_id", ConfigIDArg()},
                                      {row.id_attr, sdk::Int().Optional().Description(row.ds_filter_text)},
                                      {"json", JSONAttr()},
                                      {"output_text", OutputTextAttr()}},
                           .nothing_matches = row.ds_nothing_matches,
                           .read = [list, id_attr = row.id_attr](Reading& r) -> Result<Output> {
                             // An unset filter comes back as 0, not as an error: configuration 7
                             // at version 3 without a filter calls list with {7, 3, 0}.
                             TIVRAK_ASSIGN_OR_RETURN(int64_t id, OptionalInt(r.d, id_attr));
                             return list(r.step, {r.config_id, r.version, id});
                           },
                       })};
}

// ---- the kinds ----

Kind RatePolicyKind() {
  // Differs from the reputation profile row in its get, which has a second source when the cached
  // list has no such policy.
  return {
      .type = "tivrak_appsec_rate_policy",
      .name = "RatePolicy",
      .title = "Rate Policy",
      .label = "ratePolicy",
      .attr = "rate_policy",
      .id_attr = "rate_policy_id",
      .attr_text = "JSON-formatted definition of the rate policy",
      .id_text = "Unique identifier of the rate policy",
      .suppress = SuppressRatePolicyDiffs,
      .create_call = "createRatePolicy",
      .read_call = "getRatePolicy",
      .create = [](const Step& s, const At& at, std::string doc) -> Result<int64_t> {
        auto req = VersionRequest<api::CreateRatePolicyRequest>(at.config_id, at.version);
        req.JsonPayloadRaw.text = std::move(doc);
        TIVRAK_ASSIGN_OR_RETURN(auto made, s.client->CreateRatePolicy(s.ctx, std::move(req)));
        Rehearsal::Filled(s.ctx, "RatePolicyID", "the policy's ID its create answers");
        return made.ID;
      },
      .update = [](const Step& s, const At& at, std::string doc) -> Status {
        api::UpdateRatePolicyRequest req;
        Rehearsal::Filled(s.ctx, "RatePolicyID", "the policy's ID, in the resource's ID");
        // The ID comes from the resource's own ID by way of AtOf, not from the document or the
        // computed attribute.
        req.RatePolicyID = at.id;
        req.ConfigID = at.config_id;
        req.ConfigVersion = at.version;
        req.JsonPayloadRaw.text = std::move(doc);
        return s.Send("updateRatePolicy", s.client->UpdateRatePolicy(s.ctx, std::move(req)));
      },
      .remove = [](const Step& s, const At& at) -> Status {
        return s.Send("removeRatePolicy",
                      s.client->RemoveRatePolicy(s.ctx, {at.config_id, at.version, at.id}));
      },
      .get = [](const Step& s, const At& at) -> Result<std::string> {
        Result<api::GetRatePolicyResponse> got =
            GetRatePolicy(s.ctx, s.Lists(), at.config_id, at.version, at.id);
        // A policy the cached list lacks is asked for directly; the answer says whether it is gone.
        if (!got.ok() && Is(got.error(), ErrRatePolicyNotFound)) {
          // This answer replaces the look-up's error. A 404 here still counts as gone, because
          // GoneErrors holds that status beside ErrRatePolicyNotFound.
          got = s.client->GetRatePolicy(s.ctx, {at.config_id, at.version, at.id});
        }
        // Reached with the look-up's own error when that was something other than a missing
        // policy, such as a list that could not be fetched; no direct request is made then.
        if (!got.ok()) return got.error();
        return MarshalNormalize(*got);
      },
      .invalidate =
          [](const Step& s, const At& at) {
            InvalidateRatePolicyCache(s.ctx, at.config_id, at.version, *s.cache);
          },
      .ds_type = "tivrak_appsec_rate_policies",
      .ds_name = "dataSourceRatePoliciesRead",
      .ds_filter_text = "Unique identifier of a specific rate policy for which to retrieve information",
      .ds_nothing_matches = NothingMatches::Empty(),
      .list = [](const Step& s, const At& at) -> Result<Output> {
        TIVRAK_ASSIGN_OR_RETURN(
            auto all,
            s.Call("getRatePolicies", s.client->GetRatePolicies(s.ctx, {at.config_id, at.version, at.id})));
        return Show(std::move(all), "ratePolicies");
      },
  };
}

// A profile is read from the version's list alone, with no request for the single object to fall
// back on. A stale list would therefore be the whole answer, which makes the clearing around each
// write essential for this kind.
Kind ReputationProfileKind() {
  return {
      .type = "tivrak_appsec_reputation_profile",
      .name = "ReputationProfile",
      .title = "Reputation Profile",
      .label = "reputationProfile",
      .attr = "reputation_profile",
      .id_attr = "reputation_profile_id",
      .attr_text = "JSON-formatted definition of the reputation profile",
      .id_text = "Unique identifier of the reputation profile",
      .suppress = SuppressEquivalentReputationProfileDiffs,
      .create_call = "CreateReputationProfile",
      .read_call = "getReputationProfile",
      .create = [](const Step& s, const At& at, std::string doc) -> Result<int64_t> {
        auto req = VersionRequest<api::CreateReputationProfileRequest>(at.config_id, at.version);
        req.JsonPayloadRaw.text = std::move(doc);
        TIVRAK_ASSIGN_OR_RETURN(auto made, s.client->CreateReputationProfile(s.ctx, std::move(req)));
        Rehearsal::Filled(s.ctx, "ReputationProfileID", "the profile's ID its create answers");
        return made.ID;
      },
      .update = [](const Step& s, const At& at, std::string doc) -> Status {
        auto req = VersionRequest<api::UpdateReputationProfileRequest>(at.config_id, at.version);
        Rehearsal::Filled(s.ctx, "ReputationProfileID", "the profile's ID, in the resource's ID");
        req.ReputationProfileID = at.id;
        req.JsonPayloadRaw.text = std::move(doc);
        return s.Send("updateReputationProfile", s.client->UpdateReputationProfile(s.ctx, std::move(req)));
      },
      .remove = [](const Step& s, const At& at) -> Status {
        return s.Send("removeReputationProfile",
                      s.client->RemoveReputationProfile(s.ctx, {at.config_id, at.version, at.id}));
      },
      // A profile the fresh list lacks is gone.
      .get = [](const Step& s, const At& at) -> Result<std::string> {
        // The look-up's error is passed on unchanged, so a caller can still tell a missing profile
        // from a failed request.
        TIVRAK_ASSIGN_OR_RETURN(auto got,
                                GetReputationProfile(s.ctx, s.Lists(), at.config_id, at.version, at.id));
        return MarshalNormalize(got);
      },
      .invalidate =
          [](const Step& s, const At& at) {
            InvalidateReputationProfileCache(s.ctx, at.config_id, at.version, *s.cache);
          },
      .ds_type = "tivrak_appsec_reputation_profiles",
      .ds_name = "dataSourceReputationProfilesRead",
      .ds_filter_text =
          "Unique identifier of a specific reputation profile for which to retrieve information",
      .ds_nothing_matches = NothingMatches::Empty(),
      .list = [](const Step& s, const At& at) -> Result<Output> {
        TIVRAK_ASSIGN_OR_RETURN(
            auto all, s.Call("getReputationProfiles",
                             s.client->GetReputationProfiles(s.ctx, {at.config_id, at.version, at.id})));
        return Show(std::move(all), "reputationProfilesDS");
      },
  };
}

// The row is only borrowed: ObjectsDataSource copies the fields it needs and ObjectResource takes
// a copy by value, so a temporary row is fine, as the two functions below pass.
Entries Of(const Kind& k) {
  Entries e;
  e.data_sources.push_back(ObjectsDataSource(k));
  e.resources.push_back(ObjectResource(k));
  return e;
}

}  // namespace

Entries RatePolicies() { return Of(RatePolicyKind()); }
Entries ReputationProfiles() { return Of(ReputationProfileKind()); }

}  // namespace tivrak::provider::products::appsec::settings
