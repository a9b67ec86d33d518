/*
 * Answers the truststore's HTTP API from memory, so that CA sets can be created, versioned,
 * activated and deleted without the real platform. The constructor registers the routes; a handler
 * that changes an existing set takes mu_, gets a copy of the set from sets_, asks the Refused
 * functions, edits the copy and stores it with Put before replying. Activations and deletions
 * advance by being read: a status request counts down the reads that are left, and the last one
 * applies the outcome. The methods after the constructor let a test set those counts, change sets
 * without going through the API, and inspect what is stored.
 */
#include "provider/products/mtlstruststore/testsupport/fake_api.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <nlohmann/json.hpp>
#include <variant>

namespace tivrak::provider::products::mtlstruststore::testsupport {

namespace fp = testing::fakeplatform;
using nlohmann::json;

namespace {

const std::string kBase = "/mtls-edge-truststore/v2";
const std::string kSets = kBase + "/ca-sets";
// One path segment: the match stops at the next slash, so the same piece serves the set itself and
// the routes below it.
const std::string kID = "/([^/]+)";
// Digits only, which lets path_of pass the segment to std::stoll.
const std::string kVersion = "/versions/(\\d+)";

const fp::Problems kProblems({.type_prefix = "/mtls-edge-truststore/error-types/"});
// A refusal of the truststore: its problem type names the reason.
fp::Reply Refuse(int status, const std::string& type, const std::string& detail) {
  return kProblems.Typed(status, type, detail, detail);
}

// An absent value is written as an explicit null; the key stays in the answer.
json Optional(const std::optional<std::string>& s) { return s ? json(*s) : json(nullptr); }
json Optional(const std::optional<int64_t>& n) { return n ? json(*n) : json(nullptr); }

// Given to sets_.Add to form the ID of a new set: 7 becomes "cs-7".
std::string SetID(int64_t n) { return "cs-" + std::to_string(n); }

// The two dates carry fractions of different length, three digits and one, so a client has to
// parse both forms.
constexpr const char* kCreated = "2025-01-02T03:04:05.123Z";
constexpr const char* kModified = "2025-01-03T04:05:06.5Z";

// A write's date: later on every write, as the platform stamps each one.
std::string Now() {
  // Shared by all fakes in the process, and atomic because their locks are separate. Write 61
  // gives 04:01:01.5; the dates rise up to write 3599, after which minutes and seconds start again
  // from zero.
  static std::atomic<int> writes{0};
  const int n = ++writes;
  return fmt::format("2025-01-03T04:{:02}:{:02}.5Z", (n / 60) % 60, n % 60);
}

}  // namespace

// ---- The truststore's rules: each refusal answers the request it refuses and changes nothing ----

// A name is held by one CA set that is not deleted.
std::optional<fp::Reply> FakeAPI::RefusedName(const std::string& name) const {
  // A set that is DELETING no longer holds its name, so a new set may take it while the old one is
  // still stored.
  for (const auto& [id, s] : sets_.All()) {
    if (s.name == name && s.status == "NOT_DELETED")
      return Refuse(409, "ca-set-name-is-not-unique", "name taken");
  }
  return std::nullopt;
}

// A CA set is deleted only when no version of it is active, or becoming so, on a network, and
// once: a deletion under way is not started again.
std::optional<fp::Reply> FakeAPI::RefusedDelete(const CASet& s) {
  if (s.status == "DELETING")
    return Refuse(409, "delete-ca-set-request-in-progress", "delete ca set request in progress");
  // Running activations are checked before active versions: a set whose active version is just
  // being deactivated answers 409 for the running request, not 400 for the active version.
  for (const Activation& a : s.activations) {
    if (a.status == "IN_PROGRESS") {
      return Refuse(409, "ca-set-cannot-be-deleted-in-progress-version-activations",
                    "ca set cannot be deleted due to in progress activations");
    }
  }
  if (s.staging || s.production) {
    return Refuse(400, "ca-set-cannot-be-deleted-active-versions",
                  "ca set cannot be deleted due to active versions");
  }
  return std::nullopt;
}

// A CA set holds at most 100 versions.
std::optional<fp::Reply> FakeAPI::RefusedVersion(const CASet& s) {
  // Counts the versions before the new one is added, so the set may reach kVersionLimit but not
  // pass it. Creating and cloning a version both ask here.
  if (s.versions.size() < kVersionLimit) return std::nullopt;
  return Refuse(422, "ca-set-version-limit-reached",
                "maximum allowed ca set version's limit has been reached");
}

// A version holds at most the certificates the platform allows: a test's certificate whose PEM
// says "LIMIT" stands for one too many.
std::optional<fp::Reply> FakeAPI::RefusedCertificates(const std::vector<Cert>& certs) {
  for (const Cert& c : certs) {
    if (c.pem.find("LIMIT") != std::string::npos) return Refuse(422, "certificate-limit-reached", "too many");
  }
  return std::nullopt;
}

// A version once activated on a network is never changed again: a clone of it takes the change.
std::optional<fp::Reply> FakeAPI::RefusedUpdate(const CASet& s, int64_t version) {
  // Goes by the history, not by what is active now. Entries stay in the list after they finish, so
  // a version that was deactivated, or whose activation is still running, is refused as well.
  for (const Activation& a : s.activations) {
    if (a.version == version)
      return Refuse(422, "ca-set-version-was-previously-active", "version was activated");
  }
  return std::nullopt;
}

// One activation or deactivation at a time on a network; a version is activated only where it is
// not active, and deactivated only where it is, and not while hostnames still use the CA set.
std::optional<fp::Reply> FakeAPI::RefusedActivation(CASet& s, const std::string& type, int64_t version,
                                                    const std::string& network) {
  // The version does not matter here: a running activation of version 1 on STAGING blocks version
  // 2 on STAGING, but not on PRODUCTION.
  for (const Activation& a : s.activations) {
    if (a.network == network && a.status == "IN_PROGRESS") {
      return Refuse(409, "another-activation-request-in-progress-in-the-ca-set", "busy");
    }
  }
  // A network other than "STAGING" is taken as production.
  const std::optional<int64_t>& active = network == "STAGING" ? s.staging : s.production;
  if (type == "activate") {
    // An empty optional equals no number, so a network with nothing active lets an activation
    // through and, below, refuses a deactivation.
    if (active == version) return Refuse(409, "ca-set-version-already-active-on-network", "already active");
    return std::nullopt;
  }
  // Comes before the check of the active version and changes the set, which is why the set is
  // passed by non-const reference. The caller must store it even when the request is refused, or
  // the count would stand still and the refusals would not end.
  if (s.detach_refusals > 0) {
    --s.detach_refusals;
    return Refuse(409, "ca-set-in-use-by-ostrel-hostnames-and-not-harlo-enrollments",
                  "hostnames still linked");
  }
  if (active != version) return Refuse(409, "ca-set-version-not-active-on-network", "not active");
  return std::nullopt;
}

// The handlers capture this, so the object must stay alive and in place for as long as the
// platform may call them. The helper lambdas are locals of the constructor and are therefore
// captured by copy.
FakeAPI::FakeAPI(fp::FakePlatform& platform) {
  const auto set_json = [](const std::string& id, const CASet& s) {
    std::optional<int64_t> latest;
    // Versions are appended with rising numbers, so the last one is the latest. A set without
    // versions reports null.
    if (!s.versions.empty()) latest = s.versions.back().number;
    return json{{"accountId", "A-1"},
                {"caSetId", id},
                {"caSetLink", kSets + "/" + id},
                {"caSetName", s.name},
                {"caSetStatus", s.status},
                {"description", Optional(s.description)},
                {"latestVersion", Optional(latest)},
                {"stagingVersion", Optional(s.staging)},
                {"productionVersion", Optional(s.production)},
                {"versionsLink", kSets + "/" + id + "/versions"},
                {"createdDate", kCreated},
                {"createdBy", "jdoe"}};
  };
  // Subject and fingerprint are made up, not read from the PEM. The fingerprint comes from the
  // PEM's length: a text of 4 characters gives "FP4", and two texts of equal length share it.
  // Subjects count from 0, serial numbers from 1.
  const auto certs_json = [](const Version& v) {
    json certs = json::array();
    for (size_t i = 0; i < v.certs.size(); ++i) {
      certs.push_back({{"subject", "CN=Root " + std::to_string(i)},
                       {"issuer", "CN=Root " + std::to_string(i)},
                       {"startDate", "2020-01-01T00:00:00Z"},
                       {"endDate", "2030-01-01T00:00:00Z"},
                       {"fingerprint", "FP" + std::to_string(v.certs[i].pem.size())},
                       {"certificatePem", v.certs[i].pem},
                       {"serialNumber", std::to_string(i + 1)},
                       {"signatureAlgorithm", "SHA256WITHRSA"},
                       {"createdDate", kCreated},
                       {"createdBy", "jdoe"},
                       {"description", Optional(v.certs[i].description)}});
    }
    return certs;
  };
  // A version does not store whether it is active. Both statuses are worked out by comparing its
  // number with the set's active version on that network, so they follow when Complete moves it.
  const auto version_json = [certs_json](const std::string& id, const CASet& s, const Version& v) {
    return json{{"caSetId", id},
                {"version", v.number},
                {"caSetName", s.name},
                {"versionLink", kSets + "/" + id + "/versions/" + std::to_string(v.number)},
                {"description", Optional(v.description)},
                {"allowInsecureSha1", v.sha1},
                {"stagingStatus", s.staging == v.number ? "ACTIVE" : "INACTIVE"},
                {"productionStatus", s.production == v.number ? "ACTIVE" : "INACTIVE"},
                {"createdDate", kCreated},
                {"createdBy", "jdoe"},
                {"modifiedDate", v.modified ? json(*v.modified) : json(nullptr)},
                {"modifiedBy", v.modified ? json("asmith") : json(nullptr)},
                {"certificates", certs_json(v)},
                {"caSetVersionStatus", "NOT_DELETED"}};
  };
  // While the activation runs, the modification fields are null and the progress is 50; once it
  // has ended they are filled and the progress is 100.
  const auto activation_json = [](const std::string& id, const CASet& s, const Activation& a) {
    return json{{"activationId", a.id},
                {"caSetId", id},
                {"caSetName", s.name},
                {"createdBy", "jdoe"},
                {"createdDate", kCreated},
                {"modifiedBy", a.status == "IN_PROGRESS" ? json(nullptr) : json("jdoe")},
                {"modifiedDate", a.status == "IN_PROGRESS" ? json(nullptr) : json(kModified)},
                {"network", a.network},
                {"activationStatus", a.status},
                {"activationType", a.type},
                {"percentComplete", a.status == "IN_PROGRESS" ? 50 : 100},
                {"version", a.version}};
  };
  // Without a certificates key the list is empty. A description that is null or not a string
  // becomes an absent one, so it is answered as null later.
  const auto body_certs = [](const json& body) {
    std::vector<Cert> out;
    for (const json& c : body.value("certificates", json::array())) {
      Cert cert{c.value("certificatePem", ""), std::nullopt};
      if (c.contains("description") && c["description"].is_string()) cert.description = c["description"];
      out.push_back(cert);
    }
    return out;
  };
  // The common answer for an unknown set, also given once a deletion has finished and the set is
  // gone from sets_.
  const auto not_found = [](const std::string& id) {
    return Refuse(404, "ca-set-not-found", "CA set " + id + " not found");
  };

  platform.Handle("POST", kSets, [this, set_json](const fp::RecordedRequest& r) {
    // With exceptions switched off, broken JSON comes back as a discarded value, which the next
    // line turns into a 400.
    json body = json::parse(r.body, nullptr, false);
    if (body.is_discarded()) return Refuse(400, "invalid-json", "not JSON");
    // The name check and the Add below share one lock; otherwise two requests with the same name
    // could both pass the check.
    std::lock_guard lock(mu_);
    const std::string name = body.value("caSetName", "");
    if (auto refused = RefusedName(name)) return *refused;
    CASet s;
    s.name = name;
    if (body.contains("description") && body["description"].is_string()) s.description = body["description"];
    // The new set has no versions yet, so the answer carries null for the latest version and for
    // both networks.
    const std::string id = sets_.Add(s, SetID);
    return fp::Reply(201, set_json(id, s).dump());
  });
  platform.Handle("GET", kSets, [this, set_json](const fp::RecordedRequest& r) {
    const std::string prefix = fp::QueryValue(r.raw_query, "caSetNamePrefix").value_or("");
    const std::string statuses = fp::QueryValue(r.raw_query, "caSetStatus").value_or("");
    std::lock_guard lock(mu_);
    json list = json::array();
    for (const auto& [id, s] : sets_.All()) {
      // A prefix match: "prod" also lists "prod-2", and picking the exact name is left to the
      // client. Without the parameter the prefix is empty and lets all names through.
      if (!s.name.starts_with(prefix)) continue;
      if (!statuses.empty() && statuses.find(s.status) == std::string::npos) continue;
      list.push_back(set_json(id, s));
    }
    return fp::Reply(200, json{{"caSets", list}}.dump());
  });
  platform.Handle("GET", kSets + kID, [this, set_json, not_found](const fp::RecordedRequest& r) {
    // The path after the base is split at its slashes: "cs-3/versions/2" gives cs-3, versions and
    // 2, so the ID is at index 0 in all routes of a set.
    const std::string id = fp::Segments(r.path, kSets + "/")[0];
    std::lock_guard lock(mu_);
    // This is a copy. Handlers that change it have to store it again with Put, or the change is
    // lost.
    auto s = sets_.Get(id);
    if (!s) return not_found(id);
    return fp::Reply(200, set_json(id, *s).dump());
  });
  platform.Handle("DELETE", kSets + kID, [this, not_found](const fp::RecordedRequest& r) {
    const std::string id = fp::Segments(r.path, kSets + "/")[0];
    std::lock_guard lock(mu_);
    auto s = sets_.Get(id);
    if (!s) return not_found(id);
    if (auto refused = RefusedDelete(*s)) return *refused;
    // Deleting only starts here. The set stays stored as DELETING until its deletion status has
    // been read often enough.
    s->status = "DELETING";
    // The count is copied into the set, so a later set_deletion_reads does not alter a deletion
    // under way.
    s->deletion_reads = deletion_reads_;
    sets_.Put(id, *s);
    return fp::Reply(202, "");
  });
  platform.Handle("GET", kSets + kID + "/status/delete", [this, not_found](const fp::RecordedRequest& r) {
    const std::string id = fp::Segments(r.path, kSets + "/")[0];
    std::lock_guard lock(mu_);
    auto s = sets_.Get(id);
    if (!s) return not_found(id);
    // A deletion that was not requested has no status to report. After the last read the set no
    // longer exists, and the 404 above answers instead.
    if (s->status != "DELETING") return Refuse(400, "no-active-cert-deletions", "no deletion");
    json body{{"caSetId", id}, {"caSetName", s->name}, {"startTime", kCreated}};
    // With 3 reads set, the first two answer 202 and the third removes the set and answers 200
    // with COMPLETE. A count of 0 or 1 finishes on the first read.
    if (--s->deletion_reads <= 0) {
      sets_.Remove(id);
      body["status"] = "COMPLETE";
      return fp::Reply(200, body.dump());
    }
    // Stores the lowered count; without it the deletion would stay in progress for good.
    sets_.Put(id, *s);
    body["status"] = "IN_PROGRESS";
    // A moment already past: read again at once.
    return fp::Reply(202, body.dump(), {{"Retry-After", "Wed, 21 Oct 2015 07:28:00 GMT"}});
  });
  platform.Handle("GET", kSets + kID + "/associations", [this, not_found](const fp::RecordedRequest& r) {
    const std::string id = fp::Segments(r.path, kSets + "/")[0];
    std::lock_guard lock(mu_);
    auto s = sets_.Get(id);
    if (!s) return not_found(id);
    json properties = json::array(), enrollments = json::array();
    // The linked property is shown for as long as deactivations are still refused, so this answer
    // and RefusedActivation agree.
    if (s->detach_refusals > 0) {
      properties.push_back({{"propertyId", "prp_1"},
                            {"propertyName", "www"},
                            {"propertyLink", "/p/1"},
                            {"assetId", 11},
                            {"groupId", 22},
                            {"hostnames", {{{"hostName", "www.example.com"}, {"network", "STAGING"}, {"status", "ATTACHED"}}}}});
    }
    for (const auto& [eid, cn] : s->enrollments) {
      enrollments.push_back({{"enrollmentId", eid}, {"enrollmentLink", "/e"}, {"stagingSlots", {1}}, {"cn", cn}});
    }
    const std::string type = fp::QueryValue(r.raw_query, "associationType").value_or("");
    json assoc = json::object();
    // A filter for one kind drops the other kind's key altogether. Without a filter, or with an
    // unknown one, both keys are present, possibly with empty lists.
    if (type != "enrollments") assoc["properties"] = properties;
    if (type != "properties") assoc["enrollments"] = enrollments;
    return fp::Reply(200, json{{"associations", assoc}}.dump());
  });
  platform.Handle("GET", kSets + kID + "/activations", [this, activation_json, not_found](const fp::RecordedRequest& r) {
    const std::string id = fp::Segments(r.path, kSets + "/")[0];
    std::lock_guard lock(mu_);
    auto s = sets_.Get(id);
    if (!s) return not_found(id);
    json list = json::array();
    for (const Activation& a : s->activations) list.push_back(activation_json(id, *s, a));
    return fp::Reply(200, json{{"activations", list}}.dump());
  });
  platform.Handle("GET", kSets + kID + "/activities", [this, not_found](const fp::RecordedRequest& r) {
    const std::string id = fp::Segments(r.path, kSets + "/")[0];
    std::lock_guard lock(mu_);
    auto s = sets_.Get(id);
    if (!s) return not_found(id);
    json activities = json::array();
    // The creation comes first, followed by the activations from newest to oldest, so the list as
    // a whole is not in order of time.
    activities.push_back({{"type", "CREATE_CA_SET"}, {"activityDate", kCreated}, {"activityBy", "jdoe"}});
    for (const Activation& a : s->activations) {
      // The stored type is the first half of the name: ACTIVATE becomes ACTIVATE_CA_SET_VERSION.
      activities.push_back({{"type", a.type + "_CA_SET_VERSION"},
                            {"network", a.network},
                            {"version", a.version},
                            {"activityDate", kModified},
                            {"activityBy", "jdoe"}});
    }
    return fp::Reply(200, json{{"caSetID", id},
                               {"caSetName", s->name},
                               {"createdDate", kCreated},
                               {"createdBy", "jdoe"},
                               {"caSetStatus", s->status},
                               {"activities", activities}}
                              .dump());
  });
  platform.Handle("POST", kSets + kID + "/versions", [this, version_json, body_certs, not_found](const fp::RecordedRequest& r) {
    const std::string id = fp::Segments(r.path, kSets + "/")[0];
    json body = json::parse(r.body, nullptr, false);
    std::lock_guard lock(mu_);
    auto s = sets_.Get(id);
    if (!s) return not_found(id);
    Version v;
    // Numbers start at 1 and go on from the last version: after 1, 2 and 3 comes 4.
    v.number = s->versions.empty() ? 1 : s->versions.back().number + 1;
    v.sha1 = body.value("allowInsecureSha1", false);
    if (body.contains("description") && body["description"].is_string()) v.description = body["description"];
    v.certs = body_certs(body);
    // Both refusals come before the push and the Put, so a refused request leaves the stored set
    // as it was. When both apply, the version limit is the one reported.
    if (auto refused = RefusedVersion(*s)) return *refused;
    if (auto refused = RefusedCertificates(v.certs)) return *refused;
    s->versions.push_back(v);
    sets_.Put(id, *s);
    return fp::Reply(201, version_json(id, *s, v).dump());
  });
  platform.Handle("GET", kSets + kID + "/versions", [this, version_json, not_found](const fp::RecordedRequest& r) {
    const std::string id = fp::Segments(r.path, kSets + "/")[0];
    // A missing parameter is an empty optional, which is not equal to "true", so all versions are
    // listed.
    const bool active_only = fp::QueryValue(r.raw_query, "activeVersionsOnly") == "true";
    std::lock_guard lock(mu_);
    auto s = sets_.Get(id);
    if (!s) return not_found(id);
    json list = json::array();
    for (const Version& v : s->versions) {
      // A version active on either network is kept; one that is merely being activated is not,
      // since the active version moves when the activation completes.
      if (active_only && s->staging != v.number && s->production != v.number) continue;
      list.push_back(version_json(id, *s, v));
    }
    return fp::Reply(200, json{{"versions", list}}.dump());
  });
  // The version, or the refusal of a CA set or version that does not exist.
  const auto version_of = [not_found](const std::optional<CASet>& s, const std::string& id,
                                      int64_t number) -> std::variant<fp::Reply, size_t> {
    if (!s) return not_found(id);
    for (size_t i = 0; i < s->versions.size(); ++i) {
      if (s->versions[i].number == number) return i;
    }
    return Refuse(404, "ca-set-version-not-found", "version " + std::to_string(number) + " not found");
  };
  const auto path_of = [](const fp::RecordedRequest& r) {
    const auto seg = fp::Segments(r.path, kSets + "/");
    // For "cs-3/versions/2" this gives cs-3 and 2; index 1 is the word "versions".
    return std::pair<std::string, int64_t>(seg[0], std::stoll(seg[2]));
  };
  platform.Handle("GET", kSets + kID + kVersion, [this, version_json, version_of, path_of](const fp::RecordedRequest& r) {
    const auto [id, number] = path_of(r);
    std::lock_guard lock(mu_);
    auto s = sets_.Get(id);
    auto found = version_of(s, id, number);
    // Past this line the set is known to exist, so the *s below needs no check of its own. The
    // other version routes rely on the same step.
    if (auto* refusal = std::get_if<fp::Reply>(&found)) return *refusal;
    return fp::Reply(200, version_json(id, *s, s->versions[std::get<size_t>(found)]).dump());
  });
  platform.Handle("PUT", kSets + kID + kVersion,
                  [this, version_json, version_of, path_of, body_certs](const fp::RecordedRequest& r) {
                    const auto [id, number] = path_of(r);
                    json body = json::parse(r.body, nullptr, false);
                    std::lock_guard lock(mu_);
                    auto s = sets_.Get(id);
                    auto found = version_of(s, id, number);
                    if (auto* refusal = std::get_if<fp::Reply>(&found)) return *refusal;
                    // A missing version is reported first, then one that was activated, then the
                    // certificates. None of the version's fields is touched before all three have
                    // passed.
                    if (auto refused = RefusedUpdate(*s, number)) return *refused;
                    const std::vector<Cert> certs = body_certs(body);
                    if (auto refused = RefusedCertificates(certs)) return *refused;
                    // Refers into the local copy of the set, so the edits reach sets_ through the
                    // Put below.
                    Version& v = s->versions[std::get<size_t>(found)];
                    v.sha1 = body.value("allowInsecureSha1", false);
                    // The request replaces the whole version: a description left out is cleared,
                    // and a missing allowInsecureSha1 turns back to false.
                    v.description.reset();
                    if (body.contains("description") && body["description"].is_string()) v.description = body["description"];
                    v.certs = certs;
                    // Marks the version as modified; until then its modification fields are
                    // answered as null.
                    v.modified = Now();
                    sets_.Put(id, *s);
                    return fp::Reply(200, version_json(id, *s, v).dump());
                  });
  platform.Handle("POST", kSets + kID + kVersion + "/clone",
                  [this, version_json, version_of, path_of](const fp::RecordedRequest& r) {
                    const auto [id, number] = path_of(r);
                    std::lock_guard lock(mu_);
                    auto s = sets_.Get(id);
                    auto found = version_of(s, id, number);
                    if (auto* refusal = std::get_if<fp::Reply>(&found)) return *refusal;
                    if (auto refused = RefusedVersion(*s)) return *refused;
                    // Takes over certificates, description and the SHA-1 setting, but not the
                    // activation history, which belongs to the set and goes by number. The clone
                    // can therefore be updated even if its source cannot.
                    Version v = s->versions[std::get<size_t>(found)];
                    // Counts on from the newest version, not from the source: cloning 1 in a set
                    // that holds 1 to 3 gives 4.
                    v.number = s->versions.back().number + 1;
                    v.modified.reset();
                    s->versions.push_back(v);
                    sets_.Put(id, *s);
                    return fp::Reply(201, version_json(id, *s, v).dump());
                  });
  platform.Handle("GET", kSets + kID + kVersion + "/certificates",
                  [this, certs_json, version_of, path_of](const fp::RecordedRequest& r) {
                    const auto [id, number] = path_of(r);
                    std::lock_guard lock(mu_);
                    auto s = sets_.Get(id);
                    auto found = version_of(s, id, number);
                    if (auto* refusal = std::get_if<fp::Reply>(&found)) return *refusal;
                    return fp::Reply(200, json{{"caSetId", id},
                                               {"version", number},
                                               {"caSetName", s->name},
                                               {"certificates", certs_json(s->versions[std::get<size_t>(found)])}}
                                              .dump());
                  });
  // The two routes differ in the type alone. It is captured by copy because the loop variable ends
  // before a request arrives.
  for (const std::string type : {"activate", "deactivate"}) {
    platform.Handle("POST", kSets + kID + kVersion + "/" + type,
                    [this, type, activation_json, version_of, path_of](const fp::RecordedRequest& r) {
                      const auto [id, number] = path_of(r);
                      const std::string network = json::parse(r.body, nullptr, false).value("network", "");
                      std::lock_guard lock(mu_);
                      auto s = sets_.Get(id);
                      auto found = version_of(s, id, number);
                      if (auto* refusal = std::get_if<fp::Reply>(&found)) return *refusal;
                      if (auto refused = RefusedActivation(*s, type, number, network)) {
                        sets_.Put(id, *s);  // a refusal of linked hostnames counts down
                        return *refused;
                      }
                      // The request is accepted but not applied: the set's active version stays as
                      // it is until Complete runs. The reads are copied from the current setting,
                      // so changing that setting does not affect this activation.
                      Activation a{next_activation_++,
                                   number,
                                   network,
                                   type == "activate" ? "ACTIVATE" : "DEACTIVATE",
                                   "IN_PROGRESS",
                                   activation_reads_};
                      // Newest first, the order in which the activation lists are answered.
                      s->activations.insert(s->activations.begin(), a);
                      sets_.Put(id, *s);
                      return fp::Reply(202, activation_json(id, *s, a).dump());
                    });
  }
  platform.Handle("GET", kSets + kID + kVersion + "/activations",
                  [this, activation_json, version_of, path_of](const fp::RecordedRequest& r) {
                    const auto [id, number] = path_of(r);
                    std::lock_guard lock(mu_);
                    auto s = sets_.Get(id);
                    auto found = version_of(s, id, number);
                    if (auto* refusal = std::get_if<fp::Reply>(&found)) return *refusal;
                    json list = json::array();
                    for (const Activation& a : s->activations) {
                      if (a.version == number) list.push_back(activation_json(id, *s, a));
                    }
                    return fp::Reply(200, json{{"activations", list}}.dump());
                  });
  platform.Handle("GET", kSets + kID + kVersion + "/activations/(\\d+)",
                  [this, activation_json, not_found](const fp::RecordedRequest& r) {
                    const auto seg = fp::Segments(r.path, kSets + "/");
                    const std::string id = seg[0];
                    // In "cs-1/versions/2/activations/7" the activation's ID is at index 4.
                    const int64_t aid = std::stoll(seg[4]);
                    std::lock_guard lock(mu_);
                    auto s = sets_.Get(id);
                    if (!s) return not_found(id);
                    for (Activation& a : s->activations) {
                      if (a.id != aid) continue;
                      // With 2 reads set, the first answers 202 and the second completes the
                      // activation and answers 200. A finished one skips the countdown, so reading
                      // it again changes nothing.
                      if (a.status == "IN_PROGRESS" && --a.reads_left <= 0) Complete(*s, a);
                      // Stores the lowered count and, on the last read, also the active version
                      // that Complete has moved.
                      sets_.Put(id, *s);
                      return fp::Reply(a.status == "IN_PROGRESS" ? 202 : 200, activation_json(id, *s, a).dump());
                    }
                    return Refuse(404, "activation-or-deactivation-request-not-found", "no such activation");
                  });
  // Works on the submitted certificates alone: it captures nothing and takes no lock. Words in the
  // PEM text choose the outcome, so a test needs no real certificates.
  platform.HandleRead("POST", kBase + "/certificates/validate", [](const fp::RecordedRequest& r) {
    json body = json::parse(r.body, nullptr, false);
    json certs = json::array(), warnings = json::array(), errors = json::array();
    const json submitted = body.value("certificates", json::array());
    for (size_t i = 0; i < submitted.size(); ++i) {
      const std::string pem = submitted[i].value("certificatePem", "");
      // Points at the certificate by its place in the request, from 0: the second one is
      // "/certificates/1".
      const std::string pointer = "/certificates/" + std::to_string(i);
      if (pem.find("INVALID") != std::string::npos) errors.push_back({{"title", "Certificate is invalid"}, {"pointer", pointer}});
      if (pem.find("WEAK") != std::string::npos) warnings.push_back({{"title", "Weak signature"}, {"pointer", pointer}});
      // A pointer the platform words in a way the plug-in cannot place.
      if (pem.find("ODDPOINTER") != std::string::npos) {
        errors.push_back({{"title", "Certificate is invalid"}, {"pointer", "/certificates/first"}});
      }
      certs.push_back({{"certificatePem", pem}, {"subject", "CN=Root"}});
    }
    // One bad certificate fails the whole request. The warnings gathered so far are left out of
    // this answer; they are reported when there are no errors.
    if (!errors.empty()) {
      return fp::Reply(400, json{{"type", "/mtls-edge-truststore/error-types/certificate-validation-failure"},
                                 {"title", "Certificates validation failed"},
                                 {"status", 400},
                                 {"errors", errors}}
                                .dump());
    }
    return fp::Reply(200, json{{"allowInsecureSha1", body.value("allowInsecureSha1", false)},
                               {"certificates", certs},
                               {"validation", {{"warnings", warnings}}}}
                              .dump());
  });
}

// Ends a running activation or deactivation and applies it to the set. The caller holds mu_ and
// sees to it that the set is stored, by Put or inside Change.
void FakeAPI::Complete(CASet& s, Activation& a) {
  a.status = "COMPLETE";
  std::optional<int64_t>& active = a.network == "STAGING" ? s.staging : s.production;
  if (a.type == "ACTIVATE") {
    // Replaces the version that was active before: activating 3 on STAGING while 2 is active
    // leaves 3, with no separate deactivation of 2.
    active = a.version;
  } else {
    active.reset();
  }
}
// Finishes what is running in all sets at once, whatever number of reads is left, with the same
// effect as if a client had polled to the end.
void FakeAPI::EndActivations() {
  std::lock_guard lock(mu_);
  for (const auto& [id, set] : sets_.All()) {
    sets_.Change(id, [](CASet& s) {
      for (Activation& a : s.activations) {
        if (a.status == "IN_PROGRESS") Complete(s, a);
      }
    });
  }
}
// Applies to activations started from now on; those already running keep the count they were
// given.
void FakeAPI::set_activation_reads(int reads) {
  std::lock_guard lock(mu_);
  activation_reads_ = reads;
}
void FakeAPI::set_deletion_reads(int reads) {
  std::lock_guard lock(mu_);
  deletion_reads_ = reads;
}
// With 2 refusals, the next two deactivations that find no other request running on their network
// answer 409, and the one after is judged by the active version. Until then the set also lists a
// linked property.
void FakeAPI::LinkHostnames(const std::string& id, int refusals) {
  std::lock_guard lock(mu_);
  sets_.Change(id, [&](CASet& s) { s.detach_refusals = refusals; });
}
void FakeAPI::AddEnrollment(const std::string& id, int64_t enrollment, const std::string& cn) {
  std::lock_guard lock(mu_);
  sets_.Change(id, [&](CASet& s) { s.enrollments.emplace_back(enrollment, cn); });
}
// Sets the ID of the next activation; later ones count up from it.
void FakeAPI::NumberActivationsFrom(int64_t id) {
  std::lock_guard lock(mu_);
  next_activation_ = id;
}

// Stands for an activation made by someone else: it skips the checks in RefusedActivation and is
// complete at once. It still enters the history, so the version can no longer be updated.
int64_t FakeAPI::ActivateOutside(const std::string& id, int64_t version, const std::string& network) {
  std::lock_guard lock(mu_);
  const int64_t activation = next_activation_++;
  sets_.Change(id, [&](CASet& s) {
    s.activations.insert(s.activations.begin(), Activation{activation, version, network, "ACTIVATE", "COMPLETE", 0});
    (network == "STAGING" ? s.staging : s.production) = version;
  });
  return activation;
}
void FakeAPI::DeactivateOutside(const std::string& id, const std::string& network, bool running) {
  std::lock_guard lock(mu_);
  sets_.Change(id, [&](CASet& s) {
    std::optional<int64_t>& active = network == "STAGING" ? s.staging : s.production;
    // With nothing active there is nothing to deactivate, and no activation ID is used up.
    if (!active) return;
    // If it is left running, the version stays active until the activation has been read often
    // enough or EndActivations is called.
    Activation a{next_activation_++, *active, network, "DEACTIVATE", "IN_PROGRESS", activation_reads_};
    // Must come before the insert, which stores a copy: completing the activation afterwards would
    // leave the stored entry in progress.
    if (!running) Complete(s, a);
    s.activations.insert(s.activations.begin(), a);
  });
}
// Stores a set that already has version 1, without the checks for the name or the certificates. It
// has no activation history, so version 1 can still be updated.
std::string FakeAPI::AddCASet(const std::string& name, const std::vector<std::string>& pems) {
  std::lock_guard lock(mu_);
  CASet s;
  s.name = name;
  Version v;
  v.number = 1;
  for (const std::string& p : pems) v.certs.push_back({p, std::nullopt});
  s.versions.push_back(v);
  return sets_.Add(std::move(s), SetID);
}
// Takes the set away at once, whatever is active or running in it; requests for it then answer
// 404.
void FakeAPI::Remove(const std::string& id) {
  std::lock_guard lock(mu_);
  sets_.Remove(id);
}
// Unlike Remove, this keeps the set stored, so it can still be read, now with the given status and
// nothing active on either network.
void FakeAPI::DeleteOutside(const std::string& id, const std::string& status) {
  std::lock_guard lock(mu_);
  sets_.Change(id, [&](CASet& s) {
    s.status = status;
    s.staging = s.production = std::nullopt;
  });
}
// Stays true during a deletion, until the read that completes it.
bool FakeAPI::Has(const std::string& id) const { return sets_.Has(id); }
int64_t FakeAPI::LatestVersion(const std::string& id) const {
  auto s = sets_.Get(id);
  // 0 means that the set is unknown or has no versions; it cannot be mistaken for a version, since
  // numbers start at 1.
  return s && !s->versions.empty() ? s->versions.back().number : 0;
}
std::optional<int64_t> FakeAPI::ActiveOn(const std::string& id, const std::string& network) const {
  auto s = sets_.Get(id);
  // An unknown set and a network with nothing active give the same empty result; Has tells them
  // apart.
  if (!s) return std::nullopt;
  return network == "STAGING" ? s->staging : s->production;
}
// Gives the PEMs in the order they were submitted. The result is empty for an unknown set or
// version as well as for a version without certificates.
std::vector<std::string> FakeAPI::Certificates(const std::string& id, int64_t version) const {
  std::vector<std::string> out;
  auto s = sets_.Get(id);
  if (!s) return out;
  for (const Version& v : s->versions) {
    if (v.number != version) continue;
    for (const Cert& c : v.certs) out.push_back(c.pem);
  }
  return out;
}

}  // namespace tivrak::provider::products::mtlstruststore::testsupport
