/*
 * Builds a catalog of one data source whose lines each show one way of saying nothing, or a near
 * miss that must pass, and runs EmptyDescriptions over it. The findings are compared as pairs of
 * kind and place, in any order but with none missing or extra, so the well-described lines are
 * tested by their absence from the list.
 */
#include "docsgen/descriptions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tivrak::docsgen {
namespace {

TEST(DescriptionsTest, EachKindOfEmptyTextIsFound) {
  Catalog c;
  TypeInfo t;
  t.kind = Kind::kDataSource;
  t.name = "tivrak_test_widget";
  t.schema.block.description = "Test Widget data source.";
  // Attributes differ only in name and text, so a difference in findings comes from these two.
  auto attr = [](const char* name, const char* text) {
    tfplugin::value::Attribute a;
    a.name = name;
    a.type = tfplugin::value::Type::String();
    a.computed = true;
    a.description = text;
    return a;
  };
  // `owner` starts like a "The <name> of" text but goes on with "team that runs it", four words
  // beyond the type's name, so it must pass. `width` must pass as well: only the `_var` side of a
  // twin pair is reported.
  t.schema.block.attributes = {attr("contract_id", "contract ID"),
                               attr("group_id", "The group ID."),
                               attr("display_name", "The display name of the test widget."),
                               attr("owner", "The owner of the team that runs it."),
                               attr("size", ""),
                               attr("width", "How wide it is, in pixels."),
                               attr("width_var", "How wide it is, in pixels.")};
  tfplugin::value::Attribute object = attr("shape", "Its shape.");
  object.type = tfplugin::value::Type::Object(
      {{"sides", tfplugin::value::Type::Number()}, {"corners", tfplugin::value::Type::Number()}});
  // `shape` has a text of its own, so only its member `sides` is expected among the findings.
  t.schema.block.attributes.push_back(object);
  // A member whose text only the toolkit knows is described.
  t.facts["shape.corners"].description = "How many corners it has.";
  // The nested block is left with no description, which must be reported as a block's and not as
  // an attribute's.
  tfplugin::value::NestedBlock nb;
  nb.type_name = "part";
  nb.block = std::make_shared<tfplugin::value::Block>();
  t.schema.block.block_types.push_back(nb);
  c.types.push_back(t);
  std::vector<std::pair<Finding::Kind, std::string>> got;
  for (const Finding& f : EmptyDescriptions(c)) {
    // Keeps the findings of the type and drops those whose place starts with "provider", as the
    // provider block is judged in the same call.
    if (f.where.starts_with("tivrak_")) got.emplace_back(f.kind, f.where);
  }
  using K = Finding::Kind;
  EXPECT_THAT(got, ::testing::UnorderedElementsAre(
                       std::pair{K::kPageRestatesName, std::string("tivrak_test_widget")},
                       std::pair{K::kEqualsName, std::string("tivrak_test_widget: contract_id")},
                       std::pair{K::kTheName, std::string("tivrak_test_widget: group_id")},
                       std::pair{K::kTheNameOfParent, std::string("tivrak_test_widget: display_name")},
                       std::pair{K::kAttributeUndescribed, std::string("tivrak_test_widget: size")},
                       std::pair{K::kTwinText, std::string("tivrak_test_widget: width_var")},
                       std::pair{K::kMemberUndescribed, std::string("tivrak_test_widget: shape.sides")},
                       std::pair{K::kBlockUndescribed, std::string("tivrak_test_widget: part")}));
}

}  // namespace
}  // namespace tivrak::docsgen
