/*
 * Answers the platform's HTTP APIs from memory, so tests can run the provider against it. The
 * constructor registers the handlers on a FakePlatform; they and the test controls at the end
 * share maps of CP codes, edge hostnames, changes and domains, all guarded by mu_. Delays are
 * modelled by counting requests instead of time: a rename, a new hostname, a change request or a
 * validation takes effect after a set number of reads. Controls that set such a number mostly act
 * on what starts later, so a test calls them before the step it wants to delay.
 */
#include "provider/products/property/testsupport/fake_api.h"

#include "provider/products/property/testsupport/fake_api_internal.h"
#include "testing/fakeplatform/kit.h"

#include <algorithm>
#include <regex>

// What the fake holds requests to, as the platform does (both halves of the model,
// fake_api.cpp and fake_api_properties.cpp):
// - the property API answers only requests that ask for prefixed IDs; a listing names a contract
//   and a group the account holds, with the group in that contract (403 otherwise);
// - a property is made in a group of its contract with one of the contract's products; a read or
//   write of a property or include in another contract or group than its own is refused (403);
// - a version active, or once active, on either network takes no write of its hostnames or rules
//   (409): a new version is made from it; a rule tree needs a named top rule, and is sent in the
//   media type of its rule format; a new version is made from one that exists;
// - every write of a version changes its etag and its update date;
// - a property or include with a version active on a network is not removed (400);
// - an activation names ACTIVATE or DEACTIVATE, STAGING or PRODUCTION and at least one address,
//   and leaves the platform's own members out; a version with rule errors is not activated; one
//   network takes one pending activation at a time (409); a deactivation is of the active version;
//   an activation takes effect when it ends, the version active before is then inactive;
// - a property moves only from its own group to a group that exists, taking effect after a while;
// - a hostname bucket takes a patch of at most 1000 additions and removals, on one network with no
//   other hostname activation pending, removing only what the bucket holds there; a pending
//   hostname activation alone is cancelled (422 otherwise);
// - CP codes: made in a contract and group with a product; a rename sends the CP code's details
//   back whole, changing nothing but the name, which the property API shows after a while;
// - edge hostnames: one name held once under its suffix, whose suffix gives the secure network; a
//   change request takes JSON-patch items of `/ttl`, `/ipVersionBehavior` and `/httpsServiceBinding`
//   in the JSON-patch media type and is followed until it ends, its change showing after that;
// - domains: registered once per name and scope, validated by a request of a method the platform
//   knows, within the page bounds the listing takes.
namespace tivrak::provider::products::property::testsupport {

namespace fp = testing::fakeplatform;
using nlohmann::json;

using fixture::Guarded;
using fixture::Problem;

namespace {

// Fixed dates make replies the same from one run to the next.
constexpr const char* kDate = "2026-01-01T00:00:00Z";
constexpr const char* kCompleted = "2026-01-02T00:00:00Z";

// The CP-code details, edge-hostname change and domain-validation APIs word their refusals alike.
const fp::Problems ServiceProblem({.type_prefix = "/problems/", .content_type = "application/problem+json"});

// The path's captures of `pattern`.
std::vector<std::string> Captures(const std::string& path, const std::string& pattern) {
  // The whole path has to match, and a path that does not match gives an empty list. The handlers
  // index the result without a check, so they must pass the same pattern they were registered
  // with.
  std::smatch m;
  std::vector<std::string> out;
  if (!std::regex_match(path, m, std::regex(pattern))) return out;
  // Starts at 1 because m[0] is the whole match, not a capture.
  for (size_t i = 1; i < m.size(); ++i) out.push_back(m[i]);
  return out;
}

// rfind with position 0 tests the start of the string alone. "cpc_12" with prefix "cpc_" becomes
// "12"; an ID without the prefix is returned as it is.
std::string Trim(const std::string& id, const std::string& prefix) {
  return id.rfind(prefix, 0) == 0 ? id.substr(prefix.size()) : id;
}

// Ties each suffix to the single network it may be created with. A new suffix has to be added here
// before it can be used in a creation request or in AddEdgeHostname, which looks it up with at().
const std::map<std::string, std::string> kSuffixNetworks = {{"edge.tivrak.net", "STANDARD_TLS"},
                                                            {"shared.tivrak.net", "SHARED_CERT"},
                                                            {"secure.tivrak.net", "ENHANCED_TLS"}};
// The accepted values for both creation and patches, so the two cannot drift apart.
const std::set<std::string> kIPBehaviors = {"IPV4", "IPV6_PERFORMANCE", "IPV6_COMPLIANCE"};
const std::set<std::string> kBindings = {"H2", "H3", "H2_AND_H3"};

}  // namespace

// Starts with the fixture's contracts and groups, and with the fixture's contract and group as the
// place where test controls create things. The handlers capture this object by pointer, so it has
// to live as long as the platform may still call them.
FakeAPI::FakeAPI(fp::FakePlatform& platform)
    : contracts_(fixture::kContracts), groups_(fixture::kGroups), made_in_contract_(fixture::kContract),
      made_in_group_(fixture::kGroup) {
  // Kept for the Kept method, which needs the platform after construction.
  platform_ = &platform;
  ServeAccount(platform);
  ServeCPCodes(platform);
  ServeProperties(platform);
  ServeCPCodeDetails(platform);
  ServeEdgeHostnames(platform);
  ServeChanges(platform);
  ServeDomains(platform);
}

// Passes JSON through the kit's WithPlatformMembers before it is stored. The use cases of a new
// edge hostname go through here.
json FakeAPI::Kept(json rules) const { return fp::WithPlatformMembers(*platform_, std::move(rules)); }

// ---- contracts, groups and products ----

void FakeAPI::AddContract(Contract c) {
  // Duplicates are not checked. A second contract with the same ID would show up in the contract
  // listing, while FindContract keeps returning the first.
  std::lock_guard lock(mu_);
  contracts_.push_back(std::move(c));
}

void FakeAPI::AddGroup(Group g) {
  // The group's contracts are not checked against contracts_; listings refuse a contract that is
  // not held before they look at the group.
  std::lock_guard lock(mu_);
  groups_.push_back(std::move(g));
}

void FakeAPI::MakeIn(std::string contract_id, std::string group_id) {
  // Affects what AddCPCode and AddEdgeHostname create from now on; existing entries stay where
  // they are. The pair is not checked against the known contracts and groups.
  std::lock_guard lock(mu_);
  made_in_contract_ = std::move(contract_id);
  made_in_group_ = std::move(group_id);
}

void FakeAPI::NumberFrom(int64_t n) {
  // One counter numbers CP codes, edge hostnames and change requests alike. After NumberFrom(500)
  // a CP code gets cpc_500 and an edge hostname made next gets ehn_501. The start should lie above
  // the numbers in use, because storing under a used ID replaces that entry.
  std::lock_guard lock(mu_);
  next_id_ = n;
}

// Returns a pointer into the vector, or null for an unknown ID. Adding a contract can move the
// elements, so the caller holds mu_ for as long as it uses the pointer. The lookup takes no lock
// itself.
const FakeAPI::Contract* FakeAPI::FindContract(const std::string& id) const {
  for (const Contract& c : contracts_)
    if (c.id == id) return &c;
  return nullptr;
}

// The same rules as for FindContract: mu_ held by the caller, null when the group is unknown.
const FakeAPI::Group* FakeAPI::FindGroup(const std::string& id) const {
  for (const Group& g : groups_)
    if (g.id == id) return &g;
  return nullptr;
}

// An unknown group counts as one without the contract, so callers need no separate test for it.
bool FakeAPI::GroupHasContract(const std::string& group, const std::string& contract) const {
  const Group* g = FindGroup(group);
  return g && std::find(g->contracts.begin(), g->contracts.end(), contract) != g->contracts.end();
}

// Returns the refusal to send, or nullopt when the listing may go ahead. The contract is tested
// before the group, so a request with both wrong is told about the contract. The caller holds mu_.
std::optional<fp::Reply> FakeAPI::RefusedListing(const std::string& contract,
                                                 const std::string& group) const {
  const std::string c = fixture::WithPrefix(contract, "ctr_");
  if (!FindContract(c)) return Problem(403, "Forbidden", "no such contract");
  if (!GroupHasContract(fixture::WithPrefix(group, "grp_"), c))
    return Problem(403, "Forbidden", "no such group");
  return std::nullopt;
}

// Compares IDs exactly as stored, without adding a prefix. An unknown contract gives false.
bool FakeAPI::ContractHasProduct(const std::string& contract, const std::string& product) const {
  const Contract* c = FindContract(contract);
  return c && std::find(c->products.begin(), c->products.end(), product) != c->products.end();
}

// Serves the read-only lists of the account. The rule formats take no lock because they touch no
// shared state; the other handlers here lock before they read the contracts or groups.
void FakeAPI::ServeAccount(fp::FakePlatform& platform) {
  // The rule formats the platform offers, the same for every account.
  platform.Handle("GET", fixture::kBase + "/rule-formats", Guarded([](const fp::RecordedRequest&) {
                    return fp::Reply(
                        200, json{{"ruleFormats", {{"items", {"latest", "v2024-10-21", "v2025-01-13"}}}}}.dump());
                  }));
  platform.Handle("GET", fixture::kBase + "/contracts", Guarded([this](const fp::RecordedRequest&) {
                    std::lock_guard lock(mu_);
                    json items = json::array();
                    for (const auto& c : contracts_) {
                      items.push_back({{"contractId", c.id}, {"contractTypeName", c.type}});
                    }
                    return fp::Reply(
                        200,
                        json{{"accountId", fixture::kAccount}, {"contracts", {{"items", items}}}}.dump());
                  }));
  platform.Handle("GET", fixture::kBase + "/groups", Guarded([this](const fp::RecordedRequest&) {
                    std::lock_guard lock(mu_);
                    json items = json::array();
                    for (const auto& g : groups_) {
                      json item = {{"groupId", g.id}, {"groupName", g.name}, {"contractIds", g.contracts}};
                      // A group without a parent has the member left out instead of sent empty, so
                      // a client can tell a top group by its absence.
                      if (!g.parent.empty()) item["parentGroupId"] = g.parent;
                      items.push_back(item);
                    }
                    return fp::Reply(200, json{{"accountId", fixture::kAccount},
                                               {"accountName", "Account"},
                                               {"groups", {{"items", items}}}}
                                              .dump());
                  }));
  // Answers 400 when no contract is named and 403 when the account does not hold it. The lock is
  // held while c is used, since it points into contracts_.
  platform.Handle("GET", fixture::kBase + "/products", Guarded([this](const fp::RecordedRequest& r) {
                    const std::string id = fixture::WithPrefix(r.QueryValues()["contractId"], "ctr_");
                    if (id.empty()) return Problem(400, "Bad Request", "contractId is required");
                    std::lock_guard lock(mu_);
                    const Contract* c = FindContract(id);
                    if (!c) return Problem(403, "Forbidden", "no such contract");
                    json items = json::array();
                    // The product name is the ID without its first four characters, the length of
                    // "prd_": "prd_Web" is named "Web". An ID shorter than four characters would
                    // make substr throw.
                    for (const auto& p : c->products)
                      items.push_back({{"productId", p}, {"productName", p.substr(4)}});
                    return fp::Reply(200, json{{"accountId", fixture::kAccount},
                                               {"contractId", c->id},
                                               {"products", {{"items", items}}}}
                                              .dump());
                  }));
}

// ---- CP codes and domain challenges ----

void FakeAPI::ServeCPCodes(fp::FakePlatform& platform) {
  // The handlers below serve CP codes as the property API shows them: a renamed code keeps its old
  // name here until enough reads have passed. The other view of the same entries is in
  // ServeCPCodeDetails.
  const std::string base = fixture::kBase;
  platform.Handle("GET", base + "/cpcodes", Guarded([this](const fp::RecordedRequest& r) {
    auto q = r.QueryValues();
    if (q["contractId"].empty() || q["groupId"].empty())
      return Problem(400, "contract and group");
    std::lock_guard lock(mu_);
    if (auto refused = RefusedListing(q["contractId"], q["groupId"])) return *refused;
    json items = json::array();
    // The listing shows c.name as it stands and does not count down a pending rename; the read of
    // a single CP code below does that.
    for (const auto& [id, c] : cp_codes_) {
      if (c.contract == q["contractId"] && c.group == q["groupId"]) items.push_back(CPCodeJSON(id, c));
    }
    return fp::Reply(200, json{{"accountId", fixture::kAccount},
                               {"contractId", q["contractId"]},
                               {"groupId", q["groupId"]},
                               {"cpcodes", {{"items", items}}}}
                              .dump());
  }));
  platform.Handle("GET", base + "/cpcodes/(cpc_\\d+)", Guarded([this, base](const fp::RecordedRequest& r) {
    auto q = r.QueryValues();
    if (q["contractId"].empty() || q["groupId"].empty())
      return Problem(400, "contract and group");
    const std::string id = Captures(r.path, base + "/cpcodes/(cpc_\\d+)")[0];
    std::lock_guard lock(mu_);
    auto it = cp_codes_.find(id);
    // A CP code in another contract or group is answered like a missing one, with 404.
    if (it == cp_codes_.end() || it->second.contract != q["contractId"] || it->second.group != q["groupId"]) {
      return Problem(404, "Not Found", "no CP code " + id);
    }
    CPCode& c = it->second;
    // Counts the reads that still show the old name. With 2 to go, the first two reads lower the
    // count to 0 and show the old name, and the third shows the new one; with 0 the very next read
    // does. The exchange empties pending_name, which ends the countdown.
    if (!c.pending_name.empty() && c.reads_until_renamed-- <= 0) c.name = std::exchange(c.pending_name, "");
    return fp::Reply(200, json{{"accountId", fixture::kAccount},
                               {"contractId", c.contract},
                               {"groupId", c.group},
                               {"cpcodes", {{"items", {CPCodeJSON(id, c)}}}}}
                              .dump());
  }));
  platform.Handle("POST", base + "/cpcodes", Guarded([this](const fp::RecordedRequest& r) {
    auto q = r.QueryValues();
    // Parsing with exceptions off turns a malformed body into a discarded value, which the test
    // below answers with 400.
    const json body = json::parse(r.body, nullptr, false);
    if (q["contractId"].empty() || q["groupId"].empty() || body.is_discarded()) {
      return Problem(400, "Bad request");
    }
    const std::string product = body.value("productId", ""), name = body.value("cpcodeName", "");
    std::lock_guard lock(mu_);
    // Checks the product against the contract named in the query, so an unknown contract is
    // refused here too, with 400. The group is stored as given.
    if (!ContractHasProduct(q["contractId"], product) || name.empty()) {
      return Problem(400, "Invalid CP code", r.body);
    }
    const std::string id = "cpc_" + std::to_string(next_id_++);
    cp_codes_[id] = {.name = name,
                     .pending_name = "",
                     .product = product,
                     .contract = q["contractId"],
                     .group = q["groupId"],
                     .reads_until_renamed = 0};
    // The reply holds a link and no CP-code object, so a client takes the new ID from the link's
    // path.
    return fp::Reply(201, json{{"cpcodeLink", "/tumvel/v1/cpcodes/" + id + "?contractId=" + q["contractId"] +
                                                  "&groupId=" + q["groupId"]}}
                              .dump());
  }));

  platform.Handle("POST", base + "/domain-challenges", Guarded([this](const fp::RecordedRequest& r) {
    auto q = r.QueryValues();
    const json body = json::parse(r.body, nullptr, false);
    // The refresh flag must be given as true or false, but it has no further effect on the reply.
    // An empty list of hostnames is refused as well.
    if ((q["refreshToken"] != "true" && q["refreshToken"] != "false") ||
        body.is_discarded() || !body.contains("hostnames") || body["hostnames"].empty()) {
      return Problem(400, "Bad request");
    }
    std::lock_guard lock(mu_);
    json hostnames = json::array();
    for (const auto& h : body["hostnames"]) {
      const std::string name = h.get<std::string>();
      // A wildcard is validated as its domain at WILDCARD scope, and its challenge is the domain's.
      const bool wildcard = name.rfind("*.", 0) == 0;
      // "*.example.com" becomes the key {"example.com", "WILDCARD"}, and "example.com" the key
      // {"example.com", "HOST"}. The two are separate domains with separate states, although their
      // challenges read the same.
      const Key k{wildcard ? name.substr(2) : name, wildcard ? "WILDCARD" : "HOST"};
      // operator[] creates the domain if it is not registered yet, so asking for a challenge is
      // enough to make it known to the domain-validation API.
      Domain& d = domains_[k];
      // A domain not yet validated is put in progress and its search count starts afresh, so
      // asking again restarts the wait. A validated domain is left as it is.
      if (!d.validated) {
        d.status = "VALIDATION_IN_PROGRESS";
        d.searches_left = searches_until_validated_;
      }
      const std::string& domain = k.first;
      // The reply repeats the hostname as it was asked for, wildcard included, while the challenge
      // records are built from the bare domain.
      hostnames.push_back(
          {{"hostname", name},
           {"domainValidationStatus", d.validated ? "VALIDATED" : "PENDING"},
           {"validationScope", k.second},
           {"challengeTokenExpiryDate", "2026-02-01T00:00:00Z"},
           {"validationCname", {{"hostname", "_acme-challenge." + domain}, {"target", domain + ".dv.example"}}},
           {"validationTxt", {{"hostname", "_tivrak-challenge." + domain}, {"challengeToken", "tok-" + domain}}},
           {"validationHttp",
            {{"fileContentMethod",
              {{"url", "http://" + domain + "/.well-known/tivrak/tok"}, {"body", "tok-" + domain}}},
             {"redirectMethod",
              {{"httpRedirectFrom", "http://" + domain + "/.well-known/tivrak/tok"},
               {"httpRedirectTo", "http://dv.example/" + domain}}}}}});
    }
    return fp::Reply(200, json{{"accountId", fixture::kAccount}, {"hostnames", hostnames}}.dump());
  }));
}

// Shows c.name and so hides a pending rename. DetailsJSON shows the pending name at once; that gap
// is what a client has to wait out after renaming.
json FakeAPI::CPCodeJSON(const std::string& id, const CPCode& c) const {
  return {{"cpcodeId", id}, {"cpcodeName", c.name}, {"createdDate", kDate}, {"productIds", {c.product}}};
}

// ---- CP-code details: ids and names without prefixes ----

json FakeAPI::DetailsJSON(const std::string& id, const CPCode& c) const {
  // IDs lose their prefixes here, and the CP code and the group become numbers: "cpc_12" is sent
  // as 12. stoll throws when nothing numeric is left, so a group ID has to be "grp_" followed by
  // digits.
  return {{"cpcodeId", std::stoll(Trim(id, "cpc_"))},
          {"cpcodeName", c.pending_name.empty() ? c.name : c.pending_name},
          {"purgeable", true},
          {"accountId", fixture::kAccount},
          {"defaultTimezone", "GMT 0 (Greenwich Mean Time)"},
          {"overrideTimezone", {{"timezoneId", "42"}, {"timezoneValue", "GMT+1"}}},
          {"type", "Regular"},
          {"contracts", {{{"contractId", Trim(c.contract, "ctr_")}, {"status", "ongoing"}}}},
          {"products", {{{"productId", Trim(c.product, "prd_")}, {"productName", Trim(c.product, "prd_")}}}},
          {"accessGroup",
           {{"contractId", Trim(c.contract, "ctr_")}, {"groupId", std::stoll(Trim(c.group, "grp_"))}}}};
}

void FakeAPI::ServeCPCodeDetails(fp::FakePlatform& platform) {
  // This API names a CP code by its bare number, so the handlers put "cpc_" back before looking it
  // up. Errors use ServiceProblem, and the handlers are not wrapped in Guarded as those of the
  // property API are.
  const std::string path = "/vemra/v1/cpcodes/(\\d+)";
  platform.Handle("GET", path, [this, path](const fp::RecordedRequest& r) {
    const std::string id = "cpc_" + Captures(r.path, path)[0];
    std::lock_guard lock(mu_);
    auto it = cp_codes_.find(id);
    if (it == cp_codes_.end()) return ServiceProblem(404, "Not Found");
    return fp::Reply(200, DetailsJSON(id, it->second).dump());
  });
  platform.Handle("PUT", path, [this, path](const fp::RecordedRequest& r) {
    const std::string number = Captures(r.path, path)[0];
    const json body = json::parse(r.body, nullptr, false);
    std::lock_guard lock(mu_);
    auto it = cp_codes_.find("cpc_" + number);
    if (it == cp_codes_.end()) return ServiceProblem(404, "Not Found");
    // The ID in the body has to agree with the one in the path. A body without an ID counts as 0.
    if (body.is_discarded() || body.value("cpcodeId", int64_t{0}) != std::stoll(number) ||
        body.value("cpcodeName", "").empty()) {
      return ServiceProblem(400, "Invalid CP code", r.body);
    }
    // A replace: what is left out or changed is changed on the platform, which the rename must not do.
    const json now = DetailsJSON(it->first, it->second);
    // The four members are compared with what a GET would return now, so a client has to read the
    // details first and send them back. Other members, such as accessGroup, are not compared. The
    // first difference is named in the error, for example "Would change products".
    for (const char* key : {"purgeable", "overrideTimezone", "contracts", "products"}) {
      if (!body.contains(key) || body[key] != now[key])
        return ServiceProblem(400, std::string("Would change ") + key, r.body);
    }
    // The new name goes into pending_name, and c.name keeps the old one until the property API has
    // been read often enough. The count is copied now, so a later set_rename_reads does not alter
    // a rename already under way.
    it->second.pending_name = body["cpcodeName"].get<std::string>();
    it->second.reads_until_renamed = rename_reads_;
    return fp::Reply(200, DetailsJSON(it->first, it->second).dump());
  });
}

// ---- edge hostnames: created on the property API, read on both ----

json FakeAPI::PropertyEdgeHostnameJSON(const json& eh) const {
  json out = {{"edgeHostnameId", eh["id"]},
              {"edgeHostnameDomain", eh["prefix"].get<std::string>() + "." + eh["suffix"].get<std::string>()},
              {"productId", eh["productId"]},
              {"domainPrefix", eh["prefix"]},
              {"domainSuffix", eh["suffix"]},
              {"status", "ACTIVE"},
              {"secure", eh["secure"]},
              {"ipVersionBehavior", eh["ipVersionBehavior"]},
              {"httpsServiceBinding", eh["httpsServiceBinding"]},
              {"mapDetails:serialNumber", 1234},
              {"mapDetails:slotNumber", 5},
              {"mapDetails:mapDomain", "a1.tivrak.net"}};
  // Use cases are left out when there are none, whereas the edge-hostname API further down sends
  // an empty list.
  if (!eh["useCases"].empty()) out["useCases"] = eh["useCases"];
  return out;
}

// Finds an entry by the zone and record name that change requests use, which are stored as suffix
// and prefix. Returns an empty ID when nothing matches. The caller holds mu_.
std::string FakeAPI::FindEdgeHostname(const std::string& zone, const std::string& record) const {
  for (const auto& [id, eh] : edge_hostnames_) {
    if (eh["suffix"] == zone && eh["prefix"] == record) return id;
  }
  return "";
}

void FakeAPI::ServeEdgeHostnames(fp::FakePlatform& platform) {
  const std::string base = "/tumvel/v1/edgehostnames";
  platform.Handle("POST", base, Guarded([this](const fp::RecordedRequest& r) {
    auto q = r.QueryValues();
    const json b = json::parse(r.body, nullptr, false);
    if (q["contractId"].empty() || q["groupId"].empty() || b.is_discarded()) {
      return Problem(400, "Bad request");
    }
    const std::string suffix = b.value("domainSuffix", ""), network = b.value("secureNetwork", "");
    std::lock_guard lock(mu_);
    // The suffix decides the rest. "secure.tivrak.net" needs ENHANCED_TLS, secure set to true and
    // a nonzero enrollment ID; "shared.tivrak.net" needs SHARED_CERT and secure true;
    // "edge.tivrak.net" needs STANDARD_TLS with secure false or left out. The test for an unknown
    // suffix has to stay first, since the next one dereferences the iterator.
    auto known = kSuffixNetworks.find(suffix);
    if (known == kSuffixNetworks.end() || known->second != network ||
        b.value("secure", false) != (network != "STANDARD_TLS") || b.value("domainPrefix", "").empty() ||
        !ContractHasProduct(q["contractId"], b.value("productId", "")) ||
        !kIPBehaviors.count(b.value("ipVersionBehavior", "")) ||
        (network == "ENHANCED_TLS" && b.value("certEnrollmentId", int64_t{0}) == 0) ||
        (b.contains("httpsServiceBinding") &&
         !kBindings.count(b["httpsServiceBinding"].get<std::string>()))) {
      return Problem(400, "Invalid edge hostname", r.body);
    }
    // Indexing the const body is allowed from here on because the test above has proved that the
    // prefix, product and IP behavior are present.
    if (!FindEdgeHostname(suffix, b["domainPrefix"]).empty()) return Problem(400, "Edge hostname exists");
    const int64_t n = next_id_++;
    const std::string id = "ehn_" + std::to_string(n);
    // Stored in a shape of its own, from which both APIs build their replies. The number is kept
    // next to the prefixed ID because the edge-hostname API sends it bare. The TTL stays at the
    // default until a patch sets one.
    edge_hostnames_[id] = {
        {"id", id},
        {"number", n},
        {"prefix", b["domainPrefix"]},
        {"suffix", suffix},
        {"productId", b["productId"]},
        {"secure", b.value("secure", false)},
        {"ipVersionBehavior", b["ipVersionBehavior"]},
        {"useCases", Kept(b.value("useCases", json::array()))},
        {"httpsServiceBinding", b.contains("httpsServiceBinding") ? b["httpsServiceBinding"] : json()},
        {"certificate", b.value("certEnrollmentId", int64_t{0})},
        {"contract", q["contractId"]},
        {"group", q["groupId"]},
        {"ttl", 300},
        {"useDefaultTtl", true}};
    // The number of reads by ID that will still answer 404, copied from the setting at creation.
    listing_left_[id] = listing_reads_;
    return fp::Reply(201, json{{"edgeHostnameLink", "/tumvel/v1/edgehostnames/" + id + "?contractId=" +
                                                        q["contractId"] + "&groupId=" + q["groupId"]}}
                              .dump());
  }));
  platform.Handle("GET", base, Guarded([this](const fp::RecordedRequest& r) {
    auto q = r.QueryValues();
    if (q["contractId"].empty() || q["groupId"].empty())
      return Problem(400, "contract and group");
    std::lock_guard lock(mu_);
    if (auto refused = RefusedListing(q["contractId"], q["groupId"])) return *refused;
    json items = json::array();
    for (const auto& [id, eh] : edge_hostnames_) {
      // The listing leaves out hostnames whose count is still above 0, but does not lower the
      // count; reading by ID does. An entry without a count, such as one made by AddEdgeHostname,
      // gets 0 from operator[] and shows at once.
      if (eh["contract"] == q["contractId"] && eh["group"] == q["groupId"] && listing_left_[id] <= 0) {
        items.push_back(PropertyEdgeHostnameJSON(eh));
      }
    }
    return fp::Reply(200, json{{"accountId", fixture::kAccount},
                               {"contractId", q["contractId"]},
                               {"groupId", q["groupId"]},
                               {"edgeHostnames", {{"items", items}}}}
                              .dump());
  }));
  platform.Handle("GET", base + "/(ehn_\\d+)", Guarded([this, base](const fp::RecordedRequest& r) {
    auto q = r.QueryValues();
    if (q["contractId"].empty() || q["groupId"].empty())
      return Problem(400, "contract and group");
    const std::string id = Captures(r.path, base + "/(ehn_\\d+)")[0];
    std::lock_guard lock(mu_);
    auto it = edge_hostnames_.find(id);
    if (it == edge_hostnames_.end() || it->second["contract"] != q["contractId"] ||
        it->second["group"] != q["groupId"]) {
      return Problem(404, "Not Found");
    }
    // With a count of 2, the first two reads answer 404 and the third finds the hostname. Later
    // reads push the count below 0, which is why the listing tests for 0 or less. Requests with
    // the wrong contract or group were turned away above and do not count.
    if (listing_left_[id]-- > 0) return Problem(404, "Not Found", "not listed yet");
    return fp::Reply(200, json{{"accountId", fixture::kAccount},
                               {"contractId", q["contractId"]},
                               {"groupId", q["groupId"]},
                               {"edgeHostnames", {{"items", {PropertyEdgeHostnameJSON(it->second)}}}}}
                              .dump());
  }));

  // The same entries as the edge-hostname API shows them, by bare number and without asking for a
  // contract or group.
  platform.Handle("GET", "/dorvu/v1/edge-hostnames/(\\d+)", [this](const fp::RecordedRequest& r) {
    const std::string id = "ehn_" + Captures(r.path, "/dorvu/v1/edge-hostnames/(\\d+)")[0];
    std::lock_guard lock(mu_);
    auto it = edge_hostnames_.find(id);
    if (it == edge_hostnames_.end()) return ServiceProblem(404, "Not Found");
    // The count is shared by all hostnames: after a change to one, reads of another get these 404s
    // too. It is tested after the lookup, so reading a hostname that does not exist uses none of
    // it up.
    if (propagation_left_ > 0) {
      --propagation_left_;
      return ServiceProblem(404, "Not Found", "change not propagated yet");
    }
    const json& eh = it->second;
    // The security type comes from the secure flag alone, so a SHARED_CERT hostname is shown as
    // ENHANCED-TLS as well. A missing service binding is sent as null.
    json out = {{"edgeHostnameId", eh["number"]},
                {"recordName", eh["prefix"]},
                {"dnsZone", eh["suffix"]},
                {"securityType", eh["secure"].get<bool>() ? "ENHANCED-TLS" : "STANDARD-TLS"},
                {"useDefaultTtl", eh["useDefaultTtl"]},
                {"useDefaultMap", true},
                {"ttl", eh["ttl"]},
                {"map", "a1.tivrak.net"},
                {"ipVersionBehavior", eh["ipVersionBehavior"]},
                {"comments", ""},
                {"chinaCdn", {{"isChinaCdn", false}}},
                {"productId", Trim(eh["productId"], "prd_")},
                {"serialNumber", 1234},
                {"useCases", eh["useCases"]},
                {"httpsServiceBinding", eh["httpsServiceBinding"]}};
    return fp::Reply(200, out.dump());
  });
}

// ---- change requests of the edge-hostname API ----

json FakeAPI::ChangeJSON(int64_t id, const Change& c) const {
  // failed is tested before done because Finish sets both on a failed change. The failure's status
  // and message are the current settings, not a copy held by the change, so altering them also
  // alters how earlier failures read.
  return {{"action", c.action},
          {"changeId", id},
          {"comments", ""},
          {"edgeHostnames", json::array()},
          {"status", c.failed ? failure_status_ : c.done ? "SUCCEEDED" : "PENDING"},
          {"statusMessage", c.failed ? failure_message_
                            : c.done ? "Change request completed"
                                     : "Change request is pending"},
          {"statusUpdateDate", kDate},
          {"submitDate", kDate},
          {"submitter", "tf"},
          {"submitterEmail", "tf@example.com"}};
}

// Ends a change and applies it, either when its reads are used up or when EndChanges is called.
// The caller holds mu_ and makes sure the change is not done yet.
void FakeAPI::Finish(Change& c) {
  c.done = true;
  // The setting is read when the change ends, not when it was requested, so a test can still make
  // a pending change fail.
  if (!failure_status_.empty()) {
    c.failed = true;  // nothing of the change is applied
    return;
  }
  // Set after the failure test, so a failed change causes no propagation delay.
  propagation_left_ = propagation_404s_;
  auto it = edge_hostnames_.find(c.edge_hostname_id);
  // A hostname removed by a test in the meantime is no error; the change still ends as succeeded.
  if (it == edge_hostnames_.end()) return;
  if (c.action == "DELETE") {
    edge_hostnames_.erase(it);
    return;
  }
  json& eh = it->second;
  // Items are applied in order, so of two for the same path the last one wins. The PATCH handler
  // has let in three paths, which is why the final branch needs no test for the service binding.
  for (const auto& item : c.patch) {
    const std::string path = item["path"], op = item["op"];
    if (path == "/ttl") {
      // The TTL arrives as a string of digits and is stored as a number: "600" becomes 600.
      // Setting it also ends the use of the default TTL.
      eh["ttl"] = std::stoll(item["value"].get<std::string>());
      eh["useDefaultTtl"] = false;
    } else if (path == "/ipVersionBehavior") {
      eh["ipVersionBehavior"] = item["value"];
    } else {
      // Removing the binding stores null, the same value a hostname created without one has.
      eh["httpsServiceBinding"] = op == "remove" ? json() : item["value"];
    }
  }
}

void FakeAPI::ServeChanges(fp::FakePlatform& platform) {
  const std::string path = "/dorvu/v1/dns-zones/([^/]+)/edge-hostnames/([^/]+)";
  platform.Handle("PATCH", path, [this, path](const fp::RecordedRequest& r) {
    const auto parts = Captures(r.path, path);
    // An exact comparison: plain application/json is refused, and so is the right type with a
    // parameter such as a charset added.
    if (r.Header("Content-Type") != "application/json-patch+json")
      return ServiceProblem(415, "Unsupported media type");
    const json body = json::parse(r.body, nullptr, false);
    if (body.is_discarded() || !body.is_array()) return ServiceProblem(400, "Bad patch", r.body);
    // The whole patch is checked before anything is stored, so one bad item refuses all of it. The
    // TTL and the IP behavior can only be replaced; the service binding can also be added or
    // removed. An empty list passes and makes a change that edits nothing.
    for (const auto& item : body) {
      const std::string p = item.value("path", ""), op = item.value("op", ""), v = item.value("value", "");
      const bool ok = (p == "/ttl" && op == "replace" && !v.empty() &&
                       v.find_first_not_of("0123456789") == std::string::npos) ||
                      (p == "/ipVersionBehavior" && op == "replace" && kIPBehaviors.count(v)) ||
                      (p == "/httpsServiceBinding" &&
                       ((op == "remove") || ((op == "replace" || op == "add") && kBindings.count(v))));
      if (!ok) return ServiceProblem(400, "Invalid patch item", item.dump());
    }
    std::lock_guard lock(mu_);
    // The path gives the zone first and the record name second, in the order FindEdgeHostname
    // takes them.
    const std::string id = FindEdgeHostname(parts[0], parts[1]);
    if (id.empty()) return ServiceProblem(404, "Not Found");
    // Recorded after the last check, so Patches returns accepted patches and leaves refused ones
    // out.
    patches_.push_back(body);
    const int64_t change = next_id_++;
    // The hostname itself is not touched yet. The change carries the patch, and Finish applies it
    // once the pending reads are used up.
    changes_[change] = {
        .edge_hostname_id = id, .action = "EDIT", .patch = body, .reads_left = pending_reads_, .done = false};
    return fp::Reply(202, ChangeJSON(change, changes_[change]).dump());
  });
  platform.Handle("DELETE", path, [this, path](const fp::RecordedRequest& r) {
    const auto parts = Captures(r.path, path);
    std::lock_guard lock(mu_);
    const std::string id = FindEdgeHostname(parts[0], parts[1]);
    if (id.empty()) return ServiceProblem(404, "Not Found");
    const int64_t change = next_id_++;
    // The hostname stays readable, and its name stays taken, until this change ends; Finish then
    // erases it.
    changes_[change] = {.edge_hostname_id = id,
                        .action = "DELETE",
                        .patch = json(),
                        .reads_left = pending_reads_,
                        .done = false};
    json out = ChangeJSON(change, changes_[change]);
    return fp::Reply(202, out.dump());
  });
  platform.Handle("GET", "/dorvu/v1/change-requests/(\\d+)", [this](const fp::RecordedRequest& r) {
    const int64_t id = std::stoll(Captures(r.path, "/dorvu/v1/change-requests/(\\d+)")[0]);
    std::lock_guard lock(mu_);
    auto it = changes_.find(id);
    if (it == changes_.end()) return ServiceProblem(404, "Not Found");
    Change& c = it->second;
    // With 2 pending reads, the first two report PENDING, and the third ends the change and
    // already reports the outcome. Testing done first keeps a finished change from being applied
    // again.
    if (!c.done && c.reads_left-- <= 0) Finish(c);
    return fp::Reply(200, ChangeJSON(id, c).dump());
  });
}

// ---- the domain-validation API ----

json FakeAPI::DomainJSON(const Key& k, const Domain& d, bool search) const {
  // validated overrides the stored status, which may still say in progress. Method and completion
  // date are null until there is something to show.
  json out = {{"accountId", fixture::kAccount},
              {"domainName", k.first},
              {"domainStatus", d.validated ? "VALIDATED" : d.status},
              {"validationScope", k.second},
              {"validationMethod", d.method.empty() ? json() : json(d.method)},
              {"validationRequestedBy", "tf-user"},
              {"validationRequestedDate", kDate},
              {"validationCompletedDate", d.validated ? json(kCompleted) : json()}};
  // Challenges are sent only while the domain is not validated, so a client cannot count on them
  // afterwards.
  if (!d.validated) {
    out["validationChallenge"] = {
        {"cnameRecord", {{"name", "_acme-challenge." + k.first}, {"target", k.first + ".dv.example"}}},
        {"txtRecord", {{"name", "_tivrak-challenge." + k.first}, {"value", "tok-" + k.first}}},
        {"httpRedirect", {{"from", "http://" + k.first + "/.well-known/x"}, {"to", "http://dv.example/x"}}},
        {"expirationDate", "2026-02-01T00:00:00Z"}};
  }
  if (search) out["validationLevel"] = "FQDN";
  return out;
}

void FakeAPI::ServeDomains(fp::FakePlatform& platform) {
  const std::string base = "/domain-validation/v1/domains";
  // Gives nullopt for a body that is not JSON, has no domains array or has an empty one; each
  // caller turns that into a 400. The handlers capture this lambda by value because they outlive
  // the function that creates it.
  auto body_domains = [](const fp::RecordedRequest& r) -> std::optional<json> {
    const json b = json::parse(r.body, nullptr, false);
    if (b.is_discarded() || !b.contains("domains") || !b["domains"].is_array() || b["domains"].empty())
      return std::nullopt;
    return b["domains"];
  };
  platform.Handle("POST", base, [this, body_domains](const fp::RecordedRequest& r) {
    auto wanted = body_domains(r);
    if (!wanted) return ServiceProblem(400, "Bad request");
    std::lock_guard lock(mu_);
    json errors = json::array(), successes = json::array();
    // Each domain is decided by itself, and the reply is 207 with both lists, so a client has to
    // look at errors even when some domains went through. A domain named twice in one request
    // succeeds once and is then reported as existing.
    for (const auto& w : *wanted) {
      const Key k{w.value("domainName", ""), w.value("validationScope", "")};
      // Refusal goes by name at any scope, while existence goes by name and scope: a name
      // registered at HOST can still be registered at WILDCARD.
      if (refused_.count(k.first) || domains_.count(k)) {
        errors.push_back({{"type", "/problems/refused"},
                          {"title", domains_.count(k) ? "Domain already exists" : "Domain is not allowed"},
                          {"detail", "The domain cannot be registered."},
                          {"domainName", k.first},
                          {"validationScope", k.second}});
        continue;
      }
      domains_[k] = Domain{};
      successes.push_back(DomainJSON(k, domains_[k], false));
    }
    return fp::Reply(207, json{{"errors", errors}, {"successes", successes}}.dump());
  });
  platform.Handle("DELETE", base, [this, body_domains](const fp::RecordedRequest& r) {
    auto wanted = body_domains(r);
    if (!wanted) return ServiceProblem(400, "Bad request");
    std::lock_guard lock(mu_);
    // One domain not registered refuses the whole request, as a domain read does.
    for (const auto& w : *wanted) {
      const Key k{w.value("domainName", ""), w.value("validationScope", "")};
      if (!domains_.count(k)) return ServiceProblem(404, "Domain not found", k.first);
    }
    // Runs after the loop above has found all the domains, so a refused request removes nothing. A
    // domain named twice is harmless, as erasing a missing key does nothing.
    for (const auto& w : *wanted) domains_.erase({w.value("domainName", ""), w.value("validationScope", "")});
    return fp::Reply(204);
  });
  platform.Handle("GET", base, [this](const fp::RecordedRequest& r) {
    auto q = r.QueryValues();
    // Left-out values mean page 1 with 1000 entries. The bounds of 10 and 1000 apply to what the
    // client asks for, not to the lower cap a test may set.
    const int64_t page = q.count("page") ? std::stoll(q["page"]) : 1;
    const int64_t asked = q.count("pageSize") ? std::stoll(q["pageSize"]) : 1000;
    if (q["paginate"] == "false" || page < 1 || asked < 10 || asked > 1000) {
      return ServiceProblem(400, "Bad paging");
    }
    std::lock_guard lock(mu_);
    // The cap lets a test get several pages from few domains. With 25 domains and a cap of 10,
    // page 3 holds entries 20 to 24; hasNext is true on page 2 (20 < 25) and false on page 3 (30 <
    // 25). The reply states the capped size, which a client should page by.
    const int64_t size = std::min<int64_t>(asked, max_page_size_);
    json list = json::array();
    int64_t i = 0;
    for (const auto& [k, d] : domains_) {
      if (i >= (page - 1) * size && i < page * size) list.push_back(DomainJSON(k, d, false));
      ++i;
    }
    const int64_t total = static_cast<int64_t>(domains_.size());
    return fp::Reply(200, json{{"domains", list},
                               {"metadata",
                                {{"hasNext", page * size < total},
                                 {"hasPrevious", page > 1},
                                 {"page", page},
                                 {"pageSize", size},
                                 {"totalItems", total}}},
                               {"links", json::array()}}
                              .dump());
  });
  platform.Handle("GET", base + "/([^/]+)", [this, base](const fp::RecordedRequest& r) {
    auto q = r.QueryValues();
    // The scope comes from the query. If it is left out, the key has an empty scope and does not
    // match a domain registered at HOST or WILDCARD.
    const Key k{Captures(r.path, base + "/([^/]+)")[0], q["validationScope"]};
    std::lock_guard lock(mu_);
    auto it = domains_.find(k);
    if (it == domains_.end()) return ServiceProblem(404, "Domain not found");
    json out = DomainJSON(k, it->second, false);
    // The history is a single fixed entry, whatever has happened to the domain since.
    if (q["includeDomainStatusHistory"] == "true") {
      out["domainStatusHistory"] = {{{"domainStatus", "REQUEST_ACCEPTED"},
                                     {"modifiedDate", kDate},
                                     {"modifiedUser", "tf-user"},
                                     {"message", "Domain added"}}};
    }
    return fp::Reply(200, out.dump());
  });
  platform.HandleRead("POST", base + "/search", [this, body_domains](const fp::RecordedRequest& r) {
    auto wanted = body_domains(r);
    if (!wanted) return ServiceProblem(400, "Bad request");
    std::lock_guard lock(mu_);
    json out = json::array();
    for (const auto& w : *wanted) {
      const Key k{w.value("domainName", ""), w.value("validationScope", "")};
      auto it = domains_.find(k);
      // Unknown domains are left out of the answer, unlike the delete and validate-now requests,
      // which answer 404. A client has to compare the answer with what it asked for.
      if (it == domains_.end()) continue;
      Domain& d = it->second;
      // Each search of a domain counts one down. With 2 left, the first two searches still show it
      // unvalidated; the third finds 0, validates it and reports that in the same reply. A
      // negative count is not lowered, so searching does not validate such a domain.
      if (!d.validated && d.searches_left >= 0 && d.searches_left-- == 0) d.validated = true;
      out.push_back(DomainJSON(k, d, true));
    }
    return fp::Reply(200, json{{"domains", out}}.dump());
  });
  platform.Handle("POST", base + "/validate-now", [this, body_domains](const fp::RecordedRequest& r) {
    auto wanted = body_domains(r);
    if (!wanted) return ServiceProblem(400, "Bad request");
    std::lock_guard lock(mu_);
    json out = json::array();
    for (const auto& w : *wanted) {
      const Key k{w.value("domainName", ""), w.value("validationScope", "")};
      const std::string method = w.value("validationMethod", "");
      auto it = domains_.find(k);
      if (it == domains_.end()) return ServiceProblem(404, "Domain not found", k.first);
      if (method != "DNS_CNAME" && method != "DNS_TXT" && method != "HTTP")
        return ServiceProblem(400, "Bad method", method);
      Domain& d = it->second;
      // The latest method is recorded even for a domain already validated, but its status then
      // stays as it is.
      d.method = method;
      if (!d.validated) {
        d.status = "VALIDATION_IN_PROGRESS";
        // A repeated request starts the count again, so a client that keeps asking puts off its
        // own validation.
        d.searches_left = searches_until_validated_;
      }
      out.push_back({{"domainName", k.first},
                     {"domainStatus", d.validated ? "VALIDATED" : d.status},
                     {"validationScope", k.second}});
    }
    return fp::Reply(200, json{{"domains", out}}.dump());
  });
}

// ---- test controls ----

std::string FakeAPI::AddCPCode(const std::string& name, const std::string& product) {
  // Creates a CP code directly, without the checks of the POST handler: the product need not
  // belong to the contract, and the name may be empty.
  std::lock_guard lock(mu_);
  const std::string id = "cpc_" + std::to_string(next_id_++);
  cp_codes_[id] = {.name = name,
                   .pending_name = "",
                   .product = product,
                   .contract = made_in_contract_,
                   .group = made_in_group_,
                   .reads_until_renamed = 0};
  return id;
}
void FakeAPI::RemoveCPCode(const std::string& id) {
  // Takes effect at once and leaves the client to find out through a 404. An unknown ID is
  // ignored.
  std::lock_guard lock(mu_);
  cp_codes_.erase(id);
}
std::optional<std::string> FakeAPI::CPCodeName(const std::string& id) const {
  // Gives the name the property API shows, so during a pending rename it is still the old one;
  // nullopt means there is no such CP code. Asking here does not count as a read.
  std::lock_guard lock(mu_);
  auto it = cp_codes_.find(id);
  if (it == cp_codes_.end()) return std::nullopt;
  return it->second.name;
}
size_t FakeAPI::CPCodeCount() const {
  std::lock_guard lock(mu_);
  return cp_codes_.size();
}
void FakeAPI::set_rename_reads(int n) {
  // Copied into a rename when it is requested, so this has to be set before the PUT it should
  // delay.
  std::lock_guard lock(mu_);
  rename_reads_ = n;
}
void FakeAPI::set_listing_reads(int n) {
  // Applies to hostnames created from now on and also shortens waits under way.
  std::lock_guard lock(mu_);
  listing_reads_ = n;
  // The minimum keeps a wait from growing: with n at 2, a hostname with 5 reads left drops to 2,
  // and one with 1 left stays at 1. Setting 0 shows all hostnames at once.
  for (auto& [id, left] : listing_left_) left = std::min(left, n);
}
void FakeAPI::set_change_failure(std::string status, std::string message) {
  // Applies to each change that ends while the status is set, including those already requested.
  // An empty status lets later changes succeed again.
  std::lock_guard lock(mu_);
  failure_status_ = std::move(status);
  failure_message_ = std::move(message);
}

void FakeAPI::set_pending_reads(int n) {
  // Copied into a change when it is requested; changes already pending keep their count, and
  // EndChanges can end them.
  std::lock_guard lock(mu_);
  pending_reads_ = n;
}
void FakeAPI::EndChanges() {
  // Ends pending changes in one go, whatever reads they have left, and just as a read would: they
  // fail if a failure is set and otherwise start the propagation count.
  std::lock_guard lock(mu_);
  for (auto& [id, c] : changes_) {
    if (!c.done) Finish(c);
  }
}
void FakeAPI::set_propagation_404s(int n) {
  // Takes effect with the next change that succeeds, when Finish copies it; a count already
  // running is not altered.
  std::lock_guard lock(mu_);
  propagation_404s_ = n;
}
std::string FakeAPI::AddEdgeHostname(const std::string& prefix, const std::string& suffix,
                                     const std::string& product_id) {
  // Skips the change from creation request to listing: the hostname has no read count and is
  // visible at once. Neither the product nor an existing hostname of the same name is checked.
  std::lock_guard lock(mu_);
  const int64_t n = next_id_++;
  const std::string id = "ehn_" + std::to_string(n);
  // The secure flag follows from the suffix, and at() throws for one that kSuffixNetworks lacks.
  // The enrollment number is 0 even where a creation request would need one.
  edge_hostnames_[id] = {{"id", id},
                         {"number", n},
                         {"prefix", prefix},
                         {"suffix", suffix},
                         {"productId", product_id},
                         {"secure", kSuffixNetworks.at(suffix) != "STANDARD_TLS"},
                         {"ipVersionBehavior", "IPV4"},
                         {"useCases", json::array()},
                         {"httpsServiceBinding", json()},
                         {"certificate", 0},
                         {"contract", made_in_contract_},
                         {"group", made_in_group_},
                         {"ttl", 300},
                         {"useDefaultTtl", true}};
  return id;
}

void FakeAPI::RemoveEdgeHostname(const std::string& id) {
  // Removes the hostname without a change request, as if someone had deleted it outside the
  // provider.
  std::lock_guard lock(mu_);
  edge_hostnames_.erase(id);
}
std::optional<json> FakeAPI::EdgeHostname(const std::string& id) const {
  // A copy of the stored form, with members such as prefix, suffix and number, not the JSON that
  // either API sends.
  std::lock_guard lock(mu_);
  auto it = edge_hostnames_.find(id);
  if (it == edge_hostnames_.end()) return std::nullopt;
  return it->second;
}
size_t FakeAPI::EdgeHostnameCount() const {
  std::lock_guard lock(mu_);
  return edge_hostnames_.size();
}
std::vector<json> FakeAPI::Patches() const {
  // Returns a copy made under the lock, in the order in which the patches were accepted.
  std::lock_guard lock(mu_);
  return patches_;
}
void FakeAPI::RefuseDomain(const std::string& name) {
  // Applies to later registrations at any scope. A domain already registered stays, and the
  // challenge handler does not look at this list.
  std::lock_guard lock(mu_);
  refused_.insert(name);
}
void FakeAPI::AddDomain(const std::string& name, const std::string& scope, bool validated) {
  // Sets the domain up directly, past the list of refused names. An existing entry is replaced,
  // which also drops its method and its search count.
  std::lock_guard lock(mu_);
  Domain d;
  d.validated = validated;
  domains_[{name, scope}] = d;
}
void FakeAPI::RemoveDomain(const std::string& name, const std::string& scope) {
  // The scope has to match too; the same name at another scope is kept.
  std::lock_guard lock(mu_);
  domains_.erase({name, scope});
}
bool FakeAPI::HasDomain(const std::string& name, const std::string& scope) const {
  std::lock_guard lock(mu_);
  return domains_.count({name, scope}) > 0;
}
void FakeAPI::set_searches_until_validated(int n) {
  // Copied when a validation or a challenge is requested, so validations under way keep their
  // count. A negative number holds them open until EndValidations is called.
  std::lock_guard lock(mu_);
  searches_until_validated_ = n;
}
void FakeAPI::EndValidations() {
  // Completes the validations that have been requested. Domains that were registered without a
  // request for validation are left alone.
  std::lock_guard lock(mu_);
  for (auto& [key, d] : domains_) {
    if (!d.validated && d.status == "VALIDATION_IN_PROGRESS") d.validated = true;
  }
}
void FakeAPI::Invalidate(const std::string& name, const std::string& scope) {
  // Puts the domain back to its state right after registration: method, status and count are gone,
  // so it has to be validated anew. An unknown domain is not created by this.
  std::lock_guard lock(mu_);
  auto it = domains_.find({name, scope});
  if (it != domains_.end()) it->second = Domain{};
}
void FakeAPI::set_max_page_size(int n) {
  // Caps the page size from the next listing on; since the smaller of the two values is used, it
  // cannot raise what a client asked for. It has to be at least 1, or pages would come out empty.
  std::lock_guard lock(mu_);
  max_page_size_ = n;
}

}  // namespace tivrak::provider::products::property::testsupport
