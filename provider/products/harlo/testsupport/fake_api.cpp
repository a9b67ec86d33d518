/*
 * Answers the enrollment API from memory. A create or an update stores the body and opens a
 * change, which is a list of steps with a position; each read of the change answers the current
 * step and then moves on, until a step that stops waits for its input request. That request moves
 * or rewrites the steps. Tests steer later answers through the setters and read the counters. The
 * mutex mu_ guards the shared state: Open, Upload, Pending and ChangeJSON expect the caller to
 * hold it, while Enrollment takes it itself and must be called without it.
 */
#include "provider/products/harlo/testsupport/fake_api.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>

#include "testing/fakeplatform/kit.h"

namespace tivrak::provider::products::harlo::testsupport {

namespace fakeplatform = tivrak::testing::fakeplatform;
using fakeplatform::RecordedRequest;
using fakeplatform::Reply;
using nlohmann::json;

namespace {

const std::string kBase = "/harlo/v2/enrollments";
const fakeplatform::Problems Problem({.type_prefix = "/harlo/error-types/"});

std::string Location(int64_t id) { return kBase + "/" + std::to_string(id); }
// Enrollment 7 and change 12 give /harlo/v2/enrollments/7/changes/12, the form IDs takes apart
// again.
std::string ChangeLocation(int64_t id, int64_t change) {
  return Location(id) + "/changes/" + std::to_string(change);
}

// The enrollment and change IDs of a path below the base.
std::pair<int64_t, int64_t> IDs(const RecordedRequest& r) {
  // Below the base, 7/changes/12 splits into 7, changes and 12, so the change is the third part; a
  // path that ends at the enrollment gives 0 for it.
  const auto parts = fakeplatform::Segments(r.path, kBase + "/");
  return {std::stoll(parts[0]), parts.size() > 2 ? std::stoll(parts[2]) : 0};
}

// Reads the first part alone, because in 7/history/changes the third part is a word, on which the
// stoll in IDs would throw.
int64_t EnrollmentID(const RecordedRequest& r) {
  return std::stoll(fakeplatform::Segments(r.path, kBase + "/")[0]);
}

Reply NotFound() { return Problem(404, "Not Found", "no such enrollment"); }

// The service lists the common name among the SANs, and (where it `clones`) answers DNS names
// cloned from the SANs as those names.
json WithCommonName(json body, bool clones) {
  // The body must hold a csr object: a missing one becomes null here, and value() throws on null.
  json& csr = body["csr"];
  json sans = csr.value("sans", json::array());
  if (std::find(sans.begin(), sans.end(), csr["cn"]) == sans.end()) sans.insert(sans.begin(), csr["cn"]);
  csr["sans"] = sans;
  // Follows the step above so that cloned DNS names include the common name. A network block that
  // is null, lacks dnsNameSettings or does not ask for cloning keeps the names it was sent.
  if (auto network = body.find("networkConfiguration"); network != body.end() && network->is_object()) {
    if (auto names = network->find("dnsNameSettings"); names != network->end() && names->is_object() &&
                                                        clones && names->value("cloneDnsNames", false)) {
      (*names)["dnsNames"] = sans;
    }
  }
  return body;
}

// ---- The service's rules: what it refuses; a refused request changes nothing ----

// A change takes an input only while it waits for it: each update path is the answer to one
// input. An upload goes to a change that waits for certificates or for their review.
const std::map<std::string, std::string> kInputOf = {
    {"pre-verification-warnings-ack", "pre-verification-warnings-acknowledgement"},
    {"lets-encrypt-challenges-completed", "lets-encrypt-challenges"},
    {"post-verification-warnings-ack", "post-verification-warnings-acknowledgement"},
    {"change-management-ack", "change-management-acknowledgement"},
};
std::optional<Reply> RefusedInput(const std::string& what, const std::string& status,
                                  const std::string& input) {
  // Judged by status rather than by input: the review step names the acknowledgement as its input,
  // yet it takes a fresh upload as well.
  if (what == "third-party-cert-and-trust-chain") {
    if (status == "wait-upload-third-party" || status == "wait-review-third-party-cert") return std::nullopt;
    return Problem(409, "Conflict", "the change does not wait for certificates now");
  }
  auto it = kInputOf.find(what);
  if (it == kInputOf.end()) return Problem(404, "Not Found", "no such input: " + what);
  // An empty result lets the request through. Completing the challenges while the step waits for
  // third-party-certificate, for instance, gets the 409 below.
  if (it->second == input) return std::nullopt;
  return Problem(409, "Conflict", "the change does not wait for " + it->second + " now");
}

// An update or a removal of an enrollment with a pending change cancels that change only when the
// request allows it.
std::optional<Reply> RefusedWhilePending(const RecordedRequest& r, bool pending) {
  // Just the exact value true allows it; a missing parameter or another value is refused while a
  // change is pending.
  if (!pending || fakeplatform::QueryValue(r.raw_query, "allow-cancel-pending-changes") == "true")
    return std::nullopt;
  return Problem(409, "Conflict", "the enrollment has a pending change");
}

// A common name another enrollment holds is taken only when the create allows a duplicate.
std::optional<Reply> RefusedDuplicate(const RecordedRequest& r, const json& body,
                                      const std::map<int64_t, json>& common_names) {
  if (fakeplatform::QueryValue(r.raw_query, "allow-duplicate-cn") == "true") return std::nullopt;
  const json cn = body.value("csr", json::object()).value("cn", json());
  // The map runs by rising id, so when 5 and 8 both hold the name the refusal cites 5.
  for (const auto& [id, held] : common_names) {
    if (held == cn)
      return Problem(409, "Conflict", "enrollment " + std::to_string(id) + " has that common name");
  }
  return std::nullopt;
}

}  // namespace

// Each handler captures this, so the platform must not call one after the object is gone.
FakeAPI::FakeAPI(fakeplatform::FakePlatform& fp) {
  fp.Handle("POST", kBase, [this](const RecordedRequest& r) {
    if (!fakeplatform::QueryValue(r.raw_query, "contractId"))
      return Problem(400, "Bad Request", "no contract");
    std::lock_guard lock(mu_);
    const json body = json::parse(r.body);
    std::map<int64_t, json> common_names;
    for (const auto& [held, rec] : enrollments_) common_names[held] = rec.body["csr"]["cn"];
    // Comes before the number is taken and the record made, so a refused create uses up no id.
    if (auto refused = RefusedDuplicate(r, body, common_names)) return *refused;
    const int64_t id = next_enrollment_++;
    Record& rec = enrollments_[id];
    rec.body = WithCommonName(body, clones_dns_names_);
    rec.contract = *fakeplatform::QueryValue(r.raw_query, "contractId");
    contracts_.insert(rec.contract);
    // Needs rec.body in place, since Open reads validationType from it to choose the step that
    // waits for input.
    const int64_t change = Open(id);
    return Reply(202, json{{"enrollment", Location(id)}, {"changes", {ChangeLocation(id, change)}}}.dump());
  });
  fp.Handle("GET", kBase, [this](const RecordedRequest& r) {
    const std::string contract = fakeplatform::QueryValue(r.raw_query, "contractId").value_or("");
    std::vector<int64_t> ids;
    {
      // The lock ends with this block because Enrollment, called below for each id, takes mu_
      // itself; holding it on would lock twice in one thread.
      std::lock_guard lock(mu_);
      // A contract stays known after its last enrollment is removed, so its list is then empty
      // with 200, not 404.
      if (!contracts_.count(contract)) return Problem(404, "Not Found", "no such contract " + contract);
      for (const auto& [id, rec] : enrollments_) {
        if (rec.contract == contract) ids.push_back(id);
      }
    }
    json list = json::array();
    for (int64_t id : ids) list.push_back(Enrollment(id));
    return Reply(200, json{{"enrollments", list}}.dump());
  });
  fp.Handle("GET", kBase + "/[0-9]+", [this](const RecordedRequest& r) {
    const json e = Enrollment(IDs(r).first);
    return e.is_null() ? NotFound() : Reply(200, e.dump());
  });
  fp.Handle("GET", kBase + "/[0-9]+/history/changes", [this](const RecordedRequest& r) {
    std::lock_guard lock(mu_);
    auto it = enrollments_.find(EnrollmentID(r));
    if (it == enrollments_.end()) return NotFound();
    return Reply(200, json{{"changes", it->second.history}}.dump());
  });
  fp.Handle("GET", kBase + "/[0-9]+/deployments", [this](const RecordedRequest& r) {
    std::lock_guard lock(mu_);
    auto it = enrollments_.find(EnrollmentID(r));
    if (it == enrollments_.end()) return NotFound();
    json out = json::object();
    const json& certs = it->second.uploaded;
    // What the last upload brought is deployed once its change is done.
    if (certs.is_array() && !certs.empty() && !Pending(it->second.change)) {
      // Upload keeps an RSA certificate in front, so element 0 is the primary one: ECDSA and RSA
      // together give RSA as primary and ECDSA as the single stacked entry.
      json d = {{"primaryCertificate", certs[0]}, {"multiStackedCertificates", json::array()}};
      for (size_t i = 1; i < certs.size(); ++i) d["multiStackedCertificates"].push_back(certs[i]);
      d["primaryCertificate"]["expiry"] = "2027-12-31T00:00:00Z";
      out["production"] = out["staging"] = d;
    }
    return Reply(200, out.dump());
  });
  fp.Handle("GET", kBase + "/[0-9]+/changes/[0-9]+/input/info/third-party-csr",
            [this](const RecordedRequest& r) {
              auto [id, change] = IDs(r);
              std::lock_guard lock(mu_);
              if (!changes_.contains(change)) return NotFound();
              // The texts carry the change id, so each change has its own requests: change 12
              // answers csr-rsa-12 and csr-ecdsa-12.
              return Reply(
                  200, json{{"csrs",
                             {{{"csr", "csr-rsa-" + std::to_string(change)}, {"keyAlgorithm", "RSA"}},
                              {{"csr", "csr-ecdsa-" + std::to_string(change)}, {"keyAlgorithm", "ECDSA"}}}}}
                           .dump());
            });
  fp.Handle(
      "GET", kBase + "/[0-9]+/changes/[0-9]+/input/info/post-verification-warnings",
      [this](const RecordedRequest& r) {
        std::lock_guard lock(mu_);
        auto it = changes_.find(IDs(r).second);
        // These warnings belong to the review of an upload; at the wait-review-cert-warning step
        // of a validation or a deletion the answer is 404.
        if (it == changes_.end() || it->second.steps[it->second.at].status != "wait-review-third-party-cert")
          return Problem(404, "Not Found", "no warnings");
        return Reply(200, json{{"warnings", review_warnings_}}.dump());
      });
  fp.Handle("PUT", kBase + "/[0-9]+", [this](const RecordedRequest& r) {
    const int64_t id = IDs(r).first;
    std::lock_guard lock(mu_);
    auto it = enrollments_.find(id);
    if (it == enrollments_.end()) return NotFound();
    if (auto refused = RefusedWhilePending(r, Pending(it->second.change))) return *refused;
    // The new body replaces the old one whole, with nothing merged; the contract stays as the
    // create set it.
    it->second.body = WithCommonName(json::parse(r.body), clones_dns_names_);
    ++updates_;
    // The enrollment points to the new change from here on. The former one stays in changes_ and
    // can still be read by its id.
    const int64_t change = Open(id);
    return Reply(200, json{{"enrollment", Location(id)}, {"changes", {ChangeLocation(id, change)}}}.dump());
  });
  fp.Handle("DELETE", kBase + "/[0-9]+", [this](const RecordedRequest& r) {
    const int64_t id = IDs(r).first;
    std::lock_guard lock(mu_);
    auto it = enrollments_.find(id);
    if (it == enrollments_.end()) return NotFound();
    if (auto refused = RefusedWhilePending(r, Pending(it->second.change))) return *refused;
    // Without warnings the enrollment goes at once and the answer lists no change, so there is
    // nothing to acknowledge.
    if (!deletion_warnings_) {
      enrollments_.erase(it);
      return Reply(202, json{{"enrollment", Location(id)}, {"changes", json::array()}}.dump());
    }
    const int64_t change = next_change_++;
    // The single step stops, so polling never finishes this change: the enrollment stays until the
    // acknowledgement removes it, and cancelling the change leaves it in place.
    changes_[change] = Change{
        {{"wait-review-cert-warning", "awaiting-input", "post-verification-warnings-acknowledgement", true}},
        0,
        true};
    it->second.change = change;
    return Reply(202, json{{"enrollment", Location(id)}, {"changes", {ChangeLocation(id, change)}}}.dump());
  });
  fp.Handle("GET", kBase + "/[0-9]+/changes/[0-9]+", [this](const RecordedRequest& r) {
    std::lock_guard lock(mu_);
    auto it = changes_.find(IDs(r).second);
    if (it == changes_.end()) return NotFound();
    Change& c = it->second;
    const json out = ChangeJSON(c);
    // Moves on after the answer is built, so each step is seen at least once. A domain validation
    // without warnings answers pre-verification-safety-checks first, then
    // coordinate-domain-validation on every later read, as that step stops. A held status stays
    // put as well.
    if (!held_.count(c.steps[c.at].status) && !c.steps[c.at].stop && c.at + 1 < c.steps.size()) ++c.at;
    return Reply(200, out.dump());
  });
  fp.Handle("DELETE", kBase + "/[0-9]+/changes/[0-9]+", [this](const RecordedRequest& r) {
    auto [id, change] = IDs(r);
    std::lock_guard lock(mu_);
    if (!changes_.erase(change)) return NotFound();
    // Cleared only if this is the enrollment's current change; cancelling an older one must not
    // hide a newer one that is pending.
    if (auto it = enrollments_.find(id); it != enrollments_.end() && it->second.change == change)
      it->second.change = 0;
    // Counts this request alone; an update that displaces a pending change does not raise it.
    ++cancels_;
    return Reply(200, json{{"change", ChangeLocation(id, change)}}.dump());
  });
  fp.Handle("GET", kBase + "/[0-9]+/changes/[0-9]+/input/info/pre-verification-warnings",
            [this](const RecordedRequest& r) {
              auto [id, change] = IDs(r);
              std::lock_guard lock(mu_);
              if (!enrollments_.contains(id) || !changes_.contains(change)) return NotFound();
              if (pre_warnings_.empty()) return Problem(404, "Not Found", "no warnings");
              return Reply(200, json{{"warnings", pre_warnings_}}.dump());
            });
  fp.Handle("GET", kBase + "/[0-9]+/changes/[0-9]+/input/info/lets-encrypt-challenges",
            [this](const RecordedRequest& r) {
              const json e = Enrollment(IDs(r).first);
              if (e.is_null()) return NotFound();
              json dv = json::array();
              for (const json& domain : e["csr"]["sans"]) {
                // Domain names come back in lower case.
                std::string d = domain.get<std::string>();
                // The cast to unsigned char is needed because tolower is undefined for negative
                // char values.
                for (char& ch : d) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                dv.push_back({{"domain", d},
                              {"validationStatus", "RESPONSE_PROVISIONED"},
                              {"challenges",
                               {{{"type", "http-01"},
                                 {"status", "pending"},
                                 {"fullPath", "http://" + d + "/.well-known/acme/" + d},
                                 {"responseBody", "http-token-" + d}},
                                {{"type", "dns-01"},
                                 {"status", "pending"},
                                 {"fullPath", "_acme-challenge." + d},
                                 {"responseBody", "dns-token-" + d}}}}});
              }
              return Reply(200, json{{"dv", dv}}.dump());
            });
  fp.Handle("POST", kBase + "/[0-9]+/changes/[0-9]+/input/update/[a-z-]+", [this](const RecordedRequest& r) {
    const std::string what = fakeplatform::Segments(r.path, kBase + "/").back();
    std::lock_guard lock(mu_);
    auto [id, change_id] = IDs(r);
    auto it = changes_.find(change_id);
    if (it == changes_.end()) return NotFound();
    Change& c = it->second;
    // Refuses before any counter or step changes, so the branches below can rely on the current
    // step being the one that waits for this input.
    if (auto refused = RefusedInput(what, c.steps[c.at].status, c.steps[c.at].input)) return *refused;
    if (what == "pre-verification-warnings-ack") {
      ++acks_["pre"];
      // Jumps to the last step, which for a change from Open is the one that waits for challenges
      // or certificates; no poll is needed in between.
      c.at = c.steps.size() - 1;
    } else if (what == "lets-encrypt-challenges-completed") {
      ++acks_["dv"];
      // Replaces the whole list, so the position must be set again: 0 to show validating first, or
      // 1 when settled, which skips straight to the result.
      c.steps = {{"validating", "running", "", false},
                 post_warnings_ ? Step{"wait-review-cert-warning", "awaiting-input",
                                       "post-verification-warnings-acknowledgement", true}
                                : Step{"complete", "completed", "", true}};
      c.at = settled_ ? c.steps.size() - 1 : 0;
    } else if (what == "third-party-cert-and-trust-chain") {
      return Upload(r, enrollments_.at(id), c);
    } else if (what == "post-verification-warnings-ack" &&
               c.steps[c.at].status == "wait-review-third-party-cert") {
      ++acks_["post"];
      // Erasing the current step leaves the position on the next one: from verify, review,
      // complete at 1, it becomes verify, complete, still at 1. The final complete step keeps the
      // position in range.
      c.steps.erase(c.steps.begin() + static_cast<std::ptrdiff_t>(c.at));
    } else if (what == "change-management-ack") {
      ++acks_["change-management"];
      c.steps.erase(c.steps.begin() + static_cast<std::ptrdiff_t>(c.at));
    } else {  // the post-verification warnings of a domain validation or a deletion
      ++acks_["post"];
      // Acknowledging a deletion is what removes the enrollment. The return must follow at once,
      // because c refers to the entry just erased.
      if (c.deletion) {
        enrollments_.erase(id);
        changes_.erase(it);
        return Reply(200, json{{"change", ChangeLocation(id, change_id)}}.dump());
      }
      c.steps = {{"complete", "completed", "", true}};
      c.at = 0;
    }
    return Reply(200, json{{"change", ChangeLocation(id, change_id)}}.dump());
  });
}

// Runs inside the update handler with mu_ held. It rewrites the steps of the same change, so the
// change id the client polls stays valid.
Reply FakeAPI::Upload(const RecordedRequest& r, Record& rec, Change& c) {
  const json entries = json::parse(r.body).at("certificatesAndTrustChains");
  // Holds the latest upload alone, while the history below keeps an entry for each.
  rec.uploaded = json::array();
  json change = {{"action", "upload-third-party-certificate"}, {"status", "incomplete"}};
  // The service lists an RSA certificate as the primary one.
  for (const json& e : entries) {
    json cert = {{"certificate", e.at("certificate")},
                 {"trustChain", e.value("trustChain", "")},
                 {"keyAlgorithm", e.at("keyAlgorithm")},
                 {"csr", "csr-" + e.at("keyAlgorithm").get<std::string>()}};
    if (e.at("keyAlgorithm") == "RSA") {
      rec.uploaded.insert(rec.uploaded.begin(), cert);
    } else {
      rec.uploaded.push_back(cert);
    }
  }
  change["primaryCertificate"] = rec.uploaded[0];
  change["multiStackedCertificates"] = json::array();
  for (size_t i = 1; i < rec.uploaded.size(); ++i)
    change["multiStackedCertificates"].push_back(rec.uploaded[i]);
  // Newest first, so a reader that takes the first matching entry gets the latest upload.
  rec.history.insert(rec.history.begin(), change);
  // The rest depends on the settings: review warnings and changeManagement together give verify,
  // review, acknowledge, complete; with neither, verify and complete. A second upload during the
  // review starts again at verify.
  c.steps = {{"verify-third-party-cert", "running", "", false}};
  if (!review_warnings_.empty()) {
    c.steps.push_back({"wait-review-third-party-cert", "awaiting-input",
                       "post-verification-warnings-acknowledgement", true});
  }
  if (rec.body.value("changeManagement", false)) {
    c.steps.push_back(
        {"wait-ack-change-management", "awaiting-input", "change-management-acknowledgement", true});
  }
  c.steps.push_back({"complete", "completed", "", true});
  // The old position belonged to the replaced list. Settled mode plays no part here, so an upload
  // is seen as running at first.
  c.at = 0;
  ++uploads_;
  auto [id, change_id] = IDs(r);
  return Reply(200, json{{"change", ChangeLocation(id, change_id)}}.dump());
}

// The caller holds mu_ and the enrollment must exist, or at() throws. The settings are read here,
// so changes already open keep their steps.
int64_t FakeAPI::Open(int64_t id) {
  Record& rec = enrollments_.at(id);
  Change c;
  c.steps.push_back({"pre-verification-safety-checks", "running", "", false});
  if (!pre_warnings_.empty()) {
    c.steps.push_back({"wait-review-pre-verification-safety-checks", "awaiting-input",
                       "pre-verification-warnings-acknowledgement", true});
  }
  if (rec.body.value("validationType", "") == "dv") {
    c.steps.push_back({"coordinate-domain-validation", "awaiting-input", "lets-encrypt-challenges", true});
  } else {
    c.steps.push_back({"wait-upload-third-party", "awaiting-input", "third-party-certificate", true});
  }
  // Settled starts at the step that waits for input. Stalled makes the first step stop, so polls
  // never leave it; with both set the change is already past that step and the stall has no
  // effect.
  if (settled_) c.at = c.steps.size() - 1;
  if (stalled_) c.steps[0].stop = true;
  const int64_t change = next_change_++;
  changes_[change] = std::move(c);
  rec.change = change;
  return change;
}

json FakeAPI::ChangeJSON(const Change& c) const {
  const Step& s = c.steps[c.at];
  // A running step has no input and answers an empty list, which tells it apart from one that
  // waits.
  json inputs = json::array();
  if (!s.input.empty())
    inputs.push_back({{"type", s.input}, {"requiredToProceed", true}, {"info", ""}, {"update", ""}});
  if (without_status_info_) return {{"allowedInput", inputs}};
  return {{"allowedInput", inputs},
          {"statusInfo",
           {{"status", s.status}, {"state", s.state}, {"description", ""}, {"deploymentSchedule", nullptr}}}};
}

// Pending means any status but complete, including steps that wait for input. A change that was
// cancelled or never existed is not pending. The caller holds mu_.
bool FakeAPI::Pending(int64_t change) const {
  auto it = changes_.find(change);
  return it != changes_.end() && it->second.steps[it->second.at].status != "complete";
}

// An empty text turns the warnings off. The step is added when a change opens, but the text is
// read at each request.
void FakeAPI::set_pre_verification_warnings(std::string text) {
  std::lock_guard lock(mu_);
  pre_warnings_ = std::move(text);
}
// Read when the challenges are reported complete, so it still affects a change that is already
// open.
void FakeAPI::set_post_verification_warnings(bool on) {
  std::lock_guard lock(mu_);
  post_warnings_ = on;
}
void FakeAPI::set_upload_review_warnings(std::string text) {
  std::lock_guard lock(mu_);
  review_warnings_ = std::move(text);
}
void FakeAPI::set_stalled(bool on) {
  std::lock_guard lock(mu_);
  stalled_ = on;
}
// Replaces the whole set. A held status stops the move after a read, but input requests still act
// on the change.
void FakeAPI::HoldChanges(std::set<std::string> running) {
  std::lock_guard lock(mu_);
  held_ = std::move(running);
}
void FakeAPI::EndChanges() {
  std::lock_guard lock(mu_);
  held_.clear();
  // Runs each change forward to its next stopping step or its end, so one that waits for input, or
  // is stalled, stays where it is.
  for (auto& [id, c] : changes_) {
    while (!c.steps[c.at].stop && c.at + 1 < c.steps.size()) ++c.at;
  }
}
void FakeAPI::set_without_status_info(bool on) {
  std::lock_guard lock(mu_);
  without_status_info_ = on;
}

// Choose a number above those in use: a create would otherwise write over the record that has it.
void FakeAPI::NumberFrom(int64_t id) {
  std::lock_guard lock(mu_);
  next_enrollment_ = id;
}

// Stores an enrollment as if it had been there before: no duplicate check and no change opened.
int64_t FakeAPI::Add(json body, const std::string& contract) {
  std::lock_guard lock(mu_);
  const int64_t id = next_enrollment_++;
  Record& rec = enrollments_[id];
  rec.body = WithCommonName(std::move(body), clones_dns_names_);
  rec.contract = contract;
  contracts_.insert(contract);
  return id;
}

void FakeAPI::AddContract(const std::string& contract) {
  std::lock_guard lock(mu_);
  contracts_.insert(contract);
}

// Leaves the change at its last step, waiting for input, so the enrollment has a pending change at
// once even when stalled is set.
void FakeAPI::OpenChange(int64_t id) {
  std::lock_guard lock(mu_);
  Change& c = changes_.at(Open(id));
  c.at = c.steps.size() - 1;
}

// Opens a new change without touching the body or the updates() count, so an id the client
// remembers is no longer the current one.
void FakeAPI::UpdateElsewhere(int64_t id) {
  std::lock_guard lock(mu_);
  Open(id);
}

int FakeAPI::uploads() const {
  std::lock_guard lock(mu_);
  return uploads_;
}

void FakeAPI::set_settled(bool on) {
  std::lock_guard lock(mu_);
  settled_ = on;
}
// Applies when a body is stored, so enrollments already held keep their DNS names.
void FakeAPI::set_clones_dns_names(bool on) {
  std::lock_guard lock(mu_);
  clones_dns_names_ = on;
}
void FakeAPI::set_deletion_warnings(bool on) {
  std::lock_guard lock(mu_);
  deletion_warnings_ = on;
}

bool FakeAPI::Has(int64_t id) const {
  std::lock_guard lock(mu_);
  return enrollments_.contains(id);
}

// An absent enrollment gives null, which the handlers turn into a 404. The fields below go onto a
// copy and are not stored.
json FakeAPI::Enrollment(int64_t id) const {
  std::lock_guard lock(mu_);
  auto it = enrollments_.find(id);
  if (it == enrollments_.end()) return nullptr;
  json e = it->second.body;
  e["id"] = id;
  e["location"] = Location(id);
  // All three slot lists hold the same number, the last three digits of the id: 12345 gives 345.
  e["assignedSlots"] = e["stagingSlots"] = e["productionSlots"] = json::array({id % 1000});
  e["pendingChanges"] = json::array();
  if (Pending(it->second.change)) {
    e["pendingChanges"].push_back(
        {{"changeType", "new-certificate"}, {"location", ChangeLocation(id, it->second.change)}});
  }
  return e;
}

void FakeAPI::Remove(int64_t id) {
  std::lock_guard lock(mu_);
  enrollments_.erase(id);
}

// Looks without moving the change on, unlike a GET; an absent enrollment or change gives an empty
// string.
std::string FakeAPI::ChangeStatus(int64_t id) const {
  std::lock_guard lock(mu_);
  auto it = enrollments_.find(id);
  if (it == enrollments_.end()) return "";
  auto c = changes_.find(it->second.change);
  return c == changes_.end() ? "" : c->second.steps[c->second.at].status;
}

int FakeAPI::updates() const {
  std::lock_guard lock(mu_);
  return updates_;
}
// The kinds are pre, dv, post and change-management; one not yet seen, or unknown, counts 0.
// Uploads have their own counter.
int FakeAPI::acks(const std::string& kind) const {
  std::lock_guard lock(mu_);
  auto it = acks_.find(kind);
  return it == acks_.end() ? 0 : it->second;
}
int FakeAPI::cancels() const {
  std::lock_guard lock(mu_);
  return cancels_;
}

}  // namespace tivrak::provider::products::harlo::testsupport
