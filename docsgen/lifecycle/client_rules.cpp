#include "docsgen/lifecycle/client_rules.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "base/text.h"
#include "docsgen/lifecycle/edits.h"
#include "docsgen/lifecycle/refusals.h"
#include "docsgen/lifecycle/writes.h"
#include "docsgen/text.h"

namespace tivrak::docsgen::lifecycle {

namespace {

using validation::Field;
using validation::RuleSpec;
using Kind = validation::Value::Kind;

std::optional<double> Number(std::string_view s) {
  double d = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return d;
}

// Every member with rules of a request record, by its path.
void Members(const Field& f, const std::string& prefix,
             std::vector<std::pair<std::string, const Field*>>& out) {
  for (const Field& inner : f.fields) {
    const std::string path = prefix + (inner.key.empty() ? "(unnamed)" : inner.key);
    if (!inner.rules.empty()) out.emplace_back(path, &inner);
    Members(inner, path + ".", out);
  }
}

// `text` made `n` bytes long, the bytes added inside its first word ("exampleaaa.com"), so that
// what else it must look like it still does.
std::string LongerTo(const std::string& text, size_t n) {
  if (text.size() >= n) return text;
  const size_t at = std::min(text.find_first_of(".@/:"), text.size());
  std::string out = text;
  out.insert(at, n - text.size(), 'a');
  return out;
}

// The texts that may break a rule of `spec`'s kind, given the value written; nullopt: left out.
std::vector<std::optional<std::string>> Candidates(const RuleSpec& spec, const std::string& text) {
  using K = RuleSpec::Kind;
  std::vector<std::optional<std::string>> out;
  const auto threshold = [&]() -> std::optional<double> {
    if (!spec.threshold || spec.time) return std::nullopt;
    const validation::Choice& c = *spec.threshold;
    if (c.kind == validation::Choice::Kind::kInt) return static_cast<double>(c.i);
    if (c.kind == validation::Choice::Kind::kFloat) return c.f;
    return std::nullopt;
  };
  const auto shown = [](double d) {
    if (d == std::floor(d) && std::abs(d) < 1e15) return std::to_string(static_cast<int64_t>(d));
    return Json(d).dump();
  };
  switch (spec.kind) {
    case K::kRequired:
    case K::kNotNil:
    case K::kNilOrNotEmpty:
      out = {std::string(), std::string("0"), std::nullopt};
      break;
    case K::kLength:
    case K::kRuneLength:
      if (spec.max > 0) out.push_back(LongerTo(text, static_cast<size_t>(spec.max) + 1));
      if (spec.min > 1) out.push_back(text.substr(0, static_cast<size_t>(spec.min) - 1));
      break;
    case K::kMin:
      // One under a minimum of 1 is 0, which every rule but a required one lets pass.
      if (const std::optional<double> t = threshold()) {
        out = {shown(*t - 1), shown(*t - 2), shown(*t - 0.5), shown(*t)};
      }
      break;
    case K::kMax:
      if (const std::optional<double> t = threshold()) out = {shown(*t + 1), shown(*t + 0.5), shown(*t)};
      break;
    case K::kIn:
    case K::kOneOf: {
      out = {text + "x", "x" + text, std::string("invalid")};
      double top = 0;
      for (const validation::Choice& c : spec.choices) {
        if (c.kind == validation::Choice::Kind::kInt) top = std::max(top, static_cast<double>(c.i));
      }
      out.push_back(shown(top + 1));
      break;
    }
    case K::kNotIn:
      for (const validation::Choice& c : spec.choices) {
        if (c.kind == validation::Choice::Kind::kString) out.push_back(c.text);
        if (c.kind == validation::Choice::Kind::kInt) out.push_back(std::to_string(c.i));
      }
      break;
    case K::kMatch:
    case K::kText:
    case K::kEmail:
    case K::kDigit:
    case K::kDate:
      out = {text + " ", "!" + text, text + "!", text + "x", std::string("x"), std::string("not a value")};
      break;
    case K::kNil:
    case K::kEmpty:
      if (!text.empty()) out.push_back(text);
      break;
    default:
      break;
  }
  return out;
}

// A number of type N written as `text` (the empty text its zero); nullopt where it is none.
template <typename N>
std::optional<N> NumberOf(const std::string& text) {
  if (text.empty()) return N{};
  N n{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

// Whether `rule` refuses `candidate` seen as a member of `kind`; nullopt where the candidate is
// no value of that kind.
std::optional<bool> Refuses(const validation::Rule& rule, Kind kind,
                            const std::optional<std::string>& candidate) {
  // A check of the code's own reads the record it was made for, long gone: it is never run here.
  if (rule.spec().kind == RuleSpec::Kind::kBy) return std::nullopt;
  if (!candidate) return !rule.Check(validation::Value{}).ok();
  const auto refuses = [&](const auto& n) -> std::optional<bool> {
    if (!n) return std::nullopt;
    return !rule.Check(validation::ValueOf(*n)).ok();
  };
  switch (kind) {
    case Kind::kString:
      return !rule.Check(validation::ValueOf(*candidate)).ok();
    case Kind::kInt:
      return refuses(NumberOf<int64_t>(*candidate));
    case Kind::kUint:
      return refuses(NumberOf<uint64_t>(*candidate));
    case Kind::kFloat:
      return refuses(candidate->empty() ? std::optional<double>(0.0) : Number(*candidate));
    default:
      return std::nullopt;
  }
}

}  // namespace

void ClientRules::Record(Planning& p, const std::string& type) {
  Stop();
  p_ = &p;
  recorder_ = std::make_shared<ValidationRecorder>();
  p.recorder = recorder_;
  p.recorded = type;
}

void ClientRules::Stop() {
  if (!p_) return;
  p_->recorder = nullptr;
  p_->recorded.clear();
  p_ = nullptr;
  recorder_ = nullptr;
}

void ClientRules::Skip() {
  if (recorder_) recorder_->Take();
}

void ClientRules::Saw(const Json& config, const std::vector<Argument>& written) {
  if (recorder_) Saw(recorder_->Take(), config, written);
}

bool Holds(const std::string& text, const Json& written) {
  if (written.is_string()) {
    const std::string s = written.get<std::string>();
    if (s.size() < 2) return false;
    return EqualFold(s, text) || (HasPlatformPrefix(s) && WithoutPlatformPrefix(s) == text);
  }
  if (written.is_number()) {
    const std::string d = written.dump();
    if (d.size() < 2) return false;
    const std::optional<double> n = Number(text);
    return d == text || (n && *n == written.get<double>());
  }
  return false;
}

namespace {

// The last name of a member's path ("Interval" of "Body.Liveness.Interval", "Hostnames" of
// "Hostnames.0") or of an argument's display path ("interval" of "liveness[0].interval").
std::string LastName(const std::string& path) {
  size_t end = path.size();
  while (end > 0) {
    const size_t dot = path.find_last_of(".[", end - 1);
    const size_t from = dot == std::string::npos ? 0 : dot + 1;
    std::string name = path.substr(from, end - from);
    if (!name.empty() && name.back() == ']') name.pop_back();
    if (!name.empty() && !std::all_of(name.begin(), name.end(), ::isdigit)) return name;
    if (dot == std::string::npos) break;
    end = dot;
  }
  return "";
}

}  // namespace

void ClientRules::Saw(const std::vector<ValidationRecorder::Request>& writes, const Json& config,
                      const std::vector<Argument>& written) {
  for (const ValidationRecorder::Request& w : writes) {
    std::vector<std::pair<std::string, const Field*>> members;
    Members(w.fields, "", members);
    for (const auto& [path, f] : members) {
      for (const validation::Rule& rule : f->rules) {
        ClientRule r{w.op, path, rule};
        const std::string key = r.Key();
        auto [seen, added] = seen_.try_emplace(key, Filled{r, {}});
        if (added) order_.push_back(key);
        seen->second.held.insert(f->text                        ? *f->text
                                 : f->kind == Kind::kRecord     ? "(a record)"
                                 : f->kind == Kind::kCollection ? "(" + std::to_string(f->size) + " entries)"
                                                                : "");
        const auto known = traced_.find(key);
        if ((known != traced_.end() && known->second.named) || !f->text || f->kind == Kind::kBool) continue;
        // Of the arguments that held the value, one named as the member (an interval and a
        // percent may both be 60).
        const Argument* at = nullptr;
        bool named = false;
        for (const Argument& a : written) {
          if (!Holds(*f->text, a.value)) continue;
          named = NamedAs(LastName(path), LastName(a.path));
          if (!at || named) at = &a;
          if (named) break;
        }
        if (!at || (known != traced_.end() && !named)) continue;
        std::vector<validation::Rule> beside;
        for (const validation::Rule& other : f->rules) {
          if (other.Described() != rule.Described()) beside.push_back(other);
        }
        traced_.insert_or_assign(key, Trace{Traced{r, std::move(beside), f->kind, *f->text, *at, config}, named});
      }
    }
  }
}

std::vector<const Traced*> ClientRules::Traces() const {
  std::vector<const Traced*> out;
  for (const std::string& key : order_) {
    if (const auto t = traced_.find(key); t != traced_.end()) out.push_back(&t->second.traced);
  }
  return out;
}

std::vector<Filled> ClientRules::Untraced() const {
  std::vector<Filled> out;
  for (const std::string& key : order_) {
    if (!traced_.count(key)) out.push_back(seen_.at(key));
  }
  return out;
}

namespace {
// A value a member held as a line shows it.
std::string Shown(const std::string& v) {
  if (v.empty()) return "nothing";
  return v.front() == '(' ? v.substr(1, v.size() - 2) : Json(v).dump();
}
}  // namespace

std::string Filled::Why() const {
  if (held.size() == 1) {
    const std::string& v = *held.begin();
    return rule.member + " held " + Shown(v) + " in every play";
  }
  std::string out = rule.member + " held ";
  size_t n = 0;
  for (const std::string& v : held) {
    if (n == 3) {
      out += ", ... (" + std::to_string(held.size()) + " values)";
      break;
    }
    out += (n++ ? ", " : "") + Shown(v);
  }
  return out + ", none an argument's";
}

std::vector<Json> Breaks(const Traced& t) {
  const bool element = !t.at.where.empty() && !t.at.where.back().empty() &&
                       std::all_of(t.at.where.back().begin(), t.at.where.back().end(), ::isdigit);
  // A member that holds an ID without the prefix the argument writes it with: the break keeps it.
  const std::string prefix =
      t.at.value.is_string() && !EqualFold(t.at.value.get<std::string>(), t.text) &&
              HasPlatformPrefix(t.at.value.get<std::string>())
          ? t.at.value.get<std::string>().substr(0, 4)
          : "";
  std::vector<Json> alone, with_others;
  for (const std::optional<std::string>& c : Candidates(t.rule.rule.spec(), t.text)) {
    if (!c && element) continue;
    if (Refuses(t.rule.rule, t.kind, c) != true) continue;
    Json v;
    if (c && t.at.value.is_number()) {
      const std::optional<double> n = Number(*c);
      if (!n) continue;
      v = *n == std::floor(*n) && std::abs(*n) < 1e15 ? Json(static_cast<int64_t>(*n)) : Json(*n);
    } else if (c) {
      v = c->empty() ? *c : prefix + *c;
    }
    if (std::find(alone.begin(), alone.end(), v) != alone.end() ||
        std::find(with_others.begin(), with_others.end(), v) != with_others.end()) {
      continue;
    }
    const bool others_take = std::all_of(t.beside.begin(), t.beside.end(), [&](const validation::Rule& r) {
      return Refuses(r, t.kind, c) != true;
    });
    (others_take ? alone : with_others).push_back(std::move(v));
  }
  alone.insert(alone.end(), with_others.begin(), with_others.end());
  return alone;
}

namespace {

// `a` at `where`, writing `v` there, where that is a literal text or number, or each such
// element of a list.
void AddScalars(const Argument& a, const Pointer& where, const Json& v, std::vector<Argument>& out) {
  if (v.is_string() || (v.is_number() && !v.is_boolean())) {
    if (!IsLiteral(v)) return;
    Argument at = a;
    at.where = where;
    at.value = v;
    out.push_back(std::move(at));
  } else if (v.is_array()) {
    for (size_t i = 0; i < v.size(); ++i) {
      if (v[i].is_string() || v[i].is_number()) AddScalars(a, where / i, v[i], out);
    }
  }
}

}  // namespace

std::vector<Argument> WrittenValues(const std::vector<Argument>& args, const tfdriver::Driver& d) {
  std::vector<Argument> out;
  for (const Argument& a : args) {
    // A reference stands for what it gave the object, which a break writes over as a literal.
    AddScalars(a, a.where, a.literal ? a.value : StoredAt(d, a), out);
  }
  return out;
}

std::vector<Argument> WrittenByExample(const LoadedExample& ex, const TypeInfo& t) {
  std::vector<Argument> out;
  for (Argument& a : EveryArgument(ex, t)) {
    if (a.written && a.shape.form == Shape::Form::kValue) out.push_back(std::move(a));
  }
  return out;
}

std::vector<Argument> WrittenValues(const Argument& a, const Json& value, const Json& before) {
  std::vector<Argument> out;
  if (value.is_array()) {
    for (size_t i = 0; i < value.size(); ++i) {
      if (!before.is_array() || i >= before.size() || before[i] != value[i]) AddScalars(a, a.where / i, value[i], out);
    }
    return out;
  }
  AddScalars(a, a.where, value, out);
  return out;
}

ClientBreaks BreaksOf(const ClientRules& rules, const Json& current) {
  ClientBreaks out;
  for (const Traced* t : rules.Traces()) {
    const std::vector<Json> values = Breaks(*t);
    if (values.empty()) {
      out.lines.emplace_back(t->rule.Key(), t->rule.rule.spec().kind == RuleSpec::Kind::kBy
                                                ? "a check of the code's own, which no value is derived for"
                                                : "no value of " + t->at.path + "'s kind breaks it alone");
      continue;
    }
    out.breaks.push_back(
        {t, t->at.address, t->at.where, values.front(), current.contains(t->at.where.parent_pointer())});
  }
  for (const Filled& f : rules.Untraced()) out.lines.emplace_back(f.rule.Key(), "filled by the plug-in (" + f.Why() + ")");
  return out;
}

Json WithBreaks(const Json& current, const std::vector<const ClientBreak*>& group) {
  std::vector<Edit> edits;
  for (const ClientBreak* b : group) {
    edits.push_back({b->where, b->value.is_null() ? std::nullopt : std::optional<Json>(b->value)});
  }
  const bool alone = group.size() == 1 && !group.front()->on_current;
  return Edited(alone ? group.front()->traced->config : current, edits);
}

bool RefusedEach(const tfdriver::RunResult& planned, const std::vector<const ClientBreak*>& group) {
  return std::all_of(group.begin(), group.end(),
                     [&](const ClientBreak* b) { return RefusedAt(planned, b->traced->at); });
}

namespace {

// "left out", or the value written.
std::string ValueOf(const ClientBreak& b) { return b.value.is_null() ? "left out" : b.value.dump(); }

// The rule and its message, as a failure names it.
std::string RuleOf(const ClientBreak& b) {
  return b.traced->rule.Key() + " (\"" + b.traced->rule.rule.Rendered() + "\")";
}

}  // namespace

std::optional<BreakEnd> AtPlan(const tfdriver::RunResult& planned, const ClientBreak& b) {
  const Argument& at = b.traced->at;
  if (RefusedAt(planned, at)) return BreakEnd{"refused at plan at " + at.path};
  if (planned.ok()) return std::nullopt;
  // Alone on a configuration that planned clean, the break is what the plan refuses.
  const std::string where = RefusedWhere(planned, at.address);
  if (where.empty()) {
    return BreakEnd{RuleOf(b) + ": the plan of " + ValueOf(b) + " at " + at.path + " fails elsewhere:\n" +
                        planned.Report(),
                    true};
  }
  return BreakEnd{"refused at plan " + where + " (" + ValueOf(b) + " at " + at.path + ")"};
}

BreakEnd Unapplied(const ClientBreak& b) {
  return {RuleOf(b) + ": the plan accepts " + ValueOf(b) + " at " + b.traced->at.path + " (not applied)", true};
}

std::string ClientRefusal(const std::vector<testing::productprovider::Refusal>& heard) {
  for (const testing::productprovider::Refusal& r : heard) {
    if (r.invalid > 0) return r.message;
  }
  return "";
}

BreakEnd AtApply(const tfdriver::RunResult& applied, bool wrote, const std::string& client, const ClientBreak& b) {
  const std::vector<tfdriver::Problem> errors = applied.Errors();
  // A declared rule refuses the break where it is written: one refusing elsewhere (an update's
  // own, of what else it changes) leaves this rule untried.
  if (client.empty() && !applied.ok() && !wrote && RefusedAt(applied, b.traced->at) &&
      std::all_of(errors.begin(), errors.end(), [](const tfdriver::Problem& e) { return e.by_rule; })) {
    return {"accepted at plan, and refused at apply by a declared rule before anything is written (" +
            errors.front().summary + ")"};
  }
  if (!client.empty() || !applied.ok()) {
    return {RuleOf(b) + ": the plan accepts " + ValueOf(b) + " at " + b.traced->at.path + ", and the apply " +
                (client.empty() ? "fails" : "is refused by the client before it writes: " + client) + "\n" +
                applied.Report(),
            true};
  }
  return {"accepted at plan, and the plug-in sends another value (" + ValueOf(b) + " at " + b.traced->at.path +
          " applied)"};
}

}  // namespace tivrak::docsgen::lifecycle
