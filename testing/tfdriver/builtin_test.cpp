// terraform_data as the CLI serves it, and the option that holds legacy-typed apply results to
// their plan.
#include "testing/tfdriver/builtin.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "base/context.h"
#include "testing/faultyprovider/faulty_provider.h"
#include "testing/tfdriver/config.h"
#include "testing/tfdriver/driver.h"

namespace tivrak::tfdriver {
namespace {

namespace fp = faultyprovider;
namespace value = tfplugin::value;
using value::Value;

Options Opts() {
  Options o;
  o.provider_name = "faulty";
  o.provider_address = "registry.terraform.io/tivrak/faulty";
  return o;
}

Driver Make(fp::Options po = {}, Options o = Opts()) {
  return Driver([po] { return std::make_shared<fp::FaultyProvider>(po); }, std::move(o));
}

// A faulty_thing whose name is terraform_data.u's output, u's input being `input` (JSON) and its
// triggers `triggers` (JSON, "null" for none).
std::string Passed(const std::string& input, const std::string& triggers = "null") {
  return R"({"resource": {"terraform_data": {"u": {"input": )" + input + R"(, "triggers_replace": )" + triggers +
         R"(}}, "faulty_thing": {"a": {"name": "${terraform_data.u.output}"}}}})";
}

TEST(TerraformDataTest, OutputIsKnownOnlyOnceAppliedWhereverTheInputChanges) {
  Driver d = Make();
  RunResult plan = d.Plan(Passed(R"("one")"));
  ASSERT_TRUE(plan.ok()) << plan.Report();
  const Change* u = plan.FindChange("terraform_data.u");
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->action, Action::kCreate);
  EXPECT_FALSE(u->after.GetAttr("output").IsKnown());
  EXPECT_FALSE(u->after.GetAttr("id").IsKnown());
  EXPECT_EQ(u->after.GetAttr("input"), Value::String("one"));
  EXPECT_FALSE(plan.FindChange("faulty_thing.a")->after.GetAttr("name").IsKnown()) << "the neighbour reads it unknown";

  RunResult made = d.Apply(Passed(R"("one")"));
  ASSERT_TRUE(made.ok()) << made.Report();
  EXPECT_EQ(d.StateString("terraform_data.u", "output"), "one");
  EXPECT_EQ(d.StateString("faulty_thing.a", "name"), "one");
  const std::string id = d.StateString("terraform_data.u", "id");
  EXPECT_THAT(id, ::testing::MatchesRegex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"));
  RunResult again = d.Plan(Passed(R"("one")"));
  EXPECT_TRUE(again.Empty()) << again.Report();

  // A changed input: an update whose output is unknown at plan, the id kept.
  RunResult change = d.Plan(Passed(R"("two")"));
  ASSERT_TRUE(change.ok()) << change.Report();
  EXPECT_EQ(change.FindChange("terraform_data.u")->action, Action::kUpdate);
  EXPECT_FALSE(change.FindChange("terraform_data.u")->after.GetAttr("output").IsKnown());
  EXPECT_EQ(change.FindChange("faulty_thing.a")->action, Action::kUpdate);
  EXPECT_FALSE(change.FindChange("faulty_thing.a")->after.GetAttr("name").IsKnown());
  ASSERT_TRUE(d.Apply(Passed(R"("two")")).ok());
  EXPECT_EQ(d.StateString("faulty_thing.a", "name"), "two");
  EXPECT_EQ(d.StateString("terraform_data.u", "id"), id);

  // Changed triggers replace it, with a new id.
  RunResult replace = d.Apply(Passed(R"("two")", R"(["x"])"));
  ASSERT_TRUE(replace.ok()) << replace.Report();
  const Change* r = replace.FindChange("terraform_data.u");
  EXPECT_EQ(r->action, Action::kDeleteThenCreate);
  EXPECT_THAT(r->requires_replace, ::testing::ElementsAre(value::AttributePath().Attr("triggers_replace")));
  EXPECT_NE(d.StateString("terraform_data.u", "id"), id);
  EXPECT_EQ(d.StateString("terraform_data.u", "output"), "two");
  EXPECT_TRUE(d.Plan(Passed(R"("two")", R"(["x"])")).Empty());

  RunResult gone = d.Destroy(Passed(R"("two")", R"(["x"])"));
  ASSERT_TRUE(gone.ok()) << gone.Report();
  EXPECT_TRUE(d.state().empty()) << d.state().ToJSON();
}

TEST(TerraformDataTest, OutputTakesTheInputsTypeAndANullInputPlansANullOutput) {
  Driver d = Make();
  const std::string cfg = R"({"resource": {"terraform_data": {
      "none": {},
      "list": {"input": ["a", "b"]},
      "later": {"input": {"$unknown": {"k": 1}}}}}})";
  RunResult plan = d.Plan(cfg);
  ASSERT_TRUE(plan.ok()) << plan.Report();
  const Value none = plan.FindChange("terraform_data.none")->after.GetAttr("output");
  EXPECT_TRUE(none.IsKnown() && none.IsNull()) << none.DebugString();
  EXPECT_FALSE(plan.FindChange("terraform_data.list")->after.GetAttr("output").IsKnown());
  EXPECT_FALSE(plan.FindChange("terraform_data.later")->after.GetAttr("output").IsKnown());
  ASSERT_TRUE(d.Apply(cfg).ok());
  EXPECT_EQ(d.StateString("terraform_data.list", "output[1]"), "b");
  EXPECT_EQ(d.StateValue("terraform_data.later")->GetAttr("output").GetAttr("k"), Value::Int(1));
  // The marker is unknown at every plan, so only its object plans again.
  RunResult again = d.Plan(cfg);
  ASSERT_TRUE(again.ok()) << again.Report();
  for (const Change& c : again.changes()) {
    EXPECT_EQ(c.action, c.address == "terraform_data.later" ? Action::kUpdate : Action::kNoOp) << c.address;
  }

  // An input taken away: the output is unknown at plan and null once applied.
  const std::string emptied = R"({"resource": {"terraform_data": {"none": {}, "list": {}, "later": {}}}})";
  RunResult change = d.Plan(emptied);
  ASSERT_TRUE(change.ok()) << change.Report();
  EXPECT_FALSE(change.FindChange("terraform_data.list")->after.GetAttr("output").IsKnown());
  ASSERT_TRUE(d.Apply(emptied).ok());
  EXPECT_TRUE(d.StateValue("terraform_data.list")->GetAttr("output").IsNull());
}

// A float64 a plug-in answered and the decimal its state's JSON text reads back as are one input,
// as Terraform compares them: nothing changes, and a neighbour reading the output reads it known.
TEST(TerraformDataTest, AnInputReadBackFromItsStateTextIsTheSameInput) {
  const auto provider = NewBuiltinProvider();
  const Value stored = Value::NumberValue(*value::Number::Parse("50.1"));
  const Value prior = Value::ObjectOf(
      {{"id", Value::String("i-1")}, {"input", stored}, {"output", stored}, {"triggers_replace", Value::Null(value::Type::Number())}});
  tfplugin::server::PlanResourceChangeRequest req;
  req.type_name = std::string(kTerraformData);
  req.prior_state = prior;
  req.proposed_new_state = prior.WithAttr("input", Value::Float(50.1));
  req.config = req.proposed_new_state;
  const auto same = provider->PlanResourceChange(Context::Background(), req);
  EXPECT_TRUE(same.planned_state.GetAttr("output").IsKnown()) << same.planned_state.DebugString();
  req.proposed_new_state = prior.WithAttr("input", Value::Float(50.2));
  const auto changed = provider->PlanResourceChange(Context::Background(), req);
  EXPECT_FALSE(changed.planned_state.GetAttr("output").IsKnown()) << changed.planned_state.DebugString();
}

TEST(TerraformDataTest, IsServedBesideThePluginAndStoredAsTheCliStoresIt) {
  Driver d = Make();
  RunResult readonly = d.Validate(R"({"resource": {"terraform_data": {"u": {"output": "mine"}}}})");
  EXPECT_TRUE(readonly.HasError("\"output\" attribute is read-only")) << readonly.Report();
  EXPECT_FALSE(ParseConfig(R"({"resource": {"terraform_data": {"u": {"provider": "faulty"}}}})", "faulty").ok());

  d.ClearCalls();
  ASSERT_TRUE(d.Apply(R"({"resource": {"terraform_data": {"u": {"input": 1}}}})").ok());
  for (const Call& c : d.Calls()) EXPECT_NE(c.type_name, kTerraformData) << c.rpc << ": no plug-in serves it";
  const ObjectState* o = d.state().Find("terraform_data.u");
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->provider_alias, kBuiltinProvider);
  EXPECT_THAT(d.state().ToJSON(), ::testing::HasSubstr(R"("provider":"provider[\"terraform.io/builtin/terraform\"]")"));
  auto back = State::FromJSON(d.state().ToJSON());
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back->Find("terraform_data.u")->provider_alias, kBuiltinProvider);

  // Imported by its id, as the CLI imports it.
  Driver fresh = Make();
  RunResult imported = fresh.Plan(R"({"resource": {"terraform_data": {"u": {}}}, "import": [{"to": "terraform_data.u", "id": "i-1"}]})");
  ASSERT_TRUE(imported.ok()) << imported.Report();
  EXPECT_TRUE(imported.FindChange("terraform_data.u")->importing);
  EXPECT_EQ(imported.FindChange("terraform_data.u")->after.GetAttr("id"), Value::String("i-1"));
}

// Terraform tolerates a legacy-typed apply result that differs from the plan; with the option a
// run fails on it, as it does for every other type.
TEST(ResultsHeldToPlanTest, ALegacyResultThatIsNotThePlanFailsTheRun) {
  fp::Options po;
  po.fault = fp::Fault::kApplyLegacyDiffers;
  const std::string cfg = R"({"resource": {"faulty_thing": {"a": {"name": "alpha"}}}})";
  {
    Driver tolerant = Make(po);
    RunResult r = tolerant.Apply(cfg);
    EXPECT_TRUE(r.ok()) << r.Report();
    ASSERT_EQ(r.legacy_warnings().size(), 1u);
  }
  Options held = Opts();
  held.results_held_to_plan = AllTypes;
  Driver d = Make(po, held);
  RunResult r = d.Apply(cfg);
  ASSERT_FALSE(r.ok());
  ASSERT_EQ(r.Errors().size(), 1u) << r.Report();
  const Problem e = r.Errors()[0];
  EXPECT_EQ(e.summary, "Provider produced inconsistent result after apply");
  EXPECT_THAT(e.detail, ::testing::HasSubstr(".name: was cty.StringVal(\"alpha\"), but now cty.StringVal(\"alpha-x\")"));
  EXPECT_THAT(e.detail, ::testing::HasSubstr("legacy-typed"));
  EXPECT_EQ(r.legacy_warnings().size(), 1u) << "what Terraform logs is still there";
  // The object exists: it is stored as the provider answered, as Terraform stores it.
  EXPECT_EQ(d.StateString("faulty_thing.a", "name"), "alpha-x");

  // A legacy result that is the plan passes with the option on, and a type the option leaves out
  // is tolerated as Terraform tolerates it.
  Driver fine = Make({}, held);
  EXPECT_TRUE(fine.Apply(cfg).ok());
  Options others = Opts();
  others.results_held_to_plan = [](std::string_view type) { return type != "faulty_thing"; };
  Driver left_out = Make(po, others);
  RunResult tolerated = left_out.Apply(cfg);
  EXPECT_TRUE(tolerated.ok()) << tolerated.Report();
  EXPECT_EQ(tolerated.legacy_warnings().size(), 1u);
}

// What a tolerated legacy result does to a neighbour: terraform_data planned the name the plan
// knew, and its final plan at apply is refused, naming Terraform's own provider as the CLI does.
TEST(ResultsHeldToPlanTest, ANeighbourOfAToleratedResultFailsItsFinalPlan) {
  fp::Options po;
  po.fault = fp::Fault::kApplyLegacyDiffers;
  Driver d = Make(po);
  RunResult r = d.Apply(R"({"resource": {"faulty_thing": {"a": {"name": "alpha"}},
      "terraform_data": {"n": {"input": "${faulty_thing.a.name}"}}}})");
  ASSERT_FALSE(r.ok());
  ASSERT_EQ(r.Errors().size(), 1u) << r.Report();
  const Problem e = r.Errors()[0];
  EXPECT_EQ(e.summary, "Provider produced inconsistent final plan");
  EXPECT_EQ(e.address, "terraform_data.n");
  EXPECT_THAT(e.detail, ::testing::HasSubstr("provider \"terraform.io/builtin/terraform\" produced an invalid new value "
                                             "for .input: was cty.StringVal(\"alpha\"), but now cty.StringVal(\"alpha-x\")"));
}

}  // namespace
}  // namespace tivrak::tfdriver
