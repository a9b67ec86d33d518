#include "tfplugin/sdk/schema.h"

#include <gtest/gtest.h>

#include "tfplugin/sdk/provider.h"
#include "tfplugin/server/convert.h"

namespace tivrak::tfplugin::sdk {
namespace {

const value::Attribute* Attr(const value::Block& b, const std::string& name) {
  for (const auto& a : b.attributes) {
    if (a.name == name) return &a;
  }
  return nullptr;
}
const value::NestedBlock* Nested(const value::Block& b, const std::string& name) {
  for (const auto& n : b.block_types) {
    if (n.type_name == name) return &n;
  }
  return nullptr;
}

TEST(SchemaTest, ProtocolSchemaOfBlocksAndAttributes) {
  Resource r;
  r.schema_version = 2;
  Resource inner = Block({{"x", String().Required()}});
  r.schema = {
      {"mode", String().Optional().Default("STAGING").Sensitive().Deprecated("gone")},
      {"contact", ListOf(inner).Optional().MinItems(1).MaxItems(1)},
      {"must", SetOf(inner).Required()},
      {"status", ListOf(inner).Computed()},
      {"origins", ListOf(inner).Optional().AttrMode()},
  };
  r.timeouts = ResourceTimeout{.delete_ = std::chrono::minutes(5)};
  value::Schema s = CoreSchema(r);
  EXPECT_EQ(s.version, 2);
  const value::Attribute* mode = Attr(s.block, "mode");
  ASSERT_NE(mode, nullptr);
  EXPECT_TRUE(mode->optional && mode->sensitive && mode->deprecated && !mode->required);
  const value::Attribute* id = Attr(s.block, "id");
  ASSERT_NE(id, nullptr);
  EXPECT_TRUE(id->optional && id->computed);

  const value::NestedBlock* contact = Nested(s.block, "contact");
  ASSERT_NE(contact, nullptr);
  EXPECT_EQ(contact->nesting, value::NestingMode::kList);
  EXPECT_EQ(contact->min_items, 0);  // an optional block carries no minimum
  EXPECT_EQ(contact->max_items, 1);
  const value::NestedBlock* must = Nested(s.block, "must");
  ASSERT_NE(must, nullptr);
  EXPECT_EQ(must->nesting, value::NestingMode::kSet);
  EXPECT_EQ(must->min_items, 1);

  // Computed-only blocks and attribute-mode lists are attributes of list-of-object type.
  for (const char* name : {"status", "origins"}) {
    const value::Attribute* a = Attr(s.block, name);
    ASSERT_NE(a, nullptr) << name;
    EXPECT_EQ(a->type, value::Type::List(value::Type::Object({{"x", value::Type::String()}}))) << name;
    EXPECT_EQ(Nested(s.block, name), nullptr);
  }
  const value::NestedBlock* t = Nested(s.block, "timeouts");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->nesting, value::NestingMode::kSingle);
  ASSERT_EQ(t->block->attributes.size(), 1u);
  EXPECT_EQ(t->block->attributes[0].name, "delete");
}

// The `id` and `timeouts` the toolkit adds say what they are; each entry names its own time as a
// user writes it.
TEST(SchemaTest, AddedIdAndTimeoutsHaveDescriptions) {
  using std::chrono::hours, std::chrono::minutes, std::chrono::seconds;
  Resource r;
  r.schema = {{"name", String().Optional()}};
  r.timeouts = ResourceTimeout{
      .create = minutes(90), .read = seconds(45), .update = seconds(90), .delete_ = hours(2), .default_ = minutes(20)};
  value::Schema s = CoreSchema(r);
  ASSERT_NE(Attr(s.block, "id"), nullptr);
  EXPECT_EQ(Attr(s.block, "id")->description, "Identifier of the resource in the Terraform state.");
  EXPECT_EQ(Attr(CoreSchema(r, true).block, "id")->description, "Identifier of the data source's result.");

  const value::NestedBlock* t = Nested(s.block, "timeouts");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->block->description, "How long the operations may take before they fail.");
  const std::string form = R"(, as a duration such as "30s", "10m" or "2h45m"; )";
  const std::pair<const char*, std::string> want[] = {
      {"create", "How long the create operation may take" + form + "1h30m when not set."},
      {"read", "How long the read operation may take" + form + "45s when not set."},
      {"update", "How long the update operation may take" + form + "1m30s when not set."},
      {"delete", "How long the delete operation may take" + form + "2h when not set."},
      {"default", "How long an operation without an entry of its own may take" + form + "20m when not set."},
  };
  for (const auto& [key, text] : want) {
    ASSERT_NE(Attr(*t->block, key), nullptr) << key;
    EXPECT_EQ(Attr(*t->block, key)->description, text) << key;
  }

  r.timeouts = ResourceTimeout{.default_ = hours(1)};
  EXPECT_EQ(Nested(CoreSchema(r).block, "timeouts")->block->attributes.at(0).description,
            "How long each operation may take" + form + "1h when not set.");

  // An `id` the resource declares keeps its own words.
  r.schema = {{"id", String().Computed().Description("The group's ID")}};
  EXPECT_EQ(Attr(CoreSchema(r).block, "id")->description, "The group's ID");
}

// A block definition used in several places is converted once; a description of its own gives
// a block of its own.
TEST(SchemaTest, SharedBlocksAreConvertedOnce) {
  const Schema list = ListOf(Block({{"x", String().Optional()}})).Optional().Description("d");
  Resource r;
  r.schema = {{"a", list}, {"b", list}, {"c", Schema(list).Description("other")}};
  value::Schema s = CoreSchema(r);
  const value::NestedBlock *a = Nested(s.block, "a"), *b = Nested(s.block, "b"), *c = Nested(s.block, "c");
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->block, b->block);
  EXPECT_NE(a->block, c->block);
  EXPECT_EQ(c->block->description, "other");
  EXPECT_EQ(c->block->attributes.size(), 1u);
}

// Terraform may reuse the schema for later instances of the provider in one command instead of
// asking each again.
TEST(SchemaTest, ProviderSchemaMayBeReused) {
  Provider p(Provider::Definition{});
  EXPECT_TRUE(p.GetProviderSchema(Context::Background(), {}).server_capabilities.get_provider_schema_optional);
}

}  // namespace
}  // namespace tivrak::tfplugin::sdk

namespace tivrak::tfplugin::sdk {
namespace {

// A chain on a temporary moves the schema along; a named schema is copied and stays as it was.
TEST(SchemaTest, SettersMoveTemporariesAndCopyNamedSchemas) {
  Schema named = ListOf(Block({{"x", String().Required()}}));
  const Resource* block = named.elem_resource.get();
  Schema copy = named.Optional().MaxItems(2);
  EXPECT_FALSE(named.optional);
  EXPECT_EQ(named.elem_resource.get(), block);
  EXPECT_TRUE(copy.optional);
  EXPECT_EQ(copy.max_items, 2);

  Schema moved = std::move(named).Required();
  EXPECT_TRUE(moved.required);
  EXPECT_EQ(moved.elem_resource.get(), block);
  EXPECT_EQ(named.elem_resource, nullptr) << "moved, not copied";  // NOLINT: checking the moved-from side
}

}  // namespace
}  // namespace tivrak::tfplugin::sdk

namespace tivrak::tfplugin::sdk {
namespace {

std::string Wire(const value::Schema& s) {
  tfplugin6::Schema p;
  server::ToProto(s, &p);
  return p.SerializeAsString();
}

// Every call declares a fresh block object: the conversion cannot share what is not shared.
Schema Rules(const char* description) {
  Resource inner = Block({{"port", Int().Optional()}, {"tags", SetOf(String()).Optional()}});
  return ListOf(Block({{"name", String().Required()}, {"origin", SetOf(inner).Optional().MaxItems(2)}}))
      .Optional()
      .Description(description);
}

// A block object shared by attributes of one type and of another is converted once; an attribute
// that gives it another description gets its own protocol block. The protocol schemas are those
// of the same declarations without sharing.
TEST(SchemaTest, SharedBlocksAreConvertedOnceAcrossTypes) {
  Schema shared = Rules("A rule");
  Resource a, b, plain_a, plain_b;
  a.schema = {{"first", shared}, {"second", shared}, {"other", shared.Description("Another rule")}};
  b.schema = {{"only", shared}};
  plain_a.schema = {{"first", Rules("A rule")}, {"second", Rules("A rule")}, {"other", Rules("Another rule")}};
  plain_b.schema = {{"only", Rules("A rule")}};

  CoreSchemas convert;
  value::Schema sa = convert.Of(a);
  value::Schema sb = convert.Of(b);
  const value::Block* first = Nested(sa.block, "first")->block.get();
  EXPECT_EQ(Nested(sa.block, "second")->block.get(), first);
  EXPECT_EQ(Nested(sb.block, "only")->block.get(), first);
  EXPECT_NE(Nested(sa.block, "other")->block.get(), first);
  EXPECT_EQ(Nested(sa.block, "other")->block->description, "Another rule");
  // The nested block inside the shared one is shared with it.
  EXPECT_EQ(Nested(*first, "origin")->block, Nested(*Nested(sa.block, "other")->block, "origin")->block);

  EXPECT_EQ(Wire(sa), Wire(CoreSchema(plain_a)));
  EXPECT_EQ(Wire(sb), Wire(CoreSchema(plain_b)));
  EXPECT_NE(Wire(sa), Wire(CoreSchema(plain_b)));
}

}  // namespace
}  // namespace tivrak::tfplugin::sdk
