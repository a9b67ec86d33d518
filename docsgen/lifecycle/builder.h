// The configurations the walks play, built from a type's example: edits on its JSON (Edit,
// Candidate, Edited), what may not be written beside an argument left out (WithoutAlternatives),
// members inside a document (MemberEdits), what a user leaves out of a block to turn off what
// they set there (LeavingOutOptional), values known only after apply given through `terraform_data`
// (WithLate, WithReadAtApply), the block as the plug-in reads it (ConfiguredValue), and, from a rule's
// declaration, what breaks it (Breaker). The values written are values.h's.
//
// A builder of a new kind of configuration goes here, in a section of its own, with its tests in
// builder_test.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "docsgen/catalog.h"
#include "docsgen/lifecycle/arguments.h"
#include "tfplugin/value/rules.h"
#include "tfplugin/value/schema.h"
#include "tfplugin/value/value.h"

namespace tivrak::docsgen::lifecycle {

// ---- edits on a configuration ----

// One change of a configuration: a value written at `where`, or (none) what is there left out.
struct Edit {
  Pointer where{};
  std::optional<Json> value{};
  // Of an update: written as the state after its create holds it, which only a play under the
  // driver knows (Breaker::Resolved); until then unknown.
  bool as_stored = false;
  bool operator==(const Edit&) const = default;
};

// A configuration built on the example: `edits` on it, and `changes` on top of them, applied as
// an update of what the edits made (none: a create).
struct Candidate {
  std::vector<Edit> edits{}, changes{};
  bool update() const { return !changes.empty(); }
  // Every place it writes.
  std::vector<Pointer> Touches() const;
};

// `a` and `b` together; none where they write one place two ways.
std::optional<Candidate> Merged(const Candidate& a, const Candidate& b);
// Every pairing of one of `a` with one of `b` that writes no place two ways, at most `cap`.
std::vector<Candidate> Product(const std::vector<Candidate>& a, const std::vector<Candidate>& b,
                               size_t cap = 48);
// `cfg` with `edits` made in order.
Json Edited(Json cfg, const std::vector<Edit>& edits);
// Whether `a` and `b` write no place at or within another's.
bool Disjoint(const Candidate& a, const Candidate& b);

// What may not be set beside the argument at `schema` (exactly or at most one of them, by the
// type's rules across attributes), written in `cfg` beside it at `where`, left out.
std::vector<Edit> WithoutAlternatives(const TypeInfo& t, const Json& cfg, const std::string& schema,
                                      const Pointer& where);

// What leaves out of the block at `body` in `cfg` (of schema `schema`) each optional argument and
// block it writes, the timeouts aside, an edit each: how a user turns off what they set there.
std::vector<Edit> LeavingOutOptional(const Json& cfg, const Pointer& body,
                                     const tfplugin::value::Block& schema);

// ---- the block as the plug-in reads it ----

// The value `cfg` gives the block at `address` ("tivrak_x.name", "data.tivrak_x.name") of schema
// `block`, each reference in it unknown: the configuration a plan sends the plug-in. Null where
// `cfg` holds no such block.
tfplugin::value::Value ConfiguredValue(const Json& cfg, const std::string& address,
                                       const tfplugin::value::Block& block);

// ---- values known only after apply ----

// The terraform_data block that holds the values known only after apply.
inline constexpr const char* kLate = "terraform_data.late";
// The terraform_data block built from a data source's results.
inline constexpr const char* kBuilt = "terraform_data.built";

// An argument written as a value known only after apply, and the value it is once applied.
struct Late {
  Argument argument;
  Json value;
};

// `cfg` with each of `late` written as a reference to terraform_data.late's output, whose input
// holds their values by their place in `late` ("a0", "a1", ...); `round` is its triggers_replace,
// so that a new round makes every output unknown at plan even where the value stays the same.
// `cfg` as it is where `late` is empty.
// `block` names another terraform_data ("terraform_data.moved"), for values that change apart.
Json WithLate(Json cfg, const std::vector<Late>& late, int round = 0, const std::string& block = kLate);

// `cfg` with `block` (a body) added as the resource at `address` ("terraform_data.x").
Json WithResource(Json cfg, const std::string& address, Json block);

// The data source at `address` as the configuration names it: "data.tivrak_x.name".
std::string DataAddress(const std::string& address);

// `cfg` where the data source at `address` is read at apply: its literal arguments (`args`) known
// only after apply through terraform_data.late, and a dependency on it besides, since a data
// source without arguments is read at apply once what it depends on changes; and
// terraform_data.built built from every result it computes (each computed attribute and every
// block the configuration does not write), as a resource that uses them would be.
Json WithReadAtApply(Json cfg, const std::string& address, const std::vector<Late>& args,
                     const tfplugin::value::Block& schema, int round = 0);

// The managed blocks of `cfg` that the blocks at `addresses` refer to, each once in the order of
// the first reference (terraform_data, data sources and input variables aside).
std::vector<std::string> Parents(const Json& cfg, const std::vector<std::string>& addresses);

// Where the blocks at `addresses` write a list of two or more blocks or objects: each such list's
// pointer in `cfg`, outermost first.
std::vector<Pointer> Lists(const Json& cfg, const std::vector<std::string>& addresses);
// `cfg` with the elements of the list at `where` in reverse order.
Json Reversed(Json cfg, const Pointer& where);

// ---- members inside a document ----

// Whether `v` is an object of the driver's, not of the configuration: an unknown or a call.
bool DriversOwn(const Json& v);
// The document `v` holds (a JSON text without references, or a jsonencode of an object or a list),
// or none.
std::optional<Json> DocumentIn(const Json& v);
// `v`, which holds a document, holding `doc` instead, in the form `v` writes it in (a JSON text in
// the layout it was written in, where it is one of the usual ones).
Json HoldingDocument(const Json& v, const Json& doc);

// One member of the document the argument at `argument` holds: at `at` within it, `value` written
// there, or (none) what is there left out.
struct MemberEdit {
  Pointer argument{};
  Pointer at{};
  std::optional<Json> value{};
};
// The edits that write each of `members` in its argument's document in `cfg`, one an argument.
std::vector<Edit> MemberEdits(const Json& cfg, const std::vector<MemberEdit>& members);

// `cfg` without the data blocks nothing refers to, which a plan of it need not read.
Json WithoutUnreadData(Json cfg);

// ---- the example's block, argument by argument ----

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
  // capitals (one given by reference: a made text in both): what no two elements may be. Where
  // the example writes no such block or object, the one made for it with each list of blocks or
  // objects it may hold made with its one element twice.
  std::vector<Candidate> Repeating(const std::string& schema) const;

 private:
  // Whether the argument at `schema` is in a group the schema needs at least (or exactly) one of,
  // and the example writes no other of that group.
  bool LastOfNeededGroup(const std::string& schema) const;
  // The object or block that holds the argument, made with its required members where the example
  // writes none, without what may not be set beside it; nothing where the example writes it.
  std::vector<Edit> Containing(const Argument& a) const;
  // Repeating's ways for a block or object the example does not write.
  std::vector<Candidate> RepeatingWithin(const Argument& a) const;

  const TypeInfo& t_;
  const Json run_;
  const std::string address_;
  const std::vector<Argument> every_;
  const std::map<std::string, Json> given_;
};

// ---- configurations that break a declared rule ----

// Why no configuration breaks a rule in process: its declaration gives none, or none of those
// tried is refused (after the count of them).
inline constexpr const char* kNoConfiguration =
    "its declaration gives no configuration the example's arguments can write";
inline constexpr const char* kNoneRefused = "configurations tried, none refused";
inline constexpr const char* kRefusedAtValidate =
    "configurations tried, none refused but by the plug-in's validate first";

// A rule broken: the configuration that breaks it, the step it must refuse it at, and what it
// refuses in process (each error's summary and path).
struct Break {
  const tfplugin::value::Rule* rule = nullptr;
  std::string sentence{};
  tfplugin::value::RuleStep step = tfplugin::value::RuleStep::kValidate;
  Candidate how{};
  tfplugin::value::Diagnostics expected{};
  // An update from an object whose references the walk cannot read: the rule's words read them
  // empty in process, so a refusal's summary begins with them and goes on with the stored values.
  bool reads_references = false;
  // The arguments it writes a value to (not those it leaves out), which a play with its inputs
  // known only after apply gives through terraform_data: of the update, for a rule that reads
  // the stored object.
  std::vector<Pointer> inputs{};

  bool update() const { return how.update(); }
};

// The arguments `c` writes a value to (not those it leaves out, nor an object or block it makes):
// of the update, for one that is.
std::vector<Pointer> InputsOf(const Candidate& c);

// The count `sentence` states of what it names next in backticks ("at most 1,000 `properties`"),
// and those names (in `lists`, where given) up to the end of its clause; none where it states none.
std::optional<size_t> StatedLimit(const std::string& sentence, std::vector<std::string>* lists = nullptr);

// What breaks each rule of a type, found on its example in process: the rule enforced on the
// block as the plug-in reads each configuration built from its declaration.
class Breaker {
 public:
  Breaker(const TypeInfo& t, Json run, std::string address, std::vector<Argument> every,
          std::map<std::string, Json> given = {});

  // A candidate's block as the plug-in reads it: before its update (none for a create), and after.
  using Read = std::pair<tfplugin::value::Value, tfplugin::value::Value>;

  const Builder& builder() const { return b_; }
  const Json& run() const { return b_.run(); }
  const std::string& address() const { return b_.address(); }

  // What `r` refuses of `c` in process at `step`: its errors.
  tfplugin::value::Diagnostics Refusals(const tfplugin::value::Rule& r, tfplugin::value::RuleStep step,
                                        const Candidate& c) const;
  // Whether the plug-in's validate accepts a configuration (its own checks of each attribute, the
  // rules of the validate step).
  using Admits = std::function<bool(const Candidate&)>;
  // A configuration that breaks `r`, found in process, of those `admits` accepts where it is given
  // (one of a later step that the validate refuses never reaches the rule); none, saying why
  // (kNoConfiguration, or the count of those tried and kNoneRefused or kRefusedAtValidate), where
  // none does. One that writes an argument as stored is left to a play under the driver.
  std::optional<Break> BreakOf(const tfplugin::value::Rule& r, std::string* why,
                               const Admits& admits = {}) const;
  // The configurations that may break `r`, from its parts; for a named check, values tried for
  // what it is about, one argument at a time and then two, and each change of one beside another
  // that the platform fills in written as stored.
  std::vector<Candidate> Candidates(const tfplugin::value::Rule& r) const;

  // `c` with each argument its update writes as stored (Edit::as_stored) holding what `stored`,
  // the object as its create stored it, holds there; left out where it holds nothing.
  Candidate Resolved(const Candidate& c, const tfplugin::value::Value& stored) const;

  // The configuration of every break of `group` together; none where two write one place two ways.
  static std::optional<Candidate> Together(const std::vector<const Break*>& group);
  // Whether every break of `group` still refuses in process when they are written together.
  bool StillRefused(const std::vector<const Break*>& group) const;

  // The arguments of the example's block that `sentence` names in backticks, as schema paths.
  std::vector<std::string> Named(const std::string& sentence) const;
  // Whether another rule of the type refuses `c` in process at a step before `step`, where the
  // rule broken would not be reached.
  bool RefusedBefore(const tfplugin::value::Rule& broken, tfplugin::value::RuleStep step,
                     const Candidate& c) const;

  // For a check whose sentence states a count ("at most 1000 `properties` and `environments`"),
  // each list it names after the count written with one element more, distinct ones derived from
  // the example's, beside the values the sentence writes (`zimbrel_support = true`).
  std::vector<Candidate> Counting(const tfplugin::value::Rule& r) const;
  // The first rule of the type but `broken` that refuses `c` in process at a step it runs at.
  const tfplugin::value::Rule* RefusedByAnother(const tfplugin::value::Rule& broken,
                                                const Candidate& c) const;
  // The ways to write what `r` takes where it refuses: a RequiredWhen's subject set, a RefusedWhen's
  // left out or another value than those it refuses; none for the other kinds.
  std::vector<Candidate> Taking(const tfplugin::value::Rule& r) const;
  // `c` with what each other rule that refuses it takes, `depth` rules deep, while `broken` still
  // refuses it at `step`: `c` itself where none refuses it; none where no such way is found.
  std::optional<Candidate> Completed(const tfplugin::value::Rule& broken, tfplugin::value::RuleStep step,
                                     const Candidate& c, int depth) const;
  // How many rules deep a break is completed: a value one takes may be one the next refuses.
  static constexpr int kCompletions = 2;

 private:
  const TypeInfo& t() const { return b_.type(); }
  // The ways to make `w` hold.
  std::vector<Candidate> Holding(const tfplugin::value::Rule& r, const tfplugin::value::When& w) const;

  // ReadOf each candidate, by its edits: the rules of a type try many of the same ones.
  const Read& ReadOf(const Candidate& c) const;

  // The rules other than `broken` that refuse `c` in process at one of `steps`, in the order the
  // type declares them, at most `at_most`.
  std::vector<const tfplugin::value::Rule*> Refusing(const tfplugin::value::Rule& broken, const Candidate& c,
                                                     const std::vector<tfplugin::value::RuleStep>& steps,
                                                     size_t at_most = SIZE_MAX) const;
  // The rules other than `broken` that refuse in process the create `c` starts from.
  std::vector<const tfplugin::value::Rule*> RefusingCreate(const tfplugin::value::Rule& broken,
                                                           const Candidate& c) const;
  // `c`, an update that `broken` refuses at `step`, with its create written so that every rule that
  // refused that create takes it (by the first of that rule's own candidates, a create writing
  // nothing `c` writes, that it does not refuse); none where its create is refused by none, or
  // cannot be so written.
  std::optional<Candidate> WithCreateHeld(const tfplugin::value::Rule& broken, tfplugin::value::RuleStep step,
                                          const Candidate& c) const;

  const Builder b_;
  mutable std::map<std::string, Read> reads_;
  mutable std::map<const tfplugin::value::Rule*, std::vector<Candidate>> candidates_;
};

}  // namespace tivrak::docsgen::lifecycle
