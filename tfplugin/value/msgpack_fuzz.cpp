// libFuzzer target: the msgpack decoder must never crash, and what it accepts must survive
// being written and read again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tfplugin/value/codec.h"
#include "tfplugin/value/fuzz_types.h"

using namespace tivrak::tfplugin::value;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto& types = fuzz::Types();
  // The first input byte picks the type and the rest is the message, so the fuzzer can vary both.
  const Type& t = types[data[0] % types.size()];
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  auto v = DecodeMsgpack(bytes, t);
  // Refusing the input is a valid outcome; the checks below apply to accepted values.
  if (!v.ok()) return 0;
  (void)v->DebugString();
  std::string once = EncodeMsgpack(*v, t);
  auto again = DecodeMsgpack(once, t);
  if (!again.ok()) {
    std::fprintf(stderr, "re-decoding failed: %s\n", again.error().Message().c_str());
    std::abort();
  }
  // Compares bytes, since the input itself may use longer forms than the encoder does. The first
  // encoding is the reference, and a second pass must reproduce it.
  if (EncodeMsgpack(*again, t) != once) {
    std::fprintf(stderr, "encoding is not stable for %s\n", v->DebugString().c_str());
    std::abort();
  }
  if (v->IsWhollyKnown()) {
    // The JSON encoder may refuse a value, but what it writes has to be readable for the same
    // type.
    auto json = EncodeJSON(*v, t);
    if (json.ok() && !DecodeJSON(*json, t).ok()) {
      std::fprintf(stderr, "JSON of a decoded value does not decode: %s\n", json->c_str());
      std::abort();
    }
  }
  return 0;
}
