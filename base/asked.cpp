#include "base/asked.h"

#include <utility>

namespace tivrak {

namespace {

// What a context counts into: the nearest Asked, and those it was made within.
struct Counted {
  std::shared_ptr<const Asked> asked;
  std::shared_ptr<const Counted> outer;
};

template <typename F>
void Each(const Context& ctx, F f) {
  for (const Counted* c = ctx.Value<Counted>(); c != nullptr; c = c->outer.get()) f(*c->asked);
}

}  // namespace

Context Asked::Counting(const Context& ctx, std::shared_ptr<const Asked> asked) {
  return ctx.WithValue<Counted>(std::make_shared<const Counted>(Counted{std::move(asked), ctx.ValuePtr<Counted>()}));
}

void Asked::Answered(const Context& ctx, int status) {
  Each(ctx, [status](const Asked& a) {
    ++a.sent_;
    if (status != 0) ++a.answered_;
    if (status == 0 || status >= 400) ++a.refused_;
  });
}

void Asked::Denied(const Context& ctx) {
  Each(ctx, [](const Asked& a) { ++a.refused_; });
}

void Asked::Invalid(const Context& ctx) {
  Each(ctx, [](const Asked& a) { ++a.invalid_; });
}

void Asked::Ended(const Context& ctx) {
  Each(ctx, [](const Asked& a) { ++a.ended_; });
}

}  // namespace tivrak
