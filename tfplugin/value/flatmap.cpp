// Legacy flat state: "a" = "x", "l.#" = "2", "l.0" = ..., "m.%" = "1", "m.k" = ..., "o.attr" = ...
#include <charconv>

#include "tfplugin/value/codec.h"
#include "tfplugin/value/codec_internal.h"
#include "tfplugin/value/json_internal.h"

namespace tivrak::tfplugin::value {

namespace {

using Flat = std::map<std::string, std::string>;

// The text a stored value or count holds in place of one that is not known yet. It is compared
// exactly, letter case included.
constexpr std::string_view kUnknown = "74D93920-ED26-11E3-AC10-0800200C9A66";

// Walks the type, not the keys: each attribute or element type asks for the keys it expects, so an
// entry the type does not name is ignored rather than refused. The map is held by reference and
// has to outlive the decoder.
class FlatDecoder {
 public:
  explicit FlatDecoder(const Flat& flat) : flat_(flat) {}

  // The prefix is empty at the root and otherwise ends in a dot, so "rule.0." and "port" make
  // "rule.0.port". No key records that an object is absent, so one without entries decodes to an
  // object whose primitive attributes are null.
  Result<Value> Object(const std::string& prefix, const Type& type) {
    std::map<std::string, Value> attrs;
    for (const auto& [name, at] : type.Attributes()) {
      TIVRAK_ASSIGN_OR_RETURN(Value v, At(prefix + name, at));
      attrs.emplace(name, std::move(v));
    }
    return Value::Object(type, std::move(attrs));
  }

 private:
  // Takes the key without a trailing dot; the dot, the index or the count suffix is added by the
  // branch that needs it. Together with Object, Sequence and MapAt this recurses as deep as the
  // type nests.
  Result<Value> At(const std::string& key, const Type& type) {
    switch (type.kind()) {
      case TypeKind::kString:
      case TypeKind::kNumber:
      case TypeKind::kBool:
      case TypeKind::kDynamic:
        return Primitive(key, type);
      case TypeKind::kObject:
        return Object(key + ".", type);
      case TypeKind::kList:
      case TypeKind::kTuple:
      case TypeKind::kSet:
        return Sequence(key, type);
      case TypeKind::kMap:
        return MapAt(key, type);
    }
    return Fail(key, "unsupported type");
  }

  Error Fail(const std::string& key, const std::string& message) {
    return Error::New(internal::Quote(key) + ": " + message);
  }

  // An absent key is null, not an error. A dynamic type falls to the default branch and becomes a
  // string, since the flat text says nothing of its kind.
  Result<Value> Primitive(const std::string& key, const Type& type) {
    auto it = flat_.find(key);
    if (it == flat_.end()) return Value::Null(type);
    const std::string& s = it->second;
    // Has to come before the switch, or an unknown number or bool would be refused as malformed
    // text.
    if (s == kUnknown) return Value::Unknown(type);
    switch (type.kind()) {
      case TypeKind::kNumber: {
        auto n = Number::Parse(s);
        if (!n.ok()) return Fail(key, n.error().Message());
        return Value::NumberValue(*n);
      }
      case TypeKind::kBool:
        if (s == "true" || s == "1") return Value::Bool(true);
        if (s == "false" || s == "0") return Value::Bool(false);
        return Fail(key, "a bool is required");
      default:
        return Value::String(s);
    }
  }

  // The count stored under `key`; nullopt for absent, -1 for unknown.
  Result<std::optional<int64_t>> Count(const std::string& key) {
    auto it = flat_.find(key);
    if (it == flat_.end()) return std::optional<int64_t>();
    if (it->second == kUnknown) return std::optional<int64_t>(-1);
    int64_t n = 0;
    const std::string& s = it->second;
    // Parsing stops at the first character that is not a digit, so the end pointer is checked as
    // well: "2x" would otherwise pass as 2. Empty text fails through the error code.
    auto r = std::from_chars(s.data(), s.data() + s.size(), n);
    // A count larger than the whole state cannot be true; refuse it rather than loop on it.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || n < 0 || static_cast<uint64_t>(n) > flat_.size()) {
      return Fail(key, "invalid count " + internal::Quote(s));
    }
    return std::optional<int64_t>(n);
  }

  // The distinct next key segments under `prefix` ("l." → "0", "1", or set hash codes).
  std::vector<std::string> Children(const std::string& prefix, std::string_view count_key, bool whole_rest) {
    std::vector<std::string> out;
    // The map is sorted, so the keys that share the prefix lie side by side and the walk can stop
    // at the first one without it.
    for (auto it = flat_.lower_bound(prefix); it != flat_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
      std::string rest = it->first.substr(prefix.size());
      if (rest == count_key) continue;
      // With "tags." as the prefix, "tags.a.b" gives "a.b" when the whole rest is wanted, and "a"
      // when only the segment is.
      if (!whole_rest) rest = rest.substr(0, rest.find('.'));
      // Neighbours such as "1234.a" and "1234.b" belong to one element, so the second "1234" is
      // dropped.
      if (out.empty() || out.back() != rest) out.push_back(std::move(rest));
    }
    return out;
  }

  // An absent count means a null collection, while a count of "0" means an empty one.
  Result<Value> Sequence(const std::string& key, const Type& type) {
    TIVRAK_ASSIGN_OR_RETURN(auto count, Count(key + ".#"));
    if (!count) return Value::Null(type);
    if (*count < 0) return Value::Unknown(type);
    std::vector<Value> elems;
    if (type.kind() == TypeKind::kSet) {
      // Old SDKs keyed set elements by hash code instead of index.
      for (const std::string& child : Children(key + ".", "#", false)) {
        TIVRAK_ASSIGN_OR_RETURN(Value e, At(key + "." + child, type.Element()));
        elems.push_back(std::move(e));
      }
      return Value::Set(type.Element(), std::move(elems));
    }
    if (type.kind() == TypeKind::kTuple) {
      const auto& etys = type.TupleElements();
      // Checked before the loop, as a tuple has one type for each position and a different count
      // cannot match them.
      if (static_cast<size_t>(*count) != etys.size()) {
        return Fail(key, fmt::format("a tuple of length {} is required", etys.size()));
      }
      for (size_t i = 0; i < etys.size(); ++i) {
        TIVRAK_ASSIGN_OR_RETURN(Value e, At(key + "." + std::to_string(i), etys[i]));
        elems.push_back(std::move(e));
      }
      return Value::Tuple(std::move(elems));
    }
    // Here the count does rule: with "l.#" = "2" and only "l.0" stored, a list of strings gets a
    // null second element.
    for (int64_t i = 0; i < *count; ++i) {
      TIVRAK_ASSIGN_OR_RETURN(Value e, At(key + "." + std::to_string(i), type.Element()));
      elems.push_back(std::move(e));
    }
    return Value::List(type.Element(), std::move(elems));
  }

  Result<Value> MapAt(const std::string& key, const Type& type) {
    std::string_view count_key = "%";
    TIVRAK_ASSIGN_OR_RETURN(auto count, Count(key + ".%"));
    if (!count) {
      // Some old states counted maps with "#".
      count_key = "#";
      // The count key changes along with the lookup, so that Children skips the entry that gave
      // the count and does not take it for an element.
      TIVRAK_ASSIGN_OR_RETURN(count, Count(key + ".#"));
    }
    if (!count) return Value::Null(type);
    if (*count < 0) return Value::Unknown(type);
    std::map<std::string, Value> elems;
    // A primitive element ends its key, so any dots left belong to the map key itself. For other
    // elements the dots lead into the element, and the map key is the first segment alone.
    bool primitive = type.Element().IsPrimitive() || type.Element().IsDynamic();
    for (const std::string& child : Children(key + ".", count_key, primitive)) {
      TIVRAK_ASSIGN_OR_RETURN(Value e, At(key + "." + child, type.Element()));
      elems.emplace(child, std::move(e));
    }
    return Value::Map(type.Element(), std::move(elems));
  }

  const Flat& flat_;
};

}  // namespace

// The root has no key of its own, so only an object, whose attribute names begin the keys, can be
// decoded.
Result<Value> DecodeFlatmap(const std::map<std::string, std::string>& flat, const Type& type) {
  Type t = type.WithoutOptionalAttributes();
  if (t.kind() != TypeKind::kObject) return Error::New("flatmap state needs an object type");
  return FlatDecoder(flat).Object("", t);
}

}  // namespace tivrak::tfplugin::value
