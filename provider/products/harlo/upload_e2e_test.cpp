// The certificate upload under the test driver against the enrollment model: the upload request,
// the change followed through review and change management, the read back from the history,
// import, a vanished enrollment, and a delete that asks nothing of the service.
#include <gmock/gmock.h>

#include "provider/products/harlo/testsupport/e2e.h"

namespace tivrak::provider::products::harlo {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

// The address that UploadConfig's resource has in the state, its type and the name "u". State
// lookups, plan actions and imports below all use it, so the two must change together.
constexpr const char* kUpload = "tivrak_harlo_upload_certificate.u";
// The three texts differ only in the word between the markers, so a certificate or chain that
// lands in the wrong field fails a comparison. As std::string they can be extended: kRSA + "X"
// stands for another certificate.
const std::string kRSA = "-----BEGIN CERTIFICATE-----\nRSA\n-----END CERTIFICATE-----";
const std::string kECDSA = "-----BEGIN CERTIFICATE-----\nECDSA\n-----END CERTIFICATE-----";
const std::string kChain = "-----BEGIN CERTIFICATE-----\nCHAIN\n-----END CERTIFICATE-----";

// The tests look at the service from two sides: api_ is the model in which they place enrollments
// and changes and read statuses and acknowledgement counts, and fp_ holds the requests the
// provider sent. What a test places in api_ directly is not among those requests.
class HarloUploadE2E : public HarloE2E {
 protected:
  // The enrollment is not part of this configuration. Callers pass the ID of one placed in the
  // model, so the upload is the only resource the driver handles.
  static std::string UploadConfig(json body) {
    return producte2e::Config().Resource("tivrak_harlo_upload_certificate", "u", std::move(body)).str();
  }
  // A third-party enrollment whose change waits for the certificates.
  int64_t Waiting(bool change_management = false) {
    // The enrollment has to be stored first, because the change is opened under the ID that Add
    // returns.
    const int64_t id = api_->Add(StoredEnrollment("third-party", change_management));
    api_->OpenChange(id);
    return id;
  }
  // Each element is the array of certificates from one request, so size() counts requests and not
  // certificates: Uploads()[1][1] is the second entry of the second upload. The list is rebuilt
  // from the recorded requests on each call.
  std::vector<json> Uploads() const {
    std::vector<json> out;
    for (const auto& r : fp_.Requests()) {
      // Only the end of the path is compared, so uploads to whatever enrollment or change count
      // together. Tests that loop over cases on one fixture therefore compare with a count taken
      // beforehand.
      if (r.path.ends_with("/input/update/third-party-cert-and-trust-chain"))
        out.push_back(json::parse(r.body)["certificatesAndTrustChains"]);
    }
    return out;
  }
  size_t Writes() const {
    size_t n = 0;
    // The comparison adds 1 for each request that is not a GET, acknowledgements and enrollment
    // writes included. Reads stay out of the count, so an equal count before and after means
    // nothing was written, not that nothing was sent.
    for (const auto& r : fp_.Requests()) n += r.method != "GET";
    return n;
  }
};

// The steps build on each other: `d` carries the state of both resources from the first apply to
// the last refresh, and the expected upload count grows from 1 to 2. A step put in between has to
// leave both as the later ones expect them.
TEST_P(HarloUploadE2E, UploadReadBackUpdateImportVanishAndDestroy) {
  // The enrollment and the upload in one configuration, as a user writes them.
  json enrollment = Enrollment();
  // Without change management the change runs to its end once the certificates are in, with no
  // acknowledgement to send. The refusal for a deployed certificate further down depends on that.
  enrollment["change_management"] = false;
  producte2e::Config c;
  c.Resource("tivrak_harlo_third_party_enrollment", "e", enrollment);
  // The reference makes the enrollment come first and hands its new ID to the upload. The ECDSA
  // certificate is given without a trust chain on purpose, to show that the request leaves the
  // missing chain out.
  json upload = {{"enrollment_id", "${tivrak_harlo_third_party_enrollment.e.id}"},
                 {"certificate_rsa_pem", kRSA},
                 {"trust_chain_rsa_pem", kChain},
                 {"certificate_ecdsa_pem", kECDSA}};
  c.Resource("tivrak_harlo_upload_certificate", "u", upload);
  // A copy of the configuration as first applied. Later edits go to `c` and reach `cfg` only where
  // it is assigned again, so the refresh below still runs with the original certificate.
  std::string cfg = c.str();
  auto d = NewDriver();
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  const int64_t id = Id(*d, kThirdParty);
  EXPECT_EQ(Id(*d, kUpload), id) << "the upload's ID is the enrollment's";
  ASSERT_EQ(Uploads().size(), 1u);
  // Comparing parsed JSON ignores the order of keys in an object but not the order of array
  // entries, so ECDSA before RSA is really checked. dump() quotes each PEM and escapes its line
  // breaks, which keeps the assembled text valid JSON.
  EXPECT_EQ(Uploads()[0],
            json::parse(R"([{"certificate":)" + json(kECDSA).dump() +
                        R"(,"keyAlgorithm":"ECDSA"},{"certificate":)" + json(kRSA).dump() +
                        R"(,"trustChain":)" + json(kChain).dump() + R"(,"keyAlgorithm":"RSA"}])"))
      << "one request, the ECDSA entry first, no empty trust chain";
  EXPECT_EQ(d->StateString(kUpload, "certificate_rsa_pem"), kRSA);
  EXPECT_EQ(d->StateString(kUpload, "trust_chain_ecdsa_pem"), "");

  // White space around a PEM is no difference.
  c.root["resource"]["tivrak_harlo_upload_certificate"]["u"]["certificate_rsa_pem"] = "\n  " + kRSA + "\n";
  ExpectEmptyPlan(*d, c.str());

  // Deployed: a new certificate would need a new change.
  c.root["resource"]["tivrak_harlo_upload_certificate"]["u"]["certificate_rsa_pem"] = kRSA + "X";
  // The added "X" is not white space, so unlike the padded PEM above this is a real difference and
  // the apply has to act on it.
  auto refused = d->Apply(c.str());
  EXPECT_TRUE(
      refused.HasError("cannot make changes to certificate that is already on staging and/or production "
                       "network, need to create new enrollment"))
      << refused.Report();
  EXPECT_EQ(d->StateString(kUpload, "certificate_rsa_pem"), kRSA) << "the prior state stays";

  // A renewal elsewhere opened a change that waits for certificates: the read says so.
  api_->OpenChange(id);
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(
      Warned(refreshed, "The certificate for the latest version of enrollment has not been deployed yet."))
      << refreshed.Report();
  // Then the new certificate is uploaded to it.
  cfg = c.str();
  // This is the very configuration that was refused above. It passes now because an open change is
  // there to take the certificate.
  auto updated = d->Apply(cfg);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  ASSERT_EQ(Uploads().size(), 2u);
  EXPECT_EQ(Uploads()[1][1]["certificate"], kRSA + "X");
  ExpectEmptyPlan(*d, cfg);

  // Import by the enrollment ID: the PEMs of the last upload.
  producte2e::Config only;
  // The new driver knows no enrollment, so the ID is written as a number. The PEMs must be those
  // of the second upload, "X" included, or the plan after the import would not be empty.
  only.Resource("tivrak_harlo_upload_certificate", "u",
                {{"enrollment_id", id},
                 {"certificate_rsa_pem", kRSA + "X"},
                 {"trust_chain_rsa_pem", kChain},
                 {"certificate_ecdsa_pem", kECDSA}});
  auto fresh = NewDriver();
  auto imported = fresh->Import(only.str(), kUpload, std::to_string(id));
  ASSERT_TRUE(imported.ok()) << imported.Report();
  EXPECT_EQ(fresh->StateString(kUpload, "certificate_ecdsa_pem"), kECDSA);
  ExpectEmptyPlan(*fresh, only.str());

  // Destroy forgets the upload without a request; the enrollment goes its own way.
  const size_t writes = Writes();
  auto forgotten = fresh->Destroy(only.str());
  ASSERT_TRUE(forgotten.ok()) << forgotten.Report();
  EXPECT_EQ(Writes(), writes);
  EXPECT_TRUE(api_->Has(id));

  // The enrollment vanished: the refresh forgets the upload with a warning.
  api_->Remove(id);
  // The destroy above emptied only the state of `fresh`; `d` still holds the upload, so there is
  // something to forget here.
  auto gone = d->Refresh(cfg);
  EXPECT_TRUE(Warned(gone, "HARLO Upload Certificate not found")) << gone.Report();
  EXPECT_FALSE(d->StateValue(kUpload).has_value());
}

// An update of the enrollment opens a change that waits for the certificates again: the upload
// that keeps them plans their upload from the next plan on, and with the trigger the enrollment's
// page names, in the same apply.
TEST_P(HarloUploadE2E, AnEnrollmentChangeThatWaitsForCertificatesGetsThemAgain) {
  // Two applies can differ only in the technical contact and the trigger; the certificate stays
  // the same. An upload after the first one therefore comes from the state of the change and not
  // from an edited PEM.
  const auto cfg = [](const std::string& tech_email, bool triggered) {
    json enrollment = Enrollment();
    enrollment["change_management"] = false;
    enrollment["tech_contact"] = Contact(tech_email);
    json upload = {{"enrollment_id", "${tivrak_harlo_third_party_enrollment.e.id}"},
                   {"certificate_rsa_pem", kRSA}};
    if (triggered) {
      // Naming the whole enrollment makes a planned update of it, whatever the attribute, replace
      // the upload in the same apply. That replacement runs after the enrollment's update, when
      // the new change is already waiting.
      upload["lifecycle"] = {{"replace_triggered_by", {"tivrak_harlo_third_party_enrollment.e"}}};
    }
    return producte2e::Config()
        .Resource("tivrak_harlo_third_party_enrollment", "e", enrollment)
        .Resource("tivrak_harlo_upload_certificate", "u", upload)
        .str();
  };
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(cfg("tech@tivrak.example", false)).ok());
  const int64_t id = Id(*d, kThirdParty);
  ASSERT_EQ(Uploads().size(), 1u);

  const std::string changed = cfg("certs@tivrak.example", false);
  // Only the enrollment is updated here. When this apply was planned no change was waiting and the
  // upload's own attributes were the same, so nothing was planned for it and the change is left
  // open.
  auto updated = d->Apply(changed);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  ASSERT_EQ(api_->ChangeStatus(id), "wait-upload-third-party");
  // This plan reads the change that the last apply left waiting, and so shows an update of the
  // upload although its configuration has not changed.
  auto plan = d->Plan(changed);
  ExpectAction(plan, kUpload, tfdriver::Action::kUpdate);
  auto uploaded = d->Apply(changed);
  ASSERT_TRUE(uploaded.ok()) << uploaded.Report();
  EXPECT_EQ(Uploads().size(), 2u);
  EXPECT_EQ(api_->ChangeStatus(id), "complete");
  ExpectEmptyPlan(*d, changed);

  // The first address is already applied, so the enrollment does not change, the trigger stays
  // quiet and the count grows by 0. The second address updates the enrollment and sets off the
  // trigger, so the count grows by 1.
  for (const std::string email : {"certs@tivrak.example", "ops@tivrak.example"}) {
    SCOPED_TRACE(email);
    const size_t uploads = Uploads().size();
    const std::string triggered = cfg(email, true);
    auto applied = d->Apply(triggered);
    ASSERT_TRUE(applied.ok()) << applied.Report();
    EXPECT_EQ(Uploads().size(), uploads + (email == "ops@tivrak.example")) << "uploaded where a change waits";
    EXPECT_EQ(api_->ChangeStatus(id), "complete");
    ExpectEmptyPlan(*d, triggered);
  }
}

TEST_P(HarloUploadE2E, ImportRefusals) {
  const int64_t dv = api_->Add(StoredEnrollment("dv"));
  const int64_t none = Waiting();
  struct Case {
    std::string id, error;
  };
  // The second enrollment has an open change but never received a certificate, so its history has
  // nothing to import. "12x" shows that leading digits are not enough: the whole text must be a
  // number.
  const Case cases[] = {
      {std::to_string(dv), "unable to import: wrong validation type: expected 'third-party', got 'dv'"},
      {std::to_string(none), "no certificate was yet uploaded"},
      {"12x", "enrollment ID must be a number: "},
  };
  for (const Case& c : cases) {
    // The configuration only provides the address to import to. The ID under test is the separate
    // argument, and the 1 in enrollment_id has no part in the expected errors. A new driver per
    // case starts with an empty state.
    auto r = NewDriver()->Import(UploadConfig({{"enrollment_id", 1}, {"certificate_rsa_pem", kRSA}}), kUpload,
                                 c.id);
    EXPECT_TRUE(r.HasError(c.error)) << c.id << ": " << r.Report();
  }
}

TEST_P(HarloUploadE2E, ChangeManagementIsWaitedForAndAcknowledgedAsConfigured) {
  struct Case {
    std::string name;
    bool change_management, acknowledge, wait;
    std::string status_after;  // of the change once the apply is done
    int acks;
  };
  // In the second row nobody sends the acknowledgement, so waiting has to end when the change
  // reaches wait-ack-change-management; a wait for "complete" would not return. The last row has
  // nothing to acknowledge, and the same flag there waits until the change is complete.
  const Case cases[] = {
      {"acknowledged", true, true, false, "complete", 1},
      {"waited for, not acknowledged", true, false, true, "wait-ack-change-management", 0},
      {"neither", true, false, false, "wait-ack-change-management", 0},
      {"no change management, deployment waited for", false, false, true, "complete", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The model counts over all rows, so each row compares with its own starting value: the second
    // row starts at 1 after the first and must still be at 1 when it ends.
    const int acks = api_->acks("change-management");
    const int64_t id = Waiting(c.change_management);
    const std::string cfg = UploadConfig({{"enrollment_id", id},
                                          {"certificate_rsa_pem", kRSA},
                                          {"acknowledge_change_management", c.acknowledge},
                                          {"wait_for_deployment", c.wait}});
    auto d = NewDriver();
    auto applied = d->Apply(cfg);
    ASSERT_TRUE(applied.ok()) << applied.Report();
    EXPECT_EQ(api_->ChangeStatus(id), c.status_after);
    EXPECT_EQ(api_->acks("change-management") - acks, c.acks);
    // This holds for the rows left at wait-ack-change-management too: a change that only lacks an
    // acknowledgement nobody configured is not a difference to plan.
    ExpectEmptyPlan(*d, cfg);
  }
}

// An acknowledgement, the create's last write, is refused: the upload stays tainted, and the next
// apply sends what the change now waits for (that acknowledgement), not the certificates again.
TEST_P(HarloUploadE2E, ARefusedAcknowledgementIsSentAgainWithoutAnotherUpload) {
  struct Case {
    std::string name;
    bool review;  // the upload stops for the review of a warning
    // `ack` is the last part of the request path, `kind` the name under which the model counts
    // that acknowledgement, and `waits` the status the change is left in by the refusal.
    std::string ack, kind, waits, error;
  };
  const Case cases[] = {
      {"post-verification warnings", true, "post-verification-warnings-ack", "post",
       "wait-review-third-party-cert",
       "could not acknowledge post verification warnings: the service refused it (503): Service Unavailable"},
      {"change management", false, "change-management-ack", "change-management", "wait-ack-change-management",
       "could not acknowledge change management: the service refused it (503): Service Unavailable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    api_->set_upload_review_warnings(c.review ? "Action Retry Required\n" : "");
    // Change management is on in both rows. In the first, the retry has to acknowledge the
    // warnings and then the change management before the change is complete, which is why the
    // configuration sets both flags.
    const int64_t id = Waiting(true);
    const std::string cfg = UploadConfig({{"enrollment_id", id},
                                          {"certificate_rsa_pem", kRSA},
                                          {"acknowledge_post_verification_warnings", true},
                                          {"acknowledge_change_management", true}});
    const std::string ack = "/harlo/v2/enrollments/" + std::to_string(id) + "/changes/";
    // The change's ID is not known yet, so the pattern accepts any digits. The 503 is given once:
    // the first apply uses it up, and the acknowledgement of the retry reaches the model and is
    // counted.
    fp_.ExpectMatching("POST", ack + "[0-9]+/input/update/" + c.ack)
        .Reply(503, R"({"type":"/harlo/error-types/unavailable","title":"Service Unavailable","status":503})")
        .Times(1);
    const size_t uploads = Uploads().size();
    const int acks = api_->acks(c.kind);
    auto d = NewDriver();
    auto refused = d->Apply(cfg);
    // In the service's words, as the type's other refusals.
    EXPECT_TRUE(refused.HasError(c.error)) << refused.Report();
    const tfdriver::ObjectState* s = d->state().Find(kUpload);
    ASSERT_NE(s, nullptr) << "the uploaded certificates keep the upload in state";
    EXPECT_TRUE(s->tainted);
    ASSERT_EQ(api_->ChangeStatus(id), c.waits);

    // A tainted resource is replaced, so this apply deletes and creates. The delete sends nothing,
    // and the create meets a change that already holds the certificates, which it must recognise
    // rather than upload them again.
    auto retried = d->Apply(cfg);
    ASSERT_TRUE(retried.ok()) << retried.Report();
    // The starting count was taken before the first apply, so the 1 is the upload of the refused
    // create and the retry adds none.
    EXPECT_EQ(Uploads().size(), uploads + 1) << "the change took the certificates already";
    EXPECT_EQ(api_->acks(c.kind), acks + 1);
    EXPECT_EQ(api_->ChangeStatus(id), "complete");
    ExpectEmptyPlan(*d, cfg);
  }
  api_->set_upload_review_warnings("");

  // Certificates other than the ones the change took are refused as an update of them is.
  const int64_t other = Waiting(true);
  // Without the acknowledgement flag this apply succeeds and leaves the change at
  // wait-ack-change-management, with kRSA already taken.
  ASSERT_TRUE(
      NewDriver()->Apply(UploadConfig({{"enrollment_id", other}, {"certificate_rsa_pem", kRSA}})).ok());
  // A new driver has no state, so this is a create and not an update. It has to compare its
  // certificate with what the service holds, as no prior state could tell it.
  auto different =
      NewDriver()->Apply(UploadConfig({{"enrollment_id", other}, {"certificate_rsa_pem", kECDSA}}));
  EXPECT_TRUE(different.HasError(
      "cannot make changes to the certificate with current status: wait-ack-change-management"))
      << different.Report();
  // One upload from each of the two rows and one from the first apply on `other`; the refused
  // create sent none.
  EXPECT_EQ(Uploads().size(), 3u);
}

TEST_P(HarloUploadE2E, UpdatesWhileChangeManagementWaits) {
  const int64_t id = Waiting(true);
  json body = {{"enrollment_id", id}, {"certificate_rsa_pem", kRSA}};
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(UploadConfig(body)).ok());
  ASSERT_EQ(api_->ChangeStatus(id), "wait-ack-change-management");

  json changed = body;
  changed["certificate_rsa_pem"] = kRSA + "X";
  // The change has taken its certificate and waits for something else, so a different one has
  // nowhere to go. The refusal comes before an upload, as the count of 1 below shows.
  auto refused = d->Apply(UploadConfig(changed));
  EXPECT_TRUE(refused.HasError(
      "cannot make changes to the certificate with current status: wait-ack-change-management"))
      << refused.Report();
  EXPECT_EQ(Uploads().size(), 1u);

  // `body` still has the certificate that was uploaded, since the edit above went into a copy. The
  // flag is the only difference, and the update sends just the acknowledgement.
  body["acknowledge_change_management"] = true;
  const std::string cfg = UploadConfig(body);
  auto acknowledged = d->Apply(cfg);
  ASSERT_TRUE(acknowledged.ok()) << acknowledged.Report();
  EXPECT_EQ(api_->acks("change-management"), 1);
  EXPECT_EQ(api_->ChangeStatus(id), "complete");
  ExpectEmptyPlan(*d, cfg);

  // Deployed: a local flag alone changes only the state.
  body["wait_for_deployment"] = true;
  const size_t writes = Writes();
  auto local = d->Apply(UploadConfig(body));
  ASSERT_TRUE(local.ok()) << local.Report();
  EXPECT_EQ(Writes(), writes);
  ExpectEmptyPlan(*d, UploadConfig(body));
}

TEST_P(HarloUploadE2E, PostVerificationWarningsAcknowledgedAutoApprovedOrRefused) {
  api_->set_upload_review_warnings("Action Retry Required\n");
  struct Case {
    std::string name;
    // Merged over the basic body, so each row adds exactly the setting it is about.
    json more;
    std::string error;  // "" when the create succeeds
  };
  // The warning raised as "Action Retry Required" is approved by its code, RETRY_REQUIRED. The
  // last row approves a different code, which does not cover it, and the error names the one left
  // over.
  const Case cases[] = {
      {"acknowledged", {{"acknowledge_post_verification_warnings", true}}, ""},
      {"auto-approved", {{"auto_approve_warnings", {"RETRY_REQUIRED"}}}, ""},
      {"refused",
       {{"auto_approve_warnings", {"TRUST_CHAIN_NULL_OR_EMPTY"}}},
       R"(could not process post verification warnings: not every warning has been acknowledged: warnings cannot be approved: "RETRY_REQUIRED")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int acks = api_->acks("post");
    const int64_t id = Waiting();
    json body = {{"enrollment_id", id}, {"certificate_ecdsa_pem", kECDSA}};
    body.update(c.more);
    auto d = NewDriver();
    auto applied = d->Apply(UploadConfig(body));
    if (c.error.empty()) {
      ASSERT_TRUE(applied.ok()) << applied.Report();
      // Automatic approval also ends in an acknowledgement sent to the service, so both successful
      // rows expect exactly one.
      EXPECT_EQ(api_->acks("post") - acks, 1);
      EXPECT_EQ(api_->ChangeStatus(id), "complete");
      ExpectEmptyPlan(*d, UploadConfig(body));
    } else {
      ASSERT_EQ(applied.Errors().size(), 1u) << applied.Report();
      EXPECT_EQ(applied.Errors()[0].summary, c.error);
      EXPECT_EQ(api_->acks("post"), acks);
      const auto* kept = d->state().Find(kUpload);
      ASSERT_NE(kept, nullptr) << "a create that failed after the upload keeps it";
      EXPECT_TRUE(kept->tainted);
    }
  }
}

TEST_P(HarloUploadE2E, RefusedBeforeAnyRequestOrOnAnAnswerWithoutStatus) {
  const int64_t id = Waiting();
  // The change is waiting and would take the ECDSA certificate, so the lone RSA chain is the only
  // reason to refuse.
  auto chain_alone = NewDriver()->Apply(UploadConfig(
      {{"enrollment_id", id}, {"certificate_ecdsa_pem", kECDSA}, {"trust_chain_rsa_pem", kChain}}));
  EXPECT_TRUE(chain_alone.HasError("provided RSA trust chain without RSA certificate"))
      << chain_alone.Report();
  EXPECT_EQ(Writes(), 0u);
  // A plan is enough here: a configuration with neither certificate fails before an apply is
  // reached.
  auto no_pem = NewDriver()->Plan(UploadConfig({{"enrollment_id", id}}));
  EXPECT_FALSE(no_pem.ok()) << "one of the two certificates is required";

  // Stored without OpenChange, so there is no change that could take the certificate.
  const int64_t settled = api_->Add(StoredEnrollment("third-party"));
  auto no_change =
      NewDriver()->Apply(UploadConfig({{"enrollment_id", settled}, {"certificate_rsa_pem", kRSA}}));
  EXPECT_TRUE(no_change.HasError("provided enrollment has no pending changes")) << no_change.Report();
  EXPECT_TRUE(Uploads().empty());

  // The setting stays on for the rest of the test, so this case comes last. The change of `id`
  // still waits for certificates, because the refusals above uploaded nothing.
  api_->set_without_status_info(true);
  auto d = NewDriver();
  auto blind = d->Apply(UploadConfig({{"enrollment_id", id}, {"certificate_rsa_pem", kRSA}}));
  EXPECT_TRUE(
      blind.HasError("of enrollment " + std::to_string(id) + " was answered without status information"))
      << blind.Report();
  // Not taken for a change that waits for certificates: nothing is uploaded, nothing is kept.
  EXPECT_TRUE(Uploads().empty());
  EXPECT_EQ(d->state().Find(kUpload), nullptr);
}

// A new upload stopped for review: the read warns and waits for nothing, and the state shows what
// reached the service; acknowledging the warnings later uploads again and completes the change.
TEST_P(HarloUploadE2E, ReadWhileTheChangeWaitsForReview) {
  const int64_t id = Waiting();
  json body = {{"enrollment_id", id}, {"certificate_rsa_pem", kRSA}, {"wait_for_deployment", true}};
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(UploadConfig(body)).ok());
  // The warnings are set only after the first upload went through, so the second change is the one
  // that stops for review.
  api_->OpenChange(id);
  api_->set_upload_review_warnings("Action Retry Required\n");
  body["certificate_rsa_pem"] = kRSA + "X";
  // The upload itself is sent and the error comes afterwards, from the review. That is the second
  // and last request in Uploads().
  auto refused = d->Apply(UploadConfig(body));
  EXPECT_TRUE(refused.HasError("not every warning has been acknowledged")) << refused.Report();
  ASSERT_EQ(api_->ChangeStatus(id), "wait-review-third-party-cert");

  auto refreshed = d->Refresh(UploadConfig(body));
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(
      Warned(refreshed, "The certificate for the latest version of enrollment has not been deployed yet."))
      << refreshed.Report();
  EXPECT_EQ(d->StateString(kUpload, "certificate_rsa_pem"), kRSA + "X")
      << "the history holds the last upload";

  // The refresh put the "X" certificate into the state, so the flag is all that differs from it
  // now.
  body["acknowledge_post_verification_warnings"] = true;
  auto acknowledged = d->Apply(UploadConfig(body));
  ASSERT_TRUE(acknowledged.ok()) << acknowledged.Report();
  EXPECT_EQ(api_->acks("post"), 1);
  EXPECT_EQ(api_->ChangeStatus(id), "complete");
  EXPECT_EQ(Uploads().size(), 2u)
      << "the change reviews the certificates it took: only the acknowledgement goes";
  ExpectEmptyPlan(*d, UploadConfig(body));
}

// A refresh reads the change once, whatever `wait_for_deployment` says: a change made elsewhere
// that stops on its warnings is reported as it stands, with no poll.
TEST_P(HarloUploadE2E, ARefreshNeverWaitsForTheDeployment) {
  const int64_t id = Waiting();
  // The flag and the short timeout together would make a refresh that waits fail, since this
  // change stays in review.
  json body = {{"enrollment_id", id},
               {"certificate_rsa_pem", kRSA},
               {"wait_for_deployment", true},
               {"timeouts", json::array({{{"default", "20ms"}}})}};
  // Virtual time: the create's waits pass at once, and a refresh that waited would run into the
  // 20 ms at once too.
  auto clock = std::make_shared<testing::WaitClock>();
  clock->Pass();
  UseClock(clock);
  auto d = NewDriver();
  auto created = d->Apply(UploadConfig(body));
  ASSERT_TRUE(created.ok()) << created.Report();
  ASSERT_EQ(api_->ChangeStatus(id), "complete");

  // Set before the update elsewhere, so that the change it opens stops on them instead of running
  // on.
  api_->set_pre_verification_warnings("Action Retry Required\n");
  api_->UpdateElsewhere(id);
  // Both marks are taken after the create, whose own status reads and waits must not count against
  // the refresh.
  const size_t before = fp_.Requests().size(), waits = clock->Waits();
  auto refreshed = d->Refresh(UploadConfig(body));
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_EQ(clock->Waits(), waits) << "no pause between status reads";
  size_t status_reads = 0;
  const auto all = fp_.Requests();
  for (size_t i = before; i < all.size(); ++i) {
    // Requests under /changes/ with /input/ in the path deal with what a change asks for, such as
    // certificates or acknowledgements; the rest are counted as status reads. The condition adds 1
    // or 0.
    status_reads += all[i].path.find("/changes/") != std::string::npos && all[i].path.find("/input/") == std::string::npos;
  }
  EXPECT_EQ(status_reads, 1u);
  EXPECT_EQ(api_->ChangeStatus(id), "wait-review-pre-verification-safety-checks");
}

// Ten uploads at once: the resource keeps no per-call state.
TEST_P(HarloUploadE2E, TenUploadsInParallel) {
  producte2e::Config c;
  std::vector<int64_t> ids;
  // The ten resources do not refer to each other, so nothing forces an order on them. Each has its
  // own enrollment and PEM, so a mix-up would show: u3 must end with ids[3] and kRSA + "3".
  for (int i = 0; i < 10; ++i) {
    ids.push_back(Waiting());
    c.Resource("tivrak_harlo_upload_certificate", "u" + std::to_string(i),
               {{"enrollment_id", ids.back()}, {"certificate_rsa_pem", kRSA + std::to_string(i)}});
  }
  auto d = NewDriver();
  auto applied = d->Apply(c.str());
  ASSERT_TRUE(applied.ok()) << applied.Report();
  ExpectEmptyPlan(*d, c.str());
  for (int i = 0; i < 10; ++i) {
    const std::string addr = "tivrak_harlo_upload_certificate.u" + std::to_string(i);
    EXPECT_EQ(d->StateString(addr, "id"), std::to_string(ids[i]));
    EXPECT_EQ(d->StateString(addr, "certificate_rsa_pem"), kRSA + std::to_string(i));
    EXPECT_EQ(api_->ChangeStatus(ids[i]), "complete");
  }
  ASSERT_TRUE(d->Destroy(c.str()).ok());
}

// Tests written with TEST_P run only once the suite is instantiated, so this line is what makes
// all of the above run.
TIVRAK_PRODUCT_E2E_MODES(HarloUploadE2E);

}  // namespace
}  // namespace tivrak::provider::products::harlo
