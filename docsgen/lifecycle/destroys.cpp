#include "docsgen/lifecycle/destroys.h"

#include <algorithm>

#include "docsgen/example_plugins.h"
#include "docsgen/lifecycle/runs.h"

namespace tivrak::docsgen::lifecycle {

std::string DestroyedAsDeclared(const tfplugin::value::Destroys& declared,
                                const std::vector<fakeplatform::RecordedRequest>& sent) {
  using Kind = tfplugin::value::Destroys::Kind;
  std::vector<std::string> writes;
  bool deleted = false;
  for (const fakeplatform::RecordedRequest& r : sent) {
    if (r.read) continue;
    writes.push_back(RequestText(r));
    deleted = deleted || r.method == "DELETE";
  }
  const std::string wrote = writes.empty() ? std::string(" nothing") : ":\n" + Lines(writes);
  switch (declared.kind) {
    case Kind::kUnsaid:
      return "the type does not declare what its destroy does (tfplugin/value/destroys.h); it wrote" + wrote;
    case Kind::kOnlyForgets:
      return writes.empty() ? "" : "it declares its destroy only forgets, and the destroy wrote" + wrote;
    case Kind::kDeletes:
      if (declared.by_request) {
        return !writes.empty()
                   ? ""
                   : "it declares its destroy deletes by a request, and the destroy wrote nothing";
      }
      return deleted ? ""
                     : "it declares its destroy deletes, and the destroy sent no DELETE; it wrote" + wrote;
    case Kind::kDeactivates:
      return !writes.empty() ? "" : "it declares its destroy deactivates, and the destroy wrote nothing";
    case Kind::kWritesDefaults:
      return !writes.empty() ? "" : "it declares its destroy writes defaults, and the destroy wrote nothing";
  }
  return "";
}

std::string DestroyOwnFirst(tfdriver::Driver& d, const fakeplatform::FakePlatform& fp, const std::string& cfg,
                            const TypeInfo& t) {
  // Data sources stay in both: they write nothing.
  tfdriver::State own = d.state(), others = d.state();
  bool any_other = false;
  for (const auto& [address, o] : d.state().objects()) {
    if (o.IsData()) continue;
    const bool mine = o.type == t.name;
    any_other = any_other || !mine;
    (mine ? others : own).Remove(address);
  }
  // Without the others in the state, a refresh would plan them anew and the type's own plan
  // against their unknown IDs, and the others are the type's parents, which their own sweeps
  // destroy with a refresh: each part goes as the state holds it, as a destroy without a refresh
  // plans it, the state being fresh from the walks before.
  const tfdriver::PlanOptions unread{.replace = {}, .refresh = false};
  if (any_other) d.state() = own;
  const size_t since = fp.RequestCount();
  const tfdriver::RunResult destroyed = any_other ? d.Destroy(cfg, unread) : d.Destroy(cfg);
  if (std::string h = NothingLeft(destroyed, d); !h.empty()) return h;
  const std::vector<fakeplatform::RecordedRequest> all = fp.Requests();
  const std::string undeclared =
      DestroyedAsDeclared(t.destroys, {all.begin() + std::min(since, all.size()), all.end()});
  if (!any_other) return undeclared;
  d.state() = others;
  if (std::string h = NothingLeft(d.Destroy(cfg, unread), d); !h.empty())
    return "the destroy of the others:\n" + h;
  return undeclared;
}

}  // namespace tivrak::docsgen::lifecycle
