#include "docsgen/lifecycle.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

#include "provider/core/common/gone/gone.h"
#include "testing/tfdriver/config.h"
#include "tfplugin/value/codec.h"

namespace tivrak::docsgen::lifecycle {

namespace fs = std::filesystem;

std::string Failed(const tfdriver::RunResult& r) { return r.ok() ? "" : r.Report(); }

std::string NothingLeft(const tfdriver::RunResult& r, const tfdriver::Driver& d) {
  if (!r.ok()) return r.Report();
  const std::vector<std::string> left = d.StateAddresses();
  return left.empty() ? "" : "left in state:\n" + Lines(left) + r.Report();
}

std::string NotEmpty(const tfdriver::RunResult& r, std::string_view what) {
  return r.Empty() ? "" : std::string(what) + ":\n" + r.Report();
}

bool NeverSent(const TypeInfo& t, const std::string& path) {
  const auto within = [&](const std::string& p) { return path == p || path.starts_with(p + "."); };
  return within("timeouts") || std::any_of(t.never_sent.begin(), t.never_sent.end(), within);
}

bool IsMeta(const std::string& key) {
  return key == "provider" || key == "depends_on" || key == "lifecycle" || key == "count" || key == "for_each" ||
         key == "//";
}

// Whether a value of the configuration as written is a literal: no reference ("${...}", as
// opposed to "$${"), no unknown input variable, no call left to evaluate.
bool IsLiteral(const Json& v) {
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    for (size_t i = s.find("${"); i != std::string::npos; i = s.find("${", i + 1)) {
      if (i == 0 || s[i - 1] != '$') return false;
    }
    return true;
  }
  if (v.is_object()) {
    if (v.contains(tfdriver::kUnknownMarker) || v.contains("$call")) return false;
    return std::all_of(v.begin(), v.end(), [](const Json& m) { return IsLiteral(m); });
  }
  if (v.is_array()) return std::all_of(v.begin(), v.end(), [](const Json& e) { return IsLiteral(e); });
  return true;
}


// Where a resource block's body is in a configuration's JSON, whichever of Terraform's JSON
// forms (objects or lists of them) holds it.
namespace {

std::optional<Pointer> BodyIn(const Json& cfg, const std::string& section, const std::string& type,
                              const std::string& name) {
  const auto find = [](const Json& at, const std::string& key, const Pointer& p) -> std::optional<Pointer> {
    if (at.is_object() && at.contains(key)) return p / key;
    if (at.is_array()) {
      for (size_t i = 0; i < at.size(); ++i) {
        if (at[i].is_object() && at[i].contains(key)) return p / i / key;
      }
    }
    return std::nullopt;
  };
  auto types = find(cfg, section, Pointer());
  if (!types) return std::nullopt;
  auto byName = find(cfg.at(*types), type, *types);
  if (!byName) return std::nullopt;
  return find(cfg.at(*byName), name, *byName);
}

}  // namespace

std::optional<Pointer> BodyOf(const Json& cfg, const std::string& type, const std::string& name) {
  return BodyIn(cfg, "resource", type, name);
}

std::optional<Pointer> BodyAt(const Json& cfg, const std::string& address) {
  const bool data = address.starts_with("data.");
  const std::string rest = data ? address.substr(5) : address;
  const size_t dot = rest.find('.');
  if (dot == std::string::npos) return std::nullopt;
  return BodyIn(cfg, data ? "data" : "resource", rest.substr(0, dot), rest.substr(dot + 1));
}

// The literal arguments at every depth of a body (blocks, and attributes of objects or of lists
// of objects: the arguments within them), each whole where it is a value of its own (a text, a
// number, a list of them).
void ArgumentsOf(const Json& written, const Json& run, const Pointer& where, const std::string& path,
                 const std::string& schema, const std::string& address, std::vector<Argument>& out) {
  for (auto it = written.begin(); it != written.end(); ++it) {
    const std::string& key = it.key();
    if (IsMeta(key) || !run.contains(key)) continue;
    const Json& w = it.value();
    const Json& r = run.at(key);
    const std::string p = path.empty() ? key : path + "." + key;
    const std::string s = schema.empty() ? key : schema + "." + key;
    const bool blocks = w.is_object() && w.contains(tfdriver::kBlocksMarker);
    const Json& elements = blocks ? w.at(tfdriver::kBlocksMarker) : w;
    const Json& run_elements = blocks ? r.at(tfdriver::kBlocksMarker) : r;
    if (elements.is_array() && !elements.empty() && elements.front().is_object() &&
        !elements.front().contains(tfdriver::kUnknownMarker)) {
      for (size_t i = 0; i < elements.size() && i < run_elements.size(); ++i) {
        const Pointer at = blocks ? where / key / std::string(tfdriver::kBlocksMarker) / i : where / key / i;
        ArgumentsOf(elements[i], run_elements[i], at, p + "[" + std::to_string(i) + "]", s, address, out);
      }
      continue;
    }
    if (w.is_object() && !w.contains(tfdriver::kUnknownMarker) && !w.contains("$call") && !w.empty()) {
      ArgumentsOf(w, r, where / key, p, s, address, out);
      continue;
    }
    // An empty list or object has no member to change.
    if (IsLiteral(w) && !((w.is_array() || w.is_object()) && w.empty())) out.push_back({address, where / key, p, s, r});
  }
}

namespace {

// Each of the example's blocks of its own type: its address, its body as written and as the run
// holds it, and where that is in the run's JSON.
void EachBody(const LoadedExample& ex,
              const std::function<void(const std::string&, const Json&, const Json&, const Pointer&)>& f) {
  const Json written = Json::parse(ex.config.json());
  const Json run = Json::parse(ex.run.json());
  for (const std::string& address : ex.main_addresses) {
    const size_t dot = address.find('.');
    const auto w = BodyOf(written, address.substr(0, dot), address.substr(dot + 1));
    const auto r = BodyOf(run, address.substr(0, dot), address.substr(dot + 1));
    if (w && r) f(address, written.at(*w), run.at(*r), *r);
  }
}

}  // namespace

std::vector<Argument> Arguments(const LoadedExample& ex) {
  std::vector<Argument> out;
  EachBody(ex, [&](const std::string& address, const Json& written, const Json& run, const Pointer& where) {
    ArgumentsOf(written, run, where, "", "", address, out);
  });
  return out;
}

namespace {

namespace value = tfplugin::value;

// A JSON pointer's tokens, unescaped.
std::vector<std::string> SplitPointer(const Pointer& p) {
  std::vector<std::string> out;
  const std::string text = p.to_string();
  for (size_t i = 0; i < text.size();) {
    const size_t next = text.find('/', i + 1);
    std::string token = text.substr(i + 1, next == std::string::npos ? std::string::npos : next - i - 1);
    for (size_t at = token.find('~'); at != std::string::npos; at = token.find('~', at + 1)) {
      token.replace(at, 2, token[at + 1] == '1' ? "/" : "~");
    }
    out.push_back(std::move(token));
    i = next == std::string::npos ? text.size() : next;
  }
  return out;
}

Shape ShapeOf(const value::Attribute& a);

std::vector<Member> MembersOf(const std::vector<value::Attribute>& attributes,
                              const std::vector<value::NestedBlock>& blocks) {
  std::vector<Member> out;
  for (const value::Attribute& a : attributes) out.push_back({a.name, ShapeOf(a)});
  for (const value::NestedBlock& b : blocks) {
    Shape s{.form = Shape::Form::kBlocks, .required = b.min_items > 0, .optional = b.min_items == 0,
            .deprecated = b.block->deprecated, .min_items = b.min_items};
    s.members = MembersOf(b.block->attributes, b.block->block_types);
    out.push_back({b.type_name, std::move(s)});
  }
  return out;
}

// An attribute of an object type, or a collection of one, holds arguments of its own.
Shape ShapeOfType(const value::Type& type, bool required, bool optional, bool computed) {
  Shape s{.type = type, .required = required, .optional = optional, .computed = computed};
  const value::Type* object = &type;
  if (type.IsCollection() && type.Element().kind() == value::TypeKind::kObject) {
    object = &type.Element();
    s.form = type.kind() == value::TypeKind::kMap ? Shape::Form::kMap : Shape::Form::kObjects;
  } else if (type.kind() == value::TypeKind::kObject) {
    s.form = Shape::Form::kObject;
  } else {
    return s;
  }
  s.every_member = true;
  for (const auto& [name, t] : object->Attributes()) {
    const bool left_out = object->OptionalAttributes().count(name) > 0;
    s.members.push_back({name, ShapeOfType(t, !left_out, left_out, false)});
  }
  return s;
}

Shape ShapeOf(const value::Attribute& a) {
  if (!a.nested) {
    Shape s = ShapeOfType(a.type, a.required, a.optional, a.computed);
    s.deprecated = a.deprecated;
    return s;
  }
  Shape s{.required = a.required, .optional = a.optional, .computed = a.computed, .deprecated = a.deprecated};
  switch (a.nested->nesting) {
    case value::NestingMode::kList:
    case value::NestingMode::kSet: s.form = Shape::Form::kObjects; break;
    case value::NestingMode::kMap: s.form = Shape::Form::kMap; break;
    default: s.form = Shape::Form::kObject; break;
  }
  s.members = MembersOf(a.nested->attributes, {});
  return s;
}

bool IsContainer(const Shape& s) { return s.form != Shape::Form::kValue; }

// Where the members of a container not written go: its one object, its first element, or the
// object under a key of the walk's own.
constexpr const char* kMadeKey = "example";

struct Place {
  Pointer where, in_block;
  std::string path;
};

Place FirstElement(const Shape& s, const Place& at) {
  switch (s.form) {
    case Shape::Form::kObjects: return {at.where / 0, at.in_block / 0, at.path + "[0]"};
    case Shape::Form::kBlocks:
      return {at.where / std::string(tfdriver::kBlocksMarker) / 0, at.in_block / 0, at.path + "[0]"};
    case Shape::Form::kMap: return {at.where / kMadeKey, at.in_block / kMadeKey, at.path + "." + kMadeKey};
    default: return at;
  }
}

// The walk of one object's members (a block's body, a nested object, an element of a list of
// them): what `run` writes of them and, in the first element of what holds them (`first`), every
// other one. `run` is null inside a container the example does not write.
void Every(const std::vector<Member>& members, const Json* written, const Json* run, const Place& at,
           const std::string& schema, const std::string& address, const std::string& within, bool first,
           std::vector<Argument>& out) {
  for (const Member& m : members) {
    const Shape& s = m.shape;
    if (!s.required && !s.optional) continue;  // computed alone: no user writes it
    // The schema-map toolkit's own `id`, which it calls optional: no user writes it.
    if (at.path.empty() && m.name == "id" && s.computed) continue;
    const Place here{at.where / m.name, at.in_block / m.name, at.path.empty() ? m.name : at.path + "." + m.name};
    const std::string sp = schema.empty() ? m.name : schema + "." + m.name;
    const bool is_written = run && run->contains(m.name) && !run->at(m.name).is_null() && written &&
                            written->contains(m.name);
    if (is_written) {
      const Json& w = written->at(m.name);
      const Json& r = run->at(m.name);
      const bool whole = !IsContainer(s) || !(w.is_object() || w.is_array()) ||
                         (w.is_object() && (w.contains(tfdriver::kUnknownMarker) || w.contains("$call")));
      if (whole) {
        out.push_back({.address = address, .where = here.where, .path = here.path, .schema = sp, .value = r,
                       .written = true, .literal = IsLiteral(w), .within = within, .shape = s,
                       .in_block = here.in_block});
        continue;
      }
      const bool blocks = w.is_object() && w.contains(tfdriver::kBlocksMarker);
      const Json& we = blocks ? w.at(tfdriver::kBlocksMarker) : w;
      const Json& re = blocks ? r.at(tfdriver::kBlocksMarker) : r;
      if (s.form == Shape::Form::kObject) {
        Every(s.members, &w, &r, here, sp, address, within, first, out);
        continue;
      }
      if (s.form == Shape::Form::kMap) {
        bool first_key = first;
        for (auto it = re.begin(); it != re.end(); ++it) {
          if (!we.contains(it.key())) continue;
          const Place key{here.where / it.key(), here.in_block / it.key(), here.path + "." + it.key()};
          Every(s.members, &we.at(it.key()), &it.value(), key, sp, address, within, first_key, out);
          first_key = false;
        }
        continue;
      }
      if (re.is_array() && !re.empty()) {
        for (size_t i = 0; i < re.size() && i < we.size(); ++i) {
          const Pointer w_at = blocks ? here.where / std::string(tfdriver::kBlocksMarker) / i : here.where / i;
          const Place element{w_at, here.in_block / i, here.path + "[" + std::to_string(i) + "]"};
          Every(s.members, &we[i], &re[i], element, sp, address, within, first && i == 0, out);
        }
        continue;
      }
      // An empty list or set of them is as if not written.
    }
    if (!first) continue;
    // Within an object or block the walk adds, its own blocks and objects come in only where they
    // must (Made makes them): a schema may nest them without end.
    if (!run && IsContainer(s)) continue;
    out.push_back({.address = address, .where = here.where, .path = here.path, .schema = sp, .value = Json(),
                   .written = false, .literal = true, .within = within, .shape = s, .in_block = here.in_block});
    if (IsContainer(s)) {
      Every(s.members, nullptr, nullptr, FirstElement(s, here), sp, address, within.empty() ? here.path : within,
            true, out);
    }
  }
}

}  // namespace

std::vector<Argument> EveryArgument(const LoadedExample& ex, const TypeInfo& t) {
  const std::vector<Member> members = MembersOf(t.schema.block.attributes, t.schema.block.block_types);
  std::vector<Argument> out;
  EachBody(ex, [&](const std::string& address, const Json& written, const Json& run, const Pointer& where) {
    Every(members, &written, &run, {where, Pointer(), ""}, "", address, "", true, out);
  });
  return out;
}

std::vector<std::string> ConflictingWith(const TypeInfo& t, const std::string& schema) {
  std::set<std::string> out;
  for (const Rule& r : t.rules) {
    const bool in = std::find(r.paths.begin(), r.paths.end(), schema) != r.paths.end();
    if (!in || r.paths.empty()) continue;
    if (r.kind == Rule::Kind::kConflicting) {
      if (r.paths.front() == schema) {
        out.insert(r.paths.begin() + 1, r.paths.end());
      } else {
        out.insert(r.paths.front());
      }
    } else if (r.kind == Rule::Kind::kAtMostOne || r.kind == Rule::Kind::kExactlyOne) {
      out.insert(r.paths.begin(), r.paths.end());
    }
  }
  out.erase(schema);
  return {out.begin(), out.end()};
}

const AttrFacts* FactsOf(const TypeInfo& t, const std::string& schema) {
  const auto f = t.facts.find(schema);
  return f == t.facts.end() ? nullptr : &f->second;
}

Json StoredAt(const tfdriver::Driver& d, const Argument& a) {
  const std::optional<value::Value> v = d.StateValue(a.address);
  if (!v || v->IsNull()) return Json();
  const Result<std::string> text = value::EncodeJSON(*v, v->type());
  if (!text.ok()) return Json();
  const Json state = Json::parse(*text, nullptr, false);
  const Json* at = &state;
  for (const std::string& token : SplitPointer(a.in_block)) {
    if (at->is_array()) {
      const size_t i = std::strtoul(token.c_str(), nullptr, 10);
      if (i >= at->size()) return Json();
      at = &(*at)[i];
    } else if (at->is_object()) {
      // A single block or object the configuration writes as a list of one.
      if (!at->contains(token) && token == "0") continue;
      if (!at->contains(token)) return Json();
      at = &at->at(token);
    } else {
      return Json();
    }
  }
  return *at;
}

namespace {

// A text with its last run of digits one higher ("ctr_1-AB" is "ctr_2-AB", "1h" is "2h"); none
// without digits.
std::optional<std::string> NextNumbered(const std::string& s) {
  const size_t last = s.find_last_of("0123456789");
  if (last == std::string::npos) return std::nullopt;
  std::string out = s;
  for (size_t i = last + 1; i-- > 0;) {
    if (!std::isdigit(static_cast<unsigned char>(out[i]))) {
      out.insert(i + 1, "1");
      return out;
    }
    if (out[i] != '9') {
      ++out[i];
      return out;
    }
    out[i] = '0';
  }
  return "1" + out;
}


// What stands for a reference in a text whose literal part is changed (DerivedAround).
bool HasMark(const Json& v) {
  return v.is_string() && v.get_ref<const std::string&>().find("@@ref") != std::string::npos;
}

// A JSON document with one member changed: its first true or false the other, else its first
// number one higher, else its first text in the same shape (none that stands for a reference);
// none when it holds none of them.
std::optional<Json> OtherDocument(const Json& doc) {
  for (const auto want : {Json::value_t::boolean, Json::value_t::number_integer, Json::value_t::number_unsigned,
                          Json::value_t::number_float, Json::value_t::string}) {
    std::optional<Json::json_pointer> at;
    std::function<void(const Json&, const Json::json_pointer&)> find = [&](const Json& j, const Json::json_pointer& p) {
      if (at) return;
      if (j.type() == want && !HasMark(j)) {
        at = p;
        return;
      }
      if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) find(it.value(), p / it.key());
      } else if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i) find(j[i], p / i);
      }
    };
    find(doc, Json::json_pointer());
    if (!at || at->empty()) continue;
    if (auto other = Derived(doc.at(*at), nullptr)) {
      Json out = doc;
      out[*at] = *other;
      return out;
    }
  }
  return std::nullopt;
}

// Another text of the same shape: digits counted on, else a "2" after the first word of a name, an
// address or a host ("ops@example.com" is "ops2@example.com"); a JSON document with one member
// changed (OtherDocument).
std::optional<std::string> OtherText(const std::string& s) {
  if (s.empty()) return std::nullopt;
  if (s.front() == '{' || s.front() == '[') {
    const Json doc = Json::parse(s, nullptr, false);
    if (doc.is_discarded()) return std::nullopt;
    const std::optional<Json> other = OtherDocument(doc);
    return other ? std::optional(other->dump()) : std::nullopt;
  }
  if (auto n = NextNumbered(s)) return n;
  // A URL's scheme stays as it is: its host changes.
  if (const size_t scheme = s.find("://"); scheme != std::string::npos && scheme + 3 < s.size()) {
    if (auto rest = OtherText(s.substr(scheme + 3))) return s.substr(0, scheme + 3) + *rest;
    return std::nullopt;
  }
  // A wildcard's "*." stays as it is.
  if (s.starts_with("*.") && s.size() > 2) {
    if (auto rest = OtherText(s.substr(2))) return "*." + *rest;
    return std::nullopt;
  }
  // A platform prefix ("prd_") stays as it is.
  const bool prefixed = s.size() > 4 && s[3] == '_' &&
                        std::all_of(s.begin(), s.begin() + 3, [](char c) { return std::islower(static_cast<unsigned char>(c)); });
  const size_t end = s.find_first_of(" @.-_/:", prefixed ? 4 : 0);
  return end == std::string::npos ? s + "2" : s.substr(0, end) + "2" + s.substr(end);
}

// The bounds a limit's sentence gives a number ("From 1 to 100.", "At most 10."), if any.
std::optional<int64_t> UpperBound(const AttrFacts* f) {
  if (!f) return std::nullopt;
  for (const std::string& l : f->limits) {
    for (const std::string_view lead : {" to ", "At most "}) {
      const size_t at = l.find(lead);
      if (at == std::string::npos) continue;
      const char* digits = l.c_str() + at + lead.size();
      if (!std::isdigit(static_cast<unsigned char>(*digits))) continue;
      return std::strtoll(digits, nullptr, 10);
    }
  }
  return std::nullopt;
}

// The other value, among `allowed`, that is not `current` (in any letter case).
std::optional<std::string> OtherAllowed(const std::vector<std::string>& allowed, const std::string& current,
                                        const std::set<std::string>& taken = {}) {
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  for (const std::string& a : allowed) {
    if (lower(a) != lower(current) && !taken.count(a)) return a;
  }
  return std::nullopt;
}

}  // namespace

// A value other than `v` that the attribute's kind and the checks the catalog knows of take.
std::optional<Json> Derived(const Json& v, const AttrFacts* f) {
  const bool allowed = f && !f->allowed.empty() && !f->allowed_elements;
  if (v.is_boolean()) return Json(!v.get<bool>());
  if (v.is_number_integer()) {
    const int64_t n = v.get<int64_t>();
    if (allowed) {
      if (auto other = OtherAllowed(f->allowed, std::to_string(n))) return Json(std::strtoll(other->c_str(), nullptr, 10));
      return std::nullopt;
    }
    const std::optional<int64_t> most = UpperBound(f);
    return Json(most && n + 1 > *most ? n - 1 : n + 1);
  }
  if (v.is_number()) return Json(v.get<double>() + 1);
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    if (allowed) {
      if (auto other = OtherAllowed(f->allowed, s)) return Json(*other);
      return std::nullopt;
    }
    if (auto other = OtherText(s)) return Json(*other);
    return std::nullopt;
  }
  // A map of texts or numbers: its last entry's value changed.
  if (v.is_object() && !v.empty() && (v.back().is_string() || v.back().is_number())) {
    auto other = Derived(v.back(), nullptr);
    if (!other) return std::nullopt;
    Json out = v;
    out.back() = *other;
    return out;
  }
  if (v.is_array() && !v.empty() && (v.back().is_string() || v.back().is_number())) {
    Json out = v;
    if (f && !f->allowed.empty() && f->allowed_elements) {
      std::set<std::string> taken;
      for (const Json& e : v) taken.insert(e.is_string() ? e.get<std::string>() : e.dump());
      const std::string last = v.back().is_string() ? v.back().get<std::string>() : v.back().dump();
      auto other = OtherAllowed(f->allowed, last, taken);
      if (!other) return std::nullopt;
      out.back() = v.back().is_string() ? Json(*other) : Json(std::strtoll(other->c_str(), nullptr, 10));
      return out;
    }
    auto other = Derived(v.back(), nullptr);
    if (!other) return std::nullopt;
    out.back() = *other;
    return out;
  }
  return std::nullopt;
}

namespace {

// A text's references and inputs ("${...}", but not "$${"), each in place of a mark that no
// derived change touches, and back.
struct Marked {
  std::string text;
  std::vector<std::string> references;
};

Marked MarkReferences(const std::string& s) {
  Marked out;
  size_t from = 0;
  for (size_t i = s.find("${"); i != std::string::npos; i = s.find("${", i + 1)) {
    if (i > 0 && s[i - 1] == '$') continue;
    size_t depth = 0, end = i + 1;
    for (; end < s.size(); ++end) {
      if (s[end] == '{') ++depth;
      if (s[end] == '}' && --depth == 0) break;
    }
    if (end >= s.size()) break;
    out.text += s.substr(from, i - from) + "@@ref" + std::to_string(out.references.size()) + "@@";
    out.references.push_back(s.substr(i, end + 1 - i));
    from = end + 1;
    i = end;
  }
  out.text += s.substr(from);
  return out;
}

std::optional<std::string> Unmark(std::string text, const std::vector<std::string>& references) {
  for (size_t n = 0; n < references.size(); ++n) {
    const std::string mark = "@@ref" + std::to_string(n) + "@@";
    const size_t at = text.find(mark);
    if (at == std::string::npos) return std::nullopt;  // the change took a reference away
    text.replace(at, mark.size(), references[n]);
  }
  return text;
}

// The marked text with each mark that stands outside a JSON text ("id": ${x.n}) in quotes, so
// that it parses as a text of its own.
std::string QuotedMarks(const Marked& m) {
  std::string quoted = m.text;
  for (size_t n = 0; n < m.references.size(); ++n) {
    const std::string mark = "@@ref" + std::to_string(n) + "@@";
    const size_t at = quoted.find(mark);
    if (at > 0 && quoted[at - 1] == '"') continue;
    quoted.replace(at, mark.size(), "\"" + mark + "\"");
  }
  return quoted;
}

}  // namespace

Json DocumentOf(const std::string& text) {
  const Marked m = MarkReferences(text);
  return Json::parse(m.references.empty() ? text : QuotedMarks(m), nullptr, false);
}

std::optional<Json> DerivedAround(const Json& v, const AttrFacts* f) {
  if (!v.is_string()) return std::nullopt;
  const Marked m = MarkReferences(v.get<std::string>());
  if (m.references.empty()) return Derived(v, f);
  const std::string& text = m.text;
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first != std::string::npos && (text[first] == '{' || text[first] == '[')) {
    const std::string quoted = QuotedMarks(m);
    const Json doc = Json::parse(quoted, nullptr, false);
    if (doc.is_discarded()) return std::nullopt;
    const std::optional<Json> other = OtherDocument(doc);
    if (!other) return std::nullopt;
    std::string out = other->dump(2);
    for (size_t n = 0; n < m.references.size(); ++n) {
      const std::string mark = "@@ref" + std::to_string(n) + "@@";
      if (quoted.find("\"" + mark + "\"") != std::string::npos && text.find("\"" + mark + "\"") == std::string::npos) {
        const size_t at = out.find("\"" + mark + "\"");
        if (at != std::string::npos) out.replace(at, mark.size() + 2, mark);
      }
    }
    if (auto back = Unmark(out, m.references)) return Json(*back);
    return std::nullopt;
  }
  // A text around references: its literal words changed, when it has any.
  std::string bare = text;
  for (size_t n = 0; n < m.references.size(); ++n) {
    const std::string mark = "@@ref" + std::to_string(n) + "@@";
    bare.replace(bare.find(mark), mark.size(), "");
  }
  if (bare.find_first_not_of(" -_:/.,") == std::string::npos) return std::nullopt;
  if (auto back = Unmark(text + "2", m.references)) return Json(*back);
  return std::nullopt;
}

namespace {

// The bounds a limit's sentence gives a number ("From 1 to 100.", "At least 30."), if any.
std::optional<int64_t> LowerBound(const AttrFacts* f) {
  if (!f) return std::nullopt;
  for (const std::string& l : f->limits) {
    for (const std::string_view lead : {"From ", "At least "}) {
      if (!l.starts_with(lead)) continue;
      const char* digits = l.c_str() + lead.size();
      if (!std::isdigit(static_cast<unsigned char>(*digits))) continue;
      return std::strtoll(digits, nullptr, 10);
    }
  }
  return std::nullopt;
}

bool Empty(const Json& v) { return v.is_null() || ((v.is_array() || v.is_object() || v.is_string()) && v.empty()); }

// A primitive of `type` for an argument named `name`: another allowed value, else one derived from
// the platform's, else one of the kind alone (`guessed`).
std::optional<Json> MadePrimitive(const value::Type& type, const std::string& name, const AttrFacts* f,
                                  const Json& stored, bool* guessed) {
  const bool allowed = f && !f->allowed.empty();
  if (!Empty(stored) && !stored.is_array() && !stored.is_object()) {
    if (auto other = Derived(stored, f && !f->allowed_elements ? f : nullptr)) return other;
  }
  if (allowed) {
    const std::string current = stored.is_string() ? stored.get<std::string>() : Empty(stored) ? "" : stored.dump();
    const std::optional<std::string> other = OtherAllowed(f->allowed, current);
    if (!other) return std::nullopt;
    if (type.kind() == value::TypeKind::kNumber) return Json(std::strtoll(other->c_str(), nullptr, 10));
    if (type.kind() == value::TypeKind::kBool) return Json(*other == "true");
    return Json(*other);
  }
  switch (type.kind()) {
    case value::TypeKind::kBool: return Json(stored.is_boolean() ? !stored.get<bool>() : true);
    case value::TypeKind::kNumber: {
      *guessed = true;
      const std::optional<int64_t> least = LowerBound(f), most = UpperBound(f);
      int64_t n = least ? *least + 1 : 1;
      if (most && n > *most) n = *most;
      return Json(n);
    }
    case value::TypeKind::kString: {
      *guessed = true;
      // The words of the name say what form the text likely takes.
      std::set<std::string> words;
      for (size_t i = 0; i <= name.size();) {
        const size_t end = std::min(name.find('_', i), name.size());
        words.insert(name.substr(i, end - i));
        i = end + 1;
      }
      const auto has = [&](std::initializer_list<const char*> any) {
        return std::any_of(any.begin(), any.end(), [&](const char* w) { return words.count(w) > 0; });
      };
      const auto says_json = [](const std::string& text) { return text.find("JSON") != std::string::npos; };
      if (f && (says_json(f->accepts) || std::any_of(f->limits.begin(), f->limits.end(), says_json))) {
        return Json("{}");
      }
      if (has({"email", "emails"})) return Json("ops@example.com");
      if (has({"phone"})) return Json("(617) 555-0100");
      if (has({"url", "endpoint", "webhook"})) return Json("https://www.example.com/hook");
      if (has({"host", "hostname", "domain"})) return Json("www.example.com");
      if (has({"cidr"})) return Json("192.0.2.0/24");
      if (has({"ip", "ips"})) return Json("192.0.2.1");
      if (has({"date", "time"})) return Json("2030-01-01T00:00:00Z");
      if (has({"country"})) return Json("CA");
      return Json("Example");
    }
    default: return std::nullopt;
  }
}

std::optional<Json> MadeShape(const Shape& s, const std::string& name, const std::string& path,
                              const std::string& schema, const TypeInfo& t, const Json& stored,
                              const std::map<std::string, Json>& given, bool* guessed);

// One object of a container's: its required members (and blocks it must have), each made.
std::optional<Json> MadeObject(const Shape& s, const std::string& path, const std::string& schema, const TypeInfo& t,
                               const std::map<std::string, Json>& given, bool* guessed) {
  Json out = Json::object();
  for (const Member& m : s.members) {
    const std::string p = path + "." + m.name, sp = schema + "." + m.name;
    const AttrFacts* f = FactsOf(t, sp);
    const bool needed = m.shape.required || (f && (f->required || f->required_to_create)) || given.count(p) ||
                        std::any_of(given.begin(), given.end(),
                                    [&](const auto& g) { return g.first.starts_with(p + ".") || g.first.starts_with(p + "["); });
    if (!needed) {
      if (s.every_member) out[m.name] = nullptr;
      continue;
    }
    std::optional<Json> v = MadeShape(m.shape, m.name, p, sp, t, Json(), given, guessed);
    if (!v) return std::nullopt;
    out[m.name] = std::move(*v);
  }
  return out;
}

std::optional<Json> MadeShape(const Shape& s, const std::string& name, const std::string& path,
                              const std::string& schema, const TypeInfo& t, const Json& stored,
                              const std::map<std::string, Json>& given, bool* guessed) {
  if (const auto g = given.find(path); g != given.end()) return g->second;
  const AttrFacts* f = FactsOf(t, schema);
  if (s.form == Shape::Form::kValue) {
    if (schema.starts_with("timeouts.")) return Json("45m");  // the toolkits' one form of a duration
    const value::Type& type = s.type;
    if (type.IsPrimitive()) return MadePrimitive(type, name, f, stored, guessed);
    if (!type.IsCollection() || !type.Element().IsPrimitive()) return std::nullopt;
    if (stored.is_array() && !stored.empty()) {
      if (auto other = Derived(stored, f)) return other;
    }
    const AttrFacts* each = f && f->allowed_elements ? f : nullptr;
    std::optional<Json> element = MadePrimitive(type.Element(), name, each, Json(), guessed);
    if (!element) return std::nullopt;
    if (type.kind() == value::TypeKind::kMap) return Json{{kMadeKey, *element}};
    return Json::array({*element});
  }
  const std::string element_path = s.form == Shape::Form::kObject ? path
                                   : s.form == Shape::Form::kMap  ? path + "." + kMadeKey
                                                                  : path + "[0]";
  std::optional<Json> one = MadeObject(s, element_path, schema, t, given, guessed);
  if (!one) return std::nullopt;
  switch (s.form) {
    case Shape::Form::kObject: return one;
    case Shape::Form::kObjects: return Json::array({*one});
    case Shape::Form::kMap: return Json{{kMadeKey, *one}};
    default: return Json{{std::string(tfdriver::kBlocksMarker), Json::array({*one})}};
  }
}

}  // namespace

std::optional<Json> Made(const Argument& a, const TypeInfo& t, const Json& stored,
                         const std::map<std::string, Json>& given, bool* guessed) {
  bool ignored = false;
  const std::string name = a.schema.substr(a.schema.rfind('.') + 1);
  return MadeShape(a.shape, name, a.path, a.schema, t, stored, given, guessed ? guessed : &ignored);
}

namespace {

// The first text, number or bool at any depth of `v`, with the key it is under.
std::optional<Needle> FirstLeaf(const Json& v, const std::string& name) {
  if (v.is_object()) {
    for (auto it = v.begin(); it != v.end(); ++it) {
      const bool marker = it.key().starts_with("$");
      if (auto leaf = FirstLeaf(it.value(), marker ? name : it.key())) return leaf;
    }
    return std::nullopt;
  }
  if (v.is_array()) {
    for (const Json& e : v) {
      if (auto leaf = FirstLeaf(e, name)) return leaf;
    }
    return std::nullopt;
  }
  if (v.is_null()) return std::nullopt;
  if (v.is_string()) {
    const Json doc = DocumentOf(v.get<std::string>());
    if (!doc.is_discarded() && doc.is_structured()) return FirstLeaf(doc, name);
  }
  if (HasMark(v)) return std::nullopt;  // a reference's value is its object's
  return Needle{v, name};
}

std::optional<Needle> Differs(const Json& before, const Json& changed, const std::string& name) {
  if (before == changed) return std::nullopt;
  if (before.is_string() && changed.is_string()) {
    const Json b = DocumentOf(before.get<std::string>()), c = DocumentOf(changed.get<std::string>());
    if (!b.is_discarded() && !c.is_discarded() && b.is_structured() && c.is_structured()) return Differs(b, c, name);
  }
  if (before.is_object() && changed.is_object()) {
    for (auto it = changed.begin(); it != changed.end(); ++it) {
      const std::string key = it.key().starts_with("$") ? name : it.key();
      if (!before.contains(it.key())) {
        if (auto leaf = FirstLeaf(it.value(), key)) return leaf;
        continue;
      }
      if (auto d = Differs(before.at(it.key()), it.value(), key)) return d;
    }
    return std::nullopt;
  }
  if (before.is_array() && changed.is_array()) {
    for (size_t i = 0; i < changed.size(); ++i) {
      if (i >= before.size()) {
        if (auto leaf = FirstLeaf(changed[i], name)) return leaf;
        continue;
      }
      if (auto d = Differs(before[i], changed[i], name)) return d;
    }
    return std::nullopt;
  }
  std::optional<Needle> leaf = FirstLeaf(changed, name);
  if (leaf && before.is_string() && changed.is_string()) leaf->was = before;
  return leaf;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A name with only its letters and digits, in lower case: `enable_mfa`, `enableMfa` are one.
std::string Spelled(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (std::isalnum(static_cast<unsigned char>(c))) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// A switch's word without the syllable that turns it off or on: "disable" and "enable" are
// "able", "unlock" and "lock" are "lock", "deactivate" and "activate" are "activate".
std::string Stem(const std::string& spelled) {
  for (const char* lead : {"dis", "de", "un", "en"}) {
    const std::string l(lead);
    if (spelled.starts_with(l) && spelled.size() >= l.size() + 4) return spelled.substr(l.size());
  }
  return spelled;
}

bool NamedAs(const std::string& key, const std::string& name) {
  const std::string k = Spelled(key), n = Spelled(name);
  if (!k.empty() && Stem(k) == Stem(n)) return true;
  if (k.empty() || n.empty()) return false;
  if (k == n) return true;
  const std::string& shorter = k.size() < n.size() ? k : n;
  const std::string& longer = k.size() < n.size() ? n : k;
  return shorter.size() >= 4 && longer.find(shorter) != std::string::npos;
}

// The word of `now` that differs from `was` (words parted by " .-_/:@,"), where both are texts of
// as many words and it is long enough to tell; none otherwise.
std::optional<std::string> ChangedWord(const Json& was, const std::string& now) {
  if (!was.is_string()) return std::nullopt;
  const auto words = [](const std::string& s) {
    std::vector<std::string> out(1);
    for (char c : s) {
      if (std::string_view(" .-_/:@,").find(c) != std::string_view::npos) {
        out.emplace_back();
      } else {
        out.back() += c;
      }
    }
    return out;
  };
  const std::vector<std::string> a = words(Lower(was.get<std::string>())), b = words(now);
  if (a.size() != b.size() || b.size() < 2) return std::nullopt;
  for (size_t i = 0; i < b.size(); ++i) {
    if (a[i] != b[i]) return b[i].size() >= 4 ? std::optional(b[i]) : std::nullopt;
  }
  return std::nullopt;
}

// A time as RFC 3339 writes it ("2030-01-01T00:00:00Z", "2030-01-01T00:00:00.000+00:00"), as
// seconds and milliseconds in UTC; none for another text.
using Instant = std::pair<int64_t, int>;
std::optional<Instant> InstantOf(const std::string& s) {
  int y, mo, d, h, mi, sec;
  char sep;
  if (s.size() < 20 || std::sscanf(s.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d", &y, &mo, &d, &sep, &h, &mi, &sec) != 7 ||
      (sep != 'T' && sep != 't')) {
    return std::nullopt;
  }
  size_t at = 19;
  int millis = 0;
  if (at < s.size() && s[at] == '.') {
    int digits = 0;
    for (++at; at < s.size() && std::isdigit(static_cast<unsigned char>(s[at])); ++at, ++digits) {
      if (digits < 3) millis = millis * 10 + (s[at] - '0');
    }
    for (; digits < 3; ++digits) millis *= 10;
  }
  int offset = 0;
  if (at < s.size() && (s[at] == 'Z' || s[at] == 'z')) {
    ++at;
  } else if (at + 6 <= s.size() && (s[at] == '+' || s[at] == '-')) {
    const int oh = std::atoi(s.substr(at + 1, 2).c_str()), om = std::atoi(s.substr(at + 4, 2).c_str());
    offset = (s[at] == '-' ? -1 : 1) * (oh * 60 + om) * 60;
    at += 6;
  } else {
    return std::nullopt;
  }
  if (at != s.size()) return std::nullopt;
  // Days since 1970-01-01 of the civil date (Howard Hinnant's days_from_civil).
  const int yy = y - (mo <= 2);
  const int era = (yy >= 0 ? yy : yy - 399) / 400;
  const int yoe = yy - era * 400;
  const int doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t days = int64_t{era} * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
  return Instant{days * 86400 + h * 3600 + mi * 60 + sec - offset, millis};
}

// What a write holds to look in: its texts (path, query values, body's texts and its whole text),
// its numbers and its bools with the names they are under.
struct Held {
  std::vector<std::string> texts;
  std::vector<Json> numbers;
  std::vector<std::pair<std::string, bool>> bools;
  // What stands whole for one value: the body's texts, the path's segments, the query's values.
  std::vector<std::string> words;
};

void HeldIn(const Json& v, const std::string& key, Held& out) {
  if (v.is_object()) {
    for (auto it = v.begin(); it != v.end(); ++it) {
      out.texts.push_back(it.key());
      HeldIn(it.value(), it.key(), out);
    }
  } else if (v.is_array()) {
    for (const Json& e : v) HeldIn(e, key, out);
  } else if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    out.texts.push_back(s);
    out.words.push_back(s);
    if (s == "true" || s == "false") out.bools.emplace_back(key, s == "true");
    // A document sent as a text within the body.
    const Json doc = Json::parse(s, nullptr, false);
    if (!doc.is_discarded() && doc.is_structured()) HeldIn(doc, key, out);
  } else if (v.is_boolean()) {
    out.bools.emplace_back(key, v.get<bool>());
  } else if (v.is_number()) {
    out.numbers.push_back(v);
  }
}

Held HeldBy(const std::vector<fakeplatform::RecordedRequest>& writes) {
  Held out;
  for (const fakeplatform::RecordedRequest& r : writes) {
    out.texts.push_back(r.path);
    out.texts.push_back(r.body);
    for (size_t i = 0; i <= r.path.size();) {
      const size_t end = std::min(r.path.find('/', i), r.path.size());
      out.words.push_back(r.path.substr(i, end - i));
      i = end + 1;
    }
    for (const auto& [name, v] : r.headers) {
      if (Lower(name) != "authorization") out.texts.push_back(v);
    }
    for (const auto& [key, v] : r.QueryValues()) {
      out.texts.push_back(v);
      out.words.push_back(v);
      if (v == "true" || v == "false") out.bools.emplace_back(key, v == "true");
    }
    const Json body = Json::parse(r.body, nullptr, false);
    if (!body.is_discarded()) HeldIn(body, "", out);
  }
  return out;
}

}  // namespace

Needle ChangedPart(const Json& before, const Json& changed, const std::string& name) {
  if (auto d = Differs(before, changed, name)) return *d;
  return {changed, name};
}

bool Carries(const std::vector<fakeplatform::RecordedRequest>& writes, const Needle& needle) {
  const Held held = HeldBy(writes);
  const Json& v = needle.value;
  if (v.is_boolean()) {
    // A bool that picks the request it goes by: a write to a path named as it ("/lock").
    const auto named_path = [&](const fakeplatform::RecordedRequest& r) {
      for (size_t i = 0; i < r.path.size();) {
        const size_t end = std::min(r.path.find('/', i), r.path.size());
        const std::string segment = r.path.substr(i, end - i);
        // "deactivate" goes by `active` too: words that share their first five letters.
        const std::string a = Stem(Spelled(segment)), b = Stem(Spelled(needle.name));
        if (NamedAs(segment, needle.name) || (a.size() >= 5 && b.size() >= 5 && a.compare(0, 5, b, 0, 5) == 0)) {
          return true;
        }
        i = end + 1;
      }
      return false;
    };
    if (std::any_of(writes.begin(), writes.end(), named_path)) return true;
    // Where no member is named as the argument, any of the value stands for it.
    const bool named = std::any_of(held.bools.begin(), held.bools.end(),
                                   [&](const auto& b) { return NamedAs(b.first, needle.name); });
    return std::any_of(held.bools.begin(), held.bools.end(), [&](const auto& b) {
      return b.second == v.get<bool>() && (!named || NamedAs(b.first, needle.name));
    });
  }
  if (v.is_number()) {
    // A number stands whole: a number of the body, or a text, a path's segment or a query's value
    // that is its digits, with or without a platform prefix ("cpc_123456").
    if (std::any_of(held.numbers.begin(), held.numbers.end(), [&](const Json& n) { return n == v; })) return true;
    const std::string digits = v.is_number_float() ? v.dump() : std::to_string(v.get<int64_t>());
    return std::any_of(held.words.begin(), held.words.end(), [&](const std::string& w) {
      return w == digits || (w.size() == digits.size() + 4 && w[3] == '_' && w.ends_with(digits));
    });
  }
  if (!v.is_string()) return false;
  std::string s = Lower(v.get<std::string>());
  if (s.empty()) return true;  // nothing to look for
  if (const std::optional<Instant> at = InstantOf(v.get<std::string>())) {
    return std::any_of(held.texts.begin(), held.texts.end(), [&](const std::string& t) { return InstantOf(t) == at; });
  }
  if (const std::optional<std::string> word = ChangedWord(needle.was, s)) s = *word;
  std::vector<std::string> forms = {s};
  // The networks' short names on the wire.
  if (s == "production") forms.push_back("prod");
  // A platform prefix left out ("grp_12345" as 12345).
  if (s.size() > 4 && s[3] == '_' && std::all_of(s.begin(), s.begin() + 3, [](char c) { return std::isalpha(static_cast<unsigned char>(c)); })) {
    forms.push_back(s.substr(4));
  }
  return std::any_of(held.texts.begin(), held.texts.end(), [&](const std::string& t) {
    const std::string lower = Lower(t);
    return std::any_of(forms.begin(), forms.end(), [&](const std::string& f) { return lower.find(f) != std::string::npos; });
  });
}

std::vector<fakeplatform::RecordedRequest> WritesOf(const fakeplatform::FakePlatform& fp, size_t since) {
  std::vector<fakeplatform::RecordedRequest> all = fp.Requests();
  std::vector<fakeplatform::RecordedRequest> out;
  for (size_t i = since; i < all.size(); ++i) {
    if (!all[i].read) out.push_back(std::move(all[i]));
  }
  return out;
}

namespace {

// The type's blocks in its second configuration, each given the walk of its arguments.
void ReadSecondConfiguration(const std::string& type, std::string* problem,
                             const std::function<void(const Json& body, const Pointer& where,
                                                      const std::string& address, std::vector<Argument>& out)>& walk,
                             Given& out) {
  const fs::path file = Root() / "docsgen" / "changes" / (type + ".tf");
  if (!fs::exists(file)) return;
  std::ifstream in(file);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto parsed = hcl::Parse(text, file.string());
  if (!parsed.ok()) {
    *problem = parsed.error().Message();
    return;
  }
  auto read = hcl::ToTerraformJson({*parsed});
  if (!read.ok()) {
    *problem = read.error().Message();
    return;
  }
  const Json cfg = Json::parse(read->json());
  for (const hcl::Declared& d : read->declared()) {
    if (d.kind != hcl::Declared::Kind::kResource) continue;
    if (d.type != type) {
      *problem = file.string() + ": " + d.address + " is of another type than " + type;
      return;
    }
    const auto body = BodyOf(cfg, d.type, d.name);
    if (!body) continue;
    std::vector<Argument> args;
    walk(cfg.at(*body), *body, d.address, args);
    for (Argument& a : args) out[{a.address, a.path}] = std::move(a.value);
  }
}

}  // namespace

Given SecondConfiguration(const std::string& type, std::string* problem) {
  Given out;
  ReadSecondConfiguration(
      type, problem,
      [](const Json& body, const Pointer& where, const std::string& address, std::vector<Argument>& args) {
        ArgumentsOf(body, body, where, "", "", address, args);
      },
      out);
  return out;
}

Given SecondConfiguration(const TypeInfo& t, std::string* problem) {
  Given out;
  const std::vector<Member> members = MembersOf(t.schema.block.attributes, t.schema.block.block_types);
  ReadSecondConfiguration(
      t.name, problem,
      [&](const Json& body, const Pointer& where, const std::string& address, std::vector<Argument>& args) {
        Every(members, &body, &body, {where, Pointer(), ""}, "", address, "", false, args);
        // What the schema does not hold is given all the same, so that it is named unused.
        for (auto it = body.begin(); it != body.end(); ++it) {
          const bool served = std::any_of(members.begin(), members.end(), [&](const Member& m) { return m.name == it.key(); });
          if (!served && !IsMeta(it.key())) args.push_back({.address = address, .where = where / it.key(), .path = it.key(), .schema = it.key(), .value = it.value()});
        }
      },
      out);
  return out;
}

Result<Walked> LoadForWalk(const std::string& type) {
  Walked w;
  w.type = Served(Kind::kResource, type);
  if (!w.type) return Error::New(type + " is not served");
  if (!HasFake(w.type->package)) return Error::New(w.type->package + " has no fake in main/product_fakes.cpp");
  w.example = {Kind::kResource, type, Root() / "examples" / "resources" / type};
  if (!fs::exists(w.example.dir)) return Error::New(type + " has no example (" + w.example.dir.string() + ")");
  TIVRAK_ASSIGN_OR_RETURN(w.loaded, LoadExample(w.example, *w.type, InputFor));
  std::string problem;
  w.given = SecondConfiguration(type, &problem);
  if (!problem.empty()) return Error::New(problem);
  return w;
}

namespace {

// The plug-in and fake of `packages` in `made`, served by `serve` the first time.
Planning& Kept(std::map<Packages, std::unique_ptr<Planning>>& made, const Packages& packages,
               const std::function<void(Planning&)>& serve) {
  static std::mutex mu;
  std::lock_guard lock(mu);
  auto& p = made[packages];
  if (!p) {
    p = NewFake(packages.front(), fakeplatform::Seeds::kFirst);
    serve(*p);
  }
  return *p;
}

}  // namespace

Planning& SweepPlanning(const Packages& packages) {
  static std::map<Packages, std::unique_ptr<Planning>> made;
  return Kept(made, packages, [&](Planning& p) { p.Serve(packages); });
}


namespace {

std::mutex heard_mu;
std::vector<testing::productprovider::Refusal>& Heard() {
  static std::vector<testing::productprovider::Refusal> heard;
  return heard;
}

}  // namespace

Planning& HeardPlanning(const Packages& packages) {
  static std::map<Packages, std::unique_ptr<Planning>> made;
  return Kept(made, packages, [&](Planning& p) {
    p.Serve(packages, {.refused =
                           [](const testing::productprovider::Refusal& r) {
                             std::lock_guard held(heard_mu);
                             Heard().push_back(r);
                           },
                       .reads = true});
  });
}

std::vector<testing::productprovider::Refusal> TakeHeard() {
  std::lock_guard lock(heard_mu);
  return std::exchange(Heard(), {});
}

std::string UnexplainedOf(const std::vector<testing::productprovider::Refusal>& heard) {
  for (const testing::productprovider::Refusal& r : heard) {
    if (const std::string why = r.Unexplained(); !why.empty()) {
      return r.type_name + ": its " + r.step + " refused the configuration, and " + why + ": " + r.message;
    }
  }
  return "";
}

size_t WritesSince(const fakeplatform::FakePlatform& fp, size_t since) {
  const std::vector<fakeplatform::RecordedRequest> all = fp.Requests();
  return std::count_if(all.begin() + std::min(since, all.size()), all.end(),
                       [](const fakeplatform::RecordedRequest& r) { return !r.read; });
}

std::set<std::string> RuleIsAbout(const Rule& rule) {
  std::set<std::string> out;
  for (const std::string& p : rule.paths) out.insert(p.substr(0, p.find('.')));
  // What its sentence names (the condition of a refusal, a check's own words).
  for (size_t open = rule.sentence.find('`'); open != std::string::npos; open = rule.sentence.find('`', open + 1)) {
    const size_t close = rule.sentence.find('`', open + 1);
    if (close == std::string::npos) break;
    const std::string name = rule.sentence.substr(open + 1, close - open - 1);
    if (!name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
          return std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_' ||
                 c == '.';
        })) {
      out.insert(name.substr(0, name.find('.')));
    }
    open = close;
  }
  return out;
}

std::string DestroyedAsDeclared(const tfplugin::value::Destroys& declared,
                                const std::vector<fakeplatform::RecordedRequest>& sent) {
  using Kind = tfplugin::value::Destroys::Kind;
  std::vector<std::string> writes;
  bool deleted = false;
  for (const fakeplatform::RecordedRequest& r : sent) {
    if (r.read) continue;
    writes.push_back(r.method + " " + r.path);
    deleted = deleted || r.method == "DELETE";
  }
  const std::string wrote = writes.empty() ? std::string(" nothing") : ":\n" + Lines(writes);
  switch (declared.kind) {
    case Kind::kUnsaid:
      return "the type does not declare what its destroy does (tfplugin/value/destroys.h); it wrote" + wrote;
    case Kind::kOnlyForgets:
      return writes.empty() ? "" : "it declares its destroy only forgets, and the destroy wrote" + wrote;
    case Kind::kDeletes:
      if (declared.by_request) {
        return !writes.empty() ? "" : "it declares its destroy deletes by a request, and the destroy wrote nothing";
      }
      return deleted ? "" : "it declares its destroy deletes, and the destroy sent no DELETE; it wrote" + wrote;
    case Kind::kDeactivates:
      return !writes.empty() ? "" : "it declares its destroy deactivates, and the destroy wrote nothing";
    case Kind::kWritesDefaults:
      return !writes.empty() ? "" : "it declares its destroy writes defaults, and the destroy wrote nothing";
  }
  return "";
}

std::string DestroyOwnFirst(tfdriver::Driver& d, const fakeplatform::FakePlatform& fp, const std::string& cfg,
                            const TypeInfo& t) {
  // Data sources stay in both: they write nothing.
  tfdriver::State own = d.state(), others = d.state();
  bool any_other = false;
  for (const auto& [address, o] : d.state().objects()) {
    if (o.IsData()) continue;
    const bool mine = o.type == t.name;
    any_other = any_other || !mine;
    (mine ? others : own).Remove(address);
  }
  // Without the others in the state, a refresh would plan them anew and the type's own plan
  // against their unknown IDs, and the others are the type's parents, which their own sweeps
  // destroy with a refresh: each part goes as the state holds it, as a destroy without a refresh
  // plans it, the state being fresh from the walks before.
  const tfdriver::PlanOptions unread{.replace = {}, .refresh = false};
  if (any_other) d.state() = own;
  const size_t since = fp.RequestCount();
  const tfdriver::RunResult destroyed = any_other ? d.Destroy(cfg, unread) : d.Destroy(cfg);
  if (std::string h = NothingLeft(destroyed, d); !h.empty()) return h;
  const std::vector<fakeplatform::RecordedRequest> all = fp.Requests();
  const std::string judged =
      DestroyedAsDeclared(t.destroys, {all.begin() + std::min(since, all.size()), all.end()});
  if (!any_other) return judged;
  d.state() = others;
  if (std::string h = NothingLeft(d.Destroy(cfg, unread), d); !h.empty()) return "the destroy of the others:\n" + h;
  return judged;
}

bool RefusedByRule(const tfdriver::RunResult& r, const Argument& a, const TypeInfo&, bool sent) {
  const std::vector<tfdriver::Problem> errors = r.Errors();
  if (errors.empty() || sent) return false;
  // The change alone made the configuration refused, so a rule's refusal at any of the object's
  // attributes is of it (a zone's type refused by what its masters then must be).
  return std::all_of(errors.begin(), errors.end(), [&](const tfdriver::Problem& e) {
    return e.by_rule && e.from_provider && e.address == a.address;
  });
}


namespace {

// The separators of an import ID's parts.
constexpr std::string_view kPartSeparators = ":,#";

// The names GoneNamed judges under: the object named by less than its import ID's leading parts
// (or not at all), or by those parts only.
constexpr std::string_view kGoneNamed = "gone warning's name";
constexpr std::string_view kGoneNamedInFull = "gone warning's name in full";

// Types whose gone warning names less than the whole import ID, for good.
const Exceptions& GoneNameTable() {
  static const Exceptions table{
      // The keystore's own flows hold the drop; Terraform shows the warning at the resource's address.
      {"tivrak_mtlskeystore_client_certificate_third_party",
       {std::string(kGoneNamed), "its gone warning is the keystore's fixed text (\"Resource Removal\"), which names "
                                 "no object"}},
      {"tivrak_mtlskeystore_client_certificate_tivrak",
       {std::string(kGoneNamed), "its gone warning is the keystore's fixed text (\"Resource Removal\"), which names "
                                 "no object"}},
      {"tivrak_mtlskeystore_client_certificate_upload",
       {std::string(kGoneNamed), "its gone warning is the keystore's fixed text (\"Resource Removal\"), which names "
                                 "no object"}},
  };
  return table;
}

// An ID's part without its platform prefix ("ctr_1-AB" is "1-AB"): three small letters and "_".
std::string Bare(const std::string& part) {
  const bool prefixed = part.size() > 4 && part[3] == '_' && std::islower(static_cast<unsigned char>(part[0])) &&
                        std::islower(static_cast<unsigned char>(part[1])) &&
                        std::islower(static_cast<unsigned char>(part[2]));
  return prefixed ? part.substr(4) : part;
}

}  // namespace

std::string Leading(const std::string& id, size_t parts) {
  size_t end = 0;
  for (size_t n = 0, from = 0; n < parts; ++n, from = end + 1) {
    end = id.find_first_of(kPartSeparators, from);
    if (end == std::string::npos) return id;
  }
  return id.substr(0, end);
}

size_t RequiredParts(const std::string& form) {
  size_t parts = 0;
  bool in_part = false;
  for (char c : form.substr(0, form.find('['))) {
    const bool word = std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    parts += word && !in_part;
    in_part = word;
  }
  return parts;
}

std::vector<std::string> Spellings(const std::string& id) {
  std::vector<std::string> out{""};
  std::string part;
  const auto add = [&](std::string_view separator) {
    std::vector<std::string> next;
    for (const std::string& head : out) {
      next.push_back(head + part + std::string(separator));
      if (Bare(part) != part) next.push_back(head + Bare(part) + std::string(separator));
    }
    out = std::move(next);
    part.clear();
  };
  for (char c : id) {
    if (kPartSeparators.find(c) == std::string_view::npos) {
      part += c;
    } else {
      add(std::string_view(&c, 1));
    }
  }
  add("");
  return out;
}

bool HoldsWhole(std::string_view text, const std::string& id) {
  const auto joins = [](char c, bool after) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::string_view("#:,_-/").find(c) != std::string_view::npos ||
           (!after && c == '.');
  };
  for (size_t at = text.find(id); at != std::string_view::npos; at = text.find(id, at + 1)) {
    const size_t end = at + id.size();
    if ((at == 0 || !joins(text[at - 1], false)) && (end == text.size() || !joins(text[end], true))) return true;
  }
  return false;
}

bool SaysGone(const tfdriver::Problem& w) {
  static const std::string words = [] {
    std::string s = provider::common::gone::Warning("", "").first;
    return s.substr(s.find_first_not_of(' '));
  }();
  const auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  return lower(w.summary).find(words) != std::string::npos || lower(w.detail).find(words) != std::string::npos;
}

std::map<std::string, std::string> GoneNames(const TypeInfo& t, const tfdriver::Driver& d,
                                             const std::vector<std::string>& addresses) {
  std::map<std::string, std::string> names;
  for (const std::string& a : addresses) {
    std::string& name = names[a];
    const std::optional<tfplugin::value::Value> v = d.StateValue(a);
    if (!v) continue;
    if (t.importable) {
      name = t.import_id.Of(*v).value_or("");
    } else if (v->type().AttributeType("id") && v->GetAttr("id").type().kind() == tfplugin::value::TypeKind::kString &&
               !v->GetAttr("id").IsNullOrUnknown()) {
      name = v->GetAttr("id").AsString();
    }
  }
  return names;
}

std::string GoneNamed(const TypeInfo& t, const std::vector<tfdriver::Problem>& warnings,
                      const std::map<std::string, std::string>& names) {
  std::map<std::string, std::string> failed;
  for (const auto& [address, name] : names) {
    const auto named_as = [&](const std::string& n) {
      const std::vector<std::string> spellings = Spellings(n);
      return std::any_of(warnings.begin(), warnings.end(), [&](const tfdriver::Problem& w) {
        return w.address == address && SaysGone(w) && std::any_of(spellings.begin(), spellings.end(), [&](const std::string& s) {
                 return HoldsWhole(w.summary, s) || HoldsWhole(w.detail, s);
               });
      });
    };
    if (name.empty()) {
      failed[std::string(kGoneNamed)] += address + ": no name (" + t.import_id.Form() + ") is formed from its state\n";
      continue;
    }
    if (named_as(name)) continue;
    const std::string leading = t.importable ? Leading(name, RequiredParts(t.import_id.Form())) : name;
    if (leading != name && named_as(leading)) {
      failed[std::string(kGoneNamedInFull)] += address + ": its gone warning names it " + leading + ", not " + name + "\n";
    } else {
      failed[std::string(kGoneNamed)] +=
          address + ": no gone warning (\"... not found\") at its address names it:\n" + Lines(Spellings(name));
    }
  }
  return Judge(t.name, std::move(failed), GoneNameTable(), {}).wrong;
}

Judged Judge(const std::string& type, std::map<std::string, std::string> failed, const Exceptions& cannot,
             const Exceptions& pending) {
  Judged out;
  for (const Exceptions* table : {&cannot, &pending}) {
    const bool is_pending = table == &pending;
    for (auto [it, end] = table->equal_range(type); it != end; ++it) {
      const Exception& x = it->second;
      const auto found = failed.find(x.at);
      if (found == failed.end()) {
        out.wrong += type + " passes the " + x.at + " now: remove its " + (is_pending ? "pending" : "cannot") +
                     " entry (\"" + x.reason + "\")\n";
      } else {
        out.excepted += "\n  " + x.at + (is_pending ? ", pending: " : ", for good: ") + x.reason + "\n" + found->second;
        failed.erase(found);
      }
    }
  }
  for (const auto& [at, how] : failed) out.wrong += type + " fails at the " + at + ":\n" + how + "\n";
  return out;
}

std::vector<std::string> ShardedByProduct() {
  std::vector<std::string> out;
  for (auto& [kind, name] : ShardedByProduct({Kind::kResource})) out.push_back(std::move(name));
  return out;
}

std::vector<std::pair<Kind, std::string>> ShardedByProduct(const std::vector<Kind>& kinds) {
  std::vector<std::pair<Kind, std::string>> names;
  for (const Kind k : kinds) {
    for (std::string& n : ServedNames(k)) names.emplace_back(k, std::move(n));
  }
  std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
    return TheOwners().at(a).package < TheOwners().at(b).package;
  });
  const char* total = std::getenv("GTEST_TOTAL_SHARDS");
  const size_t shards = total ? std::max(1L, std::strtol(total, nullptr, 10)) : 1;
  if (shards <= 1) return names;
  // Shard s takes the s-th run of the sorted names; the longer runs come first, so that the
  // position j of every name is one of its shard's (j % shards).
  const size_t base = names.size() / shards, longer = names.size() % shards;
  std::vector<std::vector<std::pair<Kind, std::string>>> runs(shards);
  size_t next = 0;
  for (size_t s = 0; s < shards; ++s) {
    const size_t n = base + (s < longer ? 1 : 0);
    runs[s].assign(names.begin() + next, names.begin() + next + n);
    next += n;
  }
  std::vector<std::pair<Kind, std::string>> out;
  for (size_t i = 0; i <= base; ++i) {
    for (size_t s = 0; s < shards; ++s) {
      if (i < runs[s].size()) out.push_back(runs[s][i]);
    }
  }
  return out;
}

}  // namespace tivrak::docsgen::lifecycle
