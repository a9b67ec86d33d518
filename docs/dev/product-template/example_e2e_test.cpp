// The example types under the test driver: each flow runs in process against a small model of
// the API on the fake platform, and each step ends with an empty plan. The binary flow (one per
// family: create, update, import, refresh after the object vanished, destroy) also runs through
// the plug-in binary, and the Terraform flow (one per family, in HCL) under the driver in process
// and under the Terraform CLI where it is installed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "provider/products/example/example.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::example {
namespace {

namespace fp = tivrak::testing::fakeplatform;
using nlohmann::json;

constexpr const char* kAddr = "tivrak_example_widget.w";

// The API's model; a real product keeps it in testsupport/ when its benchmark shares it.
class FakeWidgets {
 public:
  explicit FakeWidgets(fp::FakePlatform& platform) {
    platform.Handle("POST", "/example/v1/widgets", [this](const fp::RecordedRequest& r) {
      std::lock_guard lock(mu_);
      json w = json::parse(r.body);
      w["widgetId"] = next_;
      widgets_[next_++] = w;
      return fp::Reply(201, w.dump());
    });
    platform.Handle("GET", "/example/v1/widgets/\\d+", [this](const fp::RecordedRequest& r) {
      std::lock_guard lock(mu_);
      auto it = widgets_.find(std::stoll(r.path.substr(r.path.rfind('/') + 1)));
      if (it == widgets_.end()) return fp::Reply(404, R"({"title":"Not Found"})");
      return fp::Reply(200, it->second.dump());
    });
    // ... PUT, DELETE and the list, as the API answers them.
  }
  void Remove(int64_t id) {
    std::lock_guard lock(mu_);
    widgets_.erase(id);
  }

 private:
  std::mutex mu_;
  std::map<int64_t, json> widgets_;
  int64_t next_ = 1;
};

class ExampleE2E : public tivrak::testing::producte2e::ProductE2E {
 protected:
  ExampleE2E() : ProductE2E({NewSubprovider()}) {}
  void SetUp() override {
    ProductE2E::SetUp();
    if (!IsSkipped()) api_ = std::make_unique<FakeWidgets>(fp_);
  }
  std::unique_ptr<FakeWidgets> api_;
};

std::string Config(const std::string& name) {
  return R"({"provider":{"tivrak":{}},"resource":{"tivrak_example_widget":{"w":{"name":")" + name +
         R"(","contract_id":"ctr_1-AB"}}}})";
}

TIVRAK_PRODUCT_E2E_BINARY_FLOW(ExampleE2E, CreateUpdateVanishAndDestroy) {
  auto d = NewDriver();
  auto created = d->Apply(Config("one"));
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(d->StateString(kAddr, "contract_id"), "ctr_1-AB") << "the configured form stays";
  ExpectEmptyPlan(*d, Config("one"));

  auto renamed = d->Apply(Config("two"));
  ASSERT_TRUE(renamed.ok()) << renamed.Report();
  EXPECT_EQ(renamed.FindChange(kAddr)->action, tfdriver::Action::kUpdate);
  ExpectEmptyPlan(*d, Config("two"));

  api_->Remove(d->StateAttr(kAddr, "widget_id")->AsNumber().ToInt64().value_or(0));
  auto refreshed = d->Refresh(Config("two"));
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(kAddr).has_value()) << "gone: removed with a warning";
  ExpectSigned();
}

// ... import in every ID form, a refused change, each data source with its filters.

// HCL as a user writes it; both players read it.
std::string WidgetsHCL(const std::string& name) {
  return R"(
resource "tivrak_example_widget" "w" {
  name        = ")" + name + R"("
  contract_id = "ctr_1-AB"
}

resource "tivrak_example_widget" "v" {
  name        = "${tivrak_example_widget.w.name} too"
  contract_id = tivrak_example_widget.w.contract_id
}
)";
}

// Lean: the steps every family takes; a step is a configuration and its checks, and the player
// (NewPlayer(): the driver in process, the Terraform CLI in the Terraform run) plays it.
TIVRAK_PRODUCT_E2E_TERRAFORM_FLOW(ExampleE2E, CreateUpdateImportVanishAndDestroy) {
  auto tf = NewPlayer();
  std::string hcl = WidgetsHCL("one");
  auto created = tf->Apply(hcl);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectAction(created, kAddr, tfdriver::Action::kCreate);
  ExpectEmptyPlan(*tf, hcl);

  hcl = WidgetsHCL("two");
  auto renamed = tf->Apply(hcl);
  ASSERT_TRUE(renamed.ok()) << renamed.Report();
  ExpectAction(renamed, "tivrak_example_widget.v", tfdriver::Action::kUpdate);
  ExpectEmptyPlan(*tf, hcl);

  const int64_t id = tf->StateInt(kAddr, "widget_id");
  ExpectImportedAgain(*tf, hcl, kAddr, std::to_string(id));  // state rm, import block, no change

  api_->Remove(tf->StateInt("tivrak_example_widget.v", "widget_id"));  // gone outside Terraform
  ExpectPlannedAgain(*tf, hcl, "tivrak_example_widget.v", "Widget not found");
  auto destroyed = tf->Destroy(hcl);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_TRUE(tf->StateAddresses().empty());
  ExpectSigned();
}

TIVRAK_PRODUCT_E2E_MODES(ExampleE2E);

}  // namespace
}  // namespace tivrak::provider::products::example
