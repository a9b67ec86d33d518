/*
 * Compares the hand-written encoding byte for byte with what the generated protobuf message gives,
 * then checks that repeated blocks are really shared. Small builders make blocks and schemas that
 * hold the same block by pointer, and the test combines them into an empty, a full and a
 * single-resource answer. Each answer goes through both encoders; the full one is encoded once
 * more to count its distinct pieces.
 */
#include "tfplugin/server/schema_wire.h"

#include <gtest/gtest.h>

#include <set>

#include "tfplugin/server/convert.h"
#include "tfplugin/value/test_util.h"

namespace tivrak::tfplugin::server {
namespace {

using value::Attribute;
using value::Block;
using value::NestedBlock;
using value::NestingMode;
using value::Type;
using value::testutil::OptionalAttr;

// The answer as the generated message writes it, deterministically.
std::string ViaMessage(const GetProviderSchemaResponse& s) {
  tfplugin6::GetProviderSchema::Response p;
  ToProto(s, &p);
  // Map fields have no fixed order in ordinary serialisation, so only the deterministic form can
  // be compared as bytes.
  return DeterministicBytes(p);
}

// Every field of every schema message set somewhere, defaults elsewhere.
Block Rich() {
  Block b;
  b.version = -3;  // int64 below zero takes ten bytes
  b.description = "The thing";
  b.description_kind = value::StringKind::kMarkdown;
  b.deprecated = true;
  b.deprecation_message = "use the other";
  Attribute all = OptionalAttr("all", Type::Map(Type::List(Type::Object({{"x", Type::Number()}}, {"x"}))));
  all.required = all.computed = all.sensitive = all.deprecated = all.write_only = true;
  all.deprecation_message = "gone";
  all.description = "Everything set";
  all.description_kind = value::StringKind::kMarkdown;
  Attribute quiet = OptionalAttr("quiet", Type::String());
  quiet.deprecation_message = "not sent: not deprecated";
  // The last attribute has an empty name, which must be left out like any other default string.
  b.attributes = {all, quiet, OptionalAttr("", Type::Dynamic())};
  // One nested attribute for each mode, so the nesting number is compared for all of them,
  // kInvalid included.
  for (NestingMode m : {NestingMode::kSingle, NestingMode::kList, NestingMode::kSet, NestingMode::kMap,
                        NestingMode::kGroup, NestingMode::kInvalid}) {
    auto obj = std::make_shared<value::NestedObject>();
    obj->nesting = m;
    obj->attributes = {OptionalAttr("inner", Type::Bool())};
    Attribute n;
    n.name = "nested_" + std::to_string(static_cast<int>(m));
    n.nested = obj;
    n.computed = true;
    b.attributes.push_back(n);
  }
  auto small = std::make_shared<Block>();
  small->attributes = {OptionalAttr("port", Type::Number())};
  // Five rows share one block, so all but the first come from the cache. "empty" and "absent" tell
  // a present block without content from no block at all, and the -1 covers a negative item count.
  b.block_types = {
      {"list", small, NestingMode::kList, 1, 3},  {"set", small, NestingMode::kSet, 0, 0},
      {"single", small, NestingMode::kSingle, 0, 1}, {"group", small, NestingMode::kGroup, 0, 0},
      {"map", small, NestingMode::kMap, -1, 0},   {"empty", std::make_shared<Block>(), NestingMode::kInvalid, 0, 0},
      {"absent", nullptr, NestingMode::kList, 0, 0},
  };
  return b;
}

// Large enough to be referred to rather than copied, and holding a shared block of its own.
std::shared_ptr<const Block> Large(const std::shared_ptr<const Block>& inside) {
  auto b = std::make_shared<Block>();
  // The descriptions alone come to about 15,000 bytes, well past the 4096 at which a block is
  // referred to.
  for (int i = 0; i < 200; ++i) {
    Attribute a = OptionalAttr("option_" + std::to_string(i), Type::String());
    a.description = "An option of the kind the rule formats have, with a sentence of description.";
    b->attributes.push_back(a);
  }
  b->block_types = {{"criterion", inside, NestingMode::kList, 0, 0}, {"again", inside, NestingMode::kSet, 0, 1}};
  return b;
}

value::Schema Holding(const std::shared_ptr<const Block>& b, int64_t version) {
  value::Schema s;
  s.version = version;
  s.block.attributes = {OptionalAttr("id", Type::String())};
  // The pointer is passed on, not the block's content: the encoder recognises a block by address,
  // so copies would not be shared.
  s.block.block_types = {{"rule", b, NestingMode::kList, 0, 1}};
  return s;
}

TEST(SchemaWireTest, BytesAreThoseOfTheGeneratedMessage) {
  auto shared_small = std::make_shared<Block>(Rich());
  auto large = Large(shared_small);

  GetProviderSchemaResponse empty;

  GetProviderSchemaResponse full;
  // A block of its own, held by value, with the same content as shared_small but another address.
  full.provider.block = Rich();
  full.provider_meta = Holding(shared_small, 0);
  // Given out of order on purpose of the comparison: the map sorts by byte, so "Tivrak_upper"
  // comes first, then "tivrak_a", "tivrak_aa" and "tivrak_b". Versions of 0 must be left out.
  full.resource_schemas = {{"tivrak_b", Holding(large, 2)}, {"tivrak_a", Holding(large, 0)},
                           {"Tivrak_upper", Holding(shared_small, 1)}, {"tivrak_aa", value::Schema{}}};
  full.data_source_schemas = {{"tivrak_a", Holding(large, 0)}};
  full.action_schemas = {{"tivrak_act", Holding(large, 0)}, {"tivrak_bare", value::Schema{}}};
  full.server_capabilities = {.plan_destroy = true, .get_provider_schema_optional = true};
  value::Diagnostic warn;
  warn.severity = value::Severity::kWarning;
  warn.summary = "Careful";
  warn.attribute = value::AttributePath().Attr("rule").Index(0).Key("k");
  // The second diagnostic is all defaults and must still appear as an entry.
  full.diagnostics = {warn, value::Diagnostic{}};

  GetProviderSchemaResponse one_type;
  one_type.resource_schemas = {{"tivrak_only", Holding(large, 0)}};

  struct Case {
    const char* name;
    const GetProviderSchemaResponse& answer;
  } cases[] = {{"empty", empty}, {"full", full}, {"one type", one_type}};
  for (const auto& c : cases) {
    WireBytes w = EncodeSchemaAnswer(c.answer);
    const std::string flat = w.Flatten();
    EXPECT_EQ(flat, ViaMessage(c.answer)) << c.name;
    // The size is added up by hand while encoding, and enclosing length prefixes are written from
    // it.
    EXPECT_EQ(w.size, flat.size()) << c.name;
    tfplugin6::GetProviderSchema::Response parsed;
    EXPECT_TRUE(parsed.ParseFromString(flat)) << c.name;
  }

  // The large block is held once and referred to from each of its five places.
  WireBytes w = EncodeSchemaAnswer(full);
  std::set<const std::string*> distinct;
  size_t bytes = 0;
  for (const auto& p : w.pieces) {
    // Pieces are told apart by address, not content, so only a piece that is really shared counts
    // once.
    if (distinct.insert(p.get()).second) bytes += p->size();
  }
  EXPECT_LT(distinct.size(), w.pieces.size());
  // Four schemas hold the large block, so it counts four times in w.size and once in bytes; a
  // factor of three leaves room for the parts that are not shared.
  EXPECT_LT(bytes * 3, w.size) << "the answer's bytes are mostly references";
}

}  // namespace
}  // namespace tivrak::tfplugin::server
