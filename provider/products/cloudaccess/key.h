// The access key's model, its configuration and plan checks and its waits, shared by the
// resource and its tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "apiclient/cloudaccess/cloudaccess.h"
#include "base/clock.h"
#include "provider/core/typed/attrs.h"
#include "provider/core/typed/typed.h"
#include "tfplugin/framework/model.h"
#include "tfplugin/framework/timeouts.h"

namespace tivrak::provider::products::cloudaccess::key {

namespace api = apiclient::cloudaccess;
namespace framework = tfplugin::framework;

tfplugin::framework::Attribute MethodRules(tfplugin::framework::Attribute a);
tfplugin::framework::Attribute ContractRules(tfplugin::framework::Attribute a);
tfplugin::framework::Attribute GroupRules(tfplugin::framework::Attribute a);
tfplugin::framework::Attribute CDNRules(tfplugin::framework::Attribute a);
tfplugin::framework::Attribute SecureNetworkRules(tfplugin::framework::Attribute a);
tfplugin::framework::Attribute TimeoutsRules(tfplugin::framework::Attribute a);

// One credential slot: one key version of the platform.
struct CredentialsModel {
  framework::String cloud_access_key_id, cloud_secret_access_key;
  framework::Bool primary_key;
  framework::Int64 version;
  framework::String version_guid;
  TIVRAK_ROWS(CredentialsModel,
              TIVRAK_ATTR(cloud_access_key_id).Optional("Access key ID issued by the cloud provider."),
              TIVRAK_ATTR(cloud_secret_access_key)
                  .Required("Secret issued by the cloud provider.")
                  .With(typed::NotEmpty)
                  .Sensitive(),
              TIVRAK_ATTR(primary_key).Required("Whether this pair is the one assigned to properties."),
              TIVRAK_ATTR(version).Computed("Number of the key version holding this pair."),
              TIVRAK_ATTR(version_guid).Computed("GUID of the key version holding this pair."))
};

struct NetworkModel {
  framework::String additional_cdn, security_network;
  TIVRAK_ROWS(NetworkModel,
              TIVRAK_ATTR(additional_cdn)
                  .Optional("Additional network the key is deployed to: CHINA_CDN or RUSSIA_CDN.")
                  .With(CDNRules),
              TIVRAK_ATTR(security_network)
                  .Required("Secure network the key is deployed to: STANDARD_TLS or ENHANCED_TLS.")
                  .With(SecureNetworkRules))
};

struct KeyModel {
  framework::String access_key_name, authentication_method, contract_id;
  framework::Int64 group_id;
  framework::String primary_guid;
  framework::Nested<CredentialsModel> credentials_a, credentials_b;
  framework::Nested<NetworkModel> network_configuration;
  framework::Int64 access_key_uid;
  framework::Timeouts timeouts;
  TIVRAK_ROWS(
      KeyModel,
      TIVRAK_ATTR(access_key_name)
          .Required("Name of the access key; the only attribute a change of which is sent to the platform.")
          .With(typed::NotEmpty),
      TIVRAK_ATTR(authentication_method)
          .Required("Signing process used with the cloud origin: ZEQOR4_HMAC_SHA256 (the platform's object "
                    "storage), KOVRAD_CLOUDINARY (the platform's video service with Cloudinary), AWS4_HMAC_SHA256 "
                    "(Amazon Web Services), GOOG4_HMAC_SHA256 (Google Cloud Services), QELT (signature-header "
                    "authentication) or ZEVLO_QUEUE_IT (visitor queueing powered by Queue-it).")
          .With(MethodRules),
      TIVRAK_ATTR(contract_id)
          .Required("Contract assigned to the access key.")
          .StoredAsWritten("ctr_")
          .With(ContractRules),
      TIVRAK_ATTR(group_id).Required("Access control group assigned to the access key.").With(GroupRules),
      TIVRAK_ATTR(primary_guid).Computed("The version_guid of the slot marked primary, else empty."),
      TIVRAK_ATTR(credentials_a).Optional("The first credential slot, holding one key version."),
      TIVRAK_ATTR(credentials_b).Optional("The second credential slot, holding one key version."),
      TIVRAK_ATTR(network_configuration).Required("Secure networks the key is deployed to at creation."),
      TIVRAK_ATTR(access_key_uid).Computed("The platform's number of the access key.").KeepState(),
      TIVRAK_ATTR(timeouts).Optional().With(TimeoutsRules))
};

enum class Slot { kA, kB };
inline framework::Nested<CredentialsModel>& SlotOf(KeyModel& m, Slot s) {
  return s == Slot::kA ? m.credentials_a : m.credentials_b;
}
inline const framework::Nested<CredentialsModel>& SlotOf(const KeyModel& m, Slot s) {
  return s == Slot::kA ? m.credentials_a : m.credentials_b;
}
inline const char* SlotName(Slot s) { return s == Slot::kA ? "credentials_a" : "credentials_b"; }

// A refusal as the user reads it; no path for the plan's.
struct Problem {
  std::string summary, detail;
  std::optional<framework::AttributePath> path{};
};

// The checks of a configuration on its own; all of them run.
std::vector<Problem> ConfigProblems(const KeyModel& config);
// The first refusal of a plan; `prior` is null at creation, `plan` at destruction.
std::optional<Problem> PlanProblem(const KeyModel* prior, const KeyModel* plan);

// ConfigProblems and PlanProblem as the type's rules, each with what its page says of it.
tfplugin::value::Rules KeyRules();

// `primary_guid` from the slot marked primary (A first), else the empty text.
void SetupPrimaryGUID(KeyModel& m);
// Both slots from the platform's versions, lowest number first: a slot keeps the version it
// names (taking the platform's key id), an unclaimed version fills an empty slot with an empty
// secret, and a third is ignored.
void PopulateFromVersions(KeyModel& m, std::vector<api::AccessKeyVersion> versions);

// What a wait needs: where to call and how often.
struct Waiter {
  typed::Op& op;
  const Context& ctx;  // ends at the operation's limit or the host's stop
  api::CloudAccess& client;
  Duration interval;
};

// After a key's create answer: the answered pause, then the request's status until "DONE" and
// the new version "ACTIVE". Sets `access_key_uid` and the slot's version. `failed`, when given,
// is set when the platform reports that the request failed: then no key was made.
Status AwaitKey(const Waiter& w, const api::CreateAccessKeyResponse& answer, KeyModel& m, Slot slot,
                bool* failed = nullptr);
// The same after a version's create answer.
Status AwaitVersion(const Waiter& w, const api::CreateAccessKeyVersionResponse& answer, KeyModel& m, Slot slot,
                    bool* failed = nullptr);
// Deletes one version and waits until the platform no longer lists it; the delete sent, a 404
// while it waits fails a destroy (Op::Sent).
Status DeleteKeyVersion(const Waiter& w, int64_t key, int64_t version);
// Waits until the platform no longer lists the key.
Status AwaitKeyGone(const Waiter& w, int64_t key);

}  // namespace tivrak::provider::products::cloudaccess::key
