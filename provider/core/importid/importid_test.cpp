/*
 * Runs declared formats over tables of IDs and compares the exact refusal texts, the accepted
 * parts with their numbers and flags, and the import ID a declaration yields. Where the wording is
 * split in two, the tests dig the Refusal out of the error and compare its summary and detail
 * separately. FakeOp takes the place of a typed operation, so that what Report hands to AddError
 * can be read back. The tests share no state, and each builds its own formats.
 */
#include "provider/core/importid/importid.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "provider/core/text/text.h"
#include "tfplugin/value/value.h"

namespace tivrak::provider::importid {
namespace {

// Keeps the summary and detail of the last AddError call only. Both are overwritten each time, so
// one object can serve several reports in a row without leftovers from the one before.
struct FakeOp {
  std::string summary, detail;
  Error AddError(std::string s, std::string d = {}) {
    summary = std::move(s);
    detail = std::move(d);
    return Error::New("reported");
  }
};

TEST(FormatTest, RefusesNamingThePartItsValueAndWhatItMustBe) {
  const Format activation(":", {Part("policy_id").Int(), Part("network").OneOf({"STAGING", "PRODUCTION"})});
  const Format origin = Format(",", {Part("origin").NotEmpty(), Part("network").NotEmpty(),
                                     Part("version").Int().Above(0)});
  // Accepts one, two or three parts. The last two have no checks, so any text passes for them,
  // even an empty one.
  const Format domain = Format(",", {Part("domain").NotEmpty(), Part("groupID"), Part("contractID")}).Optional(1);
  // Only the third part may be left out here, so "1:B" is accepted while "1" alone would be a
  // wrong count.
  const Format flag = Format(":", {Part("id").Int(), Part("network").OneOf({"A", "B", "C"}), Part("auto_pin").Bool()})
                          .Optional(2);
  // The gap between 1 and 3 rules out the bracket form, so the refusal of "7,g" spells out both
  // accepted shapes joined by "or".
  const Format one_or_three = Format(",", {Part("certificateID").Int(), Part("groupID"), Part("contractID")})
                                  .Counts({1, 3})
                                  .Trimmed();
  // An empty `err` marks an ID that must be accepted, and only then is `want` compared; otherwise
  // `err` is the full text of the refusal.
  struct Case {
    const Format* f;
    std::string id;
    std::vector<std::string> want;
    std::string err;
  };
  // Some rows sit on an edge. "12:staging" shows that OneOf minds upper and lower case. An empty
  // ID splits into one empty part, so it fails on the count before the number check can see it.
  // Version 0 is a valid number but not above 0. In " 7 , g ,c " the blanks must go before the
  // checks, as the first part has to parse as 7.
  const std::vector<Case> cases = {
      {&activation, "12:STAGING", {"12", "STAGING"}, ""},
      {&activation, "abc:STAGING", {}, R"(import ID "abc:STAGING": part 1 (policy_id) is "abc", it must be a whole number)"},
      {&activation, "12:staging", {},
       R"(import ID "12:staging": part 2 (network) is "staging", it must be "STAGING" or "PRODUCTION")"},
      {&activation, "12", {}, R"(import ID "12" has 1 part, it must be policy_id:network)"},
      {&activation, "1:2:3", {}, R"(import ID "1:2:3" has 3 parts, it must be policy_id:network)"},
      {&activation, "", {}, R"(import ID "" has 1 part, it must be policy_id:network)"},
      {&origin, "o,STAGING,3", {"o", "STAGING", "3"}, ""},
      {&origin, ",STAGING,3", {}, R"(import ID ",STAGING,3": part 1 (origin) is "", it must not be empty)"},
      {&origin, "o,STAGING,0", {}, R"(import ID "o,STAGING,0": part 3 (version) is "0", it must be greater than 0)"},
      {&origin, "o,STAGING,x", {}, R"(import ID "o,STAGING,x": part 3 (version) is "x", it must be a whole number)"},
      {&domain, "d", {"d"}, ""},
      {&domain, "d,g,c", {"d", "g", "c"}, ""},
      {&domain, "d,g,c,x", {}, R"(import ID "d,g,c,x" has 4 parts, it must be domain[,groupID[,contractID]])"},
      {&flag, "1:B", {"1", "B"}, ""},
      {&flag, "1:D:true", {}, R"(import ID "1:D:true": part 2 (network) is "D", it must be one of "A", "B" or "C")"},
      {&flag, "1:A:maybe", {}, R"(import ID "1:A:maybe": part 3 (auto_pin) is "maybe", it must be true or false)"},
      {&one_or_three, " 7 , g ,c ", {"7", "g", "c"}, ""},
      {&one_or_three, "7,g", {}, R"(import ID "7,g" has 2 parts, it must be certificateID or certificateID,groupID,contractID)"},
  };
  for (const Case& c : cases) {
    Result<Parts> got = c.f->Parse(c.id);
    if (c.err.empty()) {
      ASSERT_TRUE(got.ok()) << c.id << ": " << got.error();
      EXPECT_EQ(got->Texts(), c.want) << c.id;
    } else {
      ASSERT_FALSE(got.ok()) << c.id;
      EXPECT_EQ(got.error().Message(), c.err) << c.id;
      // The text alone would not prove the type, and Report needs a Refusal to tell the summary
      // from the detail.
      ASSERT_NE(As<Refusal>(got.error()), nullptr) << c.id;
    }
  }
}

// The one declaration gives the page's form and the ID of a stored object besides the parse.
TEST(FormatTest, DeclaresTheImportIDItsAttributePartsMake) {
  using tfplugin::value::Type;
  using tfplugin::value::Value;
  const Type state_type = Type::Object({{"id", Type::String()},
                                        {"config_id", Type::Number()},
                                        {"policy_id", Type::String()},
                                        {"auto_pin", Type::Bool()}});
  // The "id" value is unlike anything the other attributes could form, so a result of
  // "as:imported" shows that the ID was read from "id" and not built from parts.
  const Value state = Value::Object(state_type, {{"id", Value::String("as:imported")},
                                                 {"config_id", Value::Int(7)},
                                                 {"policy_id", Value::String("p1")},
                                                 {"auto_pin", Value::Bool(true)}});
  // Leaves out "id" and "policy_id", so an ID that needs either cannot be formed, while one that
  // gets by with "config_id" still can.
  const Value no_id = Value::Object(state_type, {{"config_id", Value::Int(7)}, {"auto_pin", Value::Bool(true)}});
  // `of` is the ID expected from the full state and `of_no_id` the one from the reduced state;
  // nullopt means that no ID can be formed.
  struct Case {
    Format f;
    std::string form;
    std::optional<std::string> of, of_no_id;
  };
  // In the third case counts 1 to 3 shrink to 1 and 2, as the last part names no attribute, so the
  // reduced state still gives "7". In the fourth, auto_pin is true, the same as its implied text,
  // so the full state gives "7,p1" and not "7,p1,true". Implied is called before Attribute there,
  // which also shows that the text survives. In the fifth, Whole makes the stored "id" win over
  // "7:p1".
  const Case cases[] = {
      {Format(":", {Part("configID").Int()}), "ID", "as:imported", std::nullopt},
      {Format(":", {Part("configID").Int().Attribute("config_id"), Part("policyID").Attribute("policy_id")}),
       "CONFIG_ID:POLICY_ID", "7:p1", std::nullopt},
      // A tail without an attribute is the parse's alone; the counts past it go with it.
      {Format(":", {Part("configID").Int().Attribute("config_id"), Part("policyID").Attribute("policy_id", "POLICY"),
                    Part("rest")})
           .Optional(1),
       "CONFIG_ID[:POLICY]", "7:p1", "7"},
      {Format(",", {Part("configID").Attribute("config_id"), Part("policyID").Attribute("policy_id"),
                    Part("auto_pin").Bool().Implied("true").Attribute("auto_pin")})
           .Optional(2),
       "CONFIG_ID,POLICY_ID[,AUTO_PIN]", "7,p1", std::nullopt},
      {Format(":", {Part("configID").Attribute("config_id"), Part("policyID").Attribute("policy_id")}).Whole("id"),
       "CONFIG_ID:POLICY_ID", "as:imported", std::nullopt},
      {Format(",", {Part("configID").Int()}).Formed("CONFIG_ID[,PIN]",
                                                     [](const Value& s) -> std::optional<std::string> {
                                                       // Reads config_id alone, which both states hold, so
                                                       // the result is "7,pin" for each of them.
                                                       return s.GetAttr("config_id").AsNumber().ToString() + ",pin";
                                                     }),
       "CONFIG_ID[,PIN]", "7,pin", "7,pin"},
  };
  for (const Case& c : cases) {
    const tfplugin::value::ImportID id = c.f.ImportID();
    EXPECT_EQ(id.Form(), c.form) << c.f.Form();
    EXPECT_EQ(id.Of(state), c.of) << c.form;
    EXPECT_EQ(id.Of(no_id), c.of_no_id) << c.form;
  }
  // Declaring the ID changes nothing the parse says.
  const Format named = Format(":", {Part("configID").Int().Attribute("config_id"), Part("policyID")});
  // The parse side keeps the part names as declared, while the declared import ID shows the
  // attribute's name in capitals.
  EXPECT_EQ(named.Form(), "configID:policyID");
  EXPECT_EQ(named.Parse("x:p").error().Message(),
            R"(import ID "x:p": part 1 (configID) is "x", it must be a whole number)");
  // Works on a copy because Hinted and Noun change the format in place and `named` is const. The
  // noun does not show in the result, as the shared splitter words this refusal itself.
  EXPECT_EQ(Format(named).Hinted().Noun("ID").Parse("7").error().Message(),
            "id '7' is incorrectly formatted: should be of form 'configID:policyID'");
}

TEST(FormatTest, GivesTheNumbersAndFlagsItChecked) {
  const Format f = Format(":", {Part("id").Int(), Part("group").Int("grp_"), Part("pin").Bool()});
  // The sign is part of the number, so the first part gives -4. The second loses "grp_" and the
  // leading zeros count for nothing, so "0012" gives 12. The flag is stored as 0.
  Result<Parts> got = f.Parse("-4:grp_0012:false");
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(got->Int(0), -4);
  EXPECT_EQ(got->Int(1), 12);
  EXPECT_EQ(got->Text(1), "grp_0012");
  // The prefix may be absent, and the number is the same.
  EXPECT_EQ(f.Parse("1:12:true")->Int(1), 12);
  // "ctr_" is not the declared prefix, so nothing is taken off and the whole text fails as a
  // number.
  EXPECT_EQ(
      f.Parse("1:ctr_12:true").error().Message(),
      R"(import ID "1:ctr_12:true": part 2 (group) is "ctr_12", it must be a whole number, with or without "grp_" before it)");
  EXPECT_FALSE(got->Bool(2));
  EXPECT_TRUE(f.Parse("1:2:true")->Bool(2));
  // Indexes start at 0, so the last of three parts is 2.
  EXPECT_FALSE(got->Has(3));
}

TEST(FormatTest, OwnWordsReplaceTheDefaultOnes) {
  // Each Say stands right after its check, as it attaches to the one added last.
  const Format f =
      Format(":", {Part("API_ID").Int().Say({"invalid API id '{value}'", "{error}"}),
                   Part("NETWORK")
                       .OneOf({"STAGING", "PRODUCTION"})
                       .Say({"Invalid network", "got: {value:q} in {id:q}"})})
          .WrongCount(
              {"ID '{id}' incorrectly formatted: should be 'API_ID:NETWORK' ({count} parts: {parts})"});
  struct Case {
    std::string id, summary, detail;
  };
  // Own words are filled in as written, so one part reads "1 parts" here, where the default text
  // would choose the singular. {parts} prints the split texts with blanks between them, whatever
  // the separator was.
  for (const Case& c : std::vector<Case>{
           {"1", "ID '1' incorrectly formatted: should be 'API_ID:NETWORK' (1 parts: [1])", ""},
           {"1:2:3", "ID '1:2:3' incorrectly formatted: should be 'API_ID:NETWORK' (3 parts: [1 2 3])", ""},
           {"x:STAGING", "invalid API id 'x'", R"("x" is not a whole number)"},
           {"1:s", "Invalid network", R"(got: "s" in "1:s")"},
       }) {
    Result<Parts> got = f.Parse(c.id);
    ASSERT_FALSE(got.ok()) << c.id;
    const Refusal* r = As<Refusal>(got.error());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->summary, c.summary) << c.id;
    EXPECT_EQ(r->detail, c.detail) << c.id;
  }
  const Format n(",", {Part("lineage_id")
                           .Int()
                           .Above(0)
                           .Say({"Invalid Import ID", "lineage_id must be greater than 0, got: {number}"})});
  // {number} shows the value that was read and not the text: "-05" passes Int as -5, then fails
  // Above.
  EXPECT_EQ(As<Refusal>(n.Parse("-05").error())->detail, "lineage_id must be greater than 0, got: -5");
  // A check after the one with words still speaks in the default words.
  const Format g(":", {Part("v").Int().Say({"own"}).Above(5)});
  // The words have no detail, so the message is the summary alone with no ": " after it.
  EXPECT_EQ(g.Parse("x").error().Message(), "own");
  EXPECT_EQ(g.Parse("3").error().Message(), R"(import ID "3": part 1 (v) is "3", it must be greater than 5)");
}

// A type's own words say the form with {form}: the parts' names as the format joins them, in
// its wrong-count words and in a part's.
TEST(FormatTest, OwnWordsTakeTheFormFromTheFormat) {
  // The same {form} token is tried on a fixed count, a run of optional parts, counts with a gap
  // and names that hold angle brackets.
  const Format two = Format(":", {Part("API_ID").Int(), Part("NETWORK")})
                         .WrongCount({"ID '{id}' incorrectly formatted: should be '{form}'"});
  const Format run = Format(",", {Part("domain"), Part("groupID"), Part("contractID")})
                         .Optional(1)
                         .WrongCount({"invalid importID format: {parts}. It must be in the format '{form}'"});
  // One part is an accepted count, so "k" gets as far as the number check and is refused in that
  // part's words, while "1,2" is refused on its count.
  const Format one_or_three =
      Format(",",
             {Part("accessKeyUID").Int().Say({"Incorrect ID", "\"{value}\" is invalid: it must be {form}"}),
              Part("groupID"), Part("contractID")})
          .Counts({1, 3})
          .WrongCount({"Invalid", "{id:q} must be {form}"});
  const Format angled =
      Format(":", {Part("<config_id>").Int().Say({"invalid config ID", "the import ID is '{form}'"}),
                   Part("<profile_id>")})
          .WrongCount({"invalid import ID", "import ID must be in the form '{form}'"});
  // `summary` and `detail` are compared separately, since a joined message could hide text that
  // landed on the wrong side.
  struct Case {
    const Format* f;
    std::string id, summary, detail;
  };
  for (const Case& c : std::vector<Case>{
           {&two, "1", "ID '1' incorrectly formatted: should be 'API_ID:NETWORK'", ""},
           {&run, "d,g,c,x",
            "invalid importID format: [d g c x]. It must be in the format 'domain[,groupID[,contractID]]'",
            ""},
           {&one_or_three, "1,2", "Invalid",
            R"("1,2" must be accessKeyUID or accessKeyUID,groupID,contractID)"},
           {&one_or_three, "k", "Incorrect ID",
            R"("k" is invalid: it must be accessKeyUID or accessKeyUID,groupID,contractID)"},
           {&angled, "1", "invalid import ID", "import ID must be in the form '<config_id>:<profile_id>'"},
           {&angled, "x:2", "invalid config ID", "the import ID is '<config_id>:<profile_id>'"},
       }) {
    Result<Parts> got = c.f->Parse(c.id);
    ASSERT_FALSE(got.ok()) << c.id;
    const Refusal* r = As<Refusal>(got.error());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->summary, c.summary) << c.id;
    EXPECT_EQ(r->detail, c.detail) << c.id;
  }
}

TEST(FormatTest, CountsAndOrderOfTheirOwn) {
  // The order leaves out part 0, which Parse then puts last, and the words for exactly two parts
  // take the place of the general ones for that count alone.
  const Format f = Format(",", {Part("key").Int(), Part("group").Int().Above(0), Part("contract").NotEmpty()})
                       .Counts({1, 3})
                       .Order({1, 2})
                       .WrongCount({"wrong", "{count} parts"})
                       .WrongCount(2, {"incomplete", "{id}"});
  EXPECT_EQ(As<Refusal>(f.Parse("1,2").error())->summary, "incomplete");
  EXPECT_EQ(As<Refusal>(f.Parse("1,2").error())->detail, "1,2");
  // Four parts have no words of their own, so the general ones apply and {count} gives 4.
  EXPECT_EQ(As<Refusal>(f.Parse("1,2,3,4").error())->detail, "4 parts");
  // The group and the contract are checked before the key.
  EXPECT_EQ(f.Parse("k,0,c").error().Message(),
            R"(import ID "k,0,c": part 2 (group) is "0", it must be greater than 0)");
  // The group now passes with 1, so the empty contract is next in line, and the bad key still goes
  // unreported.
  EXPECT_EQ(f.Parse("k,1,").error().Message(),
            R"(import ID "k,1,": part 3 (contract) is "", it must not be empty)");
  EXPECT_EQ(f.Parse("k,1,c").error().Message(),
            R"(import ID "k,1,c": part 1 (key) is "k", it must be a whole number)");
  // With a single part the ordered indexes 1 and 2 do not exist and are skipped, which leaves the
  // key's check to run.
  EXPECT_EQ(f.Parse("k").error().Message(),
            R"(import ID "k": part 1 (key) is "k", it must be a whole number)");
}

TEST(FormatTest, APackagesOwnErrorValueAndEmptyPartsFirst) {
  const Error kBadNetwork = Error::New("invalid network name");
  // Wrap has to come after Must, as it ties the error value to the check added last.
  const Format f =
      Format(",", {Part("origin"),
                   Part("network")
                       .Must("must be \"STAGING\"", [](std::string_view v) { return v == "STAGING"; })
                       .Wrap(kBadNetwork),
                   Part("version").Int()})
          .NoneEmpty({"no part may be empty"});
  Result<Parts> got = f.Parse("o,qa,1");
  ASSERT_FALSE(got.ok());
  // The refusal carries the error value among its causes, so callers can match it without
  // comparing texts.
  EXPECT_TRUE(Is(got.error(), kBadNetwork));
  // The format has no summary, so the cause's text goes in front of the detail.
  EXPECT_EQ(got.error().Message(),
            R"(invalid network name: import ID "o,qa,1": part 2 (network) is "qa", it must be "STAGING")");
  ASSERT_NE(As<Refusal>(got.error()), nullptr);
  // An empty version is refused as empty before the network is looked at.
  EXPECT_EQ(f.Parse("o,qa,").error().Message(), "no part may be empty");
  // A failure in the version must not match, because the cause belongs to the network check alone.
  EXPECT_FALSE(Is(f.Parse("o,STAGING,x").error(), kBadNetwork));
}

TEST(FormatTest, SharedSplittersKeepTheirTextsAndThePartsAreStillChecked) {
  // Optional comes after Listed without harm, since the counts are handed to the splitter only
  // when an ID is parsed. Two parts share a name, so the part number in a message is what tells
  // them apart.
  const Format listed =
      Format(",", {Part("lineageID").Int(), Part("activationID").Int(), Part("activationID").Int()})
          .Listed("lineageID,activationID[,activationID]", "Incorrect import ID")
          .Optional(2)
          .Summary("Incorrect import ID");
  FakeOp op;
  Report(op, listed.Parse("1").error());
  EXPECT_EQ(op.summary, "Incorrect import ID");
  EXPECT_EQ(op.detail,
            "invalid number of importID parts: 1; you need to provide an importID in the format "
            "'lineageID,activationID[,activationID]'");
  // The shared splitter gives trimmed parts, so "1" passes although Trimmed was not called, and
  // the refusal still quotes the ID with its blanks.
  Report(op, listed.Parse(" 1 , x ").error());
  EXPECT_EQ(op.summary, "Incorrect import ID");
  EXPECT_EQ(op.detail, R"(import ID " 1 , x ": part 2 (activationID) is "x", it must be a whole number)");
  EXPECT_EQ(listed.Parse("1, 2 ,3")->Int(1), 2);
  // Read as one text, the summary and the splitter's detail are joined by ": ".
  EXPECT_EQ(listed.Parse("1,2,3,4").error().Message(),
            "Incorrect import ID: invalid number of importID parts: 4; you need to provide an importID in "
            "the format "
            "'lineageID,activationID[,activationID]'");

  const Format colon =
      Format(":", {Part("configID").Int(), Part("policyID")}).Hinted("configID:policyID").Noun("ID");
  // A splitter of the type's own: at the first ":" only.
  const Format first =
      Format(":", {Part("domain").NotEmpty(), Part("name")}).SplitWith([](std::string_view id) {
        // The limit of 2 leaves later colons in the last part: "d:a:b" gives "d" and "a:b".
        return Result<std::vector<std::string>>(SplitN(id, ":", 2));
      });
  EXPECT_EQ(first.Parse("d:a:b")->Text(1), "a:b");
  // The split gives two parts, so the count is right, and it is the check on the empty first part
  // that refuses.
  EXPECT_EQ(first.Parse(":a").error().Message(),
            R"(import ID ":a": part 1 (domain) is "", it must not be empty)");
  EXPECT_EQ(colon.Parse("1").error().Message(), "id '1' is incorrectly formatted: should be of form 'configID:policyID'");
  // The shared splitter accepts two parts, so this refusal is worded by the format and begins with
  // its noun.
  EXPECT_EQ(colon.Parse("a:p").error().Message(),
            R"(ID "a:p": part 1 (configID) is "a", it must be a whole number)");
  EXPECT_EQ(Format(":", {Part("a"), Part("b")}).Noun("ID").Parse("x").error().Message(),
            R"(ID "x" has 1 part, it must be a:b)");

  // Without a summary the typed diagnostic takes the text as its summary.
  Report(op, colon.Parse("a:p").error());
  EXPECT_EQ(op.summary, R"(ID "a:p": part 1 (configID) is "a", it must be a whole number)");
  // The detail of the earlier report is gone, because AddError was called with a summary alone.
  EXPECT_EQ(op.detail, "");
  // An error that is not a Refusal is reported with its whole text as the summary.
  Report(op, Error::New("other"));
  EXPECT_EQ(op.summary, "other");
}

}  // namespace
}  // namespace tivrak::provider::importid
