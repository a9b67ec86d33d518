// The examples through the real Terraform CLI, where one is found, on the flows' runner
// (testing/tfcli: TIVRAK_TERRAFORM or PATH, a HOME and a dev_overrides CLI configuration of its
// own that point at the built plug-in, none of the caller's TF_* settings): every example folder
// passes `terraform validate`, and an example that reads files of its own plans without missing
// one. One run for all the folders: each folder is a module of one root, so the plug-in starts a
// few times, not once per folder. Nothing asks the registry: `terraform get` installs the modules
// and dev_overrides stands for the provider.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "docsgen/examples.h"
#include "testing/tfcli/tfcli.h"

namespace tivrak::docsgen {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kRoot = TIVRAK_SOURCE_DIR;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// "1.11.4" as {1, 11}.
std::pair<int, int> Version(tfcli::Runner& tf) {
  auto j = json::parse(tf.Run("version", {"version", "-json"}).out, nullptr, false);
  if (j.is_discarded() || !j.contains("terraform_version")) return {0, 0};
  int major = 0, minor = 0;
  std::sscanf(j["terraform_version"].get<std::string>().c_str(), "%d.%d", &major, &minor);
  return {major, minor};
}

// Every example is a module of its own under the root, so names may repeat between examples.
constexpr const char* kRequiredProviders = R"(terraform {
  required_providers {
    tivrak = {
      source = "tivrak/tivrak"
    }
  }
}
)";

class TerraformCLI : public ::testing::Test {
 protected:
  void SetUp() override {
    tfcli::Found found = tfcli::FindTerraform();
    if (found.wrong) GTEST_FAIL() << found.why;
    if (found.path.empty()) GTEST_SKIP() << found.why << ": the examples are checked through the plug-in in process only";
    terraform_ = found.path;
    version_ = Version(*NewRunner());
  }

  // A working folder of its own, whose versions.tf requires the provider that dev_overrides
  // point at the built plug-in.
  std::unique_ptr<tfcli::Runner> NewRunner(std::map<std::string, std::string> env = {}) {
    return std::make_unique<tfcli::Runner>(tfcli::Options{
        .terraform = terraform_, .plugin = PLUGIN_BINARY, .env = std::move(env), .leak_scan = false});
  }

  bool AtLeast(int major, int minor) const { return version_ >= std::pair{major, minor}; }

  // A copy of an example folder as a module under `root`, and its call in `calls`, which gives
  // each of its variables a root variable of its own (unknown while validating).
  void AddModule(const Example& e, const fs::path& root, std::string& calls) {
    const std::string name = std::string(e.kind == Kind::kResource ? "r_" : e.kind == Kind::kDataSource ? "d_" : "a_") +
                             e.type;
    const fs::path dir = root / "m" / name;
    fs::create_directories(dir);
    fs::copy(e.dir, dir, fs::copy_options::recursive);
    // Import blocks belong to the root module only: the in-process check validates them.
    fs::remove(dir / "import.tf");
    std::ofstream(dir / "zz_required_providers.tf") << kRequiredProviders;
    calls += fmt::format("module \"{}\" {{\n  source = \"./m/{}\"\n", name, name);
    std::string vars;
    static const std::regex kVariable(R"re((^|\n)variable\s+"([^"]+)")re");
    for (const auto& f : fs::directory_iterator(dir)) {
      if (f.path().extension() != ".tf") continue;
      const std::string text = ReadFile(f.path());
      for (std::sregex_iterator it(text.begin(), text.end(), kVariable), end; it != end; ++it) {
        const std::string v = (*it)[2];
        calls += fmt::format("  {} = var.{}__{}\n", v, name, v);
        vars += fmt::format("variable \"{}__{}\" {{}}\n", name, v);
      }
    }
    calls += "}\n\n" + vars;
    modules_[name] = e.Name();
  }

  // The error diagnostics of `terraform validate -json`, each with the example file it is in.
  std::vector<std::string> Errors(const tfcli::Runner::Command& r) {
    std::vector<std::string> out;
    auto j = json::parse(r.out.substr(std::min(r.out.find('{'), r.out.size())), nullptr, false);
    if (j.is_discarded() || !j.contains("diagnostics")) return {"terraform said:\n" + r.out + r.err};
    for (const json& d : j["diagnostics"]) {
      if (d.value("severity", "") != "error") continue;
      std::string where = "(no file)";
      if (d.contains("range")) {
        std::string file = d["range"].value("filename", "");
        for (const auto& [module, example] : modules_) {
          const std::string prefix = "m/" + module + "/";
          if (file.starts_with(prefix)) file = "examples/" + example + "/" + file.substr(prefix.size());
        }
        where = fmt::format("{}:{}", file, d["range"]["start"].value("line", 0));
      }
      out.push_back(fmt::format("{}: {}: {}", where, d.value("summary", ""), d.value("detail", "")));
    }
    if (out.empty() && r.status != 0) out.push_back("terraform validate failed:\n" + r.out + r.err);
    return out;
  }

  // `terraform get` (the modules) and `terraform validate` of a root of the given examples.
  std::vector<std::string> Validate(const std::vector<Example>& examples) {
    auto tf = NewRunner();
    const fs::path root = tf->work();
    std::string calls;
    for (const Example& e : examples) AddModule(e, root, calls);
    std::ofstream(root / "main.tf") << calls;
    // The modules only: with dev_overrides the provider needs no installing, and `terraform init`
    // would ask the registry for it.
    tfcli::Runner::Command get = tf->Run("get", {"get", "-no-color"});
    if (get.status != 0) return {"terraform get failed:\n" + get.out + get.err};
    return Errors(tf->Run("validate", {"validate", "-json", "-no-color"}));
  }

  std::string terraform_;
  std::pair<int, int> version_;
  std::map<std::string, std::string> modules_;  // module name -> example name
};

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += "  " + l + "\n";
  return out;
}

TEST_F(TerraformCLI, EveryResourceAndDataSourceExampleValidates) {
  std::vector<Example> examples;
  for (const Example& e : FindExamples(kRoot / "examples")) {
    if (e.kind != Kind::kAction) examples.push_back(e);
  }
  ASSERT_FALSE(examples.empty());
  std::vector<std::string> errors = Validate(examples);
  EXPECT_TRUE(errors.empty()) << Lines(errors);
}

TEST_F(TerraformCLI, EveryActionExampleValidates) {
  if (!AtLeast(1, 14)) {
    GTEST_SKIP() << "Terraform " << version_.first << "." << version_.second
                 << " on PATH knows no action blocks, which need 1.14 or later";
  }
  std::vector<Example> examples;
  for (const Example& e : FindExamples(kRoot / "examples")) {
    if (e.kind == Kind::kAction) examples.push_back(e);
  }
  std::vector<std::string> errors = Validate(examples);
  EXPECT_TRUE(errors.empty()) << Lines(errors);
}

TEST_F(TerraformCLI, TheProviderExampleValidates) {
  auto tf = NewRunner();
  const fs::path root = tf->work();
  // The example names the provider's source itself.
  fs::remove(root / "versions.tf");
  fs::copy(kRoot / "examples" / "provider", root, fs::copy_options::recursive);
  std::vector<std::string> errors = Errors(tf->Run("validate", {"validate", "-json", "-no-color"}));
  EXPECT_TRUE(errors.empty()) << Lines(errors);
}

// The arguments that name a local file, set to a literal path.
const std::regex kNamesAFile(R"re((^|\n)\s*(template_file|local_bundle|file_path)\s*=\s*")re");

// An example that names a local file (rule snippets, a code bundle) plans in its folder as
// written: it gets as far as the platform, which here is a port where nothing listens.
TEST_F(TerraformCLI, ExamplesThatReadFilesFindThem) {
  std::vector<Example> reading;
  for (const Example& e : FindExamples(kRoot / "examples")) {
    for (const auto& f : fs::directory_iterator(e.dir)) {
      const std::string text = f.path().extension() == ".tf" ? ReadFile(f.path()) : "";
      if (std::regex_search(text, kNamesAFile)) {
        reading.push_back(e);
        break;
      }
    }
  }
  ASSERT_FALSE(reading.empty());
  const std::map<std::string, std::string> env = {
      {"TIVRAK_HOST", "127.0.0.1:9"},          {"TIVRAK_CLIENT_TOKEN", "client-token"},
      {"TIVRAK_CLIENT_SECRET", "client-secret"}, {"TIVRAK_ACCESS_TOKEN", "access-token"},
      {"TIVRAK_RETRY_DISABLED", "true"},        {"OBRISKRC", "/nonexistent"}};
  for (const Example& e : reading) {
    if (e.kind == Kind::kAction && !AtLeast(1, 14)) continue;
    auto tf = NewRunner(env);
    const fs::path root = tf->work();
    fs::copy(e.dir, root, fs::copy_options::recursive);
    fs::remove(root / "import.tf");
    std::vector<std::string> args = {"plan", "-input=false", "-no-color", "-lock=false"};
    static const std::regex kVariable(R"re((^|\n)variable\s+"([^"]+)")re");
    for (const auto& f : fs::directory_iterator(root)) {
      const std::string text = f.path().extension() == ".tf" ? ReadFile(f.path()) : "";
      for (std::sregex_iterator it(text.begin(), text.end(), kVariable), end; it != end; ++it) {
        args.push_back("-var=" + std::string((*it)[2]) + "=x");
      }
    }
    tfcli::Runner::Command run = tf->Run("plan", args);
    const std::string said = run.out + run.err;
    // Either the plan is made, or it stops where it calls the platform; never at a file.
    const bool at_the_platform = said.find("127.0.0.1:9") != std::string::npos;
    EXPECT_TRUE(run.status == 0 || at_the_platform) << e.Name() << ":\n" << said;
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);) {
      if (!line.starts_with("Error:")) continue;
      for (const auto& f : fs::recursive_directory_iterator(e.dir)) {
        if (f.is_regular_file() && f.path().parent_path() != e.dir) {
          EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr(f.path().filename().string()))) << e.Name();
        }
      }
    }
  }
}

}  // namespace
}  // namespace tivrak::docsgen
