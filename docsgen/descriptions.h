// The checks of the descriptions: texts that say nothing (none at all, the name again, "The
// <name> of the <parent>", a _var twin with its twin's text, a page description that restates
// the type's name), found on the lines the pages write.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "docsgen/catalog.h"

namespace tivrak::docsgen {

// Descriptions that say nothing, by kind.
struct Finding {
  enum class Kind {
    kPageRestatesName,   // "SARN Domain data source"
    kTypeUndescribed,    // a type without a description
    kEqualsName,         // `contract_id` "contract ID"
    kTheName,            // "The contract ID."
    kTheNameOfParent,    // "The display name of the azure_connector destination."
    kAttributeUndescribed,
    kBlockUndescribed,
    kMemberUndescribed,  // a member of an object type, which the schema cannot describe
    kTwinText,           // `x_var` with the text of `x`
  };
  Kind kind;
  std::string where;  // "tivrak_x" or "tivrak_x: rule.port"
};
// What each kind is called in the generator's output.
std::string_view FindingName(Finding::Kind k);
// Every finding (also of the provider block), by type and path.
std::vector<Finding> EmptyDescriptions(const Catalog& c);

// One line of a page's schema, as the checks read it.
struct DescribedLine {
  std::string name{};         // "port"
  std::string path{};         // "rule.port"
  std::string description{};  // as the schema (or, for a member of an object type, the facts) gives it
  bool block = false;
  bool member = false;  // of an object type, which the schema cannot describe
};
// What the lines of one section say that says nothing, as `owner`'s ("tivrak_x", "provider"):
// `parent` is the name of what holds them, `type_name` the type's short name.
void CheckLines(const std::vector<DescribedLine>& lines, const std::string& owner, const std::string& parent,
                const std::string& type_name, std::vector<Finding>& out);

}  // namespace tivrak::docsgen
