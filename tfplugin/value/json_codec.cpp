// JSON of values (DynamicValue.json, stored state). Numbers travel as decimal text both ways.
#include <algorithm>

#include "tfplugin/value/codec.h"
#include "tfplugin/value/codec_internal.h"
#include "tfplugin/value/json_internal.h"
#include "tfplugin/value/value_internal.h"

namespace tivrak::tfplugin::value {

namespace {

using internal::JsonNode;
using internal::PathStack;
using K = JsonNode::Kind;

// Walks the JSON tree and the wanted type side by side and builds the value bottom up. `path_`
// names the spot being decoded, for error messages. A failing child returns before its frame is
// popped, which keeps the path right for the message but leaves it dirty, so a decoder is used for
// one top-level Decode and then dropped.
class JsonDecoder {
 public:
  // `depth` grows by one per nested element, attribute or dynamic wrapper and bounds the
  // recursion, whatever the input looks like.
  Result<Value> Decode(const JsonNode& n, const Type& type, int depth) {
    if (depth > internal::kMaxDepth) return Fail("value nested too deeply");
    // Tested before the kinds, so null is accepted for every type; a bare null under a dynamic
    // type needs no wrapper either.
    if (n.kind == K::kNull) return Value::Null(type);
    switch (type.kind()) {
      case TypeKind::kDynamic: return DecodeDynamic(n, depth);
      case TypeKind::kString:
        // Numbers and bools convert to strings, as Terraform's reader allows.
        if (n.kind == K::kString || n.kind == K::kNumber) return Value::String(n.text);
        if (n.kind == K::kBool) return Value::String(n.boolean ? "true" : "false");
        return Fail("string is required");
      case TypeKind::kNumber: {
        if (n.kind != K::kNumber && n.kind != K::kString) return Fail("number is required");
        // The text goes to the parser as written, from a number or a quoted string alike: 42 and
        // "42" give the same value, while "many" is refused here.
        auto num = Number::Parse(n.text);
        if (!num.ok()) return Fail(num.error().Message());
        return Value::NumberValue(*num);
      }
      case TypeKind::kBool:
        if (n.kind == K::kBool) return Value::Bool(n.boolean);
        // Just these two spellings convert; "yes", "True" or the number 1 end in the error below.
        if (n.kind == K::kString && (n.text == "true" || n.text == "false")) return Value::Bool(n.text == "true");
        return Fail("bool is required");
      case TypeKind::kList:
      case TypeKind::kSet: {
        bool list = type.kind() == TypeKind::kList;
        if (n.kind != K::kArray) return Fail(list ? "list is required" : "set is required");
        std::vector<Value> elems;
        elems.reserve(n.items.size());
        for (size_t i = 0; i < n.items.size(); ++i) {
          // Set elements have no index to name, so an error inside one is reported at the set
          // itself.
          if (list) path_.push_back(internal::PathFrame{PathStep::Kind::kIntKey, {}, static_cast<int64_t>(i)});
          TIVRAK_ASSIGN_OR_RETURN(Value e, Decode(n.items[i], type.Element(), depth + 1));
          if (list) path_.pop_back();
          elems.push_back(std::move(e));
        }
        // With a dynamic element type each wrapper states its own type, so the decoded elements
        // can differ in type; hence a check on the finished values before the collection is built.
        TIVRAK_RETURN_IF_ERROR(internal::CheckElementTypes(path_, type.Element(), elems));
        return internal::CollectionOf(type, std::move(elems));
      }
      case TypeKind::kTuple: {
        const auto& etys = type.TupleElements();
        if (n.kind != K::kArray) return Fail("tuple is required");
        // Checked up front because the loop indexes both `n.items` and `etys` by the same `i`.
        if (n.items.size() != etys.size()) return Fail(fmt::format("a tuple of length {} is required", etys.size()));
        std::vector<Value> elems;
        for (size_t i = 0; i < etys.size(); ++i) {
          path_.push_back(internal::PathFrame{PathStep::Kind::kIntKey, {}, static_cast<int64_t>(i)});
          TIVRAK_ASSIGN_OR_RETURN(Value e, Decode(n.items[i], etys[i], depth + 1));
          path_.pop_back();
          elems.push_back(std::move(e));
        }
        return Value::Tuple(std::move(elems));
      }
      case TypeKind::kMap: {
        if (n.kind != K::kObject) return Fail("map is required");
        std::map<std::string, Value> elems;
        for (const auto& [k, item] : n.members) {
          path_.push_back(internal::PathFrame{PathStep::Kind::kStringKey, k, 0});
          TIVRAK_ASSIGN_OR_RETURN(Value e, Decode(item, type.Element(), depth + 1));
          path_.pop_back();
          // A repeated key keeps its last value: {"a":1,"a":2} gives a = 2. Earlier ones are still
          // decoded, so a bad value fails even if a later one would replace it.
          elems.insert_or_assign(k, std::move(e));
        }
        TIVRAK_RETURN_IF_ERROR(internal::CheckElementTypes(path_, type.Element(), elems));
        return internal::MapOf(type, std::move(elems));
      }
      case TypeKind::kObject: {
        if (n.kind != K::kObject) return Fail("object is required");
        const size_t count = internal::AttributeNames(type).size();
        // Attributes left out are null.
        std::vector<Value> attrs;
        attrs.reserve(count);
        // One slot per attribute, in the order AttributeIndex counts them, so a decoded member can
        // be stored by index and untouched slots stay null of the right type.
        for (size_t i = 0; i < count; ++i) attrs.push_back(internal::AttributeNull(type, i));
        for (const auto& [k, item] : n.members) {
          const size_t i = internal::AttributeIndex(type, k);
          if (i == internal::kNoAttribute) return Fail("unsupported attribute " + internal::Quote(k));
          // The shortcut overwrites the slot just as a full decode does. With "n":1 followed by
          // "n":null the result is null, as the last member wins.
          if (const Value* shared = Shared(item, type, i, depth + 1)) {
            attrs[i] = *shared;
            continue;
          }
          path_.push_back(internal::PathFrame{PathStep::Kind::kAttribute, k, 0});
          TIVRAK_ASSIGN_OR_RETURN(attrs[i], Decode(item, internal::AttributeTypeAt(type, i), depth + 1));
          path_.pop_back();
        }
        // The entry points strip optional markers from the caller's type only; a type read from a
        // dynamic wrapper arrives here as it was parsed.
        return internal::ObjectOfType(type.WithoutOptionalAttributes(), std::move(attrs));
      }
    }
    return Fail("unsupported type");
  }

  // Prefixes the message with the current path, as in "id: string is required"; at the top level
  // the message stands alone.
  Error Fail(std::string message) const { return internal::DecodeFailure(path_, std::move(message)); }

 private:
  // The object type's shared value for attribute `i` when `n` is its null or empty collection,
  // which most attributes of a large configuration are; nullptr otherwise.
  static const Value* Shared(const JsonNode& n, const Type& object, size_t i, int depth) {
    if (depth > internal::kMaxDepth) return nullptr;  // Decode reports it
    if (n.kind == K::kNull) return &internal::AttributeNull(object, i);
    const Type& t = internal::AttributeTypeAt(object, i);
    // Types that still carry optional attributes take the ordinary route through Decode.
    if (internal::HasOptional(t)) return nullptr;
    switch (t.kind()) {
      case TypeKind::kList:
      case TypeKind::kSet:
        return n.kind == K::kArray && n.items.empty() ? &internal::AttributeEmpty(object, i) : nullptr;
      case TypeKind::kMap:
        return n.kind == K::kObject && n.members.empty() ? &internal::AttributeEmpty(object, i) : nullptr;
      default:
        return nullptr;
    }
  }

  // Reads {"value":[1,2],"type":["list","number"]}. Members may come in either order, since both
  // are looked up by name before anything is decoded; the type has to be known first to decode the
  // value.
  Result<Value> DecodeDynamic(const JsonNode& n, int depth) {
    if (n.kind != K::kObject) return Fail("dynamically-typed value must be an object with \"value\" and \"type\"");
    for (const auto& [k, item] : n.members) {
      if (k != "value" && k != "type") return Fail("invalid key " + internal::Quote(k) + " in dynamically-typed value");
    }
    const JsonNode* tn = n.Find("type");
    const JsonNode* vn = n.Find("value");
    if (!tn) return Fail("missing type in dynamically-typed value");
    if (!vn) return Fail("missing value in dynamically-typed value");
    auto t = internal::TypeFromJsonNode(*tn);
    if (!t.ok()) return Fail("invalid type of dynamic value: " + t.error().Message());
    // The wrapper counts as a level of its own, so wrappers inside wrappers also run into the
    // depth limit.
    return Decode(*vn, *t, depth + 1);
  }

  PathStack path_;
};

// Appends the JSON of a value to the caller's string while walking value and type together. After
// an error the string holds a partial document, so the caller has to discard it.
class JsonEncoder {
 public:
  explicit JsonEncoder(std::string& out) : out_(out) {}

  Status Encode(const Value& v, const Type& type) {
    // Comes before the null test so that a null of a concrete type keeps its type: a null string
    // under a dynamic type becomes {"value":null,"type":"string"}. The inner call passes the
    // value's own type, which is not dynamic, so it does not wrap again.
    if (type.IsDynamic() && !v.type().IsDynamic()) {
      out_ += "{\"value\":";
      TIVRAK_RETURN_IF_ERROR(Encode(v, v.type()));
      out_ += ",\"type\":";
      out_ += v.type().ToJSON();
      out_ += '}';
      return Ok();
    }
    if (v.IsNull()) {
      out_ += "null";
      return Ok();
    }
    if (!v.IsKnown()) return Fail("value is not known");
    // When the kinds differ the value is written by its own type. The second call then sees equal
    // kinds, so this happens once per value.
    if (v.type().kind() != type.kind()) return Encode(v, v.type());
    switch (type.kind()) {
      case TypeKind::kString:
        internal::AppendJsonString(out_, v.AsString());
        return Ok();
      case TypeKind::kNumber: {
        const Number& n = v.AsNumber();
        // JSON has no form for infinity or NaN, so both are errors instead of invalid output.
        if (NumberAccess::IsInfinity(n)) return Fail("cannot serialize infinity as JSON");
        std::string s = n.ToString();
        if (s == "NaN") return Fail("cannot serialize NaN as JSON");
        out_ += s;
        return Ok();
      }
      case TypeKind::kBool:
        out_ += v.AsBool() ? "true" : "false";
        return Ok();
      case TypeKind::kList:
      case TypeKind::kSet: {
        out_ += '[';
        const auto& elems = v.Elements();
        for (size_t i = 0; i < elems.size(); ++i) {
          if (i) out_ += ',';
          bool list = type.kind() == TypeKind::kList;
          if (list) path_.push_back(internal::PathFrame{PathStep::Kind::kIntKey, {}, static_cast<int64_t>(i)});
          TIVRAK_RETURN_IF_ERROR(Encode(elems[i], type.Element()));
          if (list) path_.pop_back();
        }
        out_ += ']';
        return Ok();
      }
      case TypeKind::kTuple: {
        out_ += '[';
        const auto& etys = type.TupleElements();
        for (size_t i = 0; i < etys.size(); ++i) {
          if (i) out_ += ',';
          path_.push_back(internal::PathFrame{PathStep::Kind::kIntKey, {}, static_cast<int64_t>(i)});
          TIVRAK_RETURN_IF_ERROR(Encode(v.Index(i), etys[i]));
          path_.pop_back();
        }
        out_ += ']';
        return Ok();
      }
      case TypeKind::kMap: {
        out_ += '{';
        bool first = true;
        for (const auto& [k, e] : v.MapElements()) {
          if (!first) out_ += ',';
          first = false;
          internal::AppendJsonString(out_, k);
          out_ += ':';
          path_.push_back(internal::PathFrame{PathStep::Kind::kStringKey, k, 0});
          TIVRAK_RETURN_IF_ERROR(Encode(e, type.Element()));
          path_.pop_back();
        }
        out_ += '}';
        return Ok();
      }
      case TypeKind::kObject: {
        out_ += '{';
        bool first = true;
        const auto& attrs = v.MapElements();
        // The type drives the output, not the value: each attribute of the type is written, as
        // null if the value lacks it, and names the type lacks are skipped.
        for (const auto& [name, at] : type.Attributes()) {
          if (!first) out_ += ',';
          first = false;
          internal::AppendJsonString(out_, name);
          out_ += ':';
          auto it = attrs.find(name);
          path_.push_back(internal::PathFrame{PathStep::Kind::kAttribute, name, 0});
          TIVRAK_RETURN_IF_ERROR(Encode(it == attrs.end() ? Value::Null(at) : it->second, at));
          path_.pop_back();
        }
        out_ += '}';
        return Ok();
      }
      case TypeKind::kDynamic:
        // Values of a concrete type were wrapped at the top, so what arrives here has the dynamic
        // type itself.
        out_ += "null";
        return Ok();
    }
    return Ok();
  }

 private:
  Error Fail(std::string message) const { return internal::DecodeFailure(path_, std::move(message)); }

  std::string& out_;
  PathStack path_;
};

// Removes, along `type`, object members the type does not have (attributes a newer schema
// dropped), leaving everything else, number texts included, as it was.
void DropUnknownAttributes(JsonNode& n, const Type& type) {
  // Edits the tree in place before decoding. Where the JSON has another shape than the type it
  // returns without a change and leaves the error to the decoder.
  switch (type.kind()) {
    case TypeKind::kObject: {
      if (n.kind != K::kObject) return;
      const auto& atys = type.Attributes();
      // Has to run before the loop below, whose `at(k)` throws for a name the type does not have.
      std::erase_if(n.members, [&](const auto& m) { return !atys.count(m.first); });
      for (auto& [k, item] : n.members) DropUnknownAttributes(item, atys.at(k));
      return;
    }
    case TypeKind::kList:
    case TypeKind::kSet:
      if (n.kind != K::kArray) return;
      for (auto& item : n.items) DropUnknownAttributes(item, type.Element());
      return;
    case TypeKind::kMap:
      if (n.kind != K::kObject) return;
      for (auto& [k, item] : n.members) DropUnknownAttributes(item, type.Element());
      return;
    case TypeKind::kTuple: {
      if (n.kind != K::kArray) return;
      const auto& etys = type.TupleElements();
      // Stops at the shorter of the two; a wrong tuple length is still there for the decoder to
      // report.
      for (size_t i = 0; i < n.items.size() && i < etys.size(); ++i) DropUnknownAttributes(n.items[i], etys[i]);
      return;
    }
    // Dynamic values end here too: "value" and "type" belong to the wrapper and must not be taken
    // for unknown attributes.
    default:
      return;
  }
}

}  // namespace

// Parses the whole text first, so a syntax error anywhere is reported before any type mismatch.
Result<Value> DecodeJSON(std::string_view json, const Type& type) {
  TIVRAK_ASSIGN_OR_RETURN(JsonNode n, internal::ParseJson(json));
  return JsonDecoder().Decode(n, type.WithoutOptionalAttributes(), 0);
}

// `out` is returned only on success, so callers don't see the partial text of a failed encode.
Result<std::string> EncodeJSON(const Value& v, const Type& type) {
  std::string out;
  TIVRAK_RETURN_IF_ERROR(JsonEncoder(out).Encode(v, type.WithoutOptionalAttributes()));
  return out;
}

Result<Value> DecodeStateJSON(std::string_view json, const Type& type, bool drop_unknown_attributes) {
  TIVRAK_ASSIGN_OR_RETURN(JsonNode n, internal::ParseJson(json));
  Type t = type.WithoutOptionalAttributes();
  // Pruning must precede Decode, which refuses unknown names. Without the flag, state is read as
  // strictly as in DecodeJSON.
  if (drop_unknown_attributes) DropUnknownAttributes(n, t);
  return JsonDecoder().Decode(n, t, 0);
}

}  // namespace tivrak::tfplugin::value
