#include "docsgen/lifecycle/generated.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "docsgen/lifecycle/test_schema.h"

namespace tivrak::docsgen::lifecycle {
namespace {

namespace value = tfplugin::value;
using test_schema::Attr;
using test_schema::Blocks;
using V = value::Value;
using T = value::Type;

value::Attribute Computed(value::Attribute a, bool optional) {
  a.computed = true;
  a.optional = optional;
  a.required = false;
  return a;
}

value::Attribute Nested(std::string name, std::vector<value::Attribute> members, value::NestingMode nesting,
                        bool sensitive = false) {
  value::Attribute a = Attr(std::move(name), T());
  auto n = std::make_shared<value::NestedObject>();
  n->attributes = std::move(members);
  n->nesting = nesting;
  a.nested = std::move(n);
  a.sensitive = sensitive;
  return a;
}

// One schema of every kind of member Terraform treats its own way, and what it generates from a
// stored object: the arguments as stored, null where null and an optional text stored empty null;
// what a configuration cannot write, the deprecated and the toolkit's `id` left out (an `id` within
// a block kept); secrets null, and a block or object that holds one empty; documents as jsonencode
// writes them; a set of texts in their order.
TEST(GeneratedConfiguration, WritesEveryArgumentAsStoredAndLeavesOutWhatNoConfigurationWrites) {
  value::Block b;
  value::Attribute secret = Attr("secret", T::String());
  secret.sensitive = true;
  value::Attribute old = Attr("old", T::String());
  old.deprecated = true;
  b.attributes = {Attr("name", T::String(), true),
                  Attr("size", T::Number()),
                  Computed(Attr("enabled", T::Bool()), true),
                  Computed(Attr("status", T::String()), false),
                  Computed(Attr("id", T::String()), true),
                  secret,
                  old,
                  Attr("document", T::String()),
                  Attr("template", T::String()),
                  Attr("tags", T::List(T::String())),
                  Attr("note", T::String()),
                  Attr("label", T::String(), true),
                  Attr("aliases", T::Set(T::String())),
                  Nested("origin", {Attr("host", T::String()), Computed(Attr("ip", T::String()), false)},
                         value::NestingMode::kSingle),
                  Nested("hosts", {Attr("host", T::String())}, value::NestingMode::kList),
                  Nested("keys", {Attr("key", T::String())}, value::NestingMode::kList, true),
                  Nested("login", {Attr("user", T::String()), secret}, value::NestingMode::kSingle)};
  value::Attribute key = Attr("key", T::String());
  key.sensitive = true;
  b.block_types = {Blocks("rule", {Attr("port", T::Number()), Computed(Attr("hits", T::Number()), false),
                                   Computed(Attr("id", T::String()), true)}),
                   Blocks("credentials", {Attr("user", T::String()), key}),
                   Blocks("limit", {Attr("rate", T::Number())}, value::NestingMode::kSingle),
                   Blocks("empty", {Attr("x", T::String())})};
  const T object = value::ImpliedType(b);
  const auto origin = object.AttributeType("origin");
  const auto hosts = object.AttributeType("hosts");
  const auto rule = object.AttributeType("rule");
  std::map<std::string, V> stored;
  for (const auto& [name, type] : object.Attributes()) stored.emplace(name, V::Null(type));
  stored["name"] = V::String("www");
  stored["enabled"] = V::Bool(false);
  stored["status"] = V::String("ACTIVE");
  stored["id"] = V::String("123");
  stored["secret"] = V::String("s3cr3t");
  stored["old"] = V::String("was");
  stored["document"] = V::String("{\"b\": [1.0, 2.5], \"a\": \"<x>&\"}");
  stored["template"] = V::String("${not} a reference, 42");
  stored["tags"] = V::List(T::String(), {V::String("{\"a\":1}")});
  stored["note"] = V::String("");
  stored["label"] = V::String("");
  stored["aliases"] = V::Set(T::String(), {V::String("www"), V::String("cdn")});
  stored["origin"] =
      V::Object(*origin, {{"host", V::String("o.example.com")}, {"ip", V::String("10.0.0.1")}});
  stored["hosts"] =
      V::List(hosts->Element(), {V::Object(hosts->Element(), {{"host", V::String("a")}}),
                                 V::Object(hosts->Element(), {{"host", V::Null(T::String())}})});
  const auto rule_of = [&](int64_t port, int64_t hits) {
    return V::Object(rule->Element(),
                     {{"port", V::Int(port)}, {"hits", V::Int(hits)}, {"id", V::String("r1")}});
  };
  stored["rule"] = V::List(rule->Element(), {rule_of(80, 3), rule_of(443, 1)});
  const T credentials = object.AttributeType("credentials")->Element();
  stored["credentials"] =
      V::List(credentials, {V::Object(credentials, {{"user", V::String("u")}, {"key", V::String("k")}})});
  stored["empty"] = V::List(object.AttributeType("empty")->Element(), {});
  stored["login"] = V::Object(*object.AttributeType("login"), {{"user", V::String("u")}, {"secret", V::String("s")}});
  const Json generated = GeneratedBody(b, V::Object(object, stored));
  EXPECT_EQ(generated, Json::parse(R"({
    "aliases": ["cdn", "www"],
    "document": "{\"a\":\"\\u003cx\\u003e\\u0026\",\"b\":[1,2.5]}",
    "enabled": false,
    "hosts": [{"host": "a"}, {"host": null}],
    "keys": [],
    "label": "",
    "login": {"secret": null, "user": "u"},
    "name": "www",
    "note": null,
    "origin": {"host": "o.example.com"},
    "secret": null,
    "size": null,
    "tags": ["{\"a\":1}"],
    "template": "$${not} a reference, 42",
    "credentials": {"$blocks": [{}]},
    "rule": {"$blocks": [{"id": "r1", "port": 80}, {"id": "r1", "port": 443}]}
  })"))
      << generated.dump(2);
  // A block that is not stored is not written; a nested attribute that is not, is null.
  stored["limit"] = V::Object(*object.AttributeType("limit"), {{"rate", V::Int(5)}});
  stored["origin"] = V::Null(*origin);
  const Json again = GeneratedBody(b, V::Object(object, stored));
  EXPECT_EQ(again.at("limit"), Json::parse(R"({"$blocks": [{"rate": 5}]})"));
  EXPECT_TRUE(again.at("origin").is_null());
}

TEST(GeneratedConfiguration, WritesADocumentAsJsonencodeDoesAndAnyOtherTextAsItIs) {
  struct Case {
    const char* stored;
    const char* written;
  };
  const std::vector<Case> cases = {
      {R"({ "z": {"y": true, "x": null}, "a": [ ] })", R"({"a":[],"z":{"x":null,"y":true}})"},
      {R"([3, "a\u00e9\n", 1e2, -0.5])", "[3,\"a\xc3\xa9\\n\",100,-0.5]"},
      {"{}", "{}"},
      // A lone number, bool or text is valid JSON too, and stays as written.
      {"1.50", "1.50"},
      {"true", "true"},
      {R"("quoted")", R"("quoted")"},
      {"not { json", "not { json"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(AsJsonencodeWrites(c.stored), c.written) << c.stored;
}

// The generated body goes where the example's was, its meta-arguments kept, and what the user
// fills in (a secret, a value the platform never returns) is written as the example wrote it.
TEST(GeneratedConfiguration, TakesTheBlocksPlaceWithWhatTheUserFillsIn) {
  const Json cfg = Json::parse(R"({"resource": {"tivrak_x": {"example": {
      "name": "www", "secret": "s3cr3t", "note": "n", "depends_on": ["tivrak_y.p"]}},
    "tivrak_y": {"p": {"name": "p"}}}})");
  const Json generated = Json::parse(R"({"name": "www", "secret": null, "note": null, "size": 3})");
  const Json out = WithGenerated(cfg, "tivrak_x.example", generated, {"secret", "size"});
  EXPECT_EQ(
      out.at("resource").at("tivrak_x").at("example"),
      Json::parse(
          R"({"depends_on": ["tivrak_y.p"], "name": "www", "secret": "s3cr3t", "note": null, "size": 3})"));
  EXPECT_EQ(out.at("resource").at("tivrak_y"), cfg.at("resource").at("tivrak_y"));
}

// What a user fills in: the arguments Terraform writes null or empty (a secret, a block that
// holds one, an object that holds a secret argument) and those the platform never returns (never
// sent, stored as nothing by the import); not what the platform answers, one never sent that an
// import stores all the same, an object whose only secret is the platform's, what no configuration
// writes, nor the timeouts.
TEST(GeneratedConfiguration, LeavesOutTheSecretsAndWhatThePlatformNeverReturns) {
  TypeInfo t;
  constexpr value::NestingMode Single = value::NestingMode::kSingle;
  value::Attribute secret = Attr("secret", T::String());
  secret.sensitive = true;
  value::Attribute token = Computed(Attr("token", T::String()), false);
  token.sensitive = true;
  value::Attribute key = Attr("key", T::String());
  key.sensitive = true;
  t.schema.block.attributes = {Attr("name", T::String(), true),
                               secret,
                               token,
                               Attr("note", T::String()),
                               Attr("mode", T::String()),
                               Attr("group", T::Number()),
                               Nested("login", {Attr("user", T::String()), secret}, Single),
                               Nested("issued", {Attr("user", T::String()), token}, Single),
                               Attr("timeouts", T::Map(T::String()))};
  t.schema.block.block_types = {Blocks("credentials", {Attr("user", T::String()), key}),
                                Blocks("rule", {Attr("port", T::Number())})};
  t.never_sent = {"note", "group", "timeouts"};
  t.stored_by_import = {"group"};
  t.import_stores.attributes = {{"mode", value::Stored::kNothing}, {"name", value::Stored::kOtherCase}};
  EXPECT_EQ(t.LeftOutWhenGenerated(),
            (std::vector<std::string>{"credentials", "login", "mode", "note", "secret"}));
  EXPECT_EQ(t.UnreadWhenImported(), (std::vector<std::string>{"mode", "note"}));
}

// What an import cannot read back is null in the generated body, or an empty text or collection;
// one it writes otherwise is named.
TEST(GeneratedConfiguration, NamesWhatItSaysIsLeftOutButWrites) {
  const Json body =
      Json::parse(R"({"note": null, "tags": [], "labels": {}, "mode": "REPLACE", "flag": false})");
  EXPECT_EQ(WrittenThoughLeftOut(body, {"note", "tags", "labels", "absent"}), "");
  const std::string named = WrittenThoughLeftOut(body, {"note", "mode", "flag"});
  EXPECT_NE(named.find("`mode`, which it writes as \"REPLACE\""), std::string::npos) << named;
  EXPECT_NE(named.find("`flag`, which it writes as false"), std::string::npos) << named;
  EXPECT_EQ(named.find("`note`"), std::string::npos) << named;
}

// The configuration Terraform generates, what an import cannot read written null: a plan may
// refuse it only for one of those a configuration must write (the schema's, or required by a
// rule), as the page lists them to write there; a check that refuses an optional one left null
// refuses what the page lets a user plan.
TEST(GeneratedConfiguration, RefusedAsWrittenOnlyForARequiredArgumentLeftNull) {
  TypeInfo t;
  t.schema.block.attributes = {Attr("contract", T::String(), true), Attr("certificate", T::Number()),
                               Attr("group", T::String()), Attr("name", T::String())};
  t.facts["group"].required = true;  // optional in the schema, refused left out
  const std::vector<std::string> unread = {"certificate", "contract", "group"};
  const auto refused = [](std::vector<std::string> at) {
    tfdriver::RunResult r;
    for (std::string& name : at) {
      tfdriver::Problem p;
      p.summary = "Missing required argument";
      p.address = "tivrak_x.example";
      p.from_provider = true;
      if (!name.empty()) p.path = value::AttributePath().Attr(std::move(name));
      r.AddProblem(std::move(p));
    }
    return r;
  };
  EXPECT_EQ(RefusedBeyondRequired(refused({"contract"}), t, unread), "");
  EXPECT_EQ(RefusedBeyondRequired(refused({"contract", "group"}), t, unread), "") << "required by a rule";
  EXPECT_THAT(RefusedBeyondRequired(refused({"certificate"}), t, unread),
              ::testing::HasSubstr("refused otherwise than for an argument a configuration must write"))
      << "an optional one the page only says to write";
  EXPECT_NE(RefusedBeyondRequired(refused({"contract", "certificate"}), t, unread), "") << "one of them";
  EXPECT_NE(RefusedBeyondRequired(refused({"name"}), t, unread), "") << "an argument the import reads";
  EXPECT_NE(RefusedBeyondRequired(refused({""}), t, unread), "") << "at the block";
}

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
