/*
 * Exercises the rules, the Errors map, its two text layouts and explained validation by comparing
 * the message of each result with the expected text, where "" stands for a pass. Small records and
 * an enumeration with their own Validate feed the nested cases, which shows how a rule's verdict
 * and a value's own verdict combine. The explaining cases share one larger record: Valid() fills
 * it, Explain() validates it while an Explaining guard is alive and indexes the answer by path,
 * and Described() turns a member's rules into text. The guard has to be gone before ordinary
 * verdicts are read again.
 */
#include "base/validate.h"

#include <gtest/gtest.h>

namespace tivrak::validation {
namespace {

// What a validation result reads as: "" when it passed.
std::string Text(const Status& s) { return s.ok() ? "" : s.error().Message(); }

// An enumeration for the nested cases: a text with its own Validate, so validating a Network runs
// the given rules first and then this check.
struct Network : json::NamedString {
  using NamedString::NamedString;
  Status Validate() const {
    // The message is put together on each call, before In has looked at the value. For an empty
    // value it goes unused, since In lets that pass.
    return Apply(*this,
                 In({"STAGING", "PRODUCTION"})
                     .Error("value '" + value + "' is invalid. Must be one of: 'STAGING' or 'PRODUCTION'"));
  }
};

// Its two fields fail independently, so one Item can yield zero, one or two entries. Item{} fails
// on Label alone: a count of 0 is empty to Max and passes.
struct Item {
  std::string label;
  int count = 0;
  Status Validate() const {
    // The qualified name is needed: inside the struct a plain Validate finds the member function,
    // which takes no arguments and hides the free one.
    return Errors{{"Label", validation::Validate(label, Required())},
                  {"Count", validation::Validate(count, Max(10))}}
        .Filter();
  }
};

// Has no Validate of its own, so the tests validate its members one at a time.
struct Request {
  std::string config_id;
  std::optional<Item> body;
  json::List<Item> items;
  json::List<Network> networks;
};

// Each row's validation runs while the table is built, and the loop at the end only compares
// texts. The validated temporaries die with their row, so a row keeps the finished Status and not
// a view of the value.
TEST(RulesTest, EachRuleOnItsValues) {
  struct Case {
    std::string name;
    Status got;
    std::string want;
  };
  using OptS = std::optional<std::string>;
  using Strings = json::List<std::string>;
  // Some rows rest on details. Item{} passes Required because a record never counts as empty, and
  // its own Validate then refuses Label. Validate(0, Min(1)) passes because 0 is empty, while -1
  // is refused. The bytes C3 A9 C3 A9 are four bytes but two characters, so Length(1, 2) refuses
  // them and RuneLength(1, 2) accepts them. The cut sequence E2 82 counts as two characters, one
  // too many for RuneLength(1, 1).
  const std::vector<Case> cases = {
      {"required empty text", Validate(std::string(), Required()), "cannot be blank"},
      {"required zero", Validate(0, Required()), "cannot be blank"},
      {"required false", Validate(false, Required()), "cannot be blank"},
      {"required absent", Validate(OptS(), Required()), "cannot be blank"},
      {"required present empty", Validate(OptS(""), Required()), "cannot be blank"},
      {"required never-set list", Validate(Strings(), Required()), "cannot be blank"},
      {"required empty list", Validate(Strings::Empty(), Required()), "cannot be blank"},
      {"required zero time", Validate(Time(), Required()), "cannot be blank"},
      {"required record runs its own rules", Validate(Item{}, Required()), "Label: cannot be blank."},
      {"required text", Validate(std::string("x"), Required()), ""},
      {"required negative", Validate(-1, Required()), ""},
      {"not nil absent", Validate(std::optional<bool>(), NotNil()), "is required"},
      {"not nil false", Validate(std::optional<bool>(false), NotNil()), ""},
      {"not nil never-set list", Validate(Strings(), NotNil()), "is required"},
      {"not nil empty list", Validate(Strings::Empty(), NotNil()), ""},
      {"not nil plain zero", Validate(0, NotNil()), ""},
      {"nil present empty", Validate(OptS(""), Nil()), "must be blank"},
      {"nil absent", Validate(OptS(), Nil()), ""},
      {"empty text", Validate(std::string("x"), Empty()), "must be blank"},
      {"empty passes empty", Validate(std::string(), Empty()), ""},
      {"nil or not empty", Validate(OptS(""), NilOrNotEmpty()), "cannot be blank"},
      {"nil or not empty absent", Validate(OptS(), NilOrNotEmpty()), ""},
      {"in", Validate(std::string("C"), In({"A", "B"})), "must be a valid value"},
      {"in empty", Validate(std::string(), In({"A", "B"})), ""},
      {"in member", Validate(std::string("B"), In({"A", "B"})), ""},
      {"in ints", Validate(3, In({1, 2})), "must be a valid value"},
      {"in ints zero", Validate(0, In({1, 2})), ""},
      {"in named", Validate(Network("STAGING"), In({"STAGING"})), ""},
      {"not in", Validate(std::string("A"), NotIn({"A"})), "must not be in list"},
      {"match", Validate(std::string("12a"), Match("^[0-9]+$")), "must be in a valid format"},
      {"match empty", Validate(std::string(), Match("^[0-9]+$")), ""},
      {"match is unanchored", Validate(std::string("a b"), Match(R"(\S)")), ""},
      {"match blanks", Validate(std::string("  \t"), Match(R"(\S)")), "must be in a valid format"},
      {"length between", Validate(std::string("abcdef"), Length(1, 5)), "the length must be between 1 and 5"},
      {"length exactly", Validate(std::string("ab"), Length(3, 3)), "the length must be exactly 3"},
      {"length at most", Validate(std::string("abc"), Length(0, 2)), "the length must be no more than 2"},
      {"length at least", Validate(std::string("a"), Length(2, 0)), "the length must be no less than 2"},
      {"length none", Validate(std::string("a"), Length(0, 0)), "the value must be empty"},
      {"length of a list", Validate(Strings{"a", "b", "c"}, Length(1, 2)),
       "the length must be between 1 and 2"},
      {"length empty", Validate(std::string(), Length(2, 3)), ""},
      {"length counts bytes", Validate(std::string("\xC3\xA9\xC3\xA9"), Length(1, 2)),
       "the length must be between 1 and 2"},
      {"rune length", Validate(std::string("\xC3\xA9\xC3\xA9"), RuneLength(1, 2)), ""},
      // Each byte of a broken sequence counts as one character.
      {"rune length of a cut sequence", Validate(std::string("\xE2\x82"), RuneLength(1, 1)),
       "the length must be exactly 1"},
      {"rune length of stray continuations", Validate(std::string("\x80\x80\x80"), RuneLength(1, 2)),
       "the length must be between 1 and 2"},
      {"min zero passes", Validate(0, Min(1)), ""},
      {"min", Validate(-1, Min(1)), "must be no less than 1"},
      {"min negative", Validate(-181, Min(-180)), "must be no less than -180"},
      {"min float", Validate(0.0005, Min(0.001)), "must be no less than 0.001"},
      {"min exclusive", Validate(5, Min(5).Exclusive()), "must be greater than 5"},
      {"max", Validate(int64_t{3601}, Max(3600)), "must be no greater than 3600"},
      {"max unsigned", Validate(uint16_t{101}, Max(100)), "must be no greater than 100"},
      {"max exclusive", Validate(100, Max(100).Exclusive()), "must be less than 100"},
      {"max absent", Validate(std::optional<int>(), Max(1)), ""},
      {"max present", Validate(std::optional<int>(2), Max(1)), "must be no greater than 1"},
      {"digits", Validate(std::string("12a"), Digit()), "must contain digits only"},
      {"digits pass", Validate(std::string("0123"), Digit()), ""},
      {"email", Validate(std::string("a@b.co"), EmailFormat()), ""},
      {"email without at", Validate(std::string("ab.co"), EmailFormat()), "must be a valid email address"},
      {"email without dot", Validate(std::string("a@b"), EmailFormat()), "must be a valid email address"},
      {"email double dot", Validate(std::string("a..b@c.de"), EmailFormat()),
       "must be a valid email address"},
      {"date", Validate(std::string("yesterday"), DateRFC3339()), "must be a valid date"},
      {"date pass", Validate(std::string("2024-01-01T00:00:00Z"), DateRFC3339()), ""},
      {"own message with parameter", Validate(1, Min(2).Error("at least {{.threshold}} please")),
       "at least 2 please"},
      {"own message", Validate(std::string("x"), In({"A"}).Error("must be A")), "must be A"},
  };
  // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it; the row's name
  // tells which one failed.
  for (const Case& c : cases) EXPECT_EQ(Text(c.got), c.want) << c.name;
}

TEST(RulesTest, FreeFormValuesAreJudgedByWhatTheyHold) {
  struct Case {
    std::string name;
    Status got;
    std::string want;
  };
  // The text handed in must be valid JSON, as the parse result is dereferenced straight away.
  auto j = [](const char* text) { return *json::Any::Parse(text); };
  // A default json::Any is null and so counts as absent: Required and NotNil refuse it,
  // NilOrNotEmpty and In let it pass. The number 0.5 has to be judged as a fraction, because cut
  // down to 0 it would be empty and pass Min(1). An array's entries are keyed by position and an
  // object's by member name, hence "1:" and "k:".
  const std::vector<Case> cases = {
      {"required null", Validate(json::Any(), Required()), "cannot be blank"},
      {"not nil null", Validate(json::Any(), NotNil()), "is required"},
      {"nil or not empty null", Validate(json::Any(), NilOrNotEmpty()), ""},
      {"required empty text", Validate(j(R"("")"), Required()), "cannot be blank"},
      {"required zero", Validate(j("0"), Required()), "cannot be blank"},
      {"required false", Validate(j("false"), Required()), "cannot be blank"},
      {"required empty object", Validate(j("{}"), Required()), "cannot be blank"},
      {"required text", Validate(j(R"("x")"), Required()), ""},
      {"required object", Validate(j(R"({"a":1})"), Required()), ""},
      {"in", Validate(j(R"("C")"), In({"A", "B"})), "must be a valid value"},
      {"max", Validate(j("101"), Max(100)), "must be no greater than 100"},
      {"min float", Validate(j("0.5"), Min(1)), "must be no less than 1"},
      {"length of an array", Validate(j("[1,2,3]"), Length(1, 2)), "the length must be between 1 and 2"},
      {"each array entry", Validate(j(R"(["a",""])"), Each({Required()})), "1: cannot be blank."},
      {"each object member", Validate(j(R"({"k":"","m":"x"})"), Each({Required()})), "k: cannot be blank."},
      {"in passes null", Validate(json::Any(), In({"A"})), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(c.got), c.want) << c.name;
}

TEST(RulesTest, FirstFailureWinsAndConditionsAndCustomChecks) {
  // Length lets an empty text pass, so the refusal here can only be Required's. In the next check
  // "a" gets past Required and fails on its one byte against a minimum of two.
  EXPECT_EQ(Text(Validate(std::string(), Required(), Length(2, 3))), "cannot be blank");
  EXPECT_EQ(Text(Validate(std::string("a"), Required(), Length(2, 3))), "the length must be between 2 and 3");

  EXPECT_EQ(Text(Validate(std::string(), When(true, {Required()}))), "cannot be blank");
  // With the condition false and no other branch given, no rule applies and the empty text passes.
  EXPECT_EQ(Text(Validate(std::string(), When(false, {Required()}))), "");
  // The second list is the one in force here, and Nil refuses the text because it is present.
  EXPECT_EQ(Text(Validate(std::optional<std::string>("x"), When(false, {}, {Nil()}))), "must be blank");

  int calls = 0;
  // The closure refuses whatever it is given, so its message shows that it was reached. It counts
  // through a reference, and copies of the rule share one impl, so both validations below add to
  // the same counter.
  auto check = By([&]() -> Status {
    ++calls;
    return Error::New("must start with 'deny_custom_'");
  });
  EXPECT_EQ(Text(Validate(std::string("x"), check)), "must start with 'deny_custom_'");
  EXPECT_EQ(Text(Validate(std::string(), Required(), check)), "cannot be blank");
  // The first validation reached the closure once; the second stopped at Required and left the
  // count at 1.
  EXPECT_EQ(calls, 1) << "rules after the first failure do not run";
}

TEST(RulesTest, NestedRecordsListsAndEnumerations) {
  Request r;
  // An absent optional becomes a nil value that carries no Validate to call, so without rules
  // there is nothing to refuse it.
  EXPECT_EQ(Text(Validate(r.body)), "") << "an absent record is not validated";
  EXPECT_EQ(Text(Validate(r.body, Required())), "cannot be blank");

  // Breaks both fields at once: the label is empty and 11 is over the limit of 10.
  r.body = Item{"", 11};
  Status body = Validate(r.body, Required());
  ASSERT_FALSE(body.ok());
  // Stops the test when the record is missing, as the next check is about the text such a map
  // renders.
  ASSERT_NE(body.error().Record<Errors>(), nullptr) << "a nested failure is a map";
  // Count comes before Label although Item lists Label first, because the map orders its entries
  // by key.
  EXPECT_EQ(Text(body), "Count: must be no greater than 10; Label: cannot be blank.");

  // Position 0 passes and leaves no trace in the text. The nested maps keep their own closing "."
  // inside the parentheses and the outer map adds its own, which gives the ".)." at the end.
  r.items = {Item{"a", 1}, Item{"", 1}, Item{"c", 99}};
  EXPECT_EQ(Text(Validate(r.items)),
            "1: (Label: cannot be blank.); 2: (Count: must be no greater than 10.).");

  // An enumeration's failure is a plain message and not a map, so it stands after its position
  // without parentheses. The second entry differs from a listed choice only in letter case.
  r.networks = {Network("STAGING"), Network("staging")};
  EXPECT_EQ(Text(Validate(r.networks, Required())),
            "1: value 'staging' is invalid. Must be one of: 'STAGING' or 'PRODUCTION'.");
  EXPECT_EQ(Text(Validate(Network(), Required())), "cannot be blank");
  EXPECT_EQ(Text(Validate(Network())), "") << "the enumeration's own rule lets an empty value pass";

  // A pointer to an interface: absent, or validated by the kind it points to.
  struct Kind {
    virtual ~Kind() = default;
    // ValueOf sees the static type Kind, and the call it stores goes through this virtual
    // function, so the override of the object pointed to is what runs. It must stay const, since
    // values are validated through const references.
    virtual Status Validate() const = 0;
  };
  struct Named final : Kind {
    std::string name;
    Status Validate() const override { return Errors{{"Name", validation::Validate(name, Required())}}.Filter(); }
  };
  std::shared_ptr<const Kind> kind;
  // A null pointer is absent, like an empty optional: it passes without rules and fails Required
  // just below.
  EXPECT_EQ(Text(Validate(kind)), "");
  EXPECT_EQ(Text(Validate(kind, Required())), "cannot be blank");
  // Now there is a record, which Required never finds empty, so the refusal comes from Named's own
  // check of its empty name.
  kind = std::make_shared<Named>();
  EXPECT_EQ(Text(Validate(kind, Required())), "Name: cannot be blank.");

  json::List<std::string> tags{"a", "", "b", ""};
  // Each goes on after a refused element, so positions 1 and 3 are both reported, in contrast to
  // the rules of one value, which stop at the first failure.
  EXPECT_EQ(Text(Validate(tags, Each({Required()}))), "1: cannot be blank; 3: cannot be blank.");
  EXPECT_EQ(Text(Validate(json::List<std::string>(), Each({Required()}))), "");
  std::map<std::string, int> limits{{"a", 5}, {"b", 50}};
  EXPECT_EQ(Text(Validate(limits, Each({Max(10)}))), "b: must be no greater than 10.");
  // A text has no elements to walk, so Each refuses the value itself with a plain message, not
  // with a map of positions.
  EXPECT_EQ(Text(Validate(std::string("x"), Each({Required()}))),
            "must be an iterable (map, slice or array)");
}

TEST(ErrorsTest, OneLineTextAndFilter) {
  // Given out of name order and with one passed field, so the text below shows both the sorting
  // and the skipping of Name.
  Errors e{{"Version", Validate(0, Required())}, {"ConfigID", Validate(0, Required())}, {"Name", Ok()}};
  EXPECT_EQ(e.Message(), "ConfigID: cannot be blank; Version: cannot be blank.");

  Status filtered = e.Filter();
  ASSERT_FALSE(filtered.ok());
  const Errors* rec = filtered.error().Record<Errors>();
  ASSERT_NE(rec, nullptr);
  // Name passed and was dropped by Filter(), which leaves ConfigID and Version.
  EXPECT_EQ(rec->entries().size(), 2u);
  // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
  // comma inside them would split the macro's argument in two.
  EXPECT_TRUE((Errors{{"a", Ok()}}.Filter().ok()));
  EXPECT_TRUE(Errors{}.Filter().ok());

  // Wraps the failure in a further message. The text gains a prefix, and the map must still be
  // found from the outer error.
  Error wrapped = Errorf("{}: {}", Error::New("struct validation"), filtered.error());
  EXPECT_EQ(wrapped.Message(), "struct validation: ConfigID: cannot be blank; Version: cannot be blank.");
  EXPECT_NE(As<Errors>(wrapped), nullptr) << "callers reach the map through wrapping";

  // The inner map drops its passed "d" before it is placed under "b", so only "c" shows between
  // the parentheses.
  Errors nested{{"a", Validate(std::string(), Required())},
                {"b", Errors{{"c", Validate(std::string(), Required())}, {"d", Ok()}}.Filter()}};
  EXPECT_EQ(nested.Message(), "a: cannot be blank; b: (c: cannot be blank.).");
}

TEST(RulesTest, OneOfMessageNamesTheValueAndTheChoices) {
  EXPECT_EQ(OneOfMessage("QA", {"STAGING", "PRODUCTION"}),
            "value 'QA' is invalid. Must be one of: 'STAGING' or 'PRODUCTION'");
  EXPECT_EQ(OneOfMessage("x", {"A", "B", "C"}), "value 'x' is invalid. Must be one of: 'A', 'B' or 'C'");
  EXPECT_EQ(OneOfMessage("x", {"A"}), "value 'x' is invalid. Must be one of: 'A'");
  // A value with template braces is shown as it is.
  std::string v = "{{.threshold}}";
  // The finished text goes in through Error(), which takes a template, so the braces that came
  // from the value have to get through In's rendering unchanged.
  EXPECT_EQ(Text(Validate(v, In({"A", "B"}).Error(OneOfMessage(v, {"A", "B"})))),
            "value '{{.threshold}}' is invalid. Must be one of: 'A' or 'B'");
}

TEST(RulesTest, OneOfWritesItsMessageFromTheList) {
  struct Case {
    std::string name;
    Status got;
    std::string want;
  };
  // The separator goes between the choices except the last two, which " or " joins in any case;
  // passing " or " therefore gives 'A' or 'B' or 'C'. Choices given as numbers are quoted like
  // texts. A value that reads {{.value}} is put in once and not expanded again, while the same
  // words in an Error() template are replaced by the value.
  const std::vector<Case> cases = {
      {"one", Validate(std::string("x"), OneOf({"A"})), "value 'x' is invalid. Must be one of: 'A'"},
      {"two", Validate(std::string("x"), OneOf({"A", "B"})), "value 'x' is invalid. Must be one of: 'A' or 'B'"},
      {"three", Validate(std::string("x"), OneOf({"A", "B", "C"})),
       "value 'x' is invalid. Must be one of: 'A', 'B' or 'C'"},
      {"or everywhere", Validate(std::string("x"), OneOf({"A", "B", "C"}, " or ")),
       "value 'x' is invalid. Must be one of: 'A' or 'B' or 'C'"},
      {"a listed value", Validate(std::string("B"), OneOf({"A", "B"})), ""},
      {"letter case counts", Validate(std::string("a"), OneOf({"A"})), "value 'a' is invalid. Must be one of: 'A'"},
      {"empty passes", Validate(std::string(), OneOf({"A"})), ""},
      {"an enumeration", Validate(Network("QA"), OneOf({"STAGING", "PRODUCTION"})),
       "value 'QA' is invalid. Must be one of: 'STAGING' or 'PRODUCTION'"},
      {"numbers", Validate(7, OneOf({1, 2})), "value '7' is invalid. Must be one of: '1' or '2'"},
      {"braces in the value are shown as they are", Validate(std::string("{{.value}}"), OneOf({"A"})),
       "value '{{.value}}' is invalid. Must be one of: 'A'"},
      {"own message", Validate(std::string("x"), OneOf({"A"}).Error("no")), "no"},
      {"own message with the value", Validate(std::string("x"), OneOf({"A"}).Error("not {{.value}}")), "not x"},
  };
  for (const Case& c : cases) {
    // Adds the row's name to a failure reported inside this pass of the loop.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Text(c.got), c.want);
  }
}

TEST(RulesTest, ValidateMacroNamesTheMemberOnce) {
  // The member names matter here: the macro turns them into the keys of the Errors map, so
  // renaming a member changes the expected texts.
  struct Group {
    int64_t GroupID = 0;
    std::optional<Item> Body;
    // Body is given without rules, and the macro then leaves out the comma after the member, so
    // Validate is called with the value alone.
    Status Check() const { return Errors{TIVRAK_VALIDATE(GroupID, Required()), TIVRAK_VALIDATE(Body)}.Filter(); }
  };
  // Body is absent and passes, which leaves the zero GroupID as the one failure.
  EXPECT_EQ(Text(Group{}.Check()), "GroupID: cannot be blank.");
  EXPECT_EQ(Text(Group{5, Item{}}.Check()), "Body: (Label: cannot be blank.).") << "without rules: its own Validate";
}

// A failure made without any rule, so the layout tests choose the exact message under each key.
Status Plain(const std::string& message) { return Error::New(message); }

TEST(ErrorsTest, BlockLayoutOfParseValidationErrors) {
  // Colour fails; Items[0] is a record that fails, Items[1] passed; Owner is a record; Zones is a
  // list of plain failures; Extra passed.
  Errors e{
      {"Colour", Plain("cannot be blank")},
      {"Items", Errors{{"0", Errors{{"Label", Plain("cannot be blank")}}.Filter()}, {"1", Ok()}}.Filter()},
      {"Owner", Errors{{"Email", Plain("must be in a valid format")}}.Filter()},
      {"Zones", Errors{{"2", Plain("must be a valid value")}}.Filter()},
      {"Extra", Ok()},
  };
  Status s = ParseValidationErrors(e);
  ASSERT_FALSE(s.ok());
  // A list entry that is a record takes the list's name with its position, as in Items[0]. A plain
  // failure in a list shows its position alone, so Zones itself does not appear and its line
  // begins with "2:".
  EXPECT_EQ(s.error().Message(),
            "Colour: cannot be blank\n"
            "Items[0]: {\n"
            "\tLabel: cannot be blank\n"
            "}\n"
            "Owner: {\n"
            "\tEmail: must be in a valid format\n"
            "}\n"
            "2: must be a valid value");
  EXPECT_EQ(s.error().Record<Errors>(), nullptr) << "the block text is a plain message";

  // With both entries passed nothing is left to lay out, and the result is Ok and not an empty
  // failure.
  EXPECT_TRUE(ParseValidationErrors(Errors{{"a", Ok()}, {"b", Ok()}}).ok());

  // Keys sort as text; two levels of nesting; an empty nested map prints nothing.
  Errors deep{
      {"List", Errors{{"10", Plain("x")}, {"2", Plain("y")}}},
      {"Body", Errors{{"Inner", Errors{{"Deep", Plain("cannot be blank")}}}, {"Name", Plain("is required")}}},
      {"Gone", Errors{{"Label", Ok()}}},
  };
  // The maps above are nested without Filter(), through the conversion of Errors to Status, so
  // Gone arrives as a failure although its one entry passed; it must leave no line. Compared as
  // text, "10" comes before "2". Each level of nesting adds one tab.
  EXPECT_EQ(BlockText(deep),
            "Body: {\n"
            "\tInner: {\n"
            "\t\tDeep: cannot be blank\n"
            "\t}\n"
            "\tName: is required\n"
            "}\n"
            "10: x\n"
            "2: y");

  // A message's own trailing line feed survives; only the text's last one is cut.
  EXPECT_EQ(BlockText(Errors{{"k", Plain("bad\n")}}), "k: bad\n");
}

// ---- explaining ----

// A request of the shapes the clients' Validate takes: a nested record, lists of records and of
// enumerations, a branch, a member checked by a map a helper returns, one set later, a record
// validated directly inside another's map, a key whose result no validation made after a value
// validated on its own, and a key made before its value is validated.
struct Explainable {
  std::string config_id;
  std::string mode;
  int64_t ttl = 0;
  Item body;
  json::List<Item> items;
  json::List<Network> networks;
  // Validated in Validate() with the result thrown away, while the key "Note" is given a bare Ok.
  std::string note;
  // Checked by calling its own Validate directly, so no rules are applied to the record as a
  // whole, only to its fields.
  Item direct;
  std::string owner;
  // Left absent by Valid(), which shows that rules applied to an absent value are still recorded.
  std::optional<int64_t> fallback;
  int64_t late = 0;

  // The condition is settled when the helper is called: with mode "A" a ttl must be at least 30,
  // with any other mode at most 7.
  static Errors::Map Helper(const std::string& mode, int64_t ttl) {
    return {{"Mode", validation::Validate(mode, OneOf({"A", "B"}))},
            {"TTL", validation::Validate(ttl, When(mode == "A", {Min(30)}, {Max(7)}))}};
  }
  Status Validate() const {
    Errors e(Helper(mode, ttl));
    e.Set("ConfigID", validation::Validate(config_id, Required(), Length(3, 8), Match("^c[0-9]+$")));
    (void)validation::Validate(note, Length(0, 1));  // validated, and its result put nowhere
    Errors more{{"Body", validation::Validate(body)},
                {"Items", validation::Validate(items, Length(1, 0))},
                {"Networks", validation::Validate(networks, Each({Required()}))},
                {"Note", Ok()},
                {"Direct", direct.Validate()},
                {"Owner", validation::Apply(owner, In({"me", "you"}))},
                {"Fallback", validation::Apply(fallback, Nil())}};
    // emplace leaves an existing key as it is. The two maps have no key in common, so each entry
    // is added; a key present in both would keep its earlier result.
    for (auto& [k, v] : more.entries()) e.entries().emplace(k, v);
    // The entry is created first and filled afterwards. Holding the reference is sound because a
    // std::map does not move its entries.
    Status& slot = e.entries()["Late"];
    slot = validation::Validate(late, Max(1));
    // While Explaining is on, an applied validation answers with a failure even when the value is
    // fine, so Filter() keeps its key. The bare Ok under "Note" is dropped.
    return e.Filter();
  }
};

// Passes each rule: "c12" has exactly the minimum of 3 bytes and fits the pattern, and 60 meets
// the minimum of 30 that mode "A" brings. Members left unset are empty or absent and pass. Tests
// change single members from here.
Explainable Valid() {
  Explainable r;
  r.config_id = "c12";
  r.mode = "A";
  r.ttl = 60;
  r.body = Item{"x", 3};
  r.items = json::List<Item>({Item{"i0", 0}, Item{"i1", 0}});
  r.networks = json::List<Network>({Network("STAGING")});
  r.direct = Item{"d", 0};
  return r;
}

// What an explained validation of `r` shows, by path.
std::map<std::string, Explained> Explain(const Explainable& r) {
  // Declared outside the block so that the answer outlives the guard, whose destructor ends
  // explaining at the closing brace.
  Status answer;
  {
    Explaining on;
    answer = r.Validate();
  }
  std::map<std::string, Explained> out;
  // std::move only casts here, and the new pair builds its key from e.path before its value takes
  // over e, so the path is still whole when it is copied.
  for (Explained& e : Explanation(answer)) out.emplace(e.path, std::move(e));
  return out;
}

// The rules of a member as its lines show them.
std::vector<std::string> Described(const std::map<std::string, Explained>& got, const std::string& path) {
  const auto it = got.find(path);
  // A marker for a path that is not there, so a missing member cannot be mistaken for one
  // explained with no rules.
  if (it == got.end()) return {"(not explained)"};
  std::vector<std::string> out;
  for (const Rule& r : it->second.rules) out.push_back(r.Described());
  return out;
}

TEST(ExplainingTest, NamesEachMemberByItsKeyWithTheRulesTheCodeApplied) {
  Explainable r = Valid();
  const std::map<std::string, Explained> got = Explain(r);
  EXPECT_EQ(Described(got, "ConfigID"),
            (std::vector<std::string>{"required", "length 3..8", "match ^c[0-9]+$"}));
  EXPECT_EQ(got.at("ConfigID").text, "c12");
  EXPECT_FALSE(got.at("ConfigID").refused.has_value());
  EXPECT_EQ(Described(got, "Mode"), (std::vector<std::string>{"one of A, B"}));
  // The branch the condition took, not the other.
  EXPECT_EQ(Described(got, "TTL"), (std::vector<std::string>{"min 30"}));
  // The rules saw a number; an explanation holds it as decimal text.
  EXPECT_EQ(got.at("TTL").text, "60");
  EXPECT_EQ(Described(got, "Body.Count"), (std::vector<std::string>{"max 10"}));
  // A maximum of 0 means no bound, so nothing follows the dots.
  EXPECT_EQ(Described(got, "Items"), (std::vector<std::string>{"length 1.."}));
  EXPECT_EQ(got.at("Items").size, 2u);
  EXPECT_EQ(Described(got, "Items.1.Label"), (std::vector<std::string>{"required"}));
  EXPECT_EQ(got.at("Items.1.Label").text, "i1");
  // An element's own rules (Each), then the enumeration's own Validate on it.
  EXPECT_EQ(Described(got, "Networks.0"), (std::vector<std::string>{"required", "in STAGING, PRODUCTION"}));
  EXPECT_EQ(Described(got, "Direct.Label"), (std::vector<std::string>{"required"}));
  // A key whose result came from no validation names none, though a value was validated just
  // before it; a key made before its value names that value's rules.
  EXPECT_EQ(got.count("Note"), 0u);
  EXPECT_EQ(Described(got, "Late"), (std::vector<std::string>{"max 1"}));
  // A member's rules applied on their own are its own, absent or not, not the record's.
  EXPECT_EQ(Described(got, "Owner"), (std::vector<std::string>{"in me, you"}));
  // The value is absent and Nil accepts it, yet the rule is still listed.
  EXPECT_EQ(Described(got, "Fallback"), (std::vector<std::string>{"nil"}));

  // The other branch where the condition does not hold.
  r.mode = "B";
  // ttl is still 60 and would now be refused, but the explanation names the branch's rule either
  // way.
  EXPECT_EQ(Described(Explain(r), "TTL"), (std::vector<std::string>{"max 7"}));
}

TEST(ExplainingTest, SaysWhatTheRulesMadeOfEachValueAndChangesNothingOutsideIt) {
  Explainable bad = Valid();
  // One byte, so Length refuses it. The pattern does not fit either, but the message kept is that
  // of the first rule to refuse.
  bad.config_id = "x";
  bad.mode = "C";
  bad.items = json::List<Item>({Item{}});
  bad.networks = json::List<Network>({Network("LAB")});
  // The ordinary verdict is taken before explaining, to be compared with the one taken after it.
  const std::string plain = Text(bad.Validate());
  ASSERT_FALSE(plain.empty());
  const std::map<std::string, Explained> got = Explain(bad);
  EXPECT_EQ(got.at("Mode").text, "C");
  EXPECT_EQ(got.at("Mode").refused, "value 'C' is invalid. Must be one of: 'A' or 'B'");
  EXPECT_EQ(got.at("ConfigID").refused, "the length must be between 3 and 8");
  EXPECT_EQ(got.at("Items.0.Label").refused, "cannot be blank");
  // Required, applied through Each, accepts "LAB"; the refusal is from the enumeration's own
  // Validate, explained under the same path.
  EXPECT_EQ(got.at("Networks.0").refused,
            "value 'LAB' is invalid. Must be one of: 'STAGING' or 'PRODUCTION'");
  EXPECT_EQ(got.at("TTL").refused, "must be no greater than 7");  // the branch mode "C" takes
  EXPECT_FALSE(got.at("Body.Count").refused.has_value());
  // Every rule of a member says what it makes of the value, past the first that refuses it.
  EXPECT_EQ(got.at("ConfigID").rules.size(), 3u);
  // The guard inside Explain() has put the thread's setting back, and the same record gives the
  // same verdict as before.
  EXPECT_FALSE(Explaining::On());
  EXPECT_EQ(Text(bad.Validate()), plain);
}

TEST(ExplainingTest, ExplainedRulesJudgeOtherValues) {
  // The record is a temporary and gone after this line. The rules stay usable because they share
  // ownership of what they hold, and none of those run below is a closure over the record.
  const std::map<std::string, Explained> got = Explain(Valid());
  const Explained& id = got.at("ConfigID");
  // Runs the rules one by one on a new value, outside any record, and reports whether at least one
  // refuses it.
  const auto fails = [&](const std::string& candidate) {
    for (const Rule& rule : id.rules) {
      if (!rule.Check(ValueOf(candidate)).ok()) return true;
    }
    return false;
  };
  EXPECT_FALSE(fails("c12"));
  // Length and Match let an empty text pass, so Required is the rule that catches it.
  EXPECT_TRUE(fails(""));            // required
  // Ten bytes against a maximum of eight; the pattern alone would accept it.
  EXPECT_TRUE(fails("c123456789"));  // over the length
  EXPECT_TRUE(fails("d12"));         // not the pattern
  // The indexes follow the order in which Validate() lists the rules: Required, Length, Match.
  EXPECT_EQ(id.rules[1].spec().min, 3);
  EXPECT_EQ(id.rules[1].spec().max, 8);
  EXPECT_EQ(id.rules[2].spec().Pattern(), "^c[0-9]+$");
  const Explained& mode = got.at("Mode");
  ASSERT_EQ(mode.rules.size(), 1u);
  EXPECT_EQ(mode.rules[0].spec().kind, RuleSpec::Kind::kOneOf);
  EXPECT_EQ(mode.rules[0].spec().choices.size(), 2u);
}

// A check of the code's own states the values that break it; a check of the whole record is a
// member without rules, refused with its message.
TEST(ExplainingTest, ACodeCheckCarriesTheValuesThatBreakIt) {
  // Captured by reference in the closure below, so it has to live as long as the rule is run.
  const std::string scheme = "ftp://x";
  // The second argument does not take part in the check; it is stored as the rule's choices, for a
  // reader that cannot run the closure.
  const Rule by = By([&] { return scheme.starts_with("http") ? Ok() : Status(Error::New("bad scheme")); },
                     {"ftp://example.com", "mailto"});
  EXPECT_EQ(by.spec().kind, RuleSpec::Kind::kBy);
  ASSERT_EQ(by.spec().choices.size(), 2u);
  EXPECT_EQ(by.spec().choices[0].text, "ftp://example.com");
  Status answer;
  {
    Explaining on;
    // "URL" is answered by a validation and "Whole" holds a bare error, so the two kinds of entry
    // stand side by side in one map.
    answer = Errors{{"URL", validation::Validate(scheme, Required(), by)}, {"Whole", Error::New("x or y")}}
                 .Filter();
  }
  const std::vector<Explained> got = Explanation(answer);
  // The checks below index into the list, so a wrong count has to end the test here.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].path, "URL");
  ASSERT_EQ(got[0].rules.size(), 2u);
  EXPECT_EQ(got[0].refused, "bad scheme");
  EXPECT_EQ(got[1].path, "Whole");
  EXPECT_TRUE(got[1].rules.empty());
  EXPECT_EQ(got[1].refused, "x or y");
}

}  // namespace
}  // namespace tivrak::validation
