/*
 * Holds what a check says about itself against what it does, by running the check on values and
 * comparing. In the first test a row's check is read for its statements and driven as a check, and
 * Misstated turns the two into a list of disagreements. The second test gives EmptyDocumentUnsaid
 * a driven check and a page's text, and expects a complaint, an empty string or no answer. The
 * rows hold the messages word for word, so a change of wording in the reading must be made here
 * too.
 */
#include "docsgen/statements.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/json.h"
#include "tfplugin/framework/snapshot.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::docsgen {
namespace {

namespace framework = tfplugin::framework;
namespace sdk = tfplugin::sdk;
namespace value = tfplugin::value;

// The reading of a check's statements finds each kind of statement its check does not keep, and
// nothing in the toolkits' own checks, which state what they do.
TEST(Statements, AStatementItsCheckDoesNotKeepIsFound) {
  const auto text = [](sdk::ValidateDiagFunc f) { return sdk::String().Optional().Validate(std::move(f)); };
  // The validator comes back beside its driven form because the statements are read from the
  // validator itself, while Misstated also needs what driving it found. Rows about lists or
  // numbers must pass their own type, since the default drives the check as a string.
  const auto typed = [](framework::ValidatorPtr v, value::Type type = value::Type::String()) {
    // The schema declares `other` alone, while the check is driven at `x`, so the type of the
    // value comes from the argument and not from this schema.
    framework::Schema schema{.attributes = {framework::StringAttribute("other").Optional()}};
    return std::pair{v, TypedDriven({v}, nullptr, std::move(type), value::AttributePath().Attr("x"),
                                    framework::ResolvedSchema::Resolve(std::move(schema)))};
  };
  // Returns an empty result whatever the text, so a limit stated over it is one the check does not
  // hold.
  const auto any_text = sdk::ToDiagFunc([](const sdk::Val&, std::string_view) { return sdk::ValidateResult{}; });
  // Refuses the empty text but takes `{`, so one row can show both halves of "A JSON text, or
  // empty" failing at once.
  const auto refuses_empty = sdk::ToDiagFunc(sdk::StringIsNotEmpty());
  struct SDKCase {
    const char* name;
    sdk::Schema schema;
    // Compared as a whole vector: the order of the messages counts, and an empty list means that
    // statement and check agree.
    std::vector<std::string> found;
  };
  // The values in the messages sit beside the stated bound. "From 1 to 10 bytes." over a check of
  // 1 to 20 is caught by eleven letters, one past the stated end, which the check takes. "From 1
  // to 20 bytes." over a check of 1 to 10 is caught at 19 bytes, inside the statement and refused
  // by the check.
  std::vector<SDKCase> sdk_cases{
      {"the toolkit's bounds", text(sdk::ToDiagFunc(sdk::StringLenBetween(1, 10))), {}},
      {"the toolkit's values", text(sdk::ToDiagFunc(sdk::StringInSlice({"A", "B"}, false))), {}},
      {"a bound narrower than the check's", text(sdk::Ruling("From 1 to 10 bytes.", sdk::ToDiagFunc(sdk::StringLenBetween(1, 20)))),
       {"\"From 1 to 10 bytes.\", which refuses `aaaaaaaaaaa`, and the check takes it"}},
      {"a bound wider than the check's", text(sdk::Ruling("From 1 to 20 bytes.", sdk::ToDiagFunc(sdk::StringLenBetween(1, 10)))),
       {"\"From 1 to 20 bytes.\", which takes 19 bytes, and the check refuses it"}},
      {"a number's bound", sdk::Int().Optional().Validate(sdk::Ruling("At least 3.", sdk::ToDiagFunc(sdk::IntAtLeast(1)))),
       {"\"At least 3.\", which refuses `2`, and the check takes it"}},
      {"a bound among other statements", text(sdk::Accepting({"A"}, "From 1 to 3 bytes.", sdk::ToDiagFunc(sdk::StringLenBetween(1, 5)))),
       {"\"From 1 to 3 bytes.\", and the check takes 4"}},
      {"a bound in a sentence of its own", text(sdk::Ruling("Letters only. At most 3 bytes.", sdk::ToDiagFunc(sdk::StringLenBetween(1, 5)))),
       {"\"Letters only. At most 3 bytes.\", and the check takes 4"}},
      {"a value the check refuses", text(sdk::Accepting({"A", "B"}, "", sdk::ToDiagFunc(sdk::StringInSlice({"A"}, false)))),
       {"it lists `B`, which the check refuses"}},
      {"values of a check that takes any", text(sdk::Accepting({"A"}, "", any_text)),
       {"it lists values only, and the check takes `A-unlisted` too"}},
      {"values and what else it takes", text(sdk::Accepting({"A"}, "Or any name.", any_text)), {}},
      {"not empty, of a check that takes it", text(sdk::Ruling("A JSON text, not empty.", any_text)),
       {"\"A JSON text, not empty.\", and the check takes 0", "\"A JSON text, not empty.\", and the check takes `{`"}},
      {"or empty, of a check that refuses it", text(sdk::Accepting({}, "A JSON text, or empty: then nothing is sent.", refuses_empty)),
       {"\"A JSON text, or empty: then nothing is sent.\", and the check takes `{`",
        "\"A JSON text, or empty: then nothing is sent.\", and the check refuses the empty text"}},
  };
  for (const SDKCase& c : sdk_cases) {
    // Both sides come from the same schema, so a row cannot pair one check's statement with
    // another check's behaviour.
    EXPECT_EQ(Misstated(SDKSaid(c.schema), SDKDriven("x", c.schema)), c.found) << c.name;
  }
  struct TypedCase {
    const char* name;
    std::pair<framework::ValidatorPtr, Driven> check;
    std::vector<std::string> found;
  };
  const value::Type names = value::Type::List(value::Type::String());
  // Numbers and sizes are caught as lengths are: "From 1 to 5." over a check of 1 to 9 fails at 6,
  // and "At most 2 elements." over a limit of 3 fails at 3. The last row states its bound in the
  // validator's plain description, without Accepting, and its body adds no diagnostic, so the
  // empty text passes.
  for (const TypedCase& c : std::vector<TypedCase>{
           {"the toolkit's length", typed(framework::StringLengthBetween(3, 85)), {}},
           {"the toolkit's size", typed(framework::SizeBetween(1, 2), names), {}},
           {"the toolkit's element values", typed(framework::ValuesAre({framework::StringOneOf({"a", "b"})}), names), {}},
           {"a size the check does not hold", typed(framework::Accepting({}, "At most 2 elements.", framework::SizeAtMost(3)), names),
            {"\"At most 2 elements.\", and the check takes 3"}},
           {"a number's range", typed(framework::Accepting({}, "From 1 to 5.", framework::Int64Between(1, 9)), value::Type::Number()),
            {"\"From 1 to 5.\", which refuses `6`, and the check takes it"}},
           {"values of a check that takes any", typed(framework::Accepting({"x"}, "", framework::StringLengthAtLeast(1))),
            {"it lists values only, and the check takes `x-unlisted` too"}},
           {"a description that states a bound", typed(framework::MakeValidator<framework::String>(
                "Not empty.", [](const Context&, const framework::TypedValidatorRequest<framework::String>&,
                                 value::Diagnostics*) {})),
            {"\"Not empty.\", which refuses the empty text, and the check takes it"}},
       }) {
    // The path given here has to be the one `typed` drives the check at, `x`.
    EXPECT_EQ(Misstated(TypedSaid(*c.check.first, value::AttributePath().Attr("x")), c.check.second), c.found) << c.name;
  }
}

// The reading of a JSON document's page finds a document whose page does not say what the empty
// text does, in either toolkit; a text that takes no JSON is none.
TEST(Statements, AJSONDocumentThatDoesNotSayWhatAnEmptyOneDoesIsFound) {
  const auto json_document = framework::MakeValidator<framework::String>(
      "a JSON text", [](const Context&, const framework::TypedValidatorRequest<framework::String>& r, value::Diagnostics* d) {
        // An empty text does not parse as JSON, so this validator refuses it; the two rows that
        // expect an empty document to be refused rest on that.
        if (!tivrak::json::Valid(r.config_value.ValueString()).ok()) d->AddError("invalid JSON", "", r.path);
      });
  // Here the driven path, `doc`, is an attribute the schema declares.
  const auto typed = [](std::vector<framework::ValidatorPtr> checks) {
    framework::Schema schema{.attributes = {framework::StringAttribute("doc").Optional()}};
    return TypedDriven(std::move(checks), nullptr, value::Type::String(), value::AttributePath().Attr("doc"),
                       framework::ResolvedSchema::Resolve(std::move(schema)));
  };
  // StringIsJSON lets the empty text through, unlike the typed validator above, which gives the
  // rows a document whose empty form is taken.
  const sdk::Schema or_empty = sdk::String().Optional().Validate(sdk::ToDiagFunc(sdk::StringIsJSON()));
  // Takes ordinary short words, so nothing marks it as a JSON document even though it refuses the
  // empty text.
  const sdk::Schema names = sdk::String().Optional().Validate(sdk::ToDiagFunc(sdk::StringLenBetween(1, 5)));
  const struct {
    const char* name;
    Driven checks;
    std::string said;
    // Three outcomes: no value where the check is not one for JSON, an empty string where the page
    // says enough, and otherwise the complaint followed by the page's text. "A JSON text, or
    // empty." still draws a complaint, because it allows the empty text without telling its
    // effect; adding "then nothing is sent" settles it.
    std::optional<std::string> unsaid;
  } cases[] = {
      {"typed, refused empty and said", typed({json_document}), "A JSON text, not empty.", ""},
      {"typed, refused empty, unsaid", typed({json_document}), "A JSON text.",
       "refuses an empty text without saying so: A JSON text."},
      {"typed, taken empty, unsaid", typed({framework::Any({framework::StringLengthAtMost(0), json_document})}), "",
       "takes an empty text without saying what it does: "},
      {"schema-map, taken empty and said", SDKDriven("doc", or_empty), "A JSON text, or empty: then nothing is sent.", ""},
      {"schema-map, taken empty, unsaid", SDKDriven("doc", or_empty), "A JSON text, or empty.",
       "takes an empty text without saying what it does: A JSON text, or empty."},
      {"no JSON", SDKDriven("doc", names), "", std::nullopt},
  };
  // An optional without a value differs from one that holds an empty string, so a document wrongly
  // passed over fails its row instead of looking well described.
  for (const auto& c : cases) EXPECT_EQ(EmptyDocumentUnsaid(c.checks, c.said), c.unsaid) << c.name;
}

}  // namespace
}  // namespace tivrak::docsgen
