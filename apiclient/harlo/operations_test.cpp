// Every operation against the local platform: what goes on the wire (media types included), what
// comes back decoded, that any answer but the accepted ones is an API error, and the requests
// refused before anything is sent.
#include <gtest/gtest.h>

#include "apiclient/harlo/harlo.h"
#include "testing/apitest/apitest.h"

namespace tivrak::apiclient::harlo {
namespace {

namespace apitest = tivrak::testing::apitest;
using apitest::Encoded;

Context Ctx() { return Context::Background(); }

// The tail is empty for the collection itself or starts with a slash. The base is spelled out
// instead of taken from Impl::kBase, so a changed base path makes the table fail.
std::string P(std::string_view tail) { return "/harlo/v2/enrollments" + std::string(tail); }
// Repeats the format of internal::Accept on purpose of comparison: if the two drift apart, the
// media type test fails.
std::string Media(std::string_view kind) {
  return "application/vnd.tivrak.harlo." + std::string(kind) + "+json";
}

// Answer shared by four rows: the change's deployment info, the production and staging
// deployments, and the list, which nests it under "staging". The keys stand in the order in which
// types.cpp describes them.
const std::string kDeployment =
    R"({"ocspStapled":true,"ocspUris":["http://ocsp"],"networkConfiguration":{"geography":"core",)"
    R"("mustHaveCiphers":"m","ocspStapling":"on","preferredCiphers":"p","quicEnabled":true,"secureNetwork":)"
    R"("enhanced-tls","sniOnly":true,"disallowedTlsVersions":["TLSv1"],"dnsNames":["a.example.com"]},)"
    R"("primaryCertificate":{"certificate":"-----BEGIN CERTIFICATE-----","expiry":"2027-01-01T00:00:00Z",)"
    R"("keyAlgorithm":"RSA","signatureAlgorithm":"SHA-256","trustChain":"chain"},"multiStackedCertificates":[]})";
// "orgId":null is present because an enrollment writes that key even without a value. Keys such as
// autoRenewalStartTime, maxAllowedWildcardSanNames and thirdParty are absent because their empty
// or null values are dropped.
const std::string kEnrollment =
    R"({"id":10002,"productionSlots":[1],"stagingSlots":[2],"assignedSlots":[3],"adminContact":{"email":"a@x.com",)"
    R"("firstName":"A","lastName":"B","phone":"1"},"certificateChainType":"default","certificateType":"san",)"
    R"("changeManagement":false,"csr":{"c":"US","cn":"x.com","sans":["x.com","w.x.com"]},)"
    R"("enableMultiStackedCertificates":false,"location":"/harlo/v2/enrollments/10002","maxAllowedSanNames":100,)"
    R"("networkConfiguration":{"geography":"core","ocspStapling":"on","quicEnabled":false,"secureNetwork":)"
    R"("enhanced-tls","sniOnly":true},"org":{"name":"Org"},"orgId":null,"pendingChanges":[{"changeType":"new",)"
    R"("location":"/harlo/v2/enrollments/10002/changes/20"}],"ra":"lets-encrypt","signatureAlgorithm":"SHA-256",)"
    R"("techContact":{"email":"t@x.com"},"validationType":"dv"})";
// The JSON that Body() must produce. The false booleans are written since they carry no omit flag,
// while the unset orgId, thirdParty and certificateChainType leave no key, unlike in kEnrollment,
// where orgId is null.
const std::string kBody =
    R"({"adminContact":{"email":"a@x.com"},"certificateType":"san","changeManagement":false,"csr":{"cn":"x.com"},)"
    R"("enableMultiStackedCertificates":false,"networkConfiguration":{"quicEnabled":false,"sniOnly":true},)"
    R"("org":{"name":"Org"},"ra":"lets-encrypt","techContact":{"email":"t@x.com"},"validationType":"dv"})";
// The schedule has only notAfter: a null notBefore is dropped when a DeploymentSchedule is
// written, so it can't appear in the re-encoded text either.
const std::string kChange =
    R"({"allowedInput":[{"info":"/info","requiredToProceed":true,"type":"lets-encrypt-challenges","update":"/up"}],)"
    R"("statusInfo":{"deploymentSchedule":{"notAfter":"2027-01-01"},"description":"d","error":{"code":"c",)"
    R"("description":"e","timestamp":"t"},"state":"awaiting-input","status":"coordinate-domain-validation"}})";
// Answer to both create and update. The enrollment location must end in a number, here 10002,
// because TakeID fails the call when no ID can be read from it.
const std::string kStatus =
    R"({"enrollment":"/harlo/v2/enrollments/10002","changes":["/harlo/v2/enrollments/10002/changes/20"]})";

// A body that passes EnrollmentRequestBody::Validate: its eight required members are set, and the
// CSR has the common name that its own check asks for. The refusal cases start from it and spoil
// one or two members, so a new required member has to be added here as well.
EnrollmentRequestBody Body() {
  EnrollmentRequestBody b;
  b.AdminContact = Contact{.Email = "a@x.com"};
  b.TechContact = Contact{.Email = "t@x.com"};
  b.CertificateType = "san";
  b.CSR = harlo::CSR{.CN = "x.com"};
  b.NetworkConfiguration = harlo::NetworkConfiguration{.SNIOnly = true};
  b.Org = harlo::Org{.Name = "Org"};
  b.RA = "lets-encrypt";
  b.ValidationType = "dv";
  return b;
}

// The two IDs differ so that a swap shows in the path: enrollment 1 and change 2 must give
// "/1/changes/2".
AcknowledgementRequest Ack() {
  AcknowledgementRequest r;
  r.Value = kAcknowledge;
  r.EnrollmentID = 1;
  r.ChangeID = 2;
  return r;
}

// One operation's row with the media types it asks for and sends (empty: none of its own).
struct Case {
  // The call, the request expected from it and the answer to play back. Rows() passes on this part
  // alone; the two strings below are checked by the media type test.
  apitest::Operation<HARLO> op;
  std::string accept;
  // The full type including the charset, or empty for an operation that sends no body of its own;
  // the test then expects "application/json".
  std::string content_type;
};

// One row per operation, read by position: name, call, method, path, query, request body, answer
// status, answer body, the expected re-encoded text where it is given separately, and the sentinel
// that the operation's failures carry. After the row come the kinds of media type accepted and
// sent.
std::vector<Case> Cases() {
  // Only the value is in the body; the enrollment and change IDs of the same request travel in the
  // path.
  const std::string ack_body = R"({"acknowledgement":"acknowledge"})";
  const std::string change_id = Media("change-id.v1");
  const std::string ack_type = Media("acknowledgement.v1") + "; charset=utf-8";
  std::vector<Case> v;
  // Takes bare kinds such as "change-id.v1" and expands them with Media. An empty type stays
  // empty, since adding the charset to it would look like a real type to the test.
  auto add = [&](apitest::Operation<HARLO> op, std::string accept, std::string type = "") {
    v.push_back({std::move(op), Media(accept), type.empty() ? "" : Media(type) + "; charset=utf-8"});
  };
  // The service's answer is an empty body, so nothing is decoded into a result; success is the
  // status alone.
  add({"AcknowledgeChangeManagement",
       [](HARLO& c) { return Encoded(c.AcknowledgeChangeManagement(Ctx(), Ack())); }, "POST",
       P("/1/changes/2/input/update/change-management-ack"), "", ack_body, 200, "", "",
       &ErrAcknowledgeChangeManagement, 202},
      "change-id.v1", "acknowledgement.v1");
  // The update path ends in "lets-encrypt-challenges-completed", whereas the challenges are read
  // from "lets-encrypt-challenges" under input/info. The other three acknowledgements end in
  // "-ack" instead.
  add({"AcknowledgeDVChallenges", [](HARLO& c) { return Encoded(c.AcknowledgeDVChallenges(Ctx(), Ack())); },
       "POST", P("/1/changes/2/input/update/lets-encrypt-challenges-completed"), "", ack_body, 204, "", "",
       &ErrAcknowledgeDVChallenges, 201},
      "change-id.v1", "acknowledgement.v1");
  // Differs from the pre-verification row below in its path and sentinel, so an operation wired to
  // the other's path fails here.
  add({"AcknowledgePostVerificationWarnings",
       [](HARLO& c) { return Encoded(c.AcknowledgePostVerificationWarnings(Ctx(), Ack())); }, "POST",
       P("/1/changes/2/input/update/post-verification-warnings-ack"), "", ack_body, 200, "", "",
       &ErrAcknowledgePostVerificationWarnings, 204},
      "change-id.v1", "acknowledgement.v1");
  // Answered with 202 and no body, which the client has to take as success just as it takes 200 or
  // 204 for the other acknowledgements.
  add({"AcknowledgePreVerificationWarnings",
       [](HARLO& c) { return Encoded(c.AcknowledgePreVerificationWarnings(Ctx(), Ack())); }, "POST",
       P("/1/changes/2/input/update/pre-verification-warnings-ack"), "", ack_body, 202, "", "",
       &ErrAcknowledgePreVerificationWarnings, 201},
      "change-id.v1", "acknowledgement.v1");
  // The request is filled by position, enrollment first and then change. Although this is a
  // DELETE, the answer has a body: the location of the cancelled change.
  add({"CancelChange",
       [](HARLO& c) {
         return Encoded(c.CancelChange(Ctx(), {1, 2}));
       },
       "DELETE", P("/1/changes/2"), "", "", 200, R"({"change":"/harlo/v2/enrollments/1/changes/2"})", "",
       &ErrCancelChange},
      "change-id.v1");
  // The expected query is sorted by name, not in the order in which CreateEnrollment adds the
  // parameters: there contractId comes first and allow-duplicate-cn last. DeployNotBefore is left
  // unset and must not appear.
  add({"CreateEnrollment",
       [](HARLO& c) {
         CreateEnrollmentRequest r;
         // Assigns the base part alone, so the members that CreateEnrollmentRequest adds keep
         // their defaults until they are set below.
         static_cast<EnrollmentRequestBody&>(r) = Body();
         r.ContractID = "C-1";
         r.AllowDuplicateCN = true;
         r.DeployNotAfter = "2027-01-01";
         return Encoded(c.CreateEnrollment(Ctx(), r));
       },
       "POST", P(""), "allow-duplicate-cn=true&contractId=C-1&deploy-not-after=2027-01-01", kBody, 202,
       kStatus,
       R"({"enrollment":"/harlo/v2/enrollments/10002","changes":["/harlo/v2/enrollments/10002/changes/20"]})",
       &ErrCreateEnrollment},
      "enrollment-status.v1", "enrollment.v11");
  // Slots are numbers here, and the history's certificates have no signatureAlgorithm, unlike
  // those of a deployment, so kDeployment's certificate can't be reused.
  add({"GetCertificateHistory", [](HARLO& c) { return Encoded(c.GetCertificateHistory(Ctx(), {7})); }, "GET",
       P("/7/history/certificates"), "", "", 200,
       R"({"certificates":[{"deploymentStatus":"active","geography":"core","multiStackedCertificates":[],)"
       R"("primaryCertificate":{"certificate":"c","expiry":"e","keyAlgorithm":"RSA","trustChain":"t"},"ra":"r",)"
       R"("slots":[1,2],"stagingStatus":"active","type":"san"}]})",
       "", &ErrGetCertificateHistory},
      "certificate-history.v2");
  // GetChangeManagementInfo reads the same path with the same method. Only the Accept header tells
  // the two apart: "deployment.v8" here, "change-management-info.v5" there, so a mixed-up media
  // type would bring back the wrong record.
  add({"GetChangeDeploymentInfo",
       [](HARLO& c) {
         return Encoded(c.GetChangeDeploymentInfo(Ctx(), {1, 2}));
       },
       "GET", P("/1/changes/2/input/info/change-management-info"), "", "", 200, kDeployment, "",
       &ErrGetChangeDeploymentInfo},
      "deployment.v8");
  // The change history's certificate has its own key order, with csr after trustChain, and order
  // details that hold just an orderId.
  add({"GetChangeHistory", [](HARLO& c) { return Encoded(c.GetChangeHistory(Ctx(), {7})); }, "GET",
       P("/7/history/changes"), "", "", 200,
       R"({"changes":[{"action":"renew","actionDescription":"d","businessCaseId":"b","createdBy":"u","createdOn":)"
       R"("o","lastUpdated":"l","multiStackedCertificates":[],"primaryCertificate":{"certificate":"c",)"
       R"("trustChain":"t","csr":"s","keyAlgorithm":"RSA"},"primaryCertificateOrderDetails":{"orderId":"9"},)"
       R"("ra":"r","status":"complete"}]})",
       "", &ErrGetChangeHistory},
      "change-history.v5");
  // The empty strings, such as "error" and "redirectFullPath", are part of the expected text: the
  // challenge records are described without omit flags, so empty values keep their keys.
  add({"GetChangeLetsEncryptChallenges",
       [](HARLO& c) {
         return Encoded(c.GetChangeLetsEncryptChallenges(Ctx(), {1, 2}));
       },
       "GET", P("/1/changes/2/input/info/lets-encrypt-challenges"), "", "", 200,
       R"({"dv":[{"challenges":[{"error":"","fullPath":"_acme-challenge.x.com","redirectFullPath":"",)"
       R"("responseBody":"tok","status":"pending","token":"t","type":"dns-01","validationRecords":[{)"
       R"("authorities":["a"],"hostname":"h","port":"80","resolvedIp":["1.2.3.4"],"triedIp":"","url":"u",)"
       R"("usedIp":"1.2.3.4"}]}],"domain":"x.com","error":"","expires":"e","requestTimestamp":"r","status":)"
       R"("pending","validatedTimestamp":"","validationStatus":"RESPONSE_PROVISIONED"}]})",
       "", &ErrGetChangeLetsEncryptChallenges},
      "dv-challenges.v2");
  // In the pending state ocspStapled, quicEnabled and sniOnly are strings, "false" and "true",
  // whereas a deployment has real booleans under the same names. The types must stay separate for
  // both to decode.
  add({"GetChangeManagementInfo",
       [](HARLO& c) {
         return Encoded(c.GetChangeManagementInfo(Ctx(), {1, 2}));
       },
       "GET", P("/1/changes/2/input/info/change-management-info"), "", "", 200,
       R"({"acknowledgementDeadline":"2027-01-01","validationResultHash":"h","pendingState":{"pendingCertificates":)"
       R"([{"certificateType":"san","fullCertificate":"c","ocspStapled":"false","ocspUris":[],"signatureAlgorithm":)"
       R"("SHA-256","keyAlgorithm":"RSA"}],"pendingNetworkConfiguration":{"dnsNameSettings":{"cloneDnsNames":true},)"
       R"("mustHaveCiphers":"m","networkType":"standard-worldwide","ocspStapling":"on","preferredCiphers":"p",)"
       R"("quicEnabled":"false","sniOnly":"true","disallowedTlsVersions":[]}},"validationResult":{"errors":[],)"
       R"("warnings":[{"message":"m","messageCode":"c"}]}})",
       "", &ErrGetChangeManagementInfo},
      "change-management-info.v5");
  // Warnings arrive as one string, not as a list.
  add({"GetChangePostVerificationWarnings",
       [](HARLO& c) {
         return Encoded(c.GetChangePostVerificationWarnings(Ctx(), {1, 2}));
       },
       "GET", P("/1/changes/2/input/info/post-verification-warnings"), "", "", 200,
       R"({"warnings":"Trust chain is empty."})", "", &ErrGetChangePostVerificationWarnings},
      "warnings.v1");
  // Uses the same media type and answer shape as the post-verification warnings, so the path is
  // what distinguishes the two requests.
  add({"GetChangePreVerificationWarnings",
       [](HARLO& c) {
         return Encoded(c.GetChangePreVerificationWarnings(Ctx(), {1, 2}));
       },
       "GET", P("/1/changes/2/input/info/pre-verification-warnings"), "", "", 200,
       R"({"warnings":"Action Retry Required"})", "", &ErrGetChangePreVerificationWarnings},
      "warnings.v1");
  // Shares its path with CancelChange; the method and the accepted type differ, GET with
  // "change.v2" against DELETE with "change-id.v1".
  add({"GetChangeStatus",
       [](HARLO& c) {
         return Encoded(c.GetChangeStatus(Ctx(), {1, 2}));
       },
       "GET", P("/1/changes/2"), "", "", 200, kChange, "", &ErrGetChangeStatus},
      "change.v2");
  // The CSRs come as a list, each with its key algorithm, so one change can ask for more than one
  // signature.
  add({"GetChangeThirdPartyCSR",
       [](HARLO& c) {
         return Encoded(c.GetChangeThirdPartyCSR(Ctx(), {1, 2}));
       },
       "GET", P("/1/changes/2/input/info/third-party-csr"), "", "", 200,
       R"({"csrs":[{"csr":"-----BEGIN CERTIFICATE REQUEST-----","keyAlgorithm":"RSA"}]})", "",
       &ErrGetChangeThirdPartyCSR},
      "csr.v2");
  // This history sits directly under the enrollment as "dv-history", while the certificate and
  // change histories sit under "history/".
  add({"GetDVHistory", [](HARLO& c) { return Encoded(c.GetDVHistory(Ctx(), {7})); }, "GET",
       P("/7/dv-history"), "", "", 200,
       R"({"results":[{"domain":"x.com","domainHistory":[{"domain":"x.com","challenges":[],"error":"","expires":)"
       R"("e","fullPath":"f","redirectFullPath":"","requestTimestamp":"r","responseBody":"b","status":"valid",)"
       R"("token":"t","validatedTimestamp":"v","validationRecords":[],"validationStatus":"VALIDATED"}]}]})",
       "", &ErrGetDVHistory},
      "dv-history.v1");
  // The members of this request run change first, then enrollment, the reverse of the other change
  // requests. {2, 1} therefore means change 2 of enrollment 1 and gives "/1/changes/2".
  add({"GetDeploymentSchedule",
       [](HARLO& c) {
         return Encoded(c.GetDeploymentSchedule(Ctx(), {2, 1}));
       },
       "GET", P("/1/changes/2/deployment-schedule"), "", "", 200,
       R"({"notAfter":"2027-02-01","notBefore":"2027-01-01"})", "", &ErrGetDeploymentSchedule},
      "deployment-schedule.v1");
  // The type accepted here, "enrollment.v11", is also the one in which create and update send
  // their bodies, though those two accept "enrollment-status.v1".
  add({"GetEnrollment", [](HARLO& c) { return Encoded(c.GetEnrollment(Ctx(), {10002})); }, "GET", P("/10002"),
       "", "", 200, kEnrollment, "", &ErrGetEnrollment},
      "enrollment.v11");
  // Production and staging answer with the same record, so the last path segment is what separates
  // this row from the next.
  add({"GetProductionDeployment", [](HARLO& c) { return Encoded(c.GetProductionDeployment(Ctx(), {7})); },
       "GET", P("/7/deployments/production"), "", "", 200, kDeployment, "", &ErrGetProductionDeployment},
      "deployment.v8");
  add({"GetStagingDeployment", [](HARLO& c) { return Encoded(c.GetStagingDeployment(Ctx(), {7})); }, "GET",
       P("/7/deployments/staging"), "", "", 200, kDeployment, "", &ErrGetStagingDeployment},
      "deployment.v8");
  // The answer has no "production" key, yet the expected text has it as null:
  // ListDeploymentsResponse writes both keys whether or not a deployment is there.
  add({"ListDeployments", [](HARLO& c) { return Encoded(c.ListDeployments(Ctx(), {7})); }, "GET",
       P("/7/deployments"), "", "", 200, R"({"staging":)" + kDeployment + "}",
       R"({"production":null,"staging":)" + kDeployment + "}", &ErrListDeployments},
      "deployments.v8");
  // The contract ID goes into the query exactly as given, prefix included. The path is the bare
  // collection, the same one that CreateEnrollment posts to.
  add({"ListEnrollments", [](HARLO& c) { return Encoded(c.ListEnrollments(Ctx(), {"ctr_C-1"})); }, "GET",
       P(""), "contractId=ctr_C-1", "", 200, R"({"enrollments":[)" + kEnrollment + "]}", "",
       &ErrListEnrollments},
      "enrollments.v11");
  // The optional flag is set, so it shows in the query; the enrollment ID is in the path only, and
  // the DELETE carries no body.
  add({"RemoveEnrollment",
       [](HARLO& c) {
         return Encoded(c.RemoveEnrollment(Ctx(), {.EnrollmentID = 7, .AllowCancelPendingChanges = true}));
       },
       "DELETE", P("/7"), "allow-cancel-pending-changes=true", "", 202,
       R"({"enrollment":"/harlo/v2/enrollments/7","changes":["/harlo/v2/enrollments/7/changes/9"]})", "",
       &ErrRemoveEnrollment, 201},
      "enrollment-status.v1");
  // Only NotAfter is set, so the body has that single key: a null NotBefore is left out, not sent
  // as null. The IDs appear in the path and not in the body.
  add({"UpdateDeploymentSchedule",
       [](HARLO& c) {
         UpdateDeploymentScheduleRequest r;
         r.EnrollmentID = 1;
         r.ChangeID = 2;
         r.NotAfter = "2027-02-01";
         return Encoded(c.UpdateDeploymentSchedule(Ctx(), r));
       },
       "PUT", P("/1/changes/2/deployment-schedule"), "", R"({"notAfter":"2027-02-01"})", 200,
       R"({"change":"/harlo/v2/enrollments/1/changes/2"})", "", &ErrUpdateDeploymentSchedule},
      "change-id.v1", "deployment-schedule.v1");
  // A flag set to false must be sent as "force-renewal=false", whereas the flags left unset are
  // absent. Testing true alone couldn't tell "set" from "true".
  add({"UpdateEnrollment",
       [](HARLO& c) {
         UpdateEnrollmentRequest r;
         static_cast<EnrollmentRequestBody&>(r) = Body();
         r.EnrollmentID = 10002;
         r.AllowCancelPendingChanges = true;
         r.ForceRenewal = false;
         return Encoded(c.UpdateEnrollment(Ctx(), r));
       },
       "PUT", P("/10002"), "allow-cancel-pending-changes=true&force-renewal=false", kBody, 200, kStatus, "",
       &ErrUpdateEnrollment, 201},
      "enrollment-status.v1", "enrollment.v11");
  // The first certificate has an empty trust chain, which leaves its key out; the second one shows
  // the key present. Each entry is filled in the order certificate, chain, key algorithm.
  add({"UploadThirdPartyCertAndTrustChain",
       [](HARLO& c) {
         UploadThirdPartyCertAndTrustChainRequest r{1, 2, {}};
         r.Certificates.CertificatesAndTrustChains = {{"cert", "", "RSA"}, {"cert2", "chain", "ECDSA"}};
         return Encoded(c.UploadThirdPartyCertAndTrustChain(Ctx(), r));
       },
       "POST", P("/1/changes/2/input/update/third-party-cert-and-trust-chain"), "",
       R"({"certificatesAndTrustChains":[{"certificate":"cert","keyAlgorithm":"RSA"},)"
       R"({"certificate":"cert2","trustChain":"chain","keyAlgorithm":"ECDSA"}]})",
       200, "", "", &ErrUploadThirdPartyCertAndTrustChain},
      "change-id.v1", "certificate-and-trust-chain.v2");
  return v;
}

// Drops the media types and pairs each operation with a way to make a client over the session it
// is given, which is the form the shared checks take.
std::vector<apitest::Row> Rows() {
  std::vector<apitest::Operation<HARLO>> ops;
  for (const Case& c : Cases()) ops.push_back(c.op);
  return apitest::Rows(ops, [](const apitest::SessionPtr& s) { return Client(s); });
}

// The number is a literal, so a new operation needs both a row in Cases() and a higher count here.
TEST(OperationsTest, TheTableCoversEveryOperation) { EXPECT_EQ(Cases().size(), 26u); }

TEST(OperationsTest, EachSendsItsRequestAndDecodesTheAnswer) { apitest::ExpectEachOperation(Rows()); }

TEST(OperationsTest, EachAsksForItsMediaTypeAndSendsItsBodyAsOne) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.op.name);
    // A new platform for each case keeps requests apart, so LastRequest can only be the one made
    // by this call.
    apitest::Platform p;
    p.AnswerAll(c.op.status, c.op.answer);
    auto client = Client(p.session);
    // A failed call ends the whole test at this point, since the request checks below make sense
    // only after a successful one; the trace names the operation.
    ASSERT_TRUE(c.op.call(*client).ok());
    const auto r = p.fp.LastRequest();
    EXPECT_EQ(r.Header("Accept"), c.accept);
    // Without a body of its own the session's default type goes out.
    EXPECT_EQ(r.Header("Content-Type"), c.content_type.empty() ? "application/json" : c.content_type);
  }
}

// The problem body is titled "Not Found" whatever the status is, so the check can show that the
// title alone isn't enough to match ErrNotFound.
TEST(OperationsTest, AnyOtherStatusIsTheAPIErrorBehindTheSentinel) {
  const std::string problem = R"({"type":"/harlo/error-types/x","title":"Not Found","detail":"d"})";
  apitest::ExpectEachUnexpectedStatus(
      Rows(), ErrStructValidation, problem,
      [](const apitest::Row& op, const apitest::Refusal& r, const tivrak::Error& err) {
        // The sentinel and the API record must both be reachable from the same error, so callers
        // can match the operation or look at the details.
        EXPECT_TRUE(Is(err, *op.sentinel));
        const Error* rec = As<Error>(err);
        ASSERT_NE(rec, nullptr) << err;
        EXPECT_EQ(rec->StatusCode, r.status);
        // The text is exactly the sentinel, a colon and the record's text, with nothing put in
        // between.
        EXPECT_EQ(err.Message(), op.sentinel->Message() + ": " + rec->Message());
        // Only a 404 titled "Not Found" is the not-found case.
        EXPECT_EQ(Is(err, ErrNotFound), r.status == 404 && r.problem);
      });
}

// ---- refused before sending ----

const std::string kBlankBody =
    "adminContact: cannot be blank; certificateType: cannot be blank; csr: cannot be blank; "
    "networkConfiguration: "
    "cannot be blank; org: cannot be blank; ra: cannot be blank; techContact: cannot be blank; "
    "validationType: "
    "cannot be blank.";

// Requests that fail validation, each with the complete text of its error: the operation's
// sentinel, "struct validation", then the faults by key. Drop discards the value of calls that
// return a result, so that they fit the table beside calls that return a plain status.
std::vector<apitest::Invalid<HARLO>> InvalidCases() {
  auto ack = [](std::string value, int64_t e, int64_t c) {
    AcknowledgementRequest r;
    r.Value = std::move(value);
    r.EnrollmentID = e;
    r.ChangeID = c;
    return r;
  };
  // The cases run after this function has returned, so they capture this helper and the one above
  // by value; a reference would dangle.
  auto body = [] { return Body(); };
  // Faults are listed by key and not in the order of the checks: CreateEnrollment's check names
  // the enrollment before contractId, but the text has contractId first. A nested record's faults
  // stand in parentheses with a full stop of their own.
  return {
      {"GetEnrollment", [](HARLO& c) { return apitest::Drop(c.GetEnrollment(Ctx(), {0})); },
       "fetching enrollment: struct validation: enrollmentId: cannot be blank."},
      {"ListEnrollments", [](HARLO& c) { return apitest::Drop(c.ListEnrollments(Ctx(), {""})); },
       "fetching enrollments: struct validation: contractId: cannot be blank."},
      {"CreateEnrollment with nothing",
       [](HARLO& c) { return apitest::Drop(c.CreateEnrollment(Ctx(), CreateEnrollmentRequest{})); },
       "create enrollment: struct validation: contractId: cannot be blank; enrollment: (" + kBlankBody +
           ")."},
      {"UpdateEnrollment, CSR without a common name",
       [body](HARLO& c) {
         UpdateEnrollmentRequest r;
         static_cast<EnrollmentRequestBody&>(r) = body();
         // With the rest of the body valid, the common name is the only fault. It is reported two
         // levels deep, csr inside enrollment, which is why the text ends in ".).)." with a full
         // stop for each level.
         r.CSR->CN.clear();
         r.EnrollmentID = 1;
         return apitest::Drop(c.UpdateEnrollment(Ctx(), r));
       },
       "update enrollment: struct validation: enrollment: (csr: (cn: cannot be blank.).)."},
      {"CreateEnrollment, trust chain outside dv, stapling in capitals",
       [body](HARLO& c) {
         CreateEnrollmentRequest r;
         static_cast<EnrollmentRequestBody&>(r) = body();
         r.ContractID = "C-1";
         // "third-party" is not refused for itself; it only makes the trust chain set on the next
         // line illegal. That fault has the flat key "csr.preferredTrustChain", because it depends
         // on a member outside the CSR.
         r.ValidationType = "third-party";
         r.CSR->PreferredTrustChain = "x";
         // The allowed values are compared by case, so "ON" is refused although "on" is valid.
         r.NetworkConfiguration->OCSPStapling = "ON";
         return apitest::Drop(c.CreateEnrollment(Ctx(), r));
       },
       "create enrollment: struct validation: enrollment: (csr.preferredTrustChain: must be blank when "
       "'validationType' is not 'dv'; networkConfiguration: (ocspStapling: must be a valid value.).)."},
      {"RemoveEnrollment", [](HARLO& c) { return apitest::Drop(c.RemoveEnrollment(Ctx(), {})); },
       "remove enrollment: struct validation: enrollmentId: cannot be blank."},
      {"AcknowledgeChangeManagement with a capital",
       [ack](HARLO& c) { return c.AcknowledgeChangeManagement(Ctx(), ack("Acknowledge", 1, 2)); },
       "acknowledging change management: struct validation: Acknowledgement: (Acknowledgement: must be a "
       "valid "
       "value.)."},
      {"AcknowledgeDVChallenges with nothing",
       [ack](HARLO& c) { return c.AcknowledgeDVChallenges(Ctx(), ack("", 0, 0)); },
       "acknowledging lets-encrypt-challenges: struct validation: Acknowledgement: (Acknowledgement: cannot "
       "be "
       "blank.); ChangeID: cannot be blank; EnrollmentID: cannot be blank."},
      {"GetDeploymentSchedule",
       [](HARLO& c) {
         // A zero ID counts as blank, and both faults are reported together instead of stopping at
         // the first.
         return apitest::Drop(c.GetDeploymentSchedule(Ctx(), {0, 0}));
       },
       "get deployment schedule: struct validation: ChangeID: cannot be blank; EnrollmentID: cannot be "
       "blank."},
      {"GetChangeStatus",
       [](HARLO& c) {
         // Here the enrollment comes first, so the zero is the change ID and the only fault
         // reported.
         return apitest::Drop(c.GetChangeStatus(Ctx(), {1, 0}));
       },
       "fetching change: struct validation: ChangeID: cannot be blank."},
      {"ListDeployments", [](HARLO& c) { return apitest::Drop(c.ListDeployments(Ctx(), {0})); },
       "list deployments: struct validation: EnrollmentID: cannot be blank."},
      {"UploadThirdPartyCertAndTrustChain, a DSA key",
       [](HARLO& c) {
         UploadThirdPartyCertAndTrustChainRequest r{1, 2, {}};
         // The first entry is valid, so the error must name index 1, counted from zero. The
         // upload's text is indented over several lines, unlike the one-line texts above.
         r.Certificates.CertificatesAndTrustChains = {{"a", "", "RSA"}, {"b", "", "DSA"}};
         return c.UploadThirdPartyCertAndTrustChain(Ctx(), r);
       },
       "upload third-party cert and trust chain: struct validation: Certificates: {\n"
       "\tCertificatesAndTrustChains[1]: {\n"
       "\t\tKeyAlgorithm: value 'DSA' is invalid. Must be one of: 'RSA', 'ECDSA'\n"
       "\t}\n"
       "}"},
  };
}

// The client is built over the harness's session, so the check can cover both the error text and
// that the platform received no request.
TEST(OperationsTest, InvalidRequestsAreRefusedBeforeSending) {
  apitest::ExpectEachInvalid(
      apitest::Rows(InvalidCases(), [](const apitest::SessionPtr& s) { return Client(s); }),
      ErrStructValidation);
}

}  // namespace
}  // namespace tivrak::apiclient::harlo
