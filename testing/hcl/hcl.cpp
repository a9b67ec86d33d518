/*
 * Turns HCL text into a tree of bodies, blocks, attributes and expressions, in one recursive
 * descent with a single cursor. Parse builds a Parser, whose ParseFile gathers the leading
 * comments and then hands the text to ParseBody, which calls itself for nested blocks and
 * ParseExpr for attribute values. ParsePrimary picks a reader by the first character, and those
 * readers come back to it or to ParseExpr for nested values. The first error ends the parse and is
 * passed up with its position. Nothing is evaluated: references and calls stay as names, steps and
 * arguments.
 */
#include "testing/hcl/hcl.h"

#include <fmt/format.h>

#include <cctype>

#include "base/utf8.h"

namespace tivrak::testing::hcl {

// Other kinds give false, even a number or null. An escaped marker such as "a$${b}" still counts
// as literal, since TemplateMarker turns it into plain text and not into a part of its own.
bool Expr::IsLiteralString() const {
  if (kind != Kind::kTemplate) return false;
  for (const Part& p : parts) {
    if (p.interpolation) return false;
  }
  return true;
}

// Check IsLiteralString first: an interpolated part has an empty `literal`, so "a${x}b" would come
// back as "ab" with no sign of the gap.
std::string Expr::LiteralString() const {
  std::string out;
  for (const Part& p : parts) out += p.literal;
  return out;
}

// Rebuilds the text from the stored steps, so it can differ from the source: `list.0` comes back
// as `list[0]`, and a quoted key appears with its escapes already undone.
std::string Expr::ReferenceText() const {
  std::string out = text;
  for (const Step& s : steps) {
    switch (s.kind) {
      case Step::Kind::kAttr:
        out += "." + s.name;
        break;
      case Step::Kind::kIndex:
        out += fmt::format("[{}]", s.index);
        break;
      case Step::Kind::kKey:
        out += "[\"" + s.name + "\"]";
        break;
    }
  }
  return out;
}

// The pointer goes into `attributes`, so it holds until that vector is changed or destroyed.
// ParseBody refuses duplicate names, so a parsed body has at most one match.
const Attribute* Body::Find(std::string_view name) const {
  for (const Attribute& a : attributes) {
    if (a.name == name) return &a;
  }
  return nullptr;
}

std::string Where(const File& file, Pos pos) { return fmt::format("{}:{}", file.name, pos.line); }

namespace {

// The cast matters because std::isalpha and std::isalnum are undefined for negative values, which
// a plain char can hold for non-ASCII bytes.
bool IdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
// A dash may continue a name but not start one, so `a-b` reads as one name and not as a
// subtraction.
bool IdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class Parser {
 public:
  // Both the text and the name are borrowed, so they must outlive the parser.
  Parser(std::string_view text, const std::string& name) : s_(text), name_(name) {}

  Result<File> ParseFile() {
    File f;
    f.name = name_;
    // Works on an index of its own and leaves the cursor at the start, so ParseBody passes over
    // the same comments again as white space.
    f.leading_comments = LeadingComments();
    TIVRAK_RETURN_IF_ERROR(ParseBody(f.body, /*nested=*/false));
    return f;
  }

 private:
  // ---- positions and errors ----

  Pos At(size_t i) const {
    Pos p{1 + line_offset_, 1};
    for (size_t k = 0; k < i && k < s_.size(); ++k) {
      if (s_[k] == '\n') {
        ++p.line;
        p.column = 1;
      } else {
        ++p.column;
      }
    }
    return p;
  }
  Pos Here() const { return At(i_); }
  Error Fail(size_t at, const std::string& what) const {
    Pos p = At(at);
    return Error::New(fmt::format("{}:{}:{}: {}", name_, p.line, p.column, what));
  }
  Error Fail(const std::string& what) const { return Fail(i_, what); }

  bool AtEnd() const { return i_ >= s_.size(); }
  // Past the end this gives '\0', which matches none of the expected characters. Loops that run
  // until a closing character therefore need their own AtEnd check, or they would not stop at the
  // end of the text.
  char Peek(size_t ahead = 0) const { return i_ + ahead < s_.size() ? s_[i_ + ahead] : '\0'; }
  bool Looking(std::string_view t) const { return s_.substr(i_, t.size()) == t; }

  // What a character reads as in a message.
  std::string Shown() const {
    if (AtEnd()) return "the end of the file";
    char c = Peek();
    if (c == '\n') return "a line break";
    return fmt::format("\"{}\"", c);
  }

  // ---- white space and comments ----

  // Spaces, tabs and comments on this line (a /* */ comment may span lines).
  Status SkipInline() {
    // A "#" or "//" comment is skipped up to its line break but not over it, so EndOfItem and
    // ParseObject still see the break that ends the item. '\r' counts as a space, which lets CRLF
    // files through.
    while (!AtEnd()) {
      char c = Peek();
      if (c == ' ' || c == '\t' || c == '\r') {
        ++i_;
      } else if (c == '#' || Looking("//")) {
        while (!AtEnd() && Peek() != '\n') ++i_;
      } else if (Looking("/*")) {
        size_t end = s_.find("*/", i_ + 2);
        if (end == std::string_view::npos) return Fail("unterminated /* comment");
        i_ = end + 2;
      } else {
        break;
      }
    }
    return Ok();
  }
  // White space, line breaks and comments.
  Status SkipAll() {
    for (;;) {
      TIVRAK_RETURN_IF_ERROR(SkipInline());
      if (Peek() == '\n') {
        ++i_;
        continue;
      }
      return Ok();
    }
  }
  // The end of an attribute or block: a line break, or the end of the file, or (left for the
  // caller) the closing brace of a one-line block.
  Status EndOfItem() {
    TIVRAK_RETURN_IF_ERROR(SkipInline());
    if (AtEnd() || Peek() == '}') return Ok();
    // ParseExpr accepts a "," after a value because lists need it; an attribute written `a = 1,`
    // is turned down here.
    if (Peek() != '\n') return Fail(fmt::format("expected a line break, found {}", Shown()));
    ++i_;
    return Ok();
  }

  std::vector<std::string> LeadingComments() {
    std::vector<std::string> out;
    size_t j = 0;
    while (j < s_.size()) {
      size_t eol = s_.find('\n', j);
      std::string_view line = s_.substr(j, eol == std::string_view::npos ? std::string_view::npos : eol - j);
      size_t k = 0;
      while (k < line.size() && (line[k] == ' ' || line[k] == '\t' || line[k] == '\r')) ++k;
      std::string_view rest = line.substr(k);
      while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' ')) rest.remove_suffix(1);
      if (rest.empty()) {
        // A bare "#" line is not blank at this point: it adds an empty string and the comment goes
        // on.
        if (!out.empty()) break;  // a blank line ends the leading comment
      } else if (rest[0] == '#' || rest.substr(0, 2) == "//") {
        rest.remove_prefix(rest[0] == '#' ? 1 : 2);
        // One space goes and the rest stays, so "#   a" keeps two spaces of indentation.
        if (!rest.empty() && rest[0] == ' ') rest.remove_prefix(1);
        out.emplace_back(rest);
      } else {
        break;
      }
      if (eol == std::string_view::npos) break;
      j = eol + 1;
    }
    return out;
  }

  // ---- bodies ----

  std::string Ident() {
    // Returns an empty string and leaves the cursor alone when no name starts here; callers turn
    // that into their own error.
    size_t start = i_;
    if (AtEnd() || !IdentStart(Peek())) return {};
    while (!AtEnd() && IdentChar(Peek())) ++i_;
    return std::string(s_.substr(start, i_ - start));
  }

  // Appends items to `body` until its end. A nested body stops on its "}" without taking it, so
  // the caller must step over it.
  Status ParseBody(Body& body, bool nested) {
    for (;;) {
      TIVRAK_RETURN_IF_ERROR(SkipAll());
      if (AtEnd()) {
        if (nested) return Fail("the block is not closed: \"}\" expected");
        return Ok();
      }
      if (Peek() == '}') {
        if (!nested) return Fail("\"}\" without a block to close");
        return Ok();
      }
      // Kept so that errors found later can point at the item's name instead of at the cursor.
      size_t start = i_;
      Pos pos = Here();
      std::string name = Ident();
      if (name.empty()) return Fail(fmt::format("expected an attribute or block name, found {}", Shown()));
      TIVRAK_RETURN_IF_ERROR(SkipInline());
      // With "==" the text falls through to the block branch and fails there for want of a "{".
      if (Peek() == '=' && Peek(1) != '=') {
        ++i_;
        // Names must be unique within one body; a nested block has a list of its own, and blocks
        // of the same type may repeat.
        for (const Attribute& a : body.attributes) {
          if (a.name == name) return Fail(start, fmt::format("attribute \"{}\" is set twice", name));
        }
        Attribute a{name, pos, {}};
        TIVRAK_RETURN_IF_ERROR(SkipInline());
        TIVRAK_ASSIGN_OR_RETURN(a.value, ParseExpr());
        body.attributes.push_back(std::move(a));
        TIVRAK_RETURN_IF_ERROR(EndOfItem());
        continue;
      }
      Block b;
      b.type = std::move(name);
      b.pos = pos;
      // Labels may be quoted or bare, in any mix: `resource "tivrak_x" a {` gives the labels
      // tivrak_x and a.
      for (;;) {
        TIVRAK_RETURN_IF_ERROR(SkipInline());
        if (Peek() == '"') {
          TIVRAK_ASSIGN_OR_RETURN(Expr label, ParseQuoted());
          if (!label.IsLiteralString()) return Fail(start, "a block label cannot hold an interpolation");
          b.labels.push_back(label.LiteralString());
        } else if (IdentStart(Peek())) {
          b.labels.push_back(Ident());
        } else {
          break;
        }
      }
      if (Peek() != '{') {
        return Fail(fmt::format("expected \"=\" or \"{{\" after \"{}\", found {}", b.type, Shown()));
      }
      ++i_;
      TIVRAK_RETURN_IF_ERROR(ParseBody(b.body, /*nested=*/true));
      // No check is needed, because a nested ParseBody returns Ok with the cursor on "}" and in no
      // other case.
      ++i_;  // the closing brace
      body.blocks.push_back(std::move(b));
      TIVRAK_RETURN_IF_ERROR(EndOfItem());
    }
  }

  // ---- expressions ----

  Result<Expr> ParseExpr() {
    // For values in attributes, lists, objects and arguments. Index keys and interpolations call
    // ParsePrimary directly and check their own closing character.
    TIVRAK_ASSIGN_OR_RETURN(Expr e, ParsePrimary());
    TIVRAK_RETURN_IF_ERROR(SkipInline());
    // What follows a complete value on its line must end it; anything else is an operator or a
    // construct the reader does not evaluate.
    if (!AtEnd()) {
      char c = Peek();
      // The character is left for the caller, which decides whether it fits. In `1 + 2` the value
      // 1 is read and the "+" is refused here.
      bool ends = c == '\n' || c == ',' || c == ']' || c == '}' || c == ')';
      if (!ends) {
        return Fail(fmt::format("only literals, lists, objects, references and function calls are understood "
                                "here; found {} after a value",
                                Shown()));
      }
    }
    return e;
  }

  // Expects the cursor on the value's first character, with white space already skipped, and
  // leaves it just after the value.
  Result<Expr> ParsePrimary() {
    Expr e;
    e.pos = Here();
    char c = Peek();
    if (c == '"') return ParseQuoted();
    if (Looking("<<")) return ParseHeredoc();
    if (c == '[') return ParseTuple();
    if (c == '{') return ParseObject();
    if (IsDigit(c) || (c == '-' && IsDigit(Peek(1)))) {
      size_t start = i_;
      if (c == '-') ++i_;
      while (IsDigit(Peek())) ++i_;
      // The dot belongs to the number if a digit follows; otherwise it stays unread.
      if (Peek() == '.' && IsDigit(Peek(1))) {
        ++i_;
        while (IsDigit(Peek())) ++i_;
      }
      if (Peek() == 'e' || Peek() == 'E') {
        // An "e" without digits is given back: for `5em` the cursor returns to the "e", the number
        // is "5", and ParseExpr then refuses what is left.
        size_t save = i_;
        ++i_;
        if (Peek() == '+' || Peek() == '-') ++i_;
        if (!IsDigit(Peek())) {
          i_ = save;
        } else {
          while (IsDigit(Peek())) ++i_;
        }
      }
      e.kind = Expr::Kind::kNumber;
      e.text = std::string(s_.substr(start, i_ - start));
      return e;
    }
    if (IdentStart(c)) {
      size_t start = i_;
      std::string name = Ident();
      // The whole name is compared, so `trueish` or `null_x` is still an ordinary reference.
      if (name == "true" || name == "false") {
        e.kind = Expr::Kind::kBool;
        e.boolean = name == "true";
        return e;
      }
      // `e` already has the kind kNull by default and carries its position.
      if (name == "null") return e;
      if (name == "for" || name == "if") return Fail(start, fmt::format("\"{}\" expressions are not understood", name));
      TIVRAK_RETURN_IF_ERROR(SkipInline());
      // Spaces may stand between the name and "(", so `f (x)` is a call too.
      if (Peek() == '(') return ParseCall(std::move(e), std::move(name));
      e.kind = Expr::Kind::kReference;
      e.text = std::move(name);
      TIVRAK_RETURN_IF_ERROR(ParseSteps(e));
      return e;
    }
    if (c == '(') return Fail("parenthesised expressions are not understood");
    if (c == '!' || c == '-') return Fail("operators are not understood");
    return Fail(fmt::format("expected a value, found {}", Shown()));
  }

  Status ParseSteps(Expr& e) {
    for (;;) {
      if (Peek() == '.') {
        ++i_;
        if (Peek() == '*') return Fail("splat expressions are not understood");
        if (IsDigit(Peek())) {  // the legacy index form: list.0
          // Digits are read one run at a time and not as a number, so `a.0.1` gives the two index
          // steps 0 and 1 instead of the fraction 0.1.
          size_t start = i_;
          while (IsDigit(Peek())) ++i_;
          e.steps.push_back({Step::Kind::kIndex, {}, std::stoll(std::string(s_.substr(start, i_ - start)))});
          continue;
        }
        std::string name = Ident();
        if (name.empty()) return Fail(fmt::format("expected an attribute name after \".\", found {}", Shown()));
        e.steps.push_back({Step::Kind::kAttr, std::move(name), 0});
      } else if (Peek() == '[') {
        size_t open = i_;
        ++i_;
        TIVRAK_RETURN_IF_ERROR(SkipAll());
        if (Peek() == '*') return Fail("splat expressions are not understood");
        TIVRAK_ASSIGN_OR_RETURN(Expr key, ParsePrimary());
        TIVRAK_RETURN_IF_ERROR(SkipAll());
        if (Peek() != ']') return Fail(fmt::format("expected \"]\", found {}", Shown()));
        ++i_;
        // Numbers keep their source text, so a fraction, exponent or minus sign shows up as a
        // character: `[1.5]` and `[-1]` are refused. A quoted `["0"]` stays a key and does not
        // become an index.
        if (key.kind == Expr::Kind::kNumber && key.text.find_first_of(".eE-") == std::string::npos) {
          e.steps.push_back({Step::Kind::kIndex, {}, std::stoll(key.text)});
        } else if (key.IsLiteralString()) {
          e.steps.push_back({Step::Kind::kKey, key.LiteralString(), 0});
        } else {
          return Fail(open, "an index must be a whole number or a quoted key");
        }
      } else {
        return Ok();
      }
    }
  }

  // Enters on the "(" and takes over `e` with the position of the name. A comma before the ")" is
  // allowed. No steps are read after the call, so `f(x).y` is refused.
  Result<Expr> ParseCall(Expr e, std::string name) {
    e.kind = Expr::Kind::kCall;
    e.text = std::move(name);
    ++i_;  // (
    TIVRAK_RETURN_IF_ERROR(SkipAll());
    while (Peek() != ')') {
      if (AtEnd()) return Fail("the argument list is not closed: \")\" expected");
      TIVRAK_ASSIGN_OR_RETURN(Expr arg, ParseExpr());
      e.items.push_back(std::move(arg));
      TIVRAK_RETURN_IF_ERROR(SkipAll());
      if (Looking("...")) return Fail("argument expansion is not understood");
      if (Peek() == ',') {
        ++i_;
        TIVRAK_RETURN_IF_ERROR(SkipAll());
      } else if (Peek() != ')') {
        return Fail(fmt::format("expected \",\" or \")\", found {}", Shown()));
      }
    }
    ++i_;
    return e;
  }

  // Items need a comma between them, and a line break alone does not separate them; a trailing
  // comma is allowed.
  Result<Expr> ParseTuple() {
    Expr e;
    e.pos = Here();
    e.kind = Expr::Kind::kTuple;
    ++i_;
    TIVRAK_RETURN_IF_ERROR(SkipAll());
    // The blank after the word keeps items such as `format(...)` from being taken for a "for"
    // expression.
    if (Looking("for ") || Looking("for\t")) return Fail("\"for\" expressions are not understood");
    while (Peek() != ']') {
      if (AtEnd()) return Fail("the list is not closed: \"]\" expected");
      TIVRAK_ASSIGN_OR_RETURN(Expr item, ParseExpr());
      e.items.push_back(std::move(item));
      TIVRAK_RETURN_IF_ERROR(SkipAll());
      if (Peek() == ',') {
        ++i_;
        TIVRAK_RETURN_IF_ERROR(SkipAll());
      } else if (Peek() != ']') {
        return Fail(fmt::format("expected \",\" or \"]\", found {}", Shown()));
      }
    }
    ++i_;
    return e;
  }

  Result<Expr> ParseObject() {
    Expr e;
    e.pos = Here();
    e.kind = Expr::Kind::kObject;
    ++i_;
    TIVRAK_RETURN_IF_ERROR(SkipAll());
    if (Looking("for ") || Looking("for\t")) return Fail("\"for\" expressions are not understood");
    while (Peek() != '}') {
      if (AtEnd()) return Fail("the object is not closed: \"}\" expected");
      Pos kpos = Here();
      size_t kstart = i_;
      std::string key;
      if (Peek() == '"') {
        TIVRAK_ASSIGN_OR_RETURN(Expr k, ParseQuoted());
        if (!k.IsLiteralString()) return Fail(kstart, "an object key cannot hold an interpolation");
        key = k.LiteralString();
      } else if (IdentStart(Peek())) {
        key = Ident();
      } else if (Peek() == '(') {
        return Fail("computed object keys are not understood");
      } else {
        return Fail(fmt::format("expected an object key, found {}", Shown()));
      }
      // Keys are compared after unquoting, so `a` and `"a"` in one object clash.
      for (const auto& [k, v] : e.members) {
        if (k == key) return Fail(kstart, fmt::format("key \"{}\" is set twice", key));
      }
      TIVRAK_RETURN_IF_ERROR(SkipInline());
      if (Peek() != '=' && Peek() != ':') return Fail(fmt::format("expected \"=\" after an object key, found {}", Shown()));
      ++i_;
      TIVRAK_RETURN_IF_ERROR(SkipInline());
      TIVRAK_ASSIGN_OR_RETURN(Expr v, ParseExpr());
      e.members.emplace_back(std::move(key), std::move(v));
      // Added together with the member, so that `member_pos[i]` belongs to `members[i]`.
      e.member_pos.push_back(kpos);
      // Must not skip line breaks, since a break separates members just as a comma does; SkipAll
      // would swallow it and the next key would look like an error.
      TIVRAK_RETURN_IF_ERROR(SkipInline());
      if (Peek() == ',' || Peek() == '\n') {
        ++i_;
        TIVRAK_RETURN_IF_ERROR(SkipAll());
      } else if (Peek() != '}') {
        return Fail(fmt::format("expected \",\", a line break or \"}}\", found {}", Shown()));
      }
    }
    ++i_;
    return e;
  }

  // ---- templates ----

  // The text of a quoted string from the opening quote; escapes undone, interpolations parsed.
  Result<Expr> ParseQuoted() {
    Expr e;
    e.pos = Here();
    e.kind = Expr::Kind::kTemplate;
    ++i_;
    // Holds literal text until an interpolation or the closing quote turns it into a part:
    // "a${b}c" gives the literal "a", the expression b and the literal "c".
    std::string lit;
    for (;;) {
      if (AtEnd() || Peek() == '\n') return Fail("unterminated string");
      char c = Peek();
      if (c == '"') {
        ++i_;
        break;
      }
      if (c == '\\') {
        TIVRAK_RETURN_IF_ERROR(Escape(lit));
        continue;
      }
      TIVRAK_ASSIGN_OR_RETURN(bool took, TemplateMarker(e, lit));
      if (took) continue;
      lit += c;
      ++i_;
    }
    // An empty string still gets one empty part, so a parsed template has at least one.
    if (!lit.empty() || e.parts.empty()) e.parts.push_back({false, std::move(lit), {}});
    return e;
  }

  // Enters on the backslash and appends the decoded character to `lit`.
  Status Escape(std::string& lit) {
    ++i_;
    char c = Peek();
    ++i_;
    switch (c) {
      case 'n': lit += '\n'; return Ok();
      case 'r': lit += '\r'; return Ok();
      case 't': lit += '\t'; return Ok();
      case '"': lit += '"'; return Ok();
      case '\\': lit += '\\'; return Ok();
      case 'u':
      case 'U': {
        size_t n = c == 'u' ? 4 : 8;
        uint32_t cp = 0;
        for (size_t k = 0; k < n; ++k) {
          char h = Peek();
          if (!std::isxdigit(static_cast<unsigned char>(h))) return Fail("a \\u escape needs hexadecimal digits");
          cp = cp * 16 + static_cast<uint32_t>(IsDigit(h) ? h - '0' : (std::tolower(h) - 'a' + 10));
          ++i_;
        }
        AppendUtf8(lit, cp);
        return Ok();
      }
      default:
        // Both characters have been passed by now, so two back is the backslash.
        return Fail(i_ - 2, fmt::format("unknown escape \"\\{}\"", c));
    }
  }

  // At "$${", "%%{", "${" or "%{": takes the escape or the interpolation and returns true.
  Result<bool> TemplateMarker(Expr& e, std::string& lit) {
    // The doubled forms must be recognised as a whole: otherwise the first "$" would be taken as
    // text and the next pass would see "${" and open an interpolation.
    if (Looking("$${")) {
      lit += "${";
      i_ += 3;
      return true;
    }
    if (Looking("%%{")) {
      lit += "%{";
      i_ += 3;
      return true;
    }
    if (Looking("%{")) return Fail("template directives (%{ ... }) are not understood");
    // False leaves the cursor and `lit` untouched, and the caller takes the character as text; a
    // lone "$" ends up here.
    if (!Looking("${")) return false;
    if (!lit.empty()) e.parts.push_back({false, std::move(lit), {}});
    // A moved-from string has no specified content, so it is cleared before more text is added.
    lit.clear();
    i_ += 2;
    if (Peek() == '~') ++i_;
    TIVRAK_RETURN_IF_ERROR(SkipAll());
    // ParseExpr would refuse a "~" after the value, so the plain reader is used and the "}" is
    // checked below. Strings inside, as in "${f("x")}", are read by a nested ParseQuoted, so their
    // quotes do not end the outer one.
    TIVRAK_ASSIGN_OR_RETURN(Expr inner, ParsePrimary());
    TIVRAK_RETURN_IF_ERROR(SkipAll());
    if (Peek() == '~') ++i_;
    if (Peek() != '}') return Fail(fmt::format("expected \"}}\" to close the interpolation, found {}", Shown()));
    ++i_;
    Part p{true, {}, {}};
    p.expr.push_back(std::move(inner));
    e.parts.push_back(std::move(p));
    return true;
  }

  Result<Expr> ParseHeredoc() {
    Expr e;
    e.pos = Here();
    e.kind = Expr::Kind::kTemplate;
    e.heredoc = true;
    i_ += 2;
    bool indented = false;
    if (Peek() == '-') {
      indented = true;
      ++i_;
    }
    std::string marker = Ident();
    if (marker.empty()) return Fail("expected a heredoc marker after \"<<\"");
    TIVRAK_RETURN_IF_ERROR(SkipInline());
    if (Peek() != '\n') return Fail(fmt::format("expected a line break after the heredoc marker, found {}", Shown()));
    ++i_;
    // The lines up to the one that holds only the marker.
    std::vector<std::string_view> lines;
    for (;;) {
      if (AtEnd()) return Fail(fmt::format("the heredoc is not closed: a line with only \"{}\" expected", marker));
      size_t eol = s_.find('\n', i_);
      std::string_view line = s_.substr(i_, eol == std::string_view::npos ? std::string_view::npos : eol - i_);
      // Trimmed for the comparison alone; the marker may be indented in both the "<<" and "<<-"
      // forms, while the stored lines keep their spaces.
      std::string_view trimmed = line;
      while (!trimmed.empty() && (trimmed.front() == ' ' || trimmed.front() == '\t')) trimmed.remove_prefix(1);
      while (!trimmed.empty() && (trimmed.back() == '\r' || trimmed.back() == ' ')) trimmed.remove_suffix(1);
      if (trimmed == marker) {
        // Stops before the line break that follows the marker, because ParseExpr and EndOfItem
        // need it to end the attribute.
        i_ += line.size();
        break;
      }
      lines.push_back(line);
      i_ = eol == std::string_view::npos ? s_.size() : eol + 1;
    }
    size_t strip = 0;
    if (indented) {
      // The largest value stands for "no line measured yet". With lines indented by 4 and 6 the
      // smallest, 4, is stripped from both, which leaves 0 and 2. If all lines are blank it goes
      // back to 0.
      strip = std::string_view::npos;
      for (std::string_view l : lines) {
        size_t k = 0;
        while (k < l.size() && (l[k] == ' ' || l[k] == '\t')) ++k;
        if (k == l.size()) continue;  // blank lines do not count
        strip = std::min(strip, k);
      }
      if (strip == std::string_view::npos) strip = 0;
    }
    std::string text;
    for (std::string_view l : lines) {
      // A blank line can be shorter than the indentation, and substr throws when it starts past
      // the end; the minimum turns such a line into an empty one.
      text += l.substr(std::min(strip, l.size()));
      text += '\n';
    }
    // Interpolations in the collected text; the escapes of quoted strings do not apply here.
    std::string lit;
    // The stripped text no longer matches offsets in `s_`, so a second parser reads it and adds
    // its parts to this expression.
    Parser inner(text, name_);
    inner.line_offset_ = e.pos.line;
    while (!inner.AtEnd()) {
      TIVRAK_ASSIGN_OR_RETURN(bool took, inner.TemplateMarker(e, lit));
      if (took) continue;
      lit += inner.Peek();
      ++inner.i_;
    }
    if (!lit.empty() || e.parts.empty()) e.parts.push_back({false, std::move(lit), {}});
    return e;
  }

  std::string_view s_;
  const std::string& name_;
  // The next unread byte, from 0 to the size of the text between reads.
  size_t i_ = 0;
  int line_offset_ = 0;  // a heredoc's text is read by a parser of its own
};

}  // namespace

// `name` is taken by value and lives until the return, which covers the parser's reference to it.
// The resulting File holds its own strings, so `text` may go away afterwards.
Result<File> Parse(std::string_view text, std::string name) {
  Parser p(text, name);
  return p.ParseFile();
}

}  // namespace tivrak::testing::hcl
