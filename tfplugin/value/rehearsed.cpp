#include "tfplugin/value/rehearsed.h"

#include <fmt/format.h>

#include <optional>
#include <set>
#include <string>

#include "base/json.h"
#include "base/text.h"

namespace tivrak::tfplugin::value {

namespace {

struct Place {
  AttributePath path;
  Value value;         // what the plan holds there
  Value place;         // what the plan holds at `path`
  std::string within;  // where in a set's element `path` could not follow ("custom_header_name")
};

// The attribute `source` names in `planned`: as deep as the value goes, a null block or attribute
// on itself. A set's elements have no path of their own, so what is within one is placed on the
// set, named in `within`, and its value is the element the code met at that position, as the plan
// orders them.
// nullopt where a step names nothing in the schema.
std::optional<Place> Locate(const Value& planned, const std::string& source) {
  Place at{AttributePath(), planned, planned, {}};
  bool in_set = false;
  for (const std::string& step : Split(source, ".")) {
    const Value v = at.value;
    if (v.IsNull() || !v.IsKnown()) break;
    const auto down = [&](AttributePath next, Value value) {
      at.value = std::move(value);
      if (in_set) {
        at.within += at.within.empty() ? step : "." + step;
        return;
      }
      at.path = std::move(next);
      at.place = at.value;
    };
    switch (v.type().kind()) {
      case TypeKind::kObject: {
        if (v.type().AttributeType(step) == nullptr) return std::nullopt;
        down(at.path.Attr(step), v.GetAttr(step));
        break;
      }
      case TypeKind::kList:
      case TypeKind::kTuple:
      case TypeKind::kSet: {
        Result<int64_t> i = Atoi(step);
        if (!i.ok() || *i < 0 || static_cast<size_t>(*i) >= v.Length()) return at;
        if (v.type().kind() == TypeKind::kSet) {
          in_set = true;
          at.value = v.Elements()[static_cast<size_t>(*i)];
        } else {
          down(at.path.Index(*i), v.Index(static_cast<size_t>(*i)));
        }
        break;
      }
      case TypeKind::kMap: {
        std::optional<Value> e = v.MapElement(step);
        if (!e) return at;
        down(at.path.Key(step), *e);
        break;
      }
      default:
        return at;  // a value with nothing below it
    }
  }
  return at;
}

// The key of `name` among an object's members: the same, else the same in any letter case.
const std::string* KeyOf(const json::Any& object, const std::string& name) {
  for (const auto& [key, member] : object.Members()) {
    if (key == name) return &key;
  }
  for (const auto& [key, member] : object.Members()) {
    if (EqualFold(key, name)) return &key;
  }
  return nullptr;
}

// The zero of `type`: "", 0, false, an empty collection, an object of zeros, null where dynamic.
Value Zero(const Type& type) {
  switch (type.kind()) {
    case TypeKind::kString:
      return Value::String("");
    case TypeKind::kNumber:
      return Value::Int(0);
    case TypeKind::kBool:
      return Value::Bool(false);
    case TypeKind::kList:
      return Value::List(type.Element(), {});
    case TypeKind::kSet:
      return Value::Set(type.Element(), {});
    case TypeKind::kMap:
      return Value::Map(type.Element(), {});
    case TypeKind::kObject: {
      std::map<std::string, Value> attrs;
      for (const auto& [name, t] : type.Attributes()) attrs.emplace(name, Zero(t));
      return Value::Object(type, std::move(attrs));
    }
    case TypeKind::kTuple: {
      std::vector<Value> elements;
      for (const Type& t : type.TupleElements()) elements.push_back(Zero(t));
      return Value::Tuple(std::move(elements));
    }
    default:
      return Value::Null(type);
  }
}

// `v` with each unknown within it its type's zero.
Value ZeroUnknowns(const Value& v) {
  if (!v.IsKnown()) return Zero(v.type());
  if (v.IsNull() || v.IsWhollyKnown()) return v;
  switch (v.type().kind()) {
    case TypeKind::kObject:
    case TypeKind::kMap: {
      std::map<std::string, Value> entries;
      for (const auto& [key, e] : v.MapElements()) entries.emplace(key, ZeroUnknowns(e));
      if (v.type().kind() == TypeKind::kMap) return Value::Map(v.type().Element(), std::move(entries));
      return Value::Object(v.type(), std::move(entries));
    }
    case TypeKind::kList:
    case TypeKind::kSet:
    case TypeKind::kTuple: {
      std::vector<Value> elements;
      for (const Value& e : v.Elements()) elements.push_back(ZeroUnknowns(e));
      if (v.type().kind() == TypeKind::kTuple) return Value::Tuple(std::move(elements));
      if (v.type().kind() == TypeKind::kSet) return Value::Set(v.type().Element(), std::move(elements));
      return Value::List(v.type().Element(), std::move(elements));
    }
    default:
      return v;
  }
}

}  // namespace

Value Playable(const Value& planned, const Value& config) {
  if (!config.IsKnown()) return ZeroUnknowns(planned);
  if (config.IsNull() || planned.IsNull() || !planned.IsKnown() || config.IsWhollyKnown()) return planned;
  switch (planned.type().kind()) {
    case TypeKind::kObject: {
      std::map<std::string, Value> attrs;
      for (const auto& [name, v] : planned.MapElements())
        attrs.emplace(name, Playable(v, config.GetAttr(name)));
      return Value::Object(planned.type(), std::move(attrs));
    }
    case TypeKind::kMap: {
      std::map<std::string, Value> elements;
      for (const auto& [key, v] : planned.MapElements()) {
        std::optional<Value> c = config.MapElement(key);
        elements.emplace(key, c ? Playable(v, *c) : v);
      }
      return Value::Map(planned.type().Element(), std::move(elements));
    }
    case TypeKind::kList:
    case TypeKind::kTuple: {
      std::vector<Value> elements;
      for (size_t i = 0; i < planned.Length(); ++i) {
        elements.push_back(i < config.Length() ? Playable(planned.Index(i), config.Index(i))
                                               : planned.Index(i));
      }
      if (planned.type().kind() == TypeKind::kTuple) return Value::Tuple(std::move(elements));
      return Value::List(planned.type().Element(), std::move(elements));
    }
    case TypeKind::kSet: {
      // A set's elements pair by nothing: each unknown one is a zero.
      std::vector<Value> elements;
      for (const Value& e : planned.Elements()) elements.push_back(ZeroUnknowns(e));
      return Value::Set(planned.type().Element(), std::move(elements));
    }
    default:
      return planned;
  }
}

std::string DocumentPath(std::string_view text, std::string_view below) {
  Result<json::Any> doc = json::Any::Parse(text);
  const json::Any* at = doc.ok() ? &*doc : nullptr;
  std::string out;
  for (const std::string& step : Split(below, ".")) {
    if (step.empty()) continue;
    Result<int64_t> i = Atoi(step);
    if (at != nullptr && at->kind() == json::Any::Kind::kArray && i.ok()) {
      out += fmt::format("[{}]", *i);
      at = *i >= 0 && static_cast<size_t>(*i) < at->size() ? &at->Elements()[static_cast<size_t>(*i)]
                                                           : nullptr;
      continue;
    }
    const std::string* key = nullptr;
    if (at != nullptr && at->kind() == json::Any::Kind::kObject) {
      key = KeyOf(*at, step);
      if (key == nullptr) key = KeyOf(*at, json::KeyFromName(step));
    }
    const std::string name = key != nullptr ? *key : json::KeyFromName(step);
    out += out.empty() ? name : "." + name;
    at = key != nullptr ? at->Find(*key) : nullptr;
  }
  return out;
}

Diagnostics Rehearsed(const Rehearsal& rehearsal, const Value& planned) {
  Diagnostics out;
  // One refusal a value and message: records that carry one value (a look-up's and the write's)
  // refuse it alike.
  std::set<std::pair<std::string, std::string>> said;
  for (const Rehearsal::Traced& t : rehearsal.Trace()) {
    if (!t.tie || t.tie->from == Rehearsal::From::kFilled) continue;
    std::optional<Place> at = Locate(planned, t.source);
    if (!at || !at->value.IsWhollyKnown()) continue;
    std::string what = at->path.ToString();
    if (!at->within.empty()) what += "." + at->within;
    if (t.tie->from == Rehearsal::From::kDocument) {
      if (at->value.IsNull() || at->value.type().kind() != TypeKind::kString) continue;
      const std::string member = DocumentPath(at->value.AsString(), t.below);
      if (!member.empty()) what += " member " + Quote(member);
    }
    if (!said.emplace(what, t.refusal.message).second) continue;
    Diagnostic d = Diagnostic::Error(std::string(kRefusedByTheClient),
                                     fmt::format("{} {}: the API client refuses {} ({}) with it.", what,
                                                 t.refusal.message, t.refusal.op, t.refusal.words),
                                     at->path);
    d.by_rule = true;
    out.push_back(std::move(d));
  }
  return out;
}

}  // namespace tivrak::tfplugin::value
