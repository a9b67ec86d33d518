// The objects a type's blocks refer to (their parents), and the configurations of a parent changed
// under them, or changed with them in one apply as a user changes two objects at once. The plays of
// them are the unknowns walk's; the values a change gives are changes.h's.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "docsgen/catalog.h"
#include "docsgen/lifecycle/changes.h"
#include "docsgen/lifecycle/edits.h"
#include "testing/fakeplatform/fakeplatform.h"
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

// A parent's change that may leave what a reference to it gives known only after apply: the
// edits of the parent's block and of the reference, as a user makes both.
struct Rewired {
  std::string what;
  std::vector<Edit> edits;
};
// The changes of the parent at `parent` in `cfg` (of type `pt`) that may leave `wired`, the
// reference to it written at `at` ("${tivrak_x.p.versions[\"v1\"].version}"), known only after
// apply: each key the reference indexes of a map the parent writes renamed in both (a version the
// user renames), then the parent's literal arguments changed (ParentArguments) but those whose
// change replaces it.
std::vector<Rewired> ChangesUnder(const Json& cfg, const std::string& parent, const Pointer& at,
                                  const std::string& wired, const TypeInfo& pt);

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

// Parents the type names by what a replacement keeps that its example does not declare, with blocks
// of the type that name them: docsgen/parents/<type>.tf, which only the unknowns walk reads, to
// replace each first under them.
struct ParentsBeside {
  std::string file;
  Json run;                            // as the driver reads it, input variables given as an example's
  std::vector<std::string> own{};      // the type's blocks, in the file's order
  std::vector<std::string> parents{};  // what they name by what a replacement keeps (Parents)
};
// The file `file` of the type `t`, its text `text`. Refused where it does not read, declares a block
// of a product the walk's plug-in does not serve (not among `packages`, the example's), no block of
// the type, or no parent the type names by what a replacement keeps.
Result<ParentsBeside> ReadParentsBeside(const TypeInfo& t, const std::vector<std::string>& packages,
                                        std::string_view text, const std::string& file);
// The type's file under docsgen/parents/ read so; none where it has none.
Result<std::optional<ParentsBeside>> ParentsBesideOf(const TypeInfo& t,
                                                     const std::vector<std::string>& packages);

// ---- a parent updated in place under its objects ----

// Each argument of the blocks at `own` in `cfg` written as one reference to an attribute of the
// parent at `parent` and nothing else (`version = tivrak_p.a.version`): what a change of the
// parent in place moves, which the type's objects then change in place.
struct Referring {
  std::string address;    // of the type's block
  std::string argument;   // its argument, at the block's top level
  std::string attribute;  // the parent's
};
std::vector<Referring> ReferringTo(const Json& cfg, const std::vector<std::string>& own,
                                   const std::string& parent);

// The texts of `v` at every depth (a stored object, a read's answer), those of four or more
// characters: what names an object or what it holds, where a shorter one may be anything's.
std::set<std::string> TextsIn(const Json& v);

// Where the platform takes a parent whole: a write of its update (`writes`) that PUTs the path a
// read before it (`reads`) answered with one of `theirs` (texts the type's objects hold that the
// parent's own state does not), so that the parent's record holds what they made and its update
// sends it back. The write's method and path, or none.
std::optional<std::string> TakenWhole(const std::vector<testing::fakeplatform::RecordedRequest>& reads,
                                      const std::vector<testing::fakeplatform::RecordedRequest>& writes,
                                      const std::set<std::string>& theirs);

// Whether `t` declares that its objects name the parent at `parent` ("tivrak_p.a") by what a
// replacement keeps (value::Stated::NamesByWhatAReplacementKeeps, TypeInfo::names_kept), told by the
// parent's type.
bool NamesKept(const TypeInfo& t, const std::string& parent);

}  // namespace tivrak::docsgen::lifecycle
