// tivrak_fennics_corvane: a load-balancing origin with the configuration version it manages. The
// version is edited in place until it is active on a network, then a new one is made. The
// platform deletes neither origins nor versions, so destroy only forgets.
#include <fmt/format.h>

#include <cmath>
#include <set>

#include "apiclient/errs/problem.h"
#include "apiclient/fennics/fennics.h"
#include "apiclient/log/log.h"
#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/meta/meta.h"
#include "provider/core/schemamap/attrs.h"
#include "provider/core/schemamap/resource.h"
#include "provider/products/fennics/corvane.h"
#include "provider/products/fennics/fennics.h"
#include "provider/products/fennics/operation.h"
#include "tfplugin/sdk/provider.h"
#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/rules.h"
#include "tfplugin/sdk/validation.h"
#include "tfplugin/value/rule_text.h"

namespace tivrak::provider::products::fennics {

namespace sdk = tfplugin::sdk;
namespace tf = common::tf;
namespace api = apiclient::fennics;
using sdk::Val;

namespace {

// Matched with their case, so `eu` is refused, while the country check accepts `de`.
const std::vector<std::string> kContinents = {"AF", "AS", "EU", "NA", "OC", "OT", "SA"};

// Tells whether `code` is one of the listed two-letter codes, in any letter case. The set is built
// on the first call and shared afterwards. Empty text or a longer string such as `USA` is simply
// not found.
bool IsCountryCode(std::string_view code) {
  static const std::set<std::string, std::less<>> codes = [] {
    std::set<std::string, std::less<>> out;
    // The codes are cut out at a fixed stride of three characters, so exactly one space must
    // separate them. The literals are joined without anything in between, which is why each one
    // except the last ends with a space.
    constexpr std::string_view kAll =
        "AD AE AF AG AI AL AM AO AQ AR AS AT AU AW AX AZ BA BB BD BE BF BG BH BI BJ BL BM BN BO BQ BR BS BT "
        "BV "
        "BW BY BZ CA CC CD CF CG CH CI CK CL CM CN CO CR CU CV CW CX CY CZ DE DJ DK DM DO DZ EC EE EG EH ER "
        "ES "
        "ET FI FJ FK FM FO FR GA GB GD GE GF GG GH GI GL GM GN GP GQ GR GS GT GU GW GY HK HM HN HR HT HU ID "
        "IE "
        "IL IM IN IO IQ IR IS IT JE JM JO JP KE KG KH KI KM KN KP KR KW KY KZ LA LB LC LI LK LR LS LT LU LV "
        "LY "
        "MA MC MD ME MF MG MH MK ML MM MN MO MP MQ MR MS MT MU MV MW MX MY MZ NA NC NE NF NG NI NL NO NP NR "
        "NU "
        "NZ OM PA PE PF PG PH PK PL PM PN PR PS PT PW PY QA RE RO RS RU RW SA SB SC SD SE SG SH SI SJ SK SL "
        "SM "
        "SN SO SR SS ST SV SX SY SZ TC TD TF TG TH TJ TK TL TM TN TO TR TT TV TW TZ UA UG UM US UY UZ VA VC "
        "VE "
        "VG VI VN VU WF WS YE YT ZA ZM ZW";
    // Takes two characters at 0, 3, 6 and so on. The bound `i + 2` lets in the last code, which
    // has no space after it: in `AD AE`, five characters long, `AE` starts at 3 and 3 + 2 still
    // fits.
    for (size_t i = 0; i + 2 <= kAll.size(); i += 3) out.emplace(kAll.substr(i, 2));
    return out;
  }();
  // The set holds upper-case codes, so `de` is looked up as `DE`. Only the comparison is folded;
  // the configured value keeps its case.
  return codes.contains(ToUpperASCII(code));
}

// A value that is not a string is refused with the same message. The error carries `path`, so it
// points at the data center's `country`.
sdk::Diagnostics ValidateCountry(const Val& v, const tfplugin::value::AttributePath& path) {
  if (v.kind() == Val::Kind::kString && IsCountryCode(v.String())) return {};
  return {sdk::Diagnostic::Error("must be a valid two-letter country code", {}, path)};
}

// This and the three helpers below read loosely typed values: null or another kind gives an empty
// string, false or 0. Record builders can therefore read optional members without asking first
// whether they are set.
std::string Text(const Val& v) { return v.kind() == Val::Kind::kString ? v.String() : std::string(); }
bool Flag(const Val& v) { return v.kind() == Val::Kind::kBool && v.Bool(); }
// Accepts integers too, so a share written as `60` and one written as `60.5` are both read.
double Number(const Val& v) {
  return v.kind() == Val::Kind::kFloat || v.kind() == Val::Kind::kInt || v.kind() == Val::Kind::kInt64
             ? v.Float()
             : 0;
}
// Unlike Number it does not convert: a float gives 0, the same as an unset value.
int64_t Integer(const Val& v) {
  return v.kind() == Val::Kind::kInt || v.kind() == Val::Kind::kInt64 ? v.Int() : 0;
}

// Schema of one data center. DataCenters reads these keys and DataCenterElements writes them, so a
// key added or renamed here has to change in both. The flags default to false, which is also what
// a stored false reads back as, so leaving one out causes no difference in the plan.
sdk::Resource DataCenterBlock() {
  return sdk::Block({
      {"latitude", sdk::Float().Required().Description(
                       "The latitude value for the data center. This member supports six decimal places of "
                       "precision.")},
      {"longitude", sdk::Float().Required().Description(
                        "The longitude value for the data center. This member supports six decimal places of "
                        "precision.")},
      {"continent", sdk::String()
                        .Required()
                        .Validate(sdk::ToDiagFunc(sdk::StringInSlice(kContinents, false)))
                        .Description("The continent on which the data center is located")},
      {"country", sdk::String()
                      .Required()
                      .Validate(sdk::Accepting(
                          {}, "A two-letter country code (ISO 3166-1 alpha-2), such as `FR`, in any letter case.",
                          ValidateCountry))
                      .Description("The country in which the data center is located")},
      {"origin_id",
       sdk::String()
           .Required()
           .Description("The ID of an origin that represents the data center. The conditional origin, "
                        "which is defined in the Tumvel API, must have an originType of either CUSTOMER or "
                        "DRAVIK")},
      {"percent", sdk::Float().Required().Description(
                      "The percent of traffic that is sent to the data center. The total for all data "
                      "centers must equal 100%.")},
      {"cloud_service", sdk::Bool()
                            .Optional()
                            .Default(Val(false))
                            .Description("Describes if this datacenter is a cloud service")},
      {"liveness_hosts",
       sdk::ListOf(sdk::String())
           .Optional()
           .Description(
               "An array of strings that represent the origin servers used to poll the data centers in "
               "an corvane configuration. These servers support basic HTTP polling.")},
      {"hostname", sdk::String()
                       .Optional()
                       .Description(
                           "This should match the 'hostname' value defined for this datacenter in Tumvel")},
      {"state_or_province", sdk::String().Optional().Description(
                                "The state, province, or region where the data center is located")},
      {"city", sdk::String().Optional().Description("The city in which the data center is located.")},
      {"cloud_server_host_header_override",
       sdk::Bool()
           .Optional()
           .Default(Val(false))
           .Description("Describes if cloud server host header is overridden")},
  });
}

// Schema of the one liveness block; VersionRecord reads its keys and LivenessElements writes them.
// `path` is required even for a TCP test, where it may be empty. Limits and combinations, such as
// the strings a TCP test needs, are not checked here but by the version record's own checks.
sdk::Resource LivenessBlock() {
  return sdk::Block({
      {"port", sdk::Int()
                   .Required()
                   .Description("The port for the test object. The default port is 80, which is standard for "
                                "HTTP. Enter 443 if "
                                "you are using HTTPS.")},
      {"protocol", sdk::String()
                       .Required()
                       .Description("The protocol or scheme for the database, either HTTP or HTTPS.")},
      {"path", sdk::String()
                   .Required()
                   .Description("The path to the test object used for liveness testing. The function of the "
                                "test object is to help determine whether the data center is functioning.")},
      {"host_header",
       sdk::String().Optional().Description("The Host header for the liveness HTTP request")},
      {"additional_headers",
       sdk::MapOf(sdk::String())
           .Optional()
           .Description("Maps additional case-insensitive HTTP header names included to the liveness testing "
                        "requests")},
      // Zero is left out of the request, so the platform applies its own default.
      {"interval", sdk::Int()
                       .Optional()
                       .Default(Val(0))
                       .Description("Describes how often the liveness test will be performed, in seconds. "
                                    "`0` (the default) leaves "
                                    "it to the platform, which uses 60 seconds.")},
      {"peer_certificate_verification",
       sdk::Bool()
           .Optional()
           .Default(Val(false))
           .Description("Describes whether or not to validate the origin certificate for an HTTPS "
                        "request")},
      {"request_string",
       sdk::String().Optional().Description("The request which will be used for TCP(S) tests")},
      {"response_string",
       sdk::String().Optional().Description("The response which will be used for TCP(S) tests")},
      {"status_3xx_failure",
       sdk::Bool()
           .Optional()
           .Default(Val(false))
           .Description("Set to true to mark the liveness test as failed when the request returns a 3xx "
                        "(redirection) status code.")},
      {"status_4xx_failure",
       sdk::Bool()
           .Optional()
           .Default(Val(false))
           .Description("Set to true to mark the liveness test as failed when the request returns a 4xx "
                        "(client error) status code.")},
      {"status_5xx_failure",
       sdk::Bool()
           .Optional()
           .Default(Val(false))
           .Description("Set to true to mark the liveness test as failed when the request returns a 5xx "
                        "(server error) status code.")},
      // Zero is left out of the request too.
      {"timeout",
       sdk::Float()
           .Optional()
           .Default(Val(0.0))
           .Description(
               "The number of seconds the system waits before failing the liveness test. `0` (the default) "
               "leaves it to the platform, which uses 25 seconds.")},
  });
}

// The resource's attributes, built once and shared. Rows with `From` name the record member that
// fills them when Read writes the origin or the version. The others are put in state by Read
// itself, except for `origin_id`'s sake the ID is the source.
const schemamap::Attrs& Rows() {
  // A change in any of these means the number and the warnings cannot be promised at plan, so both
  // are shown as unknown. `origin_description` is absent because it writes no version. Update has
  // its own list of the version's attributes, and the two must stay in step: a key known only
  // there would let the apply return a number that differs from the planned one.
  const std::vector<std::string> version_keys{"origin_id", "description", "balancing_type", "data_centers",
                                              "liveness_settings"};
  static const schemamap::Attrs rows{{
      // The steps read it as the attribute helpers do, which take the empty one for unset.
      schemamap::Attr("origin_id", sdk::String()
                                       .Required()
                                       .ForceNew()
                                       .Validate(tf::NotBlank())
                                       .Description("The conditional origin's unique identifier")),
      schemamap::Attr("description", sdk::String().Optional().Description(
                                         "The load balancer configuration version description"))
          .From(&api::LoadBalancerVersion::Description),
      schemamap::Attr("origin_description",
                      sdk::String().Optional().Description("The load balancer configuration description"))
          .From(&api::Origin::Description),
      schemamap::Attr("balancing_type",
                      sdk::String()
                          .Optional()
                          .Validate(sdk::ToDiagFunc(sdk::StringInSlice({"WEIGHTED", "PERFORMANCE"}, false)))
                          .Description("The type of load balancing being performed. Options include "
                                       "WEIGHTED and PERFORMANCE")),
      schemamap::Attr(
          "data_centers",
          sdk::SetOf(DataCenterBlock())
              .Required()
              .Description("The object containing information on conditional origins being used as data "
                           "centers for an Corvane implementation. Only Conditional Origins with an "
                           "originType of CUSTOMER or DRAVIK can be used as data centers in an corvane "
                           "configuration.")),
      schemamap::Attr("liveness_settings",
                      sdk::ListOf(LivenessBlock())
                          .Optional()
                          .MaxItems(1)
                          .Description("The liveness settings are used to determine the health of each load "
                                       "balanced data center defined in the data center list")),
      // A changed configuration is written as a version, whose validation the read after it gives
      // as the warnings.
      schemamap::Attr("version", sdk::Int()
                                     .Computed()
                                     .UnknownOnChange(version_keys)
                                     .Description("The load balancer configuration version"))
          .From(&api::LoadBalancerVersion::Version),
      schemamap::Attr("warnings", sdk::String()
                                      .Computed()
                                      .UnknownOnChange(version_keys)
                                      .Description("Describes warnings during activation of load balancer "
                                                   "configuration")),
  }};
  return rows;
}

// Keeps the number the platform gave to the version just written. The next Read fetches exactly
// this version, and the next Update takes it as the one to edit or to replace.
Status StoreVersion(sdk::ResourceData& d, int64_t version) {
  if (Status st = d.Set("version", Val::Int64(version)); !st.ok()) return schemamap::SetFailed(st.error());
  return Ok();
}

// Leaves the network unset, so the list covers the activations on every network. Update depends on
// that: a version active on just one of them must not be edited.
api::ListLoadBalancerActivationsRequest Activations(const std::string& origin_id) {
  api::ListLoadBalancerActivationsRequest req;
  req.OriginID = origin_id;
  return req;
}

// The highest version number of an origin; 0 for an origin without a version.
Result<int64_t> HighestVersion(const Context& ctx, api::Fennics& client, const std::string& origin_id) {
  // An error from the listing is returned as it is and not taken for an origin without versions,
  // which would send the create down the wrong path.
  TIVRAK_ASSIGN_OR_RETURN(json::List<api::LoadBalancerVersion> versions,
                          client.ListLoadBalancerVersions(ctx, {.OriginID = origin_id}));
  // Starting from 0 makes 0 the answer for an empty list, and callers test for it. The order of
  // the list does not matter: 1, 3, 2 gives 3.
  int64_t highest = 0;
  for (const api::LoadBalancerVersion& v : versions) highest = std::max(highest, v.Version);
  return highest;
}

// What wrote the members of the origin's and its versions' records (base/rehearsal.h): the
// arguments, a block's "0" the one liveness block; what the platform fills, and the ID in state of
// the reads.
void TieVersionRecord(const Context& ctx) {
  // Ties record members to arguments, so that an error about a member can be reported at the
  // argument the user wrote. Create and Update call this before their first request.
  Rehearsal::Wrote(ctx, "origin_id", "OriginID");
  Rehearsal::Wrote(ctx, "origin_description", "Description");
  // These reads take the origin's ID from state and not from an argument, so there is nothing in
  // the configuration to point at.
  for (const char* op : {"GetOrigin", "GetLoadBalancerVersion", "ListLoadBalancerVersions"}) {
    Rehearsal::Filled(ctx, "OriginID", "the origin's ID in state", op);
  }
  Rehearsal::Filled(ctx, "Version", "the version number the last read stored");
  Rehearsal::Filled(ctx, "Network", "none: the listing asks for the activations of every network",
                    "ListLoadBalancerActivations");
  // The version sits inside the create and update requests under this name, so its members are
  // addressed through the prefix.
  const std::string v = "LoadBalancerVersion.";
  Rehearsal::Wrote(ctx, "balancing_type", v + "BalancingType");
  Rehearsal::Wrote(ctx, "description", v + "Description");
  Rehearsal::Wrote(ctx, "data_centers", v + "DataCenters");
  // The data centers form a set, whose elements have no index a user could follow, hence the `*`
  // on both sides. The first pair fixes the type that the plain braces after it take.
  for (auto [attribute, member] : {std::pair{"continent", "Continent"}, {"country", "Country"},
                                    {"hostname", "Hostname"}, {"latitude", "Latitude"},
                                    {"longitude", "Longitude"}, {"origin_id", "OriginID"},
                                    {"percent", "Percent"}}) {
    Rehearsal::Wrote(ctx, std::string("data_centers.*.") + attribute, v + "DataCenters.*." + member);
  }
  // The configuration has a list with at most one block, the record a single object. Index 0 on
  // the left therefore has no counterpart on the right.
  for (auto [attribute, member] :
       {std::pair{"host_header", "HostHeader"}, {"interval", "Interval"}, {"path", "Path"}, {"port", "Port"},
        {"protocol", "Protocol"}, {"request_string", "RequestString"}, {"response_string", "ResponseString"},
        {"timeout", "Timeout"}}) {
    Rehearsal::Wrote(ctx, std::string("liveness_settings.0.") + attribute, v + "LivenessSettings." + member);
  }
  // The header's name stands for the `*`, so an overlong value is reported at its own key, such as
  // `additional_headers["HOST"]`.
  Rehearsal::Wrote(ctx, "liveness_settings.0.additional_headers.*",
                   v + "LivenessSettings.AdditionalHeaders.*");
  // The record type also serves for reading. These members are left unset by VersionRecord and
  // have no argument behind them.
  for (const char* member : {"CreatedDate", "LastModifiedDate", "OriginID", "Version", "Warnings"}) {
    Rehearsal::Filled(ctx, v + member, "never written: the platform's own");
  }
}

// Makes the origin and then its first version, as two separate requests. The checks that need the
// platform come first, so a refusal there leaves nothing behind. The ID is set between the two
// writes, which is what lets a later apply pick up an origin whose version was refused.
Status Create(schemamap::Op& op) {
  op.log().Debug("Creating load balancer configuration");
  auto client = ClientOf(op.meta);
  TIVRAK_ASSIGN_OR_RETURN(std::string origin_id, tf::GetStringValue("origin_id", op.d));
  TIVRAK_ASSIGN_OR_RETURN(std::string description, OptionalText("origin_description", op.d));
  TieVersionRecord(op.ctx);
  // Fetched without a filter because the list is used twice: for the liveness check on the data
  // centers' origins and to see whether this origin exists already.
  TIVRAK_ASSIGN_OR_RETURN(json::List<api::OriginResponse> origins, client->ListOrigins(op.ctx, {}));
  // Must stay ahead of CreateOrigin: the platform deletes no origins, so one made before a refusal
  // could not be taken back.
  TIVRAK_RETURN_IF_ERROR(ValidateLivenessHosts(origins, op.d));
  const auto held = std::find_if(origins.begin(), origins.end(),
                                 [&](const api::OriginResponse& o) { return o.OriginID == origin_id; });
  if (held == origins.end()) {
    TIVRAK_ASSIGN_OR_RETURN(
        api::Origin made, client->CreateOrigin(op.ctx, {.OriginID = origin_id, .Description = description}));
    // Set before the version is attempted. Without an ID a failure further down would leave the
    // new origin on the platform with no trace in state.
    op.d.SetId(made.OriginID);
  } else {
    // An origin without a version (a create whose version the platform refused) is this one's to
    // complete; one with a version is another configuration's, to import.
    TIVRAK_ASSIGN_OR_RETURN(int64_t highest, HighestVersion(op.ctx, *client, origin_id));
    // Any version at all means the origin is in use, and going on would add a version to a
    // configuration that this state does not manage.
    if (highest != 0) {
      return Errorf(
          "the origin with the provided origin_id: {} already exists. Please try to import this resource",
          origin_id);
    }
    op.log().Debugf("origin {} has no version: creating its first one", origin_id);
    // Set before the description is updated, so a failure of that request also keeps the origin in
    // state.
    op.d.SetId(origin_id);
    // The origin was found and not made here, so its description may differ from the configured
    // one. The request is skipped when they agree.
    if (held->Description != description) {
      api::UpdateOriginRequest req;
      req.OriginID = origin_id;
      req.Description = description;
      Result<api::Origin> updated = client->UpdateOrigin(op.ctx, std::move(req));
      if (!updated.ok()) return updated.error();
    }
  }
  // Set from here on: a failure below keeps the origin in state, and the next apply completes it.
  TIVRAK_ASSIGN_OR_RETURN(api::LoadBalancerVersion version,
                          client->CreateLoadBalancerVersion(
                              op.ctx, {.OriginID = origin_id, .LoadBalancerVersion = VersionRecord(op.d)}));
  // The ID alone does not say which version is managed; the number has to be stored beside it.
  return StoreVersion(op.d, version.Version);
}

// Refreshes the origin and the one version the state names, even if the platform has a higher one.
// It handles three situations: a number in state, none in state but versions on the platform, and
// an origin without any version.
Status Read(schemamap::Op& op) {
  op.log().Debug("Reading load balancer configuration");
  auto client = ClientOf(op.meta);
  const std::string id = op.d.Id();
  // A 404 here is the resource's sign that the origin is gone, and it is then dropped from state.
  // Other errors are returned.
  TIVRAK_ASSIGN_OR_RETURN(api::Origin origin, client->GetOrigin(op.ctx, {.OriginID = id}));
  // Taken from the ID, which after an import is the only thing that holds it.
  TIVRAK_RETURN_IF_ERROR(op.Set({{"origin_id", Val(id)}}));
  int64_t number = Integer(op.d.Get("version"));
  // No number is held, for instance after a create whose version was refused. The highest version
  // is adopted if there is one by now; otherwise `number` stays 0 and the branch below takes over.
  if (number == 0) {
    TIVRAK_ASSIGN_OR_RETURN(number, HighestVersion(op.ctx, *client, id));
  }
  // Written before the check for a version, so the origin's own description is current in both
  // outcomes.
  TIVRAK_RETURN_IF_ERROR(op.Write(origin));
  if (number == 0) {
    // No version yet: none of a version's content is held, so the plan shows the configuration's,
    // and the next apply writes it as the first version.
    return op.Set({{"description", Val("")},
                   {"balancing_type", Val("")},
                   {"data_centers", Val(std::vector<Val>{})},
                   {"liveness_settings", Val(std::vector<Val>{})},
                   {"warnings", Val("")}});
  }
  // Asking for validation makes the platform check the version while it is read. The warnings in
  // the answer are what `warnings` shows, so a plain read would leave it empty.
  TIVRAK_ASSIGN_OR_RETURN(
      api::LoadBalancerVersion version,
      client->GetLoadBalancerVersion(op.ctx, {.OriginID = id, .Version = number, .ShouldValidate = true}));
  TIVRAK_ASSIGN_OR_RETURN(std::string warnings, WarningsText(version.Warnings));
  // The attributes whose rows name no record member. They need converting first: an enumeration to
  // text, lists of records to blocks, warnings to JSON.
  std::map<std::string, Val> more = {{"balancing_type", Val(version.BalancingType.str())},
                                     {"data_centers", DataCenterElements(version.DataCenters)},
                                     {"warnings", Val(warnings)}};
  if (version.LivenessSettings) more["liveness_settings"] = LivenessElements(*version.LivenessSettings);
  return op.Write(version, more);
}

// Writes the origin's description and the version's content independently, each only when it
// changed. For the content it then decides between editing the held version and making a new one:
// new if none is held, if the held one is active, or if it was active at some time.
Status Update(schemamap::Op& op) {
  op.log().Debug("Updating load balancer configuration");
  auto client = ClientOf(op.meta);
  const std::string id = op.d.Id();
  // The number the last read stored, also while the plan shows it as unknown.
  const int64_t held = Integer(op.d.GetChange("version").first);
  // The attributes stored in a version. `origin_id` is not among them because changing it replaces
  // the resource and never gets here.
  const bool writes_version =
      op.d.HasChanges({"description", "balancing_type", "data_centers", "liveness_settings"});
  TieVersionRecord(op.ctx);
  // Listed afresh on each update, since whether an origin is served through traffic management is
  // the platform's to change.
  TIVRAK_ASSIGN_OR_RETURN(json::List<api::OriginResponse> origins, client->ListOrigins(op.ctx, {}));
  TIVRAK_RETURN_IF_ERROR(ValidateLivenessHosts(origins, op.d));
  // Goes before the version and stands on its own: if the version is refused afterwards, the new
  // description stays on the platform.
  if (op.d.HasChange("origin_description")) {
    TIVRAK_ASSIGN_OR_RETURN(std::string description, OptionalText("origin_description", op.d));
    api::UpdateOriginRequest req;
    req.OriginID = id;
    req.Description = description;
    Result<api::Origin> updated = op.Calling("UpdateOrigin", client->UpdateOrigin(op.ctx, std::move(req)));
    if (!updated.ok()) return updated.error();
  }
  // With only the origin's description changed, the stored number stays as it is, which agrees
  // with the plan that showed it as known.
  if (!writes_version) return Ok();
  // An origin without a version (none held) gets its first one; an active version is never edited,
  // nor one that was active once, which the platform holds immutable from its first activation.
  bool new_version = held == 0;
  // With no version held there is nothing to look up, so both reads are skipped and the first
  // version is created.
  if (!new_version) {
    TIVRAK_ASSIGN_OR_RETURN(json::List<api::LoadBalancerActivation> activations,
                            client->ListLoadBalancerActivations(op.ctx, Activations(id)));
    // One active entry for the held version on any network is enough. Entries for other versions,
    // or with another status, do not count.
    new_version = std::any_of(activations.begin(), activations.end(),
                              [held](const api::LoadBalancerActivation& a) {
                                return a.Version == held && a.Status.str() == "active";
                              });
  }
  // The list of activations misses a version that was active and has since been replaced. Say 2
  // was active on staging and 1 took its place: no active entry names 2, but its record is still
  // marked immutable. This second read is made only when the first one did not settle it.
  if (!new_version) {
    TIVRAK_ASSIGN_OR_RETURN(api::LoadBalancerVersion stored,
                            client->GetLoadBalancerVersion(op.ctx, {.OriginID = id, .Version = held}));
    new_version = stored.Immutable;
  }
  // Both branches send the full content from VersionRecord and not just the changed attributes. An
  // edit also names the version to overwrite; a new version gets its number from the platform.
  Result<api::LoadBalancerVersion> written =
      new_version ? client->CreateLoadBalancerVersion(
                        op.ctx, {.OriginID = id, .LoadBalancerVersion = VersionRecord(op.d)})
                  : client->UpdateLoadBalancerVersion(op.ctx, {.OriginID = id,
                                                               .ShouldValidate = true,
                                                               .Version = held,
                                                               .LoadBalancerVersion = VersionRecord(op.d)});
  if (!written.ok()) return written.error();
  // After an edit this is the number already held, after a create the new one. Taking it from the
  // answer covers both.
  return StoreVersion(op.d, written->Version);
}

// Destroy without any request: clearing the ID removes the resource from state. The result is a
// warning and not an error, so the destroy succeeds and still tells the user that the
// configuration lives on.
sdk::Diagnostics Forget(const Context&, sdk::ResourceData& d, const sdk::Meta& meta) {
  auto log = meta::Must(meta)->Log({"Fennics", "resourceLoadBalancerConfigurationDelete"});
  log->Debug("Deleting load balancer configuration");
  log->Info(
      "Fennics API does not support load balancer configuration and load balancer configuration version "
      "deletion - "
      "resource will only be removed from state");
  d.SetId("");
  return {
      sdk::Diagnostic::Warning("Running `terraform destroy` for the `fennics_corvane` resource does not "
                               "delete your configuration. It only "
                               "removes it from your state file.")};
}

// Only finds out which version to manage and stores its number; the Read that follows fills in the
// rest. The highest version is taken whether or not it is active.
Status Import(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  auto log = meta::Must(meta)->Log({"Fennics", "resourceCRVNImport"});
  log->Debug("Import CRVN");
  log->Debug("Importing load balancer configuration.");
  const std::string id = d.Id();
  if (id.empty()) return Error::New("the origin ID cannot be empty");
  auto client = ClientOf(meta);
  // Looked up first, so an ID the platform does not know ends the import here and does not pass
  // for an origin without versions.
  TIVRAK_ASSIGN_OR_RETURN(api::Origin origin, client->GetOrigin(ctx, {.OriginID = id}));
  // An origin without a version imports too: the next apply creates its first version.
  TIVRAK_ASSIGN_OR_RETURN(int64_t highest, HighestVersion(ctx, *client, origin.OriginID));
  if (highest == 0) return Ok();
  // With this set, Read fetches the same version and does not search for the highest again.
  return d.Set("version", Val::Int64(highest));
}

// Runs on the planned values, so a wrong total is reported before anything is sent.
Status EnsureTotalPercentageSum(const sdk::ResourceDiff& d, const sdk::Meta&) {
  const Val centers = d.Get("data_centers");
  // A share known only at apply is added up by the plan at apply, once it is known.
  const tfplugin::value::Value written = d.GetRawConfig();
  // Looks at the raw configuration, where unknown values are still visible. In `centers` an
  // unknown share could read as 0 and give a false total, such as 60% for shares of 60 and one not
  // yet known. One unknown member of a data center is enough to put the check off.
  if (!written.IsKnown() || !written.GetAttr("data_centers").IsWhollyKnown()) return Ok();
  std::vector<double> percents;
  for (const Val& dc : centers.List()) percents.push_back(Number(dc["percent"]));
  return CheckPercentageSum(percents);
}

}  // namespace

// Looks up the API client through the provider's meta on each call, so callers keep no client
// between operations.
std::shared_ptr<api::Fennics> ClientOf(const sdk::Meta& meta) {
  return meta::Must(meta)->Client()->Get(api::Client);
}

// Accepts a total within 1e-9 of 100, and an empty list. The tolerance is far below any share a
// user would write: 100.5 and 90 are refused, while rounding noise passes.
Status CheckPercentageSum(const std::vector<double>& percents) {
  if (percents.empty()) return Ok();
  double sum = 0;
  for (double p : percents) sum += p;
  // Summing decimals in floating point lands near 100, not on it: 33.4 + 33.3 + 33.3 gives
  // 99.99999999999999 while the same values in another order give 100.
  if (std::fabs(sum - 100) <= 1e-9) return Ok();
  // Prints the sum in plain decimal notation, so 60 and 30 give `total=90%`.
  return Errorf("the total data center percentage must be 100%: total={}%", FormatFloat(sum, 'f'));
}

// Turns the configured blocks into API records. VersionRecord sends them and ValidateLivenessHosts
// checks them, so both see the same values. DataCenterElements is the way back, and a member added
// here is needed there too.
std::vector<api::DataCenter> DataCenters(const sdk::ResourceData& d) {
  std::vector<api::DataCenter> out;
  for (const Val& dc : d.Get("data_centers").List()) {
    api::DataCenter c;
    c.City = Text(dc["city"]);
    c.CloudServerHostHeaderOverride = Flag(dc["cloud_server_host_header_override"]);
    c.CloudService = Flag(dc["cloud_service"]);
    c.Continent = Text(dc["continent"]);
    c.Country = Text(dc["country"]);
    c.Hostname = Text(dc["hostname"]);
    c.Latitude = Number(dc["latitude"]);
    for (const Val& h : dc["liveness_hosts"].List()) c.LivenessHosts.push_back(Text(h));
    c.Longitude = Number(dc["longitude"]);
    c.OriginID = Text(dc["origin_id"]);
    c.Percent = Number(dc["percent"]);
    // Set only when there is text. The member is optional in the record, and leaving it unset
    // keeps it out of the request instead of sending an empty string.
    if (const std::string state = Text(dc["state_or_province"]); !state.empty()) c.StateOrProvince = state;
    out.push_back(std::move(c));
  }
  return out;
}

// Builds the complete content of a version from the configuration, for a create as well as for an
// edit. The origin ID and the version number inside the record stay unset; requests carry those
// beside it.
api::LoadBalancerVersion VersionRecord(const sdk::ResourceData& d) {
  api::LoadBalancerVersion v;
  v.BalancingType = api::BalancingType(Text(d.Get("balancing_type")));
  v.Description = Text(d.Get("description"));
  for (api::DataCenter& dc : DataCenters(d)) v.DataCenters.push_back(std::move(dc));
  // An error and an empty list are treated alike, as no liveness test configured. The record's
  // settings then stay unset and are not sent with zeros in them.
  Result<std::vector<Val>> liveness = tf::GetListValue("liveness_settings", d);
  if (liveness.ok() && !liveness->empty()) {
    // The schema allows one block at most, so the first is the only one.
    const Val& l = (*liveness)[0];
    api::LivenessSettings s;
    s.HostHeader = Text(l["host_header"]);
    for (const auto& [name, value] : l["additional_headers"].Map()) s.AdditionalHeaders[name] = Text(value);
    // 0 stands for unset, both as the schema's default and as what Integer gives for null. It is
    // left out of the request, and `timeout` below works the same way.
    s.Interval = Integer(l["interval"]);
    s.Path = Text(l["path"]);
    s.PeerCertificateVerification = Flag(l["peer_certificate_verification"]);
    s.Port = Integer(l["port"]);
    s.Protocol = Text(l["protocol"]);
    s.RequestString = Text(l["request_string"]);
    s.ResponseString = Text(l["response_string"]);
    s.Status3xxFailure = Flag(l["status_3xx_failure"]);
    s.Status4xxFailure = Flag(l["status_4xx_failure"]);
    s.Status5xxFailure = Flag(l["status_5xx_failure"]);
    s.Timeout = Number(l["timeout"]);
    v.LivenessSettings = std::move(s);
  }
  return v;
}

// The reverse of DataCenters, used to bring a stored version into state. Numbers the platform left
// out become 0, since these attributes are plain numbers in the schema.
Val DataCenterElements(const std::vector<api::DataCenter>& centers) {
  std::vector<Val> out;
  for (const api::DataCenter& c : centers) {
    std::vector<Val> hosts(c.LivenessHosts.begin(), c.LivenessHosts.end());
    std::map<std::string, Val> m = {
        {"city", Val(c.City)},
        {"cloud_server_host_header_override", Val(c.CloudServerHostHeaderOverride)},
        {"cloud_service", Val(c.CloudService)},
        {"continent", Val(c.Continent)},
        {"country", Val(c.Country)},
        {"hostname", Val(c.Hostname)},
        {"latitude", Val(c.Latitude.value_or(0))},
        {"liveness_hosts", Val(std::move(hosts))},
        {"longitude", Val(c.Longitude.value_or(0))},
        {"origin_id", Val(c.OriginID)},
        {"percent", Val(c.Percent.value_or(0))}};
    // Added only when the platform sent it, mirroring the way DataCenters leaves an empty one out.
    // A configuration without it then shows no difference.
    if (c.StateOrProvince) m["state_or_province"] = Val(*c.StateOrProvince);
    out.emplace_back(std::move(m));
  }
  return Val(std::move(out));
}

// Wraps the record's single settings object in a list of one, the shape of the `liveness_settings`
// block. VersionRecord does the reverse, so the keys here have to match the ones it reads.
Val LivenessElements(const api::LivenessSettings& s) {
  std::map<std::string, Val> headers;
  for (const auto& [name, value] : s.AdditionalHeaders) headers[name] = Val(value);
  return Val(std::vector<Val>{
      Val(std::map<std::string, Val>{{"host_header", Val(s.HostHeader)},
                                     {"additional_headers", Val(std::move(headers))},
                                     {"interval", Val::Int64(s.Interval)},
                                     {"path", Val(s.Path)},
                                     {"peer_certificate_verification", Val(s.PeerCertificateVerification)},
                                     {"port", Val::Int64(s.Port)},
                                     {"protocol", Val(s.Protocol)},
                                     {"request_string", Val(s.RequestString)},
                                     {"response_string", Val(s.ResponseString)},
                                     {"status_3xx_failure", Val(s.Status3xxFailure)},
                                     {"status_4xx_failure", Val(s.Status4xxFailure)},
                                     {"status_5xx_failure", Val(s.Status5xxFailure)},
                                     {"timeout", Val(s.Timeout)}})});
}

// No warnings give an empty string and not `[]`. Otherwise the text is the JSON list, indented by
// two spaces.
Result<std::string> WarningsText(const json::List<api::Warning>& warnings) {
  if (warnings.empty()) return std::string();
  return json::MarshalIndent(warnings, "", "  ");
}

// Refuses `liveness_hosts` on a data center whose origin is served through traffic management.
// Create and Update call it with a fresh list of origins before they write. The error names the
// first offending data center by its hostname.
Status ValidateLivenessHosts(const std::vector<api::OriginResponse>& origins, const sdk::ResourceData& d) {
  for (const api::DataCenter& dc : DataCenters(d)) {
    if (dc.LivenessHosts.empty()) continue;
    for (const api::OriginResponse& o : origins) {
      // Both hostname and ID must agree. A data center that matches no listed origin passes, for
      // example when its configured `hostname` is empty and the origin has one.
      if (o.Hostname != dc.Hostname || o.OriginID != dc.OriginID) continue;
      if (o.Tivrakzed) {
        return Errorf(
            "'liveness_hosts' field should be omitted for SARN hostname: {}. Liveness tests for this host "
            "can be "
            "configured in DNS traffic management",
            Quote(dc.Hostname));
      }
      // The matching origin has given its answer and passed, so the rest of the list is skipped
      // and the next data center is checked.
      break;
    }
  }
  return Ok();
}

// Puts the resource together: the attribute rows with their create, read and update steps, then
// the parts that are assigned afterwards. The 404 target makes a read of a vanished origin drop it
// from state instead of failing.
sdk::Resource CorvaneResource() {
  sdk::Resource r = schemamap::NewResource({.log_key = "Fennics",
                                            .name = "Load Balancer Configuration",
                                            .gone = {apiclient::errs::StatusTarget(404)},
                                            .import_id = tfplugin::value::ImportID("origin_id"),
                                            .client_logs_with_step = true,
                                            .attrs = &Rows(),
                                            .create = Create,
                                            .read = Read,
                                            .update = Update});
  // Assigned directly and not given with the other steps, because Forget returns diagnostics. A
  // Status could carry an error but not the warning a successful destroy has to show.
  r.delete_ = Forget;
  r.destroys = tfplugin::value::Destroys::OnlyForgets("the origin and every version of its configuration "
                                                      "stay on the platform");
  r.description =
      "Manages a load-balancing origin (corvane) and its configuration versions: data centers, balancing "
      "type and liveness test.";
  // Runs before the first Read and gives it the version number to fetch.
  r.importer = sdk::Importer{Import};
  using tfplugin::value::Rule;
  using tfplugin::value::RuleStep;
  // The first rule carries its own check and runs at plan. The other two describe refusals that
  // only the steps can make, because they need the platform's list of origins. Their `Says` texts
  // repeat the beginning of the errors returned by Create and ValidateLivenessHosts, so rewording
  // one of those means changing it here as well.
  r.rules = {sdk::PlanCheck("The `percent` of the `data_centers` add up to 100.", EnsureTotalPercentageSum)
                 .About({"data_centers"}),
             Rule::Asks("A create refuses an `origin_id` whose origin the platform holds with a version "
                        "already: import it instead. An origin without a version (one whose first version "
                        "the platform refused) is completed: the create gives it its first version.")
                 .Says("the origin with the provided origin_id")
                 .About({"origin_id"})
                 .At(RuleStep::kApply),
             Rule::Asks("A data center whose origin the platform serves through traffic management leaves out "
                        "`liveness_hosts`.")
                 .Says("'liveness_hosts' field should be omitted for SARN hostname")
                 .About({"data_centers"})
                 .At(RuleStep::kApply)};
  return r;
}

}  // namespace tivrak::provider::products::fennics
