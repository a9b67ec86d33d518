#include "provider/products/property/ruleformats/pattern.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "base/text.h"

namespace tivrak::provider::products::property::ruleformats {

namespace {

pcre2_code* Code(void* p) { return static_cast<pcre2_code*>(p); }

// The members of each pinned class, as they stand inside brackets.
const char* ClassMembers(char escape) {
  switch (escape) {
    case 'd':
    case 'D':
      return "0-9";
    case 'w':
    case 'W':
      return "0-9A-Za-z_";
    case 's':
    case 'S':
      return "\\t\\n\\f\\r ";
    default:
      return nullptr;
  }
}

}  // namespace

Result<std::string> PinClasses(std::string_view p) {
  std::string out;
  out.reserve(p.size() + 16);
  bool in_class = false;
  for (size_t i = 0; i < p.size(); ++i) {
    const char c = p[i];
    if (c == '\\' && i + 1 < p.size()) {
      const char e = p[i + 1];
      if (e == 'Q') {  // \Q...\E is literal text
        size_t end = p.find("\\E", i + 2);
        size_t stop = end == std::string_view::npos ? p.size() : end + 2;
        out.append(p.substr(i, stop - i));
        i = stop - 1;
        continue;
      }
      const char* members = ClassMembers(e);
      const bool negated = e == 'D' || e == 'W' || e == 'S';
      if (members == nullptr) {
        out += c;
        out += e;
      } else if (in_class) {
        if (negated) {
          return Error::New("pattern " + Quote(p) + ": \\" + std::string(1, e) + " inside a character class");
        }
        out += members;
      } else {
        out += negated ? "[^" : "[";
        out += members;
        out += ']';
      }
      ++i;
      continue;
    }
    if (!in_class) {
      out += c;
      if (c == '[') {
        in_class = true;
        // A leading "^" negates; a "]" right after the opening (or the "^") is a member.
        if (i + 1 < p.size() && p[i + 1] == '^') out += p[++i];
        if (i + 1 < p.size() && p[i + 1] == ']') out += p[++i];
      }
      continue;
    }
    if (c == '[' && i + 1 < p.size() && p[i + 1] == ':') {  // [:alpha:] and kin
      size_t end = p.find(":]", i + 2);
      if (end != std::string_view::npos) {
        out.append(p.substr(i, end + 2 - i));
        i = end + 1;
        continue;
      }
    }
    if (c == ']') in_class = false;
    out += c;
  }
  return out;
}

Result<std::shared_ptr<const Pattern>> Pattern::Compile(std::string_view text) {
  Result<std::string> pinned = PinClasses(text);
  if (!pinned.ok()) return pinned.error();
  pcre2_compile_context* ctx = pcre2_compile_context_create(nullptr);
  pcre2_set_newline(ctx, PCRE2_NEWLINE_LF);
  int code = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pinned->data()), pinned->size(),
                                       PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_NEVER_BACKSLASH_C, &code, &offset,
                                       ctx);
  pcre2_compile_context_free(ctx);
  if (compiled == nullptr) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(code, message, sizeof message);
    return Error::New("pattern " + Quote(text) + " does not compile at offset " + std::to_string(offset) + ": " +
                      reinterpret_cast<const char*>(message));
  }
  return std::shared_ptr<const Pattern>(new Pattern(std::string(text), compiled));
}

std::shared_ptr<const Pattern> Pattern::Shared(std::string_view text) {
  static std::mutex mu;
  // Never destroyed: validators may run while the process exits.
  static auto* cache = new std::map<std::string, std::shared_ptr<const Pattern>, std::less<>>();
  std::lock_guard<std::mutex> lock(mu);
  if (auto it = cache->find(text); it != cache->end()) return it->second;
  Result<std::shared_ptr<const Pattern>> p = Compile(text);
  if (!p.ok()) {
    std::fprintf(stderr, "rule-format tables: %s\n", p.error().Message().c_str());
    std::abort();
  }
  cache->emplace(std::string(text), *p);
  return *p;
}

Pattern::~Pattern() { pcre2_code_free(Code(code_)); }

bool Pattern::Search(std::string_view subject) const {
  pcre2_match_data* md = pcre2_match_data_create_from_pattern(Code(code_), nullptr);
  if (md == nullptr) return false;
  const int rc = pcre2_match(Code(code_), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0, md,
                             nullptr);
  pcre2_match_data_free(md);
  return rc >= 0;
}

}  // namespace tivrak::provider::products::property::ruleformats
