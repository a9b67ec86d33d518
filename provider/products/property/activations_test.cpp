// The activation lifecycle against scripted answers of the fake platform, every wait on a fake
// clock: sending with retries and the history look-up that keeps a retry from activating twice,
// the status poll, the certificate-hostname wait, the history searches and compliance records.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/clock.h"
#include "provider/products/property/activations.h"
#include "testing/apitest/apitest.h"

namespace tivrak::provider::products::property {
namespace {

namespace tumvel = apiclient::tumvel;
namespace sdk = tfplugin::sdk;
using Json = nlohmann::json;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using namespace std::chrono_literals;

// Path that CreatePropertyActivation posts to and reads the history from. It carries the same
// prp_1 that Request() puts into PropertyID, so a change to one needs the same change in the
// other, or the scripted answers no longer match. Single activations are read below it, as in
// kActivations + "/atv_1".
const std::string kActivations = "/tumvel/v1/properties/prp_1/activations";

// The one date fills both submitDate and updateDate, so a test does not have to care which of the
// two a search sorts by. The network defaults to STAGING, which is also the network of Request().
Json Record(const std::string& id, const std::string& type, int64_t version, const std::string& status,
            const std::string& date, const std::string& network = "STAGING") {
  return {{"activationId", id},   {"activationType", type}, {"propertyId", "prp_1"}, {"propertyVersion", version},
          {"network", network},   {"status", status},       {"submitDate", date},    {"updateDate", date},
          {"notifyEmails", {"a@example.com"}}};
}

// Wraps the records in the activations.items envelope. The status polls of a single activation are
// answered in the same shape, with a list of one.
std::string List(Json items) { return Json{{"activations", {{"items", std::move(items)}}}}.dump(); }

// Builds a problem body whose status repeats the HTTP status. Keys in extra are merged last, so
// they add to the standard fields and replace those of the same name.
std::string Problem(int status, Json extra = Json::object()) {
  Json p = {{"type", "https://problems.example/" + std::to_string(status)}, {"title", "problem"}, {"status", status}};
  p.update(extra);
  return p.dump();
}

class ActivationsTest : public ::testing::Test {
 protected:
  // The client is built from platform_.session, so platform_ has to be constructed first. Members
  // are initialized in the order of their declaration, not in the order written here.
  ActivationsTest() : client_(tumvel::Client(platform_.session, true)) {
    cfg_ = DefaultPropertyActivationResourceConfig();
  }

  // Counts by exact method and path. The path does not include the query string, which is why the
  // tests that check parameters look at Target() instead. Each comparison adds 0 or 1 to the sum.
  size_t Count(const std::string& method, const std::string& path) const {
    size_t n = 0;
    for (const auto& r : platform_.fp.Requests()) n += r.method == method && r.path == path;
    return n;
  }

  // Activation of version 3 on staging. A history record is adopted after a failed send only if it
  // fits this request, so records meant for adoption use version 3, STAGING and the same type.
  tumvel::CreateActivationRequest Request(const std::string& type = "ACTIVATE") const {
    tumvel::CreateActivationRequest req;
    req.PropertyID = "prp_1";
    req.Activation.ActivationType = tumvel::ActivationType(type);
    req.Activation.Network = tumvel::kActivationNetworkStaging;
    req.Activation.PropertyVersion = 3;
    req.Activation.NotifyEmails = std::vector<std::string>{"a@example.com"};
    return req;
  }

  // Sends the default ACTIVATE request with cfg_ as the test has left it; on success *id holds the
  // activation, whether newly created or adopted from the history.
  sdk::Diagnostics Create(const Context& ctx, std::string* id) {
    return CreatePropertyActivation(ctx, *client_, Request(), cfg_, id);
  }

  // The order of these members matters: client_ uses platform_.session and ctx_ uses clock_, so
  // each has to follow what it is built from. Destruction runs in reverse, which takes the client
  // down before the platform it talks to.
  testing::apitest::Platform platform_;
  std::unique_ptr<tumvel::TUMVEL> client_;
  std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
  Context ctx_ = Context::WithClock(clock_);
  PropertyActivationResourceConfig cfg_;
};

// ---- sending ----

TEST_F(ActivationsTest, ASendThatReachedThePlatformIsAdoptedFromTheHistory) {
  // A 500 leaves open whether the platform took the request, so the history decides. Times(1)
  // answers a single POST, and the count below confirms that no second one was sent.
  platform_.fp.Expect("POST", kActivations).Reply(500, Problem(500)).Times(1);
  // Newest by update date: the pending ACTIVATE of version 3; an older one of another version.
  platform_.fp.Expect("GET", kActivations)
      .Reply(200, List({Record("atv_old", "ACTIVATE", 2, "ACTIVE", "2026-01-01T00:00:00Z"),
                        Record("atv_7", "ACTIVATE", 3, "PENDING", "2026-01-02T00:00:00Z")}));
  std::string id;
  sdk::Diagnostics d = Create(ctx_, &id);
  ASSERT_FALSE(d.HasError()) << d[0].summary;
  EXPECT_EQ(id, "atv_7");
  EXPECT_EQ(Count("POST", kActivations), 1u);
  EXPECT_EQ(clock_->Slept(), 0s) << "found before any wait";
}

// A plain 400 is final, but this one is retried because its errors list holds the certificate
// type. The first send plus four retries make 5 POSTs, with an empty history in between, so
// nothing can be adopted.
TEST_F(ActivationsTest, TheCertificateProblemGetsFourRetriesWithDoublingWaits) {
  const std::string cert = Problem(
      400, {{"errors", Json::array({{{"type", "/tumvel/v0/activation/unauthorized_third_party_cert_for_hostname"}}})}});
  platform_.fp.Expect("POST", kActivations).Reply(400, cert).Times(5);
  platform_.fp.Expect("GET", kActivations).Reply(200, List(Json::array()));
  std::string id;
  sdk::Diagnostics d = Create(ctx_, &id);
  ASSERT_TRUE(d.HasError());
  EXPECT_THAT(d[0].summary, StartsWith("create activation failed: "));
  EXPECT_THAT(d[0].summary, HasSubstr("unauthorized_third_party_cert_for_hostname"));
  EXPECT_EQ(Count("POST", kActivations), 5u);
  // 150 s in total: one wait before each of the four retries, and none after the fifth failure,
  // which is reported straight away.
  EXPECT_EQ(clock_->Slept(), 10s + 20s + 40s + 80s);
}

// The 400 here has no errors list, so it is a refusal, unlike the certificate problem above. The
// prefix of the summary follows the activation type of the request, not the status.
TEST_F(ActivationsTest, RefusedSendsFailAtOnceWithTheirPrefix) {
  struct Case {
    std::string type, prefix;
    int status;
  };
  for (const Case& c : {Case{"ACTIVATE", "create activation failed: ", 404},
                        Case{"DEACTIVATE", "create deactivation failed: ", 400}}) {
    // Drops the script of the previous case. Its POST answer has no Times limit and would
    // otherwise still be there for the next request.
    platform_.fp.Reset();
    platform_.fp.Expect("POST", kActivations).Reply(c.status, Problem(c.status));
    std::string id;
    sdk::Diagnostics d = CreatePropertyActivation(ctx_, *client_, Request(c.type), cfg_, &id);
    ASSERT_TRUE(d.HasError()) << c.type;
    EXPECT_THAT(d[0].summary, StartsWith(c.prefix));
    EXPECT_THAT(d[0].summary, HasSubstr("\"statusCode\": " + std::to_string(c.status)));
    EXPECT_EQ(Count("GET", kActivations), 0u) << "no history read for a refused request";
  }
  EXPECT_EQ(clock_->Slept(), 0s);
}

// While the history cannot be read, nobody knows whether the first POST arrived, and a second one
// could activate twice. The sequence is POST 503, GET 500, wait 10 s, GET 500, wait 20 s, GET with
// an empty list, wait 40 s, POST 201. The wait keeps doubling across both kinds of step instead of
// starting again at 10 s.
TEST_F(ActivationsTest, AnUnreadableHistoryIsReadAgainBeforeAnythingIsSentAgain) {
  platform_.fp.Expect("POST", kActivations).Reply(503, Problem(503)).Times(1);
  platform_.fp.Expect("GET", kActivations).Reply(500, Problem(500)).Times(2);
  // Readable at last, and showing no such request: only now is it sent again.
  platform_.fp.Expect("GET", kActivations).Reply(200, List(Json::array())).Times(1);
  // The new ID is the last segment of activationLink, here atv_9.
  platform_.fp.Expect("POST", kActivations).Reply(201, R"({"activationLink":")" + kActivations + R"(/atv_9"})");
  std::string id;
  sdk::Diagnostics d = Create(ctx_, &id);
  ASSERT_FALSE(d.HasError()) << d[0].summary;
  EXPECT_EQ(id, "atv_9");
  EXPECT_EQ(Count("POST", kActivations), 2u);
  EXPECT_EQ(Count("GET", kActivations), 3u);
  // Waits after each unreadable history and after the one that showed nothing.
  EXPECT_EQ(clock_->Slept(), 10s + 20s + 40s);
}

// A 409 is treated like an unclear send: the history is read and, when it shows nothing, the
// request is tried again after a wait. Only the context stops the loop here, since both answers
// repeat without limit.
TEST_F(ActivationsTest, TheEndOfTheContextEndsTheRetriesWithItsDiagnostic) {
  platform_.fp.Expect("POST", kActivations).Reply(409, Problem(409));
  platform_.fp.Expect("GET", kActivations).Reply(200, List(Json::array()));

  // The first wait ends at 10 s and the second would end at 30 s, so the 25 s deadline falls
  // inside the second wait.
  auto timed = ctx_.WithTimeout(25s);
  std::string id;
  sdk::Diagnostics late = Create(timed.ctx, &id);
  ASSERT_EQ(late.size(), 1u);
  EXPECT_EQ(late[0].summary, "Timeout waiting for activation status");
  EXPECT_THAT(late[0].detail, StartsWith("\nThe activation creation request has been started successfully, however "
                                         "the operation timeout was \n"));
  EXPECT_THAT(late[0].detail, HasSubstr("\nSee: https://"));

  // Derived from ctx_, not from timed.ctx, so the expired deadline above plays no part.
  // ActivationWaitEnded is called directly and picks its text by how the context ended: canceled
  // here, deadline passed above.
  auto stopped = ctx_.WithCancel();
  stopped.cancel();
  sdk::Diagnostics canceled = ActivationWaitEnded(stopped.ctx);
  ASSERT_EQ(canceled.size(), 1u);
  EXPECT_EQ(canceled[0].summary, "Operation canceled while waiting for activation status");
  EXPECT_THAT(canceled[0].detail, HasSubstr("however the a cancellation was received\n"));
}

// ---- polling ----

TEST_F(ActivationsTest, PollingWaitsAtLeastAMinuteAndToleratesFiveServerErrorsInARow) {
  cfg_.activationPollInterval = 10s;  // too short: polls stay a minute apart
  const std::string one = kActivations + "/atv_1";
  // Ten server errors arrive in total but never more than five in a row, because the good ZONE_2
  // answer between them sets the count back to zero. ZONE_2 is not a final status, so polling goes
  // on after it.
  platform_.fp.Expect("GET", one).Reply(500, Problem(500)).Times(5);
  platform_.fp.Expect("GET", one)
      .Reply(200, List({Record("atv_1", "ACTIVATE", 3, "ZONE_2", "2026-01-02T00:00:00Z")}))
      .Times(1);
  platform_.fp.Expect("GET", one).Reply(502, Problem(502)).Times(5);
  platform_.fp.Expect("GET", one).Reply(200, List({Record("atv_1", "ACTIVATE", 3, "ACTIVE", "2026-01-02T00:00:00Z")}));
  // The poll starts from the status given here and writes each newer one back into the same
  // object, which is how the caller sees ACTIVE afterwards.
  tumvel::Activation a;
  a.ActivationID = "atv_1";
  a.Status = tumvel::ActivationStatus("PENDING");
  sdk::Diagnostics d = PollPropertyActivation(ctx_, *client_, a, "prp_1", cfg_);
  ASSERT_FALSE(d.HasError()) << d[0].summary;
  EXPECT_EQ(a.Status.str(), "ACTIVE");
  // Twelve reads, 5 + 1 + 5 + 1, each preceded by a wait of one minute. With the configured 10 s
  // it would have been two minutes.
  EXPECT_EQ(clock_->Slept(), 12 * 1min);
}

// Five server errors in a row are tolerated, as shown above; the sixth ends the poll, and its
// number appears in the message.
TEST_F(ActivationsTest, PollingEndsOnTheSixthServerErrorAndOnFinalStatuses) {
  const std::string one = kActivations + "/atv_1";
  platform_.fp.Expect("GET", one).Reply(500, Problem(500)).Times(6);
  tumvel::Activation a;
  a.ActivationID = "atv_1";
  a.Status = tumvel::ActivationStatus("NEW");
  sdk::Diagnostics d = PollPropertyActivation(ctx_, *client_, a, "prp_1", cfg_);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].summary, "reached max number of 5xx retries: 6");

  // The status handed in is checked before any read: the six scripted answers are used up by now,
  // so these two cases must end without asking the platform.
  for (auto [status, text] : {std::pair{"ABORTED", "activation request aborted"},
                              std::pair{"FAILED", "activation request failed in downstream system"}}) {
    a.Status = tumvel::ActivationStatus(status);
    sdk::Diagnostics ended = PollPropertyActivation(ctx_, *client_, a, "prp_1", cfg_);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].summary, text);
  }

  // The tolerance covers only 5xx answers. A 403 ends the poll with the error of the platform
  // itself, not with the message about the retry limit.
  platform_.fp.Expect("GET", one).Reply(403, Problem(403));
  a.Status = tumvel::ActivationStatus("PENDING");
  sdk::Diagnostics refused = PollPropertyActivation(ctx_, *client_, a, "prp_1", cfg_);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_THAT(refused[0].summary, HasSubstr("\"statusCode\": 403"));
}

// The wait comes before the read: one read after the first interval, then the 90 s run out during
// the second wait. Reading first would have given two reads with polls a minute apart.
TEST_F(ActivationsTest, PollingEndsWithTheContext) {
  auto timed = ctx_.WithTimeout(90s);
  tumvel::Activation a;
  a.ActivationID = "atv_1";
  a.Status = tumvel::ActivationStatus("PENDING");
  platform_.fp.Expect("GET", kActivations + "/atv_1")
      .Reply(200, List({Record("atv_1", "ACTIVATE", 3, "PENDING", "2026-01-02T00:00:00Z")}));
  sdk::Diagnostics d = PollPropertyActivation(timed.ctx, *client_, a, "prp_1", cfg_);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].summary, "Timeout waiting for activation status");
  EXPECT_EQ(Count("GET", kActivations + "/atv_1"), 1u);
}

TEST_F(ActivationsTest, AStopDuringAStatusReadGivesTheCancellationDiagnostic) {
  // The host stops while the read is on the wire: whatever the read then fails with, the stop is
  // what the diagnostic says.
  auto stopped = ctx_.WithCancel();
  // The handler cancels before it returns the 400, so the context has already ended when the
  // client sees the failure. Without the cancel, a 400 would be reported as a refused read; the
  // poll has to look at the context before it reports the error.
  platform_.fp.Handle("GET", kActivations + "/atv_1", [&](const testing::fakeplatform::RecordedRequest&) {
    stopped.cancel();
    return testing::fakeplatform::Reply(400, Problem(400));
  });
  tumvel::Activation a;
  a.ActivationID = "atv_1";
  a.Status = tumvel::ActivationStatus("PENDING");
  sdk::Diagnostics d = PollPropertyActivation(stopped.ctx, *client_, a, "prp_1", cfg_);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].summary, "Operation canceled while waiting for activation status");
}

// ---- history searches ----

TEST_F(ActivationsTest, LookupTakesTheNewestCurrentRequestBySubmitDate) {
  // The two newest records, both of 9 January, must be passed over: one has failed and one belongs
  // to PRODUCTION. If either filter were lost, its record would win by date. Among the rest, atv_a
  // and atv_b share the latest date.
  platform_.fp.Expect("GET", kActivations)
      .Reply(200, List({Record("atv_failed", "ACTIVATE", 3, "FAILED", "2026-01-09T00:00:00Z"),
                        Record("atv_prod", "ACTIVATE", 3, "PENDING", "2026-01-09T00:00:00Z", "PRODUCTION"),
                        Record("atv_a", "ACTIVATE", 2, "ACTIVE", "2026-01-03T00:00:00Z"),
                        Record("atv_b", "DEACTIVATE", 3, "PENDING", "2026-01-03T00:00:00Z"),
                        Record("atv_c", "ACTIVATE", 1, "ACTIVE", "2026-01-01T00:00:00Z")}));
  // Version 0 means any version, so atv_a qualifies with version 2.
  auto any = LookupActivation(ctx_, *client_, "prp_1", 0, "STAGING", {"ACTIVATE", "DEACTIVATE"});
  ASSERT_TRUE(any.ok()) << any.error();
  ASSERT_TRUE(*any);
  EXPECT_EQ((*any)->ActivationID, "atv_a") << "equal dates: the first in the answer's order";

  // Finding nothing is a success with an empty result, not an error. Callers have to check both
  // levels, first ok() and then the value.
  auto activations = LookupActivation(ctx_, *client_, "prp_1", 3, "STAGING", {"ACTIVATE"});
  ASSERT_TRUE(activations.ok());
  EXPECT_FALSE(*activations) << "the failed one is not current, the pending one is a deactivation";

  platform_.fp.Reset();
  // A date that cannot be parsed fails the whole look-up, even with a single record and nothing to
  // compare it with. Skipping the record could hide an activation that is under way.
  platform_.fp.Expect("GET", kActivations)
      .Reply(200, List({Record("atv_x", "ACTIVATE", 3, "ACTIVE", "yesterday")}));
  EXPECT_FALSE(LookupActivation(ctx_, *client_, "prp_1", 0, "STAGING", {"ACTIVATE"}).ok());
}

// FindLatestActive works on a list that is already loaded and compares UpdateDate, whereas
// LookupActivation reads the history itself and goes by the submit date.
TEST_F(ActivationsTest, TheNetworkIsHeldByTheMostRecentlyUpdatedActiveRecord) {
  const auto record = [](const std::string& id, const std::string& type, const std::string& date,
                         const std::string& network = "STAGING") {
    tumvel::Activation a;
    a.ActivationID = id;
    a.ActivationType = tumvel::ActivationType(type);
    a.Status = tumvel::ActivationStatus("ACTIVE");
    a.Network = tumvel::ActivationNetwork(network);
    a.UpdateDate = date;
    return a;
  };
  // The newest record of all is on PRODUCTION and must not count for STAGING. The expected one
  // stands last, so taking the first match would fail too.
  std::vector<tumvel::Activation> items{record("old", "ACTIVATE", "2026-01-01T00:00:00Z"),
                                        record("prod", "ACTIVATE", "2026-01-05T00:00:00Z", "PRODUCTION"),
                                        record("new", "ACTIVATE", "2026-01-03T00:00:00Z")};
  auto active = FindLatestActive(items, "STAGING");
  ASSERT_TRUE(active.ok());
  EXPECT_EQ(active->ActivationID, "new");

  // A completed deactivation also has the status ACTIVE. Dated 4 January, it is newer than "new"
  // of 3 January, so nothing holds the network any more and the result is the same error as for an
  // empty list.
  items.push_back(record("off", "DEACTIVATE", "2026-01-04T00:00:00Z"));
  EXPECT_TRUE(Is(FindLatestActive(items, "STAGING").error(), ErrActivationNotFound));
  std::vector<tumvel::Activation> none;
  EXPECT_TRUE(Is(FindLatestActive(none, "STAGING").error(), ErrActivationNotFound));
}

// ---- hostnames with cloud certificates ----

std::string Hostnames(const std::string& edge_hostname_id) {
  // This hostname decides the wait: its certificate is DEPLOYING, and it has an edge hostname only
  // if the argument gives one.
  Json h = {{"cnameFrom", "www.example.com"},
            {"cnameTo", "www.example.com.edge.tivrak.net"},
            {"certProvisioningType", "OSTREL"},
            {"ostrelCertStatus", {{"rsaStagingStatus", "DEPLOYING"}}}};
  // With an empty argument the key is left out altogether instead of being sent as an empty
  // string.
  if (!edge_hostname_id.empty()) h["edgeHostnameId"] = edge_hostname_id;
  // Never gets an edge hostname, but its certificate is only PENDING. It is in every answer to
  // show that such a hostname does not hold up the wait.
  Json other = {{"cnameFrom", "api.example.com"},
                {"cnameTo", "api.example.com.edge.tivrak.net"},
                {"certProvisioningType", "OSTREL"},
                {"ostrelCertStatus", {{"rsaStagingStatus", "PENDING"}}}};
  return Json{{"propertyId", "prp_1"}, {"hostnames", {{"items", {h, other}}}}}.dump();
}

// Two answers without the ID and one with it make three reads and two waits, 40 s together. The
// wait ends although the PENDING hostname still has no edge hostname.
TEST_F(ActivationsTest, TheHostnameWaitLastsUntilADeployingCertificateHasItsEdgeHostname) {
  const std::string path = "/tumvel/v1/properties/prp_1/versions/3/hostnames";
  platform_.fp.Expect("GET", path).Reply(200, Hostnames("")).Times(2);
  platform_.fp.Expect("GET", path).Reply(200, Hostnames("ehn_1"));
  ASSERT_TRUE(WaitForOSTRELHostnames(ctx_, *client_, "prp_1", 3, cfg_).ok());
  EXPECT_EQ(Count("GET", path), 3u);
  EXPECT_EQ(clock_->Slept(), 40s);
  EXPECT_THAT(platform_.fp.LastRequest().Target(), HasSubstr("includeCertStatus=false"));

  platform_.fp.Reset();
  // This answer never changes and ctx_ has no deadline, so the wait has to give up by its own
  // limit. The result is an error Status, not a diagnostic.
  platform_.fp.Expect("GET", path).Reply(200, Hostnames(""));
  Status late = WaitForOSTRELHostnames(ctx_, *client_, "prp_1", 3, cfg_);
  ASSERT_FALSE(late.ok());
  EXPECT_EQ(late.error().Message(), "timeout waiting for OSTREL hostnames to be assigned edgehostname ID");
}

// ---- compliance records ----

TEST_F(ActivationsTest, TheFirstGivenReasonMakesTheComplianceRecord) {
  using sdk::Val;
  // Builds the compliance block with all four reasons present as empty lists and then overwrites
  // those the case gives. An empty list therefore stands for a reason that was not given.
  const auto block = [](std::map<std::string, Val> reasons) {
    std::map<std::string, Val> all{{"noncompliance_reason_none", Val(std::vector<Val>{})},
                                   {"noncompliance_reason_other", Val(std::vector<Val>{})},
                                   {"noncompliance_reason_no_production_traffic", Val(std::vector<Val>{})},
                                   {"noncompliance_reason_emergency", Val(std::vector<Val>{})}};
    for (auto& [k, v] : reasons) all[k] = v;
    return std::vector<Val>{Val(all)};
  };
  struct Case {
    std::vector<Val> block;
    std::string json;
  };
  // No block, or a block without a reason, gives no record at all. A reason whose entry is null
  // still counts as given and yields the reason alone. With two reasons, OTHER wins over EMERGENCY
  // and T-2 is dropped; the map would list emergency first, so the choice follows a fixed order of
  // reasons and not the order of the keys.
  const Case cases[] = {
      {{}, ""},
      {block({}), ""},
      {block({{"noncompliance_reason_emergency", Val(std::vector<Val>{Val()})}}),
       R"({"noncomplianceReason":"EMERGENCY"})"},
      {block({{"noncompliance_reason_other",
               Val(std::vector<Val>{Val(std::map<std::string, Val>{{"ticket_id", Val("T-1")},
                                                                  {"other_noncompliance_reason", Val("hotfix")}})})},
              {"noncompliance_reason_emergency",
               Val(std::vector<Val>{Val(std::map<std::string, Val>{{"ticket_id", Val("T-2")}})})}}),
       R"({"noncomplianceReason":"OTHER","otherNoncomplianceReason":"hotfix","ticketId":"T-1"})"},
      {block({{"noncompliance_reason_none",
               Val(std::vector<Val>{Val(std::map<std::string, Val>{{"customer_email", Val("c@example.com")},
                                                                  {"peer_reviewed_by", Val("p@example.com")},
                                                                  {"unit_tested", Val(true)}})})}}),
       R"({"customerEmail":"c@example.com","noncomplianceReason":"NONE","peerReviewedBy":"p@example.com","unitTested":true})"},
  };
  for (const Case& c : cases) {
    // Parsing and dumping again sorts the keys, so the expected texts list them alphabetically and
    // the test does not depend on the order in which they were written. Empty text is not valid
    // JSON and would make the parse throw, hence the check.
    const std::string got = tumvel::ComplianceRecordJSON(ComplianceRecordOf(c.block)).text;
    EXPECT_EQ(got.empty() ? "" : Json::parse(got).dump(), c.json);
  }
}

// The newline stands only between two messages: there is none after the last, and an empty list
// gives an empty string.
TEST_F(ActivationsTest, ErrorListsFlattenToTheirTextsOnePerLine) {
  EXPECT_EQ(FlattenErrorArray({}), "");
  tumvel::Error a, b;
  a.Title = "first";
  b.Title = "second";
  EXPECT_EQ(FlattenErrorArray({a, b}), a.Message() + "\n" + b.Message());
}

// ---- include activations ----

const std::string kIncludeActivations = "/tumvel/v1/includes/inc_5/activations";

// The include counterpart of Record, with includeId and includeVersion. Records for the history
// need a real date because the search sorts by it; those for single reads get by with "d", as the
// status reads do not use the date.
Json IncludeRecord(const std::string& id, const std::string& type, int64_t version, const std::string& status,
                   const std::string& date) {
  return {{"activationId", id}, {"activationType", type}, {"includeId", "inc_5"},  {"includeVersion", version},
          {"network", "STAGING"}, {"status", status},     {"submitDate", date},     {"updateDate", date},
          {"notifyEmails", {"a@example.com"}}};
}

// Answer to the read of a single activation, which comes as a list of one in the same envelope as
// the history.
std::string One(Json record) { return Json{{"activations", {{"items", {std::move(record)}}}}}.dump(); }

class IncludeActivationsTest : public ActivationsTest {
 protected:
  // The version is 4, while the pending records in the wait tests have version 3: the wait is for
  // any unfinished request of the include, not just for one of this version. Records to be adopted
  // after a send need version 4.
  IncludeActivationData Data() const {
    IncludeActivationData d;
    d.include_id = "inc_5";
    d.contract_id = "ctr_1";
    d.group_id = "grp_2";
    d.version = 4;
    d.network = "STAGING";
    d.notify_emails = {"a@example.com"};
    return d;
  }
  PropertyIncludeActivationResourceConfig icfg_ = DefaultPropertyIncludeActivationResourceConfig();
};

// Each PENDING answer is followed by one wait, and the two series of five server errors by none.
// The PENDING answer between them resets the error count, so ten errors in total do not reach the
// limit of six in a row.
TEST_F(IncludeActivationsTest, PendingWorkIsPolledAtMostAMinuteApartAndServerErrorsAreAskedAgainAtOnce) {
  platform_.fp.Expect("GET", kIncludeActivations)
      .Reply(200, List({IncludeRecord("atv_1", "ACTIVATE", 3, "PENDING", "2026-01-02T00:00:00Z")}));
  const std::string one = kIncludeActivations + "/atv_1";
  platform_.fp.Expect("GET", one).Reply(200, One(IncludeRecord("atv_1", "ACTIVATE", 3, "PENDING", "d"))).Times(1);
  platform_.fp.Expect("GET", one).Reply(503, Problem(503)).Times(5);
  platform_.fp.Expect("GET", one).Reply(200, One(IncludeRecord("atv_1", "ACTIVATE", 3, "PENDING", "d"))).Times(1);
  platform_.fp.Expect("GET", one).Reply(500, Problem(500)).Times(5);
  platform_.fp.Expect("GET", one).Reply(200, One(IncludeRecord("atv_1", "ACTIVATE", 3, "FAILED", "d")));
  // Uncut, the two waits would add up to 4 min. The property poll treats the same minute as a
  // lower bound, whereas here it is an upper one.
  icfg_.activationPollInterval = 2min;  // cut to a minute
  sdk::Diagnostics d = WaitUntilNoPendingIncludeActivation(ctx_, *client_, Data(), icfg_);
  // The streamed text is evaluated only when the expectation fails, that is, when d has an entry,
  // so d[0] is not touched on an empty list. The same holds for the other tests that stream d[0].
  EXPECT_TRUE(d.empty()) << d[0].summary << ": a failed request ends the wait without an error";
  EXPECT_EQ(clock_->Slept(), 2min) << "server errors are asked again at once";
  EXPECT_THAT(platform_.fp.Requests()[0].Target(), HasSubstr("contractId=ctr_1"));

  platform_.fp.Reset();
  platform_.fp.Expect("GET", kIncludeActivations)
      .Reply(200, List({IncludeRecord("atv_1", "ACTIVATE", 3, "PENDING", "2026-01-02T00:00:00Z")}));
  // The sixth error in a row ends the wait with a diagnostic, since it is then unknown whether the
  // request is still pending.
  platform_.fp.Expect("GET", one).Reply(500, Problem(500)).Times(6);
  sdk::Diagnostics failed = WaitUntilNoPendingIncludeActivation(ctx_, *client_, Data(), icfg_);
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].summary, "reached max number of 5xx retries: 6");

  platform_.fp.Reset();
  platform_.fp.Expect("GET", kIncludeActivations).Reply(200, List(Json::array()));
  EXPECT_TRUE(WaitUntilNoPendingIncludeActivation(ctx_, *client_, Data(), icfg_).empty()) << "nothing to wait for";
}

// A pending deactivation is waited for just like an activation. Two ZONE_1 answers cost 30 s each,
// and DEACTIVATED ends the wait without another one.
TEST_F(IncludeActivationsTest, AShorterPollIntervalIsKept) {
  icfg_.activationPollInterval = 30s;
  platform_.fp.Expect("GET", kIncludeActivations)
      .Reply(200, List({IncludeRecord("atv_1", "DEACTIVATE", 3, "PENDING", "2026-01-02T00:00:00Z")}));
  const std::string one = kIncludeActivations + "/atv_1";
  platform_.fp.Expect("GET", one).Reply(200, One(IncludeRecord("atv_1", "DEACTIVATE", 3, "ZONE_1", "d"))).Times(2);
  platform_.fp.Expect("GET", one).Reply(200, One(IncludeRecord("atv_1", "DEACTIVATE", 3, "DEACTIVATED", "d")));
  EXPECT_TRUE(WaitUntilNoPendingIncludeActivation(ctx_, *client_, Data(), icfg_).empty());
  EXPECT_EQ(clock_->Slept(), 60s);
}

// The platform may answer 404 for an activation it has just accepted, so a 404 on this read means
// "not yet" instead of failure. Two of them cost 10 s together. A PENDING record is enough to
// finish: sending does not wait for the activation itself to end.
TEST_F(IncludeActivationsTest, ASentActivationIsReadUntilItIsListed) {
  platform_.fp.Expect("POST", kIncludeActivations)
      .Reply(201, R"({"activationLink":")" + kIncludeActivations + R"(/atv_8"})");
  platform_.fp.Expect("GET", kIncludeActivations + "/atv_8").Reply(404, Problem(404)).Times(2);
  platform_.fp.Expect("GET", kIncludeActivations + "/atv_8")
      .Reply(200, One(IncludeRecord("atv_8", "ACTIVATE", 4, "PENDING", "d")));
  sdk::Diagnostics d = SendIncludeActivation(ctx_, *client_, Data(), "ACTIVATE", icfg_);
  EXPECT_TRUE(d.empty()) << d[0].summary;
  EXPECT_EQ(clock_->Slept(), 10s);
  // The first recorded request is the POST, so nothing is read before sending. Type and version in
  // its body come from the argument and from Data().
  const Json sent = Json::parse(platform_.fp.Requests()[0].body);
  EXPECT_EQ(sent["activationType"], "ACTIVATE");
  EXPECT_EQ(sent["includeVersion"], 4);

  // The wait for the listing watches the context.
  platform_.fp.Reset();
  platform_.fp.Expect("POST", kIncludeActivations)
      .Reply(201, R"({"activationLink":")" + kIncludeActivations + R"(/atv_9"})");
  platform_.fp.Expect("GET", kIncludeActivations + "/atv_9").Reply(404, Problem(404));
  // Two 404 answers took 10 s above, so with endless 404s a deadline of 12 s falls into the waits
  // that follow.
  auto timed = ctx_.WithTimeout(12s);
  sdk::Diagnostics late = SendIncludeActivation(timed.ctx, *client_, Data(), "DEACTIVATE", icfg_);
  ASSERT_EQ(late.size(), 1u);
  EXPECT_EQ(late[0].summary, "Timeout waiting for activation status");
}

// A 400 is final and the history is not read, while a 422 leaves open whether the request was
// taken, so the history is searched. There atv_3 fits Data() in type, version and network.
TEST_F(IncludeActivationsTest, ARefusedRequestFailsAtOnceAndARetriedOneIsAdopted) {
  platform_.fp.Expect("POST", kIncludeActivations).Reply(400, Problem(400)).Times(1);
  sdk::Diagnostics refused = SendIncludeActivation(ctx_, *client_, Data(), "ACTIVATE", icfg_);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_THAT(refused[0].summary, StartsWith("create activation failed: "));
  EXPECT_EQ(Count("GET", kIncludeActivations), 0u);

  platform_.fp.Expect("POST", kIncludeActivations).Reply(422, Problem(422)).Times(1);
  platform_.fp.Expect("GET", kIncludeActivations)
      .Reply(200, List({IncludeRecord("atv_3", "ACTIVATE", 4, "PENDING", "2026-01-02T00:00:00Z")}));
  // An adopted activation goes through the same read as a new one before the send counts as done.
  platform_.fp.Expect("GET", kIncludeActivations + "/atv_3")
      .Reply(200, One(IncludeRecord("atv_3", "ACTIVATE", 4, "PENDING", "d")));
  sdk::Diagnostics adopted = SendIncludeActivation(ctx_, *client_, Data(), "ACTIVATE", icfg_);
  EXPECT_TRUE(adopted.empty()) << adopted[0].summary;
  // There is no Reset between the two halves, so the count includes the refused POST of the first.
  EXPECT_EQ(Count("POST", kIncludeActivations), 2u) << "one refused, one answered 422 and adopted";
}

// The history reports PENDING and the first read ZONE_1, so the message shows that the status is
// taken from the latest successful read.
TEST_F(IncludeActivationsTest, AStopDuringAStatusReadNamesTheLastStatus) {
  platform_.fp.Expect("GET", kIncludeActivations)
      .Reply(200, List({IncludeRecord("atv_1", "ACTIVATE", 3, "PENDING", "2026-01-02T00:00:00Z")}));
  auto stopped = ctx_.WithCancel();
  int reads = 0;
  platform_.fp.Handle("GET", kIncludeActivations + "/atv_1", [&](const testing::fakeplatform::RecordedRequest&) {
    // The stop comes with the second read, so that one status has been read by then. The 400 sent
    // along with it must not show up in the diagnostic.
    if (++reads == 2) stopped.cancel();
    return testing::fakeplatform::Reply(reads == 1 ? 200 : 400, reads == 1 ? One(IncludeRecord("atv_1", "ACTIVATE", 3, "ZONE_1", "d"))
                                                                           : Problem(400));
  });
  sdk::Diagnostics d = WaitUntilNoPendingIncludeActivation(stopped.ctx, *client_, Data(), icfg_);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].summary, "operation canceled while waiting for activation status, current status: ZONE_1");
}

// Unset, empty and non-numeric values give the fallback. Every whole number is taken as minutes
// without a range check, so 0 and -5 come back as they are, and a caller must be ready for a
// timeout that has already passed.
TEST(ReadTimeoutFromEnvOrDefaultTest, WholeMinutesOrTheFallback) {
  struct Case {
    const char* value;
    Duration want;
  };
  for (const Case& c : {Case{nullptr, 30min}, Case{"", 30min}, Case{"45", 45min}, Case{"-5", -5min},
                        Case{"0", 0min}, Case{"ten", 30min}}) {
    // An unset variable is a case of its own next to an empty one, and setenv cannot express it,
    // so a null value removes the variable. The last argument 1 lets each case overwrite the value
    // of the one before.
    if (c.value) {
      setenv("TIVRAK_TEST_ACTIVATION_TIMEOUT", c.value, 1);
    } else {
      unsetenv("TIVRAK_TEST_ACTIVATION_TIMEOUT");
    }
    EXPECT_EQ(ReadTimeoutFromEnvOrDefault("TIVRAK_TEST_ACTIVATION_TIMEOUT", 30min), c.want)
        << (c.value ? c.value : "unset");
  }
  // The environment belongs to the whole process, so the variable is removed to keep later tests
  // from seeing it.
  unsetenv("TIVRAK_TEST_ACTIVATION_TIMEOUT");
}

}  // namespace
}  // namespace tivrak::provider::products::property
