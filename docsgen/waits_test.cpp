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
// with the reason, and must fail there; a fault fails the walk until it is mended.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/text.h"
#include "docsgen/catalog.h"
#include "docsgen/example_plugins.h"
#include "docsgen/examples.h"
#include "docsgen/lifecycle/arguments.h"
#include "docsgen/lifecycle/exceptions.h"
#include "docsgen/lifecycle/runs.h"
#include "docsgen/lifecycle/second_configuration.h"
#include "docsgen/lifecycle/shards.h"
#include "docsgen/lifecycle/test_schema.h"
#include "docsgen/lifecycle/values.h"
#include "docsgen/walk.h"
#include "testing/tfdriver/driver.h"

namespace tivrak::docsgen {
namespace {

namespace value = tfplugin::value;
// The walks' pieces this walk plays.
using lifecycle::Argument;
using lifecycle::Arguments;
using lifecycle::CaseName;
using lifecycle::Derived;
using lifecycle::Exceptions;
using lifecycle::FactsOf;
using lifecycle::Failed;
using lifecycle::Json;
using lifecycle::NeverReceived;
using lifecycle::NotEmpty;
using lifecycle::RegisterTables;
using lifecycle::RunWalk;
using lifecycle::ShardedByProduct;
using lifecycle::StepOf;
using lifecycle::Walk;
using lifecycle::WritesSince;
namespace test_schema = lifecycle::test_schema;

// The walk's steps, by the names its tables use.
constexpr const char* kHold = "hold";
constexpr const char* kCreate = "create";
constexpr const char* kAfterCreate = "apply after the create's work ended";
// and "update of <argument>" (StepOf).

// A create of these keeps nothing when its wait runs out: an object a failed create leaves in
// state is tainted, and Terraform's replacement of it would first deactivate the version the
// platform went on to activate. Their next create takes up the activation the platform ran
// instead (the walk holds it to sending nothing), and their updates keep what they sent.
constexpr const char* kTakesUpRunning =
    "a failed create's object would be tainted, and its replacement would deactivate what the platform then "
    "activated: the create keeps nothing, and the next one takes up the activation the platform ran";

// What the walk says of each.
constexpr const char* kKeptNothing = "not in state after the create's wait ran out, which the platform accepted";
constexpr const char* kHoldsNoWork = "its product's fake holds open no work of its create or update";

// Steps a type cannot pass for good.
const Exceptions& CannotTable() {
  static const Exceptions table{
      {"tivrak_appsec_activations", {kCreate, kTakesUpRunning, kKeptNothing}},
      {"tivrak_fennics_policy_activation", {kCreate, kTakesUpRunning, kKeptNothing}},
      {"tivrak_mtlstruststore_ca_set_activation", {kCreate, kTakesUpRunning, kKeptNothing}},
      {"tivrak_property_activation", {kCreate, kTakesUpRunning, kKeptNothing}},
      {"tivrak_property_include_activation", {kCreate, kTakesUpRunning, kKeptNothing}},
      {"tivrak_fennics_policy",
       {kHold,
        "its create and update wait on no work of the platform's: its timeouts bound their calls, and "
        "only its destroy waits (for the policy's removal)",
        kHoldsNoWork}},
      {"tivrak_morvik",
       {kHold,
        "its create and update wait on no work of the platform's: its timeouts bound their calls, and "
        "only its destroy waits (for the deactivations)",
        kHoldsNoWork}},
  };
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

class Waits : public Walk {
 public:
  using Walk::Walk;

  static std::string NothingToPlay(const TypeInfo& t) {
    return WaitsToWrite(t) ? "" : "its create and update wait on nothing its timeouts govern";
  }

  void Play() override {
    const std::string& cfg = config();
    Renew();
    fakeplatform::ProductFake* fake = p().fake.get();
    if (!fake || !fake->HoldWork(t().name)) {
      Check(kHold, "its product's fake holds open no work of its create or update (ProductFake::HoldWork)");
      return;
    }
    tfdriver::Driver d = NewDriver();
    const tfdriver::RunResult created = d.Apply(cfg);
    if (Check(kCreate, RanOut(created, "the create"))) return;
    // A create that keeps nothing (one a type's next create takes up instead) is named apart, and
    // the apply after the work ends must then take what the platform ran, sending nothing.
    const bool kept = !Check(kCreate, KeptAfter(created, d, "the create"));
    const bool tainted = AnyTainted(d);
    fake->EndWork();
    const size_t sent = p().fp.RequestCount();
    if (Check(kAfterCreate, Settled(d, cfg))) return;
    if (!kept && Check(kAfterCreate, WritesSince(p().fp, sent) == 0
                                         ? ""
                                         : "the apply after the work ended sent the work again, though the "
                                           "platform had done it"))
      return;
    Line("", kept ? std::string("create ran out, kept") + (tainted ? " (tainted)" : "")
                  : "create ran out, kept nothing; the next create took what the platform ran");
    Updates(d, cfg, *fake);
  }

 private:
  bool AnyTainted(const tfdriver::Driver& d) const {
    return std::any_of(ex().main_addresses.begin(), ex().main_addresses.end(), [&](const std::string& a) {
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
      return SaysTimedOut(e) && std::find(ex().main_addresses.begin(), ex().main_addresses.end(), e.address) !=
                                    ex().main_addresses.end();
    });
    return timed_out ? "" : what + " failed without a time-out of its wait:\n" + r.Report();
  }

  // Each of the type's objects is in state after `what`'s wait ran out.
  std::string KeptAfter(const tfdriver::RunResult& r, const tfdriver::Driver& d, const std::string& what) const {
    std::string out;
    for (const std::string& a : ex().main_addresses) {
      if (!d.state().Find(a))
        out += a + ": not in state after " + what + "'s wait ran out, which the platform accepted\n";
    }
    return out.empty() ? "" : out + r.Report();
  }

  // Once the work ended: the next apply succeeds and the plan after it is empty.
  static std::string Settled(tfdriver::Driver& d, const std::string& cfg) {
    if (std::string h = Failed(d.Apply(cfg)); !h.empty()) return "the apply after the work ended:\n" + h;
    return NotEmpty(d.Plan(cfg), "the plan after that apply");
  }

  // Each literal argument changed in turn, on the configuration the changes before it left,
  // until an update waits.
  void Updates(tfdriver::Driver& d, const std::string& cfg, fakeplatform::ProductFake& fake) {
    Json current = Json::parse(cfg);
    for (const Argument& a : Arguments(ex())) {
      if (NeverReceived(t(), a.schema)) continue;
      const auto declared = walked().given.find({a.address, a.path});
      const std::optional<Json> changed = declared != walked().given.end() ? std::optional(declared->second)
                                                                           : Derived(a.value, FactsOf(t(), a.schema));
      if (!changed) continue;
      Json next = current;
      next[a.where] = *changed;
      const std::string text = next.dump();
      const tfdriver::RunResult plan = d.Plan(text);
      const tfdriver::Change* c = plan.FindChange(a.address);
      // A change refused, planned as nothing or replacing is no update: the sweep judges those.
      if (!plan.ok() || !c || c->action != tfdriver::Action::kUpdate) continue;
      fake.HoldWork(t().name);
      const tfdriver::RunResult applied = d.Apply(text);
      if (applied.ok()) {
        fake.EndWork();
        current = std::move(next);
        continue;
      }
      const std::string at = StepOf("update", a.path);
      const std::string what = "the update of " + a.path;
      const bool kept = !Check(at, RanOut(applied, what)) && !Check(at, KeptAfter(applied, d, what));
      fake.EndWork();
      if (kept && !Check(at, NotEmpty(d.Plan(text),
                                      "the plan once the update's work ended (what the platform accepted "
                                      "was not kept, so the next apply sends it again)"))) {
        Line("", "update of " + a.path + " ran out, kept");
      }
      return;
    }
    Line("", "no update of its example's arguments waits");
  }
};

[[maybe_unused]] const bool kWaitTables = RegisterTables("waits", {Kind::kResource}, &CannotTable);

// ---- the walk's own checks ----

TEST(WaitChecks, TheTimeoutEntriesOfEachToolkitsFormAreFound) {
  const auto with_block = [](std::string entry) {
    TypeInfo t;
    t.schema.block.block_types.push_back(test_schema::Blocks(
        "timeouts", {test_schema::Attr(std::move(entry), value::Type::String())}, value::NestingMode::kSingle));
    return t;
  };
  const auto with_attribute = [](value::Type type) {
    TypeInfo t;
    t.schema.block.attributes.push_back(test_schema::Attr("timeouts", std::move(type)));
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
  RunWalk<Waits>(Kind::kResource, GetParam(), CannotTable(), "wait");
}

INSTANTIATE_TEST_SUITE_P(Resources, ResourceWaits, ::testing::ValuesIn(ShardedByProduct()), CaseName());

}  // namespace
}  // namespace tivrak::docsgen
