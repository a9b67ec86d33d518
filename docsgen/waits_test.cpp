// Every resource type the plug-in serves whose create or update waits on the platform (its
// `timeouts` governs a create or an update: a `create`, `update` or `default` entry), taken from
// the registry, run through a wait that runs out after the platform accepted the work:
//
// - its product's fake holds open the work the type waits on (ProductFake::HoldWork: the
//   activation, deployment, validation or signing stays running), and its example is applied on
//   a clock on which the wait's deadline passes in virtual time: the apply fails with the
//   time-out's diagnostic, and each of the type's objects stays in state (a create's tainted, as
//   Terraform does);
// - the fake ends the work, and the next apply succeeds and plans nothing after it;
// - then each argument its example writes as a literal is changed in turn, with the work held
//   again, until a change's update waits: that apply fails with the time-out's diagnostic, the
//   object stays in state, and once the work ends the next plan is empty: the state kept what
//   the platform accepted, so nothing running is sent again.
//
// A type whose fake cannot hold its work open, or whose create keeps nothing because its next
// create takes up what the platform ran (then held to sending nothing), is named in CannotTable()
// with the reason, a fault still to mend in PendingTable() with its cause; either way the type
// must fail there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/clock.h"
#include "docsgen/catalog.h"
#include "docsgen/example_plugins.h"
#include "docsgen/examples.h"
#include "base/text.h"
#include "docsgen/lifecycle/arguments.h"
#include "docsgen/lifecycle/exceptions.h"
#include "docsgen/lifecycle/planning.h"
#include "docsgen/lifecycle/runs.h"
#include "docsgen/lifecycle/second_configuration.h"
#include "docsgen/lifecycle/shards.h"
#include "docsgen/lifecycle/values.h"
#include "testing/tfdriver/driver.h"

namespace tivrak::docsgen {
namespace {

namespace value = tfplugin::value;
using namespace lifecycle;  // NOLINT: the walk's own pieces

// The walk's steps, by the names its tables use.
constexpr const char* kHold = "hold";
constexpr const char* kCreate = "create";
constexpr const char* kAfterCreate = "apply after the create's work ended";
std::string UpdateOf(const std::string& argument) { return "update of " + argument; }

// A create of these keeps nothing when its wait runs out: an object a failed create leaves in
// state is tainted, and Terraform's replacement of it would first deactivate the version the
// platform went on to activate. Their next create takes up the activation the platform ran
// instead (the walk holds it to sending nothing), and their updates keep what they sent.
constexpr const char* kTakesUpRunning =
    "a failed create's object would be tainted, and its replacement would deactivate what the platform then "
    "activated: the create keeps nothing, and the next one takes up the activation the platform ran";

// Steps a type cannot pass for good.
const Exceptions& CannotTable() {
  static const Exceptions table{
      {"tivrak_appsec_activations", {kCreate, kTakesUpRunning}},
      {"tivrak_fennics_policy_activation", {kCreate, kTakesUpRunning}},
      {"tivrak_mtlstruststore_ca_set_activation", {kCreate, kTakesUpRunning}},
      {"tivrak_property_activation", {kCreate, kTakesUpRunning}},
      {"tivrak_property_include_activation", {kCreate, kTakesUpRunning}},
      {"tivrak_fennics_policy",
       {kHold,
        "its create and update wait on no work of the platform's: its timeouts bound their calls, and "
        "only its destroy waits (for the policy's removal)"}},
      {"tivrak_morvik",
       {kHold,
        "its create and update wait on no work of the platform's: its timeouts bound their calls, and "
        "only its destroy waits (for the deactivations)"}},
  };
  return table;
}

// Faults found and not mended yet, with their cause: the type's own code, its example, or its
// product's fake (provider/products/<product>/testsupport).
const Exceptions& PendingTable() {
  static const Exceptions table{};
  return table;
}

// The entries of the type's `timeouts` (a block, the typed toolkit's attribute, or the
// schema-map toolkit's list of one object).
std::set<std::string> TimeoutEntries(const TypeInfo& t) {
  std::set<std::string> out;
  for (const value::NestedBlock& b : t.schema.block.block_types) {
    if (b.type_name != "timeouts") continue;
    for (const value::Attribute& a : b.block->attributes) out.insert(a.name);
  }
  for (const value::Attribute& a : t.schema.block.attributes) {
    if (a.name != "timeouts") continue;
    if (a.nested) {
      for (const value::Attribute& n : a.nested->attributes) out.insert(n.name);
      continue;
    }
    const value::Type* object = &a.type;
    if (object->IsCollection()) object = &object->Element();
    if (object->kind() == value::TypeKind::kObject) {
      for (const auto& [name, type] : object->Attributes()) out.insert(name);
    }
  }
  return out;
}

// Whether the type's timeouts govern a wait of its create or update.
bool WaitsToWrite(const TypeInfo& t) {
  const std::set<std::string> entries = TimeoutEntries(t);
  return entries.count("create") || entries.count("update") || entries.count("default");
}

// Whether `p` is a wait's time-out: its own words, or the context's deadline it reports.
bool SaysTimedOut(const tfdriver::Problem& p) {
  const std::string text = ToLowerASCII(p.summary + "\n" + p.detail);
  for (const char* words : {"timeout", "time-out", "timed out", "deadline"}) {
    if (text.find(words) != std::string::npos) return true;
  }
  return false;
}

class Walk {
 public:
  Walk(const TypeInfo& t, const LoadedExample& ex, const Packages& packages, Given given)
      : t_(t), ex_(ex), packages_(packages), p_(SweepPlanning(packages)), given_(std::move(given)) {
    // A wait's deadline passes in virtual time, at once.
    options_.clock = std::make_shared<FakeClock>();
  }

  std::map<std::string, std::string> Play() {
    const std::string cfg = ex_.run.json();
    Renew(p_, packages_, fakeplatform::Seeds::kFirst);
    if (!p_.fake || !p_.fake->HoldWork(t_.name)) {
      failed_.emplace(
          kHold, "its product's fake holds open no work of its create or update (ProductFake::HoldWork)");
      return std::move(failed_);
    }
    tfdriver::Driver d(p_.Factory(), options_);
    const tfdriver::RunResult created = d.Apply(cfg);
    if (Check(kCreate, RanOut(created, "the create"))) return std::move(failed_);
    // A create that keeps nothing (one a type's next create takes up instead) is named apart, and
    // the apply after the work ends must then take what the platform ran, sending nothing.
    const bool kept = !Check(kCreate, Kept(created, d, "the create"));
    const bool tainted = AnyTainted(d);
    p_.fake->EndWork();
    const size_t sent = p_.fp.RequestCount();
    if (Check(kAfterCreate, Settled(d, cfg))) return std::move(failed_);
    if (!kept && Check(kAfterCreate, WritesSince(p_.fp, sent) == 0
                                         ? ""
                                         : "the apply after the work ended sent the work again, though the "
                                           "platform had done it"))
      return std::move(failed_);
    lines_.push_back(kept ? std::string("create ran out, kept") + (tainted ? " (tainted)" : "")
                          : "create ran out, kept nothing; the next create took what the platform ran");
    Updates(d, cfg);
    return std::move(failed_);
  }

  const std::vector<std::string>& lines() const { return lines_; }

 private:
  bool Check(const std::string& at, std::string how) {
    if (how.empty()) return false;
    failed_.emplace(at, std::move(how));
    return true;
  }

  bool AnyTainted(const tfdriver::Driver& d) const {
    return std::any_of(ex_.main_addresses.begin(), ex_.main_addresses.end(), [&](const std::string& a) {
      const auto* o = d.state().Find(a);
      return o && o->tainted;
    });
  }

  // The apply `r` of `what` failed with a time-out at one of the type's objects.
  std::string RanOut(const tfdriver::RunResult& r, const std::string& what) const {
    if (r.ok())
      return what +
             " succeeded while the fake held its work open: the fake does not hold what it waits on\n" +
             r.Report();
    const std::vector<tfdriver::Problem> errors = r.Errors();
    const bool timed_out = std::any_of(errors.begin(), errors.end(), [&](const tfdriver::Problem& e) {
      return SaysTimedOut(e) && std::find(ex_.main_addresses.begin(), ex_.main_addresses.end(), e.address) !=
                                    ex_.main_addresses.end();
    });
    return timed_out ? "" : what + " failed without a time-out of its wait:\n" + r.Report();
  }

  // Each of the type's objects is in state after `what`'s wait ran out.
  std::string Kept(const tfdriver::RunResult& r, const tfdriver::Driver& d, const std::string& what) const {
    std::string out;
    for (const std::string& a : ex_.main_addresses) {
      if (!d.state().Find(a))
        out += a + ": not in state after " + what + "'s wait ran out, which the platform accepted\n";
    }
    return out.empty() ? "" : out + r.Report();
  }

  // Once the work ended: the next apply succeeds and the plan after it is empty.
  std::string Settled(tfdriver::Driver& d, const std::string& cfg) const {
    if (std::string h = Failed(d.Apply(cfg)); !h.empty()) return "the apply after the work ended:\n" + h;
    return NotEmpty(d.Plan(cfg), "the plan after that apply");
  }

  // Each literal argument changed in turn, on the configuration the changes before it left,
  // until an update waits.
  void Updates(tfdriver::Driver& d, const std::string& cfg) {
    Json current = Json::parse(cfg);
    for (const Argument& a : Arguments(ex_)) {
      if (NeverSent(t_, a.schema)) continue;
      const auto declared = given_.find({a.address, a.path});
      const auto facts = t_.facts.find(a.schema);
      const std::optional<Json> changed =
          declared != given_.end() ? std::optional(declared->second)
                                   : Derived(a.value, facts == t_.facts.end() ? nullptr : &facts->second);
      if (!changed) continue;
      Json next = current;
      next[a.where] = *changed;
      const std::string text = next.dump();
      const tfdriver::RunResult plan = d.Plan(text);
      const tfdriver::Change* c = plan.FindChange(a.address);
      // A change refused, planned as nothing or replacing is no update: the sweep judges those.
      if (!plan.ok() || !c || c->action != tfdriver::Action::kUpdate) continue;
      p_.fake->HoldWork(t_.name);
      const tfdriver::RunResult applied = d.Apply(text);
      if (applied.ok()) {
        p_.fake->EndWork();
        current = std::move(next);
        continue;
      }
      const std::string at = UpdateOf(a.path);
      const std::string what = "the update of " + a.path;
      const bool kept = !Check(at, RanOut(applied, what)) && !Check(at, Kept(applied, d, what));
      p_.fake->EndWork();
      if (kept && !Check(at, NotEmpty(d.Plan(text),
                                      "the plan once the update's work ended (what the platform accepted "
                                      "was not kept, so the next apply sends it again)"))) {
        lines_.push_back("update of " + a.path + " ran out, kept");
      }
      return;
    }
    lines_.push_back("no update of its example's arguments waits");
  }

  const TypeInfo& t_;
  const LoadedExample& ex_;
  const Packages& packages_;
  Planning& p_;
  const Given given_;
  tfdriver::Options options_;
  std::map<std::string, std::string> failed_;
  std::vector<std::string> lines_;
};

// ---- the walk's own checks ----

TEST(WaitChecks, TheTimeoutEntriesOfEachToolkitsFormAreFound) {
  const auto attribute = [](std::string name, value::Type type) {
    value::Attribute a;
    a.name = std::move(name);
    a.type = std::move(type);
    a.optional = true;
    return a;
  };
  const auto with_block = [&](std::string entry) {
    TypeInfo t;
    auto timeouts = std::make_shared<value::Block>();
    timeouts->attributes.push_back(attribute(std::move(entry), value::Type::String()));
    value::NestedBlock b;
    b.type_name = "timeouts";
    b.block = timeouts;
    b.nesting = value::NestingMode::kSingle;
    t.schema.block.block_types.push_back(b);
    return t;
  };
  const auto with_attribute = [&](value::Type type) {
    TypeInfo t;
    t.schema.block.attributes.push_back(attribute("timeouts", std::move(type)));
    return t;
  };
  const value::Type one = value::Type::Object({{"default", value::Type::String()}});
  EXPECT_TRUE(WaitsToWrite(with_block("create")));
  EXPECT_TRUE(WaitsToWrite(with_block("update")));
  EXPECT_FALSE(WaitsToWrite(with_block("delete"))) << "a delete's time-out governs no create or update";
  EXPECT_TRUE(WaitsToWrite(with_attribute(value::Type::List(one)))) << "the schema-map toolkit's list of one";
  EXPECT_TRUE(WaitsToWrite(with_attribute(one))) << "the typed toolkit's attribute";
  EXPECT_FALSE(WaitsToWrite(with_attribute(value::Type::Object({{"delete", value::Type::String()}}))));
  EXPECT_FALSE(WaitsToWrite(TypeInfo{}));
}

// ---- every resource type served ----

class ResourceWaits : public ::testing::TestWithParam<std::string> {};

TEST_P(ResourceWaits, AWaitThatRunsOutKeepsWhatThePlatformAccepted) {
  const std::string& type = GetParam();
  const TypeInfo* t = Served(Kind::kResource, type);
  ASSERT_NE(t, nullptr);
  if (!WaitsToWrite(*t)) GTEST_SKIP() << type << "'s create and update wait on nothing its timeouts govern";
  auto w = LoadForWalk(type);
  ASSERT_TRUE(w.ok()) << w.error().Message();

  std::map<std::string, std::string> failed;
  {
    const Packages packages = PackagesOf(w->loaded.run, t->package);
    const InFolder in(w->example.dir);
    Walk walk(*t, w->loaded, packages, std::move(w->given));
    failed = walk.Play();
    for (const std::string& l : walk.lines()) std::cout << "[ wait     ] " << type << ": " << l << "\n";
  }
  const auto [wrong, excepted] = VerdictOn(type, std::move(failed), {CannotTable(), PendingTable()});
  EXPECT_TRUE(wrong.empty()) << wrong;
  if (wrong.empty() && !excepted.empty()) GTEST_SKIP() << type << " fails where its entries say:" << excepted;
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

INSTANTIATE_TEST_SUITE_P(Resources, ResourceWaits, ::testing::ValuesIn(ShardedByProduct()), TestName);

}  // namespace
}  // namespace tivrak::docsgen
