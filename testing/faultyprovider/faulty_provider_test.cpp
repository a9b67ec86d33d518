// Every consistency check the driver applies, proven by a provider that breaks it.
#include "testing/faultyprovider/faulty_provider.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "testing/tfdriver/driver.h"

namespace tivrak::faultyprovider {
namespace {

using tfdriver::Driver;
using tfdriver::RunResult;

// Sets labels, the write-only secret and one rule block, for the rows whose fault tampers with one
// of these. The expected texts quote its values: the label pair k/v turns up in the
// kPlanDropsConfigured detail, and the single rule block is the 1 in "count in config (1)".
constexpr const char* kThing = R"({"resource": {"faulty_thing": {"a": {
    "name": "alpha", "labels": {"k": "v"}, "secret": "s3", "rule": [{"port": 80}]}}}})";
// With nothing but the name configured, labels stay null, which kPlanSetsNonComputed needs: that
// fault shows when the plan holds labels the configuration left out.
constexpr const char* kBare = R"({"resource": {"faulty_thing": {"a": {"name": "alpha"}}}})";
// Has the same address as kBare with another name, so applying it after kBare is an update of
// faulty_thing.a from alpha to beta, not a second object.
constexpr const char* kRenamed = R"({"resource": {"faulty_thing": {"a": {"name": "beta"}}}})";
constexpr const char* kInRegion = R"({"resource": {"faulty_thing": {"a": {"name": "alpha", "region": "r1"}}}})";
// The region is unknown while planning and turns out to be r2 at apply. After kInRegion stored r1,
// the first plan is an Update, and the apply-time plan can then ask for a replacement, which is
// the switch kReplaceOnlyWhenKnown is meant to show.
constexpr const char* kRegionLater = R"({"resource": {"faulty_thing": {"a": {"name": "alpha", "region": {"$unknown": "r2"}}}}})";
// Labels become known at apply, while size is already known in the first plan. A size of 1 there
// and 2 in the apply-time plan is therefore a change to a known value, not the filling in of an
// unknown one.
constexpr const char* kLabelsLater = R"({"resource": {"faulty_thing": {"a": {"name": "alpha", "labels": {"$unknown": {"k": "v"}}}}}})";
// Gives opts.a but not opts.b, so a value found in opts.b must have come from the provider.
constexpr const char* kNested = R"({"resource": {"faulty_thing": {"a": {"name": "alpha", "opts": {"a": "x"}}}}})";
// Reaches the import through Plan, whereas the Import scenario calls the import command. The
// target address and the id alpha are the same in both, so that a fault can be tried either way
// and the differing diagnostics compared.
constexpr const char* kImportBlock = R"({"resource": {"faulty_thing": {"a": {"name": "alpha"}}},
    "import": [{"to": "faulty_thing.a", "id": "alpha"}]})";
constexpr const char* kData = R"({"data": {"faulty_info": {"i": {"name": "x"}}}})";

// The expected texts in Rows() spell out both the name and the address given here, so changing
// either means changing those strings as well.
tfdriver::Options Opts(bool direct) {
  tfdriver::Options o;
  o.provider_name = "faulty";
  o.provider_address = "registry.terraform.io/tivrak/faulty";
  // True has the driver call the provider object without the wire, so badly typed values reach its
  // checks; false sends them over gRPC, where they already fail to decode.
  o.direct = direct;
  return o;
}

using Scenario = std::function<RunResult(Driver&)>;

// The first command must succeed; the second is the one under test.
Scenario After(const char* first, std::function<RunResult(Driver&)> then) {
  // The lambda keeps the pointer, not a copy of the text. That works because the configurations
  // passed in are string constants that live as long as the program; a pointer into a temporary
  // string would dangle by the time the row runs.
  return [first, then](Driver& d) {
    RunResult r = d.Apply(first);
    // A failed first command ends the scenario and its result is what the row gets judged on, so a
    // broken setup appears in the failure report instead of being hidden by a later command.
    if (!r.ok()) return r;
    return then(d);
  };
}
// Like its neighbours, this just builds a function; nothing runs until the test hands it a driver.
// One table of rows can therefore be played against both modes, with a fresh driver for each row.
Scenario Apply(const char* cfg) {
  return [cfg](Driver& d) { return d.Apply(cfg); };
}
Scenario Plan(const char* cfg) {
  return [cfg](Driver& d) { return d.Plan(cfg); };
}
Scenario Destroy(const char* cfg) {
  return [cfg](Driver& d) { return d.Destroy(cfg); };
}
// The stored object claims a schema version newer than the provider's.
Scenario NewerState(const char* cfg) {
  return [cfg](Driver& d) {
    // If the object is missing, the state is left alone and the plan runs as usual, so the row
    // fails for want of its expected error instead of crashing on a null pointer.
    if (const tfdriver::ObjectState* o = d.state().Find("faulty_thing.a")) {
      // The edit is made on a copy and stored through Set, as Find gives a read-only pointer.
      tfdriver::ObjectState newer = *o;
      // The provider's schema version is 1, so 2 is the smallest number that counts as newer.
      newer.schema_version = 2;
      d.state().Set(newer);
    }
    return d.Plan(cfg);
  };
}
Scenario Import(const char* cfg) {
  // The address must be the one the configuration declares and the one the expected details
  // mention; the id repeats the configured name, alpha.
  return [cfg](Driver& d) { return d.Import(cfg, "faulty_thing.a", "alpha"); };
}

// One expectation: the fault to switch on, the commands that expose it, and the diagnostic that
// must result. An empty summary turns the meaning round: the run must succeed and detail is looked
// for among the legacy warnings.
struct Row {
  Fault fault;
  Scenario scenario;
  std::string summary;  // Terraform's diagnostic summary ("" when the run must succeed)
  std::string detail;   // a part of its detail, or of a legacy warning
  // Set on rows whose faulty value cannot cross the wire, such as a string in place of a number.
  // The gRPC pass skips them, since the check named in the row would not get to see the value.
  bool direct_only = false;  // the wire itself rejects the value before any check could see it
};

// A fault may have more than one row: kImportWriteOnly and kImportGone are tried with both the
// import block and the import command. kNone has a row too, where the tampered state and not the
// provider causes the error.
std::vector<Row> Rows() {
  const std::string plan = "Provider produced invalid plan";
  // Ends in a dot so that a row can append the attribute, as in "labels: ...". A row about the
  // whole object, such as kPlanNull, has a colon directly after the address and so writes its text
  // out without this prefix.
  const std::string prefix = "Provider \"registry.terraform.io/tivrak/faulty\" planned an invalid value for faulty_thing.a.";
  // Details are matched as substrings, so a row can stop before a part that varies:
  // kPlanNonceInMemory ends at the opening "n" of the digest because the number after it depends
  // on how many providers were made. Rows for updates, destroys and refreshes go through After,
  // which first stores an object. For example, kUpdateChangesConfigured applies alpha, then beta,
  // and expects beta-x to be refused as neither of the two.
  return {
      {Fault::kPlanDropsConfigured, Apply(kThing), plan,
       prefix + "labels: planned value cty.NullVal(cty.Map(cty.String)) does not match config value "
                "cty.MapVal(map[string]cty.Value{\"k\":cty.StringVal(\"v\")})"},
      {Fault::kPlanChangesConfigured, Apply(kThing), plan,
       prefix + "name: planned value cty.StringVal(\"alpha-x\") does not match config value cty.StringVal(\"alpha\")"},
      {Fault::kPlanSetsNonComputed, Apply(kBare), plan,
       prefix + "labels: planned value cty.MapVal(map[string]cty.Value{\"added\":cty.StringVal(\"by provider\")}) for a "
                "non-computed attribute"},
      {Fault::kPlanWrongType, Apply(kBare), plan, prefix + "size: number required", true},
      {Fault::kPlanUnknownBlock, Apply(kThing), plan,
       prefix + "rule: attribute representing nested block must not be unknown itself"},
      {Fault::kPlanDropsBlock, Apply(kThing), plan, prefix + "rule: block count in plan (0) disagrees with count in config (1)"},
      // Write-only values are checked before anything else in the plan.
      {Fault::kPlanDropsNested, Apply(kNested), plan, prefix + "opts: planned for absence but config wants existence"},
      {Fault::kPlanUnknownNested, Apply(kNested), plan, prefix + "opts: planned unknown for configured value"},
      {Fault::kPlanWriteOnly, Apply(kThing), plan,
       "returned a value for the write-only attribute \"faulty_thing.a.secret\" during planning"},
      {Fault::kPlanNull, Apply(kBare), plan,
       "planned an invalid value for faulty_thing.a: planned for absence but config wants existence"},
      {Fault::kUpdateChangesConfigured, After(kBare, Apply(kRenamed)), plan,
       prefix + "name: planned value cty.StringVal(\"beta-x\") does not match config value cty.StringVal(\"beta\") "
                "nor prior value cty.StringVal(\"alpha\")"},
      {Fault::kPlanDeferred, Apply(kBare), "Provider deferred changes when Terraform did not allow deferrals",
       "signaled a deferred action for \"faulty_thing.a\""},
      {Fault::kPlanLegacyDiffers, Apply(kBare), "",
       "produced an invalid plan for faulty_thing.a, but we are tolerating it because it is using the legacy plugin SDK"},
      {Fault::kRequiresReplaceBadPath, After(kBare, [](Driver& d) { return d.Apply(kRenamed); }), plan,
       "has indicated \"requires replacement\" on faulty_thing.a for a non-existent attribute path "
       "cty.Path{cty.GetAttrStep{Name:\"nope\"}}"},
      {Fault::kReplaceOnlyWhenKnown, After(kInRegion, [](Driver& d) { return d.Apply(kRegionLater); }),
       "Provider produced inconsistent final plan", "changed the planned action from Update to DeleteThenCreate"},
      {Fault::kFinalPlanChangesKnown, Apply(kLabelsLater), "Provider produced inconsistent final plan",
       "produced an invalid new value for .size: was cty.NumberIntVal(1), but now cty.NumberIntVal(2)"},
      // Unlike its plan and its apply result, the apply-time plan of a legacy-typed answer is held to the saved plan.
      {Fault::kFinalPlanLegacy, Apply(kLabelsLater), "Provider produced inconsistent final plan",
       "produced an invalid new value for .size: was cty.NumberIntVal(1), but now cty.NumberIntVal(2)"},
      {Fault::kApplyLegacyDiffers, Apply(kBare), "",
       "produced an unexpected new value for faulty_thing.a, but we are tolerating it because it is using the legacy "
       "plugin SDK"},
      {Fault::kDestroyPlanNonNull, After(kBare, Destroy(kBare)), plan, "planned a non-null destroy value for faulty_thing.a"},
      {Fault::kApplyDiffers, Apply(kBare), "Provider produced inconsistent result after apply",
       "produced an unexpected new value: .name: was cty.StringVal(\"alpha\"), but now cty.StringVal(\"alpha-x\")"},
      {Fault::kApplyLeavesUnknown, Apply(kBare), "Provider returned invalid result object after apply",
       "still indicated an unknown value for faulty_thing.a.digest"},
      // Terraform compares with the plan first, so a null answer to a create reads as a vanished object.
      {Fault::kApplyNull, Apply(kBare), "Provider produced inconsistent result after apply",
       "produced an unexpected new value: Root object was present, but now absent"},
      {Fault::kApplyWrongType, Apply(kBare), "Provider produced invalid object",
       "produced an invalid value after apply for faulty_thing.a.name: string required", true},
      // With the comparison relaxed to a warning, the null answer itself is what Terraform rejects.
      {Fault::kApplyNullLegacy, Apply(kBare), "Provider returned invalid result object after apply",
       "After applying a Create plan, the provider returned a null object for faulty_thing.a"},
      {Fault::kApplyWriteOnly, Apply(kThing), "Provider produced invalid object",
       "returned a value for the write-only attribute \"faulty_thing.a.secret\" after apply"},
      {Fault::kDeleteNonNull, After(kBare, Destroy(kBare)), "Provider returned invalid result object after apply",
       "After applying a Delete plan, the provider returned a non-null object for faulty_thing.a"},
      // The plan walk's process planned "n3"; the apply walk's own process plans "n4".
      {Fault::kPlanNonceInMemory, Apply(kBare), "Provider produced inconsistent final plan",
       "produced an invalid new value for .digest: was cty.StringVal(\"n"},
      {Fault::kRefreshUnknown, After(kBare, Plan(kBare)), "Provider produced invalid object",
       "planned an invalid value for faulty_thing.a during refresh: The returned state contains unknown values"},
      {Fault::kRefreshWriteOnly, After(kBare, Plan(kBare)), "Provider produced invalid object",
       "returned a value for the write-only attribute \"faulty_thing.a.secret\" during refresh"},
      {Fault::kRefreshDeferred, After(kBare, Plan(kBare)), "Provider deferred changes when Terraform did not allow deferrals",
       "signaled a deferred action for \"faulty_thing.a\""},
      {Fault::kUpgradeWrongType, After(kBare, Plan(kBare)), "Invalid resource state upgrade",
       "but produced an invalid result: .name: string required", true},
      {Fault::kUpgradeWriteOnly, After(kBare, Plan(kBare)), "Invalid resource state upgrade",
       "While attempting to upgrade state of resource faulty_thing.a, the provider \"faulty\" returned a value for the "
       "write-only attribute \"faulty_thing.a.secret\""},
      {Fault::kNone, After(kBare, NewerState(kBare)), "Resource instance managed by newer provider version",
       "The current state of faulty_thing.a was created by a newer provider version than is currently selected"},
      {Fault::kRefreshWrongType, After(kBare, Plan(kBare)), "Provider produced invalid object",
       "planned an invalid value for faulty_thing.a during refresh: .name: string required", true},
      {Fault::kUpgradeUnknown, After(kBare, Plan(kBare)), "Invalid resource state upgrade",
       "The faulty provider upgraded the state for faulty_thing.a from a previous version, but produced an invalid result: "
       "The returned state contains unknown values."},
      // Our adapter refuses to encode an object of no type, so only the direct mode sees it.
      {Fault::kImportNoType, Import(kBare), "Unknown resource type", "The provider does not support resource type \"\".", true},
      {Fault::kImportMultiple, Plan(kImportBlock), "Multiple import states not supported",
       "the provider returned multiple resource instance states"},
      // Terraform's two details that lack a space.
      {Fault::kImportNull, Plan(kImportBlock), "Import returned null resource",
       "While attempting to import with ID alpha, the providerreturned an instance with no state."},
      {Fault::kImportWriteOnly, Plan(kImportBlock), "Import returned a non-null value for a write-only attribute",
       "the provider \"provider[\\\"registry.terraform.io/tivrak/faulty\\\"]\" returned a value for the write-only attribute "
       "\"faulty_thing.a.secret\""},
      {Fault::kImportWriteOnly, Import(kBare), "Import returned a non-null value for a write-only attribute",
       "Provider \"provider[\\\"registry.terraform.io/tivrak/faulty\\\"]\" returned a value for the write-only attribute "
       "\"faulty_thing.a.secret\" during import."},
      {Fault::kImportDeferred, Plan(kImportBlock), "Provider deferred changes when Terraform did not allow deferrals",
       "signaled a deferred action for \"faulty_thing.a\""},
      {Fault::kImportNothing, Plan(kImportBlock), "Import returned no resources",
       "While attempting to import with ID alpha, the providerreturned no instance states."},
      {Fault::kImportGone, Plan(kImportBlock), "Cannot import non-existent remote object",
       "the provider detected that no object exists with the given id"},
      {Fault::kImportGone, Import(kBare), "Cannot import non-existent remote object",
       "the provider detected that no object exists with the given id"},
      {Fault::kDataNull, Plan(kData), "Provider produced null object", "produced a null value for data.faulty_info.i"},
      {Fault::kDataUnknown, Plan(kData), "Provider produced invalid object",
       "produced a value for data.faulty_info.i that is not wholly known"},
      {Fault::kDataWrongType, Plan(kData), "Provider produced invalid object",
       "produced an invalid value for data.faulty_info.i.value: string required", true},
      {Fault::kDataDeferred, Plan(kData), "Provider deferred changes when Terraform did not allow deferrals",
       "signaled a deferred action for \"data.faulty_info.i\""},
      {Fault::kSchemaInvalid, Plan(kBare), "Failed to load plugin schemas", "loose: must set Optional, Required or Computed"},
      {Fault::kSchemaRequiredOptional, Plan(kBare), "Failed to load plugin schemas", "both: cannot set both Optional and Required"},
      {Fault::kSchemaRequiredComputed, Plan(kBare), "Failed to load plugin schemas", "both: cannot set both Computed and Required"},
      {Fault::kSchemaBlockName, Plan(kBare), "Failed to load plugin schemas",
       "Extra: name may contain only lowercase letters, digits and underscores"},
      {Fault::kSchemaNameClash, Plan(kBare), "Failed to load plugin schemas", "name: name defined as both attribute and child block type"},
      {Fault::kSchemaSingleItems, Plan(kBare), "Failed to load plugin schemas",
       "one: MinItems and MaxItems must match in NestingSingle mode"},
      {Fault::kSchemaListItems, Plan(kBare), "Failed to load plugin schemas",
       "many: MinItems must be less than or equal to MaxItems in NestingList mode"},
      {Fault::kSchemaMapItems, Plan(kBare), "Failed to load plugin schemas", "keyed: MinItems and MaxItems must both be 0 in NestingMap mode"},
      {Fault::kSchemaNegativeVersion, Plan(kBare), "Failed to load plugin schemas",
       "has invalid negative schema version for data resource type \"faulty_info\", which is a bug in the provider.."},
      {Fault::kSchemaSetDynamic, Plan(kBare), "Failed to load plugin schemas",
       "tag: NestingSet blocks may not contain attributes of cty.DynamicPseudoType"},
      {Fault::kSchemaSetWriteOnly, Plan(kBare), "Failed to load plugin schemas",
       "tag: NestingSet blocks may not contain WriteOnly attributes"},
  };
}

// A diagnostic with this summary whose detail contains `detail`.
::testing::AssertionResult Reported(const RunResult& r, const Row& row) {
  if (row.summary.empty()) {
    // Success comes first: a run that warned but also failed was not tolerated, so a matching
    // warning must not satisfy the row.
    if (!r.ok()) return ::testing::AssertionFailure() << "expected success:\n" << r.Report();
    for (const auto& w : r.legacy_warnings()) {
      if (w.find(row.detail) != std::string::npos) return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no legacy warning containing: " << row.detail << "\n" << r.Report();
  }
  for (const auto& p : r.Errors()) {
    // The summary must be equal, the detail need only contain the text, and all conditions must
    // hold for the same error. Errors marked as coming from the provider are passed over, because
    // the row has to prove that the driver's own check fired. Further errors beside the match do
    // no harm.
    if (p.summary == row.summary && p.detail.find(row.detail) != std::string::npos && !p.from_provider) {
      return ::testing::AssertionSuccess();
    }
  }
  return ::testing::AssertionFailure() << "expected \"" << row.summary << "\" with: " << row.detail << "\ngot:\n" << r.Report();
}

// The parameter is the mode: true for direct, false for gRPC. The plain TEST cases below share the
// name but not this fixture, so GetParam is not available in them; they pick their mode through
// Opts.
class FaultTest : public ::testing::TestWithParam<bool> {};

TEST_P(FaultTest, EveryRowIsCaught) {
  const bool direct = GetParam();
  for (const Row& row : Rows()) {
    if (row.direct_only && !direct) continue;
    Options po;
    po.fault = row.fault;
    // The factory captures the options by value and makes a new provider whenever the driver asks
    // for one, with the same fault but a nonce of its own. Returning one shared object instead
    // would give plan and apply the same nonce, and the kPlanNonceInMemory row would no longer
    // fail as expected.
    Driver d([po] { return std::make_shared<FaultyProvider>(po); }, Opts(direct));
    RunResult r = row.scenario(d);
    // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the fault's name
    // tells which row it was.
    EXPECT_TRUE(Reported(r, row)) << FaultName(row.fault);
  }
}

// The generator turns the flag into a readable suffix, so the two runs are called
// Modes/FaultTest.EveryRowIsCaught/Grpc and Modes/FaultTest.EveryRowIsCaught/Direct.
INSTANTIATE_TEST_SUITE_P(Modes, FaultTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Direct" : "Grpc"; });

// Terraform logs a tolerated legacy apply result that differs from the plan with set elements in
// full: for a type with a sensitive attribute (here inside a block) the driver fails such a
// difference, unless told not to. The plan's own relaxed checks print no sensitive value and stay
// tolerated.
TEST(FaultTest, LegacyDifferencesFromThePlanFailForATypeWithASensitiveAttribute) {
  const std::string tolerated = "but we are tolerating it because it is using the legacy plugin SDK";
  struct Case {
    Fault fault;
    const char* cfg;
    bool refused;  // with the default options
  };
  // Two faults times two settings make four runs. The one expected to fail is kApplyLegacyDiffers
  // with strict_sensitive on; the plan difference passes under both settings, and turning the
  // option off lets the apply difference pass as well.
  for (const Case& c : {Case{Fault::kPlanLegacyDiffers, kBare, false}, Case{Fault::kApplyLegacyDiffers, kBare, true}}) {
    for (bool strict : {true, false}) {
      Options po;
      po.fault = c.fault;
      // Gives the type its sensitive attribute, inside the rule block. kBare configures no rule,
      // so it is the schema and not a value in the object that makes the driver refuse.
      po.sensitive_proto = true;
      tfdriver::Options o = Opts(false);
      o.strict_sensitive = strict;
      Driver d([po] { return std::make_shared<FaultyProvider>(po); }, o);
      RunResult r = d.Apply(c.cfg);
      // Must be an ASSERT, since the next line reads the first warning. The warning is expected in
      // all four runs, including the refused one: the refusal comes on top of the warning and does
      // not replace it.
      ASSERT_FALSE(r.legacy_warnings().empty()) << FaultName(c.fault) << "\n" << r.Report();
      EXPECT_NE(r.legacy_warnings()[0].find(tolerated), std::string::npos) << r.Report();
      // Runs that are expected to be tolerated end here; what follows applies to the refused case.
      if (!strict || !c.refused) {
        EXPECT_TRUE(r.ok()) << FaultName(c.fault) << "\n" << r.Report();
        continue;
      }
      const std::vector<tfdriver::Problem> errors = r.Errors();
      // Exactly one error shows that the refusal is the sole complaint, and makes the reads of
      // errors[0] below valid.
      ASSERT_EQ(errors.size(), 1u) << FaultName(c.fault) << "\n" << r.Report();
      EXPECT_EQ(errors[0].summary, "Legacy tolerance of a type with sensitive attributes");
      EXPECT_EQ(errors[0].address, "faulty_thing.a");
      // The refusal's detail carries the tolerated warning's wording, so a reader of the error can
      // see which difference caused it.
      EXPECT_NE(errors[0].detail.find(tolerated), std::string::npos) << errors[0].detail;
      // Refused after apply, the object is kept.
      EXPECT_NE(d.state().Find("faulty_thing.a"), nullptr) << FaultName(c.fault);
    }
  }
}

// The legacy import command checks less than an import block, as Terraform's does: no object or
// a deferral imports nothing, and a second object is imported beside the first.
TEST(FaultTest, LegacyImportCommandChecksLess) {
  struct Case {
    Fault fault;
    std::vector<std::string> addresses;
  };
  // The same three faults have rows in the table that go through an import block and expect an
  // error; here the command must succeed with each of them. The second object of kImportMultiple
  // is stored under the requested address with "-1" added.
  for (const Case& c : {Case{Fault::kImportNothing, {}}, Case{Fault::kImportDeferred, {}},
                        Case{Fault::kImportMultiple, {"faulty_thing.a", "faulty_thing.a-1"}}}) {
    Options po;
    po.fault = c.fault;
    Driver d([po] { return std::make_shared<FaultyProvider>(po); }, Opts(false));
    RunResult r = d.Import(kBare, "faulty_thing.a", "alpha");
    ASSERT_TRUE(r.ok()) << FaultName(c.fault) << "\n" << r.Report();
    std::vector<std::string> stored;
    for (const auto& [address, o] : d.state().objects()) stored.push_back(address);
    // Vectors are compared in order, so the expected addresses must be listed in the order in
    // which the state yields them. Two empty vectors are equal, which is how the first two cases
    // show that nothing was stored.
    EXPECT_EQ(stored, c.addresses) << FaultName(c.fault);
  }
}

// Faults Terraform does not reject, but that a test catches with the second, empty plan.
TEST(FaultTest, DiffsThatNeverSettleShowInTheSecondPlan) {
  // Each plan of these providers is acceptable in itself, so apply and plan both succeed; the
  // fault shows in that the same configuration, planned again right after its apply, still wants a
  // change.
  for (Fault f : {Fault::kPerpetualDiff, Fault::kReadDropsPrivate}) {
    Options po;
    po.fault = f;
    Driver d([po] { return std::make_shared<FaultyProvider>(po); }, Opts(false));
    RunResult applied = d.Apply(kBare);
    // The second plan means something only if the first apply stored an object; otherwise it would
    // be a create and not the unwanted update.
    ASSERT_TRUE(applied.ok()) << FaultName(f) << "\n" << applied.Report();
    RunResult again = d.Plan(kBare);
    EXPECT_TRUE(again.ok()) << again.Report();
    EXPECT_FALSE(again.Empty()) << FaultName(f);
    // Guards the dereference on the next line.
    ASSERT_NE(again.FindChange("faulty_thing.a"), nullptr);
    EXPECT_EQ(again.FindChange("faulty_thing.a")->action, tfdriver::Action::kUpdate) << FaultName(f);
  }
}

// The checks pass a nested attribute whose computed part is unknown until apply.
TEST(FaultTest, WellBehavedNestedAttributePasses) {
  for (bool direct : {false, true}) {
    Driver d([] { return std::make_shared<FaultyProvider>(); }, Opts(direct));
    RunResult r = d.Apply(kNested);
    ASSERT_TRUE(r.ok()) << r.Report();
    // The configuration sets opts.a to x and leaves out opts.b, so b-x was filled in by the
    // provider during the apply and kept in the state.
    EXPECT_EQ(d.StateString("faulty_thing.a", "opts.b"), "b-x");
    RunResult again = d.Plan(kNested);
    // An empty second plan shows that the computed part settles: it does not become unknown again
    // once a value is stored.
    EXPECT_TRUE(again.Empty()) << again.Report();
  }
}

// requires_replace counts where the value changes, and always on a write-only attribute (whose
// prior and planned values are both null).
TEST(FaultTest, RequiresReplaceCountsChangesAndWriteOnlyPaths) {
  struct Case {
    Fault fault;
    tfdriver::Action want;
  };
  // Both cases apply and then plan the same configuration, so region is r1 before and after.
  // Without a fault that gives a no-op; a path to the write-only secret forces a replacement
  // although no visible value differs.
  for (const Case& c : {Case{Fault::kNone, tfdriver::Action::kNoOp}, Case{Fault::kReplaceOnWriteOnly, tfdriver::Action::kDeleteThenCreate}}) {
    Options po;
    po.fault = c.fault;
    Driver d([po] { return std::make_shared<FaultyProvider>(po); }, Opts(false));
    ASSERT_TRUE(d.Apply(kInRegion).ok());
    RunResult r = d.Plan(kInRegion);
    ASSERT_TRUE(r.ok()) << r.Report();
    // A no-op is expected to be listed as a change too, so a null pointer here is a failure even
    // in the kNone case.
    ASSERT_NE(r.FindChange("faulty_thing.a"), nullptr);
    EXPECT_EQ(r.FindChange("faulty_thing.a")->action, c.want) << FaultName(c.fault) << "\n" << r.Report();
  }
}

// Over the wire, a value of the wrong type does not even decode.
TEST(FaultTest, WrongTypesFailToDecodeOverTheWire) {
  Options po;
  po.fault = Fault::kPlanWrongType;
  Driver d([po] { return std::make_shared<FaultyProvider>(po); }, Opts(false));
  RunResult r = d.Apply(kBare);
  // Just the failure is checked, not its text: the wording of the kPlanWrongType row belongs to a
  // check that this run does not reach.
  EXPECT_FALSE(r.ok());
  // The failure came while planning the create, so no object may have been stored.
  EXPECT_EQ(d.state().Find("faulty_thing.a"), nullptr) << r.Report();
}

// A plug-in that dies mid-call is a gRPC failure, which Terraform reports as its own diagnostic.
TEST(FaultTest, APluginThatDiesDidNotRespond) {
  // Uses the built plug-in instead of a factory, because this fault ends the process it runs in;
  // within the test's own process it would take the test down with it.
  Driver d(FAULTY_BINARY, Opts(false));
  // The plug-in reads its fault from the environment, so this must be set before the first
  // command. FaultName supplies the spelling the plug-in's parser knows.
  d.Env("FAULTY_FAULT", std::string(FaultName(Fault::kApplyCrash)));
  RunResult r = d.Apply(kBare);
  EXPECT_TRUE(r.HasError("failed to respond to the ApplyResourceChange call")) << r.Report();
  bool summary = false;
  // Gathers over all errors, so the summary may be on any of them and need not come first.
  for (const auto& p : r.Errors()) summary |= p.summary == "Plugin did not respond";
  EXPECT_TRUE(summary) << r.Report();
  // The create got no answer, so the driver has no object to keep.
  EXPECT_EQ(d.state().Find("faulty_thing.a"), nullptr);
}

// Repeats two rows against the plug-in binary to show that the fault reaches it through the
// environment and that the diagnostics match those of the in-process provider. The second fault
// depends on plan and apply having separate processes, which are real ones here.
TEST(FaultTest, RowsThroughTheRealPlugin) {
  for (Fault f : {Fault::kApplyDiffers, Fault::kPlanNonceInMemory}) {
    Driver d(FAULTY_BINARY, Opts(false));
    d.Env("FAULTY_FAULT", std::string(FaultName(f)));
    RunResult r = d.Apply(kBare);
    const Row* row = nullptr;
    // Static, so the table is built in the first pass and reused in the second, and the row
    // pointer stays valid because the vector outlives the loop.
    static const std::vector<Row> rows = Rows();
    for (const auto& candidate : rows) {
      // The last row with the fault wins. Both faults listed above have a single row whose
      // scenario is Apply(kBare), the command already run here; a fault added to the list needs
      // the same, since the row's own scenario is not played.
      if (candidate.fault == f) row = &candidate;
    }
    // Catches a fault that has no row, before the pointer is dereferenced below.
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(Reported(r, *row)) << FaultName(f);
  }
  // And the well-behaved provider passes through the real plug-in too.
  Driver good(FAULTY_BINARY, Opts(false));
  // Set before the first command so that the plug-in starts with logging on; the check on the
  // collected log lines at the end depends on it.
  good.Env("TF_LOG", "debug");
  RunResult r = good.Apply(kThing);
  ASSERT_TRUE(r.ok()) << r.Report();
  // kThing also sets the write-only secret, which is not stored, so this shows that its absence
  // from the state does not count as a difference.
  EXPECT_TRUE(good.Plan(kThing).Empty());
  EXPECT_EQ(good.StateString("faulty_thing.a", "id"), "id-alpha");
  // The plug-in's stderr log lines are collected, one JSON line per entry.
  auto logs = good.Logs();
  // Searches the raw text of each line, quotes included and without a space after the colon, so it
  // depends on the logger writing compact JSON. One matching line is enough, wherever it stands
  // among the others.
  EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](const std::string& l) {
    return l.find("\"@message\":\"plugin started\"") != std::string::npos;
  })) << logs.size() << " lines";
}

}  // namespace
}  // namespace tivrak::faultyprovider
