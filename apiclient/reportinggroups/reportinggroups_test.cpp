/*
 * Drives the reporting-groups client against a scripted platform and checks both directions: the
 * request an operation sends, and the record or error the caller gets back. The table from Cases()
 * feeds the success sweep and the unexpected-status sweep, so a new operation needs one row to be
 * covered by both. The other tests script single answers for what the table does not reach: limit
 * headers, invalid input, optional fields, and error bodies that are not JSON or cannot be read.
 * Requests for the validation tests mostly start from a valid one that is then spoiled in one or
 * two fields.
 */
#include "apiclient/reportinggroups/reportinggroups.h"

#include <gtest/gtest.h>

#include <functional>

#include "apiclient/http/message.h"
#include "testing/apitest/apitest.h"

namespace tivrak::apiclient::reportinggroups {
namespace {

namespace apitest = tivrak::testing::apitest;
using apitest::Bg;
using apitest::Drop;
using apitest::Encoded;
using apitest::Platform;
using tivrak::testing::fakeplatform::Reply;

using Case = apitest::Operation<ReportingGroups>;

// The whole answer of create, get and update, and the one element of the list answer. Its members
// stand in the order in which the record's JSON description lists them.
const std::string kGroup =
    R"({"accessGroup":{"contractId":"1-ABC","groupId":18385},"contracts":[{"contractId":"1-ABC","cpcodes":)"
    R"([{"cpcodeId":123,"cpcodeName":"one"},{"cpcodeId":456,"cpcodeName":"two"}]}],"reportingGroupId":7,)"
    R"("reportingGroupName":"rg"})";
// Fills each field that the CP code detail record describes, including the override time zone and
// the group ID that DecodesAnswers leaves out.
const std::string kCPCode =
    R"({"accessGroup":{"contractId":"1-ABC","groupId":5},"accountId":"A-1","contracts":[{"contractId":"1-ABC",)"
    R"("status":"ongoing"}],"cpcodeId":123,"cpcodeName":"n","defaultTimezone":"GMT","overrideTimezone":)"
    R"({"timezoneId":"1","timezoneValue":"GMT+1"},"products":[{"productId":"prd_1","productName":"Prod"}],)"
    R"("purgeable":true,"type":"Regular"})";
// Both water-mark rows use this text because the two operations share one answer type.
const std::string kLimits = R"({"currentCapacity":3,"limit":5,"limitType":"reporting-groups"})";

// A create request that passes validation: one contract, a non-zero group and a name. It returns a
// fresh value, so a test may spoil its own copy.
CreateReportingGroupRequest CreateReq() {
  CreateReportingGroupRequest r;
  r.ReportingGroupName = "rg";
  // The group ID lands in an optional, so it counts as present and is sent as a number.
  r.AccessGroup = {"1-ABC", 18385};
  // One contract holding two CP codes, 123 and 456; a second contract would break the rule of
  // exactly one.
  r.Contracts = {{"1-ABC", {{123}, {456}}}};
  return r;
}

// An update that passes validation with both optionals absent, so its body has neither "purgeable"
// nor "overrideTimezone". Tests that need them set them on the returned value.
UpdateCPCodeRequest UpdateCPCodeReq() {
  UpdateCPCodeRequest r;
  r.CPCodeID = 123;
  r.CPCodeName = "renamed";
  // The status is empty on purpose: an empty status is dropped from the JSON, which is why the
  // expected body shows the contract with its ID alone.
  r.Contracts = {{"1-ABC", ""}};
  r.Products = {{"prd_1", "Prod"}};
  return r;
}

// A row gives the operation's name, the call, then the expected method, path, query and request
// body, then the scripted status and answer, and near its end the sentinel that wraps the
// operation's failures. The sentinel is held by address, so it must outlive the table.
std::vector<Case> Cases() {
  // The inputs are chosen for their encoding. Contract "1-A/B" must go out as "1-A%2FB" to remain
  // one path segment. The CP code name "a b&c" becomes "a+b%26c", and the empty group filter
  // beside it leaves no "groupId=" behind. Query keys are expected in sorted order, not in field
  // order. The update of a group sends "cpcodeName":"" for an unnamed CP code, while the create
  // body has no such key at all.
  return {
      {"CreateReportingGroup", [](ReportingGroups& c) { return Encoded(c.CreateReportingGroup(Bg(), CreateReq())); },
       "POST", "/vemra/v1/reporting-groups", "",
       R"({"accessGroup":{"contractId":"1-ABC","groupId":18385},"contracts":[{"contractId":"1-ABC","cpcodes":)"
       R"([{"cpcodeId":123},{"cpcodeId":456}]}],"reportingGroupName":"rg"})",
       201, kGroup, "", &ErrCreateReportingGroup},
      {"DeleteReportingGroup", [](ReportingGroups& c) { return Encoded(c.DeleteReportingGroup(Bg(), {7})); },
       "DELETE", "/vemra/v1/reporting-groups/7", "", "", 204, "", "", &ErrDeleteReportingGroup},
      {"GetCPCode", [](ReportingGroups& c) { return Encoded(c.GetCPCode(Bg(), {123})); }, "GET",
       "/vemra/v1/cpcodes/123", "", "", 200, kCPCode, "", &ErrGetCPCode},
      {"GetCPCodesWaterMarkLimits", [](ReportingGroups& c) { return Encoded(c.GetCPCodesWaterMarkLimits(Bg(), {"1-A/B"})); },
       "GET", "/vemra/v1/cpcodes/contracts/1-A%2FB/watermark-limits", "", "", 200, kLimits, "",
       &ErrGetCPCodesWaterMarkLimits},
      {"GetReportingGroup", [](ReportingGroups& c) { return Encoded(c.GetReportingGroup(Bg(), {7})); }, "GET",
       "/vemra/v1/reporting-groups/7", "", "", 200, kGroup, "", &ErrGetReportingGroup},
      {"GetReportingGroupsWaterMarkLimits",
       [](ReportingGroups& c) { return Encoded(c.GetReportingGroupsWaterMarkLimits(Bg(), {"ctr_1-ABC"})); }, "GET",
       "/vemra/v1/reporting-groups/contracts/ctr_1-ABC/watermark-limits", "", "", 200, kLimits, "",
       &ErrGetReportingGroupsWaterMarkLimits},
      {"ListCPCodes", [](ReportingGroups& c) { return Encoded(c.ListCPCodes(Bg(), {"1-ABC", "", "prd_X", "a b&c"})); },
       "GET", "/vemra/v1/cpcodes", "contractId=1-ABC&cpcodeName=a+b%26c&productId=prd_X", "", 200,
       R"({"cpcodes":[)" + kCPCode + "]}", "", &ErrListCPCodes},
      {"ListProducts", [](ReportingGroups& c) { return Encoded(c.ListProducts(Bg(), {7})); }, "GET",
       "/vemra/v1/reporting-groups/7/products", "", "", 200, R"({"products":[{"productId":"prd_1","productName":"Prod"}]})",
       "", &ErrListProducts},
      {"ListReportingGroups", [](ReportingGroups& c) { return Encoded(c.ListReportingGroups(Bg(), {"", "grp_1", "", "99"})); },
       "GET", "/vemra/v1/reporting-groups", "cpcodeId=99&groupId=grp_1", "", 200, R"({"groups":[)" + kGroup + "]}", "",
       &ErrListReportingGroups},
      {"UpdateCPCode", [](ReportingGroups& c) { return Encoded(c.UpdateCPCode(Bg(), UpdateCPCodeReq())); }, "PUT",
       "/vemra/v1/cpcodes/123", "",
       R"({"cpcodeId":123,"cpcodeName":"renamed","contracts":[{"contractId":"1-ABC"}],)"
       R"("products":[{"productId":"prd_1","productName":"Prod"}]})",
       200, kCPCode, "", &ErrUpdateCPCode},
      {"UpdateReportingGroup",
       [](ReportingGroups& c) { return Encoded(c.UpdateReportingGroup(Bg(), {7, "new", {{"1-ABC", {{123, ""}}}}})); },
       "PUT", "/vemra/v1/reporting-groups/7", "",
       R"({"reportingGroupId":7,"reportingGroupName":"new","contracts":[{"contractId":"1-ABC","cpcodes":)"
       R"([{"cpcodeId":123,"cpcodeName":""}]}]})",
       200, kGroup, "", &ErrUpdateReportingGroup},
  };
}

TEST(ReportingGroupsTest, EachOperationSendsItsRequestAndDecodesItsAnswer) {
  apitest::ExpectEachOperation(apitest::Rows(Cases(), Client));
}

// The one success status only: another 2xx is an API error behind the operation's sentinel.
TEST(ReportingGroupsTest, AnyOtherStatusIsAnErrorRecordBehindTheSentinel) {
  apitest::ExpectEachUnexpectedStatus(
      apitest::Rows(Cases(), Client), ErrStructValidation,
      R"({"code":"E1","title":"Nope","incidentId":"i-1","details":[{"code":"c","message":"m"}]})",
      [](const apitest::Row& c, const apitest::Refusal& r, const tivrak::Error& err) {
        // Callers tell the failed operation by its sentinel, so it must still be found with an API
        // error record beneath it.
        EXPECT_TRUE(Is(err, *c.sentinel));
        const Error* rec = As<Error>(err);
        ASSERT_NE(rec, nullptr);
        // The status is not part of the error JSON, so the decoder has to take it from the answer
        // itself.
        EXPECT_EQ(rec->HTTPStatus, r.status);
        // The title is compared only for refusals that are marked as a problem; the status and
        // message checks hold for the others too.
        if (r.problem) {
          EXPECT_EQ(rec->Title, "Nope");
        }
        // Pins the nesting: the sentinel's text comes first, then a colon and the record's own
        // text, with nothing between or after.
        EXPECT_EQ(err.Message(), c.sentinel->Message() + ": " + rec->Message());
        // Checks both ways at once: status 404 has to match and another status must not.
        EXPECT_EQ(Is(err, StatusError(404)), r.status == 404);
      });
}

TEST(ReportingGroupsTest, DecodesAnswers) {
  Platform p;
  // This body leaves out "groupId" and "overrideTimezone" to show how absent members decode; the
  // second answer carries a group ID for contrast.
  p.fp.Expect("GET", "/vemra/v1/cpcodes/123")
      .Reply(200, R"({"accessGroup":{"contractId":"1-ABC"},"accountId":"A","contracts":[{"contractId":"1-ABC",)"
                  R"("status":"ongoing"}],"cpcodeId":123,"cpcodeName":"n","defaultTimezone":"GMT","products":[],)"
                  R"("purgeable":true,"type":"Regular"})");
  p.fp.Expect("GET", "/vemra/v1/reporting-groups/7")
      .Reply(200, R"({"accessGroup":{"contractId":"1-ABC","groupId":5},"contracts":[{"contractId":"1-ABC",)"
                  R"("cpcodes":[{"cpcodeId":1,"cpcodeName":"one"}]}],"reportingGroupId":7,"reportingGroupName":"rg"})");
  auto client = Client(p.session);
  auto cp = client->GetCPCode(Bg(), {123});
  ASSERT_TRUE(cp.ok()) << cp.error();
  // An absent group ID stays an empty optional, so a caller can tell it from a group numbered 0.
  EXPECT_FALSE(cp->AccessGroup.GroupID.has_value());
  EXPECT_EQ(cp->Contracts.at(0).Status, "ongoing");
  EXPECT_TRUE(cp->Products.empty());
  EXPECT_TRUE(cp->Purgeable);
  EXPECT_EQ(cp->OverrideTimeZone, CPCodeTimeZone{}) << "absent override time zone is an empty record";
  auto rg = client->GetReportingGroup(Bg(), {7});
  ASSERT_TRUE(rg.ok()) << rg.error();
  EXPECT_EQ(rg->AccessGroup.GroupID, std::optional<int64_t>(5));
  // Stops here on a wrong size, since the next line indexes the list without a check.
  ASSERT_EQ(rg->Contracts.size(), 1u);
  EXPECT_EQ(rg->Contracts[0].CPCodes.at(0).CPCodeName, "one");
}

// The limits travel in the headers of the create answer, not in its body. Bad or missing headers
// must never fail the create: each one costs a warning and leaves its own field absent, without
// touching the other.
TEST(ReportingGroupsTest, CreateReadsLimitHeaders) {
  struct L {
    std::string name;
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<int64_t> total, remaining;
    // Warnings expected in the log, one for each header that is missing or not a number.
    int warnings;
  };
  // With no headers there are two warnings, one per header. In the last case "abc" gives an absent
  // total and one warning, while "0" is a valid number: the remaining count is then present and
  // equal to 0, not absent.
  const std::vector<L> cases = {
      {"both", {{"X-Limit-Max-Reporting-Groups-Limit", "100"}, {"X-Limit-Max-Reporting-Groups-Remaining", "42"}}, 100, 42, 0},
      {"none", {}, std::nullopt, std::nullopt, 2},
      {"one not a number", {{"X-Limit-Max-Reporting-Groups-Limit", "abc"}, {"X-Limit-Max-Reporting-Groups-Remaining", "0"}},
       std::nullopt, 0, 1},
  };
  for (const L& l : cases) {
    SCOPED_TRACE(l.name);
    // A new platform for each case keeps log lines of an earlier case out of the warning count.
    Platform p;
    p.fp.Expect("POST", "/vemra/v1/reporting-groups").Reply(Reply(201, R"({"reportingGroupId":9})", l.headers));
    auto r = Client(p.session)->CreateReportingGroup(Bg(), CreateReq());
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->ReportingGroupID, 9);
    EXPECT_EQ(r->ResourceLimits.ReportingGroupsLimitTotal, l.total);
    EXPECT_EQ(r->ResourceLimits.ReportingGroupsLimitRemaining, l.remaining);
    int warnings = 0;
    for (const std::string& line : p.lines.Get()) {
      // Both texts must stand on the same line. The header name is cut after its common prefix so
      // that the one search counts the warnings for "-Limit" and for "-Remaining".
      if (line.find("[WARN]") != std::string::npos && line.find("Failed to parse X-Limit-Max-Reporting-Groups-") != std::string::npos) {
        ++warnings;
      }
    }
    EXPECT_EQ(warnings, l.warnings) << p.lines.All();
    // This case alone has an unparsable value, so it alone can check that the warning quotes it.
    if (l.name == "one not a number") {
      EXPECT_NE(p.lines.All().find(
                    R"(Failed to parse X-Limit-Max-Reporting-Groups-Limit header: "abc" is not a whole number)"),
                std::string::npos)
          << p.lines.All();
    }
  }
}

// The expected text is the operation's sentinel, the validation sentinel, then the failing fields.
// Fields come out sorted by name in byte order, not in the order Validate lists them: "CPCodes"
// precedes "ContractID" because a capital P sorts before a small o. Each nested record opens a
// brace block indented by one more tab.
TEST(ReportingGroupsTest, InvalidRequestsFailBeforeSending) {
  const std::vector<apitest::Invalid<ReportingGroups>> cases = {
      {"two contracts",
       [](ReportingGroups& c) {
         auto r = CreateReq();
         // Each contract is valid on its own; only the count of two is wrong.
         r.Contracts.push_back(r.Contracts[0]);
         return Drop(c.CreateReportingGroup(Bg(), r));
       },
       "create reporting group: struct validation: Contracts: the length must be exactly 1"},
      {"no contracts, no name, group 0",
       [](ReportingGroups& c) {
         CreateReportingGroupRequest r;
         // The group ID is present but 0, and Required treats that as blank.
         r.AccessGroup = {"1-ABC", 0};
         return Drop(c.CreateReportingGroup(Bg(), r));
       },
       "create reporting group: struct validation: AccessGroup: {\n\tGroupID: cannot be blank\n}\n"
       "Contracts: cannot be blank\nReportingGroupName: cannot be blank"},
      {"absent group and nested CP code",
       [](ReportingGroups& c) {
         auto r = CreateReq();
         // An absent group ID gives the same message as the 0 in the case before.
         r.AccessGroup.GroupID.reset();
         // One CP code with ID 0, so the list passes as non-empty and the error moves down to
         // CPCodes[0].
         r.Contracts[0].CPCodes = {{0}};
         return Drop(c.CreateReportingGroup(Bg(), r));
       },
       "create reporting group: struct validation: AccessGroup: {\n\tGroupID: cannot be blank\n}\n"
       "Contracts[0]: {\n\tCPCodes[0]: {\n\t\tCPCodeID: cannot be blank\n\t}\n}"},
      {"update", [](ReportingGroups& c) { return Drop(c.UpdateReportingGroup(Bg(), {0, "", {{"", {}}}})); },
       "update reporting group: struct validation: Contracts[0]: {\n\tCPCodes: cannot be blank\n\tContractID: cannot be "
       "blank\n}\nReportingGroupID: cannot be blank\nReportingGroupName: cannot be blank"},
      {"get CP code", [](ReportingGroups& c) { return Drop(c.GetCPCode(Bg(), {0})); },
       "get CP code detail: struct validation: CPCodeID: cannot be blank"},
      {"delete", [](ReportingGroups& c) { return c.DeleteReportingGroup(Bg(), {}); },
       "delete reporting group: struct validation: ReportingGroupID: cannot be blank"},
      {"water-mark", [](ReportingGroups& c) { return Drop(c.GetCPCodesWaterMarkLimits(Bg(), {})); },
       "get CP codes water-mark limits: struct validation: ContractID: cannot be blank"},
      {"override time zone present but empty",
       [](ReportingGroups& c) {
         auto r = UpdateCPCodeReq();
         // The optional now holds a record, so that record is validated and its empty ID is
         // reported. Left absent, as in the unmodified request, it raises no error.
         r.OverrideTimeZone = CPCodeTimeZone{};
         // A product name does not make up for an empty product ID.
         r.Products = {{"", "x"}};
         return Drop(c.UpdateCPCode(Bg(), r));
       },
       "update CP code: struct validation: OverrideTimeZone: {\n\tTimeZoneID: cannot be blank\n}\n"
       "Products[0]: {\n\tProductID: cannot be blank\n}"},
  };
  apitest::ExpectEachInvalid(apitest::Rows(cases, Client), ErrStructValidation);
}

TEST(ReportingGroupsTest, UpdateCPCodeSendsPresentOptionalsEvenWhenFalse) {
  Platform p;
  p.fp.Expect("PUT", "/vemra/v1/cpcodes/123").Reply(200, "{}");
  auto r = UpdateCPCodeReq();
  // Being present is what counts, not the value: the optional holds false, so "purgeable":false
  // must be in the body. Dropping it would make it impossible to switch the flag off.
  r.Purgeable = false;
  r.OverrideTimeZone = CPCodeTimeZone{"1", "GMT+1"};
  ASSERT_TRUE(Client(p.session)->UpdateCPCode(Bg(), r).ok());
  // Compared as exact text, so the order of the JSON description matters here: the two optionals
  // stand between the name and the contracts.
  EXPECT_EQ(p.fp.LastRequest().body,
            R"({"cpcodeId":123,"cpcodeName":"renamed","purgeable":false,"overrideTimezone":{"timezoneId":"1",)"
            R"("timezoneValue":"GMT+1"},"contracts":[{"contractId":"1-ABC"}],"products":[{"productId":"prd_1",)"
            R"("productName":"Prod"}]})");
}

TEST(ReportingGroupsTest, ErrorBodyThatIsNotJson) {
  Platform p;
  // An HTML body makes JSON decoding fail, which sends the decoder down its fallback path.
  p.fp.Expect("GET", "/vemra/v1/reporting-groups/7").Reply(Reply(502, "<p>AT&amp;T</p>", {}, "text/html"));
  auto r = Client(p.session)->GetReportingGroup(Bg(), {7});
  ASSERT_FALSE(r.ok());
  const Error* rec = As<Error>(r.error());
  ASSERT_NE(rec, nullptr);
  // The status survives even though the body could not be decoded, so matching by status still
  // works.
  EXPECT_EQ(rec->HTTPStatus, 502);
  EXPECT_EQ(rec->Title, "Failed to unmarshal error body. Reporting Groups API failed. Check details for more information.");
  ASSERT_EQ(rec->Details.size(), 1u);
  EXPECT_EQ(rec->Details[0].Code, "");
  // The raw body is kept as the one detail. The entity "&amp;" is turned back into "&", while the
  // tags stay.
  EXPECT_EQ(rec->Details[0].Message, "<p>AT&T</p>");
  EXPECT_NE(p.lines.All().find("could not unmarshal API error"), std::string::npos);
}

// A body whose first read fails, so that not even part of the text reaches the decoder.
class FailingReader final : public http::Reader {
 public:
  Result<size_t> Read(char*, size_t) override { return tivrak::Error::New("connection reset"); }
};

// The decoder reads a body that quotes the session's credential redacted, as the operations do.
TEST(ReportingGroupsTest, DecodedErrorBodyHoldsNoCredential) {
  Platform p;
  // Taken from the platform behind the session, since the decoder can only redact a credential
  // which that session holds.
  const std::string token = p.fp.credentials().access_token;
  http::Response answer;
  answer.status_code = 401;
  answer.status = "401 Unauthorized";
  answer.body = http::MakeBody(R"({"code":"401","title":"bad signature for )" + token + R"("})");
  tivrak::Error e = DecodeError(p.session, answer);
  const Error* rec = As<Error>(e);
  ASSERT_NE(rec, nullptr);
  // Only the credential is replaced; the words around it remain readable.
  EXPECT_EQ(rec->Title, "bad signature for [REDACTED]");
  // Searches the whole rendered message as well, not just the title.
  EXPECT_EQ(e.Message().find(token), std::string::npos);
}

TEST(ReportingGroupsTest, UnreadableErrorBodyKeepsNoStatus) {
  Platform p;
  http::Response answer;
  answer.status_code = 404;
  answer.status = "404 Not Found";
  answer.body = std::make_shared<FailingReader>();
  tivrak::Error e = DecodeError(p.session, answer);
  const Error* rec = As<Error>(e);
  ASSERT_NE(rec, nullptr);
  // With no body to decode, the status line stands in as the code, both here and in the single
  // detail.
  EXPECT_EQ(rec->Code, "404 Not Found");
  EXPECT_EQ(rec->Title, "Failed to read error body");
  ASSERT_EQ(rec->Details.size(), 1u);
  EXPECT_EQ(rec->Details[0].Code, "404 Not Found");
  EXPECT_EQ(rec->Details[0].Message, "connection reset");
  // Unlike the body that is not JSON, a body that cannot be read leaves the numeric status at 0.
  // StatusError(404) therefore does not match, although the code reads "404 Not Found"; callers
  // that test by status must allow for this.
  EXPECT_EQ(rec->HTTPStatus, 0);
  EXPECT_FALSE(Is(e, StatusError(404)));
  EXPECT_NE(p.lines.All().find("reading error response body: connection reset"), std::string::npos);
}

TEST(ReportingGroupsTest, IsComparesOnlyTheTargetsNonEmptyFields) {
  Error rec;
  rec.Code = "E1";
  rec.Title = "Conflict";
  rec.IncidentID = "i-1";
  rec.Details = {{"a", "1"}, {"b", "2"}};
  rec.HTTPStatus = 409;
  // Wrapped once, so that Is has to look through the wrapper to reach the record.
  const tivrak::Error err = Errorf("wrapped: {}", tivrak::Error::FromRecord(rec));

  // Starts from an empty record and lets the caller set only the fields under test; those left
  // empty match anything.
  auto target = [](auto fill) {
    Error t;
    fill(t);
    return tivrak::Error::FromRecord(t);
  };
  struct M {
    std::string name;
    tivrak::Error target;
    bool match;
  };
  // Details are compared as a whole list: another order or a shorter list is a mismatch. The
  // incident ID is ignored even when set and different. A wrapped target still matches through the
  // record inside it, whereas a plain error does not match, although its text equals the title.
  const std::vector<M> cases = {
      {"empty target", target([](Error&) {}), true},
      {"title only", target([](Error& t) { t.Title = "Conflict"; }), true},
      {"other title", target([](Error& t) { t.Title = "Other"; }), false},
      {"code and status", target([](Error& t) { t.Code = "E1"; t.HTTPStatus = 409; }), true},
      {"other status", target([](Error& t) { t.HTTPStatus = 404; }), false},
      {"incident never compared", target([](Error& t) { t.IncidentID = "other"; }), true},
      {"same details", target([](Error& t) { t.Details = {{"a", "1"}, {"b", "2"}}; }), true},
      {"details in another order", target([](Error& t) { t.Details = {{"b", "2"}, {"a", "1"}}; }), false},
      {"fewer details", target([](Error& t) { t.Details = {{"a", "1"}}; }), false},
      {"wrapped target", Errorf("x: {}", target([](Error& t) { t.HTTPStatus = 409; })), true},
      {"not a record", tivrak::Error::New("Conflict"), false},
  };
  for (const M& m : cases) {
    SCOPED_TRACE(m.name);
    EXPECT_EQ(Is(err, m.target), m.match);
  }
}

TEST(ReportingGroupsTest, ErrorTextShowsAllKeysAndNullDetails) {
  Error rec;
  rec.Title = "a<b>&c";
  rec.HTTPStatus = 500;
  EXPECT_EQ(rec.Message(), "API error: \n{\n\t\"code\": \"\",\n\t\"title\": \"a\\u003cb\\u003e\\u0026c\",\n\t"
                           "\"incidentId\": \"\",\n\t\"details\": null\n}");
}

}  // namespace
}  // namespace tivrak::apiclient::reportinggroups
