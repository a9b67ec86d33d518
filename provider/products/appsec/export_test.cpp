// The export's configuration text and tables over a recorded export, against the checked text in
// testdata/export.golden.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "apiclient/appsec/export_types.h"
#include "provider/products/appsec/templates.h"

namespace tivrak::provider::products::appsec {
namespace {

namespace api = apiclient::appsec;
namespace tpl = provider::templates;

// A file that cannot be opened reads as empty text and raises no error here. The tests still
// notice: SetUp cannot parse an empty export.json, and the rendered text, which has marker lines,
// never equals an empty golden file.
std::string ReadFile(const std::string& name) {
  std::ifstream in(std::string(APPSEC_TESTDATA) + "/" + name);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// What the export writes for the tables and texts of an export record, each after a marker line.
std::string RenderAll(const api::GetExportConfigurationResponse& record) {
  const std::vector<std::string> tables = {"securityPolicies", "matchTargets", "customRuleActions", "rules",
                                           "attackGroups",     "customDenyList", "customRules", "ratePolicies",
                                           "reputationProfiles", "selectableHosts", "selectedHosts", "slowPost"};
  std::vector<std::string> keys = tables;
  // Terraform templates are picked up from Templates() and follow the fixed tables, so registering
  // a new one changes the output and export.golden has to change with it.
  for (const auto& [key, t] : Templates()) {
    if (t.TemplateType == kTerraform) keys.push_back(key);
  }
  std::string out;
  for (const std::string& key : keys) {
    auto text = RenderTemplate(key, tpl::Value::Of(record));
    EXPECT_TRUE(text.ok()) << key << ": " << text.error();
    // No line break separates the key from the text, so the break after a marker is whatever the
    // template itself writes first. A template that fails leaves its bare marker, and the loop
    // goes on to the rest.
    out += "==== " + key + (text.ok() ? *text : "") + "\n";
  }
  return out;
}

class Export : public ::testing::Test {
 protected:
  void SetUp() override {
    Status st = json::Unmarshal(ReadFile("export.json"), record_);
    ASSERT_TRUE(st.ok()) << st.error();
  }
  api::GetExportConfigurationResponse record_;
};

TEST_F(Export, EveryTemplateWritesTheCheckedText) {
  const std::string got = RenderAll(record_);
  EXPECT_EQ(got, ReadFile("export.golden")) << got;
}

TEST_F(Export, NoNameChangesTheConfigurationAroundIt) {
  auto text = RenderTemplate("SecurityPolicy.tf", tpl::Value::Of(record_));
  ASSERT_TRUE(text.ok());
  // Terraform reads `$${` and `%%{` as literal `${` and `%{`, so doubling the sign keeps a name
  // from being evaluated as a template.
  EXPECT_NE(text->find("  security_policy_name = \"Main \\\"site\\\" $${var.x}\"\n"), std::string::npos) << *text;
  auto deny = RenderTemplate("CustomDeny.tf", tpl::Value::Of(record_));
  ASSERT_TRUE(deny.ok());
  EXPECT_NE(deny->find(R"({"description":"short & stout","name":"Teapot %%{ok}")"), std::string::npos) << *deny;

  // Works on a copy with an ID that holds a quote, line breaks and a closing brace, enough to end
  // the block and open another if it were written raw.
  api::GetExportConfigurationResponse hostile = record_;
  hostile.SecurityPolicies[0].ID = "ab\"c\n}\nresource \"x\" \"y\" {";
  auto policies = RenderTemplate("SecurityPolicy.tf", tpl::Value::Of(hostile));
  ASSERT_TRUE(policies.ok());
  EXPECT_EQ(policies->find("\nresource \"x\""), std::string::npos) << "an ID never starts a line of its own: " << *policies;
  EXPECT_NE(policies->find("resource \"tivrak_appsec_security_policy\" \"tivrak_appsec_security_policy\" {"),
            std::string::npos);
  // The ID has no underscore and is expected whole as the prefix, with its quotes and line breaks
  // escaped inside one string.
  EXPECT_NE(policies->find("security_policy_prefix = \"ab\\\"c\\n}\\nresource \\\"x\\\" \\\"y\\\" {\""),
            std::string::npos)
      << *policies;
}

TEST_F(Export, PartsTheRecordLacksWriteNothing) {
  api::GetExportConfigurationResponse bare;
  bare.ConfigID = 1;
  for (const char* key : {"AdvancedSettingsLogging.tf", "SiemSettings.tf", "CustomDeny.tf", "IPGeoFirewall.tf",
                          "AdvancedSettingsUkwPenaltyBox.tf"}) {
    auto text = RenderTemplate(key, tpl::Value::Of(bare));
    ASSERT_TRUE(text.ok()) << key << ": " << text.error();
    // A template with nothing to write still gives a single line break, not empty text.
    EXPECT_EQ(*text, "\n") << key;
  }
}

}  // namespace
}  // namespace tivrak::provider::products::appsec
