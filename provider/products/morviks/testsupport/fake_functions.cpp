// The function half of the edge-compute model: "/morviks/v1".
#include <algorithm>
#include <nlohmann/json.hpp>

#include "base/time.h"
#include "provider/products/morviks/testsupport/fake_morviks.h"
#include "testing/fakeplatform/kit.h"

namespace tivrak::provider::products::morviks::testsupport {

namespace fp = tivrak::testing::fakeplatform;
using fp::RecordedRequest;
using fp::Reply;
using nlohmann::json;

namespace {

const fp::Problems kProblems({.type_prefix = "/morviks/error-types/"});
// The platform's error code goes with the few answers that carry one.
Reply Problem(int status, const std::string& title, const std::string& detail, const std::string& code = "") {
  // An empty code adds no errorCode member at all, so a client can tell answers without a code
  // from those with one.
  return kProblems(status, title, detail, code.empty() ? json::object() : json{{"errorCode", code}});
}
Reply NoFunction(const std::string& id) { return Problem(404, "Not Found", "morvik " + id + " does not exist"); }

// The creation time is the same for every function, unlike those of versions and changes, so it
// says nothing about which function is newer.
json FunctionJSON(int64_t id, const FakeMorviks::Function& f) {
  return {{"morvikId", id},       {"name", f.name},         {"accountId", "act_1"},
          {"groupId", f.group_id}, {"resourceTierId", f.resource_tier_id}, {"createdBy", "someone"},
          {"createdTime", "2024-01-01T00:00:00Z"}};
}

}  // namespace

// Each call moves a made-up clock on by one minute, counted from 2024-01-01T00:00:00Z: tick 1
// gives 00:01:00, tick 2 gives 00:02:00. No two calls share a time, and the texts sort as the
// times do, which ActiveVersion relies on. It takes no lock; callers hold mu_.
std::string FakeMorviks::NextTime() {
  return FormatRFC3339(*Time::FromUnix(1704067200 + int64_t{60} * ++tick_));
}

// The version active on a network is derived from the recorded changes and stored nowhere. The
// last completed activation on the network counts, unless a completed deactivation of that same
// version came later; then the answer is empty, and an older activation does not come back.
// Callers hold mu_.
std::string FakeMorviks::ActiveVersion(int64_t id, const std::string& network) const {
  const Change* newest = nullptr;
  auto acts = activations_.find(id);
  if (acts == activations_.end()) return "";
  for (const Change& a : acts->second) {
    // Changes are appended as they are made, so the last match is the newest one.
    if (a.network == network && a.status == "COMPLETE") newest = &a;
  }
  if (newest == nullptr) return "";
  auto deacts = deactivations_.find(id);
  if (deacts != deactivations_.end()) {
    for (const Change& d : deacts->second) {
      // The time matters when a version is activated again: activated at 00:01, deactivated at
      // 00:02 and activated at 00:03, it is active, because the deactivation is older than the
      // newest activation.
      if (d.network == network && d.version == newest->version && d.status == "COMPLETE" &&
          d.created > newest->created) {
        return "";
      }
    }
  }
  return newest->version;
}

// Both kinds of change share this form and differ only in the name of the id member. The last
// modified time stays at the creation time even after the status has moved on, and the note is
// left out when empty.
json FakeMorviks::ChangeJSON(int64_t id, const Change& c, bool activation) const {
  json j{{activation ? "activationId" : "deactivationId", c.id},
         {"morvikId", id},
         {"accountId", "act_1"},
         {"version", c.version},
         {"network", c.network},
         {"status", c.status},
         {"createdBy", "someone"},
         {"createdTime", c.created},
         {"lastModifiedTime", c.created}};
  if (!c.note.empty()) j["note"] = c.note;
  return j;
}

// Registers the handlers, which keep `this` and so need this object to live as long as the
// platform serves requests. Each handler locks mu_ before it touches the model. Where the method
// is given as an empty string, the handler itself tells the methods apart.
void FakeMorviks::ServeFunctions(fp::FakePlatform& platform) {
  const std::string base = "/morviks/v1";
  const std::string ids = base + "/ids";
  // Splits the path after the ids prefix: "7/versions/2/content" gives "7", "versions", "2" and
  // "content", so index 0 is the function and index 2 the version or change. It is copied into the
  // handlers because they outlive this call.
  auto parts = [ids](const RecordedRequest& r) { return fp::Segments(r.path, ids + "/"); };

  // A validation only reads: the platform answers its findings and keeps nothing.
  platform.HandleRead("POST", base + "/validations", [this](const RecordedRequest& r) {
    std::lock_guard lock(mu_);
    // Counted before the body is looked at, so a refused bundle counts too.
    ++validations_;
    // Only the first byte of the gzip signature is compared; the archive is not unpacked.
    if (r.body.size() < 2 || static_cast<unsigned char>(r.body[0]) != 0x1f) {
      return Problem(400, "Bad Request", "the bundle is not gzip");
    }
    // Findings come with status 200 even when there are errors, so a client has to read the body
    // to learn that a bundle is invalid.
    return Reply(200, json{{"errors", validation_errors_}, {"warnings", validation_warnings_}}.dump());
  });
  platform.Handle("GET", ids, [this](const RecordedRequest& r) {
    std::lock_guard lock(mu_);
    const auto group = fp::QueryValue(r.raw_query, "groupId");
    json list = json::array();
    for (const auto& [id, f] : functions_) {
      // Without a groupId in the query, every function is listed.
      if (group && std::to_string(f.group_id) != *group) continue;
      list.push_back(FunctionJSON(id, f));
    }
    return Reply(200, json{{"morvikIds", list}}.dump());
  });
  platform.Handle("POST", ids, [this](const RecordedRequest& r) {
    json body = json::parse(r.body);
    std::lock_guard lock(mu_);
    Function f{body.at("name"), body.at("groupId"), body.at("resourceTierId"), {}};
    const int64_t id = next_function_++;
    functions_[id] = f;
    return Reply(201, FunctionJSON(id, f).dump());
  });
  platform.Handle("", ids + "/[0-9]+", [this, parts](const RecordedRequest& r) {
    const std::string sid = parts(r)[0];
    const int64_t id = std::stoll(sid);
    std::lock_guard lock(mu_);
    auto it = functions_.find(id);
    if (it == functions_.end()) return NoFunction(sid);
    if (r.method == "GET") return Reply(200, FunctionJSON(id, it->second).dump());
    if (r.method == "PUT") {
      json body = json::parse(r.body);
      it->second.name = body.at("name");
      it->second.group_id = body.at("groupId");
      it->second.resource_tier_id = body.at("resourceTierId");
      return Reply(200, FunctionJSON(id, it->second).dump());
    }
    if (r.method == "DELETE") {
      // Versions have to be deleted first, and a version can be deleted only while it is active on
      // neither network.
      if (!it->second.versions.empty()) return Problem(409, "Conflict", "the morvik still has versions");
      functions_.erase(it);
      return Reply(204, "");
    }
    return Problem(405, "Method Not Allowed", r.method);
  });
  platform.Handle("", ids + "/[0-9]+/versions", [this, parts](const RecordedRequest& r) {
    const std::string sid = parts(r)[0];
    std::lock_guard lock(mu_);
    auto it = functions_.find(std::stoll(sid));
    if (it == functions_.end()) return NoFunction(sid);
    if (r.method == "POST") {
      // A failure that was set answers before anything is stored, so the function's versions stay
      // as they were.
      if (upload_status_ != 201) return Problem(upload_status_, "Error", "the upload failed");
      Version v{std::to_string(it->second.versions.size() + 1), r.body, NextTime()};
      // Versions are named after the number of earlier ones, also after deletions.
      while (std::any_of(it->second.versions.begin(), it->second.versions.end(),
                         [&](const Version& o) { return o.version == v.version; })) {
        // With versions 1, 2 and 3 of which 1 was deleted, two are left, so the next name would be
        // 3 again; as that is taken, the new one becomes 3.1.
        v.version += ".1";
      }
      it->second.versions.push_back(v);
      return Reply(201, json{{"morvikId", it->first}, {"version", v.version}, {"createdTime", v.created}}.dump());
    }
    json list = json::array();
    // Newest first, so that a reader must look at the creation times.
    for (auto v = it->second.versions.rbegin(); v != it->second.versions.rend(); ++v) {
      list.push_back({{"morvikId", it->first}, {"version", v->version}, {"createdTime", v->created}});
    }
    return Reply(200, json{{"versions", list}}.dump());
  });
  platform.Handle("", ids + "/[0-9]+/versions/[^/]+(/content)?", [this, parts](const RecordedRequest& r) {
    const auto p = parts(r);
    std::lock_guard lock(mu_);
    auto it = functions_.find(std::stoll(p[0]));
    if (it == functions_.end()) return NoFunction(p[0]);
    auto& versions = it->second.versions;
    auto v = std::find_if(versions.begin(), versions.end(), [&](const Version& x) { return x.version == p[2]; });
    if (v == versions.end()) return Problem(404, "Not Found", "version " + p[2] + " does not exist");
    // A fourth segment means that the path ends in /content, which answers the uploaded bytes
    // unchanged.
    if (p.size() > 3) {
      if (content_status_ != 200) return Problem(content_status_, "Error", "content unavailable");
      return Reply(200, v->content, {}, "application/gzip");
    }
    if (r.method == "DELETE") {
      for (const char* network : {"STAGING", "PRODUCTION"}) {
        // Activations still in progress do not block the deletion, since ActiveVersion looks at
        // completed ones only.
        if (ActiveVersion(it->first, network) == v->version)
          return Problem(409, "Conflict", "the version is active");
      }
      versions.erase(v);
      // The version is gone by now, yet the answer is not found, as if another client had deleted
      // it first. The message uses the path's text because the erase made v invalid.
      if (versions_vanish_) return Problem(404, "Not Found", "version " + p[2] + " does not exist");
      return Reply(204, "");
    }
    return Reply(200, json{{"morvikId", it->first}, {"version", v->version}, {"createdTime", v->created}}.dump());
  });

  // Activations and deactivations share their shape.
  auto changes = [this, parts](bool activation) {
    return [this, parts, activation](const RecordedRequest& r) {
      const auto p = parts(r);
      const int64_t id = std::stoll(p[0]);
      std::lock_guard lock(mu_);
      auto it = functions_.find(id);
      if (it == functions_.end()) return NoFunction(p[0]);
      // Indexing creates an empty list for a function without changes, so listing them answers an
      // empty array rather than an error.
      auto& list = activation ? activations_[id] : deactivations_[id];
      if (r.method == "POST") {
        json body = json::parse(r.body);
        Change c;
        c.id = next_change_++;
        c.version = body.value("version", "");
        c.network = body.value("network", "");
        c.note = body.value("note", "");
        if (activation) {
          // The body is kept as sent, so that a test can check exactly what the client asked for.
          activation_bodies_.push_back(body);
          if (body.contains("autoPin")) c.auto_pin = body["autoPin"].get<bool>();
          c.reads_left = activation_reads_;
        } else {
          // A running deactivation leaves its version active until it completes, so the check of
          // the active version below would let a second one through.
          for (const Change& running : list) {
            if (running.version == c.version && running.network == c.network && InProgressStatus(running.status)) {
              return Problem(409, "Conflict", "the version is being deactivated", "MVX1031");
            }
          }
          if (ActiveVersion(id, c.network) != c.version) {
            return Problem(400, "Bad Request", "the version is already deactivated", "MVX1032");
          }
          // Only accepted requests count towards hold_until_; both refusals have returned by now.
          ++deactivations_asked_;
          c.reads_left = deactivation_reads_;
        }
        c.status = "PENDING";
        c.created = NextTime();
        list.push_back(c);
        return Reply(201, ChangeJSON(id, c, activation).dump());
      }
      if (p.size() > 2) {
        const int64_t cid = std::stoll(p[2]);
        // The failures are used up one per read, before the id is looked up, and leave the
        // change's progress alone. Listing activations does not use them.
        if (activation && activation_read_failures_ > 0) {
          --activation_read_failures_;
          return Problem(activation_read_status_, "Unavailable", "the activation status cannot be read now");
        }
        for (Change& c : list) {
          if (c.id != cid) continue;
          // Reading a single change is what moves it forward; the lists below show the status
          // without changing it.
          if (InProgressStatus(c.status)) {
            // With hold_until_ at 2, the first deactivation stays in progress however often it is
            // read, until a second one has been accepted. This shows whether a client starts
            // deactivations together or waits for each in turn. Held reads do not use up
            // reads_left.
            const bool held = !activation && (deactivations_stuck_ || deactivations_asked_ < hold_until_);
            if (held) {
              c.status = "IN_PROGRESS";
            } else if (c.reads_left-- <= 0) {
              c.status = "COMPLETE";
            }
          }
          return Reply(200, ChangeJSON(id, c, activation).dump());
        }
        return Problem(404, "Not Found", "no such change");
      }
      const auto version = fp::QueryValue(r.raw_query, "version");
      json out = json::array();
      for (const Change& c : list) {
        if (version && c.version != *version) continue;
        out.push_back(ChangeJSON(id, c, activation));
      }
      return Reply(200, json{{activation ? "activations" : "deactivations", out}}.dump());
    };
  };
  platform.Handle("", ids + "/[0-9]+/activations(/[0-9]+)?", changes(true));
  platform.Handle("", ids + "/[0-9]+/deactivations(/[0-9]+)?", changes(false));

  // The environments that use a function, and where they call it: the same for every function the
  // platform holds.
  platform.Handle("GET", ids + "/[0-9]+/environments", [this, parts](const RecordedRequest& r) {
    const std::string sid = parts(r)[0];
    std::lock_guard lock(mu_);
    if (!functions_.contains(std::stoll(sid))) return NoFunction(sid);
    // An answer that was never set is null and would be sent as the text "null"; an empty object
    // is sent instead.
    return Reply(200, environments_.is_null() ? json::object().dump() : environments_.dump());
  });
  platform.Handle("GET", ids + "/[0-9]+/environments/morvik-locations",
                  [this, parts](const RecordedRequest& r) {
                    const std::string sid = parts(r)[0];
                    std::lock_guard lock(mu_);
                    if (!functions_.contains(std::stoll(sid))) return NoFunction(sid);
                    return Reply(200, locations_.is_null() ? json::object().dump() : locations_.dump());
                  });
  platform.Handle("GET", base + "/resource-tiers", [this](const RecordedRequest&) {
    std::lock_guard lock(mu_);
    return Reply(200, resource_tiers_.is_null() ? json::object().dump() : resource_tiers_.dump());
  });
}

// Any other status counts as final, COMPLETE included, and reads leave such a change as it is.
bool FakeMorviks::InProgressStatus(const std::string& s) {
  return s == "PENDING" || s == "IN_PROGRESS" || s == "PRESUBMIT" || s == "DEPLOYED";
}

// Completes running activations at once, whatever reads they had left; deactivations are not
// touched.
void FakeMorviks::EndActivations() {
  std::lock_guard lock(mu_);
  for (auto& [id, list] : activations_) {
    for (Change& c : list) {
      if (InProgressStatus(c.status)) c.status = "COMPLETE";
    }
  }
}

void FakeMorviks::set_validation(json errors, json warnings) {
  std::lock_guard lock(mu_);
  validation_errors_ = std::move(errors);
  validation_warnings_ = std::move(warnings);
}
// The number is copied into an activation when it is posted, so those already running keep their
// own.
void FakeMorviks::set_activation_reads(int n) {
  std::lock_guard lock(mu_);
  activation_reads_ = n;
}
void FakeMorviks::set_deactivation_reads(int n) {
  std::lock_guard lock(mu_);
  deactivation_reads_ = n;
}
void FakeMorviks::set_deactivations_stuck(bool on) {
  std::lock_guard lock(mu_);
  deactivations_stuck_ = on;
}
// The next n reads of single activations answer `status`; after that they work again.
void FakeMorviks::set_activation_read_failures(int n, int status) {
  std::lock_guard lock(mu_);
  activation_read_failures_ = n;
  activation_read_status_ = status;
}
// The count starts over, so only deactivations accepted after this call release the held ones.
void FakeMorviks::set_hold_deactivations_until(int n) {
  std::lock_guard lock(mu_);
  hold_until_ = n;
  deactivations_asked_ = 0;
}
void FakeMorviks::set_versions_vanish_before_delete(bool on) {
  std::lock_guard lock(mu_);
  versions_vanish_ = on;
}

// Any status but 201 makes uploads fail until 201 is set again.
void FakeMorviks::set_upload_status(int status) {
  std::lock_guard lock(mu_);
  upload_status_ = status;
}
void FakeMorviks::set_content_status(int status) {
  std::lock_guard lock(mu_);
  content_status_ = status;
}
// The next function gets this id and later ones count up from it; an id already in use would have
// its function replaced.
void FakeMorviks::NumberFrom(int64_t id) {
  std::lock_guard lock(mu_);
  next_function_ = id;
}
int64_t FakeMorviks::AddFunction(const std::string& name, int64_t group_id, int64_t resource_tier_id) {
  std::lock_guard lock(mu_);
  const int64_t id = next_function_++;
  functions_[id] = Function{name, group_id, resource_tier_id, {}};
  return id;
}
// The function must exist, or at() throws. The upload status plays no part here.
std::string FakeMorviks::AddVersion(int64_t id, const std::string& content) {
  std::lock_guard lock(mu_);
  Function& f = functions_.at(id);
  f.versions.push_back({std::to_string(f.versions.size() + 1), content, NextTime()});
  return f.versions.back().version;
}
// Unlike a DELETE request, this works while versions remain. The recorded changes stay, so
// Activations and Deactivations still return them although requests for the function answer 404.
void FakeMorviks::RemoveFunction(int64_t id) {
  std::lock_guard lock(mu_);
  functions_.erase(id);
}
// Records the change without checking the function or version and without adding to
// ActivationBodies. With no reads left to wait, one given in progress completes at its first read.
int64_t FakeMorviks::AddActivation(int64_t id, const std::string& version, const std::string& network,
                                   const std::string& status) {
  std::lock_guard lock(mu_);
  Change c{next_change_++, version, network, status, "", NextTime(), std::nullopt, 0};
  activations_[id].push_back(c);
  return c.id;
}
// Skips the checks that a request goes through and does not count towards hold_until_. Add it
// after the activation it ends, since ActiveVersion ignores a deactivation that is older.
int64_t FakeMorviks::AddDeactivation(int64_t id, const std::string& version, const std::string& network,
                                     const std::string& status) {
  std::lock_guard lock(mu_);
  Change c{next_change_++, version, network, status, "", NextTime(), std::nullopt, 0};
  deactivations_[id].push_back(c);
  return c.id;
}
void FakeMorviks::set_environments(json answer) {
  std::lock_guard lock(mu_);
  environments_ = std::move(answer);
}
void FakeMorviks::set_locations(json answer) {
  std::lock_guard lock(mu_);
  locations_ = std::move(answer);
}
void FakeMorviks::set_resource_tiers(json answer) {
  std::lock_guard lock(mu_);
  resource_tiers_ = std::move(answer);
}
// Returns a copy, so a test can look at it without the lock while requests go on.
std::optional<FakeMorviks::Function> FakeMorviks::GetFunction(int64_t id) const {
  std::lock_guard lock(mu_);
  auto it = functions_.find(id);
  if (it == functions_.end()) return std::nullopt;
  return it->second;
}
std::vector<FakeMorviks::Change> FakeMorviks::Activations(int64_t id) const {
  std::lock_guard lock(mu_);
  auto it = activations_.find(id);
  return it == activations_.end() ? std::vector<Change>{} : it->second;
}
std::vector<FakeMorviks::Change> FakeMorviks::Deactivations(int64_t id) const {
  std::lock_guard lock(mu_);
  auto it = deactivations_.find(id);
  return it == deactivations_.end() ? std::vector<Change>{} : it->second;
}
std::vector<json> FakeMorviks::ActivationBodies() const {
  std::lock_guard lock(mu_);
  return activation_bodies_;
}
int FakeMorviks::Validations() const {
  std::lock_guard lock(mu_);
  return validations_;
}

}  // namespace tivrak::provider::products::morviks::testsupport
