/*
 * Prepares configurations for walks that make a type's steps fail, and tells from the fake
 * platform's recorded requests what those steps did. Configurations are cut down on a copy, by
 * following references between block addresses. Requests are compared by the shape of their paths,
 * and a read is tied to an object by matching its path, query or body with what earlier requests
 * sent or were answered. A forwarding server notes how many requests were recorded before and
 * after each apply of one type, so that a walk can tell that type's own requests from the rest.
 */
#include "docsgen/lifecycle/failures.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "base/text.h"
#include "docsgen/references.h"
#include "tfplugin/server/forwarding.h"

namespace tivrak::docsgen::lifecycle {

namespace fakeplatform = testing::fakeplatform;

namespace {

// Every block of `cfg` under "resource" and "data" as (kind, type, name), whichever of
// Terraform's JSON forms holds it.
struct BlockAt {
  std::string kind, type, name;
  std::string Address() const { return (kind == "data" ? "data." : "") + type + "." + name; }
};
std::vector<BlockAt> BlocksOf(const Json& cfg) {
  std::vector<BlockAt> out;
  for (const char* kind : {"resource", "data"}) {
    if (!cfg.contains(kind)) continue;
    for (const auto& [type, named] : cfg.at(kind).items()) {
      const auto add = [&](const Json& blocks) {
        // Copies the names, so callers may erase from the configuration while they go through the
        // result.
        for (const auto& [name, body] : blocks.items()) out.push_back({kind, type, name});
      };
      if (named.is_array()) {
        for (const Json& each : named) add(each);
      } else {
        add(named);
      }
    }
  }
  return out;
}

// `b` must come from BlocksOf on this configuration, since the [] lookups would add a missing kind
// or type. In the array form the name is erased from each element, and an element left empty
// stays.
void Erase(Json& cfg, const BlockAt& b) {
  Json& named = cfg[b.kind][b.type];
  if (named.is_array()) {
    for (Json& each : named) each.erase(b.name);
  } else {
    named.erase(b.name);
  }
}

bool HoldsDigit(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// An API's version ("v1") names no object.
bool IsAPIVersion(const std::string& s) {
  return s.size() > 1 && s[0] == 'v' && std::all_of(s.begin() + 1, s.end(), ::isdigit);
}

// Integers are kept as text, so an ID answered as 1000 matches the path segment "1000". Member
// names, fractions, booleans and nulls are left out.
void ValuesIn(const nlohmann::json& v, std::set<std::string>& out) {
  if (v.is_string()) out.insert(v.get<std::string>());
  if (v.is_number_integer()) out.insert(v.dump());
  if (v.is_structured()) {
    for (const auto& e : v) ValuesIn(e, out);
  }
}

std::string Decoded(const std::string& segment) {
  std::string out;
  for (size_t i = 0; i < segment.size(); ++i) {
    // "a%2Fb" becomes "a/b"; a "%" without two hex digits after it is copied as it is.
    if (segment[i] == '%' && i + 2 < segment.size() && std::isxdigit(segment[i + 1]) &&
        std::isxdigit(segment[i + 2])) {
      out += static_cast<char>(std::stoi(segment.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += segment[i];
    }
  }
  return out;
}

}  // namespace

// Keeps of `type` the block at `keep` and the blocks it needs, and drops the other resources of
// the type with whatever depends on them or on `keep`. With an empty `keep`, every resource of the
// type goes.
Json OneUse(const Json& cfg, const std::string& type, const std::string& keep) {
  Json out = cfg;
  // An output could refer to a block that is removed below.
  out.erase("output");
  // The type's blocks the kept one refers to, and what they refer to, are its parents.
  std::set<std::string> needed;
  for (std::vector<std::string> next = {keep}; !next.empty();) {
    const std::string a = next.back();
    next.pop_back();
    // An address seen before is skipped, so references in a circle end.
    if (a.empty() || !needed.insert(a).second) continue;
    if (const std::optional<Pointer> body = BodyAt(out, a)) {
      for (const std::string& ref : ReferencesIn(out.at(*body).dump())) next.push_back(ref);
    }
  }
  std::set<std::string> gone;
  for (const BlockAt& b : BlocksOf(out)) {
    if (b.kind == "resource" && b.type == type && !needed.count(b.Address())) gone.insert(b.Address());
  }
  // A dependent of the type's blocks, the kept one too, and what depends on it in turn.
  std::set<std::string> own = gone;
  // `keep` joins `own` but not `gone`: its dependents go while it stays.
  if (!keep.empty()) own.insert(keep);
  // Repeated until a pass finds nothing new, since a dependent may be listed before the block it
  // depends on. If a refers to b and b to `keep`, the first pass takes b and the second a.
  for (bool more = true; more;) {
    more = false;
    for (const BlockAt& b : BlocksOf(out)) {
      const std::string a = b.Address();
      if (gone.count(a) || a == keep) continue;
      const std::optional<Pointer> body = BodyAt(out, a);
      if (!body) continue;
      for (const std::string& ref : ReferencesIn(out.at(*body).dump())) {
        if (!own.count(ref)) continue;
        gone.insert(a);
        own.insert(a);
        more = true;
        break;
      }
    }
  }
  for (const BlockAt& b : BlocksOf(out)) {
    if (gone.count(b.Address())) Erase(out, b);
  }
  return out;
}

// Takes out this block alone; references to it stay, and an unknown address changes nothing.
Json WithoutBlock(Json cfg, const std::string& address) {
  for (const BlockAt& b : BlocksOf(cfg)) {
    if (b.Address() == address) Erase(cfg, b);
  }
  return cfg;
}

// "v1/apps/app_12" becomes "v1/apps/{}". An identifier without a digit is kept as written, so two
// such paths have different shapes.
std::string PathShape(const std::string& path) {
  std::string out;
  const std::vector<std::string> segments = Split(path, "/");
  for (size_t i = 0; i < segments.size(); ++i) {
    const std::string& s = segments[i];
    out += (i ? "/" : "") + (HoldsDigit(s) && !IsAPIVersion(s) ? "{}" : s);
  }
  return out;
}

std::string WriteShape(const fakeplatform::RecordedRequest& r) { return r.method + " " + PathShape(r.path); }

std::vector<fakeplatform::RecordedRequest> MadeAgain(
    const std::vector<fakeplatform::RecordedRequest>& taken,
    const std::vector<fakeplatform::RecordedRequest>& retry) {
  // Only creates that succeeded count: repeating a refused POST makes nothing twice. The method is
  // part of the key, so a PUT in the retry never matches.
  std::set<std::string> made;
  for (const fakeplatform::RecordedRequest& w : taken) {
    if (w.method == "POST" && w.status >= 200 && w.status < 300) made.insert(WriteShape(w) + " " + w.body);
  }
  std::vector<fakeplatform::RecordedRequest> out;
  for (const fakeplatform::RecordedRequest& w : retry) {
    if (made.count(WriteShape(w) + " " + w.body)) out.push_back(w);
  }
  return out;
}

// Goes through the requests in order: each successful GET is first matched with the lists answered
// before it, then becomes a list itself if its answer is JSON.
std::vector<MemberRead> MemberReads(const std::vector<fakeplatform::RecordedRequest>& requests) {
  std::vector<MemberRead> out;
  struct Listed {
    std::string path, raw_path;
    std::set<std::string> values;  // what it answered
    std::string first{};           // the member of it read first
  };
  std::vector<Listed> lists;
  const auto ok = [](const fakeplatform::RecordedRequest& r) {
    return r.method == "GET" && r.status >= 200 && r.status < 300;
  };
  for (const fakeplatform::RecordedRequest& r : requests) {
    if (!ok(r)) continue;
    // Every read under a list that names, by a segment below it, what the list answered reads that
    // member: the member itself, or what it holds (a version's content). Each segment as sent,
    // decoded: a key may hold a "/" of its own.
    Listed* under = nullptr;
    std::string name;
    for (Listed& l : lists) {
      // The longest list path wins, so a version's read counts for the list of versions rather
      // than the list of apps above it. Of equal paths the earlier stays, and with it the member
      // it was first read for.
      if (!r.raw_path.starts_with(l.raw_path + "/") || (under && l.path.size() <= under->path.size()))
        continue;
      for (const std::string& segment : Split(r.raw_path.substr(l.raw_path.size() + 1), "/")) {
        if (const std::string decoded = Decoded(segment); !decoded.empty() && l.values.count(decoded)) {
          under = &l;
          name = decoded;
          break;
        }
      }
    }
    // Only the first member read under a list is followed. If /apps answered a and b, reads of
    // /apps/a, /apps/b and /apps/a/versions give the first and the third.
    if (under && (under->first.empty() || under->first == name)) {
      under->first = name;
      out.push_back({under->path, r.path, name});
    }
    const nlohmann::json answer = nlohmann::json::parse(r.answer, nullptr, false);
    if (answer.is_discarded()) continue;
    std::set<std::string> values;
    ValuesIn(answer, values);
    // Added last, because growing the vector may move the element `under` points to.
    lists.push_back({r.path, r.raw_path, std::move(values)});
  }
  return out;
}

bool ReadsTheObject(const MemberRead& m, const std::vector<std::string>& ids) {
  std::set<std::string> parts(ids.begin(), ids.end());
  // An ID already in the list's path is a parent's. For the list /apps/7/versions and the member
  // /apps/7/versions/3, the IDs 7 and 3 match by 3, while 7 alone does not match.
  for (const std::string& segment : Split(m.list, "/")) parts.erase(segment);
  // The min keeps substr from throwing when the member's path is the shorter.
  const std::vector<std::string> below =
      Split(m.member.substr(std::min(m.member.size(), m.list.size())), "/");
  return std::any_of(below.begin(), below.end(), [&](const std::string& s) { return parts.count(s) > 0; });
}

std::string RefusalUnreported(const tfdriver::RunResult& r, const std::string& address) {
  if (r.ok()) return "succeeded though the platform refused one of its writes";
  for (const tfdriver::Problem& e : r.Errors()) {
    // An error without an address may be the refusal; one at another block is not.
    if (!e.address.empty() && e.address != address) continue;
    const std::string text = e.summary + "\n" + e.detail;
    if (text.find(fakeplatform::FakePlatform::kRefusalDetail) != std::string::npos ||
        text.find("400") != std::string::npos || ToLowerASCII(text).find("bad request") != std::string::npos)
      return "";
  }
  return "failed without the platform's refusal at " + address + ":\n" + r.Report();
}

namespace {

// Passes every call on, and notes the span of requests around each apply of `type_`. Creates,
// updates and destroys all come through ApplyResourceChange. It holds the platform by reference,
// so the platform must outlive it.
class Watcher final : public tfplugin::server::ForwardingServer {
 public:
  Watcher(std::shared_ptr<tfplugin::server::ProviderServer> inner, const fakeplatform::FakePlatform& fp,
          std::string type, std::shared_ptr<OwnApplies> into)
      : ForwardingServer(std::move(inner)), fp_(fp), type_(std::move(type)), into_(std::move(into)) {}

  tfplugin::server::ApplyResourceChangeResponse ApplyResourceChange(
      const Context& ctx, const tfplugin::server::ApplyResourceChangeRequest& req) override {
    if (req.type_name != type_) return ForwardingServer::ApplyResourceChange(ctx, req);
    // Runs before the count is taken, so requests made by the waiting callback stay outside the
    // span.
    into_->Began();
    const size_t from = fp_.RequestCount();
    tfplugin::server::ApplyResourceChangeResponse r = ForwardingServer::ApplyResourceChange(ctx, req);
    into_->Ended({from, fp_.RequestCount()});
    return r;
  }

 private:
  const fakeplatform::FakePlatform& fp_;
  std::string type_;
  std::shared_ptr<OwnApplies> into_;
};

}  // namespace

// True when the read's path is a write's own or lies below a PUT's, PATCH's or DELETE's, when it
// shares an ID with a write's path, or when something it names was sent or answered by a write.
bool ReadsWhatWasMade(const fakeplatform::RecordedRequest& read,
                      const std::vector<fakeplatform::RecordedRequest>& writes) {
  std::set<std::string> answered, written;
  for (const fakeplatform::RecordedRequest& w : writes) {
    // A POST makes a member of the collection it names, which the ID it is answered with names.
    if (read.path == w.path || (w.method != "POST" && read.path.starts_with(w.path + "/"))) return true;
    for (const std::string& s : Split(w.path, "/")) written.insert(s);
    for (const std::string* text : {&w.answer, &w.body}) {
      const nlohmann::json sent = nlohmann::json::parse(*text, nullptr, false);
      if (!sent.is_discarded()) ValuesIn(sent, answered);
    }
  }
  // A link an answer gives ("/edgehostnames/ehn_1000?contractId=...") names what it made by its segments.
  std::set<std::string> linked;
  for (const std::string& v : answered) {
    if (!v.starts_with("/")) continue;
    // Cut at the "?", so the query does not stick to the last segment.
    for (const std::string& s : Split(v.substr(0, v.find('?')), "/")) linked.insert(s);
  }
  answered.insert(linked.begin(), linked.end());
  // A segment of a path a write names too names the API or a collection, not what was made, but
  // for an ID.
  std::vector<std::string> named;
  for (const std::string& s : Split(read.path, "/")) {
    // After a POST to /apps/7/versions, a read of /apps/7/hosts counts through the 7, while "apps"
    // alone says nothing.
    if (HoldsDigit(s) && !IsAPIVersion(s) && written.count(s)) return true;
    if (!written.count(s)) named.push_back(s);
  }
  for (const auto& [key, value] : read.QueryValues()) named.push_back(value);
  // What a search or a check sent as a POST names in its body: a name a write sent or was answered
  // with (a word of three letters or more, that is no switch).
  std::set<std::string> in_body;
  const nlohmann::json body = nlohmann::json::parse(read.body, nullptr, false);
  if (!body.is_discarded()) ValuesIn(body, in_body);
  for (const std::string& v : in_body) {
    if (v.size() >= 3 && v != "true" && v != "false") named.push_back(v);
  }
  return std::any_of(named.begin(), named.end(), [&](const std::string& s) {
    return !s.empty() && !IsAPIVersion(s) && answered.count(s);
  });
}

std::function<std::shared_ptr<tfplugin::server::ProviderServer>()> OwnApplies::Watching(
    std::shared_ptr<tfplugin::server::ProviderServer> inner, const fakeplatform::FakePlatform& fp,
    std::string type, std::shared_ptr<OwnApplies> into) {
  // Each call makes a new Watcher over the same inner server, and all of them record into the same
  // `into`. The platform is captured by address and must outlive the factory.
  return [inner = std::move(inner), fp = &fp, type = std::move(type), into = std::move(into)] {
    return std::make_shared<Watcher>(inner, *fp, type, into);
  };
}

// Replaces a callback that has not run yet.
void OwnApplies::BeforeNext(std::function<void()> before) {
  std::lock_guard hold(mu_);
  before_ = std::move(before);
}

std::vector<OwnApplies::Span> OwnApplies::spans() const {
  std::lock_guard hold(mu_);
  return spans_;
}

void OwnApplies::Began() {
  std::function<void()> before;
  {
    std::lock_guard hold(mu_);
    // Taken out under the lock, so that it runs before one apply only.
    before = std::exchange(before_, nullptr);
  }
  // Called without the lock, so the callback may itself call BeforeNext or spans.
  if (before) before();
}

void OwnApplies::Ended(Span s) {
  std::lock_guard hold(mu_);
  // Spans stand in the order the applies ended, which may differ from the order they began when
  // applies overlap.
  spans_.push_back(s);
}

}  // namespace tivrak::docsgen::lifecycle
