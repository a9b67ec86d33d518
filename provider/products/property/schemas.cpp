// Schema pieces several property types share, and the checks and state function of their
// attributes.
#include <fmt/format.h>

#include "base/json.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/products/property/internal.h"
#include "tfplugin/sdk/validation.h"
#include "tfplugin/value/rule_text.h"

namespace tivrak::provider::products::property {

namespace sdk = tfplugin::sdk;

namespace {

// Letters, digits, dots, underscores and hyphens, at least one.
bool PropertyNameMatches(std::string_view name) {
  // An empty name needs its own test, because the loop below would run zero times and report
  // success. ValidateNameWithBound reaches this case when its lower bound is 0, since the length
  // test then lets an empty name through.
  if (name.empty()) return false;
  for (char c : name) {
    // The ranges are spelled out instead of using the locale-dependent isalnum. A byte of a
    // multi-byte UTF-8 letter falls in none of them, so "é" is refused while "my-prop_1.0" passes.
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// Decimal digits only.
sdk::Diagnostics CASetIDValidator(const sdk::Val& v, const tfplugin::value::AttributePath& path) {
  // Built on the first call and reused after that. ToDiagFunc adapts the inner check, which knows
  // the attribute by a key, to the form that takes an attribute path.
  static const sdk::ValidateDiagFunc check = sdk::ToDiagFunc([](const sdk::Val& val, std::string_view key) {
    sdk::ValidateResult r;
    // The kind is tested before String() is read, and the early return keeps the digit check from
    // running on a value that is not a string.
    if (val.kind() != sdk::Val::Kind::kString) {
      r.errors.push_back(Errorf("expected type of {} to be string", key));
      return r;
    }
    const std::string& s = val.String();
    // find_first_not_of returns npos for an empty string, so emptiness is tested separately.
    // "0042" passes; "12a", "-1" and "1.5" are refused. The text is not converted to a number, so
    // leading zeros stay and no length limit applies.
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) {
      r.errors.push_back(
          Errorf("invalid value for {} ({})", key, "must be a string representing an integer value"));
    }
    return r;
  });
  return check(v, path);
}

}  // namespace

// Each attribute here is computed, so a configuration cannot set any of them. The CNAME target and
// hostname and the two network statuses sit at the top, and the DNS and HTTP methods are nested
// under the authorization list.
sdk::Resource CertStatusBlock() {
  // Both validation methods carry the same result list. Building it in one lambda keeps dns01 and
  // http01 in step: a field added here appears in both.
  auto result = [] {
    return sdk::ListOf(
               sdk::Block({
                   {"message", sdk::String().Computed().Description(
                                   "A descriptive message on the challenge generation process.")},
                   {"source", sdk::String().Computed().Description(
                                  "The system that sent the result details, either the Certificate "
                                  "Authority (CA) server or Certificate Management System (HARLO).")},
                   {"timestamp", sdk::String().Computed().Description(
                                     "The ISO 8601 timestamp indicating when the result was generated.")},
               }))
        .Computed()
        .Description("Details on the validation challenge generation.");
  };
  // Built apart from the outer block to keep the nesting readable, then moved into the
  // authorization list below. It must not be used after that move.
  sdk::Resource authorization = sdk::Block({
      {"dns01", sdk::ListOf(sdk::Block({
                                {"value", sdk::String().Computed().Description(
                                              "The token you need to copy to the DNS TXT record.")},
                                {"result", result()},
                            }))
                    .Computed()
                    .Description("Details on the manual DNS validation method.")},
      {"http01",
       sdk::ListOf(sdk::Block({
                       {"body", sdk::String().Computed().Description(
                                    "The token you need to copy to the file on your origin server.")},
                       {"url", sdk::String().Computed().Description(
                                   "The location on your origin server where you save the file with the "
                                   "token.")},
                       {"result", result()},
                   }))
           .Computed()
           .Description("Details on the manual HTTP validation method.")},
      {"status",
       sdk::String().Computed().Description(
           "The status of the validation that proves you control the domains listed in the certificate "
           "request.")},
      {"valid_until", sdk::String().Computed().Description(
                          "An ISO 8601 timestamp indicating when the domain validation challenge expires.")},
  });
  return sdk::Block({
      {"target", sdk::String().Computed().Description(
                     "The destination part of the CNAME record used to validate the certificate's domain.")},
      {"hostname", sdk::String().Computed().Description(
                       "The hostname part of the CNAME record used to validate the certificate's domain.")},
      {"production_status", sdk::String().Computed().Description(
                                "The certificate's deployment status on the production network.")},
      {"staging_status",
       sdk::String().Computed().Description("The certificate's deployment status on the staging network.")},
      {"authorization",
       sdk::ListOf(std::move(authorization))
           .Computed()
           .Description("Details of domain validation methods available for your certificate.")},
  });
}

// Both IDs are optional and nothing in this block ties them together, so a configuration may give
// one, both or neither. A rule that needs at least one has to be set where the block is used.
sdk::Resource OSTRELCertificatesBlock() {
  return sdk::Block({
      {"rsa_cert_id", sdk::String().Optional().Description("Certificate ID for RSA.")},
      {"ecdsa_cert_id", sdk::String().Optional().Description("Certificate ID for ECDSA.")},
  });
}

// A flat form with one computed attribute for each pairing of key type and network, four in all.
// Another key type or network would need new attributes here.
sdk::Resource OSTRELCertStatusBlock() {
  return sdk::Block({
      {"rsa_staging_status",
       sdk::String().Computed().Description("Status of the RSA certificate on staging network.")},
      {"rsa_production_status",
       sdk::String().Computed().Description("Status of the RSA certificate on production network.")},
      {"ecdsa_staging_status",
       sdk::String().Computed().Description("Status of the ECDSA certificate on staging network.")},
      {"ecdsa_production_status",
       sdk::String().Computed().Description("Status of the ECDSA certificate on production network.")},
  });
}

// States the status as rows instead of fixed attributes: an RSA certificate on staging is a row
// with key_type `RSA` and network `STAGING`, where OSTRELCertStatusBlock has the attribute
// rsa_staging_status. New pairings need no schema change in this form.
sdk::Resource OSTRELCertStatusesBlock() {
  return sdk::Block({
      {"key_type", sdk::String().Computed().Description(
                       "The key algorithm type of the certificate, either `RSA` or `ECDSA`.")},
      {"network", sdk::String().Computed().Description(
                      "The network the status applies to, either `STAGING` or `PRODUCTION`.")},
      {"status", sdk::String().Computed().Description(
                     "The deployment status of the certificate on the given network.")},
  });
}

// The CA set ID is the one required attribute. Ruling pairs the sentence shown to readers with
// CASetIDValidator, so the sentence and the validator have to be changed together.
sdk::Resource MTLSBlock() {
  return sdk::Block({
      {"ca_set_id", sdk::String()
                        .Required()
                        .Validate(sdk::Ruling("Decimal digits only, not empty.", CASetIDValidator))
                        .Description("The ID of the Certificate Authority (CA) set to use for mTLS.")},
      {"check_client_ocsp",
       sdk::Bool().Optional().Description("Indicates whether to check the client OCSP.")},
      {"send_ca_set_client",
       sdk::Bool().Optional().Description("Indicates whether to send the CA set to the client.")},
  });
}

// Only cipher_profile is required. The profile and the version list take free strings with no
// check of their values here, so an unknown profile or version passes this schema.
sdk::Resource TLSConfigurationBlock() {
  return sdk::Block({
      {"cipher_profile",
       sdk::String().Required().Description("The cipher profile to use for TLS connections.")},
      {"disallowed_tls_versions",
       sdk::ListOf(sdk::String()).Optional().Description("A list of TLS versions that are disallowed.")},
      {"staple_server_ocsp_response",
       sdk::Bool().Optional().Description("Indicates whether to staple the server OCSP response.")},
      {"fips_mode", sdk::Bool().Optional().Description("Indicates whether FIPS mode is enabled.")},
  });
}

// Offers four noncompliance reasons as separate lists of at most one block, so the choice of block
// is itself the reason. The reasons differ in the details they take: NONE asks for the customer,
// the reviewer and the test state, OTHER for an explanation, and the remaining two for a ticket
// alone.
sdk::Resource ComplianceRecordBlock() {
  // Puts the reason's name in backticks at the end of a shared sentence, so reason("OTHER") ends
  // in "reason as `OTHER`".
  const auto reason = [](std::string_view name) {
    return fmt::format(
        "Provides an audit record when activating on a production network with noncompliance "
        "reason as `{}`",
        name);
  };
  // One schema value used in all four blocks, so a change to the ticket's description or
  // optionality reaches each reason.
  const sdk::Schema ticket = sdk::String().Optional().Description(
      "Identifies the ticket that describes the need for the activation");
  // ExactlyOneOf is declared on the first reason but lists all four. Its paths are absolute and
  // start with `compliance_record.0.`, so this block has to be mounted as a top-level list of that
  // name; mounting it elsewhere or renaming a reason means changing the paths too.
  return sdk::Block({
      {"noncompliance_reason_none",
       sdk::ListOf(
           sdk::Block({
               {"ticket_id", ticket},
               {"customer_email", sdk::String().Optional().Description("Identifies the customer")},
               {"peer_reviewed_by", sdk::String().Optional().Description(
                                        "Identifies person who has independently approved the activation "
                                        "request")},
               {"unit_tested",
                sdk::Bool().Optional().Description("Whether the metadata to activate has been fully tested")},
           }))
           .Optional()
           .MaxItems(1)
           .ExactlyOneOf({"compliance_record.0.noncompliance_reason_none",
                          "compliance_record.0.noncompliance_reason_other",
                          "compliance_record.0.noncompliance_reason_no_production_traffic",
                          "compliance_record.0.noncompliance_reason_emergency"})
           .Description(reason("NONE"))},
      {"noncompliance_reason_other",
       sdk::ListOf(
           sdk::Block({
               {"ticket_id", ticket},
               {"other_noncompliance_reason",
                sdk::String().Optional().Description(
                    "Describes the reason why the activation must occur immediately, out of compliance with "
                    "the standard procedure")},
           }))
           .Optional()
           .MaxItems(1)
           .Description(reason("OTHER"))},
      {"noncompliance_reason_no_production_traffic", sdk::ListOf(sdk::Block({{"ticket_id", ticket}}))
                                                         .Optional()
                                                         .MaxItems(1)
                                                         .Description(reason("NO_PRODUCTION_TRAFFIC"))},
      {"noncompliance_reason_emergency", sdk::ListOf(sdk::Block({{"ticket_id", ticket}}))
                                             .Optional()
                                             .MaxItems(1)
                                             .Description(reason("EMERGENCY"))},
  });
}

// Brings a JSON string or null to its compact form, so that spacing around it makes no difference
// in state. Text with two spaces before and after "abc" in its quotes becomes just the quoted
// "abc". Anything else comes back byte for byte, including a rule tree with its own layout.
std::string PropertyRulesStateFunc(const sdk::Val& v) {
  const std::string& text = v.String();
  // Only a JSON string or null is rewritten; a rule tree is recognised by its first character
  // without reading megabytes.
  const size_t first = text.find_first_not_of(" \t\r\n");
  // The npos test comes first because text that is empty or all whitespace has no character to
  // index. The letter n is the start of null; other text that starts with n is sorted out by the
  // parse below.
  if (first == std::string::npos || (text[first] != '"' && text[first] != 'n')) return text;
  std::string decoded;
  // The decoded value is thrown away: the parse only proves that the whole text is a JSON string
  // or null. Text such as `nope` fails here and is returned unchanged.
  if (!json::Unmarshal(text, decoded).ok()) return text;
  Result<std::string> compact = json::Compact(text);
  // What is kept is still JSON, quotes included, and not the decoded content. If compacting fails,
  // the original text is used, so this function has no error path.
  return compact.ok() ? *compact : text;
}

// Copies the prefix into a string of its own for the Stored hook, so the caller's view need not
// outlive the call. The schema is neither required nor optional yet; the caller has to add that,
// as RequiredID does.
sdk::Schema PrefixedID(std::string_view prefix) {
  return sdk::String().Stored(common::tf::WithPrefix(std::string(prefix)));
}

// Adds to PrefixedID that the ID must be given and must not be blank.
sdk::Schema RequiredID(std::string_view prefix) {
  return PrefixedID(prefix).Required().Validate(common::tf::NotBlank());
}

// Accepts names of lower to 85 characters, since kUpper itself is excluded. With lower 1, the
// stated rule is 1 to 85, while the error says longer than 0 and shorter than 86. The lower bound
// must not be negative: cast to size_t it would become huge and refuse each name.
sdk::ValidateDiagFunc ValidateNameWithBound(int lower) {
  static constexpr size_t kUpper = 86;
  static constexpr const char* kCharacters = "a name must only contain letters, numbers, and these characters: . _ -";
  // The page states the check's own bounds and message.
  return sdk::Accepting(
      {},
      tfplugin::value::JoinSentences(tfplugin::value::LengthRule(lower, kUpper - 1),
                                     tfplugin::value::MessageRule(kCharacters)),
      [lower](const sdk::Val& v, const tfplugin::value::AttributePath& path) {
        // The bound is captured by value because this check runs long after ValidateNameWithBound
        // has returned.
        sdk::Diagnostics out;
        const std::string& name = v.String();
        // Length is counted in bytes and tested first; the character test runs only for a name of
        // allowed length. A name therefore gets at most one error, even when it breaks both rules.
        if (name.size() >= kUpper || name.size() < static_cast<size_t>(lower)) {
          out.AddError(fmt::format("a name must be longer than {} characters and shorter than {} characters",
                                   lower - 1, kUpper),
                       "", path);
        } else if (!PropertyNameMatches(name)) {
          out.AddError(kCharacters, "", path);
        }
        return out;
      });
}

// Produces one sentence for each top-level attribute whose change forces a new object. The
// object's name goes into the sentence as given, so "the property" yields "A change replaces the
// property." Nested blocks are not searched.
std::vector<tfplugin::value::Stated> ReplacedOnChange(const sdk::SchemaMap& schema, std::string_view object) {
  std::vector<tfplugin::value::Stated> out;
  for (const auto& [name, s] : schema) {
    // Attributes that are neither required nor optional are left out, since a user cannot change
    // them in a configuration.
    if (s.force_new && (s.required || s.optional)) {
      out.push_back(tfplugin::value::Stated::Text(name, fmt::format("A change replaces {}.", object)));
    }
  }
  return out;
}

}  // namespace tivrak::provider::products::property
