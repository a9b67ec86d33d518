/*
 * Runs a write under a context that carries a recorder, and later joins what its validation
 * refused to the ties that say where each member came from. Play makes the recorder and the
 * context, and the static calls made inside the write reach the recorder through Of, or do nothing
 * where there is none. The join is made only when Trace or TieOf asks, so a tie may be added after
 * the refusal it explains. A Watch sits in the caller's context under a type of its own and
 * collects finished plays, and refusals told outside them. Each recorder and each watch guards its
 * lists with its own mutex.
 */
#include "base/rehearsal.h"

#include <utility>

#include "base/request_counts.h"
#include "base/text.h"
#include "base/validate.h"

namespace tivrak {

namespace {

// What a rehearsing context carries: the rehearsal it plays into.
struct Playing {
  // Shared, so that the raw pointer Of hands out stays good for as long as a context holds this
  // value.
  std::shared_ptr<Rehearsal> rehearsal;
};
// What a watched context carries.
struct Watching {
  std::shared_ptr<Rehearsal::Watch> watch;
};

// Each member `valid` refuses, as a refusal of `op`.
std::vector<Rehearsal::Refusal> RefusalsOf(std::string_view op, std::string_view words, const Status& valid) {
  // An Ok status has no failures and gives an empty list; an error about the whole record gives
  // one refusal with an empty member.
  std::vector<Rehearsal::Refusal> out;
  for (validation::Failure& f : validation::Failures(valid)) {
    out.push_back({std::string(op), std::string(words), std::move(f.path), std::move(f.message)});
  }
  return out;
}

// How much of `member` the pattern `tie` names: its number of keys, or nullopt where it does not
// match. A document's tie names what is below it too. `stars` receives the keys each "*" stood for.
std::optional<size_t> Matches(const Rehearsal::Tie& tie, const std::vector<std::string>& member,
                              std::vector<std::string>* stars) {
  // An empty member becomes a pattern of no keys: as a document's tie it matches every member,
  // otherwise only the empty one.
  const std::vector<std::string> pattern =
      tie.member.empty() ? std::vector<std::string>{} : Split(tie.member, ".");
  const bool below = tie.from == Rehearsal::From::kDocument;
  if (member.size() < pattern.size() || (!below && member.size() != pattern.size())) return std::nullopt;
  // Gathered apart and handed over only on a full match, so a mismatch halfway leaves `stars`
  // untouched.
  std::vector<std::string> filled;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == "*") {
      filled.push_back(member[i]);
    } else if (pattern[i] != member[i]) {
      return std::nullopt;
    }
  }
  *stars = std::move(filled);
  // A "*" counts as a key named, so "Items.*.Name" and "Items.0.Name" rank alike at 3.
  return pattern.size();
}

// `source` with its n-th "*" replaced by the n-th of `stars` (a "*" left over stays).
std::string Fill(const std::string& source, const std::vector<std::string>& stars) {
  std::vector<std::string> parts = Split(source, ".");
  size_t next = 0;
  for (std::string& part : parts) {
    if (part == "*" && next < stars.size()) part = stars[next++];
  }
  return Join(parts, ".");
}

}  // namespace

const Error& ErrRehearsed() {
  static const Error e = Error::New("not sent: the write is rehearsed while it is planned");
  return e;
}

Context Rehearsal::Rehearsing(const Context& ctx, std::shared_ptr<Rehearsal> r) {
  Context::Cancelable ended = RequestCounts::Apart(ctx)
                                  .WithValue<Playing>(std::make_shared<const Playing>(Playing{std::move(r)}))
                                  .WithCancel();
  // Only this child is ended, and before anyone sees it; the caller's `ctx` runs on.
  ended.cancel();
  return ended.ctx;
}

Rehearsal* Rehearsal::Of(const Context& ctx) {
  const Playing* p = ctx.Value<Playing>();
  return p == nullptr ? nullptr : p->rehearsal.get();
}

Context Rehearsal::Watched(const Context& ctx, std::shared_ptr<Watch> watch) {
  return ctx.WithValue<Watching>(std::make_shared<const Watching>(Watching{std::move(watch)}));
}

// `write` may run twice, so whatever else it changes happens twice too. The result is the first
// play, explained or not.
std::shared_ptr<Rehearsal> Rehearsal::Play(const Context& ctx,
                                           const std::function<void(const Context&)>& write) {
  auto r = std::make_shared<Rehearsal>();
  // No lock is held here: the write calls back into `r`, whose mutex can't be taken twice by one
  // thread.
  write(Rehearsing(ctx, r));
  const Watching* w = ctx.Value<Watching>();
  if (w == nullptr) return r;
  std::shared_ptr<Rehearsal> explained;
  if (w->watch->explain()) {
    explained = std::make_shared<Rehearsal>();
    // Set before the play, since Validated chooses by it what to record, and before the object is
    // shared, since it is read without the lock.
    explained->explained_ = true;
    // Explaining lasts until the end of this block, so the write has to run inside it.
    const validation::Explaining on;
    write(Rehearsing(ctx, explained));
  }
  // One lock covers both pushes, so plays that end together on one watch can't come between a
  // write's own play and its explained one.
  std::lock_guard<std::mutex> g(w->watch->mu_);
  w->watch->played_.push_back(r);
  if (explained) w->watch->played_.push_back(std::move(explained));
  return r;
}

std::vector<std::shared_ptr<const Rehearsal>> Rehearsal::Watch::played() const {
  std::lock_guard<std::mutex> g(mu_);
  return played_;
}

std::vector<Rehearsal::Refusal> Rehearsal::Watch::refused() const {
  std::lock_guard<std::mutex> g(mu_);
  return refused_;
}

void Rehearsal::Validated(const Context& ctx, std::string_view op, std::string_view words,
                          const Status& valid) {
  Rehearsal* r = Of(ctx);
  if (r == nullptr) return;
  std::lock_guard<std::mutex> g(r->mu_);
  r->operations_.emplace_back(op);
  // An explained play puts its verdicts in requests_ alone, so its refusals stay empty.
  if (r->explained_) {
    // What each member's rules were is the answer; the write goes on to the records after it.
    r->requests_.push_back({std::string(op), validation::Explanation(valid)});
    return;
  }
  // A record refused at a member whose input is unknown is no reason to judge none after it.
  for (Refusal& f : RefusalsOf(op, words, valid)) r->refusals_.push_back(std::move(f));
}

void Rehearsal::Refused(const Context& ctx, std::string_view op, std::string_view words,
                        const Status& valid) {
  // Looks for the watch and not for a rehearsal, so a refusal told here enters no recorder.
  const Watching* w = ctx.Value<Watching>();
  if (w == nullptr) return;
  std::lock_guard<std::mutex> g(w->watch->mu_);
  for (Refusal& f : RefusalsOf(op, words, valid)) w->watch->refused_.push_back(std::move(f));
}

void Rehearsal::Add(Tie tie) {
  std::lock_guard<std::mutex> g(mu_);
  // A write that loops over its records states the same pattern each time; one copy is kept. Ties
  // that differ only in source both stay.
  for (const Tie& t : ties_) {
    if (t.op == tie.op && t.member == tie.member && t.from == tie.from && t.source == tie.source) return;
  }
  ties_.push_back(std::move(tie));
}

void Rehearsal::Wrote(const Context& ctx, std::string attribute, std::string member, std::string op) {
  if (Rehearsal* r = Of(ctx))
    r->Add({std::move(op), std::move(member), From::kAttribute, std::move(attribute)});
}

void Rehearsal::Document(const Context& ctx, std::string attribute, std::string member, std::string op) {
  if (Rehearsal* r = Of(ctx))
    r->Add({std::move(op), std::move(member), From::kDocument, std::move(attribute)});
}

// The member comes first here, where Wrote and Document take the attribute first.
void Rehearsal::Filled(const Context& ctx, std::string member, std::string why, std::string op) {
  if (Rehearsal* r = Of(ctx)) r->Add({std::move(op), std::move(member), From::kFilled, std::move(why)});
}

std::vector<std::string> Rehearsal::operations() const {
  std::lock_guard<std::mutex> g(mu_);
  return operations_;
}

std::vector<Rehearsal::Refusal> Rehearsal::refusals() const {
  std::lock_guard<std::mutex> g(mu_);
  return refusals_;
}

std::vector<Rehearsal::Tie> Rehearsal::ties() const {
  std::lock_guard<std::mutex> g(mu_);
  return ties_;
}

std::vector<Rehearsal::Request> Rehearsal::requests() const {
  std::lock_guard<std::mutex> g(mu_);
  return requests_;
}

// The caller holds mu_.
std::optional<Rehearsal::Placed> Rehearsal::PlacedLocked(std::string_view op,
                                                         std::string_view member_path) const {
  const std::vector<std::string> member =
      member_path.empty() ? std::vector<std::string>{} : Split(member_path, ".");
  std::optional<Placed> out;
  std::optional<std::pair<bool, size_t>> best;  // (its own operation's, keys named)
  std::vector<std::string> best_stars;
  for (const Tie& tie : ties_) {
    if (!tie.op.empty() && tie.op != op) continue;
    std::vector<std::string> stars;
    const std::optional<size_t> named = Matches(tie, member, &stars);
    if (!named) continue;
    // Pairs compare the operation first: {true, 1} beats {false, 5}.
    const std::pair<bool, size_t> rank{!tie.op.empty(), *named};
    // On equal rank the tie added first stays.
    if (best && rank <= *best) continue;
    best = rank;
    out = Placed{tie, {}, {}};
    best_stars = std::move(stars);
  }
  if (!out) return out;
  // A filled tie's source is prose, not a dotted path, so it is passed on as it stands.
  out->source = out->tie.from == From::kFilled ? out->tie.source : Fill(out->tie.source, best_stars);
  if (out->tie.from == From::kDocument) {
    // For "Body.Rules.0" under a document tied at "Body", one key is named and "Rules.0" is left.
    std::vector<std::string> rest(member.begin() + static_cast<std::ptrdiff_t>(best->second), member.end());
    out->below = Join(rest, ".");
  }
  return out;
}

std::optional<Rehearsal::Placed> Rehearsal::TieOf(std::string_view op, std::string_view member) const {
  std::lock_guard<std::mutex> g(mu_);
  return PlacedLocked(op, member);
}

std::vector<Rehearsal::Traced> Rehearsal::Trace() const {
  std::lock_guard<std::mutex> g(mu_);
  std::vector<Traced> out;
  for (const Refusal& r : refusals_) {
    Traced t{r, std::nullopt, {}, {}};
    // Calls PlacedLocked and not TieOf, which would lock mu_ a second time. A refusal without a
    // tie is still listed, so the result keeps the order and number of the refusals.
    if (std::optional<Placed> p = PlacedLocked(r.op, r.member)) {
      t.tie = std::move(p->tie);
      t.source = std::move(p->source);
      t.below = std::move(p->below);
    }
    out.push_back(std::move(t));
  }
  return out;
}

}  // namespace tivrak
