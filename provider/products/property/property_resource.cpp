// tivrak_property: its schema, the upgrade of version-0 state, create and read. Update, delete
// and import are in property_update.cpp, the plan customisation in property_diff.cpp.
#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "base/json.h"
#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/core/common/gone/gone.h"
#include "provider/core/common/str/str.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/meta/meta.h"
#include "provider/core/schemamap/schemamap.h"
#include "provider/products/property/internal.h"
#include "provider/products/property/property.h"
#include "provider/products/property/rules/compare.h"
#include "provider/products/property/rules/decoded.h"
#include "tfplugin/sdk/rules.h"
#include "tfplugin/sdk/validation.h"
#include "tfplugin/value/rule_text.h"

namespace tivrak::provider::products::property {

namespace sdk = tfplugin::sdk;
namespace tumvel = apiclient::tumvel;
namespace tf = common::tf;
using common::str::AddPrefix;
using sdk::Val;

namespace {

// The length rule states the limit, and the function gives the error with the caller's own
// message. The message is moved into the function because that outlives this call. Only the empty
// string is refused by the function: a single space has length 1 and passes it.
sdk::ValidateDiagFunc NotEmpty(std::string message) {
  return sdk::Ruling(tfplugin::value::LengthRule(1, std::nullopt),
                     [message = std::move(message)](const Val& v, const tfplugin::value::AttributePath& path) {
                       sdk::Diagnostics out;
                       if (v.String().empty()) out.AddError(message, "", path);
                       return out;
                     });
}

// A JSON object, or null as a decoder into a map takes it.
bool IsJSONObject(const std::string& text) {
  // These four characters are the whitespace JSON allows. The first other character settles most
  // wrong input without parsing: "[]" and a quoted string stop here, and so does a text that is
  // empty or blank. An 'n' is let through for `null`; a word such as "nonsense" gets past this
  // line too and then fails the parse.
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos || (text[first] != '{' && text[first] != 'n')) return false;
  // The decoder checks the whole text first, so a tree that decodes is valid JSON; and the plan
  // decodes the tree anyway, so its kept decoding spares a second reading of a large text.
  return rules::DecodeRules(text).ok() || json::Valid(text).ok();
}

// Checks that the text is a JSON object and no more. Whether that object is a rule tree is judged
// by the check on `rules` in PropertyResource, which stays silent on text refused here, so one
// mistake gives one error.
sdk::Diagnostics ValidateRules(const Val& v, const tfplugin::value::AttributePath& path) {
  sdk::Diagnostics out;
  const std::string& text = v.String();
  // An empty tree would write nothing and plan the platform's tree away on every plan: leaving
  // `rules` out is how the platform's tree is kept.
  if (!IsJSONObject(text)) out.AddError("rules are not valid JSON", "", path);
  return out;
}

// One element of the `hostnames` set. The three required fields, cname_from, cname_to and
// cert_provisioning_type, are also the start of the identity that HashHostname builds, so none of
// them may be empty. The rules that span several fields, such as which certificate fields go with
// which type, are not in this block but in the resource's `rules`.
sdk::Resource HostnameBlock() {
  // Puts the attribute's name into the message, so the error says which of the three is empty.
  const auto required = [](const char* name) {
    return sdk::String().Required().Validate(NotEmpty(fmt::format(
        "'{}' cannot be empty when hostnames block is defined - See new hostnames schema", name)));
  };
  return sdk::Block({
      {"cname_from", required("cname_from")
                         .Description("The hostname that your end users see, indicated by the Host header in "
                                      "end user requests")},
      {"cname_to", required("cname_to").Description("The edge hostname the hostname points to")},
      {"cert_provisioning_type",
       required("cert_provisioning_type")
           .Description("The certificate's provisioning type: HARLO_MANAGED, DEFAULT or OSTREL")},
      {"cname_type", sdk::String().Optional().Computed().Validate(tf::NotBlank()).Description(
                         "The hostname's CNAME type; only EDGE_HOSTNAME is supported")},
      {"edge_hostname_id",
       sdk::String().Computed().Description("ID of the edge hostname the hostname points to")},
      {"cert_status", sdk::ListOf(CertStatusBlock()).Optional().Computed().Description(kCertStatusText)},
      {"ostrel_certificates",
       sdk::ListOf(OSTRELCertificatesBlock())
           .Optional()
           .MaxItems(1)
           .Deprecated("Use ostrel_cert_id instead.")
           .Description("Certificate identifiers and links for the OSTREL-managed certificates.")},
      {"ostrel_cert_status",
       sdk::ListOf(OSTRELCertStatusBlock())
           .Computed()
           .Deprecated("Will be replaced by ostrel_cert_statuses.")
           .Description(
               "Deployment status for the RSA and ECDSA certificates created with Dwelmor (OSTREL).")},
      {"ostrel_cert_id",
       sdk::String().Optional().Description("The certificate lineage ID of the Dwelmor (OSTREL) certificate "
                                            "to bind to the hostname. It cannot be "
                                            "used together with `ostrel_certificates`.")},
      {"ostrel_cert_link",
       sdk::String().Computed().Description(
           "The link to the Dwelmor (OSTREL) certificate lineage bound to the hostname.")},
      {"ostrel_cert_statuses",
       sdk::ListOf(OSTRELCertStatusesBlock())
           .Computed()
           .Description(
               "The deployment statuses of the Dwelmor (OSTREL) certificate lineage bound to the hostname, "
               "organized by key type and network.")},
      {"mtls", sdk::ListOf(MTLSBlock())
                   .Optional()
                   .MaxItems(1)
                   .Description("Optional mutual TLS settings for the OSTREL hostnames.")},
      {"tls_configuration",
       sdk::ListOf(TLSConfigurationBlock())
           .Optional()
           .MaxItems(1)
           .Description("Optional TLS configuration settings applicable to the Dwelmor (OSTREL) hostnames.")},
  });
}


// The attributes and the hooks that act on single ones. Those that are both optional and computed
// (`rule_format`, `rules`, `version_notes`) may be left out, and what the read stored then stands.
// `rules` and `version_notes` also have functions that hide differences without a meaning, and
// `hostnames` has a hash of its own, so a change in a field outside the identity does not make
// another element.
sdk::SchemaMap Schema() {
  return {
      {"name", sdk::String()
                   .Required()
                   .ForceNew()
                   .Validate(ValidateNameWithBound(1))
                   .Description("Name to give to the Property (must be unique)")},
      {"group_id",
       RequiredID(kGroupPrefix).Description("Group ID to be assigned to the Property")},
      {"contract_id",
       RequiredID(kContractPrefix).Description("Contract ID to be assigned to the Property")},
      {"product_id",
       RequiredID(kProductPrefix).Description("Product ID to be assigned to the Property")},
      {"property_id", sdk::String().Optional().Description("Property ID")},
      {"rule_format",
       sdk::String()
           .Optional()
           .Computed()
           .Validate(tf::AggregateValidations({tf::NotBlank(), tf::ValidateRuleFormatAcceptLatest()}))
           .Description("Specify the rule format version (defaults to latest version available when "
                        "created)")},
      {"rules", sdk::String()
                    .Optional()
                    .Computed()
                    .Validate(sdk::Accepting({},
                                             "A JSON object, not empty. Left out, no rule tree is written, and a "
                                             "new property keeps the one the platform gives it.",
                                             ValidateRules))
                    .Stored({PropertyRulesStateFunc, PropertyRulesDiffSuppress})
                    .Description("Property Rules as JSON")},
      {"version_notes", sdk::String()
                            .Optional()
                            .Computed()
                            .DiffSuppress(PropertyVersionNotesDiffSuppress)
                            .Description("Property version notes")},
      {"hostnames",
       sdk::SetOf(HostnameBlock())
           .Optional()
           .Hash(HashHostname)
           .Description("The hostnames the property serves, each with the edge hostname it points to "
                        "and how its certificate is provisioned.")},
      {"use_hostname_bucket",
       sdk::Bool().Optional().Description("Specifies whether hostname bucket is used with this property. It "
                                          "allows you to add or remove property "
                                          "hostnames without incrementing property versions.")},
      {"latest_version", sdk::Int().Computed().Description("Property's current latest version number")},
      {"staging_version",
       sdk::Int().Computed().Description(
           "Property's version currently activated in staging (zero when not active in staging)")},
      {"production_version",
       sdk::Int().Computed().Description(
           "Property's version currently activated in production (zero when not active in production)")},
      {"read_version", sdk::Int().Computed().Description("Required property's version to be read")},
      {"rule_errors", sdk::ListOf(RuleMessageBlock()).Computed().Description("Rule validation errors")},
      {"rule_warnings", sdk::ListOf(RuleMessageBlock()).Computed().Description("Rule validation warnings")},
      {"asset_id",
       sdk::String().Computed().Description("ID of the property in the Identity and Access Management API.")},
  };
}

}  // namespace

// The shape of one entry in `rule_errors` and `rule_warnings`. RuleMessages fills exactly these
// keys, so a field added here must be added there as well, with the same kind of value.
sdk::Resource RuleMessageBlock() {
  return sdk::Block({
      {"type", sdk::String().Optional().Description("The URI that names the kind of problem.")},
      {"title", sdk::String().Optional().Description("A short summary of the problem.")},
      {"detail", sdk::String().Optional().Description("What is wrong, in a sentence or two.")},
      {"instance",
       sdk::String().Optional().Description("The URI that identifies this occurrence of the problem.")},
      {"behavior_name", sdk::String().Optional().Description(
                            "The name of the behavior the problem is in; empty when none is.")},
      {"error_location",
       sdk::String().Optional().Description("The path in the rule tree where the problem is.")},
      {"status_code",
       sdk::Int().Optional().Description("The HTTP status code that goes with the problem; 0 when "
                                         "the API gives none.")},
  });
}

// Turns the platform's messages into list entries in the order received; repeated messages are
// kept. Used for errors and warnings alike.
std::vector<Val> RuleMessages(const std::vector<tumvel::Error>& errors) {
  static const tumvel::Error kAbsent;
  std::vector<Val> out;
  for (const tumvel::Error& e : errors) {
    // An entry equal to a default-made Error says nothing in any field, so it is left out rather
    // than stored as a blank block.
    if (e == kAbsent) continue;
    out.push_back(Val(std::map<std::string, Val>{{"type", e.Type},
                                                 {"title", e.Title},
                                                 {"detail", e.Detail},
                                                 {"instance", e.Instance},
                                                 {"behavior_name", e.BehaviorName},
                                                 {"error_location", e.ErrorLocation},
                                                 {"status_code", Val::Int64(e.StatusCode)}}));
  }
  return out;
}

// Renders the messages as a JSON array for the log. It accepts what RuleMessages makes: string
// values, and integers for the rest.
Result<std::string> RuleMessagesText(const std::vector<Val>& messages) {
  nlohmann::json list = nlohmann::json::array();
  for (const Val& m : messages) {
    nlohmann::json e = nlohmann::json::object();
    for (const auto& [k, v] : m.Map()) {
      // Any value that is not a string is read as an integer. That holds because `status_code` is
      // the one field of another kind; a boolean or a list in the block would need a branch here.
      if (v.kind() == Val::Kind::kString) {
        e[k] = v.String();
      } else {
        e[k] = v.Int();
      }
    }
    list.push_back(std::move(e));
  }
  return json::Indent(list.dump(), "", "\t");
}

namespace {

// The property is made but what the create writes into its first version is not: the state holds
// what the platform holds, so that the change shows again once the object is no longer tainted.
Status MadeWithout(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta, std::string_view what,
                   const Error& cause) {
  (void)ReadPropertyResource(ctx, d, meta);
  // The read before this is done for the state alone and its own result is dropped, so the user
  // sees the cause of the failed write and not a later error. This always returns an error, even
  // when the read succeeded: that is what keeps the resource tainted, and the text tells how to
  // get out of it without a replacement.
  return Errorf("property {} was created, but its {} were not written: {}. Run `terraform untaint` on it, "
                "and the next apply writes them into this property's first version; a replacement makes "
                "another property of the same name, with `create_before_destroy` beside this one",
                d.Id(), what, cause);
}

// Makes the property, or takes over the one `property_id` names, then writes the hostnames and
// after them the rule tree. Errors before the ID is set leave nothing in state; after that, a
// failed write goes through MadeWithout. The function does not fill the computed attributes:
// PropertyResource runs a read after it.
Status Create(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  auto m = meta::Must(meta);
  const Context c = WithOperationLog(ctx, m->Log({"TUMVEL", "resourcePropertyCreate"}));
  auto logger = apiclient::log::FromContext(c);

  const std::string name = d.Get("name").String();
  TIVRAK_ASSIGN_OR_RETURN(std::string group_id, tf::GetStringValue("group_id", d));
  TIVRAK_ASSIGN_OR_RETURN(std::string contract_id, tf::GetStringValue("contract_id", d));
  TIVRAK_ASSIGN_OR_RETURN(std::string product_id, tf::GetStringValue("product_id", d));
  // The user may write IDs with or without a prefix, and the platform's form has one. "1" becomes
  // "ctr_1" as a contract, and an ID that has its prefix already is left alone.
  group_id = AddPrefix(group_id, kGroupPrefix);
  contract_id = AddPrefix(contract_id, kContractPrefix);
  product_id = AddPrefix(product_id, kProductPrefix);
  Result<std::string> taken_over = tf::GetStringValue("property_id", d);
  // A missing `property_id` is the usual case and means a new property. Any other error, such as a
  // value of the wrong kind, stops the create before anything is made.
  if (!taken_over.ok() && !Is(taken_over.error(), tf::ErrNotFound())) return taken_over.error();
  const std::string rule_format = d.Get("rule_format").String();
  const bool bucket = d.Get("use_hostname_bucket").Bool();

  std::string property_id = taken_over.ok() ? *taken_over : "";
  // Nothing is created for a property taken over. Its name, rule format and bucket switch are not
  // sent here either, since they go out with the create request alone.
  if (property_id.empty()) {
    tumvel::CreatePropertyRequest req;
    req.ContractID = contract_id;
    req.GroupID = group_id;
    req.Property.ProductID = product_id;
    req.Property.PropertyName = name;
    req.Property.RuleFormat = rule_format;
    req.Property.UseHostnameBucket = bucket;
    TIVRAK_ASSIGN_OR_RETURN(property_id, CreateProperty(c, *TUMVELClient(*m), req));
  }
  if (taken_over.ok()) {
    Rehearsal::Wrote(c, "property_id", "PropertyID");
  } else {
    Rehearsal::Filled(c, "PropertyID", "the property's ID its create answers");
  }
  // From here on the property exists: a failure keeps it in state, and Terraform taints it.
  d.SetId(property_id);
  // The prefixed forms go into the state right after the ID, so a failure further down still
  // leaves a state with the full IDs in it.
  TIVRAK_RETURN_IF_ERROR(
      tf::SetAttrs(d, {{"group_id", group_id}, {"contract_id", contract_id}, {"product_id", product_id}}));

  // Put together from what is known instead of being read back, to give the write calls the IDs
  // and the version they address. A new property starts at version 1, and the writes below go to
  // that version for a property taken over as well.
  tumvel::Property property;
  property.PropertyID = property_id;
  property.PropertyName = name;
  property.ContractID = contract_id;
  property.GroupID = group_id;
  property.LatestVersion = 1;

  // `hostnames` is optional, so not getting a set is no failure. It is worth a warning unless a
  // bucket is used: there the plan check demands that `hostnames` is left out. An empty set writes
  // nothing.
  Result<sdk::Set> hostnames = tf::GetSetValue("hostnames", d);
  if (!hostnames.ok()) {
    if (!bucket) logger->Warnf("hostnames not set in ResourceData: {}", hostnames.error().Message());
  } else if (auto records = MapToHostnames(hostnames->List()); !records.empty()) {
    // The hostnames are written before the rules. When this fails the create ends here, and the
    // rule tree has not been sent yet either.
    if (Status st = UpdatePropertyHostnames(c, *TUMVELClient(*m), property, std::move(records)); !st.ok()) {
      return MadeWithout(ctx, d, meta, "hostnames", st.error());
    }
  }

  const std::string rules_json = d.Get("rules").String();
  const std::string notes = d.Get("version_notes").String();
  Result<tumvel::RulesUpdate> update = tumvel::RulesUpdate{};
  // Notes alone are enough for a write, because they travel with the rule tree and have no call of
  // their own. With neither, a new property keeps the tree the platform gave it, and the create is
  // done.
  if (!rules_json.empty() || !notes.empty()) {
    update = NewRulesUpdate(rules_json, notes);
  } else {
    // A property taken over has the rule format it was made with: its own tree, written again in
    // the configured one, or the next plan changes it.
    if (!taken_over.ok() || taken_over->empty() || rule_format.empty()) return Ok();
    // Reached by a property taken over with a `rule_format` configured but neither rules nor
    // notes. The tree is read only to be written back in that format, and when the property
    // already has it there is nothing to do.
    Result<VersionRules> current = FetchPropertyVersionRules(c, *TUMVELClient(*m), property, 1);
    if (current.ok() && current->rule_format == rule_format) return Ok();
    // A failed fetch is put into `update` instead of being returned, so that it is reported below
    // in the same way as a failed write, with the property kept in state.
    update = current.ok() ? Result<tumvel::RulesUpdate>(std::move(current->rules)) : current.error();
  }
  Status written = update.ok()
                       ? UpdatePropertyRules(c, *TUMVELClient(*m), property, std::move(*update), rule_format)
                       : update.error();
  // By now the property exists and any hostnames are written, so this must not look like a create
  // that made nothing: the error names the rules as the missing part.
  if (!written.ok()) {
    d.Partial(true);
    return MadeWithout(ctx, d, meta, "rules", written.error());
  }
  return Ok();
}

}  // namespace

// Fills the state from the platform: the property first, which settles the version, then that
// version's hostnames, rule tree and notes. It serves the refresh, the read after a create and the
// read after a create that failed halfway, so it must work from the ID, the contract, the group
// and `read_version` alone.
Status ReadPropertyResource(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  auto m = meta::Must(meta);
  auto logger = m->Log({"TUMVEL", "resourcePropertyRead"});
  const Context c = WithOperationLog(ctx, logger);

  const std::string property_id = d.Id();
  Rehearsal::Filled(c, "PropertyID", "the property's ID, in the resource's ID", "GetProperty");
  // The state may hold these without a prefix, for instance when the values still are as the user
  // wrote them, so the prefix is ensured again. Adding it twice does no harm.
  const std::string contract_id = AddPrefix(d.Get("contract_id").String(), kContractPrefix);
  const std::string group_id = AddPrefix(d.Get("group_id").String(), kGroupPrefix);
  const int64_t read_version = d.Get("read_version").Int();

  tumvel::Property property;
  int64_t version = 0;
  // Zero stands for "the latest version", and it is also what an unset integer reads as. Any other
  // number pins the read to that version.
  if (read_version == 0) {
    // This error goes out as it is, not through `listed` below. A property not found here is
    // really gone, and the refresh then removes the resource from the state.
    TIVRAK_ASSIGN_OR_RETURN(property,
                            FetchLatestProperty(c, *TUMVELClient(*m), property_id, group_id, contract_id));
    version = property.LatestVersion;
  } else {
    TIVRAK_ASSIGN_OR_RETURN(VersionedProperty v, FetchProperty(c, *TUMVELClient(*m), property_id, group_id,
                                                               contract_id, std::to_string(read_version)));
    property = std::move(v.property);
    // A result without a version number falls back to the property's latest, so the calls below do
    // not ask for version 0.
    version = v.version != 0 ? v.version : property.LatestVersion;
  }

  // The property lists the version it reads: a read of the version failing, a 404 too, is no
  // property gone (which would plan a second one).
  const auto listed = [&](std::string_view what, const Error& e) {
    return common::gone::ListedUnread(fmt::format("{}version {} of property {}", what, version, property_id), e);
  };
  // A property without a type counts as one without a bucket.
  const bool bucket = property.PropertyType.value_or("") == kHostnameBucketType;
  std::vector<tumvel::HostnameResponseItem> hostnames;
  // For a property with a bucket the version's hostnames are not asked for. The list stays empty
  // and is stored that way, which fits the plan check that keeps `hostnames` out of such a
  // configuration.
  if (!bucket) {
    auto got = FetchPropertyVersionHostnames(c, *TUMVELClient(*m), property, version);
    if (!got.ok()) return listed("the hostnames of ", got.error());
    hostnames = std::move(*got);
  }
  Result<VersionRules> read_tree = FetchPropertyVersionRules(c, *TUMVELClient(*m), property, version);
  if (!read_tree.ok()) return listed("the rules of ", read_tree.error());
  VersionRules& tree = *read_tree;

  // Names the key in the error, so a value the schema does not take can be traced to its
  // attribute.
  const auto set = [&d](const char* key, const Val& v) -> Status {
    if (Status st = d.Set(key, v); !st.ok()) return Errorf("{}: {}", tf::ErrValueSet(), Text(st.error()));
    return Ok();
  };
  // Cleared when there are none, so errors the platform no longer reports leave the state.
  std::vector<Val> rule_errors = RuleMessages(tree.errors);
  if (!rule_errors.empty()) {
    // Errors in the rule tree are logged and stored but do not fail the read: a property with an
    // invalid tree must stay readable so that it can be repaired. The text is made here, before
    // the list is moved into the state below.
    Result<std::string> text = RuleMessagesText(rule_errors);
    if (!text.ok()) return Errorf("error marshaling API error: {}", Text(text.error()));
    logger->Errorf("property has rule errors {}", *text);
  }
  TIVRAK_RETURN_IF_ERROR(set("rule_errors", Val(std::move(rule_errors))));
  TIVRAK_RETURN_IF_ERROR(set("rule_warnings", Val(RuleMessages(tree.warnings))));

  // The notes and the product ID come from the version itself, so this third call for the version
  // is needed. Its failure too is reported as a version that could not be read, not as a property
  // that is gone.
  Result<tumvel::GetPropertyVersionsResponse> version_read =
      FetchPropertyVersion(c, *TUMVELClient(*m), property_id, group_id, contract_id, version);
  if (!version_read.ok()) return listed("", version_read.error());
  const tumvel::GetPropertyVersionsResponse& got_version = *version_read;
  Result<std::string> rules_json = json::Marshal(tree.rules);
  if (!rules_json.ok()) {
    logger->Error("could not render rules as JSON", "error", rules_json.error());
    return Errorf("received rules that could not be rendered to JSON: {}", Text(rules_json.error()));
  }

  // Written together at the end, once each call has succeeded; only the two message lists are set
  // earlier. A version not active on a network has no number and is stored as 0. `read_version`
  // goes back as it was found, so a 0 keeps meaning "the latest" instead of being pinned to the
  // version just read.
  std::map<std::string, Val> attrs{
      {"asset_id", property.AssetID},
      {"name", property.PropertyName},
      {"group_id", property.GroupID},
      {"contract_id", property.ContractID},
      {"latest_version", Val::Int64(property.LatestVersion)},
      {"staging_version", Val::Int64(property.StagingVersion.value_or(0))},
      {"production_version", Val::Int64(property.ProductionVersion.value_or(0))},
      {"hostnames", Val(FlattenHostnamesWithoutDOM(hostnames))},
      {"rules", std::move(*rules_json)},
      {"rule_format", tree.rule_format},
      {"read_version", Val::Int64(read_version)},
      {"version_notes", got_version.Version.Note},
  };
  // An answer without a product ID must not blank the stored one. `product_id` cannot be changed
  // after creation, so an empty value here would show up as a change that the apply refuses.
  if (!got_version.Version.ProductID.empty()) attrs["product_id"] = got_version.Version.ProductID;
  // A property without a bucket keeps the switch as stored: left out at create (or by an import),
  // it stays null, as a create stores it.
  if (bucket || d.Get("use_hostname_bucket").Bool()) attrs["use_hostname_bucket"] = bucket;
  return tf::SetAttrs(d, attrs);
}

// Works on the raw JSON of the old state and makes no platform call; the context and the meta are
// not used. Erasing a key that is not there does nothing, so a partly filled state passes through
// as well.
Result<nlohmann::json> UpgradePropV0(const Context&, nlohmann::json raw, const sdk::Meta&) {
  for (const char* gone : {"account", "edge_hostnames", "rulessha", "version"}) raw.erase(gone);
  for (const auto& [old_key, key, prefix] :
       {std::tuple{"contract", "contract_id", kContractPrefix}, std::tuple{"group", "group_id", kGroupPrefix},
        std::tuple{"product", "product_id", kProductPrefix}}) {
    auto it = raw.find(old_key);
    // A missing key or a null is skipped and makes no new key. An empty string is carried over and
    // stays empty, without a bare prefix.
    if (it == raw.end() || !it->is_string()) continue;
    const std::string v = AddPrefix(it->get<std::string>(), prefix);
    // The value goes under the new name and back under the old one, both with the prefix: "group":
    // "2" ends as "grp_2" in `group` and in `group_id`.
    raw[key] = v;
    raw[old_key] = v;
  }
  // Version 0 kept hostnames as a map of names to edge hostnames, which the set of hostname
  // blocks cannot hold; the read after the upgrade fills them from the platform.
  if (auto it = raw.find("hostnames"); it != raw.end() && !it->is_array()) raw.erase(it);
  return raw;
}

// Puts the resource together: the schema, the functions for each operation, the plan steps, and
// the rules with the sentences that state them. Functions not defined above, such as the update
// and the plan checks, plug in here by name, so this is the place to see which of them run and
// when.
sdk::Resource PropertyResource() {
  // The update reads back itself and the state has a version with an upgrade.
  sdk::Resource r;
  r.schema = Schema();
  // A state stored as version 0 goes through UpgradePropV0 before it is held against this schema.
  // Another change of the stored shape needs a higher number here and one more upgrader.
  r.schema_version = 1;
  r.state_upgraders = {{.version = 0, .upgrade = UpgradePropV0}};
  // A property gone at refresh leaves the state; one missing right after it was written is an error,
  // so the state keeps it (tainted) rather than losing track of it.
  r.read = schemamap::ReadOrRemove("Property", {tumvel::ErrNotFound}, ReadPropertyResource);
  // Create leaves the computed attributes to this read. It runs through Run and not through
  // ReadOrRemove, so that a property the platform does not find just after making it gives an
  // error instead of an empty state.
  r.create = schemamap::ThenRead(Create, schemamap::Run(ReadPropertyResource));
  r.update = UpdatePropertyResource;
  r.delete_ = schemamap::RunDelete({tumvel::ErrNotFound}, DeletePropertyResource);
  r.destroys = tfplugin::value::Destroys::Deletes("the property")
                   .RefusedWhile("a version of it is active on the staging or production network")
                   .Also("A property that `tivrak_property_bootstrap` made (`property_id` set) is only removed from "
                         "the state: the bootstrap resource deletes it.");
  r.description =
      "Manages a property: its rule tree, hostnames and versions, within a contract, group and product.";
  r.importer = sdk::Importer{ImportPropertyResource};
  r.import_id = PropertyImportID().ImportID();
  // The order counts. The rules step comes first and settles which tree is planned; the versions
  // step then meets the diff that is left. Comments that differ while `version_notes` is written
  // are no change by then, and so make no new version.
  r.customize_diff = sdk::CustomizeDiffSequence({PropertyRulesCustomDiff, SetPropertyVersionsComputed});
  using tfplugin::value::Rule;
  using tfplugin::value::RuleStep;
  // The step of each rule follows from what it needs to see. What the configuration alone shows is
  // judged at validation, and what hangs on several hostname fields or on the prior state is
  // judged at plan, where a value not known yet must not count as missing.
  r.rules = {
      sdk::PlanCheck("An update that had `hostnames` keeps at least one.", HostNamesCustomDiff).About({"hostnames"}),
      sdk::PlanCheck("With `use_hostname_bucket = true`, `hostnames` is left out.", EnsureHostnamesSingleDefinition)
          .About({"hostnames", "use_hostname_bucket"}),
      sdk::PlanCheck(fmt::format("A `hostnames` element whose `cert_provisioning_type` is not `{}` leaves "
                                 "out `ostrel_cert_id`, `ostrel_certificates`, `mtls` and "
                                 "`tls_configuration`.",
                                 kCertTypeOSTREL),
                     EnsureOSTRELCertificatesConsistency)
          .About({"hostnames"}),
      // The plan reads the tree in canonical form; the configuration alone shows one it cannot read.
      Rule::Check("`rules` is a rule tree: a JSON object with the member `rules`, and `comments` if any.",
                  [](const tfplugin::value::RuleView& v, sdk::Diagnostics* out) {
                    const tfplugin::value::Seen text = v.At("rules");
                    // Text that is not a JSON object has its error from ValidateRules already, and
                    // an absent attribute has nothing to decode. Only an object that is no rule
                    // tree is reported here, for instance one whose `behaviors` is a string.
                    if (!text.set() || !IsJSONObject(text.text)) return;
                    if (auto tree = rules::DecodeRules(text.text); !tree.ok()) {
                      out->AddError(fmt::format("cannot parse rules JSON from config: {}", tree.error().Message()), "",
                                    v.PathOf("rules"));
                    }
                  })
          .About({"rules"})
          .At(RuleStep::kValidate),
      Rule::Check(fmt::format("A `hostnames` element whose `cert_provisioning_type` is `{}` has one "
                              "certificate: `ostrel_cert_id`, or else `ostrel_certificates` with "
                              "`rsa_cert_id` or `ecdsa_cert_id`.",
                              kCertTypeOSTREL),
                  [](const tfplugin::value::RuleView& v, sdk::Diagnostics* out) {
                    // The check needs a reader over the whole resource; where the view has none,
                    // there is nothing to judge.
                    const sdk::Reader* d = sdk::ReaderOf(v);
                    if (!d) return;
                    if (Status st = ValidateAtLeastOneCertIDProvidedOSTREL(*d); !st.ok()) {
                      out->AddError(st.error().Message());
                    }
                  })
          .About({"hostnames"})
          .At(RuleStep::kPlan),
      // The version's write sends every hostname as an edge hostname's; another type would be kept in
      // the plan for good, since the read stores the platform's.
      Rule::Check(fmt::format("A `hostnames` element's `cname_type`, where written, is `{}`: the platform takes no "
                              "other.",
                              tumvel::kHostnameCnameTypeEdgeHostname),
                  [](const tfplugin::value::RuleView& v, sdk::Diagnostics* out) {
                    const tfplugin::value::Seen type = v.Configured("cname_type");
                    // Left out passes, since the attribute is computed and the read fills it in.
                    // The platform's own type passes as well, so writing it is allowed but never
                    // needed.
                    if (!type.set() || type.text == tumvel::kHostnameCnameTypeEdgeHostname) return;
                    out->AddError(fmt::format("cname_type must be {}, not {}", tumvel::kHostnameCnameTypeEdgeHostname,
                                              Quote(type.text)),
                                  "", v.PathOf("cname_type"));
                  })
          .Within("hostnames")
          .About({"cname_type"})
          .At(RuleStep::kValidate),
  };
  // These are refused at apply rather than answered with a replacement. `name` is not among them
  // because its change replaces the property, and `group_id` is not because its change moves the
  // property to another group.
  for (const char* key : {"contract_id", "product_id", "property_id", "use_hostname_bucket"}) {
    r.rules.push_back(Rule::NotChangeable(key).At(RuleStep::kApply).Says(
        fmt::format("property attribute {} cannot be changed after creation (immutable)", Quote(key))));
  }
  r.stated = {
      tfplugin::value::Stated::Text(
          "group_id",
          "A change moves the property to that group. The platform moves only a property that "
          "was activated before, on either network: for one never activated the apply fails and "
          "moves nothing."),
      // The notes travel with the rule tree's write; the hostnames' type is the platform's own.
      tfplugin::value::Stated::SentWith("version_notes", {"rules"}),
      tfplugin::value::Stated::Text(
          "version_notes",
          "Left out, the rule tree's own `comments` are the notes again: where they differ from the "
          "version's, the plan changes `rules`, which writes the tree (in a new version where the version "
          "is or was active). A value known only at apply (notes made from another object's output) is "
          "planned as notes written, so it must not turn out null."),
      tfplugin::value::Stated::NeverSentText(
          "hostnames.cname_type",
          "The platform takes every hostname as `EDGE_HOSTNAME`: the element's own is never sent.")};
  // These sentences are worked out from the schema, so they follow it when an attribute starts or
  // stops forcing a replacement. That is why `r.schema` has to be set before this point.
  for (auto& st : ReplacedOnChange(r.schema, "the property")) r.stated.push_back(std::move(st));
  r.stated.push_back(tfplugin::value::Stated::Text(
      "", "A create whose `hostnames` or `rules` write is refused after the property is made fails and keeps "
          "it in state, tainted, with what the platform holds. A replacement makes another property of the "
          "same name (with `create_before_destroy`, beside this one, which the platform refuses while it "
          "holds the name): run `terraform untaint` on it instead, and the next apply writes them into its "
          "first version in place."));
  // A bootstrap replaced in the same apply replaces the property that takes it over: the new
  // bootstrap's property is taken over anew (the old one is only forgotten).
  schemamap::HeldToWhatTheyName(r, {"property_id"});
  return r;
}

}  // namespace tivrak::provider::products::property
