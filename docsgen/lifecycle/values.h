// The values a walk changes an argument to: one derived from the value written (Derived, around
// its references DerivedAround), or one made for an argument the example leaves out (Made), from
// its kind and the checks the catalog knows of.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "docsgen/catalog.h"
#include "docsgen/lifecycle/arguments.h"

namespace tivrak::docsgen::lifecycle {

// A value other than `v` that the attribute's kind and the checks the catalog knows of take.
std::optional<Json> Derived(const Json& v, const AttrFacts* f);
// A value other than `v` of a text that holds references or inputs ("${...}"): its literal part
// changed as Derived changes a text (a JSON document's member, a word of a name), the references
// kept where they stand. None when the text is nothing but references.
std::optional<Json> DerivedAround(const Json& v, const AttrFacts* f);
// A value for an argument the example does not write, from its kind and the catalog's facts:
// another than the one the platform stored (`stored`, null for none); an object or block with its
// required members made so, each given by `given` where it names the member's display path.
// None where the kind and facts give none. `guessed` is set where a part of it came from the kind
// alone (a word, the number 1), not from the platform's value, the allowed values or `given`: a
// refusal of such a value says only that the guess was wrong.
std::optional<Json> Made(const Argument& a, const TypeInfo& t, const Json& stored,
                         const std::map<std::string, Json>& given = {}, bool* guessed = nullptr);

}  // namespace tivrak::docsgen::lifecycle
