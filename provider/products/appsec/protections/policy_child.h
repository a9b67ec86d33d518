// What the typed resources that act on one child of a security policy share (the actions a
// policy takes for a URL protection policy or a behavioral DDoS profile): the three identifying
// attributes, none of which may change, and the import ID "configID:policyID:childID".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "provider/core/importid/importid.h"
#include "provider/core/typed/typed.h"
#include "tfplugin/framework/schema.h"

namespace tivrak::provider::products::appsec {

// What holds an existing resource to an object it names (its configuration, its policy, the child
// it acts on): a known change is refused as the toolkit's update refusals refuse it ("Update not
// Supported"), where `refuses`; one known only at apply replaces the resource (validators.h,
// kReplacedWithWhatItNames), whatever `refuses`.
tfplugin::framework::PlanModifierPtr HeldToItsObject(bool refuses = true);

// The configuration's and the policy's IDs as the typed types declare them: required, the
// policy's ID not empty, and, where `fixed` (a resource's), held to what they name
// (HeldToItsObject). `stop` ends their descriptions with a full stop, as most types have them.
tfplugin::framework::Attribute ConfigIDAttribute(bool fixed, bool stop = true);
tfplugin::framework::Attribute PolicyIDAttribute(bool fixed, bool stop = true);

// `config_id`, `security_policy_id` (not empty) and the child's attribute, all required.
std::vector<tfplugin::framework::Attribute> PolicyChildAttributes(const char* child_attr,
                                                                  const char* child_description);

struct PolicyChildID {
  int64_t config_id = 0;
  std::string policy_id;
  int64_t child_id = 0;
};

// The import ID "CONFIG_ID:SECURITY_POLICY_ID:<CHILD_ATTR>", the child's number in `child_attr`;
// `malformed` is the whole message for an ID of another number of parts ({id} the ID, {form} the
// form), by default ConfigPolicyImportID's; `child` names the third part in "invalid <child> id
// '<part>'".
importid::Format PolicyChildImportID(std::string_view child, const char* child_attr,
                                     std::string malformed = {});
// The import ID's three parts, checked in order.
Result<PolicyChildID> ParsePolicyChildID(typed::Op& op, std::string_view id, const importid::Format& format);

}  // namespace tivrak::provider::products::appsec
