// Every resource type whose page says of an optional argument the platform fills in that leaving
// it out keeps the platform's value, as `null` does (KeptWhenLeftOut, the lines' own decision),
// taken from the registry: each such argument the example leaves out set and applied, then left
// out of the configuration, which must do what its line says: the plan fails nothing and changes
// nothing, or plans an update after which nothing is planned; and each change of other arguments
// that sends the object's values again sends it as it is kept, and leaves the state holding the
// value it held. A plan that fails, a value reset, or a plan that comes back says that the line or
// the type is wrong. One the example writes is the empty values' null step's, which plays the same.
//
// The arguments are played together, a failing batch again in halves down to the argument that
// fails (Walk::InBatches). An argument is set to its second configuration's value
// (docsgen/changes/<type>.tf), one of its allowed values or one made from its kind, the first
// that applies.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "docsgen/catalog.h"
#include "docsgen/lifecycle/arguments.h"
#include "docsgen/lifecycle/builder.h"
#include "docsgen/lifecycle/changes.h"
#include "docsgen/lifecycle/exceptions.h"
#include "docsgen/lifecycle/runs.h"
#include "docsgen/lifecycle/second_configuration.h"
#include "docsgen/lifecycle/shards.h"
#include "docsgen/lifecycle/values.h"
#include "docsgen/schema_section.h"
#include "docsgen/walk.h"
#include "testing/tfdriver/driver.h"

namespace tivrak::docsgen {
namespace {

using lifecycle::Argument;
using lifecycle::Builder;
using lifecycle::Candidate;
using lifecycle::CaseName;
using lifecycle::Edited;
using lifecycle::EveryArgument;
using lifecycle::Exceptions;
using lifecycle::Failed;
using lifecycle::Json;
using lifecycle::Merged;
using lifecycle::NotEmpty;
using lifecycle::Pointer;
using lifecycle::RegisterTables;
using lifecycle::RunWalk;
using lifecycle::ShardedByProduct;
using lifecycle::StepOf;
using lifecycle::StoredAt;
using lifecycle::Walk;

// One argument the page says is kept, and the ways to set it, the first first.
struct Kept {
  std::string address{};
  Pointer where{};
  const Argument* argument = nullptr;
  std::vector<Candidate> setting{};
  std::string Name() const { return StepOf("left out", argument->path); }
};

// What a configuration cannot set on its own: left out, there is nothing of its own to keep.
constexpr const char* kPlatformsOwn =
    "a declared rule takes no value but the one the platform holds, which the example's create leaves null";

// Steps a type cannot pass for good: no value the walk makes sets the argument beside the example.
const Exceptions& CannotTable() {
  static const Exceptions table{
      {"tivrak_apidefinitions_api", {"left out of production_version", kPlatformsOwn, "cannot be set to"}},
      {"tivrak_apidefinitions_api", {"left out of staging_version", kPlatformsOwn, "cannot be set to"}},
      {"tivrak_property_activation",
       {"left out of activation_id", kPlatformsOwn, "is given by the platform"}},
      {"tivrak_quinby_application",
       {"left out of cert_name",
        "set only under a custom domain with an uploaded certificate, which the example has not",
        "cannot be set when `domain` is not `custom`"}},
      {"tivrak_appsec_url_protection_policy",
       {"left out of api_definitions[0].defined_resources", "set only without the example's hostname_paths",
        "Only one of 'hostname_paths' or 'api_definitions'"}},
      {"tivrak_appsec_url_protection_policy",
       {"left out of api_definitions[0].resource_ids", "set only without the example's hostname_paths",
        "Only one of 'hostname_paths' or 'api_definitions'"}},
      {"tivrak_appsec_url_protection_policy",
       {"left out of api_definitions[0].undefined_resources", "set only without the example's hostname_paths",
        "Only one of 'hostname_paths' or 'api_definitions'"}},
  };
  return table;
}

class LeftOut : public Walk {
 public:
  LeftOut(const lifecycle::Walked& w, const Exceptions& tables)
      : Walk(w, tables),
        run_(Json::parse(config())),
        every_(EveryArgument(ex(), t())),
        builder_(t(), run_, ex().main_addresses.front(), every_,
                 lifecycle::GivenAt(w.given_every, w.loaded.main_addresses.front())) {}

  static std::string NothingToPlay(const TypeInfo& t) {
    return KeptWhenLeftOut(t).empty() ? "its page says of no argument that leaving it out keeps it" : "";
  }

  void Play() override {
    // What the platform stores where the example leaves an argument out: a value made otherwise
    // than it, or the same written out where no other applies.
    std::vector<const Argument*> left;
    for (const std::string& schema : KeptWhenLeftOut(t())) {
      const Argument* a = builder_.ArgumentAt(schema);
      if (!a) {
        // Deeper than the example's blocks reach: a level that repeats one above it.
        Line(StepOf("left out", schema), "not played: the example's first block holds nothing that holds it");
      } else if (a->written) {
        // Written null over the example's value, the same as left out.
        Line(StepOf("left out", a->path), "the example writes it: the empty values' null step holds it");
      } else {
        left.push_back(a);
      }
    }
    if (left.empty()) return;
    Renew();
    tfdriver::Driver example = NewDriver();
    if (Check("apply", Failed(example.Apply(run_.dump())))) return;
    std::vector<Kept> cases;
    for (const Argument* a : left) {
      const std::string& schema = a->schema;
      Kept k{.address = a->address, .where = a->where, .argument = a};
      const auto add = [&](std::optional<Json> v) {
        if (v) k.setting.push_back({builder_.Writing(*a, std::move(*v))});
      };
      const auto given = walked().given_every.find({a->address, a->path});
      if (given != walked().given_every.end()) add(given->second);
      const Json stored = StoredAt(example, *a);
      if (!stored.is_null())
        add(lifecycle::Made(*a, t(), stored,
                            lifecycle::GivenAt(walked().given_every, ex().main_addresses.front())));
      for (Candidate& c : builder_.Setting(schema)) k.setting.push_back(std::move(c));
      if (!stored.is_null()) add(stored);
      if (k.setting.empty()) {
        Check(k.Name(), "no value is made to set it");
        continue;
      }
      cases.push_back(std::move(k));
    }
    std::vector<const Kept*> all;
    for (const Kept& k : cases) all.push_back(&k);
    InBatches(
        all,
        [&](const std::vector<const Kept*>& group) {
          std::vector<size_t> first(group.size(), 0);
          const Ended o = Played(group, first);
          if (!o.failed.empty()) {
            ForgetHeard();  // its halves are played again
            return false;
          }
          for (const Kept* k : group) Line(k->Name(), o.how);
          return true;
        },
        [&](const Kept& k) {
          // The first way to set it that applies; where none does, how the first failed.
          Ended o = Played({&k}, {0});
          for (size_t i = 1; i < k.setting.size() && o.unset; ++i) {
            Ended next = Played({&k}, {i});
            if (!next.unset) o = std::move(next);
          }
          // Refused left out alone at another kept argument (one set together with it): the two
          // left out together.
          std::vector<const Kept*> with{&k};
          for (const Kept& other : cases) {
            if (&other != &k && o.refused_at.count(other.argument->schema)) with.push_back(&other);
          }
          if (with.size() > 1) o = Played(with, std::vector<size_t>(with.size(), 0));
          if (o.failed.empty()) {
            Line(k.Name(), o.how);
          } else {
            Check(k.Name(), o.failed);
          }
        });
  }

 private:
  struct Ended {
    std::string failed{};
    std::string how{};
    bool unset = false;  // no value of it applied, so nothing was left out
    std::set<std::string> refused_at{};  // the top-level arguments the plan without it was refused at
  };

  // `group` set (each by its `way`-th way) and applied, then left out of what set it.
  Ended Played(const std::vector<const Kept*>& group, const std::vector<size_t>& way) {
    Candidate set, leave;
    for (size_t i = 0; i < group.size(); ++i) {
      std::optional<Candidate> s = Merged(set, group[i]->setting[way[i]]);
      if (!s) return {.failed = "its values cannot be written together", .unset = true};
      set = std::move(*s);
      leave.edits.push_back({group[i]->where, std::nullopt});
    }
    Renew();
    ForgetHeard();
    tfdriver::Driver d = NewDriver();
    const Json with = Edited(run_, set.edits);
    const size_t setting = p().fp.RequestCount();
    if (std::string h = Failed(d.Apply(with.dump())); !h.empty()) {
      return {.failed = "the apply that sets it:\n" + h + Unexplained(TakeHeard()), .unset = true};
    }
    const std::vector<fakeplatform::RecordedRequest> set_by = lifecycle::WritesOf(p().fp, setting);
    std::vector<lifecycle::LeftOutArgument> left;
    for (const Kept* k : group) left.push_back({k->argument, StoredAt(d, *k->argument), set_by});
    const Json without = Edited(with, leave.edits);
    const tfdriver::RunResult plan = d.Plan(without.dump());
    if (std::string h = Failed(plan); !h.empty()) {
      Ended refused{"the plan with it left out fails:\n" + h};
      for (const tfdriver::Problem& e : plan.Errors()) {
        if (e.path && !e.path->steps().empty()) refused.refused_at.insert(e.path->steps().front().name);
      }
      return refused;
    }
    std::string how = "kept: plans no change";
    if (!plan.Empty()) {
      const size_t since = p().fp.RequestCount();
      if (std::string h = Failed(d.Apply(without.dump())); !h.empty()) {
        return {"the apply with it left out fails:\n" + h + Unexplained(TakeHeard())};
      }
      if (std::string h = lifecycle::ResetBy(lifecycle::WritesOf(p().fp, since), left); !h.empty()) {
        return {"the apply with it left out " + h};
      }
      if (std::string h = NotEmpty(d.Plan(without.dump()), "the plan after it was left out"); !h.empty()) {
        return {h};
      }
      how = "kept: plans an update that keeps it";
    }
    // Left out, it is kept also where the platform is sent the object's values again.
    std::string through;
    if (std::string h = lifecycle::NotKeptThroughAChange(
            d, p().fp, without,
            lifecycle::ChangesBesideKept(lifecycle::Arguments(ex()), every_, t(), walked().given,
                                         walked().given_every, left),
            left, &through);
        !h.empty()) {
      return {h};
    }
    if (!through.empty()) how += ", and through " + through;
    return {.how = how};
  }

  const Json run_;
  const std::vector<Argument> every_;
  const Builder builder_;
};

[[maybe_unused]] const bool kKeptTables = RegisterTables("kept", {Kind::kResource}, &CannotTable);

class KeptLeftOut : public ::testing::TestWithParam<std::string> {};

TEST_P(KeptLeftOut, AsItsLineSays) { RunWalk<LeftOut>(Kind::kResource, GetParam(), CannotTable(), "kept"); }

INSTANTIATE_TEST_SUITE_P(Resources, KeptLeftOut, ::testing::ValuesIn(ShardedByProduct()), CaseName());

}  // namespace
}  // namespace tivrak::docsgen
