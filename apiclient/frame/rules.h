// Declarative checks of request records and the two texts their failures are reported in: the
// rules' own joined text ("A: cannot be blank; B: (C: must be a valid value.).") and the
// tab-indented layout of the validation-error parser. The rules of one field are given in order
// and the first failure is kept; checks that let an empty value pass say so.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/result.h"

namespace tivrak::apiclient::frame::rules {

// One rule's outcome: nothing, or the failure.
using Check = std::optional<Error>;

// The failures of one record: field name to a message or to the failures of a nested record or
// list (list entries keyed by their position in decimal).
class Errors {
 public:
  struct Entry {
    std::optional<Error> message;
    std::shared_ptr<const Errors> nested;
  };

  // Keeps the first failing check of the list under `key`.
  Errors& Field(std::string key, std::initializer_list<Check> checks);
  Errors& Add(std::string key, Error message);
  // Nested failures; nothing is recorded when `nested` is empty.
  Errors& Nested(std::string key, Errors nested);

  bool empty() const { return entries_.empty(); }
  const std::map<std::string, Entry>& entries() const { return entries_; }

  // The rules' own joined text.
  std::string Joined() const;
  // The validation-error parser's layout.
  std::string Parsed() const;

  // Ok when empty; else one error with that text.
  Status AsJoined() const;
  Status AsParsed() const;

 private:
  std::map<std::string, Entry> entries_;
};

// Each item of a list by its own rules, keyed by position.
template <typename L, typename F>
Errors EachItem(const L& list, F&& item_errors) {
  Errors out;
  for (size_t i = 0; i < list.size(); ++i) out.Nested(std::to_string(i), item_errors(list[i]));
  return out;
}

Check Fail(std::string_view message);

// "cannot be blank" on empty text, 0, an empty list or an absent value.
Check Required(std::string_view v);
Check Required(int64_t v);
Check Required(bool present);
template <typename L>
  requires requires(const L& l) { l.empty(); }
Check Required(const L& l) {
  return Required(!l.empty());
}
// "must be blank" unless empty.
Check Blank(std::string_view v);
Check Blank(bool present);
// "is required" when absent.
Check NotNil(bool present);
// Membership; an empty value passes. Without a message: "must be a valid value".
Check In(std::string_view v, std::initializer_list<std::string_view> allowed, std::string_view message = {});
// A pattern (RE2 syntax, compiled once per call site by the caller); an empty value passes.
Check Match(std::string_view v, std::string_view pattern);
// Bounds; 0 passes ("must be no less than N", "must be no greater than N").
Check Min(int64_t v, int64_t threshold);
Check Max(int64_t v, int64_t threshold);
// "must contain digits only"; empty passes.
Check Digits(std::string_view v);
// "the length must be no less than N" for a non-empty list shorter than N.
Check MinLength(size_t len, size_t min);

// The membership message of the platform's enumerations: "value '%s' is invalid. Must be one
// of: 'A' or 'B'" (and "'A', 'B' or 'C'" for three).
std::string OneOfMessage(std::string_view value, std::initializer_list<std::string_view> allowed);

}  // namespace tivrak::apiclient::frame::rules
