// Digests used as identifiers of data sources.
#pragma once

#include <string>
#include <string_view>

namespace tivrak::provider::common::hash {

// SHA-1 of the bytes, 40 lower-case hex digits.
std::string GetSHAString(std::string_view text);
// MD5, 32 lower-case hex digits, of a serialisation that depends only on the text (length and
// bytes), so the result changes whenever the data does.
std::string GetMD5Sum(std::string_view text);

}  // namespace tivrak::provider::common::hash
