#include "provider/core/timeouts/timeouts.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tivrak::provider::timeouts {

namespace sdk = tfplugin::sdk;
namespace {

TEST(ValidateDurationFormatTest, Table) {
  struct Case {
    sdk::Val v;
    std::string want;  // "" passes
  };
  const Case cases[] = {
      {"30m", ""},
      {"1h30m", ""},
      {"90s", ""},
      {"0", ""},
      {"-1.5h", ""},
      {"30", "provided incorrect duration: time: missing unit in duration \"30\""},
      {"abc", "provided incorrect duration: time: invalid duration \"abc\""},
      {"", "provided incorrect duration: time: invalid duration \"\""},
      {30, "incorrect format: expected duration"},
  };
  for (const Case& c : cases) {
    sdk::Diagnostics d = ValidateDurationFormat(c.v, tfplugin::value::AttributePath().Attr("timeout"));
    if (c.want.empty()) {
      EXPECT_TRUE(d.empty()) << c.v.ToString();
    } else {
      ASSERT_EQ(d.size(), 1u) << c.v.ToString();
      EXPECT_EQ(d[0].severity, tfplugin::value::Severity::kError);
      EXPECT_EQ(d[0].summary, c.want);
    }
  }
}

TEST(MigrateToExplicitTest, WrapsANonNullTimeoutsValue) {
  auto up = MigrateToExplicit();
  struct Case {
    const char* in;
    const char* want;
  };
  const Case cases[] = {
      {R"({"id":"1","timeouts":{"default":"30m"}})", R"({"id":"1","timeouts":[{"default":"30m"}]})"},
      {R"({"id":"1","timeouts":null})", R"({"id":"1","timeouts":null})"},
      {R"({"id":"1"})", R"({"id":"1"})"},
  };
  for (const Case& c : cases) {
    auto r = up(Context::Background(), nlohmann::json::parse(c.in), sdk::Meta{});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, nlohmann::json::parse(c.want)) << c.in;
  }
}

// The block keeps the resource's words and says what each entry is; "default" covers what the
// other entries do not. The times an entry left out gives are the resource's (sdk::ResourceTimeout).
TEST(BlockTest, EntriesSayWhatTheyAre) {
  const std::string form = R"(, as a duration such as "30m" or "1h30m".)";
  const sdk::Schema one = Block("Enables to set timeout for processing");
  EXPECT_EQ(one.description, "Enables to set timeout for processing");
  EXPECT_EQ(one.elem_resource->schema.at("default").description, "How long each operation may take" + form);
  const sdk::Schema two = Block("Enables to set timeout for processing", {"default", "delete"});
  EXPECT_EQ(two.elem_resource->schema.at("default").description,
            "How long an operation without an entry of its own may take" + form);
  EXPECT_EQ(two.elem_resource->schema.at("delete").description, "How long the delete operation may take" + form);
}

}  // namespace
}  // namespace tivrak::provider::timeouts
