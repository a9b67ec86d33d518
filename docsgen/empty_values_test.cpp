// Every type the plug-in serves, taken from the registry, held off its example's path: each
// argument a user may write (at the top of its block, and inside the blocks and objects its example
// writes) in its empty form ("", [] or {}), and each JSON document its example writes with one
// member no type knows added. Each such value must be
//
// - refused while the configuration is validated, by a declared rule or the attribute's own
//   check, which the type's page states; or, for a resource,
// - created, planned with nothing to do, and a change of another argument after it applied and
//   planned with nothing to do; written `null` (an argument the example writes), created as
//   planned and written null again after the example's value was set: cleared on the platform, or
//   planned as the value stored, so that nothing is planned after it; for a data source,
// - read without a refusal of the plug-in's own (an API client's check, or a refusal with nothing
//   asked of the platform or every request answered with success: Refusal::Unexplained). The
//   platform's own refusal is its answer, which the read passes on.
//
// The values are played together where they can be: one validate with every empty form tells each
// refusal by its path, one create with every accepted one, and only a batch that fails is played
// again, a half at a time down to the one value that fails. A value a type cannot take for good is
// named in CannotTable() with its reason; an entry that passes fails the test until it goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/text.h"
#include "docsgen/catalog.h"
#include "docsgen/example_plugins.h"
#include "docsgen/examples.h"
#include "docsgen/lifecycle/arguments.h"
#include "docsgen/lifecycle/changes.h"
#include "docsgen/lifecycle/documents.h"
#include "docsgen/lifecycle/exceptions.h"
#include "docsgen/lifecycle/refusals.h"
#include "docsgen/lifecycle/runs.h"
#include "docsgen/lifecycle/second_configuration.h"
#include "docsgen/lifecycle/shards.h"
#include "docsgen/lifecycle/test_schema.h"
#include "docsgen/lifecycle/values.h"
#include "docsgen/schema_section.h"
#include "docsgen/unknown_members.h"
#include "docsgen/walk.h"
#include "testing/tfdriver/config.h"
#include "testing/tfdriver/driver.h"
#include "testing/tfdriver/functions.h"

namespace tivrak::docsgen::lifecycle {
namespace {

namespace value = tfplugin::value;

// One value off the example's path: an argument's empty form, or a document with a member no type
// knows (kUnknownMember) added to some of its objects (`levels`, as UnknownMemberAtEachLevel names
// them: "" its top).
struct Case {
  std::string address{};  // the block's: "tivrak_x.example"
  Pointer where{};        // in the configuration's JSON
  std::string path{};     // Terraform's display form within the block: "overrides[0].path"
  std::string schema{};   // the schema path the catalog's facts use: "overrides.path"
  Json value{};
  bool unknown_member = false;
  std::vector<std::string> levels{};
  Json written{};  // the document as the example writes it, for a case of fewer of its levels
  // `null` written in place of what the example writes; `required`: for an argument the schema
  // or a declared rule requires, which validate must refuse.
  bool null = false;
  bool required = false;

  // A case of one nested level is named by it ("unknown member of api at /operations/get"), one of
  // the top level or of several by the document ("unknown member of api").
  std::string Name() const {
    if (unknown_member && levels.size() == 1 && !levels.front().empty()) {
      return StepOf("unknown member", path + " at " + levels.front());
    }
    return StepOf(unknown_member ? "unknown member" : null ? "null" : "empty", path);
  }
  // What its line says: its name, and how many levels where it holds several.
  std::string What() const { return levels.size() > 1 ? Name() + " at " + std::to_string(levels.size()) + " levels" : Name(); }
};

// ---- the values ----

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
    case value::TypeKind::kString: return Json("");
    case value::TypeKind::kList:
    case value::TypeKind::kSet: return Json::array();
    case value::TypeKind::kMap: return Json::object();
    default: return std::nullopt;
  }
}

// `v`, which holds a document, with the document's member added at each of `levels`.
Json WithMembers(const Json& v, const std::vector<std::string>& levels) {
  return *HoldingDocument(v, WithMembersAt(*DocumentIn(v, References::kInTexts), levels));
}

// `c`, a document's case, at `levels` of it.
Case AtLevels(const Case& c, std::vector<std::string> levels) {
  Case out = c;
  out.value = WithMembers(c.written, levels);
  out.levels = std::move(levels);
  return out;
}

// `name` within the path `head`.
std::string PathIn(const std::string& head, const std::string& name) {
  return head.empty() ? name : head + "." + name;
}

void CasesIn(const std::vector<value::Attribute>& attributes, const std::vector<value::NestedBlock>& blocks,
             const Json& body, const Case& at, std::vector<Case>& out);

// The cases within the first element of a block or an object list the body writes, or within the
// object it writes.
void CasesWithin(const std::vector<value::Attribute>& attributes, const std::vector<value::NestedBlock>& blocks,
                 const Json& written, bool single, const Case& at, std::vector<Case>& out) {
  const bool as_blocks = written.is_object() && written.contains(tfdriver::kBlocksMarker);
  const Json& elements = as_blocks ? written.at(tfdriver::kBlocksMarker) : written;
  Case inner = at;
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
             const Json& body, const Case& at, std::vector<Case>& out) {
  for (const value::Attribute& a : attributes) {
    if (!a.optional && !a.required) continue;  // the platform's to fill
    Case c{.address = at.address,
           .where = at.where / a.name,
           .path = PathIn(at.path, a.name),
           .schema = PathIn(at.schema, a.name)};
    const auto written = body.find(a.name);
    if (const std::optional<Json> empty = EmptyOf(a); empty && (written == body.end() || *written != *empty)) {
      Case e = c;
      e.value = *empty;
      out.push_back(std::move(e));
    }
    if (written == body.end() || written->is_null()) continue;
    // Left out, it is the example without it; written null, it must be the same.
    Case n = c;
    n.null = true;
    n.required = a.required;
    out.push_back(std::move(n));
    // One case of the member at every level of the document; only where it fails, a level at a time.
    // A document as it is written: JSON, each reference within a text.
    if (const std::optional<Json> doc = DocumentIn(*written, References::kInTexts)) {
      Case u = c;
      u.unknown_member = true;
      u.written = *written;
      for (const WithMember& w : UnknownMemberAtEachLevel(*doc)) u.levels.push_back(w.at);
      if (!u.levels.empty()) out.push_back(AtLevels(u, u.levels));
    }
    if (a.nested && a.nested->nesting != value::NestingMode::kMap) {
      CasesWithin(a.nested->attributes, {}, *written, a.nested->nesting == value::NestingMode::kSingle, c, out);
    }
  }
  for (const value::NestedBlock& b : blocks) {
    const auto written = body.find(b.type_name);
    if (written == body.end() || b.nesting == value::NestingMode::kMap) continue;
    const Case c{.address = at.address,
                 .where = at.where / b.type_name,
                 .path = PathIn(at.path, b.type_name),
                 .schema = PathIn(at.schema, b.type_name)};
    CasesWithin(b.block->attributes, b.block->block_types, *written,
                b.nesting == value::NestingMode::kSingle || b.nesting == value::NestingMode::kGroup, c, out);
  }
}

// Every case of the example's blocks of its own type; an argument once, in the first block that
// writes it or else the first block.
std::vector<Case> CasesOf(const TypeInfo& t, const LoadedExample& ex, const Json& run) {
  std::vector<Case> all;
  for (const std::string& address : ex.main_addresses) {
    const std::optional<Pointer> body = BodyAt(run, address);
    if (!body) continue;
    CasesIn(t.schema.block.attributes, t.schema.block.block_types, run.at(*body),
            Case{.address = address, .where = *body}, all);
  }
  std::vector<Case> out;
  for (Case& c : all) {
    const AttrFacts* f = FactsOf(t, c.schema);
    if (c.null && f && f->required) c.required = true;
    // Left out, such an argument is a file the type downloads from the web, which no walk reaches.
    if (c.null && f && f->default_value.starts_with("\"http")) continue;
    const auto same = std::find_if(out.begin(), out.end(), [&](const Case& o) {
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

Json Written(Json cfg, const std::vector<const Case*>& cases) {
  for (const Case* c : cases) cfg[c->where] = c->value;
  return cfg;
}

// The attribute names a diagnostic's path goes through: "a[0].b" is {a, b}.
std::vector<std::string> NamesOf(const value::AttributePath& p) {
  std::vector<std::string> out;
  for (const value::PathStep& s : p.steps()) {
    if (s.kind == value::PathStep::Kind::kAttribute) out.push_back(s.name);
  }
  return out;
}

// Whether `e` is about the case's argument: at its block, at or within its path.
bool About(const tfdriver::Problem& e, const Case& c) {
  if (e.address != c.address || !e.path || e.path->empty()) return false;
  const std::vector<std::string> names = NamesOf(*e.path), want = Split(c.schema, ".");
  return names.size() >= want.size() && std::equal(want.begin(), want.end(), names.begin());
}

// Whether the page states a check of `schema` or of what holds it: the attribute's own (a
// bound, a pattern, its values, what else it takes) or a rule about it.
bool StatedCheck(const TypeInfo& t, const std::string& schema) {
  // A timeouts entry's check of its duration, which the page's Timeouts section states.
  if (schema.starts_with("timeouts.")) return true;
  for (std::string s = schema;; s = s.substr(0, s.rfind('.'))) {
    if (const auto f = t.facts.find(s);
        f != t.facts.end() && (!f->second.limits.empty() || !f->second.allowed.empty() || !f->second.accepts.empty())) {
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
std::string UndeclaredRefusal(const std::vector<tfdriver::Problem>& errors, const Case& c, const TypeInfo& t) {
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

// ---- the walk ----

class Emptied : public Walk {
 public:
  Emptied(const Walked& w, const Tables& tables)
      : Walk(w, tables), run_(Json::parse(config())), cases_(CasesOf(t(), ex(), run_)) {
    for (std::string& k : KeptWhenLeftOut(t())) kept_.insert(std::move(k));
    if (!kept_.empty()) every_ = EveryArgument(ex(), t());
  }

  void Play() override {
    std::vector<const Case*> all, accepted;
    for (const Case& c : cases_) {
      for (const Case* d : Unexcepted(c)) all.push_back(d);
    }
    if (all.empty()) Line("", "no argument to empty and no document to add a member to");
    Validate(all, accepted);
    std::vector<const Case*> emptied, nulls;
    for (const Case* c : accepted) (c->null ? nulls : emptied).push_back(c);
    if (t().kind == Kind::kDataSource) return Read(accepted);
    Apply(emptied, /*with_change=*/true);
    // Written null, an optional argument is the same as left out: its create's result is its plan,
    // and so is the update that writes it null after it held the example's value.
    options().results_held_to_plan = [own = t().name](std::string_view type) { return type == own; };
    Apply(nulls, /*with_change=*/false);
  }

 private:
  void Passed(const Case& c, const std::string& how) { Line(c.What(), how); }

  // `c`; or, for a document's member at several levels of which the tables name some, each such
  // level on its own and the others together.
  std::vector<const Case*> Unexcepted(const Case& c) {
    if (c.levels.size() <= 1) return {&c};
    std::vector<const Case*> out;
    std::vector<std::string> rest;
    for (const std::string& l : c.levels) {
      Case one = AtLevels(c, {l});
      if (Excepted(one.Name())) {
        out.push_back(&more_.emplace_back(std::move(one)));
      } else {
        rest.push_back(l);
      }
    }
    if (out.empty()) return {&c};
    if (!rest.empty()) out.push_back(&more_.emplace_back(AtLevels(c, std::move(rest))));
    return out;
  }

  // The levels of `c`, a document's member at several levels that failed together, settled in
  // halves as a batch is: `together` plays a case of some of them and says whether it passed (and
  // settled them), `alone` settles a case of one.
  template <typename Together, typename Alone>
  void SettleLevels(const Case& c, const Together& together, const Alone& alone) {
    std::vector<const Case*> one;
    for (const std::string& l : c.levels) one.push_back(&more_.emplace_back(AtLevels(c, {l})));
    const auto merged = [&](const std::vector<const Case*>& group) -> const Case& {
      std::vector<std::string> levels;
      for (const Case* g : group) levels.push_back(g->levels.front());
      return more_.emplace_back(AtLevels(c, std::move(levels)));
    };
    // Its whole failed already: its halves.
    const auto half = one.begin() + static_cast<std::ptrdiff_t>(one.size() / 2);
    for (const std::vector<const Case*>& part : {std::vector<const Case*>(one.begin(), half),
                                                 std::vector<const Case*>(half, one.end())}) {
      Settle(part, [&](const std::vector<const Case*>& group) { return together(merged(group)); }, alone);
    }
  }

  // Every case of `all` validated, a batch at a time, and each that one validate alone still
  // refuses; the others are `accepted`.
  void Validate(const std::vector<const Case*>& all, std::vector<const Case*>& accepted) {
    const auto refusals = [&](const Case& c) {
      tfdriver::Driver alone = NewDriver();
      return alone.Validate(Written(run_, {&c}).dump()).Errors();
    };
    // `c`, refused so (`mine`), accepted or judged; a document's levels apart where they are refused
    // together.
    std::function<void(const Case&, const std::vector<tfdriver::Problem>&)> judge =
        [&](const Case& c, const std::vector<tfdriver::Problem>& mine) {
          if (c.required) {
            Check(c.Name(), RequiredRefused(mine));
            if (!mine.empty()) Passed(c, "refused at validate, naming it");
          } else if (mine.empty()) {
            accepted.push_back(&c);
          } else if (c.levels.size() > 1) {
            SettleLevels(
                c,
                [&](const Case& g) {
                  if (!refusals(g).empty()) return false;
                  accepted.push_back(&g);
                  return true;
                },
                [&](const Case& l) { judge(l, refusals(l)); });
          } else if (const std::string why = UndeclaredRefusal(mine, c, t()); !why.empty()) {
            Check(c.Name(), "refused at validate by no declared rule:\n" + why);
          } else {
            Passed(c, "refused at validate by a declared rule");
          }
        };
    for (const std::vector<const Case*>& batch : Batches(all)) {
      tfdriver::Driver d = NewDriver();
      const tfdriver::RunResult r = d.Validate(Written(run_, batch).dump());
      const std::vector<tfdriver::Problem> errors = r.Errors();
      const bool placed = std::all_of(errors.begin(), errors.end(), [&](const tfdriver::Problem& e) {
        return std::any_of(batch.begin(), batch.end(), [&](const Case* c) { return About(e, *c); });
      });
      for (const Case* c : batch) {
        std::vector<tfdriver::Problem> mine;
        if (placed) {
          std::copy_if(errors.begin(), errors.end(), std::back_inserter(mine),
                       [&](const tfdriver::Problem& e) { return About(e, *c); });
        } else if (!errors.empty()) {
          // A refusal the batch's paths do not place: each case alone.
          mine = refusals(*c);
        }
        judge(*c, mine);
      }
    }
  }

  // ---- a resource ----

  // A change of an argument outside every case of `cases`: the example's literal arguments whose
  // value a change derives (or the second configuration gives), in order.
  std::vector<std::pair<Argument, Json>> Changes(const std::vector<const Case*>& cases) const {
    std::vector<Pointer> apart;
    for (const Case* c : cases) apart.push_back(c->where);
    return ChangesBeside(Arguments(ex()), t(), walked().given, apart);
  }

  // What failed when `cases` were created together and `change` applied after them; empty when
  // nothing did.
  struct Played {
    std::string failed{};
    bool at_change = false;
    // Refused by declared rules alone, which run before anything is sent.
    bool by_rule = false;
  };
  // `null_again`: the cases are nulls, written again after the example's values were set.
  Played Create(const std::vector<const Case*>& cases, const std::pair<Argument, Json>* change,
                bool null_again = false) {
    Renew();
    ForgetHeard();
    tfdriver::Driver d = NewDriver();
    const Json cfg = Written(run_, cases);
    const tfdriver::RunResult made = d.Apply(cfg.dump());
    if (!made.ok()) return {.failed = "the create:\n" + Heard(made), .by_rule = ByRule(made)};
    if (std::string h = NotEmpty(d.Plan(cfg.dump()), "the plan after the create"); !h.empty()) return {h};
    if (null_again) return NullAfterValues(d, cases, cfg);
    if (!change) return {};
    Json next = cfg;
    next[change->first.where] = change->second;
    const std::string what = change->first.path + " changed to " + change->second.dump();
    const tfdriver::RunResult changed = d.Apply(next.dump());
    if (!changed.ok()) return {what + " after it:\n" + Heard(changed), true};
    return {NotEmpty(d.Plan(next.dump()), "the plan after " + what), true};
  }

  // On `d`, which holds `cases` (the example with arguments written null, `nulls`) as created, or
  // nothing where a declared rule refused that create (Later): the example's values set, then null
  // written over them. An optional argument written null after it held a value is cleared on the
  // platform, or, where the platform keeps it, planned as the value stored: either way the plan
  // after it is empty. One whose line says leaving it out keeps the platform's value
  // (KeptWhenLeftOut) holds what it held, also once a change of another argument sends the
  // object's values again.
  Played NullAfterValues(tfdriver::Driver& d, const std::vector<const Case*>& cases, const Json& nulls) {
    const tfdriver::RunResult set = d.Apply(run_.dump());
    if (!set.ok()) return {"the example's values set after it:\n" + Heard(set), true, ByRule(set)};
    std::vector<LeftOutArgument> kept;
    std::vector<const Case*> kept_cases;
    for (const Case* c : cases) {
      if (const Argument* a = KeptAt(*c)) {
        kept.push_back({a, StoredAt(d, *a)});
        kept_cases.push_back(c);
      }
    }
    const tfdriver::RunResult cleared = d.Apply(nulls.dump());
    if (!cleared.ok())
      return {"null written over the example's values:\n" + Heard(cleared), true, ByRule(cleared)};
    std::string h = NotEmpty(d.Plan(nulls.dump()), "the plan after null written over the example's values");
    if (h.empty() && !kept.empty()) {
      std::string through;
      // Beside them, every other argument changes, the other nulls' too, which may be what sends them.
      h = NotKeptThroughAChange(
          d, p().fp, Written(run_, kept_cases),
          ChangesBesideKept(Arguments(ex()), every_, t(), walked().given, walked().given_every, kept), kept,
          &through);
    }
    return {h, true};
  }

  // The argument at `c`, a null whose line says leaving it out keeps the platform's value; none
  // for any other case.
  const Argument* KeptAt(const Case& c) const {
    if (!c.null || !kept_.count(c.schema)) return nullptr;
    const auto at = std::find_if(every_.begin(), every_.end(), [&](const Argument& a) {
      return a.address == c.address && a.where == c.where;
    });
    return at == every_.end() ? nullptr : &*at;
  }

  // Nulls a declared rule refused at create, written over the example's values on a new platform.
  Played Later(const std::vector<const Case*>& cases) {
    Renew();
    ForgetHeard();
    tfdriver::Driver d = NewDriver();
    return NullAfterValues(d, cases, Written(run_, cases));
  }

  // A run's report, with the refusals heard since that no declared rule made.
  std::string Heard(const tfdriver::RunResult& r) {
    return PlacedByNoRule(r, Placing(t())) + r.Report() + Unexplained(TakeHeard());
  }
  // Whether declared rules alone refused the run, each where a rule says it refuses.
  bool ByRule(const tfdriver::RunResult& r) const {
    const std::vector<tfdriver::Problem> errors = r.Errors();
    return !errors.empty() && std::all_of(errors.begin(), errors.end(), [&](const tfdriver::Problem& e) {
      return e.from_provider && e.by_rule && PlacedByNoRule(e, Placing(t())).empty();
    });
  }

  // Whether the change applies on the example alone, which a failure at it needs to be the case's.
  bool ChangeApplies(const std::pair<Argument, Json>& change) {
    const auto [known, fresh] = changes_apply_.emplace(change.first.path, false);
    if (fresh) known->second = Create({}, &change).failed.empty();
    return known->second;
  }

  // The cases of one batch created together, with a change of another argument after them.
  // Nothing failing: the first change that applies on the example alone, else none.
  Played CreateWithChange(const std::vector<const Case*>& cases, std::string* change_path) {
    const std::vector<std::pair<Argument, Json>> changes = Changes(cases);
    for (const auto& change : changes) {
      // One that fails on the example alone is no change to play the cases with.
      if (const auto known = changes_apply_.find(change.first.path);
          known != changes_apply_.end() && !known->second) {
        continue;
      }
      Played p = Create(cases, &change);
      if (p.failed.empty() || !p.at_change || ChangeApplies(change)) {
        *change_path = change.first.path;
        return p;
      }
    }
    *change_path = "";
    return Create(cases, nullptr);
  }

  static constexpr const char* kAsPlanned =
      "created as planned, planned empty, and written again after the example's value, planned empty";

  // `with_change`: a change of another argument is applied after each create; else the cases are
  // nulls, each written again after the example's values were set (NullAfterValues).
  void Apply(const std::vector<const Case*>& accepted, bool with_change) {
    const auto create = [&](const std::vector<const Case*>& group, std::string* change) {
      if (with_change) return CreateWithChange(group, change);
      *change = "";
      return Create(group, nullptr, /*null_again=*/true);
    };
    const auto together = [&](const std::vector<const Case*>& group) {
      std::string change;
      if (!create(group, &change).failed.empty()) return false;
      for (const Case* c : group) Passed(*c, with_change ? Applied(change) : kAsPlanned);
      return true;
    };
    const auto passes = [&](const Case& c) { return together({&c}); };
    // The nulls a declared rule refuses at create, written after the example's values instead.
    std::vector<const Case*> later;
    std::function<void(const Case&)> alone = [&](const Case& c) {
      std::string change;
      const Played p = create({&c}, &change);
      if (p.failed.empty()) {
        Passed(c, with_change ? Applied(change) : kAsPlanned);
      } else if (c.levels.size() > 1) {
        ForgetHeard();  // its levels apart say which of them fails
        SettleLevels(c, passes, alone);
      } else if (p.by_rule && c.null && !p.at_change) {
        later.push_back(&c);
      } else if (p.by_rule) {
        Passed(c, "refused at plan or apply by a declared rule");
      } else {
        Check(c.Name(), p.failed);
      }
    };
    InBatches(accepted, together, alone);
    static constexpr const char* kLater =
        "refused at create by a declared rule, written again after the example's value, planned empty";
    InBatches(
        later,
        [&](const std::vector<const Case*>& group) {
          if (!Later(group).failed.empty()) return false;
          for (const Case* c : group) Passed(*c, kLater);
          return true;
        },
        [&](const Case& c) {
          const Played p = Later({&c});
          if (p.failed.empty()) {
            Passed(c, kLater);
          } else if (p.by_rule) {
            Passed(c,
                   "refused at plan or apply by a declared rule, at create and written after the example's "
                   "value");
          } else {
            Check(c.Name(), p.failed);
          }
        });
  }

  static std::string Applied(const std::string& change) {
    return change.empty() ? "created, planned empty (no other argument to change)"
                          : "created, planned empty, a change of " + change + " applied";
  }

  // Why the validate of a required argument written null did not refuse it as the plug-in must:
  // by errors of the plug-in's, each at the argument; empty when it did.
  static std::string RequiredRefused(const std::vector<tfdriver::Problem>& mine) {
    if (mine.empty()) return "a required argument written null passed validate";
    std::string out;
    for (const tfdriver::Problem& e : mine) {
      if (!e.from_provider) out += "  Terraform's own check, which takes null as written: " + e.ToString() + "\n";
    }
    return out.empty() ? "" : "refused at validate by no check of the plug-in's:\n" + out;
  }

  // ---- a data source ----

  // Why the read of `cases` together refused with nothing from the platform to explain it;
  // `read` says whether it read at all.
  std::string ReadOf(const std::vector<const Case*>& cases, bool* read) {
    Renew(fakeplatform::Seeds::kFirst, /*example_reads=*/true);
    ForgetHeard();
    tfdriver::Driver d = NewDriver();
    const std::string cfg = Written(run_, cases).dump();
    const bool manages = std::any_of(ex().run.declared().begin(), ex().run.declared().end(),
                                     [](const hcl::Declared& x) { return x.kind == hcl::Declared::Kind::kResource; });
    const tfdriver::RunResult r = manages ? d.Apply(cfg) : d.Plan(cfg);
    *read = r.ok();
    if (r.ok()) return "";
    const std::vector<Refusal> heard = TakeHeard();
    // An argument that matches nothing fails the read where the type says so, after the platform
    // answered what it was asked.
    const bool declared_miss = cases.size() == 1 &&
                               DeclaredMiss(t().nothing_matches, Split(cases.front()->schema, ".").front()) &&
                               std::all_of(heard.begin(), heard.end(),
                                           [](const Refusal& h) { return h.invalid == 0 && h.sent > 0; });
    if (declared_miss) return "";
    if (const std::string why = Unexplained(heard); !why.empty()) return why + r.Report();
    const std::vector<tfdriver::Problem> errors = r.Errors();
    const bool answered = std::all_of(errors.begin(), errors.end(), [](const tfdriver::Problem& e) {
      return e.from_provider;
    });
    return answered ? "" : "Terraform's own checks refused the answer:\n" + r.Report();
  }

  void Read(const std::vector<const Case*>& accepted) {
    const auto together = [&](const std::vector<const Case*>& group) {
      bool read = false;
      if (!ReadOf(group, &read).empty() || !read) return false;
      for (const Case* c : group) Passed(*c, "read");
      return true;
    };
    const auto passes = [&](const Case& c) { return together({&c}); };
    std::function<void(const Case&)> alone = [&](const Case& c) {
      bool read = false;
      if (std::string why = ReadOf({&c}, &read); !why.empty() && c.levels.size() > 1) {
        ForgetHeard();  // its levels apart say which of them fails
        SettleLevels(c, passes, alone);
      } else if (!why.empty()) {
        Check(c.Name(), std::move(why));
      } else {
        Passed(c, read ? "read" : "refused by the platform, or as matching nothing where the type says so");
      }
    };
    InBatches(accepted, together, alone);
  }

  const Json run_;
  const std::vector<Case> cases_;
  // The schema paths whose lines say leaving them out keeps the platform's value, and, where there
  // are any, every argument, by which a null case of one is held to it.
  std::set<std::string> kept_;
  std::vector<Argument> every_;
  // The cases made of a document's levels apart, where they are played apart.
  std::deque<Case> more_;
  std::map<std::string, bool> changes_apply_;
};

// ---- the values a type cannot take ----

// Values a type can never take as this walk plays them, each with the reason its page or platform gives.
const Exceptions& CannotTable() {
  // The two blocks' writes of the one setting race in one apply: whichever lands last, the create's
  // result or the next plan shows the other's value.
  static constexpr const char* kTwoBlocksOfOneObject = "request_body_inspection_limit: ";
  static const Exceptions table{
      {"tivrak_appsec_advanced_settings_request_body",
       {"empty of security_policy_id",
        "an empty `security_policy_id` behaves exactly like an omitted one (the configuration-wide setting), so the "
        "example's policy override, its policy emptied, writes the one setting its configuration-wide use writes "
        "too: two blocks then hold one object",
        kTwoBlocksOfOneObject}},
      {"tivrak_appsec_advanced_settings_request_body",
       {"null of security_policy_id",
        "a null `security_policy_id` is an omitted one (the configuration-wide setting): the example's policy override "
        "then writes the one setting its configuration-wide use writes too, two blocks of one object",
        kTwoBlocksOfOneObject}},
  };
  return table;
}

// ---- the walk's own checks ----

using test_schema::Attr;

TEST(EmptyValueChecks, EachArgumentGetsItsEmptyFormAndEachDocumentAMember) {
  value::Attribute overrides;
  overrides.name = "overrides";
  overrides.optional = true;
  overrides.nested = std::make_shared<value::NestedObject>(value::NestedObject{
      .attributes = {Attr("host", value::Type::String(), true), Attr("path", value::Type::String())},
      .nesting = value::NestingMode::kList});
  value::Attribute computed = Attr("id", value::Type::String());
  computed.optional = false;
  computed.computed = true;
  const std::vector<value::Attribute> attributes = {
      Attr("name", value::Type::String(), true), Attr("count", value::Type::Number()),
      Attr("tags", value::Type::List(value::Type::String())), Attr("json", value::Type::String()),
      Attr("doc", value::Type::String()), Attr("nested", value::Type::String()), overrides, computed};
  const Json body = Json::parse(R"({"name": "a", "tags": [], "json": "{\"on\": true}",
      "doc": {"$call": ["jsonencode", {"rules": [1]}]}, "nested": "{\"a\": {\"b\": {}}}",
      "overrides": [{"host": "h", "path": "/p"}]})");
  std::vector<Case> cases;
  CasesIn(attributes, {}, body, Case{.address = "tivrak_x.example", .where = Pointer("/resource/0")}, cases);
  std::map<std::string, std::string> got;
  for (const Case& c : cases) got[c.Name() + " at " + c.where.to_string()] = c.value.dump();
  const std::map<std::string, std::string> want = {
      {"empty of name at /resource/0/name", R"("")"},
      {"empty of json at /resource/0/json", R"("")"},
      {"unknown member of json at /resource/0/json", R"("{\"on\":true,\"unknownMember\":1}")"},
      {"empty of doc at /resource/0/doc", R"("")"},
      {"unknown member of doc at /resource/0/doc", R"({"$call":["jsonencode",{"rules":[1],"unknownMember":1}]})"},
      {"empty of nested at /resource/0/nested", R"("")"},
      // One case of every level; a level of its own only where they fail together.
      {"unknown member of nested at /resource/0/nested",
       R"("{\"a\":{\"b\":{\"unknownMember\":1},\"unknownMember\":1},\"unknownMember\":1}")"},
      {"empty of overrides at /resource/0/overrides", "[]"},
      {"empty of overrides[0].host at /resource/0/overrides/0/host", R"("")"},
      {"empty of overrides[0].path at /resource/0/overrides/0/path", R"("")"},
      // Null for each argument written, at every depth; one left out is null already.
      {"null of name at /resource/0/name", "null"},
      {"null of tags at /resource/0/tags", "null"},
      {"null of json at /resource/0/json", "null"},
      {"null of doc at /resource/0/doc", "null"},
      {"null of nested at /resource/0/nested", "null"},
      {"null of overrides at /resource/0/overrides", "null"},
      {"null of overrides[0].host at /resource/0/overrides/0/host", "null"},
      {"null of overrides[0].path at /resource/0/overrides/0/path", "null"},
  };
  // No empty case for a number, for what the platform fills, or for a list written empty already.
  EXPECT_EQ(got, want);
  std::set<std::string> required;
  for (const Case& c : cases) {
    if (c.required) required.insert(c.Name());
  }
  EXPECT_EQ(required, (std::set<std::string>{"null of name", "null of overrides[0].host"}));
  const auto nested = std::find_if(cases.begin(), cases.end(), [](const Case& c) { return c.unknown_member && c.path == "nested"; });
  ASSERT_NE(nested, cases.end());
  EXPECT_EQ(nested->What(), "unknown member of nested at 3 levels");
  const Case one = AtLevels(*nested, {"/a/b"});
  EXPECT_EQ(one.Name(), "unknown member of nested at /a/b");
  EXPECT_EQ(one.value, Json(R"({"a":{"b":{"unknownMember":1}}})"));
  EXPECT_EQ(AtLevels(*nested, {""}).Name(), "unknown member of nested");
}

TEST(EmptyValueChecks, ARefusalIsTheCasesWhenAtItsPathAndDeclared) {
  TypeInfo t;
  t.facts["name"].limits = {"At least 1 character."};
  t.rules.push_back(Rule{.kind = Rule::Kind::kDeclared, .paths = {"block.kind"}});
  t.declared = {value::Rule::Check("A note is short.", [](const value::RuleView&, value::Diagnostics*) {
                }).About({"note"})};
  const auto refusal = [](const char* at, bool by_rule, bool from_provider) {
    tfdriver::Problem e;
    e.address = "tivrak_x.a";
    e.from_provider = from_provider;
    e.by_rule = by_rule;
    e.summary = "refused";
    value::AttributePath p;
    for (const std::string& step : Split(at, ".")) p = step == "0" ? p.Index(0) : p.Attr(step);
    e.path = p;
    return e;
  };
  struct Row {
    const char* what;
    Case c;
    tfdriver::Problem e;
    bool about, declared;
  };
  const auto of = [](const char* path, const char* schema) {
    return Case{.address = "tivrak_x.a", .path = path, .schema = schema};
  };
  const std::vector<Row> rows = {
      {"the attribute's stated check", of("name", "name"), refusal("name", false, true), true, true},
      {"a marked rule's refusal", of("note", "note"), refusal("note", true, true), true, true},
      {"a marked refusal where no rule says it refuses", of("name", "name"), refusal("name", true, true),
       true, false},
      {"a rule about it, within its block", of("block[0].kind", "block.kind"),
       refusal("block.0.kind", false, true), true, true},
      {"an unmarked check the page does not state", of("note", "note"), refusal("note", false, true), true,
       false},
      {"Terraform's own check", of("name", "name"), refusal("name", false, false), true, false},
      {"a refusal of another argument", of("name", "name"), refusal("names", true, true), false, true},
      {"a timeouts entry's duration check", of("timeouts.create", "timeouts.create"),
       refusal("timeouts.create", false, true), true, true},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(About(r.e, r.c), r.about) << r.what;
    if (r.about) {
      EXPECT_EQ(UndeclaredRefusal({r.e}, r.c, t).empty(), r.declared) << r.what;
    }
  }
}

// ---- every type served ----

const Tables& EmptyTables() {
  static const Tables tables{CannotTable()};
  return tables;
}
[[maybe_unused]] const bool kEmptyTables =
    RegisterTables("empty values", {Kind::kResource, Kind::kDataSource}, &EmptyTables);

class EmptyValues : public ::testing::TestWithParam<Named> {};

TEST_P(EmptyValues, AreRefusedByARuleOrTaken) {
  const auto& [kind, type] = GetParam();
  RunWalk<Emptied>(kind, type, EmptyTables(), "empty");
}

INSTANTIATE_TEST_SUITE_P(Served, EmptyValues, ::testing::ValuesIn(ShardedByProduct({Kind::kResource, Kind::kDataSource})),
                         CaseName());

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
