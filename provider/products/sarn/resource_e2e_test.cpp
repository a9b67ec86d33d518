// Resources under the test driver, against the fake platform's model of the API: the binary flow,
// a refused create, and the resource data sources.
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

// Takes the managed resource and its data sources through plan, apply, refresh, import and
// destroy, checking both the driver's state and the object stored in the fake platform. The tests
// change either the configuration or the stored object and then expect the next plan to be empty
// or to show the drift. Steps within a test build on one another, since the driver keeps its state
// and the fake platform its objects from one call to the next. A new driver starts without state,
// which is how import and a clash with an existing object are set up.
class SARNResourceE2E : public SARNE2E {};

TIVRAK_PRODUCT_E2E_BINARY_FLOW(SARNResourceE2E, ResourceCreateUpdateImportVanishAndDestroy) {
  api_->AddDomain(kDomain);
  auto d = NewDriver();
  std::string cfg = ResourceConfig(ResourceBody());
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  EXPECT_EQ(d->StateString(kResAddr, "id"), std::string(kDomain) + ":load");
  EXPECT_EQ((*api_->Object(kDomain, "resources", "load"))["resourceInstances"][0]["datacenterId"], 3132);
  EXPECT_EQ(d->StateString(kResAddr, "resource_instance[0].load_object"), "/load.xml");

  // Scalars cleared and changed; one instance changed, one removed.
  json next = ResourceBody({{"upper_bound", 200}, {"resource_instance", {Instance(3132, "/other.xml")}}});
  // Erasing the key leaves the attribute out of the configuration, so the update must clear a
  // value that the platform already holds.
  next.erase("description");
  cfg = ResourceConfig(next);
  auto updated = d->Apply(cfg);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  ExpectEmptyPlan(*d, cfg);
  json stored = *api_->Object(kDomain, "resources", "load");
  EXPECT_FALSE(stored.contains("description"));
  EXPECT_EQ(stored["upperBound"], 200);
  // The size is asserted before element 0 is used, and it also proves that the second instance was
  // removed and not just left unchanged.
  ASSERT_EQ(stored["resourceInstances"].size(), 1u);
  EXPECT_EQ(stored["resourceInstances"][0]["loadObject"], "/other.xml");

  // Every instance removed: none sent.
  next.erase("resource_instance");
  cfg = ResourceConfig(next);
  auto emptied = d->Apply(cfg);
  ASSERT_TRUE(emptied.ok()) << emptied.Report();
  ExpectEmptyPlan(*d, cfg);
  // The default makes a missing member count as an empty array, so the check holds whether the
  // platform stores an empty list or none.
  EXPECT_TRUE(api_->Object(kDomain, "resources", "load")->value("resourceInstances", json::array()).empty());

  // Instances gone on the platform are dropped at refresh; the plan shows the drift.
  cfg = ResourceConfig(ResourceBody());
  ASSERT_TRUE(d->Apply(cfg).ok());
  stored = *api_->Object(kDomain, "resources", "load");
  // Only the first of two instances is removed behind the driver's back. The survivor moves to
  // index 0, so index 1 must be gone from state after the refresh.
  stored["resourceInstances"].erase(0);
  api_->PutObject(kDomain, "resources", stored);
  auto drifted = d->Refresh(cfg);
  ASSERT_TRUE(drifted.ok()) << drifted.Report();
  EXPECT_FALSE(d->StateAttr(kResAddr, "resource_instance[1]"));
  EXPECT_FALSE(d->Plan(cfg).Empty());
  // This puts the removed instance back, so the import below finds a platform that agrees with the
  // full configuration.
  ASSERT_TRUE(d->Apply(cfg).ok());

  // Import by "domain:name"; a new name replaces.
  auto fresh = NewDriver();
  // The fresh driver knows only the ID, so an empty plan afterwards proves that the import filled
  // in every configured attribute, including the domain and the wait setting.
  auto imported = fresh->Import(cfg, kResAddr, std::string(kDomain) + ":load");
  ASSERT_TRUE(imported.ok()) << imported.Report();
  ExpectEmptyPlan(*fresh, cfg);
  // The rename is only planned, never applied, so the object "load" is still there for the steps
  // that follow.
  auto renamed = d->Plan(ResourceConfig(ResourceBody({{"name", "other"}})));
  ASSERT_TRUE(renamed.ok()) << renamed.Report();
  ASSERT_NE(renamed.FindChange(kResAddr), nullptr);
  EXPECT_FALSE(renamed.FindChange(kResAddr)->requires_replace.empty());

  api_->RemoveObject(kDomain, "resources", "load");
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "SARN resource not found")) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(kResAddr));
  // The refresh has dropped the vanished resource from state, so this apply creates it again and
  // gives the destroy something to delete.
  ASSERT_TRUE(d->Apply(cfg).ok());
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->Object(kDomain, "resources", "load"));
  ExpectSigned();
}

TEST_P(SARNE2E, ResourceRefusedCreateKeepsTheIDAndAnExistingOneIsNotCreated) {
  api_->AddDomain(kDomain);
  api_->DenyNextWrite("the resource is refused");
  auto d = NewDriver();
  auto refused = d->Apply(ResourceConfig(ResourceBody()));
  EXPECT_TRUE(refused.HasError("the resource is refused")) << refused.Report();
  // The create was refused, yet the ID is kept, so the driver still tracks the object and a later
  // run can deal with it.
  EXPECT_EQ(d->StateString(kResAddr, "id"), std::string(kDomain) + ":load");
  // This driver has no state and therefore plans a create, which runs into the object left on the
  // platform by the refused attempt.
  auto exists = NewDriver()->Apply(ResourceConfig(ResourceBody()));
  EXPECT_TRUE(exists.HasError("resource already exists error")) << exists.Report();
}

// Values taken out of the configuration are null in state after the apply, and a refresh, which
// reads what the platform left out as empty, keeps them so: a refresh-only plan reports no change.
TEST_P(SARNE2E, ValuesTakenOutStayNullAtRefresh) {
  api_->AddDomain(kDomain);
  auto d = NewDriver();
  // The first apply sets three values that the second leaves out: host_header is added here only,
  // and the other two come with the default body and are erased below.
  ASSERT_TRUE(d->Apply(ResourceConfig(ResourceBody({{"host_header", "load.example.com"}}))).ok());
  json next = ResourceBody();
  for (const char* key : {"description", "upper_bound"}) next.erase(key);
  const std::string cfg = ResourceConfig(next);
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  for (const char* key : {"host_header", "description", "upper_bound"}) {
    EXPECT_TRUE(d->StateAttr(kResAddr, key)->IsNull()) << key << ": " << d->StateAttr(kResAddr, key)->DebugString();
  }
  ExpectEmptyPlan(*d, cfg);
}

TEST_P(SARNE2E, ResourceDataSources) {
  api_->AddDomain(kDomain);
  auto d = NewDriver();
  const Config res = Config().Resource("tivrak_sarn_resource", "r", ResourceBody());
  // The resource is applied on its own first, so it exists before the data sources are added and
  // read.
  ASSERT_TRUE(d->Apply(res.str()).ok());
  Config cfg = res;
  cfg.Data("tivrak_sarn_resource", "one", {{"domain", kDomain}, {"resource_name", "load"}});
  cfg.Data("tivrak_sarn_resources", "all", {{"domain", kDomain}});
  auto read = d->Apply(cfg.str());
  ASSERT_TRUE(read.ok()) << read.Report();
  ExpectEmptyPlan(*d, cfg.str());
  // The data source's ID is the bare name, while the managed resource's would be "domain:name".
  EXPECT_EQ(d->StateString("data.tivrak_sarn_resource.one", "id"), "load");
  EXPECT_EQ(d->StateString("data.tivrak_sarn_resource.one", "aggregation_type"), "latest");
  auto all = d->StateAttr("data.tivrak_sarn_resources.all", "resources");
  ASSERT_TRUE(all);
  // The attribute is a set, so the test searches its text form and does not rely on an element's
  // position.
  EXPECT_THAT(all->DebugString(), HasSubstr("XML load object via HTTP"));
  // A plan is enough to get the error, because the data source is already read while planning.
  auto missing =
      d->Plan(Config().Data("tivrak_sarn_resource", "x", {{"domain", kDomain}, {"resource_name", "nope"}}).str());
  EXPECT_TRUE(missing.HasError("fetching SARN resource failed:")) << missing.Report();
}

}  // namespace
}  // namespace tivrak::provider::products::sarn
