// What a data source's read answers when nothing matches what it is given. The data source says it
// beside its read; its reference page states it and a test holds the read to it. It is the
// plug-in's own knowledge: no schema answer carries it.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tivrak::tfplugin::value {

struct Block;

struct NothingMatches {
  enum class Answer {
    kUnsaid,   // not declared
    kError,    // the read fails
    kEmpty,    // the read succeeds with nothing in its result: the attribute named is empty, not null
    kNull,     // the read succeeds and leaves the attribute named null
    kText,     // the read succeeds with the text attribute named holding `text` (a document of nothing)
    kLocal,    // it reads nothing from the platform (its arguments, or what the plug-in knows, make it)
    kCreates,  // the read writes: it creates `text` on the platform, a plan's read too, and reads that
    kKept,     // the read succeeds with each configured entry of the list `attribute` as it was written,
               // its `member` (what the platform fills in) null
  };

  // Arguments that select (a name, an ID, a filter) whose value, matching none of the objects the
  // platform holds, is answered otherwise than a platform that holds nothing for the read.
  struct Unmatched {
    std::vector<std::string> arguments;
    Answer answer = Answer::kError;
    std::string attribute{};  // kEmpty, kNull: the attribute that is then empty (where there is one) or null
    // kError: the arguments name what the read looks in (a contract, a zone, a lineage), and one
    // the platform does not know fails with the platform's own error, passed on.
    bool parent = false;
  };

  // The answer when the platform holds nothing for the read.
  Answer answer = Answer::kUnsaid;
  std::string attribute{};  // kEmpty, kNull: the attribute that is then empty (where there is one) or null
  std::vector<Unmatched> unmatched{};
  std::string text{};    // kText: what the attribute then holds; kCreates: what the read creates
  std::string member{};  // kKept: a member of each entry that the platform would fill in

  static NothingMatches Error() { return {Answer::kError}; }
  // An empty list, set or map, or the empty text: what `length()` takes.
  static NothingMatches Empty(std::string attribute = "") { return {Answer::kEmpty, std::move(attribute)}; }
  // Null, as the typed data sources write a list without elements: what `length()` refuses.
  static NothingMatches Null(std::string attribute) { return {Answer::kNull, std::move(attribute)}; }
  static NothingMatches Local() { return {Answer::kLocal}; }
  // The text `attribute` then holds: a JSON document of nothing, such as `{"items":null}`.
  static NothingMatches Gives(std::string attribute, std::string text) {
    return {.answer = Answer::kText, .attribute = std::move(attribute), .text = std::move(text)};
  }

  // What the platform lacks, the read creates (`what`, "the domain's default datacenter") and then
  // reads: a read that writes, also when a plan reads it.
  static NothingMatches Creates(std::string what) {
    return {.answer = Answer::kCreates, .text = std::move(what)};
  }
  // Each entry the configuration gives the list `attribute` stays as written, with `member`, one
  // of the values the platform fills in, null.
  static NothingMatches Kept(std::string attribute, std::string member) {
    return {.answer = Answer::kKept, .attribute = std::move(attribute), .member = std::move(member)};
  }

  // `arguments` that match nothing fail the read (one list of all such arguments).
  NothingMatches UnmatchedFails(std::vector<std::string> arguments) && {
    for (Unmatched& u : unmatched) {
      if (u.answer != Answer::kError || u.parent) continue;
      u.arguments.insert(u.arguments.end(), arguments.begin(), arguments.end());
      return std::move(*this);
    }
    unmatched.push_back({std::move(arguments), Answer::kError});
    return std::move(*this);
  }
  // `arguments` name what the read looks in: one the platform does not know fails the read with
  // the platform's error, where the read finds nothing in one it knows.
  NothingMatches UnknownParent(std::vector<std::string> arguments) && {
    unmatched.push_back({std::move(arguments), Answer::kError, "", /*parent=*/true});
    return std::move(*this);
  }
  // `arguments` that match nothing give an empty result (`attribute` empty, where named).
  NothingMatches UnmatchedEmpty(std::vector<std::string> arguments, std::string attribute = "") && {
    unmatched.push_back({std::move(arguments), Answer::kEmpty, std::move(attribute)});
    return std::move(*this);
  }
  // `arguments` that match nothing leave `attribute` null.
  NothingMatches UnmatchedNull(std::vector<std::string> arguments, std::string attribute) && {
    unmatched.push_back({std::move(arguments), Answer::kNull, std::move(attribute)});
    return std::move(*this);
  }

  // The page's sentence, for a data source of the schema `root` (which names the attributes that
  // are then empty, and whether it takes arguments); empty when nothing is declared.
  std::string Text(const Block& root) const;
};

}  // namespace tivrak::tfplugin::value
