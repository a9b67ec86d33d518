#include "apiclient/networklists/networklists.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "apiclient/session/session.h"
#include "testing/apitest/apitest.h"

namespace tivrak::apiclient::networklists {
namespace {

namespace apitest = tivrak::testing::apitest;
using apitest::Bg;
using apitest::Drop;
using apitest::Encoded;
using apitest::Platform;
using apitest::Strings;
using tivrak::testing::fakeplatform::RecordedRequest;
using tivrak::testing::fakeplatform::Reply;

const std::string kList =
    R"({"name":"blocklist","uniqueId":"123_BLOCK","contractId":"C-1","groupId":42,"syncPoint":3,"type":"IP",)"
    R"("description":"bad hosts","networkListType":"networkListType","elementCount":2,"readOnly":false,)"
    R"("shared":false,"list":["1.2.3.4","10.0.0.0/8"],"links":{"activateInStaging":{"href":)"
    R"("/network-list/v2/network-lists/123_BLOCK/environments/STAGING/activate","method":"POST"},)"
    R"("statusInStaging":{"href":"/network-list/v2/network-lists/123_BLOCK/environments/STAGING/status"}}})";
// The list as the create and the description read answer it: without its contract and group.
const std::string kListDetails =
    R"({"name":"blocklist","uniqueId":"123_BLOCK","syncPoint":3,"type":"IP","description":"bad hosts",)"
    R"("networkListType":"networkListType","elementCount":2,"readOnly":false,"shared":true,)"
    R"("list":["1.2.3.4","10.0.0.0/8"],"links":{"update":{"href":"/u","method":"PUT"}}})";
const std::string kActivation =
    R"({"activationId":12345,"activationComments":"go","activationStatus":"PENDING_ACTIVATION","syncPoint":3,)"
    R"("uniqueId":"123_BLOCK","fast":false,"dispatchCount":1,"links":{"activationDetails":)"
    R"({"href":"/network-list/v2/activations/12345"},"syncPointHistory":{"href":"/h"}}})";
const std::string kLists =
    R"({"links":{"create":{"href":"/network-list/v2/network-lists/","method":"POST"}},"networkLists":[)"
    R"({"elementCount":2,"name":"blocklist","networkListType":"networkListType","readOnly":false,"shared":false,)"
    R"("syncPoint":3,"type":"IP","uniqueId":"123_BLOCK","links":{"retrieve":{"href":"/r"}}},)"
    R"({"elementCount":1,"name":"countries","type":"GEO","uniqueId":"7_GEO","accessControlGroup":"KSD"}]})";
const std::string kSubscriptions =
    R"({"links":{"create":{"href":"/network-list/v2/notifications/subscribe","method":"POST"}},)"
    R"("networkLists":[{"uniqueId":"123_BLOCK","name":"blocklist","elementCount":2}]})";

using Case = apitest::Operation<NetworkList>;

std::vector<Case> Cases() {
  CreateNetworkListRequest create{"blocklist", "IP", "bad hosts", "", 0, Strings({"1.2.3.4", "10.0.0.0/8"})};
  UpdateNetworkListRequest update{"blocklist", "IP", "bad hosts", "C-1", 42, 3, Strings({"1.2.3.4"}), "123_BLOCK"};
  NetworkListSubscription subscription{Strings({"ops@example.com"}), Strings({"123_BLOCK"})};
  RemoveActivationsRequest deactivate{"123_BLOCK", 9, "DEACTIVATE", "PRODUCTION", "off", Strings({"ops@example.com"})};
  return {
      {"CreateNetworkList", [=](NetworkList& c) { return Encoded(c.CreateNetworkList(Bg(), create)); }, "POST",
       "/network-list/v2/network-lists", "",
       R"({"name":"blocklist","type":"IP","description":"bad hosts","list":["1.2.3.4","10.0.0.0/8"]})", 200, kListDetails,
       "", nullptr, 202},
      {"GetActivation", [](NetworkList& c) { return Encoded(c.GetActivation(Bg(), {12345})); }, "GET",
       "/network-list/v2/activations/12345", "", "", 200,
       R"({"activationId":12345,"createDate":"2024-01-02T03:04:05Z","createdBy":"ops","environment":"STAGING",)"
       R"("fast":true,"status":"ACTIVATED","networkList":{"activationStatus":"ACTIVATED","syncPoint":3,)"
       R"("uniqueId":"123_BLOCK","links":{"retrieve":{"href":"/r"}}}})",
       "", nullptr},
      {"GetActivations",
       [](NetworkList& c) { return Encoded(c.GetActivations(Bg(), {"12/BLOCK?x", "ACTIVATE", "STAGING", 0})); },
       "GET", "/network-list/v2/network-lists/12%2FBLOCK%3Fx/environments/STAGING/status", "", "", 200, kActivation,
       "", nullptr},
      {"GetNetworkList", [](NetworkList& c) { return Encoded(c.GetNetworkList(Bg(), {"123_BLOCK"})); }, "GET",
       "/network-list/v2/network-lists/123_BLOCK", "", "", 200, kList, "", nullptr},
      {"GetNetworkListDescription",
       [](NetworkList& c) { return Encoded(c.GetNetworkListDescription(Bg(), {"123_BLOCK", "ignored", "ignored"})); },
       "GET", "/network-list/v2/network-lists/123_BLOCK", "", "", 200, kListDetails, "", nullptr},
      {"GetNetworkListSubscription",
       [=](NetworkList& c) { return Encoded(c.GetNetworkListSubscription(Bg(), subscription)); }, "GET",
       "/network-list/v2/notifications/subscriptions", "", "", 200, kSubscriptions, "", nullptr},
      {"GetNetworkLists", [](NetworkList& c) { return Encoded(c.GetNetworkLists(Bg(), {})); }, "GET",
       "/network-list/v2/network-lists", "", "", 200, kLists, "", nullptr},
      {"RemoveActivations", [=](NetworkList& c) { return Encoded(c.RemoveActivations(Bg(), deactivate)); }, "POST",
       "/network-list/v2/network-lists/123_BLOCK/environments/PRODUCTION/deactivate", "",
       R"({"action":"DEACTIVATE","network":"PRODUCTION","comments":"off","notificationRecipients":["ops@example.com"]})",
       200, kActivation, "", nullptr},
      {"RemoveNetworkList", [](NetworkList& c) { return Encoded(c.RemoveNetworkList(Bg(), {"123_BLOCK"})); },
       "DELETE", "/network-list/v2/network-lists/123_BLOCK", "", "", 200,
       R"({"status":200,"uniqueId":"123_BLOCK","syncPoint":4})", "", nullptr},
      {"RemoveNetworkListSubscription",
       [=](NetworkList& c) { return Encoded(c.RemoveNetworkListSubscription(Bg(), subscription)); }, "POST",
       "/network-list/v2/notifications/unsubscribe", "",
       R"({"recipients":["ops@example.com"],"uniqueIds":["123_BLOCK"]})", 200, "{}", "", nullptr, 202},
      {"UpdateNetworkList", [=](NetworkList& c) { return Encoded(c.UpdateNetworkList(Bg(), update)); }, "PUT",
       "/network-list/v2/network-lists/123_BLOCK", "",
       R"({"name":"blocklist","type":"IP","description":"bad hosts","contractId":"C-1","groupId":42,)"
       R"("syncPoint":3,"list":["1.2.3.4"],"uniqueId":"123_BLOCK"})",
       200, kSubscriptions, "", nullptr, 202},
      {"UpdateNetworkListDescription",
       [](NetworkList& c) {
         return Encoded(c.UpdateNetworkListDescription(Bg(), {"123_BLOCK", "blocklist", "bad hosts"}));
       },
       "PUT", "/network-list/v2/network-lists/123_BLOCK/details", "",
       R"({"name":"blocklist","description":"bad hosts"})", 200, "{}", "", nullptr, 202},
      {"UpdateNetworkListSubscription",
       [=](NetworkList& c) { return Encoded(c.UpdateNetworkListSubscription(Bg(), subscription)); }, "POST",
       "/network-list/v2/notifications/subscribe", "",
       R"({"recipients":["ops@example.com"],"uniqueIds":["123_BLOCK"]})", 200, "{}", "", nullptr, 202},
  };
}

TEST(NetworkListsTest, EachOperationSendsItsRequestAndDecodesItsAnswer) {
  apitest::ExpectEachOperation(apitest::Rows(Cases(), Client));
}

// Any status but the operation's own, 2xx included, is the API error record itself, unwrapped.
TEST(NetworkListsTest, AnyOtherStatusIsTheErrorRecordUnwrapped) {
  apitest::ExpectEachUnexpectedStatus(
      apitest::Rows(Cases(), Client), ErrStructValidation, R"({"type":"t","title":"Not here","detail":"d","status":500})",
      apitest::IsTheRecord<Error>("Title: Not here; Type: t; Detail: d"));
}

TEST(NetworkListsTest, FurtherSuccessStatuses) {
  const std::map<std::string, std::set<int>> also = {
      {"CreateNetworkList", {201}},          {"RemoveActivations", {204}},
      {"RemoveNetworkList", {204}},          {"RemoveNetworkListSubscription", {201, 204}},
      {"UpdateNetworkList", {201}},          {"UpdateNetworkListDescription", {201, 204}},
      {"UpdateNetworkListSubscription", {201, 204}}};
  for (const Case& c : Cases()) {
    for (int status : {201, 204}) {
      SCOPED_TRACE(c.name + " answered " + std::to_string(status));
      auto it = also.find(c.name);
      const bool accepted = it != also.end() && it->second.count(status) > 0;
      Platform p;
      p.AnswerAll(status, status == 204 ? "" : c.answer);
      Result<std::string> got = c.call(*Client(p.session));
      EXPECT_EQ(got.ok(), accepted) << (got.ok() ? *got : got.error().Message());
    }
  }
  Platform p;
  p.AnswerAll(204, "");
  Result<RemoveNetworkListResponse> removed = Client(p.session)->RemoveNetworkList(Bg(), {"123_BLOCK"});
  ASSERT_TRUE(removed.ok()) << removed.error();
  EXPECT_EQ(*removed, RemoveNetworkListResponse{}) << "nothing decoded from a 204";
}

// A success status whose body does not decode fails in the operation's own words, the session's
// error kept as text only.
TEST(NetworkListsTest, TransportFailuresNameTheOperation) {
  const std::map<std::string, std::string> words = {
      {"CreateNetworkList", "create networklistrequest failed"},
      {"GetActivation", "getactivation request failed"},
      {"GetActivations", "getactivations request failed"},
      {"GetNetworkList", "getnetworklist request failed"},
      {"GetNetworkListDescription", "getnetworklistdescription  request failed"},
      {"GetNetworkListSubscription", "getnetworklistsubscription  request failed"},
      {"GetNetworkLists", "getnetworklists request failed"},
      {"RemoveActivations", "remove activation request failed"},
      {"RemoveNetworkList", "RemoveNetworkList request failed"},
      {"RemoveNetworkListSubscription", "remove NetworkListSubscription request failed"},
      {"UpdateNetworkList", "update NetworkList request failed"},
      {"UpdateNetworkListDescription", "create NetworkListDescription request failed"},
      {"UpdateNetworkListSubscription", "create NetworkListSubscription request failed"},
  };
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    Platform p;
    p.AnswerAll(200, "not json");
    Result<std::string> got = c.call(*Client(p.session));
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error().Message().rfind(words.at(c.name) + ": unmarshaling output: ", 0), 0u) << got.error();
    EXPECT_FALSE(Is(got.error(), session::ErrUnmarshalingOutput)) << "the cause is text only";
    EXPECT_EQ(As<Error>(got.error()), nullptr);
  }
}

TEST(NetworkListsTest, InvalidRequestsFailBeforeSending) {
  const std::vector<apitest::Invalid<NetworkList>> cases = {
      {"activation ID", [](NetworkList& c) { return Drop(c.GetActivation(Bg(), {0})); },
       "struct validation: ActivationID: cannot be blank."},
      {"activations", [](NetworkList& c) { return Drop(c.GetActivations(Bg(), {"", "", "STAGING", 1})); },
       "struct validation: UniqueID: cannot be blank."},
      {"get", [](NetworkList& c) { return Drop(c.GetNetworkList(Bg(), {""})); },
       "struct validation: UniqueID: cannot be blank."},
      {"remove", [](NetworkList& c) { return Drop(c.RemoveNetworkList(Bg(), {""})); },
       "struct validation: UniqueID: cannot be blank."},
      {"create", [](NetworkList& c) { return Drop(c.CreateNetworkList(Bg(), {})); },
       "struct validation: Name: cannot be blank."},
      {"update needs a name, not an ID",
       [](NetworkList& c) {
         UpdateNetworkListRequest r;
         r.UniqueID = "123_BLOCK";
         return Drop(c.UpdateNetworkList(Bg(), r));
       },
       "struct validation: Name: cannot be blank."},
      {"description read", [](NetworkList& c) { return Drop(c.GetNetworkListDescription(Bg(), {"", "n", "d"})); },
       "struct validation: UniqueID: cannot be blank."},
      {"description update",
       [](NetworkList& c) { return Drop(c.UpdateNetworkListDescription(Bg(), {"", "n", "d"})); },
       "struct validation: UniqueID: cannot be blank."},
  };
  apitest::ExpectEachInvalid(apitest::Rows(cases, Client), ErrStructValidation, {.only_cause = true});
}

TEST(NetworkListsTest, ListsAreFilteredByExactNameAndType) {
  const std::string answer =
      R"({"links":{"create":{"href":"/c","method":"POST"}},"networkLists":[{"name":"blocklist","type":"IP",)"
      R"("uniqueId":"A"},{"name":"blocklist","type":"GEO","uniqueId":"B"},{"name":"Blocklist","type":"IP",)"
      R"("uniqueId":"C"},{"name":"blocklist ","type":"IP","uniqueId":"D"}]})";
  struct F {
    std::string name, type;
    std::vector<std::string> ids;  // empty: the list is absent
  };
  for (const F& f : std::vector<F>{{"", "", {"A", "B", "C", "D"}},
                                   {"blocklist", "", {"A", "B"}},
                                   {"", "GEO", {"B"}},
                                   {"blocklist", "IP", {"A"}},
                                   {"block", "", {}}}) {
    SCOPED_TRACE(f.name + "/" + f.type);
    Platform p;
    p.AnswerAll(200, answer);
    Result<GetNetworkListsResponse> got = Client(p.session)->GetNetworkLists(Bg(), {f.name, f.type});
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(p.fp.LastRequest().raw_query, "") << "the filters are not sent";
    std::vector<std::string> ids;
    for (const auto& l : got->NetworkLists) ids.push_back(l.UniqueID);
    EXPECT_EQ(ids, f.ids);
    EXPECT_EQ(got->NetworkLists.IsNull(), f.ids.empty()) << "no match leaves the list absent";
    ASSERT_TRUE(got->Links.has_value());
    EXPECT_EQ(got->Links->Create->Href, "/c") << "the links are kept";
  }
}

// The activation request is followed by a read of the list's status on that network; when that read
// fails after the request, the error still carries the requested activation's ID.
TEST(NetworkListsTest, ActivationIsReadBackAndKeepsItsIDOnFailure) {
  const std::string post = "/network-list/v2/network-lists/123_BLOCK/environments/STAGING/activate";
  const std::string get = "/network-list/v2/network-lists/123_BLOCK/environments/STAGING/status";
  struct A {
    std::string name;
    Reply post_reply, get_reply;
    size_t requests;
    std::string text;    // prefix of the failure; empty for success
    int api_status;      // status of the API error record, 0 for none
    int64_t requested;   // the ID carried with the failure, 0 for none
  };
  const std::vector<A> cases = {
      {"both answered", Reply(200, R"({"activationId":77,"activationStatus":"RECEIVED"})"),
       Reply(200, R"({"activationId":77,"activationStatus":"PENDING_ACTIVATION","syncPoint":3})"), 2, "", 0, 0},
      {"request refused", Reply(409, R"({"title":"Conflict","type":"t","detail":"busy"})"), Reply(200, "{}"), 1,
       "Title: Conflict; Type: t; Detail: busy", 409, 0},
      {"status read refused", Reply(200, R"({"activationId":77})"), Reply(500, R"({"title":"Oops","type":"t"})"), 2,
       "Title: Oops; Type: t; Detail: ", 500, 77},
      {"status read undecodable", Reply(200, R"({"activationId":77})"), Reply(200, "<html>"), 2,
       "get activation request failed: unmarshaling output: ", 0, 77},
  };
  for (const A& a : cases) {
    SCOPED_TRACE(a.name);
    Platform p;
    p.fp.Expect("POST", post).Reply(a.post_reply);
    p.fp.Expect("GET", get).Reply(a.get_reply);
    Result<CreateActivationsResponse> got = Client(p.session)->CreateActivations(
        Bg(), {"123_BLOCK", "ACTIVATE", "STAGING", "go", Strings({"ops@example.com"})});
    std::vector<RecordedRequest> sent = p.fp.Requests();
    ASSERT_EQ(sent.size(), a.requests);
    EXPECT_EQ(sent[0].body, R"({"network":"STAGING","comments":"go","notificationRecipients":["ops@example.com"]})");
    if (a.text.empty()) {
      ASSERT_TRUE(got.ok()) << got.error();
      EXPECT_EQ(got->ActivationStatus, "PENDING_ACTIVATION") << "the result is the status read";
      EXPECT_EQ(sent[1].method, "GET");
      EXPECT_EQ(sent[1].body, "");
      const std::string log = p.lines.All();
      EXPECT_NE(log.find("CreateActivations"), std::string::npos);
      EXPECT_EQ(log.find("CreateActivations"), log.rfind("CreateActivations")) << "one debug line for both requests";
      continue;
    }
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error().Message().rfind(a.text, 0), 0u) << got.error();
    const Error* rec = As<Error>(got.error());
    EXPECT_EQ(rec == nullptr ? 0 : rec->StatusCode, a.api_status);
    const ActivationRequested* requested = As<ActivationRequested>(got.error());
    EXPECT_EQ(requested == nullptr ? 0 : requested->ActivationID, a.requested);
  }
}

TEST(NetworkListsTest, ErrorRecords) {
  Platform p;
  p.fp.Expect("GET", "/network-list/v2/network-lists/x")
      .Reply(Reply(502, "<html>AT&amp;T &lt;b&gt;</html>", {}, "text/html"));
  Result<GetNetworkListResponse> got = Client(p.session)->GetNetworkList(Bg(), {"x"});
  ASSERT_FALSE(got.ok());
  apitest::ExpectTheRecord<Error>(
      got.error(), 502,
      "Title: Failed to unmarshal error body. Network Lists API failed. Check details for more information.; "
      "Type: ; Detail: <html>AT&T <b></html>");

  Error a;
  a.StatusCode = 404;
  a.Title = "Not Found";
  a.Instance = "one";
  Error b = a;
  b.Instance = "two";
  Error c = a;
  c.StatusCode = 410;
  // b differs from a in its instance only: the instance is not part of the text.
  apitest::ExpectMatchesItsEqualsOnly(a, b, {c});
  const tivrak::Error ea = tivrak::Error::FromRecord(a);
  EXPECT_TRUE(Is(Errorf("read: {}", ea), StatusError(a.StatusCode))) << "any text, the same status";
  EXPECT_FALSE(Is(ea, StatusError(c.StatusCode)));
  EXPECT_FALSE(Is(tivrak::Error::New("transport"), StatusError(a.StatusCode)));
}

}  // namespace
}  // namespace tivrak::apiclient::networklists
