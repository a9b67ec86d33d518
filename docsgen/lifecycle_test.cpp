/*
 * Checks the verdicts on two lifecycle steps: whether a destroy sent what its type declares, and
 * whether the warning about a vanished object names that object. DestroyedAsDeclared and GoneNamed
 * return a message that is empty when the rule holds, so the tests check for emptiness and, on a
 * failure, for the telling part of the text. The last test covers the helpers that cut, count,
 * respell and find IDs.
 */
#include "docsgen/lifecycle.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "provider/core/common/gone/gone.h"

namespace tivrak::docsgen::lifecycle {
namespace {

using tfplugin::value::Destroys;

// Builds a recorded request. The caller sets `read` because the method does not settle it: the
// search below is a POST and still a read.
fakeplatform::RecordedRequest Sent(std::string method, std::string path, bool read = false) {
  fakeplatform::RecordedRequest r;
  r.method = std::move(method);
  r.path = std::move(path);
  r.read = read;
  return r;
}

// What a destroy sent, judged against what its type declares of it.
TEST(DestroyedAsDeclared, HoldsWhatADestroySentToItsKind) {
  const auto get = Sent("GET", "/lists/1", true);
  const auto search = Sent("POST", "/lists/search", true);  // a read sent as a POST
  const auto del = Sent("DELETE", "/lists/1");
  const auto deactivate = Sent("POST", "/lists/1/deactivate");
  const auto reset = Sent("PUT", "/configs/1/versions/2/logging");
  struct Case {
    const char* what;
    Destroys declared;
    std::vector<fakeplatform::RecordedRequest> sent;
    bool agrees;
  };
  // Reads count as nothing sent. Deletes() wants a DELETE, ByRequest() lets another write such as
  // a POST do, and Deactivates() takes either. A default `Destroys()` disagrees even when nothing
  // was sent, so a type cannot pass by leaving its kind undeclared.
  const std::vector<Case> cases = {
      {"forgets, sending nothing", Destroys::OnlyForgets(), {}, true},
      {"forgets, with reads", Destroys::OnlyForgets("the list stays active"), {get, search}, true},
      {"forgets, and deletes", Destroys::OnlyForgets(), {get, del}, false},
      {"forgets, and deactivates", Destroys::OnlyForgets(), {deactivate}, false},
      {"deletes with a DELETE", Destroys::Deletes(), {get, del}, true},
      {"deletes, refused while used, with a DELETE", Destroys::Deletes().RefusedWhile("a policy uses it"), {del},
       true},
      {"deletes, with another write only", Destroys::Deletes(), {deactivate}, false},
      {"deletes, sending reads only", Destroys::Deletes(), {get, search}, false},
      {"deletes by a request, with a POST", Destroys::Deletes().ByRequest(), {get, deactivate}, true},
      {"deletes by a request, sending reads only", Destroys::Deletes().ByRequest(), {get, search}, false},
      {"deactivates with a POST", Destroys::Deactivates(), {get, deactivate}, true},
      {"deactivates with a DELETE", Destroys::Deactivates(), {del}, true},
      {"deactivates, sending reads only", Destroys::Deactivates(), {get}, false},
      {"writes defaults with a PUT", Destroys::WritesDefaults("it writes `enabled = false`"), {get, reset}, true},
      {"writes defaults, sending nothing", Destroys::WritesDefaults("it writes `enabled = false`"), {}, false},
      {"undeclared, sending nothing", Destroys(), {}, false},
      {"undeclared, deleting", Destroys(), {del}, false},
  };
  for (const Case& c : cases) {
    const std::string said = DestroyedAsDeclared(c.declared, c.sent);
    EXPECT_EQ(said.empty(), c.agrees) << c.what << ": " << said;
  }
  // A disagreement names what was written.
  EXPECT_THAT(DestroyedAsDeclared(Destroys::OnlyForgets(), {get, del}), ::testing::HasSubstr("DELETE /lists/1"));
  EXPECT_THAT(DestroyedAsDeclared(Destroys::Deletes(), {deactivate}),
              ::testing::HasSubstr("POST /lists/1/deactivate"));
}

tfdriver::Problem Warned(std::string summary, std::string detail, std::string address) {
  tfdriver::Problem w;
  w.severity = tfplugin::value::Severity::kWarning;
  w.summary = std::move(summary);
  w.detail = std::move(detail);
  w.address = std::move(address);
  return w;
}

// Only the gone warning at the object's address that names it whole, in any spelling, counts.
TEST(GoneNamed, OnlyTheGoneWarningAtItsAddressNamingItWholeCounts) {
  TypeInfo t;
  t.name = "tivrak_x";
  t.importable = true;
  t.import_id = tfplugin::value::ImportID(":", {"property_id", "network", "contract_id"}).Optional(2);
  const std::string at = "tivrak_x.example", id = "prp_1:STAGING:ctr_C-1";
  const auto [summary, detail] = provider::common::gone::Warning("Property Activation", id);
  struct Case {
    const char* what;
    tfdriver::Problem w;
    const char* fails;  // the name it fails under; empty when it holds
  };
  // `id + ":4"` contains the whole ID, but as the start of a longer one, so it fails like a wrong
  // ID does. `prp_1:STAGING` has both required parts and lacks only the contract this ID carries,
  // which gets a verdict of its own, `name in full`.
  const std::vector<Case> cases = {
      {"the base's gone warning", Warned(summary, detail, at), ""},
      {"a type's own text, its parts unprefixed", Warned("Lineage Not Found", "1:STAGING:C-1 is gone", at), ""},
      {"one part unprefixed", Warned("Lineage not found", "prp_1:STAGING:C-1.", at), ""},
      {"found only in the detail", Warned("Resource Removal", id + " was not found on the server", at), ""},
      {"another warning that names it", Warned("Deprecated", id + " uses an old field", at), "name"},
      {"the gone warning of another object", Warned(summary, detail, "tivrak_x.other"), "name"},
      {"a gone warning that names another", Warned("Lineage not found", "prp_2:STAGING:ctr_C-1", at), "name"},
      {"within a longer ID", Warned("Lineage not found", id + ":4", at), "name"},
      {"its leading parts only", Warned("Lineage not found", "prp_1:STAGING", at), "name in full"},
  };
  for (const Case& c : cases) {
    const std::string said = GoneNamed(t, {c.w}, {{at, id}});
    // The closing colon keeps a row that expects `name` from passing on a message that says `name
    // in full`.
    const std::string fails = *c.fails ? std::string(" fails at the gone warning's ") + c.fails + ":" : "";
    if (fails.empty()) {
      EXPECT_EQ(said, "") << c.what;
    } else {
      EXPECT_THAT(said, ::testing::HasSubstr(t.name + fails)) << c.what;
    }
  }
  // A correct warning does not help when the object's own ID is empty: there is nothing to look
  // for, so the message shows the format instead.
  EXPECT_THAT(GoneNamed(t, {Warned(summary, detail, at)}, {{at, ""}}),
              ::testing::HasSubstr(at + ": no name (PROPERTY_ID:NETWORK[:CONTRACT_ID]) is formed"));
}

// A type whose gone warning names no object, for good, has its entry; one that names it now
// fails on the entry.
TEST(GoneNamed, AnEntryThatNoLongerAppliesFails) {
  TypeInfo t;
  // The name has to be one with a cannot entry, since the first check relies on it: that warning
  // does not mention 42 and still passes.
  t.name = "tivrak_mtlskeystore_client_certificate_tivrak";
  t.importable = true;
  t.import_id = tfplugin::value::ImportID("certificate_id");
  const std::string at = t.name + ".example";
  EXPECT_EQ(GoneNamed(t, {Warned("Resource Removal", "The resource was not found on the server", at)}, {{at, "42"}}),
            "");
  EXPECT_THAT(GoneNamed(t, {Warned("Certificate not found", "Certificate 42 is gone", at)}, {{at, "42"}}),
              ::testing::HasSubstr("passes the gone warning's name now: remove its cannot entry"));
}

TEST(GoneNamed, TheIDsPiecesAndSpellings) {
  EXPECT_EQ(Leading("43001:ptwo_1:678", 2), "43001:ptwo_1");
  // A comma separates parts as a colon does: `a.com`, `DOMAIN` and `b.a.com` are the first three,
  // and the cut falls before `:HOST`.
  EXPECT_EQ(Leading("a.com:DOMAIN,b.a.com:HOST", 3), "a.com:DOMAIN,b.a.com");
  EXPECT_EQ(Leading("12321", 1), "12321");
  // Parts inside the brackets are optional and not counted, which leaves PROPERTY_ID and NETWORK.
  EXPECT_EQ(RequiredParts("PROPERTY_ID:NETWORK[:CONTRACT_ID:GROUP_ID]"), 2u);
  EXPECT_EQ(RequiredParts("STREAM_ID[,with_zimbrel_support]"), 1u);
  // Two prefixed parts, each with and without its prefix, give 2 x 2 = 4 spellings. ElementsAre
  // fixes their order too, with the text as written first.
  EXPECT_THAT(Spellings("prp_1:STAGING#ctr_C-1"),
              ::testing::ElementsAre("prp_1:STAGING#ctr_C-1", "prp_1:STAGING#C-1", "1:STAGING#ctr_C-1",
                                     "1:STAGING#C-1"));
  // `ab_` and `abcd_` are not taken for prefixes, so only the text itself comes back.
  EXPECT_THAT(Spellings("ab_1:abcd_2"), ::testing::ElementsAre("ab_1:abcd_2"));
  EXPECT_TRUE(HoldsWhole("DNS zone example.com was not found", "example.com"));
  EXPECT_TRUE(HoldsWhole("the lineage 4321.", "4321"));
  // Both places where `example.com` stands touch a `#`, and in the next check `12345_X` runs on
  // into `:STAGING`, so each is a piece of a longer ID. The full stop after 4321 above merely ends
  // the sentence.
  EXPECT_FALSE(HoldsWhole("DNS zone v-2#example.com#example.com was not found", "example.com"));
  EXPECT_FALSE(HoldsWhole("Activation 500 of 12345_X:STAGING", "12345_X"));
}

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
