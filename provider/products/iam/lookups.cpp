// The account's look-up lists as schema-map data sources, one row each on one reader: every read
// makes one call, writes one computed attribute and takes its type name as its ID.
#include <algorithm>
#include <functional>

#include "apiclient/iam/iam.h"
#include "apiclient/log/log.h"
#include "apiclient/session/session.h"
#include "base/text.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/meta/meta.h"
#include "provider/core/schemamap/resource.h"
#include "provider/products/iam/shared.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::provider::products::iam {

namespace {

namespace api = apiclient::iam;
namespace sdk = tfplugin::sdk;

// What one row's call answers, as the value of its attribute.
using Call = std::function<Result<sdk::Val>(api::IAM&, const Context&, const std::string& input)>;

// Rows() fills this aggregate by position, so the order of the fields is part of the table's
// format: a field added or moved in the middle shifts the values of the rows. The fields with
// defaults stand last, which lets a row without input or check stop after `call`; a row that needs
// only `fits` has to spell out `nullptr, ""` first, as the groups row does.
struct Lookup {
  const char* type;
  const char* description;
  const char* read;  // the read's name in the log
  const char* attribute;
  const char* fetching, *get_failed, *set_failed;  // its log lines
  // A plain function pointer, so the lambda given for it must not capture anything. `call` is a
  // std::function because TextList returns a lambda that captures its member pointer.
  sdk::Schema (*schema)();
  Call call;
  // Null marks a row without input: Read then passes an empty string to the call, and
  // LookupDataSources adds no second attribute to the schema.
  const char* input = nullptr;  // a required string sent with the call
  const char* input_description = "";
  // Whether the value fits the schema; a failure is a failed write of the state.
  Status (*fits)(const sdk::Val&) = nullptr;
};

sdk::Val Strings(const std::vector<std::string>& list) { return sdk::Val(list); }

// A call without a request that answers a list of texts.
Call TextList(Result<std::vector<std::string>> (api::IAM::*op)(const Context&)) {
  // Captures the member pointer by value, so the returned closure can outlive this function and is
  // bound to a client only when Read calls it. The unnamed string keeps the signature of Call;
  // these operations take no input.
  return [op](api::IAM& c, const Context& ctx, const std::string&) -> Result<sdk::Val> {
    TIVRAK_ASSIGN_OR_RETURN(std::vector<std::string> got, (c.*op)(ctx));
    return Strings(got);
  };
}

// As a set, the attribute gives no meaning to the order of the answer, so the same texts in
// another order are no change.
sdk::Schema TextSet(const char* description) {
  return sdk::SetOf(sdk::String()).Computed().Description(description);
}

// ---- groups: a set of group objects, 50 levels deep ----

sdk::Schema NestedGroupsSchema(int depth) {
  // The keys have to match those GroupToState writes. Both sides are kept by hand, so a field
  // added to one must be added to the other.
  sdk::SchemaMap group = {
      {"name",
       sdk::String().Computed().Description("The name the group is shown under in the account's group tree")},
      {"group_id", sdk::String().Computed().Description("Unique identifier for the group")},
      {"parent_group_id", sdk::String().Computed().Description("Unique identifier for the parent group")},
      {"time_created",
       sdk::String().Computed().Description("ISO 8601 timestamp indicating when the group was created")},
      {"time_modified",
       sdk::String().Computed().Description("ISO 8601 timestamp indicating when the group was last updated")},
      {"modified_by", sdk::String().Computed().Description(
                          "The user name or email of the person who last edited the group")},
      {"created_by",
       sdk::String().Computed().Description("The user name or email of the person who created the group")},
  };
  // Recursion ends at depth 1, whose group object has no sub_groups attribute. A depth of 3 gives
  // three nested group objects, of which the outer two hold sub_groups. FitsLevels counts its
  // levels the same way.
  if (depth > 1) group.emplace("sub_groups", NestedGroupsSchema(depth - 1).Description("Subgroups of the group"));
  return sdk::SetOf(sdk::Block(std::move(group))).Computed().Hash(sdk::HashWholeValue);
}

// Turns a group and, by recursion, the whole tree below it into nested maps. The numeric IDs
// become text because the schema declares them as strings.
sdk::Val GroupToState(const api::Group& g) {
  std::map<std::string, sdk::Val> out = {
      {"name", g.GroupName},
      {"group_id", FormatInt(g.GroupID)},
      {"parent_group_id", FormatInt(g.ParentGroupID)},
      {"time_created", DateText(g.CreatedDate)},
      {"time_modified", DateText(g.ModifiedDate)},
      {"modified_by", g.ModifiedBy},
      {"created_by", g.CreatedBy},
  };
  // No depth limit here: the schema's is the one that holds.
  if (!g.SubGroups.empty()) {
    std::vector<sdk::Val> subs;
    for (const api::Group& s : g.SubGroups) subs.push_back(GroupToState(s));
    // The key is written only for a group that has sub-groups. FitsLevels relies on this: it takes
    // the mere presence of sub_groups as a further level, so an empty list written here would make
    // it refuse a leaf on the deepest level.
    out.emplace("sub_groups", sdk::Val(std::move(subs)));
  }
  return sdk::Val(std::move(out));
}

// The toolkit drops what a nested object's schema does not hold; a tree deeper than the schema's
// levels is refused instead of cut short.
Status FitsLevels(const sdk::Val& groups, int levels) {
  // Walks the value GroupToState built, depth first, and stops at the first group that goes too
  // deep. With levels = 2, a group with sub-groups passes and its children are checked with levels
  // = 1; a child that has sub-groups of its own is then refused.
  for (const sdk::Val& g : groups.List()) {
    const auto& fields = g.Map();
    auto subs = fields.find("sub_groups");
    if (subs == fields.end()) continue;
    if (levels <= 1) {
      // The message names the fixed limit rather than `levels`, which has counted down to 1 by the
      // time this is reached. The group_id lookup cannot miss, because GroupToState writes that
      // key for each group.
      return Errorf("sub_groups: group {} has sub-groups below the deepest of the {} levels the schema holds",
                    fields.at("group_id").String(), kSubgroupLimit);
    }
    TIVRAK_RETURN_IF_ERROR(FitsLevels(subs->second, levels - 1));
  }
  return Ok();
}

// Writes the eight keys that the tivrak_iam_roles schema declares. That schema holds strings only,
// hence the conversion of the ID, the type and the dates to text.
sdk::Val RoleToState(const api::Role& r) {
  return sdk::Val(std::map<std::string, sdk::Val>{
      {"role_id", FormatInt(r.RoleID)},
      {"name", r.RoleName},
      {"description", r.RoleDescription},
      {"type", r.RoleType.str()},
      {"time_created", DateText(r.CreatedDate)},
      {"time_modified", DateText(r.ModifiedDate)},
      {"modified_by", r.ModifiedBy},
      {"created_by", r.CreatedBy},
  });
}

const std::vector<Lookup>& Rows() {
  // Built once, on the first call, and kept until the program ends. LookupDataSources hands
  // references to these rows to its read functions, so the vector must stay static and must not be
  // changed afterwards.
  static const std::vector<Lookup> rows = {
      {"tivrak_iam_contact_types", "Lists the contact types a user can have.", "dataIAMContactTypesRead",
       "contact_types", "Fetching supported contact types", "Could not get supported contact types",
       "Could not set contact types in state", [] { return TextSet("Supported contact types"); },
       TextList(&api::IAM::SupportedContactTypes)},
      {"tivrak_iam_countries", "Lists the countries a user can give.", "dataIAMCountriesRead", "countries",
       "Fetching supported countries", "Could not get supported countries",
       "Could not set countries in state", [] { return TextSet("Supported country names"); },
       TextList(&api::IAM::SupportedCountries)},
      {"tivrak_iam_grantable_roles", "Lists the roles the current user can grant to a custom role.",
       "dataIAMGrantableRolesRead", "grantable_roles", "Fetching grantable roles",
       "could not get grantable roles", "could not set grantable roles",
       [] {
         // A list, unlike the sets of the other object rows, so the order in which the call below
         // pushes the roles is the order in the state.
         return sdk::ListOf(
                    sdk::Block({
                        {"granted_role_id", sdk::Int().Computed().Description(
                                                "The numeric ID of a role that the current user can grant")},
                        {"name", sdk::String().Computed().Description(
                                     "The name of that role, as `tivrak_iam_role` takes it in `role_name`")},
                        {"description",
                         sdk::String().Computed().Description("What that grantable role is for")},
                    }))
             .Computed()
             .Description("The roles the current user can grant");
       },
       [](api::IAM& c, const Context& ctx, const std::string&) -> Result<sdk::Val> {
         TIVRAK_ASSIGN_OR_RETURN(std::vector<api::RoleGrantedRole> got, c.ListGrantableRoles(ctx));
         std::vector<sdk::Val> out;
         for (const api::RoleGrantedRole& r : got) {
           // granted_role_id is a number here, matching sdk::Int() in the schema, whereas
           // tivrak_iam_roles gives role_id as text. An expression that compares the two has to
           // convert one of them.
           out.push_back(std::map<std::string, sdk::Val>{
               {"granted_role_id", sdk::Val::Int64(r.RoleID)}, {"name", r.RoleName}, {"description", r.Description}});
         }
         return sdk::Val(std::move(out));
       }},
      {"tivrak_iam_groups", "Lists the groups of the account, with their subgroups.", "dataIAMGroupsRead",
       "groups", "Fetching groups", "Could not get groups", "Could not set groups in state",
       [] {
         // Passes the same limit as the `fits` check at the end of this row. The two have to stay
         // equal: a larger limit in the check would let through levels the schema does not hold.
         return NestedGroupsSchema(kSubgroupLimit)
             .Description("The groups of the account, with their subgroups");
       },
       [](api::IAM& c, const Context& ctx, const std::string&) -> Result<sdk::Val> {
         TIVRAK_ASSIGN_OR_RETURN(std::vector<api::Group> got, c.ListGroups(ctx, {.Actions = false}));
         std::vector<sdk::Val> out;
         // Only the top-level groups are listed here; GroupToState follows SubGroups for the rest.
         for (const api::Group& g : got) out.push_back(GroupToState(g));
         return sdk::Val(std::move(out));
       },
       nullptr, "", [](const sdk::Val& v) { return FitsLevels(v, kSubgroupLimit); }},
      {"tivrak_iam_roles", "Lists the roles of the account.", "dataIAMRolesRead", "roles", "Fetching roles",
       "Could not get roles", "Could not set roles in state",
       [] {
         return sdk::SetOf(
                    sdk::Block({
                        {"role_id", sdk::String().Computed().Description("Unique identifier for each role")},
                        {"name", sdk::String().Computed().Description(
                                     "The name of the role, as `tivrak_iam_role` takes it in `role_name`")},
                        {"description", sdk::String().Computed().Description("What the role is for")},
                        {"type", sdk::String().Computed().Description(
                                     "Whether the role is a standard role or a custom role")},
                        {"time_created", sdk::String().Computed().Description(
                                             "ISO 8601 timestamp indicating when the role was created")},
                        {"time_modified",
                         sdk::String().Computed().Description(
                             "ISO 8601 timestamp indicating when the role was last updated")},
                        {"modified_by", sdk::String().Computed().Description(
                                            "The user name or email of the person who last edited the role")},
                        {"created_by", sdk::String().Computed().Description(
                                           "The user name or email of the person who created the role")},
                    }))
             .Computed()
             .Hash(sdk::HashWholeValue)
             .Description("Every role of the account, standard and custom");
       },
       [](api::IAM& c, const Context& ctx, const std::string&) -> Result<sdk::Val> {
         TIVRAK_ASSIGN_OR_RETURN(std::vector<api::Role> got, c.ListRoles(ctx, {}));
         std::vector<sdk::Val> out;
         for (const api::Role& r : got) out.push_back(RoleToState(r));
         return sdk::Val(std::move(out));
       }},
      {"tivrak_iam_states", "Lists the states or provinces of a country.", "dataIAMStatesRead", "states",
       "Fetching states", "Could not get states", "Could not set states in the state",
       [] { return TextSet("Supported states"); },
       [](api::IAM& c, const Context& ctx, const std::string& country) -> Result<sdk::Val> {
         // The only row that reads its third argument: it is the text of the `country` attribute,
         // which Read takes from the configuration.
         TIVRAK_ASSIGN_OR_RETURN(std::vector<std::string> got, c.ListStates(ctx, {country}));
         return Strings(got);
       },
       "country", "Specifies the country whose states or provinces are listed"},
      {"tivrak_iam_supported_langs", "Lists the languages a user can choose.", "dataIAMLanguagesRead",
       "languages", "Fetching supported supported languages", "Could not get supported supported languages",
       "Could not set supported languages in state",
       [] { return TextSet("Languages supported by Helmcourt"); }, TextList(&api::IAM::SupportedLanguages)},
      {"tivrak_iam_timeout_policies", "Lists the session timeout policies a user can have.",
       "dataIAMTimeoutPoliciesRead", "policies", "Fetching supported timeout policies",
       "Could not get supported timeout policies", "Could not set timeout policies in state",
       [] {
         // A map rather than a set of objects: the policy names are the keys, so a configuration
         // can look up the seconds by name.
         return sdk::MapOf(sdk::Int())
             .Computed()
             .Description("Map of supported session timeout policy names to their value in seconds");
       },
       [](api::IAM& c, const Context& ctx, const std::string&) -> Result<sdk::Val> {
         TIVRAK_ASSIGN_OR_RETURN(std::vector<api::TimeoutPolicy> got, c.ListTimeoutPolicies(ctx));
         // A later entry of the same name wins.
         std::map<std::string, sdk::Val> out;
         // Assignment through [] is what lets the last value stand: for two entries of one name
         // with 900 and then 1800, the map ends with 1800. With emplace the 900 would stay.
         for (const api::TimeoutPolicy& p : got) out[p.Name] = sdk::Val::Int64(p.Value);
         return sdk::Val(std::move(out));
       }},
      {"tivrak_iam_timezones", "Lists the time zones a user can choose.", "dataIAMTimezonesRead", "timezones",
       "Fetching time zones", "could not get time zones", "could not set time zones in state",
       [] {
         return sdk::SetOf(
                    sdk::Block({
                        {"timezone", sdk::String().Computed().Description("The name of the time zone")},
                        {"description", sdk::String().Computed().Description("Description of the time zone")},
                        {"offset", sdk::String().Computed().Description("The time zone's offset from UTC")},
                        {"posix", sdk::String().Computed().Description("The time zone's POSIX name")},
                    }))
             .Computed()
             .Hash(sdk::HashWholeValue)
             .Description("The supported time zones");
       },
       [](api::IAM& c, const Context& ctx, const std::string&) -> Result<sdk::Val> {
         TIVRAK_ASSIGN_OR_RETURN(std::vector<api::Timezone> got, c.SupportedTimezones(ctx));
         std::vector<sdk::Val> out;
         for (const api::Timezone& z : got) {
           // The four fields are passed on as the API gives them, offset included, which stays a
           // text and is not parsed.
           out.push_back(std::map<std::string, sdk::Val>{
               {"timezone", z.Zone}, {"description", z.Description}, {"offset", z.Offset}, {"posix", z.Posix}});
         }
         return sdk::Val(std::move(out));
       }},
  };
  return rows;
}

// The row's read: the API client logs through the read's logger, whose field names the read.
Status Read(const Lookup& row, schemamap::Op& op) {
  sdk::ResourceData& d = op.d;
  const std::shared_ptr<apiclient::log::Interface>& log = op.logger();
  const Context& with_log = op.ctx;
  auto client = ClientOf(op.meta);
  log->Debug(row.fetching);
  // For a row with input the attribute is required and checked with NotBlank, both set up in
  // LookupDataSources, so a text is expected here. The other rows get an empty string that their
  // calls ignore.
  const std::string input = row.input ? d.Get(row.input).String() : std::string();
  Result<sdk::Val> got = row.call(*client, with_log, input);
  if (!got.ok()) {
    log->Error(row.get_failed, "error", got.error());
    // Returns before anything is written, so a failed call sets neither the attribute nor the ID.
    return got.error();
  }
  // The check has to run before d.Set: once the toolkit has dropped the levels its schema lacks,
  // the state would no longer show that something was cut. Set is skipped when the check fails,
  // and both kinds of failure share the set_failed log line.
  Status st = row.fits ? row.fits(*got) : Ok();
  if (st.ok()) st = d.Set(row.attribute, *got);
  if (!st.ok()) {
    log->Error(row.set_failed, "error", st.error());
    return st;
  }
  // Comes last, so the ID is set only after the attribute was written. It is the same for each
  // read of a row: two tivrak_iam_states sources with different countries both get
  // `tivrak_iam_states`, so the ID does not tell them apart.
  d.SetId(row.type);
  return Ok();
}

}  // namespace

// Turns each row into a pair of type name and data source, in table order. This is where the
// schema functions run; the API calls wait until the platform invokes `read`.
std::vector<std::pair<std::string, sdk::Resource>> LookupDataSources() {
  std::vector<std::pair<std::string, sdk::Resource>> out;
  // Has to be a reference, because the read lambda below captures `row` by reference. Were it a
  // copy, the lambda would point at a loop variable that is gone by the time of the read.
  for (const Lookup& row : Rows()) {
    // A look-up answers what the account holds, none or more; the platform refuses an input it
    // does not know.
    schemamap::NothingMatches nothing = schemamap::NothingMatches::Empty(row.attribute);
    // Only a row with input can ask for something that does not exist, so only there does an
    // unmatched input count as a failure; for the others an empty answer stays valid.
    if (row.input) nothing = std::move(nothing).UnmatchedFails({row.input});
    schemamap::DataSourceDef def{.log_key = "IAM",
                                 .log_name = row.read,
                                 .description = row.description,
                                 .client_logs_with_step = true,
                                 .schema = {{row.attribute, row.schema()}},
                                 .nothing_matches = std::move(nothing),
                                 .read = [&row](schemamap::Op& op) { return Read(row, op); }};
    if (row.input) {
      // Added beside the computed attribute under the name Read looks up, so both use row.input
      // and cannot drift apart.
      def.schema.emplace(row.input,
                         sdk::String().Required().Validate(common::tf::NotBlank()).Description(row.input_description));
    }
    out.emplace_back(row.type, schemamap::NewDataSource(std::move(def)));
  }
  return out;
}

}  // namespace tivrak::provider::products::iam
