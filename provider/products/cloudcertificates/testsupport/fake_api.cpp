/*
 * Answers the lineage, generation and activation requests under one base path from maps held in
 * memory. The constructor registers a single handler that takes the lock, splits the path, asks
 * the matching Refused function before it changes a stored lineage, and answers with JSON. No
 * clock is involved: a stored certificate or a pending activation carries a count of reads, and
 * GET requests run it down until the result shows. The methods after the constructor set up, steer
 * or inspect the same maps under the same mutex. The helpers before it take no lock, so their
 * caller has to hold it.
 */
#include "provider/products/cloudcertificates/testsupport/fake_api.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace tivrak::provider::products::cloudcertificates::testsupport {

namespace fp = testing::fakeplatform;
using nlohmann::json;

namespace {

const std::string kBase = "/ostrel/v2/lineages";
constexpr const char* kCreated = "2025-05-01T10:00:00Z";

const fp::Problems kProblems({.type_prefix = "/error-types/", .instance = "/i/1"});
fp::Reply Problem(int status, const std::string& type, const std::string& detail) {
  return kProblems.Typed(status, type, type, detail);
}

// One page of `all` after the cursor (an index), `key` naming the items.
json Page(const std::vector<json>& all, const std::map<std::string, std::string>& q, const std::string& cursor_key,
          const std::string& key) {
  // Without a pageSize a page holds 25 items, and the cursor is an index into `all`. With 30 items
  // the first page gives 0 to 24 and nextCursor 25; the second gives the last five and no
  // nextCursor, which ends the listing. totalCount is 30 on both.
  const size_t size = q.contains("pageSize") ? std::stoul(q.at("pageSize")) : 25;
  const size_t from = q.contains(cursor_key) ? std::stoul(q.at(cursor_key)) : 0;
  json items = json::array();
  for (size_t i = from; i < all.size() && i < from + size; ++i) items.push_back(all[i]);
  json page{{key, items}, {"totalCount", all.size()}};
  if (from + size < all.size()) page["nextCursor"] = std::to_string(from + size);
  return page;
}

std::string Minute(int n) { return "2025-05-02T10:" + std::string(n < 10 ? "0" : "") + std::to_string(n % 60) + ":00Z"; }

}  // namespace

// ---- The platform's rules: each refusal answers the request it refuses and changes nothing ----

// A lineage's name is held once in the account (a create and a rename).
std::optional<fp::Reply> FakeAPI::RefusedName(int64_t id, const std::string& name) const {
  // The lineage's own id is passed over, so a rename to the name it already has goes through. A
  // create passes an id that is not stored yet.
  for (const auto& [other_id, other] : lineages_) {
    if (other_id != id && other.name == name) return Problem(409, "lineage-name-conflict", "name in use");
  }
  return std::nullopt;
}

// A lineage is deleted only while nothing of it is on production.
std::optional<fp::Reply> FakeAPI::RefusedDelete(const Lineage& l) {
  if (l.production) return Problem(409, "lineage-has-active-production", "active on production");
  return std::nullopt;
}

// A renewal abandons the head: not while the head is on staging, and one with a signed
// certificate only when confirmed.
std::optional<fp::Reply> FakeAPI::RefusedRenewal(const Lineage& l, bool confirmed) {
  // Both sides are optionals, and two empty ones compare equal, so the head has to be tested
  // first; otherwise a lineage with neither head nor staging would be refused.
  if (l.head && l.staging == l.head) return Problem(409, "renew-blocked-head-on-staging", "head on staging");
  if (l.head && !confirmed) {
    for (const Algo& a : l.gens.at(*l.head).algos) {
      if (a.pem) return Problem(409, "confirmation-required", "head has a valid certificate");
    }
  }
  return std::nullopt;
}

// A generation is deleted only when it is deployed nowhere and is not the lineage's last, and the
// rollback candidate only when its removal is acknowledged.
std::optional<fp::Reply> FakeAPI::RefusedGenerationDelete(const Lineage& l, int64_t gid, bool acknowledged) {
  // The first check that fits gives the answer: a lineage's single generation, if it is on
  // staging, is refused as generation-deployed, not as last-generation. Acknowledging the removal
  // lifts just the final check.
  if (!l.gens.contains(gid))
    return Problem(404, "generation-not-found", "no generation " + std::to_string(gid));
  if (l.staging == gid || l.production == gid) return Problem(409, "generation-deployed", "deployed");
  if (l.gens.size() == 1) return Problem(409, "last-generation", "only one");
  if (l.previous == gid && !acknowledged)
    return Problem(409, "generation-delete-conflict", "rollback candidate");
  return std::nullopt;
}

// A completion makes a new head from production: there is production and no head yet.
std::optional<fp::Reply> FakeAPI::RefusedCompletion(const Lineage& l) {
  if (!l.production) return Problem(409, "no-current-production", "nothing on production");
  if (l.head) return Problem(409, "complete-precondition-failed", "a head exists");
  return std::nullopt;
}

// A generation takes a signed certificate once per key type of its own, and none once promoted.
std::optional<fp::Reply> FakeAPI::RefusedUpload(const Gen& g, const json& uploaded) {
  if (g.promoted) return Problem(409, "generation-immutable", "promoted");
  // The uploaded types are all checked before the handler stores anything, so an upload with one
  // good and one unknown key type changes neither. The handler relies on this: it writes through
  // its own lookup without testing for null.
  for (auto& [type, cert] : uploaded.items()) {
    const Algo* found = nullptr;
    for (const Algo& a : g.algos) found = a.key_type == type ? &a : found;
    if (found == nullptr) return Problem(400, "unknown-key-type", type);
    if (found->pem) return Problem(409, "cert-already-uploaded", type);
  }
  return std::nullopt;
}

// A rollback needs a previous production generation, a staging replacement something on staging,
// each for a generation that was on production; a promotion is of the head.
std::optional<fp::Reply> FakeAPI::RefusedActivation(const Lineage& l, const std::string& kind, int64_t gid) {
  // The generation already on production passes too. The handler then finds nothing left to deploy
  // and answers 204, so repeating a finished rollback is no error. REPLACE_STAGING accepts the
  // generation on staging with the same effect.
  if (kind == "ROLLBACK") {
    if (!l.previous) return Problem(409, "rollback-unavailable", "no previous production");
    if (l.production != gid && l.previous != gid) return Problem(400, "lineage-bad-request", "not previous");
  }
  if (kind == "REPLACE_STAGING") {
    if (!l.staging) return Problem(409, "no-current-staging", "nothing on staging");
    if (l.staging != gid && l.production != gid && l.previous != gid) {
      return Problem(400, "lineage-bad-request", "not on production");
    }
  }
  return std::nullopt;
}
std::optional<fp::Reply> FakeAPI::RefusedPromotion(const Lineage& l, int64_t gid) {
  if (l.head == gid) return std::nullopt;
  return Problem(400, "lineage-bad-request", "generation " + std::to_string(gid) + " is not the head");
}

// Stores the generation in the lineage but does not make it the head; callers do that with the
// returned id. The algorithms start without a certificate. Both counters are shared by all
// lineages, so ids do not repeat from one lineage to the next.
int64_t FakeAPI::NewGeneration(Lineage& l, const std::vector<std::string>& key_types) {
  Gen g;
  for (const std::string& k : key_types) g.algos.push_back({k, next_algo_++, std::nullopt, std::nullopt, 0});
  const int64_t id = next_generation_++;
  l.gens[id] = std::move(g);
  return id;
}

std::string FakeAPI::LineageJSON(int64_t id, const Lineage& l, bool expand) const {
  json specs = json::array();
  for (const auto& [t, s] : l.specs) specs.push_back({{"keyType", t}, {"keySize", s}});
  json j{{"accountId", "A-1"},
         {"contractId", l.contract},
         {"geoClass", l.geo},
         {"groupId", l.group},
         {"keySpecs", specs},
         {"lineageCreatedBy", "jdoe"},
         {"lineageCreatedTime", kCreated},
         {"lineageId", id},
         {"lineageModifiedBy", l.modified ? "asmith" : "jdoe"},
         {"lineageModifiedTime", Minute(l.modified)},
         {"lineageName", l.name},
         {"lineageType", l.type},
         {"sans", l.sans},
         {"secureNetwork", l.network},
         {"stackMode", l.stack},
         {"subject", l.subject}};
  if (!expand) return j.dump();
  // `prefix` shapes the member names: head gives headGenerationId and headGenerationStatus,
  // staging gives stagingGenerationId. An id without a stored generation comes out as null, like
  // an unset one.
  const auto pointer = [&](const std::optional<int64_t>& gid, const std::string& prefix) -> json {
    if (!gid || !l.gens.contains(*gid)) return nullptr;
    const Gen& g = l.gens.at(*gid);
    json algos = json::array();
    for (const Algo& a : g.algos) {
      json aj{{"algorithmInstanceId", a.id},
              {"algorithmInstanceCreatedBy", "jdoe"},
              {"algorithmInstanceCreatedTime", kCreated},
              {"certificateStatus", a.pem && a.reads_left == 0 ? "READY_FOR_USE" : "CSR_READY"},
              {"csrPem", "-----BEGIN CERTIFICATE REQUEST-----\nR" + std::to_string(a.id) + "\n-----END CERTIFICATE REQUEST-----"},
              {"keyType", a.key_type}};
      // The certificate shows only when its read count is 0. Until then the algorithm still looks
      // like one waiting with CSR_READY, though the PEM is already stored.
      if (a.pem && a.reads_left == 0) {
        aj["signedCertificatePem"] = *a.pem;
        aj["signedCertificateIssuer"] = "Test CA";
        aj["signedCertificateNotValidAfterDate"] = "2026-05-01T10:00:00Z";
        if (a.chain) aj["trustChainPem"] = *a.chain;
      }
      algos.push_back(aj);
    }
    json p{{"algorithms", algos}, {"generationCreatedBy", "jdoe"}, {"generationCreatedTime", kCreated},
           {prefix + "GenerationId", *gid}, {prefix + "GenerationStatus", g.status}};
    if (g.promoted) p["firstPromotedToProductionTime"] = "2025-05-03T10:00:00Z";
    return p;
  };
  j["head"] = pointer(l.head, "head");
  j["currentProduction"] = pointer(l.production, "production");
  j["previousProduction"] = pointer(l.previous, "previousProduction");
  j["currentStaging"] = pointer(l.staging, "staging");
  return j.dump();
}

void FakeAPI::Finish(int64_t, Activation& a) {
  // The end status is read here, when the activation ends, not when it was requested. FAILED, or
  // another status outside the two tested below, is recorded and leaves the deployment as it was.
  a.status = final_status_;
  if (a.status != "COMPLETE" && a.status != "PARTIAL_SUCCESS") return;
  auto it = lineages_.find(a.lineage);
  if (it == lineages_.end()) return;
  Lineage& l = it->second;
  if (a.network == "STAGING") l.staging = a.generation;
  if (a.network == "PRODUCTION") {
    // A rollback swaps the two: with 502 on production and 501 before it, activating 501 makes 502
    // the previous one. Production has to be copied before it is overwritten, and the test keeps a
    // repeat of the same generation from becoming its own predecessor.
    if (l.production != a.generation) l.previous = l.production;
    l.production = a.generation;
    l.gens[a.generation].promoted = true;
    l.gens[a.generation].status = "ACTIVE";
    // Reaching production ends the generation's time as head, which is what lets RefusedCompletion
    // accept a completion afterwards. Staging does not clear the head.
    if (l.head == a.generation) l.head.reset();
  }
}

FakeAPI::FakeAPI(fp::FakePlatform& platform) {
  // The handler keeps `this`, so the object has to outlive the platform's use of it.
  platform.Handle("", kBase + "(/.*)?", [this](const fp::RecordedRequest& r) -> fp::Reply {
    // Held for the whole request, so a refusal check and the change that follows it see the same
    // state. The helpers called below rely on it.
    std::lock_guard lock(mu_);
    std::vector<std::string> seg = r.path == kBase ? std::vector<std::string>{} : fp::Segments(r.path, kBase + "/");
    const auto q = fp::QueryValues(r.raw_query);
    json body = r.body.empty() ? json() : json::parse(r.body, nullptr, false);
    if (seg.empty() && r.method == "POST") {
      Lineage l;
      l.contract = body.value("contractId", "");
      l.group = body.value("groupId", int64_t{0});
      l.network = body.value("secureNetwork", "");
      l.geo = body.value("geoClass", "STANDARD_WORLDWIDE");
      l.type = body.value("lineageType", "MULTIPLE_GENERATION");
      std::vector<std::string> types;
      for (const json& k : body.value("keySpecs", json::array())) {
        l.specs.emplace_back(k.value("keyType", ""), k.value("keySize", ""));
        types.push_back(k.value("keyType", ""));
      }
      l.stack = l.specs.size() > 1 ? "MULTIPLE_STACK" : "SINGLE_STACK";
      for (const json& s : body.value("sans", json::array())) l.sans.push_back(s.get<std::string>());
      if (body.contains("subject")) {
        for (auto& [k, v] : body["subject"].items()) l.subject[k] = v.get<std::string>();
      }
      // The number is taken before the name is checked, because the default name contains it. A
      // refused create has therefore used up a number, though no lineage is stored.
      const int64_t id = next_lineage_++;
      l.name = body.value("lineageName", "lineage-" + std::to_string(id));
      if (auto refused = RefusedName(id, l.name)) return *refused;
      l.head = NewGeneration(l, types);
      lineages_[id] = l;
      json j = json::parse(LineageJSON(id, l, true));
      j["validationResults"] = {{"warnings",
                                 {{{"type", "/error-types/lineage-activation-warning"},
                                   {"title", "Lineage Not Active"},
                                   {"detail", "The lineage has no active generation."},
                                   {"status", 200},
                                   {"instance", "/w/1"}}}}};
      return fp::Reply(201, j.dump());
    }
    if (seg.empty() && r.method == "GET") {
      if (fail_listings_) return Problem(400, "lineage-bad-request", "listing refused");
      std::vector<int64_t> matches;
      for (const auto& [id, l] : lineages_) {
        if (!q.contains("lineageName") || l.name == q.at("lineageName")) matches.push_back(id);
      }
      const size_t size = q.contains("pageSize") ? std::stoul(q.at("pageSize")) : 50;
      const size_t from = q.contains("after") ? std::stoul(q.at("after")) : 0;
      json list = json::array();
      for (size_t i = from; i < matches.size() && i < from + size; ++i) {
        // expandGenerations counts by its presence; the value is not read.
        list.push_back(json::parse(LineageJSON(matches[i], lineages_.at(matches[i]), q.contains("expandGenerations"))));
      }
      json page{{"lineages", list}, {"totalCount", matches.size()}};
      if (from + size < matches.size()) page["nextCursor"] = std::to_string(from + size);
      return fp::Reply(200, page.dump());
    }
    const int64_t id = std::stoll(seg[0]);
    auto it = lineages_.find(id);
    if (it == lineages_.end()) return Problem(404, "lineage-not-found", "no lineage " + seg[0]);
    Lineage& l = it->second;
    if (seg.size() == 1) {
      if (r.method == "GET") return fp::Reply(200, LineageJSON(id, l, q.contains("expandGenerations")));
      if (r.method == "PATCH") {
        const std::string name = body.at(0).value("value", "");
        if (auto refused = RefusedName(id, name)) return *refused;
        l.name = name;
        ++l.modified;
        return fp::Reply(200, LineageJSON(id, l, false));
      }
      if (r.method == "DELETE") {
        if (auto refused = RefusedDelete(l)) return *refused;
        // `l` refers into the erased entry and must not be used after this line. The lineage's
        // activations stay in their map, but a request for one stops at the lineage lookup with a
        // 404.
        lineages_.erase(it);
        return fp::Reply(204, "");
      }
    }
    if (seg.size() == 2 && seg[1] == "generations" && r.method == "POST") {
      if (auto refused = RefusedRenewal(l, q.contains("confirmAbandonHead"))) return *refused;
      // The old head stays in the lineage under its new status, which is what brings it into the
      // history listing.
      if (l.head) l.gens[*l.head].status = "ABANDONED";
      std::vector<std::string> types;
      for (const auto& [t, sz] : l.specs) types.push_back(t);
      l.head = NewGeneration(l, types);
      Lineage answer = l;
      if (renew_without_head_) answer.head.reset();
      return fp::Reply(201, LineageJSON(id, answer, true));
    }
    if (seg.size() == 3 && seg[1] == "generations" && r.method == "DELETE") {
      const int64_t gid = std::stoll(seg[2]);
      if (auto refused = RefusedGenerationDelete(l, gid, q.contains("acknowledgeRollbackCandidateRemoval")))
        return *refused;
      // Pointers that may name the deleted generation are cleared with it. Staging and production
      // need no such step, since RefusedGenerationDelete has turned away a deployed generation.
      if (l.previous == gid) l.previous.reset();
      if (l.head == gid) l.head.reset();
      l.gens.erase(gid);
      return fp::Reply(204, "");
    }
    if (seg.size() >= 2 && seg[1] == "generations") {
      // Matched before the third segment is read as a number further down; std::stoll would throw
      // on the word complete.
      if (seg.size() == 3 && seg[2] == "complete" && r.method == "POST") {
        if (auto refused = RefusedCompletion(l)) return *refused;
        const auto algos = body.value("algorithms", json::object());
        std::vector<std::string> types;
        for (const auto& [t, s] : l.specs) types.push_back(t);
        const int64_t gid = NewGeneration(l, types);
        Gen& g = l.gens[gid];
        // A key type first takes over the signed certificate production has for it, then an
        // uploaded one replaces it. If production has RSA and ECDSA and the request brings RSA
        // alone, ECDSA is signed at once while RSA shows after sign_after_ reads.
        for (Algo& a : g.algos) {
          for (const Algo& old : l.gens[*l.production].algos) {
            if (old.key_type == a.key_type && old.pem) a.pem = old.pem;
          }
          if (algos.contains(a.key_type)) {
            a.pem = algos[a.key_type].value("signedCertificatePem", "");
            a.reads_left = sign_after_;
          }
        }
        l.head = gid;
        return fp::Reply(201, LineageJSON(id, l, true));
      }
      const int64_t gid = std::stoll(seg[2]);
      auto git = l.gens.find(gid);
      if (git == l.gens.end()) return Problem(404, "generation-not-found", "no generation " + seg[2]);
      Gen& g = git->second;
      if (r.method == "GET") {
        if (fail_generation_reads_) return Problem(400, "lineage-bad-request", "generation unavailable");
        // The count drops before the answer is built: sign_after_ 1 shows the certificate on the
        // first read, 2 on the second. Listings and lineage reads do not run it down.
        for (Algo& a : g.algos) {
          if (a.pem && a.reads_left > 0) --a.reads_left;
        }
        // LineageJSON renders generations only through the four pointers, so any other one is
        // rendered by making it the head of a throwaway copy. The stored lineage keeps its head.
        Lineage copy = l;
        copy.head = gid;
        json p = json::parse(LineageJSON(id, copy, true))["head"];
        p["generationId"] = gid;
        p["generationStatus"] = g.status;
        return fp::Reply(200, p.dump());
      }
      if (r.method == "PATCH") {
        const json uploaded = body.value("algorithms", json::object());
        if (auto refused = RefusedUpload(g, uploaded)) return *refused;
        for (auto& [type, cert] : uploaded.items()) {
          Algo* found = nullptr;
          for (Algo& a : g.algos) found = a.key_type == type ? &a : found;
          // An upload the platform never gets to leaves the generation as it was.
          if (sign_after_ < 0) continue;
          found->pem = cert.value("signedCertificatePem", "");
          if (cert.contains("trustChainPem")) found->chain = cert["trustChainPem"].get<std::string>();
          found->reads_left = sign_after_;
        }
        bool all = true;
        for (const Algo& a : g.algos) all = all && a.pem;
        if (all) g.status = "READY_FOR_USE";
        return fp::Reply(200, json{{"generationId", gid}, {"lineageId", id}, {"generationStatus", g.status},
                                   {"generationModifiedBy", "jdoe"}, {"generationModifiedTime", Minute(1)},
                                   {"algorithms", json::array()},
                                   {"validationResults", upload_report_}}
                                  .dump());
      }
    }
    if (seg.size() == 2 && seg[1] == "history" && r.method == "GET") {
      json items = json::array();
      Lineage copy = l;
      for (const auto& [gid, g] : l.gens) {
        if (g.status != "ARCHIVED" && g.status != "ABANDONED") continue;
        copy.head = gid;
        json p = json::parse(LineageJSON(id, copy, true))["head"];
        p["generationId"] = gid;
        p["generationStatus"] = g.status;
        if (q.contains("includeAlgorithms")) items.push_back(p); else { p["algorithms"] = json::array(); items.push_back(p); }
      }
      return fp::Reply(200, json{{"items", items}}.dump());
    }
    if (seg.size() == 2 && seg[1] == "bindings" && r.method == "GET") {
      std::vector<json> all;
      // Bindings are computed from the index: even ones belong to staging, odd ones to production,
      // multiples of 3 are inactive and multiples of 5 list no network. With 6 bindings, a filter
      // on PRODUCTION leaves h1, h3 and h5, of which h3 is inactive and h5 has an empty network
      // list.
      for (int i = 0; i < l.bindings; ++i) {
        const std::string net = i % 2 ? "PRODUCTION" : "STAGING";
        if (q.contains("network") && q.at("network") != net) continue;
        all.push_back({{"active", i % 3 != 0}, {"hostname", "h" + std::to_string(i) + ".example.com"},
                       {"network", i % 5 == 0 ? json::array() : json{net}}});
      }
      return fp::Reply(200, Page(all, q, "after", "bindings").dump());
    }
    if (seg.size() == 2 && seg[1] == "activity" && r.method == "GET") {
      std::vector<json> all;
      // Counts down, so the highest id comes first. With 3 events the ids are 3, 2, 1: number 2
      // alone has a generation, 502, with a network and an outcome, and number 1 carries a time in
      // the year 1.
      for (int i = l.events; i > 0; --i) {
        json e{{"activityId", i}, {"eventType", "GENERATION_CREATED"}, {"lineageId", id}, {"createdBy", "jdoe"},
               {"createdTime", i == 1 ? "0001-01-01T00:00:00Z" : "2025-05-02T10:00:00.250Z"}};
        if (i % 2 == 0) {
          e["generationId"] = 500 + i;
          e["network"] = "STAGING";
          e["outcome"] = "SUCCESS";
        }
        all.push_back(e);
      }
      return fp::Reply(200, Page(all, q, "after", "events").dump());
    }
    if (seg.size() >= 2 && seg[1] == "activations") {
      const auto activation_json = [](int64_t aid, const Activation& a) {
        return json{{"activationId", aid},
                    {"lineageId", a.lineage},
                    {"activationType", a.type},
                    {"activationStatus", a.status},
                    {"generationId", a.generation},
                    {"activationCreatedTime", "2025-05-03T10:00:00Z"},
                    {"activationModifiedTime", "2025-05-03T10:05:00Z"},
                    {"targetEnvironment", a.network},
                    {"createdBy", "jdoe"},
                    {"modifiedBy", "jdoe"},
                    {"errors", a.status == "FAILED" ? json{{{"type", "deploy"}, {"message", "edge refused"}}}
                                                    : json::array()}};
      };
      if (seg.size() == 2 && r.method == "POST") {
        const std::string kind = body.value("operationType", "");
        const int64_t gid = body.value("generationId", int64_t{0});
        if (auto refused = RefusedActivation(l, kind, gid)) return *refused;
        json asked = body.value("networks", json::array());
        if (kind == "ROLLBACK") asked = json{"PRODUCTION"};
        if (kind == "REPLACE_STAGING") asked = json{"STAGING"};
        std::vector<std::string> networks;
        for (const json& n : asked) {
          const std::string net = n.get<std::string>();
          // A network that already has this generation is dropped. If both were asked for and
          // staging has it, one activation for production results; if none is left, the answer is
          // 204 without a body.
          if ((net == "STAGING" && l.staging == gid) || (net == "PRODUCTION" && l.production == gid)) continue;
          networks.push_back(net);
        }
        if (networks.empty()) return fp::Reply(204, "");
        // Asked only once something is left to deploy. A generation that reached production is no
        // longer the head, so with this check placed earlier, repeating its promotion would give
        // 400 instead of 204.
        if (kind == "PROMOTE") {
          if (auto refused = RefusedPromotion(l, gid)) return *refused;
        }
        json items = json::array();
        for (const std::string& net : networks) {
          Activation a{id, gid, net, kind, "PENDING", activate_after_};
          const int64_t aid = next_activation_++;
          // With activate_after_ at 0 the activation ends within this request. Finish comes before
          // the store, because the map takes a copy and would otherwise keep PENDING.
          if (a.reads_left == 0) Finish(aid, a);
          activations_[aid] = a;
          json item = activation_json(aid, a);
          if (wrong_network_) item["targetEnvironment"] = net == "STAGING" ? "PRODUCTION" : "STAGING";
          items.push_back(item);
        }
        return fp::Reply(202, json{{"items", items}}.dump());
      }
      if (seg.size() == 2 && r.method == "GET") {
        std::vector<json> all;
        // Walks from the highest id down. Listing does not run down the count of a pending
        // activation; reading it by its id does. The page parameter is named cursor here, not
        // after.
        for (auto it2 = activations_.rbegin(); it2 != activations_.rend(); ++it2) {
          if (it2->second.lineage == id) all.push_back(activation_json(it2->first, it2->second));
        }
        return fp::Reply(200, Page(all, q, "cursor", "items").dump());
      }
      if (seg.size() == 3 && r.method == "GET") {
        auto ait = activations_.find(std::stoll(seg[2]));
        if (ait == activations_.end() || ait->second.lineage != id) {
          return Problem(404, "activation-not-found", "no activation " + seg[2]);
        }
        Activation& a = ait->second;
        // The count runs down only while the status is PENDING, so later reads cannot finish the
        // activation twice. With activate_after_ 2, the first read answers PENDING and the second
        // the final status.
        if (a.status == "PENDING" && --a.reads_left <= 0) Finish(ait->first, a);
        return fp::Reply(200, activation_json(ait->first, a).dump());
      }
    }
    return Problem(400, "lineage-bad-request", "unmodelled request " + r.method + " " + r.path);
  });
}

// Applies to certificates uploaded from now on; those already stored keep their own count. A
// negative number makes a PATCH upload answer 200 without storing its certificate.
void FakeAPI::set_sign_after(int reads) {
  std::lock_guard lock(mu_);
  sign_after_ = reads;
}
void FakeAPI::set_activate_after(int reads) {
  std::lock_guard lock(mu_);
  activate_after_ = reads;
}
void FakeAPI::EndActivations() {
  std::lock_guard lock(mu_);
  for (auto& [id, a] : activations_) {
    if (a.status == "PENDING") Finish(id, a);
  }
}
void FakeAPI::EndSigning() {
  std::lock_guard lock(mu_);
  for (auto& [id, l] : lineages_) {
    for (auto& [gid, g] : l.gens) {
      for (Algo& a : g.algos) {
        // An algorithm without a stored PEM stays unsigned, such as one whose PATCH upload came
        // while sign_after_ was negative.
        if (a.pem) a.reads_left = 0;
      }
    }
  }
}
void FakeAPI::set_final_status(std::string status) {
  std::lock_guard lock(mu_);
  final_status_ = std::move(status);
}
void FakeAPI::set_fail_generation_reads(bool on) {
  std::lock_guard lock(mu_);
  fail_generation_reads_ = on;
}
void FakeAPI::set_wrong_network(bool on) {
  std::lock_guard lock(mu_);
  wrong_network_ = on;
}
void FakeAPI::set_renew_without_head(bool on) {
  std::lock_guard lock(mu_);
  renew_without_head_ = on;
}
bool FakeAPI::HasGeneration(int64_t lineage, int64_t generation) const {
  std::lock_guard lock(mu_);
  return lineages_.at(lineage).gens.contains(generation);
}
std::optional<int64_t> FakeAPI::Previous(int64_t lineage) const {
  std::lock_guard lock(mu_);
  return lineages_.at(lineage).previous;
}
void FakeAPI::set_fail_listings(bool on) {
  std::lock_guard lock(mu_);
  fail_listings_ = on;
}

void FakeAPI::set_upload_report(json report) {
  std::lock_guard lock(mu_);
  upload_report_ = std::move(report);
}

// Seeds a lineage directly, past the name check; its first generation is the head and unsigned.
// RSA gets size 2048 and any other key type P-256.
int64_t FakeAPI::AddLineage(const std::string& name, const std::vector<std::string>& key_types) {
  std::lock_guard lock(mu_);
  Lineage l;
  l.name = name;
  l.contract = "C-1";
  l.group = 42;
  l.geo = "STANDARD_WORLDWIDE";
  l.type = "MULTIPLE_GENERATION";
  l.network = "ENHANCED_TLS";
  l.stack = key_types.size() > 1 ? "MULTIPLE_STACK" : "SINGLE_STACK";
  for (const std::string& k : key_types) l.specs.emplace_back(k, k == "RSA" ? "2048" : "P-256");
  l.sans = {"other.example.com"};
  l.head = NewGeneration(l, key_types);
  const int64_t id = next_lineage_++;
  lineages_[id] = l;
  return id;
}
void FakeAPI::Rename(int64_t id, const std::string& name) {
  std::lock_guard lock(mu_);
  lineages_.at(id).name = name;
}
void FakeAPI::RemoveLineage(int64_t id) {
  std::lock_guard lock(mu_);
  lineages_.erase(id);
}
void FakeAPI::RemoveActivation(int64_t id) {
  std::lock_guard lock(mu_);
  activations_.erase(id);
}
bool FakeAPI::HasLineage(int64_t id) const {
  std::lock_guard lock(mu_);
  return lineages_.contains(id);
}
std::string FakeAPI::Name(int64_t id) const {
  std::lock_guard lock(mu_);
  return lineages_.contains(id) ? lineages_.at(id).name : "";
}
std::optional<int64_t> FakeAPI::Head(int64_t lineage) const {
  std::lock_guard lock(mu_);
  return lineages_.at(lineage).head;
}
std::optional<int64_t> FakeAPI::Staging(int64_t lineage) const {
  std::lock_guard lock(mu_);
  return lineages_.at(lineage).staging;
}
std::optional<int64_t> FakeAPI::Production(int64_t lineage) const {
  std::lock_guard lock(mu_);
  return lineages_.at(lineage).production;
}
std::vector<std::string> FakeAPI::Signed(int64_t lineage, int64_t generation) const {
  std::lock_guard lock(mu_);
  std::vector<std::string> out;
  for (const Algo& a : lineages_.at(lineage).gens.at(generation).algos) {
    if (a.pem) out.push_back(a.key_type);
  }
  return out;
}
int64_t FakeAPI::PromoteHead(int64_t lineage, const std::string& network) {
  std::lock_guard lock(mu_);
  Lineage& l = lineages_.at(lineage);
  // The lineage must have a head. Promoting to PRODUCTION clears it, so a test that wants the same
  // generation on both networks has to promote to STAGING first.
  Activation a{lineage, *l.head, network, "PROMOTE", "PENDING", 0};
  const std::string final_status = final_status_;
  // Finish takes its result from final_status_, so it is set to COMPLETE for this one call and
  // then put back, whatever set_final_status chose for the others.
  final_status_ = "COMPLETE";
  Finish(next_activation_, a);
  final_status_ = final_status;
  activations_[next_activation_] = a;
  return next_activation_++;
}

// Sets the next numbers to hand out. One already in use would overwrite the entry stored under it.
// Algorithm ids keep their own counter.
void FakeAPI::NumberFrom(int64_t lineage, int64_t generation, int64_t activation) {
  std::lock_guard lock(mu_);
  next_lineage_ = lineage;
  next_generation_ = generation;
  next_activation_ = activation;
}

// Changes the label alone: pointers and the promoted mark stay. Setting ARCHIVED is enough for the
// generation to appear in the history.
void FakeAPI::SetGenerationStatus(int64_t lineage, int64_t generation, std::string status) {
  std::lock_guard lock(mu_);
  lineages_.at(lineage).gens.at(generation).status = std::move(status);
}

void FakeAPI::SetHistory(int64_t lineage, int bindings, int events) {
  std::lock_guard lock(mu_);
  lineages_.at(lineage).bindings = bindings;
  lineages_.at(lineage).events = events;
}

// Unlike the POST, this asks no Refused check and leaves the old head's status alone, so that
// generation does not turn up in the history as abandoned.
int64_t FakeAPI::Renew(int64_t lineage) {
  std::lock_guard lock(mu_);
  Lineage& l = lineages_.at(lineage);
  std::vector<std::string> types;
  for (const auto& [t, s] : l.specs) types.push_back(t);
  l.head = NewGeneration(l, types);
  return *l.head;
}

}  // namespace tivrak::provider::products::cloudcertificates::testsupport
