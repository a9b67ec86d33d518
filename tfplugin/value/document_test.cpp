#include "tfplugin/value/document.h"

#include <gtest/gtest.h>

#include <memory>

#include "base/json.h"

namespace tivrak::tfplugin::value {
namespace {

struct Leaf {
  std::string Name;
  TIVRAK_JSON_RECORD(Leaf);
};
TIVRAK_JSON_DESCRIBE(Leaf, .Fields(TIVRAK_JSON_MEMBERS(Name)))

// Every kind a record's field may be, and a record that holds itself.
struct Tree {
  std::string Name;
  std::optional<int64_t> Weight;
  uint16_t Port = 0;
  bool On = false;
  double Ratio = 0;
  json::List<Leaf> Leaves;
  std::map<std::string, std::string> Tags;
  std::shared_ptr<Tree> Child;
  json::Any Free;
  TIVRAK_JSON_RECORD(Tree);
};
TIVRAK_JSON_DESCRIBE(Tree,
                     .Fields(TIVRAK_JSON_MEMBERS(Name, Weight, Port, On, Ratio, Leaves, Tags, Child, Free)))

// The record's fields are its members, by their keys and in their order, each of its kind; an
// optional value or a pointer is what it holds.
TEST(DocumentOf, DeclaresEachMemberOfARecordByItsKind) {
  const Document tree = DocumentOf(json::CodecFor<Tree>());
  ASSERT_EQ(tree.is, Document::Is::kRecord);
  const std::vector<DocumentMember> members = tree.members();
  std::vector<std::pair<std::string, Document::Is>> got;
  for (const DocumentMember& m : members) got.emplace_back(m.key, m.kind.is);
  using Is = Document::Is;
  EXPECT_EQ(got, (std::vector<std::pair<std::string, Document::Is>>{{"name", Is::kText},
                                                                    {"weight", Is::kWhole},
                                                                    {"port", Is::kWhole},
                                                                    {"on", Is::kBool},
                                                                    {"ratio", Is::kNumber},
                                                                    {"leaves", Is::kList},
                                                                    {"tags", Is::kMap},
                                                                    {"child", Is::kRecord},
                                                                    {"free", Is::kAny}}));
  EXPECT_EQ(members[2].kind.min, 0) << "an unsigned number is not below 0";
  EXPECT_FALSE(members[1].kind.min.has_value());
  const Document leaf = members[5].kind.element();
  ASSERT_EQ(leaf.is, Is::kRecord);
  ASSERT_EQ(leaf.members().size(), 1u);
  EXPECT_EQ(leaf.members()[0].key, "name");
  EXPECT_EQ(members[6].kind.element().is, Is::kText);
  // The record within itself is declared as deep as it is asked for.
  EXPECT_EQ(members[7].kind.Member("child")->kind.Member("name")->kind.is, Is::kText);
}

TEST(DocumentOf, FindsAMemberAsTheDecoderMatchesKeys) {
  const Document tree = DocumentOf(json::CodecFor<Tree>());
  ASSERT_TRUE(tree.Member("Weight").has_value());
  EXPECT_EQ(tree.Member("Weight")->key, "weight");
  EXPECT_FALSE(tree.Member("weights").has_value());
  EXPECT_FALSE(DocumentOf(json::CodecFor<std::string>()).Member("name").has_value())
      << "a text has no members";
}

}  // namespace
}  // namespace tivrak::tfplugin::value
