/*
 * Forms the text of an import ID and its displayed pattern from one declaration. The setters
 * record the parts, the part counts allowed, the attribute that holds the whole ID, or a function.
 * Form uses only the declaration, while Of reads a state: first the whole attribute, then the
 * function, then the parts. Both take the counts as ascending, and an empty list of counts as all
 * the parts.
 */
#include "tfplugin/value/import_id.h"

#include <algorithm>
#include <cctype>

#include "tfplugin/value/value.h"

namespace tivrak::tfplugin::value {

namespace {

// Takes what follows the last dot, so "access_group.group_id" gives "GROUP_ID". The cast to
// unsigned char is needed because toupper is undefined for negative values.
std::string Capitals(std::string_view path) {
  const size_t dot = path.rfind('.');
  std::string out(dot == std::string_view::npos ? path : path.substr(dot + 1));
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The value at `path` ("access_group.group_id"), through objects and collections of one
// element; null where the state has no such attribute.
Value At(const Value& state, std::string_view path) {
  Value v = state;
  for (size_t start = 0; start <= path.size();) {
    // Without a further dot the end is the path's size, so start becomes size + 1 and the loop
    // ends after this segment.
    const size_t dot = std::min(path.find('.', start), path.size());
    const std::string_view name = path.substr(start, dot - start);
    start = dot + 1;
    // A collection is stepped into only before a name is looked up, so one at the end of the path
    // is returned as it is. With no element or several there is no single value to name, and the
    // result is null.
    if (!v.IsNull() && v.IsKnown() && (v.type().kind() == TypeKind::kList || v.type().kind() == TypeKind::kSet)) {
      if (v.Length() != 1) return Value();
      v = v.Index(0);
    }
    if (v.IsNull() || !v.IsKnown() || v.type().kind() != TypeKind::kObject || !v.type().AttributeType(name)) {
      return Value();
    }
    v = v.GetAttr(name);
  }
  return v;
}

}  // namespace

std::optional<std::string> PartText(const Value& v) {
  if (v.IsNull() || !v.IsWhollyKnown()) return std::nullopt;
  switch (v.type().kind()) {
    case TypeKind::kString:
      return v.AsString();
    case TypeKind::kNumber:
      return v.AsNumber().ToString();
    case TypeKind::kBool:
      return v.AsBool() ? "true" : "false";
    default:
      return std::nullopt;
  }
}

// The parameter has been moved from by the time the name is set, so the default reads the member.
// This relies on attribute being declared before name.
ImportID::Part::Part(std::string attribute, std::string name)
    : attribute(std::move(attribute)), name(name.empty() ? Capitals(this->attribute) : std::move(name)) {}

ImportID::ImportID(std::string separator, std::vector<Part> parts)
    : separator_(std::move(separator)), parts_(std::move(parts)) {}

ImportID ImportID::Formed(std::string form, Forming of) {
  ImportID out;
  out.form_ = std::move(form);
  out.of_ = std::move(of);
  return out;
}

// Reads the number of parts, so they have to be in place already: Optional(1) on three parts
// records 1, 2 and 3.
ImportID& ImportID::Optional(size_t first) & {
  counts_.clear();
  for (size_t n = first; n <= parts_.size(); ++n) counts_.push_back(n);
  return *this;
}

ImportID& ImportID::Counts(std::vector<size_t> counts) & {
  std::sort(counts.begin(), counts.end());
  counts_ = std::move(counts);
  return *this;
}

ImportID& ImportID::Whole(std::string attribute) & {
  whole_ = std::move(attribute);
  return *this;
}

std::string ImportID::Form() const {
  if (!form_.empty()) return form_;
  if (parts_.empty()) return "ID";
  const std::vector<size_t> counts = counts_.empty() ? std::vector<size_t>{parts_.size()} : counts_;
  std::string out;
  size_t open = 0;
  // Group counts the allowed lengths already reached, and a bracket opens where one was reached
  // exactly. For counts 1, 3 and 4 that is before the second and the fourth part, giving
  // "A[,B,C[,D]]".
  for (size_t i = 0, group = 0; i < parts_.size(); ++i) {
    while (group < counts.size() && counts[group] <= i) ++group;
    // The first part of a group that may be left out opens its brackets.
    if (i > 0 && group > 0 && counts[group - 1] == i) {
      out += "[";
      ++open;
    }
    if (i > 0) out += separator_;
    out += parts_[i].name;
  }
  return out + std::string(open, ']');
}

std::optional<std::string> ImportID::Of(const Value& state) const {
  if (state.IsNull() || !state.IsKnown()) return std::nullopt;
  // The "id" attribute is the fallback only when nothing at all is declared; a declaration by
  // parts does not consult it unless Whole names it.
  const std::string whole = whole_.empty() && !declared() ? "id" : whole_;
  if (!whole.empty()) {
    std::optional<std::string> id = PartText(At(state, whole));
    if (id && !id->empty()) return id;
  }
  if (of_) return of_(state);
  if (parts_.empty()) return std::nullopt;
  std::vector<std::string> texts;
  for (const Part& p : parts_) {
    std::optional<std::string> text = PartText(At(state, p.attribute));
    // Stops at the first gap: a later part cannot be used without the ones before it, even where
    // the state has it.
    if (!text || text->empty()) break;
    texts.push_back(std::move(*text));
  }
  // The most parts the state gives that make a whole ID.
  const std::vector<size_t> counts = counts_.empty() ? std::vector<size_t>{parts_.size()} : counts_;
  // Searches from the largest count down. With counts 1 and 3 and two texts, 3 does not fit, so
  // the ID has one part.
  auto fits = std::find_if(counts.rbegin(), counts.rend(), [&](size_t n) { return n > 0 && n <= texts.size(); });
  if (fits == counts.rend()) return std::nullopt;
  // A group that holds what the import takes for it left out goes, the last first.
  for (auto shorter = std::next(fits); shorter != counts.rend() && *shorter > 0; fits = shorter++) {
    bool implied = true;
    // Every part between the two counts has to hold its implied text; one that differs, or
    // declares none, keeps the whole group.
    for (size_t i = *shorter; i < *fits && implied; ++i) {
      implied = !parts_[i].implied.empty() && texts[i] == parts_[i].implied;
    }
    if (!implied) break;
  }
  std::string out;
  for (size_t i = 0; i < *fits; ++i) out += (i == 0 ? "" : separator_) + texts[i];
  return out;
}

}  // namespace tivrak::tfplugin::value
