/*
 * Checks the bot-management client against a fake platform that answers as each test scripts it.
 * Cases() is one table of calls with the request expected and the answer given, and three tests
 * walk it: for success, for an unexpected status and for a body that can't be decoded. The other
 * tests take what the table leaves out, such as refused requests, IDs as text, filtered lists, the
 * log and error records. A test sets up its Platform and the answer first, then calls a client
 * made over that Platform's session. Encoded results are JSON text, so an absent list (null)
 * differs from an empty one ([]).
 */
#include "apiclient/truvam/truvam.h"

#include <gtest/gtest.h>

#include <functional>

#include "apiclient/session/session.h"
#include "testing/apitest/apitest.h"

namespace tivrak::apiclient::truvam {
namespace {

namespace apitest = tivrak::testing::apitest;
using apitest::Bg;
using apitest::Drop;
using apitest::Encoded;
using apitest::Platform;
using apitest::Strings;
using tivrak::testing::fakeplatform::Reply;

// Sent with blanks and "&"; goes out compact.
const json::Raw kPayload{R"({ "name" : "Tom & Jerry", "rate": 1.5 })"};
// kPayload as the request body must hold it: the blanks between tokens are gone, those inside the
// string stay, and "&" is written as an escape. In a raw literal the escape is six plain
// characters, not an ampersand.
#define SENT R"({"name":"Tom \u0026 Jerry","rate":1.5})"
const std::string kObject = R"({"actionId":"a/b?c","name":"n","settings":{"enabled":true,"limit":10}})";

using Case = apitest::Operation<Truvam>;

// Strips the parentheses of a scope argument. The scope is passed as (7, 3) so that its comma
// doesn't split the macro's arguments; UNPAREN scope, "a/b?c" then becomes 7, 3, "a/b?c". In the
// rows below, path and the keys must be string literals, because they are joined with their
// neighbours at compile time. The ID a/b?c must arrive as a%2Fb%3Fc, one path segment, with its
// slash and question mark escaped.
#define UNPAREN(...) __VA_ARGS__
// The five rows of an object kind: scope is the request's leading fields, path the collection's.
#define KIND_ROWS(kind, scope, path, list_key, id_key)                                                          \
  Case{"Get" #kind, [](Truvam& c) { return Encoded(c.Get##kind(Bg(), {UNPAREN scope, "a/b?c"})); }, "GET",    \
       path "/a%2Fb%3Fc", "", "", 200, kObject, "", nullptr},                                                  \
      Case{"Get" #kind "List", [](Truvam& c) { return Encoded(c.Get##kind##List(Bg(), {UNPAREN scope, ""})); }, \
           "GET", path, "", "", 200, R"({")" list_key R"(":[{")" id_key R"(":"x1","n":1},{")" id_key R"(":"x2"}]})", \
           "", nullptr},                                                                                       \
      Case{"Create" #kind, [](Truvam& c) { return Encoded(c.Create##kind(Bg(), {UNPAREN scope, kPayload})); },  \
           "POST", path, "", SENT, 201, kObject, "", nullptr},                                                 \
      Case{"Update" #kind,                                                                                     \
           [](Truvam& c) { return Encoded(c.Update##kind(Bg(), {UNPAREN scope, "a/b?c", kPayload})); }, "PUT", \
           path "/a%2Fb%3Fc", "", SENT, 200, kObject, "", nullptr},                                            \
      Case{"Remove" #kind, [](Truvam& c) { return Encoded(c.Remove##kind(Bg(), {UNPAREN scope, "a/b?c"})); },   \
           "DELETE", path "/a%2Fb%3Fc", "", "", 204, "", "", nullptr}
// The three rows of a policy's actions.
#define ACTION_ROWS(kind, path, id_key)                                                                           \
  Case{"Get" #kind, [](Truvam& c) { return Encoded(c.Get##kind(Bg(), {7, 3, "p1", "c 1"})); }, "GET",          \
       path "/c%201", "", "", 200, R"({")" id_key R"(":"c 1","action":"deny"})", "", nullptr},                  \
      Case{"Get" #kind "List", [](Truvam& c) { return Encoded(c.Get##kind##List(Bg(), {7, 3, "p1", ""})); },     \
           "GET", path, "", "", 200, R"({"actions":[{")" id_key R"(":"c 1","action":"deny"}]})", "", nullptr},  \
      Case{"Update" #kind, [](Truvam& c) { return Encoded(c.Update##kind(Bg(), {7, 3, "p1", "c 1", kPayload})); }, \
           "PUT", path "/c%201", "", SENT, 200, R"({")" id_key R"(":"c 1","action":"monitor"})", "", nullptr}
// The client's base and the configuration scope, filled with the 7 and 3 that the rows put first
// in their requests. It is a macro, not a constant, so that it joins with the literals after it.
#define CFG "/appsec/v1/configs/7/versions/3"
#define POL CFG "/security-policies/p1"

// A row holds the name, the call, the method, the path, the body sent, the status and the answer,
// in that order among its fields. The name must equal the operation's, since the exchange failure
// test looks for it at the start of the error text. Create rows answer 201 and remove rows 204
// with no body. The two rows that end in 202 are the updates that accept more than one success
// status. A new operation needs a row here to be covered by the three tests that walk the table.
std::vector<Case> Cases() {
  // Both requests are built ahead of the table, and their lambdas capture them by copy: the rows
  // outlive this function, so a capture by reference would dangle. The entries are in descending
  // order, so sorting them would show.
  UpdateCustomBotCategoryItemSequenceRequest items{7, 3, "cat1", {Strings({"b2", "b1"})}};
  UpdateContentProtectionRuleSequenceRequest rules{7, 3, "p1", {Strings({"r2", "r1"})}};
  return {
      KIND_ROWS(ChallengeAction, (7, 3), CFG "/response-actions/challenge-actions", "challengeActions", "actionId"),
      KIND_ROWS(ConditionalAction, (7, 3), CFG "/response-actions/conditional-actions", "conditionalActions",
                "actionId"),
      KIND_ROWS(CustomBotCategory, (7, 3), CFG "/custom-bot-categories", "categories", "categoryId"),
      KIND_ROWS(CustomClient, (7, 3), CFG "/custom-clients", "customClients", "customClientId"),
      KIND_ROWS(CustomDefinedBot, (7, 3), CFG "/custom-defined-bots", "bots", "botId"),
      KIND_ROWS(CustomDenyAction, (7, 3), CFG "/response-actions/custom-deny-actions", "customDenyActions",
                "actionId"),
      KIND_ROWS(ServeAlternateAction, (7, 3), CFG "/response-actions/serve-alternate-actions",
                "serveAlternateActions", "actionId"),
      KIND_ROWS(ContentProtectionRule, (7, 3, "p1"), POL "/content-protection-rules", "contentProtectionRules",
                "contentProtectionRuleId"),
      KIND_ROWS(ContentProtectionJavaScriptInjectionRule, (7, 3, "p1"),
                POL "/content-protection-javascript-injection-rules", "contentProtectionJavaScriptInjectionRules",
                "contentProtectionJavaScriptInjectionRuleId"),
      KIND_ROWS(TransactionalEndpoint, (7, 3, "p1"), POL "/transactional-endpoints/bot-protection", "operations",
                "operationId"),
      ACTION_ROWS(TivrakBotCategoryAction, POL "/tivrak-bot-category-actions", "categoryId"),
      ACTION_ROWS(BotDetectionAction, POL "/bot-detection-actions", "detectionId"),
      ACTION_ROWS(CustomBotCategoryAction, POL "/custom-bot-category-actions", "categoryId"),

      // Recategorized predefined bots: typed records, the bot and its category as the body.
      {"GetRecategorizedTivrakDefinedBot",
       [](Truvam& c) { return Encoded(c.GetRecategorizedTivrakDefinedBot(Bg(), {7, 3, "bot/1"})); }, "GET",
       CFG "/recategorized-tivrak-defined-bots/bot%2F1", "", "", 200, R"({"botId":"bot/1","customBotCategoryId":"c1"})",
       "", nullptr},
      {"GetRecategorizedTivrakDefinedBotList",
       [](Truvam& c) { return Encoded(c.GetRecategorizedTivrakDefinedBotList(Bg(), {7, 3, ""})); }, "GET",
       CFG "/recategorized-tivrak-defined-bots", "", "", 200,
       R"({"recategorizedBots":[{"botId":"b1","customBotCategoryId":"c1"}]})", "", nullptr},
      {"CreateRecategorizedTivrakDefinedBot",
       [](Truvam& c) { return Encoded(c.CreateRecategorizedTivrakDefinedBot(Bg(), {7, 3, "b1", "c1"})); }, "POST",
       CFG "/recategorized-tivrak-defined-bots", "", R"({"botId":"b1","customBotCategoryId":"c1"})", 201,
       R"({"botId":"b1","customBotCategoryId":"c1"})", "", nullptr},
      {"UpdateRecategorizedTivrakDefinedBot",
       [](Truvam& c) { return Encoded(c.UpdateRecategorizedTivrakDefinedBot(Bg(), {7, 3, "b1", "c2"})); }, "PUT",
       CFG "/recategorized-tivrak-defined-bots/b1", "", R"({"botId":"b1","customBotCategoryId":"c2"})", 200,
       R"({"botId":"b1","customBotCategoryId":"c2"})", "", nullptr},
      {"RemoveRecategorizedTivrakDefinedBot",
       [](Truvam& c) { return Encoded(c.RemoveRecategorizedTivrakDefinedBot(Bg(), {7, 3, "b1"})); }, "DELETE",
       CFG "/recategorized-tivrak-defined-bots/b1", "", "", 204, "", "", nullptr},

      // The catalogue.
      {"GetTivrakBotCategoryList", [](Truvam& c) { return Encoded(c.GetTivrakBotCategoryList(Bg(), {})); }, "GET",
       "/appsec/v1/tivrak-bot-categories", "", "", 200,
       R"({"categories":[{"categoryId":"c1","categoryName":"Web Search Engine Bots"}]})", "", nullptr},
      {"GetTivrakDefinedBotList", [](Truvam& c) { return Encoded(c.GetTivrakDefinedBotList(Bg(), {})); }, "GET",
       "/appsec/v1/tivrak-defined-bots", "", "", 200, R"({"bots":[{"botId":"b1","botName":"Crawler"}]})", "",
       nullptr},
      {"GetBotDetectionList", [](Truvam& c) { return Encoded(c.GetBotDetectionList(Bg(), {})); }, "GET",
       "/appsec/v1/bot-detections", "", "", 200, R"({"detections":[{"detectionId":"d1","detectionName":"Impersonators"}]})",
       "", nullptr},
      {"GetBotAnalyticsCookieValues", [](Truvam& c) { return Encoded(c.GetBotAnalyticsCookieValues(Bg())); }, "GET",
       "/appsec/v1/bot-analytics-cookie/values", "", "", 200, R"({"values":["a","b"]})", "", nullptr},
      {"GetBotAnalyticsSettingsValues", [](Truvam& c) { return Encoded(c.GetBotAnalyticsSettingsValues(Bg())); },
       "GET", "/appsec/v1/bot-analytics-settings/values", "", "", 200, R"({"values":[1,2]})", "", nullptr},
      {"GetBotEndpointCoverageReport",
       [](Truvam& c) { return Encoded(c.GetBotEndpointCoverageReport(Bg(), {7, 3, ""})); }, "GET",
       CFG "/bot-endpoint-coverage-report", "", "", 200, R"({"operations":[{"operationId":"o1","coverage":0.5}]})",
       "", nullptr},

      // Settings of a policy.
      {"GetBotCategoryException", [](Truvam& c) { return Encoded(c.GetBotCategoryException(Bg(), {7, 3, "p1"})); },
       "GET", POL "/transactional-endpoints/bot-protection-exceptions", "", "", 200, kObject, "", nullptr},
      {"UpdateBotCategoryException",
       [](Truvam& c) { return Encoded(c.UpdateBotCategoryException(Bg(), {7, 3, "p1", kPayload})); }, "PUT",
       POL "/transactional-endpoints/bot-protection-exceptions", "", SENT, 200, kObject, "", nullptr},
      {"GetBotManagementSetting", [](Truvam& c) { return Encoded(c.GetBotManagementSetting(Bg(), {7, 3, "p1"})); },
       "GET", POL "/bot-management-settings", "", "", 200, kObject, "", nullptr},
      {"UpdateBotManagementSetting",
       [](Truvam& c) { return Encoded(c.UpdateBotManagementSetting(Bg(), {7, 3, "p1", kPayload})); }, "PUT",
       POL "/bot-management-settings", "", SENT, 200, kObject, "", nullptr},
      {"GetJavascriptInjection", [](Truvam& c) { return Encoded(c.GetJavascriptInjection(Bg(), {7, 3, "p1"})); },
       "GET", POL "/javascript-injection", "", "", 200, kObject, "", nullptr},
      {"UpdateJavascriptInjection",
       [](Truvam& c) { return Encoded(c.UpdateJavascriptInjection(Bg(), {7, 3, "p1", kPayload})); }, "PUT",
       POL "/javascript-injection", "", SENT, 200, kObject, "", nullptr},

      // Settings of a configuration version.
      {"GetBotAnalyticsCookie", [](Truvam& c) { return Encoded(c.GetBotAnalyticsCookie(Bg(), {7, 3})); }, "GET",
       CFG "/advanced-settings/bot-analytics-cookie", "", "", 200, kObject, "", nullptr},
      {"UpdateBotAnalyticsCookie",
       [](Truvam& c) { return Encoded(c.UpdateBotAnalyticsCookie(Bg(), {7, 3, kPayload})); }, "PUT",
       CFG "/advanced-settings/bot-analytics-cookie", "", SENT, 200, kObject, "", nullptr},
      {"GetBotAnalyticsSettings", [](Truvam& c) { return Encoded(c.GetBotAnalyticsSettings(Bg(), {7, 3})); }, "GET",
       CFG "/advanced-settings/bot-analytics-settings", "", "", 200, kObject, "", nullptr},
      {"UpdateBotAnalyticsSettings",
       [](Truvam& c) { return Encoded(c.UpdateBotAnalyticsSettings(Bg(), {7, 3, kPayload})); }, "PUT",
       CFG "/advanced-settings/bot-analytics-settings", "", SENT, 200, kObject, "", nullptr},
      {"GetChallengeInjectionRules", [](Truvam& c) { return Encoded(c.GetChallengeInjectionRules(Bg(), {7, 3})); },
       "GET", CFG "/response-actions/challenge-injection-rules", "", "", 200, kObject, "", nullptr},
      {"UpdateChallengeInjectionRules",
       [](Truvam& c) { return Encoded(c.UpdateChallengeInjectionRules(Bg(), {7, 3, kPayload})); }, "PUT",
       CFG "/response-actions/challenge-injection-rules", "", SENT, 200, kObject, "", nullptr},
      {"GetClientSideSecurity", [](Truvam& c) { return Encoded(c.GetClientSideSecurity(Bg(), {7, 3})); }, "GET",
       CFG "/advanced-settings/client-side-security", "", "", 200, kObject, "", nullptr},
      {"UpdateClientSideSecurity",
       [](Truvam& c) { return Encoded(c.UpdateClientSideSecurity(Bg(), {7, 3, kPayload})); }, "PUT",
       CFG "/advanced-settings/client-side-security", "", SENT, 200, kObject, "", nullptr, 202},
      {"GetCustomCode", [](Truvam& c) { return Encoded(c.GetCustomCode(Bg(), {7, 3})); }, "GET",
       CFG "/advanced-settings/transactional-endpoint-protection/custom-code", "", "", 200, kObject, "", nullptr},
      {"UpdateCustomCode", [](Truvam& c) { return Encoded(c.UpdateCustomCode(Bg(), {7, 3, kPayload})); }, "PUT",
       CFG "/advanced-settings/transactional-endpoint-protection/custom-code", "", SENT, 200, kObject, "", nullptr,
       202},
      {"GetTransactionalEndpointProtection",
       [](Truvam& c) { return Encoded(c.GetTransactionalEndpointProtection(Bg(), {7, 3})); }, "GET",
       CFG "/advanced-settings/transactional-endpoint-protection", "", "", 200, kObject, "", nullptr},
      {"UpdateTransactionalEndpointProtection",
       [](Truvam& c) { return Encoded(c.UpdateTransactionalEndpointProtection(Bg(), {7, 3, kPayload})); }, "PUT",
       CFG "/advanced-settings/transactional-endpoint-protection", "", SENT, 200, kObject, "", nullptr},
      {"UpdateGoogleReCaptchaSecretKey",
       [](Truvam& c) { return Encoded(c.UpdateGoogleReCaptchaSecretKey(Bg(), {7, 3, "a1", "s3cr3t"})); }, "PUT",
       CFG "/response-actions/challenge-actions/a1/google-recaptcha-secret-key", "",
       R"({"googleReCaptchaSecretKey":"s3cr3t"})", 204, "", "", nullptr},

      // Orders, sent as given.
      {"GetCustomBotCategorySequence", [](Truvam& c) { return Encoded(c.GetCustomBotCategorySequence(Bg(), {7, 3})); },
       "GET", CFG "/custom-bot-category-sequence", "", "", 200, R"({"sequence":["c2","c1"]})", "", nullptr},
      {"UpdateCustomBotCategorySequence",
       [](Truvam& c) {
         // The repeated c2 must survive: the client sends an order as given and neither sorts it
         // nor drops duplicates.
         return Encoded(c.UpdateCustomBotCategorySequence(Bg(), {7, 3, Strings({"c2", "c1", "c2"})}));
       },
       "PUT", CFG "/custom-bot-category-sequence", "", R"({"sequence":["c2","c1","c2"]})", 200,
       R"({"sequence":["c2","c1","c2"]})", "", nullptr},
      {"GetCustomBotCategoryItemSequence",
       [](Truvam& c) { return Encoded(c.GetCustomBotCategoryItemSequence(Bg(), {7, 3, "cat1"})); }, "GET",
       CFG "/custom-bot-categories/cat1/custom-bot-category-item-sequence", "", "", 200, R"({"sequence":["b1"]})",
       "", nullptr},
      {"UpdateCustomBotCategoryItemSequence",
       [=](Truvam& c) { return Encoded(c.UpdateCustomBotCategoryItemSequence(Bg(), items)); }, "PUT",
       CFG "/custom-bot-categories/cat1/custom-bot-category-item-sequence", "", R"({"sequence":["b2","b1"]})", 200,
       R"({"sequence":["b2","b1"]})", "", nullptr},
      {"GetContentProtectionRuleSequence",
       [](Truvam& c) { return Encoded(c.GetContentProtectionRuleSequence(Bg(), {7, 3, "p1"})); }, "GET",
       POL "/content-protection-rule-sequence", "", "", 200, R"({"contentProtectionRuleSequence":["r1"]})", "",
       nullptr},
      {"UpdateContentProtectionRuleSequence",
       [=](Truvam& c) { return Encoded(c.UpdateContentProtectionRuleSequence(Bg(), rules)); }, "PUT",
       POL "/content-protection-rule-sequence", "", R"({"contentProtectionRuleSequence":["r2","r1"]})", 200,
       R"({"contentProtectionRuleSequence":["r2","r1"]})", "", nullptr},
      {"GetCustomClientSequence", [](Truvam& c) { return Encoded(c.GetCustomClientSequence(Bg(), {{7, 3}})); },
       "GET", CFG "/custom-client-sequence", "", "", 200,
       R"({"sequence":["cc1"],"validation":{"errors":[],"notices":[{"title":"t","type":"n","detail":"d"}],"warnings":[]}})",
       "", nullptr},
      {"UpdateCustomClientSequence",
       [](Truvam& c) { return Encoded(c.UpdateCustomClientSequence(Bg(), {7, 3, Strings({"cc2", "cc1"})})); }, "PUT",
       CFG "/custom-client-sequence", "", R"({"sequence":["cc2","cc1"]})", 200, R"({"sequence":["cc2","cc1"]})", "",
       nullptr},

      {"GetResponseActionList", [](Truvam& c) { return Encoded(c.GetResponseActionList(Bg(), {7, 3, ""})); }, "GET",
       CFG "/response-actions", "", "", 200,
       R"({"responseActions":[{"actionId":"a1","actionType":"challenge"},{"actionId":"a2","actionType":"deny"}]})",
       "", nullptr},
  };
}

// The success path of the whole table: each row's own status, with its answer decoded and encoded
// again.
TEST(TruvamTest, EachOperationSendsItsRequestAndDecodesItsAnswer) {
  apitest::ExpectEachOperation(apitest::Rows(Cases(), Client));
}

// Any status but the operation's own, 2xx included, is the API error record itself, unwrapped.
TEST(TruvamTest, AnyOtherStatusIsTheErrorRecordUnwrapped) {
  // The body claims status 500, but the record's StatusCode has to be the HTTP status. The
  // expected text is made from title, type and detail alone, so the claimed status does not show
  // in it.
  apitest::ExpectEachUnexpectedStatus(
      apitest::Rows(Cases(), Client), ErrInvalidStruct,
      R"({"type":"https://problems.example.net/x","title":"Conflict","detail":"d","status":500})",
      apitest::IsTheRecord<Error>("Title: Conflict; Type: https://problems.example.net/x; Detail: d"));
}

// The exchange failure of each operation names it and keeps the session's error as its cause.
TEST(TruvamTest, ExchangeFailuresNameTheOperation) {
  // Each row gets a Platform of its own, so one operation's answer can't serve another.
  for (const Case& c : Cases()) {
    if (c.status == 204) continue;  // nothing to decode
    SCOPED_TRACE(c.name);
    Platform p;
    // The answer has the operation's own status, so it gets past the status check and fails in
    // decoding. Any other status would lead to the API error record instead.
    p.AnswerAll(c.status, "not json");
    Result<std::string> got = c.call(*Client(p.session));
    ASSERT_FALSE(got.ok());
    // rfind with position 0 can match only at the start, so this is a prefix test; what the JSON
    // parser adds after the prefix is left open.
    EXPECT_EQ(got.error().Message().rfind(c.name + " request failed: unmarshaling output: ", 0), 0u) << got.error();
    EXPECT_TRUE(Is(got.error(), session::ErrUnmarshalingOutput));
    // A body that can't be decoded is not an API error record, so a caller who asks for one must
    // get null.
    EXPECT_EQ(As<Error>(got.error()), nullptr);
  }
}

// The payload breaks off after a key. Raw JSON is not checked when the request is filled in; the
// fault shows when the body is marshaled.
TEST(TruvamTest, APayloadThatIsNotJSONFailsWhileTheRequestIsMade) {
  Platform p;
  Result<Object> got = Client(p.session)->CreateCustomDenyAction(Bg(), {7, 3, json::Raw{"{\"a\":"}});
  ASSERT_FALSE(got.ok());
  // The text starts with the operation's own "failed to create" wording, which TRUVAM_OP_OVERRIDE
  // builds from its name, followed by the session's marshaling error.
  EXPECT_EQ(got.error().Message().rfind("failed to create CreateCustomDenyAction request: failed to marshal request "
                                        "body: marshaling input: ",
                                        0),
            0u)
      << got.error();
  EXPECT_TRUE(Is(got.error(), session::ErrMarshalingInput));
  // The failure comes before the exchange, so the platform must have seen no request.
  EXPECT_EQ(p.fp.RequestCount(), 0u);
}

TEST(TruvamTest, InvalidRequestsFailBeforeSending) {
  // All missing fields are reported at once, sorted by name; a zero number, an empty text and an
  // empty list each count as blank. There are two layouts: most requests join the fields with "; "
  // and end with a full stop, while those marked "a field a line" use line breaks and no full
  // stop. A list's empty filter is no fault: {0, 3, ""} reports ConfigID alone.
  const std::vector<apitest::Invalid<Truvam>> cases = {
      {"every field of an update",
       [](Truvam& c) { return Drop(c.UpdateServeAlternateAction(Bg(), {})); },
       "ActionID: cannot be blank; ConfigID: cannot be blank; JsonPayload: cannot be blank; Version: cannot be blank."},
      {"a list names its scope, never its filter",
       [](Truvam& c) { return Drop(c.GetCustomDefinedBotList(Bg(), {0, 3, ""})); }, "ConfigID: cannot be blank."},
      {"a policy list", [](Truvam& c) { return Drop(c.GetTransactionalEndpointList(Bg(), {7, 3, "", "op"})); },
       "SecurityPolicyID: cannot be blank."},
      {"one object", [](Truvam& c) { return Drop(c.GetCustomDefinedBot(Bg(), {7, 3, ""})); },
       "BotID: cannot be blank."},
      {"every field of a policy action",
       [](Truvam& c) { return Drop(c.UpdateTivrakBotCategoryAction(Bg(), {})); },
       "CategoryID: cannot be blank; ConfigID: cannot be blank; JsonPayload: cannot be blank; SecurityPolicyID: "
       "cannot be blank; Version: cannot be blank."},
      {"the analytics payload in capitals", [](Truvam& c) { return Drop(c.UpdateBotAnalyticsSettings(Bg(), {7, 3, {}})); },
       "JSONPayload: cannot be blank."},
      {"the cookie payload", [](Truvam& c) { return Drop(c.UpdateBotAnalyticsCookie(Bg(), {7, 3, {}})); },
       "JsonPayload: cannot be blank."},
      {"injection rules, a field a line", [](Truvam& c) { return Drop(c.UpdateChallengeInjectionRules(Bg(), {{0, 3, {}}})); },
       "ConfigID: cannot be blank\nJsonPayload: cannot be blank"},
      {"custom client order, a field a line",
       [](Truvam& c) { return Drop(c.UpdateCustomClientSequence(Bg(), {0, 3, {}})); },
       "ConfigID: cannot be blank\nSequence: cannot be blank"},
      {"item order, a field a line",
       [](Truvam& c) { return Drop(c.UpdateCustomBotCategoryItemSequence(Bg(), {7, 0, "", {}})); },
       "CategoryID: cannot be blank\nSequence: cannot be blank\nVersion: cannot be blank"},
      {"category order", [](Truvam& c) { return Drop(c.UpdateCustomBotCategorySequence(Bg(), {7, 3, json::List<std::string>::Empty()})); },
       "Sequence: cannot be blank."},
      {"rule order", [](Truvam& c) { return Drop(c.UpdateContentProtectionRuleSequence(Bg(), {7, 3, "p1", {}})); },
       "ContentProtectionRuleSequence: cannot be blank."},
      {"secret key", [](Truvam& c) { return c.UpdateGoogleReCaptchaSecretKey(Bg(), {7, 3, "a1", ""}); },
       "SecretKey: cannot be blank."},
      {"recategorized bot", [](Truvam& c) { return Drop(c.CreateRecategorizedTivrakDefinedBot(Bg(), {7, 3, "b1", ""})); },
       "CategoryID: cannot be blank."},
      {"coverage of a configuration without its version",
       [](Truvam& c) { return Drop(c.GetBotEndpointCoverageReport(Bg(), {7, 0, ""})); }, "Version: cannot be blank."},
      {"coverage of a version without its configuration",
       [](Truvam& c) { return Drop(c.GetBotEndpointCoverageReport(Bg(), {0, 3, ""})); }, "ConfigID: cannot be blank."},
  };
  // The prefix is the text of ErrInvalidStruct, which Impl hands to the frame through
  // StructValidation(); no operation name stands before it.
  apitest::ExpectEachInvalid(apitest::Rows(cases, Client), ErrInvalidStruct,
                             {.prefix = "struct validation: ", .only_cause = true});
}

TEST(TruvamTest, AnIDIsItsExactText) {
  // Hides the file's Case, the operation row, within this test.
  struct Case {
    std::string json, want;
  };
  // 18446744073709551615 is the largest uint64_t; it fits neither int64_t nor a double's exact
  // range, so it passes only as an unsigned integer. The last two rows are the same whole number
  // written with a fraction and with an exponent, and both must give plain digits.
  const std::vector<Case> cases = {
      {R"("a1b2")", "a1b2"},
      {"1234567", "1234567"},
      {"18446744073709551615", "18446744073709551615"},
      {"-3", "-3"},
      {"1234567.0", "1234567"},
      {"1.234567e6", "1234567"},
  };
  for (const Case& c : cases) {
    Result<json::Any> v = json::Any::Parse(c.json);
    ASSERT_TRUE(v.ok()) << c.json;
    Result<std::string> got = IDText(*v);
    ASSERT_TRUE(got.ok()) << c.json << ": " << got.error().Message();
    EXPECT_EQ(*got, c.want) << c.json;
  }
  // Each of these leaves the switch without a text: the empty string fails the check in its own
  // case, 1.5 is no whole number, and null, true, the array and the object have no case of their
  // own.
  for (std::string_view refused : {"null", R"("")", "1.5", "true", "[1]", "{}"}) {
    Result<json::Any> v = json::Any::Parse(refused);
    ASSERT_TRUE(v.ok()) << refused;
    EXPECT_FALSE(IDText(*v).ok()) << refused;
  }
  // A default Any is null, and the refusal quotes the value as JSON.
  EXPECT_EQ(IDText(json::Any()).error().Message(), "null is no object ID") << "a missing ID, never <nil>";
}

// List reads narrow the answer on the client: exact, case-sensitive, every match in the answer's
// order; no match, or no list, leaves the list absent; an ID the platform gives as a whole number
// is its digits, and an entry with neither a text nor such a number never matches.
TEST(TruvamTest, ListsAreFilteredOnTheClient) {
  // One list with two exact matches for a1 and the near misses around them: another letter case, a
  // trailing blank, an entry without an ID and a numeric ID. The n values tell the two matches
  // apart, so their order can be checked.
  const std::string actions =
      R"({"customDenyActions":[{"actionId":"a1","n":1},{"actionId":"A1"},{"actionId":"a1 "},{"n":4},)"
      R"({"actionId":7},{"actionId":"a1","n":6}]})";
  // One list read: the body the platform answers with, the call with its filter, and the JSON that
  // the narrowed result must encode to.
  struct F {
    std::string name;
    std::string answer;
    std::function<Result<std::string>(Truvam&)> call;
    std::string encoded;
  };
  // Without a filter RunList leaves the decoded list alone, so [] stays []. With a filter and no
  // match, a new list that was never filled replaces it and encodes as null, as does a list whose
  // key the answer lacks. Filter 7001 matches 7001, "7001" and 7001.0, but not 70010, 7001.5 or
  // true. The catalogue of categories is compared by categoryName, not by an ID. Typed entries go
  // through the IdOf overload that reads BotID and ignores the key.
  const std::vector<F> cases = {
      {"no filter: the answer as it is", actions,
       [](Truvam& c) { return Encoded(c.GetCustomDenyActionList(Bg(), {7, 3, ""})); },
       R"({"customDenyActions":[{"actionId":"a1","n":1},{"actionId":"A1"},{"actionId":"a1 "},{"n":4},)"
       R"({"actionId":7},{"actionId":"a1","n":6}]})"},
      {"every exact match", actions, [](Truvam& c) { return Encoded(c.GetCustomDenyActionList(Bg(), {7, 3, "a1"})); },
       R"({"customDenyActions":[{"actionId":"a1","n":1},{"actionId":"a1","n":6}]})"},
      {"a number's digits", R"({"categories":[{"categoryId":7001,"n":1},{"categoryId":"7001"},{"categoryId":7001.0},)"
                            R"({"categoryId":70010},{"categoryId":7001.5},{"categoryId":true}]})",
       [](Truvam& c) { return Encoded(c.GetCustomBotCategoryList(Bg(), {7, 3, "7001"})); },
       R"({"categories":[{"categoryId":7001,"n":1},{"categoryId":"7001"},{"categoryId":7001}]})"},
      {"letter case matters", R"({"customDenyActions":[{"actionId":"A1"}]})",
       [](Truvam& c) { return Encoded(c.GetCustomDenyActionList(Bg(), {7, 3, "a1"})); },
       R"({"customDenyActions":null})"},
      {"an empty list stays empty", R"({"serveAlternateActions":[]})",
       [](Truvam& c) { return Encoded(c.GetServeAlternateActionList(Bg(), {7, 3, ""})); },
       R"({"serveAlternateActions":[]})"},
      {"no list key", R"({"other":[]})",
       [](Truvam& c) { return Encoded(c.GetTivrakBotCategoryList(Bg(), {""})); }, R"({"categories":null})"},
      {"catalogue by name", R"({"categories":[{"categoryName":"abc"},{"categoryName":"ABC"},{"categoryName":"abc "}]})",
       [](Truvam& c) { return Encoded(c.GetTivrakBotCategoryList(Bg(), {"abc"})); },
       R"({"categories":[{"categoryName":"abc"}]})"},
      {"typed entries", R"({"recategorizedBots":[{"botId":"b1","customBotCategoryId":"c1"},{"botId":"b2"},)"
                        R"({"botId":"b1","customBotCategoryId":"c2"}]})",
       [](Truvam& c) { return Encoded(c.GetRecategorizedTivrakDefinedBotList(Bg(), {7, 3, "b1"})); },
       R"({"recategorizedBots":[{"botId":"b1","customBotCategoryId":"c1"},{"botId":"b1","customBotCategoryId":"c2"}]})"},
      {"policy actions", R"({"actions":[{"detectionId":"d1"},{"detectionId":"d2"}]})",
       [](Truvam& c) { return Encoded(c.GetBotDetectionActionList(Bg(), {7, 3, "p1", "d2"})); },
       R"({"actions":[{"detectionId":"d2"}]})"},
      {"coverage by operation", R"({"operations":[{"operationId":"o1"},{"operationId":"o2"}]})",
       [](Truvam& c) { return Encoded(c.GetBotEndpointCoverageReport(Bg(), {0, 0, "o9"})); }, R"({"operations":null})"},
  };
  for (const F& f : cases) {
    SCOPED_TRACE(f.name);
    Platform p;
    p.AnswerAll(200, f.answer);
    Result<std::string> got = f.call(*Client(p.session));
    ASSERT_TRUE(got.ok()) << got.error();
    // Comparing the encoded text checks the entries, their order, and null against [] in one step.
    EXPECT_EQ(*got, f.encoded);
    EXPECT_EQ(p.fp.LastRequest().raw_query, "") << "the filter is not sent";
  }
}

// With both numbers zero the configuration part is left out of the path. This is the one request
// of the client whose scope may be missing; setting only one of the two is refused, as the invalid
// requests above show.
TEST(TruvamTest, CoverageOfTheAccountWithoutAConfiguration) {
  Platform p;
  p.AnswerAll(200, R"({"operations":[]})");
  ASSERT_TRUE(Client(p.session)->GetBotEndpointCoverageReport(Bg(), {}).ok());
  EXPECT_EQ(p.fp.LastRequest().raw_path, "/appsec/v1/bot-endpoint-coverage-report");
}

// Two updates also accept 201 and 204; 204 has no body and gives an absent object.
TEST(TruvamTest, UpdatesWithThreeSuccessStatuses) {
  using Update = std::function<Result<Object>(Truvam&)>;
  // Both updates are also rows of Cases(), which covers their answer with 200.
  for (const auto& [name, update] : std::vector<std::pair<std::string, Update>>{
           {"client-side security", [](Truvam& c) { return c.UpdateClientSideSecurity(Bg(), {7, 3, kPayload}); }},
           {"custom code", [](Truvam& c) { return c.UpdateCustomCode(Bg(), {7, 3, kPayload}); }}}) {
    // A 201 decodes its body like a 200; a 204 leaves the object absent, which encodes as null,
    // not as {}.
    for (const auto& [status, encoded] :
         std::vector<std::pair<int, std::string>>{{201, R"({"a":1})"}, {204, "null"}}) {
      SCOPED_TRACE(name + " answered " + std::to_string(status));
      Platform p;
      p.AnswerAll(status, status == 204 ? "" : R"({"a":1})");
      Result<Object> got = update(*Client(p.session));
      ASSERT_TRUE(got.ok()) << got.error();
      EXPECT_EQ(*json::Marshal(*got), encoded);
    }
  }
}

TEST(TruvamTest, TheSecretKeyIsInNoLogLine) {
  // Tracing is turned on because it writes the request dump to the log, the place where the key
  // could appear.
  Platform p({session::WithHTTPTracing(true)});
  p.AnswerAll(204, "");
  ASSERT_TRUE(Client(p.session)->UpdateGoogleReCaptchaSecretKey(Bg(), {7, 3, "a1", "s3cr3t-value"}).ok());
  // The platform must still get the real key: hiding it concerns the log, not the request.
  EXPECT_EQ(p.fp.LastRequest().body, R"({"googleReCaptchaSecretKey":"s3cr3t-value"})");
  const std::string log = p.lines.All();
  // These two checks keep the last one from passing for nothing. If no dump were written, the key
  // would be missing from the log as well, so the operation's name and the field's name must be
  // found first.
  EXPECT_NE(log.find("UpdateGoogleReCaptchaSecretKey"), std::string::npos);
  EXPECT_NE(log.find("googleReCaptchaSecretKey"), std::string::npos) << "the dump is there: " << log;
  EXPECT_EQ(log.find("s3cr3t-value"), std::string::npos) << log;
}

TEST(TruvamTest, ErrorRecords) {
  // One error answer and the text its record must have.
  struct D {
    std::string name;
    Reply reply;
    std::string text;
  };
  // A body that is not JSON still gives a record: a fixed title, an empty type, and the body as
  // the detail, with HTML entities decoded but tags kept, so "&amp;amp;" comes out as "&". In the
  // last row two sub-errors without details still leave their brackets and separators, which makes
  // the detail "d: [,  ]".
  for (const D& d : std::vector<D>{
           {"empty body", Reply(500, "", {}, "text/plain"),
            "Title: Failed to unmarshal error body. Vastrel API failed. Check details for more information.; Type: ; "
            "Detail: "},
           {"HTML", Reply(502, "<p>Tom &amp; Jerry</p>", {}, "text/html"),
            "Title: Failed to unmarshal error body. Vastrel API failed. Check details for more information.; Type: ; "
            "Detail: <p>Tom & Jerry</p>"},
           {"empty sub-details", Reply(409, R"({"title":"T","type":"y","detail":"d","status":500,"errors":[{},{}]})"),
            "Title: T; Type: y; Detail: d: [,  ]"}}) {
    SCOPED_TRACE(d.name);
    Platform p;
    p.fp.Expect("GET", "/appsec/v1/configs/7/versions/3/custom-clients/c1").Reply(d.reply);
    Result<Object> got = Client(p.session)->GetCustomClient(Bg(), {7, 3, "c1"});
    ASSERT_FALSE(got.ok());
    // The expected status is the reply's own. In the last row that is 409, although the body says
    // 500.
    apitest::ExpectTheRecord<Error>(got.error(), d.reply.status, d.text);
  }

  Error a;
  a.StatusCode = 409;
  a.Title = "Conflict";
  // One blank sub-error, so that the comparison also runs over records with nested ones.
  a.Errors = std::vector<Error>(1);
  Error b = a;
  Error c = a;
  // Only the status differs from the first record while the text is the same, so matching by text
  // alone would wrongly accept it.
  c.StatusCode = 400;
  apitest::ExpectMatchesItsEqualsOnly(a, b, {c});
}

}  // namespace
}  // namespace tivrak::apiclient::truvam
