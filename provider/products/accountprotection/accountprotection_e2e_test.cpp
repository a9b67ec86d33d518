// The account-protection types under the test driver, in process and through the plug-in binary,
// against the security-configuration model with the account-protection API in its versions. Every
// apply is followed by an empty plan.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "provider/products/accountprotection/accountprotection.h"
#include "provider/products/accountprotection/testsupport/fake_kelvor.h"
#include "provider/products/appsec/testsupport/fake_appsec.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::accountprotection {
namespace {

namespace fp = tivrak::testing::fakeplatform;
using nlohmann::json;
using testsupport::FakeAccountProtection;

// The address, type and name, of the operation that OperationConfig declares.
constexpr const char* kOperation = "tivrak_kelvor_protected_operations.op";

// Each test starts with its own model of the platform, holding one configuration whose version 1
// has one policy. The tests then talk to the provider through a driver, and to the model directly
// when they want to look behind the provider's back or change something there.
class AccountProtectionE2E : public tivrak::testing::producte2e::ProductE2E {
 protected:
  AccountProtectionE2E() : ProductE2E({NewSubprovider()}) {}
  void SetUp() override {
    ProductE2E::SetUp();
    // A skip in the base class only returns from the base SetUp, so this one has to stop by
    // itself.
    if (IsSkipped()) return;
    appsec_ = std::make_unique<appsec::testsupport::FakeAppSec>(fp_);
    // Built on top of the configuration model, which must therefore exist first.
    api_ = std::make_unique<FakeAccountProtection>(*appsec_);
    config_ = appsec_->AddConfig("site");
    policy_ = "pol_1";
    // The policy is put straight into version 1 of the model, the version that Path names, so the
    // provider finds it in place.
    appsec_->Edit(config_, [this](appsec::testsupport::FakeAppSec::Config& c) {
      c.versions[1].policies[policy_].name = "P";
    });
  }

  // A configuration of `resources` (type -> name -> attributes) and `data` sources.
  std::string Config(json resources, json data = json::object(), json provider = json::object()) const {
    json cfg{{"provider", {{"tivrak", provider}}}, {"resource", std::move(resources)}};
    // The data key is left out altogether when a test declares no data sources.
    if (!data.empty()) cfg["data"] = std::move(data);
    return cfg.dump();
  }
  // The attributes of one protected operation. The document is passed as text exactly as written,
  // so that tests can vary its layout and key order.
  json Operation(const std::string& id, const std::string& document) const {
    return {{"config_id", config_},
            {"security_policy_id", policy_},
            {"operation_id", id},
            {"protected_operation", document}};
  }
  std::string OperationConfig(const std::string& document, const std::string& id = "op1") const {
    return Config({{"tivrak_kelvor_protected_operations", {{"op", Operation(id, document)}}}});
  }
  std::string Path() const {
    // Version 1 is written out because it is the one version the fixture prepares.
    return "/appsec/v1/configs/" + std::to_string(config_) + "/versions/1/security-policies/" + policy_;
  }

  // Declared before api_, which is built on it: members are destroyed in reverse order, so api_
  // goes first.
  std::unique_ptr<appsec::testsupport::FakeAppSec> appsec_;
  std::unique_ptr<FakeAccountProtection> api_;
  int64_t config_ = 0;
  std::string policy_;
};

// Compares the whole summary, not a part of it.
bool Warned(const tfdriver::RunResult& r, const std::string& summary) {
  for (const auto& w : r.Warnings()) {
    if (w.summary == summary) return true;
  }
  return false;
}

// Creates, compares, updates, tries to move, imports and destroys one operation. The steps share a
// driver and its state, so each relies on what the one before left behind; only the imports start
// with a driver of their own.
TEST_P(AccountProtectionE2E, ProtectedOperationLifecycle) {
  auto d = NewDriver();
  const std::string cfg = OperationConfig(R"({"name":"login","paths":["/a","/b"],"limit":3})");
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  // The resource ID joins configuration, policy and operation with colons, the same form that the
  // import below takes.
  const std::string id = std::to_string(config_) + ":" + policy_ + ":op1";
  EXPECT_EQ(d->StateString(kOperation, "id"), id);
  // The platform's own members stay out of state.
  EXPECT_EQ(d->StateString(kOperation, "protected_operation"),
            R"({"limit":3,"name":"login","paths":["/a","/b"]})");
  ASSERT_TRUE(api_->Operation(config_, policy_, "op1").has_value());
  EXPECT_EQ((*api_->Operation(config_, policy_, "op1"))["name"], "login");
  // Without this flag the loop would pass just as well if no POST had been sent at all.
  bool posted = false;
  for (const auto& r : fp_.Requests()) {
    if (r.method == "POST") {
      posted = true;
      // The operation's ID is not part of the path when creating; it travels in the body as
      // operationId, taken from the operation_id attribute, and the document becomes an entry of
      // the operations list.
      EXPECT_EQ(r.path, Path() + "/transactional-endpoints/account-protection");
      EXPECT_EQ(r.body,
                R"({"operations":[{"limit":3,"name":"login","operationId":"op1","paths":["/a","/b"]}]})");
    }
  }
  EXPECT_TRUE(posted);
  ExpectEmptyPlan(*d, cfg);
  // Reordered, reindented, or holding the members the platform adds: the same document.
  ExpectEmptyPlan(*d,
                  OperationConfig("{ \"paths\": [\"/a\", \"/b\"],\n  \"limit\": 3.0, \"name\": \"login\" }"));
  ExpectEmptyPlan(*d,
                  OperationConfig(R"({"name":"login","paths":["/a","/b"],"limit":3,"operationId":"op1"})"));
  EXPECT_FALSE(d->Plan(OperationConfig(R"({"name":"login","paths":["/b","/a"],"limit":3})")).Empty())
      << "list order counts";

  const std::string changed = OperationConfig(R"({"name":"signin","paths":["/a"],"limit":3})");
  auto updated = d->Apply(changed);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  // A changed document has to be written in place, not by destroying the operation and making a
  // new one.
  EXPECT_EQ(updated.FindChange(kOperation)->action, tfdriver::Action::kUpdate);
  EXPECT_EQ((*api_->Operation(config_, policy_, "op1"))["name"], "signin");
  EXPECT_EQ(d->StateString(kOperation, "protected_operation"),
            R"({"limit":3,"name":"signin","paths":["/a"]})");
  ExpectEmptyPlan(*d, changed);

  // The IDs of an existing operation cannot change; nothing is replaced.
  auto moved = d->Plan(OperationConfig(R"({"name":"signin","paths":["/a"],"limit":3})", "op2"));
  // The refusal already comes from the plan, so nothing has been sent to change the operation.
  EXPECT_TRUE(moved.HasError(
      "operation_id value op2 specified in configuration differs from resource ID's value op1"))
      << moved.Report();
  json other = Operation("op1", R"({"name":"signin","paths":["/a"],"limit":3})");
  // Only has to differ from the configuration ID in state; the comparison is with the resource's
  // own ID.
  other["config_id"] = config_ + 1;
  auto elsewhere = d->Plan(Config({{"tivrak_kelvor_protected_operations", {{"op", other}}}}));
  EXPECT_TRUE(elsewhere.HasError("config_id value " + std::to_string(config_ + 1) +
                                 " specified in configuration differs from resource ID's value " +
                                 std::to_string(config_)))
      << elsewhere.Report();

  // A new driver has no state, so an empty plan afterwards shows that the import read back all
  // that the configuration says.
  auto imported = NewDriver();
  auto import = imported->Import(changed, kOperation, id);
  ASSERT_TRUE(import.ok()) << import.Report();
  ExpectEmptyPlan(*imported, changed);
  // Two of the three parts, the operation's ID being left out.
  auto short_id = NewDriver()->Import(changed, kOperation, std::to_string(config_) + ":" + policy_);
  EXPECT_TRUE(short_id.HasError(
      "id '" + std::to_string(config_) + ":" + policy_ +
      "' is incorrectly formatted: should be of form 'configID:securityPolicyID:operationID'"))
      << short_id.Report();

  // A failing delete keeps the operation in state.
  appsec_->Unavailable("DELETE", "/account-protection/op1", 1);
  auto refused = d->Destroy(changed);
  EXPECT_FALSE(refused.ok());
  EXPECT_TRUE(d->StateValue(kOperation).has_value());
  // The same destroy run again, now without the failure, has to find the operation still in state
  // and remove it from the platform.
  auto destroyed = d->Destroy(changed);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->Operation(config_, policy_, "op1").has_value());
  EXPECT_FALSE(d->StateValue(kOperation).has_value());
  ExpectSigned();
}

// The operation is taken away in the model, not through the provider. The refresh has to succeed
// with a warning and drop it from state, rather than fail.
TEST_P(AccountProtectionE2E, VanishedOperationIsRemovedOnRefresh) {
  auto d = NewDriver();
  const std::string cfg = OperationConfig(R"({"name":"login"})");
  ASSERT_TRUE(d->Apply(cfg).ok());
  ExpectEmptyPlan(*d, cfg);
  api_->RemoveOperation(config_, policy_, "op1");
  // Through the binary the refresh finds the policy's list without it; in process, where the
  // product provider leaves the response cache off, the operation's own read answers 404.
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(kOperation).has_value());
  EXPECT_TRUE(Warned(refreshed, "Protected Operation not found")) << refreshed.Report();
  // With nothing left in state, the unchanged configuration creates the operation again.
  auto again = d->Apply(cfg);
  ASSERT_TRUE(again.ok()) << again.Report();
  EXPECT_TRUE(api_->Operation(config_, policy_, "op1").has_value());
  ExpectSigned();
}

// The canned answer has a success status but an empty list of operations, so the provider cannot
// confirm what was made. The test expects an error and, in spite of it, an entry in state.
TEST_P(AccountProtectionE2E, ACreateAnswerWithoutTheOperationKeepsItTainted) {
  fp_.Expect("POST", Path() + "/transactional-endpoints/account-protection")
      .Reply(201, R"({"metadata":{},"operations":[]})")
      .Times(1);
  auto d = NewDriver();
  auto created = d->Apply(OperationConfig(R"({"name":"login"})"));
  EXPECT_TRUE(created.HasError("the create answer names no protected operation")) << created.Report();
  const tfdriver::ObjectState* kept = d->state().Find(kOperation);
  ASSERT_NE(kept, nullptr) << "the platform may have made it: kept, to be replaced";
  // Terraform plans a tainted object for replacement, so the next apply would clear up whatever
  // the platform made.
  EXPECT_TRUE(kept->tainted);
  // The answer names no operation, so the op1 in this ID can only come from the configuration.
  EXPECT_EQ(d->StateString(kOperation, "id"), std::to_string(config_) + ":" + policy_ + ":op1");
}

// The operations share one configuration and policy and differ in ID and name, so an answer stored
// with the wrong operation would show up in its state.
TEST_P(AccountProtectionE2E, TenOperationsInParallel) {
  json ops = json::object();
  for (int i = 0; i < 10; ++i) {
    // The raw strings are cut around the number: for i = 3 the entry op3 gets the ID id3 and the
    // document {"name":"n3"}.
    ops["op" + std::to_string(i)] =
        Operation("id" + std::to_string(i), R"({"name":"n)" + std::to_string(i) + R"("})");
  }
  const std::string cfg = Config({{"tivrak_kelvor_protected_operations", ops}});
  auto d = NewDriver();
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  for (int i = 0; i < 10; ++i) {
    // Each entry has to hold its own name again, n0 for op0 up to n9 for op9.
    EXPECT_EQ(
        d->StateString("tivrak_kelvor_protected_operations.op" + std::to_string(i), "protected_operation"),
        R"({"name":"n)" + std::to_string(i) + R"("})");
  }
  ExpectEmptyPlan(*d, cfg);
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  ExpectSigned();
}

// Reads the same data source twice, without an operation ID for the whole list and with one for a
// single entry.
TEST_P(AccountProtectionE2E, ProtectedOperationsDataSource) {
  auto d = NewDriver();
  const json resources = {
      {"tivrak_kelvor_protected_operations",
       {{"a", Operation("a1", R"({"name":"a"})")}, {"b", Operation("b1", R"({"name":"b"})")}}}};
  // The resources are applied on their own first. The data sources name no resource, so Terraform
  // would see no reason to read them after the creation if both came in one run.
  ASSERT_TRUE(d->Apply(Config(resources)).ok());
  const json all{{"config_id", config_}, {"security_policy_id", policy_}};
  // The same query as the one above, narrowed to one operation.
  json one = all;
  one["operation_id"] = "b1";
  const std::string cfg =
      Config(resources, {{"tivrak_kelvor_protected_operations", {{"all", all}, {"one", one}}}});
  auto read = d->Apply(cfg);
  ASSERT_TRUE(read.ok()) << read.Report();
  const std::string ds = "data.tivrak_kelvor_protected_operations.";
  // Without an operation ID the data source's ID has just the configuration and the policy.
  EXPECT_EQ(d->StateString(ds + "all", "id"), std::to_string(config_) + ":" + policy_);
  const json listed = json::parse(d->StateString(ds + "all", "json"));
  EXPECT_EQ(listed["metadata"],
            (json{{"configId", config_}, {"configVersion", 1}, {"securityPolicyId", policy_}}));
  ASSERT_EQ(listed["operations"].size(), 2u);
  // Collected into a set so that the order of the list does not matter.
  std::set<std::string> ids;
  for (const json& op : listed["operations"]) {
    ids.insert(op["operationId"].get<std::string>());
    EXPECT_TRUE(op.contains("protectedOperationLink")) << "the whole answer";
  }
  EXPECT_EQ(ids, (std::set<std::string>{"a1", "b1"}));
  const json single = json::parse(d->StateString(ds + "one", "json"));
  // The list form is kept for a single operation, with one entry in it.
  ASSERT_EQ(single["operations"].size(), 1u);
  EXPECT_EQ(single["operations"][0]["name"], "b");
  ExpectEmptyPlan(*d, cfg);
  ExpectSigned();
}

// Takes the settings of one policy through create, update, import and destroy, and then lets the
// policy itself vanish. Unlike an operation, the settings stay on the platform after a destroy,
// which the later steps build on.
TEST_P(AccountProtectionE2E, GeneralSettingsLifecycle) {
  const std::string addr = "tivrak_kelvor_general_settings.s";
  // The same resource each time with another document, so that a plan can differ in the document
  // only.
  auto settings = [this](const std::string& document) {
    return Config(
        {{"tivrak_kelvor_general_settings",
          {{"s",
            {{"config_id", config_}, {"security_policy_id", policy_}, {"general_settings", document}}}}}});
  };
  const std::string cfg = settings(R"({"enabled":true,"bypassNetworkLists":["1_A"]})");
  auto d = NewDriver();
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  const std::string id = std::to_string(config_) + ":" + policy_;
  EXPECT_EQ(d->StateString(addr, "id"), id);
  EXPECT_EQ(d->StateString(addr, "general_settings"), R"({"bypassNetworkLists":["1_A"],"enabled":true})")
      << "stored without the answer's metadata";
  // The model is asked for the document itself, which shows what arrived on the platform and not
  // just what the state claims. It is compared as parsed JSON, so key order plays no part.
  EXPECT_EQ(*api_->Document(config_, FakeAccountProtection::SettingsKey(policy_)),
            json::parse(R"({"enabled":true,"bypassNetworkLists":["1_A"]})"));
  ExpectEmptyPlan(*d, cfg);
  ExpectEmptyPlan(*d, settings("{\n \"bypassNetworkLists\": [ \"1_A\" ],\n \"enabled\": true\n}"));

  const std::string changed = settings(R"({"enabled":false,"bypassNetworkLists":[]})");
  auto updated = d->Apply(changed);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  // New settings overwrite the old ones in place.
  EXPECT_EQ(updated.FindChange(addr)->action, tfdriver::Action::kUpdate);
  EXPECT_EQ((*api_->Document(config_, FakeAccountProtection::SettingsKey(policy_)))["enabled"], false);
  ExpectEmptyPlan(*d, changed);

  auto imported = NewDriver();
  ASSERT_TRUE(imported->Import(changed, addr, id).ok());
  ExpectEmptyPlan(*imported, changed);
  // The configuration ID alone, without the policy that this type's ID needs.
  auto short_id = NewDriver()->Import(changed, addr, std::to_string(config_));
  EXPECT_TRUE(short_id.HasError("id '" + std::to_string(config_) +
                                "' is incorrectly formatted: should be of form 'configID:securityPolicyID'"))
      << short_id.Report();

  // The data source shows the whole answer, metadata included.
  const std::string with_data =
      Config({{"tivrak_kelvor_general_settings",
               {{"s",
                 {{"config_id", config_},
                  {"security_policy_id", policy_},
                  {"general_settings", R"({"enabled":false,"bypassNetworkLists":[]})"}}}}}},
             {{"tivrak_kelvor_general_settings",
               {{"s", {{"config_id", config_}, {"security_policy_id", policy_}}}}}});
  // The resource is the same as before; what this apply adds is the data source.
  ASSERT_TRUE(d->Apply(with_data).ok());
  EXPECT_EQ(d->StateString("data.tivrak_kelvor_general_settings.s", "id"), id);
  EXPECT_EQ(json::parse(d->StateString("data.tivrak_kelvor_general_settings.s",
                                       "json"))["metadata"]["securityPolicyId"],
            policy_);

  // The platform cannot remove them: a destroy only forgets them.
  const size_t before = fp_.RequestCount();
  auto destroyed = d->Destroy(changed);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  // Looks only at the requests made since the count was taken: a destroy that wrote or deleted
  // would show up as a method other than GET.
  for (size_t i = before; i < fp_.Requests().size(); ++i) EXPECT_EQ(fp_.Requests()[i].method, "GET");
  // The document outlives the destroy, so the apply that follows meets settings that already
  // exist.
  EXPECT_TRUE(api_->Document(config_, FakeAccountProtection::SettingsKey(policy_)).has_value());

  // Written again over what the platform kept; gone with its policy, they leave the state.
  ASSERT_TRUE(d->Apply(changed).ok());
  appsec_->Edit(
      config_, [this](appsec::testsupport::FakeAppSec::Config& c) { c.versions[1].policies.erase(policy_); });
  // The settings are still in state while their policy is gone from the version. That has to end
  // in a warning and an empty state, not in an error.
  auto refreshed = d->Refresh(changed);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(addr).has_value());
  EXPECT_TRUE(Warned(refreshed, "General Settings not found")) << refreshed.Report();
  ExpectSigned();
}

// The two settings of a whole configuration, one row each.
TEST_P(AccountProtectionE2E, ConfigurationSettings) {
  // One setting's names and documents. The type serves for both the resource and the data source,
  // attribute is where the JSON text goes, key finds the document in the model, and first and
  // second are written by create and update.
  struct Row {
    std::string type, attribute, key, first, second;
    bool removed;  // a destroy removes it from the platform
  };
  const std::vector<Row> rows = {
      {"tivrak_kelvor_user_allow_list", "user_allow_list", FakeAccountProtection::kAllowList,
       R"({"userAllowListId":"12_LIST"})", R"({"userAllowListId":"34_OTHER"})", true},
      {"tivrak_kelvor_user_risk_response_strategy", "user_risk_response_strategy",
       FakeAccountProtection::kStrategy, R"({"traffic":{"cautiousRisk":"alert","strongRisk":"deny"}})",
       R"({"traffic":{"cautiousRisk":"deny"}})", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    const std::string addr = row.type + ".s";
    // Declares the resource and its data source together, under the same name, so that each apply
    // exercises both.
    auto cfg = [&](const std::string& document) {
      return Config({{row.type, {{"s", {{"config_id", config_}, {row.attribute, document}}}}}},
                    {{row.type, {{"s", {{"config_id", config_}}}}}});
    };
    // A driver for each row keeps the states apart, although the rows share one configuration in
    // the model.
    auto d = NewDriver();
    auto created = d->Apply(cfg(row.first));
    ASSERT_TRUE(created.ok()) << created.Report();
    EXPECT_EQ(d->StateString(addr, "id"), std::to_string(config_));
    EXPECT_EQ(*api_->Document(config_, row.key), json::parse(row.first));
    // Parsed before comparing, so only the content counts. The answer's metadata would make the
    // two differ if it were stored.
    EXPECT_EQ(json::parse(d->StateString(addr, row.attribute)), json::parse(row.first)) << "without metadata";
    // The same document indented by two blanks: a new layout is no change.
    ExpectEmptyPlan(*d, cfg(json::parse(row.first).dump(2)));

    auto updated = d->Apply(cfg(row.second));
    ASSERT_TRUE(updated.ok()) << updated.Report();
    EXPECT_EQ(updated.FindChange(addr)->action, tfdriver::Action::kUpdate);
    EXPECT_EQ(*api_->Document(config_, row.key), json::parse(row.second));
    // The data source keeps the metadata that the resource leaves out.
    EXPECT_EQ(json::parse(d->StateString("data." + addr, "json"))["metadata"]["configId"], config_);
    ExpectEmptyPlan(*d, cfg(row.second));

    auto imported = NewDriver();
    ASSERT_TRUE(imported->Import(cfg(row.second), addr, std::to_string(config_)).ok());
    ExpectEmptyPlan(*imported, cfg(row.second));
    auto bad = NewDriver()->Import(cfg(row.second), addr, "abc");
    // The ID of these types is the configuration's number alone, so a text that is no number fails
    // when it is parsed.
    EXPECT_TRUE(bad.HasError("strconv.ParseInt: parsing \"abc\": invalid syntax")) << bad.Report();

    auto destroyed = d->Destroy(cfg(row.second));
    ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
    // The allow list has to be gone after the destroy and the strategy still there. The state
    // forgets both, as the next line checks.
    EXPECT_EQ(api_->Document(config_, row.key).has_value(), !row.removed);
    EXPECT_FALSE(d->StateValue(addr).has_value());
  }
  ExpectSigned();
}

// The allow list is emptied in the model while its resource stays in state, unlike the vanished
// operation, which leaves the state altogether.
TEST_P(AccountProtectionE2E, AllowListGoneOnThePlatformIsPlannedAgain) {
  const std::string addr = "tivrak_kelvor_user_allow_list.s";
  const std::string cfg =
      Config({{"tivrak_kelvor_user_allow_list",
               {{"s", {{"config_id", config_}, {"user_allow_list", R"({"userAllowListId":"12_LIST"})"}}}}}});
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(cfg).ok());
  // Removed outside Terraform, the platform answers null: the state no longer holds the list, so
  // the next apply writes it again.
  api_->SetDocument(config_, FakeAccountProtection::kAllowList, nullptr);
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  // Only the attribute is emptied; the resource keeps its place in state.
  EXPECT_EQ(d->StateString(addr, "user_allow_list"), "");
  auto again = d->Apply(cfg);
  ASSERT_TRUE(again.ok()) << again.Report();
  // An update and not a creation, because the refresh left the resource in state.
  EXPECT_EQ(again.FindChange(addr)->action, tfdriver::Action::kUpdate);
  EXPECT_TRUE(api_->Document(config_, FakeAccountProtection::kAllowList).has_value());
  ExpectEmptyPlan(*d, cfg);

  // Without the list there is nothing to write.
  auto empty =
      NewDriver()->Apply(Config({{"tivrak_kelvor_user_allow_list", {{"t", {{"config_id", config_}}}}}}));
  // A new driver and an entry with only config_id: the missing list is reported as an error of the
  // apply, not taken as an empty document.
  EXPECT_TRUE(empty.HasError("value not found: user_allow_list")) << empty.Report();
  ExpectSigned();
}

// The tests above are parameterised, so they run only for the modes instantiated here. GoogleTest
// reports a parameterised suite without an instantiation as a failure by default.
TIVRAK_PRODUCT_E2E_MODES(AccountProtectionE2E);

}  // namespace
}  // namespace tivrak::provider::products::accountprotection
