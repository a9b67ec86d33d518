// The URL evasion defense with values known only at apply, as when they come from another object's
// result.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "provider/products/appsec/testsupport/e2e.h"

namespace tivrak::provider::products::appsec {
namespace {

using nlohmann::json;
using tivrak::testing::producte2e::Config;

constexpr const char* kType = "tivrak_appsec_advanced_settings_url_evasion_defense";

using URLEvasionUnknownsE2E = testsupport::AppSecE2E;

json Later(const json& v) { return json::parse(tfdriver::Unknown(v.dump())); }

std::string Cfg(int64_t config_id, const json& condition) {
  return Config()
      .Resource(kType, "d",
                {{"config_id", config_id},
                 {"status", "enabled"},
                 {"rules", {{{"rule_id", 1001}, {"action", "deny"}, {"conditions", {condition}}}}}})
      .str();
}

// The condition's type is needed at plan to judge the rest, so one known only at apply is refused
// there; any other attribute known only at apply is judged at apply, once known, before anything is
// written, and sent when it passes.
TEST_P(URLEvasionUnknownsE2E, OnlyTheConditionTypeIsNeededAtPlan) {
  const int64_t id = api_->AddConfig("site");
  auto planned = NewDriver()->Plan(Cfg(id, {{"type", Later("pathMatch")}, {"paths", {"/a"}}}));
  EXPECT_TRUE(planned.HasError("Invalid condition at index 0: Type: cannot be blank")) << planned.Report();

  struct Case {
    const char* what;
    json later;           // the condition with a value known only at apply
    std::string refusal;  // at apply; empty: applied, and the condition sent has `sent`
    json sent = nullptr;
  };
  for (const Case& c : {
           Case{"a set", {{"type", "pathMatch"}, {"paths", Later(json::array({"/static/*"}))}}, "",
                {{"paths", {"/static/*"}}}},
           Case{"a flag", {{"type", "ipMatch"}, {"ips", {"10.0.0.1"}}, {"use_headers", Later(true)}}, "",
                {{"useHeaders", true}}},
           Case{"a text", {{"type", "requestHeaderMatch"}, {"header", Later("X-Trace")}, {"value", "on"}}, "",
                {{"header", "X-Trace"}}},
           Case{"an attribute of another type",
                {{"type", "pathMatch"}, {"paths", {"/a"}}, {"hosts", Later(json::array({"a.example.com"}))}},
                "Hosts: field not supported for type 'pathMatch'"},
           Case{"a flag left false", {{"type", "ipMatch"}, {"ips", {"10.0.0.1"}}, {"use_headers", Later(false)}},
                "Value must be \"true\""},
       }) {
    SCOPED_TRACE(c.what);
    auto d = NewDriver();
    const size_t writes = WritesSince(0).size();
    auto planned = d->Plan(Cfg(id, c.later));
    ASSERT_TRUE(planned.ok()) << planned.Report();
    auto applied = d->Apply(Cfg(id, c.later));
    if (!c.refusal.empty()) {
      EXPECT_TRUE(applied.HasError(c.refusal)) << applied.Report();
      EXPECT_EQ(WritesSince(0).size(), writes) << "refused before anything is written";
      continue;
    }
    ASSERT_TRUE(applied.ok()) << applied.Report();
    json known = c.later;
    for (auto& [k, v] : known.items()) {
      if (v.is_object() && v.contains(tfdriver::kUnknownMarker)) v = v[tfdriver::kUnknownMarker];
    }
    const json sent = api_->GetConfig(id)->versions.rbegin()->second.rates["urlEvasionDefense"];
    const json& conditions = sent["rules"]["1001"]["conditions"];
    ASSERT_EQ(conditions.size(), 1u) << sent.dump();
    for (const auto& [k, v] : c.sent.items()) EXPECT_EQ(conditions[0][k], v) << k << ": " << sent.dump();
    ExpectEmptyPlan(*d, Cfg(id, known));
    auto destroyed = d->Destroy(Cfg(id, known));
    ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  }
  ExpectSigned();
}

TIVRAK_PRODUCT_E2E_MODES(URLEvasionUnknownsE2E);

}  // namespace
}  // namespace tivrak::provider::products::appsec
