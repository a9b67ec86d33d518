#include "provider/products/truvam/testsupport/fake_truvam.h"

#include "testing/fakeplatform/kit.h"

#include <algorithm>
#include <set>

// The platform's rules this model holds (the security-configuration model holds those of the
// versions: writes go to an editable version, a live one is cloned first), each applied where its
// request is answered:
//
//   settings   each document exists once in its version or policy, whether written or not: it is
//              read and replaced whole, never created or removed (ConfigDocuments, PolicyDocuments)
//   objects    the platform names an object at its create (a text or a number), but for a
//              transactional endpoint, named by its operation, and a recategorized bot, named by the
//              bot, which are held once (409); an update replaces the object whole and keeps its ID;
//              a missing one is a 404 (Kinds)
//   actions    a policy's action exists for every entry of its catalogue (or of the version's custom
//              bot categories): read and replaced, never created or removed; another entry is a 404
//   orders     read and replaced whole, never removed; the custom clients' order is answered with
//              the platform's report on it; an order of a category the version lacks is a 404 (Orders)
//   answers    every document and object carries what the platform fills in by itself
//              ("defaults"), settings and custom bot categories where they live ("metadata"), a
//              category its "ruleId"; what the platform holds is a JSON object (400 for another body)
namespace tivrak::provider::products::truvam::testsupport {

namespace fp = testing::fakeplatform;
using appsec::testsupport::FakeAppSec;
using nlohmann::json;

namespace {

const fp::Problems Problem({.type_prefix = "https://problems.example/truvam/"});
fp::Reply OK(const json& body, int status = 200) { return fp::Reply(status, body.dump()); }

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

// How the objects of a kind are named: by the platform (a text, or a number), by the body, or, for
// a policy's actions, by the entries of a catalogue.
enum class Naming { kText, kNumber, kBody, kCatalogue };

struct Kind {
  std::string path;  // under the version, or under "security-policies/{policy}/"
  bool policy;
  std::string id_key, list_key;
  Naming naming;
  std::string missing;  // the detail of a 404, "{}" the ID
};

const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      {"response-actions/challenge-actions", false, "actionId", "challengeActions", Naming::kText,
       "challenge action {} does not exist"},
      {"response-actions/conditional-actions", false, "actionId", "conditionalActions", Naming::kNumber,
       "conditional action {} does not exist"},
      {"response-actions/custom-deny-actions", false, "actionId", "customDenyActions", Naming::kText,
       "custom deny action {} does not exist"},
      {"response-actions/serve-alternate-actions", false, "actionId", "serveAlternateActions", Naming::kText,
       "serve alternate action {} does not exist"},
      {"custom-bot-categories", false, "categoryId", "categories", Naming::kText,
       "custom bot category {} does not exist"},
      {"custom-clients", false, "customClientId", "customClients", Naming::kText, "custom client {} does not exist"},
      {"custom-defined-bots", false, "botId", "bots", Naming::kText, "custom defined bot {} does not exist"},
      {"recategorized-tivrak-defined-bots", false, "botId", "recategorizedBots", Naming::kBody,
       "recategorized bot {} does not exist"},
      {"content-protection-rules", true, "contentProtectionRuleId", "contentProtectionRules", Naming::kText,
       "content protection rule {} does not exist"},
      {"content-protection-javascript-injection-rules", true, "contentProtectionJavaScriptInjectionRuleId",
       "contentProtectionJavaScriptInjectionRules", Naming::kNumber,
       "content protection javascript injection rule {} does not exist"},
      {"transactional-endpoints/bot-protection", true, "operationId", "operations", Naming::kBody,
       "operation {} does not exist"},
      {"tivrak-bot-category-actions", true, "categoryId", "actions", Naming::kCatalogue,
       "Tivrak Bot Category with id [{}] does not exist"},
      {"bot-detection-actions", true, "detectionId", "actions", Naming::kCatalogue,
       "Bot detection with id [{}] does not exist"},
      {"custom-bot-category-actions", true, "categoryId", "actions", Naming::kCatalogue,
       "Custom bot category with id [{}] does not exist"},
  };
  return kinds;
}

// The orders: path (under the version or policy, "{}" a custom bot category), the body's member.
struct Order {
  std::string path;
  bool policy;
  std::string member;
};
const std::vector<Order>& Orders() {
  static const std::vector<Order> orders = {
      {"custom-bot-category-sequence", false, "sequence"},
      {"custom-client-sequence", false, "sequence"},
      {"custom-bot-category-item-sequence", false, "sequence"},
      {"content-protection-rule-sequence", true, "contentProtectionRuleSequence"},
  };
  return orders;
}

std::string Join(const std::vector<std::string>& s, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to && i < s.size(); ++i) out += (out.empty() ? "" : "/") + s[i];
  return out;
}

std::string Fill(std::string text, const std::string& id) {
  const size_t at = text.find("{}");
  return at == std::string::npos ? text : text.replace(at, 2, id);
}

// An ID as the platform writes it (text, or a number) compared with a path's text.
std::string IDText(const json& id) { return id.is_string() ? id.get<std::string>() : id.dump(); }

// A document as the platform answers it: what was written, the members the platform fills in by
// itself where the writer left them out, and where it lives.
json Answer(const json* stored, int64_t config, int64_t version, const std::string& policy) {
  json doc = stored ? *stored : json::object();
  if (!doc.contains("defaults")) doc["defaults"] = {{"managedBy", "platform"}};
  json meta{{"configId", config}, {"configVersion", version}};
  if (!policy.empty()) meta["securityPolicyId"] = policy;
  doc["metadata"] = meta;
  return doc;
}

// An object of a kind as the platform answers it.
json ObjectAnswer(const Kind& k, json o, int64_t config, int64_t version) {
  if (k.naming == Naming::kBody && k.list_key == "recategorizedBots") return o;
  if (!o.contains("defaults")) o["defaults"] = {{"managedBy", "platform"}};
  if (k.path == "custom-bot-categories") {
    o["metadata"] = {{"configId", config}, {"configVersion", version}};
    o["ruleId"] = "rule-" + IDText(o[k.id_key]);
  }
  return o;
}

}  // namespace

FakeTruvam::FakeTruvam(FakeAppSec& appsec) : appsec_(appsec) {
  catalogue_ = {{"categories",
                 json::array({{{"categoryId", "cat-search"}, {"categoryName", "Web Search Engine Bots"}},
                              {{"categoryId", "cat-scrape"}, {"categoryName", "Web Scrapers"}}})},
                {"bots", json::array({{{"botId", "bot-1"}, {"botName", "Crawler One"}},
                                      {{"botId", "bot-2"}, {"botName", "Crawler Two"}}})},
                {"detections", json::array({{{"detectionId", "det-1"}, {"detectionName", "Browser Impersonator"}},
                                            {{"detectionId", "det-2"}, {"detectionName", "Headless Browser"}}})}};

  appsec.AddAccountArea([this](const std::vector<std::string>& s,
                               const fp::RecordedRequest& r) -> std::optional<fp::Reply> {
    const std::string path = Join(s, 0, s.size());
    if (r.method != "GET") return std::nullopt;
    if (path == "tivrak-bot-categories") return OK({{"categories", catalogue_["categories"]}});
    if (path == "tivrak-defined-bots") return OK({{"bots", catalogue_["bots"]}});
    if (path == "bot-detections") return OK({{"detections", catalogue_["detections"]}});
    if (path == "bot-analytics-cookie/values") return OK({{"cookieValues", json::array({"a", "b"})}});
    if (path == "bot-analytics-settings/values") return OK({{"settingsValues", json::array({"<x>"})}});
    if (path == "bot-endpoint-coverage-report") {
      return OK({{"operations", json::array({{{"operationId", "acct-op"}, {"coverage", 0.25}}})}});
    }
    return std::nullopt;
  });

  appsec.AddArea([this](int64_t config, int64_t version, FakeAppSec::Version& v, const std::vector<std::string>& s,
                        const fp::RecordedRequest& r) -> std::optional<fp::Reply> {
    const std::string& m = r.method;
    // Every body written here is a document of the configuration's.
    json body = appsec_.Kept(r.body.empty() ? json() : json::parse(r.body, nullptr, false));
    // The scope: a policy's path starts "security-policies/{policy}/".
    std::string policy;
    size_t at = 0;
    if (s.size() >= 3 && s[0] == "security-policies") {
      policy = s[1];
      at = 2;
    }
    auto key_of = [&](const std::string& path) {
      return policy.empty() ? ConfigKey(path) : PolicyKey(policy, path);
    };
    auto policy_gone = [&]() -> std::optional<fp::Reply> {
      if (policy.empty() || v.policies.count(policy)) return std::nullopt;
      return Problem(404, "Not Found", "security policy " + policy + " does not exist");
    };

    // ---- settings documents ----
    const std::string whole = Join(s, at, s.size());
    if ((policy.empty() && ConfigDocuments().count(whole)) || (!policy.empty() && PolicyDocuments().count(whole))) {
      if (auto gone = policy_gone()) return gone;
      const std::string key = key_of(whole);
      if (m == "GET") {
        auto it = v.documents.find(key);
        return OK(Answer(it == v.documents.end() ? nullptr : &it->second, config, version, policy));
      }
      if (m == "PUT") {
        if (!body.is_object()) return Problem(400, "Bad Request", "the body must be a JSON object");
        body.erase("metadata");
        v.documents[key] = body;
        return OK(Answer(&body, config, version, policy));
      }
      return Problem(405, "Method Not Allowed", m);
    }

    // ---- the response actions of every kind ----
    if (policy.empty() && whole == "response-actions" && m == "GET") {
      json all = json::array();
      for (const Kind& k : Kinds()) {
        if (k.path.rfind("response-actions/", 0) != 0) continue;
        auto it = v.documents.find(ConfigKey(k.path));
        if (it == v.documents.end()) continue;
        for (const json& o : it->second) all.push_back(ObjectAnswer(k, o, config, version));
      }
      return OK({{"responseActions", all}});
    }
    if (policy.empty() && whole == "bot-endpoint-coverage-report" && m == "GET") {
      return OK({{"operations", json::array({{{"operationId", "op-" + std::to_string(config)}, {"coverage", 1}},
                                             {{"operationId", "op-other"}, {"coverage", 0.5}}})}});
    }

    // ---- orders ----
    for (const Order& o : Orders()) {
      if (o.policy != !policy.empty()) continue;
      std::string key;
      if (o.path == "custom-bot-category-item-sequence") {
        if (s.size() != 3 || s[0] != "custom-bot-categories" || s[2] != o.path) continue;
        auto cats = v.documents.find(ConfigKey("custom-bot-categories"));
        bool found = false;
        if (cats != v.documents.end()) {
          for (const json& c : cats->second) found = found || IDText(c["categoryId"]) == s[1];
        }
        if (!found) return Problem(404, "Not Found", "custom bot category " + s[1] + " does not exist");
        key = ConfigKey("custom-bot-categories/" + s[1] + "/" + o.path);
      } else {
        if (whole != o.path) continue;
        if (auto gone = policy_gone()) return gone;
        key = key_of(o.path);
      }
      if (m == "PUT") {
        if (!body.is_object() || !body[o.member].is_array()) {
          return Problem(400, "Bad Request", "the body must hold the list " + o.member);
        }
        v.documents[key] = body[o.member];
      } else if (m != "GET") {
        return Problem(405, "Method Not Allowed", m);
      }
      auto it = v.documents.find(key);
      json answer{{o.member, it == v.documents.end() ? json::array() : it->second}};
      if (o.path == "custom-client-sequence") {
        auto report = v.documents.find(CustomClientReportKey());
        answer["validation"] =
            report != v.documents.end()
                ? report->second
                : json{{"errors", json::array()}, {"notices", json::array()}, {"warnings", json::array()}};
      }
      return OK(answer);
    }

    // ---- object kinds ----
    for (const Kind& k : Kinds()) {
      if (k.policy != !policy.empty()) continue;
      const std::vector<std::string> parts = [&] {
        std::vector<std::string> p;
        size_t n = 1;
        for (char c : k.path) n += c == '/';
        if (s.size() < at + n || Join(s, at, at + n) != k.path) return p;
        p.assign(s.begin() + static_cast<long>(at + n), s.end());
        p.insert(p.begin(), "");
        return p;
      }();
      if (parts.empty() || parts.size() > 2) continue;
      if (auto gone = policy_gone()) return gone;
      json& list = v.documents[key_of(k.path)];
      if (!list.is_array()) list = json::array();
      const bool one = parts.size() == 2;
      const std::string id = one ? parts[1] : "";

      if (k.naming == Naming::kCatalogue) {
        // The actions exist for every entry of their catalogue; written ones replace the default.
        std::vector<std::string> ids;
        if (k.path == "custom-bot-category-actions") {
          auto cats = v.documents.find(ConfigKey("custom-bot-categories"));
          if (cats != v.documents.end()) {
            for (const json& c : cats->second) ids.push_back(IDText(c["categoryId"]));
          }
        } else {
          const json& cat = k.path == "bot-detection-actions" ? catalogue_["detections"] : catalogue_["categories"];
          for (const json& c : cat) ids.push_back(c[k.id_key]);
        }
        auto action = [&](const std::string& of) {
          for (const json& a : list) {
            if (a[k.id_key] == of) return ObjectAnswer(k, a, config, version);
          }
          return ObjectAnswer(k, json{{k.id_key, of}, {"action", "monitor"}}, config, version);
        };
        if (!one && m == "GET") {
          json all = json::array();
          for (const std::string& of : ids) all.push_back(action(of));
          return OK({{"actions", all}});
        }
        if (!one) return Problem(405, "Method Not Allowed", m);
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) return Problem(404, "Not Found", Fill(k.missing, id));
        if (m == "GET") return OK(action(id));
        if (m != "PUT") return Problem(405, "Method Not Allowed", m);
        if (!body.is_object()) return Problem(400, "Bad Request", "the body must be a JSON object");
        body[k.id_key] = id;
        for (auto it = list.begin(); it != list.end(); ++it) {
          if ((*it)[k.id_key] == id) {
            list.erase(it);
            break;
          }
        }
        list.push_back(body);
        return OK(action(id));
      }

      if (!one) {
        if (m == "GET") {
          json all = json::array();
          for (const json& o : list) all.push_back(ObjectAnswer(k, o, config, version));
          return OK({{k.list_key, all}});
        }
        if (m != "POST") return Problem(405, "Method Not Allowed", m);
        if (!body.is_object()) return Problem(400, "Bad Request", "the body must be a JSON object");
        if (k.naming == Naming::kText) {
          body[k.id_key] = k.id_key.substr(0, k.id_key.size() - 2) + "_" + std::to_string(next_id_++);
        } else if (k.naming == Naming::kNumber) {
          body[k.id_key] = next_id_++;
        } else {
          if (!body[k.id_key].is_string() || body[k.id_key].get<std::string>().empty()) {
            return Problem(400, "Bad Request", k.id_key + " is required");
          }
          for (const json& o : list) {
            if (o[k.id_key] == body[k.id_key]) return Problem(409, "Conflict", k.id_key + " exists already");
          }
        }
        list.push_back(body);
        return OK(ObjectAnswer(k, body, config, version), 201);
      }
      auto found = list.end();
      for (auto it = list.begin(); it != list.end(); ++it) {
        if (IDText((*it)[k.id_key]) == id) found = it;
      }
      if (found == list.end()) return Problem(404, "Not Found", Fill(k.missing, id));
      if (m == "GET") return OK(ObjectAnswer(k, *found, config, version));
      if (m == "DELETE") {
        list.erase(found);
        return fp::Reply(204, "");
      }
      if (m != "PUT") return Problem(405, "Method Not Allowed", m);
      if (!body.is_object()) return Problem(400, "Bad Request", "the body must be a JSON object");
      body.erase("metadata");
      body.erase("ruleId");
      const json named = (*found)[k.id_key];
      body[k.id_key] = named;
      *found = body;
      return OK(ObjectAnswer(k, body, config, version));
    }
    return std::nullopt;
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

void FakeTruvam::Put(int64_t config_id, const std::string& key, json value) {
  appsec_.Edit(config_id,
               [&](FakeAppSec::Config& c) { c.versions.rbegin()->second.documents[key] = std::move(value); });
}

}  // namespace tivrak::provider::products::truvam::testsupport
