#include "base/asked.h"

#include <utility>

namespace tivrak {

Context Asked::Counting(const Context& ctx, std::shared_ptr<const Asked> asked) {
  return ctx.WithValue<Asked>(std::move(asked));
}

void Asked::Answered(const Context& ctx, int status) {
  const Asked* a = ctx.Value<Asked>();
  if (a == nullptr) return;
  ++a->sent_;
  if (status == 0 || status >= 400) ++a->refused_;
}

void Asked::Denied(const Context& ctx) {
  if (const Asked* a = ctx.Value<Asked>()) ++a->refused_;
}

void Asked::Invalid(const Context& ctx) {
  if (const Asked* a = ctx.Value<Asked>()) ++a->invalid_;
}

void Asked::Ended(const Context& ctx) {
  if (const Asked* a = ctx.Value<Asked>()) ++a->ended_;
}

}  // namespace tivrak
