// The property functions that call the platform (look-ups, fetches, version edits and the group
// move) against scripted answers of the fake platform, and the pure ones around them: log
// fields, hostname flattening, version numbers and network names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
#include <nlohmann/json.hpp>

#include "apiclient/iam/iam.h"
#include "base/clock.h"
#include "provider/core/meta/meta.h"
#include "provider/products/property/errors.h"
#include "provider/products/property/internal.h"
#include "testing/apitest/apitest.h"

namespace tivrak::provider::products::property {
namespace {

namespace tumvel = apiclient::tumvel;
namespace sdk = tfplugin::sdk;
using Json = nlohmann::json;
using ::testing::HasSubstr;

// Both clients are built on the session of the same fake platform, so whatever they send is
// matched against the answers scripted in platform_.fp and recorded there. Members are initialised
// in the order they are declared: platform_ has to stay above client_ and iam_, and clock_ above
// ctx_.
class CallsTest : public ::testing::Test {
 protected:
  CallsTest()
      : client_(tumvel::Client(platform_.session, true)), iam_(apiclient::iam::Client(platform_.session)) {}

  // Lists the recorded requests one per line, for use as a failure message: a wrong count or an
  // unmatched request then shows what was really sent.
  std::string Paths() const {
    std::string out;
    for (const auto& r : platform_.fp.Requests()) out += r.method + " " + r.Target() + "\n";
    return out;
  }

  testing::apitest::Platform platform_;
  std::unique_ptr<tumvel::TUMVEL> client_;
  std::unique_ptr<apiclient::iam::ClientRecord> iam_;
  // The code under test pauses on this clock through ctx_, so a test can check the total wait with
  // Slept().
  std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
  Context ctx_ = Context::WithClock(clock_);
};

// ---- look-ups ----

TEST_F(CallsTest, GroupsContractsAndProductsAreLookedUpByExactID) {
  // grp_1 is the beginning of grp_15 and stands first in the list, so a look-up of 15 that
  // compared less than the whole ID could stop at the wrong group. The bare 15 must become grp_15
  // before it is compared.
  platform_.fp.Expect("GET", "/tumvel/v1/groups")
      .Reply(200, R"({"groups":{"items":[{"groupId":"grp_1"},{"groupId":"grp_15","groupName":"fifteen"}]}})");
  platform_.fp.Expect("GET", "/tumvel/v1/contracts")
      .Reply(200, R"({"contracts":{"items":[{"contractId":"ctr_1"}]}})");
  platform_.fp.Expect("GET", "/tumvel/v1/products")
      .WithQuery("contractId=ctr_1")
      .Reply(200, R"({"products":{"items":[{"productId":"prd_Web"}]}})");

  auto group = GetGroup(ctx_, *client_, "15");
  ASSERT_TRUE(group.ok()) << group.error();
  EXPECT_EQ(group->GroupName, "fifteen");
  // The list holds ctr_1, yet 1 is not found: a contract ID is compared exactly as given, unlike a
  // group ID, which may come without its prefix.
  auto contract = GetContract(ctx_, *client_, "1");
  ASSERT_FALSE(contract.ok());
  EXPECT_EQ(contract.error().Message(), "contract not found: 1") << "no prefix is added to a contract";
  EXPECT_TRUE(Is(contract.error(), ErrContractNotFound));
  auto product = GetProduct(ctx_, *client_, "prd_Site", "ctr_1");
  ASSERT_FALSE(product.ok());
  EXPECT_EQ(product.error().Message(), "product not found: prd_Site");

  // The look-ups above have already been recorded, so the count is taken here and compared
  // afterwards. An empty contract ID has to be refused before any request goes out.
  const size_t before = platform_.fp.RequestCount();
  auto no_contract = GetProduct(ctx_, *client_, "prd_Web", "");
  ASSERT_FALSE(no_contract.ok());
  EXPECT_TRUE(Is(no_contract.error(), ErrProductNoContract));
  EXPECT_EQ(platform_.fp.RequestCount(), before);
}

// Callers have to match ErrFetchingGroups. The client's own error survives in the message but not
// in the chain, so a test for tumvel::ErrGetGroups does not match, and code that branches on it
// would miss this failure.
TEST_F(CallsTest, AFailedGroupListIsMatchedByThePackageError) {
  platform_.fp.Expect("GET", "/tumvel/v1/groups").Reply(500, R"({"title":"boom"})");
  auto group = GetGroup(ctx_, *client_, "1");
  ASSERT_FALSE(group.ok());
  EXPECT_TRUE(Is(group.error(), ErrFetchingGroups));
  EXPECT_FALSE(Is(group.error(), tumvel::ErrGetGroups)) << "the client's error is text only here";
  EXPECT_THAT(group.error().Message(), HasSubstr("fetching groups: fetching groups: API error"));
}

// FindProperty works in two steps: a search by property name, then a read of the property with the
// property, contract and group IDs of the first hit. The search lists versions, so one property
// can fill several items; here prp_1 appears twice and is still read once.
TEST_F(CallsTest, FindPropertyReadsTheFirstHit) {
  platform_.fp.Expect("POST", "/tumvel/v1/search/find-by-value")
      .WithJsonBody(R"({"propertyName":"site"})")
      .Reply(
          200,
          R"({"versions":{"items":[{"propertyId":"prp_1","contractId":"ctr_1","groupId":"grp_2",)"
          R"("propertyVersion":2},{"propertyId":"prp_1","contractId":"ctr_1","groupId":"grp_2","propertyVersion":1}]}})");
  platform_.fp.Expect("GET", "/tumvel/v1/properties/prp_1")
      .WithQuery("contractId=ctr_1&groupId=grp_2")
      .Reply(200,
             R"({"properties":{"items":[{"propertyId":"prp_1","propertyName":"site","latestVersion":2}]}})");
  // The first search expectation demands a body that names site, so the search for other falls
  // through to this one, which sets no condition on the body.
  platform_.fp.Expect("POST", "/tumvel/v1/search/find-by-value").Reply(200, R"({"versions":{"items":[]}})");

  auto m = meta::New(platform_.session, tfplugin::hostlog::Default(), "test");
  ASSERT_TRUE(m.ok());
  auto found = FindProperty(ctx_, "site", **m);
  ASSERT_TRUE(found.ok()) << found.error();
  EXPECT_EQ(found->LatestVersion, 2);
  auto missing = FindProperty(ctx_, "other", **m);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().Message(), "property not found: other");
  // The three requests are the search and the read for site, then the search for other. An empty
  // search result ends the look-up, so no property read follows it.
  EXPECT_EQ(platform_.fp.RequestCount(), 3u) << Paths();
}

TEST(NetworkAliasTest, ShortFormsInAnyCase) {
  // Letter case is ignored, and one letter, a short form and the full word all lead to the same
  // upper-case name.
  const std::vector<std::pair<std::string, std::string>> known = {{"stag", "STAGING"},
                                                                  {"S", "STAGING"},
                                                                  {"staging", "STAGING"},
                                                                  {"Prod", "PRODUCTION"},
                                                                  {"p", "PRODUCTION"}};
  for (const auto& [in, out] : known) {
    auto n = NetworkAlias(in);
    ASSERT_TRUE(n.ok()) << in;
    EXPECT_EQ(*n, out);
  }
  // STAGINGX starts with a known name but is refused, so the whole text has to match. Empty text
  // is an error too and does not fall back to a default network.
  for (const char* in : {"QA", "", "STAGINGX"}) {
    auto n = NetworkAlias(in);
    ASSERT_FALSE(n.ok()) << in;
    EXPECT_EQ(n.error().Message(), "network not recognized");
  }
}

// The ver_ prefix is taken off at most once: ver_ver_1 leaves ver_1, which is not a number.
// Trailing letters, a prefix with nothing after it, empty text and a minus sign are refused with
// the same matchable error.
TEST(ParseVersionNumberTest, NumbersWithOrWithoutThePrefix) {
  EXPECT_EQ(*ParseVersionNumber("12"), 12);
  EXPECT_EQ(*ParseVersionNumber("ver_12"), 12);
  for (const char* bad : {"12a", "ver_", "", "ver_ver_1", "-1"}) {
    auto n = ParseVersionNumber(bad);
    ASSERT_FALSE(n.ok()) << bad;
    EXPECT_TRUE(Is(n.error(), ErrInvalidVersionNumber)) << bad;
  }
  // This number has 20 digits, while the largest signed 64-bit value, 9223372036854775807, has 19.
  // It must be reported as out of range, with the text quoted, and not wrap round or be cut off.
  auto huge = ParseVersionNumber("99999999999999999999");
  ASSERT_FALSE(huge.ok());
  EXPECT_THAT(huge.error().Message(), HasSubstr("\"99999999999999999999\" is outside the range of 64-bit whole numbers"));
}

// ---- fetches ----

constexpr const char* kVersions = R"({"propertyId":"prp_1","propertyName":"site","accountId":"act_1",
  "contractId":"ctr_1","groupId":"grp_2","assetId":"aid_9","versions":{"items":[
  {"propertyVersion":5,"stagingStatus":"INACTIVE","productionStatus":"INACTIVE","note":"five"},
  {"propertyVersion":4,"stagingStatus":"ACTIVE","productionStatus":"INACTIVE","note":"four"},
  {"propertyVersion":3,"stagingStatus":"DEACTIVATED","productionStatus":"ACTIVE","note":"three"},
  {"propertyVersion":2,"stagingStatus":"INACTIVE","productionStatus":"ACTIVE","note":"two"},
  {"propertyVersion":1,"stagingStatus":"INACTIVE","productionStatus":"DEACTIVATED","note":"one"}]}})";

// FetchProperty reads the version list once per call and resolves the version text against it. A
// number, with or without ver_, selects the item with that propertyVersion; a network name selects
// the first item whose status on that network is ACTIVE.
TEST_F(CallsTest, FetchPropertyChoosesAVersionFromTheList) {
  platform_.fp.Expect("GET", "/tumvel/v1/properties/prp_1/versions")
      .WithQuery("contractId=ctr_1&groupId=grp_2")
      .Reply(200, kVersions);
  struct Case {
    const char* version;
    int64_t chosen;  // 0: refused
    const char* note;
  };
  // Versions 3 and 2 are both ACTIVE on production, so prod shows that list order decides and
  // gives 3. The two refused texts fail differently: 7 is a valid number that the list lacks,
  // while next is no number and no network.
  const std::vector<Case> cases = {{"3", 3, "three"},      {"ver_2", 2, "two"}, {"prod", 3, "three"},
                                   {"STAGING", 4, "four"}, {"7", 0, ""},        {"next", 0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    auto got = FetchProperty(ctx_, *client_, "prp_1", "grp_2", "ctr_1", c.version);
    if (c.chosen == 0) {
      ASSERT_FALSE(got.ok());
      EXPECT_TRUE(Is(got.error(), ErrVersionNotFound));
      continue;
    }
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(got->version, c.chosen);
    EXPECT_EQ(got->property.Note, c.note);
    // Only the version and its note follow the choice. The latest and active versions describe the
    // whole property, so they are the same for each accepted case: 5 heads the list, and 4 is the
    // one item ACTIVE on staging.
    EXPECT_EQ(got->property.LatestVersion, 5);
    EXPECT_EQ(got->property.StagingVersion, 4);
    EXPECT_EQ(got->property.ProductionVersion, 3) << "the first active item of the list";
    EXPECT_EQ(got->property.AssetID, "aid_9");
    // The scripted answer has no property type, and that absence is kept as an empty optional
    // instead of turning into empty text.
    EXPECT_FALSE(got->property.PropertyType);
  }
  // A version text that is neither a number nor a network keeps why.
  auto text = FetchProperty(ctx_, *client_, "prp_1", "grp_2", "ctr_1", "next");
  // The same error also matches ErrVersionNotFound in the loop above, so a caller can test for
  // either the general failure or its cause.
  EXPECT_TRUE(Is(text.error(), ErrInvalidVersionNumber));
}

TEST_F(CallsTest, FetchesSendTheirRequestsAsTheReadNeedsThem) {
  // The read is made with an empty contract and group, so its query must be empty as well. The
  // answer supplies ctr_1 and grp_2, and the two fetches below take them from the returned
  // property for their own queries.
  platform_.fp.Expect("GET", "/tumvel/v1/properties/prp_1")
      .WithQuery("")
      .Reply(200,
             R"({"properties":{"items":[{"propertyId":"prp_1","groupId":"grp_2","contractId":"ctr_1"}]}})");
  platform_.fp.Expect("GET", "/tumvel/v1/properties/prp_1/versions/2/hostnames")
      .WithQuery("contractId=ctr_1&groupId=grp_2&includeCertStatus=true&validateHostnames=false")
      .Reply(200,
             R"({"hostnames":{"items":[{"cnameFrom":"a","cnameTo":"b","certProvisioningType":"DEFAULT"}]}})");
  // The rules answer carries its errors in a 200 reply. They are handed back as data beside the
  // rules and do not make the fetch fail, so a caller has to look at the errors list itself. The
  // top-level comments end up in the rules record.
  platform_.fp.Expect("GET", "/tumvel/v1/properties/prp_1/versions/2/rules")
      .WithQuery("contractId=ctr_1&groupId=grp_2&validateMode=full")
      .Reply(200, R"({"ruleFormat":"v2025-01-13","comments":"c","rules":{"name":"default"},
                     "errors":[{"type":"t","title":"bad","statusCode":0}]})");

  auto property = FetchLatestProperty(ctx_, *client_, "prp_1", "", "");
  ASSERT_TRUE(property.ok()) << property.error();
  auto hostnames = FetchPropertyVersionHostnames(ctx_, *client_, *property, 2);
  ASSERT_TRUE(hostnames.ok()) << hostnames.error() << Paths();
  ASSERT_EQ(hostnames->size(), 1u);
  auto rules = FetchPropertyVersionRules(ctx_, *client_, *property, 2);
  ASSERT_TRUE(rules.ok()) << rules.error();
  EXPECT_EQ(rules->rule_format, "v2025-01-13");
  EXPECT_EQ(rules->rules.Comments, "c");
  EXPECT_EQ(rules->rules.Rules.Name, "default");
  ASSERT_EQ(rules->errors.size(), 1u);
  EXPECT_EQ(rules->errors[0].Title, "bad");
  // This catches a request whose path or query differs from the script, even where the fetch
  // itself would have hidden it.
  EXPECT_EQ(platform_.fp.UnmatchedCount(), 0u) << Paths();
}

// ---- version edits ----

TEST_F(CallsTest, ACreateAnswered404NamesWhatIsMissing) {
  // A 404 to a create does not say which ID is unknown, so CreateProperty follows it with look-ups
  // of the group, contract and product to name the missing one.
  platform_.fp.Expect("POST", "/tumvel/v1/properties").Reply(404, R"({"title":"Not Found"})");
  platform_.fp.Expect("GET", "/tumvel/v1/groups").Reply(200, R"({"groups":{"items":[{"groupId":"grp_2"}]}})");
  platform_.fp.Expect("GET", "/tumvel/v1/contracts")
      .Reply(200, R"({"contracts":{"items":[{"contractId":"ctr_1"}]}})");
  platform_.fp.Expect("GET", "/tumvel/v1/products")
      .Reply(200, R"({"products":{"items":[{"productId":"prd_Web"}]}})");
  // The contract ctr_1 and the product prd_Web are both in the scripted lists, so grp_9 is the one
  // ID that can be reported as missing.
  tumvel::CreatePropertyRequest req{"ctr_1", "grp_9", {std::nullopt, "prd_Web", "site", "", false}};

  auto missing_group = CreateProperty(ctx_, *client_, req);
  ASSERT_FALSE(missing_group.ok());
  EXPECT_EQ(missing_group.error().Message(), "group not found: grp_9");

  // With grp_2 each look-up succeeds and there is nothing to name. The 404 of the create is then
  // returned, still matchable as ErrNotFound.
  req.GroupID = "grp_2";
  auto all_there = CreateProperty(ctx_, *client_, req);
  ASSERT_FALSE(all_there.ok());
  EXPECT_TRUE(Is(all_there.error(), tumvel::ErrNotFound)) << "the create's own error";

  // Reset also drops the requests recorded so far, so the count at the end covers this last create
  // alone.
  platform_.fp.Reset();
  platform_.fp.Expect("POST", "/tumvel/v1/properties")
      .Reply(400, R"({"title":"Bad Request","detail":"name taken"})");
  auto refused = CreateProperty(ctx_, *client_, req);
  ASSERT_FALSE(refused.ok());
  EXPECT_THAT(refused.error().Message(), HasSubstr("name taken"));
  EXPECT_EQ(platform_.fp.RequestCount(), 1u) << "no look-ups for another failure";
}

// A failed hostname write gets a specific message when two things hold together: the answer is one
// of the two known certificate refusals, and a hostname in the request asks for DEFAULT.
TEST_F(CallsTest, DefaultCertificateFailuresOfAHostnameWrite) {
  const std::string sbd = R"({"type":"https://problems.api.tivrak.com/tumvel/v0/property-version-hostname/)"
                          R"(default-cert-provisioning-unavailable","title":"no","status":403})";
  // The problem type here is a bare x, so it cannot be what marks this case; the answer is told
  // apart by its other parts, such as limitKey and the 429 status.
  const std::string limit =
      R"({"type":"x","title":"too many","limitKey":"DEFAULT_CERTS_PER_CONTRACT","remaining":0})";
  struct Case {
    std::string answer;
    int status;
    std::string type;
    std::string error;
  };
  // The first and last cases share the same 403 answer and differ in the hostname's certificate
  // type alone. With HARLO_MANAGED the explanation about DEFAULT would mislead, so the plain API
  // error is kept.
  const std::vector<Case> cases = {
      {sbd, 403, "DEFAULT",
       "updating hostnames: not possible to use cert_provisioning_type = 'DEFAULT' as secure-by-default is "
       "not "
       "enabled in this account"},
      {limit, 429, "DEFAULT",
       "updating hostnames: not possible to use cert_provisioning_type = 'DEFAULT' as the limit for DEFAULT "
       "certificates has been reached"},
      {sbd, 403, "HARLO_MANAGED", "updating hostnames: API error"},
  };
  tumvel::Property property;
  property.PropertyID = "prp_1";
  property.LatestVersion = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type + " " + std::to_string(c.status));
    // The cases script the same PUT route with different answers, so the previous one has to be
    // cleared first.
    platform_.fp.Reset();
    // Version 3 in the path comes from LatestVersion of the property passed in, which is the
    // version whose hostnames are written.
    platform_.fp.Expect("PUT", "/tumvel/v1/properties/prp_1/versions/3/hostnames").Reply(c.status, c.answer);
    tumvel::Hostname h;
    h.CnameFrom = "a";
    h.CnameTo = "b";
    h.CertProvisioningType = c.type;
    Status st = UpdatePropertyHostnames(ctx_, *client_, property, {h});
    ASSERT_FALSE(st.ok());
    EXPECT_THAT(st.error().Message(), HasSubstr(c.error));
  }
}

TEST(MapToHostnamesTest, CertificateSettingsOnlyForOSTREL) {
  // The element carries certificate settings whatever its type, so a difference between the
  // records comes from the mapping and not from the input. Its cname_type of CUSTOM is not passed
  // on: both records are sent with EDGE_HOSTNAME.
  const auto element = [](const std::string& type) {
    return sdk::Val(std::map<std::string, sdk::Val>{
        {"cname_from", "a"},
        {"cname_to", "b"},
        {"cert_provisioning_type", type},
        {"cname_type", "CUSTOM"},
        {"ostrel_cert_id", "12"},
        {"ostrel_certificates", sdk::Val(std::vector<sdk::Val>{})},
        {"mtls", sdk::Val(std::vector<sdk::Val>{sdk::Val(
                     std::map<std::string, sdk::Val>{{"ca_set_id", "7"}, {"send_ca_set_client", true}})})},
        {"tls_configuration", sdk::Val(std::vector<sdk::Val>{})}});
  };
  // Three elements give two records, because the empty map in the middle is skipped. Positions in
  // the result therefore need not equal positions in the input.
  auto records = MapToHostnames(
      {element("OSTREL"), sdk::Val(std::map<std::string, sdk::Val>{}), element("HARLO_MANAGED")});
  ASSERT_EQ(records.size(), 2u) << "an empty element sends nothing";
  // Comparing the marshalled text also proves what is left out: the empty ostrel_certificates and
  // tls_configuration lists write no key at all.
  EXPECT_EQ(*json::Marshal(records[0]),
            R"({"cnameType":"EDGE_HOSTNAME","cnameFrom":"a","cnameTo":"b","certProvisioningType":"OSTREL",)"
            R"("ostrelCertId":"12","mtls":{"caSetId":"7","sendCaSetClient":true}})");
  // The same ostrel_cert_id and mtls values were given here, but a type other than OSTREL drops
  // them from the request.
  EXPECT_EQ(
      *json::Marshal(records[1]),
      R"({"cnameType":"EDGE_HOSTNAME","cnameFrom":"a","cnameTo":"b","certProvisioningType":"HARLO_MANAGED"})");
}

// ---- group move ----

class GroupMoveTest : public CallsTest {
 protected:
  // Scripts the answer to a property read, with the property in the given group. The default of -1
  // leaves the answer standing for any number of reads; a positive count uses it up, so that a
  // later expectation can take over.
  void InGroup(const std::string& group, int times = -1) {
    auto& e =
        platform_.fp.Expect("GET", "/tumvel/v1/properties/prp_1")
            .Reply(200, R"({"properties":{"items":[{"propertyId":"prp_1","groupId":")" + group + R"("}]}})");
    if (times > 0) e.Times(times);
  }
  void Activated(bool any) {
    platform_.fp.Expect("GET", "/tumvel/v1/properties/prp_1/activations")
        .Reply(200, any ? R"({"activations":{"items":[{"activationId":"atv_1","network":"STAGING"}]}})"
                        : R"({"activations":{"items":[]}})");
  }
  // The move needs plain numbers where the property API uses prefixed text: aid_9 becomes 9 in the
  // path, and grp_2 and 3 become the numbers 2 and 3 in the body.
  void MoveAccepted() {
    platform_.fp.Expect("PUT", "/identity-management/v3/user-admin/properties/9")
        .WithJsonBody(R"({"destinationGroupId":3,"sourceGroupId":2})")
        .Reply(204);
  }
  // The source group has its prefix and the destination does not, so the tests also exercise the
  // comparison of the two forms.
  Status Move(const Context& ctx) {
    return GroupMover(*client_, *iam_).Move(ctx, {"prp_1", "grp_2", "ctr_1"}, "aid_9", "3");
  }
  // A true comparison adds one. The path must be equal as a whole, so a read of the activations is
  // not counted as a read of prp_1.
  size_t Count(const std::string& method, const std::string& path) {
    size_t n = 0;
    for (const auto& r : platform_.fp.Requests()) n += r.method == method && r.path == path;
    return n;
  }
};

// The comparison is by number once the prefix is off, so grp_7 and 7 are the same group. A text
// such as grp_x gives an error instead of counting as different, which could otherwise start a
// move.
TEST(AreGroupIDsDifferentTest, NumbersWithOrWithoutThePrefix) {
  EXPECT_FALSE(*AreGroupIDsDifferent("grp_7", "7"));
  EXPECT_TRUE(*AreGroupIDsDifferent("grp_7", "grp_8"));
  EXPECT_FALSE(AreGroupIDsDifferent("grp_x", "7").ok());
}

// The first read already shows the destination group, so the move succeeds without looking at
// activations or sending the PUT. This makes it harmless to repeat a move that has gone through.
TEST_F(GroupMoveTest, AlreadyInTheDestinationIsNotMovedAgain) {
  InGroup("grp_3");
  ASSERT_TRUE(Move(ctx_).ok());
  EXPECT_EQ(Count("GET", "/tumvel/v1/properties/prp_1/activations"), 0u);
  EXPECT_EQ(Count("PUT", "/identity-management/v3/user-admin/properties/9"), 0u);
}

// The activations are read before the PUT, and an empty list refuses the move. No answer to the
// PUT is scripted, since the refusal has to come first.
TEST_F(GroupMoveTest, ANeverActivatedPropertyIsRefused) {
  InGroup("grp_2");
  Activated(false);
  Status st = Move(ctx_);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(
      st.error().Message(),
      "moving properties that have never been activated is not supported (property id: prp_1, contract id: "
      "ctr_1, group id grp_2)");
}

TEST_F(GroupMoveTest, LooksUntilTheNewGroupShows) {
  // A 403 on a read in the destination group means that the property is not there yet, not that
  // the move failed. This first one answers the check before the move; Times(1) uses it up, so
  // later reads go to the expectations below, and their order matters.
  platform_.fp.Expect("GET", "/tumvel/v1/properties/prp_1").Reply(403, R"({"title":"Forbidden"})").Times(1);
  Activated(true);
  MoveAccepted();
  platform_.fp.Expect("GET", "/tumvel/v1/properties/prp_1").Reply(403, R"({"title":"Forbidden"})").Times(2);
  InGroup("grp_3");
  Status st = Move(ctx_);
  ASSERT_TRUE(st.ok()) << st.error();
  // After the PUT, two looks get a 403 and the third finds grp_3. There is a pause after each
  // failed look and none before the first, so the total is 1 + 2 = 3 seconds.
  EXPECT_EQ(clock_->Slept(), std::chrono::seconds(3)) << "waits of 1 s and 2 s";
  EXPECT_EQ(Count("PUT", "/identity-management/v3/user-admin/properties/9"), 1u);
}

TEST_F(GroupMoveTest, GivesUpAfterFiveLooks) {
  InGroup("grp_2");
  Activated(true);
  MoveAccepted();
  Status st = Move(ctx_);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().Message(),
            "error waiting for group id change: waiting for groupID change to: 3 for propertyID: prp_1, "
            "contractID: "
            "ctr_1 in 5 attempts failed");
  // Each pause is twice the one before, and none follows the last look: 1 + 2 + 4 + 8 = 15 seconds
  // for five looks.
  EXPECT_EQ(clock_->Slept(), std::chrono::seconds(15));
  EXPECT_EQ(Count("GET", "/tumvel/v1/properties/prp_1"), 6u) << "one check before the move, five after";
}

// Unlike a 403, a 500 says nothing about the group, so the very first check ends the move before
// the activations or the PUT. The API error stays in the chain for callers who need its status
// code.
TEST_F(GroupMoveTest, AnUnexpectedLookUpFailureEndsTheMove) {
  platform_.fp.Expect("GET", "/tumvel/v1/properties/prp_1").Reply(500, R"({"title":"boom"})");
  Status st = Move(ctx_);
  ASSERT_FALSE(st.ok());
  EXPECT_THAT(st.error().Message(),
              HasSubstr("error checking if property in group: unexpected http error for {prp_1 3 ctr_1}: "));
  const auto* api = As<tumvel::Error>(st.error());
  ASSERT_NE(api, nullptr) << "the API error stays matchable";
  EXPECT_EQ(api->StatusCode, 500);
}

TEST_F(GroupMoveTest, TheWaitEndsWithTheRequestsTime) {
  InGroup("grp_2");
  // The limit of 500 ms is shorter than the first pause of one second, so time runs out in the
  // pause after the first look. The pause must be cut short and return the deadline error, not the
  // message about failed attempts.
  auto bounded = ctx_.WithTimeout(std::chrono::milliseconds(500));
  Status st = GroupMover(*client_, *iam_)
                  .WaitForGroup(bounded.ctx, {"prp_1", "grp_3", "ctr_1"}, 5, std::chrono::seconds(1));
  ASSERT_FALSE(st.ok());
  EXPECT_TRUE(Is(st.error(), ErrDeadlineExceeded())) << st.error();
  EXPECT_LE(clock_->Slept(), std::chrono::milliseconds(500)) << "not the whole second";
  EXPECT_EQ(Count("GET", "/tumvel/v1/properties/prp_1"), 1u);
}

// A look-up that the stop cuts short ends the wait with the stop, as a stop in its pause does.
TEST_F(GroupMoveTest, AStopDuringALookUpEndsTheWaitWithTheStop) {
  // The look-up never gets an answer, so the wait is held inside the request and not in a pause
  // when the stop arrives.
  platform_.fp.Expect("GET", "/tumvel/v1/properties/prp_1").Reply(tivrak::testing::fakeplatform::Silence()).Times(1);
  auto stoppable = ctx_.WithCancel();
  // The wait blocks its caller, so it runs on its own thread while this one waits for the stalled
  // request and then cancels it.
  auto waiting = std::async(std::launch::async, [&] {
    return GroupMover(*client_, *iam_).WaitForGroup(stoppable.ctx, {"prp_1", "grp_3", "ctr_1"}, 5, std::chrono::seconds(1));
  });
  // The result is kept and asserted after get(). An ASSERT placed before the cancel would leave
  // the test early, and the destructor of the std::async future would then block on a look-up that
  // nobody stops.
  const bool reading = platform_.fp.AwaitStalled();
  stoppable.cancel();
  Status st = waiting.get();
  ASSERT_TRUE(reading);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().Message(), "context canceled");
  EXPECT_TRUE(Is(st.error(), ErrCanceled()));
}

// ---- log fields ----

TEST(LogFieldsTest, RecordsErrorsAndMergedFields) {
  using apiclient::log::Fields;
  const auto text = [](const Fields& f) { return f.Json(); };
  EXPECT_EQ(text(LogFields()), "{}");
  const Fields given{{"a", "b"}};
  EXPECT_EQ(text(LogFields(given)), R"({"a":"b"})");
  tumvel::GetPropertyRequest req{"ctr_1", "grp_2", "prp_3"};
  // The error becomes a field of its own beside those of the request, and the keys come out in
  // alphabetical order.
  EXPECT_EQ(text(LogFields(req, Error::New("boom"))),
            R"({"contract_id":"ctr_1","error":"boom","group_id":"grp_2","property_id":"prp_3"})");
  tumvel::CreatePropertyResponse made;
  made.PropertyID = "prp_9";
  EXPECT_EQ(LogFields(req, made).map().at("property_id").String(), "prp_9") << "the later record wins";

  // An answer that holds no property leaves property_id out altogether, instead of failing or
  // writing an empty value.
  tumvel::GetPropertyResponse no_property;
  no_property.Response.ContractID = "ctr_1";
  no_property.Response.GroupID = "grp_2";
  EXPECT_EQ(text(LogFields(no_property)), R"({"contract_id":"ctr_1","group_id":"grp_2"})");

  tumvel::UpdatePropertyVersionHostnamesRequest update;
  // Each hostname adds a key of its own that leads to its edge hostname ID, but
  // certProvisioningType and cnameTo are shared keys. The second hostname overwrites them, so
  // OSTREL and b.edge remain in the expected text.
  update.Hostnames = {tumvel::Hostname{{}, "ehn_1", "a.example.com", "a.edge", "DEFAULT", {}, "", {}, {}},
                      tumvel::Hostname{{}, "ehn_2", "b.example.com", "b.edge", "OSTREL", {}, "", {}, {}}};
  // fields() gives a pointer that may be null, so the choice puts empty Fields in its place. A
  // wrong kind of value then shows up as a text mismatch and not as a crash.
  EXPECT_EQ(
      text(LogFields(update).map().at("hostnames").fields()
               ? *LogFields(update).map().at("hostnames").fields()
               : Fields{}),
      R"({"a.example.com":"ehn_1","b.example.com":"ehn_2","certProvisioningType":"OSTREL","cnameTo":"b.edge"})");

  tumvel::GetPropertyVersionHostnamesResponse got;
  tumvel::HostnameResponseItem item;
  item.CnameFrom = "a.example.com";
  item.EdgeHostnameID = "ehn_1";
  item.CnameTo = "a.edge";
  got.Hostnames.Items = {item};
  // CnameTo is set on the item but missing from the result: for a read, the hostname and its edge
  // hostname ID are enough.
  EXPECT_EQ(LogFields(got).map().at("hostnames").fields()->Json(), R"({"a.example.com":"ehn_1"})");
}

// ---- hostname flattening ----

TEST(FlattenTest, VersionHostnames) {
  EXPECT_TRUE(FlattenHostnames({}).empty());
  tumvel::HostnameResponseItem bare;
  bare.CnameFrom = "a";
  bare.CnameTo = "b";
  // Three staging statuses are given, though just the first, PENDING, reaches the flattened value.
  // With no production status, that key is left out.
  bare.CertStatus.Staging = {{"PENDING"}, {"LATER"}, {"LAST"}};
  auto with_dom = FlattenHostnames({bare});
  auto without = FlattenHostnamesWithoutDOM({bare});
  ASSERT_EQ(with_dom.size(), 1u);
  const auto& m = without[0].Map();
  // These list attributes are written even when there is nothing to put in them, while the
  // certificate ID and link are left out when empty. Code that reads the map can index the lists
  // but has to check for the other two.
  for (const char* key :
       {"ostrel_certificates", "ostrel_cert_status", "ostrel_cert_statuses", "mtls", "tls_configuration"}) {
    ASSERT_TRUE(m.count(key)) << key;
    EXPECT_EQ(m.at(key).Len(), 0u) << key;
  }
  EXPECT_FALSE(m.count("ostrel_cert_id"));
  EXPECT_FALSE(m.count("ostrel_cert_link"));
  EXPECT_FALSE(m.count("domain_ownership_verification"));
  // The two variants differ here: one writes the key with a nil value when the hostname has no
  // verification record, the other never has the key for this item.
  ASSERT_TRUE(with_dom[0].Map().count("domain_ownership_verification"));
  EXPECT_TRUE(with_dom[0]["domain_ownership_verification"].IsNil());
  const sdk::Val& status = m.at("cert_status")[0];
  EXPECT_EQ(status["staging_status"].String(), "PENDING");
  EXPECT_FALSE(status.Map().count("production_status"));

  tumvel::HostnameResponseItem full = bare;
  full.OSTRELCertID = "12";
  full.OSTRELCertStatuses = {{"RSA", "STAGING", "DEPLOYED"}, {"ECDSA", "PRODUCTION", "DEPLOYING"}};
  tumvel::Authorization auth;
  auth.Status = "pending";
  auth.DNS01 = tumvel::DNSAuthorization{{}, "token"};
  // The second argument is in nanoseconds: 1714557600 is 2024-05-01T10:00:00Z, and 500000000 adds
  // half a second. The expected text drops the trailing zeros and ends in .5Z.
  auth.ValidUntil = *Time::FromUnix(1714557600, 500000000);
  full.CertStatus.Authorization = auth;
  full.DomainOwnershipVerification = tumvel::DomainOwnershipVerification{"VALIDATED", {}, {}, {}, {}};
  auto flat = FlattenHostnames({full})[0];
  EXPECT_EQ(flat["ostrel_cert_id"].String(), "12");
  ASSERT_EQ(flat["ostrel_cert_statuses"].Len(), 2u);
  EXPECT_EQ(flat["ostrel_cert_statuses"][1]["network"].String(), "PRODUCTION");
  // A single nested record is held as a list of one element, hence the [0] after cert_status and
  // authorization here and after dns01 below.
  const sdk::Val& a = flat["cert_status"][0]["authorization"][0];
  EXPECT_EQ(a["valid_until"].String(), "2024-05-01T10:00:00.5Z");
  EXPECT_EQ(a["dns01"][0]["value"].String(), "token");
  EXPECT_FALSE(a["dns01"][0].Map().count("result")) << "an empty result writes nothing";
  EXPECT_EQ(flat["domain_ownership_verification"][0]["status"].String(), "VALIDATED");
}

TEST(FlattenTest, BucketHostnames) {
  tumvel::HostnameItem item;
  item.CnameFrom = "a";
  item.StagingCnameTo = "b";
  auto flat = FlattenBucketHostnames({item});
  ASSERT_EQ(flat.size(), 1u);
  // Two fields of the item are set, yet nine keys are written, so unset fields are present too. A
  // missing certificate status becomes a list with one nil element, not an empty list.
  EXPECT_EQ(flat[0].Map().size(), 9u);
  ASSERT_EQ(flat[0]["cert_status"].Len(), 1u);
  EXPECT_TRUE(flat[0]["cert_status"][0].IsNil());
  EXPECT_EQ(flat[0]["staging_cname_to"].String(), "b");
}

}  // namespace
}  // namespace tivrak::provider::products::property
