// tivrak_appsec_match_target: one match target, written as the user's JSON to the editable
// version and read back from the cached list of the latest version. The state keeps the user's
// order of every list whose elements the platform did not change.
#include <fmt/format.h>

#include <algorithm>
#include <tuple>

#include "apiclient/appsec/appsec.h"
#include "base/rehearsal.h"
#include "provider/core/common/tf/validators.h"
#include "provider/products/appsec/appsec.h"
#include "provider/products/appsec/documents.h"
#include "provider/products/appsec/step.h"
#include "provider/products/appsec/suppress.h"
#include "provider/products/appsec/validators.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace sdk = tfplugin::sdk;
using sdk::Val;

constexpr std::string_view kHint = "configID:matchTargetID";
constexpr std::string_view kLabel = "matchTarget";

struct TargetID {
  int64_t config_id = 0;
  int64_t target_id = 0;
};

const importid::Format& TargetImportID() {
  static const importid::Format kID =
      HintedFormat(2, kHint, {0, 1}, {"config_id", "match_target_id"}).Whole("id");
  return kID;
}

Result<TargetID> ParseTargetID(std::string_view id) {
  TIVRAK_ASSIGN_OR_RETURN(importid::Parts parts, TargetImportID().Parse(id));
  return TargetID{parts.Int(0), parts.Int(1)};
}

// Drops the cached list of the version on every way out of a write.
class Invalidation {
 public:
  Invalidation(const Step& s, int64_t config_id, int64_t version)
      : s_(s), config_id_(config_id), version_(version) {}
  ~Invalidation() { Now(); }
  void Now() const { InvalidateMatchTargetCache(s_.ctx, config_id_, version_, *s_.cache); }

 private:
  const Step& s_;
  int64_t config_id_, version_;
};

template <typename T, typename Less>
void KeepOrder(json::List<T>& from_api, const json::List<T>& stored, Less less) {
  json::List<T> a = from_api, b = stored;
  std::sort(a.begin(), a.end(), less);
  std::sort(b.begin(), b.end(), less);
  if (a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin())) from_api = stored;
}

// Where the platform's list holds what the stored one holds, the stored order stays.
Status CompareMatchTargetsOrder(api::GetMatchTargetResponse& from_api,
                                const api::GetMatchTargetResponse& stored) {
  auto copy = [](const api::GetMatchTargetResponse& r) -> Result<api::GetMatchTargetResponse> {
    TIVRAK_ASSIGN_OR_RETURN(std::string text, json::Marshal(r));
    api::GetMatchTargetResponse out;
    TIVRAK_RETURN_IF_ERROR(json::Unmarshal(text, out));
    return out;
  };
  // Through JSON, an empty list and an absent one are alike.
  TIVRAK_ASSIGN_OR_RETURN(api::GetMatchTargetResponse a, copy(from_api));
  TIVRAK_ASSIGN_OR_RETURN(api::GetMatchTargetResponse b, copy(stored));
  auto texts = std::less<std::string>();
  KeepOrder(a.FilePaths, b.FilePaths, texts);
  KeepOrder(a.FileExtensions, b.FileExtensions, texts);
  KeepOrder(a.Hostnames, b.Hostnames, texts);
  KeepOrder(a.Apis, b.Apis,
            [](const auto& x, const auto& y) { return std::tie(x.ID, x.Name) < std::tie(y.ID, y.Name); });
  KeepOrder(a.BypassNetworkLists, b.BypassNetworkLists,
            [](const auto& x, const auto& y) { return std::tie(x.ID, x.Name) < std::tie(y.ID, y.Name); });
  from_api.FilePaths = std::move(a.FilePaths);
  from_api.FileExtensions = std::move(a.FileExtensions);
  from_api.Hostnames = std::move(a.Hostnames);
  from_api.Apis = std::move(a.Apis);
  from_api.BypassNetworkLists = std::move(a.BypassNetworkLists);
  return Ok();
}

// `prior`: the target the state held (none for an import).
Status SetTarget(sdk::ResourceData& d, int64_t config_id, const api::GetMatchTargetResponse& t,
                 std::string_view prior) {
  TIVRAK_ASSIGN_OR_RETURN(std::string text, StoredNormalized(t, prior));
  return SetAll(d, {{"config_id", Val::Int64(config_id)},
                    {"match_target", text},
                    {"match_target_id", Val::Int64(t.TargetID)}});
}

Status Read(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceMatchTargetRead");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(TargetID id, ParseTargetID(d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, s.Latest(id.config_id));
  TIVRAK_ASSIGN_OR_RETURN(
      api::GetMatchTargetResponse t,
      s.Call("getMatchTarget", GetMatchTarget(s.ctx, s.Lists(), id.config_id, version, id.target_id)));
  TIVRAK_ASSIGN_OR_RETURN(std::string current, RequiredString(d, "match_target"));
  api::GetMatchTargetResponse stored;
  TIVRAK_RETURN_IF_ERROR(json::Unmarshal(current, stored));
  TIVRAK_RETURN_IF_ERROR(CompareMatchTargetsOrder(t, stored));
  return SetTarget(d, id.config_id, t, current);
}

Status Create(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceMatchTargetCreate");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(int64_t config_id, ConfigIDOf(s, d));
  TIVRAK_ASSIGN_OR_RETURN(std::string target, RequiredString(d, "match_target"));
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, s.Modifiable(config_id, kLabel));
  Invalidation invalidation(s, config_id, version);
  auto req = VersionRequest<api::CreateMatchTargetRequest>(config_id, version);
  req.JsonPayloadRaw.text = target;  // sent exactly as configured
  TIVRAK_ASSIGN_OR_RETURN(api::CreateMatchTargetResponse made,
                          s.Call("createMatchTarget", s.client->CreateMatchTarget(s.ctx, req)));
  // The target exists from here on: with its ID in state a later failure taints it.
  Rehearsal::Filled(s.ctx, "TargetID", "the target's ID its create answers");
  d.SetId(fmt::format("{}:{}", config_id, made.TargetID));
  TIVRAK_RETURN_IF_ERROR(
      SetAll(d, {{"config_id", Val::Int64(config_id)}, {"match_target_id", Val::Int64(made.TargetID)}}));
  invalidation.Now();
  // Read here, so that the invalidation on the way out also drops the list the read filled.
  return Read(ctx, d, meta);
}

Status Update(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceMatchTargetUpdate");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(TargetID id, ParseTargetID(d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(std::string target, RequiredString(d, "match_target"));
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, s.Modifiable(id.config_id, kLabel));
  Invalidation invalidation(s, id.config_id, version);
  auto req = VersionRequest<api::UpdateMatchTargetRequest>(id.config_id, version);
  req.JsonPayloadRaw.text = target;
  Rehearsal::Filled(s.ctx, "TargetID", "the target's ID its create gave, in the resource's ID");
  req.TargetID = id.target_id;
  TIVRAK_RETURN_IF_ERROR(s.Send("updateMatchTarget", s.client->UpdateMatchTarget(s.ctx, req)));
  invalidation.Now();
  return Read(ctx, d, meta);
}

Status Delete(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceMatchTargetDelete");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(TargetID id, ParseTargetID(d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, s.Modifiable(id.config_id, kLabel));
  Invalidation invalidation(s, id.config_id, version);
  return s.Send("removeMatchTarget",
                s.client->RemoveMatchTarget(s.ctx, {id.config_id, version, id.target_id}));
}

// Reads the target directly, not through the list, and fills what the read compares against.
Status Import(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceMatchTargetImport");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(TargetID id, ParseTargetID(d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, s.Latest(id.config_id));
  TIVRAK_ASSIGN_OR_RETURN(
      api::GetMatchTargetResponse t,
      s.Call("getMatchTarget", s.client->GetMatchTarget(s.ctx, {id.config_id, version, id.target_id})));
  return SetTarget(d, id.config_id, t, "");
}

}  // namespace

sdk::Resource MatchTargetResource() {
  // Create ends without a read back; the base reads back after every write.
  sdk::Resource r;
  r.schema = {
      {"config_id", ConfigIDArg()},
      {"match_target", sdk::String()
                           .Required()
                           .Validate(common::tf::JSONDocument())
                           .DiffSuppress(SuppressEquivalentMatchTargetDiffs)
                           // a refresh right after the write finds no change
                           .DiffSuppressOnRefresh()
                           .Description("JSON-formatted definition of the match target")},
      {"match_target_id", sdk::Int().Computed().Description("Unique identifier of the match target")},
  };
  r.read = ReadOrRemove("Match Target", Read);
  // Create and update end with the read themselves (see Create).
  r.create = schemamap::Run(Create);
  r.update = schemamap::Run(schemamap::KeepStateOnFailure(Update));
  r.delete_ = RunDelete(Delete);
  r.destroys = tfplugin::value::Destroys::Deletes("the match target from the editable configuration version");
  r.importer = sdk::Importer{Import};
  r.import_id = TargetImportID().ImportID();
  r.import_stores = RecordImported("match_target");
  r.rules = {IDsUnchanged()};
  return r;
}

}  // namespace tivrak::provider::products::appsec
