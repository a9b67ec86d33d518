// tivrak_property_include: an include (a reusable rule tree) with the rule tree of its editable
// version. A version active on a network is never edited: an update first makes a new one.
#include <fmt/format.h>

#include "base/json.h"
#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/core/common/gone/gone.h"
#include "provider/core/common/str/str.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/importid/importid.h"
#include "provider/core/log/log.h"
#include "provider/core/meta/meta.h"
#include "provider/core/schemamap/resource.h"
#include "provider/products/property/internal.h"
#include "provider/products/property/property.h"
#include "provider/products/property/rules/compare.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::provider::products::property {

namespace sdk = tfplugin::sdk;
namespace tumvel = apiclient::tumvel;
namespace tf = common::tf;
using sdk::Val;

namespace {

// Keeps one include in step with its configuration through create, read, update and delete steps
// that are handed to the shared resource base. Both writing steps send the rule tree through
// UpdateRules, which edits exactly the version it is given. The read looks up the include first
// and then fetches the tree and the product of the latest version listed there. That version
// number, kept in state, is where the next update starts, so the plan hook marks it unknown when
// the rules or their format change. Import stores only the identifiers that the read needs.
constexpr std::string_view kWhat = "property include";

// Returns a shared pointer, so each step keeps the client in a local variable while UpdateRules
// borrows it by reference.
std::shared_ptr<tumvel::TUMVEL> Client(const schemamap::Op& op) { return TUMVELClient(*meta::Must(op.meta)); }

// Turns only the not-found error into an empty string. Any other error is passed on, so a caller
// can tell an attribute that is not set from one that could not be read.
Result<std::string> StringOrEmpty(std::string_view key, const sdk::ResourceData& d) {
  Result<std::string> v = tf::GetStringValue(key, d);
  if (!v.ok() && Is(v.error(), tf::ErrNotFound())) return std::string();
  return v;
}

// The contract and group that go with the include ID in the lookups, the rule write and the
// delete. CreateIncludeVersion is sent the include ID without them.
struct Where {
  std::string contract_id, group_id;
};

// Both values are needed, so the first one that cannot be read ends the call with its error; there
// is no empty fallback as in StringOrEmpty.
Result<Where> ReadWhere(const sdk::ResourceData& d) {
  Where w;
  TIVRAK_ASSIGN_OR_RETURN(w.contract_id, tf::GetStringValue("contract_id", d));
  TIVRAK_ASSIGN_OR_RETURN(w.group_id, tf::GetStringValue("group_id", d));
  return w;
}

// Writes the configured rule tree into `version`; without one the version keeps its tree.
Status UpdateRules(const Context& ctx, tumvel::TUMVEL& client, const sdk::ResourceData& d, int64_t version) {
  TIVRAK_ASSIGN_OR_RETURN(std::string text, StringOrEmpty("rules", d));
  // Returns before the contract, group and format are read, so without a rule tree no request is
  // sent and the caller still succeeds.
  if (text.empty()) return Ok();
  TIVRAK_ASSIGN_OR_RETURN(Where w, ReadWhere(d));
  TIVRAK_ASSIGN_OR_RETURN(std::string rule_format, tf::GetStringValue("rule_format", d));
  tumvel::RulesUpdate rules;
  // Parsing comes before the request, so text that is not a valid tree changes nothing in the
  // version. When CreateStep is the caller, the include itself exists by then and stays in state.
  if (Status st = json::Unmarshal(text, rules); !st.ok()) {
    return Errorf("unmarshalling rules failed: {}", Text(st.error()));
  }
  // The rule format travels as a media type in this derived context, and no field of the request
  // below carries it. The write therefore has to use `c`, not `ctx`.
  const Context c =
      WithOperationLog(ctx, apiclient::log::FromContext(ctx), tumvel::RuleFormatMediaType(rule_format));
  // These calls pair the request's members with the source of their values: Wrote names an
  // attribute, Filled describes a value the configuration does not hold, and Document covers the
  // rule tree. Keep them in line with the members set below.
  Rehearsal::Wrote(ctx, "contract_id", "ContractID");
  Rehearsal::Wrote(ctx, "group_id", "GroupID");
  Rehearsal::Filled(ctx, "IncludeID", "the include's ID");
  Rehearsal::Filled(ctx, "IncludeVersion", "the version the write edits");
  Rehearsal::Filled(ctx, "ValidateMode", "the plug-in's own choice of validation");
  Rehearsal::Document(ctx, "rules", "Rules");
  tumvel::UpdateIncludeRuleTreeRequest req;
  req.ContractID = w.contract_id;
  req.GroupID = w.group_id;
  // Taken from the resource ID, so CreateStep has to call SetId before it calls this function.
  req.IncludeID = d.Id();
  // The caller picks the version: 1 right after a create; in an update, the latest version or the
  // one just made from it.
  req.IncludeVersion = version;
  req.Rules = std::move(rules);
  req.ValidateRules = false;
  // The answer's rule errors and warnings are left to the read.
  TIVRAK_RETURN_IF_ERROR(client.UpdateIncludeRuleTree(c, std::move(req)));
  return Ok();
}

// Rule errors or warnings as indented JSON, empty when there are none.
Result<std::string> MessagesJSON(apiclient::log::Interface& logger, const json::List<tumvel::Error>& messages,
                                 std::string_view line) {
  // Leaves before the marshalling and the log line, so a tree without messages logs nothing and
  // stores an empty string, not the JSON of an empty list.
  if (messages.empty()) return std::string();
  TIVRAK_ASSIGN_OR_RETURN(std::string text, json::MarshalIndent(messages, "", "  "));
  // Errors and warnings are both logged at error level, so only the text in `line` tells them
  // apart.
  logger.Errorf("{}: {}", line, text);
  return text;
}

// Makes three requests in a fixed order: the include gives the latest version number, which the
// requests for the rule tree and for the version then use. All answers are collected before the
// one SetAttrs call, so a request that fails leaves the attributes as they were.
Status ReadStep(schemamap::Op& op) {
  op.log().Debug("Reading property include");
  auto client = Client(op);
  sdk::ResourceData& d = op.d;
  auto logger = apiclient::log::FromContext(op.ctx);
  TIVRAK_ASSIGN_OR_RETURN(Where w, ReadWhere(d));
  const auto failed = [](const Error& err) { return Errorf("{} read: {}", kWhat, err); };
  Result<tumvel::GetIncludeResponse> got = client->GetInclude(
      op.ctx, {.ContractID = w.contract_id, .GroupID = w.group_id, .IncludeID = d.Id()});
  // Only this lookup can report the include itself as missing, so its error does not go through
  // ListedUnread as those of the two later requests do.
  if (!got.ok()) return failed(got.error());
  const tumvel::Include& inc = got->Include;
  // The include lists its latest version: a read of it failing, a 404 too, is no include gone
  // (which would plan a second one).
  const auto listed = [&](std::string_view what, const Error& e) {
    // With latest version 3, "the rules of " gives "the rules of version 3 of include ...", and an
    // empty `what` gives "version 3 of include ...". The trailing space therefore belongs to the
    // argument.
    return failed(common::gone::ListedUnread(
        fmt::format("{}version {} of include {}", what, inc.LatestVersion, d.Id()), e));
  };
  Rehearsal::Filled(op.ctx, "RuleFormat", "none: the tree in the format the version holds",
                    "GetIncludeRuleTree");
  Rehearsal::Filled(op.ctx, "Version", "the latest version the include's answer lists", "GetIncludeVersion");
  // The request names no rule format, so the `rule_format` stored below is the one the version
  // holds, even where the configuration asks for another. That difference is what the next plan
  // shows.
  Result<tumvel::GetIncludeRuleTreeResponse> tree = client->GetIncludeRuleTree(
      op.ctx, RuleTreeRequest(w.contract_id, w.group_id, d.Id(), inc.LatestVersion));
  if (!tree.ok()) return listed("the rules of ", tree.error());
  // The product ID is the only thing taken from this answer.
  Result<tumvel::GetIncludeVersionResponse> version =
      client->GetIncludeVersion(op.ctx, {.IncludeID = d.Id(),
                                            .Version = inc.LatestVersion,
                                            .ContractID = w.contract_id,
                                            .GroupID = w.group_id});
  if (!version.ok()) return listed("", version.error());

  const std::string& product = version->IncludeVersion.ProductID;
  // An empty product ID stays empty; otherwise the prefix alone could end up in state looking like
  // a product.
  const std::string product_id = product.empty() ? product : common::str::AddPrefix(product, kProductPrefix);
  logger->Debugf("Fetched product id: {} from version: {}, will be saved in state as: {}", product,
                 inc.LatestVersion, product_id);
  // Wraps comments and rules in the same type that UpdateRules parses, so the text in state has
  // the shape that a write expects.
  Result<std::string> rules = json::MarshalIndent(tumvel::RulesUpdate{tree->Comments, tree->Rules}, "", "  ");
  if (!rules.ok()) return failed(rules.error());
  // Rule errors do not fail the read. They are logged and stored in `rule_errors`, and only a
  // failure to marshal them returns an error. The warnings below are handled the same way.
  Result<std::string> errors = MessagesJSON(*logger, tree->Response.Errors, "Include has rule errors");
  if (!errors.ok()) return failed(errors.error());
  Result<std::string> warnings = MessagesJSON(*logger, tree->Response.Warnings, "Include has rule warnings");
  if (!warnings.ok()) return failed(warnings.error());
  // A network without a version becomes an empty string, and version 3 becomes "3". This is why
  // the two network versions are strings in the schema while `latest_version` is an integer.
  const auto text = [](const std::optional<int64_t>& v) { return v ? std::to_string(*v) : std::string(); };
  // The contract and group are not written here, so state keeps the values that the configuration
  // or the import gave.
  if (Status st = tf::SetAttrs(d, {{"asset_id", inc.AssetID},
                                   {"rules", *rules},
                                   {"name", inc.IncludeName},
                                   {"type", inc.IncludeType.str()},
                                   {"rule_format", tree->RuleFormat},
                                   {"latest_version", Val::Int64(inc.LatestVersion)},
                                   {"staging_version", text(inc.StagingVersion)},
                                   {"production_version", text(inc.ProductionVersion)},
                                   {"product_id", product_id},
                                   {"rule_errors", *errors},
                                   {"rule_warnings", *warnings}});
      !st.ok()) {
    return Errorf("{}: {}", tf::ErrValueSet(), Text(st.error()));
  }
  return Ok();
}

// Collects the inputs, creates the include, stores its ID and then writes the rules as a second
// request. The ID has to be set between the two requests, because UpdateRules reads it from the
// resource data.
Status CreateStep(schemamap::Op& op) {
  op.log().Debug("Creating property include");
  auto client = Client(op);
  sdk::ResourceData& d = op.d;
  // Keyed by attribute name. Indexing with a key that the loop below does not load would silently
  // give an empty string, so an attribute added to the request has to be added to the loop too.
  std::map<std::string, std::string> v;
  for (const char* key : {"contract_id", "group_id", "product_id", "name", "rule_format", "type"}) {
    Result<std::string> got = tf::GetStringValue(key, d);
    if (!got.ok()) {
      // The schema leaves `product_id` optional because only a create needs it, so its absence
      // gets a message of its own. For the other keys the lookup error is returned unchanged.
      if (std::string_view(key) == "product_id" && Is(got.error(), tf::ErrNotFound())) {
        return Error::New(
            "The argument \"product_id\" is required during create, but no definition was found");
      }
      return got.error();
    }
    v[key] = std::move(*got);
  }
  // Only the first element spells out std::pair; the list's element type is deduced from it, and
  // the other braces convert to that type.
  for (const auto& [attribute, member] : {std::pair{"contract_id", "ContractID"}, {"group_id", "GroupID"},
                                          {"name", "IncludeName"}, {"type", "IncludeType"},
                                          {"product_id", "ProductID"}}) {
    Rehearsal::Wrote(op.ctx, attribute, member);
  }
  tumvel::CreateIncludeRequest req;
  req.ContractID = v["contract_id"];
  req.GroupID = v["group_id"];
  req.IncludeName = v["name"];
  req.IncludeType = tumvel::IncludeType(v["type"]);
  req.ProductID = v["product_id"];
  req.RuleFormat = v["rule_format"];
  Result<tumvel::CreateIncludeResponse> made = client->CreateInclude(op.ctx, std::move(req));
  // Returns before SetId, so a refused create leaves the resource without an ID.
  if (!made.ok()) return Errorf("{} create: {}", kWhat, Text(made.error()));
  // Set from here on: a failure below keeps the include in state.
  d.SetId(made->IncludeID);
  // The number 1 is the version a new include starts with. If no rules are configured this call
  // does nothing, and the include keeps the tree it was created with.
  if (Status st = UpdateRules(op.ctx, *client, d, 1); !st.ok()) {
    return Errorf("{} update: {}", kWhat, Text(st.error()));
  }
  return Ok();
}

// Decides which version to edit, then writes the rules there. The other configurable attributes
// are marked ForceNew, so only `rules` and `rule_format` can bring a change to this step.
Status UpdateStep(schemamap::Op& op) {
  op.log().Debug("Updating property include");
  auto client = Client(op);
  sdk::ResourceData& d = op.d;
  TIVRAK_ASSIGN_OR_RETURN(Where w, ReadWhere(d));
  // The number the last read recorded, also while the plan shows it as unknown.
  const int64_t latest = d.GetChange("latest_version").first.Int();
  Rehearsal::Filled(op.ctx, "Version", "the latest version the last read stored", "GetIncludeVersion");
  // Asks for the activation statuses now, because state does not hold them and the version may
  // have been activated since the last read.
  TIVRAK_ASSIGN_OR_RETURN(
      tumvel::GetIncludeVersionResponse version,
      client->GetIncludeVersion(
          op.ctx,
          {.IncludeID = d.Id(), .Version = latest, .ContractID = w.contract_id, .GroupID = w.group_id}));
  int64_t edit = latest;
  // The version is edited in place only if both networks report INACTIVE; any other status on
  // either one counts as in use. For example, with latest version 3 active on staging alone, a new
  // version is made from 3 and the rules go to that one.
  if (version.IncludeVersion.StagingStatus.str() != "INACTIVE" ||
      version.IncludeVersion.ProductionStatus.str() != "INACTIVE") {
    Rehearsal::Filled(op.ctx, "IncludeID", "the include's ID in state");
    Rehearsal::Filled(op.ctx, "CreateFromVersion", "the version the new one is made from");
    tumvel::CreateIncludeVersionRequest req;
    req.IncludeID = d.Id();
    req.IncludeVersionRequest.CreateFromVersion = latest;
    Result<tumvel::CreateIncludeVersionResponse> made =
        client->CreateIncludeVersion(op.ctx, std::move(req));
    if (!made.ok()) return Errorf("{} update: {}", kWhat, Text(made.error()));
    // Uses the number from the answer, not `latest` + 1, so the rules go to the version just made
    // whatever number it got.
    edit = made->Version;
  }
  if (Status st = UpdateRules(op.ctx, *client, d, edit); !st.ok()) {
    return Errorf("{} update: {}", kWhat, Text(st.error()));
  }
  return Ok();
}

// Looks the include up before deleting it, so that active versions are reported with the reason
// for the refusal. Failures are collected in `out` and handed to op.Append, except for a not-found
// error, which is returned as it is.
Status Delete(schemamap::Op& op) {
  op.log().Debug("Deleting property include");
  auto client = Client(op);
  sdk::ResourceData& d = op.d;
  sdk::Diagnostics out;
  Result<Where> w = ReadWhere(d);
  if (!w.ok()) {
    out.AddError(w.error().Message());
    return op.Append(out);
  }
  // Used for the lookup and for the delete request, so an include that disappears between the two
  // also counts as deleted.
  const auto failed = [&](const Error& err) -> Status {
    // Gone already: the base takes the delete as done.
    if (Is(err, tumvel::ErrNotFound)) return err;
    out.AddError(fmt::format("{} delete: {}", kWhat, err.Message()));
    return op.Append(out);
  };
  Result<tumvel::GetIncludeResponse> got = client->GetInclude(
      op.ctx, {.ContractID = w->contract_id, .GroupID = w->group_id, .IncludeID = d.Id()});
  if (!got.ok()) return failed(got.error());
  sdk::Diagnostics reasons;
  // Checks both networks before giving up, so one run reports every reason. Staging version 2 and
  // production version 1 give two entries, the first being "version '2' is active on 'STAGING'
  // network". A network without a version adds none.
  for (const auto& [network, version] : {std::pair{"STAGING", got->Include.StagingVersion},
                                         std::pair{"PRODUCTION", got->Include.ProductionVersion}}) {
    if (version) reasons.AddError(fmt::format("version '{}' is active on '{}' network", *version, network));
  }
  if (!reasons.empty()) {
    // The heading goes in first so that the reasons follow it. The return below then keeps the
    // delete request from being sent.
    out.AddError(fmt::format("Include '{}' could not be deleted due to the following reason(s):", d.Id()));
    out.Append(reasons);
    return op.Append(out);
  }
  Result<tumvel::DeleteIncludeResponse> gone = client->DeleteInclude(
      op.ctx, {.ContractID = w->contract_id, .GroupID = w->group_id, .IncludeID = d.Id()});
  if (!gone.ok()) return failed(gone.error());
  return Ok();
}

// Built on the first call and then shared by Import and the resource definition, so both use the
// same format. Import picks the parts by position, so their order here (contract, group, include)
// must not change without it.
const importid::Format& IncludeImportID() {
  static const importid::Format kID =
      importid::Format(":", {importid::Part("contractID").Attribute("contract_id"),
                             importid::Part("groupID").Attribute("group_id"),
                             importid::Part("includeID").Attribute("id", "INCLUDE_ID")})
          .WrongCount({std::string(kWhat) + " import: invalid import id '{id}'- colon separated list of "
                                            "contract ID, group ID and property "
                                            "include ID has to be supplied"});
  return kID;
}

// Stores just enough for ReadStep to find the include; the remaining attributes come from the read
// that Terraform runs after an import.
Status Import(const Context&, sdk::ResourceData& d, const sdk::Meta& meta) {
  meta::Must(meta)->Log({"TUMVEL", "resourcePropertyIncludeImport"})->Debug("Importing property include");
  // An ID with the wrong number of parts ends here with the message set in IncludeImportID, so the
  // indexes 0 to 2 used below exist.
  TIVRAK_ASSIGN_OR_RETURN(importid::Parts id, IncludeImportID().Parse(d.Id()));
  const std::vector<std::string>& parts = id.Texts();
  if (Status st = tf::SetAttrs(d, {{"contract_id", parts[0]}, {"group_id", parts[1]}}); !st.ok()) {
    return Errorf("{}: {}", tf::ErrValueSet(), Text(st.error()));
  }
  // Until this line the resource ID is still the whole import text. From here on it is the include
  // ID alone, which the requests of the other steps expect.
  d.SetId(parts[2]);
  return Ok();
}

// An empty planned tree against a stored one that holds no rule of its own keeps the stored one.
bool SuppressDefaultRules(std::string_view, std::string_view old_value, std::string_view new_value,
                          const sdk::ResourceData&) {
  // Only an empty new value against a stored tree goes further. A configured tree, or nothing
  // stored, is left to the other suppress function in the schema.
  if (!new_value.empty() || old_value.empty()) return false;
  tumvel::Rules rule;
  // Stored text that cannot be parsed is logged and the difference stays visible, since this
  // function has no way to return an error.
  if (Status st = json::Unmarshal(old_value, rule); !st.ok()) {
    log::Get({"TUMVEL", "suppressDefaultRules"})
        ->Errorf("Unable to unmarshal 'old' JSON rules: {}", st.error().Message());
    return false;
  }
  return json::Marshal(rule).value_or("") == json::Marshal(tumvel::Rules{}).value_or("");
}

// Hand-written: rule trees are compared by meaning, and one that does not read is an error.
Status SetIncludeVersionsComputedOnRulesChange(const Context&, sdk::ResourceDiff& d, const sdk::Meta&) {
  const bool format_changed = d.HasChange("rule_format");
  auto [old_v, new_v] = d.GetChange("rules");
  TIVRAK_ASSIGN_OR_RETURN(bool same, rules::RulesJSONEqual(old_v.String(), new_v.String()));
  // A changed format counts even when the trees are equal, because the write sends both together.
  if (!format_changed && same) return Ok();
  // The update may have to make a new version, so the number is known only after the apply. The
  // staging and production versions are not marked, as writing rules activates nothing.
  if (Status st = d.SetNewComputed("latest_version"); !st.ok()) {
    return Errorf("{}: {}", tf::ErrValueSet(), Text(st.error()));
  }
  return Ok();
}

// Separates what can change in place from what replaces the include: only `rules` and
// `rule_format` lack ForceNew among the configurable attributes. `rules` is also computed, so the
// tree read from the platform can fill it when none is configured. The purely computed attributes
// are filled by ReadStep, and names here must match the ones it sets.
sdk::SchemaMap Schema() {
  return {
      {"contract_id", RequiredID(kContractPrefix)
                          .ForceNew()
                          .Description("Identifies the contract to which the include is assigned")},
      {"group_id", RequiredID(kGroupPrefix)
                       .ForceNew()
                       .Description("Identifies the group to which the include is assigned")},
      {"product_id", PrefixedID(kProductPrefix)
                         .Optional()
                         .ForceNew()
                         .Validate(tf::NotBlank())
                         .Description("The product assigned to the include")},
      {"name", sdk::String()
                   .Required()
                   .ForceNew()
                   .Validate(ValidateNameWithBound(3))
                   .Description("A descriptive name for the include")},
      {"rule_format", sdk::String()
                          .Required()
                          .Validate(tf::AggregateValidations({tf::NotBlank(), tf::ValidateRuleFormat()}))
                          .Description("Indicates the versioned set of features and criteria")},
      {"type",
       sdk::String()
           .Required()
           .ForceNew()
           .Validate(sdk::ToDiagFunc(sdk::StringInSlice({"MICROSERVICES", "COMMON_SETTINGS"}, false)))
           .Description("Specifies the type of the include, either 'MICROSERVICES' or 'COMMON_SETTINGS'")},
      {"rules",
       sdk::String()
           .Optional()
           .Computed()
           .Validate(tf::JSONOrEmpty("then no rule tree is written, and the include keeps the one it has (a new "
                                     "include, the one the platform gives it)."))
           .Stored({PropertyRulesStateFunc,
                    tf::DiffSuppressAny({SuppressDefaultRules, rules::DiffSuppressPropertyRules})})
           .Description("Property Rules as JSON")},
      {"rule_errors", sdk::String().Computed().Description("Rule validation errors")},
      {"rule_warnings", sdk::String().Computed().Description("Rule validation warnings")},
      {"latest_version",
       sdk::Int().Computed().Description("Specifies the most recent version of the include")},
      {"staging_version", sdk::String().Computed().Description(
                              "The most recent version to be activated to the staging network")},
      {"production_version", sdk::String().Computed().Description(
                                 "The most recent version to be activated to the production network")},
      {"asset_id",
       sdk::String().Computed().Description("ID of the include in the Identity and Access Management API.")},
  };
}

}  // namespace

// Passes the steps to the base and then completes the returned resource with the schema, the
// importer, the plan hooks and the rule on `product_id`.
sdk::Resource ResourcePropertyInclude() {
  // An include deleted outside Terraform leaves the state, so the next plan makes it again.
  sdk::Resource r =
      schemamap::NewResource({.log_key = "TUMVEL",
                              .name = "Property Include",
                              .gone = {tumvel::ErrNotFound},
                              .import_id = IncludeImportID().ImportID(),
                              .client_logs_with_step = true,
                              .create = CreateStep,
                              .read = ReadStep,
                              .update = UpdateStep,
                              .delete_ = Delete,
                              .destroys = tfplugin::value::Destroys::Deletes("the include").RefusedWhile(
                                  "a version of it is active on the staging or production network")});
  r.schema = Schema();  // copied by hand: the answer's parts come from three calls
  r.description =
      "Manages an include: a reusable rule tree that properties take in, with its versions.";
  r.importer = sdk::Importer{Import};
  r.customize_diff =
      sdk::CustomizeDiffAll({PropertyRulesCustomDiff, SetIncludeVersionsComputedOnRulesChange});
  // The read gives the product back, so only the configuration tells a create that lacks it.
  r.rules = {tfplugin::value::Rule::RequiredWhen("product_id", tfplugin::value::When::Creating())
                 .AsWritten()
                 .At({tfplugin::value::RuleStep::kPlan, tfplugin::value::RuleStep::kApply})
                 .Says("The argument \"product_id\" is required during create, but no definition was found")};
  // Derived from `r.schema`, so it has to come after the schema is assigned.
  r.stated = ReplacedOnChange(r.schema, "the include");
  return r;
}

}  // namespace tivrak::provider::products::property
