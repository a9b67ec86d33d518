#include "testing/productprovider/product_provider.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "apiclient/http/message.h"
#include "apiclient/session/session.h"
#include "base/rehearsal.h"
#include "base/request_counts.h"
#include "base/validate.h"
#include "provider/core/meta/meta.h"
#include "testing/tfdriver/driver.h"
#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/value/rules.h"

namespace tivrak::testing::productprovider {
namespace {

namespace sdk = tfplugin::sdk;
namespace value = tfplugin::value;

// A type whose create refuses as its `mode` says, after asking the platform what the mode needs
// ("unasked" refuses the level as "asked" does, without asking), and whose plan refuses the mode
// "plan".
sdk::Resource Probe(std::string host) {
  sdk::Resource r;
  r.schema = {{"mode", sdk::String().Required()}, {"level", sdk::String().Optional()}};
  r.customize_diff = [](const Context&, sdk::ResourceDiff& d, const sdk::Meta&) -> Status {
    return d.Get("mode").String() == "plan" ? Error::New("no plan") : Ok();
  };
  r.create = [host](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& m) {
    const std::string mode = d.Get("mode").String();
    auto ask = [&](const std::string& path) {
      Result<apiclient::http::Request> req = apiclient::http::NewRequest(ctx, "GET", "https://" + host + path);
      if (req.ok()) (void)provider::meta::Must(m)->Session()->Exec(*req);
    };
    if (mode == "answered" || mode == "asked") ask("/probe/ok");
    if (mode == "refused") ask("/probe/missing");
    if (mode == "invalid") {
      ask("/probe/ok");
      RequestCounts::Invalid(ctx);
    }
    sdk::Diagnostics out;
    if (mode == "asked" || mode == "unasked") {
      out.AddError("Level not allowed", "", value::AttributePath().Attr("level"));
    } else {
      out.AddError("no " + mode);
    }
    return out;
  };
  r.read = [](const Context&, sdk::ResourceData&, const sdk::Meta&) { return sdk::Diagnostics{}; };
  r.delete_ = [](const Context&, sdk::ResourceData&, const sdk::Meta&) { return sdk::Diagnostics{}; };
  r.rules = {value::Rule::Check("`mode` is not `ruled`.",
                                [](const value::RuleView& v, value::Diagnostics* out) {
                                  if (v.At("mode").text == "ruled") out->AddError("ruled out", "", v.PathOf("mode"));
                                })
                 .About({"mode"})
                 .At(value::RuleStep::kApply),
             value::Rule::Asks("`level` is one the platform allows.").About({"level"}).At(value::RuleStep::kApply)};
  return r;
}

// A data source whose read asks the platform, then its client's own check refuses.
sdk::Resource ProbeRead(std::string host) {
  sdk::Resource r;
  r.schema = {{"mode", sdk::String().Required()}};
  r.read = [host](const Context& ctx, sdk::ResourceData&, const sdk::Meta& m) {
    Result<apiclient::http::Request> req = apiclient::http::NewRequest(ctx, "GET", "https://" + host + "/probe/ok");
    if (req.ok()) (void)provider::meta::Must(m)->Session()->Exec(*req);
    RequestCounts::Invalid(ctx);
    sdk::Diagnostics out;
    out.AddError("no read");
    return out;
  };
  return r;
}

class HeldRefusalsTest : public ::testing::Test {
 protected:
  HeldRefusalsTest() {
    fp_.Handle("GET", "/probe/ok", [](const fakeplatform::RecordedRequest&) { return fakeplatform::Reply(200, "{}"); });
  }
  std::unique_ptr<tfdriver::Driver> NewDriver(bool reads = false) {
    return std::make_unique<tfdriver::Driver>([this, reads] {
      return New(fp_,
                 {{.sdk_resources = {{"tivrak_probe", Probe(fp_.host())}},
                   .sdk_data_sources = {{"tivrak_probe", ProbeRead(fp_.host())}}}},
                 {.heard =
                      [this](const Refusal& r) {
                        std::lock_guard<std::mutex> hold(mu_);
                        heard_.push_back(r);
                      },
                  .reads = reads});
    });
  }
  std::vector<Refusal> Heard() {
    std::lock_guard<std::mutex> hold(mu_);
    return heard_;
  }

  fakeplatform::FakePlatform fp_;
  std::mutex mu_;
  std::vector<Refusal> heard_;
};

std::string Config(const std::string& mode) {
  return R"({"provider":{"tivrak":{}},"resource":{"tivrak_probe":{"p":{"mode":")" + mode + R"("}}}})";
}

// Each refusal of a plan or a create reaches the test with what its call asked of the platform,
// unless a declared rule made it; the platform's answer alone explains one.
TEST_F(HeldRefusalsTest, ARefusalNoRuleMadeComesWithWhatItsCallAsked) {
  struct Case {
    std::string mode;
    std::optional<std::string> step;  // none: nothing heard, the refusal is marked
    int sent, refused, invalid;
    std::string why;
  };
  for (const Case& c : std::vector<Case>{
           {"quiet", "create", 0, 0, 0, "nothing was asked of the platform"},
           {"answered", "create", 1, 0, 0, "the platform answered every request with success"},
           {"refused", "create", 1, 1, 0, ""},
           {"invalid", "create", 1, 0, 1, "an API client's own check refused a request before sending it"},
           {"plan", "plan", 0, 0, 0, "nothing was asked of the platform"},
           {"ruled", std::nullopt, 0, 0, 0, ""},
       }) {
    SCOPED_TRACE(c.mode);
    heard_.clear();
    const tfdriver::RunResult r = NewDriver()->Apply(Config(c.mode));
    ASSERT_EQ(r.Errors().size(), 1u) << r.Report();
    EXPECT_EQ(r.Errors()[0].by_rule, !c.step.has_value());
    const std::vector<Refusal> heard = Heard();
    if (!c.step) {
      EXPECT_TRUE(heard.empty());
      continue;
    }
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].type_name, "tivrak_probe");
    EXPECT_EQ(heard[0].step, *c.step);
    EXPECT_EQ(heard[0].message, "no " + c.mode);
    EXPECT_EQ(heard[0].sent, c.sent);
    EXPECT_EQ(heard[0].refused, c.refused);
    EXPECT_EQ(heard[0].invalid, c.invalid);
    EXPECT_EQ(heard[0].Unexplained(), c.why);
  }
}

// A refusal of what the platform answered that an Asks rule declares is marked as that rule's; the
// same refusal made without an answer is the configuration's, and reaches the test unexplained.
TEST_F(HeldRefusalsTest, ARefusalAnAsksRuleCoversIsMarkedOnlyWhereTheAnswerMadeIt) {
  for (const auto& [mode, marked, why] : {std::tuple{"asked", true, ""},
                                          std::tuple{"unasked", false, "nothing was asked of the platform"}}) {
    SCOPED_TRACE(mode);
    heard_.clear();
    const tfdriver::RunResult r = NewDriver()->Apply(std::string(R"({"provider":{"tivrak":{}},"resource":{"tivrak_probe":)") +
                                                     R"({"p":{"mode":")" + mode + R"(","level":"9"}}}})");
    ASSERT_EQ(r.Errors().size(), 1u) << r.Report();
    EXPECT_EQ(r.Errors()[0].by_rule, marked);
    EXPECT_EQ(r.Errors()[0].summary, "Level not allowed");
    const std::vector<Refusal> heard = Heard();
    ASSERT_EQ(heard.size(), marked ? 0u : 1u);
    if (!marked) {
      EXPECT_EQ(heard[0].Unexplained(), why);
    }
  }
}

// A data source's read is heard where the provider is told to hear reads, and only there.
TEST_F(HeldRefusalsTest, AReadIsHeardWhereReadsAre) {
  const std::string cfg = R"({"provider":{"tivrak":{}},"data":{"tivrak_probe":{"p":{"mode":"x"}}}})";
  for (const bool reads : {false, true}) {
    SCOPED_TRACE(reads);
    heard_.clear();
    const tfdriver::RunResult r = NewDriver(reads)->Plan(cfg);
    EXPECT_TRUE(r.HasError("no read")) << r.Report();
    const std::vector<Refusal> heard = Heard();
    if (!reads) {
      EXPECT_TRUE(heard.empty());
      continue;
    }
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].step, "read");
    EXPECT_EQ(heard[0].sent, 1);
    EXPECT_EQ(heard[0].Unexplained(), "an API client's own check refused a request before sending it");
  }
}

// A type whose create sends one record, validated as the operation frame validates it: `name`
// required, written by the argument where `tied`.
sdk::Resource Sender() {
  sdk::Resource r;
  r.schema = {{"name", sdk::String().Optional()}, {"tied", sdk::Bool().Optional()}};
  r.create = [](const Context& ctx, sdk::ResourceData& d, const sdk::Meta&) {
    if (d.Get("tied").Bool()) Rehearsal::Wrote(ctx, "name", "Name");
    const std::string name = d.Get("name").String();
    const Status valid = validation::Errors{{"Name", validation::Validate(name, validation::Required())}}.Filter();
    sdk::Diagnostics out;
    if (Rehearsal::Active(ctx)) {
      Rehearsal::Validated(ctx, "PutThing", "put thing", valid);
      return out;
    }
    if (!valid.ok()) {
      RequestCounts::Invalid(ctx);
      Rehearsal::Refused(ctx, "PutThing", "put thing", valid);
      out.AddError("put thing: struct validation: " + valid.error().Message());
      return out;
    }
    d.SetId("1");
    return out;
  };
  r.read = [](const Context&, sdk::ResourceData&, const sdk::Meta&) { return sdk::Diagnostics{}; };
  r.delete_ = [](const Context&, sdk::ResourceData&, const sdk::Meta&) { return sdk::Diagnostics{}; };
  return r;
}

// A client's refusal as a record is sent is one the values known at plan decide where the
// rehearsal before it refused it too and the plan left no input unknown: the plan should have
// refused it at its argument, which a tie makes it do.
TEST_F(HeldRefusalsTest, AClientsRefusalAtApplyOfValuesKnownAtPlanIsSaidSo) {
  const auto driver = [this] {
    return tfdriver::Driver([this] {
      return New(fp_, {{.sdk_resources = {{"tivrak_sender", Sender()}}}}, {.heard = [this](const Refusal& r) {
                   std::lock_guard<std::mutex> hold(mu_);
                   heard_.push_back(r);
                 }});
    });
  };
  const std::string known = R"({"provider":{"tivrak":{}},"resource":{"tivrak_sender":{"s":{"name":""}}}})";
  heard_.clear();
  tfdriver::RunResult r = driver().Apply(known);
  ASSERT_FALSE(r.ok());
  std::vector<Refusal> heard = Heard();
  ASSERT_EQ(heard.size(), 1u) << r.Report();
  EXPECT_EQ(heard[0].invalid, 1);
  EXPECT_NE(heard[0].known_at_plan.find("PutThing refused Name (cannot be blank) as it was sent"), std::string::npos)
      << heard[0].known_at_plan;
  EXPECT_NE(heard[0].known_at_plan.find("no tie says what wrote it"), std::string::npos);

  // Known only at apply, the refusal is the apply's to make: nothing is said of the plan.
  heard_.clear();
  r = driver().Apply(R"({"provider":{"tivrak":{}},"resource":{"terraform_data":{"late":{"input":""}},)"
                     R"("tivrak_sender":{"s":{"name":"${terraform_data.late.output}"}}}})");
  ASSERT_FALSE(r.ok());
  heard = Heard();
  ASSERT_EQ(heard.size(), 1u) << r.Report();
  EXPECT_EQ(heard[0].invalid, 1);
  EXPECT_EQ(heard[0].known_at_plan, "");

  // Tied, the plan refuses it at its argument, as a rule's refusal that no one hears.
  heard_.clear();
  r = driver().Plan(R"({"provider":{"tivrak":{}},"resource":{"tivrak_sender":{"s":{"name":"","tied":true}}}})");
  ASSERT_EQ(r.Errors().size(), 1u) << r.Report();
  EXPECT_TRUE(r.Errors()[0].by_rule);
  EXPECT_TRUE(Heard().empty());
}

TEST(FailUnexplainedTest, FailsARefusalThePlatformDidNotMake) {
  EXPECT_NONFATAL_FAILURE(FailUnexplained({.type_name = "tivrak_x", .step = "update", .message = "no"}),
                          "tivrak_x: its update refused the configuration, and nothing was asked of the platform");
  FailUnexplained({.type_name = "tivrak_x", .step = "update", .message = "no", .sent = 2, .refused = 1});
}

}  // namespace
}  // namespace tivrak::testing::productprovider
