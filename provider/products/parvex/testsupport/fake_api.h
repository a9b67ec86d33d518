// A small stateful model of the origin-cache wrapper API on the fake platform: configurations
// that are saved, activated (active after a set number of reads) and deleted (gone after a set
// number of reads), and the lists of capacities, locations and properties.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "testing/fakeplatform/kit.h"

namespace tivrak::provider::products::parvex::testsupport {

class FakeAPI {
 public:
  explicit FakeAPI(testing::fakeplatform::FakePlatform& fp);

  // Reads that answer "IN_PROGRESS" after an activation request before "ACTIVE" (default 0), also
  // for the activations under way.
  void set_activation_reads(int n);
  // Reads that answer "DELETE_IN_PROGRESS" after a deletion before the configuration is gone,
  // also for the deletions under way.
  void set_deletion_reads(int n);
  // Deletions refused as not allowed from now on.
  void set_refuse_deletion(bool on);
  void set_capacities(nlohmann::json capacities);
  void set_locations(nlohmann::json locations);
  // The location named `location` offers `traffic_type` ("trafficTypeId", "trafficType",
  // "mapName") besides its own.
  void AddTrafficType(const std::string& location, nlohmann::json traffic_type);
  void set_properties(nlohmann::json properties);

  // A configuration made outside Terraform (its "configId" is set here: `id`, or the next the
  // platform gives); its ID.
  int64_t Add(nlohmann::json configuration, std::optional<int64_t> id = std::nullopt);
  std::optional<nlohmann::json> Get(int64_t id) const;
  void Change(int64_t id, const std::function<void(nlohmann::json&)>& change);
  void Remove(int64_t id);
  size_t size() const;
  // The activation requests received, in order, each the list of IDs it named.
  std::vector<std::vector<int64_t>> Activations() const;

 private:
  struct Config {
    nlohmann::json body;
    int reads_left = 0;  // while IN_PROGRESS or DELETE_IN_PROGRESS
  };
  testing::fakeplatform::Reply Answer(int64_t id);

  mutable std::mutex mu_;
  testing::fakeplatform::Collection<Config> configs_{1001};
  std::vector<std::vector<int64_t>> activations_;
  int activation_reads_ = 0, deletion_reads_ = 0;
  bool refuse_deletion_ = false;
  nlohmann::json capacities_, locations_, properties_;
};

}  // namespace tivrak::provider::products::parvex::testsupport
