/*
 * Feeds hand-built request lists to DestroyedAsDeclared and judges the text it returns, where an
 * empty text means agreement. The first table declares no steps, so the kind of destroy alone
 * decides, and it checks only whether there is a complaint. The second adds declared steps and how
 * strictly they are due, and checks the wording too. No driver or platform runs: the order of a
 * list is the order of sending.
 */
#include "docsgen/lifecycle/destroys.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tivrak::docsgen::lifecycle {
namespace {

using tfplugin::value::Destroys;
namespace fakeplatform = testing::fakeplatform;

// Builds a request as the platform would record it. `read` defaults to false, so a request counts
// as a write unless the test says otherwise.
fakeplatform::RecordedRequest Sent(std::string method, std::string path, bool read = false) {
  fakeplatform::RecordedRequest r;
  r.method = std::move(method);
  // The assignment runs from the right: `raw_path` takes the string over and `path`, which the
  // declared steps are matched on, copies it from there.
  r.path = r.raw_path = std::move(path);
  r.read = read;
  return r;
}

// What a destroy sent, judged against what its type declares of it.
TEST(DestroyedAsDeclared, HoldsWhatADestroySentToItsKind) {
  const auto get = Sent("GET", "/lists/1", true);
  // Reads are told by the flag, not by the method. Counted as a write, this POST would break the
  // row that forgets with reads, and would satisfy the one that deletes by a request with reads
  // only.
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
  // Without steps, a plain delete looks for a DELETE, while deleting by a request, deactivating
  // and writing defaults take any write, so a DELETE satisfies a deactivation. A type that
  // declares nothing disagrees even when nothing was sent.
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
  // The POST is no DELETE, so the declaration is not met, but as a write it is still listed in the
  // text.
  EXPECT_THAT(DestroyedAsDeclared(Destroys::Deletes(), {deactivate}),
              ::testing::HasSubstr("POST /lists/1/deactivate"));
}

// The steps a type declares its destroy sends first: each sent, in its order, before the DELETE
// (or the write it declares), a `*` of a step's path standing for one segment.
TEST(DestroyedAsDeclared, HoldsTheDeclaredStepsBeforeTheDelete) {
  const auto get = Sent("GET", "/clients/c1", true);
  const auto off = Sent("POST", "/clients/c1/credentials/9/deactivate");
  const auto del = Sent("DELETE", "/clients/c1");
  const auto version = Sent("DELETE", "/clients/c1/versions/2");
  // Matches neither step below: beside a DELETE it is a write that is passed over, and for a
  // deactivation it is the declared write itself.
  const auto notice = Sent("PUT", "/clients/c1/notice");
  // The last member is quoted in brackets in the failure texts, so the expected texts below change
  // with it.
  const Destroys::Step deactivate{"POST", "/clients/*/credentials/*/deactivate",
                                  "deactivating its credential"};
  // A step that is itself a DELETE. The search for the object's own DELETE runs from the last
  // write backwards and skips requests that match a step.
  const Destroys::Step versions{"DELETE", "/clients/*/versions/*", "after deleting every version of it"};
  struct Case {
    const char* what;
    Destroys declared;
    std::vector<fakeplatform::RecordedRequest> sent;
    const char* says;  // empty where it agrees
    // Rows that leave this out demand every declared step.
    StepsDue due = StepsDue::kEvery;
  };
  // Positions count writes only, as reads are dropped first. For version, off, del the closing
  // DELETE is at 2; the deactivation is found at 1, so the versions step is sought from 2 on, is
  // not there, and turns up at 0, ahead of the step declared before it. In the row with two
  // version deletes the first one meets the step and the second is passed over.
  const std::vector<Case> cases = {
      {"its step, then the DELETE", Destroys::Deletes().After(deactivate), {get, off, del}, ""},
      {"its step missing",
       Destroys::Deletes().After(deactivate),
       {get, del},
       "its declared step \"POST /clients/*/credentials/*/deactivate\" (deactivating its credential) was not "
       "sent before the DELETE; it wrote:\n"},
      {"its step after the DELETE",
       Destroys::Deletes().After(deactivate),
       {del, off},
       "its declared step \"POST /clients/*/credentials/*/deactivate\" (deactivating its credential) went "
       "out after the DELETE"},
      {"a step on another path",
       Destroys::Deletes().After(deactivate),
       {Sent("POST", "/clients/c1/credentials/9/x/deactivate"), del},
       "was not sent before the DELETE"},
      {"a step of another method",
       Destroys::Deletes().After(deactivate),
       {Sent("PUT", "/clients/c1/credentials/9/deactivate"), del},
       "was not sent before the DELETE"},
      {"two steps in order",
       Destroys::Deletes().After(deactivate).After(versions),
       {off, version, version, del},
       ""},
      {"two steps out of order",
       Destroys::Deletes().After(deactivate).After(versions),
       {version, off, del},
       "its declared step \"DELETE /clients/*/versions/*\" (after deleting every version of it) went out "
       "before \"POST /clients/*/credentials/*/deactivate\" (deactivating its credential), declared ahead of "
       "it"},
      // A DELETE that is a step is not the object's own.
      {"deleting the versions only",
       Destroys::Deletes().After(versions),
       {version},
       "it declares its destroy deletes, and the destroy sent no DELETE beside its declared steps; it "
       "wrote:\n  DELETE /clients/c1/versions/2\n"},
      {"a write between the step and the DELETE",
       Destroys::Deletes().After(deactivate),
       {off, notice, del},
       ""},
      {"deactivating after its step", Destroys::Deactivates().After(deactivate), {off, notice}, ""},
      {"deactivating with its step alone",
       Destroys::Deactivates().After(deactivate),
       {off},
       "it declares its destroy deactivates, and the destroy wrote nothing beside its declared steps"},
      {"deactivating before its step",
       Destroys::Deactivates().After(deactivate),
       {notice, off},
       "went out after the write it declares"},
      {"by a request after its step", Destroys::Deletes().ByRequest().After(deactivate), {off, notice}, ""},
      // After changes that may have undone what a step is sent for, only the steps sent are held.
      {"its step missing, held where sent",
       Destroys::Deletes().After(deactivate),
       {get, del},
       "",
       StepsDue::kThoseSent},
      {"its step late, held where sent",
       Destroys::Deletes().After(deactivate),
       {del, off},
       "went out after the DELETE",
       StepsDue::kThoseSent},
      {"two steps out of order, held where sent",
       Destroys::Deletes().After(deactivate).After(versions),
       {version, off, del},
       "declared ahead of it",
       StepsDue::kThoseSent},
      {"no DELETE, held where sent",
       Destroys::Deletes().After(deactivate),
       {off},
       "sent no DELETE",
       StepsDue::kThoseSent},
  };
  for (const Case& c : cases) {
    const std::string said = DestroyedAsDeclared(c.declared, c.sent, c.due);
    // Every string contains the empty one, so a substring check would let any complaint through in
    // a row that should agree; those rows compare the whole text.
    if (std::string(c.says).empty()) {
      EXPECT_EQ(said, "") << c.what;
    } else {
      // A part of the text is enough, since most rows leave out the list of writes that follows
      // it.
      EXPECT_THAT(said, ::testing::HasSubstr(c.says)) << c.what;
    }
  }
}

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
