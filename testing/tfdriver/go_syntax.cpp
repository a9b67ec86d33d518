// cty's Go syntax for values, types and paths, which Terraform's consistency messages print.
#include "testing/tfdriver/checks.h"

#include <fmt/format.h>

#include "testing/tfdriver/checks_shared.h"
#include "testing/tfdriver/json.h"

namespace tivrak::tfdriver {

// Nested types are written by recursion, so a list of sets of strings gives
// cty.List(cty.Set(cty.String)).
std::string GoString(const Type& t) {
  switch (t.kind()) {
    case TypeKind::kString: return "cty.String";
    case TypeKind::kNumber: return "cty.Number";
    case TypeKind::kBool: return "cty.Bool";
    case TypeKind::kDynamic: return "cty.DynamicPseudoType";
    case TypeKind::kList: return "cty.List(" + GoString(t.Element()) + ")";
    case TypeKind::kSet: return "cty.Set(" + GoString(t.Element()) + ")";
    case TypeKind::kMap: return "cty.Map(" + GoString(t.Element()) + ")";
    case TypeKind::kObject: {
      // An object without attributes has a name of its own in cty, so it is not written as an
      // empty map literal; the empty tuple below is treated likewise.
      if (t.Attributes().empty()) return "cty.EmptyObject";
      std::string out = "cty.Object(map[string]cty.Type{";
      bool first = true;
      for (const auto& [k, at] : t.Attributes()) {
        if (!first) out += ", ";
        first = false;
        out += QuoteJson(k) + ":" + GoString(at);
      }
      return out + "})";
    }
    case TypeKind::kTuple: {
      if (t.TupleElements().empty()) return "cty.EmptyTuple";
      std::string out = "cty.Tuple([]cty.Type{";
      for (size_t i = 0; i < t.TupleElements().size(); ++i) {
        if (i) out += ", ";
        out += GoString(t.TupleElements()[i]);
      }
      return out + "})";
    }
  }
  // Each case above returns, so only a kind outside those listed gets here.
  return "cty.DynamicPseudoType";
}

// Steps are written from the root outwards: attribute tags, then index 0, gives
// cty.Path{cty.GetAttrStep{Name:"tags"}, cty.IndexStep{Key:cty.NumberIntVal(0)}}. A path without
// steps gives cty.Path{}.
std::string GoString(const value::AttributePath& p) {
  std::string out = "cty.Path{";
  for (size_t i = 0; i < p.steps().size(); ++i) {
    const value::PathStep& s = p.steps()[i];
    if (i) out += ", ";
    switch (s.kind) {
      case value::PathStep::Kind::kAttribute: out += "cty.GetAttrStep{Name:" + QuoteJson(s.name) + "}"; break;
      case value::PathStep::Kind::kStringKey: out += "cty.IndexStep{Key:cty.StringVal(" + QuoteJson(s.name) + ")}"; break;
      // fmt reads a doubled brace as one literal brace; the other cases join plain strings and so
      // write theirs once.
      case value::PathStep::Kind::kIntKey: out += fmt::format("cty.IndexStep{{Key:cty.NumberIntVal({})}}", s.index); break;
    }
  }
  return out + "}";
}

namespace {
// Takes the first form that loses nothing: 3 is cty.NumberIntVal(3) and 1.5 is
// cty.NumberFloatVal(1.5). A number that differs from its nearest double is written as quoted
// decimal text.
std::string GoNumber(const value::Number& n) {
  if (auto i = n.ToInt64()) return fmt::format("cty.NumberIntVal({})", *i);
  double d = n.ToDouble();
  // The finite test must come first, so that a number too large for a double is never turned back
  // from infinity.
  if (std::isfinite(d) && value::Number::FromDouble(d) == n) return fmt::format("cty.NumberFloatVal({})", d);
  return fmt::format("cty.MustParseNumberVal({})", QuoteJson(n.ToString()));
}
}  // namespace

std::string GoString(const Value& v) {
  const Type& t = v.type();
  // Unknown and null are settled before any content is read, and print only their type. As
  // elements come back through here, a known list can show cty.UnknownVal inside it.
  if (!v.IsKnown()) return "cty.UnknownVal(" + GoString(t) + ")";
  if (v.IsNull()) return "cty.NullVal(" + GoString(t) + ")";
  switch (t.kind()) {
    case TypeKind::kString: return "cty.StringVal(" + QuoteJson(v.AsString()) + ")";
    case TypeKind::kNumber: return GoNumber(v.AsNumber());
    case TypeKind::kBool: return v.AsBool() ? "cty.True" : "cty.False";
    case TypeKind::kList:
    case TypeKind::kSet:
    case TypeKind::kTuple: {
      const char* kind = t.kind() == TypeKind::kList ? "List" : t.kind() == TypeKind::kSet ? "Set" : "Tuple";
      if (v.Elements().empty()) {
        if (t.kind() == TypeKind::kTuple) return "cty.EmptyTupleVal";
        // With no element to show the type, it is spelled out: an empty list of strings is
        // cty.ListValEmpty(cty.String).
        return fmt::format("cty.{}ValEmpty({})", kind, GoString(t.Element()));
      }
      std::string out = fmt::format("cty.{}Val([]cty.Value{{", kind);
      for (size_t i = 0; i < v.Elements().size(); ++i) {
        if (i) out += ", ";
        out += GoString(v.Elements()[i]);
      }
      return out + "})";
    }
    case TypeKind::kMap:
    case TypeKind::kObject: {
      if (v.MapElements().empty()) {
        if (t.kind() == TypeKind::kObject) return "cty.EmptyObjectVal";
        return "cty.MapValEmpty(" + GoString(t.Element()) + ")";
      }
      // Maps and objects share the loop below and differ only in this opening.
      std::string out = t.kind() == TypeKind::kMap ? "cty.MapVal(map[string]cty.Value{" : "cty.ObjectVal(map[string]cty.Value{";
      bool first = true;
      for (const auto& [k, e] : v.MapElements()) {
        if (!first) out += ", ";
        first = false;
        out += QuoteJson(k) + ":" + GoString(e);
      }
      return out + "})";
    }
    case TypeKind::kDynamic:
      break;
  }
  // Reached by a known, non-null value whose own type is dynamic, for which there is no
  // constructor above.
  return v.DebugString();
}

}  // namespace tivrak::tfdriver
