// Every rule a served type declares (tfplugin/value/rules.h), broken on purpose: the walks before
// play the example's literals and its second configuration, so a branch the example does not take
// stays unwalked. From each rule's declaration the walk builds a configuration that breaks it (a
// structured rule from its parts, a named check by trying values for what it is about against the
// check itself, in process) and plays it on the walks' one runner (docsgen/walk.h):
//
// - known, the rule refuses it at the step it declares (validate, plan or apply; an update for a
//   rule that reads the stored object), at the attribute it names, with its own words, and no write
//   of the type's reaches the platform;
// - its inputs known only after apply (through `terraform_data`, as docsgen/unknowns.h writes them),
//   nothing is refused at plan, and the apply refuses it before the type writes anything.
//
// Rules that touch different arguments are broken in one configuration, and a rule of the validate
// step is only validated. A rule the platform's answer decides (Rule::Asks) is left out: no
// configuration breaks it without the platform. What a type cannot pass is named below with its
// reason; an entry that passes fails the test until it goes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/text.h"
#include "docsgen/lifecycle/test_schema.h"
#include "docsgen/lifecycle/values.h"
#include "docsgen/unknowns.h"
#include "docsgen/walk.h"
#include "testing/hcl/hcl.h"
#include "testing/tfdriver/config.h"
#include "testing/tfdriver/decode.h"
#include "testing/tfdriver/json.h"
#include "tfplugin/value/rules.h"

namespace tivrak::docsgen {
namespace {

namespace value = tfplugin::value;
namespace server = tfplugin::server;
using namespace lifecycle;  // NOLINT: the walks' own pieces
using value::RuleStep;

// ---- the configurations that break a rule ----

// One change of a configuration: a value written at `where`, or (none) the argument left out.
struct Edit {
  Pointer where{};
  std::optional<Json> value{};
  bool operator==(const Edit&) const = default;
};

// What a configuration that breaks a rule writes: `edits` on the example, and, for a rule that
// reads the stored object, `changes` on top of them applied as an update of that.
struct Candidate {
  std::vector<Edit> edits{}, changes{};
};

// `a` and `b` together; none where they write one place two ways.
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

// Every pairing of one of `a` with one of `b` that writes no place two ways, at most `cap`.
std::vector<Candidate> Product(const std::vector<Candidate>& a, const std::vector<Candidate>& b,
                               size_t cap = 48) {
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

// The first step a rule runs at, of `steps`.
std::optional<RuleStep> FirstStep(const value::Rule& r, std::initializer_list<RuleStep> steps) {
  for (RuleStep s : steps) {
    if (r.RunsAt(s)) return s;
  }
  return std::nullopt;
}

// A rule broken: the configuration that breaks it, the step it must refuse it at, and what it
// refuses in process (each error's summary and path).
struct Break {
  const value::Rule* rule = nullptr;
  std::string sentence{};
  RuleStep step = RuleStep::kValidate;
  Candidate how{};
  value::Diagnostics expected{};
  // An update from an object whose references the walk cannot read: the rule's words read them
  // empty in process, so a refusal's summary begins with them and goes on with the stored values.
  bool reads_references = false;
  // The arguments it writes a value to (not those it leaves out), which the unknown play gives
  // through terraform_data: of the update, for a rule that reads the stored object.
  std::vector<Pointer> inputs{};

  bool update() const { return !how.changes.empty(); }
  std::string Known() const { return StepOf("refusal", sentence); }
  std::string Unknown() const { return StepOf("refusal at apply", sentence); }
  std::string Replaced() const { return StepOf("replacement at apply", sentence); }
  // Every place it writes.
  std::vector<Pointer> Touches() const {
    std::vector<Pointer> out;
    for (const std::vector<Edit>* edits : {&how.edits, &how.changes}) {
      for (const Edit& e : *edits) out.push_back(e.where);
    }
    return out;
  }
};

// Whether `a` and `b` write no place at or within another's.
bool Disjoint(const Break& a, const Break& b) {
  for (const Pointer& x : a.Touches()) {
    for (const Pointer& y : b.Touches()) {
      if (Within(x, y) || Within(y, x)) return false;
    }
  }
  return true;
}

// `p` without its steps into a list's elements: a toolkit names the element of a block of one
// ("network[0].port") where the rule's view names the block ("network.port").
std::optional<value::AttributePath> Unindexed(const std::optional<value::AttributePath>& p) {
  if (!p) return p;
  value::AttributePath out;
  for (const value::PathStep& s : p->steps()) {
    if (s.kind == value::PathStep::Kind::kAttribute) out = out.Attr(s.name);
    if (s.kind == value::PathStep::Kind::kStringKey) out = out.Key(s.name);
  }
  return out;
}

// Whether `got` holds an error the type's own rule made like `want`: at the type's block, at its
// path, with its summary (or, `leading`, beginning with it).
bool Refuses(const std::vector<tfdriver::Problem>& got, const std::string& address,
             const value::Diagnostic& want, bool leading = false) {
  return std::any_of(got.begin(), got.end(), [&](const tfdriver::Problem& p) {
    const bool words = leading ? p.summary.starts_with(want.summary) : p.summary == want.summary;
    return p.from_provider && p.by_rule && p.address == address && words &&
           Unindexed(p.path) == Unindexed(want.attribute);
  });
}

std::string Expected(const value::Diagnostics& d) {
  std::string out;
  for (const value::Diagnostic& e : d) {
    out += "  \"" + e.summary + "\" at " +
           (e.attribute ? e.attribute->ToString() : std::string("the block")) + "\n";
  }
  return out;
}

// ---- the plug-in, watched ----

// The writes that reached the platform while the walked type planned or applied what it refused,
// each "METHOD path": the call of the object the refusal is of, not of another block of its type.
struct Writes {
  std::mutex mu;
  std::vector<std::string> seen;
};

// The walk's plug-in, keeping the writes that reach the platform while the walked type plans or
// applies what it refuses (one call at a time: the walk's driver plays with parallelism 1).
class Watched final : public server::ProviderServer {
 public:
  Watched(std::shared_ptr<server::ProviderServer> inner, const fakeplatform::FakePlatform& fp,
          std::string type, std::shared_ptr<Writes> writes)
      : inner_(std::move(inner)), fp_(fp), type_(std::move(type)), writes_(std::move(writes)) {}

#define TIVRAK_WATCHED_FORWARD(Method)                                                               \
  server::Method##Response Method(const Context& ctx, const server::Method##Request& req) override { \
    return inner_->Method(ctx, req);                                                                 \
  }
  TIVRAK_WATCHED_FORWARD(GetMetadata)
  TIVRAK_WATCHED_FORWARD(GetProviderSchema)
  TIVRAK_WATCHED_FORWARD(ValidateProviderConfig)
  TIVRAK_WATCHED_FORWARD(ConfigureProvider)
  TIVRAK_WATCHED_FORWARD(StopProvider)
  TIVRAK_WATCHED_FORWARD(ValidateResourceConfig)
  TIVRAK_WATCHED_FORWARD(ValidateDataResourceConfig)
  TIVRAK_WATCHED_FORWARD(UpgradeResourceState)
  TIVRAK_WATCHED_FORWARD(ReadResource)
  TIVRAK_WATCHED_FORWARD(ImportResourceState)
  TIVRAK_WATCHED_FORWARD(ReadDataSource)
  TIVRAK_WATCHED_FORWARD(ValidateActionConfig)
  TIVRAK_WATCHED_FORWARD(PlanAction)
#undef TIVRAK_WATCHED_FORWARD

  server::InvokeActionResponse InvokeAction(const Context& ctx, const server::InvokeActionRequest& req,
                                            const server::InvokeActionProgressFn& progress) override {
    return inner_->InvokeAction(ctx, req, progress);
  }
  server::PlanResourceChangeResponse PlanResourceChange(
      const Context& ctx, const server::PlanResourceChangeRequest& req) override {
    const size_t since = fp_.RequestCount();
    server::PlanResourceChangeResponse r = inner_->PlanResourceChange(ctx, req);
    if (req.type_name == type_ && r.diagnostics.HasError()) Keep(since);
    return r;
  }
  server::ApplyResourceChangeResponse ApplyResourceChange(
      const Context& ctx, const server::ApplyResourceChangeRequest& req) override {
    const size_t since = fp_.RequestCount();
    server::ApplyResourceChangeResponse r = inner_->ApplyResourceChange(ctx, req);
    if (req.type_name == type_ && r.diagnostics.HasError()) Keep(since);
    return r;
  }

 private:
  void Keep(size_t since) {
    std::lock_guard hold(writes_->mu);
    for (const fakeplatform::RecordedRequest& w : WritesOf(fp_, since))
      writes_->seen.push_back(w.method + " " + w.path);
  }

  std::shared_ptr<server::ProviderServer> inner_;
  const fakeplatform::FakePlatform& fp_;
  std::string type_;
  std::shared_ptr<Writes> writes_;
};

// ---- breaking a rule, in process ----

// What breaks each rule of a type, found on its example in process.
class Breaker {
 public:
  Breaker(const TypeInfo& t, Json run, std::string address, std::vector<Argument> every)
      : t_(t), run_(std::move(run)), address_(std::move(address)), every_(std::move(every)) {}

  const Json& run() const { return run_; }
  const std::string& address() const { return address_; }

  // What `r` refuses of `c` in process at `step`: its errors.
  value::Diagnostics Refusals(const value::Rule& r, RuleStep step, const Candidate& c) const {
    const Json made = Edited(run_, c.edits);
    const value::Value before = c.changes.empty() ? value::Value() : Decoded(made);
    const value::Value now = c.changes.empty() ? Decoded(made) : Decoded(Edited(made, c.changes));
    value::Diagnostics found, out;
    r.Enforce(value::ValueRuleView(step, now, now, before, t().zero_is_unset), &found);
    for (value::Diagnostic& d : found) {
      if (d.severity == value::Severity::kError) out.push_back(std::move(d));
    }
    return out;
  }

  // A configuration that breaks `r`, found in process; none, saying why, where none does.
  std::optional<Break> BreakOf(const value::Rule& r, std::string* why) const {
    const std::vector<Candidate> candidates = Candidates(r);
    if (candidates.empty()) {
      *why = "its declaration gives no configuration the example's arguments can write";
      return std::nullopt;
    }
    std::optional<Break> first;
    for (const Candidate& c : candidates) {
      const std::optional<RuleStep> step =
          c.changes.empty() ? FirstStep(r, {RuleStep::kValidate, RuleStep::kPlan, RuleStep::kApply})
                            : FirstStep(r, {RuleStep::kPlan, RuleStep::kApply});
      if (!step) continue;
      value::Diagnostics refused = Refusals(r, *step, c);
      if (refused.empty()) continue;
      Break b{.rule = &r,
              .sentence = r.Sentence(),
              .step = *step,
              .how = c,
              .expected = std::move(refused),
              .reads_references = !c.changes.empty() && !Decoded(Edited(run_, c.edits)).IsWhollyKnown()};
      for (const Edit& e : c.changes.empty() ? c.edits : c.changes) {
        if (e.value && !e.value->is_object()) b.inputs.push_back(e.where);
      }
      // Where the rule refuses at its step only while nothing before it refuses.
      if (!RefusedBefore(r, *step, c)) return b;
      if (!first) first = std::move(b);
    }
    if (first) return first;
    *why = std::to_string(candidates.size()) + " configurations tried, none refused";
    return std::nullopt;
  }

  // The configuration of every break of `group` together; none where two write one place two ways.
  static std::optional<Candidate> Together(const std::vector<const Break*>& group) {
    Candidate all;
    for (const Break* b : group) {
      std::optional<Candidate> m = Merged(all, b->how);
      if (!m) return std::nullopt;
      all = std::move(*m);
    }
    return all;
  }

  // Whether every break of `group` still refuses in process when they are written together.
  bool StillRefused(const std::vector<const Break*>& group) const {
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

 private:
  // The example's block of the type as the plug-in reads `cfg`: references and inputs unknown.
  value::Value Decoded(const Json& cfg) const {
    const std::optional<Pointer> at = BodyAt(cfg, address_);
    if (!at) return value::Value();
    Result<tfdriver::Json> body = tfdriver::ParseJson(cfg.at(*at).dump());
    if (!body.ok()) return value::Value();
    tfdriver::Scope scope;
    scope.native_syntax = cfg.contains(std::string(tfdriver::kNativeSyntax));
    scope.lookup = [](std::string_view) {
      return std::optional(value::Value::Unknown(value::Type::Dynamic()));
    };
    value::Diagnostics ignored;
    return tfdriver::DecodeBlock(*body, t().schema.block, scope, ignored);
  }

  // Whether another rule of the type refuses `c` in process at a step before `step`, where the
  // rule broken would not be reached.
  bool RefusedBefore(const value::Rule& broken, RuleStep step, const Candidate& c) const {
    for (const value::Rule& r : t().declared) {
      if (&r == &broken || r.asks()) continue;
      for (RuleStep s : {RuleStep::kValidate, RuleStep::kPlan}) {
        if (s < step && r.RunsAt(s) && !Refusals(r, s, c).empty()) return true;
      }
    }
    return false;
  }

  // ---- the arguments a rule names ----

  // The argument at the schema path `schema` of the example's first block of the type.
  const Argument* ArgumentAt(const std::string& schema) const {
    for (const Argument& a : every_) {
      if (a.address == address_ && a.schema == schema) return &a;
    }
    return nullptr;
  }

  // Where the schema path `schema` is in the configuration: an argument EveryArgument gives, or
  // a block or object the example writes (through the first element of a list).
  std::optional<Pointer> WhereOf(const std::string& schema) const {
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

  std::string Qualified(const value::Rule& r, const std::string& path) const {
    return r.scope().empty() ? path : r.scope() + "." + path;
  }

  // `value` written at the argument, within the object or block the walk adds for it where the
  // example writes none.
  std::vector<Edit> Writing(const Argument& a, Json value) const {
    std::vector<Edit> out;
    if (!a.within.empty() && !run_.contains(a.where)) {
      for (const Argument& c : every_) {
        if (c.address != a.address || c.path != a.within || run_.contains(c.where)) continue;
        if (std::optional<Json> made = Made(c, t(), Json())) {
          out.push_back({c.where, std::move(*made)});
          WithoutAlternatives(c.schema, out);
        }
      }
    }
    out.push_back({a.where, std::move(value)});
    WithoutAlternatives(a.schema, out);
    return out;
  }

  // What may not be set beside `schema` (exactly or at most one of them), written by the example
  // at its level, left out.
  void WithoutAlternatives(const std::string& schema, std::vector<Edit>& out) const {
    const size_t dot = schema.rfind('.');
    for (const std::string& other : ConflictingWith(t(), schema)) {
      if (other.rfind('.') != dot || other.compare(0, dot + 1, schema, 0, dot + 1) != 0) continue;
      if (const std::optional<Pointer> at = WhereOf(other); at && run_.contains(*at))
        out.push_back({*at, std::nullopt});
    }
  }

  // The value `text` (a rule's text form) as the argument's JSON.
  static Json Typed(const Argument& a, const std::string& text) {
    if (a.shape.form == Shape::Form::kValue && a.shape.type.kind() == value::TypeKind::kBool)
      return Json(text == "true");
    if (a.shape.form == Shape::Form::kValue && a.shape.type.kind() == value::TypeKind::kNumber) {
      const Json n = Json::parse(text, nullptr, false);
      if (n.is_number()) return n;
    }
    return Json(text);
  }

  // The ways to set the argument at `schema`: as the example writes it, each allowed value, one
  // derived from the example's, one made for it.
  std::vector<Candidate> Setting(const std::string& schema) const {
    std::vector<Candidate> out;
    const Argument* a = ArgumentAt(schema);
    if (!a) {
      if (WhereOf(schema)) out.push_back({});  // a block the example writes
      return out;
    }
    const AttrFacts* f = FactsOf(t(), schema);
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
    add(Made(*a, t(), a->written && a->literal ? a->value : Json()));
    return out;
  }

  // The zero of a value of `type`: "", [], false, 0.
  static std::optional<Json> ZeroOf(const value::Type& type) {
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

  // Whether the schema itself requires the argument at `schema`, which Terraform refuses left out.
  bool SchemaRequires(const std::string& schema) const {
    const value::Block* b = &t().schema.block;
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

  // The ways to leave the argument at `schema` out (none for one the schema requires).
  std::vector<Candidate> LeavingOut(const std::string& schema) const {
    if (SchemaRequires(schema)) return {};
    const std::optional<Pointer> at = WhereOf(schema);
    if (!at || !run_.contains(*at)) return {Candidate{}};  // left out already
    return {Candidate{{{*at, std::nullopt}}}};
  }

  // The ways to change the argument at `schema` from what the example writes, as an update.
  std::vector<Candidate> Changing(const std::string& schema) const {
    std::vector<Candidate> out;
    const Argument* a = ArgumentAt(schema);
    for (Candidate& c : Setting(schema)) {
      if (a && a->written && a->literal && c.edits.size() == 1 && c.edits.front().value == a->value) continue;
      out.push_back({{}, std::move(c.edits)});
    }
    if (a && a->written && !SchemaRequires(schema)) out.push_back({{}, {{a->where, std::nullopt}}});
    return out;
  }

  // The arguments of the example's block that `sentence` names in backticks, as schema paths.
  std::vector<std::string> Named(const std::string& sentence) const {
    std::vector<std::string> out;
    for (size_t open = sentence.find('`'); open != std::string::npos; open = sentence.find('`', open + 1)) {
      const size_t close = sentence.find('`', open + 1);
      if (close == std::string::npos) break;
      const std::string name = sentence.substr(open + 1, close - open - 1);
      if (ArgumentAt(name) && std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
      open = close;
    }
    return out;
  }

  // The ways to make `w` hold.
  std::vector<Candidate> Holding(const value::Rule& r, const value::When& w) const {
    using K = value::When::Kind;
    const std::string path = w.path().empty() ? "" : Qualified(r, w.path());
    switch (w.kind()) {
      case K::kIs: {
        std::vector<Candidate> out;
        const Argument* a = ArgumentAt(path);
        if (!a) return out;
        for (const std::string& v : w.values()) out.push_back({Writing(*a, Typed(*a, v))});
        return out;
      }
      case K::kIsNot: {
        std::vector<Candidate> out;
        const Argument* a = ArgumentAt(path);
        if (!a) return out;
        for (Candidate& c : Setting(path)) {
          if (c.edits.empty() || !c.edits.back().value) continue;
          const Json& v = *c.edits.back().value;
          const std::string text = v.is_string() ? v.get<std::string>() : v.dump();
          const bool refused = std::any_of(w.values().begin(), w.values().end(), [&](const std::string& x) {
            return x.size() == text.size() &&
                   std::equal(x.begin(), x.end(), text.begin(), [](char p, char q) {
                     return std::tolower(static_cast<unsigned char>(p)) ==
                            std::tolower(static_cast<unsigned char>(q));
                   });
          });
          if (!refused) out.push_back(std::move(c));
        }
        for (Candidate& c : LeavingOut(path)) out.push_back(std::move(c));
        return out;
      }
      case K::kSet:
        return Setting(path);
      case K::kUnset:
        return LeavingOut(path);
      case K::kCreating:
        return {Candidate{}};
      case K::kChanging:
        return Changing(path);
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

  // The configurations that may break `r`, from its parts; for a named check, values tried for
  // what it is about, one argument at a time and then two.
  std::vector<Candidate> Candidates(const value::Rule& r) const {
    using K = value::Rule::Kind;
    const std::vector<std::string>& paths = r.paths();
    const auto q = [&](size_t i) { return Qualified(r, paths[i]); };
    const std::vector<Candidate> always = {Candidate{}};
    switch (r.kind()) {
      case K::kRequiredWhen:
        return Product(r.when() ? Holding(r, *r.when()) : always, LeavingOut(q(0)));
      case K::kRefusedWhen: {
        std::vector<Candidate> set;
        if (r.values().empty()) {
          set = Setting(q(0));
        } else if (const Argument* a = ArgumentAt(q(0))) {
          for (const std::string& v : r.values()) set.push_back({Writing(*a, Typed(*a, v))});
        }
        return Product(Holding(r, *r.when()), set);
      }
      case K::kRequiredWith: {
        std::vector<Candidate> out;
        for (size_t i = 1; i < paths.size(); ++i) {
          for (Candidate& c : Product(Setting(q(0)), LeavingOut(q(i)))) out.push_back(std::move(c));
        }
        return out;
      }
      case K::kTogether: {
        std::vector<Candidate> out;
        for (size_t i = 0; i < paths.size(); ++i) {
          std::vector<Candidate> one = Setting(q(i));
          for (size_t j = 0; j < paths.size(); ++j) {
            if (j != i) one = Product(one, LeavingOut(q(j)));
          }
          for (Candidate& c : one) out.push_back(std::move(c));
        }
        return out;
      }
      case K::kNotChangeable:
        return Changing(q(0));
      case K::kCheck: {
        // Each argument it is about (or, where it says none, that its sentence names) set another
        // way, left out, emptied or, a text, written as no JSON object; alone and then in pairs;
        // then each changed as an update, for a check that reads the stored object.
        std::vector<std::string> about;
        for (size_t i = 0; i < paths.size(); ++i) about.push_back(q(i));
        if (about.empty()) about = Named(r.Sentence());
        std::vector<std::vector<Candidate>> each;
        for (const std::string& path : about) {
          std::vector<Candidate> ways = Setting(path);
          for (Candidate& c : LeavingOut(path)) ways.push_back(std::move(c));
          if (const Argument* a = ArgumentAt(path); a && a->shape.form == Shape::Form::kValue) {
            if (std::optional<Json> empty = ZeroOf(a->shape.type))
              ways.push_back({Writing(*a, std::move(*empty))});
            if (a->shape.type.kind() == value::TypeKind::kString) {
              for (const char* text : {"[]", "not JSON"}) ways.push_back({Writing(*a, Json(text))});
            }
          }
          each.push_back(std::move(ways));
        }
        std::vector<Candidate> out;
        for (const std::vector<Candidate>& ways : each) out.insert(out.end(), ways.begin(), ways.end());
        for (size_t i = 0; i < each.size(); ++i) {
          for (size_t j = i + 1; j < each.size(); ++j) {
            for (Candidate& c : Product(each[i], each[j], 64)) out.push_back(std::move(c));
          }
        }
        for (const std::string& path : about) {
          for (Candidate& c : Changing(path)) out.push_back(std::move(c));
        }
        return out;
      }
    }
    return {};
  }

  const TypeInfo& t() const { return t_; }

  const TypeInfo& t_;
  const Json run_;
  const std::string address_;
  const std::vector<Argument> every_;
};

// ---- the walk ----

// What the walk says of a rule no configuration it builds breaks in process: none it tried was
// refused, or its declaration gives none.
constexpr const char* kNoneRefused = "configurations tried, none refused";
constexpr const char* kNoConfiguration = "its declaration gives no configuration the example's arguments can write";
// Why no configuration breaks a check of the schema-map toolkit's plan in process.
constexpr const char* kToolkitsPlan =
    "a check of the schema-map toolkit's plan, which reads what only that plan holds (the change it plans, "
    "the "
    "stored ID): the walk cannot try a configuration against it in process";

class Broken : public Walk {
 public:
  Broken(const Walked& w, const Tables& tables)
      : Walk(w, tables),
        breaker_(t(), Json::parse(config()), ex().main_addresses.front(), EveryArgument(ex(), t())),
        run_(breaker_.run()),
        address_(breaker_.address()) {
    options().parallelism = 1;
  }

  // A named check of the schema-map toolkit's plan or apply reads the toolkit's own plan (the
  // change it plans, the stored ID), which no view of values outside it has.
  bool ReadsTheToolkitsPlan(const value::Rule& r) const {
    return t().zero_is_unset && r.kind() == value::Rule::Kind::kCheck && !r.RunsAt(RuleStep::kValidate);
  }

  static std::string NothingToPlay(const TypeInfo& t) {
    const bool any =
        std::any_of(t.declared.begin(), t.declared.end(), [](const value::Rule& r) { return !r.asks(); });
    return any ? "" : "declares no rule a configuration breaks";
  }

  void Play() override {
    std::vector<Break> breaks;
    for (const value::Rule& r : t().declared) {
      if (r.asks()) {
        Line(r.Sentence(), "left out: the platform's answer decides it");
        continue;
      }
      std::string why;
      if (std::optional<Break> b = breaker_.BreakOf(r, &why)) {
        breaks.push_back(std::move(*b));
      } else if (ReadsTheToolkitsPlan(r)) {
        Check(StepOf("rule", r.Sentence()), std::string(kToolkitsPlan) + ": " + why);
      } else {
        Check(StepOf("rule", r.Sentence()), "no configuration the walk builds breaks it in process: " + why);
      }
    }
    std::vector<const Break*> all;
    for (const Break& b : breaks) all.push_back(&b);
    PlayInGroups(all, [&](const std::vector<const Break*>& g, bool alone) { return PlayKnown(g, alone); });
    std::vector<const Break*> late, replaced;
    for (const Break& b : breaks) {
      if (b.inputs.empty()) {
        Line(b.sentence, "no input to give unknown: it breaks by what it leaves out");
      } else {
        (b.rule->replaced_while_unknown() ? replaced : late).push_back(&b);
      }
    }
    PlayInGroups(late, [&](const std::vector<const Break*>& g, bool alone) { return PlayUnknown(g, alone); });
    PlayInGroups(replaced, [&](const std::vector<const Break*>& g, bool alone) { return PlayReplaced(g, alone); });
  }

 private:
  // ---- the plays ----

  // Breaks played together where they touch different arguments and each still refuses in
  // process; a group that fails is played again one break at a time.
  template <typename PlayFn>
  void PlayInGroups(const std::vector<const Break*>& breaks, const PlayFn& play) {
    std::vector<std::vector<const Break*>> groups;
    for (const Break* b : breaks) {
      bool placed = false;
      for (std::vector<const Break*>& g : groups) {
        if (g.front()->update() != b->update() || g.front()->step != b->step) continue;
        if (!std::all_of(g.begin(), g.end(), [&](const Break* o) { return Disjoint(*o, *b); })) continue;
        std::vector<const Break*> with = g;
        with.push_back(b);
        if (!breaker_.StillRefused(with)) continue;
        g = std::move(with);
        placed = true;
        break;
      }
      if (!placed) groups.push_back({b});
    }
    for (const std::vector<const Break*>& g : groups) {
      if (g.size() == 1) {
        play(g, true);
      } else if (!play(g, false)) {
        ForgetHeard();  // played again alone, each says how it fails
        for (const Break* b : g) play({b}, true);
      }
    }
  }

  tfdriver::Driver WatchedDriver() {
    writes_ = std::make_shared<Writes>();
    std::shared_ptr<server::ProviderServer> inner = p().server;
    const fakeplatform::FakePlatform* fp = &p().fp;
    const std::string type = t().name;
    auto writes = writes_;
    return tfdriver::Driver(
        [inner, fp, type, writes] { return std::make_shared<Watched>(inner, *fp, type, writes); }, options());
  }

  // Whether the run refused each break of `group` as its rule does; each that it did not, or that
  // a write reached the platform before, fails at `step` (alone) or makes the group fail.
  bool Judge(const std::vector<const Break*>& group, const tfdriver::RunResult& r,
             const std::vector<std::string>& writes, bool alone, bool known, const std::string& at) {
    const std::vector<tfdriver::Problem> errors = r.Errors();
    std::vector<std::string> failed(group.size());
    for (size_t i = 0; i < group.size(); ++i) {
      const Break& b = *group[i];
      if (!std::all_of(b.expected.begin(), b.expected.end(),
                       [&](const value::Diagnostic& want) {
                         return Refuses(errors, address_, want, b.reads_references);
                       })) {
        failed[i] = "not refused " + at + " by the rule, which refuses in process:\n" + Expected(b.expected) +
                    r.Report();
      } else if (!writes.empty()) {
        failed[i] =
            "writes of the type reached the platform before the refusal:\n" + Lines(writes) + r.Report();
      }
    }
    const bool all =
        std::all_of(failed.begin(), failed.end(), [](const std::string& f) { return f.empty(); });
    if (!all && !alone) return false;
    for (size_t i = 0; i < group.size(); ++i) {
      const Break& b = *group[i];
      if (failed[i].empty()) {
        Line(b.sentence, "refused " + at + (known ? ", known" : ", its inputs unknown at plan"));
      } else {
        Check(known ? b.Known() : b.Unknown(), failed[i]);
      }
    }
    return all;
  }

  // Fails each break of the group (alone) with `how`, or says the group failed.
  bool Fail(const std::vector<const Break*>& group, bool alone, bool known, const std::string& how) {
    if (alone) {
      for (const Break* b : group) Check(known ? b->Known() : b->Unknown(), how);
    }
    return false;
  }

  // The group known: refused at its step (validated only, for the validate step), not before it.
  bool PlayKnown(const std::vector<const Break*>& group, bool alone) {
    const Break& head = *group.front();
    const Candidate c = *Breaker::Together(group);
    const Json made = Edited(run_, c.edits);
    const Json next = Edited(made, c.changes);
    if (head.step == RuleStep::kValidate) {
      tfdriver::Driver d = WatchedDriver();
      return Judge(group, d.Validate(next.dump()), {}, alone, true, "at validate");
    }
    Renew();
    tfdriver::Driver d = WatchedDriver();
    if (head.update()) {
      if (std::string h = Failed(d.Apply(made.dump())); !h.empty()) {
        return Fail(group, alone, true, "the configuration it is changed from does not apply:\n" + h);
      }
    } else if (head.step == RuleStep::kPlan) {
      const tfdriver::RunResult v = d.Validate(next.dump());
      if (!v.ok())
        return Fail(group, alone, true, "refused at validate, before its step (plan):\n" + v.Report());
    }
    if (head.step == RuleStep::kApply) {
      const tfdriver::RunResult planned = d.Plan(next.dump());
      if (!planned.ok())
        return Fail(group, alone, true, "refused before its step (apply):\n" + planned.Report());
      writes_->seen.clear();
      const tfdriver::RunResult r = d.Apply(next.dump());
      return Judge(group, r, writes_->seen, alone, true, "at apply");
    }
    writes_->seen.clear();
    const tfdriver::RunResult r = d.Plan(next.dump());
    return Judge(group, r, writes_->seen, alone, true, "at plan");
  }

  // The group's configuration with its inputs given through terraform_data, where `d` applied the
  // configuration it is changed from (for an update); none, saying why, where that does not apply.
  std::optional<Json> Late(const std::vector<const Break*>& group, tfdriver::Driver& d, std::string* why) {
    const Candidate c = *Breaker::Together(group);
    const Json made = Edited(run_, c.edits);
    Json next = Edited(made, c.changes);
    std::vector<unknowns::Late> late;
    for (const Break* b : group) {
      for (const Pointer& p : b->inputs) {
        Argument a;
        a.where = p;
        late.push_back({a, next.at(p)});
      }
    }
    if (group.front()->update()) {
      if (std::string h = Failed(d.Apply(made.dump())); !h.empty()) {
        *why = "the configuration it is changed from does not apply:\n" + h;
        return std::nullopt;
      }
    }
    return unknowns::WithLate(next, late);
  }

  // The group with its inputs known only after apply: nothing refused at plan, the apply refuses
  // before the type writes.
  bool PlayUnknown(const std::vector<const Break*>& group, bool alone) {
    Renew();
    tfdriver::Driver d = WatchedDriver();
    std::string why;
    const std::optional<Json> next = Late(group, d, &why);
    if (!next) return Fail(group, alone, false, why);
    const tfdriver::RunResult planned = d.Plan(next->dump());
    if (!planned.ok())
      return Fail(group, alone, false, "refused at plan, its inputs unknown:\n" + planned.Report());
    writes_->seen.clear();
    const tfdriver::RunResult r = d.Apply(next->dump());
    return Judge(group, r, writes_->seen, alone, false, "at apply");
  }

  // How the plan and apply of `next` fail to replace the walked object; empty where they do.
  std::string Replacement(tfdriver::Driver& d, const Json& next) {
    const tfdriver::RunResult planned = d.Plan(next.dump());
    if (!planned.ok()) return "refused at plan, its inputs unknown, where the rule says a replacement:\n" + planned.Report();
    const tfdriver::Change* change = planned.FindChange(address_);
    if (!change || (change->action != tfdriver::Action::kDeleteThenCreate &&
                    change->action != tfdriver::Action::kCreateThenDelete)) {
      return "not replaced at plan, its inputs unknown, as the rule says:\n" + planned.Report();
    }
    // The value names what the fake may not hold, so the create may fail; not by a rule.
    const tfdriver::RunResult r = d.Apply(next.dump());
    const std::vector<tfdriver::Problem> errors = r.Errors();
    const bool refused = std::any_of(errors.begin(), errors.end(),
                                     [&](const tfdriver::Problem& p) { return p.by_rule && p.address == address_; });
    return refused ? "the replacement, its inputs unknown at plan, is refused by a rule at apply:\n" + r.Report() : "";
  }

  // The group of rules whose value known only at apply replaces the object (ReplacedWhileUnknown),
  // with their inputs so: the plan replaces it, and no rule refuses the apply.
  bool PlayReplaced(const std::vector<const Break*>& group, bool alone) {
    Renew();
    tfdriver::Driver d = WatchedDriver();
    std::string how;
    const std::optional<Json> next = Late(group, d, &how);
    if (next) how = Replacement(d, *next);
    if (!how.empty() && !alone) return false;
    for (const Break* b : group) {
      if (how.empty()) {
        Line(b->sentence, "replaced at apply, its inputs unknown at plan, as it declares");
      } else {
        Check(b->Replaced(), how);
      }
    }
    return how.empty();
  }

  const Breaker breaker_;
  const Json& run_;
  const std::string& address_;
  std::shared_ptr<Writes> writes_ = std::make_shared<Writes>();
};

// ---- the walk's own checks ----

using test_schema::Attr;
using test_schema::Blocks;

// A break as a line: its step, each edit ("/pointer=value", "/pointer left out"), each change
// after "then", and what the rule refuses in process.
std::string Said(const Break& b) {
  std::string out = std::string(b.step == RuleStep::kValidate ? "validate"
                                : b.step == RuleStep::kPlan   ? "plan"
                                                              : "apply");
  const auto edits = [&](const std::vector<Edit>& es) {
    for (const Edit& e : es)
      out += " " + e.where.to_string() + (e.value ? "=" + e.value->dump() : " left out");
  };
  edits(b.how.edits);
  if (b.update()) {
    out += "; then";
    edits(b.how.changes);
  }
  for (const value::Diagnostic& d : b.expected)
    out += "; \"" + d.summary + "\" at " + d.attribute->ToString();
  return out;
}

TEST(RuleBreaks, EachRuleIsBrokenFromItsDeclarationOnTheExample) {
  using value::Rule;
  using value::When;
  TypeInfo t;
  t.name = "tivrak_x";
  t.schema.block.attributes = {Attr("name", value::Type::String(), true), Attr("note", value::Type::String()),
                               Attr("mode", value::Type::String()), Attr("port", value::Type::Number()),
                               Attr("flag", value::Type::Bool())};
  t.schema.block.block_types = {
      Blocks("origin", {Attr("host", value::Type::String(), true), Attr("port", value::Type::Number())})};
  t.facts["mode"].allowed = {"a", "b"};
  t.declared = {
      Rule::Required("note"),
      Rule::RequiredWith("mode", {"port"}),
      Rule::RefusedWhen("port", When::Is("mode", {"b"})).At(RuleStep::kApply),
      Rule::NotChangeable("name"),
      Rule::RequiredWhen("port", When::Is("host", {"x.example.com"})).Within("origin"),
      Rule::RequiredWhen("flag", When::Creating()),
      Rule::Check("`note` is not blank.",
                  [](const value::RuleView& v, value::Diagnostics* out) {
                    if (v.At("note").set() && v.At("note").text.empty())
                      out->AddError("blank note", "", v.PathOf("note"));
                  })
          .About({"note"}),
      Rule::Check("Nothing the walk writes breaks it.", [](const value::RuleView&, value::Diagnostics*) {})
          .About({"note"}),
  };
  auto parsed = hcl::Parse(R"(resource "tivrak_x" "example" {
  name = "a"
  note = "n"
  mode = "a"
  port = 1
  origin {
    host = "h.example.com"
    port = 2
  }
}
)",
                           "resource.tf");
  ASSERT_TRUE(parsed.ok()) << parsed.error().Message();
  auto config = hcl::ToTerraformJson({*parsed});
  ASSERT_TRUE(config.ok()) << config.error().Message();
  const LoadedExample ex{
      .config = *config, .plan = *config, .run = *config, .main_addresses = {"tivrak_x.example"}};
  const Breaker breaker(t, Json::parse(ex.run.json()), "tivrak_x.example", EveryArgument(ex, t));
  const std::string at = "/resource/tivrak_x/example";
  const std::vector<std::string> want = {
      "validate " + at + "/note left out; \"`note` must be set.\" at note",
      "validate " + at + "/mode=\"a\" " + at +
          "/port left out; \"When `mode` is set, `port` must be set too.\" at port",
      "apply " + at + "/mode=\"b\" " + at +
          "/port=1; \"`port` cannot be set when `mode` is `b`. Checked at apply, not at plan.\" at port",
      "plan; then " + at + "/name=\"a2\"; \"`name` cannot change once the object is created.\" at name",
      "validate " + at + "/origin/$blocks/0/host=\"x.example.com\" " + at +
          "/origin/$blocks/0/port left out; \"In each `origin`, `port` is required when `host` is "
          "`x.example.com`.\" at "
          "origin[0].port",
      "plan; \"`flag` is required to create.\" at flag",
      "validate " + at + "/note=\"\"; \"blank note\" at note",
  };
  std::vector<std::string> got;
  std::vector<Break> breaks;
  for (const Rule& r : t.declared) {
    std::string why;
    if (std::optional<Break> b = breaker.BreakOf(r, &why)) {
      got.push_back(Said(*b));
      breaks.push_back(std::move(*b));
    } else {
      got.push_back("none: " + why);
    }
  }
  ASSERT_EQ(got.size(), want.size() + 1);
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << t.declared[i].Sentence();
  EXPECT_THAT(got.back(), ::testing::MatchesRegex("none: [0-9]+ configurations tried, none refused"));

  // What it writes a value to is what the unknown play gives late; what it leaves out is not.
  EXPECT_TRUE(breaks[0].inputs.empty());
  ASSERT_EQ(breaks[2].inputs.size(), 2u);
  EXPECT_EQ(breaks[2].inputs[0].to_string(), at + "/mode");
  ASSERT_EQ(breaks[3].inputs.size(), 1u);
  EXPECT_EQ(breaks[3].inputs[0].to_string(), at + "/name");

  // Breaks of different arguments are played together where each still refuses; two that write
  // one argument two ways are not.
  EXPECT_TRUE(breaker.StillRefused({&breaks[0], &breaks[4]}));
  EXPECT_FALSE(Breaker::Together({&breaks[1], &breaks[2]}).has_value());
  EXPECT_FALSE(Disjoint(breaks[1], breaks[2]));
  EXPECT_TRUE(Disjoint(breaks[0], breaks[4]));
}

TEST(RuleBreaks, ARefusalCountsWhereTheTypesRuleMadeItAtItsPathInItsWords) {
  value::Diagnostic want =
      value::Diagnostic::Error("`port` must be set.", "", value::AttributePath().Attr("port"));
  const auto problem = [](const char* address, const char* summary, const char* path, bool by_rule) {
    tfdriver::Problem p;
    p.address = address;
    p.summary = summary;
    p.path = value::AttributePath().Attr(path);
    p.from_provider = true;
    p.by_rule = by_rule;
    return p;
  };
  struct Row {
    const char* what;
    tfdriver::Problem got;
    bool counts;
  };
  const std::vector<Row> rows = {
      {"the rule's refusal", problem("tivrak_x.a", "`port` must be set.", "port", true), true},
      {"unmarked", problem("tivrak_x.a", "`port` must be set.", "port", false), false},
      {"another object's", problem("tivrak_x.b", "`port` must be set.", "port", true), false},
      {"at another path", problem("tivrak_x.a", "`port` must be set.", "host", true), false},
      {"another rule's words", problem("tivrak_x.a", "`host` must be set.", "port", true), false},
  };
  for (const Row& r : rows) EXPECT_EQ(Refuses({r.got}, "tivrak_x.a", want), r.counts) << r.what;

  // Words read from a stored value the walk could not read end where that value goes on.
  want.summary = "`port` was ";
  EXPECT_TRUE(Refuses({problem("tivrak_x.a", "`port` was 80", "port", true)}, "tivrak_x.a", want, true));
  EXPECT_FALSE(Refuses({problem("tivrak_x.a", "`port` was 80", "port", true)}, "tivrak_x.a", want));
  EXPECT_FALSE(Refuses({problem("tivrak_x.a", "`host` was 80", "port", true)}, "tivrak_x.a", want, true));
}

// ---- what a type cannot pass ----

// One entry of a table: the type, the step ("rule", "refusal", "refusal at apply") of the rule
// its sentence names, and why.
struct Entry {
  const char* type;
  const char* step;
  const char* sentence;
  const char* reason;
  const char* fails_with = nullptr;
};
Exceptions TableOf(std::initializer_list<Entry> entries) {
  Exceptions out;
  for (const Entry& e : entries) out.emplace(e.type, Exception{StepOf(e.step, e.sentence), e.reason, e.fails_with});
  return out;
}

constexpr const char* kKnownAtPlan =
    "the rule refuses a condition whose `type` is unknown at plan, as its sentence says: the type picks the "
    "attributes a condition takes";

// Faults found and not mended yet, by the type and the step; the cause names what holds it.
constexpr const char* kNoValueBreaks =
    "the walk's values for what the rule reads (the example's, the allowed ones, one derived, one made, left "
    "out, "
    "the zero of its kind, a text that is no JSON object) break no case of it, or it reads nothing the "
    "example's "
    "block writes: the walk's, which is to find the value that does";
constexpr const char* kRefusedOtherwise =
    "the configuration the walk found in process is refused first by another check of the type's (an "
    "attribute's "
    "own check of a made value, another rule, a made block's own checks): the walk's, which is to try what "
    "it finds "
    "against the plug-in's validate before it plays it";
constexpr const char* kMadeIsStored =
    "the walk changes `version_number`, which the example gives by reference, to the version it makes (1), which is "
    "the stored one, and in process, where the reference and the variable `signed_certificate` read unknown, the rule "
    "takes that as a new version with the same certificate; the plug-in rightly sees nothing changed: the walk's, "
    "which is to make a value other than the one a reference stores";
constexpr const char* kComputedUnread =
    "the rule reads `versions`, which the platform computes: the walk's view of the configuration has none, "
    "so the "
    "version it revokes breaks the rule in process but is the current one at plan: the walk's";
const Exceptions& PendingTable() {
  static const Exceptions table = TableOf({
      {"tivrak_appsec_siem_settings", "rule", R"~(`siem_id` is required to create.)~", kNoValueBreaks, kNoConfiguration},
      {"tivrak_appsec_ip_geo", "rule", R"~(In each `asn_controls`, `asn_network_lists` must be set.)~", kNoValueBreaks, kNoneRefused},
      {"tivrak_appsec_waf_ruleset", "rule",
       R"~(Each entry of the rule list and of the attack-group list names its rule or group once, with an action of `alert`, `deny`, `deny_custom_` and a custom deny ID, or `none`, and a `condition_exception` left out or a JSON condition exception with conditions or exceptions in it.)~",
       kNoValueBreaks, kNoConfiguration},
      {"tivrak_cloudcertificates_activation", "refusal at apply",
       R"~(When both networks need a promotion in one apply, `staging_generation_id` and `production_generation_id` name the same generation: a promotion always makes the lineage's head generation active.)~",
       kRefusedOtherwise, R"~(Conflicting Promotion Targets)~"},
      {"tivrak_cloudcertificates_activation", "refusal",
       R"~(When both networks need a promotion in one apply, `staging_generation_id` and `production_generation_id` name the same generation: a promotion always makes the lineage's head generation active.)~",
       kRefusedOtherwise, R"~(Invalid Attribute Value)~"},
      {"tivrak_dns_record", "rule", R"~(A text that the `recordtype` needs is not written empty: empty is not set.)~",
       kNoValueBreaks, kNoneRefused},
      {"tivrak_dns_record", "rule",
       R"~(With `recordtype` `TXT`, each `target` reads as TXT text whose character-strings are at most 255 bytes each: write a longer value as several quoted strings in one target (`"v=DKIM1; p=MIIB..." "...the rest"`), which DNS clients read as one text.)~",
       kNoValueBreaks, kNoneRefused},
      {"tivrak_fennics_corvane", "rule",
       R"~(In each `liveness_settings`, `path` is required when `protocol` is `HTTP` or `HTTPS`.)~",
       kNoValueBreaks, kNoConfiguration},
      {"tivrak_fennics_policy", "rule", R"~(`name` is required to create.)~", kNoValueBreaks, kNoConfiguration},
      {"tivrak_harlo_upload_certificate", "refusal at apply",
       R"~(When `trust_chain_rsa_pem` is set, `certificate_rsa_pem` must be set too.)~", kRefusedOtherwise, R"~("certificate_ecdsa_pem": one of `certificate_ecdsa_pem,certificate_rsa_pem` must be specified)~"},
      {"tivrak_iam_api_client", "rule",
       R"~(In `group_access`, `groups` lists a group when `clone_authorized_user_groups` is false and none when it is true; in `api_access`, `apis` lists an API when `all_accessible_apis` is false and none when it is true, which also needs `purge_options`; `purge_options.cp_code_access.cp_codes` is empty when `all_current_and_new_cp_codes` is true.)~",
       kNoValueBreaks, kNoneRefused},
      {"tivrak_iam_api_client", "rule",
       R"~(While `lock` is true and stays so, a plan that changes anything else is refused; one that sets `lock` to false may change the rest with it.)~",
       kNoValueBreaks, kNoneRefused},
      {"tivrak_larkflow", "refusal at apply",
       R"~(In each `dynatrace_connector`, `custom_header_name` and `custom_header_value` are set together or not at all.)~",
       kRefusedOtherwise, R"~(invalid value for endpoint (endpoint must be in the format https://{dynatrace-environment-id}.live.dynatrace.com/api/v2/logs/ingest))~"},
      {"tivrak_larkflow", "refusal at apply",
       R"~(In each `elasticsearch_connector`, `custom_header_name` and `custom_header_value` are set together or not at all.)~",
       kRefusedOtherwise, R"~('elasticsearch_connector' supports only JSON log format)~"},
      {"tivrak_larkflow", "refusal at apply",
       R"~(In each `new_relic_connector`, `custom_header_name` and `custom_header_value` are set together or not at all.)~",
       kRefusedOtherwise, R"~('new_relic_connector' supports only JSON log format)~"},
      {"tivrak_larkflow", "refusal at apply",
       R"~(In each `sorvane_connector`, `custom_header_name` and `custom_header_value` are set together or not at all.)~",
       kRefusedOtherwise, R"~(invalid value for endpoint (endpoint must be in the format https://<host>/ingest/event?table=<tablename>&token=<token>))~"},
      {"tivrak_mtlskeystore_client_certificate_third_party", "refusal at apply",
       R"~(`subject` cannot change once the object is created.)~", kRefusedOtherwise, R"~(Cannot Update 'subject')~"},
      {"tivrak_mtlskeystore_client_certificate_third_party", "refusal",
       R"~(`subject` cannot change once the object is created.)~", kRefusedOtherwise, R"~(Cannot Update 'subject')~"},
      {"tivrak_mtlskeystore_client_certificate_tivrak", "refusal at apply",
       R"~(An update adds at most one version to `revoked_versions`, and only the current one (the greatest in `versions`).)~",
       kComputedUnread, R"~(Invalid Version to Revoke)~"},
      {"tivrak_mtlskeystore_client_certificate_tivrak", "refusal",
       R"~(An update adds at most one version to `revoked_versions`, and only the current one (the greatest in `versions`).)~",
       kComputedUnread, R"~(Invalid Version to Revoke)~"},
      {"tivrak_mtlskeystore_client_certificate_upload", "refusal",
       R"~(`trust_chain`, `signed_certificate`, `auto_acknowledge_warnings`, `wait_for_deployment` and `timeouts` change only with a new `version_number`, which needs a new `signed_certificate`.)~",
       kMadeIsStored, R"~(No change in signed certificate)~"},
      {"tivrak_mtlskeystore_client_certificate_upload", "refusal at apply",
       R"~(`trust_chain`, `signed_certificate`, `auto_acknowledge_warnings`, `wait_for_deployment` and `timeouts` change only with a new `version_number`, which needs a new `signed_certificate`.)~",
       kMadeIsStored, R"~(No change in signed certificate)~"},
      {"tivrak_property", "refusal at apply",
       R"~(`use_hostname_bucket` cannot change once the object is created. Checked at apply, not at plan.)~",
       kRefusedOtherwise, R"~(cannot be changed after creation (immutable))~"},
      {"tivrak_property", "refusal",
       R"~(`use_hostname_bucket` cannot change once the object is created. Checked at apply, not at plan.)~",
       kRefusedOtherwise, R"~(hostnames should be empty for use_hostname_bucket enabled)~"},
      {"tivrak_property", "rule",
       R"~(`rules` is a rule tree: a JSON object with the member `rules`, and `comments` if any.)~",
       kNoValueBreaks, kNoneRefused},
      {"tivrak_property_bootstrap", "rule",
       R"~(An update can read the stored and the new `group_id` as group numbers (with or without the `grp_` prefix). Checked at apply, not at plan.)~",
       kNoValueBreaks, kNoneRefused},
      {"tivrak_quinby_application", "rule",
       R"~(An update cannot remove every `tunnel_internal_hosts` block: keep at least one, or recreate the application.)~",
       kNoValueBreaks, kNoneRefused},
      {"tivrak_quinby_application", "rule",
       R"~(Each access rule of `service` has a name of its own: the platform matches rules by name.)~",
       kNoValueBreaks, kNoneRefused},
      {"tivrak_quinby_application", "rule",
       R"~(Each of `servers` sets `origin_host`, `origin_port` and `origin_protocol`: the platform ignores a server without all three.)~",
       kNoValueBreaks, kNoneRefused},
      {"tivrak_quinby_application", "rule",
       R"~(No two of `agents` differ only in letter case: they name the same connector.)~", kNoValueBreaks, kNoneRefused},
      {"tivrak_quinby_application", "rule",
       R"~(On a `custom` domain, `cert_type` `uploaded` needs `cert_name` known at apply: a name still to come from the platform does not count. Checked at apply, not at plan.)~",
       kNoValueBreaks, kNoneRefused},
      {"tivrak_quinby_application", "rule",
       R"~(On the `wapp` domain, `host` is a label without dots (the platform turns dots into dashes).)~",
       kNoValueBreaks, kNoneRefused},
      {"tivrak_quinby_application", "rule",
       R"~(With `auth_enabled` `true`, `app_authentication` names its `app_idp` when it names `app_directories`.)~",
       kNoValueBreaks, kNoneRefused},
  });
  return table;
}

// A setting whose example is the configuration-wide one (no `security_policy_id`): what the walk
// writes there gives it a policy, which replaces it, as its page says.
constexpr const char* kPolicySentence =
    R"~(`security_policy_id` cannot change once the object is created. A value known only at apply, as when what it names is replaced in the same apply, replaces the resource.)~";
constexpr const char* kPolicyGiven =
    "the example leaves `security_policy_id` out (the configuration-wide setting), and giving it one replaces the "
    "resource (\"Setting it where it was left out, or leaving it out where it was set, replaces the resource\"): the "
    "configuration's setting and a policy's are two objects, so no update of a stored policy is there to refuse";

constexpr const char* kPolicyReplaced = "forces replacement: security_policy_id";

// What a type can never pass as this walk plays it, each with its reason.
const Exceptions& CannotTable() {
  static const Exceptions table = [] {
    Exceptions t = TableOf({
        {"tivrak_appsec_advanced_settings_attack_payload_logging", "refusal", kPolicySentence, kPolicyGiven, kPolicyReplaced},
        {"tivrak_appsec_advanced_settings_evasive_path_match", "refusal", kPolicySentence, kPolicyGiven, kPolicyReplaced},
        {"tivrak_appsec_advanced_settings_logging", "refusal", kPolicySentence, kPolicyGiven, kPolicyReplaced},
        {"tivrak_appsec_advanced_settings_pragma_header", "refusal", kPolicySentence, kPolicyGiven, kPolicyReplaced},
        {"tivrak_appsec_advanced_settings_url_evasion_defense", "refusal at apply",
         R"~(In each of `rules.conditions`, `type` is known at plan and is one of `clientListMatch`, `extensionMatch`, `filenameMatch`, `hostMatch`, `ipMatch`, `pathMatch`, `requestHeaderMatch`, `requestMethodMatch` or `uriQueryMatch`, and only the attributes of that type are set: `extensions` for `extensionMatch`, `filenames` for `filenameMatch`, `hosts` for `hostMatch`, `ips` for `ipMatch`, `methods` for `requestMethodMatch`, `paths` for `pathMatch`, `client_lists` for `clientListMatch`, `header` for `requestHeaderMatch`, `name` for `uriQueryMatch`, `value` for `requestHeaderMatch` or `uriQueryMatch`, `positive_match` for every type, `use_headers` for `ipMatch` or `clientListMatch`, `name_case_sensitive` for `uriQueryMatch`, `value_case_sensitive` for `requestHeaderMatch` or `uriQueryMatch`, `value_wildcard` for `requestHeaderMatch` or `uriQueryMatch`.)~",
         kKnownAtPlan, R"~(Invalid Condition)~"},
    });
    // The schema-map toolkit's checks of its plan, each sentence with the types that declare it.
    const std::vector<std::pair<const char*, std::vector<const char*>>> plan_checks = {
        {R"~(A `hostnames` element whose `cert_provisioning_type` is `OSTREL` has its certificate: `ostrel_cert_id`, or `ostrel_certificates` with `rsa_cert_id` or `ecdsa_cert_id`. Checked at apply, not at plan.)~",
         {"tivrak_property"}},
        {R"~(A `hostnames` element whose `cert_provisioning_type` is `OSTREL` sets `ostrel_cert_id` or `ostrel_certificates` (not both); any other leaves out those, `mtls` and `tls_configuration`.)~",
         {"tivrak_property"}},
        {R"~(An update changes `auto_acknowledge_rule_warnings` only together with `version`.)~",
         {"tivrak_property_include_activation"}},
        {R"~(An update keeps `is_shared`, and a shared policy keeps its `name`.)~",
         {"tivrak_fennics_policy"}},
        {R"~(An update keeps the sequence's `type`.)~", {"tivrak_appsec_match_target_sequence"}},
        {R"~(An update that had `hostnames` keeps at least one.)~", {"tivrak_property"}},
        {R"~(Before a record set is written, what its `recordtype` needs is set and in range: `A` needs `target`; `AAAA` needs `target`; `CNAME` needs `target`; `LOC` needs `target`; `NS` needs `target`; `PTR` needs `target`; `SPF` needs `target`; `TXT` needs `target`; `AFSDB` needs `subtype` and `target`; `HINFO` needs `hardware` and `software`; `MX` needs `target`, with `priority` from 0 to 65535; `NAPTR` needs `flagsnaptr`, `preference`, `regexp`, `replacement` and `service`, with `order` from 0 to 65535; `NSEC3` needs `flags`, `algorithm`, `iterations`, `next_hashed_owner_name`, `salt` and `type_bitmaps`; `NSEC3PARAM` needs `flags`, `algorithm`, `iterations` and `salt`; `RP` needs `mailbox` and `txt`; `RRSIG` needs `expiration`, `inception`, `original_ttl`, `algorithm`, `labels`, `keytag`, `signature`, `signer` and `type_covered`; `SSHFP` needs `algorithm` and `fingerprint_type`; `TIVRAKCDN` needs `target`; `CAA` needs `target`; `TLSA` needs `certificate` and `usage`; the messages name a type's other rules (target forms, priorities). Checked at apply, not at plan.)~",
         {"tivrak_dns_record"}},
        {R"~(Each `log_type` needs some of the lists of what a stream monitors and refuses others: `APPSEC` needs `app_sec_configs` and refuses `dataset_fields`, `environments`, `properties`, `sarn_properties`, `service_ids`, `websocket_dataset_fields` and `zones`; `BRISEL` needs `dataset_fields` and `zones` and refuses `app_sec_configs`, `environments`, `properties`, `sarn_properties`, `service_ids` and `websocket_dataset_fields`; `CDN` needs `dataset_fields` and at least one of `properties` and `environments` and refuses `app_sec_configs`, `sarn_properties`, `service_ids` and `zones`; `MORVIKS` needs none of them and refuses `app_sec_configs`, `dataset_fields`, `environments`, `properties`, `sarn_properties`, `service_ids`, `websocket_dataset_fields` and `zones`; `ONDREL` needs `dataset_fields` and `service_ids` and refuses `app_sec_configs`, `environments`, `properties`, `sarn_properties`, `websocket_dataset_fields` and `zones`; `SARN` needs `dataset_fields` and `sarn_properties` and refuses `app_sec_configs`, `environments`, `properties`, `service_ids`, `websocket_dataset_fields` and `zones`.)~",
         {"tivrak_larkflow"}},
        {R"~(In `delivery_configuration`, the `STRUCTURED` format takes a `field_delimiter` of `SPACE` or `TAB`, and the `JSON` format none.)~",
         {"tivrak_larkflow"}},
        {R"~(In a `REQUEST_HEADER_NAME_VALUE` list each item sets `key` and `values` and leaves out `value`; in any other list each item sets `value` and leaves out `key` and `values`. No two items share that `key` or `value`. An item's `expiration_date` is an ISO 8601 date-time no more precise than milliseconds.)~",
         {"tivrak_clientlist_list"}},
        {R"~(Once set, `password` cannot be removed or set to an empty text; a new password replaces it.)~",
         {"tivrak_iam_user"}},
        {R"~(Once the list has a contract or a group, an update cannot name another one.)~",
         {"tivrak_networklist_network_list"}},
        {R"~(Required when `log_type` is not `CDN`.)~", {"tivrak_larkflow"}},
        {R"~(Required when `log_type` is not `CDN`; a group number of at least 1, with or without the `grp_` prefix.)~",
         {"tivrak_larkflow"}},
        {R"~(The `percent` of the `data_centers` add up to 100.)~", {"tivrak_fennics_corvane"}},
        {R"~(When `network_configuration.enable_for_all_sans` changes to `false`, `network_configuration.dns_names` must change too.)~",
         {"tivrak_harlo_dv_enrollment", "tivrak_harlo_third_party_enrollment"}},
        {R"~(With `type` `ranked-failover`, at least one `traffic_target` is set and no two share the lowest `precedence`; a `liveness_test` whose `test_object_protocol` is `HTTP`, `HTTPS` or `FTP` sets `test_object`.)~",
         {"tivrak_sarn_property"}},
        {R"~(With `use_hostname_bucket = true`, `hostnames` is left out.)~", {"tivrak_property"}},
        {R"~(With `zimbrel_support = true` and `log_type` `CDN`, `contract_id` and `group_id` are left out: the streams are account-wide.)~",
         {"tivrak_larkflow"}},
        {R"~(With `zimbrel_support = true`, a stream monitors at most 1000 properties and environments together.)~",
         {"tivrak_larkflow"}},
        {R"~(`activation_id` is the platform's: where written, it is the ID the state holds, on an activation whose `version`, `network` and `property_id` stay.)~",
         {"tivrak_property_activation"}},
        {R"~(`auto_pin` changes only together with `version`, `network` or `morvik_id`.)~",
         {"tivrak_morviks_activation"}},
        {R"~(`fennic_code` is one of `QENL`, `WSTM`, `BROD`, `SKLV`, `TAZM` or `GORV` in a shared policy, one of `CRVN`, `QENL`, `WSTM`, `BROD`, `SKLV`, `TAZM`, `GORV` or `ZEVLO` in an older-API one (in any letter case).)~",
         {"tivrak_fennics_policy"}},
        {R"~(`latency_profile` is set only when `log_type` is `CDN`.)~", {"tivrak_larkflow"}},
        {R"~(`zimbrel_support` takes only the `CDN` log type, and `environments` and `websocket_dataset_fields` need it; `websocket_dataset_fields` lists each field once; `dataset_fields` cannot list the midgress field 2051 (`collect_midgress` asks for it); a connector that names its own files takes only the default `upload_file_prefix` and `upload_file_suffix`, and a JSON-only connector only the `JSON` format.)~",
         {"tivrak_larkflow"}},
    };
    for (const auto& [sentence, types] : plan_checks) {
      for (const char* type : types) t.emplace(type, Exception{StepOf("rule", sentence), kToolkitsPlan, kToolkitsPlan});
    }
    return t;
  }();
  return table;
}

const Tables& RuleTables() {
  static const Tables tables{CannotTable(), PendingTable()};
  return tables;
}
[[maybe_unused]] const bool kRuleTables = RegisterTables("rules", {Kind::kResource}, &RuleTables);

class DeclaredRules : public ::testing::TestWithParam<std::string> {};

TEST_P(DeclaredRules, EachRefusesWhatBreaksIt) {
  RunWalk<Broken>(Kind::kResource, GetParam(), RuleTables(), "rule");
}

INSTANTIATE_TEST_SUITE_P(Resources, DeclaredRules, ::testing::ValuesIn(ShardedByProduct()), CaseName());

}  // namespace
}  // namespace tivrak::docsgen
