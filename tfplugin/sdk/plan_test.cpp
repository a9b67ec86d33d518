// The diff engine through PlanResourceChange: (schema, prior state, config) -> (planned value,
// requires-replace paths, diagnostics).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/rules.h"
#include "tfplugin/sdk/test_util.h"
#include "tfplugin/value/plan_judge.h"
#include "tfplugin/value/test_util.h"

namespace tivrak::tfplugin::sdk {
namespace {

using testutil::OneResource;
using ::testing::ElementsAre;

// Idempotent: "1" becomes "ctr_1" and "ctr_1" stays as it is, so a stored value passed through
// again does not change. An empty text is not special and becomes "ctr_". The tests below use it
// both as a StateFunc and inside a comparison, and both depend on this.
std::string AddCtrPrefix(const Val& v) {
  const std::string& s = v.String();
  // With a start position of 0, `rfind` can match only at the very beginning, so this is a prefix
  // test and not a search. A text such as "xctr_1" still gets the prefix and becomes "ctr_xctr_1".
  return s.rfind("ctr_", 0) == 0 ? s : "ctr_" + s;
}

// Gives one attribute to each kind of scalar row the engine treats differently. Several tests copy
// it and add steps or rules, relying on `name` forcing a replacement when it changes and on `note`
// being a plain optional text that changes in place. The `id` that plans carry is not declared
// here.
Resource Primitives() {
  Resource r;
  r.schema = {
      {"name", String().Required().ForceNew()},
      {"size", Int().Optional().Computed()},
      {"note", String().Optional()},
      {"port", Int().Optional().Default(80)},
      {"enabled", Bool().Optional().Default(false)},
      {"status", String().Computed()},
      {"contract", String().Optional().ForceNew().StateFunc(AddCtrPrefix)},
  };
  return r;
}

// One row of the table below. An attribute missing from `planned` is expected to be null unless
// `unknown` names it, so a row has to spell out the defaults and the stored values it expects to
// be kept.
struct PlanCase {
  const char* name;
  const char* prior;  // nullptr = create
  const char* config;
  const char* planned;
  // The test writes these over whatever `planned` holds, so they can be left out of that text. The
  // names must be real top-level attributes, because their type is looked up and dereferenced.
  std::vector<std::string> unknown;  // top-level attributes planned unknown
  // Compared as an ordered list, so both the number and the order of the paths count; an empty
  // list says that the plan is no replacement.
  std::vector<std::string> replace;
};

class PrimitivePlanTest : public ::testing::TestWithParam<PlanCase> {};

// Plans each row through the provider request and compares the whole planned object, not just the
// attribute the row is about. A side effect on another attribute therefore fails the row too.
TEST_P(PrimitivePlanTest, Plans) {
  const PlanCase& c = GetParam();
  OneResource t(Primitives());
  value::Value prior = c.prior ? t.J(c.prior) : t.Null();
  auto resp = t.Plan(prior, t.J(c.config));
  // An assertion and not an expectation: after an error the planned state has no meaning, and the
  // comparisons below would only hide the real message.
  ASSERT_FALSE(resp.diagnostics.HasError()) << testutil::Summaries(resp.diagnostics);
  // Terraform tolerates from a provider that sets this flag what it otherwise refuses, such as a
  // planned "ctr_1" where the configuration says "1". The rows with a StateFunc plan exactly that.
  EXPECT_TRUE(resp.legacy_type_system);
  value::Value want = t.J(c.planned);
  for (const std::string& u : c.unknown) {
    // An unknown carries a type, so it is made from the attribute's own: a number for `size`, a
    // text for `id` and `status`. A single fixed type would not match the planned value.
    want = want.WithAttr(u, value::Value::Unknown(*testutil::TypeOf(t.res).AttributeType(u)));
  }
  EXPECT_EQ(resp.planned_state, want);
  std::vector<std::string> got;
  for (const auto& p : resp.requires_replace) got.push_back(p.ToString());
  EXPECT_EQ(got, c.replace);
}

// Rows come in pairs around one decision. With "ctr_1" stored, a configured "1" turns into
// "ctr_1", so nothing changes although `contract` is ForceNew. A configured "2" turns into
// "ctr_2", which differs, so the object is replaced and `id`, `size` and `status` go unknown as in
// a create. The names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Engine, PrimitivePlanTest,
    ::testing::Values(
        PlanCase{"create_fills_defaults_and_unknowns", nullptr, R"({"name":"a"})",
                 R"({"name":"a","port":80,"enabled":false})", {"id", "size", "status"}, {}},
        PlanCase{"optional_computed_left_out_keeps_stored",
                 R"({"id":"1","name":"a","size":5,"status":"ok","port":80,"enabled":false})", R"({"name":"a"})",
                 R"({"id":"1","name":"a","size":5,"status":"ok","port":80,"enabled":false})", {}, {}},
        PlanCase{"state_func_value_planned_on_create", nullptr, R"({"name":"a","contract":"1"})",
                 R"({"name":"a","port":80,"enabled":false,"contract":"ctr_1"})", {"id", "size", "status"}, {}},
        PlanCase{"state_func_equal_is_no_change_nor_replacement",
                 R"({"id":"1","name":"a","port":80,"enabled":false,"contract":"ctr_1","status":"ok"})",
                 R"({"name":"a","contract":"1"})",
                 R"({"id":"1","name":"a","port":80,"enabled":false,"contract":"ctr_1","status":"ok"})", {}, {}},
        PlanCase{"state_func_real_change_replaces",
                 R"({"id":"1","name":"a","port":80,"enabled":false,"contract":"ctr_1","status":"ok"})",
                 R"({"name":"a","contract":"2"})", R"({"name":"a","port":80,"enabled":false,"contract":"ctr_2"})",
                 {"id", "size", "status"}, {"contract"}},
        PlanCase{"force_new_change_is_planned_as_create",
                 R"({"id":"1","name":"a","size":5,"status":"ok","port":80,"enabled":false})", R"({"name":"b"})",
                 R"({"name":"b","port":80,"enabled":false})", {"id", "size", "status"}, {"name"}},
        PlanCase{"default_comes_back_when_config_is_null",
                 R"({"id":"1","name":"a","status":"ok","port":81,"enabled":true})", R"({"name":"a"})",
                 R"({"id":"1","name":"a","status":"ok","port":80,"enabled":false})", {}, {}},
        PlanCase{"optional_removed_from_config_is_planned_null",
                 R"({"id":"1","name":"a","note":"x","status":"ok","port":80,"enabled":false})", R"({"name":"a"})",
                 R"({"id":"1","name":"a","status":"ok","port":80,"enabled":false})", {}, {}},
        PlanCase{"stored_empty_text_and_null_config_are_equal",
                 R"({"id":"1","name":"a","note":"","status":"ok","port":80,"enabled":false})", R"({"name":"a"})",
                 R"({"id":"1","name":"a","note":"","status":"ok","port":80,"enabled":false})", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A null configuration beside a prior state asks for a destroy. There is no new object for a plan
// step to look at, so the step must not run, and the private data has to come back untouched. The
// request is built by hand because the test sets that private data.
TEST(PlanTest, DestroyPlansNullWithoutCustomizeDiff) {
  Resource r = Primitives();
  bool ran = false;
  r.customize_diff = [&](const Context&, ResourceDiff&, const Meta&) {
    ran = true;
    return Ok();
  };
  OneResource t(r);
  server::PlanResourceChangeRequest req;
  req.type_name = "t";
  req.prior_state = t.J(R"({"id":"1","name":"a"})");
  req.config = t.Null();
  req.prior_private = "keep";
  auto resp = t.provider->PlanResourceChange(t.ctx, req);
  EXPECT_TRUE(resp.planned_state.IsNull());
  EXPECT_EQ(resp.planned_private, "keep");
  EXPECT_FALSE(ran);
}

// A refusal of a declared rule is marked as one, also when the plan replaces the object; a
// refusal of the type's own plan customisation is not.
TEST(PlanTest, OnlyARefusalOfADeclaredRuleIsMarked) {
  // An empty `prior` stands for a create. `marked` is the expected `by_rule` of the single
  // diagnostic.
  struct Case {
    std::string name, prior, config;
    bool marked;
  };
  // The stored name is "a", so a configuration naming "b" changes a ForceNew attribute and is a
  // replacement, while one naming "a" is an update. The stored note "n" trips neither refusal, so
  // a refusal can come only from the configured note.
  const std::string stored = R"({"id":"1","name":"a","note":"n","status":"ok","port":80,"enabled":false})";
  for (const Case& c : std::vector<Case>{
           {"own step, create", "", R"({"name":"a","note":"own"})", false},
           {"own step, replacement", stored, R"({"name":"b","note":"own"})", false},
           {"declared rule", stored, R"({"name":"a","note":"rule"})", true},
           {"declared rule, replacement", stored, R"({"name":"b","note":"rule"})", true},
       }) {
    Resource r = Primitives();
    // The step refuses "own" and the rule below refuses "rule", so just one of them can fail in a
    // case and the mark shows which one did.
    r.customize_diff = [](const Context&, ResourceDiff& d, const Meta&) -> Status {
      return d.Get("note").String() == "own" ? Error::New("own note") : Ok();
    };
    r.rules = {PlanCheck("A note is not `rule`.", [](const ResourceDiff& d, const Meta&) -> Status {
      return d.Get("note").String() == "rule" ? Error::New("rule note") : Ok();
    })};
    OneResource t(r);
    auto resp = t.Plan(c.prior.empty() ? t.Null() : t.J(c.prior), t.J(c.config));
    // Exactly one diagnostic is expected for the replacements as well: planning the object again
    // as a create must not report the same refusal twice.
    ASSERT_EQ(resp.diagnostics.size(), 1u) << c.name;
    EXPECT_EQ(resp.diagnostics[0].by_rule, c.marked) << c.name << ": " << resp.diagnostics[0].summary;
  }
}

// A change the type's own step plans as a replacement is no update: a rule of the stored object
// judges the create that replaces it, where nothing stored changes.
TEST(PlanTest, AReplacementTheTypesOwnStepPlansIsJudgedAsItsCreate) {
  Resource r = Primitives();
  // Forces a replacement only when the note goes from empty to set or the other way. "n" to "m"
  // has text on both sides, so it stays an update and the rule refuses it. "n" to nothing differs
  // in emptiness, so it becomes a replacement and the rule lets it through.
  r.customize_diff = [](const Context&, ResourceDiff& d, const Meta&) -> Status {
    auto [before, now] = d.GetChange("note");
    return d.HasChange("note") && before.String().empty() != now.String().empty() ? d.ForceNew("note") : Ok();
  };
  r.rules = {value::Rule::NotChangeable("note")};
  OneResource t(r);
  const std::string stored = R"({"id":"1","name":"a","note":"n","status":"ok","port":80,"enabled":false})";
  auto changed = t.Plan(t.J(stored), t.J(R"({"name":"a","note":"m"})"));
  EXPECT_EQ(testutil::Summaries(changed.diagnostics), "`note` cannot change once the object is created.");
  auto removed = t.Plan(t.J(stored), t.J(R"({"name":"a"})"));
  EXPECT_FALSE(removed.diagnostics.HasError()) << testutil::Summaries(removed.diagnostics);
  // The final plan is that of a create, yet the path that caused the replacement must still be
  // reported, or Terraform would take the change for an update.
  ASSERT_EQ(removed.requires_replace.size(), 1u);
  EXPECT_EQ(removed.requires_replace[0].ToString(), "note");
}

// The errors of a plan of `r` from `prior` (empty: a create) to `config`, with the top-level judge
// installed or none, each as "path: detail" up to the detail's advice; each is the judge's.
std::vector<std::string> JudgedPlan(const Resource& r, const std::string& prior, const std::string& config,
                                    bool judged) {
  // Returns texts and not diagnostics, so a case can list what it expects as plain strings, and an
  // empty list means that the plan passed. The resource is built from `r` as it is at the call, so
  // callers set its step and statements before they call.
  OneResource t(r);
  // The judge is shared by the process and not held by the resource. Passing nullptr here makes an
  // unjudged case independent of what ran before it.
  value::plan_judge::Install(judged ? value::testutil::TopLevelCheck() : nullptr);
  auto resp = t.Plan(prior.empty() ? t.Null() : t.J(prior), t.J(config));
  // Removed right after the plan, with no assertion in between that could return early, so the
  // judge cannot leak into later tests that overwrite configured values on purpose.
  value::plan_judge::Install(nullptr);
  std::vector<std::string> errors;
  for (const Diagnostic& d : resp.diagnostics) {
    if (d.severity != value::Severity::kError) continue;
    // Checked here so that an error from another source fails the test even where its path and
    // detail would look right.
    EXPECT_EQ(d.summary, "Plan step overwrote a configured value");
    // Keeps the detail up to and including the full stop before the advice. If the advice is
    // absent, `find` gives npos, adding 1 wraps to 0 and the detail comes out empty, so the
    // comparison with the expected text fails and does not pass by accident.
    errors.push_back((d.attribute ? d.attribute->ToString() : "") + ": " + d.detail.substr(0, d.detail.find(". A plan step") + 1));
  }
  return errors;
}

// With a judge installed, a configured value the plan customisation overwrote is the plan's
// error, naming the type, the step and the attribute; what the engine itself plans (a stored
// form), a value the configuration leaves out, an absent block and the prior value kept are not.
TEST(PlanTest, TheStepJudgeHoldsWhatThePlanCustomisationPlans) {
  // `step` is the whole plan customisation of a case. `judged` is false in one case, which shows
  // that the same overwrite goes through when no judge is installed.
  struct Case {
    std::string name, prior, config;
    std::function<Status(ResourceDiff&)> step;
    bool judged = true;
    std::vector<std::string> errors;  // "path: detail"
  };
  // Stored, configured and overwritten sizes are 3, 5 and 4 in the failing cases. As all three
  // differ, the message can only be right if it quotes the planned and the configured value, not
  // the prior one.
  const std::string stored = R"({"id":"1","name":"a","size":3,"contract":"ctr_1"})";
  const std::string overwrote =
      "size: t: its customize_diff planned an invalid value for t.size: planned 4 where the configuration has 5.";
  // The passing rows each show one excuse. `Clear` brings back the stored 3 in place of the
  // configured 5, which is the prior value kept. With `size` left out of the configuration, a 4
  // contradicts nothing. An empty `labels` list counts as an absent block, so filling it is
  // allowed. A configured contract "2" is planned as "ctr_2", but by the StateFunc and not by the
  // step.
  for (const Case& c : std::vector<Case>{
           {"overwrites, update", stored, R"({"name":"a","size":5})", [](ResourceDiff& d) { return d.SetNew("size", 4); },
            true, {overwrote}},
           {"overwrites, create", "", R"({"name":"a","size":5})", [](ResourceDiff& d) { return d.SetNew("size", 4); },
            true, {overwrote}},
           {"overwrites, no judge", stored, R"({"name":"a","size":5})",
            [](ResourceDiff& d) { return d.SetNew("size", 4); }, false, {}},
           {"keeps the configured value", stored, R"({"name":"a","size":5})",
            [](ResourceDiff& d) { return d.SetNew("size", 5); }, true, {}},
           {"keeps the prior value", stored, R"({"name":"a","size":5})", [](ResourceDiff& d) { return d.Clear("size"); },
            true, {}},
           {"sets what is left out", stored, R"({"name":"a"})", [](ResourceDiff& d) { return d.SetNew("size", 4); },
            true, {}},
           {"fills an absent block", stored, R"({"name":"a","size":5,"labels":[]})",
            [](ResourceDiff& d) { return d.SetNew("labels", Val(std::vector<Val>{Val(std::map<std::string, Val>{{"k", Val("x")}})})); },
            true, {}},
           {"the engine's stored form", stored, R"({"name":"a","contract":"2"})",
            [](ResourceDiff& d) { return d.SetNew("size", 4); }, true, {}},
           {"the same value as the row compares it", stored, R"({"name":"a","doc":"abc"})",
            [](ResourceDiff& d) { return d.SetNew("doc", "ABC"); }, true, {}},
           {"another value as the row compares it", stored, R"({"name":"a","doc":"abc"})",
            [](ResourceDiff& d) { return d.SetNew("doc", "xyz"); }, true,
            {"doc: t: its customize_diff planned an invalid value for t.doc: planned \"xyz\" where the "
             "configuration has \"abc\"."}},
       }) {
    // Built afresh for each case, and without ForceNew on `name` or `contract`, unlike the shared
    // schema above. A changed contract is thus an in-place update here, and the stored object
    // stays the one that is planned against.
    Resource r;
    r.schema = {
        {"name", String().Required()},
        {"size", Int().Optional().Computed()},
        {"contract", String().Optional().StateFunc(AddCtrPrefix)},
        {"labels", ListOf(Block({{"k", String().Optional()}})).Optional().Computed()},
        {"doc", String().Optional().Computed().DiffSuppress(
                    [](std::string_view, std::string_view a, std::string_view b, const ResourceData&) {
                      // The judge uses the row's own comparison: "ABC" planned for a configured
                      // "abc" is the same value, while "xyz" is another and is reported.
                      return ToLowerASCII(a) == ToLowerASCII(b);
                    })},
    };
    // Captures the case by reference, which is sound because the plan runs inside this iteration
    // while `c` is still alive.
    r.customize_diff = [&c](const Context&, ResourceDiff& d, const Meta&) { return c.step(d); };
    EXPECT_EQ(JudgedPlan(r, c.prior, c.config, c.judged), c.errors) << c.name;
  }
}

// The rows' diff suppressions are judged as a step of the type's: one that keeps the prior value
// in place of a configured one passes, as Terraform lets it, but one that keeps nothing (a create,
// or no prior value) where the configuration writes one overwrites it. A nested row's counts too;
// an attribute the type states its comparison keeps out of the plan does not.
TEST(PlanTest, TheStepJudgeHoldsWhatDiffSuppressionPlans) {
  // "auto" is taken as the same as anything, the prior value or none.
  const DiffSuppressFunc same = [](std::string_view, std::string_view o, std::string_view n, const ResourceData&) {
    return ToLowerASCII(o) == ToLowerASCII(n) || n == "auto";
  };
  Resource r;
  r.schema = {
      {"name", String().Required()},
      {"mode", String().Optional().DiffSuppress(same)},
      {"rule", ListOf(Block({{"mode", String().Optional().DiffSuppress(same)}})).Optional()},
  };
  struct Case {
    std::string name, prior, config;
    // `judged` and `stated` come last with defaults, so a row names them only where it departs
    // from a judged plan of an unstated attribute.
    std::vector<std::string> errors;  // "path: detail"
    bool judged = true;
    bool stated = false;  // `mode` is stated unplanned
  };
  // Stored with a capital letter so that a configured "fast" differs as text but not under the
  // comparison, and the suppression really is asked.
  const std::string stored = R"({"id":"1","name":"a","mode":"Fast","rule":[{"mode":"slow"}]})";
  // The nested row is reported at `rule`, its top-level attribute, and the message quotes the
  // whole list. With an object stored but no `mode` in it, "auto" fails just as on a create: what
  // counts is whether there is a prior value, not whether there is a prior object.
  for (const Case& c : std::vector<Case>{
           {"the prior value in another case", stored, R"({"name":"a","mode":"fast","rule":[{"mode":"SLOW"}]})", {}},
           {"the prior value in place of another", stored, R"({"name":"a","mode":"auto","rule":[{"mode":"slow"}]})",
            {}},
           {"nothing in place of a created value", "", R"({"name":"a","mode":"auto"})",
            {"mode: t: its diff suppression planned an invalid value for t.mode: planned null where the configuration "
             "has \"auto\"."}},
           {"nothing in place of a value the prior lacks", R"({"id":"1","name":"a"})", R"({"name":"a","mode":"auto"})",
            {"mode: t: its diff suppression planned an invalid value for t.mode: planned null where the configuration "
             "has \"auto\"."}},
           {"nothing in a nested row", "", R"({"name":"a","rule":[{"mode":"auto"}]})",
            {"rule: t: its diff suppression planned an invalid value for t.rule: planned [{ mode = null }] where the "
             "configuration has [{ mode = \"auto\" }]."}},
           {"no judge", "", R"({"name":"a","mode":"auto"})", {}, false},
           {"stated unplanned", R"({"id":"1","name":"a"})", R"({"name":"a","mode":"auto"})", {}, true, true},
       }) {
    // The resource is shared by all the cases, so the statement is cleared each round. Otherwise
    // one case could excuse `mode` for those after it, and their order would start to matter.
    r.stated = {};
    if (c.stated) r.stated = {value::Stated::Unplanned("mode", "An import keeps no mode.")};
    EXPECT_EQ(JudgedPlan(r, c.prior, c.config, c.judged), c.errors) << c.name;
  }
}

// An argument stated to go out only with another's change is held to its configured value as any
// other: the statement is the page's, and an unknown in its place is the judge's unless the step
// found it undecided (below).
TEST(PlanTest, TheJudgeHoldsAnArgumentSentWithAnotherAsAnyOther) {
  // Neither attribute forces a replacement and both are Optional and Computed, so the step is
  // allowed to plan over them and the judge alone decides.
  Resource r;
  r.schema = {{"name", String().Required()}, {"note", String().Optional().Computed()},
              {"size", Int().Optional().Computed()}};
  struct Case {
    std::string name;
    std::function<Status(ResourceDiff&)> step;
    std::vector<std::string> errors;  // "path: detail"
  };
  // The configuration used below differs from this in `note` ("new") and `size` (5) but not in
  // `name`. The statement ties `note` to `name`, which does not change, and the note is still held
  // to "new".
  const std::string stored = R"({"id":"1","name":"a","note":"old","size":3})";
  for (const Case& c : std::vector<Case>{
           {"the stated note unknown", [](ResourceDiff& d) { return d.SetNewComputed("note"); },
            {"note: t: its customize_diff planned an invalid value for t.note: planned (known after apply) where the "
             "configuration has \"new\"."}},
           {"the stated note overwritten", [](ResourceDiff& d) { return d.SetNew("note", "other"); },
            {"note: t: its customize_diff planned an invalid value for t.note: planned \"other\" where the "
             "configuration has \"new\"."}},
           {"another argument unknown", [](ResourceDiff& d) { return d.SetNewComputed("size"); },
            {"size: t: its customize_diff planned an invalid value for t.size: planned (known after apply) where the "
             "configuration has 5."}},
       }) {
    r.stated = {value::Stated::SentWith("note", {"name"})};
    // Set before the resource is planned in the same iteration; the reference to `c` does not
    // outlive the loop body in use.
    r.customize_diff = [&c](const Context&, ResourceDiff& d, const Meta&) { return c.step(d); };
    EXPECT_EQ(JudgedPlan(r, stored, R"({"name":"a","note":"new","size":5})", true), c.errors) << c.name;
  }
}

// A step that cannot tell, while a value it turns on is unknown, whether an argument keeps its
// configured value or its prior one plans it unknown, and the judge lets that pass; with every
// such value known the step must decide, and an undecided call is its error. An unknown planned
// for another argument is still the judge's.
TEST(PlanTest, TheJudgeLetsAnArgumentUndecidedWhileItsDecidingValueIsUnknownBePlannedUnknown) {
  Resource r;
  r.schema = {{"name", String().Required()}, {"note", String().Optional().Computed()},
              {"size", Int().Optional().Computed()}};
  // Serves only to turn JSON into values of this type. The plans below use a resource built after
  // each case's step is set.
  OneResource t(r);
  const value::Value prior = t.J(R"({"id":"1","name":"a","note":"old","size":3})");
  const value::Value known = t.J(R"({"name":"a","note":"new","size":3})");
  // The same configuration with only the name unknown. `note` stays a known "new", so the one
  // thing that separates the first two cases is whether the deciding value is known.
  const value::Value later = known.WithAttr("name", value::Value::Unknown(value::Type::String()));
  // Names the argument left open and the keys that decide it. The call is accepted while `name` is
  // unknown and refused once it is known, because the step then has all it needs to choose.
  const auto undecided = [](ResourceDiff& d) { return d.SetNewUndecided("note", {"name"}); };
  struct Case {
    const char* what;
    std::function<Status(ResourceDiff&)> step;
    value::Value config;
    std::string error;  // the one error's summary and detail, up to the judge's advice
  };
  const Case cases[] = {
      {"undecided while the name is unknown", undecided, later, ""},
      {"undecided with the name known", undecided, known, "SetNewUndecided: note is decided by known values alone"},
      {"another argument unknown beside it",
       [&](ResourceDiff& d) -> Status {
         // Both calls belong to one step, so the excuse for `note` is shown not to spread to
         // `size`. The macro returns at once if the first call is refused, and the second is then
         // not reached.
         TIVRAK_RETURN_IF_ERROR(undecided(d));
         return d.SetNewComputed("size");
       },
       later,
       "Plan step overwrote a configured value: t: its customize_diff planned an invalid value for t.size: planned "
       "(known after apply) where the configuration has 3."},
  };
  // Stays installed across the whole loop. The body uses expectations only, with no assertion that
  // could return before the judge is removed after the loop.
  value::plan_judge::Install(value::testutil::TopLevelCheck());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    r.customize_diff = [&c](const Context&, ResourceDiff& d, const Meta&) { return c.step(d); };
    // A new resource for each case, made after `customize_diff` is assigned, so that it plans with
    // this case's step.
    OneResource one(r);
    auto resp = one.Plan(prior, c.config);
    std::string errors;
    for (const Diagnostic& d : resp.diagnostics) {
      if (d.severity != value::Severity::kError) continue;
      // The refusal of a decided argument has only a summary, so the colon is added just where
      // there is a detail. The judge's error has both, and its detail is cut after the full stop
      // that precedes the advice.
      errors += d.summary + (d.detail.empty() ? "" : ": " + d.detail.substr(0, d.detail.find(". A plan step") + 1));
    }
    EXPECT_EQ(errors, c.error);
    if (c.error.empty()) {
      // No error is not enough: the note must actually be planned unknown and not quietly fall
      // back to "new" or "old".
      EXPECT_FALSE(resp.planned_state.GetAttr("note").IsKnown());
    }
  }
  value::plan_judge::Install(nullptr);
}

// A declared rule that refuses the plan is the one error; the judge has nothing to add.
TEST(PlanTest, ARefusalComesBeforeTheJudge) {
  // Puts both kinds of error in one plan. The step plans 4 for a configured 5, which the judge
  // would report by itself, and the rule refuses as well; only the rule's text may come out.
  Resource r;
  r.schema = {{"name", String().Required()}, {"size", Int().Optional().Computed()}};
  r.customize_diff = [](const Context&, ResourceDiff& d, const Meta&) { return d.SetNew("size", 4); };
  r.rules = {PlanCheck("A size is not 5.", [](const ResourceDiff& d, const Meta&) -> Status {
    // Reads the raw configuration because the planned size is already the step's 4 at this point.
    // Any written size is refused, and a missing one is accepted.
    return d.GetRawConfig().GetAttr("size").IsNull() ? Ok() : Error::New("size refused");
  })};
  OneResource t(r);
  value::plan_judge::Install(value::testutil::TopLevelCheck());
  auto resp = t.Plan(t.J(R"({"id":"1","name":"a","size":3})"), t.J(R"({"name":"a","size":5})"));
  value::plan_judge::Install(nullptr);
  EXPECT_EQ(testutil::Summaries(resp.diagnostics), "size refused");
}

// A rule within a block list reads a value known only at apply as unknown, not as its zero, so it
// refuses nothing the value once known may make valid; the same value known and empty is refused.
TEST(PlanTest, ARuleWithinABlockListTakesAValueKnownOnlyAtApply) {
  // The same block is planned twice, first with `path` unknown and then with it known and empty.
  // Only the second breaks the rule, since an unknown may still turn out to be a text.
  Resource r;
  r.schema = {{"probe", ListOf(Block({{"protocol", String().Required()}, {"path", String().Optional()}}))
                            .Optional()}};
  r.rules = {value::Rule::RequiredWhen("path", value::When::Is("protocol", {"HTTP"}))
                 .Within("probe")
                 .At(value::RuleStep::kPlan)};
  OneResource t(r);
  const value::Value written = t.J(R"({"probe":[{"protocol":"HTTP","path":""}]})");
  // A value is changed by making a new one, so the list is taken apart, one element is replaced
  // and the list is put together again.
  std::vector<value::Value> probes = written.GetAttr("probe").Elements();
  probes[0] = probes[0].WithAttr("path", value::Value::Unknown(value::Type::String()));
  // Read in a statement of its own: the order in which arguments are evaluated is unspecified, so
  // taking the type from `probes[0]` in the call that also moves `probes` could read an emptied
  // vector.
  const value::Type probe = probes[0].type();
  const value::Value later = written.WithAttr("probe", value::Value::List(probe, std::move(probes)));
  // The default-made value is the missing prior state, so both plans here are creates.
  auto unknown = t.Plan(value::Value(), later);
  EXPECT_FALSE(unknown.diagnostics.HasError()) << testutil::Summaries(unknown.diagnostics);
  auto empty = t.Plan(value::Value(), written);
  EXPECT_TRUE(empty.diagnostics.HasError());
}

// The stored name is "a" and the configuration starts with the same "a" before it is made unknown,
// so the replacement comes from the unknown alone. It might turn out to be "a" again, but the plan
// cannot count on that.
TEST(PlanTest, UnknownConfigOfForceNewAttributeReplaces) {
  OneResource t(Primitives());
  value::Value cfg = t.J(R"({"name":"a"})").WithAttr("name", value::Value::Unknown(value::Type::String()));
  auto resp = t.Plan(t.J(R"({"id":"1","name":"a","status":"ok","port":80,"enabled":false})"), cfg);
  ASSERT_EQ(resp.requires_replace.size(), 1u);
  EXPECT_EQ(resp.requires_replace[0].ToString(), "name");
  EXPECT_FALSE(resp.planned_state.GetAttr("name").IsKnown());
}

// Checks which path is named when the changed key lies inside a collection. A list element has an
// index and a map entry a key, so the path can go down to them; a change in a set is reported
// once, at the set.
TEST(PlanTest, ReplacementPathsOfNestedAndCollectionKeys) {
  Resource r;
  r.schema = {
      {"rule", ListOf(Block({{"port", Int().Required().ForceNew()}, {"note", String().Optional()}})).Optional()},
      {"zones", SetOf(String()).Optional().ForceNew()},
      {"labels", MapOf(String()).Optional().ForceNew()},
  };
  OneResource t(r);
  // Every case starts from this object and changes a single thing. The first changes
  // `rule[0].note`, which is not ForceNew, and so shows that a sibling's ForceNew does not spread
  // within a block.
  value::Value prior = t.J(R"({"id":"1","rule":[{"port":1,"note":"a"}],"zones":["a"],"labels":{"k":"v"}})");
  struct Case {
    const char* config;
    std::vector<std::string> replace;
  } cases[] = {
      {R"({"rule":[{"port":1,"note":"b"}],"zones":["a"],"labels":{"k":"v"}})", {}},
      {R"({"rule":[{"port":2,"note":"a"}],"zones":["a"],"labels":{"k":"v"}})", {"rule[0].port"}},
      {R"({"rule":[{"port":1,"note":"a"}],"zones":["a","b"],"labels":{"k":"v"}})", {"zones"}},
      {R"({"rule":[{"port":1,"note":"a"}],"zones":["a"],"labels":{"k":"w"}})", {"labels[\"k\"]"}},
  };
  for (const auto& c : cases) {
    auto resp = t.Plan(prior, t.J(c.config));
    std::vector<std::string> got;
    for (const auto& p : resp.requires_replace) got.push_back(p.ToString());
    EXPECT_EQ(got, c.replace) << c.config;
    // Ties the two answers together: the stored ID is kept in an update and unknown in a
    // replacement, where the object is planned again as a create.
    EXPECT_EQ(resp.planned_state.GetAttr("id").IsKnown(), c.replace.empty()) << c.config;
  }
}

// ---- collections: empty and null, lists, maps ----

Resource Collections() {
  Resource r;
  // The block mixes a required, a defaulted and a computed field, so that planning an element has
  // to take values from the configuration, the schema and the prior state.
  r.schema = {
      {"tags", MapOf(String()).Optional()},
      {"names", ListOf(String()).Optional()},
      {"zones", SetOf(String()).Optional()},
      {"rule", ListOf(Block({{"port", Int().Required()}, {"proto", String().Optional().Default("tcp")},
                             {"rule_id", String().Computed()}}))
                   .Optional()},
  };
  return r;
}

// The two cases mirror each other: empty stored with null configured, then null stored with empty
// configured.
TEST(PlanTest, EmptyAndNullCollectionsAreTheSame) {
  OneResource t(Collections());
  struct Case {
    const char* prior;
    const char* config;
  } cases[] = {
      {R"({"id":"1","tags":{},"names":[],"zones":[],"rule":[]})", R"({"rule":[]})"},
      {R"({"id":"1","rule":[]})", R"({"tags":{},"names":[],"zones":[],"rule":[]})"},
  };
  for (const auto& c : cases) {
    value::Value prior = t.J(c.prior);
    auto resp = t.Plan(prior, t.J(c.config));
    // Compared with the prior and not with the configuration: the stored spelling wins. If the
    // configured one did, swapping `{}` for nothing would show as a change in a plan that has
    // nothing to do.
    EXPECT_EQ(resp.planned_state, prior) << c.prior << " with " << c.config;
    EXPECT_TRUE(resp.requires_replace.empty());
  }
}

// Element 0 leaves out `proto` and `rule_id`. The default "tcp" equals the stored text and "r1" is
// kept, so the element comes out unchanged. Element 1 has no prior element at its index, so its
// own "udp" is used and its computed field has no value to keep.
TEST(PlanTest, BlockElementsKeepComputedFieldsAndGetDefaults) {
  OneResource t(Collections());
  value::Value prior = t.J(R"({"id":"1","rule":[{"port":1,"proto":"tcp","rule_id":"r1"}]})");
  auto resp = t.Plan(prior, t.J(R"({"rule":[{"port":1},{"port":2,"proto":"udp"}]})"));
  value::Value rules = resp.planned_state.GetAttr("rule");
  // Asserted first, since the lines below index into the list.
  ASSERT_EQ(rules.Length(), 2u);
  EXPECT_EQ(rules.Index(0), prior.GetAttr("rule").Index(0));
  EXPECT_EQ(rules.Index(1).GetAttr("proto").AsString(), "udp");
  // The new element's computed field will be known after apply.
  EXPECT_FALSE(rules.Index(1).GetAttr("rule_id").IsKnown());
}

// ---- diff suppression: once per differing flattened key ----

struct Call {
  // One question put to a suppression function, copied into strings because the function receives
  // views that need not outlive the call.
  std::string key, old_value, new_value;
  // `ElementsAre` compares the recorded calls with this, so all three texts have to match.
  bool operator==(const Call&) const = default;
};
// Lets the test library print a call as "key(old->new)" on a mismatch and not as raw bytes.
std::ostream& operator<<(std::ostream& os, const Call& c) {
  return os << c.key << "(" << c.old_value << "->" << c.new_value << ")";
}

// Pins down the questions as well as the answer. From ["a","b"] to ["b","a","c"] the count goes
// from 2 to 3, both old positions differ and position 2 exists only on the new side, where the old
// text is empty. That makes four calls, the count first.
TEST(PlanTest, DiffSuppressIsAskedPerFlattenedKeyIncludingCount) {
  std::vector<Call> calls;
  Resource r;
  r.schema = {{"target", ListOf(String())
                             .Optional()
                             .DiffSuppress([&](std::string_view k, std::string_view o, std::string_view n,
                                               const ResourceData&) {
                               calls.push_back({std::string(k), std::string(o), std::string(n)});
                               // Everything is judged equal, the count included, so the plan falls
                               // back to the stored two-element list.
                               return true;
                             })}};
  OneResource t(r);
  value::Value prior = t.J(R"({"id":"1","target":["a","b"]})");
  auto resp = t.Plan(prior, t.J(R"({"target":["b","a","c"]})"));
  EXPECT_THAT(calls, ElementsAre(Call{"target.#", "2", "3"}, Call{"target.0", "a", "b"}, Call{"target.1", "b", "a"},
                                 Call{"target.2", "", "c"}));
  EXPECT_EQ(resp.planned_state, prior);
}

TEST(PlanTest, SuppressKeepsOnlyTheKeysItJudgesEqual) {
  // Order-insensitive comparison on elements, but a real count change shows.
  Resource r;
  r.schema = {{"target", ListOf(String()).Optional().DiffSuppress(
                             [](std::string_view k, std::string_view, std::string_view, const ResourceData&) {
                               // Only the count is let through: it becomes 3 while the changes of
                               // "target.0", "target.1" and "target.2" are dropped. Nothing is
                               // stored for the last of these, so it has no value to fall back to.
                               return k != "target.#";
                             })}};
  OneResource t(r);
  auto resp = t.Plan(t.J(R"({"id":"1","target":["a","b"]})"), t.J(R"({"target":["x","y","c"]})"));
  // Count taken from config, elements 0 and 1 kept, the new element 2 suppressed too (absent):
  // the planned list has the new count with the old elements and a null third.
  auto planned = resp.planned_state.GetAttr("target");
  ASSERT_EQ(planned.Length(), 3u);
  EXPECT_EQ(planned.Index(0).AsString(), "a");
  EXPECT_EQ(planned.Index(1).AsString(), "b");
  EXPECT_TRUE(planned.Index(2).IsNull());
}

// A function set on a list also answers for the fields of its blocks. The count is 1 on both
// sides, so no "dest.#" is asked about, and the fields come in the order of their keys, `token`
// before `url`, though the schema declares them the other way round.
TEST(PlanTest, ListLevelSuppressIsAskedAboutNestedBlockKeys) {
  std::vector<std::string> keys;
  Resource r;
  r.schema = {{"dest", ListOf(Block({{"url", String().Optional()}, {"token", String().Optional()}}))
                           .Optional()
                           .MaxItems(1)
                           .DiffSuppress([&](std::string_view k, std::string_view, std::string_view n,
                                             const ResourceData&) {
                             keys.emplace_back(k);
                             // A token missing from the configuration arrives as an empty new
                             // text, so the stored "secret" stays. The change of `url` from "u1"
                             // to "u2" is not suppressed, and the planned block ends up with one
                             // value from each side.
                             return k == "dest.0.token" && n.empty();
                           })}};
  OneResource t(r);
  value::Value prior = t.J(R"({"id":"1","dest":[{"url":"u1","token":"secret"}]})");
  auto resp = t.Plan(prior, t.J(R"({"dest":[{"url":"u2"}]})"));
  EXPECT_THAT(keys, ElementsAre("dest.0.token", "dest.0.url"));
  EXPECT_EQ(resp.planned_state, t.J(R"({"id":"1","dest":[{"url":"u2","token":"secret"}]})"));
}

// A block list matched by a key plans the configured blocks in the prior's order, arranged by the
// keys alone: a value known only at apply stands where the plan at apply puts its known value.
TEST(PlanTest, AListMatchedByAKeyPlansTheConfiguredBlocksInThePriorOrder) {
  // `dc` identifies a block and `weight` is ordinary content, so a changed weight must stay with
  // its key when the blocks are put back in order.
  Resource r;
  r.schema = {{"target", ListOf(Block({{"dc", Int().Optional()}, {"weight", String().Optional()}}))
                             .Optional()
                             .MatchedBy("dc")}};
  OneResource t(r);
  const value::Value prior = t.J(R"({"id":"1","target":[{"dc":1,"weight":"a"},{"dc":2,"weight":"b"}]})");
  // The configuration's target `i` with `attr` not yet known.
  const auto later = [&](const std::string& cfg, size_t i, const char* attr) {
    value::Value c = t.J(cfg);
    std::vector<value::Value> targets = c.GetAttr("target").Elements();
    // Copied before the element is replaced on the next line, and the element type below is
    // likewise read before the vector is moved away.
    const value::Type type = *targets[i].type().AttributeType(attr);
    targets[i] = targets[i].WithAttr(attr, value::Value::Unknown(type));
    const value::Type element = targets[0].type();
    return c.WithAttr("target", value::Value::List(element, std::move(targets)));
  };
  struct Case {
    const char* what;
    value::Value config, planned;
  };
  // Blocks with a stored key take the prior's places, and new ones follow: keys written 3, 2, 1
  // are planned 1, 2, 3. With the key of the first written block unknown, `dc` 1 takes the first
  // place, and the other block lands second whether it turns out to be 2 or a new key, so only its
  // `dc` is unknown. The indexes given to `later` differ between configuration and plan because
  // the plan is already reordered.
  const Case cases[] = {
      {"reordered", t.J(R"({"target":[{"dc":2,"weight":"b"},{"dc":1,"weight":"a"}]})"), prior},
      {"reordered and changed", t.J(R"({"target":[{"dc":2,"weight":"b"},{"dc":1,"weight":"c"}]})"),
       t.J(R"({"id":"1","target":[{"dc":1,"weight":"c"},{"dc":2,"weight":"b"}]})")},
      {"a new block written first", t.J(R"({"target":[{"dc":3,"weight":"x"},{"dc":2,"weight":"b"},{"dc":1,"weight":"a"}]})"),
       t.J(R"({"id":"1","target":[{"dc":1,"weight":"a"},{"dc":2,"weight":"b"},{"dc":3,"weight":"x"}]})")},
      {"one left", t.J(R"({"target":[{"dc":2,"weight":"b"}]})"), t.J(R"({"id":"1","target":[{"dc":2,"weight":"b"}]})")},
      {"a value not yet known", later(R"({"target":[{"dc":2,"weight":"b"},{"dc":1,"weight":"a"}]})", 1, "weight"),
       later(R"({"id":"1","target":[{"dc":1,"weight":"a"},{"dc":2,"weight":"b"}]})", 0, "weight")},
      {"a key not yet known", later(R"({"target":[{"dc":2,"weight":"b"},{"dc":1,"weight":"a"}]})", 0, "dc"),
       later(R"({"id":"1","target":[{"dc":1,"weight":"a"},{"dc":2,"weight":"b"}]})", 1, "dc")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto resp = t.Plan(prior, c.config);
    ASSERT_FALSE(resp.diagnostics.HasError()) << testutil::Summaries(resp.diagnostics);
    EXPECT_EQ(resp.planned_state, c.planned);
  }
}

// A key not known yet may be one the prior holds or a new one: each place the outcome could change
// is planned unknown (every value of a block there), so the plan at apply agrees with the first
// whichever key comes; a place every outcome fills alike keeps what the configuration gives. A
// list of texts in any order is arranged by the texts themselves.
TEST(PlanTest, AListMatchedByAKeyNotYetKnownPlansUnknownWhereTheOutcomeCouldMoveAnElement) {
  // Two kinds of matching in one resource: blocks by a named field, texts by the whole text. Both
  // have a prior of two elements, which is enough for an unknown to stand either for a stored one
  // or for a new one.
  Resource r;
  r.schema = {{"target", ListOf(Block({{"dc", Int().Optional()}, {"weight", String().Optional()}}))
                             .Optional()
                             .MatchedBy("dc")},
              {"anchors", ListOf(String()).Optional().InAnyOrder()}};
  OneResource t(r);
  const value::Value prior =
      t.J(R"({"id":"1","target":[{"dc":1,"weight":"a"},{"dc":2,"weight":"b"}],"anchors":["x","y"]})");
  // `v` with the named members of the elements of `list` not yet known ("*": the element's every
  // member, "": the element itself).
  const auto later = [&](value::Value v, const char* list, std::map<size_t, std::string> unknown) {
    std::vector<value::Value> elems = v.GetAttr(list).Elements();
    const value::Type element = elems[0].type();
    for (const auto& [i, attr] : unknown) {
      // An element made unknown as a whole is finished here. This is the case for the texts, which
      // have no members to walk through.
      if (attr.empty()) {
        elems[i] = value::Value::Unknown(element);
        continue;
      }
      // Goes through the element type's members so that "*" works without naming them and each
      // unknown gets its member's own type.
      for (const auto& [name, type] : element.Attributes()) {
        if (attr == "*" || attr == name) elems[i] = elems[i].WithAttr(name, value::Value::Unknown(type));
      }
    }
    return v.WithAttr(list, value::Value::List(element, std::move(elems)));
  };
  // This helper and `anchors` hold the other list at its stored value, so a case moves only the
  // list it is about.
  const auto targets = [&](const std::string& list) {
    return t.J(R"({"target":)" + list + R"(,"anchors":["x","y"]})");
  };
  const auto anchors = [&](const std::string& list) {
    return t.J(R"({"target":[{"dc":1,"weight":"a"},{"dc":2,"weight":"b"}],"anchors":)" + list + "}");
  };
  const auto planned = [&](const std::string& list) {
    return t.J(R"({"id":"1","target":)" + list + R"(,"anchors":["x","y"]})");
  };
  struct Case {
    const char* what;
    value::Value config, planned;
  };
  // In the first case the configured keys are (?, 2). If ? is 1 the plan is 1, 2; if it is 3 the
  // plan is 2, 3 with the first block moved last, so both places could change and are wholly
  // unknown. With (1, ?) the second block stays second in either outcome, and only its key is
  // unknown. With (2, 1, ?) both stored keys are already used, so the third must be new and comes
  // last.
  const Case cases[] = {
      {"the first key unknown, the prior's first or new",
       later(targets(R"([{"dc":1,"weight":"a"},{"dc":2,"weight":"b"}])"), "target", {{0, "dc"}}),
       later(planned(R"([{"dc":1,"weight":"a"},{"dc":2,"weight":"b"}])"), "target", {{0, "*"}, {1, "*"}})},
      {"the last key unknown, the prior's last or new",
       later(targets(R"([{"dc":1,"weight":"a"},{"dc":2,"weight":"c"}])"), "target", {{1, "dc"}}),
       later(planned(R"([{"dc":1,"weight":"a"},{"dc":2,"weight":"c"}])"), "target", {{1, "dc"}})},
      {"an added key unknown, which no prior key can be",
       later(targets(R"([{"dc":2,"weight":"b"},{"dc":1,"weight":"a"},{"dc":3,"weight":"x"}])"), "target",
             {{2, "dc"}}),
       later(planned(R"([{"dc":1,"weight":"a"},{"dc":2,"weight":"b"},{"dc":3,"weight":"x"}])"), "target",
             {{2, "dc"}})},
      {"texts reordered", anchors(R"(["y","x"])"), prior},
      {"texts reordered, one added", anchors(R"(["z","y","x"])"),
       t.J(R"({"id":"1","target":[{"dc":1,"weight":"a"},{"dc":2,"weight":"b"}],"anchors":["x","y","z"]})")},
      {"a text unknown, the prior's other or new", later(anchors(R"(["y","x"])"), "anchors", {{0, ""}}),
       later(prior, "anchors", {{1, ""}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto resp = t.Plan(prior, c.config);
    ASSERT_FALSE(resp.diagnostics.HasError()) << testutil::Summaries(resp.diagnostics);
    EXPECT_EQ(resp.planned_state, c.planned) << resp.planned_state.DebugString();
  }
}

// A value fixed once stored: a change, a value known only at apply included, plans the stored one
// and no replacement; where the state holds none, the configured one replaces the object.
TEST(PlanTest, AValueFixedOnceStoredPlansTheStoredOneWhateverIsConfigured) {
  // `group` is ForceNew too, so without FixedOnceStored a configured 7 against the stored 1 would
  // replace the object. `size` is there to show that an ordinary change in the same plan still
  // goes through.
  Resource r;
  r.schema = {{"group", Int().Optional().ForceNew().FixedOnceStored()}, {"size", Int().Optional()}};
  OneResource t(r);
  const value::Value stored = t.J(R"({"id":"1","group":1,"size":1})");
  // Takes the place of a configured 7 in the second round. An unknown on a ForceNew attribute
  // normally plans a replacement, but here the stored 1 settles the value beforehand.
  const value::Value unknown =
      t.J(R"({"size":2})").WithAttr("group", value::Value::Unknown(value::Type::Number()));
  for (const value::Value& config : {t.J(R"({"group":7,"size":2})"), unknown}) {
    SCOPED_TRACE(config.DebugString());
    auto resp = t.Plan(stored, config);
    ASSERT_FALSE(resp.diagnostics.HasError()) << testutil::Summaries(resp.diagnostics);
    EXPECT_EQ(resp.planned_state, t.J(R"({"id":"1","group":1,"size":2})"));
    EXPECT_TRUE(resp.requires_replace.empty());
  }
  // The size is equal on both sides and the state holds no group, so the replacement can come only
  // from the configured 7. There is nothing stored to hold on to, and ForceNew works as usual.
  auto none = t.Plan(t.J(R"({"id":"1","size":1})"), t.J(R"({"group":7,"size":1})"));
  ASSERT_FALSE(none.diagnostics.HasError()) << testutil::Summaries(none.diagnostics);
  ASSERT_EQ(none.requires_replace.size(), 1u);
  EXPECT_EQ(none.requires_replace[0].ToString(), "group");
}

TEST(PlanTest, DiffSuppressReadsChangesAndRawConfig) {
  Resource r;
  r.schema = {
      {"notes", String().Optional().DiffSuppress([](std::string_view, std::string_view, std::string_view,
                                                    const ResourceData& d) {
         // Notes alone do not make a change.
         return !d.HasChange("rules") && !d.GetRawConfig().GetAttr("rules").IsNull();
       })},
      {"rules", String().Optional()},
  };
  OneResource t(r);
  value::Value prior = t.J(R"({"id":"1","notes":"old","rules":"r"})");
  EXPECT_EQ(t.Plan(prior, t.J(R"({"notes":"new","rules":"r"})")).planned_state, prior);
  EXPECT_EQ(t.Plan(prior, t.J(R"({"notes":"new","rules":"r2"})")).planned_state,
            t.J(R"({"id":"1","notes":"new","rules":"r2"})"));
}

// ---- sets and hashing ----

TEST(PlanTest, CustomHashDefinesIdentityAndKeepsComputedFields) {
  Resource r;
  // An element is identified by `from` and `to` alone. The dot keeps pairs such as "a","bc" and
  // "ab","c" from running together into one text. `kind` and `status` stay out, so a change of
  // either leaves an element matched with its stored one.
  r.schema = {{"host", SetOf(Block({{"from", String().Required()},
                                    {"to", String().Required()},
                                    {"kind", String().Optional()},
                                    {"status", String().Computed()}}))
                           .Optional()
                           .Hash([](const Val& v) { return HashString(v["from"].String() + "." + v["to"].String()); })}};
  OneResource t(r);
  value::Value prior =
      t.J(R"({"id":"1","host":[{"from":"a","to":"b","kind":"x","status":"done"},{"from":"c","to":"d","status":"ok"}]})");
  // Reordered in config: same set, no change.
  EXPECT_EQ(t.Plan(prior, t.J(R"({"host":[{"from":"c","to":"d"},{"from":"a","to":"b","kind":"x"}]})")).planned_state,
            prior);
  // A field outside the hash changes in place: the element keeps its computed status.
  auto resp = t.Plan(prior, t.J(R"({"host":[{"from":"a","to":"b","kind":"y"},{"from":"c","to":"d"}]})"));
  // "a.b" is the identity before and after, so the new `kind` "y" joins the stored element and its
  // "done" survives. If `kind` were hashed, this would be a removal and an addition, and the
  // status would be unknown.
  EXPECT_EQ(resp.planned_state,
            t.J(R"({"id":"1","host":[{"from":"a","to":"b","kind":"y","status":"done"},{"from":"c","to":"d","status":"ok"}]})"));
}

TEST(PlanTest, ARemovedSetElementLeavesNothingBehind) {
  Resource r;
  r.schema = {{"item", SetOf(Block({{"v", String().Optional()}, {"note", String().Optional()},
                                    {"tags", SetOf(String()).Optional()}}))
                           .Optional()}};
  OneResource t(r);
  // The stored "a" holds an empty note and an empty tag set, values that count as equal to null.
  // Were the elements merged key by key, those could be kept as unchanged and stay in the plan as
  // an extra, nearly empty element.
  value::Value prior = t.J(R"({"id":"1","item":[{"v":"a","note":"","tags":[]},{"v":"b","note":"x","tags":["t"]}]})");
  // "a" becomes "c": its element goes whole, its empty note and tags too.
  auto resp = t.Plan(prior, t.J(R"({"item":[{"v":"c"},{"v":"b","note":"x","tags":["t"]}]})"));
  value::Value items = resp.planned_state.GetAttr("item");
  // The length is checked before the values are gathered, because the `std::set` below would
  // swallow a duplicate. That set is used because the order of a set's elements is not something
  // to rely on.
  ASSERT_EQ(items.Length(), 2u) << items.DebugString();
  std::set<std::string> values;
  for (const auto& e : items.Elements()) values.insert(e.GetAttr("v").AsString());
  EXPECT_EQ(values, (std::set<std::string>{"b", "c"}));
  // Removing it outright leaves only "b".
  resp = t.Plan(prior, t.J(R"({"item":[{"v":"b","note":"x","tags":["t"]}]})"));
  EXPECT_EQ(resp.planned_state.GetAttr("item").Length(), 1u) << resp.planned_state.DebugString();
}

// The configuration cannot give `at`, so its element hashes without "t1". If the computed field
// counted in the hash, the stored and the configured element would not match, and an unchanged set
// would show a change.
TEST(PlanTest, DefaultSetHashIgnoresComputedOnlyFields) {
  Resource r;
  r.schema = {{"item", SetOf(Block({{"v", String().Required()}, {"at", String().Computed()}})).Optional()}};
  OneResource t(r);
  value::Value prior = t.J(R"({"id":"1","item":[{"v":"a","at":"t1"}]})");
  EXPECT_EQ(t.Plan(prior, t.J(R"({"item":[{"v":"a"}]})")).planned_state, prior);
}

// ---- plan customisation ----

Resource WithCustomize(CustomizeDiffFunc f) {
  Resource r;
  // Three kinds of attribute that ResourceDiff tells apart: `name` belongs to the configuration,
  // `version` to the platform, and `rules` to either. None is ForceNew, so a change stays an
  // update unless the step itself asks for a replacement.
  r.schema = {
      {"name", String().Required()},
      {"version", Int().Computed()},
      {"rules", String().Optional().Computed()},
  };
  r.customize_diff = std::move(f);
  return r;
}

TEST(PlanTest, SetNewComputedOnlyForComputedAttributes) {
  // Kept outside the step and not returned from it. Returning the refusal would end the plan with
  // an error, and the accepted call for `version` could not be checked.
  Status from_name;
  OneResource t(WithCustomize([&](const Context&, ResourceDiff& d, const Meta&) -> Status {
    from_name = d.SetNewComputed("name");
    if (d.HasChange("name")) TIVRAK_RETURN_IF_ERROR(d.SetNewComputed("version"));
    return Ok();
  }));
  auto resp = t.Plan(t.J(R"({"id":"1","name":"a","version":3})"), t.J(R"({"name":"b"})"));
  ASSERT_FALSE(resp.diagnostics.HasError());
  ASSERT_FALSE(from_name.ok());
  EXPECT_EQ(from_name.error().Message(), "SetNewComputed only operates on computed keys - name is not one");
  EXPECT_FALSE(resp.planned_state.GetAttr("version").IsKnown());
  // Planning a computed attribute anew does not touch the ID of an update.
  EXPECT_EQ(resp.planned_state.GetAttr("id").AsString(), "1");
}

// An update that gives the object a new ID (one naming a version) plans the implicit ID as
// known only after apply; a plan that leaves it alone keeps the stored one.
TEST(PlanTest, SetNewComputedOfTheImplicitIDPlansANewID) {
  OneResource t(WithCustomize([](const Context&, ResourceDiff& d, const Meta&) -> Status {
    // `id` is not in the schema, yet it is accepted here as computed. The guard matters: without
    // it a plan with no other change would still show a new ID, and the second plan below would
    // not equal the prior.
    if (d.HasChange("name")) return d.SetNewComputed("id");
    return Ok();
  }));
  const value::Value prior = t.J(R"({"id":"v1","name":"a","version":3})");
  auto changed = t.Plan(prior, t.J(R"({"name":"b"})"));
  ASSERT_FALSE(changed.diagnostics.HasError()) << testutil::Summaries(changed.diagnostics);
  EXPECT_FALSE(changed.planned_state.GetAttr("id").IsKnown());
  EXPECT_EQ(changed.planned_state.GetAttr("name").AsString(), "b");
  auto same = t.Plan(prior, t.J(R"({"name":"a"})"));
  EXPECT_EQ(same.planned_state, prior);
}

TEST(PlanTest, CustomizeDiffViewAndSetNew) {
  std::vector<std::string> changed;
  // Starts with a text the engine would not give, so the later check for "1" also proves that the
  // step ran.
  std::string id_seen = "unset";
  OneResource t(WithCustomize([&](const Context&, ResourceDiff& d, const Meta&) -> Status {
    changed = d.GetChangedKeysPrefix("");
    id_seen = d.Id();
    EXPECT_TRUE(d.NewValueKnown("name"));
    // Replaces the configured "raw2" and is not reported, because no judge is installed in this
    // test. The changed keys are read before this line, so they describe the engine's own plan and
    // not the step's.
    TIVRAK_RETURN_IF_ERROR(d.SetNew("rules", Val("canonical")));
    return Ok();
  }));
  auto resp = t.Plan(t.J(R"({"id":"1","name":"a","version":3,"rules":"raw"})"), t.J(R"({"name":"b","rules":"raw2"})"));
  EXPECT_THAT(changed, ElementsAre("name", "rules"));
  EXPECT_EQ(id_seen, "1");
  EXPECT_EQ(resp.planned_state, t.J(R"({"id":"1","name":"b","version":3,"rules":"canonical"})"));
}

// On a create there is no stored value to show, so a computed attribute reads as unknown unless
// the configuration gives it: `comments` is known and `status` is not. The unknown ones still
// count as changed, a nested "rule.0.rule_id" included.
TEST(PlanTest, CreateViewSeesComputedValuesAsNotYetKnown) {
  Resource r;
  r.schema = {{"name", String().Required()},
              {"status", String().Computed()},
              {"comments", String().Optional().Computed()},
              {"rule", ListOf(Block({{"port", Int().Optional()}, {"rule_id", String().Computed()}})).Optional()}};
  std::vector<bool> known;
  std::vector<std::string> changed;
  // Starts as true so that the expected false can only come from the step.
  bool exists = true;
  r.customize_diff = [&](const Context&, ResourceDiff& d, const Meta&) -> Status {
    known = {d.NewValueKnown("name"), d.NewValueKnown("status"), d.NewValueKnown("comments"),
             d.NewValueKnown("rule.0.rule_id")};
    exists = d.GetOkExists("status").second;
    changed = d.GetChangedKeysPrefix("");
    return Ok();
  };
  OneResource t(r);
  auto resp = t.Plan(t.Null(), t.J(R"({"name":"a","comments":"c","rule":[{"port":1}]})"));
  ASSERT_FALSE(resp.diagnostics.HasError());
  EXPECT_THAT(known, ElementsAre(true, false, true, false));
  EXPECT_FALSE(exists);
  EXPECT_THAT(changed, ElementsAre("comments", "name", "rule.#", "rule.0.port", "rule.0.rule_id", "status"));
}

// The configuration asks for "r2", and clearing the key puts the stored "r" back into the plan.
// `Clear` undoes the change; it does not plan a null.
TEST(PlanTest, ClearDropsPlannedChange) {
  OneResource t(WithCustomize([](const Context&, ResourceDiff& d, const Meta&) { return d.Clear("rules"); }));
  auto resp = t.Plan(t.J(R"({"id":"1","name":"a","version":3,"rules":"r"})"), t.J(R"({"name":"a","rules":"r2"})"));
  EXPECT_EQ(resp.planned_state.GetAttr("rules").AsString(), "r");
}

// The recorded IDs show the two passes: the step first sees "1" as an update, then an empty ID
// when the object is planned again as a create.
TEST(PlanTest, ReplacementIsPlannedAgainAsCreate) {
  std::vector<std::string> ids;
  OneResource t(WithCustomize([&](const Context&, ResourceDiff& d, const Meta&) -> Status {
    ids.push_back(d.Id());
    // The ID check limits the request to the first pass, as a create has nothing to replace. The
    // path found in that pass must outlast the second one, which does not ask again.
    if (d.HasChange("name") && !d.Id().empty()) TIVRAK_RETURN_IF_ERROR(d.ForceNew("name"));
    return Ok();
  }));
  auto resp = t.Plan(t.J(R"({"id":"1","name":"a","version":3})"), t.J(R"({"name":"b"})"));
  EXPECT_THAT(ids, ElementsAre("1", ""));
  ASSERT_EQ(resp.requires_replace.size(), 1u);
  EXPECT_EQ(resp.requires_replace[0].ToString(), "name");
  EXPECT_FALSE(resp.planned_state.GetAttr("version").IsKnown());
  EXPECT_FALSE(resp.planned_state.GetAttr("id").IsKnown());
}

TEST(PlanTest, CustomizeDiffCompositions) {
  // Makes a step that fails with a given text. The inner function copies the pointer, which is
  // fine for the string literals passed here, since they live as long as the program.
  auto fail = [](const char* text) {
    return [text](const Context&, ResourceDiff&, const Meta&) -> Status { return Error::New(text); };
  };
  int ran_after = 0;
  CustomizeDiffFunc count = [&](const Context&, ResourceDiff&, const Meta&) -> Status {
    ++ran_after;
    return Ok();
  };
  {
    OneResource t(WithCustomize(CustomizeDiffAll({fail("first"), count, fail("second")})));
    auto resp = t.Plan(t.Null(), t.J(R"({"name":"a"})"));
    // The combination runs all its steps and gathers the errors, so the counter between the two
    // failures is reached.
    EXPECT_EQ(testutil::Summaries(resp.diagnostics), "first\nsecond");
    EXPECT_EQ(ran_after, 1);
  }
  {
    OneResource t(WithCustomize(CustomizeDiffSequence({fail("first"), count, fail("second")})));
    auto resp = t.Plan(t.Null(), t.J(R"({"name":"a"})"));
    EXPECT_EQ(testutil::Summaries(resp.diagnostics), "first");
    // Still 1 from the block above: the sequence stops at its first failure and does not reach the
    // counter.
    EXPECT_EQ(ran_after, 1);
  }
}

// A configured value that is not known yet reads as empty and not as the stored "x". A step that
// looks only at `Get` or `GetOk` cannot tell it from a missing one; `NewValueKnown` and the raw
// configuration can.
TEST(PlanTest, RawConfigWithUnknownsIsReadable) {
  bool known = true;
  OneResource t(WithCustomize([&](const Context&, ResourceDiff& d, const Meta&) -> Status {
    known = d.GetRawConfig().GetAttr("rules").IsKnown();
    auto [v, ok] = d.GetOk("rules");
    EXPECT_FALSE(ok);
    EXPECT_EQ(v.String(), "");
    EXPECT_FALSE(d.NewValueKnown("rules"));
    return Ok();
  }));
  value::Value cfg = t.J(R"({"name":"a"})").WithAttr("rules", value::Value::Unknown(value::Type::String()));
  auto resp = t.Plan(t.J(R"({"id":"1","name":"a","version":1,"rules":"x"})"), cfg);
  EXPECT_FALSE(resp.diagnostics.HasError());
  EXPECT_FALSE(known);
}

// ---- the rows' UnknownOn rules ----

// An update planning a new activation plans its number, the ID made from the network and a value
// left to the platform unknown; other updates and a plan with nothing to do keep them, and a
// value the configuration sets stays as configured.
TEST(PlanTest, UnknownOnChangeOnlyForChangesOfTheListedKeys) {
  Resource r;
  // `activation_id` is left to the platform, while `label` is Optional too and can be configured,
  // which is the difference the third case turns on. `note` is the change that must not set
  // anything off.
  r.schema = {{"network", String().Required()},
              {"note", String().Optional()},
              {"activation_id", Int().Computed().UnknownOnChange({"network"})},
              {"label", String().Optional().Computed().UnknownOnChange({"network"})}};
  // The ID has no row in the schema, so its rule is set on the resource.
  r.id_unknown_on = {.keys = {"network"}};
  OneResource t(r);
  const value::Value prior = t.J(R"({"id":"7:STAGING","network":"STAGING","note":"a","activation_id":7,"label":"l"})");
  struct Case {
    const char* name;
    const char* config;
    bool unknown_id, unknown_activation, unknown_label;
  } cases[] = {
      {"network changes", R"({"network":"PRODUCTION","note":"a"})", true, true, true},
      {"note alone", R"({"network":"STAGING","note":"b"})", false, false, false},
      {"configured label stays", R"({"network":"PRODUCTION","note":"a","label":"mine"})", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto plan = t.Plan(prior, t.J(c.config));
    ASSERT_FALSE(plan.diagnostics.HasError()) << testutil::Summaries(plan.diagnostics);
    EXPECT_EQ(!plan.planned_state.GetAttr("id").IsKnown(), c.unknown_id);
    EXPECT_EQ(!plan.planned_state.GetAttr("activation_id").IsKnown(), c.unknown_activation);
    EXPECT_EQ(!plan.planned_state.GetAttr("label").IsKnown(), c.unknown_label);
  }
  EXPECT_EQ(t.Plan(prior, t.J(R"({"network":"STAGING","note":"a"})")).planned_state, prior);
  // A create has no stored number to keep, so `activation_id` is unknown here without any help
  // from the rule.
  auto created = t.Plan(t.Null(), t.J(R"({"network":"STAGING"})"));
  EXPECT_FALSE(created.diagnostics.HasError()) << testutil::Summaries(created.diagnostics);
  EXPECT_FALSE(created.planned_state.GetAttr("activation_id").IsKnown());
}

// On any update: a change of any attribute the configuration sets, less the ones excepted; a
// computed value the platform moves on by itself is no update.
TEST(PlanTest, UnknownOnUpdateCountsConfiguredAttributesButTheExcepted) {
  Resource r;
  // `version` excepts `active` and `text` excepts nothing, so a change of `active` alone separates
  // the two. `size` is Optional and Computed: a configured 3 against the stored 2 counts as a
  // change, while leaving it out keeps the 2 and does not.
  r.schema = {{"name", String().Required()},
              {"active", Bool().Optional()},
              {"size", Int().Optional().Computed()},
              {"version", Int().Computed().UnknownOnUpdate({"active"})},
              {"text", String().Computed().UnknownOnUpdate()}};
  r.id_unknown_on = {.any_update = true};
  OneResource t(r);
  const value::Value prior = t.J(R"({"id":"z:1","name":"a","active":true,"size":2,"version":1,"text":"t"})");
  struct Case {
    const char* name;
    const char* config;
    bool unknown_version, unknown_text;
  } cases[] = {
      {"required attribute", R"({"name":"b","active":true})", true, true},
      {"optional computed attribute", R"({"name":"a","active":true,"size":3})", true, true},
      {"only the excepted one", R"({"name":"a","active":false})", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto plan = t.Plan(prior, t.J(c.config));
    ASSERT_FALSE(plan.diagnostics.HasError()) << testutil::Summaries(plan.diagnostics);
    EXPECT_EQ(!plan.planned_state.GetAttr("version").IsKnown(), c.unknown_version);
    EXPECT_EQ(!plan.planned_state.GetAttr("text").IsKnown(), c.unknown_text);
    EXPECT_FALSE(plan.planned_state.GetAttr("id").IsKnown()) << "the ID follows every update";
  }
  // With nothing to update, the rules must not mark anything. Otherwise the attributes that follow
  // any update would make a change out of every plan.
  EXPECT_EQ(t.Plan(prior, t.J(R"({"name":"a","active":true})")).planned_state, prior);
}

// The rules read the plan as the type's own steps left it (a status those plan anew makes a new
// ID), and no rule sees what another one marked.
TEST(PlanTest, UnknownOnRulesFollowTheStepsButNotEachOther) {
  Resource r;
  // The rules form a chain on purpose: `warnings` listens to `version`, which itself is only ever
  // marked by a rule, and the ID listens to `status`, which the step below may plan anew.
  r.schema = {{"name", String().Required()},
              {"status", String().Computed()},
              {"version", Int().Computed().UnknownOnChange({"name"})},
              {"warnings", String().Computed().UnknownOnChange({"version"})}};
  r.id_unknown_on = {.keys = {"status"}};
  r.customize_diff = [](const Context&, ResourceDiff& d, const Meta&) -> Status {
    // For the stored "FAILED" the step plans the status unknown, and that alone gives a new ID
    // although the configuration did not change. For "ACTIVE" the status stays, and so does the
    // ID.
    return d.Get("status").String() == "ACTIVE" ? Ok() : d.SetNewComputed("status");
  };
  OneResource t(r);
  auto stale = t.Plan(t.J(R"({"id":"1","name":"a","status":"FAILED","version":1,"warnings":"w"})"),
                      t.J(R"({"name":"a"})"));
  ASSERT_FALSE(stale.diagnostics.HasError()) << testutil::Summaries(stale.diagnostics);
  EXPECT_FALSE(stale.planned_state.GetAttr("id").IsKnown());
  auto renamed = t.Plan(t.J(R"({"id":"1","name":"a","status":"ACTIVE","version":1,"warnings":"w"})"),
                        t.J(R"({"name":"b"})"));
  ASSERT_FALSE(renamed.diagnostics.HasError()) << testutil::Summaries(renamed.diagnostics);
  EXPECT_FALSE(renamed.planned_state.GetAttr("version").IsKnown());
  // `version` went unknown by its own rule, but that mark is not a change the other rules get to
  // see, so "w" stays. Letting rules feed one another would make the outcome depend on the order
  // they run in.
  EXPECT_EQ(renamed.planned_state.GetAttr("warnings").AsString(), "w");
  EXPECT_EQ(renamed.planned_state.GetAttr("id").AsString(), "1");
}

// A rule on an attribute the plan may not change is the type's mistake, reported at plan.
TEST(PlanTest, UnknownOnRuleOfAConfiguredAttributeIsAnError) {
  Resource r;
  // `note` is Optional without Computed, so the plan has no right to make it unknown. The mistake
  // shows only once the rule applies, here through the change of `name`, and with the same text
  // that a direct call in a step gets.
  r.schema = {{"name", String().Required()}, {"note", String().Optional().UnknownOnChange({"name"})}};
  OneResource t(r);
  auto plan = t.Plan(t.J(R"({"id":"1","name":"a"})"), t.J(R"({"name":"b"})"));
  EXPECT_EQ(testutil::Summaries(plan.diagnostics), "SetNewComputed only operates on computed keys - note is not one");
}

// The form a row stores, and the comparison that keeps a prior text in the other form.
TEST(PlanTest, StoredFormPlansItsTextAndKeepsAnEqualPriorOne) {
  // Pairs the function that makes the stored text with a comparison that brings both sides to that
  // form first. "1" and "ctr_1" both become "ctr_1" and are equal, whichever of them is stored.
  const StoredForm prefixed{AddCtrPrefix, [](std::string_view, std::string_view o, std::string_view n,
                                             const ResourceData&) {
                              return AddCtrPrefix(Val(std::string(o))) == AddCtrPrefix(Val(std::string(n)));
                            }};
  Resource r;
  // ForceNew raises the stakes: if the comparison did not hold a stored "1" and a configured
  // "ctr_1" equal, the plan below would replace an object in which nothing has changed.
  r.schema = {{"contract", String().Required().ForceNew().Stored(prefixed)}};
  OneResource t(r);
  EXPECT_EQ(t.Plan(t.Null(), t.J(R"({"contract":"1"})")).planned_state.GetAttr("contract").AsString(), "ctr_1");
  const value::Value older = t.J(R"({"id":"1","contract":"1"})");
  auto kept = t.Plan(older, t.J(R"({"contract":"ctr_1"})"));
  EXPECT_EQ(kept.planned_state, older) << "a state written before in the other form plans no change";
  EXPECT_TRUE(kept.requires_replace.empty());
}

}  // namespace
}  // namespace tivrak::tfplugin::sdk
