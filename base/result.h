// Result<T>: a value or an Error. Result<void> (alias Status) carries only success or an Error.
#pragma once

#include <cassert>
#include <optional>
#include <utility>
#include <variant>

#include "base/error.h"

namespace tivrak {

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}  // NOLINT

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { assert(ok()); return std::get<0>(v_); }
  const T& value() const& { assert(ok()); return std::get<0>(v_); }
  T&& value() && { assert(ok()); return std::get<0>(std::move(v_)); }
  T value_or(T fallback) const& { return ok() ? std::get<0>(v_) : std::move(fallback); }

  const Error& error() const { assert(!ok()); return std::get<1>(v_); }

  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

 private:
  std::variant<T, Error> v_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : err_(std::move(error)) {}  // NOLINT: implicit by design

  bool ok() const { return !err_.has_value(); }
  explicit operator bool() const { return ok(); }
  const Error& error() const { assert(!ok()); return *err_; }

 private:
  std::optional<Error> err_;
};

using Status = Result<void>;

inline Status Ok() { return Status(); }

}  // namespace tivrak

// Returns the error of a Result-valued expression from the enclosing function.
#define TIVRAK_RETURN_IF_ERROR(expr)                  \
  do {                                                \
    auto tivrak_status_ = (expr);                     \
    if (!tivrak_status_.ok()) return tivrak_status_.error(); \
  } while (0)

#define TIVRAK_CONCAT_INNER_(a, b) a##b
#define TIVRAK_CONCAT_(a, b) TIVRAK_CONCAT_INNER_(a, b)
// TIVRAK_ASSIGN_OR_RETURN(auto x, Fetch()): binds the value or returns the error.
#define TIVRAK_ASSIGN_OR_RETURN(lhs, expr)                                   \
  auto TIVRAK_CONCAT_(tivrak_result_, __LINE__) = (expr);                    \
  if (!TIVRAK_CONCAT_(tivrak_result_, __LINE__).ok())                        \
    return TIVRAK_CONCAT_(tivrak_result_, __LINE__).error();                 \
  lhs = std::move(TIVRAK_CONCAT_(tivrak_result_, __LINE__)).value()
