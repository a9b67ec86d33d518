#include "docsgen/lifecycle/destroys.h"

#include <algorithm>
#include <string_view>

#include "base/text.h"
#include "docsgen/example_plugins.h"
#include "docsgen/lifecycle/runs.h"

namespace tivrak::docsgen::lifecycle {

namespace {

using Step = tfplugin::value::Destroys::Step;

// Whether `path` has the segments of `pattern`, a `*` standing for any one.
bool OnPath(std::string_view pattern, std::string_view path) {
  const std::vector<std::string> want = Split(pattern, "/"), got = Split(path, "/");
  if (want.size() != got.size()) return false;
  for (size_t i = 0; i < want.size(); ++i) {
    if (want[i] != "*" && want[i] != got[i]) return false;
  }
  return true;
}

bool Matches(const Step& s, const fakeplatform::RecordedRequest& r) {
  return r.method == s.method && OnPath(s.path, r.path);
}

bool AnyStep(const std::vector<Step>& steps, const fakeplatform::RecordedRequest& r) {
  return std::any_of(steps.begin(), steps.end(), [&r](const Step& s) { return Matches(s, r); });
}

std::string StepText(const Step& s) { return "\"" + s.method + " " + s.path + "\" (" + s.sentence + ")"; }

// Where the declared steps are not sent in their order before `writes[closing]`, the request they
// go before (`closing`, "the DELETE"), how they are not.
std::string StepsBefore(const std::vector<Step>& steps,
                        const std::vector<fakeplatform::RecordedRequest>& writes, size_t closing,
                        const std::string& what, StepsDue due) {
  size_t from = 0;
  for (size_t k = 0; k < steps.size(); ++k) {
    const Step& s = steps[k];
    auto at = [&](size_t begin, size_t end) {
      for (size_t i = begin; i < end && i < writes.size(); ++i) {
        if (Matches(s, writes[i])) return i;
      }
      return writes.size();
    };
    if (const size_t i = at(from, closing); i < closing) {
      from = i + 1;
      continue;
    }
    if (at(closing, writes.size()) < writes.size())
      return "its declared step " + StepText(s) + " went out after " + what;
    if (k > 0 && at(0, from) < from) {
      return "its declared step " + StepText(s) + " went out before " + StepText(steps[k - 1]) +
             ", declared ahead of it";
    }
    if (due == StepsDue::kEvery) return "its declared step " + StepText(s) + " was not sent before " + what;
  }
  return "";
}

}  // namespace

std::string DestroyedAsDeclared(const tfplugin::value::Destroys& declared,
                                const std::vector<fakeplatform::RecordedRequest>& sent, StepsDue due) {
  using Kind = tfplugin::value::Destroys::Kind;
  std::vector<fakeplatform::RecordedRequest> writes;
  for (const fakeplatform::RecordedRequest& r : sent) {
    if (!r.read) writes.push_back(r);
  }
  std::vector<std::string> shown;
  for (const fakeplatform::RecordedRequest& r : writes) shown.push_back(RequestText(r));
  const std::string wrote = writes.empty() ? std::string(" nothing") : ":\n" + Lines(shown);
  // The request the declared steps go before: the last DELETE that is none of them where it
  // deletes by a DELETE, the last other write where it writes.
  const bool by_delete = declared.kind == Kind::kDeletes && !declared.by_request;
  size_t closing = writes.size();
  for (size_t i = writes.size(); i-- > 0;) {
    if ((!by_delete || writes[i].method == "DELETE") && !AnyStep(declared.before, writes[i])) {
      closing = i;
      break;
    }
  }
  const bool closed = closing < writes.size();
  const std::string beside = declared.before.empty() ? "" : " beside its declared steps";
  switch (declared.kind) {
    case Kind::kUnsaid:
      return "the type does not declare what its destroy does (tfplugin/value/destroys.h); it wrote" + wrote;
    case Kind::kOnlyForgets:
      return writes.empty() ? "" : "it declares its destroy only forgets, and the destroy wrote" + wrote;
    case Kind::kDeletes:
      if (declared.by_request && !closed) {
        return "it declares its destroy deletes by a request, and the destroy wrote nothing" + beside +
               (writes.empty() ? std::string() : "; it wrote" + wrote);
      }
      if (!closed)
        return "it declares its destroy deletes, and the destroy sent no DELETE" + beside + "; it wrote" +
               wrote;
      break;
    case Kind::kDeactivates:
    case Kind::kWritesDefaults:
      if (!closed) {
        return std::string("it declares its destroy ") +
               (declared.kind == Kind::kDeactivates ? "deactivates" : "writes defaults") +
               ", and the destroy wrote nothing" + beside +
               (writes.empty() ? std::string() : "; it wrote" + wrote);
      }
      break;
  }
  const std::string what = by_delete ? "the DELETE" : "the write it declares";
  if (std::string late = StepsBefore(declared.before, writes, closing, what, due); !late.empty()) {
    return late + "; it wrote" + wrote;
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
  const std::string undeclared = DestroyedAsDeclared(
      t.destroys, {all.begin() + std::min(since, all.size()), all.end()}, StepsDue::kThoseSent);
  if (!any_other) return undeclared;
  d.state() = others;
  if (std::string h = NothingLeft(d.Destroy(cfg, unread), d); !h.empty())
    return "the destroy of the others:\n" + h;
  return undeclared;
}

}  // namespace tivrak::docsgen::lifecycle
