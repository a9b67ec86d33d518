// The pieces every product's model of its API is built from: the problem answer a refusal
// carries, the request's path pieces and query values, and a collection of objects with the IDs
// the platform gives them, which tests also change or remove "outside Terraform".
//
//   const fakeplatform::Problems Problem({.type_prefix = "/network-list/error-types/"});
//   platform.Handle("GET", base + "/[^/]+", [this](const RecordedRequest& r) {
//     const std::string id = fakeplatform::Segments(r.path, base + "/")[0];
//     std::optional<List> l = lists_.Get(std::stoll(id));
//     if (!l) return Problem(404, "Not Found", "list " + id + " not found");
//     ...
//   });
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "testing/fakeplatform/fakeplatform.h"

namespace tivrak::testing::fakeplatform {

// How an API words its problem answers: {"type": <type_prefix><status>, "title", "detail"} and,
// where the API sends them, "status" and "instance".
struct ProblemForm {
  std::string type_prefix{};
  bool status_member = true;
  std::string instance{};  // none when empty
  std::string content_type = "application/json";
};

class Problems {
 public:
  explicit Problems(ProblemForm form) : form_(std::move(form)) {}
  Reply operator()(int status, std::string_view title, std::string_view detail = "") const;
  // The same with members of the API's own (an error code, the object's ID) in the body too.
  Reply operator()(int status, std::string_view title, std::string_view detail,
                   const nlohmann::json& more) const;
  // For an API whose problem type names the reason: {"type": <type_prefix><type>, ...}.
  Reply Typed(int status, std::string_view type, std::string_view title, std::string_view detail,
              const nlohmann::json& more = nlohmann::json::object()) const;

 private:
  ProblemForm form_;
};

// The decoded path below `prefix` cut at every "/", empty pieces kept: "a/b/" is {"a", "b", ""}.
// A path that does not start with `prefix` is cut whole.
std::vector<std::string> Segments(std::string_view path, std::string_view prefix = "");

// The values of a raw query ("a=1&b=x%20y"), decoded; a repeated key keeps its first value and a
// key without "=" has the empty value.
std::map<std::string, std::string> QueryValues(std::string_view raw_query);
// One of them; nullopt when the query does not name `key`.
std::optional<std::string> QueryValue(std::string_view raw_query, std::string_view key);
// Every value of a repeated key ("type=A&type=B"), decoded, in the query's order.
std::vector<std::string> QueryAll(std::string_view raw_query, std::string_view key);

// The member the platform's defaults add to a JSON document it is sent: a name no writer knows.
inline constexpr const char* kPlatformMember = "platformDefault";

// `doc`, a JSON document a writer sent (a security object, a rule tree, a policy, match rules), as
// the platform keeps and answers it: where `fp` adds members (FakePlatform::AddMembers), with
// kPlatformMember in every object of it, at every depth and in each element of its lists, as the
// platform fills in its defaults; else as sent. An object that holds the member keeps its value.
// The objects under a member named in `keyed` map the writer's own keys (resource paths, names):
// they gain no member themselves, their values do.
nlohmann::json WithPlatformMembers(const FakePlatform& fp, nlohmann::json doc, const std::set<std::string>& keyed = {});
// The same for a document whose members keep their order.
nlohmann::ordered_json WithPlatformMembers(const FakePlatform& fp, nlohmann::ordered_json doc,
                                           const std::set<std::string>& keyed = {});

// The objects of one kind, keyed by ID, safe to use from the server's threads and the test's.
// Add numbers a new object from `first` on, as the platform names what it creates; Put stores
// one under an ID the caller chose. Change and Remove are what another tool does to an object
// behind Terraform's back as much as what a handler does.
template <typename T, typename Id = int64_t>
class Collection {
 public:
  explicit Collection(int64_t first = 1) : next_(first) {}

  // The new object's ID (only for numbered collections).
  Id Add(T object) {
    std::lock_guard lock(mu_);
    const Id id = static_cast<Id>(next_++);
    objects_.emplace(id, std::move(object));
    return id;
  }
  // The same where the platform spells the ID around the number ("7_IPLIST", "ps_7"): `name`
  // turns the number into the ID.
  template <typename F>
  Id Add(T object, F&& name) {
    std::lock_guard lock(mu_);
    Id id = name(next_++);
    objects_.emplace(id, std::move(object));
    return id;
  }
  // Stores `object` under `id`, replacing what was there; false when it replaced one.
  bool Put(const Id& id, T object) {
    std::lock_guard lock(mu_);
    return objects_.insert_or_assign(id, std::move(object)).second;
  }
  std::optional<T> Get(const Id& id) const {
    std::lock_guard lock(mu_);
    auto it = objects_.find(id);
    if (it == objects_.end()) return std::nullopt;
    return it->second;
  }
  bool Has(const Id& id) const {
    std::lock_guard lock(mu_);
    return objects_.contains(id);
  }
  // Runs `change` on the object under the lock and returns what it returns; nullopt when there is
  // no such object.
  template <typename F>
  auto Change(const Id& id, F&& change) -> std::optional<std::invoke_result_t<F, T&>>
    requires(!std::is_void_v<std::invoke_result_t<F, T&>>)
  {
    std::lock_guard lock(mu_);
    auto it = objects_.find(id);
    if (it == objects_.end()) return std::nullopt;
    return change(it->second);
  }
  // The same for a change that returns nothing: whether there was such an object.
  template <typename F>
  bool Change(const Id& id, F&& change)
    requires std::is_void_v<std::invoke_result_t<F, T&>>
  {
    std::lock_guard lock(mu_);
    auto it = objects_.find(id);
    if (it == objects_.end()) return false;
    change(it->second);
    return true;
  }
  // Whether there was such an object.
  bool Remove(const Id& id) {
    std::lock_guard lock(mu_);
    return objects_.erase(id) > 0;
  }
  // Every object in ID order.
  std::vector<std::pair<Id, T>> All() const {
    std::lock_guard lock(mu_);
    return {objects_.begin(), objects_.end()};
  }
  size_t size() const {
    std::lock_guard lock(mu_);
    return objects_.size();
  }

 private:
  mutable std::mutex mu_;
  std::map<Id, T> objects_;
  int64_t next_;
};

}  // namespace tivrak::testing::fakeplatform
