// libFuzzer target: the JSON decoders (values, state, type descriptions) must never crash, and
// what they accept must survive being written and read again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tfplugin/value/codec.h"
#include "tfplugin/value/fuzz_types.h"

using namespace tivrak::tfplugin::value;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto& types = fuzz::Types();
  const Type& t = types[data[0] % types.size()];
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  if (auto ty = Type::FromJSON(text); ty.ok()) {
    auto back = Type::FromJSON(ty->ToJSON());
    if (!back.ok() || *back != *ty) {
      std::fprintf(stderr, "type JSON does not round-trip: %s\n", ty->ToJSON().c_str());
      std::abort();
    }
  }
  (void)DecodeStateJSON(text, t, true);

  auto v = DecodeJSON(text, t);
  if (!v.ok()) return 0;
  auto json = EncodeJSON(*v, t);
  if (!json.ok()) return 0;  // e.g. a number too large for JSON's reader is still refused on output
  auto again = DecodeJSON(*json, t);
  if (!again.ok()) {
    std::fprintf(stderr, "re-decoding failed: %s\n", again.error().Message().c_str());
    std::abort();
  }
  auto twice = EncodeJSON(*again, t);
  if (!twice.ok() || *twice != *json) {
    std::fprintf(stderr, "JSON encoding is not stable: %s\n", json->c_str());
    std::abort();
  }
  // Whatever JSON accepts, msgpack must carry.
  if (!DecodeMsgpack(EncodeMsgpack(*v, t), t).ok()) {
    std::fprintf(stderr, "msgpack of a JSON value does not decode: %s\n", json->c_str());
    std::abort();
  }
  return 0;
}
