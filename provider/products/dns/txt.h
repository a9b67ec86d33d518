// TXT record data in one canonical zone-file form, so that two writings of the same character
// strings compare equal: every string between double quotes, strings separated by one blank,
// bytes outside 32..126 as \DDD, double quotes and backslashes escaped.
//
// Bare words are strings of their own, quoted strings keep their blanks, parentheses group and
// vanish. A semicolon is an ordinary character (DKIM and SPF values are full of them), never the
// start of a comment. Strings are never split or joined: one longer than 255 bytes is an error.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace tivrak::provider::products::dns {

// The canonical form of one TXT target. A target that does not read as zone-file text (an
// unbalanced quote, a bad escape) is read once more as one literal string; only when that fails
// too is it an error: "normalizing txt record target '<target>' failed: <why>".
Result<std::string> NormalizeTarget(std::string_view target);

}  // namespace tivrak::provider::products::dns
