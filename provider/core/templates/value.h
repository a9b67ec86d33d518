// What a template sees: a dynamic value with the truth, printing and field rules of the template
// language. Values are built by hand (Record, List, Map, ...) or are views of declare-once JSON
// records (`Value::Of(record)`), whose fields a template names by their JSON key written with any
// letter case (`.UniqueID` finds "uniqueId"), as the decoder matches members. A view reads the
// record in place: the record must outlive the value.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.h"
#include "base/result.h"

namespace tivrak::provider::templates {

class Value {
 public:
  enum class Kind {
    kNil,       // an absent optional or nothing at all; prints "<nil>"
    kNoValue,   // a map key that is not there; prints "<no value>"
    kBool,
    kInt,
    kUint,
    kFloat,
    kString,
    kList,
    kMap,       // text keys, visited in key order
    kRecord,    // named fields in declaration order
    kOptional,  // a present optional: true whatever it holds, printed as what it holds
  };

  Value() = default;  // nil
  static Value NoValue();
  static Value Bool(bool b);
  static Value Int(int64_t i);
  static Value Uint(uint64_t u);
  static Value Float(double f);
  static Value String(std::string s);
  // Text a function builds as structure (cells of a row, say): printed as it stands, so the
  // table writer does not escape the separators in it.
  static Value Markup(std::string s);
  static Value List(std::vector<Value> items);
  static Value Map(std::map<std::string, Value> entries);
  static Value Record(std::vector<std::pair<std::string, Value>> fields);
  static Value Optional(Value held);
  // A view of any value with a JSON codec (records, lists, optionals, maps, primitives).
  template <typename T>
  static Value Of(const T& v) {
    return View(&v, json::CodecFor<T>());
  }
  static Value View(const void* v, const json::Codec& codec);
  // A generic JSON value: objects become maps, arrays lists, null nil.
  static Value FromJSON(const json::Any& j);

  Kind kind() const { return kind_; }
  bool IsNil() const { return kind_ == Kind::kNil; }
  // Template truth: false, 0, "", empty lists and maps, nil and missing values are false; a
  // present optional and every record are true.
  bool IsTrue() const;

  bool AsBool() const { return b_; }
  int64_t AsInt() const { return i_; }
  uint64_t AsUint() const { return u_; }
  double AsFloat() const { return f_; }
  // The text of a string (empty for other kinds).
  const std::string& AsString() const;
  bool IsMarkup() const;

  // Elements of a list, entries of a map, bytes of a string; 0 otherwise.
  size_t Len() const;
  // A list element (nil out of range).
  Value At(size_t i) const;
  // The keys of a map, in order.
  std::vector<std::string> Keys() const;
  // A map entry; nullopt when the key is not there or the value is no map.
  std::optional<Value> Lookup(std::string_view key) const;
  // A record field: the name exactly, else the first whose name equals it ignoring letter case;
  // nullopt when there is none or the value is no record.
  std::optional<Value> Field(std::string_view name) const;
  // Record fields in order.
  std::vector<std::pair<std::string, Value>> Fields() const;
  // What a present optional holds (itself for any other kind).
  Value Elem() const;
  // Through present optionals.
  Value Indirect() const;

  // The text an action prints: strings as they are, numbers in decimal, lists "[a b]", records
  // "{a b}", maps "map[k:v]", present optionals as what they hold.
  std::string Print() const;
  // Compact JSON: a view as its codec writes it (field order, omitted members, escapes), a
  // built value in the same style.
  Result<std::string> Marshal() const;
  // The name of the value's kind in messages ("string", "list", ...).
  std::string KindName() const;

  struct Rep;

 private:
  explicit Value(Kind kind, std::shared_ptr<const Rep> rep = nullptr) : kind_(kind), rep_(std::move(rep)) {}
  // A text, and for a view what it reads and how its JSON is written.
  static Value Text(std::string s, bool markup, const void* obj = nullptr, const json::Codec* codec = nullptr);

  Kind kind_ = Kind::kNil;
  bool b_ = false;
  int64_t i_ = 0;
  uint64_t u_ = 0;
  double f_ = 0;
  std::shared_ptr<const Rep> rep_;
};

}  // namespace tivrak::provider::templates
