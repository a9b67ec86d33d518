/*
 * Implements the Terraform resource for reporting groups: its schema, a check on planned changes,
 * and create, read, update, delete and import against the reporting groups API. Plans and states
 * are decoded into ResourceModel, whose access_group and contract stay generic objects until a
 * method unpacks them into the smaller models. Requests carry IDs without their prefixes, and
 * PopulateContract and PopulateAccessGroup write the platform's answers back into the model before
 * it is stored. The operations collect diagnostics on the response and stop at the first error, so
 * a later step can rely on the earlier ones. All parsing of user input happens before the API
 * call.
 */
#include <fmt/format.h>

#include <string>
#include <vector>

#include "apiclient/reportinggroups/reportinggroups.h"
#include "base/text.h"
#include "provider/core/common/str/str.h"
#include "provider/core/customtypes/customtypes.h"
#include "provider/core/meta/meta.h"
#include "provider/core/planmodifiers/planmodifiers.h"
#include "provider/core/text/text.h"
#include "provider/core/validators/validators.h"
#include "provider/products/reportinggroups/helpers.h"
#include "provider/products/reportinggroups/reportinggroups.h"
#include "tfplugin/framework/model.h"
#include "tfplugin/hostlog/hostlog.h"

namespace tivrak::provider::products::reportinggroups {

namespace {

namespace rg = apiclient::reportinggroups;
namespace hostlog = tfplugin::hostlog;
namespace value = tfplugin::value;
using framework::Attribute;
using framework::Diagnostics;
using framework::Int64;
using framework::Object;
using framework::Set;
using framework::String;
using value::AttributePath;
using common::str::GetInt64ID;
using customtypes::NewIgnorePrefixType;
using planmodifiers::EqualUpToPrefixFunc;
using planmodifiers::PreventStringUpdate;
using planmodifiers::StringRequiredForCreate;
using planmodifiers::StringUseStateIf;
using validators::NotEmptyString;

// Prefixes a user may write in front of an ID. They are cut off before a request is built, so a
// contract given as "ctr_1-ABC" is sent as "1-ABC".
constexpr std::string_view kContractPrefix = "ctr_";
constexpr std::string_view kGroupPrefix = "grp_";
constexpr std::string_view kCPCodePrefix = "cpc_";
// Serves twice: it configures the splitter in ImportState and is quoted in that method's error
// messages, so an edit here changes both what is parsed and what users are told.
constexpr std::string_view kImportFormat = "reportingGroupID[,groupID]";

// Fields() ties attribute names to members. The names must stay the same as those in
// AccessGroupSchema(), because SetAccessGroup converts this struct to the object type derived from
// that schema. group_id may be null, namely after an import that gave no group.
struct AccessGroupModel {
  String contract_id;
  String group_id;
  static constexpr auto Fields() {
    return std::make_tuple(framework::Field("contract_id", &AccessGroupModel::contract_id),
                           framework::Field("group_id", &AccessGroupModel::group_id));
  }
};

// cp_code_id is kept as a string because users may write it with its prefix; ParsedCPCodeIDs turns
// it into a number for requests. cp_code_name is filled from the platform's answers and is not
// read when a request is built.
struct CPCodeModel {
  String cp_code_id;
  String cp_code_name;
  static constexpr auto Fields() {
    return std::make_tuple(framework::Field("cp_code_id", &CPCodeModel::cp_code_id),
                           framework::Field("cp_code_name", &CPCodeModel::cp_code_name));
  }
};

// cp_codes is a framework Set, so the order in which the platform returns the CP codes does not
// show up as a difference between plan and state.
struct ContractModel {
  String contract_id;
  Set cp_codes;
  static constexpr auto Fields() {
    return std::make_tuple(framework::Field("contract_id", &ContractModel::contract_id),
                           framework::Field("cp_codes", &ContractModel::cp_codes));
  }
};

// access_group and contract are Objects and not nested structs, so that they can also be null;
// ImportState starts from null ones. Changing a nested field therefore takes three steps: unpack
// with ObjectAs, edit the record, and write it back with SetAccessGroup or SetContract.
struct ResourceModel {
  Int64 reporting_group_id;
  String reporting_group_name;
  Object access_group;
  Object contract;
  static constexpr auto Fields() {
    return std::make_tuple(framework::Field("reporting_group_id", &ResourceModel::reporting_group_id),
                           framework::Field("reporting_group_name", &ResourceModel::reporting_group_name),
                           framework::Field("access_group", &ResourceModel::access_group),
                           framework::Field("contract", &ResourceModel::contract));
  }
};

// ---- schema ----

Attribute AccessGroupSchema() {
  // group_id is optional here, with StringRequiredForCreate for the create case, because a group
  // imported without one has a null group_id in state and must still accept a configuration that
  // omits it. Only contract_id has the prefix-ignoring type; for group_id the prefix is dealt with
  // by the StringUseStateIf modifier alone.
  return framework::SingleNestedAttribute(
             "access_group",
             {framework::StringAttribute("contract_id")
                  .Required()
                  .CustomType(NewIgnorePrefixType(std::string(kContractPrefix)))
                  .Validators({NotEmptyString()})
                  .PlanModifiers({StringUseStateIf(EqualUpToPrefixFunc(std::string(kContractPrefix))),
                                  PreventStringUpdate()})
                  .Description("Identifies the contract assigned to the access control group."),
              framework::StringAttribute("group_id")
                  .Optional()
                  .PlanModifiers({StringUseStateIf(EqualUpToPrefixFunc(std::string(kGroupPrefix))),
                                  StringRequiredForCreate()})
                  .Description("Identifies the access control group. It is required for reporting group creation "
                               "and cannot be updated.")})
      .Required()
      .Description("The access control group that controls access to specific CP codes.");
}

// Users list only the IDs. The names are computed, and PopulateContract takes them from the
// platform's answer after each create, read, update or import.
Attribute CPCodesSchema() {
  return framework::SetNestedAttribute(
             "cp_codes", {framework::StringAttribute("cp_code_id")
                              .Required()
                              .CustomType(NewIgnorePrefixType(std::string(kCPCodePrefix)))
                              .Validators({NotEmptyString()})
                              .Description("Identifies a CP code."),
                          framework::StringAttribute("cp_code_name")
                              .Computed()
                              .Description("The descriptive label for the CP code.")})
      .Required()
      .Validators({framework::SetSizeAtLeast(1)})
      .Description("A collection of CP codes assigned to the reporting group.");
}

// The API takes and returns a list of contracts, while this schema allows a single object. Create
// and Update wrap it into a list of one, and PopulateContract keeps the first contract of an
// answer.
Attribute ContractSchema() {
  return framework::SingleNestedAttribute(
             "contract", {framework::StringAttribute("contract_id")
                              .Required()
                              .CustomType(NewIgnorePrefixType(std::string(kContractPrefix)))
                              .Validators({NotEmptyString()})
                              .PlanModifiers({StringUseStateIf(EqualUpToPrefixFunc(std::string(kContractPrefix))),
                                              PreventStringUpdate()})
                              .Description("Identifies the contract assigned to the reporting group."),
                          CPCodesSchema()})
      .Required()
      .Description(
          "A collection of contracts and CP codes assigned to the reporting group. Exactly one contract is allowed.");
}

// Derives the object type from the schema, so the two cannot drift apart when an attribute is
// added. The static local is built on the first call and shared by later ones; the next two
// functions work the same way.
const value::Type& AccessGroupType() {
  static const value::Type t = AccessGroupSchema().NestedObjectType();
  return t;
}
const value::Type& ContractType() {
  static const value::Type t = ContractSchema().NestedObjectType();
  return t;
}
const value::Type& CPCodeType() {
  static const value::Type t = CPCodesSchema().NestedObjectType();
  return t;
}

// ---- model helpers ----

Diagnostics SetAccessGroup(ResourceModel& m, const AccessGroupModel& r) {
  return framework::ObjectValueFrom(AccessGroupType(), r, &m.access_group);
}
Diagnostics SetContract(ResourceModel& m, const ContractModel& r) {
  return framework::ObjectValueFrom(ContractType(), r, &m.contract);
}
// Call this before SetContract: that one converts the ContractModel as it stands, so CP codes set
// afterwards would not reach the resource model.
Diagnostics SetCPCodes(ContractModel& c, const std::vector<CPCodeModel>& codes) {
  return framework::SetValueFrom(CPCodeType(), codes, &c.cp_codes);
}

// Appends to out without clearing it, so callers pass an empty vector. It stops at the first ID
// that does not convert, and out may then hold the IDs before it; both callers return on the
// error, so a partial list is not sent.
Diagnostics ParsedCPCodeIDs(const ContractModel& c, std::vector<int64_t>* out) {
  std::vector<CPCodeModel> codes;
  Diagnostics diags = framework::ElementsAs(c.cp_codes, &codes);
  if (diags.HasError()) return diags;
  for (const CPCodeModel& code : codes) {
    Result<int64_t> id = GetInt64ID(code.cp_code_id.ValueString(), kCPCodePrefix);
    if (!id.ok()) {
      diags.AddError("Invalid CP Code ID", fmt::format("Error with conversion CP Code ID string to int64. Got {}: {}",
                                                       Quote(code.cp_code_id.ValueString()), id.error().Message()));
      return diags;
    }
    out->push_back(*id);
  }
  return diags;
}

// Starts from the record the model already holds, so that group_id survives while contract_id is
// replaced by the platform's. Building a fresh record each time would lose the user's group_id on
// every Read.
Diagnostics PopulateAccessGroup(ResourceModel& m, const rg::AccessGroup& answer) {
  Diagnostics diags;
  AccessGroupModel rec;
  if (m.access_group.IsKnown()) {
    diags.Append(framework::ObjectAs(m.access_group, &rec));
    if (diags.HasError()) return diags;
  }
  // The group number of the answer is never used: group_id is what the user gave.
  rec.contract_id = String::Known(answer.ContractID);
  diags.Append(SetAccessGroup(m, rec));
  return diags;
}

// Replaces the whole contract object with what the platform returned. IDs are stored bare: a CP
// code planned as "cpc_123" comes back as "123", and the attributes concerned use the
// prefix-ignoring type. On an error the model's contract is left as it was.
Diagnostics PopulateContract(ResourceModel& m, const json::List<rg::Contract>& contracts) {
  Diagnostics diags;
  if (contracts.empty()) {
    diags.AddError("No Contract Data", "Expected one contract in API response, but got none.");
    return diags;
  }
  const rg::Contract& first = contracts.front();
  // More than one contract is a warning, not an error, so callers carry on with the first. For
  // contracts A, B and C the message gives a count of 3, keeps A and lists B and C as ignored; the
  // loop starts at 1 for that reason.
  if (contracts.size() > 1) {
    std::string others;
    for (size_t i = 1; i < contracts.size(); ++i) others += (i > 1 ? ", " : "") + Quote(contracts[i].ContractID);
    diags.AddWarning("Multiple Contracts in API Response",
                     fmt::format("Expected one contract in API response, but got {}. Only contract {} is kept; "
                                 "ignored: {}.",
                                 contracts.size(), Quote(first.ContractID), others));
  }
  ContractModel c;
  c.contract_id = String::Known(first.ContractID);
  std::vector<CPCodeModel> codes;
  codes.reserve(first.CPCodes.size());
  for (const rg::CPCode& code : first.CPCodes) {
    codes.push_back({String::Known(std::to_string(code.CPCodeID)), String::Known(code.CPCodeName)});
  }
  diags.Append(SetCPCodes(c, codes));
  if (diags.HasError()) return diags;
  diags.Append(SetContract(m, c));
  return diags;
}

// The logger comes from the context, so a message carries the group ID only when the context
// passed in was made by WithGroupID.
void Debug(const Context& ctx, std::string_view message, const hostlog::Args& args = {}) {
  hostlog::FromContext(ctx)->Debug(message, args);
}

// Returns a new context and leaves ctx alone. Callers pass the result to the API client too, so
// that code logging through that context has the group ID attached as well.
Context WithGroupID(const Context& ctx, int64_t id) {
  return hostlog::WithLogger(ctx, hostlog::FromContext(ctx)->With({"reporting_group_id", id}));
}

// ---- the resource ----

class ReportingGroupsResource final : public meta::Resource {
 public:
  // The type name is written out in full; the provider name in the request is not used to build
  // it.
  void Metadata(const Context&, const framework::MetadataRequest&, framework::MetadataResponse* resp) override {
    resp->type_name = "tivrak_reportinggroups_group";
  }

  void Schema(const Context&, framework::SchemaResponse* resp) override {
    // UseStateForUnknown carries the known ID into the plan of an update, where a computed value
    // would otherwise show as known after apply. The group's name has no modifier that blocks
    // changes, as Update sends it.
    resp->schema = framework::Schema{
        .version = 0,
        .description = "Manages a Reporting Group, which organizes CP codes under a named group for reporting purposes.",
        .attributes = {
            framework::Int64Attribute("reporting_group_id")
                .Computed()
                .PlanModifiers({framework::UseStateForUnknown()})
                .Description("Unique identifier of the reporting group. Populated after creation."),
            framework::StringAttribute("reporting_group_name")
                .Required()
                .Validators({NotEmptyString()})
                .Description("The descriptive label for the reporting group."),
            AccessGroupSchema(),
            ContractSchema(),
        }};
  }

  // Rejects a changed group_id at plan time. Update does not send the access group but does store
  // the planned one, so a change that got through would be recorded in state without ever reaching
  // the platform.
  void ModifyPlan(const Context&, const framework::ModifyPlanRequest& req,
                  framework::ModifyPlanResponse* resp) override {
    // A create has no earlier state to compare with, and a destroy has no planned values.
    if (!planmodifiers::IsUpdate(req)) return;
    Diagnostics& diags = resp->diagnostics;
    ResourceModel state, plan;
    diags.Append(req.state.Get(&state));
    if (diags.HasError()) return;
    diags.Append(req.plan.Get(&plan));
    if (diags.HasError()) return;
    AccessGroupModel state_ag, plan_ag;
    diags.Append(framework::ObjectAs(state.access_group, &state_ag));
    if (diags.HasError()) return;
    diags.Append(framework::ObjectAs(plan.access_group, &plan_ag));
    if (diags.HasError()) return;
    const AttributePath path = AttributePath().Attr("access_group").Attr("group_id");
    // This case must come before the general comparison, which would also be true for it. A null
    // in state means the import gave no group, and the remedy is to import again, not to recreate
    // the group.
    if (state_ag.group_id.IsNull() && !plan_ag.group_id.IsNull()) {
      diags.AddError("Resource was imported without a group_id",
                     "The resource was imported without a group_id, but the configuration now specifies one. To fix "
                     "this, remove the resource from state with: terraform state rm <address>, then re-import it "
                     "with the group_id included in the import ID: terraform import <address> "
                     "<reportingGroupID>,<groupID>",
                     path);
      return;
    }
    // Also catches a group_id that was dropped from the configuration, since a null plan differs
    // from a state of "18385". Two nulls are equal, so a group imported without one can still be
    // updated.
    if (!(state_ag.group_id == plan_ag.group_id)) {
      diags.AddError("Cannot update access_group.group_id after creation",
                     "The group_id field cannot be changed once set. Remove the resource and recreate it instead.", path);
    }
  }

  // Converts every ID before the request is sent, so a malformed one fails while nothing has been
  // created yet.
  void Create(const Context& ctx, const framework::CreateRequest& req, framework::CreateResponse* resp) override {
    Diagnostics& diags = resp->diagnostics;
    Debug(ctx, "Creating Reporting Group");
    ResourceModel plan;
    diags.Append(req.plan.Get(&plan));
    if (diags.HasError()) return;
    ContractModel contract;
    diags.Append(framework::ObjectAs(plan.contract, &contract));
    if (diags.HasError()) return;
    std::vector<int64_t> ids;
    diags.Append(ParsedCPCodeIDs(contract, &ids));
    if (diags.HasError()) return;
    json::List<rg::CPCodeCreate> codes;
    for (int64_t id : ids) codes.push_back({id});
    AccessGroupModel ag;
    diags.Append(framework::ObjectAs(plan.access_group, &ag));
    if (diags.HasError()) return;
    Result<int64_t> group = GetInt64ID(ag.group_id.ValueString(), kGroupPrefix);
    if (!group.ok()) {
      diags.AddError("Invalid Access Group ID", fmt::format("Error with conversion GroupID string to int64. Got {}: {}",
                                                            Quote(ag.group_id.ValueString()), group.error().Message()));
      return;
    }

    rg::CreateReportingGroupRequest request;
    // With "ctr_1-ABC" and "grp_18385" in the plan, the request carries the contract "1-ABC" and
    // the number 18385.
    request.AccessGroup = {std::string(TrimPrefixOnce(ag.contract_id.ValueString(), kContractPrefix)), *group};
    request.Contracts = {{std::string(TrimPrefixOnce(contract.contract_id.ValueString(), kContractPrefix)), codes}};
    request.ReportingGroupName = plan.reporting_group_name.ValueString();
    if (!Configured(diags)) return;
    auto created = client->Get(rg::Client)->CreateReportingGroup(ctx, std::move(request));
    if (!created.ok()) {
      diags.AddError("Unable to create Reporting Group", created.error().Message());
      return;
    }
    Debug(ctx, "Reporting Group created", {"reporting_group_id", created->ReportingGroupID});
    // Set before the answer's contract is examined, because the error branch below needs the ID to
    // store a partial state.
    plan.reporting_group_id = Int64::Known(created->ReportingGroupID);

    // Held apart from diags so that the branch below tests this step alone. A warning about
    // several contracts does not count as an error and leads to the normal path.
    Diagnostics populated = PopulateContract(plan, created->Contracts);
    diags.Append(populated);
    if (populated.HasError()) {
      // The group exists on the platform: keep its ID so that Terraform can still destroy it.
      diags.Append(resp->state.SetAttribute(AttributePath().Attr("reporting_group_id"), plan.reporting_group_id));
      diags.Append(resp->state.SetAttribute(AttributePath().Attr("reporting_group_name"), plan.reporting_group_name));
      diags.Append(resp->state.SetAttribute(AttributePath().Attr("access_group"), plan.access_group));
      return;
    }
    // access_group is stored as planned, since Create does not call PopulateAccessGroup; only the
    // ID and the contract come from the answer. In the partial state above the contract is
    // missing, because its computed CP code names were never filled in.
    diags.Append(resp->state.Set(plan));
  }

  // Refreshes the name, the contract and the access group's contract from the platform. group_id
  // stays as state has it, so a group moved elsewhere on the platform does not show up as a
  // change.
  void Read(const Context& ctx, const framework::ReadRequest& req, framework::ReadResponse* resp) override {
    Diagnostics& diags = resp->diagnostics;
    Debug(ctx, "Reading Reporting Group");
    ResourceModel state;
    diags.Append(req.state.Get(&state));
    if (diags.HasError()) return;
    const int64_t id = state.reporting_group_id.ValueInt64();
    Context lctx = WithGroupID(ctx, id);
    if (!Configured(diags)) return;
    auto got = client->Get(rg::Client)->GetReportingGroup(lctx, {id});
    if (!got.ok()) {
      // A missing group is not a failure here: dropping it from state lets the next plan propose
      // creating it again. The return matters, as going on would use an answer that does not
      // exist.
      if (Is(got.error(), rg::StatusError(404))) {
        diags.AddWarning("Reporting Group not found",
                         fmt::format("Error 404 returned while reading reporting group {}. The resource may have been "
                                     "deleted outside Terraform or the ID may be invalid. Terraform will remove it "
                                     "from state.",
                                     id));
        resp->state.RemoveResource();
        return;
      }
      diags.AddError("Unable to read Reporting Group", got.error().Message());
      return;
    }
    // Changes are made to the local copy and reach the response only in the final Set, so an error
    // in between does not leave a half-refreshed state.
    state.reporting_group_name = String::Known(got->ReportingGroupName);
    diags.Append(PopulateAccessGroup(state, got->AccessGroup));
    if (diags.HasError()) return;
    diags.Append(PopulateContract(state, got->Contracts));
    if (diags.HasError()) return;
    diags.Append(resp->state.Set(state));
  }

  void Update(const Context& ctx, const framework::UpdateRequest& req, framework::UpdateResponse* resp) override {
    Diagnostics& diags = resp->diagnostics;
    Debug(ctx, "Updating Reporting Group");
    // The response starts as the plan. Until the answer is stored, the state must not claim
    // values the platform does not hold, whichever step fails.
    resp->state.SetRaw(req.state.Raw());
    ResourceModel plan, state;
    diags.Append(req.plan.Get(&plan));
    if (diags.HasError()) return;
    diags.Append(req.state.Get(&state));
    if (diags.HasError()) return;
    // The ID comes from the prior state, which holds the group as it was last stored.
    Context lctx = WithGroupID(ctx, state.reporting_group_id.ValueInt64());
    ContractModel contract;
    diags.Append(framework::ObjectAs(plan.contract, &contract));
    if (diags.HasError()) return;
    std::vector<int64_t> ids;
    diags.Append(ParsedCPCodeIDs(contract, &ids));
    if (diags.HasError()) return;
    json::List<rg::CPCode> codes;
    // Only the IDs are taken from the plan. The names that end up in state are those of the
    // answer, through PopulateContract.
    for (int64_t id : ids) codes.push_back({id, ""});
    rg::UpdateReportingGroupRequest request;
    request.ReportingGroupID = state.reporting_group_id.ValueInt64();
    request.ReportingGroupName = plan.reporting_group_name.ValueString();
    // Sends the full list of planned CP codes and not a difference: with 1 and 2 in state and 2
    // and 3 in the plan, the request names 2 and 3. The access group is absent from the request,
    // which is why ModifyPlan refuses to change it.
    request.Contracts = {{std::string(TrimPrefixOnce(contract.contract_id.ValueString(), kContractPrefix)), codes}};
    if (!Configured(diags)) return;
    auto updated = client->Get(rg::Client)->UpdateReportingGroup(lctx, std::move(request));
    if (!updated.ok()) {
      diags.AddError("Unable to update Reporting Group", updated.error().Message());
      return;
    }
    Debug(lctx, "Reporting Group updated");
    // If the answer holds no contract, the method returns with the prior state still in the
    // response, although the platform has accepted the update. The next Read brings the state in
    // line.
    diags.Append(PopulateContract(plan, updated->Contracts));
    if (diags.HasError()) return;
    diags.Append(resp->state.Set(plan));
  }

  // Needs only the ID from state. It writes nothing to the response's state itself and reports a
  // failed call as an error.
  void Delete(const Context& ctx, const framework::DeleteRequest& req, framework::DeleteResponse* resp) override {
    Diagnostics& diags = resp->diagnostics;
    Debug(ctx, "Deleting Reporting Group");
    ResourceModel state;
    diags.Append(req.state.Get(&state));
    if (diags.HasError()) return;
    Context lctx = WithGroupID(ctx, state.reporting_group_id.ValueInt64());
    if (!Configured(diags)) return;
    Status st = client->Get(rg::Client)->DeleteReportingGroup(lctx, {state.reporting_group_id.ValueInt64()});
    if (!st.ok()) {
      diags.AddError("Unable to delete Reporting Group", st.error().Message());
      return;
    }
    Debug(lctx, "Reporting Group deleted");
  }

  // Accepts "123" or "123,456". The second part is how group_id gets into an imported state,
  // because the group number in the platform's answer is not used.
  void ImportState(const Context& ctx, const framework::ImportStateRequest& req,
                   framework::ImportStateResponse* resp) override {
    Diagnostics& diags = resp->diagnostics;
    Debug(ctx, "Importing Reporting Group");
    auto parts = text::ImportIDSplitter(std::string(kImportFormat)).AcceptLen(1).AcceptLen(2).Split(req.id);
    if (!parts.ok()) {
      diags.AddError("Incorrect import ID", parts.error().Message());
      return;
    }
    // Parsed as a plain decimal number: unlike the group in the second part, the reporting group
    // ID has no prefix to strip.
    Result<int64_t> id = ParseInt((*parts)[0], 10, 64);
    if (!id.ok()) {
      diags.AddError("Invalid Reporting Group ID in import ID",
                     fmt::format("Error parsing reporting group ID from import ID: {}. Expected format: {}",
                                 id.error().Message(), kImportFormat));
      return;
    }
    // Stays empty when the import ID has one part, which keeps "not given" apart from any number
    // and leaves group_id out of the state.
    std::optional<int64_t> group;
    if (parts->size() == 2) {
      Result<int64_t> g = GetInt64ID((*parts)[1], kGroupPrefix);
      if (!g.ok()) {
        diags.AddError("Invalid Group ID in import ID",
                       fmt::format("Error parsing group ID from import ID: {}. Expected format: {}",
                                   g.error().Message(), kImportFormat));
        return;
      }
      group = *g;
    }
    Context lctx = WithGroupID(ctx, *id);
    if (!Configured(diags)) return;
    auto got = client->Get(rg::Client)->GetReportingGroup(lctx, {*id});
    if (!got.ok()) {
      // Read answers the same status with a warning and a removal, but an import has no state to
      // remove, so here it is an error.
      if (Is(got.error(), rg::StatusError(404))) {
        diags.AddError("Cannot import non-existent remote object",
                       fmt::format("Reporting Group with ID {} was not found on the server. Please verify the ID is "
                                   "correct.",
                                   *id));
        return;
      }
      diags.AddError("Unable to import Reporting Group", got.error().Message());
      return;
    }
    Debug(lctx, "Reporting Group found, importing");
    ResourceModel m;
    m.reporting_group_id = Int64::Known(got->ReportingGroupID);
    m.reporting_group_name = String::Known(got->ReportingGroupName);
    // Null objects that already carry their types, ready for the two populate calls to replace.
    m.access_group = Object::Null(AccessGroupType());
    m.contract = Object::Null(ContractType());
    diags.Append(PopulateAccessGroup(m, got->AccessGroup));
    if (diags.HasError()) return;
    diags.Append(PopulateContract(m, got->Contracts));
    if (diags.HasError()) return;
    // Must follow PopulateAccessGroup, which supplies contract_id; the record is unpacked,
    // completed and written back. The number is stored bare, so importing "123,grp_456" gives a
    // group_id of "456".
    if (group) {
      AccessGroupModel ag;
      diags.Append(framework::ObjectAs(m.access_group, &ag));
      if (diags.HasError()) return;
      ag.group_id = String::Known(std::to_string(*group));
      diags.Append(SetAccessGroup(m, ag));
      if (diags.HasError()) return;
    }
    diags.Append(resp->state.Set(m));
  }

 private:
  // Call this before each use of client, which would otherwise be dereferenced while empty. It
  // adds the error itself, so callers just return when it yields false.
  bool Configured(Diagnostics& diags) const {
    if (client) return true;
    diags.AddError("Unconfigured provider", "The provider was not configured before this call.");
    return false;
  }
};

}  // namespace

// The class lives in an unnamed namespace, so other source files can obtain it only through this
// function.
std::unique_ptr<framework::Resource> NewReportingGroupsResource() { return std::make_unique<ReportingGroupsResource>(); }

}  // namespace tivrak::provider::products::reportinggroups
