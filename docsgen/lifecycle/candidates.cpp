/*
 * Turns a rule of a resource type into Candidates to try against it: edits to the example's
 * create, changes made by an update, or both. `Of` picks the recipe by the rule's kind and keeps
 * the result in `tries_` for the next request. Conditions are made to hold by `Holding`, which
 * recurses through and and or, while `Check` reads a check's sentence and combines the ways of the
 * arguments it concerns. `Check` appends its stated and counted candidates last, and `InPlayOrder`
 * relies on that to find them and play them first. `Taking` gives the opposite: creates that a
 * conditional rule accepts.
 */
#include "docsgen/lifecycle/candidates.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <utility>

#include "base/text.h"
#include "docsgen/lifecycle/sentences.h"
#include "docsgen/lifecycle/values.h"
#include "testing/tfdriver/config.h"

namespace tivrak::docsgen::lifecycle {

namespace value = tfplugin::value;

// An edit that writes what the example already holds, or takes away what it lacks, changes nothing
// and is dropped. With `name` "a" in `run`, the edits name="a" and note="n" leave just the second,
// so InPlayOrder does not count them as a pair.
std::vector<Edit> Unheld(const Candidate& c, const Json& run) {
  std::vector<Edit> out;
  for (const Edit& e : c.edits) {
    const bool holds =
        e.value ? run.contains(e.where) && run.at(e.where) == *e.value : !run.contains(e.where);
    if (!holds) out.push_back(e);
  }
  return out;
}

std::vector<Candidate> InPlayOrder(const Tries& tries, const Json& run) {
  // `all` ends with the stated candidates and, after them, the counted ones, so both ranges are
  // found by counting back from its end.
  const auto counted = tries.all.end() - static_cast<std::ptrdiff_t>(tries.counted);
  const auto stated = counted - static_cast<std::ptrdiff_t>(tries.stated);
  std::vector<Candidate> candidates(tries.all.begin(), stated);
  candidates.insert(candidates.end(), counted, tries.all.end());
  // Creates with two or more real changes move ahead; the partition is stable, so both groups keep
  // the order they were made in. Updates stay behind however much they write.
  const auto pairs = std::stable_partition(candidates.begin(), candidates.end(), [&](const Candidate& c) {
    return !c.update() && Unheld(c, run).size() >= 2;
  });
  std::map<std::string, size_t> made;  // each write, as often as the pairs before made it
  std::vector<std::pair<std::pair<bool, size_t>, Candidate>> spread;
  for (auto c = candidates.begin(); c != pairs; ++c) {
    size_t seen = 0;
    const bool leaves_out =
        std::any_of(c->edits.begin(), c->edits.end(), [](const Edit& e) { return !e.value; });
    // A pair ranks by its most used write, so that one value does not fill the front. The pairs
    // a=1 b=1, a=1 b=2, a=1 b=3, a=2 b=1 get 0, 1, 2, 1, and the fourth is played before the
    // third.
    for (const Edit& e : Unheld(*c, run))
      seen = std::max(seen, made[e.where.to_string() + "=" + (e.value ? e.value->dump() : "")]++);
    // False sorts before true, so pairs that leave something out come first, whatever their rank.
    spread.emplace_back(std::pair{!leaves_out, seen}, std::move(*c));
  }
  std::stable_sort(spread.begin(), spread.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // `spread` has one entry for each pair moved out, so the sorted pairs refill exactly those
  // slots.
  for (size_t i = 0; i < spread.size(); ++i) candidates[i] = std::move(spread[i].second);
  // Both ranges go in at the very front, so the counted ones, inserted last, come before the
  // stated ones.
  candidates.insert(candidates.begin(), stated, counted);
  candidates.insert(candidates.begin(), counted, tries.all.end());
  return candidates;
}

// The cache key is the rule's address, not its content: a rule must stay where it is while this
// object is in use, and an equal copy elsewhere is worked out anew.
const Tries& RuleCandidates::Of(const value::Rule& r) const {
  if (const auto known = tries_.find(&r); known != tries_.end()) return known->second;
  using K = value::Rule::Kind;
  const std::vector<std::string>& paths = r.paths();
  const auto q = [&](size_t i) { return r.Qualified(paths[i]); };
  Tries out;
  switch (r.kind()) {
    case K::kRequiredWhen:
      // A rule without a condition is combined with one Candidate that edits nothing, which leaves
      // just the ways to leave the argument out.
      out.all = Product(r.when() ? Holding(r, *r.when()) : std::vector<Candidate>{Candidate{}},
                        b_.LeavingOut(q(0)));
      break;
    case K::kRefusedWhen: {
      std::vector<Candidate> set;
      // With no values listed, setting the argument at all is what the rule refuses; otherwise the
      // listed values are written one by one.
      if (r.values().empty()) {
        set = b_.Setting(q(0));
      } else if (const Argument* a = b_.ArgumentAt(q(0))) {
        for (const std::string& v : r.values()) set.push_back({b_.Writing(*a, Builder::Typed(*a, v))});
      }
      out.all = Product(Holding(r, *r.when()), set);
      break;
    }
    case K::kRequiredWith:
      // The first path needs each of the others. For a, b, c this gives a with b left out, then a
      // with c left out, so each missing partner is tried by itself.
      for (size_t i = 1; i < paths.size(); ++i) {
        for (Candidate& c : Product(b_.Setting(q(0)), b_.LeavingOut(q(i)))) out.all.push_back(std::move(c));
      }
      break;
    case K::kTogether:
      // One is set while the rest are left out: for a, b, c that is a without b and c, then b
      // without a and c, then c without a and b.
      for (size_t i = 0; i < paths.size(); ++i) {
        std::vector<Candidate> one = b_.Setting(q(i));
        for (size_t j = 0; j < paths.size(); ++j) {
          if (j != i) one = Product(one, b_.LeavingOut(q(j)));
        }
        for (Candidate& c : one) out.all.push_back(std::move(c));
      }
      break;
    case K::kNotChangeable:
      out.all = Unchangeable(r);
      break;
    case K::kCheck:
      out = Check(r);
      break;
  }
  return tries_[&r] = std::move(out);
}

std::vector<Candidate> RuleCandidates::Unchangeable(const value::Rule& r) const {
  const std::string& path = r.paths()[0];
  const std::vector<Candidate> changing = b_.Changing(r.Qualified(path));
  // First the same with what a check reads beside it left out from the create on, which that
  // check would refuse first (`hostnames` with a hostname bucket): a check of the toolkit's plan
  // does not refuse in process, where the candidates are judged.
  std::vector<Candidate> out;
  // A check matters here if it has the rule's scope and reads this argument. Where it is about
  // `region` and `zone`, and `region` may not change, the changes of `region` are merged with
  // `zone` left out; combinations that do not merge are dropped.
  for (const value::Rule& other : b_.type().declared) {
    const std::vector<std::string>& about = other.paths();
    if (&other == &r || other.kind() != value::Rule::Kind::kCheck || other.scope() != r.scope() ||
        std::find(about.begin(), about.end(), path) == about.end())
      continue;
    for (const std::string& p : about) {
      if (p == path) continue;
      for (const Candidate& left : b_.LeavingOut(r.Qualified(p))) {
        for (const Candidate& c : changing) {
          if (std::optional<Candidate> m = Merged(c, left)) out.push_back(std::move(*m));
        }
      }
    }
  }
  // The changes on their own follow, so there is still something to try where no such check
  // exists.
  out.insert(out.end(), changing.begin(), changing.end());
  return out;
}

std::vector<Candidate> RuleCandidates::NotAmong(const std::string& path,
                                                const std::vector<std::string>& values, bool any_case) const {
  std::vector<Candidate> out;
  // With no values listed just the ways to leave the argument out remain, which is what Taking
  // needs for a rule that refuses the argument whatever its value.
  if (!values.empty()) {
    for (Candidate& c : b_.Setting(path)) {
      // The last edit is read as the value written; a way that ends by taking something away is
      // passed over.
      if (c.edits.empty() || !c.edits.back().value) continue;
      const Json& v = *c.edits.back().value;
      // The listed values are text, so a number or boolean is compared by its JSON text: 80 as
      // "80", true as "true".
      const std::string text = v.is_string() ? v.get<std::string>() : v.dump();
      const bool among = std::any_of(values.begin(), values.end(), [&](const std::string& x) {
        return any_case ? EqualFold(x, text) : x == text;
      });
      if (!among) out.push_back(std::move(c));
    }
  }
  // An argument left out has none of the values, so these ways qualify too.
  for (Candidate& c : b_.LeavingOut(path)) out.push_back(std::move(c));
  return out;
}

std::vector<Candidate> RuleCandidates::Holding(const value::Rule& r, const value::When& w) const {
  using K = value::When::Kind;
  // Stays empty for a condition without a path; the cases that join parts or ask for a create do
  // not read it.
  const std::string path = w.path().empty() ? "" : r.Qualified(w.path());
  switch (w.kind()) {
    case K::kIs: {
      std::vector<Candidate> out;
      const Argument* a = b_.ArgumentAt(path);
      if (!a) return out;
      for (const std::string& v : w.values()) out.push_back({b_.Writing(*a, Builder::Typed(*a, v))});
      return out;
    }
    case K::kIsNot:
      if (!b_.ArgumentAt(path)) return {};
      return NotAmong(path, w.values(), w.any_case());
    case K::kSet:
      return b_.Setting(path);
    case K::kUnset:
      return b_.LeavingOut(path);
    case K::kCreating:
      // The example's own create meets this, so no edit is needed.
      return {Candidate{}};
    case K::kChanging:
      return b_.Changing(path);
    case K::kAnd: {
      // Starts from one Candidate that edits nothing, to which each part adds its own: parts with
      // 2 and 3 ways give up to 6. A part that has no way leaves none for the whole.
      std::vector<Candidate> out = {Candidate{}};
      for (const value::When& part : w.parts()) out = Product(out, Holding(r, part));
      return out;
    }
    case K::kOr: {
      std::vector<Candidate> out;
      // One part holding is enough, so the ways of the parts are listed one after another, not
      // combined.
      for (const value::When& part : w.parts()) {
        for (Candidate& c : Holding(r, part)) out.push_back(std::move(c));
      }
      return out;
    }
  }
  return {};
}

std::vector<Candidate> RuleCandidates::Taking(const value::Rule& r) const {
  using K = value::Rule::Kind;
  if (r.kind() == K::kRequiredWhen || r.kind() == K::kRefusedWhen) {
    if (r.paths().empty()) return {};
    const std::string subject = r.Qualified(r.paths()[0]);
    // Both kinds are met whether or not the condition holds, so it is not looked at: a required
    // argument is set, a refused one gets a value outside the listed ones or is left out. Case
    // counts in that comparison.
    if (r.kind() == K::kRequiredWhen) return b_.Setting(subject);
    return NotAmong(subject, r.values(), false);
  }
  // Of the ways its own candidates write what it reads, those that are creates; whichever of them
  // it takes.
  std::vector<Candidate> out;
  for (const Candidate& c : Of(r).all) {
    if (!c.update() && !c.edits.empty()) out.push_back(c);
  }
  return out;
}

// ---- a check's ----

std::vector<std::string> RuleCandidates::About(const value::Rule& r) const {
  // The subjects the rule gives win; names quoted in its sentence are read just where it gives
  // none, and words that name no argument are dropped.
  std::vector<std::string> out = r.Subjects();
  if (!out.empty()) return out;
  out = Quoted(r.Sentence());
  std::erase_if(out, [&](const std::string& name) { return !b_.ArgumentAt(name); });
  return out;
}

std::vector<std::string> RuleCandidates::NamedBeside(const value::Rule& r,
                                                     const std::vector<std::string>& about) const {
  const std::vector<std::string> words = Quoted(r.Sentence());
  std::vector<std::string> out;
  // Takes a path if it names an argument, is not in `about` and was not taken before, so a word
  // quoted twice counts once.
  const auto name = [&](const std::string& p) {
    if (b_.ArgumentAt(p) && std::find(about.begin(), about.end(), p) == about.end() &&
        std::find(out.begin(), out.end(), p) == out.end())
      out.push_back(p);
  };
  for (const std::string& w : words) {
    if (out.size() == kNamedTried) break;
    name(w);
    // The word may be a member written without its parent: with `origin` in `about`, port is tried
    // as port and as origin.port.
    for (const std::string& p : about) name(p + "." + w);
  }
  // A block made for what it names holds none of its members: those deeper within it too.
  for (const std::string& w : words) {
    for (const std::string& p : about) {
      // For `origin` and the word port this finds origin.rule.port, which the loop above does not.
      // The address test keeps to the block the Builder works on.
      for (const Argument& a : b_.every()) {
        if (out.size() < kNamedTried && a.address == b_.address() && a.schema.starts_with(p + ".") &&
            a.schema.ends_with("." + w))
          name(a.schema);
      }
    }
  }
  return out;
}

std::vector<std::string> RuleCandidates::Words(const value::Rule& r) const {
  std::vector<std::string> out = Quoted(r.Sentence());
  // A quoted word that names nothing in the schema is taken as a value to try. Names are removed
  // before the cut, so they use up none of the kWordsTried places.
  std::erase_if(out, [&](const std::string& w) { return b_.Names(w); });
  if (out.size() > kWordsTried) out.resize(kWordsTried);
  return out;
}

std::vector<Candidate> RuleCandidates::WaysOf(const std::string& path, const std::vector<std::string>& words,
                                              const std::string& sentence) const {
  std::vector<Candidate> ways = b_.Setting(path);
  const Argument* a = b_.ArgumentAt(path);
  if (a && a->shape.form == Shape::Form::kValue && a->shape.type.kind() == value::TypeKind::kString) {
    // An allowed value its sentence quotes (`HINFO`) is tried next after the example's own: pairs
    // are bounded, and the other allowed values would use them up first.
    const auto said = [&](const Candidate& c) {
      if (c.edits.empty() || !c.edits.back().value || !c.edits.back().value->is_string()) return false;
      return std::find(words.begin(), words.end(), c.edits.back().value->get<std::string>()) != words.end();
    };
    // Setting's first way is the example's own value where it writes one.
    const bool example = a->written && a->literal && !a->value.is_null() && !ways.empty();
    // For the ways A, AAAA, HINFO, with A the example's own and HINFO quoted, the order becomes A,
    // HINFO, AAAA.
    std::stable_partition(ways.begin() + (example ? 1 : 0), ways.end(), said);
    if (RefusesLeadingDigit(sentence)) {
      // A text that starts with a digit: the example's "web" gives "1web", tried right after the
      // example's own. Where the example writes no literal, "1name" goes first.
      const std::string text = example && a->value.is_string() ? a->value.get<std::string>() : "name";
      ways.insert(ways.begin() + (example ? 1 : 0), {b_.Writing(*a, Json("1" + text))});
    }
    for (const std::string& w : words) ways.push_back({b_.Writing(*a, Json(w))});
  }
  if (a && a->shape.form == Shape::Form::kValue && a->shape.type.kind() == value::TypeKind::kList &&
      a->shape.type.Element().kind() == value::TypeKind::kNumber) {
    // A number its sentence quotes (`2051`) added to the list: one it may not hold.
    const Json written = a->written && a->literal && a->value.is_array() ? a->value : Json::array();
    for (const std::string& w : words) {
      // At most nine digits, so std::stoi cannot overflow a 32-bit int: 999999999 is below
      // 2147483647.
      if (w.empty() || w.size() > 9 || w.find_first_not_of("0123456789") != std::string::npos) continue;
      // The written elements are kept: [80] and the word 2051 give [80, 2051]. Without a literal
      // list the result is [2051].
      Json with = written;
      with.push_back(std::stoi(w));
      ways.push_back({b_.Writing(*a, std::move(with))});
    }
  }
  for (Candidate& c : b_.LeavingOut(path)) ways.push_back(std::move(c));
  for (Candidate& c : b_.Emptying(path)) ways.push_back(std::move(c));
  // The quoted words go in as the members to keep alike, so the repeated element of a set differs
  // in a member the sentence does not quote.
  for (Candidate& c : b_.Repeating(path, Quoted(sentence))) ways.push_back(std::move(c));
  return Once(std::move(ways));
}

std::vector<Candidate> RuleCandidates::MadeFor(const std::vector<std::string>& args,
                                               const std::string& sentence) const {
  std::vector<Candidate> out;
  for (const std::string& path : args) {
    const Argument* a = b_.ArgumentAt(path);
    if (!a || a->shape.form != Shape::Form::kValue || a->shape.type.kind() != value::TypeKind::kString)
      continue;
    if (std::optional<Json> v = Made(*a, b_.type(), Json())) out.push_back({b_.Writing(*a, std::move(*v))});
    Json members = Json::object();
    // Writes a JSON object as the text, with the quoted words as members: a and b give
    // {"a":0,"b":0}. It parses and holds those names, so a check that reads the text as JSON gets
    // further than with a plain word.
    for (const std::string& w : Quoted(sentence)) members[w] = 0;
    if (!members.empty()) out.push_back({b_.Writing(*a, Json(members.dump()))});
  }
  return out;
}

std::vector<Candidate> RuleCandidates::WritingAsStored(const Candidate& c, const std::string& path,
                                                       const std::vector<std::string>& about) const {
  std::vector<Candidate> out;
  const Argument* changed = b_.ArgumentAt(path);
  // Just a change that writes a value at `path` qualifies; one that leaves it out gives nothing
  // here.
  if (!changed || std::none_of(c.changes.begin(), c.changes.end(),
                               [&](const Edit& e) { return e.where == changed->where && e.value; }))
    return out;
  // The configuration as the update leaves it, used to see that the block or object around the
  // other argument is still there to write into.
  const Json next = Edited(Edited(b_.run(), c.edits), c.changes);
  for (const std::string& other : about) {
    // The other argument must be optional and computed, so that the provider may fill it in, and
    // must not be touched by `c`, whose edit would clash with the one added below.
    const Argument* a = b_.ArgumentAt(other);
    if (!a || a == changed || a->shape.form != Shape::Form::kValue || !a->shape.optional ||
        !a->shape.computed || !Disjoint(c, {{}, {{a->where}}}) || !next.contains(a->where.parent_pointer()))
      continue;
    Candidate with = c;
    // In the update this argument becomes unknown. With `size` changed and `tier` computed, the
    // extra candidate changes `size` as before and has `tier` unknown beside it.
    with.changes.push_back({a->where, Json{{std::string(tfdriver::kUnknownMarker), nullptr}}, true});
    out.push_back(std::move(with));
  }
  return out;
}

std::vector<Candidate> RuleCandidates::KeptWhileAnotherChanges(
    const std::vector<std::string>& about, const std::vector<std::vector<Candidate>>& ways) const {
  std::vector<Candidate> out;
  for (const Argument& other : b_.every()) {
    if (!other.written || !other.literal || other.schema.find('.') != std::string::npos ||
        std::find(about.begin(), about.end(), other.schema) != about.end())
      continue;
    const std::vector<Candidate> changes = b_.Changing(other.schema);
    // A way that leaves the create as the example has it, so its changes can follow a create taken
    // from `ways`.
    const auto plain = std::find_if(changes.begin(), changes.end(),
                                    [](const Candidate& c) { return c.edits.empty() && !c.changes.empty(); });
    if (plain == changes.end()) continue;
    // `ways[i]` must belong to `about[i]`. The create sets the checked argument, and the update
    // keeps it while the other one changes.
    for (size_t i = 0; i < about.size(); ++i) {
      for (const Candidate& c : ways[i]) {
        if (!c.edits.empty() && !c.update()) out.push_back({c.edits, plain->changes});
      }
    }
    // One such argument is enough; those without a plain change were passed over above.
    break;
  }
  return out;
}

namespace {

// The nested attributes of one object the top-level attribute `name` holds; none for another.
const value::NestedObject* ObjectOf(const TypeInfo& t, const std::string& name) {
  for (const value::Attribute& a : t.schema.block.attributes) {
    if (a.name != name) continue;
    // The pointer reaches into `t` and is good as long as that schema is. Lists, sets and maps of
    // objects give none, since Swapping writes one whole object at one place.
    return a.nested && a.nested->nesting == value::NestingMode::kSingle ? a.nested.get() : nullptr;
  }
  return nullptr;
}

// Compares names in order, not types; a different number of members makes it false.
bool SameMembers(const value::NestedObject& a, const value::NestedObject& b) {
  return std::equal(a.attributes.begin(), a.attributes.end(), b.attributes.begin(), b.attributes.end(),
                    [](const value::Attribute& x, const value::Attribute& y) { return x.name == y.name; });
}

}  // namespace

std::vector<Candidate> RuleCandidates::Swapping(const std::vector<std::string>& about,
                                                const std::vector<std::vector<Candidate>>& ways) const {
  // The first create of `ways[k]` that writes an object at `at`, else the example where it writes
  // one there, and that object.
  const auto written = [&](size_t k, const Pointer& at) -> std::optional<std::pair<Candidate, Json>> {
    // `ways[k]` must belong to `about[k]`. The create is applied to the example first, because its
    // edits may write the object whole or something deeper within it.
    for (const Candidate& c : ways[k]) {
      if (c.update() || c.edits.empty()) continue;
      const Json cfg = Edited(b_.run(), c.edits);
      if (cfg.contains(at) && cfg.at(at).is_object()) return std::pair{c, cfg.at(at)};
    }
    // The example holds the object already, so the create needs no edit for it.
    if (b_.run().contains(at) && b_.run().at(at).is_object()) return std::pair{Candidate{}, b_.run().at(at)};
    return std::nullopt;
  };
  std::vector<Candidate> out;
  for (size_t i = 0; i < about.size(); ++i) {
    const value::NestedObject* a = ObjectOf(b_.type(), about[i]);
    const std::optional<Pointer> at_a = b_.WhereOf(about[i]);
    if (!a || !at_a) continue;
    // Starting after i takes each pair once, since its update already moves both objects.
    for (size_t j = i + 1; j < about.size(); ++j) {
      const value::NestedObject* b = ObjectOf(b_.type(), about[j]);
      const std::optional<Pointer> at_b = b_.WhereOf(about[j]);
      if (!b || !at_b || !SameMembers(*a, *b)) continue;
      const auto in_a = written(i, *at_a), in_b = written(j, *at_b);
      // Equal objects would swap into the same configuration, an update that changes nothing.
      if (!in_a || !in_b || in_a->second == in_b->second) continue;
      std::optional<Candidate> both = Merged(in_a->first, in_b->first);
      if (!both) continue;
      // Created with `a` as {"cpu":1} and `b` as {"cpu":2}, they are updated to {"cpu":2} and
      // {"cpu":1}.
      both->changes = {{*at_a, in_b->second}, {*at_b, in_a->second}};
      out.push_back(std::move(*both));
    }
  }
  return out;
}

std::vector<Candidate> RuleCandidates::Stating(const value::Rule& r, const std::vector<std::string>& args,
                                               size_t about,
                                               const std::vector<std::vector<Candidate>>& ways) const {
  const std::vector<std::string> quoted = Quoted(r.Sentence());
  std::vector<Candidate> out;
  for (size_t i = 0; i < about; ++i) {
    const bool members = std::any_of(quoted.begin(), quoted.end(), [&](const std::string& w) {
      return b_.ArgumentAt(args[i] + "." + w) != nullptr;
    });
    if (!members || !b_.HoldsSet(args[i])) continue;
    // WaysOf makes this repetition too; given here it counts as stated, and InPlayOrder moves it
    // to the front.
    if (std::vector<Candidate> again = b_.Repeating(args[i], quoted); !again.empty())
      out.push_back(std::move(again.front()));
  }
  // Of each of `args`, its first way that writes a value the example does not hold.
  std::vector<Candidate> firsts;
  for (const std::vector<Candidate>& each : ways) {
    const auto first = std::find_if(each.begin(), each.end(), [&](const Candidate& c) {
      const std::vector<Edit> unheld = Unheld(c, b_.run());
      return !c.update() && !unheld.empty() && unheld.back().value;
    });
    if (first != each.end()) firsts.push_back(*first);
  }
  // Starts with `args`, whose ways have been made already.
  std::set<std::string> done(args.begin(), args.end());  // once an argument, in the first element
  for (const Argument& a : b_.every()) {
    const AttrFacts* f = FactsOf(b_.type(), a.schema);
    // The insert is tested last, so a path met in another block is not marked done before this
    // block's argument is reached.
    if (a.address != b_.address() || !f || !done.insert(a.schema).second) continue;
    const auto word = std::find_if(quoted.begin(), quoted.end(), [&](const std::string& w) {
      return std::find(f->allowed.begin(), f->allowed.end(), w) != f->allowed.end();
    });
    if (word == quoted.end() || (a.written && a.value == Builder::Typed(a, *word))) continue;
    const Candidate stated{b_.Writing(a, Builder::Typed(a, *word))};
    out.push_back(stated);
    // With `mode` allowing the quoted word public, mode="public" is tried alone, then beside a new
    // value of each argument in `firsts` that it merges with.
    for (const Candidate& c : firsts) {
      if (std::optional<Candidate> m = Merged(stated, c)) out.push_back(std::move(*m));
    }
  }
  return out;
}

namespace {

// `n` distinct elements, the first `seed` and each after it derived from the one before; none
// where derivation runs out or comes back to one already made.
std::optional<Json> DistinctElements(const Json& seed, size_t n) {
  Json out = Json::array();
  std::set<std::string> made;
  Json e = seed;
  while (out.size() < n) {
    // Elements are compared by their JSON text. A derivation that went a, b, a would give none for
    // n = 3, where two alike would count as one in a set.
    if (!made.insert(e.dump()).second) return std::nullopt;
    out.push_back(e);
    std::optional<Json> next = Derived(e, nullptr);
    if (!next) return std::nullopt;
    e = std::move(*next);
  }
  return out;
}

}  // namespace

std::vector<Candidate> RuleCandidates::Counting(const value::Rule& r) const {
  const std::string sentence = r.Sentence();
  std::vector<std::string> lists;
  const std::optional<size_t> limit = StatedLimit(sentence, &lists);
  if (!limit) return {};
  // What the sentence writes beside the count (`zimbrel_support = true`), written so too.
  Candidate stated;
  for (const Assignment& s : Assignments(sentence)) {
    const Argument* a = b_.ArgumentAt(s.name);
    if (!a) continue;
    // An assignment that does not merge with the earlier ones is left aside, and those stand.
    if (std::optional<Candidate> m = Merged(stated, {b_.Writing(*a, Builder::Typed(*a, s.value))}))
      stated = std::move(*m);
  }
  std::vector<Candidate> out;
  for (const std::string& path : lists) {
    const Argument* a = b_.ArgumentAt(path);
    if (!a || a->shape.form != Shape::Form::kValue || !a->shape.type.IsCollection()) continue;
    std::optional<Json> seed;
    // The example's last element is the preferred seed, and a made list's last element is used
    // where there is none.
    if (a->written && a->literal && a->value.is_array() && !a->value.empty()) seed = a->value.back();
    if (!seed) {
      if (std::optional<Json> made = Made(*a, b_.type(), Json()); made && made->is_array() && !made->empty())
        seed = made->back();
    }
    // One more than the limit is the smallest count that breaks it: a limit of 3 asks for 4
    // elements.
    std::optional<Json> many = seed ? DistinctElements(*seed, *limit + 1) : std::nullopt;
    if (!many) continue;
    if (std::optional<Candidate> m = Merged(stated, {b_.Writing(*a, std::move(*many))}))
      out.push_back(std::move(*m));
  }
  return out;
}

namespace {

// A check's candidates as they are made: the ways of each argument added so far, and the
// candidates in the order they are tried.
struct CheckTries {
  // One entry for each argument, in the order added; KeptWhileAnotherChanges, Swapping and Stating
  // match it by index with their argument lists.
  std::vector<std::vector<Candidate>> ways;
  std::vector<Candidate> out;

  // Each of the ways from `from` on alone, then every pair of two arguments' ways of which one is
  // from `from` on.
  void AloneThenPairs(size_t from) {
    for (size_t i = from; i < ways.size(); ++i) out.insert(out.end(), ways[i].begin(), ways[i].end());
    for (size_t i = 0; i < ways.size(); ++i) {
      // With four arguments and `from` 2 this makes the pairs 0-2, 0-3, 1-2, 1-3 and 2-3; 0-1 was
      // made by the call before. kPairs is passed to bound what each pair of arguments adds.
      for (size_t j = std::max(i + 1, from); j < ways.size(); ++j) {
        for (Candidate& c : Product(ways[i], ways[j], RuleCandidates::kPairs)) out.push_back(std::move(c));
      }
    }
  }
  // Each create of the ways from `from` on, and each of `made`, as an update of the example: a
  // check of what an update may change to.
  void AsUpdates(size_t from, const std::vector<Candidate>& made) {
    for (size_t i = from; i < ways.size(); ++i) {
      for (const Candidate& c : ways[i]) {
        // The create becomes the example's own and the edits move into the update. Ways that are
        // updates already are passed over.
        if (!c.edits.empty() && !c.update()) out.push_back({{}, c.edits});
      }
    }
    for (const Candidate& c : made) out.push_back({{}, c.edits});
  }
};

}  // namespace

Tries RuleCandidates::Check(const value::Rule& r) const {
  const std::vector<std::string> about = About(r);
  const std::vector<std::string> named = NamedBeside(r, about);
  const std::vector<std::string> words = Words(r);
  CheckTries tries;
  const auto add = [&](const std::vector<std::string>& args) {
    const size_t from = tries.ways.size();
    for (const std::string& path : args) tries.ways.push_back(WaysOf(path, words, r.Sentence()));
    tries.AloneThenPairs(from);
    // The made values after the pairs, which stay as they were.
    const std::vector<Candidate> made = MadeFor(args, r.Sentence());
    tries.out.insert(tries.out.end(), made.begin(), made.end());
    for (const std::string& path : args) {
      for (Candidate& c : b_.Changing(path)) {
        // Built before `c` is moved into the list on the next line, since it copies `c`.
        std::vector<Candidate> beside = WritingAsStored(c, path, about);
        tries.out.push_back(std::move(c));
        tries.out.insert(tries.out.end(), beside.begin(), beside.end());
      }
    }
    tries.AsUpdates(from, made);
  };
  add(about);
  // At this point `tries.ways` holds the ways of `about` alone, and these updates are placed ahead
  // of what the named arguments add.
  for (Candidate& c : KeptWhileAnotherChanges(about, tries.ways)) tries.out.push_back(std::move(c));
  for (Candidate& c : Swapping(about, tries.ways)) tries.out.push_back(std::move(c));
  add(named);
  // The same order in which the two calls of `add` filled `tries.ways`, so Stating can match them
  // by index.
  std::vector<std::string> args = about;
  args.insert(args.end(), named.begin(), named.end());
  Tries out{std::move(tries.out)};
  // Stated before counted, with nothing after them: InPlayOrder finds both by these counts from
  // the end, and another order would make it take the wrong candidates.
  for (Candidate& c : Stating(r, args, about.size(), tries.ways)) {
    out.all.push_back(std::move(c));
    ++out.stated;
  }
  // A list one element over the count its sentence states: no value above writes so many.
  for (Candidate& c : Counting(r)) {
    out.all.push_back(std::move(c));
    ++out.counted;
  }
  return out;
}

}  // namespace tivrak::docsgen::lifecycle
