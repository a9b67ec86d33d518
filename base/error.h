// Errors as values: a message exactly as formatted, wrapped causes, identity sentinels and typed
// records reachable through any depth of wrapping.
#pragma once

#include <fmt/format.h>

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <iosfwd>
#include <utility>
#include <vector>

namespace tivrak {

class Error;

// Base of typed error records (API error bodies, transport errors, ...). A record defines its own
// text and may match targets beyond identity, as an `Is` method does.
class ErrorRecord {
 public:
  virtual ~ErrorRecord() = default;
  virtual std::string Message() const = 0;
  // Extra matching rule: true when this record counts as `target`.
  virtual bool Is(const Error& target) const;
  // Errors this record wraps, searched by Is and As after the record itself.
  virtual std::vector<Error> Unwrap() const;
};

// An immutable error value, cheap to copy. Two errors are the same error (operator==) when they
// share one origin, which is how sentinels are matched.
class Error {
 public:
  // A plain error with the given text and no causes.
  static Error New(std::string message);
  // An error whose text is `message` and whose causes are `causes` (the errors a format wrapped).
  static Error Wrapping(std::string message, std::vector<Error> causes);
  // An error carrying a typed record; its text is the record's Message().
  template <typename R>
    requires std::is_base_of_v<ErrorRecord, R>
  static Error FromRecord(R record) {
    auto rec = std::make_shared<const R>(std::move(record));
    return FromRecordPtr(std::move(rec));
  }

  const std::string& Message() const;
  const std::vector<Error>& Causes() const;
  // The record this error carries itself (not its causes), when it is of type R.
  template <typename R>
  const R* Record() const {
    return dynamic_cast<const R*>(record());
  }
  const ErrorRecord* record() const;

  bool operator==(const Error& other) const { return node_ == other.node_; }

 private:
  struct Node;
  explicit Error(std::shared_ptr<const Node> node) : node_(std::move(node)) {}
  static Error FromRecordPtr(std::shared_ptr<const ErrorRecord> rec);

  std::shared_ptr<const Node> node_;
};

// Reports whether `err` or anything it wraps (at any depth) is `target`, by identity or by a
// record's own rule.
bool Is(const Error& err, const Error& target);

// The first record of type R found in `err` or anything it wraps, depth first; nullptr when none.
template <typename R>
const R* As(const Error& err);

// Marks an argument of Errorf as text only: its message is printed but it is not a cause.
struct Text {
  std::string text;
  explicit Text(const Error& e) : text(e.Message()) {}
};

namespace detail {
template <typename T>
decltype(auto) FormatArg(const T& v, std::vector<Error>& causes) {
  if constexpr (std::is_same_v<std::decay_t<T>, Error>) {
    causes.push_back(v);
    return std::string_view(v.Message());
  } else if constexpr (std::is_same_v<std::decay_t<T>, Text>) {
    return std::string_view(v.text);
  } else {
    return (v);
  }
}
}  // namespace detail

// Formats like fmt::format; every Error argument prints its message and becomes a wrapped cause
// (the behaviour of a %w verb). Wrap an error in Text{} to print it without wrapping.
template <typename... Args>
Error Errorf(fmt::format_string<decltype(detail::FormatArg(std::declval<const Args&>(),
                                                           std::declval<std::vector<Error>&>()))...>
                 format,
             const Args&... args) {
  std::vector<Error> causes;
  causes.reserve(sizeof...(Args));
  std::string text = fmt::format(format, detail::FormatArg(args, causes)...);
  return Error::Wrapping(std::move(text), std::move(causes));
}

std::ostream& operator<<(std::ostream& os, const Error& e);

template <typename R>
const R* As(const Error& err) {
  if (const R* r = err.Record<R>()) return r;
  for (const Error& c : err.Causes()) {
    if (const R* r = As<R>(c)) return r;
  }
  if (const ErrorRecord* rec = err.record()) {
    for (const Error& c : rec->Unwrap()) {
      if (const R* r = As<R>(c)) return r;
    }
  }
  return nullptr;
}

}  // namespace tivrak

template <>
struct fmt::formatter<tivrak::Error> : fmt::formatter<std::string_view> {
  auto format(const tivrak::Error& e, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(e.Message(), ctx);
  }
};
