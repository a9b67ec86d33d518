#include "provider/core/templates/table.h"

#include <gtest/gtest.h>

namespace tivrak::provider::templates {
namespace {

TEST(RenderTable, TheStandardLayout) {
  Table t{.title = "penaltyBoxDS", .header = {"PenaltyBoxProtection", "Action"}, .rows = {{"true", "deny"}},
          .header_min_width = 12};
  EXPECT_EQ(RenderTable(t),
            "+-------------------------------+\n"
            "| penaltyBoxDS                  |\n"
            "+----------------------+--------+\n"
            "| PENALTYBOXPROTECTION | ACTION |\n"
            "+----------------------+--------+\n"
            "| true                 | deny   |\n"
            "+----------------------+--------+");
}

TEST(RenderTable, HeaderWidenedForALongerKey) {
  // One header cell of 5 against a key of 7: two spaces; the data cell sets the width.
  Table t{.title = "IP/Geo Firewall", .header = {"Block"}, .rows = {{"blockSpecificIPGeo"}}, .header_min_width = 7};
  EXPECT_EQ(RenderTable(t),
            "+--------------------+\n"
            "| IP/Geo Firewall    |\n"
            "+--------------------+\n"
            "| BLOCK              |\n"
            "+--------------------+\n"
            "| blockSpecificIPGeo |\n"
            "+--------------------+");
  // Three spaces over two cells: the left one gets the odd space, so it widens its column.
  Table spread{.title = "T", .header = {"a", "b"}, .rows = {}, .header_min_width = 6};
  EXPECT_EQ(RenderTable(spread),
            "+----------+\n"
            "| T        |\n"
            "+-----+----+\n"
            "| A   | B  |\n"
            "+-----+----+\n"
            "+-----+----+");
}

TEST(RenderTable, LongTitlesWrapAndRaggedRowsFill) {
  // Inner width 16: the title is cut there and each piece loses its outer spaces; a heading
  // keeps its leading space, a cell loses its trailing ones.
  Table t{.title = "a title longer  than the table", .header = {"K", " V"}, .rows = {{"k1"}, {"k2", "v", "extra "}}};
  EXPECT_EQ(RenderTable(t),
            "+------------------+\n"
            "| a title longer   |\n"
            "| than the table   |\n"
            "+----+----+--------+\n"
            "| K  |  V |        |\n"
            "+----+----+--------+\n"
            "| k1 |    |        |\n"
            "| k2 | v  | extra  |\n"
            "+----+----+--------+");
}

TEST(RenderTable, WidthCountsCharactersNotBytes) {
  Table t{.title = "ü", .header = {"Name"}, .rows = {{"Zürich"}}};
  EXPECT_EQ(RenderTable(t),
            "+--------+\n"
            "| ü      |\n"
            "+--------+\n"
            "| NAME   |\n"
            "+--------+\n"
            "| Zürich |\n"
            "+--------+");
}

}  // namespace
}  // namespace tivrak::provider::templates
