// The examples through the real Terraform CLI, where one is on PATH, with a dev_overrides
// configuration that points at the built plug-in: every example folder passes `terraform
// validate`, and an example that reads files of its own plans without missing one. One CLI
// configuration and one run for all the folders: each folder is a module of one root, so the
// plug-in starts a few times, not once per folder. Nothing asks the registry: `terraform get`
// installs the modules and dev_overrides stands for the provider.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "docsgen/examples.h"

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

// The terraform executable on PATH, if any.
std::optional<fs::path> FindTerraform() {
  const char* path = std::getenv("PATH");
  if (!path) return std::nullopt;
  std::stringstream dirs(path);
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (dir.empty()) continue;
    const fs::path p = fs::path(dir) / "terraform";
    if (::access(p.c_str(), X_OK) == 0 && fs::is_regular_file(p)) return p;
  }
  return std::nullopt;
}

struct CLIRun {
  int status = -1;
  std::string out;  // standard output and error together
};

// Runs `terraform args...` in `dir` with the test's CLI configuration and `env`.
CLIRun RunTerraform(const fs::path& terraform, const fs::path& dir, const std::vector<std::string>& args,
              const std::vector<std::string>& env) {
  std::string cmd = "cd '" + dir.string() + "' && env";
  for (const std::string& e : env) cmd += " '" + e + "'";
  cmd += " '" + terraform.string() + "'";
  for (const std::string& a : args) cmd += " '" + a + "'";
  cmd += " 2>&1";
  CLIRun r;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  const int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// "1.11.4" as {1, 11}.
std::pair<int, int> Version(const fs::path& terraform) {
  CLIRun r = RunTerraform(terraform, fs::temp_directory_path(), {"version", "-json"}, {});
  auto j = json::parse(r.out, nullptr, false);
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
    auto tf = FindTerraform();
    if (!tf) GTEST_SKIP() << "no terraform on PATH: the examples are checked through the plug-in in process only";
    terraform_ = *tf;
    version_ = Version(terraform_);
    work_ = fs::path(::testing::TempDir()) / ("terraform_cli_" +
                                              std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(work_);
    fs::create_directories(work_);
    const fs::path plugin_dir = fs::path(PLUGIN_BINARY).parent_path();
    std::ofstream(work_ / "cli.tfrc") << "provider_installation {\n  dev_overrides {\n    \"tivrak/tivrak\" = \""
                                      << plugin_dir.string() << "\"\n  }\n  direct {}\n}\n";
    env_ = {"TF_CLI_CONFIG_FILE=" + (work_ / "cli.tfrc").string(), "TF_IN_AUTOMATION=1", "CHECKPOINT_DISABLE=1",
            "TF_DATA_DIR=" + (work_ / "data").string(), "ASAN_OPTIONS=detect_leaks=0"};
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
  std::vector<std::string> Errors(const CLIRun& r) {
    std::vector<std::string> out;
    auto j = json::parse(r.out.substr(std::min(r.out.find('{'), r.out.size())), nullptr, false);
    if (j.is_discarded() || !j.contains("diagnostics")) return {"terraform said:\n" + r.out};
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
    if (out.empty() && r.status != 0) out.push_back("terraform validate failed:\n" + r.out);
    return out;
  }

  // `terraform init` (the modules) and `terraform validate` of a root of the given examples.
  std::vector<std::string> Validate(const std::vector<Example>& examples, const std::string& root_name) {
    const fs::path root = work_ / root_name;
    fs::create_directories(root);
    std::string calls = kRequiredProviders;
    for (const Example& e : examples) AddModule(e, root, calls);
    std::ofstream(root / "main.tf") << calls;
    // The modules only: with dev_overrides the provider needs no installing, and `terraform init`
    // would ask the registry for it.
    CLIRun get = RunTerraform(terraform_, root, {"get", "-no-color"}, env_);
    if (get.status != 0) return {"terraform get failed:\n" + get.out};
    return Errors(RunTerraform(terraform_, root, {"validate", "-json", "-no-color"}, env_));
  }

  fs::path terraform_;
  std::pair<int, int> version_;
  fs::path work_;
  std::vector<std::string> env_;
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
  std::vector<std::string> errors = Validate(examples, "root");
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
  std::vector<std::string> errors = Validate(examples, "root");
  EXPECT_TRUE(errors.empty()) << Lines(errors);
}

TEST_F(TerraformCLI, TheProviderExampleValidates) {
  const fs::path root = work_ / "provider";
  fs::create_directories(root);
  fs::copy(kRoot / "examples" / "provider", root, fs::copy_options::recursive);
  std::vector<std::string> errors = Errors(RunTerraform(terraform_, root, {"validate", "-json", "-no-color"}, env_));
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
  std::vector<std::string> env = env_;
  for (const char* v : {"TIVRAK_HOST=127.0.0.1:9", "TIVRAK_CLIENT_TOKEN=client-token",
                        "TIVRAK_CLIENT_SECRET=client-secret", "TIVRAK_ACCESS_TOKEN=access-token",
                        "TIVRAK_RETRY_DISABLED=true", "OBRISKRC=/nonexistent"}) {
    env.push_back(v);
  }
  for (const Example& e : reading) {
    if (e.kind == Kind::kAction && !AtLeast(1, 14)) continue;
    const fs::path root = work_ / e.type;
    fs::copy(e.dir, root, fs::copy_options::recursive);
    fs::remove(root / "import.tf");
    std::ofstream(root / "zz_required_providers.tf") << kRequiredProviders;
    std::vector<std::string> args = {"plan", "-input=false", "-no-color", "-lock=false"};
    static const std::regex kVariable(R"re((^|\n)variable\s+"([^"]+)")re");
    for (const auto& f : fs::directory_iterator(root)) {
      const std::string text = f.path().extension() == ".tf" ? ReadFile(f.path()) : "";
      for (std::sregex_iterator it(text.begin(), text.end(), kVariable), end; it != end; ++it) {
        args.push_back("-var=" + std::string((*it)[2]) + "=x");
      }
    }
    CLIRun plan = RunTerraform(terraform_, root, args, env);
    // Either the plan is made, or it stops where it calls the platform; never at a file.
    const bool at_the_platform = plan.out.find("127.0.0.1:9") != std::string::npos;
    EXPECT_TRUE(plan.status == 0 || at_the_platform) << e.Name() << ":\n" << plan.out;
    std::istringstream lines(plan.out);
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
