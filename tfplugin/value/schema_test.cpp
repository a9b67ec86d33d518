/*
 * Checks the types that blocks and nested attributes imply, by building small schemas in memory
 * and comparing whole types. The cases cover the nesting modes, dynamic types at several depths,
 * and one ImpliedTypes used across schemas that share blocks. Blocks and nested attributes are
 * tested apart because they treat a dynamic type inside a list or map differently.
 */
#include <gtest/gtest.h>

#include "tfplugin/value/schema.h"
#include "tfplugin/value/test_util.h"

namespace tivrak::tfplugin::value {
namespace {

using testutil::OptionalAttr;

// Returns a shared pointer so that several NestedBlock entries can point at one Block, which is
// what makes a lookup by address find it again.
std::shared_ptr<const Block> BlockOf(std::vector<Attribute> attrs) {
  auto b = std::make_shared<Block>();
  b->attributes = std::move(attrs);
  return b;
}

TEST(SchemaTest, ImpliedTypeOfBlocksByNesting) {
  auto inner = BlockOf({OptionalAttr("port", Type::Number())});
  auto dyn = BlockOf({OptionalAttr("any", Type::Dynamic())});
  Block b;
  b.attributes = {OptionalAttr("id", Type::String()),
                  OptionalAttr("opts", Type::Object({{"a", Type::String()}, {"b", Type::Number()}}, {"b"}))};
  // The last two numbers are min_items and max_items. Typing reads neither, so "single" with a
  // maximum of 1 and "group" with 0 both give the plain object.
  b.block_types = {
      {"single", inner, NestingMode::kSingle, 0, 1}, {"group", inner, NestingMode::kGroup, 0, 0},
      {"list", inner, NestingMode::kList, 0, 0},     {"set", inner, NestingMode::kSet, 0, 0},
      {"map", inner, NestingMode::kMap, 0, 0},       {"dynlist", dyn, NestingMode::kList, 0, 0},
      {"dynmap", dyn, NestingMode::kMap, 0, 0},      {"dynset", dyn, NestingMode::kSet, 0, 0},
  };
  Type obj = Type::Object({{"port", Type::Number()}});
  Type dobj = Type::Object({{"any", Type::Dynamic()}});
  EXPECT_EQ(ImpliedType(b), Type::Object({
                                {"id", Type::String()},
                                // value encodings use types without optional markers
                                {"opts", Type::Object({{"a", Type::String()}, {"b", Type::Number()}})},
                                {"single", obj},
                                {"group", obj},
                                {"list", Type::List(obj)},
                                {"set", Type::Set(obj)},
                                {"map", Type::Map(obj)},
                                {"dynlist", Type::Dynamic()},
                                {"dynmap", Type::Dynamic()},
                                {"dynset", Type::Set(dobj)},
                            }));
}

TEST(SchemaTest, DynamicDeepInsideMakesListBlockDynamic) {
  // The dynamic type sits inside a map, so the flag must come from a search of the whole attribute
  // type. It then climbs from leaf through the single nesting in mid, and the list "outer" becomes
  // Dynamic.
  auto leaf = BlockOf({OptionalAttr("v", Type::Map(Type::Dynamic()))});
  auto mid = std::make_shared<Block>();
  mid->block_types = {{"leaf", leaf, NestingMode::kSingle, 0, 0}};
  Block b;
  b.block_types = {{"outer", mid, NestingMode::kList, 0, 0}};
  EXPECT_EQ(ImpliedType(b), Type::Object({{"outer", Type::Dynamic()}}));
}

// One ImpliedTypes over schemas that share nested blocks gives each the type it has alone, the
// dynamic marker of a shared block included wherever it is met again.
TEST(SchemaTest, SharedBlocksTypeAsTheyDoAlone) {
  auto leaf = BlockOf({OptionalAttr("v", Type::Dynamic())});
  auto plain = BlockOf({OptionalAttr("port", Type::Number())});
  auto mid = std::make_shared<Block>();
  // Within mid, only leaf is dynamic: "plain" stays a list of its object, while mid as a whole
  // carries the flag.
  mid->block_types = {{"leaf", leaf, NestingMode::kSingle, 0, 0}, {"plain", plain, NestingMode::kList, 0, 0}};
  Block a, b, c;
  a.block_types = {{"m", mid, NestingMode::kSet, 0, 0}, {"p", plain, NestingMode::kMap, 0, 0}};
  b.block_types = {{"m", mid, NestingMode::kList, 0, 0}, {"l", leaf, NestingMode::kSet, 0, 0}};
  c.attributes = {OptionalAttr("id", Type::String())};
  c.block_types = {{"p", plain, NestingMode::kSingle, 0, 0}, {"m", mid, NestingMode::kMap, 0, 0}};
  Type leaf_t = Type::Object({{"v", Type::Dynamic()}});
  Type plain_t = Type::Object({{"port", Type::Number()}});
  Type mid_t = Type::Object({{"leaf", leaf_t}, {"plain", Type::List(plain_t)}});
  Type a_t = Type::Object({{"m", Type::Set(mid_t)}, {"p", Type::Map(plain_t)}});
  Type b_t = Type::Object({{"m", Type::Dynamic()}, {"l", Type::Set(leaf_t)}});
  Type c_t = Type::Object({{"id", Type::String()}, {"p", plain_t}, {"m", Type::Dynamic()}});
  // Declared after the blocks, so they outlive the addresses it holds. The order of calls matters:
  // Of(a) meets mid under a set, where the flag does not change the type, and Of(b) then meets the
  // stored mid under a list, where a lost flag would give List instead of Dynamic.
  ImpliedTypes shared;
  EXPECT_EQ(shared.Of(a), a_t);
  EXPECT_EQ(shared.Of(b), b_t);
  EXPECT_EQ(shared.Of(c), c_t);
  // Answered from the entry stored for a itself, since Of keeps top-level blocks too.
  EXPECT_EQ(shared.Of(a), a_t);
}

TEST(SchemaTest, ImpliedTypeOfNestedAttributes) {
  auto nested = [](NestingMode m) {
    auto o = std::make_shared<NestedObject>();
    o->attributes = {OptionalAttr("x", Type::String()), OptionalAttr("any", Type::Dynamic())};
    o->nesting = m;
    Attribute a;
    a.name = "n";
    // The attribute's own type stays unset, as ImpliedType looks at nested first and then never
    // reads it.
    a.nested = o;
    return a;
  };
  // Unlike a list or map of blocks, a nested attribute keeps its collection type even though "any"
  // is dynamic.
  Type obj = Type::Object({{"x", Type::String()}, {"any", Type::Dynamic()}});
  EXPECT_EQ(ImpliedType(nested(NestingMode::kSingle)), obj);
  EXPECT_EQ(ImpliedType(nested(NestingMode::kList)), Type::List(obj));
  EXPECT_EQ(ImpliedType(nested(NestingMode::kSet)), Type::Set(obj));
  EXPECT_EQ(ImpliedType(nested(NestingMode::kMap)), Type::Map(obj));
}

}  // namespace
}  // namespace tivrak::tfplugin::value
