/*
 * Compares the problems an installed check finds in a plan before and after a step, and reports
 * those the step added on configured values. Install swaps the shared check under a mutex; a
 * StepJudge takes its share when made, so Judging and Judge need no lock and keep that check even
 * if it is replaced later.
 */
#include "tfplugin/value/plan_judge.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace tivrak::tfplugin::value::plan_judge {

namespace {

std::mutex& Lock() {
  static std::mutex m;
  return m;
}

std::shared_ptr<const PlanCheck>& Installed() {
  static std::shared_ptr<const PlanCheck> c;
  return c;
}

// The configuration writes a value there: an absent block is an empty collection, and the
// schema-map toolkit reads an empty collection as unset too.
bool Written(const std::optional<Value>& v) {
  if (!v || v->IsNull()) return false;
  // The order matters: an unknown value counts as written before its length is asked, and Length
  // is reached only for known collections.
  return !v->IsKnown() || !v->type().IsCollection() || v->Length() > 0;
}

}  // namespace

void Install(PlanCheck check) {
  // An empty function becomes a null pointer, so Judging need only test the pointer.
  std::shared_ptr<const PlanCheck> installed = check ? std::make_shared<const PlanCheck>(std::move(check)) : nullptr;
  std::lock_guard<std::mutex> hold(Lock());
  Installed() = std::move(installed);
}

StepJudge::StepJudge() {
  std::lock_guard<std::mutex> hold(Lock());
  check_ = Installed();
}

bool StepJudge::Judging() const { return check_ != nullptr; }

void StepJudge::Judge(const std::string& type_name, const std::string& step, const std::function<Block()>& schema,
                     const Value& prior, const Value& config, const Value& before, const Value& after,
                     Diagnostics* diags) const {
  // An unchanged plan leaves here, before the cost of building the schema and running the check
  // twice.
  if (!Judging() || before == after) return;
  const Block block = schema();
  const std::vector<Problem> already = (*check_)(block, prior, config, before);
  for (const Problem& p : (*check_)(block, prior, config, after)) {
    // A problem is old only if both place and message match; the same place with a new message
    // counts as the step's doing.
    const bool had = std::any_of(already.begin(), already.end(), [&](const Problem& a) {
      return a.where == p.where && a.message == p.message;
    });
    if (had || !Written(p.path.Apply(config))) continue;
    diags->AddError("Plan step overwrote a configured value",
                    type_name + ": " + step + " planned an invalid value for " + type_name + p.where + ": " +
                        p.message +
                        ". A plan step keeps a configured value as written; one it cannot keep is refused by a "
                        "declared rule (tfplugin/value/rules.h), which the type's page states.",
                    p.path);
  }
}

}  // namespace tivrak::tfplugin::value::plan_judge
