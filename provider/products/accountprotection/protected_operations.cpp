// tivrak_kelvor_protected_operations: one protected operation of a security policy, its settings
// as a JSON text; the data source of that name reads one operation or the policy's whole list.
#include <fmt/format.h>

#include "apiclient/kelvor/kelvor.h"
#include "base/rehearsal.h"
#include "base/request_counts.h"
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

using appsec::DocumentPlace;
using Object = appsec::VersionObject<kelvor::AccountProtection>;

// The full address of one operation, shared by the update, the read by ID and the delete. The
// create fills its own request, because there the ID travels in the body.
kelvor::OperationRequest Request(const DocumentPlace& p) {
  kelvor::OperationRequest r;
  r.ConfigID = p.config_id;
  r.Version = p.version;
  r.SecurityPolicyID = p.policy_id;
  r.OperationID = p.id;
  return r;
}

// The operation's write: a create sends it in a list, with its ID member; an update alone.
Status Send(const Object::Frame& f, DocumentPlace& p, bool create, const std::string& object) {
  Rehearsal::Document(f.ctx, "protected_operation", "JsonPayload");
  if (!create) {
    Rehearsal::Wrote(f.ctx, "operation_id", "OperationID");
    kelvor::UpdateProtectedOperationRequest req;
    // Assigning through the base reference fills just the address part of the update request; the
    // payload is set separately below.
    static_cast<kelvor::OperationRequest&>(req) = Request(p);
    req.JsonPayload.text = object;
    // A failed update returns here, so the cached list is dropped only after the platform has
    // accepted the write. Dropping it before the call would let a read in between store the old
    // settings again.
    TIVRAK_RETURN_IF_ERROR(
        f.Call("calling 'UpdateProtectedOperation': {}", f.api->UpdateProtectedOperation(f.ctx, req)));
    ForgetProtectedOperations(f, p.config_id, p.version, p.policy_id);
    return Ok();
  }
  kelvor::CreateProtectedOperationsRequest req;
  req.ConfigID = p.config_id;
  req.Version = p.version;
  req.SecurityPolicyID = p.policy_id;
  // `object` is already JSON text and is spliced in unquoted, so it must be one complete object.
  // {"name":"login","operationId":"op1"} becomes
  // {"operations":[{"name":"login","operationId":"op1"}]}.
  req.JsonPayload.text = "{\"operations\":[" + object + "]}";
  TIVRAK_ASSIGN_OR_RETURN(
      kelvor::ListProtectedOperationsResponse made,
      f.Call("calling 'CreateProtectedOperations': {}", f.api->CreateProtectedOperations(f.ctx, req)));
  // Done before the answer is examined: the write has happened even when the answer turns out to
  // be unusable, and the cached list is out of date either way.
  ForgetProtectedOperations(f, p.config_id, p.version, p.policy_id);
  // The platform names the operation in its answer; one that does not still created it, under the
  // ID that was sent, so the resource keeps that ID and is tainted rather than lost.
  const json::Any* made_id = made.Operations.empty() ? nullptr : [&]() -> const json::Any* {
    auto it = made.Operations.front().find("operationId");
    return it == made.Operations.front().end() ? nullptr : &it->second;
  }();
  // Three answers end here: an empty list, a first operation without an "operationId", and an ID
  // that is not text. In each case `p.id` keeps the ID that was sent.
  if (made_id == nullptr || made_id->kind() != json::Any::Kind::kString) {
    RequestCounts::Denied(f.ctx);
    return Error::Wrapping("the create answer names no protected operation",
                           {appsec::version_object::ErrMadeThenFailed});
  }
  // `p` is the caller's own place, so from here on the operation goes by the ID the platform
  // answered with.
  p.id = made_id->AsString();
  return Ok();
}

}  // namespace

// Builds the resource from hooks handed to VersionObjectResource. `input` turns the configuration
// into a payload and returns the function that sends it, `get` pairs a fetch with a function that
// stores the result, and `remove` deletes. Every write among them ends, once the platform has
// accepted it, by forgetting the policy's cached list; a new write has to do the same.
sdk::Resource ProtectedOperationsResource() {
  sdk::Resource r = appsec::VersionObjectResource(
      Object{
          .type = "tivrak_kelvor_protected_operations",
          .product = std::string(kProduct),
          .create_name = "createResourceProtectedOperations",
          .read_name = "readProtectedOperations",
          .update_name = "updateResourceProtectedOperation",
          .delete_name = "deleteResourceProtectedOperation",
          .display = "Protected Operation",
          .label = std::string(kLabel),
          .layout = {.policy = appsec::version_object::Policy::kRequired,
                     .id_attribute = "operation_id",
                     .named = true},
          .schema = {{"config_id", ConfigID()},
                     {"security_policy_id", PolicyID()},
                     {"operation_id",
                      sdk::String().Required().Description("Identifies a protected operation")},
                     {"protected_operation", appsec::JSONDocumentAttr(Dropped()).Required().Description(
                                                "JSON-encoded settings of the protected operation")}},
          .input = [](const sdk::ResourceData& d, const DocumentPlace& p,
                      bool create) -> Result<Object::Send> {
            TIVRAK_ASSIGN_OR_RETURN(std::string text, RequiredString(d, "protected_operation"));
            // A create needs the ID inside the object, since the operations are sent as a list and
            // the request has no other place for it. An update names the operation in the request,
            // so its object goes without one.
            TIVRAK_ASSIGN_OR_RETURN(std::string object, create ? appsec::ObjectPayload(text, "operationId", p.id)
                                                               : appsec::ObjectPayload(text));
            // The payload is moved into the returned function, which therefore does not depend on
            // `text` or on the resource data when it runs later.
            return Object::Send([object = std::move(object)](const Object::Frame& f, DocumentPlace& p, bool create) {
              return Send(f, p, create, object);
            });
          },
          // The refresh takes the operation from the policy's cached list, create and update read
          // it alone, so that they see what they wrote.
          .get = appsec::version_object::Reads<kelvor::Object, kelvor::AccountProtection>(
              [](const Object::Frame& f, const DocumentPlace& p, bool refresh) -> Result<kelvor::Object> {
                // With the cache off this also ends in a read by ID, made inside
                // GetProtectedOperation.
                if (refresh) return GetProtectedOperation(f, p.config_id, p.version, p.policy_id, p.id);
                TIVRAK_ASSIGN_OR_RETURN(kelvor::ListProtectedOperationsResponse one,
                                        f.Call("calling 'GetProtectedOperationByID': {}",
                                               f.api->GetProtectedOperationByID(f.ctx, Request(p))));
                // The read by ID answers with a list too. Searching it means that an answer
                // holding some other operation counts as not found instead of being stored under
                // this ID.
                return FilterProtectedOperation(one, p.config_id, p.version, p.policy_id, p.id, *f.log);
              },
              [](sdk::ResourceData& d, kelvor::Object object, const DocumentPlace&) -> Status {
                // The text held so far goes to StoredDocument together with the answer and the
                // member names to leave out. After a refresh the state thus holds
                // {"limit":3,"name":"login",...} without "operationId" or the link.
                TIVRAK_ASSIGN_OR_RETURN(std::string prior, appsec::OptionalString(d, "protected_operation"));
                TIVRAK_ASSIGN_OR_RETURN(std::string text, appsec::StoredDocument(std::move(object), prior, Dropped()));
                return appsec::Set(d, "protected_operation", text);
              }),
          .remove = [](const Object::Frame& f, const DocumentPlace& p) -> Status {
            // A failed delete returns before the cache is touched, and its error is passed on, so
            // the operation stays in the state and can be destroyed again.
            TIVRAK_RETURN_IF_ERROR(f.Call("calling 'RemoveProtectedOperation': {}",
                                          f.api->RemoveProtectedOperation(f.ctx, Request(p))));
            ForgetProtectedOperations(f, p.config_id, p.version, p.policy_id);
            return Ok();
          },
          .destroys = tfplugin::value::Destroys::Deletes("the operation from the policy"),
          .gone = Gone(),
          .rules = {appsec::Unchanged(std::string(kProduct), "config_id"),
                    appsec::Unchanged(std::string(kProduct), "security_policy_id"),
                    appsec::Unchanged(std::string(kProduct), "operation_id"),
                    appsec::ObjectDocument("protected_operation")},
      },
      kelvor::Client);
  r.description = "Manages one protected operation of a security policy, which account protection watches.";
  r.import_stores = appsec::WholeAnswerImported("protected_operation");
  return r;
}

// Reads straight from the client and not through the cached list, and publishes the answer as it
// came, where the resource strips the platform's own members.
sdk::Resource ProtectedOperationsDataSource() {
  sdk::Resource ds = appsec::DataSource({
      .name = "readDataSourceProtectedOperations",
      .product = std::string(kProduct),
      .schema = {{"config_id", ConfigID()},
                 {"security_policy_id", PolicyID()},
                 {"operation_id", sdk::String().Optional().Description(
                                      "Identifies a specific protected operation. If not provided, all "
                                      "operations will be returned.")},
                 {"json", appsec::JSONAttr()}},
      .nothing_matches = appsec::NothingMatches::Empty().UnmatchedFails({"operation_id"}),
      .read = [](appsec::Reading& r) -> Result<appsec::Output> {
        r.step.Enter();
        auto client = r.step.meta->Client()->Get(kelvor::Client);
        // An attribute that is not set comes back as an empty text, which selects the whole list
        // below.
        TIVRAK_ASSIGN_OR_RETURN(std::string operation_id, appsec::OptionalString(r.d, "operation_id"));
        kelvor::OperationRequest req;
        req.ConfigID = r.config_id;
        req.Version = r.version;
        req.SecurityPolicyID = r.policy_id;
        req.OperationID = operation_id;
        // Both calls give the same response type, so a single operation also arrives as an
        // "operations" list, with one entry, and users of `json` can read both forms alike.
        Result<kelvor::ListProtectedOperationsResponse> got =
            operation_id.empty() ? client->ListProtectedOperations(r.step.ctx, req)
                                 : client->GetProtectedOperationByID(r.step.ctx, req);
        // One message serves both calls, so the log line alone does not tell which of them failed.
        if (!got.ok()) {
          r.step.log->Errorf("calling 'ListProtectedOperations or GetProtectedOperationByID': {}",
                             got.error().Message());
          return got.error();
        }
        // For configuration 7 and policy "pol" the ID is "7:pol". The operation ID takes no part
        // in it, so a read of one operation has the same ID as a read of the whole list.
        appsec::Output out{.id = fmt::format("{}:{}", r.config_id, r.policy_id)};
        // The whole response is written out, metadata and links included.
        TIVRAK_ASSIGN_OR_RETURN(out.json, json::Marshal(*got));
        return out;
      },
  });
  ds.description = "Reads the protected operations of a security policy, or one of them.";
  return ds;
}

}  // namespace tivrak::provider::products::accountprotection
