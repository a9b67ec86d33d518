// Validation, the error record and its matching, the media type, and the operations that depart
// from the common steps: the default datacenters, the bulk delete and the null-field map.
#include <gtest/gtest.h>

#include "apiclient/sarn/sarn.h"
#include "testing/apitest/apitest.h"

namespace tivrak::apiclient::sarn {
namespace {

namespace apitest = tivrak::testing::apitest;
using apitest::Platform;

Context Ctx() { return Context::Background(); }

// A map with its name and, where given, its default datacenter.
template <typename M>
M Map(std::string name, int default_dc = 0) {
  M m;
  m.Name = std::move(name);
  if (default_dc != 0) m.DefaultDatacenter = DatacenterBase{"", default_dc};
  return m;
}
Domain NamedDomain(std::string name, std::string type) {
  Domain d;
  d.Name = std::move(name);
  d.Type = std::move(type);
  return d;
}
TrafficTarget Target(std::optional<int> precedence) {
  TrafficTarget t;
  t.DatacenterID = 1;
  t.Precedence = precedence;
  return t;
}

Property RankedFailover(std::vector<std::optional<int>> precedences) {
  Property p;
  p.Name = "www";
  p.Type = "ranked-failover";
  p.ScoreAggregationType = "worst";
  p.HandoutMode = "normal";
  std::vector<TrafficTarget> targets;
  for (std::optional<int> pr : precedences) targets.push_back(Target(pr));
  p.TrafficTargets = targets;
  return p;
}

StateChangeNotificationWebhook Hook(std::optional<std::string> url, std::string format = "") {
  return {std::move(url), Format(std::move(format))};
}

TEST(ValidationTest, PropertyRules) {
  Property with_hook = RankedFailover({1});
  struct Case {
    std::string name;
    Property property;
    std::string want;  // "" when valid
  };
  std::vector<Case> cases = {
      {"ranked failover without targets", RankedFailover({}), "TrafficTargets: no traffic targets are enabled"},
      {"two share the lowest", RankedFailover({1, 1, 2}),
       "TrafficTargets: property cannot have multiple primary traffic targets (targets with lowest precedence)"},
      {"one lowest", RankedFailover({0, 1, 1}), ""},
      {"absent counts as 0", RankedFailover({std::nullopt, 0}),
       "TrafficTargets: property cannot have multiple primary traffic targets (targets with lowest precedence)"},
      {"above range", RankedFailover({256}), "TrafficTargets: 'Precedence' value has to be between 0 and 255"},
      {"below range", RankedFailover({-1}), "TrafficTargets: 'Precedence' value has to be between 0 and 255"},
  };
  Property other_case = RankedFailover({});
  other_case.Type = "Ranked-Failover";
  cases.push_back({"the check is case-sensitive", other_case, ""});
  Property no_score = RankedFailover({0});
  no_score.ScoreAggregationType = "";
  cases.push_back({"score under its plural key", no_score, "ScoreAggregationTypes: cannot be blank"});
  const std::string long_url = "https://" + std::string(1017, 'a');
  const std::vector<std::pair<StateChangeNotificationWebhook, std::string>> hooks = {
      {Hook("HTTPS://hook"), ""},
      {Hook("ftp://hook"), "StateChangeNotificationWebhook: URL: invalid URL scheme: ftp. Only http, https, mailto are allowed"},
      {Hook("hook/path"), "StateChangeNotificationWebhook: URL: invalid URL scheme: . Only http, https, mailto are allowed"},
      {Hook(long_url), "StateChangeNotificationWebhook: URL: the length must be no more than 1024"},
      {Hook("https://hook", "json"), "StateChangeNotificationWebhook: Format: must be a valid value"},
      {Hook(std::nullopt), "StateChangeNotificationWebhook: URL: cannot be blank"},
      {Hook("mailto:ops@example.com", "slack-mrkdwn"), ""},
  };
  for (const auto& [hook, want] : hooks) {
    Property p = RankedFailover({0});
    p.StateChangeNotificationWebhook = hook;
    cases.push_back({"webhook " + hook.URL.value_or("absent"), p, want});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Status st = c.property.Validate();
    EXPECT_EQ(st.ok() ? "" : st.error().Message(), c.want);
  }
}

TEST(ValidationTest, InvalidRequestsAreRefusedBeforeSending) {
  using Row = apitest::InvalidRow;
  auto c = [](const apitest::SessionPtr& s) { return Client(s); };
  UpdateDatacenterRequest zero_id;
  zero_id.DomainName = "d";
  zero_id.Datacenter = Datacenter{};
  std::vector<Row> rows = {
      {"GetDatacenter id 0", [c](const auto& s) { return apitest::Drop(c(s)->GetDatacenter(Ctx(), {0, "d"})); },
       "get datacenter: struct validation: DatacenterID: cannot be blank"},
      {"UpdateDatacenter id 0", [c, zero_id](const auto& s) { return apitest::Drop(c(s)->UpdateDatacenter(Ctx(), zero_id)); },
       "update datacenter: struct validation: Datacenter: DatacenterID: cannot be blank"},
      {"CreateASMap without assignments",
       [c](const auto& s) {
         return apitest::Drop(c(s)->CreateASMap(Ctx(), {Map<ASMap>("as1", 5400), "d"}));
       },
       "create asmap: struct validation: ASMap: Assignments: cannot be blank"},
      {"CreateCIDRMap absent", [c](const auto& s) { return apitest::Drop(c(s)->CreateCIDRMap(Ctx(), {std::nullopt, "d"})); },
       "create cidrmap: struct validation: CIDRMap: cannot be blank"},
      {"CreateProperty absent",
       [c](const auto& s) { return apitest::Drop(c(s)->CreateProperty(Ctx(), {std::nullopt, "d"})); },
       "create Property: struct validation: Property: cannot be blank"},
      {"GetDomain", [c](const auto& s) { return apitest::Drop(c(s)->GetDomain(Ctx(), {""})); },
       "get domain: struct validation: DomainName: cannot be blank"},
      {"CreateDomain without type",
       [c](const auto& s) { return apitest::Drop(c(s)->CreateDomain(Ctx(), {NamedDomain("d", ""), std::nullopt})); },
       "create domain: struct validation: Domain: Domain is missing Type"},
      {"UpdateDomain without name",
       [c](const auto& s) { return apitest::Drop(c(s)->UpdateDomain(Ctx(), {Domain{}, std::nullopt})); },
       "update domain: struct validation: Domain: Domain is missing Name"},
      {"DeleteDomains without names", [c](const auto& s) { return apitest::Drop(c(s)->DeleteDomains(Ctx(), {})); },
       "delete domains: struct validation: DomainNames: cannot be blank"},
      {"DeleteDomains with an empty name",
       [c](const auto& s) { return apitest::Drop(c(s)->DeleteDomains(Ctx(), {std::nullopt, {apitest::Strings({"a", ""})}})); },
       "delete domains: struct validation: 1: cannot be blank"},
      {"CreateMapsDefaultDatacenter", [c](const auto& s) { return apitest::Drop(c(s)->CreateMapsDefaultDatacenter(Ctx(), "")); },
       "get datacenter: struct validation: DomainName: cannot be blank"},
  };
  apitest::ExpectEachInvalid(rows, ErrStructValidation);
}

TEST(ValidationTest, BulkStatusAndNullFieldMapWordTheirOwnRefusals) {
  Platform p;
  auto client = Client(p.session);
  Result<DeleteDomainsStatusResponse> status = client->GetDeleteDomainsStatus(Ctx(), {""});
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().Message(), "get delete domains status: validation failed: RequestID: cannot be blank");
  EXPECT_TRUE(Is(status.error(), ErrGetDeleteDomainsStatus));
  EXPECT_FALSE(Is(status.error(), ErrStructValidation));
  Result<NullFieldMapStruct> nulls = client->NullFieldMap(Ctx(), NamedDomain("d", ""));
  ASSERT_FALSE(nulls.ok());
  EXPECT_EQ(nulls.error().Message(), "domain validation failed. Domain is missing Type");
  EXPECT_EQ(p.fp.RequestCount(), 0u);
}

TEST(ErrorRecordTest, TextAndMatching) {
  Error e;
  e.Title = "Not Found";
  e.Detail = "x & <y>";
  e.StatusCode = 404;
  EXPECT_EQ(e.Message(),
            "API error: \n{\n\t\"type\": \"\",\n\t\"title\": \"Not Found\",\n\t\"detail\": \"x \\u0026 \\u003cy\\u003e\",\n"
            "\t\"errors\": null\n}");
  const tivrak::Error err = tivrak::Error::FromRecord(e);
  EXPECT_TRUE(Is(err, ErrNotFound));
  EXPECT_FALSE(Is(err, ErrDomainNotFound));

  Error gone = e;
  gone.Detail = "some domains could not be found";
  gone.StatusCode = 400;
  EXPECT_TRUE(Is(tivrak::Error::FromRecord(gone), ErrDomainNotFound));
  EXPECT_FALSE(Is(tivrak::Error::FromRecord(gone), ErrNotFound));
  Error gone_404 = gone;
  gone_404.StatusCode = 404;
  EXPECT_FALSE(Is(tivrak::Error::FromRecord(gone_404), ErrDomainNotFound));
  EXPECT_TRUE(Is(tivrak::Error::FromRecord(gone_404), ErrNotFound));

  Error no_dc;
  no_dc.Detail = "map: no datacenter is assigned to map target (all others).";
  no_dc.StatusCode = 500;
  EXPECT_TRUE(Is(tivrak::Error::FromRecord(no_dc), ErrNoDatacenterAssignedToMap));

  Error other_status = e;
  other_status.StatusCode = 500;
  apitest::ExpectMatchesItsEqualsOnly(e, Error(e), {other_status, gone});
}

TEST(ErrorRecordTest, AnHTMLPageIsKeptUnescapedWithItsStatus) {
  Platform p;
  p.AnswerAll(404, "<html><body>Tom &amp; Jerry</body></html>", "text/html");
  Result<Domain> got = Client(p.session)->GetDomain(Ctx(), {"d"});
  ASSERT_FALSE(got.ok());
  const Error* rec = As<Error>(got.error());
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->Title, "Failed to unmarshal error body. SARN API failed. Check details for more information.");
  EXPECT_EQ(rec->Detail, "<html><body>Tom & Jerry</body></html>");
  EXPECT_TRUE(Is(got.error(), ErrNotFound));
}

TEST(MediaTypeTest, EveryRequestButTheBulkStatusCarriesTheVersionedType) {
  Platform p;
  p.AnswerAll(200, "{}");
  auto client = Client(p.session);
  ASSERT_TRUE(client->GetDomain(Ctx(), {"d"}).ok());
  ASSERT_TRUE(client->DeleteDomain(Ctx(), {"d"}).ok());
  ASSERT_TRUE(client->GetDeleteDomainsStatus(Ctx(), {"r"}).ok());
  auto r = p.fp.Requests();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].Header("Accept"), "application/vnd.config-sarn.v1.7+json");
  EXPECT_EQ(r[0].Header("Content-Type"), "application/json");
  EXPECT_EQ(r[1].Header("Accept"), "application/vnd.config-sarn.v1.7+json");
  EXPECT_EQ(r[1].Header("Content-Type"), "application/vnd.config-sarn.v1.7+json") << "a DELETE without a body too";
  EXPECT_EQ(r[2].Header("Accept"), "application/json");
  EXPECT_EQ(r[2].Header("Content-Type"), "application/json");
}

TEST(DefaultDatacenterTest, CreatedFromAnEmptyTextOnlyWhereTheReadAnswers404) {
  Platform p;
  p.fp.Expect("GET", "/config-sarn/v1/domains/d/datacenters/5401").Reply(404, R"({"title":"Not Found"})");
  p.fp.Expect("POST", "/config-sarn/v1/domains/d/datacenters/datacenter-for-ip-version-selector-ipv4")
      .WithBody(R"("")")
      .Reply(201, R"({"status":{"propagationStatus":"PENDING"},"resource":{"datacenterId":5401,"nickname":"v4"}})");
  Result<Datacenter> got = Client(p.session)->CreateIPv4DefaultDatacenter(Ctx(), "d");
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(got->DatacenterID, 5401);
  EXPECT_EQ(p.fp.RequestCount(), 2u);
  EXPECT_EQ(p.fp.LastRequest().Header("Content-Type"), "application/vnd.config-sarn.v1.7+json");

  Platform denied;
  denied.AnswerAll(403, R"({"title":"Forbidden"})");
  Result<Datacenter> refused = Client(denied.session)->CreateMapsDefaultDatacenter(Ctx(), "d");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(As<Error>(refused.error())->StatusCode, 403);
  EXPECT_EQ(denied.fp.RequestCount(), 1u) << "only a missing datacenter is created";
}

TEST(BulkDeleteTest, WithoutBypassTheQueryIsEmpty) {
  Platform p;
  p.AnswerAll(200, R"({"requestId":"r"})");
  ASSERT_TRUE(Client(p.session)->DeleteDomains(Ctx(), {std::nullopt, {apitest::Strings({"d"})}}).ok());
  EXPECT_EQ(p.fp.LastRequest().raw_query, "");
  EXPECT_EQ(p.fp.LastRequest().body, R"({"domains":["d"]})");
}

TEST(DomainRecordTest, AbsentStatusStaysOutAndAbsentAlgorithmIsNull) {
  Domain d;
  ASSERT_TRUE(json::Unmarshal(R"({"name":"d","type":"basic"})", d).ok());
  EXPECT_FALSE(d.Status.has_value());
  Result<std::string> text = json::Marshal(d);
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(text->find("\"status\""), std::string::npos);
  EXPECT_NE(text->find("\"signAndServeAlgorithm\":null"), std::string::npos);
}

TEST(NullFieldMapTest, NullsOfTheDomainAndOfEachObject) {
  Platform p;
  p.AnswerAll(200, R"({"name":"d","type":"basic","roundRobinPrefix":null,"emailNotificationList":["a@b.c"],)"
                   R"("datacenters":[{"datacenterId":3131,"nickname":null,"defaultLoadObject":{"loadObject":null}}],)"
                   R"("properties":[{"name":"www","cname":null,"livenessTests":[{"name":"lt","testObject":null}],)"
                   R"("trafficTargets":[{"datacenterId":7,"handoutCName":null}],"servers":["x"]}],)"
                   R"("resources":[{"a":null},{"b":null}],"cidrMaps":[]})");
  Result<NullFieldMapStruct> got = Client(p.session)->NullFieldMap(Ctx(), NamedDomain("d", "basic"));
  ASSERT_TRUE(got.ok()) << got.error();
  using Core = std::map<std::string, std::string>;
  EXPECT_EQ(got->Domain.CoreObjectFields, (Core{{"RoundRobinPrefix", ""}}));
  ASSERT_TRUE(got->Datacenters.has_value());
  EXPECT_EQ(got->Datacenters->at("3131").CoreObjectFields, (Core{{"LoadObject", ""}, {"Nickname", ""}}));
  EXPECT_TRUE(got->Datacenters->at("3131").ChildObjectFields->empty());
  const NullPerObjectAttributeStruct& www = got->Properties->at("www");
  EXPECT_EQ(www.CoreObjectFields, (Core{{"CName", ""}}));
  EXPECT_EQ(www.ChildObjectFields->at("LivenessTests").at("lt").CoreObjectFields, (Core{{"TestObject", ""}}));
  EXPECT_EQ(www.ChildObjectFields->at("TrafficTargets").at("7").CoreObjectFields, (Core{{"HandoutCName", ""}}));
  EXPECT_EQ(www.ChildObjectFields->count("Servers"), 0u);
  ASSERT_EQ(got->Resources->size(), 1u) << "objects without a key share \"unknown\", the last one wins";
  EXPECT_EQ(got->Resources->at("unknown").CoreObjectFields, (Core{{"B", ""}}));
  EXPECT_TRUE(got->CidrMaps.has_value() && got->CidrMaps->empty());
  EXPECT_FALSE(got->GeoMaps.has_value());
  EXPECT_EQ(MakeFirstCharUpperCase("cnameCoalescingEnabled"), "CnameCoalescingEnabled");
}

}  // namespace
}  // namespace tivrak::apiclient::sarn
