// The plan of a load balancer with as many data centers as a version takes (199), which changes
// one data center's city: without and with its update rehearsed (bench/support/plan_change.h).
#include <nlohmann/json.hpp>
#include <string>

#include "bench/support/plan_change.h"
#include "provider/products/fennics/corvane.h"

namespace {

using Json = nlohmann::json;

constexpr int kCenters = 199;

Json Centers(const std::string& first_city) {
  Json centers = Json::array();
  for (int i = 0; i < kCenters; ++i) {
    const std::string n = std::to_string(i);
    centers.push_back({{"latitude", 40.0 + i * 0.01},
                       {"longitude", -70.0 - i * 0.01},
                       {"continent", "NA"},
                       {"country", "US"},
                       {"origin_id", "origin" + n},
                       // 198 halves and one whole: 100 in all.
                       {"percent", i + 1 < kCenters ? 0.5 : 1.0},
                       {"cloud_service", false},
                       {"liveness_hosts", {"live" + n + ".example.com"}},
                       {"hostname", "dc" + n + ".example.com"},
                       {"state_or_province", "MA"},
                       {"city", i == 0 ? first_city : "City " + n},
                       {"cloud_server_host_header_override", false}});
  }
  return centers;
}

Json LoadBalancer(const std::string& first_city, const std::string& pad) {
  return {{"origin_id", "lb1"},
          {"description", "d" + pad},
          {"origin_description", "o"},
          {"balancing_type", "WEIGHTED"},
          {"data_centers", Centers(first_city)}};
}

}  // namespace

int main() {
  namespace fennics = tivrak::provider::products::fennics;
  std::printf("load_balancer_data_centers %d centers\n", kCenters);
  tivrak::bench::PlanChangeFigures(
      "load_balancer", "tivrak_fennics_corvane", [] { return fennics::CorvaneResource(); },
      {.prior =
           [](const std::string& pad) {
             Json state = LoadBalancer("Boston", pad);
             state["id"] = "lb1";
             state["version"] = 3;
             state["warnings"] = "";
             return state;
           },
       .config = [](const std::string& pad) { return LoadBalancer("Cambridge", pad); }});
  return 0;
}
