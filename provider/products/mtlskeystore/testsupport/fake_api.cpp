/*
 * Serves a stateful in-memory keystore as HTTP-like handlers that the constructor registers on a
 * fake platform. A request handler parses its input, takes `mu_`, asks the refusal rules where one
 * applies, then reads or changes `certs_` and answers with JSON. Versions come from NewVersion,
 * move to DEPLOYED as their certificate's versions are listed, and end as DELETE_PENDING. The
 * setters under the constructor steer later answers through fields the handlers read under the
 * same mutex, and the remaining methods seed state or report it to a test.
 */
#include "provider/products/mtlskeystore/testsupport/fake_api.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace tivrak::provider::products::mtlskeystore::testsupport {

namespace fp = testing::fakeplatform;
using nlohmann::json;

namespace {

const std::string kBase = "/mtls-origin-keystore/v1";

const fp::Problems Problem({});
// Appends " not found" itself, so callers pass just the noun and the ID, as in "client certificate
// 1001".
fp::Reply NotFound(const std::string& what) {
  return Problem.Typed(404, "resource-not-found", "Not Found", what + " not found");
}
fp::Reply BadRequest(const std::string& detail) { return Problem.Typed(400, "bad-request", "Bad Request", detail); }

// Builds a fixed timestamp in May 2025 whose day is n, padded to two digits: 2 gives
// 2025-05-02T10:00:00Z and 12 gives 2025-05-12T10:00:00Z. NewVersion passes the version number, so
// a higher version also has a later creation time. Nothing checks n, which has to lie between 1
// and 31 to name a real day.
std::string Day(int64_t n) { return "2025-05-" + std::string(n < 10 ? "0" : "") + std::to_string(n) + "T10:00:00Z"; }

}  // namespace

// ---- The keystore's rules: each refusal answers the request it refuses and changes nothing ----

// A certificate's name is held by one certificate.
std::optional<fp::Reply> FakeAPI::RefusedName(const std::string& name, int64_t id) const {
  // The certificate under `id` is passed over, so a rename to the name it already has is accepted.
  // Creation passes 0, as it has no ID to exempt yet.
  for (const auto& [other_id, other] : certs_.All()) {
    if (other_id != id && other.name == name) return BadRequest("certificate with same name already exists");
  }
  return std::nullopt;
}

// A version that properties or Zimbrel environments use is not deleted.
std::optional<fp::Reply> FakeAPI::RefusedVersionDelete(const Version& v) {
  // One use of either kind is enough to refuse: 2 properties and 0 environments answer 409, while
  // 0 and 0 let the deletion go on.
  if (v.properties == 0 && v.environments == 0) return std::nullopt;
  return Problem.Typed(409, "version-in-use", "Conflict",
                       "client certificate version " + std::to_string(v.number) + " is in use");
}

// Builds a version without adding it to the certificate; the caller pushes it. The name and signer
// must already be set on `c`, because the GUID and the choice of branch come from them. It reads
// `deploy_after_`, so callers hold `mu_`.
FakeAPI::Version FakeAPI::NewVersion(const Certificate& c, int64_t number) const {
  Version v;
  v.number = number;
  v.guid = "guid-" + c.name + "-" + std::to_string(number);
  v.created = Day(number);
  // The platform's own signer yields a version that is signed from the start and can deploy. With
  // another signer the version carries a signing request and waits until the certificate-block
  // handler receives a certificate.
  if (c.signer == "TIVRAK") {
    v.certificate = "-----BEGIN CERTIFICATE-----\nV" + std::to_string(number) + "\n-----END CERTIFICATE-----";
    v.trust_chain = "CHAIN";
    v.status = deploy_after_ == 0 ? "DEPLOYED" : "DEPLOYMENT_PENDING";
  } else {
    v.csr = "-----BEGIN CERTIFICATE REQUEST-----\nR" + std::to_string(number) + "\n-----END CERTIFICATE REQUEST-----";
    v.status = "AWAITING_SIGNED_CERTIFICATE";
  }
  // The count is copied into the version, so a later set_deploy_after leaves existing versions
  // with the count they had. For a version awaiting its certificate this value is replaced on
  // upload.
  v.listings_left = deploy_after_;
  return v;
}

// The handlers capture `this`, so the object must outlive the platform's use of them. The path
// prefix and the two JSON builders are locals of the constructor and are therefore captured by
// value; a reference would dangle once it returns.
FakeAPI::FakeAPI(fp::FakePlatform& platform) {
  const std::string certs = kBase + "/client-certificates";
  const auto cert_json = [](int64_t id, const Certificate& c) {
    return json{{"certificateId", id},       {"certificateName", c.name},    {"createdBy", "jdoe"},
                {"createdDate", Day(1)},     {"geography", c.geography},     {"keyAlgorithm", c.key_algorithm},
                {"notificationEmails", c.emails}, {"secureNetwork", c.network}, {"signer", c.signer},
                {"subject", c.subject}};
  };
  // Shapes one version for the listing and rotation answers. The two flags decide where its uses
  // appear: `props` puts the properties at the top level, `assoc` puts properties and environments
  // under "associations", and both may be set together.
  const auto version_json = [](const Version& v, bool props, bool assoc) {
    json j{{"version", v.number},
           {"versionGuid", v.guid},
           {"createdBy", "jdoe"},
           {"createdDate", v.created},
           {"keyAlgorithm", "RSA"},
           {"keySizeInBytes", "2048"},
           {"status", v.status},
           {"subject", "/CN=v" + std::to_string(v.number) + "/"},
           {"validation", {{"errors", json::array()}, {"warnings", json::array()}}}};
    // Issuer and expiry exist only together with a signed certificate, so a version awaiting one
    // leaves the three keys out instead of sending empty values.
    if (v.certificate) {
      j["certificateBlock"] = {{"certificate", *v.certificate}, {"keyAlgorithm", "RSA"},
                               {"trustChain", v.trust_chain.value_or("")}};
      j["issuer"] = "Tivrak CA";
      j["expiryDate"] = "2026-05-01T10:00:00Z";
    }
    if (v.csr) j["csrBlock"] = {{"csr", *v.csr}, {"keyAlgorithm", "RSA"}};
    if (v.status == "DELETE_PENDING") {
      j["deleteRequestedDate"] = "2025-06-01T10:00:00Z";
      j["scheduledDeleteDate"] = "2025-06-08T10:00:00Z";
    }
    // Just the counts are stored, so the entries are made up from them: 2 properties become www0
    // with asset 100 and www1 with asset 101.
    json properties = json::array();
    for (int i = 0; i < v.properties; ++i) {
      properties.push_back({{"assetId", 100 + i}, {"groupId", 42}, {"propertyName", "www" + std::to_string(i)},
                            {"propertyVersion", 1}});
    }
    json environments = json::array();
    for (int i = 0; i < v.environments; ++i) {
      environments.push_back({{"workspaceName", "ws"}, {"environmentName", "env" + std::to_string(i)},
                              {"environmentVersion", 1}});
    }
    if (props) j["properties"] = properties;
    if (assoc) j["associations"] = {{"properties", properties}, {"environments", environments}};
    return j;
  };

  platform.Handle("POST", certs, [this, cert_json](const fp::RecordedRequest& r) {
    // With exceptions turned off, a malformed body comes back as a discarded value and can be
    // answered with 400 instead of throwing out of the handler.
    json body = json::parse(r.body, nullptr, false);
    if (body.is_discarded()) return BadRequest("not JSON");
    Certificate c;
    c.name = body.value("certificateName", "");
    c.contract = body.value("contractId", "");
    c.group = body.value("groupId", int64_t{0});
    c.geography = body.value("geography", "");
    c.key_algorithm = body.contains("keyAlgorithm") ? body["keyAlgorithm"].get<std::string>() : "RSA";
    c.network = body.value("secureNetwork", "");
    c.signer = body.value("signer", "");
    c.emails = body.value("notificationEmails", std::vector<std::string>{});
    c.subject = body.contains("subject") ? body["subject"].get<std::string>() : "";
    // An absent or empty subject is built from the request: contract C-1, group 42 and name web
    // give /C=US/O=Tivrak/OU=A-1 C-1 42/CN=web/. It must come after those three fields are read.
    if (c.subject.empty()) c.subject = "/C=US/O=Tivrak/OU=A-1 " + c.contract + " " + std::to_string(c.group) + "/CN=" + c.name + "/";
    // The name check and the insertion share one lock, so two simultaneous requests for the same
    // name cannot both pass the check.
    std::lock_guard lock(mu_);
    if (auto refused = RefusedName(c.name, 0)) return *refused;
    // The first version is pushed before the certificate is stored, so no listing can see a
    // certificate without versions.
    c.versions.push_back(NewVersion(c, 1));
    const int64_t id = certs_.Add(c);
    return fp::Reply(201, cert_json(id, c).dump());
  });
  platform.Handle("GET", certs, [this, cert_json](const fp::RecordedRequest& r) {
    // An absent parameter compares unequal to "true" and counts as off.
    const bool versions = fp::QueryValue(r.raw_query, "includeVersions") == "true";
    std::lock_guard lock(mu_);
    json list = json::array();
    for (const auto& [id, c] : certs_.All()) {
      json item = cert_json(id, c);
      int assoc = 0;
      json summaries = json::array();
      for (const Version& v : c.versions) {
        assoc += v.properties + v.environments;
        summaries.push_back({{"associationsCount", v.properties + v.environments},
                             {"expiryDate", v.certificate ? json("2026-05-01T10:00:00Z") : json(nullptr)},
                             {"propertiesCount", v.properties},
                             {"version", v.number}});
      }
      item["associationsCount"] = assoc;
      item["propertiesCount"] = assoc;
      if (versions) item["versions"] = summaries;
      list.push_back(item);
    }
    return fp::Reply(200, json{{"certificates", list}}.dump());
  });
  platform.Handle("GET", certs + "/\\d+", [this, certs, cert_json](const fp::RecordedRequest& r) {
    const int64_t id = std::stoll(fp::Segments(r.path, certs + "/")[0]);
    std::lock_guard lock(mu_);
    std::optional<Certificate> c = certs_.Get(id);
    if (!c) return NotFound("client certificate " + std::to_string(id));
    return fp::Reply(200, cert_json(id, *c).dump());
  });
  platform.Handle("PATCH", certs + "/\\d+", [this, certs](const fp::RecordedRequest& r) {
    const int64_t id = std::stoll(fp::Segments(r.path, certs + "/")[0]);
    json body = json::parse(r.body, nullptr, false);
    if (body.is_discarded()) return BadRequest("not JSON");
    std::lock_guard lock(mu_);
    // The name is checked before the change, so a refused request leaves the emails alone too. As
    // this precedes the lookup, a taken name is answered with 400 even when the ID is unknown.
    if (body.contains("certificateName")) {
      if (auto refused = RefusedName(body["certificateName"].get<std::string>(), id)) return *refused;
    }
    // Fields absent from the body keep their values; a present email list replaces the old one as
    // a whole.
    const bool found = certs_.Change(id, [&](Certificate& c) {
      if (body.contains("certificateName")) c.name = body["certificateName"].get<std::string>();
      if (body.contains("notificationEmails")) c.emails = body["notificationEmails"].get<std::vector<std::string>>();
    });
    if (!found) return NotFound("client certificate " + std::to_string(id));
    return fp::Reply(200, "{}");
  });
  platform.Handle("GET", certs + "/\\d+/versions", [this, certs, version_json](const fp::RecordedRequest& r) {
    const int64_t id = std::stoll(fp::Segments(r.path, certs + "/")[0]);
    const bool props = fp::QueryValue(r.raw_query, "includeAssociatedProperties") == "true";
    const bool assoc = fp::QueryValue(r.raw_query, "includeAssociations") == "true";
    std::lock_guard lock(mu_);
    // The callback both ages the versions and builds the answer, so a listing shows the state that
    // it has itself caused. An unknown ID leaves the result empty, which becomes the 404 below.
    std::optional<json> list = certs_.Change(id, [&](Certificate& c) {
      for (Version& v : c.versions) {
        // Versions that are not pending, or whose count is negative, do not age; a negative count
        // therefore stays pending until DeployPending.
        if (v.status != "DEPLOYMENT_PENDING" || v.listings_left < 0) continue;
        // With a count of 2, the first listing lowers it to 1 and still shows DEPLOYMENT_PENDING;
        // the second reaches 0 and shows DEPLOYED. Testing for 0 first keeps the counter from
        // slipping below it, where it would mean never.
        if (v.listings_left == 0 || --v.listings_left == 0) v.status = "DEPLOYED";
      }
      // Versions are stored in the order they were made, so reversing pointers gives newest first
      // without touching the stored order that Versions() reports.
      std::vector<const Version*> order;
      for (const Version& v : c.versions) order.push_back(&v);
      if (!oldest_first_) std::reverse(order.begin(), order.end());
      json out = json::array();
      for (size_t i = 0; i < order.size(); ++i) {
        json j = version_json(*order[i], props, assoc);
        // A platform-signed certificate carries its aliases on the entries; a third-party one
        // lists its current version once more under the alias.
        if (c.signer == "TIVRAK" && !oldest_first_ && !aliases_repeated_ && i < 2)
          j["versionAlias"] = i == 0 ? "CURRENT" : "PREVIOUS";
        out.push_back(j);
      }
      // With versions 1, 2 and 3 listed newest first, this form sends 3, 2, 1 without aliases,
      // then 3 as CURRENT and 2 as PREVIOUS. Without the switch the aliases sit on the first two
      // entries and nothing is repeated.
      if (c.signer == "TIVRAK" && aliases_repeated_) {
        for (size_t i = 0; i < order.size() && i < 2; ++i) {
          json j = version_json(*order[i], props, assoc);
          j["versionAlias"] = i == 0 ? "CURRENT" : "PREVIOUS";
          out.push_back(j);
        }
      }
      // Versions 1, 2 and 3 listed newest first thus come out as four entries: 3, 2, 1 and once
      // more 3 with the alias CURRENT. A client has to drop the aliased entry to count versions.
      if (c.signer != "TIVRAK" && !order.empty()) {
        json current = version_json(*order.front(), props, assoc);
        current["versionAlias"] = "CURRENT";
        out.push_back(current);
      }
      return out;
    });
    if (!list) return NotFound("client certificate " + std::to_string(id));
    return fp::Reply(200, json{{"versions", *list}}.dump());
  });
  platform.Handle("POST", certs + "/\\d+/versions", [this, certs, version_json](const fp::RecordedRequest& r) {
    const int64_t id = std::stoll(fp::Segments(r.path, certs + "/")[0]);
    std::lock_guard lock(mu_);
    // The failure switch is tested before the ID, so once it has run out an unknown certificate
    // gets 500 as well, and no version is made.
    if (rotations_left_ == 0) {
      return fp::Reply(500, json{{"type", "internal-error"}, {"title", "Rotation failed"}, {"status", 500}}.dump());
    }
    std::optional<json> made = certs_.Change(id, [&](Certificate& c) {
      // Numbers are not reused: the next one is above both the versions held and the numbers
      // recorded as deleted. With versions 1 and 2, of which 2 waits for deletion, the new one is
      // 3.
      int64_t next = 1;
      for (const Version& v : c.versions) next = std::max(next, v.number + 1);
      for (const int64_t d : c.deleted) next = std::max(next, d + 1);
      c.versions.push_back(NewVersion(c, next));
      return version_json(c.versions.back(), false, false);
    });
    if (!made) return NotFound("client certificate " + std::to_string(id));
    // Only a rotation that succeeded uses up the allowance. Starting from 2 it goes to 1, then 0,
    // and the third rotation fails; a negative value is never lowered and so never runs out.
    if (rotations_left_ > 0) --rotations_left_;
    return fp::Reply(201, made->dump());
  });
  platform.Handle("DELETE", certs + "/\\d+/versions/\\d+", [this, certs](const fp::RecordedRequest& r) {
    // The segments after the prefix are the ID, the word "versions" and the number, so
    // 1001/versions/2 is read from positions 0 and 2.
    const auto parts = fp::Segments(r.path, certs + "/");
    const int64_t id = std::stoll(parts[0]), number = std::stoll(parts[2]);
    std::lock_guard lock(mu_);
    // Kept apart from the callback's result because there are two ways to fail: `found` tells a
    // missing version (404), `refused` a version in use (409).
    std::optional<fp::Reply> refused;
    std::optional<bool> found = certs_.Change(id, [&](Certificate& c) {
      for (Version& v : c.versions) {
        if (v.number != number) continue;
        refused = RefusedVersionDelete(v);
        if (refused) return true;
        // The version stays in the list with its new status, so later listings still show it. The
        // number is also recorded for Deleted().
        v.status = "DELETE_PENDING";
        c.deleted.push_back(number);
        return true;
      }
      return false;
    });
    if (!found || !*found) return NotFound("client certificate version " + std::to_string(number));
    if (refused) return *refused;
    // A certificate whose every version waits for deletion goes with them.
    std::optional<Certificate> c = certs_.Get(id);
    if (c && std::all_of(c->versions.begin(), c->versions.end(),
                         [](const Version& v) { return v.status == "DELETE_PENDING"; })) {
      certs_.Remove(id);
    }
    return fp::Reply(202, R"({"message":"Deletion requested"})");
  });
  platform.Handle("POST", certs + "/\\d+/versions/\\d+/certificate-block", [this, certs](const fp::RecordedRequest& r) {
    const auto parts = fp::Segments(r.path, certs + "/");
    const int64_t id = std::stoll(parts[0]), number = std::stoll(parts[2]);
    json body = json::parse(r.body, nullptr, false);
    if (body.is_discarded() || !body.contains("certificate")) return BadRequest("certificate is either invalid");
    std::lock_guard lock(mu_);
    std::optional<bool> found = certs_.Change(id, [&](Certificate& c) {
      for (Version& v : c.versions) {
        if (v.number != number) continue;
        // The signing request is kept, so a signed version shows both blocks. A body without
        // "trustChain" leaves the stored chain as it was.
        v.certificate = body["certificate"].get<std::string>();
        if (body.contains("trustChain")) v.trust_chain = body["trustChain"].get<std::string>();
        // The countdown starts at the upload with the setting in force now, not the one from when
        // the version was made.
        v.listings_left = deploy_after_;
        v.status = deploy_after_ == 0 ? "DEPLOYED" : "DEPLOYMENT_PENDING";
        return true;
      }
      return false;
    });
    if (!found || !*found) return NotFound("client certificate version " + std::to_string(number));
    return fp::Reply(200, "");
  });
  platform.Handle("GET", kBase + "/ca-certificates", [this](const fp::RecordedRequest& r) {
    const std::string filter = fp::QueryValue(r.raw_query, "status").value_or("");
    std::lock_guard lock(mu_);
    json list = json::array();
    int64_t n = 0;
    for (const auto& [name, status] : ca_) {
      // Counted before the filter, so a certificate keeps its ID whatever statuses are asked for:
      // the third one added has ID 3 even when it is the sole match.
      ++n;
      // Commas around both sides make whole statuses match: the filter "CURRENT,PREVIOUS" becomes
      // ",CURRENT,PREVIOUS,", which contains ",CURRENT," but not ",CURR,". An empty or absent
      // filter lets everything through.
      if (!filter.empty() && ("," + filter + ",").find("," + status + ",") == std::string::npos) continue;
      json c{{"accountId", "A-1"},        {"certificate", "PEM-" + name}, {"commonName", name},
             {"createdBy", "sys"},        {"createdDate", Day(1)},        {"expiryDate", "2030-01-01T00:00:00Z"},
             {"id", n},                   {"issuedDate", Day(1)},         {"keyAlgorithm", "RSA"},
             {"keySizeInBytes", 4096},    {"signatureAlgorithm", "SHA256_WITH_RSA"},
             {"status", status},          {"subject", "/CN=" + name + "/"}, {"version", 1}};
      c["qualificationDate"] = status == "QUALIFYING" ? json(nullptr) : json(Day(2));
      list.push_back(c);
    }
    return fp::Reply(200, json{{"certificates", list}}.dump());
  });
}

void FakeAPI::set_aliases_repeated(bool on) {
  std::lock_guard lock(mu_);
  aliases_repeated_ = on;
}

void FakeAPI::set_deploy_after(int listings) {
  std::lock_guard lock(mu_);
  deploy_after_ = listings;
}
// Ignores the listing count, so versions held back by a negative one deploy too. Those still
// awaiting a signed certificate are left alone.
void FakeAPI::DeployPending() {
  std::lock_guard lock(mu_);
  for (const auto& [id, c] : certs_.All()) {
    certs_.Change(id, [](Certificate& x) {
      for (Version& v : x.versions) {
        if (v.status == "DEPLOYMENT_PENDING") v.status = "DEPLOYED";
      }
    });
  }
}
void FakeAPI::FailRotationsAfter(int successes) {
  std::lock_guard lock(mu_);
  rotations_left_ = successes;
}
void FakeAPI::set_oldest_first(bool on) {
  std::lock_guard lock(mu_);
  oldest_first_ = on;
}
// Sets the two counts rather than adding to them, so zeros release a version for deletion again.
// An unknown certificate or version changes nothing.
void FakeAPI::Associate(int64_t certificate, int64_t version, int properties, int environments) {
  std::lock_guard lock(mu_);
  certs_.Change(certificate, [&](Certificate& c) {
    for (Version& v : c.versions) {
      if (v.number == version) {
        v.properties = properties;
        v.environments = environments;
      }
    }
  });
}
int64_t FakeAPI::AddCertificate(const std::string& name, const std::string& signer, const std::string& subject,
                                std::optional<int64_t> id) {
  std::lock_guard lock(mu_);
  // The values are matched to the struct's fields by position, so inserting or moving a field in
  // Certificate means changing this line as well.
  Certificate c{name, "C-1", "CORE", "RSA", "STANDARD_TLS", signer, subject, 42, {"ops@example.com"}, {}, {}};
  Version v = NewVersion(c, 1);
  // Overrides what NewVersion chose, so the version is signed and deployed whatever the signer and
  // `deploy_after_` are. With a signer other than TIVRAK the signing request remains beside the
  // certificate.
  v.certificate = "-----BEGIN CERTIFICATE-----\nX\n-----END CERTIFICATE-----";
  v.status = "DEPLOYED";
  c.versions.push_back(v);
  if (!id) return certs_.Add(c);
  certs_.Put(*id, c);
  return *id;
}
void FakeAPI::AddCACertificate(const std::string& common_name, const std::string& status) {
  std::lock_guard lock(mu_);
  ca_.emplace_back(common_name, status);
}
// Unlike the DELETE handler it checks no use, records nothing for Deleted(), and keeps the
// certificate even when its last version is marked. A test can so reach a certificate whose sole
// version waits for deletion.
void FakeAPI::MarkPendingDelete(int64_t certificate, int64_t version) {
  std::lock_guard lock(mu_);
  certs_.Change(certificate, [&](Certificate& c) {
    for (Version& v : c.versions) {
      if (v.number == version) v.status = "DELETE_PENDING";
    }
  });
}
void FakeAPI::RemoveCertificate(int64_t id) { certs_.Remove(id); }
bool FakeAPI::HasCertificate(int64_t id) const { return certs_.Has(id); }
// An unknown ID gives an empty string.
std::string FakeAPI::Name(int64_t id) const {
  auto c = certs_.Get(id);
  return c ? c->name : "";
}
std::vector<std::pair<int64_t, std::string>> FakeAPI::Versions(int64_t id) const {
  std::vector<std::pair<int64_t, std::string>> out;
  if (auto c = certs_.Get(id)) {
    for (const Version& v : c->versions) out.emplace_back(v.number, v.status);
  }
  return out;
}
// The record belongs to the certificate, so it is empty once the certificate is gone, including
// when deleting its last live version removed it.
std::vector<int64_t> FakeAPI::Deleted(int64_t id) const {
  auto c = certs_.Get(id);
  return c ? c->deleted : std::vector<int64_t>{};
}

}  // namespace tivrak::provider::products::mtlskeystore::testsupport
