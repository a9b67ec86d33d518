/*
 * Tallies request events into counters reached through a Context. Counting puts a const node in a
 * child context, linked to the node the parent already carried; the event functions walk that
 * chain with Each and add to every tally on it. A context with no node counts nothing.
 */
#include "base/request_counts.h"

#include <utility>

namespace tivrak {

namespace {

// What a context counts into: the nearest RequestCounts, and those it was made within.
struct Counted {
  std::shared_ptr<const RequestCounts> counts;
  std::shared_ptr<const Counted> outer;
};

template <typename F>
void Each(const Context& ctx, F f) {
  for (const Counted* c = ctx.Value<Counted>(); c != nullptr; c = c->outer.get()) f(*c->counts);
}

}  // namespace

Context RequestCounts::Counting(const Context& ctx, std::shared_ptr<const RequestCounts> counts) {
  return ctx.WithValue<Counted>(
      std::make_shared<const Counted>(Counted{std::move(counts), ctx.ValuePtr<Counted>()}));
}

Context RequestCounts::Apart(const Context& ctx) {
  if (ctx.Value<Counted>() == nullptr) return ctx;
  // The fresh tally is never read; its node, with no outer link, hides the parent's chain.
  return ctx.WithValue<Counted>(
      std::make_shared<const Counted>(Counted{std::make_shared<const RequestCounts>(), nullptr}));
}

void RequestCounts::Answered(const Context& ctx, int status) {
  Each(ctx, [status](const RequestCounts& a) {
    ++a.sent_;
    if (status != 0) ++a.answered_;
    // Status 0 adds to sent and refused but not answered; 404 adds to all three.
    if (status == 0 || status >= 400) ++a.refused_;
  });
}

void RequestCounts::Denied(const Context& ctx) {
  Each(ctx, [](const RequestCounts& a) { ++a.refused_; });
}

void RequestCounts::Invalid(const Context& ctx) {
  Each(ctx, [](const RequestCounts& a) { ++a.invalid_; });
}

void RequestCounts::Ended(const Context& ctx) {
  Each(ctx, [](const RequestCounts& a) { ++a.ended_; });
}

}  // namespace tivrak
