// Every resource type the plug-in serves, taken from the registry, on the paths where the platform
// answers otherwise than the walks before let it: each use of its example alone on its parents
// (lifecycle::OneUse), its writes counted at the create, at the first change that updates it and
// at the destroy of its own block, then:
//
// - a write refused at each step: where a step sends more than one write, each of them refused in
//   turn, once (FakePlatform::RefuseWrite): the apply reports the refusal at the type's block; what
//   the platform accepted before it is in state (a refused update or destroy keeps the object); a
//   plan and an import of what it left succeed; with the refusal gone the next apply completes it,
//   sending the refused write again, the plan after it is empty and the destroy succeeds; and a
//   destroy right after the refusal succeeds too, once for each state the step's refusals leave;
// - a read that meets one missing member: where a refresh of the type's own object reads a member
//   of a collection an earlier read of it listed (lifecycle::MemberReads), those members answer 404
//   on one refresh (FakePlatform::MissReadsOf), each it cannot tell of on one of its own: the
//   refresh fails naming the member, or reads the object without it, which stays in state. Only an
//   object the platform no longer lists is gone.
//
// A type whose steps send one write each and whose refresh reads no listed member says so in one
// line and plays nothing more. A step a type cannot pass for good is named in CannotTable() with its
// reason; a fault fails the walk until it is mended.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "docsgen/catalog.h"
#include "docsgen/lifecycle/changes.h"
#include "docsgen/lifecycle/exceptions.h"
#include "docsgen/lifecycle/failures.h"
#include "docsgen/lifecycle/runs.h"
#include "docsgen/lifecycle/shards.h"
#include "docsgen/walk.h"
#include "testing/tfdriver/driver.h"

namespace tivrak::docsgen {
namespace {

using fakeplatform::FakePlatform;
using fakeplatform::RecordedRequest;
using lifecycle::CaseName;
using lifecycle::Changeable;
using lifecycle::ChangeablesAt;
using lifecycle::Exceptions;
using lifecycle::Failed;
using lifecycle::Json;
using lifecycle::MemberRead;
using lifecycle::NeverReceived;
using lifecycle::NotEmpty;
using lifecycle::NothingLeft;
using lifecycle::RegisterTables;
using lifecycle::RunWalk;
using lifecycle::ShardedByProduct;
using lifecycle::Walk;
using lifecycle::WithChanges;
using lifecycle::WriteShape;
using lifecycle::WritesOf;
using lifecycle::WritesSince;

// Steps a type cannot pass for good.
const Exceptions& CannotTable() {
  static const Exceptions table{
      {"tivrak_pellor",
       {"destroy's write 2 of 2 refused",
        "the namespace's delete was accepted before the refused write, which only brings the deletion "
        "forward: the next destroy finds the namespace deleted and has nothing to send",
        "did not send its refused write PUT "
        "/pellor/v1/networks/staging/namespaces/storefront_sessions/status/"
        "scheduled-delete"}},
  };
  return table;
}

// For a run on a state a refresh or an apply just read: reading it again tells nothing new.
const tfdriver::PlanOptions kFresh{.replace = {}, .refresh = false};

// A step of the apply whose writes are refused in turn.
enum class Stage { kCreate, kUpdate, kDestroy };
const char* NameOf(Stage s) {
  return s == Stage::kCreate ? "create" : s == Stage::kUpdate ? "update" : "destroy";
}

// `text` as a regular expression that matches it alone.
std::string Literally(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

class FailurePaths : public Walk {
 public:
  using Walk::Walk;

  void Play() override {
    // One write at a time, so that the n-th write is the same one in every play.
    options().parallelism = 1;
    const Json cfg = Json::parse(config());
    for (const std::string& use : ex().main_addresses) {
      const Json whole = lifecycle::OneUse(cfg, t().name, use);
      Use u{use, lifecycle::WithoutBlock(whole, use).dump(), whole.dump()};
      if (!Counted(u)) continue;
      for (Stage s : {Stage::kCreate, Stage::kUpdate, Stage::kDestroy}) {
        const size_t n = WritesAt(u, s);
        Destroyed destroyed;
        for (size_t i = 1; n > 1 && i <= n; ++i) Refused(u, s, i, n, destroyed);
      }
    }
  }

 private:
  struct Use {
    std::string address;
    std::string parents, whole;  // the configurations without its block and with it
    std::string changed{};       // with the first change that updates it; empty where none does
    std::string change_of{};     // the argument that change changes
    size_t creates = 0, updates = 0, destroys = 0;
    std::set<std::string> created{};  // the create's writes, each with its body
  };

  // What the refusals of a step left in state, each by the write whose refusal was destroyed as it
  // left it: a refusal that leaves what another's did is not destroyed again, as its destroy plans
  // the same.
  using Destroyed = std::map<std::string, size_t>;

  static size_t WritesAt(const Use& u, Stage s) {
    return s == Stage::kCreate ? u.creates : s == Stage::kUpdate ? u.updates : u.destroys;
  }
  static const std::string& TargetOf(const Use& u, Stage s) {
    return s == Stage::kCreate ? u.whole : s == Stage::kUpdate ? u.changed : u.parents;
  }

  // A step's name, after the block's address for a use other than the first.
  std::string Named(const Use& u, const std::string& step) const {
    return u.address == ex().main_addresses.front() ? step : u.address + " " + step;
  }

  // The use's writes counted at each step, and its members missed on the state its create left.
  // False where the use's own create fails: the sweep's to judge.
  bool Counted(Use& u) {
    Renew();
    tfdriver::Driver d = NewDriver();
    FakePlatform& fp = p().fp;
    size_t since = fp.RequestCount();
    if (Check(Named(u, "parents"), Failed(d.Apply(u.parents)))) return false;
    // What the parents' apply read (the data sources' reads among it) is not the object's.
    std::set<std::string> theirs;
    for (const RecordedRequest& r : fp.RequestsSince(since)) theirs.insert(r.path);
    since = fp.RequestCount();
    if (Check(Named(u, "create"), Failed(d.Apply(u.whole)))) return false;
    for (const RecordedRequest& w : WritesOf(fp, since)) u.created.insert(WriteShape(w) + " " + w.body);
    u.creates = WritesSince(fp, since);
    const std::string members = Members(d, u, theirs);
    FirstUpdate(d, u);
    since = fp.RequestCount();
    if (d.Apply(u.parents, kFresh).ok()) u.destroys = WritesSince(fp, since);
    ForgetHeard();
    std::string line = std::to_string(u.creates) + " writes to create, " +
                       (u.change_of.empty() ? "no change updates it"
                                            : std::to_string(u.updates) + " to update " + u.change_of) +
                       ", " + std::to_string(u.destroys) + " to destroy";
    if (u.creates <= 1 && u.updates <= 1 && u.destroys <= 1) line += ": one write a step, none refused";
    Line(u.address, members.empty() ? line : line + "; " + members);
    return true;
  }

  // The first literal argument whose change the plan updates in place (ChangeablesAt), applied:
  // its writes counted.
  void FirstUpdate(tfdriver::Driver& d, Use& u) {
    const Json whole = Json::parse(u.whole);
    const std::string& first = ex().main_addresses.front();
    for (const Changeable& a : ChangeablesAt(t(), whole, u.address, walked().given, first)) {
      if (!a.changed || NeverReceived(t(), a.schema)) continue;
      const std::string text = WithChanges(whole, {&a}).dump();
      const tfdriver::RunResult plan = d.Plan(text, kFresh);
      const tfdriver::Change* c = plan.FindChange(a.address);
      // A change refused, planned as nothing or replacing is no update: the sweep judges those.
      if (!plan.ok() || !c || c->action != tfdriver::Action::kUpdate) continue;
      const size_t since = p().fp.RequestCount();
      if (!d.Apply(text, kFresh).ok()) return;
      u.updates = WritesSince(p().fp, since);
      u.changed = text;
      u.change_of = a.path;
      return;
    }
  }

  // Plays `u` up to the stage and applies it with its `i`-th write of `n` refused, then holds what
  // the refusal left to a plan, an import, the next apply and a destroy.
  void Refused(const Use& u, Stage s, size_t i, size_t n, Destroyed& destroyed) {
    const std::string at = Named(u, std::string(NameOf(s)) + "'s write " + std::to_string(i) + " of " +
                                        std::to_string(n) + " refused");
    const std::string& target = TargetOf(u, s);
    FakePlatform& fp = p().fp;
    Renew();
    tfdriver::Driver d = NewDriver();
    if (Check(at, Reach(d, u, s))) return;
    const size_t since = fp.RequestCount();
    fp.RefuseWrite(i);
    const tfdriver::RunResult r = d.Apply(target);
    ForgetHeard();
    if (fp.Interferes()) {
      fp.RefuseWrite(0);
      Check(at, "sent fewer than " + std::to_string(i) + " writes when played again:\n" + Failed(r));
      return;
    }
    if (Check(at, lifecycle::RefusalUnreported(r, u.address))) return;
    const std::vector<RecordedRequest> writes = WritesOf(fp, since);
    size_t refused = 0;
    while (refused < writes.size() && writes[refused].status != 400) ++refused;
    const std::string shape = refused < writes.size() ? WriteShape(writes[refused]) : "";
    const tfdriver::State left = d.state();
    const bool kept = left.Find(u.address) != nullptr;
    if (s == Stage::kCreate && !kept && refused > 0 && refused + 1 == writes.size()) {
      Check(at,
            u.address + ": not in state after its create's write " + shape +
                " was refused, though the platform had accepted " +
                lifecycle::Shown({writes.begin(), writes.begin() + static_cast<std::ptrdiff_t>(refused)}));
    }
    if (s != Stage::kCreate && !kept)
      Check(at, u.address + ": not in state after its " + NameOf(s) + "'s refused write " + shape);
    if (Check(at, Prefixed("the plan after the refusal", Failed(d.Plan(target))))) return;
    // A destroy under way (a write of it accepted) may have removed what an import reads.
    if (kept && t().importable && (s != Stage::kDestroy || refused == 0))
      Check(at, Imported(d, u.whole, u.address));
    d.state() = left;
    const size_t again = fp.RequestCount();
    if (Check(at, Prefixed("the apply after the refusal", Failed(d.Apply(target))))) return;
    // An update's write that sends what the create sent (a lock, a part the change leaves) lost nothing.
    bool resent = s == Stage::kUpdate && u.created.count(shape + " " + writes[refused].body);
    for (const RecordedRequest& w : WritesOf(fp, again)) resent = resent || WriteShape(w) == shape;
    if (!resent) Check(at, "the apply after the refusal did not send its refused write " + shape + " again");
    if (Check(at, NotEmpty(d.Plan(target), "the plan after the apply that followed the refusal"))) return;
    if (Check(at, Prefixed("the destroy after it", NothingLeft(d.Destroy(target, kFresh), d)))) return;
    std::string line = std::string("refused, reported, ") +
                       (kept ? left.Find(u.address)->tainted ? "kept tainted" : "kept" : "nothing kept") +
                       ", completed";
    // What the refusal left destroyed as it is (the retried destroy above is that for a destroy).
    if (kept && s != Stage::kDestroy) {
      const tfdriver::ObjectState& o = *left.Find(u.address);
      const auto [as, first] =
          destroyed.try_emplace(o.attributes_json + (o.tainted ? "\ntainted\n" : "\n") + o.private_, i);
      if (!first) {
        Line(at, line + ", left as write " + std::to_string(as->second) + "'s was");
        return;
      }
      Renew();
      tfdriver::Driver e = NewDriver();
      if (Check(at, Reach(e, u, s))) return;
      fp.RefuseWrite(i);
      e.Apply(target);
      ForgetHeard();
      if (Check(at, Prefixed("the destroy right after the refusal", NothingLeft(e.Destroy(target), e))))
        return;
      line += ", destroyed as it was left";
    }
    Line(at, line);
  }

  // The use played up to the stage: its parents made, and its object made for an update or a destroy.
  std::string Reach(tfdriver::Driver& d, const Use& u, Stage s) {
    if (std::string h = Failed(d.Apply(u.parents)); !h.empty()) return "making its parents:\n" + h;
    if (s == Stage::kCreate) return "";
    return Prefixed("the create before the refusal", Failed(d.Apply(u.whole)));
  }

  // The object at `address` forgotten and imported again by the ID its state forms; the state put back.
  std::string Imported(tfdriver::Driver& d, const std::string& cfg, const std::string& address) {
    const tfdriver::State before = d.state();
    const std::optional<tfplugin::value::Value> state = d.StateValue(address);
    const std::optional<std::string> id = state ? t().import_id.Of(*state) : std::nullopt;
    std::string how;
    if (!id) {
      how = address + ": no import ID (" + t().import_id.Form() + ") is formed from what the refusal left";
    } else {
      d.StateRm(address);
      how = Prefixed("importing " + address + " as " + *id + " after the refusal",
                     Failed(d.Import(cfg, address, *id)));
    }
    d.state() = before;
    ForgetHeard();
    return how;
  }

  // Each member a refresh of the use's object (its parents out of the state) reads from a
  // collection it listed, but a path of `theirs` (what its parents' apply read), missed once on a
  // refresh, all on one where it tells each: the refresh fails naming it, or keeps the object.
  // What it found, for the use's line.
  std::string Members(tfdriver::Driver& d, const Use& u, const std::set<std::string>& theirs) {
    FakePlatform& fp = p().fp;
    const tfdriver::State all = d.state();
    tfdriver::State own = all;
    for (const auto& [address, o] : all.objects()) {
      if (!o.IsData() && address != u.address) own.Remove(address);
    }
    d.state() = own;
    const size_t since = fp.RequestCount();
    const bool read = d.Refresh(u.whole).ok();
    ForgetHeard();
    std::vector<MemberRead> members;
    for (const MemberRead& m :
         lifecycle::MemberReads(read ? fp.RequestsSince(since) : std::vector<RecordedRequest>{})) {
      if (!theirs.count(m.member) && !NamesObject(d, u.address, m.name)) members.push_back(m);
    }
    const tfdriver::State refreshed = d.state();
    std::string out;
    // Each member the refresh of `ms` missed at once tells of: read again, and the refresh kept
    // the object or failed naming it. Of several, one it cannot tell of is missed alone after.
    std::vector<const MemberRead*> alone;
    const auto missed = [&](const std::vector<const MemberRead*>& ms) {
      d.state() = refreshed;
      std::vector<std::string> patterns;
      for (const MemberRead* m : ms) patterns.push_back(Literally(m->member));
      fp.MissReadsOf(patterns);
      const tfdriver::RunResult r = d.Refresh(u.whole);
      ForgetHeard();
      const std::vector<std::string> unread = fp.Unmissed();
      fp.RefuseWrite(0);
      for (const MemberRead* m : ms) {
        std::string how;
        if (std::find(unread.begin(), unread.end(), Literally(m->member)) != unread.end()) {
          how = "the refresh did not read " + m->member + " again";
        } else if (!r.ok()) {
          bool named = false;
          for (const tfdriver::Problem& e : r.Errors())
            named = named || (e.summary + e.detail).find(m->name) != std::string::npos;
          if (!named)
            how = "the refresh failed without naming the missing member " + m->name + ":\n" + r.Report();
        } else if (!d.state().Find(u.address)) {
          how = u.address + ": taken for gone when its member " + m->member + " answered 404 once, though " +
                m->list + " lists it:\n" + r.Report();
        }
        if (ms.size() > 1 && !how.empty()) {
          alone.push_back(m);
        } else if (!Check(Named(u, "member of " + lifecycle::PathShape(m->list) + " missing"), how)) {
          out += (out.empty() ? "" : ", ") + std::string(r.ok() ? "kept without" : "refused naming") +
                 " a missing member of " + m->list;
        }
      }
    };
    std::vector<const MemberRead*> each;
    for (const MemberRead& m : members) each.push_back(&m);
    if (each.size() > 1) missed(each);
    for (const MemberRead* m : each.size() > 1 ? std::vector(alone) : each) missed({m});
    d.state() = all;
    return members.empty() ? "its refresh reads no member of a listed collection" : out;
  }

  // Whether `name` is a part of the ID the object at `address` is stored under, or of its import
  // ID: a read of it reads the object itself, or what holds it (its configuration), not a member.
  bool NamesObject(const tfdriver::Driver& d, const std::string& address, const std::string& name) const {
    const std::optional<tfplugin::value::Value> state = d.StateValue(address);
    const tfdriver::ObjectState* o = d.state().Find(address);
    const nlohmann::json attrs =
        o ? nlohmann::json::parse(o->attributes_json, nullptr, false) : nlohmann::json();
    std::string ids = state ? t().import_id.Of(*state).value_or("") : "";
    if (attrs.is_object() && attrs.contains("id") && attrs.at("id").is_string())
      ids += ":" + attrs.at("id").get<std::string>();
    size_t from = 0;
    for (size_t i = 0; i <= ids.size(); ++i) {
      if (i < ids.size() && std::string_view(":,;/").find(ids[i]) == std::string_view::npos) continue;
      if (i - from == name.size() && ids.compare(from, i - from, name) == 0) return true;
      from = i + 1;
    }
    return false;
  }

  static std::string Prefixed(const std::string& what, const std::string& how) {
    return how.empty() ? "" : what + ":\n" + how;
  }
};

[[maybe_unused]] const bool kFailureTables = RegisterTables("failure paths", {Kind::kResource}, &CannotTable);

class FailurePathsWalk : public ::testing::TestWithParam<std::string> {};

TEST_P(FailurePathsWalk, ARefusedWriteOrAMissingMemberLeavesNothingBehind) {
  RunWalk<FailurePaths>(Kind::kResource, GetParam(), CannotTable(), "failpath");
}

INSTANTIATE_TEST_SUITE_P(Resources, FailurePathsWalk, ::testing::ValuesIn(ShardedByProduct()), CaseName());

}  // namespace
}  // namespace tivrak::docsgen
