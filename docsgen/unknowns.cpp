#include "docsgen/unknowns.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "base/clock.h"
#include "docsgen/references.h"
#include "testing/tfdriver/builtin.h"
#include "testing/tfdriver/checks.h"
#include "testing/tfdriver/config.h"
#include "testing/tfdriver/decode.h"
#include "testing/tfdriver/functions.h"

namespace tivrak::docsgen::unknowns {

namespace value = tfplugin::value;
using lifecycle::BodyAt;

namespace {

std::string KeyOf(size_t i) { return "a" + std::to_string(i); }

// A play whose neighbour's own failure left the type's objects unplayed.
constexpr const char* kUnplayed = "(unplayed)";

// The terraform_data that holds the values a change moves to.
constexpr const char* kMoved = "terraform_data.moved";

// The address's type and name: "terraform_data.late" is {"terraform_data", "late"}.
std::pair<std::string, std::string> Split(const std::string& address) {
  const size_t dot = address.find('.');
  return {address.substr(0, dot), address.substr(dot + 1)};
}

bool IsTimeouts(const std::string& schema) { return schema == "timeouts" || schema.starts_with("timeouts."); }

// The data source at `address` as the configuration names it: "data.tivrak_x.name".
std::string DataAddress(const std::string& address) {
  return address.starts_with("data.") ? address : "data." + address;
}

// The literal arguments of the block at `address` in `run`.
std::vector<Argument> ArgumentsAt(const Json& run, const std::string& address) {
  std::vector<Argument> out;
  const std::optional<Pointer> body = BodyAt(run, address);
  if (!body) return out;
  lifecycle::ArgumentsOf(run.at(*body), run.at(*body), *body, "", "", address, out);
  std::erase_if(out, [](const Argument& a) { return IsTimeouts(a.schema); });
  return out;
}

// The value a change of `a` takes: the second configuration's, else one derived from its own.
std::optional<Json> ChangedValue(const Bench& b, const Argument& a) {
  if (const auto given = b.given.find({a.address, a.path}); given != b.given.end() && given->second != a.value) {
    return given->second;
  }
  return lifecycle::Derived(a.value, lifecycle::FactsOf(b.type, a.schema));
}

// The errors of `r` at any of `addresses`.
std::vector<tfdriver::Problem> ErrorsAt(const tfdriver::RunResult& r, const std::vector<std::string>& addresses) {
  std::vector<tfdriver::Problem> out;
  for (const tfdriver::Problem& p : r.Errors()) {
    if (std::find(addresses.begin(), addresses.end(), p.address) != addresses.end()) out.push_back(p);
  }
  return out;
}

// A plan's changes at `addresses` that do something, as a failure's text; empty when none.
std::string ChangesAt(const tfdriver::RunResult& r, const std::vector<std::string>& addresses, const std::string& what) {
  if (!r.ok()) return what + ":\n" + r.Report();
  for (const std::string& a : addresses) {
    const tfdriver::Change* c = r.FindChange(a);
    if (c && c->action != tfdriver::Action::kNoOp) {
      return what + ": " + a + " plans " + std::string(tfdriver::ActionName(c->action)) + "\n" + r.Report();
    }
  }
  return "";
}

std::string Joined(const std::vector<std::string>& v) {
  std::string out;
  for (const std::string& s : v) out += (out.empty() ? "" : ", ") + s;
  return out;
}

// The lists of blocks or objects within a body, outermost first.
void ListsIn(const Json& body, const Pointer& where, std::vector<Pointer>& out) {
  if (!body.is_object()) return;
  for (auto it = body.begin(); it != body.end(); ++it) {
    if (lifecycle::IsMeta(it.key())) continue;
    const Json& v = it.value();
    const bool blocks = v.is_object() && v.contains(tfdriver::kBlocksMarker);
    const Json& elements = blocks ? v.at(tfdriver::kBlocksMarker) : v;
    const Pointer at = blocks ? where / it.key() / std::string(tfdriver::kBlocksMarker) : where / it.key();
    if (elements.is_array()) {
      const bool objects = !elements.empty() && std::all_of(elements.begin(), elements.end(), [](const Json& e) {
        return e.is_object() && !e.contains(tfdriver::kUnknownMarker) && !e.contains(tfdriver::kCallMarker);
      });
      if (!objects) continue;
      if (elements.size() >= 2) out.push_back(at);
      for (size_t i = 0; i < elements.size(); ++i) ListsIn(elements[i], at / i, out);
    } else if (v.is_object() && !v.contains(tfdriver::kUnknownMarker) && !v.contains(tfdriver::kCallMarker)) {
      ListsIn(v, at, out);
    }
  }
}

bool AllComputed(const value::Block& b) {
  return std::all_of(b.attributes.begin(), b.attributes.end(), [](const value::Attribute& a) { return a.computed && !a.optional && !a.required; }) &&
         std::all_of(b.block_types.begin(), b.block_types.end(), [](const value::NestedBlock& nb) { return AllComputed(*nb.block); });
}

}  // namespace

// ---- the configurations ----

Json WithResource(Json cfg, const std::string& address, Json block) {
  const auto [type, name] = Split(address);
  Json& resources = cfg["resource"];
  if (resources.is_array()) {
    resources.push_back(Json{{type, Json{{name, std::move(block)}}}});
  } else {
    resources[type][name] = std::move(block);
  }
  return cfg;
}

Json WithLate(Json cfg, const std::vector<Late>& late, int round, const std::string& block) {
  if (late.empty()) return cfg;
  Json input = Json::object();
  for (size_t i = 0; i < late.size(); ++i) {
    input[KeyOf(i)] = late[i].value;
    cfg[late[i].argument.where] = "${" + block + ".output." + KeyOf(i) + "}";
  }
  return WithResource(std::move(cfg), block, Json{{"input", std::move(input)}, {"triggers_replace", round}});
}

Json ReadAtApply(Json cfg, const std::string& address, const std::vector<Late>& args, const value::Block& schema,
                 int round) {
  const std::string data = DataAddress(address);
  cfg = args.empty() ? WithResource(std::move(cfg), kLate, Json{{"input", Json::object()}, {"triggers_replace", round}})
                     : WithLate(std::move(cfg), args, round);
  const std::optional<Pointer> body = BodyAt(cfg, data);
  if (!body) return cfg;
  Json& depends = cfg[*body]["depends_on"];
  if (!depends.is_array()) depends = Json::array();
  depends.push_back(kLate);
  Json results = Json::object();
  const Json& written = cfg.at(*body);
  for (const value::Attribute& a : schema.attributes) {
    if (a.computed && !written.contains(a.name)) results[a.name] = "${" + data + "." + a.name + "}";
  }
  for (const value::NestedBlock& nb : schema.block_types) {
    if (!written.contains(nb.type_name)) results[nb.type_name] = "${" + data + "." + nb.type_name + "}";
  }
  return WithResource(std::move(cfg), kBuilt, Json{{"input", std::move(results)}});
}

std::vector<std::string> Parents(const Json& cfg, const std::vector<std::string>& addresses) {
  std::vector<std::string> out;
  for (const std::string& address : addresses) {
    const std::optional<Pointer> body = BodyAt(cfg, address);
    if (!body) continue;
    for (const std::string& parent : ReferencesIn(cfg.at(*body).dump())) {
      const std::string type = parent.substr(0, parent.find('.'));
      const bool own = std::find(addresses.begin(), addresses.end(), parent) != addresses.end();
      if (parent.starts_with("data.") || tfdriver::IsBuiltinType(type) || own || !BodyAt(cfg, parent)) continue;
      if (std::find(out.begin(), out.end(), parent) == out.end()) out.push_back(parent);
    }
  }
  return out;
}

std::vector<Pointer> Lists(const Json& cfg, const std::vector<std::string>& addresses) {
  std::vector<Pointer> out;
  for (const std::string& address : addresses) {
    if (const std::optional<Pointer> body = BodyAt(cfg, address)) ListsIn(cfg.at(*body), *body, out);
  }
  return out;
}

Json Reversed(Json cfg, const Pointer& where) {
  Json& list = cfg[where];
  if (list.is_array()) std::reverse(list.begin(), list.end());
  return cfg;
}

// ---- judging a run ----

std::vector<std::string> ReadAsKnown(const tfdriver::RunResult& run, const std::vector<Late>& late) {
  std::vector<std::string> out;
  for (const Late& l : late) {
    const tfdriver::Change* c = run.FindChange(l.argument.address);
    if (!c || c->action == tfdriver::Action::kDelete || c->after.IsNull()) continue;
    const auto path = tfdriver::ParsePath(l.argument.path);
    if (!path.ok()) continue;
    const std::optional<value::Value> planned = path->Apply(c->after);
    if (planned && planned->IsKnown()) out.push_back(l.argument.path + " planned " + planned->DebugString());
  }
  return out;
}

std::vector<std::string> KnownResults(const value::Block& schema, const value::Value& config,
                                      const value::Value& planned) {
  std::vector<std::string> out;
  if (!planned.IsKnown() || planned.IsNull()) return out;
  for (const value::Attribute& a : schema.attributes) {
    if (a.computed && config.GetAttr(a.name).IsNull() && planned.GetAttr(a.name).IsKnown()) {
      out.push_back(a.name + " planned " + planned.GetAttr(a.name).DebugString());
    }
  }
  for (const value::NestedBlock& nb : schema.block_types) {
    const value::Value written = config.GetAttr(nb.type_name);
    const bool none = written.IsNull() || (written.IsKnown() && written.Length() == 0);
    if (none && AllComputed(*nb.block) && planned.GetAttr(nb.type_name).IsKnown()) {
      out.push_back(nb.type_name + " (computed results served as blocks) planned " +
                    planned.GetAttr(nb.type_name).DebugString());
    }
  }
  return out;
}

std::set<std::string> PlannedNothing(const tfdriver::Change& c, const std::vector<Late>& changed) {
  std::set<std::string> out;
  for (const Late& l : changed) {
    if (l.argument.address != c.address) continue;
    if (c.action == tfdriver::Action::kNoOp) {
      out.insert(l.argument.path);
      continue;
    }
    const auto path = tfdriver::ParsePath(l.argument.path);
    if (!path.ok() || c.before.IsNull()) continue;
    const std::optional<value::Value> before = path->Apply(c.before), after = path->Apply(c.after);
    if (before && after && *before == *after) out.insert(l.argument.path);
  }
  return out;
}

// ---- the steps over a type ----

namespace {

// One type's plays: a fresh platform and driver each.
class Plays {
 public:
  explicit Plays(const Bench& b) : b_(b), run_(Json::parse(b.example.run.json())) {}

  const Json& run() const { return run_; }

  void Renew(bool example_reads = false) const {
    docsgen::Renew(b_.planning, b_.packages, fakeplatform::Seeds::kFirst, example_reads);
  }
  tfdriver::Driver Fresh(bool example_reads = false) const {
    Renew(example_reads);
    return tfdriver::Driver(b_.planning.Factory(), b_.options);
  }
  size_t Sent() const { return b_.planning.fp.Requests().size(); }

  // The literal arguments of the type's own blocks, with the value a change takes where one is
  // made (none where neither the kind nor the second configuration gives one).
  struct Arg {
    Late late;
    std::optional<Json> changed;
  };
  std::vector<Arg> Arguments() const {
    std::vector<Arg> out;
    for (const std::string& address : b_.example.main_addresses) {
      for (Argument& a : ArgumentsAt(run_, address)) {
        std::optional<Json> changed = ChangedValue(b_, a);
        Json v = a.value;
        out.push_back({Late{std::move(a), std::move(v)}, std::move(changed)});
      }
    }
    return out;
  }

  // Whether the example itself applies and plans empty, with the arguments of `literal` changed:
  // where it does not, a failure with those arguments unknown is not the unknowns'.
  bool LiteralApplies(const std::vector<Arg>& literal) {
    std::string key;
    for (const Arg& a : literal) key += a.late.argument.path + ";";
    const auto [known, fresh] = literal_.emplace(key, false);
    if (!fresh) return known->second;
    tfdriver::Driver d = Fresh();
    const auto steady = [&](const Json& cfg) {
      const tfdriver::RunResult r = d.Apply(cfg.dump());
      if (!r.ok()) {
        literal_why_ = r.Report();
        return false;
      }
      const tfdriver::RunResult p = d.Plan(cfg.dump());
      if (!p.Empty()) literal_why_ = p.Report();
      return p.Empty();
    };
    bool ok = steady(run_);
    Json changed = run_;
    for (const Arg& a : literal) {
      if (a.changed) changed[a.late.argument.where] = *a.changed;
    }
    if (ok && changed != run_) ok = steady(changed);
    known->second = ok;
    return ok;
  }
  std::string literal_why_;

  const Bench& b_;
  const Json run_;
  std::map<std::string, bool> literal_;
};

// `items` settled as the walks' runner settles values (lifecycle::Settle: a failing group played
// again in halves, down to the item), but those whose step (`name_of`) the walk's tables name,
// which `alone` plays one at a time after them.
template <typename T, typename NameOf, typename Together, typename Alone>
void InBatches(const Bench& b, const std::vector<T>& items, const NameOf& name_of, const Together& together,
               const Alone& alone) {
  std::vector<const T*> batched, lone;
  for (const T& i : items) (b.excepted(name_of(i)) ? lone : batched).push_back(&i);
  lifecycle::Settle(
      batched,
      [&](const std::vector<const T*>& group) {
        std::vector<T> copies;
        for (const T* i : group) copies.push_back(*i);
        return together(copies);
      },
      alone);
  for (const T* i : lone) alone(*i);
}

std::string CreateStep(const Plays::Arg& a) { return "unknown at create of " + a.late.argument.path; }
std::string ChangeStep(const Plays::Arg& a) { return "unknown at change of " + a.late.argument.path; }
std::string SentStep(const Plays::Arg& a) { return "sent unknown after " + a.late.argument.path + " planned nothing"; }

std::vector<Late> LatesOf(const std::vector<Plays::Arg>& args, bool changed) {
  std::vector<Late> out;
  for (const Plays::Arg& a : args) out.push_back({a.late.argument, changed && a.changed ? *a.changed : a.late.value});
  return out;
}

}  // namespace

bool Steady(Bench& b, Outcome& out) {
  Plays plays(b);
  if (plays.LiteralApplies({})) return true;
  const std::string held = plays.literal_why_;
  const auto unplayable = [&] {
    out.lines.push_back("the example does not apply or plans again: the sweep's to judge");
    out.steady = false;
    return false;
  };
  if (!b.options.results_held_to_plan) return unplayable();
  Bench tolerant = b;
  tolerant.options.results_held_to_plan = nullptr;
  Plays again(tolerant);
  if (!again.LiteralApplies({})) return unplayable();
  out.failed.emplace("results held to plan at create", held);
  b.options.results_held_to_plan = nullptr;
  return true;
}

void ArgumentsUnknown(Bench& b, Outcome& out) {
  Plays plays(b);
  std::vector<Plays::Arg> all = plays.Arguments();
  if (all.empty()) {
    out.lines.push_back("no literal argument to give unknown");
    return;
  }
  const auto ruled = [](const tfdriver::RunResult& r) {
    const std::vector<tfdriver::Problem> errors = r.Errors();
    return !errors.empty() && std::all_of(errors.begin(), errors.end(), [](const tfdriver::Problem& e) { return e.by_rule; });
  };
  // The create of `group` unknown, and the plan after it, on `d`: a failure's text, empty when none.
  const auto create = [&](tfdriver::Driver& d, const std::vector<Plays::Arg>& group) -> std::string {
    const std::vector<Late> made = LatesOf(group, false);
    const Json cfg = WithLate(plays.run(), made);
    const tfdriver::RunResult r = d.Apply(cfg.dump());
    if (!r.ok()) return "the create with them unknown:\n" + r.Report();
    if (const std::vector<std::string> known = ReadAsKnown(r, made); !known.empty()) {
      return "unknown at plan, planned known: " + Joined(known);
    }
    return lifecycle::NotEmpty(d.Plan(cfg.dump()), "the plan after the create");
  };

  // At create: every argument at once, its state where the changes go; a failing batch in halves.
  std::vector<Plays::Arg> created;
  std::optional<tfdriver::Driver> held;
  plays.Renew();
  held.emplace(b.planning.Factory(), b.options);
  if (create(*held, all).empty()) {
    created = all;
  } else {
    held.reset();
    // A failure the example has with its values known is not the unknowns'.
    if (!Steady(b, out)) return;
    InBatches(
        b, all, CreateStep,
        [&](const std::vector<Plays::Arg>& group) {
          tfdriver::Driver d = plays.Fresh();
          if (!create(d, group).empty()) return false;
          created.insert(created.end(), group.begin(), group.end());
          return true;
        },
        [&](const Plays::Arg& a) {
          tfdriver::Driver d = plays.Fresh();
          if (std::string h = create(d, {a}); h.empty()) {
            created.push_back(a);
          } else {
            out.failed.emplace(CreateStep(a), std::move(h));
          }
        });
    if (created.empty()) return;
    plays.Renew();
    held.emplace(b.planning.Factory(), b.options);
    if (!create(*held, created).empty()) return;
  }
  tfdriver::Driver& d = *held;

  // What a literal change of each plans, from the state the create left: planned together where
  // their block plans an update, a group whose block plans a replacement or is refused planned
  // again in halves (a replacement plans every value).
  const Json made = WithLate(plays.run(), LatesOf(created, false));
  std::set<std::string> nothing, updates, refused;
  std::function<void(const std::vector<Plays::Arg>&)> look = [&](const std::vector<Plays::Arg>& group) {
    if (group.empty()) return;
    Json cfg = made;
    std::vector<Late> literal;
    for (const Plays::Arg& a : group) {
      literal.push_back({a.late.argument, *a.changed});
      cfg[a.late.argument.where] = *a.changed;
    }
    const tfdriver::RunResult plan = d.Plan(cfg.dump());
    bool replaced = false;
    for (const std::string& address : b.example.main_addresses) {
      const tfdriver::Change* c = plan.FindChange(address);
      replaced = replaced || (c && (c->action == tfdriver::Action::kDeleteThenCreate ||
                                    c->action == tfdriver::Action::kCreateThenDelete));
    }
    if ((replaced || !plan.ok()) && group.size() > 1) {
      const auto half = group.begin() + static_cast<std::ptrdiff_t>(group.size() / 2);
      look({group.begin(), half});
      look({half, group.end()});
      return;
    }
    if (!plan.ok()) {
      refused.insert(group.front().late.argument.path);
      return;
    }
    if (replaced) return;
    for (const std::string& address : b.example.main_addresses) {
      if (const tfdriver::Change* c = plan.FindChange(address)) nothing.merge(PlannedNothing(*c, literal));
    }
    for (const Plays::Arg& a : group) {
      if (!nothing.count(a.late.argument.path)) updates.insert(a.late.argument.path);
    }
  };
  std::vector<Plays::Arg> changing;
  for (const Plays::Arg& a : created) {
    if (!a.changed) continue;
    if (b.listed(a.late.argument.path)) {
      out.lines.push_back(a.late.argument.path + ": its change fails with its values known (the sweep's tables list it)");
      continue;
    }
    changing.push_back(a);
  }
  look(changing);
  std::erase_if(changing, [&](const Plays::Arg& a) {
    if (!refused.count(a.late.argument.path)) return false;
    out.lines.push_back(a.late.argument.path + ": its change refused at plan with its value known, not played unknown");
    return true;
  });

  // At change: to other values unknown at plan, on the state the create with every one unknown left.
  const auto change = [&](tfdriver::Driver& on, const std::vector<Plays::Arg>& group) -> std::string {
    // The others stay as created: only the group is unknown at plan.
    std::vector<Late> kept = LatesOf(created, false), moved;
    for (const Plays::Arg& a : group) moved.push_back({a.late.argument, *a.changed});
    const Json cfg = WithLate(WithLate(plays.run(), kept), moved, 0, kMoved);
    const size_t since = plays.Sent();
    on.ClearCalls();
    const tfdriver::RunResult c = on.Apply(cfg.dump());
    // A declared rule's refusal once the values are known (an apply went out) is of the value; at
    // plan, while they are unknown, it refuses what they could make valid.
    const auto calls = on.Calls();
    const bool applied = std::any_of(calls.begin(), calls.end(), [](const tfdriver::Call& k) { return k.rpc == "ApplyResourceChange"; });
    if (!c.ok()) {
      return (ruled(c) && applied ? "(by rule) " : "") + std::string("the change to other values unknown at plan:\n") + c.Report();
    }
    if (const std::vector<std::string> known = ReadAsKnown(c, moved); !known.empty()) {
      return "unknown at plan, planned known: " + Joined(known);
    }
    const auto writes = lifecycle::WritesOf(b.planning.fp, since);
    for (const Plays::Arg& a : group) {
      if (lifecycle::NeverSent(b.type, a.late.argument.schema) || nothing.count(a.late.argument.path)) continue;
      const lifecycle::Needle needle = lifecycle::ChangedPart(a.late.value, *a.changed, a.late.argument.path);
      if (!lifecycle::Carries(writes, needle)) {
        return "no write of the change carries " + a.late.argument.path + "'s " + needle.value.dump() + "\n" + c.Report();
      }
    }
    return lifecycle::NotEmpty(on.Plan(cfg.dump()), "the plan after the change");
  };
  bool first = true;
  // The changes that applied unknown at plan: a quiet argument's sender is one of them.
  std::set<std::string> applied;
  InBatches(
      b, changing, ChangeStep,
      [&](const std::vector<Plays::Arg>& group) {
        // The first batch goes on the state already made.
        tfdriver::Driver fresh = first ? tfdriver::Driver(b.planning.Factory(), b.options) : plays.Fresh();
        tfdriver::Driver& on = first ? d : fresh;
        const bool was_first = std::exchange(first, false);
        if (!was_first && !create(on, created).empty()) return false;
        if (!change(on, group).empty()) return false;
        for (const Plays::Arg& a : group) {
          out.lines.push_back(a.late.argument.path + ": unknown at create and at change");
          applied.insert(a.late.argument.path);
        }
        return true;
      },
      [&](const Plays::Arg& a) {
        tfdriver::Driver on = plays.Fresh();
        std::string h = create(on, created);
        if (h.empty()) h = change(on, {a});
        if (h.empty()) {
          out.lines.push_back(a.late.argument.path + ": unknown at create and at change");
          applied.insert(a.late.argument.path);
        } else if (h.starts_with("(by rule)")) {
          out.lines.push_back(a.late.argument.path + ": its changed value refused by a declared rule at apply");
        } else if (!plays.LiteralApplies({a})) {
          out.lines.push_back(a.late.argument.path + ": its change fails with literal values too (the sweep's to judge)");
        } else {
          out.failed.emplace(ChangeStep(a), std::move(h));
        }
      });

  // The arguments whose literal change alone plans nothing, changed so, then sent by a change of
  // another argument unknown at plan.
  std::vector<Plays::Arg> quiet;
  const Plays::Arg* sender = nullptr;
  for (const Plays::Arg& a : changing) {
    const bool declared = lifecycle::NeverSent(b.type, a.late.argument.schema) && !IsTimeouts(a.late.argument.schema);
    if (nothing.count(a.late.argument.path) || declared) {
      quiet.push_back(a);
      out.quiet.push_back({Late{a.late.argument, *a.changed}, nothing.count(a.late.argument.path) > 0});
    } else if (!sender && updates.count(a.late.argument.path) && applied.count(a.late.argument.path)) {
      sender = &a;
    }
  }
  if (quiet.empty()) return;
  if (!sender) {
    std::vector<std::string> names;
    for (const Plays::Arg& a : quiet) names.push_back(a.late.argument.path);
    out.lines.push_back(Joined(names) + ": plan nothing alone, and no other change that applies unknown sends them");
    return;
  }
  const auto sent = [&](const std::vector<Plays::Arg>& group) -> std::string {
    tfdriver::Driver q = plays.Fresh();
    if (!q.Apply(plays.run().dump()).ok()) return "";
    Json now = plays.run();
    for (const Plays::Arg& a : group) now[a.late.argument.where] = *a.changed;
    if (std::string h = lifecycle::Failed(q.Apply(now.dump())); !h.empty()) return "the change that plans nothing:\n" + h;
    const Json next = WithLate(now, {Late{sender->late.argument, *sender->changed}});
    const size_t since = plays.Sent();
    const tfdriver::RunResult r = q.Apply(next.dump());
    if (!r.ok()) return sender->late.argument.path + " changed unknown at plan after it:\n" + r.Report();
    const auto writes = lifecycle::WritesOf(b.planning.fp, since);
    for (const Plays::Arg& a : group) {
      if (!nothing.count(a.late.argument.path)) continue;  // declared never sent on its own
      const lifecycle::Needle needle = lifecycle::ChangedPart(a.late.value, *a.changed, a.late.argument.path);
      if (!lifecycle::Carries(writes, needle)) {
        return "the write of " + sender->late.argument.path + "'s change does not carry " + a.late.argument.path + "'s " +
               needle.value.dump() + "\n" + r.Report();
      }
    }
    return lifecycle::NotEmpty(q.Plan(next.dump()), "the plan after it");
  };
  InBatches(
      b, quiet, SentStep,
      [&](const std::vector<Plays::Arg>& group) {
        if (!sent(group).empty()) return false;
        for (const Plays::Arg& a : group) {
          out.lines.push_back(a.late.argument.path + ": plans nothing alone, sent with " + sender->late.argument.path);
        }
        return true;
      },
      [&](const Plays::Arg& a) {
        if (std::string h = sent({a}); !h.empty()) {
          out.failed.emplace(SentStep(a), h);
        } else {
          out.lines.push_back(a.late.argument.path + ": plans nothing alone, sent with " + sender->late.argument.path);
        }
      });
}

void ReorderedWhileUnknown(const Bench& b, Outcome& out) {
  if (!out.steady) return;
  Plays plays(b);
  const std::vector<Pointer> lists = Lists(plays.run(), b.example.main_addresses);
  const std::vector<Plays::Arg> all = plays.Arguments();
  for (const Pointer& where : lists) {
    const size_t n = plays.run().at(where).size();
    // An argument of the first element, which the reversal makes the last.
    const std::string first = (where / 0).to_string();
    const auto in_first = std::find_if(all.begin(), all.end(), [&](const Plays::Arg& a) {
      const std::string w = a.late.argument.where.to_string();
      return w.starts_with(first + "/");
    });
    const std::string name = "reordered while unknown at " + where.to_string();
    if (in_first == all.end()) {
      out.lines.push_back(where.to_string() + ": no literal argument in its first element to give unknown");
      continue;
    }
    Argument moved = in_first->late.argument;
    moved.where = Pointer((where / (n - 1)).to_string() + moved.where.to_string().substr(first.size()));
    tfdriver::Driver d = plays.Fresh();
    if (!d.Apply(plays.run().dump()).ok()) return;
    const Json cfg = WithLate(Reversed(plays.run(), where), {Late{moved, in_first->late.value}});
    const tfdriver::RunResult r = d.Apply(cfg.dump());
    std::string h = r.ok() ? lifecycle::NotEmpty(d.Plan(cfg.dump()), "the plan after it") : "the apply:\n" + r.Report();
    if (h.empty()) {
      out.lines.push_back(where.to_string() + ": reversed with " + in_first->late.argument.path + " unknown");
    } else {
      out.failed.emplace(name, std::move(h));
    }
  }
}

bool SaysReplaceTriggeredBy(const TypeInfo& t) {
  constexpr std::string_view kName = "replace_triggered_by";
  for (const std::string& said : t.stated) {
    if (said.find(kName) != std::string::npos) return true;
  }
  for (const auto& [path, facts] : t.facts) {
    if (facts.accepts.find(kName) != std::string::npos) return true;
  }
  return false;
}

void ParentsChanged(const Bench& b, Outcome& out) {
  if (!out.steady) return;
  Plays plays(b);
  const std::vector<std::string>& own = b.example.main_addresses;
  const std::vector<std::string> parents = Parents(plays.run(), own);
  if (parents.empty()) return;
  // The example applied and the quiet arguments changed alone; the configuration it leaves.
  const auto start = [&](tfdriver::Driver& d) -> std::optional<Json> {
    if (!d.Apply(plays.run().dump()).ok()) return std::nullopt;
    Json cfg = plays.run();
    for (const Outcome::Quiet& q : out.quiet) cfg[q.changed.argument.where] = q.changed.value;
    if (!out.quiet.empty() && !d.Apply(cfg.dump()).ok()) return std::nullopt;  // ArgumentsUnknown's to judge
    return cfg;
  };
  // `cfg` with `group` of the parent's arguments changed, the parent replaced where `replace`
  // says, applied on `d`: a failure at the type's own objects, or what their plan after it still
  // does; the parent's own failure is its walk's.
  const auto play = [&](tfdriver::Driver& d, Json& cfg, const std::string& parent, const std::vector<Plays::Arg>& group,
                        bool replace) -> std::string {
    for (const Plays::Arg& a : group) cfg[a.late.argument.where] = *a.changed;
    tfdriver::PlanOptions options;
    if (replace) options.replace = {parent};
    const size_t since = plays.Sent();
    const tfdriver::RunResult r = d.Apply(cfg.dump(), options);
    if (!ErrorsAt(r, own).empty()) return "the apply:\n" + r.Report();
    // The parent's own failure is its walk's, and leaves the type's objects unplayed.
    if (!r.ok()) return std::string(kUnplayed);
    const auto writes = lifecycle::WritesOf(b.planning.fp, since);
    for (const Outcome::Quiet& q : out.quiet) {
      const tfdriver::Change* c = r.FindChange(q.changed.argument.address);
      if (!q.planned || !c || c->action == tfdriver::Action::kNoOp) continue;
      const Json before = plays.run().at(q.changed.argument.where);
      const lifecycle::Needle needle = lifecycle::ChangedPart(before, q.changed.value, q.changed.argument.path);
      if (!lifecycle::Carries(writes, needle)) {
        return "after " + q.changed.argument.path + " changed alone, the write does not carry its " + needle.value.dump() +
               "\n" + r.Report();
      }
    }
    return ChangesAt(d.Plan(cfg.dump()), own, "the plan after it");
  };
  // Each apart, on a platform of its own: a failure's text, empty when it passed or was not played.
  const auto alone = [&](const std::string& parent, const std::vector<Plays::Arg>& group, bool replace) -> std::string {
    tfdriver::Driver d = plays.Fresh();
    std::optional<Json> cfg = start(d);
    std::string h = cfg ? play(d, *cfg, parent, group, replace) : "";
    return h == kUnplayed ? "" : h;
  };
  // A parent whose replacement the type's objects do not follow (they name it by what the
  // replacement keeps) is one a user names in their `replace_triggered_by`, and the page says so.
  const auto replaced_fails = [&](const std::string& parent, std::string how) {
    out.failed.emplace("parent " + parent + " replaced", std::move(how));
    if (!SaysReplaceTriggeredBy(b.type)) {
      out.failed.emplace("page silent on parent " + parent + " replaced",
                         "its objects do not follow a replaced " + parent +
                             ", and neither its page's sentences nor its attributes' lines name "
                             "`replace_triggered_by`");
    }
  };
  std::optional<tfdriver::Driver> d;
  std::optional<Json> cfg;
  for (const std::string& parent : parents) {
    if (!d) {
      plays.Renew();
      d.emplace(b.planning.Factory(), b.options);
      cfg = start(*d);
      if (!cfg) return;
    }
    std::vector<Plays::Arg> args;
    for (Argument& a : ArgumentsAt(plays.run(), parent)) {
      std::optional<Json> changed = lifecycle::Derived(a.value, nullptr);
      if (!changed) continue;
      Json v = a.value;
      args.push_back({Late{std::move(a), std::move(v)}, std::move(changed)});
    }
    // Changed and replaced in one apply; where that fails, the changes (in place, a failing
    // batch in halves) and the replacement apart.
    const std::string both = play(*d, *cfg, parent, args, true);
    if (both.empty()) {
      out.lines.push_back(parent + ": changed and replaced under it, in one apply");
      continue;
    }
    d.reset();
    if (both == kUnplayed) {
      // The parent's own change fails (its walk's): its replacement alone.
      if (std::string h = alone(parent, {}, true); !h.empty()) {
        replaced_fails(parent, std::move(h));
      } else {
        out.lines.push_back(parent + ": its own change fails, replaced under it");
      }
      continue;
    }
    const auto changed_at = [&](const Plays::Arg& a) { return "parent " + parent + " changed at " + a.late.argument.path; };
    InBatches(
        b, args, changed_at, [&](const std::vector<Plays::Arg>& group) { return alone(parent, group, false).empty(); },
        [&](const Plays::Arg& a) {
          if (std::string h = alone(parent, {a}, false); !h.empty()) out.failed.emplace(changed_at(a), std::move(h));
        });
    if (std::string h = alone(parent, {}, true); !h.empty()) replaced_fails(parent, std::move(h));
  }
}

void ReadAtApplyStep(const Bench& b, Outcome& out) {
  Plays plays(b);
  const std::string address = DataAddress(b.example.main_addresses.front());
  std::vector<Late> args;
  for (Argument& a : ArgumentsAt(plays.run(), address)) {
    Json v = a.value;
    args.push_back({std::move(a), std::move(v)});
  }
  // Whether the example reads with every argument known (an example that manages nothing is only
  // planned): asked only where the read at apply fails, which is then not the unknowns'.
  const auto reads = [&] {
    tfdriver::Driver d = plays.Fresh(true);
    const bool manages = std::any_of(b.example.run.declared().begin(), b.example.run.declared().end(),
                                     [](const hcl::Declared& x) { return x.kind == hcl::Declared::Kind::kResource; });
    return (manages ? d.Apply(plays.run().dump()) : d.Plan(plays.run().dump())).ok();
  };
  // Whether a plan of `cfg` alone is refused (asked where its apply failed: a refusal at plan, not
  // at the apply's final plan or read).
  const auto refused = [&](const Json& cfg) { return !plays.Fresh(true).Plan(cfg.dump()).ok(); };
  const auto play = [&](const std::vector<Late>& group, bool judge, bool* at_plan_refused) -> std::string {
    tfdriver::Driver d = plays.Fresh(true);
    const Json cfg = ReadAtApply(plays.run(), address, group, b.type.schema.block);
    const tfdriver::RunResult r = d.Apply(cfg.dump());
    *at_plan_refused = !r.ok() && refused(cfg);
    if (*at_plan_refused) return "the plan with them unknown:\n" + r.Report();
    if (!judge) return "";
    const tfdriver::Change* c = r.FindChange(address);
    if (!c || c->action != tfdriver::Action::kRead) return "the plan does not read it at apply\n" + r.Report();
    for (const std::string& k : KnownResults(b.type.schema.block, c->after, c->after)) {
      out.failed.emplace("result planned known: " + k.substr(0, k.find(' ')), k);
    }
    if (!r.ok()) return "the apply that reads it:\n" + r.Report();
    // The plan after it reads at plan, every argument known and nothing it depends on changing:
    // the same read, which plans nothing more.
    const std::optional<value::Value> read = d.StateValue(address);
    const tfdriver::RunResult after = d.Plan(cfg.dump());
    const tfdriver::Change* again = after.FindChange(address);
    if (after.ok() && read && again && tfdriver::Equals(again->after, *read) != tfdriver::Tri::kTrue) {
      return "the read at apply gives " + read->DebugString() + ", a read at plan " + again->after.DebugString();
    }
    return lifecycle::NotEmpty(after, "the plan after the read at apply");
  };
  bool refused_at_plan = false;
  if (std::string h = play(args, true, &refused_at_plan); !h.empty()) {
    if (!reads()) {
      out.lines.push_back("the example does not read with its arguments known: not judged here");
      return;
    }
    if (refused_at_plan && !args.empty()) {
      // The argument the plan refuses unknown.
      bool r = false;
      const auto step = [](const Late& l) { return "unknown of " + l.argument.path; };
      InBatches(
          b, args, step, [&](const std::vector<Late>& group) { return play(group, false, &r).empty(); },
          [&](const Late& l) {
            if (std::string why = play({l}, false, &r); !why.empty()) out.failed.emplace(step(l), why);
          });
    } else {
      out.failed.emplace("read at apply", h);
    }
    return;
  }
  out.lines.push_back("read at apply with " + std::to_string(args.size()) + " arguments unknown");
}

}  // namespace tivrak::docsgen::unknowns
