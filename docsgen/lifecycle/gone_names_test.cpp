/*
 * Tests how gone warnings are matched to objects. The first test runs GoneNamed on one warning at
 * a time against a single object and checks which of the two failure texts is filled. The second
 * calls the string helpers directly, with the edge cases that the matching rests on: mixed
 * separators, IDs with too few parts, prefixes that are not the platform's, and names inside
 * longer IDs.
 */
#include "docsgen/lifecycle/gone_names.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "provider/core/common/gone/gone.h"

namespace tivrak::docsgen::lifecycle {
namespace {

// The severity is the same for each warning, as GoneNamed judges by address, summary and detail
// alone.
tfdriver::Problem Warned(std::string summary, std::string detail, std::string address) {
  tfdriver::Problem w;
  w.severity = tfplugin::value::Severity::kWarning;
  w.summary = std::move(summary);
  w.detail = std::move(detail);
  w.address = std::move(address);
  return w;
}

// Only the gone warning at the object's address that names it whole, in any spelling, counts.
TEST(GoneNames, OnlyTheGoneWarningAtItsAddressNamingItWholeCounts) {
  TypeInfo t;
  t.name = "tivrak_x";
  t.importable = true;
  // Gives the form PROPERTY_ID:NETWORK[:CONTRACT_ID], so two parts are required and
  // "prp_1:STAGING" is what a partial name has to hold.
  t.import_id = tfplugin::value::ImportID(":", {"property_id", "network", "contract_id"}).Optional(2);
  const std::string at = "tivrak_x.example", id = "prp_1:STAGING:ctr_C-1";
  const auto [summary, detail] = provider::common::gone::Warning("Property Activation", id);
  struct Case {
    const char* what;
    tfdriver::Problem w;
    const char* fails;  // "unnamed", "partly"; empty where it holds
  };
  // The row with ":4" after the ID fails twice: the whole ID is followed by ':', and so are its
  // leading parts, so it counts as unnamed and not as partly named.
  const std::vector<Case> cases = {
      {"the base's gone warning", Warned(summary, detail, at), ""},
      {"a type's own text, its parts unprefixed", Warned("Lineage Not Found", "1:STAGING:C-1 is gone", at), ""},
      {"one part unprefixed", Warned("Lineage not found", "prp_1:STAGING:C-1.", at), ""},
      {"found only in the detail", Warned("Resource Removal", id + " was not found on the server", at), ""},
      {"another warning that names it", Warned("Deprecated", id + " uses an old field", at), "unnamed"},
      {"the gone warning of another object", Warned(summary, detail, "tivrak_x.other"), "unnamed"},
      {"a gone warning that names another", Warned("Lineage not found", "prp_2:STAGING:ctr_C-1", at), "unnamed"},
      {"within a longer ID", Warned("Lineage not found", id + ":4", at), "unnamed"},
      {"its leading parts only", Warned("Lineage not found", "prp_1:STAGING", at), "partly"},
  };
  for (const Case& c : cases) {
    const GoneNaming said = GoneNamed(t, {c.w}, {{at, id}});
    const std::string fails = c.fails;
    // Both texts are checked for each row, so a partly named object must not be reported as
    // unnamed too.
    EXPECT_EQ(said.unnamed.empty(), fails != "unnamed") << c.what << ": " << said.unnamed;
    EXPECT_EQ(said.partly.empty(), fails != "partly") << c.what << ": " << said.partly;
  }
  // The warning here is a proper one at the right address, yet an empty name is reported before
  // any warning is looked at.
  EXPECT_THAT(GoneNamed(t, {Warned(summary, detail, at)}, {{at, ""}}).unnamed,
              ::testing::HasSubstr(at + ": no name (PROPERTY_ID:NETWORK[:CONTRACT_ID]) is formed"));
}

TEST(GoneNames, TheIDsPiecesAndSpellings) {
  EXPECT_EQ(Leading("43001:ptwo_1:678", 2), "43001:ptwo_1");
  // Colon and comma count alike: the third separator is the ':' before HOST, so the cut falls
  // there.
  EXPECT_EQ(Leading("a.com:DOMAIN,b.a.com:HOST", 3), "a.com:DOMAIN,b.a.com");
  // One part is asked for and no separator follows it, so the ID comes back whole.
  EXPECT_EQ(Leading("12321", 1), "12321");
  EXPECT_EQ(RequiredParts("PROPERTY_ID:NETWORK[:CONTRACT_ID:GROUP_ID]"), 2u);
  EXPECT_EQ(RequiredParts("STREAM_ID[,with_zimbrel_support]"), 1u);
  EXPECT_THAT(Spellings("prp_1:STAGING#ctr_C-1"),
              ::testing::ElementsAre("prp_1:STAGING#ctr_C-1", "prp_1:STAGING#C-1", "1:STAGING#ctr_C-1",
                                     "1:STAGING#C-1"));
  // An underscore alone makes no platform prefix, so neither part gets a second spelling.
  EXPECT_THAT(Spellings("ab_1:abcd_2"), ::testing::ElementsAre("ab_1:abcd_2"));
  EXPECT_TRUE(HoldsWhole("DNS zone example.com was not found", "example.com"));
  EXPECT_TRUE(HoldsWhole("the lineage 4321.", "4321"));
  // Both occurrences have a '#' in front, so the search goes past the first and still finds none
  // that stands alone.
  EXPECT_FALSE(HoldsWhole("DNS zone v-2#example.com#example.com was not found", "example.com"));
  EXPECT_FALSE(HoldsWhole("Activation 500 of 12345_X:STAGING", "12345_X"));
}

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
