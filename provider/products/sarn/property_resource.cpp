// tivrak_sarn_property: one property of a traffic-management domain (what answers its DNS
// queries), ID "domain:name". Traffic targets, static RR sets and liveness tests are matched by
// datacenter, record type and name when the platform's answer is written back, so a refresh keeps
// the order the user wrote them in; the plan ignores a reordering of targets and tests.
#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <map>
#include <variant>

#include "apiclient/sarn/sarn.h"
#include "base/text.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/schemamap/attrs.h"
#include "provider/products/sarn/blocks.h"
#include "provider/products/sarn/operation.h"
#include "provider/products/sarn/property.h"
#include "provider/products/sarn/sarn.h"
#include "tfplugin/sdk/rules.h"
#include "tfplugin/sdk/validation.h"
#include "tfplugin/value/rule_text.h"

namespace tivrak::provider::products::sarn {

namespace api = apiclient::sarn;
namespace sdk = tfplugin::sdk;
using sdk::Diagnostics;
using sdk::Val;

namespace {

namespace tf = common::tf;
using schemamap::Attr;
using P = api::Property;

using LT = api::LivenessTest;
// Rows 1 to 24 of a liveness test: copied both ways as they stand.
const std::vector<Field<LT>>& LivenessFields() {
  // The table is built on the first call and then shared. PopulatePropertyObject runs the put of
  // each row and LivenessState the get, so a row added here works in both directions, provided its
  // key is also in the `liveness_test` block of Rows(). http_method, http_request_body,
  // http_header and alternate_ca_certificates are not rows: both functions handle them by hand,
  // because a value left out must stay apart from an empty one or because the value is a list.
  static const std::vector<Field<LT>> f{
      F("name", &LT::Name),
      F("test_object_protocol", &LT::TestObjectProtocol),
      F("test_interval", &LT::TestInterval),
      // Held in 32 bits by the platform: narrowed on the way out, widened exactly on the way in.
      {"test_timeout", [](const LT& t) { return Val(FromFloat32(t.TestTimeout)); },
       [](const Val& v, LT& t) { t.TestTimeout = static_cast<float>(v.IsNil() ? 0 : v.Float()); }},
      F("error_penalty", &LT::ErrorPenalty),
      F("peer_certificate_verification", &LT::PeerCertificateVerification),
      F("test_object", &LT::TestObject),
      F("request_string", &LT::RequestString),
      F("response_string", &LT::ResponseString),
      F("http_error3xx", &LT::HTTPError3xx),
      F("http_error4xx", &LT::HTTPError4xx),
      F("http_error5xx", &LT::HTTPError5xx),
      F("pre_2023_security_posture", &LT::Pre2023SecurityPosture),
      F("disabled", &LT::Disabled),
      F("test_object_password", &LT::TestObjectPassword),
      F("test_object_port", &LT::TestObjectPort),
      F("ssl_client_private_key", &LT::SSLClientPrivateKey),
      F("ssl_client_certificate", &LT::SSLClientCertificate),
      F("disable_nonstandard_port_warning", &LT::DisableNonstandardPortWarning),
      F("test_object_username", &LT::TestObjectUsername),
      F("timeout_penalty", &LT::TimeoutPenalty),
      F("answers_required", &LT::AnswersRequired),
      F("resource_type", &LT::ResourceType),
      F("recursion_requested", &LT::RecursionRequested),
  };
  return f;
}

using TT = api::TrafficTarget;
// The same kind of table for a traffic target, read by PopulatePropertyObject and TargetState.
// `precedence` has no row because the record holds it as an optional: on the way out a missing one
// becomes 0, and on the way in an absent one leaves the state's value as it was.
const std::vector<Field<TT>>& TargetFields() {
  static const std::vector<Field<TT>> f{
      F("datacenter_id", &TT::DatacenterID),
      F("enabled", &TT::Enabled),
      F("weight", &TT::Weight),
      F("handout_cname", &TT::HandoutCName),
      {"servers", [](const TT& t) { return Val(static_cast<const std::vector<std::string>&>(t.Servers)); },
       [](const Val& v, TT& t) {
         // Cleared first so that put replaces the servers of `t` and does not append to them.
         t.Servers.clear();
         for (std::string& s : Strings(v)) t.Servers.push_back(std::move(s));
         // Runs whether or not the loop added a server, so a target written without servers gets a
         // marked, empty list too.
         t.Servers.MarkSet();
       }},
  };
  return f;
}

// ---- plan checks ----

constexpr int64_t kMinDynamicTTL = 30, kMaxDynamicTTL = 3600;

// Adds at most one error and words it with the attribute's own name, taken from the last step of
// the path. Both bounds are allowed: 30 and 3600 pass, while 29 gives "dynamic_ttl value must be
// between 30 and 3600".
Diagnostics ValidateTTL(const Val& v, const tfplugin::value::AttributePath& path) {
  Diagnostics out;
  // Has to come before `steps().back()`, which has no element to give for an empty path.
  if (path.steps().empty()) {
    out.AddError("path cannot be empty");
    return out;
  }
  const tfplugin::value::PathStep& last = path.steps().back();
  const std::string& name = last.name;
  if (last.kind != tfplugin::value::PathStep::Kind::kAttribute) {
    // The path ends in something other than an attribute, such as a list index, so there is no
    // attribute name to put in the message.
    out.AddError("value must be of the specified type");
  } else if (v.kind() != Val::Kind::kInt && v.kind() != Val::Kind::kInt64) {
    // Tested before the range, so that the next branch calls Int() on an integer kind and on
    // nothing else.
    out.AddError(fmt::format("{} validation failed to read field attribute", name));
  } else if (v.Int() < kMinDynamicTTL || v.Int() > kMaxDynamicTTL) {
    out.AddError(fmt::format("{} value must be between {} and {}", name, kMinDynamicTTL, kMaxDynamicTTL));
  }
  return out;
}

}  // namespace

// Counts how many targets hold each precedence and refuses a tie at the lowest one, the primary.
// Precedences 1 and 0 pass, as 0 occurs once; 0 and 0 are refused; 5, 5 and 1 pass, because the
// tie is not at the lowest value. The caller must first make sure that every precedence is known.
Status ValidatePrecedence(const std::vector<Val>& targets) {
  std::map<int64_t, int> count;
  // Any precedence from 0 to 255 lowers this start value. With no targets it stays 256.
  int64_t lowest = 256;
  for (const Val& t : targets) {
    const Val& p = At(t, "precedence");
    // A precedence left out counts as 0, which is also what PopulatePropertyObject sends for it.
    // Two targets that both omit it therefore tie for primary.
    const int64_t v = p.IsNil() ? 0 : p.Int();
    ++count[v];
    lowest = std::min(lowest, v);
  }
  // operator[] adds a zero for a value not yet counted, so an empty list looks up 256, finds 0 and
  // passes.
  if (count[lowest] >= 2)
    return Error::New(
        "property cannot have multiple primary traffic targets (targets with lowest precedence)");
  return Ok();
}

// Each check reads only what the plan knows (an unknown reads as zero here): what is known only at
// apply, the plan at apply judges, before anything is written.
namespace {

// The traffic targets of a ranked-failover property, where its type and targets are known.
std::optional<std::vector<Val>> RankedTargets(const sdk::ResourceDiff& d) {
  // The empty optional means that the check does not apply or cannot be judged yet; an empty
  // vector means that the property is known to have no targets. Callers must keep the two apart.
  // NewValueKnown is asked before each Get because an unknown value would read as a zero one. The
  // type is compared in exact case.
  if (!d.NewValueKnown("type") || d.Get("type").String() != "ranked-failover" ||
      !d.NewValueKnown("traffic_target"))
    return std::nullopt;
  return d.Get("traffic_target").List();
}

}  // namespace

// Refuses just the case where the optional is filled and its list is empty. Another type, or a
// type or target list known only at apply, passes here and is judged again by the plan at apply.
Status CheckRankedTargetSet(const sdk::ResourceDiff& d) {
  const std::optional<std::vector<Val>> targets = RankedTargets(d);
  if (targets && targets->empty())
    return Error::New("at least one 'traffic_target' has to be defined and enabled");
  return Ok();
}

// Compares the precedences with one another once all of them are known. A list without targets
// passes, since CheckRankedTargetSet already refuses it with its own message.
Status CheckRankedPrimary(const sdk::ResourceDiff& d) {
  const std::optional<std::vector<Val>> targets = RankedTargets(d);
  if (!targets || targets->empty()) return Ok();
  for (size_t i = 0; i < targets->size(); ++i) {
    // One unknown precedence ends the whole check, because it would read as 0. With a written 0
    // beside an unknown that turns out to be 1, judging now would see 0 and 0 and refuse a valid
    // property.
    if (!d.NewValueKnown(fmt::format("traffic_target.{}.precedence", i))) return Ok();
  }
  return ValidatePrecedence(*targets);
}

// Goes through the tests in order and stops at the first that lacks its object, so a plan reports
// one such test at a time.
Status CheckLivenessTestObjects(const sdk::ResourceDiff& d) {
  auto [tests, ok] = d.GetOkExists("liveness_test");
  // The kind is checked as well as `ok`, so that List() is called on a list and nothing else.
  if (!ok || tests.kind() != Val::Kind::kList) return Ok();
  const std::vector<Val> listed = tests.List();
  for (size_t i = 0; i < listed.size(); ++i) {
    const Val& t = listed[i];
    const Val& proto = At(t, "test_object_protocol");
    const Val& object = At(t, "test_object");
    if (!d.NewValueKnown(fmt::format("liveness_test.{}.test_object_protocol", i)) ||
        !d.NewValueKnown(fmt::format("liveness_test.{}.test_object", i))) {
      // Skips this test alone, where CheckRankedPrimary gives up entirely: whether a test needs an
      // object does not depend on the other tests, so the known ones can still be judged.
      continue;
    }
    // A protocol that is not a string becomes "", which matches none of the three names. The
    // comparison below is in exact case, so "HTTPS" without an object is refused while "https"
    // passes.
    const std::string p = proto.kind() == Val::Kind::kString ? proto.String() : "";
    if ((p == "HTTP" || p == "HTTPS" || p == "FTP") && (object.IsNil() || object.String().empty()))
      return Error::New(
          "attribute 'test_object' is required when 'test_object_protocol' is set to 'HTTP', 'HTTPS' or "
          "'FTP'");
  }
  return Ok();
}

// Blocks are matched by datacenter_id, so targets 3131 and 3132 equal the same two written as 3132
// and 3131. Within a matched pair the servers go through ServersEqual and every other key must be
// equal as it stands; a weight changed from 50 to 70 makes the lists differ.
bool TrafficTargetsEqual(const Val& prior, const Val& planned) {
  return SameBlocks(prior, planned, "datacenter_id", [](const std::string& k, const Val& a, const Val& b) {
    return k == "servers" ? ServersEqual(a, b) : a == b;
  });
}

// Matches the tests by name and compares the keys of each pair with ==, except for the trust
// anchors, which may stand in any order.
bool LivenessTestsEqual(const Val& prior, const Val& planned) {
  return SameBlocks(prior, planned, "name", [](const std::string& k, const Val& a, const Val& b) {
    if (k == "alternate_ca_certificates") {
      // Works on sorted copies and leaves the values themselves alone. "ca-2", "ca-1" equals
      // "ca-1", "ca-2", but a repeated anchor still counts: "ca-1", "ca-1" does not equal "ca-1".
      std::vector<std::string> x = Strings(a), y = Strings(b);
      std::sort(x.begin(), x.end());
      std::sort(y.begin(), y.end());
      return x == y;
    }
    return a == b;  // headers: their order counts
  });
}

namespace {

// Ignores the three strings it is given and compares the two whole lists, so the answer is the
// same for whichever part of `traffic_target` it is asked about. Judged one index at a time, a
// mere reordering would look like a change at both places. Once any target really differs, nothing
// in the list is suppressed.
bool TrafficTargetDiffSuppress(std::string_view, std::string_view, std::string_view,
                               const sdk::ResourceData& d) {
  auto [prior, planned] = d.GetChange("traffic_target");
  return TrafficTargetsEqual(prior, planned);
}

// Works like TrafficTargetDiffSuppress, on the tests: one answer for the whole list, true if no
// more than the order of tests or of their trust anchors differs.
bool LivenessTestsDiffSuppress(std::string_view, std::string_view, std::string_view,
                               const sdk::ResourceData& d) {
  auto [prior, planned] = d.GetChange("liveness_test");
  return LivenessTestsEqual(prior, planned);
}

// ---- schema ----

const schemamap::Attrs& Rows() {
  using sdk::Bool;
  using sdk::Float;
  using sdk::Int;
  using sdk::String;
  // Every nested block of the schema, `http_header` inside a test included, is made with this, so
  // each of them is a list of blocks. The callers add Optional, the size limits and the matching
  // key.
  const auto block = [](sdk::SchemaMap m) { return sdk::ListOf(sdk::Block(std::move(m))); };
  // A row with From names the record member it belongs to. The rows without it need their own
  // code: `domain` and `wait_on_complete` are not part of the record and are set by Import, while
  // `dynamic_ttl` and the block lists are passed to Write by PopulateTerraformPropertyState. A new
  // row without From must be added there by hand, and any new writable row in
  // PopulatePropertyObject.
  static const schemamap::Attrs rows{{
      Attr("domain", tf::RequiredText("The name of the domain that holds the property.").ForceNew()),
      Attr("wait_on_complete", Bool().Optional().Default(true).Description(kWaitOnCompleteText)),
      Attr("name",
           tf::RequiredText(
               "The name that identifies the property within the domain; a change replaces the property.")
               .ForceNew())
          .From(&P::Name),
      Attr("type", tf::RequiredText("The property's load-balancing behaviour.")).From(&P::Type),
      Attr("ipv6", Bool().Optional().Description("The kind of address handed out (true: IPv6)."))
          .From(&P::IPv6),
      Attr("score_aggregation_type", tf::RequiredText("How scores of several liveness tests are combined."))
          .From(&P::ScoreAggregationType),
      Attr("stickiness_bonus_percentage", Int().Optional().Description("Datacenter affinity (percentage)."))
          .From(&P::StickinessBonusPercentage),
      Attr("stickiness_bonus_constant", Int().Optional().Description("Datacenter affinity (constant)."))
          .From(&P::StickinessBonusConstant),
      Attr("health_threshold", Float().Optional().Description("Cutoff computed from the median scores."))
          .From(&P::HealthThreshold),
      Attr("use_computed_targets",
           Bool().Optional().Description(
               "Whether target load is computed automatically (load-feedback domains)."))
          .From(&P::UseComputedTargets),
      Attr("backup_ip",
           String().Optional().Description(
               "The IP address handed out in place of the traffic targets when none of them is alive."))
          .From(&P::BackupIP),
      Attr("balance_by_download_score",
           Bool().Optional().Description("Whether balancing is by download score."))
          .From(&P::BalanceByDownloadScore),
      Attr("static_rr_set",
           block({{"type", String().Required().Description("The record type.")},
                  {"ttl", Int().Required().Description("Seconds a resolver may cache the record.")},
                  {"rdata", sdk::ListOf(String().Validate(sdk::ToDiagFunc(sdk::StringIsNotEmpty())))
                                .Required()
                                .MinItems(1)
                                .Description("The records of the set.")}})
               .Optional()
               .Description("A static record set of the property.")),
      Attr("unreachable_threshold", Float().Optional().Description(
                                        "Loss threshold for the unreachable penalty (performance domains)."))
          .From(&P::UnreachableThreshold),
      Attr("min_live_fraction", Float().Optional().Description(
                                    "Fraction of servers that must answer for a datacenter to count as up."))
          .From(&P::MinLiveFraction),
      Attr("health_multiplier", Float().Optional().Description("Cutoff computed from the median scores."))
          .From(&P::HealthMultiplier),
      Attr(
          "dynamic_ttl",
          Int()
              .Optional()
              .Default(60)
              .Validate(sdk::Ruling(tfplugin::value::RangeRule(kMinDynamicTTL, kMaxDynamicTTL), ValidateTTL))
              .Description("TTL in seconds of records that follow liveness and load, from 30 to 3600.")),
      Attr("max_unreachable_penalty",
           Int().Optional().Description(
               "Penalty added to liveness scores of datacenters with high loss (performance domains)."))
          .From(&P::MaxUnreachablePenalty),
      Attr("map_name", String().Optional().Description("The geographic or CIDR map of a mapping property."))
          .From(&P::MapName),
      Attr("handout_limit",
           Int().Required().Description("Most live addresses handed out to one DNS request."))
          .From(&P::HandoutLimit),
      Attr("handout_mode", tf::RequiredText("How addresses are handed out when several are alive."))
          .From(&P::HandoutMode),
      Attr("failover_delay", Int().Optional().Description("Failover delay in seconds."))
          .From(&P::FailoverDelay),
      Attr("backup_cname",
           String().Optional().Description(
               "The CNAME handed out in place of the traffic targets when none of them is alive."))
          .From(&P::BackupCName),
      Attr("failback_delay", Int().Optional().Description("Failback delay in seconds."))
          .From(&P::FailbackDelay),
      Attr("load_imbalance_percentage", Float().Optional().Description("The load imbalance factor."))
          .From(&P::LoadImbalancePercentage),
      Attr("health_max",
           Float().Optional().Description("Absolute limit beyond which addresses are unhealthy."))
          .From(&P::HealthMax),
      Attr("cname", String().Optional().Description("The fully qualified name aliased to the property."))
          .From(&P::CName),
      Attr("comments", String().Optional().Description("Descriptive comments.")).From(&P::Comments),
      Attr("fendrik_demand_reporting",
           Bool().Optional().Description(
               "An alternate way of collecting load feedback for performance domains."))
          .From(&P::FendrikDemandReporting),
      Attr("weighted_hash_bits_for_ipv4",
           Int().Computed().Description(
               "Leading bits of an IPv4 client name-server address hashed by weighted-hash properties."))
          .From(&P::WeightedHashBitsForIPv4),
      Attr("weighted_hash_bits_for_ipv6",
           Int().Computed().Description(
               "Leading bits of an IPv6 client name-server address hashed by weighted-hash properties."))
          .From(&P::WeightedHashBitsForIPv6),
      Attr("traffic_target",
           block({{"datacenter_id", Int().Optional().Description(
                                        "The ID of the datacenter that the target sends traffic to.")},
                  {"enabled", Bool().Optional().Description("Whether the target is used.")},
                  {"weight",
                   Float().Optional().Description("The target's share of the traffic under weighted load "
                                                  "balancing, relative to the other targets' weights.")},
                  {"servers",
                   sdk::SetOf(String()).Optional().Description("Addresses or host names of the servers.")},
                  {"handout_cname", String().Optional().Description("The CNAME handed out.")},
                  {"precedence",
                   Int().Optional().Description(
                       "Rank of the target among the backups handed out when the primary is down.")}})
               .Optional()
               .MinItems(1)
               .MatchedBy("datacenter_id")
               .DiffSuppress(TrafficTargetDiffSuppress)
               .Description("A traffic target of the property: a datacenter and the servers it hands out.")),
      Attr("liveness_test",
           block(
               {{"name", String().Required().Description("A label for the liveness test.")},
                {"error_penalty",
                 Float().Optional().Description("The score reported on errors other than a timeout.")},
                {"peer_certificate_verification", Bool().Optional().Default(true).Description(
                                                      "Whether HTTPS tests check the origin certificate.")},
                {"test_interval", Int().Required().Description("Seconds between runs.")},
                {"test_object",
                 String().Optional().Description("What the test fetches from the target, such as a path; "
                                                 "required for HTTP, HTTPS and FTP tests.")},
                {"request_string",
                 String().Optional().Description(
                     "The text that the test sends to the test object, for protocols that send one.")},
                {"response_string",
                 String().Optional().Description(
                     "The text that the test object's answer must contain for the test to pass.")},
                {"http_error3xx", Bool().Optional().Description("Whether a 3xx answer counts as a failure.")},
                {"http_error4xx", Bool().Optional().Description("Whether a 4xx answer counts as a failure.")},
                {"http_error5xx", Bool().Optional().Description("Whether a 5xx answer counts as a failure.")},
                {"http_method",
                 String().Optional().Description("The HTTP method of the test (GET when unset).")},
                {"http_request_body",
                 String().Optional().Description("The Base64 body of the test's request.")},
                {"disabled", Bool().Optional().Description("Whether the test is disabled.")},
                {"test_object_protocol",
                 String().Required().Description("The protocol of the test, such as HTTP, HTTPS, FTP or TCP, "
                                                 "in capitals; HTTP, HTTPS and FTP need `test_object`.")},
                {"test_object_password",
                 String().Optional().Sensitive().Description(
                     "The password that the test signs in with where the test object asks for one.")},
                {"test_object_port",
                 Int().Optional().Default(80).Description("The TCP port that the test connects to.")},
                {"ssl_client_private_key",
                 String().Optional().Sensitive().Description("The Base64 client private key.")},
                {"ssl_client_certificate", String().Optional().Description("The Base64 client certificate.")},
                {"disable_nonstandard_port_warning",
                 Bool().Optional().Description("Whether the non-standard port warning is off.")},
                {"http_header", block({{"name", String().Optional().Description(
                                                    "The name of an HTTP header that the test sends.")},
                                       {"value", String().Optional().Description(
                                                     "The value that the test sends in that header.")}})
                                    .Optional()
                                    .Description("An HTTP header sent with the test.")},
                {"test_object_username",
                 String().Optional().Description(
                     "The user name that the test signs in with where the test object asks for one.")},
                {"test_timeout", Float().Required().Description("Time before the test fails.")},
                {"timeout_penalty", Float().Optional().Description("The score reported on a timeout.")},
                {"answers_required", Bool().Optional().Description("Whether answers are required.")},
                {"resource_type", String().Optional().Description("The DNS query type.")},
                {"recursion_requested", Bool().Optional().Description("Whether recursion is requested.")},
                {"pre_2023_security_posture",
                 Bool().Optional().Description(
                     "Whether to enable backwards compatibility for liveness endpoints that use older TLS "
                     "protocols")},
                {"alternate_ca_certificates",
                 sdk::ListOf(String()).Optional().InAnyOrder().Description("Alternate trust anchors.")}})
               .Optional()
               .MatchedBy("name")
               .DiffSuppress(LivenessTestsDiffSuppress)
               .Description("A liveness test of the property's servers.")),
      Attr("state_change_notification_webhook",
           block({{"url", String().Required().Description("The URL that the notifications are sent to.")},
                  {"format", String()
                                 .Required()
                                 .Validate(sdk::ToDiagFunc(sdk::StringInSlice(
                                     {"json-compact", "json-pretty", "slack-mrkdwn"}, false)))
                                 .Description("How the notifications are written: json-compact, json-pretty "
                                              "or slack-mrkdwn, in lower case.")}})
               .Optional()
               .MaxItems(1)
               .Description("The webhook told of the property's state changes.")),
  }};
  // One static table serves both PropertyResource, which takes the schema from it, and
  // PopulateTerraformPropertyState, which writes the state through it.
  return rows;
}

// ---- configuration -> record ----

void PopulatePropertyObject(const sdk::ResourceData& d, P& p) {
  // Fills `p` in place. Create hands over a new record with just its name, Update a copy of what
  // the platform holds, so a member that this function does not touch goes back to the platform as
  // it was read. Of the three helpers, `s` is used for the required texts and the two computed
  // values.
  const auto s = [&](std::string_view key, auto& out) { Put(d, key, out); };
  // Passes Put's extra `true`, for values that a user may clear again. `backup_ip` is one: when it
  // is taken out of the configuration, the update no longer sends it, although `p` began with the
  // platform's value.
  const auto c = [&](std::string_view key, auto& out) { Put(d, key, out, true); };
  // Assigns without asking whether the key is set, so a switch that reads false overwrites a true
  // held by the platform.
  const auto b = [&](std::string_view key, bool& out) { out = d.Get(key).Bool(); };
  s("name", p.Name);
  s("type", p.Type);
  s("score_aggregation_type", p.ScoreAggregationType);
  c("stickiness_bonus_percentage", p.StickinessBonusPercentage);
  c("stickiness_bonus_constant", p.StickinessBonusConstant);
  c("health_threshold", p.HealthThreshold);
  b("ipv6", p.IPv6);
  b("use_computed_targets", p.UseComputedTargets);
  c("backup_ip", p.BackupIP);
  b("balance_by_download_score", p.BalanceByDownloadScore);
  c("unreachable_threshold", p.UnreachableThreshold);
  c("min_live_fraction", p.MinLiveFraction);
  c("health_multiplier", p.HealthMultiplier);
  // The schema gives this a default of 60, so a configuration that does not mention it still sends
  // 60.
  c("dynamic_ttl", p.DynamicTTL);
  c("max_unreachable_penalty", p.MaxUnreachablePenalty);
  c("map_name", p.MapName);
  c("handout_limit", p.HandoutLimit);
  s("handout_mode", p.HandoutMode);
  c("load_imbalance_percentage", p.LoadImbalancePercentage);
  c("failover_delay", p.FailoverDelay);
  c("backup_cname", p.BackupCName);
  c("failback_delay", p.FailbackDelay);
  c("health_max", p.HealthMax);
  b("fendrik_demand_reporting", p.FendrikDemandReporting);
  // This and the IPv6 one are Computed in the schema and not Optional, so no configuration can
  // write them; a value found here comes from what the platform answered earlier.
  s("weighted_hash_bits_for_ipv4", p.WeightedHashBitsForIPv4);
  s("weighted_hash_bits_for_ipv6", p.WeightedHashBitsForIPv6);
  c("cname", p.CName);
  c("comments", p.Comments);

  // The configuration decides every list: a list removed there is removed on the platform.
  p.TrafficTargets.clear();
  // Marked straight after clearing, before any target is added, so the list counts as set even if
  // the configuration has no targets.
  p.TrafficTargets.MarkSet();
  for (const Val& blk : d.Get("traffic_target").List()) {
    TT t;
    // A new target is built from the block alone. Nothing of the platform's earlier target for the
    // same datacenter is carried over, unlike the property's own untouched members.
    for (const Field<TT>& f : TargetFields()) f.put(At(blk, f.key), t);
    // Not in TargetFields. A missing precedence is written as 0, so the body carries a number for
    // every target.
    const Val& prec = At(blk, "precedence");
    t.Precedence = static_cast<int>(prec.IsNil() ? 0 : prec.Int());
    p.TrafficTargets.push_back(std::move(t));
  }
  // Not marked as set, unlike the targets and the tests: with no `static_rr_set` block left,
  // `staticRRSets` stays out of the body, and the platform then holds no sets.
  p.StaticRRSets.clear();
  for (const Val& blk : d.Get("static_rr_set").List()) {
    api::StaticRRSet rr;
    // The value is tested for nil before String() and, below, before Int(); a nil type is sent as
    // "" and a nil TTL as 0.
    rr.Type = At(blk, "type").IsNil() ? "" : At(blk, "type").String();
    rr.TTL = static_cast<int>(At(blk, "ttl").IsNil() ? 0 : At(blk, "ttl").Int());
    for (std::string& s2 : Strings(At(blk, "rdata"))) rr.Rdata.push_back(std::move(s2));
    rr.Rdata.MarkSet();
    p.StaticRRSets.push_back(std::move(rr));
  }
  p.LivenessTests.clear();
  // As with the targets, an empty list of tests counts as set, so removing the last test is told
  // to the platform.
  p.LivenessTests.MarkSet();
  for (const Val& blk : d.Get("liveness_test").List()) {
    // Also built from the block alone: a setting that the platform holds for a test of the same
    // name but that the block does not have is not kept.
    LT t;
    for (const Field<LT>& f : LivenessFields()) f.put(At(blk, f.key), t);
    // Both members are optionals in the record. A missing or empty text leaves them unset, and an
    // unset method goes out as null, not as "".
    for (const char* key : {"http_method", "http_request_body"}) {
      const Val& v = At(blk, key);
      // The key is wrapped in a string_view below because == between two C strings would compare
      // their addresses and not their text.
      if (v.kind() == Val::Kind::kString && !v.String().empty())
        (std::string_view(key) == "http_method" ? t.HTTPMethod : t.HTTPRequestBody) = v.String();
    }
    // The kind is checked first so that a test without headers gives an empty list. The headers
    // are added in the order written, which matters: LivenessTestsEqual treats a changed order as
    // a change.
    for (const Val& h : At(blk, "http_header").kind() == Val::Kind::kList ? At(blk, "http_header").List()
                                                                          : std::vector<Val>{}) {
      api::HTTPHeader hh;
      schemamap::detail::FromVal(At(h, "name"), hh.Name);
      schemamap::detail::FromVal(At(h, "value"), hh.Value);
      t.HTTPHeaders.push_back(std::move(hh));
    }
    // The list is not marked as set here, unlike the servers and the record data, so a test
    // without anchors keeps the list as it was constructed. LivenessState makes the matching
    // distinction with IsNull.
    for (std::string& s2 : Strings(At(blk, "alternate_ca_certificates")))
      t.AlternateCACertificates.push_back(s2);
    p.LivenessTests.push_back(std::move(t));
  }
  const std::vector<Val> hooks = d.Get("state_change_notification_webhook").List();
  // On an update `p` starts with the platform's webhook. Without this reset, removing the block
  // from the configuration would send the old webhook back.
  p.StateChangeNotificationWebhook.reset();
  if (!hooks.empty()) {
    api::StateChangeNotificationWebhook w;
    std::string url, format;
    // Reading the first block is enough, because the schema allows at most one.
    schemamap::detail::FromVal(At(hooks[0], "url"), url);
    schemamap::detail::FromVal(At(hooks[0], "format"), format);
    w.URL = url;
    w.Format = api::Format(format);
    p.StateChangeNotificationWebhook = std::move(w);
  }
}

// What wrote each member of the property a create or an update sends.
void TieProperty(const Operation& op, bool create) {
  // Lets a refusal by the API client be reported at the argument behind it: a webhook URL with the
  // scheme ftp is reported at `state_change_notification_webhook[0].url`, and a target's
  // precedence of 300 at `traffic_target` as a whole. The names on the right are plain text, so
  // the compiler does not notice when one no longer fits.
  TieObject(op, create, "Property",
            {{"name", "Name"},
             {"type", "Type"},
             {"handout_mode", "HandoutMode"},
             {"score_aggregation_type", "ScoreAggregationTypes"},
             {"traffic_target", "TrafficTargets"},
             {"state_change_notification_webhook.0.url", "StateChangeNotificationWebhook.URL"},
             {"state_change_notification_webhook.0.format", "StateChangeNotificationWebhook.Format"}});
  // Create and Update both call GetProperty before they write, and that request carries the name
  // too, so it needs its own tie.
  TieNamedRead(op, create, "GetProperty", "PropertyName");
}

// ---- record -> state ----

Val LivenessState(const Val& held, const P& p) {
  // Merges the platform's tests into the held ones by name. In every matched test the platform's
  // values win, while keys that the answer leaves out keep what was held.
  return Merged<LT>(
      held, p.LivenessTests, "name", [](const LT& t) { return t.Name; },
      [](const Val& was, const LT& t) {
        // Starts from the held block, or from an empty one where nothing was held, as at an
        // import.
        Block b = was.kind() == Val::Kind::kMap ? was.Map() : Block{};
        for (const Field<LT>& f : LivenessFields()) b[f.key] = f.get(t);
        // An unset method or body is not written, so the block keeps the value it had, if any. The
        // same goes for a null list of trust anchors below.
        if (t.HTTPMethod) b["http_method"] = Val(*t.HTTPMethod);
        if (t.HTTPRequestBody) b["http_request_body"] = Val(*t.HTTPRequestBody);
        if (!t.AlternateCACertificates.IsNull())
          b["alternate_ca_certificates"] =
              Val(static_cast<const std::vector<std::string>&>(t.AlternateCACertificates));
        std::vector<Val> headers;
        for (const api::HTTPHeader& h : t.HTTPHeaders)
          headers.push_back(Val(Block{{"name", Val(h.Name)}, {"value", Val(h.Value)}}));
        // Written even when empty, unlike the anchors: headers that the platform no longer has
        // disappear from the state, and the plan then shows the difference.
        b["http_header"] = Val(headers);
        return b;
      });
}

// Uses the datacenter as the key, turned into text. If the state holds 3131 and 3132 and the
// platform answers 3132 first, the state still has 3131 at index 0. The new values come from the
// platform.
Val TargetState(const Val& held, const P& p) {
  return Merged<TT>(
      held, p.TrafficTargets, "datacenter_id", [](const TT& t) { return std::to_string(t.DatacenterID); },
      [](const Val& was, const TT& t) {
        Block b = was.kind() == Val::Kind::kMap ? was.Map() : Block{};
        for (const Field<TT>& f : TargetFields()) b[f.key] = f.get(t);
        // An answer without a precedence leaves the held one in place.
        if (t.Precedence) b["precedence"] = Val::Int64(*t.Precedence);
        return b;
      });
}

// The key is the record type. Unlike the two functions above, this one builds the block anew from
// the answer and takes nothing but the order of `rdata` from the held block. A set that the
// platform no longer has is dropped, so the loss shows up in the next plan.
Val RRSetState(const Val& held, const P& p) {
  return Merged<api::StaticRRSet>(
      held, p.StaticRRSets, "type", [](const api::StaticRRSet& s) { return s.Type; },
      [](const Val& was, const api::StaticRRSet& s) {
        const std::vector<Val> read = ConvertStringToInterfaceList(s.Rdata);
        const Val& rdata = At(was, "rdata");
        return Block{
            {"type", Val(s.Type)},
            {"ttl", Val::Int64(s.TTL)},
            {"rdata",
             Val(rdata.kind() == Val::Kind::kList ? ReconcileTerraformLists(rdata.List(), read) : read)}};
      });
}

// Shared by ReadWith and Import. `more` collects the values that have no plain member behind them,
// and the merges need the lists that `d` holds now, so they are worked out before Write changes
// `d`.
Status PopulateTerraformPropertyState(sdk::ResourceData& d, const P& p) {
  std::map<std::string, Val> more{
      {"static_rr_set", RRSetState(d.Get("static_rr_set"), p)},
      {"liveness_test", LivenessState(d.Get("liveness_test"), p)},
  };
  // A static property's targets are the user's alone.
  if (ToUpperASCII(p.Type) != "STATIC") more["traffic_target"] = TargetState(d.Get("traffic_target"), p);
  // 0 lies below the smallest TTL that the schema accepts, so it is not put into the state as a
  // value.
  if (p.DynamicTTL != 0) more["dynamic_ttl"] = Val::Int64(p.DynamicTTL);
  std::vector<Val> hook;
  if (p.StateChangeNotificationWebhook) {
    hook.push_back(Val(Block{{"url", Val(p.StateChangeNotificationWebhook->URL.value_or(""))},
                             {"format", Val(p.StateChangeNotificationWebhook->Format.value)}}));
  }
  // Written even when empty, so a webhook removed on the platform leaves the state too.
  // `traffic_target` differs here: for a static property it is not passed at all.
  more["state_change_notification_webhook"] = Val(hook);
  return Rows().Write(d, p, more);
}

// The property as the debug log shows it: without the tests' secrets.
std::string Redacted(P p) {
  // `p` is a copy, so clearing these members does not touch the record that the caller goes on to
  // send or store. They are the two that the schema marks Sensitive; a new sensitive argument has
  // to be cleared here as well, since Read, Create, Update and Delete log the record through this
  // function.
  for (LT& t : p.LivenessTests) {
    t.TestObjectPassword.clear();
    t.SSLClientPrivateKey.clear();
  }
  return json::Marshal(p).value_or("");
}

// ---- steps ----

std::variant<ObjectID, Diagnostics> SplitID(const sdk::ResourceData& d) {
  // Returns either the parts of the "domain:name" ID or the error ready to hand back. Callers look
  // for Diagnostics first; after that std::get<ObjectID> cannot throw.
  Result<ObjectID> id = ParseResourceStringID(d.Id());
  if (!id.ok()) return Fail(id.error());
  return *id;
}

// Reads the property into `d`. `remove_gone` decides what "not found" means: Read passes true and
// the resource leaves the state, while Create and Update pass false, so that a property missing
// right after a write is an error and not a silent removal.
Diagnostics ReadWith(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta, bool remove_gone) {
  Operation op(ctx, meta, "resourceSARNv1PropertyRead");
  op.log->Debugf("Reading Property: {}", d.Id());
  auto parsed = SplitID(d);
  if (auto* failed = std::get_if<Diagnostics>(&parsed)) return *failed;
  const ObjectID& id = std::get<ObjectID>(parsed);
  Result<P> p = op.client->GetProperty(op.ctx, {id.domain, id.name});
  if (!p.ok()) {
    // Any other error, and "not found" without `remove_gone`, goes on to the failure below and
    // leaves the resource in the state.
    if (remove_gone && Is(p.error(), api::ErrNotFound)) return RemoveGone(d, "SARN property");
    op.log->Errorf("Property read error: {}", p.error().Message());
    return Fail(fmt::format("property read error: {}", p.error().Message()));
  }
  if (Status st = PopulateTerraformPropertyState(d, *p); !st.ok()) return Fail(st.error());
  op.log->Debugf("READ {}", Redacted(*p));
  return {};
}

// The refresh. A property deleted outside Terraform is dropped with a warning, and the next apply
// creates it again.
Diagnostics Read(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  return ReadWith(ctx, d, meta, true);
}

// Looks for an existing property, creates it with retries, records the ID, waits for propagation
// and reads the result back. The ID marks the border: an error before SetId leaves nothing in the
// state, an error after it leaves a resource that Terraform knows of.
Diagnostics Create(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta,
                   const PropertyResourceConfig& cfg) {
  Operation op(ctx, meta, "resourceSARNv1PropertyCreate");
  // Comes before the first client call, so that what the client refuses in the lookup can already
  // be traced to an argument.
  TieProperty(op, true);
  Result<std::string> domain = tf::GetStringValue("domain", d);
  if (!domain.ok()) return Fail(domain.error());
  Result<std::string> name = tf::GetStringValue("name", d);
  if (!name.ok()) return Fail(name.error());
  // The create is a PUT to the property's own path, so it could overwrite a property that someone
  // else made. The lookup prevents that: one that is found ends the create with the import
  // command, "not found" lets it go on, and another read error stops it.
  Result<P> held = op.client->GetProperty(op.ctx, {*domain, *name});
  if (FoundHeld(op, held)) {
    const std::string hint = fmt::format(
        "Property with provided `name` for specific `domain` already exists. Please import specific property "
        "using following command: terraform import tivrak_sarn_property.<your_resource_name> \"{}:{}\"",
        *domain, *name);
    op.log->Errorf("{}", hint);
    return Fail(fmt::format("property already exists: {}", hint));
  }
  if (UnreadHeld(op, held)) {
    op.log->Errorf("Property read error: {}", held.error().Message());
    return Fail(fmt::format("property read error: {}", held.error().Message()));
  }
  Result<std::string> type = tf::GetStringValue("type", d);
  if (!type.ok()) return Fail(type.error());
  op.log->Infof("Creating property [{}] in domain [{}]", *name, *domain);
  P p;
  p.Name = *name;
  PopulatePropertyObject(d, p);
  op.log->Debugf("Proposed New Property: [{}]", Redacted(p));
  // The create timeout covers the attempts and the pauses between them. The wait for propagation
  // further down uses `op.ctx`, so it does not use up this limit.
  auto [limited, cancel] = op.ctx.WithTimeout(d.Timeout("create"));
  Result<api::CreatePropertyResponse> made =
      CreatePropertyWithRetry(limited, *op.client, *op.log, p, *domain, cfg);
  // Called before the result is looked at, so the limited context is released on success and on
  // failure alike.
  cancel();
  if (!made.ok()) {
    op.log->Errorf("Property create error: {}", made.error().Message());
    return Fail(fmt::format("property create error: {}", made.error().Message()));
  }
  // From here the property exists: a refusal or a failed wait leaves it in state (tainted).
  const std::string id = fmt::format("{}:{}", *domain, made->Resource ? made->Resource->Name : *name);
  d.SetId(id);
  op.log->Debugf("Generated Property resource ID: {}", id);
  if (auto refused = Refused(op, made->Status)) return *refused;
  Diagnostics waited;
  // True by default. With false, a create that the platform has accepted goes straight to the read
  // at the end.
  if (d.Get("wait_on_complete").Bool()) {
    Result<Propagation> done = WaitForCompletion(op.ctx, *op.client, *op.log, *domain, cfg.default_interval);
    if (!done.ok()) {
      op.log->Errorf("Property create error: {}", done.error().Message());
      std::string why = done.error().Message();
      // rfind with position 0 matches at the very start and nowhere else, and 7 is the length of
      // "ERROR: ". "ERROR: x" becomes "x"; a text with the prefix further inside stays whole.
      if (why.rfind("ERROR: ", 0) == 0) why.erase(0, 7);
      Diagnostics out;
      out.AddWarning(
          "Property creation failed to complete propagation and will be recreated on the next apply.",
          "The resource has been marked as tainted in the Terraform state because it failed to verify "
          "completion. The next `terraform apply` will attempt to delete and recreate this resource.");
      out.AddError("Property create error", why);
      return out;
    }
    // Still pending is not a failure: the create succeeds with a warning, where a failed wait
    // returns an error and leaves the resource tainted.
    if (*done == Propagation::kPending) {
      op.log->Infof("Property create pending");
      waited.AddWarning(PendingWarning(fmt::format("SARN property {}", id)));
    } else {
      op.log->Infof("Property create completed");
    }
  }
  // Passes `ctx` because ReadWith opens its own Operation. The read fills in what the platform
  // decides, such as the hash bits, and its diagnostics are joined to the pending warning.
  return Then(std::move(waited), ReadWith(ctx, d, meta, false));
}

// Reads the platform's record, lays the configuration over it and sends the whole record back. A
// member that the provider has no argument for survives an update this way.
Diagnostics Update(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta,
                   const PropertyResourceConfig& cfg) {
  Operation op(ctx, meta, "resourceSARNv1PropertyUpdate");
  TieProperty(op, false);
  op.log->Debugf("Updating Property: {}", d.Id());
  // Stays on through every return until the platform has accepted the write, so a failed update is
  // not recorded as if it had been made. A failed wait further down returns with it already off,
  // since by then the change has been sent and taken.
  d.Partial(true);
  auto parsed = SplitID(d);
  if (auto* failed = std::get_if<Diagnostics>(&parsed)) return *failed;
  const ObjectID id = std::get<ObjectID>(parsed);
  Result<P> held = op.client->GetProperty(op.ctx, {id.domain, id.name});
  // "Not found" is an ordinary error here and does not drop the resource; removing it from the
  // state is left to Read.
  if (!held.ok()) {
    op.log->Errorf("Property read error: {}", held.error().Message());
    return Fail(fmt::format("property read error: {}", held.error().Message()));
  }
  op.log->Debugf("Updating Property BEFORE: {}", Redacted(*held));
  // A separate copy, so `held` remains the platform's version while `p` takes the configuration.
  P p = *held;
  PopulatePropertyObject(d, p);
  op.log->Debugf("Updating Property PROPOSED: {}", Redacted(p));
  Result<api::UpdatePropertyResponse> updated = op.client->UpdateProperty(op.ctx, {p, id.domain});
  if (!updated.ok()) {
    op.log->Errorf("Property update error: {}", updated.error().Message());
    return Fail(fmt::format("property update error: {}", updated.error().Message()));
  }
  // A call that went through can still carry a refusal in its status, so both are checked before
  // Partial is switched off.
  if (const std::string* why = Denied(updated->Status)) {
    op.log->Debugf("{}", *why);
    return Fail(*why);
  }
  d.Partial(false);
  Diagnostics waited;
  if (d.Get("wait_on_complete").Bool()) {
    Result<Propagation> done =
        WaitForCompletion(op.ctx, *op.client, *op.log, id.domain, cfg.default_interval);
    if (!done.ok()) {
      op.log->Errorf("Property update error: {}", done.error().Message());
      // No warning about recreation here, unlike in Create: the property existed before, and a
      // failed wait for a change does not mean that it should be replaced.
      return Fail(fmt::format("property update error: {}", done.error().Message()));
    }
    if (*done == Propagation::kPending) {
      op.log->Infof("Property update pending");
      waited.AddWarning(PendingWarning(fmt::format("SARN property {}", d.Id())));
    } else {
      op.log->Infof("Property update completed");
    }
  }
  return Then(std::move(waited), ReadWith(ctx, d, meta, false));
}

// Reads, deletes, waits if asked to, and clears the ID last. An error on the way returns before
// that, so the resource stays in the state and the destroy can be run again.
Diagnostics Delete(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta,
                   const PropertyResourceConfig& cfg) {
  Operation op(ctx, meta, "resourceSARNv1PropertyDelete");
  op.log->Debugf("Deleting Property: {}", d.Id());
  auto parsed = SplitID(d);
  if (auto* failed = std::get_if<Diagnostics>(&parsed)) return *failed;
  const ObjectID id = std::get<ObjectID>(parsed);
  // The failure's own words, unless the platform says the property is gone already.
  const auto failed = [&](const char* what, const Error& err) -> Diagnostics {
    // Empty diagnostics count as success, so a property that is already gone ends the destroy
    // without an error. Read and delete share this lambda because the property can also vanish
    // between the two calls.
    if (GoneAtDelete(op, d, err)) return {};
    op.log->Errorf("Property {} error: {}", what, err.Message());
    return Fail(fmt::format("property {} error: {}", what, err.Message()));
  };
  Result<P> held = op.client->GetProperty(op.ctx, {id.domain, id.name});
  if (!held.ok()) return failed("read", held.error());
  op.log->Debugf("Deleting Property: {}", Redacted(*held));
  Result<api::DeletePropertyResponse> deleted = op.client->DeleteProperty(op.ctx, {id.domain, id.name});
  if (!deleted.ok()) return failed("delete", deleted.error());
  // The platform can accept the call and still refuse the deletion in its status; the ID then
  // stays.
  if (auto refused = Refused(op, deleted->Status)) return *refused;
  Diagnostics waited;
  if (d.Get("wait_on_complete").Bool()) {
    Result<Propagation> done =
        WaitForCompletion(op.ctx, *op.client, *op.log, id.domain, cfg.default_interval);
    if (!done.ok()) {
      op.log->Errorf("Property delete error: {}", done.error().Message());
      return Fail(fmt::format("property delete error: {}", done.error().Message()));
    }
    if (*done == Propagation::kPending) {
      // A pending deletion is just logged, while Create and Update add a warning for it.
      op.log->Infof("Property delete pending");
    } else {
      op.log->Infof("Property delete completed");
    }
  }
  // An empty ID is how a resource tells Terraform that it no longer exists.
  d.SetId("");
  return waited;
}

// Fills a new state from the ID alone. Nothing is held yet, so the lists take the platform's
// order; the DiffSuppress functions then keep a configuration with another order of targets or
// tests from planning a change.
Status Import(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Operation op(ctx, meta, "resourceSARNv1PropertyImport");
  op.log->Infof("Property [{}] Import", d.Id());
  TIVRAK_ASSIGN_OR_RETURN(ObjectID id, ParseResourceStringID(d.Id()));
  Result<P> p = op.client->GetProperty(op.ctx, {id.domain, id.name});
  if (!p.ok()) return Errorf("property Import failed: GetProperty error: {}", p.error().Message());
  // The record does not say which domain it belongs to, and PopulateTerraformPropertyState does
  // not set it, so it has to come from the ID.
  TIVRAK_RETURN_IF_ERROR(d.Set("domain", Val(id.domain)));
  // The platform does not know this argument. True is the schema's default, so a configuration
  // that leaves it out plans no change after the import.
  TIVRAK_RETURN_IF_ERROR(d.Set("wait_on_complete", Val(true)));
  TIVRAK_RETURN_IF_ERROR(PopulateTerraformPropertyState(d, *p));
  op.log->Infof("Property [{}] [{}] Imported", d.Id(), d.Get("name").String());
  return Ok();
}

// "1m20s", "10m0s", "20s".
std::string Printed(Duration d) {
  // Fractions of a second are cut off, so 1500 ms prints as "1s". 80 seconds give 80 / 60 = 1 and
  // 80 % 60 = 20, hence "1m20s". There is no unit for hours: 3600 seconds print as "60m0s".
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(d).count();
  return s < 60 ? fmt::format("{}s", s) : fmt::format("{}m{}s", s / 60, s % 60);
}

}  // namespace

// Has no limit on the number of attempts. It ends with a success, with an error other than the
// missing datacenter, or when `ctx` ends during a pause, so the caller should pass a context with
// a deadline, as Create does. Two refusals followed by a success make three requests.
Result<api::CreatePropertyResponse> CreatePropertyWithRetry(const Context& ctx, api::SARN& client,
                                                            const apiclient::log::Interface& log,
                                                            const api::Property& property,
                                                            std::string_view domain,
                                                            const PropertyResourceConfig& cfg) {
  Duration wait = cfg.retry_interval;
  for (;;) {
    Result<api::CreatePropertyResponse> made = client.CreateProperty(ctx, {property, std::string(domain)});
    if (made.ok()) return made;
    log.Errorf("Property create error: {}", made.error().Message());
    // A map may get its datacenter moments later, so this one error is worth another try; any
    // other goes back to the caller unchanged.
    if (!Is(made.error(), api::ErrNoDatacenterAssignedToMap)) return made.error();
    if (Status slept = ctx.Sleep(wait); !slept.ok()) {
      // Tells a timeout apart from a cancelled run. Both messages carry the platform's last
      // answer, without which the user would not learn what the create was waiting for.
      if (Is(slept.error(), ErrDeadlineExceeded()))
        return Errorf("timeout waiting for property creation: last error: {}", made.error().Message());
      return Errorf("operation canceled while creating property, last error: {}", made.error().Message());
    }
    // The cap applies from the second pause on; the first is `retry_interval` as given. With an
    // interval of 10 s and a maximum of 60 s the pauses are 10, 20, 40, 60 and 60 s.
    wait = std::min<Duration>(wait * 2, cfg.max_retry_timeout);
    log.Debugf("Retrying property creation after {}", Printed(wait));
  }
}

// Joins the schema, the five operations and the rules into the resource. `config` carries the
// retry and polling times, which tests can shorten, to Create, Update and Delete.
sdk::Resource PropertyResource(PropertyResourceConfig config) {
  sdk::Resource r =
      NewResource<PropertyResourceConfig>(Rows().Schema(), config, Create, Read, Update, Delete, Import);
  r.import_id = ObjectImportID("PROPERTY_NAME").ImportID();
  r.import_stores = tfplugin::value::ImportStores::InOwnOrder("traffic_target", "targets", "datacenter_id");
  r.destroys = tfplugin::value::Destroys::Deletes("the property from its domain, waiting, with "
                                                  "`wait_on_complete`, until the change has propagated");
  r.description =
      "Manages a property of a SARN domain: the name that SARN answers, with the traffic targets it hands "
      "out "
      "and the liveness tests of their servers.";
  using tfplugin::value::Rule;
  using tfplugin::value::RuleStep;
  using tfplugin::value::When;
  // The two rules on static targets match the type in any case, so "Static" counts as well, and
  // they are judged at apply before any request about the property. The checks on
  // `ranked-failover` and on test objects run at plan and wait there for values that are not known
  // yet.
  r.rules = {
      Rule::RefusedWhen("traffic_target", When::Is("type", {"STATIC"}).AnyCase())
          .At(RuleStep::kApply)
          .Says("property create error. Static property cannot have traffic targets"),
      Rule::RequiredWhen("traffic_target", When::IsNot("type", {"STATIC"}).AnyCase())
          .At(RuleStep::kApply)
          .Says("property create error. Property must have one or more traffic targets"),
      sdk::PlanCheck("With `type` `ranked-failover`, at least one `traffic_target` is set.",
                     [](const sdk::ResourceDiff& d, const sdk::Meta&) { return CheckRankedTargetSet(d); })
          .About({"type", "traffic_target"}),
      sdk::PlanCheck("With `type` `ranked-failover`, no two `traffic_target` share the lowest `precedence`.",
                     [](const sdk::ResourceDiff& d, const sdk::Meta&) { return CheckRankedPrimary(d); })
          .About({"type", "traffic_target.precedence"}),
      sdk::PlanCheck("A `liveness_test` whose `test_object_protocol` is `HTTP`, `HTTPS` or `FTP` sets "
                     "`test_object`.",
                     [](const sdk::ResourceDiff& d, const sdk::Meta&) { return CheckLivenessTestObjects(d); })
          .About({"liveness_test.test_object_protocol", "liveness_test.test_object"}),
      AlreadyHeld("property already exists", "the domain")};
  r.stated.push_back(HeldByDomain());
  // The order of either list means nothing to the platform, which may answer another.
  for (const char* list : {"traffic_target", "liveness_test"}) {
    // States in words what the two DiffSuppress functions do; if one of them changes, this text
    // has to change with it.
    r.stated.push_back(tfplugin::value::Stated::Unplanned(
        list, "An order other than the state's plans no change: the state keeps the platform's order, an "
              "import's too."));
  }
  return r;
}

}  // namespace tivrak::provider::products::sarn
