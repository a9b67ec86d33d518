/*
 * Implements a loosely typed value as a kind tag with inline scalars, or a shared immutable block
 * for strings and collections, so copying a value copies a pointer rather than its contents.
 * Accessors test the kind first and fall back to shared empty objects, which is why they can
 * return references on a mismatch. A set files its elements by hash code, and wrapping it in a
 * value takes a snapshot of both the set and its ordered elements. The text, quoting and hashing
 * helpers lie beneath set identity, so changing what they output can change which elements count
 * as the same.
 */
#include "tfplugin/sdk/val.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace tivrak::tfplugin::sdk {

// The kind of the owning Val decides which member is filled; the others stay empty. A kSet fills
// two: `set` serves equality and AsSet, while `list` serves List, indexing, Len and printing, so
// the two must describe the same elements.
struct Val::Rep {
  std::string s;
  std::vector<Val> list;  // list elements, or set elements in set order
  std::map<std::string, Val> map;
  std::shared_ptr<const Set> set;
};

namespace {
// Function-local statics outlive every caller's reference, so lookups that find nothing can still
// return by const reference.
const Val& NilVal() {
  static const Val v;
  return v;
}
const std::string& EmptyString() {
  static const std::string s;
  return s;
}
const std::vector<Val>& EmptyList() {
  static const std::vector<Val> l;
  return l;
}
const std::map<std::string, Val>& EmptyMap() {
  static const std::map<std::string, Val> m;
  return m;
}
}  // namespace

// For "a" the CRC is 0xe8b7be43, which is -390611389 as a signed 32-bit number, so the result is
// 390611389. Empty text hashes to 0.
int HashString(std::string_view s) {
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, reinterpret_cast<const Bytef*>(s.data()), static_cast<uInt>(s.size()));
  auto v = static_cast<int32_t>(static_cast<uint32_t>(crc));
  if (v >= 0) return v;
  // The negation of INT32_MIN does not fit in 32 bits, so it is mapped to 0 before the general
  // negation.
  if (v == INT32_MIN) return 0;
  return -v;
}

namespace {
// Appends a text in which each part marks its own end, so neighbouring values cannot run together:
// the string "ab" becomes s2:ab, the integer 5 becomes i5; and the map {"n": 5} becomes {1:ni5;}.
// Both integer kinds write the same text and so hash alike, although operator== tells them apart.
// Nil and unknown both become n.
void SerialiseWhole(const Val& v, std::string& out) {
  switch (v.kind()) {
    case Val::Kind::kString:
      out += 's' + std::to_string(v.String().size()) + ':' + v.String();
      break;
    case Val::Kind::kInt:
    case Val::Kind::kInt64:
      out += 'i' + std::to_string(v.Int()) + ';';
      break;
    case Val::Kind::kFloat: {
      char buf[32];
      // Without a precision argument to_chars writes the shortest digits that read back to the
      // same double, so 0.1234567 and 0.1234568 stay distinct.
      auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v.Float());
      out += 'f';
      if (ec == std::errc()) out.append(buf, end);
      out += ';';
      break;
    }
    case Val::Kind::kBool:
      out += v.Bool() ? "T" : "F";
      break;
    case Val::Kind::kList:
    case Val::Kind::kSet: {
      std::vector<std::string> elements;
      for (const Val& e : v.List()) SerialiseWhole(e, elements.emplace_back());
      // A set's own order depends on its hash function, and for elements kept apart also on
      // insertion order. Sorting the serialised texts removes both influences; a list must keep
      // its order.
      if (v.kind() == Val::Kind::kSet) std::sort(elements.begin(), elements.end());
      out += '(';
      for (const std::string& e : elements) out += e;
      out += ')';
      break;
    }
    case Val::Kind::kMap:
      out += '{';
      for (const auto& [k, e] : v.Map()) {
        out += std::to_string(k.size()) + ':' + k;
        SerialiseWhole(e, out);
      }
      out += '}';
      break;
    default:
      out += 'n';
  }
}
}  // namespace

int HashWholeValue(const Val& v) {
  std::string out;
  SerialiseWhole(v, out);
  return HashString(out);
}

namespace {
// Searches nested collections to any depth, so one unknown field deep inside a block makes the
// whole element count as unknown for Set::Add.
bool HoldsUnknown(const Val& v) {
  switch (v.kind()) {
    case Val::Kind::kUnknown:
      return true;
    case Val::Kind::kList:
    case Val::Kind::kSet:
      for (const Val& e : v.List()) {
        if (HoldsUnknown(e)) return true;
      }
      return false;
    case Val::Kind::kMap:
      for (const auto& [k, e] : v.Map()) {
        if (HoldsUnknown(e)) return true;
      }
      return false;
    default:
      return false;
  }
}
}  // namespace

Set::Set(HashFunc hash) : hash_(std::move(hash)) {}
Set::Set(HashFunc hash, const std::vector<Val>& elements) : hash_(std::move(hash)) {
  for (const Val& e : elements) Add(e);
}
// Without a hash function the printed text is the identity, so Val(1) and Val("1") are the same
// element.
int Set::HashOf(const Val& v) const { return hash_ ? hash_(v) : HashString(v.ToString()); }
void Set::Add(const Val& v) {
  // An element with a value not known yet has no identity: one that hashes as another does is
  // kept beside it, under a code no hash gives (they are never negative), since the two may
  // differ once known. Known elements of one hash are one element, the first kept.
  const int code = HashOf(v);
  auto it = items_.find(code);
  if (it == items_.end()) {
    items_.emplace(code, v);
    return;
  }
  // Two fully known elements with one code are duplicates and the newcomer is dropped; an unknown
  // on either side is enough to keep both.
  if (!HoldsUnknown(v) && !HoldsUnknown(it->second)) return;
  // The search takes the first free code below zero: three elements with unknowns that all hash to
  // 7 end up under 7, -1 and -2. Being negative, the later ones come first in iteration order.
  int apart = -1;
  while (items_.count(apart)) --apart;
  items_.emplace(apart, v);
}
// Goes by hash code alone: in a set hashed on the first letter, removing "a" removes a stored
// "apple".
void Set::Remove(const Val& v) { items_.erase(HashOf(v)); }
bool Set::Contains(const Val& v) const { return items_.count(HashOf(v)) > 0; }
std::vector<Val> Set::List() const {
  std::vector<Val> out;
  out.reserve(items_.size());
  for (const auto& [code, v] : items_) out.push_back(v);
  return out;
}
bool Set::operator==(const Set& other) const {
  // With equal sizes established, the loop can stop on the first iterator alone without the second
  // running past its end. The hash functions themselves are not compared.
  if (items_.size() != other.items_.size()) return false;
  auto a = items_.begin();
  auto b = other.items_.begin();
  // Same codes and same contents: a field the hash leaves out still makes a change.
  for (; a != items_.end(); ++a, ++b) {
    if (a->first != b->first || a->second != b->second) return false;
  }
  return true;
}

Val::Val() = default;
Val::Val(bool b) : kind_(Kind::kBool), b_(b) {}
Val::Val(int i) : kind_(Kind::kInt), i_(i) {}
Val::Val(long i) : kind_(Kind::kInt), i_(i) {}
Val::Val(long long i) : kind_(Kind::kInt), i_(i) {}
Val::Val(double f) : kind_(Kind::kFloat), f_(f) {}
// A null pointer becomes an empty string value, not nil, because std::string may not be built from
// null.
Val::Val(const char* s) : Val(std::string(s ? s : "")) {}
Val::Val(std::string_view s) : Val(std::string(s)) {}
// The block is filled while still mutable and then moved into a pointer to const; from there on
// every copy of the value may share it.
Val::Val(std::string s) : kind_(Kind::kString) {
  auto r = std::make_shared<Rep>();
  r->s = std::move(s);
  rep_ = std::move(r);
}
Val::Val(std::vector<Val> list) : kind_(Kind::kList) {
  auto r = std::make_shared<Rep>();
  r->list = std::move(list);
  rep_ = std::move(r);
}
Val::Val(std::initializer_list<Val> list) : Val(std::vector<Val>(list)) {}
Val::Val(const std::vector<std::string>& strings) : kind_(Kind::kList) {
  auto r = std::make_shared<Rep>();
  for (const auto& s : strings) r->list.emplace_back(s);
  rep_ = std::move(r);
}
Val::Val(std::map<std::string, Val> m) : kind_(Kind::kMap) {
  auto r = std::make_shared<Rep>();
  r->map = std::move(m);
  rep_ = std::move(r);
}
// Copies the set, so later Add or Remove calls on the caller's set do not reach this value.
Val::Val(const Set& s) : kind_(Kind::kSet) {
  auto r = std::make_shared<Rep>();
  r->set = std::make_shared<const Set>(s);
  r->list = s.List();
  rep_ = std::move(r);
}
// Only the kind differs from an ordinary integer, but that is enough to make Val::Int64(5) unequal
// to Val(5).
Val Val::Int64(int64_t v) {
  Val out(static_cast<long long>(v));
  out.kind_ = Kind::kInt64;
  return out;
}
Val Val::Unknown() {
  Val v;
  v.kind_ = Kind::kUnknown;
  return v;
}

// Looks at the outermost value only: a list holding a single nil has one element and is not zero.
bool Val::IsZero() const {
  switch (kind_) {
    case Kind::kNil:
    case Kind::kUnknown:
      return true;
    case Kind::kBool:
      return !b_;
    case Kind::kInt:
    case Kind::kInt64:
      return i_ == 0;
    case Kind::kFloat:
      return f_ == 0;
    case Kind::kString:
      return rep_->s.empty();
    case Kind::kList:
    case Kind::kSet:
      return rep_->list.empty();
    case Kind::kMap:
      return rep_->map.empty();
  }
  return true;
}

bool Val::Bool() const { return kind_ == Kind::kBool && b_; }
int64_t Val::Int() const {
  if (kind_ == Kind::kInt || kind_ == Kind::kInt64) return i_;
  if (kind_ == Kind::kFloat) return static_cast<int64_t>(f_);
  return 0;
}
double Val::Float() const {
  if (kind_ == Kind::kFloat) return f_;
  if (kind_ == Kind::kInt || kind_ == Kind::kInt64) return static_cast<double>(i_);
  return 0;
}
const std::string& Val::String() const& { return kind_ == Kind::kString ? rep_->s : EmptyString(); }
std::string Val::String() && { return static_cast<const Val&>(*this).String(); }
// The kind must be tested before rep_ is followed, since rep_ is null for nil, unknown and the
// scalar kinds.
const std::vector<Val>& Val::List() const& {
  return (kind_ == Kind::kList || kind_ == Kind::kSet) ? rep_->list : EmptyList();
}
std::vector<Val> Val::List() && { return static_cast<const Val&>(*this).List(); }
const std::map<std::string, Val>& Val::Map() const& { return kind_ == Kind::kMap ? rep_->map : EmptyMap(); }
std::map<std::string, Val> Val::Map() && { return static_cast<const Val&>(*this).Map(); }
const Set* Val::AsSet() const { return kind_ == Kind::kSet ? rep_->set.get() : nullptr; }

const Val& Val::operator[](std::string_view key) const& {
  if (kind_ != Kind::kMap) return NilVal();
  auto it = rep_->map.find(std::string(key));
  return it == rep_->map.end() ? NilVal() : it->second;
}
// The bounds test also covers negative int indexes, which the header's overload converts to very
// large size_t values, so they yield nil.
const Val& Val::operator[](size_t i) const& {
  const auto& l = List();
  return i < l.size() ? l[i] : NilVal();
}
size_t Val::Len() const {
  switch (kind_) {
    case Kind::kString:
      return rep_->s.size();
    case Kind::kList:
    case Kind::kSet:
      return rep_->list.size();
    case Kind::kMap:
      return rep_->map.size();
    default:
      return 0;
  }
}

// Takes the shortest round-trip digits from to_chars and lays them out again, in plain form for
// decimal exponents from -4 to 5 and in exponent form outside that. So 123456 stays as it is,
// while 1234567 becomes 1.234567e+06.
std::string FormatFloatG(double f) {
  // NaN is the one value unequal to itself. It and the infinities must leave here, because their
  // to_chars text has no exponent for the parsing below to find.
  if (f != f) return "NaN";
  if (f == 1.0 / 0.0) return "+Inf";
  if (f == -1.0 / 0.0) return "-Inf";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific);
  std::string sci(buf, res.ptr);
  // sci = [-]d[.ddd]e[+-]xx
  bool neg = !sci.empty() && sci[0] == '-';
  if (neg) sci.erase(0, 1);
  size_t epos = sci.find('e');
  std::string mant = sci.substr(0, epos);
  int exp = std::atoi(sci.c_str() + epos + 1);
  // With the point dropped, the digits and exp describe the number together: 2.5 gives "25" with
  // exp 0, the point belonging after digit exp + 1.
  std::string digits;
  for (char c : mant) {
    if (c != '.') digits.push_back(c);
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int nd = static_cast<int>(digits.size());
  int eprec = 6;
  if (eprec > nd && nd >= exp + 1) eprec = nd;
  std::string out = neg ? "-" : "";
  if (exp < -4 || exp >= eprec) {
    out += digits.substr(0, 1);
    if (nd > 1) out += "." + digits.substr(1);
    char eb[16];
    std::snprintf(eb, sizeof eb, "e%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
    out += eb;
    return out;
  }
  // 0.0001 has digit "1" and exp -4, so three zeros go between the point and the digit.
  if (exp < 0) {
    out += "0." + std::string(static_cast<size_t>(-exp - 1), '0') + digits;
  } else if (nd <= exp + 1) {
    // The digits end before the units place, so zeros fill the gap: 100000 has digit "1" and exp 5
    // and gains five zeros.
    out += digits + std::string(static_cast<size_t>(exp + 1 - nd), '0');
  } else {
    out += digits.substr(0, static_cast<size_t>(exp + 1)) + "." + digits.substr(static_cast<size_t>(exp + 1));
  }
  return out;
}

std::string QuoteGo(std::string_view s) {
  std::string out = "\"";
  for (size_t i = 0; i < s.size(); ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    switch (c) {
      // Each continue moves the surrounding for loop to the next byte; only the default case
      // reaches the range checks below.
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\a': out += "\\a"; continue;
      case '\b': out += "\\b"; continue;
      case '\f': out += "\\f"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      case '\v': out += "\\v"; continue;
      default: break;
    }
    if (c < 0x20 || c == 0x7f) {
      char b[8];
      std::snprintf(b, sizeof b, "\\x%02x", c);
      out += b;
      continue;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    // Keep well-formed UTF-8 sequences; escape stray bytes as Go does.
    size_t len = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
    // The length test comes first and the loop stops once ok is false, so no byte past the end is
    // read. The two bytes 0xc3 0xa9 are kept as they are, while a lone 0xa9 is written as \xa9.
    bool ok = len > 0 && i + len <= s.size();
    for (size_t k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(s[i + k]) >> 6) == 0x2;
    if (ok) {
      out.append(s.substr(i, len));
      // The loop's own ++i supplies the last step over the sequence.
      i += len - 1;
    } else {
      char b[8];
      std::snprintf(b, sizeof b, "\\x%02x", c);
      out += b;
    }
  }
  out += "\"";
  return out;
}

// This text is also the set identity where no hash function is given, so altering a form regroups
// such sets. It is not unique: {"a": "x b:y"} and {"a": "x", "b": "y"} both print as map[a:x b:y].
std::string Val::ToString() const {
  switch (kind_) {
    case Kind::kNil:
      return "<nil>";
    case Kind::kUnknown:
      return "74D93920-ED26-11E3-AC10-0800200C9A66";
    case Kind::kBool:
      return b_ ? "true" : "false";
    case Kind::kInt:
    case Kind::kInt64:
      return std::to_string(i_);
    case Kind::kFloat:
      return FormatFloatG(f_);
    case Kind::kString:
      return rep_->s;
    case Kind::kList:
    case Kind::kSet: {
      std::string out = "[";
      for (size_t i = 0; i < rep_->list.size(); ++i) {
        if (i) out += " ";
        out += rep_->list[i].ToString();
      }
      return out + "]";
    }
    case Kind::kMap: {
      std::string out = "map[";
      bool first = true;
      for (const auto& [k, v] : rep_->map) {
        if (!first) out += " ";
        first = false;
        out += k + ":" + v.ToString();
      }
      return out + "]";
    }
  }
  return "";
}

std::string Val::TypeName() const {
  switch (kind_) {
    case Kind::kNil:
    case Kind::kUnknown:
      return "<nil>";
    case Kind::kBool:
      return "bool";
    case Kind::kInt:
      return "int";
    case Kind::kInt64:
      return "int64";
    case Kind::kFloat:
      return "float64";
    case Kind::kString:
      return "string";
    case Kind::kList:
      return "list";
    case Kind::kMap:
      return "map";
    case Kind::kSet:
      return "set";
  }
  return "";
}

// Kinds must match before contents are compared, so Val(1) differs from Val(1.0). Two unknowns
// compare equal, which says nothing about the values they will take.
bool Val::operator==(const Val& other) const {
  if (kind_ != other.kind_) return false;
  switch (kind_) {
    case Kind::kNil:
    case Kind::kUnknown:
      return true;
    case Kind::kBool:
      return b_ == other.b_;
    case Kind::kInt:
    case Kind::kInt64:
      return i_ == other.i_;
    case Kind::kFloat:
      return f_ == other.f_;
    case Kind::kString:
      return rep_->s == other.rep_->s;
    case Kind::kList:
      return rep_->list == other.rep_->list;
    case Kind::kSet:
      return *rep_->set == *other.rep_->set;
    case Kind::kMap:
      return rep_->map == other.rep_->map;
  }
  return false;
}

}  // namespace tivrak::tfplugin::sdk
