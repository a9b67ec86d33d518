// data tivrak_fennics_shared_policy: a shared policy with its named or latest version and its
// current activations on both networks.
#include <fmt/format.h>

#include "apiclient/fennics/v3/v3.h"
#include "base/json.h"
#include "base/time.h"
#include "provider/core/typed/attrs.h"
#include "provider/core/typed/typed.h"
#include "provider/products/fennics/fennics.h"

namespace tivrak::provider::products::fennics {

namespace framework = tfplugin::framework;
namespace shared = apiclient::fennics::v3;
using framework::Bool;
using framework::Int64;
using framework::Nested;
using framework::String;

namespace {

using A = shared::PolicyActivation;

// Rows with Copy are filled from the API struct by typed::FromAPI. The rows without it (the two
// dates, network, operation and status) have to be turned into text first, so ActivationOf sets
// them by hand. A new row needs one or the other, or nothing here gives it a value.
struct PolicyActivationModel {
  Int64 activation_id;
  String created_by, created_date, finish_date, network, operation;
  Int64 policy_id, policy_version;
  String status;
  Bool policy_version_deleted;
  TIVRAK_ROWS(
      PolicyActivationModel, TIVRAK_ATTR(activation_id).Computed("Identifies the activation.").Copy(&A::ID),
      TIVRAK_ATTR(created_by).Computed("The username who created the activation.").Copy(&A::CreatedBy),
      TIVRAK_ATTR(created_date).Computed("ISO 8601 timestamp indicating when the activation was created."),
      TIVRAK_ATTR(finish_date)
          .Computed("ISO 8601 timestamp indicating when the activation ended, either successfully or "
                    "unsuccessfully. You can check details of unsuccessful attempts in 'failureDetails'."),
      TIVRAK_ATTR(network).Computed(
          "The networks where you can activate or deactivate the policy version, either 'PRODUCTION' or "
          "'STAGING'."),
      TIVRAK_ATTR(operation).Computed(
          "The operations that you can perform on a policy version, either 'ACTIVATION' or "
          "'DEACTIVATION'."),
      TIVRAK_ATTR(policy_id).Computed("Identifies the shared policy.").Copy(&A::PolicyID),
      TIVRAK_ATTR(policy_version).Computed("The number of the policy version.").Copy(&A::PolicyVersion),
      TIVRAK_ATTR(status).Computed("The status of the operation, either 'IN_PROGRESS', 'SUCCESS', or "
                                   "'FAILED'."),
      TIVRAK_ATTR(policy_version_deleted)
          .Computed("Indicates if the policy version is deleted.")
          .Copy(&A::PolicyVersionDeleted))
};

// Either side can be null without the other, because InfoOf converts the two activations
// independently.
struct ActivationInfoModel {
  Nested<PolicyActivationModel> effective, latest;
  TIVRAK_ROWS(
      ActivationInfoModel,
      TIVRAK_ATTR(effective)
          .Computed("The status of the activation that's currently in use on this network, or null if "
                    "the policy has no activations."),
      TIVRAK_ATTR(latest)
          .Computed("The status of the latest activation or null if the policy has no activations."))
};

constexpr const char* kNetworkInfo =
    "The policy version number that's currently in use on this network and the status of the most recent "
    "activation "
    "or deactivation operation for this policy's versions.";

struct ActivationsModel {
  Nested<ActivationInfoModel> production, staging;
  TIVRAK_ROWS(ActivationsModel, TIVRAK_ATTR(production).Computed(kNetworkInfo),
              TIVRAK_ATTR(staging).Computed(kNetworkInfo))
};

// Carries both the input and the result of a read: policy_id and an optional version come from the
// configuration, and Read fills in the rest. No row here has a Copy, so a new attribute also needs
// an assignment in Read.
struct SharedPolicyModel {
  Int64 policy_id, version;
  String version_description;
  Int64 group_id;
  String name, fennic_type, description, match_rules, warnings;
  Nested<ActivationsModel> activations;
  TIVRAK_ROWS(
      SharedPolicyModel, TIVRAK_ATTR(policy_id).Required("An integer ID that is associated with a policy."),
      TIVRAK_ATTR(version).OptionalComputed("The number of the policy version."),
      TIVRAK_ATTR(version_description).Computed("A human-readable label for the policy version."),
      TIVRAK_ATTR(group_id).Computed("Identifies the group where to which policy is assigned."),
      TIVRAK_ATTR(name).Computed("The name of the policy."),
      TIVRAK_ATTR(fennic_type)
          .Computed(
              "The two-letter code of the Fennic that the shared policy is for (QENL, WSTM, BROD, SKLV, "
              "TAZM, GORV)."),
      TIVRAK_ATTR(description).Computed("A human-readable label for the policy."),
      TIVRAK_ATTR(match_rules)
          .Computed("A list of Fennic-specific match rules for this shared policy as a "
                    "JSON"),
      TIVRAK_ATTR(warnings).Computed("A JSON encoded list of warnings."),
      TIVRAK_ATTR(activations)
          .Computed("Information about the active policy version that's currently in use and the status of "
                    "the most recent activation or deactivation operation on the policy's versions for the "
                    "production and staging networks."))
};

// "2024-03-01 12:00:00 +0000 UTC": the fraction without trailing zeros, the zone named UTC at offset 0
// and by its offset otherwise.
std::string DateText(const Time& t) {
  const Time::Civil c = t.Fields();
  std::string out = fmt::format("{:04d}-{:02d}-{:02d} {:02d}:{:02d}:{:02d}", c.year, c.month, c.day, c.hour,
                                c.minute, c.second);
  // A whole second prints no fraction at all. The check also keeps the trimming loop below from
  // running on nine zeros, which would empty the string and then call back() on it.
  if (t.Nanosecond() != 0) {
    // Padding to nine digits keeps the leading zeros that give the fraction its size: 5000000
    // nanoseconds become "005000000", which is trimmed to "005" and printed as ".005".
    std::string frac = fmt::format("{:09d}", t.Nanosecond());
    while (frac.back() == '0') frac.pop_back();
    out += "." + frac;
  }
  const int32_t off = t.Offset();
  // The sign is written separately and the digits come from the absolute value, since a negative
  // remainder would print a second minus sign. An offset of -19800 seconds gives 5 hours and 1800
  // / 60 = 30 minutes, so "-0530".
  const std::string zone =
      fmt::format("{}{:02d}{:02d}", off < 0 ? '-' : '+', std::abs(off) / 3600, (std::abs(off) % 3600) / 60);
  // The offset appears twice when it is not zero: 19800 seconds end the text with "+0530 +0530",
  // while zero ends it with "+0000 UTC".
  return out + " " + zone + " " + (off == 0 ? std::string("UTC") : zone);
}

// An absent activation becomes a null object rather than an object with empty fields, so a
// configuration can test for it.
Nested<PolicyActivationModel> ActivationOf(const std::optional<A>& a) {
  if (!a) return Nested<PolicyActivationModel>::Null();
  PolicyActivationModel m;
  // This fills only the rows that have a Copy; the assignments after it complete the model.
  typed::FromAPI(*a, m);
  m.created_date = String::Known(DateText(a->CreatedDate));
  // An activation without a finish date gets null here, not an empty string. The optional must be
  // checked before it is dereferenced.
  m.finish_date = a->FinishDate ? String::Known(DateText(*a->FinishDate)) : String::Null();
  m.network = String::Known(a->Network.str());
  m.operation = String::Known(a->Operation.str());
  m.status = String::Known(a->Status.str());
  return m;
}

ActivationInfoModel InfoOf(const shared::ActivationInfo& info) {
  return {.effective = ActivationOf(info.Effective), .latest = ActivationOf(info.Latest)};
}

// Reads the policy first, then picks a version, then reads that version. Every step that can fail
// comes before the first assignment to m, so an error return leaves the model as it came in; keep
// new requests above those assignments.
Status Read(typed::Op& op, SharedPolicyModel& m) {
  auto client = op.Client(shared::Client);
  const int64_t id = m.policy_id.ValueInt64();
  Result<shared::Policy> p = client->GetPolicy(op.ctx, {.PolicyID = id});
  if (!p.ok()) {
    // Only the title tells a missing policy from other failures; the detail is the API's own
    // message in both cases.
    return op.AddError(Is(p.error(), shared::ErrPolicyNotFound)
                           ? "Policy does not exist or is not of 'SHARED' type"
                           : "Reading Fennics Shared Policy Failed",
                       p.error().Message());
  }
  const auto failed = [&op](const Error& err) {
    return op.AddError("Reading Fennics Shared Policy Failed", err.Message());
  };
  std::optional<int64_t> version;
  // A version of 0 counts as not named, just like a null or unknown one, and leads to the lookup
  // of the latest version below.
  if (m.version.IsKnown() && m.version.ValueInt64() != 0) version = m.version.ValueInt64();
  if (!version) {
    Result<std::optional<shared::ListPolicyVersions>> listed =
        client->ListPolicyVersions(op.ctx, {.PolicyID = id, .Page = 0, .Size = 0});
    if (!listed.ok()) return failed(listed.error());
    // The call can succeed and still carry no list, so presence is checked as well as emptiness.
    // The first entry is taken as the latest version, which relies on the API listing the newest
    // first.
    if (*listed && !(*listed)->PolicyVersions.empty())
      version = (*listed)->PolicyVersions.front().PolicyVersion;
  }
  // A policy that has no version yet skips this block and is still read successfully, with its
  // name, group and activations.
  if (version) {
    Result<shared::PolicyVersion> v =
        client->GetPolicyVersion(op.ctx, {.PolicyID = id, .PolicyVersion = *version});
    if (!v.ok()) return failed(v.error());
    // Warnings and rules are both encoded before either is stored, so a failure in the second
    // leaves no half-filled result.
    Result<std::string> warnings = json::Marshal(v->MatchRulesWarnings);
    if (!warnings.ok()) return failed(warnings.error());
    Result<std::string> rules = json::Marshal(v->MatchRules);
    if (!rules.ok()) return failed(rules.error());
    m.warnings = String::Known(*warnings);
    m.match_rules = String::Known(*rules);
    // Stores the number that was actually read, so a configuration that named no version learns
    // which one was chosen.
    m.version = Int64::Known(*version);
    if (v->Description) m.version_description = String::Known(*v->Description);
  }
  m.fennic_type = String::Known(p->FennicType.str());
  m.name = String::Known(p->Name);
  m.group_id = Int64::Known(p->GroupID);
  if (p->Description) m.description = String::Known(*p->Description);
  // The activations come from the policy read at the start, not from the chosen version, so they
  // describe the whole policy even when an older version was named.
  m.activations = ActivationsModel{.production = InfoOf(p->CurrentActivations.Production),
                                   .staging = InfoOf(p->CurrentActivations.Staging)};
  return Ok();
}

}  // namespace

framework::DataSourceFactory SharedPolicyDataSource() {
  return typed::NewDataSource<SharedPolicyModel>({
      .type_name = "tivrak_fennics_shared_policy",
      .name = "Shared Policy",
      .schema = [] { return typed::SchemaOf<SharedPolicyModel>("Fennics Shared Policy"); },
      .nothing_matches = typed::NothingMatches::Error(),
      .read = Read,
  });
}

}  // namespace tivrak::provider::products::fennics
