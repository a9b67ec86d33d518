#include "docsgen/lifecycle/destroys.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tivrak::docsgen::lifecycle {
namespace {

using tfplugin::value::Destroys;
namespace fakeplatform = testing::fakeplatform;

fakeplatform::RecordedRequest Sent(std::string method, std::string path, bool read = false) {
  fakeplatform::RecordedRequest r;
  r.method = std::move(method);
  r.path = r.raw_path = std::move(path);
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
  const std::vector<Case> cases = {
      {"forgets, sending nothing", Destroys::OnlyForgets(), {}, true},
      {"forgets, with reads", Destroys::OnlyForgets("the list stays active"), {get, search}, true},
      {"forgets, and deletes", Destroys::OnlyForgets(), {get, del}, false},
      {"forgets, and deactivates", Destroys::OnlyForgets(), {deactivate}, false},
      {"deletes with a DELETE", Destroys::Deletes(), {get, del}, true},
      {"deletes, refused while used, with a DELETE",
       Destroys::Deletes().RefusedWhile("a policy uses it"),
       {del},
       true},
      {"deletes, with another write only", Destroys::Deletes(), {deactivate}, false},
      {"deletes, sending reads only", Destroys::Deletes(), {get, search}, false},
      {"deletes by a request, with a POST", Destroys::Deletes().ByRequest(), {get, deactivate}, true},
      {"deletes by a request, sending reads only", Destroys::Deletes().ByRequest(), {get, search}, false},
      {"deactivates with a POST", Destroys::Deactivates(), {get, deactivate}, true},
      {"deactivates with a DELETE", Destroys::Deactivates(), {del}, true},
      {"deactivates, sending reads only", Destroys::Deactivates(), {get}, false},
      {"writes defaults with a PUT",
       Destroys::WritesDefaults("it writes `enabled = false`"),
       {get, reset},
       true},
      {"writes defaults, sending nothing",
       Destroys::WritesDefaults("it writes `enabled = false`"),
       {},
       false},
      {"undeclared, sending nothing", Destroys(), {}, false},
      {"undeclared, deleting", Destroys(), {del}, false},
  };
  for (const Case& c : cases) {
    const std::string said = DestroyedAsDeclared(c.declared, c.sent);
    EXPECT_EQ(said.empty(), c.agrees) << c.what << ": " << said;
  }
  // A disagreement names what was written.
  EXPECT_THAT(DestroyedAsDeclared(Destroys::OnlyForgets(), {get, del}),
              ::testing::HasSubstr("DELETE /lists/1"));
  EXPECT_THAT(DestroyedAsDeclared(Destroys::Deletes(), {deactivate}),
              ::testing::HasSubstr("POST /lists/1/deactivate"));
}

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
