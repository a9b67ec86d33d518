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

// Whether an ID attribute holds an existing resource to the object it names (a resource's, by
// planmodifiers::HeldToItsObject), or only names what is read or acted on (a data source's).
enum class Held { kToItsObject, kNot };
// How a description ends: with a full stop, as most types have them, or without.
enum class Ending { kFullStop, kNoFullStop };
// Whose attributes a schema helper gives: the resource's, which it configures, or the data
// source's, which it reads.
enum class AttributesOf { kResource, kDataSource };
// How a data source reads an object of a configuration: one, by the IDs it requires, or each
// element of a list, every attribute computed.
enum class ReadAs { kOne, kListElement };

// The configuration's and the policy's IDs as the typed types declare them: required, the
// policy's ID not empty, and held to what they name where `held`.
tfplugin::framework::Attribute ConfigIDAttribute(Held held, Ending ending = Ending::kFullStop);
tfplugin::framework::Attribute PolicyIDAttribute(Held held, Ending ending = Ending::kFullStop);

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
