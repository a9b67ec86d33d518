// The plan of a security policy's penalty-box conditions holding 2,000 conditions, which changes
// one condition's paths: without and with its update rehearsed (bench/support/plan_change.h).
#include <nlohmann/json.hpp>
#include <string>

#include "bench/support/plan_change.h"
#include "provider/products/appsec/waf/policy_settings.h"

namespace {

using Json = nlohmann::json;

constexpr int kConditions = 2000;

std::string Conditions(const std::string& first_path, const std::string& pad) {
  Json conditions = Json::array();
  for (int i = 0; i < kConditions; ++i) {
    const std::string n = std::to_string(i);
    conditions.push_back({{"type", "pathMatch"},
                          {"positiveMatch", i % 2 == 0},
                          {"paths", {i == 0 ? first_path : "/p/" + n + "/*", "/q/" + n}}});
  }
  return Json{{"conditionOperator", "OR"}, {"conditions", conditions}}.dump() + pad;
}

Json Box(const std::string& first_path, const std::string& pad) {
  return {{"config_id", 43253},
          {"security_policy_id", "AAAA_81230"},
          {"penalty_box_conditions", Conditions(first_path, pad)}};
}

}  // namespace

int main() {
  namespace appsec = tivrak::provider::products::appsec;
  std::printf("penalty_box_conditions %d conditions\n", kConditions);
  tivrak::bench::PlanChangeFigures("penalty_box_conditions", "tivrak_appsec_penalty_box_conditions",
                                   [] { return appsec::PenaltyBoxConditions().resource; },
                                   {.prior =
                                        [](const std::string& pad) {
                                          Json state = Box("/login", pad);
                                          state["id"] = "43253:AAAA_81230";
                                          return state;
                                        },
                                    .config = [](const std::string& pad) { return Box("/account/*", pad); }});
  return 0;
}
