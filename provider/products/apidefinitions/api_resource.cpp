// tivrak_apidefinitions_api: one API definition kept in step with a JSON document; changes go
// into the latest version, or into a copy of it when the platform has locked it.
#include <fmt/format.h>

#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/core/importid/importid.h"
#include "provider/core/log/log.h"
#include "provider/core/planmodifiers/planmodifiers.h"
#include "provider/core/validators/validators.h"
#include "provider/products/apidefinitions/apidefinitions.h"

namespace tivrak::provider::products::apidefinitions {

using framework::Int64;
using framework::String;
using typed::Op;

// The contract must not be empty, and a change to it on an existing API is refused in the plan
// instead of being sent as an update.
framework::Attribute ContractIDRules(framework::Attribute a) {
  return typed::NotEmpty(std::move(a)).PlanModifiers({planmodifiers::PreventStringUpdate()});
}

// As with the contract, changing the group of an existing API is refused in the plan.
framework::Attribute GroupIDRules(framework::Attribute a) {
  return std::move(a).PlanModifiers({planmodifiers::PreventInt64Update()});
}

// Only status 404 counts as gone. Other failures, 403 among them, stay errors, so a lack of access
// does not drop an object from state.
bool Vanished(const Error& err) { return Is(err, api::StatusError(404)); }

void PopulateFromEndpoint(const api::GetEndpointResponse& e, Int64& staging, Int64& production) {
  // Both start as null so that a version deactivated since the last read does not linger in the
  // model.
  staging = Int64::Null();
  production = Int64::Null();
  // Both conditions are needed: a network can still name a version that is no longer active there.
  // Version 1 shown as deactivated gives null, not 1.
  if (e.StagingVersion.IsActive() && e.StagingVersion.VersionNumber) staging = Int64::Known(*e.StagingVersion.VersionNumber);
  if (e.ProductionVersion.IsActive() && e.ProductionVersion.VersionNumber)
    production = Int64::Known(*e.ProductionVersion.VersionNumber);
}

// Sets id, latest_version and api and nothing else. Callers fill the contract, the group and the
// active versions themselves where the model does not hold them yet.
Status PopulateFromVersion(Op& op, const v0::API& doc, int64_t version, bool indented, APIModel& m) {
  m.id = doc.ID ? Int64::Known(*doc.ID) : Int64::Null();
  m.latest_version = Int64::Known(version);
  const v0::APIAttributes& attrs = doc;
  // Read, create and update store the compact form; the import and the data source ask for the
  // indented one. The attribute's type compares documents by meaning, so the two forms do not show
  // up as a change.
  Result<std::string> text = indented ? SerializeIndent(attrs) : Serialize(attrs);
  if (!text.ok()) return op.AddError("error parsing API", text.error().Message());
  m.api = String::Known(std::move(*text));
  return Ok();
}

// The list need not be sorted: versions 1, 3, 2 give the entry for 3. The result points into the
// argument, so it is valid only while that response lives, and it is null for an empty list.
const api::APIVersion* Latest(const api::ListEndpointVersionsResponse& versions) {
  const api::APIVersion* best = nullptr;
  for (const api::APIVersion& v : versions.APIVersions)
    if (best == nullptr || v.VersionNumber > best->VersionNumber) best = &v;
  return best;
}

importid::Format APIVersionID(std::string wrong_api_id, std::string api_id_attribute,
                              std::string version_attribute) {
  // Splits at the colon into two integers, so "7:2" is API 7, version 2. Part order matters,
  // because Import reads them by index: 0 is the API and 1 the version.
  return importid::Format(":", {importid::Part("API_ID")
                                    .Int()
                                    .Say({std::move(wrong_api_id)})
                                    .Attribute(std::move(api_id_attribute), "API_ID"),
                                importid::Part("VERSION")
                                    .Int()
                                    .Say({"invalid API version '{value}'"})
                                    .Attribute(std::move(version_attribute), "VERSION")})
      .WrongCount({"ID '{id}' incorrectly formatted: should be '{form}'"});
}

namespace {

// A read's failure: an object that is gone goes back to the base, which removes it from state.
Error ReadFailed(Op& op, const char* summary, const Error& err) {
  // The error is passed on unchanged so that it still matches the `gone` entry in APIResource;
  // reporting it as a diagnostic would fail the refresh instead.
  if (Vanished(err)) return err;
  return op.AddAPIError(summary, err);
}

// Registers the document together with its contract and group, then stores the platform's answer
// as the new state.
Status Create(Op& op, APIModel& m) {
  log::FromContext(op.ctx)->Debug("Creating API Definitions API Resource");
  // What wrote each member of the registration (base/rehearsal.h): the document, but for its owners.
  Rehearsal::Document(op.ctx, "api", "");
  Rehearsal::Wrote(op.ctx, "contract_id", "ContractID");
  Rehearsal::Wrote(op.ctx, "group_id", "GroupID");
  v0::RegisterAPIRequest req;
  if (Status st = json::Unmarshal(m.api.ValueString(), req); !st.ok())
    return op.AddError("Create API Failed, Unable to deserialize state", st.error().Message());
  // The owners are set after the document is parsed, so the attributes win over anything the
  // document itself might put in these members.
  req.ContractID = m.contract_id.ValueString();
  req.GroupID = m.group_id.ValueInt64();
  Result<v0::RegisterAPIResponse> made = op.Client(v0::Client)->RegisterAPI(op.ctx, std::move(req));
  if (!made.ok()) return op.AddAPIError("Create API Failed", made.error());
  // Registering activates nothing, so neither network has a version yet. Both attributes are
  // computed and need a definite value once the apply ends, hence an explicit null.
  m.staging_version = Int64::Null();
  m.production_version = Int64::Null();
  // A new API begins at version 1, so the number is stored directly and no version list is
  // fetched.
  return PopulateFromVersion(op, *made, 1, false, m);
}

// Refreshes from the highest version listed, not from the number in state, so a version made
// elsewhere is picked up. contract_id and group_id keep their stored values.
Status Read(Op& op, APIModel& m) {
  log::FromContext(op.ctx)->Debug("Reading API Resource");
  const int64_t id = m.id.ValueInt64();
  auto client = op.Client(api::Client);
  api::ListEndpointVersionsRequest list;
  list.APIEndpointID = id;
  Result<api::ListEndpointVersionsResponse> versions = client->ListEndpointVersions(op.ctx, list);
  if (!versions.ok()) return ReadFailed(op, "Reading API Failed", versions.error());
  const api::APIVersion* latest = Latest(*versions);
  const int64_t version = latest ? latest->VersionNumber : 0;
  Result<api::GetEndpointResponse> endpoint = client->GetEndpoint(op.ctx, {id});
  if (!endpoint.ok()) return ReadFailed(op, "Unable to read Endpoint", endpoint.error());
  Result<v0::GetAPIVersionResponse> doc = op.Client(v0::Client)->GetAPIVersion(op.ctx, {version, id});
  if (!doc.ok()) return ReadFailed(op, "Unable to read Endpoint", doc.error());
  // The model is first touched here, after all three requests have succeeded, so a failed read
  // leaves it as it was.
  PopulateFromEndpoint(*endpoint, m.staging_version, m.production_version);
  return PopulateFromVersion(op, *doc, version, false, m);
}

// Writes the planned document into the version held in state, or into a clone of it if that
// version is locked. The ID and version number come from prior, since the plan may not know the
// computed values yet.
Status Update(Op& op, APIModel& m, const APIModel& prior) {
  log::FromContext(op.ctx)->Debug("Updating API Resource");
  // An update activates nothing, so the active versions carry over from state.
  m.staging_version = prior.staging_version;
  m.production_version = prior.production_version;
  Rehearsal::Document(op.ctx, "api", "Body");
  Rehearsal::Wrote(op.ctx, "contract_id", "Body.ContractID");
  Rehearsal::Wrote(op.ctx, "group_id", "Body.GroupID");
  Rehearsal::Filled(op.ctx, "ID", "the API's ID in state");
  Rehearsal::Filled(op.ctx, "Version", "the latest version, or its clone where it is locked");
  v0::API record;
  if (Status st = json::Unmarshal(m.api.ValueString(), record); !st.ok())
    return op.AddError("Update API Failed", st.error().Message());
  // As in Create, the attributes are applied after parsing and so take precedence over the
  // document.
  record.ContractID = m.contract_id.ValueString();
  record.GroupID = m.group_id.ValueInt64();
  const int64_t id = prior.id.ValueInt64();
  auto client = op.Client(api::Client);
  // Whether the version is locked is asked right before writing, because an activation may have
  // locked it since the last refresh.
  Result<api::GetEndpointVersionResponse> current =
      client->GetEndpointVersion(op.ctx, {prior.latest_version.ValueInt64(), id});
  if (!current.ok()) return op.AddAPIError("Unable to Get API Version", current.error());
  int64_t target = prior.latest_version.ValueInt64();
  // If state holds version 1 and an activation locked it, the clone comes back as, say, version 2.
  // The write then goes to 2, latest_version becomes 2, and version 1 keeps its old document.
  if (current->Locked) {
    Result<api::CloneEndpointVersionResponse> clone = client->CloneEndpointVersion(op.ctx, {target, id});
    if (!clone.ok()) return op.AddAPIError("Unable to clone an API Version", clone.error());
    target = clone->VersionNumber;
  }
  record.RecordVersion = current->LockVersion;
  // This request takes the ID before the version, the reverse of the two version requests above;
  // both are int64_t, so a mix-up would compile.
  Result<v0::UpdateAPIVersionResponse> saved =
      op.Client(v0::Client)->UpdateAPIVersion(op.ctx, {id, target, std::move(record)});
  if (!saved.ok()) return op.AddAPIError("Update API Failed", saved.error());
  // Storing target instead of the prior number makes the next update start from the clone.
  return PopulateFromVersion(op, *saved, target, false, m);
}

// Deactivates first, then either hides or deletes the API, depending on whether it has ever been
// active.
Status Delete(Op& op, const APIModel& m, const Settings& settings) {
  log::FromContext(op.ctx)->Debug("Deleting API Resource");
  const int64_t id = m.id.ValueInt64();
  auto client = op.Client(api::Client);
  Result<api::GetEndpointResponse> endpoint = client->GetEndpoint(op.ctx, {id});
  if (!endpoint.ok()) return op.AddAPIError("Unable to read Endpoint", endpoint.error());
  // This waits until the networks show the deactivation, at the pace given by settings, and an
  // error here stops the destroy before anything is hidden or deleted.
  TIVRAK_RETURN_IF_ERROR(DeactivateOnNetworks(op, *client, *endpoint, {"STAGING", "PRODUCTION"}, settings));
  // An API that was ever activated can only be hidden.
  if (endpoint->StagingVersion.Status || endpoint->ProductionVersion.Status) {
    Result<api::HideEndpointResponse> hidden = client->HideEndpoint(op.ctx, {id});
    if (!hidden.ok()) return op.AddAPIError("Deletion of API Failed", hidden.error());
    log::FromContext(op.ctx)->Info("API has been hidden.");
    return Ok();
  }
  if (Status st = client->DeleteEndpoint(op.ctx, {id}); !st.ok()) return op.AddAPIError("Deletion of API Failed", st.error());
  return Ok();
}

// No write carries the active versions: an activation makes them (tivrak_apidefinitions_activation),
// and every read stores the platform's. A configured one is kept only where it is that already.
tfplugin::value::Rule ActiveVersionIsRead(std::string path, std::string_view network) {
  // The same sentence describes the rule and ends both error details, so the documentation and the
  // errors agree.
  const std::string sentence =
      fmt::format("`{}` is never sent: an activation on the {} network sets it. Where set, it is the version "
                  "the platform has active there (a new API has none).",
                  path, network);
  // The check captures path and sentence by value because it runs after this function has
  // returned.
  return tfplugin::value::Rule::Check(
             sentence,
             [path, sentence](const tfplugin::value::RuleView& v, framework::Diagnostics* out) {
               const tfplugin::value::Seen configured = v.Configured(path);
               // Leaving the attribute out is fine; the stored value then stands.
               if (!configured.set()) return;
               const tfplugin::value::Seen stored = v.Prior(path);
               // With version 1 in state, a configured 1 passes and a configured 2 is refused.
               // During a create there is nothing to match, so any configured number is refused.
               if (!v.creating() && stored.set() && stored.text == configured.text) return;
               out->AddError(
                   fmt::format("{} cannot be set to {}", path, configured.text),
                   v.creating() || !stored.set()
                       ? fmt::format("No version of the API is active there. {}", sentence)
                       : fmt::format("The platform has version {} active there. {}", stored.text, sentence),
                   v.PathOf(path));
             })
      .About({path})
      .At(tfplugin::value::RuleStep::kPlan);
}

const importid::Format& APIImportID() {
  // Built once, on the first call, and shared by the resource's description and Import, so the
  // documented form and the parsed one cannot differ.
  static const importid::Format kID = APIVersionID("invalid API id '{value}'", "id", "latest_version");
  return kID;
}

// Reads the version named in the ID, which need not be the highest: "7:1" stores version 1 even if
// 2 exists, and a later Read moves latest_version to 2.
Status Import(Op& op, std::string_view import_id, APIModel& m) {
  log::FromContext(op.ctx)->Debug("Importing API Definitions API resource");
  Result<importid::Parts> parts = APIImportID().Parse(import_id);
  if (!parts.ok()) return importid::Report(op, parts.error());
  const int64_t id = parts->Int(0), version = parts->Int(1);
  Result<api::GetEndpointResponse> endpoint = op.Client(api::Client)->GetEndpoint(op.ctx, {id});
  // A 404 is an ordinary error here, unlike in Read: an import has no earlier state from which the
  // object could be removed.
  if (!endpoint.ok()) return op.AddAPIError("Unable to read Endpoint", endpoint.error());
  Result<v0::GetAPIVersionResponse> doc = op.Client(v0::Client)->GetAPIVersion(op.ctx, {version, id});
  if (!doc.ok()) return op.AddAPIError("Unable to read Version", doc.error());
  PopulateFromEndpoint(*endpoint, m.staging_version, m.production_version);
  TIVRAK_RETURN_IF_ERROR(PopulateFromVersion(op, *doc, version, true, m));
  // Read does not set the contract and group, so an import has to store them; otherwise the next
  // plan would see them change, which their rules refuse.
  m.contract_id = String::Known(doc->ContractID);
  m.group_id = Int64::Known(doc->GroupID);
  return Ok();
}

}  // namespace

// Only Delete waits on the networks, so the settings are copied into its lambda while the other
// operations are plain functions. The 404 under `gone` works together with ReadFailed, which lets
// that error through.
framework::ResourceFactory APIResource(Settings settings) {
  return typed::NewResource<APIModel>(
      {.type_name = "tivrak_apidefinitions_api",
       .name = "API",
       .identity = {"id"},
       .import_id = APIImportID().ImportID(),
       .gone = {api::StatusError(404)},
       .schema = [] { return typed::SchemaOf<APIModel>("API Definition configuration"); },
       .create = Create,
       .read = Read,
       .update = Update,
       .delete_ = [settings](Op& op, const APIModel& m) { return Delete(op, m, settings); },
       .destroys = tfplugin::value::Destroys::Deletes("the API, after deactivating it on each network where "
                                                      "it is active")
                       .Also("An API that was ever activated cannot be deleted: the destroy hides it instead."),
       .import = Import,
       .import_stores = {.stores = "An import stores `api` indented, two spaces a level, as the version the import ID "
                                   "names reads; a create and an update store it compact.",
                         .apply = "A configuration that writes the same document otherwise plans no change: the "
                                  "document is compared by its meaning.",
                         .match = "Any form of the same document plans nothing; the next write of the API stores it "
                                  "compact.",
                         .attributes = {{"api", tfplugin::value::Stored::kOwnForm}}},
       .stated = {tfplugin::value::Stated::Text(
           "latest_version",
           "The highest version of the API when it was last read. Other types make new versions beside it: an "
           "activation of a version that failed on its network (`tivrak_apidefinitions_activation`) activates a copy "
           "of it, and `tivrak_apidefinitions_resource_operations` writes into a copy of a version an activation "
           "locked. The next refresh reads that copy here, and the next change of `api` is written into it.")},
       .rules = {ActiveVersionIsRead("staging_version", "staging"),
                 ActiveVersionIsRead("production_version", "production")}});
}

}  // namespace tivrak::provider::products::apidefinitions
