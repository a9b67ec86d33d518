// The error record and its not-found rule, locations, and the operations that depart from the
// common steps.
#include <gtest/gtest.h>

#include "apiclient/harlo/harlo.h"
#include "apiclient/session/session.h"
#include "testing/apitest/apitest.h"

namespace tivrak::apiclient::harlo {
namespace {

using tivrak::testing::apitest::Platform;

Context Ctx() { return Context::Background(); }

TEST(GetIDFromLocationTest, TakesTheNumberOfTheLastPathSegment) {
  struct Row {
    std::string location;
    int64_t id;  // 0: fails
  };
  const Row rows[] = {
      {"/harlo/v2/enrollments/10002", 10002},
      {"https://host.example.com/harlo/v2/enrollments/10002/changes/20?x=1#f", 20},
      {"/harlo/v2/enrollments/+7", 7},
      {"/harlo/v2/enrollments/10002/", 0},
      {"", 0},
      {"/harlo/v2/enrollments/abc", 0},
      {"%zz", 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.location);
    Result<int64_t> got = GetIDFromLocation(r.location);
    if (r.id == 0) {
      EXPECT_FALSE(got.ok());
    } else {
      ASSERT_TRUE(got.ok()) << got.error();
      EXPECT_EQ(*got, r.id);
    }
  }
  EXPECT_EQ(GetIDFromLocation("/a/").error().Message(), "\"\" is not a whole number");
}

TEST(ErrorRecordTest, NotFoundOnlyForA404TitledNotFound) {
  struct Row {
    int status;
    std::string title;
    bool not_found;
  };
  const Row rows[] = {{404, "Not Found", true}, {404, "not found", false}, {403, "Not Found", false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.status);
    Platform p;
    p.AnswerAll(r.status, R"({"type":"t","title":")" + r.title + R"(","detail":"d","statusCode":200})");
    Result<Enrollment> got = Client(p.session)->GetEnrollment(Ctx(), {1});
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(Is(got.error(), ErrNotFound), r.not_found);
    EXPECT_TRUE(Is(got.error(), ErrGetEnrollment));
    ASSERT_NE(As<Error>(got.error()), nullptr);
    EXPECT_EQ(As<Error>(got.error())->StatusCode, r.status) << "the HTTP status wins over the body's";
  }
}

TEST(ErrorRecordTest, TextAndMatchingOfEqualRecords) {
  Platform p;
  p.AnswerAll(409, R"({"type":"t","title":"Conflict","detail":"d","errors":[{"x":1}]})");
  auto c = Client(p.session);
  Result<Enrollment> a = c->GetEnrollment(Ctx(), {1});
  Result<DVArray> b = c->GetChangeLetsEncryptChallenges(Ctx(), {1, 2});
  ASSERT_FALSE(a.ok());
  ASSERT_FALSE(b.ok());
  EXPECT_EQ(As<Error>(a.error())->Message(),
            "API error: \n{\n\t\"type\": \"t\",\n\t\"title\": \"Conflict\",\n\t\"detail\": "
            "\"d\",\n\t\"statusCode\": "
            "409,\n\t\"errors\": [\n\t\t{\n\t\t\t\"x\": 1\n\t\t}\n\t]\n}");
  EXPECT_TRUE(Is(a.error(), tivrak::Error::FromRecord(*As<Error>(b.error())))) << "same status, same text";
  EXPECT_FALSE(Is(a.error(), ErrNotFound));
}

TEST(ErrorRecordTest, ABodyThatIsNotJSONIsKeptAsTheDetail) {
  Platform p;
  p.AnswerAll(500, "<html>down</html>", "text/html");
  Result<Enrollment> got = Client(p.session)->GetEnrollment(Ctx(), {1});
  ASSERT_FALSE(got.ok());
  const Error* rec = As<Error>(got.error());
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->Title,
            "Failed to unmarshal error body. HARLO API failed. Check details for more information.");
  EXPECT_EQ(rec->Detail, "<html>down</html>");
  EXPECT_EQ(rec->StatusCode, 500);
}

// A failure without an answer (here an answer that does not decode) keeps its cause where the row
// says so; the production deployment keeps it as its staging twin does.
TEST(TransportFailureTest, TheCauseIsMatchableExceptWhereOnlyItsTextIsKept) {
  Platform p;
  p.AnswerAll(200, "not json");
  auto c = Client(p.session);
  Result<Deployment> production = c->GetProductionDeployment(Ctx(), {1});
  Result<Deployment> staging = c->GetStagingDeployment(Ctx(), {1});
  Result<ChangeManagementInfoResponse> info = c->GetChangeManagementInfo(Ctx(), {1, 2});
  ASSERT_FALSE(production.ok());
  ASSERT_FALSE(staging.ok());
  ASSERT_FALSE(info.ok());
  EXPECT_EQ(
      production.error().Message().rfind("get production deployment: request failed: unmarshaling output", 0),
      0u);
  EXPECT_TRUE(Is(production.error(), session::ErrUnmarshalingOutput));
  EXPECT_TRUE(Is(staging.error(), session::ErrUnmarshalingOutput));
  EXPECT_TRUE(Is(info.error(), ErrGetChangeManagementInfo));
  EXPECT_FALSE(Is(info.error(), session::ErrUnmarshalingOutput));
}

TEST(CreateEnrollmentTest, ALocationWithoutAnIDFailsAfterTheServiceAccepted) {
  Platform p;
  p.AnswerAll(202, R"({"enrollment":"/harlo/v2/enrollments/","changes":[]})");
  CreateEnrollmentRequest r;
  r.AdminContact = r.TechContact = Contact{};
  r.CertificateType = r.RA = r.ValidationType = "x";
  r.CSR = CSR{.CN = "x.com"};
  r.NetworkConfiguration = NetworkConfiguration{};
  r.Org = Org{};
  r.ContractID = "C-1";
  Result<CreateEnrollmentResponse> got = Client(p.session)->CreateEnrollment(Ctx(), r);
  ASSERT_FALSE(got.ok());
  EXPECT_TRUE(Is(got.error(), ErrCreateEnrollment));
  EXPECT_TRUE(Is(got.error(), ErrLocationURLInvalid));
  EXPECT_EQ(p.fp.RequestCount(), 1u);
  // Neither a false flag nor empty dates are sent; absent parts of the body are null or left out.
  EXPECT_EQ(p.fp.LastRequest().raw_query, "contractId=C-1");
  const std::string body = p.fp.LastRequest().body;
  EXPECT_EQ(body.find("orgId"), std::string::npos);
  EXPECT_EQ(body.find("thirdParty"), std::string::npos);
}

TEST(EnrollmentTest, EncodesAbsentPartsAsTheServiceExpects) {
  EnrollmentRequestBody b;
  EXPECT_EQ(*json::Marshal(b),
            R"({"adminContact":null,"certificateType":"","changeManagement":false,"csr":null,)"
            R"("enableMultiStackedCertificates":false,"networkConfiguration":null,"org":null,"ra":"",)"
            R"("techContact":null,"validationType":""})");
  b.OrgID = 0;
  b.ThirdParty = ThirdParty{};
  EXPECT_NE(json::Marshal(b)->find(R"("orgId":0)"), std::string::npos) << "a present zero is written";
  EXPECT_NE(json::Marshal(b)->find(R"("thirdParty":{"excludeSans":false})"), std::string::npos);
  Enrollment e;
  EXPECT_NE(json::Marshal(e)->find(R"("orgId":null)"), std::string::npos) << "an enrollment always writes it";
}

// Reads of an enrollment validate first and log only a valid request; the histories log first.
TEST(DebugLineTest, WrittenBeforeOrAfterValidationAsTheOperationDoes) {
  Platform p;
  auto c = Client(p.session);
  EXPECT_FALSE(c->GetEnrollment(Ctx(), {0}).ok());
  EXPECT_FALSE(c->GetCertificateHistory(Ctx(), {0}).ok());
  const std::string log = p.lines.All();
  EXPECT_EQ(log.find("GetEnrollment"), std::string::npos) << log;
  EXPECT_NE(log.find("GetCertificateHistory"), std::string::npos) << log;
}

TEST(ChangeTest, AChangeWithoutStatusInfoDecodes) {
  Platform p;
  p.AnswerAll(200, R"({"allowedInput":[]})");
  Result<Change> got = Client(p.session)->GetChangeStatus(Ctx(), {1, 2});
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_FALSE(got->StatusInfo.has_value());
}

TEST(UploadTest, AnEmptyListPassesAndIsSent) {
  Platform p;
  p.AnswerAll(200, "");
  UploadThirdPartyCertAndTrustChainRequest r{1, 2, {}};
  r.Certificates.CertificatesAndTrustChains = json::List<CertificateAndTrustChain>::Empty();
  ASSERT_TRUE(Client(p.session)->UploadThirdPartyCertAndTrustChain(Ctx(), r).ok());
  EXPECT_EQ(p.fp.LastRequest().body, R"({"certificatesAndTrustChains":[]})");
}

}  // namespace
}  // namespace tivrak::apiclient::harlo
