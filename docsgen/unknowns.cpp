#include "docsgen/unknowns.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "base/clock.h"
#include "testing/tfdriver/builtin.h"
#include "testing/tfdriver/config.h"
#include "testing/tfdriver/decode.h"
#include "testing/tfdriver/functions.h"

namespace tivrak::docsgen::unknowns {

namespace value = tfplugin::value;
using lifecycle::BodyAt;

namespace {

std::string KeyOf(size_t i) { return "a" + std::to_string(i); }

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

Json WithLate(Json cfg, const std::vector<Late>& late, int round) {
  if (late.empty()) return cfg;
  Json input = Json::object();
  for (size_t i = 0; i < late.size(); ++i) {
    input[KeyOf(i)] = late[i].value;
    cfg[late[i].argument.where] = "${" + std::string(kLate) + ".output." + KeyOf(i) + "}";
  }
  return WithResource(std::move(cfg), kLate, Json{{"input", std::move(input)}, {"triggers_replace", round}});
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
    const std::string text = cfg.at(*body).dump();
    for (size_t at = text.find("${"); at != std::string::npos; at = text.find("${", at + 2)) {
      if (at > 0 && text[at - 1] == '$') continue;
      size_t end = at + 2;
      const auto word = [&] {
        const size_t from = end;
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_' || text[end] == '-')) ++end;
        return text.substr(from, end - from);
      };
      const std::string type = word();
      if (type.empty() || type == "data" || type == "var" || type == "local" || tfdriver::IsBuiltinType(type)) continue;
      if (end >= text.size() || text[end] != '.') continue;
      ++end;
      const std::string name = word();
      const std::string parent = type + "." + name;
      if (name.empty() || parent == address || !BodyAt(cfg, parent)) continue;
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

  tfdriver::Driver Fresh(bool example_reads = false) const {
    Renew(b_.planning, b_.packages, fakeplatform::Seeds::kFirst, example_reads);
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
    bool ok = d.Apply(run_.dump()).ok() && d.Plan(run_.dump()).Empty();
    Json changed = run_;
    for (const Arg& a : literal) {
      if (a.changed) changed[a.late.argument.where] = *a.changed;
    }
    if (ok && changed != run_) ok = d.Apply(changed.dump()).ok() && d.Plan(changed.dump()).Empty();
    known->second = ok;
    return ok;
  }

  const Bench& b_;
  const Json run_;
  std::map<std::string, bool> literal_;
};

std::vector<Late> LatesOf(const std::vector<Plays::Arg>& args, bool changed) {
  std::vector<Late> out;
  for (const Plays::Arg& a : args) out.push_back({a.late.argument, changed && a.changed ? *a.changed : a.late.value});
  return out;
}

}  // namespace

void ArgumentsUnknown(const Bench& b, Outcome& out) {
  Plays plays(b);
  const std::vector<Plays::Arg> all = plays.Arguments();
  if (all.empty()) {
    out.lines.push_back("no literal argument to give unknown");
    return;
  }
  // What failed when `group` was created unknown and changed to other values unknown; which
  // stage (the create, the change) failed.
  struct Played {
    std::string failed;
    std::string stage;
  };
  const auto play = [&](const std::vector<Plays::Arg>& group) -> Played {
    tfdriver::Driver d = plays.Fresh();
    const std::vector<Late> made = LatesOf(group, false);
    const Json created = WithLate(plays.run(), made);
    const tfdriver::RunResult r = d.Apply(created.dump());
    if (!r.ok()) return {"the create with them unknown:\n" + r.Report(), "create"};
    if (const std::vector<std::string> known = ReadAsKnown(r, made); !known.empty()) {
      return {"unknown at plan, planned known: " + Joined(known), "create"};
    }
    if (std::string h = lifecycle::NotEmpty(d.Plan(created.dump()), "the plan after the create"); !h.empty()) {
      return {h, "create"};
    }
    std::vector<Plays::Arg> changing;
    std::copy_if(group.begin(), group.end(), std::back_inserter(changing), [](const Plays::Arg& a) { return a.changed.has_value(); });
    if (changing.empty()) return {};
    const std::vector<Late> next = LatesOf(group, true);
    const Json changed = WithLate(plays.run(), next);
    const size_t since = plays.Sent();
    const tfdriver::RunResult c = d.Apply(changed.dump());
    if (!c.ok()) return {"the change to other values unknown at plan:\n" + c.Report(), "change"};
    std::vector<Late> moved;
    for (const Plays::Arg& a : changing) moved.push_back({a.late.argument, *a.changed});
    if (const std::vector<std::string> known = ReadAsKnown(c, moved); !known.empty()) {
      return {"unknown at plan, planned known: " + Joined(known), "change"};
    }
    const auto writes = lifecycle::WritesOf(b.planning.fp, since);
    for (const Plays::Arg& a : changing) {
      if (lifecycle::NeverSent(b.type, a.late.argument.schema)) continue;
      const lifecycle::Needle needle = lifecycle::ChangedPart(a.late.value, *a.changed, a.late.argument.path);
      if (!lifecycle::Carries(writes, needle)) {
        return {"no write of the change carries " + a.late.argument.path + "'s " + needle.value.dump() + "\n" + c.Report(),
                "change"};
      }
    }
    return {lifecycle::NotEmpty(d.Plan(changed.dump()), "the plan after the change"), "change"};
  };
  const auto together = [&](const std::vector<Plays::Arg>& group) {
    if (!play(group).failed.empty()) return false;
    for (const Plays::Arg& a : group) out.lines.push_back(a.late.argument.path + ": unknown at create and at change");
    return true;
  };
  const auto alone = [&](const Plays::Arg& a) {
    const Played p = play({a});
    const std::string& path = a.late.argument.path;
    if (p.failed.empty()) {
      out.lines.push_back(path + ": unknown at create and at change");
    } else if (!plays.LiteralApplies({a})) {
      out.lines.push_back(path + ": fails with literal values too (the sweep's to judge)");
    } else {
      out.failed.emplace("unknown at " + p.stage + " of " + path, p.failed);
    }
  };
  Settle(all, together, alone);

  // The arguments whose literal change alone plans nothing, changed so, then sent by a change of
  // another argument unknown at plan.
  tfdriver::Driver d = plays.Fresh();
  if (!d.Apply(plays.run().dump()).ok()) return;
  std::vector<Late> literal;
  Json changed = plays.run();
  for (const Plays::Arg& a : all) {
    if (!a.changed) continue;
    literal.push_back({a.late.argument, *a.changed});
    changed[a.late.argument.where] = *a.changed;
  }
  if (literal.empty()) return;
  const tfdriver::RunResult plan = d.Plan(changed.dump());
  if (!plan.ok()) {
    out.lines.push_back("every literal change at once is refused at plan: what plans nothing is not looked for");
    return;
  }
  std::set<std::string> nothing;
  for (const std::string& address : b.example.main_addresses) {
    if (const tfdriver::Change* c = plan.FindChange(address)) nothing.merge(PlannedNothing(*c, literal));
  }
  std::vector<Plays::Arg> quiet;
  const Plays::Arg* sender = nullptr;
  for (const Plays::Arg& a : all) {
    if (!a.changed || lifecycle::NeverSent(b.type, a.late.argument.schema)) continue;
    if (nothing.count(a.late.argument.path)) {
      quiet.push_back(a);
    } else if (!sender) {
      sender = &a;
    }
  }
  if (quiet.empty()) return;
  if (!sender) {
    out.lines.push_back(Joined({nothing.begin(), nothing.end()}) + ": plan nothing, and no other change sends them");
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
      const lifecycle::Needle needle = lifecycle::ChangedPart(a.late.value, *a.changed, a.late.argument.path);
      if (!lifecycle::Carries(writes, needle)) {
        return "the write of " + sender->late.argument.path + "'s change does not carry " + a.late.argument.path + "'s " +
               needle.value.dump() + "\n" + r.Report();
      }
    }
    return lifecycle::NotEmpty(q.Plan(next.dump()), "the plan after it");
  };
  Settle(
      quiet,
      [&](const std::vector<Plays::Arg>& group) {
        if (!sent(group).empty()) return false;
        for (const Plays::Arg& a : group) {
          out.lines.push_back(a.late.argument.path + ": plans nothing alone, sent with " + sender->late.argument.path);
        }
        return true;
      },
      [&](const Plays::Arg& a) {
        if (std::string h = sent({a}); !h.empty()) {
          out.failed.emplace("sent unknown after " + a.late.argument.path + " planned nothing", h);
        } else {
          out.lines.push_back(a.late.argument.path + ": plans nothing alone, sent with " + sender->late.argument.path);
        }
      });
}

void ReorderedWhileUnknown(const Bench& b, Outcome& out) {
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

void ParentsChanged(const Bench& b, Outcome& out) {
  Plays plays(b);
  const std::vector<std::string>& own = b.example.main_addresses;
  for (const std::string& parent : Parents(plays.run(), own)) {
    // Replaced in the same apply.
    {
      tfdriver::Driver d = plays.Fresh();
      if (!d.Apply(plays.run().dump()).ok()) return;
      tfdriver::PlanOptions replace;
      replace.replace = {parent};
      const tfdriver::RunResult r = d.Apply(plays.run().dump(), replace);
      std::string h;
      if (!ErrorsAt(r, own).empty()) {
        h = "the apply:\n" + r.Report();
      } else if (r.ok()) {
        h = ChangesAt(d.Plan(plays.run().dump()), own, "the plan after it");
      }
      if (!h.empty()) {
        out.failed.emplace("parent " + parent + " replaced", std::move(h));
      } else {
        out.lines.push_back(parent + (r.ok() ? ": replaced under it" : ": its own replacement fails, not judged here"));
      }
    }
    // Its literal arguments changed in the same apply.
    std::vector<Plays::Arg> args;
    for (Argument& a : ArgumentsAt(plays.run(), parent)) {
      std::optional<Json> changed = lifecycle::Derived(a.value, nullptr);
      if (!changed) continue;
      Json v = a.value;
      args.push_back({Late{std::move(a), std::move(v)}, std::move(changed)});
    }
    const auto play = [&](const std::vector<Plays::Arg>& group) -> std::string {
      tfdriver::Driver d = plays.Fresh();
      if (!d.Apply(plays.run().dump()).ok()) return "";
      Json cfg = plays.run();
      for (const Plays::Arg& a : group) cfg[a.late.argument.where] = *a.changed;
      const tfdriver::RunResult r = d.Apply(cfg.dump());
      if (!ErrorsAt(r, own).empty()) return "the apply:\n" + r.Report();
      return r.ok() ? ChangesAt(d.Plan(cfg.dump()), own, "the plan after it") : "";
    };
    Settle(
        args, [&](const std::vector<Plays::Arg>& group) { return play(group).empty(); },
        [&](const Plays::Arg& a) {
          if (std::string h = play({a}); !h.empty()) {
            out.failed.emplace("parent " + parent + " changed at " + a.late.argument.path, std::move(h));
          }
        });
    out.lines.push_back(parent + ": its arguments changed in the same apply");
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
  // What a read at plan gives, with every argument known.
  std::optional<value::Value> at_plan;
  {
    tfdriver::Driver d = plays.Fresh(true);
    const tfdriver::RunResult r = d.Apply(plays.run().dump());
    if (!r.ok()) {
      out.lines.push_back("the example does not read with its arguments known: not judged here");
      return;
    }
    at_plan = d.StateValue(address);
  }
  const auto play = [&](const std::vector<Late>& group, bool judge) -> std::string {
    tfdriver::Driver d = plays.Fresh(true);
    const Json cfg = ReadAtApply(plays.run(), address, group, b.type.schema.block);
    const tfdriver::RunResult plan = d.Plan(cfg.dump());
    if (!plan.ok()) return "the plan with them unknown:\n" + plan.Report();
    if (!judge) return "";
    const tfdriver::Change* c = plan.FindChange(address);
    if (!c || c->action != tfdriver::Action::kRead) return "the plan does not read it at apply\n" + plan.Report();
    for (const std::string& k : KnownResults(b.type.schema.block, c->after, c->after)) {
      out.failed.emplace("result planned known: " + k.substr(0, k.find(' ')), k);
    }
    const tfdriver::RunResult r = d.Apply(cfg.dump());
    if (!r.ok()) return "the apply that reads it:\n" + r.Report();
    const std::optional<value::Value> read = d.StateValue(address);
    if (at_plan && read && !(*read == *at_plan)) {
      return "the read at apply gives " + read->DebugString() + ", a read at plan " + at_plan->DebugString();
    }
    return lifecycle::NotEmpty(d.Plan(cfg.dump()), "the plan after the read at apply");
  };
  if (std::string h = play(args, true); !h.empty()) {
    // Where the plan refuses an argument unknown, the one it refuses.
    if (h.starts_with("the plan with them unknown")) {
      Settle(
          args, [&](const std::vector<Late>& group) { return play(group, false).empty(); },
          [&](const Late& l) {
            if (std::string why = play({l}, false); !why.empty()) out.failed.emplace("unknown of " + l.argument.path, why);
          });
      if (args.empty()) out.failed.emplace("read at apply", h);
    } else {
      out.failed.emplace("read at apply", h);
    }
    return;
  }
  out.lines.push_back("read at apply with " + std::to_string(args.size()) + " arguments unknown");
}

}  // namespace tivrak::docsgen::unknowns
