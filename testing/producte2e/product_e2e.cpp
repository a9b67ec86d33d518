#include "testing/producte2e/product_e2e.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

namespace tivrak::testing::producte2e {

ProductE2E::ProductE2E(provider::registry::SubproviderList subproviders, productprovider::Options options,
                       std::string binary)
    : subproviders_(std::move(subproviders)), options_(std::move(options)), binary_(std::move(binary)) {
  const char* dir = std::getenv("TIVRAK_E2E_STATE_DIR");
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (dir == nullptr || *dir == '\0' || info == nullptr) return;
  record_dir_ = dir;
  std::string program = std::filesystem::read_symlink("/proc/self/exe").filename().string();
  flow_name_ = program + "." + info->test_suite_name() + "." + info->name();
  for (char& c : flow_name_) {
    if (c == '/') c = '.';
  }
  recording_ = std::make_shared<nlohmann::json>(nlohmann::json::array());
}

ProductE2E::~ProductE2E() {
  if (!recording_ || recording_->empty()) return;
  std::filesystem::create_directories(record_dir_);
  std::ofstream(std::filesystem::path(record_dir_) / (flow_name_ + ".json")) << recording_->dump(1) << "\n";
}

void ProductE2E::SetUp() {
  if (GetParam() != Mode::kInProcess && (binary_.empty() || !std::filesystem::exists(binary_))) {
    GTEST_SKIP() << "plug-in binary not built";
  }
  if (GetParam() == Mode::kTerraform) {
    tfcli::Found found = tfcli::FindTerraform();
    if (found.wrong) GTEST_FAIL() << found.why;
    if (found.path.empty()) GTEST_SKIP() << found.why;
    terraform_ = found.path;
  }
}

std::unique_ptr<tfdriver::Driver> ProductE2E::NewDriver() {
  tfdriver::Options o;
  if (recording_) {
    // One object at a time, so the fake hands out its numbers in the same order on every run.
    o.parallelism = 1;
    recording_->push_back(nlohmann::json::array());
    o.after_command = [rec = recording_, index = recording_->size() - 1](std::string_view command,
                                                                         const tfdriver::State& state) {
      nlohmann::json parsed = nlohmann::json::parse(state.ToJSON(), nullptr, false);
      (*rec)[index].push_back({{"command", command}, {"state", std::move(parsed)}});
    };
  }
  if (GetParam() == Mode::kInProcess) {
    o.clock = clock_;
    return std::make_unique<tfdriver::Driver>(
        [this] { return productprovider::New(fp_, subproviders_, options_); }, o);
  }
  o.leak_scan = false;
  auto d = std::make_unique<tfdriver::Driver>(binary_, o);
  for (auto& [k, v] : PluginEnv()) d->Env(k, v);
  return d;
}

std::map<std::string, std::string> ProductE2E::PluginEnv() const {
  std::map<std::string, std::string> env = {
      {"TIVRAK_HOST", fp_.host()},
      {"TIVRAK_CLIENT_TOKEN", fp_.credentials().client_token},
      {"TIVRAK_CLIENT_SECRET", fp_.credentials().client_secret},
      {"TIVRAK_ACCESS_TOKEN", fp_.credentials().access_token},
      {"SSL_CERT_FILE", fakeplatform::FakePlatform::ca_file()},
      {"TIVRAK_RETRY_DISABLED", options_.retries ? "false" : "true"}};
  if (options_.retries) {
    auto seconds = [](Duration d) { return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(d).count()); };
    if (options_.retries->wait_min != Duration::zero()) env["TIVRAK_RETRY_WAIT_MIN"] = seconds(options_.retries->wait_min);
    if (options_.retries->wait_max != Duration::zero()) env["TIVRAK_RETRY_WAIT_MAX"] = seconds(options_.retries->wait_max);
  }
  return env;
}

std::unique_ptr<tfcli::Runner> ProductE2E::NewTerraform() {
  return std::make_unique<tfcli::Runner>(
      tfcli::Options{.terraform = terraform_, .plugin = binary_, .env = PluginEnv(), .leak_scan = false});
}

void ProductE2E::ServeInProcess(provider::registry::SubproviderList subproviders) {
  subproviders_ = std::move(subproviders);
}

void ProductE2E::UseClock(std::shared_ptr<const Clock> clock) { clock_ = std::move(clock); }

void ProductE2E::EnableRetries(productprovider::Retries retries) { options_.retries = retries; }

void ProductE2E::ExpectSigned() {
  for (const auto& r : fp_.Requests()) {
    EXPECT_TRUE(r.signature_ok) << r.method << " " << r.Target() << ": " << r.signature_problem;
  }
  EXPECT_EQ(fp_.UnmatchedCount(), 0u);
}

tfdriver::RunResult ProductE2E::DestroyWithoutRefresh(tfdriver::Driver& d) {
  tfdriver::PlanOptions no_refresh;
  no_refresh.refresh = false;
  return d.Apply(Config().str(), no_refresh);
}

std::vector<std::string> ProductE2E::WritesSince(size_t from) const {
  std::vector<std::string> out;
  const auto sent = fp_.Requests();
  for (size_t i = from; i < sent.size(); ++i) {
    if (sent[i].method != "GET") out.push_back(sent[i].method + " " + sent[i].path);
  }
  return out;
}

tfdriver::RunResult WhenThere(const std::function<tfdriver::RunResult()>& command, const std::function<bool()>& there,
                              const std::function<void()>& act) {
  auto running = std::async(std::launch::async, command);
  const bool reached = there();
  act();
  tfdriver::RunResult r = running.get();
  if (!reached) ADD_FAILURE() << "the provider never reached the state the test waits for\n" << r.Report();
  return r;
}

void ProductE2E::ExpectEmptyPlan(tfdriver::Driver& d, const std::string& cfg) {
  auto plan = d.Plan(cfg);
  EXPECT_TRUE(plan.Empty()) << plan.Report();
}

void ProductE2E::ExpectEmptyPlan(tfcli::Runner& tf, const std::string& hcl) {
  auto plan = tf.Plan(hcl);
  EXPECT_TRUE(plan.Empty()) << plan.Report();
}

namespace {
// A stored primitive as a template writes it.
std::string Templated(const tfdriver::Driver& d, const std::string& address, const std::string& attr) {
  std::optional<tfplugin::value::Value> v = d.StateAttr(address, attr);
  if (!v || v->IsNull() || !v->IsKnown()) return "";
  return v->type().kind() == tfplugin::value::TypeKind::kString ? v->AsString() : v->DebugString();
}
}  // namespace

void ProductE2E::ExpectReferenceFollowsUpdate(
    tfdriver::Driver& d, const std::function<std::string(const std::string& words, bool updated)>& cfg,
    const std::string& address, const std::string& attr, const std::string& referring, const std::string& text) {
  const std::string ref = "${" + address + "." + attr + "}";
  auto created = d.Apply(cfg("beside " + ref, false));
  ASSERT_TRUE(created.ok()) << created.Report();
  const std::string before = Templated(d, address, attr);
  ASSERT_EQ(d.StateString(referring, text), "beside " + before);
  auto updated = d.Apply(cfg("next to " + ref, true));
  ASSERT_TRUE(updated.ok()) << updated.Report();
  const std::string now = Templated(d, address, attr);
  EXPECT_NE(now, before) << "the update gives " << address << "." << attr << " anew";
  EXPECT_EQ(d.StateString(referring, text), "next to " + now);
  ExpectEmptyPlan(d, cfg("next to " + ref, true));
}

tfdriver::RunResult ProductE2E::ExpectImportedAgain(tfcli::Runner& tf, const std::string& hcl,
                                                    const std::string& address, const std::string& id) {
  auto forgotten = tf.StateRm(address);
  EXPECT_TRUE(forgotten.ok()) << forgotten.Report();
  EXPECT_FALSE(tf.StateValue(address).has_value());
  auto imported = tf.Apply(tfcli::ImportBlock(address, id) + hcl);
  EXPECT_TRUE(imported.ok()) << imported.Report();
  const tfdriver::Change* c = imported.FindChange(address);
  EXPECT_TRUE(c != nullptr && c->importing) << imported.Report();
  EXPECT_TRUE(tf.StateValue(address).has_value());
  ExpectEmptyPlan(tf, hcl);
  return imported;
}

void ProductE2E::ExpectPlannedAgain(tfcli::Runner& tf, const std::string& hcl, const std::string& address,
                                    const std::string& warning) {
  auto plan = tf.Plan(hcl);
  EXPECT_TRUE(plan.ok()) << plan.Report();
  const tfdriver::Change* c = plan.FindChange(address);
  EXPECT_TRUE(c != nullptr && c->action == tfdriver::Action::kCreate) << plan.Report();
  const auto warnings = plan.Warnings();
  EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [&](const auto& w) { return w.summary == warning; }))
      << plan.Report();
}

}  // namespace tivrak::testing::producte2e
