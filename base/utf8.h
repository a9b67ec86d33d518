// Text that must be UTF-8 on the wire (protobuf strings, JSON log lines) may quote raw input.
#pragma once

#include <string>
#include <string_view>

namespace tivrak {

// Whether `s` is wholly valid UTF-8.
bool ValidUtf8(std::string_view s);
// `s` with each byte of an invalid sequence replaced by U+FFFD; valid text comes back unchanged.
std::string ToValidUtf8(std::string_view s);

}  // namespace tivrak
