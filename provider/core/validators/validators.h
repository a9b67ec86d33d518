// Validators of typed-framework attributes shared by the products, and the PEM patterns their
// messages print. All skip null and unknown values.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "tfplugin/framework/validators.h"

namespace tivrak::provider::validators {

// One certificate block with optional white space around it.
inline constexpr std::string_view kCertificatePattern =
    R"(^\s*-----BEGIN CERTIFICATE-----\r?\n[A-Za-z0-9+/=\r\n]+-----END CERTIFICATE-----\s*$)";
// One or more such blocks.
inline constexpr std::string_view kCertificateChainPattern =
    R"(^\s*(?:-----BEGIN CERTIFICATE-----\r?\n[A-Za-z0-9+/=\r\n]+-----END CERTIFICATE-----\s*)+$)";
bool MatchesCertificate(std::string_view pem);
bool MatchesCertificateChain(std::string_view pem);

// One mail address in the Internet message format, a display name and angle brackets allowed
// ("Ops Team <ops@example.com>"). Errors read as "mail: missing @ in addr-spec".
Status ParseMailAddress(std::string_view text);

// "Invalid Email Address" (not bound to the attribute) with the parser's reason.
class EmailValidator final : public tfplugin::framework::StringValidator {
 public:
  std::string Description() const override;
  void ValidateTyped(const Context& ctx,
                     const tfplugin::framework::TypedValidatorRequest<tfplugin::framework::String>& req,
                     tfplugin::framework::Diagnostics* diags) const override;
};
tfplugin::framework::ValidatorPtr Email();
// One address as the API clients send it, held to their own check (validation::EmailFormat): no
// display name, comment or blank around it, which Email takes and a client refuses.
tfplugin::framework::ValidatorPtr BareEmail();

// Empty text passes; otherwise the file must open for reading.
tfplugin::framework::ValidatorPtr FileReadable();
// "Attribute cannot be empty" for the empty text.
tfplugin::framework::ValidatorPtr NotEmptyString();
// An object (attribute or single block) must be left out or have at least one non-null field.
tfplugin::framework::ValidatorPtr NonEmptyObject();

}  // namespace tivrak::provider::validators
