// Properties under the test driver, against the fake platform's model of the API: the binary flow,
// an import of what the platform holds, the property kinds, traffic targets, liveness tests and
// their values known only at apply, and the checks at plan.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "provider/products/sarn/testsupport/e2e.h"
#include "testing/producte2e/error_at.h"

namespace tivrak::provider::products::sarn {
namespace {

using tivrak::testing::producte2e::ErrorAt;

using nlohmann::json;
using ::testing::HasSubstr;
using testsupport::SARNE2E;
using tivrak::testing::producte2e::Config;

// Properties, resources and maps: one binary flow each.
class SARNPropertyE2E : public SARNE2E {};

TIVRAK_PRODUCT_E2E_BINARY_FLOW(SARNPropertyE2E, PropertyCreateUpdateImportVanishAndDestroy) {
  api_->AddDomain(kDomain);
  auto d = NewDriver();
  std::string cfg = PropertyConfig(PropertyBody());
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  EXPECT_EQ(d->StateString(kPropAddr, "id"), std::string(kDomain) + ":www");
  const std::string path = std::string("/config-sarn/v1/domains/") + kDomain + "/properties/www";
  auto put = Last("PUT", path);
  ASSERT_TRUE(put);
  const json sent = json::parse(put->body);
  EXPECT_EQ(sent["dynamicTTL"], 60) << "the default is sent";
  EXPECT_EQ(sent["trafficTargets"][0]["precedence"], 0);
  EXPECT_EQ(sent["livenessTests"][0]["httpMethod"], nullptr);
  EXPECT_DOUBLE_EQ(sent["livenessTests"][1]["testTimeout"].get<double>(), 0.1);
  json stored = *api_->Object(kDomain, "properties", "www");
  EXPECT_EQ(stored["trafficTargets"][0]["datacenterId"], 3132) << "the platform's own order";
  EXPECT_EQ(d->StateAttr(kPropAddr, "traffic_target[0].datacenter_id")->AsNumber().ToInt64(), 3131)
      << "the state keeps the configured order";
  EXPECT_EQ(d->StateString(kPropAddr, "liveness_test[0].name"), "a-tcp");

  // Scalars: a cleared backup IP is not sent, ipv6 goes false; one target and one test removed,
  // a weight changed and a webhook added.
  json next = PropertyBody({{"ipv6", false},
                            {"comments", "edited"},
                            {"traffic_target", {Target(3131, 80)}},
                            {"state_change_notification_webhook",
                             {{{"url", "https://hooks.example.net/x"}, {"format", "json-pretty"}}}}});
  next.erase("backup_ip");
  next["liveness_test"].erase(0);
  cfg = PropertyConfig(next);
  auto updated = d->Apply(cfg);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  ExpectEmptyPlan(*d, cfg);
  stored = *api_->Object(kDomain, "properties", "www");
  EXPECT_FALSE(stored.contains("backupIp"));
  EXPECT_EQ(stored["ipv6"], false);
  EXPECT_EQ(stored["comments"], "edited");
  ASSERT_EQ(stored["trafficTargets"].size(), 1u);
  EXPECT_EQ(stored["trafficTargets"][0]["weight"], 80);
  ASSERT_EQ(stored["livenessTests"].size(), 1u);
  EXPECT_EQ(stored["livenessTests"][0]["name"], "b-http");
  EXPECT_EQ(stored["stateChangeNotificationWebhook"]["format"], "json-pretty");

  // Import by "domain:name".
  auto fresh = NewDriver();
  auto imported = fresh->Import(cfg, kPropAddr, std::string(kDomain) + ":www");
  ASSERT_TRUE(imported.ok()) << imported.Report();
  EXPECT_EQ(fresh->StateString(kPropAddr, "domain"), kDomain);
  ExpectEmptyPlan(*fresh, cfg);

  // A new name replaces the property.
  auto renamed = d->Plan(PropertyConfig(PropertyBody({{"name", "api"}})));
  ASSERT_TRUE(renamed.ok()) << renamed.Report();
  const auto* change = renamed.FindChange(kPropAddr);
  ASSERT_NE(change, nullptr);
  EXPECT_FALSE(change->requires_replace.empty());

  // Gone outside Terraform: dropped at refresh with a warning.
  api_->RemoveObject(kDomain, "properties", "www");
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "SARN property not found")) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(kPropAddr));
  auto recreated = d->Apply(cfg);
  ASSERT_TRUE(recreated.ok()) << recreated.Report();
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->Object(kDomain, "properties", "www"));
  ExpectSigned();
}

// An import block with a configuration that says what the platform holds plans no change: the
// written `false` of the property's and its test's switches and the defaults left out included.
TEST_P(SARNE2E, PropertyImportOfWhatThePlatformHoldsPlansNoChange) {
  api_->AddDomain(kDomain);
  json body = PropertyBody({{"ipv6", false}});
  body["liveness_test"][0]["disabled"] = false;
  body["liveness_test"][0]["http_error4xx"] = false;
  const std::string cfg = PropertyConfig(body);
  auto d = NewDriver();
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  auto fresh = NewDriver();
  ExpectImported(*fresh, cfg, kPropAddr, std::string(kDomain) + ":www");
}

TEST_P(SARNE2E, PropertyKindsRetryRefusalAndDrift) {
  api_->AddDomain(kDomain);
  auto d = NewDriver();
  // Failover, answered twice by "no datacenter assigned" before the platform takes it.
  api_->RefuseCreatesWithoutDatacenter(2);
  json failover = PropertyBody({{"type", "ranked-failover"}});
  failover["traffic_target"][0]["precedence"] = 1;
  failover["traffic_target"][1]["precedence"] = 0;
  std::string cfg = PropertyConfig(failover);
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  int puts = 0;
  for (const auto& r : fp_.Requests()) puts += r.method == "PUT" && r.path.ends_with("/properties/www");
  EXPECT_EQ(puts, 3);

  // Static: record sets instead of targets; the platform's drift is dropped at refresh, and
  // removing every set sends none.
  json stat = PropertyBody({{"name", "static"},
                            {"type", "static"},
                            {"static_rr_set",
                             {{{"type", "A"}, {"ttl", 300}, {"rdata", {"192.0.2.2", "192.0.2.1"}}},
                              {{"type", "AAAA"}, {"ttl", 300}, {"rdata", {"2001:db8::1"}}}}}});
  stat.erase("traffic_target");
  const std::string addr = "tivrak_sarn_property.p";
  cfg = PropertyConfig(stat);
  auto made = d->Apply(cfg);
  ASSERT_TRUE(made.ok()) << made.Report();
  ExpectEmptyPlan(*d, cfg);
  json held = *api_->Object(kDomain, "properties", "static");
  held["staticRRSets"] = json::array({{{"type", "A"}, {"ttl", 300}, {"rdata", {"192.0.2.1", "192.0.2.2"}}}});
  api_->PutObject(kDomain, "properties", held);
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_FALSE(d->StateAttr(addr, "static_rr_set[1]")) << "the set the platform lost is dropped";
  EXPECT_EQ(d->StateString(addr, "static_rr_set[0].rdata[0]"), "192.0.2.2") << "the state's order stays";
  EXPECT_FALSE(d->Plan(cfg).Empty()) << "the drift shows";
  stat.erase("static_rr_set");
  cfg = PropertyConfig(stat);
  auto emptied = d->Apply(cfg);
  ASSERT_TRUE(emptied.ok()) << emptied.Report();
  ExpectEmptyPlan(*d, cfg);
  EXPECT_FALSE(json::parse(Last("PUT", std::string("/config-sarn/v1/domains/") + kDomain + "/properties/static")->body)
                   .contains("staticRRSets"));
  EXPECT_TRUE(api_->Object(kDomain, "properties", "static")->value("staticRRSets", json::array()).empty());

  // A refused create keeps the ID: the property exists and is tainted, not orphaned.
  api_->DenyNextWrite("the property is refused");
  auto denied = NewDriver();
  auto refused = denied->Apply(PropertyConfig(PropertyBody({{"name", "denied"}})));
  EXPECT_TRUE(refused.HasError("the property is refused")) << refused.Report();
  EXPECT_EQ(denied->StateString(addr, "id"), std::string(kDomain) + ":denied");
  // An existing property is not created again.
  auto exists = NewDriver()->Apply(PropertyConfig(PropertyBody({{"name", "denied"}})));
  EXPECT_TRUE(exists.HasError("terraform import tivrak_sarn_property.<your_resource_name> \"shop.sarn.net:denied\""))
      << exists.Report();
}

// Targets written in another order than the state's while a value of one is known only at apply
// (a weight or the servers from another object's output): the final plan agrees with the first,
// the write carries the value and the next plan is empty, whether the value then changes or not.
TEST_P(SARNE2E, TrafficTargetsInAnotherOrderWhileAValueIsKnownOnlyAtApply) {
  api_->AddDomain(kDomain);
  struct Case {
    const char* what;
    json first, second;  // the targets of 3131 and 3132, the config's order reversed
    double weight_3131;
    size_t servers_3132;
  };
  const json servers = {"192.0.2.3"};
  const Case cases[] = {
      {"an unchanged weight", Target(3131, 50), Target(3132, 50, servers), 50, 1},
      {"a changed weight", Target(3131, 70), Target(3132, 50, servers), 70, 1},
      {"changed servers", Target(3131, 50), Target(3132, 50, {"192.0.2.3", "192.0.2.4"}), 50, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto d = NewDriver();
    ASSERT_TRUE(d->Apply(PropertyConfig(PropertyBody())).ok());
    ASSERT_EQ(d->StateAttr(kPropAddr, "traffic_target[0].datacenter_id")->AsNumber().ToInt64(), 3131);
    json known = PropertyBody({{"traffic_target", {c.second, c.first}}});
    json later = known;
    later["traffic_target"][1]["weight"] = {{"$unknown", c.first["weight"]}};
    later["traffic_target"][0]["servers"] = {{"$unknown", c.second["servers"]}};
    auto applied = d->Apply(PropertyConfig(later));
    ASSERT_TRUE(applied.ok()) << applied.Report();
    json stored = *api_->Object(kDomain, "properties", "www");
    for (const json& t : stored["trafficTargets"]) {
      if (t["datacenterId"] == 3131) {
        EXPECT_EQ(t["weight"], c.weight_3131);
      } else {
        EXPECT_EQ(t["servers"].size(), c.servers_3132);
      }
    }
    ExpectEmptyPlan(*d, PropertyConfig(known));
    ASSERT_TRUE(d->Destroy(PropertyConfig(known)).ok());
  }
}

// A datacenter known only at apply (another object's ID) that comes out as one the state holds, or
// as another: the final plan agrees with the first wherever the target stands in the
// configuration, the write carries what the configuration says and the next plan is empty.
TEST_P(SARNE2E, ADatacenterKnownOnlyAtApplyThatTheStateHolds) {
  api_->AddDomain(kDomain);
  struct Case {
    const char* what;
    json targets;  // the unknown datacenter's target first or second
    size_t unknown;
  };
  const json later = Target(3131, 70), kept = Target(3132, 50, {"192.0.2.3"});
  const Case cases[] = {
      {"where the state holds it", {later, kept}, 0},
      {"in another order than the state's", {kept, later}, 1},
      {"another datacenter", {Target(3133, 70), kept}, 0},
      {"another datacenter, written last", {kept, Target(3133, 70)}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto d = NewDriver();
    ASSERT_TRUE(d->Apply(PropertyConfig(PropertyBody())).ok());
    const json known = PropertyBody({{"traffic_target", c.targets}});
    json planned = known;
    json& dc = planned["traffic_target"][c.unknown]["datacenter_id"];
    dc = {{"$unknown", dc}};
    auto applied = d->Apply(PropertyConfig(planned));
    ASSERT_TRUE(applied.ok()) << applied.Report();
    std::map<int64_t, double> weights;
    const json stored = *api_->Object(kDomain, "properties", "www");
    for (const json& t : stored["trafficTargets"]) {
      weights[t["datacenterId"].get<int64_t>()] = t["weight"].get<double>();
    }
    const int64_t moved = c.targets[c.unknown]["datacenter_id"].get<int64_t>();
    EXPECT_EQ(weights, (std::map<int64_t, double>{{moved, 70}, {3132, 50}}));
    ExpectEmptyPlan(*d, PropertyConfig(known));
    ASSERT_TRUE(d->Destroy(PropertyConfig(known)).ok());
  }
}

// A liveness test's alternate trust anchors in another order than the state's while a value is
// known only at apply: they compare in any order, so the final plan agrees with the first, and
// the write carries the anchors and the value whether the value then changes or not.
TEST_P(SARNE2E, TrustAnchorsInAnotherOrderWhileAValueIsKnownOnlyAtApply) {
  api_->AddDomain(kDomain);
  struct Case {
    const char* what;
    size_t test;   // the test whose interval is known only at apply
    int interval;  // what it comes out as
  };
  const Case cases[] = {
      {"the same test's interval, unchanged", 1, 60},
      {"the same test's interval, changed", 1, 90},
      {"another test's interval, unchanged", 0, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto d = NewDriver();
    ASSERT_TRUE(d->Apply(PropertyConfig(PropertyBody())).ok());
    json known = PropertyBody();
    json& anchors = known["liveness_test"][1]["alternate_ca_certificates"];
    anchors = {anchors[1], anchors[0]};
    known["liveness_test"][c.test]["test_interval"] = c.interval;
    json planned = known;
    planned["liveness_test"][c.test]["test_interval"] = {{"$unknown", c.interval}};
    auto applied = d->Apply(PropertyConfig(planned));
    ASSERT_TRUE(applied.ok()) << applied.Report();
    const json stored = *api_->Object(kDomain, "properties", "www");
    for (const json& t : stored["livenessTests"]) {
      if (t["name"] == "b-http") {
        EXPECT_EQ(t["alternateCACertificates"].get<std::set<std::string>>(), (std::set<std::string>{"ca-1", "ca-2"}));
      }
      if (t["name"] == known["liveness_test"][c.test]["name"]) {
        EXPECT_EQ(t["testInterval"], c.interval);
      }
    }
    ExpectEmptyPlan(*d, PropertyConfig(known));
    ASSERT_TRUE(d->Destroy(PropertyConfig(known)).ok());
  }
}

// Precedences known only at apply are not read as 0 at plan: the check runs once they are known,
// at apply, before anything is written.
TEST_P(SARNE2E, PrecedencesKnownOnlyAtApplyAreCheckedOnceKnown) {
  api_->AddDomain(kDomain);
  const auto failover = [](const std::string& name, int first, int second) {
    json body = PropertyBody({{"name", name}, {"type", "ranked-failover"}});
    body["traffic_target"][0]["precedence"] = {{"$unknown", first}};
    body["traffic_target"][1]["precedence"] = {{"$unknown", second}};
    return PropertyConfig(body);
  };
  auto d = NewDriver();
  auto planned = d->Plan(failover("www", 1, 0));
  EXPECT_TRUE(planned.ok()) << planned.Report();
  auto applied = d->Apply(failover("www", 1, 0));
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(api_->Object(kDomain, "properties", "www")->at("trafficTargets").size(), 2u);

  auto two = NewDriver();
  EXPECT_TRUE(two->Plan(failover("two", 0, 0)).ok());
  const size_t before = fp_.RequestCount();
  auto refused = two->Apply(failover("two", 0, 0));
  EXPECT_TRUE(refused.HasError("property cannot have multiple primary traffic targets")) << refused.Report();
  EXPECT_EQ(WritesSince(before), std::vector<std::string>{});
}

// What the type takes of traffic targets is refused before anything about the property is asked
// or sent at a create, and before anything is written at an update.
TEST_P(SARNE2E, TrafficTargetsTheTypeTakesAreCheckedFirst) {
  api_->AddDomain(kDomain);
  json untargeted = PropertyBody();
  untargeted.erase("traffic_target");
  json targeted_static = PropertyBody({{"type", "Static"}});
  const std::pair<json, std::string> cases[] = {
      {untargeted, "property create error. Property must have one or more traffic targets"},
      {targeted_static, "property create error. Static property cannot have traffic targets"},
  };
  for (const auto& [body, message] : cases) {
    SCOPED_TRACE(message);
    const size_t before = fp_.RequestCount();
    auto refused = NewDriver()->Apply(PropertyConfig(body));
    EXPECT_TRUE(refused.HasError(message)) << refused.Report();
    const auto sent = fp_.Requests();
    for (size_t i = before; i < sent.size(); ++i) {
      EXPECT_THAT(sent[i].path, ::testing::Not(HasSubstr("/properties/"))) << sent[i].method;
    }
  }
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(PropertyConfig(PropertyBody())).ok());
  const size_t before = fp_.RequestCount();
  auto update = d->Apply(PropertyConfig(untargeted));
  EXPECT_TRUE(update.HasError("Property must have one or more traffic targets")) << update.Report();
  const auto sent = fp_.Requests();
  for (size_t i = before; i < sent.size(); ++i) {
    EXPECT_NE(sent[i].method, "PUT") << sent[i].path;
  }
}

// What the API client refuses of a property is refused at plan, at the argument that wrote it (the
// webhook's URL, a ranked-failover target's precedence), in a create and in an update; a value known
// only at apply is refused then, before anything is written.
TEST_P(SARNE2E, TheClientsChecksRefuseAtTheArgumentBeforeAnyWrite) {
  api_->AddDomain(kDomain);
  const auto hook = [](json url) {
    return PropertyBody(
        {{"state_change_notification_webhook", {{{"url", std::move(url)}, {"format", "json-pretty"}}}}});
  };
  json ranked = PropertyBody({{"type", "ranked-failover"}});
  ranked["traffic_target"][0]["precedence"] = 300;
  ranked["traffic_target"][1]["precedence"] = 1;
  const struct {
    json body;
    std::string at, refusal;
  } cases[] = {
      {hook("ftp://hooks.example.net/x"), "state_change_notification_webhook[0].url",
       "invalid URL scheme: ftp. Only http, https, mailto are allowed"},
      {ranked, "traffic_target", "'Precedence' value has to be between 0 and 255"},
  };
  auto d = NewDriver();
  for (const auto& c : cases) {
    auto plan = d->Plan(PropertyConfig(c.body));
    const tfdriver::Problem* at = ErrorAt(plan, c.at);
    ASSERT_NE(at, nullptr) << plan.Report();
    EXPECT_THAT(at->detail, HasSubstr(c.refusal));
  }

  const size_t before = fp_.RequestCount();
  auto applied =
      d->Apply(PropertyConfig(hook(json::parse(tfdriver::Unknown("\"ftp://hooks.example.net/x\"")))));
  ASSERT_NE(ErrorAt(applied, "state_change_notification_webhook[0].url"), nullptr) << applied.Report();
  EXPECT_EQ(WritesSince(before), std::vector<std::string>{});

  const std::string cfg = PropertyConfig(PropertyBody());
  ASSERT_TRUE(d->Apply(cfg).ok());
  auto update = d->Plan(PropertyConfig(hook("ftp://hooks.example.net/x")));
  ASSERT_NE(ErrorAt(update, "state_change_notification_webhook[0].url"), nullptr) << update.Report();
  ExpectEmptyPlan(*d, cfg);
}

TEST_P(SARNE2E, PropertyPlanChecks) {
  api_->AddDomain(kDomain);
  json twoPrimaries = PropertyBody({{"type", "ranked-failover"}});
  json noTargets = PropertyBody({{"type", "ranked-failover"}});
  noTargets.erase("traffic_target");
  json noObject = PropertyBody();
  noObject["liveness_test"][1].erase("test_object");
  noObject["liveness_test"][1]["test_object_protocol"] = "HTTPS";
  const std::pair<json, std::string> cases[] = {
      {noTargets, "at least one 'traffic_target' has to be defined and enabled"},
      {twoPrimaries, "property cannot have multiple primary traffic targets (targets with lowest precedence)"},
      {noObject, "attribute 'test_object' is required when 'test_object_protocol' is set to 'HTTP', 'HTTPS' or 'FTP'"},
      {PropertyBody({{"dynamic_ttl", 29}}), "dynamic_ttl value must be between 30 and 3600"},
      {PropertyBody({{"state_change_notification_webhook", {{{"url", "u"}, {"format", "JSON-COMPACT"}}}}}),
       "expected format to be one of"},
  };
  for (const auto& [body, message] : cases) {
    SCOPED_TRACE(message);
    auto plan = NewDriver()->Plan(PropertyConfig(body));
    EXPECT_TRUE(plan.HasError(message)) << plan.Report();
  }
  json lowered = noObject;
  lowered["liveness_test"][1]["test_object_protocol"] = "https";
  for (const json& ok : {PropertyBody({{"dynamic_ttl", 3600}}), lowered}) {
    auto plan = NewDriver()->Plan(PropertyConfig(ok));
    EXPECT_TRUE(plan.ok()) << plan.Report();
  }
}

}  // namespace
}  // namespace tivrak::provider::products::sarn
