// The destroy command's walks: the pre-destroy refresh, the destroy plan and its apply.
#include <algorithm>

#include "testing/tfdriver/command.h"

namespace tivrak::tfdriver {

void DestroyWalks(Command& w, bool refresh) {
  State refreshed = w.state;
  bool ok = true;
  if (refresh && !w.state.empty()) {
    // The pre-destroy refresh is a normal plan walk whose plan is thrown away, and with it
    // its warnings (Terraform keeps them only when the refresh fails).
    std::vector<Planned> ignored;
    State pre;
    const size_t problems = w.ProblemCount();
    ok = PlanWalk(w, PlanWalkOptions{}, ignored, pre);
    if (ok) {
      refreshed = std::move(pre);
      w.DropProblemsFrom(problems);
    }
    w.ClearChanges();
  }
  if (ok && refreshed.empty() && refreshed.deposed().empty()) {
    w.state = std::move(refreshed);  // nothing left: Terraform starts no plug-in for the destroy
  } else if (ok) {
    std::vector<Planned> planned;
    State destroy_prior;
    PlanWalkOptions po;
    po.destroy = true;
    po.refresh = false;
    State saved = std::move(w.state);
    w.state = refreshed;
    if (PlanWalk(w, po, planned, destroy_prior)) {
      State next = w.state;
      // Only objects to delete start plug-ins for the apply (a data source needs none).
      if (std::any_of(planned.begin(), planned.end(), [](const Planned& p) { return p.action == Action::kDelete; })) {
        ApplyWalk(w, planned, next);
      }
      // Data sources have nothing to delete; a destroy drops them from the state.
      std::vector<std::string> data;
      for (const auto& [address, os] : next.objects()) {
        if (os.IsData()) data.push_back(address);
      }
      for (const auto& address : data) next.Remove(address);
      w.state = std::move(next);
    } else {
      w.state = std::move(saved);
    }
  }
}

}  // namespace tivrak::tfdriver
