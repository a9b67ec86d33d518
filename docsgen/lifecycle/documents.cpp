#include "docsgen/lifecycle/documents.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "base/text.h"
#include "docsgen/lifecycle/refusals.h"
#include "docsgen/lifecycle/runs.h"
#include "docsgen/lifecycle/unread_data.h"
#include "docsgen/lifecycle/values.h"
#include "docsgen/lifecycle/writes.h"
#include "testing/tfdriver/command.h"
#include "testing/tfdriver/config.h"
#include "testing/tfdriver/functions.h"

namespace tivrak::docsgen::lifecycle {

namespace value = tfplugin::value;
using Is = value::Document::Is;

// ---- the members, as a walk plays them ----

namespace {

bool Scalar(const Json& v) { return v.is_string() || v.is_number() || v.is_boolean(); }

std::vector<std::string> Tokens(const Pointer& p) {
  std::vector<std::string> out;
  for (Pointer at = p; !at.empty(); at = at.parent_pointer()) out.insert(out.begin(), at.back());
  return out;
}

bool Index(const std::string& token) {
  return !token.empty() &&
         std::all_of(token.begin(), token.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The member of `object` named `key`, exactly, else in any letter case (as the records' decoders
// match them); nullptr for none.
const Json* MemberOf(const Json& object, const std::string& key) {
  if (!object.is_object()) return nullptr;
  if (const auto it = object.find(key); it != object.end()) return &*it;
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (EqualFold(it.key(), key)) return &it.value();
  }
  return nullptr;
}

// What `doc` holds at `at`, keys matched as MemberOf matches them; nullptr where nothing is.
const Json* Find(const Json& doc, const Pointer& at) {
  const Json* here = &doc;
  for (const std::string& token : Tokens(at)) {
    if (here->is_array() && Index(token)) {
      const size_t i = std::stoul(token);
      if (i >= here->size()) return nullptr;
      here = &(*here)[i];
    } else if (!(here = MemberOf(*here, token))) {
      return nullptr;
    }
  }
  return here;
}

}  // namespace

bool HoldsAsWritten(const Json& stored, const Json& written) {
  if (written.is_object()) {
    if (!stored.is_object()) return false;
    for (auto it = written.begin(); it != written.end(); ++it) {
      const Json* s = MemberOf(stored, it.key());
      if (it.value().is_null() ? s && !s->is_null() : !s || !HoldsAsWritten(*s, it.value())) return false;
    }
    return true;
  }
  if (written.is_array()) {
    if (!stored.is_array() || stored.size() != written.size()) return false;
    for (size_t i = 0; i < written.size(); ++i) {
      if (!HoldsAsWritten(stored[i], written[i])) return false;
    }
    return true;
  }
  if (written.is_number() && stored.is_number()) return written.get<double>() == stored.get<double>();
  return stored == written;
}

bool Zero(const Json& v) {
  return v.is_null() || (v.is_boolean() && !v.get<bool>()) || (v.is_number() && v.get<double>() == 0) ||
         (v.is_string() && v.get_ref<const std::string&>().empty()) || (v.is_structured() && v.empty());
}

namespace {

// Another value than `v` for a member of `kind` (none declared: `kind` is kAny): another one its
// declaration allows, a whole number within its bounds, else what Derived gives.
std::optional<Json> OtherMemberValue(const Json& v, const value::Document& kind) {
  if (!kind.allowed.empty()) {
    for (const std::string& other : kind.allowed) {
      if (!(v.is_string() && EqualFold(v.get_ref<const std::string&>(), other))) return Json(other);
    }
    return std::nullopt;
  }
  if (v.is_number_integer() && (kind.min || kind.max)) {
    const int64_t n = v.get<int64_t>();
    if (!kind.max || n + 1 <= *kind.max) return Json(n + 1);
    if (!kind.min || n - 1 >= *kind.min) return Json(n - 1);
    return std::nullopt;
  }
  return Derived(v, nullptr);
}

struct Leveled {
  const Argument& a;
  std::vector<MemberCase>& out;

  void Add(const Pointer& at, MemberCase::How how, Json value, Json was) {
    MemberCase c{.address = a.address,
                 .where = a.where,
                 .argument = a,
                 .at = at,
                 .how = how,
                 .value = std::move(value),
                 .was = std::move(was)};
    for (const std::string& token : Tokens(at)) c.where /= token;
    out.push_back(std::move(c));
  }

  void Level(const Json& here, const Pointer& at, const value::Document* record) {
    if (here.is_array()) {
      // One element speaks for the list: its members are the same names.
      if (here.empty() || !here.front().is_object()) return;
      std::optional<value::Document> element;
      if (record && record->is == Is::kList && record->element) element = record->element();
      return Level(here.front(), at / 0, element ? &*element : nullptr);
    }
    if (!here.is_object() || DriversOwn(here)) return;
    // A family's record is the one the object names.
    std::optional<value::Document> picked;
    if (record && record->pick) picked = record->pick(here.dump());
    if (picked) record = &*picked;
    if (record && record->is != Is::kRecord) record = nullptr;
    for (auto it = here.begin(); it != here.end(); ++it) {
      const Json& v = it.value();
      if (it.key().starts_with("$") || DriversOwn(v) || !IsLiteral(v)) continue;
      const std::optional<value::DocumentMember> declared = record ? record->Member(it.key()) : std::nullopt;
      if (!declared || !declared->required) Add(at / it.key(), MemberCase::How::kRemoved, Json(), v);
      const bool values = v.is_array() && !v.empty() && std::all_of(v.begin(), v.end(), Scalar);
      if (Scalar(v) || values) {
        if (std::optional<Json> changed =
                OtherMemberValue(v, declared ? declared->kind : value::Document{})) {
          Add(at / it.key(), MemberCase::How::kChanged, *std::move(changed), v);
        }
      } else if (v.is_structured()) {
        Level(v, at / it.key(), declared ? &declared->kind : nullptr);
      }
    }
    if (!record || !record->members) return;
    for (const value::DocumentMember& m : record->members()) {
      if (MemberOf(here, m.key)) continue;
      if (std::optional<Json> made = MadeOf(m.kind))
        Add(at / m.key, MemberCase::How::kAdded, *std::move(made), Json());
    }
  }
};

}  // namespace

std::string MemberCase::Member() const {
  std::string out = argument.path;
  for (const std::string& token : Tokens(at)) out += Index(token) ? "[" + token + "]" : "." + token;
  return out;
}

std::string MemberCase::Name() const {
  static constexpr const char* kHow[] = {"removed", "changed", "added"};
  return "member of " + (first_block ? "" : address + ".") + Member() + " " + kHow[static_cast<int>(how)];
}

std::vector<MemberCase> MemberCases(const Argument& a, const Json& doc, const value::Document* record) {
  std::vector<MemberCase> out;
  Leveled{a, out}.Level(doc, Pointer(), record);
  return out;
}

std::optional<Json> MadeOf(const value::Document& kind, int depth) {
  switch (kind.is) {
    case Is::kText:
      return Json(kind.allowed.empty() ? std::string("example") : kind.allowed.front());
    case Is::kWhole: {
      int64_t n = std::max<int64_t>(1, kind.min.value_or(1));
      if (kind.max && n > *kind.max) n = *kind.max;
      return Json(n);
    }
    case Is::kNumber:
      return Json(1);
    case Is::kBool:
      return Json(true);
    case Is::kList:
    case Is::kMap: {
      if (!kind.element || depth == 0) return std::nullopt;
      std::optional<Json> e = MadeOf(kind.element(), depth - 1);
      if (!e) return std::nullopt;
      return kind.is == Is::kList ? Json::array({*std::move(e)}) : Json::object({{kMadeKey, *std::move(e)}});
    }
    case Is::kRecord: {
      if (!kind.members || depth == 0) return std::nullopt;
      const std::vector<value::DocumentMember> members = kind.members();
      Json out = Json::object();
      for (const value::DocumentMember& m : members) {
        if (!m.required) continue;
        std::optional<Json> made = MadeOf(m.kind, depth - 1);
        if (!made) return std::nullopt;
        out[m.key] = *std::move(made);
      }
      // A record that requires nothing holds its first member that makes a value.
      for (size_t i = 0; out.empty() && i < members.size(); ++i) {
        if (std::optional<Json> made = MadeOf(members[i].kind, depth - 1))
          out[members[i].key] = *std::move(made);
      }
      return out;
    }
    case Is::kAny:
      return std::nullopt;
  }
  return std::nullopt;
}

Json WithMembers(Json cfg, const std::vector<const MemberCase*>& cases) {
  std::vector<MemberEdit> members;
  for (const MemberCase* c : cases) {
    members.push_back({.argument = c->argument.where,
                       .at = c->at,
                       .value = c->how == MemberCase::How::kRemoved ? std::nullopt : std::optional(c->value)});
  }
  const std::vector<Edit> edits = MemberEdits(cfg, members);
  return Edited(std::move(cfg), edits);
}

std::string NotReadBack(const Json& stored, const std::vector<const MemberCase*>& cases) {
  std::optional<Json> doc = stored.is_string() ? DocumentIn(stored) : std::optional<Json>();
  if (!doc && stored.is_structured()) doc = stored;
  std::string out;
  for (const MemberCase* c : cases) {
    if (!doc) {
      out += c->Name() + ": the state holds no document there: " + stored.dump() + "\n";
      continue;
    }
    const Json* held = Find(*doc, c->at);
    if (c->how == MemberCase::How::kRemoved) {
      // A platform may answer a member left out with its zero.
      if (held && !held->is_null() && HoldsAsWritten(*held, c->was) && !Zero(c->was)) {
        out += c->Name() + ": the state still holds " + held->dump() + " after the apply\n";
      }
    } else if (!held || held->is_null()) {
      // A platform may leave out a member it holds as its zero.
      if (Zero(c->value)) continue;
      out += c->Name() + ": written " + c->value.dump() + ", the state holds none after the apply\n";
    } else if (!HoldsAsWritten(*held, c->value)) {
      out += c->Name() + ": written " + c->value.dump() + ", the state holds " + held->dump() +
             " after the apply\n";
    }
  }
  return out;
}

// ---- the play ----

namespace {

// How `r`, a plan or an apply of the case's member, fails to change its object: it plans nothing,
// or a replacement nothing declares of its argument.
std::string NoChange(const TypeInfo& t, const tfdriver::RunResult& r, const MemberCase& c) {
  const tfdriver::Change* change = r.FindChange(c.address);
  const tfdriver::Action action = change ? change->action : tfdriver::Action::kNoOp;
  if (action == tfdriver::Action::kNoOp) {
    return c.Name() + ": plans no change: a member the configuration adds, changes or removes is a change\n";
  }
  if (tfdriver::IsReplace(action) && !MayReplace(t, c.argument.schema)) {
    return c.Name() + ": replaces the object, which nothing declares of " + c.argument.path + "\n";
  }
  return "";
}

}  // namespace

DocumentMembers::DocumentMembers(const TypeInfo& t, const std::vector<std::string>& addresses,
                                 tfdriver::Driver& d, const testing::fakeplatform::FakePlatform& fp,
                                 std::string cfg, Hooks hooks)
    : t_(t),
      d_(d),
      fp_(fp),
      cfg_(std::move(cfg)),
      check_(std::move(hooks.check)),
      forget_heard_(std::move(hooks.forget_heard)) {
  const Json run = Json::parse(cfg_);
  for (const std::string& address : addresses) {
    const std::optional<Pointer> body = BodyAt(run, address);
    if (!body) continue;
    for (const Argument& a : WrittenArguments(t, run.at(*body), *body, address)) {
      // A text with references in it is no document to change member by member.
      if (a.shape.form != Shape::Form::kValue || !IsLiteral(a.value)) continue;
      const std::optional<Json> doc = DocumentIn(a.value);
      if (!doc) continue;
      const auto declared = t.documents.find(a.schema);
      const std::optional<value::Document> record =
          declared == t.documents.end() ? std::nullopt : std::optional(declared->second());
      if (!record) undeclared_.push_back(address == addresses.front() ? a.path : address + "." + a.path);
      for (MemberCase& c : MemberCases(a, *doc, record ? &*record : nullptr)) {
        c.first_block = address == addresses.front();
        c.declared = record.has_value();
        cases_.push_back(std::move(c));
      }
    }
  }
  for (const MemberCase& c : cases_) pointers_.push_back(&c);
}

bool Apart(const MemberCase& a, const MemberCase& b) {
  return a.how == MemberCase::How::kAdded && b.how == MemberCase::How::kAdded && a.address == b.address &&
         a.where.parent_pointer() == b.where.parent_pointer();
}

std::string DocumentMembers::Played(const std::vector<const MemberCase*>& batch, std::string* did) {
  const std::string next = WithMembers(Json::parse(cfg_), batch).dump();
  // A member the last play left in the state, played again (removed, then changed to what its
  // absence means), would be held to a change from that play's value: the configuration the changes
  // left is put back first, so that what this play changes is what it plays.
  const auto place = [](const MemberCase* c) { return std::pair{c->address, c->where.to_string()}; };
  if (std::any_of(batch.begin(), batch.end(),
                  [&](const MemberCase* c) { return left_.count(place(c)) > 0; })) {
    (void)d_.Apply(cfg_, {.replace = {}, .refresh = stale_});
    stale_ = false;
    left_.clear();
  }
  size_t since = fp_.RequestCount();
  // After the changes or a batch that passed, the state agrees with the platform: the apply needs no
  // refresh before it. After one that failed, what it wrote is read first.
  const tfdriver::RunResult run = d_.Apply(next, {.replace = {}, .refresh = stale_});
  const std::vector<testing::fakeplatform::RecordedRequest> writes = WritesOf(fp_, since);
  // An apply refused before anything was written (each write it tried refused) left the state and
  // the platform as they were.
  const bool refused =
      std::all_of(writes.begin(), writes.end(),
                  [](const testing::fakeplatform::RecordedRequest& w) { return w.status >= 400; });
  stale_ = run.ok() || !refused;
  if (!run.ok()) {
    const MemberCase& c = *batch.front();
    // A declared rule may refuse a member's value, as it refuses an argument's.
    if (batch.size() == 1 && RefusedByRule(run, c.argument, !writes.empty(), t_.declared)) {
      *did = "refused by a declared rule";
      return "";
    }
    // Where no record says which members a document needs and which values they take, the
    // platform's refusal of one left out or changed, before anything is written, is its answer.
    const std::vector<tfdriver::Problem> errors = run.Errors();
    if (batch.size() == 1 && !c.declared && c.how != MemberCase::How::kAdded && refused && !errors.empty() &&
        std::all_of(errors.begin(), errors.end(),
                    [&](const tfdriver::Problem& e) { return e.address == c.address; })) {
      *did = "refused at apply, as no declared record tells: " + errors.front().summary;
      forget_heard_();  // an API client's check that refused it is that answer
      return "";
    }
    return "applying it failed:\n" + PlacedByNoRule(run, t_.declared) + run.Report();
  }
  std::string out;
  for (const MemberCase* c : batch) {
    out += NoChange(t_, run, *c);
    if (c->how == MemberCase::How::kRemoved) {
      if (writes.empty()) out += c->Name() + ": sent nothing\n";
    } else {
      const Needle needle = ChangedPart(c->was, c->value, c->at.back());
      if (Scalar(needle.value) && !Carries(writes, needle)) {
        out += c->Name() + ": sent no write that carries " + needle.value.dump() + "\n";
      }
    }
  }
  if (!out.empty()) return out + run.Report();
  // The plan after it reads each object (its refresh), which is what the members are held to.
  since = fp_.RequestCount();
  const tfdriver::RunResult planned = d_.Plan(next);
  if (!planned.ok()) return "the plan after it:\n" + planned.Report();
  for (const MemberCase* c : batch) {
    const tfdriver::Change* read = planned.FindChange(c->address);
    out += NotReadBack(read ? StoredAt(read->before, c->argument) : Json(), {c});
  }
  if (!out.empty()) return out;
  out = NotEmpty(planned, "the plan after it") + Wrote(fp_, since, "the plan after it");
  // What passed is in the state now, in place of what the last play that passed left there.
  if (out.empty()) {
    left_.clear();
    for (const MemberCase* c : batch) left_.insert(place(c));
  }
  return out;
}

std::vector<const MemberCase*> DocumentMembers::Planned() {
  // A batch's plan would show its object changed by any one of its members: each is planned alone,
  // on the state as `cfg` left it, without applying.
  const Json base = WithoutUnreadData(Json::parse(cfg_));
  std::vector<const MemberCase*> out;
  for (const MemberCase* c : pointers_) {
    // A changed member shows in its batch's write, which carries it or not; one added or removed
    // may be sent only with the others, so only its plan alone tells.
    if (c->how == MemberCase::How::kChanged) {
      out.push_back(c);
      continue;
    }
    const size_t since = fp_.RequestCount();
    const tfdriver::RunResult r = d_.Plan(WithMembers(base, {c}).dump(), {.replace = {}, .refresh = false});
    std::string failure = Wrote(fp_, since, "its plan");
    if (failure.empty() && !r.ok()) {
      if (RefusedByRule(r, c->argument, false, t_.declared)) {
        lines_.emplace_back(c->Name(), "refused by a declared rule");
        continue;
      }
      failure = "its plan failed:\n" + PlacedByNoRule(r, t_.declared) + r.Report();
    }
    if (failure.empty()) failure = NoChange(t_, r, *c);
    // A member written as its zero, left out, may mean the same to the platform.
    const tfdriver::Change* change = r.FindChange(c->address);
    if (r.ok() && (!change || change->action == tfdriver::Action::kNoOp) &&
        c->how == MemberCase::How::kRemoved && Zero(c->was)) {
      lines_.emplace_back(c->Name(), "plans no change: it was written as its zero (" + c->was.dump() + ")");
      continue;
    }
    if (failure.empty()) {
      out.push_back(c);
    } else {
      check_(c->Name(), failure + (r.ok() ? r.Report() : ""));
    }
  }
  return out;
}

bool DocumentMembers::AtOnce(const std::vector<const MemberCase*>& batch) {
  std::string did = "sent, read back as written, planned empty";
  if (!Played(batch, &did).empty()) {
    forget_heard_();  // the halves are played again, and say what failed
    return false;
  }
  stale_ = false;
  for (const MemberCase* c : batch) lines_.emplace_back(c->Name(), did);
  return true;
}

std::string DocumentMembers::Alone(const MemberCase& c) {
  std::string did = "sent, read back as written, planned empty";
  std::string failure = Played({&c}, &did);
  if (failure.empty()) {
    stale_ = false;
    lines_.emplace_back(c.Name(), did);
    return "";
  }
  return failure;
}

}  // namespace tivrak::docsgen::lifecycle
