// The API clients' own rules of what a type writes, found from what their validations recorded
// while the sweep applied the example and changed each argument (base/validation_recorder.h):
// each rule of a member of a write is traced to the argument whose value the member held in that
// play (ClientRules::Saw), or tabled as one the plug-in fills itself where no argument's value
// ever was the member's (ClientRules::Filled); a traced rule is broken at its argument by a value
// the rule itself refuses (Breaks), which the plan must refuse at that argument (RefusedAt).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/validate.h"
#include "base/validation_recorder.h"
#include "docsgen/example_plugins.h"
#include "docsgen/lifecycle/arguments.h"
#include "testing/productprovider/product_provider.h"
#include "testing/tfdriver/driver.h"

namespace tivrak::docsgen::lifecycle {

// While it lives, the plug-in `p` records what the writes of each apply of the type validated.
class RecordingWrites {
 public:
  RecordingWrites(Planning& p, const std::string& type);
  ~RecordingWrites();
  RecordingWrites(const RecordingWrites&) = delete;
  RecordingWrites& operator=(const RecordingWrites&) = delete;
  // What was recorded since the last take.
  std::vector<ValidationRecorder::Request> Take() { return recorder_->Take(); }

 private:
  Planning& p_;
  std::shared_ptr<ValidationRecorder> recorder_;
};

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

// A value an argument wrote in a play: the argument's own value, or an element of a list of them.
struct Written {
  std::string address;  // of the block
  Pointer where;        // in the configuration's JSON
  std::string path;     // the argument's display path ("hostnames", "rule[0].name")
  Json value;           // a text or a number
};

// A client's rule traced to an argument.
struct Traced {
  ClientRule rule;
  std::vector<validation::Rule> beside;                             // the member's other rules
  validation::Value::Kind kind = validation::Value::Kind::kString;  // the member's, as its rules saw it
  std::string text;                                                 // the member's value in that play
  Written at;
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
  // The writes one play recorded, the configuration it played and the values it wrote (the
  // example's literals, or the argument a change changed): each rule of a member whose value one
  // of them was is traced to it, the first play's trace kept.
  void Saw(const std::vector<ValidationRecorder::Request>& writes, const Json& config,
           const std::vector<Written>& written);
  // One a rule, in the order first seen.
  std::vector<const Traced*> Traces() const;
  // The rules no play traced, in the order first seen.
  std::vector<Filled> Untraced() const;

 private:
  std::vector<std::string> order_;  // rule keys, first seen first
  std::map<std::string, Traced> traced_;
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

// Whether the plan `r` refused `at`: an error of the plug-in at the argument or within it (its
// declared rule's, or the attribute's own check), at the argument's block.
bool RefusedAt(const tfdriver::RunResult& r, const Written& at);
// Where the plan `r` refused the block at `address`: "at <path>" of its first error of the plug-in
// there, or "by <summary>" of one without a path; empty where none.
std::string RefusedWhere(const tfdriver::RunResult& r, const std::string& address);

// The values of a configuration's arguments that a trace looks for: each text or number of
// `args`, and each element of a list of them, one written as a reference as `d`'s state holds it.
std::vector<Written> WrittenValues(const std::vector<Argument>& args, const tfdriver::Driver& d);
// The arguments the example writes in its blocks of the type, literals and references
// (EveryArgument's written ones).
std::vector<Argument> WrittenByExample(const LoadedExample& ex, const TypeInfo& t);
// Those of `a` set to `value` where it held `before`: the value, or the elements of a list that
// changed.
std::vector<Written> WrittenValues(const Argument& a, const Json& value, const Json& before);

// The step that breaks each traced rule at its argument, played on the sweep's driver: the breaks
// of different arguments planned together on the configuration the changes left (a failing batch
// again in halves), each refused at its argument, or, where a plan accepts one alone, applied, so
// that the client's own refusal shows it (a fault), or the plug-in's sending another value (none);
// and a line for each client rule, the filled ones with why.
struct ClientRulePlays {
  // Keeps a failure under its step, as Walk::Check does; true where `how` is one.
  std::function<bool(const std::string& at, std::string how)> check;
  // A line "<what>: <how>" of the type.
  std::function<void(const std::string& what, const std::string& how)> line;
  // The refusals no declared rule made heard since the last take (Walk::TakeHeard), taken.
  std::function<std::vector<testing::productprovider::Refusal>()> heard;
  // Whether the walk's tables name a step (Walk::Excepted): a break they name is not applied, so
  // that a fault still to mend leaves the steps after it as they are.
  std::function<bool(const std::string& at)> excepted;
  // The requests the platform has had, and whether one since `since` writes.
  std::function<size_t()> requests;
  std::function<bool(size_t since)> wrote;
};
void PlayClientRules(const ClientRules& rules, tfdriver::Driver& d, const Json& current,
                     const ClientRulePlays& plays);

}  // namespace tivrak::docsgen::lifecycle
