/*
 * Tests the joined provider against two fake servers that record the calls they receive. Join
 * builds the usual pair, "sdk" and "typed", lets a test adjust them, and passes them to New. A
 * test then calls the joined server and checks both its answer and each fake's record. This shows
 * where a call went, and also that a call was not forwarded. The remaining tests cover refused
 * joins and merged diagnostics.
 */
#include "tfplugin/mux/mux.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>

namespace tivrak::tfplugin::mux {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// One optional attribute is enough, since the type of the provider block is what the join
// compares. Another `type` gives a block that does not match.
value::Schema SchemaWith(const std::string& attr, value::Type type = value::Type::String()) {
  value::Schema s;
  value::Attribute a;
  a.name = attr;
  a.type = type;
  a.optional = true;
  s.block.attributes.push_back(a);
  return s;
}

// A server that declares the given types and records every call it gets.
class FakeServer final : public server::ProviderServer {
 public:
  // Each name gets the same small schema, because the tests look at names and routing and not at
  // schema contents.
  FakeServer(std::string name, std::vector<std::string> resources, std::vector<std::string> data_sources = {},
             std::vector<std::string> actions = {})
      : name_(std::move(name)) {
    // The same block in every fake, so two of them join without a mismatch unless a test replaces
    // it.
    schema_.provider = SchemaWith("region");
    for (auto& r : resources) schema_.resource_schemas[r] = SchemaWith("id");
    for (auto& d : data_sources) schema_.data_source_schemas[d] = SchemaWith("id");
    for (auto& a : actions) schema_.action_schemas[a] = SchemaWith("id");
  }

  // Public so that tests can change it. Capabilities and type names are read from here when New
  // asks for metadata, so changes to those belong before New.
  server::GetProviderSchemaResponse schema_;
  // Canned answers: whatever a test puts here is returned on every configure or validate call.
  server::Diagnostics configure_diags, validate_diags;
  std::string stop_error;

  // Returns a copy taken under the lock, so a test can inspect the record without holding the
  // mutex.
  std::vector<std::string> Calls() const {
    std::lock_guard<std::mutex> lock(mu_);
    return calls_;
  }

  // Built from schema_, so the names used for routing match the schemas served later.
  server::GetMetadataResponse GetMetadata(const Context&, const server::GetMetadataRequest&) override {
    Record("GetMetadata");
    server::GetMetadataResponse r;
    r.server_capabilities = schema_.server_capabilities;
    for (const auto& [n, s] : schema_.resource_schemas) r.resources.push_back(n);
    for (const auto& [n, s] : schema_.data_source_schemas) r.data_sources.push_back(n);
    for (const auto& [n, s] : schema_.action_schemas) r.actions.push_back(n);
    return r;
  }
  server::GetProviderSchemaResponse GetProviderSchema(const Context&, const server::GetProviderSchemaRequest&) override {
    Record("GetProviderSchema");
    return schema_;
  }
  server::ValidateProviderConfigResponse ValidateProviderConfig(const Context&,
                                                                const server::ValidateProviderConfigRequest&) override {
    Record("ValidateProviderConfig");
    return {validate_diags};
  }
  server::ConfigureProviderResponse ConfigureProvider(const Context&, const server::ConfigureProviderRequest&) override {
    Record("ConfigureProvider");
    return {configure_diags};
  }
  server::StopProviderResponse StopProvider(const Context&, const server::StopProviderRequest&) override {
    Record("StopProvider");
    return {stop_error};
  }
  server::ValidateResourceConfigResponse ValidateResourceConfig(const Context&,
                                                                const server::ValidateResourceConfigRequest& r) override {
    Record("ValidateResourceConfig " + r.type_name);
    return {};
  }
  server::ReadResourceResponse ReadResource(const Context&, const server::ReadResourceRequest& r) override {
    Record("ReadResource " + r.type_name);
    server::ReadResourceResponse resp;
    // Echoes the current state, so a read looks like a resource that has not changed.
    resp.new_state = r.current_state;
    return resp;
  }
  server::PlanResourceChangeResponse PlanResourceChange(const Context&,
                                                        const server::PlanResourceChangeRequest& r) override {
    Record("PlanResourceChange " + r.type_name);
    server::PlanResourceChangeResponse resp;
    resp.planned_state = r.proposed_new_state;
    // Marks which server planned: true comes from the fake named "sdk" alone, so a test can tell
    // from the answer who was asked.
    resp.legacy_type_system = name_ == "sdk";
    return resp;
  }
  server::ApplyResourceChangeResponse ApplyResourceChange(const Context&,
                                                          const server::ApplyResourceChangeRequest& r) override {
    Record("ApplyResourceChange " + r.type_name);
    return {};
  }
  server::ImportResourceStateResponse ImportResourceState(const Context&,
                                                          const server::ImportResourceStateRequest& r) override {
    Record("ImportResourceState " + r.type_name);
    return {};
  }
  server::UpgradeResourceStateResponse UpgradeResourceState(const Context&,
                                                            const server::UpgradeResourceStateRequest& r) override {
    Record("UpgradeResourceState " + r.type_name);
    return {};
  }
  server::ReadDataSourceResponse ReadDataSource(const Context&, const server::ReadDataSourceRequest& r) override {
    Record("ReadDataSource " + r.type_name);
    return {};
  }
  server::ValidateDataResourceConfigResponse ValidateDataResourceConfig(
      const Context&, const server::ValidateDataResourceConfigRequest& r) override {
    Record("ValidateDataResourceConfig " + r.type_name);
    return {};
  }
  server::InvokeActionResponse InvokeAction(const Context&, const server::InvokeActionRequest& r,
                                            const server::InvokeActionProgressFn& progress) override {
    Record("InvokeAction " + r.action_type);
    // Called once before returning, so a test can see whether the caller's own callback was handed
    // through.
    progress({"working"});
    return {};
  }

 private:
  // Takes the lock because a schema call on the joined server runs the servers' GetProviderSchema
  // on several threads.
  void Record(std::string call) {
    std::lock_guard<std::mutex> lock(mu_);
    calls_.push_back(std::move(call));
  }
  std::string name_;
  // Mutable so that the const Calls() can lock it.
  mutable std::mutex mu_;
  std::vector<std::string> calls_;
};

// Builds a request with just its type name set, for request types that have a type_name member;
// all else is value-initialised.
template <typename R>
R Named(const char* type_name) {
  R r{};
  r.type_name = type_name;
  return r;
}
// The same for requests that name their type in action_type, such as plan and invoke.
template <typename R>
R Action(const char* type) {
  R r{};
  r.action_type = type;
  return r;
}

// Keeps the fakes beside the joined server, so a test can read their records after calling through
// `mux`.
struct Joined {
  std::shared_ptr<FakeServer> sdk, typed;
  std::shared_ptr<server::ProviderServer> mux;
};

// `adjust` has to run before New, which copies names and capabilities out of the servers; changing
// those afterwards would not reach the joined server.
Joined Join(std::function<void(FakeServer&, FakeServer&)> adjust = nullptr) {
  Joined j;
  j.sdk = std::make_shared<FakeServer>("sdk", std::vector<std::string>{"tivrak_old"},
                                       std::vector<std::string>{"tivrak_old_ds"});
  j.typed = std::make_shared<FakeServer>("typed", std::vector<std::string>{"tivrak_new"},
                                         std::vector<std::string>{"tivrak_new_ds"}, std::vector<std::string>{"tivrak_act"});
  // Set on "typed" alone, so the pair disagrees on both flags and the tests can tell an "or" merge
  // from an "and" merge.
  j.typed->schema_.server_capabilities.plan_destroy = true;
  j.typed->schema_.server_capabilities.get_provider_schema_optional = true;
  if (adjust) adjust(*j.sdk, *j.typed);
  // The factories hand out the pointers already held in `j`, so the joined server and the test
  // share the same fakes. "sdk" comes first and is server 0.
  auto m = New(Context::Background(), {[s = j.sdk] { return s; }, [t = j.typed] { return t; }});
  EXPECT_TRUE(m.ok()) << (m.ok() ? "" : m.error().Message());
  // If New failed, `mux` stays null and the expectation above has already reported why.
  if (m.ok()) j.mux = *m;
  return j;
}

TEST(MuxTest, SchemasAndMetadataAreMergedAsOneProvider) {
  // Replaces the block with an equal one made separately: the join compares block types, not
  // objects.
  Joined j = Join([](FakeServer&, FakeServer& typed) { typed.schema_.provider = SchemaWith("region"); });
  auto schema = j.mux->GetProviderSchema(Context::Background(), {});
  // One attribute and not two: the provider block is published once, not added up over the
  // servers.
  EXPECT_EQ(schema.provider.block.attributes.size(), 1u);
  std::vector<std::string> resources, data_sources, actions;
  for (auto& [n, s] : schema.resource_schemas) resources.push_back(n);
  for (auto& [n, s] : schema.data_source_schemas) data_sources.push_back(n);
  for (auto& [n, s] : schema.action_schemas) actions.push_back(n);
  // Sorted by name, so "tivrak_new" from the second server comes before "tivrak_old" from the
  // first.
  EXPECT_THAT(resources, ElementsAre("tivrak_new", "tivrak_old"));
  EXPECT_THAT(data_sources, ElementsAre("tivrak_new_ds", "tivrak_old_ds"));
  EXPECT_THAT(actions, ElementsAre("tivrak_act"));
  // One server plans destroys, so the joined provider does; only one serves without the schema.
  EXPECT_TRUE(schema.server_capabilities.plan_destroy);
  EXPECT_FALSE(schema.server_capabilities.get_provider_schema_optional);

  auto meta = j.mux->GetMetadata(Context::Background(), {});
  EXPECT_THAT(meta.resources, ElementsAre("tivrak_new", "tivrak_old"));
  EXPECT_THAT(meta.data_sources, ElementsAre("tivrak_new_ds", "tivrak_old_ds"));
  EXPECT_THAT(meta.actions, ElementsAre("tivrak_act"));
  // Both answers take their capabilities from the same merged metadata.
  EXPECT_EQ(meta.server_capabilities, schema.server_capabilities);
}

// Routing needs only the type names: the servers' schemas are asked for at a schema call, and not
// before. The joined answer is not kept (the server keeps what it needs of the one it asks for).
TEST(MuxTest, SchemasWaitForTheFirstSchemaCall) {
  Joined j = Join();
  // Routing this call needs the names alone, so the records below must show no GetProviderSchema
  // yet.
  j.mux->ValidateResourceConfig(Context::Background(), Named<server::ValidateResourceConfigRequest>("tivrak_old"));
  EXPECT_THAT(j.sdk->Calls(), ElementsAre("GetMetadata", "ValidateResourceConfig tivrak_old"));
  EXPECT_THAT(j.typed->Calls(), ElementsAre("GetMetadata"));
  // Two resources, one from each server, and one GetProviderSchema in each record afterwards.
  EXPECT_EQ(j.mux->GetProviderSchema(Context::Background(), {}).resource_schemas.size(), 2u);
  EXPECT_THAT(j.sdk->Calls(), ElementsAre("GetMetadata", "ValidateResourceConfig tivrak_old", "GetProviderSchema"));
  EXPECT_THAT(j.typed->Calls(), ElementsAre("GetMetadata", "GetProviderSchema"));
}

TEST(MuxTest, CallsGoToTheServerThatOwnsTheType) {
  Joined j = Join();
  Context ctx = Context::Background();
  j.mux->ValidateResourceConfig(ctx, Named<server::ValidateResourceConfigRequest>("tivrak_old"));
  j.mux->ReadResource(ctx, Named<server::ReadResourceRequest>("tivrak_new"));
  server::PlanResourceChangeRequest plan;
  plan.type_name = "tivrak_old";
  // Not null, so this is no destroy. The call therefore reaches "sdk", which did not ask for
  // destroy planning.
  plan.proposed_new_state = value::Value::ObjectOf({{"id", value::Value::String("x")}});
  // The flag is true when "sdk" answered and false when "typed" did, so these two checks prove the
  // routing from the response itself.
  EXPECT_TRUE(j.mux->PlanResourceChange(ctx, plan).legacy_type_system);
  plan.type_name = "tivrak_new";
  EXPECT_FALSE(j.mux->PlanResourceChange(ctx, plan).legacy_type_system);
  j.mux->ApplyResourceChange(ctx, Named<server::ApplyResourceChangeRequest>("tivrak_new"));
  j.mux->ImportResourceState(ctx, Named<server::ImportResourceStateRequest>("tivrak_old"));
  j.mux->UpgradeResourceState(ctx, Named<server::UpgradeResourceStateRequest>("tivrak_new"));
  j.mux->ValidateDataResourceConfig(ctx, Named<server::ValidateDataResourceConfigRequest>("tivrak_new_ds"));
  j.mux->ReadDataSource(ctx, Named<server::ReadDataSourceRequest>("tivrak_old_ds"));
  std::vector<std::string> progress;
  // The callback belongs to the test; receiving "working" in it shows that the joined server
  // passes it through to the owner.
  j.mux->InvokeAction(ctx, Action<server::InvokeActionRequest>("tivrak_act"), [&](const server::InvokeActionProgress& p) {
    progress.push_back(p.message);
  });
  EXPECT_THAT(progress, ElementsAre("working"));

  auto after_schema = [](std::vector<std::string> calls) {
    calls.erase(calls.begin());  // the schema call New made
    return calls;
  };
  // Exact lists, so a call that also reached the wrong server would fail here. Order is checked
  // within each server, not between the two.
  EXPECT_THAT(after_schema(j.sdk->Calls()),
              ElementsAre("ValidateResourceConfig tivrak_old", "PlanResourceChange tivrak_old",
                          "ImportResourceState tivrak_old", "ReadDataSource tivrak_old_ds"));
  EXPECT_THAT(after_schema(j.typed->Calls()),
              ElementsAre("ReadResource tivrak_new", "PlanResourceChange tivrak_new", "ApplyResourceChange tivrak_new",
                          "UpgradeResourceState tivrak_new", "ValidateDataResourceConfig tivrak_new_ds",
                          "InvokeAction tivrak_act"));
}

TEST(MuxTest, UnknownTypesAreErrors) {
  Joined j = Join();
  Context ctx = Context::Background();
  auto r = j.mux->ReadResource(ctx, Named<server::ReadResourceRequest>("tivrak_nope"));
  ASSERT_EQ(r.diagnostics.size(), 1u);
  EXPECT_EQ(r.diagnostics[0].summary, "Unknown resource type");
  EXPECT_THAT(r.diagnostics[0].detail, HasSubstr("tivrak_nope"));
  // "tivrak_old" exists, but as a resource; the lookup among data sources must miss it. The next
  // line does the same with a resource name used as an action.
  EXPECT_TRUE(j.mux->ReadDataSource(ctx, Named<server::ReadDataSourceRequest>("tivrak_old")).diagnostics.HasError());
  EXPECT_TRUE(j.mux->PlanAction(ctx, Action<server::PlanActionRequest>("tivrak_new")).diagnostics.HasError());
}

TEST(MuxTest, DestroyPlansOfServersThatDidNotAskAreAnsweredHere) {
  Joined j = Join();
  Context ctx = Context::Background();
  value::Type t = value::Type::Object({{"id", value::Type::String()}});
  server::PlanResourceChangeRequest destroy;
  destroy.prior_state = value::Value::ObjectOf({{"id", value::Value::String("x")}});
  // A null of the object type, which is how a planned destroy arrives.
  destroy.proposed_new_state = value::Value::Null(t);
  destroy.prior_private = "p";
  // Owned by "sdk", which left plan_destroy unset, so the joined server answers: null planned
  // state, and private data "p" handed back.
  destroy.type_name = "tivrak_old";
  auto r = j.mux->PlanResourceChange(ctx, destroy);
  EXPECT_TRUE(r.planned_state.IsNull());
  EXPECT_EQ(r.planned_private, "p");
  // The single record is the GetMetadata from New, so the plan was not forwarded.
  EXPECT_EQ(j.sdk->Calls().size(), 1u);
  // "typed" announced plan_destroy, so the identical request must now reach it.
  destroy.type_name = "tivrak_new";
  j.mux->PlanResourceChange(ctx, destroy);
  EXPECT_EQ(j.typed->Calls().back(), "PlanResourceChange tivrak_new");
}

TEST(MuxTest, ConfigureRunsInOrderAndStopsAtTheFirstError) {
  Joined ok = Join();
  ok.mux->ConfigureProvider(Context::Background(), {});
  EXPECT_EQ(ok.sdk->Calls().back(), "ConfigureProvider");
  EXPECT_EQ(ok.typed->Calls().back(), "ConfigureProvider");

  Joined failing = Join([](FakeServer& sdk, FakeServer&) { sdk.configure_diags.AddError("bad credentials"); });
  auto r = failing.mux->ConfigureProvider(Context::Background(), {});
  // One diagnostic, from "sdk". The loop ended there, so "typed" added nothing.
  ASSERT_EQ(r.diagnostics.size(), 1u);
  EXPECT_EQ(r.diagnostics[0].summary, "bad credentials");
  EXPECT_EQ(failing.typed->Calls().size(), 1u);  // only the schema call

  // Here the second server fails: "sdk" has already been configured without error, and the later
  // error must still come through.
  Joined second = Join([](FakeServer&, FakeServer& typed) { typed.configure_diags.AddError("configuring context failed"); });
  EXPECT_TRUE(second.mux->ConfigureProvider(Context::Background(), {}).diagnostics.HasError());
}

TEST(MuxTest, IdenticalDiagnosticsAreReportedOnce) {
  Joined j = Join([](FakeServer& sdk, FakeServer& typed) {
    // Both servers get the same pair. The configure ones are warnings, so configuring does not
    // stop at the first server and both lists are merged.
    for (FakeServer* s : {&sdk, &typed}) {
      s->configure_diags.AddWarning("Incomplete config block", "detail");
      s->validate_diags.AddError("Attribute cannot be empty", "Attribute host cannot be empty");
    }
    // Same summary, different detail: not a repeat, so it must survive.
    typed.configure_diags.AddWarning("Incomplete config block", "other detail");
    sdk.validate_diags.AddError("Too many config blocks");
  });
  auto c = j.mux->ConfigureProvider(Context::Background(), {});
  // Three warnings came in: "detail" from each server and "other detail" from "typed". The second
  // "detail" is dropped, which leaves two.
  ASSERT_EQ(c.diagnostics.size(), 2u);
  EXPECT_EQ(c.diagnostics[0].detail, "detail");
  EXPECT_EQ(c.diagnostics[1].detail, "other detail");
  auto v = j.mux->ValidateProviderConfig(Context::Background(), {});
  // "sdk" reports both errors and "typed" repeats the first. An error does not end validation, so
  // the repeat does arrive and is removed by the merge.
  ASSERT_EQ(v.diagnostics.size(), 2u);
  EXPECT_EQ(v.diagnostics[0].summary, "Attribute cannot be empty");
  EXPECT_EQ(v.diagnostics[1].summary, "Too many config blocks");
}

TEST(MuxTest, StopReachesEveryServer) {
  Joined j = Join([](FakeServer& sdk, FakeServer& typed) {
    sdk.stop_error = "a";
    typed.stop_error = "b";
  });
  // The first server's error does not keep the second from being stopped, and the messages are
  // joined in server order.
  EXPECT_EQ(j.mux->StopProvider(Context::Background(), {}).error, "a\nb");
  EXPECT_EQ(j.typed->Calls().back(), "StopProvider");
}

TEST(MuxTest, RefusesDuplicateTypesAndDifferentProviderBlocks) {
  auto a = std::make_shared<FakeServer>("a", std::vector<std::string>{"tivrak_x"});
  auto b = std::make_shared<FakeServer>("b", std::vector<std::string>{"tivrak_x"});
  // The clash is found from the metadata, so New itself fails and no joined server exists.
  auto dup = New(Context::Background(), {[a] { return a; }, [b] { return b; }});
  ASSERT_FALSE(dup.ok());
  EXPECT_THAT(dup.error().Message(), HasSubstr("tivrak_x"));

  // A provider block of another type shows when the schemas are joined.
  auto c = std::make_shared<FakeServer>("c", std::vector<std::string>{"tivrak_y"});
  // The attribute keeps its name and changes its type, which is enough to make the block type
  // differ.
  c->schema_.provider = SchemaWith("region", value::Type::Number());
  auto differ = New(Context::Background(), {[a] { return a; }, [c] { return c; }});
  // New succeeds because it compares names and not schemas; the mismatch can surface no earlier
  // than the schema call.
  ASSERT_TRUE(differ.ok());
  auto schema = (*differ)->GetProviderSchema(Context::Background(), {});
  ASSERT_TRUE(schema.diagnostics.HasError());
  // Servers are counted from zero, so the second one is "server 1".
  EXPECT_THAT(schema.diagnostics[0].summary, HasSubstr("provider block of server 1"));
  EXPECT_EQ(schema.provider.block.attributes[0].type, value::Type::String()) << "the first server's block";

  // An empty list is refused, since there would be no first server to take the provider block
  // from.
  EXPECT_FALSE(New(Context::Background(), {}).ok());
}

}  // namespace
}  // namespace tivrak::tfplugin::mux
