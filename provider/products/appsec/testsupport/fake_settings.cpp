// The advanced settings of the model: every setting exists with the platform's default until it
// is written, and the identifiers some requests repeat in their body are not kept. The platform's
// rules it holds:
// - a setting is written with PUT (405 otherwise) as a JSON object carrying the members the
//   platform requires, of their types (400 otherwise): a request body limit of "default", 8, 16
//   or 32; a positive penalty-box block duration; a list of header names; a slow POST action of
//   "alert" or "abort" with its thresholds;
// - a policy's setting needs the policy, and a setting kind that has a policy scope (404
//   otherwise).
#include <set>

#include "provider/products/appsec/testsupport/fake_appsec.h"
#include "provider/products/appsec/testsupport/fake_replies.h"

namespace tivrak::provider::products::appsec::testsupport {

namespace fp = testing::fakeplatform;
using nlohmann::json;
using replies::Problem;

namespace {

struct Kind {
  const char* name;
  bool policy_scope;
  json defaults;  // of the configuration; a policy's carries "override": false beside
  // Members a write must hold, with the JSON type each must have.
  std::vector<std::pair<const char*, json::value_t>> required;
};

const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      {"logging",
       true,
       {{"allowSampling", false},
        {"cookies", {{"type", "all"}}},
        {"customHeaders", {{"type", "all"}}},
        {"standardHeaders", {{"type", "all"}}}},
       {{"allowSampling", json::value_t::boolean}}},
      {"logging/attack-payload",
       true,
       {{"enabled", true}, {"requestBody", {{"type", "ATTACK_PAYLOAD"}}}, {"responseBody", {{"type", "ATTACK_PAYLOAD"}}}},
       {{"enabled", json::value_t::boolean},
        {"requestBody", json::value_t::object},
        {"responseBody", json::value_t::object}}},
      {"request-body", true, {{"requestBodyInspectionLimitInKB", "default"}}, {}},
      {"prefetch",
       false,
       {{"allExtensions", false}, {"enableAppLayer", false}, {"enableRateControls", false}},
       {{"allExtensions", json::value_t::boolean},
        {"enableAppLayer", json::value_t::boolean},
        {"enableRateControls", json::value_t::boolean}}},
      {"pragma-header", true, json::object(), {}},
      {"evasive-path-match", true, {{"enablePathMatch", false}}, {{"enablePathMatch", json::value_t::boolean}}},
      {"ukw-penalty-box", false, {{"blockDuration", 10}}, {{"blockDuration", json::value_t::number_unsigned}}},
      {"ja4-fingerprint", false, json::object(), {}},
      {"pii-learning", false, {{"enablePiiLearning", false}}, {{"enablePiiLearning", json::value_t::boolean}}},
  };
  return kinds;
}

fp::Reply Bad(const std::string& detail) { return Problem(400, "Invalid Input Error", detail); }

bool Whole(const json& o, const char* key) { return o.is_object() && o.contains(key) && o[key].is_number_integer(); }

// A policy's slow POST settings: the action and both thresholds, every member required.
std::optional<fp::Reply> SlowPostSettings(json& stored, const std::string& method, const json& body) {
  if (stored.is_null()) {
    stored = {{"action", "alert"},
              {"slowRateThreshold", {{"rate", 10}, {"period", 60}}},
              {"durationThreshold", {{"timeout", 15}}}};
  }
  if (method == "GET") return fp::Reply(200, stored.dump());
  if (!body.is_object() || !body.contains("action") || (body["action"] != "alert" && body["action"] != "abort")) {
    return Bad("action must be alert or abort");
  }
  if (!body.contains("slowRateThreshold") || !Whole(body["slowRateThreshold"], "rate") ||
      !Whole(body["slowRateThreshold"], "period") || !body.contains("durationThreshold") ||
      !Whole(body["durationThreshold"], "timeout")) {
    return Bad("slowRateThreshold and durationThreshold are required");
  }
  stored = {{"action", body["action"]},
            {"slowRateThreshold", body["slowRateThreshold"]},
            {"durationThreshold", body["durationThreshold"]}};
  return fp::Reply(200, stored.dump());
}

}  // namespace

std::string FakeAppSec::Setting(const std::string& policy_id, const std::string& kind) {
  return policy_id + "|" + kind;
}

void FakeAppSec::ChangeSetting(int64_t config_id, const std::string& key, json value) {
  std::lock_guard lock(mu_);
  Config* c = Find(config_id);
  if (c != nullptr) c->versions.rbegin()->second.settings[key] = std::move(value);
}

std::optional<fp::Reply> FakeAppSec::ServeSetting(Version& v, const std::vector<std::string>& s,
                                                  const std::string& method, const json& body) {
  if (s.size() == 7 && s[4] == "security-policies" && s[6] == "slow-post") {
    if (!v.policies.count(s[5])) return Problem(404, "Not Found", "security policy does not exist");
    return SlowPostSettings(v.settings[Setting(s[5], "slow-post")], method, body);
  }
  // configs/C/versions/V[/security-policies/P]/advanced-settings/<kind>
  std::string policy;
  size_t at = 4;
  if (s.size() > 6 && s[4] == "security-policies" && s[6] == "advanced-settings") {
    policy = s[5];
    at = 6;
  }
  if (s.size() <= at + 1 || s[at] != "advanced-settings") return std::nullopt;
  std::string name = s[at + 1];
  for (size_t i = at + 2; i < s.size(); ++i) name += "/" + s[i];
  const Kind* kind = nullptr;
  for (const Kind& k : Kinds()) {
    if (name == k.name) kind = &k;
  }
  if (kind == nullptr || (!policy.empty() && !kind->policy_scope)) return Problem(404, "Not Found", "no such setting");
  if (!policy.empty() && !v.policies.count(policy)) return Problem(404, "Not Found", "security policy does not exist");

  json& stored = v.settings[Setting(policy, name)];
  if (stored.is_null()) {
    stored = kind->defaults;
    if (!policy.empty() && name != "pragma-header" && name != "evasive-path-match") stored["override"] = false;
  }
  if (method == "GET") return fp::Reply(200, stored.dump());
  if (method != "PUT") return Problem(405, "Method Not Allowed");
  if (!body.is_object()) return Bad("the setting must be a JSON object");
  for (const auto& [key, type] : kind->required) {
    const bool number = type == json::value_t::number_unsigned;
    if (!body.contains(key) || (number ? !body[key].is_number_integer() : body[key].type() != type)) {
      return Bad(std::string(key) + " is required");
    }
  }
  json next = Kept(body);
  // The identifiers some requests repeat in their body are the path's, not part of the setting.
  for (const char* id : {"ConfigID", "Version", "PolicyID", "configId", "version", "policyId"}) next.erase(id);
  if (name == "request-body") {
    static const std::set<std::string> kLimits = {"default", "8", "16", "32"};
    if (!next.contains("requestBodyInspectionLimitInKB") || !next["requestBodyInspectionLimitInKB"].is_string() ||
        !kLimits.count(next["requestBodyInspectionLimitInKB"])) {
      return Bad("requestBodyInspectionLimitInKB must be one of default, 8, 16, 32");
    }
    if (policy.empty()) next.erase("override");
  }
  if (name == "ukw-penalty-box" && next["blockDuration"].get<int64_t>() <= 0) return Bad("blockDuration must be positive");
  if (name == "ja4-fingerprint" && next.contains("headerNames") && !next["headerNames"].is_array()) {
    return Bad("headerNames must be a list");
  }
  stored = next;
  return fp::Reply(200, stored.dump());
}

}  // namespace tivrak::provider::products::appsec::testsupport
