// The ways to write the arguments of the example's first block of its type, each a Candidate on
// the example (edits.h): set, left out, changed as an update, emptied, or repeated; and the one
// way to write a value at an argument, within the block or object made for it where the example
// writes none (Writing). The values written are values.h's, what may not be written beside one
// alternatives.h's. It does not say which of them breaks a rule: that is breaker.h's.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "docsgen/catalog.h"
#include "docsgen/lifecycle/arguments.h"
#include "docsgen/lifecycle/edits.h"

namespace tivrak::docsgen::lifecycle {

// A block or object made for an argument the example does not write: where it goes, what it is,
// and its schema path.
struct Container {
  Pointer where;
  Json value;
  std::string schema;
};

// The edits that write `value` at `a` in `cfg`: within each of `containers` that `cfg` does not
// hold yet, without what may not be set beside it or beside them (WithoutAlternatives).
std::vector<Edit> Writing(const TypeInfo& t, const Json& cfg, const Argument& a, Json value,
                          const std::vector<Container>& containers = {});

// The ways to write the arguments of the example's first block of its type (at `address`; `every`
// is EveryArgument's), each a Candidate on the example `run`. A block or object it makes takes the
// members `given` holds (by display path, as the second configuration gives them) as they are.
class Builder {
 public:
  Builder(const TypeInfo& t, Json run, std::string address, std::vector<Argument> every,
          std::map<std::string, Json> given = {});

  const TypeInfo& type() const { return t_; }
  const Json& run() const { return run_; }
  const std::string& address() const { return address_; }
  const std::vector<Argument>& every() const { return every_; }

  // The argument at the schema path `schema`.
  const Argument* ArgumentAt(const std::string& schema) const;
  // Where the schema path `schema` is in the configuration: an argument's place, or a block or
  // object the example writes (through the first element of a list).
  std::optional<Pointer> WhereOf(const std::string& schema) const;
  // Whether `word` is the name of an argument or of what holds one, at any depth.
  bool Names(const std::string& word) const;
  // Whether the schema itself requires the argument at `schema`, which Terraform refuses left out.
  bool SchemaRequires(const std::string& schema) const;
  // Whether what the schema declares at `schema` is a set: of values, blocks or objects.
  bool HoldsSet(const std::string& schema) const;

  // `value` written at the argument, within the object or block made for it where the example
  // writes none, without what may not be set beside it.
  std::vector<Edit> Writing(const Argument& a, Json value) const;
  // The value `text` (a rule's text form) as the argument's JSON.
  static Json Typed(const Argument& a, const std::string& text);

  // The ways to set the argument at `schema`: as the example writes it, each allowed value, one
  // derived from the example's, one made for it.
  std::vector<Candidate> Setting(const std::string& schema) const;
  // The ways to leave it out: left out (within the object or block made for it, where the example
  // writes none), and, for the schema-map toolkit, which reads a zero as not set, its zero; none
  // for one the schema requires that reads a zero as set.
  std::vector<Candidate> LeavingOut(const std::string& schema) const;
  // The ways to change it as an update: from what the example writes (to each way to set it, or
  // left out), back to that from another value, or, where the example writes none, set at the
  // create and then left out or emptied.
  std::vector<Candidate> Changing(const std::string& schema) const;
  // Its zero ("", [], {}, false, 0) and, a text, texts that are no JSON object or an empty one, and
  // a text (or a list of one) longer than most limits, where it is a value.
  std::vector<Candidate> Emptying(const std::string& schema) const;
  // A list the example writes there with its last element again, as it is and, a text, in
  // capitals (one given by reference: a made text in both): what no two elements may be. A set of
  // blocks or objects, which holds two elements alike as one, gets it again alike in the members
  // `alike` names and differing in the first other member it writes, or not at all. Where
  // the example writes no such block or object, the one made for it with each list of blocks or
  // objects it may hold made with its one element twice; a list of values it leaves out, one made
  // with its last element twice.
  std::vector<Candidate> Repeating(const std::string& schema,
                                   const std::vector<std::string>& alike = {}) const;

 private:
  // Whether the argument at `schema` is in a group the schema needs at least (or exactly) one of,
  // and the example writes no other of that group.
  bool LastOfNeededGroup(const std::string& schema) const;
  // The object or block that holds the argument, made with its required members, where the example
  // writes none; nothing where it writes it.
  std::vector<Container> Containing(const Argument& a) const;
  // `element`, an element of the set of objects at `schema`, with the first member it writes
  // outside `alike` derived; none where no such member derives.
  std::optional<Json> Unlike(const std::string& schema, const Json& element,
                             const std::vector<std::string>& alike) const;
  // Repeating's ways for a block or object the example does not write.
  std::vector<Candidate> RepeatingWithin(const Argument& a) const;

  const TypeInfo& t_;
  const Json run_;
  const std::string address_;
  const std::vector<Argument> every_;
  const std::map<std::string, Json> given_;
};

}  // namespace tivrak::docsgen::lifecycle
