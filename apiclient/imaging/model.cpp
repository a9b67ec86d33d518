// The one interpreter of the policy tables: decoding from JSON (with the family choices at any
// depth), encoding in field order, and validation.
#include "apiclient/imaging/model.h"

#include <fmt/format.h>

#include <cassert>
#include <cctype>
#include <cmath>

#include "base/json.h"
#include "base/text.h"
#include "base/validate.h"

namespace tivrak::apiclient::imaging {

namespace v = tivrak::validation;
using json::Any;

// ---- tables ----

const FieldSpec* RecordKind::Field(std::string_view field) const {
  // Index gives fields.size() for an unknown name, so the bound check is what turns "not found"
  // into null.
  size_t i = Index(field);
  return i < fields.size() ? &fields[i] : nullptr;
}

// Looks a field up by its JSON key in two passes. The exact pass must finish first: with keys "Id"
// and "id" in a table, the key "id" has to reach the second field, which a single pass ignoring
// case would miss.
const FieldSpec* RecordKind::Member(std::string_view key) const {
  for (const FieldSpec& f : fields)
    if (f.key == key) return &f;
  for (const FieldSpec& f : fields)
    if (EqualFold(f.key, key)) return &f;
  return nullptr;
}

// Searches by field name, not by JSON key. The result for an unknown name is fields.size(), one
// past the end, and callers have to check it before using it as an index.
size_t RecordKind::Index(std::string_view field) const {
  size_t i = 0;
  while (i < fields.size() && fields[i].name != field) ++i;
  return i;
}

// The two vectors run in parallel: the key at position i selects the member at position i. Letter
// case counts, so callers that want to ignore it must convert the key first, as Pick does for
// image types.
const RecordKind* Family::Find(std::string_view key) const {
  for (size_t i = 0; i < keys.size(); ++i)
    if (keys[i] == key) return members[i];
  return nullptr;
}

// ---- values ----

const std::string& Value::Text() const {
  // The function returns a reference, so the empty text for a value of another type has to be an
  // object that outlives the call.
  static const std::string kNone;
  const std::string* s = std::get_if<std::string>(&v_);
  return s ? *s : kNone;
}
// No conversion takes place. A value that holds a double or a text reads as 0, so a caller that
// must tell 0 from a wrong type has to look at is().
int64_t Value::Int() const {
  const int64_t* n = std::get_if<int64_t>(&v_);
  return n ? *n : 0;
}
// An integer is not widened here: a value holding the integer 5 reads as 0, since it holds no
// double.
double Value::Number() const {
  const double* n = std::get_if<double>(&v_);
  return n ? *n : 0;
}
bool Value::Bool() const {
  const bool* b = std::get_if<bool>(&v_);
  return b != nullptr && *b;
}

// Creates one absent value for each field of the kind. The position in values_ is the position in
// kind.fields, and decoding, encoding and validation all rely on that match.
Record::Record(const RecordKind& kind) : kind_(&kind), values_(kind.fields.size()) {}

// An unknown name gives a record without a kind instead of a failure. Such a record encodes as
// null, validates as Ok and is refused by FromJson.
Record Record::Of(std::string_view kind) {
  const RecordKind* k = FindRecord(kind);
  return k ? Record(*k) : Record();
}

std::string_view Record::name() const { return kind_ ? std::string_view(kind_->name) : std::string_view(); }

// Unknown fields, absent fields and records without a kind all yield an absent value. The shared
// static object keeps the returned reference valid in those cases.
const Value& Record::Get(std::string_view field) const {
  static const Value kAbsent;
  if (!kind_) return kAbsent;
  size_t i = kind_->Index(field);
  return i < values_.size() ? values_[i] : kAbsent;
}

Value* Record::Find(std::string_view field) {
  if (!kind_) return nullptr;
  size_t i = kind_->Index(field);
  return i < values_.size() ? &values_[i] : nullptr;
}

Record& Record::Set(std::string_view field, Value value) {
  Value* slot = Find(field);
  // A wrong field name stops a build with assertions. With NDEBUG the assert vanishes, and the
  // check below leaves the record unchanged.
  assert(slot != nullptr && "Set names a field the record's kind does not have");
  if (slot) *slot = std::move(value);
  return *this;
}

// Kinds are compared by address, so two records are equal only if they refer to the same table
// entry. Comparing kinds first also means the values line up field by field.
bool operator==(const Record& a, const Record& b) { return a.kind_ == b.kind_ && a.values_ == b.values_; }

namespace {

// ---- decoding ----

struct Ctx {
  // Inside a transformation list or a policy answer, which the platform's model reads after a
  // round through floating-point numbers: a whole number written 100.0 or 1e2 is 100 there.
  // Integers written as such keep every digit.
  bool lenient = false;
};

// For names the code itself writes down, where a missing table entry is a programming error. Names
// taken from input go through a family or FindRecord instead, which can report a miss.
const RecordKind& Kind(std::string_view name) {
  const RecordKind* k = FindRecord(name);
  assert(k != nullptr);
  return *k;
}

// Supplies the word for what was found in a mismatch message. The three numeric kinds share one
// word here; NumberWord adds the digits where they explain the refusal.
std::string KindWord(const Any& j) {
  switch (j.kind()) {
    case Any::Kind::kNull:
      return "null";
    case Any::Kind::kBool:
      return "bool";
    case Any::Kind::kInt:
    case Any::Kind::kUint:
    case Any::Kind::kFloat:
      return "number";
    case Any::Kind::kString:
      return "string";
    case Any::Kind::kArray:
      return "array";
    case Any::Kind::kObject:
      return "object";
  }
  return "value";
}

// "number 5.5", "number 5.0", "number 18446744073709551615".
std::string NumberWord(const Any& j) {
  if (j.kind() == Any::Kind::kUint) return "number " + FormatUint(j.AsUint());
  if (j.kind() == Any::Kind::kInt) return "number " + FormatInt(j.AsInt());
  std::string text = json::Marshal(j.AsFloat()).value_or("NaN");
  // A whole float may be written without a point, so 5.0 would read as "number 5" and look like a
  // valid integer in the message. Texts that have a point or an exponent already are left alone.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return "number " + text;
}

// With an owner the text names kind and key, as in "record field PolicyInputImage.output". Without
// one it speaks of a plain value, which suits holders and list elements that do not know their
// field.
Error Mismatch(const std::string& what, const RecordKind* owner, std::string_view key,
               std::string_view type) {
  if (owner) {
    return Error::New(fmt::format("json: cannot unmarshal {} into record field {}.{} of type {}", what,
                                  owner->name, key, type));
  }
  return Error::New(fmt::format("json: cannot unmarshal {} into value of type {}", what, type));
}

// "<sentinel>: <text>": only the sentinel stays a cause.
Error Wrap(const Error& sentinel, std::string_view text) { return Errorf("{}: {}", sentinel, text); }
Error Wrap(const Error& sentinel, const Error& inner) { return Errorf("{}: {}", sentinel, Text(inner)); }

// The literal of type `t` in `j`, or the word for what `j` holds instead.
std::variant<Literal, std::string> ReadLiteral(LiteralType t, const Any& j, const Ctx& c) {
  switch (t) {
    case LiteralType::kText:
      if (j.kind() == Any::Kind::kString) return Literal(j.AsString());
      break;
    case LiteralType::kBool:
      if (j.kind() == Any::Kind::kBool) return Literal(j.AsBool());
      break;
    case LiteralType::kNumber:
      // Integers are accepted as numbers too and become doubles, so those beyond 2^53 can lose
      // digits here.
      if (j.IsNumber()) return Literal(j.AsFloat());
      break;
    case LiteralType::kInt:
      if (j.kind() == Any::Kind::kInt) return Literal(j.AsInt());
      if (j.kind() == Any::Kind::kUint) {
        // Unsigned values up to 9223372036854775807 fit an int64_t. Larger ones are refused with
        // their digits, since the cast would change the value.
        if (j.AsUint() <= static_cast<uint64_t>(INT64_MAX)) return Literal(static_cast<int64_t>(j.AsUint()));
        return NumberWord(j);
      }
      if (j.kind() == Any::Kind::kFloat) {
        double f = j.AsFloat();
        // The bounds are -2^63 and 2^63 as exact doubles. The lower one fits an int64_t and is
        // included, the upper one does not and is excluded, since casting a value out of range is
        // undefined. Thus 1e2 gives 100 when lenient, while 5.5 fails the trunc test; outside
        // lenient reading even 100.0 is refused.
        if (c.lenient && std::trunc(f) == f && f >= -9223372036854775808.0 && f < 9223372036854775808.0) {
          return Literal(static_cast<int64_t>(f));
        }
        return NumberWord(j);
      }
      break;
    case LiteralType::kNone:
      break;
  }
  // Reached when the JSON kind does not suit the wanted type, and for kNone, which accepts no
  // literal at all.
  return KindWord(j);
}

// Names the wanted type for mismatch messages. These names become part of error texts that callers
// may compare, so changing one changes what they see.
std::string TypeName(const FieldSpec& f) {
  switch (f.type) {
    case FieldType::kText:
    case FieldType::kTag:
      return "string";
    case FieldType::kInt:
      return "int64";
    case FieldType::kBool:
      return "bool";
    case FieldType::kTexts:
      return "[]string";
    case FieldType::kInts:
      return "[]int64";
    case FieldType::kHolder:
      return f.holder->name;
    case FieldType::kRecord:
      return f.record->name;
    case FieldType::kRecords:
      return (f.by_reference ? "[]*" : "[]") + f.record->name;
    case FieldType::kFamily:
      return f.family->name;
    case FieldType::kFamilyList:
      return f.list ? f.list->name : "[]" + f.family->name;
  }
  return "";
}

// Declared ahead because holders, transformation lists and records decode one another.
Result<Record> DecodeRecord(const RecordKind& k, const Any& j, const Ctx& c);

// Tries the reference form, then the literal. Unknown members are dropped when the reference is
// read, so an object without "var" still counts as a reference, with an empty name.
Result<Holder> DecodeHolder(const HolderKind& h, const Any& j, const Ctx& c) {
  // The reference form first: any object whose "var" is a text (or missing).
  if (j.kind() == Any::Kind::kObject) {
    static const RecordKind& kReference = Kind("InlineVariable");
    Result<Record> ref = DecodeRecord(kReference, j, c);
    if (ref.ok()) return Holder::Var(ref->Get("Var").Text());
    // A holder without a literal form has nothing left to try, so the reference's own failure is
    // reported. With a literal form, {"var":5} goes on to ReadLiteral and is reported there as an
    // "object" in place of the literal.
    if (h.literal == LiteralType::kNone) return Wrap(h.sentinel, ref.error());
  } else if (h.literal == LiteralType::kNone) {
    return Wrap(h.sentinel, Mismatch(KindWord(j), nullptr, "", h.value_type));
  }
  auto lit = ReadLiteral(h.literal, j, c);
  if (const std::string* what = std::get_if<std::string>(&lit)) {
    return Wrap(h.sentinel, Mismatch(*what, nullptr, "", h.value_type));
  }
  // ReadLiteral gives either a literal or a word for the mismatch. The word was handled above, so
  // the get cannot throw.
  return Holder::Of(std::get<Literal>(std::move(lit)));
}

// The elements of an array of objects (or nulls), checked all before any is read.
Result<const Any::Array*> ObjectsOrNulls(const Any& j, const Error& sentinel) {
  if (j.kind() != Any::Kind::kArray) return Wrap(sentinel, Mismatch(KindWord(j), nullptr, "", "[]object"));
  for (const Any& e : j.Elements()) {
    if (!e.IsNull() && e.kind() != Any::Kind::kObject) {
      return Wrap(sentinel, Mismatch(KindWord(e), nullptr, "", "object"));
    }
  }
  // The pointer leads into j, so the parsed document has to stay alive while the caller walks the
  // elements.
  return &j.Elements();
}

// A transformation list: every element an object naming its kind in "transformation".
Result<Value::List> DecodeTransformations(const ListKind& list, const Any& j) {
  Value::List out;
  // A null document is an empty list, not an error; DecodeList relies on this for the text "null".
  if (j.IsNull()) return out;
  TIVRAK_ASSIGN_OR_RETURN(const Any::Array* elements, ObjectsOrNulls(j, list.sentinel));
  // Lenient reading starts here whatever the caller's context was, and passes down to everything
  // nested in the elements.
  const Ctx inner{.lenient = true};
  for (const Any& e : *elements) {
    const Any* name = e.Find("transformation");
    if (name == nullptr) return Wrap(list.sentinel, "transformation should contain 'transformation' field");
    if (name->kind() != Any::Kind::kString) {
      return Wrap(list.sentinel, "'transformation' field on transformation entry should be a string");
    }
    // The name must match a key of the family exactly, including letter case.
    const RecordKind* k = list.family->Find(name->AsString());
    if (k == nullptr) {
      return Wrap(list.sentinel, fmt::format("unsupported transformation type: {}", name->AsString()));
    }
    Result<Record> r = DecodeRecord(*k, e, inner);
    // Failures from nested records are wrapped again, so the list's sentinel is the one that can
    // be matched. Inner sentinels survive only as text.
    if (!r.ok()) return Wrap(list.sentinel, r.error());
    out.emplace_back(std::move(*r));
  }
  return out;
}

// Recognises a shape by the presence of a key; the key's value is not looked at. The order of the
// family table decides when an object has several of the keys, because the first one found wins.
const RecordKind* ShapeKind(const Any& object) {
  static const Family* const kShapes = FindFamily("ShapeType");
  for (size_t i = 0; i < kShapes->keys.size(); ++i)
    if (object.Find(kShapes->keys[i]) != nullptr) return kShapes->members[i];
  return nullptr;
}

// The kind a family member names; the failure's text without the owner's sentinel.
Result<const RecordKind*> Pick(const FieldSpec& f, const Any& m) {
  // The text comes from the field's table entry, so each field can word this refusal in its own
  // way.
  if (m.kind() != Any::Kind::kObject) return Error::New(f.not_object);
  const Family& fam = *f.family;
  switch (fam.by) {
    case Selector::kImageType: {
      const Any* type = m.Find("type");
      // Without a "type" the image counts as a URL image, provided "url" is present: {"url":"x"}
      // keeps this default and is looked up as "url". An object with neither member is refused.
      std::string name = "URL";
      if (type == nullptr) {
        if (m.Find("url") == nullptr) return Error::New("missing image type");
      } else if (type->kind() != Any::Kind::kString) {
        return Error::New("'type' field on image should be a string");
      } else {
        name = type->AsString();
      }
      // The lookup uses a lower-case copy, so "Text" and "TEXT" find the same key, while the error
      // below quotes the name as it was written.
      std::string key = name;
      // The cast to unsigned char is needed because std::tolower is undefined for negative values,
      // which bytes above 127 have where char is signed.
      for (char& ch : key) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      if (const RecordKind* k = fam.Find(key)) return k;
      return Error::New(fmt::format("invalid image type: {}", name));
    }
    case Selector::kTransformation: {
      const Any* name = m.Find("transformation");
      if (name == nullptr) return Error::New("transformation should contain 'transformation' field");
      if (name->kind() != Any::Kind::kString) {
        return Error::New("'transformation' field on transformation entry should be a string");
      }
      // Unlike image types, the transformation's name is compared as written.
      if (const RecordKind* k = fam.Find(name->AsString())) return k;
      return Error::New(fmt::format("invalid transformation type: {}", name->AsString()));
    }
    case Selector::kShapeKeys:
      if (const RecordKind* k = ShapeKind(m)) return k;
      return Error::New("invalid shape type");
  }
  return Error::New("invalid family");
}

// Decodes one member that is present and not null, since DecodeFields deals with null beforehand.
// The argument prepared matters only for a family field: it is the kind its owner picked, or null.
Result<Value> DecodeField(const FieldSpec& f, const Any& j, const RecordKind& owner, const Ctx& c,
                          const RecordKind* prepared) {
  auto mismatch = [&](const Any& what, std::string type) {
    return Mismatch(KindWord(what), &owner, f.key, type);
  };
  // The result points into j, so it is valid as long as the member is. A member that is no array
  // is reported with the field's list type, such as "[]string".
  auto elements = [&]() -> Result<const Any::Array*> {
    if (j.kind() != Any::Kind::kArray) return mismatch(j, TypeName(f));
    return &j.Elements();
  };
  switch (f.type) {
    case FieldType::kText:
    case FieldType::kTag:
      if (j.kind() != Any::Kind::kString) return mismatch(j, "string");
      return Value(j.AsString());
    case FieldType::kInt:
    case FieldType::kBool: {
      auto lit = ReadLiteral(f.type == FieldType::kInt ? LiteralType::kInt : LiteralType::kBool, j, c);
      if (const std::string* what = std::get_if<std::string>(&lit)) {
        return Mismatch(*what, &owner, f.key, TypeName(f));
      }
      // The visit keeps the literal's own type, so an integer field stores an int64_t and a flag a
      // bool.
      return std::visit([](auto&& x) { return Value(x); }, std::get<Literal>(std::move(lit)));
    }
    case FieldType::kTexts:
    case FieldType::kInts: {
      TIVRAK_ASSIGN_OR_RETURN(const Any::Array* arr, elements());
      bool texts = f.type == FieldType::kTexts;
      Value::List out;
      for (const Any& e : *arr) {
        if (e.IsNull()) {
          // A null element becomes an empty text or 0 and is not skipped, so later elements keep
          // their positions.
          out.push_back(texts ? Value("") : Value(0));
          continue;
        }
        auto lit = ReadLiteral(texts ? LiteralType::kText : LiteralType::kInt, e, c);
        if (const std::string* what = std::get_if<std::string>(&lit)) {
          return Mismatch(*what, &owner, f.key, texts ? "string" : "int64");
        }
        out.push_back(std::visit([](auto&& x) { return Value(x); }, std::get<Literal>(std::move(lit))));
      }
      return Value(std::move(out));
    }
    case FieldType::kHolder: {
      // The holder's failure already carries the holder's sentinel and is passed up as it is,
      // without field or owner.
      TIVRAK_ASSIGN_OR_RETURN(Holder h, DecodeHolder(*f.holder, j, c));
      return Value(std::move(h));
    }
    case FieldType::kRecord: {
      if (j.kind() != Any::Kind::kObject) return mismatch(j, TypeName(f));
      TIVRAK_ASSIGN_OR_RETURN(Record r, DecodeRecord(*f.record, j, c));
      return Value(std::move(r));
    }
    case FieldType::kRecords: {
      TIVRAK_ASSIGN_OR_RETURN(const Any::Array* arr, elements());
      Value::List out;
      for (const Any& e : *arr) {
        if (e.IsNull()) {
          // In a list by reference, null stays an absent element. Otherwise it becomes a record of
          // the right kind with absent fields, which is encoded as an object and not as null.
          out.push_back(f.by_reference ? Value() : Value(Record(*f.record)));
          continue;
        }
        if (e.kind() != Any::Kind::kObject) return mismatch(e, f.record->name);
        TIVRAK_ASSIGN_OR_RETURN(Record r, DecodeRecord(*f.record, e, c));
        out.emplace_back(std::move(r));
      }
      return Value(std::move(out));
    }
    case FieldType::kFamily: {
      // Only a member whose kind the owner picked can be read.
      if (prepared == nullptr || j.kind() != Any::Kind::kObject) return mismatch(j, f.family->name);
      TIVRAK_ASSIGN_OR_RETURN(Record r, DecodeRecord(*prepared, j, c));
      return Value(std::move(r));
    }
    case FieldType::kFamilyList: {
      if (f.list) {
        // The context c is not passed on, because a transformation list sets its own lenient one.
        TIVRAK_ASSIGN_OR_RETURN(Value::List list, DecodeTransformations(*f.list, j));
        return Value(std::move(list));
      }
      // The shapes of a union, each picked by its keys; a failure is the enclosing crop's.
      TIVRAK_ASSIGN_OR_RETURN(const Any::Array* arr, elements());
      Value::List out;
      for (const Any& e : *arr) {
        if (e.IsNull()) {
          // A null shape keeps its place as an absent value and is written as null again.
          out.emplace_back();
          continue;
        }
        if (e.kind() != Any::Kind::kObject) {
          return Error::New(fmt::format("'{}' field on {} should hold maps", f.key, owner.name));
        }
        // Shapes in a list have no prepared kind. Each element is recognised on its own, so one
        // list can mix several kinds.
        const RecordKind* k = ShapeKind(e);
        if (k == nullptr) return Error::New("invalid shape type");
        TIVRAK_ASSIGN_OR_RETURN(Record r, DecodeRecord(*k, e, c));
        out.emplace_back(std::move(r));
      }
      return Value(std::move(out));
    }
  }
  return Value();
}

// Members by key (exactly, else without regard to letter case); unknown members are dropped and
// null leaves a field absent. `prepared` holds the kinds the owner picked for its family fields.
Result<Record> DecodeFields(const RecordKind& k, const Any& j, const Ctx& c,
                            const std::vector<const RecordKind*>* prepared) {
  if (j.kind() != Any::Kind::kObject) return Mismatch(KindWord(j), nullptr, "", k.name);
  Record r(k);
  // Two members can resolve to one field, for instance "id" and "ID". The one visited last then
  // decides, even if it is null.
  for (const auto& [key, member] : j.Members()) {
    const FieldSpec* f = k.Member(key);
    if (f == nullptr) continue;
    // Member returns a pointer into k.fields, so the distance from its start is the field's index.
    // The same index serves values() and prepared.
    size_t i = static_cast<size_t>(f - k.fields.data());
    if (member.IsNull()) {
      r.values()[i] = Value();
      continue;
    }
    // A failure returns from here at once, and the partly filled record is dropped with it.
    TIVRAK_ASSIGN_OR_RETURN(r.values()[i],
                            DecodeField(*f, member, k, c, prepared ? (*prepared)[i] : nullptr));
  }
  return r;
}

// A kind with family fields first picks the kind of each one present, in field order, then
// reads every member; either failure carries the kind's own sentinel.
Result<Record> DecodeRecord(const RecordKind& k, const Any& j, const Ctx& c) {
  // Kinds without their own decoding pass failures up unwrapped, so the nearest enclosing kind or
  // list supplies the sentinel. They pass no prepared kinds either, so a family field in such a
  // kind cannot be read.
  if (!k.own_decoding) return DecodeFields(k, j, c, nullptr);
  if (j.kind() != Any::Kind::kObject) return Wrap(k.sentinel, Mismatch(KindWord(j), nullptr, "", "object"));
  // One null entry for each field. Entries stay null for fields that are no family or are missing
  // from the object.
  std::vector<const RecordKind*> prepared(k.fields.size());
  for (size_t i = 0; i < k.fields.size(); ++i) {
    const FieldSpec& f = k.fields[i];
    if (f.type != FieldType::kFamily) continue;
    const Any* member = j.Find(f.key);
    if (member == nullptr) continue;
    // Kinds are picked in a loop of their own, before any member is decoded. An unknown image type
    // is therefore reported ahead of a wrong number in another member.
    Result<const RecordKind*> kind = Pick(f, *member);
    if (!kind.ok()) return Wrap(k.sentinel, kind.error());
    prepared[i] = *kind;
  }
  Result<Record> r = DecodeFields(k, j, c, &prepared);
  if (!r.ok()) return Wrap(k.sentinel, r.error());
  return r;
}

// ---- encoding ----

Status WriteRecord(const Record& r, std::string& out);

Status WriteLiteral(const Literal& l, std::string& out) {
  if (const std::string* s = std::get_if<std::string>(&l)) {
    out += json::QuoteString(*s);
  } else if (const int64_t* n = std::get_if<int64_t>(&l)) {
    out += FormatInt(*n);
  } else if (const double* d = std::get_if<double>(&l)) {
    // Writing a double can fail, since JSON has no form for NaN or infinity. This is why the
    // literal writer returns a Status.
    TIVRAK_ASSIGN_OR_RETURN(std::string text, json::Marshal(*d));
    out += text;
  } else {
    out += std::get<bool>(l) ? "true" : "false";
  }
  return Ok();
}

Status WriteHolder(const Holder& h, const HolderKind* kind, std::string& out) {
  // The literal takes precedence: a holder with both a value and a name is written as the value.
  if (h.Value) return WriteLiteral(*h.Value, out);
  if (h.Name) {
    out += "{\"var\":" + json::QuoteString(*h.Name) + "}";
    return Ok();
  }
  // A holder with neither has no JSON form; the document cannot be written.
  return Error::New(fmt::format("json: error calling MarshalJSON for type {}: unexpected end of JSON input",
                                kind ? kind->name : "variable-or-value holder"));
}

// Appends to out and leaves what was already written in place on failure, so callers must discard
// the text then. The field f serves just to name the holder's type in an error and may be null, as
// it is for list elements.
Status WriteValue(const Value& x, const FieldSpec* f, std::string& out) {
  switch (x.is()) {
    case Value::Is::kAbsent:
      // Applies to list elements. WriteRecord handles absent fields itself and writes the zero
      // form of their type.
      out += "null";
      return Ok();
    case Value::Is::kText:
      return WriteLiteral(x.Text(), out);
    case Value::Is::kInt:
      return WriteLiteral(x.Int(), out);
    case Value::Is::kNumber:
      return WriteLiteral(x.Number(), out);
    case Value::Is::kBool:
      return WriteLiteral(x.Bool(), out);
    case Value::Is::kHolder:
      return WriteHolder(*x.AsHolder(), f ? f->holder : nullptr, out);
    case Value::Is::kRecord:
      return WriteRecord(*x.AsRecord(), out);
    case Value::Is::kList: {
      out += '[';
      bool first = true;
      for (const Value& e : *x.AsList()) {
        if (!first) out += ',';
        first = false;
        TIVRAK_RETURN_IF_ERROR(WriteValue(e, nullptr, out));
      }
      out += ']';
      return Ok();
    }
  }
  return Ok();
}

// Decides whether a field appears in the output at all. Absent is not the same as zero: a field
// set to 0 or false is present and gets written under each of the three modes.
bool Written(const FieldSpec& f, const Value& x) {
  switch (f.write) {
    case Write::kAlways:
      return true;
    case Write::kIfPresent:
      return !x.absent();
    case Write::kIfNotEmpty:
      // Only texts and lists can count as empty here. AsList gives null for other values, hence
      // the check before empty().
      return !x.absent() && !(x.is() == Value::Is::kText && x.Text().empty()) &&
             !(x.AsList() != nullptr && x.AsList()->empty());
  }
  return true;
}

// The form of a field that must be written but has no value. Plain types get their zero, so an
// absent flag reads "false"; lists, holders and records get null.
std::string_view Zero(const FieldSpec& f) {
  switch (f.type) {
    case FieldType::kText:
    case FieldType::kTag:
      return "\"\"";
    case FieldType::kInt:
      return "0";
    case FieldType::kBool:
      return "false";
    default:
      return "null";
  }
}

Status WriteRecord(const Record& r, std::string& out) {
  if (r.empty()) {
    out += "null";
    return Ok();
  }
  const RecordKind& k = *r.kind();
  out += '{';
  bool first = true;
  // Members come out in table order, whatever order the input had, which makes the output for
  // equal records the same.
  for (size_t i = 0; i < k.fields.size(); ++i) {
    const FieldSpec& f = k.fields[i];
    const Value& x = r.values()[i];
    if (!Written(f, x)) continue;
    if (!first) out += ',';
    // Cleared only once a field is really written, so skipped fields at the start leave no stray
    // comma.
    first = false;
    out += json::QuoteString(f.key);
    out += ':';
    // Only a field marked kAlways gets here without a value, as Written has filtered the other
    // absent ones.
    if (x.absent()) {
      out += Zero(f);
    } else {
      TIVRAK_RETURN_IF_ERROR(WriteValue(x, &f, out));
    }
  }
  out += '}';
  return Ok();
}

// ---- validation ----

v::Value TextView(std::string_view s) {
  v::Value out;
  out.kind = v::Value::Kind::kString;
  out.text = s;
  return out;
}

v::Value LiteralView(const Literal& l) {
  v::Value out;
  if (const std::string* s = std::get_if<std::string>(&l)) {
    return TextView(*s);
  } else if (const int64_t* n = std::get_if<int64_t>(&l)) {
    out.kind = v::Value::Kind::kInt;
    out.i = *n;
  } else if (const double* d = std::get_if<double>(&l)) {
    out.kind = v::Value::Kind::kFloat;
    out.f = *d;
  } else {
    // Flags are judged as 0 and 1, so that one of (true) can pass.
    out.kind = v::Value::Kind::kInt;
    out.i = std::get<bool>(l) ? 1 : 0;
  }
  return out;
}

// What the rules see of a field: its literal for plain values, presence for the rest.
v::Value View(const Value& x) {
  v::Value out;
  switch (x.is()) {
    case Value::Is::kAbsent:
      // The untouched view stands for "nothing there", which the required rule reports as blank.
      return out;
    case Value::Is::kText:
      return TextView(x.Text());
    case Value::Is::kInt:
      return LiteralView(x.Int());
    case Value::Is::kNumber:
      return LiteralView(x.Number());
    case Value::Is::kBool:
      return LiteralView(x.Bool());
    case Value::Is::kHolder:
    case Value::Is::kRecord:
      // Only presence is visible for holders and records. Bounds on a holder's literal need the
      // special view CheckField builds.
      out.kind = v::Value::Kind::kRecord;
      return out;
    case Value::Is::kList:
      out.kind = v::Value::Kind::kCollection;
      out.size = x.AsList()->size();
      return out;
  }
  return out;
}

// The table stores allowed values as text. For a flag they become 1 or 0 to match LiteralView:
// allowed {"true"} turns into the choice 1, so a false field, seen as 0, is refused.
v::Rule OneOf(const std::vector<std::string>& allowed, bool flag) {
  std::vector<v::Choice> choices;
  for (const std::string& a : allowed) {
    if (flag) {
      choices.emplace_back(a == "true" ? 1 : 0);
    } else {
      choices.emplace_back(a);
    }
  }
  return v::In(std::move(choices));
}

Status ValidateRecord(const Record& r);

// Checks the elements of a list and files failures under their index, so "2" names the third
// element. An element outside the allowed values is not examined further.
Status Each(const FieldSpec& f, const Value::List& elements) {
  v::Errors errs;
  for (size_t i = 0; i < elements.size(); ++i) {
    const Value& e = elements[i];
    Status st = f.allowed.empty() ? Ok() : v::ApplyRules(View(e), {OneOf(f.allowed, false)});
    if (st.ok() && f.visit && e.AsRecord() != nullptr) st = ValidateRecord(*e.AsRecord());
    if (!st.ok()) errs.Set(std::to_string(i), st);
  }
  return errs.Filter();
}

// Works in stages: required, then allowed values and bounds, then the contents. The first stage to
// fail returns, so contents are looked at only when the field itself passes.
Status CheckField(const FieldSpec& f, const Value& x, const Record& owner) {
  // The requirement is waived while another field of the same record has a given text. An absent
  // other field reads as an empty text and so normally leaves the requirement standing.
  bool required =
      f.required && (f.unless_field.empty() || owner.Get(f.unless_field).Text() != f.unless_value);
  if (required) TIVRAK_RETURN_IF_ERROR(v::ApplyRules(View(x), {v::Required()}));
  const Holder* h = x.AsHolder();
  const Value::List* list = x.AsList();
  std::vector<v::Rule> rules;
  // For a list the allowed values concern its elements and are applied in Each, not to the list as
  // a whole.
  if (!f.allowed.empty() && list == nullptr) rules.push_back(OneOf(f.allowed, f.type == FieldType::kBool));
  if (f.min) rules.emplace_back(v::Min(*f.min));
  if (f.max) rules.emplace_back(v::Max(*f.max));
  if (!rules.empty()) {
    // A holder is judged by its literal. One that names a variable hands the rules an empty view,
    // because the variable's value is not known at this point.
    v::Value view = h ? (h->Value ? LiteralView(*h->Value) : v::Value{}) : View(x);
    TIVRAK_RETURN_IF_ERROR(v::ApplyRules(view, rules));
  }
  if (h) return f.holder->Validate(*h);
  // Without the visit mark in the table, a nested record counts as valid once it is present; its
  // own fields are not checked.
  if (const Record* r = x.AsRecord(); r && f.visit) return ValidateRecord(*r);
  if (list) return Each(f, *list);
  return Ok();
}

Status ValidateRecord(const Record& r) {
  // A record without a kind has no rules to break. Whether one may be missing is for the field
  // that holds it to say.
  if (r.empty()) return Ok();
  const RecordKind& k = *r.kind();
  v::Errors errs;
  for (size_t i = 0; i < k.fields.size(); ++i) {
    Status st = CheckField(k.fields[i], r.values()[i], r);
    // Collects the failures of all fields instead of stopping at the first. They are filed under
    // the field's name, not its JSON key: a RolloutDuration of 10 gives "RolloutDuration: must be
    // no less than 3600".
    if (!st.ok()) errs.Set(k.fields[i].name, std::move(st));
  }
  return errs.Filter();
}

}  // namespace

Status HolderKind::Validate(const Holder& h) const {
  v::Errors errs;
  // A holder with no literal form must name a variable, and an empty name counts as blank. For the
  // others only a literal is compared with the allowed values; a variable reference passes
  // unchecked.
  if (literal == LiteralType::kNone) {
    errs.Set("Name", v::ApplyRules(h.Name ? TextView(*h.Name) : v::Value{}, {v::Required()}));
  } else if (!allowed.empty() && h.Value) {
    errs.Set("Value", v::ApplyRules(LiteralView(*h.Value), {OneOf(allowed, false)}));
  }
  return errs.Filter();
}

// ---- entry points ----

Result<Holder> HolderKind::Decode(std::string_view text) const {
  TIVRAK_ASSIGN_OR_RETURN(Any parsed, Any::Parse(text));
  // Null gives a holder with neither value nor name. Encode refuses such a holder, so null does
  // not survive a round trip.
  if (parsed.IsNull()) return Holder{};
  // The default context is strict, so a whole number written as 100.0 is refused for an integer
  // holder.
  return DecodeHolder(*this, parsed, Ctx{});
}

Result<std::string> HolderKind::Encode(const Holder& h) const {
  std::string out;
  TIVRAK_RETURN_IF_ERROR(WriteHolder(h, this, out));
  return out;
}

Result<std::string> Record::ToJson() const {
  std::string out;
  TIVRAK_RETURN_IF_ERROR(WriteRecord(*this, out));
  return out;
}

Status Record::FromJson(std::string_view text) {
  // The kind supplies the field table, so without one there is nothing to decode into. Create the
  // record with Record::Of first.
  if (empty()) return Error::New("json: cannot unmarshal into a record of no kind");
  TIVRAK_ASSIGN_OR_RETURN(Any parsed, Any::Parse(text));
  // Null leaves the record as it was, with its earlier values.
  if (parsed.IsNull()) return Ok();
  // Decoding builds a new record and then replaces this one. Fields missing from the text end up
  // absent, and old values are not merged in.
  TIVRAK_ASSIGN_OR_RETURN(*this, DecodeRecord(*kind_, parsed, Ctx{}));
  return Ok();
}

Status Record::Validate() const { return ValidateRecord(*this); }

// Chooses the kind by the flag "video", which must be present and a real boolean; the text "true"
// is refused. All failures carry the policy output sentinel, which callers use to recognise them.
Result<PolicyOutput> UnmarshallPolicyOutput(const Any& object) {
  static const RecordKind& kImage = Kind("PolicyOutputImage");
  static const RecordKind& kVideo = Kind("PolicyOutputVideo");
  const Any* video = object.Find("video");
  if (video == nullptr) {
    return Wrap(ErrUnmarshallingPolicyOutputList, "policyOutput should contain 'video' field");
  }
  if (video->kind() != Any::Kind::kBool) {
    return Wrap(ErrUnmarshallingPolicyOutputList, "'video' field on policyOutput entry should be a boolean");
  }
  // The whole answer is read leniently, so "version":2.0 is accepted as 2 here, whereas FromJson
  // on a record would refuse it.
  Result<Record> r = DecodeRecord(video->AsBool() ? kVideo : kImage, object, Ctx{.lenient = true});
  if (!r.ok()) return Wrap(ErrUnmarshallingPolicyOutputList, r.error());
  return r;
}

Record ShapeTypeFromKeys(const Any& object) {
  const RecordKind* k = ShapeKind(object);
  // The record has the shape's kind but no values yet; an object with none of the known keys gives
  // a record without a kind.
  return k ? Record(*k) : Record();
}

Result<std::string> PolicyOutputs::ToJson() const {
  std::string out = "[";
  for (const PolicyOutput& p : *this) {
    // A length above one means an element has been written, because even an empty record adds
    // "null". The size thus replaces a separate flag for the first element.
    if (out.size() > 1) out += ',';
    TIVRAK_RETURN_IF_ERROR(WriteRecord(p, out));
  }
  return out + "]";
}

Status PolicyOutputs::FromJson(std::string_view text) {
  const Error& sentinel = ErrUnmarshallingPolicyOutputList;
  // The result is kept and checked by hand because a parse failure needs the sentinel too, which
  // the macro would not add.
  Result<Any> parsed = Any::Parse(text);
  if (!parsed.ok()) return Wrap(sentinel, parsed.error());
  if (parsed->IsNull()) return Ok();
  // The elements belong to parsed, which therefore has to live until the loop ends.
  TIVRAK_ASSIGN_OR_RETURN(const Any::Array* elements, ObjectsOrNulls(*parsed, sentinel));
  for (const Any& e : *elements) {
    // The error already carries the sentinel, so it is returned without wrapping it a second time.
    TIVRAK_ASSIGN_OR_RETURN(PolicyOutput p, UnmarshallPolicyOutput(e));
    push_back(std::move(p));
  }
  return Ok();
}

Result<Value::List> DecodeList(const ListKind& list, std::string_view text) {
  Result<Any> parsed = Any::Parse(text);
  if (!parsed.ok()) return Wrap(list.sentinel, parsed.error());
  // No null check is needed before the call, as DecodeTransformations turns null into an empty
  // list.
  return DecodeTransformations(list, *parsed);
}

Result<std::string> EncodeList(const Value::List& elements) {
  std::string out;
  // The elements are written as one list value, so an empty list gives "[]" and an absent element
  // gives null.
  TIVRAK_RETURN_IF_ERROR(WriteValue(Value(elements), nullptr, out));
  return out;
}

}  // namespace tivrak::apiclient::imaging
