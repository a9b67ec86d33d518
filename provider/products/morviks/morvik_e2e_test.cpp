// The function resource under the test driver, against the fake platform's model of the
// edge-compute API. Bundles are written to a fresh directory; in process the waits are a
// millisecond long. Each apply is followed by a plan that must be empty.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "provider/products/morviks/bundle.h"
#include "provider/products/morviks/morviks.h"
#include "provider/products/morviks/testsupport/bundles.h"
#include "provider/products/morviks/testsupport/fake_morviks.h"
#include "provider/products/morviks/testsupport/fast.h"
#include "testing/fakeplatform/fakeplatform.h"
#include "testing/producte2e/machine_refusals.h"
#include "testing/producte2e/error_at.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::morviks {
namespace {

using tivrak::testing::producte2e::ErrorAt;

using nlohmann::json;
using testsupport::Bundle;
using testsupport::FakeMorviks;
using testsupport::TarEntry;
namespace producte2e = tivrak::testing::producte2e;
namespace fakeplatform = tivrak::testing::fakeplatform;
using producte2e::Config;

constexpr const char* kFn = "tivrak_morvik.fn";
constexpr const char* kDownload = "/downloads/helloworld.tgz";

const std::vector<TarEntry> kCode = {{"main.js", "export function onClientRequest(request) {}"},
                                     {"bundle.json", R"({"edgeworker-version":"1"})"}};
const std::vector<TarEntry> kChanged = {{"main.js", "export function onClientRequest(request) { return; }"},
                                        {"bundle.json", R"({"edgeworker-version":"2"})"}};

std::string MakeDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "morvik-e2e-XXXXXX").string();
  return mkdtemp(tmpl.data()) != nullptr ? tmpl : std::string();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The default bundle lives on the fake platform; the plain download trusts its certificate
// authority as the plug-in binary is told to.
const bool kTrustsFake = [] {
  setenv("SSL_CERT_FILE", fakeplatform::FakePlatform::ca_file().c_str(), 1);
  return true;
}();

class FunctionE2E : public producte2e::ProductE2E {
 protected:
  FunctionE2E() : ProductE2E({}) {}
  static SubproviderConfig Fast(const fakeplatform::FakePlatform& site, const std::string& dir) {
    SubproviderConfig c = testsupport::Fast();
    c.morvik = {.bundle_url = site.Url(kDownload), .bundle_download_path = dir + "/bundle/helloworld.tgz"};
    return c;
  }
  void SetUp() override {
    ProductE2E::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(kTrustsFake);
    ServeInProcess({NewSubprovider(Fast(site_, dir_))});
    api_ = std::make_unique<FakeMorviks>(fp_);
    site_.Handle("GET", kDownload, [this](const fakeplatform::RecordedRequest&) {
      if (download_status_ != 200) return fakeplatform::Reply(download_status_, "<html>not here</html>", {}, "text/html");
      return fakeplatform::Reply(200, Bundle(kCode), {}, "application/gzip");
    });
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  static fakeplatform::FakePlatform::Options Unsigned() {
    fakeplatform::FakePlatform::Options o;
    o.verify_signatures = false;
    return o;
  }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  // A bundle file of `entries` in this order.
  std::string BundleFile(const std::string& name, const std::vector<TarEntry>& entries) {
    WriteFile(Path(name), Bundle(entries));
    return Path(name);
  }
  static std::string FnConfig(json body) { return Config().Resource("tivrak_morvik", "fn", std::move(body)).str(); }
  static json Fn(const std::string& bundle, const std::string& name = "fn1", const std::string& group = "42") {
    json j{{"name", name}, {"group_id", group}, {"resource_tier_id", 100}};
    if (!bundle.empty()) j["local_bundle"] = bundle;
    return j;
  }
  int64_t Id(const tfdriver::Driver& d) const { return std::stoll(d.StateString(kFn, "id")); }

  std::string dir_ = MakeDir();
  // The public site the default bundle is published on: no signatures there.
  fakeplatform::FakePlatform site_{Unsigned()};
  std::unique_ptr<FakeMorviks> api_;
  int download_status_ = 200;
};

bool Warned(const tfdriver::RunResult& r, const std::string& summary) {
  for (const auto& w : r.Warnings()) {
    if (w.summary == summary) return true;
  }
  return false;
}

std::string HashOf(const std::vector<TarEntry>& entries) { return *GetSHAFromBundleBytes(Bundle(entries)); }

TIVRAK_PRODUCT_E2E_BINARY_FLOW(FunctionE2E, CreateNewVersionImportVanishAndDestroy) {
  auto d = NewDriver();
  const std::string code = BundleFile("code.tgz", kCode);
  std::string cfg = FnConfig(Fn(code));
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  const int64_t id = Id(*d);
  EXPECT_EQ(d->StateAttr(kFn, "morvik_id")->AsNumber().ToInt64(), id);
  EXPECT_EQ(d->StateString(kFn, "version"), "1");
  EXPECT_EQ(d->StateString(kFn, "local_bundle_hash"), HashOf(kCode));
  EXPECT_EQ(d->StateString(kFn, "group_id"), "42");
  ExpectEmptyPlan(*d, cfg);

  // The same bundle repacked in another entry order and compression is the same code.
  WriteFile(code, Bundle({kCode[1], kCode[0]}, 9));
  ExpectEmptyPlan(*d, cfg);

  // Changed content: one new version, the identity sent again; a grp_ prefix is the same group.
  WriteFile(code, Bundle(kChanged));
  cfg = FnConfig(Fn(code, "fn1-renamed", "grp_42"));
  auto changed = d->Apply(cfg);
  ASSERT_TRUE(changed.ok()) << changed.Report();
  ASSERT_NE(changed.FindChange(kFn), nullptr);
  EXPECT_EQ(changed.FindChange(kFn)->action, tfdriver::Action::kUpdate);
  EXPECT_EQ(api_->GetFunction(id)->versions.size(), 2u);
  EXPECT_EQ(api_->GetFunction(id)->name, "fn1-renamed");
  EXPECT_EQ(d->StateString(kFn, "version"), "2");
  EXPECT_EQ(d->StateString(kFn, "local_bundle_hash"), HashOf(kChanged));
  ExpectEmptyPlan(*d, cfg);

  // Imported by its ID into a fresh state: the bundle path is the configuration's to set, and
  // setting it uploads nothing.
  auto other = NewDriver();
  const size_t before_import = fp_.RequestCount();
  auto imported = other->Import(cfg, kFn, std::to_string(id));
  ASSERT_TRUE(imported.ok()) << imported.Report();
  EXPECT_EQ(other->StateString(kFn, "version"), "2");
  // The import validates the latest bundle, which only reads.
  const std::vector<fakeplatform::RecordedRequest> requests = fp_.Requests();
  for (size_t i = before_import; i < requests.size(); ++i) {
    EXPECT_TRUE(requests[i].read) << requests[i].method << " " << requests[i].path << " writes";
  }
  auto settled = other->Apply(cfg);
  ASSERT_TRUE(settled.ok()) << settled.Report();
  EXPECT_EQ(api_->GetFunction(id)->versions.size(), 2u);
  ExpectEmptyPlan(*other, cfg);

  // Destroyed: nothing was active, so nothing is deactivated.
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->GetFunction(id).has_value());
  EXPECT_TRUE(api_->Deactivations(id).empty());

  // Gone behind the other state's back: removed with a warning; the next plan creates it again.
  auto refreshed = other->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "Morvik not found")) << refreshed.Report();
  EXPECT_FALSE(other->StateValue(kFn).has_value());
  auto again = other->Plan(cfg);
  ASSERT_NE(again.FindChange(kFn), nullptr) << again.Report();
  EXPECT_EQ(again.FindChange(kFn)->action, tfdriver::Action::kCreate);
  ExpectSigned();
}

// Removed outside Terraform, then destroyed without a refresh: the delete meets the 404 and
// succeeds. A version gone on its own is skipped, and the morvik is still deleted.
TEST_P(FunctionE2E, ADeleteThatFindsItsMorvikOrAVersionGoneSucceeds) {
  const std::string cfg = FnConfig(Fn(BundleFile("code.tgz", kCode)));
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(cfg).ok());
  api_->RemoveFunction(Id(*d));
  auto removed = DestroyWithoutRefresh(*d);
  ASSERT_TRUE(removed.ok()) << removed.Report();
  EXPECT_FALSE(d->StateValue(kFn).has_value());

  ASSERT_TRUE(d->Apply(cfg).ok());
  const int64_t id = Id(*d);
  api_->set_versions_vanish_before_delete(true);
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(d->StateValue(kFn).has_value());
  EXPECT_FALSE(api_->GetFunction(id).has_value()) << "the morvik itself is deleted, not orphaned";
  ExpectSigned();
}

TEST_P(FunctionE2E, DefaultBundleIsDownloadedAndARefusedDownloadFails) {
  auto d = NewDriver();
  const std::string cfg = FnConfig(Fn(""));
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(ReadFile(Path("bundle/helloworld.tgz")), Bundle(kCode));
  EXPECT_EQ(d->StateString(kFn, "local_bundle"), site_.Url(kDownload));
  EXPECT_EQ(d->StateString(kFn, "local_bundle_hash"), HashOf(kCode));
  // The plan streams the default bundle to hash it.
  ExpectEmptyPlan(*d, cfg);

  // An error page is no bundle: planning the existing function and creating a new one both fail
  // naming the address and status, and the page is never stored.
  download_status_ = 404;
  auto plan = d->Plan(cfg);
  EXPECT_TRUE(plan.HasError("cannot dowload default bundle: GET " + site_.Url(kDownload) + ": unexpected status 404"))
      << plan.Report();
  auto fresh = NewDriver();
  auto refused = fresh->Apply(Config().Resource("tivrak_morvik", "fn", Fn("", "fn2")).str());
  EXPECT_TRUE(refused.HasError("cannot download '" + Path("bundle/helloworld.tgz") + "' from " + site_.Url(kDownload) +
                               ": GET " + site_.Url(kDownload) + ": unexpected status 404"))
      << refused.Report();
  EXPECT_EQ(ReadFile(Path("bundle/helloworld.tgz")), Bundle(kCode));
  EXPECT_FALSE(fresh->StateValue(kFn).has_value());
}

// A bundle path known only at apply (another object's output): the plan cannot hash it, so it
// plans the version unknown and the apply uploads a new version only when the content differs,
// where the plan failed reading the unknown path ("value not found").
TEST_P(FunctionE2E, ABundlePathKnownOnlyAtApplyIsHashedByTheApply) {
  auto d = NewDriver();
  const std::string code = BundleFile("code.tgz", kCode);
  ASSERT_TRUE(d->Apply(FnConfig(Fn(code))).ok());
  const int64_t id = Id(*d);
  struct Case {
    std::string name, path;
    size_t versions;
  };
  for (const Case& c : {Case{"the same content at another path", BundleFile("same.tgz", kCode), 1},
                        Case{"changed content", BundleFile("changed.tgz", kChanged), 2}}) {
    SCOPED_TRACE(c.name);
    json later = Fn(c.path);
    later["local_bundle"] = json::parse(tfdriver::Unknown(json(c.path).dump()));
    auto planned = d->Plan(FnConfig(later));
    ASSERT_TRUE(planned.ok()) << planned.Report();
    ASSERT_NE(planned.FindChange(kFn), nullptr) << planned.Report();
    EXPECT_FALSE(planned.FindChange(kFn)->after.GetAttr("version").IsKnown());
    auto applied = d->Apply(FnConfig(later));
    ASSERT_TRUE(applied.ok()) << applied.Report();
    EXPECT_EQ(api_->GetFunction(id)->versions.size(), c.versions);
    EXPECT_EQ(d->StateString(kFn, "local_bundle"), c.path);
    ExpectEmptyPlan(*d, FnConfig(Fn(c.path)));
  }
  EXPECT_EQ(d->StateString(kFn, "local_bundle_hash"), HashOf(kChanged));
}

TEST_P(FunctionE2E, FunctionWithoutVersionsGetsItsFirstOnUpdate) {
  const int64_t id = api_->AddFunction("bare", 42, 100);
  auto d = NewDriver();
  const std::string cfg = FnConfig(Fn(BundleFile("code.tgz", kCode), "bare"));
  auto imported = d->Import(cfg, kFn, std::to_string(id));
  ASSERT_TRUE(imported.ok()) << imported.Report();
  EXPECT_EQ(d->StateString(kFn, "local_bundle_hash"), "");
  EXPECT_EQ(d->StateString(kFn, "version"), "");
  auto updated = d->Apply(cfg);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  ASSERT_EQ(api_->GetFunction(id)->versions.size(), 1u);
  EXPECT_EQ(api_->GetFunction(id)->versions[0].content, Bundle(kCode));
  EXPECT_EQ(d->StateString(kFn, "local_bundle_hash"), HashOf(kCode));
  ExpectEmptyPlan(*d, cfg);
}

// A live version's deactivation sent, then its status answers 404: the destroy cannot tell the
// deactivation ended, so it fails before deleting anything and the function stays in state.
TEST_P(FunctionE2E, AnUnreadDeactivationFailsTheDestroy) {
  const std::string cfg = FnConfig(Fn(BundleFile("code.tgz", kCode)));
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(cfg).ok());
  const int64_t id = Id(*d);
  api_->AddActivation(id, "1", "STAGING");
  api_->set_deactivation_reads(1);
  fp_.ExpectMatching("GET", "/morviks/v1/ids/\\d+/deactivations/\\d+")
      .Reply(404, R"({"type":"/morviks/error-types/not-found","title":"Not Found","status":404})")
      .Times(1);
  auto destroyed = d->Destroy(cfg);
  EXPECT_TRUE(destroyed.HasError("error deactivating morvik version")) << destroyed.Report();
  ASSERT_EQ(api_->Deactivations(id).size(), 1u) << "the deactivation was sent";
  EXPECT_NE(api_->Deactivations(id)[0].status, "COMPLETE");
  EXPECT_TRUE(api_->GetFunction(id).has_value()) << "nothing is deleted";
  EXPECT_TRUE(d->StateValue(kFn).has_value()) << "a destroy that failed keeps the function";
  ExpectSigned();
}

TEST_P(FunctionE2E, DestroyDeactivatesBothNetworksSideBySide) {
  // Bounded, so a deactivation that waits for the other to be asked first fails instead of hanging:
  // twenty seconds of the pauses' virtual time, never of the real clock.
  auto clock = std::make_shared<tivrak::testing::WaitClock>();
  clock->Pass();
  UseClock(clock);
  auto d = NewDriver();
  json body = Fn(BundleFile("code.tgz", kCode));
  body["timeouts"] = json::array({{{"default", "20s"}}});
  const std::string cfg = FnConfig(body);
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  const int64_t id = Id(*d);
  api_->AddActivation(id, "1", "STAGING");
  api_->AddActivation(id, "1", "PRODUCTION");
  // Neither deactivation completes before both were asked for.
  api_->set_hold_deactivations_until(2);
  api_->set_deactivation_reads(1);
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  const auto deactivations = api_->Deactivations(id);
  ASSERT_EQ(deactivations.size(), 2u);
  for (const auto& x : deactivations) EXPECT_EQ(x.status, "COMPLETE") << x.network;
  EXPECT_FALSE(api_->GetFunction(id).has_value());
}

// What the API client refuses of the function's identity is refused at plan, at the argument that
// wrote it, in a create and in an update; a value known only at apply is refused then, before
// anything is sent.
TEST_P(FunctionE2E, TheClientsChecksRefuseAtTheArgumentBeforeAnyWrite) {
  auto d = NewDriver();
  const std::string code = BundleFile("code.tgz", kCode);
  auto plan = d->Plan(FnConfig(Fn(code, "fn1", "grp_0")));
  const tfdriver::Problem* refused = ErrorAt(plan, "group_id");
  ASSERT_NE(refused, nullptr) << plan.Report();
  EXPECT_EQ(refused->detail.substr(0, refused->detail.find(':')), "group_id cannot be blank")
      << refused->detail;

  const size_t before = fp_.RequestCount();
  json late = Fn(code);
  late["group_id"] = json::parse(tfdriver::Unknown("\"grp_0\""));
  auto applied = d->Apply(FnConfig(late));
  ASSERT_NE(ErrorAt(applied, "group_id"), nullptr) << applied.Report();
  EXPECT_EQ(fp_.RequestCount(), before);
  EXPECT_FALSE(d->StateValue(kFn).has_value());

  const std::string cfg = FnConfig(Fn(code));
  ASSERT_TRUE(d->Apply(cfg).ok());
  auto update = d->Plan(FnConfig(Fn(code, "fn1", "0")));
  ASSERT_NE(ErrorAt(update, "group_id"), nullptr) << update.Report();
  ExpectEmptyPlan(*d, cfg);
}

TEST_P(FunctionE2E, RefusedBundlesGroupsAndIDs) {
  auto d = NewDriver();
  const std::string code = BundleFile("code.tgz", kCode);
  auto bad_group = d->Apply(FnConfig(Fn(code, "fn1", "grp_x1")));
  EXPECT_TRUE(bad_group.HasError("invalid group_id provided:")) << bad_group.Report();
  api_->set_validation(json::array({{{"type", "t1"}, {"message", "m1"}}, {{"type", "t2"}, {"message", "m2"}}}),
                       json::array());
  auto invalid = d->Apply(FnConfig(Fn(code)));
  EXPECT_TRUE(invalid.HasError("local bundle is not valid: [{t1 m1} {t2 m2}]")) << invalid.Report();
  EXPECT_FALSE(d->StateValue(kFn).has_value());
  EXPECT_FALSE(api_->GetFunction(1).has_value()) << "nothing created";

  // Warnings are kept, each as JSON.
  api_->set_validation(json::array(), json::array({{{"type", "W"}, {"message", "a<b"}}}));
  const std::string cfg = FnConfig(Fn(code));
  auto warned = d->Apply(cfg);
  ASSERT_TRUE(warned.ok()) << warned.Report();
  EXPECT_EQ(d->StateString(kFn, "warnings[0]"), R"({"type":"W","message":"a\u003cb"})");
  ExpectEmptyPlan(*d, cfg);

  // A bundle that cannot be opened, or is not a bundle, fails the plan of an existing function.
  producte2e::RefusesWhatTheMachineHolds();
  auto missing = d->Plan(FnConfig(Fn(Path("nowhere.tgz"))));
  EXPECT_TRUE(missing.HasError("cannot open bundle file (" + Path("nowhere.tgz") + "):")) << missing.Report();
  WriteFile(Path("text.tgz"), "not a bundle");
  auto text = d->Plan(FnConfig(Fn(Path("text.tgz"))));
  EXPECT_TRUE(text.HasError("error calculating bundle hash: gzip: invalid header")) << text.Report();
  auto bad_id = NewDriver()->Import(cfg, kFn, "abc");
  EXPECT_TRUE(bad_id.HasError("invalid morvik ID format:")) << bad_id.Report();
}

TEST_P(FunctionE2E, AFailedFirstUploadKeepsTheFunctionInState) {
  api_->set_upload_status(500);
  auto d = NewDriver();
  const std::string cfg = FnConfig(Fn(BundleFile("code.tgz", kCode)));
  auto failed = d->Apply(cfg);
  EXPECT_TRUE(failed.HasError("create an Morvik Version")) << failed.Report();
  // The function exists on the platform, so the state keeps it (tainted) rather than orphaning it.
  ASSERT_TRUE(d->StateValue(kFn).has_value());
  const int64_t id = Id(*d);
  EXPECT_TRUE(api_->GetFunction(id).has_value());
  EXPECT_TRUE(d->state().Find(kFn)->tainted);
  api_->set_upload_status(201);
  auto replaced = d->Apply(cfg);
  ASSERT_TRUE(replaced.ok()) << replaced.Report();
  EXPECT_FALSE(api_->GetFunction(id).has_value()) << "the tainted one was destroyed";
  EXPECT_EQ(d->StateString(kFn, "version"), "1");
  ExpectEmptyPlan(*d, cfg);
}

// A function whose listed version answers 404 for its bundle is still there: the refresh fails
// with that read's error and keeps it, instead of dropping it and planning a second function.
TEST_P(FunctionE2E, AVersionWhoseBundleDoesNotReadKeepsTheFunction) {
  auto d = NewDriver();
  const std::string cfg = FnConfig(Fn(BundleFile("code.tgz", kCode)));
  ASSERT_TRUE(d->Apply(cfg).ok());
  const int64_t id = Id(*d);
  api_->set_content_status(404);
  auto refreshed = d->Refresh(cfg);
  EXPECT_TRUE(refreshed.HasError("could not read the bundle of version 1 of function " + std::to_string(id) +
                                 ", which the platform lists:"))
      << refreshed.Report();
  EXPECT_FALSE(Warned(refreshed, "Morvik not found")) << refreshed.Report();
  ASSERT_TRUE(d->StateValue(kFn).has_value());
  api_->set_content_status(200);
  ExpectEmptyPlan(*d, cfg);
}

// A group written with its prefix is stored as the number alone; a second function that takes it
// from the first is planned with that form, so its plan holds at apply.
TEST_P(FunctionE2E, AReferenceSeesTheStoredGroup) {
  const std::string code = BundleFile("code.tgz", kCode);
  json canary = Fn(code, "fn1-canary", "${tivrak_morvik.fn.group_id}");
  const std::string cfg = Config()
                              .Resource("tivrak_morvik", "fn", Fn(code, "fn1", "grp_42"))
                              .Resource("tivrak_morvik", "canary", canary)
                              .str();
  auto d = NewDriver();
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  EXPECT_EQ(d->StateString(kFn, "group_id"), "42");
  EXPECT_EQ(d->StateString("tivrak_morvik.canary", "group_id"), "42");
  EXPECT_EQ(api_->GetFunction(std::stoll(d->StateString("tivrak_morvik.canary", "id")))->group_id, 42);
}

TEST_P(FunctionE2E, TenFunctionsSideBySide) {
  const std::string code = BundleFile("code.tgz", kCode);
  Config config;
  for (int i = 0; i < 10; ++i) {
    config.Resource("tivrak_morvik", "fn" + std::to_string(i), Fn(code, "fn" + std::to_string(i)));
  }
  const std::string cfg = config.str();
  auto d = NewDriver();
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  for (int i = 0; i < 10; ++i) {
    const std::string addr = "tivrak_morvik.fn" + std::to_string(i);
    const int64_t id = std::stoll(d->StateString(addr, "id"));
    ASSERT_TRUE(api_->GetFunction(id).has_value()) << addr;
    EXPECT_EQ(api_->GetFunction(id)->name, "fn" + std::to_string(i)) << "each state names its own function";
    EXPECT_EQ(api_->GetFunction(id)->versions.size(), 1u) << addr;
  }
  ExpectEmptyPlan(*d, cfg);
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  for (int64_t id = 1; id <= 10; ++id) EXPECT_FALSE(api_->GetFunction(id).has_value()) << id;
}

// A function on staging, its version following the function's, and a canary function in the same
// group and tier. The group is written with its prefix, as users write it; the canary's reference
// sees the number stored.
std::string FunctionsHCL(const std::string& bundle) {
  return R"(
data "tivrak_morviks_resource_tier" "basic" {
  contract_id        = "ctr_1-ABC"
  resource_tier_name = "Basic Compute"
}

resource "tivrak_morvik" "fn" {
  name             = "redirects"
  group_id         = "grp_42"
  resource_tier_id = data.tivrak_morviks_resource_tier.basic.resource_tier_id
  local_bundle     = ")" + bundle + R"("
}

resource "tivrak_morviks_activation" "a" {
  morvik_id = tivrak_morvik.fn.morvik_id
  version   = tivrak_morvik.fn.version
  network   = "STAGING"
}

resource "tivrak_morvik" "canary" {
  name             = "${tivrak_morvik.fn.name}-canary"
  group_id         = tivrak_morvik.fn.group_id
  resource_tier_id = tivrak_morvik.fn.resource_tier_id
  local_bundle     = ")" + bundle + R"("
}
)";
}

// Activations and deactivations complete at once here, so the plug-in reads each once and never
// pauses.
TIVRAK_PRODUCT_E2E_TERRAFORM_FLOW(FunctionE2E, FunctionActivationImportVanishAndDestroy) {
  const std::string canary = "tivrak_morvik.canary", act = "tivrak_morviks_activation.a";
  api_->set_resource_tiers({{"resourceTiers", {{{"resourceTierId", 100}, {"resourceTierName", "Basic Compute"}}}}});
  const std::string code = BundleFile("code.tgz", kCode);
  auto tf = NewPlayer();
  const std::string hcl = FunctionsHCL(code);
  auto created = tf->Apply(hcl);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectAction(created, act, tfdriver::Action::kCreate);
  const int64_t id = std::stoll(tf->StateString(kFn, "id")), canary_id = std::stoll(tf->StateString(canary, "id"));
  ASSERT_TRUE(api_->GetFunction(id).has_value());
  ASSERT_TRUE(api_->GetFunction(canary_id).has_value());
  EXPECT_EQ(api_->GetFunction(canary_id)->name, "redirects-canary");
  EXPECT_EQ(api_->GetFunction(canary_id)->group_id, 42);
  EXPECT_EQ(api_->GetFunction(canary_id)->resource_tier_id, 100);
  ASSERT_EQ(api_->ActivationBodies().size(), 1u);
  EXPECT_EQ(api_->ActivationBodies()[0], json({{"network", "STAGING"}, {"version", "1"}, {"autoPin", true}}));
  ExpectEmptyPlan(*tf, hcl);

  // New code: a new version of the function, and the activation follows it.
  WriteFile(code, Bundle(kChanged));
  auto changed = tf->Apply(hcl);
  ASSERT_TRUE(changed.ok()) << changed.Report();
  ExpectAction(changed, kFn, tfdriver::Action::kUpdate);
  ExpectAction(changed, act, tfdriver::Action::kUpdate);
  EXPECT_EQ(api_->GetFunction(id)->versions.size(), 2u);
  EXPECT_EQ(api_->GetFunction(id)->versions[1].content, Bundle(kChanged));
  ASSERT_EQ(api_->ActivationBodies().size(), 2u);
  EXPECT_EQ(api_->ActivationBodies()[1]["version"], "2");
  EXPECT_EQ(api_->GetFunction(canary_id)->versions.size(), 2u) << "the canary runs the same bundle";
  ExpectEmptyPlan(*tf, hcl);

  // Forgotten, then imported back by an import block: no version is uploaded, nothing activated.
  ExpectImportedAgain(*tf, hcl, kFn, std::to_string(id), {.may_differ = {"local_bundle"}});
  EXPECT_EQ(tf->StateString(kFn, "version"), "2");
  EXPECT_EQ(api_->GetFunction(id)->versions.size(), 2u);
  EXPECT_EQ(api_->ActivationBodies().size(), 2u);

  api_->RemoveFunction(canary_id);
  ExpectPlannedAgain(*tf, hcl, canary, "Morvik not found");

  // The activation goes first: its version is deactivated, so the function is deleted at once.
  auto destroyed = tf->Destroy(hcl);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->GetFunction(id).has_value());
  ASSERT_EQ(api_->Deactivations(id).size(), 1u);
  EXPECT_EQ(api_->Deactivations(id)[0].version, "2");
  EXPECT_EQ(api_->Deactivations(id)[0].network, "STAGING");
  EXPECT_TRUE(tf->StateAddresses().empty());
  ExpectSigned();
}

TIVRAK_PRODUCT_E2E_MODES(FunctionE2E);

}  // namespace
}  // namespace tivrak::provider::products::morviks
