#include "base/rehearsal.h"

#include <utility>

#include "base/request_counts.h"
#include "base/text.h"
#include "base/validate.h"

namespace tivrak {

namespace {

// What a rehearsing context carries: the rehearsal it plays into.
struct Playing {
  std::shared_ptr<Rehearsal> rehearsal;
};

// How much of `member` the pattern `tie` names: its number of keys, or nullopt where it does not
// match. A document's tie names what is below it too. `stars` receives the keys each "*" stood for.
std::optional<size_t> Matches(const Rehearsal::Tie& tie, const std::vector<std::string>& member,
                              std::vector<std::string>* stars) {
  const std::vector<std::string> pattern =
      tie.member.empty() ? std::vector<std::string>{} : Split(tie.member, ".");
  const bool below = tie.from == Rehearsal::From::kDocument;
  if (member.size() < pattern.size() || (!below && member.size() != pattern.size())) return std::nullopt;
  std::vector<std::string> filled;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == "*") {
      filled.push_back(member[i]);
    } else if (pattern[i] != member[i]) {
      return std::nullopt;
    }
  }
  *stars = std::move(filled);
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
  ended.cancel();
  return ended.ctx;
}

Rehearsal* Rehearsal::Of(const Context& ctx) {
  const Playing* p = ctx.Value<Playing>();
  return p == nullptr ? nullptr : p->rehearsal.get();
}

void Rehearsal::Validated(const Context& ctx, std::string_view op, std::string_view words,
                          const Status& valid) {
  Rehearsal* r = Of(ctx);
  if (r == nullptr) return;
  std::lock_guard<std::mutex> g(r->mu_);
  r->operations_.emplace_back(op);
  for (validation::Failure& f : validation::Failures(valid)) {
    r->refusals_.push_back({std::string(op), std::string(words), std::move(f.path), std::move(f.message)});
  }
}

void Rehearsal::Add(Tie tie) {
  std::lock_guard<std::mutex> g(mu_);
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

std::vector<Rehearsal::Traced> Rehearsal::Trace() const {
  std::lock_guard<std::mutex> g(mu_);
  std::vector<Traced> out;
  for (const Refusal& r : refusals_) {
    const std::vector<std::string> member =
        r.member.empty() ? std::vector<std::string>{} : Split(r.member, ".");
    Traced t{r, std::nullopt, {}, {}};
    std::optional<std::pair<bool, size_t>> best;  // (its own operation's, keys named)
    std::vector<std::string> best_stars;
    for (const Tie& tie : ties_) {
      if (!tie.op.empty() && tie.op != r.op) continue;
      std::vector<std::string> stars;
      const std::optional<size_t> named = Matches(tie, member, &stars);
      if (!named) continue;
      const std::pair<bool, size_t> rank{!tie.op.empty(), *named};
      if (best && rank <= *best) continue;
      best = rank;
      t.tie = tie;
      best_stars = std::move(stars);
    }
    if (t.tie) {
      t.source = t.tie->from == From::kFilled ? t.tie->source : Fill(t.tie->source, best_stars);
      if (t.tie->from == From::kDocument) {
        const size_t named = best->second;
        std::vector<std::string> rest(member.begin() + static_cast<std::ptrdiff_t>(named), member.end());
        t.below = Join(rest, ".");
      }
    }
    out.push_back(std::move(t));
  }
  return out;
}

}  // namespace tivrak
