/*
 * Pairs literal arguments with another value, builds configurations from those pairs, and plays
 * changes through a driver to see whether arguments left out keep what the state held.
 * ChangesBesideKept chooses the changes, and NotKeptThroughAChange applies them one on top of the
 * other, checking the recorded writes with ResetBy and the state with NotKept. The checks report
 * by string: empty means nothing to report, otherwise the text says what went wrong.
 */
#include "docsgen/lifecycle/changes.h"

#include <algorithm>
#include <set>

#include "base/text.h"

#include "docsgen/lifecycle/documents.h"
#include "docsgen/lifecycle/edits.h"
#include "docsgen/lifecycle/runs.h"
#include "docsgen/lifecycle/values.h"
#include "docsgen/lifecycle/writes.h"

namespace tivrak::docsgen::lifecycle {

std::vector<Changeable> ChangeablesAt(const TypeInfo& t, const Json& run, const std::string& address,
                                      const Given& given, const std::string& first) {
  std::vector<Changeable> out;
  for (Argument& a : ArgumentsAt(run, address)) {
    // The argument is moved into the result here, so everything below reads its fields from c and
    // not from a.
    Changeable c{std::move(a)};
    c.name = address == first ? c.path : address + "." + c.path;
    // A given value equal to the written one would change nothing, so it falls through to Derived:
    // written "n" with "m" given becomes "m", but with "n" given it takes a derived value.
    if (const auto g = given.find({c.address, c.path}); g != given.end() && g->second != c.value) {
      c.changed = g->second;
    } else {
      c.changed = Derived(c.value, FactsOf(t, c.schema));
    }
    out.push_back(std::move(c));
  }
  return out;
}

std::vector<Late> AsCreated(const std::vector<const Changeable*>& group) {
  std::vector<Late> out;
  for (const Changeable* a : group) out.push_back(a->AsCreated());
  return out;
}

Json WithChanges(Json cfg, const std::vector<const Changeable*>& group) {
  for (const Changeable* a : group) {
    if (a->changed) cfg[a->where] = *a->changed;
  }
  return cfg;
}

Json Flipped(const Json& now, const std::vector<const Changeable*>& group) {
  Json out = now;
  // With 1 written and 2 as the change, 1 becomes 2, and 2 or anything else becomes 1. The changed
  // value is dereferenced unchecked, so an argument without one may be passed only where the
  // configuration does not hold its written value.
  for (const Changeable* a : group) out[a->where] = now.at(a->where) == a->value ? *a->changed : a->value;
  return out;
}

std::vector<std::pair<Argument, Json>> ChangesBeside(std::vector<Argument> arguments, const TypeInfo& t,
                                                     const Given& given, const std::vector<Pointer>& apart,
                                                     bool in_place) {
  std::vector<std::pair<Argument, Json>> out;
  for (Argument& a : arguments) {
    if (NeverReceived(t, a.schema) || (in_place && MayReplace(t, a.schema))) continue;
    // Tested both ways round: with /origin/0/port set apart, a change of /origin is dropped too,
    // since it would rewrite the port inside it.
    const bool touched = std::any_of(apart.begin(), apart.end(), [&](const Pointer& p) {
      return Within(a.where, p) || Within(p, a.where);
    });
    if (touched) continue;
    const auto g = given.find({a.address, a.path});
    std::optional<Json> changed =
        g != given.end() ? std::optional(g->second) : Derived(a.value, FactsOf(t, a.schema));
    if (changed) out.emplace_back(std::move(a), std::move(*changed));
  }
  return out;
}

std::string NotKept(const tfplugin::value::Value& object, const Argument& a, const Json& before) {
  const Json now = StoredAt(object, a);
  const auto document = [](const Json& v) {
    return v.is_string() ? Json::parse(v.get<std::string>(), nullptr, false) : Json(Json::value_t::discarded);
  };
  // Only an object or array counts as a document. Text that does not parse comes back discarded
  // instead of throwing, and text such as "12" parses to a bare number, so both must match
  // exactly.
  const Json held = document(before);
  if (now == before || (held.is_structured() && HoldsAsWritten(document(now), held))) return "";
  return a.path + " left out is not kept: stored " + before.dump() + ", then " + now.dump() + "\n";
}

std::vector<std::pair<Argument, Json>> ChangesBesideKept(const std::vector<Argument>& arguments,
                                                         const std::vector<Argument>& every,
                                                         const TypeInfo& t, const Given& given,
                                                         const Given& given_every,
                                                         const std::vector<LeftOutArgument>& left) {
  std::vector<Pointer> apart;
  std::set<std::string> ending;
  for (const LeftOutArgument& l : left) {
    apart.push_back(l.argument->where);
    // Keyed by the left-out argument's schema path: where "note" maps to "version", a change of
    // version is barred while note is left out.
    if (const auto w = t.sent_with.find(l.argument->schema); w != t.sent_with.end()) {
      ending.insert(w->second.begin(), w->second.end());
    }
  }
  std::vector<Argument> unwritten;
  for (const Argument& a : every) {
    // Requiring a second configuration's value here means ChangesBeside finds one for each of
    // these and never derives one for an argument the example does not write.
    if (!a.written && a.within.empty() && given_every.count({a.address, a.path})) unwritten.push_back(a);
  }
  std::vector<std::pair<Argument, Json>> out = ChangesBeside(arguments, t, given, apart, true);
  for (auto& c : ChangesBeside(std::move(unwritten), t, given_every, apart, true)) {
    out.push_back(std::move(c));
  }
  // Done after both lists are joined, so it bars written and unwritten arguments alike.
  std::erase_if(out, [&](const auto& c) { return ending.count(c.first.schema) > 0; });
  return out;
}

std::string ResetBy(const std::vector<fakeplatform::RecordedRequest>& writes,
                    const std::vector<LeftOutArgument>& left) {
  for (const LeftOutArgument& l : left) {
    const std::string& schema = l.argument->schema;
    // The last step of the schema path: "origin.port" gives "port". Without a dot, rfind returns
    // npos, which plus one wraps to 0 and keeps the whole path.
    const std::string name = schema.substr(schema.rfind('.') + 1);
    if (const std::optional<Json> v = SentOtherwise(writes, name, l.held, SentUnder(l.set_by, name))) {
      return "sent " + l.argument->path + " as " + v->dump() + ", not the " + l.held.dump() +
             " it keeps left out:\n" + Shown(writes);
    }
  }
  return "";
}

std::string NotKeptThroughAChange(tfdriver::Driver& d, const fakeplatform::FakePlatform& fp, const Json& cfg,
                                  const std::vector<std::pair<Argument, Json>>& beside,
                                  const std::vector<LeftOutArgument>& left, std::string* through) {
  // A copy, because the held values are replaced below when a plan lets the platform move them.
  std::vector<LeftOutArgument> kept = left;
  const auto object = [&](const LeftOutArgument& l) {
    return d.StateValue(l.argument->address).value_or(tfplugin::value::Value());
  };
  const auto lost = [&] {
    std::string out;
    for (const LeftOutArgument& l : kept) out += NotKept(object(l), *l.argument, l.held);
    return out;
  };
  through->clear();
  // Checked before any change is played, so a value already lost is not blamed on one.
  if (std::string h = lost(); !h.empty()) return h;
  // A change may send the object's values but not all of them (a rename alone): the next one may.
  std::vector<fakeplatform::RecordedRequest> writes;
  const auto carried = [&] {
    return std::all_of(kept.begin(), kept.end(), [&](const LeftOutArgument& l) {
      // A zero value counts as carried without looking for it in the writes, so it does not keep
      // the loop going.
      return Zero(l.held) || Carries(writes, ChangedPart(Json(), l.held, l.argument->path));
    });
  };
  Json sent = cfg;
  std::string failed;  // the first change's failure, where none applies
  std::vector<std::string> applied;
  for (const auto& [argument, value] : beside) {
    // After the example's first change that applies, only what its second configuration adds:
    // one that writes what another leaves alone (a version beside a rename).
    if (!applied.empty() && argument.written) continue;
    // Built on the last configuration that applied. A failed change never reaches sent, so its
    // value is not carried into the next try.
    Json next = sent;
    next[argument.where] = value;
    // Counted before the apply, so that WritesOf returns this change's requests and not those of
    // earlier ones.
    const size_t since = fp.RequestCount();
    const tfdriver::RunResult r = d.Apply(next.dump());
    const std::string what = "a change of " + argument.path + " beside it";
    // What its plan says the platform may move is kept as the platform holds it from now on.
    std::vector<LeftOutArgument> unmoved;
    for (LeftOutArgument& l : kept) {
      const tfdriver::Change* c = r.FindChange(l.argument->address);
      if (c && UnknownAt(c->after, *l.argument)) {
        // Updates kept through the reference, so later rounds and the final check compare with the
        // new value. This round's checks run on unmoved alone, which leaves this argument out.
        l.held = StoredAt(object(l), *l.argument);
      } else {
        unmoved.push_back(l);
      }
    }
    // Its writes send each as it is kept, also where the change fails after them.
    const std::vector<fakeplatform::RecordedRequest> sent_now = WritesOf(fp, since);
    // The writes and then the state are checked before the failure is looked at, so a change that
    // fails after resetting a value is reported as a reset.
    if (std::string h = ResetBy(sent_now, unmoved); !h.empty()) return what + " " + h;
    for (const LeftOutArgument& l : unmoved) {
      if (std::string h = NotKept(object(l), *l.argument, l.held); !h.empty()) return what + ": " + h;
    }
    // A change refused (a declared rule's, or the platform's of that change) sent nothing of the
    // values: the next one may.
    if (std::string h = Failed(r); !h.empty()) {
      if (failed.empty()) failed = what + " fails, and no other applies:\n" + h;
      continue;
    }
    // Only applied changes add their writes, and they add up: one change may carry one held value
    // and the next another.
    writes.insert(writes.end(), sent_now.begin(), sent_now.end());
    if (std::string h = NotEmpty(d.Plan(next.dump()), "the plan after " + what); !h.empty()) return h;
    applied.push_back(what);
    sent = std::move(next);
    if (carried()) break;
  }
  // With nothing to try, this returns the empty string and through stays empty, which tells that
  // result apart from values kept through a change.
  if (applied.empty()) return failed;
  *through = Join(applied, ", then ");
  // Refreshes with the last applied configuration, then compares once more, since a refresh can
  // bring in values that the applies did not show.
  if (std::string h = Failed(d.Refresh(sent.dump())); !h.empty()) return "the refresh after it fails:\n" + h;
  return lost();
}

}  // namespace tivrak::docsgen::lifecycle
