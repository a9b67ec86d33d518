// Text that must be UTF-8 on the wire (protobuf strings, JSON log lines) may quote raw input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tivrak {

// Whether `s` is wholly valid UTF-8.
bool ValidUtf8(std::string_view s);
// `s` with each byte of an invalid sequence replaced by U+FFFD; valid text comes back unchanged.
std::string ToValidUtf8(std::string_view s);
// Appends the UTF-8 encoding of the code point `cp` (at most U+10FFFF).
void AppendUtf8(std::string& out, uint32_t cp);

}  // namespace tivrak
