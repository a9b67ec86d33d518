#include "docsgen/lifecycle/runs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include "docsgen/example_plugins.h"
#include "testing/faultyprovider/faulty_provider.h"

namespace tivrak::docsgen::lifecycle {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

tfdriver::RunResult Refused(std::string summary) {
  tfdriver::Problem p;
  p.summary = std::move(summary);
  tfdriver::RunResult r;
  r.AddProblem(std::move(p));
  return r;
}

// A run fails a step by its error, a plan by any change it would make, and a run that leaves an
// object in state by the object; a run that did all it should says nothing.
TEST(Runs, AStepFailsWithTheRunsErrorItsChangesOrWhatItLeft) {
  const tfdriver::RunResult clean;
  EXPECT_EQ(Failed(clean), "");
  EXPECT_THAT(Failed(Refused("Invalid name")), HasSubstr("Invalid name"));

  EXPECT_EQ(NotEmpty(clean, "the plan after the apply"), "");
  tfdriver::RunResult update;
  tfdriver::Change change;
  change.address = "tivrak_x.a";
  change.action = tfdriver::Action::kUpdate;
  update.AddChange(std::move(change));
  EXPECT_THAT(NotEmpty(update, "the plan after the apply"),
              ::testing::StartsWith("the plan after the apply:\n"));
  EXPECT_THAT(NotEmpty(Refused("Invalid name"), "the plan"), HasSubstr("Invalid name"))
      << "a failed plan is not empty";

  tfdriver::Driver d([] { return std::make_shared<faultyprovider::FaultyProvider>(); });
  EXPECT_EQ(NothingLeft(clean, d), "");
  EXPECT_THAT(NothingLeft(Refused("Delete failed"), d), HasSubstr("Delete failed"));
  tfdriver::ObjectState left;
  left.address = "tivrak_x.a";
  left.type = "tivrak_x";
  d.state().Set(std::move(left));
  EXPECT_THAT(NothingLeft(clean, d), HasSubstr("left in state:\n  tivrak_x.a\n"));
}

// What a run wrote is every request since the count before it but the reads, each shown with its
// method, path and query as sent (its body too, where asked).
TEST(Runs, TheWritesOfARunAreItsRequestsButTheReads) {
  fakeplatform::FakePlatform::Options plain;
  plain.tls = false;
  plain.verify_signatures = false;
  fakeplatform::FakePlatform fp(plain);
  // Handlers are asked in the order added: the search first.
  fp.HandleRead("POST", "/lists/search",
                [](const fakeplatform::RecordedRequest&) { return fakeplatform::Reply(200, "[]"); });
  fp.Handle("", "/lists(/.*)?",
            [](const fakeplatform::RecordedRequest&) { return fakeplatform::Reply(200, "{}"); });
  httplib::Client client("127.0.0.1", fp.port());
  ASSERT_TRUE(client.Get("/lists/1"));
  ASSERT_TRUE(client.Post("/lists/search", "{}", "application/json"));
  const size_t before = fp.RequestCount();
  EXPECT_EQ(WritesSince(fp, 0), 0u);
  EXPECT_EQ(Wrote(fp, 0, "the plan"), "") << "reads write nothing";

  ASSERT_TRUE(client.Post("/lists?contractId=C-1", R"({"name":"a"})", "application/json"));
  ASSERT_TRUE(client.Get("/lists/2"));
  ASSERT_TRUE(client.Delete("/lists/1"));
  EXPECT_EQ(WritesSince(fp, 0), 2u);
  ASSERT_EQ(WritesOf(fp, before).size(), 2u);
  EXPECT_EQ(RequestText(WritesOf(fp, before)[0]), "POST /lists?contractId=C-1");
  EXPECT_EQ(RequestText(WritesOf(fp, before)[0], true), R"(POST /lists?contractId=C-1 {"name":"a"})");
  EXPECT_EQ(Wrote(fp, before, "the plan"),
            "the plan wrote to the platform:\n" + Lines({"POST /lists?contractId=C-1", "DELETE /lists/1"}));
  EXPECT_THAT(Wrote(fp, before + 2, "the refresh"), Not(HasSubstr("POST")));
}

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
