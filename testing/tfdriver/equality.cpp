// Terraform's value equality, unknown where unknowns decide it.
#include "testing/tfdriver/checks.h"

#include "testing/tfdriver/checks_shared.h"

namespace tivrak::tfdriver {

Tri Equals(const Value& a, const Value& b) {
  if (!a.IsKnown() || !b.IsKnown()) return Tri::kUnknown;
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull() ? Tri::kTrue : Tri::kFalse;
  const Type& t = a.type();
  if (t.kind() != b.type().kind()) return Tri::kFalse;
  switch (t.kind()) {
    case TypeKind::kString: return a.AsString() == b.AsString() ? Tri::kTrue : Tri::kFalse;
    case TypeKind::kNumber: return a.AsNumber() == b.AsNumber() ? Tri::kTrue : Tri::kFalse;
    case TypeKind::kBool: return a.AsBool() == b.AsBool() ? Tri::kTrue : Tri::kFalse;
    case TypeKind::kSet:
      if (!a.IsWhollyKnown() || !b.IsWhollyKnown()) return Tri::kUnknown;
      return a == b ? Tri::kTrue : Tri::kFalse;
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
