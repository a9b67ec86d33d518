/*
 * Turns decode failures into errors that carry a path, checks the element types of collections,
 * and picks the encoding of a DynamicValue. DecodeFailure copies the PathStack a decoder has
 * reached into a DecodeError, whose Message() puts that path before the text.
 */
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
  for (const PathFrame& s : steps) {
    switch (s.kind) {
      case PathStep::Kind::kAttribute: p = p.Attr(std::string(s.name)); break;
      case PathStep::Kind::kStringKey: p = p.Key(std::string(s.name)); break;
      case PathStep::Kind::kIntKey: p = p.Index(s.index); break;
    }
  }
  return p;
}

Error DecodeFailure(const PathStack& steps, std::string message) {
  return Error::FromRecord(DecodeError(ToPath(steps), std::move(message)));
}

namespace {

// `value` projects an element of the container to its value.
template <typename Elems, typename Project>
Status CheckTypes(const PathStack& path, const Type& declared, const Elems& elems, Project value) {
  if (!HasDynamic(declared)) return Ok();
  const Type* first = nullptr;
  for (const auto& e : elems) {
    const Type& t = value(e).type();
    // An element whose own type is dynamic neither conflicts nor becomes the type the others are
    // held to.
    if (t.IsDynamic()) continue;
    // Later elements are compared with the first typed one, not with each other: for dynamic, A, B
    // the loop skips one, keeps A, then tests B against A.
    if (!first) {
      first = &t;
    } else if (!Unifies(*first, t)) {
      return DecodeFailure(path, "inconsistent element types: " + first->FriendlyName() + " and " + t.FriendlyName());
    }
  }
  return Ok();
}

}  // namespace

Status CheckElementTypes(const PathStack& path, const Type& declared, const std::vector<Value>& elems) {
  return CheckTypes(path, declared, elems, [](const Value& v) -> const Value& { return v; });
}

Status CheckElementTypes(const PathStack& path, const Type& declared, const std::map<std::string, Value>& elems) {
  // The spelled-out reference return matters: without it the lambda would return a copy, and
  // `first` could point into a temporary.
  return CheckTypes(path, declared, elems, [](const auto& kv) -> const Value& { return kv.second; });
}

}  // namespace internal

Result<Value> DecodeDynamicValue(std::string_view msgpack, std::string_view json, const Type& type) {
  // Any bytes in `msgpack` settle the choice: if they fail to decode, that error is returned and
  // `json` is not tried.
  if (!msgpack.empty()) return DecodeMsgpack(msgpack, type);
  if (!json.empty()) return DecodeJSON(json, type);
  return Value::Null(type);
}

}  // namespace tivrak::tfplugin::value
