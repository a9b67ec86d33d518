/*
 * Implements four data sources over the reporting groups client: one CP code, a filtered list of
 * CP codes, one reporting group and a filtered list of groups. Each Read decodes the configuration
 * into a model, calls the client, converts the answer and writes a whole model to the state; an
 * error in an earlier step ends the read before the state is set. The single and list variants
 * share their attribute builders and converters, with a flag where they differ. Field names in the
 * models and attribute names in the schemas are written separately and have to be kept in
 * agreement.
 */
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "apiclient/reportinggroups/reportinggroups.h"
#include "provider/core/common/convert/convert.h"
#include "provider/core/meta/meta.h"
#include "provider/products/reportinggroups/reportinggroups.h"
#include "tfplugin/framework/model.h"
#include "tfplugin/hostlog/hostlog.h"

namespace tivrak::provider::products::reportinggroups {

namespace {

namespace rg = apiclient::reportinggroups;
namespace hostlog = tfplugin::hostlog;
using framework::Attribute;
using framework::Bool;
using framework::Diagnostics;
using framework::Int64;
using framework::String;

// ---- CP codes ----

struct TimeZoneModel {
  // The names in Fields() repeat the nested attribute names under override_time_zone in
  // CPCodeAttributes, so a rename has to be made in both places. The same holds for the other
  // models below.
  String time_zone_id, time_zone_value;
  static constexpr auto Fields() {
    return std::make_tuple(framework::Field("time_zone_id", &TimeZoneModel::time_zone_id),
                           framework::Field("time_zone_value", &TimeZoneModel::time_zone_value));
  }
};
// An entry of a CP code's contracts list. Reporting groups use GroupContractModel instead, which
// carries CP codes in place of a status.
struct CPCodeContractModel {
  String contract_id, status;
  static constexpr auto Fields() {
    return std::make_tuple(framework::Field("contract_id", &CPCodeContractModel::contract_id),
                           framework::Field("status", &CPCodeContractModel::status));
  }
};
// An entry of a CP code's products list, filled from the answer's Products in the order they
// arrive.
struct ProductModel {
  String product_id, product_name;
  static constexpr auto Fields() {
    return std::make_tuple(framework::Field("product_id", &ProductModel::product_id),
                           framework::Field("product_name", &ProductModel::product_name));
  }
};
// Shared by CP codes and reporting groups, so a change here affects both schemas. The group ID is
// a string in this model although the answer holds it as a pointer to an integer.
struct AccessGroupModel {
  String contract_id, group_id;
  static constexpr auto Fields() {
    return std::make_tuple(framework::Field("contract_id", &AccessGroupModel::contract_id),
                           framework::Field("group_id", &AccessGroupModel::group_id));
  }
};

// Used both as the whole state of the single read and as one element of the list read. The nested
// objects are optional because they have no value when the configuration is decoded;
// PopulateFromCPCodeDetail sets them.
struct CPCodeModel {
  Int64 cp_code_id;
  String name;
  Bool purgeable;
  String account_id;
  String default_time_zone;
  std::optional<TimeZoneModel> override_time_zone;
  String type;
  std::vector<CPCodeContractModel> contracts;
  std::vector<ProductModel> products;
  std::optional<AccessGroupModel> access_group;
  static constexpr auto Fields() {
    return std::make_tuple(framework::Field("cp_code_id", &CPCodeModel::cp_code_id),
                           framework::Field("name", &CPCodeModel::name),
                           framework::Field("purgeable", &CPCodeModel::purgeable),
                           framework::Field("account_id", &CPCodeModel::account_id),
                           framework::Field("default_time_zone", &CPCodeModel::default_time_zone),
                           framework::Field("override_time_zone", &CPCodeModel::override_time_zone),
                           framework::Field("type", &CPCodeModel::type),
                           framework::Field("contracts", &CPCodeModel::contracts),
                           framework::Field("products", &CPCodeModel::products),
                           framework::Field("access_group", &CPCodeModel::access_group));
  }
};

// The four strings are filters read from the configuration. The read does not change them, so they
// go back to the state beside the cp_codes it filled.
struct CPCodesModel {
  String contract_id, group_id, product_id, cp_code_name;
  std::vector<CPCodeModel> cp_codes;
  static constexpr auto Fields() {
    return std::make_tuple(framework::Field("contract_id", &CPCodesModel::contract_id),
                           framework::Field("group_id", &CPCodesModel::group_id),
                           framework::Field("product_id", &CPCodesModel::product_id),
                           framework::Field("cp_code_name", &CPCodesModel::cp_code_name),
                           framework::Field("cp_codes", &CPCodesModel::cp_codes));
  }
};

// Marks an attribute as filled by the provider and gives it its description. The attribute is
// taken by value and moved through the builder calls, so nested attributes can be passed as
// temporaries.
Attribute Computed(Attribute a, std::string description) { return std::move(a).Computed().Description(std::move(description)); }

// The attributes of one CP code; `cp_code_id` is required where it selects the CP code.
std::vector<Attribute> CPCodeAttributes(bool id_required) {
  // The description is the same for both uses; only the mode chosen on the next line differs.
  Attribute id = framework::Int64Attribute("cp_code_id").Description("The unique numeric identifier of the CP code.");
  // With true the user must supply the ID, as in the single read; with false it is an output, as
  // in the elements of the list. Both branches move id into the builder and assign the result
  // back, so it holds a value again before it is moved into the returned vector.
  id = id_required ? std::move(id).Required() : std::move(id).Computed();
  return {
      std::move(id),
      Computed(framework::StringAttribute("name"), "The name of the CP code."),
      Computed(framework::BoolAttribute("purgeable"), "Whether the CP code can be used to purge content."),
      Computed(framework::StringAttribute("account_id"), "The account identifier associated with the CP code."),
      Computed(framework::StringAttribute("default_time_zone"), "The default time zone of the CP code."),
      Computed(framework::SingleNestedAttribute(
                   "override_time_zone",
                   {Computed(framework::StringAttribute("time_zone_id"), "The time zone identifier."),
                    Computed(framework::StringAttribute("time_zone_value"), "The time zone value.")}),
               "The override time zone of the CP code."),
      Computed(framework::StringAttribute("type"), "The type of the CP code."),
      Computed(framework::ListNestedAttribute(
                   "contracts", {Computed(framework::StringAttribute("contract_id"), "The contract identifier."),
                                 Computed(framework::StringAttribute("status"), "The contract status.")}),
               "List of contracts associated with the CP code."),
      Computed(framework::ListNestedAttribute(
                   "products", {Computed(framework::StringAttribute("product_id"), "The product identifier."),
                                Computed(framework::StringAttribute("product_name"), "The product name.")}),
               "List of products associated with the CP code."),
      Computed(framework::SingleNestedAttribute(
                   "access_group",
                   {Computed(framework::StringAttribute("contract_id"),
                             "The contract identifier assigned to the access control group."),
                    Computed(framework::StringAttribute("group_id"), "The access control group identifier.")}),
               "The access control group associated with the CP code."),
  };
}

// Everything but cp_code_id, which the caller decides.
void PopulateFromCPCodeDetail(const rg::CPCodeDetails& d, CPCodeModel* m) {
  // Known wraps whatever the answer holds, so an empty string in the answer becomes an empty
  // string in the state and not a null.
  m->name = String::Known(d.CPCodeName);
  m->purgeable = Bool::Known(d.Purgeable);
  m->account_id = String::Known(d.AccountID);
  m->default_time_zone = String::Known(d.DefaultTimeZone);
  // The object is set without a condition, so override_time_zone is present after this call even
  // when both of its strings are empty.
  m->override_time_zone =
      TimeZoneModel{String::Known(d.OverrideTimeZone.TimeZoneID), String::Known(d.OverrideTimeZone.TimeZoneValue)};
  m->type = String::Known(d.Type);
  // Clearing first means the list holds only entries from this answer, even if the model already
  // had some. The products list below is treated the same way.
  m->contracts.clear();
  for (const auto& c : d.Contracts) m->contracts.push_back({String::Known(c.ContractID), String::Known(c.Status)});
  m->products.clear();
  for (const auto& p : d.Products) m->products.push_back({String::Known(p.ProductID), String::Known(p.ProductName)});
  // GroupID goes through the converter because it is a pointer, so the answer can leave it out;
  // reading it directly would need a null check here.
  m->access_group = AccessGroupModel{String::Known(d.AccessGroup.ContractID),
                                     common::convert::Int64PtrToStringValue(d.AccessGroup.GroupID)};
}

// The computed lists are null in the configuration; the read fills them.
constexpr framework::ConversionOptions kNullAsEmpty{.unhandled_null_as_empty = true};

// Adds an error and returns false when there is no client. Callers must return at once on false,
// because their next use of the client dereferences it.
bool Configured(const std::shared_ptr<clients::Client>& client, Diagnostics& diags) {
  if (client) return true;
  diags.AddError("Unconfigured provider", "The provider was not configured before this call.");
  return false;
}

// Reads one CP code, with the configured cp_code_id as the key.
class CPCodeDataSource final : public meta::DataSource {
 public:
  void Metadata(const Context&, const framework::MetadataRequest&, framework::MetadataResponse* resp) override {
    resp->type_name = "tivrak_reportinggroups_cp_code";
  }
  void Schema(const Context&, framework::SchemaResponse* resp) override {
    resp->schema = framework::Schema{.description = "Retrieve detailed information about a specific CP code.",
                                     .attributes = CPCodeAttributes(true)};
  }
  void Read(const Context& ctx, const framework::DataSourceReadRequest& req,
            framework::DataSourceReadResponse* resp) override {
    hostlog::FromContext(ctx)->Debug("Reporting Groups CPCode DataSource Read");
    // The model keeps the configured cp_code_id through the whole read, because
    // PopulateFromCPCodeDetail leaves that field alone. With 12345 configured, both the request
    // and the state carry 12345.
    CPCodeModel m;
    resp->diagnostics.Append(req.config.Get(&m, kNullAsEmpty));
    // HasError is tested first, so a configuration that failed to decode returns without the
    // unconfigured provider error being added on top.
    if (resp->diagnostics.HasError() || !Configured(client, resp->diagnostics)) return;
    auto got = client->Get(rg::Client)->GetCPCode(ctx, {m.cp_code_id.ValueInt64()});
    if (!got.ok()) {
      resp->diagnostics.AddError("Failed to retrieve CP code detail", got.error().Message());
      return;
    }
    PopulateFromCPCodeDetail(*got, &m);
    // Set can report problems of its own, so its diagnostics are appended to the response and not
    // dropped.
    resp->diagnostics.Append(resp->state.Set(m));
  }
};

// Lists CP codes, narrowed by up to four optional filters that are passed on to the client; no
// filtering is done here.
class CPCodesDataSource final : public meta::DataSource {
 public:
  void Metadata(const Context&, const framework::MetadataRequest&, framework::MetadataResponse* resp) override {
    resp->type_name = "tivrak_reportinggroups_cp_codes";
  }
  void Schema(const Context&, framework::SchemaResponse* resp) override {
    // The elements use CPCodeAttributes(false), so cp_code_id is an output there, while the four
    // filters are the only inputs.
    resp->schema = framework::Schema{
        .description = "Lists detailed information about CP codes available within account and contract.",
        .attributes = {
            framework::StringAttribute("contract_id").Optional().Description("Identifies the contract to filter data by."),
            framework::StringAttribute("group_id").Optional().Description("Identifies the access group to filter data by."),
            framework::StringAttribute("product_id")
                .Optional()
                .Description("Identifies the product or service to filter data by."),
            framework::StringAttribute("cp_code_name").Optional().Description("The name of the CP code to filter data by."),
            Computed(framework::ListNestedAttribute("cp_codes", CPCodeAttributes(false)),
                     "A collection of CP codes available for your contract."),
        }};
  }
  void Read(const Context& ctx, const framework::DataSourceReadRequest& req,
            framework::DataSourceReadResponse* resp) override {
    hostlog::FromContext(ctx)->Debug("Reporting Groups CPCodes DataSource Read");
    CPCodesModel m;
    resp->diagnostics.Append(req.config.Get(&m, kNullAsEmpty));
    if (resp->diagnostics.HasError()) return;
    // The request is filled by position: contract, group, product, name. All four are strings, so
    // swapping two of them would still compile and would filter by the wrong field.
    rg::ListCPCodesRequest request{m.contract_id.ValueString(), m.group_id.ValueString(), m.product_id.ValueString(),
                                   m.cp_code_name.ValueString()};
    // This must stay ahead of the ListCPCodes call, which moves the request away. The list
    // alternates names and values, so entries have to be added in pairs.
    hostlog::FromContext(ctx)->Debug("Calling ListCPCodes", {"contract_id", request.ContractID, "group_id",
                                                             request.GroupID, "product_id", request.ProductID,
                                                             "cp_code_name", request.CPCodeName});
    // The client is checked only after the filters are logged, so they appear in the debug log
    // even when the provider is not configured. The other reads check it together with the
    // configuration errors.
    if (!Configured(client, resp->diagnostics)) return;
    auto got = client->Get(rg::Client)->ListCPCodes(ctx, std::move(request));
    if (!got.ok()) {
      resp->diagnostics.AddError("Failed to retrieve CP codes detail", got.error().Message());
      return;
    }
    m.cp_codes.clear();
    // Entries are kept in the order of the answer, unlike the reporting groups list, which is
    // sorted by ID.
    for (const rg::CPCodeDetails& d : got->CPCodes) {
      CPCodeModel c;
      // The converter leaves the ID to its caller, and here it comes from the answer, as each
      // element has its own. Without this line the elements would have no ID set.
      c.cp_code_id = Int64::Known(d.CPCodeID);
      PopulateFromCPCodeDetail(d, &c);
      m.cp_codes.push_back(std::move(c));
    }
    resp->diagnostics.Append(resp->state.Set(m));
  }
};

// ---- reporting groups ----

struct GroupCPCodeModel {
  // The CP code ID is a string in this model but an Int64 in CPCodeModel, so the two can't be
  // exchanged without a conversion.
  String cp_code_id, cp_code_name;
  static constexpr auto Fields() {
    return std::make_tuple(framework::Field("cp_code_id", &GroupCPCodeModel::cp_code_id),
                           framework::Field("cp_code_name", &GroupCPCodeModel::cp_code_name));
  }
};
// One contract of a reporting group with its CP codes, which ContractFrom puts in ascending order
// of ID.
struct GroupContractModel {
  String contract_id;
  std::vector<GroupCPCodeModel> cp_codes;
  static constexpr auto Fields() {
    return std::make_tuple(framework::Field("contract_id", &GroupContractModel::contract_id),
                           framework::Field("cp_codes", &GroupContractModel::cp_codes));
  }
};
// Serves as the decoded configuration of the single read and as the converted result of both
// reads. After conversion access_group is always set, while contract can remain empty, depending
// on how many contracts the group has.
struct GroupModel {
  Int64 reporting_group_id;
  String reporting_group_name;
  std::optional<AccessGroupModel> access_group;
  std::optional<GroupContractModel> contract;
  static constexpr auto Fields() {
    return std::make_tuple(framework::Field("reporting_group_id", &GroupModel::reporting_group_id),
                           framework::Field("reporting_group_name", &GroupModel::reporting_group_name),
                           framework::Field("access_group", &GroupModel::access_group),
                           framework::Field("contract", &GroupModel::contract));
  }
};
// Here cp_code_id is a filter given as text, not part of a result. The filters are returned to the
// state unchanged, together with the groups found.
struct GroupsModel {
  String contract_id, group_id, reporting_group_name, cp_code_id;
  std::vector<GroupModel> groups;
  static constexpr auto Fields() {
    return std::make_tuple(framework::Field("contract_id", &GroupsModel::contract_id),
                           framework::Field("group_id", &GroupsModel::group_id),
                           framework::Field("reporting_group_name", &GroupsModel::reporting_group_name),
                           framework::Field("cp_code_id", &GroupsModel::cp_code_id),
                           framework::Field("groups", &GroupsModel::groups));
  }
};

// Works like CPCodeAttributes: true makes reporting_group_id the required key of the single read,
// and false makes it an output in each list element.
std::vector<Attribute> GroupAttributes(bool id_required) {
  Attribute id = framework::Int64Attribute("reporting_group_id").Description("The unique identifier for the reporting group.");
  id = id_required ? std::move(id).Required() : std::move(id).Computed();
  // The schema has room for one contract, although a group in the answer holds a list of them;
  // ConvertReportingGroupToModel decides which one is shown, if any.
  return {
      std::move(id),
      Computed(framework::StringAttribute("reporting_group_name"), "The descriptive label for the reporting group."),
      Computed(framework::SingleNestedAttribute(
                   "access_group",
                   {Computed(framework::StringAttribute("contract_id"),
                             "Identifies the contract assigned to the access control group."),
                    Computed(framework::StringAttribute("group_id"),
                             "Identifies the access control group. May be null if the reporting group belongs to many "
                             "groups.")}),
               "The access control group that controls access to specific CP codes."),
      Computed(framework::SingleNestedAttribute(
                   "contract",
                   {Computed(framework::StringAttribute("contract_id"), "Identifies the contract assigned to the reporting group."),
                    Computed(framework::ListNestedAttribute(
                                 "cp_codes", {Computed(framework::StringAttribute("cp_code_id"), "Identifies a CP code."),
                                              Computed(framework::StringAttribute("cp_code_name"),
                                                       "The descriptive label for the CP code.")}),
                             "A collection of CP codes assigned to the reporting group.")}),
               "The contract and CP codes assigned to the reporting group."),
  };
}

// Converts one contract and sorts its CP codes, so the state does not depend on the order in which
// the answer lists codes with different IDs. It sorts a copy, because the contract is passed as
// const.
GroupContractModel ContractFrom(const rg::Contract& c) {
  std::vector<rg::CPCode> codes(c.CPCodes.begin(), c.CPCodes.end());
  // The sort compares numbers, before the IDs are turned into text: 9 comes before 10, whereas as
  // strings "10" would come before "9". Codes with equal IDs keep the order of the answer.
  std::stable_sort(codes.begin(), codes.end(), [](const rg::CPCode& a, const rg::CPCode& b) { return a.CPCodeID < b.CPCodeID; });
  GroupContractModel m{String::Known(c.ContractID), {}};
  for (const rg::CPCode& code : codes) {
    m.cp_codes.push_back({String::Known(std::to_string(code.CPCodeID)), String::Known(code.CPCodeName)});
  }
  return m;
}

// `single_contract_only`: the list shows a contract only when the group has exactly one.
GroupModel ConvertReportingGroupToModel(const rg::ReportingGroup& g, bool single_contract_only) {
  // Conversion starts from an empty model, so contract has no value unless the condition below
  // sets it.
  GroupModel m;
  m.reporting_group_id = Int64::Known(g.ReportingGroupID);
  m.reporting_group_name = String::Known(g.ReportingGroupName);
  m.access_group = AccessGroupModel{String::Known(g.AccessGroup.ContractID),
                                    common::convert::Int64PtrToStringValue(g.AccessGroup.GroupID)};
  // Both tests make sure Contracts[0] exists. With no contracts the field is null in either mode,
  // and with one it is shown in both. With two, the list leaves it null, while the single read
  // shows the first contract and drops the second.
  if (single_contract_only ? g.Contracts.size() == 1 : !g.Contracts.empty()) m.contract = ContractFrom(g.Contracts[0]);
  return m;
}

// Reads one reporting group by its configured ID and shows its first contract, however many it
// has.
class ReportingGroupDataSource final : public meta::DataSource {
 public:
  void Metadata(const Context&, const framework::MetadataRequest&, framework::MetadataResponse* resp) override {
    resp->type_name = "tivrak_reportinggroups_group";
  }
  void Schema(const Context&, framework::SchemaResponse* resp) override {
    resp->schema = framework::Schema{.description = "Retrieve details of a Reporting Group.",
                                     .attributes = GroupAttributes(true)};
  }
  void Read(const Context& ctx, const framework::DataSourceReadRequest& req,
            framework::DataSourceReadResponse* resp) override {
    hostlog::FromContext(ctx)->Debug("Reporting Groups Group DataSource Read");
    // This model only supplies the ID for the request; the state is written from a separate model
    // built from the answer.
    GroupModel m;
    resp->diagnostics.Append(req.config.Get(&m, kNullAsEmpty));
    if (resp->diagnostics.HasError() || !Configured(client, resp->diagnostics)) return;
    auto got = client->Get(rg::Client)->GetReportingGroup(ctx, {m.reporting_group_id.ValueInt64()});
    if (!got.ok()) {
      resp->diagnostics.AddError("Read Reporting Group failed", got.error().Message());
      return;
    }
    // The converter takes an rg::ReportingGroup, so the answer's fields are gathered into one, and
    // both reads can share the conversion. The members are filled by position and have to follow
    // the order of that struct.
    rg::ReportingGroup g{got->AccessGroup, got->Contracts, got->ReportingGroupID, got->ReportingGroupName};
    // The whole state comes from the answer, including reporting_group_id, whereas the CP code
    // read keeps the configured ID. Passing false lets a group with several contracts show its
    // first.
    resp->diagnostics.Append(resp->state.Set(ConvertReportingGroupToModel(g, false)));
  }
};

// Lists reporting groups that match up to four optional filters, sorted by ID before they are
// stored.
class ReportingGroupsDataSource final : public meta::DataSource {
 public:
  void Metadata(const Context&, const framework::MetadataRequest&, framework::MetadataResponse* resp) override {
    resp->type_name = "tivrak_reportinggroups_groups";
  }
  void Schema(const Context&, framework::SchemaResponse* resp) override {
    resp->schema = framework::Schema{
        .description = "List detailed information about reporting groups available for your account and contract.",
        .attributes = {
            framework::StringAttribute("contract_id")
                .Optional()
                .Description("Identifies the contract to filter reporting groups by."),
            framework::StringAttribute("group_id")
                .Optional()
                .Description(
                    "Identifies the access group to filter reporting groups by. Accepts numeric ID or grp_ prefixed value."),
            framework::StringAttribute("reporting_group_name")
                .Optional()
                .Description("The name of the reporting group to filter by."),
            framework::StringAttribute("cp_code_id").Optional().Description("Identifies the CP code to filter reporting groups by."),
            Computed(framework::ListNestedAttribute("groups", GroupAttributes(false)),
                     "A list of reporting groups available for your account and contract."),
        }};
  }
  void Read(const Context& ctx, const framework::DataSourceReadRequest& req,
            framework::DataSourceReadResponse* resp) override {
    hostlog::FromContext(ctx)->Debug("Reporting Groups Groups DataSource Read");
    GroupsModel m;
    resp->diagnostics.Append(req.config.Get(&m, kNullAsEmpty));
    if (resp->diagnostics.HasError() || !Configured(client, resp->diagnostics)) return;
    // The filters are passed by position as contract, group, name and CP code. All are strings, so
    // a wrong order would not be caught by the compiler.
    auto got = client->Get(rg::Client)->ListReportingGroups(
        ctx, {m.contract_id.ValueString(), m.group_id.ValueString(), m.reporting_group_name.ValueString(),
              m.cp_code_id.ValueString()});
    if (!got.ok()) {
      resp->diagnostics.AddError("List Reporting Groups failed", got.error().Message());
      return;
    }
    // The groups are copied so that they can be sorted without changing the answer.
    std::vector<rg::ReportingGroup> groups(got->Groups.begin(), got->Groups.end());
    // Ascending IDs keep the list steady between reads when the answer's order varies; for example
    // 30, 10, 20 is stored as 10, 20, 30. Being stable, the sort leaves groups with equal IDs in
    // the order they arrived.
    std::stable_sort(groups.begin(), groups.end(), [](const rg::ReportingGroup& a, const rg::ReportingGroup& b) {
      return a.ReportingGroupID < b.ReportingGroupID;
    });
    m.groups.clear();
    // With true, a group that has several contracts is still listed, but with a null contract, so
    // users have to read that group on its own to see one.
    for (const rg::ReportingGroup& g : groups) m.groups.push_back(ConvertReportingGroupToModel(g, true));
    resp->diagnostics.Append(resp->state.Set(m));
  }
};

}  // namespace

// The classes are in the unnamed namespace, so other source files can create them only through
// these four functions. Each call makes a new object that the caller owns; no client is passed in
// here, which is why every Read checks for one first.
std::unique_ptr<framework::DataSource> NewCPCodeDataSource() { return std::make_unique<CPCodeDataSource>(); }
std::unique_ptr<framework::DataSource> NewCPCodesDataSource() { return std::make_unique<CPCodesDataSource>(); }
std::unique_ptr<framework::DataSource> NewReportingGroupDataSource() {
  return std::make_unique<ReportingGroupDataSource>();
}
std::unique_ptr<framework::DataSource> NewReportingGroupsDataSource() {
  return std::make_unique<ReportingGroupsDataSource>();
}

}  // namespace tivrak::provider::products::reportinggroups
