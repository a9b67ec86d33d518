// tivrak_fennics_corvane under the test driver, against the fake platform's model of the origins
// API. Every apply is followed by a plan that must be empty.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "provider/products/fennics/corvane.h"
#include "provider/products/fennics/fennics.h"
#include "provider/products/fennics/testsupport/fake_api.h"
#include "provider/products/fennics/testsupport/test_helpers.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::fennics {
namespace {

using nlohmann::json;
using testsupport::ErrorAt;
using testsupport::FakeAPI;
using testsupport::Warned;
namespace producte2e = tivrak::testing::producte2e;
namespace tfdriver = tivrak::tfdriver;
using producte2e::Config;
using ::testing::HasSubstr;

// Resource address under which the helpers and tests look up state. It has to match the type and
// the label `lb` that Cfg writes.
constexpr const char* kLB = "tivrak_fennics_corvane.lb";

// One `data_centers` block with its required members and a city. `hostname`, `liveness_hosts` and
// `state_or_province` stay unset, and tests add the ones they need. The default country is upper
// case; passing "de" exercises the lower-case path.
json Center(const std::string& origin, double percent, const std::string& country = "US") {
  return {{"origin_id", origin}, {"percent", percent},  {"continent", "NA"}, {"country", country},
          {"latitude", 40.5},    {"longitude", -73.25}, {"city", "New York"}};
}

// A valid configuration of the origin `lb_one`, provided the percents of `centers` add up to 100.
// `liveness_settings` is an array holding one object, as a block list is written in JSON.
// `interval`, `timeout` and `origin_description` are left out on purpose: tests check what their
// absence sends, or assign them to the returned object.
json Body(const std::string& description, json centers) {
  return {{"origin_id", "lb_one"},
          {"description", description},
          {"balancing_type", "WEIGHTED"},
          {"data_centers", std::move(centers)},
          {"liveness_settings", {{{"port", 443}, {"protocol", "HTTPS"}, {"path", "/health"}}}}};
}

std::string Cfg(json body) {
  return Config().Resource("tivrak_fennics_corvane", "lb", std::move(body)).str();
}

// Gives -1 when the attribute is absent, null, unknown or not a whole number. A comparison with an
// expected version then fails with a readable message instead of dereferencing nothing.
int64_t Int(const tfdriver::Driver& d, const std::string& path) {
  auto v = d.StateAttr(kLB, path);
  return v && !v->IsNullOrUnknown() ? v->AsNumber().ToInt64().value_or(-1) : -1;
}

// Drives the resource and the data source against one fake origins API per test. State lives in
// the drivers a test makes, and the origins live in `api_`, so a second driver sees the same
// platform with an empty state.
class CorvaneE2E : public producte2e::ProductE2E {
 protected:
  CorvaneE2E() : ProductE2E({NewSubprovider()}) {}
  void SetUp() override {
    ProductE2E::SetUp();
    // A skip raised in the base SetUp only ends that function, so it is asked for here before the
    // fake is attached.
    if (IsSkipped()) return;
    api_ = std::make_unique<FakeAPI>(fp_);
  }
  // Counts logged requests whose method and path both match exactly: a PUT to
  // `.../lb_one/versions/1` does not count as a PUT to `.../lb_one`. Pass the log's size taken
  // before a step as `from` to count that step alone.
  size_t Count(const std::string& method, const std::string& path, size_t from = 0) const {
    size_t n = 0;
    auto all = fp_.Requests();
    // `&&` binds tighter than `+=`, so each request adds 1 when both comparisons hold and 0
    // otherwise.
    for (size_t i = from; i < all.size(); ++i) n += all[i].method == method && all[i].path == path;
    return n;
  }

  // Made in SetUp on top of `fp_`, so it stays null in a skipped test.
  std::unique_ptr<FakeAPI> api_;
};

// Data centers of which nothing is known at plan are planned apart, each as written, though they
// hash alike then: the plan at apply, which knows them, has as many.
TEST_P(CorvaneE2E, DataCentersKnownOnlyAtApplyArePlannedApart) {
  // The shares add up to 100, because the percentage check skipped while they are unknown does run
  // on them at apply.
  json a = Center("dc_a", 60), b = Center("dc_b", 40);
  for (json* c : {&a, &b}) {
    // Swaps each member for an expression that yields the same value only at apply. `dump()`
    // supplies the value as JSON text, so strings keep their quotes and numbers stay numbers.
    for (auto it = c->begin(); it != c->end(); ++it) *it = json::parse(tfdriver::Unknown(it->dump()));
  }
  auto d = NewDriver();
  auto applied = d->Apply(Cfg(Body("late", {a, b})));
  ASSERT_TRUE(applied.ok()) << applied.Report();
  auto centers = d->StateAttr(kLB, "data_centers");
  ASSERT_TRUE(centers.has_value());
  EXPECT_EQ(centers->Elements().size(), 2u);
  // The state could hold two elements while the request carried one, so the record the platform
  // got is counted as well.
  EXPECT_EQ(api_->GetOrigin("lb_one").versions.at(0)["dataCenters"].size(), 2u);
}

// One origin taken through its whole life: create, edit in place, origin description only, new
// version, destroy, import, disappearance. Each step starts from the state and the platform the
// previous one left, so the order matters.
TEST_P(CorvaneE2E, NewVersionOnceActiveAndDestroyOnlyForgets) {
  auto d = NewDriver();
  const std::string base = "/fennics/api/v2/origins/lb_one";
  const std::string cfg = Cfg(Body("one", {Center("dc_a", 60), Center("dc_b", 40)}));
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  EXPECT_EQ(Int(*d, "version"), 1);
  // The text comes from the read after the create, which asks the platform to validate the version
  // it returns.
  EXPECT_THAT(d->StateString(kLB, "warnings"), HasSubstr("Unreachable"));
  const json sent = api_->GetOrigin("lb_one").versions.at(0);
  // Unset liveness interval and timeout stay out, so the platform applies its defaults.
  EXPECT_FALSE(sent["livenessSettings"].contains("interval"));
  EXPECT_FALSE(sent["livenessSettings"].contains("timeout"));
  EXPECT_FALSE(sent["dataCenters"][0].contains("stateOrProvince"));

  // Inactive: the version is edited in place.
  const std::string edited = Cfg(Body("two", {Center("dc_a", 50), Center("dc_b", 50)}));
  ASSERT_TRUE(d->Apply(edited).ok());
  ExpectEmptyPlan(*d, edited);
  // Counted over the whole log: the create writes its version with a POST, so the single PUT is
  // the edit's.
  EXPECT_EQ(Count("PUT", base + "/versions/1"), 1u);
  EXPECT_EQ(Int(*d, "version"), 1);

  // The origin's own description alone writes no version.
  json described = Body("two", {Center("dc_a", 50), Center("dc_b", 50)});
  described["origin_description"] = "the origin";
  // The edit above already sent a PUT to version 1. Counting from here keeps it out of the zero
  // expected below.
  const size_t before = fp_.Requests().size();
  ASSERT_TRUE(d->Apply(Cfg(described)).ok());
  ExpectEmptyPlan(*d, Cfg(described));
  EXPECT_EQ(Count("PUT", base, before), 1u);
  EXPECT_EQ(Count("PUT", base + "/versions/1", before) + Count("POST", base + "/versions", before), 0u);
  EXPECT_EQ(api_->GetOrigin("lb_one").description, "the origin");

  // Active: a new version.
  api_->ActivateOrigin("lb_one", 1, "STAGING");
  // The lower-case country passes validation and must come back as written, or the empty plan
  // below would show a difference.
  json moved = Body("three", {Center("dc_a", 20), Center("dc_b", 80, "de")});
  // Repeated so that this step changes only version content. Left out, it would also be a change
  // of the origin's own description.
  moved["origin_description"] = "the origin";
  ASSERT_TRUE(d->Apply(Cfg(moved)).ok());
  ExpectEmptyPlan(*d, Cfg(moved));
  EXPECT_EQ(Int(*d, "version"), 2);
  // Index 0 is version 1. It still has the description of the in-place edit, which shows that the
  // new content went to a version of its own.
  EXPECT_EQ(api_->GetOrigin("lb_one").versions.at(0)["description"], "two");
  EXPECT_EQ(
      api_->GetOrigin("lb_one").versions.at(1)["dataCenters"].dump().find("\"de\"") != std::string::npos,
      true);

  const size_t at_destroy = fp_.Requests().size();
  auto destroyed = d->Destroy(Cfg(moved));
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_TRUE(Warned(destroyed,
                     "Running `terraform destroy` for the `fennics_corvane` resource does not delete your "
                     "configuration. It only removes it from your state file."))
      << destroyed.Report();
  EXPECT_TRUE(api_->HasOrigin("lb_one"));
  // Destroy may read but not write: a PUT, POST or DELETE after this index would mean it touched
  // the platform.
  for (size_t i = at_destroy; i < fp_.Requests().size(); ++i) EXPECT_EQ(fp_.Requests()[i].method, "GET");

  // Made again: the origin exists, so only an import brings it back.
  auto again = d->Apply(Cfg(moved));
  EXPECT_TRUE(again.HasError(
      "the origin with the provided origin_id: lb_one already exists. Please try to import this resource"))
      << again.Report();
  // A second driver starts with an empty state, as a user would who has lost the state file.
  auto e = NewDriver();
  auto imported = e->Import(Cfg(moved), kLB, "lb_one");
  ASSERT_TRUE(imported.ok()) << imported.Report();
  // Import stores the highest version, 2, and not the version 1 that was activated.
  EXPECT_EQ(Int(*e, "version"), 2);
  ExpectEmptyPlan(*e, Cfg(moved));

  // Gone on the platform: the refresh forgets it.
  api_->RemoveOrigin("lb_one");
  auto refreshed = e->Refresh(Cfg(moved));
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "Load Balancer Configuration not found")) << refreshed.Report();
  // Warning and removal are checked separately: the refresh succeeds, says why, and leaves nothing
  // in state under the address.
  EXPECT_FALSE(e->StateValue(kLB).has_value());
  ExpectSigned();
}

// The percentage check runs at plan, while the continent and country checks already run at
// validate. Nothing is applied here, so each case is planned from an empty state.
TEST_P(CorvaneE2E, PlanChecksOfTheDataCenters) {
  auto d = NewDriver();
  struct Case {
    std::vector<double> percents;
    std::string error;  // empty: the plan passes
  };
  // The two 33.x rows hold the same shares in a different order, because floating-point addition
  // gives a different last digit for each. The failing rows lie on either side of 100, at 90 and
  // 100.5, and pin how the total is printed.
  const std::vector<Case> cases = {
      {{60, 40}, ""},
      {{33.4, 33.3, 33.3}, ""},
      {{33.3, 33.3, 33.4}, ""},
      {{60, 30}, "the total data center percentage must be 100%: total=90%"},
      {{60, 40.5}, "the total data center percentage must be 100%: total=100.5%"},
  };
  for (const Case& c : cases) {
    json centers = json::array();
    // Numbered IDs (`dc_0`, `dc_1`, ...) keep the set elements distinct even where two shares are
    // equal, as with 33.3 twice.
    for (size_t i = 0; i < c.percents.size(); ++i)
      centers.push_back(Center("dc_" + std::to_string(i), c.percents[i]));
    auto plan = d->Plan(Cfg(Body("x", centers)));
    if (c.error.empty()) {
      EXPECT_TRUE(plan.ok()) << plan.Report();
    } else {
      EXPECT_TRUE(plan.HasError(c.error)) << plan.Report();
    }
  }
  // The share is a full 100, so the lower-case continent is the one thing wrong. Continents are
  // matched with their case, countries without.
  json bad_continent = Center("dc_a", 100);
  bad_continent["continent"] = "eu";
  EXPECT_TRUE(d->Validate(Cfg(Body("x", {bad_continent}))).HasError("expected continent to be one of"));
  // `XX` has the right shape and is refused because it is not in the list of codes, so the check
  // is more than a length test.
  EXPECT_TRUE(d->Validate(Cfg(Body("x", {Center("dc_a", 100, "XX")})))
                  .HasError("must be a valid two-letter country code"));
  EXPECT_TRUE(d->Validate(Cfg(Body("x", {Center("dc_a", 100, "de")}))).ok());
}

// The refusal depends on the origins the platform lists, so it comes at apply and not at plan.
TEST_P(CorvaneE2E, LivenessHostsRefusedOnATrafficManagedOrigin) {
  api_->AddOrigin("dc_a", {.hostname = "gtm.example.net", .tivrakized = true});
  json center = Center("dc_a", 100);
  // The check pairs a data center with a listed origin by hostname and origin ID together. Both
  // have to equal those of the origin added above, or the apply would go through.
  center["hostname"] = "gtm.example.net";
  center["liveness_hosts"] = {"probe.example.net"};
  auto d = NewDriver();
  auto refused = d->Apply(Cfg(Body("x", {center})));
  EXPECT_TRUE(
      refused.HasError("'liveness_hosts' field should be omitted for SARN hostname: \"gtm.example.net\""))
      << refused.Report();
  // The hosts are checked before the origin is created, so a refusal leaves nothing behind on the
  // platform.
  EXPECT_FALSE(api_->HasOrigin("lb_one"));
  // With no liveness hosts the same data center is skipped by the check, although its origin is
  // still served through traffic management.
  center.erase("liveness_hosts");
  auto made = d->Apply(Cfg(Body("x", {center})));
  ASSERT_TRUE(made.ok()) << made.Report();
}

TEST_P(CorvaneE2E, ImportTakesTheHighestVersionOrNone) {
  // Listed as 1, 3, 2, so taking either the first or the last entry would give the wrong number.
  api_->AddOrigin("lb_one", {.versions = {json{{"version", 1}, {"dataCenters", json::array()}},
                                          json{{"version", 3}, {"dataCenters", json::array()}},
                                          json{{"version", 2}, {"dataCenters", json::array()}}}});
  api_->AddOrigin("lb_empty", {});
  auto d = NewDriver();
  const std::string cfg = Cfg(Body("x", {Center("dc_a", 100)}));
  // The configuration does not match the imported content; this part is only about which version
  // number lands in state.
  ASSERT_TRUE(d->Import(cfg, kLB, "lb_one").ok());
  EXPECT_EQ(Int(*d, "version"), 3);

  // An origin without a version imports, plans the configuration's content and gets it as its
  // first version.
  json empty_body = Body("x", {Center("dc_a", 100)});
  empty_body["origin_id"] = "lb_empty";
  const std::string empty = Cfg(empty_body);
  auto e = NewDriver();
  auto imported = e->Import(empty, kLB, "lb_empty");
  ASSERT_TRUE(imported.ok()) << imported.Report();
  auto plan = e->Plan(empty);
  ASSERT_TRUE(plan.ok()) << plan.Report();
  ASSERT_NE(plan.FindChange(kLB), nullptr);
  // The import put the origin in state, so the first version is written by an update and not by a
  // create.
  EXPECT_EQ(plan.FindChange(kLB)->action, tfdriver::Action::kUpdate);
  auto completed = e->Apply(empty);
  ASSERT_TRUE(completed.ok()) << completed.Report();
  ExpectEmptyPlan(*e, empty);
  EXPECT_EQ(Int(*e, "version"), 1);
  // Exactly one version: the apply writes the content once and does not follow it with an edit or
  // a second version.
  ASSERT_EQ(api_->GetOrigin("lb_empty").versions.size(), 1u);
  EXPECT_EQ(api_->GetOrigin("lb_empty").versions[0]["dataCenters"][0]["originId"], "dc_a");
}

// The platform refuses the first version after the origin is made, and keeps the origin: the
// origin without a version is read, planned and destroyed, and the next apply completes it,
// whether the state still holds it or a destroy forgot it.
TEST_P(CorvaneE2E, AnOriginWhoseVersionWasRefusedIsCompletedByTheNextApply) {
  const std::string base = "/fennics/api/v2/origins";
  const std::string cfg = Cfg(Body("one", {Center("dc_a", 60), Center("dc_b", 40)}));
  // With `false` the next apply starts from the state the failed create left, with `true` from an
  // empty one. Both must end with one origin and one version.
  for (const bool destroy_first : {false, true}) {
    SCOPED_TRACE(destroy_first ? "destroyed first" : "applied again");
    // Clears the origin the first round completed. Otherwise the second round's create would find
    // a version and stop with the request to import.
    api_->RemoveOrigin("lb_one");
    // Only one version create is refused, so the apply further down gets through with an unchanged
    // configuration.
    api_->RefuseVersionCreates(1, "dc_b is not a CUSTOMER origin");
    auto d = NewDriver();
    auto refused = d->Apply(cfg);
    EXPECT_TRUE(refused.HasError("dc_b is not a CUSTOMER origin")) << refused.Report();
    ASSERT_TRUE(api_->HasOrigin("lb_one"));
    // This is the half-made condition under test: the origin is there and has no version.
    EXPECT_TRUE(api_->GetOrigin("lb_one").versions.empty());
    auto plan = d->Plan(cfg);
    ASSERT_TRUE(plan.ok()) << plan.Report();
    // Only the presence of a change matters here, not its action, since the configuration still
    // has to be written.
    ASSERT_NE(plan.FindChange(kLB), nullptr);
    if (destroy_first) {
      auto destroyed = d->Destroy(cfg);
      ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
      EXPECT_FALSE(d->StateValue(kLB).has_value());
    }
    const size_t before = fp_.Requests().size();
    auto completed = d->Apply(cfg);
    ASSERT_TRUE(completed.ok()) << completed.Report();
    ExpectEmptyPlan(*d, cfg);
    // A second POST to the origins would mean the create ignored the origin already there instead
    // of adding a version to it.
    EXPECT_EQ(Count("POST", base, before), 0u) << "the origin is made once";
    EXPECT_EQ(Count("POST", base + "/lb_one/versions", before), 1u);
    EXPECT_EQ(Int(*d, "version"), 1);
  }
}

// What the version record's own checks refuse is refused at plan, at the argument that wrote the
// member (a data center's on the set), before the origin is made; a value known only at apply is
// refused there, still before the origin is made.
TEST_P(CorvaneE2E, TheVersionRecordsChecksComeBeforeTheOrigin) {
  // One way to break a valid body: `edit` makes the change, `at` is the attribute path the error
  // must carry, and `says` is a part of its detail.
  struct Case {
    const char* name;
    std::function<void(json&)> edit;
    std::string at, says;
  };
  // Sets one liveness member. The closure keeps `key` as a pointer, which is fine for the string
  // literals passed here; a temporary string would dangle by the time the edit runs.
  const auto liveness = [](const char* key, json value) {
    return [key, value](json& b) { b["liveness_settings"][0][key] = value; };
  };
  // Turns the HTTPS body into a complete TCP test and then drops one member. The path is emptied
  // because TCP needs none, so the dropped string is the only thing left to refuse.
  const auto tcp = [](const char* missing) {
    return [missing](json& b) {
      json& l = b["liveness_settings"][0];
      l["protocol"] = "TCP";
      l["path"] = "";
      l["request_string"] = "PING";
      l["response_string"] = "PONG";
      l.erase(missing);
    };
  };
  const std::string l = "liveness_settings[0].";
  // Most values sit just past a limit: 3601 for 3600, 65536 for 65535, 60.5 for 60, 257 characters
  // for 256, 63 for 62. Port 0 reads as blank, not as too small. The shares 101 and -1 add up to
  // 100, so they pass the percentage check and only the limit on a single share can catch them.
  const std::vector<Case> cases = {
      {"interval under 10", liveness("interval", 5), l + "interval", "must be no less than 10"},
      {"interval over 3600", liveness("interval", 3601), l + "interval", "must be no greater than 3600"},
      {"port 0", liveness("port", 0), l + "port", "cannot be blank"},
      {"port over 65535", liveness("port", 65536), l + "port", "must be no greater than 65535"},
      {"timeout over 60", liveness("timeout", 60.5), l + "timeout", "must be no greater than 60"},
      {"timeout below 0", liveness("timeout", -1), l + "timeout", "must be no less than 0.001"},
      {"a protocol in lower case", liveness("protocol", "https"), l + "protocol", "value 'https' is invalid"},
      {"HTTP without a path", liveness("path", ""), l + "path", "cannot be blank"},
      {"host_header", liveness("host_header", std::string(257, 'h')), l + "host_header", "256"},
      {"Host header", liveness("additional_headers", json{{"HOST", std::string(257, 'h')}}),
       l + "additional_headers[\"HOST\"]", "256"},
      {"TCP without request_string", tcp("request_string"), l + "request_string", "cannot be blank"},
      {"TCP without response_string", tcp("response_string"), l + "response_string", "cannot be blank"},
      {"latitude", [](json& b) { b["data_centers"][0]["latitude"] = 180.5; }, "data_centers",
       "must be no greater than 180"},
      {"percents that add up to 100",
       [](json& b) { b["data_centers"] = {Center("dc_a", 101), Center("dc_b", -1)}; }, "data_centers",
       "must be no greater than 100"},
      {"origin_id", [](json& b) { b["origin_id"] = std::string(63, 'o'); }, "origin_id", "62"},
  };
  auto d = NewDriver();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh valid body, so edits do not pile up.
    json body = Body("x", {Center("dc_a", 100)});
    c.edit(body);
    auto plan = d->Plan(Cfg(body));
    // Finding the error by its path proves that it points at the argument the user wrote; the text
    // alone would not. The ASSERT that follows guards the dereference of `at`.
    const tfdriver::Problem* at = ErrorAt(plan, c.at);
    ASSERT_NE(at, nullptr) << plan.Report();
    EXPECT_THAT(at->detail, HasSubstr(c.says));
  }
  // TCP with both strings, and no path, passes.
  json both = Body("x", {Center("dc_a", 100)});
  // No member has an empty name, so `erase` removes nothing and both strings stay.
  tcp("")(both);
  EXPECT_TRUE(d->Plan(Cfg(both)).ok());

  // Known only at apply: the plan passes, the apply refuses before any write.
  json late = Body("x", {Center("dc_a", 100)});
  // The value 5 is below the minimum of 10, but the plan cannot see it yet.
  late["liveness_settings"][0]["interval"] = json::parse(tfdriver::Unknown("5"));
  const size_t before = fp_.Requests().size();
  auto applied = d->Apply(Cfg(late));
  ASSERT_NE(ErrorAt(applied, l + "interval"), nullptr) << applied.Report();
  EXPECT_FALSE(api_->HasOrigin("lb_one"));
  // The apply may list origins before it refuses, so reads are allowed and any other method fails
  // the test.
  for (size_t i = before; i < fp_.Requests().size(); ++i) EXPECT_EQ(fp_.Requests()[i].method, "GET");
}

// A version activated once is immutable on the platform, also after another version took its
// place on the network: a change then writes a new version instead of editing it.
TEST_P(CorvaneE2E, AVersionActiveOnceIsNeverEditedAgain) {
  auto d = NewDriver();
  const std::string base = "/fennics/api/v2/origins/lb_one";
  const std::string cfg = Cfg(Body("one", {Center("dc_a", 60), Center("dc_b", 40)}));
  ASSERT_TRUE(d->Apply(cfg).ok());
  // From this activation on version 1 is immutable, which makes the next apply write version 2.
  api_->ActivateOrigin("lb_one", 1, "STAGING");
  const std::string second = Cfg(Body("two", {Center("dc_a", 60), Center("dc_b", 40)}));
  ASSERT_TRUE(d->Apply(second).ok());
  ASSERT_EQ(Int(*d, "version"), 2);
  // Version 2 active on staging, then version 1 again in its place: version 2 is no longer active
  // anywhere, and stays immutable.
  api_->ActivateOrigin("lb_one", 2, "STAGING");
  api_->ActivateOrigin("lb_one", 1, "STAGING");
  const std::string third = Cfg(Body("three", {Center("dc_a", 60), Center("dc_b", 40)}));
  // Taken after both activations, so the count below covers the third apply alone.
  const size_t before = fp_.Requests().size();
  auto applied = d->Apply(third);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  ExpectEmptyPlan(*d, third);
  // The list of activations no longer shows version 2 as active, so the update has to learn from
  // the stored version that it is immutable.
  EXPECT_EQ(Count("PUT", base + "/versions/2", before), 0u);
  EXPECT_EQ(Int(*d, "version"), 3);
}

// Without `version` the data source takes the highest one, with it the named one. A deleted
// version and an origin without versions are errors.
TEST_P(CorvaneE2E, DataSourceReadsTheNamedOrTheHighestVersion) {
  // Written with the API's member names, since it is planted in the fake and not put in a
  // configuration.
  json center = {{"originId", "dc_a"},
                 {"percent", 60},
                 {"continent", "EU"},
                 {"country", "DE"},
                 {"latitude", 50.1},
                 {"longitude", 8.6},
                 {"livenessHosts", {"p1", "p2"}}};
  // Shares everything with `center` except `originId` and `percent`, so elements that were told
  // apart by their other members would collapse into one.
  json other = center;
  other["originId"] = "dc_b";
  other["percent"] = 40;
  // Version 3 is not last in the list, has no `warnings` member and has liveness settings. Version
  // 1 has an empty `warnings` list and no liveness settings. Version 2 is marked deleted. The
  // expectations below rest on these differences.
  api_->AddOrigin(
      "lb_one", {.versions = {json{{"version", 1},
                                   {"originID", "lb_one"},
                                   {"description", "one"},
                                   {"dataCenters", {center}},
                                   {"warnings", json::array()}},
                              json{{"version", 3},
                                   {"originID", "lb_one"},
                                   {"description", "three"},
                                   {"dataCenters", {center, other}},
                                   {"balancingType", "WEIGHTED"},
                                   {"livenessSettings", {{"port", 80}, {"protocol", "HTTP"}, {"path", "/"}}}},
                              json{{"version", 2}, {"originID", "lb_one"}, {"deleted", true}}}});
  api_->AddOrigin("lb_empty", {});
  auto d = NewDriver();
  // Writes a `data` block, whereas Cfg writes a managed resource of the same type and label.
  const auto cfg = [](json body) {
    return Config().Data("tivrak_fennics_corvane", "lb", std::move(body)).str();
  };
  auto latest = d->Apply(cfg({{"origin_id", "lb_one"}}));
  ASSERT_TRUE(latest.ok()) << latest.Report();
  const std::string address = "data.tivrak_fennics_corvane.lb";
  // The ID joins the origin and the version that was read, here 3, although the configuration
  // named none.
  EXPECT_EQ(d->StateString(address, "id"), "lb_one:3");
  EXPECT_EQ(d->StateString(address, "description"), "three");
  EXPECT_EQ(d->StateString(address, "type"), "CUSTOMER");
  // An absent member gives the text `null` and an empty list gives `[]`, as the read of version 1
  // below shows.
  EXPECT_EQ(d->StateString(address, "warnings"), "null");
  // Both data centers, though they differ only in computed members.
  EXPECT_EQ(d->StateAttr(address, "data_centers")->Length(), 2u);
  EXPECT_EQ(d->StateAttr(address, "liveness_settings")->Length(), 1u);

  auto named = d->Apply(cfg({{"origin_id", "lb_one"}, {"version", 1}}));
  ASSERT_TRUE(named.ok()) << named.Report();
  EXPECT_EQ(d->StateString(address, "id"), "lb_one:1");
  EXPECT_EQ(d->StateString(address, "warnings"), "[]");
  // Version 1 has no liveness settings, which reads as an empty list; the block of version 3 must
  // not linger in state.
  EXPECT_EQ(d->StateAttr(address, "liveness_settings")->Length(), 0u);

  // The arguments are known, so the data source is read during the plan and the errors show there
  // already.
  EXPECT_TRUE(d->Plan(cfg({{"origin_id", "lb_one"}, {"version", 2}}))
                  .HasError("specified load balancer version is deleted: 2"));
  EXPECT_TRUE(d->Plan(cfg({{"origin_id", "lb_empty"}}))
                  .HasError("no load balancer version found for origin: lb_empty"));
}

// ---- the activation ----

constexpr const char* kActivation = "tivrak_fennics_corvane_activation.a";
// A refusal with this text is retried. Contrast "origin is locked" further down, which ends the
// create after one request.
constexpr const char* kRetryable = "Version 1 of origin lb_one is Not Defined in Tumvel for this network";

// Polls every 5 ms, so tests that go through several retries and status reads finish quickly.
Timings FastActivations() {
  Timings t;
  t.lb_activation_poll = std::chrono::milliseconds(5);
  return t;
}

// The origin is always `lb_one`. `network` goes in as given, so tests can pass a short or
// lower-case form and see what ends up in state.
std::string ActivationCfg(const std::string& network, int64_t version) {
  return Config()
      .Resource("tivrak_fennics_corvane_activation", "a",
                {{"origin_id", "lb_one"}, {"network", network}, {"version", version}})
      .str();
}

// Drives the activation resource with short poll intervals, against a fake that already holds an
// origin with versions 1 and 2.
class CorvaneActivationE2E : public producte2e::ProductE2E {
 protected:
  CorvaneActivationE2E() : ProductE2E({NewSubprovider(FastActivations())}) {}
  void SetUp() override {
    ProductE2E::SetUp();
    if (IsSkipped()) return;
    api_ = std::make_unique<FakeAPI>(fp_);
    api_->AddOrigin("lb_one", {.versions = {json{{"version", 1}}, json{{"version", 2}}}});
  }
  // Counts the activations sent, including those the platform refused, so retries show up in the
  // number.
  size_t Activations(size_t from = 0) const {
    size_t n = 0;
    auto all = fp_.Requests();
    for (size_t i = from; i < all.size(); ++i) {
      n += all[i].method == "POST" && all[i].path == "/fennics/api/v2/origins/lb_one/activations";
    }
    return n;
  }

  std::unique_ptr<FakeAPI> api_;
};

TEST_P(CorvaneActivationE2E, RetriedWhileUnknownOnTheNetworkThenFollowedToActive) {
  // Two refusals and then one accepted request make the three activations expected below.
  api_->RefuseOriginActivations(2, kRetryable);
  // The accepted activation stays pending for two reads, so the create has to poll before it sees
  // `active`.
  api_->SetOriginPendingReads(2);
  auto d = NewDriver();
  const std::string cfg = ActivationCfg("staging", 1);
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  EXPECT_EQ(Activations(), 3u);
  EXPECT_EQ(d->StateString(kActivation, "id"), "lb_one:STAGING");
  // The configuration says `staging` and the state holds `STAGING`; the empty plan above shows
  // that the two spellings are not a difference.
  EXPECT_EQ(d->StateString(kActivation, "network"), "STAGING");
  EXPECT_EQ(d->StateString(kActivation, "status"), "active");

  // Another version made active outside: the refresh forgets this one, the plan activates it again.
  api_->ActivateOrigin("lb_one", 2, "STAGING");
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "Corvane Activation not found")) << refreshed.Report();
  auto plan = d->Plan(cfg);
  ASSERT_NE(plan.FindChange(kActivation), nullptr);
  // The refresh dropped the resource from state, so the plan is a create and not an update.
  EXPECT_EQ(plan.FindChange(kActivation)->action, tfdriver::Action::kCreate);
  ASSERT_TRUE(d->Apply(cfg).ok());
  // Three from the first create and one from this apply.
  EXPECT_EQ(Activations(), 4u);

  // A version already active is not sent again.
  api_->ActivateOrigin("lb_one", 2, "PRODUCTION");
  // Changes network and version together, to a pair that was activated outside of this
  // configuration.
  const std::string production = ActivationCfg("prod", 2);
  auto moved = d->Apply(production);
  ASSERT_TRUE(moved.ok()) << moved.Report();
  ExpectEmptyPlan(*d, production);
  EXPECT_EQ(Activations(), 4u);
  EXPECT_EQ(d->StateString(kActivation, "id"), "lb_one:PRODUCTION");

  auto e = NewDriver();
  // The import ID spells the network `production` and the configuration says `prod`. Both stand
  // for `PRODUCTION`, so the plan after the import is empty.
  auto imported = e->Import(production, kActivation, "lb_one,production,2");
  ASSERT_TRUE(imported.ok()) << imported.Report();
  EXPECT_EQ(e->StateString(kActivation, "id"), "lb_one:PRODUCTION");
  ExpectEmptyPlan(*e, production);

  const size_t at_destroy = fp_.Requests().size();
  auto destroyed = d->Destroy(production);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_TRUE(
      Warned(destroyed,
             "Running `terraform destroy` for the `fennics_corvane_activation` resource does not delete your "
             "configuration. It only removes it from your state file."));
  EXPECT_EQ(Activations(at_destroy), 0u);
  ExpectSigned();
}

// Whether the stop finds the wait pausing or with its status read in flight, the user reads the
// same, and the activation the platform took stays in state (tainted: its destroy only forgets).
TEST_P(CorvaneActivationE2E, AStopEndsTheWaitInItsOwnWords) {
  // More pending reads than the test will make, so the wait can end only through the interrupt.
  api_->SetOriginPendingReads(1000);
  for (const bool reading : {false, true}) {
    SCOPED_TRACE(reading ? "reading" : "pausing");
    // Each round gets its own clock, which holds the wait at its pause until the test lets it
    // pass.
    auto clock = std::make_shared<tivrak::testing::WaitClock>();
    UseClock(clock);
    auto d = NewDriver();
    // The first function runs the apply, the second reports when the wait has reached the point to
    // stop at, and the third interrupts it there.
    auto r = producte2e::WhenThere(
        [&] { return d->Apply(ActivationCfg("staging", 1)); },
        [&] {
          if (!clock->AwaitHeld()) return false;
          if (!reading) return true;
          // Registered before the clock passes: the read that follows the pause must meet the
          // silent reply, or it would get an ordinary pending answer and the wait would pause
          // again.
          fp_.Expect("GET", "/fennics/api/v2/origins/lb_one/activations")
              .Reply(tivrak::testing::fakeplatform::Silence())
              .Times(1);
          clock->Pass();
          return fp_.AwaitStalled();
        },
        [&] { d->Interrupt(); });
    // A single error: an interrupted status read must not add a transport error of its own next to
    // the message about the wait.
    ASSERT_EQ(r.Errors().size(), 1u) << r.Report();
    EXPECT_THAT(r.Errors()[0].summary, HasSubstr("operation canceled while waiting for corvane activation status"))
        << r.Report();
    const auto* kept = d->state().Find(kActivation);
    ASSERT_NE(kept, nullptr) << "the activation the platform took is not forgotten";
    // Tainted and not absent: the platform accepted the request before the stop, so the state has
    // to remember it.
    EXPECT_TRUE(kept->tainted);
  }
}

TEST_P(CorvaneActivationE2E, OriginGoneLeavesStateWithAWarning) {
  auto d = NewDriver();
  const std::string cfg = ActivationCfg("staging", 1);
  ASSERT_TRUE(d->Apply(cfg).ok());
  // The platform answers 404 for the activations of an origin it no longer has.
  api_->RemoveOrigin("lb_one");
  // The refresh succeeds even though the platform no longer has the origin. The activation is
  // treated as gone, with a warning and no error.
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "Corvane Activation not found")) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(kActivation).has_value());
}

TEST_P(CorvaneActivationE2E, RefusalsAndTheirMessages) {
  auto d = NewDriver();
  // This text does not ask for a retry, so exactly one request is sent and no state is written.
  api_->RefuseOriginActivations(1, "origin is locked");
  auto refused = d->Apply(ActivationCfg("staging", 1));
  EXPECT_TRUE(refused.HasError(
      "corvane activation create: corvane activation failed. No changes were written to server:"))
      << refused.Report();
  EXPECT_EQ(Activations(), 1u);
  EXPECT_FALSE(d->StateValue(kActivation).has_value());

  // Only the listed spellings count. Mixed case is refused at validate, although `staging` and
  // `STAGING` both pass.
  EXPECT_TRUE(
      d->Validate(ActivationCfg("Staging", 1))
          .HasError("'Staging' is an invalid network value. It should be 'PRODUCTION', 'STAGING', 'prod', "
                    "'production', or 'staging'"));
  struct Case {
    const char* id;
    const char* error;
  };
  // Ordered from the shape of the ID to its content. `lb_one,qa,` has a bad network as well as an
  // empty version, and the empty part is reported first. `lb_one,staging,7` is well formed and
  // fails only because there is no such activation on the platform.
  const Case cases[] = {
      {"lb_one,staging",
       "the import ID has to be a comma separated list of the origin ID, network, and version"},
      {"lb_one,,1", "the originID, network, and version can't be empty"},
      {"lb_one,qa,1",
       R"(invalid network name: import ID "lb_one,qa,1": part 2 (network) is "qa", it must be one of "STAGING", )"
       R"("staging", "PRODUCTION", "production" or "prod")"},
      {"lb_one,staging,v1",
       R"(import ID "lb_one,staging,v1": part 3 (version) is "v1", it must be a whole number)"},
      {"lb_one,qa,", "the originID, network, and version can't be empty"},
      {"lb_one,staging,7", "corvane activation: corvane activation version not found"},
  };
  for (const Case& c : cases) {
    auto e = NewDriver();
    EXPECT_TRUE(e->Import(ActivationCfg("staging", 1), kActivation, c.id).HasError(c.error)) << c.id;
  }
}

// The activation's record refuses a negative version at plan, at `version`; known only at apply,
// before the activation is sent.
TEST_P(CorvaneActivationE2E, TheClientsChecksRefuseAtTheArgumentBeforeAnyWrite) {
  // The same check is met twice, first with a known value at plan and then with one that appears
  // only at apply.
  auto d = NewDriver();
  auto plan = d->Plan(ActivationCfg("staging", -1));
  const tfdriver::Problem* at = ErrorAt(plan, "version");
  ASSERT_NE(at, nullptr) << plan.Report();
  EXPECT_THAT(at->detail, HasSubstr("must be no less than 0"));
  // ActivationCfg takes a number, so the unknown version is put into the parsed configuration
  // afterwards.
  json late = json::parse(ActivationCfg("staging", 1));
  json& version = late["resource"]["tivrak_fennics_corvane_activation"]["a"]["version"];
  version = json::parse(tfdriver::Unknown("-1"));
  auto applied = d->Apply(late.dump());
  ASSERT_NE(ErrorAt(applied, "version"), nullptr) << applied.Report();
  // Covers the plan and the apply: neither sent an activation.
  EXPECT_EQ(Activations(), 0u);
}

// A TEST_P runs only once its fixture is instantiated, so another fixture in this file would need
// its own line here.
TIVRAK_PRODUCT_E2E_MODES(CorvaneE2E);
TIVRAK_PRODUCT_E2E_MODES(CorvaneActivationE2E);

}  // namespace
}  // namespace tivrak::provider::products::fennics
