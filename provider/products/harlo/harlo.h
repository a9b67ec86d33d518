// Certificate enrollments: the resources tivrak_harlo_dv_enrollment, _third_party_enrollment,
// _dv_validation and _upload_certificate over the certificate-provisioning client, the data
// sources _csr, _deployments, _enrollment, _enrollments and _warnings, the action
// _force_certificate_renewal, the waits that follow an enrollment's pending change, and the table
// of known warnings that `auto_approve_warnings` names.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/context.h"
#include "base/error.h"
#include "base/result.h"
#include "provider/core/subprovider/subprovider.h"
#include "tfplugin/framework/resource.h"
#include "tfplugin/sdk/schema.h"

namespace tivrak::apiclient::harlo {
class HARLO;
struct PendingChange;
struct StatusInfo;
struct DVArray;
struct Change;
}  // namespace tivrak::apiclient::harlo
namespace tivrak::apiclient::log {
class Interface;
}

namespace tivrak::provider::products::harlo {

// The pauses between two reads of a change's status and of an enrollment being deleted.
struct Timings {
  Duration change_status = std::chrono::seconds(10);
  Duration get_enrollment = std::chrono::seconds(30);
};

subprovider::Subprovider NewSubprovider(Timings timings = {});

tfplugin::sdk::Resource DVEnrollmentResource(Duration change_status, Duration get_enrollment);
tfplugin::sdk::Resource ThirdPartyEnrollmentResource(Duration change_status, Duration get_enrollment);
tfplugin::sdk::Resource DVValidationResource(Duration change_status);
tfplugin::sdk::Resource UploadCertificateResource(Duration change_status);
tfplugin::sdk::Resource CSRDataSource();
tfplugin::sdk::Resource DeploymentsDataSource();
tfplugin::sdk::Resource EnrollmentDataSource();
tfplugin::sdk::Resource EnrollmentsDataSource();
tfplugin::sdk::Resource WarningsDataSource();
tfplugin::framework::ActionFactory ForceCertificateRenewalAction(Duration change_status);

// ---- IDs from locations ----

// "no pending changes were found on enrollment": there is no change to follow.
inline const Error ErrNoPendingChanges = Error::New("no pending changes were found on enrollment");
// The number in the last path segment of a location.
Result<int64_t> GetChangeIDFromLocation(std::string_view location);
// The change ID of the first pending change.
Result<int64_t> GetChangeIDFromPendingChanges(const std::vector<apiclient::harlo::PendingChange>& changes);
// A challenge block's identity: the string hash of its domain; 0 without one.
int HashFromChallengesMap(const tfplugin::sdk::Val& v);
// The pending DNS and HTTP challenges of the domains not yet validated.
struct Challenges {
  std::vector<tfplugin::sdk::Val> http, dns;
};
Challenges SplitChallenges(const apiclient::harlo::DVArray& dv);

// ---- known warnings ----

inline const Error ErrWarningsCannotBeApproved = Error::New("warnings cannot be approved");

// ID -> the service's text, each variable part written as <name>; 114 entries.
const std::map<std::string, std::string>& KnownWarnings();
// ID -> the expression that matches a text made from the template.
Result<std::map<std::string, std::string>> ConvertWarningsToRegexp(
    const std::map<std::string, std::string>& table);
// The warnings text cut into single warnings: a line matching the first line of any expression
// starts one, the lines after it that match none belong to it.
std::vector<std::string> DivideWarnings(std::string_view text,
                                        const std::map<std::string, std::string>& expressions);
struct Matched {
  std::vector<std::string> ids;
  std::vector<std::string> unmatched;
};
Matched MatchWarningToKey(const std::vector<std::string>& warnings,
                          const std::map<std::string, std::string>& expressions);
// The IDs of the warnings in the text, in order; fails when one matches no known warning.
Result<std::vector<std::string>> ConvertWarnings(std::string_view text);
// Ok when every warning of the text is in `auto_approve`; else ErrWarningsCannotBeApproved
// naming the others.
Status CanApproveWarnings(const std::vector<std::string>& auto_approve, std::string_view text);

// ---- waits ----

// Polls the enrollment's pending change until it is done or waits for input, acknowledging
// pre-verification warnings when `acknowledge` is set or all of them are in `auto_approve`.
// Ends with the context.
Status WaitForVerification(const Context& ctx, const apiclient::log::Interface& log,
                           apiclient::harlo::HARLO& client, int64_t enrollment_id, bool acknowledge,
                           const std::vector<std::string>& auto_approve, Duration interval);
// Polls the change until its status is one of `targets` and its state "awaiting-input" or
// "completed".
Result<apiclient::harlo::StatusInfo> WaitForTerminalChangeStatus(const Context& ctx,
                                                                 apiclient::harlo::HARLO& client,
                                                                 int64_t enrollment_id, int64_t change_id,
                                                                 Duration interval,
                                                                 const std::vector<std::string>& targets);

// The status information of a change answer; an answer without it is an error naming the
// enrollment and the change, never a status reached or passed (and what `ctx` asked was denied).
Result<apiclient::harlo::StatusInfo> StatusInfoOf(const Context& ctx, const apiclient::harlo::Change& change,
                                                  int64_t enrollment_id, int64_t change_id);
// The error of a change-status read in those two waits: when the end of the context cut the read
// short, the end of the wait (with the last status read, when there was one).
Error ChangeReadFailed(const Context& ctx, const std::optional<std::string>& seen, const Error& err);
// Polls the change until its status is another than `status`, whatever its state.
Result<apiclient::harlo::StatusInfo> WaitUntilStatusPasses(const Context& ctx,
                                                           apiclient::harlo::HARLO& client,
                                                           int64_t enrollment_id, int64_t change_id,
                                                           std::string_view status, Duration interval);

}  // namespace tivrak::provider::products::harlo
