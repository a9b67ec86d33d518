// The GetProviderSchema answer in protobuf's wire form, written straight from our schema types:
// the bytes protobuf's deterministic serialisation of the converted message gives, without
// building the message. A nested block object that many attributes or schemas hold is encoded
// once, and a large one is kept once and referred to wherever it appears, so the answer is a list
// of pieces rather than one string.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "tfplugin/server/provider.h"

namespace tivrak::tfplugin::server {

struct WireBytes {
  // In order; a piece may appear several times.
  std::vector<std::shared_ptr<const std::string>> pieces;
  size_t size = 0;

  std::string Flatten() const;
};

// The key and the value of a map entry in protobuf's wire form (the generated entry classes keep
// theirs to themselves).
inline constexpr int kMapEntryKey = 1, kMapEntryValue = 2;

// Blocks are known by address: encode while the schemas live.
WireBytes EncodeSchemaAnswer(const GetProviderSchemaResponse& answer);

}  // namespace tivrak::tfplugin::server
