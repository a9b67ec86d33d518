/*
 * Builds attribute paths, prints them, follows them into values and collects the diagnostics that
 * point at them. Attr, Key and Index each return a longer copy, so one base path can serve many
 * branches. Apply replays those steps from a root value, and each step's result becomes the input
 * of the next. A Diagnostic carries such a path optionally, and PlaceOn fills it in afterwards
 * where the reporter named none.
 */
#include "tfplugin/value/path.h"

#include <fmt/format.h>

#include "tfplugin/value/json_internal.h"

namespace tivrak::tfplugin::value {

AttributePath AttributePath::Attr(std::string name) const {
  AttributePath p = *this;
  p.steps_.push_back(PathStep{PathStep::Kind::kAttribute, std::move(name), 0});
  return p;
}

AttributePath AttributePath::Key(std::string key) const {
  AttributePath p = *this;
  p.steps_.push_back(PathStep{PathStep::Kind::kStringKey, std::move(key), 0});
  return p;
}

AttributePath AttributePath::Index(int64_t i) const {
  AttributePath p = *this;
  p.steps_.push_back(PathStep{PathStep::Kind::kIntKey, {}, i});
  return p;
}

std::string AttributePath::ToString() const {
  std::string out;
  for (const PathStep& s : steps_) {
    switch (s.kind) {
      case PathStep::Kind::kAttribute:
        // The dot separates an attribute from whatever precedes it, an index included: rule, 1,
        // port prints as rule[1].port. Bracketed steps take no dot.
        if (!out.empty()) out += '.';
        out += s.name;
        break;
      case PathStep::Kind::kStringKey:
        out += '[';
        internal::AppendQuoted(out, s.name);
        out += ']';
        break;
      case PathStep::Kind::kIntKey:
        out += '[';
        out += std::to_string(s.index);
        out += ']';
        break;
    }
  }
  return out;
}

namespace {

// The null or unknown counterpart of `v` for a step whose result type is `t`.
Value Through(const Value& v, const Type& t) { return v.IsNull() ? Value::Null(t) : Value::Unknown(t); }

}  // namespace

// Walks with `cur` as the value reached so far and gives nullopt at the first step its type cannot
// take. An empty path returns `root` itself. Null and unknown values do not end the walk: it goes
// on by type alone, so a misspelt attribute below an unknown object is still caught.
std::optional<Value> AttributePath::Apply(const Value& root) const {
  Value cur = root;
  for (const PathStep& s : steps_) {
    const Type& t = cur.type();
    if (t.IsDynamic()) {
      // Only a null or unknown value has dynamic type; what lies below is equally undecided.
      cur = Through(cur, Type::Dynamic());
      continue;
    }
    switch (s.kind) {
      case PathStep::Kind::kAttribute:
      case PathStep::Kind::kStringKey:
        // An object accepts a string key as well as an attribute step, whereas a map accepts only
        // a string key. There is no null or unknown branch here, so this relies on GetAttr to
        // answer for such objects with the attribute's type.
        if (t.kind() == TypeKind::kObject) {
          if (!t.AttributeType(s.name)) return std::nullopt;
          cur = cur.GetAttr(s.name);
        } else if (t.kind() == TypeKind::kMap && s.kind == PathStep::Kind::kStringKey) {
          if (cur.IsNullOrUnknown()) {
            cur = Through(cur, t.Element());
          } else {
            auto e = cur.MapElement(s.name);
            if (!e) return std::nullopt;
            cur = *e;
          }
        } else {
          return std::nullopt;
        }
        break;
      case PathStep::Kind::kIntKey: {
        // Has to precede the unknown case as well as the cast: an unknown list gets no length
        // check, so index -1 would otherwise yield an unknown element instead of nullopt.
        if (s.index < 0) return std::nullopt;
        auto i = static_cast<size_t>(s.index);
        if (t.kind() == TypeKind::kList) {
          if (cur.IsNullOrUnknown()) {
            cur = Through(cur, t.Element());
          } else {
            if (i >= cur.Length()) return std::nullopt;
            cur = cur.Index(i);
          }
        } else if (t.kind() == TypeKind::kTuple) {
          // A tuple's length is part of its type, so the bound holds even for a null or unknown
          // tuple. A list's length is checked only when its value is known.
          if (i >= t.TupleElements().size()) return std::nullopt;
          cur = cur.IsNullOrUnknown() ? Through(cur, t.TupleElements()[i]) : cur.Index(i);
        } else {
          return std::nullopt;
        }
        break;
      }
    }
  }
  return cur;
}

Diagnostic Diagnostic::Error(std::string summary, std::string detail, std::optional<AttributePath> attribute) {
  return Diagnostic{Severity::kError, std::move(summary), std::move(detail), std::move(attribute)};
}

Diagnostic Diagnostic::Warning(std::string summary, std::string detail, std::optional<AttributePath> attribute) {
  return Diagnostic{Severity::kWarning, std::move(summary), std::move(detail), std::move(attribute)};
}

bool Diagnostics::HasError() const {
  for (const Diagnostic& d : *this) {
    if (d.severity == Severity::kError) return true;
  }
  return false;
}

void Diagnostics::AddError(std::string summary, std::string detail, std::optional<AttributePath> at) {
  push_back(Diagnostic::Error(std::move(summary), std::move(detail), std::move(at)));
}

void Diagnostics::AddWarning(std::string summary, std::string detail, std::optional<AttributePath> at) {
  push_back(Diagnostic::Warning(std::move(summary), std::move(detail), std::move(at)));
}

// A caller can note size() before a check runs and pass it as `from`: with 2, entries 0 and 1 stay
// as they are. A path that is present but empty counts as naming no attribute, while one already
// set is kept.
void Diagnostics::PlaceOn(const AttributePath& at, size_t from) {
  for (size_t i = from; i < size(); ++i) {
    Diagnostic& d = (*this)[i];
    if (!d.attribute || d.attribute->empty()) d.attribute = at;
  }
}

std::pair<std::string, std::string> NotReadBack(std::string_view name, std::string_view id, bool created) {
  // The space is added only with an id: "rule" and "7" give "rule 7", and an empty id gives
  // "rule".
  const std::string what = fmt::format("{}{}{}", name, id.empty() ? "" : " ", id);
  if (created) {
    return {fmt::format("{} not found", name),
            fmt::format("{} was created, but reading it back found nothing: the platform may not show it yet. "
                        "Terraform keeps it in state, marked tainted: the next apply replaces it, and a destroy "
                        "deletes it.",
                        what)};
  }
  return {fmt::format("{} not found", name),
          fmt::format("{} was updated, but reading it back found nothing: the platform may not show it yet. "
                      "Terraform keeps it in state and reads it again at the next plan.",
                      what)};
}

}  // namespace tivrak::tfplugin::value
