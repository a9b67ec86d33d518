// What a rehearsed create or update (base/rehearsal.h) tells the plan or the apply that played it:
// each refusal of the API clients' own validation at the attribute that wrote the refused member
// (or at the member of the JSON document that did), in the configuration's names. A refusal is
// left for later where what wrote it is not known yet (a value known only at apply, an ID the write
// before it gives), and left alone where the plug-in fills the member itself or nothing says what
// wrote it: the write's own validation still holds it when the apply sends it.
#pragma once

#include "base/rehearsal.h"
#include "tfplugin/value/path.h"
#include "tfplugin/value/value.h"

namespace tivrak::tfplugin::value {

// The summary of every such refusal.
inline constexpr std::string_view kRefusedByTheClient = "Invalid Attribute Value";

// The diagnostics of `rehearsal`'s refusals against `planned`, the object it played; each marked
// as a declared rule's refusal, since the client's rule is one.
Diagnostics Rehearsed(const Rehearsal& rehearsal, const Value& planned);

// What a rehearsal plays of `planned`: every value the configuration leaves unknown (a reference
// to what another object gives only at apply) made its type's zero, a block or object its
// attributes' zeros and a collection empty, so the step sees the known shape it sees at apply;
// what the configuration does not write (a computed value the plan leaves unknown) stays as the
// apply gets it. Refusals are judged against `planned` itself.
Value Playable(const Value& planned, const Value& config);

// Where the member `below` of the document `text` is, in the document's own keys: each key of the
// record's member path matched to the document's key in any letter case, or, where the document has
// none, the key the record writes it as ("conditions[0].type").
std::string DocumentPath(std::string_view text, std::string_view below);

}  // namespace tivrak::tfplugin::value
