/*
 * Pins down the exact JSON text that records turn into and the values and error messages that come
 * back from reading it. Sample records pair a struct with a describe macro, whose chained calls
 * fix the keys, their order and when a field is left out. Encoding tests fill a record, pass it
 * through MustMarshal and compare text; decoding tests run Unmarshal into a record and look at
 * both its fields and the returned status. The records have no shared state, but many tests use
 * the same types, so a new field or a changed key in one of them alters several expected strings.
 */
#include "base/json.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/json_depth.h"

namespace tivrak::json {
namespace {

// A string type of its own, used both as a field value and as a map key. As a map key it is
// ordered by its text, so BLUE is written before RED.
struct Colour : NamedString {
  using NamedString::NamedString;
};

// The small record that others hold directly, in an optional, in a list, behind a shared pointer
// or embedded. Its zero form {"label":"","count":0} therefore shows up in many expected strings.
struct Inner {
  std::string label;
  // The width matters: type errors print it as int32, and a number with a fraction such as 1.5 is
  // refused.
  int32_t count = 0;
  TIVRAK_JSON_RECORD(Inner);
};
// The order of the Field calls is the order of the keys in the output. The key is free text and
// need not match the member's name.
TIVRAK_JSON_DESCRIBE(Inner, .Field("label", &Inner::label).Field("count", &Inner::count))

struct Outer {
  std::string name;
  int64_t id = 0;
  bool active = false;
  double ratio = 0;
  std::optional<std::string> note;
  List<std::string> tags;
  // A plain vector or map cannot tell "never set" from "set but empty", so an empty one is written
  // as null. List and Map keep the two apart and can also write [] and {}.
  std::vector<int> nums;
  std::map<std::string, int> counts;
  Map<std::string> labels;
  Inner inner;
  std::optional<Inner> maybe;
  List<Inner> items;
  Raw raw;
  Any any;
  Time when;
  Colour colour;
  // Holds 0 to 255, which gives the decoder a narrow range to check: 255 is stored and 256 is a
  // type error.
  uint8_t small = 0;
  std::map<Colour, int> by_colour;
  TIVRAK_JSON_RECORD(Outer);
};
// Nearly all keys equal their member names; byColour for by_colour shows that the key comes from
// the string given here.
TIVRAK_JSON_DESCRIBE(Outer, .Field("name", &Outer::name)
                                .Field("id", &Outer::id)
                                .Field("active", &Outer::active)
                                .Field("ratio", &Outer::ratio)
                                .Field("note", &Outer::note)
                                .Field("tags", &Outer::tags)
                                .Field("nums", &Outer::nums)
                                .Field("counts", &Outer::counts)
                                .Field("labels", &Outer::labels)
                                .Field("inner", &Outer::inner)
                                .Field("maybe", &Outer::maybe)
                                .Field("items", &Outer::items)
                                .Field("raw", &Outer::raw)
                                .Field("any", &Outer::any)
                                .Field("when", &Outer::when)
                                .Field("colour", &Outer::colour)
                                .Field("small", &Outer::small)
                                .Field("byColour", &Outer::by_colour))

// The same shape with every field left out when empty.
struct Sparse {
  std::string name;
  int64_t id = 0;
  bool active = false;
  double ratio = 0;
  // Emptiness of an optional means "holds nothing", so a present false is still written, while the
  // plain bool above is dropped when false.
  std::optional<bool> flag;
  List<std::string> tags;
  Map<int> counts;
  Inner inner;
  std::optional<Inner> maybe;
  Raw raw;
  Any any;
  Time when;
  Colour colour;
  TIVRAK_JSON_RECORD(Sparse);
};
TIVRAK_JSON_DESCRIBE(Sparse, .Field("name", &Sparse::name, kOmitEmpty)
                                 .Field("id", &Sparse::id, kOmitEmpty)
                                 .Field("active", &Sparse::active, kOmitEmpty)
                                 .Field("ratio", &Sparse::ratio, kOmitEmpty)
                                 .Field("flag", &Sparse::flag, kOmitEmpty)
                                 .Field("tags", &Sparse::tags, kOmitEmpty)
                                 .Field("counts", &Sparse::counts, kOmitEmpty)
                                 .Field("inner", &Sparse::inner, kOmitEmpty)
                                 .Field("maybe", &Sparse::maybe, kOmitEmpty)
                                 .Field("raw", &Sparse::raw, kOmitEmpty)
                                 .Field("any", &Sparse::any, kOmitEmpty)
                                 .Field("when", &Sparse::when, kOmitEmpty)
                                 .Field("colour", &Sparse::colour, kOmitEmpty))

struct Rule {
  std::string name;
  // Rule is still incomplete at this point, so List must be usable as a member before its element
  // type is complete.
  List<Rule> children;
  TIVRAK_JSON_RECORD(Rule);
};
// Leaving out empty children is what ends the output at a leaf: the innermost rule is just
// {"name":"b"}, with no "children":null.
TIVRAK_JSON_DESCRIBE(Rule, .Field("name", &Rule::name).Field("children", &Rule::children, kOmitEmpty))

struct Common {
  std::string account;
  std::string etag;
  TIVRAK_JSON_RECORD(Common);
};
TIVRAK_JSON_DESCRIBE(Common, .Field("accountId", &Common::account).Field("etag", &Common::etag, kOmitEmpty))

struct Answer : Common {
  Inner part;
  int64_t version = 0;
  TIVRAK_JSON_RECORD(Answer);
};
// Base and Embed put the keys of the other record at their own place in the chain, not in an
// object of their own: accountId and etag first, then label and count, then version.
TIVRAK_JSON_DESCRIBE(Answer, .Base<Common>().Embed(&Answer::part).Field("version", &Answer::version))

// The record's own "etag" hides the one of its base, as in rule-tree answers.
struct Tagged : Common {
  std::string etag;
  TIVRAK_JSON_RECORD(Tagged);
};
TIVRAK_JSON_DESCRIBE(Tagged, .Base<Common>().Field("etag", &Tagged::etag))

struct Twin {
  std::string lower;
  std::string upper;
  TIVRAK_JSON_RECORD(Twin);
};
// The two keys differ only in case, so a key such as "Key" folds to both and the decoder has to
// choose.
TIVRAK_JSON_DESCRIBE(Twin, .Field("key", &Twin::lower).Field("KEY", &Twin::upper))

// Members named once, keyed by their names, beside an explicit key; the order is the field order.
struct Named : Common {
  std::string APIKeyName, URL;
  int64_t GroupID = 0;
  std::optional<std::string> Note, OtherNote;
  TIVRAK_JSON_RECORD(Named);
};
// The chain deliberately differs from the declaration order: GroupID comes before APIKeyName and
// the base keys sit in the middle. kOmitEmpty covers only the members in its own Fields call, so
// Note vanishes when unset while OtherNote is written as null.
TIVRAK_JSON_DESCRIBE(Named, .Fields(TIVRAK_JSON_MEMBERS(GroupID, APIKeyName))
                                .Base<Common>()
                                .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Note))
                                .Field("link", &Named::URL)
                                .SnakeFields(TIVRAK_JSON_MEMBERS(OtherNote)))

std::string MustMarshal(const auto& v) {
  // Uses a non-fatal check and returns an empty string on failure, so the caller's comparison
  // fails as well and the test goes on. The streamed r.error() is evaluated only if the check
  // fails, so it is not asked of a good result.
  auto r = Marshal(v);
  EXPECT_TRUE(r.ok()) << r.error();
  return r.ok() ? *r : "";
}

// Shows the zero form of every field type at once: lists, maps and optionals that were never set
// become null, while a record is still written in full and a time prints as year 1.
TEST(JsonEncodeTest, ZeroRecordWritesEveryKeyInFieldOrder) {
  EXPECT_EQ(MustMarshal(Outer{}),
            R"({"name":"","id":0,"active":false,"ratio":0,"note":null,"tags":null,"nums":null,"counts":null,)"
            R"("labels":null,"inner":{"label":"","count":0},"maybe":null,"items":null,"raw":null,"any":null,)"
            R"("when":"0001-01-01T00:00:00Z","colour":"","small":0,"byColour":null})");
}

TEST(JsonEncodeTest, OmitEmptyDropsEmptyValuesButNeverRecordsOrTimes) {
  EXPECT_EQ(MustMarshal(Sparse{}), R"({"inner":{"label":"","count":0},"when":"0001-01-01T00:00:00Z"})");

  Sparse s;
  s.tags = List<std::string>::Empty();  // set but empty still counts as empty
  s.counts = Map<int>::Empty();
  s.flag = false;  // a present false is not empty
  // A present optional is not empty even when the record in it has only zero values, so "maybe" is
  // written.
  s.maybe = Inner{};
  // Raw counts as empty by its text, not by its meaning: the four characters null are text, so the
  // key stays.
  s.raw.text = "null";
  s.colour = "RED";
  EXPECT_EQ(MustMarshal(s), R"({"flag":false,"inner":{"label":"","count":0},"maybe":{"label":"","count":0},)"
                            R"("raw":null,"when":"0001-01-01T00:00:00Z","colour":"RED"})");
}

TEST(JsonEncodeTest, NeverSetListsAreNullAndSetEmptyOnesAreBrackets) {
  Outer o;
  o.tags = List<std::string>::Empty();
  o.labels = Map<std::string>::Empty();
  o.items = {Inner{"a", 1}};
  o.nums = {1, 2};
  // Given with b first on purpose: std::map sorts its keys, so the text has "a":1 before "b":2.
  o.counts = {{"b", 2}, {"a", 1}};
  o.by_colour = {{Colour("RED"), 1}, {Colour("BLUE"), 2}};
  std::string text = MustMarshal(o);
  EXPECT_NE(text.find(R"("tags":[],"nums":[1,2],"counts":{"a":1,"b":2},"labels":{})"), std::string::npos)
      << text;
  EXPECT_NE(text.find(R"("items":[{"label":"a","count":1}])"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("byColour":{"BLUE":2,"RED":1})"), std::string::npos) << text;
}

TEST(JsonEncodeTest, StringsAreEscapedLikeTheEncoder) {
  Inner in;
  // Covers the special classes in one string: HTML characters, U+2028 and U+2029 as UTF-8 bytes,
  // control characters with and without a short escape, 0x7f, a backslash, a slash, a stray 0xff
  // byte and a valid two-byte character.
  in.label = "<a href=\"x\">&\xE2\x80\xA8\xE2\x80\xA9\n\t\b\f\x01\x7f\\/\xff\xC3\xA9";
  EXPECT_EQ(MustMarshal(in), R"({"label":"\u003ca href=\"x\"\u003e\u0026\u2028\u2029\n\t\b\f\u0001)"
                             "\x7f"
                             R"(\\/\ufffd)"
                             "\xC3\xA9"
                             R"(","count":0})");
}

TEST(JsonEncodeTest, FloatsUseShortestFormWithExponentOnlyAtTheExtremes) {
  struct Case {
    double v;
    std::string want;
  };
  // The pairs around the limits matter most: 1e20 is written out in full and 1e21 gets an
  // exponent; 1e-6 is written out and 1e-7 gets an exponent. Negative zero keeps its sign.
  for (const Case& c : std::vector<Case>{{0, "0"},
                                         {-0.0, "-0"},
                                         {1, "1"},
                                         {1.5, "1.5"},
                                         {0.1, "0.1"},
                                         {123456789, "123456789"},
                                         {1e20, "100000000000000000000"},
                                         {1e21, "1e+21"},
                                         {1.5e300, "1.5e+300"},
                                         {1e-6, "0.000001"},
                                         {1e-7, "1e-7"},
                                         {-3e-10, "-3e-10"},
                                         {1.25e-100, "1.25e-100"}}) {
    EXPECT_EQ(MustMarshal(c.v), c.want);
  }
  // A float needs its own shortest form. Widened to double first, 0.1f would print as
  // 0.10000000149011612.
  EXPECT_EQ(MustMarshal(0.1f), "0.1");
  // JSON has no spelling for NaN or the infinities, so writing them is an error and not null or a
  // string.
  EXPECT_EQ(Marshal(std::nan("")).error().Message(), "json: unsupported value: NaN");
  EXPECT_EQ(Marshal(-HUGE_VAL).error().Message(), "json: unsupported value: -Inf");
}

TEST(JsonEncodeTest, IndentMatchesTheIndentedEncoder) {
  Outer o;
  o.name = "n";
  o.tags = List<std::string>::Empty();
  o.items = {Inner{"a", 1}};
  // An empty object inside a non-empty one checks that {} stays on one line at any level, as []
  // does for tags.
  o.any = *Any::Parse(R"({"k":{}})");
  auto text = MarshalIndent(o, "", "\t");
  ASSERT_TRUE(text.ok()) << text.error();
  EXPECT_EQ(*text,
            "{\n"
            "\t\"name\": \"n\",\n"
            "\t\"id\": 0,\n"
            "\t\"active\": false,\n"
            "\t\"ratio\": 0,\n"
            "\t\"note\": null,\n"
            "\t\"tags\": [],\n"
            "\t\"nums\": null,\n"
            "\t\"counts\": null,\n"
            "\t\"labels\": null,\n"
            "\t\"inner\": {\n"
            "\t\t\"label\": \"\",\n"
            "\t\t\"count\": 0\n"
            "\t},\n"
            "\t\"maybe\": null,\n"
            "\t\"items\": [\n"
            "\t\t{\n"
            "\t\t\t\"label\": \"a\",\n"
            "\t\t\t\"count\": 1\n"
            "\t\t}\n"
            "\t],\n"
            "\t\"raw\": null,\n"
            "\t\"any\": {\n"
            "\t\t\"k\": {}\n"
            "\t},\n"
            "\t\"when\": \"0001-01-01T00:00:00Z\",\n"
            "\t\"colour\": \"\",\n"
            "\t\"small\": 0,\n"
            "\t\"byColour\": null\n"
            "}");
  // The prefix goes before each line except the first, followed by one indent per level. The colon
  // in "a:b" and the comma in "x,y" sit inside strings, so they must not cause a space or a line
  // break.
  EXPECT_EQ(*Indent(R"( [1, {"a:b" : "x,y"}] )", "> ", "  "),
            "[\n>   1,\n>   {\n>     \"a:b\": \"x,y\"\n>   }\n> ]");
  EXPECT_EQ(*Indent("{}", "", "\t"), "{}");
}

TEST(JsonEncodeTest, RawIsCompactedAndValidatedAndAnyKeepsSortedKeys) {
  Outer o;
  // Raw text loses its whitespace and gets < escaped, but keeps its key order and the spelling
  // 2.50. Any sorts its keys instead, so b, a, c, d comes out as a, b, c, d.
  o.raw.text = "{ \"b\" : [1, 2.50],\n \"a\": \"<\" }";
  o.any = *Any::Parse(R"({"b":1,"a":[true,null,"x<"],"c":1.5,"d":-2})");
  std::string text = MustMarshal(o);
  EXPECT_NE(text.find(R"("raw":{"b":[1,2.50],"a":"\u003c"})"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("any":{"a":[true,null,"x\u003c"],"b":1,"c":1.5,"d":-2})"), std::string::npos)
      << text;

  // Raw text is checked when it is written, not when it is assigned, so one bad raw field makes
  // the whole Marshal call fail.
  o.raw.text = "{bad";
  auto bad = Marshal(o);
  ASSERT_FALSE(bad.ok());
  EXPECT_NE(bad.error().Message().find("invalid character 'b' looking for beginning of object key string"),
            std::string::npos)
      << bad.error();
}

TEST(JsonEncodeTest, TimesCarryTheirOffsetAndFraction) {
  Outer o;
  // 1700000000 is 22:13:20 UTC; seven hours less gives 15:13:20 with the offset -07:00. The
  // 120000000 nanoseconds print as .12, with trailing zeros dropped.
  o.when = *Time::FromUnix(1700000000, 120000000, -7 * 3600);
  EXPECT_NE(MustMarshal(o).find(R"("when":"2023-11-14T15:13:20.12-07:00")"), std::string::npos);
}

TEST(JsonDecodeTest, MatchesKeysWithoutCaseAndIgnoresUnknownMembers) {
  Outer o;
  o.ratio = 9;  // not in the text: kept
  // The unknown member holds a closing brace inside a string, so skipping it must follow the JSON
  // structure and not just count braces. The keys NAME, Id, TAGS and LABEL check case folding at
  // the top and in a nested record.
  ASSERT_TRUE(
      Unmarshal(
          R"({"NAME":"a","Id":5,"unknown":{"x":[1,{"y":"}"}]},"TAGS":[],"maybe":{"LABEL":"m"},)"
          R"("inner":{"label":"l","count":-3},"nums":[1,2],"counts":{"z":1},"when":"2024-02-29T12:00:00+01:00",)"
          R"("colour":"RED","small":255,"active":true,"note":"hi","byColour":{"RED":3}})",
          o)
          .ok());
  EXPECT_EQ(o.name, "a");
  EXPECT_EQ(o.id, 5);
  EXPECT_TRUE(o.active);
  EXPECT_EQ(o.ratio, 9);
  EXPECT_EQ(o.note, "hi");
  EXPECT_TRUE(o.tags.empty());
  EXPECT_FALSE(o.tags.IsNull());
  ASSERT_TRUE(o.maybe.has_value());
  EXPECT_EQ(o.maybe->label, "m");
  EXPECT_EQ(o.inner.count, -3);
  EXPECT_EQ(o.nums, (std::vector<int>{1, 2}));
  EXPECT_EQ(o.counts.at("z"), 1);
  // Offsets are in seconds, so +01:00 reads as 3600.
  EXPECT_EQ(o.when.Offset(), 3600);
  EXPECT_EQ(o.colour, Colour("RED"));
  EXPECT_EQ(o.small, 255);
  EXPECT_EQ(o.by_colour.at(Colour("RED")), 3);

  Twin t;
  // "KEY" matches upper exactly. "Key" matches neither exactly, folds to both and lands in lower,
  // so it does not overwrite the exact match even though it comes later.
  ASSERT_TRUE(Unmarshal(R"({"KEY":"exact","Key":"folded"})", t).ok());
  EXPECT_EQ(t.upper, "exact") << "an exact key match wins over a folded one";
  EXPECT_EQ(t.lower, "folded");
}

// For a plain string or number null means "leave it alone", so earlier values survive. Types that
// have an empty state of their own go back to it.
TEST(JsonDecodeTest, NullClearsOptionalsListsAndMapsOnly) {
  Outer o;
  o.name = "keep";
  o.id = 7;
  o.note = "x";
  o.tags = {"a"};
  o.counts = {{"a", 1}};
  o.maybe = Inner{};
  o.any = 3;
  ASSERT_TRUE(
      Unmarshal(R"({"name":null,"id":null,"note":null,"tags":null,"counts":null,"maybe":null,"any":null})", o)
          .ok());
  EXPECT_EQ(o.name, "keep");
  EXPECT_EQ(o.id, 7);
  EXPECT_FALSE(o.note.has_value());
  EXPECT_TRUE(o.tags.IsNull());
  EXPECT_TRUE(o.counts.empty());
  EXPECT_FALSE(o.maybe.has_value());
  EXPECT_TRUE(o.any.IsNull());
}

TEST(JsonDecodeTest, TypeErrorsNameTheFieldAndTheRestStillDecodes) {
  struct Case {
    std::string text, err;
  };
  // The message names the innermost record type and then the key path from the top, so a bad count
  // inside inner reads Inner.inner.count. A map key is part of the path too, as in Outer.counts.a.
  for (const Case& c : std::vector<Case>{
           {R"({"id":"5","name":"ok"})",
            "json: cannot unmarshal string into record field Outer.id of type int64"},
           {R"({"name":"ok","inner":{"count":1.5}})",
            "json: cannot unmarshal number 1.5 into record field Inner.inner.count of type int32"},
           {R"({"name":"ok","small":256})",
            "json: cannot unmarshal number 256 into record field Outer.small of type uint8"},
           {R"({"name":"ok","tags":{}})",
            "json: cannot unmarshal object into record field Outer.tags of type []string"},
           {R"({"name":"ok","maybe":[1]})",
            "json: cannot unmarshal array into record field Outer.maybe of type Inner"},
           {R"({"name":"ok","active":1})",
            "json: cannot unmarshal number into record field Outer.active of type bool"},
           {R"({"name":"ok","counts":{"a":"1"}})",
            "json: cannot unmarshal string into record field Outer.counts.a of type int32"},
       }) {
    // A fresh record per case ensures that "ok" was read from this text. In the first case the bad
    // id comes before name, so name is filled only if decoding went on past the error.
    Outer o;
    Status s = Unmarshal(c.text, o);
    ASSERT_FALSE(s.ok()) << c.text;
    EXPECT_EQ(s.error().Message(), c.err);
    EXPECT_EQ(o.name, "ok") << "decoding goes on after a type error";
  }
  Outer o;
  // With no field around the value, the message speaks of a value of type Outer and gives no path.
  EXPECT_EQ(Unmarshal("[1]", o).error().Message(), "json: cannot unmarshal array into value of type Outer");
  EXPECT_NE(Unmarshal(R"({"when":"yesterday"})", o).error().Message().find(R"(parsing time "yesterday")"),
            std::string::npos);
}

TEST(JsonDecodeTest, SyntaxErrorsChangeNothing) {
  struct Case {
    std::string text, err;
  };
  // An error is reported where the text stops being JSON, which can be later than one expects: in
  // 01 the number ends after 0, so the complaint is about a 1 after the key:value pair.
  for (const Case& c : std::vector<Case>{
           {"", "unexpected end of JSON input"},
           {R"({"name":"x")", "unexpected end of JSON input"},
           {R"({"name":"x",})", "invalid character '}' looking for beginning of object key string"},
           {R"({"name" "x"})", "invalid character '\"' after object key"},
           {R"({"name":"x" "id":1})", "invalid character '\"' after object key:value pair"},
           {R"({"nums":[1 2]})", "invalid character '2' after array element"},
           {R"({"name":nul1})", "invalid character '1' in literal null (expecting 'l')"},
           {R"({"name":"\x"})", "invalid character 'x' in string escape code"},
           {R"({"id":01})", "invalid character '1' after object key:value pair"},
           {R"({"id":-})", "invalid character '}' in numeric literal"},
           {R"({} x)", "invalid character 'x' after top-level value"},
           {"{\"name\":\"a\nb\"}", "invalid character '\\n' in string literal"},
           {"[?]", "invalid character '?' looking for beginning of value"},
       }) {
    Outer o;
    // A sentinel that shows nothing was stored. In {"name":"x",} the name is complete before the
    // fault appears, yet the record must still say "before".
    o.name = "before";
    Status s = Unmarshal(c.text, o);
    ASSERT_FALSE(s.ok()) << c.text;
    EXPECT_EQ(s.error().Message(), c.err) << c.text;
    EXPECT_EQ(o.name, "before");
  }
}


// Text at the depth limit reads and is rewritten; one level more is refused by every reader
// before anything recurses into it.
TEST(JsonDecodeTest, NestingBeyondTheLimitIsRefused) {
  // Builds text with exactly depth levels: depth 2 gives [[]] for arrays and {"k":{"k":1}} for
  // objects. The innermost object needs the 1 because a key must have a value, while an empty
  // array is valid as it is.
  auto nested = [](int depth, char open, char close) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open == '{' ? std::string("{\"k\":") : std::string(1, open);
    s += open == '{' ? "1" : "";
    for (int i = 0; i < depth; ++i) s += close;
    return s;
  };
  for (char open : {'[', '{'}) {
    const char close = open == '[' ? ']' : '}';
    SCOPED_TRACE(std::string(1, open));
    const std::string at_limit = nested(kMaxDepth, open, close);
    Result<Any> v = Any::Parse(at_limit);
    ASSERT_TRUE(v.ok()) << v.error().Message();
    EXPECT_EQ(v->kind(), open == '[' ? Any::Kind::kArray : Any::Kind::kObject);
    EXPECT_TRUE(Valid(at_limit).ok());
    // The built text has no whitespace and nothing to escape, so compacting must give it back byte
    // for byte.
    EXPECT_EQ(Compact(at_limit).value_or(""), at_limit);

    const std::string deeper = nested(kMaxDepth + 1, open, close);
    const std::string want = "JSON nested deeper than 10000 levels";
    ASSERT_FALSE(Any::Parse(deeper).ok());
    EXPECT_EQ(Any::Parse(deeper).error().Message(), want);
    EXPECT_EQ(Valid(deeper).error().Message(), want);
    EXPECT_EQ(Compact(deeper).error().Message(), want);
    // Far deeper text, whole or cut short, fails the same way, without a crash.
    const std::string far = nested(50000, open, close);
    EXPECT_EQ(Any::Parse(far).error().Message(), want);
    // Half the text still opens far more than 10000 levels (50000 for arrays, 30000 for objects)
    // and closes none. The depth error must therefore come up before the end of the text is
    // reached.
    EXPECT_EQ(Valid(far.substr(0, far.size() / 2)).error().Message(), want);
  }
  // Depth is nesting, not the count of containers: many siblings are fine.
  std::string wide = "[";
  // Makes 40001 arrays that are never nested deeper than 3, so a reader that counted containers
  // and forgot to count down at each close would fail here.
  for (int i = 0; i < 20000; ++i) wide += i ? ",[[]]" : "[[]]";
  EXPECT_TRUE(Valid(wide + "]").ok());
}
TEST(JsonDecodeTest, StringsRawAndAnyValues) {
  Inner in;
  ASSERT_TRUE(Unmarshal(R"({"label":"a\u00e9\ud83d\ude00\ud800x\/\"\n"})", in).ok());
  EXPECT_EQ(in.label, "a\xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBDx/\"\n");
  ASSERT_TRUE(Unmarshal("{\"label\":\"a\xff\"}", in).ok());
  EXPECT_EQ(in.label, "a\xEF\xBF\xBD") << "invalid UTF-8 becomes U+FFFD";

  Outer o;
  ASSERT_TRUE(
      Unmarshal(R"({"raw": { "a" : [1, 2.50] } , "any":{"n":12345678901234,"f":1.0,"s":"x","l":[]}})", o)
          .ok());
  // Whitespace inside the value stays, but the blanks between the value and the colon or comma
  // around it are not part of the text.
  EXPECT_EQ(o.raw.text, R"({ "a" : [1, 2.50] })") << "raw text is kept as it came";
  ASSERT_EQ(o.any.size(), 4u);
  // Whole numbers that are not negative are held as unsigned, and AsInt reads them as well. Only a
  // minus sign leads to kInt, as the -3 below shows.
  EXPECT_EQ(o.any.Find("n")->kind(), Any::Kind::kUint);
  EXPECT_EQ(o.any.Find("n")->AsInt(), 12345678901234);
  EXPECT_EQ(o.any.Find("f")->kind(), Any::Kind::kFloat) << "a fraction keeps a whole number a float";
  EXPECT_EQ(o.any.Find("s")->AsString(), "x");
  EXPECT_EQ(o.any.Find("l")->kind(), Any::Kind::kArray);
  ASSERT_TRUE(Unmarshal(R"({"any":-3})", o).ok());
  EXPECT_EQ(o.any.kind(), Any::Kind::kInt);
  ASSERT_TRUE(Unmarshal(R"({"raw":null})", o).ok());
  // Raw records null as text instead of clearing itself, so a null that was read differs from a
  // raw field that was never set, whose text is empty.
  EXPECT_EQ(o.raw.text, "null");
}

TEST(JsonAnyTest, NumbersCompareByValueAndCopiesAreDeep) {
  struct Case {
    Any a, b;
    bool equal;
  };
  // Numbers are equal by value across kinds, but not by a careless cast: -1 turned into uint64
  // would equal UINT64_MAX. Null, false, 0 and "1" stay apart from one another and from the
  // numbers they resemble. Array order counts.
  const std::vector<Case> cases = {
      {Any(3600u), Any(3600.0), true},
      {Any(3600), Any(3600u), true},
      {Any(-1), Any(UINT64_MAX), false},
      {Any(1.5), Any(1), false},
      {Any(), Any(nullptr), true},
      {Any(), Any(false), false},
      {Any(0), Any(false), false},
      {Any("1"), Any(1), false},
      {*Any::Parse(R"({"a":[1,{"b":null}]})"), *Any::Parse(R"({"a":[1.0,{"b":null}]})"), true},
      {*Any::Parse(R"({"a":1})"), *Any::Parse(R"({"a":1,"b":2})"), false},
      {*Any::Parse("[1,2]"), *Any::Parse("[2,1]"), false},
      // Exact values: a double cannot tell these apart.
      {Any(int64_t{9007199254740993}), Any(9007199254740992.0), false},
      {*Any::Parse("9007199254740993"), *Any::Parse("9007199254740992.0"), false},
      {*Any::Parse("123456789012345678901234567890"), *Any::Parse("123456789012345678901234567891"), false},
      {*Any::Parse("123456789012345678901234567890"), *Any::Parse("1.2345678901234567890123456789e29"), true},
      {*Any::Parse("0.1"), Any(0.1), true},
      {*Any::Parse("-0.0"), Any(0), true},
  };
  // Both directions are checked because the two sides often hold different kinds, and a comparison
  // could handle one order and miss the other.
  for (const Case& c : cases) {
    EXPECT_EQ(c.a == c.b, c.equal) << MustMarshal(c.a) << " vs " << MustMarshal(c.b);
    EXPECT_EQ(c.b == c.a, c.equal) << MustMarshal(c.b) << " vs " << MustMarshal(c.a);
  }

  Any a = *Any::Parse(R"({"k":["x"]})");
  Any b = a;
  b = *Any::Parse(R"({"k":[]})");
  EXPECT_EQ(MustMarshal(a), R"({"k":["x"]})") << "assigning to a copy leaves the original";
  Any moved = std::move(a);
  EXPECT_EQ(MustMarshal(moved), R"({"k":["x"]})");

  EXPECT_EQ(Any(true).AsString(), "") << "another kind reads as the zero value";
  // A lookup in something that is not an object gives a null pointer, so callers must test the
  // result before using it.
  EXPECT_EQ(Any("x").Find("k"), nullptr);
  EXPECT_EQ(Any("x").size(), 0u);
  // The fraction is cut off, not rounded: 2.75 gives 2.
  EXPECT_EQ(Any(2.75).AsInt(), 2);
  auto bad = Any::Parse("{1}");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().Message(), "invalid character '1' looking for beginning of object key string");
}

TEST(JsonRecordTest, RoundTripAndFieldWiseEquality) {
  // Already in the writer's own form, with no spaces, keys in field order and < escaped, so that
  // reading and writing must give the same bytes. The id is the smallest int64, whose positive
  // counterpart does not fit the type.
  const std::string golden =
      R"({"name":"n","id":-9223372036854775808,"active":true,"ratio":0.25,"note":"","tags":["a","b"],)"
      R"("nums":[3],"counts":{"a":1},"labels":{},"inner":{"label":"\u003c","count":2},"maybe":null,)"
      R"("items":[],"raw":[1,2],"any":{"k":[1,"v"]},"when":"2024-01-01T00:00:00.5Z","colour":"RED","small":3,)"
      R"("byColour":{"RED":1}})";
  Outer a;
  ASSERT_TRUE(Unmarshal(golden, a).ok());
  EXPECT_EQ(MustMarshal(a), golden);

  Outer b = a;
  EXPECT_TRUE(a == b);
  // Each check below starts again from a full copy of a, so that a single changed field accounts
  // for the difference.
  b.items.SetNull();
  EXPECT_FALSE(a == b) << "a never-set list differs from an empty one";
  b = a;
  b.note.reset();
  EXPECT_FALSE(a == b);
  b = a;
  b.inner.count = 3;
  EXPECT_FALSE(a == b);
  b = a;
  b.counts["a"] = 2;
  EXPECT_FALSE(a == b);
  b = a;
  // The instant is the same and only the offset changes, yet the records differ, because the two
  // would also be written differently.
  b.when = b.when.In(3600);
  EXPECT_FALSE(a == b);
}

TEST(JsonRecordTest, BasesAndEmbeddedPartsAreFlattened) {
  Answer a;
  a.account = "acc";
  a.part = Inner{"p", 1};
  a.version = 3;
  // The base's etag is empty and marked kOmitEmpty, so it leaves no key between accountId and
  // label.
  EXPECT_EQ(MustMarshal(a), R"({"accountId":"acc","label":"p","count":1,"version":3})");
  Answer b;
  ASSERT_TRUE(Unmarshal(R"({"ACCOUNTID":"x","etag":"e","label":"q","version":4})", b).ok());
  EXPECT_EQ(b.account, "x");
  EXPECT_EQ(b.etag, "e");
  EXPECT_EQ(b.part.label, "q");
  EXPECT_EQ(b.version, 4);
}

TEST(JsonRecordTest, ShallowFieldHidesEmbeddedOneWithTheSameKey) {
  Tagged t;
  ASSERT_TRUE(Unmarshal(R"({"accountId":"a","etag":"outer"})", t).ok());
  EXPECT_EQ(t.etag, "outer");
  // Tagged declares its own etag, so the base member can only be reached by its qualified name.
  // The decoder fills the outer one and leaves this one untouched.
  EXPECT_EQ(t.Common::etag, "");
  // Even a filled base value stays out of the text, so the key can never appear twice.
  t.Common::etag = "hidden";
  EXPECT_EQ(MustMarshal(t), R"({"accountId":"a","etag":"outer"})");
}

TEST(JsonRecordTest, NamedMembersAreKeyedByTheirNamesInOrder) {
  Named n;
  n.GroupID = 7;
  n.APIKeyName = "k";
  EXPECT_EQ(MustMarshal(n), R"({"groupId":7,"apiKeyName":"k","accountId":"","link":"","other_note":null})");
  n.Note = "x";
  EXPECT_EQ(MustMarshal(n),
            R"({"groupId":7,"apiKeyName":"k","accountId":"","note":"x","link":"","other_note":null})");
}

TEST(JsonRecordTest, KeyFromName) {
  // A run of capitals is one word, and its last capital starts the next word if a small letter
  // follows: APIKeyName splits into API, Key, Name. APIID is a single run yet gives apiId, so a
  // change of case alone does not decide the split.
  const std::pair<const char*, const char*> cases[] = {
      {"Name", "name"},         {"APIKeyName", "apiKeyName"},
      {"URL", "url"},           {"ID", "id"},
      {"GroupID", "groupId"},   {"APIID", "apiId"},
      {"X509Cert", "x509Cert"}, {"HTTP2Enabled", "http2Enabled"},
      {"name", "name"},         {"A", "a"},
      {"CPCodeID", "cpCodeId"}, {"Valid_", "valid_"},
      {"IDValue", "idValue"},
  };
  for (const auto& [name, key] : cases) EXPECT_EQ(KeyFromName(name), key) << name;

  // Words are joined by underscores here. A run of capitals with no small letter after it stays
  // whole, so UUIDURL gives uuidurl, and digits do not start a new word.
  const std::pair<const char*, const char*> snake[] = {
      {"AllowCORS", "allow_cors"}, {"AWPGroupMode", "awp_group_mode"},
      {"DynamicIP", "dynamic_ip"}, {"Name", "name"},
      {"UUIDURL", "uuidurl"},      {"SentryRedirect401", "sentry_redirect401"},
  };
  for (const auto& [name, key] : snake) EXPECT_EQ(SnakeKeyFromName(name), key) << name;
}

TEST(JsonRecordTest, RecursiveRecords) {
  Rule r;
  ASSERT_TRUE(Unmarshal(R"({"name":"default","children":[{"name":"a","children":[{"name":"b"}]}]})", r).ok());
  // Fatal checks, because the indexing that follows would go out of range if a level were missing.
  ASSERT_EQ(r.children.size(), 1u);
  ASSERT_EQ(r.children[0].children.size(), 1u);
  EXPECT_EQ(r.children[0].children[0].name, "b");
  EXPECT_EQ(MustMarshal(r), R"({"name":"default","children":[{"name":"a","children":[{"name":"b"}]}]})");
}

// A family of kinds behind one interface, each written with a member naming its kind.
class Shape {
 public:
  virtual ~Shape() = default;
  virtual Result<std::string> ToJson() const = 0;
};
struct Circle final : Shape {
  int64_t radius = 0;
  TIVRAK_JSON_RECORD(Circle);
  // Relies on Marshal writing a Circle from its field list and not through ToJson; otherwise the
  // two would call each other without end.
  Result<std::string> ToJson() const override {
    TIVRAK_ASSIGN_OR_RETURN(std::string plain, Marshal(*this));
    // Puts the kind in front by cutting the opening brace: {"radius":3} becomes "radius":3} after
    // the new start. This needs at least one written field, since an empty record would leave a
    // comma before the closing brace.
    return R"({"kind":"circle",)" + plain.substr(1);
  }
};
TIVRAK_JSON_DESCRIBE(Circle, .Field("radius", &Circle::radius))

// A value read by rules of its own: a tag written as "#name", refusing one without the mark.
struct Tag {
  std::string name;
  bool operator==(const Tag&) const = default;
  // Tells the encoder when the tag counts as empty, so a field marked kOmitEmpty drops it. Without
  // that flag the null from ToJson is written.
  bool IsNull() const { return name.empty(); }
  Result<std::string> ToJson() const {
    if (name == "bad") return Error::New("no bad tags");
    return name.empty() ? std::string("null") : QuoteString("#" + name);
  }
  Status FromJson(std::string_view text) {
    std::string s;
    TIVRAK_RETURN_IF_ERROR(Unmarshal(text, s));
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // "starts with" test: "#x" gives 0 and "x" gives npos.
    if (s.rfind('#', 0) != 0) return Error::New("a tag starts with #");
    // Set only after all checks have passed, so a refused text leaves the old name in place.
    name = s.substr(1);
    return Ok();
  }
};

struct Drawing {
  std::shared_ptr<const Shape> shape;
  std::shared_ptr<Inner> inner;
  Tag tag;
  Tag label;
  List<std::string> notes;
  std::optional<int> layer;
  TIVRAK_JSON_RECORD(Drawing);
};
// The two flags differ for values that are set but empty: kOmitEmpty would drop a set empty list,
// while kOmitNull drops notes and layer only when they would be written as null.
TIVRAK_JSON_DESCRIBE(Drawing, .Field("shape", &Drawing::shape)
                                  .Field("inner", &Drawing::inner, kOmitEmpty)
                                  .Field("tag", &Drawing::tag)
                                  .Field("label", &Drawing::label, kOmitEmpty)
                                  .Field("notes", &Drawing::notes, kOmitNull)
                                  .Field("layer", &Drawing::layer, kOmitNull))

TEST(JsonOwnFormTest, InterfacesWriteTheirKindAndPointersTheirTarget) {
  Drawing d;
  EXPECT_EQ(MustMarshal(d), R"({"shape":null,"tag":null})") << "null pointers, an empty tag and null lists";
  auto c = std::make_shared<Circle>();
  c->radius = 3;
  d.shape = c;
  d.inner = std::make_shared<Inner>(Inner{"in", 2});
  d.tag = {"a<b"};
  d.notes = List<std::string>::Empty();
  d.layer = 0;
  EXPECT_EQ(MustMarshal(d),
            R"({"shape":{"kind":"circle","radius":3},"inner":{"label":"in","count":2},"tag":"#a\u003cb",)"
            R"("notes":[],"layer":0})")
      << "a set empty list and a present 0 are kept by kOmitNull";
  // Called on the concrete type, so there is no "kind" member; the same object behind the Shape
  // pointer above has one.
  EXPECT_EQ(MustMarshal(*c), R"({"radius":3})") << "the record itself is written from its field list";

  Drawing copy = d;
  EXPECT_TRUE(copy == d);
  // A separate object with another radius. The copy first shared its pointer with d, so equality
  // there said nothing yet about the contents.
  auto other = std::make_shared<Circle>();
  other->radius = 4;
  copy.shape = other;
  EXPECT_FALSE(copy == d) << "interfaces compare by what they write";

  d.tag = {"bad"};
  Result<std::string> bad = Marshal(d);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().Message(), "no bad tags");
}

TEST(JsonOwnFormTest, ReadingUsesTheTypesRulesAndMakesNewPointees) {
  Drawing d;
  // A second owner of the same Inner. Reading must replace the pointer in d and not change the
  // object, or this owner would see its value change.
  auto shared = std::make_shared<Inner>(Inner{"kept", 1});
  d.inner = shared;
  ASSERT_TRUE(Unmarshal(R"({"inner":{"label":"new"},"tag":"#x","notes":null})", d).ok());
  EXPECT_EQ(d.inner->label, "new");
  EXPECT_EQ(shared->label, "kept") << "a shared value is never written through";
  EXPECT_EQ(d.tag.name, "x");

  // The tag is refused and its own message comes back without a field path, yet label, which
  // follows it, is still read.
  EXPECT_EQ(Unmarshal(R"({"tag":"x","label":"#y"})", d).error().Message(), "a tag starts with #");
  EXPECT_EQ(d.label.name, "y") << "the rest still decodes";
  // Shape is abstract and the decoder has no way to pick a concrete type from "kind", so only null
  // can be read into this field.
  EXPECT_FALSE(Unmarshal(R"({"shape":{"kind":"circle"}})", d).ok()) << "no value of an interface can be made";
  ASSERT_TRUE(Unmarshal(R"({"shape":null,"inner":null})", d).ok());
  EXPECT_EQ(d.shape, nullptr);
  EXPECT_EQ(d.inner, nullptr);
}

TEST(JsonTest, PlainValuesAndHelpers) {
  EXPECT_EQ(MustMarshal(std::string("a&b")), R"("a\u0026b")");
  EXPECT_EQ(MustMarshal(std::vector<std::string>{}), "null");
  EXPECT_EQ(MustMarshal(List<int>::Empty()), "[]");
  EXPECT_EQ(MustMarshal(std::optional<int>()), "null");
  int64_t n = 0;
  // 1e2 equals 100, but an integer target refuses exponent notation whatever its value.
  EXPECT_EQ(Unmarshal("1e2", n).error().Message(),
            "json: cannot unmarshal number 1e2 into value of type int64");
  EXPECT_EQ(QuoteString("x\"<"), R"("x\"\u003c")");
  // Blanks between tokens go, while those inside the string " b " are data and stay.
  EXPECT_EQ(*Compact(" { \"a\" : [ 1 , \" b \" ] } "), R"({"a":[1," b "]})");
  EXPECT_TRUE(Valid(R"({"a":[1,true,null]})").ok());
  EXPECT_FALSE(Valid("{").ok());
}

// A value that writes and reads its own text: here, a number kept as the text it was given.
struct Exact {
  std::string text;
  Result<std::string> ToJson() const {
    if (text == "bad") return Error::New("cannot write bad");
    // The text is handed over unchecked; it is Marshal that refuses it if it is not JSON.
    return text.empty() ? std::string("null") : text;
  }
  Status FromJson(std::string_view t) {
    // Null leaves the text as it was, in line with plain strings and numbers.
    if (t == "null") return Ok();
    // Looking at the first character is enough to spot a JSON string, but it requires that the
    // text is not empty.
    if (t.front() == '"') return Error::New("not a number");
    // Makes a copy of its own, because the view only points into text owned by the caller.
    text = std::string(t);
    return Ok();
  }
  bool IsNull() const { return text.empty(); }
  bool operator==(const Exact&) const = default;
};

struct Holding {
  Exact amount;
  Exact spare;
  std::string name;
  TIVRAK_JSON_RECORD(Holding);
};
TIVRAK_JSON_DESCRIBE(Holding,
    .Field("amount", &Holding::amount)
    .Field("spare", &Holding::spare, kOmitEmpty)
    .Field("name", &Holding::name))

TEST(JsonTest, ValuesWithTheirOwnJSON) {
  Holding h;
  // The amount has more digits than a double can hold and ends in a zero, so it comes back
  // unchanged only if it is never converted to a number on the way.
  ASSERT_TRUE(Unmarshal(R"({"amount": 12345678901234567890.50, "spare": null, "name": "n"})", h).ok());
  EXPECT_EQ(h.amount.text, "12345678901234567890.50") << "the value's own reader gets the text as it came";
  EXPECT_EQ(MustMarshal(h), R"({"amount":12345678901234567890.50,"name":"n"})") << "IsNull() drops it";
  Status st = Unmarshal(R"({"amount":"1","name":"m"})", h);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().Message(), "not a number") << "its failure as it is";
  h.amount.text = "bad";
  EXPECT_EQ(Marshal(h).error().Message(), "cannot write bad");
  // The value's own writer reports success here, so the failure can only come from Marshal
  // checking what it was given.
  h.amount.text = "{";
  EXPECT_FALSE(Marshal(h).ok()) << "what it writes must be JSON";
}

}  // namespace
}  // namespace tivrak::json
