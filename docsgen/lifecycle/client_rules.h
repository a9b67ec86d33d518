// The API clients' own rules of what a type writes, held by what wrote each member. A plan of the
// type's create or update rehearses its write (base/rehearsal.h); watched so that it explains
// (Rehearsal::Watch), it gives each request's members, the rules their validation applied there
// and the tie the code that writes the record gave each (Learned). Each rule of a member tied to
// an argument, or to a member of the JSON document an argument holds, is broken there (BreakOf: a
// value the rule itself refuses, in the argument's form, or what a check of the code's own says
// breaks it), and the plan must refuse it at that argument (RefusedAtTie), or, with the value known
// only at apply, the apply before any write of the type. A member declared filled by the plug-in
// holds what it held whatever the arguments write (Refilled). What the step cannot break, or no tie
// names, is said in a line a reason (Unheld). The plays are the sweep's (sweep_client_rules.cpp).
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/rehearsal.h"
#include "base/validate.h"
#include "docsgen/catalog.h"
#include "docsgen/lifecycle/arguments.h"
#include "testing/tfdriver/driver.h"

namespace tivrak::docsgen::lifecycle {

// A rule of a member of one operation's request record, and what wrote the member.
struct ClientRule {
  std::string op;      // the operation, as its debug line names it ("CreateZone")
  std::string member;  // the member's path in the request record ("Body.TTL", "Items.0.Name")
  validation::Rule rule;
  std::vector<validation::Rule> beside{};                           // the member's other rules
  validation::Value::Kind kind = validation::Value::Kind::kString;  // the member's, as its rules saw it
  std::string text{};                                               // its value as they saw it
  Rehearsal::Placed tie{};
  bool create = false;    // seen in a create's write (else an update's)
  std::string address{};  // the block whose write it is ("tivrak_x.example")
  // "<op> <member>": what the step and the line name it by.
  std::string Name() const { return op + " " + member; }
  // "<op> <member>: <rule>", one a rule.
  std::string Key() const { return Name() + ": " + rule.Described(); }
};

// What the explained rehearsals of a type's writes said of their members' rules.
class Learned {
 public:
  // The requests of `explained` (an explained rehearsal of a create, or else of an update, of the
  // block at `address`), each member with rules, in the play `play` names ("an update"). A rule seen
  // before keeps its first play.
  void Add(const Rehearsal& explained, bool create, const std::string& play, const std::string& address);
  // Each rule of a member tied to an argument or a document, in the order first seen.
  std::vector<const ClientRule*> Tied() const;
  // Each member declared filled, a rule each, and each no tie names.
  std::vector<const ClientRule*> Filled() const { return Of(Rehearsal::From::kFilled); }
  std::vector<const ClientRule*> Untied() const;
  // Whether any member of the writes was tied, filled or not.
  bool AnyTie() const { return any_tie_; }
  // Each member declared filled whose value differs between two plays of its operation: what the
  // configuration writes moves it, so an argument writes it. (its Name(), how), a line each.
  std::vector<std::pair<std::string, std::string>> Refilled() const;

 private:
  std::vector<const ClientRule*> Of(Rehearsal::From from) const;
  std::vector<std::string> order_;  // rule keys, first seen first
  std::map<std::string, ClientRule> rules_;
  std::map<std::string, bool> untied_;  // keys of the rules no tie names
  // What each filled member held in each play, by its Name(): (play, value).
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> held_;
  bool any_tie_ = false;
};

// The values that break `r` at what wrote its member, in the member's own terms, derived from what
// it held and the rule's parameters (left out as nullopt, its zero, one below a minimum or above a
// maximum, a text a byte over a length, a value outside the choices, a text the pattern does not
// match, what a check of the code's own declares breaks it), each refused by the rule itself in
// process where the rule can be run there; those the member's other rules take first.
std::vector<std::optional<std::string>> Breaks(const ClientRule& r);

// One break of a client rule: `value` written at the argument its tie names (`at`), or, for a
// member of a document, at `member` within the document it holds; null: left out. A case of
// Walk::InBatches.
struct ClientBreak {
  const ClientRule* rule = nullptr;
  Argument at{};
  // Where the plan refuses it: `at`, or the set that holds it, whose elements have no path.
  Argument place{};
  std::optional<Pointer> member{};  // within the document `at` holds
  Json value{};
  std::string address{};  // at.address, and where it is, for Batches
  Pointer where{};
  bool blocks = false;  // `at` is blocks, which no value known only at apply writes
  std::string Name() const { return "client rule " + rule->Name(); }
  // "left out" or the value, and where: as a line or a failure names it.
  std::string Shown() const;
};
// Two breaks of one argument, or of one document, are played apart.
bool Apart(const ClientBreak& a, const ClientBreak& b);

// The break of `r` on the block at `address` of `cfg` (the configuration played; `t` its type's),
// or why there is none: its argument names nothing the configuration writes or could, no value of
// the argument's kind breaks it, or it is a check of the code's own that declares no value.
struct BreakOrWhy {
  std::optional<ClientBreak> made{};
  std::string why{};
};
BreakOrWhy BreakOf(const ClientRule& r, const Json& cfg, const std::string& address, const TypeInfo& t);
// `cfg` with each break of `group` written (Edited; a document's member within its document).
Json WithBreaks(const Json& cfg, const std::vector<const ClientBreak*>& group);
// The value each break of `group` writes at its argument (its document, for a member of one).
std::vector<std::pair<Argument, Json>> Written(const Json& cfg, const std::vector<const ClientBreak*>& group);

// Whether `r` refused `b` at its argument, as the rehearsal or a declared rule refuses (every error
// at its block marked as a rule's).
bool RefusedAtTie(const tfdriver::RunResult& r, const ClientBreak& b);
// The summary of a declared rule's refusal elsewhere that `r` met before the client's could be,
// every error a declared rule's and none at the break's argument (an update a lock refuses); empty
// where there is none.
std::string RefusedFirst(const tfdriver::RunResult& r, const ClientBreak& b);
// The rule and its message, as a failure names it: "<op> <member>: <rule> ("<message>")".
std::string RuleOf(const ClientRule& r);

// What the rules tied to each argument hold it to, as its page states it on its line (docsgen/
// client_rule_lines.h), by schema path: "Its API client refuses it blank or longer than 255 bytes.",
// a document's by its members ("... refuses its member `conditionOperator` blank.").
std::map<std::string, std::string> Stated(const Learned& learned);

// The lines of what the step does not hold, a reason each: the members no tie names (where the
// type ties none: one line, none of its rules held) and the rules no break was made for (`why`, by
// reason). (what, how).
std::vector<std::pair<std::string, std::string>> Unheld(
    const Learned& learned, const std::map<std::string, std::vector<std::string>>& why);

}  // namespace tivrak::docsgen::lifecycle
