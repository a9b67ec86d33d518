/*
 * Loads a served type with its example, plays one walk on it and turns what the walk noted into a
 * test result. RunWalk sets the order: LoadForWalk, a change of folder, Play, Finish, then
 * VerdictOn against the exceptions tables. While the walk plays, the planning's callback gathers
 * refusals under heard_mu_, and a failing Check or Finish drains them into the outcome.
 */
#include "docsgen/walk.h"

#include <filesystem>
#include <iostream>
#include <utility>

#include "base/clock.h"
#include "base/text.h"

namespace tivrak::docsgen::lifecycle {

namespace fs = std::filesystem;

Result<Walked> LoadForWalk(Kind kind, const std::string& name) {
  Walked w;
  w.kind = kind;
  w.key = TableKey(kind, name);
  w.type = Served(kind, name);
  if (!w.type) return Error::New(name + " is not served");
  if (!HasFake(w.type->package)) return Error::New(w.type->package + " has no fake in main/product_fakes.cpp");
  w.example = {kind, name, ExampleDir(Root() / "examples", kind, name)};
  if (!fs::exists(w.example.dir)) return Error::New(name + " has no example (" + w.example.dir.string() + ")");
  TIVRAK_ASSIGN_OR_RETURN(w.loaded, LoadExample(w.example, *w.type, kind == Kind::kResource ? InputFor : InputToRun));
  w.packages = PackagesOf(w.loaded.run, w.type->package);
  // Before the walk plays in the example's folder: the file's path is the checkout's.
  std::string problem;
  w.given = SecondConfiguration(name, &problem);
  // Looked up only if the line above met no problem, so the first problem is the one reported.
  if (problem.empty()) w.given_every = SecondConfiguration(*w.type, &problem);
  if (!problem.empty()) return Error::New(problem);
  return w;
}

Planning& WalkPlanning(const Packages& packages) {
  return *Kept<Planning>(packages, "walk", [&] {
    std::shared_ptr<Planning> p = NewFake(packages.front(), fakeplatform::Seeds::kFirst);
    p->Serve(packages, /*reads=*/true);
    return p;
  });
}

Walk::Walk(const Walked& w, const Exceptions& tables) : w_(w), tables_(tables), config_(w.loaded.run.json()) {
  // Each driver NewDriver makes is given this same clock, so virtual time carries over from one
  // driver to the next.
  options_.clock = std::make_shared<FakeClock>();
}

// The callback captures this walk, and the planning is held outside it: left set, it would call
// into a destroyed object. p_ is null if the walk never called p().
Walk::~Walk() {
  if (p_) p_->heard = nullptr;
}

Planning& Walk::p() {
  if (!p_) {
    p_ = &WalkPlanning(w_.packages);
    // A refusal may go to two places: heard_, emptied by the next failing Check, and
    // known_at_plan_, which stays until Finish whatever the steps made of it.
    p_->heard = [this](const Refusal& r) {
      std::lock_guard hold(heard_mu_);
      heard_.push_back(r);
      if (!r.known_at_plan.empty()) known_at_plan_.insert(r.type_name + ": " + r.known_at_plan);
    };
  }
  return *p_;
}

tfdriver::Driver Walk::NewDriver() { return tfdriver::Driver(p().Factory(), options_); }

void Walk::Renew(std::optional<fakeplatform::Seeds> seeds, bool example_reads) {
  docsgen::Renew(p(), w_.packages, seeds, example_reads);
}

PlayOutcome PlayOutcome::Failed(std::string how) {
  return {Ended::kFailed, how.empty() ? "failed, and said nothing of how" : std::move(how)};
}

PlayOutcome PlayOutcome::Of(std::string failure) {
  return failure.empty() ? Passed() : Failed(std::move(failure));
}

// Returns true when the step failed, so callers leave on true. An empty `how` is a pass and leaves
// the refusals heard so far for a later failure or Finish. The emplace keeps the first failure
// noted for a step.
bool Walk::Check(const std::string& at, std::string how) {
  if (how.empty()) return false;
  out_.failed.emplace(at, Unexplained(TakeHeard()) + how);
  return true;
}

bool Walk::Excepted(const std::string& at) const {
  for (auto [it, end] = tables_.equal_range(w_.key); it != end; ++it) {
    if (it->second.at == at) return true;
  }
  return false;
}

void Walk::Line(const std::string& what, const std::string& how) { out_.lines.emplace_back(what, how); }

std::vector<Refusal> Walk::TakeHeard() {
  std::lock_guard hold(heard_mu_);
  // Leaves heard_ empty, so a refusal is reported once.
  return std::exchange(heard_, {});
}

std::string Walk::Unexplained(const std::vector<Refusal>& heard) {
  std::string out;
  for (const Refusal& r : heard) {
    if (const std::string why = r.Unexplained(); !why.empty()) {
      out += r.type_name + ": its " + r.step + " refused the configuration, and " + why + ": " + r.message + "\n";
    }
  }
  return out;
}

Outcome Walk::Finish() {
  // Must run before the lock below, since TakeHeard locks the same mutex. What is left here
  // belongs to no step, so it fails the test directly and no table entry can except it.
  if (const std::string left = Unexplained(TakeHeard()); !left.empty()) {
    ADD_FAILURE() << t().name << ", with no step failed by it: " << left;
  }
  // Whatever the step that met it made of it: the plan should have refused it.
  std::lock_guard hold(heard_mu_);
  if (!known_at_plan_.empty()) {
    out_.failed.emplace(
        kKnownAtPlan, "an API client refused at apply what the values known at plan decide:\n" +
                          Join(std::vector<std::string>(known_at_plan_.begin(), known_at_plan_.end()), "\n"));
  }
  return std::move(out_);
}

namespace {

// The folder a walk plays in: the example's own for a resource, whose files it reads as they are;
// a fresh copy of it for a data source's or an action's, whose reads may write beside them.
fs::path FolderFor(const Walked& w) {
  if (w.kind == Kind::kResource) return w.example.dir;
  const fs::path copy = Scratch() / "walks" / w.key;
  // Without this, files left by an earlier run would make the copy below throw, since a recursive
  // copy alone overwrites nothing.
  fs::remove_all(copy);
  fs::create_directories(copy.parent_path());
  fs::copy(w.example.dir, copy, fs::copy_options::recursive);
  return copy;
}

}  // namespace

void RunWalk(Kind kind, const std::string& name, const Exceptions& tables, std::string_view tag,
             const std::function<std::string(const TypeInfo&)>& nothing_to_play,
             const std::function<std::unique_ptr<Walk>(const Walked&, const Exceptions&)>& make) {
  const TypeInfo* t = Served(kind, name);
  ASSERT_NE(t, nullptr) << name << " is not served";
  const std::string key = TableKey(kind, name);
  std::map<std::string, std::string> failed;
  std::string skipped;
  // A skipped type still goes through VerdictOn below, with no failures.
  if (const std::string none = nothing_to_play(*t); !none.empty()) {
    skipped = name + ": " + none;
  } else {
    Result<Walked> w = LoadForWalk(kind, name);
    ASSERT_TRUE(w.ok()) << w.error().Message();
    Outcome o;
    {
      // Declared before the walk, so the walk is destroyed while this is still in force.
      const InFolder in(FolderFor(*w));
      std::unique_ptr<Walk> walk = make(*w, tables);
      walk->Play();
      o = walk->Finish();
    }
    // A walk that played the type says what became of it, or how it failed.
    if (o.lines.empty() && o.failed.empty()) {
      o.failed.emplace("verdict", "the walk played it and gave no verdict: no line of what it tried, and no failure");
    }
    // Pads the tag to 8 characters: "wait" gets 4 spaces. The size test keeps the unsigned
    // subtraction from wrapping on a longer tag.
    const std::string head = "[ " + std::string(tag) + std::string(tag.size() < 8 ? 8 - tag.size() : 0, ' ') + " ] ";
    for (const auto& [what, how] : o.lines) {
      std::cout << head << name << (what.empty() ? ": " : "." + what + ": ") << how << "\n";
    }
    for (const auto& [at, how] : o.failed) std::cout << head << name << "." << at << ": fails\n";
    failed = std::move(o.failed);
  }
  const auto [wrong, excepted] = VerdictOn(key, std::move(failed), tables);
  EXPECT_TRUE(wrong.empty()) << wrong;
  // EXPECT_TRUE does not stop the function, and a failure must not go on to be marked as skipped.
  if (!wrong.empty()) return;
  if (!excepted.empty()) GTEST_SKIP() << name << " fails where its entries say:" << excepted;
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

std::string CaseName::operator()(const ::testing::TestParamInfo<std::string>& info) const { return info.param; }

std::string CaseName::operator()(const ::testing::TestParamInfo<Named>& info) const {
  const Kind kind = info.param.first;
  // The prefix keeps a resource and a data source of one name apart, as test names must be unique.
  return std::string(kind == Kind::kResource ? "resource_" : kind == Kind::kDataSource ? "data_" : "action_") +
         info.param.second;
}

}  // namespace tivrak::docsgen::lifecycle
