// What the walk of the failure paths plays and judges: one use of a type alone on its parents, a
// write as it would be sent to another object of the same kind, the reads of a refresh that read
// one member of a collection an earlier read listed, and whether a failed run reported the
// platform's refusal.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "docsgen/lifecycle/arguments.h"
#include "testing/fakeplatform/fakeplatform.h"
#include "testing/tfdriver/driver.h"
#include "tfplugin/server/provider.h"

namespace tivrak::docsgen::lifecycle {

// `cfg` with the block of `type` at `keep` and the blocks it refers to (another of the type's,
// such as an alias's primary, too), without the type's other blocks, any block that refers to one
// of the type's (its dependents, which their own walks play) and the outputs. With `keep` empty:
// the parents of none.
Json OneUse(const Json& cfg, const std::string& type, const std::string& keep);
// `cfg` without the block at `address`: a use's parents, once OneUse left no dependent of it.
Json WithoutBlock(Json cfg, const std::string& address);

// "METHOD path" with each segment of the path that holds a digit written "{}": the same write to
// another object of its kind (the object made again after a replacement).
std::string WriteShape(const testing::fakeplatform::RecordedRequest& r);
// The path alone so: "/lists/{}/items".
std::string PathShape(const std::string& path);

// The writes of `retry` that make again what the platform took of `taken`: each POST of the shape
// (WriteShape) and body of one it answered with success. Where the retry goes on with what `taken`
// made, each is one object more on the platform (a second upload to a change, a second version).
std::vector<testing::fakeplatform::RecordedRequest> MadeAgain(
    const std::vector<testing::fakeplatform::RecordedRequest>& taken,
    const std::vector<testing::fakeplatform::RecordedRequest>& retry);

// A read of one member of a collection: `member`'s path lies under `list`'s, and one of its
// segments below it, `name`, is a value of what the read of `list` answered: the member itself
// ("/versions/3"), or what it holds ("/versions/3/content").
struct MemberRead {
  std::string list;
  std::string member;
  std::string name;
};
// The reads of `requests` (GETs answered with success) that read a member of a collection an
// earlier one listed, under the longest such list: every read after the listing of the first
// member of each list read.
std::vector<MemberRead> MemberReads(const std::vector<testing::fakeplatform::RecordedRequest>& requests);

// Whether the read of `m` names, by a segment below its list, one of `ids` (the parts of the
// object's stored and import IDs) that the list's own path does not name already: it reads the
// object itself (a policy through a listed version too), or what holds it, not a member. Under a
// list of the object's own (a function's versions), a member named as the object by chance (its
// version 1 of function 1) is a member.
bool ReadsTheObject(const MemberRead& m, const std::vector<std::string>& ids);

// Why the run `r`, a write of which the platform refused (FakePlatform::RefuseWrite), does not
// report it: it succeeded, or none of its errors at `address` (or at no object) holds the refusal's
// status or words. Empty where it reports it.
std::string RefusalUnreported(const tfdriver::RunResult& r, const std::string& address);

// Whether `read`, sent after `writes`, reads what they made: its path is the path of one of them, or
// lies under one that is no POST (which makes a member of the collection it names), or a segment of
// its path that none of their paths holds (the API's, a collection's), a value of its query or a
// value of three letters or more of its JSON body (but an API's "v1") is a value one of them sent or
// was answered with (an ID, a name, a segment of a link), or one of its segments that holds a digit
// is a segment of one of their paths.
bool ReadsWhatWasMade(const testing::fakeplatform::RecordedRequest& read,
                      const std::vector<testing::fakeplatform::RecordedRequest>& writes);

// What each apply of a type's object (a create, an update or a destroy) sent, watched on the plug-in
// as a driver makes it (Watching): the requests from `from` to `to` of the platform's, and what is
// asked as the next apply of it begins (`before`, once).
class OwnApplies {
 public:
  struct Span {
    size_t from = 0, to = 0;
  };
  static std::function<std::shared_ptr<tfplugin::server::ProviderServer>()> Watching(
      std::shared_ptr<tfplugin::server::ProviderServer> inner, const testing::fakeplatform::FakePlatform& fp,
      std::string type, std::shared_ptr<OwnApplies> into);

  void BeforeNext(std::function<void()> before);
  std::vector<Span> spans() const;

  // Used by the watching plug-in.
  void Began();
  void Ended(Span s);

 private:
  mutable std::mutex mu_;
  std::function<void()> before_;
  std::vector<Span> spans_;
};

}  // namespace tivrak::docsgen::lifecycle
