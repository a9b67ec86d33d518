#include "provider/products/appsec/testsupport/product_fake.h"

#include <string>

#include "provider/products/appsec/testsupport/fake_policy_objects.h"

namespace tivrak::provider::products::appsec::testsupport {

namespace fakeplatform = testing::fakeplatform;
using fakeplatform::Arguments;
using fakeplatform::Holding;
using nlohmann::json;

std::vector<int64_t> HoldStorefront(FakeAppSec& appsec, fakeplatform::Seeds seeds) {
  // Far above what a run of examples numbers its own configurations from, so that no
  // configuration a state names is held under another name.
  if (seeds == fakeplatform::Seeds::kOtherIDs) appsec.NumberConfigsFrom(50000);
  std::vector<int64_t> ids;
  for (const char* name : {"Storefront security", "Storefront"}) {
    const int64_t config = appsec.AddConfig(name, {"www.example.com"});
    appsec.AddPolicy(config, 1, "sp01_1001", "Storefront policy");
    appsec.AddPolicy(config, 1, "sp02_1002", "Storefront");
    appsec.AddPolicy(config, 1, "sp03_1003", "Storefront checkout");
    appsec.AddPolicy(config, 1, "sp04_1004", "Storefront catalog");
    // Named by ID, not looked up: the renamed policy and the rapid rule.
    appsec.AddPolicy(config, 1, "shop_54321", "Storefront shop");
    for (const char* policy : {"sp01_1001", "sp02_1002", "sp03_1003", "sp04_1004", "shop_54321"}) {
      appsec.AddRapidRule(config, 1, policy, 3000013,
                          {{"action", "alert"}, {"lock", false}, {"title", "Rapid D"}, {"version", 1},
                           {"riskScoreGroups", {"CMD"}}});
    }
    appsec.AddApiEndpoint(config, 1, 6001, "Orders API", {"sp03_1003"});
    ids.push_back(config);
  }
  // The configuration the rename example names by its ID: a platform that holds the others under
  // other IDs holds none under this one.
  if (seeds == fakeplatform::Seeds::kFirst) appsec.AddConfig("Storefront EU", {"eu.example.com"}, 12345);
  return ids;
}

namespace {

class Fake final : public fakeplatform::ProductFake {
 public:
  explicit Fake(fakeplatform::FakePlatform& fp)
      : ProductFake(fp),
        api_(fp),
        url_protections_(api_, FakePolicyObjects::URLProtection()),
        ddos_profiles_(api_, FakePolicyObjects::BehavioralDDoS()),
        malware_policies_(api_, FakePolicyObjects::Malware()) {}

  void HoldExamples(fakeplatform::Seeds seeds) override { storefront_ = HoldStorefront(api_, seeds); }

  // What the examples read by ID in "Storefront security": URL protection policy 5678, behavioral
  // DDoS profile 1234 and script behavior rule 1234 of "Storefront policy".
  void HoldExampleReads() override {
    const int64_t config = storefront_.front();
    url_protections_.Add(config, 1,
                         {{"name", "Checkout surge"},
                          {"rateThreshold", 500},
                          {"hostnamePaths", {{{"hostname", "www.example.com"}, {"paths", {"/checkout"}}}}}},
                         5678);
    ddos_profiles_.Add(config, 1,
                       {{"name", "Storefront surge"}, {"sensitivity", "MODERATE"}, {"hostnames", {"www.example.com"}}},
                       1234);
    api_.SetDocument(config, 1, "security-policies/sp01_1001/client-side-protection-rules",
                     json::array({{{"ruleId", 1234},
                                   {"ruleName", "Checkout data access"},
                                   {"activityType", "DATA_ACCESS"},
                                   {"action", "ALERT"},
                                   {"conditions",
                                    {{"page", {{"condition", "MATCHES"}, {"values", {"/checkout"}}}},
                                     {"script", {{"condition", "NOT_MATCHES"}, {"values", {"cdn.example.com"}}}},
                                     {"activityTypeValues", {{"condition", "ANY"}, {"values", json::array()}}}}}}}));
  }

  // An activation stays pending until ended.
  bool HoldWork(const std::string& resource) override {
    if (resource != "tivrak_appsec_activations") return false;
    api_.SetActivationStatuses({"PENDING_ACTIVATION"});
    return true;
  }
  void EndWork() override {
    api_.SetActivationStatuses({});
    api_.EndActivations();
  }

  std::optional<Arguments> Hold(const std::string& type, Holding holding) override {
    // Rapid rules turned on in every policy the examples name: none of them, or one.
    if (type == "tivrak_appsec_rapid_rules") {
      json rules = json::object();
      if (holding == Holding::kOthers) {
        rules["3000100"] = {{"action", "alert"},
                            {"lock", false},
                            {"title", "Held"},
                            {"version", 1},
                            {"riskScoreGroups", {"SQL"}}};
      }
      for (int64_t id : storefront_) {
        api_.Edit(id, [&](FakeAppSec::Config& c) {
          for (auto& [name, policy] : c.versions.rbegin()->second.policies) {
            policy.custom["rapid"] = {
                {"enabled", true}, {"defaultAction", "tivrak_managed"}, {"rules", rules}};
          }
        });
      }
      return Arguments{};
    }
    if (holding != Holding::kNothing) return std::nullopt;
    // No configuration at all, and none named.
    if (type == "tivrak_appsec_configuration") {
      for (int64_t id : storefront_) api_.RemoveConfig(id);
      return Arguments{{"name", nullptr}};
    }
    // A configuration with no hostnames and no policies, for the reads that list what one holds.
    if (type == "tivrak_appsec_security_policy")
      return Arguments{{"config_id", api_.AddConfig("Bare security")}};
    // The fake has a host of another configuration to offer any configuration.
    if (type == "tivrak_appsec_selectable_hostnames") {
      return fakeplatform::Answering{
          ".*/selectable-hostnames",
          {{"configId", 1}, {"configVersion", 3}, {"availableSet", json::array()}}}(api_, fp());
    }
    // A version whose list of content types is empty.
    if (type == "tivrak_appsec_malware_content_types") {
      return fakeplatform::Answering{".*/malware-policies/content-types",
                                     {{"malwareContentTypes", json::array()}}}(api_, fp());
    }
    if (type == "tivrak_appsec_waf_ai_rules") {
      return fakeplatform::Answering{".*/ai-rules",
                                     {{"aiRuleStatus", "DISABLED"}, {"aiRules", json::array()}}}(api_, fp());
    }
    return std::nullopt;
  }

 private:
  FakeAppSec api_;
  // The lists of a version with a policy's action for each entry.
  FakePolicyObjects url_protections_, ddos_profiles_, malware_policies_;
  std::vector<int64_t> storefront_;
};

}  // namespace

std::unique_ptr<fakeplatform::ProductFake> NewProductFake(fakeplatform::FakePlatform& fp) {
  return std::make_unique<Fake>(fp);
}

}  // namespace tivrak::provider::products::appsec::testsupport
