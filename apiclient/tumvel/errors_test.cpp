/*
 * Checks the client's request header and error decoding against a fake platform, then the matching
 * rules, link parsing and compliance-record JSON without sending anything. The client tests
 * prepare a reply on a Platform, build a ClientRecord on its session and send one settings request
 * through Fetch. The matching tests build records by hand and wrap them as errors, so that they
 * are found through the same Is that callers use.
 */
#include "apiclient/tumvel/errors.h"

#include <gtest/gtest.h>

#include "apiclient/tumvel/client.h"
#include "apiclient/tumvel/link.h"
#include "apiclient/tumvel/types.h"
#include "testing/apitest/apitest.h"

namespace tivrak::apiclient::tumvel {
namespace {

using tivrak::testing::apitest::Platform;
using tivrak::testing::fakeplatform::RecordedRequest;
using tivrak::testing::fakeplatform::Reply;

inline const tivrak::Error ErrFetchingClientSettings = tivrak::Error::New("fetching client settings");

// Runs the settings request directly on a ClientRecord through frame::Run, so the header and
// decoding are exercised without Impl. Each value in `extra` is added to the call separately,
// before the client sees the request.
Result<ClientSettingsBody> Fetch(const ClientRecord& c, http::Header extra = {}) {
  static const frame::Op op{"GetClientSettings", ErrFetchingClientSettings, "GET", 200};
  // There is no request record to validate here, so the call starts from an Ok status.
  frame::Call call{Ok(), "/tumvel/v1/client-settings"};
  for (const auto& [k, vs] : extra) {
    for (const auto& v : vs) call.Header(k, v);
  }
  return frame::Run<ClientSettingsBody>(Context::Background(), c, op, std::move(call));
}

TEST(TumvelClientTest, EveryRequestCarriesTheUsePrefixesSetting) {
  for (bool prefixes : {true, false}) {
    Platform p;
    p.fp.Expect("GET", "/tumvel/v1/client-settings").Reply(200, R"({"ruleFormat":"latest","usePrefixes":true})");
    ClientRecord c(p.session, prefixes);
    http::Header extra;
    // A conflicting value is planted first: if Exec added its header instead of replacing it, two
    // values would be collected below.
    extra.Set("TUMVEL-Use-Prefixes", "maybe");
    auto r = Fetch(c, extra);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->RuleFormat, "latest");
    std::vector<std::string> values;
    // The name is accepted in both spellings, because HTTP header names ignore case and the
    // recorded one may have been canonicalized.
    for (const auto& [k, v] : p.fp.LastRequest().headers) {
      if (k == "Tumvel-Use-Prefixes" || k == "TUMVEL-Use-Prefixes") values.push_back(v);
    }
    EXPECT_EQ(values, std::vector<std::string>{prefixes ? "true" : "false"}) << "replaced, not added to";
  }
}

TEST(TumvelClientTest, ErrorAnswersAreDecodedWithTheHttpStatus) {
  Platform p;
  // An empty body is not JSON, so the record has to be made from the HTTP status and a fallback
  // title.
  p.fp.Expect("GET", "/tumvel/v1/client-settings").Reply(404, "");
  ClientRecord c(p.session, true);
  auto r = Fetch(c);
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(Is(r.error(), ErrNotFound));
  EXPECT_FALSE(Is(r.error(), ErrFetchingClientSettings)) << "older style: the sentinel is text only";
  const Error* rec = As<Error>(r.error());
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->StatusCode, 404);
  EXPECT_EQ(rec->Title, "Failed to unmarshal error body. TUMVEL API failed. Check details for more information.");
  EXPECT_EQ(rec->Detail, "");
  // The empty detail is still written, while instance, limits and links are left out because they
  // are empty.
  EXPECT_EQ(r.error().Message(), "fetching client settings: API error: \n{\n\t\"type\": \"\",\n\t\"title\": \"Failed "
                                 "to unmarshal error body. TUMVEL API failed. Check details for more information.\",\n\t"
                                 "\"detail\": \"\",\n\t\"statusCode\": 404\n}");
  EXPECT_NE(p.lines.All().find("could not unmarshal API error"), std::string::npos);
}

TEST(TumvelClientTest, LargeErrorBodiesAreCapped) {
  Platform p;
  // The body is 1000 bytes over the cap and is not JSON, so its raw text lands in Detail, cut to
  // exactly kMaxErrorBody.
  std::string huge(frame::kMaxErrorBody + 1000, 'x');
  p.fp.Expect("GET", "/tumvel/v1/client-settings").Reply(Reply(500, huge, {}, "text/plain"));
  ClientRecord c(p.session, true);
  auto r = Fetch(c);
  ASSERT_FALSE(r.ok());
  const Error* rec = As<Error>(r.error());
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->StatusCode, 500);
  EXPECT_EQ(rec->Detail.size(), frame::kMaxErrorBody);
}

// The defaults leave fields empty, so each case sets only what its rule reads.
Error Rec(int64_t status, std::string type = "", std::string title = "", std::string detail = "") {
  Error e;
  e.StatusCode = status;
  e.Type = std::move(type);
  e.Title = std::move(title);
  e.Detail = std::move(detail);
  return e;
}

TEST(TumvelErrorTest, SentinelsByStatusAndProblemFields) {
  const std::string sbd = std::string(kProblemTypeHost) + std::string(kSBDNotEnabledPath);
  // The three records differ only in Remaining: 0, 1 and unset. Only the first means that the
  // limit is used up.
  Error limit0 = Rec(429), limit1 = Rec(429), limit_absent = Rec(429);
  limit0.LimitKey = limit1.LimitKey = limit_absent.LimitKey = "DEFAULT_CERTS_PER_CONTRACT";
  limit0.Remaining = 0;
  limit1.Remaining = 1;
  struct C {
    std::string name;
    Error rec;
    const tivrak::Error* target;
    bool want;
  };
  const std::vector<C> cases = {
      {"sbd", Rec(403, sbd), &ErrSBDNotEnabled, true},
      {"sbd other type", Rec(403, "https://other/x"), &ErrSBDNotEnabled, false},
      {"limit 0", limit0, &ErrDefaultCertLimitReached, true},
      {"limit 1", limit1, &ErrDefaultCertLimitReached, false},
      {"limit absent", limit_absent, &ErrDefaultCertLimitReached, false},
      {"404", Rec(404), &ErrNotFound, true},
      {"410", Rec(410), &ErrNotFound, false},
      {"too far", Rec(400, "", "Error canceling Activation", "cancellation_failed.error.activation.toofar"),
       &ErrActivationTooFar, true},
      {"too far other detail", Rec(400, "", "Error canceling Activation", "other"), &ErrActivationTooFar, false},
      {"400 is not not-found", Rec(400, "", "Error canceling Activation", "other"), &ErrNotFound, false},
      {"not pending", Rec(422, "", "Activation Unprocessable"), &ErrActivationAlreadyActive, true},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.name);
    // The record is wrapped so that Is has to go through the outer error to reach it.
    tivrak::Error wrapped = Errorf("op: {}", tivrak::Error::FromRecord(c.rec));
    EXPECT_EQ(Is(wrapped, *c.target), c.want);
    // This is why Error::Is tests the target with tivrak::Is instead of comparing it directly with
    // the sentinel.
    EXPECT_EQ(Is(wrapped, Errorf("outer: {}", *c.target)), c.want) << "a target that wraps the sentinel";
  }
  // These are two separate records, so they match by status and text; in the next check 501
  // against 500 is enough to part them.
  EXPECT_TRUE(Is(tivrak::Error::FromRecord(Rec(500, "t")), tivrak::Error::FromRecord(Rec(500, "t"))));
  EXPECT_FALSE(Is(tivrak::Error::FromRecord(Rec(500, "t")), tivrak::Error::FromRecord(Rec(501, "t"))));
}

TEST(TumvelErrorTest, ActivationErrorMatchesMissingComplianceRecord) {
  ActivationError e;
  e.MessageID = "missing_compliance_record";
  EXPECT_TRUE(Is(tivrak::Error::FromRecord(e), ErrMissingComplianceRecord));
  e.MessageID = "other";
  EXPECT_FALSE(Is(tivrak::Error::FromRecord(e), ErrMissingComplianceRecord));
  // This record leaves nothing out: a zero status, empty texts and an empty list, written as null,
  // all appear.
  EXPECT_EQ(e.Message(),
            "API error: \n{\n\t\"type\": \"\",\n\t\"title\": \"\",\n\t\"instance\": \"\",\n\t\"status\": 0,\n\t\"errors\": "
            "null,\n\t\"messageId\": \"other\",\n\t\"result\": \"\"\n}");
}

TEST(TumvelLinkTest, LastPathSegment) {
  struct C {
    std::string link, want;
  };
  // The cases cover a slash inside the fragment, which must not count as a path separator, and
  // %5F, which must come back decoded as an underscore.
  for (const C& c : std::vector<C>{{"/tumvel/v1/properties/prp_1/versions/5?contractId=ctr_1&groupId=grp_2", "5"},
                                   {"https://host.example/tumvel/v1/cpcodes/cpc_9", "cpc_9"},
                                   {"/tumvel/v1/includes/", ""},
                                   {"", ""},
                                   {"/a/b/c", "c"},
                                   {"plain", "plain"},
                                   {"/tumvel/v1/cpcodes/cpc%5F9", "cpc_9"},
                                   {"/tumvel/v1/includes/inc_1#versions/7", "inc_1"}}) {
    auto r = ResponseLinkParse(c.link);
    ASSERT_TRUE(r.ok()) << c.link;
    EXPECT_EQ(*r, c.want) << c.link;
  }
  // "%zz" is not a valid percent escape, so the parser's error is passed on.
  EXPECT_FALSE(ResponseLinkParse("/a/%zz").ok());
  // A C++ hex escape takes in every hex digit that follows, so this is the single control
  // character 0x1C after the b.
  EXPECT_FALSE(ResponseLinkParse("/a/b\x01c").ok());
}

TEST(TumvelRecordsTest, ComplianceRecordsCarryTheirReason) {
  EXPECT_EQ(ComplianceRecordJSON(ComplianceRecord{ComplianceRecordEmergency{}}).text,
            R"({"noncomplianceReason":"EMERGENCY"})");
  ComplianceRecordNone none;
  none.CustomerEmail = "a@example.com";
  // Unset texts and flags are written too, and the reason comes last.
  EXPECT_EQ(ComplianceRecordJSON(ComplianceRecord{none}).text,
            R"({"customerEmail":"a@example.com","peerReviewedBy":"","unitTested":false,"noncomplianceReason":"NONE"})");
  // No record gives an empty raw value, not "null", so a field described with kOmitEmpty can be
  // dropped from the body.
  EXPECT_TRUE(ComplianceRecordJSON(std::nullopt).text.empty());
}

}  // namespace
}  // namespace tivrak::apiclient::tumvel
