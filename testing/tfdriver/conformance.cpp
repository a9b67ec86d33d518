// A value held to the type it must have (cty's TestConformance).
#include "testing/tfdriver/checks.h"

#include <fmt/format.h>

#include "testing/tfdriver/checks_shared.h"
#include "testing/tfdriver/json.h"

namespace tivrak::tfdriver {

namespace {

// Compares types alone, for nulls and unknowns that have no content to walk. A mismatch of kind
// ends its own branch only; siblings go on, so `errs` can gather several problems.
void TypeConformance(const Type& got, const Type& want, const ValuePath& path, std::vector<PathError>& errs) {
  if (want.IsDynamic()) return;
  if (got.kind() != want.kind()) {
    errs.push_back(PathError{path, fmt::format("{} required", want.FriendlyName())});
    return;
  }
  switch (want.kind()) {
    case TypeKind::kList:
    case TypeKind::kSet:
    case TypeKind::kMap:
      // A bare type has no element to point at, so problems in the element type carry the path of
      // the collection itself.
      TypeConformance(got.Element(), want.Element(), path, errs);
      return;
    case TypeKind::kTuple: {
      const auto& g = got.TupleElements();
      const auto& w = want.TupleElements();
      if (g.size() != w.size()) {
        errs.push_back(PathError{path, fmt::format("tuple required with {} elements", w.size())});
        return;
      }
      for (size_t i = 0; i < w.size(); ++i) TypeConformance(g[i], w[i], path.Index(static_cast<int64_t>(i)), errs);
      return;
    }
    case TypeKind::kObject:
      // This pass finds missing and mismatched attributes; the one after it finds those that
      // `want` lacks.
      for (const auto& [name, t] : want.Attributes()) {
        const Type* gt = got.AttributeType(name);
        if (!gt) {
          errs.push_back(PathError{path, fmt::format("attribute {} is required", QuoteJson(name))});
          continue;
        }
        TypeConformance(*gt, t, path.Attr(name), errs);
      }
      for (const auto& [name, t] : got.Attributes()) {
        if (!want.AttributeType(name)) errs.push_back(PathError{path, fmt::format("unsupported attribute {}", QuoteJson(name))});
      }
      return;
    default:
      return;
  }
}

// Follows the value rather than its type, so paths lead to the actual element: a bad second entry
// of list `a` is reported at a[1]. A dynamic `want` accepts anything below it.
void Conformance(const Value& v, const Type& want, const ValuePath& path, std::vector<PathError>& errs) {
  if (want.IsDynamic()) return;
  const Type& got = v.type();
  if (v.IsNull() || !v.IsKnown()) {
    // A null or unknown of no particular type encodes as a bare nil or extension, which Terraform
    // reads as a value of whatever type it expects.
    if (!got.IsDynamic()) TypeConformance(got, want, path, errs);
    return;
  }
  // Nothing is converted: the string "5" where a number is wanted is an error. Past this point
  // both sides have the same kind, which the accessors below depend on.
  if (got.kind() != want.kind()) {
    errs.push_back(PathError{path, fmt::format("{} required", want.FriendlyName())});
    return;
  }
  switch (want.kind()) {
    case TypeKind::kString:
    case TypeKind::kNumber:
    case TypeKind::kBool:
      return;
    case TypeKind::kList:
    case TypeKind::kSet:
      for (size_t i = 0; i < v.Elements().size(); ++i) {
        const Value& e = v.Elements()[i];
        // Set elements have no position, so the path step is the element's value.
        Conformance(e, want.Element(), want.kind() == TypeKind::kList ? path.Index(static_cast<int64_t>(i)) : path.SetElement(e), errs);
      }
      return;
    case TypeKind::kMap:
      for (const auto& [k, e] : v.MapElements()) Conformance(e, want.Element(), path.Key(k), errs);
      return;
    case TypeKind::kTuple: {
      const auto& ets = want.TupleElements();
      // Checked first because the loop indexes the value's elements by the wanted count.
      if (ets.size() != v.Elements().size()) {
        errs.push_back(PathError{path, fmt::format("tuple required with {} elements", ets.size())});
        return;
      }
      for (size_t i = 0; i < ets.size(); ++i) Conformance(v.Elements()[i], ets[i], path.Index(static_cast<int64_t>(i)), errs);
      return;
    }
    case TypeKind::kObject: {
      const auto& have = v.MapElements();
      for (const auto& [name, t] : want.Attributes()) {
        auto it = have.find(name);
        // Only absence counts here. An attribute that is present but null goes through Conformance
        // and passes if its type fits.
        if (it == have.end()) {
          errs.push_back(PathError{path, fmt::format("attribute {} is required", QuoteJson(name))});
          continue;
        }
        Conformance(it->second, t, path.Attr(name), errs);
      }
      for (const auto& [name, e] : have) {
        if (!want.AttributeType(name)) errs.push_back(PathError{path, fmt::format("unsupported attribute {}", QuoteJson(name))});
      }
      return;
    }
    case TypeKind::kDynamic:
      return;
  }
}

}  // namespace

// Starts at the empty path, the value itself. An empty result means the value conforms.
std::vector<PathError> TestConformance(const Value& v, const Type& want) {
  std::vector<PathError> errs;
  Conformance(v, want, ValuePath(), errs);
  return errs;
}

}  // namespace tivrak::tfdriver
