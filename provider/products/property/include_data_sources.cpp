// tivrak_property_include_activation (data source): the activation that decides what an include
// runs on a network; tivrak_property_include_parents: the properties whose rule trees use it.
#include <algorithm>

#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/meta/meta.h"
#include "provider/core/schemamap/resource.h"
#include "provider/products/property/activations.h"
#include "provider/products/property/internal.h"

namespace tivrak::provider::products::property {

namespace sdk = tfplugin::sdk;
namespace tumvel = apiclient::tumvel;
namespace tf = common::tf;
using sdk::Val;

namespace {

// The newest ACTIVE or PENDING record of the network decides: an ACTIVATE names the version, a
// DEACTIVATE means none.
std::optional<tumvel::IncludeActivation> Deciding(std::vector<tumvel::IncludeActivation> items,
                                                  const std::string& network) {
  // The network has to match exactly, case included; the data source's schema lets through only
  // PRODUCTION and STAGING. The list came in by value, so dropping and sorting records here leaves
  // the caller's own copy alone.
  std::erase_if(items, [&](const tumvel::IncludeActivation& a) { return a.Network.str() != network; });
  std::sort(items.begin(), items.end(), [](const tumvel::IncludeActivation& a, const tumvel::IncludeActivation& b) {
    // Newest first, so the loop below can stop at the first record that counts.
    return a.UpdateDate > b.UpdateDate;
  });
  for (const tumvel::IncludeActivation& a : items) {
    const std::string status = a.Status.str();
    // A record in another status is passed over and does not end the search. If the newest record
    // has such a status and the one before it is an ACTIVE activation of version 2, version 2 is
    // the answer.
    if (status != kStatusActive && status != kStatusPending) continue;
    if (a.ActivationType.str() == kActivate) return a;
    // Stopping here keeps an older activation from coming back: version 1 activated, then
    // deactivated later, gives none, although the first record may still be in the list. A record
    // of neither type lets the search go on.
    if (a.ActivationType.str() == kDeactivate) return std::nullopt;
  }
  // Reached with an empty list, with no record for the network, or when no record had both a
  // status and a type that count.
  return std::nullopt;
}

// Reads the four inputs, lists the activations of the include and lets Deciding pick one record.
// Finding none is a valid result: the computed attributes are then written empty and the id is
// still set. Only a failed read of an input, a failed listing or a failed write to the state ends
// in an error.
Status ReadIncludeActivation(schemamap::Op& op) {
  auto m = meta::Must(op.meta);
  const Context& c = op.ctx;
  auto logger = apiclient::log::FromContext(c);
  logger->Debug("Reading Property Include Activation");
  IncludeActivationAttrs attrs;
  // Each key is paired with the address of the field it fills, so one loop body serves all four.
  // It stops at the first attribute that cannot be read, and the error names that key.
  for (auto [key, field] : {std::pair{"contract_id", &attrs.contract_id}, std::pair{"group_id", &attrs.group_id},
                            std::pair{"include_id", &attrs.include_id}, std::pair{"network", &attrs.network}}) {
    Result<std::string> v = tf::GetStringValue(key, op.d);
    if (!v.ok()) {
      return Errorf("getIncludeActivationAttrs error: could not get `{}` attribute: {}", key, Text(v.error()));
    }
    *field = std::move(*v);
  }
  // The request carries no network: records of both networks may come back, and Deciding filters
  // them.
  Result<tumvel::ListIncludeActivationsResponse> got = TUMVELClient(*m)->ListIncludeActivations(
      c, {.IncludeID = attrs.include_id, .ContractID = attrs.contract_id, .GroupID = attrs.group_id});
  if (!got.ok()) return Errorf("could not list include activations: {}", Text(got.error()));
  // The items are moved out of the response, so got->Activations.Items must not be read after this
  // line.
  const std::optional<tumvel::IncludeActivation> a = Deciding(std::move(got->Activations.Items), attrs.network);
  // Logged at info level and not returned, so a configuration can read an include that is not
  // active yet. Every use of the record below has to check for its absence.
  if (!a) logger->Infof("{}: there is no active version on {} network", ErrNoLatestIncludeActivation, attrs.network);
  // Without a deciding record this stays empty, and notify_emails is set to an empty list.
  std::vector<Val> emails;
  if (a) emails.assign(a->NotifyEmails.begin(), a->NotifyEmails.end());
  // The version number is written as text because the schema declares it a string, which lets an
  // empty string stand for no active version.
  if (Status st = tf::SetAttrs(op.d, {{"version", a ? std::to_string(a->IncludeVersion) : ""},
                                      {"name", a ? a->IncludeName : ""},
                                      {"note", a ? a->Note : ""},
                                      {"notify_emails", Val(std::move(emails))}});
      !st.ok()) {
    return Errorf("could not set attributes: {}", Text(st.error()));
  }
  // The id joins the include and the network, for example inc_1:STAGING, so reads of the same
  // include on the two networks get different ids. It is set only after the attributes were
  // written.
  op.d.SetId(attrs.include_id + ":" + attrs.network);
  return Ok();
}

// Lists the parent properties of the include, then works out for each one whether its staging and
// its production version use the include. Any failing call ends the read before parents or the id
// is set, so a partial list is never stored.
Status ReadIncludeParents(schemamap::Op& op) {
  auto m = meta::Must(op.meta);
  const Context& c = op.ctx;
  apiclient::log::FromContext(c)->Debug("Reading Property Include Parents");
  TIVRAK_ASSIGN_OR_RETURN(std::string contract_id, tf::GetStringValue("contract_id", op.d));
  TIVRAK_ASSIGN_OR_RETURN(std::string group_id, tf::GetStringValue("group_id", op.d));
  TIVRAK_ASSIGN_OR_RETURN(std::string include_id, tf::GetStringValue("include_id", op.d));
  auto client = TUMVELClient(*m);
  TIVRAK_ASSIGN_OR_RETURN(
      tumvel::ListIncludeParentsResponse got,
      client->ListIncludeParents(c, {.ContractID = contract_id, .GroupID = group_id, .IncludeID = include_id}));

  // Asks for the includes one version of a property refers to and looks for this include among
  // them. An empty answer gives false, while a failed request is passed on as an error and is not
  // taken for "not used". The include id is compared exactly as it was read from the
  // configuration.
  const auto references = [&](const tumvel::ParentProperty& p, int64_t version) -> Result<bool> {
    TIVRAK_ASSIGN_OR_RETURN(tumvel::ListReferencedIncludesResponse refs,
                            client->ListReferencedIncludes(c, {.PropertyID = p.PropertyID,
                                                               .PropertyVersion = version,
                                                               .ContractID = contract_id,
                                                               .GroupID = group_id}));
    return std::any_of(refs.Includes.Items.begin(), refs.Includes.Items.end(),
                       [&](const tumvel::Include& inc) { return inc.IncludeID == include_id; });
  };
  std::vector<Val> parents;
  for (const tumvel::ParentProperty& p : got.Properties.Items) {
    // The flags start from whether a version exists on each network, and mostly stay so: the
    // property was listed as a parent, so a single live version must be the one using the include.
    // Staging 3 without production gives true and false, and 3 on both gives true twice, with no
    // further request. Staging 4 with production 3 replaces both flags by look-ups.
    bool in_staging = p.StagingVersion.has_value(), in_production = p.ProductionVersion.has_value();
    // Only two different live versions may differ in what they reference.
    if (in_staging && in_production && *p.StagingVersion != *p.ProductionVersion) {
      // This costs two more requests for such a property, one for each version, made one after the
      // other.
      TIVRAK_ASSIGN_OR_RETURN(in_staging, references(p, *p.StagingVersion));
      TIVRAK_ASSIGN_OR_RETURN(in_production, references(p, *p.ProductionVersion));
    }
    // The version attributes are strings in the schema, so a network without a version shows as an
    // empty string and not as 0.
    const auto text = [](const std::optional<int64_t>& v) { return v ? std::to_string(*v) : std::string(); };
    parents.push_back(Val(std::map<std::string, Val>{{"id", p.PropertyID},
                                                     {"name", p.PropertyName},
                                                     {"staging_version", text(p.StagingVersion)},
                                                     {"production_version", text(p.ProductionVersion)},
                                                     {"is_include_used_in_staging_version", in_staging},
                                                     {"is_include_used_in_production_version", in_production}}));
  }
  // Set even when no property uses the include; parents is then an empty list.
  TIVRAK_RETURN_IF_ERROR(op.d.Set("parents", Val(std::move(parents))));
  // The id is the include id alone; contract and group do not enter it.
  op.d.SetId(include_id);
  return Ok();
}

}  // namespace

// Ties the schema to ReadIncludeActivation. The names here must match the keys that function reads
// and sets, and the two network values must match the spelling Deciding compares with.
// nothing_matches names version because that attribute is left empty when no activation decides.
sdk::Resource DataSourcePropertyIncludeActivation() {
  return schemamap::NewDataSource(
      {.log_key = "TUMVEL",
       .log_name = "dataPropertyIncludeActivationRead",
       .description = "Reads the activation of the version of an include that is active on a network.",
       .client_logs_with_step = true,
       .schema =
           {
               {"contract_id", tf::RequiredText(
                                   "Identifies the contract under which the include is activated")},
               {"group_id", tf::RequiredText(
                                "Identifies the group under which the include is activated")},
               {"include_id",
                tf::RequiredText("Identifies include targeted with activation")},
               {"network", sdk::String()
                               .Required()
                               .Validate(tf::ValidateStringInSlice({"PRODUCTION", "STAGING"}))
                               .Description("The network for which the activation is to be found")},
               {"version",
                sdk::String().Computed().Description("The include version targeted with activation")},
               {"name",
                sdk::String().Computed().Description("The name of the include targeted with activation")},
               {"note", sdk::String().Computed().Description("Log message assigned to the activation")},
               {"notify_emails",
                sdk::ListOf(sdk::String())
                    .Computed()
                    .Description("A list of email addresses to notify when the activation status changes")},
           },
       .nothing_matches = schemamap::NothingMatches::Empty("version").UnknownParent({"include_id"}),
       .read = ReadIncludeActivation});
}

// Ties the schema to ReadIncludeParents. The fields of the nested block have to match the keys of
// the map built there for each property, including the versions being strings and the two flags
// being booleans. nothing_matches names parents, the list that is empty when no property uses the
// include.
sdk::Resource DataSourcePropertyIncludeParents() {
  return schemamap::NewDataSource(
      {.log_key = "TUMVEL",
       .log_name = "dataPropertyIncludeParentsRead",
       .description = "Lists the properties that use an include.",
       .client_logs_with_step = true,
       .schema =
           {
               {"contract_id", tf::RequiredText(
                                   "Identifies the contract under which the data was requested")},
               {"group_id", tf::RequiredText(
                                "Identifies the group under which the data was requested")},
               {"include_id", tf::RequiredText("Unique identifier of the include")},
               {"parents",
                sdk::ListOf(sdk::Block(
                                {
                                    {"id", sdk::String().Computed().Description(
                                               "The property's unique identifier")},
                                    {"name", sdk::String().Computed().Description(
                                                 "A descriptive name for the property")},
                                    {"staging_version", sdk::String().Computed().Description(
                                                            "The most recent property version to be "
                                                            "activated to the staging network")},
                                    {"production_version",
                                     sdk::String()
                                         .Computed()
                                         .Description("The most recent property version to be activated to "
                                                      "the production network")},
                                    {"is_include_used_in_staging_version",
                                     sdk::Bool()
                                         .Computed()
                                         .Description(
                                             "Indicates if the include is used in the staging network")},
                                    {"is_include_used_in_production_version",
                                     sdk::Bool()
                                         .Computed()
                                         .Description(
                                             "Indicates if the include is used in the production network")},
                                }))
                    .Computed()
                    .Description("The list of include's parents")},
           },
       .nothing_matches = schemamap::NothingMatches::Empty("parents").UnknownParent({"include_id"}),
       .read = ReadIncludeParents});
}

}  // namespace tivrak::provider::products::property
