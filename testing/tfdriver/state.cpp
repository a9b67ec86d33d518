/*
 * Holds the driver's stored objects and converts them to and from a state file's JSON. Current
 * objects are keyed by address, one for each; deposed objects sit in a separate list that lookup
 * by address does not see. Writing splits an address into mode, type and name, and reading joins
 * them again, so the two directions must change together. Private data travels as base64 text
 * inside the JSON.
 */
#include "testing/tfdriver/state.h"

#include <fmt/format.h>

#include "testing/tfdriver/builtin.h"
#include "testing/tfdriver/json.h"

namespace tivrak::tfdriver {

const ObjectState* State::Find(std::string_view address) const {
  auto it = objects_.find(address);
  return it == objects_.end() ? nullptr : &it->second;
}

// Replaces any object already stored at the address. The key is copied first because the object is
// moved from on the next line.
void State::Set(ObjectState object) {
  std::string key = object.address;
  objects_[key] = std::move(object);
}

// An address that is not stored is ignored.
void State::Remove(std::string_view address) {
  auto it = objects_.find(address);
  if (it != objects_.end()) objects_.erase(it);
}

namespace {

// Collects bytes in acc and emits a character for every 6 bits. "Hi" gives 18, 6 and then 4
// left-over bits, 1001, which are padded to 100100 (36), so the result is "SGk=". Old bits shifted
// out of acc do no harm, as only the lowest ones are read.
std::string Base64(std::string_view in) {
  static const char* tbl = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  for (unsigned char c : in) {
    acc = (acc << 8) | c;
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out += tbl[(acc >> bits) & 63];
    }
  }
  if (bits > 0) out += tbl[(acc << (6 - bits)) & 63];
  while (out.size() % 4) out += '=';
  return out;
}

// Reverses Base64 and stops at the first '='. For "SGk=" the 18 bits give two bytes, and the last
// 2 padding bits are dropped. Any other character outside the alphabet, white space included, is
// an error.
Result<std::string> Unbase64(std::string_view in) {
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  for (char c : in) {
    int v;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    else if (c >= '0' && c <= '9') v = c - '0' + 52;
    else if (c == '+') v = 62;
    else if (c == '/') v = 63;
    else if (c == '=') break;
    else return Error::New("private: invalid base64");
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xff));
    }
  }
  return out;
}

Json ObjectJson(const ObjectState& o, const std::string& deposed_key) {
  Json inst = Json::Object();
  inst.Set("schema_version", Json::Number(std::to_string(o.schema_version)));
  // Empty or unparsable attributes are written as null, so the file stays valid JSON.
  auto attrs = ParseJson(o.attributes_json.empty() ? "null" : o.attributes_json);
  inst.Set("attributes", attrs.ok() ? *attrs : Json::Null());
  // Private data is arbitrary bytes, which a JSON string cannot hold directly. This field and the
  // ones below are left out when unset, and the reader then keeps its defaults.
  if (!o.private_.empty()) inst.Set("private", Json::String(Base64(o.private_)));
  if (o.tainted) inst.Set("status", Json::String("tainted"));
  if (!deposed_key.empty()) inst.Set("deposed", Json::String(deposed_key));
  if (o.create_before_destroy) inst.Set("create_before_destroy", Json::Bool(true));
  if (!o.dependencies.empty()) {
    Json deps = Json::Array();
    for (const auto& d : o.dependencies) deps.items.push_back(Json::String(d));
    inst.Set("dependencies", deps);
  }
  return inst;
}

}  // namespace

namespace {
// How a state file names the built-in provider's objects' provider.
std::string BuiltinInState() { return fmt::format("provider[\"{}\"]", kBuiltinProvider); }
}  // namespace

std::string State::ToJSON() const {
  Json resources = Json::Array();
  auto add = [&](const ObjectState& o, const std::string& deposed_key) {
    bool data = o.IsData();
    // Skips the 5 characters of "data.". The name is then all that follows the first dot:
    // "data.t.a" leaves "t.a" and gives "a".
    std::string rest = data ? o.address.substr(5) : o.address;
    std::string name = rest.substr(rest.find('.') + 1);
    Json r = Json::Object();
    r.Set("mode", Json::String(data ? "data" : "managed"));
    r.Set("type", Json::String(o.type));
    r.Set("name", Json::String(name));
    // An empty alias is written as plain "provider" and alias "west" as "provider.west". The
    // built-in provider has its own form, which the reader compares exactly.
    r.Set("provider", Json::String(o.provider_alias == kBuiltinProvider ? BuiltinInState()
                                   : o.provider_alias.empty()         ? "provider"
                                                                      : "provider." + o.provider_alias));
    r.Set("instances", Json::Array({ObjectJson(o, deposed_key)}));
    resources.items.push_back(std::move(r));
  };
  for (const auto& [k, o] : objects_) add(o, "");
  // Deposed keys come from the position in the list, starting at "00000001", and are not kept with
  // the object.
  for (size_t i = 0; i < deposed_.size(); ++i) add(deposed_[i], fmt::format("{:08x}", i + 1));
  Json root = Json::Object();
  root.Set("version", Json::Number("4"));
  root.Set("resources", std::move(resources));
  return root.Dump();
}

// Builds a state from JSON and fails as a whole on a malformed resource or private value. Without
// a "resources" member the result is an empty state.
Result<State> State::FromJSON(std::string_view json) {
  TIVRAK_ASSIGN_OR_RETURN(Json root, ParseJson(json));
  State st;
  const Json* resources = root.Find("resources");
  if (!resources) return st;
  if (!resources->IsArray()) return Error::New("state: \"resources\" must be an array");
  for (const Json& r : resources->items) {
    const Json* mode = r.Find("mode");
    const Json* type = r.Find("type");
    const Json* name = r.Find("name");
    const Json* instances = r.Find("instances");
    if (!type || !type->IsString() || !name || !name->IsString() || !instances || !instances->IsArray()) {
      return Error::New("state: each resource needs type, name and instances");
    }
    // A missing mode counts as managed; only the exact text "data" marks a data source.
    bool data = mode && mode->IsString() && mode->text == "data";
    for (const Json& inst : instances->items) {
      ObjectState o;
      o.type = type->text;
      o.address = (data ? "data." : "") + type->text + "." + name->text;
      // The built-in form is tested first. Otherwise the 9 characters of "provider." are cut off,
      // and any other text, plain "provider" included, leaves the alias empty.
      if (const Json* p = r.Find("provider"); p && p->IsString() && p->text == BuiltinInState()) {
        o.provider_alias = std::string(kBuiltinProvider);
      } else if (p && p->IsString() && p->text.rfind("provider.", 0) == 0) {
        o.provider_alias = p->text.substr(9);
      }
      if (const Json* v = inst.Find("schema_version")) o.schema_version = std::stoll(v->text.empty() ? "0" : v->text);
      if (const Json* a = inst.Find("attributes")) o.attributes_json = a->Dump();
      if (const Json* p = inst.Find("private"); p && p->IsString()) {
        TIVRAK_ASSIGN_OR_RETURN(o.private_, Unbase64(p->text));
      }
      if (const Json* s = inst.Find("status"); s && s->IsString()) o.tainted = s->text == "tainted";
      if (const Json* c = inst.Find("create_before_destroy"); c && c->kind == Json::Kind::kBool) o.create_before_destroy = c->boolean;
      if (const Json* deps = inst.Find("dependencies"); deps && deps->IsArray()) {
        for (const Json& d : deps->items) {
          if (d.IsString()) o.dependencies.push_back(d.text);
        }
      }
      // The key's value is dropped and only its presence matters. Passing a deposed object to Set
      // would overwrite the current object at the same address.
      if (const Json* dep = inst.Find("deposed"); dep && dep->IsString()) {
        st.deposed_.push_back(std::move(o));
      } else {
        st.Set(std::move(o));
      }
    }
  }
  return st;
}

}  // namespace tivrak::tfdriver
