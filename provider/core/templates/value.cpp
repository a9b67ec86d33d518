#include "provider/core/templates/value.h"

#include <nlohmann/json.hpp>

#include "base/text.h"

namespace tivrak::provider::templates {

namespace jd = json::detail;

struct Value::Rep {
  std::string text;
  bool markup = false;
  std::vector<Value> list;
  std::map<std::string, Value> map;
  std::vector<std::pair<std::string, Value>> fields;
  Value held;
  // A view: the value in place and its codec (lists, maps and records read through them).
  const void* obj = nullptr;
  const json::Codec* codec = nullptr;
};

namespace {

const std::string& EmptyText() {
  static const std::string kEmpty;
  return kEmpty;
}

bool IsCodec(const json::Codec& c, const json::Codec& known) { return &c == &known; }

template <typename T>
bool IntCodecIs(const json::Codec& c) {
  return IsCodec(c, json::CodecFor<T>());
}

}  // namespace

Value Value::NoValue() { return Value(Kind::kNoValue); }

Value Value::Bool(bool b) {
  Value v(Kind::kBool);
  v.b_ = b;
  return v;
}

Value Value::Int(int64_t i) {
  Value v(Kind::kInt);
  v.i_ = i;
  return v;
}

Value Value::Uint(uint64_t u) {
  Value v(Kind::kUint);
  v.u_ = u;
  return v;
}

Value Value::Float(double f) {
  Value v(Kind::kFloat);
  v.f_ = f;
  return v;
}

Value Value::String(std::string s) { return Text(std::move(s), false); }

Value Value::Markup(std::string s) { return Text(std::move(s), true); }

Value Value::Text(std::string s, bool markup, const void* obj, const json::Codec* codec) {
  auto rep = std::make_shared<Rep>();
  rep->text = std::move(s);
  rep->markup = markup;
  rep->obj = obj;
  rep->codec = codec;
  return Value(Kind::kString, std::move(rep));
}

Value Value::List(std::vector<Value> items) {
  auto rep = std::make_shared<Rep>();
  rep->list = std::move(items);
  return Value(Kind::kList, std::move(rep));
}

Value Value::Map(std::map<std::string, Value> entries) {
  auto rep = std::make_shared<Rep>();
  rep->map = std::move(entries);
  return Value(Kind::kMap, std::move(rep));
}

Value Value::Record(std::vector<std::pair<std::string, Value>> fields) {
  auto rep = std::make_shared<Rep>();
  rep->fields = std::move(fields);
  return Value(Kind::kRecord, std::move(rep));
}

Value Value::Optional(Value held) {
  auto rep = std::make_shared<Rep>();
  rep->held = std::move(held);
  return Value(Kind::kOptional, std::move(rep));
}

Value Value::FromJSON(const json::Any& j) {
  switch (j.kind()) {
    case json::Any::Kind::kBool:
      return Bool(j.AsBool());
    case json::Any::Kind::kInt:
      return Int(j.AsInt());
    case json::Any::Kind::kUint:
      return Uint(j.AsUint());
    case json::Any::Kind::kFloat:
      return Float(j.AsFloat());
    case json::Any::Kind::kString:
      return String(j.AsString());
    case json::Any::Kind::kArray: {
      std::vector<Value> items;
      for (const json::Any& e : j.Elements()) items.push_back(FromJSON(e));
      return List(std::move(items));
    }
    case json::Any::Kind::kObject: {
      std::map<std::string, Value> entries;
      for (const auto& [k, e] : j.Members()) entries.emplace(k, FromJSON(e));
      return Map(std::move(entries));
    }
    case json::Any::Kind::kNull:
      break;
  }
  return Value();
}

Value Value::View(const void* obj, const json::Codec& codec) {
  auto view = [&](Kind kind) {
    auto rep = std::make_shared<Rep>();
    rep->obj = obj;
    rep->codec = &codec;
    return Value(kind, std::move(rep));
  };
  if (codec.record != nullptr) return view(Kind::kRecord);
  if (codec.inner != nullptr && codec.name == "*") {
    const auto* ops = static_cast<const jd::OptionalOps*>(codec.aux);
    if (!ops->has(obj)) return Value();
    return Optional(View(ops->get(const_cast<void*>(obj)), *codec.inner));
  }
  if (codec.inner != nullptr && codec.name == "[]") return view(Kind::kList);
  if (codec.inner != nullptr && codec.name == "map[string]") return view(Kind::kMap);

  // Primitives: the common ones read directly, the rest through their own JSON text.
  if (IsCodec(codec, json::PrimitiveCodec(json::Primitive::kString))) {
    return Text(*static_cast<const std::string*>(obj), false, obj, &codec);
  }
  if (IsCodec(codec, json::PrimitiveCodec(json::Primitive::kBool))) return Bool(*static_cast<const bool*>(obj));
  if (IntCodecIs<int64_t>(codec)) return Int(*static_cast<const int64_t*>(obj));
  if (IntCodecIs<int32_t>(codec)) return Int(*static_cast<const int32_t*>(obj));
  if (IntCodecIs<uint64_t>(codec)) return Uint(*static_cast<const uint64_t*>(obj));
  Result<std::string> text = json::MarshalWith(obj, codec);
  json::Any generic;
  if (!text.ok() || !json::UnmarshalWith(*text, &generic, json::CodecFor<json::Any>()).ok()) return Value();
  Value out = FromJSON(generic);
  // The view's own codec writes its JSON (a time keeps its form, a named text its type).
  if (out.kind_ == Kind::kString) return Text(out.AsString(), false, obj, &codec);
  return out;
}

bool Value::IsTrue() const {
  switch (kind_) {
    case Kind::kNil:
    case Kind::kNoValue:
      return false;
    case Kind::kBool:
      return b_;
    case Kind::kInt:
      return i_ != 0;
    case Kind::kUint:
      return u_ != 0;
    case Kind::kFloat:
      return f_ != 0;
    case Kind::kString:
    case Kind::kList:
    case Kind::kMap:
      return Len() != 0;
    case Kind::kRecord:
    case Kind::kOptional:
      return true;
  }
  return false;
}

const std::string& Value::AsString() const {
  return kind_ == Kind::kString ? rep_->text : EmptyText();
}

bool Value::IsMarkup() const { return kind_ == Kind::kString && rep_->markup; }

size_t Value::Len() const {
  if (kind_ == Kind::kString) return rep_->text.size();
  if (kind_ != Kind::kList && kind_ != Kind::kMap) return 0;
  if (rep_->codec == nullptr) return kind_ == Kind::kList ? rep_->list.size() : rep_->map.size();
  if (kind_ == Kind::kList) return static_cast<const jd::ListOps*>(rep_->codec->aux)->size(rep_->obj);
  return static_cast<const jd::MapOps*>(rep_->codec->aux)->size(rep_->obj);
}

Value Value::At(size_t i) const {
  if (kind_ != Kind::kList || i >= Len()) return Value();
  if (rep_->codec == nullptr) return rep_->list[i];
  const auto* ops = static_cast<const jd::ListOps*>(rep_->codec->aux);
  return View(ops->at(rep_->obj, i), *rep_->codec->inner);
}

std::vector<std::string> Value::Keys() const {
  std::vector<std::string> keys;
  if (kind_ != Kind::kMap) return keys;
  if (rep_->codec == nullptr) {
    for (const auto& [k, v] : rep_->map) keys.push_back(k);
    return keys;
  }
  static_cast<const jd::MapOps*>(rep_->codec->aux)
      ->each(rep_->obj, &keys, [](void* out, std::string_view key, const void*) {
        static_cast<std::vector<std::string>*>(out)->emplace_back(key);
      });
  return keys;
}

std::optional<Value> Value::Lookup(std::string_view key) const {
  if (kind_ != Kind::kMap) return std::nullopt;
  if (rep_->codec == nullptr) {
    auto it = rep_->map.find(std::string(key));
    if (it == rep_->map.end()) return std::nullopt;
    return it->second;
  }
  const void* found = static_cast<const jd::MapOps*>(rep_->codec->aux)->find(rep_->obj, key);
  if (found == nullptr) return std::nullopt;
  return View(found, *rep_->codec->inner);
}

std::optional<Value> Value::Field(std::string_view name) const {
  if (kind_ != Kind::kRecord) return std::nullopt;
  if (rep_->codec != nullptr) {
    const json::RecordType::Field* f = rep_->codec->record()->Find(name);
    if (f == nullptr) return std::nullopt;
    return View(f->Get(rep_->obj), *f->codec);
  }
  for (const auto& [n, v] : rep_->fields) {
    if (n == name) return v;
  }
  for (const auto& [n, v] : rep_->fields) {
    if (EqualFold(n, name)) return v;
  }
  return std::nullopt;
}

std::vector<std::pair<std::string, Value>> Value::Fields() const {
  if (kind_ != Kind::kRecord) return {};
  if (rep_->codec == nullptr) return rep_->fields;
  std::vector<std::pair<std::string, Value>> out;
  for (const json::RecordType::Field& f : rep_->codec->record()->fields()) {
    out.emplace_back(f.key, View(f.Get(rep_->obj), *f.codec));
  }
  return out;
}

Value Value::Elem() const { return kind_ == Kind::kOptional ? rep_->held : *this; }

Value Value::Indirect() const {
  Value v = *this;
  while (v.kind_ == Kind::kOptional) v = v.rep_->held;
  return v;
}

std::string Value::Print() const {
  switch (kind_) {
    case Kind::kNil:
      return "<nil>";
    case Kind::kNoValue:
      return "<no value>";
    case Kind::kBool:
      return b_ ? "true" : "false";
    case Kind::kInt:
      return FormatInt(i_);
    case Kind::kUint:
      return FormatUint(u_);
    case Kind::kFloat:
      return FormatFloat(f_, 'g');
    case Kind::kString:
      return rep_->text;
    case Kind::kOptional:
      return rep_->held.Print();
    case Kind::kList: {
      std::string out = "[";
      for (size_t i = 0, n = Len(); i < n; ++i) {
        if (i) out += ' ';
        out += At(i).Print();
      }
      return out + "]";
    }
    case Kind::kMap: {
      std::string out = "map[";
      bool first = true;
      for (const std::string& k : Keys()) {
        if (!first) out += ' ';
        first = false;
        out += k + ":" + Lookup(k)->Print();
      }
      return out + "]";
    }
    case Kind::kRecord: {
      std::string out = "{";
      bool first = true;
      for (const auto& [name, v] : Fields()) {
        if (!first) out += ' ';
        first = false;
        out += v.Print();
      }
      return out + "}";
    }
  }
  return "";
}

Result<std::string> Value::Marshal() const {
  if (rep_ != nullptr && rep_->codec != nullptr) return json::MarshalWith(rep_->obj, *rep_->codec);
  switch (kind_) {
    case Kind::kNil:
    case Kind::kNoValue:
      return std::string("null");
    case Kind::kBool:
      return std::string(b_ ? "true" : "false");
    case Kind::kInt:
      return FormatInt(i_);
    case Kind::kUint:
      return FormatUint(u_);
    case Kind::kFloat:
      return json::Marshal(f_);
    case Kind::kString:
      return json::QuoteString(rep_->text);
    case Kind::kOptional:
      return rep_->held.Marshal();
    case Kind::kList: {
      std::string out = "[";
      for (size_t i = 0; i < rep_->list.size(); ++i) {
        TIVRAK_ASSIGN_OR_RETURN(std::string e, rep_->list[i].Marshal());
        out += (i ? "," : "") + e;
      }
      return out + "]";
    }
    case Kind::kMap:
    case Kind::kRecord: {
      std::string out = "{";
      bool first = true;
      auto member = [&](const std::string& k, const Value& v) -> Status {
        TIVRAK_ASSIGN_OR_RETURN(std::string e, v.Marshal());
        out += (first ? "" : ",") + json::QuoteString(k) + ":" + e;
        first = false;
        return Ok();
      };
      if (kind_ == Kind::kMap) {
        for (const auto& [k, v] : rep_->map) TIVRAK_RETURN_IF_ERROR(member(k, v));
      } else {
        for (const auto& [k, v] : rep_->fields) TIVRAK_RETURN_IF_ERROR(member(k, v));
      }
      return out + "}";
    }
  }
  return std::string("null");
}

std::string Value::KindName() const {
  switch (kind_) {
    case Kind::kNil:
      return "nil";
    case Kind::kNoValue:
      return "no value";
    case Kind::kBool:
      return "bool";
    case Kind::kInt:
      return "int";
    case Kind::kUint:
      return "uint";
    case Kind::kFloat:
      return "float";
    case Kind::kString:
      return "string";
    case Kind::kList:
      return "list";
    case Kind::kMap:
      return "map";
    case Kind::kRecord:
      return "record";
    case Kind::kOptional:
      return "optional";
  }
  return "";
}

}  // namespace tivrak::provider::templates
