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

Type ImpliedType(const Block& block) {
  std::map<std::string, Type> attrs;
  for (const Attribute& a : block.attributes) attrs.emplace(a.name, ImpliedType(a));
  for (const NestedBlock& nb : block.block_types) {
    Type obj = nb.block ? ImpliedType(*nb.block) : Type::Object({});
    Type t;
    switch (nb.nesting) {
      // A list or map of blocks holding a dynamic attribute cannot be a collection: its blocks
      // may differ in type, so the value is a tuple or an object and the type is dynamic.
      case NestingMode::kList: t = internal::HasDynamic(obj) ? Type::Dynamic() : Type::List(obj); break;
      case NestingMode::kMap: t = internal::HasDynamic(obj) ? Type::Dynamic() : Type::Map(obj); break;
      case NestingMode::kSet: t = Type::Set(obj); break;
      default: t = obj; break;
    }
    attrs.emplace(nb.type_name, std::move(t));
  }
  return Type::Object(std::move(attrs));
}

}  // namespace tivrak::tfplugin::value
