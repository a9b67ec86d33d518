/*
 * Turns JSON bodies into typed values that follow a provider schema, resolving templates,
 * references, function calls and unknown markers on the way. DecodeBlock sets up a Decoder, whose
 * Block walks the schema and recurses through Attribute, NestedObject, Blocks and ValueOf, with
 * Convert bringing scalars and references to the declared type. Problems go to a shared
 * Diagnostics with their path, and decoding continues with a null in that place, so one pass can
 * report several. Beside the decoder stand ParsePath and ParseReference for the path syntax,
 * CollectReferences, which lists addresses without evaluating anything, and WithValueAt, which
 * rebuilds a value with one spot replaced.
 */
#include "testing/tfdriver/decode.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

#include "testing/tfdriver/functions.h"

namespace tivrak::tfdriver {

namespace value = tfplugin::value;

using value::AttributePath;
using value::Diagnostics;
using value::NestingMode;
using value::Type;
using value::TypeKind;
using value::Value;

namespace {

// The casts are needed because the ctype functions are undefined for negative char values.
bool IdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
// A hyphen is allowed inside a name, so "a-b" is one identifier and not a subtraction.
bool IdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; }

// Reads steps (.name, [0], ["key"]) from `s` starting at `i` onto `path`.
Status ReadSteps(std::string_view s, size_t i, AttributePath& path, bool first_is_name) {
  // With `first_is_name` the text opens with a name that has no dot before it, as in a.b[0]["k"],
  // which becomes attribute a, attribute b, index 0, key k. ParseReference passes false, because
  // there the steps follow an address. On an error `path` keeps the steps read so far.
  bool first = first_is_name;
  while (i < s.size()) {
    if (first || s[i] == '.') {
      if (!first) ++i;
      first = false;
      size_t start = i;
      // Refuses an empty name, as in "a..b" or a trailing dot.
      if (i >= s.size() || !IdentStart(s[i])) return Error::New(fmt::format("invalid path {}", QuoteJson(s)));
      while (i < s.size() && IdentChar(s[i])) ++i;
      path = path.Attr(std::string(s.substr(start, i - start)));
    } else if (s[i] == '[') {
      ++i;
      if (i < s.size() && s[i] == '"') {
        // The key runs to the next quote, with no escapes, and the bracket must follow at once.
        // Moving to `end + 2` steps over both the quote and the bracket.
        size_t end = s.find('"', i + 1);
        if (end == std::string_view::npos || end + 1 >= s.size() || s[end + 1] != ']') {
          return Error::New(fmt::format("invalid path {}", QuoteJson(s)));
        }
        path = path.Key(std::string(s.substr(i + 1, end - i - 1)));
        i = end + 2;
      } else {
        size_t start = i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
        // At least one digit and a closing bracket are required, so "[]" and "[-1]" are refused.
        if (i == start || i >= s.size() || s[i] != ']') return Error::New(fmt::format("invalid path {}", QuoteJson(s)));
        path = path.Index(std::stoll(std::string(s.substr(start, i - start))));
        ++i;
      }
    } else {
      return Error::New(fmt::format("invalid path {}", QuoteJson(s)));
    }
  }
  return Ok();
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// A string template: literal text and ${reference} parts.
struct Part {
  // Selects which of the two fields below is in use; the other stays empty.
  bool is_ref = false;
  std::string literal;
  Reference ref;
};

// "a-${tivrak_x.b.id}" gives the literal "a-" and then a reference. The result holds at least one
// part, which Template relies on, and adjacent literal text is gathered into a single part.
Result<std::vector<Part>> ParseTemplate(std::string_view s) {
  std::vector<Part> parts;
  std::string lit;
  for (size_t i = 0; i < s.size();) {
    // Must be tested before the plain opening. Without it the first dollar would be taken as text
    // and the rest would open an interpolation; with it, "$${x}" yields the text "${x}".
    if (s.compare(i, 3, "$${") == 0) {
      lit += "${";
      i += 3;
    } else if (s.compare(i, 2, "${") == 0) {
      // The expression ends at the first closing brace; nesting is not tracked, as only references
      // are understood.
      size_t end = s.find('}', i + 2);
      if (end == std::string_view::npos) return Error::New("unterminated template interpolation");
      std::string_view expr = Trim(s.substr(i + 2, end - i - 2));
      auto ref = ParseReference(expr);
      if (!ref.ok()) {
        return Error::New(fmt::format("the test driver understands only references in templates, not {}",
                                      QuoteJson(expr)));
      }
      // Empty literals are not stored, so "${tivrak_x.b.id}" alone becomes exactly one part.
      // Template uses that to keep the referenced value's own type.
      if (!lit.empty()) parts.push_back(Part{false, std::move(lit), {}});
      // A moved-from string has an unspecified value, so it is cleared before it collects more
      // text.
      lit.clear();
      parts.push_back(Part{true, {}, std::move(*ref)});
      i = end + 1;
    } else {
      lit += s[i++];
    }
  }
  // The second condition keeps an empty string as one empty literal instead of no parts.
  if (!lit.empty() || parts.empty()) parts.push_back(Part{false, std::move(lit), {}});
  return parts;
}

// The marker must be the only member. An object that has other members beside it is treated as
// ordinary data.
bool IsMarker(const Json& j) { return j.IsObject() && j.members.size() == 1 && j.members[0].first == kUnknownMarker; }
// The form is one member holding an array with the function's name first and its arguments after
// it. Checking the shape here lets Call read the first item as text without testing again.
bool IsCall(const Json& j) {
  if (!j.IsObject() || j.members.size() != 1 || j.members[0].first != kCallMarker) return false;
  const Json& call = j.members[0].second;
  return call.IsArray() && !call.items.empty() && call.items[0].IsString();
}
// Guarantees the single array member that BlocksOf then takes by position.
bool IsBlocks(const Json& j) {
  return j.IsObject() && j.members.size() == 1 && j.members[0].first == kBlocksMarker && j.members[0].second.IsArray();
}

// An attribute of list or set of objects (not a nested attribute): Terraform lets it be written
// as blocks too.
bool TakesBlocks(const value::Attribute& a) {
  // The order of the tests matters: the element type is read only once the kind is known to be a
  // list or set.
  return !a.nested && (a.type.kind() == TypeKind::kList || a.type.kind() == TypeKind::kSet) &&
         a.type.Element().kind() == TypeKind::kObject;
}

// Counts the insertions, deletions and substitutions between two names while keeping one row of
// the table. After round i, row[j] is the cost of turning the first i characters of `a` into the
// first j of `b`. Swapped letters cost two: "nmae" to "name" needs two substitutions.
size_t Distance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diag = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      // The old value is saved because the next column needs it as its diagonal after this cell is
      // overwritten.
      size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diag = up;
    }
  }
  return row[b.size()];
}

// The first of `names` within two edits of `given`, which is what Terraform suggests.
std::string Suggestion(std::string_view given, const std::vector<std::string>& names) {
  // Order decides, not closeness: for "sides" with "size" and "side" on offer, "size" is returned
  // at distance 2, although "side" is only 1 away. An empty result means there is no suggestion.
  for (const std::string& n : names) {
    if (Distance(given, n) < 3) return n;
  }
  return {};
}

std::string Where(const std::string& attr) { return attr.empty() ? "" : fmt::format(" for attribute {}", QuoteJson(attr)); }

// Carries the state of one decode. It holds references to the scope and the diagnostics, so both
// must outlive it. Its value-returning methods give a value even after a problem, usually a null
// of the wanted type, so callers can go on building the surrounding object; only the diagnostics
// tell whether the decode succeeded.
class Decoder {
 public:
  Decoder(const Scope& scope, Diagnostics& diags, SchemaTypes* types)
      : scope_(scope), diags_(diags), types_(types ? *types : own_) {}

  // A block of the schema: its type is computed once for the whole decode, not again at each
  // level of nesting, which a deep schema pays for over and over.
  Value Block(const Json& body, const value::Block& block, const AttributePath& at) {
    return Block(body, block, types_.Of(block), at);
  }

  // `type` must be the type implied by `block`. The result gets an entry for each attribute and
  // block type of the schema, whatever went wrong, so the object is complete. AttributeFromBlocks
  // calls this form directly with a block it made up itself.
  Value Block(const Json& body, const value::Block& block, const Type& type, const AttributePath& at) {
    if (!body.IsObject()) {
      diags_.AddError("Incorrect JSON value type", "A JSON object is required here, to define arguments and blocks.", at);
      return Value::Null(type);
    }
    std::map<std::string, Value> attrs;
    if (scope_.native_syntax) {
      NativeMembers(body, block, at);
    } else {
      for (const auto& [k, v] : body.members) {
        // Unknown members are only reported. The loops below look members up by schema name, so an
        // unknown one cannot enter the value.
        if (!Known(block, k)) {
          diags_.AddError("Extraneous JSON object property",
                          fmt::format("No argument or block type is named {}.", QuoteJson(k)), at.Attr(k));
        }
      }
    }
    for (const auto& a : block.attributes) {
      const Json* j = Argument(body, a.name);
      // Only the native syntax needs this detour. In JSON the same attribute is a plain array of
      // objects, which Attribute reads as it is.
      const Json* blocks = scope_.native_syntax && TakesBlocks(a) ? BlocksOf(body, a.name) : nullptr;
      // At most one of `blocks` and `j` is set, since Argument gives null for a member written as
      // blocks. With neither, the attribute becomes a null of its type.
      Value v = blocks ? AttributeFromBlocks(*blocks, a, at.Attr(a.name))
                : j    ? Attribute(*j, a, at.Attr(a.name))
                       : Value::Null(value::ImpliedType(a));
      // Only an argument left out: `null` written for a required one is passed on as written, for
      // the plug-in to refuse.
      if (a.required && !j && !blocks) {
        diags_.AddError("Missing required argument",
                        fmt::format("The argument {} is required, but no definition was found.", QuoteJson(a.name)),
                        at.Attr(a.name));
      }
      attrs[a.name] = std::move(v);
    }
    for (const auto& nb : block.block_types) {
      const Json* j = BlocksOf(body, nb.type_name);
      // The dereference depends on `type` having been derived from this `block`, which gives it an
      // attribute for the block type.
      attrs[nb.type_name] = Blocks(j, nb, *type.AttributeType(nb.type_name), at.Attr(nb.type_name));
    }
    return Value::Object(type, std::move(attrs));
  }

  // An attribute with a plain type is fully described by it, so ValueOf does the work. A nested
  // one is walked attribute by attribute instead, because required flags and deeper nesting are
  // known only from the schema object.
  Value Attribute(const Json& j, const value::Attribute& a, const AttributePath& at) {
    if (!a.nested) return ValueOf(j, a.type, at, a.name);
    Type type = value::ImpliedType(a);
    // Markers are JSON objects themselves, so they have to be caught before the map or single
    // nesting below takes them for data. The same goes for calls.
    if (IsMarker(j) || j.IsNull()) return Marker(j, type, at, a.name);
    // A reference or a call gives the whole value, converted to the attribute's type.
    if (j.IsString() || IsCall(j)) return ValueOf(j, type, at, a.name);
    const auto& obj = *a.nested;
    switch (obj.nesting) {
      case NestingMode::kSingle:
      case NestingMode::kGroup:
        return NestedObject(j, obj, at, a.name);
      case NestingMode::kList:
      case NestingMode::kSet: {
        if (!j.IsArray()) return Mismatch(type, at, a.name, fmt::format("{} required", type.FriendlyName()));
        std::vector<Value> elems;
        for (size_t i = 0; i < j.items.size(); ++i) {
          // The index is the position in the JSON array, for sets as well, because the element's
          // value is not yet known when its problems are reported.
          elems.push_back(NestedObject(j.items[i], obj, at.Index(static_cast<int64_t>(i)), a.name));
        }
        const Type& et = type.Element();
        return obj.nesting == NestingMode::kList ? Value::List(et, std::move(elems)) : Value::Set(et, std::move(elems));
      }
      case NestingMode::kMap: {
        if (!j.IsObject()) return Mismatch(type, at, a.name, fmt::format("{} required", type.FriendlyName()));
        std::map<std::string, Value> elems;
        for (const auto& [k, v] : j.members) elems[k] = NestedObject(v, obj, at.Key(k), a.name);
        return Value::Map(type.Element(), std::move(elems));
      }
      case NestingMode::kInvalid:
        break;
    }
    return Value::Null(type);
  }

  // A JSON value (with templates, references and markers) as a value of `type`.
  Value ValueOf(const Json& j, const Type& type, const AttributePath& at, const std::string& attr) {
    // Markers and calls come first because both are JSON objects and would otherwise be decoded as
    // data. Scalars are read in their natural type and then converted: "5" for a number attribute
    // becomes the string "5", which Convert parses. Arrays and objects recurse with the element or
    // attribute types of `type`.
    if (IsMarker(j)) return Marker(j, type, at, attr);
    if (IsCall(j)) return Call(j, type, at, attr);
    switch (j.kind) {
      case Json::Kind::kNull:
        return Value::Null(type);
      case Json::Kind::kString: {
        auto v = Template(j.text, at);
        // Template has already reported the problem, so no second diagnostic is added.
        if (!v) return Value::Null(type);
        auto c = Convert(*v, type);
        if (!c.ok()) return Mismatch(type, at, attr, c.error().Message());
        return *c;
      }
      case Json::Kind::kNumber: {
        // Parsed from the JSON text of the number, so it does not pass through a double here.
        auto n = value::Number::Parse(j.text);
        if (!n.ok()) return Mismatch(type, at, attr, "a number is required");
        auto c = Convert(Value::NumberValue(*n), type);
        if (!c.ok()) return Mismatch(type, at, attr, c.error().Message());
        return *c;
      }
      case Json::Kind::kBool: {
        auto c = Convert(Value::Bool(j.boolean), type);
        if (!c.ok()) return Mismatch(type, at, attr, c.error().Message());
        return *c;
      }
      case Json::Kind::kArray: {
        switch (type.kind()) {
          case TypeKind::kList:
          case TypeKind::kSet: {
            std::vector<Value> elems;
            for (size_t i = 0; i < j.items.size(); ++i) {
              elems.push_back(ValueOf(j.items[i], type.Element(), at.Index(static_cast<int64_t>(i)), attr));
            }
            return type.kind() == TypeKind::kList ? Value::List(type.Element(), std::move(elems))
                                                  : Value::Set(type.Element(), std::move(elems));
          }
          case TypeKind::kTuple: {
            const auto& ets = type.TupleElements();
            // A tuple has one type per position, so the lengths must agree before the loop pairs
            // them up.
            if (ets.size() != j.items.size()) {
              return Mismatch(type, at, attr, fmt::format("tuple required with {} elements", ets.size()));
            }
            std::vector<Value> elems;
            for (size_t i = 0; i < ets.size(); ++i) {
              elems.push_back(ValueOf(j.items[i], ets[i], at.Index(static_cast<int64_t>(i)), attr));
            }
            return Value::Tuple(std::move(elems));
          }
          // With no wanted type, an array becomes a tuple, because its elements may differ in
          // type, as in [1, "a"]. For the same reason an object below becomes an object value and
          // not a map.
          case TypeKind::kDynamic: {
            std::vector<Value> elems;
            for (size_t i = 0; i < j.items.size(); ++i) {
              elems.push_back(ValueOf(j.items[i], Type::Dynamic(), at.Index(static_cast<int64_t>(i)), attr));
            }
            return Value::Tuple(std::move(elems));
          }
          default:
            return Mismatch(type, at, attr, fmt::format("{} required", type.FriendlyName()));
        }
      }
      case Json::Kind::kObject: {
        switch (type.kind()) {
          case TypeKind::kMap: {
            std::map<std::string, Value> elems;
            for (const auto& [k, v] : j.members) elems[k] = ValueOf(v, type.Element(), at.Key(k), attr);
            return Value::Map(type.Element(), std::move(elems));
          }
          case TypeKind::kObject: {
            std::map<std::string, Value> attrs;
            for (const auto& [k, v] : j.members) {
              const Type* at_type = type.AttributeType(k);
              if (at_type) attrs[k] = ValueOf(v, *at_type, at.Attr(k), attr);  // others are dropped
            }
            // One missing attribute turns the whole object into a null, and the members decoded so
            // far are discarded. An attribute written as null is present and passes.
            for (const auto& [name, t] : type.Attributes()) {
              if (!attrs.count(name) && !type.OptionalAttributes().count(name)) {
                return Mismatch(type, at, attr, fmt::format("attribute {} is required", QuoteJson(name)));
              }
            }
            return Value::Object(type.WithoutOptionalAttributes(), std::move(attrs));
          }
          case TypeKind::kDynamic: {
            std::map<std::string, Value> attrs;
            for (const auto& [k, v] : j.members) attrs[k] = ValueOf(v, Type::Dynamic(), at.Attr(k), attr);
            return Value::ObjectOf(std::move(attrs));
          }
          default:
            return Mismatch(type, at, attr, fmt::format("{} required", type.FriendlyName()));
        }
      }
    }
    return Value::Null(type);
  }

 private:
  static bool Known(const value::Block& block, std::string_view name) {
    for (const auto& a : block.attributes) {
      if (a.name == name) return true;
    }
    for (const auto& b : block.block_types) {
      if (b.type_name == name) return true;
    }
    return false;
  }

  // The member `name` of a body as an argument: in the native syntax, not when written as blocks.
  const Json* Argument(const Json& body, std::string_view name) const {
    const Json* j = body.Find(name);
    return j && scope_.native_syntax && IsBlocks(*j) ? nullptr : j;
  }
  // The member `name` as blocks: in the native syntax the marker's bodies, and nothing when it was
  // written as an argument; in JSON the member as it stands.
  const Json* BlocksOf(const Json& body, std::string_view name) const {
    const Json* j = body.Find(name);
    if (!j || !scope_.native_syntax) return j;
    // The caller gets the marker's array, which Blocks reads just as it reads an array in JSON
    // syntax.
    return IsBlocks(*j) ? &j->members[0].second : nullptr;
  }

  // A native body's members against what the schema takes as arguments and as blocks, with
  // Terraform's messages and suggestions.
  void NativeMembers(const Json& body, const value::Block& block, const AttributePath& at) {
    // A list-of-objects attribute counts as a block type only where this body writes it with the
    // marker, so the suggestions follow the form the author chose.
    auto as_blocks = [&](const value::Attribute& a) {
      const Json* j = body.Find(a.name);
      return TakesBlocks(a) && j && IsBlocks(*j);
    };
    std::vector<std::string> open_arguments;  // not set yet, the names an argument may have meant
    std::vector<std::string> block_types;
    for (const auto& a : block.attributes) {
      if (as_blocks(a)) {
        block_types.push_back(a.name);
      } else if (!body.Find(a.name)) {
        // Arguments already set are left out of the suggestions: in a body with both "size" and
        // "sizes", the second is not answered with a hint to the first.
        open_arguments.push_back(a.name);
      }
    }
    for (const auto& nb : block.block_types) block_types.push_back(nb.type_name);
    for (const auto& [k, v] : body.members) {
      const value::Attribute* attr = nullptr;
      for (const auto& a : block.attributes) {
        if (a.name == k) attr = &a;
      }
      bool is_block_type = false;
      for (const auto& nb : block.block_types) is_block_type |= nb.type_name == k;
      if (IsBlocks(v)) {
        // A member in block form is fine if the schema has such a block type or an attribute that
        // may be written as blocks.
        if (is_block_type || (attr && TakesBlocks(*attr))) continue;
        std::string hint = Suggestion(k, block_types);
        // A similar name is offered first. Failing that, the hint covers the right name in the
        // wrong form, a block where the schema has an argument. The branch for arguments below
        // mirrors this order.
        hint = !hint.empty() ? fmt::format(" Did you mean {}?", QuoteJson(hint))
               : attr        ? fmt::format(" Did you mean to define argument {}? If so, use the equals sign to "
                                           "assign it a value.",
                                           QuoteJson(k))
                             : "";
        diags_.AddError("Unsupported block type",
                        fmt::format("Blocks of type {} are not expected here.{}", QuoteJson(k), hint), at.Attr(k));
      } else {
        if (attr) continue;
        std::string hint = Suggestion(k, open_arguments);
        hint = !hint.empty()    ? fmt::format(" Did you mean {}?", QuoteJson(hint))
               : is_block_type ? fmt::format(" Did you mean to define a block of type {}?", QuoteJson(k))
                               : "";
        diags_.AddError("Unsupported argument",
                        fmt::format("An argument named {} is not expected here.{}", QuoteJson(k), hint), at.Attr(k));
      }
    }
  }

  // An attribute of list or set of objects written as blocks: each block one element, with the
  // attributes it leaves out null.
  Value AttributeFromBlocks(const Json& bodies, const value::Attribute& a, const AttributePath& at) {
    // Builds a stand-alone block with the element type's attributes, so that Block can decode the
    // bodies. Marking them optional is what lets a body leave some out without a missing-argument
    // error.
    value::Block element;
    for (const auto& [name, t] : a.type.Element().Attributes()) {
      value::Attribute ea;
      ea.name = name;
      ea.type = t;
      ea.optional = true;
      element.attributes.push_back(std::move(ea));
    }
    const bool list = a.type.kind() == TypeKind::kList;
    // Not the schema's block: typed on its own, as its address is no key for the decode's types.
    const Type type = value::ImpliedType(element);
    std::vector<Value> elems;
    for (size_t i = 0; i < bodies.items.size(); ++i) {
      // Elements of a set share the path of the attribute, since a set has no positions to name.
      elems.push_back(Block(bodies.items[i], element, type, list ? at.Index(static_cast<int64_t>(i)) : at));
    }
    // The elements have the type implied by the made-up block, which need not equal the declared
    // element type. A tuple accepts them as they are, and Convert then brings them to the list or
    // set of `a`.
    auto v = Convert(Value::Tuple(std::move(elems)), a.type);
    if (!v.ok()) return Mismatch(a.type, at, a.name, v.error().Message());
    return *v;
  }

  // Takes both a null and a marker, and tests for null first because only a marker has a member to
  // read. For {"$unknown": 5} and a number type, the result is an unknown number while
  // `markers_known` is false and 5 once it is true. The inner value goes through ValueOf, so it
  // may hold templates and calls.
  Value Marker(const Json& j, const Type& type, const AttributePath& at, const std::string& attr) {
    if (j.IsNull()) return Value::Null(type);
    if (!scope_.markers_known) return Value::Unknown(type);
    const Json& inner = j.members[0].second;
    if (IsMarker(inner)) return Mismatch(type, at, attr, "the unknown marker cannot be nested");
    return ValueOf(inner, type, at, attr);
  }

  // A function call: its arguments take the types they have, and the result is converted.
  Value Call(const Json& j, const Type& type, const AttributePath& at, const std::string& attr) {
    // Relies on IsCall having checked the shape: items[0] is the name and the arguments start at
    // 1.
    const std::vector<Json>& items = j.members[0].second.items;
    const std::string& name = items[0].text;
    if (!KnownFunction(name)) {
      diags_.AddError("Call to unknown function", fmt::format("There is no function named {}.", QuoteJson(name)), at);
      return Value::Null(type);
    }
    std::vector<Value> args;
    // The arguments share the path of the call, as they have no place of their own in the
    // resulting value.
    for (size_t i = 1; i < items.size(); ++i) args.push_back(ValueOf(items[i], Type::Dynamic(), at, attr));
    auto v = CallFunction(name, args);
    if (!v.ok()) {
      diags_.AddError("Invalid function argument", v.error().Message(), at);
      return Value::Null(type);
    }
    auto c = Convert(*v, type);
    if (!c.ok()) return Mismatch(type, at, attr, c.error().Message());
    return *c;
  }

  // Reports and returns a null of the wanted type in one step, so callers can write it as their
  // return value. `attr` stays the name of the enclosing attribute throughout the recursion, while
  // `at` leads to the exact element.
  Value Mismatch(const Type& type, const AttributePath& at, const std::string& attr, const std::string& problem) {
    diags_.AddError("Incorrect attribute value type",
                    fmt::format("Inappropriate value{}: {}.", Where(attr), problem), at);
    return Value::Null(type);
  }

  // The temporary block serves only to compute the object's type from its attributes. Strings and
  // calls may supply the whole object, which ValueOf then converts; a null element stays null
  // without an error.
  Value NestedObject(const Json& j, const value::NestedObject& obj, const AttributePath& at, const std::string& attr) {
    value::Block as_block;
    as_block.attributes = obj.attributes;
    Type type = value::ImpliedType(as_block);
    if (IsMarker(j) || j.IsNull()) return Marker(j, type, at, attr);
    if (j.IsString() || IsCall(j)) return ValueOf(j, type, at, attr);
    if (!j.IsObject()) return Mismatch(type, at, attr, "object required");
    // Members the object does not have are dropped, as Terraform's conversion drops them.
    std::map<std::string, Value> attrs;
    for (const auto& a : obj.attributes) {
      const Json* aj = j.Find(a.name);
      Value v = aj ? Attribute(*aj, a, at.Attr(a.name)) : Value::Null(value::ImpliedType(a));
      // Reported at the missing attribute's own path, and the object is still built, so its other
      // attributes are checked too. The object case in ValueOf gives up with a null instead.
      if (a.required && !aj) {
        diags_.AddError("Incorrect attribute value type",
                        fmt::format("Inappropriate value{}: attribute {} is required.", Where(attr), QuoteJson(a.name)),
                        at.Attr(a.name));
      }
      attrs[a.name] = std::move(v);
    }
    return Value::Object(type, std::move(attrs));
  }

  // First brings the accepted forms to one list of bodies: a lone value is one body, an array
  // gives its elements, and a missing member or null gives none. Bodies are not checked here; for
  // most nestings Block reports one that is not an object.
  Value Blocks(const Json* j, const value::NestedBlock& nb, const Type& type, const AttributePath& at) {
    const value::Block& inner = *nb.block;
    std::vector<const Json*> bodies;
    if (j) {
      if (j->IsArray()) {
        for (const Json& e : j->items) bodies.push_back(&e);
      } else if (j->IsNull()) {
        // An explicit null counts as no block.
      } else {
        bodies.push_back(j);
      }
    }
    switch (nb.nesting) {
      case NestingMode::kSingle:
      case NestingMode::kGroup:
        // After the report, decoding goes on with the first body.
        if (bodies.size() > 1) {
          diags_.AddError(fmt::format("Duplicate {} block", nb.type_name),
                          fmt::format("Only one {} block is allowed.", QuoteJson(nb.type_name)), at);
        }
        if (bodies.empty()) {
          if (nb.nesting == NestingMode::kSingle && nb.min_items > 0) {
            diags_.AddError(fmt::format("Missing {} block", nb.type_name),
                            fmt::format("A block of type {} is required here.", QuoteJson(nb.type_name)), at);
          }
          // This is where the two nestings differ: an absent group is an object of empty contents,
          // while an absent single block is null.
          return nb.nesting == NestingMode::kGroup ? EmptyBlockValue(inner) : Value::Null(type);
        }
        return Block(*bodies[0], inner, at);
      case NestingMode::kList:
      case NestingMode::kSet: {
        auto n = static_cast<int64_t>(bodies.size());
        // A limit of 0 means none. The bodies are decoded even when a limit is broken: with
        // max_items 2 and three blocks, the error is added and the list still has three elements.
        if (nb.min_items > 0 && n < nb.min_items) {
          diags_.AddError(fmt::format("Insufficient {} blocks", nb.type_name),
                          fmt::format("At least {} {} blocks are required.", nb.min_items, QuoteJson(nb.type_name)), at);
        }
        if (nb.max_items > 0 && n > nb.max_items) {
          diags_.AddError(fmt::format("Too many {} blocks", nb.type_name),
                          fmt::format("No more than {} {} blocks are allowed", nb.max_items, QuoteJson(nb.type_name)), at);
        }
        std::vector<Value> elems;
        for (size_t i = 0; i < bodies.size(); ++i) {
          elems.push_back(Block(*bodies[i], inner, nb.nesting == NestingMode::kList ? at.Index(static_cast<int64_t>(i)) : at));
        }
        // A dynamic type gives no element type to build a list or set from, so the blocks are kept
        // as a tuple, each with its own type.
        if (type.kind() == TypeKind::kDynamic) return Value::Tuple(std::move(elems));
        return nb.nesting == NestingMode::kList ? Value::List(type.Element(), std::move(elems))
                                                : Value::Set(type.Element(), std::move(elems));
      }
      case NestingMode::kMap: {
        std::map<std::string, Value> elems;
        if (scope_.native_syntax && !bodies.empty()) {
          // The native syntax names each element by the block's label, which the bodies lack.
          diags_.AddError(fmt::format("Missing key for {}", nb.type_name),
                          fmt::format("All {} blocks must have 1 labels (key).", nb.type_name), at);
          // Without this, the loop below would take the members of the bodies for labels. The
          // result is an empty map.
          bodies.clear();
        }
        for (const Json* b : bodies) {
          if (!b->IsObject()) {
            diags_.AddError("Incorrect JSON value type",
                            fmt::format("A JSON object is required, whose keys are the {} block labels.", QuoteJson(nb.type_name)), at);
            continue;
          }
          // In JSON the labels are the keys, as in {"a": {...}, "b": {...}}. Where several objects
          // use the same label, the later one replaces the earlier.
          for (const auto& [label, body] : b->members) elems[label] = Block(body, inner, at.Key(label));
        }
        if (type.kind() == TypeKind::kDynamic) return Value::ObjectOf(std::move(elems));
        return Value::Map(type.Element(), std::move(elems));
      }
      case NestingMode::kInvalid:
        break;
    }
    return Value::Null(type);
  }

  // HCL's error where a step of `path` reads an attribute or element of a null value; null when
  // none does (a step through an unknown value is unknown).
  static const value::Diagnostic* IntoNull(const Value& root, const AttributePath& path) {
    // Static, because the function returns pointers to these.
    static const value::Diagnostic kAttribute = value::Diagnostic::Error(
        "Attempt to get attribute from null value", "This value is null, so it does not have any attributes.");
    static const value::Diagnostic kIndex =
        value::Diagnostic::Error("Attempt to index null value", "This value is null, so it does not have any indices.");
    AttributePath before;
    // Evaluates each prefix of the path before its next step: for a.b.c these are the root, a and
    // a.b. The final value is not tested, so a reference that ends at a null is allowed.
    for (const value::PathStep& step : path.steps()) {
      const std::optional<Value> at = before.Apply(root);
      // A prefix that does not exist is no null problem; Template reports it when it applies the
      // whole path.
      if (!at || !at->IsKnown()) return nullptr;
      if (at->IsNull()) return step.kind == value::PathStep::Kind::kAttribute ? &kAttribute : &kIndex;
      before = step.kind == value::PathStep::Kind::kAttribute   ? before.Attr(step.name)
               : step.kind == value::PathStep::Kind::kStringKey ? before.Key(step.name)
                                                                : before.Index(step.index);
    }
    return nullptr;
  }

  // A string template; nullopt after reporting a problem.
  std::optional<Value> Template(const std::string& s, const AttributePath& at) {
    auto parts = ParseTemplate(s);
    if (!parts.ok()) {
      diags_.AddError("Invalid expression", parts.error().Message(), at);
      return std::nullopt;
    }
    // Plain text needs no lookup, so it works even where the scope has none.
    if (parts->size() == 1 && !(*parts)[0].is_ref) return Value::String((*parts)[0].literal);
    std::vector<Value> vals;
    for (const Part& p : *parts) {
      if (!p.is_ref) {
        vals.push_back(Value::String(p.literal));
        continue;
      }
      // A scope without a lookup function treats every reference as undeclared.
      std::optional<Value> obj = scope_.lookup ? scope_.lookup(p.ref.address) : std::nullopt;
      if (!obj) {
        diags_.AddError("Reference to undeclared resource",
                        fmt::format("A managed resource or data source {} has not been declared.", QuoteJson(p.ref.address)), at);
        return std::nullopt;
      }
      // Comes before applying the path, so that a step into a null gets the message about nulls
      // and not the one about a missing attribute.
      if (const value::Diagnostic* null = IntoNull(*obj, p.ref.path)) {
        diags_.AddError(null->summary, null->detail, at);
        return std::nullopt;
      }
      std::optional<Value> v = p.ref.path.Apply(*obj);
      if (!v) {
        diags_.AddError("Unsupported attribute",
                        fmt::format("{} has no attribute or element {}.", p.ref.address, p.ref.path.ToString()), at);
        return std::nullopt;
      }
      vals.push_back(*v);
    }
    // A lone reference keeps its type and may be null or unknown: "${tivrak_x.a.tags}" can yield a
    // list. With text or another reference beside it, the result is a string, and the loop below
    // applies.
    if (vals.size() == 1) return vals[0];
    std::string out;
    for (const Value& v : vals) {
      // One unknown part makes the whole string unknown. The return is immediate, so problems in
      // the parts after it are not reported.
      if (!v.IsKnown()) return Value::Unknown(Type::String());
      if (v.IsNull()) {
        diags_.AddError("Invalid template interpolation value", "The expression result is null.", at);
        return std::nullopt;
      }
      auto s = Convert(v, Type::String());
      if (!s.ok()) {
        diags_.AddError("Invalid template interpolation value", "Cannot include the given value in a string template: " + s.error().Message() + ".", at);
        return std::nullopt;
      }
      if (!s->IsWhollyKnown()) return Value::Unknown(Type::String());
      out += s->AsString();
    }
    return Value::String(std::move(out));
  }

  const Scope& scope_;
  Diagnostics& diags_;
  // Used when the caller passes no cache; the computed types then last for this one decode.
  SchemaTypes own_;
  SchemaTypes& types_;
};

// Reads string values at any depth, so references inside markers and call arguments are found as
// well. Object keys are not looked at.
void Collect(const Json& j, std::set<std::string>& out) {
  switch (j.kind) {
    case Json::Kind::kString: {
      auto parts = ParseTemplate(j.text);
      // Text that does not parse is passed over, because decoding the same string reports it with
      // its path.
      if (!parts.ok()) return;
      for (const Part& p : *parts) {
        if (p.is_ref) out.insert(p.ref.address);
      }
      return;
    }
    case Json::Kind::kArray:
      for (const Json& e : j.items) Collect(e, out);
      return;
    case Json::Kind::kObject:
      for (const auto& [k, v] : j.members) Collect(v, out);
      return;
    default:
      return;
  }
}

Result<Value> Fail(const std::string& m) { return Error::New(m); }

}  // namespace

// Empty text is the path of the whole value. A leading bracket, as in [0].a, means that no bare
// name comes first.
Result<AttributePath> ParsePath(std::string_view text) {
  AttributePath p;
  if (text.empty()) return p;
  TIVRAK_RETURN_IF_ERROR(ReadSteps(text, 0, p, text[0] != '['));
  return p;
}

// "data.tivrak_x.a.list[0]" gives the address "data.tivrak_x.a" and the path list[0]. Both a type
// and a name are required, so a lone identifier is refused.
Result<Reference> ParseReference(std::string_view text) {
  text = Trim(text);
  // Reads an identifier at `i` and moves past it. Where none starts, it returns an empty view and
  // leaves `i` alone.
  auto ident = [&](size_t& i) -> std::string_view {
    size_t start = i;
    if (i >= text.size() || !IdentStart(text[i])) return {};
    while (i < text.size() && IdentChar(text[i])) ++i;
    return text.substr(start, i - start);
  };
  size_t i = 0;
  std::string address;
  std::string_view first = ident(i);
  if (first.empty()) return Error::New(fmt::format("invalid reference {}", QuoteJson(text)));
  if (first == "data") {
    if (i >= text.size() || text[i] != '.') return Error::New(fmt::format("invalid reference {}", QuoteJson(text)));
    ++i;
    std::string_view type = ident(i);
    if (type.empty()) return Error::New(fmt::format("invalid reference {}", QuoteJson(text)));
    address = "data." + std::string(type);
  } else if (first == "var" || first == "local" || first == "module" || first == "each" || first == "count" ||
             first == "path" || first == "terraform" || first == "self") {
    // Named explicitly because "var.x" has the form of a resource address and would otherwise be
    // read as type "var", name "x".
    return Error::New(fmt::format("the test driver does not support {} references", first));
  } else {
    address = std::string(first);
  }
  if (i >= text.size() || text[i] != '.') return Error::New(fmt::format("invalid reference {}", QuoteJson(text)));
  ++i;
  std::string_view name = ident(i);
  if (name.empty()) return Error::New(fmt::format("invalid reference {}", QuoteJson(text)));
  Reference r;
  r.address = address + "." + std::string(name);
  // Whatever follows the name must be a path step or the end, so an expression such as "tivrak_x.a
  // + 1" fails here at the space.
  TIVRAK_RETURN_IF_ERROR(ReadSteps(text, i, r.path, false));
  return r;
}

// Adds to `out` without clearing it, so several bodies can be gathered into one set.
void CollectReferences(const Json& body, std::set<std::string>& out) { Collect(body, out); }

// The lock covers both lookup and computation, which lets decodes on several threads share one
// object. The type is returned by value, so no reference to the cache leaves the lock.
Type SchemaTypes::Of(const value::Block& block) {
  std::lock_guard<std::mutex> lock(mu_);
  return types_.Of(block);
}

// Problems show only in `diags`: a value comes back either way, with nulls where decoding failed.
// Passing `types` shares the computed types between decodes; with null they are computed for this
// call alone.
Value DecodeBlock(const Json& body, const value::Block& block, const Scope& scope, Diagnostics& diags,
                  const AttributePath& at, SchemaTypes* types) {
  return Decoder(scope, diags, types).Block(body, block, at);
}

// The value of a group block that is not written. Only nested block types are filled in here:
// groups recurse, single blocks are null and collections are empty. Plain attributes are left to
// Value::Object.
Value EmptyBlockValue(const value::Block& block) {
  Type type = value::ImpliedType(block);
  std::map<std::string, Value> attrs;
  for (const auto& nb : block.block_types) {
    const Type& t = *type.AttributeType(nb.type_name);
    switch (nb.nesting) {
      case NestingMode::kSingle:
        attrs[nb.type_name] = Value::Null(t);
        break;
      case NestingMode::kGroup:
        attrs[nb.type_name] = EmptyBlockValue(*nb.block);
        break;
      case NestingMode::kList:
        // An empty list needs an element type, which a dynamic type cannot give, so an empty tuple
        // takes its place. The map case does the same with an empty object.
        attrs[nb.type_name] = t.kind() == TypeKind::kDynamic ? Value::Tuple({}) : Value::List(t.Element(), {});
        break;
      case NestingMode::kSet:
        attrs[nb.type_name] = Value::Set(t.Element(), {});
        break;
      case NestingMode::kMap:
        attrs[nb.type_name] = t.kind() == TypeKind::kDynamic ? Value::ObjectOf({}) : Value::Map(t.Element(), {});
        break;
      case NestingMode::kInvalid:
        break;
    }
  }
  return Value::Object(type, std::move(attrs));
}

// The early returns come in this order on purpose: an unknown or null takes on the wanted type
// whatever its own was, so an unknown list converts to an unknown string without an error. Only
// known values reach the rules by kind, and the first failure ends the conversion.
Result<Value> Convert(const Value& v, const Type& type) {
  if (type.IsDynamic()) return v;
  if (!v.IsKnown()) return Value::Unknown(type);
  if (v.IsNull()) return Value::Null(type);
  const Type& from = v.type();
  if (from == type) return v;
  switch (type.kind()) {
    case TypeKind::kString:
      // Numbers and bools become text, and text can go back to either, but numbers and bools do
      // not convert into each other.
      if (from.kind() == TypeKind::kNumber) return Value::String(v.AsNumber().ToString());
      if (from.kind() == TypeKind::kBool) return Value::String(v.AsBool() ? "true" : "false");
      return Fail("string required");
    case TypeKind::kNumber:
      if (from.kind() == TypeKind::kString) {
        auto n = value::Number::Parse(v.AsString());
        if (!n.ok()) return Fail("a number is required");
        return Value::NumberValue(*n);
      }
      return Fail("number required");
    case TypeKind::kBool:
      if (from.kind() == TypeKind::kString) {
        // Only these exact spellings count; "True" and "1" are refused.
        if (v.AsString() == "true") return Value::Bool(true);
        if (v.AsString() == "false") return Value::Bool(false);
        return Fail("a bool is required");
      }
      return Fail("bool required");
    case TypeKind::kList:
    case TypeKind::kSet: {
      if (from.kind() != TypeKind::kList && from.kind() != TypeKind::kSet && from.kind() != TypeKind::kTuple) {
        return Fail(fmt::format("{} required", type.FriendlyName()));
      }
      std::vector<Value> elems;
      for (size_t i = 0; i < v.Elements().size(); ++i) {
        auto e = Convert(v.Elements()[i], type.Element());
        // The prefix is added at each level, so a deep problem reads like a path: element 0:
        // attribute "size": a number is required.
        if (!e.ok()) return Fail(fmt::format("element {}: {}", i, e.error().Message()));
        elems.push_back(*e);
      }
      return type.kind() == TypeKind::kList ? Value::List(type.Element(), std::move(elems))
                                            : Value::Set(type.Element(), std::move(elems));
    }
    case TypeKind::kMap: {
      if (from.kind() != TypeKind::kMap && from.kind() != TypeKind::kObject) {
        return Fail(fmt::format("{} required", type.FriendlyName()));
      }
      std::map<std::string, Value> elems;
      for (const auto& [k, e] : v.MapElements()) {
        auto c = Convert(e, type.Element());
        if (!c.ok()) return Fail(fmt::format("element {}: {}", QuoteJson(k), c.error().Message()));
        elems[k] = *c;
      }
      return Value::Map(type.Element(), std::move(elems));
    }
    case TypeKind::kObject: {
      if (from.kind() != TypeKind::kMap && from.kind() != TypeKind::kObject) return Fail("object required");
      std::map<std::string, Value> attrs;
      for (const auto& [k, e] : v.MapElements()) {
        const Type* t = type.AttributeType(k);
        // Objects and maps differ here: an extra attribute of an object is dropped, while an extra
        // key of a map is an error on the next line.
        if (!t && from.kind() == TypeKind::kObject) continue;  // dropped, as Terraform's conversion does
        if (!t) return Fail(fmt::format("attribute {} is not expected here", QuoteJson(k)));
        auto c = Convert(e, *t);
        if (!c.ok()) return Fail(fmt::format("attribute {}: {}", QuoteJson(k), c.error().Message()));
        attrs[k] = *c;
      }
      for (const auto& [name, t] : type.Attributes()) {
        if (!attrs.count(name) && !type.OptionalAttributes().count(name)) {
          return Fail(fmt::format("attribute {} is required", QuoteJson(name)));
        }
      }
      return Value::Object(type.WithoutOptionalAttributes(), std::move(attrs));
    }
    case TypeKind::kTuple: {
      const auto& ets = type.TupleElements();
      // A list or tuple of the same length is accepted. A set is not, because its elements have no
      // positions to pair with the tuple's types.
      if ((from.kind() != TypeKind::kTuple && from.kind() != TypeKind::kList) || v.Elements().size() != ets.size()) {
        return Fail(fmt::format("tuple required with {} elements", ets.size()));
      }
      std::vector<Value> elems;
      for (size_t i = 0; i < ets.size(); ++i) {
        auto e = Convert(v.Elements()[i], ets[i]);
        if (!e.ok()) return Fail(fmt::format("element {}: {}", i, e.error().Message()));
        elems.push_back(*e);
      }
      return Value::Tuple(std::move(elems));
    }
    case TypeKind::kDynamic:
      break;
  }
  return v;
}

// Values are not changed in place: each level on the path is rebuilt around the new part. With {a:
// [1, 2]}, the path a[1] and the value 9, the result is {a: [1, 9]}. A path that does not exist
// leaves the value as it was, without an error, so callers cannot tell from the result alone.
Value WithValueAt(const Value& root, const AttributePath& path, const Value& v) {
  if (path.empty()) return v;
  // There is nothing to descend into, and no structure is made up to reach the path.
  if (root.IsNullOrUnknown()) return root;
  const value::PathStep& step = path.steps()[0];
  // The first step is handled at this level; the others are put together again as a path for the
  // recursive call.
  std::vector<value::PathStep> rest_steps(path.steps().begin() + 1, path.steps().end());
  AttributePath rest;
  for (const auto& s : rest_steps) {
    switch (s.kind) {
      case value::PathStep::Kind::kAttribute: rest = rest.Attr(s.name); break;
      case value::PathStep::Kind::kStringKey: rest = rest.Key(s.name); break;
      case value::PathStep::Kind::kIntKey: rest = rest.Index(s.index); break;
    }
  }
  const Type& t = root.type();
  switch (step.kind) {
    case value::PathStep::Kind::kAttribute:
      // Checked before GetAttr, so an attribute the type lacks is neither read nor added.
      if (t.kind() != TypeKind::kObject || !t.AttributeType(step.name)) return root;
      return root.WithAttr(step.name, WithValueAt(root.GetAttr(step.name), rest, v));
    case value::PathStep::Kind::kStringKey: {
      if (t.kind() != TypeKind::kMap) return root;
      std::map<std::string, Value> elems = root.MapElements();
      auto it = elems.find(step.name);
      // A missing key is not inserted; only existing elements can be replaced.
      if (it == elems.end()) return root;
      it->second = WithValueAt(it->second, rest, v);
      return Value::Map(t.Element(), std::move(elems));
    }
    case value::PathStep::Kind::kIntKey: {
      // Sets are left alone, since an index does not identify one of their elements.
      if (t.kind() != TypeKind::kList && t.kind() != TypeKind::kTuple) return root;
      auto elems = root.Elements();
      if (step.index < 0 || static_cast<size_t>(step.index) >= elems.size()) return root;
      elems[step.index] = WithValueAt(elems[step.index], rest, v);
      // A list keeps its old element type, so `v` has to fit it. A tuple takes its type from the
      // elements and may change with `v`.
      return t.kind() == TypeKind::kList ? Value::List(t.Element(), std::move(elems)) : Value::Tuple(std::move(elems));
    }
  }
  return root;
}

}  // namespace tivrak::tfdriver
