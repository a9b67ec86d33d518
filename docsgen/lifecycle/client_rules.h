// The API clients' own rules of what a type writes, found from what their validations recorded
// while the sweep applied the example and changed each argument (base/validation_recorder.h):
// each rule of a member of a write is traced to the argument whose value the member held in that
// play (ClientRules::Saw), or tabled as one the plug-in fills itself where no argument's value
// ever was the member's (ClientRules::Untraced). A traced rule is broken at its argument by a
// value the rule itself refuses (Breaks, BreaksOf), which the plan must refuse at that argument;
// what each play of a break showed is judged here (AtPlan, AtApply), the plays are the sweep's.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/validate.h"
#include "base/validation_recorder.h"
#include "docsgen/example_plugins.h"
#include "docsgen/lifecycle/arguments.h"
#include "testing/productprovider/product_provider.h"
#include "testing/tfdriver/driver.h"

namespace tivrak::docsgen::lifecycle {

// A rule of a member of one operation's request record.
struct ClientRule {
  std::string op;      // the operation, as its debug line names it ("CreateZone")
  std::string member;  // the member's path in the request record ("Body.TTL", "Items.0.Name")
  validation::Rule rule;
  // "<op> <member>": what the step and the line name it by.
  std::string Name() const { return op + " " + member; }
  // "<op> <member>: <rule>", one a rule.
  std::string Key() const { return Name() + ": " + rule.Described(); }
};

// A client's rule traced to an argument: `at` is the argument, at the place it wrote the member's
// value (its own, or an element of a list of them) with that value.
struct Traced {
  ClientRule rule;
  std::vector<validation::Rule> beside;                             // the member's other rules
  validation::Value::Kind kind = validation::Value::Kind::kString;  // the member's, as its rules saw it
  std::string text;                                                 // the member's value in that play
  Argument at;
  Json config;  // the configuration played
};

// A client's rule no argument's value ever was the member's: what the member held in each play.
struct Filled {
  ClientRule rule;
  std::set<std::string> held;  // its values as the rules saw them ("" for none)
  // Why: the member and what it held, for the line.
  std::string Why() const;
};

class ClientRules {
 public:
  ClientRules() = default;
  ~ClientRules() { Stop(); }
  ClientRules(const ClientRules&) = delete;
  ClientRules& operator=(const ClientRules&) = delete;

  // From now until Stop, what the writes of each apply of `type` on `p` validated is recorded.
  void Record(Planning& p, const std::string& type);
  void Stop();
  // What was recorded since the last Saw or Skip, dropped: no play of one argument's to trace.
  void Skip();
  // What was recorded since the last Saw or Skip, by the play of `config` that wrote `written`
  // (the example's values, or those a change gave one argument); nothing while nothing records.
  void Saw(const Json& config, const std::vector<Argument>& written);
  // Each rule of a member of `writes` whose value one of `written` was is traced to it (to one
  // named as the member, where several held it), the first play's trace kept but where a later
  // one names the member and it did not.
  void Saw(const std::vector<ValidationRecorder::Request>& writes, const Json& config,
           const std::vector<Argument>& written);
  // One a rule, in the order first seen.
  std::vector<const Traced*> Traces() const;
  // The rules no play traced, in the order first seen.
  std::vector<Filled> Untraced() const;

 private:
  struct Trace {
    Traced traced;
    bool named = false;  // its argument is named as the member
  };
  Planning* p_ = nullptr;
  std::shared_ptr<ValidationRecorder> recorder_;
  std::vector<std::string> order_;  // rule keys, first seen first
  std::map<std::string, Trace> traced_;
  std::map<std::string, Filled> seen_;
};

// Whether a member's value as the rules saw it is a value an argument wrote: the same text in any
// letter case, the same number, or the text without its platform prefix ("grp_12345" as 12345).
// Bools, and texts or numbers of one character, stand for too many members to tell which.
bool Holds(const std::string& text, const Json& written);

// The values written at the argument that break the traced rule, derived from what it wrote and
// the rule's parameters (left out as null, its zero, one below a minimum or above a maximum, a text
// a byte over a length, a value outside the choices, a text the pattern does not match, ...), each
// refused by the rule itself in process; those the member's other rules take first. None where
// no value of the argument's kind breaks it (a check of the code's own, a minimum length of 1).
std::vector<Json> Breaks(const Traced& t);

// The values of a configuration's arguments that a trace looks for: each text or number of
// `args`, and each element of a list of them, one written as a reference as `d`'s state holds it.
std::vector<Argument> WrittenValues(const std::vector<Argument>& args, const tfdriver::Driver& d);
// The arguments the example writes in its blocks of the type, literals and references
// (EveryArgument's written ones).
std::vector<Argument> WrittenByExample(const LoadedExample& ex, const TypeInfo& t);
// Those of `a` set to `value` where it held `before`: the value, or the elements of a list that
// changed.
std::vector<Argument> WrittenValues(const Argument& a, const Json& value, const Json& before);

// One break of a traced rule: its first value (null: left out) at the argument, written on the
// configuration the changes left or, where that no longer writes the argument's block, alone on
// the one the trace was seen in. A case of Walk::InBatches, named as its step.
struct ClientBreak {
  const Traced* traced = nullptr;
  std::string address;
  Pointer where;
  Json value;
  bool on_current = true;
  std::string Name() const { return "client rule " + traced->rule.Name(); }
  // Its step where it is written in a configuration whose objects do not exist yet.
  std::string FreshName() const { return Name() + " in a create"; }
};
// The break of each traced rule a value breaks, and a line of each rule none breaks or the
// plug-in fills (what, how).
struct ClientBreaks {
  std::vector<ClientBreak> breaks;
  std::vector<std::pair<std::string, std::string>> lines;
};
ClientBreaks BreaksOf(const ClientRules& rules, const Json& current);
// The configuration `group` is played in: `current` (or, for a break alone that is not on it, the
// one its trace was seen in) with each break written.
Json WithBreaks(const Json& current, const std::vector<const ClientBreak*>& group);

// How a play of a break ended: its line's text, or, a fault, its step's failure.
struct BreakEnd {
  std::string how;
  bool fault = false;
};
// Whether the plan refused each of `group` at its argument.
bool RefusedEach(const tfdriver::RunResult& planned, const std::vector<const ClientBreak*>& group);
// How the plan of `b` alone ended: refused at its argument or within it, or elsewhere at its block
// (lines); refused at no block of it (a fault); none where the plan accepts it.
std::optional<BreakEnd> AtPlan(const tfdriver::RunResult& planned, const ClientBreak& b);
// A break the plan accepts that is not applied, as a break the walk's tables name is not: a fault
// still to mend leaves the steps after it as they are.
BreakEnd Unapplied(const ClientBreak& b);
// The message of the first of `heard` that a client's own check made (Refusal::invalid); empty
// where none.
std::string ClientRefusal(const std::vector<testing::productprovider::Refusal>& heard);
// How the apply of a break the plan accepted ended (`wrote`: a write reached the platform; `client`:
// ClientRefusal of what it heard): refused by the client, or failed otherwise, a declared rule's
// refusal elsewhere included (faults); refused by declared rules at its argument before anything
// is written, or applied, the plug-in sending another value (lines).
BreakEnd AtApply(const tfdriver::RunResult& applied, bool wrote, const std::string& client, const ClientBreak& b);

}  // namespace tivrak::docsgen::lifecycle
