#include "docsgen/lifecycle/client_rules.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "docsgen/walk.h"

namespace tivrak::docsgen::lifecycle {

namespace {

using validation::Field;
using validation::RuleSpec;
using Kind = validation::Value::Kind;

bool EqualFold(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The platform prefix of a text that holds one ("grp_" of "grp_12345"), or "".
std::string PrefixOf(std::string_view s) {
  const size_t u = s.find('_');
  if (u == std::string_view::npos || u == 0 || u + 1 >= s.size()) return "";
  for (size_t i = 0; i < u; ++i) {
    if (!std::isalpha(static_cast<unsigned char>(s[i]))) return "";
  }
  return std::string(s.substr(0, u + 1));
}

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

RecordingWrites::RecordingWrites(Planning& p, const std::string& type)
    : p_(p), recorder_(std::make_shared<ValidationRecorder>()) {
  p_.recorder = recorder_;
  p_.recorded = type;
}

RecordingWrites::~RecordingWrites() {
  p_.recorder = nullptr;
  p_.recorded.clear();
}

bool Holds(const std::string& text, const Json& written) {
  if (written.is_string()) {
    const std::string s = written.get<std::string>();
    if (s.size() < 2) return false;
    if (EqualFold(s, text)) return true;
    const std::string prefix = PrefixOf(s);
    return !prefix.empty() && s.substr(prefix.size()) == text;
  }
  if (written.is_number()) {
    const std::string d = written.dump();
    if (d.size() < 2) return false;
    const std::optional<double> n = Number(text);
    return d == text || (n && *n == written.get<double>());
  }
  return false;
}

void ClientRules::Saw(const std::vector<ValidationRecorder::Request>& writes, const Json& config,
                      const std::vector<Written>& written) {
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
        if (traced_.count(key) || !f->text || f->kind == Kind::kBool) continue;
        for (const Written& at : written) {
          if (!Holds(*f->text, at.value)) continue;
          std::vector<validation::Rule> beside;
          for (const validation::Rule& other : f->rules) {
            if (other.Described() != rule.Described()) beside.push_back(other);
          }
          traced_.emplace(key, Traced{r, std::move(beside), f->kind, *f->text, at, config});
          break;
        }
      }
    }
  }
}

std::vector<const Traced*> ClientRules::Traces() const {
  std::vector<const Traced*> out;
  for (const std::string& key : order_) {
    if (const auto t = traced_.find(key); t != traced_.end()) out.push_back(&t->second);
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
  const std::string prefix = t.at.value.is_string() && !EqualFold(t.at.value.get<std::string>(), t.text)
                                 ? PrefixOf(t.at.value.get<std::string>())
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
// A path as an argument's display path writes it: a map's key as a name ("key_specs.RSA").
std::string Displayed(const tfplugin::value::AttributePath& path) {
  std::string out;
  for (const tfplugin::value::PathStep& s : path.steps()) {
    if (s.kind == tfplugin::value::PathStep::Kind::kIntKey) {
      out += "[" + std::to_string(s.index) + "]";
    } else {
      out += (out.empty() ? "" : ".") + s.name;
    }
  }
  return out;
}
}  // namespace

bool RefusedAt(const tfdriver::RunResult& r, const Written& at) {
  for (const tfdriver::Problem& e : r.Errors()) {
    if (e.address != at.address || !e.path) continue;
    const std::string p = Displayed(*e.path);
    if (p == at.path || p.starts_with(at.path + ".") || p.starts_with(at.path + "[")) return true;
  }
  return false;
}

std::string RefusedWhere(const tfdriver::RunResult& r, const std::string& address) {
  for (const tfdriver::Problem& e : r.Errors()) {
    if (e.address != address) continue;
    if (e.path && !e.path->empty()) return "at " + Displayed(*e.path);
    return "by \"" + e.summary + "\"";
  }
  return "";
}

namespace {

void AddScalars(const std::string& address, const Pointer& where, const std::string& path, const Json& v,
                std::vector<Written>& out) {
  if (v.is_string() || (v.is_number() && !v.is_boolean())) {
    if (IsLiteral(v)) out.push_back({address, where, path, v});
  } else if (v.is_array()) {
    for (size_t i = 0; i < v.size(); ++i) {
      if (v[i].is_string() || v[i].is_number()) AddScalars(address, where / i, path, v[i], out);
    }
  }
}

// One break of a traced rule: where it is written, and what.
struct Break {
  std::string address;
  Pointer where;
  const Traced* traced;
  Json value;
  bool on_current;  // played on the configuration the changes left, else on the one traced
};

Json WithBreak(Json cfg, const Break& b) {
  if (b.value.is_null()) {
    if (cfg.contains(b.where)) cfg.at(b.where.parent_pointer()).erase(b.where.back());
  } else {
    cfg[b.where] = b.value;
  }
  return cfg;
}

}  // namespace

std::vector<Written> WrittenValues(const std::vector<Argument>& args, const tfdriver::Driver& d) {
  std::vector<Written> out;
  for (const Argument& a : args) {
    // A reference stands for what it gave the object, which a break writes over as a literal.
    AddScalars(a.address, a.where, a.path, a.literal ? a.value : StoredAt(d, a), out);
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

std::vector<Written> WrittenValues(const Argument& a, const Json& value, const Json& before) {
  std::vector<Written> out;
  if (value.is_array()) {
    for (size_t i = 0; i < value.size(); ++i) {
      if (!before.is_array() || i >= before.size() || before[i] != value[i]) {
        AddScalars(a.address, a.where / i, a.path, value[i], out);
      }
    }
    return out;
  }
  AddScalars(a.address, a.where, a.path, value, out);
  return out;
}

void PlayClientRules(const ClientRules& rules, tfdriver::Driver& d, const Json& current,
                     const ClientRulePlays& plays) {
  std::vector<Break> breaks;
  for (const Traced* t : rules.Traces()) {
    const std::vector<Json> values = Breaks(*t);
    if (values.empty()) {
      plays.line(t->rule.Key(), t->rule.rule.spec().kind == validation::RuleSpec::Kind::kBy
                                    ? "a check of the code's own, which no value is derived for"
                                    : "no value of " + t->at.path + "'s kind breaks it alone");
      continue;
    }
    const bool on_current = current.contains(t->at.where.parent_pointer());
    breaks.push_back({t->at.address, t->at.where, t, values.front(), on_current});
  }
  const auto refused = [&](const Break& b) {
    plays.line(b.traced->rule.Key(), "refused at plan at " + b.traced->at.path);
  };
  // A break the plan accepts alone is applied: a client that refuses it is refused after the
  // plan, and a plug-in that sends another value breaks nothing.
  const auto alone = [&](const Break& b) {
    const Json base = b.on_current ? current : b.traced->config;
    const Json broken = WithBreak(base, b);
    const std::string value = b.value.is_null() ? "left out" : b.value.dump();
    const tfdriver::RunResult planned = d.Plan(broken.dump());
    plays.heard();
    const std::string what = b.traced->rule.Key() + " (\"" + b.traced->rule.rule.Rendered() + "\")";
    if (RefusedAt(planned, b.traced->at)) return refused(b);
    if (!planned.ok()) {
      // Alone on a configuration that planned clean, the break is what the plan refuses.
      const std::string where = RefusedWhere(planned, b.traced->at.address);
      if (where.empty()) {
        plays.check("client rule " + b.traced->rule.Name(), what + ": the plan of " + value + " at " +
                                                                b.traced->at.path + " fails elsewhere:\n" +
                                                                planned.Report());
        return;
      }
      return plays.line(b.traced->rule.Key(),
                        "refused at plan " + where + " (" + value + " at " + b.traced->at.path + ")");
    }
    const std::string at = "client rule " + b.traced->rule.Name();
    if (plays.excepted(at)) {
      plays.check(at, what + ": the plan accepts " + value + " at " + b.traced->at.path + " (not applied)");
      return;
    }
    const size_t since = plays.requests();
    const tfdriver::RunResult applied = d.Apply(broken.dump());
    const bool wrote = plays.wrote(since);
    std::string client;
    for (const testing::productprovider::Refusal& r : plays.heard()) {
      if (r.invalid > 0 && client.empty()) client = r.message;
    }
    // Back to the configuration the changes left, on what the break's apply made.
    const tfdriver::RunResult back = d.Apply(current.dump());
    plays.heard();
    if (!back.ok()) plays.check("client rules", "the apply after a break failed:\n" + back.Report());
    const std::vector<tfdriver::Problem> errors = applied.Errors();
    if (client.empty() && !applied.ok() && !wrote &&
        std::all_of(errors.begin(), errors.end(), [](const tfdriver::Problem& e) { return e.by_rule; })) {
      return plays.line(b.traced->rule.Key(),
                        "accepted at plan, and refused at apply by a declared rule before "
                        "anything is written (" +
                            errors.front().summary + ")");
    }
    if (!client.empty() || !applied.ok()) {
      plays.check(
          at, what + ": the plan accepts " + value + " at " + b.traced->at.path + ", and the apply " +
                  (client.empty() ? "fails" : "is refused by the client before it writes: " + client) + "\n" +
                  applied.Report());
      return;
    }
    plays.line(b.traced->rule.Key(), "accepted at plan, and the plug-in sends another value (" + value +
                                         " at " + b.traced->at.path + " applied)");
  };
  std::vector<const Break*> together, lone;
  for (const Break& b : breaks) (b.on_current ? together : lone).push_back(&b);
  for (const std::vector<const Break*>& batch : Batches(together)) {
    Settle(
        batch,
        [&](const std::vector<const Break*>& group) {
          Json broken = current;
          for (const Break* b : group) broken = WithBreak(std::move(broken), *b);
          const tfdriver::RunResult planned = d.Plan(broken.dump());
          plays.heard();
          if (!std::all_of(group.begin(), group.end(),
                           [&](const Break* b) { return RefusedAt(planned, b->traced->at); })) {
            return false;
          }
          for (const Break* b : group) refused(*b);
          return true;
        },
        alone);
  }
  for (const Break* b : lone) alone(*b);
  for (const Filled& f : rules.Untraced())
    plays.line(f.rule.Key(), "filled by the plug-in (" + f.Why() + ")");
}

}  // namespace tivrak::docsgen::lifecycle
