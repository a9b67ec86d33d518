#include "docsgen/lifecycle/builder.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "base/text.h"
#include "docsgen/lifecycle/alternatives.h"
#include "docsgen/lifecycle/values.h"
#include "testing/tfdriver/config.h"

namespace tivrak::docsgen::lifecycle {

namespace value = tfplugin::value;

namespace {

// The edits that write each of `containers` that `cfg` does not hold yet, without what may not be
// set beside it.
std::vector<Edit> Contained(const TypeInfo& t, const Json& cfg, const std::vector<Container>& containers) {
  std::vector<Edit> out;
  for (const Container& c : containers) {
    if (cfg.contains(c.where)) continue;
    out.push_back({c.where, c.value});
    for (Edit& e : WithoutAlternatives(t, cfg, c.schema, c.where)) out.push_back(std::move(e));
  }
  return out;
}

}  // namespace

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

namespace {

// What declares the schema path `schema` in `block`: an attribute (or a member of a nested
// attribute's object), or a nested block; neither where none does.
struct Declared {
  const value::Attribute* attribute = nullptr;
  const value::NestedBlock* block = nullptr;
};
Declared DeclaredAt(const value::Block& block, const std::string& schema) {
  const value::Block* b = &block;
  const std::vector<std::string> steps = Split(schema, ".");
  for (size_t i = 0; i < steps.size(); ++i) {
    const bool last = i + 1 == steps.size();
    const auto a = std::find_if(b->attributes.begin(), b->attributes.end(),
                                [&](const value::Attribute& x) { return x.name == steps[i]; });
    if (a != b->attributes.end()) {
      if (last) return {&*a};
      // Within a nested attribute's object: its members.
      for (const value::NestedObject* o = a->nested.get(); o && ++i < steps.size();) {
        const auto m = std::find_if(o->attributes.begin(), o->attributes.end(),
                                    [&](const value::Attribute& x) { return x.name == steps[i]; });
        if (m == o->attributes.end()) return {};
        if (i + 1 == steps.size()) return {&*m};
        o = m->nested.get();
      }
      return {};
    }
    const auto nb = std::find_if(b->block_types.begin(), b->block_types.end(),
                                 [&](const value::NestedBlock& x) { return x.type_name == steps[i]; });
    if (nb == b->block_types.end()) return {};
    if (last) return {nullptr, &*nb};
    b = nb->block.get();
  }
  return {};
}

}  // namespace

bool Builder::SchemaRequires(const std::string& schema) const {
  const Declared d = DeclaredAt(t_.schema.block, schema);
  return d.attribute && d.attribute->required;
}

bool Builder::HoldsSet(const std::string& schema) const {
  const Declared d = DeclaredAt(t_.schema.block, schema);
  if (d.block) return d.block->nesting == value::NestingMode::kSet;
  if (!d.attribute) return false;
  return d.attribute->nested ? d.attribute->nested->nesting == value::NestingMode::kSet
                             : d.attribute->type.kind() == value::TypeKind::kSet;
}

std::vector<Container> Builder::Containing(const Argument& a) const {
  std::vector<Container> out;
  if (a.within.empty() || run_.contains(a.where)) return out;
  for (const Argument& c : every_) {
    if (c.address != a.address || c.path != a.within || run_.contains(c.where)) continue;
    if (std::optional<Json> made = Made(c, t_, Json(), given_))
      out.push_back({c.where, std::move(*made), c.schema});
  }
  return out;
}

std::vector<Edit> Writing(const TypeInfo& t, const Json& cfg, const Argument& a, Json value,
                          const std::vector<Container>& containers) {
  std::vector<Edit> out = Contained(t, cfg, containers);
  out.push_back({a.where, std::move(value)});
  for (Edit& e : WithoutAlternatives(t, Edited(cfg, out), a.schema, a.where)) out.push_back(std::move(e));
  return out;
}

std::vector<Edit> Builder::Writing(const Argument& a, Json value) const {
  return lifecycle::Writing(t_, run_, a, std::move(value), Containing(a));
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

}  // namespace

std::vector<Candidate> Builder::LeavingOut(const std::string& schema) const {
  std::vector<Candidate> out;
  const Argument* a = ArgumentAt(schema);
  if (!SchemaRequires(schema)) {
    const std::optional<Pointer> at = WhereOf(schema);
    if (a && !a->within.empty() && !run_.contains(a->where)) {
      // Within an object or block the example does not write: that one written without it.
      if (std::vector<Edit> made = Contained(t_, run_, Containing(*a)); !made.empty()) {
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

std::optional<Json> Builder::Unlike(const std::string& schema, const Json& element,
                                    const std::vector<std::string>& alike) const {
  if (!element.is_object()) return std::nullopt;
  for (auto m = element.begin(); m != element.end(); ++m) {
    if (std::find(alike.begin(), alike.end(), m.key()) != alike.end() || !IsLiteral(m.value())) continue;
    if (std::optional<Json> other = Derived(m.value(), FactsOf(t_, schema + "." + m.key()))) {
      Json out = element;
      out[m.key()] = std::move(*other);
      return out;
    }
  }
  return std::nullopt;
}

std::vector<Candidate> Builder::Repeating(const std::string& schema,
                                          const std::vector<std::string>& alike) const {
  std::vector<Candidate> out;
  if (const Argument* a = ArgumentAt(schema);
      a && !a->written && a->shape.form != Shape::Form::kValue && a->shape.form != Shape::Form::kMap)
    return RepeatingWithin(*a);
  if (const Argument* a = ArgumentAt(schema); a && !a->written && a->shape.form == Shape::Form::kValue &&
                                               a->shape.type.kind() == value::TypeKind::kList) {
    // A list the example leaves out: one made, its last element twice.
    std::optional<Json> made = Made(*a, t_, Json(), given_);
    if (made && made->is_array() && !made->empty()) {
      made->push_back(made->back());
      out.push_back({Writing(*a, std::move(*made))});
    }
    return out;
  }
  const std::optional<Pointer> at = WhereOf(schema);
  if (!at || !run_.contains(*at)) return out;
  const bool blocks = run_.at(*at).is_object() && run_.at(*at).contains(tfdriver::kBlocksMarker);
  const Pointer list = blocks ? *at / std::string(tfdriver::kBlocksMarker) : *at;
  const Json& written = run_.at(list);
  if (!written.is_array() || written.empty()) return out;
  // An element again, as it is and, a text, in other letters; in a set of blocks or objects, in
  // which one alike is none more, differing in a member, or not at all.
  const bool objects = written.back().is_object() && HoldsSet(schema);
  const std::optional<Json> unlike = objects ? Unlike(schema, written.back(), alike) : std::nullopt;
  if (!objects || unlike) {
    Json again = written;
    again.push_back(unlike.value_or(written.back()));
    out.push_back({{{list, again}}});
  }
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

}  // namespace tivrak::docsgen::lifecycle
