/*
 * Gathers what a walk of one resource type needs, and keeps one served plug-in and fake per
 * package list for reuse across calls. SweepPlanning and HeardPlanning each own a map that Kept
 * fills on first use. The refusals of every HeardPlanning instance land in one shared list, which
 * TakeHeard empties and whose entries UnexplainedOf can then judge.
 */
#include "docsgen/lifecycle/planning.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace tivrak::docsgen::lifecycle {

namespace fs = std::filesystem;

// Stops at the first thing lacking; the type is looked up first because the later steps read its
// package or pass it on.
Result<Walked> LoadForWalk(const std::string& type) {
  Walked w;
  w.type = Served(Kind::kResource, type);
  if (!w.type) return Error::New(type + " is not served");
  if (!HasFake(w.type->package)) return Error::New(w.type->package + " has no fake in main/product_fakes.cpp");
  w.example = {Kind::kResource, type, Root() / "examples" / "resources" / type};
  if (!fs::exists(w.example.dir)) return Error::New(type + " has no example (" + w.example.dir.string() + ")");
  TIVRAK_ASSIGN_OR_RETURN(w.loaded, LoadExample(w.example, *w.type, InputFor));
  std::string problem;
  w.given = SecondConfiguration(type, &problem);
  if (!problem.empty()) return Error::New(problem);
  return w;
}

namespace {

// The plug-in and fake of `packages` in `made`, served by `serve` the first time.
Planning& Kept(std::map<Packages, std::unique_ptr<Planning>>& made, const Packages& packages,
               const std::function<void(Planning&)>& serve) {
  // One mutex serves both callers' maps and is held through `serve`, so a second caller waits
  // until the plug-in is ready.
  static std::mutex mu;
  std::lock_guard lock(mu);
  auto& p = made[packages];
  if (!p) {
    // `packages` must not be empty, as the fake is made from its first entry.
    p = NewFake(packages.front(), fakeplatform::Seeds::kFirst);
    serve(*p);
  }
  return *p;
}

}  // namespace

Planning& SweepPlanning(const Packages& packages) {
  static std::map<Packages, std::unique_ptr<Planning>> made;
  return Kept(made, packages, [&](Planning& p) { p.Serve(packages); });
}


namespace {

// Separate from the mutex in Kept, which is still held while Serve runs, so recording a refusal
// then does not wait on it. Hold this one whenever Heard() is used.
std::mutex heard_mu;
std::vector<testing::productprovider::Refusal>& Heard() {
  static std::vector<testing::productprovider::Refusal> heard;
  return heard;
}

}  // namespace

Planning& HeardPlanning(const Packages& packages) {
  static std::map<Packages, std::unique_ptr<Planning>> made;
  return Kept(made, packages, [&](Planning& p) {
    p.Serve(packages, {.refused =
                           [](const testing::productprovider::Refusal& r) {
                             std::lock_guard held(heard_mu);
                             Heard().push_back(r);
                           },
                       .reads = true});
  });
}

std::vector<testing::productprovider::Refusal> TakeHeard() {
  std::lock_guard lock(heard_mu);
  // Swapping in an empty list under the lock hands each refusal out once.
  return std::exchange(Heard(), {});
}

// Reports the first refusal that has an unexplained reason; an empty result means there was none,
// or nothing was heard.
std::string UnexplainedOf(const std::vector<testing::productprovider::Refusal>& heard) {
  for (const testing::productprovider::Refusal& r : heard) {
    if (const std::string why = r.Unexplained(); !why.empty()) {
      return r.type_name + ": its " + r.step + " refused the configuration, and " + why + ": " + r.message;
    }
  }
  return "";
}

}  // namespace tivrak::docsgen::lifecycle
