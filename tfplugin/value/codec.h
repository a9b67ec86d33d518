// Wire encodings of values: MessagePack and JSON of DynamicValue, stored state JSON and flatmap.
// Decoders never crash on malformed input; they return an error naming what is wrong.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "base/result.h"
#include "tfplugin/value/path.h"
#include "tfplugin/value/value.h"

namespace tivrak::tfplugin::value {

// The record inside a decoder's error: what is wrong and where. Message() is "<path>: <message>"
// ("<message>" at the root); As<DecodeError>(err) recovers the path for a diagnostic.
struct DecodeError : ErrorRecord {
  AttributePath path;
  std::string message;
  DecodeError(AttributePath p, std::string m) : path(std::move(p)), message(std::move(m)) {}
  std::string Message() const override;
};

// `type` is the schema's type: where it says dynamic, the wire carries [type JSON, value].
Result<Value> DecodeMsgpack(std::string_view bytes, const Type& type);
std::string EncodeMsgpack(const Value& v, const Type& type);

// A DynamicValue as Terraform reads one: msgpack when present, else JSON, else a null of `type`.
Result<Value> DecodeDynamicValue(std::string_view msgpack, std::string_view json, const Type& type);

// JSON never carries unknowns: EncodeJSON fails on one ("value is not known").
Result<Value> DecodeJSON(std::string_view json, const Type& type);
Result<std::string> EncodeJSON(const Value& v, const Type& type);

// Stored state (UpgradeResourceState's RawState.json) as a JSON object whose attributes may not
// match `type`: attributes the type lacks are dropped when `drop_unknown_attributes` is set,
// otherwise they are an error ("unsupported attribute").
Result<Value> DecodeStateJSON(std::string_view json, const Type& type, bool drop_unknown_attributes);

// Legacy flatmap state ("a.#" = "2", "a.0" = "x", "m.%" = "1", ...).
Result<Value> DecodeFlatmap(const std::map<std::string, std::string>& flat, const Type& type);

}  // namespace tivrak::tfplugin::value
