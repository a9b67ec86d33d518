/*
 * Drives the plan pipeline from the provider's PlanResourceChange call down to the planned state,
 * replacement paths, diagnostics and private state it returns. A test builds a resource from a
 * schema and an optional ModifyPlan function, serves it, and sends a prior object, a proposal and
 * a configuration, where a null prior means create and a null proposal means destroy. Tests over
 * the flat schema share one prior object and one configuration and vary them by overriding single
 * attributes. Their proposal is computed by a small helper that imitates Terraform, while tests
 * with nested attributes write the proposal by hand. The judge is installed globally, so the test
 * that uses it must remove it again.
 */
#include "tfplugin/framework/plan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tfplugin/framework/planmodifiers.h"
#include "tfplugin/framework/test_util.h"
#include "tfplugin/value/plan_judge.h"
#include "tfplugin/value/test_util.h"

namespace tivrak::tfplugin::framework {
namespace {

using testing::FuncResource;
using testing::Num;
using testing::Obj;
using testing::Str;
using testing::UnknownStr;
using value::Value;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Terraform's proposal for flat schemas: configured values, else the prior value of computed
// attributes.
Value Proposed(const Schema& s, const Value& prior, const Value& config) {
  // A null configuration means destroy, for which the proposal is a null of the object type rather
  // than an object of null attributes.
  if (config.IsNull()) return Value::Null(s.Type());
  std::map<std::string, Value> attrs;
  for (const Attribute& a : s.attributes) {
    Value c = config.GetAttr(a.name);
    // With kPrior and kConfig, `id` is computed and not configured, so the prior "x" is proposed.
    // A `region` left out is proposed as null even if the prior has "eu", because it is not
    // computed. A configured unknown is not null and passes through. On create there is no prior,
    // so computed attributes stay null here and the pipeline has to mark them unknown.
    attrs[a.name] = (a.computed && c.IsNull() && !prior.IsNull()) ? prior.GetAttr(a.name) : c;
  }
  // Blocks, like nested attributes that are not computed themselves, are taken whole from the
  // configuration. Computed values inside them are not filled in from the prior, so a schema that
  // has such values needs a proposal written by hand.
  for (const Block& b : s.blocks) attrs[b.name] = config.GetAttr(b.name);
  return Value::Object(s.Type(), attrs);
}

// Searching backwards from position 0 can match only at the very start, so "ctr_1-AB" gives "1-AB"
// while a prefix further inside the text is left alone. One occurrence is removed at most.
std::string Unprefixed(const std::string& s, const std::string& prefix) {
  return s.rfind(prefix, 0) == 0 ? s.substr(prefix.size()) : s;
}

// Keeps the state value when the texts differ only by `prefix`.
PlanModifierPtr UseStateIfEqualUpTo(std::string prefix) {
  // The prefix is captured by value because the modifier is kept in the schema and runs long after
  // this function has returned.
  return MakePlanModifier<String>(
      "prefix", [prefix](const Context&, const TypedPlanModifierRequest<String>& req,
                         TypedPlanModifierResponse<String>* resp) {
        // On create there is no state value to keep, and an unknown configured value has no text
        // yet to compare.
        if (req.state_value.IsNull() || req.config_value.IsUnknown()) return;
        // Both sides are stripped, so it does not matter which one carries the prefix. A planned
        // "ctr_1-AB" against a state of "1-AB" compares equal, and the plan becomes "1-AB",
        // exactly as the state spells it.
        if (Unprefixed(req.plan_value.ValueString(), prefix) == Unprefixed(req.state_value.ValueString(), prefix)) {
          resp->plan_value = req.state_value;
        }
      });
}

// Refuses a change by comparing the plan value as it stands when this modifier's turn comes, not
// the configured value. A modifier listed earlier can therefore prevent the refusal by putting the
// state value back.
PlanModifierPtr RefuseUpdate() {
  return MakePlanModifier<String>("refuse", [](const Context&, const TypedPlanModifierRequest<String>& req,
                                               TypedPlanModifierResponse<String>* resp) {
    // `state` is the whole resource's state and is null on create, when a first value must be
    // accepted; `state_value` is this attribute's part of it.
    if (req.state->IsNull() || req.plan_value == req.state_value) return;
    resp->diagnostics.AddError("Update not Supported", "updating field `" + req.path.ToString() + "` is not possible");
  });
}

// A default that yields null. It still counts as a default, so a computed attribute left out of
// the configuration plans as null instead of unknown: on create `note` ends up null, while `host`,
// which has no default, ends up unknown.
class NullDefault final : public StringDefault {
 public:
  std::string Description() const override { return "value defaults to null"; }
  void DefaultString(const Context&, const DefaultRequest&, String* out, Diagnostics*) const override {
    *out = String::Null();
  }
};

// `id` and `status` are both computed and differ only in UseStateForUnknown, so after a change
// `id` keeps its state and `status` becomes unknown. The order of the modifiers on `contract`
// matters: with RefuseUpdate first, a change from "1-AB" to "ctr_1-AB" would be refused before the
// prefix rule could take it back.
Schema FlatSchema() {
  return Schema{.attributes = {
                    StringAttribute("id").Computed().PlanModifiers({UseStateForUnknown()}),
                    StringAttribute("name").Required(),
                    StringAttribute("region").Optional().PlanModifiers({RequiresReplace()}),
                    StringAttribute("status").Computed(),
                    StringAttribute("mode").OptionalComputed().Default(StaticString("http")),
                    StringAttribute("note").OptionalComputed().Default(std::make_shared<NullDefault>()),
                    StringAttribute("host").OptionalComputed().PlanModifiers({UseStateForUnknown()}),
                    StringAttribute("contract").Required().PlanModifiers({UseStateIfEqualUpTo("ctr_"), RefuseUpdate()}),
                }};
}

// One row of the table: what goes into a plan and what must come out. Attributes missing from the
// maps are null in the objects built from them.
struct PlanCase {
  std::string name;
  std::optional<std::map<std::string, Value>> prior;  // nullopt: create
  std::map<std::string, Value> config;
  std::map<std::string, Value> want;  // attributes of the planned object; others null
  // Replacement paths in text form, compared in order.
  std::vector<std::string> replace;
  // Summaries of the expected diagnostics. Warnings are collected too, so an empty list also
  // demands that there are none.
  std::vector<std::string> errors;
};

class FlatPlanTest : public ::testing::TestWithParam<PlanCase> {};

// `note` is left out, hence null, and `mode` holds its default "http". Both agree with what the
// defaults produce, so planning kConfig against this object finds no change. Any other value for
// either would turn the no-change cases into updates and make `status` unknown.
const std::map<std::string, Value> kPrior = {{"id", Str("x")},         {"name", Str("a")},
                                             {"region", Str("eu")},    {"status", Str("ok")},
                                             {"mode", Str("http")},    {"host", Str("h.example")},
                                             {"contract", Str("1-AB")}};

// Takes both maps by value, so the shared constants are not altered and the entries can be moved
// out of the local copy. A change replaces an existing key or adds a new one, but cannot remove
// one: overriding `name` in kConfig with "b" keeps region "eu" and contract "1-AB".
std::map<std::string, Value> With(std::map<std::string, Value> base, std::map<std::string, Value> changes) {
  for (auto& [k, v] : changes) base[k] = std::move(v);
  return base;
}

// Matches kPrior in the attributes it sets and leaves out those that are computed or have a
// default, so by itself it asks for no change.
const std::map<std::string, Value> kConfig = {{"name", Str("a")}, {"region", Str("eu")}, {"contract", Str("1-AB")}};

// Take the case that changes `name` from "a" to "b". The proposal still carries the prior `id`,
// `status` and `host`; the change makes all three unknown; UseStateForUnknown then restores `id`
// and `host`, and `status` stays unknown. If `host` is configured as unknown, it is not restored,
// because the configuration decides its value. Case names become test names, so they must be
// unique and use only characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlatPlanTest,
    ::testing::Values(
        PlanCase{"CreateMarksComputedUnknownAndAppliesDefaults",
                 std::nullopt,
                 kConfig,
                 {{"id", UnknownStr()}, {"name", Str("a")}, {"region", Str("eu")}, {"status", UnknownStr()},
                  {"mode", Str("http")}, {"host", UnknownStr()}, {"contract", Str("1-AB")}},
                 {},
                 {}},
        PlanCase{"ConfiguredValueWinsOverDefault",
                 std::nullopt,
                 With(kConfig, {{"mode", Str("tcp")}, {"note", Str("n")}}),
                 {{"id", UnknownStr()}, {"name", Str("a")}, {"region", Str("eu")}, {"status", UnknownStr()},
                  {"mode", Str("tcp")}, {"note", Str("n")}, {"host", UnknownStr()}, {"contract", Str("1-AB")}},
                 {},
                 {}},
        PlanCase{"NoChangeKeepsComputedValues", kPrior, kConfig, kPrior, {}, {}},
        PlanCase{"ChangeMarksComputedUnknownUnlessKeptByUseState",
                 kPrior,
                 With(kConfig, {{"name", Str("b")}}),
                 With(kPrior, {{"name", Str("b")}, {"status", UnknownStr()}}),
                 {},
                 {}},
        PlanCase{"UseStateForUnknownLeavesConfiguredUnknown",
                 kPrior,
                 With(kConfig, {{"name", Str("b")}, {"host", UnknownStr()}}),
                 With(kPrior, {{"name", Str("b")}, {"status", UnknownStr()}, {"host", UnknownStr()}}),
                 {},
                 {}},
        PlanCase{"RequiresReplaceOnChange",
                 kPrior,
                 With(kConfig, {{"region", Str("us")}}),
                 With(kPrior, {{"region", Str("us")}, {"status", UnknownStr()}}),
                 {"region"},
                 {}},
        // The modifiers take the difference back, so nothing changes and no computed value
        // becomes unknown.
        PlanCase{"PrefixOnlyChangeIsNeitherRefusedNorPlanned",
                 kPrior,
                 With(kConfig, {{"contract", Str("ctr_1-AB")}}),
                 kPrior,
                 {},
                 {}},
        PlanCase{"PrefixChangeWithRealChangeStillMarksComputed",
                 kPrior,
                 With(kConfig, {{"contract", Str("ctr_1-AB")}, {"name", Str("b")}}),
                 With(kPrior, {{"name", Str("b")}, {"status", UnknownStr()}}),
                 {},
                 {}},
        PlanCase{"RealChangeIsRefused",
                 kPrior,
                 With(kConfig, {{"contract", Str("2-XY")}}),
                 With(kPrior, {{"contract", Str("2-XY")}, {"status", UnknownStr()}}),
                 {},
                 {"Update not Supported"}}),
    [](const auto& info) { return info.param.name; });

TEST_P(FlatPlanTest, Plans) {
  const PlanCase& c = GetParam();
  FuncResource r;
  r.schema = FlatSchema();
  Provider p = testing::Serve(r);
  Value prior = c.prior ? Obj(r.schema, *c.prior) : Value::Null(r.schema.Type());
  Value config = Obj(r.schema, c.config);
  // The fields are given by position: type name, prior state, proposed state, configuration and
  // prior private state, with the last two left empty. Swapping proposal and configuration would
  // still compile, as both are plain values.
  server::PlanResourceChangeRequest req{"test_thing", prior, Proposed(r.schema, prior, config), config, "", {}, {}};
  server::PlanResourceChangeResponse resp = p.PlanResourceChange(Context::Background(), req);

  // Comparing the text forms makes a mismatch print both objects in full.
  EXPECT_EQ(resp.planned_state.DebugString(), Obj(r.schema, c.want).DebugString());
  std::vector<std::string> replace;
  for (const auto& path : resp.requires_replace) replace.push_back(path.ToString());
  EXPECT_EQ(replace, c.replace);
  std::vector<std::string> errors;
  for (const auto& d : resp.diagnostics) errors.push_back(d.summary);
  EXPECT_EQ(errors, c.errors);
  EXPECT_FALSE(resp.legacy_type_system);
}

// A refusal names the attribute's path in the framework's text form.
TEST(PlanTest, RefusalNamesAttributePath) {
  FuncResource r;
  r.schema = FlatSchema();
  Provider p = testing::Serve(r);
  Value prior = Obj(r.schema, kPrior);
  // "2-XY" differs from "1-AB" even with the prefix stripped, so the first modifier leaves it
  // alone and RefuseUpdate sees a real change.
  Value config = Obj(r.schema, With(kConfig, {{"contract", Str("2-XY")}}));
  auto resp = p.PlanResourceChange(Context::Background(),
                                   {"test_thing", prior, Proposed(r.schema, prior, config), config, "", {}, {}});
  ASSERT_EQ(resp.diagnostics.size(), 1u);
  EXPECT_EQ(resp.diagnostics[0].detail, "updating field `contract` is not possible");
}

// Per-element modifiers of nested attributes see their own element's config, plan and prior
// values and report replacement at the element's path; sets report at the set.
TEST(PlanTest, NestedElementModifiersAndReplacementPaths) {
  FuncResource r;
  // On `note` in `hosts`, UseStateForUnknown has to come before RequiresReplace. In the other
  // order, a value made unknown by a change elsewhere in the entry would still differ from the
  // state when replacement is decided.
  r.schema = Schema{.attributes = {
                        ListNestedAttribute("rules", {StringAttribute("match").Required().PlanModifiers(
                                                          {RequiresReplace()})})
                            .Optional(),
                        MapNestedAttribute("hosts", {StringAttribute("target").Required(),
                                                     StringAttribute("note").OptionalComputed().PlanModifiers(
                                                         {UseStateForUnknown(), RequiresReplace()})})
                            .Optional(),
                        SetNestedAttribute("tags", {StringAttribute("key").Required().PlanModifiers({RequiresReplace()})})
                            .Optional(),
                    }};
  Provider p = testing::Serve(r);
  // The element types are read back from the schema, so the values built below have the types the
  // provider plans with.
  value::Type rule = r.schema.FindAttribute("rules")->NestedObjectType();
  value::Type host = r.schema.FindAttribute("hosts")->NestedObjectType();
  value::Type tag = r.schema.FindAttribute("tags")->NestedObjectType();
  auto rules = [&](std::vector<std::string> ms) {
    std::vector<Value> es;
    for (auto& m : ms) es.push_back(Value::Object(rule, {{"match", Str(m)}}));
    return Value::List(rule, es);
  };
  auto hosts = [&](std::map<std::string, std::pair<std::string, Value>> m) {
    std::map<std::string, Value> es;
    for (auto& [k, v] : m) es[k] = Value::Object(host, {{"target", Str(v.first)}, {"note", v.second}});
    return Value::Map(host, es);
  };
  Value prior = Obj(r.schema, {{"rules", rules({"a", "b"})},
                               {"hosts", hosts({{"h1", {"t1", Str("kept")}}, {"h2", {"t2", Str("n2")}}})},
                               {"tags", Value::Set(tag, {Value::Object(tag, {{"key", Str("k1")}})})}});
  // The proposal for a map entry whose note is not configured: its computed note unknown after
  // a change elsewhere in the entry is the pipeline's doing, so propose the prior note.
  Value planned_in = Obj(r.schema, {{"rules", rules({"a", "c"})},
                                    {"hosts", hosts({{"h1", {"t1b", Str("kept")}}, {"h2", {"t2", Str("n3")}}})},
                                    {"tags", Value::Set(tag, {Value::Object(tag, {{"key", Str("k2")}})})}});
  // The configuration differs from the proposal in one place: the note of h1 is null, so it counts
  // as computed there, while h2 configures its own note "n3".
  Value config = Obj(r.schema, {{"rules", rules({"a", "c"})},
                                {"hosts", hosts({{"h1", {"t1b", testing::NullStr()}}, {"h2", {"t2", Str("n3")}}})},
                                {"tags", Value::Set(tag, {Value::Object(tag, {{"key", Str("k2")}})})}});
  auto resp = p.PlanResourceChange(Context::Background(), {"test_thing", prior, planned_in, config, "", {}, {}});
  ASSERT_THAT(resp.diagnostics, IsEmpty());
  std::vector<std::string> replace;
  for (const auto& path : resp.requires_replace) replace.push_back(path.ToString());
  // rules[0] stays "a" and rules[1] goes from "b" to "c", so only the second is reported. The
  // target of h1 changes, but it has no modifier, and its note returns to "kept". The note of h2
  // goes from "n2" to "n3". The set element has no stable index or key to name, so its path stops
  // at `tags`. The paths come in schema order.
  EXPECT_THAT(replace, ElementsAre("rules[1].match", "hosts[\"h2\"].note", "tags"));
  // h1's computed note was marked unknown by the change and restored from its own prior entry.
  EXPECT_EQ(resp.planned_state.GetAttr("hosts").MapElement("h1")->GetAttr("note"), Str("kept"));
}

// The resource's ModifyPlan sees the plan after defaults and attribute modifiers, may set
// values unknown, add replacement paths, warnings and private state; it also runs on destroy.
TEST(PlanTest, ModifyPlanRunsLastAndOnDestroy) {
  FuncResource r;
  r.schema = FlatSchema();
  std::vector<std::string> seen;
  r.modify_plan = [&seen](const Context&, const ModifyPlanRequest& req, ModifyPlanResponse* resp) {
    // On destroy the plan is null, so this branch must return before the attribute reads below.
    if (req.plan.IsNull()) {
      seen.push_back("destroy");
      resp->diagnostics.AddWarning("Deletion May Not Succeed", "d");
      return;
    }
    String id, mode;
    // The request holds the plan as the earlier steps left it. `id` reads "x" although the name
    // change made it unknown, which shows that UseStateForUnknown has already run, and `mode`
    // shows its default.
    EXPECT_FALSE(req.plan.GetAttribute(AttributePath().Attr("id"), &id).HasError());
    EXPECT_FALSE(req.plan.GetAttribute(AttributePath().Attr("mode"), &mode).HasError());
    seen.push_back("id=" + id.DebugString() + " mode=" + mode.DebugString());
    // Edits go to the plan in the response; the one in the request is input only.
    EXPECT_FALSE(resp->plan.SetAttribute(AttributePath().Attr("host"), String::Unknown()).HasError());
    resp->requires_replace.push_back(AttributePath().Attr("name"));
    // The value is JSON text, so "true" is stored as a boolean and the private state comes back as
    // {"seen":true}, without quotes around true.
    EXPECT_FALSE(resp->private_state.SetKey("seen", "true").HasError());
  };
  Provider p = testing::Serve(r);
  Value prior = Obj(r.schema, kPrior);
  Value config = Obj(r.schema, With(kConfig, {{"name", Str("b")}}));
  auto resp = p.PlanResourceChange(Context::Background(),
                                   {"test_thing", prior, Proposed(r.schema, prior, config), config, "", {}, {}});
  EXPECT_THAT(seen, ElementsAre("id=\"x\" mode=\"http\""));
  EXPECT_EQ(resp.planned_state.GetAttr("host"), UnknownStr());
  // No attribute modifier asks for replacement when `name` changes, so the single path is the one
  // ModifyPlan added.
  ASSERT_EQ(resp.requires_replace.size(), 1u);
  EXPECT_EQ(resp.requires_replace[0].ToString(), "name");
  EXPECT_EQ(resp.planned_private, "{\"seen\":true}");

  Value null_cfg = Value::Null(r.schema.Type());
  // Null proposal and null configuration make this a destroy. The handler leaves the private state
  // alone on that branch, so {"k":1} has to come back as it was sent.
  auto destroy = p.PlanResourceChange(Context::Background(), {"test_thing", prior, null_cfg, null_cfg, "{\"k\":1}", {}, {}});
  EXPECT_THAT(seen, ElementsAre("id=\"x\" mode=\"http\"", "destroy"));
  EXPECT_TRUE(destroy.planned_state.IsNull());
  ASSERT_EQ(destroy.diagnostics.size(), 1u);
  EXPECT_EQ(destroy.diagnostics[0].summary, "Deletion May Not Succeed");
  EXPECT_EQ(destroy.planned_private, "{\"k\":1}");
}

// A ModifyPlan that turns a plan the toolkit found unchanged into a change (a host the
// configuration leaves out, cleared) plans what the write changes unknown, as any change does: a
// computed value unknown, one an attribute's modifier keeps from the state kept, and what the step
// set itself as it set it.
TEST(PlanTest, AChangeTheTypesOwnStepMakesPlansComputedValuesAsAnyChange) {
  FuncResource r;
  r.schema = FlatSchema();
  r.modify_plan = [](const Context&, const ModifyPlanRequest&, ModifyPlanResponse* resp) {
    // The configuration equals the prior, so `host` reaches this step as "h.example" and clearing
    // it is the only change in the plan.
    EXPECT_FALSE(resp->plan.SetAttribute(AttributePath().Attr("host"), String::Null()).HasError());
  };
  Provider p = testing::Serve(r);
  const Value prior = Obj(r.schema, kPrior);
  const Value config = Obj(r.schema, kConfig);
  auto resp = p.PlanResourceChange(Context::Background(),
                                   {"test_thing", prior, Proposed(r.schema, prior, config), config, "", {}, {}});
  ASSERT_THAT(resp.diagnostics, IsEmpty());
  EXPECT_TRUE(resp.planned_state.GetAttr("host").IsNull());
  // `status` was "ok" when the attribute modifiers finished and becomes unknown only because of
  // the later write. `id` survives through its modifier and `mode` through its default, while the
  // null written to `host` is not replaced by unknown.
  EXPECT_EQ(resp.planned_state.GetAttr("status"), UnknownStr());
  EXPECT_EQ(resp.planned_state.GetAttr("id"), Str("x"));
  EXPECT_EQ(resp.planned_state.GetAttr("mode"), Str("http"));

  // A step that changes nothing leaves the plan as the toolkit made it.
  r.modify_plan = [](const Context&, const ModifyPlanRequest&, ModifyPlanResponse*) {};
  Provider same = testing::Serve(r);
  auto kept = same.PlanResourceChange(Context::Background(),
                                      {"test_thing", prior, Proposed(r.schema, prior, config), config, "", {}, {}});
  // Comparing the whole object shows that merely having a ModifyPlan does not make `status`
  // unknown.
  EXPECT_EQ(kept.planned_state, prior);
}

TEST(PlanTest, AttributeModifierErrorSkipsModifyPlan) {
  FuncResource r;
  r.schema = FlatSchema();
  bool called = false;
  r.modify_plan = [&called](const Context&, const ModifyPlanRequest&, ModifyPlanResponse*) { called = true; };
  Provider p = testing::Serve(r);
  Value prior = Obj(r.schema, kPrior);
  // "9" is a real change of `contract`, so RefuseUpdate reports an error, and the pipeline must
  // stop before it reaches the handler that sets the flag.
  Value config = Obj(r.schema, With(kConfig, {{"contract", Str("9")}}));
  auto resp = p.PlanResourceChange(Context::Background(),
                                   {"test_thing", prior, Proposed(r.schema, prior, config), config, "", {}, {}});
  EXPECT_TRUE(resp.diagnostics.HasError());
  EXPECT_FALSE(called);
}

// An attribute modifier that states the rule it refuses by, as the provider's update refusals do.
class StatedRefusal final : public TypedPlanModifier<String> {
 public:
  std::string Description() const override { return "refuses an update"; }
  void ModifyTyped(const Context&, const TypedPlanModifierRequest<String>& req,
                   TypedPlanModifierResponse<String>* resp) const override {
    // The same condition as in RefuseUpdate: creates and unchanged values pass. The two differ
    // only in the rule stated below.
    if (req.state->IsNull() || req.plan_value == req.state_value) return;
    resp->diagnostics.AddError("Update not Supported", "updating `" + req.path.ToString() + "` is not possible");
  }
  // Stating a rule is what lets the error be marked as coming from a declared one; the path of the
  // attribute is passed in, so one modifier can serve several attributes.
  std::optional<value::Rule> StatedRule(const std::string& path) const override {
    return value::Rule::NotChangeable(path).At(value::RuleStep::kPlan);
  }
};

// A refusal is marked as a declared rule's only where it comes from one: an attribute modifier
// that states its rule, not one that states none, nor the resource's own ModifyPlan; a warning
// beside it is never marked.
TEST(PlanTest, OnlyARefusalOfADeclaredRuleIsMarked) {
  struct Case {
    std::string name;
    PlanModifierPtr modifier;
    // Null where the attribute modifier is to refuse. Being set also tells the loop to leave
    // `note` unchanged, so each case yields exactly one error.
    std::function<void(ModifyPlanResponse*)> step;
    bool marked;
  };
  // Does nothing, so in the ModifyPlan case the error can come only from ModifyPlan.
  const PlanModifierPtr none = MakePlanModifier<String>("nothing", [](const Context&, const TypedPlanModifierRequest<String>&,
                                                                      TypedPlanModifierResponse<String>*) {});
  for (const Case& c : std::vector<Case>{
           {"stated modifier", std::make_shared<StatedRefusal>(), nullptr, true},
           {"unstated modifier", RefuseUpdate(), nullptr, false},
           {"modify plan", none, [](ModifyPlanResponse* r) { r->diagnostics.AddError("No", "not this way"); }, false},
       }) {
    FuncResource r;
    r.schema = Schema{.attributes = {StringAttribute("id").Computed().PlanModifiers({UseStateForUnknown()}),
                                     StringAttribute("name").Required(),
                                     StringAttribute("note").Optional().PlanModifiers({c.modifier})}};
    r.modify_plan = [&c](const Context&, const ModifyPlanRequest&, ModifyPlanResponse* resp) {
      // Reached only in the case where the modifier does not refuse, since an attribute modifier's
      // error skips ModifyPlan. The warning then stands beside the unmarked error.
      resp->diagnostics.AddWarning("Hm");
      if (c.step) c.step(resp);
    };
    Provider p = testing::Serve(r);
    Value prior = Obj(r.schema, {{"id", Str("x")}, {"name", Str("a")}, {"note", Str("old")}});
    Value config = Obj(r.schema, {{"name", Str("a")}, {"note", Str(c.step ? "old" : "new")}});
    auto resp = p.PlanResourceChange(Context::Background(),
                                     {"test_thing", prior, Proposed(r.schema, prior, config), config, "", {}, {}});
    std::vector<std::pair<std::string, bool>> errors;
    for (const value::Diagnostic& d : resp.diagnostics) {
      if (d.severity == value::Severity::kError) {
        errors.emplace_back(d.summary, d.by_rule);
      } else {
        EXPECT_FALSE(d.by_rule) << c.name;
      }
    }
    ASSERT_EQ(errors.size(), 1u) << c.name;
    EXPECT_EQ(errors[0].second, c.marked) << c.name << ": " << errors[0].first;
  }
}

// With a judge installed, a configured value that an attribute plan modifier or ModifyPlan
// overwrote is the plan's error, naming the type, the step and the attribute; also where the
// modifiers take the whole change back to the prior object, as a diff suppression does, and the
// configured value was not the prior one to keep.
TEST(PlanTest, TheStepJudgeHoldsWhatThePlanStepsPlan) {
  const auto set_host = [](const Context&, const ModifyPlanRequest&, ModifyPlanResponse* r) {
    r->diagnostics.Append(r->plan.SetAttribute(AttributePath().Attr("host"), String::Known("h.new")));
  };
  const PlanModifierPtr host_modifier = MakePlanModifier<String>(
      "sets the host", [](const Context&, const TypedPlanModifierRequest<String>&,
                          TypedPlanModifierResponse<String>* r) { r->plan_value = String::Known("h.new"); });
  // The difference is no change to it: it plans the prior value.
  const PlanModifierPtr take_back = MakePlanModifier<String>(
      "keeps the host", [](const Context&, const TypedPlanModifierRequest<String>& q,
                           TypedPlanModifierResponse<String>* r) { r->plan_value = q.state_value; });
  // The tail shared by two expected messages; each case puts the name of the step at fault in
  // front of it.
  const std::string overwrote = "planned an invalid value for test_thing.host: planned \"h.new\" where the "
                                "configuration has \"h.mine\".";
  struct Case {
    std::string name;
    std::optional<std::string> host;  // configured
    std::function<void(const Context&, const ModifyPlanRequest&, ModifyPlanResponse*)> modify_plan;
    std::vector<PlanModifierPtr> modifiers;
    bool judged = true;
    std::vector<std::string> errors;
    // The configured name is "b" in all cases. A prior "a" therefore makes an update whatever
    // happens to `host`, while a prior "b" leaves `host` as the only difference, so taking it back
    // returns the whole plan to the prior.
    std::string prior_name = "a";
    std::optional<std::string> prior_host = "h.old";
  };
  // The judge objects only where a configured value was replaced by another. With `host` left out,
  // the steps are free to set it, and a configured "h.new" equals what they plan. Taking "h.mine"
  // back to the prior "h.old" is accepted as a suppressed difference, but with no prior host the
  // plan is null against "h.mine", and that is an error.
  for (const Case& c : std::vector<Case>{
           {"ModifyPlan overwrites", "h.mine", set_host, {}, true, {"host: test_thing: its ModifyPlan " + overwrote}},
           {"a modifier overwrites", "h.mine", nullptr, {host_modifier}, true,
            {"host: test_thing: its attribute plan modifiers " + overwrote}},
           {"no judge", "h.mine", set_host, {host_modifier}, false, {}},
           {"left out", std::nullopt, set_host, {host_modifier}, true, {}},
           {"kept as written", "h.new", set_host, {host_modifier}, true, {}},
           {"taken back to a value the prior had", "h.mine", nullptr, {take_back}, true, {}, "b"},
           {"taken back to none", "h.mine", nullptr, {take_back}, true,
            {"host: test_thing: its attribute plan modifiers planned an invalid value for test_thing.host: planned "
             "null where the configuration has \"h.mine\"."},
            "b", std::nullopt},
       }) {
    FuncResource r;
    r.schema = Schema{.attributes = {StringAttribute("name").Required(),
                                     StringAttribute("host").OptionalComputed().PlanModifiers(c.modifiers)}};
    r.modify_plan = c.modify_plan;
    value::plan_judge::Install(c.judged ? value::testutil::TopLevelCheck() : nullptr);
    Provider p = testing::Serve(r);
    std::map<std::string, Value> held = {{"name", Str(c.prior_name)}};
    if (c.prior_host) held["host"] = Str(*c.prior_host);
    Value prior = Obj(r.schema, held);
    std::map<std::string, Value> configured = {{"name", Str("b")}};
    if (c.host) configured["host"] = Str(*c.host);
    Value config = Obj(r.schema, configured);
    auto resp = p.PlanResourceChange(Context::Background(),
                                     {"test_thing", prior, Proposed(r.schema, prior, config), config, "", {}, {}});
    // Removes the judge so that it does not affect the next case or the tests that follow.
    value::plan_judge::Install(nullptr);
    std::vector<std::string> errors;
    for (const auto& d : resp.diagnostics) {
      if (d.severity != value::Severity::kError) continue;
      EXPECT_EQ(d.summary, "Plan step overwrote a configured value") << c.name;
      // Keeps the detail up to and including the full stop before " A plan step". If that text is
      // absent, find returns npos, adding 1 wraps to 0, and the detail is cut to nothing, so the
      // comparison with an expected message fails.
      errors.push_back((d.attribute ? d.attribute->ToString() : "") + ": " +
                       d.detail.substr(0, d.detail.find(". A plan step") + 1));
    }
    EXPECT_EQ(errors, c.errors) << c.name;
  }
}

// A map of many entries, each with its own modifier, plans in one pass.
TEST(PlanTest, LargeMapWithPerElementModifiers) {
  FuncResource r;
  r.schema = Schema{.attributes = {MapNestedAttribute("hostnames", {StringAttribute("edge").Required(),
                                                                    StringAttribute("id").Computed().PlanModifiers(
                                                                        {UseStateForUnknown()})})
                                       .Required(),
                                   StringAttribute("name").Required()}};
  Provider p = testing::Serve(r);
  value::Type et = r.schema.FindAttribute("hostnames")->NestedObjectType();
  std::map<std::string, Value> prior_m, config_m;
  for (int i = 0; i < 2000; ++i) {
    std::string k = "h" + std::to_string(i);
    // Each `id` equals its own map key, so an element restored from another entry's prior would
    // show up as a wrong value.
    prior_m[k] = Value::Object(et, {{"edge", Str("e")}, {"id", Str(k)}});
    config_m[k] = Value::Object(et, {{"edge", Str("e")}});
  }
  Value prior = Obj(r.schema, {{"hostnames", Value::Map(et, prior_m)}, {"name", Str("a")}});
  Value config = Obj(r.schema, {{"hostnames", Value::Map(et, config_m)}, {"name", Str("b")}});
  // Written by hand because Proposed would copy the configured map with its null ids. The name
  // change from "a" to "b" makes this an update, so each entry's `id` is made unknown and must be
  // restored by its modifier.
  Value proposed = Obj(r.schema, {{"hostnames", Value::Map(et, prior_m)}, {"name", Str("b")}});
  auto resp = p.PlanResourceChange(Context::Background(), {"test_thing", prior, proposed, config, "", {}, {}});
  ASSERT_THAT(resp.diagnostics, IsEmpty());
  EXPECT_EQ(resp.planned_state.GetAttr("hostnames"), Value::Map(et, prior_m));
}

}  // namespace
}  // namespace tivrak::tfplugin::framework

namespace tivrak::tfplugin::framework {
namespace {

namespace testing_mods {
// The body is empty, so an error reported for it comes from converting the value to a string,
// before the modifier itself could do anything.
PlanModifierPtr StringOnly() {
  return MakePlanModifier<String>("string only", [](const Context&, const TypedPlanModifierRequest<String>&,
                                                    TypedPlanModifierResponse<String>*) {});
}
}  // namespace testing_mods

// A modifier written for another value kind reports the mismatch at the attribute; the plan
// fails cleanly instead of ending the process.
TEST(PlanTest, ModifierOfAnotherKindIsReported) {
  FuncResource r;
  r.schema = Schema{.attributes = {Int64Attribute("port").Optional().PlanModifiers({testing_mods::StringOnly()})}};
  Provider p = testing::Serve(r);
  Value config = Obj(r.schema, {{"port", Num(80)}});
  // A create. The configuration also serves as the proposal, since `port` is not computed and
  // there is nothing to fill in.
  auto resp = p.PlanResourceChange(Context::Background(),
                                   {"test_thing", Value::Null(r.schema.Type()), config, config, "", {}, {}});
  ASSERT_EQ(resp.diagnostics.size(), 1u);
  EXPECT_EQ(resp.diagnostics[0].summary, "Value Conversion Error");
  // Stops the test here if no attribute was given, because the next line dereferences the
  // optional.
  ASSERT_TRUE(resp.diagnostics[0].attribute.has_value());
  EXPECT_EQ(resp.diagnostics[0].attribute->ToString(), "port");
}

}  // namespace
}  // namespace tivrak::tfplugin::framework
