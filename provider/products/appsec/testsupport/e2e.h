// The fixture of the security product's end-to-end flows: each runs on the in-process provider
// (with short activation waits) against `api_`, the security model of the fake platform, which
// holds what the suite's start names when the flow begins: nothing, or the configuration "site"
// made outside Terraform (`config_id_`) with its hostnames and policies, and the areas of policy
// objects the model serves. A suite is the fixture under its own name, with its start and what
// its flows find beyond it:
//
//   class URLProtectionE2E : public testsupport::AppSecE2E {
//    protected:
//     URLProtectionE2E() : AppSecE2E({.site = Site{{}, {{"P1", "One"}}}, .url_protection = true}) {}
//     void Hold() override { url_->Add(config_id_, 1, policy); }
//   };
//   using ProtectionsE2E = testsupport::AppSecE2E;  // nothing at the start
//
// Each apply of a flow is followed by a plan that must be empty.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "provider/products/appsec/appsec.h"
#include "provider/products/appsec/testsupport/fake_appsec.h"
#include "provider/products/appsec/testsupport/fake_policy_objects.h"
#include "testing/producte2e/error_at.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::appsec::testsupport {

// Activation polls and retries of 2 ms: a flow never waits for the platform's real intervals.
inline SubproviderConfig ShortActivationWaits() {
  using std::chrono::milliseconds;
  return {.activation = {.poll_time_unit = milliseconds(2), .create_activation_retry = milliseconds(2)}};
}

// The configuration "site" made outside Terraform: its hostnames, and its policies ({ID, name})
// in version 1.
struct Site {
  std::vector<std::string> hostnames;
  std::vector<std::pair<std::string, std::string>> policies;
};

// What the model holds when a flow begins.
struct Start {
  std::optional<Site> site = std::nullopt;
  // The areas of policy objects it serves, each in its member of the fixture (url_, ddos_, malware_).
  bool url_protection = false, behavioral_ddos = false, malware = false;
  // The model answers every document as sent, without the members the platform adds
  // (ProductE2E::AnswerDocumentsAsSent): for flows that check what it holds member by member.
  bool documents_as_sent = false;
};
// `start` with documents answered as sent.
inline Start AsSent(Start start) {
  start.documents_as_sent = true;
  return start;
}

// The start of the firewall's flows: the configuration "site" on "a.example.com" with the policy
// kPolicyID ("Main"), and `others` beside it.
inline constexpr const char* kPolicyID = "ABCD_1";
inline Start FirewallStart(std::vector<std::pair<std::string, std::string>> others = {}) {
  others.insert(others.begin(), {kPolicyID, "Main"});
  return {.site = Site{{"a.example.com"}, std::move(others)}};
}

// The bodies of a configuration, a policy and an activation as the core types' flows write them.
inline nlohmann::json ConfigurationBody(const std::string& name, std::vector<std::string> hosts,
                                        const std::string& description = "the main site") {
  return {{"name", name},
          {"description", description},
          {"contract_id", "C-1"},
          {"group_id", "grp_12345"},
          {"host_names", std::move(hosts)}};
}
inline nlohmann::json PolicyBody(nlohmann::json config_id, const std::string& name,
                                 const std::string& prefix = "MAIN") {
  return {{"config_id", std::move(config_id)},
          {"security_policy_name", name},
          {"security_policy_prefix", prefix}};
}
inline nlohmann::json ActivationBody(int64_t config_id, int64_t version,
                                     const std::string& network = "STAGING") {
  return {{"config_id", config_id},
          {"version", version},
          {"network", network},
          {"note", "go"},
          {"notification_emails", {"ops@example.com"}}};
}
// The configuration "c" as another object names it.
inline const std::string kConfigRef = "${tivrak_appsec_configuration.c.config_id}";

class AppSecE2E : public tivrak::testing::producte2e::ProductE2E {
 protected:
  explicit AppSecE2E(Start start = {})
      : ProductE2E({NewSubprovider(ShortActivationWaits())}), start_(std::move(start)) {}

  void SetUp() override {
    ProductE2E::SetUp();
    if (IsSkipped()) return;
    if (start_.documents_as_sent) AnswerDocumentsAsSent();
    api_ = std::make_unique<FakeAppSec>(fp_);
    if (start_.url_protection)
      url_ = std::make_unique<FakePolicyObjects>(*api_, FakePolicyObjects::URLProtection());
    if (start_.behavioral_ddos)
      ddos_ = std::make_unique<FakePolicyObjects>(*api_, FakePolicyObjects::BehavioralDDoS());
    if (start_.malware) malware_ = std::make_unique<FakePolicyObjects>(*api_, FakePolicyObjects::Malware());
    if (start_.site) config_id_ = AddSite(*start_.site);
    Hold();
  }
  // What a suite's flows find on the platform beyond its start; runs after the start is made.
  virtual void Hold() {}

  // Another configuration "site" made outside Terraform; its ID.
  int64_t AddSite(const Site& site) {
    const int64_t id = api_->AddConfig("site", site.hostnames);
    for (const auto& [policy_id, name] : site.policies) api_->AddPolicy(id, 1, policy_id, name);
    return id;
  }

  bool InProcess() const { return GetParam() == tivrak::testing::producte2e::Mode::kInProcess; }

  // The latest version of a configuration (the start's by default) as the model holds it now.
  FakeAppSec::Version Latest(int64_t config_id) const {
    return api_->GetConfig(config_id)->versions.rbegin()->second;
  }
  FakeAppSec::Version Latest() const { return Latest(config_id_); }
  // The document at `path` of a version of the start's configuration; null when it holds none.
  nlohmann::json Document(const std::string& path, int64_t version = 1) const {
    return api_->Document(config_id_, version, path).value_or(nlohmann::json());
  }
  // The start's configuration as a configuration names it.
  std::string Ref() const { return std::to_string(config_id_); }

  // The requests with `method` whose path ends with `suffix`, and their bodies.
  std::vector<tivrak::testing::fakeplatform::RecordedRequest> Sent(const std::string& method,
                                                                   const std::string& suffix) const {
    std::vector<tivrak::testing::fakeplatform::RecordedRequest> out;
    for (const auto& r : fp_.Requests()) {
      if (r.method == method && r.path.ends_with(suffix)) out.push_back(r);
    }
    return out;
  }
  std::vector<nlohmann::json> Bodies(const std::string& method, const std::string& suffix) const {
    std::vector<nlohmann::json> out;
    for (const auto& r : Sent(method, suffix)) out.push_back(nlohmann::json::parse(r.body));
    return out;
  }
  // How many requests with `method` have `part` in their path.
  size_t Calls(const std::string& method, const std::string& part) const {
    size_t n = 0;
    for (const auto& r : fp_.Requests()) n += r.method == method && r.path.find(part) != std::string::npos;
    return n;
  }

  static const tfdriver::Problem* ErrorAt(const tfdriver::RunResult& r, const std::string& path) {
    return tivrak::testing::producte2e::ErrorAt(r, path);
  }

  // Whether a run warned with exactly `summary`.
  static bool Warned(const tfdriver::RunResult& r, const std::string& summary) {
    for (const auto& w : r.Warnings()) {
      if (w.summary == summary) return true;
    }
    return false;
  }
  // What a stored object holds at `path`: the texts of a list or set (none for null), each of its
  // elements as the value prints itself (none for null), a known number as it prints itself ("" for
  // null or unknown), and whether the value there is null.
  static std::vector<std::string> Strings(const tfdriver::Player& d, const std::string& addr,
                                          const std::string& path) {
    return Each(d, addr, path, [](const tfplugin::value::Value& e) { return e.AsString(); });
  }
  static std::vector<std::string> Elements(const tfdriver::Player& d, const std::string& addr,
                                           const std::string& path) {
    return Each(d, addr, path, [](const tfplugin::value::Value& e) { return e.DebugString(); });
  }
  static std::string Number(const tfdriver::Player& d, const std::string& addr, const std::string& path) {
    auto v = d.StateAttr(addr, path);
    return v && v->IsKnown() && !v->IsNull() ? v->DebugString() : "";
  }
  static bool IsNull(const tfdriver::Player& d, const std::string& addr, const std::string& path) {
    auto v = d.StateAttr(addr, path);
    return v.has_value() && v->IsNull();
  }

  std::unique_ptr<FakeAppSec> api_;
  std::unique_ptr<FakePolicyObjects> url_, ddos_, malware_;
  int64_t config_id_ = 0;

 private:
  // Each element of the list or set at `path`, as `text` gives it; none for null.
  template <typename Text>
  static std::vector<std::string> Each(const tfdriver::Player& d, const std::string& addr, const std::string& path,
                                       const Text& text) {
    std::vector<std::string> out;
    auto v = d.StateAttr(addr, path);
    if (!v || v->IsNull()) return out;
    for (const auto& e : v->Elements()) out.push_back(text(e));
    return out;
  }

  Start start_;
};

}  // namespace tivrak::provider::products::appsec::testsupport
