#include "testing/producte2e/product_e2e.h"

#include <chrono>
#include <filesystem>
#include <future>
#include <string>

namespace tivrak::testing::producte2e {

ProductE2E::ProductE2E(provider::registry::SubproviderList subproviders, productprovider::Options options,
                       std::string binary)
    : subproviders_(std::move(subproviders)), options_(std::move(options)), binary_(std::move(binary)) {}

void ProductE2E::SetUp() {
  if (GetParam() == Mode::kBinary && (binary_.empty() || !std::filesystem::exists(binary_))) {
    GTEST_SKIP() << "plug-in binary not built";
  }
}

std::unique_ptr<tfdriver::Driver> ProductE2E::NewDriver() {
  if (GetParam() == Mode::kInProcess) {
    tfdriver::Options o;
    o.direct = false;
    o.clock = clock_;
    return std::make_unique<tfdriver::Driver>(
        [this] { return productprovider::New(fp_, subproviders_, options_); }, o);
  }
  tfdriver::Options o;
  o.leak_scan = false;
  auto d = std::make_unique<tfdriver::Driver>(binary_, o);
  d->Env("TIVRAK_HOST", fp_.host())
      .Env("TIVRAK_CLIENT_TOKEN", fp_.credentials().client_token)
      .Env("TIVRAK_CLIENT_SECRET", fp_.credentials().client_secret)
      .Env("TIVRAK_ACCESS_TOKEN", fp_.credentials().access_token)
      .Env("SSL_CERT_FILE", fakeplatform::FakePlatform::ca_file())
      .Env("TIVRAK_RETRY_DISABLED", options_.retries ? "false" : "true");
  if (options_.retries) {
    auto seconds = [](Duration d) { return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(d).count()); };
    if (options_.retries->wait_min != Duration::zero()) d->Env("TIVRAK_RETRY_WAIT_MIN", seconds(options_.retries->wait_min));
    if (options_.retries->wait_max != Duration::zero()) d->Env("TIVRAK_RETRY_WAIT_MAX", seconds(options_.retries->wait_max));
  }
  return d;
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

}  // namespace tivrak::testing::producte2e
