// What a run of the driver shows, as a walk's step judges it: its failure, what it left in state,
// a plan that is not empty, and the requests it wrote to the platform.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "testing/fakeplatform/fakeplatform.h"
#include "testing/tfdriver/driver.h"

namespace tivrak::docsgen::lifecycle {

namespace fakeplatform = testing::fakeplatform;

// A run's report when it failed; empty when it did not.
std::string Failed(const tfdriver::RunResult& r);
// A run's failure, or what it left in state.
std::string NothingLeft(const tfdriver::RunResult& r, const tfdriver::Driver& d);
// A plan with something to do, as a failure's text under `what`; empty when it has nothing to do.
std::string NotEmpty(const tfdriver::RunResult& r, std::string_view what);
// A request as a walk's message shows it: "METHOD target" (its path and query as sent), and its
// body after that where `with_body`.
std::string RequestText(const fakeplatform::RecordedRequest& r, bool with_body = false);
// The requests since the `since`-th that wrote: every one but the reads.
std::vector<fakeplatform::RecordedRequest> WritesOf(const fakeplatform::FakePlatform& fp, size_t since);
// How many of them there are.
size_t WritesSince(const fakeplatform::FakePlatform& fp, size_t since);
// Writes as a failure shows them, a line each: "METHOD target body".
std::string Shown(const std::vector<fakeplatform::RecordedRequest>& writes);
// The writes since the `since`-th, as the failure of `what` (a plan, a refresh, an import), which
// writes nothing; empty where it wrote nothing.
std::string Wrote(const fakeplatform::FakePlatform& fp, size_t since, std::string_view what);

}  // namespace tivrak::docsgen::lifecycle
