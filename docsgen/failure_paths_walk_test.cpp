// Every resource type the plug-in serves, taken from the registry, on the paths where the platform
// answers otherwise than the walks before let it: each use of its example alone on its parents
// (lifecycle::OneUse), its writes counted at the create, at the first change that updates it and
// at the destroy of its own block, then:
//
// - a write refused at each step: where a step sends more than one write, each of them refused in
//   turn, once (FakePlatform::RefuseWrite): the apply reports the refusal at the type's block; what
//   the platform accepted before it is in state (a refused update or destroy keeps the object); a
//   plan and an import of what it left succeed; with the refusal gone the next apply completes it,
//   sending the refused write again, and, where it goes on with what the refusal left (an update, a
//   destroy, a replacement whose destroy only forgets), making nothing again that the platform took
//   before the refusal (lifecycle::MadeAgain: a second upload to a change); the plan after it is
//   empty and the destroy succeeds; and a destroy right after the refusal succeeds too, once for
//   each state the step's refusals leave; a create's refusal after a write the platform took is
//   played with create_before_destroy too, where the page does not say what that does: its
//   replacement is made beside what is kept, or, where the destroy only forgets, goes on with it;
// - a request of the create refused: each read its create sends before its first write, and each
//   check or search sent as a POST after it (one of each shape), refused in turn
//   (FakePlatform::RefuseRequest): before any write nothing is made; after one, it reads what those
//   made, else it could have been asked first;
// - the destroy of the use as its create and first change left it succeeds as declared;
// - a read that meets one missing member: where a refresh of the type's own object reads a member
//   of a collection an earlier read of it listed, or what the member holds (lifecycle::MemberReads:
//   every read after the listing that names the member), those reads answer 404
//   on one refresh (FakePlatform::MissReadsOf), each it cannot tell of on one of its own: the
//   refresh fails naming the member, or reads the object without it, which stays in state. Only an
//   object the platform no longer lists is gone.
//
// A type whose steps send one write each and whose refresh reads no listed member says so in one
// line and plays nothing more. A step a type cannot pass for good is named in CannotTable() with its
// reason; a fault fails the walk until it is mended.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "docsgen/catalog.h"
#include "docsgen/lifecycle/changes.h"
#include "docsgen/lifecycle/destroys.h"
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
using lifecycle::OwnApplies;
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
      {"tivrak_networklist_subscription",
       {"update's write 2 of 2 refused",
        "the retry of the update subscribes again the recipients the refused one subscribed, which the "
        "platform holds once: a subscription is made once however often it is asked",
        "made again what the platform took before it, and still holds:\n"
        "  POST /network-list/v2/notifications/subscribe"}},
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
      // Each read before the create's first write, and each check or search sent as a POST after
      // it; a read of one shape (a poll) once.
      std::set<std::string> shapes;
      bool wrote = false;
      for (size_t j = 0; j < u.asked.size(); ++j) {
        const RecordedRequest& q = u.asked[j];
        const bool get = q.method == "GET" || q.method == "HEAD";
        if (q.read && (!wrote || !get) && shapes.insert(WriteShape(q)).second) RefusedRead(u, j + 1);
        wrote = wrote || !q.read;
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
    std::vector<RecordedRequest> asked{};  // every request the create of its block sent, in order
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
    const std::shared_ptr<OwnApplies> own = std::make_shared<OwnApplies>();
    tfdriver::Driver watched = Watched(own);
    watched.state() = d.state();
    if (Check(Named(u, "create"), Failed(watched.Apply(u.whole)))) return false;
    d.state() = watched.state();
    for (const RecordedRequest& w : WritesOf(fp, since)) u.created.insert(WriteShape(w) + " " + w.body);
    u.creates = WritesSince(fp, since);
    u.asked = OwnRequests(*own, since);
    const std::string members = Members(d, u, theirs);
    FirstUpdate(d, u);
    since = fp.RequestCount();
    // The destroy of what the create and the change left, as it stands: the declared steps before
    // a delete (a credential deactivated first) meet what the create made active.
    const tfdriver::RunResult destroyed = d.Apply(u.parents, kFresh);
    if (Check(Named(u, "destroy"), Prefixed("the destroy of its block", Failed(destroyed)))) return false;
    // What stands as created may be what a setting's destroy writes back already: a delete goes out.
    if (t().destroys.kind == tfplugin::value::Destroys::Kind::kDeletes &&
        Check(Named(u, "destroy"), lifecycle::DestroyedAsDeclared(t().destroys, fp.RequestsSince(since))))
      return false;
    u.destroys = WritesSince(fp, since);
    ForgetHeard();
    std::string line = std::to_string(u.creates) + " writes to create, " +
                       (u.change_of.empty() ? "no change updates it"
                                            : std::to_string(u.updates) + " to update " + u.change_of) +
                       ", " + std::to_string(u.destroys) + " to destroy";
    if (u.creates <= 1 && u.updates <= 1 && u.destroys <= 1) line += ": one write a step, none refused";
    Line(u.address, members.empty() ? line : line + "; " + members);
    return true;
  }

  // The requests the first apply `own` watched from the `since`-th request on sent, in order.
  std::vector<RecordedRequest> OwnRequests(const OwnApplies& own, size_t since) {
    const std::vector<RecordedRequest> all = p().fp.Requests();
    for (const OwnApplies::Span& span : own.spans()) {
      if (span.from < since) continue;
      return {all.begin() + static_cast<std::ptrdiff_t>(std::min(span.from, all.size())),
              all.begin() + static_cast<std::ptrdiff_t>(std::min(span.to, all.size()))};
    }
    return {};
  }

  // A driver whose plug-in watches the applies of the type's objects (`own`).
  tfdriver::Driver Watched(const std::shared_ptr<OwnApplies>& own) {
    return tfdriver::Driver(OwnApplies::Watching(p().server, p().fp, t().name, own), options());
  }

  // Plays `u` up to its create and applies it with the `j`-th request its block's create sends (a
  // read: a check sent as a POST, a look-up, a read of what it made) refused: reported at the block,
  // asked again, or gone on without; where no write came before it nothing is made, nor kept; and a
  // check or a search sent after a write reads what that made: one that does not could have been
  // asked first, before anything was made. What a refused read after a write leaves is what a
  // refused write there leaves, which the refused writes play.
  void RefusedRead(const Use& u, size_t j) {
    const std::string at = Named(u, "create's request " + std::to_string(j) + " of " +
                                        std::to_string(u.asked.size()) + " refused");
    const RecordedRequest& asked = u.asked[j - 1];
    const std::string what = lifecycle::RequestText(asked);
    Renew();
    const std::shared_ptr<OwnApplies> own = std::make_shared<OwnApplies>();
    tfdriver::Driver d = Watched(own);
    if (Check(at, Reach(d, u, Stage::kCreate))) return;
    FakePlatform& fp = p().fp;
    own->BeforeNext([&fp, j] { fp.RefuseRequest(j); });
    const size_t since = fp.RequestCount();
    const tfdriver::RunResult r = d.Apply(u.whole);
    ForgetHeard();
    if (fp.Interferes()) {
      fp.StopInterfering();
      Check(at, "sent fewer than " + std::to_string(j) + " requests when played again:\n" + Failed(r));
      return;
    }
    const std::vector<RecordedRequest> sent = OwnRequests(*own, since);
    size_t refused = 0;
    while (refused < sent.size() && sent[refused].status != 400) ++refused;
    std::vector<RecordedRequest> before, after;
    bool again = false;
    for (size_t k = 0; k < sent.size(); ++k) {
      if (k > refused && WriteShape(sent[k]) == WriteShape(asked)) again = true;
      if (!sent[k].read && k != refused) (k < refused ? before : after).push_back(sent[k]);
    }
    if (r.ok()) {
      Line(at, again ? "refused, asked again, completed" : "refused, the create went on without it");
      return;
    }
    if (Check(at, lifecycle::RefusalUnreported(r, u.address))) return;
    if (before.empty()) {
      if (!after.empty())
        Check(at, "its create went on writing after " + what + " was refused:\n" + lifecycle::Shown(after));
      else if (d.state().Find(u.address))
        Check(at, u.address + ": kept in state though its create made nothing before " + what +
                      " was refused");
      else
        Line(at, "refused before any write, reported, nothing made");
      return;
    }
    if (asked.method == "GET" || asked.method == "HEAD") {
      Line(at, "refused after a write, reported");
    } else if (lifecycle::ReadsWhatWasMade(asked, before)) {
      Line(at, "refused after a write whose object it reads, reported");
    } else {
      Check(at, u.address + ": its create asked " + what + " after it wrote\n" + lifecycle::Shown(before) +
                    "though it reads nothing they made: refused, it leaves them made, where asked before "
                    "the first write it would leave nothing");
    }
  }

  // Whether the type's page says what `create_before_destroy` does to it.
  bool PageNamesCreateBeforeDestroy() const {
    const auto names = [](const std::string& text) {
      return text.find("create_before_destroy") != std::string::npos;
    };
    return std::any_of(t().stated.begin(), t().stated.end(), names) || names(t().destroys.Text());
  }

  // The refusal `refuse` asks for played again with `create_before_destroy` on the use's block, as a
  // user may write it where the page does not say otherwise: the next apply replaces what the
  // refused create kept by making another first, beside it on the platform, which still holds what
  // the refusal left (or, where the destroy only forgets, by going on with what it left, making
  // nothing again that the platform took); it succeeds, the plan after it is empty and the destroy
  // leaves nothing. What the line adds.
  std::string ReplacedFirst(const Use& u, const std::function<void(OwnApplies&)>& refuse,
                            const std::string& at) {
    // Only a create that makes an object its destroy deletes makes a second one beside it; a
    // setting's or an activation's replacement is the same object on the platform, which the destroy
    // after it would deactivate or write back; one whose destroy sends nothing goes on with it.
    const bool forgets = t().destroys.kind == tfplugin::value::Destroys::Kind::kOnlyForgets;
    if (t().destroys.kind != tfplugin::value::Destroys::Kind::kDeletes && !forgets) return "";
    if (PageNamesCreateBeforeDestroy()) return ", its page says what create_before_destroy does";
    Json cbd = Json::parse(u.whole);
    const std::optional<lifecycle::Pointer> body = lifecycle::BodyAt(cbd, u.address);
    if (!body) return "";
    cbd[*body]["lifecycle"]["create_before_destroy"] = true;
    const std::string text = cbd.dump();
    Renew();
    const std::shared_ptr<OwnApplies> own = std::make_shared<OwnApplies>();
    tfdriver::Driver d = Watched(own);
    if (Check(at, Reach(d, u, Stage::kCreate))) return "";
    const size_t since = p().fp.RequestCount();
    refuse(*own);
    d.Apply(text);
    ForgetHeard();
    p().fp.StopInterfering();
    if (!d.state().Find(u.address)) return "";
    RefusedApply r{.writes = WritesOf(p().fp, since)};
    while (r.refused < r.writes.size() && r.writes[r.refused].status != 400) ++r.refused;
    if (r.refused < r.writes.size()) r.shape = WriteShape(r.writes[r.refused]);
    const std::string with = " with create_before_destroy on it";
    const size_t again = p().fp.RequestCount();
    if (Check(at, Prefixed("the apply after the refusal" + with, Failed(d.Apply(text))))) return "";
    if (forgets && Check(at, MadeAgainHow(r, WritesOf(p().fp, again), "the apply after the refusal" + with)))
      return "";
    if (Check(at, NotEmpty(d.Plan(text), "the plan after the apply that followed the refusal" + with)))
      return "";
    if (Check(at, Prefixed("the destroy after it" + with, NothingLeft(d.Destroy(text, kFresh), d))))
      return "";
    return ", replaced first under create_before_destroy";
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

  // What an apply with one write refused left: the writes it sent, the one refused (its place and
  // shape) and the state.
  struct RefusedApply {
    std::vector<RecordedRequest> writes{};
    size_t refused = 0;
    std::string shape{};
    tfdriver::State left{};
    bool kept = false;
  };

  // Plays `u` up to the stage and applies it with its `i`-th write of `n` refused, then holds what
  // the refusal left to a plan, an import, the next apply and a destroy.
  void Refused(const Use& u, Stage s, size_t i, size_t n, Destroyed& destroyed) {
    const std::string at = Named(u, std::string(NameOf(s)) + "'s write " + std::to_string(i) + " of " +
                                        std::to_string(n) + " refused");
    Renew();
    tfdriver::Driver d = NewDriver();
    if (Check(at, Reach(d, u, s))) return;
    const std::optional<RefusedApply> r = ApplyRefused(d, u, s, i, at);
    if (!r) return;
    if (Check(at, KeptAsItShould(u, s, *r))) return;
    if (Check(at, Recovered(d, u, s, *r))) return;
    std::string line = std::string("refused, reported, ") +
                       (r->kept ? r->left.Find(u.address)->tainted ? "kept tainted" : "kept" : "nothing kept") +
                       ", completed";
    if (r->kept && s != Stage::kDestroy) {
      FakePlatform& fp = p().fp;
      const auto refuse = [&fp, i](OwnApplies&) { fp.RefuseWrite(i); };
      line += DestroyedAsLeft(u, s, i, r->left, destroyed, at, refuse);
      // A create whose refused write came after one the platform took.
      if (s == Stage::kCreate && r->refused > 0) line += ReplacedFirst(u, refuse, at);
    }
    Line(at, line);
  }

  // `target` applied on `d` with the `i`-th write from now refused: reported at the use's block,
  // with what it sent and left; none where that failed, said under `at`.
  std::optional<RefusedApply> ApplyRefused(tfdriver::Driver& d, const Use& u, Stage s, size_t i,
                                           const std::string& at) {
    FakePlatform& fp = p().fp;
    const size_t since = fp.RequestCount();
    fp.RefuseWrite(i);
    const tfdriver::RunResult r = d.Apply(TargetOf(u, s));
    ForgetHeard();
    if (fp.Interferes()) {
      fp.StopInterfering();
      Check(at, "sent fewer than " + std::to_string(i) + " writes when played again:\n" + Failed(r));
      return std::nullopt;
    }
    if (Check(at, lifecycle::RefusalUnreported(r, u.address))) return std::nullopt;
    RefusedApply out{.writes = WritesOf(fp, since), .left = d.state()};
    while (out.refused < out.writes.size() && out.writes[out.refused].status != 400) ++out.refused;
    if (out.refused < out.writes.size()) out.shape = WriteShape(out.writes[out.refused]);
    out.kept = out.left.Find(u.address) != nullptr;
    return out;
  }

  // Why the state the refusal left does not hold the object where it should: a create whose writes
  // the platform accepted before the refused last one keeps it, a refused update or destroy keeps it.
  std::string KeptAsItShould(const Use& u, Stage s, const RefusedApply& r) const {
    if (s == Stage::kCreate && !r.kept && r.refused > 0 && r.refused + 1 == r.writes.size()) {
      return u.address + ": not in state after its create's write " + r.shape +
             " was refused, though the platform had accepted " +
             lifecycle::Shown({r.writes.begin(), r.writes.begin() + static_cast<std::ptrdiff_t>(r.refused)});
    }
    if (s != Stage::kCreate && !r.kept) return u.address + ": not in state after its " + NameOf(s) + "'s refused write " + r.shape;
    return "";
  }

  // Why what the refusal left does not recover: a plan, an import of what it kept, the next apply,
  // which sends the refused write again and, where it goes on with what the refusal left, makes
  // nothing again that the platform took before it, an empty plan after it and a destroy that leaves
  // nothing.
  std::string Recovered(tfdriver::Driver& d, const Use& u, Stage s, const RefusedApply& r) {
    const std::string& target = TargetOf(u, s);
    const tfdriver::RunResult plan = d.Plan(target);
    if (std::string h = Prefixed("the plan after the refusal", Failed(plan)); !h.empty()) return h;
    const tfdriver::Change* c = plan.FindChange(u.address);
    const bool goes_on = c && GoesOnWithWhatWasLeft(c->action);
    // A destroy under way (a write of it accepted) may have removed what an import reads.
    if (r.kept && t().importable && (s != Stage::kDestroy || r.refused == 0)) {
      if (std::string h = Imported(d, u.whole, u.address); !h.empty()) return h;
    }
    d.state() = r.left;
    const size_t again = p().fp.RequestCount();
    if (std::string h = Prefixed("the apply after the refusal", Failed(d.Apply(target))); !h.empty()) return h;
    if (goes_on) {
      if (std::string h = MadeAgainHow(r, WritesOf(p().fp, again), "the apply after the refusal"); !h.empty())
        return h;
    }
    // An update's write that sends what the create sent (a lock, a part the change leaves) lost nothing.
    bool resent = s == Stage::kUpdate && r.refused < r.writes.size() &&
                  u.created.count(r.shape + " " + r.writes[r.refused].body);
    for (const RecordedRequest& w : p().fp.RequestsSince(again)) resent = resent || WriteShape(w) == r.shape;
    const bool read = r.refused < r.writes.size() && r.writes[r.refused].read;
    if (!resent)
      return "the apply after the refusal did not send its refused " +
             std::string(read ? "request " : "write ") + r.shape + " again";
    if (std::string h = NotEmpty(d.Plan(target), "the plan after the apply that followed the refusal"); !h.empty())
      return h;
    return Prefixed("the destroy after it", NothingLeft(d.Destroy(target, kFresh), d));
  }

  // Whether an apply that plans `action` for what a refusal kept goes on with what the platform
  // holds of it: an update or a destroy, and a replacement whose destroy sends nothing.
  bool GoesOnWithWhatWasLeft(tfdriver::Action action) const {
    if (action == tfdriver::Action::kUpdate || action == tfdriver::Action::kDelete) return true;
    const bool replaced =
        action == tfdriver::Action::kDeleteThenCreate || action == tfdriver::Action::kCreateThenDelete;
    return replaced && t().destroys.kind == tfplugin::value::Destroys::Kind::kOnlyForgets;
  }

  // Why `retry`, which goes on with what the refused apply `r` left, is no retry of it: it makes
  // again what the platform took before the refusal (lifecycle::MadeAgain), which it still holds.
  static std::string MadeAgainHow(const RefusedApply& r, const std::vector<RecordedRequest>& retry,
                                  const std::string& what) {
    const std::vector<RecordedRequest> taken(r.writes.begin(),
                                             r.writes.begin() + static_cast<std::ptrdiff_t>(r.refused));
    const std::vector<RecordedRequest> again = lifecycle::MadeAgain(taken, retry);
    if (again.empty()) return "";
    return what + " of " + r.shape + " made again what the platform took before it, and still holds:\n" +
           lifecycle::Shown(again);
  }

  // What the refusal of write `i` left (`left`), destroyed as it is in a play of its own, but where
  // an earlier refusal of the step left the same, whose destroy plans the same: what the line adds.
  std::string DestroyedAsLeft(const Use& u, Stage s, size_t i, const tfdriver::State& left, Destroyed& destroyed,
                              const std::string& at, const std::function<void(OwnApplies&)>& refuse) {
    const tfdriver::ObjectState& o = *left.Find(u.address);
    const auto [as, first] = destroyed.try_emplace(o.attributes_json + (o.tainted ? "\ntainted\n" : "\n") + o.private_, i);
    if (!first) return ", left as refusal " + std::to_string(as->second) + "'s was";
    Renew();
    const std::shared_ptr<OwnApplies> own = std::make_shared<OwnApplies>();
    tfdriver::Driver e = Watched(own);
    if (Check(at, Reach(e, u, s))) return "";
    refuse(*own);
    e.Apply(TargetOf(u, s));
    ForgetHeard();
    p().fp.StopInterfering();
    if (Check(at, Prefixed("the destroy right after the refusal", NothingLeft(e.Destroy(TargetOf(u, s)), e)))) return "";
    return ", destroyed as it was left";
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
    const tfdriver::State all = d.state();
    const std::vector<MemberRead> members = MembersRead(d, u, theirs);
    const tfdriver::State refreshed = d.state();
    std::vector<const MemberRead*> each;
    for (const MemberRead& m : members) each.push_back(&m);
    std::string out;
    // Of several missed at once, each that refresh cannot tell of is missed alone after.
    std::vector<const MemberRead*> alone = each.size() > 1 ? MissedAtOnce(d, u, refreshed, each, out) : each;
    for (const MemberRead* m : alone) MissedAtOnce(d, u, refreshed, {m}, out);
    d.state() = all;
    return members.empty() ? "its refresh reads no member of a listed collection" : out;
  }

  // The members a refresh of the use's object alone reads from a collection it listed, but those of
  // `theirs` and those that name the object itself; `d` then holds that refresh's state.
  std::vector<MemberRead> MembersRead(tfdriver::Driver& d, const Use& u, const std::set<std::string>& theirs) {
    tfdriver::State own = d.state();
    for (const auto& [address, o] : d.state().objects()) {
      if (!o.IsData() && address != u.address) own.Remove(address);
    }
    d.state() = own;
    const size_t since = p().fp.RequestCount();
    const bool read = d.Refresh(u.whole).ok();
    ForgetHeard();
    std::vector<MemberRead> out;
    for (const MemberRead& m :
         lifecycle::MemberReads(read ? p().fp.RequestsSince(since) : std::vector<RecordedRequest>{})) {
      if (!theirs.count(m.member) && !NamesObject(d, u.address, m)) out.push_back(m);
    }
    return out;
  }

  // `ms` missed on one refresh from `refreshed`: each it tells of (read again, and the refresh kept
  // the object or failed naming it) judged under its step, said in `out`; of several, those it
  // cannot tell of, to be missed alone.
  std::vector<const MemberRead*> MissedAtOnce(tfdriver::Driver& d, const Use& u, const tfdriver::State& refreshed,
                                              const std::vector<const MemberRead*>& ms, std::string& out) {
    FakePlatform& fp = p().fp;
    d.state() = refreshed;
    std::vector<std::string> patterns;
    for (const MemberRead* m : ms) patterns.push_back(Literally(m->member));
    fp.MissReadsOf(patterns);
    const tfdriver::RunResult r = d.Refresh(u.whole);
    ForgetHeard();
    const std::vector<std::string> unread = fp.Unmissed();
    fp.StopInterfering();
    std::vector<const MemberRead*> alone;
    for (const MemberRead* m : ms) {
      const bool again = std::find(unread.begin(), unread.end(), Literally(m->member)) == unread.end();
      const std::string how = MissedHow(d, u, r, *m, again);
      if (ms.size() > 1 && !how.empty()) {
        alone.push_back(m);
      } else if (!Check(Named(u, "member of " + lifecycle::PathShape(m->list) + " missing"), how)) {
        out += (out.empty() ? "" : ", ") + std::string(r.ok() ? "kept without" : "refused naming") +
               " a missing member of " + m->list;
      }
    }
    return alone;
  }

  // Why the refresh `r` that missed `m` (read `again` or not) does not tell of it; empty where it does.
  static std::string MissedHow(const tfdriver::Driver& d, const Use& u, const tfdriver::RunResult& r,
                               const MemberRead& m, bool again) {
    if (!again) return "the refresh did not read " + m.member + " again";
    if (!r.ok()) {
      for (const tfdriver::Problem& e : r.Errors()) {
        if ((e.summary + e.detail).find(m.name) != std::string::npos) return "";
      }
      return "the refresh failed without naming the missing member " + m.name + ":\n" + r.Report();
    }
    if (!d.state().Find(u.address)) {
      return u.address + ": taken for gone when its member " + m.member + " answered 404 once, though " + m.list +
             " lists it:\n" + r.Report();
    }
    return "";
  }

  // Whether the read of the member `m` reads the object at `address` itself, or what holds it
  // (lifecycle::ReadsTheObject), by the parts of the ID it is stored under and of its import ID.
  bool NamesObject(const tfdriver::Driver& d, const std::string& address, const MemberRead& m) const {
    const std::optional<tfplugin::value::Value> state = d.StateValue(address);
    const tfdriver::ObjectState* o = d.state().Find(address);
    const nlohmann::json attrs =
        o ? nlohmann::json::parse(o->attributes_json, nullptr, false) : nlohmann::json();
    std::string ids = state ? t().import_id.Of(*state).value_or("") : "";
    if (attrs.is_object() && attrs.contains("id") && attrs.at("id").is_string())
      ids += ":" + attrs.at("id").get<std::string>();
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t i = 0; i <= ids.size(); ++i) {
      if (i < ids.size() && std::string_view(":,;/").find(ids[i]) == std::string_view::npos) continue;
      if (i > from) parts.push_back(ids.substr(from, i - from));
      from = i + 1;
    }
    return lifecycle::ReadsTheObject(m, parts);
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
