// tivrak_kelvor_protected_operations: one protected operation of a security policy, its settings
// as a JSON text; the data source of that name reads one operation or the policy's whole list.
#include <fmt/format.h>

#include "apiclient/kelvor/kelvor.h"
#include "provider/products/accountprotection/accountprotection.h"
#include "provider/products/accountprotection/core.h"
#include "provider/products/appsec/datasource.h"
#include "provider/products/appsec/documents.h"
#include "provider/products/appsec/validators.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::provider::products::accountprotection {

namespace {

namespace kelvor = apiclient::kelvor;
namespace sdk = tfplugin::sdk;
using appsec::RequiredInt;
using appsec::RequiredString;

constexpr std::string_view kLabel = "ProtectedOperation";
// What a read leaves out of `protected_operation`: the platform's own members.
const std::vector<std::string>& Dropped() {
  static const std::vector<std::string> dropped = {"operationId", "protectedOperationLink", "metadata"};
  return dropped;
}

struct OperationID {
  int64_t config_id = 0;
  std::string policy_id, operation_id;
};

Result<OperationID> ParseOperationID(std::string_view id) {
  TIVRAK_ASSIGN_OR_RETURN(std::vector<std::string> parts,
                          appsec::SplitID(id, 3, "configID:securityPolicyID:operationID"));
  TIVRAK_ASSIGN_OR_RETURN(int64_t config_id, appsec::ParseID(parts[0]));
  return OperationID{config_id, std::move(parts[1]), std::move(parts[2])};
}

kelvor::OperationRequest Request(const OperationID& id, int64_t version) {
  kelvor::OperationRequest r;
  r.ConfigID = id.config_id;
  r.Version = version;
  r.SecurityPolicyID = id.policy_id;
  r.OperationID = id.operation_id;
  return r;
}

// The read; the refresh takes the operation from the policy's cached list, create and update
// read it alone, so that they see what they wrote.
Status Read(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta, bool cached) {
  Frame f(ctx, meta, "readProtectedOperations");
  TIVRAK_ASSIGN_OR_RETURN(OperationID id, ParseOperationID(d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, f.Latest(id.config_id));
  TIVRAK_ASSIGN_OR_RETURN(kelvor::Object object, [&]() -> Result<kelvor::Object> {
    if (cached) return GetProtectedOperation(f, id.config_id, version, id.policy_id, id.operation_id);
    TIVRAK_ASSIGN_OR_RETURN(kelvor::ListProtectedOperationsResponse one,
                            f.Call("calling 'GetProtectedOperationByID': {}",
                                   f.kelvor->GetProtectedOperationByID(f.ctx, Request(id, version))));
    return FilterProtectedOperation(one, id.config_id, version, id.policy_id, id.operation_id, *f.log);
  }());
  for (const std::string& key : Dropped()) object.erase(key);
  TIVRAK_ASSIGN_OR_RETURN(std::string text, appsec::DocumentText(std::move(object)));
  return appsec::SetAll(d, {{"config_id", sdk::Val::Int64(id.config_id)},
                            {"security_policy_id", id.policy_id},
                            {"operation_id", id.operation_id},
                            {"protected_operation", text}});
}

Status ReadCached(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  return Read(ctx, d, meta, true);
}
Status ReadDirect(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  return Read(ctx, d, meta, false);
}

Status Create(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Frame f(ctx, meta, "createResourceProtectedOperations");
  TIVRAK_ASSIGN_OR_RETURN(int64_t config_id, RequiredInt(d, "config_id"));
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, f.Modifiable(config_id, kLabel));
  TIVRAK_ASSIGN_OR_RETURN(std::string policy_id, RequiredString(d, "security_policy_id"));
  TIVRAK_ASSIGN_OR_RETURN(std::string operation_id, RequiredString(d, "operation_id"));
  TIVRAK_ASSIGN_OR_RETURN(std::string text, RequiredString(d, "protected_operation"));
  TIVRAK_ASSIGN_OR_RETURN(std::string object, appsec::ObjectPayload(text, "operationId", operation_id));

  kelvor::CreateProtectedOperationsRequest req;
  req.ConfigID = config_id;
  req.Version = version;
  req.SecurityPolicyID = policy_id;
  req.JsonPayload.text = "{\"operations\":[" + object + "]}";
  TIVRAK_ASSIGN_OR_RETURN(
      kelvor::ListProtectedOperationsResponse made,
      f.Call("calling 'CreateProtectedOperations': {}", f.kelvor->CreateProtectedOperations(f.ctx, req)));
  ForgetProtectedOperations(f, config_id, version, policy_id);
  // The platform names the operation in its answer; one that does not still created it, under the
  // ID that was sent, so the resource keeps that ID and is tainted rather than lost.
  const json::Any* made_id = made.Operations.empty() ? nullptr : [&]() -> const json::Any* {
    auto it = made.Operations.front().find("operationId");
    return it == made.Operations.front().end() ? nullptr : &it->second;
  }();
  const bool named = made_id != nullptr && made_id->kind() == json::Any::Kind::kString;
  d.SetId(fmt::format("{}:{}:{}", config_id, policy_id, named ? made_id->AsString() : operation_id));
  if (!named) return Error::New("the create answer names no protected operation");
  return Ok();
}

Status Update(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Frame f(ctx, meta, "updateResourceProtectedOperation");
  TIVRAK_ASSIGN_OR_RETURN(OperationID id, ParseOperationID(d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, f.Modifiable(id.config_id, kLabel));
  TIVRAK_ASSIGN_OR_RETURN(std::string text, RequiredString(d, "protected_operation"));
  kelvor::UpdateProtectedOperationRequest req;
  static_cast<kelvor::OperationRequest&>(req) = Request(id, version);
  TIVRAK_ASSIGN_OR_RETURN(req.JsonPayload.text, appsec::ObjectPayload(text));
  TIVRAK_RETURN_IF_ERROR(
      f.Call("calling 'UpdateProtectedOperation': {}", f.kelvor->UpdateProtectedOperation(f.ctx, req)));
  ForgetProtectedOperations(f, id.config_id, version, id.policy_id);
  return Ok();
}

Status Delete(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Frame f(ctx, meta, "deleteResourceProtectedOperation");
  TIVRAK_ASSIGN_OR_RETURN(OperationID id, ParseOperationID(d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, f.Modifiable(id.config_id, kLabel));
  TIVRAK_RETURN_IF_ERROR(f.Call("calling 'RemoveProtectedOperation': {}",
                                f.kelvor->RemoveProtectedOperation(f.ctx, Request(id, version))));
  ForgetProtectedOperations(f, id.config_id, version, id.policy_id);
  d.SetId("");
  return Ok();
}

}  // namespace

sdk::Resource ProtectedOperationsResource() {
  sdk::Resource r;
  r.schema = {{"config_id", ConfigID()},
              {"security_policy_id", PolicyID()},
              {"operation_id", sdk::String().Required().Description("Identifies a protected operation")},
              {"protected_operation", appsec::JSONDocumentAttr(Dropped()).Required()}};
  r.read = schemamap::ReadOrRemove("Protected Operation", Gone(), ReadCached);
  r.create = schemamap::ThenRead(Create, schemamap::Run(ReadDirect));
  r.update = appsec::UpdateThenRead(Update, schemamap::Run(ReadDirect));
  r.delete_ = schemamap::Run(Delete);
  r.importer = sdk::PassthroughImporter();
  r.customize_diff = appsec::PlanChecks({appsec::VerifyUnchanged(std::string(kProduct), "config_id"),
                                         appsec::VerifyUnchanged(std::string(kProduct), "security_policy_id"),
                                         appsec::VerifyUnchanged(std::string(kProduct), "operation_id")});
  return r;
}

sdk::Resource ProtectedOperationsDataSource() {
  return appsec::DataSource({
      .name = "readDataSourceProtectedOperations",
      .product = std::string(kProduct),
      .schema = {{"config_id", ConfigID()},
                 {"security_policy_id", PolicyID()},
                 {"operation_id", sdk::String().Optional().Description(
                                      "Identifies a specific protected operation. If not provided, all "
                                      "operations will be returned.")},
                 {"json", sdk::String().Computed()}},
      .read = [](appsec::Reading& r) -> Result<appsec::Output> {
        r.step.Enter();
        auto client = r.step.meta->Client()->Get(kelvor::Client);
        TIVRAK_ASSIGN_OR_RETURN(std::string operation_id, appsec::OptionalString(r.d, "operation_id"));
        kelvor::OperationRequest req;
        req.ConfigID = r.config_id;
        req.Version = r.version;
        req.SecurityPolicyID = r.policy_id;
        req.OperationID = operation_id;
        Result<kelvor::ListProtectedOperationsResponse> got =
            operation_id.empty() ? client->ListProtectedOperations(r.step.ctx, req)
                                 : client->GetProtectedOperationByID(r.step.ctx, req);
        if (!got.ok()) {
          r.step.log->Errorf("calling 'ListProtectedOperations or GetProtectedOperationByID': {}",
                             got.error().Message());
          return got.error();
        }
        appsec::Output out{.id = fmt::format("{}:{}", r.config_id, r.policy_id)};
        TIVRAK_ASSIGN_OR_RETURN(out.json, json::Marshal(*got));
        return out;
      },
  });
}

}  // namespace tivrak::provider::products::accountprotection
