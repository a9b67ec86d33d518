/*
 * Checks configuration values: mail addresses, files to read, texts and objects that may not be
 * empty, and PEM certificate text. Mail text goes through a small hand-written parser that eats
 * its input from the front, while the bare address check leaves the parser aside and asks a shared
 * validation rule, so the two mail checks accept different texts. The validators report a refusal
 * by adding to the caller's diagnostics and return nothing; the certificate checks answer with a
 * bool. The factory functions at the end pair each validator with a sentence on what it takes.
 */
#include "provider/core/validators/validators.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include <re2/re2.h>

#include "base/validate.h"

namespace tivrak::provider::validators {

namespace fw = tfplugin::framework;

namespace {

// ---- mail addresses ----

bool IsAtext(unsigned char c, bool dot) {
  // Bytes are judged one at a time, so each byte of a multi-byte character passes here and
  // isalnum, whose answer depends on the locale, sees ASCII only.
  if (c >= 0x80) return true;  // UTF-8 in names and local parts
  if (std::isalnum(c)) return true;
  if (dot && c == '.') return true;
  // strchr also finds the terminator of its string, so without the second test a zero byte would
  // count as an atom character.
  return std::strchr("!#$%&'*+-/=?^_`{|}~", c) != nullptr && c != '\0';
}

// A cursor over the text: each step strips what it accepts from the front of s_ and leaves the
// rest to the next. A step that fails may already have consumed something, so trying a second
// reading needs a copy made beforehand. The copy is cheap, as only the view is copied.
class MailParser {
 public:
  explicit MailParser(std::string_view s) : s_(s) {}

  // If the trial does not use up the whole text, parsing starts again from the untouched original,
  // and the error reported is that of the second reading. "ops@" fails the trial for its empty
  // domain, but is then read as the phrase "ops" with no '<' after it, and so ends as a missing @.
  Status Address() {
    SkipCFWS();
    if (s_.empty()) return Error::New("mail: no address");
    // The stricter addr-spec first, then name-addr.
    MailParser trial = *this;
    if (trial.AddrSpec().ok()) {
      trial.SkipCFWS();
      if (trial.s_.empty()) return Ok();
      if (trial.Peek() == ',') return Error::New("mail: expected single address");
    }
    std::string name;
    // A text that opens with '<' has no display name, and Phrase would refuse it for want of a
    // word.
    if (Peek() != '<') {
      Status p = Phrase(&name);
      if (!p.ok()) return p;
    }
    SkipCFWS();
    if (!Consume('<')) {
      // Chooses the likelier complaint. "nobody" is atom characters throughout and looks like an
      // address without its @; "Ops Team ops" holds blanks, which IsAtext refuses, and looks like
      // a name without its address.
      bool atext = !name.empty();
      for (unsigned char c : name) atext = atext && IsAtext(c, true);
      return Error::New(atext ? "mail: missing @ in addr-spec" : "mail: no angle-addr");
    }
    TIVRAK_RETURN_IF_ERROR(AddrSpec());
    // The bracket has to follow the domain directly, since AddrSpec skips blanks before the local
    // part and after the @ but not after the domain.
    if (!Consume('>')) return Error::New("mail: unclosed angle-addr");
    SkipCFWS();
    if (!s_.empty()) return Error::New("mail: expected single address");
    return Ok();
  }

 private:
  // Gives '\0' at the end of the text, so callers can compare without testing for emptiness.
  // Consume must therefore not be asked for '\0'.
  char Peek() const { return s_.empty() ? '\0' : s_[0]; }
  bool Consume(char c) {
    if (Peek() != c) return false;
    s_.remove_prefix(1);
    return true;
  }
  void SkipSpace() {
    while (!s_.empty() && (s_[0] == ' ' || s_[0] == '\t' || s_[0] == '\r' || s_[0] == '\n')) s_.remove_prefix(1);
  }
  // White space and (possibly nested) comments.
  void SkipCFWS() {
    SkipSpace();
    while (Peek() == '(') {
      int depth = 0;
      size_t i = 0;
      for (; i < s_.size(); ++i) {
        // The character after a backslash is stepped over, so an escaped parenthesis leaves the
        // depth alone.
        if (s_[i] == '\\') {
          ++i;
        } else if (s_[i] == '(') {
          ++depth;
        } else if (s_[i] == ')' && --depth == 0) {
          // In "(a(b)c)" the depth goes 1, 2, 1, 0 and i stops on the last character.
          break;
        }
      }
      if (depth != 0) return;  // an unclosed comment is left for the grammar to refuse
      // Depth is 0 only after the break, so i is the index of the closing parenthesis.
      s_.remove_prefix(i + 1);
      SkipSpace();
    }
  }
  Status Atom(bool dot, std::string* out) {
    size_t n = 0;
    while (n < s_.size() && IsAtext(static_cast<unsigned char>(s_[n]), dot)) ++n;
    // Nothing has been consumed at this point, which lets Phrase take the failure as the end of
    // its words.
    if (n == 0) return Error::New("mail: invalid string");
    *out = std::string(s_.substr(0, n));
    s_.remove_prefix(n);
    return Ok();
  }
  Status Quoted(std::string* out) {
    // Callers have already seen the opening quote through Peek.
    s_.remove_prefix(1);
    std::string v;
    while (!s_.empty() && s_[0] != '"') {
      // Drops the backslash and takes the next character literally, so \" does not end the string.
      // A backslash that is the last character stands for itself, and the string is then unclosed.
      if (s_[0] == '\\' && s_.size() > 1) s_.remove_prefix(1);
      v += s_[0];
      s_.remove_prefix(1);
    }
    if (!Consume('"')) return Error::New("mail: unclosed quoted-string");
    *out = std::move(v);
    return Ok();
  }
  // Atom lets dots stand anywhere; this refuses ".ops", "ops." and "o..ps".
  static bool DotAtomOK(const std::string& s) {
    return !s.empty() && s.front() != '.' && s.back() != '.' && s.find("..") == std::string::npos;
  }
  Status AddrSpec() {
    std::string local;
    SkipCFWS();
    if (Peek() == '"') {
      TIVRAK_RETURN_IF_ERROR(Quoted(&local));
    } else {
      if (!Atom(true, &local).ok()) return Error::New("mail: no addr-spec");
      if (!DotAtomOK(local)) return Error::New("mail: invalid string");
    }
    if (!Consume('@')) return Error::New("mail: missing @ in addr-spec");
    SkipCFWS();
    if (s_.empty()) return Error::New("mail: no domain in addr-spec");
    std::string domain;
    if (Peek() == '[') {
      size_t end = s_.find(']');
      if (end == std::string_view::npos) return Error::New("mail: unclosed domain-literal");
      // A literal is taken up to its first ']' without a look at what it holds.
      s_.remove_prefix(end + 1);
      return Ok();
    }
    if (!Atom(true, &domain).ok() || !DotAtomOK(domain)) return Error::New("mail: invalid domain");
    return Ok();
  }
  Status Phrase(std::string* out) {
    std::vector<std::string> words;
    for (;;) {
      SkipCFWS();
      std::string w;
      if (Peek() == '"') {
        // A broken quoted string is an error, whereas a failed Atom only ends the phrase.
        TIVRAK_RETURN_IF_ERROR(Quoted(&w));
      } else if (!Atom(true, &w).ok()) {
        break;
      }
      words.push_back(std::move(w));
    }
    if (words.empty()) return Error::New("mail: missing word in phrase");
    for (size_t i = 0; i < words.size(); ++i) *out += (i ? " " : "") + words[i];
    return Ok();
  }

  // What is left to parse. The characters belong to the caller and must outlive the parser.
  std::string_view s_;
};

// ---- validators ----

std::string LastStepText(const fw::AttributePath& path) {
  if (path.empty()) return "";
  const auto& last = path.steps().back();
  // The path contact.email gives email, a string key k gives ["k"] and the index 2 gives [2].
  switch (last.kind) {
    case tfplugin::value::PathStep::Kind::kAttribute:
      return last.name;
    case tfplugin::value::PathStep::Kind::kStringKey:
      return "[\"" + last.name + "\"]";
    case tfplugin::value::PathStep::Kind::kIntKey:
      return "[" + std::to_string(last.index) + "]";
  }
  return "";
}

// Finds out by opening the file, so the answer is the system's own for this process at this
// moment. A directory passes too, because it can be opened for reading.
class FileReadableValidator final : public fw::StringValidator {
 public:
  std::string Description() const override {
    return "The validator ensures that the provided file path refers to a readable file";
  }
  void ValidateTyped(const Context&, const fw::TypedValidatorRequest<fw::String>& req,
                     fw::Diagnostics* diags) const override {
    if (!req.config_value.IsKnown() || req.config_value.ValueString().empty()) return;
    const std::string& path = req.config_value.ValueString();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      ::close(fd);
      return;
    }
    // errno has to be read before another library call can change it.
    std::string reason = std::strerror(errno);
    // Turns "No such file" into "no such file" to follow the colon. tolower is undefined for
    // negative char values, hence the cast.
    if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
    diags->AddError("The provided path does not refer to a readable file", "open " + path + ": " + reason, req.path);
  }
};

class NotEmptyStringValidator final : public fw::StringValidator {
 public:
  std::string Description() const override { return "Attribute cannot be empty"; }
  void ValidateTyped(const Context&, const fw::TypedValidatorRequest<fw::String>& req,
                     fw::Diagnostics* diags) const override {
    if (!req.config_value.IsKnown() || !req.config_value.ValueString().empty()) return;
    diags->AddError("Attribute cannot be empty", "Attribute " + LastStepText(req.path) + " cannot be empty", req.path);
  }
};

class NonEmptyObjectValidator final : public fw::ObjectValidator {
 public:
  std::string Description() const override {
    return "object must be omitted entirely or contain at least one field.";
  }
  void ValidateTyped(const Context&, const fw::TypedValidatorRequest<fw::Object>& req,
                     fw::Diagnostics* diags) const override {
    if (!req.config_value.IsKnown()) return;
    // One field that is not null is enough, whatever its value. An object without fields skips the
    // loop and is refused.
    for (const auto& [name, v] : req.config_value.Attributes()) {
      if (!v.IsNull()) return;  // known or unknown
    }
    diags->AddError("Invalid Value",
                    req.path.ToString() +
                        " must contain at least one field, or be omitted entirely; an empty object is not allowed.",
                    req.path);
  }
};

}  // namespace

bool MatchesCertificate(std::string_view pem) {
  static const re2::RE2 re{std::string(kCertificatePattern)};
  return re2::RE2::FullMatch(re2::StringPiece(pem.data(), pem.size()), re);
}

bool MatchesCertificateChain(std::string_view pem) {
  // RE2 matches in time linear in the text, so the repetition inside a repetition does not blow up
  // on a long chain.
  static const re2::RE2 re{std::string(kCertificateChainPattern)};
  return re2::RE2::FullMatch(re2::StringPiece(pem.data(), pem.size()), re);
}

Status ParseMailAddress(std::string_view text) { return MailParser(text).Address(); }

std::string EmailValidator::Description() const {
  return "The validator ensures that the provided input is a valid email address";
}

void EmailValidator::ValidateTyped(const Context&, const fw::TypedValidatorRequest<fw::String>& req,
                                   fw::Diagnostics* diags) const {
  // Only unknown values stop here; the empty text goes on to the parser and is refused with "mail:
  // no address".
  if (!req.config_value.IsKnown()) return;
  const std::string& v = req.config_value.ValueString();
  Status s = ParseMailAddress(v);
  if (s.ok()) return;
  diags->AddError("Invalid Email Address",
                  "The provided email address '" + v + "' is not valid: " + s.error().Message());
}

// Each says on its attribute's page what it takes.
fw::ValidatorPtr Email() { return fw::Accepting({}, "An e-mail address.", std::make_shared<EmailValidator>()); }
fw::ValidatorPtr BareEmail() {
  // Static, so that the lambda below can use it without a capture and it outlives the validators
  // handed out.
  static const validation::Rule kClient = validation::EmailFormat();
  // A list's page states its elements' checks by their descriptions.
  static const std::string kTakes =
      "An e-mail address alone (`ops@example.com`), without a name or blanks around it.";
  return fw::Accepting(
      {}, kTakes,
      fw::MakeValidator<fw::String>(
          kTakes,
          [](const Context&, const fw::TypedValidatorRequest<fw::String>& req, fw::Diagnostics* diags) {
            if (!req.config_value.IsKnown() || req.config_value.IsNull()) return;
            const std::string& v = req.config_value.ValueString();
            const Status s = kClient.Check(validation::ValueOf(v));
            if (s.ok()) return;
            diags->AddError("Invalid Email Address",
                            "The provided email address '" + v + "' is not valid: " + s.error().Message(),
                            req.path);
          }));
}
fw::ValidatorPtr FileReadable() {
  return fw::Accepting({}, "The path of a file the plug-in can read.", std::make_shared<FileReadableValidator>());
}
fw::ValidatorPtr NotEmptyString() { return fw::Accepting({}, "Not empty.", std::make_shared<NotEmptyStringValidator>()); }
fw::ValidatorPtr NonEmptyObject() {
  return fw::Accepting({}, "Left out, or with at least one attribute set.", std::make_shared<NonEmptyObjectValidator>());
}

}  // namespace tivrak::provider::validators
