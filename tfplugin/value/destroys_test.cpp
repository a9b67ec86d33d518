/*
 * Compares Destroys::Text() with whole expected strings, so the commas, full stops and spaces
 * between the parts are pinned along with the words.
 */
#include "tfplugin/value/destroys.h"

#include <gtest/gtest.h>

namespace tivrak::tfplugin::value {
namespace {

// The page's sentence says the steps a destroy sends first, in their order, after what it
// destroys, and before what refuses it.
TEST(DestroysTest, TextSaysTheStepsSentFirst) {
  // Each row chains the modifiers on a temporary, as their && qualifiers require. In the second
  // row the two After calls give ", locking it" and ", after deleting every version of it", then
  // the full stop and the refusal. The last row is a default value, whose text is empty.
  const struct {
    Destroys destroys;
    const char* says;
  } cases[] = {
      {Destroys::Deletes("the stream").After({"POST", "/streams/*/deactivate", "deactivating it first"}),
       "Destroying it deletes the stream, deactivating it first."},
      {Destroys::Deletes("the key")
           .After({"POST", "/keys/*/lock", "locking it"})
           .After({"DELETE", "/keys/*/versions/*", "after deleting every version of it"})
           .RefusedWhile("it is used"),
       "Destroying it deletes the key, locking it, after deleting every version of it. The destroy fails, "
       "and "
       "the resource stays, while it is used."},
      {Destroys::Deactivates().After({"PUT", "/a/*", "taking its hostnames off first"}).Also("It waits."),
       "Destroying it deactivates it, taking its hostnames off first. It waits."},
      {Destroys::Deletes(), "Destroying it deletes it on the platform."},
      {Destroys::OnlyForgets(),
       "Destroying it only removes it from the state: nothing is sent to the platform."},
      {Destroys(), ""},
  };
  // EXPECT_EQ carries on after a mismatch, so one run reports every row that differs.
  for (const auto& c : cases) EXPECT_EQ(c.destroys.Text(), c.says);
}

}  // namespace
}  // namespace tivrak::tfplugin::value
