/*
 * Checks that the table replaces what stands between the marks, that the text around them stays as
 * it was, and that a README without marks is refused.
 */
#include "docsgen/readme.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "docsgen/test_product.h"

namespace tivrak::docsgen {
namespace {

TEST(ReadmeTest, TheTableOfFamiliesIsWrittenBetweenItsMarks) {
  Catalog c = TestCatalog();
  c.products.front().manages = "test things";
  const std::string readme =
      std::string("# Plug-in\n\n") + kFamiliesStart + "\n\n| old |\n\n" + kFamiliesEnd + "\n\nMore.\n";
  auto fresh = WithFamilies(readme, c);
  ASSERT_TRUE(fresh.ok()) << fresh.error().Message();
  EXPECT_EQ(*fresh, std::string("# Plug-in\n\n") + kFamiliesStart +
                        "\n\n| product family | what its types manage |\n|---|---|\n"
                        "| [Test Family](docs/index.md#test-family) | test things |\n\n" +
                        kFamiliesEnd + "\n\nMore.\n");
  // Writing into a current README must change nothing: what lies between the marks, blank lines
  // included, is cut out and built anew.
  EXPECT_EQ(WithFamilies(*fresh, c).value(), *fresh);
  EXPECT_FALSE(WithFamilies("# Plug-in\n\n| old |\n", c).ok());
}

}  // namespace
}  // namespace tivrak::docsgen
