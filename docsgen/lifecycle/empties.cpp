#include "docsgen/lifecycle/empties.h"

#include <algorithm>

#include "base/text.h"
#include "docsgen/lifecycle/document_in.h"
#include "docsgen/lifecycle/refusals.h"
#include "docsgen/unknown_members.h"
#include "testing/tfdriver/config.h"
#include "testing/tfdriver/functions.h"

namespace tivrak::docsgen::lifecycle {

namespace value = tfplugin::value;

// The empty form of an attribute of `type`: "" for a text, [] for a list or set, {} for a map
// or, where `nested` requires none of its members, an object; none for a number or a bool.
std::optional<Json> EmptyOf(const value::Attribute& a) {
  if (a.nested) {
    if (a.nested->nesting == value::NestingMode::kList || a.nested->nesting == value::NestingMode::kSet) {
      return Json::array();
    }
    const bool demands = std::any_of(a.nested->attributes.begin(), a.nested->attributes.end(),
                                     [](const value::Attribute& m) { return m.required; });
    return demands ? std::nullopt : std::optional(Json::object());
  }
  switch (a.type.kind()) {
    case value::TypeKind::kString:
      return Json("");
    case value::TypeKind::kList:
    case value::TypeKind::kSet:
      return Json::array();
    case value::TypeKind::kMap:
      return Json::object();
    default:
      return std::nullopt;
  }
}

// `v`, which holds a document, with the document's member added at each of `levels`.
Json WithUnknownMembers(const Json& v, const std::vector<std::string>& levels) {
  return *HoldingDocument(v, WithMembersAt(*DocumentIn(v, References::kInTexts), levels));
}

// `c`, a document's case, at `levels` of it.
EmptyCase AtLevels(const EmptyCase& c, std::vector<std::string> levels) {
  EmptyCase out = c;
  out.value = WithUnknownMembers(c.written, levels);
  out.levels = std::move(levels);
  return out;
}

// `name` within the path `head`.
static std::string PathIn(const std::string& head, const std::string& name) {
  return head.empty() ? name : head + "." + name;
}

// The cases within the first element of a block or an object list the body writes, or within the
// object it writes.
static void CasesWithin(const std::vector<value::Attribute>& attributes,
                        const std::vector<value::NestedBlock>& blocks, const Json& written, bool single,
                        const EmptyCase& at, std::vector<EmptyCase>& out) {
  const bool as_blocks = written.is_object() && written.contains(tfdriver::kBlocksMarker);
  const Json& elements = as_blocks ? written.at(tfdriver::kBlocksMarker) : written;
  EmptyCase inner = at;
  if (elements.is_array()) {
    if (elements.empty() || !elements.front().is_object()) return;
    inner.where = as_blocks ? at.where / std::string(tfdriver::kBlocksMarker) / 0 : at.where / 0;
    if (!single) inner.path += "[0]";
    CasesIn(attributes, blocks, elements.front(), inner, out);
  } else if (elements.is_object() && !elements.contains(tfdriver::kUnknownMarker) &&
             !elements.contains(tfdriver::kCallMarker)) {
    CasesIn(attributes, blocks, elements, inner, out);
  }
}

// The cases of a block's (or an object's) arguments, at `at`'s place: each argument's empty
// form, its document with a member added, and the cases within what the body writes of it.
void CasesIn(const std::vector<value::Attribute>& attributes, const std::vector<value::NestedBlock>& blocks,
             const Json& body, const EmptyCase& at, std::vector<EmptyCase>& out) {
  for (const value::Attribute& a : attributes) {
    if (!a.optional && !a.required) continue;  // the platform's to fill
    EmptyCase c{.address = at.address,
                .where = at.where / a.name,
                .path = PathIn(at.path, a.name),
                .schema = PathIn(at.schema, a.name)};
    const auto written = body.find(a.name);
    if (const std::optional<Json> empty = EmptyOf(a);
        empty && (written == body.end() || *written != *empty)) {
      EmptyCase e = c;
      e.value = *empty;
      out.push_back(std::move(e));
    }
    if (written == body.end() || written->is_null()) continue;
    // Left out, it is the example without it; written null, it must be the same.
    EmptyCase n = c;
    n.null = true;
    n.required = a.required;
    out.push_back(std::move(n));
    // One case of the member at every level of the document; only where it fails, a level at a time.
    // A document as it is written: JSON, each reference within a text.
    if (const std::optional<Json> doc = DocumentIn(*written, References::kInTexts)) {
      EmptyCase u = c;
      u.unknown_member = true;
      u.written = *written;
      for (const WithMember& w : UnknownMemberAtEachLevel(*doc)) u.levels.push_back(w.at);
      if (!u.levels.empty()) out.push_back(AtLevels(u, u.levels));
    }
    if (a.nested && a.nested->nesting != value::NestingMode::kMap) {
      CasesWithin(a.nested->attributes, {}, *written, a.nested->nesting == value::NestingMode::kSingle, c,
                  out);
    }
  }
  for (const value::NestedBlock& b : blocks) {
    const auto written = body.find(b.type_name);
    if (written == body.end() || b.nesting == value::NestingMode::kMap) continue;
    const EmptyCase c{.address = at.address,
                      .where = at.where / b.type_name,
                      .path = PathIn(at.path, b.type_name),
                      .schema = PathIn(at.schema, b.type_name)};
    CasesWithin(b.block->attributes, b.block->block_types, *written,
                b.nesting == value::NestingMode::kSingle || b.nesting == value::NestingMode::kGroup, c, out);
  }
}

// Every case of the example's blocks of its own type; an argument once, in the first block that
// writes it or else the first block.
std::vector<EmptyCase> EmptyCasesOf(const TypeInfo& t, const LoadedExample& ex, const Json& run) {
  std::vector<EmptyCase> all;
  for (const std::string& address : ex.main_addresses) {
    const std::optional<Pointer> body = BodyAt(run, address);
    if (!body) continue;
    CasesIn(t.schema.block.attributes, t.schema.block.block_types, run.at(*body),
            EmptyCase{.address = address, .where = *body}, all);
  }
  std::vector<EmptyCase> out;
  for (EmptyCase& c : all) {
    const AttrFacts* f = FactsOf(t, c.schema);
    if (c.null && f && f->required) c.required = true;
    // Left out, such an argument is a file the type downloads from the web, which no walk reaches.
    if (c.null && f && f->default_value.starts_with("\"http")) continue;
    const auto same = std::find_if(out.begin(), out.end(), [&](const EmptyCase& o) {
      return o.schema == c.schema && o.unknown_member == c.unknown_member && o.null == c.null;
    });
    if (same == out.end()) {
      out.push_back(std::move(c));
    } else if (run.contains(c.where) && !run.contains(same->where)) {
      *same = std::move(c);
    }
  }
  return out;
}

Json WithEmpties(Json cfg, const std::vector<const EmptyCase*>& cases) {
  for (const EmptyCase* c : cases) cfg[c->where] = c->value;
  return cfg;
}

// The attribute names a diagnostic's path goes through: "a[0].b" is {a, b}.
static std::vector<std::string> NamesOf(const value::AttributePath& p) {
  std::vector<std::string> out;
  for (const value::PathStep& s : p.steps()) {
    if (s.kind == value::PathStep::Kind::kAttribute) out.push_back(s.name);
  }
  return out;
}

// Whether `e` is about the case's argument: at its block, at or within its path.
bool IsAbout(const tfdriver::Problem& e, const EmptyCase& c) {
  if (e.address != c.address || !e.path || e.path->empty()) return false;
  const std::vector<std::string> names = NamesOf(*e.path), want = Split(c.schema, ".");
  return names.size() >= want.size() && std::equal(want.begin(), want.end(), names.begin());
}

// Whether the page states a check of `schema` or of what holds it: the attribute's own (a
// bound, a pattern, its values, what else it takes) or a rule about it.
static bool StatedCheck(const TypeInfo& t, const std::string& schema) {
  // A timeouts entry's check of its duration, which the page's Timeouts section states.
  if (schema.starts_with("timeouts.")) return true;
  for (std::string s = schema;; s = s.substr(0, s.rfind('.'))) {
    if (const auto f = t.facts.find(s);
        f != t.facts.end() &&
        (!f->second.limits.empty() || !f->second.allowed.empty() || !f->second.accepts.empty())) {
      return true;
    }
    const bool ruled = std::any_of(t.rules.begin(), t.rules.end(), [&](const Rule& r) {
      return std::find(r.paths.begin(), r.paths.end(), s) != r.paths.end();
    });
    if (ruled) return true;
    if (s.find('.') == std::string::npos) return false;
  }
}

// Why a validate refusal of the case is no declared check's; empty when it is: every error the
// provider's, and each marked as a declared rule's or the attribute's own check its page states.
std::string UndeclaredRefusal(const std::vector<tfdriver::Problem>& errors, const EmptyCase& c,
                              const TypeInfo& t) {
  std::string out;
  for (const tfdriver::Problem& e : errors) {
    if (!e.from_provider) {
      out += "  Terraform's own check: " + e.ToString() + "\n";
    } else if (!e.by_rule && !StatedCheck(t, c.schema)) {
      out += "  no declared rule or stated check: " + e.ToString() + "\n";
    } else if (const std::string misplaced = PlacedByNoRule(e, Placing(t)); !misplaced.empty()) {
      out += "  " + misplaced;
    }
  }
  return out;
}

// Whether a data source declares that `argument`, matching nothing, fails its read.
bool DeclaredMiss(const value::NothingMatches& n, const std::string& argument) {
  if (n.answer == value::NothingMatches::Answer::kError) return true;
  return std::any_of(n.unmatched.begin(), n.unmatched.end(), [&](const value::NothingMatches::Unmatched& u) {
    return u.answer == value::NothingMatches::Answer::kError &&
           std::find(u.arguments.begin(), u.arguments.end(), argument) != u.arguments.end();
  });
}

}  // namespace tivrak::docsgen::lifecycle
