// How edits on a configuration go together (edits.h).
#include "docsgen/lifecycle/edits.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tivrak::docsgen::lifecycle {
namespace {

TEST(Edits, WrittenTogetherMergeUnlessTheyWriteOnePlaceTwoWays) {
  const Pointer name("/resource/tivrak_x/a/name"), note("/resource/tivrak_x/a/note"),
      origin("/resource/tivrak_x/a/origin"), host("/resource/tivrak_x/a/origin/0/host");
  // An edit with nullopt leaves its place out, so b drops the note; c differs from a only in the
  // value.
  const Candidate a{{{name, Json("n2")}}}, b{{{note, std::nullopt}}}, c{{{name, Json("n3")}}};
  // The empty first list puts the write among the changes, which is what makes update() true.
  const Candidate update{{}, {{origin, Json::array()}}}, inner{{}, {{host, Json("h")}}};
  const std::optional<Candidate> ab = Merged(a, b);
  ASSERT_TRUE(ab.has_value());
  EXPECT_EQ(ab->edits, (std::vector<Edit>{{name, Json("n2")}, {note, std::nullopt}}));
  EXPECT_FALSE(ab->update());
  EXPECT_FALSE(Merged(a, c).has_value());
  EXPECT_EQ(Merged(a, a)->edits.size(), 1u) << "the same edit twice is one";
  // Two by two gives four, since neither the note nor the origin meets the name.
  EXPECT_THAT(Product({a, c}, {b, update}), ::testing::SizeIs(4));
  EXPECT_THAT(Product({a, c}, {a}), ::testing::SizeIs(1)) << "c with a writes the name two ways";
  // The pairs come as a with b, a with update, c with b; the cap stops before c with update.
  EXPECT_THAT(Product({a, c}, {b, update}, 3), ::testing::SizeIs(3));
  EXPECT_TRUE(Disjoint(a, b));
  // The host lies two steps below the origin, and Touches reports changes as well as edits.
  EXPECT_FALSE(Disjoint(update, inner)) << "a place within another's";

  const Json cfg = Json::parse(R"({"resource": {"tivrak_x": {"a": {"name": "n", "note": "x"}}}})");
  // Merging update in adds the origin to the changes alone, so applying only the edits leaves no
  // origin in the result.
  EXPECT_EQ(Edited(cfg, Merged(*ab, update)->edits),
            Json::parse(R"({"resource": {"tivrak_x": {"a": {"name": "n2"}}}})"));
  EXPECT_EQ(Edited(cfg, {{note, std::nullopt}, {note, std::nullopt}}),
            Json::parse(R"({"resource": {"tivrak_x": {"a": {"name": "n"}}}})"))
      << "what is left out already stays so";
}

// A place is within another where it is the other or one of its steps lies beyond it; each way
// of writing is kept once, in its order.
TEST(Edits, WithinAPlaceAndEachWayOnce) {
  EXPECT_TRUE(Within(Pointer("/a/b"), Pointer("/a/b")));
  EXPECT_TRUE(Within(Pointer("/a/b/0"), Pointer("/a/b")));
  EXPECT_FALSE(Within(Pointer("/a/bc"), Pointer("/a/b"))) << "a name that starts alike is another place";
  // Within runs one way: the holder is not within what it holds.
  EXPECT_FALSE(Within(Pointer("/a"), Pointer("/a/b")));
  const Pointer name("/r/name"), note("/r/note");
  const Candidate a{{{name, Json("n2")}}}, b{{{note, std::nullopt}}}, update{{}, {{name, Json("n2")}}};
  // The repeated a and b are dropped, and the first of each keeps its position.
  const std::vector<Candidate> once = Once({a, b, a, update, b});
  ASSERT_EQ(once.size(), 3u);
  EXPECT_EQ(once[0].edits, a.edits);
  EXPECT_EQ(once[1].edits, b.edits);
  EXPECT_TRUE(once[2].update()) << "the same edit as an update is another way";
}

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
