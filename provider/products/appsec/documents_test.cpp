/*
 * Pins the exact text the document helpers write and the diagnostics their rules give. The
 * payload, state and comparison tests call the helpers directly on small JSON texts, while the
 * plan test builds a resource with two fixed attributes and one document and runs it through the
 * SDK's test driver. Expected strings are compared byte for byte, so a change in key order, number
 * form or escaping shows up here.
 */
#include "provider/products/appsec/documents.h"

#include <gtest/gtest.h>

#include "provider/products/appsec/validators.h"
#include "tfplugin/sdk/test_util.h"

namespace tivrak::provider::products::appsec {
namespace {

namespace sdk = tfplugin::sdk;

TEST(Documents, PayloadIsTheObjectReencodedWithItsID) {
  struct Case {
    std::string text, key, value, want;
  };
  // In order: an ID is added, an ID already there is replaced, and an empty key only re-encodes
  // the text. The fourth case has a whole number above the signed 64-bit range that must keep all
  // its digits, while 1.50 shortens to 1.5. In the last, the later of two duplicate members wins.
  const std::vector<Case> cases = {
      {R"({"name":"x"})", "operationId", "op1", R"({"name":"x","operationId":"op1"})"},
      {R"({"operationId":"old", "name":"x"})", "operationId", "op1", R"({"name":"x","operationId":"op1"})"},
      {R"({"b":1, "a":[true]})", "", "", R"({"a":[true],"b":1})"},
      {R"({"n":12345678901234567890,"f":1.50,"t":"<a&b>"})", "", "",
       R"({"f":1.5,"n":12345678901234567890,"t":"\u003ca\u0026b\u003e"})"},
      {R"({"a":1,"a":2})", "", "", R"({"a":2})"},
  };
  for (const Case& c : cases) {
    Result<std::string> got = ObjectPayload(c.text, c.key, c.value);
    ASSERT_TRUE(got.ok()) << c.text << ": " << got.error().Message();
    EXPECT_EQ(*got, c.want) << c.text;
  }
  // These are valid JSON of the wrong kind, then a cut-off object and empty text. An ID is passed
  // on purpose: null must be refused and not turned into an object that holds only the ID.
  for (std::string_view refused : {"[1,2]", "null", "3", R"("x")", "{", ""}) {
    EXPECT_FALSE(ObjectPayload(refused, "operationId", "op1").ok()) << refused;
  }
}

TEST(Documents, StateTextLeavesOutWhatIsDropped) {
  json::Map<json::Any> object;
  ASSERT_TRUE(json::Unmarshal(R"({"z":{"b":1,"a":2},"metadata":{"configId":1},"a":"<"})", object).ok());
  // Keys are sorted inside `z` as well as at the top. The next call passes the same `object` and
  // still finds `metadata`, which holds because DocumentText works on a copy.
  EXPECT_EQ(*DocumentText(object, {"metadata"}), R"({"a":"\u003c","z":{"a":2,"b":1}})");
  EXPECT_EQ(*DocumentText(object), R"({"a":"\u003c","metadata":{"configId":1},"z":{"a":2,"b":1}})");
  EXPECT_EQ(*DocumentText(json::Map<json::Any>{}, {"metadata"}), "null") << "no object";
}

TEST(Documents, StoredAnswerKeepsThePriorDocumentsMembers) {
  json::Map<json::Any> answer;
  ASSERT_TRUE(json::Unmarshal(R"({"a":1,"defaults":{"x":1},"metadata":{"c":1},"b":[2]})", answer).ok());
  // The prior's values, 0 and [1], differ from the answer's, so the result shows that values come
  // from the answer and only the choice of members from the prior.
  EXPECT_EQ(*StoredDocument(answer, R"({"b":[1],"a":0})", {"metadata"}), R"({"a":1,"b":[2]})")
      << "what the platform added is left out after a write";
  EXPECT_EQ(*StoredDocument(answer, "", {"metadata"}), R"({"a":1,"b":[2],"defaults":{"x":1}})")
      << "an import keeps the whole answer";
  // A prior of "null" is not empty text, yet it restricts nothing either. With no dropped names,
  // `metadata` stays as well.
  EXPECT_EQ(*StoredDocument(answer, "null", {}), R"({"a":1,"b":[2],"defaults":{"x":1},"metadata":{"c":1}})");
  json::Map<json::Any> nested;
  ASSERT_TRUE(json::Unmarshal(R"({"a":{"b":[{"c":1,"d":0}],"d":0}})", nested).ok());
  // `d` is left out in two places, beside `b` and inside the list element, so the filter has to
  // follow lists as well as objects.
  EXPECT_EQ(*StoredDocument(nested, R"({"a":{"b":[{"c":1}]}})"), R"({"a":{"b":[{"c":1}]}})")
      << "what the platform added within a member is left out too";
}

TEST(Documents, EqualTextsIgnoringMembers) {
  const std::vector<std::string> none, ids = {"operationId", "metadata"};
  struct Case {
    std::string a, b;
    // A reference to one of the two lists declared above, which therefore have to outlive `cases`.
    const std::vector<std::string>& ignored;
    bool equal;
  };
  // 1 and 1.0 count as equal, but list order and the difference between 1 and "1" matter. Text
  // that does not parse is unequal even to itself. An ignored name counts again once it is nested,
  // as the `operationId` inside `a` shows.
  const std::vector<Case> cases = {
      {R"({"a":1,"b":[1,2]})", "{ \"b\": [1, 2],\n  \"a\": 1.0 }", none, true},
      {"[1,2]", "[2,1]", none, false},
      {R"({"a":1})", R"({"a":"1"})", none, false},
      {"{x", "{x", none, false},
      {"", R"({"a":1})", none, false},
      {R"({"a":1})", R"({"a":1,"operationId":"op1","metadata":{}})", ids, true},
      {R"({"a":1})", R"({"a":1,"operationId":"op1"})", none, false},
      {R"({"a":1})", R"({"a":2,"operationId":"op1"})", ids, false},
      {R"({"a":{"operationId":1}})", R"({"a":{}})", ids, false},
      {"{x", "{x", ids, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(JSONDocumentsEqual(c.a, c.b, c.ignored), c.equal) << c.a << " / " << c.b;
}

TEST(Documents, AnExistingResourceKeepsItsIDAttributes) {
  sdk::Resource r;
  r.schema = {{"config_id", sdk::Int().Required()},
              {"security_policy_id", sdk::String().Required()},
              {"document", JSONDocumentAttr().Required()}};
  // `document` has no such rule, so the plan further down that changes only the document is
  // expected to give no diagnostics.
  r.rules = {Unchanged("product", "config_id"), Unchanged("product", "security_policy_id")};
  sdk::testutil::OneResource t(r);
  // An empty `prior` stands for a resource that does not exist yet and is planned from null. The
  // result is the diagnostics' summaries in one string, joined by " | " when there are several.
  auto planned = [&t](const std::string& prior, const std::string& config) {
    return sdk::testutil::Summaries(t.Plan(prior.empty() ? t.Null() : t.J(prior), t.J(config)).diagnostics);
  };
  const std::string prior = R"({"id":"12:p1","config_id":12,"security_policy_id":"p1","document":"{}"})";
  EXPECT_EQ(planned(prior, R"({"config_id":13,"security_policy_id":"p1","document":"{}"})"),
            "config_id value 13 specified in configuration differs from resource ID's value 12");
  // Each rule reports on its own, so changing both attributes gives two refusals and not just the
  // first.
  EXPECT_EQ(planned(prior, R"({"config_id":13,"security_policy_id":"p2","document":"{}"})"),
            "config_id value 13 specified in configuration differs from resource ID's value 12 | "
            "security_policy_id value p2 specified in configuration differs from resource ID's value p1");
  EXPECT_EQ(planned(prior, R"({"config_id":12,"security_policy_id":"p1","document":"{\"a\":1}"})"), "");
  // With no prior state there is no earlier value to hold to, so the same IDs that were refused
  // above pass.
  EXPECT_EQ(planned("", R"({"config_id":13,"security_policy_id":"p2","document":"{}"})"), "") << "a create";
  EXPECT_TRUE(sdk::testutil::Summaries(
                  t.Validate(t.J(R"({"config_id":12,"security_policy_id":"p1","document":"{x"})")))
                  .starts_with("\"document\" contains an invalid JSON: "));
}

// A document stored as its record reads it compares with the configured text as that record: the
// import section says the plan after an import of the same record changes nothing (the rate
// policy's, reputation profile's and match target's imports hold it), not that it updates.
TEST(Documents, ARecordImportSaysTheSameRecordPlansNothing) {
  const tfplugin::value::ImportStores stores = RecordImported("match_target");
  EXPECT_NE(stores.apply.find("the same record plans no change"), std::string::npos) << stores.apply;
  // This is the opening of WholeAnswerImported's `apply` text, so finding it would mean
  // RecordImported had stopped replacing that field.
  EXPECT_EQ(stores.apply.find("The plan after it updates"), std::string::npos) << stores.apply;
  EXPECT_NE(stores.match.find("the plan after the import is empty"), std::string::npos) << stores.match;
}

}  // namespace
}  // namespace tivrak::provider::products::appsec
