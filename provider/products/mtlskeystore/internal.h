// What the keystore types share: the association checks and import helpers, and the base of the
// two client-certificate resources (create, deployment wait, delete walk, import forms).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apiclient/mtlskeystore/mtlskeystore.h"
#include "base/context.h"
#include "base/result.h"
#include "provider/core/common/str/str.h"
#include "provider/core/importid/importid.h"
#include "provider/core/typed/attrs.h"
#include "provider/core/typed/typed.h"
#include "tfplugin/framework/model.h"

namespace tivrak::provider::products::mtlskeystore {

namespace api = apiclient::mtlskeystore;

inline constexpr std::string_view kContractPrefix = "ctr_";

// ---- checks and import helpers ----

// Fails on the first listed entry under check (all, or those whose number is in `numbers`)
// that a property or a Zimbrel environment still uses.
Status CheckVersionAssociations(const std::vector<api::ClientCertificateVersion>& versions,
                                const std::optional<std::vector<int64_t>>& numbers);
// Lists the versions with their associations and runs the check above.
Status CheckStatus(const Context& ctx, api::MTLSKeystore& client, int64_t certificate_id,
                   const std::optional<std::vector<int64_t>>& numbers);
// Whether the certificate's only version waits for deletion; a third-party listing's aliased
// entries repeat versions and do not count.
Result<bool> OnlyOneVersionPendingDelete(const Context& ctx, api::MTLSKeystore& client,
                                         int64_t certificate_id, std::string_view signer);
// The blank-separated fields of the subject's component right before "/CN=", and whether there
// are at least two.
std::pair<bool, std::vector<std::string>> SubjectContainsContractAndGroup(std::string_view subject);
// The contract (second-to-last field) and the group (last field).
Result<std::pair<std::string, std::string>> ExtractContractAndGroup(std::string_view subject,
                                                                    const std::vector<std::string>& fields);

// ---- the client-certificate base ----

namespace cert {

namespace framework = tfplugin::framework;
using typed::Op;

// The signed certificate of a version, as both resources show it.
struct BlockModel {
  framework::String certificate, trust_chain;
  TIVRAK_ROWS(BlockModel,
              TIVRAK_ATTR(certificate).Computed("The certificate in PEM format.").Copy(&api::CertificateBlock::Certificate),
              TIVRAK_ATTR(trust_chain)
                  .Computed("The trust chain in PEM format.")
                  .Copy(&api::CertificateBlock::TrustChain))
};

// The create and update timeouts of both resources.
std::vector<framework::Attribute> CreateUpdateTimeouts();

// The attribute rules both certificate resources share.
framework::Attribute NameRules(framework::Attribute a);
framework::Attribute ContractRules(framework::Attribute a);
framework::Attribute EmailsRules(framework::Attribute a);
framework::Attribute NetworkRules(framework::Attribute a);
// A subject names its `CN`, as "/CN=<1 to 64 characters>/" anywhere in it.
framework::Attribute SubjectCNRules(framework::Attribute a);

// Whether an entry repeats a version under an alias ("CURRENT", "PREVIOUS").
inline bool Aliased(const api::ClientCertificateVersion& v) { return v.VersionAlias.has_value(); }

// The listing's versions, each once, in its order: an aliased entry that repeats a version the
// listing also holds without an alias is left out; one that is its version's only entry stays.
std::vector<api::ClientCertificateVersion> Distinct(const std::vector<api::ClientCertificateVersion>& listed);
// The current version's GUID (the entry aliased "CURRENT", else the first of the distinct
// versions) and, with exactly two distinct versions, the other's; nullopt where there is none.
struct Guids {
  std::optional<std::string> current, previous;
};
Guids GuidsOf(const std::vector<api::ClientCertificateVersion>& listed);

// What the page says of a replacement, for both certificate resources.
inline constexpr const char* kReplacementNeedsAName =
    "A replacement (`terraform apply -replace`, or a destroy and a create) needs another name: the destroy "
    "deletes the versions, the keystore keeps the certificate's name until it has deleted them, and a "
    "create under that name is refused meanwhile, so the certificate leaves the state.";

// A refusal in the platform's words: its title and detail rather than the whole record.
std::string Refusal(const Error& err);
// A refused create in the platform's words, its title and detail rather than the whole record;
// a name the keystore holds still (a certificate whose versions wait for deletion keeps it) says
// that another one is needed.
std::string CreateRefusal(const Error& err);

// What wrote each member of a certificate's create, patch and rotation (base/rehearsal.h).
void TieCertificate(const Context& ctx);

// The create request of the members both resources share; the signer decides the rest.
template <typename M>
Result<api::CreateClientCertificateRequest> CreateRequest(Op& op, const M& m, const api::Signer& signer) {
  TieCertificate(op.ctx);
  api::CreateClientCertificateRequest r;
  r.CertificateName = m.certificate_name.ValueString();
  r.ContractID = std::string(common::str::TrimPrefix(m.contract_id.ValueString(), kContractPrefix));
  r.Geography = api::Geography(m.geography.ValueString());
  r.GroupID = m.group_id.ValueInt64();
  if (!m.key_algorithm.ValueString().empty()) r.KeyAlgorithm = api::CryptographicAlgorithm(m.key_algorithm.ValueString());
  std::vector<std::string> emails;
  TIVRAK_RETURN_IF_ERROR(op.Append(framework::ElementsAs(m.notification_emails, &emails)));
  r.NotificationEmails = std::move(emails);
  r.Signer = signer;
  r.SecureNetwork = api::SecureNetwork(m.secure_network.ValueString());
  // An unset subject is unknown at create and goes out empty: the platform builds one.
  if (!m.subject.IsNull()) r.Subject = m.subject.IsUnknown() ? "" : m.subject.ValueString();
  return r;
}

// After the platform made the certificate: the model names it and is stored whatever fails
// next, so that Terraform taints the certificate instead of losing it.
template <typename M>
Status Created(Op& op, const api::Certificate& c, M& m) {
  m.certificate_id = framework::Int64::Known(c.CertificateID);
  op.KeepModel();
  typed::FromAPI(c, m);
  return Ok();
}

// Lists the versions until every one is deployed; the timeout and the host's cancellation end
// it with the timeout text.
Result<api::ListClientCertificateVersionsResponse> WaitUntilVersionDeployed(const Context& ctx,
                                                                            api::MTLSKeystore& client,
                                                                            int64_t certificate_id, Duration interval,
                                                                            Duration timeout);

// One version a delete walks: how messages name it, its number, and whether it already waits
// for deletion.
struct Doomed {
  std::string label;
  int64_t version = 0;
  bool pending = false;
};
// Deletes each version in order, skipping the pending ones; the first failure is reported with
// `fail(label, error)` as summary and detail and ends the walk.
Status DeleteVersions(Op& op, api::MTLSKeystore& client, int64_t certificate_id, const std::vector<Doomed>& doomed,
                      std::pair<std::string, std::string> (*fail)(const std::string& label, const Error& err));

// What an import ID names: "certificateID" (contract and group from the certificate's
// subject) or "certificateID,groupID,contractID". Reads the certificate and refuses one whose
// only version waits for deletion.
struct Imported {
  int64_t certificate_id = 0;
  std::string contract;
  int64_t group = 0;
};
Result<Imported> Import(Op& op, std::string_view id, const api::Signer& signer);
// The import ID "certificateID[,groupID,contractID]" both certificate types declare.
const importid::Format& ImportIDFormat();

}  // namespace cert

}  // namespace tivrak::provider::products::mtlskeystore
