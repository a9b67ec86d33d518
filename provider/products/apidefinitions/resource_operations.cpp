// tivrak_apidefinitions_resource_operations: the resource operations of an API's newest
// version, written from a JSON text, and the data source that looks up the active operations of
// an API in the account-wide search.
#include <fmt/format.h>

#include <mutex>

#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/core/cache/cache.h"
#include "provider/core/importid/importid.h"
#include "provider/core/log/log.h"
#include "provider/products/apidefinitions/apidefinitions.h"

namespace tivrak::provider::products::apidefinitions {

namespace {

using framework::Int64;
using framework::String;
using typed::Op;

// ---- the resource ----

Status Upsert(Op& op, ResourceOperationsModel& m) {
  // What wrote each member of the listing and the write (base/rehearsal.h).
  Rehearsal::Wrote(op.ctx, "api_id", "APIEndpointID");
  Rehearsal::Wrote(op.ctx, "api_id", "APIID");
  Rehearsal::Filled(op.ctx, "VersionNumber", "the latest version, or its clone where it is locked");
  // The API ID is the only value taken from the model to find the version. The version in state is
  // not consulted, so every write goes to whichever version is newest at that moment.
  const int64_t id = m.api_id.ValueInt64();
  auto client = op.Client(api::Client);
  api::ListEndpointVersionsRequest list;
  list.APIEndpointID = id;
  Result<api::ListEndpointVersionsResponse> versions = client->ListEndpointVersions(op.ctx, list);
  if (!versions.ok()) return op.AddAPIError("Upsert Resource Operations Failed", versions.error());
  const api::APIVersion* latest = Latest(*versions);
  int64_t version = latest ? latest->VersionNumber : 0;
  // A locked version takes no write, so the operations go to a clone of it. If version 3 is the
  // newest and locked, and the clone is answered as version 4, both the write and the state use 4.
  if (latest && latest->IsVersionLocked) {
    Result<api::CloneEndpointVersionResponse> clone = client->CloneEndpointVersion(op.ctx, {version, id});
    if (!clone.ok()) return op.AddAPIError("Unable to clone an API Version", clone.error());
    version = clone->VersionNumber;
  }
  v0::ResourceOperationsRequestBody body;
  if (Status st = json::Unmarshal(m.resource_operations.ValueString(), body); !st.ok())
    return op.AddError("Upsert Resource Operations Failed, Unable to deserialize state", st.error().Message());
  Result<v0::UpdateResourceOperationResponse> saved =
      op.Client(v0::Client)->UpdateResourceOperation(op.ctx, {version, id, std::move(body)});
  if (!saved.ok()) return op.AddAPIError("Upsert Resource Operations Failed", saved.error());
  // The state text is built from the answer to the write, not from the request, and in the same
  // indented form that Read produces.
  Result<std::string> text = SerializeOperationsIndent(*saved);
  if (!text.ok())
    return op.AddError("Upsert Resource Operations Failed, Unable to serialize response", text.error().Message());
  m.resource_operations = String::Known(std::move(*text));
  // The version is recorded because Read and Delete address exactly this one. Without it, after a
  // clone they would still work on the locked original.
  m.version = Int64::Known(version);
  return Ok();
}

// Refreshes the text for the version held in state, not the newest one. It needs only the two IDs,
// which is why Import can leave the operations null.
Status Read(Op& op, ResourceOperationsModel& m) {
  log::FromContext(op.ctx)->Debug("Reading API Resource Operations");
  Result<v0::GetResourceOperationResponse> got =
      op.Client(v0::Client)->GetResourceOperation(op.ctx, {m.version.ValueInt64(), m.api_id.ValueInt64()});
  if (!got.ok()) {
    // An error that Vanished recognises is passed on unchanged instead of becoming a diagnostic,
    // so the caller can still tell a missing object from a failed read.
    if (Vanished(got.error())) return got.error();
    return op.AddAPIError("Reading Resource Operations Failed", got.error());
  }
  Result<std::string> text = SerializeOperationsIndent(*got);
  if (!text.ok())
    return op.AddError("Reading Resource Operations Failed : Unable to serialize response", text.error().Message());
  m.resource_operations = String::Known(std::move(*text));
  return Ok();
}

// This text joins the destroy description in the resource's registration below. It has to stay in
// step with the locked branch of Delete.
constexpr std::string_view kLockedLeft =
    "A version that an activation has locked takes no write: the destroy leaves its resource operations as the "
    "platform holds them and only removes the resource from the state, with a warning.";

// Clears the operations of the version in state, the one this resource wrote or imported. A
// locked version refuses every write, so its operations stay and the resource is only forgotten:
// a clear sent there would fail every destroy for good.
Status Delete(Op& op, const ResourceOperationsModel& m) {
  log::FromContext(op.ctx)->Debug("Deleting API Resource Operations");
  const int64_t id = m.api_id.ValueInt64(), version = m.version.ValueInt64();
  // The lock state is fetched fresh, since an activation may have locked the version after the
  // state was last written.
  Result<api::GetEndpointVersionResponse> held = op.Client(api::Client)->GetEndpointVersion(op.ctx, {version, id});
  if (!held.ok()) {
    if (Vanished(held.error())) return held.error();
    return op.AddAPIError("Deleting Resource Operations Failed", held.error());
  }
  if (held->Locked) {
    op.AddWarning("Resource operations left on a locked version",
                  fmt::format("Version {} of API {} is locked by an activation, so its resource operations were not "
                              "cleared: they stay as the platform holds them, and the resource is only removed from "
                              "the state.",
                              version, id));
    // Success is returned together with the warning. An error here would keep the resource in the
    // state.
    return Ok();
  }
  Result<v0::DeleteResourceOperationResponse> gone =
      op.Client(v0::Client)->DeleteResourceOperation(op.ctx, {version, id});
  if (!gone.ok()) return op.AddAPIError("Deleting Resource Operations Failed", gone.error());
  // The answer is serialized for the log only; nothing in the model changes, as it is const here.
  Result<std::string> text = json::MarshalIndent(*gone, "", "  ");
  if (!text.ok())
    return op.AddError("Deleting Resource Operations Failed : Unable to serialize response", text.error().Message());
  log::FromContext(op.ctx)->Info(*text);
  return Ok();
}

// Import parses with this format and the resource's registration takes its import ID from it, so
// the two cannot drift apart. The order of the names matters: Import reads part 0 as the API ID
// and part 1 as the version.
const importid::Format& OperationsImportID() {
  static const importid::Format kID = APIVersionID("invalid API ID '{value}'", "api_id", "version");
  return kID;
}

Status Import(Op& op, std::string_view import_id, ResourceOperationsModel& m) {
  log::FromContext(op.ctx)->Debug("Importing API Definitions API resource");
  Result<importid::Parts> parts = OperationsImportID().Parse(import_id);
  if (!parts.ok()) return importid::Report(op, parts.error());
  m.api_id = Int64::Known(parts->Int(0));
  m.version = Int64::Known(parts->Int(1));
  m.resource_operations = String::Null();
  return Ok();
}

// ---- the data source ----

framework::Attribute ComputedOperationsRules(framework::Attribute a) {
  // Gives the attribute the same string type as operations state, whose equality ignores
  // differences in layout, member order and number form.
  return std::move(a).CustomType(OperationsStateType());
}

// Path and name are independent filters that must both hold when both are set. Neither affects the
// version, which comes from the endpoint alone.
struct OperationsLookupModel {
  Int64 api_id, version;
  String resource_operations, resource_path, resource_name;
  TIVRAK_ROWS(OperationsLookupModel,
              TIVRAK_ATTR(api_id).Required("The ID of the API endpoint whose operations are wanted."),
              TIVRAK_ATTR(version).Computed("The production version number of the endpoint."),
              TIVRAK_ATTR(resource_operations)
                  .Computed("The matching operations as a JSON list; the JSON text `null` when none matches.")
                  .With(ComputedOperationsRules),
              TIVRAK_ATTR(resource_path).Optional("Keep only operations whose resource has exactly this path."),
              TIVRAK_ATTR(resource_name).Optional("Keep only operations whose resource has exactly this name."))
};

// One row of the data source's JSON list: an operation joined with the path and name of its
// resource. ReadLookup fills it by position, so the order of the members here must match the order
// of the values there.
struct OperationEntry {
  int64_t APIEndpointID = 0, APIResourceID = 0, APIResourceLogicID = 0;
  std::string OperationID, OperationName, OperationPurpose, ResourcePath, ResourceName;
  TIVRAK_JSON_RECORD(OperationEntry);
};

// clang-format off
TIVRAK_JSON_DESCRIBE(OperationEntry,
    .Field("api_id", &OperationEntry::APIEndpointID)
    .SnakeFields(TIVRAK_JSON_MEMBERS(APIResourceID, APIResourceLogicID))
    .Field("id", &OperationEntry::OperationID)
    .Field("name", &OperationEntry::OperationName)
    .Field("purpose", &OperationEntry::OperationPurpose)
    .SnakeFields(TIVRAK_JSON_MEMBERS(ResourcePath, ResourceName)))
// clang-format on

const cache::BucketName kBucket("apidefinitions");

// The search answers for the whole account. It is cached once per API ID, and one lock keeps
// concurrent misses from running it more than once at a time.
Result<api::SearchResourceOperationsResponse> CachedSearch(Op& op, api::APIDefinitions& client, int64_t id) {
  // One mutex serves every call in the process, whatever the API ID, so misses for two different
  // APIs also wait for each other.
  static std::mutex mu;
  auto logger = log::FromContext(op.ctx);
  logger->Debug("API Definitions search Resource Operations");
  // For API 42 the key is `searchResourceAndOperations:42`. The value stored under it is still the
  // unfiltered answer, so callers must pick out their own API's entries.
  const std::string key = fmt::format("searchResourceAndOperations:{}", id);
  const std::shared_ptr<cache::Cache>& cache = op.Cache();
  api::SearchResourceOperationsResponse found;
  // The first look is made without the lock, so hits do not wait behind a running search. Any
  // failed lookup counts as a miss.
  if (cache && cache->Get(kBucket, key, found).ok()) return found;
  std::lock_guard lock(mu);
  // Declared after the lock guard, this object is destroyed before it, so on each return path the
  // message is logged while the mutex is still held.
  struct Unlocking {
    std::shared_ptr<apiclient::log::Interface> logger;
    ~Unlocking() { logger->Debug("Unlocking mutex"); }
  } unlocking{logger};
  // Looks again under the lock, because another call may have stored the answer while this one
  // waited. Without this, each waiting call would repeat the search.
  if (cache && cache->Get(kBucket, key, found).ok()) return found;
  // A failed search returns here before anything is stored, so the next call tries again.
  TIVRAK_ASSIGN_OR_RETURN(found, client.SearchResourceOperations(op.ctx));
  if (cache) {
    Status stored = cache->Set(kBucket, key, found);
    // A disabled cache is no failure and the answer is still returned. Any other storing error
    // fails the call.
    if (!stored.ok() && !Is(stored.error(), cache::ErrDisabled)) return stored.error();
  }
  return found;
}

Status ReadLookup(Op& op, OperationsLookupModel& m) {
  log::FromContext(op.ctx)->Debug("API Definitions Resource Operations DataSource Read");
  const int64_t id = m.api_id.ValueInt64();
  auto client = op.Client(api::Client);
  Result<api::SearchResourceOperationsResponse> found = CachedSearch(op, *client, id);
  if (!found.ok()) {
    return op.AddError("Error retrieving resource operations",
                       fmt::format("Could not retrieve resource operations for API ID {}: {}", id,
                                   found.error().Message()));
  }
  // Null remains the result when the search lists no endpoint with this ID, or lists one without a
  // production version.
  m.version = Int64::Null();
  for (const api::SearchEndpoint& e : found->APIEndpoints) {
    if (e.APIEndpointID != id) continue;
    if (e.ProductionVersion) m.version = Int64::Known(e.ProductionVersion->VersionNumber);
    break;
  }
  // An empty filter text means no filter, as the test in the loop below skips it.
  const std::string& path = m.resource_path.ValueString();
  const std::string& name = m.resource_name.ValueString();
  json::List<OperationEntry> out;
  for (const api::Operation& o : found->Operations) {
    // Inactive operations are dropped, as are those of other APIs. An ID of 0 switches the API
    // test off.
    if ((id != 0 && o.APIEndpointID != id) || !o.Metadata.IsActive) continue;
    // The resource is matched by its logic ID, and the first match wins. The pointer stays null
    // when no resource matches.
    const api::Resource* res = nullptr;
    for (const api::Resource& r : found->Resources) {
      if (r.APIResourceLogicID == o.APIResourceLogicID) {
        res = &r;
        break;
      }
    }
    // An operation without a matching resource gets an empty path and name, so it is listed only
    // when no filter is set.
    const std::string rpath = res ? res->ResourcePath : "";
    const std::string rname = res ? res->APIResourceName : "";
    // The comparison is exact and case-sensitive: a filter of `/users` drops an operation on
    // `/users/{id}`.
    if ((!path.empty() && path != rpath) || (!name.empty() && name != rname)) continue;
    out.push_back({o.APIEndpointID, o.APIResourceID, o.APIResourceLogicID, o.OperationID, o.OperationName,
                   o.OperationPurpose, rpath, rname});
  }
  // With no row added, the list is written as `null` rather than `[]`, which is the value the data
  // source declares for no match.
  Result<std::string> text = json::Marshal(out);
  if (!text.ok())
    return op.AddError("Error serializing operations to JSON",
                       fmt::format("Could not serialize operations: {}", text.error().Message()));
  m.resource_operations = String::Known(std::move(*text));
  return Ok();
}

}  // namespace

framework::ResourceFactory ResourceOperationsResource() {
  return typed::NewResource<ResourceOperationsModel>(
      {.type_name = "tivrak_apidefinitions_resource_operations",
       .name = "API resource operations",
       .identity = {"api_id", "version"},
       .import_id = OperationsImportID().ImportID(),
       .gone = {api::StatusError(404)},
       .schema =
           [] { return typed::SchemaOf<ResourceOperationsModel>("Resource operations of an API version"); },
       .create =
           [](Op& op, ResourceOperationsModel& m) {
             // Create and update differ only in this log line; Upsert does the work for both.
             log::FromContext(op.ctx)->Debug("Creating API Definitions API Resource Operations");
             return Upsert(op, m);
           },
       .read = Read,
       .update =
           [](Op& op, ResourceOperationsModel& m, const ResourceOperationsModel&) {
             // The prior state is left unnamed because Upsert does not need it. An update may
             // therefore end on another version than the one in state, for example when that one
             // has been locked since.
             log::FromContext(op.ctx)->Debug("Updating API Resource Operations");
             return Upsert(op, m);
           },
       .delete_ = Delete,
       .destroys = tfplugin::value::Destroys::WritesDefaults("it writes the API version it holds without "
                                                             "resource operations")
                       .Also(std::string(kLockedLeft)),
       .import = Import,
       .import_stores = {.stores = "An import stores `resource_operations` indented, two spaces a level, as the "
                                   "platform answers them; a create stores the configured text where it means the "
                                   "same.",
                         .apply = "A configuration that writes the same operations otherwise plans no change: the "
                                  "text is compared by its meaning.",
                         .match = "Any form of the same operations plans nothing.",
                         .attributes = {{"resource_operations", tfplugin::value::Stored::kOwnForm}}}});
}

// Registers the lookup under the same type name as the resource. The `null` declared for no match
// must agree with what ReadLookup writes for an empty list.
framework::DataSourceFactory ResourceOperationsDataSource() {
  return typed::NewDataSource<OperationsLookupModel>(
      {.type_name = "tivrak_apidefinitions_resource_operations",
       .name = "API resource operations",
       .schema = [] { return typed::SchemaOf<OperationsLookupModel>("Active resource operations of an API"); },
       .nothing_matches = typed::NothingMatches::Gives("resource_operations", "null"),
       .read = ReadLookup});
}

}  // namespace tivrak::provider::products::apidefinitions
