// Flows across the traffic-management types under the test driver, against the fake platform's
// model of the API: deletes that find their object gone, the data sources' nested parts read at
// apply, and the family's flow under the Terraform CLI. Each type's own flows are in the file
// beside it (domain_e2e_test.cpp, datacenter_e2e_test.cpp, ...).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "provider/products/sarn/testsupport/e2e.h"

namespace tivrak::provider::products::sarn {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using tivrak::testing::producte2e::Block;
using testsupport::SARNE2E;
using tivrak::testing::producte2e::Config;

// The datacenter, property and resource gone before their delete are deleted already.
TEST_P(SARNE2E, ADeleteThatFindsItsObjectGoneSucceeds) {
  api_->AddDomain(kDomain);
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(DCConfig(DCBody())).ok());
  const int64_t dc = d->StateInt(kDCAddr, "datacenter_id");
  auto p = NewDriver();
  ASSERT_TRUE(p->Apply(PropertyConfig(PropertyBody())).ok());
  auto r = NewDriver();
  ASSERT_TRUE(r->Apply(ResourceConfig(ResourceBody())).ok());
  const std::vector<std::pair<tfdriver::Driver*, std::pair<std::string, std::function<void()>>>> cases = {
      {d.get(), {kDCAddr, [&] { api_->RemoveDatacenter(kDomain, dc); }}},
      {p.get(), {kPropAddr, [&] { api_->RemoveObject(kDomain, "properties", "www"); }}},
      {r.get(), {kResAddr, [&] { api_->RemoveObject(kDomain, "resources", "load"); }}},
  };
  for (const auto& [driver, c] : cases) {
    SCOPED_TRACE(c.first);
    c.second();
    const size_t before = fp_.RequestCount();
    auto removed = DestroyWithoutRefresh(*driver);
    ASSERT_TRUE(removed.ok()) << removed.Report();
    EXPECT_FALSE(driver->StateValue(c.first).has_value());
    EXPECT_THAT(WritesSince(before), ::testing::IsEmpty());
  }
}

// In the native syntax Terraform holds a configuration to the schema's own split of blocks and
// arguments. The data sources that hold their nested parts as blocks take them written as blocks
// (empty ones, since every attribute inside is computed) and still fill them from the platform; the
// single geographic map holds them as nested attributes and refuses a block.
// Every nested part of the data sources is a computed nested attribute: read at apply (its domain
// known only then, or after a change it depends on), each plans unknown, not empty, and the read
// gives what the platform holds; a configuration that writes one as a block is refused.
TEST_P(SARNE2E, NestedPartsPlanUnknownWhenTheReadWaitsForApply) {
  api_->AddDomain(kDomain);
  api_->AddDatacenter(kDomain, {{"nickname", "one"}});
  api_->AddDatacenter(kDomain, {{"nickname", "two"}});
  auto d = NewDriver();
  Config made = Config().Resource("tivrak_sarn_resource", "r", ResourceBody());
  for (const MapCase& c : kMaps) made.Resource(c.type, "m", MapBody(c, "m"));
  ASSERT_TRUE(d->Apply(made.str()).ok());

  const json later = {{"$unknown", kDomain}};
  const struct {
    const char* type;
    json body;            // with `later` where the domain is named
    const char* filled;   // a part the read fills
    std::string holds;    // a text the read puts there
    const char* block;    // a part written as a block, refused
  } kCases[] = {
      {"tivrak_sarn_asmap", {{"domain", later}, {"map_name", "m"}}, "assignments", "3131", "links"},
      {"tivrak_sarn_cidrmap", {{"domain", later}, {"map_name", "m"}}, "default_datacenter", "5400", "assignments"},
      {"tivrak_sarn_domain", {{"name", later}}, "datacenters", "two", "status"},
      {"tivrak_sarn_domains", {{"depends_on", {"tivrak_sarn_datacenter.late"}}}, "domains", kDomain, "domains"},
      {"tivrak_sarn_resource", {{"domain", later}, {"resource_name", "load"}}, "resource_instances", "/load2.xml",
       "links"},
      {"tivrak_sarn_resources", {{"domain", later}}, "resources", "/load2.xml", "resources"},
  };
  // One configuration holds them all: the datacenter made in the same apply is what the listing
  // of domains waits for.
  // A resource built from a result: an element of a list no read has filled yet.
  Config later_cfg, known_cfg, as_blocks;
  for (Config* cfg : {&later_cfg, &known_cfg}) {
    cfg->Resource("tivrak_sarn_datacenter", "late", {{"domain", kDomain}, {"nickname", "late"}});
    cfg->Resource("tivrak_sarn_datacenter", "built",
                  {{"domain", kDomain}, {"nickname", "${data.tivrak_sarn_asmap.n.links[0].href}"}});
  }
  as_blocks.Native();
  for (const auto& c : kCases) {
    json known = c.body;
    for (auto& [key, value] : known.items()) {
      if (value == later) value = kDomain;
    }
    known.erase("depends_on");
    later_cfg.Data(c.type, "n", c.body);
    known_cfg.Data(c.type, "n", known);
    known[c.block] = Block();
    as_blocks.Data(c.type, "n", known);
  }
  auto reader = NewDriver();
  auto planned = reader->Plan(later_cfg.str());
  ASSERT_TRUE(planned.ok()) << planned.Report();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.type);
    const auto* read = planned.FindChange(std::string("data.") + c.type + ".n");
    ASSERT_NE(read, nullptr) << planned.Report();
    EXPECT_EQ(read->action, tfdriver::Action::kRead);
    EXPECT_FALSE(read->after.GetAttr(c.filled).IsKnown()) << read->after.GetAttr(c.filled).DebugString();
  }
  auto applied = reader->Apply(later_cfg.str());
  ASSERT_TRUE(applied.ok()) << applied.Report();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.type);
    auto filled = reader->StateAttr(std::string("data.") + c.type + ".n", c.filled);
    ASSERT_TRUE(filled);
    EXPECT_THAT(filled->DebugString(), HasSubstr(c.holds));
  }
  EXPECT_EQ(reader->StateString("tivrak_sarn_datacenter.built", "nickname"),
            std::string("/config-sarn/v1/domains/") + kDomain + "/as-maps/m");
  ExpectEmptyPlan(*reader, known_cfg.str());
  auto refused = NewDriver()->Validate(as_blocks.str());
  std::set<std::string> unsupported;
  for (const auto& e : refused.Errors()) {
    if (e.summary == "Unsupported block type") unsupported.insert(e.address);
  }
  EXPECT_EQ(unsupported.size(), std::size(kCases)) << refused.Report();
}

// Under the Terraform CLI: two datacenters and a property whose traffic targets name them by
// reference. The domain is made on the fake: its deletion waits a tick before its first status
// query, which the plug-in keeps at five seconds.
std::string TrafficHCL(int east_weight) {
  const auto datacenter = [](const std::string& name, const std::string& city, const std::string& country) {
    return R"(
resource "tivrak_sarn_datacenter" ")" + name + R"(" {
  domain    = "shop.sarn.net"
  nickname  = ")" + city + R"("
  city      = ")" + city + R"("
  country   = ")" + country + R"("
  continent = "EU"

  default_load_object {
    load_object      = "/load.xml"
    load_object_port = 80
    load_servers     = ["a.example.net", "b.example.net"]
  }
}
)";
  };
  return datacenter("east", "Frankfurt", "DE") + datacenter("west", "Dublin", "IE") + R"(
resource "tivrak_sarn_property" "p" {
  domain                 = "shop.sarn.net"
  name                   = "www"
  type                   = "weighted-round-robin"
  score_aggregation_type = "worst"
  handout_mode           = "normal"
  handout_limit          = 5

  traffic_target {
    datacenter_id = tivrak_sarn_datacenter.east.datacenter_id
    enabled       = true
    weight        = )" + std::to_string(east_weight) + R"(
    servers       = ["192.0.2.1"]
  }

  traffic_target {
    datacenter_id = tivrak_sarn_datacenter.west.datacenter_id
    enabled       = true
    weight        = )" + std::to_string(100 - east_weight) + R"(
    servers       = ["198.51.100.1"]
  }

  liveness_test {
    name                 = "health"
    test_object_protocol = "HTTP"
    test_object          = "/health"
    test_interval        = 60
    test_timeout         = 10
    test_object_password = "s3cret"
  }
}
)";
}

TIVRAK_PRODUCT_E2E_TERRAFORM_FLOW(SARNE2E, DatacentersAndPropertyCreateUpdateImportVanishAndDestroy) {
  const std::string east = "tivrak_sarn_datacenter.east", west = "tivrak_sarn_datacenter.west";
  api_->AddDomain(kDomain);
  auto tf = NewPlayer();
  std::string hcl = TrafficHCL(50);
  auto created = tf->Apply(hcl);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectAction(created, kPropAddr, tfdriver::Action::kCreate);
  const auto number = [&](const std::string& addr, const std::string& attr) {
    auto v = tf->StateAttr(addr, attr);
    return v && v->IsKnown() && !v->IsNull() ? v->AsNumber().ToInt64().value_or(0) : 0;
  };
  const int64_t east_id = number(east, "datacenter_id"), west_id = number(west, "datacenter_id");
  ASSERT_TRUE(api_->Datacenter(kDomain, east_id));
  ASSERT_TRUE(api_->Datacenter(kDomain, west_id));
  auto stored = api_->Object(kDomain, "properties", "www");
  ASSERT_TRUE(stored);
  std::map<int64_t, double> weights;
  for (const json& t : (*stored)["trafficTargets"]) weights[t["datacenterId"]] = t["weight"];
  EXPECT_EQ(weights, (std::map<int64_t, double>{{east_id, 50}, {west_id, 50}})) << "targets by reference";
  EXPECT_EQ((*stored)["livenessTests"][0]["testObjectPassword"], "s3cret");
  ExpectEmptyPlan(*tf, hcl);

  // The weights change in place; the datacenters stay.
  hcl = TrafficHCL(75);
  auto updated = tf->Apply(hcl);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  ExpectAction(updated, kPropAddr, tfdriver::Action::kUpdate);
  ExpectAction(updated, east, tfdriver::Action::kNoOp);
  weights.clear();
  stored = api_->Object(kDomain, "properties", "www");
  ASSERT_TRUE(stored);
  for (const json& t : (*stored)["trafficTargets"]) weights[t["datacenterId"]] = t["weight"];
  EXPECT_EQ(weights, (std::map<int64_t, double>{{east_id, 75}, {west_id, 25}}));
  ExpectEmptyPlan(*tf, hcl);

  // Forgotten, then imported back by an import block: only reads reach the platform.
  const size_t before = fp_.RequestCount();
  ExpectImportedAgain(*tf, hcl, east, std::string(kDomain) + ":" + std::to_string(east_id));
  EXPECT_EQ(number(east, "datacenter_id"), east_id);
  EXPECT_THAT(WritesSince(before), ::testing::IsEmpty());

  api_->RemoveObject(kDomain, "properties", "www");
  ExpectPlannedAgain(*tf, hcl, kPropAddr, "SARN property not found");

  auto destroyed = tf->Destroy(hcl);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->Datacenter(kDomain, east_id));
  EXPECT_FALSE(api_->Datacenter(kDomain, west_id));
  EXPECT_FALSE(Last("DELETE", std::string("/config-sarn/v1/domains/") + kDomain + "/properties/www"))
      << "the vanished property is forgotten";
  EXPECT_TRUE(api_->HasDomain(kDomain));
  EXPECT_TRUE(tf->StateAddresses().empty());
  ExpectSigned();

  // Terraform's log shows the answers it tolerates with their values: the password is in no
  // command's log (`show -json` prints it by design). The driver fails such an answer itself.
  const auto* cli = dynamic_cast<const tfcli::Runner*>(tf.get());
  if (cli == nullptr) return;
  for (const auto& f : std::filesystem::directory_iterator(std::filesystem::path(cli->dir()) / "logs")) {
    if (f.path().extension() != ".log") continue;
    std::ifstream in(f.path());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("s3cret"), std::string::npos) << f.path();
  }
}

TIVRAK_PRODUCT_E2E_MODES(SARNE2E);

}  // namespace
}  // namespace tivrak::provider::products::sarn
