/*
 * Plays each command as a fixed chain of walks over one Command object and keeps the resulting
 * state in the Driver. Commands that take a configuration pass through Begin, most of them then
 * through ValidateWalk, and then through the walks of their own. A stage that fails skips the
 * later ones, yet Finish still runs, so the caller gets the problems collected so far. The calls
 * and the schema in impl_ are read under mu, the live plug-ins under live_mu.
 */
#include "testing/tfdriver/driver.h"

#include <fmt/format.h>

#include <mutex>

#include "testing/tfdriver/builtin.h"
#include "testing/tfdriver/checks.h"
#include "testing/tfdriver/command.h"
#include "tfplugin/value/codec.h"

// The commands: each runs Terraform's walks for it (command.h) on the state kept between commands.
namespace tivrak::tfdriver {

Driver::Driver(std::string plugin_binary, Options options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  impl_->binary = std::move(plugin_binary);
}

Driver::Driver(Factory factory, Options options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  impl_->factory = std::move(factory);
}

Driver::~Driver() = default;

void Driver::Interrupt() {
  // Held for the whole loop, so the set of live instances can't change under it; other code that
  // takes live_mu waits until every StopProvider call has returned.
  std::lock_guard<std::mutex> lock(impl_->live_mu);
  for (Instance* inst : impl_->live) inst->provider().StopProvider(Context::Background(), {});
}

Driver& Driver::Env(std::string name, std::string value) {
  // A name set twice keeps its last value: Env("A", "1").Env("A", "2") leaves "2".
  impl_->env[std::move(name)] = std::move(value);
  return *this;
}

namespace {
// Parses the configuration and loads the schema: the start of every command.
bool Begin(Command& w, std::string_view config) {
  // Declared outside the if because config is a view: after an HCL read it points into this
  // string, which must live until ParseConfig is done.
  std::string json;
  // Without a reader, HCL text goes to ParseConfig unchanged.
  if (w.d.options.read_hcl && !IsJsonConfig(config)) {
    auto read = w.d.options.read_hcl(config);
    if (!read.ok()) {
      w.Error("Invalid configuration", read.error().Message());
      return false;
    }
    json = std::move(read).value();
    config = json;
  }
  auto cfg = ParseConfig(config, w.d.options.provider_name);
  if (!cfg.ok()) {
    w.Error("Invalid configuration", cfg.error().Message());
    return false;
  }
  w.cfg = std::move(cfg).value();
  return LoadSchemaWalk(w);
}

RunResult Finish(Command& w) {
  w.TakeLogTail();
  // Leaves w.run moved-from, so TakeLogTail has to come first and w.run must not be read
  // afterwards.
  return std::move(w.run);
}

RunResult Finish(Command& w, std::string_view command, const State& state) {
  // Runs whether or not the walks succeeded, so callers must store the new state before they call
  // Finish.
  if (w.d.options.after_command) w.d.options.after_command(command, state);
  return Finish(w);
}
}  // namespace

RunResult Driver::LoadSchema() {
  Command w(*impl_, state_);
  LoadSchemaWalk(w);
  return Finish(w);
}

RunResult Driver::Validate(std::string_view config) {
  Command w(*impl_, state_);
  if (Begin(w, config)) ValidateWalk(w);
  return Finish(w);
}

RunResult Driver::Plan(std::string_view config, const PlanOptions& options) {
  Command w(*impl_, state_);
  if (Begin(w, config) && ValidateWalk(w)) {
    std::vector<Planned> planned;
    State refreshed;
    PlanWalkOptions po;
    po.refresh = options.refresh;
    po.refresh_only = options.refresh_only;
    po.replace = {options.replace.begin(), options.replace.end()};
    // The result is not checked and both outputs are dropped: the caller learns only what the walk
    // recorded in w.
    PlanWalk(w, po, planned, refreshed);
  }
  return Finish(w);
}

RunResult Driver::Apply(std::string_view config, const PlanOptions& options) {
  // Handed over before a Command exists, so a single command runs and the hook hears "refresh",
  // not "apply". The other options are not passed on.
  if (options.refresh_only) return Refresh(config);
  Command w(*impl_, state_);
  if (Begin(w, config) && ValidateWalk(w)) {
    std::vector<Planned> planned;
    State refreshed = state_;
    PlanWalkOptions po;
    po.refresh = options.refresh;
    po.replace = {options.replace.begin(), options.replace.end()};
    if (PlanWalk(w, po, planned, refreshed)) {
      // With nothing to change Terraform still applies: the plug-ins start and are configured.
      ApplyWalk(w, planned, refreshed);
      // Stored whatever ApplyWalk reported: if one of three creates fails, the state ApplyWalk
      // left is still kept. After a failed plan this line is not reached.
      state_ = std::move(refreshed);
    }
  }
  return Finish(w, "apply", state_);
}

RunResult Driver::Refresh(std::string_view config) {
  Command w(*impl_, state_);
  if (Begin(w, config) && ValidateWalk(w)) {
    std::vector<Planned> planned;
    State refreshed;
    PlanWalkOptions po;
    po.refresh_only = true;
    if (PlanWalk(w, po, planned, refreshed)) {
      ApplyWalk(w, planned, refreshed);  // a refresh is an apply of a refresh-only plan
      state_ = std::move(refreshed);
    }
  }
  return Finish(w, "refresh", state_);
}

RunResult Driver::Destroy(std::string_view config) { return Destroy(config, PlanOptions{}); }

RunResult Driver::Destroy(std::string_view config, const PlanOptions& options) {
  Command w(*impl_, state_);
  // Of the options only refresh counts here. DestroyWalks puts its outcome in w.state, so there is
  // no assignment to state_ as in Apply.
  if (Begin(w, config) && ValidateWalk(w)) DestroyWalks(w, options.refresh);
  return Finish(w, "destroy", state_);
}

RunResult Driver::Import(std::string_view config, std::string_view address, std::string_view id) {
  Command w(*impl_, state_);
  // Import goes from the schema load straight to its walk, without ValidateWalk.
  if (Begin(w, config)) ImportWalk(w, std::string(address), std::string(id));
  return Finish(w, "import", state_);
}

RunResult Driver::StateRm(std::string_view address) {
  RunResult r;
  // Checked before anything changes: a miss returns one problem, leaves the state as it was and
  // does not call the hook.
  if (!state_.Find(address)) {
    // Terraform's state rm refuses an address that matches nothing.
    Problem p;
    p.summary = "Invalid target address";
    p.detail =
        "No matching objects found. To view the available instances, use \"terraform state list\". Please modify "
        "the address to reference a specific instance.";
    p.address = std::string(address);
    r.AddProblem(std::move(p));
    return r;
  }
  state_.Remove(address);
  // Called directly, since no Command is made here and Finish is not used.
  if (impl_->options.after_command) impl_->options.after_command("state rm", state_);
  return r;
}

RunResult Driver::Invoke(std::string_view config, std::string_view action_address) {
  Command w(*impl_, state_);
  if (Begin(w, config) && ValidateWalk(w)) {
    const ActionBlock* ab = w.cfg.Action(action_address);
    if (!ab) {
      w.Error("Reference to undeclared action", fmt::format("There is no action {} in the configuration.", action_address));
    } else {
      InvokeWalks(w, *ab);
    }
  }
  return Finish(w);
}

const server::GetProviderSchemaResponse* Driver::schema() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  // The lock covers only the reading of the pointer. The caller doesn't own the schema and must
  // not keep the pointer beyond the life of the object in impl_->schema.
  return impl_->schema.get();
}

namespace {
// The schema an object of the state was stored with; null when the plug-in serves none.
const value::Schema* StoredSchema(const ObjectState& o, const server::GetProviderSchemaResponse* sc) {
  // Comes before the null check, so a built-in resource resolves even when no schema has been
  // loaded. A data source never takes this path.
  if (!o.IsData() && IsBuiltinType(o.type)) return &BuiltinSchema(o.type);
  if (!sc) return nullptr;
  const auto& m = o.IsData() ? sc->data_source_schemas : sc->resource_schemas;
  auto it = m.find(o.type);
  return it == m.end() ? nullptr : &it->second;
}
}  // namespace

std::optional<Value> Driver::StateValue(std::string_view address) const {
  const ObjectState* o = state_.Find(address);
  if (!o) return std::nullopt;
  const value::Schema* sc = StoredSchema(*o, schema());
  if (!sc) return std::nullopt;
  // The type comes from the current schema, not from the one in force when the object was written;
  // stored JSON that no longer fits it gives nullopt.
  auto v = value::DecodeJSON(o->attributes_json, value::ImpliedType(sc->block));
  if (!v.ok()) return std::nullopt;
  return std::move(v).value();
}

std::vector<std::string> Driver::StateAddresses() const {
  std::vector<std::string> out;
  for (const auto& [address, o] : state_.objects()) out.push_back(address);
  return out;
}

std::vector<std::string> Driver::SensitivePaths(std::string_view address) const {
  const ObjectState* o = state_.Find(address);
  auto v = StateValue(address);
  if (!o || !v) return {};
  // The dereference relies on the check above: StateValue returns a value only after StoredSchema
  // found a schema for the object.
  return tfdriver::SensitivePaths(StoredSchema(*o, schema())->block, *v);
}

std::vector<std::string> Driver::Logs() const { return impl_->logs->Lines(); }

std::vector<Exit> Driver::Exits() const { return impl_->logs->Exits(); }

std::vector<Call> Driver::Calls() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  // The copy is made before the lock is released, so the caller's list is unaffected by later
  // calls or ClearCalls.
  return impl_->calls;
}

void Driver::ClearCalls() {
  std::lock_guard<std::mutex> lock(impl_->mu);
  impl_->calls.clear();
}

}  // namespace tivrak::tfdriver
