#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "tfplugin/value/json_internal.h"
#include "tfplugin/value/value.h"
#include "tfplugin/value/value_internal.h"

namespace tivrak::tfplugin::value {

using Form = NumberAccess::Form;

// One canonical form per numeric value, so equality is a plain comparison of fields:
// integers inside int64 are kInt; other values exactly representable as float64 (non-integers,
// infinities) are kDouble; everything else (large integers, decimals without an exact binary
// form such as 0.1 written as text) is kDecimal, the only form kept in a Rep.
struct Number::Rep {
  Decimal dec;
};

namespace {

// Decimal exponents beyond this are refused: their plain text would be enormous.
constexpr int64_t kMaxDecimalExponent = 10000;

void Normalize(Decimal& d) {
  size_t lead = d.digits.find_first_not_of('0');
  if (lead == std::string::npos) {
    d.digits.clear();
    d.neg = false;
    d.exp = 0;
    return;
  }
  d.digits.erase(0, lead);
  size_t last = d.digits.find_last_not_of('0');
  d.exp += static_cast<int64_t>(d.digits.size() - 1 - last);
  d.digits.resize(last + 1);
}

// The exact decimal expansion of a finite double (at most 767 significant digits).
Decimal ExactDecimal(double v) {
  char buf[1024];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 800);
  std::string_view s(buf, r.ptr - buf);
  Decimal d;
  size_t i = 0;
  if (s[i] == '-') {
    d.neg = true;
    ++i;
  }
  size_t e = s.find('e');
  d.digits += s[i];
  size_t frac = 0;
  if (s[i + 1] == '.') {
    d.digits.append(s.substr(i + 2, e - i - 2));
    frac = e - i - 2;
  }
  int64_t x = std::strtoll(std::string(s.substr(e + 1)).c_str(), nullptr, 10);
  d.exp = x - static_cast<int64_t>(frac);
  Normalize(d);
  return d;
}

Decimal IntDecimal(int64_t v) {
  Decimal d;
  d.neg = v < 0;
  uint64_t mag = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  d.digits = std::to_string(mag);
  Normalize(d);
  return d;
}

double DecimalToDouble(const Decimal& d) {
  if (d.digits.empty()) return 0;
  std::string s;
  if (d.neg) s += '-';
  s += d.digits;
  s += 'e';
  s += std::to_string(d.exp);
  return std::strtod(s.c_str(), nullptr);
}

bool SameDecimal(const Decimal& a, const Decimal& b) {
  return a.neg == b.neg && a.exp == b.exp && a.digits == b.digits;
}

int CompareDecimal(const Decimal& a, const Decimal& b) {
  int sa = a.digits.empty() ? 0 : a.neg ? -1 : 1;
  int sb = b.digits.empty() ? 0 : b.neg ? -1 : 1;
  if (sa != sb) return sa < sb ? -1 : 1;
  if (sa == 0) return 0;
  int mag;
  int64_t adj_a = a.exp + static_cast<int64_t>(a.digits.size());
  int64_t adj_b = b.exp + static_cast<int64_t>(b.digits.size());
  if (adj_a != adj_b) {
    mag = adj_a < adj_b ? -1 : 1;
  } else {
    int c = a.digits.compare(b.digits);
    mag = c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  return sa < 0 ? -mag : mag;
}

}  // namespace

struct NumberAccess::Make {
  static Number Int(int64_t v) {
    Number n;
    n.form_ = static_cast<uint8_t>(Form::kInt);
    n.i_ = v;
    return n;
  }
  static Number Double(double v) {
    Number n;
    n.form_ = static_cast<uint8_t>(Form::kDouble);
    n.d_ = v;
    return n;
  }

  static Number FromDecimal(Decimal d) {
    if (d.digits.empty()) return Int(0);
    if (d.exp >= 0 && static_cast<int64_t>(d.digits.size()) + d.exp <= 19) {
      uint64_t mag = 0;
      bool overflow = false;
      for (char c : d.digits) {
        if (mag > (std::numeric_limits<uint64_t>::max() - 9) / 10) overflow = true;
        mag = mag * 10 + static_cast<uint64_t>(c - '0');
      }
      for (int64_t k = 0; k < d.exp && !overflow; ++k) {
        if (mag > std::numeric_limits<uint64_t>::max() / 10) overflow = true;
        mag *= 10;
      }
      constexpr uint64_t kLimit = uint64_t{1} << 63;
      if (!overflow && (d.neg ? mag <= kLimit : mag < kLimit)) {
        return Int(d.neg ? static_cast<int64_t>(0 - mag) : static_cast<int64_t>(mag));
      }
    }
    // A non-integer with an exact binary form always ends in the digit 5.
    if (d.exp < 0 && d.digits.back() == '5' && d.digits.size() <= 767) {
      double v = DecimalToDouble(d);
      if (std::isfinite(v) && SameDecimal(ExactDecimal(v), d)) return Double(v);
    }
    Number n;
    n.form_ = static_cast<uint8_t>(Form::kDecimal);
    n.rep_ = std::make_shared<const Number::Rep>(Number::Rep{std::move(d)});
    return n;
  }
};

namespace {

using Make = NumberAccess::Make;

Decimal ToDecimal(const Number& n) {
  switch (NumberAccess::form(n)) {
    case Form::kInt: return IntDecimal(NumberAccess::int_value(n));
    case Form::kDouble: return ExactDecimal(NumberAccess::double_value(n));
    case Form::kDecimal: return NumberAccess::decimal(n);
  }
  return {};
}

}  // namespace

Number::Number() = default;

Number Number::FromInt64(int64_t v) { return Make::Int(v); }

Number Number::FromUint64(uint64_t v) {
  if (v <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return Make::Int(static_cast<int64_t>(v));
  Decimal d;
  d.digits = std::to_string(v);
  Normalize(d);
  return Make::FromDecimal(std::move(d));
}

Number Number::FromDouble(double v) {
  if (std::isfinite(v) && v == std::trunc(v)) {
    if (v >= -9223372036854775808.0 && v < 9223372036854775808.0) return Make::Int(static_cast<int64_t>(v));
    return Make::FromDecimal(ExactDecimal(v));
  }
  return Make::Double(v);
}

Result<Number> Number::Parse(std::string_view text) {
  auto bad = [&] { return Errorf("invalid number {}", internal::Quote(text)); };
  size_t i = 0;
  bool neg = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    neg = text[i] == '-';
    ++i;
  }
  std::string_view rest = text.substr(i);
  if (rest == "inf" || rest == "Inf" || rest == "infinity" || rest == "Infinity") {
    return FromDouble(neg ? -std::numeric_limits<double>::infinity()
                          : std::numeric_limits<double>::infinity());
  }
  Decimal d;
  d.neg = neg;
  size_t frac = 0;
  bool any = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    d.digits += text[i++];
    any = true;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      d.digits += text[i++];
      ++frac;
      any = true;
    }
  }
  if (!any) return bad();
  int64_t e = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool eneg = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
      eneg = text[i] == '-';
      ++i;
    }
    bool edigits = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      if (e < 1'000'000'000'000) e = e * 10 + (text[i] - '0');
      ++i;
      edigits = true;
    }
    if (!edigits) return bad();
    if (eneg) e = -e;
  }
  if (i != text.size()) return bad();
  d.exp = e - static_cast<int64_t>(frac);
  Normalize(d);
  if (!d.digits.empty()) {
    // The exponent of the leading digit in scientific form.
    int64_t lead = d.exp + static_cast<int64_t>(d.digits.size()) - 1;
    if (lead > kMaxDecimalExponent || lead < -kMaxDecimalExponent) {
      return Errorf("number {} is out of range", internal::Quote(text));
    }
  }
  return Make::FromDecimal(std::move(d));
}

Form NumberAccess::form(const Number& n) { return static_cast<Form>(n.form_); }
int64_t NumberAccess::int_value(const Number& n) { return n.i_; }
double NumberAccess::double_value(const Number& n) { return n.d_; }
const Decimal& NumberAccess::decimal(const Number& n) { return n.rep_->dec; }
bool NumberAccess::IsInfinity(const Number& n) { return form(n) == Form::kDouble && std::isinf(n.d_); }

bool Number::IsInt64() const { return NumberAccess::form(*this) == Form::kInt; }

std::optional<int64_t> Number::ToInt64() const {
  if (!IsInt64()) return std::nullopt;
  return i_;
}

double Number::ToDouble() const {
  switch (NumberAccess::form(*this)) {
    case Form::kInt: return static_cast<double>(i_);
    case Form::kDouble: return d_;
    case Form::kDecimal: return DecimalToDouble(rep_->dec);
  }
  return 0;
}

bool Number::IsInteger() const {
  Form f = NumberAccess::form(*this);
  return f == Form::kInt || (f == Form::kDecimal && rep_->dec.exp >= 0);
}

std::string Number::ToString() const {
  switch (NumberAccess::form(*this)) {
    case Form::kInt: return std::to_string(i_);
    case Form::kDouble: {
      if (std::isnan(d_)) return "NaN";
      if (std::isinf(d_)) return d_ > 0 ? "+Inf" : "-Inf";
      char buf[512];
      auto res = std::to_chars(buf, buf + sizeof buf, d_, std::chars_format::fixed);
      return std::string(buf, res.ptr - buf);
    }
    case Form::kDecimal: {
      const Decimal& d = rep_->dec;
      std::string s;
      if (d.neg) s += '-';
      auto len = static_cast<int64_t>(d.digits.size());
      if (d.exp >= 0) {
        s += d.digits;
        s.append(static_cast<size_t>(d.exp), '0');
      } else if (-d.exp >= len) {
        s += "0.";
        s.append(static_cast<size_t>(-d.exp - len), '0');
        s += d.digits;
      } else {
        s.append(d.digits, 0, static_cast<size_t>(len + d.exp));
        s += '.';
        s.append(d.digits, static_cast<size_t>(len + d.exp));
      }
      return s;
    }
  }
  return "0";
}

bool Number::operator==(const Number& other) const {
  Form f = NumberAccess::form(*this);
  if (f != NumberAccess::form(other)) return false;
  switch (f) {
    case Form::kInt: return i_ == other.i_;
    case Form::kDouble: return d_ == other.d_ || (std::isnan(d_) && std::isnan(other.d_));
    case Form::kDecimal: return rep_ == other.rep_ || SameDecimal(rep_->dec, other.rep_->dec);
  }
  return false;
}

bool Number::operator<(const Number& other) const {
  Form fa = NumberAccess::form(*this), fb = NumberAccess::form(other);
  auto is_nan = [](const Number& n) { return NumberAccess::form(n) == Form::kDouble && std::isnan(n.d_); };
  // NaN cannot come from the wire; order it first so sorting stays well defined.
  if (is_nan(*this) || is_nan(other)) return is_nan(*this) && !is_nan(other);
  if (fa == Form::kInt && fb == Form::kInt) return i_ < other.i_;
  if (fa == Form::kDouble && fb == Form::kDouble) return d_ < other.d_;
  auto inf = [](const Number& n) { return NumberAccess::IsInfinity(n) ? (n.d_ > 0 ? 1 : -1) : 0; };
  int ia = inf(*this), ib = inf(other);
  if (ia || ib) return ia < ib;
  return CompareDecimal(ToDecimal(*this), ToDecimal(other)) < 0;
}

}  // namespace tivrak::tfplugin::value
