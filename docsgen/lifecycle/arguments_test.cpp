#include "docsgen/lifecycle/arguments.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "docsgen/lifecycle/test_schema.h"
#include "testing/hcl/hcl.h"

namespace tivrak::docsgen::lifecycle {
namespace {

namespace value = tfplugin::value;
using test_schema::Attr;
using test_schema::Blocks;

// The example `text` of tivrak_x, whose block of its own type is tivrak_x.example.
LoadedExample Loaded(const std::string& text) {
  auto parsed = hcl::Parse(text, "resource.tf");
  EXPECT_TRUE(parsed.ok()) << parsed.error().Message();
  auto config = hcl::ToTerraformJson({*parsed});
  EXPECT_TRUE(config.ok()) << config.error().Message();
  return {.config = *config, .plan = *config, .run = *config, .main_addresses = {"tivrak_x.example"}};
}

TypeInfo TypeX() {
  TypeInfo t;
  t.name = "tivrak_x";
  value::Attribute id = Attr("id", value::Type::String());
  id.computed = true;
  value::Attribute status = Attr("status", value::Type::String());
  status.optional = false;
  status.computed = true;
  t.schema.block.attributes = {Attr("name", value::Type::String(), true), id, status,
                               Attr("note", value::Type::String()),
                               Attr("tags", value::Type::Map(value::Type::String())),
                               Attr("parent", value::Type::String())};
  t.schema.block.block_types = {
      Blocks("origin", {Attr("host", value::Type::String(), true), Attr("port", value::Type::Number())}),
      Blocks("rule", {Attr("action", value::Type::String(), true)})};
  return t;
}

constexpr const char* kExample = R"(resource "tivrak_y" "p" {
}

resource "tivrak_x" "example" {
  name   = "a"
  parent = tivrak_y.p.id
  origin {
    host = "h.example.com"
  }
}
)";

// Every argument a user may write, in the schema's order: what the example writes, and where the
// walk writes the rest (in the first element of a block the example writes, or in a block it adds
// first, which its members then name as `within`).
TEST(Arguments, EveryArgumentAUserMayWriteIsFoundWhereTheWalkWritesIt) {
  struct Got {
    std::string path, within;
    bool written, literal;
    bool operator==(const Got&) const = default;
  };
  std::vector<Got> got;
  for (const Argument& a : EveryArgument(Loaded(kExample), TypeX())) {
    got.push_back({a.path, a.within, a.written, a.literal});
  }
  // Neither the platform's `status` nor the toolkit's own `id`: no user writes them.
  const std::vector<Got> want = {
      {"name", "", true, true},           {"note", "", false, true},
      {"tags", "", false, true},          {"parent", "", true, false},
      {"origin[0].host", "", true, true}, {"origin[0].port", "", false, true},
      {"rule", "", false, true},          {"rule[0].action", "rule", false, true},
  };
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_TRUE(got[i] == want[i]) << i << ": " << got[i].path << " within " << got[i].within;
  }
  // Where each goes in the run's JSON: the added block's member in its first element.
  const std::vector<Argument> every = EveryArgument(Loaded(kExample), TypeX());
  EXPECT_THAT(every.back().where.to_string(), ::testing::EndsWith("/rule/$blocks/0/action"));
}

// A data source's arguments are found in its block as a resource's are, and its optional `id`
// is one of them: it selects what the read reads, as no resource's own `id` does.
TEST(Arguments, ADataSourcesArgumentsItsIDAmongThem) {
  auto parsed = hcl::Parse("data \"tivrak_x\" \"example\" {\n  name = \"a\"\n}\n", "data-source.tf");
  ASSERT_TRUE(parsed.ok()) << parsed.error().Message();
  auto config = hcl::ToTerraformJson({*parsed});
  ASSERT_TRUE(config.ok()) << config.error().Message();
  const LoadedExample ex{
      .config = *config, .plan = *config, .run = *config, .main_addresses = {"data.tivrak_x.example"}};
  std::vector<std::string> got;
  for (const Argument& a : EveryArgument(ex, TypeX())) {
    if (a.within.empty() && a.path.find('[') == std::string::npos) got.push_back(a.path);
  }
  EXPECT_THAT(got, ::testing::ElementsAre("name", "id", "note", "tags", "parent", "origin", "rule"));
  EXPECT_EQ(EveryArgument(ex, TypeX()).front().where.to_string(), "/data/tivrak_x/example/name");
}

// Within an object the walk adds, an object it must hold comes in with its members, under the
// added one; one it may leave out does not.
TEST(Arguments, AnAddedObjectHoldsTheObjectsItRequires) {
  const auto object = [](std::string name, std::vector<value::Attribute> members, bool required) {
    value::Attribute a = Attr(std::move(name), value::Type{}, required);
    a.nested = std::make_shared<value::NestedObject>(value::NestedObject{.attributes = std::move(members)});
    return a;
  };
  TypeInfo t;
  t.name = "tivrak_x";
  t.schema.block.attributes = {
      Attr("name", value::Type::String(), true),
      object("purge",
             {object("access",
                     {Attr("all", value::Type::Bool(), true),
                      Attr("codes", value::Type::List(value::Type::Number()))},
                     true),
              object("other", {Attr("y", value::Type::String())}, false)},
             false)};
  std::vector<std::pair<std::string, std::string>> got;
  const LoadedExample ex = Loaded("resource \"tivrak_x\" \"example\" {\n  name = \"a\"\n}\n");
  for (const Argument& a : EveryArgument(ex, t))
    got.emplace_back(a.path, a.within);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{{"name", ""},
                                                                   {"purge", ""},
                                                                   {"purge.access", "purge"},
                                                                   {"purge.access.all", "purge"},
                                                                   {"purge.access.codes", "purge"}}));
}

// The literal arguments the example writes, whole where each is a value of its own.
TEST(Arguments, TheLiteralsOfTheExampleAreItsArguments) {
  std::vector<std::string> paths;
  for (const Argument& a : Arguments(Loaded(kExample))) paths.push_back(a.path + " = " + a.value.dump());
  EXPECT_THAT(paths, ::testing::ElementsAre("name = \"a\"", "origin[0].host = \"h.example.com\""));
}

TEST(Arguments, ARuleAcrossAttributesNamesWhatConflicts) {
  TypeInfo t;
  t.rules = {Rule{.kind = Rule::Kind::kConflicting, .paths = {"a", "b", "c"}},
             Rule{.kind = Rule::Kind::kExactlyOne, .paths = {"b", "d"}},
             Rule{.kind = Rule::Kind::kDeclared, .paths = {"b", "e"}}};
  EXPECT_THAT(ConflictingWith(t, "a"), ::testing::ElementsAre("b", "c"));
  // Of a conflict, the first path conflicts with the others, each of them with the first alone.
  EXPECT_THAT(ConflictingWith(t, "b"), ::testing::ElementsAre("a", "d"));
  EXPECT_THAT(ConflictingWith(t, "e"), ::testing::IsEmpty());
}

// A change may replace the object where the type declares so of the argument, of what holds it or
// of what it holds; not where the platform never receives the argument on its own.
TEST(Arguments, AChangeMayReplaceOnlyWhereItIsDeclared) {
  TypeInfo t = TypeX();
  t.replacing = {"name", "origin", "rule.action", "note"};
  t.never_sent = {"note"};
  struct Row {
    const char* path;
    bool replaces;
  } rows[] = {{"name", true},         {"origin.host", true}, {"rule", true},   {"rule.action", true},
              {"note", false},        {"parent", false},     {"tags", false}, {"names", false},
              {"timeouts.create", false}};
  for (const Row& r : rows) EXPECT_EQ(MayReplace(t, r.path), r.replaces) << r.path;
}

TEST(Arguments, ALiteralHoldsNoReferenceInputOrCall) {
  EXPECT_TRUE(IsLiteral(Json("plain $${escaped}")));
  EXPECT_FALSE(IsLiteral(Json("${var.name}-logs")));
  EXPECT_FALSE(IsLiteral(Json{{"$unknown", "x"}}));
  EXPECT_FALSE(IsLiteral(Json{{"k", Json::array({Json{{"$call", Json::array({"jsonencode", 1})}}})}}));
  EXPECT_TRUE(IsLiteral(Json{{"k", Json::array({1, "a"})}}));
}

// What a plan holds unknown at an argument: it, or anything within it, at any depth of blocks and
// objects, a single block written as a list of one too.
TEST(Arguments, AnArgumentIsUnknownWhereThePlanHoldsItOrWhatItHoldsUnknown) {
  using V = value::Value;
  const V port = V::Unknown(value::Type::Number());
  const auto origin = [](V p) { return V::ObjectOf({{"origin", V::Tuple({V::ObjectOf({{"port", p}})})}}); };
  const Argument at_port{.path = "origin[0].port", .in_block = Pointer("/origin/0/port")};
  const Argument at_origin{.path = "origin", .in_block = Pointer("/origin")};
  EXPECT_TRUE(UnknownAt(origin(port), at_port));
  EXPECT_TRUE(UnknownAt(origin(port), at_origin)) << "what it holds";
  EXPECT_FALSE(UnknownAt(origin(V::Int(443)), at_port));
  EXPECT_TRUE(
      UnknownAt(V::ObjectOf({{"origin", V::Unknown(value::Type::List(value::Type::Dynamic()))}}), at_port))
      << "what holds it";
  EXPECT_FALSE(UnknownAt(V::ObjectOf({{"origin", V::Tuple({})}}), at_port)) << "no element there";
  const V single = V::ObjectOf({{"network", V::ObjectOf({{"mode", V::Unknown(value::Type::String())}})}});
  EXPECT_TRUE(UnknownAt(single, Argument{.path = "network[0].mode", .in_block = Pointer("/network/0/mode")}));
}

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
