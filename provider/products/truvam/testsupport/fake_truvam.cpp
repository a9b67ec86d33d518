#include "provider/products/truvam/testsupport/fake_truvam.h"

#include <set>

namespace tivrak::provider::products::truvam::testsupport {

namespace fp = testing::fakeplatform;
using appsec::testsupport::FakeAppSec;
using nlohmann::json;

namespace {

fp::Reply Problem(int status, const std::string& title, const std::string& detail) {
  return fp::Reply(status, json{{"type", "https://problems.example/truvam/" + std::to_string(status)},
                                {"title", title},
                                {"detail", detail},
                                {"status", status}}
                               .dump());
}

// The settings documents, by their path under a version or under a policy.
const std::set<std::string>& ConfigDocuments() {
  static const std::set<std::string> paths = {
      "advanced-settings/bot-analytics-cookie", "advanced-settings/bot-analytics-settings",
      "response-actions/challenge-injection-rules", "advanced-settings/client-side-security",
      "advanced-settings/transactional-endpoint-protection/custom-code",
      "advanced-settings/transactional-endpoint-protection"};
  return paths;
}
const std::set<std::string>& PolicyDocuments() {
  static const std::set<std::string> paths = {"transactional-endpoints/bot-protection-exceptions",
                                              "bot-management-settings", "javascript-injection"};
  return paths;
}

std::string Join(const std::vector<std::string>& s, size_t from) {
  std::string out;
  for (size_t i = from; i < s.size(); ++i) out += (out.empty() ? "" : "/") + s[i];
  return out;
}

// A settings document as the platform answers it: what was written, the members the platform
// fills in by itself where the writer left them out, and where it lives.
json Answer(const json* stored, int64_t config, int64_t version, const std::string& policy) {
  json doc = stored ? *stored : json::object();
  if (!doc.contains("defaults")) doc["defaults"] = {{"managedBy", "platform"}};
  json meta{{"configId", config}, {"configVersion", version}};
  if (!policy.empty()) meta["securityPolicyId"] = policy;
  doc["metadata"] = meta;
  return doc;
}

}  // namespace

FakeTruvam::FakeTruvam(FakeAppSec& appsec) : appsec_(appsec) {
  appsec.AddArea([](int64_t config, int64_t version, FakeAppSec::Version& v, const std::vector<std::string>& s,
                    const fp::RecordedRequest& r) -> std::optional<fp::Reply> {
    std::string key, policy;
    if (ConfigDocuments().count(Join(s, 0))) {
      key = ConfigKey(Join(s, 0));
    } else if (s.size() >= 3 && s[0] == "security-policies" && PolicyDocuments().count(Join(s, 2))) {
      policy = s[1];
      if (!v.policies.count(policy)) {
        return Problem(404, "Not Found", "security policy " + policy + " does not exist");
      }
      key = PolicyKey(policy, Join(s, 2));
    } else {
      return std::nullopt;
    }
    if (r.method == "GET") {
      auto it = v.documents.find(key);
      return fp::Reply(200, Answer(it == v.documents.end() ? nullptr : &it->second, config, version, policy).dump());
    }
    if (r.method == "PUT") {
      json body = json::parse(r.body, nullptr, false);
      if (!body.is_object()) return Problem(400, "Bad Request", "the body must be a JSON object");
      body.erase("metadata");
      v.documents[key] = body;
      return fp::Reply(200, Answer(&body, config, version, policy).dump());
    }
    return Problem(405, "Method Not Allowed", r.method);
  });
}

std::optional<json> FakeTruvam::Document(int64_t config_id, const std::string& key) const {
  std::optional<json> found;
  appsec_.Edit(config_id, [&](FakeAppSec::Config& c) {
    auto& latest = c.versions.rbegin()->second;
    auto it = latest.documents.find(key);
    if (it != latest.documents.end()) found = it->second;
  });
  return found;
}

}  // namespace tivrak::provider::products::truvam::testsupport
