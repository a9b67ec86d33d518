// The resource-data views handed to resource code: ResourceData during create, read, update,
// delete, import and diff suppression; ResourceDiff during plan customisation.
//
// Keys are flattened attribute paths: attribute names and element indexes joined with "."
// ("origin.0.hostname"); "x.#" is the length of a list or set, "m.%" of a map.
#pragma once

#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "base/result.h"
#include "tfplugin/sdk/schema.h"
#include "tfplugin/sdk/val.h"
#include "tfplugin/value/value.h"

namespace tivrak::tfplugin::sdk {

// What shared attribute helpers read through. GetOk reports a value as found only when it is
// set, known and not its type's zero value ("", 0, false, empty collection).
class Fetcher {
 public:
  virtual ~Fetcher() = default;
  virtual std::pair<Val, bool> GetOk(std::string_view key) const = 0;
};

// The reads both views share.
class Reader : public Fetcher {
 public:
  // The value at `key`; the zero value of the attribute's type when unset or unknown.
  virtual Val Get(std::string_view key) const = 0;
  // Found when set to any known value, zero included.
  virtual std::pair<Val, bool> GetOkExists(std::string_view key) const = 0;
  virtual std::pair<Val, Val> GetChange(std::string_view key) const = 0;
  virtual bool HasChange(std::string_view key) const = 0;
  // The configuration exactly as written (null where the user wrote nothing, unknowns kept);
  // a null value when the operation has no configuration (refresh, import, delete).
  virtual value::Value GetRawConfig() const = 0;
  virtual std::string Id() const = 0;
};

namespace internal {
struct Layers;
class Engine;
}  // namespace internal

class ResourceData final : public Reader {
 public:
  ResourceData(const ResourceData&);
  ResourceData& operator=(const ResourceData&);
  ~ResourceData() override;

  Val Get(std::string_view key) const override;
  std::pair<Val, bool> GetOk(std::string_view key) const override;
  std::pair<Val, bool> GetOkExists(std::string_view key) const override;
  std::pair<Val, Val> GetChange(std::string_view key) const override;
  bool HasChange(std::string_view key) const override;
  bool HasChanges(std::initializer_list<std::string_view> keys) const;
  // True when any top-level attribute other than `keys` changed.
  bool HasChangesExcept(std::initializer_list<std::string_view> keys) const;
  value::Value GetRawConfig() const override;

  // Writes a top-level attribute: blocks as lists of maps, sets from lists or Sets.
  Status Set(std::string_view key, const Val& v);
  std::string Id() const override;
  // The import ID of the object it holds, as the resource's `import_id` forms it from its values;
  // its ID where that declares nothing or cannot form one. Messages that say it is gone name it so.
  std::string ImportID() const;
  // An empty ID after Read means the object is gone.
  void SetId(std::string id);
  // With partial mode on, the state written after update is the prior state.
  void Partial(bool on);
  bool IsNewResource() const;
  // True during create and update, the read they end with included: what such a read finds gone
  // was just written, so it is a failure there and the object stays in state.
  bool Writing() const;
  // The deadline budget of an operation: "create", "read", "update", "delete" or "default".
  Duration Timeout(std::string_view op) const;

  // Building blocks for the toolkit and for tests of resource code.
  static ResourceData ForState(std::shared_ptr<const Resource> r, const value::Value& state);

 private:
  friend class internal::Engine;
  explicit ResourceData(std::unique_ptr<internal::Layers> l);
  std::unique_ptr<internal::Layers> l_;
};

class ResourceDiff final : public Reader {
 public:
  ~ResourceDiff() override;

  // Reads see the planned values; GetChange pairs them with the prior state.
  Val Get(std::string_view key) const override;
  std::pair<Val, bool> GetOk(std::string_view key) const override;
  std::pair<Val, bool> GetOkExists(std::string_view key) const override;
  std::pair<Val, Val> GetChange(std::string_view key) const override;
  bool HasChange(std::string_view key) const override;
  value::Value GetRawConfig() const override;
  // The prior state's ID; empty while planning a create or a replacement.
  std::string Id() const override;
  // False when the planned value will only be known after apply.
  bool NewValueKnown(std::string_view key) const;
  // Flattened keys whose planned value differs from the prior state.
  std::vector<std::string> GetChangedKeysPrefix(std::string_view prefix) const;

  // Only computed top-level attributes can be changed; SetNewComputed("id") also plans a new
  // implicit ID, for an update that changes it.
  Status SetNew(std::string_view key, const Val& v);
  Status SetNewComputed(std::string_view key);
  // Plans `key` as known only after apply because whether the plan keeps its configured value or
  // its prior one turns on `deciding`, of which one at least is not known yet: the plan at apply
  // decides, and an unknown agrees with either. The judge of a type's own steps lets this
  // unknown pass; with every one of `deciding` known it is an error.
  Status SetNewUndecided(std::string_view key, const std::vector<std::string>& deciding);
  // Drops the planned change of `key`: the prior value is planned again.
  Status Clear(std::string_view key);
  // Plans a replacement because `key` changes.
  Status ForceNew(std::string_view key);

 private:
  friend class internal::Engine;
  explicit ResourceDiff(std::unique_ptr<internal::Layers> l);
  std::unique_ptr<internal::Layers> l_;
};

}  // namespace tivrak::tfplugin::sdk
