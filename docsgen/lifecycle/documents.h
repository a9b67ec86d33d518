// The members of the JSON documents a configuration writes (lifecycle/document_in.h), as a walk
// plays them: each member of the written document removed
// alone and changed alone, and each member the document's record declares (value::Stated::Record)
// that it leaves out added alone, a valid value of its kind from that declaration. Each must be
// sent, read back as written, and planned empty after its apply: a member the configuration adds
// is a change. Each is planned alone, which tells whether it alone is a change; cases of one block
// at different members are then applied in one configuration, which tells whether each is sent
// and read back. DocumentMembers plays them so on a walk's driver.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "docsgen/catalog.h"
#include "docsgen/lifecycle/arguments.h"
#include "docsgen/lifecycle/document_in.h"
#include "docsgen/lifecycle/edits.h"
#include "testing/fakeplatform/fakeplatform.h"
#include "testing/tfdriver/driver.h"
#include "tfplugin/value/document.h"

namespace tivrak::docsgen::lifecycle {

// ---- a document read back ----

// Whether `stored` holds what `written` writes: the same text, bool or number (by its value), each
// member of an object (in any letter case, and what the platform adds beside them), each element
// of a list.
bool HoldsAsWritten(const Json& stored, const Json& written);
// A value's zero (null, false, 0, an empty text, list or object): what a platform may answer for
// what is left out.
bool Zero(const Json& v);

// ---- the members, as a walk plays them ----

// One member of one argument's document, removed, changed or added.
struct MemberCase {
  enum class How { kRemoved, kChanged, kAdded };
  std::string address{};  // the block's: "tivrak_x.example"
  Pointer where{};        // the argument's place in the configuration's JSON, then the member's in
                          // its document: no case of a batch at or within another's
  Argument argument{};    // the argument that holds the document
  Pointer at{};           // the member, in the document: "/0/conditionException"
  How how = How::kRemoved;
  Json value{};             // kChanged, kAdded: what the member is set to
  Json was{};               // kRemoved, kChanged: what the document wrote there
  bool first_block = true;  // of the example's first block of its type, which names it without its address
  bool declared = false;    // its document's record is declared (value::Stated::Record)

  // The member's display path: "rule_definitions[0].conditionException".
  std::string Member() const;
  // Its step: "member of rule_definitions[0].conditionException added" (removed, changed).
  std::string Name() const;
};

// The cases of `doc`, the document of the argument `a` (`record`: what the type declares it holds,
// none where it declares nothing), at each object level (the document, each object member, the
// first object element of each list): each member that holds a literal text, number, bool or list
// of them, or an object, removed (but one its record requires) and, where a value derives (another
// its record allows, where it lists them), changed; and each member the record declares at that
// level that the document leaves out added, where its kind makes a value.
std::vector<MemberCase> MemberCases(const Argument& a, const Json& doc,
                                    const tfplugin::value::Document* record);

// A value of `kind` (its bounds and allowed values kept; a record with its required members, or
// else its first one; a list of one element), or none where the kind gives none (kAny). `depth`
// bounds the records within.
std::optional<Json> MadeOf(const tfplugin::value::Document& kind, int depth = 4);

// Whether `a` and `b` are played in different applies (Batches): both add a member to one object,
// where a read may keep or drop one member by whether another is there, which a sibling added
// beside it in the same apply would hide.
bool Apart(const MemberCase& a, const MemberCase& b);

// `cfg` with each case's member edited in its argument's document.
Json WithMembers(Json cfg, const std::vector<const MemberCase*>& cases);

// How the document `stored` (an argument's value in state, after a refresh) fails to hold each
// case's member as the configuration wrote it, a line each: a removed member still there, a
// changed or added one absent or otherwise (members the platform adds within it aside); empty
// where it holds them all.
std::string NotReadBack(const Json& stored, const std::vector<const MemberCase*>& cases);

// The members of a type's documents played on a walk's driver: every case of the documents the
// configuration `cfg` writes in the type's blocks (`addresses`, the first one's named without its
// address), on the state `cfg` left. Each case is planned alone (Planned), then played in batches:
// the batch's members applied, then planned, whose refresh reads them back.
class DocumentMembers {
 public:
  // What the walk gives: `check` keeps a case's failure under its step, `forget_heard` drops the
  // refusals a failing batch made, whose halves are played again.
  struct Hooks {
    std::function<bool(const std::string& step, std::string how)> check;
    std::function<void()> forget_heard;
  };
  DocumentMembers(const TypeInfo& t, const std::vector<std::string>& addresses, tfdriver::Driver& d,
                  const testing::fakeplatform::FakePlatform& fp, std::string cfg, Hooks hooks);

  // The documents with no record declared, by display path: the members they leave out are not
  // added.
  const std::vector<std::string>& Undeclared() const { return undeclared_; }
  // Each member added or removed planned alone, without an apply: one its plan refuses by a
  // declared rule has its line, and so has one removed that was written as its zero and plans
  // nothing; one that plans no change (a member the configuration adds is a change) or replaces
  // what its argument does not declare fails (`check`). The others, and every member changed (its
  // batch's write carries it or not), to play in batches.
  std::vector<const MemberCase*> Planned();
  // The cases applied at once: whether every one was sent, read back as written and planned
  // empty.
  bool AtOnce(const std::vector<const MemberCase*>& batch);
  // The case applied alone: how it failed, empty where it did not.
  std::string Alone(const MemberCase& c);
  // What became of each case that passed, by its name, in the order played.
  const std::vector<std::pair<std::string, std::string>>& Lines() const { return lines_; }

 private:
  // How the batch failed; `did` says how it ended where it did not.
  std::string Played(const std::vector<const MemberCase*>& batch, std::string* did);

  const TypeInfo& t_;
  tfdriver::Driver& d_;
  const testing::fakeplatform::FakePlatform& fp_;
  const std::string cfg_;
  const std::function<bool(const std::string&, std::string)> check_;
  const std::function<void()> forget_heard_;
  std::vector<MemberCase> cases_;
  std::vector<const MemberCase*> pointers_;
  std::vector<std::string> undeclared_;
  std::vector<std::pair<std::string, std::string>> lines_;
  bool stale_ = false;  // the last play failed after it wrote: the next apply reads first
  // The members the last play that passed left in the state (their addresses and places).
  std::set<std::pair<std::string, std::string>> left_;
};

}  // namespace tivrak::docsgen::lifecycle
