/*
 * Turns a text with {{...}} actions into a tree and runs that tree over a value. Template::Parse
 * has the Lexer cut the text into tokens and the Parser build nodes from them, settling function
 * names and checking variables on the way; Template::Execute has an Exec walk the nodes, passing
 * the current value ("dot") down and appending to one output string. Parser and Exec each keep
 * variables on a stack that is cut back when a block ends. The first error stops a stage and is
 * returned with the template's name in it.
 */
#include "provider/core/templates/template.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <vector>

#include "base/text.h"

namespace tivrak::provider::templates {

namespace {

// ---- lexing ----

enum class Tok { kText, kOpen, kClose, kSpace, kField, kDot, kVariable, kIdent, kString, kNumber, kPipe,
                 kLParen, kRParen, kDeclare, kAssign, kComma };

// A variable's text keeps its $, a field's text loses its dot: `$x` is stored as "$x" and `.Name`
// as "Name". Numbers stay as written until Parser::Term converts them.
struct Token {
  Tok type;
  std::string text;  // field and variable names, identifiers, decoded strings, number literals
  int line = 1;
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// The cast is needed because isalnum is undefined for negative values, which bytes above 127 give
// where char is signed.
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Good for a single Run, which moves the tokens out. Tokens own their text, so the parser no
// longer needs the source.
class Lexer {
 public:
  Lexer(std::string_view name, std::string_view src) : name_(name), src_(src) {}

  Result<std::vector<Token>> Run() {
    // Carries a " -}}" over to the next round, where the text after that action loses its leading
    // whitespace.
    bool trim_next = false;
    while (pos_ < src_.size()) {
      size_t open = src_.find("{{", pos_);
      std::string_view text = src_.substr(pos_, open == std::string_view::npos ? std::string_view::npos : open - pos_);
      if (trim_next) {
        while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
      }
      size_t p = open == std::string_view::npos ? src_.size() : open + 2;
      // The minus trims only with whitespace behind it, so `{{-3}}` is still the number -3, while
      // `a  {{- .X}}` emits "a" and lexing goes on at `.X`.
      bool trim_left = open != std::string_view::npos && p + 1 < src_.size() && src_[p] == '-' && IsSpace(src_[p + 1]);
      if (trim_left) {
        text = TrimRight(text);
        p += 2;
      }
      Emit(Tok::kText, std::string(text));
      // Counted after Emit, so a text token carries the line it starts on. The count runs to p
      // rather than to the braces, as the whitespace skipped after a minus can itself be a line
      // break.
      line_ += static_cast<int>(std::count(src_.begin() + static_cast<long>(pos_), src_.begin() + static_cast<long>(p), '\n'));
      pos_ = p;
      if (open == std::string_view::npos) break;
      TIVRAK_ASSIGN_OR_RETURN(trim_next, Action());
    }
    return std::move(tokens_);
  }

 private:
  Error Fail(std::string_view what) const { return Error::New(fmt::format("template: {}:{}: {}", name_, line_, what)); }

  // Empty text is dropped, so two adjacent actions have no text token between them.
  void Emit(Tok t, std::string text = {}) {
    if (t == Tok::kText && text.empty()) return;
    tokens_.push_back({t, std::move(text), line_});
  }

  // At the end of an action: "}}" or " -}}". Returns whether the text after it is trimmed.
  bool AtClose(bool* trim) const {
    // Only looks ahead; the caller moves pos_ past the delimiter. compare stops at the end of the
    // source, so a text that ends here is simply no match.
    if (src_.compare(pos_, 2, "}}") == 0) {
      *trim = false;
      return true;
    }
    // The trimming minus needs whitespace before it: `{{.X -}}` closes and trims, while in
    // `{{.X-}}` the minus reaches Action as an unexpected character.
    size_t p = pos_;
    if (p < src_.size() && IsSpace(src_[p])) {
      while (p < src_.size() && IsSpace(src_[p])) ++p;
      if (src_.compare(p, 3, "-}}") == 0) {
        *trim = true;
        return true;
      }
    }
    return false;
  }

  // Inside an action pos_ moves through here, which keeps line_ right when a raw string, a comment
  // or the spacing spans several lines.
  void Advance(size_t n) {
    for (size_t i = 0; i < n && pos_ < src_.size(); ++i, ++pos_) {
      if (src_[pos_] == '\n') ++line_;
    }
  }

  // Lexes one action after its "{{"; returns whether the following text is trimmed.
  Result<bool> Action() {
    // A comment emits no tokens at all, so it leaves no node in the tree. It has to fill the whole
    // action, from the opening braces to the closing ones.
    if (src_.compare(pos_, 2, "/*") == 0) {
      size_t end = src_.find("*/", pos_ + 2);
      if (end == std::string_view::npos) return Fail("unclosed comment");
      Advance(end + 2 - pos_);
      bool trim = false;
      if (!AtClose(&trim)) return Fail("comment ends before closing delimiter");
      // AtClose has just found nothing but whitespace and perhaps a minus before the braces, so
      // the first "}}" from here is the closing one.
      Advance(src_.find("}}", pos_) + 2 - pos_);
      return trim;
    }
    Emit(Tok::kOpen);
    while (true) {
      if (pos_ >= src_.size()) return Fail("unclosed action");
      bool trim = false;
      // Tested before whitespace, because a trimming close begins with whitespace and would
      // otherwise be lexed as a space and a stray minus.
      if (AtClose(&trim)) {
        Advance(src_.find("}}", pos_) + 2 - pos_);
        Emit(Tok::kClose);
        return trim;
      }
      char c = src_[pos_];
      // A run of whitespace becomes one token. The parser needs it to tell operands apart: `.A .B`
      // is two operands, `.A.B` is one with two fields.
      if (IsSpace(c)) {
        while (pos_ < src_.size() && IsSpace(src_[pos_])) {
          bool t = false;
          if (AtClose(&t)) break;
          Advance(1);
        }
        Emit(Tok::kSpace);
      } else if (c == '|') {
        Advance(1), Emit(Tok::kPipe);
      } else if (c == '(') {
        Advance(1), Emit(Tok::kLParen);
      } else if (c == ')') {
        Advance(1), Emit(Tok::kRParen);
      } else if (c == ',') {
        Advance(1), Emit(Tok::kComma);
      } else if (c == ':' && src_.compare(pos_, 2, ":=") == 0) {
        Advance(2), Emit(Tok::kDeclare);
      } else if (c == '=') {
        Advance(1), Emit(Tok::kAssign);
      } else if (c == '"' || c == '`') {
        TIVRAK_RETURN_IF_ERROR(Quoted(c));
      } else if (c == '$' || c == '.') {
        // The name may be empty: a lone `$` is the variable holding the data of the whole run, and
        // a lone `.` is the current value.
        size_t start = pos_ + 1, end = start;
        while (end < src_.size() && IsNameChar(src_[end])) ++end;
        std::string name(src_.substr(start, end - start));
        Advance(end - pos_);
        if (c == '$') {
          Emit(Tok::kVariable, "$" + name);
        } else {
          Emit(name.empty() ? Tok::kDot : Tok::kField, name);
        }
      } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                 ((c == '-' || c == '+') && pos_ + 1 < src_.size() &&
                  std::isdigit(static_cast<unsigned char>(src_[pos_ + 1])))) {
        // Takes anything that looks like part of a number, such as `0x1F` or `1e-5`, without
        // checking it; Term reports a malformed one. A sign inside counts only right after e or E,
        // so `1-2` is not one token.
        size_t end = pos_ + 1;
        while (end < src_.size() && (IsNameChar(src_[end]) || src_[end] == '.' ||
                                     ((src_[end] == '-' || src_[end] == '+') &&
                                      (src_[end - 1] == 'e' || src_[end - 1] == 'E')))) {
          ++end;
        }
        Emit(Tok::kNumber, std::string(src_.substr(pos_, end - pos_)));
        Advance(end - pos_);
      } else if (IsNameChar(c)) {
        size_t end = pos_;
        while (end < src_.size() && IsNameChar(src_[end])) ++end;
        Emit(Tok::kIdent, std::string(src_.substr(pos_, end - pos_)));
        Advance(end - pos_);
      } else {
        return Fail(fmt::format("unexpected {} in command", Quote(std::string(1, c))));
      }
    }
  }

  // Starts on the opening quote and leaves pos_ after the closing one. Between backquotes the text
  // is taken as it stands, line breaks and backslashes included; between double quotes a line
  // break is an error and the six escapes below are decoded.
  Status Quoted(char quote) {
    std::string out;
    size_t p = pos_ + 1;
    while (true) {
      if (p >= src_.size() || (quote == '"' && src_[p] == '\n')) return Fail("unterminated quoted string");
      char c = src_[p];
      if (c == quote) break;
      if (quote == '"' && c == '\\') {
        if (p + 1 >= src_.size()) return Fail("unterminated quoted string");
        char e = src_[p + 1];
        p += 2;
        switch (e) {
          case 'n': out += '\n'; break;
          case 't': out += '\t'; break;
          case 'r': out += '\r'; break;
          case '\\': out += '\\'; break;
          case '"': out += '"'; break;
          case '\'': out += '\''; break;
          default: return Fail(fmt::format("unknown escape sequence \\{}", e));
        }
        continue;
      }
      out += c;
      ++p;
    }
    // pos_ moves only once the string is complete, so the errors above name the line where it
    // began.
    Advance(p + 1 - pos_);
    Emit(Tok::kString, std::move(out));
    return Ok();
  }

  std::string_view name_;
  std::string_view src_;
  size_t pos_ = 0;
  int line_ = 1;
  std::vector<Token> tokens_;
};

// ---- the parse tree ----

enum class Builtin { kNone, kAnd, kOr, kNot, kEq, kNe, kLen, kIndex };

Builtin BuiltinNamed(std::string_view name) {
  if (name == "and") return Builtin::kAnd;
  if (name == "or") return Builtin::kOr;
  if (name == "not") return Builtin::kNot;
  if (name == "eq") return Builtin::kEq;
  if (name == "ne") return Builtin::kNe;
  if (name == "len") return Builtin::kLen;
  if (name == "index") return Builtin::kIndex;
  return Builtin::kNone;
}

struct Pipeline;

// `type` decides which of the other members count. A kField operand starts from dot and has its
// first field in the chain too, so `.A.B` is the chain A, B; `$x.A` is the name "$x" with the
// chain A.
struct Operand {
  enum class Type { kDot, kField, kVariable, kFunc, kLiteral, kSub } type = Type::kDot;
  std::string name;                // variable or function name
  std::vector<std::string> chain;  // fields read after the term
  Value literal;
  Builtin builtin = Builtin::kNone;
  Func func;
  std::shared_ptr<const Pipeline> sub;
};

// Holds at least one operand, since Pipe refuses an empty command. If the first is a function, the
// rest are its arguments.
struct Command {
  std::vector<Operand> operands;
};

// For `$x := .A | f`, decl is "$x" and the commands are `.A` and `f`; each result becomes the last
// argument of the next command. `assign` marks =, which changes a variable already there, as
// opposed to :=, which adds one.
struct Pipeline {
  std::vector<std::string> decl;
  bool assign = false;
  std::vector<Command> commands;
  int line = 0;
};

}  // namespace

// Text nodes use `text`, actions use `pipe`, and if, range and with use `pipe`, `list` and
// `else_list`. The root is a kList. Children are held as const, so a run reads the tree and keeps
// its own state in Exec.
struct Template::Node {
  enum class Type { kList, kText, kAction, kIf, kRange, kWith } type = Type::kList;
  std::string text;
  std::shared_ptr<const Pipeline> pipe;
  std::vector<std::shared_ptr<const Node>> list, else_list;
};

namespace {

using Node = Template::Node;
using NodePtr = std::shared_ptr<const Node>;

// Recursive descent: List reads nodes and calls Control for a block, which calls List for its
// branches; Pipe reads commands and calls Term, which calls Pipe again for parentheses. vars_
// holds the names declared so far, so an unknown variable fails here instead of during a run.
class Parser {
 public:
  Parser(std::string_view name, std::vector<Token> tokens, const Funcs& funcs)
      : name_(name), toks_(std::move(tokens)), funcs_(funcs) {
    // Declared from the start, matching Exec::Run, which binds the same name to the data.
    vars_.push_back("$");
  }

  Result<NodePtr> Run() {
    std::string stop;
    TIVRAK_ASSIGN_OR_RETURN(auto list, List(&stop));
    // Doubled braces are literal ones in a format string, so a stray end reads "unexpected
    // {{end}}".
    if (!stop.empty()) return Fail(fmt::format("unexpected {{{{{}}}}}", stop));
    auto root = std::make_shared<Node>();
    root->list = std::move(list);
    return NodePtr(root);
  }

 private:
  Error Fail(std::string_view what) const {
    int line = pos_ < toks_.size() ? toks_[pos_].line : (toks_.empty() ? 1 : toks_.back().line);
    return Error::New(fmt::format("template: {}:{}: {}", name_, line, what));
  }

  const Token* Peek() const { return pos_ < toks_.size() ? &toks_[pos_] : nullptr; }
  bool PeekIs(Tok t) const { return Peek() != nullptr && Peek()->type == t; }
  void SkipSpace() {
    while (PeekIs(Tok::kSpace)) ++pos_;
  }
  // Looks past whitespace and then restores pos_, so a word that does not match is left for the
  // next reader.
  bool PeekKeyword(std::string_view word) {
    size_t save = pos_;
    SkipSpace();
    bool is = PeekIs(Tok::kIdent) && Peek()->text == word;
    pos_ = save;
    return is;
  }

  // Nodes up to {{end}} or {{else}} (named in *stop), or the end of the input (*stop empty).
  Result<std::vector<NodePtr>> List(std::string* stop) {
    std::vector<NodePtr> out;
    // Cleared first because Control passes the same string again for the else branch.
    stop->clear();
    while (pos_ < toks_.size()) {
      const Token& t = toks_[pos_];
      if (t.type == Tok::kText) {
        auto n = std::make_shared<Node>();
        n->type = Node::Type::kText;
        n->text = t.text;
        out.push_back(std::move(n));
        ++pos_;
        continue;
      }
      // Text was handled above, and each action is consumed through its closing token, so the
      // token here opens an action.
      ++pos_;  // the opening delimiter
      SkipSpace();
      if (PeekIs(Tok::kIdent)) {
        const std::string word = Peek()->text;
        if (word == "end" || word == "else") {
          ++pos_;
          *stop = word;
          // An end is finished here. After an else the action stays open, since Control must still
          // see whether an if or with follows.
          if (word == "end") TIVRAK_RETURN_IF_ERROR(Close());
          return out;
        }
        if (word == "if" || word == "range" || word == "with") {
          ++pos_;
          TIVRAK_ASSIGN_OR_RETURN(NodePtr n, Control(word));
          out.push_back(std::move(n));
          continue;
        }
        if (word == "define" || word == "template" || word == "block" || word == "break" || word == "continue") {
          return Fail(fmt::format("{} is not supported", word));
        }
      }
      auto n = std::make_shared<Node>();
      n->type = Node::Type::kAction;
      TIVRAK_ASSIGN_OR_RETURN(n->pipe, Pipe("command", false));
      TIVRAK_RETURN_IF_ERROR(Close());
      out.push_back(std::move(n));
    }
    return out;
  }

  Status Close() {
    SkipSpace();
    if (!PeekIs(Tok::kClose)) return Fail("unexpected token in action");
    ++pos_;
    return Ok();
  }

  // After "if", "range" or "with" (or "else if" / "else with"): the pipeline, the body, an
  // optional else branch and the end.
  Result<NodePtr> Control(const std::string& word) {
    // Names declared in the pipeline or the branches are dropped again at the end of the block, so
    // they are unknown after it.
    const size_t scope = vars_.size();
    auto n = std::make_shared<Node>();
    n->type = word == "if" ? Node::Type::kIf : word == "range" ? Node::Type::kRange : Node::Type::kWith;
    TIVRAK_ASSIGN_OR_RETURN(n->pipe, Pipe(word, word == "range"));
    TIVRAK_RETURN_IF_ERROR(Close());
    std::string stop;
    TIVRAK_ASSIGN_OR_RETURN(n->list, List(&stop));
    // List stops with an empty word only when the tokens run out, which means that the block was
    // never ended.
    if (stop.empty()) return Fail(fmt::format("unexpected EOF in {}", word));
    if (stop == "else") {
      // `{{if .A}}a{{else if .B}}b{{end}}` puts a second if node, for .B, into the else list of
      // the first. The nested call reads the one end, so this level must not look for another.
      if ((word == "if" && PeekKeyword("if")) || (word == "with" && PeekKeyword("with"))) {
        SkipSpace();
        ++pos_;
        TIVRAK_ASSIGN_OR_RETURN(NodePtr nested, Control(word));
        n->else_list.push_back(std::move(nested));
      } else {
        TIVRAK_RETURN_IF_ERROR(Close());
        TIVRAK_ASSIGN_OR_RETURN(n->else_list, List(&stop));
        // A second else in the same block lands here: "expected end; found else".
        if (stop != "end") return Fail(fmt::format("expected end; found {}", stop.empty() ? "EOF" : stop));
      }
    }
    vars_.resize(scope);
    return NodePtr(n);
  }

  bool Declared(const std::string& var) const {
    return std::find(vars_.rbegin(), vars_.rend(), var) != vars_.rend();
  }

  // A pipeline up to the closing delimiter (or ")" when `sub`).
  Result<std::shared_ptr<const Pipeline>> Pipe(std::string_view context, bool range, bool sub = false) {
    auto p = std::make_shared<Pipeline>();
    p->line = Peek() ? Peek()->line : 0;
    SkipSpace();
    // Declarations: "$x :=", "$x =", and in range "$i, $e :=".
    size_t save = pos_;
    std::vector<std::string> decl;
    while (PeekIs(Tok::kVariable)) {
      decl.push_back(Peek()->text);
      ++pos_;
      SkipSpace();
      // The comma is taken only in a range and after the first name, which limits a range to two
      // names and other pipelines to one.
      if (PeekIs(Tok::kComma) && range && decl.size() == 1) {
        ++pos_;
        SkipSpace();
        continue;
      }
      break;
    }
    if (!decl.empty() && (PeekIs(Tok::kDeclare) || PeekIs(Tok::kAssign))) {
      p->assign = PeekIs(Tok::kAssign);
      ++pos_;
      for (const std::string& v : decl) {
        // Assigning needs a name that is already declared, so `$x = 1` alone is a parse error.
        if (p->assign && !Declared(v)) return Fail(fmt::format("undefined variable: {}", v));
        if (!p->assign) vars_.push_back(v);
      }
      p->decl = std::move(decl);
    } else {
      pos_ = save;
    }
    // One round per command. Only a pipe token leads to another round, so the pipeline ends at the
    // first other token that cannot start an operand.
    while (true) {
      SkipSpace();
      Command cmd;
      while (true) {
        SkipSpace();
        if (!Peek() || PeekIs(Tok::kClose) || PeekIs(Tok::kPipe) || PeekIs(Tok::kRParen)) break;
        TIVRAK_ASSIGN_OR_RETURN(Operand op, Term());
        cmd.operands.push_back(std::move(op));
        // Operands must be parted by whitespace: `.A"x"` fails here, while `.A "x"` passes and is
        // judged when it runs.
        if (Peek() && !PeekIs(Tok::kSpace) && !PeekIs(Tok::kClose) && !PeekIs(Tok::kPipe) && !PeekIs(Tok::kRParen)) {
          return Fail(fmt::format("unexpected {} in operand", Peek()->text.empty() ? "token" : Peek()->text));
        }
      }
      // Also catches a dangling pipe: `{{.A | }}` reports a missing value for command.
      if (cmd.operands.empty()) return Fail(fmt::format("missing value for {}", context));
      p->commands.push_back(std::move(cmd));
      if (!PeekIs(Tok::kPipe)) break;
      ++pos_;
    }
    // A parenthesized pipeline consumes its own closing parenthesis. Otherwise the closing braces
    // are left for Close, which also refuses a stray parenthesis.
    if (sub) {
      if (!PeekIs(Tok::kRParen)) return Fail("unclosed left paren");
      ++pos_;
    }
    return std::shared_ptr<const Pipeline>(p);
  }

  // Needs a token at pos_, which Pipe has checked. Reads the term and then the fields that follow
  // it without a space, so `(index .Items 0).Name` is a sub-pipeline with the chain Name.
  Result<Operand> Term() {
    const Token t = *Peek();
    ++pos_;
    Operand op;
    switch (t.type) {
      case Tok::kDot:
        op.type = Operand::Type::kDot;
        break;
      case Tok::kField:
        op.type = Operand::Type::kField;
        op.chain.push_back(t.text);
        break;
      case Tok::kVariable:
        if (!Declared(t.text)) return Fail(fmt::format("undefined variable \"{}\"", t.text));
        op.type = Operand::Type::kVariable;
        op.name = t.text;
        break;
      case Tok::kString:
        op.type = Operand::Type::kLiteral;
        op.literal = Value::String(t.text);
        break;
      case Tok::kNumber: {
        op.type = Operand::Type::kLiteral;
        // An e normally means a float, but it is also a hex digit; the prefix test keeps `0x1e`
        // the integer 30.
        if (t.text.find_first_of(".eE") == std::string::npos || t.text.starts_with("0x")) {
          auto i = ParseInt(t.text, 0);
          if (!i.ok()) return Fail(fmt::format("illegal number syntax: {}", t.text));
          op.literal = Value::Int(*i);
        } else {
          auto f = ParseFloat(t.text);
          if (!f.ok()) return Fail(fmt::format("illegal number syntax: {}", t.text));
          op.literal = Value::Float(*f);
        }
        break;
      }
      case Tok::kIdent:
        if (t.text == "true" || t.text == "false") {
          op.type = Operand::Type::kLiteral;
          op.literal = Value::Bool(t.text == "true");
        } else if (t.text == "nil") {
          // nil needs no more than the default Value that the literal already holds.
          op.type = Operand::Type::kLiteral;
        } else {
          op.type = Operand::Type::kFunc;
          op.name = t.text;
          // The caller's functions are looked up first, so one named like a builtin replaces it.
          // It is copied into the operand, and a run does not search the map again.
          if (auto it = funcs_.find(t.text); it != funcs_.end()) {
            op.func = it->second;
          } else {
            op.builtin = BuiltinNamed(t.text);
            if (op.builtin == Builtin::kNone) return Fail(fmt::format("function \"{}\" not defined", t.text));
          }
        }
        break;
      case Tok::kLParen: {
        op.type = Operand::Type::kSub;
        TIVRAK_ASSIGN_OR_RETURN(op.sub, Pipe("parenthesized pipeline", false, true));
        break;
      }
      default:
        // Steps back so that the error names the line of the offending token.
        --pos_;
        return Fail("unexpected token in operand");
    }
    while (PeekIs(Tok::kField)) {
      // A call's result takes fields only through parentheses: `(f .A).B` is allowed, `f.B` is
      // not.
      if (op.type == Operand::Type::kFunc || op.type == Operand::Type::kLiteral) {
        return Fail(fmt::format("unexpected .{} after {}", Peek()->text, t.text));
      }
      op.chain.push_back(Peek()->text);
      ++pos_;
    }
    return op;
  }

  std::string_view name_;
  std::vector<Token> toks_;
  const Funcs& funcs_;
  size_t pos_ = 0;
  std::vector<std::string> vars_;
};

// ---- execution ----

// Equality of basic values; other kinds cannot be compared.
Result<bool> Equal(const Value& a0, const Value& b0) {
  Value a = a0.Indirect(), b = b0.Indirect();
  using K = Value::Kind;
  auto numeric = [](K k) { return k == K::kInt || k == K::kUint || k == K::kFloat; };
  if (numeric(a.kind()) && numeric(b.kind())) {
    if (a.kind() == K::kFloat || b.kind() == K::kFloat) {
      // A float compares only with a float, so `eq 1 1.0` is an error and not true.
      if (a.kind() != b.kind()) return Error::New("incompatible types for comparison");
      return a.AsFloat() == b.AsFloat();
    }
    if (a.kind() == K::kInt && b.kind() == K::kInt) return a.AsInt() == b.AsInt();
    if (a.kind() == K::kUint && b.kind() == K::kUint) return a.AsUint() == b.AsUint();
    const Value& s = a.kind() == K::kInt ? a : b;
    const Value& u = a.kind() == K::kInt ? b : a;
    // The sign is tested before the cast; without that, -1 would turn into the largest unsigned
    // value and could equal it.
    return s.AsInt() >= 0 && static_cast<uint64_t>(s.AsInt()) == u.AsUint();
  }
  if (a.kind() != b.kind()) return Error::New("incompatible types for comparison");
  if (a.kind() == K::kString) return a.AsString() == b.AsString();
  if (a.kind() == K::kBool) return a.AsBool() == b.AsBool();
  return Error::New(fmt::format("non-comparable type {}", a.KindName()));
}

// Made afresh for each run: the output and the variables belong to one execution. Dot is passed as
// an argument and so returns to its old value by itself when a block ends, while variables must be
// cut back by hand.
class Exec {
 public:
  Exec(std::string_view name, const ExecOptions& options) : name_(name), options_(options) {}

  Result<std::string> Run(const Node& root, const Value& data) {
    vars_.emplace_back("$", data);
    TIVRAK_RETURN_IF_ERROR(WalkList(data, root.list));
    // Reached only if the whole walk succeeded; after an error the text written so far is dropped.
    return std::move(out_);
  }

 private:
  Error Fail(std::string_view what) const {
    return Error::New(fmt::format("template: {}: executing: {}", name_, what));
  }

  Status WalkList(const Value& dot, const std::vector<NodePtr>& list) {
    for (const NodePtr& n : list) TIVRAK_RETURN_IF_ERROR(Walk(dot, *n));
    return Ok();
  }

  Status Walk(const Value& dot, const Node& n) {
    switch (n.type) {
      case Node::Type::kList:
        return WalkList(dot, n.list);
      case Node::Type::kText:
        out_ += n.text;
        return Ok();
      case Node::Type::kAction: {
        TIVRAK_ASSIGN_OR_RETURN(Value v, EvalPipeline(dot, *n.pipe));
        // A pipeline that declares or assigns prints nothing; `{{$x := .A}}` only stores the
        // value.
        if (!n.pipe->decl.empty()) return Ok();
        // Template text is appended untouched above. Of the printed values, those marked as markup
        // skip the escape, so a function can return structure such as a separator.
        if (v.IsMarkup() || !options_.escape) {
          out_ += v.Print();
        } else {
          options_.escape(v.Print(), out_);
        }
        return Ok();
      }
      case Node::Type::kIf:
      case Node::Type::kWith: {
        // Taken before the pipeline runs, so a variable declared in the condition is visible in
        // the branch and gone afterwards.
        const size_t mark = vars_.size();
        TIVRAK_ASSIGN_OR_RETURN(Value v, EvalPipeline(dot, *n.pipe));
        // A with block makes its value the new dot, but its else branch and both branches of an if
        // keep the old one.
        Status st = v.IsTrue() ? WalkList(n.type == Node::Type::kWith ? v : dot, n.list) : WalkList(dot, n.else_list);
        vars_.resize(mark);
        return st;
      }
      case Node::Type::kRange:
        return Range(dot, n);
    }
    return Ok();
  }

  Status Range(const Value& dot, const Node& n) {
    const size_t outer = vars_.size();
    // Not bound here: the pipeline gives the whole collection, while the variables are to hold one
    // element at a time.
    TIVRAK_ASSIGN_OR_RETURN(Value v, EvalPipeline(dot, *n.pipe, /*bind=*/false));
    v = v.Indirect();
    // Slots are added once with empty values and refilled per element. For `$i, $e` in an
    // outermost range the stack is $, $i, $e and mark is 3, so slot 2 takes the element and slot 1
    // the key.
    for (const std::string& name : n.pipe->decl) vars_.emplace_back(name, Value());
    const size_t mark = vars_.size();
    auto one = [&](const Value& key, const Value& elem) -> Status {
      const size_t count = n.pipe->decl.size();
      // A single name gets the element, not the index. Slots are found by index because the body
      // can add variables and make the vector reallocate.
      if (count >= 1) vars_[mark - 1].second = elem;
      if (count == 2) vars_[mark - 2].second = key;
      Status st = WalkList(elem, n.list);
      // Drops what the body declared but keeps the loop's own slots for the next element.
      vars_.resize(mark);
      return st;
    };
    Status st = Ok();
    size_t iterations = 0;
    if (v.kind() == Value::Kind::kList) {
      for (size_t i = 0, len = v.Len(); i < len && st.ok(); ++i, ++iterations) {
        st = one(Value::Int(static_cast<int64_t>(i)), v.At(i));
      }
    } else if (v.kind() == Value::Kind::kMap) {
      for (const std::string& k : v.Keys()) {
        if (!st.ok()) break;
        // The key comes from the same map, so the lookup finds a value to dereference.
        st = one(Value::String(k), *v.Lookup(k));
        ++iterations;
      }
    } else {
      // Other kinds are an error and do not fall to the else branch, which is for an empty list or
      // map.
      st = Fail(fmt::format("range can't iterate over {}", v.Print()));
    }
    if (st.ok() && iterations == 0) st = WalkList(dot, n.else_list);
    vars_.resize(outer);
    return st;
  }

  // `bind`: declare or assign the pipeline's variables (a range binds its own per element).
  Result<Value> EvalPipeline(const Value& dot, const Pipeline& p, bool bind = true) {
    // Optional, so that a nil piped from one command still counts as an argument for the next;
    // only the first command has none.
    std::optional<Value> final;
    for (const Command& c : p.commands) {
      TIVRAK_ASSIGN_OR_RETURN(Value v, EvalCommand(dot, c, final));
      final = std::move(v);
    }
    Value v = final.value_or(Value());
    if (!bind) return v;
    for (const std::string& name : p.decl) {
      if (p.assign) {
        // Searched from the innermost variable outwards. An assignment inside a block thus changes
        // the variable of the outer block, and the change stays after the inner one ends.
        for (auto it = vars_.rbegin(); it != vars_.rend(); ++it) {
          if (it->first == name) {
            it->second = v;
            break;
          }
        }
      } else {
        vars_.emplace_back(name, v);
      }
    }
    return v;
  }

  Result<Value> EvalCommand(const Value& dot, const Command& c, const std::optional<Value>& final) {
    const Operand& first = c.operands.front();
    if (first.type == Operand::Type::kFunc) {
      return Call(dot, first, std::span<const Operand>(c.operands).subspan(1), final);
    }
    // Only functions take arguments, so both `.A .B` and `1 | .A` fail here.
    if (c.operands.size() > 1 || final) {
      return Fail(fmt::format("can't give argument to non-function {}", Describe(first)));
    }
    return EvalOperand(dot, first);
  }

  static std::string Describe(const Operand& op) {
    std::string s = op.type == Operand::Type::kVariable ? op.name : op.type == Operand::Type::kDot ? "." : "";
    for (const std::string& f : op.chain) s += "." + f;
    return s.empty() ? "value" : s;
  }

  // Finds the starting value, then reads the chain one field at a time, each from the result
  // before it.
  Result<Value> EvalOperand(const Value& dot, const Operand& op) {
    Value v;
    switch (op.type) {
      case Operand::Type::kDot:
      case Operand::Type::kField:
        v = dot;
        break;
      case Operand::Type::kVariable:
        for (auto it = vars_.rbegin(); it != vars_.rend(); ++it) {
          if (it->first == op.name) {
            v = it->second;
            break;
          }
        }
        break;
      case Operand::Type::kLiteral:
        return op.literal;
      case Operand::Type::kFunc: {
        // A function in argument position is called without arguments: `f g 1` passes f the result
        // of g and then 1.
        TIVRAK_ASSIGN_OR_RETURN(v, Call(dot, op, {}, std::nullopt));
        break;
      }
      case Operand::Type::kSub: {
        TIVRAK_ASSIGN_OR_RETURN(v, EvalPipeline(dot, *op.sub));
        break;
      }
    }
    // Kept for error messages alone: it grows from "$x" to "$x.A" as fields are read.
    std::string path = op.type == Operand::Type::kVariable ? op.name : "";
    for (const std::string& f : op.chain) {
      TIVRAK_ASSIGN_OR_RETURN(v, FieldOf(v, f, path));
      path += "." + f;
    }
    return v;
  }

  Result<Value> FieldOf(const Value& v0, const std::string& name, const std::string& path) {
    if (v0.IsNil()) return Fail(fmt::format("nil pointer evaluating {}.{}", path, name));
    Value v = v0.Indirect();
    // A key missing from a map gives NoValue and the run goes on; a field missing from another
    // kind of value is an error below.
    if (v.kind() == Value::Kind::kMap) return v.Lookup(name).value_or(Value::NoValue());
    if (std::optional<Value> f = v.Field(name)) return *f;
    return Fail(fmt::format("can't evaluate field {} in type {}", name, v.KindName()));
  }

  Result<Value> Call(const Value& dot, const Operand& fn, std::span<const Operand> arg_ops,
                     const std::optional<Value>& final) {
    // A piped value counts as the last argument: `1 | f 2` calls f with 2 and then 1.
    const size_t n = arg_ops.size() + (final ? 1 : 0);
    auto arg = [&](size_t i) -> Result<Value> {
      if (i < arg_ops.size()) return EvalOperand(dot, arg_ops[i]);
      return *final;
    };
    // Arguments are evaluated one by one so that the rest can be skipped. `or` stops at the first
    // true value and `and` at the first that is not true: `and 1 0 .X` gives 0 and never reads .X.
    // The result is that value itself, not a bool, and the last one if none stops it.
    if (fn.builtin == Builtin::kAnd || fn.builtin == Builtin::kOr) {
      if (n == 0) return Fail(fmt::format("wrong number of args for {}: want at least 1 got 0", fn.name));
      Value v;
      for (size_t i = 0; i < n; ++i) {
        TIVRAK_ASSIGN_OR_RETURN(v, arg(i));
        if (v.IsTrue() == (fn.builtin == Builtin::kOr)) return v;
      }
      return v;
    }
    std::vector<Value> args;
    args.reserve(n);
    for (size_t i = 0; i < n; ++i) {
      TIVRAK_ASSIGN_OR_RETURN(Value v, arg(i));
      args.push_back(std::move(v));
    }
    // An operand without a function of its own is a builtin. Errors from either come bare and get
    // the function's name on the next line, while a failed argument has already returned its own
    // error.
    Result<Value> r = fn.func ? fn.func(args) : Builtins(fn, args);
    if (!r.ok()) return Fail(fmt::format("error calling {}: {}", fn.name, r.error().Message()));
    return r;
  }

  Result<Value> Builtins(const Operand& fn, std::span<const Value> args) {
    switch (fn.builtin) {
      case Builtin::kNot:
        TIVRAK_RETURN_IF_ERROR(WantArgs(fn.name, args, 1));
        return Value::Bool(!args[0].IsTrue());
      // With more than two arguments, tells whether the first equals any other. It stops at the
      // first match, so `eq 1 1 "a"` is true, but `eq 1 "a" 1` fails on comparing a number with a
      // string.
      case Builtin::kEq: {
        if (args.size() < 2) return Error::New("missing argument for comparison");
        for (size_t i = 1; i < args.size(); ++i) {
          TIVRAK_ASSIGN_OR_RETURN(bool eq, Equal(args[0], args[i]));
          if (eq) return Value::Bool(true);
        }
        return Value::Bool(false);
      }
      case Builtin::kNe: {
        TIVRAK_RETURN_IF_ERROR(WantArgs(fn.name, args, 2));
        TIVRAK_ASSIGN_OR_RETURN(bool eq, Equal(args[0], args[1]));
        return Value::Bool(!eq);
      }
      case Builtin::kLen: {
        TIVRAK_RETURN_IF_ERROR(WantArgs(fn.name, args, 1));
        Value v = args[0].Indirect();
        if (v.kind() != Value::Kind::kList && v.kind() != Value::Kind::kMap && v.kind() != Value::Kind::kString) {
          return Error::New(fmt::format("len of type {}", v.KindName()));
        }
        return Value::Int(static_cast<int64_t>(v.Len()));
      }
      case Builtin::kIndex: {
        if (args.empty()) return Error::New("wrong number of args for index: want at least 1 got 0");
        // Each further argument goes one level deeper, a text key for a map and a number for a
        // list; with no further argument the value itself is returned.
        Value v = args[0];
        for (size_t i = 1; i < args.size(); ++i) {
          v = v.Indirect();
          if (v.kind() == Value::Kind::kMap) {
            TIVRAK_ASSIGN_OR_RETURN(std::string key, TextArg("index", args[i]));
            v = v.Lookup(key).value_or(Value::NoValue());
          } else if (v.kind() == Value::Kind::kList) {
            TIVRAK_ASSIGN_OR_RETURN(int64_t at, IntArg("index", args[i]));
            // The negative case comes first, as the cast would turn it into a huge index. A list
            // of 3 takes 0 to 2. Unlike a missing map key, a position outside the list is an
            // error.
            if (at < 0 || static_cast<size_t>(at) >= v.Len()) {
              return Error::New(fmt::format("index out of range: {}", at));
            }
            v = v.At(static_cast<size_t>(at));
          } else {
            return Error::New(fmt::format("can't index item of type {}", v.KindName()));
          }
        }
        return v;
      }
      default:
        return Error::New(fmt::format("function {} not defined", fn.name));
    }
  }

  std::string_view name_;
  // A reference, so the options must outlive the run.
  const ExecOptions& options_;
  std::string out_;
  // A stack with the newest variable last. Lookups go from the back, so an inner variable hides an
  // outer one of the same name.
  std::vector<std::pair<std::string, Value>> vars_;
};

}  // namespace

// Lexes the whole text before parsing, so a lexing error near the end is reported ahead of a
// syntax error near the start.
Result<Template> Template::Parse(std::string_view name, std::string_view text, const Funcs& funcs) {
  TIVRAK_ASSIGN_OR_RETURN(std::vector<Token> tokens, Lexer(name, text).Run());
  TIVRAK_ASSIGN_OR_RETURN(NodePtr root, Parser(name, std::move(tokens), funcs).Run());
  Template t;
  t.name_ = std::string(name);
  t.root_ = std::move(root);
  return t;
}

// Uses a new Exec per call, so runs of one template share its tree but no variables or output.
Result<std::string> Template::Execute(const Value& data, const ExecOptions& options) const {
  return Exec(name_, options).Run(*root_, data);
}

// The count includes a piped value, which arrives as the last argument.
Status WantArgs(std::string_view func, std::span<const Value> args, size_t n) {
  if (args.size() == n) return Ok();
  return Error::New(fmt::format("wrong number of args for {}: want {} got {}", func, n, args.size()));
}

Result<std::string> TextArg(std::string_view func, const Value& v0) {
  Value v = v0.Indirect();
  if (v.kind() != Value::Kind::kString) {
    return Error::New(fmt::format("wrong type for value in {}; expected string; got {}", func, v.KindName()));
  }
  return v.AsString();
}

Result<int64_t> IntArg(std::string_view func, const Value& v0) {
  Value v = v0.Indirect();
  if (v.kind() == Value::Kind::kInt) return v.AsInt();
  // Unsigned values are accepted up to INT64_MAX; a larger one falls through to the type error
  // instead of turning negative. Floats are refused as well, even whole ones.
  if (v.kind() == Value::Kind::kUint && v.AsUint() <= static_cast<uint64_t>(INT64_MAX)) {
    return static_cast<int64_t>(v.AsUint());
  }
  return Error::New(fmt::format("wrong type for value in {}; expected int; got {}", func, v.KindName()));
}

}  // namespace tivrak::provider::templates
