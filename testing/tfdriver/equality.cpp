// Terraform's value equality, unknown where unknowns decide it.
#include "testing/tfdriver/checks.h"

#include <algorithm>
#include <string>

#include "testing/tfdriver/checks_shared.h"

namespace tivrak::tfdriver {

namespace {

// The text JSON writes a number as: the shortest decimal that reads back as it, so a float64 and
// the decimal a state's JSON read back for it write alike.
std::string JsonText(const value::Number& n) {
  std::string s = n.ToString();
  if (s.find('.') != std::string::npos) {
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
  }
  return s == "-0" ? "0" : s;
}

}  // namespace

Tri Equals(const Value& a, const Value& b) {
  if (!a.IsKnown() || !b.IsKnown()) return Tri::kUnknown;
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull() ? Tri::kTrue : Tri::kFalse;
  const Type& t = a.type();
  if (t.kind() != b.type().kind()) return Tri::kFalse;
  switch (t.kind()) {
    case TypeKind::kString: return a.AsString() == b.AsString() ? Tri::kTrue : Tri::kFalse;
    // cty's: two numbers are equal where JSON would write them alike, whatever their precision.
    case TypeKind::kNumber: return JsonText(a.AsNumber()) == JsonText(b.AsNumber()) ? Tri::kTrue : Tri::kFalse;
    case TypeKind::kBool: return a.AsBool() == b.AsBool() ? Tri::kTrue : Tri::kFalse;
    case TypeKind::kSet: {
      if (!a.IsWhollyKnown() || !b.IsWhollyKnown()) return Tri::kUnknown;
      if (a.Elements().size() != b.Elements().size()) return Tri::kFalse;
      // Each element has its equal in the other, its numbers compared as above.
      for (const Value& e : a.Elements()) {
        const bool found = std::any_of(b.Elements().begin(), b.Elements().end(),
                                       [&](const Value& f) { return Equals(e, f) == Tri::kTrue; });
        if (!found) return Tri::kFalse;
      }
      return Tri::kTrue;
    }
    case TypeKind::kList:
    case TypeKind::kTuple: {
      if (a.Elements().size() != b.Elements().size()) return Tri::kFalse;
      Tri r = Tri::kTrue;
      for (size_t i = 0; i < a.Elements().size(); ++i) {
        Tri e = Equals(a.Elements()[i], b.Elements()[i]);
        if (e == Tri::kFalse) return Tri::kFalse;
        if (e == Tri::kUnknown) r = Tri::kUnknown;
      }
      return r;
    }
    case TypeKind::kMap:
    case TypeKind::kObject: {
      const auto& am = a.MapElements();
      const auto& bm = b.MapElements();
      if (am.size() != bm.size()) return Tri::kFalse;
      Tri r = Tri::kTrue;
      for (const auto& [k, av] : am) {
        auto it = bm.find(k);
        if (it == bm.end()) return Tri::kFalse;
        Tri e = Equals(av, it->second);
        if (e == Tri::kFalse) return Tri::kFalse;
        if (e == Tri::kUnknown) r = Tri::kUnknown;
      }
      return r;
    }
    case TypeKind::kDynamic:
      break;
  }
  return a == b ? Tri::kTrue : Tri::kFalse;
}

}  // namespace tivrak::tfdriver
