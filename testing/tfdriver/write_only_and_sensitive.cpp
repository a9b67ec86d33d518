// The write-only and sensitive attributes of a schema, and where a value holds them.
#include "testing/tfdriver/checks.h"

#include <algorithm>

#include "testing/tfdriver/checks_shared.h"

namespace tivrak::tfdriver {

namespace {

// Declared ahead because it and WriteOnlyInNested call each other, one level of nesting per round.
void WriteOnlyIn(const std::vector<value::Attribute>& attrs, const std::vector<value::NestedBlock>* blocks,
                 const Value& v, const ValuePath& path, std::vector<ValuePath>& out);

// Exactly one of `a` and `nb` is non-null: a nested attribute or a nested block. Nested attributes
// hold no blocks, so `blocks` is null for them and WriteOnlyIn skips that part.
void WriteOnlyInNested(const value::Attribute* a, const value::NestedBlock* nb, const Value& v, const ValuePath& path,
                       std::vector<ValuePath>& out) {
  if (v.IsNull() || !v.IsKnown()) return;
  NestingMode mode = a ? a->nested->nesting : nb->nesting;
  const auto& attrs = a ? a->nested->attributes : nb->block->attributes;
  const auto* blocks = a ? nullptr : &nb->block->block_types;
  switch (mode) {
    case NestingMode::kSingle:
    case NestingMode::kGroup:
      WriteOnlyIn(attrs, blocks, v, path, out);
      break;
    case NestingMode::kList:
      for (size_t i = 0; i < v.Elements().size(); ++i) WriteOnlyIn(attrs, blocks, v.Elements()[i], path.Index(static_cast<int64_t>(i)), out);
      break;
    case NestingMode::kSet:
      for (const Value& e : v.Elements()) WriteOnlyIn(attrs, blocks, e, path.SetElement(e), out);
      break;
    case NestingMode::kMap:
      for (const auto& [k, e] : v.MapElements()) WriteOnlyIn(attrs, blocks, e, path.Key(k), out);
      break;
    case NestingMode::kInvalid:
      break;
  }
}

void WriteOnlyIn(const std::vector<value::Attribute>& attrs, const std::vector<value::NestedBlock>* blocks,
                 const Value& v, const ValuePath& path, std::vector<ValuePath>& out) {
  if (v.IsNull() || !v.IsKnown()) return;
  for (const auto& a : attrs) {
    Value av = v.GetAttr(a.name);
    // Tested before `nested`, so a write-only attribute with members is reported once, whole. An
    // unknown value is not null and is reported too.
    if (a.write_only) {
      if (!av.IsNull()) out.push_back(path.Attr(a.name));
    } else if (a.nested) {
      WriteOnlyInNested(&a, nullptr, av, path.Attr(a.name), out);
    }
  }
  if (blocks) {
    for (const auto& nb : *blocks) WriteOnlyInNested(nullptr, &nb, v.GetAttr(nb.type_name), path.Attr(nb.type_name), out);
  }
}

}  // namespace

std::vector<ValuePath> NonNullWriteOnly(const value::Block& schema, const Value& v) {
  std::vector<ValuePath> out;
  WriteOnlyIn(schema.attributes, &schema.block_types, v, ValuePath(), out);
  return out;
}

namespace {
bool AnySensitive(const std::vector<value::Attribute>& attrs) {
  return std::any_of(attrs.begin(), attrs.end(), [](const value::Attribute& a) {
    return a.sensitive || (a.nested && AnySensitive(a.nested->attributes));
  });
}
}  // namespace

bool HoldsSensitive(const value::Block& schema) {
  return AnySensitive(schema.attributes) ||
         std::any_of(schema.block_types.begin(), schema.block_types.end(),
                     [](const value::NestedBlock& nb) { return HoldsSensitive(*nb.block); });
}

// Follows the path by schema alone, without a value. For block auth, index 0, attribute token:
// auth selects the block's schema, 0 is skipped, and token decides the answer. A path that ends on
// a block or a nested attribute gives false, even if something inside it is write-only.
bool IsWriteOnlyPath(const value::Block& schema, const value::AttributePath& path) {
  const std::vector<value::Attribute>* attrs = &schema.attributes;
  const std::vector<value::NestedBlock>* blocks = &schema.block_types;
  for (const auto& step : path.steps()) {
    // Index, key and set element steps choose among elements that share one schema, so they leave
    // the current level as it is.
    if (step.kind != value::PathStep::Kind::kAttribute) continue;
    const value::Attribute* found = nullptr;
    for (const auto& a : *attrs) {
      if (a.name == step.name) found = &a;
    }
    if (found) {
      // Returns before the remaining steps are read, so a path that goes deeper into a write-only
      // attribute counts as write-only too.
      if (found->write_only) return true;
      if (!found->nested) return false;
      attrs = &found->nested->attributes;
      // Cleared so that a later name cannot match a block type of the level just left.
      blocks = nullptr;
      continue;
    }
    const value::NestedBlock* nb = nullptr;
    if (blocks) {
      for (const auto& b : *blocks) {
        if (b.type_name == step.name) nb = &b;
      }
    }
    if (!nb) return false;
    attrs = &nb->block->attributes;
    blocks = &nb->block->block_types;
  }
  return false;
}

namespace {

// What Terraform marks sensitive in a stored object from its schema (configschema's ValueMarks):
// a sensitive attribute even when null; the elements of a list or map of nested attributes or
// blocks one by one; a set that holds a sensitive member whole, since its elements have no path.
class Marks {
 public:
  explicit Marks(std::vector<std::string>& out) : out_(out) {}

  void Block(const value::Block& b, const value::Value& v, const value::AttributePath& at) {
    Attributes(b.attributes, v, at);
    if (v.IsNullOrUnknown()) return;
    for (const value::NestedBlock& nb : b.block_types) {
      // This filter must come before Each, which marks a set without looking inside: without it,
      // every known set of blocks would be marked, sensitive or not.
      if (!nb.block || !Holds(nb.block->attributes, &nb.block->block_types)) continue;
      Each(nb.nesting, v.GetAttr(nb.type_name), at.Attr(nb.type_name),
           [&](const value::Value& e, const value::AttributePath& p) { Block(*nb.block, e, p); });
    }
  }

 private:
  // Sensitive names are added before the null check, so a null element of a list still has its
  // sensitive attributes marked. A null nested object does not, because Each returns before
  // calling back.
  void Attributes(const std::vector<value::Attribute>& attrs, const value::Value& v, const value::AttributePath& at) {
    for (const value::Attribute& a : attrs) {
      if (a.sensitive) out_.push_back(at.Attr(a.name).ToString());
    }
    if (v.IsNullOrUnknown()) return;
    for (const value::Attribute& a : attrs) {
      if (!a.nested || !Holds(a.nested->attributes, nullptr)) continue;
      Each(a.nested->nesting, v.GetAttr(a.name), at.Attr(a.name),
           [&](const value::Value& e, const value::AttributePath& p) { Attributes(a.nested->attributes, e, p); });
    }
  }

  template <typename F>
  void Each(value::NestingMode nesting, const value::Value& v, const value::AttributePath& at, F&& fn) {
    // A null or unknown collection has no elements to name, so nothing beneath it is marked.
    if (v.IsNullOrUnknown()) return;
    switch (nesting) {
      case value::NestingMode::kList:
        for (size_t i = 0; i < v.Length(); ++i) fn(v.Index(i), at.Index(static_cast<int64_t>(i)));
        break;
      case value::NestingMode::kMap:
        for (const auto& [k, e] : v.MapElements()) fn(e, at.Key(std::string(k)));
        break;
      // `fn` is not called here; the callers have already checked with Holds that a sensitive
      // member exists. A set block rule with three elements adds the path of rule once, and an
      // empty known set adds it as well.
      case value::NestingMode::kSet:
        out_.push_back(at.ToString());
        break;
      // Single and group nesting add no path step: the value is visited at the path of the
      // attribute or block itself.
      default:
        fn(v, at);
        break;
    }
  }

  // Looks only at the schema. `blocks` is null for nested attributes, and a block without a schema
  // counts as holding nothing.
  static bool Holds(const std::vector<value::Attribute>& attrs, const std::vector<value::NestedBlock>* blocks) {
    for (const value::Attribute& a : attrs) {
      if (a.sensitive || (a.nested && Holds(a.nested->attributes, nullptr))) return true;
    }
    if (blocks) {
      for (const value::NestedBlock& nb : *blocks) {
        if (nb.block && Holds(nb.block->attributes, &nb.block->block_types)) return true;
      }
    }
    return false;
  }

  // The caller's vector, held by reference, so it must outlive this object. Paths are only
  // appended, in visiting order.
  std::vector<std::string>& out_;
};

}  // namespace

std::vector<std::string> SensitivePaths(const value::Block& schema, const value::Value& object) {
  std::vector<std::string> out;
  Marks(out).Block(schema, object, value::AttributePath());
  // Sorted as text, so the result does not depend on the order of attributes and blocks in the
  // schema. Duplicates are not removed.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace tivrak::tfdriver
