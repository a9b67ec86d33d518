/*
 * Answers the requests sent to a fake platform from an in-memory model of two policy APIs and of
 * load-balancing origins. The constructor registers the handlers; the other methods let a test
 * seed, change and inspect the same state, or arm refusals, failures and lost reads that later
 * requests use up. Handlers and the methods tests call take mu_ first, and the helpers rely on
 * that lock. Time does not pass by itself: reads count pending work down, and EndPending moves it
 * on without reads. History entries, active_on lists and activation records show the same
 * activations from different sides, so a change to one must keep the others in step.
 */
#include "provider/products/fennics/testsupport/fake_api.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "testing/fakeplatform/kit.h"

namespace tivrak::provider::products::fennics::testsupport {

namespace fp = testing::fakeplatform;
using nlohmann::json;

// The platform's rules this model holds, each applied where its request is answered:
//
//   policies   a name is held once in each API (409); an older-API policy comes with its version 1,
//              named by the number of its type, a shared one with no version; an update takes the
//              group, and on the older API the name; an older-API policy is removed only once it has
//              no version, and not while an activation of it is pending (400 "Unable to delete
//              policy because an activation for this policy is still pending"); a shared policy is
//              deleted only while no version of it is active (409)
//   versions   listed newest first; the rules as stored gain the platform's own "tivrakRuleId" (and,
//              older API, "location"); a version with an activation (older API) or made immutable by
//              its first activation (shared API, for good) takes no edit (400); every answer carries
//              the warnings the platform's check of the rules gives (RuleWarnings), and every write
//              sets who changed the version and when (its creation also who made it)
//   older-API activations
//              one entry a property and request, answered pending before it takes effect; an
//              active entry supersedes its property's earlier ones on the network; a property
//              taken off the policy ends its activations on that network
//   shared activations
//              each request answered with a record whose status is followed; a finished
//              deactivation stays the network's effective record until the next activation
//   origins    an origin ID is held once (409); the platform deletes no origin or version (405); a
//              version is immutable once first activated, and takes no edit then (400); every
//              version write answers the warnings of its data centers (CenterWarnings) and sets who
//              changed it and when; an activation is pending before it is active, and an active
//              one supersedes the version active before on its network
namespace {

const std::string kOlder = "/fennics/api/v2/policies";
const std::string kShared = "/fennics/v3/policies";
const fp::Problems Problem({.type_prefix = "/fennics/error-types/"});
// The older API's type numbers.
const std::map<int64_t, std::string> kCodes = {{0, "SKLV"}, {1, "ZEVLO"}, {3, "TAZM"},  {4, "GORV"},
                                               {5, "QENL"}, {6, "WSTM"},  {7, "BROD"},  {8, "HSRN"},
                                               {9, "CRVN"}, {10, "ZOBB"}, {11, "ZOBA"}};
constexpr const char* kDate = "2024-05-01T10:00:00Z";
constexpr const char* kWriter = "tester";

// The platform's check of a version's rules: a warning about each, pointing at it, that says what
// the rule matches (so that other rules answer other warnings).
json RuleWarnings(const json& rules) {
  // A rule called "a" whose match values are "/x" and 5 gives the detail "rule 'a' matches [/x,
  // 5]". Text is added without quotes and other values as JSON. Since the text follows the rules,
  // a test can tell whether warnings were refreshed after an edit.
  json out = json::array();
  for (size_t i = 0; i < rules.size(); ++i) {
    const json& rule = rules[i];
    std::string matched;
    // A rule with no matches, or with matches that are not an array, still gets its warning, with
    // empty brackets.
    const bool listed = rule.contains("matches") && rule["matches"].is_array();
    for (const json& m : listed ? rule["matches"] : json::array()) {
      const json value = m.is_object() && m.contains("matchValue") ? m["matchValue"] : json("");
      if (!matched.empty()) matched += ", ";
      matched += value.is_string() ? value.get<std::string>() : value.dump();
    }
    out.push_back({{"type", "/fennics/warning-types/rule-review"},
                   {"title", "Rule reviewed"},
                   {"detail", fmt::format("rule '{}' matches [{}]", rule.value("name", ""), matched)},
                   {"jsonPointer", fmt::format("/matchRules/{}", i)}});
  }
  return out;
}

// The platform's check of a load balancer version: a warning about each data center.
json CenterWarnings(const json& version) {
  // A version without data centers answers an empty array, not null. The pointer uses the position
  // in the list, so the second center is "/dataCenters/1".
  json out = json::array();
  const json centers = version.value("dataCenters", json::array());
  for (size_t i = 0; i < centers.size(); ++i) {
    out.push_back({{"title", "Unreachable"},
                   {"detail", fmt::format("data center {} was not reached",
                                          centers[i].value("originId", ""))},
                   {"jsonPointer", fmt::format("/dataCenters/{}", i)}});
  }
  return out;
}

// The time of the n-th write.
std::string WriteDate(int n) { return fmt::format("2024-05-02T10:{:02d}:{:02d}Z", n / 60 % 60, n % 60); }

std::string Upper(std::string network) {
  std::transform(network.begin(), network.end(), network.begin(), ::toupper);
  return network;
}

// Another version turning active on `network` ends the one active there before.
void Supersede(std::vector<json>& activations, const std::string& network) {
  // Only active entries end here. Pending ones on the same network are left to take effect in
  // their own turn.
  for (json& a : activations) {
    if (a["network"] == network && a["status"] == "active") a["status"] = "inactive";
  }
}

// An origin's activation `a` turns active: the one before it on its network ends, and its version
// is immutable from then on.
void TurnActive(FakeAPI::Origin& o, json& a) {
  // The earlier activation has to end before this one is marked active, or this one would be ended
  // as well.
  Supersede(o.activations, a["network"].get<std::string>());
  a["status"] = "active";
  a.erase("readsLeft");
  for (json& v : o.versions) {
    // The flag is set on the stored version and is not cleared when a later activation supersedes
    // this one, so the version stays closed to edits.
    if (v.value("version", int64_t{0}) == a.value("version", int64_t{0})) v["immutable"] = true;
  }
}

// Older-API entries say "prod" where active_on says "production"; "staging" is the same in both.
// This and ModelNetwork convert between the two, and comparing without converting would miss
// production. Anything other than "staging" is taken as production.
std::string OlderNetwork(const std::string& network) { return network == "staging" ? "staging" : "prod"; }
std::string ModelNetwork(const std::string& older) { return older == "staging" ? "staging" : "production"; }

// The status is kept in two places, under policyInfo and under propertyInfo. Code that changes one
// must change the other too, as Promote and the handlers do.
json Entry(int64_t id, int64_t version, const std::string& network, const std::string& property,
           const std::string& status, int64_t date) {
  return {
      {"network", network},
      {"policyInfo", {{"policyId", id}, {"version", version}, {"status", status}, {"activationDate", date}}},
      {"propertyInfo", {{"name", property}, {"status", status}}}};
}

// An older-API entry turning active supersedes its property's earlier entries on the network and
// makes its version the one active there.
void Promote(FakeAPI::Policy& p, json& entry) {
  // Network and property are copied out first because the loop compares them with the other
  // entries while it edits the history.
  const std::string network = entry["network"];
  const std::string property = entry["propertyInfo"]["name"];
  for (json& e : p.history) {
    // Entries of other properties stay active, so two properties can be on different versions of
    // one policy on the same network.
    if (&e == &entry || e["network"] != network || e["propertyInfo"]["name"] != property) continue;
    if (e["policyInfo"]["status"] == "active")
      e["policyInfo"]["status"] = e["propertyInfo"]["status"] = "inactive";
  }
  entry["policyInfo"]["status"] = entry["propertyInfo"]["status"] = "active";
  entry.erase("readsLeft");
  const std::string on = ModelNetwork(network);
  // The network is taken off all versions before it is added to one, so at most one version lists
  // it. If property "a" is on version 1 and "b" then turns active on version 2, only version 2
  // lists the network, although the entry of "a" remains active.
  for (FakeAPI::Version& v : p.versions) std::erase(v.active_on, on);
  const int64_t n = entry["policyInfo"]["version"];
  // Version numbers start at 1 and the vector at 0. An entry whose number is out of range still
  // turns active but marks no version.
  if (n >= 1 && n <= static_cast<int64_t>(p.versions.size())) p.versions[n - 1].active_on.push_back(on);
}

// A shared policy's activation on `network` ended: its finished deactivation becomes the network's
// effective record.
void Leave(FakeAPI::Policy& p, const std::string& network) {
  for (size_t n = 0; n < p.versions.size(); ++n) {
    // The number erased tells which version was active on the network, and that number is
    // remembered for the deactivation record. If no version was active there, nothing is recorded.
    if (std::erase(p.versions[n].active_on, network) > 0) p.deactivated[network] = static_cast<int64_t>(n + 1);
  }
}

// A parameter that is missing or empty gives the fallback. Text that does not start with a number
// makes std::stoll throw.
int64_t Number(const std::string& raw_query, const std::string& key, int64_t fallback) {
  std::optional<std::string> v = fp::QueryValue(raw_query, key);
  return v && !v->empty() ? std::stoll(*v) : fallback;
}

}  // namespace

// The handlers keep this object's address, so it must stay alive and in place for as long as the
// platform answers requests. The small helpers below are lambdas that each handler captures by
// copy; those that read or change the model expect mu_ to be held by the handler.
FakeAPI::FakeAPI(fp::FakePlatform& platform) {
  // The stored form of configured rules: each rule gains the platform's own members.
  auto store_rules = [&platform](const json& rules, bool shared, int64_t id, size_t version) {
    json out = json::array();
    // Rules sent as null, or as anything else that is not an array, are stored as an empty list.
    if (!rules.is_array()) return out;
    for (size_t i = 0; i < rules.size(); ++i) {
      json rule = fp::WithPlatformMembers(platform, rules[i]);
      // Built from policy, version and position: the first rule of version 2 of policy 7 is
      // "r7-2-0". Storing the rules again gives the same position the same ID, whatever rule is
      // now there.
      rule["tivrakRuleId"] =
          "r" + std::to_string(id) + "-" + std::to_string(version) + "-" + std::to_string(i);
      if (!shared) {
        rule["location"] = kOlder + "/" + std::to_string(id) + "/versions/" + std::to_string(version) +
                           "/rules/" + std::to_string(i);
      }
      out.push_back(std::move(rule));
    }
    return out;
  };
  // The write counter is added to a fixed base in milliseconds, so the third write shows
  // 1714557600003 and later writes always carry later dates.
  auto older_policy = [](int64_t id, const Policy& p) {
    return json{{"policyId", id},
                {"groupId", p.group},
                {"name", p.name},
                {"description", ""},
                {"fennicId", p.fennic_id},
                {"fennicCode", p.code},
                {"apiVersion", "2"},
                {"deleted", false},
                {"createdBy", kWriter},
                {"createDate", 1714557600000 + p.created},
                {"lastModifiedBy", kWriter},
                {"lastModifiedDate", 1714557600000 + p.modified}};
  };
  auto older_version = [](const Policy& p, const Version& v, size_t number, bool rules) {
    json activations = json::array();
    for (const json& e : p.history) {
      // The history belongs to the whole policy, so each version picks out the entries with its
      // own number.
      if (e["policyInfo"]["version"] == number) activations.push_back(e);
    }
    json out = {{"version", number},
                {"description", v.description},
                {"matchRuleFormat", v.match_rule_format},
                {"activations", activations},
                {"deleted", false},
                {"rulesLocked", false},
                {"createdBy", kWriter},
                {"createDate", 1714557600000 + v.created},
                {"lastModifiedBy", kWriter},
                {"lastModifiedDate", 1714557600000 + v.modified},
                {"warnings", RuleWarnings(v.rules)}};
    // The rules are left out on request, but the warnings about them are answered either way.
    if (rules) out["matchRules"] = v.rules;
    return out;
  };
  auto activation = [](int64_t id, int64_t version, const std::string& network, const std::string& operation,
                       const std::string& status) {
    // The ID is worked out from policy and version, so 5 and 2 give 52. The handler that takes
    // activation requests replaces it with a number from next_record_, under which the record can
    // be read.
    return json{{"id", id * 10 + version}, {"network", Upper(network)},
                {"operation", operation},  {"status", status},
                {"policyId", id},          {"policyVersion", version},
                {"createdDate", kDate},    {"createdBy", "tester"}};
  };
  // A shared policy as read: a read counts down a deactivation in progress.
  auto shared_policy = [activation](int64_t id, Policy& p) {
    json current = json::object();
    // A count of 2 drops to 1 on the first read, which still shows the deactivation in progress.
    // The second read brings it to 0 and takes the networks off before the answer is built, so
    // that same answer already shows them gone. Building this JSON therefore changes the policy,
    // also when it is done for a list or an update.
    if (p.deactivation_reads > 0 && --p.deactivation_reads == 0) {
      for (const std::string& network : p.leaving) Leave(p, network);
      p.leaving.clear();
    }
    for (const std::string network : {"staging", "production"}) {
      json info = json::object();
      for (size_t n = 0; n < p.versions.size(); ++n) {
        const auto& on = p.versions[n].active_on;
        if (std::find(on.begin(), on.end(), network) == on.end()) continue;
        // While a deactivation runs, the effective record is still the successful activation and
        // only the latest one says "DEACTIVATION" with "IN_PROGRESS". A client that looks at the
        // effective record alone would miss that the network is on its way out.
        const bool leaving = p.deactivation_reads > 0 &&
                             std::find(p.leaving.begin(), p.leaving.end(), network) != p.leaving.end();
        info["effective"] = activation(id, static_cast<int64_t>(n + 1), network, "ACTIVATION", "SUCCESS");
        info["latest"] =
            activation(id, static_cast<int64_t>(n + 1), network, leaving ? "DEACTIVATION" : "ACTIVATION",
                       leaving ? "IN_PROGRESS" : "SUCCESS");
      }
      // The remembered deactivation is used only when no version is active on the network, so an
      // activation takes precedence over it.
      if (auto gone = p.deactivated.find(network); info.empty() && gone != p.deactivated.end()) {
        info["effective"] = activation(id, gone->second, network, "DEACTIVATION", "SUCCESS");
        info["latest"] = info["effective"];
      }
      // A network that never had an activation is left out of the object altogether.
      if (!info.empty()) current[network] = info;
    }
    return json{{"id", id},
                {"groupId", p.group},
                {"name", p.name},
                {"fennicType", p.code},
                {"currentActivations", current},
                {"createdDate", WriteDate(p.created)},
                {"createdBy", kWriter},
                {"modifiedDate", WriteDate(p.modified)},
                {"modifiedBy", kWriter}};
  };
  auto shared_version = [](int64_t id, const Version& v, size_t number) {
    return json{{"version", number},
                {"id", id * 100 + static_cast<int64_t>(number)},
                {"policyId", id},
                {"description", v.description},
                {"immutable", v.immutable},
                {"matchRules", v.rules},
                {"matchRulesWarnings", RuleWarnings(v.rules)},
                {"createdDate", WriteDate(v.created)},
                {"createdBy", kWriter},
                {"modifiedDate", WriteDate(v.modified)},
                {"modifiedBy", kWriter}};
  };
  auto not_found = [](const std::string& what) { return Problem(404, "Not Found", what + " not found"); };

  // ---- policies, both APIs ----
  for (const bool shared : {false, true}) {
    // The same routes are registered once for each API. The handlers copy base and shared, so each
    // keeps the values of its own pass through the loop.
    const std::string base = shared ? kShared : kOlder;
    platform.Handle("POST", base, [=, this](const fp::RecordedRequest& r) {
      const json in = json::parse(r.body);
      Policy p;
      p.shared = shared;
      p.name = in.value("name", "");
      p.group = in.value("groupId", int64_t{0});
      std::lock_guard lock(mu_);
      for (const auto& [id, other] : policies_) {
        // Both APIs share one map, but a name is only compared within the same API, so an older
        // policy and a shared one may have the same name.
        if (other.shared == shared && other.name == p.name) return Problem(409, "Conflict", "name is taken");
      }
      if (shared) {
        p.code = in.value("fennicType", "");
      } else {
        p.fennic_id = in.value("fennicId", int64_t{0});
        auto code = kCodes.find(p.fennic_id);
        // An unknown type number is accepted and leaves the code empty.
        p.code = code == kCodes.end() ? "" : code->second;
        ++writes_;
        // The version takes its own write number before the policy takes the next one, so in a new
        // older-API policy the version is dated one step earlier.
        p.versions.push_back(Version{.created = writes_, .modified = writes_});  // version 1 comes with it
      }
      p.created = p.modified = ++writes_;
      const int64_t id = next_id_++;
      policies_[id] = p;
      // The shared form is built from the stored policy rather than the local copy, because
      // shared_policy may change what it is given.
      return fp::Reply(201, (shared ? shared_policy(id, policies_[id]) : older_policy(id, p)).dump());
    });
    platform.Handle("GET", base, [=, this](const fp::RecordedRequest& r) {
      const int64_t size = Number(r.raw_query, shared ? "size" : "pageSize", 1000);
      const int64_t page = Number(r.raw_query, shared ? "page" : "offset", 0);
      std::lock_guard lock(mu_);
      json list = json::array();
      int64_t index = 0;
      for (auto& [id, p] : policies_) {
        if (p.shared != shared) continue;
        // Only policies of this API are counted, as the others were skipped above. With a size of
        // 2, page 1 holds those at index 2 and 3, since both divide to 1.
        if (index++ / size != page) continue;
        list.push_back(shared ? shared_policy(id, p) : older_policy(id, p));
      }
      return fp::Reply(200, shared ? json{{"content", list}}.dump() : list.dump());
    });
    platform.Handle("", base + "/[0-9]+", [=, this](const fp::RecordedRequest& r) {
      const int64_t id = std::stoll(fp::Segments(r.path, base + "/")[0]);
      std::lock_guard lock(mu_);
      auto it = policies_.find(id);
      // IDs come from one sequence for both APIs, so a policy that belongs to the other API has to
      // be turned away here as not found.
      if (it == policies_.end() || it->second.shared != shared) return not_found("policy");
      Policy& p = it->second;
      // A lost read returns before the policy is looked at, so it does not count down a
      // deactivation in progress.
      if (r.method == "GET" && shared && lost_reads_ > 0) {
        --lost_reads_;
        return not_found("policy");
      }
      if (r.method == "GET")
        return fp::Reply(200, (shared ? shared_policy(id, p) : older_policy(id, p)).dump());
      if (r.method == "PUT") {
        const json in = json::parse(r.body);
        // A member missing from the request keeps its stored value. The shared API ignores a new
        // name.
        p.group = in.value("groupId", p.group);
        if (!shared) p.name = in.value("name", p.name);
        p.modified = ++writes_;
        return fp::Reply(200, (shared ? shared_policy(id, p) : older_policy(id, p)).dump());
      }
      if (r.method == "DELETE") {
        // Armed refusals come before the check for versions and each DELETE uses one up. With two
        // armed, the third request is the first to be judged on the policy's real state.
        if (!shared && p.pending_removals > 0) {
          --p.pending_removals;
          return Problem(400, "Bad Request",
                         "Unable to delete policy because an activation for this policy is still pending");
        }
        // Deleted versions stay in the vector with a mark, so emptiness would be the wrong test
        // here.
        const bool versioned =
            std::any_of(p.versions.begin(), p.versions.end(), [](const Version& v) { return !v.deleted; });
        if (!shared && versioned) return Problem(400, "Bad Request", "policy still has versions");
        for (const Version& v : p.versions) {
          // A shared policy may be deleted along with its versions, provided none of them is
          // active on a network.
          if (shared && !v.active_on.empty()) return Problem(409, "Conflict", "policy is active");
        }
        // This ends the life of p and it, so nothing after it may use them.
        policies_.erase(it);
        return fp::Reply(204);
      }
      return Problem(405, "Method Not Allowed");
    });

    // ---- versions ----
    platform.Handle("", base + "/[0-9]+/versions", [=, this](const fp::RecordedRequest& r) {
      const int64_t id = std::stoll(fp::Segments(r.path, base + "/")[0]);
      std::lock_guard lock(mu_);
      auto it = policies_.find(id);
      if (it == policies_.end() || it->second.shared != shared) return not_found("policy");
      Policy& p = it->second;
      if (r.method == "POST") {
        const json in = json::parse(r.body);
        Version v;
        v.description = in.value("description", "");
        v.match_rule_format = in.value("matchRuleFormat", "");
        // The new number is one more than the slots in use. Deleted versions keep their slots, so
        // a number is never given out twice.
        v.rules = store_rules(in.value("matchRules", json::array()), shared, id, p.versions.size() + 1);
        v.created = v.modified = ++writes_;
        p.versions.push_back(std::move(v));
        const size_t n = p.versions.size();
        return fp::Reply(201, (shared ? shared_version(id, p.versions.back(), n)
                                      : older_version(p, p.versions.back(), n, true))
                                  .dump());
      }
      // Newest first, as the platform lists them.
      json list = json::array();
      const int64_t size = Number(r.raw_query, shared ? "size" : "pageSize", 1000);
      // The shared API counts pages and the older one counts entries. With five live versions and
      // a size of 2, shared page 1 and older offset 2 both start at index 2 and list versions 3
      // and 2.
      const int64_t first = shared ? Number(r.raw_query, "page", 0) * size : Number(r.raw_query, "offset", 0);
      std::vector<int64_t> live;
      // Walking down from the highest number puts the newest version first. Deleted versions are
      // dropped before paging, so they do not leave short pages.
      for (int64_t n = static_cast<int64_t>(p.versions.size()); n >= 1; --n) {
        if (!p.versions[n - 1].deleted) live.push_back(n);
      }
      for (size_t at = static_cast<size_t>(std::max<int64_t>(first, 0));
           at < live.size() && static_cast<int64_t>(list.size()) < size; ++at) {
        const int64_t n = live[at];
        list.push_back(shared ? json{{"version", n},
                                     {"policyId", id},
                                     {"createdDate", kDate},
                                     {"immutable", !p.versions[n - 1].active_on.empty()}}
                              : older_version(p, p.versions[n - 1], n, false));
      }
      return fp::Reply(200, shared ? json{{"content", list}}.dump() : list.dump());
    });
    platform.Handle("", base + "/[0-9]+/versions/[0-9]+", [=, this](const fp::RecordedRequest& r) {
      const std::vector<std::string> seg = fp::Segments(r.path, base + "/");
      const int64_t id = std::stoll(seg[0]);
      // The path after the base splits into policy ID, the word "versions" and the version number,
      // which is why the number is at index 2.
      const size_t n = std::stoul(seg[2]);
      std::lock_guard lock(mu_);
      auto it = policies_.find(id);
      if (it == policies_.end() || it->second.shared != shared) return not_found("policy");
      Policy& p = it->second;
      if (n < 1 || n > p.versions.size() || p.versions[n - 1].deleted) return not_found("version");
      Version& v = p.versions[n - 1];
      // The version is captured by reference and turned into JSON when this is called, so a PUT
      // answers the version as it is after the edit. The omitRules parameter affects the older API
      // only.
      const auto answer = [&](int status) {
        const bool rules = fp::QueryValue(r.raw_query, "omitRules").value_or("false") != "true";
        return fp::Reply(status, (shared ? shared_version(id, v, n) : older_version(p, v, n, rules)).dump());
      };
      if (r.method == "GET") return answer(200);
      if (r.method == "PUT") {
        // In the older API one entry in the history is enough to close a version, whether it is
        // pending, failed or ended. The shared API goes by the version's flag instead.
        const bool activated = std::any_of(p.history.begin(), p.history.end(), [n](const json& e) {
          return e["policyInfo"]["version"] == static_cast<int64_t>(n);
        });
        if (shared ? v.immutable : activated) {
          return Problem(400, "Bad Request", fmt::format("version {} cannot be edited any more", n));
        }
        const json in = json::parse(r.body);
        // An edit replaces the whole content: a member missing from the request becomes empty
        // here, while an update of a policy keeps the old value.
        v.description = in.value("description", "");
        v.match_rule_format = in.value("matchRuleFormat", "");
        v.rules = store_rules(in.value("matchRules", json::array()), shared, id, n);
        v.modified = ++writes_;
        return answer(200);
      }
      if (r.method == "DELETE") {
        // The version is marked and not erased, because its position in the vector is its number
        // and the later ones would otherwise shift.
        v.deleted = true;
        return fp::Reply(204);
      }
      return Problem(405, "Method Not Allowed");
    });
  }

  // ---- load-balancing origins ----
  const std::string origins = "/fennics/api/v2/origins";
  auto origin_json = [](const std::string& id, const Origin& o) {
    return json{{"originId", id},
                {"description", o.description},
                {"hostname", o.hostname},
                {"type", o.type},
                {"tivrakzed", o.tivrakized}};
  };
  platform.Handle("", origins, [=, this](const fp::RecordedRequest& r) {
    std::lock_guard lock(mu_);
    if (r.method == "POST") {
      const json in = json::parse(r.body);
      const std::string id = in.value("originId", "");
      // The ID is chosen by the client, so a repeated create has to be refused rather than allowed
      // to overwrite the stored origin.
      if (origins_.contains(id)) return Problem(409, "Conflict", "origin exists");
      Origin o;
      o.description = in.value("description", "");
      o.type = "CORVANE";
      origins_[id] = o;
      return fp::Reply(201, origin_json(id, o).dump());
    }
    json list = json::array();
    for (const auto& [id, o] : origins_) list.push_back(origin_json(id, o));
    return fp::Reply(200, list.dump());
  });
  platform.Handle("", origins + "/[^/]+", [=, this](const fp::RecordedRequest& r) {
    const std::string id = fp::Segments(r.path, origins + "/")[0];
    std::lock_guard lock(mu_);
    auto it = origins_.find(id);
    if (it == origins_.end()) return not_found("origin");
    // The platform deletes no origin.
    if (r.method == "DELETE") return Problem(405, "Method Not Allowed");
    // An update changes the description only; the other members in the request are ignored.
    if (r.method == "PUT") it->second.description = json::parse(r.body).value("description", "");
    return fp::Reply(200, origin_json(id, it->second).dump());
  });
  platform.Handle("", origins + "/[^/]+/versions", [=, this](const fp::RecordedRequest& r) {
    const std::string id = fp::Segments(r.path, origins + "/")[0];
    std::lock_guard lock(mu_);
    auto it = origins_.find(id);
    if (it == origins_.end()) return not_found("origin");
    Origin& o = it->second;
    if (r.method == "POST") {
      // The refusal comes before anything is stored, so a refused request leaves no version behind
      // and the client can repeat it.
      if (refuse_versions_ > 0) {
        --refuse_versions_;
        return Problem(400, "Bad Request", refuse_versions_detail_);
      }
      json v = json::parse(r.body);
      // These members are set after the client's body has been parsed, so they win over values the
      // client may have sent under the same names.
      v["version"] = o.versions.size() + 1;
      v["originID"] = id;
      v["immutable"] = false;
      v["warnings"] = CenterWarnings(v);
      v["createdBy"] = v["lastModifiedBy"] = kWriter;
      v["createdDate"] = v["lastModifiedDate"] = WriteDate(++writes_);
      o.versions.push_back(v);
      return fp::Reply(201, v.dump());
    }
    return fp::Reply(200, json(o.versions).dump());
  });
  platform.Handle("", origins + "/[^/]+/versions/[0-9]+", [=, this](const fp::RecordedRequest& r) {
    const std::vector<std::string> seg = fp::Segments(r.path, origins + "/");
    std::lock_guard lock(mu_);
    auto it = origins_.find(seg[0]);
    if (it == origins_.end()) return not_found("origin");
    Origin& o = it->second;
    const int64_t n = std::stoll(seg[2]);
    auto at = std::find_if(o.versions.begin(), o.versions.end(),
                           [n](const json& v) { return v.value("version", int64_t{0}) == n; });
    if (at == o.versions.end()) return not_found("version");
    if (r.method == "PUT") {
      if (at->value("immutable", false)) {
        return Problem(400, "Bad Request", fmt::format("version {} is immutable: it has been activated", n));
      }
      json v = json::parse(r.body);
      v["version"] = n;
      v["originID"] = seg[0];
      v["immutable"] = false;
      v["warnings"] = CenterWarnings(v);
      // The new body replaces the stored version completely, so creator and creation date have to
      // be carried over from the old one. Only the last change gets new values.
      v["createdBy"] = at->value("createdBy", kWriter);
      v["createdDate"] = at->value("createdDate", WriteDate(0));
      v["lastModifiedBy"] = kWriter;
      v["lastModifiedDate"] = WriteDate(++writes_);
      *at = v;
    }
    return fp::Reply(200, at->dump());
  });
  platform.Handle("", origins + "/[^/]+/activations", [=, this](const fp::RecordedRequest& r) {
    const std::string id = fp::Segments(r.path, origins + "/")[0];
    std::lock_guard lock(mu_);
    auto it = origins_.find(id);
    if (it == origins_.end()) return not_found("origin");
    auto& activations = it->second.activations;
    if (r.method == "POST") {
      // A refused activation leaves no entry, unlike one that is accepted and stays pending.
      if (refuse_activations_ > 0) {
        --refuse_activations_;
        return Problem(400, "Bad Request", refuse_detail_);
      }
      const json in = json::parse(r.body);
      // The entry takes the current number of pending reads with it, so changing that setting
      // later does not affect activations already requested.
      json a = {{"originId", id},
                {"version", in.value("version", int64_t{0})},
                {"network", in.value("network", "")},
                {"status", "pending"},
                {"activatedBy", "tester"},
                {"activatedDate", fmt::format("2024-06-01T00:00:{:02d}Z", ++activation_clock_)},
                {"readsLeft", pending_reads_}};
      activations.push_back(a);
      return fp::Reply(200, a.dump());
    }
    // A read brings pending activations closer to active.
    for (json& a : activations) {
      if (a["status"] != "pending") continue;
      // With readsLeft at 2, two reads still answer "pending" and the third turns the activation
      // active. At 0, the first read does so.
      if (a.value("readsLeft", 0) > 0) {
        a["readsLeft"] = a.value("readsLeft", 0) - 1;
        continue;
      }
      // Pending activations take effect in the order they were requested. If two for one network
      // are due in the same read, the later one ends up active.
      TurnActive(it->second, a);
    }
    return fp::Reply(200, json(activations).dump());
  });

  // ---- older-API activations and properties ----
  auto older_policy_of = [this](const fp::RecordedRequest& r) -> Policy* {
    const int64_t id = std::stoll(fp::Segments(r.path, kOlder + "/")[0]);
    auto it = policies_.find(id);
    return it == policies_.end() || it->second.shared ? nullptr : &it->second;
  };
  platform.Handle("GET", kOlder + "/[0-9]+/activations", [=, this](const fp::RecordedRequest& r) {
    const std::string wanted = fp::QueryValue(r.raw_query, "network").value_or("");
    std::lock_guard lock(mu_);
    Policy* p = older_policy_of(r);
    if (p == nullptr) return not_found("policy");
    // A read brings the pending entries it lists closer to active (or failed), so activations
    // on the other network keep their own pace.
    for (json& e : p->history) {
      // With a network in the query, entries on the other network are neither counted down nor
      // listed. Without one, both networks move on.
      if (e["policyInfo"]["status"] != "pending" || (!wanted.empty() && e["network"] != wanted)) continue;
      if (e.value("readsLeft", 0) > 0) {
        e["readsLeft"] = e.value("readsLeft", 0) - 1;
      } else if (e.contains("failWith")) {
        // A failure is only visible now: the request was accepted, and the armed reason becomes
        // the statusDetail. Promote is not called, so the version active before stays active.
        e["policyInfo"]["status"] = e["propertyInfo"]["status"] = "failed";
        e["policyInfo"]["statusDetail"] = e["failWith"];
        e.erase("readsLeft");
        e.erase("failWith");
      } else {
        // Promote edits other entries of the history this loop walks through, but adds and removes
        // none, so the loop's reference stays valid.
        Promote(*p, e);
      }
    }
    json list = json::array();
    for (const json& e : p->history) {
      if (wanted.empty() || e["network"] == wanted) list.push_back(e);
    }
    return fp::Reply(200, list.dump());
  });
  platform.Handle("POST", kOlder + "/[0-9]+/versions/[0-9]+/activations",
                  [=, this](const fp::RecordedRequest& r) {
                    const int64_t n = std::stoll(fp::Segments(r.path, kOlder + "/")[2]);
                    const json in = json::parse(r.body);
                    std::lock_guard lock(mu_);
                    Policy* p = older_policy_of(r);
                    if (p == nullptr) return not_found("policy");
                    if (n < 1 || n > static_cast<int64_t>(p->versions.size())) return not_found("version");
                    // A refusal answers an error at once and adds nothing to the history. A
                    // failure, armed separately below, accepts the request and lets its entries
                    // fail on a later read.
                    if (refuse_policy_activations_ > 0) {
                      --refuse_policy_activations_;
                      return Problem(refuse_policy_status_, "Activation refused", refuse_policy_detail_);
                    }
                    const std::string network = in.value("network", "");
                    const int64_t date = 1800000000000 + ++activation_clock_;
                    const int64_t id = std::stoll(fp::Segments(r.path, kOlder + "/")[0]);
                    const bool fails = fail_policy_activations_ > 0;
                    // One failure is used up by the whole request, however many properties it
                    // names, and all entries of that request then fail.
                    if (fails) --fail_policy_activations_;
                    json made = json::array();
                    for (const std::string property : in.value("additionalPropertyNames", json::array())) {
                      // A property keeps the number it got the first time, since the client later
                      // removes it by that number.
                      if (!p->properties.contains(property)) p->properties[property] = next_record_++;
                      // Two properties in one request give two pending entries with the same date,
                      // and each is then followed on its own.
                      json e = Entry(id, n, network, property, "pending", date);
                      e["readsLeft"] = policy_pending_reads_;
                      if (fails) e["failWith"] = fail_policy_detail_;
                      p->history.push_back(std::move(e));
                      made.push_back(p->history.back());
                    }
                    return fp::Reply(200, made.dump());
                  });
  platform.Handle("GET", kOlder + "/[0-9]+/properties", [=, this](const fp::RecordedRequest& r) {
    std::lock_guard lock(mu_);
    Policy* p = older_policy_of(r);
    if (p == nullptr) return not_found("policy");
    json out = json::object();
    for (const auto& [name, property] : p->properties) {
      out[name] = {{"id", property}, {"name", name}, {"groupId", p->group}};
    }
    return fp::Reply(200, out.dump());
  });
  platform.Handle("DELETE", kOlder + "/[0-9]+/properties/[0-9]+", [=, this](const fp::RecordedRequest& r) {
    const int64_t property = std::stoll(fp::Segments(r.path, kOlder + "/")[2]);
    const std::string network = fp::QueryValue(r.raw_query, "network").value_or("");
    std::lock_guard lock(mu_);
    Policy* p = older_policy_of(r);
    if (p == nullptr) return not_found("policy");
    // The request names the property by number but the history knows it by name, so the map is
    // searched for the name first.
    auto named = std::find_if(p->properties.begin(), p->properties.end(),
                              [&](const auto& e) { return e.second == property; });
    if (named == p->properties.end()) return Problem(404, "Not Found", "property not found");
    // The property stays known to the policy; only its activations on the network end.
    bool network_active = false;
    for (json& e : p->history) {
      const bool active = e["policyInfo"]["status"] == "active";
      if (e["propertyInfo"]["name"] == named->first && (network.empty() || e["network"] == network)) {
        if (active) e["policyInfo"]["status"] = e["propertyInfo"]["status"] = "inactive";
        // Entries of the property being removed never reach the check below, so only other
        // properties can keep the network active.
        continue;
      }
      network_active |= active && e["network"] == network;
    }
    // The versions lose the network only when no other property is still active there. If "a" is
    // removed while "b" remains, the version stays listed as active.
    if (!network_active) {
      for (Version& v : p->versions) std::erase(v.active_on, ModelNetwork(network));
    }
    return fp::Reply(204);
  });

  // ---- shared-API activations ----
  platform.Handle("POST", kShared + "/[0-9]+/activations", [=, this](const fp::RecordedRequest& r) {
    const int64_t id = std::stoll(fp::Segments(r.path, kShared + "/")[0]);
    const json in = json::parse(r.body);
    std::lock_guard lock(mu_);
    auto it = policies_.find(id);
    if (it == policies_.end() || !it->second.shared) return not_found("policy");
    Policy& p = it->second;
    const int64_t n = in.value("policyVersion", int64_t{0});
    if (n < 1 || n > static_cast<int64_t>(p.versions.size())) return not_found("version");
    std::string network = in.value("network", "");
    // Requests name networks in upper case and the model keeps them in lower case. Without this,
    // "STAGING" would not match an entry in active_on or leaving.
    std::transform(network.begin(), network.end(), network.begin(), ::tolower);
    const std::string operation = in.value("operation", "");
    if (operation == "ACTIVATION" && refuse_policy_activations_ > 0) {
      --refuse_policy_activations_;
      return Problem(refuse_policy_status_, "Activation refused", refuse_policy_detail_);
    }
    // Armed refusals and failures apply to activations alone. A deactivation passes through and
    // leaves their counts for the next activation.
    const bool fails = operation == "ACTIVATION" && fail_policy_activations_ > 0;
    if (fails) --fail_policy_activations_;
    // An activation takes effect once its record succeeds; a deactivation after a read or two, as
    // the platform's deactivations do.
    if (operation == "DEACTIVATION") {
      // Moves the armed count over and clears it, so the reads are lost after one deactivation
      // only and a test has to arm them again for another.
      lost_reads_ = std::exchange(lost_reads_after_deactivation_, 0);
      if (std::find(p.leaving.begin(), p.leaving.end(), network) == p.leaving.end())
        p.leaving.push_back(network);
      // The countdown belongs to the policy, not to the network. A second deactivation joins the
      // one already running, so after two requests in a row two reads of the policy end both.
      if (p.deactivation_reads == 0) p.deactivation_reads = 2;
    }
    json record = activation(id, n, network, operation, "IN_PROGRESS");
    record["id"] = next_record_++;
    // The answer and the stored record part here: readsLeft and failWith are bookkeeping of the
    // model and must not reach the client.
    json stored = record;
    stored["readsLeft"] = policy_pending_reads_;
    if (fails) stored["failWith"] = fail_policy_detail_;
    shared_records_[record["id"].get<int64_t>()] = stored;
    return fp::Reply(202, record.dump());
  });
  platform.Handle("GET", kShared + "/[0-9]+/activations/[0-9]+", [=, this](const fp::RecordedRequest& r) {
    const std::vector<std::string> seg = fp::Segments(r.path, kShared + "/");
    std::lock_guard lock(mu_);
    auto it = shared_records_.find(std::stoll(seg[2]));
    // The record must belong to the policy in the path; the number of another policy's activation
    // counts as not found.
    if (it == shared_records_.end() || it->second["policyId"] != std::stoll(seg[0]))
      return not_found("activation");
    // Lost reads are shared with reads of a policy, so whichever comes first uses them up. Such a
    // read does not count down the record either.
    if (lost_reads_ > 0) {
      --lost_reads_;
      return not_found("activation");
    }
    json& record = it->second;
    // With readsLeft at 2, two reads answer "IN_PROGRESS" and the third ends the operation and
    // shows the result. Further reads change nothing, as EndShared leaves a finished record alone.
    if (record.value("readsLeft", 0) > 0) {
      record["readsLeft"] = record.value("readsLeft", 0) - 1;
    } else {
      EndShared(record);
    }
    json out = record;
    out.erase("readsLeft");
    out.erase("failWith");
    return fp::Reply(200, out.dump());
  });
}

void FakeAPI::AddOrigin(const std::string& id, Origin o) {
  std::lock_guard lock(mu_);
  origins_[id] = std::move(o);
}

void FakeAPI::RemoveOrigin(const std::string& id) {
  std::lock_guard lock(mu_);
  origins_.erase(id);
}

bool FakeAPI::HasOrigin(const std::string& id) const {
  std::lock_guard lock(mu_);
  return origins_.contains(id);
}

// Answers a copy, so a test can look through it without holding the lock and does not see later
// changes. An unknown ID makes at() throw.
FakeAPI::Origin FakeAPI::GetOrigin(const std::string& id) const {
  std::lock_guard lock(mu_);
  return origins_.at(id);
}

// Stands for an activation made by someone other than the client under test. It is active at once,
// without any read, and ends the one before it on the network.
void FakeAPI::ActivateOrigin(const std::string& id, int64_t version, const std::string& network) {
  std::lock_guard lock(mu_);
  Origin& o = origins_.at(id);
  o.activations.push_back({{"originId", id},
                           {"version", version},
                           {"network", network},
                           {"status", "pending"},
                           {"activatedBy", "outside"},
                           {"activatedDate", fmt::format("2024-06-01T00:00:{:02d}Z", ++activation_clock_)}});
  TurnActive(o, o.activations.back());
}

void FakeAPI::RefuseVersionCreates(int times, std::string detail) {
  std::lock_guard lock(mu_);
  refuse_versions_ = times;
  refuse_versions_detail_ = std::move(detail);
}

void FakeAPI::RefuseOriginActivations(int times, std::string detail) {
  std::lock_guard lock(mu_);
  refuse_activations_ = times;
  refuse_detail_ = std::move(detail);
}

// Affects activations requested from now on. Those already pending keep the count they started
// with.
void FakeAPI::SetOriginPendingReads(int reads) {
  std::lock_guard lock(mu_);
  pending_reads_ = reads;
}

// Sets the ID the next policy gets; the ones after it count up from there.
void FakeAPI::NumberFrom(int64_t id) {
  std::lock_guard lock(mu_);
  next_id_ = id;
}

// Takes the policy as the test describes it and derives the rest, so that a version given as
// active looks as if it had been activated through the API.
int64_t FakeAPI::AddPolicy(Policy p) {
  std::lock_guard lock(mu_);
  const int64_t id = next_id_++;
  // A shared version that is active on a network has been activated, so it must be closed to edits
  // as well. A test may also pass in a version that is immutable but no longer active.
  for (Version& v : p.versions) v.immutable = v.immutable || (p.shared && !v.active_on.empty());
  // The older API answers activations from the history, so active_on alone would not be seen by
  // its clients. A version active on "production" gets an active entry on "prod" for the property
  // "prop_prod".
  if (!p.shared) {
    for (size_t n = 0; n < p.versions.size(); ++n) {
      for (const std::string& on : p.versions[n].active_on) {
        const std::string property = "prop_" + OlderNetwork(on);
        p.history.push_back(Entry(id, static_cast<int64_t>(n + 1), OlderNetwork(on), property, "active",
                                  1700000000000 + static_cast<int64_t>(n)));
        if (!p.properties.contains(property)) p.properties[property] = next_record_++;
      }
    }
  }
  policies_[id] = std::move(p);
  return id;
}

void FakeAPI::RemovePolicy(int64_t id) {
  std::lock_guard lock(mu_);
  policies_.erase(id);
}

// Counts as a write, so the policy's modification date moves as it does when the client itself
// changes the group.
void FakeAPI::MoveToGroup(int64_t id, int64_t group) {
  std::lock_guard lock(mu_);
  Policy& p = policies_.at(id);
  p.group = group;
  p.modified = ++writes_;
}

bool FakeAPI::HasPolicy(int64_t id) const {
  std::lock_guard lock(mu_);
  return policies_.contains(id);
}

FakeAPI::Policy FakeAPI::GetPolicy(int64_t id) const {
  std::lock_guard lock(mu_);
  return policies_.at(id);
}

void FakeAPI::Activate(int64_t id, int64_t version, const std::string& network,
                       std::vector<std::string> properties) {
  std::lock_guard lock(mu_);
  Policy& p = policies_.at(id);
  // A shared activation has no properties, so that argument is not used here. The network moves to
  // the given version, which becomes immutable, and an earlier deactivation record for the network
  // is dropped.
  if (p.shared) {
    for (Version& v : p.versions) std::erase(v.active_on, network);
    p.versions.at(version - 1).active_on.push_back(network);
    p.versions.at(version - 1).immutable = true;
    p.deactivated.erase(network);
    return;
  }
  // The same default name as in AddPolicy, so activating another version supersedes the entry the
  // policy was seeded with.
  if (properties.empty()) properties.push_back("prop_" + OlderNetwork(network));
  const int64_t date = 1800000000000 + ++activation_clock_;
  for (const std::string& property : properties) {
    if (!p.properties.contains(property)) p.properties[property] = next_record_++;
    // The entry starts as pending and is promoted straight away, so the rules for superseding
    // earlier entries stay in one place.
    p.history.push_back(Entry(id, version, OlderNetwork(network), property, "pending", date));
    Promote(p, p.history.back());
  }
}

void FakeAPI::Deactivate(int64_t id, const std::string& network) {
  std::lock_guard lock(mu_);
  Policy& p = policies_.at(id);
  // A shared version stays immutable after this, and the deactivation becomes the network's
  // record.
  if (p.shared) return Leave(p, network);
  for (Version& v : p.versions) std::erase(v.active_on, network);
  // The entries are erased and not just ended. A version whose only activations were on this
  // network can therefore be edited again, which an ended entry would prevent.
  std::erase_if(p.history, [&](const json& e) { return e["network"] == OlderNetwork(network); });
}

std::vector<std::string> FakeAPI::ActiveProperties(int64_t id, const std::string& network) const {
  std::lock_guard lock(mu_);
  std::vector<std::string> out;
  for (const json& e : policies_.at(id).history) {
    // The network is compared with the history as it stands, so callers pass "prod" here, where
    // ActiveVersion and Activate take "production".
    if (e["network"] == network && e["policyInfo"]["status"] == "active")
      out.push_back(e["propertyInfo"]["name"]);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Answers 0 when nothing is active, which cannot be mistaken for a version because those start at
// 1.
int64_t FakeAPI::ActiveVersion(int64_t id, const std::string& network) const {
  std::lock_guard lock(mu_);
  const Policy& p = policies_.at(id);
  for (size_t n = 0; n < p.versions.size(); ++n) {
    const auto& on = p.versions[n].active_on;
    if (std::find(on.begin(), on.end(), network) != on.end()) return static_cast<int64_t>(n + 1);
  }
  return 0;
}

void FakeAPI::RefusePolicyActivations(int times, int status, std::string detail) {
  std::lock_guard lock(mu_);
  refuse_policy_activations_ = times;
  refuse_policy_status_ = status;
  refuse_policy_detail_ = std::move(detail);
}

// Applies to both APIs: the next requests are accepted, and their activations end as failed once
// their pending reads are used up.
void FakeAPI::FailPolicyActivations(int times, std::string detail) {
  std::lock_guard lock(mu_);
  fail_policy_activations_ = times;
  fail_policy_detail_ = std::move(detail);
}

void FakeAPI::SetPolicyPendingReads(int reads) {
  std::lock_guard lock(mu_);
  policy_pending_reads_ = reads;
}

// Ends one shared operation and applies its effect to the policy. Calling it again is harmless, as
// a finished record returns at once. It takes no lock itself, so the caller must hold mu_.
void FakeAPI::EndShared(json& record) {
  if (record["status"] != "IN_PROGRESS") return;
  // A failed operation changes the record only; the policy keeps whatever was active before.
  if (record.contains("failWith")) {
    record["status"] = "FAILED";
    return;
  }
  record["status"] = "SUCCESS";
  auto policy = policies_.find(record["policyId"].get<int64_t>());
  std::string network = record["network"];
  std::transform(network.begin(), network.end(), network.begin(), ::tolower);
  const int64_t n = record["policyVersion"];
  // The policy may have been removed since the request was made. The record then still ends in
  // success, but there is nothing left to change.
  if (record["operation"] == "ACTIVATION" && policy != policies_.end() && n >= 1 &&
      n <= static_cast<int64_t>(policy->second.versions.size())) {
    for (Version& v : policy->second.versions) std::erase(v.active_on, network);
    policy->second.versions[n - 1].active_on.push_back(network);
    policy->second.versions[n - 1].immutable = true;
    policy->second.deactivated.erase(network);
  } else if (record["operation"] == "DEACTIVATION" && policy != policies_.end()) {
    // A deactivation can end here, through its record, or in a read of the policy. Taking the
    // network off the leaving list keeps the second route from ending it again, and the countdown
    // is cleared once no network is left on it.
    Leave(policy->second, network);
    std::erase(policy->second.leaving, network);
    if (policy->second.leaving.empty()) policy->second.deactivation_reads = 0;
  }
}

// Brings pending operations to their end without the reads they would otherwise take. It walks all
// three kinds of state, since each keeps its activations in a different form.
void FakeAPI::EndPending() {
  std::lock_guard lock(mu_);
  for (auto& [id, o] : origins_) {
    for (json& a : o.activations) {
      if (a["status"] == "pending") TurnActive(o, a);
    }
  }
  for (auto& [id, p] : policies_) {
    for (json& e : p.history) {
      // An older-API entry that is meant to fail stays pending here and fails through reads as
      // before. A shared record that is meant to fail does end now, as failed.
      if (e["policyInfo"]["status"] != "pending" || e.contains("failWith")) continue;
      Promote(p, e);
    }
  }
  for (auto& [id, record] : shared_records_) {
    record.erase("readsLeft");
    EndShared(record);
  }
}

// Only arms the loss; reads are answered normally until the next shared deactivation is requested.
void FakeAPI::LoseReadsAfterDeactivation(int reads) {
  std::lock_guard lock(mu_);
  lost_reads_after_deactivation_ = reads;
}

// Makes the next removals of an older-API policy fail as if an activation were pending, whatever
// its history says. The policy must exist, or at() throws.
void FakeAPI::SetPendingRemovals(int64_t id, int times) {
  std::lock_guard lock(mu_);
  policies_.at(id).pending_removals = times;
}

}  // namespace tivrak::provider::products::fennics::testsupport
