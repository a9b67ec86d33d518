/*
 * Runs CheckTables on the small test catalog, as it stands and with single declarations spoiled,
 * and looks for the exact messages. The relation rows are the real ones whatever the catalog
 * holds, so results also carry messages about types the test product does not serve. The tests
 * therefore ask whether a message is contained and do not compare whole lists.
 */
#include "docsgen/related.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "docsgen/test_product.h"

namespace tivrak::docsgen {
namespace {

TEST(TablesTest, ARelatedTypeThatIsNotServedIsNamed) {
  // The test product serves none of the products' types, and says what it is but not what its
  // types manage.
  const std::vector<std::string> problems = CheckTables(TestCatalog());
  EXPECT_THAT(problems, ::testing::Contains("related types: tivrak_harlo_dv_validation is not served"));
  EXPECT_THAT(problems, ::testing::Contains("product test does not say what its types manage"));
  EXPECT_THAT(problems, ::testing::Not(::testing::Contains("product test has no summary")));
}

TEST(TablesTest, AProductWithoutItsSummaryIsNamed) {
  Catalog c = TestCatalog();
  c.products.front().summary = "";
  // Filled in so that the second expectation can show that a missing summary does not bring the
  // other message with it.
  c.products.front().manages = "test things";
  const std::vector<std::string> problems = CheckTables(c);
  EXPECT_THAT(problems, ::testing::Contains("product test has no summary"));
  EXPECT_THAT(problems,
              ::testing::Not(::testing::Contains("product test does not say what its types manage")));
}

TEST(TablesTest, ADataSourceWithoutItsAnswerOrNamingWhatItLacksIsNamed) {
  Catalog c = TestCatalog();
  // The data source starts without problems, so a message found for it below comes from the row's
  // declaration.
  EXPECT_THAT(CheckTables(c),
              ::testing::Not(::testing::Contains(::testing::HasSubstr("tivrak_test_forest"))));
  using tfplugin::value::NothingMatches;
  const struct {
    NothingMatches declared;
    const char* problem;
  } rows[] = {
      {NothingMatches::Empty("trees"), "data source tivrak_test_forest has no attribute trees"},
      {NothingMatches::Empty().UnmatchedFails({"by_title"}),
       "data source tivrak_test_forest has no attribute by_title"},
      {{}, "data source tivrak_test_forest does not say what it answers when nothing matches"},
      {NothingMatches::Null(""), "data source tivrak_test_forest: its answer of null names no attribute"},
      {NothingMatches::Error().UnmatchedNull({"by_id"}, ""),
       "data source tivrak_test_forest: an unmatched answer of null names no attribute"},
  };
  for (const auto& r : rows) {
    // Each row overwrites the declaration of the one before in the same catalog, so no row sees
    // another's fault.
    for (TypeInfo& t : c.types) {
      if (t.name == "tivrak_test_forest") t.nothing_matches = r.declared;
    }
    EXPECT_THAT(CheckTables(c), ::testing::Contains(r.problem));
  }
}

TEST(TablesTest, WhatAnImportStoresIsSaidWholeOfATypeThatImports) {
  Catalog c = TestCatalog();
  EXPECT_THAT(CheckTables(c), ::testing::Contains("resource tivrak_test_widget says what its import stores but "
                                                  "imports nothing"));
  EXPECT_THAT(CheckTables(c), ::testing::Not(::testing::Contains(::testing::HasSubstr("tivrak_test_rule"))));
  for (TypeInfo& t : c.types) {
    if (t.name == "tivrak_test_rule") {
      // Only these two parts are emptied. The declaration as a whole must not become empty, since
      // CheckTables would then skip it and report neither problem.
      t.import_stores.apply = "";
      t.import_stores.attributes.clear();
    }
  }
  EXPECT_THAT(CheckTables(c),
              ::testing::Contains("resource tivrak_test_rule: what its import stores lacks a sentence (\"\")"));
  EXPECT_THAT(CheckTables(c), ::testing::Contains("resource tivrak_test_rule: what its import stores names no "
                                                  "attribute the plan after it may update"));
}

}  // namespace
}  // namespace tivrak::docsgen
