// Inside the driver: the Command one Terraform command runs on, its walks (driver.h's commands run
// them) and the executor they share. Each walk is in a file of its own: schema_walk.cpp (schema
// load, validate), refresh_walk.cpp, plan_walk.cpp, apply_walk.cpp, import_walk.cpp,
// invoke_walk.cpp, destroy_walk.cpp; command.cpp holds the executor.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "testing/tfdriver/config.h"
#include "testing/tfdriver/decode.h"
#include "testing/tfdriver/driver.h"
#include "testing/tfdriver/json.h"
#include "testing/tfdriver/process.h"

namespace tivrak::tfdriver {

namespace server = tfplugin::server;
namespace value = tfplugin::value;

using value::AttributePath;
using value::Diagnostics;
using value::Severity;
using value::Type;
using value::Value;

inline bool IsReplace(Action a) { return a == Action::kDeleteThenCreate || a == Action::kCreateThenDelete; }
// A provider's answer typed by the schema: a null it sent without a type becomes a null of `t`.
inline Value Typed(const Value& v, const Type& t) { return v.type().IsDynamic() && v.IsNull() ? Value::Null(t) : v; }
inline constexpr std::string_view kBug =
    "\n\nThis is a bug in the provider, which should be reported in the provider's own issue tracker.";

struct Node {
  std::string key;
  std::set<std::string> deps;
  std::function<bool()> run;  // false: failed, dependents are skipped
};

// Runs nodes in dependency order, at most `parallelism` at a time.
void RunGraph(std::vector<Node>& nodes, int parallelism);

struct Driver::Impl {
  // A launched plug-in that Interrupt can reach while its walk runs.
  class Tracked final : public Instance {
   public:
    Tracked(Impl& impl, std::unique_ptr<Instance> inst) : impl_(impl), inst_(std::move(inst)) {
      std::lock_guard<std::mutex> lock(impl_.live_mu);
      impl_.live.insert(inst_.get());
    }
    ~Tracked() override { Forget(); }
    server::ProviderServer& provider() override { return inst_->provider(); }
    std::shared_ptr<const server::GetProviderSchemaResponse> LoadSchema(const Context& ctx) override {
      return inst_->LoadSchema(ctx);
    }
    void UseSchema(const std::shared_ptr<const server::GetProviderSchemaResponse>& s) override { inst_->UseSchema(s); }
    Diagnostics GetResourceIdentitySchemas(const Context& ctx) override {
      return inst_->GetResourceIdentitySchemas(ctx);
    }
    void Close() override {
      Forget();
      inst_->Close();
    }

   private:
    void Forget() {
      std::lock_guard<std::mutex> lock(impl_.live_mu);
      impl_.live.erase(inst_.get());
    }
    Impl& impl_;
    std::unique_ptr<Instance> inst_;
  };

  std::mutex live_mu;
  std::set<Instance*> live;

  Options options;
  std::string binary;
  Factory factory;
  std::map<std::string, std::string> env;
  std::shared_ptr<LogSink> logs = std::make_shared<LogSink>();
  mutable std::mutex mu;
  std::vector<Call> calls;
  int processes = 0;
  std::shared_ptr<const server::GetProviderSchemaResponse> schema;
  // The types of `typed`'s blocks, which it keeps alive (Command::Types).
  std::shared_ptr<const server::GetProviderSchemaResponse> typed;
  std::shared_ptr<SchemaTypes> types;

  Result<std::unique_ptr<Instance>> Launch() {
    TIVRAK_ASSIGN_OR_RETURN(std::unique_ptr<Instance> inst, LaunchUntracked());
    return std::unique_ptr<Instance>(std::make_unique<Tracked>(*this, std::move(inst)));
  }

  Result<std::unique_ptr<Instance>> LaunchUntracked() {
    if (factory) {
      auto obj = factory();
      if (!obj) return Error::New("the provider factory returned no object");
      if (options.direct) return Direct(std::move(obj));
      return StartInProcess(std::move(obj), options.call_timeout, options.clock);
    }
    BinaryOptions bo;
    bo.path = binary;
    bo.env = env;
    bo.tls = options.tls;
    bo.stop = options.stop;
    bo.exit_wait = options.exit_wait;
    bo.leak_scan = options.leak_scan;
    bo.start_timeout = options.start_timeout;
    bo.call_timeout = options.call_timeout;
    bo.logs = logs;
    return StartBinary(bo);
  }
};

// One plug-in process of a walk.
struct Proc {
  std::unique_ptr<Instance> inst;
  int id = 0;
  server::ProviderServer& p() { return inst->provider(); }
};

struct Planned {
  std::string address;
  std::string type;
  std::string alias;
  bool data = false;
  Action action = Action::kNoOp;
  Value prior;   // refreshed object (as stored for a removed block); null when none
  Value after;   // planned value
  Value config;  // as planned (may hold unknowns)
  std::string prior_private;
  std::string planned_private;
  std::vector<AttributePath> requires_replace;
  bool tainted = false;
  bool importing = false;
  bool create_before_destroy = false;
  bool deposed = false;
  bool drift = false;  // refresh-only: what the read found changed, reported but never applied
  std::vector<std::string> dependencies;
  bool failed = false;
};

// One Terraform command: its walks share the schema cache and the problem list.
struct Command {
  Driver::Impl& d;
  State& state;
  RunResult run;
  Config cfg;
  std::mutex mu;
  std::shared_ptr<const server::GetProviderSchemaResponse> schema;
  bool reuse_schema = false;  // get_provider_schema_optional seen earlier in this run
  std::shared_ptr<SchemaTypes> types;  // of `schema` (Types)
  const server::ClientCapabilities caps{false, true};

  Command(Driver::Impl& impl, State& s) : d(impl), state(s) {}

  // ---- bookkeeping ----

  void Record(const Proc& p, std::string rpc, std::string type_name = {});

  void Error(std::string summary, std::string detail, std::string address = {},
             std::optional<AttributePath> path = std::nullopt);

  void AddChange(Change c);
  void ClearChanges();
  size_t ProblemCount();
  void DropProblemsFrom(size_t n);
  void AddProgress(std::string m);

  void Legacy(std::string text);

  // An apply result that differs from the plan, relaxed for a legacy answer: Terraform logs it,
  // set elements in full; false (and an error) where the driver holds the type to the full check
  // because its schema holds a sensitive attribute. (The plan's own relaxed checks print
  // attribute values only, sensitive ones masked.)
  bool Tolerate(const value::Block& block, const std::string& address, std::string text);

  // A deferred answer although the request did not allow deferrals.
  void Deferred(const std::string& address);

  // Adds the provider's diagnostics; true when none is an error.
  bool Diags(const Diagnostics& diags, const std::string& address);

  std::string Addr() const { return d.options.provider_address; }
  // The provider configuration a process serves, as Terraform names it in some of its messages:
  // provider["registry.terraform.io/x/y"], with ".alias" for an alias.
  std::string ConfigAddr(const Proc& p) const;

  // ---- schema ----

  const value::Schema* ResourceSchema(const std::string& type) const;
  const value::Schema* DataSchema(const std::string& type) const;
  const value::Schema* ActionSchema(const std::string& type) const;
  // The implied type of a block of the command's schema (or a built-in one), computed once for
  // every command of the driver while that schema is the driver's.
  Type TypeOf(const value::Block& block) { return Types().Of(block); }
  SchemaTypes& Types();

  // Starts a process; its first calls are the schema calls unless the run may reuse the schema.
  std::unique_ptr<Proc> Start();

  static void Close(std::unique_ptr<Proc>& p);

  static bool HasDynamic(const Type& t);

  static bool HasWriteOnly(const std::vector<value::Attribute>& attrs, const std::vector<value::NestedBlock>* blocks);

  // Terraform's internal validation of every schema it loads. It runs on every answer, so it
  // walks a schema of hundreds of types without copying it and spells a name only to report it.
  bool CheckSchema(const server::GetProviderSchemaResponse& s);

  // ---- configuration values ----

  Scope ValidateScope();

  std::map<std::string, Value> values;  // planned or applied objects, for references

  Scope ValuesScope(bool known);

  void SetValue(const std::string& address, Value v);

  // The configuration value of a block body; nullopt after reporting decode errors.
  std::optional<Value> Eval(const Json& body, const value::Block& block, const Scope& scope, const std::string& address);

  std::optional<Value> ProviderConfig(const std::string& alias, const Scope& scope);

  std::string ProviderLabel(const std::string& alias) const;

  // The provider configurations a walk needs: Terraform starts none for a provider block that
  // nothing uses (nor validates it).
  std::vector<std::string> Aliases(bool include_state) const;

  // ---- processes of a walk, one per provider configuration ----

  std::map<std::string, std::unique_ptr<Proc>> procs;

  bool StartAll(const std::vector<std::string>& aliases);

  void CloseAll();

  Proc* ProcFor(const std::string& alias);

  // ValidateProviderConfig and ConfigureProvider on the process of `alias`.
  bool Configure(const std::string& alias, bool known);

  // ---- reading stored state ----

  // UpgradeResourceState for a stored object; nullopt after reporting a problem.
  std::optional<Value> Upgrade(Proc& p, const ObjectState& o);

  // Removes attributes the current type no longer has (Terraform does this before an upgrade
  // at the same version).
  static std::string StripRemoved(const std::string& json, const Type& t);

  // ReadResource; nullopt after a problem, a null value when the object is gone.
  struct Read {
    Value value;
    std::string private_;
  };
  std::optional<Read> Refresh(Proc& p, const std::string& address, const std::string& type, const Value& current,
                              const std::string& private_);

  // A stored object (upgraded to `current`) as the walk sees it: read when it refreshes.
  std::optional<Read> RefreshIf(bool refresh, Proc& p, const ObjectState& o, const Value& current);

  // ---- planning ----

  std::optional<Value> ApplyIgnoreChanges(const ResourceBlock& r, const Value& config, const Value& prior);

  // Validate and plan a managed object: Terraform's plan() for one instance. `prior` is null for
  // a create (and for a tainted object).
  bool PlanManaged(Proc& p, const ResourceBlock& r, const Value& prior, const std::string& prior_private,
                   const Value& config_in, bool tainted, bool force_replace, Planned& out);

  // Terraform's checks of a planned value, in its order: write-only attributes null, conformance
  // to the schema type, then AssertPlanValid.
  bool PlanChecks(const Proc& p, const value::Block& block, const Type& t, const Value& prior, const Value& config,
                  const Value& planned, bool legacy, const std::string& address);

  // PlanResourceChange for a destroy when the provider asked for it; Terraform plans it
  // itself otherwise.
  bool PlanDestroy(Proc& p, const std::string& address, const std::string& type, const Value& prior,
                   const std::string& prior_private, Planned& out);

  // ---- applying ----

  struct Applied {
    Value value;
    std::string private_;
    bool ok = false;
  };

  Applied ApplyOne(Proc& p, const std::string& address, const std::string& type, Action action, const Value& prior,
                   const Value& planned, const Value& config, const std::string& planned_private);

  // ---- data sources ----

  // ReadDataSource with Terraform's checks; nullopt after a problem.
  std::optional<Value> ReadData(Proc& p, const ResourceBlock& r, const Value& config);

  // What Terraform plans for a data source it cannot read yet: computed values unknown.
  static Value DataPlaceholder(const value::Block& block, const Value& config);

  // ---- stored objects ----

  ObjectState Store(const std::string& address, const std::string& type, const std::string& alias, const Value& v,
                    const std::string& private_, const std::vector<std::string>& deps, bool cbd, bool data);

  std::vector<std::string> Dependencies(const ResourceBlock& r) const;

  // Graph edges: the nodes of the objects a block refers to.
  std::set<std::string> NodeDeps(const ResourceBlock& r) const;

  // Every object `direct` leads to through what each depends on, as Terraform records an object's
  // dependencies: a block's references and depends_on, what `stored` recorded of an object no
  // longer configured.
  std::set<std::string> AllDependencies(const std::vector<std::string>& direct, const State* stored) const;

  // create_before_destroy as Terraform plans it: the block's own, or forced on it by a block that
  // depends on it and has it, whose replacement would otherwise wait for itself.
  bool CreateBeforeDestroy(const ResourceBlock& r) const;

  void TakeLogTail();
};

// One step of the apply graph of a saved plan: an object's create, update or read, or the delete
// of an old object, current or deposed.
struct ApplyStep {
  std::string key;  // Terraform's node name: "x.a", "x.a (destroy)", "x.a (destroy deposed 00000001)"
  Planned* planned = nullptr;
  bool destroys = false;
  bool deposed = false;        // the object it destroys is deposed (a create_before_destroy replacement's too)
  std::set<std::string> deps;  // the steps and providers it waits for
};

// The apply graph of a saved plan, ordered as Terraform orders it: what an object depends on is
// created first and deleted last, a create waits for the deletes of what it depends on and an
// object's create or update for the deletes of its dependents; the delete of an object replaced
// with create_before_destroy (or deposed) waits for the create or update of the object and of its
// dependents instead. `prior` holds what each object recorded it depended on.
std::vector<ApplyStep> ApplySteps(const Command& w, std::vector<Planned>& planned, const State& prior);

// Terraform's "Cycle: ..." for each set of steps that wait for each other; true when there is none.
bool CheckCycles(Command& w, const std::vector<ApplyStep>& steps);

// ---- the walks; each returns false after a problem ----

bool LoadSchemaWalk(Command& w);
bool ValidateWalk(Command& w);

struct PlanWalkOptions {
  bool refresh = true;
  bool refresh_only = false;
  bool destroy = false;
  std::set<std::string> replace;
};

// The plan walk; fills `planned` and `refreshed` (the prior state for the apply walk).
bool PlanWalk(Command& w, const PlanWalkOptions& o, std::vector<Planned>& planned, State& refreshed);

// The apply walk over a saved plan.
bool ApplyWalk(Command& w, std::vector<Planned>& planned, State& prior_state);

// An import block: exactly one object, checked, then read. The missing spaces in two of the
// details are Terraform's.
std::optional<Command::Read> Import(Command& w, Proc& p, const std::string& address, const std::string& type,
                                 const std::string& id);

bool ImportWalk(Command& w, const std::string& address, const std::string& id);

bool InvokeWalks(Command& w, const ActionBlock& ab);

// The destroy command after its validate walk: the pre-destroy refresh (unless `refresh` is off),
// then the destroy plan and its apply, on w.state.
void DestroyWalks(Command& w, bool refresh);

}  // namespace tivrak::tfdriver
