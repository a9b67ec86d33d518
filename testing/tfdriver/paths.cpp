// Paths as Terraform prints them in its messages, and the errors found at them.
#include "testing/tfdriver/checks.h"

#include <fmt/format.h>

#include "testing/tfdriver/checks_shared.h"
#include "testing/tfdriver/json.h"

namespace tivrak::tfdriver {

// Like the other step methods, returns a longer copy and leaves this path unchanged, so a caller
// can derive many child paths from one parent.
ValuePath ValuePath::Attr(std::string name) const {
  ValuePath p = *this;
  p.steps_.push_back({Step::Kind::kAttr, std::move(name), 0, {}});
  return p;
}
ValuePath ValuePath::Key(std::string key) const {
  ValuePath p = *this;
  p.steps_.push_back({Step::Kind::kKey, std::move(key), 0, {}});
  return p;
}
ValuePath ValuePath::Index(int64_t i) const {
  ValuePath p = *this;
  p.steps_.push_back({Step::Kind::kIndex, {}, i, {}});
  return p;
}
// A set element has no index or key, so its value serves as the label: the string a gives ["a"],
// the number 5 gives [5], and null, unknown or other types give [...].
ValuePath ValuePath::SetElement(const Value& element) const {
  ValuePath p = *this;
  std::string label = "[...]";
  if (element.IsKnown() && !element.IsNull()) {
    if (element.type().kind() == TypeKind::kString) label = "[" + QuoteJson(element.AsString()) + "]";
    if (element.type().kind() == TypeKind::kNumber) label = "[" + element.AsNumber().ToString() + "]";
  }
  p.steps_.push_back({Step::Kind::kSet, {}, 0, std::move(label)});
  return p;
}

// Attr("rule").Index(0).Key("k") prints as .rule[0]["k"]; the leading dot lets the text follow a
// prefix directly.
std::string ValuePath::ToString() const {
  std::string out;
  for (const Step& s : steps_) {
    switch (s.kind) {
      case Step::Kind::kAttr: out += "." + s.name; break;
      case Step::Kind::kKey: out += "[" + QuoteJson(s.name) + "]"; break;
      case Step::Kind::kIndex: out += "[" + std::to_string(s.index) + "]"; break;
      case Step::Kind::kSet: out += s.set_label; break;
    }
  }
  return out;
}

value::AttributePath ValuePath::ToAttributePath() const {
  value::AttributePath p;
  for (const Step& s : steps_) {
    switch (s.kind) {
      case Step::Kind::kAttr: p = p.Attr(s.name); break;
      case Step::Kind::kKey: p = p.Key(s.name); break;
      case Step::Kind::kIndex: p = p.Index(s.index); break;
      // A set step has no counterpart here, so the result stops at the set itself: .rule[...].port
      // becomes just rule.
      case Step::Kind::kSet: return p;
    }
  }
  return p;
}

std::string PathError::Text() const {
  if (path.empty()) return message;
  return path.ToString() + ": " + message;
}

// With the prefix demo.x, an error at .name starts "demo.x.name: ", and one with an empty path
// starts "demo.x: ".
std::string PathError::Prefixed(std::string_view prefix) const {
  if (path.empty()) return fmt::format("{}: {}", prefix, message);
  return fmt::format("{}{}: {}", prefix, path.ToString(), message);
}

}  // namespace tivrak::tfdriver
