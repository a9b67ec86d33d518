// tivrak_reportinggroups_group: a named group of CP codes under one contract.
#include <fmt/format.h>

#include <map>
#include <optional>

#include "apiclient/reportinggroups/reportinggroups.h"
#include "base/rehearsal.h"
#include "base/request_counts.h"
#include "base/text.h"
#include "provider/core/common/str/str.h"
#include "provider/core/customtypes/customtypes.h"
#include "provider/core/importid/importid.h"
#include "provider/core/planmodifiers/planmodifiers.h"
#include "provider/core/typed/typed.h"
#include "provider/core/validators/validators.h"
#include "provider/products/reportinggroups/reportinggroups.h"

namespace tivrak::provider::products::reportinggroups {

namespace {

namespace framework = tfplugin::framework;
namespace rg = apiclient::reportinggroups;
using common::str::GetInt64ID;
using common::str::TrimPrefix;
using framework::Int64;
using framework::String;
using typed::Op;

constexpr std::string_view kImportFormat = "reportingGroupID[,groupID]";

// A whole number with or without `prefix`, as the create and the update convert it, refused in
// the words of that conversion (ParseID).
framework::ValidatorPtr NumberRule(std::string summary, std::string what, std::string prefix) {
  const std::string sentence = fmt::format("A whole number, with or without `{}`.", prefix);
  return framework::Accepting(
      {}, sentence,
      framework::MakeValidator<String>(
          sentence, [summary, what, prefix](const Context&, const framework::TypedValidatorRequest<String>& r,
                                            framework::Diagnostics* d) {
            if (!r.config_value.IsKnown() || r.config_value.ValueString().empty()) return;
            const std::string text = r.config_value.ValueString();
            if (Result<int64_t> n = GetInt64ID(text, prefix); !n.ok()) {
              d->AddError(summary,
                          fmt::format("Error with conversion {} string to int64. Got {}: {}", what, Quote(text),
                                      n.error().Message()),
                          r.path);
            }
          }));
}

}  // namespace

framework::Attribute ContractIDRules(framework::Attribute a) {
  return std::move(a)
      .Validators({validators::NotEmptyString()})
      .PlanModifiers({planmodifiers::PreventStringUpdate()});
}

framework::Attribute GroupIDRules(framework::Attribute a) {
  return std::move(a)
      .Validators({validators::NotEmptyString(),
                   NumberRule("Invalid Access Group ID", "GroupID", std::string(kGroupPrefix))})
      .PlanModifiers({planmodifiers::StringRequiredForCreate()});
}

framework::Attribute CPCodeIDRules(framework::Attribute a) {
  return std::move(a)
      .CustomType(customtypes::NewIgnorePrefixType(std::string(kCPCodePrefix)))
      .Validators({validators::NotEmptyString(),
                   NumberRule("Invalid CP Code ID", "CP Code ID", std::string(kCPCodePrefix))});
}

framework::Attribute NotEmptyRule(framework::Attribute a) {
  return std::move(a).Validators({validators::NotEmptyString()});
}

framework::Attribute AtLeastOneRule(framework::Attribute a) {
  return std::move(a).Validators({framework::SetSizeAtLeast(1)});
}

namespace {

// ---- model <-> API ----

// "Error with conversion <what> string to int64. Got "<text>": <cause>" when `id` is no number.
Result<int64_t> ParseID(Op& op, const char* summary, const char* what, const String& id,
                        std::string_view prefix) {
  Result<int64_t> n = GetInt64ID(id.ValueString(), prefix);
  if (n.ok()) return n;
  return op.AddError(summary, fmt::format("Error with conversion {} string to int64. Got {}: {}", what,
                                          Quote(id.ValueString()), n.error().Message()));
}

Result<std::vector<int64_t>> CPCodeIDs(Op& op, const ContractModel& c) {
  std::vector<int64_t> out;
  for (const CPCodeRefModel& code : c.cp_codes.ValueOrEmpty()) {
    TIVRAK_ASSIGN_OR_RETURN(int64_t id,
                            ParseID(op, "Invalid CP Code ID", "CP Code ID", code.cp_code_id, kCPCodePrefix));
    out.push_back(id);
  }
  return out;
}

std::string Unprefixed(const String& contract_id) {
  return std::string(TrimPrefix(contract_id.ValueString(), kContractPrefix));
}

// The first contract of an answer with its CP codes in the answer's order; more are a warning.
Status PopulateContract(Op& op, const json::List<rg::Contract>& contracts, GroupModel& m) {
  if (contracts.empty()) {
    RequestCounts::Denied(op.ctx);
    return op.AddError("No Contract Data", "Expected one contract in API response, but got none.");
  }
  const rg::Contract& first = contracts.front();
  if (contracts.size() > 1) {
    std::string others;
    for (size_t i = 1; i < contracts.size(); ++i)
      others += (i > 1 ? ", " : "") + Quote(contracts[i].ContractID);
    op.AddWarning(
        "Multiple Contracts in API Response",
        fmt::format(
            "Expected one contract in API response, but got {}. Only contract {} is kept; ignored: {}.",
            contracts.size(), Quote(first.ContractID), others));
  }
  ContractModel& c = m.contract.emplace();
  c.contract_id = String::Known(first.ContractID);
  auto& codes = c.cp_codes.emplace();
  for (const rg::CPCode& code : first.CPCodes) {
    codes.push_back({String::Known(std::to_string(code.CPCodeID)), String::Known(code.CPCodeName)});
  }
  return Ok();
}

// What wrote each member of the group's create and update (base/rehearsal.h).
void TieContract(const Context& ctx) {
  Rehearsal::Wrote(ctx, "contract.contract_id", "Contracts.0.ContractID");
  Rehearsal::Wrote(ctx, "contract.cp_codes", "Contracts.0.CPCodes");
  Rehearsal::Wrote(ctx, "contract.cp_codes.*.cp_code_id", "Contracts.0.CPCodes.*.CPCodeID");
  Rehearsal::Wrote(ctx, "reporting_group_name", "ReportingGroupName");
  Rehearsal::Filled(ctx, "Contracts", "the group's one contract");
}

// ---- the steps ----

Status Create(Op& op, GroupModel& m) {
  TieContract(op.ctx);
  Rehearsal::Wrote(op.ctx, "access_group.contract_id", "AccessGroup.ContractID");
  Rehearsal::Wrote(op.ctx, "access_group.group_id", "AccessGroup.GroupID");
  TIVRAK_ASSIGN_OR_RETURN(std::vector<int64_t> ids, CPCodeIDs(op, *m.contract));
  TIVRAK_ASSIGN_OR_RETURN(int64_t group, ParseID(op, "Invalid Access Group ID", "GroupID",
                                                 m.access_group->group_id, kGroupPrefix));
  rg::ContractCreate contract{Unprefixed(m.contract->contract_id), {}};
  for (int64_t id : ids) contract.CPCodes.push_back({id});
  rg::CreateReportingGroupRequest req{{Unprefixed(m.access_group->contract_id), group},
                                      {std::move(contract)},
                                      m.reporting_group_name.ValueString()};
  TIVRAK_ASSIGN_OR_RETURN(auto created, op.Client(rg::Client)->CreateReportingGroup(op.ctx, std::move(req)));
  m.reporting_group_id = Int64::Known(created.ReportingGroupID);
  return PopulateContract(op, created.Contracts, m);
}

Status Read(Op& op, GroupModel& m) {
  TIVRAK_ASSIGN_OR_RETURN(
      auto got, op.Client(rg::Client)->GetReportingGroup(op.ctx, {m.reporting_group_id.ValueInt64()}));
  typed::FromAPI(got, m);
  return PopulateContract(op, got.Contracts, m);
}

// The CP codes by number with their names, or nullopt where one is no number.
std::optional<std::map<int64_t, String>> NamesByID(const ContractModel& c) {
  std::map<int64_t, String> out;
  for (const CPCodeRefModel& code : c.cp_codes.ValueOrEmpty()) {
    Result<int64_t> id = GetInt64ID(code.cp_code_id.ValueString(), kCPCodePrefix);
    if (!id.ok()) return std::nullopt;
    out.emplace(*id, code.cp_code_name);
  }
  return out;
}

// The plan names the stored group but for how its IDs are written (a state an import stored in
// the platform's form, a configuration that writes the prefixes): nothing to send, and the
// names of the CP codes stay. True when `m` was filled so.
bool KeepWhenOnlyTheFormDiffers(GroupModel& m, const GroupModel& prior) {
  if (!m.contract.IsKnown() || !prior.contract.IsKnown() || !(m.reporting_group_name == prior.reporting_group_name) ||
      Unprefixed(m.contract->contract_id) != Unprefixed(prior.contract->contract_id)) {
    return false;
  }
  const auto planned = NamesByID(*m.contract), stored = NamesByID(*prior.contract);
  if (!planned || !stored || planned->size() != stored->size()) return false;
  for (const auto& [id, name] : *planned) {
    if (!stored->contains(id)) return false;
  }
  for (CPCodeRefModel& code : *m.contract->cp_codes) {
    code.cp_code_name = stored->at(*GetInt64ID(code.cp_code_id.ValueString(), kCPCodePrefix));
  }
  return true;
}

Status Update(Op& op, GroupModel& m, const GroupModel& prior) {
  if (KeepWhenOnlyTheFormDiffers(m, prior)) return Ok();
  TieContract(op.ctx);
  Rehearsal::Filled(op.ctx, "ReportingGroupID", "the group's ID in state");
  TIVRAK_ASSIGN_OR_RETURN(std::vector<int64_t> ids, CPCodeIDs(op, *m.contract));
  rg::Contract contract{Unprefixed(m.contract->contract_id), {}};
  for (int64_t id : ids) contract.CPCodes.push_back({id, ""});
  rg::UpdateReportingGroupRequest req{
      prior.reporting_group_id.ValueInt64(), m.reporting_group_name.ValueString(), {std::move(contract)}};
  TIVRAK_ASSIGN_OR_RETURN(auto updated, op.Client(rg::Client)->UpdateReportingGroup(op.ctx, std::move(req)));
  return PopulateContract(op, updated.Contracts, m);
}

// A group that is already gone (404) is where the delete wants it: the base takes it as deleted.
// Any other failure is worded by the base, and the group stays in state.
Status Delete(Op& op, const GroupModel& m) {
  Rehearsal::Filled(op.ctx, "ReportingGroupID", "the group's ID in state");
  return op.Client(rg::Client)->DeleteReportingGroup(op.ctx, {m.reporting_group_id.ValueInt64()});
}

importid::Words ImportPartError(const char* what, const char* what_lower) {
  return {fmt::format("Invalid {} ID in import ID", what),
          fmt::format("Error parsing {} ID from import ID: {{error}}. Expected format: {}", what_lower,
                      kImportFormat)};
}

const importid::Format& GroupImportID() {
  static const importid::Format kID =
      importid::Format(",", {importid::Part("reportingGroupID")
                                 .Int()
                                 .Say(ImportPartError("Reporting Group", "reporting group"))
                                 .Attribute("reporting_group_id"),
                             importid::Part("groupID")
                                 .Int(std::string(kGroupPrefix))
                                 .Say(ImportPartError("Group", "group"))
                                 .Attribute("access_group.group_id")})
          .Optional(1)
          .Listed(std::string(kImportFormat), "Incorrect import ID");
  return kID;
}

// Sets what the ID gives; the read that follows fills the rest (or finds nothing to import).
Status Import(Op& op, std::string_view import_id, GroupModel& m) {
  Result<importid::Parts> parts = GroupImportID().Parse(import_id);
  if (!parts.ok()) return importid::Report(op, parts.error());
  m.reporting_group_id = Int64::Known(parts->Int(0));
  if (!parts->Has(1)) return Ok();
  m.access_group = AccessGroupModel{String::Null(), String::Known(std::to_string(parts->Int(1)))};
  return Ok();
}

// The platform does not answer the access group: only an import ID that names it stores it. The
// CP codes come in the platform's form, without their prefix.
tfplugin::value::ImportStores ImportedGroup() {
  return {.stores = fmt::format("An import stores `access_group.group_id` only when the import ID names the group "
                                "(`REPORTING_GROUP_ID,GROUP_ID`): the platform does not answer it. It stores each "
                                "`contract.cp_codes` ID in the platform's form, without `{}`, and the "
                                "`access_group` IDs without \"ctr_\" and \"grp_\".",
                                kCPCodePrefix),
          .apply = fmt::format("A configuration that sets `access_group.group_id` after an import without it is "
                               "refused at plan (\"Resource was imported without a group_id\"); one that writes the "
                               "CP codes with `{}` plans `contract` updated, and the apply sends nothing for it.",
                               kCPCodePrefix),
          .match = fmt::format("To plan nothing, import with the group when the configuration sets "
                               "`access_group.group_id`, or leave it out after an import of the ID alone, and write "
                               "the CP codes without `{}`.",
                               kCPCodePrefix),
          .attributes = {{"access_group", tfplugin::value::Stored::kNothing},
                         {"access_group", tfplugin::value::Stored::kUnprefixed},
                         {"contract", tfplugin::value::Stored::kUnprefixed}}};
}

// The platform names each CP code, and a name may change in the very apply that updates the group
// (a CP code renamed beside it): an update plans the names unknown, as the framework does, but
// where only the IDs' form differs and nothing is sent.
Status ModifyPlan(Op&, typed::Change<GroupModel>& c) {
  if (!c.IsUpdate()) return Ok();
  GroupModel kept = *c.plan;
  if (KeepWhenOnlyTheFormDiffers(kept, *c.prior)) *c.plan = std::move(kept);
  return Ok();
}

// group_id can be neither added to an imported group nor changed.
void CheckGroupID(const typed::Checked<GroupModel>& c, framework::Diagnostics* out) {
  if (!c.prior || !c.m.access_group.IsKnown() || !c.prior->access_group.IsKnown()) return;
  const String& before = c.prior->access_group->group_id;
  const String& after = c.m.access_group->group_id;
  // A value known only at apply is checked once known, at the apply's final plan: it may be the
  // stored one.
  if (after.IsUnknown()) return;
  const auto path = framework::AttributePath().Attr("access_group").Attr("group_id");
  if (before.IsNull() && !after.IsNull()) {
    out->AddError(
        "Resource was imported without a group_id",
        "The resource was imported without a group_id, but the configuration now specifies one. To fix "
        "this, remove the resource from state with: terraform state rm <address>, then re-import it "
        "with the group_id included in the import ID: terraform import <address> "
        "<reportingGroupID>,<groupID>",
        path);
    return;
  }
  if (!(before == after)) {
    out->AddError("Cannot update access_group.group_id after creation",
                  "The group_id field cannot be changed once set. Remove the resource and recreate it instead.", path);
  }
}

}  // namespace

framework::ResourceFactory GroupResource() {
  return typed::NewResource<GroupModel>({.type_name = "tivrak_reportinggroups_group",
                                         .name = "Reporting Group",
                                         .identity = {"reporting_group_id"},
                                         .import_id = GroupImportID().ImportID(),
                                         .gone = {rg::StatusError(404)},
                                         .schema =
                                             [] {
                                               return typed::SchemaOf<GroupModel>(
                                                   "Manages a Reporting Group, which organizes CP codes under a "
                                                   "named group for reporting purposes.");
                                             },
                                         .create = Create,
                                         .read = Read,
                                         .update = Update,
                                         .delete_ = Delete,
                                         .destroys = tfplugin::value::Destroys::Deletes(
                                             "the reporting group"),
                                         .import = Import,
                                         .import_stores = ImportedGroup(),
                                         // Where the import ID names it.
                                         .stated = {tfplugin::value::Stated::StoredByImport("access_group")},
                                         .modify_plan = ModifyPlan,
                                         .rules = {typed::Check<GroupModel>(
                                                       "An update keeps `access_group.group_id`: it cannot change "
                                                       "once set, nor be added to a group imported without it.",
                                                       CheckGroupID)
                                                       .About({"access_group.group_id"})
                                                       .At(tfplugin::value::RuleStep::kPlan)}});
}

}  // namespace tivrak::provider::products::reportinggroups
