/*
 * Runs UnmovedValues on a small schema: a plain argument, two computed attributes and a list of
 * blocks that each hold a computed id. Most checks come from a table of planned and applied values
 * set against one prior state, with the reports expected of each. A last check uses a second prior
 * state, whose etag is null.
 */
#include "docsgen/lifecycle/moved.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "docsgen/lifecycle/test_schema.h"

namespace tivrak::docsgen::lifecycle {
namespace {

namespace value = tfplugin::value;
using test_schema::Attr;
using test_schema::Blocks;
using V = value::Value;

value::Attribute Computed(std::string name, value::Type type) {
  value::Attribute a = Attr(std::move(name), std::move(type));
  a.optional = false;
  a.computed = true;
  return a;
}

// A computed value planned unknown is reported where the apply gave back what the state held,
// at the top level and in the blocks the three values pair up by place; what moved, what the
// configuration writes and what does not pair are not.
TEST(Moved, AComputedValuePlannedUnknownThatCameBackAsItWasIsReported) {
  value::Block b;
  b.attributes = {Attr("name", value::Type::String()), Computed("version", value::Type::Number()),
                  Computed("etag", value::Type::String())};
  b.block_types = {
      Blocks("rule", {Attr("port", value::Type::Number()), Computed("id", value::Type::String())})};
  // The objects and the list need the type the block's schema implies, so it is derived from the
  // schema and not written out a second time.
  const value::Type rule = value::ImpliedType(*b.block_types[0].block);
  // Makes one block per id, all with port 443, so the number of ids sets the list's length and the
  // id is all that can differ between blocks.
  const auto rules = [&](std::vector<V> ids) {
    std::vector<V> out;
    for (V& id : ids) out.push_back(V::Object(rule, {{"port", V::Int(443)}, {"id", std::move(id)}}));
    return V::List(rule, std::move(out));
  };
  const V unknown_text = V::Unknown(value::Type::String());
  const auto object = [&](V name, V version, V etag, V rule_list) {
    return V::Object(value::ImpliedType(b), {{"name", std::move(name)},
                                             {"version", std::move(version)},
                                             {"etag", std::move(etag)},
                                             {"rule", std::move(rule_list)}});
  };
  // The state the table's cases start from: version 3, etag "e1" and a single rule with id "r1".
  const V prior = object(V::String("a"), V::Int(3), V::String("e1"), rules({V::String("r1")}));
  struct Case {
    const char* what;
    V planned, applied;
    std::vector<UnmovedValue> reported;
  };
  // Most cases change the name from "a" to "b", a known value that is never reported. Where the
  // name is planned unknown, the result is the prior state itself, so the name did not move
  // either, and it is left out only because it is not computed. In the block case the etag goes
  // from "e1" to "e2" and drops out while the id stays "r1". In the last case one prior rule meets
  // two planned ones, so the first id goes unreported although it came back as "r1".
  const std::vector<Case> cases = {
      {"a version planned unknown that came back as it was",
       object(V::String("b"), V::Unknown(value::Type::Number()), V::String("e1"), rules({V::String("r1")})),
       object(V::String("b"), V::Int(3), V::String("e1"), rules({V::String("r1")})),
       {{"version", "3"}}},
      {"a version that moved",
       object(V::String("b"), V::Unknown(value::Type::Number()), V::String("e1"), rules({V::String("r1")})),
       object(V::String("b"), V::Int(4), V::String("e1"), rules({V::String("r1")})),
       {}},
      {"an argument written unknown",
       object(unknown_text, V::Int(3), V::String("e1"), rules({V::String("r1")})),
       prior,
       {}},
      {"within a block, beside a tag that moved",
       object(V::String("b"), V::Int(3), unknown_text, rules({unknown_text})),
       object(V::String("b"), V::Int(3), V::String("e2"), rules({V::String("r1")})),
       {{"rule[0].id", "\"r1\""}}},
      {"blocks that do not pair by place",
       object(V::String("b"), V::Int(3), V::String("e1"), rules({unknown_text, unknown_text})),
       object(V::String("b"), V::Int(3), V::String("e1"), rules({V::String("r1"), V::String("r2")})),
       {}},
  };
  for (const Case& c : cases) {
    // The vectors are compared whole, so an extra report fails a case just as a missing one does.
    EXPECT_EQ(UnmovedValues(b, prior, c.planned, c.applied), c.reported) << c.what;
  }
  // Needs its own prior state, since the shared one has an etag that is not null.
  const V none = object(V::String("a"), V::Int(3), V::Null(value::Type::String()), rules({V::String("r1")}));
  // Null before and null after compare equal, so the etag counts as unmoved and is shown as null
  // without quotes, unlike the string "r1" above.
  EXPECT_THAT(
      UnmovedValues(
          b, none, object(V::String("b"), V::Int(3), unknown_text, rules({V::String("r1")})),
          object(V::String("b"), V::Int(3), V::Null(value::Type::String()), rules({V::String("r1")}))),
      ::testing::ElementsAre(UnmovedValue{"etag", "null"}))
      << "a null kept is kept too";
}

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
