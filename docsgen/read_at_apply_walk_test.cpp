// Every data source the plug-in serves, taken from the registry, read at apply (docsgen/unknowns.h),
// one walk per type on the walks' runner (docsgen/walk.h): its literal arguments known only after
// apply and a dependency on what changes, every result it computes planned unknown and built into
// a resource, every value the read writes where the configuration leaves it null a computed one,
// the read at apply what a read at plan gives.
//
// What a data source cannot pass for good is named in CannotTable(), with the reason its page or
// platform gives, and must fail there: an entry that passes fails the test until it goes. A fault
// fails the walk until it is mended.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "docsgen/lifecycle/configured.h"
#include "docsgen/lifecycle/late.h"
#include "docsgen/unknowns.h"
#include "docsgen/walk.h"
#include "testing/tfdriver/checks.h"
#include "testing/tfdriver/decode.h"

namespace tivrak::docsgen::lifecycle {
namespace {

namespace value = tfplugin::value;

// ---- the walk ----

class ReadAtApplyWalk : public Walk {
 public:
  ReadAtApplyWalk(const Walked& w, const Exceptions& tables)
      : Walk(w, tables), run_(Json::parse(config())), address_(DataAddress(ex().main_addresses.front())) {
    for (Argument& a : ArgumentsAt(run_, address_)) args_.push_back(std::move(a));
  }

  // Its literal arguments unknown, and a dependency on terraform_data.late: validate and plan
  // refuse none, every result it computes is planned unknown, the read gives what a read at plan
  // gives, terraform_data.built applies, and the plan after the apply is empty. Where that fails at
  // plan, the arguments in halves down to the one a plan refuses unknown.
  void Play() override {
    bool refused_at_plan = false;
    std::vector<const Argument*> all;
    for (const Argument& a : args_) all.push_back(&a);
    const std::string h = Read(all, true, &refused_at_plan);
    if (h.empty()) {
      Line("", "read at apply with " + std::to_string(args_.size()) + " arguments unknown");
      return;
    }
    if (!ReadsKnown()) {
      Line("", "the example does not read with its arguments known: not judged here");
      ForgetHeard();
      return;
    }
    if (!refused_at_plan || args_.empty()) {
      Check("read at apply", h);
      return;
    }
    ForgetHeard();  // the arguments apart say which of them a plan refuses
    const auto step = [](const Argument& a) { return StepOf("unknown", a.path); };
    bool r = false;
    InBatches(
        all, step,
        [&](const std::vector<const Argument*>& group) {
          if (Read(group, false, &r).empty()) return true;
          ForgetHeard();
          return false;
        },
        [&](const Argument& a) { Check(step(a), Read({&a}, false, &r)); });
  }

 private:
  tfdriver::Driver Fresh() {
    Renew(fakeplatform::Seeds::kFirst, /*example_reads=*/true);
    return NewDriver();
  }

  // Whether the example reads with every argument known (an example that manages nothing is only
  // planned): asked only where the read at apply fails, which is then not this walk's.
  bool ReadsKnown() {
    tfdriver::Driver d = Fresh();
    const bool manages = std::any_of(ex().run.declared().begin(), ex().run.declared().end(),
                                     [](const hcl::Declared& x) { return x.kind == hcl::Declared::Kind::kResource; });
    return (manages ? d.Apply(run_.dump()) : d.Plan(run_.dump())).ok();
  }

  // The read at apply with `group` unknown: a failure's text, empty when none; `at_plan_refused`
  // says whether a plan of it alone is refused (not the apply's final plan or its read). Where
  // `judge`, what the read at apply plans and gives is held to the rules above.
  std::string Read(const std::vector<const Argument*>& group, bool judge, bool* at_plan_refused) {
    std::vector<Late> late;
    for (const Argument* a : group) late.push_back({*a, a->value});
    const value::Block& schema = t().schema.block;
    tfdriver::Driver d = Fresh();
    const Json cfg = WithReadAtApply(run_, address_, late, schema);
    const tfdriver::RunResult r = d.Apply(cfg.dump());
    *at_plan_refused = !r.ok() && !Fresh().Plan(cfg.dump()).ok();
    if (*at_plan_refused) return "the plan with them unknown:\n" + r.Report();
    if (!judge) return "";
    const tfdriver::Change* c = r.FindChange(address_);
    if (!c || c->action != tfdriver::Action::kRead) return "the plan does not read it at apply\n" + r.Report();
    const value::Value configured = ConfiguredValue(cfg, address_, schema);
    for (const std::string& k : unknowns::KnownResults(schema, configured, c->after)) {
      Check("result planned known: " + k.substr(0, k.find(' ')), k);
    }
    if (!r.ok()) return "the apply that reads it:\n" + r.Report();
    // The plan after it reads at plan, every argument known and nothing it depends on changing:
    // the same read, which plans nothing more.
    const std::optional<value::Value> read = d.StateValue(address_);
    if (read) {
      for (const std::string& path : unknowns::UncomputedResults(schema, configured, *read)) {
        const Result<value::AttributePath> at = tfdriver::ParsePath(path);
        const std::optional<value::Value> gave = at.ok() ? at->Apply(*read) : std::nullopt;
        Check("result not computed: " + path,
              "the read writes " + (gave ? gave->DebugString() : std::string("a value")) + " to " + path +
                  ", which the configuration leaves null and the schema does not compute: read at apply, it is "
                  "planned null, and what refers to it is given null");
      }
    }
    const tfdriver::RunResult after = d.Plan(cfg.dump());
    const tfdriver::Change* again = after.FindChange(address_);
    if (after.ok() && read && again && tfdriver::Equals(again->after, *read) != tfdriver::Tri::kTrue) {
      return "the read at apply gives " + read->DebugString() + ", a read at plan " + again->after.DebugString();
    }
    return NotEmpty(after, "the plan after the read at apply");
  }

  const Json run_;
  const std::string address_;
  std::vector<Argument> args_;
};

// ---- what a data source cannot take ----

const Exceptions& CannotTable() {
  static const Exceptions table{};
  return table;
}

[[maybe_unused]] const bool kReadAtApplyTables =
    RegisterTables("read at apply", {Kind::kDataSource}, &CannotTable);

// ---- every data source served ----

class ReadAtApply : public ::testing::TestWithParam<Named> {};

TEST_P(ReadAtApply, ReadsWhatThePlatformHolds) {
  RunWalk<ReadAtApplyWalk>(Kind::kDataSource, GetParam().second, CannotTable(), "read at apply");
}

INSTANTIATE_TEST_SUITE_P(DataSources, ReadAtApply, ::testing::ValuesIn(ShardedByProduct({Kind::kDataSource})),
                         CaseName());

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
