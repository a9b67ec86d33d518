// tivrak_kelvor_protected_operations end to end: its whole life, a vanished or half-made operation,
// ten at once, and the data source.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "provider/products/accountprotection/testsupport/e2e.h"
#include "provider/products/appsec/appsec.h"
#include "provider/products/appsec/testsupport/lookup_hcl.h"
#include "tfplugin/value/rehearsed.h"

namespace tivrak::provider::products::accountprotection {
namespace {

using nlohmann::json;
using testsupport::AccountProtectionE2E;
using testsupport::FakeAccountProtection;
using testsupport::Warned;

// The state address shared by the tests below; it finds something only if the configuration names
// its resource "op".
constexpr const char* kOperation = "tivrak_kelvor_protected_operations.op";

// One operation is taken through create, refresh, equivalent rewrites, update, import, a refused
// delete and a real one. Each step starts from the state the step before it left, so their order
// matters.
TEST_P(AccountProtectionE2E, ProtectedOperationLifecycle) {
  auto d = NewDriver();
  // The keys are not in alphabetical order, which makes it visible below whether the state holds
  // the configured text or the one rebuilt from the platform's answer.
  const std::string cfg = OperationConfig(R"({"name":"login","paths":["/a","/b"],"limit":3})");
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  const std::string id = std::to_string(config_) + ":" + policy_ + ":op1";
  EXPECT_EQ(d->StateString(kOperation, "id"), id);
  // The apply stores the document as planned; a read keeps the platform's own members out.
  EXPECT_EQ(d->StateString(kOperation, "protected_operation"), R"({"name":"login","paths":["/a","/b"],"limit":3})");
  // After a read the text is rebuilt from the answer: the keys are sorted, and "operationId" and
  // the link are gone.
  ASSERT_TRUE(d->Refresh(cfg).ok());
  EXPECT_EQ(d->StateString(kOperation, "protected_operation"),
            R"({"limit":3,"name":"login","paths":["/a","/b"]})");
  ASSERT_TRUE(api_->Operation(config_, policy_, "op1").has_value());
  EXPECT_EQ((*api_->Operation(config_, policy_, "op1"))["name"], "login");
  // Without this flag the loop would pass even if no POST had been sent at all.
  bool posted = false;
  for (const auto& r : fp_.Requests()) {
    if (r.method == "POST") {
      posted = true;
      EXPECT_EQ(r.path, Path() + "/transactional-endpoints/account-protection");
      // The ID has been put inside the object, and the object inside a list, as a create sends it.
      EXPECT_EQ(r.body,
                R"({"operations":[{"limit":3,"name":"login","operationId":"op1","paths":["/a","/b"]}]})");
    }
  }
  EXPECT_TRUE(posted);
  // Reordered, reindented, or holding the members the platform adds: the same document (list
  // order and the other comparisons are the core's documents_test).
  ExpectEmptyPlan(*d,
                  OperationConfig("{ \"paths\": [\"/a\", \"/b\"],\n  \"limit\": 3.0, \"name\": \"login\" }"));
  // "operationId" is one of the members a read leaves out, so writing it in the configuration must
  // not show up as a difference.
  ExpectEmptyPlan(*d,
                  OperationConfig(R"({"name":"login","paths":["/a","/b"],"limit":3,"operationId":"op1"})"));

  const std::string changed = OperationConfig(R"({"name":"signin","paths":["/a"],"limit":3})");
  auto updated = d->Apply(changed);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  // Changed settings must be written in place; a replacement would delete the operation and leave
  // the policy without it for a while.
  EXPECT_EQ(updated.FindChange(kOperation)->action, tfdriver::Action::kUpdate);
  EXPECT_EQ((*api_->Operation(config_, policy_, "op1"))["name"], "signin");
  EXPECT_EQ(d->StateString(kOperation, "protected_operation"), R"({"name":"signin","paths":["/a"],"limit":3})");
  ASSERT_TRUE(d->Refresh(changed).ok());
  EXPECT_EQ(d->StateString(kOperation, "protected_operation"),
            R"({"limit":3,"name":"signin","paths":["/a"]})");
  ExpectEmptyPlan(*d, changed);

  // The IDs of an existing operation cannot change (each ID attribute: documents_test); nothing is
  // replaced.
  auto moved = d->Plan(OperationConfig(R"({"name":"signin","paths":["/a"],"limit":3})", "op2"));
  EXPECT_TRUE(moved.HasError(
      "operation_id value op2 specified in configuration differs from resource ID's value op1"))
      << moved.Report();

  // A new driver starts with no state, so the empty plan after the import shows that the imported
  // document equals the configured one.
  auto imported = NewDriver();
  auto import = imported->Import(changed, kOperation, id);
  ASSERT_TRUE(import.ok()) << import.Report();
  ExpectEmptyPlan(*imported, changed);
  // Only two of the three ID parts are given, so there is no operation to import, and the message
  // names the form expected.
  auto short_id = NewDriver()->Import(changed, kOperation, std::to_string(config_) + ":" + policy_);
  EXPECT_TRUE(short_id.HasError(
      "id '" + std::to_string(config_) + ":" + policy_ +
      "' is incorrectly formatted: should be of form 'configID:securityPolicyID:operationID'"))
      << short_id.Report();

  // A failing delete keeps the operation in state.
  appsec_->Unavailable("DELETE", "/account-protection/op1", 1);
  // The first delete meets the failure set up above and the second goes through. The state must
  // survive in between, or the second would have nothing to delete.
  auto refused = d->Destroy(changed);
  EXPECT_FALSE(refused.ok());
  EXPECT_TRUE(d->StateValue(kOperation).has_value());
  auto destroyed = d->Destroy(changed);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->Operation(config_, policy_, "op1").has_value());
  EXPECT_FALSE(d->StateValue(kOperation).has_value());
  ExpectSigned();
}

// The binary flow: the plug-in's response cache is on, so there the refresh finds the policy's
// list without the operation; in process, where the product provider leaves the cache off, the
// operation's own read answers 404.
TIVRAK_PRODUCT_E2E_BINARY_FLOW(AccountProtectionE2E, VanishedOperationIsRemovedOnRefresh) {
  auto d = NewDriver();
  const std::string cfg = OperationConfig(R"({"name":"login"})");
  ASSERT_TRUE(d->Apply(cfg).ok());
  // Shows that nothing is pending before the operation is taken away, so what follows is due to
  // the removal alone.
  ExpectEmptyPlan(*d, cfg);
  // Removed on the platform directly, without the provider knowing.
  api_->RemoveOperation(config_, policy_, "op1");
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  // An error listed in Gone() does not fail the refresh: the resource leaves the state and the
  // user gets a warning.
  EXPECT_FALSE(d->StateValue(kOperation).has_value());
  EXPECT_TRUE(Warned(refreshed, "Protected Operation not found")) << refreshed.Report();
  // With the state entry gone, the same configuration leads to a new create.
  auto again = d->Apply(cfg);
  ASSERT_TRUE(again.ok()) << again.Report();
  EXPECT_TRUE(api_->Operation(config_, policy_, "op1").has_value());
  ExpectSigned();
}

TEST_P(AccountProtectionE2E, ACreateAnswerWithoutTheOperationKeepsItTainted) {
  // A success status with an empty list: the call itself does not fail, so the error can only come
  // from the check of the answer.
  fp_.Expect("POST", Path() + "/transactional-endpoints/account-protection")
      .Reply(201, R"({"metadata":{},"operations":[]})")
      .Times(1);
  auto d = NewDriver();
  auto created = d->Apply(OperationConfig(R"({"name":"login"})"));
  EXPECT_TRUE(created.HasError("the create answer names no protected operation")) << created.Report();
  // The state entry is looked up even though the apply failed, because it is the only record of an
  // operation that may exist on the platform.
  const tfdriver::ObjectState* kept = d->state().Find(kOperation);
  ASSERT_NE(kept, nullptr) << "the platform may have made it: kept, to be replaced";
  EXPECT_TRUE(kept->tainted);
  // The answer gave no ID, so the last part is still "op1", the one that was sent.
  EXPECT_EQ(d->StateString(kOperation, "id"), std::to_string(config_) + ":" + policy_ + ":op1");
}

// A configuration of 0 names none, which the client refuses in a create: the plan refuses it at
// `config_id` before anything is sent.
TEST_P(AccountProtectionE2E, AConfigurationOf0IsRefusedAtPlan) {
  json op = Operation("op1", R"({"name":"login"})");
  op["config_id"] = 0;
  // The request count is compared before and after, so a look-up sent during the plan would fail
  // the test as well as a write.
  const size_t before = fp_.RequestCount();
  auto planned = NewDriver()->Plan(Config({{"tivrak_kelvor_protected_operations", {{"op", op}}}}));
  // Each record that carries it refuses it: the version look-up's and the create's.
  const std::vector<tfdriver::Problem> errors = planned.Errors();
  // Stops here when there are no errors, since the loop below would then check nothing and pass.
  ASSERT_FALSE(errors.empty()) << planned.Report();
  for (const tfdriver::Problem& e : errors) {
    EXPECT_EQ(e.summary, tfplugin::value::kRefusedByTheClient);
    EXPECT_NE(e.detail.find("config_id cannot be blank"), std::string::npos) << e.detail;
    ASSERT_TRUE(e.path.has_value());
    // The error must point at the attribute, so that the user is shown the line to correct.
    EXPECT_EQ(e.path->ToString(), "config_id");
  }
  EXPECT_EQ(fp_.RequestCount(), before) << "nothing is sent";
}

// Ten creates go to the same policy, each with its own ID and name, so an answer stored under the
// wrong resource would show up as a wrong name.
TEST_P(AccountProtectionE2E, TenOperationsInParallel) {
  json ops = json::object();
  for (int i = 0; i < 10; ++i) {
    // The raw text is closed around the number: for 3 the resource "op3" gets operation ID "id3"
    // and the document {"name":"n3"}.
    ops["op" + std::to_string(i)] =
        Operation("id" + std::to_string(i), R"({"name":"n)" + std::to_string(i) + R"("})");
  }
  const std::string cfg = Config({{"tivrak_kelvor_protected_operations", ops}});
  auto d = NewDriver();
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(
        d->StateString("tivrak_kelvor_protected_operations.op" + std::to_string(i), "protected_operation"),
        R"({"name":"n)" + std::to_string(i) + R"("})");
  }
  // The plan reads all ten back, so an operation lost on the platform would appear here as a
  // change.
  ExpectEmptyPlan(*d, cfg);
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  ExpectSigned();
}

TEST_P(AccountProtectionE2E, ProtectedOperationsDataSource) {
  auto d = NewDriver();
  const json resources = {
      {"tivrak_kelvor_protected_operations",
       {{"a", Operation("a1", R"({"name":"a"})")}, {"b", Operation("b1", R"({"name":"b"})")}}}};
  // The operations are created by an apply of their own. If the data sources were in the same
  // first apply, they could be read before the operations exist.
  ASSERT_TRUE(d->Apply(Config(resources)).ok());
  const json all{{"config_id", config_}, {"security_policy_id", policy_}};
  json one = all;
  one["operation_id"] = "b1";
  // The resources stay in the configuration; leaving them out would make this apply destroy the
  // operations it is about to read.
  const std::string cfg =
      Config(resources, {{"tivrak_kelvor_protected_operations", {{"all", all}, {"one", one}}}});
  auto read = d->Apply(cfg);
  ASSERT_TRUE(read.ok()) << read.Report();
  const std::string ds = "data.tivrak_kelvor_protected_operations.";
  // The data source's ID has just the configuration and the policy, without an operation.
  EXPECT_EQ(d->StateString(ds + "all", "id"), std::to_string(config_) + ":" + policy_);
  const json listed = json::parse(d->StateString(ds + "all", "json"));
  EXPECT_EQ(listed["metadata"],
            (json{{"configId", config_}, {"configVersion", 1}, {"securityPolicyId", policy_}}));
  ASSERT_EQ(listed["operations"].size(), 2u);
  // Collected in a set, so the test does not depend on the order in which the platform lists the
  // operations.
  std::set<std::string> ids;
  for (const json& op : listed["operations"]) {
    ids.insert(op["operationId"].get<std::string>());
    // The link is a member the resource drops; the data source must keep it.
    EXPECT_TRUE(op.contains("protectedOperationLink")) << "the whole answer";
  }
  EXPECT_EQ(ids, (std::set<std::string>{"a1", "b1"}));
  const json single = json::parse(d->StateString(ds + "one", "json"));
  // A read by ID still has the form of a list, here with exactly one entry.
  ASSERT_EQ(single["operations"].size(), 1u);
  EXPECT_EQ(single["operations"][0]["name"], "b");
  ExpectEmptyPlan(*d, cfg);
  ExpectSigned();
}

// The policy's settings and two operations, the configuration and policy found by their names.
std::string ProtectionHCL(const std::string& name) {
  // The name is spliced into the first operation only. Two texts made with different names thus
  // differ in that one setting, and an apply of the second should touch nothing else.
  return appsec::testsupport::PolicyLookupHCL("site", "P") + R"(
resource "tivrak_kelvor_general_settings" "s" {
  config_id          = data.tivrak_appsec_configuration.site.config_id
  security_policy_id = data.tivrak_appsec_security_policy.p.security_policy_id
  general_settings   = jsonencode({ enabled = true })
}

resource "tivrak_kelvor_protected_operations" "op" {
  config_id           = data.tivrak_appsec_configuration.site.config_id
  security_policy_id  = data.tivrak_appsec_security_policy.p.security_policy_id
  operation_id        = "op1"
  protected_operation = jsonencode({ name = ")" + name + R"(", paths = ["/login"], limit = 3 })
}

resource "tivrak_kelvor_protected_operations" "other" {
  config_id           = data.tivrak_appsec_configuration.site.config_id
  security_policy_id  = data.tivrak_appsec_security_policy.p.security_policy_id
  operation_id        = "op2"
  protected_operation = jsonencode({ name = "checkout" })
}
)";
}

TIVRAK_PRODUCT_E2E_TERRAFORM_FLOW(AccountProtectionE2E, OperationsCreateUpdateImportVanishAndDestroy) {
  const std::string settings = "tivrak_kelvor_general_settings.s",
                    other = "tivrak_kelvor_protected_operations.other";
  // In process the lookups are served by the security configurations' data sources, as the
  // plug-in serves them.
  ServeInProcess({NewSubprovider(), appsec::NewSubprovider()});
  // The same player runs every step below, so each starts from the state left by the one before.
  auto tf = NewPlayer();
  std::string hcl = ProtectionHCL("login");
  auto created = tf->Apply(hcl);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectAction(created, kOperation, tfdriver::Action::kCreate);
  const std::string id = std::to_string(config_) + ":" + policy_ + ":op1";
  EXPECT_EQ(tf->StateString(kOperation, "id"), id);
  // Settings exist once per policy, so their ID ends with the policy, while an operation's has a
  // third part.
  EXPECT_EQ(tf->StateString(settings, "id"), std::to_string(config_) + ":" + policy_);
  ASSERT_TRUE(api_->Operation(config_, policy_, "op1").has_value());
  EXPECT_EQ((*api_->Operation(config_, policy_, "op1"))["paths"], json({"/login"}));
  ASSERT_TRUE(api_->Operation(config_, policy_, "op2").has_value());
  EXPECT_EQ((*api_->Document(config_, FakeAccountProtection::SettingsKey(policy_)))["enabled"], true);
  // Reads are skipped because the look-ups by name have to go outside the policy's path; whatever
  // changes something must stay below it.
  for (const auto& r : fp_.Requests()) {
    if (r.method != "GET") {
      // Searching backwards from position 0 can only match at the very start, so this tests that
      // the path begins with the policy's path.
      EXPECT_EQ(r.path.rfind(Path(), 0), 0u) << "written into the policy found: " << r.path;
    }
  }
  ExpectEmptyPlan(*tf, hcl);

  hcl = ProtectionHCL("signin");
  auto updated = tf->Apply(hcl);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  ExpectAction(updated, kOperation, tfdriver::Action::kUpdate);
  // The settings text is the same in both configurations, so updating the operation must leave
  // them alone.
  ExpectAction(updated, settings, tfdriver::Action::kNoOp);
  EXPECT_EQ((*api_->Operation(config_, policy_, "op1"))["name"], "signin");
  ExpectEmptyPlan(*tf, hcl);

  // Forgotten, then imported back by an import block: nothing is written.
  const size_t before = fp_.RequestCount();
  ExpectImportedAgain(*tf, hcl, kOperation, id);
  EXPECT_EQ(tf->StateString(kOperation, "id"), id);
  // Reads are allowed during the import, but a write would mean that the imported document was
  // taken for a different one.
  EXPECT_THAT(WritesSince(before), ::testing::IsEmpty());

  // The second operation vanishes on the platform, and the plan must offer to create it again
  // along with the not-found warning.
  api_->RemoveOperation(config_, policy_, "op2");
  ExpectPlannedAgain(*tf, hcl, other, "Protected Operation not found");

  // The operation is deleted; the settings, which the platform cannot remove, are only forgotten.
  const size_t kept = fp_.RequestCount();
  auto destroyed = tf->Destroy(hcl);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  // The list is exact: one DELETE for "op1", none for "op2", which had already vanished, and no
  // write for the settings.
  EXPECT_EQ(WritesSince(kept),
            std::vector<std::string>{"DELETE " + Path() + "/transactional-endpoints/account-protection/op1"});
  EXPECT_FALSE(api_->Operation(config_, policy_, "op1").has_value());
  // The settings document is still on the platform although the state below is empty: destroying
  // that resource ends only its management.
  EXPECT_TRUE(api_->Document(config_, FakeAccountProtection::SettingsKey(policy_)).has_value());
  EXPECT_TRUE(tf->StateAddresses().empty());
  ExpectSigned();
}

TIVRAK_PRODUCT_E2E_MODES(AccountProtectionE2E);

}  // namespace
}  // namespace tivrak::provider::products::accountprotection
