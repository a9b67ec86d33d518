/*
 * Runs the JSON helpers over tables of small documents, one group for each kind of comparison or
 * filter. Two record types with described fields give the strict decoder something to check names
 * against. The tables also fix where the helpers differ on purpose: the order-blind comparison
 * tells 1 from 1.0, while the list filter's values treat them as equal.
 */
#include "provider/core/common/jsonutil/jsonutil.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tivrak::provider::common::jsonutil {
namespace {

TEST(EqualIgnoringArrayOrderTest, Table) {
  struct Case {
    const char* a;
    const char* b;
    bool want;
  };
  // Numbers here compare by spelling, so 1e2 and 100 differ although their values agree. The two
  // thirty-digit integers differ only in the last digit, which a conversion to double would lose.
  // Text after the first value is ignored, but text without a complete value equals nothing,
  // itself included.
  const Case cases[] = {
      {"[1,2]", "[2,1]", true},
      {R"({"x":[1,2],"y":{"z":["a","b"]}})", R"({ "y": {"z": ["b","a"]}, "x": [2, 1] })", true},
      {R"([{"a":[1,2]},{"b":1}])", R"([{"b":1},{"a":[2,1]}])", true},
      {"[1,1,2]", "[1,2,2]", false},
      {"[1,2]", "[1,2,2]", false},
      {"[1]", "[1.0]", false},
      {"1e2", "100", false},
      {"1.50", "1.50", true},
      {R"({"a":1})", R"({"a":1,"b":null})", false},
      {R"({"a":null})", R"({"b":null})", false},
      {"null", "null", true},
      {"true", "false", false},
      {"\"1\"", "1", false},
      {"{", "{", false},
      {"", "", false},
      {"[1] trailing", "[1]", true},
      {"123456789012345678901234567890", "123456789012345678901234567890", true},
      {"123456789012345678901234567890", "123456789012345678901234567891", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EqualIgnoringArrayOrder(c.a, c.b), c.want) << c.a << " vs " << c.b;
    // Checked both ways, because the comparison walks one side and searches the other.
    EXPECT_EQ(EqualIgnoringArrayOrder(c.b, c.a), c.want) << c.b << " vs " << c.a;
  }
}

// Equal texts nested far deeper than any document are not compared (the comparison would recurse
// that deep); at the limit they still are.
TEST(EqualIgnoringArrayOrderTest, DepthIsBounded) {
  auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_TRUE(EqualIgnoringArrayOrder(nested(10000), nested(10000)));
  // The texts are identical, so false can only come from the refusal to open more containers.
  EXPECT_FALSE(EqualIgnoringArrayOrder(nested(50000), nested(50000)));
}


struct Inner {
  std::string name;
  TIVRAK_JSON_RECORD(Inner);
};
// One field for each wrapper the name check must see through: an optional, a list and a map, all
// around the same record.
struct Outer {
  std::optional<Inner> one;
  tivrak::json::List<Inner> many;
  std::map<std::string, Inner> keyed;
  TIVRAK_JSON_RECORD(Outer);
};
TIVRAK_JSON_DESCRIBE(Inner, .Field("name", &Inner::name))
TIVRAK_JSON_DESCRIBE(Outer, .Field("one", &Outer::one).Field("many", &Outer::many).Field("keyed", &Outer::keyed))

// Members a record does not know are refused at any depth; names match as the decoder matches
// them; only the first value of the text is read, in its own member order.
TEST(UnmarshalFirstStrictTest, Table) {
  struct Case {
    std::string name, text, error;
  };
  // An empty `error` means the text must decode. Each failing case puts its unknown name behind a
  // different wrapper, and the message gives only the name, not the path to it.
  const std::vector<Case> cases = {
      {"known members, more text after the value", R"({"one":{"name":"a"},"many":[{"name":"b"}]} trailing)", ""},
      {"a name in another case", R"({"ONE":{"NAME":"a"}})", ""},
      {"unknown at the top", R"({"two":1})", R"(json: unknown field "two")"},
      {"unknown in an optional record", R"({"one":{"nick":"a"}})", R"(json: unknown field "nick")"},
      {"unknown in a list element", R"({"many":[{"name":"b","x":1}]})", R"(json: unknown field "x")"},
      {"unknown in a map value", R"({"keyed":{"k":{"y":1}}})", R"(json: unknown field "y")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new target for each case, so nothing decoded earlier carries over.
    Outer out;
    Status st = UnmarshalFirstStrict(c.text, out);
    if (c.error.empty()) {
      EXPECT_TRUE(st.ok()) << st.error();
    } else {
      ASSERT_FALSE(st.ok());
      EXPECT_EQ(st.error().Message(), c.error);
    }
  }
  // Matched exactly, a name in another case is unknown, at any depth.
  const tivrak::json::Codec& outer = tivrak::json::CodecFor<Outer>();
  // The upper-case "K" is a map key and therefore data, so exact matching does not reject it;
  // "Name" in the next check is a field name and is rejected.
  EXPECT_TRUE(CheckKnownMembers(R"({"one":{"name":"a"},"keyed":{"K":{"name":"b"}}})", outer, KeyCase::kExact).ok());
  Status other_case = CheckKnownMembers(R"({"many":[{"Name":"b"}]})", outer, KeyCase::kExact);
  ASSERT_FALSE(other_case.ok());
  EXPECT_EQ(other_case.error().Message(), R"(json: unknown field "Name")");
  // White space goes and the second value is not read, but "b" stays before "a": the members are
  // not sorted.
  EXPECT_EQ(*FirstValue(R"( {"b":1,"a":[true]} {"c":2})"), R"({"b":1,"a":[true]})");
  // A lone lead byte is incomplete UTF-8 and no JSON value; the error must not carry the wording
  // of the library's exception.
  Result<std::string> bad = FirstValue("\xc3");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().Message().find("json.exception"), std::string::npos) << bad.error();
  // Brackets that are deeply nested and never closed must give an error, not exhaust the stack.
  EXPECT_FALSE(FirstValue(std::string(20000, '[')).ok());
}

// Two lists compared as the plug-in compares them once the members it ignores are left out.
TEST(ObjectsWithoutTest, IgnoredMembersOfEachElementOnly) {
  const std::vector<std::string> ignored = {"id", "at"};
  // Both sides must decode before they are compared, which is why [1] is not even equal to itself
  // in the table.
  const auto equal = [&ignored](std::string_view a, std::string_view b) {
    Result<json::Any> x = ObjectsWithout(a, ignored), y = ObjectsWithout(b, ignored);
    return x.ok() && y.ok() && *x == *y;
  };
  struct Case {
    const char* a;
    const char* b;
    bool want;
  };
  // Member order is free but element order counts. Dropping "id" from the first element and "at"
  // from the second makes the first pair equal.
  const Case cases[] = {
      {R"([{"x":1,"id":"a"},{"y":2}])", R"([{"x":1.0},{"y":2,"at":"z"}])", true},
      {R"([{"x":1,"y":2}])", R"([{"y":2,"x":1}])", true},
      {R"([{"x":1},{"y":2}])", R"([{"y":2},{"x":1}])", false},
      {R"([{"x":{"id":1}}])", R"([{"x":{}}])", false},  // deeper members count
      {R"([{"x":1}])", R"({"x":1})", false},
      {R"([1])", R"([1])", false},  // elements must be objects
      {"[]", "[]", true},
      {"", "[]", false},
  };
  for (const Case& c : cases) EXPECT_EQ(equal(c.a, c.b), c.want) << c.a << " | " << c.b;
  Result<json::Any> cleaned = ObjectsWithout(R"([{"x":1,"id":2}])", ignored);
  ASSERT_TRUE(cleaned.ok());
  // The written form shows that the member is really removed, not set to null.
  EXPECT_EQ(*json::Marshal(*cleaned), R"([{"x":1}])");
}

TEST(KeptOfAnswerTest, KeepsWhatThePriorWritesAtEveryDepth) {
  struct Case {
    const char* name;
    const char* answer;
    const char* prior;
    const char* want;
  };
  // In the reordered case the first answer {"a":2,"d":0} is cut to {"a":2} against {"a":1,"x":1}
  // and fails, then matches the second prior element. In the case after it, {"a":2,"x":0} matches
  // at its own index, so the "x" that only the other element writes is dropped. Scalars follow the
  // answer's order, even when each has a partner elsewhere in the prior list.
  const Case cases[] = {
      {"a member the platform adds", R"({"a":1,"d":"NO_MATCH"})", R"({"a":1})", R"({"a":1})"},
      {"a nested one", R"({"a":{"b":true,"d":0},"d":0})", R"({"a":{"b":true}})", R"({"a":{"b":true}})"},
      {"a value the platform changed", R"({"a":2,"d":0})", R"({"a":1})", R"({"a":2})"},
      {"a member the answer lacks stays out", R"({"d":0})", R"({"a":1})", "{}"},
      {"in each element", R"([{"a":1,"d":0},{"a":2,"d":0}])", R"([{"a":1},{"a":2}])", R"([{"a":1},{"a":2}])"},
      {"elements reordered keep their own members", R"({"l":[{"a":2,"d":0},{"a":1,"x":1,"d":0}]})",
       R"({"l":[{"a":1,"x":1},{"a":2}]})", R"({"l":[{"a":2},{"a":1,"x":1}]})"},
      {"a default of a member another element writes", R"([{"a":1,"x":1},{"a":2,"x":0}])",
       R"([{"a":1,"x":1},{"a":2}])", R"([{"a":1,"x":1},{"a":2}])"},
      {"an element past the prior's end stays whole", R"([{"a":1},{"a":2,"d":0}])", R"([{"a":1}])",
       R"([{"a":1},{"a":2,"d":0}])"},
      {"an empty prior list", R"([{"a":1}])", "[]", R"([{"a":1}])"},
      {"scalars as answered", R"({"l":["b","a"]})", R"({"l":["a","b"]})", R"({"l":["b","a"]})"},
      {"a value of another kind", R"({"a":{"b":1}})", R"({"a":"x"})", R"({"a":{"b":1}})"},
      {"a prior that is no object", R"({"a":1,"d":0})", "null", R"({"a":1,"d":0})"},
  };
  for (const Case& c : cases) {
    Result<json::Any> answer = json::Any::Parse(c.answer), prior = json::Any::Parse(c.prior);
    // Stops here on a bad table entry, since both results are dereferenced next.
    ASSERT_TRUE(answer.ok() && prior.ok()) << c.name;
    EXPECT_EQ(*json::Marshal(KeptOfAnswer(*answer, *prior)), c.want) << c.name;
  }
}

}  // namespace
}  // namespace tivrak::provider::common::jsonutil
