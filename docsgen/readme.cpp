#include "docsgen/readme.h"

#include <fmt/format.h>

#include <cctype>
#include <map>
#include <utility>

#include "base/text.h"

namespace tivrak::docsgen {

namespace {

// The anchor a heading gets on the pages' host: lower case, spaces as hyphens, no punctuation.
std::string HeadingAnchor(const std::string& heading) {
  std::string out;
  for (char ch : heading) {
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c)) {
      out += static_cast<char>(std::tolower(c));
    } else if (c == ' ' || c == '-') {
      out += '-';
    }
  }
  return out;
}

}  // namespace

std::string FamiliesTable(const Catalog& c) {
  // By family, in the order of the alphabet whatever the case: what the family's types manage.
  std::map<std::string, std::pair<std::string, std::string>> families;
  for (const entry::Product& p : c.products) {
    auto& [family, text] = families[ToLowerASCII(p.family)];
    family = p.family;
    text += (text.empty() ? "" : "; ") + std::string(p.manages);
  }
  std::string out = "| product family | what its types manage |\n|---|---|\n";
  for (const auto& [key, row] : families) {
    out += fmt::format("| [{}](docs/index.md#{}) | {} |\n", row.first, HeadingAnchor(row.first), row.second);
  }
  return out;
}

Result<std::string> WithFamilies(const std::string& readme, const Catalog& c) {
  const size_t start = readme.find(kFamiliesStart);
  const size_t end = start == std::string::npos ? start : readme.find(kFamiliesEnd, start);
  if (end == std::string::npos) {
    return Error::New(
        fmt::format("README.md: the table of families needs its marks, \"{}\" and, below it, \"{}\"",
                    kFamiliesStart, kFamiliesEnd));
  }
  const size_t body = start + std::string_view(kFamiliesStart).size();
  return readme.substr(0, body) + "\n\n" + FamiliesTable(c) + "\n" + readme.substr(end);
}

}  // namespace tivrak::docsgen
