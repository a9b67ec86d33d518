/*
 * Checks that EqualPolicy compares policy texts by meaning and that RenderPolicy gives one
 * canonical text. Pairs of JSON texts go into the comparison, and they must count as equal where
 * only layout, member order, the order of sorted lists or an empty optional list differs. The
 * tests on variables of one name and on rendering go a level lower: they decode a Record
 * themselves, normalise or render it, and look at the result. The tests share only the constant
 * policy text, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "apiclient/imaging/model.h"
#include "provider/products/imaging/imaging.h"

namespace tivrak::provider::products::imaging {
namespace {

namespace api = apiclient::imaging;

// The first side of each table case below. Its formats and variables are not in sorted order (webp
// before avif, w before h), so the comparison has to sort this side as well as the other.
constexpr const char* kPolicy = R"({
  "breakpoints": {"widths": [320, 640, 1280]},
  "hosts": ["a.example.com", "b.example.com"],
  "output": {"allowedFormats": ["webp", "avif", "png"], "forcedFormats": ["png", "jpeg"], "quality": 80},
  "transformations": [
    {"transformation": "Crop", "width": 200, "height": {"var": "h"}},
    {"transformation": "Blur", "sigma": 1}
  ],
  "variables": [
    {"name": "w", "type": "number", "defaultValue": "100"},
    {"name": "h", "type": "number", "defaultValue": "50"}
  ]
})";

// A row of the table: other is compared with kPolicy, equal is the answer expected in both
// directions, and name is printed when the row fails.
struct Case {
  const char* name;
  std::string other;
  bool equal;
};

// Transformations are applied in sequence, so NormalisePolicy leaves them alone and Crop then Blur
// differs from Blur then Crop. The Sparkle row fails in decoding, so EqualPolicy answers false
// before it normalises anything.
TEST(EqualPolicyTest, ImagePoliciesCompareByMeaning) {
  const Case cases[] = {
      {"same text", kPolicy, true},
      {"whitespace and member order",
       R"({"variables":[{"defaultValue":"100","type":"number","name":"w"},{"name":"h","type":"number","defaultValue":"50"}],
           "transformations":[{"height":{"var":"h"},"width":200,"transformation":"Crop"},{"sigma":1.0,"transformation":"Blur"}],
           "output":{"quality":80,"forcedFormats":["png","jpeg"],"allowedFormats":["webp","avif","png"]},
           "hosts":["a.example.com","b.example.com"],"breakpoints":{"widths":[320,640,1280]}})",
       true},
      {"each sorted list in another order and members the model ignores",
       R"({"breakpoints":{"widths":[1280,320,640]},"hosts":["b.example.com","a.example.com"],
           "output":{"allowedFormats":["png","webp","avif"],"forcedFormats":["jpeg","png"],"quality":80},
           "transformations":[{"transformation":"Crop","width":200,"height":{"var":"h"}},{"transformation":"Blur","sigma":1}],
           "variables":[{"name":"h","type":"number","defaultValue":"50"},{"name":"w","type":"number","defaultValue":"100"}],
           "id":"ignored","version":7})",
       true},
      {"transformations swapped",
       R"({"breakpoints":{"widths":[320,640,1280]},"hosts":["a.example.com","b.example.com"],
           "output":{"allowedFormats":["webp","avif","png"],"forcedFormats":["png","jpeg"],"quality":80},
           "transformations":[{"transformation":"Blur","sigma":1},{"transformation":"Crop","width":200,"height":{"var":"h"}}],
           "variables":[{"name":"w","type":"number","defaultValue":"100"},{"name":"h","type":"number","defaultValue":"50"}]})",
       false},
      {"a value changed",
       R"({"breakpoints":{"widths":[320,640,1280]},"hosts":["a.example.com","b.example.com"],
           "output":{"allowedFormats":["webp","avif","png"],"forcedFormats":["png","jpeg"],"quality":81},
           "transformations":[{"transformation":"Crop","width":200,"height":{"var":"h"}},{"transformation":"Blur","sigma":1}],
           "variables":[{"name":"w","type":"number","defaultValue":"100"},{"name":"h","type":"number","defaultValue":"50"}]})",
       false},
      {"JSON the model cannot decode", R"({"transformations":[{"transformation":"Sparkle"}]})", false},
      {"not JSON", "{", false},
      {"empty", "", false},
  };
  // Each text is tried as the new and as the old policy, so one that is empty or cannot be decoded
  // is met in either position.
  for (const Case& c : cases) {
    EXPECT_EQ(EqualPolicy(ImageMedia(), kPolicy, c.other), c.equal) << c.name;
    EXPECT_EQ(EqualPolicy(ImageMedia(), c.other, kPolicy), c.equal) << c.name << " (turned round)";
  }
}

// An empty optional list is never written: it is the same policy as none, at any depth.
TEST(EqualPolicyTest, EmptyOptionalListsMeanNone) {
  // DropEmptyLists replaces the empty list by an unset value, which is what {} leaves in that
  // field.
  EXPECT_TRUE(EqualPolicy(ImageMedia(), R"({"hosts":[]})", "{}"));
  EXPECT_TRUE(EqualPolicy(VideoMedia(), "{}", R"({"hosts":[]})"));
  // Both sides hold an empty list. The spacing differs so that the shortcut for identical texts is
  // not taken.
  EXPECT_TRUE(EqualPolicy(ImageMedia(), R"({"hosts":[]})", R"({ "hosts": [ ] })"));
  // Two levels at once: transformations sits in the policy, allowedFormats in the nested output
  // record that DropEmptyLists enters by recursion.
  EXPECT_TRUE(EqualPolicy(ImageMedia(), R"({"transformations":[],"output":{"quality":80,"allowedFormats":[]}})",
                          R"({"output":{"quality":80}})"));
  // Here the empty list sits in a record that is itself an element of a list, the other path of
  // the recursion.
  EXPECT_TRUE(EqualPolicy(ImageMedia(), R"({"variables":[{"name":"q","type":"string","enumOptions":[]}]})",
                          R"({"variables":[{"name":"q","type":"string"}]})"));
  EXPECT_FALSE(EqualPolicy(ImageMedia(), R"({"hosts":["a"]})", R"({"hosts":[]})"));
  EXPECT_FALSE(EqualPolicy(ImageMedia(), R"({"output":{"quality":80,"allowedFormats":["png"]}})",
                           R"({"output":{"quality":80}})"));
}

TEST(EqualPolicyTest, VideoPoliciesUseTheVideoModel) {
  // Members only the image model has are not part of a video policy, even ones the image model
  // would refuse.
  EXPECT_TRUE(EqualPolicy(VideoMedia(), R"({"hosts":["a","b"],"rolloutDuration":3600})",
                          R"({"rolloutDuration":3600,"hosts":["b","a"],"serveStaleDuration":60,
                              "transformations":[{"transformation":"Sparkle"}]})"));
  // The image model has transformations, so the unknown kind makes decoding fail; the video model
  // above passed the same member by.
  EXPECT_FALSE(EqualPolicy(ImageMedia(), R"({"hosts":["a"]})", R"({"hosts":["a"],"transformations":[{"transformation":"Sparkle"}]})"));
  // The order of a variable's options is kept.
  EXPECT_FALSE(EqualPolicy(VideoMedia(),
                           R"({"variables":[{"name":"q","type":"perceptualQuality","defaultValue":"high",
                               "enumOptions":[{"id":"1","value":"high"},{"id":"2","value":"low"}]}]})",
                           R"({"variables":[{"name":"q","type":"perceptualQuality","defaultValue":"high",
                               "enumOptions":[{"id":"2","value":"low"},{"id":"1","value":"high"}]}]})"));
}

// SortVariables orders by Name, then by each variable's JSON. The two records named v first differ
// at defaultValue, where "1" sorts before "x", so the number comes ahead of the string.
TEST(EqualPolicyTest, VariablesOfOneNameAlwaysEndInOneOrder) {
  // Two variables share a name: whatever order they come in, the normalised policies agree.
  const std::string a = R"({"variables":[{"name":"v","type":"number","defaultValue":"1"},
                                         {"name":"v","type":"string","defaultValue":"x"},
                                         {"name":"a","type":"bool","defaultValue":"true"}]})";
  const std::string b = R"({"variables":[{"name":"v","type":"string","defaultValue":"x"},
                                         {"name":"a","type":"bool","defaultValue":"true"},
                                         {"name":"v","type":"number","defaultValue":"1"}]})";
  EXPECT_TRUE(EqualPolicy(ImageMedia(), a, b));
  EXPECT_TRUE(EqualPolicy(ImageMedia(), b, a));
  // EqualPolicy does not show the order it reached, so both texts are decoded and normalised again
  // here to look at it.
  api::Record ra = api::Record::Of("PolicyInputImage"), rb = api::Record::Of("PolicyInputImage");
  ASSERT_TRUE(ra.FromJson(a).ok());
  ASSERT_TRUE(rb.FromJson(b).ok());
  NormalisePolicy(ra);
  NormalisePolicy(rb);
  // Rendering writes a list in the order it is held, so equal texts mean both inputs ended in the
  // same order.
  EXPECT_EQ(*RenderPolicy(ra), *RenderPolicy(rb));
  const api::Value::List& vars = *ra.Get("Variables").AsList();
  // Asserted, because the lines below index up to 2.
  ASSERT_EQ(vars.size(), 3u);
  EXPECT_EQ(vars[0].AsRecord()->Get("Name").Text(), "a");
  EXPECT_EQ(vars[1].AsRecord()->Get("Type").Text(), "number");
  EXPECT_EQ(vars[2].AsRecord()->Get("Type").Text(), "string");
}

// An empty list of hosts is left out of the text, an empty output is kept.
TEST(RenderPolicyTest, IndentedInModelOrderWithEscapes) {
  api::Record p = api::Record::Of("PolicyInputImage");
  ASSERT_TRUE(p.FromJson(R"({"variables":[{"name":"t","type":"string","defaultValue":"<b>&\u2028\u2029"}],
                             "hosts":[],"output":{}})")
                  .ok());
  Result<std::string> text = RenderPolicy(p);
  ASSERT_TRUE(text.ok()) << text.error().Message();
  // The input has variables before output and name before defaultValue; the text turns both round,
  // into the model's order.
  EXPECT_EQ(*text,
            "{\n"
            "  \"output\": {},\n"
            "  \"variables\": [\n"
            "    {\n"
            "      \"defaultValue\": \"\\u003cb\\u003e\\u0026\\u2028\\u2029\",\n"
            "      \"name\": \"t\",\n"
            "      \"type\": \"string\"\n"
            "    }\n"
            "  ]\n"
            "}");
  EXPECT_EQ(*RenderPolicy(api::Record::Of("PolicyInputVideo")), "{}");
}

}  // namespace
}  // namespace tivrak::provider::products::imaging
