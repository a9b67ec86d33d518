// How an operation words its four kinds of failure. Two families exist: the older one prints the
// operation's sentinel as plain text in front of an invalid request or an API error, the newer one
// keeps every part matchable. A few operations depart in one place; a style is plain data, so such
// an operation copies a named style and changes that one field.
#pragma once

#include <string_view>

#include "base/error.h"

namespace tivrak::apiclient::frame {

// Whether an argument of a failure text is kept as a matchable cause (%w) or printed only (%s).
enum class Arg : bool { kText = false, kWrap = true };

// What stands in front of a build or transport failure's words: the operation's sentinel, nothing
// (the words name the operation themselves), or a package's value in the sentinel's place.
struct Lead {
  enum class Kind : unsigned char { kSentinel, kNothing, kValue };
  Kind kind = Kind::kSentinel;
  const Error* value = nullptr;

  static constexpr Lead Nothing() { return {Kind::kNothing, nullptr}; }
  static constexpr Lead Value(const Error& e) { return {Kind::kValue, &e}; }
};

struct ErrorStyle {
  // "<sentinel>: <struct validation><sep><detail>"; "struct validation" is always matchable.
  Arg invalid_sentinel = Arg::kText;
  Arg invalid_detail = Arg::kText;
  std::string_view invalid_sep = ": ";
  // Words in place of "struct validation" ("<sentinel>: validation failed: <detail>"); empty for
  // the package's value.
  std::string_view invalid_words = {};
  // "<lead>: <build_words><cause_sep><cause>", the lead kept as build_sentinel says; without
  // words "<lead><cause_sep><cause>", without a lead "<build_words><cause_sep><cause>".
  Lead build_lead = {};
  Arg build_sentinel = Arg::kWrap;
  Arg build_cause = Arg::kText;
  std::string_view build_words = "failed to create request";
  // The same with transport_lead, transport_sentinel and transport_words.
  Lead transport_lead = {};
  Arg transport_sentinel = Arg::kWrap;
  Arg transport_cause = Arg::kText;
  std::string_view transport_words = "request failed";
  // Between the words of a build or transport failure and its cause.
  std::string_view cause_sep = ": ";
  // "<sentinel>: <API error>"; with status_bare the API error is returned as it is.
  Arg status_sentinel = Arg::kText;
  Arg status_error = Arg::kWrap;
  bool status_bare = false;
  // "<struct validation><sep><detail>": no sentinel in front of an invalid request either.
  bool invalid_bare = false;

  // "%s: %w: %s", "%w: failed to create request: %s", "%w: request failed: %s", "%s: %w".
  static constexpr ErrorStyle Older() { return {}; }
  // "%w: %w: %w", "%w: failed to create request: %w", "%w: request failed: %w", "%w: %w".
  static constexpr ErrorStyle Newer() {
    ErrorStyle s;
    s.invalid_sentinel = s.invalid_detail = Arg::kWrap;
    s.build_cause = s.transport_cause = Arg::kWrap;
    s.status_sentinel = Arg::kWrap;
    return s;
  }
  // A line break in place of the blank before the validation detail.
  constexpr ErrorStyle WithDetailOnNewLine() const {
    ErrorStyle s = *this;
    s.invalid_sep = ":\n";
    return s;
  }
  // A line break in place of the blank before a build or transport cause.
  constexpr ErrorStyle WithCauseOnNewLine() const {
    ErrorStyle s = *this;
    s.cause_sep = ":\n";
    return s;
  }
  // Build and transport failures in the operation's own words, without the sentinel:
  // "<build><cause_sep><cause>", "<transport><cause_sep><cause>". The causes keep the Arg of the
  // style this starts from; the other failures are the style's.
  constexpr ErrorStyle Worded(std::string_view build, std::string_view transport) const {
    ErrorStyle s = *this;
    s.build_lead = s.transport_lead = Lead::Nothing();
    s.build_words = build;
    s.transport_words = transport;
    return s;
  }
  // For clients without a sentinel per operation, whose texts name the operation instead:
  // "<struct validation>: <detail>" (the detail as text), the Worded build and transport texts,
  // and the API error returned as it is.
  constexpr ErrorStyle Named(std::string_view build, std::string_view transport) const {
    ErrorStyle s = Worded(build, transport);
    s.invalid_bare = true;
    s.invalid_detail = Arg::kText;
    s.status_bare = true;
    return s;
  }
  // An invalid request in words of its own instead of the package's "struct validation".
  constexpr ErrorStyle WithInvalidWords(std::string_view words) const {
    ErrorStyle s = *this;
    s.invalid_words = words;
    return s;
  }
  // "%w: %s" around the API error: only the sentinel stays matchable.
  constexpr ErrorStyle WithAPIErrorAsText() const {
    ErrorStyle s = *this;
    s.status_sentinel = Arg::kWrap;
    s.status_error = Arg::kText;
    return s;
  }
};

inline constexpr ErrorStyle kOlder = ErrorStyle::Older();
inline constexpr ErrorStyle kNewer = ErrorStyle::Newer();

// The failure texts of one style.
Error InvalidRequest(const ErrorStyle& s, const Error& sentinel, const Error& struct_validation,
                     const Error& detail);
Error BuildFailed(const ErrorStyle& s, const Error& sentinel, const Error& cause);
Error TransportFailed(const ErrorStyle& s, const Error& sentinel, const Error& cause);
Error UnexpectedStatus(const ErrorStyle& s, const Error& sentinel, const Error& api_error);

// One text from pieces: literal words, and errors that print their message and are kept as causes
// or not. The building block of the texts above, also used by operations for their own failures.
struct Piece {
  Piece(std::string_view words) : text(words) {}  // NOLINT: implicit by design
  Piece(const char* words) : text(words) {}       // NOLINT
  Piece(const Error& e, Arg a) : text(e.Message()), error(&e), arg(a) {}
  std::string_view text;
  const Error* error = nullptr;
  Arg arg = Arg::kText;
};
Error Compose(std::initializer_list<Piece> pieces);

}  // namespace tivrak::apiclient::frame
