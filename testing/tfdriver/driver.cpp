#include "testing/tfdriver/driver.h"

#include <fmt/format.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "testing/tfdriver/checks.h"
#include "testing/tfdriver/config.h"
#include "testing/tfdriver/decode.h"
#include "testing/tfdriver/json.h"
#include "testing/tfdriver/process.h"
#include "tfplugin/value/codec.h"

namespace tivrak::tfdriver {

namespace server = tfplugin::server;
namespace value = tfplugin::value;

using value::AttributePath;
using value::Diagnostics;
using value::Severity;
using value::Type;
using value::Value;

std::string_view ActionName(Action a) {
  switch (a) {
    case Action::kNoOp: return "NoOp";
    case Action::kCreate: return "Create";
    case Action::kRead: return "Read";
    case Action::kUpdate: return "Update";
    case Action::kDeleteThenCreate: return "DeleteThenCreate";
    case Action::kCreateThenDelete: return "CreateThenDelete";
    case Action::kDelete: return "Delete";
  }
  return "?";
}

namespace {
bool IsReplace(Action a) { return a == Action::kDeleteThenCreate || a == Action::kCreateThenDelete; }
constexpr std::string_view kBug = "\n\nThis is a bug in the provider, which should be reported in the provider's own issue tracker.";
}  // namespace

// ---- RunResult ----

std::string Problem::ToString() const {
  std::string s = severity == Severity::kError ? "Error: " : "Warning: ";
  s += summary;
  if (!address.empty()) s += " [" + address + (path && !path->empty() ? " " + path->ToString() : "") + "]";
  if (!detail.empty()) s += "\n  " + detail;
  return s;
}

bool RunResult::ok() const {
  return std::none_of(problems_.begin(), problems_.end(), [](const Problem& p) { return p.severity == Severity::kError; });
}

bool RunResult::Empty() const {
  return ok() && std::all_of(changes_.begin(), changes_.end(), [](const Change& c) { return c.action == Action::kNoOp; });
}

std::vector<Problem> RunResult::Errors() const {
  std::vector<Problem> out;
  for (const auto& p : problems_) {
    if (p.severity == Severity::kError) out.push_back(p);
  }
  return out;
}

std::vector<Problem> RunResult::Warnings() const {
  std::vector<Problem> out;
  for (const auto& p : problems_) {
    if (p.severity == Severity::kWarning) out.push_back(p);
  }
  return out;
}

bool RunResult::HasError(std::string_view text) const {
  for (const auto& p : problems_) {
    if (p.severity != Severity::kError) continue;
    if (p.summary.find(text) != std::string::npos || p.detail.find(text) != std::string::npos) return true;
  }
  return false;
}

const Change* RunResult::FindChange(std::string_view address) const {
  for (const auto& c : changes_) {
    if (c.address == address && !c.deposed) return &c;
  }
  return nullptr;
}

namespace {
// Attribute-level differences of a change, for reports.
void Diff(const Value& before, const Value& after, const std::string& path, std::string& out) {
  if (before == after) return;
  bool objects = before.IsKnown() && after.IsKnown() && !before.IsNull() && !after.IsNull() &&
                 before.type().kind() == value::TypeKind::kObject && after.type().kind() == value::TypeKind::kObject;
  if (objects) {
    for (const auto& [k, av] : after.MapElements()) Diff(before.GetAttr(k), av, path.empty() ? k : path + "." + k, out);
    return;
  }
  out += fmt::format("      {}: {} -> {}\n", path.empty() ? "(object)" : path, before.DebugString(), after.DebugString());
}
}  // namespace

std::string RunResult::Report() const {
  std::string out;
  for (const auto& p : problems_) out += p.ToString() + "\n";
  for (const auto& w : legacy_warnings_) out += "[legacy] " + w + "\n";
  for (const auto& c : changes_) {
    if (c.action == Action::kNoOp) continue;
    out += fmt::format("  {} {}{}\n", ActionName(c.action), c.address,
                       c.importing ? " (import)" : c.deposed ? " (deposed object)" : "");
    Diff(c.before, c.after, "", out);
    for (const auto& rr : c.requires_replace) out += fmt::format("      # forces replacement: {}\n", rr.ToString());
  }
  if (!log_tail_.empty()) {
    out += "plug-in log (last lines):\n";
    for (const auto& l : log_tail_) out += "  " + l + "\n";
  }
  if (out.empty()) out = "(no problems, no changes)\n";
  return out;
}

// ---- the executor ----

namespace {

struct Node {
  std::string key;
  std::set<std::string> deps;
  std::function<bool()> run;  // false: failed, dependents are skipped
};

// Runs nodes in dependency order, at most `parallelism` at a time.
void RunGraph(std::vector<Node>& nodes, int parallelism) {
  enum class S { kPending, kRunning, kOk, kFailed };
  std::map<std::string, size_t> index;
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
          if (it == index.end() || it->second == i) continue;
          S ds = st[it->second];
          if (ds == S::kFailed) failed = true;
          if (ds == S::kPending || ds == S::kRunning) ready = false;
        }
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
        if (!progress) cv.wait(lock);
        continue;
      }
      st[pick] = S::kRunning;
      lock.unlock();
      bool ok = nodes[pick].run();
      lock.lock();
      st[pick] = ok ? S::kOk : S::kFailed;
      --left;
      cv.notify_all();
    }
  };
  int n = std::max(1, std::min<int>(parallelism, static_cast<int>(nodes.size())));
  std::vector<std::thread> threads;
  for (int i = 1; i < n; ++i) threads.emplace_back(worker);
  worker();
  for (auto& t : threads) t.join();
}

}  // namespace

// ---- the driver ----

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

namespace {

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
  std::vector<std::string> dependencies;
  bool failed = false;
};

}  // namespace

// One Terraform command: its walks share the schema cache and the problem list.
struct Walk {
  Driver::Impl& d;
  State& state;
  RunResult run;
  Config cfg;
  std::mutex mu;
  std::shared_ptr<const server::GetProviderSchemaResponse> schema;
  bool reuse_schema = false;  // get_provider_schema_optional seen earlier in this run
  const server::ClientCapabilities caps{false, true};

  Walk(Driver::Impl& impl, State& s) : d(impl), state(s) {}

  // ---- bookkeeping ----

  void Record(const Proc& p, std::string rpc, std::string type_name = {}) {
    std::lock_guard<std::mutex> lock(d.mu);
    d.calls.push_back(Call{p.id, std::move(rpc), std::move(type_name)});
  }

  void Error(std::string summary, std::string detail, std::string address = {},
             std::optional<AttributePath> path = std::nullopt) {
    std::lock_guard<std::mutex> lock(mu);
    run.problems_.push_back(Problem{Severity::kError, std::move(summary), std::move(detail), std::move(address),
                                    std::move(path), false});
  }

  void AddChange(Change c) {
    std::lock_guard<std::mutex> lock(mu);
    run.changes_.push_back(std::move(c));
  }
  void ClearChanges() {
    std::lock_guard<std::mutex> lock(mu);
    run.changes_.clear();
  }
  size_t ProblemCount() {
    std::lock_guard<std::mutex> lock(mu);
    return run.problems_.size();
  }
  void DropProblemsFrom(size_t n) {
    std::lock_guard<std::mutex> lock(mu);
    run.problems_.resize(n);
  }
  void AddProgress(std::string m) {
    std::lock_guard<std::mutex> lock(mu);
    run.progress_.push_back(std::move(m));
  }

  void Legacy(std::string text) {
    std::lock_guard<std::mutex> lock(mu);
    run.legacy_warnings_.push_back(std::move(text));
  }

  // An apply result that differs from the plan, relaxed for a legacy answer: Terraform logs it,
  // set elements in full; false (and an error) where the driver holds the type to the full check
  // because its schema holds a sensitive attribute. (The plan's own relaxed checks print
  // attribute values only, sensitive ones masked.)
  bool Tolerate(const value::Block& block, const std::string& address, std::string text) {
    const bool strict = d.options.strict_sensitive && HoldsSensitive(block);
    std::lock_guard<std::mutex> lock(mu);
    if (strict) {
      run.problems_.push_back(Problem{Severity::kError, "Legacy tolerance of a type with sensitive attributes",
                                      text + "\n    Terraform writes this to its log with every value in full, "
                                             "sensitive ones too.",
                                      address, std::nullopt, false});
    }
    run.legacy_warnings_.push_back(std::move(text));
    return !strict;
  }

  // A deferred answer although the request did not allow deferrals.
  void Deferred(const std::string& address) {
    Error("Provider deferred changes when Terraform did not allow deferrals",
          fmt::format("The provider signaled a deferred action for {}, but in this context deferrals are disabled. "
                      "This is a bug in the provider, please file an issue with the provider developers.",
                      QuoteJson(address)),
          address);
  }

  // Adds the provider's diagnostics; true when none is an error.
  bool Diags(const Diagnostics& diags, const std::string& address, bool keep_warnings = true) {
    std::lock_guard<std::mutex> lock(mu);
    bool ok = true;
    for (const auto& dg : diags) {
      if (dg.severity == Severity::kError) ok = false;
      if (dg.severity == Severity::kWarning && !keep_warnings) continue;
      run.problems_.push_back(Problem{dg.severity, dg.summary, dg.detail, address, dg.attribute, true});
    }
    return ok;
  }

  std::string Addr() const { return d.options.provider_address; }
  // The provider configuration a process serves, as Terraform names it in some of its messages:
  // provider["registry.terraform.io/x/y"], with ".alias" for an alias.
  std::string ConfigAddr(const Proc& p) const {
    std::string alias;
    for (const auto& [a, proc] : procs) {
      if (proc.get() == &p) alias = a;
    }
    return fmt::format("provider[{}]{}", QuoteJson(Addr()), alias.empty() ? "" : "." + alias);
  }

  // ---- schema ----

  const value::Schema* ResourceSchema(const std::string& type) const {
    auto it = schema->resource_schemas.find(type);
    return it == schema->resource_schemas.end() ? nullptr : &it->second;
  }
  const value::Schema* DataSchema(const std::string& type) const {
    auto it = schema->data_source_schemas.find(type);
    return it == schema->data_source_schemas.end() ? nullptr : &it->second;
  }
  const value::Schema* ActionSchema(const std::string& type) const {
    auto it = schema->action_schemas.find(type);
    return it == schema->action_schemas.end() ? nullptr : &it->second;
  }

  // Starts a process; its first calls are the schema calls unless the run may reuse the schema.
  std::unique_ptr<Proc> Start() {
    auto inst = d.Launch();
    if (!inst.ok()) {
      Error("Failed to load plugin schemas", fmt::format("Could not load the schema for provider {}: {}.", Addr(), inst.error().Message()));
      return nullptr;
    }
    auto p = std::make_unique<Proc>();
    p->inst = std::move(inst).value();
    {
      std::lock_guard<std::mutex> lock(d.mu);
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
    bool ok = Diags(resp->diagnostics, "") && Diags(idiags, "");
    if (!ok) {
      p->inst->Close();
      return nullptr;
    }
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

  static void Close(std::unique_ptr<Proc>& p) {
    if (p) p->inst->Close();
    p.reset();
  }

  static bool HasDynamic(const Type& t) {
    switch (t.kind()) {
      case value::TypeKind::kDynamic: return true;
      case value::TypeKind::kList:
      case value::TypeKind::kSet:
      case value::TypeKind::kMap: return HasDynamic(t.Element());
      case value::TypeKind::kObject:
        for (const auto& [n, at] : t.Attributes()) {
          if (HasDynamic(at)) return true;
        }
        return false;
      case value::TypeKind::kTuple:
        for (const auto& et : t.TupleElements()) {
          if (HasDynamic(et)) return true;
        }
        return false;
      default: return false;
    }
  }

  static bool HasWriteOnly(const std::vector<value::Attribute>& attrs, const std::vector<value::NestedBlock>* blocks) {
    for (const auto& a : attrs) {
      if (a.write_only) return true;
      if (a.nested && HasWriteOnly(a.nested->attributes, nullptr)) return true;
    }
    if (blocks) {
      for (const auto& nb : *blocks) {
        if (nb.block && HasWriteOnly(nb.block->attributes, &nb.block->block_types)) return true;
      }
    }
    return false;
  }

  // Terraform's internal validation of every schema it loads. It runs on every answer, so it
  // walks a schema of hundreds of types without copying it and spells a name only to report it.
  bool CheckSchema(const server::GetProviderSchemaResponse& s) {
    std::vector<std::string> errs;
    std::string prefix;  // "a.b." inside nested attribute b of block a
    static const std::vector<value::NestedBlock> kNoBlocks;
    value::ImpliedTypes types;  // a set block inside a set block is typed once
    std::function<void(const std::vector<value::Attribute>&, const std::vector<value::NestedBlock>&)> block =
        [&](const std::vector<value::Attribute>& attributes, const std::vector<value::NestedBlock>& block_types) {
      const size_t len = prefix.size();
      auto error = [&](const std::string& name, std::string_view what) {
        errs.push_back(fmt::format("{}{}: {}", prefix, name, what));
      };
      for (const auto& a : attributes) {
        if (!a.required && !a.optional && !a.computed) error(a.name, "must set Optional, Required or Computed");
        if (a.required && a.optional) error(a.name, "cannot set both Optional and Required");
        if (a.required && a.computed) error(a.name, "cannot set both Computed and Required");
        if (a.nested) {
          // Set elements are hashed by their exact type and kept in state, so neither is allowed.
          if (a.nested->nesting == value::NestingMode::kSet) {
            value::Block inner;
            inner.attributes = a.nested->attributes;
            if (HasDynamic(value::ImpliedType(inner))) {
              error(a.name, "NestingSet attributes may not contain attributes of cty.DynamicPseudoType");
            }
            if (HasWriteOnly(inner.attributes, nullptr)) error(a.name, "NestingSet attributes may not contain WriteOnly attributes");
          }
          prefix += a.name;
          prefix += '.';
          block(a.nested->attributes, kNoBlocks);
          prefix.resize(len);
        }
      }
      for (const auto& nb : block_types) {
        const std::string& n = nb.type_name;
        bool valid_name = !n.empty() && std::all_of(n.begin(), n.end(), [](char c) {
          return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        });
        if (!valid_name) error(n, "name may contain only lowercase letters, digits and underscores");
        if (std::any_of(attributes.begin(), attributes.end(), [&](const value::Attribute& a) { return a.name == n; })) {
          error(n, "name defined as both attribute and child block type");
        }
        switch (nb.nesting) {
          case value::NestingMode::kSingle:
            if (nb.min_items != nb.max_items) {
              error(n, "MinItems and MaxItems must match in NestingSingle mode");
            } else if (nb.min_items > 1 || nb.min_items < 0) {
              error(n, "MinItems and MaxItems must be set to either 0 or 1 in NestingSingle mode");
            }
            break;
          case value::NestingMode::kGroup:
            if (nb.min_items != 0 || nb.max_items != 0) error(n, "MinItems and MaxItems cannot be used in NestingGroup mode");
            break;
          case value::NestingMode::kMap:
            if (nb.min_items != 0 || nb.max_items != 0) error(n, "MinItems and MaxItems must both be 0 in NestingMap mode");
            break;
          case value::NestingMode::kList:
          case value::NestingMode::kSet:
            if (nb.min_items < 0 || nb.max_items < 0 || (nb.max_items != 0 && nb.min_items > nb.max_items)) {
              error(n, fmt::format("MinItems must be less than or equal to MaxItems in {} mode",
                                   nb.nesting == value::NestingMode::kList ? "NestingList" : "NestingSet"));
            }
            if (nb.nesting == value::NestingMode::kSet && nb.block) {
              if (HasDynamic(types.Of(*nb.block))) {
                error(n, "NestingSet blocks may not contain attributes of cty.DynamicPseudoType");
              }
              if (HasWriteOnly(nb.block->attributes, &nb.block->block_types)) {
                error(n, "NestingSet blocks may not contain WriteOnly attributes");
              }
            }
            break;
          case value::NestingMode::kInvalid:
            error(n, "invalid nesting mode");
            break;
        }
        if (nb.block) {
          prefix += n;
          prefix += '.';
          block(nb.block->attributes, nb.block->block_types);
          prefix.resize(len);
        }
      }
    };
    auto each = [&](const std::map<std::string, value::Schema>& m, std::string_view kind) {
      for (const auto& [name, sc] : m) {
        size_t before = errs.size();
        block(sc.block.attributes, sc.block.block_types);
        for (size_t i = before; i < errs.size(); ++i) {
          errs[i] = fmt::format("provider {} has invalid schema for {} {}, which is a bug in the provider: {}", Addr(), kind,
                                QuoteJson(name), QuoteJson(errs[i]));
        }
        if (sc.version < 0) {
          errs.push_back(fmt::format("provider {} has invalid negative schema version for {} {}, which is a bug in the "
                                     "provider", Addr(), kind, QuoteJson(name)));
        }
      }
    };
    each(s.resource_schemas, "managed resource type");
    each(s.data_source_schemas, "data resource type");
    if (s.provider.version < 0) errs.push_back(fmt::format("provider {} has invalid negative schema version for its configuration blocks", Addr()));
    for (const auto& e : errs) {
      Error("Failed to load plugin schemas",
            fmt::format("Error while loading schemas for plugin components: Failed to obtain provider schema: Could not load "
                        "the schema for provider {}: {}..", Addr(), e));
    }
    return errs.empty();
  }

  // ---- configuration values ----

  Scope ValidateScope() {
    Scope s;
    s.lookup = [this](std::string_view address) -> std::optional<Value> {
      const ResourceBlock* r = cfg.Resource(address);
      if (!r) return std::nullopt;
      const value::Schema* sc = r->mode == ResourceBlock::Mode::kData ? DataSchema(r->type) : ResourceSchema(r->type);
      if (!sc) return Value::Unknown(Type::Dynamic());
      return Value::Unknown(value::ImpliedType(sc->block));
    };
    return s;
  }

  std::map<std::string, Value> values;  // planned or applied objects, for references

  Scope ValuesScope(bool known) {
    Scope s = ValidateScope();
    auto fallback = s.lookup;
    s.markers_known = known;
    s.lookup = [this, fallback](std::string_view address) -> std::optional<Value> {
      {
        std::lock_guard<std::mutex> lock(mu);
        auto it = values.find(std::string(address));
        if (it != values.end()) return it->second;
      }
      return fallback(address);
    };
    return s;
  }

  void SetValue(const std::string& address, Value v) {
    std::lock_guard<std::mutex> lock(mu);
    values[address] = std::move(v);
  }

  // The configuration value of a block body; nullopt after reporting decode errors.
  std::optional<Value> Eval(const Json& body, const value::Block& block, const Scope& scope, const std::string& address) {
    Diagnostics diags;
    Scope written = scope;
    written.native_syntax = cfg.native_syntax;
    Value v = DecodeBlock(body, block, written, diags);
    if (!diags.empty()) {
      std::lock_guard<std::mutex> lock(mu);
      for (const auto& dg : diags) run.problems_.push_back(Problem{dg.severity, dg.summary, dg.detail, address, dg.attribute, false});
    }
    if (diags.HasError()) return std::nullopt;
    return v;
  }

  std::optional<Value> ProviderConfig(const std::string& alias, const Scope& scope) {
    const ProviderBlock* pb = cfg.Provider(alias);
    Json body = pb ? pb->body : Json::Object();
    return Eval(body, schema->provider.block, scope, ProviderLabel(alias));
  }

  std::string ProviderLabel(const std::string& alias) const {
    return alias.empty() ? "provider." + d.options.provider_name : "provider." + d.options.provider_name + "." + alias;
  }

  // The provider configurations a walk needs: Terraform starts none for a provider block that
  // nothing uses (nor validates it).
  std::vector<std::string> Aliases(bool include_state) const {
    std::set<std::string> out;
    for (const auto& r : cfg.resources) out.insert(r.provider_alias);
    for (const auto& a : cfg.actions) out.insert(a.provider_alias);
    if (include_state) {
      for (const auto& [k, o] : state.objects()) out.insert(o.provider_alias);
      for (const auto& o : state.deposed()) out.insert(o.provider_alias);
    }
    return {out.begin(), out.end()};
  }

  // ---- processes of a walk, one per provider configuration ----

  std::map<std::string, std::unique_ptr<Proc>> procs;

  bool StartAll(const std::vector<std::string>& aliases) {
    for (const auto& a : aliases) {
      auto p = Start();
      if (!p) return false;
      procs[a] = std::move(p);
    }
    return true;
  }

  void CloseAll() {
    for (auto& [a, p] : procs) Close(p);
    procs.clear();
  }

  Proc* ProcFor(const std::string& alias) {
    auto it = procs.find(alias);
    return it == procs.end() ? nullptr : it->second.get();
  }

  // ValidateProviderConfig and ConfigureProvider on the process of `alias`.
  bool Configure(const std::string& alias, bool known) {
    Proc* p = ProcFor(alias);
    Scope scope;
    scope.markers_known = known;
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

  // ---- reading stored state ----

  // UpgradeResourceState for a stored object; nullopt after reporting a problem.
  std::optional<Value> Upgrade(Proc& p, const ObjectState& o) {
    const value::Schema* sc = ResourceSchema(o.type);
    if (!sc) {
      Error("Invalid resource type", fmt::format("The provider {} does not support resource type {}.", Addr(), QuoteJson(o.type)), o.address);
      return std::nullopt;
    }
    if (o.schema_version > sc->version) {
      Error("Resource instance managed by newer provider version",
            fmt::format("The current state of {} was created by a newer provider version than is currently selected. "
                        "Upgrade the {} provider to work with this state.", o.address, Addr()),
            o.address);
      return std::nullopt;
    }
    server::UpgradeResourceStateRequest req;
    req.type_name = o.type;
    req.version = o.schema_version;
    req.raw_state.json = o.schema_version == sc->version ? StripRemoved(o.attributes_json, value::ImpliedType(sc->block))
                                                         : o.attributes_json;
    Record(p, "UpgradeResourceState", o.type);
    auto resp = p.p().UpgradeResourceState(Context::Background(), req);
    if (!Diags(resp.diagnostics, o.address)) return std::nullopt;
    Type t = value::ImpliedType(sc->block);
    Value v = resp.upgraded_state.type().IsDynamic() && resp.upgraded_state.IsNull() ? Value::Null(t) : resp.upgraded_state;
    // Terraform names the provider here by the local name its resource types start with.
    const std::string& name = d.options.provider_name;
    auto invalid = [&](const std::string& why) {
      Error("Invalid resource state upgrade",
            fmt::format("The {} provider upgraded the state for {} from a previous version, but produced an invalid result: {}.",
                        name, o.address, why),
            o.address);
    };
    auto conf = TestConformance(v, t);
    for (const auto& e : conf) invalid(e.Text());
    if (!conf.empty()) return std::nullopt;
    if (!v.IsWhollyKnown()) {
      invalid("The returned state contains unknown values");
      return std::nullopt;
    }
    for (const auto& wo : NonNullWriteOnly(sc->block, v)) {
      Error("Invalid resource state upgrade",
            fmt::format("While attempting to upgrade state of resource {}, the provider {} returned a value for the write-only "
                        "attribute \"{}{}\". Write-only attributes cannot be read back from the provider. This is a bug in "
                        "the provider, which should be reported in the provider's own issue tracker.",
                        o.address, QuoteJson(name), o.address, wo.ToString()),
            o.address);
      return std::nullopt;
    }
    return v;
  }

  // Removes attributes the current type no longer has (Terraform does this before an upgrade
  // at the same version).
  static std::string StripRemoved(const std::string& json, const Type& t) {
    auto j = ParseJson(json);
    if (!j.ok()) return json;
    std::function<void(Json&, const Type&)> strip = [&](Json& v, const Type& ty) {
      if (ty.kind() == value::TypeKind::kObject && v.IsObject()) {
        std::erase_if(v.members, [&](const auto& m) { return !ty.AttributeType(m.first); });
        for (auto& [k, mv] : v.members) strip(mv, *ty.AttributeType(k));
      } else if ((ty.kind() == value::TypeKind::kList || ty.kind() == value::TypeKind::kSet) && v.IsArray()) {
        for (auto& e : v.items) strip(e, ty.Element());
      } else if (ty.kind() == value::TypeKind::kMap && v.IsObject()) {
        for (auto& [k, mv] : v.members) strip(mv, ty.Element());
      }
    };
    strip(*j, t);
    return j->Dump();
  }

  // ReadResource; nullopt after a problem, a null value when the object is gone.
  struct Read {
    Value value;
    std::string private_;
  };
  std::optional<Read> Refresh(Proc& p, const std::string& address, const std::string& type, const Value& current,
                              const std::string& private_) {
    const value::Schema* sc = ResourceSchema(type);
    server::ReadResourceRequest req;
    req.type_name = type;
    req.current_state = current;
    req.private_ = private_;
    req.client_capabilities = caps;
    Record(p, "ReadResource", type);
    auto resp = p.p().ReadResource(Context::Background(), req);
    if (!Diags(resp.diagnostics, address)) return std::nullopt;
    if (resp.deferred) {
      Deferred(address);
      return std::nullopt;
    }
    Type t = value::ImpliedType(sc->block);
    Value v = resp.new_state.type().IsDynamic() && resp.new_state.IsNull() ? Value::Null(t) : resp.new_state;
    if (!v.IsWhollyKnown()) {
      auto unknown = UnknownPaths(v);
      Error("Provider produced invalid object",
            fmt::format("Provider {} planned an invalid value for {} during refresh: The returned state contains unknown "
                        "values.{}", QuoteJson(Addr()), address, kBug),
            address, unknown[0].ToAttributePath());
      return std::nullopt;
    }
    auto conf = TestConformance(v, t);
    for (const auto& e : conf) {
      Error("Provider produced invalid object",
            fmt::format("Provider {} planned an invalid value for {} during refresh: {}.{}", QuoteJson(Addr()), address, e.Text(), kBug),
            address, e.path.ToAttributePath());
    }
    if (!conf.empty()) return std::nullopt;
    bool changed = false;
    v = NormalizeNullBlocks(sc->block, v, &changed);
    if (changed) {
      Legacy(fmt::format("Provider {} produced an invalid new value containing null blocks for {} during refresh", QuoteJson(Addr()), QuoteJson(address)));
    }
    for (const auto& wo : NonNullWriteOnly(sc->block, v)) {
      Error("Provider produced invalid object",
            fmt::format("Provider {} returned a value for the write-only attribute \"{}{}\" during refresh. Write-only "
                        "attributes cannot be read back from the provider. This is a bug in the provider, which should be "
                        "reported in the provider's own issue tracker.", QuoteJson(ConfigAddr(p)), address, wo.ToString()),
            address, wo.ToAttributePath());
      return std::nullopt;
    }
    return Read{v, resp.private_};
  }

  // A stored object (upgraded to `current`) as the walk sees it: read when it refreshes.
  std::optional<Read> RefreshIf(bool refresh, Proc& p, const ObjectState& o, const Value& current) {
    if (!refresh) return Read{current, o.private_};
    return Refresh(p, o.address, o.type, current, o.private_);
  }

  // ---- planning ----

  std::optional<Value> ApplyIgnoreChanges(const ResourceBlock& r, const Value& config, const Value& prior) {
    if (prior.IsNull()) return config;
    if (r.ignore_all_changes) return prior;
    Value out = config;
    for (const auto& text : r.ignore_changes) {
      auto path = ParsePath(text);
      if (!path.ok()) {
        Error("Invalid ignore_changes rule", path.error().Message(), r.Address());
        return std::nullopt;
      }
      auto pv = path->Apply(prior);
      if (pv) out = WithValueAt(out, *path, *pv);
    }
    return out;
  }

  // Validate and plan a managed object: Terraform's plan() for one instance. `prior` is null for
  // a create (and for a tainted object); `previous` is the tainted object, if any.
  bool PlanManaged(Proc& p, const ResourceBlock& r, const Value& prior, const std::string& prior_private,
                   const Value& config_in, bool tainted, bool force_replace, Planned& out, bool apply_time) {
    const std::string address = r.Address();
    const value::Schema* sc = ResourceSchema(r.type);
    const Type t = value::ImpliedType(sc->block);
    Record(p, "ValidateResourceConfig", r.type);
    auto vr = p.p().ValidateResourceConfig(Context::Background(), {r.type, config_in, caps});
    if (!Diags(vr.diagnostics, address)) return false;

    auto config = ApplyIgnoreChanges(r, config_in, prior);
    if (!config) return false;
    Value proposed = ProposedNew(sc->block, prior, *config);
    server::PlanResourceChangeRequest req;
    req.type_name = r.type;
    req.prior_state = prior;
    req.proposed_new_state = proposed;
    req.config = *config;
    req.prior_private = prior_private;
    req.client_capabilities = caps;
    Record(p, "PlanResourceChange", r.type);
    auto resp = p.p().PlanResourceChange(Context::Background(), req);
    if (!Diags(resp.diagnostics, address)) return false;
    if (resp.deferred) {
      Deferred(address);
      return false;
    }
    Value planned = resp.planned_state;
    if (!PlanChecks(p, sc->block, t, prior, *config, planned, resp.legacy_type_system, address)) return false;

    // requires_replace counts only where the value changes (or may change).
    std::vector<AttributePath> req_rep;
    if (!prior.IsNull()) {
      for (const auto& path : resp.requires_replace) {
        auto pv = path.Apply(prior);
        auto nv = path.Apply(planned);
        if (!pv && !nv) {
          Error("Provider produced invalid plan",
                fmt::format("Provider {} has indicated \"requires replacement\" on {} for a non-existent attribute path {}.{}",
                            QuoteJson(Addr()), address, GoString(path), kBug),
                address, path);
          return false;
        }
        Value a = pv ? *pv : Value::Null(nv->type());
        Value b = nv ? *nv : Value::Null(pv->type());
        if (Equals(a, b) != Tri::kTrue || IsWriteOnlyPath(sc->block, path)) req_rep.push_back(path);
      }
    }
    Action action;
    if (prior.IsNull()) {
      action = Action::kCreate;
    } else if (force_replace || !req_rep.empty()) {
      action = r.create_before_destroy ? Action::kCreateThenDelete : Action::kDeleteThenCreate;
    } else if (Equals(planned, prior) == Tri::kTrue) {
      action = Action::kNoOp;
    } else {
      action = Action::kUpdate;
    }
    std::string planned_private = resp.planned_private;

    if (IsReplace(action)) {
      // Plan again as a create, so computed values of the new object can be unknown.
      Value null_prior = Value::Null(t);
      server::PlanResourceChangeRequest again;
      again.type_name = r.type;
      again.prior_state = null_prior;
      again.proposed_new_state = ProposedNew(sc->block, null_prior, config_in);
      again.config = config_in;
      again.prior_private = planned_private;
      again.client_capabilities = caps;
      Record(p, "PlanResourceChange", r.type);
      auto resp2 = p.p().PlanResourceChange(Context::Background(), again);
      if (resp2.diagnostics.HasError()) {
        Diags(resp2.diagnostics, address);
        return false;
      }
      planned = resp2.planned_state;
      planned_private = resp2.planned_private;
      auto conf = TestConformance(planned, t);
      for (const auto& e : conf) {
        Error("Provider produced invalid plan",
              fmt::format("Provider {} planned an invalid value for {}{}: {}.{}", QuoteJson(Addr()), address,
                          e.path.ToString(), e.message, kBug),
              address, e.path.ToAttributePath());
      }
      if (!conf.empty()) return false;
    }
    if (tainted && action == Action::kCreate) {
      action = r.create_before_destroy ? Action::kCreateThenDelete : Action::kDeleteThenCreate;
    }
    (void)apply_time;
    out.address = address;
    out.type = r.type;
    out.alias = r.provider_alias;
    out.action = action;
    out.after = planned;
    out.config = config_in;
    out.planned_private = planned_private;
    out.requires_replace = req_rep;
    out.create_before_destroy = r.create_before_destroy;
    return true;
  }

  // Terraform's checks of a planned value, in its order: write-only attributes null, conformance
  // to the schema type, then AssertPlanValid.
  bool PlanChecks(const Proc& p, const value::Block& block, const Type& t, const Value& prior, const Value& config,
                  const Value& planned, bool legacy, const std::string& address) {
    auto wo = NonNullWriteOnly(block, planned);
    for (const auto& path : wo) {
      Error("Provider produced invalid plan",
            fmt::format("Provider {} returned a value for the write-only attribute \"{}{}\" during planning. Write-only "
                        "attributes cannot be read back from the provider. This is a bug in the provider, which should be "
                        "reported in the provider's own issue tracker.", QuoteJson(ConfigAddr(p)), address, path.ToString()),
            address, path.ToAttributePath());
    }
    if (!wo.empty()) return false;
    auto conf = TestConformance(planned, t);
    for (const auto& e : conf) {
      Error("Provider produced invalid plan",
            fmt::format("Provider {} planned an invalid value for {}.{}", QuoteJson(Addr()), e.Prefixed(address), kBug),
            address, e.path.ToAttributePath());
    }
    if (!conf.empty()) return false;
    auto errs = AssertPlanValid(block, prior, config, planned);
    if (errs.empty()) return true;
    if (legacy) {
      std::string text = fmt::format(
          "Provider {} produced an invalid plan for {}, but we are tolerating it because it is using the legacy plugin "
          "SDK.\n    The following problems may be the cause of any confusing errors from downstream operations:",
          QuoteJson(Addr()), address);
      for (const auto& e : errs) text += "\n      - " + e.Text();
      Legacy(std::move(text));
      return true;
    }
    for (const auto& e : errs) {
      Error("Provider produced invalid plan",
            fmt::format("Provider {} planned an invalid value for {}.{}", QuoteJson(Addr()), e.Prefixed(address), kBug),
            address, e.path.ToAttributePath());
    }
    return false;
  }

  // PlanResourceChange for a destroy when the provider asked for it; Terraform plans it
  // itself otherwise.
  bool PlanDestroy(Proc& p, const std::string& address, const std::string& type, const Value& prior,
                   const std::string& prior_private, Planned& out) {
    out.action = Action::kDelete;
    out.after = Value::Null(prior.type());
    out.planned_private = prior_private;
    if (!schema->server_capabilities.plan_destroy || prior.IsNull()) return true;
    server::PlanResourceChangeRequest req;
    req.type_name = type;
    req.prior_state = prior;
    req.proposed_new_state = Value::Null(prior.type());
    req.config = Value::Null(prior.type());
    req.prior_private = prior_private;
    req.client_capabilities = caps;
    Record(p, "PlanResourceChange", type);
    auto resp = p.p().PlanResourceChange(Context::Background(), req);
    if (!Diags(resp.diagnostics, address)) return false;
    if (!resp.planned_state.IsNull()) {
      Error("Provider produced invalid plan",
            fmt::format("Provider {} planned a non-null destroy value for {}.{}", QuoteJson(Addr()), address, kBug), address);
      return false;
    }
    out.planned_private = resp.planned_private;
    return true;
  }

  // ---- applying ----

  struct Applied {
    Value value;
    std::string private_;
    bool ok = false;
  };

  Applied ApplyOne(Proc& p, const std::string& address, const std::string& type, Action action, const Value& prior,
                   const Value& planned, const Value& config, const std::string& planned_private) {
    const value::Schema* sc = ResourceSchema(type);
    const Type t = value::ImpliedType(sc->block);
    server::ApplyResourceChangeRequest req;
    req.type_name = type;
    req.prior_state = prior;
    req.planned_state = planned;
    req.config = config;
    req.planned_private = planned_private;
    Record(p, "ApplyResourceChange", type);
    auto resp = p.p().ApplyResourceChange(Context::Background(), req);
    Applied out;
    bool ok = Diags(resp.diagnostics, address);
    Value v = resp.new_state.type().IsDynamic() && resp.new_state.IsNull() ? Value::Null(t) : resp.new_state;
    out.private_ = resp.private_;
    auto conf = TestConformance(v, t);
    for (const auto& e : conf) {
      Error("Provider produced invalid object",
            fmt::format("Provider {} produced an invalid value after apply for {}. The result cannot not be saved in the "
                        "Terraform state.{}", QuoteJson(ConfigAddr(p)), e.Prefixed(address), kBug),
            address, e.path.ToAttributePath());
    }
    if (!conf.empty()) {
      out.value = action == Action::kDelete ? Value::Null(t) : prior;
      return out;
    }
    for (const auto& wo : NonNullWriteOnly(sc->block, v)) {
      ok = false;
      Error("Provider produced invalid object",
            fmt::format("Provider {} returned a value for the write-only attribute \"{}{}\" after apply. Write-only "
                        "attributes cannot be read back from the provider. This is a bug in the provider, which should be "
                        "reported in the provider's own issue tracker.", QuoteJson(ConfigAddr(p)), address, wo.ToString()),
            address, wo.ToAttributePath());
    }
    if (!v.IsWhollyKnown()) {
      ok = false;
      auto unknown = UnknownPaths(v);
      Error("Provider returned invalid result object after apply",
            fmt::format("After the apply operation, the provider still indicated an unknown value for {}. All values must "
                        "be known after apply, so this is always a bug in the provider and should be reported in the "
                        "provider's own repository. Terraform will still save the other known object values in the state.",
                        address + unknown[0].ToString()),
            address, unknown[0].ToAttributePath());
      v = UnknownAsNull(v);
    }
    if (ok && action != Action::kDelete) {
      auto errs = AssertObjectCompatible(sc->block, planned, v);
      if (!errs.empty()) {
        if (resp.legacy_type_system) {
          std::string text = fmt::format(
              "Provider {} produced an unexpected new value for {}, but we are tolerating it because it is using the "
              "legacy plugin SDK.\n    The following problems may be the cause of any confusing errors from downstream "
              "operations:", QuoteJson(ConfigAddr(p)), address);
          for (const auto& e : errs) text += "\n      - " + e.Text();
          if (!Tolerate(sc->block, address, std::move(text))) ok = false;
        } else {
          ok = false;
          for (const auto& e : errs) {
            Error("Provider produced inconsistent result after apply",
                  fmt::format("When applying changes to {}, provider {} produced an unexpected new value: {}.{}", address,
                              QuoteJson(ConfigAddr(p)), e.Text(), kBug),
                  address, e.path.ToAttributePath());
          }
        }
      }
    }
    if (ok) {
      if (action == Action::kDelete && !v.IsNull()) {
        ok = false;
        Error("Provider returned invalid result object after apply",
              fmt::format("After applying a Delete plan, the provider returned a non-null object for {}. Destroying should "
                          "always produce a null value, so this is always a bug in the provider and should be reported in "
                          "the provider's own repository. Terraform will still save this errant object in the state for "
                          "debugging and recovery.", address),
              address);
      }
      if (action != Action::kDelete && v.IsNull()) {
        ok = false;
        Error("Provider returned invalid result object after apply",
              fmt::format("After applying a {} plan, the provider returned a null object for {}. Only destroying should "
                          "always produce a null value, so this is always a bug in the provider and should be reported in "
                          "the provider's own repository.", ActionName(action), address),
              address);
      }
    }
    // With errors and no object, the prior object stays.
    if (!ok && v.IsNull() && action != Action::kDelete && resp.diagnostics.HasError()) v = prior;
    out.value = v;
    out.ok = ok;
    return out;
  }

  // ---- data sources ----

  // ReadDataSource with Terraform's checks; nullopt after a problem.
  std::optional<Value> ReadData(Proc& p, const ResourceBlock& r, const Value& config) {
    const value::Schema* sc = DataSchema(r.type);
    const std::string address = r.Address();
    Record(p, "ValidateDataResourceConfig", r.type);
    auto vr = p.p().ValidateDataResourceConfig(Context::Background(), {r.type, config});
    if (!Diags(vr.diagnostics, address)) return std::nullopt;
    server::ReadDataSourceRequest req;
    req.type_name = r.type;
    req.config = config;
    req.client_capabilities = caps;
    Record(p, "ReadDataSource", r.type);
    auto resp = p.p().ReadDataSource(Context::Background(), req);
    if (!Diags(resp.diagnostics, address)) return std::nullopt;
    if (resp.deferred) {
      Deferred(address);
      return std::nullopt;
    }
    Type t = value::ImpliedType(sc->block);
    Value v = resp.state.type().IsDynamic() && resp.state.IsNull() ? Value::Null(t) : resp.state;
    auto conf = TestConformance(v, t);
    for (const auto& e : conf) {
      Error("Provider produced invalid object",
            fmt::format("Provider {} produced an invalid value for {}.{}", QuoteJson(ConfigAddr(p)), e.Prefixed(address), kBug),
            address, e.path.ToAttributePath());
    }
    if (!conf.empty()) return std::nullopt;
    if (v.IsNull()) {
      Error("Provider produced null object",
            fmt::format("Provider {} produced a null value for {}.{}", QuoteJson(ConfigAddr(p)), address, kBug), address);
      return std::nullopt;
    }
    if (!v.IsWhollyKnown()) {
      auto unknown = UnknownPaths(v);
      Error("Provider produced invalid object",
            fmt::format("Provider {} produced a value for {} that is not wholly known.{}", QuoteJson(ConfigAddr(p)), address, kBug),
            address, unknown[0].ToAttributePath());
      return std::nullopt;
    }
    return v;
  }

  // What Terraform plans for a data source it cannot read yet: computed values unknown.
  static Value DataPlaceholder(const value::Block& block, const Value& config) {
    if (config.IsNull() || !config.IsKnown()) return config;
    Value out = config;
    for (const auto& a : block.attributes) {
      if (a.computed && config.GetAttr(a.name).IsNull()) out = out.WithAttr(a.name, Value::Unknown(config.GetAttr(a.name).type()));
    }
    for (const auto& nb : block.block_types) {
      Value bv = config.GetAttr(nb.type_name);
      if (nb.nesting == value::NestingMode::kSingle || nb.nesting == value::NestingMode::kGroup) {
        out = out.WithAttr(nb.type_name, DataPlaceholder(*nb.block, bv));
      }
    }
    return out;
  }

  // ---- stored objects ----

  ObjectState Store(const std::string& address, const std::string& type, const std::string& alias, const Value& v,
                    const std::string& private_, const std::vector<std::string>& deps, bool cbd, bool data) {
    ObjectState o;
    o.address = address;
    o.type = type;
    o.provider_alias = alias;
    const value::Schema* sc = data ? DataSchema(type) : ResourceSchema(type);
    o.schema_version = data ? 0 : sc->version;
    auto json = value::EncodeJSON(UnknownAsNull(v), value::ImpliedType(sc->block));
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

  std::vector<std::string> Dependencies(const ResourceBlock& r) const {
    std::set<std::string> refs;
    CollectReferences(r.body, refs);
    for (const auto& dep : r.depends_on) refs.insert(dep);
    return {refs.begin(), refs.end()};
  }

  // Graph edges: the nodes of the objects a block refers to.
  std::set<std::string> NodeDeps(const ResourceBlock& r) const {
    std::set<std::string> out;
    for (const auto& dep : Dependencies(r)) out.insert(dep);
    out.insert(ProviderLabel(r.provider_alias));
    return out;
  }

  void TakeLogTail() {
    if (run.ok()) return;
    auto lines = d.logs->Lines();
    size_t from = lines.size() > 40 ? lines.size() - 40 : 0;
    run.log_tail_.assign(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end());
  }
};

// ---- walks ----

std::optional<Walk::Read> Import(Walk& w, Proc& p, const std::string& address, const std::string& type,
                                 const std::string& id);

namespace {

bool LoadSchemaWalk(Walk& w) {
  auto p = w.Start();
  if (!p) return false;
  Walk::Close(p);
  return true;
}

bool ValidateWalk(Walk& w) {
  if (!w.StartAll(w.Aliases(false))) return false;
  std::vector<Node> nodes;
  Scope scope = w.ValidateScope();
  for (const auto& [alias, proc] : w.procs) {
    const ProviderBlock* pb = w.cfg.Provider(alias);
    if (!pb || pb->body.members.empty()) continue;
    Proc* p = proc.get();
    std::string a = alias;
    nodes.push_back(Node{w.ProviderLabel(alias), {}, [&w, p, a, scope] {
                           auto config = w.ProviderConfig(a, scope);
                           if (!config) return false;
                           w.Record(*p, "ValidateProviderConfig");
                           auto v = p->p().ValidateProviderConfig(Context::Background(), {*config});
                           return w.Diags(v.diagnostics, w.ProviderLabel(a));
                         }});
  }
  for (const auto& r : w.cfg.resources) {
    Proc* p = w.ProcFor(r.provider_alias);
    const ResourceBlock* rb = &r;
    // As in Terraform's graph, a resource waits for its provider's node (and is skipped when that fails).
    nodes.push_back(Node{r.Address(), {w.ProviderLabel(r.provider_alias)}, [&w, p, rb, scope] {
                           bool data = rb->mode == ResourceBlock::Mode::kData;
                           const value::Schema* sc = data ? w.DataSchema(rb->type) : w.ResourceSchema(rb->type);
                           if (!sc) {
                             w.Error(data ? "Invalid data source" : "Invalid resource type",
                                     fmt::format("The provider {} does not support {} {}.", w.Addr(),
                                                 data ? "data source" : "resource type", QuoteJson(rb->type)),
                                     rb->Address());
                             return false;
                           }
                           auto config = w.Eval(rb->body, sc->block, scope, rb->Address());
                           if (!config) return false;
                           if (data) {
                             w.Record(*p, "ValidateDataResourceConfig", rb->type);
                             return w.Diags(p->p().ValidateDataResourceConfig(Context::Background(), {rb->type, *config}).diagnostics, rb->Address());
                           }
                           w.Record(*p, "ValidateResourceConfig", rb->type);
                           return w.Diags(p->p().ValidateResourceConfig(Context::Background(), {rb->type, *config, w.caps}).diagnostics, rb->Address());
                         }});
  }
  for (const auto& a : w.cfg.actions) {
    Proc* p = w.ProcFor(a.provider_alias);
    const ActionBlock* ab = &a;
    nodes.push_back(Node{a.Address(), {w.ProviderLabel(a.provider_alias)}, [&w, p, ab, scope] {
                           const value::Schema* sc = w.ActionSchema(ab->type);
                           if (!sc) {
                             w.Error("Invalid action type", fmt::format("The provider {} does not support action type {}.", w.Addr(), QuoteJson(ab->type)), ab->Address());
                             return false;
                           }
                           auto config = w.Eval(ab->config, sc->block, scope, ab->Address());
                           if (!config) return false;
                           w.Record(*p, "ValidateActionConfig", ab->type);
                           return w.Diags(p->p().ValidateActionConfig(Context::Background(), {ab->type, *config}).diagnostics, ab->Address());
                         }});
  }
  RunGraph(nodes, w.d.options.parallelism);
  w.CloseAll();
  return w.run.ok();
}

struct PlanWalkOptions {
  bool refresh = true;
  bool refresh_only = false;
  bool destroy = false;
  std::set<std::string> replace;
};

// The plan walk; fills `planned` and `refreshed` (the prior state for the apply walk).
bool PlanWalk(Walk& w, const PlanWalkOptions& o, std::vector<Planned>& planned, State& refreshed) {
  if (!w.StartAll(w.Aliases(true))) return false;
  std::mutex mu;
  std::vector<Node> nodes;
  for (const auto& [alias, proc] : w.procs) {
    std::string a = alias;
    nodes.push_back(Node{w.ProviderLabel(alias), {}, [&w, a] { return w.Configure(a, false); }});
  }
  std::set<std::string> pending_changes;  // addresses with planned changes, for data sources
  auto add = [&](Planned p) {
    std::lock_guard<std::mutex> lock(mu);
    if (p.action != Action::kNoOp) pending_changes.insert(p.address);
    planned.push_back(std::move(p));
  };
  auto keep = [&](ObjectState os) {
    std::lock_guard<std::mutex> lock(mu);
    refreshed.Set(std::move(os));
  };
  auto drop = [&](const std::string& address) {  // read and found gone
    std::lock_guard<std::mutex> lock(mu);
    refreshed.Remove(address);
  };
  Scope scope = w.ValuesScope(false);

  // Objects in configuration.
  for (const auto& r : w.cfg.resources) {
    const ResourceBlock* rb = &r;
    if (r.mode == ResourceBlock::Mode::kData) {
      if (o.destroy) continue;
      nodes.push_back(Node{r.Address(), w.NodeDeps(r), [&, rb, scope] {
                             Proc* p = w.ProcFor(rb->provider_alias);
                             const value::Schema* sc = w.DataSchema(rb->type);
                             if (!sc) {
                               w.Error("Invalid data source", fmt::format("The provider {} does not support data source {}.", w.Addr(), QuoteJson(rb->type)), rb->Address());
                               return false;
                             }
                             auto config = w.Eval(rb->body, sc->block, scope, rb->Address());
                             if (!config) return false;
                             bool deps_pending = false;
                             {
                               std::lock_guard<std::mutex> lock(mu);
                               for (const auto& dep : w.Dependencies(*rb)) deps_pending |= pending_changes.count(dep) > 0;
                             }
                             Planned pl;
                             pl.address = rb->Address();
                             pl.type = rb->type;
                             pl.alias = rb->provider_alias;
                             pl.data = true;
                             pl.config = *config;
                             pl.dependencies = w.Dependencies(*rb);
                             if (config->IsWhollyKnown() && !deps_pending) {
                               auto v = w.ReadData(*p, *rb, *config);
                               if (!v) return false;
                               pl.action = Action::kNoOp;
                               pl.after = *v;
                               w.SetValue(pl.address, *v);
                               keep(w.Store(pl.address, rb->type, rb->provider_alias, *v, "", pl.dependencies, false, true));
                             } else {
                               pl.action = Action::kRead;
                               pl.after = Walk::DataPlaceholder(sc->block, *config);
                               w.SetValue(pl.address, pl.after);
                             }
                             if (!o.refresh_only || pl.action == Action::kNoOp) add(std::move(pl));
                             return true;
                           }});
      continue;
    }
    nodes.push_back(Node{r.Address(), w.NodeDeps(r), [&, rb, scope] {
                           Proc* p = w.ProcFor(rb->provider_alias);
                           const std::string address = rb->Address();
                           const value::Schema* sc = w.ResourceSchema(rb->type);
                           if (!sc) {
                             w.Error("Invalid resource type", fmt::format("The provider {} does not support resource type {}.", w.Addr(), QuoteJson(rb->type)), address);
                             return false;
                           }
                           const Type t = value::ImpliedType(sc->block);
                           Value prior = Value::Null(t);
                           std::string prior_private;
                           bool tainted = false;
                           bool importing = false;
                           const ObjectState* stored = w.state.Find(address);
                           if (stored) {
                             auto up = w.Upgrade(*p, *stored);
                             if (!up) return false;
                             prior = *up;
                             prior_private = stored->private_;
                             tainted = stored->tainted;
                             if (o.refresh) {
                               auto rd = w.Refresh(*p, address, rb->type, prior, prior_private);
                               if (!rd) return false;
                               prior = rd->value;
                               prior_private = rd->private_;
                               tainted = tainted && !prior.IsNull();  // gone: a plain create
                             }
                           } else if (!o.destroy) {
                             for (const auto& im : w.cfg.imports) {
                               if (im.to != address) continue;
                               auto imported = Import(w, *p, address, rb->type, im.id);
                               if (!imported) return false;
                               prior = imported->value;
                               prior_private = imported->private_;
                               importing = true;
                             }
                           }
                           if (!prior.IsNull() || (stored && stored->tainted)) {
                             ObjectState os = stored ? *stored : ObjectState{};
                             if (!stored) {
                               os = w.Store(address, rb->type, rb->provider_alias, prior, prior_private, w.Dependencies(*rb),
                                            rb->create_before_destroy, false);
                             } else if (!prior.IsNull()) {
                               os = w.Store(address, rb->type, stored->provider_alias, prior, prior_private, stored->dependencies,
                                            stored->create_before_destroy, false);
                               os.tainted = stored->tainted;
                             }
                             if (!prior.IsNull()) keep(os);
                           }
                           if (stored && prior.IsNull()) drop(address);
                           Planned pl;
                           pl.address = address;
                           pl.type = rb->type;
                           pl.alias = rb->provider_alias;
                           pl.prior = prior;
                           pl.prior_private = prior_private;
                           pl.tainted = tainted;
                           pl.importing = importing;
                           pl.dependencies = w.Dependencies(*rb);
                           if (o.refresh_only) {
                             pl.action = Action::kNoOp;
                             pl.after = prior;
                             w.SetValue(address, prior);
                             add(std::move(pl));
                             return true;
                           }
                           auto prevent = [&] {
                             w.Error("Instance cannot be destroyed",
                                     fmt::format("Resource {} has lifecycle.prevent_destroy set, but the plan calls for this "
                                                 "resource to be destroyed. To avoid this error and continue with the plan, "
                                                 "either disable lifecycle.prevent_destroy or reduce the scope of the plan "
                                                 "using the -target option.", address),
                                     address);
                             return false;
                           };
                           if (o.destroy) {
                             if (prior.IsNull()) return true;
                             if (rb->prevent_destroy) return prevent();
                             if (!w.PlanDestroy(*p, address, rb->type, prior, prior_private, pl)) return false;
                             add(std::move(pl));
                             return true;
                           }
                           auto config = w.Eval(rb->body, sc->block, scope, address);
                           if (!config) return false;
                           // A tainted object is planned as a create, without its private bytes.
                           Value plan_prior = tainted ? Value::Null(t) : prior;
                           if (!w.PlanManaged(*p, *rb, plan_prior, tainted ? "" : prior_private, *config, tainted,
                                              o.replace.count(address) > 0 && !prior.IsNull(), pl, false)) {
                             return false;
                           }
                           if (rb->prevent_destroy && IsReplace(pl.action)) return prevent();
                           w.SetValue(address, pl.after);
                           add(std::move(pl));
                           return true;
                         }});
  }

  // Objects only in state. Terraform plans an orphan's destroy before it reads the object (even
  // in a refresh-only plan, which keeps only what the destroy plan said); the change shows the
  // object as stored, and a read that finds it gone drops the change but not what the plan said.
  for (const auto& [address, os] : w.state.objects()) {
    if (w.cfg.Resource(address)) continue;
    const ObjectState* so = &os;
    nodes.push_back(Node{"orphan " + address, {w.ProviderLabel(os.provider_alias)}, [&, so] {
                           if (so->IsData()) {
                             return true;  // data sources simply leave the state
                           }
                           Proc* p = w.ProcFor(so->provider_alias);
                           auto up = w.Upgrade(*p, *so);
                           if (!up) return false;
                           Planned pl;
                           pl.address = so->address;
                           pl.type = so->type;
                           pl.alias = so->provider_alias;
                           pl.prior = *up;
                           pl.prior_private = so->private_;
                           pl.dependencies = so->dependencies;
                           if (!w.PlanDestroy(*p, so->address, so->type, *up, so->private_, pl)) return false;
                           auto rd = w.RefreshIf(o.refresh, *p, *so, *up);
                           if (!rd) return false;
                           const Value& prior = rd->value;
                           const std::string& priv = rd->private_;
                           if (prior.IsNull()) {
                             drop(so->address);
                             return true;
                           }
                           ObjectState kept = w.Store(so->address, so->type, so->provider_alias, prior, priv, so->dependencies,
                                                      so->create_before_destroy, false);
                           kept.tainted = so->tainted;
                           keep(kept);
                           if (o.refresh_only) {
                             pl.action = Action::kNoOp;
                             pl.prior = prior;
                             pl.prior_private = priv;
                             pl.after = prior;
                           }
                           add(std::move(pl));
                           return true;
                         }});
  }
  // Deposed objects are read (Terraform reads them before their destroy plan) and destroyed.
  // What the refreshed state keeps of each: the object as read, nothing once it is gone.
  std::vector<std::optional<ObjectState>> deposed(w.state.deposed().begin(), w.state.deposed().end());
  for (size_t i = 0; i < w.state.deposed().size(); ++i) {
    const ObjectState* so = &w.state.deposed()[i];
    nodes.push_back(Node{fmt::format("deposed {} {}", so->address, i), {w.ProviderLabel(so->provider_alias)}, [&, so, i] {
                           Proc* p = w.ProcFor(so->provider_alias);
                           auto up = w.Upgrade(*p, *so);
                           if (!up) return false;
                           auto rd = w.RefreshIf(o.refresh, *p, *so, *up);
                           if (!rd) return false;
                           const Value& prior = rd->value;
                           const std::string& priv = rd->private_;
                           {
                             std::lock_guard<std::mutex> lock(mu);
                             if (prior.IsNull()) {
                               deposed[i].reset();
                             } else {
                               deposed[i] = w.Store(so->address, so->type, so->provider_alias, prior, priv, so->dependencies,
                                                    so->create_before_destroy, false);
                             }
                           }
                           if (prior.IsNull() || o.refresh_only) return true;
                           Planned pl;
                           pl.address = so->address;
                           pl.type = so->type;
                           pl.alias = so->provider_alias;
                           pl.prior = prior;
                           pl.prior_private = priv;
                           pl.deposed = true;
                           if (!w.PlanDestroy(*p, so->address, so->type, prior, priv, pl)) return false;
                           add(std::move(pl));
                           return true;
                         }});
  }
  RunGraph(nodes, w.d.options.parallelism);
  w.CloseAll();
  refreshed.deposed().clear();
  for (auto& d : deposed) {
    if (d) refreshed.deposed().push_back(std::move(*d));
  }
  std::sort(planned.begin(), planned.end(), [](const Planned& a, const Planned& b) { return a.address < b.address; });
  for (const auto& pl : planned) {
    Change c;
    c.deposed = pl.deposed;
    c.address = pl.address;
    c.action = pl.action;
    c.before = pl.prior;
    c.after = pl.after;
    c.requires_replace = pl.requires_replace;
    c.importing = pl.importing;
    w.AddChange(std::move(c));
  }
  return w.run.ok();
}

}  // namespace

// ImportResourceState with the checks both forms of import make; nullopt after a problem.
std::optional<server::ImportResourceStateResponse> ImportCall(Walk& w, Proc& p, const std::string& address,
                                                              const std::string& type, const std::string& id) {
  w.Record(p, "ImportResourceState", type);
  auto resp = p.p().ImportResourceState(Context::Background(), {type, id, w.caps});
  if (!w.Diags(resp.diagnostics, address)) return std::nullopt;
  return resp;
}

// Whether an imported object conforms to its type; reports it when not.
bool ImportedConforms(Walk& w, const std::string& address, const Value& state, const Type& t) {
  auto conf = TestConformance(state, t);
  if (conf.empty()) return true;
  w.Error("Provider produced invalid object", fmt::format("Provider {} produced an invalid value for import of {}.{}",
                                                          QuoteJson(w.Addr()), conf[0].Prefixed(address), kBug),
          address);
  return false;
}

// ReadResource after an import; a gone object is Terraform's error.
std::optional<Walk::Read> ReadImported(Walk& w, Proc& p, const std::string& address, const std::string& type,
                                       const Value& state, const std::string& private_) {
  auto rd = w.Refresh(p, address, type, state, private_);
  if (!rd) return std::nullopt;
  if (rd->value.IsNull()) {
    w.Error("Cannot import non-existent remote object",
            fmt::format("While attempting to import an existing object to {}, the provider detected that no object "
                        "exists with the given id. Only pre-existing objects can be imported; check that the id is "
                        "correct and that it is associated with the provider's configured region or endpoint, or use "
                        "\"terraform apply\" to create a new remote object for this resource.", QuoteJson(address)),
            address);
    return std::nullopt;
  }
  return rd;
}

// An import block: exactly one object, checked, then read. The missing spaces in two of the
// details are Terraform's.
std::optional<Walk::Read> Import(Walk& w, Proc& p, const std::string& address, const std::string& type,
                                 const std::string& id) {
  auto resp = ImportCall(w, p, address, type, id);
  if (!resp) return std::nullopt;
  auto fail = [&](std::string summary, std::string detail) {
    w.Error(std::move(summary), std::move(detail), address);
    return std::nullopt;
  };
  if (resp->deferred) {
    w.Deferred(address);
    return std::nullopt;
  }
  if (resp->imported_resources.size() > 1) {
    return fail("Multiple import states not supported",
                fmt::format("While attempting to import with ID {}, the provider returned multiple resource instance states. "
                            "This is not currently supported.", id));
  }
  if (resp->imported_resources.empty()) {
    return fail("Import returned no resources", fmt::format("While attempting to import with ID {}, the providerreturned no instance states.", id));
  }
  const auto& im = resp->imported_resources[0];
  const value::Schema* sc = w.ResourceSchema(type);  // the target's type, whatever the answer names
  Type t = value::ImpliedType(sc->block);
  Value state = im.state.type().IsDynamic() && im.state.IsNull() ? Value::Null(t) : im.state;
  if (state.IsNull()) {
    return fail("Import returned null resource",
                fmt::format("While attempting to import with ID {}, the providerreturned an instance with no state.", id));
  }
  if (!ImportedConforms(w, address, state, t)) return std::nullopt;
  for (const auto& wo : NonNullWriteOnly(sc->block, state)) {
    return fail("Import returned a non-null value for a write-only attribute",
                fmt::format("While attempting to import with ID {}, the provider {} returned a value for the write-only "
                            "attribute \"{}{}\". Write-only attributes cannot be read back from the provider. This is a bug "
                            "in the provider, which should be reported in the provider's own issue tracker.",
                            id, QuoteJson(w.ConfigAddr(p)), address, wo.ToString()));
  }
  return ReadImported(w, p, address, type, state, im.private_);
}

// The legacy import command checks less: a deferral is ignored, no object is no error, and every
// object is imported, each under the address with its own type, "-1", "-2", ... added to the name
// of a repeated one.
std::optional<std::vector<std::pair<std::string, Walk::Read>>> ImportLegacy(Walk& w, Proc& p, const std::string& address,
                                                                           const std::string& type,
                                                                           const std::string& id) {
  auto resp = ImportCall(w, p, address, type, id);
  if (!resp) return std::nullopt;
  const value::Schema* target = w.ResourceSchema(type);
  bool ok = true;
  for (const auto& im : resp->imported_resources) {
    for (const auto& wo : NonNullWriteOnly(target->block, im.state)) {
      w.Error("Import returned a non-null value for a write-only attribute",
              fmt::format("Provider {} returned a value for the write-only attribute \"{}{}\" during import. Write-only "
                          "attributes cannot be read back from the provider. This is a bug in the provider, which should be "
                          "reported in the provider's own issue tracker.", QuoteJson(w.ConfigAddr(p)), address, wo.ToString()),
              address);
      ok = false;
    }
  }
  if (!ok) return std::nullopt;
  const std::string name = address.substr(address.find('.') + 1);
  std::map<std::string, int> seen;
  std::vector<std::pair<std::string, Walk::Read>> out;
  for (const auto& im : resp->imported_resources) {
    std::string at = im.type_name + "." + name;
    if (int n = seen[at]++; n > 0) at += fmt::format("-{}", n);
    const value::Schema* sc = w.ResourceSchema(im.type_name);
    if (!sc) {
      w.Error("Unknown resource type", fmt::format("The provider does not support resource type {}.", QuoteJson(im.type_name)), at);
      return std::nullopt;
    }
    Type t = value::ImpliedType(sc->block);
    Value state = im.state.type().IsDynamic() && im.state.IsNull() ? Value::Null(t) : im.state;
    if (!ImportedConforms(w, at, state, t)) return std::nullopt;
    auto rd = ReadImported(w, p, at, im.type_name, state, im.private_);
    if (!rd) return std::nullopt;
    out.emplace_back(at, std::move(*rd));
  }
  return out;
}

namespace {

// The apply walk over a saved plan.
bool ApplyWalk(Walk& w, std::vector<Planned>& planned, State& prior_state) {
  std::set<std::string> aliases;
  for (const auto& a : w.Aliases(true)) aliases.insert(a);
  if (!w.StartAll({aliases.begin(), aliases.end()})) return false;
  std::mutex mu;
  State& out = prior_state;  // becomes the new state
  std::vector<Node> nodes;
  for (const auto& [alias, proc] : w.procs) {
    std::string a = alias;
    nodes.push_back(Node{w.ProviderLabel(alias), {}, [&w, a] { return w.Configure(a, true); }});
  }
  Scope scope = w.ValuesScope(true);
  // Referenced objects read from the state before anything changes.
  for (const auto& [address, os] : prior_state.objects()) {
    const value::Schema* sc = os.IsData() ? w.DataSchema(os.type) : w.ResourceSchema(os.type);
    if (!sc) continue;
    auto v = value::DecodeJSON(os.attributes_json, value::ImpliedType(sc->block));
    if (v.ok()) w.SetValue(address, *v);
  }
  auto set_state = [&](ObjectState os) {
    std::lock_guard<std::mutex> lock(mu);
    out.Set(std::move(os));
  };
  auto remove_state = [&](const std::string& address) {
    std::lock_guard<std::mutex> lock(mu);
    out.Remove(address);
  };

  // Deletes wait for the deletes of the objects that depend on them.
  std::map<std::string, std::set<std::string>> delete_deps;
  for (const auto& pl : planned) {
    if (pl.action != Action::kDelete) continue;
    for (const auto& dep : pl.dependencies) delete_deps[dep].insert("delete " + pl.address);
  }

  for (auto& pl : planned) {
    Planned* plp = &pl;
    if (pl.action == Action::kNoOp) continue;
    if (pl.action == Action::kDelete) {
      std::set<std::string> deps = delete_deps[pl.address];
      deps.insert(w.ProviderLabel(pl.alias));
      std::string key = pl.deposed ? "delete deposed " + pl.address : "delete " + pl.address;
      nodes.push_back(Node{key, deps, [&, plp] {
                             Proc* p = w.ProcFor(plp->alias);
                             const value::Schema* sc = w.ResourceSchema(plp->type);
                             const ObjectState* so = nullptr;
                             if (!plp->deposed) so = prior_state.Find(plp->address);
                             Value prior = plp->prior;
                             if (so) {
                               auto up = w.Upgrade(*p, *so);
                               if (!up) return false;
                               prior = *up;
                             }
                             auto res = w.ApplyOne(*p, plp->address, plp->type, Action::kDelete, prior,
                                                   Value::Null(value::ImpliedType(sc->block)), Value::Null(value::ImpliedType(sc->block)),
                                                   plp->planned_private);
                             std::lock_guard<std::mutex> lock(mu);
                             if (plp->deposed) {
                               if (res.ok) {
                                 std::erase_if(out.deposed(), [&](const ObjectState& d) { return d.address == plp->address; });
                               }
                             } else if (res.ok) {
                               out.Remove(plp->address);
                             }
                             return res.ok;
                           }});
      continue;
    }
    const ResourceBlock* rb = w.cfg.Resource(pl.address);
    if (!rb) continue;
    std::set<std::string> deps = w.NodeDeps(*rb);
    if (pl.action == Action::kRead) {
      nodes.push_back(Node{pl.address, deps, [&, plp, rb, scope] {
                             Proc* p = w.ProcFor(rb->provider_alias);
                             const value::Schema* sc = w.DataSchema(rb->type);
                             auto config = w.Eval(rb->body, sc->block, scope, rb->Address());
                             if (!config) return false;
                             auto v = w.ReadData(*p, *rb, *config);
                             if (!v) return false;
                             w.SetValue(plp->address, *v);
                             set_state(w.Store(plp->address, rb->type, rb->provider_alias, *v, "", plp->dependencies, false, true));
                             return true;
                           }});
      continue;
    }
    nodes.push_back(Node{pl.address, deps, [&, plp, rb, scope] {
                           Proc* p = w.ProcFor(rb->provider_alias);
                           const std::string& address = plp->address;
                           const value::Schema* sc = w.ResourceSchema(rb->type);
                           const Type t = value::ImpliedType(sc->block);
                           auto config = w.Eval(rb->body, sc->block, scope, address);
                           if (!config) return false;
                           Value current = Value::Null(t);
                           std::string current_private;
                           const ObjectState* so = prior_state.Find(address);
                           bool tainted = so && so->tainted;
                           if (so) {
                             auto up = w.Upgrade(*p, *so);
                             if (!up) return false;
                             current = *up;
                             current_private = so->private_;
                           }
                           if (plp->importing && !so) {
                             current = plp->prior;
                             current_private = plp->prior_private;
                           }
                           bool replace = IsReplace(plp->action);
                           auto final_plan_error = [&](const std::string& what) {
                             w.Error("Provider produced inconsistent final plan",
                                     fmt::format("When expanding the plan for {} to include new values learned so far during "
                                                 "apply, provider {} {}.{}", address, QuoteJson(w.Addr()), what, kBug),
                                     address);
                           };
                           // Replacing: the old object goes first unless create_before_destroy.
                           if (replace && plp->action == Action::kDeleteThenCreate && !current.IsNull()) {
                             auto del = w.ApplyOne(*p, address, rb->type, Action::kDelete, current, Value::Null(t), Value::Null(t),
                                                   plp->planned_private);
                             if (!del.ok) return false;
                             remove_state(address);
                           }
                           Value replan_prior = replace || tainted ? Value::Null(t) : current;
                           std::string replan_private = replace ? "" : current_private;
                           Planned again;
                           if (!w.PlanManaged(*p, *rb, replan_prior, replan_private, *config, false, false, again, true)) return false;
                           // Update may become NoOp; a replace is planned as a create of the new object. Terraform
                           // reports a changed action and the changed values together, and relaxes neither for a
                           // legacy-typed answer.
                           Action want = replace || tainted ? Action::kCreate : plp->action;
                           bool consistent = true;
                           if (again.action != want && !(want == Action::kUpdate && again.action == Action::kNoOp)) {
                             final_plan_error(fmt::format("changed the planned action from {} to {}", ActionName(plp->action),
                                                          ActionName(again.action)));
                             consistent = false;
                           }
                           for (const auto& e : AssertObjectCompatible(sc->block, plp->after, again.after)) {
                             w.Error("Provider produced inconsistent final plan",
                                     fmt::format("When expanding the plan for {} to include new values learned so far during "
                                                 "apply, provider {} produced an invalid new value for {}.{}",
                                                 address, QuoteJson(w.Addr()), e.Text(), kBug),
                                     address, e.path.ToAttributePath());
                             consistent = false;
                           }
                           if (!consistent) return false;
                           if (again.action == Action::kNoOp) {
                             w.SetValue(address, current);
                             return true;
                           }
                           auto res = w.ApplyOne(*p, address, rb->type, replace || tainted ? Action::kCreate : again.action,
                                                 replan_prior, again.after, *config, again.planned_private);
                           Value saved = res.value;
                           if (!saved.IsNull()) {
                             ObjectState os = w.Store(address, rb->type, rb->provider_alias, saved, res.private_, w.Dependencies(*rb),
                                                      rb->create_before_destroy, false);
                             // A create that failed after making the object leaves it tainted.
                             os.tainted = !res.ok && replan_prior.IsNull();
                             if (plp->action == Action::kCreateThenDelete && !current.IsNull() && res.ok) {
                               std::lock_guard<std::mutex> lock(mu);
                               ObjectState old = so ? *so : ObjectState{};
                               old.attributes_json = w.Store(address, rb->type, rb->provider_alias, current, current_private,
                                                             old.dependencies, old.create_before_destroy, false).attributes_json;
                               out.deposed().push_back(old);
                             }
                             set_state(std::move(os));
                             w.SetValue(address, saved);
                           } else if (res.ok) {
                             remove_state(address);
                           }
                           if (!res.ok) return false;
                           // create_before_destroy: the old object goes after the new one exists.
                           if (plp->action == Action::kCreateThenDelete && !current.IsNull()) {
                             auto del = w.ApplyOne(*p, address, rb->type, Action::kDelete, current, Value::Null(t), Value::Null(t),
                                                   current_private);
                             if (!del.ok) return false;
                             std::lock_guard<std::mutex> lock(mu);
                             auto& dep = out.deposed();
                             for (auto it = dep.begin(); it != dep.end(); ++it) {
                               if (it->address == address) {
                                 dep.erase(it);
                                 break;
                               }
                             }
                           }
                           return true;
                         }});
  }
  RunGraph(nodes, w.d.options.parallelism);
  w.CloseAll();
  return w.run.ok();
}

bool ImportWalk(Walk& w, const std::string& address, const std::string& id) {
  const ResourceBlock* rb = w.cfg.Resource(address);
  if (!rb || rb->mode != ResourceBlock::Mode::kManaged) {
    w.Error("Configuration for import target does not exist",
            fmt::format("The configuration does not contain {}. Before importing this resource, please create its "
                        "configuration in the root module.", address));
    return false;
  }
  if (w.state.Find(address)) {
    w.Error("Resource already managed by Terraform",
            fmt::format("Terraform is already managing a remote object for {}. To import to this address you must first "
                        "remove the existing object from the state.", address));
    return false;
  }
  if (!w.StartAll({rb->provider_alias})) return false;
  Proc* p = w.ProcFor(rb->provider_alias);
  Scope known;
  known.markers_known = true;
  auto cfg = w.ProviderConfig(rb->provider_alias, known);
  bool ok = cfg.has_value();
  if (ok && !cfg->IsWhollyKnown()) {
    w.Error("Invalid provider configuration",
            "The configuration for " + w.ProviderLabel(rb->provider_alias) +
                " depends on values that cannot be determined until apply.");
    ok = false;
  }
  ok = ok && w.Configure(rb->provider_alias, true);
  if (ok) {
    auto objects = ImportLegacy(w, *p, address, rb->type, id);
    if (objects) {
      for (const auto& [at, rd] : *objects) {
        w.state.Set(w.Store(at, at.substr(0, at.find('.')), rb->provider_alias, rd.value, rd.private_, {},
                            rb->create_before_destroy, false));
      }
    }
    ok = objects.has_value();
  }
  w.CloseAll();
  return ok;
}

bool InvokeWalks(Walk& w, const ActionBlock& ab) {
  const value::Schema* sc = w.ActionSchema(ab.type);
  if (!sc) {
    w.Error("Invalid action type", fmt::format("The provider {} does not support action type {}.", w.Addr(), QuoteJson(ab.type)), ab.Address());
    return false;
  }
  // References read the stored objects.
  for (const auto& [address, os] : w.state.objects()) {
    const value::Schema* osc = os.IsData() ? w.DataSchema(os.type) : w.ResourceSchema(os.type);
    if (!osc) continue;
    auto v = value::DecodeJSON(os.attributes_json, value::ImpliedType(osc->block));
    if (v.ok()) w.SetValue(address, *v);
  }
  server::ClientCapabilities no_deferral{false, true};
  // Plan walk.
  if (!w.StartAll({ab.provider_alias})) return false;
  Proc* p = w.ProcFor(ab.provider_alias);
  bool ok = w.Configure(ab.provider_alias, false);
  if (ok) {
    auto config = w.Eval(ab.config, sc->block, w.ValuesScope(false), ab.Address());
    ok = config.has_value();
    if (ok) {
      w.Record(*p, "ValidateActionConfig", ab.type);
      ok = w.Diags(p->p().ValidateActionConfig(Context::Background(), {ab.type, *config}).diagnostics, ab.Address());
    }
    if (ok) {
      w.Record(*p, "PlanAction", ab.type);
      auto resp = p->p().PlanAction(Context::Background(), {ab.type, *config, no_deferral});
      ok = w.Diags(resp.diagnostics, ab.Address());
      if (ok && resp.deferred) {
        w.Deferred(ab.Address());
        ok = false;
      }
    }
  }
  w.CloseAll();
  if (!ok) return false;
  {
    Change c;
    c.address = ab.Address();
    c.action = Action::kCreate;
    w.AddChange(std::move(c));
  }
  // Apply walk.
  if (!w.StartAll({ab.provider_alias})) return false;
  p = w.ProcFor(ab.provider_alias);
  ok = w.Configure(ab.provider_alias, true);
  if (ok) {
    auto config = w.Eval(ab.config, sc->block, w.ValuesScope(true), ab.Address());
    ok = config.has_value();
    if (ok && !config->IsWhollyKnown()) {
      w.Error("Invalid action configuration", "The configuration of " + ab.Address() + " is not wholly known at apply.", ab.Address());
      ok = false;
    }
    if (ok) {
      w.Record(*p, "InvokeAction", ab.type);
      auto resp = p->p().InvokeAction(Context::Background(), {ab.type, *config, no_deferral},
                                      [&](const server::InvokeActionProgress& pr) {
                                        w.AddProgress(pr.message);
                                      });
      ok = w.Diags(resp.diagnostics, ab.Address());
    }
  }
  w.CloseAll();
  return ok;
}

}  // namespace

// ---- Driver ----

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
  std::lock_guard<std::mutex> lock(impl_->live_mu);
  for (Instance* inst : impl_->live) inst->provider().StopProvider(Context::Background(), {});
}

Driver& Driver::Env(std::string name, std::string value) {
  impl_->env[std::move(name)] = std::move(value);
  return *this;
}

namespace {
// Parses the configuration and loads the schema: the start of every command.
bool Begin(Walk& w, std::string_view config) {
  auto cfg = ParseConfig(config, w.d.options.provider_name);
  if (!cfg.ok()) {
    w.Error("Invalid configuration", cfg.error().Message());
    return false;
  }
  w.cfg = std::move(cfg).value();
  return LoadSchemaWalk(w);
}

RunResult Finish(Walk& w) {
  w.TakeLogTail();
  return std::move(w.run);
}

RunResult Finish(Walk& w, std::string_view command, const State& state) {
  if (w.d.options.after_command) w.d.options.after_command(command, state);
  return Finish(w);
}
}  // namespace

RunResult Driver::LoadSchema() {
  Walk w(*impl_, state_);
  LoadSchemaWalk(w);
  return Finish(w);
}

RunResult Driver::Validate(std::string_view config) {
  Walk w(*impl_, state_);
  if (Begin(w, config)) ValidateWalk(w);
  return Finish(w);
}

RunResult Driver::Plan(std::string_view config, const PlanOptions& options) {
  Walk w(*impl_, state_);
  if (Begin(w, config) && ValidateWalk(w)) {
    std::vector<Planned> planned;
    State refreshed;
    PlanWalkOptions po;
    po.refresh = options.refresh;
    po.replace = {options.replace.begin(), options.replace.end()};
    PlanWalk(w, po, planned, refreshed);
  }
  return Finish(w);
}

RunResult Driver::Apply(std::string_view config, const PlanOptions& options) {
  Walk w(*impl_, state_);
  if (Begin(w, config) && ValidateWalk(w)) {
    std::vector<Planned> planned;
    State refreshed = state_;
    PlanWalkOptions po;
    po.refresh = options.refresh;
    po.replace = {options.replace.begin(), options.replace.end()};
    if (PlanWalk(w, po, planned, refreshed)) {
      // With nothing to change Terraform still applies: the plug-ins start and are configured.
      ApplyWalk(w, planned, refreshed);
      state_ = std::move(refreshed);
    }
  }
  return Finish(w, "apply", state_);
}

RunResult Driver::Refresh(std::string_view config) {
  Walk w(*impl_, state_);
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

RunResult Driver::Destroy(std::string_view config) {
  Walk w(*impl_, state_);
  if (Begin(w, config) && ValidateWalk(w)) {
    State refreshed = state_;
    bool ok = true;
    if (!state_.empty()) {
      // The pre-destroy refresh is a normal plan walk whose plan is thrown away, and with it
      // its warnings (Terraform keeps them only when the refresh fails).
      std::vector<Planned> ignored;
      State pre;
      const size_t problems = w.ProblemCount();
      ok = PlanWalk(w, PlanWalkOptions{}, ignored, pre);
      if (ok) {
        refreshed = std::move(pre);
        w.DropProblemsFrom(problems);
      }
      w.ClearChanges();
    }
    if (ok && refreshed.empty() && refreshed.deposed().empty()) {
      state_ = std::move(refreshed);  // nothing left: Terraform starts no plug-in for the destroy
    } else if (ok) {
      std::vector<Planned> planned;
      State destroy_prior;
      PlanWalkOptions po;
      po.destroy = true;
      po.refresh = false;
      State saved = std::move(state_);
      state_ = refreshed;
      if (PlanWalk(w, po, planned, destroy_prior)) {
        State next = state_;
        // Only objects to delete start plug-ins for the apply (a data source needs none).
        if (std::any_of(planned.begin(), planned.end(), [](const Planned& p) { return p.action == Action::kDelete; })) {
          ApplyWalk(w, planned, next);
        }
        // Data sources have nothing to delete; a destroy drops them from the state.
        std::vector<std::string> data;
        for (const auto& [address, os] : next.objects()) {
          if (os.IsData()) data.push_back(address);
        }
        for (const auto& address : data) next.Remove(address);
        state_ = std::move(next);
      } else {
        state_ = std::move(saved);
      }
    }
  }
  return Finish(w, "destroy", state_);
}

RunResult Driver::Import(std::string_view config, std::string_view address, std::string_view id) {
  Walk w(*impl_, state_);
  if (Begin(w, config)) ImportWalk(w, std::string(address), std::string(id));
  return Finish(w, "import", state_);
}

RunResult Driver::Invoke(std::string_view config, std::string_view action_address) {
  Walk w(*impl_, state_);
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
  return impl_->schema.get();
}

std::optional<Value> Driver::StateValue(std::string_view address) const {
  const ObjectState* o = state_.Find(address);
  const auto* sc = schema();
  if (!o || !sc) return std::nullopt;
  const auto& m = o->IsData() ? sc->data_source_schemas : sc->resource_schemas;
  auto it = m.find(o->type);
  if (it == m.end()) return std::nullopt;
  auto v = value::DecodeJSON(o->attributes_json, value::ImpliedType(it->second.block));
  if (!v.ok()) return std::nullopt;
  return std::move(v).value();
}

std::optional<Value> Driver::StateAttr(std::string_view address, std::string_view path) const {
  auto v = StateValue(address);
  if (!v) return std::nullopt;
  auto p = ParsePath(path);
  if (!p.ok()) return std::nullopt;
  return p->Apply(*v);
}

std::string Driver::StateString(std::string_view address, std::string_view path) const {
  auto v = StateAttr(address, path);
  if (!v || v->IsNullOrUnknown() || v->type().kind() != value::TypeKind::kString) return "";
  return v->AsString();
}

std::vector<std::string> Driver::SensitivePaths(std::string_view address) const {
  const ObjectState* o = state_.Find(address);
  const auto* sc = schema();
  auto v = StateValue(address);
  if (!o || !sc || !v) return {};
  const auto& m = o->IsData() ? sc->data_source_schemas : sc->resource_schemas;
  return tfdriver::SensitivePaths(m.at(o->type).block, *v);
}

std::vector<std::string> Driver::Logs() const { return impl_->logs->Lines(); }

std::vector<Exit> Driver::Exits() const { return impl_->logs->Exits(); }

std::vector<Call> Driver::Calls() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return impl_->calls;
}

void Driver::ClearCalls() {
  std::lock_guard<std::mutex> lock(impl_->mu);
  impl_->calls.clear();
}

}  // namespace tivrak::tfdriver
