// Terraform state as the driver keeps it between commands: per object the stored JSON of its
// attributes, the schema version that wrote it, private bytes and bookkeeping. Values stay in
// their stored form so every later walk upgrades them as Terraform does.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace tivrak::tfdriver {

struct ObjectState {
  std::string address;        // "tivrak_x.name" or "data.tivrak_x.name"
  std::string type;
  std::string provider_alias;
  int64_t schema_version = 0;
  std::string attributes_json;  // RawState.json
  std::string private_;         // opaque bytes, returned to the provider as given
  bool tainted = false;
  bool create_before_destroy = false;
  std::vector<std::string> dependencies;  // addresses this object's configuration referred to

  bool IsData() const { return address.rfind("data.", 0) == 0; }
};

class State {
 public:
  const ObjectState* Find(std::string_view address) const;
  void Set(ObjectState object);
  void Remove(std::string_view address);
  bool empty() const { return objects_.empty(); }
  const std::map<std::string, ObjectState, std::less<>>& objects() const { return objects_; }
  // Objects replaced with create_before_destroy whose delete has not succeeded yet.
  std::vector<ObjectState>& deposed() { return deposed_; }
  const std::vector<ObjectState>& deposed() const { return deposed_; }

  // A JSON form close to Terraform's state file (version 4), for the CLI and for seeding
  // states written by older provider versions.
  std::string ToJSON() const;
  static Result<State> FromJSON(std::string_view json);

 private:
  std::map<std::string, ObjectState, std::less<>> objects_;
  std::vector<ObjectState> deposed_;
};

}  // namespace tivrak::tfdriver
