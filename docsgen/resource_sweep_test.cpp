// Every resource type the plug-in serves, taken from the registry, run as its page shows it and
// held to what a vanished platform must leave possible:
//
// - its example (examples/resources/<type>, every use) is applied against its product's fake,
//   planned twice with nothing to do, and destroyed;
// - the state that apply stored is then played against the same plug-in on a new fake of the
//   product, which holds nothing the apply made and holds the security configurations the examples
//   look up by name under other IDs: so the type's object, or its parent (the configuration, the
//   policy, the zone, the property ...), is gone. A refresh drops each of the type's objects with
//   a warning of its own, the next plan creates them again, and a destroy of the stored state
//   succeeds, with its refresh and without one (each delete then meets the platform's 404).
//
// A step a type cannot pass is named below with its reason: for good in CannotTable() (the step is
// not played), or in PendingTable() as a fault still to mend (the type must fail at that step; once
// it passes, the test fails until the entry goes, with its mend).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/clock.h"
#include "docsgen/catalog.h"
#include "docsgen/example_plugins.h"
#include "docsgen/examples.h"
#include "testing/tfdriver/driver.h"

namespace tivrak::docsgen {
namespace {

namespace fs = std::filesystem;

// The walks, in the order they are played.
enum class Step {
  kApply,            // the example applied
  kPlanAgain,        // two plans after it, each with nothing to do
  kDestroy,          // its destroy
  kRefreshGone,      // the stored state refreshed on the platform that no longer holds it
  kPlanGone,         // the plan after that refresh
  kDestroyGone,      // a destroy of the stored state
  kDestroyUnread,    // a destroy of the stored state without a refresh
};

std::string_view StepName(Step s) {
  switch (s) {
    case Step::kApply: return "apply";
    case Step::kPlanAgain: return "plan after apply";
    case Step::kDestroy: return "destroy";
    case Step::kRefreshGone: return "refresh of the vanished";
    case Step::kPlanGone: return "plan after that refresh";
    case Step::kDestroyGone: return "destroy of the vanished";
    case Step::kDestroyUnread: return "destroy of the vanished without a refresh";
  }
  return "";
}

// Steps a type cannot pass for good, and why.
struct Cannot {
  std::set<Step> steps;
  const char* reason;
};
const std::map<std::string, Cannot>& CannotTable() {
  static const std::map<std::string, Cannot> table{
      {"tivrak_iam_ip_allowlist",
       {{Step::kRefreshGone, Step::kPlanGone},
        "the account's own switch: no platform is without it, so it is never gone"}},
      {"tivrak_networklist_subscription",
       {{Step::kRefreshGone, Step::kPlanGone},
        "the platform's answer says nothing of whom a list mails, so no read finds a subscription gone; a list "
        "made again has another ID, which plans the subscription's update"}},
  };
  return table;
}

// Faults found and not mended yet: the step each fails first, and why. The cause names what
// holds the fault: the type's own code, its example, or the product's fake (which grows from the
// API's description, in provider/products/<product>/testsupport). Empty while every type passes.
struct Pending {
  Step step;
  const char* cause;
};
const std::map<std::string, Pending>& PendingTable() {
  static const std::map<std::string, Pending> table{};
  return table;
}

// ---- the walks ----

std::string Failed(const tfdriver::RunResult& r) { return r.ok() ? "" : r.Report(); }

// Each of `addresses` has a warning of its own, and has left the state.
std::string DroppedWithWarnings(const tfdriver::RunResult& r, const tfdriver::Driver& d,
                                const std::vector<std::string>& addresses) {
  std::string out;
  for (const std::string& a : addresses) {
    const std::vector<tfdriver::Problem> warnings = r.Warnings();
    if (std::none_of(warnings.begin(), warnings.end(), [&](const tfdriver::Problem& w) { return w.address == a; })) {
      out += a + ": no warning of its own\n";
    }
    if (d.state().Find(a)) out += a + ": still in state\n";
  }
  return out.empty() ? "" : out + r.Report();
}

// No object is left in state.
std::string NothingLeft(const tfdriver::RunResult& r, const tfdriver::Driver& d) {
  if (!r.ok()) return r.Report();
  const std::vector<std::string> left = d.StateAddresses();
  return left.empty() ? "" : "left in state:\n" + Lines(left) + r.Report();
}

// One plug-in and platform per set of products for the process: its schema is built once, and
// each type gets a new model of its product on it (Renew).
Planning& SweepPlanning(const Packages& packages) {
  static std::mutex mu;
  static std::map<Packages, std::unique_ptr<Planning>> made;
  std::lock_guard lock(mu);
  auto& p = made[packages];
  if (!p) {
    p = NewFake(packages.front(), fakeplatform::Seeds::kFirst);
    p->Serve(packages);
  }
  return *p;
}

// The first step that fails, and how.
struct Outcome {
  std::optional<Step> failed;
  std::string how;
};

// The walks run in the example's folder, as Terraform runs in the folder of its configuration:
// the files an example reads are named from there.
class InFolder {
 public:
  explicit InFolder(const fs::path& dir) : back_(fs::current_path()) { fs::current_path(dir); }
  ~InFolder() { fs::current_path(back_); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  fs::path back_;
};

// Plays every step but the `skipped` ones.
Outcome Play(const LoadedExample& ex, const fs::path& dir, const Packages& packages, const std::set<Step>& skipped) {
  Planning& p = SweepPlanning(packages);
  const InFolder in(dir);
  const std::string cfg = ex.run.json();
  Outcome out;
  // Whether `s` is played and passed; the first failure is kept.
  auto check = [&](Step s, const std::function<std::string()>& how) {
    if (out.failed || skipped.count(s)) return;
    if (std::string h = how(); !h.empty()) out = {s, std::move(h)};
  };

  // Every wait of the plug-in (polls, back-offs) passes in virtual time at once.
  tfdriver::Options options;
  options.clock = std::make_shared<FakeClock>();

  Renew(p, packages, fakeplatform::Seeds::kFirst);
  tfdriver::Driver d(p.Factory(), options);
  check(Step::kApply, [&] { return Failed(d.Apply(cfg)); });
  if (out.failed) return out;
  const tfdriver::State stored = d.state();
  check(Step::kPlanAgain, [&] {
    for (int i = 0; i < 2; ++i) {
      const tfdriver::RunResult again = d.Plan(cfg);
      if (!again.Empty()) return again.Report();
    }
    return std::string();
  });
  check(Step::kDestroy, [&] { return NothingLeft(d.Destroy(cfg), d); });

  Renew(p, packages, fakeplatform::Seeds::kOtherIDs);
  tfdriver::Driver gone(p.Factory(), options);
  gone.state() = stored;
  check(Step::kRefreshGone, [&] {
    const tfdriver::RunResult r = gone.Refresh(cfg);
    return r.ok() ? DroppedWithWarnings(r, gone, ex.main_addresses) : r.Report();
  });
  check(Step::kPlanGone, [&] {
    const tfdriver::RunResult r = gone.Plan(cfg);
    if (!r.ok()) return r.Report();
    for (const std::string& a : ex.main_addresses) {
      const tfdriver::Change* c = r.FindChange(a);
      if (!c || c->action != tfdriver::Action::kCreate) return a + ": not created again\n" + r.Report();
    }
    return std::string();
  });
  for (const Step s : {Step::kDestroyGone, Step::kDestroyUnread}) {
    check(s, [&] {
      tfdriver::Driver destroying(p.Factory(), options);
      destroying.state() = stored;
      return NothingLeft(destroying.Destroy(cfg, {.replace = {}, .refresh = s == Step::kDestroyGone}), destroying);
    });
  }
  return out;
}

// What a user passes for an example's input variables (-var): the secrets and PEM texts that an
// example cannot hold, told apart by their names.
std::optional<std::string> Given(const std::string& variable) {
  auto has = [&](std::string_view part) { return variable.find(part) != std::string::npos; };
  if (has("private_key")) return "-----BEGIN PRIVATE KEY-----\nMIIEvQIBADANBgkqhkiG9w0BAQEFAASC\n-----END PRIVATE KEY-----\n";
  if (has("pem") || has("certificate") || has("chain")) {
    return "-----BEGIN CERTIFICATE-----\nMIIBszCCAVmgAwIBAgIUQ1==\n-----END CERTIFICATE-----\n";
  }
  return "c2VjcmV0LWZvci10aGUtZXhhbXBsZQ==";
}

// ---- every resource type served ----

class ResourceSweep : public ::testing::TestWithParam<std::string> {};

TEST_P(ResourceSweep, ItsExampleRunsAndSurvivesItsPlatformVanishing) {
  const std::string& type = GetParam();
  const TypeInfo* t = Served(Kind::kResource, type);
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(HasFake(t->package)) << t->package << " has no fake in main/product_fakes.cpp";
  const Example e{Kind::kResource, type, Root() / "examples" / "resources" / type};
  ASSERT_TRUE(fs::exists(e.dir)) << type << " has no example (" << e.dir.string() << ")";
  auto loaded = LoadExample(e, *t, Given);
  ASSERT_TRUE(loaded.ok()) << loaded.error().Message();

  const auto cannot = CannotTable().find(type);
  const std::set<Step> skipped = cannot == CannotTable().end() ? std::set<Step>{} : cannot->second.steps;
  const Outcome o = Play(*loaded, e.dir, PackagesOf(loaded->run, t->package), skipped);
  if (const auto pending = PendingTable().find(type); pending != PendingTable().end()) {
    ASSERT_TRUE(o.failed) << type << " passes every step now: remove its pending entry (\"" << pending->second.cause
                          << "\")";
    ASSERT_EQ(*o.failed, pending->second.step)
        << type << " is pending at the " << StepName(pending->second.step) << " but fails at the "
        << StepName(*o.failed) << ":\n" << o.how;
    GTEST_SKIP() << type << ": pending mend at the " << StepName(*o.failed) << ": " << pending->second.cause;
  }
  EXPECT_FALSE(o.failed) << type << " fails at the " << StepName(*o.failed) << ":\n" << o.how;
  if (!skipped.empty()) {
    std::string steps;
    for (Step s : skipped) steps += (steps.empty() ? "" : ", ") + std::string(StepName(s));
    GTEST_SKIP() << type << ": not played: " << steps << ": " << cannot->second.reason;
  }
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

INSTANTIATE_TEST_SUITE_P(Resources, ResourceSweep, ::testing::ValuesIn(ServedNames(Kind::kResource)), TestName);

}  // namespace
}  // namespace tivrak::docsgen
