// The fixture of the traffic-management flows: each runs on the in-process provider (with 1 ms
// waits) against `api_`, the fake platform's model of the API, a binary flow also through the
// plug-in binary (with the real waits); each apply is followed by a plan that must be empty. It
// holds the objects' bodies as the flows write them, in the domain kDomain.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "provider/products/sarn/sarn.h"
#include "provider/products/sarn/testsupport/fake_sarn.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::sarn::testsupport {

// Waits of 1 ms: a flow in process never waits for the platform's real intervals.
inline SubproviderConfig ShortWaits() {
  SubproviderConfig c;
  c.domain.sleep_interval = c.domain.default_interval = c.default_interval = std::chrono::milliseconds(1);
  c.property.retry_interval = c.property.default_interval = std::chrono::milliseconds(1);
  c.property.max_retry_timeout = std::chrono::milliseconds(4);
  return c;
}

// One of the three kinds of map, as the map flows' table holds it.
struct MapCase {
  std::string type, path, members;
  nlohmann::json one, two;         // the members of two assignments
  bool needs_assignments = false;  // the client refuses an AS map without any
};

class SARNE2E : public tivrak::testing::producte2e::ProductE2E {
 protected:
  using MapCase = testsupport::MapCase;

  SARNE2E() : ProductE2E({NewSubprovider(ShortWaits())}) {}
  void SetUp() override {
    ProductE2E::SetUp();
    if (IsSkipped()) return;
    api_ = std::make_unique<FakeSARN>(fp_);
  }

  // The last request to `path` with `method`.
  std::optional<tivrak::testing::fakeplatform::RecordedRequest> Last(const std::string& method,
                                                                     const std::string& path) {
    auto reqs = fp_.Requests();
    for (auto r = reqs.rbegin(); r != reqs.rend(); ++r) {
      if (r->method == method && r->path == path) return *r;
    }
    return std::nullopt;
  }

  static bool Warned(const tfdriver::RunResult& r, const std::string& summary) {
    for (const auto& w : r.Warnings()) {
      if (w.summary == summary) return true;
    }
    return false;
  }

  // The domain the flows' objects are in, and the addresses of the objects they make.
  static constexpr const char* kDomain = "shop.sarn.net";
  static constexpr const char* kDomainAddr = "tivrak_sarn_domain.d";
  static constexpr const char* kDCAddr = "tivrak_sarn_datacenter.dc";
  static constexpr const char* kPropAddr = "tivrak_sarn_property.p";
  static constexpr const char* kResAddr = "tivrak_sarn_resource.r";

  static nlohmann::json DomainBody(nlohmann::json more = nlohmann::json::object()) {
    nlohmann::json body = {
        {"name", kDomain}, {"type", "weighted"}, {"contract", "ctr_1-ABC"}, {"group", "grp_42"}};
    body.update(more);
    return body;
  }

  static std::string DomainConfig(nlohmann::json body) {
    return tivrak::testing::producte2e::Config().Resource("tivrak_sarn_domain", "d", std::move(body)).str();
  }

  static nlohmann::json DCBody(nlohmann::json more = nlohmann::json::object()) {
    nlohmann::json body = {{"domain", kDomain},
                           {"nickname", "Frankfurt"},
                           {"city", "Frankfurt"},
                           {"country", "DE"},
                           {"continent", "EU"},
                           {"latitude", 50.11},
                           {"longitude", 8.68},
                           {"default_load_object",
                            {{{"load_object", "/load.xml"},
                              {"load_object_port", 80},
                              {"load_servers", {"b.example.net", "a.example.net"}}}}}};
    body.update(more);
    return body;
  }
  static std::string DCConfig(nlohmann::json body) {
    return tivrak::testing::producte2e::Config()
        .Resource("tivrak_sarn_datacenter", "dc", std::move(body))
        .str();
  }

  static nlohmann::json Target(int dc, double weight, nlohmann::json servers = {"192.0.2.2", "192.0.2.1"}) {
    return {{"datacenter_id", dc}, {"enabled", true}, {"weight", weight}, {"servers", std::move(servers)}};
  }

  static nlohmann::json PropertyBody(nlohmann::json more = nlohmann::json::object()) {
    nlohmann::json body = {
        {"domain", kDomain},
        {"name", "www"},
        {"type", "weighted-round-robin"},
        {"score_aggregation_type", "worst"},
        {"handout_limit", 5},
        {"handout_mode", "normal"},
        {"backup_ip", "192.0.2.10"},
        {"ipv6", true},
        // The platform answers both lists in another order.
        {"traffic_target", {Target(3131, 50), Target(3132, 50, {"192.0.2.3"})}},
        {"liveness_test",
         {{{"name", "a-tcp"}, {"test_object_protocol", "TCP"}, {"test_interval", 30}, {"test_timeout", 5}},
          {{"name", "b-http"},
           {"test_object_protocol", "HTTP"},
           {"test_object", "/health"},
           {"test_interval", 60},
           // Held in 32 bits by the platform: the state keeps 0.1, not its widened double.
           {"test_timeout", 0.1},
           {"test_object_password", "s3cret"},
           {"http_header", {{{"name", "X-Check"}, {"value", "1"}}}},
           {"alternate_ca_certificates", {"ca-2", "ca-1"}}}}}};
    body.update(more);
    return body;
  }

  static std::string PropertyConfig(nlohmann::json body) {
    return tivrak::testing::producte2e::Config().Resource("tivrak_sarn_property", "p", std::move(body)).str();
  }

  static nlohmann::json Instance(int dc, std::string object,
                                 nlohmann::json servers = {"a.example.net", "b.example.net"}) {
    return {{"datacenter_id", dc},
            {"load_object", std::move(object)},
            {"load_object_port", 80},
            {"load_servers", std::move(servers)}};
  }

  static nlohmann::json ResourceBody(nlohmann::json more = nlohmann::json::object()) {
    nlohmann::json body = {
        {"domain", kDomain},
        {"name", "load"},
        {"type", "XML load object via HTTP"},
        {"aggregation_type", "latest"},
        {"description", "the load"},
        {"upper_bound", 100},
        // The platform answers the instances in another order.
        {"resource_instance", {Instance(3131, "/load.xml"), Instance(3132, "/load2.xml")}}};
    body.update(more);
    return body;
  }

  static std::string ResourceConfig(nlohmann::json body) {
    return tivrak::testing::producte2e::Config().Resource("tivrak_sarn_resource", "r", std::move(body)).str();
  }

  static inline const MapCase kMaps[] = {
      {"tivrak_sarn_asmap", "as-maps", "as_numbers", {200, 100}, {300}, true},
      {"tivrak_sarn_cidrmap", "cidr-maps", "blocks", {"198.51.100.0/24", "192.0.2.0/24"}, {"203.0.113.0/24"}},
      {"tivrak_sarn_geomap", "geographic-maps", "countries", {"US", "CA"}, {"DE"}},
  };

  static nlohmann::json MapBody(const MapCase& c, std::string name, bool assigned = true, int dc = 5400) {
    nlohmann::json body = {
        {"domain", kDomain},
        {"name", std::move(name)},
        {"default_datacenter", {{{"datacenter_id", dc}, {"nickname", "Default Datacenter"}}}}};
    // The platform answers the assignments in another order.
    if (assigned)
      body["assignment"] = {{{"datacenter_id", 3131}, {"nickname", "one"}, {c.members, c.one}},
                            {{"datacenter_id", 3132}, {"nickname", "two"}, {c.members, c.two}}};
    return body;
  }

  std::unique_ptr<FakeSARN> api_;
};

}  // namespace tivrak::provider::products::sarn::testsupport
