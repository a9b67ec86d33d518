// The AS, CIDR and geographic maps under the test driver, one table over the three kinds, against
// the fake platform's model of the API: the binary flow, an existing map and a missing one, the
// default datacenter made once, and the map data sources.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "provider/products/sarn/testsupport/e2e.h"

namespace tivrak::provider::products::sarn {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using testsupport::SARNE2E;
using tivrak::testing::producte2e::Config;

class SARNMapE2E : public SARNE2E {};

TIVRAK_PRODUCT_E2E_BINARY_FLOW(SARNMapE2E, MapsCreateEmptyDriftImportVanishAndDestroy) {
  for (const MapCase& c : kMaps) {
    // Through the binary one kind is enough: the kinds share every step.
    if (GetParam() == tivrak::testing::producte2e::Mode::kBinary && c.type != "tivrak_sarn_geomap") continue;
    SCOPED_TRACE(c.type);
    api_->AddDomain(kDomain);
    api_->AddDatacenter(kDomain, {{"nickname", "one"}});
    api_->AddDatacenter(kDomain, {{"nickname", "two"}});
    const std::string addr = c.type + ".m";
    const std::string path = std::string("/config-sarn/v1/domains/") + kDomain + "/" + c.path + "/m";
    const auto config = [&](json body) { return Config().Resource(c.type, "m", std::move(body)).str(); };
    auto d = NewDriver();
    std::string cfg = config(MapBody(c, "m"));
    auto created = d->Apply(cfg);
    ASSERT_TRUE(created.ok()) << created.Report();
    ExpectEmptyPlan(*d, cfg);
    EXPECT_TRUE(api_->Datacenter(kDomain, 5400)) << "the default datacenter was created";
    EXPECT_EQ((*api_->Object(kDomain, c.path, "m"))["assignments"][0]["datacenterId"], 3132);
    EXPECT_EQ(d->StateAttr(addr, "assignment[0].datacenter_id")->AsNumber().ToInt64(), 3131);

    // Every assignment removed: none sent, none held (an AS map is refused before it is sent).
    cfg = config(MapBody(c, "m", false));
    auto emptied = d->Apply(cfg);
    if (c.needs_assignments) {
      EXPECT_TRUE(emptied.HasError("Assignments: cannot be blank")) << emptied.Report();
      EXPECT_EQ((*api_->Object(kDomain, c.path, "m"))["assignments"].size(), 2u);
    } else {
      ASSERT_TRUE(emptied.ok()) << emptied.Report();
      ExpectEmptyPlan(*d, cfg);
      EXPECT_FALSE(json::parse(Last("PUT", path)->body).contains("assignments"));
      EXPECT_TRUE(api_->Object(kDomain, c.path, "m")->value("assignments", json::array()).empty());
    }

    // Drift: an assignment removed on the platform is dropped at refresh.
    cfg = config(MapBody(c, "m"));
    ASSERT_TRUE(d->Apply(cfg).ok());
    json held = *api_->Object(kDomain, c.path, "m");
    held["assignments"].erase(0);
    api_->PutObject(kDomain, c.path, held);
    auto drifted = d->Refresh(cfg);
    ASSERT_TRUE(drifted.ok()) << drifted.Report();
    EXPECT_FALSE(d->StateAttr(addr, "assignment[1]"));
    EXPECT_FALSE(d->Plan(cfg).Empty());
    ASSERT_TRUE(d->Apply(cfg).ok());

    // Import by "domain:name"; a new name replaces.
    auto fresh = NewDriver();
    auto imported = fresh->Import(cfg, addr, std::string(kDomain) + ":m");
    ASSERT_TRUE(imported.ok()) << imported.Report();
    ExpectEmptyPlan(*fresh, cfg);
    auto renamed = d->Plan(config(MapBody(c, "n")));
    ASSERT_TRUE(renamed.ok()) << renamed.Report();
    ASSERT_NE(renamed.FindChange(addr), nullptr);
    EXPECT_FALSE(renamed.FindChange(addr)->requires_replace.empty());

    // Gone on the platform: dropped with a warning.
    api_->RemoveObject(kDomain, c.path, "m");
    auto refreshed = d->Refresh(cfg);
    ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
    const std::map<std::string, std::string> gone = {{"tivrak_sarn_asmap", "SARN AS map not found"},
                                                     {"tivrak_sarn_cidrmap", "SARN CIDR map not found"},
                                                     {"tivrak_sarn_geomap", "SARN geographic map not found"}};
    EXPECT_TRUE(Warned(refreshed, gone.at(c.type))) << refreshed.Report();
    EXPECT_FALSE(d->StateValue(addr));

    // Created without assignments: none sent; then destroyed.
    if (!c.needs_assignments) {
      cfg = config(MapBody(c, "m", false));
      ASSERT_TRUE(d->Apply(cfg).ok());
      EXPECT_FALSE(json::parse(Last("PUT", path)->body).contains("assignments"));
    } else {
      ASSERT_TRUE(d->Apply(cfg).ok());
    }
    auto destroyed = d->Destroy(cfg);
    ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
    EXPECT_FALSE(api_->Object(kDomain, c.path, "m"));
    api_->RemoveDomain(kDomain);
  }
  ExpectSigned();
}

// A map that already exists is not created (the hint names its kind). One gone before its delete
// is where the destroy wants it: the delete succeeds and sends nothing; a read that fails for
// another reason fails the delete with its kind's text and keeps the map.
TEST_P(SARNE2E, AnExistingMapIsNotCreatedAndAMissingOneIsDeletedAlready) {
  const std::map<std::string, std::pair<std::string, std::string>> texts = {
      {"tivrak_sarn_asmap", {"AsMap with provided `name` for specific `domain` already exists. Please import specific "
                             "asmap using following command: terraform import tivrak_sarn_asmap.<your_resource_name> "
                             "\"shop.sarn.net:old\"",
                             "asMap doesn't exist"}},
      {"tivrak_sarn_cidrmap", {"CidrMap with provided `name` for specific `domain` already exists. Please import "
                               "specific cidrmap using following command: terraform import "
                               "tivrak_sarn_cidrmap.<your_resource_name> \"shop.sarn.net:old\"",
                               "cidrMap doesn't exist"}},
      {"tivrak_sarn_geomap", {"GeoMap with provided `name` for specific `domain` already exists. Please import "
                              "specific geomap using following command: terraform import "
                              "tivrak_sarn_geomap.<your_resource_name> \"shop.sarn.net:old\"",
                              "geoMap read error"}},
  };
  api_->AddDomain(kDomain);
  api_->AddDatacenter(kDomain, {{"nickname", "one"}});
  api_->AddDatacenter(kDomain, {{"nickname", "two"}});
  for (const MapCase& c : kMaps) {
    SCOPED_TRACE(c.type);
    const auto& [hint, delete_error] = texts.at(c.type);
    const auto config = [&](const std::string& name) { return Config().Resource(c.type, "m", MapBody(c, name)).str(); };
    auto made = NewDriver();
    ASSERT_TRUE(made->Apply(config("old")).ok());
    auto exists = NewDriver()->Apply(config("old"));
    ASSERT_EQ(exists.Errors().size(), 1u) << exists.Report();
    EXPECT_EQ(exists.Errors()[0].detail, hint);

    // The read before the delete fails on the platform's side: the delete fails and keeps the map.
    const std::string path = std::string("/config-sarn/v1/domains/") + kDomain + "/" + c.path + "/old";
    fp_.ExpectMatching("GET", path).Reply(500, R"({"type":"internal","title":"Server Error","status":500})").Times(1);
    auto failed = DestroyWithoutRefresh(*made);
    ASSERT_EQ(failed.Errors().size(), 1u) << failed.Report();
    EXPECT_EQ(failed.Errors()[0].summary, delete_error);
    EXPECT_TRUE(made->StateValue(c.type + ".m").has_value()) << "a failed delete keeps the map";

    // Gone before a destroy that does not refresh: nothing to delete, and the state lets it go.
    api_->RemoveObject(kDomain, c.path, "old");
    const size_t before = fp_.RequestCount();
    auto removed = DestroyWithoutRefresh(*made);
    ASSERT_TRUE(removed.ok()) << removed.Report();
    EXPECT_FALSE(made->StateValue(c.type + ".m").has_value());
    EXPECT_THAT(WritesSince(before), ::testing::IsEmpty());
  }
}

TEST_P(SARNE2E, FiveMapsCreateTheDefaultDatacenterOnce) {
  api_->AddDomain(kDomain);
  api_->AddDatacenter(kDomain, {{"nickname", "one"}});
  api_->AddDatacenter(kDomain, {{"nickname", "two"}});
  Config cfg;
  for (int i = 0; i < 5; ++i) {
    const MapCase& c = kMaps[i % 3];
    cfg.Resource(c.type, "m" + std::to_string(i), MapBody(c, "m" + std::to_string(i)));
  }
  auto d = NewDriver();
  auto created = d->Apply(cfg.str());
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg.str());
  int posts = 0;
  for (const auto& r : fp_.Requests()) posts += r.method == "POST" && r.path.ends_with("/default-datacenter-for-maps");
  EXPECT_EQ(posts, 1);

  // Present: not created again; another missing datacenter is refused before anything is sent.
  auto again = NewDriver()->Apply(Config().Resource("tivrak_sarn_geomap", "x", MapBody(kMaps[2], "x")).str());
  ASSERT_TRUE(again.ok()) << again.Report();
  auto missing = NewDriver()->Apply(Config().Resource("tivrak_sarn_geomap", "y", MapBody(kMaps[2], "y", true, 3999)).str());
  EXPECT_TRUE(missing.HasError("default datacenter 3999 does not exist")) << missing.Report();
  EXPECT_FALSE(api_->Object(kDomain, "geographic-maps", "y"));
  posts = 0;
  for (const auto& r : fp_.Requests()) posts += r.method == "POST" && r.path.ends_with("/default-datacenter-for-maps");
  EXPECT_EQ(posts, 1);
}

TEST_P(SARNE2E, MapDataSources) {
  api_->AddDomain(kDomain);
  api_->AddDatacenter(kDomain, {{"nickname", "one"}});
  api_->AddDatacenter(kDomain, {{"nickname", "two"}});
  auto d = NewDriver();
  Config maps;
  for (const MapCase& c : kMaps) maps.Resource(c.type, "m", MapBody(c, "m"));
  ASSERT_TRUE(d->Apply(maps.str()).ok());
  Config cfg = maps;
  for (const MapCase& c : kMaps) cfg.Data(c.type, "m", {{"domain", kDomain}, {"map_name", "m"}});
  cfg.Data("tivrak_sarn_geomaps", "all", {{"domain", kDomain}});
  // The AS map's links and each listed map's assignments are lists, so a reference takes an element
  // by its place.
  cfg.Resource("tivrak_sarn_datacenter", "named",
               {{"domain", kDomain},
                {"nickname",
                 "${data.tivrak_sarn_geomaps.all.geo_maps[0].assignments[0].nickname} "
                 "${data.tivrak_sarn_asmap.m.links[0].href}"}});
  auto read = d->Apply(cfg.str());
  ASSERT_TRUE(read.ok()) << read.Report();
  ExpectEmptyPlan(*d, cfg.str());
  EXPECT_EQ(d->StateAttr("data.tivrak_sarn_cidrmap.m", "default_datacenter.datacenter_id")->AsNumber().ToInt64(), 5400);
  EXPECT_EQ(d->StateString("data.tivrak_sarn_geomap.m", "assignments[0].nickname"), "two") << "the platform's order";
  EXPECT_EQ(d->StateAttr("data.tivrak_sarn_asmap.m", "assignments[1].datacenter_id")->AsNumber().ToInt64(), 3131);
  EXPECT_EQ(d->StateString("data.tivrak_sarn_geomaps.all", "geo_maps[0].name"), "m");
  EXPECT_EQ(d->StateString("tivrak_sarn_datacenter.named", "nickname"),
            std::string("two /config-sarn/v1/domains/") + kDomain + "/as-maps/m");

  const struct {
    const char* type;
    json body;
    const char* summary;
  } kMissing[] = {
      {"tivrak_sarn_geomap", {{"domain", kDomain}, {"map_name", "nope"}}, "fetching SARN Geographic map failed: "},
      {"tivrak_sarn_asmap", {{"domain", kDomain}, {"map_name", "nope"}}, "fetching SARN ASMap failed: "},
      {"tivrak_sarn_cidrmap", {{"domain", kDomain}, {"map_name", "nope"}}, "fetching SARN CIDRMap failed: "},
      {"tivrak_sarn_geomaps", {{"domain", "nope.sarn.net"}}, "fetching SARN Geographic maps failed: "},
  };
  for (const auto& c : kMissing) {
    auto missing = d->Plan(Config().Data(c.type, "x", c.body).str());
    ASSERT_EQ(missing.Errors().size(), 1u) << c.type << missing.Report();
    EXPECT_EQ(missing.Errors()[0].summary, c.summary) << c.type;
    EXPECT_THAT(missing.Errors()[0].detail, HasSubstr("not found")) << c.type;
  }
}

// A domain without geographic maps lists none: `geo_maps` is null, not an empty list.
TEST_P(SARNE2E, GeoMapsOfADomainWithoutMapsAreNull) {
  api_->AddDomain(kDomain);
  auto d = NewDriver();
  const std::string cfg = Config().Data("tivrak_sarn_geomaps", "gs", {{"domain", kDomain}}).str();
  auto read = d->Apply(cfg);
  ASSERT_TRUE(read.ok()) << read.Report();
  auto maps = d->StateAttr("data.tivrak_sarn_geomaps.gs", "geo_maps");
  ASSERT_TRUE(maps.has_value());
  EXPECT_TRUE(maps->IsKnown());
  EXPECT_TRUE(maps->IsNull());
  ExpectEmptyPlan(*d, cfg);
}

}  // namespace
}  // namespace tivrak::provider::products::sarn
