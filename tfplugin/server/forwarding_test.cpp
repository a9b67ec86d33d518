#include "tfplugin/server/forwarding.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tivrak::tfplugin::server {
namespace {

// Answers each call with a warning naming it (StopProvider: its error), so the answer shows which
// call reached it.
class Named final : public ProviderServer {
 public:
  template <typename Response>
  static Response Answer(const char* call) {
    Response r;
    r.diagnostics.push_back(value::Diagnostic::Warning(call));
    return r;
  }

  GetMetadataResponse GetMetadata(const Context&, const GetMetadataRequest&) override {
    return Answer<GetMetadataResponse>("GetMetadata");
  }
  GetProviderSchemaResponse GetProviderSchema(const Context&, const GetProviderSchemaRequest&) override {
    return Answer<GetProviderSchemaResponse>("GetProviderSchema");
  }
  ValidateProviderConfigResponse ValidateProviderConfig(const Context&,
                                                        const ValidateProviderConfigRequest&) override {
    return Answer<ValidateProviderConfigResponse>("ValidateProviderConfig");
  }
  ConfigureProviderResponse ConfigureProvider(const Context&, const ConfigureProviderRequest&) override {
    return Answer<ConfigureProviderResponse>("ConfigureProvider");
  }
  StopProviderResponse StopProvider(const Context&, const StopProviderRequest&) override {
    return {"StopProvider"};
  }
  ValidateResourceConfigResponse ValidateResourceConfig(const Context&,
                                                        const ValidateResourceConfigRequest&) override {
    return Answer<ValidateResourceConfigResponse>("ValidateResourceConfig");
  }
  ValidateDataResourceConfigResponse ValidateDataResourceConfig(
      const Context&, const ValidateDataResourceConfigRequest&) override {
    return Answer<ValidateDataResourceConfigResponse>("ValidateDataResourceConfig");
  }
  UpgradeResourceStateResponse UpgradeResourceState(const Context&,
                                                    const UpgradeResourceStateRequest&) override {
    return Answer<UpgradeResourceStateResponse>("UpgradeResourceState");
  }
  ReadResourceResponse ReadResource(const Context&, const ReadResourceRequest&) override {
    return Answer<ReadResourceResponse>("ReadResource");
  }
  PlanResourceChangeResponse PlanResourceChange(const Context&, const PlanResourceChangeRequest&) override {
    return Answer<PlanResourceChangeResponse>("PlanResourceChange");
  }
  ApplyResourceChangeResponse ApplyResourceChange(const Context&,
                                                  const ApplyResourceChangeRequest&) override {
    return Answer<ApplyResourceChangeResponse>("ApplyResourceChange");
  }
  ImportResourceStateResponse ImportResourceState(const Context&,
                                                  const ImportResourceStateRequest&) override {
    return Answer<ImportResourceStateResponse>("ImportResourceState");
  }
  ReadDataSourceResponse ReadDataSource(const Context&, const ReadDataSourceRequest&) override {
    return Answer<ReadDataSourceResponse>("ReadDataSource");
  }
  ValidateActionConfigResponse ValidateActionConfig(const Context&,
                                                    const ValidateActionConfigRequest&) override {
    return Answer<ValidateActionConfigResponse>("ValidateActionConfig");
  }
  PlanActionResponse PlanAction(const Context&, const PlanActionRequest&) override {
    return Answer<PlanActionResponse>("PlanAction");
  }
  InvokeActionResponse InvokeAction(const Context&, const InvokeActionRequest&,
                                    const InvokeActionProgressFn& progress) override {
    progress({"InvokeAction"});
    return Answer<InvokeActionResponse>("InvokeAction");
  }
};

template <typename Response>
std::string Said(const Response& r) {
  return r.diagnostics.empty() ? "" : r.diagnostics.front().summary;
}

// Every call of the interface, made on `s`, with what answered it.
std::vector<std::pair<std::string, std::string>> EveryCall(ProviderServer& s) {
  const Context ctx = Context::Background();
  std::string progressed;
  std::vector<std::pair<std::string, std::string>> out = {
      {"GetMetadata", Said(s.GetMetadata(ctx, {}))},
      {"GetProviderSchema", Said(s.GetProviderSchema(ctx, {}))},
      {"ValidateProviderConfig", Said(s.ValidateProviderConfig(ctx, {}))},
      {"ConfigureProvider", Said(s.ConfigureProvider(ctx, {}))},
      {"StopProvider", s.StopProvider(ctx, {}).error},
      {"ValidateResourceConfig", Said(s.ValidateResourceConfig(ctx, {}))},
      {"ValidateDataResourceConfig", Said(s.ValidateDataResourceConfig(ctx, {}))},
      {"UpgradeResourceState", Said(s.UpgradeResourceState(ctx, {}))},
      {"ReadResource", Said(s.ReadResource(ctx, {}))},
      {"PlanResourceChange", Said(s.PlanResourceChange(ctx, {}))},
      {"ApplyResourceChange", Said(s.ApplyResourceChange(ctx, {}))},
      {"ImportResourceState", Said(s.ImportResourceState(ctx, {}))},
      {"ReadDataSource", Said(s.ReadDataSource(ctx, {}))},
      {"ValidateActionConfig", Said(s.ValidateActionConfig(ctx, {}))},
      {"PlanAction", Said(s.PlanAction(ctx, {}))},
      {"InvokeAction",
       Said(s.InvokeAction(ctx, {}, [&](const InvokeActionProgress& p) { progressed = p.message; }))},
  };
  out.emplace_back("InvokeAction progress", progressed);
  return out;
}

// A watcher that overrides one call: that one answers its own way, every other reaches the
// server it watches, progress events too.
TEST(ForwardingServerTest, HandsOnEveryCallItDoesNotOverride) {
  class WatchesPlans final : public ForwardingServer {
   public:
    using ForwardingServer::ForwardingServer;
    PlanResourceChangeResponse PlanResourceChange(const Context& ctx,
                                                  const PlanResourceChangeRequest& req) override {
      PlanResourceChangeResponse r = ForwardingServer::PlanResourceChange(ctx, req);
      r.diagnostics.front().summary = "watched " + r.diagnostics.front().summary;
      return r;
    }
  } watcher(std::make_shared<Named>());
  for (const auto& [call, answered] : EveryCall(watcher)) {
    const std::string reached = call == "InvokeAction progress" ? "InvokeAction" : call;
    EXPECT_EQ(answered, call == "PlanResourceChange" ? "watched PlanResourceChange" : reached) << call;
  }
}

// One that comes by its server only at the call answers every call with its error where it has none.
TEST(ForwardingServerTest, WithoutAServerEveryCallAnswersWhyNot) {
  class Unbuilt final : public ForwardingServer {
   protected:
    ProviderServer* Inner(value::Diagnostic* unreached) override {
      *unreached = value::Diagnostic::Error("not there", "why not");
      return nullptr;
    }
  } unbuilt;
  for (const auto& [call, answered] : EveryCall(unbuilt)) {
    EXPECT_EQ(answered, call == "StopProvider"            ? "why not"
                        : call == "InvokeAction progress" ? ""
                                                          : "not there")
        << call;
  }
}

}  // namespace
}  // namespace tivrak::tfplugin::server
