#include "docsgen/lifecycle/client_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/json.h"
#include "base/text.h"
#include "base/time.h"
#include "docsgen/lifecycle/document_in.h"
#include "docsgen/lifecycle/edits.h"
#include "docsgen/lifecycle/refusals.h"
#include "docsgen/text.h"

namespace tivrak::docsgen::lifecycle {

namespace {

namespace value = tfplugin::value;
using validation::RuleSpec;
using Kind = validation::Value::Kind;

std::optional<double> Number(std::string_view s) {
  double d = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return d;
}

// A number as a break writes it: whole where it is whole.
Json NumberJson(double d) {
  return d == std::floor(d) && std::abs(d) < 1e15 ? Json(static_cast<int64_t>(d)) : Json(d);
}

std::string Shown(double d) {
  if (d == std::floor(d) && std::abs(d) < 1e15) return std::to_string(static_cast<int64_t>(d));
  return Json(d).dump();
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

std::string ChoiceText(const validation::Choice& c) {
  switch (c.kind) {
    case validation::Choice::Kind::kString:
      return c.text;
    case validation::Choice::Kind::kInt:
      return std::to_string(c.i);
    case validation::Choice::Kind::kFloat:
      return Shown(c.f);
  }
  return "";
}

// The texts that may break a rule of `spec`'s kind, given the value held; nullopt: left out.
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
      if (const std::optional<double> t = threshold())
        out = {Shown(*t - 1), Shown(*t - 2), Shown(*t - 0.5), Shown(*t)};
      break;
    case K::kMax:
      if (const std::optional<double> t = threshold()) out = {Shown(*t + 1), Shown(*t + 0.5), Shown(*t)};
      break;
    case K::kIn:
    case K::kOneOf: {
      out = {text + "x", "x" + text, std::string("invalid")};
      double top = 0;
      for (const validation::Choice& c : spec.choices) {
        if (c.kind == validation::Choice::Kind::kInt) top = std::max(top, static_cast<double>(c.i));
      }
      out.push_back(Shown(top + 1));
      break;
    }
    case K::kNotIn:
      for (const validation::Choice& c : spec.choices) out.push_back(ChoiceText(c));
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
    case K::kBy:
      // The code's own check declares what breaks it; its closure read a record long gone.
      for (const validation::Choice& c : spec.choices) out.push_back(ChoiceText(c));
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

// Whether `rule` refuses `candidate` seen as a member of `kind`; nullopt where that cannot be run
// (a check of the code's own) or the candidate is no value of that kind.
std::optional<bool> Refuses(const validation::Rule& rule, Kind kind,
                            const std::optional<std::string>& candidate) {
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
    case Kind::kTime: {
      if (candidate->empty()) return !rule.Check(validation::ValueOf(Time())).ok();
      const Result<Time> t = ParseRFC3339(*candidate);
      if (!t.ok()) return std::nullopt;
      return !rule.Check(validation::ValueOf(*t)).ok();
    }
    case Kind::kCollection:
    case Kind::kRecord:
      // A list or a record is broken by leaving it out, or an empty one.
      if (!candidate->empty()) return std::nullopt;
      return rule.spec().kind == RuleSpec::Kind::kRequired ||
             rule.spec().kind == RuleSpec::Kind::kNilOrNotEmpty;
    default:
      return std::nullopt;
  }
}

bool IsIndex(const std::string& step) {
  return !step.empty() && std::all_of(step.begin(), step.end(), ::isdigit);
}

// What the member held, as a line shows it.
std::string HeldText(const validation::Explained& m) {
  if (m.text) return *m.text;
  if (m.kind == Kind::kCollection) return "(" + std::to_string(m.size) + " entries)";
  if (m.kind == Kind::kRecord) return "(a record)";
  return "";
}

}  // namespace

// ---- what the rehearsals said ----

void Learned::Add(const Rehearsal& explained, bool create, const std::string& play,
                  const std::string& address) {
  for (const Rehearsal::Request& req : explained.requests()) {
    std::set<std::string> held_in_play;
    for (const validation::Explained& m : req.members) {
      if (m.rules.empty()) continue;
      const std::optional<Rehearsal::Placed> tie = explained.TieOf(req.op, m.path);
      any_tie_ = any_tie_ || tie.has_value();
      for (const validation::Rule& rule : m.rules) {
        ClientRule r{
            .op = req.op, .member = m.path, .rule = rule, .kind = m.kind, .text = m.text.value_or("")};
        for (const validation::Rule& other : m.rules) {
          if (other.Described() != rule.Described()) r.beside.push_back(other);
        }
        if (tie) r.tie = *tie;
        r.create = create;
        r.address = address;
        const std::string key = address + (create ? " create " : " update ") + r.Key();
        if (rules_.emplace(key, r).second) {
          order_.push_back(key);
          if (!tie) untied_[key] = true;
        }
      }
      if (tie && tie->tie.from == Rehearsal::From::kFilled) {
        const std::string name = address + (create ? " create " : " update ") + req.op + " " + m.path;
        if (held_in_play.insert(name).second) held_[name].emplace_back(play, HeldText(m));
      }
    }
  }
}

std::vector<const ClientRule*> Learned::Of(Rehearsal::From from) const {
  std::vector<const ClientRule*> out;
  for (const std::string& key : order_) {
    const ClientRule& r = rules_.at(key);
    if (!untied_.count(key) && r.tie.tie.from == from) out.push_back(&r);
  }
  return out;
}

std::vector<const ClientRule*> Learned::Tied() const {
  std::vector<const ClientRule*> out = Of(Rehearsal::From::kAttribute);
  for (const ClientRule* r : Of(Rehearsal::From::kDocument)) out.push_back(r);
  std::stable_sort(out.begin(), out.end(), [&](const ClientRule* a, const ClientRule* b) {
    const auto at = [&](const ClientRule* r) {
      return std::find_if(order_.begin(), order_.end(),
                          [&](const std::string& k) { return &rules_.at(k) == r; });
    };
    return at(a) < at(b);
  });
  return out;
}

std::vector<const ClientRule*> Learned::Untied() const {
  std::vector<const ClientRule*> out;
  for (const std::string& key : order_) {
    if (untied_.count(key)) out.push_back(&rules_.at(key));
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> Learned::Refilled() const {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& [name, held] : held_) {
    const auto moved = std::find_if(held.begin(), held.end(),
                                    [&](const auto& h) { return h.second != held.front().second; });
    if (moved == held.end()) continue;
    const ClientRule* of = nullptr;
    for (const std::string& key : order_) {
      const ClientRule& r = rules_.at(key);
      if (r.address + (r.create ? " create " : " update ") + r.Name() == name) of = &r;
    }
    if (!of) continue;
    out.emplace_back(of->Name(), "declared filled by the plug-in (" + of->tie.source + "), it held " +
                                     Json(held.front().second).dump() + " in " + held.front().first +
                                     " and " + Json(moved->second).dump() + " in " + moved->first +
                                     ": what the configuration writes moves it, so an argument writes it "
                                     "(Rehearsal::Wrote or Document)");
  }
  return out;
}

// ---- the breaks ----

std::vector<std::optional<std::string>> Breaks(const ClientRule& r) {
  std::vector<std::optional<std::string>> alone, with_others;
  const bool by = r.rule.spec().kind == RuleSpec::Kind::kBy;
  for (const std::optional<std::string>& c : Candidates(r.rule.spec(), r.text)) {
    if (!by && Refuses(r.rule, r.kind, c) != true) continue;
    if (std::find(alone.begin(), alone.end(), c) != alone.end() ||
        std::find(with_others.begin(), with_others.end(), c) != with_others.end()) {
      continue;
    }
    const bool others_take = std::all_of(r.beside.begin(), r.beside.end(), [&](const validation::Rule& o) {
      return Refuses(o, r.kind, c) != true;
    });
    (others_take ? alone : with_others).push_back(c);
  }
  alone.insert(alone.end(), with_others.begin(), with_others.end());
  return alone;
}

namespace {

// Where the tie's source is in the block's body at `body`, as the configuration writes it (a block
// as {"$blocks": [...]}): its pointer, display path and schema path, and the type there; none
// where what holds it is not written.
struct Along {
  Pointer where;
  std::string path, schema;
  value::Type type;
  std::optional<std::string> set_path{};  // the set it is within: what a refusal names
  Pointer set_where{};
  bool block = false;  // it is blocks of the schema's, written {"$blocks": [...]}
};

// Whether the schema path `schema` of `root` ends at blocks.
bool IsBlocks(const value::Block& root, const std::string& schema) {
  const value::Block* at = &root;
  bool blocks = false;
  for (const std::string& step : Split(schema, ".")) {
    blocks = false;
    if (!at) return false;
    const auto nested = std::find_if(at->block_types.begin(), at->block_types.end(),
                                     [&](const value::NestedBlock& b) { return b.type_name == step; });
    if (nested == at->block_types.end()) {
      at = nullptr;
      continue;
    }
    blocks = true;
    at = nested->block.get();
  }
  return blocks;
}
std::optional<Along> AlongSource(const Json& cfg, const Pointer& body, const std::string& source,
                                 const value::Type& block) {
  Along out{body, "", "", block};
  const std::vector<std::string> steps = Split(source, ".");
  for (size_t i = 0; i < steps.size(); ++i) {
    const std::string& step = steps[i];
    const bool last = i + 1 == steps.size();
    const Json* at = cfg.contains(out.where) ? &cfg.at(out.where) : nullptr;
    if (IsIndex(step)) {
      if (!out.type.IsCollection() && out.type.kind() != value::TypeKind::kTuple) return std::nullopt;
      if (out.type.kind() == value::TypeKind::kSet && !out.set_path) {
        out.set_path = out.path;
        out.set_where = out.where;
      }
      if (at && at->is_object() && at->contains("$blocks")) out.where /= "$blocks";
      out.where /= std::stoul(step);
      out.path += "[" + step + "]";
      out.type = out.type.Element();
      if (!last && !cfg.contains(out.where)) return std::nullopt;
      continue;
    }
    // A block written once is its list's one element; a single block is written as one too.
    if (at && at->is_object() && at->contains("$blocks")) {
      out.where = out.where / "$blocks" / 0;
      if (out.type.IsCollection()) {
        out.path += "[0]";
        out.type = out.type.Element();
      }
    }
    if (out.type.kind() != value::TypeKind::kObject || !out.type.AttributeType(step)) return std::nullopt;
    out.type = *out.type.AttributeType(step);
    out.where /= step;
    out.path += (out.path.empty() ? "" : ".") + step;
    out.schema += (out.schema.empty() ? "" : ".") + step;
    if (!last && !cfg.contains(out.where)) return std::nullopt;
  }
  return out;
}

// `c` written as an argument of `type` that held `now` for a member that held `text`; none where
// it cannot be written so.
std::optional<Json> AsArgument(const std::optional<std::string>& c, const value::Type& type, const Json& now,
                               const std::string& text, Kind kind) {
  if (!c) return Json();
  switch (type.kind()) {
    case value::TypeKind::kString: {
      // A number written as text is the plug-in's to read: an empty one is no number the client sees.
      if (c->empty() && (kind == Kind::kInt || kind == Kind::kUint || kind == Kind::kFloat))
        return std::nullopt;
      // An ID the member holds without the prefix the argument writes it with: the break keeps it.
      const std::string was = now.is_string() ? now.get<std::string>() : "";
      const bool prefixed = HasPlatformPrefix(was) && !EqualFold(was, text) && !c->empty();
      return Json((prefixed ? was.substr(0, 4) : "") + *c);
    }
    case value::TypeKind::kNumber: {
      if (c->empty()) return Json(0);
      const std::optional<double> n = Number(*c);
      if (!n) return std::nullopt;
      return NumberJson(*n);
    }
    case value::TypeKind::kBool:
      // A bool the plug-in turns into another value breaks nothing of that value's rules.
      if (kind != Kind::kBool) return std::nullopt;
      if (c->empty() || *c == "false") return Json(false);
      if (*c == "true") return Json(true);
      return std::nullopt;
    case value::TypeKind::kList:
    case value::TypeKind::kSet:
      // A list is broken empty, or by an element a check refuses in it.
      if (c->empty()) return Json::array();
      if (type.Element().kind() == value::TypeKind::kString) return Json::array({*c});
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// `c` written as a document's member of kind `kind`.
std::optional<Json> AsMember(const std::optional<std::string>& c, Kind kind) {
  if (!c) return Json();
  switch (kind) {
    case Kind::kString:
    case Kind::kTime:
      return Json(*c);
    case Kind::kInt:
    case Kind::kUint:
    case Kind::kFloat: {
      if (c->empty()) return Json(0);
      const std::optional<double> n = Number(*c);
      if (!n) return std::nullopt;
      return NumberJson(*n);
    }
    case Kind::kBool:
      if (c->empty() || *c == "false") return Json(false);
      return std::nullopt;
    case Kind::kCollection:
      if (c->empty()) return Json::array();
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// Where the record's member `below` (its keys, "Conditions.0.Type") is in `doc`: each key matched
// to the document's in any letter case, or, where the document has none, the key the record
// writes it as; none where what holds it is not there.
std::optional<Pointer> InDocument(const Json& doc, const std::string& below) {
  Pointer out;
  const Json* at = &doc;
  const std::vector<std::string> steps = below.empty() ? std::vector<std::string>{} : Split(below, ".");
  for (size_t i = 0; i < steps.size(); ++i) {
    const std::string& step = steps[i];
    if (!at) return std::nullopt;
    if (at->is_array() && IsIndex(step)) {
      const size_t n = std::stoul(step);
      out /= n;
      at = n < at->size() ? &(*at)[n] : nullptr;
      continue;
    }
    if (!at->is_object()) return std::nullopt;
    std::string key = json::KeyFromName(step);
    for (const auto& [k, v] : at->items()) {
      if (EqualFold(k, step)) key = k;
    }
    out /= key;
    at = at->contains(key) ? &at->at(key) : nullptr;
    if (!at && i + 1 < steps.size()) return std::nullopt;
  }
  return out;
}

}  // namespace

std::string ClientBreak::Shown() const {
  const std::string v = value.is_null() ? "left out" : value.dump();
  return v + " at " + at.path + (member ? " member " + member->to_string() : "");
}

bool Apart(const ClientBreak& a, const ClientBreak& b) {
  return a.address == b.address && a.where == b.where;
}

// Left out: no value, or no blocks.
bool LeftOut(const Json& v) {
  return v.is_null() || (v.is_object() && v.contains("$blocks") && v.at("$blocks").empty());
}

BreakOrWhy BreakOf(const ClientRule& r, const Json& cfg, const std::string& address, const TypeInfo& t) {
  const std::optional<Pointer> body = BodyAt(cfg, address);
  if (!body) return {.why = "its block is not in the configuration"};
  // A rule of the whole document is one of its argument.
  const bool document = r.tie.tie.from == Rehearsal::From::kDocument && !r.tie.below.empty();
  const std::optional<Along> along =
      AlongSource(cfg, *body, r.tie.source, value::ImpliedType(t.schema.block));
  if (!along)
    return {.why = "what holds " + r.tie.source + " is not written, or the type serves no such argument"};
  const bool blocks = IsBlocks(t.schema.block, along->schema);
  const Json now = cfg.contains(along->where) ? cfg.at(along->where) : Json();
  ClientBreak b{.rule = &r,
                .at = {.address = address,
                       .where = along->where,
                       .path = along->path,
                       .schema = along->schema,
                       .value = now},
                .address = address,
                .where = along->where};
  b.place = b.at;
  if (along->set_path) {
    b.place.path = *along->set_path;
    b.place.where = along->set_where;
  }
  std::optional<Json> doc;
  if (document) {
    doc = DocumentIn(now);
    if (!doc) return {.why = "its document is written as no JSON the walk reads, or as a reference"};
    b.member = InDocument(*doc, r.tie.below);
    if (!b.member) return {.why = "what holds its member is not in the document"};
  }
  const std::vector<std::optional<std::string>> breaks = Breaks(r);
  b.blocks = blocks;
  for (const std::optional<std::string>& c : breaks) {
    std::optional<Json> v = document ? AsMember(c, r.kind) : AsArgument(c, along->type, now, r.text, r.kind);
    // Blocks are written as blocks: none of them, or left out.
    if (blocks) {
      v = !c ? std::optional<Json>(Json()) : c->empty() ? std::optional<Json>(Json{{"$blocks", Json::array()}})
                                                         : std::nullopt;
    }
    if (!v) continue;
    // What this configuration leaves out already breaks nothing by leaving it out again: the tie
    // was learned where another configuration wrote it (one connector of several).
    if (LeftOut(*v) && LeftOut(now)) continue;
    b.value = *v;
    return {.made = b};
  }
  if (r.rule.spec().kind == RuleSpec::Kind::kBy) {
    return {.why = "a check of the code's own (By) that declares no value that breaks it"};
  }
  return {.why = breaks.empty() ? "no value of its kind breaks it alone"
                                : "no value that breaks it is one its argument takes"};
}

Json WithBreaks(const Json& cfg, const std::vector<const ClientBreak*>& group) {
  std::vector<Edit> edits;
  std::vector<MemberEdit> members;
  for (const ClientBreak* b : group) {
    if (b->member) {
      members.push_back(
          {b->where, *b->member, b->value.is_null() ? std::nullopt : std::optional<Json>(b->value)});
    } else {
      edits.push_back({b->where, b->value.is_null() ? std::nullopt : std::optional<Json>(b->value)});
    }
  }
  for (Edit& e : MemberEdits(cfg, members)) edits.push_back(std::move(e));
  return Edited(cfg, edits);
}

std::vector<std::pair<Argument, Json>> Written(const Json& cfg,
                                               const std::vector<const ClientBreak*>& group) {
  const Json broken = WithBreaks(cfg, group);
  std::vector<std::pair<Argument, Json>> out;
  for (const ClientBreak* b : group)
    out.emplace_back(b->at, broken.contains(b->where) ? broken.at(b->where) : Json());
  return out;
}

bool RefusedAtTie(const tfdriver::RunResult& r, const ClientBreak& b) {
  // What Terraform refuses of how the break is written (an argument where blocks go) says nothing.
  for (const tfdriver::Problem& e : r.Errors()) {
    if (e.summary.starts_with("Unsupported argument") || e.summary.starts_with("Unsupported block type") ||
        e.summary.starts_with("Incorrect attribute value type")) {
      return false;
    }
  }
  return RefusedAt(r, b.place);
}

// Whether `e` is the schema's own check of which arguments go together ("exactly one of", "at
// least one of", "conflicts with"), which the configuration meets before any write is built.
bool SchemaGroupCheck(const tfdriver::Problem& e) {
  return e.summary.starts_with("\"") &&
         (e.summary.find("\": one of `") != std::string::npos ||
          e.summary.find("\": only one of `") != std::string::npos ||
          e.summary.find("\": conflicts with ") != std::string::npos);
}

std::string RefusedFirst(const tfdriver::RunResult& r, const ClientBreak& b) {
  const std::vector<tfdriver::Problem> errors = r.Errors();
  if (errors.empty() || RefusedAtTie(r, b)) return "";
  for (const tfdriver::Problem& e : errors) {
    if (!e.by_rule && !SchemaGroupCheck(e)) return "";
  }
  return errors.front().summary;
}

std::string RuleOf(const ClientRule& r) { return r.Key() + " (\"" + r.rule.Rendered() + "\")"; }

std::vector<std::pair<std::string, std::string>> Unheld(
    const Learned& learned, const std::map<std::string, std::vector<std::string>>& why) {
  std::vector<std::pair<std::string, std::string>> out;
  if (!learned.AnyTie()) {
    const std::vector<const ClientRule*> untied = learned.Untied();
    if (untied.empty()) return out;
    std::set<std::string> ops;
    for (const ClientRule* r : untied) ops.insert(r->op);
    out.emplace_back("client rules",
                     "no write says what wrote its members (Rehearsal::Wrote, Document, Filled): "
                     "none of its " +
                         std::to_string(untied.size()) + " client rules (" +
                         Join(std::vector<std::string>(ops.begin(), ops.end()), ", ") + ") is held");
  }
  for (const ClientRule* r : learned.Filled()) {
    out.emplace_back("client rule " + r->Key(), "filled by the plug-in (" + r->tie.source + ")");
  }
  for (const auto& [reason, keys] : why)
    out.emplace_back("client rules not broken", reason + ": " + Join(keys, "; "));
  return out;
}

namespace {

// What `r` refuses, as a clause of its argument's sentence ("blank", "longer than 255 bytes").
std::string Refused(const ClientRule& r) {
  using K = RuleSpec::Kind;
  const RuleSpec& s = r.rule.spec();
  const bool number = r.kind == Kind::kInt || r.kind == Kind::kUint || r.kind == Kind::kFloat;
  const bool list = r.kind == Kind::kCollection;
  const auto choices = [&] {
    std::vector<std::string> out;
    for (const validation::Choice& c : s.choices) out.push_back("`" + ChoiceText(c) + "`");
    return Join(out, ", ", " or ");
  };
  const std::string unit = list ? " entries" : s.kind == K::kRuneLength ? " characters" : " bytes";
  const std::string threshold = s.threshold ? ChoiceText(*s.threshold) : "";
  switch (s.kind) {
    case K::kRequired:
    case K::kNilOrNotEmpty:
      return list ? "empty" : number ? "0" : "blank";
    case K::kNotNil:
      return "left out";
    case K::kLength:
    case K::kRuneLength:
      if (s.min > 0 && s.max > 0 && s.min == s.max) return "of other than " + std::to_string(s.min) + unit;
      if (s.max > 0 && s.min > 1) {
        return "shorter than " + std::to_string(s.min) + " or longer than " + std::to_string(s.max) + unit;
      }
      if (s.max > 0) return "longer than " + std::to_string(s.max) + unit;
      return "shorter than " + std::to_string(s.min) + unit;
    case K::kMin:
      return (s.exclusive ? threshold + " or under" : "under " + threshold);
    case K::kMax:
      return (s.exclusive ? threshold + " or over" : "over " + threshold);
    case K::kIn:
    case K::kOneOf:
      return "other than " + choices();
    case K::kNotIn:
      return choices();
    case K::kMatch:
      return "not matching `" + std::string(s.Pattern()) + "`";
    case K::kEmail:
      return "not an e-mail address";
    case K::kDigit:
      return "other than digits";
    case K::kDate:
      return "not an RFC 3339 date";
    case K::kText:
      return "that \"" + r.rule.Rendered() + "\"";
    case K::kBy:
      return s.choices.empty() ? "as a check of its own decides" : "as its own check decides (" + choices() + ")";
    default:
      return "";
  }
}

// A document's member as its page names it: its keys in the document's own case, positions left
// out ("conditions.type").
std::string MemberName(const std::string& below) {
  std::vector<std::string> keys;
  for (const std::string& step : Split(below, ".")) {
    if (!step.empty() && !IsIndex(step)) keys.push_back(json::KeyFromName(step));
  }
  return Join(keys, ".");
}

// A schema path without positions: "contract.cp_codes.cp_code_id".
std::string SchemaOf(const std::string& source) {
  std::vector<std::string> names;
  for (const std::string& step : Split(source, ".")) {
    if (!IsIndex(step) && step != "*") names.push_back(step);
  }
  return Join(names, ".");
}

}  // namespace

std::map<std::string, std::string> Stated(const Learned& learned) {
  // By argument, then by member of its document ("" for the argument itself): the clauses, once each.
  std::map<std::string, std::map<std::string, std::vector<std::string>>> clauses;
  for (const ClientRule* r : learned.Tied()) {
    const std::string clause = Refused(*r);
    if (clause.empty()) continue;
    const std::string member = r->tie.tie.from == Rehearsal::From::kDocument ? MemberName(r->tie.below) : "";
    std::vector<std::string>& of = clauses[SchemaOf(r->tie.source)][member];
    if (std::find(of.begin(), of.end(), clause) == of.end()) of.push_back(clause);
  }
  std::map<std::string, std::string> out;
  for (const auto& [path, members] : clauses) {
    std::vector<std::string> said;
    for (const auto& [member, of] : members) {
      said.push_back((member.empty() ? "it " : "its member `" + member + "` ") + Join(of, ", ", " or "));
    }
    out[path] = "Its API client refuses " + Join(said, "; ") + ", which a plan refuses at it.";
  }
  return out;
}

}  // namespace tivrak::docsgen::lifecycle
