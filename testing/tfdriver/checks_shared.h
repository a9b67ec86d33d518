// What the checks of Terraform's view (checks.h) share in their walks of a schema and a value.
#pragma once

#include <string>

#include "tfplugin/value/schema.h"
#include "tfplugin/value/value.h"

namespace tivrak::tfdriver::checks_shared {

namespace value = tfplugin::value;

inline const value::Type& AttrType(const value::Type& object, const std::string& name) {
  static const value::Type dynamic = value::Type::Dynamic();
  const value::Type* t = object.AttributeType(name);
  return t ? *t : dynamic;
}

inline value::Value GetAttrOrNull(const value::Value& obj, const std::string& name, const value::Type& t) {
  if (obj.IsNull()) return value::Value::Null(t);
  if (!obj.IsKnown()) return value::Value::Unknown(t);
  return obj.GetAttr(name);
}

// Objects of a nested attribute seen as a block of attributes only.
inline value::Block AsBlock(const value::NestedObject& o) {
  value::Block b;
  b.attributes = o.attributes;
  return b;
}

}  // namespace tivrak::tfdriver::checks_shared
