/*
 * Collects the failed checks of a record in a map from field name to a message or a nested map,
 * and renders that map as text in two layouts. A check yields nothing for a pass or an Error for a
 * failure; Field, Add and Nested fill the map, and AsJoined or AsParsed turns it into a Status.
 * Entries are rendered in the string order of their keys, not the order they were added, so list
 * position "10" comes before "2".
 */
#include "apiclient/frame/rules.h"

#include <fmt/format.h>
#include <re2/re2.h>

#include <mutex>

namespace tivrak::apiclient::frame::rules {

// All the checks have been evaluated by the time the list arrives. Their order decides which
// failure is kept, so an early check cannot guard a later one from a bad value.
Errors& Errors::Field(std::string key, std::initializer_list<Check> checks) {
  for (const Check& c : checks) {
    if (c) return Add(std::move(key), *c);
  }
  return *this;
}

Errors& Errors::Add(std::string key, Error message) {
  // Replaces whatever the key held. An entry has either a message or a nested map, and the
  // renderers read the message whenever the nested map is null.
  entries_[std::move(key)] = Entry{std::move(message), nullptr};
  return *this;
}

Errors& Errors::Nested(std::string key, Errors nested) {
  // Dropping empty children keeps the parent empty too, so a list whose items all pass still gives
  // Ok.
  if (!nested.empty()) entries_[std::move(key)] = Entry{std::nullopt, std::make_shared<const Errors>(std::move(nested))};
  return *this;
}

std::string Errors::Joined() const {
  std::string s;
  bool first = true;
  for (const auto& [key, e] : entries_) {
    if (!first) s += "; ";
    first = false;
    if (e.nested) {
      s += fmt::format("{}: ({})", key, e.nested->Joined());
    } else {
      s += fmt::format("{}: {}", key, e.message->Message());
    }
  }
  // Each level adds its own full stop, so a nested group ends in ".)" before the outer one. An
  // empty map would give just ".", which AsJoined avoids by testing for it first.
  return s + ".";
}

namespace {

bool IsNumeric(std::string_view k) {
  // One leading sign is allowed, but a sign alone or an empty key is not a number.
  if (!k.empty() && (k[0] == '+' || k[0] == '-')) k.remove_prefix(1);
  if (k.empty()) return false;
  for (char c : k) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool AllNumeric(const Errors& e) {
  for (const auto& [k, v] : e.entries()) {
    if (!IsNumeric(k)) return false;
  }
  return true;
}

// `parent` is the list's name, used to label positions. For items -> 0 -> name, the list adds no
// block of its own and passes "items" down at the same depth; key "0" then gives "items[0]: {", an
// indented "name: ..." line and "}".
void Parse(const Errors& errs, std::string_view parent, int depth, std::string& out) {
  std::string indent(depth, '\t');
  for (const auto& [key, e] : errs.entries()) {
    if (!e.nested) {
      out += fmt::format("{}{}: {}\n", indent, key, e.message->Message());
    } else if (IsNumeric(key)) {
      std::string inner;
      Parse(*e.nested, "", depth + 1, inner);
      out += fmt::format("{}{}[{}]: {{\n{}{}}}\n", indent, parent, key, inner, indent);
    } else if (AllNumeric(*e.nested) || e.nested->empty()) {
      Parse(*e.nested, key, depth, out);
    } else {
      std::string inner;
      Parse(*e.nested, key, depth + 1, inner);
      out += fmt::format("{}{}: {{\n{}{}}}\n", indent, key, inner, indent);
    }
  }
}

}  // namespace

std::string Errors::Parsed() const {
  std::string out;
  Parse(*this, "", 0, out);
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

Status Errors::AsJoined() const {
  if (empty()) return Ok();
  return Error::New(Joined());
}

Status Errors::AsParsed() const {
  if (empty()) return Ok();
  return Error::New(Parsed());
}

Check Fail(std::string_view message) { return Error::New(std::string(message)); }

Check Required(std::string_view v) { return v.empty() ? Fail("cannot be blank") : std::nullopt; }
Check Required(int64_t v) { return v == 0 ? Fail("cannot be blank") : std::nullopt; }
Check Required(bool present) { return present ? std::nullopt : Fail("cannot be blank"); }
Check Blank(std::string_view v) { return v.empty() ? std::nullopt : Fail("must be blank"); }
Check Blank(bool present) { return present ? Fail("must be blank") : std::nullopt; }
Check NotNil(bool present) { return present ? std::nullopt : Fail("is required"); }

Check In(std::string_view v, std::initializer_list<std::string_view> allowed, std::string_view message) {
  if (v.empty()) return std::nullopt;
  for (std::string_view a : allowed) {
    if (a == v) return std::nullopt;
  }
  return Fail(message.empty() ? "must be a valid value" : message);
}

Check Match(std::string_view v, std::string_view pattern) {
  if (v.empty()) return std::nullopt;
  // Patterns are few and fixed; each is compiled once.
  static std::mutex mu;
  // std::less<> lets a string_view be looked up without first building a string.
  static std::map<std::string, std::unique_ptr<const RE2>, std::less<>> cache;
  const RE2* re;
  {
    std::lock_guard<std::mutex> lock(mu);
    auto it = cache.find(pattern);
    if (it == cache.end()) it = cache.emplace(std::string(pattern), std::make_unique<const RE2>(pattern)).first;
    // The pointer stays valid after the lock is released, because entries are not erased and each
    // RE2 has its own allocation. Matching can therefore run outside the lock.
    re = it->second.get();
  }
  // A partial match succeeds anywhere in the value, so a pattern for the whole value needs its own
  // ^ and $.
  return RE2::PartialMatch(v, *re) ? std::nullopt : Fail("must be in a valid format");
}

Check Min(int64_t v, int64_t threshold) {
  // Zero counts as not set: Min(0, 5) passes and Min(4, 5) fails. A field that must be given needs
  // Required as well.
  if (v == 0 || v >= threshold) return std::nullopt;
  return Fail(fmt::format("must be no less than {}", threshold));
}

Check Max(int64_t v, int64_t threshold) {
  if (v == 0 || v <= threshold) return std::nullopt;
  return Fail(fmt::format("must be no greater than {}", threshold));
}

Check Digits(std::string_view v) {
  for (char c : v) {
    if (c < '0' || c > '9') return Fail("must contain digits only");
  }
  return std::nullopt;
}

Check MinLength(size_t len, size_t min) {
  if (len == 0 || len >= min) return std::nullopt;
  return Fail(fmt::format("the length must be no less than {}", min));
}

std::string OneOfMessage(std::string_view value, std::initializer_list<std::string_view> allowed) {
  std::string s = fmt::format("value '{}' is invalid. Must be one of: ", value);
  size_t i = 0, n = allowed.size();
  for (std::string_view a : allowed) {
    // The separator goes before each value but the first. With three values, i = 1 gives ", " and
    // i = 2 gives " or ".
    if (i > 0) s += (i + 1 == n) ? " or " : ", ";
    s += fmt::format("'{}'", a);
    ++i;
  }
  return s;
}

}  // namespace tivrak::apiclient::frame::rules
