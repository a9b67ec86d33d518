// Loosely typed values as the schema-map toolkit hands them to resource code: the result of
// ResourceData::Get, the argument of Set, state functions, hash functions and validators.
// Immutable and cheap to copy.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tivrak::tfplugin::sdk {

class Val;

// Set identity: equal codes mean the same element.
using HashFunc = std::function<int(const Val&)>;

// A set of values keyed by hash code; iteration is in ascending code order (the toolkit's set
// order). Adding an element whose code is present replaces nothing: the first one stays.
class Set {
 public:
  explicit Set(HashFunc hash);
  Set(HashFunc hash, const std::vector<Val>& elements);

  void Add(const Val& v);
  void Remove(const Val& v);
  bool Contains(const Val& v) const;
  size_t Len() const { return items_.size(); }
  std::vector<Val> List() const;
  int HashOf(const Val& v) const;
  const HashFunc& hash() const { return hash_; }
  const std::map<int, Val>& items() const { return items_; }
  bool operator==(const Set& other) const;

 private:
  HashFunc hash_;
  std::map<int, Val> items_;
};

// The toolkit's string hash: CRC-32 (IEEE) read as signed 32-bit, made non-negative.
int HashString(std::string_view s);

class Val;
// A set identity from everything an element holds, computed members included (the default
// identity leaves those out, so a computed set of objects would fold every element into one).
// Strings are length-prefixed and a nested set counts in no particular order, so two elements
// hash alike only when they are equal or their texts collide.
int HashWholeValue(const Val& v);

class Val {
 public:
  // kInt is the toolkit's integer (schema TypeInt); kInt64 is what raw configuration readers
  // produce. Both hold 64 bits here; the kind tells them apart for typed getters.
  enum class Kind { kNil, kBool, kInt, kInt64, kFloat, kString, kList, kMap, kSet, kUnknown };

  Val();  // nil
  Val(bool b);                      // NOLINT: implicit for readable Set calls
  Val(int i);                       // NOLINT
  Val(long i);                      // NOLINT
  Val(long long i);                 // NOLINT
  Val(double f);                    // NOLINT
  Val(const char* s);               // NOLINT
  Val(std::string s);               // NOLINT
  Val(std::string_view s);          // NOLINT
  Val(std::vector<Val> list);       // NOLINT
  Val(std::map<std::string, Val> m);  // NOLINT
  Val(const Set& s);                // NOLINT
  Val(const std::vector<std::string>& strings);  // NOLINT
  Val(std::initializer_list<Val> list);          // list

  static Val Int64(int64_t v);
  static Val Unknown();

  Kind kind() const { return kind_; }
  bool IsNil() const { return kind_ == Kind::kNil; }
  bool IsUnknown() const { return kind_ == Kind::kUnknown; }
  // The zero-value rule of GetOk: nil, unknown, "", 0, false and empty collections.
  bool IsZero() const;

  // Accessors return the zero of their kind on a value of another kind; they never abort.
  bool Bool() const;
  int64_t Int() const;  // kInt or kInt64; a kFloat is truncated
  double Float() const;  // kFloat, or an integer widened
  // On temporaries (`d.Get("x").List()` in a range-for) these return copies, so nothing dangles.
  const std::string& String() const&;
  std::string String() &&;
  // Elements of a list, or of a set in set order.
  const std::vector<Val>& List() const&;
  std::vector<Val> List() &&;
  const std::map<std::string, Val>& Map() const&;
  std::map<std::string, Val> Map() &&;
  // The set of a kSet value; nullptr otherwise.
  const Set* AsSet() const;

  // Map member (nil when absent) and list element (nil when out of range).
  const Val& operator[](std::string_view key) const&;
  const Val& operator[](size_t i) const&;
  const Val& operator[](int i) const& { return (*this)[static_cast<size_t>(i)]; }
  Val operator[](std::string_view key) && { return static_cast<const Val&>(*this)[key]; }
  Val operator[](size_t i) && { return static_cast<const Val&>(*this)[i]; }
  Val operator[](int i) && { return static_cast<const Val&>(*this)[static_cast<size_t>(i)]; }
  size_t Len() const;

  // Go's default text form ("%v"): `abc`, `12`, `true`, `[a b]`, `map[k:v]`, `<nil>`.
  std::string ToString() const;
  // The name of the value's type in messages: "string", "int", "[]interface {}", ...
  std::string TypeName() const;

  bool operator==(const Val& other) const;
  bool operator!=(const Val& other) const { return !(*this == other); }

  struct Rep;

 private:
  Kind kind_ = Kind::kNil;
  bool b_ = false;
  int64_t i_ = 0;
  double f_ = 0;
  std::shared_ptr<const Rep> rep_;  // strings and collections
};

// Go-compatible text helpers used by messages: %q quoting and %g of a float64 with shortest
// digits.
std::string QuoteGo(std::string_view s);
std::string FormatFloatG(double f);

}  // namespace tivrak::tfplugin::sdk
