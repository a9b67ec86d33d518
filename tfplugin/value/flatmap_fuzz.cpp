// libFuzzer target: legacy flatmap state must never crash the decoder, whatever the counts and
// keys say, and what it accepts must be a value msgpack carries.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "tfplugin/value/codec.h"

using namespace tivrak::tfplugin::value;

namespace {

// Built once, on the first call, and reused for each input. The types nest collections in one
// another to reach the branches for dotted keys, inner counts and tuple lengths.
const std::vector<Type>& FlatTypes() {
  static const std::vector<Type> types = [] {
    Type rule = Type::Object({{"port", Type::Number()}, {"cidrs", Type::List(Type::String())}});
    return std::vector<Type>{
        Type::Object({{"id", Type::String()}, {"n", Type::Number()}, {"on", Type::Bool()},
                      {"tags", Type::Map(Type::String())}, {"rule", Type::List(rule)},
                      {"names", Type::Set(Type::String())}}),
        Type::Object({{"deep", Type::List(Type::Map(Type::List(Type::Number())))},
                      {"sets", Type::Set(Type::Object({{"a", Type::String()}, {"b", Type::Set(Type::Bool())}}))}}),
        Type::Object({{"d", Type::Dynamic()}, {"t", Type::Tuple({Type::String(), Type::Number()})}}),
    };
  }();
  return types;
}

}  // namespace

// The first byte picks the type by remainder: with three types, a byte of 4 picks index 1. The
// rest of the input is the state.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const Type& t = FlatTypes()[data[0] % FlatTypes().size()];
  // One "key=value" per line.
  std::map<std::string, std::string> flat;
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    size_t eq = line.find('=');
    // Only the first "=" splits, so "a=b=c" stores "b=c" under "a". A line without one becomes a
    // key with an empty value, and a repeated key keeps its last value.
    flat[std::string(line.substr(0, eq))] = eq == std::string_view::npos ? "" : std::string(line.substr(eq + 1));
    // Has to leave before the next step: npos + 1 wraps to 0, which would remove nothing and loop
    // forever.
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  auto v = DecodeFlatmap(flat, t);
  // A refused state is a valid outcome; only accepted values go through the round trip.
  if (!v.ok()) return 0;
  auto back = DecodeMsgpack(EncodeMsgpack(*v, t), t);
  if (!back.ok() || !(*back == *v)) {
    std::fprintf(stderr, "a decoded flatmap value does not survive msgpack\n");
    std::abort();
  }
  return 0;
}
