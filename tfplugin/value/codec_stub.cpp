/*
 * Placeholder codec entry points: the decoders and EncodeJSON return an error whatever their
 * input, so DecodeDynamicValue succeeds only when both of its inputs are empty.
 */
#include "tfplugin/value/codec.h"

namespace tivrak::tfplugin::value {

Result<Value> DecodeMsgpack(std::string_view, const Type&) { return Error::New("msgpack decoding not available yet"); }
// The signature leaves no way to report an error, so every value becomes the single byte of
// MessagePack nil.
std::string EncodeMsgpack(const Value&, const Type&) { return std::string(1, '\xc0'); }
Result<Value> DecodeJSON(std::string_view, const Type&) { return Error::New("JSON decoding not available yet"); }
Result<std::string> EncodeJSON(const Value&, const Type&) { return Error::New("JSON encoding not available yet"); }
Result<Value> DecodeStateJSON(std::string_view, const Type&, bool) { return Error::New("state decoding not available yet"); }
Result<Value> DecodeFlatmap(const std::map<std::string, std::string>&, const Type&) {
  return Error::New("flatmap decoding not available yet");
}

}  // namespace tivrak::tfplugin::value
