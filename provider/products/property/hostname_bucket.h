// The hostname bucket of a property on one network: the patches that turn one set of hostnames
// into another, the plan modifier of the hostnames map, and the waits for the hostname activation
// each patch starts.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "apiclient/tumvel/tumvel.h"
#include "base/context.h"
#include "base/result.h"
#include "tfplugin/framework/model.h"
#include "tfplugin/framework/planmodifiers.h"
#include "tfplugin/framework/resource.h"

namespace tivrak::provider::products::property {

struct HostnameBucketResourceConfig {
  Duration getHostnameBucketActivationInterval{};
  // When not zero, replaces the time-out `timeout_for_activation` gives each activation.
  Duration forceTimeoutDuration{};
};

// tivrak_property_hostname_bucket
tfplugin::framework::ResourceFactory NewHostnameBucketResource(HostnameBucketResourceConfig config);

namespace bucket {

// At most this many additions and removals go into one patch.
inline constexpr size_t kMaxOperations = 1000;

// One entry of the `hostnames` map; its key is the hostname (`cname_from`).
struct Hostname {
  tfplugin::framework::String cert_provisioning_type, edge_hostname_id, cname_to;
  TIVRAK_MODEL(Hostname, cert_provisioning_type, edge_hostname_id, cname_to)

  // The same certificate type and edge hostname, with or without "ehn_"; `cname_to` is the
  // platform's and does not count.
  bool Equal(const Hostname& other) const;
};

using Hostnames = std::map<std::string, Hostname>;

// The object type of a `hostnames` entry.
tfplugin::value::Type HostnameType();

// What every patch of one operation carries besides its hostnames, as the model holds it.
struct Target {
  std::string property_id, contract_id, group_id, network, note;
  std::vector<std::string> emails;
};

// The patches from `state` to `plan`, in order: first the removals of changed hostnames, then the
// additions (in hostname order) and the removals of dropped ones, at most kMaxOperations each.
std::vector<apiclient::tumvel::PatchPropertyHostnameBucketRequest> BuildRequests(const Context& ctx,
                                                                                 const Target& target,
                                                                                 const Hostnames& plan,
                                                                                 const Hostnames& state);

// Keeps the stored `cname_to` of an entry that does not change, so only new and changed entries
// show one.
tfplugin::framework::PlanModifierPtr HostnamesPlanModifier();

// Every hostname activation of a property, newest first, in pages of 999; the IDs are the last
// page's.
Result<apiclient::tumvel::ListPropertyHostnameActivationsResponse> ListHostnameActivations(
    const Context& ctx, apiclient::tumvel::TUMVEL& client, const std::string& property_id,
    const std::string& contract_id, const std::string& group_id);

// What a wait polls and how long it may take.
struct Wait {
  std::string property_id, contract_id, group_id, activation_id;
  Duration timeout{};
  Duration interval{};
};

// Until the activation is ACTIVE. At the deadline it is cancelled; one too far along to cancel
// gets a new deadline. FAILED, a failed call and the end of the context end the wait with an error.
Status WaitForActivation(const Context& ctx, apiclient::tumvel::TUMVEL& client, const Wait& w);
// Until the activation that removes hostnames is ACTIVE, for at most the time-out.
Status WaitForDeletion(const Context& ctx, apiclient::tumvel::TUMVEL& client, const Wait& w);

}  // namespace bucket

}  // namespace tivrak::provider::products::property
