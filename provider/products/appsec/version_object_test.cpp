// The place of a version object: every ID form the families use, read and written back.
#include "provider/products/appsec/version_object.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "apiclient/appsec/appsec.h"
#include "provider/core/clients/clients.h"
#include "provider/core/meta/meta.h"
#include "testing/apitest/apitest.h"
#include "tfplugin/hostlog/hostlog.h"
#include "tfplugin/sdk/test_util.h"

namespace tivrak::provider::products::appsec::version_object {
namespace {

namespace sdk = tfplugin::sdk;

// The resource has no schema of its own and the state holds only `id`, so whatever place FromID
// gives must come from the ID. The text is spliced into JSON unescaped, so an ID passed here must
// not hold quotes or backslashes.
sdk::ResourceData WithID(const std::string& id) {
  static auto res = std::make_shared<sdk::Resource>();
  return sdk::ResourceData::ForState(res, sdk::testutil::J(*res, R"({"id":")" + id + R"("})"));
}

// One row of the table. An empty `written` makes it a refusal, and then `want` is not looked at;
// `error` must be set in such a row, since an empty one is found in every message.
struct Case {
  std::string name;
  Layout layout;
  std::string id;
  DocumentPlace want{};
  std::string written{};  // IDOf the place read; empty: the ID is refused
  std::string error{};    // part of the refusal
};

// Each ID is parsed and, where accepted, written back, so the two directions are held to one
// format. Writing back normalises: "042" parses to the number 42 and is written as "42".
TEST(VersionObjectPlace, IDForms) {
  const Layout config{};
  const Layout policy{.policy = Policy::kRequired};
  const Layout optional{.policy = Policy::kOptional};
  // A numeric ID is checked as a number but kept as text in the place: "42:7" gives the id "7",
  // while "42:x" is refused. The message names the part in camel case, so `rate_policy_id` appears
  // there as ratePolicyID.
  const Layout numbered{.id_attribute = "rate_policy_id", .numeric = true};
  // Without `numeric` the last part may be any text, such as "op-1". All three parts are required,
  // so "42:op-1" is refused for its form rather than read as a configuration and an object.
  const Layout policy_object{.policy = Policy::kRequired, .id_attribute = "operation_id", .named = true};
  // The refusals cover two kinds of mistake: a wrong number of parts, answered with the expected
  // form, and a part that is not a number, answered with its position counted from 1.
  const std::vector<Case> cases = {
      {"configuration", config, "42", {42, 0, "", ""}, "42"},
      {"padded configuration", config, "042", {42, 0, "", ""}, "42"},
      {"configuration not a number", config, "abc", {}, "", "abc"},
      {"policy", policy, "42:pol_1", {42, 0, "pol_1", ""}, "42:pol_1"},
      {"policy missing",
       policy,
       "42",
       {},
       "",
       "id '42' is incorrectly formatted: should be of form 'configID:securityPolicyID'"},
      {"optional policy absent", optional, "42", {42, 0, "", ""}, "42"},
      {"optional policy present", optional, "42:pol_1", {42, 0, "pol_1", ""}, "42:pol_1"},
      {"optional policy, too many parts",
       optional,
       "42:a:b",
       {},
       "",
       "should be of form 'configID:policyID'"},
      {"numbered object", numbered, "42:7", {42, 0, "", "7"}, "42:7"},
      {"numbered object not a number",
       numbered,
       "42:x",
       {},
       "",
       R"(ID "42:x": part 2 (ratePolicyID) is "x", it must be a whole number)"},
      {"composite configuration not a number",
       policy,
       "x:pol_1",
       {},
       "",
       R"(ID "x:pol_1": part 1 (configID) is "x", it must be a whole number)"},
      {"policy object", policy_object, "042:pol_1:op-1", {42, 0, "pol_1", "op-1"}, "42:pol_1:op-1"},
      {"policy object without policy",
       policy_object,
       "42:op-1",
       {},
       "",
       "should be of form 'configID:securityPolicyID:operationID'"},
  };
  for (const Case& c : cases) {
    // Names the row in a failure, which would otherwise point only at the shared lines below.
    SCOPED_TRACE(c.name);
    sdk::ResourceData d = WithID(c.id);
    Result<DocumentPlace> got = FromID(c.layout, d);
    if (c.written.empty()) {
      // This must stop the test on failure: the next line reads the error, which a successful
      // result does not have.
      ASSERT_FALSE(got.ok());
      EXPECT_NE(got.error().Message().find(c.error), std::string::npos) << got.error().Message();
      continue;
    }
    ASSERT_TRUE(got.ok()) << got.error().Message();
    // The version is not compared, because an ID does not carry one; a step fills it in after its
    // look-up.
    EXPECT_EQ(got->config_id, c.want.config_id);
    EXPECT_EQ(got->policy_id, c.want.policy_id);
    EXPECT_EQ(got->id, c.want.id);
    EXPECT_EQ(IDOf(c.layout, *got), c.written);
  }
}

// A configuration-wide setting whose policy comes from the attributes keeps the trailing ":".
TEST(VersionObjectPlace, AttributesPolicyAlwaysInTheID) {
  const Layout l{.policy = Policy::kAttributes};
  // The version 3 in the place leaves no trace in the ID, so the ID stays the same when the
  // configuration is cloned.
  EXPECT_EQ(IDOf(l, {42, 3, "", ""}), "42:");
  EXPECT_EQ(IDOf(l, {42, 3, "pol_1", ""}), "42:pol_1");
}

// What the import ID is made of, per layout: the page's form, and the ID formed from a state as
// IDOf writes it, or, for a setting whose place is in its attributes, from them (a
// configuration's own setting by its configuration alone, not "42:").
TEST(VersionObjectPlace, ImportIDFormsTheIDAsItIsImported) {
  namespace value = tfplugin::value;
  // One object type serves all the rows: it has every attribute that any layout below names, and a
  // layout uses only those it needs.
  const value::Type type = value::Type::Object({{"id", value::Type::String()},
                                                {"config_id", value::Type::Number()},
                                                {"security_policy_id", value::Type::String()},
                                                {"rate_policy_id", value::Type::Number()}});
  // Only the ID and the policy vary between rows; the configuration is 42 and the rate policy 7 in
  // each, which is where the "42:7" of the last row agrees with its attributes.
  const auto state = [&](std::string id, std::string policy) {
    return value::Value::Object(type, {{"id", value::Value::String(std::move(id))},
                                       {"config_id", value::Value::Int(42)},
                                       {"security_policy_id", value::Value::String(std::move(policy))},
                                       {"rate_policy_id", value::Value::Int(7)}});
  };
  // In the first `kAttributes` row the state's ID is "42:" but "42" is expected, which shows that
  // the ID is formed from the attributes there and not copied. Brackets in a form mark the part
  // that may be left out.
  const struct {
    Layout layout;
    const char* form;
    value::Value state;
    const char* id;
  } cases[] = {
      {{}, "CONFIG_ID", state("42", ""), "42"},
      {{.policy = Policy::kRequired}, "CONFIG_ID:SECURITY_POLICY_ID", state("42:pol_1", "pol_1"), "42:pol_1"},
      {{.policy = Policy::kOptional}, "CONFIG_ID[:SECURITY_POLICY_ID]", state("42", ""), "42"},
      {{.policy = Policy::kOptional}, "CONFIG_ID[:SECURITY_POLICY_ID]", state("42:pol_1", "pol_1"), "42:pol_1"},
      {{.policy = Policy::kAttributes}, "CONFIG_ID[:SECURITY_POLICY_ID]", state("42:", ""), "42"},
      {{.policy = Policy::kAttributes}, "CONFIG_ID[:SECURITY_POLICY_ID]", state("42:pol_1", "pol_1"), "42:pol_1"},
      {{.id_attribute = "rate_policy_id", .numeric = true}, "CONFIG_ID:RATE_POLICY_ID", state("42:7", ""), "42:7"},
  };
  for (const auto& c : cases) {
    const value::ImportID id = ImportIDOf(c.layout);
    EXPECT_EQ(id.Form(), c.form);
    EXPECT_EQ(id.Of(c.state), c.id) << c.form;
  }
}

// A frame a family makes in a step of schemamap::NewResource notes with that step's operation:
// what it adds comes with the step's end, and an appended error is the step's only failure.
TEST(VersionObjectFrame, AFrameMadeFromAnOperationNotesWithIt) {
  tivrak::testing::apitest::Platform platform;
  auto m = meta::New(platform.session, tfplugin::hostlog::Default(), "frame-test");
  ASSERT_TRUE(m.ok());
  (*m)->SetClient(std::make_shared<clients::Client>(platform.session));
  // Static because the resource is handed a pointer to these rows, which must outlive it.
  static const schemamap::Attrs rows{{schemamap::Attr("name", sdk::String().Optional())}};
  auto res = std::make_shared<sdk::Resource>(schemamap::NewResource(
      {.log_key = "APPSEC", .name = "Thing", .attrs = &rows, .read = [](schemamap::Op& op) {
         // Built from the operation, the frame writes into that operation's notes, so they outlast
         // the frame itself, which is gone when the hook returns.
         Frame<apiclient::appsec::APPSEC> f(op, "resourceThingRead", "APPSEC", apiclient::appsec::Client);
         f.AddWarning("noted by the frame");
         sdk::Diagnostics refused;
         refused.AddError("refused by the platform");
         // The diagnostics hold an error, so Append returns schemamap::ErrReported and the step
         // fails with it.
         return f.Append(refused);
       }}));
  sdk::ResourceData d = sdk::ResourceData::ForState(res, sdk::testutil::J(*res, R"({"id":"1","name":"a"})"));
  const sdk::Diagnostics diags = res->read(Context::Background(), d, meta::ProviderData(*m));
  // Two and not three: the warning and the appended error are shown, while ErrReported only marks
  // the failure and adds no diagnostic. The check stops the test because the lines below index
  // both entries.
  ASSERT_EQ(diags.size(), 2u) << sdk::testutil::Summaries(diags);
  EXPECT_EQ(diags[0].severity, tfplugin::value::Severity::kWarning);
  EXPECT_EQ(diags[0].summary, "noted by the frame");
  EXPECT_EQ(diags[1].severity, tfplugin::value::Severity::kError);
  EXPECT_EQ(diags[1].summary, "refused by the platform");
}

}  // namespace
}  // namespace tivrak::provider::products::appsec::version_object
