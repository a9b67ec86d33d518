// The JSON documents a configuration writes (a JSON text, or a jsonencode of an object or a list),
// read and written back the one way (DocumentIn, HoldingDocument), and their members edited
// (MemberEdits): what every walk that changes or breaks a document's member reads it with.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "docsgen/lifecycle/arguments.h"
#include "docsgen/lifecycle/edits.h"

namespace tivrak::docsgen::lifecycle {

// Whether `v` is an object of the driver's, not of the configuration: an unknown or a call.
bool DriversOwn(const Json& v);
// Where the references of a text DocumentIn reads may stand: where a value goes too ("id": ${x.n}),
// or only within its texts, so that the text reads as JSON as it is written.
enum class References { kAnywhere, kInTexts };
// The document `v` holds, or none: a text that is a JSON object or list, each reference in it
// ("${...}", where `references` lets it stand) standing as a text of a mark that no change touches
// (StandsForReference); or a jsonencode of an object or a list, its references as it writes them.
// A walk that plays only what it can change whole asks IsLiteral of `v` first.
std::optional<Json> DocumentIn(const Json& v, References references = References::kAnywhere);
// Whether `v`, a value within a document DocumentIn read, is the mark of a reference.
bool StandsForReference(const Json& v);
// `text` without the references DocumentIn marks, and how many there were (`count`).
std::string WithoutReferences(const std::string& text, size_t* count);
// `v`, which holds a document, holding `doc` instead, in the form `v` writes it in: a jsonencode
// of it, or a JSON text (`indent` its layout; none: the layout `v` was written in where it is one
// of the usual ones, else a line) with `v`'s references back where their marks are. None where
// `doc` no longer holds the mark of each.
std::optional<Json> HoldingDocument(const Json& v, const Json& doc, std::optional<int> indent = std::nullopt);

// One member of the document the argument at `argument` holds: at `at` within it, `value` written
// there, or (none) what is there left out.
struct MemberEdit {
  Pointer argument{};
  Pointer at{};
  std::optional<Json> value{};
};
// The edits that write each of `members` in its argument's document in `cfg`, one an argument.
std::vector<Edit> MemberEdits(const Json& cfg, const std::vector<MemberEdit>& members);

}  // namespace tivrak::docsgen::lifecycle
