/*
 * Runs the validators through their public factories, and the mail parser and certificate matchers
 * directly, mostly as tables of accepted and refused input. Check feeds one value to one validator
 * and hands back the diagnostics, so an empty result means the value was accepted. The refusals
 * compare whole messages, which makes the exact wording part of what is tested, and they also
 * check whether the diagnostic is bound to the attribute's path.
 */
#include "provider/core/validators/validators.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tivrak::provider::validators {

namespace fw = tfplugin::framework;
namespace {

namespace value = tfplugin::value;
using value::Type;
using value::Value;

const Context kCtx = Context::Background();
// Two steps deep on purpose of the messages: the object check prints the full contact.email, while
// the not-empty check prints only the last step, email.
const fw::AttributePath kPath = fw::AttributePath().Attr("contact").Attr("email");

// Each call starts with fresh diagnostics, so the counts below belong to a single validation.
fw::Diagnostics Check(const fw::ValidatorPtr& v, Value config) {
  fw::Diagnostics d;
  v->Validate(kCtx, fw::ValidatorRequest{kPath, std::move(config), nullptr}, &d);
  return d;
}

TEST(EmailValidatorTest, Table) {
  struct Case {
    std::string in;
    std::string err;  // "" accepts
  };
  // Blanks and comments around an address are skipped, and a comma inside quotes does not start a
  // second address. "Ops <ops>" gets as far as the local part inside the brackets and finds '>'
  // where the @ has to be.
  const Case cases[] = {
      {"ops@example.com", ""},
      {"Ops Team <ops@example.com>", ""},
      {"\"Ops, Team\" <ops@example.com>", ""},
      {"<ops@example.com>", ""},
      {"  ops@example.com (night shift) ", ""},
      {"first.last+tag@sub.example.co", ""},
      {"\"quoted local\"@example.com", ""},
      {"ops@[192.0.2.1]", ""},
      {"ops.example.com", "mail: missing @ in addr-spec"},
      {"", "mail: no address"},
      {"Ops Team ops@example.com", "mail: no angle-addr"},
      {"Ops <ops@example.com", "mail: unclosed angle-addr"},
      {"a@example.com, b@example.com", "mail: expected single address"},
      {"ops@", "mail: missing @ in addr-spec"},  // no domain: not an addr-spec, and a name needs <>
      {"Ops <ops>", "mail: missing @ in addr-spec"},
  };
  for (const Case& c : cases) {
    Status s = ParseMailAddress(c.in);
    EXPECT_EQ(s.ok() ? "" : s.error().Message(), c.err) << c.in;
  }

  // The same parser reached through the validator, which puts the text and the parser's reason
  // into one sentence.
  fw::Diagnostics d = Check(Email(), Value::String("nobody"));
  // An assertion, not an expectation, because the lines after it index d[0].
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].summary, "Invalid Email Address");
  EXPECT_EQ(d[0].detail, "The provided email address 'nobody' is not valid: mail: missing @ in addr-spec");
  // This validator gives no path with its error, unlike the others tested here.
  EXPECT_FALSE(d[0].attribute.has_value());
  EXPECT_TRUE(Check(Email(), Value::String("A <a@b.c>")).empty());
  EXPECT_TRUE(Check(Email(), Value::Null(Type::String())).empty());
  EXPECT_TRUE(Check(Email(), Value::Unknown(Type::String())).empty());
  EXPECT_EQ(EmailValidator().Description(), "The validator ensures that the provided input is a valid email address");
  // EmailValidator has no Markdown text of its own, so the inherited method has to fall back on
  // the plain one.
  EXPECT_EQ(EmailValidator().MarkdownDescription(), EmailValidator().Description());
}

// What a client refuses though Email takes it is refused at the attribute, in the client's words.
TEST(BareEmailTest, OnlyWhatTheClientSends) {
  for (const char* ok : {"ops@example.com", "first.last+tag@sub.example.co"}) {
    EXPECT_TRUE(Check(BareEmail(), Value::String(ok)).empty()) << ok;
  }
  // The first three are accepted by Email, which skips blanks and takes a display name; "nobody"
  // is refused by both, but here in the words of the shared rule and not the parser's.
  for (const char* refused :
       {"ops@example.com ", " ops@example.com", "Ops Team <ops@example.com>", "nobody"}) {
    SCOPED_TRACE(refused);
    fw::Diagnostics d = Check(BareEmail(), Value::String(refused));
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].summary, "Invalid Email Address");
    EXPECT_EQ(d[0].detail, "The provided email address '" + std::string(refused) +
                               "' is not valid: must be a valid email address");
    EXPECT_EQ(d[0].attribute, kPath);
  }
  EXPECT_TRUE(Check(BareEmail(), Value::Null(Type::String())).empty());
  EXPECT_TRUE(Check(BareEmail(), Value::Unknown(Type::String())).empty());
}

TEST(NotEmptyStringTest, Table) {
  EXPECT_TRUE(Check(NotEmptyString(), Value::Null(Type::String())).empty());
  EXPECT_TRUE(Check(NotEmptyString(), Value::Unknown(Type::String())).empty());
  // Nothing is trimmed, so a single blank counts as text.
  EXPECT_TRUE(Check(NotEmptyString(), Value::String(" ")).empty());
  fw::Diagnostics d = Check(NotEmptyString(), Value::String(""));
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].summary, "Attribute cannot be empty");
  EXPECT_EQ(d[0].detail, "Attribute email cannot be empty");
  EXPECT_EQ(d[0].attribute, kPath);
}

TEST(FileReadableTest, Table) {
  namespace fs = std::filesystem;
  // The process ID in the name keeps test processes running side by side out of each other's
  // files.
  fs::path dir = fs::temp_directory_path() / ("readable_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "edgerc") << "[default]\n";
  EXPECT_TRUE(Check(FileReadable(), Value::String((dir / "edgerc").string())).empty());
  EXPECT_TRUE(Check(FileReadable(), Value::String(dir.string())).empty()) << "a directory opens";
  EXPECT_TRUE(Check(FileReadable(), Value::String("")).empty());
  std::string missing = (dir / "missing").string();
  fw::Diagnostics d = Check(FileReadable(), Value::String(missing));
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].summary, "The provided path does not refer to a readable file");
  // The reason is the system's own text with its first letter in lower case.
  EXPECT_EQ(d[0].detail, "open " + missing + ": no such file or directory");
  EXPECT_EQ(d[0].attribute, kPath);
  fs::remove_all(dir);
}

TEST(NonEmptyObjectTest, Table) {
  Type t = Type::Object({{"a", Type::String()}, {"b", Type::Number()}});
  EXPECT_TRUE(Check(NonEmptyObject(), Value::Null(t)).empty());
  EXPECT_TRUE(Check(NonEmptyObject(), Value::Unknown(t)).empty());
  // Field a is left out and b is zero: the validator asks for a value that is not null, not for
  // one that is not zero.
  EXPECT_TRUE(Check(NonEmptyObject(), Value::Object(t, {{"b", Value::Int(0)}})).empty());
  EXPECT_TRUE(Check(NonEmptyObject(), Value::Object(t, {{"a", Value::Unknown(Type::String())}})).empty());
  // A type that declares fields with none of them set, and a type that declares none, are refused
  // alike.
  for (const Value& empty : {Value::Object(t, {}), Value::Object(Type::Object({}), {})}) {
    fw::Diagnostics d = Check(NonEmptyObject(), empty);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].summary, "Invalid Value");
    EXPECT_EQ(d[0].detail,
              "contact.email must contain at least one field, or be omitted entirely; an empty object is not allowed.");
    EXPECT_EQ(d[0].attribute, kPath);
  }
  // The wrapper that the factory puts around the validator passes its description through.
  EXPECT_EQ(NonEmptyObject()->Description(), "object must be omitted entirely or contain at least one field.");
}

TEST(CertificatePatternTest, Table) {
  // Mixes both line endings and uses +, / and =, so the body covers the special characters the
  // pattern allows.
  const std::string block = "-----BEGIN CERTIFICATE-----\nMIIB+/=\r\nAB==\n-----END CERTIFICATE-----";
  EXPECT_TRUE(MatchesCertificate(block));
  EXPECT_TRUE(MatchesCertificate("\n " + block + "\r\n"));
  // The body may not contain '-', so a match cannot run over the first END line into the second
  // block.
  EXPECT_FALSE(MatchesCertificate(block + "\n" + block));
  EXPECT_TRUE(MatchesCertificateChain(block + "\n" + block + "\n"));
  // The star is outside the characters allowed in the body.
  EXPECT_FALSE(MatchesCertificate("-----BEGIN CERTIFICATE-----\nMII*B\n-----END CERTIFICATE-----"));
  EXPECT_FALSE(MatchesCertificateChain("junk " + block));
  // The line break after the BEGIN line is required, though the body itself may hold line breaks
  // anywhere.
  EXPECT_FALSE(MatchesCertificate("-----BEGIN CERTIFICATE-----MIIB\n-----END CERTIFICATE-----"));
}

}  // namespace
}  // namespace tivrak::provider::validators
