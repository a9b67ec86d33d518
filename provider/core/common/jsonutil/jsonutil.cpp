/*
 * Compares, filters and checks JSON text through three separate readers. The order-blind
 * comparison builds its own Node tree with a SAX handler, because numbers must keep their
 * spelling. The exact comparisons and the filters work on json::Any, which compares numbers by
 * value. The member check walks an ordered nlohmann tree beside the codec of the target type, so
 * the first unknown name reported is the first in the document. The tree walks recurse, so nesting
 * depth is bounded before they start.
 */
#include "provider/core/common/jsonutil/jsonutil.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <sstream>

#include "base/json_depth.h"

namespace tivrak::provider::common::jsonutil {

namespace {

// A decoded value that keeps numbers as their text.
struct Node {
  // The kind decides which of the fields below holds the value; the others stay at their defaults.
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = Kind::kNull;
  std::string text;  // number or string
  bool b = false;
  std::vector<Node> array;
  std::map<std::string, Node> object;
};

// Builds a Node tree from parser events. The stack holds the open containers, innermost last, and
// each new value goes into its top. A callback that returns false stops the parse, which makes
// Decode fail.
class Builder : public nlohmann::json_sax<nlohmann::json> {
 public:
  Node root;

  bool null() override { return Put(Node{}); }
  bool boolean(bool v) override {
    Node n;
    n.kind = Node::Kind::kBool;
    n.b = v;
    return Put(std::move(n));
  }
  bool number_integer(number_integer_t v) override { return Number(std::to_string(v)); }
  bool number_unsigned(number_unsigned_t v) override { return Number(std::to_string(v)); }
  // The source token is kept, not the double: "1.0" stays "1.0", and an integer too large for 64
  // bits arrives here with all its digits.
  bool number_float(number_float_t, const string_t& s) override { return Number(s); }
  bool string(string_t& s) override {
    Node n;
    n.kind = Node::Kind::kString;
    n.text = s;
    return Put(std::move(n));
  }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override {
    Node n;
    n.kind = Node::Kind::kObject;
    return Open(std::move(n));
  }
  bool key(string_t& k) override {
    // Held only until the value starts. Place uses it when a container opens, so keys inside that
    // container may overwrite it.
    key_ = k;
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override {
    Node n;
    n.kind = Node::Kind::kArray;
    return Open(std::move(n));
  }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  bool Number(std::string text) {
    Node n;
    n.kind = Node::Kind::kNumber;
    n.text = std::move(text);
    return Put(std::move(n));
  }
  // Places `n` in the innermost open container, or as the root; returns where it went.
  Node* Place(Node n) {
    if (stack_.empty()) {
      root = std::move(n);
      return &root;
    }
    Node* top = stack_.back();
    if (top->kind == Node::Kind::kArray) {
      top->array.push_back(std::move(n));
      return &top->array.back();
    }
    Node& slot = top->object[key_];  // a repeated key keeps the last value
    slot = std::move(n);
    return &slot;
  }
  bool Put(Node n) {
    Place(std::move(n));
    return true;
  }
  bool Open(Node n) {
    // Deeper text is refused as every reader refuses it: comparing it would recurse that deep.
    if (stack_.size() >= static_cast<size_t>(tivrak::json::kMaxDepth)) return false;
    // The stack needs the address of the stored node, not of the local one, or later children
    // would miss the tree.
    stack_.push_back(Place(std::move(n)));
    return true;
  }
  bool Close() {
    stack_.pop_back();
    return true;
  }

  // Pointers stay valid: a container's children are only appended while it is on top.
  std::vector<Node*> stack_;
  std::string key_;
};

bool Decode(std::string_view text, Node* out) {
  Builder b;
  // Not strict: only the first value counts, as a streaming decoder reads it.
  bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &b, nlohmann::json::input_format_t::json, false);
  // On failure `out` is left untouched, without the partly built tree.
  if (!ok) return false;
  *out = std::move(b.root);
  return true;
}

// Equality over two trees, recursing into containers. Numbers and strings compare by text, but the
// kind is checked first, so the string "1" never equals the number 1.
bool Equal(const Node& a, const Node& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case Node::Kind::kNull:
      return true;
    case Node::Kind::kBool:
      return a.b == b.b;
    case Node::Kind::kNumber:
    case Node::Kind::kString:
      return a.text == b.text;
    case Node::Kind::kObject:
      // With equal sizes and unique keys, finding each key of `a` in `b` is enough; no second pass
      // from `b` is needed.
      if (a.object.size() != b.object.size()) return false;
      for (const auto& [k, v] : a.object) {
        auto it = b.object.find(k);
        if (it == b.object.end() || !Equal(v, it->second)) return false;
      }
      return true;
    case Node::Kind::kArray: {
      if (a.array.size() != b.array.size()) return false;
      // Each element of `b` may be paired once, which makes repeats count: for [1,1,2] and [1,2,2]
      // the second 1 finds its only partner used and the result is false. Taking the first free
      // match is enough, since elements equal to the same one are equal to each other.
      std::vector<bool> used(b.array.size(), false);
      for (const Node& x : a.array) {
        bool paired = false;
        for (size_t j = 0; j < b.array.size(); ++j) {
          if (!used[j] && Equal(x, b.array[j])) {
            used[j] = paired = true;
            break;
          }
        }
        if (!paired) return false;
      }
      return true;
    }
  }
  return false;
}

}  // namespace

bool EqualIgnoringArrayOrder(std::string_view a, std::string_view b) {
  Node na, nb;
  if (!Decode(a, &na) || !Decode(b, &nb)) return false;
  return Equal(na, nb);
}

namespace {

// Whether brackets outside strings nest deeper than any reader accepts.
bool NestsTooDeep(std::string_view text) {
  int depth = 0;
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        // Skips the escaped character, so that \" does not end the string and brackets after it
        // are not counted.
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > tivrak::json::kMaxDepth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

// Returns null for an unknown name. The exact mode scans the fields itself because Find also
// accepts other letter cases.
const json::RecordType::Field* FieldOf(const json::RecordType& record, std::string_view key, KeyCase keys) {
  if (keys == KeyCase::kAny) return record.Find(key);
  for (const json::RecordType::Field& f : record.fields())
    if (f.key == key) return &f;
  return nullptr;
}

// Walks the value and its codec side by side and stops at the first unknown member. A value whose
// kind does not fit the codec passes, since this check is about names only.
Status Known(const nlohmann::ordered_json& node, const json::Codec& codec, KeyCase keys) {
  if (codec.record != nullptr) {
    if (!node.is_object()) return Ok();  // the decoder reports the kind
    const json::RecordType& record = *codec.record();
    for (auto it = node.begin(); it != node.end(); ++it) {
      const json::RecordType::Field* field = FieldOf(record, it.key(), keys);
      if (field == nullptr) return Errorf("json: unknown field \"{}\"", it.key());
      TIVRAK_RETURN_IF_ERROR(Known(it.value(), *field->codec, keys));
    }
    return Ok();
  }
  // No record and no inner codec means there are no member names to check below this point.
  if (codec.inner == nullptr) return Ok();
  const std::string_view name = codec.name;
  // The codec's name tells lists and maps from other wrappers that also have an inner codec.
  if (name.starts_with("[]")) {
    if (!node.is_array()) return Ok();
    for (const auto& e : node) TIVRAK_RETURN_IF_ERROR(Known(e, *codec.inner, keys));
    return Ok();
  }
  if (name.starts_with("map[")) {
    if (!node.is_object()) return Ok();
    // Only the values are checked: the keys of a map are data, not field names.
    for (const auto& e : node) TIVRAK_RETURN_IF_ERROR(Known(e, *codec.inner, keys));
    return Ok();
  }
  // The node is the same, only the codec is unwrapped. A null for an optional record then passes
  // as a non-object.
  return Known(node, *codec.inner, keys);  // an optional value or a pointer
}

}  // namespace

Result<std::string> FirstValue(std::string_view text) {
  // The base reader words syntax errors as the platform's tools do, and guards the depth.
  if (Result<tivrak::json::Any> first = tivrak::json::Any::ParseFirst(text); !first.ok()) return first.error();
  // Read a second time into an ordered value, because the result must keep the members in document
  // order. Extraction from the stream stops after one value, so trailing text does no harm.
  std::istringstream in{std::string(text)};
  nlohmann::ordered_json value;
  try {
    in >> value;
  } catch (const nlohmann::json::exception&) {
    return Error::New("invalid JSON value");
  }
  return value.dump();
}

Status CheckKnownMembers(std::string_view text, const json::Codec& codec, KeyCase keys) {
  // Must precede the walk, as Known recurses once per level.
  if (NestsTooDeep(text)) return tivrak::json::TooDeep();
  // Parsed without exceptions and as a whole, so text after the value is an error here;
  // UnmarshalFirstStrict cuts out the first value beforehand.
  nlohmann::ordered_json value = nlohmann::ordered_json::parse(text, nullptr, false);
  if (value.is_discarded()) return Error::New("invalid JSON");
  return Known(value, codec, keys);
}

namespace {

void Erase(json::Any::Object& members, const std::vector<std::string>& ignored) {
  for (const std::string& key : ignored) members.erase(key);
}

}  // namespace

bool JSONBytesEqual(std::string_view a, std::string_view b) {
  // Both must be exactly one JSON value each, as compacting them would require.
  Result<json::Any> x = json::Any::Parse(a);
  Result<json::Any> y = json::Any::Parse(b);
  return x.ok() && y.ok() && *x == *y;
}

bool JSONDocumentsEqual(std::string_view a, std::string_view b, const std::vector<std::string>& ignored) {
  // With nothing to leave out, the members need not be copied.
  if (ignored.empty()) return JSONBytesEqual(a, b);
  Result<json::Any> x = json::Any::Parse(a);
  Result<json::Any> y = json::Any::Parse(b);
  if (!x.ok() || !y.ok()) return false;
  // Works on a copy and drops top-level members only; a value that is no object comes back
  // unchanged.
  const auto without = [&ignored](const json::Any& v) {
    if (v.kind() != json::Any::Kind::kObject) return v;
    json::Any::Object members = v.Members();
    Erase(members, ignored);
    return json::Any(std::move(members));
  };
  return without(*x) == without(*y);
}

Result<json::Any> ObjectsWithout(std::string_view text, const std::vector<std::string>& ignored) {
  TIVRAK_ASSIGN_OR_RETURN(json::Any v, json::Any::Parse(text));
  if (v.kind() != json::Any::Kind::kArray) {
    return Error::New("json: cannot unmarshal value into an array of objects");
  }
  json::Any::Array out;
  out.reserve(v.Elements().size());
  for (const json::Any& e : v.Elements()) {
    // One element of another kind fails the whole list, even if the others are objects.
    if (e.kind() != json::Any::Kind::kObject) {
      return Error::New("json: cannot unmarshal array element into an object");
    }
    json::Any::Object members = e.Members();
    Erase(members, ignored);
    out.emplace_back(std::move(members));
  }
  return json::Any(std::move(out));
}

json::Any KeptOfAnswer(const json::Any& answer, const json::Any& prior) {
  using K = json::Any::Kind;
  if (answer.kind() == K::kObject && prior.kind() == K::kObject) {
    json::Any::Object kept;
    for (const auto& [key, value] : answer.Members()) {
      // A member missing from `prior` is dropped, and one missing from the answer is not added, so
      // the result can have fewer members than either.
      if (const json::Any* before = prior.Find(key)) kept.emplace(key, KeptOfAnswer(value, *before));
    }
    return json::Any(std::move(kept));
  }
  // An empty prior list says nothing about which members to keep, so the answer stays whole.
  if (answer.kind() != K::kArray || prior.kind() != K::kArray || prior.size() == 0) return answer;
  const json::Any::Array& was = prior.Elements();
  // A prior element can claim only one answered element, so duplicates are paired one to one.
  std::vector<bool> taken(was.size(), false);
  json::Any::Array kept;
  kept.reserve(answer.size());
  for (size_t i = 0; i < answer.size(); ++i) {
    const json::Any& element = answer.Elements()[i];
    std::optional<json::Any> same;
    // Its own position first, then the others: a list the platform reorders keeps each element's
    // members.
    for (size_t step = 0; step < was.size() && !same; ++step) {
      // Wraps around from the element's own index: with three prior elements, index 1 tries 1, 2,
      // then 0.
      const size_t j = (i + step) % was.size();
      if (taken[j]) continue;
      json::Any k = KeptOfAnswer(element, was[j]);
      // A match means the answer, cut down to this prior element's members, says just what the
      // prior said. With prior {"a":2}, the answer {"a":2,"d":0} is cut to {"a":2} and matches.
      if (k == was[j]) {
        taken[j] = true;
        same = std::move(k);
      }
    }
    if (same) {
      kept.push_back(std::move(*same));
    } else {
      // No prior element matches, so the value has changed: {"a":2,"d":0} against {"a":1} at the
      // same index becomes {"a":2}. This fallback does not claim the prior element, which a later
      // one may still match.
      kept.push_back(i < was.size() ? KeptOfAnswer(element, was[i]) : element);
    }
  }
  return json::Any(std::move(kept));
}

}  // namespace tivrak::provider::common::jsonutil
