// The image and video policy documents as data: every record (policies, outputs, variables,
// transformations, image sources, shapes), every variable-or-value holder and every family that
// picks a record by a key of its JSON is one row of the tables (tables.cpp), and one interpreter
// (model.cpp) decodes, encodes and validates all of them. A document is a tree of Records, each
// of one RecordKind, holding one Value per field of its kind.
//
//   Record crop = Record::Of("Crop");
//   crop.Set("Transformation", "Crop").Set("Width", Holder::Of(int64_t{200}))
//       .Set("Height", Holder::Var("height"));
//   Result<std::string> json = crop.ToJson();
//   // {"height":{"var":"height"},"transformation":"Crop","width":200}
//
// Code that writes documents from other shapes (Terraform blocks) walks the same tables: the
// field list, JSON keys, rules and family members of each kind are all here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "base/error.h"
#include "base/result.h"

namespace tivrak::json {
class Any;
}

namespace tivrak::apiclient::imaging {

struct RecordKind;
struct HolderKind;
struct Family;
struct ListKind;
class Value;

// ---- documents ----

// A literal setting: text (and every enumeration), whole number, number or flag.
using Literal = std::variant<std::string, int64_t, double, bool>;

// A variable-or-value setting: the literal, the name of a policy variable that supplies it, both
// or neither. Written as the literal when there is one, else as {"var": name}.
struct Holder {
  std::optional<std::string> Name;
  std::optional<Literal> Value;

  static Holder Of(Literal value) { return {std::nullopt, std::move(value)}; }
  static Holder Of(const char* text) { return {std::nullopt, Literal(std::string(text))}; }
  static Holder Var(std::string name) { return {std::move(name), std::nullopt}; }
  friend bool operator==(const Holder&, const Holder&) = default;
};

// One record of a kind of the tables, or none (a null reference). Fields are read and written by
// their name ("XPosition"), never by their JSON key.
class Record {
 public:
  Record() = default;
  explicit Record(const RecordKind& kind);
  // An empty record of the kind of this name; none for a name the tables do not hold.
  static Record Of(std::string_view kind);

  bool empty() const { return kind_ == nullptr; }
  bool IsNull() const { return empty(); }  // left out where a field may be omitted
  const RecordKind* kind() const { return kind_; }
  // The kind's name, "" for none.
  std::string_view name() const;

  // The field of this name; an absent value for a name the kind does not have.
  const Value& Get(std::string_view field) const;
  // The field of this name, nullptr for a name the kind does not have.
  Value* Find(std::string_view field);
  // Sets the field; the name must be one of the kind's fields.
  Record& Set(std::string_view field, Value v);
  // The fields in the kind's order.
  const std::vector<Value>& values() const { return values_; }
  std::vector<Value>& values() { return values_; }

  // The JSON of the record, members in field order; null for none.
  Result<std::string> ToJson() const;
  // Replaces the content with the record read from `text` as this record's kind reads it; the
  // record is unchanged on failure and on null. None cannot be decoded into.
  Status FromJson(std::string_view text);
  // Ok, or the field error map (validation::Errors) of every failing field.
  Status Validate() const;

  friend bool operator==(const Record& a, const Record& b);

 private:
  const RecordKind* kind_ = nullptr;
  std::vector<Value> values_;
};

// What one field (or list element) holds: nothing, a plain value, a holder, a record or a list.
class Value {
 public:
  enum class Is : uint8_t { kAbsent, kText, kInt, kNumber, kBool, kHolder, kRecord, kList };
  using List = std::vector<Value>;

  Value() = default;
  Value(std::string text) : v_(std::move(text)) {}    // NOLINT: implicit by design, as the other values
  Value(const char* text) : v_(std::string(text)) {}  // NOLINT
  template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
  Value(T n) : v_(static_cast<int64_t>(n)) {}  // NOLINT
  Value(double n) : v_(n) {}                   // NOLINT
  Value(bool b) : v_(b) {}                     // NOLINT
  Value(Holder h) : v_(std::move(h)) {}        // NOLINT
  Value(Record r) {                            // NOLINT: none stays absent
    if (!r.empty()) v_ = std::move(r);
  }
  Value(List elements) : v_(std::move(elements)) {}  // NOLINT

  Is is() const { return static_cast<Is>(v_.index()); }
  bool absent() const { return is() == Is::kAbsent; }
  // Each reads its own kind and gives the zero value for any other.
  const std::string& Text() const;
  int64_t Int() const;
  double Number() const;
  bool Bool() const;
  const Holder* AsHolder() const { return std::get_if<Holder>(&v_); }
  Holder* AsHolder() { return std::get_if<Holder>(&v_); }
  const Record* AsRecord() const { return std::get_if<Record>(&v_); }
  Record* AsRecord() { return std::get_if<Record>(&v_); }
  const List* AsList() const { return std::get_if<List>(&v_); }
  List* AsList() { return std::get_if<List>(&v_); }

  friend bool operator==(const Value& a, const Value& b) { return a.v_ == b.v_; }

 private:
  std::variant<std::monostate, std::string, int64_t, double, bool, Holder, Record, List> v_;
};

// A policy as sent by an upsert: a PolicyInputImage or a PolicyInputVideo record.
using PolicyInput = Record;
// A policy as the platform answers it: a PolicyOutputImage or a PolicyOutputVideo record.
using PolicyOutput = Record;

// The policies of a list answer, each an image or a video policy by its "video" member.
class PolicyOutputs : public std::vector<PolicyOutput> {
 public:
  using std::vector<PolicyOutput>::vector;
  bool IsNull() const { return empty(); }
  Result<std::string> ToJson() const;
  // Appends one policy per element of the array; null gives none.
  Status FromJson(std::string_view text);
};

// The cause of every failure of reading a policy answer or a list of them.
inline const Error ErrUnmarshallingPolicyOutputList = Error::New("unmarshalling policy output list");

// The policy of one answer object, image or video by its "video" flag.
Result<PolicyOutput> UnmarshallPolicyOutput(const json::Any& object);

// The shape kind a region-of-interest object names by its keys: "radius" a circle, "x" a point,
// "points" a polygon, "anchor" a rectangle, "shapes" a union (the first that is present); none
// for an object without any of them.
Record ShapeTypeFromKeys(const json::Any& object);

// ---- tables ----

// What a field holds.
enum class FieldType : uint8_t {
  kText,        // a text
  kInt,         // a whole number (64 bits)
  kBool,        // a flag
  kTexts,       // a list of texts
  kInts,        // a list of whole numbers
  kTag,         // the record's discriminator: a text whose one valid value is the kind's tag
  kHolder,      // a variable-or-value holder of kind `holder`
  kRecord,      // one record of kind `record`
  kRecords,     // a list of records of kind `record`; by_reference: a null element stays null
  kFamily,      // one record of a kind of `family`, picked from its JSON
  kFamilyList,  // a list of those; `list` names the list kind where the list has one
};

// When a field's member is written.
enum class Write : uint8_t {
  kAlways,      // also when absent: "", 0, false or null
  kIfPresent,   // when present, even as "", 0 or false
  kIfNotEmpty,  // when a non-empty text or a list with elements
};

// The literal a holder carries.
enum class LiteralType : uint8_t { kText, kInt, kNumber, kBool, kNone };

struct FieldSpec {
  std::string name;  // "XPosition": how validation and code name it
  std::string key;   // "xPosition": its JSON member
  FieldType type = FieldType::kText;
  Write write = Write::kIfPresent;
  const HolderKind* holder = nullptr;
  const RecordKind* record = nullptr;
  const Family* family = nullptr;
  const ListKind* list = nullptr;  // kFamilyList with a decoding of its own
  bool by_reference = false;       // kRecords

  // Rules, in the order they run; the first failure is the field's.
  bool required = false;     // "cannot be blank"
  std::string unless_field;  // ... except when this field of the record holds `unless_value`
  std::string unless_value;
  // "must be a valid value" (for lists: of each element); flags as "true" or "false".
  std::vector<std::string> allowed;
  std::optional<int64_t> min, max;  // bounds of whole numbers; for holders, of their literal number
  bool visit = true;                // nested records (elements) validate themselves

  // For family fields: the failure when the member is not an object.
  std::string not_object;
};

struct RecordKind {
  std::string name;  // "CompositePost"
  std::string tag;   // the discriminator's one valid value ("Composite"), "" without one
  std::vector<FieldSpec> fields;
  Error sentinel;  // "unmarshalling <name>": the cause of failures of the kind's own decoding
  // Whether the kind picks the kinds of its family fields itself (any kind with such a field).
  bool own_decoding = false;

  // The field of this name, or of this JSON key (exactly, else without regard to letter case).
  const FieldSpec* Field(std::string_view name) const;
  const FieldSpec* Member(std::string_view key) const;
  // The position of the field of this name; fields().size() when there is none.
  size_t Index(std::string_view name) const;
};

struct HolderKind {
  std::string name;  // "GravityVariableInline"
  LiteralType literal = LiteralType::kText;
  std::string value_type;            // the literal's type as messages name it: "Gravity", "int64", ...
  std::vector<std::string> allowed;  // the enumeration's values, exact case; empty: any
  Error sentinel;                    // "unmarshalling <name>"

  // The holder read from one JSON value (null gives an empty one), and its JSON.
  Result<Holder> Decode(std::string_view text) const;
  Result<std::string> Encode(const Holder& h) const;
  Status Validate(const Holder& h) const;  // keys "Name" and "Value"
};

// How a family tells its members apart.
enum class Selector : uint8_t {
  kTransformation,  // the string member "transformation", exactly as written
  kImageType,       // the string member "type" in any letter case; else a "url" member is "URL"
  kShapeKeys,       // the first of the members' keys the object has
};

struct Family {
  std::string name;  // "TransformationType"
  Selector by = Selector::kTransformation;
  std::vector<const RecordKind*> members;
  // The registry key of each member: its tag, its tag in lower case, or the JSON key that marks
  // the shape.
  std::vector<std::string> keys;

  // The member of this registry key, nullptr for none.
  const RecordKind* Find(std::string_view key) const;
};

// A transformation list with a decoding of its own.
struct ListKind {
  std::string name;  // "Transformations"
  const Family* family = nullptr;
  Error sentinel;  // "unmarshalling transformation list"
};

struct Tables {
  std::vector<const HolderKind*> holders;
  std::vector<const RecordKind*> records;
  std::vector<const Family*> families;
  std::vector<const ListKind*> lists;
};

// The tables, built at the first call and never changed afterwards (safe from any thread).
const Tables& Model();
// By name; nullptr for a name the tables do not hold.
const RecordKind* FindRecord(std::string_view name);
const HolderKind* FindHolder(std::string_view name);
const Family* FindFamily(std::string_view name);
const ListKind* FindList(std::string_view name);

// A list of the kind read from JSON, as a field of that list kind holds it (null: no elements).
Result<Value::List> DecodeList(const ListKind& list, std::string_view text);
// The JSON of such a list, elements in order.
Result<std::string> EncodeList(const Value::List& elements);

}  // namespace tivrak::apiclient::imaging
