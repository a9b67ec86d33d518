// The sweep's step of the API clients' rules (docsgen/sweep.h, lifecycle/client_rules.h): what the
// type's rehearsed writes say of their members, learned from plans of a create and of an update,
// and each rule of a tied member broken at what wrote it, known and unknown at plan, on the update
// and in a create.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "docsgen/client_rule_lines.h"
#include "docsgen/lifecycle/beside.h"
#include "docsgen/lifecycle/configured.h"
#include "docsgen/lifecycle/late.h"
#include "docsgen/lifecycle/refused_writes.h"
#include "docsgen/lifecycle/runs.h"
#include "docsgen/lifecycle/values.h"
#include "docsgen/sweep.h"

namespace tivrak::docsgen::lifecycle::sweep {

namespace {

// Why a break's play on the update stands aside.
constexpr const char* kReplaces =
    "known only at apply, its value replaces the object, whose create deletes it first: the create's plays hold "
    "it";

constexpr std::string_view kUntried = "untried: a declared rule refuses the change first (\"";
constexpr std::string_view kUntaken = "untaken: ";
constexpr std::string_view kUnrefused = "not refused at apply: ";

// The steps of a break's plays.
std::string StepOf(const ClientBreak& b, bool create, bool unknown) {
  return b.Name() + (unknown ? " unknown" : "") + (create ? " in a create" : "");
}
// What a line says of where it was played.
std::string Where(bool create, bool unknown) {
  return std::string(unknown ? " with its value known only at apply" : "") + (create ? " in a create" : "");
}

std::vector<const ClientBreak*> Pointers(const std::vector<ClientBreak>& breaks) {
  std::vector<const ClientBreak*> out;
  for (const ClientBreak& b : breaks) out.push_back(&b);
  return out;
}

}  // namespace

Sweep::RehearsedPlan Sweep::Rehearsed(tfdriver::Driver& d, const Json& cfg, const std::string& address) {
  auto watch = std::make_shared<Rehearsal::Watch>(/*explain=*/true);
  const bool one = std::count_if(ex().main_addresses.begin(), ex().main_addresses.end(),
                                 [&](const std::string& a) { return a.starts_with(t().name + "."); }) <= 1;
  const value::Value configured = one ? value::Value() : ConfiguredValue(cfg, address, t().schema.block);
  p().watch = [&](const std::string& type, const value::Value& config) -> std::shared_ptr<Rehearsal::Watch> {
    if (type != t().name || (!one && !testing::productprovider::MayBe(configured, config))) return nullptr;
    return watch;
  };
  RehearsedPlan out{d.Plan(cfg.dump()), {}};
  p().watch = nullptr;
  ForgetHeard();
  for (const std::shared_ptr<const Rehearsal>& played : watch->played()) {
    if (played->explained()) out.played.push_back(played);
  }
  return out;
}

bool Sweep::Learn(tfdriver::Driver& d, const Json& cfg, const std::string& address, bool create,
                  const std::string& play, Learned& learned) {
  const RehearsedPlan r = Rehearsed(d, cfg, address);
  if (!r.plan.ok()) return false;
  const tfdriver::Change* c = r.plan.FindChange(address);
  // A change that replaces the object rehearses its create.
  const bool creates =
      create || (c && (c->action == tfdriver::Action::kCreate || tfdriver::IsReplace(c->action)));
  for (const std::shared_ptr<const Rehearsal>& played : r.played) learned.Add(*played, creates, play, address);
  return true;
}

std::string Sweep::Taken(tfdriver::Driver& d, const Json& current, const ClientBreak& b) {
  // What the write of `cfg` sends of the member: nullopt where it sends no such record, "" where its
  // rules refuse it.
  const auto sent_in = [&](const Json& cfg) -> std::optional<std::string> {
    std::optional<std::string> sent;
    for (const std::shared_ptr<const Rehearsal>& r : Rehearsed(d, cfg, b.address).played) {
      for (const Rehearsal::Request& req : r->requests()) {
        if (req.op != b.rule->op) continue;
        sent = sent.value_or("no " + b.rule->member);
        for (const validation::Explained& m : req.members) {
          if (m.path != b.rule->member) continue;
          if (m.refused) return "";
          sent = m.text ? "\"" + *m.text + "\"" : "a value";
        }
      }
    }
    return sent;
  };
  if (const std::optional<std::string> sent = sent_in(WithBreaks(current, {&b}))) {
    return sent->empty() ? "" : std::string(kUntaken) + "for " + b.Shown() + " the write sends " + *sent +
                                    ", which its rules take";
  }
  // No such record with the break: one the configuration sends without it is the break's doing.
  if (sent_in(current)) return "";
  return std::string(kUntaken) + "this configuration's write sends no " + b.rule->op + ", with " + b.Shown() +
         " or without it";
}

namespace {

// A change of each literal argument of the block at `address` in `cfg` that replaces nothing and
// is sent, where a value derives (Derived).
std::vector<Edit> LiteralChanges(const Json& cfg, const std::string& address, const TypeInfo& t) {
  std::vector<Edit> edits;
  for (const Argument& a : ArgumentsAt(cfg, address)) {
    if (MayReplace(t, a.schema) || NeverReceived(t, a.schema)) continue;
    if (const std::optional<Json> v = Derived(a.value, FactsOf(t, a.schema))) edits.push_back({a.where, *v});
  }
  return edits;
}

}  // namespace

void Sweep::LearnUpdates(tfdriver::Driver& d, const Json& current, const std::vector<Edit>& edits,
                         const std::string& address) {
  if (edits.empty()) return;
  const Json once = Edited(current, edits);
  if (Learn(d, once, address, false, "an update", learned_)) {
    if (learned_.Filled().empty()) return;
    // The same arguments changed again: what the plug-in fills holds the same.
    std::vector<Edit> again;
    for (Edit& e : LiteralChanges(once, address, t())) {
      const bool same =
          std::any_of(edits.begin(), edits.end(), [&](const Edit& x) { return x.where == e.where; });
      if (same) again.push_back(std::move(e));
    }
    Learn(d, Edited(current, again), address, false, "another update", learned_);
    return;
  }
  // A declared rule refuses some change of it (one that cannot change once set): in halves.
  if (edits.size() == 1) return;
  const auto half = edits.begin() + static_cast<std::ptrdiff_t>(edits.size() / 2);
  LearnUpdates(d, current, std::vector<Edit>(edits.begin(), half), address);
  LearnUpdates(d, current, std::vector<Edit>(half, edits.end()), address);
}

void Sweep::ClientRules(tfdriver::Driver& d, const Json& current) {
  current_ = current;
  // The create's writes, of the example and of what the changes left, and the update's, of two
  // changes in turn: a member the plug-in fills holds the same in both of an operation's plays. A
  // type whose writes tie nothing has nothing to break, nor a filled member to hold: one play each.
  tfdriver::Driver fresh = NewDriver();
  for (const std::string& address : ex().main_addresses) {
    Learn(fresh, Json::parse(config()), address, true, "the example's create", learned_);
    if (learned_.AnyTie()) Learn(fresh, current, address, true, "the create of what the changes left", learned_);
    LearnUpdates(d, current, LiteralChanges(current, address, t()), address);
  }
  for (const auto& [name, how] : learned_.Refilled()) Check("client rule " + name, how);
  OnItsPage();
  // In a record the code says what wrote any member of, a member no tie names is a fault; the
  // records it says nothing of are said in a line (Unheld).
  std::set<std::string> tied_ops;
  for (const ClientRule* r : learned_.Tied()) tied_ops.insert(r->address + " " + r->op);
  for (const ClientRule* r : learned_.Filled()) tied_ops.insert(r->address + " " + r->op);
  std::set<std::string> untied_ops;
  for (const ClientRule* r : learned_.Untied()) {
    if (!tied_ops.count(r->address + " " + r->op)) {
      untied_ops.insert(r->op);
      continue;
    }
    Check("client rule " + r->Name(), RuleOf(*r) + ": no tie says what wrote " + r->member +
                                          " (Rehearsal::Wrote, Document or Filled, where the code writes it)");
  }
  if (learned_.AnyTie() && !untied_ops.empty()) {
    Line("client rules", "records no tie names, held by none of the walks: " +
                             Join(std::vector<std::string>(untied_ops.begin(), untied_ops.end()), ", "));
  }
  std::map<std::string, std::vector<std::string>> why;
  std::vector<ClientBreak> updates;
  for (const ClientRule* r : learned_.Tied()) {
    BreakOrWhy b = BreakOf(*r, current, r->address, t());
    if (!b.made) {
      why[b.why].push_back(r->Key());
      continue;
    }
    (r->create ? creates_ : updates).push_back(*b.made);
  }
  for (const auto& [what, how] : Unheld(learned_, why)) Line(what, how);
  KnownBreaks(d, current, Pointers(updates), false);
  UnknownBreaks(&d, current, Pointers(updates));
  KnownBreaks(fresh, current, Pointers(creates_), true);
}

void Sweep::OnItsPage() {
  const std::string stated = ClientRuleLines(Stated(learned_));
  const FileBeside want{"docsgen/client_rules/" + t().name + ".txt", stated};
  const std::optional<FileBeside> file = FileBesideExample("client_rules", t().name, ".txt");
  if ((file ? file->text : "") == stated) return;
  if (std::getenv("TIVRAK_UPDATE_CLIENT_RULES") != nullptr) {
    if (stated.empty()) {
      std::filesystem::remove(PathBeside(want));
    } else {
      std::filesystem::create_directories(PathBeside(want).parent_path());
      std::ofstream(PathBeside(want)) << stated;
    }
    return;
  }
  Check("client rules on its page",
        want.file + " holds otherwise than what its rehearsed writes say of its arguments, which its page states:\n" +
            (stated.empty() ? std::string("(none)\n") : stated) +
            "write it with TIVRAK_UPDATE_CLIENT_RULES=1 and the sweep of the type, then make docs");
}

void Sweep::ClientRulesInACreate() { UnknownBreaks(nullptr, current_, Pointers(creates_)); }

void Sweep::KnownBreaks(tfdriver::Driver& d, const Json& current,
                        const std::vector<const ClientBreak*>& breaks, bool create) {
  const auto refused = [&](const ClientBreak& b) {
    Line("client rule " + b.rule->Key() + Where(create, false), "refused at plan at " + b.place.path);
  };
  InBatches(
      breaks, [&](const ClientBreak& b) { return StepOf(b, create, false); },
      [&](const std::vector<const ClientBreak*>& group) {
        const tfdriver::RunResult planned = d.Plan(WithBreaks(current, group).dump());
        ForgetHeard();
        if (!std::all_of(group.begin(), group.end(),
                         [&](const ClientBreak* b) { return RefusedAtTie(planned, *b); }))
          return false;
        for (const ClientBreak* b : group) refused(*b);
        return true;
      },
      [&](const ClientBreak& b) {
        const tfdriver::RunResult planned = d.Plan(WithBreaks(current, {&b}).dump());
        ForgetHeard();
        if (RefusedAtTie(planned, b)) return refused(b);
        if (const std::string first = RefusedFirst(planned, b); !first.empty()) {
          return Line("client rule " + b.rule->Key() + Where(create, false), std::string(kUntried) + first + "\")");
        }
        if (planned.ok()) {
          if (const std::string taken = Taken(d, current, b); !taken.empty()) {
            return Line("client rule " + b.rule->Key() + Where(create, false), taken);
          }
        }
        Check(StepOf(b, create, false), RuleOf(*b.rule) + ": the plan" + Where(create, false) +
                                            (planned.ok() ? " accepts " : " refuses elsewhere ") + b.Shown() +
                                            ", which " + b.rule->tie.source + " wrote:\n" + planned.Report());
      });
}

void Sweep::UnknownBreaks(tfdriver::Driver* d, const Json& current,
                          const std::vector<const ClientBreak*>& given) {
  const bool create = d == nullptr;
  // Blocks are written in the configuration, never as a value known only at apply.
  std::vector<const ClientBreak*> breaks;
  for (const ClientBreak* b : given) {
    if (!b->blocks) breaks.push_back(b);
  }
  // Played one call at a time, so the writes a refusal of the type's meets are the type's own.
  const tfdriver::State before = create ? tfdriver::State() : d->state();
  const auto played = [&](const std::vector<const ClientBreak*>& group) -> std::string {
    std::vector<Late> late;
    for (auto& [argument, v] : Written(current, group)) late.push_back({std::move(argument), std::move(v)});
    const Json cfg = WithLate(current, late, ++late_round_);
    if (create) Renew();
    auto writes = std::make_shared<RefusedWrites>();
    tfdriver::Options one = options();
    one.parallelism = 1;
    tfdriver::Driver on(RefusedWrites::Keeping(p().server, p().fp, t().name, writes), one);
    on.state() = before;
    const tfdriver::RunResult planned = on.Plan(cfg.dump());
    std::string how;
    // Unknown, a value that replaces the object is a create's, which deletes it first: the create's
    // own plays hold it.
    const bool replaces = !create && std::any_of(group.begin(), group.end(), [&](const ClientBreak* b) {
      const tfdriver::Change* c = planned.FindChange(b->address);
      return c && tfdriver::IsReplace(c->action);
    });
    if (replaces) {
      how = kReplaces;
    } else if (!planned.ok()) {
      how = "refused at plan, its value unknown there:\n" + planned.Report();
    } else {
      writes->Clear();
      const tfdriver::RunResult applied = on.Apply(cfg.dump());
      std::vector<std::string> unrefused;
      for (const ClientBreak* b : group) {
        if (!RefusedAtTie(applied, *b)) unrefused.push_back(b->Shown());
      }
      if (group.size() == 1 && !unrefused.empty() && !RefusedFirst(applied, *group.front()).empty() &&
          writes->seen().empty()) {
        how = std::string(kUntried) + RefusedFirst(applied, *group.front()) + "\")";
      } else if (!unrefused.empty()) {
        how = std::string(kUnrefused) + Join(unrefused, "; ") + "\n" + applied.Report();
      } else if (!writes->seen().empty()) {
        how = "refused at apply after " + Join(writes->seen(), ", ") + " reached the platform\n" +
              applied.Report();
      }
      // What a break let through is put back for the next play.
      if (!create && !how.empty()) {
        on.Apply(current.dump());
        d->state() = on.state();
      }
    }
    ForgetHeard();
    return how;
  };
  InBatches(
      breaks, [&](const ClientBreak& b) { return StepOf(b, create, true); },
      [&](const std::vector<const ClientBreak*>& group) {
        if (!played(group).empty()) return false;
        for (const ClientBreak* b : group) {
          Line("client rule " + b->rule->Key() + Where(create, true),
               "refused at apply at " + b->place.path + " before any write");
        }
        return true;
      },
      [&](const ClientBreak& b) {
        std::string how = played({&b});
        if (how.starts_with(kUnrefused)) {
          if (create) Renew();
          tfdriver::Driver on = NewDriver();
          on.state() = before;
          if (std::string taken = Taken(on, current, b); !taken.empty()) how = std::move(taken);
        }
        if (how.empty() || how == kReplaces || how.starts_with(kUntried) || how.starts_with(kUntaken)) {
          return Line("client rule " + b.rule->Key() + Where(create, true),
                      how.empty() ? "refused at apply at " + b.place.path + " before any write" : how);
        }
        Check(StepOf(b, create, true), RuleOf(*b.rule) + ", " + b.Shown() + Where(create, true) + ": " + how);
      });
}

}  // namespace tivrak::docsgen::lifecycle::sweep
