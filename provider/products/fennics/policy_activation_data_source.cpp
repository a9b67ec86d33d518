// data tivrak_fennics_policy_activation: the version of a policy of either API generation that is
// activated on a network, with its status and, on the older API, the properties it is active on.
#include <fmt/format.h>

#include <algorithm>

#include "apiclient/fennics/fennics.h"
#include "apiclient/fennics/v3/v3.h"
#include "base/text.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/typed/attrs.h"
#include "provider/core/typed/typed.h"
#include "provider/products/fennics/activation.h"
#include "provider/products/fennics/fennics.h"
#include "tfplugin/framework/validators.h"

namespace tivrak::provider::products::fennics {

namespace framework = tfplugin::framework;
namespace older = apiclient::fennics;
namespace shared = apiclient::fennics::v3;
using framework::Int64;
using framework::String;

namespace {

// The spellings the network attribute accepts. Both the check and its error text are built from
// this list.
const std::vector<std::string> kNetworks = {"production", "prod", "p", "staging", "stag", "s"};

tfplugin::value::Type StringElement() { return tfplugin::value::Type::String(); }

// Attaches the network check to the attribute. The comparison folds case, so "PROD" and "Staging"
// pass, while a spelling outside the list, such as "stage", is an error at the attribute's path.
framework::Attribute NetworkRules(framework::Attribute a) {
  framework::ValidatorPtr check = framework::MakeValidator<String>(
      "value must be one of the networks, in any letter case",
      [](const Context&, const framework::TypedValidatorRequest<String>& req, framework::Diagnostics* diags) {
        // A value that is not known yet cannot be judged.
        if (!req.config_value.IsKnown()) return;
        const std::string v = req.config_value.ValueString();
        if (std::any_of(kNetworks.begin(), kNetworks.end(),
                        [&](const std::string& n) { return EqualFold(n, v); })) {
          return;
        }
        // Joins the quoted names with spaces, so the message shows them in the order of the list.
        std::string list;
        for (const std::string& n : kNetworks) list += (list.empty() ? "" : " ") + Quote(n);
        diags->AddError("Invalid Attribute Value Match",
                        fmt::format("Attribute network value must be one of: [{}], got: {}", list, Quote(v)),
                        req.path);
      });
  // Hands over the accepted values together with the check, so the two stay in step.
  return std::move(a).Validators({framework::Accepting(kNetworks, "In any letter case.", std::move(check))});
}

// The configuration and the result in one record: policy_id and network are read from it, and the
// reads below fill in the other fields before they return success.
struct ActivationModel {
  Int64 policy_id;
  String network;
  Int64 version;
  String status;
  framework::Set associated_properties;
  TIVRAK_ROWS(
      ActivationModel, TIVRAK_ATTR(policy_id).Required("Identifies the policy."),
      TIVRAK_ATTR(network)
          .Required("The networks where you can get activated policy version (options are Staging and "
                    "Production).")
          .With(NetworkRules),
      TIVRAK_ATTR(version).Computed("Policy version that is activated on provided network."),
      TIVRAK_ATTR(status).Computed("Activation status for this Fennics policy."),
      // Computed too: the read writes the properties the activation holds.
      TIVRAK_ATTR(associated_properties)
          .OptionalComputed("List of associated properties for non-shared fennics activation policy.")
          .Of(StringElement))
};

// Shared by both reads, so a policy with nothing active gives the same error on either API.
Error NotFound(int64_t id, const std::string& network) {
  return Errorf("{} read: cannot find any activation for the given policy '{}' and network '{}'",
                ErrPolicyActivation, id, network);
}

// The older API: the newest listed activation decides; the properties are those of the active ones.
Status ReadOlder(typed::Op& op, ActivationModel& m) {
  const int64_t id = m.policy_id.ValueInt64();
  const std::string network = m.network.ValueString();
  older::ListPolicyActivationsRequest req;
  req.PolicyID = id;
  req.Network = older::PolicyActivationNetwork(network);
  Result<json::List<older::PolicyActivation>> listed =
      op.Client(older::Client)->ListPolicyActivations(op.ctx, req);
  if (!listed.ok()) {
    return Errorf("{} read: reading list of policy activations failed. {}", ErrPolicyActivation,
                  listed.error().Message());
  }
  // Has to come before the use of all.front() below, which needs at least one activation.
  if (listed->empty()) return NotFound(id, network);
  // A copy of the listed activations, because the sort works in place.
  History all(listed->begin(), listed->end());
  // Must run before front() is read: the sort puts the newest activation first, whatever order the
  // API listed them in.
  SortPolicyActivationsByDate(all);
  std::vector<tfplugin::value::Value> elements;
  // Built from the whole history, not just the newest entry, so the set can hold properties that
  // the activation giving version and status does not name.
  for (const std::string& n : ActiveProperties(all)) elements.push_back(tfplugin::value::Value::String(n));
  m.associated_properties = framework::Set::Known(StringElement(), std::move(elements));
  // Version and status come from the same entry. Its status is reported as it stands and is not
  // filtered, so the newest activation counts whatever state it is in.
  m.version = Int64::Known(all.front().PolicyInfo.Version);
  m.status = String::Known(all.front().PolicyInfo.Status.str());
  return Ok();
}

// The shared API: the effective activation of the network, when it is one.
Status ReadShared(typed::Op& op, ActivationModel& m) {
  const int64_t id = m.policy_id.ValueInt64();
  const std::string network = m.network.ValueString();
  Result<shared::Policy> p = op.Client(shared::Client)->GetPolicy(op.ctx, {.PolicyID = id});
  if (!p.ok()) return Errorf("{} read: reading policy failed. {}", ErrPolicyActivation, p.error().Message());
  // Brings the accepted spellings to one form, so a single comparison below can choose the
  // network.
  const std::string which = common::tf::StateNetwork(tfplugin::sdk::Val(network));
  // Anything but "staging" selects production, which relies on the network check having refused
  // other names. The reference points into the policy held by p, so p has to outlive it.
  const std::optional<shared::PolicyActivation>& effective = which == "staging"
                                                                 ? p->CurrentActivations.Staging.Effective
                                                                 : p->CurrentActivations.Production.Effective;
  // The effective entry can also record another operation, such as a deactivation, and then no
  // version is active on the network.
  if (!effective || effective->Operation.str() != "ACTIVATION") return NotFound(id, network);
  m.version = Int64::Known(effective->PolicyVersion);
  m.status = String::Known(effective->Status.str());
  // This read has no properties to report, so the computed set is given a definite null of its
  // element type.
  m.associated_properties = framework::Set::Null(StringElement());
  return Ok();
}

}  // namespace

// Finds the generation of a policy by asking for it: false for the older API, true for the shared
// one. The older API is asked first, and a policy found there is never looked up on the other. Any
// error from the first call, not only a 404, leads to the second.
Result<bool> DiscoverSharedPolicy(const Context& ctx, older::Fennics& v2, shared::Fennics& v3, int64_t id) {
  Result<older::Policy> found = v2.GetPolicy(ctx, {.PolicyID = id});
  if (found.ok()) return false;
  Result<shared::Policy> found_shared = v3.GetPolicy(ctx, {.PolicyID = id});
  if (found_shared.ok()) return true;
  // Carries both messages, since either call may hold the real cause, such as a failed login
  // rather than a missing policy.
  return Errorf("could not get policy {}: neither as V2 ({}) nor as V3 ({})", id, found.error().Message(),
                found_shared.error().Message());
}

// The read first finds out which API holds the policy, then lets that generation's read fill the
// model. Finding nothing is an error, not an empty result.
framework::DataSourceFactory PolicyActivationDataSource() {
  return typed::NewDataSource<ActivationModel>({
      .type_name = "tivrak_fennics_policy_activation",
      .name = "Policy Activation",
      .schema = [] { return typed::SchemaOf<ActivationModel>("Fennics Policy Activation"); },
      .nothing_matches = typed::NothingMatches::Error(),
      .read = [](typed::Op& op, ActivationModel& m) -> Status {
        Result<bool> is_shared = DiscoverSharedPolicy(op.ctx, *op.Client(older::Client),
                                                      *op.Client(shared::Client), m.policy_id.ValueInt64());
        // Stops before a generation is chosen: without this result there is no telling which read
        // applies.
        if (!is_shared.ok()) return op.AddError("Reading Policy Failed", is_shared.error().Message());
        Status read = *is_shared ? ReadShared(op, m) : ReadOlder(op, m);
        if (!read.ok()) return op.AddError("Reading Policy Failed", read.error().Message());
        return Ok();
      },
  });
}

}  // namespace tivrak::provider::products::fennics
