/*
 * Compiles regular expressions with PCRE2 and searches texts with them. Compile first rewrites the
 * class escapes to fixed ASCII sets and, if the result is too large for PCRE2, tries once more
 * with the counted groups lifted into subroutines. Both rewrites copy bracketed classes through
 * CopyClass, so that characters inside brackets are not taken for syntax. Shared keeps one
 * compiled pattern per text behind a mutex.
 */
#include "provider/products/property/ruleformats/pattern.h"

// Must be defined before the header is included. The value 8 selects the functions that work on
// bytes.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cctype>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "base/abort.h"
#include "base/text.h"

namespace tivrak::provider::products::property::ruleformats {

namespace {

pcre2_code* Code(void* p) { return static_cast<pcre2_code*>(p); }

// The members of each pinned class, as they stand inside brackets.
const char* ClassMembers(char escape) {
  // Both cases of a letter give the same members, and the caller adds the negation. Null means the
  // escape is not a class.
  switch (escape) {
    case 'd':
    case 'D':
      return "0-9";
    case 'w':
    case 'W':
      return "0-9A-Za-z_";
    case 's':
    case 'S':
      // Leaves out the vertical tab, which PCRE2's own \s would match.
      return "\\t\\n\\f\\r ";
    default:
      return nullptr;
  }
}

// Copies the bracketed class at p[i] == '[' to out, leaving i on its closing bracket. Each escape
// inside goes through `escape`, which appends what stands for it or refuses it.
Status CopyClass(std::string_view p, size_t& i, std::string& out,
                 const std::function<Status(char, std::string&)>& escape) {
  out += p[i];
  // A leading "^" negates; a "]" right after the opening (or the "^") is a member.
  if (i + 1 < p.size() && p[i + 1] == '^') out += p[++i];
  // In "[]a]" the first "]" is a member and the second one closes the class.
  if (i + 1 < p.size() && p[i + 1] == ']') out += p[++i];
  while (++i < p.size()) {
    if (p[i] == '\\' && i + 1 < p.size()) {
      TIVRAK_RETURN_IF_ERROR(escape(p[++i], out));
      continue;
    }
    if (p[i] == '[' && i + 1 < p.size() && p[i + 1] == ':') {  // [:alpha:] and kin
      size_t end = p.find(":]", i + 2);
      if (end != std::string_view::npos) {
        // Copied in one piece, or the "]" of ":]" would be taken for the end of the class.
        out.append(p.substr(i, end + 2 - i));
        i = end + 1;
        continue;
      }
    }
    out += p[i];
    if (p[i] == ']') break;
  }
  return Ok();
}

Status Verbatim(char e, std::string& out) {
  out += '\\';
  out += e;
  return Ok();
}

// PCRE2 writes a counted repeat of a group out copy by copy, so a nested one such as
// "(x(y|z){0,250}w){1,10}" outgrows its compiled-size limit. Each such group becomes a
// subroutine defined once and called from the repeat, which accepts the same texts.
class Lifter {
 public:
  explicit Lifter(std::string_view p) : p_(p) {}

  // "(ab){1,10}" becomes "(?:(?&rflift0)){1,10}(?(DEFINE)(?<rflift0>ab))". The DEFINE group
  // matches nothing itself and only holds the definitions.
  Result<std::string> Run() {
    std::string main = Seq(false);
    // Lifting takes capturing groups out of their place, so a backreference could no longer rely
    // on their numbers or contents.
    if (backref_) return Error::New("backreferences");
    if (defs_.empty()) return Error::New("no counted group");
    std::string out = main + "(?(DEFINE)";
    for (size_t n = 0; n < defs_.size(); ++n) out += "(?<rflift" + std::to_string(n) + ">" + defs_[n] + ")";
    return out + ")";
  }

 private:
  // Copies text up to the ")" that closes the current group and leaves i_ on it. Inner groups are
  // finished first, so they get the lower definition numbers and outer definitions call them.
  std::string Seq(bool in_group) {
    std::string out;
    for (; i_ < p_.size(); ++i_) {
      const char c = p_[i_];
      if (c == '\\' && i_ + 1 < p_.size()) {
        const char e = p_[++i_];
        if ((e >= '1' && e <= '9') || e == 'g' || e == 'k') backref_ = true;
        out += c;
        out += e;
      } else if (c == '[') {
        (void)CopyClass(p_, i_, out, Verbatim);
      } else if (c == '(') {
        ++i_;
        std::string body = Seq(true);
        // Other groups that start with "?", such as lookaheads and named groups, stay where they
        // are.
        const bool capturing = body.empty() || body[0] != '?';
        const bool plain = !capturing && body.rfind("?:", 0) == 0;
        if ((capturing || plain) && CountedRepeatFollows()) {
          defs_.push_back(plain ? body.substr(2) : body);
          out += "(?:(?&rflift" + std::to_string(defs_.size() - 1) + "))";
        } else {
          if (body.rfind("?P=", 0) == 0) backref_ = true;
          out += "(" + body + ")";
        }
      } else if (c == ')' && in_group) {
        return out;
      } else {
        out += c;
      }
    }
    return out;
  }

  // Whether "{m,n}" with n > 1, "{m,}" or "{n}" with n > 1 follows the group just closed.
  bool CountedRepeatFollows() const {
    // Expects i_ on the closing ")". "{3}", "{2,}" and "{0,250}" qualify, while "{0,1}" does not,
    // as it needs no second copy.
    size_t j = i_ + 1;
    if (j >= p_.size() || p_[j] != '{') return false;
    size_t end = p_.find('}', j);
    if (end == std::string_view::npos) return false;
    std::string_view q = p_.substr(j + 1, end - j - 1);
    size_t comma = q.find(',');
    std::string_view max = comma == std::string_view::npos ? q : q.substr(comma + 1);
    if (q.empty() || q.find_first_not_of("0123456789,") != std::string_view::npos) return false;
    return max.empty() || std::stoul(std::string(max)) > 1;
  }

  std::string_view p_;
  size_t i_ = 0;
  bool backref_ = false;
  std::vector<std::string> defs_;
};

pcre2_code* CompileText(const std::string& text, int& code, PCRE2_SIZE& offset) {
  pcre2_compile_context* ctx = pcre2_compile_context_create(nullptr);
  // Fixes what ends a line, whatever default the PCRE2 library was built with.
  pcre2_set_newline(ctx, PCRE2_NEWLINE_LF);
  pcre2_code* compiled =
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(),
                    PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_NEVER_BACKSLASH_C, &code, &offset, ctx);
  pcre2_compile_context_free(ctx);
  return compiled;
}

}  // namespace

// "\d+[\w-]" becomes "[0-9]+[0-9A-Za-z_-]".
Result<std::string> PinClasses(std::string_view p) {
  std::string out;
  out.reserve(p.size() + 16);
  auto in_class = [&](char e, std::string& o) -> Status {
    const char* members = ClassMembers(e);
    if (members == nullptr) return Verbatim(e, o);
    // A negated set cannot be written as a list of members inside another class, so it is refused.
    if (e == 'D' || e == 'W' || e == 'S') {
      return Error::New("pattern " + Quote(p) + ": \\" + std::string(1, e) + " inside a character class");
    }
    o += members;
    return Ok();
  };
  for (size_t i = 0; i < p.size(); ++i) {
    const char c = p[i];
    if (c == '[') {
      TIVRAK_RETURN_IF_ERROR(CopyClass(p, i, out, in_class));
      continue;
    }
    if (c != '\\' || i + 1 == p.size()) {
      out += c;
      continue;
    }
    const char e = p[++i];
    if (e == 'Q') {  // \Q...\E: literal text, written as escaped characters so later steps need not know it
      size_t end = p.find("\\E", i + 1);
      std::string_view literal = p.substr(i + 1, (end == std::string_view::npos ? p.size() : end) - i - 1);
      for (char l : literal) {
        // Letters and digits stay bare, since a backslash could give them a meaning, and bytes
        // from 0x80 up belong to multi-byte characters. "\Qa.b\E" becomes "a\.b".
        if (!std::isalnum(static_cast<unsigned char>(l)) && static_cast<unsigned char>(l) < 0x80) out += '\\';
        out += l;
      }
      // Stops on the "E" so that the loop's step moves past it. Without "\E" the literal runs to
      // the end of the pattern.
      i = end == std::string_view::npos ? p.size() : end + 1;
      continue;
    }
    if (const char* members = ClassMembers(e)) {
      out += (e == 'D' || e == 'W' || e == 'S') ? "[^" : "[";
      out += members;
      out += ']';
    } else {
      (void)Verbatim(e, out);
    }
  }
  return out;
}

Result<std::shared_ptr<const Pattern>> Pattern::Compile(std::string_view text) {
  Result<std::string> pinned = PinClasses(text);
  if (!pinned.ok()) return pinned.error();
  int code = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* compiled = CompileText(*pinned, code, offset);
  // Only the size limit leads to a second try. If nothing can be lifted, the first failure is
  // reported.
  if (compiled == nullptr && code == PCRE2_ERROR_PATTERN_TOO_LARGE) {
    if (Result<std::string> lifted = Lifter(*pinned).Run(); lifted.ok()) {
      int lifted_code = 0;
      compiled = CompileText(*lifted, lifted_code, offset);
    }
  }
  if (compiled == nullptr) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(code, message, sizeof message);
    return Error::New("pattern " + Quote(text) + " does not compile at offset " + std::to_string(offset) +
                      ": " + reinterpret_cast<const char*>(message));
  }
  // The new object takes over the compiled code, which its destructor frees, and keeps the text as
  // given, not the rewritten one.
  return std::shared_ptr<const Pattern>(new Pattern(std::string(text), compiled));
}

std::shared_ptr<const Pattern> Pattern::Shared(std::string_view text) {
  static std::mutex mu;
  // Never destroyed: validators may run while the process exits.
  static auto* cache = new std::map<std::string, std::shared_ptr<const Pattern>, std::less<>>();
  // Held while compiling too, so two threads asking for the same text do not both compile it.
  std::lock_guard<std::mutex> lock(mu);
  if (auto it = cache->find(text); it != cache->end()) return it->second;
  Result<std::shared_ptr<const Pattern>> p = Compile(text);
  if (!p.ok()) {
    Abort("rule-format tables: " + p.error().Message());
  }
  cache->emplace(std::string(text), *p);
  return *p;
}

Pattern::~Pattern() { pcre2_code_free(Code(code_)); }

bool Pattern::Search(std::string_view subject) const {
  // Match data is created for each call, so searches on one shared pattern do not write to common
  // state.
  pcre2_match_data* md = pcre2_match_data_create_from_pattern(Code(code_), nullptr);
  if (md == nullptr) return false;
  const int rc = pcre2_match(Code(code_), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0,
                             md, nullptr);
  pcre2_match_data_free(md);
  // Negative codes cover both no match and matching errors, and either one gives false.
  return rc >= 0;
}

}  // namespace tivrak::provider::products::property::ruleformats
