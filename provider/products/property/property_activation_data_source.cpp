// tivrak_property_activation (data source): the activation record of one version of a property
// on one network, by default of the version active there.
#include <algorithm>

#include "provider/core/common/tf/tf.h"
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

// The record to report: with a version given, the first record of it on the network in the
// answer's order; without one, the activation that made the active version active (the newest
// ACTIVATE of it that reached ACTIVE), not a later deactivation or failed attempt.
const tumvel::Activation* Pick(const std::vector<tumvel::Activation>& items, const std::string& network,
                               int64_t version, bool version_given) {
  // The result points into `items`, so it is good only while the caller keeps that vector. It
  // stays null when no record fits, and the caller must check for that.
  const tumvel::Activation* out = nullptr;
  for (const tumvel::Activation& a : items) {
    // The comparison is exact, so `network` has to come in the form the records use, such as
    // STAGING, and not as a short form.
    if (a.Network.str() != network || a.PropertyVersion != version) continue;
    // Neither type nor status is looked at here: a failed attempt or a deactivation is returned
    // too if it comes first in the answer.
    if (version_given) return &a;
    if (a.ActivationType.str() != kActivate || a.Status.str() != kStatusActive) continue;
    // Only a strictly later date replaces the pick, so of two equal dates the earlier item stays.
    // With ACTIVE records of 2026-01-03 and then 2026-01-01, the first is kept.
    if (!out || a.UpdateDate > out->UpdateDate) out = &a;
  }
  return out;
}

// Resolves property, network and version in that order, since the version lookup needs the other
// two, then fetches the activations once and stores the picked record. The first failure ends the
// read.
Status Read(schemamap::Op& op) {
  auto m = meta::Must(op.meta);
  const Context& c = op.ctx;
  auto logger = apiclient::log::FromContext(c);
  auto client = TUMVELClient(*m);

  // Puts the shared value-set error text before the cause of a failed write, so that each write
  // below reports alike.
  const auto store = [&op](std::string_view key, const Val& v) -> Status {
    if (Status st = op.d.Set(key, v); !st.ok())
      return Errorf("{}: {}", Text(tf::ErrValueSet()), Text(st.error()));
    return Ok();
  };
  TIVRAK_ASSIGN_OR_RETURN(std::string property_id, ResolveActivationPropertyID(op.d));
  // Stores the resolved ID rather than the configured text: an ID written without `prp_` ends up
  // in the state with it.
  TIVRAK_RETURN_IF_ERROR(store("property_id", property_id));
  TIVRAK_ASSIGN_OR_RETURN(std::string network, ResolveActivationNetwork(op.d));
  // Taken from the configuration because `version` below holds a number in both cases, and only
  // this flag tells `Pick` which rule applies. A version of 0 counts as not given.
  const bool version_given = op.d.Get("version").Int() != 0;
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, ResolveActivationVersion(c, op.d, *client, property_id, network));

  Result<tumvel::GetActivationsResponse> got =
      client->GetActivations(c, {.PropertyID = property_id, .ContractID = {}, .GroupID = {}});
  if (!got.ok()) return Errorf("failed to get activations for property: {}", Text(got.error()));
  // Errors and warnings belong to the answer as a whole, not to the record picked below.
  TIVRAK_RETURN_IF_ERROR(store("errors", FlattenErrorArray(got->Response.Errors)));
  TIVRAK_RETURN_IF_ERROR(store("warnings", FlattenErrorArray(got->Response.Warnings)));

  const tumvel::Activation* a = Pick(got->Activations.Items, network, version, version_given);
  // This also ends a read with a version given that has no record on the network: version 2,
  // activated only on PRODUCTION, fails when asked for on STAGING.
  if (!a) return Errorf("there is no active version on {} network", network);
  logger->Debugf("Found Existing Activation {} version {}", network, version);
  TIVRAK_RETURN_IF_ERROR(store("status", a->Status.str()));
  TIVRAK_RETURN_IF_ERROR(store("version", Val::Int64(a->PropertyVersion)));
  TIVRAK_RETURN_IF_ERROR(store("activation_id", a->ActivationID));
  TIVRAK_RETURN_IF_ERROR(store("note", a->Note));
  TIVRAK_RETURN_IF_ERROR(store("contact", Val(std::vector<Val>(a->NotifyEmails.begin(), a->NotifyEmails.end()))));
  // Built from the resolved network, so a configured `P` gives an ID ending in `:PRODUCTION`. It
  // is set last, after the attributes are stored.
  op.d.SetId(a->PropertyID + ":" + network);
  return Ok();
}

}  // namespace

// The configuration supplies only `property_id`, `version` and `network`; `Read` fills the
// computed attributes. Without a network the read is about STAGING.
sdk::Resource DataSourcePropertyActivation() {
  return schemamap::NewDataSource(
      {.log_key = "TUMVEL",
       .log_name = "dataSourcePropertyActivationRead",
       .description = "Reads the activation of a property on a network: the active version's, or that of a given version.",
       .client_logs_with_step = true,
       .schema =
           {
               {"property_id",
                RequiredID(kPropertyPrefix)
                    .Description("The property's unique identifier, including optional `prp_` prefix")},
               // Computed too: the read writes the version it found where none is given.
               {"version", sdk::Int().Optional().Computed().Description(
                               "The activated property version. When not provided, defaults to latest.")},
               {"network", sdk::String().Optional().Default("STAGING").Description(
                               "Tivrak network to check the activation, either `STAGING` or `PRODUCTION`. "
                               "`STAGING` is the "
                               "default")},
               {"activation_id",
                sdk::String().Computed().Description("The ID given to the activation event")},
               {"errors",
                sdk::String().Computed().Description("The contents of `errors` field returned by the API")},
               {"warnings",
                sdk::String().Computed().Description("The contents of `warnings` field returned by the API")},
               {"contact", sdk::SetOf(sdk::String())
                               .Computed()
                               .Description("Email addresses used to send activation status changes")},
               {"status", sdk::String().Computed().Description(
                              "The property version's activation status on the selected network")},
               {"note",
                sdk::String().Computed().Description("Log message assigned to the activation request")},
           },
       .nothing_matches = schemamap::NothingMatches::Error(),
       .read = Read});
}

}  // namespace tivrak::provider::products::property
