#include "tfplugin/value/nothing_matches.h"

#include <fmt/format.h>

#include <algorithm>

#include "tfplugin/value/rule_text.h"
#include "tfplugin/value/schema.h"

namespace tivrak::tfplugin::value {

namespace {

using Answer = NothingMatches::Answer;

// How an empty value of the top-level attribute or block `name` is written: "`[]`" for a list or
// set, "`{}`" for a map, "`\"\"`" for a text; empty for any other.
std::string EmptyForm(const Block& root, const std::string& name) {
  const auto of_nesting = [](NestingMode n) -> std::string {
    return n == NestingMode::kList || n == NestingMode::kSet ? "`[]`" : n == NestingMode::kMap ? "`{}`" : "";
  };
  for (const auto& a : root.attributes) {
    if (a.name != name) continue;
    if (a.nested) return of_nesting(a.nested->nesting);
    switch (a.type.kind()) {
      case TypeKind::kList:
      case TypeKind::kSet:
        return "`[]`";
      case TypeKind::kMap:
        return "`{}`";
      case TypeKind::kString:
        return "`\"\"`";
      default:
        return "";
    }
  }
  for (const auto& b : root.block_types) {
    if (b.type_name == name) return of_nesting(b.nesting);
  }
  return "";
}

// `attribute` empty, with the form it then has, or null: what follows "`x` is" or "leaves `x`".
std::string State(const Block& root, Answer a, const std::string& attribute) {
  if (a == Answer::kNull) return "null";
  const std::string form = EmptyForm(root, attribute);
  return form.empty() ? "empty" : "empty (" + form + ")";
}

std::string Said(const NothingMatches& m, const Block& root) {
  const std::string& attribute = m.attribute;
  if (m.answer == Answer::kError) return "the read fails with an error";
  if (m.answer == Answer::kText) return fmt::format("the read succeeds and `{}` is `{}`", attribute, m.text);
  if (m.answer == Answer::kCreates) {
    return fmt::format(
        "the read creates {} and reads it: this read writes to the platform, also when a plan "
        "reads it",
        m.text);
  }
  if (m.answer == Answer::kKept) {
    return fmt::format(
        "the read succeeds and each entry of `{}` stays as written, with `{}` and the other "
        "values the platform fills in null",
        attribute, m.member);
  }
  if (attribute.empty()) return "the read succeeds with an empty result";
  return fmt::format("the read succeeds and `{}` is {}", attribute, State(root, m.answer, attribute));
}

}  // namespace

std::string NothingMatches::Text(const Block& root) const {
  if (answer == Answer::kUnsaid) return "";
  if (answer == Answer::kLocal) {
    bool takes = !root.block_types.empty();
    for (const auto& a : root.attributes) {
      takes = takes || ((a.required || a.optional) && a.name != "id");
    }
    return takes ? "It reads nothing from the platform: it builds its result from its arguments alone."
                 : "It reads nothing from the platform: it answers the same every time.";
  }
  // The platform with nothing to read, then the selecting arguments whose miss is answered
  // otherwise: what the read looks in first, then the others.
  const bool others = std::any_of(unmatched.begin(), unmatched.end(), [](const auto& u) { return !u.parent; });
  const char* when = answer == Answer::kCreates ? "When the platform holds none, "
                     : others                   ? "When there is nothing to read, "
                                                : "When nothing matches, ";
  std::string out = when + Said(*this, root);
  std::vector<const Unmatched*> in_order;
  for (const auto& u : unmatched) {
    if (u.parent) in_order.push_back(&u);
  }
  for (const auto& u : unmatched) {
    if (!u.parent) in_order.push_back(&u);
  }
  for (const auto* p : in_order) {
    const auto& u = *p;
    if (u.parent) {
      out += fmt::format("; {} that the platform does not know fails the read with the platform's error",
                         NameListWithArticle(u.arguments, "or"));
      continue;
    }
    out += fmt::format("; {} that matches nothing ", NameListWithArticle(u.arguments, "or"));
    if (u.answer == Answer::kError) {
      out += "fails the read with an error";
    } else {
      out += u.attribute.empty() ? "gives an empty result"
                                 : fmt::format("leaves `{}` {}", u.attribute, State(root, u.answer, u.attribute));
    }
  }
  return out + ".";
}

}  // namespace tivrak::tfplugin::value
