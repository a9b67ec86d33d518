// The rules builder and the rule-tree template on the schema-map toolkit (the data sources that
// call the API are tested end to end).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "base/crypto.h"
#include "provider/products/property/property.h"
#include "tfplugin/sdk/provider.h"
#include "tfplugin/value/codec.h"

namespace tivrak::provider::products::property {
namespace {

namespace sdk = tfplugin::sdk;
namespace value = tfplugin::value;
using nlohmann::json;

class DataSources : public ::testing::Test {
 protected:
  void SetUp() override {
    sdk::Provider::Definition def;
    for (auto& [name, r] : NewSubprovider().sdk_data_sources) def.data_sources.emplace(name, std::move(r));
    provider_ = std::make_shared<sdk::Provider>(std::move(def));
  }

  value::Value Config(const std::string& type, const std::string& config) {
    const sdk::Resource* r = provider_->DataSourceType(type);
    EXPECT_NE(r, nullptr) << type;
    auto v = value::DecodeJSON(config, value::ImpliedType(sdk::CoreSchema(*r, true).block));
    EXPECT_TRUE(v.ok()) << (v.ok() ? "" : v.error().Message());
    return v.ok() ? *v : value::Value();
  }
  // The errors of validating and, when it passes, of reading; the state read.
  std::pair<std::string, value::Value> Read(const std::string& type, const std::string& config) {
    const value::Value cfg = Config(type, config);
    std::string errors;
    auto add = [&](const sdk::Diagnostics& diags) {
      for (const auto& d : diags) errors += (errors.empty() ? "" : " | ") + d.summary;
    };
    add(provider_->ValidateDataResourceConfig(ctx_, {type, cfg}).diagnostics);
    if (!errors.empty()) return {errors, value::Value()};
    tfplugin::server::ReadDataSourceRequest req;
    req.type_name = type;
    req.config = cfg;
    auto resp = provider_->ReadDataSource(ctx_, req);
    add(resp.diagnostics);
    return {errors, resp.state};
  }
  static std::string Str(const value::Value& state, const char* attr) {
    const value::Value v = state.GetAttr(attr);
    return v.IsNull() ? "<null>" : v.AsString();
  }

  Context ctx_ = Context::Background();
  std::shared_ptr<sdk::Provider> provider_;
};

TEST_F(DataSources, RulesBuilderWritesOneFormatsTree) {
  auto [errors, state] = Read("tivrak_property_rules_builder", R"({"rules_v2024_02_12":[{"name":"default",
      "behavior":[{"caching":[{"behavior":"NO_STORE","must_revalidate":false}]}],
      "criterion":[{"path":[{"match_operator":"MATCHES_ONE_OF","values":["/a"]}]}]}]})");
  ASSERT_EQ(errors, "");
  const std::string text = Str(state, "json");
  EXPECT_EQ(json::parse(text), json::parse(R"({"rules":{"name":"default","options":{},
      "behaviors":[{"name":"caching","options":{"behavior":"NO_STORE","mustRevalidate":false}}],
      "criteria":[{"name":"path","options":{"matchOperator":"MATCHES_ONE_OF","values":["/a"]}}]},
      "ruleFormat":"v2024-02-12"})"));
  EXPECT_EQ(text.substr(0, 14), "{\n  \"rules\": {");
  EXPECT_EQ(Str(state, "rule_format"), "v2024-02-12");
  EXPECT_EQ(Str(state, "id"), Sha1Hex(text));

  EXPECT_EQ(Read("tivrak_property_rules_builder", "{}").first.substr(0, 30), "one of `rules_v2023_01_05,rule");
  EXPECT_EQ(Read("tivrak_property_rules_builder",
                 R"({"rules_v2024_02_12":[{"name":"a"}],"rules_v2025_01_13":[{"name":"b"}]})")
                .first.substr(0, 15),
            "only one of `ru");
}

class RulesTemplate : public DataSources {
 protected:
  void SetUp() override {
    DataSources::SetUp();
    dir_ = std::filesystem::temp_directory_path() /
           ("rules-template-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  void Write(const std::string& rel, const std::string& text) {
    const auto p = dir_ / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  std::pair<std::string, std::string> Run(const std::string& file, const json& variables = json::array()) {
    auto [errors, state] = Read("tivrak_property_rules_template",
                                json{{"template_file", (dir_ / file).string()}, {"variables", variables}}.dump());
    return {errors, errors.empty() ? Str(state, "json") : ""};
  }

  std::filesystem::path dir_;
};

json Var(const std::string& name, const std::string& value, const std::string& type = "") {
  json v = {{"name", name}, {"value", value}};
  if (!type.empty()) v["type"] = type;
  return v;
}

TEST_F(RulesTemplate, IncludesAndVariables) {
  Write("main.json", R"({"rules": {"name": "${env.name}", "comments": "${env.note}",
      "children": ["#include:snippets/child.json"],
      "behaviors": [{"name": "x", "options": {"n": "${env.count}", "on": "${env.flag}", "o": "${env.obj}"}}]}})");
  // The included directory is a link to a directory elsewhere.
  const auto elsewhere = dir_.parent_path() / (dir_.filename().string() + "-elsewhere");
  std::filesystem::remove_all(elsewhere);
  std::filesystem::create_directories(elsewhere);
  std::ofstream(elsewhere / "child.json") << R"({"name": "child of ${env.name}", "options": {}})";
  std::filesystem::create_directory_symlink(elsewhere, dir_ / "snippets");
  // A link back up is walked once, not forever.
  std::filesystem::create_directory_symlink(dir_, elsewhere / "up");

  auto [errors, text] = Run("main.json", json::array({Var("name", "default"), Var("note", "see ${env.who}"),
                                                      Var("who", R"(a "b" <c>)"), Var("count", "3", "number"),
                                                      Var("flag", "true", "bool"), Var("obj", R"({"k": [1, 2]})", "json")}));
  std::filesystem::remove_all(elsewhere);
  ASSERT_EQ(errors, "");
  EXPECT_EQ(text, R"({"rules":{"name":"default","comments":"see a \"b\" \u003cc\u003e",)"
                  R"("children":[{"name":"child of default","options":{}}],)"
                  R"("behaviors":[{"name":"x","options":{"n":3,"on":true,"o":{"k":[1,2]}}}]}})");
}

TEST_F(RulesTemplate, Failures) {
  Write("missing.json", R"({"rules": ["#include:nowhere.json"]})");
  Write("a.json", R"({"next": "#include:b.json"})");
  Write("b.json", R"({"next": "#include:a.json"})");
  Write("vars.json", R"({"v": "${env.x}"})");
  Write("broken.json", R"({"v": ${env.x}})");
  Write("odd.json", R"({"v": "#include:extra.jsonn"})");
  Write("extra.jsonn", R"({})");
  ::setenv("RULES_TEMPLATE_TEST_SECRET", "s3cret", 1);
  Write("env.json", R"({"v": "${env.RULES_TEMPLATE_TEST_SECRET}"})");

  struct Case {
    const char* name;
    std::string file;
    json variables;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"missing include", "missing.json", json::array(), R"(template "nowhere.json" included by "missing.json" not found)"},
      {"include cycle", "a.json", json::array(), "templates include each other: a.json -> b.json -> a.json"},
      {"variable cycle", "vars.json", json::array({Var("x", "${env.y}"), Var("y", "-${env.x}-")}),
       "circular dependency between variables: x -> y -> x"},
      {"undefined variable", "vars.json", json::array(), R"(template variable "x" is not defined)"},
      {"the plug-in's environment is not read", "env.json", json::array(),
       R"(template variable "RULES_TEMPLATE_TEST_SECRET" is not defined)"},
      {"variable defined twice", "vars.json", json::array({Var("x", "1"), Var("x", "2")}),
       R"(template variable "x" is defined more than once)"},
      {"not JSON once filled in", "broken.json", json::array({Var("x", "a b", "json")}),
       "template \"" + (dir_ / "broken.json").string() + "\" does not give JSON: "},
      {"only .json files are templates", "odd.json", json::array(), R"(template "extra.jsonn" included by "odd.json")"},
      {"template file not ending in .json", "extra.jsonn", json::array(),
       "invalid value for template_file (must be the path of a file ending in .json)"},
      {"template file not there", "none.json", json::array(), R"(template "none.json" not found)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto [errors, text] = Run(c.file, c.variables);
    EXPECT_EQ(errors.substr(0, c.want.size()), c.want) << errors;
    EXPECT_EQ(errors.find("s3cret"), std::string::npos);
  }
  ::unsetenv("RULES_TEMPLATE_TEST_SECRET");
}

}  // namespace
}  // namespace tivrak::provider::products::property
