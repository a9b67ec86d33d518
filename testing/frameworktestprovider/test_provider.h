// A small provider on the typed framework for end-to-end tests, backed by an in-memory "API".
// `fwtest_widget` carries nested attributes and blocks, a prefix-insensitive string type (also
// inside a set), use-state and replace modifiers, a ModifyPlan that sees destroys, private
// state, "zone:id" import and a timeouts block; `fwtest_zone` is a data source and `fwtest_ping`
// an action with progress messages.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "tfplugin/framework/resource.h"

namespace tivrak::testing::fwtest {

// What the fake API keeps per widget; identifiers without prefixes, tags in the API's order.
struct WidgetRecord {
  std::string zone;
  std::string name;
  std::string owner;
  std::vector<std::string> tags;
  std::vector<int64_t> ports;
  int64_t revision = 0;
};

class Store {
 public:
  std::string Create(WidgetRecord r);
  bool Get(const std::string& id, WidgetRecord* out) const;
  bool Update(const std::string& id, WidgetRecord r);
  bool Delete(const std::string& id);
  int api_calls() const;
  size_t Count(const std::string& zone) const;

  // The widgets as JSON, so a launched plug-in can keep them between its processes.
  std::string Save() const;
  // Replaces the contents with what Save wrote; false (and unchanged) on malformed text.
  bool Load(std::string_view text);

 private:
  mutable std::mutex mu_;
  std::map<std::string, WidgetRecord> widgets_;
  int next_ = 1;
  int calls_ = 0;
};

std::shared_ptr<tfplugin::framework::ProviderDefinition> NewProvider(std::shared_ptr<Store> store);

}  // namespace tivrak::testing::fwtest
