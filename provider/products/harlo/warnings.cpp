// The known warnings of a change and the matching that tells which of them a warnings text holds.
#include <fmt/format.h>
#include <re2/re2.h>

#include <algorithm>
#include <memory>

#include "base/text.h"
#include "provider/products/harlo/harlo.h"
#include "provider/products/harlo/warnings_data.h"

namespace tivrak::provider::products::harlo {

namespace {

// The search resumes behind the inserted text, so replacing a backslash with two does not find its
// own output and run forever. from must not be empty, since an empty string is found at every
// position.
std::string ReplaceAll(std::string s, std::string_view from, std::string_view to) {
  for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size())
    s.replace(at, from.size(), to);
  return s;
}

// Empty lines are kept: "a\n" gives "a" and "", and an empty text gives one empty line. The result
// therefore has at least one element, which Divide relies on.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> out;
  for (size_t at = 0;;) {
    size_t nl = text.find('\n', at);
    out.emplace_back(text.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at));
    if (nl == std::string_view::npos) return out;
    at = nl + 1;
  }
}

std::string Join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out.append(i ? sep : "").append(parts[i]);
  return out;
}

// The expressions of the table compiled once, with the first line of each.
struct Compiled {
  std::string id;
  // Held by pointer because an RE2 cannot be copied, while the vector has to move its elements as
  // it grows.
  std::shared_ptr<const RE2> whole;
  std::shared_ptr<const RE2> first_line;
};

// A bad expression is reported through ok() and error(), so RE2 need not log it too.
RE2::Options Quiet() {
  RE2::Options o;
  o.set_log_errors(false);
  return o;
}

// The result follows the map's order by id. Match takes the first expression that fits, so that
// order decides between two that both would. One expression that does not compile fails the whole
// call.
Result<std::vector<Compiled>> Compile(const std::map<std::string, std::string>& expressions) {
  std::vector<Compiled> out;
  for (const auto& [id, expr] : expressions) {
    Compiled c{id, std::make_shared<const RE2>(expr, Quiet()),
               std::make_shared<const RE2>(expr.substr(0, expr.find('\n')), Quiet())};
    if (!c.whole->ok()) return Error::New(c.whole->error());
    if (!c.first_line->ok()) return Error::New(c.first_line->error());
    out.push_back(std::move(c));
  }
  return out;
}

// Cuts the text before each line in which some expression's first line is found. If A and B are
// such lines, "A\nx\nB" becomes "A\nx" and "B". Without expressions the text stays in one piece.
std::vector<std::string> Divide(std::string_view text, const std::vector<Compiled>& compiled) {
  std::vector<std::string> out, gathered;
  const std::vector<std::string> lines = SplitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    const bool starts = std::any_of(compiled.begin(), compiled.end(), [&](const Compiled& c) {
      return RE2::PartialMatch(lines[i], *c.first_line);
    });
    // The first line opens the first piece whether it matches or not; cutting there would put an
    // empty piece in front.
    if (starts && i != 0) {
      out.push_back(Join(gathered, "\n"));
      gathered.clear();
    }
    gathered.push_back(lines[i]);
  }
  out.push_back(Join(gathered, "\n"));
  return out;
}

Matched Match(const std::vector<std::string>& warnings, const std::vector<Compiled>& compiled) {
  Matched m;
  for (const std::string& w : warnings) {
    // The whole warning is tried first. Failing that, its first line alone may identify it, and
    // the rest is reported as unmatched: "W\nextra" with W known gives the id of W and the
    // leftover "extra".
    auto whole = std::find_if(compiled.begin(), compiled.end(),
                              [&](const Compiled& c) { return RE2::FullMatch(w, *c.whole); });
    if (whole != compiled.end()) {
      m.ids.push_back(whole->id);
      continue;
    }
    const size_t nl = w.find('\n');
    const std::string first = w.substr(0, nl);
    auto head = std::find_if(compiled.begin(), compiled.end(),
                             [&](const Compiled& c) { return RE2::PartialMatch(first, *c.whole); });
    if (head == compiled.end()) {
      m.unmatched.push_back(w);
      continue;
    }
    m.ids.push_back(head->id);
    // A warning that is its first line alone leaves nothing unexplained.
    if (nl != std::string::npos) m.unmatched.push_back(w.substr(nl + 1));
  }
  return m;
}

// The table's expressions, built and compiled at first use and only read afterwards.
const Result<std::vector<Compiled>>& KnownCompiled() {
  // The outcome is kept even when it is an error, so a table that fails to compile gives that same
  // error on later calls.
  static const Result<std::vector<Compiled>> compiled = []() -> Result<std::vector<Compiled>> {
    TIVRAK_ASSIGN_OR_RETURN(auto expressions, ConvertWarningsToRegexp(KnownWarnings()));
    return Compile(expressions);
  }();
  return compiled;
}

}  // namespace

const std::map<std::string, std::string>& KnownWarnings() {
  static const std::map<std::string, std::string> table = [] {
    std::map<std::string, std::string> t;
    // A table line is an id, a tab and the warning's text, in which a backslash followed by n
    // stands for a line break. For a repeated id the first line wins, as emplace does not
    // overwrite.
    for (const std::string& line : SplitLines(data::WarningsTable())) {
      if (line.empty() || line.front() == '#') continue;
      const size_t tab = line.find('\t');
      t.emplace(line.substr(0, tab), ReplaceAll(line.substr(tab + 1), "\\n", "\n"));
    }
    return t;
  }();
  return table;
}

Result<std::map<std::string, std::string>> ConvertWarningsToRegexp(
    const std::map<std::string, std::string>& table) {
  static const RE2 kPlaceholder("(<.+?>)");
  std::map<std::string, std::string> out;
  for (const auto& [id, tmpl] : table) {
    // Backslashes are doubled before the other characters are escaped, or the backslashes added
    // there would be doubled as well.
    std::string e = ReplaceAll(tmpl, "\\", "\\\\");
    for (std::string_view c : {"[", "]", ".", "(", ")"})
      e = ReplaceAll(std::move(e), c, "\\" + std::string(c));
    // Placeholders come last so that their own dot and parentheses are not escaped. "Host <name>
    // (x)." becomes "Host (?s).+? \(x\)\.", where (?s) lets the value span lines.
    RE2::GlobalReplace(&e, kPlaceholder, "(?s).+?");
    RE2 compiled(e, Quiet());
    if (!compiled.ok()) return Error::New(compiled.error());
    out.emplace(id, std::move(e));
  }
  return out;
}

std::vector<std::string> DivideWarnings(std::string_view text,
                                        const std::map<std::string, std::string>& expressions) {
  Result<std::vector<Compiled>> compiled = Compile(expressions);
  // Expressions that do not compile are treated as none: the text comes back undivided, and
  // MatchWarningToKey likewise leaves every warning unmatched.
  return Divide(text, compiled.ok() ? *compiled : std::vector<Compiled>{});
}

Matched MatchWarningToKey(const std::vector<std::string>& warnings,
                          const std::map<std::string, std::string>& expressions) {
  Result<std::vector<Compiled>> compiled = Compile(expressions);
  return Match(warnings, compiled.ok() ? *compiled : std::vector<Compiled>{});
}

Result<std::vector<std::string>> ConvertWarnings(std::string_view text) {
  // Without this return an empty text would be divided into one empty warning and looked up as
  // such.
  if (text.empty()) return std::vector<std::string>{};
  const Result<std::vector<Compiled>>& compiled = KnownCompiled();
  if (!compiled.ok()) return compiled.error();
  // A text that ends its last warning with a line break carries no empty warning after it.
  if (text.back() == '\n') text.remove_suffix(1);
  Matched m = Match(Divide(text, *compiled), *compiled);
  // A single unexplained piece fails the whole text, even when other warnings in it were
  // recognized.
  if (!m.unmatched.empty()) {
    return Error::New(
        fmt::format("received warning(s) does not match any known warning: '{}'", Join(m.unmatched, "', '")));
  }
  return m.ids;
}

Status CanApproveWarnings(const std::vector<std::string>& auto_approve, std::string_view text) {
  // A text that cannot be fully recognized is refused here with its own error, before the approved
  // list is consulted. An empty text has no ids and so is approved.
  TIVRAK_ASSIGN_OR_RETURN(std::vector<std::string> ids, ConvertWarnings(text));
  std::vector<std::string> refused;
  for (const std::string& id : ids) {
    if (std::find(auto_approve.begin(), auto_approve.end(), id) == auto_approve.end())
      refused.push_back('"' + id + '"');
  }
  if (refused.empty()) return Ok();
  return Errorf("{}: {}", ErrWarningsCannotBeApproved, Join(refused, ", "));
}

}  // namespace tivrak::provider::products::harlo
