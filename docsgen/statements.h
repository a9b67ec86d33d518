// The statements a page makes of an attribute's check (its values, its bounds, its sentences),
// read back and held to what the check does when driven with values: the reader behind
// CommittedPagesTest's "every check is stated" and "every JSON document says what an empty one
// does".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "docsgen/catalog.h"
#include "tfplugin/framework/resource.h"
#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/value/path.h"

namespace tivrak::docsgen {

// One check driven with values: whether it refuses a literal (a text as it is, a number in
// decimal), a collection holding that one element, or a collection of `n` elements. nullopt: it
// takes no values of that kind, so nothing is read there.
struct Driven {
  std::function<std::optional<bool>(const std::string&)> refuses;
  std::function<std::optional<bool>(const std::string&)> refuses_element = [](const std::string&) {
    return std::nullopt;
  };
  std::function<std::optional<bool>(int64_t)> refuses_count = [](int64_t) { return std::nullopt; };
};

// What a page says of one check: the values it takes (or each element takes), whether it says it
// takes more than those, and its sentences.
struct Said {
  std::vector<std::string> values;
  bool of_elements = false;
  bool more = false;
  std::vector<std::string> sentences;
};

// What the statements of `said` claim that `check` does not do, each as a sentence: a value it
// lists that the check refuses, or one it does not list that the check takes where nothing else
// is said; a sentence read whole (the check's only statement) that takes a text the check refuses,
// or refuses one it takes; a bound whose value just outside the check takes, or whose value at
// the edge it refuses (as shown with a text the check takes of some length within); the empty
// text a JSON check says it refuses or takes, and broken JSON it takes.
std::vector<std::string> Misstated(const Said& said, const Driven& check);

// A schema-map attribute's check (or its elements' check), driven with values of its kind.
Driven SDKDriven(const std::string& name, const tfplugin::sdk::Schema& s);
// Typed checks of one attribute of `type` at `path` (with its custom type's own check, when
// given), driven with values in a configuration that sets only it.
Driven TypedDriven(std::vector<tfplugin::framework::ValidatorPtr> checks, const tfplugin::framework::AttrType* custom,
                   tfplugin::value::Type type, tfplugin::value::AttributePath path,
                   std::shared_ptr<const tfplugin::framework::ResolvedSchema> schema);
// What a typed check's page says of it, as the catalog reads it (catalog.cpp's AttributeFacts).
Said TypedSaid(const tfplugin::framework::Validator& v, const tfplugin::value::AttributePath& at);
// What a schema-map check's page says of it (catalog.cpp's SDKFacts).
Said SDKSaid(const tfplugin::sdk::Schema& s);

// What the page of a text whose checks take JSON (they refuse a broken text and take an empty
// object, or the page calls them JSON) fails to say of the empty text: that it is refused ("not
// empty"), or what it does ("or empty: then ..."). Empty when it says it; nullopt for a text
// that takes no JSON.
std::optional<std::string> EmptyDocumentUnsaid(const Driven& checks, const std::string& said);

// "network.port": an attribute path as the catalog names it.
std::string SchemaPathText(const tfplugin::value::AttributePath& p);

// One check of a served type: where it is, what its page says, and the check driven.
struct ServedCheck {
  std::string where;  // "tivrak_x.path", "tivrak_x.path (each element)"
  Said said;
  Driven check;
};

// A text attribute of a served type with checks, all of them driven together.
struct ServedText {
  Kind kind;
  std::string type, path;
  Driven checks;
};

// Every attribute check of every served type, in both toolkits, the generated trees' included.
struct ServedStatements {
  std::vector<ServedCheck> checks;
  std::vector<ServedText> texts;
};
const ServedStatements& ServedChecks();

}  // namespace tivrak::docsgen
