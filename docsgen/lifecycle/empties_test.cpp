/*
 * Checks the cases of the empty-value walk, and whose a refusal of one is, on attributes and
 * errors built by hand. The first test runs CasesIn over one resource body and compares everything
 * it yields with one expected map, so a case too many fails like one too few; it then narrows a
 * document's case to single levels with AtLevels. The second fills a TypeInfo with a few facts and
 * rules, and puts pairs of a case and an error to IsAbout and, where the two belong together, to
 * UndeclaredRefusal.
 */
#include "docsgen/lifecycle/empties.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "docsgen/lifecycle/test_schema.h"

namespace tivrak::docsgen::lifecycle {
namespace {

namespace value = tfplugin::value;

using test_schema::Attr;

TEST(Empties, EachArgumentGetsItsEmptyFormAndEachDocumentAMember) {
  value::Attribute overrides;
  overrides.name = "overrides";
  overrides.optional = true;
  overrides.nested = std::make_shared<value::NestedObject>(value::NestedObject{
      .attributes = {Attr("host", value::Type::String(), true), Attr("path", value::Type::String())},
      .nesting = value::NestingMode::kList});
  // With `optional` cleared, `id` is computed only: a configuration cannot write it, so no case of
  // it is expected.
  value::Attribute computed = Attr("id", value::Type::String());
  computed.optional = false;
  computed.computed = true;
  const std::vector<value::Attribute> attributes = {Attr("name", value::Type::String(), true),
                                                    Attr("count", value::Type::Number()),
                                                    Attr("tags", value::Type::List(value::Type::String())),
                                                    Attr("json", value::Type::String()),
                                                    Attr("doc", value::Type::String()),
                                                    Attr("nested", value::Type::String()),
                                                    overrides,
                                                    computed};
  // `json` holds its document as text, so the member shows up in a re-encoded string; `doc` holds
  // it as a jsonencode call, and the member goes into the call's argument. The array in `doc`
  // holds no object, so its top is its one level. `count` is left out, so it has no null case.
  const Json body = Json::parse(R"({"name": "a", "tags": [], "json": "{\"on\": true}",
      "doc": {"$call": ["jsonencode", {"rules": [1]}]}, "nested": "{\"a\": {\"b\": {}}}",
      "overrides": [{"host": "h", "path": "/p"}]})");
  std::vector<EmptyCase> cases;
  // The starting case gives only the block's address and place. Its path is empty, so names begin
  // at the argument, and `where` grows from the block's pointer: /resource/0, then
  // /overrides/0/host.
  CasesIn(attributes, {}, body, EmptyCase{.address = "tivrak_x.example", .where = Pointer("/resource/0")},
          cases);
  // Keyed by name and place, so the order in which CasesIn yields the cases does not matter.
  std::map<std::string, std::string> got;
  for (const EmptyCase& c : cases) got[c.Name() + " at " + c.where.to_string()] = c.value.dump();
  const std::map<std::string, std::string> want = {
      {"empty of name at /resource/0/name", R"("")"},
      {"empty of json at /resource/0/json", R"("")"},
      {"unknown member of json at /resource/0/json", R"("{\"on\":true,\"unknownMember\":1}")"},
      {"empty of doc at /resource/0/doc", R"("")"},
      {"unknown member of doc at /resource/0/doc",
       R"({"$call":["jsonencode",{"rules":[1],"unknownMember":1}]})"},
      {"empty of nested at /resource/0/nested", R"("")"},
      // One case of every level; a level of its own only where they fail together.
      {"unknown member of nested at /resource/0/nested",
       R"("{\"a\":{\"b\":{\"unknownMember\":1},\"unknownMember\":1},\"unknownMember\":1}")"},
      {"empty of overrides at /resource/0/overrides", "[]"},
      {"empty of overrides[0].host at /resource/0/overrides/0/host", R"("")"},
      {"empty of overrides[0].path at /resource/0/overrides/0/path", R"("")"},
      // Null for each argument written, at every depth; one left out is null already.
      {"null of name at /resource/0/name", "null"},
      {"null of tags at /resource/0/tags", "null"},
      {"null of json at /resource/0/json", "null"},
      {"null of doc at /resource/0/doc", "null"},
      {"null of nested at /resource/0/nested", "null"},
      {"null of overrides at /resource/0/overrides", "null"},
      {"null of overrides[0].host at /resource/0/overrides/0/host", "null"},
      {"null of overrides[0].path at /resource/0/overrides/0/path", "null"},
  };
  // No empty case for a number, for what the platform fills, or for a list written empty already.
  EXPECT_EQ(got, want);
  // Only the null of a required argument is marked, at the top and within a list's object alike;
  // the empty form of `name` is not, though `name` is required.
  std::set<std::string> required;
  for (const EmptyCase& c : cases) {
    if (c.required) required.insert(c.Name());
  }
  EXPECT_EQ(required, (std::set<std::string>{"null of name", "null of overrides[0].host"}));
  // The empty and null cases of `nested` share its path, so the search asks for the unknown member
  // too.
  const auto nested = std::find_if(cases.begin(), cases.end(),
                                   [](const EmptyCase& c) { return c.unknown_member && c.path == "nested"; });
  ASSERT_NE(nested, cases.end());
  EXPECT_EQ(nested->What(), "unknown member of nested at 3 levels");
  // Taking fewer levels removes the member from the others: the top and /a lose theirs, and only
  // /a/b keeps it.
  const EmptyCase one = AtLevels(*nested, {"/a/b"});
  EXPECT_EQ(one.Name(), "unknown member of nested at /a/b");
  EXPECT_EQ(one.value, Json(R"({"a":{"b":{"unknownMember":1}}})"));
  // The top level is the empty string, which the name leaves out.
  EXPECT_EQ(AtLevels(*nested, {""}).Name(), "unknown member of nested");
}

TEST(Empties, ARefusalIsTheCasesWhenAtItsPathAndDeclared) {
  TypeInfo t;
  t.facts["name"].limits = {"At least 1 character."};
  t.rules.push_back(Rule{.kind = Rule::Kind::kDeclared, .paths = {"block.kind"}});
  // The check's function does nothing, since the test reads only which argument the rule is about.
  t.declared = {value::Rule::Check("A note is short.", [](const value::RuleView&, value::Diagnostics*) {
                }).About({"note"})};
  const auto refusal = [](const char* at, bool by_rule, bool from_provider) {
    tfdriver::Problem e;
    e.address = "tivrak_x.a";
    e.from_provider = from_provider;
    e.by_rule = by_rule;
    e.summary = "refused";
    value::AttributePath p;
    // A step "0" becomes an index, so "block.0.kind" is the path a case writes as "block[0].kind".
    for (const std::string& step : Split(at, ".")) p = step == "0" ? p.Index(0) : p.Attr(step);
    e.path = p;
    return e;
  };
  struct Row {
    const char* what;
    EmptyCase c;
    tfdriver::Problem e;
    bool about, declared;
  };
  const auto of = [](const char* path, const char* schema) {
    return EmptyCase{.address = "tivrak_x.a", .path = path, .schema = schema};
  };
  // Each row varies who refused, whether a rule marked it, or what the TypeInfo states of the
  // argument. "names" against "name" shows that a shared beginning is not enough to be within a
  // path, and `timeouts.create` counts as declared though nothing in `t` mentions it.
  const std::vector<Row> rows = {
      {"the attribute's stated check", of("name", "name"), refusal("name", false, true), true, true},
      {"a marked rule's refusal", of("note", "note"), refusal("note", true, true), true, true},
      {"a marked refusal where no rule says it refuses", of("name", "name"), refusal("name", true, true),
       true, false},
      {"a rule about it, within its block", of("block[0].kind", "block.kind"),
       refusal("block.0.kind", false, true), true, true},
      {"an unmarked check the page does not state", of("note", "note"), refusal("note", false, true), true,
       false},
      {"Terraform's own check", of("name", "name"), refusal("name", false, false), true, false},
      {"a refusal of another argument", of("name", "name"), refusal("names", true, true), false, true},
      {"a timeouts entry's duration check", of("timeouts.create", "timeouts.create"),
       refusal("timeouts.create", false, true), true, true},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(IsAbout(r.e, r.c), r.about) << r.what;
    // `declared` counts only for an error about the case, so its value in the "names" row is not
    // looked at.
    if (r.about) {
      EXPECT_EQ(UndeclaredRefusal({r.e}, r.c, t).empty(), r.declared) << r.what;
    }
  }
}

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
