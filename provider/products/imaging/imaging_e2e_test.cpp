// The image and video policy types under the test driver, against the fake platform's model of
// the policy API. The main flow of each family also runs through the plug-in binary; each apply
// is followed by a plan that must be empty.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "provider/products/imaging/imaging.h"
#include "provider/products/imaging/testsupport/fake_api.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::imaging {
namespace {

using nlohmann::json;
using testsupport::FakeAPI;
namespace producte2e = tivrak::testing::producte2e;
using producte2e::Config;

constexpr const char* kImage = "tivrak_imaging_policy_image.p";
constexpr const char* kVideo = "tivrak_imaging_policy_video.v";
constexpr const char* kSet = "tivrak_imaging_policy_set.s";
constexpr const char* kInProcessOnly = "in process only";

class ImagingE2E : public producte2e::ProductE2E {
 protected:
  ImagingE2E() : ProductE2E({NewSubprovider()}) {}
  void SetUp() override {
    ProductE2E::SetUp();
    if (!IsSkipped()) api_ = std::make_unique<FakeAPI>(fp_);
  }
  bool Binary() const { return GetParam() == producte2e::Mode::kBinary; }

  size_t Count(const std::string& method, const std::string& path_part) const {
    size_t n = 0;
    for (const auto& r : fp_.Requests()) n += r.method == method && r.path.find(path_part) != std::string::npos;
    return n;
  }

  std::unique_ptr<FakeAPI> api_;
};

json PolicyBody(const std::string& set, const std::string& policy_json, bool production = false,
                const std::string& id = "hero") {
  json b = {{"policy_id", id}, {"policyset_id", set}, {"contract_id", "C-1"}, {"json", policy_json}};
  if (production) b["activate_on_production"] = true;
  return b;
}

std::string ImageConfig(json body) { return Config().Resource("tivrak_imaging_policy_image", "p", body).str(); }

const std::string kHero = R"({"hosts":["a.example.com","b.example.com"],"output":{"quality":80},
  "transformations":[{"transformation":"Crop","width":200,"height":{"var":"h"}}],
  "variables":[{"name":"h","type":"number","defaultValue":"100"}]})";
// The same policy written otherwise.
const std::string kHeroAgain = R"({ "variables": [ { "defaultValue": "100", "type": "number", "name": "h" } ],
  "transformations": [ { "height": { "var": "h" }, "width": 200, "transformation": "Crop" } ],
  "output": { "quality": 80 }, "hosts": [ "b.example.com", "a.example.com" ] })";
const std::string kHeroBlurred = R"({"hosts":["a.example.com","b.example.com"],"output":{"quality":80},
  "transformations":[{"transformation":"Crop","width":200,"height":{"var":"h"}},{"transformation":"Blur","sigma":2}],
  "variables":[{"name":"h","type":"number","defaultValue":"100"}]})";

bool Warned(const tfdriver::RunResult& r, const std::string& text) {
  for (const auto& w : r.Warnings()) {
    if (w.summary.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST_P(ImagingE2E, ImagePolicyOnStagingThenProductionThenBack) {
  const std::string set = api_->AddSet({"C-1", "Spring", "EMEA", "IMAGE"});
  auto d = NewDriver();
  std::string cfg = ImageConfig(PolicyBody(set, kHero));
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(d->StateString(kImage, "id"), set + ":hero");
  EXPECT_EQ(api_->Writes("staging"), 1);
  EXPECT_EQ(api_->Writes("production"), 0);
  EXPECT_FALSE(api_->HasPolicy(set, "production", "hero"));
  EXPECT_EQ(d->StateAttr(kImage, "version")->DebugString(), "1");
  // The state holds the canonical text of what the platform answered (hosts in its order).
  const std::string stored = d->StateString(kImage, "json");
  EXPECT_NE(stored.find("\n  \"hosts\": [\n    \"b.example.com\""), std::string::npos) << stored;
  ExpectEmptyPlan(*d, cfg);
  ExpectEmptyPlan(*d, ImageConfig(PolicyBody(set, kHeroAgain)));

  // Production only: the policy is written there, staging is not written again.
  cfg = ImageConfig(PolicyBody(set, kHero, true));
  auto live = d->Apply(cfg);
  ASSERT_TRUE(live.ok()) << live.Report();
  EXPECT_EQ(api_->Writes("staging"), 1);
  EXPECT_EQ(api_->Writes("production"), 1);
  EXPECT_TRUE(api_->HasPolicy(set, "production", "hero"));
  ExpectEmptyPlan(*d, cfg);

  // Back to staging: nothing is written, the read follows staging again.
  cfg = ImageConfig(PolicyBody(set, kHero, false));
  auto back = d->Apply(cfg);
  ASSERT_TRUE(back.ok()) << back.Report();
  EXPECT_EQ(api_->Writes("staging"), 1);
  EXPECT_EQ(api_->Writes("production"), 1);
  ExpectEmptyPlan(*d, cfg);

  // A real change plans a new version and writes staging only.
  cfg = ImageConfig(PolicyBody(set, kHeroBlurred));
  auto plan = d->Plan(cfg);
  ASSERT_TRUE(plan.ok()) << plan.Report();
  ASSERT_NE(plan.FindChange(kImage), nullptr);
  EXPECT_EQ(plan.FindChange(kImage)->action, tfdriver::Action::kUpdate);
  EXPECT_FALSE(plan.FindChange(kImage)->after.GetAttr("version").IsKnown());
  ASSERT_TRUE(d->Apply(cfg).ok());
  EXPECT_EQ(api_->Writes("staging"), 2);
  EXPECT_EQ(api_->Writes("production"), 1);
  EXPECT_EQ(d->StateAttr(kImage, "version")->DebugString(), "2");
  ExpectEmptyPlan(*d, cfg);

  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->HasPolicy(set, "staging", "hero"));
  EXPECT_FALSE(api_->HasPolicy(set, "production", "hero"));
  EXPECT_EQ(Count("DELETE", "/network/staging/policies/hero"), 1u);
  EXPECT_EQ(Count("DELETE", "/network/production/policies/hero"), 1u);
  ExpectSigned();
}

TEST_P(ImagingE2E, AFailedProductionWriteKeepsThePreviousJSON) {
  if (Binary()) GTEST_SKIP() << kInProcessOnly;
  const std::string set = api_->AddSet({"C-1", "Spring", "EMEA", "IMAGE"});
  auto d = NewDriver();
  std::string cfg = ImageConfig(PolicyBody(set, kHero, true));
  ASSERT_TRUE(d->Apply(cfg).ok());
  const std::string before = d->StateString(kImage, "json");

  api_->FailWrites("production", 1);
  cfg = ImageConfig(PolicyBody(set, kHeroBlurred, true));
  auto failed = d->Apply(cfg);
  EXPECT_TRUE(failed.HasError("upsert policy")) << failed.Report();
  EXPECT_EQ(d->StateString(kImage, "json"), before) << "the JSON held before";
  EXPECT_EQ(d->StateString(kImage, "id"), set + ":hero");
  EXPECT_NE(api_->GetPolicy(set, "staging", "hero").body.dump().find("Blur"), std::string::npos)
      << "staging has the new policy";

  // The next apply writes staging again and retries production.
  auto plan = d->Plan(cfg);
  ASSERT_NE(plan.FindChange(kImage), nullptr) << plan.Report();
  const int staging = api_->Writes("staging");
  auto retried = d->Apply(cfg);
  ASSERT_TRUE(retried.ok()) << retried.Report();
  EXPECT_EQ(api_->Writes("staging"), staging + 1);
  EXPECT_NE(api_->GetPolicy(set, "production", "hero").body.dump().find("Blur"), std::string::npos);
  ExpectEmptyPlan(*d, cfg);

  // A create whose production write fails keeps the policy in state with no JSON.
  api_->FailWrites("production", 1);
  const std::string other = ImageConfig(PolicyBody(set, kHero, true, "other"));
  auto first = d->Apply(other);
  EXPECT_FALSE(first.ok());
  EXPECT_EQ(d->StateString(kImage, "id"), set + ":other");
  EXPECT_EQ(d->StateString(kImage, "json"), "");
  auto again = d->Apply(other);
  ASSERT_TRUE(again.ok()) << again.Report();
  ExpectEmptyPlan(*d, other);
}

TEST_P(ImagingE2E, DurationsTheAPIDoesNotAnswerAreCarriedOver) {
  if (Binary()) GTEST_SKIP() << kInProcessOnly;
  const std::string set = api_->AddSet({"C-1", "Spring", "EMEA", "IMAGE"});
  auto d = NewDriver();
  const std::string cfg =
      ImageConfig(PolicyBody(set, R"({"rolloutDuration":7200,"serveStaleDuration":60,"output":{"quality":70}})"));
  ASSERT_TRUE(d->Apply(cfg).ok());
  const std::string stored = d->StateString(kImage, "json");
  EXPECT_NE(stored.find("\"rolloutDuration\": 7200"), std::string::npos) << stored;
  EXPECT_NE(stored.find("\"serveStaleDuration\": 60"), std::string::npos) << stored;
  ExpectEmptyPlan(*d, cfg);
  ASSERT_TRUE(d->Refresh(cfg).ok());
  EXPECT_EQ(d->StateString(kImage, "json"), stored);
}

TEST_P(ImagingE2E, VideoPolicyKeepsToTheVideoModel) {
  if (Binary()) GTEST_SKIP() << kInProcessOnly;  // the image flow runs the shared base through the binary
  const std::string set = api_->AddSet({"C-1", "Trailers", "US", "VIDEO"});
  auto d = NewDriver();
  // Members the video model lacks are neither sent nor compared, even ones the image model would
  // refuse to read.
  const std::string policy = R"({"rolloutDuration":3600,"serveStaleDuration":60,"hosts":["v.example.com"],
    "output":{"videoAdaptiveQuality":"high"},"transformations":[{"transformation":"Sparkle"}]})";
  const std::string cfg =
      Config().Resource("tivrak_imaging_policy_video", "v", PolicyBody(set, policy, true, "trailer")).str();
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  const json sent = api_->GetPolicy(set, "staging", "trailer").body;
  EXPECT_FALSE(sent.contains("serveStaleDuration"));
  EXPECT_FALSE(sent.contains("transformations"));
  EXPECT_TRUE(api_->HasPolicy(set, "production", "trailer"));
  const std::string stored = d->StateString(kVideo, "json");
  EXPECT_NE(stored.find("\"rolloutDuration\": 3600"), std::string::npos) << stored;
  EXPECT_EQ(stored.find("serveStaleDuration"), std::string::npos) << stored;
  ExpectEmptyPlan(*d, cfg);
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();

  // A video resource pointed at an image policy says so.
  const std::string images = api_->AddSet({"C-1", "Spring", "EMEA", "IMAGE"});
  api_->PutPolicy(images, "staging", "still", json{{"output", {{"quality", 80}}}});
  auto wrong = d->Import(Config().Resource("tivrak_imaging_policy_video", "w", PolicyBody(images, "{}", false, "still")).str(),
                         "tivrak_imaging_policy_video.w", "still:" + images + ":C-1");
  EXPECT_TRUE(wrong.HasError("policy is not of type video")) << wrong.Report();

  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->HasPolicy(set, "staging", "trailer"));
  ExpectSigned();
}

TEST_P(ImagingE2E, PolicySetWithAndWithoutThePrefix) {
  auto d = NewDriver();
  auto set_config = [](json body) { return Config().Resource("tivrak_imaging_policy_set", "s", body).str(); };
  json body = {{"contract_id", "ctr_C-1"}, {"name", "Spring deployed"}, {"region", "EMEA"}, {"type", "IMAGE"}};
  std::string cfg = set_config(body);
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  const std::string id = d->StateString(kSet, "id");
  EXPECT_EQ(api_->GetSet(id).contract, "C-1") << "sent without the prefix";
  EXPECT_EQ(d->StateString(kSet, "environments[0].activations[0].network"), "TIVRAK_PRODUCTION");
  EXPECT_EQ(d->StateAttr(kSet, "environments[0].activations[0].activation_id")->DebugString(), "9007199254740993");
  ExpectEmptyPlan(*d, cfg);
  body["contract_id"] = "C-1";
  ExpectEmptyPlan(*d, set_config(body));

  // Name and region change in place, both sent.
  body["name"] = "Summer";
  body["region"] = "US";
  cfg = set_config(body);
  auto renamed = d->Apply(cfg);
  ASSERT_TRUE(renamed.ok()) << renamed.Report();
  EXPECT_EQ(renamed.FindChange(kSet)->action, tfdriver::Action::kUpdate);
  EXPECT_EQ(d->StateString(kSet, "id"), id);
  EXPECT_EQ(api_->GetSet(id).name, "Summer");
  EXPECT_EQ(api_->GetSet(id).region, "US");
  EXPECT_EQ(d->StateAttr(kSet, "environments")->Length(), 0u);
  ExpectEmptyPlan(*d, cfg);

  // A lower-case type is refused before anything is sent.
  json lower = body;
  lower["type"] = "image";
  const size_t sent = fp_.RequestCount();
  EXPECT_TRUE(d->Plan(set_config(lower)).HasError("expected type to be one of")) << "refused at validation";
  EXPECT_EQ(fp_.RequestCount(), sent);

  // Refused while it holds a policy other than ".auto"; a policy on both networks counts twice.
  api_->PutPolicy(id, "staging", "hero", json::object());
  api_->PutPolicy(id, "production", "hero", json::object());
  auto refused = d->Destroy(cfg);
  EXPECT_TRUE(refused.HasError("policy set with ID==" + id + " cannot be deleted, since it contains 2 associated policies"))
      << refused.Report();
  EXPECT_TRUE(api_->HasSet(id));
  EXPECT_EQ(d->StateString(kSet, "id"), id);
  api_->RemovePolicy(id, "staging", "hero");
  api_->RemovePolicy(id, "production", "hero");
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->HasSet(id));
  ExpectSigned();
}

TEST_P(ImagingE2E, PolicySetTypeChangeReplaces) {
  if (Binary()) GTEST_SKIP() << kInProcessOnly;
  auto d = NewDriver();
  json body = {{"contract_id", "C-1"}, {"name", "Media"}, {"region", "ASIA"}, {"type", "IMAGE"}};
  ASSERT_TRUE(d->Apply(Config().Resource("tivrak_imaging_policy_set", "s", body).str()).ok());
  const std::string first = d->StateString(kSet, "id");
  body["type"] = "VIDEO";
  const std::string cfg = Config().Resource("tivrak_imaging_policy_set", "s", body).str();
  auto replaced = d->Apply(cfg);
  ASSERT_TRUE(replaced.ok()) << replaced.Report();
  EXPECT_EQ(replaced.FindChange(kSet)->action, tfdriver::Action::kDeleteThenCreate);
  EXPECT_FALSE(api_->HasSet(first));
  EXPECT_EQ(api_->GetSet(d->StateString(kSet, "id")).type, "VIDEO");
  ExpectEmptyPlan(*d, cfg);
  // A region outside the client's list passes the plan and is refused when sent.
  body["region"] = "MARS";
  auto refused = d->Apply(Config().Resource("tivrak_imaging_policy_set", "s", body).str());
  EXPECT_TRUE(refused.HasError("update policy set")) << refused.Report();
}

TEST_P(ImagingE2E, ImportOfAllThreeThenEachVanishes) {
  if (Binary()) GTEST_SKIP() << kInProcessOnly;
  const std::string images = api_->AddSet({"C-1", "Spring", "EMEA", "IMAGE"});
  const std::string videos = api_->AddSet({"C-1", "Trailers", "US", "VIDEO"});
  // On staging only, and on both networks alike.
  api_->PutPolicy(images, "staging", "hero", json::parse(kHero));
  api_->PutPolicy(videos, "staging", "trailer", json{{"hosts", {"x", "y"}}});
  api_->PutPolicy(videos, "production", "trailer", json{{"hosts", {"y", "x"}}});
  const std::string cfg =
      Config()
          .Resource("tivrak_imaging_policy_image", "p", PolicyBody(images, kHeroAgain))
          .Resource("tivrak_imaging_policy_video", "v",
                    PolicyBody(videos, R"({"hosts":["x","y"]})", true, "trailer"))
          .Resource("tivrak_imaging_policy_set", "s",
                    {{"contract_id", "ctr_C-1"}, {"name", "Spring"}, {"region", "EMEA"}, {"type", "IMAGE"}})
          .str();
  auto d = NewDriver();
  for (const auto& [addr, id] : {std::pair{kImage, "hero:" + images + ":C-1"},
                                 std::pair{kVideo, "trailer:" + videos + ":C-1"},
                                 std::pair{kSet, images + ":ctr_C-1"}}) {
    auto imported = d->Import(cfg, addr, id);
    ASSERT_TRUE(imported.ok()) << addr << imported.Report();
  }
  EXPECT_EQ(d->StateString(kImage, "id"), images + ":hero");
  EXPECT_EQ(d->StateAttr(kImage, "activate_on_production")->DebugString(), "false") << "production answered 404";
  EXPECT_EQ(d->StateAttr(kVideo, "activate_on_production")->DebugString(), "true");
  EXPECT_EQ(d->StateString(kSet, "contract_id"), "C-1");
  EXPECT_EQ(d->StateString(kSet, "name"), "Spring");
  ExpectEmptyPlan(*d, cfg);

  // Import IDs of the wrong shape, on a configuration of their own.
  auto other = NewDriver();
  const std::string fresh = Config()
                                .Resource("tivrak_imaging_policy_image", "q", PolicyBody(images, "{}"))
                                .Resource("tivrak_imaging_policy_set", "t",
                                          {{"contract_id", "C-1"}, {"name", "n"}, {"region", "US"}, {"type", "IMAGE"}})
                                .str();
  for (const char* bad : {"hero:ps_1" /* two parts */, "a:b:c:d"}) {
    auto refused = other->Import(fresh, "tivrak_imaging_policy_image.q", bad);
    EXPECT_TRUE(refused.HasError(
        std::string("colon-separated list of policy ID, policy set ID and contract ID has to be supplied in import: ") + bad))
        << refused.Report();
  }
  auto refused = other->Import(fresh, "tivrak_imaging_policy_set.t", "ps_1");
  EXPECT_TRUE(refused.HasError("colon-separated list of policy set ID and contract ID has to be supplied in import: ps_1"))
      << refused.Report();

  // Each removed outside Terraform: dropped from state with a warning, and planned again.
  api_->RemovePolicy(images, "staging", "hero");
  api_->RemovePolicy(videos, "production", "trailer");
  api_->RemoveSet(images);
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "Image Policy not found")) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "Video Policy not found")) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "Policy Set not found")) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(kImage).has_value());
  EXPECT_FALSE(d->StateValue(kVideo).has_value());
  EXPECT_FALSE(d->StateValue(kSet).has_value());
  auto plan = d->Plan(cfg);
  ASSERT_TRUE(plan.ok()) << plan.Report();
  for (const char* addr : {kImage, kVideo, kSet}) {
    ASSERT_NE(plan.FindChange(addr), nullptr) << addr;
    EXPECT_EQ(plan.FindChange(addr)->action, tfdriver::Action::kCreate) << addr;
  }
}

TEST_P(ImagingE2E, TheAutoPolicyIsOnlyForgotten) {
  if (Binary()) GTEST_SKIP() << kInProcessOnly;
  const std::string set = api_->AddSet({"C-1", "Spring", "EMEA", "IMAGE"});
  const std::string cfg = ImageConfig(PolicyBody(set, R"({"output":{"perceptualQuality":"mediumHigh"}})", true, ".auto"));
  auto d = NewDriver();
  auto imported = d->Import(cfg, kImage, ".auto:" + set + ":C-1");
  ASSERT_TRUE(imported.ok()) << imported.Report();
  EXPECT_EQ(d->StateAttr(kImage, "activate_on_production")->DebugString(), "true");
  ExpectEmptyPlan(*d, cfg);
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_TRUE(Warned(destroyed, "Pexmora API does not support '.auto' policy deletion")) << destroyed.Report();
  EXPECT_EQ(Count("DELETE", "/policies/"), 0u);
  EXPECT_TRUE(api_->HasPolicy(set, "staging", ".auto"));
  EXPECT_FALSE(d->StateValue(kImage).has_value());
}

TEST_P(ImagingE2E, TenPoliciesInOneApply) {
  if (Binary()) GTEST_SKIP() << kInProcessOnly;
  const std::string set = api_->AddSet({"C-1", "Spring", "EMEA", "IMAGE"});
  Config c;
  for (int i = 0; i < 10; ++i) {
    c.Resource("tivrak_imaging_policy_image", "p" + std::to_string(i),
               PolicyBody(set, R"({"output":{"quality":)" + std::to_string(50 + i) + "}}", i % 2 == 0,
                          "policy" + std::to_string(i)));
  }
  auto d = NewDriver();
  auto created = d->Apply(c.str());
  ASSERT_TRUE(created.ok()) << created.Report();
  for (int i = 0; i < 10; ++i) {
    const std::string id = "policy" + std::to_string(i);
    EXPECT_EQ(api_->GetPolicy(set, "staging", id).body["output"]["quality"], 50 + i);
    EXPECT_EQ(api_->HasPolicy(set, "production", id), i % 2 == 0);
  }
  ExpectEmptyPlan(*d, c.str());
  ASSERT_TRUE(d->Destroy(c.str()).ok());
}

TIVRAK_PRODUCT_E2E_MODES(ImagingE2E);

}  // namespace
}  // namespace tivrak::provider::products::imaging
