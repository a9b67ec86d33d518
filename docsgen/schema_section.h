// The schema part of a page: "## Schema" with the Required, Optional and Read-Only groups, the
// rules across attributes and every nested section (with anchors, sections that repeat written
// once), and the "## Timeouts" section of a timeouts block; each line with what the facts add
// to its description.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "docsgen/catalog.h"
#include "docsgen/descriptions.h"
#include "tfplugin/value/schema.h"

namespace tivrak::docsgen {

// The schema part of the page of `root` (a type's block or the provider's); `managed`, a
// resource's, whose optional arguments the platform fills in say what leaving them out does.
std::string SchemaSection(const tfplugin::value::Block& root, const std::map<std::string, AttrFacts>& facts,
                          const std::vector<Rule>& rules, bool managed = false);
// The schema paths of a resource type's arguments whose lines SchemaSection writes that leaving them
// out keeps the platform's value, as each line decides it, sections written once included.
std::vector<std::string> KeptWhenLeftOut(const TypeInfo& t);
// The findings of every line SchemaSection writes of `root`, as `owner`'s ("tivrak_x",
// "provider"); `type_name` is the type's short name.
void SchemaFindings(const tfplugin::value::Block& root, const std::map<std::string, AttrFacts>& facts,
                    const std::vector<Rule>& rules, const std::string& owner, const std::string& type_name,
                    std::vector<Finding>& out);

}  // namespace tivrak::docsgen
