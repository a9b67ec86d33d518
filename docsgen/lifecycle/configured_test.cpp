// A block as the plug-in reads it (configured.h).
#include "docsgen/lifecycle/configured.h"

#include <gtest/gtest.h>

#include "docsgen/lifecycle/test_schema.h"

namespace tivrak::docsgen::lifecycle {
namespace {

namespace value = tfplugin::value;
using value::Value;

// The configuration a plan sends: literals as written, references unknown, the rest null.
TEST(Configured, AValueHasItsReferencesUnknown) {
  const Json cfg = Json::parse(R"({"data": {"tivrak_d": {"d": {"domain": "${tivrak_y.y.name}", "region": "eu",
      "datacenters": [{"name": "a"}]}}}})");
  const Value v = ConfiguredValue(cfg, "data.tivrak_d.d", test_schema::Results());
  EXPECT_FALSE(v.GetAttr("domain").IsKnown());
  EXPECT_EQ(v.GetAttr("region"), Value::String("eu"));
  EXPECT_TRUE(v.GetAttr("status").IsNull());
  ASSERT_EQ(v.GetAttr("datacenters").Length(), 1u);
  EXPECT_EQ(v.GetAttr("datacenters").Elements().front().GetAttr("name"), Value::String("a"));
  EXPECT_TRUE(ConfiguredValue(cfg, "data.tivrak_d.other", test_schema::Results()).IsNull());
}

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
