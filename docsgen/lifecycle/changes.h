// A block's literal arguments, each with the value a change gives it, as the walks that change them
// while values are unknown play them, and the configurations that move them there and back. Which
// value a change takes is values.h's (Derived) or the second configuration's.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "docsgen/catalog.h"
#include "docsgen/lifecycle/arguments.h"
#include "docsgen/lifecycle/late.h"
#include "docsgen/lifecycle/second_configuration.h"
#include "testing/fakeplatform/fakeplatform.h"

namespace tivrak::docsgen::lifecycle {

namespace fakeplatform = testing::fakeplatform;

// A literal argument of a block, as created, with the value a change gives it.
struct Changeable : Argument {
  std::string name{};  // its path, after its block's address for a block of another use than the first
  std::optional<Json> changed{};  // none where neither its kind nor the second configuration gives one
  Late AsCreated() const { return {*this, value}; }
  Late AsChanged() const { return {*this, *changed}; }
};

// The literal arguments of the block at `address` in `run` (ArgumentsAt), each with the value a
// change gives it: the second configuration's (`given`) where it differs from the written one, else
// one derived from it and what the type knows of its checks (Derived). Each named by its path, after
// the block's address where that is not `first` (the example's first block).
std::vector<Changeable> ChangeablesAt(const TypeInfo& t, const Json& run, const std::string& address,
                                      const Given& given, const std::string& first);

// Each of `group`, as created.
std::vector<Late> AsCreated(const std::vector<const Changeable*>& group);
// `cfg` with each of `group` that has a changed value at it.
Json WithChanges(Json cfg, const std::vector<const Changeable*>& group);
// `now` with each of `group` at its other value: the changed one where `now` holds the example's,
// else the example's.
Json Flipped(const Json& now, const std::vector<const Changeable*>& group);

// The example's literal arguments (`arguments`, Arguments) at or within none of `apart` and none
// of which holds one of them, that the platform receives, each with the value a change gives it
// (the second configuration's, `given`, else Derived), in order: a change beside what a walk plays,
// which sends the object's own values again. `in_place`: only those whose change declares no
// replacement (MayReplace), which would make the object anew.
std::vector<std::pair<Argument, Json>> ChangesBeside(std::vector<Argument> arguments, const TypeInfo& t,
                                                     const Given& given, const std::vector<Pointer>& apart,
                                                     bool in_place = false);

// Why `a`, whose line says leaving it out keeps the platform's value, does not hold in `object`
// what the state held, `before`, when it was left out: a line that names both; empty where it
// holds it (a document, what it held and what the platform adds beside it: HoldsAsWritten).
std::string NotKept(const tfplugin::value::Value& object, const Argument& a, const Json& before);

// An argument left out of a configuration, with what the state held there before, and the writes
// of the apply that stored it, which sent it in the platform's form.
struct LeftOutArgument {
  const Argument* argument = nullptr;
  Json held{};
  std::vector<fakeplatform::RecordedRequest> set_by{};
};
// The changes that may send the object's values again beside `left`: the example's literal
// arguments' (`arguments`, ChangesBeside, in place), then the second configuration's values
// (`given_every`) of the top-level arguments the example leaves out (`every`, EveryArgument's),
// since a change of one of those may be what writes them; none of what sends one of `left` anew
// without it (value::Stated::With), which ends its keeping as its line says.
std::vector<std::pair<Argument, Json>> ChangesBesideKept(const std::vector<Argument>& arguments,
                                                         const std::vector<Argument>& every,
                                                         const TypeInfo& t, const Given& given,
                                                         const Given& given_every,
                                                         const std::vector<LeftOutArgument>& left);
// Why `writes` do not keep the arguments of `left`: the first that a write sends under its name as
// another value than the one it held and than its `set_by` sent for it (SentOtherwise), naming the
// writes; empty where none does.
std::string ResetBy(const std::vector<fakeplatform::RecordedRequest>& writes,
                    const std::vector<LeftOutArgument>& left);
// Why the arguments of `left` (whose lines say leaving them out keeps the platform's value), left
// out of `cfg`, which `d` holds applied, are not kept: as the state holds them now, and once the
// object's values are sent again by changes of `beside` (ChangesBesideKept) on `cfg`, each on the
// one before: the first of the example's that applies, then, until the writes to `fp` carried what
// each held, those of the arguments it leaves out (all of them, where none did); and a refresh
// after them. Each change is held to it where it is tried, failed or applied: its writes send each
// as it is kept (ResetBy), and the state after it holds it (NotKept), but where its plan planned it
// unknown, which says the platform may move it (what it then holds is kept from there on). The
// first change's failure where none applies, what either says of a change, a plan after one that
// is not empty, or what NotKept says after the refresh; empty where each is kept, `through` then
// naming the changes.
std::string NotKeptThroughAChange(tfdriver::Driver& d, const fakeplatform::FakePlatform& fp, const Json& cfg,
                                  const std::vector<std::pair<Argument, Json>>& beside,
                                  const std::vector<LeftOutArgument>& left, std::string* through);

}  // namespace tivrak::docsgen::lifecycle
