// The executor of every walk: the plug-in processes of a command, its bookkeeping of problems and
// changes, configuration values, provider configuration and the stored form of objects.
#include "testing/tfdriver/command.h"

#include <fmt/format.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "testing/tfdriver/builtin.h"
#include "testing/tfdriver/checks.h"
#include "tfplugin/value/codec.h"

namespace tivrak::tfdriver {

// Runs a command's nodes in dependency order on a small pool of threads and holds what those nodes
// share: plug-in processes, the loaded schema, evaluated values and the problem list. Workers
// claim ready nodes under one lock but run them outside it, so node bodies overlap; that is why
// the reporting and value methods take mu, while data shared by a driver's commands is under d.mu.
// StartAll fills procs, Configure then prepares one process at a time, ProcFor hands it out and
// CloseAll ends them all. References resolve through scopes that try stored values first and fall
// back on unknowns typed by the schema.
void RunGraph(std::vector<Node>& nodes, int parallelism) {
  enum class S { kPending, kRunning, kOk, kFailed };
  std::map<std::string, size_t> index;
  // If two nodes share a key, the later one takes the entry, and a dependency on that key waits
  // for it alone.
  for (size_t i = 0; i < nodes.size(); ++i) index[nodes[i].key] = i;
  std::vector<S> st(nodes.size(), S::kPending);
  std::mutex mu;
  std::condition_variable cv;
  size_t left = nodes.size();
  auto worker = [&] {
    std::unique_lock<std::mutex> lock(mu);
    for (;;) {
      if (left == 0) return;
      size_t pick = nodes.size();
      bool progress = false;
      for (size_t i = 0; i < nodes.size() && pick == nodes.size(); ++i) {
        if (st[i] != S::kPending) continue;
        bool ready = true, failed = false;
        for (const auto& d : nodes[i].deps) {
          auto it = index.find(d);
          // A dependency without a node in this graph, or on the node itself, counts as met, so
          // callers may pass edges to objects that the graph leaves out.
          if (it == index.end() || it->second == i) continue;
          S ds = st[it->second];
          if (ds == S::kFailed) failed = true;
          if (ds == S::kPending || ds == S::kRunning) ready = false;
        }
        // A node is failed unrun only after all its dependencies have settled. Dependents further
        // along the vector can see the failure in this same scan, earlier ones only in the next,
        // which is why progress leads to a rescan and not to a wait.
        if (failed && ready) {
          st[i] = S::kFailed;
          --left;
          progress = true;
        } else if (ready) {
          pick = i;
        }
      }
      if (progress) cv.notify_all();
      if (pick == nodes.size()) {
        if (left == 0) {
          cv.notify_all();
          return;
        }
        // Nothing running, nothing settled and nothing ready means no event could wake a waiter.
        // Two nodes that wait for each other end here: both turn failed and left drops from 2 to
        // 0.
        bool running = std::find(st.begin(), st.end(), S::kRunning) != st.end();
        if (!running && !progress) {
          // A cycle: fail what is left rather than wait forever.
          for (auto& s : st) {
            if (s == S::kPending) {
              s = S::kFailed;
              --left;
            }
          }
          cv.notify_all();
          return;
        }
        // No predicate is needed, since every wake, spurious or not, goes back to a full scan
        // under the lock.
        if (!progress) cv.wait(lock);
        continue;
      }
      st[pick] = S::kRunning;
      // The state is already kRunning, so no other worker can claim this node while the lock is
      // released; holding it through run() would make the nodes run one after another.
      lock.unlock();
      bool ok = nodes[pick].run();
      lock.lock();
      st[pick] = ok ? S::kOk : S::kFailed;
      --left;
      cv.notify_all();
    }
  };
  // The calling thread is a worker too: parallelism 10 with 3 nodes gives n = 3 and two extra
  // threads. Zero parallelism or an empty graph still gives 1, the caller alone.
  int n = std::max(1, std::min<int>(parallelism, static_cast<int>(nodes.size())));
  std::vector<std::thread> threads;
  for (int i = 1; i < n; ++i) threads.emplace_back(worker);
  worker();
  for (auto& t : threads) t.join();
}

void Command::Record(const Proc& p, std::string rpc, std::string type_name) {
  if (p.id == 0) return;  // the built-in provider is no plug-in
  // The call list belongs to the driver, not to this command, hence d.mu.
  std::lock_guard<std::mutex> lock(d.mu);
  d.calls.push_back(Call{p.id, std::move(rpc), std::move(type_name)});
}

// Takes mu, which is not recursive, so the caller must not hold it. The closing false marks a
// problem raised by the driver itself; Diags passes true for those a provider sent.
void Command::Error(std::string summary, std::string detail, std::string address,
                 std::optional<AttributePath> path) {
  std::lock_guard<std::mutex> lock(mu);
  run.AddProblem(Problem{Severity::kError, std::move(summary), std::move(detail), std::move(address),
                                  std::move(path), false});
}

void Command::AddChange(Change c) {
  std::lock_guard<std::mutex> lock(mu);
  run.AddChange(std::move(c));
}

void Command::ClearChanges() {
  std::lock_guard<std::mutex> lock(mu);
  run.ClearChanges();
}

size_t Command::ProblemCount() {
  std::lock_guard<std::mutex> lock(mu);
  return run.problems().size();
}

void Command::DropProblemsFrom(size_t n) {
  std::lock_guard<std::mutex> lock(mu);
  run.KeepProblems(n);
}

void Command::AddProgress(std::string m) {
  std::lock_guard<std::mutex> lock(mu);
  run.AddProgress(std::move(m));
}

void Command::Legacy(std::string text) {
  std::lock_guard<std::mutex> lock(mu);
  run.AddLegacyWarning(std::move(text));
}

// The legacy warning is recorded in both cases; strict mode adds an error beside it. The error
// must be built first because the warning moves text away.
bool Command::Tolerate(const value::Block& block, const std::string& address, std::string text) {
  const bool strict = d.options.strict_sensitive && HoldsSensitive(block);
  std::lock_guard<std::mutex> lock(mu);
  if (strict) {
    run.AddProblem(Problem{Severity::kError, "Legacy tolerance of a type with sensitive attributes",
                                    text + "\n    Terraform writes this to its log with every value in full, "
                                           "sensitive ones too.",
                                    address, std::nullopt, false});
  }
  run.AddLegacyWarning(std::move(text));
  return !strict;
}

void Command::Deferred(const std::string& address) {
  Error("Provider deferred changes when Terraform did not allow deferrals",
        fmt::format("The provider signaled a deferred action for {}, but in this context deferrals are disabled. "
                    "This is a bug in the provider, please file an issue with the provider developers.",
                    QuoteJson(address)),
        address);
}

// Warnings are recorded but leave the result true, as does an empty list. One lock over the loop
// keeps the diagnostics of an answer together when nodes report at the same time.
bool Command::Diags(const Diagnostics& diags, const std::string& address) {
  std::lock_guard<std::mutex> lock(mu);
  bool ok = true;
  for (const auto& dg : diags) {
    if (dg.severity == Severity::kError) ok = false;
    run.AddProblem(Problem{dg.severity, dg.summary, dg.detail, address, dg.attribute, true, dg.by_rule});
  }
  return ok;
}

// Finds the alias by comparing process pointers, so a process not yet in procs is named like the
// default configuration, without a suffix. Alias "west" adds ".west" after the bracket.
std::string Command::ConfigAddr(const Proc& p) const {
  std::string alias;
  for (const auto& [a, proc] : procs) {
    if (proc.get() == &p) alias = a;
  }
  if (alias == kBuiltinProvider) return ProviderLabel(alias);
  return fmt::format("provider[{}]{}", QuoteJson(Addr()), alias.empty() ? "" : "." + alias);
}

// The pointer leads into the loaded schema, or a built-in one, and is null for an unknown type.
// Other than for built-in types, a schema must have been loaded.
const value::Schema* Command::ResourceSchema(const std::string& type) const {
  if (IsBuiltinType(type)) return &BuiltinSchema(type);
  auto it = schema->resource_schemas.find(type);
  return it == schema->resource_schemas.end() ? nullptr : &it->second;
}

const value::Schema* Command::DataSchema(const std::string& type) const {
  auto it = schema->data_source_schemas.find(type);
  return it == schema->data_source_schemas.end() ? nullptr : &it->second;
}

// Locks mu and then d.mu; code that needs both must keep this order or risk a deadlock. Callers,
// TypeOf among them, must not hold mu.
SchemaTypes& Command::Types() {
  std::lock_guard<std::mutex> lock(mu);
  if (types) return *types;
  // Before a schema is loaded, only the built-in ones (which live for good) are typed; the
  // command keeps its schema alive for what it types later.
  if (!schema) {
    types = std::make_shared<SchemaTypes>();
    return *types;
  }
  std::lock_guard<std::mutex> driver(d.mu);
  // A driver's commands share one schema answer while the plug-in sends the same one.
  if (!d.types || d.typed != schema) {
    d.types = std::make_shared<SchemaTypes>();
    d.typed = schema;
  }
  types = d.types;
  return *types;
}

const value::Schema* Command::ActionSchema(const std::string& type) const {
  auto it = schema->action_schemas.find(type);
  return it == schema->action_schemas.end() ? nullptr : &it->second;
}

// Returns null after reporting a problem, with the instance already closed. The first schema a
// command loads is the one it keeps; later processes are switched to it even when they had to
// answer the schema calls again.
std::unique_ptr<Proc> Command::Start() {
  auto inst = d.Launch();
  if (!inst.ok()) {
    Error("Failed to load plugin schemas", fmt::format("Could not load the schema for provider {}: {}.", Addr(), inst.error().Message()));
    return nullptr;
  }
  auto p = std::make_unique<Proc>();
  p->inst = std::move(inst).value();
  {
    std::lock_guard<std::mutex> lock(d.mu);
    // Counting before use makes the first id 1, which leaves 0 to the built-in provider that
    // Record skips.
    p->id = ++d.processes;
  }
  if (reuse_schema && schema) {
    p->inst->UseSchema(schema);
    return p;
  }
  Record(*p, "GetProviderSchema");
  auto resp = p->inst->LoadSchema(Context::Background());
  Record(*p, "GetResourceIdentitySchemas");
  auto idiags = p->inst->GetResourceIdentitySchemas(Context::Background());
  // An error in the schema answer short-circuits, so the identity diagnostics are then not
  // reported.
  bool ok = Diags(resp->diagnostics, "") && Diags(idiags, "");
  if (!ok) {
    p->inst->Close();
    return nullptr;
  }
  // Read now, because resp may be moved into schema below.
  const bool optional = resp->server_capabilities.get_provider_schema_optional;
  if (!schema) {
    if (!CheckSchema(*resp)) {
      p->inst->Close();
      return nullptr;
    }
    // The client already decodes with this answer's types.
    schema = std::move(resp);
    std::lock_guard<std::mutex> lock(d.mu);
    d.schema = schema;
  } else {
    p->inst->UseSchema(schema);  // the command goes on with the schema it loaded first
  }
  if (optional) reuse_schema = true;
  return p;
}

void Command::Close(std::unique_ptr<Proc>& p) {
  if (p) p->inst->Close();
  p.reset();
}

// An address that is not configured gives nullopt, a configured one an unknown of its block's
// type, or of dynamic type when the schema lacks it. The lookup captures this, so the scope must
// not outlive the command.
Scope Command::ValidateScope() {
  Scope s;
  s.lookup = [this](std::string_view address) -> std::optional<Value> {
    const ResourceBlock* r = cfg.Resource(address);
    if (!r) return std::nullopt;
    const value::Schema* sc = r->mode == ResourceBlock::Mode::kData ? DataSchema(r->type) : ResourceSchema(r->type);
    if (!sc) return Value::Unknown(Type::Dynamic());
    return Value::Unknown(TypeOf(sc->block));
  };
  return s;
}

Scope Command::ValuesScope(bool known) {
  Scope s = ValidateScope();
  // Copied before s.lookup is replaced; the new lookup would otherwise end up calling itself.
  auto fallback = s.lookup;
  s.markers_known = known;
  s.lookup = [this, fallback](std::string_view address) -> std::optional<Value> {
    {
      // The lock must end before the fallback runs, since that one reaches Types(), which takes mu
      // again.
      std::lock_guard<std::mutex> lock(mu);
      auto it = values.find(std::string(address));
      if (it != values.end()) return it->second;
    }
    return fallback(address);
  };
  return s;
}

void Command::SetValue(const std::string& address, Value v) {
  std::lock_guard<std::mutex> lock(mu);
  values[address] = std::move(v);
}

std::optional<Value> Command::Eval(const Json& body, const value::Block& block, const Scope& scope,
                                const std::string& address) {
  Diagnostics diags;
  Scope written = scope;
  written.native_syntax = cfg.native_syntax;
  // Decoding runs without mu because the scope's lookup and Types() both lock it.
  Value v = DecodeBlock(body, block, written, diags, {}, &Types());
  if (!diags.empty()) {
    std::lock_guard<std::mutex> lock(mu);
    for (const auto& dg : diags) run.AddProblem(Problem{dg.severity, dg.summary, dg.detail, address, dg.attribute, false});
  }
  // Warnings alone, already recorded above, do not stop the value from being returned.
  if (diags.HasError()) return std::nullopt;
  return v;
}

std::optional<Value> Command::ProviderConfig(const std::string& alias, const Scope& scope) {
  if (alias == kBuiltinProvider) return Value::ObjectOf({});
  const ProviderBlock* pb = cfg.Provider(alias);
  // Without a provider block an empty body is decoded, so the schema's rules still apply to it.
  Json body = pb ? pb->body : Json::Object();
  return Eval(body, schema->provider.block, scope, ProviderLabel(alias));
}

std::string Command::ProviderLabel(const std::string& alias) const {
  if (alias == kBuiltinProvider) return fmt::format("provider[{}]", QuoteJson(kBuiltinProvider));
  return alias.empty() ? "provider." + d.options.provider_name : "provider." + d.options.provider_name + "." + alias;
}

// The set removes duplicates and sorts, so the default configuration, the empty alias, comes
// first. State is included for objects whose block is gone but whose provider is still needed.
std::vector<std::string> Command::Aliases(bool include_state) const {
  std::set<std::string> out;
  for (const auto& r : cfg.resources) out.insert(r.provider_alias);
  for (const auto& a : cfg.actions) out.insert(a.provider_alias);
  if (include_state) {
    for (const auto& [k, o] : state.objects()) out.insert(o.provider_alias);
    for (const auto& o : state.deposed()) out.insert(o.provider_alias);
  }
  return {out.begin(), out.end()};
}

// Stops at the first failure and leaves the processes already started in procs, for CloseAll to
// end.
bool Command::StartAll(const std::vector<std::string>& aliases) {
  for (const auto& a : aliases) {
    if (a == kBuiltinProvider) {
      // Terraform's own provider: in this process, no schema calls, process id 0.
      auto p = std::make_unique<Proc>();
      p->inst = Direct(NewBuiltinProvider());
      procs[a] = std::move(p);
      continue;
    }
    auto p = Start();
    if (!p) return false;
    procs[a] = std::move(p);
  }
  return true;
}

void Command::CloseAll() {
  for (auto& [a, p] : procs) Close(p);
  procs.clear();
}

Proc* Command::ProcFor(const std::string& alias) {
  auto it = procs.find(alias);
  return it == procs.end() ? nullptr : it->second.get();
}

// The alias must have been started by StartAll, except for the built-in provider, which needs no
// configuration. An error at validation returns before ConfigureProvider is called.
bool Command::Configure(const std::string& alias, bool known) {
  if (alias == kBuiltinProvider) return true;
  Proc* p = ProcFor(alias);
  Scope scope;
  scope.markers_known = known;
  // Every reference in a provider block is answered as unknown, whatever values already holds.
  scope.lookup = [](std::string_view) -> std::optional<Value> { return Value::Unknown(Type::Dynamic()); };
  auto config = ProviderConfig(alias, scope);
  if (!config) return false;
  std::string label = ProviderLabel(alias);
  Record(*p, "ValidateProviderConfig");
  auto v = p->p().ValidateProviderConfig(Context::Background(), {*config});
  if (!Diags(v.diagnostics, label)) return false;
  Record(*p, "ConfigureProvider");
  server::ConfigureProviderRequest req;
  req.terraform_version = d.options.terraform_version;
  req.config = *config;
  req.client_capabilities = caps;
  auto c = p->p().ConfigureProvider(Context::Background(), req);
  return Diags(c.diagnostics, label);
}

ObjectState Command::Store(const std::string& address, const std::string& type, const std::string& alias,
                        const Value& v, const std::string& private_, const std::vector<std::string>& deps,
                        bool cbd, bool data) {
  ObjectState o;
  o.address = address;
  o.type = type;
  o.provider_alias = alias;
  const value::Schema* sc = data ? DataSchema(type) : ResourceSchema(type);
  o.schema_version = data ? 0 : sc->version;
  // Stored JSON has no form for unknowns, so they become null first. If encoding still fails, the
  // error is reported and the object is returned without its attributes.
  auto json = value::EncodeJSON(UnknownAsNull(v), TypeOf(sc->block));
  if (!json.ok()) {
    Error("Failed to save state", fmt::format("{}: {}", address, json.error().Message()), address);
  } else {
    o.attributes_json = std::move(json).value();
  }
  o.private_ = private_;
  o.dependencies = deps;
  o.create_before_destroy = cbd;
  return o;
}

std::vector<std::string> Command::Dependencies(const ResourceBlock& r) const {
  std::set<std::string> refs;
  CollectReferences(r.body, refs);
  for (const auto& dep : r.depends_on) refs.insert(dep);
  return {refs.begin(), refs.end()};
}

// The provider label is an edge like the others, so an object waits for its provider's node
// wherever the graph has one under that key.
std::set<std::string> Command::NodeDeps(const ResourceBlock& r) const {
  std::set<std::string> out;
  for (const auto& dep : Dependencies(r)) out.insert(dep);
  for (const auto& ref : r.replace_triggered_by) out.insert(SplitTrigger(ref).address);
  out.insert(ProviderLabel(r.provider_alias));
  return out;
}

std::set<std::string> Command::AllDependencies(const std::vector<std::string>& direct, const State* stored) const {
  std::set<std::string> out;
  std::vector<std::string> todo(direct.begin(), direct.end());
  while (!todo.empty()) {
    std::string address = std::move(todo.back());
    todo.pop_back();
    // An address already seen is not expanded again, which ends the walk on cycles and shared
    // dependencies.
    if (!out.insert(address).second) continue;
    // The configured block wins over the stored record. From x.b, whose block refers to x.c,
    // stored only and with x.d recorded, the result is x.b, x.c and x.d.
    if (const ResourceBlock* r = cfg.Resource(address)) {
      for (auto& dep : Dependencies(*r)) todo.push_back(std::move(dep));
    } else if (const ObjectState* o = stored ? stored->Find(address) : nullptr) {
      todo.insert(todo.end(), o->dependencies.begin(), o->dependencies.end());
    }
  }
  return out;
}

bool Command::CreateBeforeDestroy(const ResourceBlock& r) const {
  if (r.create_before_destroy) return true;
  const std::string address = r.Address();
  for (const auto& other : cfg.resources) {
    // The search is transitive: if a has the flag and refers to b, which refers to c, then c gets
    // it too. Stored dependencies play no part, as nullptr is passed.
    if (other.create_before_destroy && other.mode == ResourceBlock::Mode::kManaged &&
        AllDependencies(Dependencies(other), nullptr).count(address) > 0) {
      return true;
    }
  }
  return false;
}

void Command::TakeLogTail() {
  if (run.ok()) return;
  auto lines = d.logs->Lines();
  // Keeps the last 40 lines: of 100, those at indexes 60 to 99. With 40 or fewer it starts at 0,
  // which also avoids an unsigned wrap.
  size_t from = lines.size() > 40 ? lines.size() - 40 : 0;
  for (size_t i = from; i < lines.size(); ++i) run.AddLogLine(lines[i]);
}

}  // namespace tivrak::tfdriver
