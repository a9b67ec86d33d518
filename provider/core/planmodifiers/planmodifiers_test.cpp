/*
 * Runs the plan modifiers one at a time against hand-built requests, then checks some of them
 * inside a whole plan. Most tests go through Modify, which seeds the response with the planned
 * value, runs one modifier and returns the response, so a case can check both what was refused and
 * what value is left in the plan. The tests for holding a resource to its object build their own
 * requests, because they also vary the whole plan. The last two tests serve a throwaway resource
 * and call PlanResourceChange, where defaults and modifiers act together.
 */
#include "provider/core/planmodifiers/planmodifiers.h"

#include <gtest/gtest.h>

#include <tuple>

#include "tfplugin/framework/test_util.h"

namespace tivrak::provider::planmodifiers {

namespace fw = tfplugin::framework;
namespace {

namespace value = tfplugin::value;
using value::Type;
using value::Value;

const Context kCtx = Context::Background();
// Nested under a list index on purpose: messages must print it in full as `group[0].name`, not
// just the last step.
const fw::AttributePath kPath = fw::AttributePath().Attr("group").Index(0).Attr("name");

Value S(std::string s) { return Value::String(std::move(s)); }
const Value kNullS = Value::Null(Type::String());
const Value kUnkS = Value::Unknown(Type::String());

// Outcome of one modifier run. Summary and Detail look at the first diagnostic only and give ""
// when there is none, so a case that expects "" expects no refusal.
struct Modified {
  fw::PlanModifierResponse resp;
  std::string Summary() const { return resp.diagnostics.empty() ? "" : resp.diagnostics[0].summary; }
  std::string Detail() const { return resp.diagnostics.empty() ? "" : resp.diagnostics[0].detail; }
};

// Runs one modifier; `exists` says whether the resource has a prior state at all.
Modified Modify(const fw::PlanModifierPtr& m, Value config, Value plan, Value state, bool exists = true) {
  // Whether the resource exists is set here, apart from the attribute's own `state`, so a case can
  // pair an existing resource with a null prior value. The attribute `x` only makes the object
  // non-null.
  fw::State whole(nullptr, exists ? Value::ObjectOf({{"x", S("1")}}) : Value::Null(Type::Object({})));
  // The whole plan, next to last before `&whole`, stays a null pointer here; HeldToItsObjectTest
  // fills it in, since its destroy case depends on it. `whole` is a local, so the request must not
  // be used after this call.
  fw::PlanModifierRequest req{kPath, config, plan, state, nullptr, nullptr, &whole, nullptr};
  Modified r;
  // The modifier starts from the planned value. One that does nothing therefore returns the plan
  // unchanged, which is what the "left alone" cases compare with.
  r.resp.plan_value = plan;
  m->Modify(kCtx, req, &r.resp);
  return r;
}

TEST(PreventUpdateTest, BoolAndInt64SkipANullPriorValue) {
  const std::string not_possible = "updating field `group[0].name` is not possible";
  struct Case {
    fw::PlanModifierPtr m;
    Value plan, state;
    bool refused;
  };
  const Value kNullB = Value::Null(Type::Bool());
  // A null plan over a stored false counts as a change and is refused, while true over a null
  // prior value passes: null matters on the prior side only.
  const Case cases[] = {
      {PreventBoolUpdate(), Value::Bool(false), Value::Bool(true), true},
      {PreventBoolUpdate(), Value::Bool(true), Value::Bool(true), false},
      {PreventBoolUpdate(), Value::Bool(true), kNullB, false},
      // Known only at apply: the apply's final plan checks it, once known.
      {PreventBoolUpdate(), Value::Unknown(Type::Bool()), Value::Bool(true), false},
      {PreventInt64Update(), Value::Unknown(Type::Number()), Value::Int(1), false},
      {PreventBoolUpdate(), kNullB, Value::Bool(false), true},
      {PreventInt64Update(), Value::Int(2), Value::Int(1), true},
      {PreventInt64Update(), Value::Int(1), Value::Int(1), false},
      {PreventInt64Update(), Value::Int(5), Value::Null(Type::Number()), false},
  };
  for (const Case& c : cases) {
    Modified r = Modify(c.m, c.plan, c.plan, c.state);
    EXPECT_EQ(r.Summary(), c.refused ? "Update not Supported" : "") << c.plan << " from " << c.state;
    if (c.refused) {
      EXPECT_EQ(r.Detail(), not_possible);
      EXPECT_EQ(r.resp.diagnostics[0].attribute, kPath) << "refused at the attribute its rule names";
    }
    // Checked for refused rows as well: a refusal adds a diagnostic but does not put the prior
    // value back into the plan.
    EXPECT_EQ(r.resp.plan_value, c.plan);
  }
  EXPECT_EQ(PreventBoolUpdate()->Description(), "Use if you want to ensure that no update is available for given field.");
  EXPECT_EQ(PreventInt64Update()->MarkdownDescription(), PreventBoolUpdate()->Description());
}

// The first two calls differ only in `exists`. The attribute's prior value is null in both, so the
// refusal must come from the resource's whole prior state, unlike the bool and int64 variants,
// which let a null prior value pass.
TEST(PreventUpdateTest, StringRefusesSettingANeverSetValueOnAnExistingResource) {
  auto m = PreventStringUpdate();
  EXPECT_EQ(Modify(m, S("x"), S("x"), kNullS, /*exists=*/true).Summary(), "Update not Supported");
  EXPECT_EQ(Modify(m, S("x"), S("x"), kNullS, /*exists=*/false).Summary(), "");
  EXPECT_EQ(Modify(m, S("a"), S("a"), S("a")).Summary(), "");
  EXPECT_EQ(Modify(m, S("b"), S("b"), S("a")).Detail(), "updating field `group[0].name` is not possible");
  EXPECT_EQ(Modify(m, kUnkS, kUnkS, S("a")).Summary(), "") << "known only at apply: the final plan checks it";
}

TEST(PreventUpdateTest, StringIfKnown) {
  // The message quotes this text, not the path of the request: the detail names 'contract_id'
  // although Modify always asks about `group[0].name`.
  auto m = PreventStringUpdateIfKnown("contract_id");
  struct Case {
    Value plan, state;
    bool refused;
  };
  // Only "b" over "a" is refused. Every other row fails one condition: the plan is empty, unknown
  // or null, the prior value is null, or the two texts are equal.
  const Case cases[] = {
      {S("b"), S("a"), true}, {S(""), S("a"), false},   {kUnkS, S("a"), false},
      {kNullS, S("a"), false}, {S("b"), kNullS, false}, {S("a"), S("a"), false},
  };
  for (const Case& c : cases) {
    Modified r = Modify(m, c.plan, c.plan, c.state);
    EXPECT_EQ(r.Summary(), c.refused ? "validation error" : "") << c.plan << " from " << c.state;
    if (c.refused) {
      EXPECT_EQ(r.Detail(), "updating 'contract_id' is not allowed");
    }
  }
  EXPECT_EQ(m->Description(),
            "Use if you want to ensure that no update is available for given field if the planned value is known and "
            "it's not empty.");
}

// Held to its object, a known change is refused and one known only at apply replaces the
// resource; ReplacedWhenUnknown does only the latter. Neither acts on a create, a destroy or a
// value the prior state lacks.
TEST(HeldToItsObjectTest, RefusesAKnownChangeAndReplacesForAnUnknown) {
  // These whole objects tell the operations apart purely by being null or not: a null prior state
  // makes a create, a null plan a destroy. The cases keep pointers to them, so they have to live
  // until the loop ends.
  const fw::State prior(nullptr, Value::ObjectOf({{"x", S("1")}}));
  const fw::Plan planned(nullptr, Value::ObjectOf({{"x", S("1")}}));
  const fw::Plan destroyed(nullptr, Value::Null(Type::Object({})));
  const fw::State none(nullptr, Value::Null(Type::Object({})));
  // `held_refuses` and `held_replaces` are the expectations for HeldToItsObject,
  // `unknown_replaces` the one for ReplacedWhenUnknown. The latter has no refusal column because
  // the loop expects none from it in any row.
  struct Case {
    const char* what;
    Value plan, state;
    const fw::Plan* whole_plan;
    const fw::State* whole_state;
    bool held_refuses, held_replaces, unknown_replaces;
  };
  // In the destroy row the planned value is null over a stored "a", which would read as a known
  // change if the null whole plan did not exempt it. In the row without a prior value the resource
  // does exist, yet an unknown plan still replaces nothing.
  const Case cases[] = {
      {"the same value", S("a"), S("a"), &planned, &prior, false, false, false},
      {"another value", S("b"), S("a"), &planned, &prior, true, false, false},
      {"a value known only at apply", kUnkS, S("a"), &planned, &prior, false, true, true},
      {"no prior value", kUnkS, kNullS, &planned, &prior, false, false, false},
      {"a create", S("b"), kNullS, &planned, &none, false, false, false},
      {"a destroy", kNullS, S("a"), &destroyed, &prior, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [m, refuses, replaces] : {std::tuple{HeldToItsObject(), c.held_refuses, c.held_replaces},
                                              std::tuple{ReplacedWhenUnknown(), false, c.unknown_replaces}}) {
      fw::PlanModifierRequest req{kPath,   c.plan,       c.plan,        c.state,
                                  nullptr, c.whole_plan, c.whole_state, nullptr};
      // A new response for each modifier, so a diagnostic or replace flag set by the first cannot
      // satisfy the check on the second.
      fw::PlanModifierResponse resp;
      resp.plan_value = c.plan;
      m->Modify(kCtx, req, &resp);
      EXPECT_EQ(!resp.diagnostics.empty() && resp.diagnostics[0].summary == "Update not Supported", refuses)
          << m->Description();
      EXPECT_EQ(resp.requires_replace, replaces) << m->Description();
      // Replacement is signalled by the flag alone; the planned value, unknown or not, stays as it
      // came in.
      EXPECT_EQ(resp.plan_value, c.plan);
    }
  }
  EXPECT_NE(HeldToItsObject()->Description(), ReplacedWhenUnknown()->Description());
}

TEST(StringRequiredForCreateTest, OnlyANullPlanOnCreate) {
  auto m = StringRequiredForCreate();
  Modified r = Modify(m, kNullS, kNullS, kNullS, /*exists=*/false);
  EXPECT_EQ(r.Summary(), "Required Field Missing");
  EXPECT_EQ(r.Detail(), "field `group[0].name` is required during creation");
  EXPECT_EQ(Modify(m, kUnkS, kUnkS, kNullS, false).Summary(), "");
  EXPECT_EQ(Modify(m, S("x"), S("x"), kNullS, false).Summary(), "");
  // Same null plan as in the first call, but the resource exists, so this is no create and the
  // attribute may be null.
  EXPECT_EQ(Modify(m, kNullS, kNullS, S("x"), true).Summary(), "");
}

TEST(StringUseStateIfTest, PlansThePriorValueWhenThePredicateHolds) {
  // Records the arguments in order. The prefix comparison gives the same answer either way round,
  // so its result alone would not reveal planned and prior being swapped.
  std::vector<std::pair<std::string, std::string>> calls;
  auto pred = EqualUpToPrefixFunc("ctr_");
  auto m = StringUseStateIf([&](const std::string& planned, const std::string& prior) {
    calls.emplace_back(planned, prior);
    return pred(planned, prior);
  });
  EXPECT_EQ(Modify(m, S("1-AB"), S("1-AB"), S("ctr_1-AB")).resp.plan_value, S("ctr_1-AB"));
  EXPECT_EQ(calls.back(), (std::pair<std::string, std::string>{"1-AB", "ctr_1-AB"}));
  // Without its prefix the prior value is "1-AB", which is not "2-AB", so the new value stays
  // planned.
  EXPECT_EQ(Modify(m, S("2-AB"), S("2-AB"), S("ctr_1-AB")).resp.plan_value, S("2-AB"));
  // Emptied so that the check below proves the predicate is not even called when the configuration
  // is unknown or the prior value is null: there is no text to give it.
  calls.clear();
  EXPECT_EQ(Modify(m, kUnkS, kUnkS, S("ctr_1-AB")).resp.plan_value, kUnkS) << "unknown configuration";
  EXPECT_EQ(Modify(m, S("1-AB"), S("1-AB"), kNullS).resp.plan_value, S("1-AB"));
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(m->Description(),
            "Use if you want to suppress value changes. Once provided function returns true, the value of this "
            "attribute in state will not change. ");
}

TEST(EqualUpToPrefixFuncTest, Table) {
  auto eq = EqualUpToPrefixFunc("ctr_");
  EXPECT_TRUE(eq("ctr_1-AB", "1-AB"));
  EXPECT_TRUE(eq("1-AB", "1-AB"));
  // One prefix is removed, not all of them: "ctr_ctr_1" becomes "ctr_1", which differs from "1".
  EXPECT_FALSE(eq("ctr_ctr_1", "1"));
  // The prefix is matched by case: the left side becomes "1" while "CTR_1" keeps its prefix.
  EXPECT_FALSE(eq("ctr_1", "CTR_1"));
}

Value StrSet(std::vector<std::string> v) {
  std::vector<Value> e;
  for (auto& s : v) e.push_back(S(s));
  return Value::Set(Type::String(), e);
}

TEST(SetUseStateIfTest, KeepsThePriorSpellingOfEachElement) {
  auto m = SetUseStateIf(EqualUpToPrefixFunc("ctr_"));
  Value plan = StrSet({"1-AB", "2-CD"});
  Modified r = Modify(m, plan, plan, StrSet({"ctr_1-AB", "ctr_9-ZZ"}));
  EXPECT_TRUE(r.resp.diagnostics.empty());
  // "1-AB" takes the stored spelling "ctr_1-AB", and "2-CD" matches nothing and stays. The stored
  // "ctr_9-ZZ" is not carried over, so an element dropped from the configuration is still removed.
  EXPECT_EQ(r.resp.plan_value, StrSet({"ctr_1-AB", "2-CD"}));

  // "1-AB" would match the stored element here, so the unchanged plan shows that an unknown
  // configuration alone stops the rewrite.
  Value unknown_cfg = Value::Unknown(Type::Set(Type::String()));
  EXPECT_EQ(Modify(m, unknown_cfg, plan, StrSet({"ctr_1-AB"})).resp.plan_value, plan);
  EXPECT_EQ(Modify(m, plan, plan, Value::Null(Type::Set(Type::String()))).resp.plan_value, plan);

  // A set removed from the configuration stays null: it must not turn into an empty set.
  Value null_set = Value::Null(Type::Set(Type::String()));
  Modified removed = Modify(m, null_set, null_set, StrSet({"ctr_1-AB"}));
  EXPECT_TRUE(removed.resp.diagnostics.empty());
  EXPECT_EQ(removed.resp.plan_value, null_set);
  // Nothing configured and a result known only at apply: the unknown must survive, not be settled
  // early from the stored set.
  Value unknown_plan = Value::Unknown(Type::Set(Type::String()));
  EXPECT_EQ(Modify(m, null_set, unknown_plan, StrSet({"ctr_1-AB"})).resp.plan_value, unknown_plan);

  // The set itself is known but one element is not, so it cannot be read as plain strings. That is
  // reported as an error, and the plan is left whole instead of having only "1-AB" rewritten.
  Value partly = Value::Set(Type::String(), {S("1-AB"), kUnkS});
  Modified bad = Modify(m, partly, partly, StrSet({"ctr_1-AB"}));
  ASSERT_TRUE(bad.resp.diagnostics.HasError());
  EXPECT_EQ(bad.resp.plan_value, partly);
}

TEST(SuppressJSONListReorderTest, Table) {
  auto m = StringSuppressJSONListReorder();
  struct Case {
    Value plan, state, want;
  };
  // The second row differs in spacing, key order and list order at once, and still plans the
  // stored text exactly, not a normalised form. Duplicates count: [1,2,2] is not [1,2]. Text that
  // does not parse, and the empty string, keep the planned value.
  const Case cases[] = {
      {S("[2,1]"), S("[1,2]"), S("[1,2]")},
      {S(" {\"b\": [2, 1], \"a\": 1}\n"), S("{\"a\":1,\"b\":[1,2]}"), S("{\"a\":1,\"b\":[1,2]}")},
      {S("[1,2,2]"), S("[1,2]"), S("[1,2,2]")},
      {S("not json"), S("not json "), S("not json")},  // equal once trimmed: the plan keeps its own text
      {S("{bad"), S("{bad}"), S("{bad")},
      {S(""), S("[]"), S("")},
      {kUnkS, S("[1]"), kUnkS},
      {S("[1]"), kNullS, S("[1]")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Modify(m, c.plan, c.plan, c.state).resp.plan_value, c.want) << c.plan << " from " << c.state;
  }
}

TEST(ResourcePlanTest, CreateUpdateDelete) {
  auto snap = [](bool null) {
    return fw::Snapshot(nullptr, null ? Value::Null(Type::Object({})) : Value::ObjectOf({{"x", S("1")}}));
  };
  // The third snapshot is the prior state, null on a create. A destroy has the first two null and
  // only the prior state left.
  fw::ModifyPlanRequest create{snap(false), snap(false), snap(true), {}};
  fw::ModifyPlanRequest update{snap(false), snap(false), snap(false), {}};
  fw::ModifyPlanRequest destroy{snap(true), snap(true), snap(false), {}};
  // For each request exactly one of the three tests holds.
  EXPECT_TRUE(IsCreate(create));
  EXPECT_FALSE(IsUpdate(create));
  EXPECT_FALSE(IsDelete(create));
  EXPECT_FALSE(IsCreate(update));
  EXPECT_TRUE(IsUpdate(update));
  EXPECT_FALSE(IsDelete(update));
  EXPECT_FALSE(IsCreate(destroy));
  EXPECT_FALSE(IsUpdate(destroy));
  EXPECT_TRUE(IsDelete(destroy));
}

// Through the framework's plan: a configuration without the prefix plans no change.
TEST(ResourcePlanTest, PrefixOnlyDifferencePlansTheState) {
  namespace ft = tfplugin::framework::testing;
  ft::FuncResource r;
  r.schema.attributes = {
      fw::StringAttribute("contract_id").Required().PlanModifiers({StringUseStateIf(EqualUpToPrefixFunc("ctr_"))}),
      fw::StringAttribute("note").Optional().Computed().Default(NullString()),
  };
  fw::Provider p = ft::Serve(r);
  // `note` is given in neither object, so the plan can equal the prior state only if the null
  // default leaves it as it was.
  Value prior = ft::Obj(r.schema, {{"contract_id", S("ctr_1-AB")}});
  Value config = ft::Obj(r.schema, {{"contract_id", S("1-AB")}});
  // The configuration is passed twice, also standing in for the proposed new state.
  auto resp = p.PlanResourceChange(kCtx, {"test_thing", prior, config, config, "", {}, {}});
  ASSERT_FALSE(resp.diagnostics.HasError()) << resp.diagnostics[0].detail;
  EXPECT_EQ(resp.planned_state, prior);
  EXPECT_EQ(NullString()->Description(), "value defaults to null");
}

// Through the framework's plan: a default fills a create that leaves the value out, and left out
// of an existing resource the stored value stays, so a value that cannot change is not refused.
TEST(KeptWhenLeftOutTest, TheDefaultFillsOnlyACreate) {
  namespace ft = tfplugin::framework::testing;
  ft::FuncResource r;
  // The order of the modifiers on `note` matters. KeptWhenLeftOut first puts the stored "kept"
  // back in place of the default's null; PreventStringUpdate then compares "kept" with "kept". The
  // other way round it would see a change to null and refuse the plan.
  r.schema.attributes = {
      fw::StringAttribute("name").Required(),
      fw::StringAttribute("note")
          .Optional()
          .Computed()
          .Default(NullString())
          .PlanModifiers({KeptWhenLeftOut(), PreventStringUpdate()}),
  };
  fw::Provider p = ft::Serve(r);
  struct Case {
    std::string name;
    Value prior, config, planned;
    bool refused;
  };
  const Value stored = ft::Obj(r.schema, {{"name", S("a")}, {"note", S("kept")}});
  // Changes `name` from "a" to "b" and omits `note`, so the update row has a real change to plan
  // while `note` must stay.
  const Value left_out = ft::Obj(r.schema, {{"name", S("b")}});
  // On the create row `note` ends up null from its default, and the refusal does not apply as
  // nothing exists yet. On the last row "other" is configured over "kept", so there is nothing to
  // keep and the change is refused.
  const Case cases[] = {
      {"create", Value::Null(r.schema.Type()), left_out, left_out, false},
      {"update", stored, left_out, ft::Obj(r.schema, {{"name", S("b")}, {"note", S("kept")}}), false},
      {"changed", stored, ft::Obj(r.schema, {{"name", S("a")}, {"note", S("other")}}), Value(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto resp = p.PlanResourceChange(kCtx, {"test_thing", c.prior, c.config, c.config, "", {}, {}});
    EXPECT_EQ(resp.diagnostics.HasError(), c.refused);
    // A refused row is judged by its error alone, which is why its `planned` is left as an empty
    // Value.
    if (!c.refused) {
      EXPECT_EQ(resp.planned_state, c.planned);
    }
  }
}

}  // namespace
}  // namespace tivrak::provider::planmodifiers
