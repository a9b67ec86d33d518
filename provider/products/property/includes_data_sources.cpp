// tivrak_property_include (one include and its version numbers), tivrak_property_include_rules
// (the rule tree of one include version) and tivrak_property_includes (the includes of a contract
// and group, or those a property version may use).
#include <fmt/format.h>

#include "base/json.h"
#include "base/text.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/meta/meta.h"
#include "provider/core/schemamap/resource.h"
#include "provider/core/typed/attrs.h"
#include "provider/core/typed/typed.h"
#include "provider/products/property/internal.h"
#include "provider/products/property/property.h"

namespace tivrak::provider::products::property {

namespace sdk = tfplugin::sdk;
namespace framework = tfplugin::framework;
namespace tumvel = apiclient::tumvel;
namespace tf = common::tf;
using sdk::Val;

namespace {

// ---- tivrak_property_include ----

struct IncludeModel {
  // The contract, group and include IDs come from the configuration; ReadInclude fills the other
  // fields, and `id` repeats `include_id`.
  framework::String contract_id, group_id, include_id, name, type, id, asset_id;
  // The staging and production numbers can be null, which stands for no version on that network;
  // `latest_version` is always given a number.
  framework::Int64 latest_version, staging_version, production_version;
  // The names listed here are also the attribute names in IncludeSchema, so a field has to be
  // added or renamed in the struct, in this list and in the schema together.
  TIVRAK_MODEL(IncludeModel, contract_id, group_id, include_id, name, type, latest_version, staging_version,
               production_version, id, asset_id)
};

// The three identifiers are required and must not be empty, because ReadInclude sends them as they
// are. The remaining attributes are computed, so a configuration cannot set them.
framework::Schema IncludeSchema() {
  // This helper and the next one differ only in the attribute type, string or 64-bit integer,
  // which has to match the type of the model field with the same name.
  const auto computed = [](const char* name, const char* description) {
    return framework::StringAttribute(name).Computed().MarkdownDescription(description);
  };
  const auto version = [](const char* name, const char* description) {
    return framework::Int64Attribute(name).Computed().MarkdownDescription(description);
  };
  return {
      .description = "Property Include data source",
      .attributes = {
          typed::NotEmpty(framework::StringAttribute("contract_id"))
              .Required()
              .MarkdownDescription("Identifies the contract under which the include was created"),
          typed::NotEmpty(framework::StringAttribute("group_id"))
              .Required()
              .MarkdownDescription("Identifies the group under which the include was created"),
          typed::NotEmpty(framework::StringAttribute("include_id"))
              .Required()
              .MarkdownDescription("Unique identifier of the include"),
          computed("name", "A descriptive name for the include"),
          computed("type", "Specifies the type of the include, either 'MICROSERVICES' or 'COMMON_SETTINGS'"),
          version("latest_version", "Specifies the most recent version of the include"),
          version("staging_version", "The most recent version which was activated to the test network"),
          version("production_version",
                  "The most recent version which was activated to the production network"),
          computed("id", "Identifier of the data source"),
          computed("asset_id", "ID of the include in the Identity and Access Management API."),
      }};
}

// Answers with a single GetInclude request: the model arrives holding the configured identifiers,
// and the results are written into the same object.
Status ReadInclude(typed::Op& op, IncludeModel& m) {
  apiclient::log::FromContext(op.ctx)->Debug("PropertyIncludeDataSource Read");
  Result<tumvel::GetIncludeResponse> got =
      op.Client(tumvel::Client, true)
          ->GetInclude(op.ctx, {.ContractID = m.contract_id.ValueString(),
                                .GroupID = m.group_id.ValueString(),
                                .IncludeID = m.include_id.ValueString()});
  // Returns before the model is touched, so a failed request leaves no half-filled result.
  if (!got.ok()) return op.AddError("fetching property include failed", got.error().Message());
  const tumvel::Include& inc = got->Include;
  // A missing version becomes null, not 0, so a configuration can test whether the include is
  // active on a network. The list data source below shows the same case as an empty string.
  const auto version = [](const std::optional<int64_t>& v) {
    return v ? framework::Int64::Known(*v) : framework::Int64::Null();
  };
  m.asset_id = framework::String::Known(inc.AssetID);
  m.name = framework::String::Known(inc.IncludeName);
  m.type = framework::String::Known(inc.IncludeType.str());
  m.latest_version = framework::Int64::Known(inc.LatestVersion);
  m.staging_version = version(inc.StagingVersion);
  m.production_version = version(inc.ProductionVersion);
  // Copies the configured identifier, not one from the answer, so the ID is the same on each read
  // of the same configuration.
  m.id = m.include_id;
  return Ok();
}

// ---- tivrak_property_include_rules ----

Status ReadIncludeRules(schemamap::Op& op) {
  // The path is short: read four inputs, fetch one rule tree, turn its parts into text and store
  // them. The include's name and type come with the tree, so no separate include lookup is needed.
  auto m = meta::Must(op.meta);
  const Context& c = op.ctx;
  // The first input that cannot be read ends the function with its error, before any request is
  // sent.
  TIVRAK_ASSIGN_OR_RETURN(std::string group_id, tf::GetStringValue("group_id", op.d));
  TIVRAK_ASSIGN_OR_RETURN(std::string contract_id, tf::GetStringValue("contract_id", op.d));
  TIVRAK_ASSIGN_OR_RETURN(std::string include_id, tf::GetStringValue("include_id", op.d));
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, tf::GetIntValue("version", op.d));
  // Reads exactly the version that the configuration names, where the resource's read follows the
  // latest version of the include.
  TIVRAK_ASSIGN_OR_RETURN(
      tumvel::GetIncludeRuleTreeResponse tree,
      TUMVELClient(*m)->GetIncludeRuleTree(c, RuleTreeRequest(contract_id, group_id, include_id, version)));
  // Indents by one space, while the resource's read indents by two. The same tree therefore gives
  // different text in the two places, and comparing them needs a comparison of the JSON, not of
  // the strings.
  TIVRAK_ASSIGN_OR_RETURN(std::string rules,
                          json::MarshalIndent(tumvel::RulesUpdate{tree.Comments, tree.Rules}, "", " "));
  // An empty list gives an empty string, so a configuration can check for messages without parsing
  // JSON. Unlike the resource's helper, this one logs nothing.
  const auto messages = [](const json::List<tumvel::Error>& list) -> Result<std::string> {
    if (list.empty()) return std::string();
    return json::MarshalIndent(list, "", "  ");
  };
  TIVRAK_ASSIGN_OR_RETURN(std::string errors, messages(tree.Response.Errors));
  TIVRAK_ASSIGN_OR_RETURN(std::string warnings, messages(tree.Response.Warnings));
  // Rule errors and warnings are results here, not failures: a tree that has them is still
  // returned, with the messages beside it.
  TIVRAK_RETURN_IF_ERROR(tf::SetAttrs(op.d, {{"name", tree.IncludeName},
                                             {"rules", rules},
                                             {"rule_format", tree.RuleFormat},
                                             {"type", tree.IncludeType.str()},
                                             {"rule_errors", errors},
                                             {"rule_warnings", warnings}}));
  // Joins include and version, so version 3 of include "inc_1" gets the ID "inc_1:3", and two
  // versions of one include stay distinct. It is set last, once the attributes are stored.
  op.d.SetId(fmt::format("{}:{}", include_id, version));
  return Ok();
}

// ---- tivrak_property_includes ----

struct ParentPropertyAttr {
  // Both fields are copied from the `parent_property` block, where the schema requires them.
  std::string id;
  int64_t version = 0;
};

// The configuration in typed form, passed from GetPropertyIncludesAttrs to the request function
// and then used for the ID. An empty `include_type` means no filter, and an unset `parent` means
// all includes of the contract and group.
struct PropertyIncludesAttrs {
  std::string contract_id, group_id, include_type;
  std::optional<ParentPropertyAttr> parent;

  // Optional parts are added only when they are set. Contract C and group G give "C:G"; with type
  // MICROSERVICES and version 2 of parent P the result is "C:G:MICROSERVICES:P:2". Changing the
  // order or the separator changes the IDs of data sources already in state.
  std::string ID() const {
    std::vector<std::string> parts{contract_id, group_id};
    if (!include_type.empty()) parts.push_back(include_type);
    if (parent) {
      parts.push_back(parent->id);
      parts.push_back(std::to_string(parent->version));
    }
    return Join(parts, ":");
  }
};

// The contract and group must be present. The parent and the type may be missing, so for those two
// a not-found error is accepted and the field keeps its default. Each failure names its attribute.
Result<PropertyIncludesAttrs> GetPropertyIncludesAttrs(const sdk::ResourceData& d) {
  PropertyIncludesAttrs a;
  Result<std::string> contract = tf::GetStringValue("contract_id", d);
  if (!contract.ok()) return Errorf("could not get `contract_id` attribute: {}", Text(contract.error()));
  a.contract_id = std::move(*contract);
  Result<std::string> group = tf::GetStringValue("group_id", d);
  if (!group.ok()) return Errorf("could not get `group_id` attribute: {}", Text(group.error()));
  a.group_id = std::move(*group);
  Result<std::vector<Val>> parent = tf::GetListValue("parent_property", d);
  // Lets only the not-found error through, so a list that fails to read for another reason is not
  // mistaken for a missing parent, which would widen the result to the whole contract and group.
  if (!parent.ok() && !Is(parent.error(), tf::ErrNotFound())) {
    return Errorf("could not get `parent_property` attribute: {}", Text(parent.error()));
  }
  // An empty list counts as no parent. Only the first element is read, which is enough because the
  // schema limits the block to one.
  if (parent.ok() && !parent->empty()) {
    const Val& p = (*parent)[0];
    // The element is an untyped value, so its kind is checked before it is indexed by name. The
    // doubled braces are format escapes: the message reads "expected map[string]interface{}, got:
    // ...".
    if (p.kind() != Val::Kind::kMap)
      return Errorf("expected map[string]interface{{}}, got: {}", p.TypeName());
    const Val& id = p["id"];
    if (id.kind() != Val::Kind::kString) return Errorf("expected string, got: {}", id.TypeName());
    const Val& version = p["version"];
    // Accepts both integer kinds, since either one can hold the version and Int() is used to read
    // both.
    if (version.kind() != Val::Kind::kInt && version.kind() != Val::Kind::kInt64) {
      return Errorf("expected int, got: {}", version.TypeName());
    }
    a.parent = ParentPropertyAttr{id.String(), version.Int()};
  }
  Result<std::string> type = tf::GetStringValue("type", d);
  // With no type configured, `include_type` stays empty and the filter further down is skipped.
  if (type.ok()) {
    a.include_type = std::move(*type);
  } else if (!Is(type.error(), tf::ErrNotFound())) {
    return Errorf("could not get `type` attribute: {}", Text(type.error()));
  }
  return a;
}

// Without a parent a single list request is enough. With a parent, the includes available to that
// property version are listed first and each one is then fetched on its own, so five available
// includes take six requests. The type filter is applied last in both cases.
Result<std::vector<tumvel::Include>> SendListIncludesRequest(const Context& ctx, tumvel::TUMVEL& client,
                                                             const PropertyIncludesAttrs& a) {
  std::vector<tumvel::Include> out;
  if (!a.parent) {
    Result<tumvel::ListIncludesResponse> got =
        client.ListIncludes(ctx, {.ContractID = a.contract_id, .GroupID = a.group_id});
    if (!got.ok()) return Errorf("could not list includes: {}", Text(got.error()));
    out.assign(got->Includes.Items.begin(), got->Includes.Items.end());
  } else {
    Result<tumvel::ListAvailableIncludesResponse> available =
        client.ListAvailableIncludes(ctx, {.PropertyID = a.parent->id,
                                           .PropertyVersion = a.parent->version,
                                           .ContractID = a.contract_id,
                                           .GroupID = a.group_id});
    if (!available.ok()) return Errorf("could not list available includes: {}", Text(available.error()));
    // The available entries are a different type from tumvel::Include, so each is looked up by its
    // ID to get the full record with its version numbers. The lookups run one after another, which
    // keeps the order of the list.
    for (const tumvel::ExternalIncludeData& e : available->AvailableIncludes) {
      Result<tumvel::GetIncludeResponse> got = client.GetInclude(
          ctx, {.ContractID = a.contract_id, .GroupID = a.group_id, .IncludeID = e.IncludeID});
      // One failed lookup fails the whole read, so the user does not get a list that is silently
      // too short.
      if (!got.ok())
        return Errorf("could not get an include with ID: {}, {}", e.IncludeID, Text(got.error()));
      // The check guards front(), which must not be called on an empty list. An answer without
      // items adds no entry and raises no error.
      if (!got->Includes.Items.empty()) out.push_back(got->Includes.Items.front());
    }
  }
  // Filters the fetched records, so setting a type shortens the result but does not reduce the
  // number of requests. The order of the remaining includes is kept.
  if (!a.include_type.empty()) {
    std::erase_if(out, [&](const tumvel::Include& inc) { return inc.IncludeType.str() != a.include_type; });
  }
  return out;
}

// Builds one element of `includes`. The keys must be the same as the attribute names of that block
// in the schema of DataSourcePropertyIncludes.
Val CreateIncludeAttrs(const tumvel::Include& inc) {
  // No version on a network gives an empty string, and version 4 gives "4", which is why the block
  // declares these two attributes as strings and `latest_version` as an integer.
  const auto text = [](const std::optional<int64_t>& v) { return v ? std::to_string(*v) : std::string(); };
  return Val(std::map<std::string, Val>{{"latest_version", Val::Int64(inc.LatestVersion)},
                                        {"id", inc.IncludeID},
                                        {"name", inc.IncludeName},
                                        {"type", inc.IncludeType.str()},
                                        {"staging_version", text(inc.StagingVersion)},
                                        {"production_version", text(inc.ProductionVersion)}});
}

// Runs the helpers above in order: read the configuration, request the includes, convert each one
// and store the list. Each stage adds its own prefix to an error, so the message shows where the
// read stopped.
Status ReadIncludes(schemamap::Op& op) {
  auto m = meta::Must(op.meta);
  const Context& c = op.ctx;
  apiclient::log::FromContext(c)->Debug("Reading property includes");
  Result<PropertyIncludesAttrs> attrs = GetPropertyIncludesAttrs(op.d);
  if (!attrs.ok()) return Errorf("failed to read attributes: {}", Text(attrs.error()));
  // The client is a temporary that lives until the end of this statement. That is long enough,
  // because the includes are returned by value and hold no reference to it.
  Result<std::vector<tumvel::Include>> includes = SendListIncludesRequest(c, *TUMVELClient(*m), *attrs);
  if (!includes.ok()) return Errorf("sendListIncludesRequest error: {}", Text(includes.error()));
  std::vector<Val> elements;
  // When nothing was found the loop adds no elements, and `includes` is still set, to an empty
  // list.
  for (const tumvel::Include& inc : *includes) elements.push_back(CreateIncludeAttrs(inc));
  if (Status st = op.d.Set("includes", Val(std::move(elements))); !st.ok()) {
    return Errorf("could not set 'includes' attribute: {}", Text(st.error()));
  }
  // The ID is built from the inputs and not from the includes found, so it stays the same when
  // includes are added or removed on the platform.
  op.d.SetId(attrs->ID());
  return Ok();
}

// Shared by the two data sources defined through schemamap. Where more text is appended it has to
// be wrapped in std::string first, because two character pointers cannot be added.
const char* kTypeDescription =
    "Specifies the type of the include, either `MICROSERVICES` or `COMMON_SETTINGS`";

}  // namespace

// Ties the model, its schema and the read function together. An include that does not exist is
// reported as an error, since the configuration asks for it by ID.
framework::DataSourceFactory NewIncludeDataSource() {
  return typed::NewDataSource<IncludeModel>({.type_name = "tivrak_property_include",
                                             .name = "Property Include",
                                             .schema = IncludeSchema,
                                             .nothing_matches = typed::NothingMatches::Error(),
                                             .read = ReadInclude});
}

// `version` is required, so the result stays tied to one version and does not move when a newer
// one is made. A version that cannot be found is an error, not an empty result.
sdk::Resource DataSourcePropertyIncludeRules() {
  return schemamap::NewDataSource(
      {.log_key = "TUMVEL",
       .log_name = "dataPropertyIncludeRulesRead",
       .description = "Reads the rule tree of an include's version.",
       .client_logs_with_step = true,
       .schema =
           {
               {"contract_id", tf::RequiredText(
                                   "Identifies the contract under which the include was created")},
               {"group_id", tf::RequiredText(
                                "Identifies the group under which the include was created")},
               {"include_id",
                tf::RequiredText("The unique identifier of the property include")},
               {"version",
                sdk::Int().Required().Description("The version of the include that a rule tree represents")},
               {"name", sdk::String().Computed().Description("A descriptive name for the include")},
               {"rules", sdk::String().Computed().Description("Property Rules as JSON")},
               {"rule_errors", sdk::String().Computed().Description("Rules validation errors")},
               {"rule_warnings", sdk::String().Computed().Description("Rules validation warnings")},
               {"rule_format",
                sdk::String().Computed().Description("Indicates the versioned set of features and criteria "
                                                     "that are currently applied to a rule tree")},
               {"type", sdk::String().Computed().Description(kTypeDescription)},
           },
       .nothing_matches = schemamap::NothingMatches::Error(),
       .read = ReadIncludeRules});
}

// Finding no include is a valid answer here and gives an empty `includes` list, whereas the two
// data sources above treat no match as an error. The limit of one `parent_property` block is what
// lets the read look at the first element only.
sdk::Resource DataSourcePropertyIncludes() {
  return schemamap::NewDataSource(
      {.log_key = "TUMVEL",
       .log_name = "dataPropertyIncludesRead",
       .description = "Lists the includes of a contract and group.",
       .client_logs_with_step = true,
       .schema =
           {
               {"contract_id", tf::RequiredText(
                                   "Identifies the contract under which the data were requested")},
               {"group_id", tf::RequiredText(
                                "Identifies the group under which the data were requested")},
               {"parent_property",
                sdk::ListOf(
                    sdk::Block({
                        {"id", sdk::String().Required().Description("The property's unique identifier")},
                        {"version", sdk::Int().Required().Description(
                                        "The property's version for which the data is requested")},
                    }))
                    .Optional()
                    .MaxItems(1)
                    .Description("Lists only the includes available to this property version; every include of "
                                 "the contract and group when left out.")},
               {"type", sdk::String()
                            .Optional()
                            .Validate(tf::ValidateStringInSlice({"MICROSERVICES", "COMMON_SETTINGS"}))
                            .Description(std::string(kTypeDescription) + ". Use this field for filtering")},
               {"includes", sdk::
                                ListOf(sdk::Block(
                                           {
                                               {"latest_version",
                                                sdk::Int().Computed().Description(
                                                    "Specifies the most recent version of the include")},
                                               {"staging_version", sdk::String()
                                                                       .Computed()
                                                                       .Description("The most recent version "
                                                                                    "to be activated to the "
                                                                                    "staging network")},
                                               {"production_version",
                                                sdk::
                                                    String()
                                                        .Computed()
                                                        .Description("The most recent version to be "
                                                                     "activated to the production network")},
                                               {"id", sdk::String().Computed().Description(
                                                          "The include's unique identifier")},
                                               {"name", sdk::
                                                            String()
                                                                .Computed()
                                                                .Description(
                                                                    "A descriptive name for the include")},
                                               {"type", sdk::
                                                            String()
                                                                .Computed()
                                                                .Description(kTypeDescription)},
                                           }))
                                    .Computed()
                                    .Description("The list of includes")},
           },
       .nothing_matches = schemamap::NothingMatches::Empty("includes").UnknownParent({"contract_id", "group_id"}),
       .read = ReadIncludes});
}

}  // namespace tivrak::provider::products::property
