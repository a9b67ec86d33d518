// Every type the plug-in serves, taken from the registry, with its values known only after apply
// (docsgen/unknowns.h), two walks on the walks' one runner (docsgen/walk.h):
//
// - a resource: its arguments unknown at create and at change, the arguments whose change alone
//   plans nothing sent by a change unknown at plan, its lists reversed while a value is unknown,
//   its parents changed and replaced under it; its own apply results held to their plan;
// - a data source: read at apply, its arguments unknown, every result it computes planned unknown
//   and built into a resource.
//
// What a type cannot pass is named below with its cause: for good in CannotTable(), with the
// reason its page or platform gives, or in PendingTable() as a fault still to mend. Either way the
// type must fail there: an entry that passes fails the test until it goes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/clock.h"
#include "docsgen/unknowns.h"
#include "docsgen/walk.h"

namespace tivrak::docsgen {
namespace {

using namespace lifecycle;  // NOLINT: the walks' own pieces

// Whether the sweep's tables list the change of the argument at `path` of the type keyed `key`
// (or every change of it): a change that fails with its values known.
bool SweepListsChange(const std::string& key, const std::string& path) {
  for (const RegisteredTables& r : EveryWalksTables()) {
    if (r.walk != "sweep") continue;
    const Tables& tables = r.tables();
    for (const Exceptions* table : {&tables.cannot, &tables.pending}) {
      for (auto [it, end] = table->equal_range(key); it != end; ++it) {
        if (it->second.at == StepOf("change", path) || it->second.at == StepOf("change")) return true;
      }
    }
  }
  return false;
}

// The steps' bench over the walked type: its own apply results held to their plan, every wait
// passed in virtual time, what the walk's tables name played alone.
class Late : public Walk {
 public:
  using Walk::Walk;

 protected:
  // Plays `steps` on the bench and keeps what they found.
  template <typename Steps>
  void PlayOnBench(const Steps& steps) {
    tfdriver::Options options;
    options.clock = std::make_shared<FakeClock>();
    const std::string own = t().name;
    options.results_held_to_plan = [own](std::string_view type) { return type == own; };
    unknowns::Bench b{t(), ex(), walked().given, p(), walked().packages, options};
    b.excepted = [this](const std::string& at) { return Excepted(at); };
    b.listed = [key = walked().key](const std::string& path) { return SweepListsChange(key, path); };
    unknowns::Outcome out;
    steps(b, out);
    // What the plays heard is in the failures' texts.
    ForgetHeard();
    for (const std::string& l : out.lines) Line("", l);
    for (auto& [at, how] : out.failed) Check(at, std::move(how));
  }
};

class Unknowns : public Late {
 public:
  using Late::Late;
  void Play() override {
    PlayOnBench([](unknowns::Bench& b, unknowns::Outcome& out) {
      unknowns::ArgumentsUnknown(b, out);
      unknowns::ReorderedWhileUnknown(b, out);
      unknowns::ParentsChanged(b, out);
    });
  }
};

class ReadLate : public Late {
 public:
  using Late::Late;
  void Play() override {
    PlayOnBench([](unknowns::Bench& b, unknowns::Outcome& out) { unknowns::ReadAtApplyStep(b, out); });
  }
};

// ---- what a resource type cannot take yet ----

// Faults found and not mended yet, by the step's name. The cause names what holds the fault: the
// type's own code, its example or its product's fake.
const Exceptions& UnknownsPendingTable() {
  static const Exceptions table{};
  return table;
}

// Steps a type cannot pass for good, each with the reason its platform gives.
const Exceptions& UnknownsCannotTable() {
  static constexpr const char* kDomainHoldsThem =
      "the platform deletes what a traffic domain holds with the domain, and the type's objects name their domain by "
      "its name, which a replacement keeps: Terraform plans nothing for them, and the plan after the replacement "
      "creates them again. A user who replaces the domain names it in their `replace_triggered_by`, as their pages say";
  static const Exceptions table{
      {"tivrak_appsec_advanced_settings_url_evasion_defense",
       {"unknown at create of rules[0].conditions[0].type",
        "each condition is judged at plan with an unknown `type` counted as an empty one, so a condition's type must be "
        "known at plan, as its page says",
        "Invalid condition at index 0: Type: cannot be blank."}},
      {"tivrak_appsec_security_policy",
       {"sent unknown after default_settings planned nothing",
        "`default_settings` has effect only when the policy is created: a change of it is suppressed once the state "
        "holds a value, so no later write carries it, as its page says",
        "does not carry default_settings's false"}},
      {"tivrak_dns_record",
       {"parent tivrak_dns_zone.storefront replaced",
        "a zone made again holds no record sets but its own SOA and NS, and a record set names its zone by the zone's "
        "name, which a replacement keeps: Terraform plans nothing for it, and the plan after the replacement creates "
        "it again. A user who replaces the zone names it in the record's `replace_triggered_by`, as its page says",
        "the plan after it: tivrak_dns_record.example plans Create"}},
      {"tivrak_pellor",
       {"sent unknown after group_id planned nothing",
        "`group_id` is not used by the platform yet and its difference is suppressed once the state holds a value, "
        "so no later write carries it, as its page says",
        "does not carry group_id's 12346"}},
      {"tivrak_quinby_application",
       {"parent tivrak_quinby_connector.dc1 replaced",
        "the platform takes a deleted connector off every application, and an application names its connectors by "
        "their names, which a replacement keeps: Terraform plans nothing for it, and the plan after the replacement "
        "assigns the new connector. A user who replaces the connector names it in the application's "
        "`replace_triggered_by`, as its page says",
        "the plan after it: tivrak_quinby_application.example plans"}},
      {"tivrak_sarn_asmap",
       {"parent tivrak_sarn_domain.storefront replaced", kDomainHoldsThem,
        "the plan after it: tivrak_sarn_asmap.example plans"}},
      {"tivrak_sarn_cidrmap",
       {"parent tivrak_sarn_domain.storefront replaced", kDomainHoldsThem,
        "the plan after it: tivrak_sarn_cidrmap.example plans"}},
      {"tivrak_sarn_datacenter",
       {"parent tivrak_sarn_domain.storefront replaced", kDomainHoldsThem,
        "the plan after it: tivrak_sarn_datacenter.example plans"}},
      {"tivrak_sarn_geomap",
       {"parent tivrak_sarn_domain.storefront replaced", kDomainHoldsThem,
        "the plan after it: tivrak_sarn_geomap.example plans"}},
      {"tivrak_sarn_property",
       {"parent tivrak_sarn_domain.storefront replaced", kDomainHoldsThem,
        "the plan after it: tivrak_sarn_property.example plans"}},
      {"tivrak_sarn_resource",
       {"parent tivrak_sarn_domain.storefront replaced", kDomainHoldsThem,
        "the plan after it: tivrak_sarn_resource.example plans"}},
  };
  return table;
}

const Tables& UnknownsTables() {
  static const Tables tables{UnknownsCannotTable(), UnknownsPendingTable()};
  return tables;
}
[[maybe_unused]] const bool kUnknownsTables = RegisterTables("unknowns", {Kind::kResource}, &UnknownsTables);

// ---- what a data source cannot take yet ----

// Faults found and not mended yet, by the data source's key ("data.<type>") and the step's name.
const Exceptions& ReadPendingTable() {
  static const Exceptions table{};
  return table;
}

const Exceptions& ReadCannotTable() {
  static const Exceptions table{};
  return table;
}

const Tables& ReadTables() {
  static const Tables tables{ReadCannotTable(), ReadPendingTable()};
  return tables;
}
[[maybe_unused]] const bool kReadTables = RegisterTables("read at apply", {Kind::kDataSource}, &ReadTables);

// ---- every type served ----

class KnownAfterApply : public ::testing::TestWithParam<std::string> {};

TEST_P(KnownAfterApply, IsTakenAsTheValueItWillBe) {
  RunWalk<Unknowns>(Kind::kResource, GetParam(), UnknownsTables(), "unknowns");
}

INSTANTIATE_TEST_SUITE_P(Resources, KnownAfterApply, ::testing::ValuesIn(ShardedByProduct()), CaseName());

class ReadAtApply : public ::testing::TestWithParam<Named> {};

TEST_P(ReadAtApply, ReadsWhatThePlatformHolds) {
  RunWalk<ReadLate>(Kind::kDataSource, GetParam().second, ReadTables(), "at apply");
}

INSTANTIATE_TEST_SUITE_P(DataSources, ReadAtApply, ::testing::ValuesIn(ShardedByProduct({Kind::kDataSource})),
                         CaseName());

}  // namespace
}  // namespace tivrak::docsgen
