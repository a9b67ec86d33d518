// What the units of Terraform's checks (checks.h) share: the names they use, and the helpers of
// their walks of a schema and a value.
#pragma once

#include <string>

#include "testing/tfdriver/checks.h"
#include "tfplugin/value/schema.h"
#include "tfplugin/value/value.h"

namespace tivrak::tfdriver {

namespace value = tfplugin::value;

using value::NestingMode;
using value::Type;
using value::TypeKind;
using value::Value;

namespace checks_shared {

inline const Type& AttrType(const Type& object, const std::string& name) {
  static const Type dynamic = Type::Dynamic();
  const Type* t = object.AttributeType(name);
  return t ? *t : dynamic;
}

inline Value GetAttrOrNull(const Value& obj, const std::string& name, const Type& t) {
  if (obj.IsNull()) return Value::Null(t);
  if (!obj.IsKnown()) return Value::Unknown(t);
  return obj.GetAttr(name);
}

// Objects of a nested attribute seen as a block of attributes only.
inline value::Block AsBlock(const value::NestedObject& o) {
  value::Block b;
  b.attributes = o.attributes;
  return b;
}

}  // namespace checks_shared

using checks_shared::AsBlock;
using checks_shared::AttrType;
using checks_shared::GetAttrOrNull;

}  // namespace tivrak::tfdriver
