// A small provider built on the schema-map toolkit for end-to-end tests: one resource using
// nested blocks, a custom set hash, a stored form (StateFunc and DiffSuppressFunc), ForceNew, plan
// customisation, import, state upgrades and timeouts, and one data source. Objects live in an
// in-memory backend shared by every provider instance of a test.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "tfplugin/sdk/provider.h"

namespace tivrak::testing::sdktestprovider {

struct Rule {
  int64_t port = 0;
  std::string proto;
};
struct Host {
  std::string from, to;
};
struct Thing {
  std::string name;
  std::string group;  // without its "grp_" prefix, as the API keeps it
  std::string description;
  std::vector<Rule> rules;
  std::vector<Host> hosts;
  std::map<std::string, std::string> tags;
  bool auto_pin = false;
  int64_t version = 1;
};

struct Backend {
  std::mutex mu;
  std::map<std::string, Thing> things;
  int next_id = 1;
  int updates = 0;
};

inline constexpr const char* kThing = "tivrak_sdk_thing";
inline constexpr const char* kThings = "tivrak_sdk_things";

std::shared_ptr<tfplugin::sdk::Provider> NewProvider(std::shared_ptr<Backend> backend);

// The backend as JSON, so a launched plug-in can keep it between its processes.
std::string SaveBackend(Backend& backend);
// Replaces the backend's contents with what SaveBackend wrote; false (and unchanged) on
// malformed text.
bool LoadBackend(std::string_view text, Backend& backend);

}  // namespace tivrak::testing::sdktestprovider
