// A type's second configuration (docsgen/changes/<type>.tf): the values it gives the arguments of
// the example's blocks where no derived value is valid or meaningful, in the example's own syntax.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "docsgen/catalog.h"
#include "docsgen/lifecycle/arguments.h"

namespace tivrak::docsgen::lifecycle {

// The values of a second configuration, by the block's address and the argument's display path.
using Given = std::map<std::pair<std::string, std::string>, Json>;
// Each literal argument the file writes, by the paths Arguments gives them; `problem` says why
// the file does not read, where it does not.
Given SecondConfiguration(const std::string& type, std::string* problem);
// The same by the paths EveryArgument gives the type's arguments, every argument the file writes
// (one the schema does not hold too, by its name).
Given SecondConfiguration(const TypeInfo& t, std::string* problem);
// The values `given` gives the block at `address`, by display path: what a block a walk makes
// takes beside what it writes, so that its own checks do not refuse it first.
std::map<std::string, Json> GivenAt(const Given& given, const std::string& address);

}  // namespace tivrak::docsgen::lifecycle
