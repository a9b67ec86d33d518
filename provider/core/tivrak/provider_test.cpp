/*
 * Checks how the two providers list and merge the types of their products, how block values and
 * environment variables combine, and that both declarations of the block agree. Product builds
 * small sub-providers from stub types that only know their name, and Names turns typed factories
 * back into names for comparison. The reader tests set real environment variables and remove them
 * at the end.
 */
#include "provider/core/tivrak/provider.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

namespace tivrak::provider::core {

namespace sdk = tfplugin::sdk;
namespace framework = tfplugin::framework;
namespace {

using ::testing::ElementsAre;

// A typed resource that reports its name and does nothing else, enough for tests that look only at
// which types are listed.
class NamedResource final : public framework::Resource {
 public:
  explicit NamedResource(std::string n) : n_(std::move(n)) {}
  void Metadata(const Context&, const framework::MetadataRequest&, framework::MetadataResponse* r) override {
    r->type_name = n_;
  }
  void Schema(const Context&, framework::SchemaResponse*) override {}
  void Create(const Context&, const framework::CreateRequest&, framework::CreateResponse*) override {}
  void Read(const Context&, const framework::ReadRequest&, framework::ReadResponse*) override {}
  void Update(const Context&, const framework::UpdateRequest&, framework::UpdateResponse*) override {}
  void Delete(const Context&, const framework::DeleteRequest&, framework::DeleteResponse*) override {}

 private:
  std::string n_;
};

// The same kind of stub for actions, so that the action list can be checked separately from the
// resources.
class NamedAction final : public framework::Action {
 public:
  explicit NamedAction(std::string n) : n_(std::move(n)) {}
  void Metadata(const Context&, const framework::MetadataRequest&, framework::MetadataResponse* r) override {
    r->type_name = n_;
  }
  void Schema(const Context&, framework::SchemaResponse*) override {}
  void Invoke(const Context&, const framework::InvokeRequest&, framework::InvokeResponse*) override {}

 private:
  std::string n_;
};

// A product with one typed resource and one schema-map resource named after it; with `action`
// it also offers an action.
subprovider::Subprovider Product(const std::string& name, bool action = false) {
  sdk::Resource r;
  // The schema-map resource gets a read function that does nothing; these tests never call it.
  r.read = [](const Context&, sdk::ResourceData&, const sdk::Meta&) { return sdk::Diagnostics{}; };
  // The factories capture `name` by value because they run after Product has returned, when the
  // reference may no longer be valid.
  subprovider::Subprovider s{
      .framework_resources = {[name] { return std::make_unique<NamedResource>("tivrak_" + name); }},
      .sdk_resources = {{"tivrak_old_" + name, r}}};
  if (action) {
    s.framework_actions = {[name] { return std::make_unique<NamedAction>("tivrak_" + name + "_act"); }};
  }
  return s;
}

// Works for resource and action factories alike, as both make objects with the same Metadata call.
// It keeps the order of the list, which the order test depends on.
template <typename F>
std::vector<std::string> Names(const std::vector<F>& factories) {
  std::vector<std::string> out;
  for (const auto& f : factories) {
    framework::MetadataResponse m;
    f()->Metadata(Context::Background(), {"tivrak"}, &m);
    out.push_back(m.type_name);
  }
  return out;
}

TEST(TypedProviderTest, ListsFollowRegistrationOrderAndActionsComeFromTheProductsThatHaveThem) {
  // The names are registered out of alphabetical order so that a sorted list would fail, and only
  // the middle product has an action.
  Provider p({Product("b"), Product("a", /*action=*/true), Product("c")});
  EXPECT_THAT(Names(p.Resources(Context::Background())), ElementsAre("tivrak_b", "tivrak_a", "tivrak_c"));
  EXPECT_THAT(Names(p.Actions(Context::Background())), ElementsAre("tivrak_a_act"));
  framework::ProviderMetadataResponse m;
  p.Metadata(Context::Background(), &m);
  EXPECT_EQ(m.type_name, "tivrak");
  // The version is written out here, so this line has to change whenever kProviderVersion does.
  EXPECT_EQ(m.version, "12.1.0");
}

TEST(SDKProviderTest, MergesEveryProductsTypes) {
  auto p = NewSDKProvider({Product("a"), Product("b")})();
  EXPECT_NE(p->ResourceType("tivrak_old_a"), nullptr);
  EXPECT_NE(p->ResourceType("tivrak_old_b"), nullptr);
  // Every call of the factory hands out the same provider.
  auto f = NewProtoV6SDKProvider({});
  ASSERT_TRUE(f.ok());
  EXPECT_EQ((*f)().get(), (*f)().get());
}

TEST(SDKProviderDeathTest, OneTypeNameDeclaredTwiceStopsTheProcess) {
  // The returned factory is never called: the check runs while the provider is being built.
  // EXPECT_DEATH runs the statement in a child process, so the abort does not end the test run.
  EXPECT_DEATH(NewSDKProvider({Product("a"), Product("a")}), "duplicate key");
  // Within one product too: a list keeps both entries for the check to see.
  subprovider::Subprovider twice = Product("b");
  twice.sdk_resources.push_back(twice.sdk_resources.front());
  EXPECT_DEATH(NewSDKProvider({twice}), "duplicate key");
}

// Covers null, zero, a plain number and unknown in both styles, then text that does not parse,
// then booleans. H9_TEST_UNSET is deliberately never set, to stand beside the variable that is set
// but empty.
TEST(ConfigReadersTest, LeftOutTakesTheVariableAndOnlyTheSchemaMapStyleCountsZeroAsLeftOut) {
  namespace value = tfplugin::value;
  setenv("H9_TEST_INT", "5", 1);
  setenv("H9_TEST_BOOL", "T", 1);
  setenv("H9_TEST_BAD", "five", 1);
  setenv("H9_TEST_EMPTY", "", 1);
  const value::Value null_n = value::Value::Null(value::Type::Number());
  const value::Value zero = value::Value::NumberValue(value::Number::FromInt64(0));
  const value::Value three = value::Value::NumberValue(value::Number::FromInt64(3));
  const value::Value unknown_n = value::Value::Unknown(value::Type::Number());
  struct Case {
    value::Value v;
    BlockStyle style;
    const char* env;
    int64_t want;
  };
  // Zero and unknown are the rows where the styles part: with the variable at 5 the typed style
  // gives 0 and the schema-map style gives 5. The last row shows that an absent variable ends in
  // 0, not in an error.
  const std::vector<Case> cases = {
      {null_n, BlockStyle::kTyped, "H9_TEST_INT", 5},        {null_n, BlockStyle::kSchemaMap, "H9_TEST_INT", 5},
      {zero, BlockStyle::kTyped, "H9_TEST_INT", 0},          {zero, BlockStyle::kSchemaMap, "H9_TEST_INT", 5},
      {three, BlockStyle::kTyped, "H9_TEST_INT", 3},         {three, BlockStyle::kSchemaMap, "H9_TEST_INT", 3},
      {unknown_n, BlockStyle::kTyped, "H9_TEST_INT", 0},     {unknown_n, BlockStyle::kSchemaMap, "H9_TEST_INT", 5},
      {null_n, BlockStyle::kTyped, "H9_TEST_EMPTY", 0},      {null_n, BlockStyle::kSchemaMap, "H9_TEST_UNSET", 0},
  };
  for (const Case& c : cases) {
    // Names the value, style and variable in a failure message, since all rows share the same
    // expectation line.
    SCOPED_TRACE(c.v.DebugString() + (c.style == BlockStyle::kTyped ? " typed " : " schema-map ") + c.env);
    auto got = BlockInt(c.v, c.style, c.env);
    ASSERT_TRUE(got.ok()) << got.error().Message();
    EXPECT_EQ(*got, c.want);
  }
  for (BlockStyle style : {BlockStyle::kTyped, BlockStyle::kSchemaMap}) {
    auto bad = BlockInt(null_n, style, "H9_TEST_BAD");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().Message(), "H9_TEST_BAD (five) must be a whole number");
  }
  const value::Value null_b = value::Value::Null(value::Type::Bool());
  EXPECT_TRUE(*BlockBool(null_b, "H9_TEST_BOOL"));
  // An explicit false and an unknown value both stay false although the variable says true; only
  // null consults it.
  EXPECT_FALSE(*BlockBool(value::Value::Bool(false), "H9_TEST_BOOL"));
  EXPECT_FALSE(*BlockBool(value::Value::Unknown(value::Type::Bool()), "H9_TEST_BOOL"));
  EXPECT_FALSE(*BlockBool(null_b, "H9_TEST_UNSET"));
  EXPECT_FALSE(BlockBool(null_b, "H9_TEST_BAD").ok());
  for (const char* v : {"H9_TEST_INT", "H9_TEST_BOOL", "H9_TEST_BAD", "H9_TEST_EMPTY"}) unsetenv(v);
}

// Compares the value types that the two declarations imply. Limits, conflicts and validators are
// not part of such a type, so the ones that differ on purpose do not show up here.
TEST(ProviderBlockTest, BothDeclarationsHaveTheSameValueType) {
  auto sdk_block = sdk::CoreSchema(SDKProviderBlock());
  auto typed = FrameworkProviderSchema().ToProtocol();
  EXPECT_EQ(tfplugin::value::ImpliedType(sdk_block.block), tfplugin::value::ImpliedType(typed.block));
}

// Terraform shows the first declaration's words, so the two must say the same, and say something
// for every attribute and block.
std::map<std::string, std::string> Descriptions(const tfplugin::value::Block& b, const std::string& prefix = "") {
  std::map<std::string, std::string> out;
  for (const auto& a : b.attributes) out[prefix + a.name] = a.description;
  for (const auto& nb : b.block_types) {
    out[prefix + nb.type_name] = nb.block->description;
    // Nested names get their block's name in front, as in "config.host", so they cannot collide
    // with top-level ones in the merged map.
    out.merge(Descriptions(*nb.block, prefix + nb.type_name + "."));
  }
  return out;
}

TEST(ProviderBlockTest, BothDeclarationsDescribeEveryAttributeAlike) {
  const auto sdk_words = Descriptions(sdk::CoreSchema(SDKProviderBlock()).block);
  EXPECT_EQ(sdk_words, Descriptions(FrameworkProviderSchema().ToProtocol().block));
  // Nine top-level entries, counting `config` itself, plus the six fields inside it make 15.
  // Adding an attribute to the block means raising this number.
  EXPECT_EQ(sdk_words.size(), 15u);
  // Equality alone would also hold if both declarations left the same text empty, so each
  // description is checked as well.
  for (const auto& [path, text] : sdk_words) EXPECT_FALSE(text.empty()) << path;
}

}  // namespace
}  // namespace tivrak::provider::core
