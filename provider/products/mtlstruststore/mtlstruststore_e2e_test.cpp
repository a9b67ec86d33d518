// The truststore types under the test driver, against the fake platform's model of CA sets,
// versions and activations. Waits are milliseconds here; every apply is followed by a plan that
// must be empty.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "provider/products/mtlstruststore/mtlstruststore.h"
#include "provider/products/mtlstruststore/testsupport/fake_api.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::mtlstruststore {
namespace {

using ::testing::HasSubstr;
using nlohmann::json;
using testsupport::FakeAPI;
using tivrak::testing::producte2e::Config;
using tivrak::testing::producte2e::Mode;

constexpr const char* kCASet = "tivrak_mtlstruststore_ca_set";
constexpr const char* kActivation = "tivrak_mtlstruststore_ca_set_activation";
const std::string kS = std::string(kCASet) + ".s";
const std::string kA = std::string(kActivation) + ".a";

CASetActivationResourceConfig Fast() {
  return {.deleteTimeout = std::chrono::minutes(1),
          .activationTimeout = std::chrono::minutes(1),
          .pollingInterval = std::chrono::milliseconds(1),
          .ostrelMTLSDetachTimeout = std::chrono::seconds(20),
          .ostrelMTLSDetachPollInterval = std::chrono::milliseconds(1)};
}

std::string PEM(const std::string& body) {
  return "-----BEGIN CERTIFICATE-----\n" + body + "\n-----END CERTIFICATE-----\n";
}

json Cert(const std::string& body, const char* description = nullptr) {
  json c{{"certificate_pem", PEM(body)}};
  if (description) c["description"] = description;
  return c;
}

json SetBody(const std::string& name, json certs) {
  return {{"name", name}, {"description", "edge roots"}, {"certificates", std::move(certs)}};
}

std::string CASet(json body) { return Config().Resource(kCASet, "s", std::move(body)).str(); }
std::string Activation(const std::string& id, int64_t version, const std::string& network = "STAGING") {
  return Config().Resource(kActivation, "a", {{"ca_set_id", id}, {"version", version}, {"network", network}}).str();
}

class TruststoreE2E : public tivrak::testing::producte2e::ProductE2E {
 protected:
  explicit TruststoreE2E(CASetActivationResourceConfig config = Fast()) : ProductE2E({NewSubprovider(config)}) {}
  void SetUp() override {
    ProductE2E::SetUp();
    if (IsSkipped()) return;
    api_ = std::make_unique<FakeAPI>(fp_);
  }

  int64_t Int(tfdriver::Driver& d, const std::string& addr, const std::string& path) {
    auto v = d.StateAttr(addr, path);
    return v && v->IsKnown() && !v->IsNull() ? v->AsNumber().ToInt64().value_or(0) : 0;
  }
  size_t Count(const std::string& method, const std::string& path_end) {
    size_t n = 0;
    for (const auto& r : fp_.Requests()) n += r.method == method && r.path.ends_with(path_end);
    return n;
  }
  static bool Warned(const tfdriver::RunResult& r, const std::string& summary, const std::string& detail_part = "") {
    for (const auto& w : r.Warnings()) {
      if (w.summary == summary && w.detail.find(detail_part) != std::string::npos) return true;
    }
    return false;
  }

  std::unique_ptr<FakeAPI> api_;
};

// The CA set: create with its first version, edit the latest version in place, clone it once it
// was activated, import by ID, destroy and wait, and refresh after it vanished.
TIVRAK_PRODUCT_E2E_BINARY_FLOW(TruststoreE2E, CASetLifecycle) {
  auto d = NewDriver();
  const std::string cfg = CASet(SetBody("edge-ca", {Cert("AAAA", "root"), Cert("BBBB")}));
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  const std::string id = d->StateString(kS, "id");
  ASSERT_TRUE(api_->Has(id));
  EXPECT_EQ(Int(*d, kS, "latest_version"), 1);
  EXPECT_EQ(d->StateString(kS, "created_date"), "2025-01-02T03:04:05.123Z") << "dates keep their fraction";
  EXPECT_GE(Count("POST", "/certificates/validate"), 1u) << "the platform checked the certificates";

  // Never activated: the latest version is edited in place.
  const std::string edited = CASet(SetBody("edge-ca", {Cert("AAAA", "root"), Cert("CCCC")}));
  auto in_place = d->Apply(edited);
  ASSERT_TRUE(in_place.ok()) << in_place.Report();
  ExpectEmptyPlan(*d, edited);
  EXPECT_EQ(Int(*d, kS, "latest_version"), 1);
  EXPECT_EQ(Count("PUT", "/versions/1"), 1u);
  EXPECT_EQ(Count("POST", "/clone"), 0u);
  EXPECT_EQ(d->StateString(kS, "version_modified_by"), "asmith");
  EXPECT_EQ(api_->Certificates(id, 1), (std::vector<std::string>{PEM("AAAA"), PEM("CCCC")}));

  // Once activated, a change goes into a clone.
  api_->ActivateOutside(id, 1, "STAGING");
  const std::string cloned = CASet(SetBody("edge-ca", {Cert("DDDD")}));
  auto clone = d->Apply(cloned);
  ASSERT_TRUE(clone.ok()) << clone.Report();
  ExpectEmptyPlan(*d, cloned);
  EXPECT_EQ(Int(*d, kS, "latest_version"), 2);
  EXPECT_EQ(Count("POST", "/versions/1/clone"), 1u);
  EXPECT_EQ(api_->Certificates(id, 1), (std::vector<std::string>{PEM("AAAA"), PEM("CCCC")})) << "untouched";
  EXPECT_EQ(api_->Certificates(id, 2), (std::vector<std::string>{PEM("DDDD")}));

  auto fresh = NewDriver();
  auto imported = fresh->Import(cloned, kS, id);
  ASSERT_TRUE(imported.ok()) << imported.Report();
  ExpectEmptyPlan(*fresh, cloned);

  // The platform deletes no CA set while a version of it is active.
  auto refused = d->Destroy(cloned);
  EXPECT_TRUE(refused.HasError("ca set cannot be deleted due to active versions")) << refused.Report();
  EXPECT_TRUE(api_->Has(id));
  api_->DeactivateOutside(id, "STAGING");
  api_->set_deletion_reads(3);
  auto destroyed = d->Destroy(cloned);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->Has(id));
  EXPECT_EQ(Count("GET", "/status/delete"), 3u);

  auto refreshed = fresh->Refresh(cloned);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "CA set is not found, we can mark the resource as deleted",
                     "CA set with ID " + id + " is not found."))
      << refreshed.Report();
  EXPECT_FALSE(fresh->StateValue(kS).has_value());
  ExpectSigned();
}

TEST_P(TruststoreE2E, CertificateCheckStopsTheChange) {
  auto d = NewDriver();
  auto refused = d->Apply(CASet(SetBody("edge-ca", {Cert("GOOD"), Cert("INVALID"), Cert("WEAKTOO")})));
  EXPECT_FALSE(refused.ok());
  EXPECT_TRUE(refused.HasError("Certificates validation failed - Certificate is invalid")) << refused.Report();
  EXPECT_EQ(Count("POST", "/ca-sets"), 0u) << "nothing is created";

  auto warned = d->Apply(CASet(SetBody("edge-ca", {Cert("WEAK", "first"), Cert("GOOD"), Cert("WEAKER")})));
  EXPECT_FALSE(warned.ok());
  bool found = false;
  for (const auto& e : warned.Errors()) {
    if (e.summary != "Certificates validation failed - Weak signature") continue;
    found = true;
    EXPECT_EQ(e.detail, "first\n" + PEM("WEAK") + "\n\n" + PEM("WEAKER") + "\n\n");
  }
  EXPECT_TRUE(found) << warned.Report();
  EXPECT_EQ(Count("POST", "/ca-sets"), 0u);

  auto odd = d->Apply(CASet(SetBody("edge-ca", {Cert("ODDPOINTER")})));
  ASSERT_FALSE(odd.ok());
  bool placed = false;
  for (const auto& e : odd.Errors()) {
    if (e.summary != "Certificates are invalid. Unknown pointer: /certificates/first") continue;
    placed = true;
    EXPECT_EQ(e.detail, "the certificate index \"first\" is not a whole number");
  }
  EXPECT_TRUE(placed) << odd.Report();
  EXPECT_EQ(Count("POST", "/ca-sets"), 0u);
}

// A version write the platform refuses reads in its words, as a refused deletion does: an update of
// the version in place, and the first version of a new CA set.
TEST_P(TruststoreE2E, ARefusedVersionWriteReadsInThePlatformsWords) {
  const auto worded = [](const tfdriver::RunResult& r, const std::string& summary) {
    for (const tfdriver::Problem& e : r.Errors()) {
      if (e.summary == summary) return e.detail == "too many";
    }
    return false;
  };
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(CASet(SetBody("edge-ca", {Cert("AAAA")}))).ok());
  auto update = d->Apply(CASet(SetBody("edge-ca", {Cert("LIMIT")})));
  EXPECT_TRUE(worded(update, "update CA set version failed")) << update.Report();
  auto create = NewDriver()->Apply(CASet(SetBody("other-ca", {Cert("LIMIT")})));
  EXPECT_TRUE(worded(create, "create CA set version failed")) << create.Report();
}

TEST_P(TruststoreE2E, FailedFirstVersionLeavesTheCASetInState) {
  auto d = NewDriver();
  auto failed = d->Apply(CASet(SetBody("edge-ca", {Cert("LIMIT")})));
  EXPECT_TRUE(failed.HasError("create CA set version failed")) << failed.Report();
  const std::string id = d->StateString(kS, "id");
  ASSERT_FALSE(id.empty()) << "the CA set is not orphaned";
  EXPECT_TRUE(api_->Has(id));
  EXPECT_EQ(d->StateString(kS, "name"), "edge-ca");
  auto v = d->StateAttr(kS, "version_created_by");
  ASSERT_TRUE(v.has_value());
  EXPECT_TRUE(v->IsNull());
}

// A CA set whose first version was refused is a CA set all the same: imported by its ID, the plan
// after it updates it in place, and that apply gives it the first version.
TEST_P(TruststoreE2E, ACASetWithoutAVersionImportsAndGetsItsFirstOne) {
  auto d = NewDriver();
  ASSERT_FALSE(d->Apply(CASet(SetBody("edge-ca", {Cert("LIMIT")}))).ok());
  const std::string id = d->StateString(kS, "id");
  ASSERT_FALSE(id.empty());
  const std::string cfg = CASet(SetBody("edge-ca", {Cert("AAAA", "root")}));
  auto fresh = NewDriver();
  auto imported = fresh->Import(cfg, kS, id);
  ASSERT_TRUE(imported.ok()) << imported.Report();
  ExpectAction(fresh->Plan(cfg), kS, tfdriver::Action::kUpdate, "the first version is written in place");
  auto completed = fresh->Apply(cfg);
  ASSERT_TRUE(completed.ok()) << completed.Report();
  EXPECT_EQ(Int(*fresh, kS, "latest_version"), 1);
  EXPECT_EQ(api_->Certificates(id, 1), (std::vector<std::string>{PEM("AAAA")}));
  ExpectEmptyPlan(*fresh, cfg);
}

// The latest version the CA set lists answering 404 says nothing of the CA set being gone: the
// refresh fails naming the version and keeps it, and the next one reads it again.
TEST_P(TruststoreE2E, AListedVersionThatDoesNotReadKeepsTheCASet) {
  auto d = NewDriver();
  const std::string cfg = CASet(SetBody("edge-ca", {Cert("AAAA")}));
  ASSERT_TRUE(d->Apply(cfg).ok());
  const std::string id = d->StateString(kS, "id");
  fp_.MissReadOf(".*/ca-sets/" + id + "/versions/1");
  auto refreshed = d->Refresh(cfg);
  EXPECT_TRUE(refreshed.HasError("could not read version 1 of CA set " + id)) << refreshed.Report();
  EXPECT_FALSE(Warned(refreshed, "CA set version is not found, we can mark the resource as deleted"));
  EXPECT_EQ(d->StateString(kS, "id"), id);
  ExpectEmptyPlan(*d, cfg);
}

TEST_P(TruststoreE2E, DestroyWhileInUse) {
  auto d = NewDriver();
  const std::string cfg = CASet(SetBody("edge-ca", {Cert("AAAA")}));
  ASSERT_TRUE(d->Apply(cfg).ok());
  const std::string id = d->StateString(kS, "id");
  api_->AddEnrollment(id, 11, "alpha");
  auto destroyed = d->Destroy(cfg);
  EXPECT_TRUE(Warned(destroyed, "CA set has active associations", "CA set is in use by 1 enrollments: 'alpha' (11)\n"))
      << destroyed.Report();
  EXPECT_TRUE(destroyed.HasError("CA set is in use and cannot be deleted")) << destroyed.Report();
  EXPECT_TRUE(api_->Has(id));
  EXPECT_EQ(Count("DELETE", "/ca-sets/" + id), 0u);
}

// A destroy that meets a deactivation still running says so in words, not as the platform's
// record, and keeps the CA set; once it has ended the destroy goes through.
TEST_P(TruststoreE2E, DestroyDuringARunningDeactivationSaysSoInWords) {
  auto d = NewDriver();
  const std::string cfg = CASet(SetBody("edge-ca", {Cert("AAAA")}));
  ASSERT_TRUE(d->Apply(cfg).ok());
  const std::string id = d->StateString(kS, "id");
  api_->ActivateOutside(id, 1, "STAGING");
  api_->DeactivateOutside(id, "STAGING", /*running=*/true);
  auto refused = d->Destroy(cfg);
  ASSERT_EQ(refused.Errors().size(), 1u) << refused.Report();
  const tfdriver::Problem e = refused.Errors()[0];
  EXPECT_EQ(e.summary, "delete CA set " + id + " failed");
  EXPECT_THAT(e.detail, HasSubstr("ca set cannot be deleted due to in progress activations: an activation or "
                                  "deactivation of one of its versions is running"));
  EXPECT_THAT(e.detail, ::testing::Not(HasSubstr("{"))) << e.detail;
  EXPECT_TRUE(api_->Has(id));
  EXPECT_TRUE(d->StateValue(kS).has_value());

  api_->EndActivations();
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->Has(id));
}

TEST_P(TruststoreE2E, TimeoutsOnlyChangeIsLocal) {
  auto d = NewDriver();
  json body = SetBody("edge-ca", {Cert("AAAA")});
  ASSERT_TRUE(d->Apply(CASet(body)).ok());
  body["timeouts"] = {{"delete", "30m"}};
  auto plan = d->Plan(CASet(body));
  EXPECT_TRUE(Warned(plan, "Local update only", "Only the timeout settings have changed")) << plan.Report();
  const size_t writes = Count("PUT", "/versions/1") + Count("POST", "/clone");
  auto applied = d->Apply(CASet(body));
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(Count("PUT", "/versions/1") + Count("POST", "/clone"), writes) << "no API change";
  ExpectEmptyPlan(*d, CASet(body));
}

// A certificate's description known only at apply is planned unknown, not dropped: the set
// applies as planned and keeps it.
TEST_P(TruststoreE2E, ADescriptionKnownOnlyAtApplyIsKept) {
  auto d = NewDriver();
  json later = Cert("AAAA");
  later["description"] = {{"$unknown", "late root"}};
  auto applied = d->Apply(CASet(SetBody("edge-ca", {later, Cert("BBBB")})));
  ASSERT_TRUE(applied.ok()) << applied.Report();
  auto certs = d->StateAttr(kS, "certificates");
  ASSERT_TRUE(certs && certs->IsKnown());
  std::vector<std::string> descriptions;
  for (const auto& c : certs->Elements()) {
    descriptions.push_back(c.GetAttr("description").IsNull() ? "(null)" : c.GetAttr("description").AsString());
  }
  EXPECT_THAT(descriptions, ::testing::UnorderedElementsAre("late root", "(null)"));
  ExpectEmptyPlan(*d, CASet(SetBody("edge-ca", {Cert("AAAA", "late root"), Cert("BBBB")})));
}

// A set that allowed SHA-1 certificates, updated with the line removed and a certificate added:
// the new version stops allowing them. The line removed alone, or with only the timeouts changed,
// writes no version and keeps what the platform holds.
TEST_P(TruststoreE2E, RemovingAllowInsecureSHA1StopsItWithTheNextVersion) {
  auto d = NewDriver();
  json body = SetBody("edge-ca", {Cert("AAAA")});
  body["allow_insecure_sha1"] = true;
  ASSERT_TRUE(d->Apply(CASet(body)).ok());
  ASSERT_TRUE(d->StateAttr(kS, "allow_insecure_sha1")->AsBool());

  body.erase("allow_insecure_sha1");
  ExpectEmptyPlan(*d, CASet(body));
  body["timeouts"] = {{"delete", "30m"}};
  auto local = d->Plan(CASet(body));
  EXPECT_TRUE(Warned(local, "Local update only")) << local.Report();

  body["certificates"].push_back(Cert("BBBB"));
  const size_t writes = Count("PUT", "/versions/1");
  auto updated = d->Apply(CASet(body));
  ASSERT_TRUE(updated.ok()) << updated.Report();
  ASSERT_EQ(Count("PUT", "/versions/1"), writes + 1);
  json sent;
  for (const auto& r : fp_.Requests()) {
    if (r.method == "PUT" && r.path.ends_with("/versions/1")) sent = json::parse(r.body);
  }
  EXPECT_EQ(sent["allowInsecureSha1"], false) << sent.dump();
  EXPECT_FALSE(d->StateAttr(kS, "allow_insecure_sha1")->AsBool());
  ExpectEmptyPlan(*d, CASet(body));
}

// Both descriptions left out keep what the platform holds: no refusal of the one that cannot
// change, after a create or an import, and the next version written keeps the version's.
TEST_P(TruststoreE2E, DescriptionsLeftOutKeepThePlatformsValues) {
  auto d = NewDriver();
  json body = SetBody("edge-ca", {Cert("AAAA")});
  body["version_description"] = "first roots";
  ASSERT_TRUE(d->Apply(CASet(body)).ok());
  const std::string id = d->StateString(kS, "id");

  json left_out = body;
  left_out.erase("description");
  left_out.erase("version_description");
  ExpectEmptyPlan(*d, CASet(left_out));
  auto fresh = NewDriver();
  auto imported = fresh->Import(CASet(left_out), kS, id);
  ASSERT_TRUE(imported.ok()) << imported.Report();
  ExpectEmptyPlan(*fresh, CASet(left_out));

  // A new version, in place and then cloned from an activated one, keeps the version's description.
  api_->ActivateOutside(id, 1, "STAGING");
  for (const char* pem : {"BBBB", "CCCC"}) {
    SCOPED_TRACE(pem);
    left_out["certificates"].push_back(Cert(pem));
    auto updated = d->Apply(CASet(left_out));
    ASSERT_TRUE(updated.ok()) << updated.Report();
    json sent;
    for (const auto& r : fp_.Requests()) {
      if (r.method == "PUT" && r.path.find("/versions/") != std::string::npos) sent = json::parse(r.body);
    }
    EXPECT_EQ(sent.value("description", ""), "first roots") << sent.dump();
    EXPECT_EQ(d->StateString(kS, "version_description"), "first roots");
    EXPECT_EQ(d->StateString(kS, "description"), "edge roots");
    ExpectEmptyPlan(*d, CASet(left_out));
    api_->ActivateOutside(id, Int(*d, kS, "latest_version"), "STAGING");
  }
  EXPECT_EQ(Int(*d, kS, "latest_version"), 3);
}

TEST_P(TruststoreE2E, RefusedConfigurations) {
  auto d = NewDriver();
  // Before the provider is configured the name and certificates are not checked; at plan they are.
  EXPECT_TRUE(d->Validate(CASet(SetBody("a...b", {Cert("INVALID")}))).ok());
  auto periods = d->Plan(CASet(SetBody("a...b", {Cert("INVALID")})));
  EXPECT_TRUE(periods.HasError("Invalid CA set name")) << periods.Report();
  EXPECT_FALSE(periods.HasError("Certificates validation failed - Certificate is invalid")) << "the name stops it";
  auto pem = d->Validate(CASet(SetBody("edge", {json{{"certificate_pem", "-----BEGIN CERTIFICATE-----AAAA"}}})));
  EXPECT_FALSE(pem.ok());
  EXPECT_THAT(pem.Report(), HasSubstr("Certificate must be in PEM format"));
  EXPECT_TRUE(d->Validate(CASet(SetBody("a..b%9", {json{{"certificate_pem", "# root\n" + PEM("AAAA") + "# end"}}}))).ok());

  ASSERT_TRUE(d->Apply(CASet(SetBody("edge-ca", {Cert("AAAA")}))).ok());
  auto renamed = d->Plan(CASet(SetBody("edge-cb", {Cert("AAAA")})));
  EXPECT_TRUE(renamed.HasError("Update not Supported")) << renamed.Report();
}

// Activate on staging, change `version`, see an outside activation as drift, destroy while
// hostnames still hold the CA set, import, and refresh after the CA set vanished.
TEST_P(TruststoreE2E, ActivationLifecycle) {
  api_->set_activation_reads(3);
  auto sets = NewDriver();
  const std::string first = CASet(SetBody("edge-ca", {Cert("AAAA")}));
  ASSERT_TRUE(sets->Apply(first).ok());
  const std::string id = sets->StateString(kS, "id");

  auto d = NewDriver();
  auto activated = d->Apply(Activation(id, 1));
  ASSERT_TRUE(activated.ok()) << activated.Report();
  ExpectEmptyPlan(*d, Activation(id, 1));
  EXPECT_EQ(api_->ActiveOn(id, "STAGING"), 1);
  EXPECT_EQ(Count("POST", "/versions/1/activate"), 1u);
  const int64_t first_activation = Int(*d, kA, "id");
  EXPECT_GT(first_activation, 0);
  EXPECT_EQ(d->StateString(kA, "modified_by"), "jdoe");

  // A new version (a clone: version 1 was activated), then activated in its place.
  const std::string second = CASet(SetBody("edge-ca", {Cert("BBBB")}));
  ASSERT_TRUE(sets->Apply(second).ok());
  ASSERT_EQ(api_->LatestVersion(id), 2);
  auto plan = d->Plan(Activation(id, 2));
  ASSERT_NE(plan.FindChange(kA), nullptr) << plan.Report();
  auto changed = d->Apply(Activation(id, 2));
  ASSERT_TRUE(changed.ok()) << changed.Report();
  ExpectEmptyPlan(*d, Activation(id, 2));
  EXPECT_EQ(api_->ActiveOn(id, "STAGING"), 2);
  EXPECT_NE(Int(*d, kA, "id"), first_activation);

  // Version 1 activated outside Terraform: the next plan shows it and the apply restores 2.
  api_->ActivateOutside(id, 1, "STAGING");
  auto drift = d->Plan(Activation(id, 2));
  ASSERT_TRUE(drift.ok()) << drift.Report();
  EXPECT_NE(drift.FindChange(kA), nullptr) << "an outside activation is drift";
  auto restored = d->Apply(Activation(id, 2));
  ASSERT_TRUE(restored.ok()) << restored.Report();
  EXPECT_EQ(api_->ActiveOn(id, "STAGING"), 2);
  ExpectEmptyPlan(*d, Activation(id, 2));

  auto fresh = NewDriver();
  auto imported = fresh->Import(Activation(id, 2), kA, id + ":STAGING");
  ASSERT_TRUE(imported.ok()) << imported.Report();
  ExpectEmptyPlan(*fresh, Activation(id, 2));

  // Hostnames hold the CA set for two more deactivation requests.
  api_->LinkHostnames(id, 2);
  auto destroyed = d->Destroy(Activation(id, 2));
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_TRUE(Warned(destroyed, "CA set has active associations", "CA set is in use by 1 properties: 'www' (prp_1)"))
      << destroyed.Report();
  EXPECT_EQ(Count("POST", "/versions/2/deactivate"), 3u);
  EXPECT_FALSE(api_->ActiveOn(id, "STAGING").has_value());

  // Nothing active on the network any more: the imported copy goes with a warning.
  auto inactive = fresh->Refresh(Activation(id, 2));
  ASSERT_TRUE(inactive.ok()) << inactive.Report();
  EXPECT_TRUE(Warned(inactive, "CA Set Activation not found", id)) << inactive.Report();
  EXPECT_FALSE(fresh->StateValue(kA).has_value());
}

// The CA set replaced in the apply that gives the activation its new ID: the activation is
// replaced with it and made on the new set, where an update in place was refused at plan
// ("Update not Supported") and left it in state on the removed set.
TEST_P(TruststoreE2E, AnActivationWhoseCASetIsReplacedIsReplacedWithIt) {
  const std::string cfg = Config()
                              .Resource(kCASet, "s", SetBody("edge-ca", {Cert("AAAA")}))
                              .Resource(kActivation, "a",
                                        {{"ca_set_id", "${" + kS + ".id}"},
                                         {"version", "${" + kS + ".latest_version}"},
                                         {"network", "STAGING"}})
                              .str();
  auto d = NewDriver();
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  const std::string old_id = d->StateString(kS, "id");
  ASSERT_EQ(api_->ActiveOn(old_id, "STAGING"), 1);

  auto planned = d->Plan(cfg, {.replace = {kS}});
  ASSERT_TRUE(planned.ok()) << planned.Report();
  ExpectAction(planned, kA, tfdriver::Action::kDeleteThenCreate);
  auto replaced = d->Apply(cfg, {.replace = {kS}});
  ASSERT_TRUE(replaced.ok()) << replaced.Report();
  const std::string new_id = d->StateString(kS, "id");
  EXPECT_NE(new_id, old_id);
  EXPECT_EQ(d->StateString(kA, "ca_set_id"), new_id) << "not on the removed CA set";
  EXPECT_EQ(api_->ActiveOn(new_id, "STAGING"), 1);
  ExpectEmptyPlan(*d, cfg);

  // Another known CA set is still refused: the activation names one set for good.
  json moved = json::parse(cfg);
  moved["resource"][kActivation]["a"]["ca_set_id"] = old_id;
  auto refused = d->Plan(moved.dump());
  EXPECT_TRUE(refused.HasError("Update not Supported")) << refused.Report();
}

TEST_P(TruststoreE2E, VanishedCASetLeavesBothResourcesWithAWarning) {
  auto sets = NewDriver();
  const std::string cfg = CASet(SetBody("edge-ca", {Cert("AAAA")}));
  ASSERT_TRUE(sets->Apply(cfg).ok());
  const std::string id = sets->StateString(kS, "id");
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(Activation(id, 1)).ok());
  api_->Remove(id);
  auto gone = d->Refresh(Activation(id, 1));
  ASSERT_TRUE(gone.ok()) << gone.Report();
  EXPECT_TRUE(Warned(gone, "CA Set Activation not found", id)) << gone.Report();
  EXPECT_FALSE(d->StateValue(kA).has_value());
  auto set_gone = sets->Refresh(cfg);
  ASSERT_TRUE(set_gone.ok()) << set_gone.Report();
  EXPECT_TRUE(Warned(set_gone, "CA set is not found, we can mark the resource as deleted", id)) << set_gone.Report();
  EXPECT_FALSE(sets->StateValue(kS).has_value());
}

// The activation's block removed once its CA set is gone: the destroy is planned before the read
// that finds the activation gone, and a CA set that is gone has no associations to check.
TEST_P(TruststoreE2E, RemovedActivationOfAVanishedCASetLeavesQuietly) {
  auto sets = NewDriver();
  ASSERT_TRUE(sets->Apply(CASet(SetBody("edge-ca", {Cert("AAAA")}))).ok());
  const std::string id = sets->StateString(kS, "id");
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(Activation(id, 1)).ok());
  api_->Remove(id);
  auto removed = d->Apply(Config().str());
  ASSERT_TRUE(removed.ok()) << removed.Report();
  EXPECT_FALSE(Warned(removed, "Failed to get CA set version")) << removed.Report();
  EXPECT_TRUE(Warned(removed, "CA Set Activation not found", id)) << removed.Report();
  EXPECT_EQ(removed.FindChange(kA), nullptr) << "nothing left to destroy";
  EXPECT_FALSE(d->StateValue(kA).has_value());
  EXPECT_EQ(Count("POST", "/deactivate"), 0u);
}

// Destroyed without a refresh after the CA set went: the activation has nothing left to
// deactivate, and a CA set whose look-up answers 404 is deleted already.
TEST_P(TruststoreE2E, ADeleteThatFindsTheCASetGoneSucceeds) {
  auto sets = NewDriver();
  ASSERT_TRUE(sets->Apply(CASet(SetBody("edge-ca", {Cert("AAAA")}))).ok());
  const std::string id = sets->StateString(kS, "id");
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(Activation(id, 1)).ok());
  api_->Remove(id);
  auto deactivated = DestroyWithoutRefresh(*d);
  ASSERT_TRUE(deactivated.ok()) << deactivated.Report();
  EXPECT_FALSE(d->StateValue(kA).has_value());

  ASSERT_TRUE(d->Apply(CASet(SetBody("other-ca", {Cert("BBBB")}))).ok());
  fp_.Expect("GET", "/mtls-edge-truststore/v2/ca-sets/" + d->StateString(kS, "id"))
      .Reply(404,
             R"({"type":"/mtls-edge-truststore/error-types/ca-set-not-found","title":"CA set not found",)"
             R"("status":404})")
      .Times(1);
  auto deleted = DestroyWithoutRefresh(*d);
  ASSERT_TRUE(deleted.ok()) << deleted.Report();
  EXPECT_FALSE(d->StateValue(kS).has_value());
  ExpectSigned();
}

// Once the destroy's own request went out, a "CA set not found" while it is followed is a read that
// failed: the destroy fails and the object stays in state. A deletion found under way when the
// destroy began sends nothing, and its 404 is the CA set gone.
TEST_P(TruststoreE2E, AnUnreadWaitAfterTheDestroysOwnRequestFailsIt) {
  const std::string not_found =
      R"({"type":"/mtls-edge-truststore/error-types/ca-set-not-found","title":"CA set not found","status":404})";
  auto sets = NewDriver();
  ASSERT_TRUE(sets->Apply(CASet(SetBody("edge-ca", {Cert("AAAA")}))).ok());
  const std::string id = sets->StateString(kS, "id");
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(Activation(id, 1)).ok());
  api_->set_activation_reads(2);
  fp_.ExpectMatching("GET", "/mtls-edge-truststore/v2/ca-sets/[^/]+/versions/1/activations/\\d+")
      .Reply(404, not_found)
      .Times(1);
  auto deactivation = DestroyWithoutRefresh(*d);
  EXPECT_TRUE(deactivation.HasError("Failed to deactivate CA set ID " + id + " version 1")) << deactivation.Report();
  EXPECT_EQ(Count("POST", "/versions/1/deactivate"), 1u) << "the deactivation was sent";
  EXPECT_TRUE(d->StateValue(kA).has_value()) << "a destroy that failed keeps the activation";
  ASSERT_TRUE(d->Destroy(Activation(id, 1)).ok());
  EXPECT_FALSE(api_->ActiveOn(id, "STAGING").has_value());

  for (const bool under_way : {false, true}) {
    SCOPED_TRACE(under_way ? "deletion under way" : "deletion sent");
    auto set = NewDriver();
    const std::string cfg = CASet(SetBody(under_way ? "two-ca" : "one-ca", {Cert("BBBB")}));
    ASSERT_TRUE(set->Apply(cfg).ok());
    const std::string sid = set->StateString(kS, "id");
    if (under_way) api_->DeleteOutside(sid, "DELETING");
    fp_.Expect("GET", "/mtls-edge-truststore/v2/ca-sets/" + sid + "/status/delete").Reply(404, not_found).Times(1);
    auto deleted = DestroyWithoutRefresh(*set);
    if (under_way) {
      ASSERT_TRUE(deleted.ok()) << deleted.Report();
      EXPECT_FALSE(set->StateValue(kS).has_value());
      EXPECT_EQ(Count("DELETE", "/ca-sets/" + sid), 0u);
    } else {
      EXPECT_TRUE(deleted.HasError("get CA set " + sid + " deletion status failed")) << deleted.Report();
      EXPECT_EQ(Count("DELETE", "/ca-sets/" + sid), 1u) << "the delete was sent";
      EXPECT_TRUE(set->StateValue(kS).has_value()) << "a destroy that failed keeps the CA set";
    }
  }
  ExpectSigned();
}

// A CA set deleted outside Terraform stays readable for a while in a deleted status.
TEST_P(TruststoreE2E, DeletedCASetLeavesStateWithAWarning) {
  for (const std::string status : {"DELETING", "DELETED"}) {
    SCOPED_TRACE(status);
    auto d = NewDriver();
    const std::string cfg = CASet(SetBody("edge-ca", {Cert("AAAA")}));
    ASSERT_TRUE(d->Apply(cfg).ok());
    const std::string id = d->StateString(kS, "id");
    api_->DeleteOutside(id, status);
    auto refreshed = d->Refresh(cfg);
    ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
    EXPECT_TRUE(Warned(refreshed, "CA set is deleted, we can mark the resource as deleted",
                       "CA set with ID " + id + " has status " + status + "."))
        << refreshed.Report();
    EXPECT_FALSE(d->StateValue(kS).has_value());
  }
}

TEST_P(TruststoreE2E, ActivationRefusals) {
  const std::string id = api_->AddCASet("edge-ca", {PEM("AAAA")});
  auto d = NewDriver();
  struct Bad {
    std::string import_id, summary, detail;
  };
  for (const Bad& b : std::vector<Bad>{
           {id, "Invalid import ID format", "Expected format: 'caSetID:network', got: \"" + id + "\""},
           {id + ":STAGING:x", "Invalid import ID format", "got: \"" + id + ":STAGING:x\""},
           {":STAGING", "Invalid CA set ID", "CA set ID cannot be empty."},
           {id + ":staging", "Invalid network", "Network must be 'STAGING' or 'PRODUCTION', got: staging"},
           {id + ":PRODUCTION", "No active CA set", "is not active in the PRODUCTION network"},
           {"cs-404:STAGING", "CA set not found", "CA set with ID cs-404 not found: "}}) {
    SCOPED_TRACE(b.import_id);
    auto r = d->Import(Activation(id, 1), kA, b.import_id);
    bool found = false;
    for (const auto& e : r.Errors()) found = found || (e.summary == b.summary && e.detail.find(b.detail) != std::string::npos);
    EXPECT_TRUE(found) << r.Report();
  }
  ASSERT_TRUE(d->Apply(Activation(id, 1)).ok());
  auto moved = d->Plan(Activation(id, 1, "PRODUCTION"));
  EXPECT_TRUE(moved.HasError("Update not Supported")) << moved.Report();
  json with_timeouts = json::parse(Activation(id, 1));
  with_timeouts["resource"][kActivation]["a"]["timeouts"] = {{"create", "10m"}};
  auto local = d->Plan(with_timeouts.dump());
  EXPECT_TRUE(Warned(local, "Update with no API calls", "requested only timeout change")) << local.Report();
  // Nothing is sent, so nothing the platform gave moves: the plan keeps it.
  const tfdriver::Change* kept = local.FindChange(std::string(kActivation) + ".a");
  ASSERT_NE(kept, nullptr) << local.Report();
  EXPECT_TRUE(kept->after.IsWhollyKnown()) << local.Report();
  auto missing = d->Apply(Activation(id, 7));
  EXPECT_TRUE(missing.HasError("update a CA set activation failed")) << missing.Report();
  EXPECT_THAT(missing.Report(), HasSubstr("CA set version 7 not found for CA set ID " + id));
}

// Every data source by ID and by name, against a CA set with two versions, one of them active on
// staging, used by a property.
TEST_P(TruststoreE2E, DataSourcesByIDAndByName) {
  const std::string id = api_->AddCASet("edge-ca", {PEM("AAAA")});
  api_->AddCASet("edge-ca-2", {PEM("ZZZZ")});
  auto sets = NewDriver();
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(Activation(id, 1)).ok());
  api_->LinkHostnames(id, 1);
  const auto by = [&](bool name) {
    return name ? json{{"name", "edge-ca"}} : json{{"id", id}};
  };
  for (bool name : {false, true}) {
    SCOPED_TRACE(name ? "by name" : "by ID");
    json activation_sel = name ? json{{"ca_set_name", "edge-ca"}} : json{{"ca_set_id", id}};
    json one = activation_sel;
    one["id"] = 501;
    json filtered = activation_sel;
    filtered["network"] = "STAGING";
    filtered["type"] = "ACTIVATE";
    json certs = by(name);
    certs["include_active"] = true;
    certs["include_expired"] = true;
    Config c;
    c.Data("tivrak_mtlstruststore_ca_set", "s", by(name))
        .Data("tivrak_mtlstruststore_ca_set_versions", "v", by(name))
        .Data("tivrak_mtlstruststore_ca_set_certificates", "c", certs)
        .Data("tivrak_mtlstruststore_ca_set_activities", "h", by(name))
        .Data("tivrak_mtlstruststore_ca_set_associations", "a", by(name))
        .Data("tivrak_mtlstruststore_ca_set_activation", "one", one)
        .Data("tivrak_mtlstruststore_ca_set_activations", "all", filtered)
        .Data("tivrak_mtlstruststore_ca_sets", "list", {{"name_prefix", "edge"}});
    auto read = sets->Apply(c.str());
    ASSERT_TRUE(read.ok()) << read.Report();
    ExpectEmptyPlan(*sets, c.str());
    EXPECT_EQ(sets->StateString("data.tivrak_mtlstruststore_ca_set.s", "id"), id);
    EXPECT_EQ(sets->StateString("data.tivrak_mtlstruststore_ca_set.s", "name"), "edge-ca");
    EXPECT_EQ(Int(*sets, "data.tivrak_mtlstruststore_ca_set.s", "version"), 1);
    EXPECT_EQ(Int(*sets, "data.tivrak_mtlstruststore_ca_set.s", "staging_version"), 1);
    EXPECT_EQ(sets->StateString("data.tivrak_mtlstruststore_ca_set.s", "certificates[0].certificate_pem"), PEM("AAAA"));
    EXPECT_EQ(sets->StateString("data.tivrak_mtlstruststore_ca_set.s", "certificates[0].created_date"),
              "2025-01-02T03:04:05.123Z");
    EXPECT_EQ(sets->StateString("data.tivrak_mtlstruststore_ca_set_versions.v", "versions[0].staging_status"), "ACTIVE");
    EXPECT_EQ(sets->StateString("data.tivrak_mtlstruststore_ca_set_versions.v", "name"), "edge-ca");
    EXPECT_EQ(sets->StateString("data.tivrak_mtlstruststore_ca_set_certificates.c", "certificates[0].created_date"),
              "2025-01-02T03:04:05Z")
        << "this one shows dates to the second";
    EXPECT_EQ(sets->StateString("data.tivrak_mtlstruststore_ca_set_certificates.c", "id"), id);
    EXPECT_EQ(Int(*sets, "data.tivrak_mtlstruststore_ca_set_certificates.c", "version"), 1);
    EXPECT_EQ(sets->StateString("data.tivrak_mtlstruststore_ca_set_activities.h", "activities[1].type"),
              "ACTIVATE_CA_SET_VERSION");
    EXPECT_EQ(sets->StateString("data.tivrak_mtlstruststore_ca_set_associations.a", "properties[0].hostnames[0].hostname"),
              "www.example.com");
    EXPECT_EQ(sets->StateString("data.tivrak_mtlstruststore_ca_set_associations.a", "name"), "edge-ca");
    EXPECT_EQ(sets->StateString("data.tivrak_mtlstruststore_ca_set_activation.one", "status"), "COMPLETE");
    EXPECT_EQ(sets->StateString("data.tivrak_mtlstruststore_ca_set_activations.all", "activations[0].network"), "STAGING");
    EXPECT_EQ(sets->StateString("data.tivrak_mtlstruststore_ca_set_activations.all", "ca_set_name"), "edge-ca");
    EXPECT_EQ(sets->StateString("data.tivrak_mtlstruststore_ca_sets.list", "ca_sets[1].name"), "edge-ca-2");
  }
  // Active and expired together are one request.
  size_t reads = 0;
  for (const auto& r : fp_.Requests()) {
    if (!r.path.ends_with("/versions/1/certificates")) continue;
    ++reads;
    EXPECT_EQ(r.raw_query, "certificateStatus=ACTIVE%2CEXPIRED");
  }
  EXPECT_GT(reads, 0u);
}

TEST_P(TruststoreE2E, DataSourceRefusals) {
  const std::string id = api_->AddCASet("edge-ca", {PEM("AAAA")});
  auto d = NewDriver();
  auto both = d->Validate(Config().Data("tivrak_mtlstruststore_ca_set", "s", {{"id", id}, {"name", "edge-ca"}}).str());
  EXPECT_FALSE(both.ok()) << "exactly one of id and name";
  auto no_include = d->Validate(Config().Data("tivrak_mtlstruststore_ca_set_certificates", "c", {{"id", id}}).str());
  EXPECT_TRUE(no_include.HasError("At least one include option must be set")) << no_include.Report();
  auto past = d->Validate(Config()
                              .Data("tivrak_mtlstruststore_ca_set_certificates", "c",
                                    {{"id", id}, {"include_expiring_by_date", "2020-01-01T00:00:00Z"}})
                              .str());
  EXPECT_THAT(past.Report(), HasSubstr("cannot be in the past"));
  auto deleted = d->Validate(Config()
                                 .Data("tivrak_mtlstruststore_ca_sets", "l",
                                       {{"activated_on", "STAGING"}, {"ca_set_statuses", {"DELETING"}}})
                                 .str());
  EXPECT_TRUE(deleted.HasError("Invalid attribute combination")) << deleted.Report();
  auto missing = d->Apply(Config().Data("tivrak_mtlstruststore_ca_set_activation", "a", {{"ca_set_id", id}, {"id", 9}}).str());
  EXPECT_TRUE(missing.HasError("Read CA Set Activation failed")) << missing.Report();
  EXPECT_THAT(missing.Report(), HasSubstr("activation with ID 9 not found"));
  auto unknown = d->Apply(Config().Data("tivrak_mtlstruststore_ca_set", "s", {{"name", "nope"}}).str());
  EXPECT_TRUE(unknown.HasError("Read CA set failed")) << unknown.Report();
  EXPECT_THAT(unknown.Report(), HasSubstr("no CA set found with the name 'nope' and status 'NOT_DELETED'"));
}

TEST_P(TruststoreE2E, TenCASetsInParallel) {
  Config c;
  for (int i = 0; i < 10; ++i) {
    c.Resource(kCASet, "s" + std::to_string(i), SetBody("edge-" + std::to_string(i), {Cert("AAAA"), Cert("BB" + std::to_string(i))}));
  }
  auto d = NewDriver();
  auto applied = d->Apply(c.str());
  ASSERT_TRUE(applied.ok()) << applied.Report();
  ExpectEmptyPlan(*d, c.str());
  EXPECT_EQ(Count("POST", "/ca-sets"), 10u);
  auto destroyed = d->Destroy(c.str());
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_EQ(Count("DELETE", ""), 10u);
}

// Under the Terraform CLI: a CA set kept active on staging by an activation that names it and
// its latest version by reference, and a second CA set that nothing names.
std::string TrustHCL(const std::string& more_certificates) {
  return R"(
resource "tivrak_mtlstruststore_ca_set" "s" {
  name        = "edge-ca"
  description = "edge roots"
  certificates = [
    { certificate_pem = "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n", description = "root" },)" +
         more_certificates + R"(
  ]
}

resource "tivrak_mtlstruststore_ca_set_activation" "a" {
  ca_set_id = tivrak_mtlstruststore_ca_set.s.id
  version   = tivrak_mtlstruststore_ca_set.s.latest_version
  network   = "STAGING"
}

resource "tivrak_mtlstruststore_ca_set" "t" {
  name         = "spare-ca"
  certificates = [{ certificate_pem = "-----BEGIN CERTIFICATE-----\nBBBB\n-----END CERTIFICATE-----\n" }]
}
)";
}

TIVRAK_PRODUCT_E2E_TERRAFORM_FLOW(TruststoreE2E, CASetAndActivationCreateUpdateImportVanishAndDestroy) {
  const std::string t = std::string(kCASet) + ".t";
  auto tf = NewPlayer();
  std::string hcl = TrustHCL("");
  auto created = tf->Apply(hcl);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectAction(created, kA, tfdriver::Action::kCreate);
  const std::string id = tf->StateString(kS, "id"), t_id = tf->StateString(t, "id");
  ASSERT_TRUE(api_->Has(id));
  ASSERT_TRUE(api_->Has(t_id));
  EXPECT_EQ(api_->Certificates(id, 1), (std::vector<std::string>{PEM("AAAA")}));
  EXPECT_EQ(api_->ActiveOn(id, "STAGING"), 1);
  EXPECT_EQ(Count("POST", "/ca-sets/" + id + "/versions/1/activate"), 1u);
  ExpectEmptyPlan(*tf, hcl);

  // Version 1 is active: the change goes into a clone, which the activation then follows.
  hcl = TrustHCL(R"(
    { certificate_pem = "-----BEGIN CERTIFICATE-----\nCCCC\n-----END CERTIFICATE-----\n" },)");
  auto updated = tf->Apply(hcl);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  ExpectAction(updated, kS, tfdriver::Action::kUpdate);
  ExpectAction(updated, kA, tfdriver::Action::kUpdate);
  EXPECT_EQ(Count("POST", "/ca-sets/" + id + "/versions/1/clone"), 1u);
  EXPECT_EQ(api_->Certificates(id, 1), (std::vector<std::string>{PEM("AAAA")})) << "untouched";
  EXPECT_EQ(api_->Certificates(id, 2), (std::vector<std::string>{PEM("AAAA"), PEM("CCCC")}));
  EXPECT_EQ(api_->ActiveOn(id, "STAGING"), 2);
  ExpectEmptyPlan(*tf, hcl);

  // Forgotten, then imported back by an import block: only reads reach the platform.
  const size_t before = fp_.RequestCount();
  ExpectImportedAgain(*tf, hcl, kS, id);
  EXPECT_EQ(tf->StateString(kS, "id"), id);
  const auto sent = fp_.Requests();
  for (size_t i = before; i < sent.size(); ++i) {
    EXPECT_TRUE(sent[i].method == "GET" || sent[i].path.ends_with("/certificates/validate"))
        << sent[i].method << " " << sent[i].path;
  }

  api_->Remove(t_id);
  ExpectPlannedAgain(*tf, hcl, t, "CA set is not found, we can mark the resource as deleted");

  // The activation goes first (a deactivation), then its CA set; the vanished one is forgotten.
  auto destroyed = tf->Destroy(hcl);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_EQ(Count("POST", "/ca-sets/" + id + "/versions/2/deactivate"), 1u);
  EXPECT_FALSE(api_->Has(id));
  EXPECT_EQ(Count("DELETE", "/ca-sets/" + t_id), 0u);
  EXPECT_TRUE(tf->StateAddresses().empty());
  ExpectSigned();
}

TIVRAK_PRODUCT_E2E_MODES(TruststoreE2E);

// The registered pauses, held on the test's clock: only the stop or the deadline can end them.
class TruststoreSlowE2E : public TruststoreE2E {
 protected:
  TruststoreSlowE2E() : TruststoreE2E(CASetActivationResourceConfig{}) {}
};

// Whether the stop or the deadline finds the wait pausing between two status reads or with a read
// in flight, the user reads the same: the wait was cancelled, and why.
TEST_P(TruststoreSlowE2E, AStopOrTheDeadlineEndsTheActivationWaitAtOnce) {
  struct Case {
    const char* name;
    bool reading;   // the status read is held in flight, else the pause after it
    bool deadline;  // the create's 5 minutes pass, else a stop
    const char* cause;
  };
  const Case cases[] = {
      {"stop while pausing", false, false, "context canceled"},
      {"stop while reading", true, false, "context canceled"},
      {"deadline while pausing", false, true, "context deadline exceeded"},
      {"deadline while reading", true, true, "context deadline exceeded"},
  };
  const std::string id = api_->AddCASet("edge-ca", {PEM("AAAA")});
  api_->set_activation_reads(1 << 30);
  json body = json::parse(Activation(id, 1));
  body["resource"][kActivation]["a"]["timeouts"] = {{"create", "5m"}};
  size_t stalled = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto clock = std::make_shared<tivrak::testing::WaitClock>();
    UseClock(clock);
    auto d = NewDriver();
    if (c.reading) {
      fp_.Expect("GET", "/mtls-edge-truststore/v2/ca-sets/" + id + "/versions/1/activations/501")
          .Reply(tivrak::testing::fakeplatform::Silence())
          .Times(1);
    }
    const size_t reads = Count("GET", "/activations/501");
    auto r = tivrak::testing::producte2e::WhenThere(
        [&] { return d->Apply(body.dump()); },
        [&] { return c.reading ? fp_.AwaitStalled(++stalled) : clock->AwaitHeld(); },
        [&] { c.deadline ? clock->Advance(std::chrono::minutes(5)) : d->Interrupt(); });
    ASSERT_EQ(r.Errors().size(), 1u) << r.Report();
    EXPECT_EQ(r.Errors()[0].summary, "create CA set activation failed");
    EXPECT_EQ(r.Errors()[0].detail, "activation polling failed: context cancelled while waiting for activation of CA Set " +
                                        id + ", Version 1: " + c.cause);
    EXPECT_EQ(Count("GET", "/activations/501") - reads, 1u) << "nothing is read after the stop or the deadline";
    EXPECT_EQ(clock->Held(), 0u);
    EXPECT_FALSE(d->StateValue(kA).has_value()) << "a failed create leaves no state";
  }
}

// The CA set's deletion wait, stopped while pausing or with its status read in flight.
TEST_P(TruststoreSlowE2E, AStopEndsTheDeletionWaitInItsOwnWords) {
  api_->set_deletion_reads(1 << 30);
  for (const bool reading : {false, true}) {
    SCOPED_TRACE(reading ? "reading" : "pausing");
    auto clock = std::make_shared<tivrak::testing::WaitClock>();
    clock->Pass();
    UseClock(clock);
    auto d = NewDriver();
    const std::string cfg = CASet(SetBody(reading ? "edge-read" : "edge-pause", {Cert("AAAA")}));
    ASSERT_TRUE(d->Apply(cfg).ok());
    const std::string id = d->StateString(kS, "id");
    if (reading) {
      fp_.Expect("GET", "/mtls-edge-truststore/v2/ca-sets/" + id + "/status/delete")
          .Reply(tivrak::testing::fakeplatform::Silence())
          .Times(1);
    } else {
      clock->Hold();
    }
    auto r = tivrak::testing::producte2e::WhenThere(
        [&] { return d->Destroy(cfg); }, [&] { return reading ? fp_.AwaitStalled() : clock->AwaitHeld(); },
        [&] { d->Interrupt(); });
    ASSERT_EQ(r.Errors().size(), 1u) << r.Report();
    EXPECT_EQ(r.Errors()[0].summary, "delete CA set context terminated");
    EXPECT_EQ(r.Errors()[0].detail, "context canceled");
    EXPECT_TRUE(d->StateValue(kS).has_value()) << "the CA set is kept while its deletion runs";
  }
}

TIVRAK_PRODUCT_E2E_MODES(TruststoreSlowE2E);

}  // namespace
}  // namespace tivrak::provider::products::mtlstruststore
