#include "docsgen/walk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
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

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
