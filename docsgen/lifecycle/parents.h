// The objects a type's blocks refer to (their parents), and the configurations of a parent changed
// under them, or changed with them in one apply as a user changes two objects at once. The plays of
// them are the unknowns walk's; the values a change gives are changes.h's.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "docsgen/catalog.h"
#include "docsgen/lifecycle/changes.h"
#include "docsgen/lifecycle/edits.h"
#include "tfplugin/value/schema.h"

namespace tivrak::docsgen::lifecycle {

// The managed blocks of `cfg` that the blocks at `addresses` refer to, each once in the order of
// the first reference (terraform_data, data sources and input variables aside).
std::vector<std::string> Parents(const Json& cfg, const std::vector<std::string>& addresses);

// The literal arguments of the parent at `parent` in `run`, each with the value Derived gives it;
// those it gives none left out.
std::vector<Changeable> ParentArguments(const Json& run, const std::string& parent);

// What leaves out of the block at `body` in `cfg` (of schema `schema`) each optional argument and
// block it writes, the timeouts aside, an edit each: how a user turns off what they set there.
std::vector<Edit> LeavingOutOptional(const Json& cfg, const Pointer& body,
                                     const tfplugin::value::Block& schema);

// A parent and the type changed in one apply: what the change is, the configuration it goes to,
// and the parent's optional arguments it leaves out.
struct ParentChange {
  std::string what;
  Json to;
  std::vector<Edit> left_out{};
};
// From `cfg`, the parent's literal values (`parent`, ParentArguments) changed and those of
// `theirs` (the type's own arguments) too; or, `left_out` given (LeavingOutOptional of the
// parent's block), those left out of the parent, and each of `theirs` left out where `t` does not
// require it (changed where it does). None where it changes nothing of the parent (at `body`).
std::optional<ParentChange> ChangedWithParent(const TypeInfo& t, const Json& cfg, const Pointer& body,
                                              const std::vector<Changeable>& parent,
                                              const std::vector<const Changeable*>& theirs,
                                              const std::vector<Edit>& left_out);

}  // namespace tivrak::docsgen::lifecycle
