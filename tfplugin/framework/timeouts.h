// Operation timeouts kept in state: a `timeouts` block or attribute whose entries are duration
// texts ("30m", "1h30m"). A change of only these values is an update the resource can apply
// without calling the platform.
#pragma once

#include <map>
#include <string>

#include "base/clock.h"
#include "tfplugin/framework/schema.h"

namespace tivrak::tfplugin::framework {

struct TimeoutsOptions {
  bool create = false;
  bool read = false;
  bool update = false;
  bool del = false;
  bool invoke = false;  // actions
  // Descriptions by entry name ("create", "delete", ...); a standard text otherwise.
  std::map<std::string, std::string> descriptions{};
  // The time an entry left out gives, by entry name, for the standard text to state: the same
  // duration the resource passes as the fallback of Create, Update, ...
  std::map<std::string, Duration> defaults{};
};

Block TimeoutsBlock(const TimeoutsOptions& opts);
Attribute TimeoutsAttribute(const TimeoutsOptions& opts);
value::Type TimeoutsType(const TimeoutsOptions& opts);

class Timeouts {
 public:
  Timeouts() = default;  // null of the schema's type once stored
  static Timeouts Null(const TimeoutsOptions& opts) { return Timeouts(value::Value::Null(TimeoutsType(opts))); }
  static Result<Timeouts> FromTerraform(const value::Value& v);
  const value::Value& ToTerraform() const { return v_; }
  bool IsNull() const { return v_.IsNull(); }
  bool IsUnknown() const { return !v_.IsKnown(); }
  bool operator==(const Timeouts& o) const { return v_ == o.v_; }

  // The configured duration of an entry, or `fallback` when it is not set; a text that is no
  // duration is an error diagnostic.
  Diagnostics Create(Duration fallback, Duration* out) const { return Get("create", fallback, out); }
  Diagnostics Read(Duration fallback, Duration* out) const { return Get("read", fallback, out); }
  Diagnostics Update(Duration fallback, Duration* out) const { return Get("update", fallback, out); }
  Diagnostics Delete(Duration fallback, Duration* out) const { return Get("delete", fallback, out); }
  Diagnostics Invoke(Duration fallback, Duration* out) const { return Get("invoke", fallback, out); }
  Diagnostics Get(const std::string& entry, Duration fallback, Duration* out) const;

 private:
  explicit Timeouts(value::Value v) : v_(std::move(v)) {}
  value::Value v_{};
};

}  // namespace tivrak::tfplugin::framework
