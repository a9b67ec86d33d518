// Internal: the layers behind ResourceData/ResourceDiff and the one diff engine that plans,
// applies, refreshes and imports schema-map resources.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/schema.h"
#include "tfplugin/sdk/tree.h"

namespace tivrak::tfplugin::sdk::internal {

struct Layers {
  std::shared_ptr<const Resource> res;
  Val old;   // prior state tree; nil when there is none
  Val next;  // the new values: planned (apply, plan view), configuration (diff suppression), state (read)
  Val cfg;   // configuration tree with defaults; nil when the operation has none
  std::map<std::string, Val> written;  // Set() of resource code, by top-level key
  // Diff suppression sees the state where the configuration says nothing.
  bool fallback_to_old = false;
  value::Value raw_config;
  std::string id;
  std::string old_id;
  std::string last_id;  // the last non-empty ID: what a create or update made, should it clear it
  bool partial = false;
  bool new_resource = false;
  bool writing = false;  // create or update, the read they end with included
  std::map<std::string, Duration> timeouts;  // configured values by operation name
  std::vector<std::string> force_new_keys;   // ResourceDiff::ForceNew
  bool id_unknown = false;                   // ResourceDiff::SetNewComputed("id")
  std::set<std::string> undecided;           // ResourceDiff::SetNewUndecided

  const SchemaMap& schema() const { return res->schema; }
  Val NewAttr(const std::string& name) const;
  Val NewTree() const;  // every attribute of the new view
  Val GetNew(std::string_view key) const;
  Val GetOld(std::string_view key) const;
};

// Whether one flattened key differs between two maps, and the texts diff suppression sees.
bool KeyDiffers(const std::string& key, const FlatMap& from, const FlatMap& to, const SchemaMap& m, std::string* old_text,
                std::string* new_text);
std::vector<std::string> ChangedKeys(const SchemaMap& m, const Val& from, const Val& to);

// The plan before and after one of the type's own steps.
struct OwnStep {
  std::string name;
  Val before, after;
};

struct PlanResult {
  Val planned;                            // tree of the planned values
  std::vector<std::string> requires_new;  // flattened keys
  bool id_unknown = false;                // the update plans a new ID
  Diagnostics diagnostics;
  std::vector<OwnStep> own_steps;         // kept when asked for, of the plan answered
};

class Engine {
 public:
  static ResourceData Data(std::unique_ptr<Layers> l) { return ResourceData(std::move(l)); }
  static Layers& Of(ResourceData& d) { return *d.l_; }
  static const Layers& Of(const ResourceData& d) { return *d.l_; }

  // Plans the change from `old` (nil on create) to the configuration; with `keep_own_steps`, says
  // what the type's own steps made of the plan.
  static PlanResult Plan(const Context& ctx, const std::shared_ptr<const Resource>& res, const Val& old,
                         const std::string& old_id, const Val& cfg, const value::Value& raw_config, const Meta& meta,
                         const std::map<std::string, Duration>& timeouts, bool keep_own_steps = false);
  // Leaves stored values where DiffSuppressOnRefresh judges the read value equal.
  static Val SuppressOnRefresh(const ResourceData& d, const Val& old, const Val& read);
  // The state resource code leaves behind: written values over the new view, unknowns dropped.
  static Val ResultTree(const ResourceData& d);
  // An apply's `result` with the planned value of each key that the attribute's own diff
  // suppression finds the same as the written one (the result read as the stored side, the plan
  // as the configured one); keys within sets stay as written.
  static Val HeldToPlan(const ResourceData& applied, const Val& result);
};

Val DropUnknowns(const Val& v);

}  // namespace tivrak::tfplugin::sdk::internal
