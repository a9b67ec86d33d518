#include "tfplugin/value/stated.h"

#include <gtest/gtest.h>

namespace tivrak::tfplugin::value {
namespace {

// What follows for an argument the platform never receives is worded once, after the reason the
// type gives; a reason that has a colon of its own goes on with "so".
TEST(StatedTest, NeverSentWordsWhatFollowsItsReason) {
  const struct {
    Stated stated;
    const char* says;
  } cases[] = {
      {Stated::NeverSent("a", "Sent only with the enrollment's create"),
       "Sent only with the enrollment's create: a change of it alone sends nothing, and an import cannot read it."},
      {Stated::NeverSent("a", "The platform never receives it: a CA certificate is sent with an empty password"),
       "The platform never receives it: a CA certificate is sent with an empty password, so a change of it alone "
       "sends nothing, and an import cannot read it."},
      {Stated::NeverSent("a", "Sent only with the upload", {.says_import = false}),
       "Sent only with the upload: a change of it alone sends nothing."},
      {Stated::NeverSent("a", "Sent only with the activation", {.alone = "is stored without a call"}),
       "Sent only with the activation: a change of it alone is stored without a call, and an import cannot read "
       "it."},
      {Stated::SentWith("a", {"rules", "hostnames"}),
       "Sent only with the request that a change of `rules` or `hostnames` makes: a change of it alone plans "
       "nothing."},
      {Stated::NeverSentText("a", "Sent only when the policy is created: a change of it after that sends nothing."),
       "Sent only when the policy is created: a change of it after that sends nothing."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.stated.text, c.says);
    EXPECT_EQ(c.stated.path, "a");
    EXPECT_TRUE(c.stated.never_sent) << c.says;
  }
  EXPECT_FALSE(Stated::Text("a", "Left out, it is empty.").never_sent);
}

// The advised trigger names what only the parent's replacement changes: naming the whole object
// would replace the dependent on each in-place change of the parent too.
TEST(StatedTest, NamesByWhatAReplacementKeepsAdvisesATriggerOnTheReplacementAlone) {
  const Stated s =
      Stated::NamesByWhatAReplacementKeeps("zone", "tivrak_x_zone", "serial", "it stays until later");
  EXPECT_EQ(s.path, "zone");
  EXPECT_NE(s.text.find("replaced: it stays until later. "), std::string::npos) << s.text;
  EXPECT_NE(s.text.find("replace_triggered_by = [tivrak_x_zone.<name>.serial]"), std::string::npos) << s.text;
  EXPECT_EQ(s.text.find("[tivrak_x_zone.<name>]"), std::string::npos) << s.text;
}

}  // namespace
}  // namespace tivrak::tfplugin::value
