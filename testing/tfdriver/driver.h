// The test driver: plays Terraform against a provider plug-in, so an end-to-end test reads
//
//   tfdriver::Driver d(binary_path);
//   auto r = d.Apply(config_json);
//   EXPECT_TRUE(r.ok()) << r.Report();
//   EXPECT_TRUE(d.Plan(config_json).Empty()) << ...;
//
// Each command runs Terraform's walks (schema load, validate, plan, apply, ...) on fresh plug-in
// processes, applies every consistency check Terraform applies to the answers, and keeps the
// state between commands. A Driver is a tfdriver::Player, as the Terraform CLI runner is, so a
// flow's steps written against a Player run under both.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/result.h"
#include "testing/tfdriver/player.h"
#include "testing/tfdriver/process.h"
#include "testing/tfdriver/state.h"
#include "tfplugin/server/provider.h"
#include "tfplugin/value/path.h"
#include "tfplugin/value/value.h"

namespace tivrak::tfdriver {

struct Options {
  // Local name of the provider: resource types start with it, provider blocks use it.
  std::string provider_name = "tivrak";
  std::string provider_address = "registry.terraform.io/tivrak/tivrak";
  std::string terraform_version = "1.15.9";
  int parallelism = 10;
  // AutoMTLS for launched binaries (Terraform's default; TF_DISABLE_PLUGIN_TLS turns it off).
  bool tls = true;
  // How a launched plug-in is told to stop at the end of its walk, and how long it may take to
  // exit before it is killed (Terraform's 2 s).
  StopBy stop = StopBy::kShutdown;
  Duration exit_wait = std::chrono::seconds(2);
  // Launched plug-ins run the sanitizer's leak scan when they exit.
  bool leak_scan = true;
  // In-process providers: call the object directly instead of through the gRPC adapter.
  bool direct = false;
  // In-process providers behind the adapter: the clock of every call's context (the real one when
  // empty), for tests that must know the provider is pausing.
  std::shared_ptr<const Clock> clock{};
  Duration start_timeout = std::chrono::minutes(1);
  Duration call_timeout = std::chrono::minutes(10);
  // Terraform logs an apply result that differs from the plan, when it tolerates it under the
  // legacy type system, with set elements in full, sensitive members too:
  // for a type whose schema holds a sensitive attribute such a difference fails the command.
  bool strict_sensitive = true;
  // The resource types whose legacy-typed apply results are held to their plan as every other's
  // (none when empty; AllTypes() for every one): where Terraform only logs "produced an unexpected
  // new value ... but we are tolerating it", the command fails, since an object that read a planned
  // value in the same apply was given the plan's value, not the result.
  std::function<bool(std::string_view type)> results_held_to_plan;
  // Told the state after every command that writes it ("apply", "refresh", "destroy",
  // "import", "state rm"), whether or not the command succeeded.
  std::function<void(std::string_view command, const State& state)> after_command;
  // Reads a configuration written in HCL (any that does not start with "{") into the JSON form, as
  // testing/hcl's ReadConfig does, so that one flow's HCL runs under the driver and the CLI alike;
  // without it only JSON is taken.
  std::function<Result<std::string>(std::string_view hcl)> read_hcl;
};

// Every resource type, for Options::results_held_to_plan.
inline bool AllTypes(std::string_view) { return true; }

// One RPC as the driver sent it, for tests of the call pattern.
struct Call {
  int process = 0;  // 1 for the first process the driver started, and so on
  std::string rpc;
  std::string type_name;
};

class Driver : public Player {
 public:
  // Launches `plugin_binary` for every walk.
  explicit Driver(std::string plugin_binary, Options options = {});
  // Builds a new provider object for every walk (each walk is a new "process").
  using Factory = std::function<std::shared_ptr<tfplugin::server::ProviderServer>()>;
  explicit Driver(Factory factory, Options options = {});
  ~Driver() override;
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  // Environment for launched plug-ins (added to this process's own).
  Driver& Env(std::string name, std::string value);

  RunResult Validate(std::string_view config);
  RunResult Plan(std::string_view config, const PlanOptions& options = {}) override;
  RunResult Apply(std::string_view config, const PlanOptions& options = {}) override;
  RunResult Refresh(std::string_view config) override;
  RunResult Destroy(std::string_view config) override;
  // terraform destroy, with -refresh=false when `options.refresh` is off: the destroy is planned
  // from the state as stored, so each delete meets whatever the platform holds now.
  RunResult Destroy(std::string_view config, const PlanOptions& options);
  RunResult Import(std::string_view config, std::string_view address, std::string_view id) override;
  // Forgets the object; no plug-in runs.
  RunResult StateRm(std::string_view address) override;
  // terraform apply -invoke=ADDRESS ("action.tivrak_x.name").
  RunResult Invoke(std::string_view config, std::string_view action_address);
  // Schema load only: handshake and GetProviderSchema, with Terraform's schema checks.
  RunResult LoadSchema();
  // Terraform's answer to Ctrl-C: StopProvider to every plug-in of the command that runs now
  // (call it from another thread); the command goes on and reports what the plug-ins answer.
  void Interrupt();

  State& state() { return state_; }
  const State& state() const { return state_; }
  // A stored object decoded with the current schema; nullopt when absent.
  std::optional<tfplugin::value::Value> StateValue(std::string_view address) const override;
  std::vector<std::string> StateAddresses() const override;
  // The paths of a stored object Terraform marks sensitive, as its schema says, in name order
  // (`terraform show`, the console and outputs hide their values): "a.b[0].c".
  std::vector<std::string> SensitivePaths(std::string_view address) const;

  // The last schema the plug-in answered.
  const tfplugin::server::GetProviderSchemaResponse* schema() const;
  std::vector<std::string> Logs() const;
  // How each launched plug-in ended, in the order they ended.
  std::vector<Exit> Exits() const;
  std::vector<Call> Calls() const;
  void ClearCalls();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  State state_;
};

}  // namespace tivrak::tfdriver
