// The end-to-end fixture: the launched plug-ins see only the environment a test hands them, a
// home folder of their own and the local platform's trust root.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "testing/fakeplatform/fakeplatform.h"
#include "testing/tfdriver/driver.h"

// The C library's environment of this process: an array of "NAME=value" strings ended by a null
// pointer, which SetUp and TearDown walk.
extern char** environ;

namespace tivrak::entry::e2e {

namespace fs = std::filesystem;
namespace td = tivrak::tfdriver;
using tivrak::testing::fakeplatform::FakePlatform;

// The state addresses of the two resources that Config writes. The labels "s" and "f" must stay
// the same here and there, or the lookups by address find nothing.
inline constexpr const char* kSdk = "tivrak_test_sdk.s";
inline constexpr const char* kFw = "tivrak_test_framework.f";

// The variables that steer configure are cleared in this process, so launched plug-ins see only
// what a test hands them.
class E2ETest : public ::testing::Test {
 protected:
  E2ETest() = default;
  explicit E2ETest(FakePlatform::Options platform) : fp_(std::move(platform)) {}

  void SetUp() override {
    for (char** e = environ; *e; ++e) {
      std::string kv = *e;
      std::string name = kv.substr(0, kv.find('='));
      if (name.starts_with("TIVRAK") || name == "OBRISKRC" || name == "TF_LOG" || name == "TF_LOG_PROVIDER") {
        // Cut at the first equals sign, so a value that holds one is kept whole: "TIVRAK_X=a=b" is
        // saved as "a=b".
        saved_[name] = kv.substr(kv.find('=') + 1);
      }
    }
    // Unset only after the walk is over, since unsetenv moves the entries of the array being
    // walked and a neighbour could be skipped.
    for (const auto& [n, v] : saved_) unsetenv(n.c_str());
    // The process id and the test's name keep apart the homes of tests that run at the same time.
    home_ = fs::temp_directory_path() /
            fmt::format("h9-e2e-{}-{}", ::getpid(), ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(home_);
  }
  void TearDown() override {
    // Variables a test set in this process go first, and the saved ones come back after. Without
    // this, one that was not there before the test would reach the tests after it.
    std::vector<std::string> set;
    for (char** e = environ; *e; ++e) {
      std::string name = std::string(*e).substr(0, std::string(*e).find('='));
      if (name.starts_with("TIVRAK")) set.push_back(name);
    }
    for (const auto& n : set) unsetenv(n.c_str());
    for (const auto& [n, v] : saved_) setenv(n.c_str(), v.c_str(), 1);
    fs::remove_all(home_);
  }

  // HOME leads the plug-in's "~/.obriskrc" to the file WriteRc writes. Tests add further variables
  // to the driver before its first run.
  std::unique_ptr<td::Driver> Make(const char* binary = TESTTYPES_BINARY, td::Options options = {}) {
    auto d = std::make_unique<td::Driver>(binary, options);
    d->Env("HOME", home_.string()).Env("SSL_CERT_FILE", FakePlatform::ca_file());
    return d;
  }
  // Gives a fragment and not a whole object, so that a caller can append `, "key": value` to it
  // before handing it to Config.
  std::string Block(const std::string& host = "") const {
    return fmt::format(R"("config": [{{"host": "{}", "client_token": "{}", "client_secret": "{}", "access_token": "{}"}}])",
                       host.empty() ? fp_.host() : host, fp_.credentials().client_token,
                       fp_.credentials().client_secret, fp_.credentials().access_token);
  }
  // Each call writes its file anew with a single section, and the stream closes at the end of the
  // statement, before a plug-in can look for the file.
  void WriteRc(const std::string& section = "default", const std::string& name = ".obriskrc") {
    std::ofstream(home_ / name) << fmt::format("[{}]\nhost = {}\nclient_token = {}\nclient_secret = {}\naccess_token = {}\n",
                                              section, fp_.host(), fp_.credentials().client_token,
                                              fp_.credentials().client_secret, fp_.credentials().access_token);
  }
  // Sets all four variables, so the set counts as complete. The prefix "TIVRAK_DNS" gives
  // TIVRAK_DNS_HOST and its siblings, which the section "dns" reads.
  static void EnvCredentials(td::Driver& d, const std::string& prefix, const std::string& host, const FakePlatform& fp) {
    d.Env(prefix + "_HOST", host)
        .Env(prefix + "_CLIENT_TOKEN", fp.credentials().client_token)
        .Env(prefix + "_CLIENT_SECRET", fp.credentials().client_secret)
        .Env(prefix + "_ACCESS_TOKEN", fp.credentials().access_token);
  }
  // Both test types under one provider block; `sdk` and `fw` are the bodies of the two resources.
  static std::string Config(const std::string& provider, const std::string& sdk = "{}", const std::string& fw = "{}") {
    return fmt::format(R"({{"provider": {{"tivrak": {{{}}}}}, "resource": {{"tivrak_test_sdk": {{"s": {}}},
                          "tivrak_test_framework": {{"f": {}}}}}}})",
                       provider, sdk, fw);
  }
  // An attribute that is absent, unknown or null reads as -999, and a number that does not convert
  // to 64 bits as -998, so a failed comparison shows which of the two happened.
  static int64_t Int(const td::Driver& d, const char* address, const char* attr) {
    auto v = d.StateAttr(address, attr);
    if (!v || !v->IsKnown() || v->IsNull()) return -999;
    return v->AsNumber().ToInt64().value_or(-998);
  }
  // Nothing is equal to neither true nor false, so a missing attribute cannot pass for false.
  static std::optional<bool> Bool(const td::Driver& d, const char* address, const char* attr) {
    auto v = d.StateAttr(address, attr);
    if (!v || !v->IsKnown() || v->IsNull()) return std::nullopt;
    return v->AsBool();
  }

  FakePlatform fp_;
  fs::path home_;
  std::map<std::string, std::string> saved_;
};

}  // namespace tivrak::entry::e2e
