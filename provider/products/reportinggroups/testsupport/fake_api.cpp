/*
 * Answers the reporting group and CP code endpoints of a FakePlatform from memory, and lets tests
 * arrange and inspect the data behind them. The constructor installs the routes, whose handlers
 * capture this, so the FakeAPI must live as long as requests can arrive. Answers are rendered
 * afresh from the stored groups and the current names, which is how a rename shows up in later
 * reads. CPCodeName and GroupJSON read state guarded by mu_ without locking it, so their callers
 * must hold the lock.
 */
#include "provider/products/reportinggroups/testsupport/fake_api.h"

#include "testing/fakeplatform/kit.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <regex>

// What the fake holds requests to, as the platform does:
// - a body that is no JSON is refused (400);
// - a group that is not held answers 404 to its read, update and delete;
// - an update takes the group whole: its name and its contract's CP codes are what the PUT sends;
// - the platform names the CP codes: a write's names are ignored, every answer gives the CP code's
//   name as held now (SetCPCodeName changes it for every later answer);
// - a list narrows by contract, group, name and CP code, newest first;
// - a delete answers 204 and the group is gone.
namespace tivrak::provider::products::reportinggroups::testsupport {

namespace fp = testing::fakeplatform;
using nlohmann::json;

namespace {

fp::Reply NotFound() {
  return fp::Reply(404, R"({"code":"not_found","title":"Not Found","incidentId":"inc-404","details":[]})");
}

// Takes the number that fills a whole path segment: "/vemra/v1/reporting-groups/42" gives 42, and
// "v1" is passed over because its digit does not follow a slash. Without such a segment the result
// is 0.
int64_t IDFromPath(const std::string& path) {
  std::smatch m;
  static const std::regex kID("/(\\d+)(/.*)?$");
  if (!std::regex_search(path, m, kID)) return 0;
  return std::stoll(m[1]);
}

}  // namespace

FakeAPI::FakeAPI(fp::FakePlatform& platform) {
  const std::string groups = "/vemra/v1/reporting-groups";
  platform.Handle("POST", groups, [this](const fp::RecordedRequest& r) {
    // With exceptions turned off, a parse failure yields a discarded value, which the next line
    // turns into a 400.
    json body = json::parse(r.body, nullptr, false);
    if (body.is_discarded()) return fp::Reply(400, R"({"code":"bad_request","title":"Bad JSON"})");
    Group g;
    g.name = body.value("reportingGroupName", "");
    g.contract_id = body["accessGroup"].value("contractId", "");
    // A missing or non-numeric groupId leaves group_id empty, and GroupJSON then omits the field
    // from answers.
    if (body["accessGroup"].contains("groupId") && body["accessGroup"]["groupId"].is_number()) {
      g.group_id = body["accessGroup"]["groupId"].get<int64_t>();
    }
    // Only the first contract is read, and the set drops repeated CP codes.
    for (const auto& c : body["contracts"][0]["cpcodes"]) g.cp_codes.insert(c["cpcodeId"].get<int64_t>());
    std::lock_guard<std::mutex> lock(mu_);
    const int64_t id = groups_.Add(g);
    std::string answer = GroupJSON(id, g);
    // The group is already stored at this point, and only the answer loses its contracts. A client
    // thus meets a group that exists but whose create answer cannot be used in full.
    if (create_without_contract_.load()) {
      json j = json::parse(answer);
      j["contracts"] = json::array();
      answer = j.dump();
    }
    return fp::Reply(201, answer, {{"X-Limit-Max-Reporting-Groups-Limit", "500"}, {"X-Limit-Max-Reporting-Groups-Remaining", "499"}});
  });
  platform.Handle("GET", groups, [this](const fp::RecordedRequest& r) {
    auto q = fp::QueryValues(r.raw_query);
    std::lock_guard<std::mutex> lock(mu_);
    json list = json::array();
    for (const auto& [id, g] : groups_.All()) {
      // Each filter applies only when its parameter is present, and a group must pass all of those
      // given. A group without a group_id matches no groupId filter.
      if (q.count("contractId") && q["contractId"] != g.contract_id) continue;
      if (q.count("groupId") && (!g.group_id || q["groupId"] != std::to_string(*g.group_id))) continue;
      if (q.count("reportingGroupName") && q["reportingGroupName"] != g.name) continue;
      if (q.count("cpcodeId") && !g.cp_codes.count(std::stoll(q["cpcodeId"]))) continue;
      list.push_back(json::parse(GroupJSON(id, g)));
    }
    // Newest first, so that readers must sort.
    std::reverse(list.begin(), list.end());
    return fp::Reply(200, json{{"groups", list}}.dump());
  });
  platform.Handle("GET", groups + "/\\d+", [this](const fp::RecordedRequest& r) {
    std::lock_guard<std::mutex> lock(mu_);
    const int64_t id = IDFromPath(r.path);
    std::optional<Group> g = groups_.Get(id);
    if (!g) return NotFound();
    return fp::Reply(200, GroupJSON(id, *g));
  });
  platform.Handle("PUT", groups + "/\\d+", [this](const fp::RecordedRequest& r) {
    std::lock_guard<std::mutex> lock(mu_);
    const int64_t id = IDFromPath(r.path);
    if (!groups_.Has(id)) return NotFound();
    // Checked after the lookup and before the body is read: an unknown group still gets 404, and a
    // refused update leaves the stored group unchanged.
    if (!refuse_title_.empty()) {
      return fp::Reply(400, json{{"code", "invalid_update"}, {"title", refuse_title_}, {"incidentId", "inc-1"},
                                 {"details", json::array({{{"code", "cpcodes"}, {"message", "not allowed"}}})}}
                                .dump());
    }
    json body = json::parse(r.body, nullptr, false);
    if (body.is_discarded()) return fp::Reply(400, R"({"code":"bad_request","title":"Bad JSON"})");
    // The callback edits the stored group and renders the answer in one go. It leaves the contract
    // and access group alone, whatever the body says about them. An empty result means there was
    // no group to change.
    std::optional<std::string> answer = groups_.Change(id, [&](Group& g) {
      g.name = body.value("reportingGroupName", "");
      g.cp_codes.clear();
      for (const auto& c : body["contracts"][0]["cpcodes"]) g.cp_codes.insert(c["cpcodeId"].get<int64_t>());
      return GroupJSON(id, g);
    });
    if (!answer) return NotFound();
    return fp::Reply(200, *answer);
  });
  platform.Handle("DELETE", groups + "/\\d+", [this](const fp::RecordedRequest& r) {
    if (!groups_.Remove(IDFromPath(r.path))) return NotFound();
    return fp::Reply(204);
  });

  const std::string cpcodes = "/vemra/v1/cpcodes";
  // Only the ID and name vary; the other fields are the same for every CP code. It reads names
  // through CPCodeName, so call it with mu_ held. The handlers capture it by copy, since this
  // local is gone once the constructor returns.
  auto cpcode = [this](int64_t id) {
    return json{{"cpcodeId", id},
                {"cpcodeName", CPCodeName(id)},
                {"accountId", "act_1"},
                {"accessGroup", {{"contractId", "1-ABC"}, {"groupId", 18385}}},
                {"contracts", json::array({{{"contractId", "1-ABC"}, {"status", "ongoing"}}})},
                {"products", json::array({{{"productId", "prd_Web"}, {"productName", "Web"}}})},
                {"defaultTimezone", "GMT 0 (Greenwich Mean Time)"},
                {"purgeable", true},
                {"type", "Regular"}};
  };
  platform.Handle("GET", cpcodes, [this, cpcode](const fp::RecordedRequest& r) {
    auto q = fp::QueryValues(r.raw_query);
    std::lock_guard<std::mutex> lock(mu_);
    json list = json::array();
    // Lists only CP codes registered through AddCPCode. One that merely appears in a group is not
    // listed here, and the single read below answers 404 for it.
    for (int64_t id : cp_codes_) {
      if (q.count("cpcodeName") && q["cpcodeName"] != CPCodeName(id)) continue;
      list.push_back(cpcode(id));
    }
    return fp::Reply(200, json{{"cpcodes", list}}.dump());
  });
  platform.Handle("GET", cpcodes + "/\\d+", [this, cpcode](const fp::RecordedRequest& r) {
    const int64_t id = IDFromPath(r.path);
    std::lock_guard<std::mutex> lock(mu_);
    if (std::find(cp_codes_.begin(), cp_codes_.end(), id) == cp_codes_.end()) return NotFound();
    return fp::Reply(200, cpcode(id).dump());
  });
}

// A CP code without a set name gets one made from its ID, such as "cp-7" for 7, so groups can hold
// codes that no test has named.
std::string FakeAPI::CPCodeName(int64_t id) const {
  auto it = cp_names_.find(id);
  return it == cp_names_.end() ? "cp-" + std::to_string(id) : it->second;
}

// The set yields CP codes in ascending order, and reverse_ flips that, so a test can check that a
// client does not depend on the order.
std::string FakeAPI::GroupJSON(int64_t id, const Group& g) const {
  json codes = json::array();
  for (int64_t c : g.cp_codes) codes.push_back({{"cpcodeId", c}, {"cpcodeName", CPCodeName(c)}});
  if (reverse_.load()) std::reverse(codes.begin(), codes.end());
  json access = {{"contractId", g.contract_id}};
  if (g.group_id) access["groupId"] = *g.group_id;
  json contracts = json::array({{{"contractId", g.contract_id}, {"cpcodes", codes}}});
  // Appended last and without CP codes, so a client that keeps the first contract still gets the
  // group's own.
  if (!extra_contract_.empty()) contracts.push_back({{"contractId", extra_contract_}, {"cpcodes", json::array()}});
  return json{{"accessGroup", access}, {"contracts", contracts}, {"reportingGroupId", id}, {"reportingGroupName", g.name}}
      .dump();
}

void FakeAPI::SetCPCodeName(int64_t id, std::string name) {
  std::lock_guard<std::mutex> lock(mu_);
  cp_names_[id] = std::move(name);
}

// Adding an ID again keeps its single entry and just replaces the name.
void FakeAPI::AddCPCode(int64_t id, std::string name) {
  std::lock_guard<std::mutex> lock(mu_);
  if (std::find(cp_codes_.begin(), cp_codes_.end(), id) == cp_codes_.end()) cp_codes_.push_back(id);
  cp_names_[id] = std::move(name);
}

// Collects the IDs in a set first, so a CP code shared by several groups is renamed once per call.
// A second call adds the suffix again: "cp-7" becomes "cp-7-renamed", then "cp-7-renamed-renamed".
void FakeAPI::RenameCPCodes() {
  std::lock_guard<std::mutex> lock(mu_);
  std::set<int64_t> codes(cp_codes_.begin(), cp_codes_.end());
  for (const auto& [id, g] : groups_.All()) codes.insert(g.cp_codes.begin(), g.cp_codes.end());
  for (int64_t id : codes) cp_names_[id] = CPCodeName(id) + "-renamed";
}

// Every later update of an existing group fails with this title until an empty one is set.
void FakeAPI::RefuseUpdates(std::string title) {
  std::lock_guard<std::mutex> lock(mu_);
  refuse_title_ = std::move(title);
}

void FakeAPI::set_extra_contract(std::string contract_id) {
  std::lock_guard<std::mutex> lock(mu_);
  extra_contract_ = std::move(contract_id);
}

// The store picks the ID and it is returned; PutGroup is for tests that need a particular one.
int64_t FakeAPI::AddGroup(const std::string& name, const std::string& contract_id, std::optional<int64_t> group_id,
                          const std::set<int64_t>& cp_codes) {
  return groups_.Add(Group{name, contract_id, group_id, cp_codes});
}

void FakeAPI::PutGroup(int64_t id, const std::string& name, const std::string& contract_id,
                       std::optional<int64_t> group_id, const std::set<int64_t>& cp_codes) {
  groups_.Put(id, Group{name, contract_id, group_id, cp_codes});
}

void FakeAPI::RemoveGroup(int64_t id) {
  groups_.Remove(id);
}

bool FakeAPI::HasGroup(int64_t id) const {
  return groups_.Has(id);
}

// An unknown group gives an empty name, as GroupCPCodes gives an empty set; use HasGroup to tell a
// missing group from an empty value.
std::string FakeAPI::GroupName(int64_t id) const {
  std::optional<Group> g = groups_.Get(id);
  return g ? g->name : "";
}

std::set<int64_t> FakeAPI::GroupCPCodes(int64_t id) const {
  std::optional<Group> g = groups_.Get(id);
  return g ? g->cp_codes : std::set<int64_t>{};
}

size_t FakeAPI::GroupCount() const {
  return groups_.size();
}

}  // namespace tivrak::provider::products::reportinggroups::testsupport
