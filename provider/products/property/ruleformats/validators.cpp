/*
 * Turns the checks of the rule-format tables into diagnostics validators, and words the sentence
 * that documents some of them. MakeValidator switches on a check's kind: plain lists, ranges and
 * lengths go straight to toolkit validators, while empty, pattern and any-of checks are also
 * wrapped with the sentence from Said. Said gathers its parts by walking the same check with
 * Collect, so behaviour and wording share one source. A new kind therefore needs a case in both
 * switches.
 */
#include "provider/products/property/ruleformats/validators.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "base/text.h"
#include "provider/products/property/ruleformats/pattern.h"
#include "provider/products/property/ruleformats/tables.h"
#include "tfplugin/sdk/validation.h"
#include "tfplugin/value/rule_text.h"

namespace tivrak::provider::products::property::ruleformats {

namespace sdk = tfplugin::sdk;
namespace value = tfplugin::value;

sdk::ValidateDiagFunc ValidateRegex(std::string_view pattern) {
  // The lambda shares ownership of the pattern, which thus lives as long as any copy of the
  // validator.
  std::shared_ptr<const Pattern> p = Pattern::Shared(pattern);
  return [p](const sdk::Val& v, const value::AttributePath& path) {
    sdk::Diagnostics out;
    // Matching works on the text form, so numbers and booleans are accepted too: 1e6 is tested as
    // "1e+06" and fails "^[0-9]+$".
    const std::string text = v.ToString();
    if (text.empty() || p->Search(text)) return out;
    const auto& steps = path.steps();
    if (!steps.empty() && steps.back().kind == value::PathStep::Kind::kAttribute) {
      out.AddError("value " + steps.back().name + ": " + Quote(text) + " does not match the pattern " +
                       Quote(p->text()),
                   "", path);
    } else {
      out.AddError("value " + Quote(text) + " does not match the pattern " + Quote(p->text()), "", path);
    }
    return out;
  };
}

sdk::ValidateDiagFunc ValidateRegexOrVariable(std::string_view pattern) {
  // Alternation binds weakest, so the anchors of the pattern stay on its own side: with
  // "^a$|{{.+}}" the text "x {{b}} y" passes.
  return ValidateRegex(std::string(pattern) + "|{{.+}}");
}

sdk::ValidateDiagFunc ValidateAny(std::vector<sdk::ValidateDiagFunc> members) {
  return [members = std::move(members)](const sdk::Val& v, const value::AttributePath& path) {
    sdk::Diagnostics gathered;
    for (const auto& m : members) {
      sdk::Diagnostics d = m(v, path);
      // Returns a fresh, empty result, which drops the errors of earlier members and also the
      // warnings of the accepting one.
      if (!d.HasError()) return sdk::Diagnostics{};
      gathered.Append(d);
    }
    // With no members at all nothing was gathered, so the value passes.
    return gathered;
  };
}

namespace {

// A pattern as inline code of a page, which may itself hold a backtick.
std::string Code(std::string_view text) {
  // Double backticks with inner spaces let a single backtick stand inside: ^a`b$ becomes `` ^a`b$
  // ``.
  return text.find('`') == std::string_view::npos ? "`" + std::string(text) + "`" : "`` " + std::string(text) + " ``";
}

// Serves string and integer lists alike, since the list a check leaves empty adds nothing.
std::string Listed(const Check& c) {
  std::vector<std::string> values = c.strings;
  for (int64_t n : c.ints) values.push_back(std::to_string(n));
  return "One of " + value::NameList(values, "or") + ".";
}

// What a table check takes, in parts: the empty text, what else it takes (each as the page says
// it, in lower case), and a variable reference.
struct Takes {
  // Flags rather than entries in the list, so that several members taking the same thing are said
  // once.
  bool empty = false, variable = false;
  std::vector<std::string> others;
};

void Collect(const Check& c, Takes& t) {
  // Makes a full sentence a fragment for joining, "From 1 to 5." becoming "from 1 to 5"; the text
  // must not be empty.
  const auto lower = [](std::string s) {
    s[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
    return s.substr(0, s.size() - 1);  // without its period
  };
  switch (c.kind) {
    case Check::Kind::kOneOf:
    case Check::Kind::kIntOneOf:
      t.others.push_back(lower(Listed(c)));
      return;
    case Check::Kind::kIntRange:
      t.others.push_back(lower(value::RangeRule(c.ints[0], c.ints[1])));
      return;
    case Check::Kind::kLength:
      t.others.push_back(lower(value::LengthRule(c.ints[0], c.ints[1])));
      return;
    case Check::Kind::kEmpty:
      t.empty = true;
      return;
    case Check::Kind::kPattern:
    case Check::Kind::kPatternOrVariable:
      t.empty = true;  // ValidateRegex takes the empty text
      t.variable = t.variable || c.kind == Check::Kind::kPatternOrVariable;
      t.others.push_back("matched by the pattern " + Code(c.strings[0]));
      return;
    case Check::Kind::kAnyOf:
      // Nested any-of checks flatten into the one list of parts.
      for (const Check& m : c.members) Collect(m, t);
      return;
  }
}

// What a table check holds a value to, as the page says it: "Empty, matched by the pattern `p`, or
// holding a variable reference (`{{...}}`)."
std::string Said(const Check& c) {
  Takes t;
  Collect(c, t);
  std::vector<std::string> parts;
  if (t.empty) parts.push_back("empty");
  parts.insert(parts.end(), t.others.begin(), t.others.end());
  if (t.variable) parts.push_back("holding a variable reference (`{{...}}`)");
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    // Two parts read "a, or b" and three read "a, b, or c"; the empty text comes first and the
    // variable reference last, whatever the order of the members.
    out += (i == 0 ? "" : i + 1 == parts.size() ? ", or " : ", ") + parts[i];
  }
  out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out + ".";
}

}  // namespace

sdk::ValidateDiagFunc MakeValidator(const Check& c) {
  switch (c.kind) {
    case Check::Kind::kOneOf:
      // The false keeps case significant: "add" is refused where "ADD" is listed.
      return sdk::ToDiagFunc(sdk::StringInSlice(c.strings, false));
    case Check::Kind::kIntRange:
      return sdk::ToDiagFunc(sdk::IntBetween(c.ints[0], c.ints[1]));
    case Check::Kind::kIntOneOf:
      return sdk::ToDiagFunc(sdk::IntInSlice(c.ints));
    case Check::Kind::kLength:
      return sdk::ToDiagFunc(sdk::StringLenBetween(c.ints[0], c.ints[1]));
    case Check::Kind::kEmpty:
      return sdk::Ruling(Said(c), sdk::ToDiagFunc(sdk::StringIsEmpty()));
    case Check::Kind::kPattern:
      return sdk::Ruling(Said(c), ValidateRegex(c.strings[0]));
    case Check::Kind::kPatternOrVariable:
      return sdk::Ruling(Said(c), ValidateRegexOrVariable(c.strings[0]));
    case Check::Kind::kAnyOf: {
      std::vector<sdk::ValidateDiagFunc> members;
      for (const Check& m : c.members) members.push_back(MakeValidator(m));
      // Members keep their table order, which is also the order of the diagnostics when all of
      // them refuse.
      return sdk::Ruling(Said(c), ValidateAny(std::move(members)));
    }
  }
  return nullptr;
}

}  // namespace tivrak::provider::products::property::ruleformats
