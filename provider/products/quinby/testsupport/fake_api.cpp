/*
 * Serves an in-memory imitation of a management API: the constructor and HandleAccess register one
 * handler for each method and path on the fake platform, and requests then read and change the
 * maps kept here. Tests reach the same state from the other side, through methods that seed
 * objects, force refusals or read back what was stored. Most handlers and test methods take mu_
 * first, and the private helpers they share, such as Knows, App, NextID and Stamped, take no lock
 * and count on the caller holding it. An application carries a "record" if it was made by a POST;
 * one seeded by AddApplication has none and can be read but not changed through the API.
 */
#include "provider/products/quinby/testsupport/fake_api.h"

#include <algorithm>

#include <fmt/format.h>

// The platform's rules this fake keeps, each where its handler applies it:
// - a list of a contract the platform does not know is refused (400), and a connector, a
//   certificate, an application, a service or a rule that is not there answers 404;
// - a connector is made with a name and waits for its approval; an approval makes it ready;
// - a certificate's deployment is refused (403) where the tenant lacks the feature;
// - an application is made with its profile, type and client mode; an update takes what its body
//   carries, leaves it changed and not deployed, and is refused (400) where it changes the host or
//   the domain of a deployed application, which is revoked first;
// - every application has its services, the access-control one among them;
// - an assignment of agents, identity providers, directories and groups names what the platform
//   holds (400 otherwise), and directories and groups need the application's identity provider;
// - an application's connectors answer under their names as they are now;
// - every list is paged as the API pages it.
namespace tivrak::provider::products::quinby::testsupport {

namespace fp = testing::fakeplatform;
using nlohmann::json;

namespace {

// Called like a function with status, title and detail, it builds the error replies of the
// handlers below.
const fp::Problems Problem({.type_prefix = "/plov/problems/", .status_member = false});
constexpr const char* kBase = "/plov/v1/mgmt-pop";

// A request without the parameter gives an empty contract, which the handlers then look up like
// any other name.
std::string Contract(const fp::RecordedRequest& r) { return fp::QueryValue(r.raw_query, "contractId").value_or(""); }

// Picks the i-th path segment after the prefix. For
// ".../services/svc-app-000001/rules/rule-000002" with the prefix ".../services/", 0 gives
// "svc-app-000001", 1 gives "rules" and 2 gives "rule-000002". An index past the end gives an
// empty string, which then misses in the maps.
std::string Segment(const fp::RecordedRequest& r, std::string_view prefix, size_t i = 0) {
  auto parts = fp::Segments(r.path, prefix);
  return i < parts.size() ? parts[i] : "";
}

fp::Reply JSON(int status, const json& j) { return fp::Reply(status, j.dump()); }

// What a list of a contract the platform does not know is answered.
fp::Reply UnknownContract(const std::string& contract) {
  return Problem(400, "Bad Request", "invalid contract " + contract);
}

}  // namespace

// Padded, so that the objects list in the order they were made.
std::string FakeAPI::NextID(const char* prefix) { return fmt::format("{}{:06}", prefix, next_id_++); }

// Cuts one page out of the full list. With 5 objects, offset 2 and limit 2, it takes the indices 2
// and 3, and as 2 + 2 < 5 it reports a next page. A limit of 0 or none takes everything from the
// offset on, and an offset past the end gives no objects. Both parameters have to be numbers where
// given, since std::stoll throws otherwise.
json FakeAPI::Page(const std::vector<json>& all, const std::string& raw_query) const {
  const int64_t offset = std::stoll(fp::QueryValue(raw_query, "offset").value_or("0"));
  const int64_t limit = std::stoll(fp::QueryValue(raw_query, "limit").value_or("0"));
  const int64_t size = static_cast<int64_t>(all.size());
  const int64_t take = limit > 0 ? limit : size;
  json objects = json::array();
  for (int64_t i = offset; i < std::min(size, offset + take); ++i) objects.push_back(all[static_cast<size_t>(i)]);
  // A test's reported limit changes the number in the answer alone; the page is still cut by the
  // limit that was asked for.
  const int64_t reported = reported_limit_.value_or(limit);
  const bool more = offset + take < size;
  // "next" and "previous" are fixed markers that tell whether there is more, not paths that lead
  // to the page. The total counts the whole list, not this page.
  return {{"meta",
           {{"limit", reported},
            {"next", more ? json("/next") : json(nullptr)},
            {"offset", offset},
            {"previous", offset > 0 ? json("/prev") : json(nullptr)},
            {"total_count", size}}},
          {"objects", objects}};
}

// The state decides which half of the fields is filled. Below 4 there is a download URL and no
// check-in, address, version or region; from 4 on it is the other way round. The ID comes in
// separately because the stored connector is kept under it.
json FakeAPI::ConnectorJSON(const std::string& id, const Connector& c) const {
  return {{"name", c.name},
          {"activation_code", nullptr},
          {"advanced_settings", {{"network_info", c.networks}}},
          {"agent_infra_type", 1},
          {"agent_type", 1},
          {"agent_upgrade_enabled", true},
          {"agent_upgrade_suspended", false},
          {"agent_version", nullptr},
          {"data_service", true},
          {"debug_channel_permitted", c.debug},
          {"description", c.description ? json(*c.description) : json("")},
          {"dhcp", "enabled"},
          {"download_url", c.state < 4 ? json("https://download.example/" + id) : json(nullptr)},
          {"last_checkin", c.state >= 4 ? json(1714979289) : json(nullptr)},
          {"os_version", c.state >= 4 ? json("2.1") : json(nullptr)},
          {"package", c.package},
          {"policy", ""},
          {"private_ip", c.state >= 4 ? json("10.1.2.3") : json(nullptr)},
          {"public_ip", c.state >= 4 ? json("203.0.113.7") : json(nullptr)},
          {"reach", c.state >= 4 ? 1 : 0},
          {"region", c.state >= 4 ? json("us-east") : json(nullptr)},
          {"state", c.state},
          {"status", 1},
          {"tz", nullptr},
          {"unification_status", 0},
          {"up_apps_count", 0},
          {"up_dir_count", 0},
          {"uuid", "uuid-" + id},
          {"uuid_url", id}};
}

// An application stores just the connector's uuid_url, so the name is looked up at the time of the
// answer and follows a rename. A connector that is gone from the store answers with an empty name.
json FakeAPI::AssignedAgent(const json& assigned) const {
  const std::string id = assigned.value("uuid_url", "");
  const std::optional<Connector> c = connectors_.Get(id);
  return {{"name", c ? c->name : ""}, {"uuid_url", id}};
}

// The stored private key and password are left out of the answer on purpose of its shape: a client
// can learn them from no read. Applications and identity providers are kept as names, and their
// IDs are made from these, so the name "ledger" is listed as "app-ledger".
json FakeAPI::CertificateJSON(const std::string& id, const Certificate& c) const {
  json apps = json::array(), idps = json::array();
  for (const std::string& n : c.app_names) apps.push_back({{"name", n}, {"uuid_url", "app-" + n}, {"app_status", 1}});
  for (const std::string& n : c.idp_names) idps.push_back({{"name", n}, {"uuid_url", "idp-" + n}, {"idp_status", 2}});
  return {{"app_count", c.app_names.size()},
          {"cert", c.cert},
          {"cert_type", c.type},
          {"cn", c.name + ".example"},
          {"created_at", c.created_at},
          {"days_left", 300},
          {"description", nullptr},
          {"dir_count", 0},
          {"expired_at", 1767225600},
          {"host_name", nullptr},
          {"issued_at", "2024-01-01T00:00:00+01:00"},
          {"issuer", "CN=Example CA"},
          {"modified_at", "2024-01-03T00:00:00Z"},
          {"name", c.name},
          {"resource", "/certificates/" + id},
          {"resource_uri", {{"href", "/certificates/" + id}}},
          {"status", 1},
          {"subject", "CN=" + c.name},
          {"uuid_url", id},
          {"apps", apps},
          {"idps", idps},
          {"cert_idps", idps},
          {"client_cert_idps", json::array()},
          {"saml_cert_idps", nullptr}};
}

// The handlers capture this, so the object has to stay in place for as long as the platform may
// still pass requests to it.
FakeAPI::FakeAPI(fp::FakePlatform& platform) {
  const std::string agents = std::string(kBase) + "/agents";
  platform.Handle("POST", agents, [this](const fp::RecordedRequest& r) {
    // With exceptions turned off, a malformed body comes back as a discarded value, which the next
    // line answers with the same 400 as a missing or empty name.
    json b = json::parse(r.body, nullptr, false);
    if (b.is_discarded() || b.value("name", "").empty()) return Problem(400, "Bad Request", "name is required");
    Connector c;
    c.contract = Contract(r);
    c.name = b["name"];
    // Indexing a json that is not const adds a null for a missing key, so a description that is
    // absent and one that is null both leave the field unset.
    if (b["description"].is_string()) c.description = b["description"].get<std::string>();
    c.debug = b.value("debug_channel_permitted", false);
    c.package = b.value("package", 0);
    // The body has to carry network_info as an array of strings, empty if there are none, because
    // the conversion throws on null.
    c.networks = b["advanced_settings"]["network_info"].get<std::vector<std::string>>();
    std::lock_guard lock(mu_);
    const std::string id = NextID("agent-");
    connectors_.Put(id, c);
    return JSON(200, ConnectorJSON(id, c));
  });
  platform.Handle("GET", agents, [this](const fp::RecordedRequest& r) {
    std::lock_guard lock(mu_);
    // A known contract without connectors gets an empty page; the refusal is for contracts that
    // Knows finds nothing for.
    if (!Knows(Contract(r))) return UnknownContract(Contract(r));
    std::vector<json> all;
    for (const auto& [id, c] : connectors_.All()) {
      if (c.contract == Contract(r)) all.push_back(ConnectorJSON(id, c));
    }
    return JSON(200, Page(all, r.raw_query));
  });
  platform.Handle("GET", agents + "/[^/]+", [this, agents](const fp::RecordedRequest& r) {
    const std::string id = Segment(r, agents + "/");
    std::lock_guard lock(mu_);
    auto c = connectors_.Get(id);
    if (!c) return Problem(404, "Not Found", "agent " + id + " not found");
    return JSON(200, ConnectorJSON(id, *c));
  });
  platform.Handle("PUT", agents + "/[^/]+", [this, agents](const fp::RecordedRequest& r) {
    const std::string id = Segment(r, agents + "/");
    json b = json::parse(r.body, nullptr, false);
    std::lock_guard lock(mu_);
    // Change runs the lambda on the stored connector and gives back what it returns, here a copy
    // for the answer. An unknown ID gives an empty result, which becomes the 404 below.
    auto c = connectors_.Change(id, [&](Connector& c) {
      c.name = b["name"];
      // An update replaces these fields instead of merging them: a description left out is
      // cleared, and a debug flag left out turns false. Contract, package and state stay as they
      // were.
      c.description = b["description"].is_string() ? std::optional<std::string>(b["description"]) : std::nullopt;
      c.debug = b.value("debug_channel_permitted", false);
      c.networks = b["advanced_settings"]["network_info"].get<std::vector<std::string>>();
      return c;
    });
    if (!c) return Problem(404, "Not Found", "agent " + id + " not found");
    ++updates_;
    return JSON(200, ConnectorJSON(id, *c));
  });
  platform.Handle("DELETE", agents + "/[^/]+", [this, agents](const fp::RecordedRequest& r) {
    const std::string id = Segment(r, agents + "/");
    std::lock_guard lock(mu_);
    if (!connectors_.Remove(id)) return Problem(404, "Not Found", "no such agent");
    // A deleted connector is taken off every application it was assigned to.
    for (auto& [uuid, app] : apps_) {
      // An application that never had a connector assigned may have no "agents" member, or a null
      // one. Looking it up with find avoids adding one while looping.
      auto listed = app.find("agents");
      if (listed == app.end() || !listed->is_array()) continue;
      json& assigned = *listed;
      assigned.erase(std::remove_if(assigned.begin(), assigned.end(), [&](const json& a) { return a["uuid_url"] == id; }),
                     assigned.end());
    }
    return fp::Reply(204);
  });
  platform.Handle("POST", agents + "/[^/]+/approve", [this, agents](const fp::RecordedRequest& r) {
    const std::string id = Segment(r, agents + "/");
    // State 4 is what makes ConnectorJSON fill in the check-in, addresses and region and drop the
    // download URL. Approving a connector again leaves it at 4 but is counted once more.
    if (!connectors_.Change(id, [](Connector& c) { c.state = 4; })) return Problem(404, "Not Found", "no such agent");
    ++approvals_;
    return JSON(200, {{"message", "approved"}});
  });

  // ---- certificates ----
  const std::string certs = std::string(kBase) + "/certificates";
  platform.Handle("POST", certs, [this](const fp::RecordedRequest& r) {
    json b = json::parse(r.body, nullptr, false);
    Certificate c;
    c.contract = Contract(r);
    // A certificate made for a host (self-signed) is named after it.
    c.name = b.value("name", b.value("host_name", ""));
    c.cert = b.value("cert", "");
    c.private_key = b.value("private_key", "");
    c.password = b.value("password", "");
    c.type = b.value("cert_type", 0);
    std::lock_guard lock(mu_);
    // Names need not be unique: a replacement made before the old one's delete shares its name.
    const std::string id = NextID("cert-");
    // Stamped advances a shared counter, so it has to be called with mu_ held, as NextID is.
    c.created_at = Stamped();
    certificates_.Put(id, c);
    // Counts creations and updates together; deletions and deployments are not part of it.
    ++cert_writes_;
    json j = CertificateJSON(id, c);
    // The answer to a creation alone has a "password" member, and it is null whatever was sent.
    j["password"] = nullptr;
    return JSON(200, j);
  });
  platform.Handle("GET", certs + "/thin", [this](const fp::RecordedRequest& r) {
    const std::string type = fp::QueryValue(r.raw_query, "cert_type").value_or("");
    const std::string search = fp::QueryValue(r.raw_query, "search").value_or("");
    std::lock_guard lock(mu_);
    std::vector<json> all;
    for (const auto& [id, c] : certificates_.All()) {
      // The type is compared as text, so "cert_type=1" keeps the certificates whose number prints
      // as "1". Without the parameter, all types of the contract are listed.
      if (c.contract != Contract(r) || (!type.empty() && std::to_string(c.type) != type)) continue;
      // The search matches anywhere in the name and respects case: "led" finds "ledger", "Led"
      // does not.
      if (!search.empty() && c.name.find(search) == std::string::npos) continue;
      // A certificate that is not associated has an empty array here, and an associated one has a
      // single entry, whatever number of applications use it.
      json status = json::array();
      if (c.associated) status.push_back({{"logical_pop_id", "lp-1"}, {"pop_name", "US-East"}, {"status", 2}});
      all.push_back({{"name", c.name},
                     {"uuid_url", id},
                     {"cert_type", c.type},
                     {"created_at", c.created_at},
                     {"associated", c.associated},
                     {"deploy_status", status}});
    }
    return JSON(200, Page(all, r.raw_query));
  });
  platform.Handle("GET", certs + "/[^/]+", [this, certs](const fp::RecordedRequest& r) {
    const std::string id = Segment(r, certs + "/");
    auto c = certificates_.Get(id);
    if (!c) return Problem(404, "Not Found", "certificate " + id + " not found");
    std::lock_guard lock(mu_);
    return JSON(200, CertificateJSON(id, *c));
  });
  platform.Handle("PUT", certs + "/[^/]+", [this, certs](const fp::RecordedRequest& r) {
    const std::string id = Segment(r, certs + "/");
    json b = json::parse(r.body, nullptr, false);
    // The fields differ in what happens when the body leaves them out: name and certificate keep
    // their values, while the private key and the password become empty. Type, contract and
    // creation time cannot be changed here.
    auto c = certificates_.Change(id, [&](Certificate& c) {
      c.name = b.value("name", c.name);
      c.cert = b.value("cert", c.cert);
      c.private_key = b.value("private_key", "");
      c.password = b.value("password", "");
      return c;
    });
    if (!c) return Problem(404, "Not Found", "certificate " + id + " not found");
    ++cert_writes_;
    std::lock_guard lock(mu_);
    return JSON(200, CertificateJSON(id, *c));
  });
  platform.Handle("DELETE", certs + "/[^/]+", [this, certs](const fp::RecordedRequest& r) {
    // The delete goes through even if the certificate is marked as associated.
    if (!certificates_.Remove(Segment(r, certs + "/"))) return Problem(404, "Not Found", "no such certificate");
    return fp::Reply(204);
  });
  platform.Handle("POST", certs + "/[^/]+/deploy", [this, certs](const fp::RecordedRequest& r) {
    // The feature is checked before the certificate is looked up, so while it is off an unknown
    // certificate gets 403 and not 404.
    if (deployment_disabled_.load()) {
      return Problem(403, "Forbidden", "feature DecoupleCertAppFeatureKey is not enabled for this tenant");
    }
    if (!certificates_.Has(Segment(r, certs + "/"))) return Problem(404, "Not Found", "no such certificate");
    // Only accepted deployments are counted. The certificate itself is not changed: its associated
    // mark is set by tests through SetAssociated.
    ++deployments_;
    return JSON(200, json::object());
  });

  // ---- read-only lists ----
  platform.Handle("GET", "/plov/v3/mgmt-pop/apps", [this](const fp::RecordedRequest& r) {
    std::lock_guard lock(mu_);
    const std::string contract = Contract(r);
    if (!Knows(contract)) return UnknownContract(contract);
    // The list holds what AddApplication put there. Applications made by a POST are found by their
    // ID but do not appear in it.
    return JSON(200, Page(apps_by_contract_[contract], r.raw_query));
  });
  platform.Handle("GET", std::string(kBase) + "/apps/[^/]+", [this](const fp::RecordedRequest& r) {
    const std::string id = Segment(r, std::string(kBase) + "/apps/");
    std::lock_guard lock(mu_);
    auto it = apps_.find(id);
    if (it == apps_.end()) return Problem(404, "Not Found", "no such app");
    // Creation names no contract: the account's own holds what it makes.
    if (it->second.contains("record")) return JSON(200, it->second["record"]);
    // A seeded application asked for under another contract answers as if it did not exist.
    if (it->second["contract"] != Contract(r)) return Problem(404, "Not Found", "no such app");
    json app = {{"name", it->second["name"]}, {"uuid_url", id}, {"app_profile", 1}, {"app_type", 1},
                {"tls_cipher_suite", it->second["suites"]}};
    return JSON(200, app);
  });
  const std::string apps = std::string(kBase) + "/apps";
  platform.Handle("POST", apps, [this](const fp::RecordedRequest& r) {
    const json body = json::parse(r.body);
    // A field that is absent and one that is 0 are treated alike, so 0 is no valid value for any
    // of the three.
    for (const char* k : {"app_profile", "app_type", "client_app_mode"}) {
      if (body.value(k, 0) == 0) return Problem(400, "Bad Request", std::string(k) + " is required");
    }
    std::lock_guard lock(mu_);
    const std::string id = NextID("app-");
    // A new record has no host and is not deployed. The domain is kept as a number here, while an
    // update carries it as text, so the two need a conversion wherever they meet.
    json rec = {{"uuid_url", id},
                {"name", body["name"]},
                {"description", body.value("description", json(nullptr))},
                {"app_profile", body["app_profile"]},
                {"app_type", body["app_type"]},
                {"client_app_mode", body["client_app_mode"]},
                {"host", nullptr},
                {"domain", 2},
                {"domain_suffix", "fake-apps.example"},
                {"auth_enabled", "false"},
                {"app_deployed", false},
                {"app_status", 1},
                {"app_operational", 1},
                {"orig_tls", ""},
                {"origin_port", 0},
                {"pop", "pop-1"},
                {"popName", "Frankfurt"},
                {"popRegion", "eu-central"},
                {"servers", json::array()},
                {"tunnel_internal_hosts", json::array()},
                {"oidcclients", json::array()},
                {"app_category", {{"name", ""}, {"uuid_url", ""}}},
                {"app_bundle", ""},
                {"advanced_settings", {{"acceleration", "false"}, {"health_check_type", "0"}}}};
    // The "record" member marks the application as made through the API, and the handlers that
    // change one answer 404 without it. The three membership lists start as empty arrays because
    // the listing handlers convert them directly.
    apps_[id] = {{"contract", Contract(r)}, {"name", body["name"]}, {"record", rec},
                 {"idps", json::array()}, {"directories", json::array()}, {"groups", json::array()}};
    // Every application has services; the access-control one is of type 6.
    json services = json::array({{{"service", {{"name", "Web"}, {"service_type", 1}, {"status", "on"},
                                               {"uuid_url", "websvc-" + id}}},
                                  {"status", 1},
                                  {"uuid_url", "appsvc-1-" + id}}});
    // A test can have applications made without the access-control service; Access then gives null
    // for it.
    if (!without_access_service_) {
      services.push_back({{"service", {{"name", "ACL Service"}, {"service_type", 6}, {"status", "off"},
                                       {"uuid_url", "svc-" + id}}},
                          {"status", 1},
                          {"uuid_url", "appsvc-6-" + id}});
    }
    apps_[id]["services"] = services;
    return JSON(200, rec);
  });
  platform.Handle("PUT", apps + "/[^/]+", [this, apps](const fp::RecordedRequest& r) {
    const std::string id = Segment(r, apps + "/");
    const json body = json::parse(r.body);
    std::lock_guard lock(mu_);
    auto it = apps_.find(id);
    if (it == apps_.end() || !it->second.contains("record")) return Problem(404, "Not Found", "no such app");
    json& rec = it->second["record"];
    // Only a deployed application is held to its host and domain. The stored domain 2 is turned
    // into "2" to compare it with the body's text, so "2" passes and "1" is refused. The body is
    // const, so indexing does not add missing keys: host has to be in it here, and app_category
    // and domain further down, if only as null for the host or the category.
    if (rec["app_deployed"].get<bool>() && (body["host"] != rec["host"] || body["domain"] != std::to_string(rec["domain"].get<int64_t>()))) {
      return Problem(400, "Bad Request", "revoke the application before changing its host");
    }
    // Counted after the checks, so refused updates do not show in the number.
    ++app_updates_;
    rec["app_status"] = 2;  // changed, not deployed
    // Keys the body leaves out keep their stored values, and a key it carries replaces the old
    // value whole: advanced_settings are not merged. The profile, type and client mode from the
    // creation are not in the list and stay fixed.
    for (const char* k : {"name", "description", "host", "bookmark_url", "orig_tls", "origin_host", "origin_port",
                          "tunnel_internal_hosts", "servers", "pop", "cert", "auth_enabled", "tls_suite_name",
                          "saml", "oidc", "wsfed", "saml_settings", "wsfed_settings", "advanced_settings"}) {
      if (body.contains(k)) rec[k] = body[k];
    }
    // Region and name of the pop follow from its ID. An ID that no added pop has leaves both as
    // they were.
    for (const json& pop : pops_) {
      if (pop.value("uuid_url", "") == rec.value("pop", "")) {
        rec["popRegion"] = pop.value("region", "");
        rec["popName"] = pop.value("name", "");
      }
    }
    // Unlike the keys copied above, the category and the bundle do not keep their old values: a
    // null category becomes the pair of empty strings that a new application has, and a missing
    // bundle becomes empty.
    rec["app_category"] = body["app_category"].is_null() ? json{{"name", ""}, {"uuid_url", ""}} : body["app_category"];
    rec["app_bundle"] = body.value("app_bundle", "");
    rec["domain"] = std::stoll(body["domain"].get<std::string>());
    // The platform names a host for an application given none.
    if (!rec["host"].is_string() || rec["host"].get<std::string>().empty()) rec["host"] = "app-" + id;
    rec["cname"] = rec["host"].is_string() ? json(rec["host"].get<std::string>() + ".cdn.example") : json(nullptr);
    // The API keeps servers without the TLS flag the client sent.
    for (json& srv : rec["servers"]) srv["orig_tls"] = srv.value("origin_protocol", "") == "https";
    // This is a reference into the record, so all the changes below are stored as well as
    // answered. A value that is not an object is replaced first, because value() throws on one.
    json& adv = rec["advanced_settings"];
    if (!adv.is_object()) adv = json::object();
    // The platform's own forms: one cookie domain as text, headers in an order of its own.
    if (adv.contains("cookie_domain") && adv["cookie_domain"].is_array() && adv["cookie_domain"].size() == 1) {
      adv["cookie_domain"] = adv["cookie_domain"][0];
    }
    if (adv.contains("custom_headers") && adv["custom_headers"].is_array()) {
      // Headers sent as A, B, C come back as C, B, A, so a client that compares them by position
      // sees a difference.
      std::reverse(adv["custom_headers"].begin(), adv["custom_headers"].end());
    }
    // Keeps the setting of each update in the order they came, with an empty string where it was
    // left out, for tests that check the sequence.
    edge_auth_puts_.push_back(adv.value("edge_authentication_enabled", ""));
    // A key is made if the setting is "true" and the settings hold none. Since the body's
    // advanced_settings replace the stored ones, a client that does not send the key back has it
    // made anew, with the same value because it is built from the ID.
    if (adv.value("edge_authentication_enabled", "") == "true" && adv.value("edge_cookie_key", "").empty()) {
      adv["edge_cookie_key"] = "cookie-key-" + id;
      adv["sla_object_url"] = "https://sla.example/" + id;
    }
    // An OpenID Connect application gets the endpoints of its identity provider.
    if (rec.value("oidc", false) && !rec.contains("oidc_settings")) {
      const std::string base = "https://oidc.example/" + id;
      rec["oidc_settings"] = {{"authorization_endpoint", base + "/authorize"},
                              {"token_endpoint", base + "/token"},
                              {"userinfo_endpoint", base + "/userinfo"},
                              {"jwks_uri", base + "/jwks"},
                              {"discovery_url", base + "/.well-known/openid-configuration"},
                              {"certs_uri", base + "/certs"},
                              {"check_session_iframe", ""},
                              {"end_session_endpoint", base + "/logout"},
                              {"openid_metadata", base + "/metadata"}};
    }
    // Identity providers the user leaves open get the platform's own entity ID and certificate.
    for (const char* proto : {"saml", "wsfed"}) {
      const std::string key = std::string(proto) + "_settings";
      // A protocol that is switched off, or one whose settings are no array, is left untouched.
      if (!rec.value(proto, false) || !rec[key].is_array()) continue;
      for (json& conf : rec[key]) {
        json& idp = conf["idp"];
        // Values the client gave are kept. The certificate is filled in only for a self-signed
        // provider, so one that is not self-signed keeps its empty certificate.
        if (idp.value("entity_id", "").empty()) idp["entity_id"] = "https://idp.example/" + id;
        if (idp.value("self_signed", false) && idp.value("sign_cert", "").empty()) idp["sign_cert"] = "CERT-" + id;
        // The key is wiped in the stored record too, since idp refers into it; GetApplication does
        // not show what was sent.
        idp["sign_key"] = "";  // never echoed
      }
    }
    return JSON(200, rec);
  });
  platform.Handle("DELETE", apps + "/[^/]+", [this, apps](const fp::RecordedRequest& r) {
    std::lock_guard lock(mu_);
    auto it = apps_.find(Segment(r, apps + "/"));
    if (it == apps_.end() || !it->second.contains("record")) return Problem(404, "Not Found", "no such app");
    // The application is left in place when deletion is set to fail, so a later attempt can
    // succeed once the setting is lifted.
    if (app_delete_failing_) return Problem(500, "Internal Server Error", "deletion failed");
    apps_.erase(it);
    return fp::Reply(204);
  });
  platform.Handle("POST", apps + "/[^/]+/deploy", [this, apps](const fp::RecordedRequest& r) {
    std::lock_guard lock(mu_);
    auto it = apps_.find(Segment(r, apps + "/"));
    if (it == apps_.end() || !it->second.contains("record")) return Problem(404, "Not Found", "no such app");
    // A refused deployment is not counted and changes nothing.
    if (app_deploy_failing_) return Problem(400, "Bad Request", "deployment refused");
    ++app_deploys_;
    // This attempt is counted and answered with 200, but the empty command ID is the one sign that
    // nothing was deployed: the record keeps its old state.
    if (app_deploy_not_ready_) return JSON(200, {{"cmdid", ""}});
    it->second["record"]["app_deployed"] = true;
    // Takes back the status 2 that an update sets for changes not yet deployed.
    it->second["record"]["app_status"] = 1;
    return JSON(200, {{"cmdid", "cmd-1"}});
  });
  platform.Handle("POST", apps + "/[^/]+/qelt", [this, apps](const fp::RecordedRequest& r) {
    std::lock_guard lock(mu_);
    const std::string id = Segment(r, apps + "/");
    auto it = apps_.find(id);
    if (it == apps_.end() || !it->second.contains("record")) return Problem(404, "Not Found", "no such app");
    // Failing calls are counted as well. As the count ends the nonce and the key, no two answers
    // repeat a value: the first call for "app-000001" gives "key-app-000001-1", and after one
    // failing call the next gives "key-app-000001-3".
    ++qelt_calls_;
    if (qelt_failing_) return Problem(500, "Internal Server Error", "key service unavailable");
    return JSON(200, {{"qelt_enabled", "true"},
                      {"qelt_nonce", fmt::format("nonce-{}-{}", id, qelt_calls_.load())},
                      {"qelt_key", fmt::format("key-{}-{}", id, qelt_calls_.load())}});
  });
  platform.Handle("POST", apps + "/[^/]+/revoke", [this, apps](const fp::RecordedRequest& r) {
    std::lock_guard lock(mu_);
    auto it = apps_.find(Segment(r, apps + "/"));
    if (it == apps_.end() || !it->second.contains("record")) return Problem(404, "Not Found", "no such app");
    ++app_revokes_;
    // With this flag cleared, an update may change host and domain again. The status is not
    // touched.
    it->second["record"]["app_deployed"] = false;
    return JSON(200, {{"status", "revoked"}});
  });
  // Assigned connectors: one list per application; the method parameter tells removal apart.
  platform.Handle("POST", apps + "/[^/]+/agents", [this, apps](const fp::RecordedRequest& r) {
    const std::string id = Segment(r, apps + "/");
    const json body = json::parse(r.body);
    std::lock_guard lock(mu_);
    auto it = apps_.find(id);
    if (it == apps_.end() || !it->second.contains("record")) return Problem(404, "Not Found", "no such app");
    // Indexing adds the member as null on first use, and the next line makes it an array. Creation
    // does not set it up.
    json& assigned = it->second["agents"];
    if (!assigned.is_array()) assigned = json::array();
    // The value is compared in lower case here, while the identity-provider handler expects
    // "DELETE" in capitals.
    const bool remove = fp::QueryValue(r.raw_query, "method").value_or("") == "delete";
    // The conditional picks the counter to raise. It is raised before the agents are looked at, so
    // an assignment refused for an unknown agent counts too.
    ++(remove ? agent_unassigns_ : agent_assigns_);
    for (const json& a : body["agents"]) {
      // A removal lists plain IDs, an assignment lists objects with a "uuid_url".
      const std::string agent = remove ? a.get<std::string>() : a["uuid_url"].get<std::string>();
      auto pos = std::find_if(assigned.begin(), assigned.end(), [&](const json& x) { return x["uuid_url"] == agent; });
      if (remove) {
        // Removing a connector that is not assigned is no error and is passed over.
        if (pos != assigned.end()) assigned.erase(pos);
        continue;
      }
      auto c = connectors_.Get(agent);
      // The agents ahead of the unknown one in the body have been assigned by now and stay so.
      if (!c) return Problem(400, "Bad Request", "no such agent " + agent);
      // A connector assigned a second time is not listed twice.
      if (pos == assigned.end()) assigned.push_back({{"uuid_url", agent}});
    }
    if (remove) return fp::Reply(204);
    json out = json::array();
    // Answers all connectors of the application, not just the ones this request added.
    for (const json& a : assigned) out.push_back({{"agent", AssignedAgent(a)}});
    return JSON(200, out);
  });
  platform.Handle("GET", apps + "/[^/]+/agents", [this, apps](const fp::RecordedRequest& r) {
    std::lock_guard lock(mu_);
    auto it = apps_.find(Segment(r, apps + "/"));
    if (it == apps_.end() || !it->second.contains("record")) return Problem(404, "Not Found", "no such app");
    std::vector<json> all;
    // Before the first assignment the member is missing or null, which gives an empty page.
    if (it->second["agents"].is_array()) {
      for (const json& a : it->second["agents"])
        all.push_back({{"agent", AssignedAgent(a)}, {"resource_uri", {{"href", "/x"}}}});
    }
    return JSON(200, Page(all, r.raw_query));
  });
  platform.Handle("GET", std::string(kBase) + "/appbundle", [this](const fp::RecordedRequest& r) {
    std::lock_guard lock(mu_);
    if (!Knows(Contract(r))) return UnknownContract(Contract(r));
    return JSON(200, Page(bundles_[Contract(r)], r.raw_query));
  });
  platform.Handle("GET", std::string(kBase) + "/appcategories", [this](const fp::RecordedRequest& r) {
    std::lock_guard lock(mu_);
    if (!Knows(Contract(r))) return UnknownContract(Contract(r));
    // The whole list is answered whatever offset or limit the query carries, so it does not go
    // through Page.
    const auto& all = categories_[Contract(r)];
    return JSON(200, {{"meta", {{"limit", 0}, {"next", nullptr}, {"offset", 0}, {"total_count", all.size()}}},
                      {"objects", all}});
  });
  platform.Handle("GET", std::string(kBase) + "/idp", [this](const fp::RecordedRequest& r) {
    std::lock_guard lock(mu_);
    if (!Knows(Contract(r))) return UnknownContract(Contract(r));
    return JSON(200, Page(idps_[Contract(r)], r.raw_query));
  });
  platform.Handle("GET", std::string(kBase) + "/idp/[^/]+/directories", [this](const fp::RecordedRequest& r) {
    const std::string idp = Segment(r, std::string(kBase) + "/idp/");
    std::lock_guard lock(mu_);
    auto it = directories_.find(idp);
    // An identity provider without directories has an empty entry and answers an empty page. The
    // 404 is for one that was not added, or whose entry DropIDPDirectories took away.
    if (it == directories_.end()) return Problem(404, "Not Found", "no such idp");
    return JSON(200, Page(it->second, r.raw_query));
  });
  platform.Handle("GET", std::string(kBase) + "/pops", [this](const fp::RecordedRequest& r) {
    std::lock_guard lock(mu_);
    return JSON(200, Page(pops_, r.raw_query));
  });
  HandleAccess(platform);
}

// The caller holds mu_. One ground is enough: the contract was added by name, or something is
// stored under it.
bool FakeAPI::Knows(const std::string& contract) const {
  // Reads of the lists leave empty entries behind: only what a contract holds makes it known.
  const auto holds = [&](const std::map<std::string, std::vector<json>>& m) {
    auto it = m.find(contract);
    return it != m.end() && !it->second.empty();
  };
  // Certificates and pops are not looked at, so a contract that has nothing else stays unknown.
  if (contracts_.count(contract) || holds(apps_by_contract_) || holds(categories_) || holds(idps_) ||
      holds(bundles_)) {
    return true;
  }
  // Applications made by a POST are found here alone, as they are not entered in
  // apps_by_contract_.
  for (const auto& [id, app] : apps_) {
    if (app.value("contract", "") == contract) return true;
  }
  for (const auto& [id, c] : connectors_.All()) {
    if (c.contract == contract) return true;
  }
  return false;
}

// Gives a pointer into the map, good only while the caller holds mu_ and the entry is not erased.
// It is null for a seeded application too, which is why those answer 404 in the handlers that use
// it.
json* FakeAPI::App(const std::string& id) {
  auto it = apps_.find(id);
  return it == apps_.end() || !it->second.contains("record") ? nullptr : &it->second;
}

// Searches the directories of all identity providers, not just those of the application's own. The
// pointer leads into the map and must not be used after mu_ is released.
const json* FakeAPI::FindDirectory(const std::string& uuid_url) const {
  for (const auto& [idp, dirs] : directories_) {
    for (const json& d : dirs) {
      if (d["uuid_url"] == uuid_url) return &d;
    }
  }
  return nullptr;
}

// The directory comes along because a group's membership also names the directory it belongs to.
// Both pointers are set or both are null, so checking one is enough.
std::pair<const json*, const json*> FakeAPI::FindGroup(const std::string& uuid_url) const {
  for (const auto& [idp, dirs] : directories_) {
    for (const json& d : dirs) {
      for (const json& g : d["groups"]) {
        if (g["uuid_url"] == uuid_url) return {&d, &g};
      }
    }
  }
  return {nullptr, nullptr};
}

// Identity-provider memberships of applications, and their access-control services and rules.
// Unassigning an identity provider drops the application's directories and groups with it.
void FakeAPI::HandleAccess(fp::FakePlatform& platform) {
  const std::string apps = std::string(kBase) + "/apps";
  // Makes a GET handler for one list of the application. The member name is captured as a bare
  // pointer, so it has to be a string literal or something else that outlives the handler.
  auto listing = [this, apps](const char* member) {
    return [this, apps, member](const fp::RecordedRequest& r) {
      std::lock_guard lock(mu_);
      json* app = App(Segment(r, apps + "/"));
      if (!app) return Problem(404, "Not Found", "no such app");
      return JSON(200, Page((*app)[member].get<std::vector<json>>(), r.raw_query));
    };
  };
  platform.Handle("GET", apps + "/[^/]+/idp_membership", listing("idps"));
  platform.Handle("GET", apps + "/[^/]+/directories_membership", listing("directories"));
  platform.Handle("GET", apps + "/[^/]+/groups", listing("groups"));
  platform.Handle("GET", apps + "/[^/]+/services", listing("services"));

  platform.Handle("POST", std::string(kBase) + "/appidp", [this](const fp::RecordedRequest& r) {
    const json body = json::parse(r.body);
    std::lock_guard lock(mu_);
    if (fp::QueryValue(r.raw_query, "method").value_or("") == "DELETE") {
      // The body names memberships and not applications, so all applications made through the API
      // are searched for them.
      for (auto& [id, app] : apps_) {
        if (!app.contains("record")) continue;
        for (const json& gone : body["deleted_objects"]) {
          json& idps = app["idps"];
          for (auto it = idps.begin(); it != idps.end();) {
            // Erasing from a json array invalidates the iterator, so the loop goes on from the one
            // that erase returns and steps forward itself only when it keeps the element.
            it = (*it)["uuid_url"] == gone ? idps.erase(it) : it + 1;
          }
        }
        // Directories and groups go when the last identity provider does; with one of two removed
        // they stay.
        if (app["idps"].empty()) app["directories"] = app["groups"] = json::array();
      }
      // IDs that matched no membership are not reported: the answer is the same 200.
      return JSON(200, json::object());
    }
    json* app = App(body.value("app", ""));
    if (!app) return Problem(400, "Bad Request", "no such app");
    const json* idp = nullptr;
    // The search covers the identity providers of all contracts, whichever contract the
    // application belongs to.
    for (const auto& [contract, all] : idps_) {
      for (const json& i : all) {
        if (i["uuid_url"] == body["idp"]) idp = &i;
      }
    }
    if (!idp) return Problem(400, "Bad Request", "no such idp");
    // The membership gets an ID of its own, with the prefix "appidp-". A removal has to name this
    // one and not the identity provider's.
    const json m = {{"app", {{"app_uuid_url", body["app"]}, {"name", (*app)["name"]}}},
                    {"enable_mfa", ""},
                    {"idp", {{"idp_uuid_url", (*idp)["uuid_url"]}, {"name", (*idp)["name"]}}},
                    {"uuid_url", NextID("appidp-")}};
    (*app)["idps"].push_back(m);
    return JSON(200, m);
  });
  // Directories and groups: a second assignment of the same one changes its setting.
  auto assign = [this](const char* member, const char* list) {
    // "member" is the application's stored list and "list" is the key of the items in the body.
    // Each item of a "data" entry goes to each of its applications, so an entry with 2
    // applications and 3 directories makes 6 assignments.
    return [this, member, list](const fp::RecordedRequest& r) {
      const json body = json::parse(r.body);
      std::lock_guard lock(mu_);
      json out = json::array();
      for (const json& item : body["data"]) {
        for (const json& app_id : item["apps"]) {
          json* app = App(app_id.get<std::string>());
          // An unknown application and one without an identity provider get the same answer, so
          // the identity provider has to be assigned first.
          if (!app || (*app)["idps"].empty()) return Problem(400, "Bad Request", "the app has no idp");
          for (const json& a : item[list]) {
            const std::string id = a["uuid_url"];
            json m = {{"app", {{"app_uuid_url", app_id}, {"name", (*app)["name"]}}},
                      {"enable_mfa", a["enable_mfa"]}};
            // Checked for groups as well, by the group's own ID. Assignments made earlier in the
            // same request stay in place.
            if (refused_directories_.count(id)) return Problem(400, "Bad Request", "directory " + id + " refused");
            if (std::string(member) == "directories") {
              const json* d = FindDirectory(id);
              if (!d) return Problem(400, "Bad Request", "no such directory " + id);
              m["directory"] = {{"directory_uuid_url", id}, {"name", (*d)["name"]}};
            } else {
              auto [d, g] = FindGroup(id);
              if (!g) return Problem(400, "Bad Request", "no such group " + id);
              m["group"] = {{"dir_name", (*d)["name"]}, {"dir_uuid_url", (*d)["uuid_url"]}, {"group_uuid_url", id},
                            {"name", (*g)["name"]}};
            }
            json& all = (*app)[member];
            auto same = std::find_if(all.begin(), all.end(), [&](const json& x) {
              return std::string(member) == "directories" ? x["directory"]["directory_uuid_url"] == id
                                                          : x["group"]["group_uuid_url"] == id;
            });
            // An existing membership keeps its ID and its place in the list; the new object built
            // above is dropped, and no ID is used up for it.
            if (same != all.end()) {
              (*same)["enable_mfa"] = a["enable_mfa"];
            } else {
              m["uuid_url"] = NextID("member-");
              all.push_back(m);
            }
            // The ID answered is the one of the directory or group, not the "member-" ID under
            // which the membership is stored.
            out.push_back({{"app", app_id}, {"enable_mfa", a["enable_mfa"]}, {"uuid_url", id}});
          }
        }
      }
      return JSON(200, out);
    };
  };
  platform.Handle("POST", std::string(kBase) + "/appdirectories", assign("directories", "directories"));
  platform.Handle("POST", std::string(kBase) + "/appgroups", assign("groups", "groups"));

  // The access-control service of an application is "svc-" and the application's uuid_url.
  const std::string services = std::string(kBase) + "/services";
  // The prefix has to stand at the very start: "svc-app-000003" gives the application
  // "app-000003", while its web service "websvc-app-000003" gives null. It goes through App, so
  // the caller holds mu_.
  auto service_app = [this](const std::string& svc) -> json* {
    return svc.rfind("svc-", 0) == 0 ? App(svc.substr(4)) : nullptr;
  };
  platform.Handle("PUT", services + "/[^/]+", [this, services, service_app](const fp::RecordedRequest& r) {
    const std::string svc = Segment(r, services + "/");
    const json body = json::parse(r.body);
    std::lock_guard lock(mu_);
    json* app = service_app(svc);
    if (!app) return Problem(404, "Not Found", "no such service");
    for (json& s : (*app)["services"]) {
      // Only the status is stored; the name in the answer is just what the body said.
      if (s["service"]["uuid_url"] == svc) s["service"]["status"] = body["status"];
    }
    return JSON(200, {{"name", body.value("name", "")}, {"service_type", 6}, {"status", body["status"]},
                      {"uuid_url", svc}, {"settings", json::object()}});
  });
  // Adds to a copy the fields that answers to creating and updating a rule have. The stored rule
  // stays without them, and the list gives it as stored.
  auto rule_answer = [](const json& rule) {
    json out = rule;
    out["action"] = 1;
    out["rule_type"] = 1;
    out["description"] = nullptr;
    return out;
  };
  platform.Handle("GET", services + "/[^/]+/rules", [this, services, service_app](const fp::RecordedRequest& r) {
    const std::string svc = Segment(r, services + "/");
    std::lock_guard lock(mu_);
    if (!service_app(svc)) return Problem(404, "Not Found", "no such service");
    return JSON(200, Page(rules_[svc], r.raw_query));
  });
  platform.Handle("POST", services + "/[^/]+/rules",
                  [this, services, service_app, rule_answer](const fp::RecordedRequest& r) {
                    const std::string svc = Segment(r, services + "/");
                    const json body = json::parse(r.body);
                    std::lock_guard lock(mu_);
                    if (!service_app(svc)) return Problem(404, "Not Found", "no such service");
                    // Refused by name before an ID is drawn, so the next accepted rule gets the
                    // number this one would have had.
                    if (refused_rules_.count(body["name"])) return Problem(400, "Bad Request", "rule refused");
                    json rule = {{"name", body["name"]}, {"status", body["status"]}, {"settings", body["settings"]},
                                 {"uuid_url", NextID("rule-")}};
                    // New rules go to the end, so the list keeps the order of creation.
                    rules_[svc].push_back(rule);
                    return JSON(200, rule_answer(rule));
                  });
  platform.Handle("PUT", services + "/[^/]+/rules/[^/]+",
                  [this, services, rule_answer](const fp::RecordedRequest& r) {
                    const std::string svc = Segment(r, services + "/"), id = Segment(r, services + "/", 2);
                    const json body = json::parse(r.body);
                    std::lock_guard lock(mu_);
                    // The service itself is not looked up here: an unknown one has no rules and
                    // ends in the 404 for the rule.
                    for (json& rule : rules_[svc]) {
                      if (rule["uuid_url"] != id) continue;
                      // The rule keeps its ID and its place in the list while these three fields
                      // are replaced.
                      rule["name"] = body["name"];
                      rule["status"] = body["status"];
                      rule["settings"] = body["settings"];
                      return JSON(200, rule_answer(rule));
                    }
                    return Problem(404, "Not Found", "no such rule");
                  });
  platform.Handle("DELETE", services + "/[^/]+/rules/[^/]+", [this, services](const fp::RecordedRequest& r) {
    const std::string svc = Segment(r, services + "/"), id = Segment(r, services + "/", 2);
    std::lock_guard lock(mu_);
    auto& all = rules_[svc];
    auto it = std::find_if(all.begin(), all.end(), [&](const json& x) { return x["uuid_url"] == id; });
    if (it == all.end()) return Problem(404, "Not Found", "no such rule");
    all.erase(it);
    return fp::Reply(204);
  });
}

// Gives a copy of the application's access settings taken under one lock, so the parts fit
// together. The result is a json null for an application that is unknown or was seeded without a
// record.
json FakeAPI::Access(const std::string& app_uuid_url) const {
  std::lock_guard lock(mu_);
  auto it = apps_.find(app_uuid_url);
  if (it == apps_.end() || !it->second.contains("record")) return nullptr;
  const json& app = it->second;
  // Stays null if the application has no service of type 6.
  json service = nullptr;
  for (const json& s : app["services"]) {
    if (s["service"]["service_type"] == 6) service = s["service"];
  }
  // Looks the rules up without adding an entry, as a const method must; no entry reads as an empty
  // array.
  auto rules = rules_.find("svc-" + app_uuid_url);
  return {{"idps", app["idps"]},
          {"directories", app["directories"]},
          {"groups", app["groups"]},
          {"service", service},
          {"rules", rules == rules_.end() ? json::array() : json(rules->second)}};
}

// Sets the status behind the client's back, finding the service by its type 6 and not by its ID.
// An application that is unknown or has no such service is passed over.
void FakeAPI::SetServiceStatus(const std::string& app_uuid_url, const std::string& status) {
  std::lock_guard lock(mu_);
  if (json* app = App(app_uuid_url)) {
    for (json& s : (*app)["services"]) {
      if (s["service"]["service_type"] == 6) s["service"]["status"] = status;
    }
  }
}

// Holds for assignments from now on; one already made stays, but assigning it again is refused
// too.
void FakeAPI::RefuseDirectory(const std::string& uuid_url) {
  std::lock_guard lock(mu_);
  refused_directories_.insert(uuid_url);
}
// Applies to creating a rule. An update that gives an existing rule this name is accepted.
void FakeAPI::RefuseRule(const std::string& name) {
  std::lock_guard lock(mu_);
  refused_rules_.insert(name);
}

// Adds a rule without a request, as if made outside Terraform. The ID is set here, over one the
// caller may have given, and everything else is listed as it was passed in. The application is not
// checked.
std::string FakeAPI::AddRule(const std::string& app_uuid_url, json rule) {
  std::lock_guard lock(mu_);
  rule["uuid_url"] = NextID("rule-");
  rules_["svc-" + app_uuid_url].push_back(rule);
  return rule["uuid_url"];
}

std::optional<FakeAPI::Connector> FakeAPI::GetConnector(const std::string& uuid_url) const {
  return connectors_.Get(uuid_url);
}
// The connector is stored as given, so its contract has to be filled in for the list of that
// contract to show it and for the contract to become known.
std::string FakeAPI::AddConnector(Connector c) {
  std::lock_guard lock(mu_);
  const std::string id = NextID("agent-");
  connectors_.Put(id, std::move(c));
  return id;
}
// Can set any state, also back below 4, where approval knows just the one. An unknown ID is
// ignored.
void FakeAPI::SetConnectorState(const std::string& uuid_url, int64_t state) {
  connectors_.Change(uuid_url, [&](Connector& c) { c.state = state; });
}
// Unlike a DELETE request, this leaves the connector on the applications it was assigned to, where
// it then answers with an empty name.
void FakeAPI::RemoveConnector(const std::string& uuid_url) { connectors_.Remove(uuid_url); }

std::optional<FakeAPI::Certificate> FakeAPI::GetCertificate(const std::string& uuid_url) const {
  return certificates_.Get(uuid_url);
}
// Gives each certificate a time one minute after the last: the first is 03:04:05.250, the second
// 03:05:05.250, and the 57th, at minute 60, becomes 04:00:05.250. The hour stays below 24 for the
// first 1256 stamps.
std::string FakeAPI::Stamped() {
  const int64_t minute = 4 + certificates_made_++;
  return fmt::format("2024-01-02T{:02}:{:02}:05.250", 3 + minute / 60, minute % 60);
}
std::string FakeAPI::AddCertificate(Certificate c) {
  std::lock_guard lock(mu_);
  const std::string id = NextID("cert-");
  // A time given by the test is kept and does not move the counter on.
  if (c.created_at.empty()) c.created_at = Stamped();
  certificates_.Put(id, std::move(c));
  return id;
}
// The names replace the earlier ones whole, and the certificate's application count and list are
// worked out from them. An unknown ID is ignored.
void FakeAPI::SetAssociated(const std::string& uuid_url, bool associated, std::vector<std::string> apps) {
  certificates_.Change(uuid_url, [&](Certificate& c) {
    c.associated = associated;
    c.app_names = apps;
  });
}
void FakeAPI::RemoveCertificate(const std::string& uuid_url) { certificates_.Remove(uuid_url); }

// Makes a contract known while it holds nothing, so its lists answer empty pages instead of a 400.
void FakeAPI::AddContract(const std::string& contract) {
  std::lock_guard lock(mu_);
  contracts_.insert(contract);
}

// Enters the application twice: in its contract's list, and by ID for the single read. Without a
// "record" it answers 404 to updates, deployments and deletion.
void FakeAPI::AddApplication(const std::string& contract, const std::string& name, const std::string& uuid_url,
                             json cipher_suites) {
  std::lock_guard lock(mu_);
  apps_by_contract_[contract].push_back({{"name", name}, {"uuid_url", uuid_url}});
  apps_[uuid_url] = {{"contract", contract}, {"name", name}, {"suites", std::move(cipher_suites)}};
}
// Gives a copy of the record as it is now, or nothing for an application that is gone or was
// seeded without one.
std::optional<json> FakeAPI::GetApplication(const std::string& uuid_url) const {
  std::lock_guard lock(mu_);
  auto it = apps_.find(uuid_url);
  if (it == apps_.end() || !it->second.contains("record")) return std::nullopt;
  return it->second["record"];
}
// Takes the application away whatever its state, even while deletion is set to fail for requests.
void FakeAPI::RemoveApplication(const std::string& uuid_url) {
  std::lock_guard lock(mu_);
  apps_.erase(uuid_url);
}
// Follows JSON Merge Patch: a null removes the key, objects are merged, and arrays are replaced
// whole. None of the update handler's checks, derived fields or counters apply, so
// {"app_deployed": false} changes just that flag.
void FakeAPI::PatchApplication(const std::string& uuid_url, const json& patch) {
  std::lock_guard lock(mu_);
  if (json* app = App(uuid_url)) (*app)["record"].merge_patch(patch);
}
void FakeAPI::AddBundle(const std::string& contract, const std::string& name, const std::string& uuid_url) {
  std::lock_guard lock(mu_);
  bundles_[contract].push_back({{"name", name}, {"uuid_url", uuid_url}});
}
void FakeAPI::AddCategory(const std::string& contract, const std::string& name, const std::string& uuid_url) {
  std::lock_guard lock(mu_);
  categories_[contract].push_back({{"name", name}, {"uuid_url", uuid_url}});
}
void FakeAPI::AddIDP(const std::string& contract, const std::string& name, const std::string& uuid_url) {
  std::lock_guard lock(mu_);
  idps_[contract].push_back({{"name", name}, {"uuid_url", uuid_url}, {"directory_list", json::array()}});
  // Indexing makes an empty entry, so the directories of a new identity provider answer an empty
  // page and not a 404.
  directories_[uuid_url];
}
void FakeAPI::AddDirectory(const std::string& idp_uuid_url, const std::string& name, const std::string& uuid_url,
                           std::vector<std::pair<std::string, std::string>> groups) {
  json g = json::array();
  // The pairs are the name first and then the uuid_url.
  for (const auto& [n, u] : groups) g.push_back({{"name", n}, {"uuid_url", u}});
  std::lock_guard lock(mu_);
  directories_[idp_uuid_url].push_back({{"name", name}, {"uuid_url", uuid_url}, {"groups", g}});
}
// The update handler reads "uuid_url", "name" and "region" from it; a pop without an ID can match
// an application whose pop is empty.
void FakeAPI::AddPop(json pop) {
  std::lock_guard lock(mu_);
  pops_.push_back(std::move(pop));
}
// The identity provider itself stays listed and can still be assigned, but its directories answer
// 404, and they and their groups can no longer be found for an assignment.
void FakeAPI::DropIDPDirectories(const std::string& idp_uuid_url) {
  std::lock_guard lock(mu_);
  directories_.erase(idp_uuid_url);
}
// Passing no value goes back to reporting the limit of the request.
void FakeAPI::set_reported_limit(std::optional<int64_t> limit) {
  std::lock_guard lock(mu_);
  reported_limit_ = limit;
}

}  // namespace tivrak::provider::products::quinby::testsupport
