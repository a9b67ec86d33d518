/*
 * Keeps one process-wide watch behind a mutex. Each OwnPlanStep takes its own share of that watch
 * when it is made, so its later Refused call reaches the watch that issued its mark, even if
 * another was installed meanwhile.
 */
#include "tfplugin/value/own_steps.h"

#include <mutex>
#include <utility>

namespace tivrak::tfplugin::value {

namespace {

std::mutex& Lock() {
  static std::mutex m;
  return m;
}

std::shared_ptr<const OwnStepWatch>& Installed() {
  static std::shared_ptr<const OwnStepWatch> w;
  return w;
}

}  // namespace

void WatchOwnSteps(std::shared_ptr<const OwnStepWatch> watch) {
  std::lock_guard<std::mutex> hold(Lock());
  Installed() = std::move(watch);
}

OwnPlanStep::OwnPlanStep() {
  {
    std::lock_guard<std::mutex> hold(Lock());
    watch_ = Installed();
  }
  // Runs after the lock is released, so a callback that calls WatchOwnSteps does not deadlock.
  if (watch_ && watch_->mark) mark_ = watch_->mark();
}

void OwnPlanStep::Refused(const std::string& type_name, const std::string& message) const {
  if (watch_ && watch_->refused) watch_->refused(mark_, type_name, message);
}

}  // namespace tivrak::tfplugin::value
