// Activations of property versions: the factories of the activation types, their timing record,
// and the steps their files share (history look-ups, the request sent with retries, the status
// poll, the certificate-hostname wait, rule errors and compliance records), kept apart so that
// they can be tested on a fake clock.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "apiclient/log/log.h"
#include "apiclient/tumvel/tumvel.h"
#include "base/clock.h"
#include "base/context.h"
#include "base/result.h"
#include "provider/core/common/gone/gone.h"
#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/schema.h"
#include "tfplugin/value/rules.h"

namespace tivrak::provider::products::property {

// ---- timing record (each resource gets its own copy) ----

struct PropertyActivationResourceConfig {
  Duration activationPollInterval{};
  Duration createActivationRetry{};
  Duration ostrelHostnamesPollInterval{};
  Duration ostrelHostnamesPollTimeout{};
};

PropertyActivationResourceConfig DefaultPropertyActivationResourceConfig();

struct PropertyIncludeActivationResourceConfig {
  Duration createActivationRetry{};
  Duration activationPollInterval{};
  Duration getActivationInterval{};
};

PropertyIncludeActivationResourceConfig DefaultPropertyIncludeActivationResourceConfig();

// ---- the types ----

// tivrak_property_activation
tfplugin::sdk::Resource ResourcePropertyActivation(PropertyActivationResourceConfig config);
// tivrak_property_activation (data source)
tfplugin::sdk::Resource DataSourcePropertyActivation();
// tivrak_property_include_activation
tfplugin::sdk::Resource ResourcePropertyIncludeActivation(PropertyIncludeActivationResourceConfig config);
// tivrak_property_include_activation (data source)
tfplugin::sdk::Resource DataSourcePropertyIncludeActivation();
// tivrak_property_include_parents
tfplugin::sdk::Resource DataSourcePropertyIncludeParents();

// ---- what the activation types share ----

// What every activation operation starts from: its logger (also in the context, for the API
// client) and the property-configuration client.
struct ActivationOp {
  Context ctx;
  std::shared_ptr<apiclient::log::Interface> logger;
  std::shared_ptr<apiclient::tumvel::TUMVEL> client;
};
ActivationOp BeginActivationOp(const Context& ctx, const tfplugin::sdk::Meta& meta, const char* name);
// One error diagnostic with the error's text.
tfplugin::sdk::Diagnostics ErrorDiagnostic(const Error& err);
// The errors by which what an activation activates (the property, the include) is gone.
const std::vector<Error>& ActivationGone();


struct ActivationSteps {
  tfplugin::sdk::CrudFunc create, read, update, delete_;
  tfplugin::sdk::ImportFunc import;
};
// What the activation resources share: schema version 1 (version 0 kept its timeouts as the
// toolkit's block), the steps and the default time-out of every operation.
tfplugin::sdk::Resource ActivationResource(tfplugin::sdk::SchemaMap schema, ActivationSteps steps,
                                           Duration default_timeout);
// True, with a debug line, when an update changes nothing the platform holds.
bool OnlyTimeoutsOrComplianceRecordChanged(const tfplugin::sdk::ResourceData& d,
                                           const apiclient::log::Interface& logger);

// An operation bound to its resource's copy of the timing record.
template <typename Config>
tfplugin::sdk::CrudFunc WithTiming(const Config& cfg,
                                   tfplugin::sdk::Diagnostics (*step)(const Context&, tfplugin::sdk::ResourceData&,
                                                                      const tfplugin::sdk::Meta&, const Config&)) {
  return [cfg, step](const Context& ctx, tfplugin::sdk::ResourceData& d, const tfplugin::sdk::Meta& meta) {
    return step(ctx, d, meta, cfg);
  };
}

// `property_id` with its "prp_" prefix.
Result<std::string> ResolveActivationPropertyID(const tfplugin::sdk::ResourceData& d);
// `network` as the platform names it; STAGING when not set.
Result<std::string> ResolveActivationNetwork(const tfplugin::sdk::ResourceData& d);
// `version`, or the latest version active on `network` when it is not set.
Result<int64_t> ResolveActivationVersion(const Context& ctx, const tfplugin::sdk::ResourceData& d,
                                         apiclient::tumvel::TUMVEL& client, const std::string& property_id,
                                         const std::string& network);

inline const Error ErrActivationNotFound = Error::New("activation not found");

inline constexpr std::string_view kStatusActive = "ACTIVE";
inline constexpr std::string_view kStatusPending = "PENDING";
inline constexpr std::string_view kStatusAborted = "ABORTED";
inline constexpr std::string_view kStatusFailed = "FAILED";
inline constexpr std::string_view kStatusDeactivated = "DEACTIVATED";
inline constexpr std::string_view kActivate = "ACTIVATE";
inline constexpr std::string_view kDeactivate = "DEACTIVATE";

// Polls of an activation are never closer than this, whatever the timing record says.
inline constexpr Duration kMinActivationPollInterval = std::chrono::minutes(1);
// The longest wait between two attempts to send an activation.
inline constexpr Duration kMaxCreateActivationRetry = std::chrono::minutes(5);

// The diagnostic of a wait that ended with the context: its deadline passed ("Timeout waiting for
// activation status"), the host cancelled it ("Operation canceled while waiting for activation
// status"), or "activation context terminated: <error>".
tfplugin::sdk::Diagnostics ActivationWaitEnded(const Context& ctx);

// The name of the error's own type (its record's, or the plain error's), for failures of a kind
// the waits do not expect.
std::string ErrorTypeName(const Error& err);

// Send errors worth another attempt: a connection closed before the whole answer, and API
// errors with status 409, 422 or 500 and above.
bool IsCreateActivationErrorRetryable(const Error& err);
// A 400 naming a certificate not yet authorised for a hostname (cloud certificates catch up).
bool IsActivationErrorOSTRELUnauthorizedCert(const Error& err);

// How an activation request is sent, and how a send that may have reached the platform anyway
// is found again.
struct ActivationSend {
  // "create activation failed", ...
  std::string failure_prefix;
  // Sends once; the new activation's ID.
  std::function<Result<std::string>(const Context&)> send;
  // Whether an earlier attempt went through: the ID of a matching pending or active request,
  // nothing when the history shows none. An error means the history could not be read.
  std::function<Result<std::optional<std::string>>(const Context&)> find_sent;
  // Whether a failed attempt (`failures` so far, this one included) may be tried again.
  std::function<bool(const Error&, int failures)> retryable;
  Duration first_wait{};
};

// Sends until it succeeds, a send fails for good, or the context ends. The waits double from
// `first_wait` up to 5 minutes. After a retryable failure the history is read before anything is
// sent again, so an attempt that reached the platform is adopted instead of activated twice; a
// history that cannot be read is read again after the wait, never taken as "nothing sent".
tfplugin::sdk::Diagnostics SendActivation(const Context& ctx, const ActivationSend& spec, std::string* id);

// The newest current or in-progress activation (ACTIVE, NEW, PENDING, PENDING_DEACTIVATION,
// ZONE_1-3) of `network` by submit date whose type is in `types` and whose version is `version`
// (0: any); nothing when there is none.
Result<std::optional<apiclient::tumvel::Activation>> LookupActivation(const Context& ctx,
                                                                      apiclient::tumvel::TUMVEL& client,
                                                                      const std::string& property_id,
                                                                      int64_t version, const std::string& network,
                                                                      const std::set<std::string>& types);
// The activation that holds `network`: the most recently updated ACTIVE record there, when it is
// an ACTIVATE; ErrActivationNotFound otherwise. Sorts `items`.
Result<apiclient::tumvel::Activation> FindLatestActive(std::vector<apiclient::tumvel::Activation>& items,
                                                       const std::string& network);
// The ID of the newest request of `network` (by update date) when it is a PENDING or ACTIVE
// request of `version` and `type`.
Result<std::optional<std::string>> FindPendingOrActivePropertyActivation(const Context& ctx,
                                                                         apiclient::tumvel::TUMVEL& client,
                                                                         const std::string& property_id,
                                                                         int64_t version,
                                                                         const std::string& network,
                                                                         const std::string& type);

// Sends a property activation or deactivation with retries (the certificate problem gets four
// chances, as certificates take a while to be authorised).
tfplugin::sdk::Diagnostics CreatePropertyActivation(const Context& ctx, apiclient::tumvel::TUMVEL& client,
                                                    const apiclient::tumvel::CreateActivationRequest& req,
                                                    const PropertyActivationResourceConfig& cfg, std::string* id);
// Follows an activation until ACTIVE; ABORTED and FAILED end it with an error. Polls at least a
// minute apart; five server errors in a row are tolerated.
tfplugin::sdk::Diagnostics PollPropertyActivation(const Context& ctx, apiclient::tumvel::TUMVEL& client,
                                                  apiclient::tumvel::Activation& activation,
                                                  const std::string& property_id,
                                                  const PropertyActivationResourceConfig& cfg);
// Waits until every deployed or deploying cloud-certificate hostname of the version has its edge
// hostname ID.
Status WaitForOSTRELHostnames(const Context& ctx, apiclient::tumvel::TUMVEL& client,
                              const std::string& property_id, int64_t version,
                              const PropertyActivationResourceConfig& cfg);
bool IsOSTRELDeployedOrDeploying(const apiclient::tumvel::HostnameResponseItem& item);

// The compliance record a `compliance_record` block (as read from the resource data) names: the
// first of its reasons that is given; an empty reason block gives a record with empty fields.
std::optional<apiclient::tumvel::ComplianceRecord> ComplianceRecordOf(const std::vector<tfplugin::sdk::Val>& block);

// What wrote the members of the compliance record an activation request holds at `member`
// ("Activation.ComplianceRecord"), from the `compliance_record` block (base/rehearsal.h).
void TieComplianceRecord(const Context& ctx, const std::string& member);

// What the client refuses of a compliance record before an activation goes out, as the type's
// rules at the block's attributes; `production` says whether a `network` text names the
// production network.
tfplugin::value::Rules ComplianceRecordRules(std::function<bool(const std::string&)> production);

// The error texts of a list of API error records, one per line.
std::string FlattenErrorArray(const std::vector<apiclient::tumvel::Error>& errors);
Status SetErrorsAndWarnings(tfplugin::sdk::ResourceData& d, const std::string& errors,
                            const std::string& warnings);
// Stores the rule tree's errors in `rule_errors`; errors stop the activation (an error
// diagnostic), warnings are only logged.
tfplugin::sdk::Diagnostics CheckRuleTreeErrorsAndWarnings(const apiclient::tumvel::GetRuleTreeResponse& tree,
                                                          tfplugin::sdk::ResourceData& d,
                                                          const apiclient::log::Interface& logger);

// ---- include activations ----

inline const Error ErrNoLatestIncludeActivation = Error::New("no latest activation for given include");

// Where an include is activated.
struct IncludeActivationAttrs {
  std::string contract_id, group_id, include_id, network;
};

// What one include-activation operation works with.
struct IncludeActivationData {
  std::string include_id, contract_id, group_id;
  int64_t version = 0;
  std::string network;
  std::vector<std::string> notify_emails;
  std::string note;
  bool acknowledge = false;
  std::vector<tfplugin::sdk::Val> compliance_record;

  IncludeActivationAttrs Attrs() const { return {contract_id, group_id, include_id, network}; }
};

// The default time-out of include activations: whole minutes from `variable`, else `fallback`.
Duration ReadTimeoutFromEnvOrDefault(const char* variable, Duration fallback);

// The newest activation of the include (by update date) that passes `test`;
// ErrNoLatestIncludeActivation when none does.
Result<apiclient::tumvel::IncludeActivation> FindLatestIncludeActivation(
    const Context& ctx, apiclient::tumvel::TUMVEL& client, const IncludeActivationAttrs& attrs,
    const std::function<bool(const apiclient::tumvel::IncludeActivation&)>& test);
// The full answer for the newest ACTIVE activation of the network.
Result<apiclient::tumvel::GetIncludeActivationResponse> GetLatestActiveIncludeActivation(
    const Context& ctx, apiclient::tumvel::TUMVEL& client, const IncludeActivationAttrs& attrs);
// Whether the configured version (any version with `any_version`) holds the network with an
// activation of `type`.
Result<bool> IsLatestActiveIncludeActivation(const Context& ctx, apiclient::tumvel::TUMVEL& client,
                                             const IncludeActivationData& data, std::string_view type,
                                             bool any_version = false);
// Waits until the newest activation of the network has ended (ACTIVE, FAILED, ABORTED or
// DEACTIVATED); nothing to wait for without one.
tfplugin::sdk::Diagnostics WaitUntilNoPendingIncludeActivation(const Context& ctx, apiclient::tumvel::TUMVEL& client,
                                                               const IncludeActivationData& data,
                                                               const PropertyIncludeActivationResourceConfig& cfg);
// The same in a delete: until its own request went out (`destroy`), an include gone has nothing
// pending either.
tfplugin::sdk::Diagnostics WaitUntilNoPendingIncludeActivation(const Context& ctx, apiclient::tumvel::TUMVEL& client,
                                                               const IncludeActivationData& data,
                                                               const PropertyIncludeActivationResourceConfig& cfg,
                                                               const common::gone::Destroy& destroy);
// Sends the include's activation (or deactivation) with retries and waits until the platform
// lists it.
tfplugin::sdk::Diagnostics SendIncludeActivation(const Context& ctx, apiclient::tumvel::TUMVEL& client,
                                                 const IncludeActivationData& data, std::string_view type,
                                                 const PropertyIncludeActivationResourceConfig& cfg);

}  // namespace tivrak::provider::products::property
