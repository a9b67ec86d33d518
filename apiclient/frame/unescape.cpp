// Until the shared error-body helper exists: HTML character references in a non-JSON error body
// resolved so that an HTML error page reads as text.
#include <cstdint>
#include <string>
#include <string_view>

#include "apiclient/frame/frame.h"

namespace tivrak::apiclient::frame {
namespace {

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string UnescapeBody(std::string_view s) {
  if (s.find('&') == std::string_view::npos) return std::string(s);
  static const struct {
    std::string_view name;
    uint32_t cp;
  } kNamed[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0}};
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    if (s[i] != '&') {
      out += s[i++];
      continue;
    }
    size_t semi = s.find(';', i);
    if (semi != std::string_view::npos && semi - i <= 10) {
      std::string_view ref = s.substr(i + 1, semi - i - 1);
      bool done = false;
      if (ref.size() > 1 && ref[0] == '#') {
        uint32_t cp = 0;
        bool hex = ref[1] == 'x' || ref[1] == 'X';
        std::string_view digits = ref.substr(hex ? 2 : 1);
        bool ok = !digits.empty();
        for (char c : digits) {
          int d = (c >= '0' && c <= '9') ? c - '0'
                  : hex && (c >= 'a' && c <= 'f') ? c - 'a' + 10
                  : hex && (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                  : -1;
          if (d < 0 || cp > 0x10FFFF) {
            ok = false;
            break;
          }
          cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(d);
        }
        if (ok && cp <= 0x10FFFF) {
          AppendUtf8(out, cp == 0 ? 0xFFFD : cp);
          done = true;
        }
      } else {
        for (const auto& n : kNamed) {
          if (n.name == ref) {
            AppendUtf8(out, n.cp);
            done = true;
            break;
          }
        }
      }
      if (done) {
        i = semi + 1;
        continue;
      }
    }
    out += s[i++];
  }
  return out;
}

}  // namespace tivrak::apiclient::frame
