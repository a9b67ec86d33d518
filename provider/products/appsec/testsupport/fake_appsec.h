// A small stateful model of the security-configuration API on the fake platform, for end-to-end
// tests: configurations with numbered versions, each holding its selected hostnames, notes,
// security policies (with protections and policy hostnames), match targets and their order;
// activations with a history, host moves and deactivations. A version that is or was live on a
// network refuses every write, as the platform does, so a writer that does not clone first fails.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "testing/fakeplatform/fakeplatform.h"

namespace tivrak::provider::products::appsec::testsupport {

class FakeAppSec {
 public:
  explicit FakeAppSec(testing::fakeplatform::FakePlatform& fp);

  struct Policy {
    std::string name;
    nlohmann::json protections = nlohmann::json::object();
    std::vector<std::string> protected_hosts, evaluated_hosts;
    // The firewall (fake_firewall.cpp): "rules", "groups", "evalRules", "evalGroups" (by rule ID
    // or group name: action and condition exception) and "mode"; filled on first use.
    nlohmann::json firewall;
    // "customRuleActions" by rule ID (fake_custom.cpp) and "rapid" (fake_rapid.cpp).
    nlohmann::json custom = nlohmann::json::object();
  };
  struct Version {
    std::string staging = "Inactive", production = "Inactive";
    std::string notes;
    std::vector<std::string> hostnames;
    std::map<std::string, Policy> policies;
    std::map<int64_t, nlohmann::json> targets;        // by target ID, as stored
    std::map<std::string, nlohmann::json> sequences;  // by type
    // What the models of other products keep in a version (see AddArea); cloned with it.
    std::map<std::string, nlohmann::json> documents;
    std::map<std::string, nlohmann::json> settings;   // advanced settings as written, by Setting's key
    // The further protections (fake_protections.cpp): "apiEndpoints", each with the "policies"
    // that list it; "constraints", policy ID -> endpoint ID -> action; "documents", the answers
    // of the areas kept whole, by their path below the version.
    nlohmann::json further = nlohmann::json::object();
    // URL evasion defense, rate policies, reputation profiles and the policies' actions and
    // reputation analysis (fake_rates.cpp).
    nlohmann::json rates = nlohmann::json::object();
  };
  struct Config {
    std::string name, description, contract, target_product;
    int64_t group = 0;
    std::map<int64_t, Version> versions;
    int64_t staging_version = 0, production_version = 0;
    nlohmann::json history = nlohmann::json::array();  // newest first
    // The configuration's custom rules, by rule ID as written (fake_custom.cpp).
    nlohmann::json custom_rules = nlohmann::json::object();
    // The number of the last policy the platform made: a removed policy's ID is never given again.
    int64_t last_policy = 0;
  };

  // A configuration made outside Terraform, with one version; returns its ID.
  // `id` 0: the next free ID (an example names its configuration's, 12345).
  int64_t AddConfig(const std::string& name, std::vector<std::string> hostnames = {}, int64_t id = 0);
  // A policy made outside Terraform in a version of a configuration.
  void AddPolicy(int64_t config_id, int64_t version, const std::string& policy_id, const std::string& name);
  // Puts a version of a configuration live on a network at once, as another tool would.
  void SetLive(int64_t config_id, int64_t version, const std::string& network);
  // Takes what is live on a network off it, as another tool would.
  void TakeOff(int64_t config_id, const std::string& network);
  void RemoveConfig(int64_t id);
  // The configurations made from now on are numbered from `first`: a platform that holds other
  // configurations than the ones a state names, under the same names.
  void NumberConfigsFrom(int64_t first);
  // Changes a policy's firewall as another tool would (the policy's "firewall" member).
  void EditFirewall(int64_t config_id, int64_t version, const std::string& policy_id,
                    const std::function<void(nlohmann::json&)>& edit);

  // An API endpoint of a version, listed by the given policies.
  void AddApiEndpoint(int64_t config_id, int64_t version, int64_t id, const std::string& name,
                      std::vector<std::string> policies);
  // Sets an endpoint's constraint action in a policy, as another tool would.
  void SetConstraintAction(int64_t config_id, int64_t version, const std::string& policy_id, int64_t endpoint,
                           const std::string& action);
  // Sets the action of every endpoint a policy lists, as another tool's policy-wide write does.
  void SetPolicyConstraintAction(int64_t config_id, int64_t version, const std::string& policy_id,
                                 const std::string& action);
  // Takes an endpoint out of a version.
  void RemoveApiEndpoint(int64_t config_id, int64_t version, int64_t id);
  // The document a version answers at `path` below it ("siem",
  // "security-policies/P1/ip-geo-firewall", "malware-policies", ...); a write replaces it.
  void SetDocument(int64_t config_id, int64_t version, const std::string& path, nlohmann::json doc);
  std::optional<nlohmann::json> Document(int64_t config_id, int64_t version, const std::string& path) const;

  // The statuses later activation polls answer, in order; the last one stays. Empty: ACTIVATED at
  // once. A status that ends the activation makes it live (or not) on the network.
  void SetActivationStatuses(std::vector<std::string> statuses);
  // Every activation and deactivation not ended yet ends now, as the platform ends it.
  void EndActivations();
  // The hosts the next host-move validations report, moving from `from_config`.
  void SetHostsToMove(std::vector<std::string> hosts, int64_t from_config);
  // The body of export answers; empty: one made from the model.
  void SetExport(std::string body);
  // The next `n` requests matching `method` and a path holding `part` are answered 503.
  void Unavailable(std::string method, std::string part, int n);

  // A part of the API under a configuration version that another product's model serves: `serve`
  // answers the requests whose path segments after ".../versions/{v}/" (`rest`) it accepts, and
  // nullopt for the others. It runs under this model's lock, after a write to a live version has
  // been refused.
  using Area = std::function<std::optional<testing::fakeplatform::Reply>(
      int64_t config_id, int64_t version, Version& v, const std::vector<std::string>& rest,
      const testing::fakeplatform::RecordedRequest& r)>;
  void AddArea(Area serve);
  // A part of the API outside the configurations (the account's catalogues): `serve` answers the
  // requests whose path segments after "/appsec/v1/" it accepts, under this model's lock.
  using AccountArea = std::function<std::optional<testing::fakeplatform::Reply>(
      const std::vector<std::string>& segments, const testing::fakeplatform::RecordedRequest& r)>;
  void AddAccountArea(AccountArea serve);
  // Changes the model under its lock, as another tool would (a new policy, a removed document).
  void Edit(int64_t config_id, const std::function<void(Config&)>& edit);
  // The key of an advanced setting ("logging", "logging/attack-payload", ...) of the configuration
  // (empty policy) or of a policy in Version::settings.
  static std::string Setting(const std::string& policy_id, const std::string& kind);
  // Changes a setting of the latest version outside Terraform ("slow-post" for a policy's slow
  // POST settings).
  void ChangeSetting(int64_t config_id, const std::string& key, nlohmann::json value);

  // A rapid rule beside the three every policy holds at first, in a policy of a version.
  void AddRapidRule(int64_t config_id, int64_t version, const std::string& policy_id, int64_t id,
                    nlohmann::json rule);

  // Changes the latest version's Version::rates as another tool would.
  void EditRates(int64_t config_id, const std::function<void(nlohmann::json&)>& edit);

  // `doc`, a document a writer sent, as the platform keeps it (fakeplatform::WithPlatformMembers).
  nlohmann::json Kept(nlohmann::json doc) const;

  std::optional<Config> GetConfig(int64_t id) const;
  int64_t LatestVersion(int64_t id) const;
  size_t ConfigCount() const;
  size_t Clones() const;

 private:
  testing::fakeplatform::Reply Serve(const testing::fakeplatform::RecordedRequest& r);
  // The firewall paths below a policy; none for any other path.
  std::optional<testing::fakeplatform::Reply> ServeFirewall(const std::string& method,
                                                            const std::vector<std::string>& s,
                                                            const nlohmann::json& body, Policy& p);
  // The policy's other firewall settings (fake_firewall_policy.cpp), kept in its firewall record.
  std::optional<testing::fakeplatform::Reply> ServeFirewallPolicy(const std::string& method,
                                                                  const std::vector<std::string>& s,
                                                                  const nlohmann::json& body, nlohmann::json& firewall);
  Config* Find(int64_t id);
  nlohmann::json ConfigJSON(int64_t id, const Config& c) const;
  nlohmann::json TargetsJSON(const Version& v) const;
  void Advance(nlohmann::json& activation);
  // The advanced settings below a version (fake_settings.cpp); none when the path is not one.
  std::optional<testing::fakeplatform::Reply> ServeSetting(Version& v, const std::vector<std::string>& s,
                                                           const std::string& method, const nlohmann::json& body);
  void Deactivated(Config& c, const std::string& network);
  // URL evasion defense, rate policies and reputation controls of a version; none for other paths.
  std::optional<testing::fakeplatform::Reply> ServeRates(const std::vector<std::string>& s, const std::string& method,
                                                         const std::string& raw_query, const nlohmann::json& body,
                                                         int64_t config_id, int64_t version, Version& v);
  // The account's hostname coverage and SIEM definitions, and the areas of a version the further protections use;
  // nothing when the path is none of theirs.
  std::optional<testing::fakeplatform::Reply> ServeAccount(const std::vector<std::string>& s);
  std::optional<testing::fakeplatform::Reply> ServeFurther(const std::vector<std::string>& s,
                                                           const std::string& method, const std::string& raw_query,
                                                           const nlohmann::json& body, int64_t config_id, Version& v);

  // Custom rules below a configuration; custom rule actions, usage and custom deny actions below a
  // version (fake_custom.cpp). None when the path is none of theirs.
  std::optional<testing::fakeplatform::Reply> ServeCustomRules(const std::vector<std::string>& s,
                                                               const std::string& method, const nlohmann::json& body,
                                                               Config& c);
  std::optional<testing::fakeplatform::Reply> ServeCustom(const std::vector<std::string>& s, const std::string& method,
                                                          const nlohmann::json& body, const Config& c, Version& v);
  // The rapid rules of a version's policies (fake_rapid.cpp); none when the path is not theirs.
  std::optional<testing::fakeplatform::Reply> ServeRapidRules(const std::vector<std::string>& s,
                                                              const std::string& method, const std::string& raw_query,
                                                              const nlohmann::json& body, Version& v);

  const testing::fakeplatform::FakePlatform& platform_;
  mutable std::mutex mu_;
  std::map<int64_t, Config> configs_;
  std::map<int64_t, nlohmann::json> activations_;       // by activation ID
  std::map<int64_t, std::deque<std::string>> pending_;  // activation ID -> statuses still to come
  std::vector<std::string> statuses_;
  std::vector<std::string> hosts_to_move_;
  int64_t move_from_ = 0;
  std::string export_;
  struct Outage {
    std::string method, part;
    int left = 0;
  };
  std::vector<Outage> outages_;
  std::vector<Area> areas_;
  std::vector<AccountArea> account_areas_;
  int64_t next_config_ = 1000, next_target_ = 500, next_activation_ = 9000;
  int64_t next_object_ = 700;  // rate policies and reputation profiles
  int64_t object_writes_ = 0;  // the writes they took, each stamped later than the one before
  size_t clones_ = 0;
};

}  // namespace tivrak::provider::products::appsec::testsupport
