// The test provider through Terraform's sequence of calls, with Terraform's consistency checks on
// every plan and apply answer: create, empty second plan, update, replace, import, upgrade,
// destroy, and the data source.
#include <gtest/gtest.h>

#include "testing/sdktestprovider/sdk_test_provider.h"
#include "testing/tfdriver/checks.h"
#include "tfplugin/value/codec.h"

namespace tivrak::testing::sdktestprovider {
namespace {

namespace server = tfplugin::server;
namespace value = tfplugin::value;

// Joins the summaries into one line for failure messages; with no diagnostics the result is empty.
std::string Diags(const value::Diagnostics& d) {
  std::string out;
  for (const auto& x : d) out += x.summary + "; ";
  return out;
}

class Flow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test keeps its own pointer to the backend, so it can inspect and change things behind
    // the provider's back.
    backend = std::make_shared<Backend>();
    p = NewProvider(backend);
    // The schema has to be fetched first, as the value types for every later request, including
    // the one that configures the provider, are derived from its blocks.
    auto schema = p->GetProviderSchema(ctx, {});
    block = schema.resource_schemas.at(kThing).block;
    ds_block = schema.data_source_schemas.at(kThings).block;
    server::ConfigureProviderRequest c;
    c.terraform_version = "1.15.9";
    // A null configuration is enough because the provider's only attribute, label, is optional.
    c.config = value::Value::Null(value::ImpliedType(schema.provider.block));
    // This step must come before any resource call: configuring is what hands the backend to the
    // resource functions.
    ASSERT_FALSE(p->ConfigureProvider(ctx, c).diagnostics.HasError());
  }

  // Decodes a bare resource body against the type implied by the schema, then passes it through
  // NormalizeNullBlocks so that blocks left out of the JSON have the form the later checks work
  // with. Whether anything changed does not matter here.
  value::Value Config(const std::string& json) {
    auto v = value::DecodeJSON(json, value::ImpliedType(block));
    EXPECT_TRUE(v.ok()) << json;
    bool changed = false;
    return tfdriver::NormalizeNullBlocks(block, *v, &changed);
  }

  // Terraform's plan step; replacements are planned again from a null prior as Terraform does.
  server::PlanResourceChangeResponse Plan(const value::Value& prior, const value::Value& config) {
    server::PlanResourceChangeRequest req;
    req.type_name = kThing;
    req.prior_state = prior;
    req.config = config;
    // Built from the same prior and configuration that the request carries; the validity check
    // below uses that pair too.
    req.proposed_new_state = tfdriver::ProposedNew(block, prior, config);
    auto resp = p->PlanResourceChange(ctx, req);
    EXPECT_FALSE(resp.diagnostics.HasError()) << Diags(resp.diagnostics);
    EXPECT_TRUE(resp.legacy_type_system);
    // Values the configuration does not hold (StateFunc results, defaults in blocks) are what the
    // legacy type system lets through; Terraform only logs them.
    for (auto& e : tfdriver::AssertPlanValid(block, prior, config, resp.planned_state)) legacy.push_back(e.Text());
    // Unlike the deviations collected above, a planned value of the wrong type is a failure.
    EXPECT_TRUE(tfdriver::TestConformance(resp.planned_state, value::ImpliedType(block)).empty());
    return resp;
  }

  // Plans and applies in one step and returns the new state. A null prior means create. The
  // replaced flag is only ever set to true, so the caller must initialise it to false.
  value::Value ApplyConfig(const value::Value& prior, const std::string& json, bool* replaced = nullptr) {
    value::Value config = Config(json);
    auto plan = Plan(prior, config);
    value::Value before = prior;
    // With a null prior there is nothing to destroy, so any replacement paths in the plan are
    // ignored.
    if (!prior.IsNull() && !plan.requires_replace.empty()) {
      if (replaced) *replaced = true;
      // The order matters: the old thing goes first, then the plan is made again from null. The
      // first plan was computed against the old thing and must not be applied to a new one.
      Destroy(prior);
      before = value::Value::Null(value::ImpliedType(block));
      plan = Plan(before, config);
    }
    server::ApplyResourceChangeRequest req;
    req.type_name = kThing;
    // Null after a replacement, so that the provider sees a create and not an update.
    req.prior_state = before;
    req.planned_state = plan.planned_state;
    req.config = config;
    auto resp = p->ApplyResourceChange(ctx, req);
    EXPECT_FALSE(resp.diagnostics.HasError()) << Diags(resp.diagnostics);
    for (auto& e : tfdriver::AssertObjectCompatible(block, plan.planned_state, resp.new_state)) {
      legacy.push_back(e.Text());
    }
    EXPECT_TRUE(tfdriver::TestConformance(resp.new_state, value::ImpliedType(block)).empty());
    // A plan may leave values such as version unknown, but after an apply each of them must have
    // been filled in.
    EXPECT_TRUE(tfdriver::UnknownPaths(resp.new_state).empty());
    return resp.new_state;
  }

  // Returns what the provider reads from the backend for this state's id, which may differ from
  // the state passed in.
  value::Value Refresh(const value::Value& state) {
    server::ReadResourceRequest req;
    req.type_name = kThing;
    req.current_state = state;
    auto resp = p->ReadResource(ctx, req);
    EXPECT_FALSE(resp.diagnostics.HasError()) << Diags(resp.diagnostics);
    return resp.new_state;
  }

  void Destroy(const value::Value& state) {
    server::ApplyResourceChangeRequest req;
    req.type_name = kThing;
    req.prior_state = state;
    // The null planned state is what makes this apply a delete; the configuration is null as well
    // because the resource is no longer wanted.
    req.planned_state = value::Value::Null(value::ImpliedType(block));
    req.config = req.planned_state;
    auto resp = p->ApplyResourceChange(ctx, req);
    EXPECT_FALSE(resp.diagnostics.HasError());
    EXPECT_TRUE(resp.new_state.IsNull());
  }

  // A plan after refresh that changes nothing.
  void ExpectEmptyPlan(const value::Value& state, const std::string& json) {
    // Refreshing first means the plan is compared with what the backend holds now and not with the
    // answer of the last apply.
    value::Value refreshed = Refresh(state);
    auto plan = Plan(refreshed, Config(json));
    // Equals answers with a Tri, and only kTrue passes, so anything short of definite equality
    // counts as a change.
    EXPECT_EQ(tfdriver::Equals(plan.planned_state, refreshed), tfdriver::Tri::kTrue)
        << "prior " << refreshed << "\nplanned " << plan.planned_state;
    EXPECT_TRUE(plan.requires_replace.empty());
  }

  Context ctx = Context::Background();
  std::shared_ptr<Backend> backend;
  std::shared_ptr<tfplugin::sdk::Provider> p;
  value::Block block, ds_block;
  std::vector<std::string> legacy;
};

// A bare resource body, without the provider and resource wrapping, since Config decodes it
// directly against the resource's block.
constexpr const char* kV1 = R"({"name":"web","group_id":"7","description":"Front","rule":[{"port":80}],
  "host":[{"from":"a.example","to":"b.example"},{"from":"c.example","to":"d.example"}],"tags":{"env":"test"}})";

TEST_F(Flow, CreateUpdateReplaceDestroy) {
  value::Value state = ApplyConfig(value::Value::Null(value::ImpliedType(block)), kV1);
  EXPECT_EQ(state.GetAttr("group_id").AsString(), "grp_7");
  // Create does not set the version itself, so this is the initial value of a new thing.
  EXPECT_EQ(state.GetAttr("version").AsNumber().ToInt64(), 1);
  ExpectEmptyPlan(state, kV1);
  // Written with the prefix, in other case, hosts reordered: still nothing to do.
  ExpectEmptyPlan(state, R"({"name":"web","group_id":"grp_7","description":"FRONT","rule":[{"port":80}],
    "host":[{"from":"c.example","to":"d.example"},{"from":"a.example","to":"b.example"}],"tags":{"env":"test"}})");

  // Update in place: a new rule, a new version.
  const char* v2 = R"({"name":"web","group_id":"7","description":"Front","rule":[{"port":80},{"port":53,"proto":"udp"}],
    "host":[{"from":"a.example","to":"b.example"}],"tags":{"env":"test"}})";
  // Starts as false and stays so through the update; the same variable then records the
  // replacement further down.
  bool replaced = false;
  value::Value updated = ApplyConfig(state, v2, &replaced);
  EXPECT_FALSE(replaced);
  EXPECT_EQ(updated.GetAttr("id"), state.GetAttr("id"));
  // Update takes the version stored in the backend, 1, and adds one.
  EXPECT_EQ(updated.GetAttr("version").AsNumber().ToInt64(), 2);
  EXPECT_EQ(updated.GetAttr("rule").Length(), 2u);
  ExpectEmptyPlan(updated, v2);

  // A name change replaces the object.
  const char* v3 = R"({"name":"api","group_id":"7","rule":[],"host":[]})";
  value::Value fresh = ApplyConfig(updated, v3, &replaced);
  EXPECT_TRUE(replaced);
  // A replacement runs Create again, which draws the next id from the backend's counter.
  EXPECT_NE(fresh.GetAttr("id"), updated.GetAttr("id"));
  ExpectEmptyPlan(fresh, v3);

  Destroy(fresh);
  EXPECT_TRUE(backend->things.empty());
}

TEST_F(Flow, ImportThenEmptyPlan) {
  value::Value created = ApplyConfig(value::Value::Null(value::ImpliedType(block)), kV1);
  server::ImportResourceStateRequest req;
  req.type_name = kThing;
  req.id = created.GetAttr("id").AsString();
  auto imported = p->ImportResourceState(ctx, req);
  ASSERT_EQ(imported.imported_resources.size(), 1u);
  // The import is followed by a read, as in Terraform, so that the attributes come from the
  // backend and not from the id alone.
  value::Value state = Refresh(imported.imported_resources[0].state);
  EXPECT_EQ(state.GetAttr("name").AsString(), "web");
  ExpectEmptyPlan(state, kV1);
}

TEST_F(Flow, UpgradeFromVersionZeroThenEmptyPlan) {
  // The configuration leaves auto_pin out, so the thing is created without the pin. Setting the
  // field in the backend afterwards makes later reads agree with the upgraded state, where it is
  // true.
  value::Value created = ApplyConfig(value::Value::Null(value::ImpliedType(block)), R"({"name":"old","group_id":"7"})");
  std::string id = created.GetAttr("id").AsString();
  backend->things[id].auto_pin = true;  // what the API pins once version 2 is in use
  server::UpgradeResourceStateRequest req;
  req.type_name = kThing;
  req.version = 0;
  // Both upgraders act on this text: "group":"7" becomes "group_id":"grp_7", and the missing
  // auto_pin becomes true. Calling the upgrade directly lets the test see its result before any
  // refresh.
  req.raw_state.json = R"({"id":")" + id + R"(","name":"old","group":"7","rule":[],"host":[],"tags":null,"version":1})";
  auto up = p->UpgradeResourceState(ctx, req);
  ASSERT_FALSE(up.diagnostics.HasError()) << Diags(up.diagnostics);
  EXPECT_EQ(up.upgraded_state.GetAttr("group_id").AsString(), "grp_7");
  EXPECT_TRUE(up.upgraded_state.GetAttr("auto_pin").AsBool());
  ExpectEmptyPlan(up.upgraded_state, R"({"name":"old","group_id":"7","auto_pin":true})");
}

TEST_F(Flow, DataSourceListsThings) {
  ApplyConfig(value::Value::Null(value::ImpliedType(block)), kV1);
  server::ReadDataSourceRequest req;
  req.type_name = kThings;
  // Asks with the prefixed form although the backend stores "7", so the match depends on the data
  // source stripping the prefix.
  req.config = value::DecodeJSON(R"({"group_id":"grp_7"})", value::ImpliedType(ds_block)).value();
  auto resp = p->ReadDataSource(ctx, req);
  ASSERT_FALSE(resp.diagnostics.HasError()) << Diags(resp.diagnostics);
  // The id is built from the stripped group: "grp_7" gives "things-7".
  EXPECT_EQ(resp.state.GetAttr("id").AsString(), "things-7");
  ASSERT_EQ(resp.state.GetAttr("names").Length(), 1u);
  EXPECT_EQ(resp.state.GetAttr("names").Index(0).AsString(), "web");
}

}  // namespace
}  // namespace tivrak::testing::sdktestprovider
