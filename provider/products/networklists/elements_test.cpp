/*
 * Checks the three element functions against tables of modes and lists, with no client or clock.
 * Results are compared as whole vectors, so order and letter case count as much as content. A
 * failed row prints its name and the loop goes on to the next.
 */
#include <gtest/gtest.h>

#include "provider/products/networklists/networklists.h"

namespace tivrak::provider::products::networklists {
namespace {

using V = std::vector<std::string>;

// Rows fill the fields by position, and configured, current and want share one type, so swapped
// lists would still compile.
struct Case {
  std::string name, mode;
  V configured, current, want;
};

TEST(Elements, ToUpdate) {
  for (const Case& c : std::vector<Case>{
           {"append adds the missing ones after the current", "APPEND", {"ca", "MX"}, {"US", "CA"}, {"us", "ca", "mx"}},
           {"append of nothing new", "APPEND", {"US"}, {"us"}, {"us"}},
           {"remove ignores case and keeps what is left as it is", "REMOVE", {"us"}, {"US", "Us", "CA"}, {"CA"}},
           {"remove of an absent element", "REMOVE", {"fr"}, {"US"}, {"US"}},
           {"replace sends the configured ones in lower case", "REPLACE", {"US", "mx"}, {"CA"}, {"us", "mx"}},
           {"any other mode replaces", "", {"US"}, {"CA"}, {"us"}},
       }) {
    EXPECT_EQ(ElementsToUpdate(c.mode, c.configured, c.current), c.want) << c.name;
  }
}

TEST(Elements, ToCreate) {
  // The extra parentheses keep the preprocessor from splitting the macro's arguments at the comma
  // inside the braces.
  EXPECT_EQ(ElementsToCreate("REPLACE", {"US", "ca"}), (V{"us", "ca"}));
  EXPECT_EQ(ElementsToCreate("APPEND", {"US"}), V{"us"});
  EXPECT_EQ(ElementsToCreate("REMOVE", {"US"}), V{});
}

TEST(Elements, ToState) {
  // Most rows mix letter cases on purpose, to tell a configured spelling from a derived one. In
  // the import row nothing is configured, so there is no last element to follow and all letters
  // become capitals.
  for (const Case& c : std::vector<Case>{
           {"append shows only the configured ones present", "APPEND", {"ca", "MX"}, {"us", "ca", "mx", "fr"}, {"ca", "MX"}},
           {"remove after success shows the configured ones", "REMOVE", {"us", "FR"}, {"ca"}, {"FR", "us"}},
           {"remove shows only those that came back", "REMOVE", {"us", "FR"}, {"ca", "fr"}, {"FR"}},
           {"replace shows all, unconfigured ones in the last element's case", "REPLACE", {"us"}, {"US", "Ca"},
            {"ca", "us"}},
           {"upper case when the last configured element has capitals", "REPLACE", {"us", "CA"}, {"us", "ca", "mx"},
            {"CA", "MX", "us"}},
           {"upper case without a configuration (import)", "", {}, {"us", "Ca", "10.0.0.0/8"}, {"10.0.0.0/8", "CA", "US"}},
           {"sorted by bytes", "REPLACE", {"b", "a"}, {"b", "c", "a"}, {"a", "b", "c"}},
       }) {
    EXPECT_EQ(ElementsToState(c.mode, c.configured, c.current), c.want) << c.name;
  }
}

}  // namespace
}  // namespace tivrak::provider::products::networklists
