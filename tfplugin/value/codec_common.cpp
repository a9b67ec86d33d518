#include "tfplugin/value/codec.h"
#include "tfplugin/value/codec_internal.h"
#include "tfplugin/value/value_internal.h"

namespace tivrak::tfplugin::value {

std::string DecodeError::Message() const {
  if (path.empty()) return message;
  return path.ToString() + ": " + message;
}

namespace internal {

AttributePath ToPath(const PathStack& steps) {
  AttributePath p;
  for (const PathStep& s : steps) {
    switch (s.kind) {
      case PathStep::Kind::kAttribute: p = p.Attr(s.name); break;
      case PathStep::Kind::kStringKey: p = p.Key(s.name); break;
      case PathStep::Kind::kIntKey: p = p.Index(s.index); break;
    }
  }
  return p;
}

Error DecodeFailure(const PathStack& steps, std::string message) {
  return Error::FromRecord(DecodeError(ToPath(steps), std::move(message)));
}

Status CheckElementTypes(const PathStack& path, const Type& declared, const std::vector<const Value*>& elems) {
  if (!HasDynamic(declared)) return Ok();
  const Type* first = nullptr;
  for (const Value* v : elems) {
    if (v->type().IsDynamic()) continue;
    if (!first) {
      first = &v->type();
    } else if (!Unifies(*first, v->type())) {
      return DecodeFailure(path, "inconsistent element types: " + first->FriendlyName() + " and " +
                                     v->type().FriendlyName());
    }
  }
  return Ok();
}

}  // namespace internal

Result<Value> DecodeDynamicValue(std::string_view msgpack, std::string_view json, const Type& type) {
  if (!msgpack.empty()) return DecodeMsgpack(msgpack, type);
  if (!json.empty()) return DecodeJSON(json, type);
  return Value::Null(type);
}

}  // namespace tivrak::tfplugin::value
