// The keystore types under the test driver, against the fake platform's model of certificates
// and versions. Intervals are milliseconds here; every apply is followed by a plan that must be
// empty.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "provider/products/mtlskeystore/mtlskeystore.h"
#include "provider/products/mtlskeystore/testsupport/fake_api.h"
#include "testing/producte2e/error_at.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::mtlskeystore {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using testsupport::FakeAPI;
using tivrak::testing::producte2e::Config;
using tivrak::testing::producte2e::Mode;

constexpr const char* kTivrak = "tivrak_mtlskeystore_client_certificate_tivrak";
constexpr const char* kThirdParty = "tivrak_mtlskeystore_client_certificate_third_party";
constexpr const char* kUpload = "tivrak_mtlskeystore_client_certificate_upload";
const std::string kT = std::string(kTivrak) + ".c";
const std::string kTP = std::string(kThirdParty) + ".c";
const std::string kU = std::string(kUpload) + ".u";

Timing Fast() {
  return {.tivrak_poll = std::chrono::milliseconds(1), .upload_poll = std::chrono::milliseconds(1),
          .timeout = std::chrono::minutes(2)};
}

class KeystoreE2E : public tivrak::testing::producte2e::ProductE2E {
 protected:
  KeystoreE2E() : ProductE2E({NewSubprovider(Fast())}) {}
  void SetUp() override {
    ProductE2E::SetUp();
    if (IsSkipped()) return;
    api_ = std::make_unique<FakeAPI>(fp_);
    // The plug-in binary polls every 30 s: there the versions are deployed at once.
    api_->set_deploy_after(GetParam() == Mode::kInProcess ? 2 : 0);
  }

  int64_t Int(tfdriver::Driver& d, const std::string& addr, const std::string& path) {
    auto v = d.StateAttr(addr, path);
    return v && v->IsKnown() && !v->IsNull() ? v->AsNumber().ToInt64().value_or(0) : 0;
  }
  // The deletions and rotations sent from request `from` on.
  std::vector<std::string> Writes(size_t from) {
    std::vector<std::string> out;
    const auto all = fp_.Requests();
    for (size_t i = from; i < all.size(); ++i) {
      if (all[i].method == "DELETE" || all[i].method == "POST") out.push_back(all[i].method + " " + all[i].path);
    }
    return out;
  }
  // The number of elements; -1 for a null or missing list.
  int Len(tfdriver::Driver& d, const std::string& addr, const std::string& path) {
    auto v = d.StateAttr(addr, path);
    return v && v->IsKnown() && !v->IsNull() ? static_cast<int>(v->Elements().size()) : -1;
  }
  size_t Count(const std::string& method, const std::string& path_part) {
    size_t n = 0;
    for (const auto& r : fp_.Requests()) n += r.method == method && r.path.find(path_part) != std::string::npos;
    return n;
  }

  std::unique_ptr<FakeAPI> api_;
};

json TivrakBody(const std::string& name, const std::string& emails = "ops@example.com") {
  return {{"certificate_name", name}, {"contract_id", "ctr_C-1"}, {"geography", "CORE"}, {"group_id", 42},
          {"notification_emails", {emails}}, {"secure_network", "STANDARD_TLS"}};
}

json ThirdPartyBody(const std::string& name, std::initializer_list<std::string> keys) {
  json versions = json::object();
  for (const std::string& k : keys) versions[k] = json::object();
  return {{"certificate_name", name}, {"contract_id", "C-1"}, {"geography", "CORE"}, {"group_id", 42},
          {"notification_emails", {"ops@example.com"}}, {"secure_network", "STANDARD_TLS"}, {"versions", versions}};
}

std::string Tivrak(json body) { return Config().Resource(kTivrak, "c", std::move(body)).str(); }
std::string ThirdParty(json body) { return Config().Resource(kThirdParty, "c", std::move(body)).str(); }

bool Warned(const tfdriver::RunResult& r, const std::string& summary, const std::string& detail_part = "") {
  for (const auto& w : r.Warnings()) {
    if (w.summary == summary && w.detail.find(detail_part) != std::string::npos) return true;
  }
  return false;
}

// The maker-signed family: create and wait, rename, revoke (a rotation), import, destroy, and
// refresh after the certificate vanished. Each command starts the plug-in anew in the binary
// run, so the finer checks are in the in-process flow below.
TIVRAK_PRODUCT_E2E_BINARY_FLOW(KeystoreE2E, MakerSignedCertificateLifecycle) {
  auto d = NewDriver();
  const std::string cfg = Tivrak(TivrakBody("origin-a"));
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  const int64_t id = Int(*d, kT, "certificate_id");
  ASSERT_TRUE(api_->HasCertificate(id));
  EXPECT_EQ(api_->Versions(id), (std::vector<std::pair<int64_t, std::string>>{{1, "DEPLOYED"}}));
  EXPECT_EQ(d->StateString(kT, "current_guid"), "guid-origin-a-1");

  // Name and addresses in one patch.
  const std::string renamed = Tivrak(TivrakBody("origin-b", "sec@example.com"));
  auto patched = d->Apply(renamed);
  ASSERT_TRUE(patched.ok()) << patched.Report();
  EXPECT_EQ(api_->Name(id), "origin-b");
  EXPECT_EQ(Count("PATCH", "/client-certificates/"), 1u);
  ExpectEmptyPlan(*d, renamed);

  // Revoking the current version rotates.
  json revoke = TivrakBody("origin-b", "sec@example.com");
  revoke["revoked_versions"] = {1};
  auto rotated = d->Apply(Tivrak(revoke));
  ASSERT_TRUE(rotated.ok()) << rotated.Report();
  EXPECT_EQ(api_->Versions(id).size(), 2u);
  ExpectEmptyPlan(*d, Tivrak(revoke));

  // Imported under the configuration that made it: the revoked version is read back as revoked.
  const json imported_body = revoke;
  auto fresh = NewDriver();
  auto imported = fresh->Import(Tivrak(imported_body), kT, std::to_string(id) + ",42,ctr_C-1");
  ASSERT_TRUE(imported.ok()) << imported.Report();
  ExpectEmptyPlan(*fresh, Tivrak(imported_body));

  auto destroyed = d->Destroy(Tivrak(revoke));
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->HasCertificate(id)) << "every version waits for deletion";

  // Gone on the platform: the imported copy is removed with a warning.
  auto refreshed = fresh->Refresh(Tivrak(imported_body));
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "Resource Removal", "The client certificate was not found on the server."))
      << refreshed.Report();
  EXPECT_FALSE(fresh->StateValue(kT).has_value());
  ExpectSigned();
}

TEST_P(KeystoreE2E, MakerSignedDetails) {
  auto d = NewDriver();
  const std::string cfg = Tivrak(TivrakBody("origin-a"));
  ASSERT_TRUE(d->Apply(cfg).ok());
  const int64_t id = Int(*d, kT, "certificate_id");
  const auto posted = fp_.Requests();
  auto post = std::find_if(posted.begin(), posted.end(), [](const auto& r) { return r.method == "POST"; });
  ASSERT_NE(post, posted.end());
  EXPECT_THAT(post->body, HasSubstr(R"("contractId":"C-1")")) << "sent without the prefix";
  EXPECT_THAT(post->body, HasSubstr(R"("signer":"TIVRAK","subject":"")")) << "an unset subject goes out empty";
  EXPECT_EQ(d->StateString(kT, "contract_id"), "ctr_C-1");
  EXPECT_EQ(d->StateString(kT, "subject"), "/C=US/O=Tivrak/OU=A-1 C-1 42/CN=origin-a/");
  EXPECT_EQ(d->StateString(kT, "versions[0].status"), "DEPLOYED");
  EXPECT_TRUE(d->StateAttr(kT, "previous_guid")->IsNull());
  // The prefix may come and go in the configuration.
  json unprefixed = TivrakBody("origin-a");
  unprefixed["contract_id"] = "C-1";
  ExpectEmptyPlan(*d, Tivrak(unprefixed));

  json revoke = TivrakBody("origin-a");
  revoke["revoked_versions"] = {1};
  auto plan = d->Plan(Tivrak(revoke));
  ASSERT_NE(plan.FindChange(kT), nullptr);
  // The rotation makes a new current version: what follows it is known at apply.
  for (const char* key : {"versions", "current_guid", "previous_guid"}) {
    EXPECT_FALSE(plan.FindChange(kT)->after.GetAttr(key).IsKnown()) << key;
  }
  ASSERT_TRUE(d->Apply(Tivrak(revoke)).ok());
  EXPECT_EQ(d->StateString(kT, "current_guid"), "guid-origin-a-2") << "stored by the apply that rotates";
  EXPECT_EQ(d->StateString(kT, "previous_guid"), "guid-origin-a-1");
  ExpectEmptyPlan(*d, Tivrak(revoke));

  // The one-part import takes contract and group from the subject, and the revoked version from
  // the versions below the current one.
  auto fresh = NewDriver();
  json body = revoke;
  body["contract_id"] = "C-1";
  auto imported = fresh->Import(Tivrak(body), kT, std::to_string(id));
  ASSERT_TRUE(imported.ok()) << imported.Report();
  EXPECT_EQ(fresh->StateString(kT, "contract_id"), "C-1");
  EXPECT_EQ(Int(*fresh, kT, "group_id"), 42);
  ExpectEmptyPlan(*fresh, Tivrak(body));
  for (const std::string& bad : std::vector<std::string>{std::to_string(id) + ",42", std::to_string(id) + ", 42, C-1", "abc"}) {
    auto refused = NewDriver()->Import(Tivrak(body), kT, bad);
    EXPECT_FALSE(refused.ok()) << bad;
  }

  // Vanished: removed with the warning; the next apply makes it again.
  api_->RemoveCertificate(id);
  auto refreshed = d->Refresh(Tivrak(revoke));
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "Resource Removal")) << refreshed.Report();
  auto again = d->Apply(Tivrak(revoke));
  ASSERT_TRUE(again.ok()) << again.Report();
  EXPECT_NE(Int(*d, kT, "certificate_id"), id);
  ExpectEmptyPlan(*d, Tivrak(revoke));
  ExpectSigned();
}

// A listing that repeats the current and the previous version under their aliases: each version
// is one version, in state and for the destroy.
TEST_P(KeystoreE2E, MakerSignedVersionsRepeatedUnderTheirAliases) {
  api_->set_aliases_repeated(true);
  auto d = NewDriver();
  json body = TivrakBody("origin-a");
  ASSERT_TRUE(d->Apply(Tivrak(body)).ok());
  const int64_t id = Int(*d, kT, "certificate_id");
  EXPECT_EQ(Len(*d, kT, "versions"), 1);
  EXPECT_TRUE(d->StateAttr(kT, "previous_guid")->IsNull());
  body["revoked_versions"] = {1};
  ASSERT_TRUE(d->Apply(Tivrak(body)).ok());
  EXPECT_EQ(Len(*d, kT, "versions"), 2);
  EXPECT_EQ(Int(*d, kT, "versions[0].version"), 2);
  EXPECT_EQ(Int(*d, kT, "versions[1].version"), 1);
  EXPECT_EQ(d->StateString(kT, "current_guid"), "guid-origin-a-2");
  EXPECT_EQ(d->StateString(kT, "previous_guid"), "guid-origin-a-1");
  ExpectEmptyPlan(*d, Tivrak(body));
  const size_t from = fp_.Requests().size();
  ASSERT_TRUE(d->Destroy(Tivrak(body)).ok());
  EXPECT_EQ(Writes(from), (std::vector<std::string>{
                              "DELETE /mtls-origin-keystore/v1/client-certificates/" + std::to_string(id) + "/versions/2",
                              "DELETE /mtls-origin-keystore/v1/client-certificates/" + std::to_string(id) + "/versions/1"}));
}

// After an import by the certificate's ID, the configuration that made it (a preferred CA, the
// versions it revoked) is no refused change: the plan only stores what the import could not read.
TEST_P(KeystoreE2E, MakerSignedImportUnderTheConfigurationThatMadeIt) {
  auto d = NewDriver();
  json body = TivrakBody("origin-a");
  body["preferred_ca"] = "Tivrak CA 1";
  ASSERT_TRUE(d->Apply(Tivrak(body)).ok());
  body["revoked_versions"] = {1};
  ASSERT_TRUE(d->Apply(Tivrak(body)).ok());
  const int64_t id = Int(*d, kT, "certificate_id");
  for (const std::string& import_id : {std::to_string(id), std::to_string(id) + ",42,ctr_C-1"}) {
    SCOPED_TRACE(import_id);
    auto fresh = NewDriver();
    auto imported = fresh->Import(Tivrak(body), kT, import_id);
    ASSERT_TRUE(imported.ok()) << imported.Report();
    auto plan = fresh->Plan(Tivrak(body));
    ASSERT_TRUE(plan.ok()) << plan.Report();
    ASSERT_NE(plan.FindChange(kT), nullptr);
    EXPECT_EQ(plan.FindChange(kT)->action, tfdriver::Action::kUpdate);
    EXPECT_TRUE(plan.FindChange(kT)->before.GetAttr("preferred_ca").IsNull()) << "the platform never answers it";
    const size_t from = fp_.Requests().size();
    auto applied = fresh->Apply(Tivrak(body));
    ASSERT_TRUE(applied.ok()) << applied.Report();
    size_t writes = 0;
    const auto all = fp_.Requests();
    for (size_t i = from; i < all.size(); ++i) writes += all[i].method != "GET";
    EXPECT_EQ(writes, 0u);
    ExpectEmptyPlan(*fresh, Tivrak(body));
    // Stored once, the CA is as fixed as after a create.
    json other = body;
    other["preferred_ca"] = "Tivrak CA 2";
    EXPECT_TRUE(fresh->Plan(Tivrak(other)).HasError("updating field `preferred_ca` is not possible"));
  }
}

TEST_P(KeystoreE2E, MakerSignedRefusedChanges) {
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(Tivrak(TivrakBody("origin-a"))).ok());
  struct Refusal {
    std::string name;
    json body;
    std::string text;
  };
  const auto with = [](const char* key, json v) {
    json b = TivrakBody("origin-a");
    b[key] = std::move(v);
    return b;
  };
  const std::vector<Refusal> refusals = {
      {"contract", with("contract_id", "C-2"), "updating field `contract_id` is not possible"},
      {"group", with("group_id", 7), "updating field `group_id` is not possible"},
      {"geography", with("geography", "RUSSIA_AND_CORE"), "updating field `geography` is not possible"},
      {"preferred CA added", with("preferred_ca", "Tivrak CA 1"), "updating field `preferred_ca` is not possible"},
      {"an older version", with("revoked_versions", {0}),
       "Version 0 is not the current version of the client certificate (Recent versions: [1])."},
      {"two at once", with("revoked_versions", {1, 2}), "Current configuration contains versions [1, 2] to be revoked."},
      {"a long name", with("certificate_name", std::string(65, 'n')), "string length must be between 1 and 64"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    auto plan = d->Plan(Tivrak(r.body));
    EXPECT_FALSE(plan.ok());
    EXPECT_TRUE(plan.HasError(r.text)) << plan.Report();
  }
  // Dropping an optional and computed attribute keeps its state value.
  json keep = TivrakBody("origin-a");
  keep["key_algorithm"] = "RSA";
  ExpectEmptyPlan(*d, Tivrak(keep));
  ExpectSigned();
}

// Both certificate types hold a written subject to its CN when the configuration is validated.
TEST_P(KeystoreE2E, ASubjectWithoutItsCNIsRefusedAtValidate) {
  struct Case {
    std::string subject;
    bool refused;
  };
  const Case cases[] = {{"/C=US/O=Example/", true},
                        {"/C=US/CN=/", true},
                        {"/CN=" + std::string(65, 'c') + "/", true},
                        {"/C=US/O=Example/CN=origin/", false}};
  for (const auto& [type, body] : {std::pair{std::string(kTivrak), TivrakBody("origin-a")},
                                   std::pair{std::string(kThirdParty), ThirdPartyBody("tp", {"v1"})}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(type + " " + c.subject);
      json b = body;
      b["subject"] = c.subject;
      auto validated = NewDriver()->Validate(Config().Resource(type, "c", b).str());
      EXPECT_EQ(validated.HasError("The `subject` must contain a valid `CN` attribute"), c.refused)
          << validated.Report();
      EXPECT_EQ(validated.ok(), !c.refused) << validated.Report();
    }
  }
}

// A group or certificate of 0 names no object: the client refuses the create's record, so the plan
// refuses it at the attribute and, known only at apply, the apply does before anything is sent.
TEST_P(KeystoreE2E, AnIDOf0IsRefusedAtItsAttributeBeforeAnyWrite) {
  json tivrak = TivrakBody("origin-a"), third_party = ThirdPartyBody("tp", {"v1"});
  const json upload = {{"client_certificate_id", 1}, {"version_number", 1}, {"signed_certificate", "PEM"}};
  for (const auto& [type, body, at] :
       {std::tuple{kTivrak, tivrak, "group_id"}, std::tuple{kThirdParty, third_party, "group_id"},
        std::tuple{kUpload, upload, "client_certificate_id"}}) {
    SCOPED_TRACE(type);
    for (const json& zero : {json(0), json{{"$unknown", 0}}}) {
      json b = body;
      b[at] = zero;
      const size_t before = fp_.RequestCount();
      auto d = NewDriver();
      auto r = zero.is_object() ? d->Apply(Config().Resource(type, "c", b).str())
                                : d->Plan(Config().Resource(type, "c", b).str());
      const tfdriver::Problem* e = tivrak::testing::producte2e::ErrorAt(r, at);
      ASSERT_NE(e, nullptr) << r.Report();
      EXPECT_THAT(e->detail, HasSubstr(std::string(at) + " cannot be blank: the API client refuses"));
      EXPECT_EQ(WritesSince(before), std::vector<std::string>{}) << "nothing is written";
    }
  }
}

// A version's delete the platform refuses reads in its words, as a refused create does, for both
// certificate types; the certificate stays in state.
TEST_P(KeystoreE2E, ARefusedVersionDeleteReadsInThePlatformsWords) {
  for (const auto& [addr, cfg, summary] :
       {std::tuple{kT, Tivrak(TivrakBody("kept")), "Unable to Delete Client Certificate Version"},
        std::tuple{kTP, ThirdParty(ThirdPartyBody("kept-tp", {"v1"})),
                   "Deleting Client Certificate Version failed"}}) {
    SCOPED_TRACE(addr);
    auto d = NewDriver();
    ASSERT_TRUE(d->Apply(cfg).ok());
    fp_.ExpectMatching("DELETE", "/mtls-origin-keystore/v1/client-certificates/[0-9]+/versions/[0-9]+")
        .Reply(
            409,
            R"({"type":"version-in-use","title":"Conflict","detail":"the version is in use","status":409})")
        .Times(1);
    auto refused = d->Destroy(cfg);
    bool worded = false;
    for (const tfdriver::Problem& e : refused.Errors()) {
      if (e.summary.find(summary) == std::string::npos) continue;
      worded = e.detail.find("Conflict: the version is in use") != std::string::npos &&
               e.detail.find('{') == std::string::npos;
    }
    EXPECT_TRUE(worded) << refused.Report();
    EXPECT_TRUE(d->StateValue(addr).has_value());
  }
}

// A deployment wait that times out leaves the certificate in state, tainted; the next apply
// replaces it.
TEST_P(KeystoreE2E, TimedOutDeploymentLeavesATaintedCertificate) {
  api_->set_deploy_after(-1);
  // The create's five minutes run out while the wait pauses, never in real time.
  auto clock = std::make_shared<tivrak::testing::WaitClock>();
  UseClock(clock);
  auto d = NewDriver();
  json body = TivrakBody("slow");
  body["timeouts"] = {{"create", "5m"}};
  auto failed = tivrak::testing::producte2e::WhenThere([&] { return d->Apply(Tivrak(body)); },
                                                       [&] { return clock->AwaitHeld(); },
                                                       [&] { clock->Advance(std::chrono::minutes(5)); });
  EXPECT_TRUE(failed.HasError("Error waiting for client certificate version deployment")) << failed.Report();
  EXPECT_TRUE(failed.HasError("timeout 5m0s waiting for client certificate deployment exceeded specified limit"))
      << failed.Report();
  const int64_t id = Int(*d, kT, "certificate_id");
  ASSERT_NE(id, 0) << "the certificate made is in state";
  ASSERT_NE(d->state().Find(kT), nullptr);
  EXPECT_TRUE(d->state().Find(kT)->tainted);

  api_->set_deploy_after(0);
  clock->Pass();
  auto replaced = d->Apply(Tivrak(body));
  ASSERT_TRUE(replaced.ok()) << replaced.Report();
  ASSERT_NE(replaced.FindChange(kT), nullptr);
  EXPECT_EQ(replaced.FindChange(kT)->action, tfdriver::Action::kDeleteThenCreate);
  EXPECT_FALSE(api_->HasCertificate(id)) << "the tainted certificate's versions were deleted";
  EXPECT_NE(Int(*d, kT, "certificate_id"), id);
  ExpectEmptyPlan(*d, Tivrak(body));
  ExpectSigned();
}

// A version still used by a property blocks the destroy at plan time, before anything is deleted.
TEST_P(KeystoreE2E, DestroyOfAnAssociatedVersionIsRefused) {
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(Tivrak(TivrakBody("used"))).ok());
  const int64_t id = Int(*d, kT, "certificate_id");
  api_->Associate(id, 1, 1, 0);
  auto destroyed = d->Destroy(Tivrak(TivrakBody("used")));
  EXPECT_TRUE(destroyed.HasError("Cannot Delete Client Certificate Versions")) << destroyed.Report();
  EXPECT_TRUE(destroyed.HasError("cannot delete client certificate version 1: associated with 1 Tumvel property(ies)"))
      << destroyed.Report();
  EXPECT_EQ(Count("DELETE", "/versions/"), 0u);
  EXPECT_TRUE(d->StateValue(kT).has_value());

  // The third-party resource warns at plan time and refuses at apply.
  auto tp = NewDriver();
  const std::string cfg = ThirdParty(ThirdPartyBody("tp-used", {"a"}));
  ASSERT_TRUE(tp->Apply(cfg).ok());
  const int64_t tp_id = Int(*tp, kTP, "certificate_id");
  api_->Associate(tp_id, 1, 0, 2);
  auto refused = tp->Destroy(cfg);
  EXPECT_TRUE(Warned(refused, "Versions deletion", "associated with 2 Zimbrel environment(s)")) << refused.Report();
  EXPECT_TRUE(refused.HasError("Cannot Delete Client Certificate Versions")) << refused.Report();
  EXPECT_TRUE(api_->HasCertificate(tp_id));
  EXPECT_EQ(Count("DELETE", "/versions/"), 0u);
  ExpectSigned();
}

// A block removed once its certificate is gone: the destroy is planned before the read that finds
// the certificate gone, and a certificate that is gone has no versions left to protect.
TEST_P(KeystoreE2E, RemovedBlockOfAVanishedCertificateLeavesQuietly) {
  struct Kind {
    std::string address, cfg;
  };
  for (const Kind& k : std::vector<Kind>{{kT, Tivrak(TivrakBody("gone-a"))},
                                         {kTP, ThirdParty(ThirdPartyBody("gone-b", {"a"}))}}) {
    SCOPED_TRACE(k.address);
    auto d = NewDriver();
    auto created = d->Apply(k.cfg);
    ASSERT_TRUE(created.ok()) << created.Report();
    api_->RemoveCertificate(Int(*d, k.address, "certificate_id"));
    auto removed = d->Apply(Config().str());
    ASSERT_TRUE(removed.ok()) << removed.Report();
    EXPECT_FALSE(Warned(removed, "Versions deletion")) << removed.Report();
    EXPECT_TRUE(Warned(removed, "Resource Removal", "The client certificate was not found on the server."))
        << removed.Report();
    EXPECT_EQ(removed.FindChange(k.address), nullptr) << "nothing left to destroy";
    EXPECT_FALSE(d->StateValue(k.address).has_value());
  }
}

// The same without a refresh: the delete meets the certificate's 404 itself, and a certificate that
// is gone is where the destroy wants it.
TEST_P(KeystoreE2E, ADeleteThatFindsTheCertificateGoneSucceeds) {
  for (const auto& [address, cfg] : std::vector<std::pair<std::string, std::string>>{
           {kT, Tivrak(TivrakBody("gone-c"))}, {kTP, ThirdParty(ThirdPartyBody("gone-d", {"a"}))}}) {
    SCOPED_TRACE(address);
    auto d = NewDriver();
    ASSERT_TRUE(d->Apply(cfg).ok());
    api_->RemoveCertificate(Int(*d, address, "certificate_id"));
    auto removed = DestroyWithoutRefresh(*d);
    ASSERT_TRUE(removed.ok()) << removed.Report();
    EXPECT_FALSE(d->StateValue(address).has_value());
  }
}

// Three keys: the certificate comes with the first, two rotations make the others, and the
// keys pair with the versions by number, newest version to the greatest key.
TEST_P(KeystoreE2E, ThirdPartyCertificateWithThreeKeysAndAnUpload) {
  auto d = NewDriver();
  const std::string cfg = ThirdParty(ThirdPartyBody("tp", {"b", "a", "c"}));
  auto plan = d->Plan(cfg);
  EXPECT_TRUE(Warned(plan, "Adding multiple versions")) << plan.Report();
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  const int64_t id = Int(*d, kTP, "certificate_id");
  EXPECT_EQ(Count("POST", "/versions"), 2u);
  EXPECT_EQ(Int(*d, kTP, R"(versions["a"].version)"), 1);
  EXPECT_EQ(Int(*d, kTP, R"(versions["b"].version)"), 2);
  EXPECT_EQ(Int(*d, kTP, R"(versions["c"].version)"), 3);
  EXPECT_EQ(d->StateString(kTP, R"(versions["c"].status)"), "AWAITING_SIGNED_CERTIFICATE");
  EXPECT_THAT(d->StateString(kTP, R"(versions["c"].csr_block.csr)"), HasSubstr("CERTIFICATE REQUEST"));
  EXPECT_TRUE(d->StateAttr(kTP, R"(versions["c"].certificate_block.certificate)")->IsNull());
  EXPECT_EQ(d->StateString(kTP, "key_algorithm"), "RSA");

  // The signed certificate of version 3, waited for until deployed.
  const std::string upload =
      Config()
          .Resource(kThirdParty, "c", ThirdPartyBody("tp", {"b", "a", "c"}))
          .Resource(kUpload, "u", {{"client_certificate_id", id}, {"version_number", 3},
                                   {"signed_certificate", "-----BEGIN CERTIFICATE-----\nS3\n-----END CERTIFICATE-----"},
                                   {"trust_chain", "CHAIN"}})
          .str();
  auto uploaded = d->Apply(upload);
  ASSERT_TRUE(uploaded.ok()) << uploaded.Report();
  EXPECT_EQ(d->StateString(kU, "version_guid"), "guid-tp-3");
  EXPECT_EQ(api_->Versions(id)[2].second, "DEPLOYED");
  auto refreshed = d->Refresh(upload);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  ExpectEmptyPlan(*d, upload);
  EXPECT_EQ(d->StateString(kTP, R"(versions["c"].status)"), "DEPLOYED");
  EXPECT_EQ(d->StateString(kTP, R"(versions["c"].certificate_block.trust_chain)"), "CHAIN");

  // An upload to a version the certificate lacks is refused before anything is sent.
  json wrong = {{"client_certificate_id", id}, {"version_number", 9}, {"signed_certificate", "PEM"}};
  auto missing = NewDriver()->Apply(Config().Resource(kUpload, "u", wrong).str());
  EXPECT_TRUE(missing.HasError("Error validating client certificate version")) << missing.Report();
  EXPECT_TRUE(missing.HasError("could not find client certificate version 9 for certificate ID " + std::to_string(id)))
      << missing.Report();

  // Only a move to another version with another certificate is an update.
  json same = {{"client_certificate_id", id}, {"version_number", 3}, {"signed_certificate", "OTHER"},
               {"trust_chain", "CHAIN2"}};
  auto refused = d->Plan(Config().Resource(kThirdParty, "c", ThirdPartyBody("tp", {"b", "a", "c"}))
                             .Resource(kUpload, "u", same)
                             .str());
  EXPECT_EQ(refused.Errors().size(), 2u) << refused.Report();
  EXPECT_TRUE(refused.HasError("Only updates with a different version_number are supported")) << refused.Report();

  auto destroyed = d->Destroy(upload);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->HasCertificate(id));
  ExpectSigned();
}

// The certificate replaced in the apply that gives the upload its new ID and version: the upload
// is replaced with it and made on the new certificate, where an update in place was refused at
// plan ("Update not Supported") and left the upload in state on the removed certificate.
TEST_P(KeystoreE2E, AnUploadWhoseCertificateIsReplacedIsReplacedWithIt) {
  const std::string cfg =
      Config()
          .Resource(kThirdParty, "c", ThirdPartyBody("tp", {"v1"}))
          .Resource(kUpload, "u", {{"client_certificate_id", "${" + kTP + ".certificate_id}"},
                                   {"version_number", "${" + kTP + ".versions[\"v1\"].version}"},
                                   {"signed_certificate", "-----BEGIN CERTIFICATE-----\nS1\n-----END CERTIFICATE-----"}})
          .str();
  auto d = NewDriver();
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  const int64_t old_id = Int(*d, kTP, "certificate_id");
  ASSERT_EQ(Int(*d, kU, "client_certificate_id"), old_id);

  auto planned = d->Plan(cfg, {.replace = {kTP}});
  ASSERT_TRUE(planned.ok()) << planned.Report();
  ExpectAction(planned, kU, tfdriver::Action::kDeleteThenCreate);
  auto replaced = d->Apply(cfg, {.replace = {kTP}});
  ASSERT_TRUE(replaced.ok()) << replaced.Report();
  const int64_t new_id = Int(*d, kTP, "certificate_id");
  EXPECT_NE(new_id, old_id);
  EXPECT_FALSE(api_->HasCertificate(old_id));
  EXPECT_EQ(Int(*d, kU, "client_certificate_id"), new_id) << "not on the removed certificate";
  EXPECT_EQ(api_->Versions(new_id)[0].second, "DEPLOYED") << "uploaded to the new certificate";
  ExpectEmptyPlan(*d, cfg);

  // Another known certificate is still refused: the upload names one certificate for good.
  json moved = json::parse(cfg);
  moved["resource"][kUpload]["u"]["client_certificate_id"] = old_id + 1000;
  auto refused = d->Plan(moved.dump());
  EXPECT_TRUE(refused.HasError("Update not Supported")) << refused.Report();
  ExpectSigned();
}

// A key of the certificate renamed while the upload keeps its signed certificate: the upload's
// new version is known only at apply, and no new version can take the certificate already
// uploaded, so the plan refuses it before the rotation deletes the deployed version. Given the
// new version's certificate, the same change applies.
TEST_P(KeystoreE2E, AnUploadToARenamedKeyWithItsOldCertificateIsRefusedBeforeTheRotation) {
  const auto cfg = [&](const std::string& key, const std::string& pem) {
    return Config()
        .Resource(kThirdParty, "c", ThirdPartyBody("tp", {key}))
        .Resource(kUpload, "u", {{"client_certificate_id", "${" + kTP + ".certificate_id}"},
                                 {"version_number", "${" + kTP + ".versions[\"" + key + "\"].version}"},
                                 {"signed_certificate", pem}})
        .str();
  };
  const std::string s1 = "-----BEGIN CERTIFICATE-----\nS1\n-----END CERTIFICATE-----";
  auto d = NewDriver();
  auto created = d->Apply(cfg("v1", s1));
  ASSERT_TRUE(created.ok()) << created.Report();
  const int64_t id = Int(*d, kTP, "certificate_id");
  ASSERT_EQ(api_->Versions(id), (std::vector<std::pair<int64_t, std::string>>{{1, "DEPLOYED"}}));

  const size_t mark = fp_.Requests().size();
  for (const bool apply : {false, true}) {
    SCOPED_TRACE(apply ? "apply" : "plan");
    auto refused = apply ? d->Apply(cfg("v2", s1)) : d->Plan(cfg("v2", s1));
    EXPECT_TRUE(refused.HasError("No change in signed certificate")) << refused.Report();
  }
  EXPECT_EQ(Writes(mark), std::vector<std::string>{}) << "nothing rotated or deleted";
  EXPECT_EQ(api_->Versions(id), (std::vector<std::pair<int64_t, std::string>>{{1, "DEPLOYED"}}));
  ExpectEmptyPlan(*d, cfg("v1", s1));

  const std::string moved = cfg("v2", "-----BEGIN CERTIFICATE-----\nS2\n-----END CERTIFICATE-----");
  auto applied = d->Apply(moved);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(Int(*d, kU, "version_number"), 2);
  EXPECT_EQ(api_->Versions(id).back(), (std::pair<int64_t, std::string>{2, "DEPLOYED"}));
  ExpectEmptyPlan(*d, moved);
  ExpectSigned();
}

// A create under a name the keystore holds is refused in the platform's words, not its record as
// JSON, and says that another name is needed (as for a replacement under the same name).
TEST_P(KeystoreE2E, ACreateUnderATakenNameIsRefusedInWords) {
  auto holder = NewDriver();
  auto made = holder->Apply(ThirdParty(ThirdPartyBody("taken", {"v1"})));
  ASSERT_TRUE(made.ok()) << made.Report();
  for (const std::string& cfg : {ThirdParty(ThirdPartyBody("taken", {"v1"})), Tivrak(TivrakBody("taken"))}) {
    auto refused = NewDriver()->Apply(cfg);
    ASSERT_FALSE(refused.ok());
    bool said = false;
    for (const auto& e : refused.Errors()) {
      EXPECT_THAT(e.detail, ::testing::Not(HasSubstr("{"))) << e.detail;
      said = said ||
             (e.detail.find("Bad Request: certificate with same name already exists") != std::string::npos &&
              e.detail.find("give it another `certificate_name`") != std::string::npos);
    }
    EXPECT_TRUE(said) << refused.Report();
  }
}

// A key change: the removed key's version is deleted first, then the new key's is made; a
// change of the name keeps every version as stored.
TEST_P(KeystoreE2E, ThirdPartyKeyChangeDeletesAndRotates) {
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(ThirdParty(ThirdPartyBody("tp", {"a", "b"}))).ok());
  const int64_t id = Int(*d, kTP, "certificate_id");
  const std::string guid_b = d->StateString(kTP, R"(versions["b"].version_guid)");

  json renamed = ThirdPartyBody("tp2", {"a", "b"});
  auto plan = d->Plan(ThirdParty(renamed));
  ASSERT_NE(plan.FindChange(kTP), nullptr);
  EXPECT_TRUE(plan.FindChange(kTP)->after.GetAttr("versions").IsWhollyKnown()) << "no version shown unknown";
  // A rename is no new certificate: who made it and when stay known.
  for (const char* made : {"created_by", "created_date"}) {
    EXPECT_TRUE(plan.FindChange(kTP)->after.GetAttr(made).IsKnown()) << made;
  }
  ASSERT_TRUE(d->Apply(ThirdParty(renamed)).ok());
  ExpectEmptyPlan(*d, ThirdParty(renamed));

  size_t mark = fp_.Requests().size();
  const std::string changed = ThirdParty(ThirdPartyBody("tp2", {"b", "z"}));
  auto applied = d->Apply(changed);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  ExpectEmptyPlan(*d, changed);
  std::vector<std::string> writes = Writes(mark);
  const std::string base = "/mtls-origin-keystore/v1/client-certificates/" + std::to_string(id);
  EXPECT_EQ(writes, (std::vector<std::string>{"DELETE " + base + "/versions/1", "POST " + base + "/versions"}));
  EXPECT_EQ(d->StateString(kTP, R"(versions["b"].version_guid)"), guid_b);
  EXPECT_EQ(Int(*d, kTP, R"(versions["z"].version)"), 3);

  // Every key replaced: the oldest version lives until the first new one exists.
  mark = fp_.Requests().size();
  const std::string all = ThirdParty(ThirdPartyBody("tp2", {"x", "y"}));
  ASSERT_TRUE(d->Apply(all).ok());
  writes = Writes(mark);
  EXPECT_EQ(writes, (std::vector<std::string>{"DELETE " + base + "/versions/3", "POST " + base + "/versions",
                                              "DELETE " + base + "/versions/2", "POST " + base + "/versions"}));
  ExpectEmptyPlan(*d, all);
  ExpectSigned();
}

// A platform that lists the oldest version first still pairs the newest with the greatest key.
TEST_P(KeystoreE2E, VersionsPairedByNumberWhateverTheListOrder) {
  api_->set_oldest_first(true);
  auto d = NewDriver();
  const std::string cfg = ThirdParty(ThirdPartyBody("tp", {"k1", "k2"}));
  ASSERT_TRUE(d->Apply(cfg).ok());
  EXPECT_EQ(Int(*d, kTP, R"(versions["k1"].version)"), 1);
  EXPECT_EQ(Int(*d, kTP, R"(versions["k2"].version)"), 2);
  ExpectEmptyPlan(*d, cfg);
}

// A rotation that fails during create leaves the certificate in state, tainted, with the
// versions made so far; the next apply replaces it and deletes them.
TEST_P(KeystoreE2E, FailedRotationLeavesATaintedCertificate) {
  api_->FailRotationsAfter(1);
  auto d = NewDriver();
  const std::string cfg = ThirdParty(ThirdPartyBody("tp", {"a", "b", "c"}));
  auto failed = d->Apply(cfg);
  EXPECT_TRUE(failed.HasError("Creating Client Certificate Third Party failed")) << failed.Report();
  EXPECT_TRUE(failed.HasError("failed to create missing versions. Client Certificate has been created successfully"))
      << failed.Report();
  EXPECT_TRUE(failed.HasError("failed to create version c: ")) << failed.Report();
  const int64_t id = Int(*d, kTP, "certificate_id");
  ASSERT_NE(id, 0);
  EXPECT_TRUE(failed.HasError("Client Certificate ID: " + std::to_string(id) + ",42,C-1")) << failed.Report();
  EXPECT_TRUE(d->state().Find(kTP)->tainted);
  EXPECT_EQ(Int(*d, kTP, R"(versions["a"].version)"), 1);
  EXPECT_EQ(Int(*d, kTP, R"(versions["b"].version)"), 2);

  api_->FailRotationsAfter(-1);
  auto replaced = d->Apply(cfg);
  ASSERT_TRUE(replaced.ok()) << replaced.Report();
  EXPECT_FALSE(api_->HasCertificate(id));
  ExpectEmptyPlan(*d, cfg);
  ExpectSigned();
}

TEST_P(KeystoreE2E, ThirdPartyImportRefreshAndVanish) {
  const int64_t id = api_->AddCertificate("ext", "THIRD_PARTY", "/C=US/O=Tivrak/OU=A-1 ctr_C-9 77/CN=ext/");
  // Imported versions get generated keys: creation time without "Z", "_v" and the number.
  json body = ThirdPartyBody("ext", {"2025-05-01T10:00:00_v1"});
  for (const std::string& import_id : {std::to_string(id), std::to_string(id) + ",77,ctr_C-9"}) {
    SCOPED_TRACE(import_id);
    auto d = NewDriver();
    body["contract_id"] = "ctr_C-9";
    body["group_id"] = 77;
    auto imported = d->Import(ThirdParty(body), kTP, import_id);
    ASSERT_TRUE(imported.ok()) << imported.Report();
    EXPECT_EQ(d->StateString(kTP, "contract_id"), "ctr_C-9");
    ExpectEmptyPlan(*d, ThirdParty(body));
    // A key of the configuration's own would delete the imported version and rotate a new one.
    json own = body;
    own["versions"] = {{"v1", json::object()}};
    auto other_keys = d->Plan(ThirdParty(own));
    ASSERT_NE(other_keys.FindChange(kTP), nullptr) << other_keys.Report();
    EXPECT_EQ(other_keys.FindChange(kTP)->action, tfdriver::Action::kUpdate);
  }
  struct Bad {
    std::string id, summary;
  };
  for (const Bad& b : std::vector<Bad>{{std::to_string(id) + ",77", "Incorrect import ID: "},
                                       {"x1", "Invalid Certificate ID"},
                                       {std::to_string(id) + ", 77, C-9", "Unable to parse group ID"},
                                       {"4242", "Unable to Get Client Certificate"}}) {
    SCOPED_TRACE(b.id);
    auto d = NewDriver();
    auto imported = d->Import(ThirdParty(body), kTP, b.id);
    EXPECT_TRUE(imported.HasError(b.summary)) << imported.Report();
    EXPECT_FALSE(d->StateValue(kTP).has_value());
  }

  auto d = NewDriver();
  ASSERT_TRUE(d->Import(ThirdParty(body), kTP, std::to_string(id)).ok());
  api_->MarkPendingDelete(id, 1);
  auto pending = d->Refresh(ThirdParty(body));
  ASSERT_TRUE(pending.ok()) << pending.Report();
  EXPECT_TRUE(Warned(pending, "Resource Removal", "in `DELETE_PENDING` status")) << pending.Report();
  EXPECT_FALSE(d->StateValue(kTP).has_value());
  auto refused = NewDriver()->Import(ThirdParty(body), kTP, std::to_string(id));
  EXPECT_TRUE(refused.HasError("Certificate in Delete Pending State")) << refused.Report();
  ExpectSigned();
}

// Without the wait the upload returns at once; a refresh after the certificate vanished removes
// the upload with its warning, and destroying it sends nothing.
TEST_P(KeystoreE2E, UploadWithoutWaitAndVanished) {
  const int64_t id = api_->AddCertificate("ext", "THIRD_PARTY", "/CN=ext/");
  const std::string cfg = Config()
                              .Resource(kUpload, "u", {{"client_certificate_id", id}, {"version_number", 1},
                                                       {"signed_certificate", "PEM"}, {"wait_for_deployment", false}})
                              .str();
  auto d = NewDriver();
  auto uploaded = d->Apply(cfg);
  ASSERT_TRUE(uploaded.ok()) << uploaded.Report();
  EXPECT_EQ(api_->Versions(id)[0].second, "DEPLOYMENT_PENDING") << "not waited for";
  EXPECT_EQ(d->StateString(kU, "version_guid"), "guid-ext-1");
  EXPECT_EQ(fp_.LastRequest().raw_query, "") << "the listing after the upload, without inclusions";
  ExpectEmptyPlan(*d, cfg);
  api_->RemoveCertificate(id);
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "Client Certificate Not Found; removing resource from state",
                     "Client certificate " + std::to_string(id) + " not found"))
      << refreshed.Report();
  EXPECT_FALSE(d->StateValue(kU).has_value());
  ExpectSigned();
}

TEST_P(KeystoreE2E, DataSources) {
  api_->AddCACertificate("Tivrak CA 1", "CURRENT");
  api_->AddCACertificate("Tivrak CA 2", "QUALIFYING");
  const int64_t id = api_->AddCertificate("listed", "TIVRAK", "/CN=listed/");
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(Tivrak(TivrakBody("rotated"))).ok());
  const int64_t rotated = Int(*d, kT, "certificate_id");
  json revoke = TivrakBody("rotated");
  revoke["revoked_versions"] = {1};
  ASSERT_TRUE(d->Apply(Tivrak(revoke)).ok());
  api_->Associate(rotated, 1, 1, 1);

  const std::string cfg = Config()
                              .Resource(kTivrak, "c", revoke)
                              .Data("tivrak_mtlskeystore_account_ca_certificates", "all", json::object())
                              .Data("tivrak_mtlskeystore_account_ca_certificates", "current", {{"status", {"CURRENT"}}})
                              .Data("tivrak_mtlskeystore_client_certificates", "list", json::object())
                              .Data("tivrak_mtlskeystore_client_certificate", "one",
                                    {{"certificate_id", rotated}, {"include_associations", true}})
                              .str();
  auto read = d->Apply(cfg);
  ASSERT_TRUE(read.ok()) << read.Report();
  ExpectEmptyPlan(*d, cfg);
  const std::string all = "data.tivrak_mtlskeystore_account_ca_certificates.all";
  const std::string current = "data.tivrak_mtlskeystore_account_ca_certificates.current";
  EXPECT_EQ(Len(*d, all, "certificates"), 2);
  EXPECT_EQ(Len(*d, current, "certificates"), 1);
  EXPECT_EQ(d->StateString(current, "certificates[0].qualification_date"), "2025-05-02T10:00:00Z");
  EXPECT_TRUE(d->StateAttr(all, "certificates[1].qualification_date")->IsNull());
  const std::string list = "data.tivrak_mtlskeystore_client_certificates.list";
  ASSERT_EQ(Len(*d, list, "certificates"), 2);
  EXPECT_EQ(Int(*d, list, "certificates[0].certificate_id"), id);
  EXPECT_EQ(Len(*d, list, "certificates[1].versions"), 2);
  const std::string one = "data.tivrak_mtlskeystore_client_certificate.one";
  EXPECT_EQ(Int(*d, one, "current.version"), 2);
  EXPECT_EQ(Int(*d, one, "previous.version"), 1);
  EXPECT_TRUE(d->StateAttr(one, "versions")->IsNull()) << "no version without an alias";
  EXPECT_EQ(Len(*d, one, "previous.associations.environments"), 1);
  EXPECT_TRUE(d->StateAttr(one, "previous.properties")->IsNull()) << "listed only with include_associated_properties";
  EXPECT_TRUE(d->StateAttr(one, "current.validation.errors")->IsNull());

  auto bad = d->Plan(Config()
                         .Data("tivrak_mtlskeystore_account_ca_certificates", "x", {{"status", {"current"}}})
                         .Data("tivrak_mtlskeystore_client_certificate", "y", {{"certificate_id", 0}})
                         .str());
  EXPECT_TRUE(bad.HasError("value must be one of")) << bad.Report();
  EXPECT_TRUE(bad.HasError("value must be at least 1")) << bad.Report();
  auto missing = d->Plan(
      Config().Data("tivrak_mtlskeystore_client_certificate", "z", {{"certificate_id", 4242}}).str());
  EXPECT_TRUE(missing.HasError("Read Client Certificate failed")) << missing.Report();
  EXPECT_TRUE(missing.HasError("get client certificate: API error: ")) << missing.Report();
  ExpectSigned();
}

// Ten certificates of both kinds in one apply, which the driver runs ten at a time.
TEST_P(KeystoreE2E, TenCertificatesInParallel) {
  Config c;
  for (int i = 0; i < 5; ++i) {
    c.Resource(kTivrak, "t" + std::to_string(i), TivrakBody("maker-" + std::to_string(i)));
    c.Resource(kThirdParty, "p" + std::to_string(i), ThirdPartyBody("outside-" + std::to_string(i), {"a", "b"}));
  }
  auto d = NewDriver();
  auto applied = d->Apply(c.str());
  ASSERT_TRUE(applied.ok()) << applied.Report();
  std::set<int64_t> ids;
  for (int i = 0; i < 5; ++i) {
    ids.insert(Int(*d, std::string(kTivrak) + ".t" + std::to_string(i), "certificate_id"));
    const std::string p = std::string(kThirdParty) + ".p" + std::to_string(i);
    ids.insert(Int(*d, p, "certificate_id"));
    EXPECT_EQ(Int(*d, p, R"(versions["b"].version)"), 2);
  }
  EXPECT_EQ(ids.size(), 10u);
  ExpectEmptyPlan(*d, c.str());
  ASSERT_TRUE(d->Destroy(c.str()).ok());
  for (int64_t id : ids) EXPECT_FALSE(api_->HasCertificate(id));
  ExpectSigned();
}

// Under the Terraform CLI: a maker-signed certificate, and a third-party one whose version the
// upload names by reference.
std::string KeystoreHCL(const std::string& name, const std::string& email) {
  return R"(
resource "tivrak_mtlskeystore_client_certificate_tivrak" "c" {
  certificate_name    = ")" + name + R"("
  contract_id         = "ctr_C-1"
  group_id            = 42
  geography           = "CORE"
  secure_network      = "STANDARD_TLS"
  notification_emails = [")" + email + R"("]
}

resource "tivrak_mtlskeystore_client_certificate_third_party" "tp" {
  certificate_name    = "outside"
  contract_id         = "ctr_C-1"
  group_id            = 42
  geography           = "CORE"
  secure_network      = "STANDARD_TLS"
  notification_emails = ["ops@example.com"]

  versions = {
    "v1" = {}
  }
}

resource "tivrak_mtlskeystore_client_certificate_upload" "u" {
  client_certificate_id = tivrak_mtlskeystore_client_certificate_third_party.tp.certificate_id
  version_number        = tivrak_mtlskeystore_client_certificate_third_party.tp.versions["v1"].version
  signed_certificate    = "-----BEGIN CERTIFICATE-----\nSIGNED\n-----END CERTIFICATE-----"
  trust_chain           = "CHAIN"
}
)";
}

TIVRAK_PRODUCT_E2E_TERRAFORM_FLOW(KeystoreE2E, CertificatesCreateUpdateImportVanishAndDestroy) {
  const std::string tp = std::string(kThirdParty) + ".tp", u = std::string(kUpload) + ".u";
  auto tf = NewPlayer();
  std::string hcl = KeystoreHCL("origin-a", "ops@example.com");
  auto created = tf->Apply(hcl);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectAction(created, u, tfdriver::Action::kCreate);
  const auto id_of = [&](const std::string& addr) {
    auto v = tf->StateAttr(addr, "certificate_id");
    return v && v->IsKnown() && !v->IsNull() ? v->AsNumber().ToInt64().value_or(0) : 0;
  };
  const int64_t c_id = id_of(kT), tp_id = id_of(tp);
  EXPECT_EQ(api_->Versions(c_id), (std::vector<std::pair<int64_t, std::string>>{{1, "DEPLOYED"}}));
  EXPECT_EQ(api_->Versions(tp_id), (std::vector<std::pair<int64_t, std::string>>{{1, "DEPLOYED"}}))
      << "the signed certificate went to the referenced version";
  EXPECT_EQ(Count("POST", "/client-certificates/" + std::to_string(tp_id) + "/versions/1/certificate-block"), 1u);
  EXPECT_EQ(tf->StateString(u, "version_guid"), "guid-outside-1");
  ExpectEmptyPlan(*tf, hcl);

  // Name and addresses in one patch; nothing else changes.
  hcl = KeystoreHCL("origin-b", "sec@example.com");
  auto renamed = tf->Apply(hcl);
  ASSERT_TRUE(renamed.ok()) << renamed.Report();
  ExpectAction(renamed, kT, tfdriver::Action::kUpdate);
  ExpectAction(renamed, tp, tfdriver::Action::kNoOp);
  ExpectAction(renamed, u, tfdriver::Action::kNoOp);
  EXPECT_EQ(api_->Name(c_id), "origin-b");
  EXPECT_EQ(Count("PATCH", "/client-certificates/"), 1u);
  ExpectEmptyPlan(*tf, hcl);

  // Forgotten, then imported back by an import block: only reads reach the platform.
  const size_t before = fp_.RequestCount();
  ExpectImportedAgain(*tf, hcl, kT, std::to_string(c_id) + ",42,ctr_C-1");
  EXPECT_EQ(tf->StateString(kT, "certificate_name"), "origin-b");
  EXPECT_THAT(WritesSince(before), ::testing::IsEmpty());

  api_->RemoveCertificate(c_id);
  ExpectPlannedAgain(*tf, hcl, kT, "Resource Removal");

  auto destroyed = tf->Destroy(hcl);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->HasCertificate(tp_id)) << "its version waits for deletion";
  EXPECT_EQ(Count("DELETE", "/client-certificates/" + std::to_string(tp_id) + "/versions/1"), 1u);
  EXPECT_EQ(Count("DELETE", "/client-certificates/" + std::to_string(c_id)), 0u) << "the vanished one is forgotten";
  EXPECT_TRUE(tf->StateAddresses().empty());
  ExpectSigned();
}

TIVRAK_PRODUCT_E2E_MODES(KeystoreE2E);

}  // namespace
}  // namespace tivrak::provider::products::mtlskeystore
