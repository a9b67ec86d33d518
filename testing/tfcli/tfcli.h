// Runs the Terraform CLI itself against a built plug-in, as a user runs it: a working folder with
// the configuration in HCL, a CLI configuration whose dev_overrides point at the plug-in (so no
// `terraform init`), a HOME of its own, and the steps a user runs. The outcome is read from
// Terraform's machine-readable output (the -json message stream, `show -json` of a plan, the state
// file) into the test driver's result, so a step states its expectations as a driver step does:
//
//   tfcli::Runner tf({.terraform = found.path, .plugin = PLUGIN_BINARY, .env = {...}});
//   auto r = tf.Apply(R"(resource "tivrak_x" "a" { name = "one" })");
//   ASSERT_TRUE(r.ok()) << r.Report();
//   EXPECT_TRUE(tf.Plan(hcl).Empty()) << ...;      // plan -detailed-exitcode found no change
//   EXPECT_EQ(tf.StateString("tivrak_x.a", "name"), "one");
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "testing/tfdriver/player.h"
#include "tfplugin/value/value.h"

namespace tivrak::tfcli {

// Where the terraform executable is: $TIVRAK_TERRAFORM when set, else the first `terraform` on
// PATH. `path` is empty when there is none, and `why` says what was looked at; a TIVRAK_TERRAFORM
// that names no executable is `wrong` (a test should fail on it rather than skip).
struct Found {
  std::string path;
  std::string why;
  bool wrong = false;
};
Found FindTerraform();

// An import block: `to` is imported with `id` by the next Apply.
std::string ImportBlock(std::string_view to, std::string_view id);

struct Options {
  std::string terraform;  // the executable
  std::string plugin;     // the built terraform-provider-<name>
  std::string provider_name = "tivrak";
  std::string provider_source = "tivrak/tivrak";
  // Added to Terraform's environment, which its plug-ins inherit. The caller's own TF_*,
  // CHECKPOINT_* and TIVRAK_* settings are not passed on.
  std::map<std::string, std::string> env;
  // Launched plug-ins run the sanitizer's leak scan when they exit (half a CPU-second a start).
  bool leak_scan = true;
};

using PlanOptions = tfdriver::PlanOptions;

// One working folder (removed with the runner) and its state between commands.
class Runner : public tfdriver::Player {
 public:
  explicit Runner(Options options);
  ~Runner() override;
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  Runner& Env(std::string name, std::string value);

  // terraform plan -detailed-exitcode: Empty() when it found no change. A plan with changes is
  // read back with `show -json`, so they carry their values and exact actions.
  tfdriver::RunResult Plan(std::string_view hcl, const PlanOptions& options = {}) override;
  // terraform plan -out, then terraform apply of that saved plan. Import blocks in `hcl` import.
  tfdriver::RunResult Apply(std::string_view hcl, const PlanOptions& options = {}) override;
  // Apply with -refresh-only: stores what the objects read as now.
  tfdriver::RunResult Refresh(std::string_view hcl) override;
  // terraform plan -generate-config-out of `hcl`, whose import blocks name objects it does not
  // declare: the plan's result (its importing changes read with `show -json`) and the file
  // Terraform wrote for them (empty where it wrote none), which is then removed from work(), so
  // that no later step reads it as configuration.
  struct Generated {
    tfdriver::RunResult result;
    std::string file;
  };
  Generated PlanGeneratingConfig(std::string_view hcl);
  // terraform import ADDRESS ID, with `hcl` as the configuration; its errors are in the text of
  // the problem it adds (the command has no -json).
  tfdriver::RunResult Import(std::string_view hcl, std::string_view address, std::string_view id) override;
  // terraform state rm ADDRESS.
  tfdriver::RunResult StateRm(std::string_view address) override;
  // terraform destroy -auto-approve.
  tfdriver::RunResult Destroy(std::string_view hcl) override;

  // An object of the state file, as Terraform stored it (objects, and tuples for lists and sets;
  // numbers keep their digits); nullopt when absent.
  std::optional<tfplugin::value::Value> StateValue(std::string_view address) const override;
  std::vector<std::string> StateAddresses() const override;

  // One terraform command as it ran: its exit status, stdout and stderr, and its log.
  struct Command {
    std::string name;  // "plan", "state rm", ...
    int status = -1;
    std::string out, err, log;
  };
  // Runs `terraform <args>` in work() with the runner's environment, for what the steps above do
  // not cover (`validate`, `get`, `version`); `name` names its files under logs/.
  Command Run(std::string_view name, std::vector<std::string> args);

  const std::string& dir() const { return dir_; }
  // The folder Terraform runs in: versions.tf, main.tf (written by each step), the state.
  const std::string& work() const { return work_; }

  // Reads one command's -json message stream into `r`: diagnostics (less the notice that
  // development overrides are in effect, which every command gives), and the planned changes or,
  // for a refresh-only plan, the drift.
  static void ReadMessages(std::string_view stream, bool refresh_only, tfdriver::RunResult& r);
  // Reads `show -json` of a saved plan into `r`'s changes.
  static Status ReadPlan(std::string_view json, bool refresh_only, tfdriver::RunResult& r);
  // Terraform's log lines about answers it tolerated under the legacy type system.
  static std::vector<std::string> LegacyWarnings(std::string_view log);

 private:
  static std::vector<std::string> PlanArgs(const PlanOptions& options, bool detailed_exitcode);
  // show -json of the saved plan, read into `r`'s changes.
  void Show(std::vector<Command>& ran, bool refresh_only, tfdriver::RunResult& r);
  void WriteConfig(std::string_view hcl);
  // Adds the command's legacy warnings and its failure where no error diagnostic tells of it (an
  // exit status other than 0, or than 2 where that means changes).
  void Check(const Command& c, bool changes_status, tfdriver::RunResult& r) const;
  // When the result is not ok: the stderr and log tails of the commands the step ran.
  void Tails(const std::vector<Command>& ran, tfdriver::RunResult& r) const;
  std::string StateText() const;

  Options options_;
  std::string dir_, work_;
  std::string setup_error_;  // why the working folder could not be made
  int commands_ = 0;
};

}  // namespace tivrak::tfcli
