// What the enrollment types share inside the package: the schema blocks, the conversions between
// attributes and enrollment records, the plan checks of the network configuration, and the
// client and logger of one call.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/harlo/harlo.h"
#include "base/result.h"
#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/schema.h"

namespace tivrak::provider::schemamap {
class Op;
}

namespace tivrak::provider::products::harlo {

using AttrMap = std::map<std::string, tfplugin::sdk::Val>;

// The client of one call, and a context whose client requests log through `log`.
std::shared_ptr<apiclient::harlo::HARLO> ClientOf(const tfplugin::sdk::Meta& meta);
Context LoggingContext(const Context& ctx, std::shared_ptr<apiclient::log::Interface> log);

// `what` failed: "<what>: <cause>", the cause as text only.
Error Failed(std::string_view what, const Error& cause);
// The same for a refusal of the service, in its words (the title and detail of its answer) rather
// than as its whole record.
Error Refused(std::string_view what, const Error& cause);
// The acknowledgement of one change's input.
apiclient::harlo::AcknowledgementRequest Acknowledge(int64_t enrollment_id, int64_t change_id);

// Unset or empty reads empty (or false); any other failure is returned.
Result<std::string> OptionalString(std::string_view key, const tfplugin::sdk::Reader& d);
Result<bool> OptionalBool(std::string_view key, const tfplugin::sdk::Reader& d);
// The strings of a set attribute; unset reads empty.
Result<std::vector<std::string>> OptionalStrings(std::string_view key, const tfplugin::sdk::Reader& d);

// ---- shared blocks, built once ----
const tfplugin::sdk::Resource& ContactBlock();
const tfplugin::sdk::Resource& OrganizationBlock();
const tfplugin::sdk::Resource& CSRBlock();
const tfplugin::sdk::Resource& NetworkConfigurationBlock();
const tfplugin::sdk::Resource& ChallengeBlock();

// ---- attributes <-> records ----
Result<apiclient::harlo::Contact> GetContactInfo(const tfplugin::sdk::Set& contact);
Result<apiclient::harlo::CSR> GetCSR(const tfplugin::sdk::Reader& d);
Result<apiclient::harlo::NetworkConfiguration> GetNetworkConfig(const tfplugin::sdk::Reader& d);
Result<apiclient::harlo::Org> GetOrg(const tfplugin::sdk::Reader& d);
AttrMap NetworkConfigToMap(const apiclient::harlo::NetworkConfiguration& nc);
// What both enrollment resources write from an enrollment; the common name the service adds to
// the SANs stays out unless the configuration lists it.
Result<AttrMap> ReadAttrs(const apiclient::harlo::Enrollment& e, const tfplugin::sdk::Reader& d);
// What the enrollment data sources write from an enrollment: its settings, the common name kept
// among the SANs, its slots.
AttrMap CreateAttrs(const apiclient::harlo::Enrollment& e, int64_t enrollment_id);

// ---- plan steps and the rules of the network block ----
Status SetDefaultEnableForAllSANs(const Context& ctx, tfplugin::sdk::ResourceDiff& d,
                                  const tfplugin::sdk::Meta& meta);
Status UpdateDNSNamesForAllSANs(const Context& ctx, tfplugin::sdk::ResourceDiff& d,
                                const tfplugin::sdk::Meta& meta);
tfplugin::value::Rules NetworkRules();

// ---- deletion ----
// Removes the enrollment, acknowledges or cancels the deletion change's warnings once, and polls
// until the enrollment is gone.
Status EnrollmentDelete(schemamap::Op& op, Duration interval);

// ---- certificate upload ----

// PEM values are equal when they differ only in leading or trailing white space.
bool WhitespaceDiffSuppress(std::string_view key, std::string_view old_value, std::string_view new_value,
                            const tfplugin::sdk::ResourceData& d);

// What an upload takes from the configuration.
struct UploadAttrs {
  int64_t enrollment_id = 0;
  std::string certificate_ecdsa, certificate_rsa, trust_chain_ecdsa, trust_chain_rsa;
  bool ack_change_management = false;
  bool wait_for_deployment = false;
};
Result<UploadAttrs> GetUploadAttrs(const tfplugin::sdk::Reader& d);
// A trust chain needs its certificate; the RSA pair is checked first.
Status CheckForTrustChainWithoutCert(const UploadAttrs& a);
// One entry per certificate, the ECDSA one first.
apiclient::harlo::ThirdPartyCertificates UploadBody(const UploadAttrs& a);
// The four PEM attributes from the first change in the history with a primary certificate;
// empty where nothing was found.
AttrMap AttrsFromChangeHistory(const apiclient::harlo::GetChangeHistoryResponse& history);

}  // namespace tivrak::provider::products::harlo
