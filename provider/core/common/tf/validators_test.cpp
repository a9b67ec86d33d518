/*
 * Runs the attribute validators over tables of values and compares each message word for word,
 * with "" standing for a pass. Most checks get the shared kPath and are read through Only, which
 * also holds them to a single diagnostic of error severity. Where several diagnostics or a warning
 * are expected, the test reads the list itself. The e-mail tests put a FakeResolver in place of
 * DNS, so the outcome follows from its two tables, and its record shows which look-ups were made
 * and in what order. Another test reads back what a check says it accepts, alone and through an
 * aggregate.
 */
#include "provider/core/common/tf/validators.h"

#include <gtest/gtest.h>

#include <map>

#include "tfplugin/sdk/facts.h"

namespace tivrak::provider::common::tf {

namespace sdk = tfplugin::sdk;
namespace {

namespace value = tfplugin::value;
using sdk::Val;
using value::Severity;

// Ends in the attribute step mode below an indexed block, so a message built from the last
// attribute step says mode, not block.
const value::AttributePath kPath = value::AttributePath().Attr("block").Index(0).Attr("mode");

// Turns a list into its one summary so that passes and failures fit the same table column. EXPECT
// does not stop the test: with two diagnostics it fails, yet the first summary is still returned
// and compared. A warning fails here too, so a test that wants one must not come through this
// helper.
std::string Only(const sdk::Diagnostics& d) {
  if (d.empty()) return "";
  EXPECT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].severity, Severity::kError);
  return d[0].summary;
}

// The zero value of each kind is blank, but nothing is trimmed or looked into: " " and a list
// holding one "" both pass.
TEST(IsNotBlankTest, Table) {
  struct Case {
    Val v;
    bool blank;
  };
  const Case cases[] = {
      {Val(), true},      {"", true},       {0, true},          {0.0, true},
      {false, true},      {Val(std::vector<Val>{}), true},      {Val(std::map<std::string, Val>{}), true},
      {" ", false},       {1, false},       {true, false},      {Val(std::vector<Val>{""}), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Only(IsNotBlank(c.v, kPath)), c.blank ? "provided value cannot be blank" : "") << c.v.ToString();
  }
}

// A JSON document refuses the empty text as it refuses broken JSON; a JSON text that may be empty
// takes it, and each page says which.
TEST(JSONDocumentTest, EmptyIsRefusedOrSaidWhatItDoes) {
  // The JSON messages quote the attribute's name, so this test uses a path of its own instead of
  // kPath.
  const auto doc = value::AttributePath().Attr("custom_deny");
  const sdk::ValidateDiagFunc document = JSONDocument();
  EXPECT_EQ(Only(document("{}", doc)), "");
  // rfind from position 0 can match only at the very start, which makes this a prefix test. The
  // parser's words after the colon are left open, so they may change without breaking it.
  EXPECT_EQ(Only(document("", doc)).rfind("\"custom_deny\" contains an invalid JSON: ", 0), 0u) << Only(document("", doc));
  EXPECT_EQ(Only(document("{", doc)).rfind("\"custom_deny\" contains an invalid JSON: ", 0), 0u);
  EXPECT_EQ(sdk::AcceptedText(document), "A JSON text, not empty.");

  // The phrase handed in comes back at the end of the accepted text below, so it has to read on
  // from "or empty: ".
  const sdk::ValidateDiagFunc optional = JSONOrEmpty("then nothing is sent.");
  EXPECT_EQ(Only(optional("", doc)), "");
  EXPECT_EQ(Only(optional("[]", doc)), "");
  EXPECT_EQ(Only(optional("{", doc)).rfind("\"custom_deny\" contains an invalid JSON: ", 0), 0u);
  EXPECT_EQ(sdk::AcceptedText(optional), "A JSON text, or empty: then nothing is sent.");
}

TEST(ValidateNetworkTest, Table) {
  const sdk::ValidateDiagFunc f = ValidateNetwork();
  for (const char* ok : {"Staging", "P", "prod", "PRODUCTION", "s", "stag"}) EXPECT_EQ(Only(f(ok, kPath)), "");
  // Only whole names count: "prd" is close to "prod" but is refused, and the message repeats the
  // value as it was written.
  EXPECT_EQ(Only(f("prd", kPath)),
            "'prd' is an invalid network value: should be 'production', 'prod', 'p', 'staging', 'stag' or 's'");
  EXPECT_EQ(Only(f(Val(3), kPath)), "'network' value is not a string: 3");
}

// Each row goes through both variants, which part only on "latest": the strict one refuses it with
// a message of its own, the other passes it. The messages say rule_format although kPath ends in
// mode, so that name does not come from the path.
TEST(ValidateRuleFormatTest, Table) {
  const std::string see = " see " + std::string(kRuleFormatDocURL);
  const std::string shape = "\"rule_format\" must be of the form vYYYY-MM-DD (with a leading \"v\")" + see;
  const std::string latest = "\"rule_format\" 'latest' is not valid, must be of the form vYYYY-MM-DD (with a leading \"v\")" + see;
  struct Case {
    Val v;
    std::string strict, accept_latest;
  };
  // The row with a trailing x shows that the pattern must cover the whole text, and the empty text
  // passes in both variants although it does not match.
  const Case cases[] = {
      {"v2023-01-05", "", ""},
      {"v2023-13-45", "", ""},  // the shape only
      {"2023-01-05", shape, shape},
      {"v2023-01-05x", shape, shape},
      {"latest", latest, ""},
      {"", "", ""},
      {Val(1), "expected string, got int", "expected string, got int"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Only(ValidateRuleFormat()(c.v, kPath)), c.strict) << c.v.ToString();
    EXPECT_EQ(Only(ValidateRuleFormatAcceptLatest()(c.v, kPath)), c.accept_latest) << c.v.ToString();
  }
}

TEST(ValidateStringInSliceTest, NamesTheAttribute) {
  auto f = ValidateStringInSlice({"a", "b"});
  EXPECT_EQ(Only(f("a", kPath)), "");
  EXPECT_EQ(Only(f("c", kPath)), "expected mode to be one of ['a', 'b'], got c");
  EXPECT_EQ(Only(f("A", kPath)), "expected mode to be one of ['a', 'b'], got A");
  EXPECT_EQ(Only(f(Val(1), kPath)), "expected type of mode to be string");
  // The path ends in an index here, so the name is taken from the nearest attribute step before
  // it: modes, not 1.
  EXPECT_EQ(Only(f("c", value::AttributePath().Attr("modes").Index(1))), "expected modes to be one of ['a', 'b'], got c");
}

// The minimum is inclusive: with 1, an empty map fails and a map of one entry passes.
TEST(ValidateMapMinimalLengthTest, Table) {
  auto f = ValidateMapMinimalLength(1);
  EXPECT_EQ(Only(f(Val(std::map<std::string, Val>{}), kPath)), "map must contain at least 1 element(s), but has 0");
  EXPECT_EQ(Only(f(Val(std::map<std::string, Val>{{"k", "v"}}), kPath)), "");
  EXPECT_EQ(Only(f("x", kPath)), "expected type of x to be map[string]interface{}");
}

TEST(AggregateValidationsTest, RunsAllInOrder) {
  // The empty text fails all three checks, so three diagnostics in this order prove both that the
  // order is kept and that an early error does not stop the later checks.
  auto f = AggregateValidations({ValidateStringInSlice({"a"}), IsNotBlank, ValidateNetwork()});
  sdk::Diagnostics d = f("", kPath);
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0].summary, "expected mode to be one of ['a'], got ");
  EXPECT_EQ(d[1].summary, "provided value cannot be blank");
  EXPECT_EQ(d[2].summary.rfind("'' is an invalid network value", 0), 0u);
  // With no validators there is nothing to object, so any value passes.
  EXPECT_TRUE(AggregateValidations({})("x", kPath).empty());
}

// What each check accepts is read back from it, also through an aggregate of checks.
TEST(AcceptedValuesTest, TheChecksSayWhatTheyTake) {
  using V = std::vector<std::string>;
  // values is compared with AllowedValues and more with AcceptedText. The plain function
  // IsNotBlank carries neither, which is why the aggregate holding only it says nothing. In the
  // aggregate of two, the lists are joined in validator order: x first, then the network names.
  struct Case {
    const char* name;
    sdk::ValidateDiagFunc f;
    V values;
    std::string more;
  } cases[] = {
      {"in slice", ValidateStringInSlice({"a", "b"}), {"a", "b"}, ""},
      {"network", ValidateNetwork(), {"production", "prod", "p", "staging", "stag", "s"}, "In any letter case."},
      {"rule format", ValidateRuleFormat(), {}, "A rule format's name, of the form `vYYYY-MM-DD`."},
      {"rule format or latest", ValidateRuleFormatAcceptLatest(), {}, "A rule format's name, of the form `vYYYY-MM-DD`, or `latest`."},
      {"aggregate", AggregateValidations({IsNotBlank, ValidateRuleFormat()}), {}, "A rule format's name, of the form `vYYYY-MM-DD`."},
      {"aggregate of two", AggregateValidations({ValidateStringInSlice({"x"}), ValidateNetwork()}),
       {"x", "production", "prod", "p", "staging", "stag", "s"}, "In any letter case."},
      {"nothing said", AggregateValidations({IsNotBlank}), {}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sdk::AllowedValues(c.f), c.values) << c.name;
    EXPECT_EQ(sdk::AcceptedText(c.f), c.more) << c.name;
  }
  // An aggregate that says what it takes still runs every check.
  EXPECT_EQ(Only(AggregateValidations({IsNotBlank, ValidateRuleFormat()})("", kPath)), "provided value cannot be blank");
}

// Answers from a table of domains; records every question.
class FakeResolver final : public DomainResolver {
 public:
  // Keyed by the bare domain; a domain left out of a table is answered as kNoSuchDomain.
  std::map<std::string, LookupStatus> mx, ip;
  // Mutable because the look-ups are const in the interface but still have to record their
  // questions.
  mutable std::vector<std::string> asked;

  LookupAnswer LookupMX(std::string_view domain) const override { return Answer(mx, "MX " + std::string(domain)); }
  LookupAnswer LookupIP(std::string_view domain) const override { return Answer(ip, "IP " + std::string(domain)); }

 private:
  // The question is a three-character tag and the domain, so substr(3) turns "MX mail.test" into
  // "mail.test" for the table, while the record keeps the tag to tell the two kinds apart. A new
  // tag must keep that length.
  LookupAnswer Answer(const std::map<std::string, LookupStatus>& table, std::string q) const {
    asked.push_back(q);
    auto it = table.find(q.substr(3));
    LookupStatus s = it == table.end() ? LookupStatus::kNoSuchDomain : it->second;
    // The text goes with every status, kFound included; the warning test finds the one for
    // kUnreachable in the detail.
    return {s, s == LookupStatus::kUnreachable ? "i/o timeout" : "no such host"};
  }
};

TEST(ValidateEmailTest, FormThenDomain) {
  auto r = std::make_shared<FakeResolver>();
  r->mx = {{"mail.test", LookupStatus::kFound},
           {"web.test", LookupStatus::kNoRecords},
           {"bare.test", LookupStatus::kNoRecords},
           {"offline.test", LookupStatus::kUnreachable}};
  r->ip = {{"web.test", LookupStatus::kFound},
           {"bare.test", LookupStatus::kNoRecords},
           {"offline.test", LookupStatus::kUnreachable}};
  auto f = ValidateEmailWith(r);
  const std::string invalid = "must be a valid email address";
  struct Case {
    Val v;
    std::string want;
  };
  // localhost and example.com are in neither table, so a look-up would answer kNoSuchDomain; that
  // they pass shows they are never asked about. The local part of 65 letters is one over the limit
  // of 64.
  const Case cases[] = {
      {"user@mail.test", ""},
      {"user@web.test", ""},          // an address record is enough
      {"user@bare.test", invalid},    // neither MX nor address
      {"user@gone.test", invalid},    // the domain does not exist
      {"a@localhost", ""},            // fixed domains need no look-up
      {"x@example.com", ""},
      {"", "cannot be blank"},
      {"a@b.c", invalid},             // shorter than 6
      {"@mail.test", invalid},
      {"a@b@mail.test", invalid},     // the last at sign splits; "a@b" is no local part
      {"user@m", invalid},
      {"us..er@mail.test", invalid},
      {".user@mail.test", invalid},
      {"us er@mail.test", invalid},
      {"user@nodot", invalid},
      {std::string(65, 'a') + "@mail.test", invalid},
      {Val(5), "value is not a string: 5"},
  };
  for (const Case& c : cases) EXPECT_EQ(Only(f(c.v, kPath)), c.want) << c.v.ToString();
}

TEST(ValidateEmailTest, UnreachableResolverWarnsInsteadOfFailing) {
  auto r = std::make_shared<FakeResolver>();
  r->mx = {{"offline.test", LookupStatus::kUnreachable}, {"half.test", LookupStatus::kUnreachable}};
  r->ip = {{"offline.test", LookupStatus::kUnreachable}, {"half.test", LookupStatus::kNoSuchDomain}};
  auto f = ValidateEmailWith(r);
  // Read directly, since Only would fail on a warning.
  sdk::Diagnostics d = f("ops@offline.test", kPath);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].severity, Severity::kWarning);
  EXPECT_EQ(d[0].summary, "could not verify that the domain of email address \"ops@offline.test\" exists");
  EXPECT_EQ(d[0].detail,
            "The DNS look-up of \"offline.test\" did not complete (i/o timeout); "
            "the address was checked for its form only.");
  // An MX look-up that fails does not end the check: the address look-up follows, and the warning
  // is given only after both were unreachable.
  EXPECT_EQ(r->asked, (std::vector<std::string>{"MX offline.test", "IP offline.test"}));

  // One look-up that says the domain does not exist settles it.
  EXPECT_EQ(Only(f("ops@half.test", kPath)), "must be a valid email address");
  // A malformed address is refused without asking DNS.
  r->asked.clear();
  // The domain would bring a warning if it were asked about, so an error and an empty record
  // together show that the form is checked first.
  EXPECT_EQ(Only(f("bad address@offline.test", kPath)), "must be a valid email address");
  EXPECT_TRUE(r->asked.empty());
}

}  // namespace
}  // namespace tivrak::provider::common::tf
