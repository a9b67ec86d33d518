// What a typed attribute's validators tell a reader of the schema, for reference pages. None of it
// reaches the protocol schema.
#pragma once

#include <string>
#include <vector>

#include "tfplugin/framework/validators.h"

namespace tivrak::tfplugin::framework {

// The values a StringOneOf or Int64OneOf validator accepts, as written; empty for any other.
std::vector<std::string> AllowedValues(const Validator& v);
// The values every element must be one of, for ValuesAre of such validators; empty otherwise.
std::vector<std::string> AllowedElementValues(const Validator& v);

}  // namespace tivrak::tfplugin::framework
