// The action family: what a security policy does about one object of its configuration or of
// the policy (a rule, an attack group, a rate policy, a reputation profile). The platform lists
// an action for every such object, so there is nothing to create or remove: create and update set
// the member's values, destroy sets them back to its reset values. A member is a row (names,
// texts, its value attributes, its two calls) mapped onto the version-object base. The object
// comes from the resource's ID, so a new one in the configuration replaces the resource.
//
//   sdk::Resource RatePolicyAction() {
//     return ChildActionResource({.name = "RatePolicyAction", .title = "Rate Policy Action",
//         .label = "ratePolicyAction", .child_attr = "rate_policy_id", .child_text = "...",
//         .values = {{"ipv4_action", sdk::String().Required()...}, ...}, .reset = {"none", "none"},
//         .put = ..., .get = ...});
//   }
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "provider/products/appsec/step.h"
#include "tfplugin/sdk/schema.h"

namespace tivrak::provider::products::appsec {

// The object of a policy an action belongs to: a number, or a name (`by_name`).
struct ChildTarget {
  int64_t config_id = 0, version = 0;
  std::string policy_id{};
  int64_t number = 0;
  std::string name{};
};

// A request record of the member's policy, ConfigID, Version and PolicyID taken from `at` (a
// target, or a data source's reading).
template <typename R, typename At>
R PolicyRequest(const At& at) {
  return VersionRequest<R>(at.config_id, at.version, at.policy_id);
}

// The member's values, in the order of its value attributes.
using ChildValues = std::vector<std::string>;

struct ChildValueAttr {
  std::string attr;
  tfplugin::sdk::Schema schema;
  bool required = true;  // an empty or missing value is "value not found: <attr>"
};

struct ChildAction {
  std::string name;   // the steps' names: resource<name>Create ...
  std::string title;  // the warning's "<title> not found"
  std::string label;  // the version look-up's label
  std::string child_attr, child_text;
  // The member of the put's record the object goes to ("RuleID"), where its record checks it.
  std::string child_member{};
  bool by_name = false;  // the object is named by a text, not a number
  // The object's part in the messages of a malformed ID, where not `child_attr` in camel case.
  std::string child_name{};
  std::vector<ChildValueAttr> values;
  ChildValues reset;
  // Checks the configured values together before anything is looked up; none: no check.
  std::function<Status(const ChildValues&)> check{};
  std::string create_call, update_call, remove_call;
  std::function<Status(const Step&, std::string_view call, const ChildTarget&, const ChildValues&)> put{};
  // The object's values; ErrObjectGone (or a 404) when the policy no longer lists the object.
  std::function<Result<ChildValues>(const Step&, const ChildTarget&)> get{};
  // What the type refuses; IDsUnchanged when none.
  tfplugin::value::Rules rules{};
  // What an import stores otherwise than a configuration writes it.
  tfplugin::value::ImportStores import_stores{};
};

tfplugin::sdk::Resource ChildActionResource(ChildAction member);

}  // namespace tivrak::provider::products::appsec
