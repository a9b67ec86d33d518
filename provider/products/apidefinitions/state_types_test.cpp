// The two JSON state types: what counts as the same document, the validators and the codecs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "provider/products/apidefinitions/apidefinitions.h"
#include "tfplugin/framework/types.h"

namespace tivrak::provider::products::apidefinitions {
namespace {

using framework::String;

// The arguments turn round on the way in: the semantic check takes the prior text first and the
// present one second. The rule is not symmetric, as the empty base path cases below show, so
// swapping them would change answers. Without a diags argument the diagnostics land in a local
// list and are dropped, so pass one when the reason for a false matters.
bool SameDocument(const std::string& now, const std::string& prior, framework::Diagnostics* diags = nullptr) {
  framework::Diagnostics local;
  return APIStateType()->StringSemanticEquals(Context::Background(), String::Known(prior), String::Known(now),
                                              diags ? diags : &local);
}

// Each case rewrites the same base text and differs from it in one respect, so a failure points to
// one rule. Maps are matched by key and three string lists without regard to order, while the
// parameter list keeps its order.
TEST(APIStateTypeTest, DocumentsThatDifferInFormOnlyAreEqual) {
  const std::string base =
      R"({"name":"pets","hostnames":["a.example.com","b.example.com"],"tags":["x","y"],)"
      R"("constraints":{"requestBody":{"consumeType":["json","xml"]}},"resources":{"/a":{"name":"a","get":)"
      R"({"parameters":[{"name":"p","type":"number","minimum":1},{"name":"q","type":"string"}],"requestBody":)"
      R"({"m":{"name":"m","type":"string"},"n":{"name":"n","type":"string"}}}},"/b":{"name":"b"}}})";
  struct C {
    std::string name, other;
    bool equal;
  };
  // In the first case minimum is 1.0 against 1 in the base, so numbers are compared by value and
  // not by spelling. The last case keeps the record named b but moves it from /b to /c: the map
  // key counts as content, even when the record under it is unchanged.
  const std::vector<C> cases = {
      {"white space and record key order",
       R"({ "hostnames" : ["a.example.com", "b.example.com"], "name": "pets", "tags":["x","y"],)"
       R"("constraints":{"requestBody":{"consumeType":["json","xml"]}},"resources":{"/a":{"get":)"
       R"({"parameters":[{"type":"number","name":"p","minimum":1.0},{"name":"q","type":"string"}],"requestBody":)"
       R"({"m":{"name":"m","type":"string"},"n":{"name":"n","type":"string"}}},"name":"a"},"/b":{"name":"b"}}})",
       true},
      {"hostnames, tags and consume types reordered",
       R"({"name":"pets","hostnames":["b.example.com","a.example.com"],"tags":["y","x"],)"
       R"("constraints":{"requestBody":{"consumeType":["xml","json"]}},"resources":{"/a":{"name":"a","get":)"
       R"({"parameters":[{"name":"p","type":"number","minimum":1},{"name":"q","type":"string"}],"requestBody":)"
       R"({"m":{"name":"m","type":"string"},"n":{"name":"n","type":"string"}}}},"/b":{"name":"b"}}})",
       true},
      {"resources and request body keys reordered",
       R"({"name":"pets","hostnames":["a.example.com","b.example.com"],"tags":["x","y"],)"
       R"("constraints":{"requestBody":{"consumeType":["json","xml"]}},"resources":{"/b":{"name":"b"},"/a":{"name":"a",)"
       R"("get":{"parameters":[{"name":"p","type":"number","minimum":1},{"name":"q","type":"string"}],"requestBody":)"
       R"({"n":{"name":"n","type":"string"},"m":{"name":"m","type":"string"}}}}}})",
       true},
      {"parameters swapped",
       R"({"name":"pets","hostnames":["a.example.com","b.example.com"],"tags":["x","y"],)"
       R"("constraints":{"requestBody":{"consumeType":["json","xml"]}},"resources":{"/a":{"name":"a","get":)"
       R"({"parameters":[{"name":"q","type":"string"},{"name":"p","type":"number","minimum":1}],"requestBody":)"
       R"({"m":{"name":"m","type":"string"},"n":{"name":"n","type":"string"}}}},"/b":{"name":"b"}}})",
       false},
      {"one more resource",
       R"({"name":"pets","hostnames":["a.example.com","b.example.com"],"tags":["x","y"],)"
       R"("constraints":{"requestBody":{"consumeType":["json","xml"]}},"resources":{"/a":{"name":"a","get":)"
       R"({"parameters":[{"name":"p","type":"number","minimum":1},{"name":"q","type":"string"}],"requestBody":)"
       R"({"m":{"name":"m","type":"string"},"n":{"name":"n","type":"string"}}}},"/b":{"name":"b"},"/c":{"name":"c"}}})",
       false},
      {"a resource under another key",
       R"({"name":"pets","hostnames":["a.example.com","b.example.com"],"tags":["x","y"],)"
       R"("constraints":{"requestBody":{"consumeType":["json","xml"]}},"resources":{"/a":{"name":"a","get":)"
       R"({"parameters":[{"name":"p","type":"number","minimum":1},{"name":"q","type":"string"}],"requestBody":)"
       R"({"m":{"name":"m","type":"string"},"n":{"name":"n","type":"string"}}}},"/c":{"name":"b"}}})",
       false},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.name);
    // The base goes in as the prior value and the rewritten text as the present one.
    EXPECT_EQ(SameDocument(c.other, base), c.equal);
  }
}

// Here the direction matters. A present text that gains basePath "" over the prior one is equal,
// but a prior basePath "" that is gone from the present text is a difference. The same pair of
// texts therefore gives true one way and false the other.
TEST(APIStateTypeTest, MembersThePlatformAddsOrLeavesOut) {
  struct C {
    std::string name, now, prior;
    bool equal;
  };
  // An empty list is not the same as no list: prior tags [] against no tags is a difference. A
  // graphQl of false that only the present text carries is not one.
  const std::vector<C> cases = {
      {"the platform adds an empty base path", R"({"name":"n","hostnames":["h"],"basePath":""})",
       R"({"name":"n","hostnames":["h"]})", true},
      {"an empty base path the platform drops", R"({"name":"n","hostnames":["h"]})",
       R"({"name":"n","hostnames":["h"],"basePath":""})", false},
      {"empty tags against none", R"({"name":"n","hostnames":["h"]})", R"({"name":"n","hostnames":["h"],"tags":[]})",
       false},
      {"graphQl false against none", R"({"name":"n","hostnames":["h"],"graphQl":false})",
       R"({"name":"n","hostnames":["h"]})", true},
      {"another name", R"({"name":"m","hostnames":["h"]})", R"({"name":"n","hostnames":["h"]})", false},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SameDocument(c.now, c.prior), c.equal);
  }
  // A text that cannot be decoded yields false together with an error, so a caller can tell a
  // broken document from one that merely differs. The ASSERT guards diags[0], which would be read
  // out of range on an empty list.
  framework::Diagnostics diags;
  EXPECT_FALSE(SameDocument("{", R"({"name":"n"})", &diags));
  ASSERT_TRUE(diags.HasError());
  EXPECT_EQ(diags[0].summary, "Unable to deserialize API state");
  // CheckSemanticEquality returns text rather than a bool. It is handed the m document first, and
  // the text must quote that name.
  EXPECT_NE(CheckSemanticEquality(*Deserialize(R"({"name":"m"})"), *Deserialize(R"({"name":"n"})")).find("\"m\""),
            std::string::npos)
      << "the difference names what changed";
}

// The validator is run on raw text first, then the codecs on a small document. The validator is
// stricter than plain JSON parsing: it refuses keys the types do not know, at whatever depth the
// cases place them.
TEST(APIStateTypeTest, ValidatorAndCodecs) {
  struct C {
    std::string name, text;
    bool valid;
  };
  // Map keys are free text while record keys are fixed. The entry b holds a record named x and
  // passes, so the key need not match the name. Record keys match in any letter case shown here,
  // such as GET for get, but gett matches nothing and is refused.
  const std::vector<C> cases = {
      {"a document", R"({"name":"n","hostnames":["h"]})", true},
      {"an unknown top-level key", R"({"name":"n","hostname":["h"]})", false},
      {"an unknown key deep in a record", R"({"name":"n","constraints":{"enforceOn":{"requests":true}}})",
       false},
      {"a keyed map's entry",
       R"({"name":"n","resources":{"/":{"name":"r","get":{"requestBody":{"b":{"name":"x","type":"string"}}}}}})",
       true},
      {"a keyed map's entry in another letter case, which the decoder reads",
       R"({"name":"n","Resources":{"/":{"Name":"r","GET":{}}}})", true},
      // The write would drop these, and a change of them alone would plan nothing.
      {"an unknown key inside a resource", R"({"name":"n","resources":{"/":{"name":"r","gett":{}}}})", false},
      {"an unknown key inside a request body's entry",
       R"({"name":"n","resources":{"/":{"name":"r","post":{"requestBody":{"b":{"name":"x","typ":"string"}}}}}})",
       false},
      {"more text after a document, which the write refuses", R"({"name":"n"} trailing)", false},
      {"a value of the wrong type", R"({"name":1})", false},
      {"empty", "", false},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.name);
    framework::Diagnostics diags;
    // The validator takes the raw configuration value, so the text is wrapped as a known String
    // and converted with ToTerraform first.
    APIStateValidator()->Validate(Context::Background(), {.config_value = String::Known(c.text).ToTerraform()},
                                  &diags);
    // This is an ASSERT because the next check indexes diags[0]. A mismatch ends the whole test,
    // so later cases do not run after it.
    ASSERT_EQ(diags.HasError(), !c.valid);
    if (!c.valid) {
      EXPECT_EQ(diags[0].summary, "Invalid JSON provided");
    }
  }
  // A request body written as a list of properties, not keyed by name: the refusal names the member.
  framework::Diagnostics listed;
  // The list stands where a map is expected. The detail must give the path down to the member,
  // with the map key in quotes, and say what shape was wanted.
  const std::string as_list =
      R"({"name":"n","resources":{"/":{"name":"r","post":{"requestBody":[{"name":"x"}]}}}})";
  APIStateValidator()->Validate(Context::Background(), {.config_value = String::Known(as_list).ToTerraform()},
                                &listed);
  ASSERT_TRUE(listed.HasError());
  const std::string& detail = listed[0].detail;
  EXPECT_THAT(detail, ::testing::HasSubstr(R"(resources "/" post requestBody: )")) << detail;
  EXPECT_THAT(detail, ::testing::HasSubstr("an object keyed by name")) << detail;
  framework::Diagnostics none;
  // A null value passes without an error, unlike the empty string in the table above, which is a
  // known value that is not JSON.
  APIStateValidator()->Validate(Context::Background(), {.config_value = String::Null().ToTerraform()}, &none);
  EXPECT_FALSE(none.HasError());

  v0::APIAttributes doc = *Deserialize(R"({"name":"n","hostnames":["h"],"description":"<a&b>"})");
  EXPECT_EQ(*Serialize(doc), R"({"name":"n","hostnames":["h"],"description":"\u003ca\u0026b\u003e"})");
  // The indented form uses two spaces a level, puts each array element on its own line and ends
  // without a line break. This is an ordinary string literal, hence the doubled backslashes.
  EXPECT_EQ(*SerializeIndent(doc),
            "{\n  \"name\": \"n\",\n  \"hostnames\": [\n    \"h\"\n  ],\n  \"description\": \"\\u003ca\\u0026b\\u003e\"\n}");
  // A second JSON value after the first is refused, even an empty object, so trailing content is
  // not silently lost.
  EXPECT_FALSE(Deserialize(R"({"name":"n"} {})").ok()) << "content after the document";
}

// These texts are compared as JSON values, with one allowance: operations, method and purpose left
// out count as null. Array order matters here, unlike the hostnames and tags of the API documents.
TEST(OperationsStateTypeTest, SameJSONIsTheSameValue) {
  struct C {
    std::string name, a, b;
    bool equal;
  };
  // The allowance fills in members of an operation that is there, but does not invent an
  // operation: a path with no entries differs from one holding x with no members. With the unknown
  // member v present, a null operations no longer equals an absent one.
  const std::vector<C> cases = {
      {"indentation and member order", R"({"operations":{"/a":{"x":{"method":"GET","purpose":"LOGIN"}}}})",
       "{\n  \"operations\": {\"/a\": {\"x\": {\"purpose\": \"LOGIN\", \"method\": \"GET\"}}}\n}", true},
      {"number forms", R"({"n":1})", R"({"n":1.0})", true},
      {"a changed value", R"({"operations":{"/a":{"x":{"method":"GET"}}}})",
       R"({"operations":{"/a":{"x":{"method":"POST"}}}})", false},
      {"array order", R"({"v":[1,2]})", R"({"v":[2,1]})", false},
      // The write sends null for these left out, and the platform answers with that null.
      {"operations left out, read back null", "{}", R"({"operations":null})", true},
      {"a method left out, read back null", R"({"operations":{"/a":{"x":{"purpose":"LOGIN"}}}})",
       R"({"operations":{"/a":{"x":{"method":null,"purpose":"LOGIN"}}}})", true},
      {"a purpose left out, read back null", R"({"operations":{"/a":{"x":{"method":"GET"}}}})",
       R"({"operations":{"/a":{"x":{"method":"GET","purpose":null}}}})", true},
      {"a method left out against one set", R"({"operations":{"/a":{"x":{"purpose":"LOGIN"}}}})",
       R"({"operations":{"/a":{"x":{"method":"GET","purpose":"LOGIN"}}}})", false},
      {"an operation left out of its path against one of no members", R"({"operations":{"/a":{}}})",
       R"({"operations":{"/a":{"x":{}}}})", false},
      {"an unknown member beside operations is compared as written", R"({"operations":null,"v":1})",
       R"({"v":1})", false},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.name);
    framework::Diagnostics diags;
    EXPECT_EQ(OperationsStateType()->StringSemanticEquals(Context::Background(), String::Known(c.a),
                                                          String::Known(c.b), &diags),
              c.equal);
    // Unequal values are an ordinary answer and must leave no diagnostics; only text that cannot
    // be parsed does that.
    EXPECT_FALSE(diags.HasError());
  }
  // Normalizing sorts keys at both levels, drops white space and shortens 2.50 to 2.5. Unlike
  // Serialize, it leaves <, > and & as they are.
  EXPECT_EQ(*NormalizeJSON(R"( {"b":"<&>","a":[{"z":1,"y":2.50}]} )"), R"({"a":[{"y":2.5,"z":1}],"b":"<&>"})");
  framework::Diagnostics diags;
  // Here it is the first argument that is broken, and the result is again false with an error.
  EXPECT_FALSE(OperationsStateType()->StringSemanticEquals(Context::Background(), String::Known("{"),
                                                           String::Known("{}"), &diags));
  EXPECT_TRUE(diags.HasError());

  struct V {
    std::string name, text;
    bool valid;
  };
  // Left out and written null are both accepted for method. Other optional members may be left
  // out, but not written null or empty, since the value read back would then differ from the
  // configured one.
  for (const V& v : std::vector<V>{
           {"operations", R"({"operations":{}})", true},
           {"unknown top-level member", R"({"operations":{},"extra":1})", false},
           {"unknown member inside an operation", R"({"operations":{"/a":{"x":{"foo":1}}}})", false},
           // Sent as null, as the members the write always sends.
           {"operations left out", "{}", true},
           {"an operation without method and purpose", R"({"operations":{"/a":{"x":{}}}})", true},
           {"a method written null", R"({"operations":{"/a":{"x":{"method":null,"purpose":"LOGIN"}}}})",
            true},
           // The write leaves these out, so they would not be read back.
           {"a group name written null", R"({"operations":{"/a":{"x":{"multistepGroupName":null}}}})", false},
           {"conditions written empty", R"({"operations":{"/a":{"x":{"method":"GET","conditions":[]}}}})",
            false},
           {"a parameter written null", R"({"operations":{"/a":{"x":{"parameters":{"p":null}}}}})", false},
       }) {
    SCOPED_TRACE(v.name);
    framework::Diagnostics d;
    OperationsStateValidator()->Validate(Context::Background(), {.config_value = String::Known(v.text).ToTerraform()}, &d);
    // An EXPECT is enough, as nothing after it reads the list; the remaining cases still run.
    EXPECT_EQ(d.HasError(), !v.valid);
  }
}

}  // namespace
}  // namespace tivrak::provider::products::apidefinitions
