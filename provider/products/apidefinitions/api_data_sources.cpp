// tivrak_apidefinitions_api (one API by ID or exact name, its highest version's document) and
// tivrak_apidefinitions_openapi (a local OpenAPI or Swagger file, or a zip of one, turned into an
// API document by the platform).
#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "provider/core/log/log.h"
#include "provider/core/validators/validators.h"
#include "provider/products/apidefinitions/apidefinitions.h"

namespace tivrak::provider::products::apidefinitions {

namespace {

using framework::Int64;
using framework::String;
using typed::Op;

// The custom type lets two copies of one document that differ only in layout or order count as
// equal. No validator is attached, because the read writes this value, not the user.
framework::Attribute ComputedAPIRules(framework::Attribute a) { return std::move(a).CustomType(APIStateType()); }
// Both checks run on the configured path before ReadOpenAPI uses it. A directory can still pass
// them, so the read tests for one itself.
framework::Attribute FilePathRules(framework::Attribute a) {
  return std::move(a).Validators({validators::NotEmptyString(), validators::FileReadable()});
}
framework::Attribute NotEmptyRules(framework::Attribute a) {
  return std::move(a).Validators({validators::NotEmptyString()});
}

// The configuration gives either id or name, and ReadAPI fills the other members. It leaves name
// as configured, so a lookup by ID keeps it null.
struct APILookupModel {
  Int64 id;
  String name, api, contract_id;
  Int64 group_id, latest_version, staging_version, production_version;
  // Computed too: looked up by its name, the read writes its ID.
  TIVRAK_ROWS(APILookupModel, TIVRAK_ATTR(id).OptionalComputed("Unique identifier of the API"),
              TIVRAK_ATTR(name).Optional("Name of the API"),
              TIVRAK_ATTR(api).Computed("The document of the highest version, as indented JSON.").With(ComputedAPIRules),
              TIVRAK_ATTR(contract_id).Computed("The contract, without the 'ctr_' prefix."),
              TIVRAK_ATTR(group_id).Computed("The group, without the 'grp_' prefix."),
              TIVRAK_ATTR(latest_version).Computed("The highest version number."),
              TIVRAK_ATTR(staging_version).Computed("The version active on staging."),
              TIVRAK_ATTR(production_version).Computed("The version active on production."))
};

struct OpenAPIModel {
  String file_path, api_file_name, api;
  TIVRAK_ROWS(OpenAPIModel, TIVRAK_ATTR(file_path).Required("Path to OpenAPI/Swagger file").With(FilePathRules),
              TIVRAK_ATTR(api_file_name).Optional("Main API file name in case of zip archive").With(NotEmptyRules),
              // Computed too: a read that waits for apply plans it unknown, not null.
              TIVRAK_ATTR(api).OptionalComputed("The resulting document as indented JSON."))
};

// The first endpoint named exactly `name`, looked for on every page of the endpoints whose name
// contains it.
Result<api::Endpoint> FindAPIByName(const Context& ctx, api::APIDefinitions& client, const std::string& name) {
  // One request object serves every page: the filter and page size stay as set here, and the loop
  // changes Page alone.
  api::ListEndpointsRequest req;
  req.PageSize = 1000;
  req.Contains = name;
  int64_t seen = 0;
  for (req.Page = 1;; ++req.Page) {
    TIVRAK_ASSIGN_OR_RETURN(api::ListEndpointsResponse page, client.ListEndpoints(ctx, req));
    // The filter matches parts of names, so a search for "pets" also returns "pets-0". Comparing
    // the whole name, letter case included, picks the right one.
    for (const api::Endpoint& e : page.APIEndpoints)
      if (e.APIEndpointName == name) return e;
    // With 1001 matches, page 1 brings seen to 1000, which is below TotalSize, so page 2 is asked
    // for and ends the loop at 1001. The test for an empty page ends it too if the platform
    // delivers fewer endpoints than TotalSize promises.
    seen += static_cast<int64_t>(page.APIEndpoints.size());
    if (page.APIEndpoints.empty() || seen >= page.TotalSize) break;
  }
  return Errorf("unable to find API with Name {}", name);
}

// Settles the ID first, then makes three requests with it: the version list for the highest
// number, the endpoint for the active versions, and the document of that highest version. A
// failure at any step ends the read with an error.
Status ReadAPI(Op& op, APILookupModel& m) {
  log::FromContext(op.ctx)->Debug("API Definitions Configuration DataSource Read");
  auto client = op.Client(api::Client);
  int64_t id = m.id.ValueInt64();
  // The config validator in APIDataSource lets exactly one of id and name be set, so a null id
  // means the lookup goes by name.
  if (m.id.IsNull()) {
    Result<api::Endpoint> found = FindAPIByName(op.ctx, *client, m.name.ValueString());
    if (!found.ok()) return op.AddAPIError("Error retrieving API", found.error());
    id = found->APIEndpointID;
  }
  api::ListEndpointVersionsRequest list;
  list.APIEndpointID = id;
  Result<api::ListEndpointVersionsResponse> versions = client->ListEndpointVersions(op.ctx, list);
  if (!versions.ok()) {
    // As yields null when the error did not come from the API, for example a failed connection, so
    // the pointer is tested before its status. Statuses 403 and 404 both read as an API that
    // cannot be found; other failures keep their own message.
    const api::Error* rec = As<api::Error>(versions.error());
    if (rec != nullptr && (rec->Status == 403 || rec->Status == 404))
      return op.AddError("Error retrieving API", fmt::format("unable to find API with ID {}", id));
    return op.AddError("Error retrieving API", fmt::format("Could not retrieve Endpoint Version List for API ID {}: {}",
                                                           id, versions.error().Message()));
  }
  const api::APIVersion* latest = Latest(*versions);
  const int64_t version = latest ? latest->VersionNumber : 0;
  Result<api::GetEndpointResponse> endpoint = client->GetEndpoint(op.ctx, {id});
  if (!endpoint.ok()) return op.AddAPIError("Error retrieving API", endpoint.error());
  // The braces fill the request by position, version before ID. Both are int64_t, so swapping them
  // would still compile and would ask for the wrong document.
  Result<v0::GetAPIVersionResponse> doc = op.Client(v0::Client)->GetAPIVersion(op.ctx, {version, id});
  if (!doc.ok()) return op.AddAPIError("Error retrieving API", doc.error());
  // PopulateFromVersion writes into the resource's model, so a temporary one receives the values
  // and the three members it sets are copied into m below.
  APIModel shape;
  PopulateFromEndpoint(*endpoint, m.staging_version, m.production_version);
  TIVRAK_RETURN_IF_ERROR(PopulateFromVersion(op, *doc, version, true, shape));
  // This is how a lookup by name ends up with the API's ID in state.
  m.id = shape.id;
  m.api = shape.api;
  m.latest_version = shape.latest_version;
  // PopulateFromVersion leaves the contract and group alone, so they are taken from the document
  // here.
  m.contract_id = String::Known(doc->ContractID);
  m.group_id = Int64::Known(doc->GroupID);
  return Ok();
}

Status ReadOpenAPI(Op& op, OpenAPIModel& m) {
  log::FromContext(op.ctx)->Debug("API Definitions OpenAPI DataSource Read");
  const std::string& path = m.file_path.ValueString();
  std::error_code ec;
  // Opening a directory as a file can succeed on Linux and fail only when it is read, so it is
  // ruled out first. The error_code form does not throw; a missing path gives false and is
  // reported by the open check below.
  if (std::filesystem::is_directory(path, ec))
    return op.AddError("Unable to read file content", fmt::format("read {}: is a directory", path));
  // Binary mode keeps the bytes as they are on disk, which a zip archive needs.
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return op.AddError("Unable to read file content", fmt::format("open {}: cannot be opened", path));
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return op.AddError("Unable to read file content", fmt::format("read {}: read failed", path));
  v0::FromOpenAPIFileRequest req{std::move(content), m.api_file_name.ValueStringPointer()};
  Result<v0::FromOpenAPIFileResponse> mapped = op.Client(v0::Client)->FromOpenAPIFile(op.ctx, std::move(req));
  // Only a failed request ends the read here. Problems reported inside a successful answer become
  // warnings and api is still set.
  if (!mapped.ok()) return op.AddAPIError("Mapping OpenAPI File Failed", mapped.error());
  // What the platform could not read of the file; the document it made of the rest stays the result.
  for (const v0::Error& problem : mapped->Problems) {
    // A warning needs a summary, so a problem that has only a detail gets a general one.
    op.AddWarning(problem.Title.empty() ? "The platform could not read part of the OpenAPI file" : problem.Title,
                  problem.Detail);
  }
  Result<std::string> text = SerializeIndent(mapped->API);
  if (!text.ok()) return op.AddError("Unable to serialize API state", text.error().Message());
  m.api = String::Known(std::move(*text));
  return Ok();
}

}  // namespace

// The validator on id and name is what ReadAPI relies on when it takes a null id to mean a lookup
// by name.
framework::DataSourceFactory APIDataSource() {
  return typed::NewDataSource<APILookupModel>(
      {.type_name = "tivrak_apidefinitions_api",
       .name = "API",
       .schema = [] { return typed::SchemaOf<APILookupModel>("API Definition configuration"); },
       .nothing_matches = typed::NothingMatches::Error(),
       .read = ReadAPI,
       .config_validators = {framework::ExactlyOneOfConfig(
           {framework::PathExpression::MatchRoot("id"), framework::PathExpression::MatchRoot("name")})}});
}

// Unlike the lookup of an API, an empty result is valid here: the read then stores the empty
// document as text, not null.
framework::DataSourceFactory OpenAPIDataSource() {
  return typed::NewDataSource<OpenAPIModel>(
      {.type_name = "tivrak_apidefinitions_openapi",
       .name = "OpenAPI file",
       .schema = [] { return typed::SchemaOf<OpenAPIModel>("Map OpenAPI/Swagger file to API configuration"); },
       // A file the platform reads nothing of gives an empty document, with its problems as warnings.
       .nothing_matches = typed::NothingMatches::Empty(),
       .stated = {tfplugin::value::Stated::Text(
           "", "What the platform could not read of the file comes back as warnings, one for each problem it "
               "reports, and `api` holds the document it made of the rest.")},
       .read = ReadOpenAPI});
}

}  // namespace tivrak::provider::products::apidefinitions
