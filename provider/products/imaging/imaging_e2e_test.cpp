// The image and video policy types under the test driver, against the fake platform's model of
// the policy API; the data sources turn blocks into the JSON the resources hold, with no API call.
// The policy flow and the data-source flow also run through the plug-in binary; each apply is
// followed by a plan that must be empty.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "provider/core/common/hash/hash.h"
#include "provider/products/imaging/imaging.h"
#include "provider/products/imaging/testsupport/fake_api.h"
#include "testing/producte2e/error_at.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::imaging {
namespace {

using tivrak::testing::producte2e::ErrorAt;

using nlohmann::json;
using testsupport::FakeAPI;
namespace producte2e = tivrak::testing::producte2e;
using producte2e::Config;

// State addresses, made of type and name. The names p, v and s must match those the tests give to
// Config().Resource and Config().Data, or the lookups in state find nothing.
constexpr const char* kImage = "tivrak_imaging_policy_image.p";
constexpr const char* kVideo = "tivrak_imaging_policy_video.v";
constexpr const char* kSet = "tivrak_imaging_policy_set.s";
constexpr const char* kImageData = "data.tivrak_imaging_policy_image.p";
constexpr const char* kVideoData = "data.tivrak_imaging_policy_video.v";

// Fixture for the flows below. The provider under test holds the imaging sub-provider alone, and
// api_ is the fake policy API laid over fp_, the platform whose requests are recorded.
class ImagingE2E : public producte2e::ProductE2E {
 protected:
  ImagingE2E() : ProductE2E({NewSubprovider()}) {}
  void SetUp() override {
    ProductE2E::SetUp();
    // The flows check the policies the platform holds member by member.
    AnswerDocumentsAsSent();
    // After a skip in the base set-up GoogleTest does not run the test body, so leaving api_ null
    // is harmless there.
    if (!IsSkipped()) api_ = std::make_unique<FakeAPI>(fp_);
  }

  // Counts the recorded requests with this exact method whose path contains path_part. Each
  // comparison adds 0 or 1. The whole record is searched, so requests of earlier applies in the
  // same test count too.
  size_t Count(const std::string& method, const std::string& path_part) const {
    size_t n = 0;
    for (const auto& r : fp_.Requests()) n += r.method == method && r.path.find(path_part) != std::string::npos;
    return n;
  }

  // The body of the last policy written.
  json LastWrite() const {
    // The list is kept in a local so that both iterators come from the same one. The walk goes
    // from newest to oldest and stops at the first policy PUT; when there is none the result is a
    // null JSON value.
    const auto all = fp_.Requests();
    for (auto r = all.rbegin(); r != all.rend(); ++r) {
      if (r->method == "PUT" && r->path.find("/policies/") != std::string::npos) return json::parse(r->body);
    }
    return json();
  }

  std::unique_ptr<FakeAPI> api_;
};

// The flag is written only when true. Going back to staging in these tests therefore means leaving
// the attribute out, not writing false.
json PolicyBody(const std::string& set, const std::string& policy_json, bool production = false,
                const std::string& id = "hero") {
  json b = {{"policy_id", id}, {"policyset_id", set}, {"contract_id", "C-1"}, {"json", policy_json}};
  if (production) b["activate_on_production"] = true;
  return b;
}

// The resource is always called p, so its state is found at kImage.
std::string ImageConfig(json body) { return Config().Resource("tivrak_imaging_policy_image", "p", body).str(); }

// Written without indentation, so it differs as text from the canonical form a refresh stores
// while meaning the same policy.
const std::string kHero = R"({"hosts":["a.example.com","b.example.com"],"output":{"quality":80},
  "transformations":[{"transformation":"Crop","width":200,"height":{"var":"h"}}],
  "variables":[{"name":"h","type":"number","defaultValue":"100"}]})";
// The same policy written otherwise.
const std::string kHeroAgain = R"({ "variables": [ { "defaultValue": "100", "type": "number", "name": "h" } ],
  "transformations": [ { "height": { "var": "h" }, "width": 200, "transformation": "Crop" } ],
  "output": { "quality": 80 }, "hosts": [ "b.example.com", "a.example.com" ] })";
// kHero with a Blur after the Crop. It is a real difference, and the word Blur is what later
// checks look for in the bodies the fake holds.
const std::string kHeroBlurred = R"({"hosts":["a.example.com","b.example.com"],"output":{"quality":80},
  "transformations":[{"transformation":"Crop","width":200,"height":{"var":"h"}},{"transformation":"Blur","sigma":2}],
  "variables":[{"name":"h","type":"number","defaultValue":"100"}]})";

// Looks for the text anywhere in a warning's summary; a match in the detail alone does not count.
bool Warned(const tfdriver::RunResult& r, const std::string& text) {
  for (const auto& w : r.Warnings()) {
    if (w.summary.find(text) != std::string::npos) return true;
  }
  return false;
}

// Follows one policy through both networks by the number of writes to staging and production: 1
// and 0 after the create, 1 and 1 once production is switched on, still 1 and 1 on the way back,
// then 2 and 1 after a change of content.
TIVRAK_PRODUCT_E2E_BINARY_FLOW(ImagingE2E, ImagePolicyOnStagingThenProductionThenBack) {
  // The set is put straight into the fake, so only the policy resource is at work in this flow.
  const std::string set = api_->AddSet({"C-1", "Spring", "EMEA", "IMAGE"});
  auto d = NewDriver();
  std::string cfg = ImageConfig(PolicyBody(set, kHero));
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  // The ID in state is set, colon, policy. An import ID starts with the policy instead, as in the
  // import tests below.
  EXPECT_EQ(d->StateString(kImage, "id"), set + ":hero");
  EXPECT_EQ(api_->Writes("staging"), 1);
  EXPECT_EQ(api_->Writes("production"), 0);
  EXPECT_FALSE(api_->HasPolicy(set, "production", "hero"));
  EXPECT_EQ(d->StateAttr(kImage, "version")->DebugString(), "1");
  // The apply stores the policy as planned; a read stores the canonical text of what the platform
  // answers (hosts in its order).
  EXPECT_EQ(d->StateString(kImage, "json"), kHero);
  ASSERT_TRUE(d->Refresh(cfg).ok());
  const std::string stored = d->StateString(kImage, "json");
  // The policy was sent with a.example.com first, so b.example.com at the top shows that the read
  // keeps the platform's order. The leading line break and two spaces show the canonical layout.
  // The empty plan after it then needs a comparison that ignores both.
  EXPECT_NE(stored.find("\n  \"hosts\": [\n    \"b.example.com\""), std::string::npos) << stored;
  ExpectEmptyPlan(*d, cfg);
  // Other layout, other member order and hosts swapped: none of it may plan an update.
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
  // Asserted, because the next lines dereference the change.
  ASSERT_NE(plan.FindChange(kImage), nullptr);
  EXPECT_EQ(plan.FindChange(kImage)->action, tfdriver::Action::kUpdate);
  // The write below moves the version from 1 to 2, so the plan has to leave it unknown; a planned
  // 1 would contradict what the apply stores.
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
  // The last configuration was for staging only, yet production still holds the policy from the
  // earlier step. The destroy has to delete on both networks, once each.
  EXPECT_EQ(Count("DELETE", "/network/staging/policies/hero"), 1u);
  EXPECT_EQ(Count("DELETE", "/network/production/policies/hero"), 1u);
  ExpectSigned();
}

// Staging is written before production, so a failed production write leaves the two networks
// apart. State must then keep the older JSON: with the new one stored, the next plan would see no
// difference and production would stay behind.
TEST_P(ImagingE2E, AFailedProductionWriteKeepsThePreviousJSON) {
  const std::string set = api_->AddSet({"C-1", "Spring", "EMEA", "IMAGE"});
  auto d = NewDriver();
  std::string cfg = ImageConfig(PolicyBody(set, kHero, true));
  ASSERT_TRUE(d->Apply(cfg).ok());
  // The apply's own refresh stores what the platform holds: the failed one keeps that.
  ASSERT_TRUE(d->Refresh(cfg).ok());
  const std::string before = d->StateString(kImage, "json");

  // One production write is made to fail; the retry further down succeeds with no more set-up.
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
  // Taken just before the retry, so the check asks for exactly one more staging write, whatever
  // the earlier applies added up to.
  const int staging = api_->Writes("staging");
  auto retried = d->Apply(cfg);
  ASSERT_TRUE(retried.ok()) << retried.Report();
  EXPECT_EQ(api_->Writes("staging"), staging + 1);
  EXPECT_NE(api_->GetPolicy(set, "production", "hero").body.dump().find("Blur"), std::string::npos);
  ExpectEmptyPlan(*d, cfg);

  // A create whose production write fails keeps the policy in state with no JSON.
  api_->FailWrites("production", 1);
  // Another policy ID, so the apply has no earlier JSON for this policy to fall back on.
  const std::string other = ImageConfig(PolicyBody(set, kHero, true, "other"));
  auto first = d->Apply(other);
  EXPECT_FALSE(first.ok());
  // The staging write went through before production failed, so state needs the ID. Without it the
  // policy would stay on staging with nothing to manage it.
  EXPECT_EQ(d->StateString(kImage, "id"), set + ":other");
  // An empty json differs from the configured one, which is what makes the next apply write again.
  EXPECT_EQ(d->StateString(kImage, "json"), "");
  auto again = d->Apply(other);
  ASSERT_TRUE(again.ok()) << again.Report();
  ExpectEmptyPlan(*d, other);
}

// A change of activate_on_production alone reads the policy from the other network, whose version
// differs from the one in state where staging moved on alone: the plan does not claim to know it,
// and what the apply stores is what a neighbour reading it would have been planned with.
TEST_P(ImagingE2E, TheFlagAloneReadsTheOtherNetworksVersion) {
  // A row for each medium: resource type and name, state address, type of the set, and two
  // different policies that are written one after the other.
  struct Medium {
    const char* type;
    const char* name;
    const char* address;
    const char* set_type;
    std::string first, second;
  };
  const std::vector<Medium> media = {
      {"tivrak_imaging_policy_image", "p", kImage, "IMAGE", kHero, kHeroBlurred},
      {"tivrak_imaging_policy_video", "v", kVideo, "VIDEO", R"({"output":{"videoAdaptiveQuality":"high"}})",
       R"({"output":{"videoAdaptiveQuality":"low"}})"},
  };
  for (const Medium& m : media) {
    SCOPED_TRACE(m.type);
    const std::string set = api_->AddSet({"C-1", "Spring", "EMEA", m.set_type});
    auto d = NewDriver();
    const auto cfg = [&](const std::string& policy, bool production) {
      return Config().Resource(m.type, m.name, PolicyBody(set, policy, production)).str();
    };
    // Two writes bring staging to version 2 while production has none. The switch to production
    // below therefore ends at version 1, a lower number than the one in state.
    ASSERT_TRUE(d->Apply(cfg(m.first, false)).ok());
    ASSERT_TRUE(d->Apply(cfg(m.second, false)).ok());
    ASSERT_EQ(d->StateAttr(m.address, "version")->DebugString(), "2") << "staging has moved on twice";

    // The policy text is the one already applied, so the flag is the only thing that changes in
    // this plan.
    const std::string live = cfg(m.second, true);
    auto plan = d->Plan(live);
    ASSERT_TRUE(plan.ok()) << plan.Report();
    const tfdriver::Change* c = plan.FindChange(m.address);
    ASSERT_NE(c, nullptr) << plan.Report();
    // Taken from the plan before the apply, to be held against the version the apply stores.
    const tfplugin::value::Value planned = c->after.GetAttr("version");
    const int production = api_->Writes("production");
    auto applied = d->Apply(live);
    ASSERT_TRUE(applied.ok()) << applied.Report();
    EXPECT_EQ(api_->Writes("production"), production + 1);
    EXPECT_EQ(d->StateAttr(m.address, "version")->DebugString(), "1") << "production's first version";
    // Two plans are accepted: an unknown version, or the very number the apply ends with. A plan
    // that kept the 2 from state would not pass, because production answers 1.
    EXPECT_TRUE(!planned.IsKnown() || planned.DebugString() == d->StateAttr(m.address, "version")->DebugString())
        << "planned " << planned.DebugString() << ", applied " << d->StateAttr(m.address, "version")->DebugString();
    ExpectEmptyPlan(*d, live);
    // Each medium has a set and a driver of its own, so a policy left from one round cannot affect
    // the next.
    ASSERT_TRUE(d->Destroy(live).ok());
  }
}

// The platform's answer has neither duration, so after a refresh they can only come from the JSON
// already in state. Without the carrying over, each refresh would drop them and each plan would
// want to send them again.
TEST_P(ImagingE2E, DurationsTheAPIDoesNotAnswerAreCarriedOver) {
  const std::string set = api_->AddSet({"C-1", "Spring", "EMEA", "IMAGE"});
  auto d = NewDriver();
  const std::string cfg =
      ImageConfig(PolicyBody(set, R"({"rolloutDuration":7200,"serveStaleDuration":60,"output":{"quality":70}})"));
  ASSERT_TRUE(d->Apply(cfg).ok());
  ASSERT_TRUE(d->Refresh(cfg).ok());
  const std::string stored = d->StateString(kImage, "json");
  // The space after the colon belongs to the canonical text; the configured one has none. The
  // match therefore shows that the refresh wrote the JSON anew and still kept the duration.
  EXPECT_NE(stored.find("\"rolloutDuration\": 7200"), std::string::npos) << stored;
  EXPECT_NE(stored.find("\"serveStaleDuration\": 60"), std::string::npos) << stored;
  ExpectEmptyPlan(*d, cfg);
  // The second refresh starts from the JSON the first one stored. The text must come out the same,
  // or state would change at each refresh with nothing changed on the platform.
  ASSERT_TRUE(d->Refresh(cfg).ok());
  EXPECT_EQ(d->StateString(kImage, "json"), stored);

  // An import cannot read them: the configuration's durations plan the update that sends them, and
  // after it nothing.
  auto fresh = NewDriver();
  // The new driver has no state, so there is no earlier JSON to carry the durations over from.
  auto imported = fresh->Import(cfg, kImage, "hero:" + set + ":C-1");
  ASSERT_TRUE(imported.ok()) << imported.Report();
  EXPECT_EQ(fresh->StateString(kImage, "json").find("rolloutDuration"), std::string::npos);
  ExpectAction(fresh->Plan(cfg), kImage, tfdriver::Action::kUpdate);
  auto applied = fresh->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  // value() answers 0 for a member the object lacks, so a duration that was not sent shows up as a
  // failed comparison of 0 with 7200, not as an exception.
  EXPECT_EQ(LastWrite().value("rolloutDuration", 0), 7200) << LastWrite();
  EXPECT_EQ(LastWrite().value("serveStaleDuration", 0), 60) << LastWrite();
  EXPECT_EQ(json::parse(fresh->StateString(kImage, "json")).value("rolloutDuration", 0), 7200)
      << fresh->StateString(kImage, "json");
  ExpectEmptyPlan(*fresh, cfg);
  // Carrying over must not hide a real change: 7200 becoming 9000 still has to plan an update,
  // even though the platform never shows either number.
  const std::string longer = ImageConfig(
      PolicyBody(set, R"({"rolloutDuration":9000,"serveStaleDuration":60,"output":{"quality":70}})"));
  ExpectAction(fresh->Plan(longer), kImage, tfdriver::Action::kUpdate);
}

// A duration given to a policy created without it is a change: it is planned and sent, and so is
// its removal. Each medium's own durations.
TEST_P(ImagingE2E, ADurationAddedLaterIsSent) {
  // A row is one duration of one medium. Video has a single row because its model has no
  // serveStaleDuration.
  struct Medium {
    std::string type, address, set_type, duration;
  };
  for (const Medium& m : {Medium{"tivrak_imaging_policy_image", kImage, "IMAGE", "rolloutDuration"},
                          Medium{"tivrak_imaging_policy_image", kImage, "IMAGE", "serveStaleDuration"},
                          Medium{"tivrak_imaging_policy_video", kVideo, "VIDEO", "rolloutDuration"}}) {
    SCOPED_TRACE(m.type + " " + m.duration);
    const std::string set = api_->AddSet({"C-1", "Spring", "EMEA", m.set_type});
    const auto cfg = [&](const std::string& policy) {
      // The resource's name is the part of the address after the dot:
      // tivrak_imaging_policy_image.p gives p.
      return Config()
          .Resource(m.type, m.address.substr(m.address.find('.') + 1), PolicyBody(set, policy))
          .str();
    };
    auto d = NewDriver();
    const std::string plain = cfg(R"({"output":{"perceptualQuality":"high"}})");
    ASSERT_TRUE(d->Apply(plain).ok());
    // The duration is spliced into the text as its last member. For rolloutDuration the result is
    // {"output":{"perceptualQuality":"high"},"rolloutDuration":7200}.
    const std::string given = cfg(R"({"output":{"perceptualQuality":"high"},")" + m.duration + R"(":7200})");
    // The held JSON has no duration, and that difference alone must plan the update. The
    // platform's answer cannot show it.
    ExpectAction(d->Plan(given), m.address, tfdriver::Action::kUpdate);
    auto applied = d->Apply(given);
    ASSERT_TRUE(applied.ok()) << applied.Report();
    EXPECT_EQ(LastWrite().value(m.duration, 0), 7200) << LastWrite();
    ExpectEmptyPlan(*d, given);
    // The removal shows only against the JSON held in state, which still has the duration.
    // Compared with the platform's answer alone, the plan would be empty and the old duration
    // would stay in force.
    ExpectAction(d->Plan(plain), m.address, tfdriver::Action::kUpdate);
    applied = d->Apply(plain);
    ASSERT_TRUE(applied.ok()) << applied.Report();
    // Looks at the body that was sent, because the platform's answer would lack the duration
    // whether or not it was removed.
    EXPECT_FALSE(LastWrite().contains(m.duration)) << LastWrite();
    ExpectEmptyPlan(*d, plain);
    ASSERT_TRUE(d->Destroy(plain).ok());
  }
}

// An empty optional list is never sent, and the platform answers without it: written or left out,
// it is one policy. A list with members still plans its write.
TEST_P(ImagingE2E, EmptyListsMeanTheSameAsNone) {
  const std::string set = api_->AddSet({"C-1", "Spring", "EMEA", "IMAGE"});
  auto d = NewDriver();
  // Empty lists at two levels: hosts in the policy and allowedFormats inside output.
  const std::string cfg = ImageConfig(PolicyBody(set, R"({"hosts":[],"output":{"quality":70,"allowedFormats":[]}})"));
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  // The member itself is absent from the body, not sent as an empty list.
  EXPECT_FALSE(api_->GetPolicy(set, "staging", "hero").body.contains("hosts"));
  ASSERT_TRUE(d->Refresh(cfg).ok());
  // State now has no hosts while the configuration still writes an empty list, so the empty plan
  // that follows depends on the two counting as equal.
  EXPECT_EQ(d->StateString(kImage, "json").find("hosts"), std::string::npos);
  ExpectEmptyPlan(*d, cfg);

  const std::string hosted = ImageConfig(PolicyBody(set, R"({"hosts":["a.example.com"],"output":{"quality":70}})"));
  auto planned = d->Plan(hosted);
  ASSERT_TRUE(planned.ok()) << planned.Report();
  ASSERT_NE(planned.FindChange(kImage), nullptr);
  EXPECT_EQ(planned.FindChange(kImage)->action, tfdriver::Action::kUpdate);
  ASSERT_TRUE(d->Apply(hosted).ok());
  EXPECT_EQ(api_->GetPolicy(set, "staging", "hero").body["hosts"], json::array({"a.example.com"}));
  ExpectEmptyPlan(*d, hosted);
}

// What the API client refuses of a policy's JSON is refused at plan, at `json`, naming the member of
// the document, in a create and in an update; a document known only at apply is refused then,
// before anything is sent.
TEST_P(ImagingE2E, TheClientsChecksRefuseAtTheDocumentsMemberBeforeAnyWrite) {
  const std::string set = api_->AddSet({"C-1", "Spring", "EMEA", "IMAGE"});
  auto d = NewDriver();
  // 101 is one above the limit of 100 that the message gives; quality is a valid neighbour, so the
  // error has to name the right member.
  const std::string floor = R"({"output":{"quality":80,"perceptualQualityFloor":101}})";
  auto plan = d->Plan(ImageConfig(PolicyBody(set, floor)));
  const tfdriver::Problem* at = ErrorAt(plan, "json");
  ASSERT_NE(at, nullptr) << plan.Report();
  // The detail is cut at its first colon, so the words after it are free to change. With no colon
  // in it, find gives npos and the whole detail is compared.
  EXPECT_EQ(at->detail.substr(0, at->detail.find(':')),
            "json member \"output.perceptualQualityFloor\" must be no greater than 100")
      << at->detail;

  json late = PolicyBody(set, floor);
  // The policy is dumped as a JSON string and passed through Unknown, whose result is parsed back
  // into the body. The plan then has no text to check, and the refusal has to come during the
  // apply.
  late["json"] = json::parse(tfdriver::Unknown(json(floor).dump()));
  auto applied = d->Apply(ImageConfig(late));
  ASSERT_NE(ErrorAt(applied, "json"), nullptr) << applied.Report();
  // Not even staging is written, so a refused document cannot end up on one network and not on the
  // other.
  EXPECT_EQ(Count("PUT", "/policies/"), 0u);

  const std::string cfg = ImageConfig(PolicyBody(set, kHero));
  ASSERT_TRUE(d->Apply(cfg).ok());
  // With the policy now in place, the same document is refused as an update as well as a create.
  auto update = d->Plan(ImageConfig(PolicyBody(set, floor)));
  ASSERT_NE(ErrorAt(update, "json"), nullptr) << update.Report();
  // The refused plan left state alone: the good configuration still has nothing to change.
  ExpectEmptyPlan(*d, cfg);
}

TEST_P(ImagingE2E, VideoPolicyKeepsToTheVideoModel) {
  const std::string set = api_->AddSet({"C-1", "Trailers", "US", "VIDEO"});
  auto d = NewDriver();
  // Members the video model lacks are neither sent nor compared, even ones the image model would
  // refuse to read, and a warning names each, at any depth.
  const std::string policy = R"({"rolloutDuration":3600,"serveStaleDuration":60,"hosts":["v.example.com"],
    "output":{"videoAdaptiveQuality":"high","quality":80},"transformations":[{"transformation":"Sparkle"}]})";
  // Written with production on, so the members the model lacks have to be left out on both
  // networks and the read follows production.
  const std::string cfg =
      Config().Resource("tivrak_imaging_policy_video", "v", PolicyBody(set, policy, true, "trailer")).str();
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  // The names come sorted, output.quality ahead of serveStaleDuration, although the document has
  // those two the other way round. The nested member is given by its path, and output itself is
  // not listed because the model has it.
  EXPECT_TRUE(created.HasWarning(
      "The video policy model has no \"output.quality\", \"serveStaleDuration\", \"transformations\": they are not "
      "sent"))
      << created.Report();
  const json sent = api_->GetPolicy(set, "staging", "trailer").body;
  EXPECT_FALSE(sent.contains("serveStaleDuration"));
  EXPECT_FALSE(sent.contains("transformations"));
  EXPECT_TRUE(api_->HasPolicy(set, "production", "trailer"));
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  const std::string stored = d->StateString(kVideo, "json");
  EXPECT_NE(stored.find("\"rolloutDuration\": 3600"), std::string::npos) << stored;
  // serveStaleDuration must not return by way of the carried fields: VideoMedia carries
  // RolloutDuration only, ImageMedia both.
  EXPECT_EQ(stored.find("serveStaleDuration"), std::string::npos) << stored;
  ExpectEmptyPlan(*d, cfg);

  // A video resource pointed at an image policy says so.
  const std::string images = api_->AddSet({"C-1", "Spring", "EMEA", "IMAGE"});
  // Put directly on staging in an image set, with output.quality, a member the video model lacks.
  // The import must end in an error and not store the policy with that member dropped.
  api_->PutPolicy(images, "staging", "still", json{{"output", {{"quality", 80}}}});
  auto wrong = d->Import(Config().Resource("tivrak_imaging_policy_video", "w", PolicyBody(images, "{}", false, "still")).str(),
                         "tivrak_imaging_policy_video.w", "still:" + images + ":C-1");
  EXPECT_TRUE(wrong.HasError("policy is not of type video")) << wrong.Report();

  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->HasPolicy(set, "staging", "trailer"));
  ExpectSigned();
}

// The policy set.
class PolicySetE2E : public ImagingE2E {};

TEST_P(PolicySetE2E, PolicySetWithAndWithoutThePrefix) {
  auto d = NewDriver();
  auto set_config = [](json body) { return Config().Resource("tivrak_imaging_policy_set", "s", body).str(); };
  // The contract is written with its prefix here and without it further down. Both mean the same
  // contract, so the change from ctr_C-1 to C-1 must plan nothing.
  json body = {{"contract_id", "ctr_C-1"}, {"name", "Spring deployed"}, {"region", "EMEA"}, {"type", "IMAGE"}};
  std::string cfg = set_config(body);
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  const std::string id = d->StateString(kSet, "id");
  EXPECT_EQ(api_->GetSet(id).contract, "C-1") << "sent without the prefix";
  EXPECT_EQ(d->StateString(kSet, "environments[0].activations[0].network"), "TIVRAK_PRODUCTION");
  // This number is 2^53 + 1, the first whole number a double cannot hold; it would be rounded to
  // 9007199254740992. The check shows that the ID keeps its last digit on the way into state.
  EXPECT_EQ(d->StateAttr(kSet, "environments[0].activations[0].activation_id")->DebugString(), "9007199254740993");
  ExpectEmptyPlan(*d, cfg);
  body["contract_id"] = "C-1";
  ExpectEmptyPlan(*d, set_config(body));

  // Name and region change in place, both sent; the set stays deployed where it was.
  body["name"] = "Summer deployed";
  body["region"] = "US";
  cfg = set_config(body);
  auto renamed = d->Apply(cfg);
  ASSERT_TRUE(renamed.ok()) << renamed.Report();
  EXPECT_EQ(renamed.FindChange(kSet)->action, tfdriver::Action::kUpdate);
  // The same ID shows that the set was changed in place. A replacement would have given a new one
  // and left the policies of the old set without a home.
  EXPECT_EQ(d->StateString(kSet, "id"), id);
  EXPECT_EQ(api_->GetSet(id).name, "Summer deployed");
  EXPECT_EQ(api_->GetSet(id).region, "US");
  EXPECT_EQ(d->StateAttr(kSet, "environments")->Length(), 1u);
  ExpectEmptyPlan(*d, cfg);

  // A lower-case type is refused before anything is sent.
  json lower = body;
  lower["type"] = "image";
  // The count is taken before the plan, because a refusal at validation must not even cause a
  // read.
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
  // The refused destroy keeps the set in state, so it can be destroyed later once it is empty.
  EXPECT_EQ(d->StateString(kSet, "id"), id);
  // With the policy gone from both networks nothing but the automatic one can be left, and the
  // destroy goes through.
  api_->RemovePolicy(id, "staging", "hero");
  api_->RemovePolicy(id, "production", "hero");
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->HasSet(id));
  ExpectSigned();
}

// Removed outside Terraform, then destroyed without a refresh: a network that no longer holds the
// policy is skipped and the other still deleted; a set gone is deleted already.
TEST_P(PolicySetE2E, ADeleteThatFindsItsObjectGoneSucceeds) {
  // The first half of the test is about a policy that is gone from one of its two networks, the
  // second about a set that is gone altogether.
  const std::string set = api_->AddSet({"C-1", "Spring", "EMEA", "IMAGE"});
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(ImageConfig(PolicyBody(set, kHero, true))).ok());
  // Removes the policy in the fake only; state still lists it as before.
  api_->RemovePolicy(set, "staging", "hero");
  // A refresh would notice the change before the delete ran. Without it the delete itself meets
  // the policy that is no longer on staging, and must go on to production.
  auto destroyed = DestroyWithoutRefresh(*d);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(d->StateValue(kImage).has_value());
  EXPECT_FALSE(api_->HasPolicy(set, "production", "hero")) << "the other network is still deleted";

  const std::string cfg =
      Config()
          .Resource("tivrak_imaging_policy_set", "s",
                    {{"contract_id", "C-1"}, {"name", "gone"}, {"region", "EMEA"}, {"type", "IMAGE"}})
          .str();
  ASSERT_TRUE(d->Apply(cfg).ok());
  // State keeps the ID of a set the fake no longer has, so the delete request has nothing to find.
  api_->RemoveSet(d->StateString(kSet, "id"));
  auto removed = DestroyWithoutRefresh(*d);
  ASSERT_TRUE(removed.ok()) << removed.Report();
  EXPECT_FALSE(d->StateValue(kSet).has_value());
  ExpectSigned();
}

TEST_P(PolicySetE2E, PolicySetTypeChangeReplaces) {
  auto d = NewDriver();
  json body = {{"contract_id", "C-1"}, {"name", "Media"}, {"region", "ASIA"}, {"type", "IMAGE"}};
  ASSERT_TRUE(d->Apply(Config().Resource("tivrak_imaging_policy_set", "s", body).str()).ok());
  // Kept from before the change, because state will hold the new set's ID and the old one is
  // needed to check that it is gone.
  const std::string first = d->StateString(kSet, "id");
  body["type"] = "VIDEO";
  const std::string cfg = Config().Resource("tivrak_imaging_policy_set", "s", body).str();
  auto replaced = d->Apply(cfg);
  ASSERT_TRUE(replaced.ok()) << replaced.Report();
  // The type cannot be changed in place, so the old set is deleted before the new one is created.
  EXPECT_EQ(replaced.FindChange(kSet)->action, tfdriver::Action::kDeleteThenCreate);
  EXPECT_FALSE(api_->HasSet(first));
  EXPECT_EQ(api_->GetSet(d->StateString(kSet, "id")).type, "VIDEO");
  ExpectEmptyPlan(*d, cfg);
  // A region outside the client's list is refused before anything is sent.
  body["region"] = "MARS";
  // State holds a set by now, so the apply may read it. Only writes after this mark are forbidden,
  // unlike the lower-case type in the test above, where no request at all is allowed.
  const size_t before = fp_.RequestCount();
  auto refused = d->Apply(Config().Resource("tivrak_imaging_policy_set", "s", body).str());
  EXPECT_TRUE(refused.HasError("value 'MARS' is invalid. Must be one of: 'US', 'EMEA'")) << refused.Report();
  EXPECT_THAT(WritesSince(before), ::testing::IsEmpty());
}

// Imports a policy of each medium and a set into one state, checks what the import worked out,
// then removes the objects on the platform and expects them to be planned as new.
TEST_P(ImagingE2E, ImportOfAllThreeThenEachVanishes) {
  const std::string images = api_->AddSet({"C-1", "Spring", "EMEA", "IMAGE"});
  const std::string videos = api_->AddSet({"C-1", "Trailers", "US", "VIDEO"});
  // On staging only, and on both networks alike.
  api_->PutPolicy(images, "staging", "hero", json::parse(kHero));
  // The two networks hold the same hosts in opposite order, and the import is still expected to
  // set activate_on_production to true.
  api_->PutPolicy(videos, "staging", "trailer", json{{"hosts", {"x", "y"}}});
  api_->PutPolicy(videos, "production", "trailer", json{{"hosts", {"y", "x"}}});
  // The configuration has kHeroAgain while the platform holds kHero, so the empty plan after the
  // import needs a comparison by meaning.
  const std::string cfg =
      Config()
          .Resource("tivrak_imaging_policy_image", "p", PolicyBody(images, kHeroAgain))
          .Resource("tivrak_imaging_policy_video", "v",
                    PolicyBody(videos, R"({"hosts":["x","y"]})", true, "trailer"))
          .Resource("tivrak_imaging_policy_set", "s",
                    {{"contract_id", "ctr_C-1"}, {"name", "Spring"}, {"region", "EMEA"}, {"type", "IMAGE"}})
          .str();
  auto d = NewDriver();
  // A policy is imported by policy, set and contract, a set by its own ID and the contract. The
  // set's contract has the prefix here, and state must end up without it.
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
  // One part too few and one too many: a policy import takes exactly three.
  for (const char* bad : {"hero:ps_1" /* two parts */, "a:b:c:d"}) {
    auto refused = other->Import(fresh, "tivrak_imaging_policy_image.q", bad);
    EXPECT_TRUE(refused.HasError(
        std::string("colon-separated list of policy ID, policy set ID and contract ID has to be supplied in import: ") + bad))
        << refused.Report();
  }
  // A set import takes two parts, and this ID has only one.
  auto refused = other->Import(fresh, "tivrak_imaging_policy_set.t", "ps_1");
  EXPECT_TRUE(refused.HasError("colon-separated list of policy set ID and contract ID has to be supplied in import: ps_1"))
      << refused.Report();

  // Each removed outside Terraform: dropped from state with a warning, and planned again.
  api_->RemovePolicy(images, "staging", "hero");
  // Staging still has this policy. The flag makes the read follow production, so it counts as gone
  // all the same.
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
    // Checked first, because the next line dereferences the change.
    ASSERT_NE(plan.FindChange(addr), nullptr) << addr;
    EXPECT_EQ(plan.FindChange(addr)->action, tfdriver::Action::kCreate) << addr;
  }
}

TEST_P(ImagingE2E, TheAutoPolicyIsOnlyForgotten) {
  const std::string set = api_->AddSet({"C-1", "Spring", "EMEA", "IMAGE"});
  const std::string cfg = ImageConfig(PolicyBody(set, R"({"output":{"perceptualQuality":"mediumHigh"}})", true, ".auto"));
  auto d = NewDriver();
  // The policy was not put there by the test: adding the set is enough for the fake to have an
  // .auto policy on both networks.
  auto imported = d->Import(cfg, kImage, ".auto:" + set + ":C-1");
  ASSERT_TRUE(imported.ok()) << imported.Report();
  EXPECT_EQ(d->StateAttr(kImage, "activate_on_production")->DebugString(), "true");
  ExpectEmptyPlan(*d, cfg);
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_TRUE(Warned(destroyed, "Pexmora API does not support '.auto' policy deletion")) << destroyed.Report();
  // The destroy sends no DELETE. The entry leaves state with a warning, and the policy stays on
  // the platform.
  EXPECT_EQ(Count("DELETE", "/policies/"), 0u);
  EXPECT_TRUE(api_->HasPolicy(set, "staging", ".auto"));
  EXPECT_FALSE(d->StateValue(kImage).has_value());
}

TEST_P(ImagingE2E, TenPoliciesInOneApply) {
  const std::string set = api_->AddSet({"C-1", "Spring", "EMEA", "IMAGE"});
  Config c;
  // Even numbers go to production too, odd ones to staging only, and each policy has its own
  // quality: number 3 gets {"output":{"quality":53}}. A mix-up between policies handled in the
  // same apply would show in the checks below.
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

// ---- the data sources: blocks in, the JSON the resources hold out, no API call ----

class PolicyDataE2E : public ImagingE2E {};

// A nested block is written as a list, here with one element. json::array is spelled out because
// with plain braces nlohmann/json chooses between an object and a list by the contents.
json B(json item) { return json::array({std::move(item)}); }

// A policy with a member of every kind family: transformations of both lists, a compound and
// conditional nesting, image sources with their own transformation, shapes and a query.
json EveryFamily() {
  // Block attributes are the JSON members in snake case, with numbers and booleans written as
  // strings. A variable has an attribute of its own: width_var = "w" stands for "width": {"var":
  // "w"}. The expected result is kEveryFamilyJSON below, so the two have to be changed together.
  return {
      {"breakpoints", B({{"widths", {1280, 320}}})},
      {"hosts", {"b.example.com", "a.example.com"}},
      {"output", B({{"perceptual_quality", "mediumHigh"}, {"adaptive_quality", "50"}, {"allowed_formats", {"webp", "avif"}}})},
      {"rollout_duration", "3600"},
      {"variables", json::array({{{"name", "w"}, {"type", "number"}, {"default_value", "200"}},
                                 {{"name", "title"}, {"type", "string"}, {"default_value", "<Sale & more>"},
                                  {"enum_options", json::array({{{"id", "a"}, {"value", "x"}}})}}})},
      {"transformations",
       json::array({
           {{"crop", B({{"width_var", "w"}, {"height", "100"}, {"gravity", "Center"}})}},
           {{"compound", B({{"transformations", json::array({{{"resize", B({{"width", "10"}, {"aspect", "fit"}})}},
                                                             {{"blur", B({{"sigma", "2.5"}})}}})}})}},
           {{"if_dimension", B({{"dimension", "width"}, {"value", "300"},
                                {"less_than", B({{"grayscale", B({{"type", "Rec601"}})}})}})}},
           {{"composite", B({{"image", B({{"text_image", B({{"text_var", "title"}, {"size", "12.5"},
                                                           {"transformation", B({{"rotate", B({{"degrees", "90"}})}})}})}})},
                             {"placement", "Over"}, {"x_position", "5"}})}},
           {{"region_of_interest_crop",
             B({{"width", "64"}, {"height", "64"}, {"style", "fill"},
                {"region_of_interest",
                 B({{"union_shape",
                     B({{"shapes", json::array({{{"circle_shape", B({{"radius", "4"}, {"center", B({{"x", "1"}, {"y", "2"}})}})}},
                                                {{"rectangle_shape", B({{"width", "3"}, {"height", "3"},
                                                                        {"anchor", B({{"x", "0"}, {"y", "0"}})}})}}})}})}})}})}},
           {{"im_query", B({{"allowed_transformations", {"Crop", "Resize"}}, {"query_var", "q"}})}},
           {{"fit_and_fill", B({{"width", "8"}, {"height", "8"}, {"fill_transformation", B({{"blur", B({{"sigma", "1"}})}})}})}},
       })},
      {"post_breakpoint_transformations",
       json::array({{{"if_orientation", B({{"portrait", B({{"mirror", B({{"horizontal", "true"}})}})}})}},
                    {{"composite", B({{"image", B({{"url_image", B({{"url", "https://x.example.com/logo.png"}})}})},
                                      {"gravity", "SouthEast"}})}}})},
  };
}

// Compared after parsing, so spacing and member order do not matter here, but list order does: the
// widths stay 1280, 320 as the blocks give them. The name of a block turns into a tag, crop into
// "transformation": "Crop" and im_query into PexmoraQuery, while the shapes have no tag and are
// told apart by their members.
const char* kEveryFamilyJSON = R"({
  "breakpoints": {"widths": [1280, 320]},
  "hosts": ["b.example.com", "a.example.com"],
  "output": {"adaptiveQuality": 50, "allowedFormats": ["webp", "avif"], "perceptualQuality": "mediumHigh"},
  "postBreakpointTransformations": [
    {"portrait": {"horizontal": true, "transformation": "Mirror"}, "transformation": "IfOrientation"},
    {"gravity": "SouthEast", "image": {"type": "URL", "url": "https://x.example.com/logo.png"},
     "transformation": "Composite"}
  ],
  "rolloutDuration": 3600,
  "transformations": [
    {"gravity": "Center", "height": 100, "transformation": "Crop", "width": {"var": "w"}},
    {"transformation": "Compound", "transformations": [
      {"aspect": "fit", "transformation": "Resize", "width": 10},
      {"sigma": 2.5, "transformation": "Blur"}]},
    {"dimension": "width", "lessThan": {"transformation": "Grayscale", "type": "Rec601"},
     "transformation": "IfDimension", "value": 300},
    {"image": {"size": 12.5, "text": {"var": "title"}, "transformation": {"degrees": 90, "transformation": "Rotate"},
               "type": "Text"},
     "placement": "Over", "transformation": "Composite", "xPosition": 5},
    {"height": 64, "regionOfInterest": {"shapes": [
       {"center": {"x": 1, "y": 2}, "radius": 4},
       {"anchor": {"x": 0, "y": 0}, "height": 3, "width": 3}]},
     "style": "fill", "transformation": "RegionOfInterestCrop", "width": 64},
    {"allowedTransformations": ["Crop", "Resize"], "query": {"var": "q"}, "transformation": "PexmoraQuery"},
    {"fillTransformation": {"sigma": 1, "transformation": "Blur"}, "height": 8, "transformation": "FitAndFill",
     "width": 8}
  ],
  "variables": [
    {"defaultValue": "200", "name": "w", "type": "number"},
    {"defaultValue": "<Sale & more>", "enumOptions": [{"id": "a", "value": "x"}], "name": "title", "type": "string"}
  ]
})";

// The data source is applied alone first, so the count of zero requests is its own. Then its JSON
// is handed to a resource, which does call the platform.
TIVRAK_PRODUCT_E2E_BINARY_FLOW(PolicyDataE2E, ImagePolicyFromBlocksThroughTheResource) {
  const std::string set = api_->AddSet({"C-1", "Spring", "EMEA", "IMAGE"});
  auto d = NewDriver();
  Config c;
  c.Data("tivrak_imaging_policy_image", "p", {{"policy", B(EveryFamily())}});
  const std::string data_only = c.str();
  auto read = d->Apply(data_only);
  ASSERT_TRUE(read.ok()) << read.Report();
  EXPECT_EQ(fp_.RequestCount(), 0u) << "no API call";
  const std::string text = d->StateString(kImageData, "json");
  EXPECT_EQ(json::parse(text), json::parse(kEveryFamilyJSON)) << text;
  // Parsing undoes the escapes, so the comparison above cannot see them and the raw text is
  // searched.
  EXPECT_NE(text.find("\\u003cSale \\u0026 more\\u003e"), std::string::npos) << "escaped in the text";
  // Position 1 is right behind the opening brace: breakpoints is the first member of the text and
  // is indented by two spaces.
  EXPECT_EQ(text.find("\n  \"breakpoints\": {"), 1u) << "two spaces per level";
  EXPECT_NE(text.back(), '\n');
  // Computed here from the stored text in the same way as the data source does it, so the ID and
  // the text must belong together.
  EXPECT_EQ(d->StateString(kImageData, "id"), common::hash::GetSHAString(text));
  ExpectEmptyPlan(*d, data_only);

  // The JSON handed to the resource: applied once, then no change.
  c.Resource("tivrak_imaging_policy_image", "r",
             {{"policy_id", "hero"}, {"policyset_id", set}, {"contract_id", "C-1"},
              {"json", "${data.tivrak_imaging_policy_image.p.json}"}});
  const std::string cfg = c.str();
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  // Widths and hosts arrive in the order the blocks gave, 1280 before 320. Sorting serves the
  // comparison and must not reach what is sent.
  EXPECT_EQ(api_->GetPolicy(set, "staging", "hero").body, json::parse(kEveryFamilyJSON));
  ExpectEmptyPlan(*d, cfg);
  ExpectSigned();
}

TEST_P(PolicyDataE2E, VideoPolicyFromBlocksThroughTheResource) {
  const std::string set = api_->AddSet({"C-1", "Trailers", "US", "VIDEO"});
  Config c;
  // placeholder_video_url_var holds the name of a variable, ph, and has to come out as
  // "placeholderVideoUrl": {"var":"ph"}. The value of the variable itself is declared under
  // variables.
  c.Data("tivrak_imaging_policy_video", "v",
         {{"policy", B({{"output", B({{"perceptual_quality", "high"}, {"placeholder_video_url_var", "ph"}})},
                        {"hosts", {"v.example.com"}},
                        {"rollout_duration", "7200"},
                        {"variables", json::array({{{"name", "ph"}, {"type", "url"}, {"default_value", "https://x/p.mp4"}}})}})}});
  c.Resource("tivrak_imaging_policy_video", "r",
             {{"policy_id", "trailer"}, {"policyset_id", set}, {"contract_id", "C-1"},
              {"json", "${data.tivrak_imaging_policy_video.v.json}"}, {"activate_on_production", true}});
  auto d = NewDriver();
  // Data source and resource are applied in one go, so the resource has to take the JSON that was
  // computed in the same run.
  auto applied = d->Apply(c.str());
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(json::parse(d->StateString(kVideoData, "json")),
            json::parse(R"({"hosts":["v.example.com"],"output":{"perceptualQuality":"high",
              "placeholderVideoUrl":{"var":"ph"}},"rolloutDuration":7200,
              "variables":[{"defaultValue":"https://x/p.mp4","name":"ph","type":"url"}]})"));
  EXPECT_TRUE(api_->HasPolicy(set, "production", "trailer"));
  ExpectEmptyPlan(*d, c.str());
}

TEST_P(PolicyDataE2E, BlockErrorsAtPlan) {
  auto d = NewDriver();
  // Plans one data source around the given policy. Each call uses the same address and nothing is
  // applied, so the cases do not affect each other.
  auto plan_of = [&](json policy) {
    return d->Plan(Config().Data("tivrak_imaging_policy_image", "p", {{"policy", B(std::move(policy))}}).str());
  };
  // An element whose single transformation block holds no kind.
  auto empty = plan_of({{"transformations", json::array({{{"if_orientation", B({{"square", B(json::object())}})}}})}});
  EXPECT_TRUE(empty.HasError("unsupported type")) << empty.Report();
  // Values refused where they are written, with the path.
  auto nan = plan_of({{"transformations", json::array({{{"blur", B({{"sigma", "NaN"}})}}})}});
  ASSERT_TRUE(nan.HasError("incorrect attribute value type: expect float64")) << nan.Report();
  // The list and then the path are asserted first, because the check below reads the path of the
  // first error.
  ASSERT_FALSE(nan.Errors().empty());
  ASSERT_TRUE(nan.Errors()[0].path.has_value());
  // Blocks are elements of lists, hence the [0] behind policy, transformations and blur; the path
  // ends at the attribute itself.
  EXPECT_EQ(nan.Errors()[0].path->ToString(), "policy[0].transformations[0].blur[0].sigma");
  // 3599 is one below the least value accepted.
  EXPECT_TRUE(plan_of({{"rollout_duration", "3599"}}).HasError("provided value 3599 must be at least 3600"));
  // A number in a string may have a plus sign but not be hexadecimal: +85 is accepted and 0x55
  // refused, although both write the number 85.
  EXPECT_TRUE(plan_of({{"output", B({{"quality", "+85"}})}}).ok());
  EXPECT_TRUE(plan_of({{"output", B({{"quality", "0x55"}})}}).HasError("incorrect attribute value type: expect int"));
  // Three lists below the policy offer no kinds any more.
  json deepest = {{"blur", B(json::object())}};
  // Each round wraps the last result in one more compound. After three, the blur sits in the
  // fourth transformations list counted from the policy's own, one deeper than the schema offers.
  for (int level = 0; level < 3; ++level) deepest = {{"compound", B({{"transformations", json::array({deepest})}})}};
  EXPECT_FALSE(plan_of({{"transformations", json::array({deepest})}}).ok());
  json allowed = {{"compound", B({{"transformations", json::array({{{"blur", B(json::object())}}})}})}};
  // The starting value already has one compound and the single round adds another. The blur ends
  // in the third list, the last in which kinds are offered.
  for (int level = 0; level < 1; ++level) allowed = {{"compound", B({{"transformations", json::array({allowed})}})}};
  auto deep = plan_of({{"transformations", json::array({allowed})}});
  EXPECT_TRUE(deep.ok()) << deep.Report();
  // Accepted or refused, none of the plans asked the platform for anything.
  EXPECT_EQ(fp_.RequestCount(), 0u);
}

// A set with two image policies: one written as blocks, one as its JSON.
std::string PoliciesHCL(const std::string& widths) {
  // widths is pasted between the brackets as text: "320, 640" gives widths = [320, 640]. Nothing
  // else differs between two calls, so an update concerns hero and leaves thumb alone. The
  // policies refer to the set's ID, which makes Terraform create the set before them and destroy
  // it after them.
  return R"(
resource "tivrak_imaging_policy_set" "s" {
  contract_id = "C-1"
  name        = "Storefront images"
  region      = "US"
  type        = "IMAGE"
}

data "tivrak_imaging_policy_image" "hero" {
  policy {
    breakpoints {
      widths = [)" + widths + R"(]
    }
    output {
      perceptual_quality = "mediumHigh"
    }
  }
}

resource "tivrak_imaging_policy_image" "p" {
  policy_id    = "hero"
  policyset_id = tivrak_imaging_policy_set.s.id
  contract_id  = tivrak_imaging_policy_set.s.contract_id
  json         = data.tivrak_imaging_policy_image.hero.json
}

resource "tivrak_imaging_policy_image" "thumb" {
  policy_id    = "thumb"
  policyset_id = tivrak_imaging_policy_set.s.id
  contract_id  = tivrak_imaging_policy_set.s.contract_id
  json = jsonencode({
    output = { quality = 60 }
  })
}
)";
}

// Here the set is not prepared in the fake but created by the same configuration, so its ID
// reaches the policies only during the apply. The flow then changes one policy, imports it again,
// loses the other and destroys everything.
TIVRAK_PRODUCT_E2E_TERRAFORM_FLOW(ImagingE2E, SetAndPoliciesCreateUpdateImportVanishAndDestroy) {
  const std::string thumb = "tivrak_imaging_policy_image.thumb";
  auto tf = NewPlayer();
  std::string hcl = PoliciesHCL("320, 640");
  auto created = tf->Apply(hcl);
  ASSERT_TRUE(created.ok()) << created.Report();
  // kImage is the address of p, the policy whose ID is hero; thumb has an address of its own.
  ExpectAction(created, kImage, tfdriver::Action::kCreate);
  const std::string set = tf->StateString(kSet, "id");
  ASSERT_TRUE(api_->HasSet(set));
  EXPECT_EQ(api_->GetSet(set).name, "Storefront images");
  EXPECT_EQ(api_->GetPolicy(set, "staging", "hero").body,
            json::parse(R"({"breakpoints":{"widths":[320,640]},"output":{"perceptualQuality":"mediumHigh"}})"));
  EXPECT_EQ(api_->GetPolicy(set, "staging", "thumb").body, json::parse(R"({"output":{"quality":60}})"));
  EXPECT_FALSE(api_->HasPolicy(set, "production", "hero"));
  EXPECT_EQ(tf->StateString(kImage, "id"), set + ":hero");
  ExpectEmptyPlan(*tf, hcl);

  // A new breakpoint: a new version of that policy, on staging only.
  hcl = PoliciesHCL("320, 640, 1280");
  auto updated = tf->Apply(hcl);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  ExpectAction(updated, kImage, tfdriver::Action::kUpdate);
  // Both policies live in the same set, and a change to one must leave the other unplanned.
  ExpectAction(updated, thumb, tfdriver::Action::kNoOp);
  EXPECT_EQ(api_->GetPolicy(set, "staging", "hero").body["breakpoints"]["widths"], json::parse("[320,640,1280]"));
  EXPECT_EQ(api_->GetPolicy(set, "staging", "hero").version, 2);
  // Three staging writes in all: hero and thumb at the create, then hero again. A fourth would
  // mean that thumb was written without a change.
  EXPECT_EQ(api_->Writes("staging"), 3);
  EXPECT_EQ(api_->Writes("production"), 0);
  ExpectEmptyPlan(*tf, hcl);

  // Forgotten, then imported back by an import block: nothing is written.
  const size_t before = fp_.RequestCount();
  ExpectImportedAgain(*tf, hcl, kImage, "hero:" + set + ":C-1");
  EXPECT_EQ(tf->StateString(kImage, "id"), set + ":hero");
  EXPECT_THAT(WritesSince(before), ::testing::IsEmpty());

  // Removed behind the configuration's back, so the next refresh has to find it gone and plan it
  // anew.
  api_->RemovePolicy(set, "staging", "thumb");
  ExpectPlannedAgain(*tf, hcl, thumb, "Image Policy not found");

  auto destroyed = tf->Destroy(hcl);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->HasPolicy(set, "staging", "hero"));
  EXPECT_FALSE(api_->HasSet(set));
  // The step before only planned thumb and did not create it again, so the destroy has nothing of
  // it to delete, while hero and the set are deleted on the platform.
  EXPECT_EQ(Count("DELETE", "/policies/thumb"), 0u) << "the vanished policy is only forgotten";
  EXPECT_TRUE(tf->StateAddresses().empty());
  ExpectSigned();
}

// Tests written with TEST_P run only for a suite that is instantiated, so each derived fixture
// needs a line of its own besides that of its base.
TIVRAK_PRODUCT_E2E_MODES(ImagingE2E);
TIVRAK_PRODUCT_E2E_MODES(PolicySetE2E);
TIVRAK_PRODUCT_E2E_MODES(PolicyDataE2E);

}  // namespace
}  // namespace tivrak::provider::products::imaging
