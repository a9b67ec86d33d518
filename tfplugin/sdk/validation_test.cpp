/*
 * Checks the toolkit's validators at three depths. The first tests call a validator directly and
 * compare its exact message. The next ones put schemas into a OneResource and validate JSON
 * configurations, which also exercises required, conflicting and counted arguments, unknown values
 * and the paths of findings. The last ones read rules and accepted values back from a schema, then
 * validate with it to show that the describing wrappers leave the checks working.
 */
#include "tfplugin/sdk/validation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tfplugin/sdk/facts.h"
#include "tfplugin/sdk/test_util.h"

namespace tivrak::tfplugin::sdk {
namespace {

using testutil::OneResource;
using testutil::Summaries;

struct MessageCase {
  // Becomes part of the test's name, so it must be unique in the suite and use only letters,
  // digits and underscores.
  const char* name;
  ValidateFunc f;
  Val value;
  const char* want;  // "" = accepted
};

class ValueValidatorTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(ValueValidatorTest, Messages) {
  const MessageCase& c = GetParam();
  // The key is fixed, so each expected message that names one has "mode" in it.
  ValidateResult r = c.f(c.value, "mode");
  EXPECT_TRUE(r.warnings.empty());
  // Converted to std::string because comparing the bare pointers would compare addresses, not
  // text.
  if (std::string(c.want).empty()) {
    // The streamed part is evaluated only when the expectation fails, that is, when errors[0]
    // exists.
    EXPECT_TRUE(r.errors.empty()) << r.errors[0].Message();
  } else {
    // ASSERT rather than EXPECT, so that a wrong count ends the test before errors[0] is read.
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].Message(), c.want);
  }
}

// Cases come in pairs around an edge: 300 passes a range of 0 to 300 while -1 fails, and "ten_s"
// is refused or accepted by the ignore_case flag alone. Some validators quote the key and others
// do not, so the expected texts differ in that on purpose.
INSTANTIATE_TEST_SUITE_P(
    Toolkit, ValueValidatorTest,
    ::testing::Values(
        MessageCase{"in_slice_ok", StringInSlice({"TEN_S", "THIRTY_S"}, false), Val("TEN_S"), ""},
        MessageCase{"in_slice_case", StringInSlice({"TEN_S", "THIRTY_S"}, false), Val("ten_s"),
                    R"(expected mode to be one of ["TEN_S" "THIRTY_S"], got ten_s)"},
        MessageCase{"in_slice_ignore_case", StringInSlice({"TEN_S"}, true), Val("ten_s"), ""},
        MessageCase{"in_slice_type", StringInSlice({"a"}, false), Val(1), "expected type of mode to be string"},
        MessageCase{"range_ok", IntBetween(0, 300), Val(300), ""},
        MessageCase{"range_low", IntBetween(0, 300), Val(-1), "expected mode to be in the range (0 - 300), got -1"},
        MessageCase{"range_type", IntBetween(0, 300), Val("1"), "expected type of mode to be integer"},
        MessageCase{"int_in_slice", IntInSlice({301, 302}), Val(303), "expected mode to be one of [301 302], got 303"},
        MessageCase{"len_ok", StringLenBetween(2, 3), Val("abc"), ""},
        MessageCase{"len_bad", StringLenBetween(16, 16), Val("short"),
                    "expected length of mode to be in the range (16 - 16), got short"},
        // Two characters of two bytes each: the length counts four, as the typed check does.
        MessageCase{"len_counts_bytes", StringLenBetween(1, 2), Val("\xc3\xa9\xc3\xa9"),
                    "expected length of mode to be in the range (1 - 2), got \xc3\xa9\xc3\xa9"},
        MessageCase{"empty_ok", StringIsEmpty(), Val(""), ""},
        MessageCase{"empty_bad", StringIsEmpty(), Val("x"), R"(expected "mode" to be an empty string: got x)"},
        MessageCase{"empty_type", StringIsEmpty(), Val(1), R"(expected type of "mode" to be string)"},
        MessageCase{"not_empty_bad", StringIsNotEmpty(), Val(""), R"(expected "mode" to not be an empty string, got )"},
        MessageCase{"json_ok", StringIsJSON(), Val("{}"), ""},
        MessageCase{"json_empty_ok", StringIsJSON(), Val(""), ""},
        MessageCase{"at_least", IntAtLeast(1), Val(0), "expected mode to be at least (1), got 0"},
        MessageCase{"at_most", IntAtMost(1), Val(2), "expected mode to be at most (1), got 2"},
        MessageCase{"float_range", FloatBetween(0, 1), Val(1.5),
                    "expected mode to be in the range (0.000000 - 1.000000), got 1.500000"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ValidationTest, InvalidJsonNamesKeyAndParserMessage) {
  struct Case {
    std::string text, want;
  };
  // One case per way to fail: text that ends too soon, a wrong first byte, and nesting past the
  // limit. The 50000 brackets are never closed either, yet the depth message is expected, so the
  // limit has to be noticed before the end of the text.
  const std::vector<Case> cases = {
      {"{", "unexpected end of JSON input"},
      {"\xc3\xa9", "invalid character '\\xc3' looking for beginning of value"},
      {std::string(50000, '['), "JSON nested deeper than 10000 levels"},
  };
  for (const Case& c : cases) {
    ValidateResult r = StringIsJSON()(Val(c.text), "pragma_header");
    // The wanted text is streamed because the loop gives no other sign of which case failed.
    ASSERT_EQ(r.errors.size(), 1u) << c.want;
    EXPECT_EQ(r.errors[0].Message(), R"("pragma_header" contains an invalid JSON: )" + c.want);
  }
}

TEST(ValidationTest, DiagWrapperTakesKeyFromLastAttributeStepAndWarnsFirst) {
  ValidateDiagFunc f = ToDiagFunc([](const Val&, std::string_view key) {
    ValidateResult r;
    // The error is added before the warning, so the order checked below can only come from the
    // wrapper.
    r.errors.push_back(Error::New("e:" + std::string(key)));
    r.warnings.push_back("w:" + std::string(key));
    return r;
  });
  // Ends in an index and has two attribute names, so taking the last step or the first name would
  // both give a wrong key.
  auto path = value::AttributePath().Attr("behavior").Index(0).Attr("mode").Index(2);
  Diagnostics d = f(Val("x"), path);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].severity, value::Severity::kWarning);
  EXPECT_EQ(d[0].summary, "w:mode");
  EXPECT_EQ(d[1].summary, "e:mode");
  EXPECT_EQ(d[1].attribute, path);
  // An empty path has no attribute step, which leaves the key empty. Element 1 is the error, as
  // the warning takes element 0.
  EXPECT_EQ(f(Val("x"), value::AttributePath())[1].summary, "e:");
}

// ---- configuration validation ----

Resource Validated() {
  // Schema shared by several tests, with roughly one rule per attribute. "name" is required and
  // "a" wants at least one of "a" and "b", so the smallest accepted configuration is
  // {"name":"n","a":"x"}; other cases start from that to provoke a single rule. A new required
  // attribute here would add findings to every case that leaves it out.
  Resource r;
  r.schema = {
      {"name", String().Required()},
      {"status", String().Computed()},
      {"network", String().Optional().Validate(ToDiagFunc(StringInSlice({"STAGING", "PRODUCTION"}, false)))},
      {"emails", ListOf(String().Validate(ToDiagFunc(StringIsNotEmpty()))).Optional()},
      {"ports", ListOf(Int().Validate(IntBetween(1, 9))).Optional()},
      {"limit", Int().Optional()},
      {"obriskrc", String().Optional()},
      {"config", SetOf(Block({{"host", String().Required()}})).Optional().MaxItems(1).ConflictsWith({"obriskrc"})},
      {"contact", ListOf(String()).Optional().MinItems(1)},
      {"old", String().Optional().Deprecated("use name")},
      {"record", ListOf(Block({
                            {"reason_none", String().Optional().ExactlyOneOf(
                                                {"record.0.reason_none", "record.0.reason_other"})},
                            {"reason_other", String().Optional().ExactlyOneOf(
                                                 {"record.0.reason_none", "record.0.reason_other"})},
                        }))
                     .Optional()
                     .MaxItems(1)},
      {"a", String().Optional().AtLeastOneOf({"a", "b"})},
      {"b", String().Optional()},
  };
  return r;
}

TEST(ValidationTest, ConfigurationRules) {
  OneResource t(Validated());
  // `want` holds the summaries of all findings joined by " | ", and an empty text means the
  // configuration is accepted. The record case with both reasons set shows the join: each of the
  // two attributes reports the clash itself.
  struct Case {
    const char* config;
    const char* want;
  } cases[] = {
      {R"({"name":"n","a":"x"})", ""},
      {R"({"a":"x"})", "Missing required argument"},
      {R"({"a":"x","name":null})", "Missing required argument"},
      {R"({"name":"n","a":"x","status":"s"})", R"("status": this field cannot be set)"},
      {R"({"name":"n","a":"x","network":"prod"})", R"(expected network to be one of ["STAGING" "PRODUCTION"], got prod)"},
      {R"({"name":"n","a":"x","emails":["a",""]})", R"(expected "emails" to not be an empty string, got )"},
      // A value validator in the same slot names the element by its flattened key.
      {R"({"name":"n","a":"x","ports":[1,10]})", "expected ports.1 to be in the range (1 - 9), got 10"},
      {R"({"name":"n","a":"x","obriskrc":"f","config":[{"host":"h"}]})", R"("config": conflicts with obriskrc)"},
      {R"({"name":"n","a":"x","config":[]})", ""},
      {R"({"name":"n","a":"x","config":[{"host":"h"},{"host":"i"}]})",
       "config: attribute supports 1 item maximum, config has 2 declared"},
      {R"({"name":"n","a":"x","contact":[]})", "contact: attribute supports 1 item as a minimum, config has 0 declared"},
      {R"({"name":"n","a":"x","old":"v"})", "Argument is deprecated"},
      {R"({"name":"n","a":"x","record":[{"reason_none":"x"}]})", ""},
      {R"({"name":"n","a":"x","record":[{"reason_none":"x","reason_other":"y"}]})",
       "\"record.0.reason_none\": only one of `record.0.reason_none,record.0.reason_other` can be specified, but "
       "`record.0.reason_none,record.0.reason_other` were specified. | \"record.0.reason_other\": only one of "
       "`record.0.reason_none,record.0.reason_other` can be specified, but `record.0.reason_none,record.0.reason_other` "
       "were specified."},
      {R"({"name":"n"})", "\"a\": one of `a,b` must be specified"},
      // Whole numbers no int64 holds are refused before anything reads them (and wraps them).
      {R"({"name":"n","a":"x","limit":-9223372036854775808})", ""},
      {R"({"name":"n","a":"x","limit":9223372036854775808})", "Invalid Attribute Value"},
      {R"({"name":"n","a":"x","limit":1e308})", "Invalid Attribute Value"},
      {R"({"name":"n","a":"x","ports":[1,-1e19]})", "Invalid Attribute Value"},
  };
  for (const auto& c : cases) {
    // Compares the complete joined text, so an extra finding fails a case just as a missing one
    // does.
    EXPECT_EQ(Summaries(t.Validate(t.J(c.config))), c.want) << c.config;
  }
}

// `null` for a required argument, at the top or within a block, is refused while the configuration
// is validated, naming it by its key, at its path.
TEST(ValidationTest, ANullRequiredArgumentIsMissing) {
  Resource r;
  // "note" is optional beside the required "port", which lets the first case show that null is
  // refused only where a value is required.
  r.schema = {{"name", String().Required()},
              {"rule", ListOf(Block({{"port", Int().Required()}, {"note", String().Optional()}})).Optional()}};
  OneResource t(r);
  struct Case {
    // The third case has a good block before the bad one, so both the key and the path must carry
    // index 1, not 0.
    const char* config;
    const char* key;  // the argument refused; "" when none is
    const char* path;
  } cases[] = {
      {R"({"name":"n","rule":[{"port":1,"note":null}]})", "", ""},
      {R"({"name":null})", "name", "name"},
      {R"({"name":"n","rule":[{"port":1},{"port":null}]})", "rule.1.port", "rule[1].port"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    const Diagnostics d = t.Validate(t.J(c.config));
    if (std::string(c.key).empty()) {
      EXPECT_TRUE(d.empty()) << Summaries(d);
      // An accepted configuration has no finding to look into, so the checks below are skipped.
      continue;
    }
    ASSERT_EQ(d.size(), 1u) << Summaries(d);
    EXPECT_EQ(d[0].summary, "Missing required argument");
    // The detail spells the key in flattened form, "rule.1.port", while the path further down
    // prints as "rule[1].port".
    EXPECT_EQ(d[0].detail, "The argument \"" + std::string(c.key) + "\" is required, but no definition was found.");
    // The path is optional; this stops the test before an empty one is dereferenced.
    ASSERT_TRUE(d[0].attribute.has_value());
    EXPECT_EQ(d[0].attribute->ToString(), c.path);
  }
}

TEST(ValidationTest, WholeNumbersOutsideTheInt64RangeNameTheAttributeAndTheNumber) {
  OneResource t(Validated());
  // Middle part of the detail, put between the attribute's path and the offending number. It opens
  // with a space because it follows the path directly.
  const std::string range = " value must be a whole number from -9223372036854775808 to 9223372036854775807, got: ";
  Diagnostics top = t.Validate(t.J(R"({"name":"n","a":"x","limit":1e308})"));
  ASSERT_EQ(top.size(), 1u);
  // The number is printed in exponent form with a sign, so 1e308 comes back as 1e+308.
  EXPECT_EQ(top[0].detail, "Attribute limit" + range + "1e+308");
  EXPECT_EQ(top[0].attribute->ToString(), "limit");
  // -1e19 lies below the smallest int64, about -9.22e18. The elements of "ports" also have a 1 to
  // 9 check, yet just one finding is expected: the number is refused before that check could add
  // its own.
  Diagnostics element = t.Validate(t.J(R"({"name":"n","a":"x","ports":[1,-1e19]})"));
  ASSERT_EQ(element.size(), 1u);
  // The element is named by its path, "ports[1]", unlike the flattened "ports.1" that a value
  // validator's message uses.
  EXPECT_EQ(element[0].detail, "Attribute ports[1]" + range + "-1e+19");
}

TEST(ValidationTest, ElementPathsAndUnknownsSkipped) {
  OneResource t(Validated());
  Diagnostics d = t.Validate(t.J(R"({"name":"n","a":"x","emails":["ok",""]})"));
  ASSERT_EQ(d.size(), 1u);
  // The message for this element names only "emails", so the path is what tells the user which
  // element is wrong.
  EXPECT_EQ(d[0].attribute->ToString(), "emails[1]");

  // Each unknown would break a rule if it were judged as a value or as missing: "network" has a
  // one-of check, "a" is needed by its at-least-one rule, and "config" conflicts with the
  // "obriskrc" set here. No finding may appear while they are unknown.
  value::Value cfg = t.J(R"({"name":"n","obriskrc":"f"})")
                         .WithAttr("network", value::Value::Unknown(value::Type::String()))
                         .WithAttr("a", value::Value::Unknown(value::Type::String()))
                         .WithAttr("config", value::Value::Unknown(*testutil::TypeOf(t.res).AttributeType("config")));
  EXPECT_EQ(Summaries(t.Validate(cfg)), "");
}

// Checks that word their findings without a path, as many shared ones do.
Diagnostics Pathless(const Val& v, const value::AttributePath&) {
  // Returns two findings for "bad" and none otherwise, so each bad value must show up as its path
  // twice.
  if (v.String() != "bad") return {};
  return {Diagnostic::Warning("looks odd"), Diagnostic::Error("provided value cannot be blank")};
}

TEST(ValidationTest, EveryFindingOfAnAttributesCheckCarriesThatAttributesPath) {
  Resource r;
  // The same check sits on a top attribute, inside a list block and on set elements, to cover the
  // different ways a path is built.
  r.schema = {
      {"code", String().Optional().Validate(Pathless)},
      {"rule", ListOf(Block({{"mode", String().Optional().Validate(Pathless)}})).Optional()},
      {"tags", SetOf(String().Validate(Pathless)).Optional()},
      // A finding placed elsewhere stays where its check put it.
      {"pair", String().Optional().Validate([](const Val&, const value::AttributePath&) {
         // Sets a path of its own, which must survive: the finding for "pair" is expected at
         // "code".
         return Diagnostics{Diagnostic::Error("needs code", "", value::AttributePath().Attr("code"))};
       })},
      {"a", String().Optional().AtLeastOneOf({"a", "b"})},
      {"b", String().Optional()},
  };
  OneResource t(r);
  struct Case {
    const char* config;
    // A bad set element is reported at "tags" itself, with no index, while a list block gives
    // "rule[1].mode". The empty configuration yields "a", the attribute that carries the
    // at-least-one rule.
    std::vector<std::string> paths;  // one per finding
  } cases[] = {
      {R"({"a":"x","code":"bad"})", {"code", "code"}},
      {R"({"a":"x","rule":[{"mode":"ok"},{"mode":"bad"}]})", {"rule[1].mode", "rule[1].mode"}},
      {R"({"a":"x","tags":["bad"]})", {"tags", "tags"}},
      {R"({"a":"x","pair":"y"})", {"code"}},
      {R"({})", {"a"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> paths;
    for (const Diagnostic& d : t.Validate(t.J(c.config))) {
      // A finding without a path becomes "-", which matches no expected path, so the case fails
      // with a readable difference instead of reading an empty optional.
      paths.push_back(d.attribute ? d.attribute->ToString() : "-");
    }
    EXPECT_EQ(paths, c.paths) << c.config;
  }
}

TEST(ValidationTest, RawConfigValidatorsSeeTheConfiguration) {
  Resource r;
  r.schema = {{"protocol", Int().Optional()}};
  // Receives the whole configuration as a raw value, so the check has to deal with unknown and
  // null attributes itself.
  r.validate_raw_resource_config_funcs = {[](const Context&, const value::Value& cfg) {
    Diagnostics d;
    value::Value p = cfg.GetAttr("protocol");
    // The order matters: the number is read only after the value is found to be known and not
    // null.
    if (p.IsKnown() && !p.IsNull() && p.AsNumber().ToInt64() != 3) {
      d.AddError("protocol must be 3", "", value::AttributePath().Attr("protocol"));
    }
    return d;
  }};
  OneResource t(r);
  // 4 is refused with the function's own text and 3 passes, which shows that the function ran and
  // saw the configured value.
  EXPECT_EQ(Summaries(t.Validate(t.J(R"({"protocol":4})"))), "protocol must be 3");
  EXPECT_EQ(Summaries(t.Validate(t.J(R"({"protocol":3})"))), "");
}

// What a warning-only check reports is shown, and never refuses: an error of it is a warning.
TEST(ValidationTest, WarningOnlyConfigChecksRefuseNothing) {
  Resource r;
  r.schema = {{"protocol", Int().Optional()}};
  // Registered in the warning-only list, in contrast to the test above, though it too calls
  // AddError.
  r.warn_raw_resource_config_funcs = {[](const Context&, const value::Value& cfg) {
    Diagnostics d;
    // An argument left out reads as null, so the empty configuration at the end yields nothing.
    if (!cfg.GetAttr("protocol").IsNull()) {
      d.AddError("protocol is not used", "", value::AttributePath().Attr("protocol"));
    }
    return d;
  }};
  OneResource t(r);
  const Diagnostics warned = t.Validate(t.J(R"({"protocol":4})"));
  ASSERT_EQ(warned.size(), 1u);
  // The check added an error; the severity must have been lowered on the way out, with the summary
  // kept as it was.
  EXPECT_EQ(warned[0].severity, value::Severity::kWarning);
  EXPECT_EQ(warned[0].summary, "protocol is not used");
  EXPECT_FALSE(warned.HasError());
  EXPECT_TRUE(t.Validate(t.J(R"({})")).empty());
}

// Bound checks state their rule from their own bounds, behind either wrapper.
TEST(ValidationTest, BoundChecksTellTheirRule) {
  // Rows mix validators set directly with ones passed through ToDiagFunc, because RuleText reaches
  // the rule by a different route for each. A one-of check and a schema without a validator both
  // give an empty rule; the values of the former are read with AllowedValues instead.
  const struct {
    Schema s;
    const char* rule;
  } rows[] = {
      {String().Validate(StringLenBetween(3, 85)), "From 3 to 85 bytes."},
      {String().Validate(ToDiagFunc(StringIsNotEmpty())), "Not empty."},
      {String().Validate(StringIsJSON()), "A JSON text, or empty."},
      {Int().Validate(IntBetween(1, 9)), "From 1 to 9."},
      {Int().Validate(ToDiagFunc(IntAtLeast(0))), "At least 0."},
      {Int().Validate(IntAtMost(9)), "At most 9."},
      {Float().Validate(FloatBetween(-1, 99.5)), "From -1 to 99.5."},
      // A product's own check with the rule it states.
      {String().Validate(Ruling("A path ending in `.json`.", [](const Val&, std::string_view) { return ValidateResult{}; })),
       "A path ending in `.json`."},
      {Int().Validate(Ruling("From 30 to 3600.", ValidateDiagFunc([](const Val&, const value::AttributePath&) {
         return Diagnostics{};
       }))),
       "From 30 to 3600."},
      {String().Validate(StringInSlice({"IP"}, false)), ""},
      {String(), ""},
  };
  // Reads the text without running any check, so the two product checks that accept everything are
  // enough here.
  for (const auto& r : rows) EXPECT_EQ(RuleText(r.s), r.rule);
  // The checks refuse what they refused before.
  OneResource t(Resource{.schema = {{"n", Int().Optional().Validate(IntBetween(1, 9))}}});
  // 10 is just past the upper bound and 9 is the bound itself, so the pair also pins that the
  // range is inclusive.
  EXPECT_EQ(Summaries(t.Validate(t.J(R"({"n":10})"))), "expected n to be in the range (1 - 9), got 10");
  EXPECT_EQ(Summaries(t.Validate(t.J(R"({"n":9})"))), "");
}

TEST(ValidationTest, OneOfValidatorsTellTheValuesTheyAccept) {
  using V = std::vector<std::string>;
  // Values come back in the order they were given, not sorted: "IP" stays before "GEO".
  EXPECT_EQ(AllowedValues(String().Validate(StringInSlice({"IP", "GEO"}, false))), (V{"IP", "GEO"}));
  // Goes through PathValidator and DiagOfValue before reaching the list. Only the spelling given
  // is returned; that case is ignored is not told.
  EXPECT_EQ(AllowedValues(String().Validate(ToDiagFunc(StringInSlice({"A"}, true)))), (V{"A"}));
  EXPECT_EQ(AllowedValues(Int().Validate(IntInSlice({4, 6}))), (V{"4", "6"}));
  // A range is not spelled out as 1, 2, 3: only one-of checks list values, and a range speaks
  // through RuleText.
  EXPECT_EQ(AllowedValues(Int().Validate(IntBetween(1, 3))), V{});
  EXPECT_EQ(AllowedValues(String()), V{});
  // The wrapped check still refuses what it refused before.
  OneResource t(Resource{.schema = {{"type", String().Optional().Validate(ToDiagFunc(StringInSlice({"IP"}, false)))}}});
  EXPECT_EQ(Summaries(t.Validate(t.J(R"({"type":"GEO"})"))), "expected type to be one of [\"IP\"], got GEO");
  EXPECT_EQ(Summaries(t.Validate(t.J(R"({"type":"IP"})"))), "");
}

TEST(ValidationTest, AnAcceptingCheckTellsWhatItTakesAndStillRefuses) {
  // Accepts one fixed value and an open family by prefix. The second part cannot be listed, which
  // is what the extra sentence of Accepting is for.
  const ValidateDiagFunc only_ip = [](const Val& v, const value::AttributePath& path) {
    Diagnostics d;
    if (v.String() != "IP" && !v.String().starts_with("list_")) d.AddError("not an IP list", "", path);
    return d;
  };
  const Schema s = String().Optional().Validate(Accepting({"IP"}, "Or `list_` followed by a list ID.", only_ip));
  // Only the literal value is listed; the prefix form appears in AcceptedText alone.
  EXPECT_EQ(AllowedValues(s), std::vector<std::string>{"IP"});
  EXPECT_EQ(AcceptedText(s), "Or `list_` followed by a list ID.");
  // A value validator says nothing beyond its one-of values.
  EXPECT_EQ(AcceptedText(String().Validate(StringInSlice({"IP"}, false))), "");
  // The same check without Accepting around it has no text to give, since nothing is worked out
  // from the check itself.
  EXPECT_EQ(AcceptedText(String().Validate(only_ip)), "");
  OneResource t(Resource{.schema = {{"type", s}}});
  EXPECT_EQ(Summaries(t.Validate(t.J(R"({"type":"GEO"})"))), "not an IP list");
  // "list_7" is not among the listed values and still passes, so the list describes the check and
  // does not limit it.
  EXPECT_EQ(Summaries(t.Validate(t.J(R"({"type":"list_7"})"))), "");
}

}  // namespace
}  // namespace tivrak::tfplugin::sdk
