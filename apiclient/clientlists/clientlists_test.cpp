/*
 * Runs the client against a local platform and checks both the requests it sends and the results
 * it returns. Cases() is the shared table: each row pairs a call with the expected method, path,
 * query and body and with the answer to give back. The success, unexpected-status and
 * decode-failure tests all walk that table, so a new row is covered by the three at once. The
 * remaining tests build their own small tables or platforms for refused requests, GET bodies,
 * optional query keys and error matching.
 */
#include "apiclient/clientlists/clientlists.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "apiclient/session/session.h"
#include "testing/apitest/apitest.h"

namespace tivrak::apiclient::clientlists {
namespace {

namespace apitest = tivrak::testing::apitest;
using apitest::Bg;
using apitest::Drop;
using apitest::Encoded;
using apitest::Platform;
using apitest::Strings;
using tivrak::testing::fakeplatform::Reply;

// Answer for the create, deactivate and status rows, and for both reads in the GET body test. The
// keys stand in the order in which types.cpp describes CreateActivationResponse.
const std::string kActivation =
    R"({"action":"ACTIVATE","activationId":7,"activationStatus":"PENDING_ACTIVATION","comments":"go",)"
    R"("createDate":"2024-03-01T10:00:00Z","createdBy":"ops","listId":"123_ABC","network":"STAGING",)"
    R"("notificationRecipients":["ops@example.com"],"siebelTicketId":"","version":3})";
// Answer for creating and for reading a list. It leaves out updateDate, updatedBy and
// productionActiveVersion, so decoding has to accept a record with missing keys.
const std::string kList =
    R"({"name":"blocked","type":"IP","notes":"n","tags":["t"],"listId":"123_ABC","version":3,"itemsCount":1,)"
    R"("createDate":"2024-03-01T10:00:00Z","createdBy":"ops","productionActivationStatus":"INACTIVE",)"
    R"("stagingActivationStatus":"ACTIVE","stagingActiveVersion":2,"listType":"CL","shared":false,)"
    R"("readOnly":false,"deprecated":false,"contractId":"C-1","groupId":42,"groupName":"g",)"
    R"("items":[{"value":"1.2.3.4","tags":["a"],"description":"d","createdVersion":1,"type":"IP"}]})";

using Case = apitest::Operation<ClientLists>;

// The two activation reads send their request record as the body of a GET, which the local platform
// does not read (their rows expect none); the session's dump of the request shows it.

std::vector<Case> Cases() {
  // The inner braces fill the activation parameters, which become the JSON body; the trailing list
  // ID goes only into the path.
  const CreateActivationRequest activate{{kActivate, "go", kStaging, Strings({"ops@example.com"}), ""}, "123_ABC"};
  // The recipients are left unset here, and the row expects them as null in the body instead of a
  // missing key or an empty array.
  const CreateDeactivationRequest deactivate{{kDeactivate, "stop", kProduction, {}, "T-1"}, "123_ABC"};
  CreateClientListRequest create{"C-1", 42, "blocked", kIP, "n", Strings({"t"}), {}};
  // The members are given by position: value, key, values, tags, description, expiration date. Key
  // and values are empty, so the expected body has neither of them.
  create.Items = std::vector<ListItemPayload>{{"1.2.3.4", "", {}, Strings({"a"}), "d", "2030-01-01T00:00:00Z"}};
  // IncludeDeprecated and IncludeNetworkList stay unset, and the expected query has no key for
  // them.
  GetClientListsRequest search;
  search.Type = {kIP, kGEO};
  search.Name = "my list";
  search.Search = "x";
  search.IncludeItems = true;
  // An explicit zero differs from an unset page: the row expects page=0 in the query.
  search.Page = 0;
  search.PageSize = 50;
  // Two entries must arrive as two sort keys in this order, with the colon escaped as %3A.
  search.Sort = {"name:ASC", "updateDate:DESC"};
  // One item is addressed by its value and one by a key with values, so both shapes of an item are
  // written. Update stays unset and is expected as null, next to the two filled arrays.
  UpdateClientListItemsRequest items;
  items.ListID = "123_ABC";
  items.Append = std::vector<ListItemPayload>{{"5.6.7.8", "", {}, {}, "", ""}};
  items.Delete = std::vector<ListItemPayload>{{"", "X-Header", Strings({"a", "b"}), {}, "", ""}};
  // Only the name is set, yet the expected body also carries empty notes and null tags. An update
  // therefore sends these members even when the caller did not touch them.
  UpdateClientListRequest rename;
  rename.ListID = "123_ABC";
  rename.Name = "renamed";
  // A row holds the name, the call, then the method, path, query and body expected, then the
  // status and body to answer with, and the expected result where it differs from the answer. The
  // delete row uses the ID "12/3?x" to show that path parts are escaped: it becomes 12%2F3%3Fx and
  // does not open a new segment or a query. The items row expects showUsernames=true although its
  // request gives only the list ID.
  return {
      {"Create Activation", [=](ClientLists& c) { return Encoded(c.CreateActivation(Bg(), activate)); }, "POST",
       "/client-list/v1/lists/123_ABC/activations", "",
       R"({"action":"ACTIVATE","comments":"go","network":"STAGING","notificationRecipients":["ops@example.com"],)"
       R"("siebelTicketId":""})",
       200, kActivation, "", nullptr},
      {"CreateClientList", [=](ClientLists& c) { return Encoded(c.CreateClientList(Bg(), create)); }, "POST",
       "/client-list/v1/lists", "",
       R"({"contractId":"C-1","groupId":42,"name":"blocked","type":"IP","notes":"n","tags":["t"],"items":)"
       R"([{"value":"1.2.3.4","tags":["a"],"description":"d","expirationDate":"2030-01-01T00:00:00Z"}]})",
       201, kList, "", nullptr},
      {"Create Deactivation", [=](ClientLists& c) { return Encoded(c.CreateDeactivation(Bg(), deactivate)); },
       "POST", "/client-list/v1/lists/123_ABC/activations", "",
       R"({"action":"DEACTIVATE","comments":"stop","network":"PRODUCTION","notificationRecipients":null,)"
       R"("siebelTicketId":"T-1"})",
       200, kActivation, "", nullptr},
      {"DeleteClientList", [](ClientLists& c) { return Encoded(c.DeleteClientList(Bg(), {"12/3?x"})); }, "DELETE",
       "/client-list/v1/lists/12%2F3%3Fx", "", "", 204, "", "", nullptr},
      {"Get Activation", [](ClientLists& c) { return Encoded(c.GetActivation(Bg(), {7})); }, "GET",
       "/client-list/v1/activations/7", "", "", 200,
       R"({"activationId":7,"createDate":"2024-03-01T10:00:00Z","fast":true,"initialActivation":false,)"
       R"("activationStatus":"ACTIVE","listId":"123_ABC","version":3,"action":"ACTIVATE","network":"STAGING"})",
       "", nullptr},
      {"Get Activation Status",
       [](ClientLists& c) { return Encoded(c.GetActivationStatus(Bg(), {"123_ABC", kProduction})); }, "GET",
       "/client-list/v1/lists/123_ABC/environments/PRODUCTION/status", "", "", 200, kActivation, "", nullptr},
      {"GetClientList", [](ClientLists& c) { return Encoded(c.GetClientList(Bg(), {"123_ABC", true})); }, "GET",
       "/client-list/v1/lists/123_ABC", "includeItems=true", "", 200, kList, "", nullptr},
      {"GetClientListItems", [](ClientLists& c) { return Encoded(c.GetClientListItems(Bg(), {"123_ABC"})); }, "GET",
       "/client-list/v1/lists/123_ABC/items", "showUsernames=true", "", 200,
       R"({"content":[{"value":"u-1","username":"alice","tags":null,"description":"","type":"USER_ID"}]})", "",
       nullptr},
      // Members without a key of their own are written under their field names.
      {"GetClientLists", [=](ClientLists& c) { return Encoded(c.GetClientLists(Bg(), search)); }, "GET",
       "/client-list/v1/lists",
       "includeItems=true&name=my+list&page=0&pageSize=50&search=x&sort=name%3AASC&sort=updateDate%3ADESC&type=IP&"
       "type=GEO",
       "", 200, R"({"content":[{"name":"blocked","listId":"123_ABC","items":[{"value":"1.2.3.4"}]}]})",
       R"({"Content":[{"name":"blocked","type":"","notes":"","tags":null,"listId":"123_ABC","version":0,)"
       R"("itemsCount":0,"createDate":"","createdBy":"","updateDate":"","updatedBy":"",)"
       R"("productionActivationStatus":"","stagingActivationStatus":"","productionActiveVersion":0,)"
       R"("stagingActiveVersion":0,"listType":"","shared":false,"readOnly":false,"deprecated":false,"Items":)"
       R"([{"value":"1.2.3.4","tags":null,"description":"","expirationDate":"","createDate":"","createdBy":"",)"
       R"("createdVersion":0,"productionStatus":"","stagingStatus":"","type":"","updateDate":"","updatedBy":""}]}]})",
       nullptr},
      {"TranslateUsernames", [](ClientLists& c) { return Encoded(c.TranslateUsernames(Bg(), {"alice", "bob"})); },
       "POST", "/appsec/v1/search/user/external-uuid", "", R"(["alice","bob"])", 200,
       R"({"alice":"u-1","bob":"u-2"})", "", nullptr},
      {"UpdateClientList", [=](ClientLists& c) { return Encoded(c.UpdateClientList(Bg(), rename)); }, "PUT",
       "/client-list/v1/lists/123_ABC", "", R"({"name":"renamed","notes":"","tags":null})", 200,
       R"({"name":"renamed","type":"IP","listId":"123_ABC","version":4,"contractId":"C-1","groupName":"g","groupId":42})",
       "", nullptr},
      {"UpdateClientListItems", [=](ClientLists& c) { return Encoded(c.UpdateClientListItems(Bg(), items)); },
       "POST", "/client-list/v1/lists/123_ABC/items", "",
       R"({"append":[{"value":"5.6.7.8","tags":null,"description":"","expirationDate":""}],"update":null,)"
       R"("delete":[{"key":"X-Header","values":["a","b"],"tags":null,"description":"","expirationDate":""}]})",
       200, R"({"appended":[{"value":"5.6.7.8","type":"IP"}],"updated":[],"deleted":[{"key":"X-Header"}]})", "",
       nullptr},
  };
}

// Rows joins the table with the Client factory, so the operations are called through the public
// interface, not through Impl.
TEST(ClientListsTest, EachOperationSendsItsRequestAndDecodesItsAnswer) {
  apitest::ExpectEachOperation(apitest::Rows(Cases(), Client));
}

// Any status but the operation's own, 2xx included, is the API error record itself, unwrapped.
TEST(ClientListsTest, AnyOtherStatusIsTheErrorRecordUnwrapped) {
  // The body claims status 500 for whichever status is answered, and the expected text shows only
  // title, type and detail.
  apitest::ExpectEachUnexpectedStatus(
      apitest::Rows(Cases(), Client), ErrStructValidation, R"({"type":"t","title":"Not here","detail":"d","status":500})",
      apitest::IsTheRecord<Error>("Title: Not here; Type: t; Detail: d"));
}

// A success status whose body does not decode fails in the operation's own words, the session's
// error kept as text only.
TEST(ClientListsTest, TransportFailuresNameTheOperation) {
  // The wording does not follow from the row name: some are spaced, some in camel case,
  // TranslateUsernames adds "Request" and UpdateClientListItems keeps its capital. A new row with
  // a decoded answer needs an entry here, because at() throws on an absent name. DeleteClientList
  // has none, as its 204 is skipped below.
  const std::map<std::string, std::string> words = {
      {"Create Activation", "create activation request failed"},
      {"CreateClientList", "createClientList request failed"},
      {"Create Deactivation", "create deactivation request failed"},
      {"Get Activation", "get activation request failed"},
      {"Get Activation Status", "get activation status request failed"},
      {"GetClientList", "getClientList request failed"},
      {"GetClientListItems", "getClientListItems request failed"},
      {"GetClientLists", "getClientLists request failed"},
      {"TranslateUsernames", "translateUsernamesRequest request failed"},
      {"UpdateClientList", "updateClientList request failed"},
      {"UpdateClientListItems", "UpdateClientListItems request failed"},
  };
  for (const Case& c : Cases()) {
    if (c.status == 204) continue;  // nothing to decode
    SCOPED_TRACE(c.name);
    // A fresh platform for each row keeps one row's canned answer from reaching the next.
    Platform p;
    p.AnswerAll(c.status, "not json");
    Result<std::string> got = c.call(*Client(p.session));
    ASSERT_FALSE(got.ok());
    // rfind from position 0 compared with 0 is a prefix test. The decoder's own words after the
    // prefix are left open.
    EXPECT_EQ(got.error().Message().rfind(words.at(c.name) + ": unmarshaling output: ", 0), 0u) << got.error();
    EXPECT_FALSE(Is(got.error(), session::ErrUnmarshalingOutput)) << "the cause is text only";
  }
}

// Pins the exact text for each refused request. When several fields fail, their messages are
// joined by a newline, as in "ListID: cannot be blank\nName: cannot be blank" for an empty update.
TEST(ClientListsTest, InvalidRequestsFailBeforeSending) {
  // Drop reduces a typed result to its Status; the delete call already returns one and needs no
  // Drop. The last row reaches the network check through a deactivation, showing that it applies
  // to that record as well.
  const std::vector<apitest::Invalid<ClientLists>> cases = {
      {"unknown type filter",
       [](ClientLists& c) {
         GetClientListsRequest r;
         // IP is accepted, so the refusal is owed to the lower-case spelling. The message lists
         // the valid values in the order of kClientListTypes.
         r.Type = {kIP, "", "ip"};
         return Drop(c.GetClientLists(Bg(), r));
       },
       "Type: Invalid 'type' value(s) provided. Valid values are: [IP GEO ASN TLS_FINGERPRINT FILE_HASH USER_ID "
       "DOMAIN REQUEST_HEADER_NAME_VALUE]"},
      {"list", [](ClientLists& c) { return Drop(c.GetClientList(Bg(), {"", true})); }, "ListID: cannot be blank"},
      {"items", [](ClientLists& c) { return Drop(c.GetClientListItems(Bg(), {""})); }, "ListID: cannot be blank"},
      {"delete", [](ClientLists& c) { return c.DeleteClientList(Bg(), {""}); }, "ListID: cannot be blank"},
      {"item changes", [](ClientLists& c) { return Drop(c.UpdateClientListItems(Bg(), {})); },
       "ListID: cannot be blank"},
      {"update", [](ClientLists& c) { return Drop(c.UpdateClientList(Bg(), {})); },
       "ListID: cannot be blank\nName: cannot be blank"},
      {"create: the type is required but not checked",
       [](ClientLists& c) { return Drop(c.CreateClientList(Bg(), {})); },
       "Name: cannot be blank\nType: cannot be blank"},
      {"no user names", [](ClientLists& c) { return Drop(c.TranslateUsernames(Bg(), {})); },
       "TranslateUsernamesRequest: cannot be blank"},
      {"activation ID", [](ClientLists& c) { return Drop(c.GetActivation(Bg(), {0})); },
       "ActivationID: cannot be blank"},
      {"network in lower case", [](ClientLists& c) { return Drop(c.GetActivationStatus(Bg(), {"L", "staging"})); },
       "Network: must be a valid value"},
      {"activation without list and network", [](ClientLists& c) { return Drop(c.CreateActivation(Bg(), {})); },
       "ListID: cannot be blank\nNetwork: cannot be blank"},
      {"deactivation network",
       [](ClientLists& c) { return Drop(c.CreateDeactivation(Bg(), {{kDeactivate, "", "production", {}, ""}, "L"})); },
       "Network: must be a valid value"},
  };
  // The common prefix is given once, so the rows above hold only the part that names the field.
  apitest::ExpectEachInvalid(apitest::Rows(cases, Client), ErrStructValidation,
                             {.prefix = "struct validation: "});
}

// Looks for the body in the session's trace, since the platform does not record one for a GET. The
// keys are the field names, ActivationID and ListID, unlike the lower-case keys of the other
// requests.
TEST(ClientListsTest, ActivationReadsSendTheirRecordWithTheGet) {
  struct G {
    std::string name;
    std::function<Status(ClientLists&)> call;
    std::string body;
  };
  for (const G& g : std::vector<G>{
           {"Get Activation", [](ClientLists& c) { return Drop(c.GetActivation(Bg(), {7})); }, R"({"ActivationID":7})"},
           {"Get Activation Status",
            [](ClientLists& c) { return Drop(c.GetActivationStatus(Bg(), {"123_ABC", kStaging})); },
            R"({"ListID":"123_ABC","Network":"STAGING"})"}}) {
    SCOPED_TRACE(g.name);
    // Tracing has to be on, or the log searched below would not hold the request.
    Platform p({session::WithHTTPTracing(true)});
    p.AnswerAll(200, kActivation);
    ASSERT_TRUE(g.call(*Client(p.session)).ok());
    EXPECT_EQ(p.fp.LastRequest().method, "GET");
    const std::string log = p.lines.All();
    // The length is checked along with the text, since a search for the record alone would also
    // match inside a longer body. For {"ActivationID":7} the header reads Content-Length: 18.
    EXPECT_NE(log.find("Content-Length: " + std::to_string(g.body.size())), std::string::npos) << log;
    EXPECT_NE(log.find(g.body), std::string::npos) << log;
  }
}

// Compares the raw query string, so a stray key such as includeItems=false or an empty name= would
// fail the case.
TEST(ClientListsTest, QueriesCarryOnlyWhatIsSet) {
  struct Q {
    std::string name;
    std::function<Status(ClientLists&)> call;
    std::string query;
  };
  const std::vector<Q> cases = {
      {"no filters", [](ClientLists& c) { return Drop(c.GetClientLists(Bg(), {})); }, ""},
      {"false flags and no page",
       [](ClientLists& c) {
         GetClientListsRequest r;
         // The flags and the page keep their defaults, so type=GEO must be the whole query.
         // Compare the row in Cases(), where a page set to 0 is sent.
         r.Type = {kGEO};
         return Drop(c.GetClientLists(Bg(), r));
       },
       "type=GEO"},
      {"list without items", [](ClientLists& c) { return Drop(c.GetClientList(Bg(), {"L", false})); }, ""},
  };
  for (const Q& q : cases) {
    SCOPED_TRACE(q.name);
    Platform p;
    // An empty object is enough for a successful decode, which leaves the query as the only thing
    // under test.
    p.AnswerAll(200, "{}");
    ASSERT_TRUE(q.call(*Client(p.session)).ok());
    EXPECT_EQ(p.fp.LastRequest().raw_query, q.query);
  }
}

TEST(ClientListsTest, ErrorRecords) {
  Platform p;
  // An HTML error page cannot be decoded as the API record. The client then fills one itself: the
  // status comes from the response, the title is a fixed text naming the API, and the detail is
  // the page with &amp; turned into & and its tags kept.
  p.fp.Expect("GET", "/client-list/v1/lists/x").Reply(Reply(503, "<p>Tom &amp; Jerry</p>", {}, "text/html"));
  Result<GetClientListResponse> got = Client(p.session)->GetClientList(Bg(), {"x", false});
  ASSERT_FALSE(got.ok());
  apitest::ExpectTheRecord<Error>(
      got.error(), 503,
      "Title: Failed to unmarshal error body. Client Lists API failed. Check details for more information.; "
      "Type: ; Detail: <p>Tom & Jerry</p>");

  Error a;
  a.StatusCode = 400;
  a.Title = "Bad";
  a.Detail = "d";
  Error b = a;
  // The location is not part of the error's text, so b still matches a. The record c differs from
  // a only in its status and must not match.
  b.ErrorLocation = "elsewhere";
  Error c = a;
  c.StatusCode = 409;
  apitest::ExpectMatchesItsEqualsOnly(a, b, {c});
  const tivrak::Error ea = tivrak::Error::FromRecord(a);
  // The record is wrapped in another message first, so Is has to look through the cause to find
  // the status.
  EXPECT_TRUE(Is(Errorf("read: {}", ea), StatusError(a.StatusCode))) << "any text, the same status";
  EXPECT_FALSE(Is(ea, StatusError(c.StatusCode)));
  // An error that holds no API record has no status to compare, so it matches no status target.
  EXPECT_FALSE(Is(tivrak::Error::New("transport"), StatusError(a.StatusCode)));
}

}  // namespace
}  // namespace tivrak::apiclient::clientlists
