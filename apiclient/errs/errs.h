// Helpers for the error bodies of failed API answers.
#pragma once

#include <string>
#include <string_view>

namespace tivrak::apiclient::errs {

// Prepares a body that did not decode as a JSON error record: HTML character references
// (named, decimal and hexadecimal) are replaced by the characters they stand for, so an HTML
// error page reads as text. A text without "&" comes back unchanged.
std::string UnescapeContent(std::string_view content);

}  // namespace tivrak::apiclient::errs
