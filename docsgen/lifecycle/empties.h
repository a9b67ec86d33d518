// The values the empty-value walk takes an example off its path with (docs/dev/examples.md, item
// 8): each argument a user may write in its empty form ("", [] or {}) or `null`, and each JSON
// document the example writes with a member no type knows at some of its levels; and what decides
// whose a refusal of one is.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "docsgen/catalog.h"
#include "docsgen/examples.h"
#include "docsgen/lifecycle/arguments.h"
#include "docsgen/lifecycle/exceptions.h"
#include "testing/tfdriver/driver.h"
#include "tfplugin/value/rules.h"
#include "tfplugin/value/schema.h"

namespace tivrak::docsgen::lifecycle {

// One value off the example's path: an argument's empty form, or a document with a member no type
// knows (kUnknownMember) added to some of its objects (`levels`, as UnknownMemberAtEachLevel names
// them: "" its top).
struct EmptyCase {
  std::string address{};  // the block's: "tivrak_x.example"
  Pointer where{};        // in the configuration's JSON
  std::string path{};     // Terraform's display form within the block: "overrides[0].path"
  std::string schema{};   // the schema path the catalog's facts use: "overrides.path"
  Json value{};
  bool unknown_member = false;
  std::vector<std::string> levels{};
  Json written{};  // the document as the example writes it, for a case of fewer of its levels
  // `null` written in place of what the example writes; `required`: for an argument the schema
  // or a declared rule requires, which validate must refuse.
  bool null = false;
  bool required = false;

  // A case of one nested level is named by it ("unknown member of api at /operations/get"), one of
  // the top level or of several by the document ("unknown member of api").
  std::string Name() const {
    if (unknown_member && levels.size() == 1 && !levels.front().empty()) {
      return StepOf("unknown member", path + " at " + levels.front());
    }
    return StepOf(unknown_member ? "unknown member" : null ? "null" : "empty", path);
  }
  // What its line says: its name, and how many levels where it holds several.
  std::string What() const {
    return levels.size() > 1 ? Name() + " at " + std::to_string(levels.size()) + " levels" : Name();
  }
};

// The empty form of an attribute of `type`: "" for a text, [] for a list or set, {} for a map
// or, where `nested` requires none of its members, an object; none for a number or a bool.
std::optional<Json> EmptyOf(const tfplugin::value::Attribute& a);
// `v`, which holds a document, with the document's member added at each of `levels`.
Json WithUnknownMembers(const Json& v, const std::vector<std::string>& levels);
// `c`, a document's case, at `levels` of it.
EmptyCase AtLevels(const EmptyCase& c, std::vector<std::string> levels);
// The cases of a block's (or an object's) arguments, at `at`'s place: each argument's empty form,
// `null` where the body writes it, its document with a member added, and the cases within what the
// body writes of it.
void CasesIn(const std::vector<tfplugin::value::Attribute>& attributes,
             const std::vector<tfplugin::value::NestedBlock>& blocks, const Json& body, const EmptyCase& at,
             std::vector<EmptyCase>& out);
// Every case of the example's blocks of its own type; an argument once, in the first block that
// writes it or else the first block.
std::vector<EmptyCase> EmptyCasesOf(const TypeInfo& t, const LoadedExample& ex, const Json& run);
// `cfg` with each case's value written.
Json WithEmpties(Json cfg, const std::vector<const EmptyCase*>& cases);
// Whether `e` is about the case's argument: at its block, at or within its path.
bool IsAbout(const tfdriver::Problem& e, const EmptyCase& c);
// Why a validate refusal of the case is no declared check's; empty when it is: every error the
// provider's, and each marked as a declared rule's or the attribute's own check its page states.
std::string UndeclaredRefusal(const std::vector<tfdriver::Problem>& errors, const EmptyCase& c,
                              const TypeInfo& t);
// Whether a data source declares that `argument`, matching nothing, fails its read.
bool DeclaredMiss(const tfplugin::value::NothingMatches& n, const std::string& argument);

}  // namespace tivrak::docsgen::lifecycle
