// A block's literal arguments with the value a change gives each (changes.h).
#include "docsgen/lifecycle/changes.h"

#include <gtest/gtest.h>

#include <vector>

namespace tivrak::docsgen::lifecycle {
namespace {

Changeable At(const char* where, Json value, std::optional<Json> changed) {
  Changeable a{Argument{.address = "tivrak_x.a", .where = Pointer(where), .value = std::move(value)}};
  a.changed = std::move(changed);
  return a;
}

// Changed, each goes to its changed value (one without any stays); flipped, to its other value from
// wherever it is, so that a change and the change back are one configuration each.
TEST(Changes, EachGoesToItsOtherValueAndBack) {
  const Json cfg = Json::parse(R"({"resource": {"tivrak_x": {"a": {"name": "n", "port": 1, "note": "x"}}}})");
  const Changeable name = At("/resource/tivrak_x/a/name", "n", Json("n2"));
  const Changeable port = At("/resource/tivrak_x/a/port", 1, Json(2));
  const Changeable note = At("/resource/tivrak_x/a/note", "x", std::nullopt);
  const Json changed = WithChanges(cfg, {&name, &port, &note});
  EXPECT_EQ(changed.at(Pointer("/resource/tivrak_x/a")),
            Json::parse(R"({"name": "n2", "port": 2, "note": "x"})"));
  const Json once = Flipped(cfg, {&name});
  EXPECT_EQ(once.at(name.where), "n2");
  EXPECT_EQ(Flipped(once, {&name, &port}).at(Pointer("/resource/tivrak_x/a")),
            Json::parse(R"({"name": "n", "port": 2, "note": "x"})"));
  const std::vector<Late> created = AsCreated({&name, &port});
  ASSERT_EQ(created.size(), 2u);
  EXPECT_EQ(created[1].value, 1);
  EXPECT_EQ(port.AsChanged().value, 2);
}

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
