/*
 * Builds, edits, parses and prints a JSON tree. ParseJson feeds nlohmann's SAX events to a
 * Builder, which hangs each value under the innermost open container and hands back the finished
 * root. Dump goes the other way, with DumpTo recursing through the tree and appending to one
 * string. Parsing refuses duplicate member names and Set keeps names unique, but Object takes its
 * members as given.
 */
#include "testing/tfdriver/json.h"

#include <nlohmann/json.hpp>

namespace tivrak::tfdriver {

Json Json::Bool(bool b) {
  Json j;
  j.kind = Kind::kBool;
  j.boolean = b;
  return j;
}
// The literal is stored unchecked and Dump writes it unquoted, so the caller must pass valid JSON
// number text.
Json Json::Number(std::string literal) {
  Json j;
  j.kind = Kind::kNumber;
  j.text = std::move(literal);
  return j;
}
Json Json::String(std::string s) {
  Json j;
  j.kind = Kind::kString;
  j.text = std::move(s);
  return j;
}
Json Json::Array(std::vector<Json> items) {
  Json j;
  j.kind = Kind::kArray;
  j.items = std::move(items);
  return j;
}
Json Json::Object(std::vector<std::pair<std::string, Json>> members) {
  Json j;
  j.kind = Kind::kObject;
  j.members = std::move(members);
  return j;
}

// A linear scan in which the first match wins. The pointer refers into members, so an append or an
// Erase can invalidate it.
const Json* Json::Find(std::string_view key) const {
  for (const auto& [k, v] : members) {
    if (k == key) return &v;
  }
  return nullptr;
}
Json* Json::Find(std::string_view key) {
  for (auto& [k, v] : members) {
    if (k == key) return &v;
  }
  return nullptr;
}
// Replacing keeps the member's place: setting "a" to 3 in {"a":1,"b":2} gives {"a":3,"b":2}, while
// a new key goes to the end.
void Json::Set(std::string key, Json v) {
  if (Json* old = Find(key)) {
    *old = std::move(v);
    return;
  }
  members.emplace_back(std::move(key), std::move(v));
}
void Json::Erase(std::string_view key) {
  std::erase_if(members, [&](const auto& m) { return m.first == key; });
}

std::string_view Json::KindName() const {
  switch (kind) {
    case Kind::kNull: return "null";
    case Kind::kBool: return "bool";
    case Kind::kNumber: return "number";
    case Kind::kString: return "string";
    case Kind::kArray: return "array";
    case Kind::kObject: return "object";
  }
  return "value";
}

// Adds the surrounding quotes and escapes. The text must be valid UTF-8, because dump() by default
// throws on other bytes.
std::string QuoteJson(std::string_view s) { return nlohmann::json(std::string(s)).dump(); }

namespace {
void DumpTo(const Json& j, std::string& out) {
  switch (j.kind) {
    case Json::Kind::kNull: out += "null"; break;
    case Json::Kind::kBool: out += j.boolean ? "true" : "false"; break;
    case Json::Kind::kNumber: out += j.text; break;
    case Json::Kind::kString: out += QuoteJson(j.text); break;
    case Json::Kind::kArray:
      out += '[';
      for (size_t i = 0; i < j.items.size(); ++i) {
        if (i) out += ',';
        DumpTo(j.items[i], out);
      }
      out += ']';
      break;
    case Json::Kind::kObject:
      out += '{';
      for (size_t i = 0; i < j.members.size(); ++i) {
        if (i) out += ',';
        out += QuoteJson(j.members[i].first);
        out += ':';
        DumpTo(j.members[i].second, out);
      }
      out += '}';
      break;
  }
}

// Builds the tree from nlohmann's SAX events, which hand over the literal of every float (and
// of integers too large for 64 bits).
class Builder : public nlohmann::json_sax<nlohmann::json> {
 public:
  bool null() override { return Add(Json::Null()); }
  bool boolean(bool v) override { return Add(Json::Bool(v)); }
  bool number_integer(number_integer_t v) override { return Add(Json::Number(std::to_string(v))); }
  bool number_unsigned(number_unsigned_t v) override { return Add(Json::Number(std::to_string(v))); }
  // Takes the literal, not the parsed double, so 1.50 stays 1.50.
  bool number_float(number_float_t, const string_t& s) override { return Add(Json::Number(s)); }
  bool string(string_t& v) override { return Add(Json::String(std::move(v))); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return Open(Json::Object()); }
  // The name waits in key_ until its value arrives. If that value is an object, Open stores it
  // under the name before the inner keys overwrite key_.
  bool key(string_t& k) override {
    key_ = std::move(k);
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(Json::Array()); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    error_ = ex.what();
    return false;
  }

  Json root;
  std::string error_;

 private:
  bool Add(Json v) {
    if (stack_.empty()) {
      root = std::move(v);
      return true;
    }
    Json* top = stack_.back();
    if (top->kind == Json::Kind::kArray) {
      top->items.push_back(std::move(v));
    } else {
      if (top->Find(key_)) {
        error_ = "duplicate object member " + QuoteJson(key_);
        return false;
      }
      top->members.emplace_back(std::move(key_), std::move(v));
    }
    return true;
  }
  // Finds the container that Add has just stored, so it must run straight after Add and before the
  // push onto stack_.
  Json* Last() {
    if (stack_.empty()) return &root;
    Json* top = stack_.back();
    return top->kind == Json::Kind::kArray ? &top->items.back() : &top->members.back().second;
  }
  bool Open(Json v) {
    // The check sees the containers already open, so 201 nested levels pass and the next is
    // refused. This also bounds DumpTo's recursion on parsed trees.
    if (stack_.size() > 200) {
      error_ = "JSON nested too deeply";
      return false;
    }
    if (!Add(std::move(v))) return false;
    stack_.push_back(Last());
    return true;
  }
  bool Close() {
    stack_.pop_back();
    return true;
  }

  // The open containers, outermost first. The pointers stay valid because a vector grows only
  // while its owner is on top, when none of its elements is open.
  std::vector<Json*> stack_;
  std::string key_;
};
}  // namespace

std::string Json::Dump() const {
  std::string out;
  DumpTo(*this, out);
  return out;
}

Result<Json> ParseJson(std::string_view text) {
  Builder b;
  // The final true makes parsing strict: anything but whitespace after the first value is an
  // error.
  bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &b, nlohmann::json::input_format_t::json, true);
  if (!ok) return Error::New("invalid JSON: " + (b.error_.empty() ? std::string("malformed input") : b.error_));
  return std::move(b.root);
}

}  // namespace tivrak::tfdriver
