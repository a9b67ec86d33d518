/*
 * Builds the attributes and the import ID shared by types that address one child of a security
 * policy. The attribute helpers take a Held value, which decides whether the identifier gets the
 * plan modifier that ties a resource to its object, and an Ending for the description.
 * PolicyChildAttributes combines them with the child's number. PolicyChildImportID describes the
 * three-part ID, and ParsePolicyChildID needs a format with that order of parts to fill its
 * result.
 */
#include "provider/products/appsec/protections/policy_child.h"

#include <fmt/format.h>

#include "base/text.h"
#include "provider/core/planmodifiers/planmodifiers.h"
#include "provider/core/typed/attrs.h"
#include "provider/core/validators/validators.h"
#include "provider/products/appsec/import_id.h"
#include "provider/products/appsec/validators.h"
#include "tfplugin/framework/planmodifiers.h"

namespace tivrak::provider::products::appsec {

namespace framework = tfplugin::framework;

namespace {

std::string Ended(std::string text, Ending ending) { return ending == Ending::kFullStop ? text + "." : text; }

// With kNot the attribute is returned unchanged, without the plan modifier.
framework::Attribute HeldWhere(framework::Attribute a, Held held) {
  if (held == Held::kNot) return a;
  return std::move(a).PlanModifiers({planmodifiers::HeldToItsObject()});
}

}  // namespace

framework::Attribute ConfigIDAttribute(Held held, Ending ending) {
  framework::Attribute a = framework::Int64Attribute("config_id")
                              .Required()
                              .Description(Ended("Unique identifier of the security configuration", ending));
  // A resource's 0 is refused by its writes' records, at plan (the version look-up ties them to
  // it); what only names what is read refuses it itself.
  if (held == Held::kNot) return typed::AnID(std::move(a));
  return HeldWhere(std::move(a), held);
}

framework::Attribute PolicyIDAttribute(Held held, Ending ending) {
  // Every read and write is in the policy: the empty text names none.
  return HeldWhere(framework::StringAttribute("security_policy_id")
                       .Required()
                       .Validators({validators::NotEmptyString()})
                       .Description(Ended("Unique identifier of the security policy", ending)),
                   held);
}

std::vector<framework::Attribute> PolicyChildAttributes(const char* child_attr, const char* child_description) {
  return {ConfigIDAttribute(Held::kToItsObject), PolicyIDAttribute(Held::kToItsObject),
          framework::Int64Attribute(child_attr)
              .Required()
              .PlanModifiers({planmodifiers::HeldToItsObject()})
              .Description(child_description)};
}

// The attribute's name in capitals becomes the part's name in the form, so "profile_id" is shown
// as PROFILE_ID. The doubled braces come out of fmt as a literal {value}, left for the import
// format to fill in.
importid::Format PolicyChildImportID(std::string_view child, const char* child_attr, std::string malformed) {
  importid::Format f = ConfigPolicyImportID({importid::Part(ToUpperASCII(child_attr))
                                                 .Int()
                                                 .Say({fmt::format("invalid {} id '{{value}}'", child)})
                                                 .Attribute(child_attr)});
  // An empty text keeps the message ConfigPolicyImportID already set.
  if (!malformed.empty()) f.WrongCount({std::move(malformed)});
  return f;
}

// The parts are taken by position: "12:abc:34" gives configuration 12, policy "abc" and child 34.
// A parse failure is reported through `op` and returned as the error.
Result<PolicyChildID> ParsePolicyChildID(typed::Op& op, std::string_view id, const importid::Format& format) {
  Result<importid::Parts> parts = format.Parse(id);
  if (!parts.ok()) return importid::Report(op, parts.error());
  return PolicyChildID{parts->Int(0), parts->Text(1), parts->Int(2)};
}

}  // namespace tivrak::provider::products::appsec
