/*
 * Derives the value type a schema implies, working from the leaves up. An attribute gives its own
 * type or, when nested, an object wrapped according to its nesting mode. A block merges its
 * attributes and child blocks into one object type. Block results are kept by address in nested_,
 * each with a flag that tells an enclosing block whether a dynamic type lies inside.
 */
#include "tfplugin/value/schema.h"

#include "tfplugin/value/value_internal.h"

namespace tivrak::tfplugin::value {

namespace {

Type NestedObjectType(const NestedObject& o) {
  std::map<std::string, Type> attrs;
  for (const Attribute& a : o.attributes) attrs.emplace(a.name, ImpliedType(a));
  return Type::Object(std::move(attrs));
}

}  // namespace

Type ImpliedType(const Attribute& attribute) {
  if (!attribute.nested) return attribute.type.WithoutOptionalAttributes();
  Type obj = NestedObjectType(*attribute.nested);
  switch (attribute.nested->nesting) {
    case NestingMode::kList: return Type::List(std::move(obj));
    case NestingMode::kSet: return Type::Set(std::move(obj));
    case NestingMode::kMap: return Type::Map(std::move(obj));
    default: return obj;
  }
}

Type ImpliedType(const Block& block) { return ImpliedTypes().Of(block); }

Type ImpliedTypes::Of(const Block& block) {
  auto it = nested_.find(&block);
  // BlockType runs before the insertion and may add entries for child blocks, which can rehash the
  // map and invalidate iterators, so `it` is taken afresh from emplace.
  if (it == nested_.end()) it = nested_.emplace(&block, BlockType(block)).first;
  return it->second.object;
}

ImpliedTypes::Typed ImpliedTypes::BlockType(const Block& block) {
  Typed out;
  std::map<std::string, Type> attrs;
  for (const Attribute& a : block.attributes) {
    Type t = ImpliedType(a);
    out.dynamic = out.dynamic || internal::HasDynamic(t);
    attrs.emplace(a.name, std::move(t));
  }
  for (const NestedBlock& nb : block.block_types) {
    Typed inner;
    if (nb.block) {
      auto it = nested_.find(nb.block.get());
      if (it == nested_.end()) it = nested_.emplace(nb.block.get(), BlockType(*nb.block)).first;
      inner = it->second;
    } else {
      inner.object = Type::Object({});
    }
    // The flag passes up whatever the nesting mode, so a dynamic value under a single block still
    // turns a list block further out into Dynamic.
    out.dynamic = out.dynamic || inner.dynamic;
    Type t;
    switch (nb.nesting) {
      // A list or map of blocks holding a dynamic attribute cannot be a collection: its blocks
      // may differ in type, so the value is a tuple or an object and the type is dynamic.
      case NestingMode::kList: t = inner.dynamic ? Type::Dynamic() : Type::List(inner.object); break;
      case NestingMode::kMap: t = inner.dynamic ? Type::Dynamic() : Type::Map(inner.object); break;
      case NestingMode::kSet: t = Type::Set(inner.object); break;
      default: t = inner.object; break;
    }
    attrs.emplace(nb.type_name, std::move(t));
  }
  out.object = Type::Object(std::move(attrs));
  return out;
}

}  // namespace tivrak::tfplugin::value
