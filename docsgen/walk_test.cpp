#include "docsgen/walk.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace tivrak::docsgen::lifecycle {
namespace {

// A value of a walk's, as the batching takes it: where it goes, and its name.
struct Value {
  std::string address = "tivrak_x.a";
  Pointer where{};
  std::string path{};
  std::string Name() const { return path; }
};

TEST(WalkBatches, HoldNoValueAtOrWithinAnother) {
  const auto at = [](const char* where) { return Value{.where = Pointer(where)}; };
  const std::vector<Value> values = {at("/r/list"), at("/r/list/0/name"), at("/r/list/0/name"), at("/r/other"),
                                     at("/r/lister")};
  std::vector<const Value*> all;
  for (const Value& v : values) all.push_back(&v);
  std::vector<std::vector<std::string>> got;
  for (const auto& batch : Batches(all)) {
    got.emplace_back();
    for (const Value* v : batch) got.back().push_back(v->where.to_string());
  }
  const std::vector<std::vector<std::string>> want = {
      {"/r/list", "/r/other", "/r/lister"}, {"/r/list/0/name"}, {"/r/list/0/name"}};
  EXPECT_EQ(got, want);
  Value elsewhere = at("/r/list/0/name");
  elsewhere.address = "tivrak_x.b";
  EXPECT_EQ(Batches(std::vector<const Value*>{&values[0], &elsewhere}).size(), 1u) << "a value of another block";
}

TEST(WalkBatches, AFailingBatchIsSplitDownToTheValuesThatFail) {
  std::vector<Value> values(16);
  for (size_t i = 0; i < values.size(); ++i) values[i].path = "a" + std::to_string(i);
  std::vector<const Value*> all;
  for (const Value& v : values) all.push_back(&v);
  struct Row {
    std::set<std::string> failing;
    size_t at_most;  // plays, groups and lone values together
  };
  // One failing value among 16: the whole, then two halves at each of four levels.
  const std::vector<Row> rows = {{{}, 1}, {{"a5"}, 9}, {{"a0", "a15"}, 15}, {{"a3", "a4", "a5", "a6"}, 15}};
  for (const Row& r : rows) {
    size_t plays = 0;
    std::map<std::string, std::string> settled;
    const auto together = [&](const std::vector<const Value*>& group) {
      ++plays;
      const bool fails =
          std::any_of(group.begin(), group.end(), [&](const Value* v) { return r.failing.count(v->path); });
      if (!fails) {
        for (const Value* v : group) settled[v->path] += "passed together;";
      }
      return !fails;
    };
    const auto alone = [&](const Value& v) {
      ++plays;
      settled[v.path] += r.failing.count(v.path) ? "failed alone;" : "passed alone;";
    };
    Settle(all, together, alone);
    for (const Value& v : values) {
      // Each value settled once, a failing one alone.
      const std::string want = r.failing.count(v.path) ? "failed alone;" : "passed";
      EXPECT_TRUE(settled[v.path].starts_with(want) && std::count(settled[v.path].begin(), settled[v.path].end(), ';') == 1)
          << v.path << ": " << settled[v.path];
    }
    EXPECT_LE(plays, r.at_most) << r.failing.size() << " failing";
  }
}

// A walk that plays a type, and what it says of it.
class Silent : public Walk {
 public:
  using Walk::Walk;
  void Play() override {}
};
class Said : public Walk {
 public:
  using Walk::Walk;
  void Play() override { Line("", "nothing to play, and it says so"); }
};

const Exceptions& NoEntries() {
  static const Exceptions none;
  return none;
}

// A walk that played a type and said nothing of it fails, so that no type goes without a verdict.
TEST(WalkVerdict, AWalkThatSaysNothingOfATypeItPlaysFails) {
  EXPECT_NONFATAL_FAILURE(RunWalk<Silent>(Kind::kResource, "tivrak_reportinggroups_group", NoEntries(), "silent"),
                          "fails at the verdict");
  RunWalk<Said>(Kind::kResource, "tivrak_reportinggroups_group", NoEntries(), "said");
}

// How a play ended is said one way, and a failure that says nothing of how fails all the same;
// only a check's text whose empty one is its pass (Of) passes empty.
TEST(WalkVerdict, APlaysOutcomeFailsWhereItSaysSoWhateverItsText) {
  struct Row {
    const char* what;
    PlayOutcome o;
    bool passed, failed;
  };
  const std::vector<Row> rows = {
      {"passed", PlayOutcome::Passed("sent"), true, false},
      {"refused by a declared rule, as it may", PlayOutcome::Refused("refused by a declared rule"), true, false},
      {"failed", PlayOutcome::Failed("the plan came back"), false, true},
      {"failed saying nothing", PlayOutcome::Failed(""), false, true},
      {"a check's text that passes", PlayOutcome::Of(""), true, false},
      {"a check's text that fails", PlayOutcome::Of("the plan came back"), false, true},
      {"not played", PlayOutcome::Unplayed(), false, false},
      {"not the walk's", PlayOutcome::NotTheWalks("the platform's"), false, false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.o.passed(), r.passed) << r.what;
    EXPECT_EQ(r.o.failed(), r.failed) << r.what;
    if (r.o.failed()) {
      EXPECT_FALSE(r.o.how.empty()) << r.what;
    }
  }
  EXPECT_TRUE(PlayOutcome::Refused("x").refused());
}

// A failure Check is given as an outcome is the step's, even one that says nothing of how.
class FailsSayingNothing : public Walk {
 public:
  using Walk::Walk;
  void Play() override { Check("apply", PlayOutcome::Failed("")); }
};

TEST(WalkVerdict, AFailureSayingNothingFailsItsStep) {
  EXPECT_NONFATAL_FAILURE(
      RunWalk<FailsSayingNothing>(Kind::kResource, "tivrak_reportinggroups_group", NoEntries(), "silent"),
      "fails at the apply:\nfailed, and said nothing of how");
}

// The served type a table's key names, among `kinds`; none where it names none.
std::optional<Named> TypeOfKey(const std::string& key, const std::vector<Kind>& kinds) {
  for (const Kind k : kinds) {
    const std::string prefix = TableKey(k, "");
    if (!key.starts_with(prefix)) continue;
    const Named named{k, key.substr(prefix.size())};
    if (TheOwners().count(named)) return named;
  }
  return std::nullopt;
}

// Every entry of every walk's tables names a served type of a kind its walk plays, a step, the
// text its failure holds and a reason, once.
TEST(WalkTables, EachEntryNamesAServedTypeOfItsWalkAStepAndWhyOnce) {
  std::set<std::string> walks;
  for (const RegisteredTables& r : EveryWalksTables()) {
    walks.insert(r.walk);
    std::set<std::pair<std::string, std::string>> seen;
    for (const auto& [key, x] : r.cannot()) {
      const std::string entry = r.walk + ": " + key + " at the " + x.at;
      EXPECT_TRUE(TypeOfKey(key, r.kinds)) << entry << ": no served type of a kind the walk plays";
      EXPECT_FALSE(x.at.empty()) << entry << ": no step";
      EXPECT_TRUE(x.reason != nullptr && *x.reason != '\0') << entry << ": no reason";
      EXPECT_TRUE(x.fails_with != nullptr && *x.fails_with != '\0')
          << entry << ": no text of the failure it knows (Exception::fails_with)";
      EXPECT_TRUE(seen.insert({key, x.at}).second) << entry << ": entered twice";
    }
  }
  EXPECT_THAT(walks, ::testing::IsSupersetOf({"sweep", "waits", "empty values", "example runs", "unknowns",
                                              "read at apply"}));
}

TEST(WalkTables, AKeyNamesItsTypeAsItsKindsTableKeyDoes) {
  const std::string resource = ServedNames(Kind::kResource).front();
  const std::string data = ServedNames(Kind::kDataSource).front();
  EXPECT_EQ(TypeOfKey(resource, {Kind::kResource}), Named(Kind::kResource, resource));
  EXPECT_EQ(TypeOfKey("data." + data, {Kind::kResource, Kind::kDataSource}), Named(Kind::kDataSource, data));
  EXPECT_EQ(TypeOfKey(data, {Kind::kDataSource}), std::nullopt) << "a data source's key without its prefix";
  EXPECT_EQ(TypeOfKey("tivrak_nothing", {Kind::kResource}), std::nullopt);
}

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
