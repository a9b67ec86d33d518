// The whole life of a typed resource, driven the way Terraform drives it, with Terraform's
// consistency checks on every answer: create, an empty second plan, update, a timeouts-only
// update, replace, import, destroy, a data-source read and an action.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testing/frameworktestprovider/test_provider.h"
#include "testing/tfdriver/checks.h"
#include "tfplugin/framework/provider.h"
#include "tfplugin/value/codec.h"

namespace tivrak::testing::fwtest {
namespace {

namespace server = tfplugin::server;
namespace value = tfplugin::value;
namespace framework = tfplugin::framework;
using value::Value;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Turns path errors into plain text, so that a failed IsEmpty() match prints the messages
// themselves.
std::vector<std::string> Errors(const std::vector<tfdriver::PathError>& errs) {
  std::vector<std::string> out;
  for (const auto& e : errs) out.push_back(e.Text());
  return out;
}

std::vector<std::string> Summaries(const value::Diagnostics& d) {
  std::vector<std::string> out;
  for (const auto& x : d) out.push_back(x.summary);
  return out;
}

// Plays Terraform's side of the protocol for one fwtest_widget. state_ and priv_ stand for what
// Terraform would have stored: a successful apply, refresh or import replaces both, and the next
// call sends them back to the provider. Helpers that use ASSERT return void, since ASSERT leaves
// only the function it stands in; the ones that return a value use EXPECT and carry on.
class Flow {
 public:
  // The schema is fetched first because its provider block gives the type of the null
  // configuration passed to ConfigureProvider.
  Flow() : store_(std::make_shared<Store>()), p_(NewProvider(store_)) {
    schemas_ = p_.GetProviderSchema(ctx_, {});
    EXPECT_THAT(schemas_.diagnostics, IsEmpty());
    EXPECT_THAT(p_.ConfigureProvider(ctx_, {"1.15.9", Value::Null(value::ImpliedType(schemas_.provider.block)), {}})
                    .diagnostics,
                IsEmpty());
    block_ = schemas_.resource_schemas.at("fwtest_widget").block;
    type_ = value::ImpliedType(block_);
  }

  const value::Type& type() const { return type_; }
  Store& store() { return *store_; }
  framework::Provider& provider() { return p_; }
  const Value& state() const { return state_; }

  // A configuration of the widget: attributes given, others null, no blocks.
  Value Config(std::map<std::string, Value> attrs) const {
    // Each attribute begins as a null of its own type, computed ones included, so a test names
    // only what it sets.
    std::map<std::string, Value> all;
    for (const auto& [n, t] : type_.Attributes()) all[n] = Value::Null(t);
    // rule is a list block, and a block that is left out is an empty list, not a null.
    all["rule"] = Value::List(type_.AttributeType("rule")->Element(), {});
    for (auto& [k, v] : attrs) all[k] = std::move(v);
    return Value::Object(type_, all);
  }

  // validate + plan (+ the replace re-plan) + apply, with Terraform's checks. Returns the action.
  std::string Apply(const Value& config, value::Diagnostics* warnings = nullptr) {
    auto v = p_.ValidateResourceConfig(ctx_, {"fwtest_widget", config, {}});
    EXPECT_FALSE(v.diagnostics.HasError());
    // state_ is default-constructed until the first apply, so a null of the widget's type is sent
    // in its place.
    Value prior = state_.IsNull() ? Value::Null(type_) : state_;
    auto plan = PlanOnce(prior, config, priv_);
    // Only the first plan's diagnostics are handed out; those of a replacement's second plan are
    // not added.
    if (warnings) warnings->Append(plan.diagnostics);
    std::string action = Action(prior, plan);
    // Returning before ApplyOnce leaves state_ and priv_ as they were.
    if (action == "NoOp") return action;
    if (action == "Replace") {
      // The second plan has a null prior, so the replacement is planned as a create and cannot
      // inherit the old id through UseStateForUnknown.
      auto replan = PlanOnce(Value::Null(type_), config, plan.planned_private);
      // The destroy sends the stored priv_, because the widget's Delete looks for rule_version
      // there. ApplyOnce then overwrites priv_, which is why the create below takes its private
      // state from the second plan.
      ApplyOnce(prior, Value::Null(type_), Value::Null(type_), priv_);
      EXPECT_TRUE(state_.IsNull());
      ApplyOnce(Value::Null(type_), replan.planned_state, config, replan.planned_private);
      return action;
    }
    ApplyOnce(prior, plan.planned_state, config, plan.planned_private);
    return action;
  }

  void Refresh() {
    // The state goes through JSON at schema version 0 and back, so a value that does not survive
    // the encoding shows up as a difference in a later plan.
    auto up = p_.UpgradeResourceState(ctx_, {"fwtest_widget", 0, {StateJSON(), {}}});
    ASSERT_THAT(up.diagnostics, IsEmpty());
    auto r = p_.ReadResource(ctx_, {"fwtest_widget", up.upgraded_state, priv_, {}, {}});
    ASSERT_FALSE(r.diagnostics.HasError());
    // A null is a valid answer: Read removes a widget that the store no longer has.
    EXPECT_TRUE(r.new_state.IsNull() || r.new_state.IsWhollyKnown());
    state_ = r.new_state;
    priv_ = r.private_;
  }

  // Replaces whatever state_ held; nothing of the old state is sent to the provider.
  void Import(const std::string& id) {
    auto imp = p_.ImportResourceState(ctx_, {"fwtest_widget", id, {}});
    ASSERT_THAT(imp.diagnostics, IsEmpty());
    ASSERT_EQ(imp.imported_resources.size(), 1u);
    // The private state from the import must reach this read, because its importing key makes Read
    // write rule_version.
    auto r = p_.ReadResource(ctx_, {"fwtest_widget", imp.imported_resources[0].state,
                                    imp.imported_resources[0].private_, {}, {}});
    ASSERT_FALSE(r.diagnostics.HasError());
    ASSERT_FALSE(r.new_state.IsNull()) << "Cannot import non-existent remote object";
    EXPECT_TRUE(r.new_state.IsWhollyKnown());
    state_ = r.new_state;
    priv_ = r.private_;
  }

  value::Diagnostics Destroy() {
    Value null = Value::Null(type_);
    // Null for both the proposed state and the configuration is how a destroy is planned.
    auto plan = p_.PlanResourceChange(ctx_, {"fwtest_widget", state_, null, null, priv_, {}, {}});
    EXPECT_TRUE(plan.planned_state.IsNull()) << "planned a non-null destroy value";
    ApplyOnce(state_, null, null, plan.planned_private);
    // The plan's diagnostics are returned, since the deletion warning is raised while planning.
    return plan.diagnostics;
  }

 private:
  server::PlanResourceChangeResponse PlanOnce(const Value& prior, const Value& config, const std::string& priv) {
    // ProposedNew merges prior state and configuration as Terraform does before it asks the
    // provider for a plan.
    Value proposed = tfdriver::ProposedNew(block_, prior, config);
    auto plan = p_.PlanResourceChange(ctx_, {"fwtest_widget", prior, proposed, config, priv, {}, {}});
    // The streamed message is evaluated only on failure, when there is at least one diagnostic to
    // index.
    EXPECT_FALSE(plan.diagnostics.HasError()) << Summaries(plan.diagnostics)[0];
    EXPECT_FALSE(plan.legacy_type_system);
    EXPECT_THAT(Errors(tfdriver::AssertPlanValid(block_, prior, config, plan.planned_state)), IsEmpty())
        << "Provider produced invalid plan";
    return plan;
  }

  void ApplyOnce(const Value& prior, const Value& planned, const Value& config, const std::string& priv) {
    auto a = p_.ApplyResourceChange(ctx_, {"fwtest_widget", prior, planned, config, priv, {}});
    ASSERT_FALSE(a.diagnostics.HasError()) << Summaries(a.diagnostics)[0] << ": " << a.diagnostics[0].detail;
    // A null plan means destroy, so the answer must be null as well; otherwise each unknown must
    // have been resolved and each planned value kept.
    if (planned.IsNull()) {
      EXPECT_TRUE(a.new_state.IsNull());
    } else {
      EXPECT_TRUE(a.new_state.IsWhollyKnown());
      EXPECT_THAT(Errors(tfdriver::AssertObjectCompatible(block_, planned, a.new_state)), IsEmpty())
          << "Provider produced inconsistent result after apply";
    }
    state_ = a.new_state;
    priv_ = a.private_;
  }

  // Names the action from prior and planned state. For example, a new name leaves revision unknown
  // in the plan, so the two are not surely equal and the answer is "Update".
  std::string Action(const Value& prior, const server::PlanResourceChangeResponse& plan) {
    if (prior.IsNull()) return "Create";
    for (const value::AttributePath& p : plan.requires_replace) {
      std::optional<Value> before = p.Apply(prior);
      std::optional<Value> after = p.Apply(plan.planned_state);
      // A path in requires_replace counts only if its value differs. Equality has three outcomes,
      // and an undecided one, from an unknown value, counts as a change.
      if (before && after && tfdriver::Equals(*before, *after) != tfdriver::Tri::kTrue) return "Replace";
    }
    return tfdriver::Equals(prior, plan.planned_state) == tfdriver::Tri::kTrue ? "NoOp" : "Update";
  }

  // What Terraform stores and hands to UpgradeResourceState.
  std::string StateJSON() const {
    Result<std::string> j = value::EncodeJSON(state_, type_);
    EXPECT_TRUE(j.ok());
    return j.ok() ? *j : "";
  }

  Context ctx_ = Context::Background();
  // Must stay declared before p_: members are initialized in declaration order, and p_ is built
  // from store_.
  std::shared_ptr<Store> store_;
  framework::Provider p_;
  server::GetProviderSchemaResponse schemas_;
  value::Block block_;
  value::Type type_;
  Value state_;
  std::string priv_;
};

Value S(const std::string& s) { return Value::String(s); }

TEST(FrameworkFlowTest, FullLifecycle) {
  Flow f;
  value::Type tag = f.type().AttributeType("tags")->Element();
  auto tags = [&](std::vector<std::string> codes) {
    std::vector<Value> es;
    // label is computed, so the configuration gives only the code.
    for (auto& c : codes) es.push_back(Value::Object(tag, {{"code", S(c)}}));
    return Value::Set(tag, es);
  };
  Value config = f.Config({{"name", S("one")}, {"zone", S("eu")}, {"owner", S("usr_bob")},
                           {"tags", tags({"tag_a", "tag_b"})}});

  EXPECT_EQ(f.Apply(config), "Create");
  // The API's unprefixed, reordered answer kept the configured texts, labels filled in.
  EXPECT_EQ(f.state().GetAttr("owner"), S("usr_bob"));
  EXPECT_EQ(f.state().GetAttr("mode"), S("fast"));
  Value t = f.state().GetAttr("tags");
  ASSERT_EQ(t.Length(), 2u);
  // substr(4) drops "tag_": code "tag_a" must carry the label "L-a".
  for (const Value& e : t.Elements()) EXPECT_EQ(e.GetAttr("label"), S("L-" + e.GetAttr("code").AsString().substr(4)));

  f.Refresh();
  EXPECT_EQ(f.state().GetAttr("owner"), S("usr_bob"));
  // The store holds "bob" and unprefixed tags, so a NoOp here shows that the refresh kept the
  // configured texts.
  EXPECT_EQ(f.Apply(config), "NoOp");

  Value renamed = config.WithAttr("name", S("two"));
  int calls = f.store().api_calls();
  EXPECT_EQ(f.Apply(renamed), "Update");
  // The store counts creates, updates and deletes but not reads, so the read after the update adds
  // nothing.
  EXPECT_EQ(f.store().api_calls(), calls + 1);
  EXPECT_EQ(f.state().GetAttr("revision"), Value::Int(2));
  f.Refresh();
  EXPECT_EQ(f.Apply(renamed), "NoOp");

  // Only timeouts: an update without API calls, announced at plan time.
  value::Type to = *f.type().AttributeType("timeouts");
  Value timed = renamed.WithAttr("timeouts", Value::Object(to, {{"create", S("30m")}}));
  calls = f.store().api_calls();
  value::Diagnostics warnings;
  EXPECT_EQ(f.Apply(timed, &warnings), "Update");
  EXPECT_THAT(Summaries(warnings), ElementsAre("Update with no API calls"));
  EXPECT_EQ(f.store().api_calls(), calls);
  EXPECT_EQ(f.Apply(timed), "NoOp");

  // The store takes ids from a counter that only goes up, so the replacement must have a different
  // one.
  std::string old_id = f.state().GetAttr("id").AsString();
  EXPECT_EQ(f.Apply(timed.WithAttr("zone", S("us"))), "Replace");
  EXPECT_NE(f.state().GetAttr("id").AsString(), old_id);
  EXPECT_EQ(f.state().GetAttr("zone"), S("us"));

  // Import as if the widget had left the state: partial state, then the read fills it. Tags in
  // the API's form and the owner with the user's prefix plan no change beyond the timeouts.
  std::string id = f.state().GetAttr("id").AsString();
  Flow& h = f;
  h.Import("us:" + id);
  // The imported state had no owner whose text could be kept, so the store's own form appears.
  EXPECT_EQ(h.state().GetAttr("owner"), S("bob"));
  Value imported_cfg = h.Config({{"name", S("two")}, {"zone", S("us")}, {"owner", S("usr_bob")},
                                 {"tags", tags({"a", "b"})},
                                 {"timeouts", Value::Object(to, {{"create", S("30m")}})}});
  EXPECT_EQ(h.Apply(imported_cfg), "Update");  // the import wrote no timeouts
  EXPECT_EQ(h.Apply(imported_cfg), "NoOp");

  auto ds = f.provider().ReadDataSource(
      Context::Background(),
      {"fwtest_zone", Value::Object(value::ImpliedType(f.provider().GetProviderSchema(Context::Background(), {})
                                                           .data_source_schemas.at("fwtest_zone")
                                                           .block),
                                    {{"name", S("us")}}),
       {}, {}});
  ASSERT_THAT(ds.diagnostics, IsEmpty());
  // The replacement is the one widget in "us"; its predecessor was in "eu" and is deleted.
  EXPECT_EQ(ds.state.GetAttr("widgets"), Value::Int(1));

  EXPECT_THAT(Summaries(h.Destroy()), ElementsAre("Deletion May Not Succeed"));
  EXPECT_EQ(f.store().Count("us"), 0u);

  std::vector<std::string> progress;
  value::Type ping = value::ImpliedType(
      f.provider().GetProviderSchema(Context::Background(), {}).action_schemas.at("fwtest_ping").block);
  auto inv = f.provider().InvokeAction(Context::Background(), {"fwtest_ping", Value::Object(ping, {{"target", S("w")}}), {}},
                                       [&](const server::InvokeActionProgress& e) { progress.push_back(e.message); });
  EXPECT_THAT(progress, ElementsAre("pinging w", "pong from w"));
  EXPECT_THAT(Summaries(inv.diagnostics), ElementsAre("Ping sent"));
}

TEST(FrameworkFlowTest, MalformedImportID) {
  Flow f;
  // An ID without a colon must give one error and no resource.
  auto imp = f.provider().ImportResourceState(Context::Background(), {"fwtest_widget", "nocolon", {}});
  EXPECT_THAT(Summaries(imp.diagnostics), ElementsAre("Incorrect import ID"));
  EXPECT_THAT(imp.imported_resources, IsEmpty());
}

}  // namespace
}  // namespace tivrak::testing::fwtest
