// The provider's schema: built lazily, once, and shared among the types that share blocks.
#include "tfplugin/sdk/provider.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace tivrak::tfplugin::sdk {
namespace {

using ::testing::ElementsAre;

const value::NestedBlock* Nested(const value::Schema& s, const std::string& name) {
  for (const auto& n : s.block.block_types) {
    if (n.type_name == name) return &n;
  }
  return nullptr;
}

TEST(ProviderTest, SchemaFuncRunsOnceAtTheFirstCallThatNeedsIt) {
  std::atomic<int> built{0};
  Schema rules = ListOf(Block({{"port", Int().Optional()}})).Optional();
  Resource big;
  big.schema_func = [&built, rules] {
    built.fetch_add(1);
    return SchemaMap{{"one", rules}, {"two", rules}};
  };
  Resource small;
  small.schema = {{"name", String().Optional()}, {"rules", rules}};
  Provider p(Provider::Definition{.resources = {{"t_small", small}}, .data_sources = {{"t_big", big}}});

  auto meta = p.GetMetadata(Context::Background(), {});
  EXPECT_THAT(meta.resources, ElementsAre("t_small"));
  EXPECT_THAT(meta.data_sources, ElementsAre("t_big"));
  EXPECT_EQ(built.load(), 0) << "names need no schema";
  // A type that declares its schema up front is served without building the others.
  ASSERT_NE(p.ResourceType("t_small"), nullptr);
  EXPECT_EQ(built.load(), 0);

  std::vector<std::thread> callers;
  std::vector<server::GetProviderSchemaResponse> answers(4);
  for (int i = 0; i < 4; ++i) {
    callers.emplace_back([&, i] {
      if (i % 2) answers[i] = p.GetProviderSchema(Context::Background(), {});
      EXPECT_EQ(p.DataSourceType("t_big")->schema.size(), 2u);
    });
  }
  for (auto& t : callers) t.join();
  answers[0] = p.GetProviderSchema(Context::Background(), {});
  EXPECT_EQ(built.load(), 1);

  // Within one answer the block all three attributes share is one protocol block; each answer
  // is converted afresh (the server keeps what it needs of the one it asks for) and equal.
  const value::Schema& ds = answers[0].data_source_schemas.at("t_big");
  const value::Block* shared = Nested(ds, "one")->block.get();
  EXPECT_EQ(Nested(ds, "two")->block.get(), shared);
  EXPECT_EQ(Nested(answers[0].resource_schemas.at("t_small"), "rules")->block.get(), shared);
  const value::Block* again = Nested(answers[1].data_source_schemas.at("t_big"), "one")->block.get();
  EXPECT_EQ(Nested(answers[1].resource_schemas.at("t_small"), "rules")->block.get(), again);
  EXPECT_EQ(value::ImpliedType(*again), value::ImpliedType(*shared));
  // The multiplexer joins capabilities from metadata: both answers offer the same.
  EXPECT_EQ(meta.server_capabilities, answers[0].server_capabilities);
}

}  // namespace
}  // namespace tivrak::tfplugin::sdk
