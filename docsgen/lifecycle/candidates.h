// The configurations that may break a declared rule of the example's first block of its type, from
// the rule's declaration, and the one order they are tried in: a structured rule's from its parts,
// a check's from values tried for what it is about, alone and in pairs, made, as updates, and over
// the count its sentence states. Which of them breaks the rule is the breaker's to find (breaker.h).
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "docsgen/lifecycle/builder.h"
#include "docsgen/lifecycle/edits.h"
#include "tfplugin/value/rules.h"

namespace tivrak::docsgen::lifecycle {

// The candidates of one rule, in the order they are tried in process; the last `counted` of them are
// lists one over the count its sentence states, and the `stated` before those write what it states
// beside what it is about (RuleCandidates::Stating).
struct Tries {
  std::vector<Candidate> all{};
  size_t counted = 0, stated = 0;
};

// What `c` writes that `run` does not hold already: candidates that come to the same configuration
// are played once.
std::vector<Edit> Unheld(const Candidate& c, const Json& run);

// The order a play under the driver tries `tries` in, on the example `run`: a list over the count
// first, since no other way of writing it comes near; then what the sentence states beside what it
// is about, which no other way writes either (a play takes those on top of the plays it makes of
// the others, so that they cost none of them); then those that write two arguments, since a
// check says how arguments go together, those that leave one out first (what a check needs beside
// what; also out of a block made for it, which the example does not hold either), and among them
// a pair whose writes earlier pairs made less often, so that the few plays are not all of one
// argument's first value beside each value of the other; then the rest, in their order.
std::vector<Candidate> InPlayOrder(const Tries& tries, const Json& run);

// The candidates of the rules of the block a Builder writes.
class RuleCandidates {
 public:
  explicit RuleCandidates(const Builder& b) : b_(b) {}

  // What may break `r`: a RequiredWhen's condition held and its subject left out; a RefusedWhen's
  // condition held and its subject set (to a value it refuses); a RequiredWith's subject set and
  // one it needs left out; one of a Together set and the others left out; a NotChangeable's
  // argument changed (first with what a check beside it reads left out); a check's (Check). Built
  // once a rule.
  const Tries& Of(const tfplugin::value::Rule& r) const;

  // The ways to make `w`, a condition of `r` (within its scope), hold.
  std::vector<Candidate> Holding(const tfplugin::value::Rule& r, const tfplugin::value::When& w) const;
  // The ways to write what `r` takes where it refuses: a RequiredWhen's subject set, a RefusedWhen's
  // left out or another value than those it refuses, and, of any other rule, those of its own
  // candidates that are creates.
  std::vector<Candidate> Taking(const tfplugin::value::Rule& r) const;
  // The ways to write the argument at `path` as none of `values` (compared in any letter case where
  // `any_case`), or to leave it out: what a condition that a value is not among them holds for,
  // and what a rule that refuses them takes. Compared as the rule compares them, so that neither
  // loses a value the rule would take.
  std::vector<Candidate> NotAmong(const std::string& path, const std::vector<std::string>& values,
                                  bool any_case) const;

  // ---- a check's ----

  // What a check is about: the arguments it declares, else those its sentence names.
  std::vector<std::string> About(const tfplugin::value::Rule& r) const;
  // The other arguments its sentence names, at most kNamedTried: at the top level or within what
  // it is about (`origin_host` of `servers`), then deeper within it (`rsa_cert_id` of
  // `hostnames.ostrel_certificates`), where slots are left.
  std::vector<std::string> NamedBeside(const tfplugin::value::Rule& r,
                                       const std::vector<std::string>& about) const;
  // The words its sentence quotes that name no argument, at most kWordsTried, tried as values: a
  // sentence that lists every record type would otherwise multiply the ways to write each argument.
  std::vector<std::string> Words(const tfplugin::value::Rule& r) const;
  // The ways to write the argument at `path`, in order: set (the example's own value first, then
  // an allowed value one of `words` is, then the other ways; each of `words` as a text, and each
  // that is a number added to a list of numbers), left out, emptied, repeated; each once. Where
  // `sentence` refuses a leading digit, the text with one put before it comes next after the
  // example's own.
  std::vector<Candidate> WaysOf(const std::string& path, const std::vector<std::string>& words,
                                const std::string& sentence = "") const;
  // For each text of `args`: the form its name says (a host name with dots, a URL) and a JSON object
  // of the members `sentence` quotes, each of a kind none of them takes.
  std::vector<Candidate> MadeFor(const std::vector<std::string>& args, const std::string& sentence) const;
  // `c`, an update that changes the argument at `path` to a value, with each other argument of
  // `about` that the platform fills in when left out (optional and computed) and `c` does not write,
  // written as the create stored it, a candidate each: only the stored value written again keeps it
  // from changing beside the other.
  std::vector<Candidate> WritingAsStored(const Candidate& c, const std::string& path,
                                         const std::vector<std::string>& about) const;
  // Each create of `ways` (the ways of what a check is about) kept while an update changes an
  // argument the example writes outside it: a check of what may change beside it.
  std::vector<Candidate> KeptWhileAnotherChanges(const std::vector<std::string>& about,
                                                 const std::vector<std::vector<Candidate>>& ways) const;
  // Each two objects of one shape among `about`, each written at the create (its first way of
  // `ways` that writes one) and given the other's value by the update: a check of what an update
  // may exchange.
  std::vector<Candidate> Swapping(const std::vector<std::string>& about,
                                  const std::vector<std::vector<Candidate>>& ways) const;
  // What a check's sentence states beside `args` (what it is about, then the other arguments it
  // names; `ways` their ways, in that order), which no way of theirs writes: of a set it is about
  // whose elements' members it names, the set's last element again alike in those and differing
  // in another member (Builder::Repeating), which the set would otherwise hold as one; then, for
  // each other argument that a word it quotes is an allowed value of (`REQUEST_HEADER_NAME_VALUE`
  // of `type`) and that the example writes otherwise, that value written, alone and beside the
  // first way of each of `args` that writes a value.
  std::vector<Candidate> Stating(const tfplugin::value::Rule& r, const std::vector<std::string>& args,
                                 size_t about, const std::vector<std::vector<Candidate>>& ways) const;
  // For a check whose sentence states a count ("at most 1000 `properties` and `environments`"),
  // each list it names after the count written with one element more, distinct ones derived from
  // the example's, beside the values the sentence writes (`zimbrel_support = true`).
  std::vector<Candidate> Counting(const tfplugin::value::Rule& r) const;

  // The most words of a check's sentence tried as values, and the most other arguments it names
  // tried beside what it is about; the most pairs of two arguments' ways.
  static constexpr size_t kWordsTried = 8, kNamedTried = 4, kPairs = 64;

 private:
  // A check's candidates (Of): each argument it is about written each way, alone and then in pairs;
  // made; changed as an update; then its creates kept while another argument changes; then the
  // same with the other arguments its sentence names, so that what was tried before stays first;
  // then what its sentence states beside them; then over the count.
  Tries Check(const tfplugin::value::Rule& r) const;
  // A NotChangeable rule's.
  std::vector<Candidate> Unchangeable(const tfplugin::value::Rule& r) const;

  const Builder& b_;
  mutable std::map<const tfplugin::value::Rule*, Tries> tries_;
};

}  // namespace tivrak::docsgen::lifecycle
