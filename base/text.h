// Text helpers with the formatting and parsing rules that the platform's messages were written
// with: %q quoting, duration text, the %v rendering of plain values, strict number and boolean
// parsing, and small string utilities.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/clock.h"
#include "base/result.h"

namespace tivrak {

// Double-quoted with escapes: \a \b \f \n \r \t \v \\ \", \xHH for other control bytes and for
// bytes that are not valid UTF-8, \uHHHH or \UHHHHHHHH for non-printable characters.
std::string Quote(std::string_view s);

// "0s", "1.5s", "100ms", "1.5µs", "1m40s", "24h0m0s", "-2s".
std::string FormatDuration(Duration d);
// FormatDuration without the zero units at its end, as a user writes a timeout: "1h30m", "20m",
// "24h", "1m40s".
std::string FormatShortDuration(Duration d);
// Sequences of decimal numbers with units ns, us (µs, μs), ms, s, m, h, an optional sign, and
// the bare "0": "90m", "1h30m", "2.5s", "-1.5h".
Result<Duration> ParseDuration(std::string_view s);

// Floats in the shortest text that reads back to the same value (`bits` 32 or 64). `fmt` 'e'
// gives d.ddde+XX, 'f' plain decimals, 'g' the %e form for exponents below -4 or from 6 up and
// the plain form otherwise. NaN and infinities print as NaN, +Inf, -Inf.
std::string FormatFloat(double v, char fmt, int bits = 64);

std::string FormatInt(int64_t v);
std::string FormatUint(uint64_t v);

// %v of a value: bools as true/false, integers in decimal, floats as FormatFloat(v, 'g')
// (1e+06, 0.0001, 1e-05, +Inf, NaN), texts as they are, durations as FormatDuration, errors by
// their message, lists as "[a b]", maps as "map[k:v k2:v2]" in key order, an empty optional as
// "<nil>".
template <typename T>
std::string FormatV(const T& v);

// Integer parsing as strconv does it: optional sign, base 2 to 36, or base 0 to take the base
// from a prefix (0b, 0o, 0x, leading 0 for octal) and allow "_" between digits. `bit_size` 0
// means 64. Errors name the text and what it fails to be: `"x" is not a whole number`.
Result<int64_t> ParseInt(std::string_view s, int base = 10, int bit_size = 64);
Result<uint64_t> ParseUint(std::string_view s, int base = 10, int bit_size = 64);
// ParseInt(s, 10, 0); the same errors.
Result<int64_t> Atoi(std::string_view s);
// "1", "t", "T", "TRUE", "true", "True", "0", "f", "F", "FALSE", "false", "False".
Result<bool> ParseBool(std::string_view s);
// Decimal and hexadecimal (0x1.8p3) floats, "_" between digits, "inf", "infinity", "nan" in any
// letter case. Overflow gives +/-Inf with a range error.
Result<double> ParseFloat(std::string_view s, int bit_size = 64);

// Equal under ASCII letter-case folding; other characters must match exactly.
bool EqualFold(std::string_view a, std::string_view b);
// The text with its ASCII letters in lower or upper case; other bytes as they are.
std::string ToLowerASCII(std::string_view s);
std::string ToUpperASCII(std::string_view s);
// Number of UTF-8 characters; each byte of an invalid sequence counts as one.
size_t RuneCount(std::string_view s);
// Without leading and trailing Unicode white space.
std::string_view TrimSpace(std::string_view s);
// All substrings between separators; an empty separator splits into UTF-8 characters and an
// empty text gives one empty element.
std::vector<std::string> Split(std::string_view s, std::string_view sep);
// At most n parts (the last holds the rest); n < 0 means all, n == 0 gives none.
std::vector<std::string> SplitN(std::string_view s, std::string_view sep, int n);
std::string Join(const std::vector<std::string>& parts, std::string_view sep);
// The same with `last` before the last part, as a sentence lists them: "a, b and c".
std::string Join(const std::vector<std::string>& parts, std::string_view sep, std::string_view last);
// "content-type" -> "Content-Type". A name with a byte that cannot appear in a header name
// (space, colon, non-ASCII, ...) is returned unchanged.
std::string CanonicalHeaderKey(std::string_view name);

// ---- implementation of FormatV ----

namespace detail {
template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <typename T>
struct IsMap : std::false_type {};
template <typename K, typename V, typename C, typename A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};
}  // namespace detail

template <typename T>
std::string FormatV(const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    return v ? "true" : "false";
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    return FormatInt(v);
  } else if constexpr (std::is_integral_v<T>) {
    return FormatUint(v);
  } else if constexpr (std::is_floating_point_v<T>) {
    return FormatFloat(static_cast<double>(v), 'g', sizeof(T) == 4 ? 32 : 64);
  } else if constexpr (std::is_same_v<T, Duration>) {
    return FormatDuration(v);
  } else if constexpr (std::is_same_v<T, Error>) {
    return v.Message();
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return std::string(std::string_view(v));
  } else if constexpr (detail::IsOptional<T>::value) {
    return v ? FormatV(*v) : std::string("<nil>");
  } else if constexpr (detail::IsVector<T>::value) {
    std::string out = "[";
    for (size_t i = 0; i < v.size(); ++i) {
      if (i) out += ' ';
      out += FormatV(v[i]);
    }
    return out + "]";
  } else if constexpr (detail::IsMap<T>::value) {
    std::string out = "map[";
    bool first = true;
    for (const auto& [k, e] : v) {
      if (!first) out += ' ';
      first = false;
      out += FormatV(k);
      out += ':';
      out += FormatV(e);
    }
    return out + "]";
  } else {
    static_assert(sizeof(T) == 0, "FormatV: no %v rendering for this type");
  }
}

}  // namespace tivrak
