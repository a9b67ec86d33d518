/*
 * Turns a driver run, or the requests the platform recorded, into failure text, where an empty
 * string means the step passed. WritesOf picks out the writes after a given request count, and the
 * counting and reporting functions build on it.
 */
#include "docsgen/lifecycle/runs.h"

#include <utility>

#include "docsgen/example_plugins.h"

namespace tivrak::docsgen::lifecycle {

std::string Failed(const tfdriver::RunResult& r) { return r.ok() ? "" : r.Report(); }

// A failed run is reported by its error alone; the state is looked at after a successful one.
std::string NothingLeft(const tfdriver::RunResult& r, const tfdriver::Driver& d) {
  if (!r.ok()) return r.Report();
  const std::vector<std::string> left = d.StateAddresses();
  return left.empty() ? "" : "left in state:\n" + Lines(left) + r.Report();
}

std::string NotEmpty(const tfdriver::RunResult& r, std::string_view what) {
  return r.Empty() ? "" : std::string(what) + ":\n" + r.Report();
}

std::string RequestText(const fakeplatform::RecordedRequest& r, bool with_body) {
  std::string out = r.method + " " + r.Target();
  if (with_body) out += " " + r.body;
  return out;
}

// `since` is an index into the recorded requests, normally a RequestCount taken before the run; at
// or past the end it gives an empty list.
std::vector<fakeplatform::RecordedRequest> WritesOf(const fakeplatform::FakePlatform& fp, size_t since) {
  std::vector<fakeplatform::RecordedRequest> all = fp.Requests();
  std::vector<fakeplatform::RecordedRequest> out;
  for (size_t i = since; i < all.size(); ++i) {
    // The recorded read flag decides, not the method: a POST search served as a read is left out.
    if (!all[i].read) out.push_back(std::move(all[i]));
  }
  return out;
}

std::string Shown(const std::vector<fakeplatform::RecordedRequest>& writes) {
  std::vector<std::string> lines;
  for (const fakeplatform::RecordedRequest& r : writes) lines.push_back(RequestText(r, true));
  return Lines(lines);
}

size_t WritesSince(const fakeplatform::FakePlatform& fp, size_t since) { return WritesOf(fp, since).size(); }

std::string Wrote(const fakeplatform::FakePlatform& fp, size_t since, std::string_view what) {
  std::vector<std::string> writes;
  for (const fakeplatform::RecordedRequest& r : WritesOf(fp, since)) writes.push_back(RequestText(r));
  return writes.empty() ? "" : std::string(what) + " wrote to the platform:\n" + Lines(writes);
}

}  // namespace tivrak::docsgen::lifecycle
