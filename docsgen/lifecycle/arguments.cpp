/*
 * Lists the arguments of resource blocks by two walks and answers questions about single paths.
 * ArgumentsOf follows the configuration alone and keeps the literals, while Every follows the
 * schema, first turned into Shapes by MembersOf, and can also yield what the example leaves out.
 * Both go through the configuration as written and as run side by side: the first tells whether a
 * value is a literal, the second gives the value. Every also records `in_block`, the path that
 * StoredAt and UnknownAt later follow into a block's value.
 */
#include "docsgen/lifecycle/arguments.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <utility>

#include "testing/tfdriver/config.h"
#include "testing/tfdriver/functions.h"
#include "tfplugin/value/codec.h"

namespace tivrak::docsgen::lifecycle {

bool NeverReceived(const TypeInfo& t, const std::string& path) {
  // The dot keeps the match to whole names: `timeouts.create` lies within `timeouts`, an attribute
  // called `timeouts_extra` would not.
  const auto within = [&](const std::string& p) { return path == p || path.starts_with(p + "."); };
  return within("timeouts") || std::any_of(t.never_sent.begin(), t.never_sent.end(), within);
}

bool MayReplace(const TypeInfo& t, const std::string& path) {
  // What the platform never receives on its own sends nothing when it changes: no replacement.
  if (NeverReceived(t, path)) return false;
  return std::any_of(t.replacing.begin(), t.replacing.end(), [&](const std::string& p) {
    // Matches in both directions, since changing a container may change the member that replaces.
    // With `origin.host` in `replacing`, both `origin` and `origin.host` may replace, while
    // `origin.port` may not.
    return p == path || path.starts_with(p + ".") || p.starts_with(path + ".");
  });
}

bool IsMeta(const std::string& key) {
  // "//" is the key Terraform's JSON syntax reserves for comments, so it names no argument either.
  return key == "provider" || key == "depends_on" || key == "lifecycle" || key == "count" || key == "for_each" ||
         key == "//";
}

bool IsLiteral(const Json& v) {
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    // Looks at each "${" and at the character before it: "$${a}" is Terraform's escape for the
    // plain text "${a}" and stays a literal, "x${a}" does not. A "${" at the very start has no
    // character before it, hence the test of `i == 0` first.
    for (size_t i = s.find("${"); i != std::string::npos; i = s.find("${", i + 1)) {
      if (i == 0 || s[i - 1] != '$') return false;
    }
    return true;
  }
  if (v.is_object()) {
    // Has to come before the look at the members: what stands under a marker may itself be plain
    // text, which would pass as a literal.
    if (v.contains(tfdriver::kUnknownMarker) || v.contains(tfdriver::kCallMarker)) return false;
    return std::all_of(v.begin(), v.end(), [](const Json& m) { return IsLiteral(m); });
  }
  if (v.is_array()) return std::all_of(v.begin(), v.end(), [](const Json& e) { return IsLiteral(e); });
  return true;
}

namespace {

// The body of the block `section`.`type`.`name`, in an object or in a list of objects at each level.
std::optional<Pointer> BodyIn(const Json& cfg, const std::string& section, const std::string& type,
                              const std::string& name) {
  // One step down Terraform's JSON: the key directly in an object, or in the first element of a
  // list that has it. The pointer returned includes the list index, so it can be used on `cfg` as
  // it is.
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
  // 5 is the length of "data.", so "data.tivrak_x.a" and "tivrak_x.a" both leave "tivrak_x.a" to
  // split at its first dot.
  const std::string rest = data ? address.substr(5) : address;
  const size_t dot = rest.find('.');
  if (dot == std::string::npos) return std::nullopt;
  return BodyIn(cfg, data ? "data" : "resource", rest.substr(0, dot), rest.substr(dot + 1));
}

// Goes down both bodies in step and appends to `out`. The path and schema arguments are empty at
// the top of a block and grow by one name a level. Only the address, pointer, paths and value are
// filled in: `shape` and `in_block` keep their defaults, so StoredAt and UnknownAt need an
// argument that Every made.
void ArgumentsOf(const Json& written, const Json& run, const Pointer& where, const std::string& path,
                 const std::string& schema, const std::string& address, std::vector<Argument>& out) {
  for (auto it = written.begin(); it != written.end(); ++it) {
    const std::string& key = it.key();
    // An argument the run does not hold has no value to report, so it is left out even if the
    // example writes it.
    if (IsMeta(key) || !run.contains(key)) continue;
    const Json& w = it.value();
    const Json& r = run.at(key);
    const std::string p = path.empty() ? key : path + "." + key;
    const std::string s = schema.empty() ? key : schema + "." + key;
    const bool blocks = w.is_object() && w.contains(tfdriver::kBlocksMarker);
    const Json& elements = blocks ? w.at(tfdriver::kBlocksMarker) : w;
    // Expects `run` to have blocks wherever `written` has them; `at` throws when the marker is
    // missing there.
    const Json& run_elements = blocks ? r.at(tfdriver::kBlocksMarker) : r;
    // The first element decides for the whole list: objects are walked one by one, while a list of
    // texts or numbers falls through and is kept whole as one argument.
    if (elements.is_array() && !elements.empty() && elements.front().is_object() &&
        !elements.front().contains(tfdriver::kUnknownMarker)) {
      for (size_t i = 0; i < elements.size() && i < run_elements.size(); ++i) {
        // The index goes into the pointer and the display path but not the schema path: the second
        // `origin` block's port is `origin[1].port` for display and `origin.port` for the facts.
        const Pointer at = blocks ? where / key / std::string(tfdriver::kBlocksMarker) / i : where / key / i;
        ArgumentsOf(elements[i], run_elements[i], at, p + "[" + std::to_string(i) + "]", s, address, out);
      }
      continue;
    }
    // An unknown or a call is an object in JSON too, but its members are no arguments. It falls
    // through to the literal test below, which turns it down.
    if (w.is_object() && !w.contains(tfdriver::kUnknownMarker) && !w.contains(tfdriver::kCallMarker) && !w.empty()) {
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
    const auto w = BodyAt(written, address);
    const auto r = BodyAt(run, address);
    // The pointer handed on is the one into the run's JSON. It may differ from the written one, so
    // edits made with it belong on the run's configuration.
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

bool IsTimeouts(const std::string& schema) { return schema == "timeouts" || schema.starts_with("timeouts."); }

std::vector<Argument> ArgumentsAt(const Json& run, const std::string& address) {
  std::vector<Argument> out;
  const std::optional<Pointer> body = BodyAt(run, address);
  if (!body) return out;
  // The run's body stands for both sides, so an argument counts as a literal by what the run
  // holds, not by how the example spelled it.
  ArgumentsOf(run.at(*body), run.at(*body), *body, "", "", address, out);
  std::erase_if(out, [](const Argument& a) { return IsTimeouts(a.schema); });
  return out;
}

namespace {

namespace value = tfplugin::value;

// A JSON pointer's tokens, unescaped.
std::vector<std::string> SplitPointer(const Pointer& p) {
  std::vector<std::string> out;
  const std::string text = p.to_string();
  // The text of a pointer starts each token with "/", so "/origin/0" gives "origin" and "0", and
  // the empty pointer gives no token at all.
  for (size_t i = 0; i < text.size();) {
    const size_t next = text.find('/', i + 1);
    std::string token = text.substr(i + 1, next == std::string::npos ? std::string::npos : next - i - 1);
    // The search goes on one past each replaced character, so an unescaped "~" is not read again:
    // "~01" becomes "~1" and not "/".
    for (size_t at = token.find('~'); at != std::string::npos; at = token.find('~', at + 1)) {
      token.replace(at, 2, token[at + 1] == '1' ? "/" : "~");
    }
    out.push_back(std::move(token));
    i = next == std::string::npos ? text.size() : next;
  }
  return out;
}

// Declared ahead because MembersOf and ShapeOf call each other for nested attributes.
Shape ShapeOf(const value::Attribute& a);

// Attributes come before blocks, each in schema order; the walk of Every reports arguments in this
// same order.
std::vector<Member> MembersOf(const std::vector<value::Attribute>& attributes,
                              const std::vector<value::NestedBlock>& blocks) {
  std::vector<Member> out;
  for (const value::Attribute& a : attributes) out.push_back({a.name, ShapeOf(a)});
  for (const value::NestedBlock& b : blocks) {
    // A block has no required flag of its own: a minimum of one or more makes it required, zero
    // makes it optional, and it is never computed.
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
  // Looks one collection deep only: a list of objects gets members, while a list of lists of
  // objects stays a kValue that is written whole.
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
    // Members of an object type carry no flags but this one: those the type lists as optional may
    // be left out, all others are required, and none is computed.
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
  // Nested attributes hold attributes only, so there are no block types to pass. `every_member`
  // stays false here, unlike for an object type.
  s.members = MembersOf(a.nested->attributes, {});
  return s;
}

bool IsContainer(const Shape& s) { return s.form != Shape::Form::kValue; }

// Where the members of a container not written go: its one object, its first element, or the
// object under a key of the walk's own (kMadeKey).
struct Place {
  Pointer where, in_block;
  std::string path;
};

// The three paths part ways here. For a block `origin`, `where` gains the blocks marker and 0,
// because the configuration is written so, `in_block` becomes "/origin/0", because a state holds
// no marker, and the display path becomes `origin[0]`.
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
    // The schema-map toolkit's own `id`, which it calls optional: no user writes it. A data
    // source's optional one selects what it reads.
    if (at.path.empty() && m.name == "id" && s.computed && !address.starts_with("data.")) continue;
    const Place here{at.where / m.name, at.in_block / m.name, at.path.empty() ? m.name : at.path + "." + m.name};
    const std::string sp = schema.empty() ? m.name : schema + "." + m.name;
    // A null in the run counts as not written, so such an argument can still be offered as one to
    // add.
    const bool is_written = run && run->contains(m.name) && !run->at(m.name).is_null() && written &&
                            written->contains(m.name);
    if (is_written) {
      const Json& w = written->at(m.name);
      const Json& r = run->at(m.name);
      // A container given as one reference, an unknown or a call has no members to walk. It is
      // reported as a single argument, with `literal` false.
      const bool whole = !IsContainer(s) || !(w.is_object() || w.is_array()) ||
                         (w.is_object() && (w.contains(tfdriver::kUnknownMarker) || w.contains(tfdriver::kCallMarker)));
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
        // Only the first key found on both sides passes `first` on, so arguments the example
        // leaves out are added under one key and not again under each.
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
          // With two `origin` blocks that both lack a port, only `origin[0].port` is added; the
          // second element yields just what it writes.
          Every(s.members, &we[i], &re[i], element, sp, address, within, first && i == 0, out);
        }
        continue;
      }
      // An empty list or set of them is as if not written.
    }
    if (!first) continue;
    // Within an object or block the walk adds, its own blocks and objects come in only where they
    // must (Made makes them, a required one): a schema may nest them without end.
    if (!run && IsContainer(s) && !s.required) continue;
    // The container goes in ahead of its members, so whoever handles the list in order has added
    // the object before setting anything inside it.
    out.push_back({.address = address, .where = here.where, .path = here.path, .schema = sp, .value = Json(),
                   .written = false, .literal = true, .within = within, .shape = s, .in_block = here.in_block});
    if (IsContainer(s)) {
      // Members at any depth name the outermost container added, not the nearest: within an
      // unwritten `origin`, a required `tls` block's `cert` still has `within` set to "origin".
      // `first` is true because the added container has just this one element.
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
    // `where` starts at the block's place in the configuration, `in_block` at the empty pointer,
    // since a state's value starts at the block itself.
    Every(members, &written, &run, {where, Pointer(), ""}, "", address, "", true, out);
  });
  return out;
}

std::vector<Argument> WrittenArguments(const TypeInfo& t, const Json& body, const Pointer& where,
                                       const std::string& address) {
  std::vector<Argument> out;
  // With `first` false, nothing is added that the body does not write. References are still
  // listed, with `literal` false, unlike in ArgumentsOf.
  Every(MembersOf(t.schema.block.attributes, t.schema.block.block_types), &body, &body, {where, Pointer(), ""}, "",
        address, "", false, out);
  return out;
}

// Looks at the top level only, among attributes and block types alike; a dotted path finds
// nothing.
bool Serves(const TypeInfo& t, const std::string& name) {
  const value::Block& b = t.schema.block;
  return std::any_of(b.attributes.begin(), b.attributes.end(), [&](const value::Attribute& a) { return a.name == name; }) ||
         std::any_of(b.block_types.begin(), b.block_types.end(),
                     [&](const value::NestedBlock& n) { return n.type_name == name; });
}

std::vector<std::string> ConflictingWith(const TypeInfo& t, const std::string& schema) {
  // A set, so a path named by several rules comes out once, in alphabetical order.
  std::set<std::string> out;
  for (const Rule& r : t.rules) {
    const bool in = std::find(r.paths.begin(), r.paths.end(), schema) != r.paths.end();
    if (!in || r.paths.empty()) continue;
    // A conflict is between a rule's first path and each of the others, not among the others: for
    // paths a, b, c, asking for a gives b and c, asking for b gives only a. The other two kinds
    // keep all their paths apart from each other.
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
  // The at-most-one and exactly-one rules put in all their paths, the one asked for included, and
  // an argument is no alternative to itself.
  out.erase(schema);
  return {out.begin(), out.end()};
}

const AttrFacts* FactsOf(const TypeInfo& t, const std::string& schema) {
  // The pointer returned points into `t.facts`, so it lasts only as long as that entry does.
  const auto f = t.facts.find(schema);
  return f == t.facts.end() ? nullptr : &f->second;
}

Json StoredAt(const tfdriver::Driver& d, const Argument& a) {
  const std::optional<value::Value> v = d.StateValue(a.address);
  return v ? StoredAt(*v, a) : Json();
}

Json StoredAt(const value::Value& v, const Argument& a) {
  if (v.IsNull()) return Json();
  // Encoded as JSON so that the argument's pointer can be followed by plain keys and indices. A
  // value that cannot be encoded reads as null, the same as one that is not there.
  const Result<std::string> text = value::EncodeJSON(v, v.type());
  if (!text.ok()) return Json();
  const Json state = Json::parse(*text, nullptr, false);
  const Json* at = &state;
  // For "/origin/0/port" on a state that holds `origin` as a single object, {"origin": {"port":
  // 80}}, the "0" is passed over and the result is 80.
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

// Follows `in_block` as StoredAt does, but on the value itself and not on its JSON, so that
// unknowns can be told from nulls.
bool UnknownAt(const value::Value& object, const Argument& a) {
  value::Value at = object;
  for (const std::string& token : SplitPointer(a.in_block)) {
    // An unknown container makes everything inside it unknown, so the walk ends before it asks for
    // members. A null one holds nothing that could be unknown.
    if (!at.IsKnown()) return true;
    if (at.IsNull()) return false;
    const value::TypeKind kind = at.type().kind();
    if (kind == value::TypeKind::kObject) {
      // A single block or object the configuration writes as a list of one.
      if (!at.type().AttributeType(token) && token == "0") continue;
      at = at.GetAttr(token);
    } else if (kind == value::TypeKind::kList || kind == value::TypeKind::kSet ||
               kind == value::TypeKind::kTuple) {
      const size_t i = std::strtoul(token.c_str(), nullptr, 10);
      if (i >= at.Length()) return false;
      at = at.Elements()[i];
    } else {
      return false;
    }
  }
  // Looks at the whole depth of what was reached: a list with one unknown element counts as
  // unknown.
  return !at.IsWhollyKnown();
}

}  // namespace tivrak::docsgen::lifecycle
