#include "docsgen/lifecycle/builder.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <utility>

#include "base/text.h"
#include "docsgen/lifecycle/values.h"
#include "docsgen/references.h"
#include "docsgen/walk.h"
#include "testing/tfdriver/builtin.h"
#include "testing/tfdriver/config.h"
#include "testing/tfdriver/decode.h"
#include "testing/tfdriver/functions.h"
#include "testing/tfdriver/json.h"

namespace tivrak::docsgen::lifecycle {

namespace value = tfplugin::value;
using value::RuleStep;

// ---- edits on a configuration ----

std::vector<Pointer> Candidate::Touches() const {
  std::vector<Pointer> out;
  for (const std::vector<Edit>* each : {&edits, &changes}) {
    for (const Edit& e : *each) out.push_back(e.where);
  }
  return out;
}

std::optional<Candidate> Merged(const Candidate& a, const Candidate& b) {
  Candidate out = a;
  for (const auto& [from, into] : {std::pair(&b.edits, &out.edits), std::pair(&b.changes, &out.changes)}) {
    for (const Edit& e : *from) {
      const auto same =
          std::find_if(into->begin(), into->end(), [&](const Edit& o) { return o.where == e.where; });
      if (same == into->end()) {
        into->push_back(e);
      } else if (!(*same == e)) {
        return std::nullopt;
      }
    }
  }
  return out;
}

std::vector<Candidate> Product(const std::vector<Candidate>& a, const std::vector<Candidate>& b, size_t cap) {
  std::vector<Candidate> out;
  for (const Candidate& x : a) {
    for (const Candidate& y : b) {
      if (out.size() >= cap) return out;
      if (std::optional<Candidate> m = Merged(x, y)) out.push_back(std::move(*m));
    }
  }
  return out;
}

Json Edited(Json cfg, const std::vector<Edit>& edits) {
  for (const Edit& e : edits) {
    if (e.value) {
      cfg[e.where] = *e.value;
    } else if (cfg.contains(e.where)) {
      cfg.at(e.where.parent_pointer()).erase(e.where.back());
    }
  }
  return cfg;
}

std::vector<Edit> LeavingOutOptional(const Json& cfg, const Pointer& body, const value::Block& schema) {
  std::vector<Edit> out;
  const Json& block = cfg.at(body);
  const auto leave = [&](const std::string& name, bool optional) {
    if (optional && name != "timeouts" && block.contains(name)) out.push_back({.where = body / name});
  };
  for (const value::Attribute& a : schema.attributes) leave(a.name, a.optional);
  for (const value::NestedBlock& b : schema.block_types) leave(b.type_name, b.min_items == 0);
  return out;
}

bool Disjoint(const Candidate& a, const Candidate& b) {
  for (const Pointer& x : a.Touches()) {
    for (const Pointer& y : b.Touches()) {
      if (Within(x, y) || Within(y, x)) return false;
    }
  }
  return true;
}

std::vector<Edit> WithoutAlternatives(const TypeInfo& t, const Json& cfg, const std::string& schema,
                                      const Pointer& where) {
  std::vector<Edit> out;
  const size_t dot = schema.rfind('.');
  for (const std::string& other : ConflictingWith(t, schema)) {
    if (other.rfind('.') != dot || other.compare(0, dot + 1, schema, 0, dot + 1) != 0) continue;
    const Pointer at = where.parent_pointer() / other.substr(dot + 1);
    if (cfg.contains(at)) out.push_back({at, std::nullopt});
  }
  return out;
}

// ---- the block as the plug-in reads it ----

value::Value ConfiguredValue(const Json& cfg, const std::string& address, const value::Block& block) {
  const std::optional<Pointer> body = BodyAt(cfg, address);
  if (!body) return value::Value::Null(value::ImpliedType(block));
  tfdriver::Scope scope;
  scope.lookup = [](std::string_view) { return value::Value::Unknown(value::Type::Dynamic()); };
  scope.native_syntax = cfg.contains(tfdriver::kNativeSyntax);
  const Result<tfdriver::Json> parsed = tfdriver::ParseJson(cfg.at(*body).dump());
  if (!parsed.ok()) return value::Value::Null(value::ImpliedType(block));
  value::Diagnostics ignored;
  return tfdriver::DecodeBlock(*parsed, block, scope, ignored);
}

// ---- values known only after apply ----

namespace {

std::string KeyOf(size_t i) { return "a" + std::to_string(i); }

// The address's type and name: "terraform_data.late" is {"terraform_data", "late"}.
std::pair<std::string, std::string> TypeAndName(const std::string& address) {
  const size_t dot = address.find('.');
  return {address.substr(0, dot), address.substr(dot + 1)};
}

// The lists of blocks or objects within a body, outermost first.
void ListsIn(const Json& body, const Pointer& where, std::vector<Pointer>& out) {
  if (!body.is_object()) return;
  for (auto it = body.begin(); it != body.end(); ++it) {
    if (IsMeta(it.key())) continue;
    const Json& v = it.value();
    const bool blocks = v.is_object() && v.contains(tfdriver::kBlocksMarker);
    const Json& elements = blocks ? v.at(tfdriver::kBlocksMarker) : v;
    const Pointer at = blocks ? where / it.key() / std::string(tfdriver::kBlocksMarker) : where / it.key();
    if (elements.is_array()) {
      const bool objects =
          !elements.empty() && std::all_of(elements.begin(), elements.end(), [](const Json& e) {
            return e.is_object() && !e.contains(tfdriver::kUnknownMarker) &&
                   !e.contains(tfdriver::kCallMarker);
          });
      if (!objects) continue;
      if (elements.size() >= 2) out.push_back(at);
      for (size_t i = 0; i < elements.size(); ++i) ListsIn(elements[i], at / i, out);
    } else if (v.is_object() && !v.contains(tfdriver::kUnknownMarker) && !v.contains(tfdriver::kCallMarker)) {
      ListsIn(v, at, out);
    }
  }
}

}  // namespace

Json WithResource(Json cfg, const std::string& address, Json block) {
  const auto [type, name] = TypeAndName(address);
  Json& resources = cfg["resource"];
  if (resources.is_array()) {
    resources.push_back(Json{{type, Json{{name, std::move(block)}}}});
  } else {
    resources[type][name] = std::move(block);
  }
  return cfg;
}

Json WithLate(Json cfg, const std::vector<Late>& late, int round, const std::string& block) {
  if (late.empty()) return cfg;
  Json input = Json::object();
  for (size_t i = 0; i < late.size(); ++i) {
    input[KeyOf(i)] = late[i].value;
    cfg[late[i].argument.where] = "${" + block + ".output." + KeyOf(i) + "}";
  }
  return WithResource(std::move(cfg), block, Json{{"input", std::move(input)}, {"triggers_replace", round}});
}

std::string DataAddress(const std::string& address) {
  return address.starts_with("data.") ? address : "data." + address;
}

Json WithReadAtApply(Json cfg, const std::string& address, const std::vector<Late>& args,
                     const value::Block& schema, int round) {
  const std::string data = DataAddress(address);
  cfg = args.empty() ? WithResource(std::move(cfg), kLate,
                                    Json{{"input", Json::object()}, {"triggers_replace", round}})
                     : WithLate(std::move(cfg), args, round);
  const std::optional<Pointer> body = BodyAt(cfg, data);
  if (!body) return cfg;
  Json& depends = cfg[*body]["depends_on"];
  if (!depends.is_array()) depends = Json::array();
  depends.push_back(kLate);
  Json results = Json::object();
  const Json& written = cfg.at(*body);
  for (const value::Attribute& a : schema.attributes) {
    if (a.computed && !written.contains(a.name)) results[a.name] = "${" + data + "." + a.name + "}";
  }
  for (const value::NestedBlock& nb : schema.block_types) {
    if (!written.contains(nb.type_name)) results[nb.type_name] = "${" + data + "." + nb.type_name + "}";
  }
  return WithResource(std::move(cfg), kBuilt, Json{{"input", std::move(results)}});
}

std::vector<std::string> Parents(const Json& cfg, const std::vector<std::string>& addresses) {
  std::vector<std::string> out;
  for (const std::string& address : addresses) {
    const std::optional<Pointer> body = BodyAt(cfg, address);
    if (!body) continue;
    for (const std::string& parent : ReferencesIn(cfg.at(*body).dump())) {
      const std::string type = parent.substr(0, parent.find('.'));
      const bool own = std::find(addresses.begin(), addresses.end(), parent) != addresses.end();
      if (parent.starts_with("data.") || tfdriver::IsBuiltinType(type) || own || !BodyAt(cfg, parent))
        continue;
      if (std::find(out.begin(), out.end(), parent) == out.end()) out.push_back(parent);
    }
  }
  return out;
}

std::vector<Pointer> Lists(const Json& cfg, const std::vector<std::string>& addresses) {
  std::vector<Pointer> out;
  for (const std::string& address : addresses) {
    if (const std::optional<Pointer> body = BodyAt(cfg, address)) ListsIn(cfg.at(*body), *body, out);
  }
  return out;
}

Json Reversed(Json cfg, const Pointer& where) {
  Json& list = cfg[where];
  if (list.is_array()) std::reverse(list.begin(), list.end());
  return cfg;
}

// ---- the example's block, argument by argument ----

// ---- members inside a document ----

namespace {

bool IsJsonencode(const Json& v) {
  const auto call = v.is_object() ? v.find(tfdriver::kCallMarker) : v.end();
  return call != v.end() && call->is_array() && call->size() == 2 && call->at(0) == "jsonencode";
}

}  // namespace

bool DriversOwn(const Json& v) {
  return v.is_object() && (v.contains(tfdriver::kUnknownMarker) || v.contains(tfdriver::kCallMarker));
}

std::optional<Json> DocumentIn(const Json& v) {
  if (v.is_string()) {
    if (!IsLiteral(v)) return std::nullopt;
    Json doc = Json::parse(v.get_ref<const std::string&>(), nullptr, false);
    if (doc.is_discarded() || !doc.is_structured()) return std::nullopt;
    return doc;
  }
  if (!IsJsonencode(v)) return std::nullopt;
  const Json& doc = v.at(tfdriver::kCallMarker).at(1);
  if (!doc.is_structured() || DriversOwn(doc)) return std::nullopt;
  return doc;
}

Json HoldingDocument(const Json& v, const Json& doc) {
  if (!v.is_string()) {
    Json out = v;
    out[tfdriver::kCallMarker][1] = doc;
    return out;
  }
  // In the layout it was written in, where it is one of the usual ones.
  const std::optional<Json> was = DocumentIn(v);
  for (const int indent : {2, 4}) {
    if (was && v.get_ref<const std::string&>() == was->dump(indent)) return Json(doc.dump(indent));
  }
  return Json(doc.dump());
}

std::vector<Edit> MemberEdits(const Json& cfg, const std::vector<MemberEdit>& members) {
  std::vector<Edit> out;
  Json written = cfg;  // each argument as the members before wrote it
  for (const MemberEdit& m : members) {
    const Json& v = written.at(m.argument);
    std::optional<Json> doc = DocumentIn(v);
    if (!doc) continue;
    if (m.value) {
      (*doc)[m.at] = *m.value;
    } else if (Json& parent = (*doc)[m.at.parent_pointer()]; parent.is_object()) {
      parent.erase(m.at.back());
    }
    written[m.argument] = HoldingDocument(v, *doc);
    const auto same =
        std::find_if(out.begin(), out.end(), [&](const Edit& e) { return e.where == m.argument; });
    (same == out.end() ? out.emplace_back(Edit{.where = m.argument}) : *same).value = written.at(m.argument);
  }
  return out;
}

// `cfg` without the data blocks nothing refers to, which a plan of it need not read.
Json WithoutUnreadData(Json cfg) {
  if (!cfg.contains("data")) return cfg;
  const std::string all = cfg.dump();
  const auto referred = [&](const std::string& address) {
    for (const char* after : {".", "}", "[", "\""}) {
      if (all.find(address + after) != std::string::npos) return true;
    }
    return false;
  };
  // Each of Terraform's JSON forms: an object of blocks by name, or a list of such objects.
  const auto each = [](Json& v, const auto& fn) {
    if (v.is_array()) {
      for (Json& e : v) fn(e);
    } else {
      fn(v);
    }
  };
  each(cfg["data"], [&](Json& types) {
    if (!types.is_object()) return;
    for (auto type = types.begin(); type != types.end(); ++type) {
      each(type.value(), [&](Json& names) {
        if (!names.is_object()) return;
        for (auto name = names.begin(); name != names.end();) {
          name = referred("data." + type.key() + "." + name.key()) ? std::next(name) : names.erase(name);
        }
      });
    }
  });
  return cfg;
}

Builder::Builder(const TypeInfo& t, Json run, std::string address, std::vector<Argument> every,
                 std::map<std::string, Json> given)
    : t_(t),
      run_(std::move(run)),
      address_(std::move(address)),
      every_(std::move(every)),
      given_(std::move(given)) {}

const Argument* Builder::ArgumentAt(const std::string& schema) const {
  for (const Argument& a : every_) {
    if (a.address == address_ && a.schema == schema) return &a;
  }
  return nullptr;
}

std::optional<Pointer> Builder::WhereOf(const std::string& schema) const {
  if (const Argument* a = ArgumentAt(schema)) return a->where;
  std::optional<Pointer> at = BodyAt(run_, address_);
  if (!at) return std::nullopt;
  size_t from = 0;
  for (;;) {
    const size_t dot = schema.find('.', from);
    *at = *at / schema.substr(from, dot - from);
    if (!run_.contains(*at)) return std::nullopt;
    if (dot == std::string::npos) return at;
    const Json& here = run_.at(*at);
    if (here.is_object() && here.contains(tfdriver::kBlocksMarker))
      *at = *at / std::string(tfdriver::kBlocksMarker);
    if (run_.at(*at).is_array()) *at = *at / 0;
    from = dot + 1;
  }
}

bool Builder::Names(const std::string& word) const {
  return std::any_of(every_.begin(), every_.end(), [&](const Argument& a) {
    return a.schema == word || a.schema.ends_with("." + word) || a.schema.starts_with(word + ".") ||
           a.schema.find("." + word + ".") != std::string::npos;
  });
}

bool Builder::SchemaRequires(const std::string& schema) const {
  const value::Block* b = &t_.schema.block;
  const std::vector<std::string> steps = Split(schema, ".");
  for (size_t i = 0; i < steps.size(); ++i) {
    const bool last = i + 1 == steps.size();
    const auto a = std::find_if(b->attributes.begin(), b->attributes.end(),
                                [&](const value::Attribute& x) { return x.name == steps[i]; });
    if (a != b->attributes.end()) {
      if (last || !a->nested) return last && a->required;
      // Within a nested attribute's object: its members.
      const value::NestedObject* o = a->nested.get();
      for (size_t j = i + 1; o; ++j) {
        const auto m = std::find_if(o->attributes.begin(), o->attributes.end(),
                                    [&](const value::Attribute& x) { return x.name == steps[j]; });
        if (m == o->attributes.end()) return false;
        if (j + 1 == steps.size()) return m->required;
        o = m->nested.get();
      }
      return false;
    }
    const auto nb = std::find_if(b->block_types.begin(), b->block_types.end(),
                                 [&](const value::NestedBlock& x) { return x.type_name == steps[i]; });
    if (nb == b->block_types.end() || last) return false;
    b = nb->block.get();
  }
  return false;
}

std::vector<Edit> Builder::Containing(const Argument& a) const {
  std::vector<Edit> out;
  if (a.within.empty() || run_.contains(a.where)) return out;
  for (const Argument& c : every_) {
    if (c.address != a.address || c.path != a.within || run_.contains(c.where)) continue;
    if (std::optional<Json> made = Made(c, t_, Json(), given_)) {
      out.push_back({c.where, std::move(*made)});
      for (Edit& e : WithoutAlternatives(t_, run_, c.schema, c.where)) out.push_back(std::move(e));
    }
  }
  return out;
}

std::vector<Edit> Builder::Writing(const Argument& a, Json value) const {
  std::vector<Edit> out = Containing(a);
  out.push_back({a.where, std::move(value)});
  for (Edit& e : WithoutAlternatives(t_, run_, a.schema, a.where)) out.push_back(std::move(e));
  return out;
}

Json Builder::Typed(const Argument& a, const std::string& text) {
  if (a.shape.form == Shape::Form::kValue && a.shape.type.kind() == value::TypeKind::kBool)
    return Json(text == "true");
  if (a.shape.form == Shape::Form::kValue && a.shape.type.kind() == value::TypeKind::kNumber) {
    const Json n = Json::parse(text, nullptr, false);
    if (n.is_number()) return n;
  }
  return Json(text);
}

std::vector<Candidate> Builder::Setting(const std::string& schema) const {
  std::vector<Candidate> out;
  const Argument* a = ArgumentAt(schema);
  if (!a) {
    if (WhereOf(schema)) out.push_back({});  // a block the example writes
    return out;
  }
  const AttrFacts* f = FactsOf(t_, schema);
  const auto add = [&](std::optional<Json> v) {
    if (!v) return;
    Candidate c{Writing(*a, std::move(*v))};
    if (std::none_of(out.begin(), out.end(), [&](const Candidate& o) { return o.edits == c.edits; })) {
      out.push_back(std::move(c));
    }
  };
  if (a->written && a->literal && !a->value.is_null()) add(a->value);
  if (f) {
    for (const std::string& v : f->allowed) add(Typed(*a, v));
  }
  if (a->written && a->literal && !a->value.is_null()) add(Derived(a->value, f));
  // A reference is no value to make another from: a literal is made for it.
  const bool own = a->written && a->literal;
  // A made block or object takes the members given it, as Containing's does; its own value given
  // is the second configuration's change, not one made.
  std::map<std::string, Json> members = given_;
  members.erase(a->path);
  std::optional<Json> made = Made(*a, t_, own ? a->value : Json(), members);
  // A number (or a list of them) the example gives none of, two ways: what tells two of them
  // apart needs both, and the platform may hold the one made.
  const auto number = [](const Json& v) { return v.is_number_integer(); };
  if (!own && made && (number(*made) || (made->is_array() && !made->empty() && number(made->back()))))
    add(Derived(*made, f));
  add(std::move(made));
  return out;
}

namespace {

// The zero of a value of `type`: "", [], {}, false, 0.
std::optional<Json> ZeroOf(const value::Type& type) {
  switch (type.kind()) {
    case value::TypeKind::kString:
      return Json("");
    case value::TypeKind::kBool:
      return Json(false);
    case value::TypeKind::kNumber:
      return Json(0);
    case value::TypeKind::kList:
    case value::TypeKind::kSet:
      return Json::array();
    case value::TypeKind::kMap:
      return Json::object();
    default:
      return std::nullopt;
  }
}

// Each of `ways` once.
std::vector<Candidate> Once(std::vector<Candidate> ways) {
  std::vector<Candidate> out;
  for (Candidate& c : ways) {
    const bool seen = std::any_of(out.begin(), out.end(), [&](const Candidate& o) {
      return o.edits == c.edits && o.changes == c.changes;
    });
    if (!seen) out.push_back(std::move(c));
  }
  return out;
}

}  // namespace

std::vector<Candidate> Builder::LeavingOut(const std::string& schema) const {
  std::vector<Candidate> out;
  const Argument* a = ArgumentAt(schema);
  if (!SchemaRequires(schema)) {
    const std::optional<Pointer> at = WhereOf(schema);
    if (a && !a->within.empty() && !run_.contains(a->where)) {
      // Within an object or block the example does not write: that one written without it.
      std::vector<Edit> made = Containing(*a);
      if (!made.empty()) {
        made.push_back({a->where, std::nullopt});
        out.push_back({std::move(made)});
      }
    } else if (!at || !run_.contains(*at)) {
      out.push_back({});  // left out already
    } else {
      out.push_back({{{*at, std::nullopt}}});
    }
  }
  // The schema-map toolkit reads a zero as not set, even where the schema requires the argument.
  // Where it is the last of a group the schema needs one of, its zero comes first: left out, the
  // schema's own check of the group refuses the configuration whatever else it holds, and a zero
  // counts as written to that check alone.
  if (t_.zero_is_unset && a && a->shape.form == Shape::Form::kValue) {
    if (std::optional<Json> zero = ZeroOf(a->shape.type)) {
      Candidate c{Writing(*a, std::move(*zero))};
      out.insert(LastOfNeededGroup(schema) ? out.begin() : out.end(), std::move(c));
    }
  }
  return out;
}

bool Builder::LastOfNeededGroup(const std::string& schema) const {
  return std::any_of(t_.rules.begin(), t_.rules.end(), [&](const Rule& r) {
    if (r.kind != Rule::Kind::kAtLeastOne && r.kind != Rule::Kind::kExactlyOne) return false;
    if (std::find(r.paths.begin(), r.paths.end(), schema) == r.paths.end()) return false;
    return std::none_of(r.paths.begin(), r.paths.end(), [&](const std::string& other) {
      const std::optional<Pointer> at = other == schema ? std::nullopt : WhereOf(other);
      return at && run_.contains(*at);
    });
  });
}

std::vector<Candidate> Builder::Changing(const std::string& schema) const {
  std::vector<Candidate> out;
  const Argument* a = ArgumentAt(schema);
  for (Candidate& c : Setting(schema)) {
    if (a && a->written && a->literal && c.edits.size() == 1 && c.edits.front().value == a->value) continue;
    out.push_back({{}, std::move(c.edits)});
  }
  if (a && a->written && !SchemaRequires(schema)) out.push_back({{}, {{a->where, std::nullopt}}});
  if (!a) return out;
  if (a->shape.form == Shape::Form::kValue && a->written && a->literal && !a->value.is_null()) {
    // Back to what the example writes, from another value.
    if (std::optional<Json> other = Derived(a->value, FactsOf(t_, schema)))
      out.push_back({Writing(*a, std::move(*other)), {{a->where, a->value}}});
  } else if (!a->written) {
    // Set at the create, then emptied or left out.
    std::vector<Candidate> sets = Setting(schema);
    if (sets.size() > 2) sets.resize(2);
    std::vector<Candidate> unsets = Emptying(schema);
    for (Candidate& c : LeavingOut(schema)) unsets.insert(unsets.begin(), std::move(c));
    for (const Candidate& set : sets) {
      for (const Candidate& unset : unsets) {
        const auto at = std::find_if(unset.edits.begin(), unset.edits.end(),
                                     [&](const Edit& e) { return e.where == a->where; });
        out.push_back({set.edits, {at == unset.edits.end() ? Edit{a->where, std::nullopt} : *at}});
      }
    }
  }
  return out;
}

std::vector<Candidate> Builder::Emptying(const std::string& schema) const {
  std::vector<Candidate> out;
  const Argument* a = ArgumentAt(schema);
  if (!a || a->shape.form != Shape::Form::kValue) return out;
  if (std::optional<Json> zero = ZeroOf(a->shape.type)) out.push_back({Writing(*a, std::move(*zero))});
  // A text longer than a DNS character-string or a name of most platforms takes.
  const std::string long_text(300, 'a');
  const value::Type& type = a->shape.type;
  if (type.kind() == value::TypeKind::kString) {
    for (const char* text : {"[]", "{}", "not JSON"}) out.push_back({Writing(*a, Json(text))});
    out.push_back({Writing(*a, Json(long_text))});
  }
  if ((type.kind() == value::TypeKind::kList || type.kind() == value::TypeKind::kSet) &&
      type.Element().kind() == value::TypeKind::kString) {
    out.push_back({Writing(*a, Json::array({long_text}))});
  }
  return out;
}

namespace {

// The list of blocks or objects `v` writes, or none.
Json* ListIn(Json& v) {
  Json* list = v.is_object() && v.contains(tfdriver::kBlocksMarker) ? &v[tfdriver::kBlocksMarker] : &v;
  return list->is_array() ? list : nullptr;
}

}  // namespace

std::vector<Candidate> Builder::RepeatingWithin(const Argument& a) const {
  std::vector<Candidate> out;
  const std::optional<Json> made = Made(a, t_, Json(), given_);
  if (!made) return out;
  const std::string element = a.shape.form == Shape::Form::kObject ? a.path : a.path + "[0]";
  for (const Member& m : a.shape.members) {
    if (m.shape.form != Shape::Form::kBlocks && m.shape.form != Shape::Form::kObjects) continue;
    const Argument member{.address = a.address,
                          .path = element + "." + m.name,
                          .schema = a.schema + "." + m.name,
                          .written = false,
                          .shape = m.shape};
    std::optional<Json> list = Made(member, t_, Json(), given_);
    Json* elements = list ? ListIn(*list) : nullptr;
    if (!elements || elements->empty()) continue;
    elements->push_back(elements->back());
    Json value = *made;
    Json* one = ListIn(value);
    (one && !one->empty() ? one->front() : value)[m.name] = std::move(*list);
    out.push_back({Writing(a, std::move(value))});
  }
  return out;
}

std::vector<Candidate> Builder::Repeating(const std::string& schema) const {
  std::vector<Candidate> out;
  if (const Argument* a = ArgumentAt(schema);
      a && !a->written && a->shape.form != Shape::Form::kValue && a->shape.form != Shape::Form::kMap)
    return RepeatingWithin(*a);
  const std::optional<Pointer> at = WhereOf(schema);
  if (!at || !run_.contains(*at)) return out;
  const bool blocks = run_.at(*at).is_object() && run_.at(*at).contains(tfdriver::kBlocksMarker);
  const Pointer list = blocks ? *at / std::string(tfdriver::kBlocksMarker) : *at;
  const Json& written = run_.at(list);
  if (!written.is_array() || written.empty()) return out;
  // An element again, as it is and, a text, in other letters.
  Json again = written;
  again.push_back(written.back());
  out.push_back({{{list, again}}});
  // A text the example gives by reference is no text to spell otherwise: one made, twice.
  const Argument* a = ArgumentAt(schema);
  const bool texts = a && a->shape.form == Shape::Form::kValue && a->shape.type.IsCollection() &&
                     a->shape.type.Element().kind() == value::TypeKind::kString;
  if (texts && !IsLiteral(written.back())) out.push_back({{{list, Json::array({"example", "EXAMPLE"})}}});
  if (written.back().is_string() && IsLiteral(written.back())) {
    const std::string& text = written.back().get_ref<const std::string&>();
    std::string upper = text;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (upper != text) {
      Json cased = written;
      cased.push_back(upper);
      out.push_back({{{list, cased}}});
    }
  }
  return out;
}

// ---- configurations that break a declared rule ----

namespace {

// The first step a rule runs at, of `steps`.
std::optional<RuleStep> FirstStep(const value::Rule& r, std::initializer_list<RuleStep> steps) {
  for (RuleStep s : steps) {
    if (r.RunsAt(s)) return s;
  }
  return std::nullopt;
}

}  // namespace

Breaker::Breaker(const TypeInfo& t, Json run, std::string address, std::vector<Argument> every,
                 std::map<std::string, Json> given)
    : b_(t, std::move(run), std::move(address), std::move(every), std::move(given)) {}

namespace {

// What `r` refuses of `read` (a candidate's block before its update and after) at `step`: its
// errors.
value::Diagnostics RefusalsOf(const value::Rule& r, RuleStep step, const Breaker::Read& read,
                              bool zero_is_unset) {
  value::Diagnostics found, out;
  r.Enforce(value::ValueRuleView(step, read.second, read.second, read.first, zero_is_unset), &found);
  for (value::Diagnostic& d : found) {
    if (d.severity == value::Severity::kError) out.push_back(std::move(d));
  }
  return out;
}

}  // namespace

const Breaker::Read& Breaker::ReadOf(const Candidate& c) const {
  std::string key;
  for (const std::vector<Edit>* each : {&c.edits, &c.changes}) {
    for (const Edit& e : *each) key += e.where.to_string() + "=" + (e.value ? e.value->dump() : "-") + "\n";
    key += "then\n";
  }
  if (const auto known = reads_.find(key); known != reads_.end()) return known->second;
  const value::Block& block = t().schema.block;
  const Json made = Edited(run(), c.edits);
  return reads_[key] = {c.update() ? ConfiguredValue(made, address(), block) : value::Value(),
                        ConfiguredValue(c.update() ? Edited(made, c.changes) : made, address(), block)};
}

value::Diagnostics Breaker::Refusals(const value::Rule& r, RuleStep step, const Candidate& c) const {
  return RefusalsOf(r, step, ReadOf(c), t().zero_is_unset);
}

std::optional<Break> Breaker::BreakOf(const value::Rule& r, std::string* why, const Admits& admits) const {
  const std::vector<Candidate> candidates = Candidates(r);
  if (candidates.empty()) {
    *why = kNoConfiguration;
    return std::nullopt;
  }
  std::optional<Break> first;
  size_t unadmitted = 0;
  for (const Candidate& tried : candidates) {
    // What the state holds is not known in process.
    if (std::any_of(tried.changes.begin(), tried.changes.end(), [](const Edit& e) { return e.as_stored; }))
      continue;
    const std::optional<RuleStep> step =
        tried.update() ? FirstStep(r, {RuleStep::kPlan, RuleStep::kApply})
                       : FirstStep(r, {RuleStep::kValidate, RuleStep::kPlan, RuleStep::kApply});
    if (!step) continue;
    value::Diagnostics refused = Refusals(r, *step, tried);
    if (refused.empty()) continue;
    // An update from a create another rule refuses is never reached: that create is made to hold it.
    const std::optional<Candidate> held = tried.update() ? WithCreateHeld(r, *step, tried) : std::nullopt;
    const Candidate& c = held ? *held : tried;
    if (held) refused = Refusals(r, *step, c);
    // Where the rule refuses at its step only while nothing before it refuses; the validate, the
    // dearest, asked last and only of what may be taken.
    const bool before = RefusedBefore(r, *step, c);
    if (before && first) continue;
    if (*step != RuleStep::kValidate && admits && !admits(c)) {
      ++unadmitted;
      continue;
    }
    // Another rule that refuses it at a step of its own would refuse it as well with its inputs
    // unknown: it takes what that rule takes, where that keeps it broken.
    Candidate how = c;
    if (!before) {
      if (std::optional<Candidate> taken = Completed(r, *step, c, kCompletions);
          taken && (*step == RuleStep::kValidate || !admits || admits(*taken))) {
        how = std::move(*taken);
        refused = Refusals(r, *step, how);
      }
    }
    Break b{.rule = &r, .sentence = r.Sentence(), .step = *step, .how = how, .expected = std::move(refused)};
    b.reads_references = how.update() && !ReadOf(how).first.IsWhollyKnown();
    b.inputs = InputsOf(how);
    if (!before) return b;
    first = std::move(b);
  }
  if (first) return first;
  *why = std::to_string(candidates.size()) + " " + (unadmitted ? kRefusedAtValidate : kNoneRefused);
  return std::nullopt;
}

std::vector<Pointer> InputsOf(const Candidate& c) {
  std::vector<Pointer> out;
  for (const Edit& e : c.update() ? c.changes : c.edits) {
    // Blocks are no value to give: only what they hold is.
    const bool blocks = !e.where.empty() && e.where.back() == tfdriver::kBlocksMarker;
    if (e.value && !e.value->is_object() && !blocks) out.push_back(e.where);
  }
  return out;
}

Candidate Breaker::Resolved(const Candidate& c, const value::Value& stored) const {
  Candidate out = c;
  for (Edit& e : out.changes) {
    if (!e.as_stored) continue;
    const auto a = std::find_if(b_.every().begin(), b_.every().end(),
                                [&](const Argument& x) { return x.where == e.where; });
    const Json held = a == b_.every().end() ? Json() : StoredAt(stored, *a);
    e.value = held.is_null() ? std::nullopt : std::optional<Json>(held);
  }
  return out;
}

std::optional<Candidate> Breaker::Together(const std::vector<const Break*>& group) {
  Candidate all;
  for (const Break* b : group) {
    std::optional<Candidate> m = Merged(all, b->how);
    if (!m) return std::nullopt;
    all = std::move(*m);
  }
  return all;
}

bool Breaker::StillRefused(const std::vector<const Break*>& group) const {
  const std::optional<Candidate> c = Together(group);
  if (!c) return false;
  return std::all_of(group.begin(), group.end(), [&](const Break* b) {
    const value::Diagnostics now = Refusals(*b->rule, b->step, *c);
    return std::all_of(b->expected.begin(), b->expected.end(), [&](const value::Diagnostic& want) {
      return std::any_of(now.begin(), now.end(), [&](const value::Diagnostic& d) {
        return d.summary == want.summary && d.attribute == want.attribute;
      });
    });
  });
}

std::vector<const value::Rule*> Breaker::Refusing(const value::Rule& broken, const Candidate& c,
                                                  const std::vector<RuleStep>& steps, size_t at_most) const {
  std::vector<const value::Rule*> out;
  for (const value::Rule& r : t().declared) {
    if (out.size() == at_most) break;
    if (&r == &broken || r.asks()) continue;
    if (std::any_of(steps.begin(), steps.end(), [&](RuleStep s) {
          return r.RunsAt(s) && !RefusalsOf(r, s, ReadOf(c), t().zero_is_unset).empty();
        }))
      out.push_back(&r);
  }
  return out;
}

std::vector<const value::Rule*> Breaker::RefusingCreate(const value::Rule& broken, const Candidate& c) const {
  return Refusing(broken, Candidate{c.edits}, {RuleStep::kValidate, RuleStep::kPlan});
}

std::optional<Candidate> Breaker::WithCreateHeld(const value::Rule& broken, RuleStep step,
                                                 const Candidate& c) const {
  const std::vector<const value::Rule*> refusing = RefusingCreate(broken, c);
  if (refusing.empty()) return std::nullopt;
  Candidate held = c;
  for (const value::Rule* other : refusing) {
    // Of the ways the other rule's own candidates write what it reads, the first that it takes.
    auto known = candidates_.find(other);
    if (known == candidates_.end()) known = candidates_.emplace(other, Candidates(*other)).first;
    bool holds = false;
    for (const Candidate& fix : known->second) {
      if (fix.update() || fix.edits.empty() || !Disjoint(fix, c)) continue;
      std::optional<Candidate> m = Merged(held, fix);
      if (!m) continue;
      const std::vector<const value::Rule*> still = RefusingCreate(broken, *m);
      if (std::find(still.begin(), still.end(), other) != still.end()) continue;
      held = std::move(*m);
      holds = true;
      break;
    }
    if (!holds) return std::nullopt;
  }
  if (!RefusingCreate(broken, held).empty() || Refusals(broken, step, held).empty()) return std::nullopt;
  return held;
}

bool Breaker::RefusedBefore(const value::Rule& broken, RuleStep step, const Candidate& c) const {
  std::vector<RuleStep> before;
  for (RuleStep s : {RuleStep::kValidate, RuleStep::kPlan}) {
    if (s < step) before.push_back(s);
  }
  return !before.empty() && !Refusing(broken, c, before, 1).empty();
}

const value::Rule* Breaker::RefusedByAnother(const value::Rule& broken, const Candidate& c) const {
  const std::vector<const value::Rule*> first =
      Refusing(broken, c, {RuleStep::kValidate, RuleStep::kPlan, RuleStep::kApply}, 1);
  return first.empty() ? nullptr : first.front();
}

std::vector<Candidate> Breaker::Taking(const value::Rule& r) const {
  using K = value::Rule::Kind;
  if (r.paths().empty()) return {};
  const std::string subject = r.scope().empty() ? r.paths()[0] : r.scope() + "." + r.paths()[0];
  if (r.kind() == K::kRequiredWhen) return b_.Setting(subject);
  if (r.kind() != K::kRefusedWhen) return {};
  std::vector<Candidate> out;
  if (!r.values().empty()) {
    for (Candidate& c : b_.Setting(subject)) {
      if (c.edits.empty() || !c.edits.back().value) continue;
      const Json& v = *c.edits.back().value;
      const std::string text = v.is_string() ? v.get<std::string>() : v.dump();
      if (std::find(r.values().begin(), r.values().end(), text) == r.values().end())
        out.push_back(std::move(c));
    }
  }
  for (Candidate& c : b_.LeavingOut(subject)) out.push_back(std::move(c));
  return out;
}

namespace {

// `n` distinct elements, the first `seed` and each after it derived from the one before; none
// where derivation runs out or comes back to one already made.
std::optional<Json> DistinctElements(const Json& seed, size_t n) {
  Json out = Json::array();
  std::set<std::string> made;
  Json e = seed;
  while (out.size() < n) {
    if (!made.insert(e.dump()).second) return std::nullopt;
    out.push_back(e);
    std::optional<Json> next = Derived(e, nullptr);
    if (!next) return std::nullopt;
    e = std::move(*next);
  }
  return out;
}

}  // namespace

std::optional<size_t> StatedLimit(const std::string& sentence, std::vector<std::string>* lists) {
  static constexpr std::string_view kAtMost = "at most ";
  std::string lower = sentence;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (size_t at = lower.find(kAtMost); at != std::string::npos; at = lower.find(kAtMost, at + 1)) {
    size_t i = at + kAtMost.size();
    std::string digits;
    for (;
         i < sentence.size() && (std::isdigit(static_cast<unsigned char>(sentence[i])) || sentence[i] == ',');
         ++i) {
      if (sentence[i] != ',') digits += sentence[i];
    }
    // A count of what the sentence names next in backticks, not of bytes or characters.
    if (digits.empty() || sentence.compare(i, 2, " `") != 0) continue;
    const size_t end = std::min(sentence.find(';', i), sentence.find(". ", i));
    if (lists) {
      for (size_t open = sentence.find('`', i); open < end; open = sentence.find('`', open + 1)) {
        const size_t close = sentence.find('`', open + 1);
        if (close == std::string::npos || close > end) break;
        lists->push_back(sentence.substr(open + 1, close - open - 1));
        open = close;
      }
    }
    return static_cast<size_t>(std::stoull(digits));
  }
  return std::nullopt;
}

std::vector<Candidate> Breaker::Counting(const value::Rule& r) const {
  const std::string sentence = r.Sentence();
  std::vector<std::string> lists;
  const std::optional<size_t> limit = StatedLimit(sentence, &lists);
  if (!limit) return {};
  // What the sentence writes beside the count (`zimbrel_support = true`), written so too.
  Candidate stated;
  for (size_t open = sentence.find('`'); open != std::string::npos; open = sentence.find('`', open + 1)) {
    const size_t close = sentence.find('`', open + 1);
    if (close == std::string::npos) break;
    const std::string text = sentence.substr(open + 1, close - open - 1);
    open = close;
    const size_t is = text.find(" = ");
    const Argument* a = is == std::string::npos ? nullptr : b_.ArgumentAt(text.substr(0, is));
    if (!a) continue;
    if (std::optional<Candidate> m =
            Merged(stated, {b_.Writing(*a, Builder::Typed(*a, text.substr(is + 3)))}))
      stated = std::move(*m);
  }
  std::vector<Candidate> out;
  for (const std::string& path : lists) {
    const Argument* a = b_.ArgumentAt(path);
    if (!a || a->shape.form != Shape::Form::kValue || !a->shape.type.IsCollection()) continue;
    std::optional<Json> seed;
    if (a->written && a->literal && a->value.is_array() && !a->value.empty()) seed = a->value.back();
    if (!seed) {
      if (std::optional<Json> made = Made(*a, t(), Json()); made && made->is_array() && !made->empty())
        seed = made->back();
    }
    std::optional<Json> many = seed ? DistinctElements(*seed, *limit + 1) : std::nullopt;
    if (!many) continue;
    if (std::optional<Candidate> m = Merged(stated, {b_.Writing(*a, std::move(*many))}))
      out.push_back(std::move(*m));
  }
  return out;
}

std::optional<Candidate> Breaker::Completed(const value::Rule& broken, RuleStep step, const Candidate& c,
                                            int depth) const {
  const value::Rule* other = RefusedByAnother(broken, c);
  if (!other) return c;
  if (depth == 0) return std::nullopt;
  for (const Candidate& way : Taking(*other)) {
    std::optional<Candidate> m = Merged(c, way);
    if (!m || Refusals(broken, step, *m).empty()) continue;
    if (std::optional<Candidate> done = Completed(broken, step, *m, depth - 1)) return done;
  }
  return std::nullopt;
}

namespace {

// The texts `sentence` writes in backticks, each once.
std::vector<std::string> Quoted(const std::string& sentence) {
  std::vector<std::string> out;
  for (size_t open = sentence.find('`'); open != std::string::npos; open = sentence.find('`', open + 1)) {
    const size_t close = sentence.find('`', open + 1);
    if (close == std::string::npos) break;
    std::string text = sentence.substr(open + 1, close - open - 1);
    // An argument with its value (`zimbrel_support = true`) names the argument.
    if (const size_t is = text.find(" = ");
        is != std::string::npos && text.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_.") == is)
      text.resize(is);
    if (std::find(out.begin(), out.end(), text) == out.end()) out.push_back(std::move(text));
    open = close;
  }
  return out;
}

}  // namespace

std::vector<std::string> Breaker::Named(const std::string& sentence) const {
  std::vector<std::string> out = Quoted(sentence);
  std::erase_if(out, [&](const std::string& name) { return !b_.ArgumentAt(name); });
  return out;
}

namespace {

std::string Qualified(const value::Rule& r, const std::string& path) {
  return r.scope().empty() ? path : r.scope() + "." + path;
}

// Whether `text` is one of `values`, in any letter case.
bool AmongInAnyCase(const std::vector<std::string>& values, const std::string& text) {
  return std::any_of(values.begin(), values.end(), [&](const std::string& x) {
    return x.size() == text.size() && std::equal(x.begin(), x.end(), text.begin(), [](char p, char q) {
             return std::tolower(static_cast<unsigned char>(p)) ==
                    std::tolower(static_cast<unsigned char>(q));
           });
  });
}

}  // namespace

std::vector<Candidate> Breaker::Holding(const value::Rule& r, const value::When& w) const {
  using K = value::When::Kind;
  const std::string path = w.path().empty() ? "" : Qualified(r, w.path());
  switch (w.kind()) {
    case K::kIs: {
      std::vector<Candidate> out;
      const Argument* a = b_.ArgumentAt(path);
      if (!a) return out;
      for (const std::string& v : w.values()) out.push_back({b_.Writing(*a, Builder::Typed(*a, v))});
      return out;
    }
    case K::kIsNot: {
      std::vector<Candidate> out;
      if (!b_.ArgumentAt(path)) return out;
      for (Candidate& c : b_.Setting(path)) {
        if (c.edits.empty() || !c.edits.back().value) continue;
        const Json& v = *c.edits.back().value;
        if (!AmongInAnyCase(w.values(), v.is_string() ? v.get<std::string>() : v.dump()))
          out.push_back(std::move(c));
      }
      for (Candidate& c : b_.LeavingOut(path)) out.push_back(std::move(c));
      return out;
    }
    case K::kSet:
      return b_.Setting(path);
    case K::kUnset:
      return b_.LeavingOut(path);
    case K::kCreating:
      return {Candidate{}};
    case K::kChanging:
      return b_.Changing(path);
    case K::kAnd: {
      std::vector<Candidate> out = {Candidate{}};
      for (const value::When& part : w.parts()) out = Product(out, Holding(r, part));
      return out;
    }
    case K::kOr: {
      std::vector<Candidate> out;
      for (const value::When& part : w.parts()) {
        for (Candidate& c : Holding(r, part)) out.push_back(std::move(c));
      }
      return out;
    }
  }
  return {};
}

namespace {

// `c`, an update that changes the argument at `path` to a value, with each other argument of
// `about` that the platform fills in when left out (optional and computed) and `c` does not write,
// written as the create stored it, a candidate each: only the stored value written again keeps it
// from changing beside the other.
std::vector<Candidate> WritingAsStored(const Builder& b, const Candidate& c, const std::string& path,
                                       const std::vector<std::string>& about) {
  std::vector<Candidate> out;
  const Argument* changed = b.ArgumentAt(path);
  if (!changed || std::none_of(c.changes.begin(), c.changes.end(),
                               [&](const Edit& e) { return e.where == changed->where && e.value; }))
    return out;
  const Json next = Edited(Edited(b.run(), c.edits), c.changes);
  for (const std::string& other : about) {
    const Argument* a = b.ArgumentAt(other);
    if (!a || a == changed || a->shape.form != Shape::Form::kValue || !a->shape.optional ||
        !a->shape.computed || !Disjoint(c, {{}, {{a->where}}}) || !next.contains(a->where.parent_pointer()))
      continue;
    Candidate with = c;
    with.changes.push_back({a->where, Json{{std::string(tfdriver::kUnknownMarker), nullptr}}, true});
    out.push_back(std::move(with));
  }
  return out;
}

}  // namespace

// The words of a check's sentence tried as values, at most: a sentence that lists every record
// type would otherwise multiply the ways to write each argument by them.
constexpr size_t kWordsTried = 8;
// The other arguments a check's sentence names tried beside what it is about, at most.
constexpr size_t kNamedTried = 4;

std::vector<Candidate> Breaker::Candidates(const value::Rule& r) const {
  using K = value::Rule::Kind;
  const std::vector<std::string>& paths = r.paths();
  const auto q = [&](size_t i) { return Qualified(r, paths[i]); };
  const std::vector<Candidate> always = {Candidate{}};
  switch (r.kind()) {
    case K::kRequiredWhen:
      return Product(r.when() ? Holding(r, *r.when()) : always, b_.LeavingOut(q(0)));
    case K::kRefusedWhen: {
      std::vector<Candidate> set;
      if (r.values().empty()) {
        set = b_.Setting(q(0));
      } else if (const Argument* a = b_.ArgumentAt(q(0))) {
        for (const std::string& v : r.values()) set.push_back({b_.Writing(*a, Builder::Typed(*a, v))});
      }
      return Product(Holding(r, *r.when()), set);
    }
    case K::kRequiredWith: {
      std::vector<Candidate> out;
      for (size_t i = 1; i < paths.size(); ++i) {
        for (Candidate& c : Product(b_.Setting(q(0)), b_.LeavingOut(q(i)))) out.push_back(std::move(c));
      }
      return out;
    }
    case K::kTogether: {
      std::vector<Candidate> out;
      for (size_t i = 0; i < paths.size(); ++i) {
        std::vector<Candidate> one = b_.Setting(q(i));
        for (size_t j = 0; j < paths.size(); ++j) {
          if (j != i) one = Product(one, b_.LeavingOut(q(j)));
        }
        for (Candidate& c : one) out.push_back(std::move(c));
      }
      return out;
    }
    case K::kNotChangeable: {
      const std::vector<Candidate> changing = b_.Changing(q(0));
      // First the same with what a check reads beside it left out from the create on, which that
      // check would refuse first (`hostnames` with a hostname bucket): a check of the toolkit's
      // plan does not refuse in process, where the candidates are judged.
      std::vector<Candidate> out;
      for (const value::Rule& other : t().declared) {
        const std::vector<std::string>& about = other.paths();
        if (&other == &r || other.kind() != K::kCheck || other.scope() != r.scope() ||
            std::find(about.begin(), about.end(), paths[0]) == about.end())
          continue;
        for (const std::string& p : about) {
          if (p == paths[0]) continue;
          for (const Candidate& left : b_.LeavingOut(Qualified(r, p))) {
            for (const Candidate& c : changing) {
              if (std::optional<Candidate> m = Merged(c, left)) out.push_back(std::move(*m));
            }
          }
        }
      }
      out.insert(out.end(), changing.begin(), changing.end());
      return out;
    }
    case K::kCheck: {
      // Each argument it is about (or, where it says none, that its sentence names) set another
      // way (to a value its sentence names too), left out or emptied; alone and then in pairs;
      // then each changed as an update, for a check that reads the stored object. After those,
      // the same with the other arguments its sentence names, at its top level or within what it
      // is about (`origin_host` of `servers`, then deeper), so that what they were tried before
      // stays first.
      std::vector<std::string> about;
      for (size_t i = 0; i < paths.size(); ++i) about.push_back(q(i));
      if (about.empty()) about = Named(r.Sentence());
      std::vector<std::string> words = Quoted(r.Sentence());
      std::vector<std::string> named;
      const auto name = [&](const std::string& p) {
        if (b_.ArgumentAt(p) && std::find(about.begin(), about.end(), p) == about.end() &&
            std::find(named.begin(), named.end(), p) == named.end())
          named.push_back(p);
      };
      for (const std::string& w : words) {
        if (named.size() == kNamedTried) break;
        name(w);
        for (const std::string& p : about) name(p + "." + w);
      }
      // Then deeper within what it is about (`rsa_cert_id` of `hostnames.ostrel_certificates`),
      // where slots are left: a block made for what it names holds none of its members.
      for (const std::string& w : words) {
        for (const std::string& p : about) {
          for (const Argument& a : b_.every()) {
            if (named.size() < kNamedTried && a.address == b_.address() && a.schema.starts_with(p + ".") &&
                a.schema.ends_with("." + w))
              name(a.schema);
          }
        }
      }
      std::erase_if(words, [&](const std::string& w) { return b_.Names(w); });
      if (words.size() > kWordsTried) words.resize(kWordsTried);
      const auto ways_of = [&](const std::string& path) {
        std::vector<Candidate> ways = b_.Setting(path);
        const Argument* a = b_.ArgumentAt(path);
        if (a && a->shape.form == Shape::Form::kValue && a->shape.type.kind() == value::TypeKind::kString) {
          // An allowed value its sentence quotes (`HINFO`) is tried next after the example's own:
          // pairs are bounded, and the other allowed values would use them up first.
          const auto said = [&](const Candidate& c) {
            if (c.edits.empty() || !c.edits.back().value || !c.edits.back().value->is_string()) return false;
            return std::find(words.begin(), words.end(), c.edits.back().value->get<std::string>()) !=
                   words.end();
          };
          // Setting's first way is the example's own value where it writes one.
          const bool example = a->written && a->literal && !a->value.is_null() && !ways.empty();
          std::stable_partition(ways.begin() + (example ? 1 : 0), ways.end(), said);
          for (const std::string& w : words) ways.push_back({b_.Writing(*a, Json(w))});
        }
        for (Candidate& c : b_.LeavingOut(path)) ways.push_back(std::move(c));
        for (Candidate& c : b_.Emptying(path)) ways.push_back(std::move(c));
        for (Candidate& c : b_.Repeating(path)) ways.push_back(std::move(c));
        return Once(std::move(ways));
      };
      std::vector<std::vector<Candidate>> each;
      std::vector<Candidate> out;
      const auto add = [&](const std::vector<std::string>& args) {
        const size_t from = each.size();
        for (const std::string& path : args) each.push_back(ways_of(path));
        for (size_t i = from; i < each.size(); ++i) out.insert(out.end(), each[i].begin(), each[i].end());
        for (size_t i = 0; i < each.size(); ++i) {
          for (size_t j = std::max(i + 1, from); j < each.size(); ++j) {
            for (Candidate& c : Product(each[i], each[j], 64)) out.push_back(std::move(c));
          }
        }
        // The form a text's name says (a host name with dots, a URL), where the example writes
        // another, and a document of what the sentence quotes: after the pairs, which stay as they
        // were.
        std::vector<Candidate> made;
        for (const std::string& path : args) {
          const Argument* a = b_.ArgumentAt(path);
          if (!a || a->shape.form != Shape::Form::kValue || a->shape.type.kind() != value::TypeKind::kString)
            continue;
          if (std::optional<Json> v = Made(*a, t(), Json())) made.push_back({b_.Writing(*a, std::move(*v))});
          // A JSON object of the members the sentence quotes, each of a kind none of them takes.
          Json members = Json::object();
          for (const std::string& w : Quoted(r.Sentence())) members[w] = 0;
          if (!members.empty()) made.push_back({b_.Writing(*a, Json(members.dump()))});
        }
        out.insert(out.end(), made.begin(), made.end());
        for (const std::string& path : args) {
          for (Candidate& c : b_.Changing(path)) {
            std::vector<Candidate> beside = WritingAsStored(b_, c, path, about);
            out.push_back(std::move(c));
            out.insert(out.end(), beside.begin(), beside.end());
          }
        }
        // Each other way of writing it, as an update of the example: a check of what an update
        // may change to.
        for (size_t i = from; i < each.size(); ++i) {
          for (const Candidate& c : each[i]) {
            if (!c.edits.empty() && !c.update()) out.push_back({{}, c.edits});
          }
        }
        for (const Candidate& c : made) out.push_back({{}, c.edits});
      };
      add(about);
      // Each way of writing it at the create, kept while an update changes an argument the
      // example writes outside it: a check of what may change beside it.
      for (const Argument& other : b_.every()) {
        if (!other.written || !other.literal || other.schema.find('.') != std::string::npos ||
            std::find(about.begin(), about.end(), other.schema) != about.end())
          continue;
        const std::vector<Candidate> changes = b_.Changing(other.schema);
        const auto plain = std::find_if(changes.begin(), changes.end(), [](const Candidate& c) {
          return c.edits.empty() && !c.changes.empty();
        });
        if (plain == changes.end()) continue;
        for (size_t i = 0; i < about.size(); ++i) {
          for (const Candidate& c : each[i]) {
            if (!c.edits.empty() && !c.update()) out.push_back({c.edits, plain->changes});
          }
        }
        break;
      }
      add(named);
      // A list one element over the count its sentence states: no value above writes so many.
      for (Candidate& c : Counting(r)) out.push_back(std::move(c));
      return out;
    }
  }
  return {};
}

}  // namespace tivrak::docsgen::lifecycle
