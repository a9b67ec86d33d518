#include "apiclient/morviks/types.h"

#include <fmt/format.h>
#include <re2/re2.h>

#include <vector>

#include "apiclient/http/message.h"
#include "base/validate.h"

namespace tivrak::apiclient::morviks {

using json::kOmitEmpty;

// ---- JSON ----

TIVRAK_JSON_DESCRIBE(MorvikID,
    .Field("morvikId", &MorvikID::MorvikId)
    .Field("name", &MorvikID::Name)
    .Field("accountId", &MorvikID::AccountID)
    .Field("groupId", &MorvikID::GroupID)
    .Field("resourceTierId", &MorvikID::ResourceTierID)
    .Field("sourceMorvikId", &MorvikID::SourceMorvikID, kOmitEmpty)
    .Field("createdBy", &MorvikID::CreatedBy)
    .Field("createdTime", &MorvikID::CreatedTime)
    .Field("lastModifiedBy", &MorvikID::LastModifiedBy)
    .Field("lastModifiedTime", &MorvikID::LastModifiedTime))
TIVRAK_JSON_DESCRIBE(MorvikIDRequestBody,
    .Field("name", &MorvikIDRequestBody::Name)
    .Field("groupId", &MorvikIDRequestBody::GroupID)
    .Field("resourceTierId", &MorvikIDRequestBody::ResourceTierID))
TIVRAK_JSON_DESCRIBE(MorvikVersion,
    .Field("morvikId", &MorvikVersion::MorvikID)
    .Field("version", &MorvikVersion::Version)
    .Field("accountId", &MorvikVersion::AccountID)
    .Field("checksum", &MorvikVersion::Checksum)
    .Field("sequenceNumber", &MorvikVersion::SequenceNumber)
    .Field("createdBy", &MorvikVersion::CreatedBy)
    .Field("createdTime", &MorvikVersion::CreatedTime))
TIVRAK_JSON_DESCRIBE(ListMorviksIDResponse, .Field("morvikIds", &ListMorviksIDResponse::Morviks))
TIVRAK_JSON_DESCRIBE(ListMorvikVersionsResponse, .Field("versions", &ListMorvikVersionsResponse::MorvikVersions))
TIVRAK_JSON_DESCRIBE(CreateMorvikIDRequest,
    .Field("name", &CreateMorvikIDRequest::Name)
    .Field("groupId", &CreateMorvikIDRequest::GroupID)
    .Field("resourceTierId", &CreateMorvikIDRequest::ResourceTierID))

TIVRAK_JSON_DESCRIBE(Environment,
    .Field("environmentName", &Environment::EnvironmentName)
    .Field("environmentDisplayName", &Environment::EnvironmentDisplayName)
    .Field("profileType", &Environment::ProfileType)
    .Field("workspaceName", &Environment::WorkspaceName)
    .Field("workspaceDisplayName", &Environment::WorkspaceDisplayName)
    .Field("latestVersion", &Environment::LatestVersion)
    .Field("stagingVersion", &Environment::StagingVersion, kOmitEmpty)
    .Field("stagingVersionLink", &Environment::StagingVersionLink, kOmitEmpty)
    .Field("productionVersion", &Environment::ProductionVersion, kOmitEmpty)
    .Field("productionVersionLink", &Environment::ProductionVersionLink, kOmitEmpty)
    .Field("devTestVersion", &Environment::DevTestVersion, kOmitEmpty)
    .Field("devTestVersionLink", &Environment::DevTestVersionLink, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(ListEnvironmentsResponse,
    .Field("limitedAccessToEnvironments", &ListEnvironmentsResponse::LimitedAccessToEnvironments)
    .Field("environments", &ListEnvironmentsResponse::Environments))
TIVRAK_JSON_DESCRIBE(MorvikLocation,
    .Field("location", &MorvikLocation::Location)
    .Field("continueOnError", &MorvikLocation::ContinueOnError))
TIVRAK_JSON_DESCRIBE(ListMorvikLocationsForEnvironmentResponse,
    .Field("locations", &ListMorvikLocationsForEnvironmentResponse::Locations))
TIVRAK_JSON_DESCRIBE(MorvikLimit,
    .Field("limitName", &MorvikLimit::LimitName)
    .Field("limitValue", &MorvikLimit::LimitValue)
    .Field("limitUnit", &MorvikLimit::LimitUnit))
TIVRAK_JSON_DESCRIBE(ResourceTier,
    .Field("resourceTierId", &ResourceTier::ID)
    .Field("resourceTierName", &ResourceTier::Name)
    .Field("morvikLimits", &ResourceTier::MorvikLimits))
TIVRAK_JSON_DESCRIBE(ListResourceTiersResponse, .Field("resourceTiers", &ListResourceTiersResponse::ResourceTiers))
TIVRAK_JSON_DESCRIBE(PermissionGroup,
    .Field("groupId", &PermissionGroup::ID)
    .Field("groupName", &PermissionGroup::Name)
    .Field("capabilities", &PermissionGroup::Capabilities))
TIVRAK_JSON_DESCRIBE(ListPermissionGroupsResponse, .Field("groups", &ListPermissionGroupsResponse::PermissionGroups))
TIVRAK_JSON_DESCRIBE(Property,
    .Field("propertyId", &Property::ID)
    .Field("propertyName", &Property::Name)
    .Field("stagingVersion", &Property::StagingVersion)
    .Field("productionVersion", &Property::ProductionVersion)
    .Field("latestVersion", &Property::LatestVersion))
TIVRAK_JSON_DESCRIBE(ListPropertiesResponse,
    .Field("properties", &ListPropertiesResponse::Properties)
    .Field("limitedAccessToProperties", &ListPropertiesResponse::LimitedAccessToProperties))

TIVRAK_JSON_DESCRIBE(ReportResponse,
    .Field("reportId", &ReportResponse::ReportID)
    .Field("name", &ReportResponse::Name)
    .Field("description", &ReportResponse::Description)
    .Field("unavailable", &ReportResponse::Unavailable))
TIVRAK_JSON_DESCRIBE(ListReportsResponse, .Field("reports", &ListReportsResponse::Reports))
TIVRAK_JSON_DESCRIBE(Summary, .Field("avg", &Summary::Avg).Field("min", &Summary::Min).Field("max", &Summary::Max))
TIVRAK_JSON_DESCRIBE(Total, .Field("total", &Total::Count))
TIVRAK_JSON_DESCRIBE(DataSummary,
    .Field("memory", &DataSummary::Memory, kOmitEmpty)
    .Field("successes", &DataSummary::Successes, kOmitEmpty)
    .Field("initDuration", &DataSummary::InitDuration, kOmitEmpty)
    .Field("execDuration", &DataSummary::ExecDuration, kOmitEmpty)
    .Field("errors", &DataSummary::Errors, kOmitEmpty)
    .Field("invocations", &DataSummary::Invocations, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(GetSummaryReportResponse,
    .Field("reportId", &GetSummaryReportResponse::ReportID)
    .Field("name", &GetSummaryReportResponse::Name)
    .Field("description", &GetSummaryReportResponse::Description)
    .Field("start", &GetSummaryReportResponse::Start)
    .Field("end", &GetSummaryReportResponse::End)
    .Field("data", &GetSummaryReportResponse::Data)
    .Field("unavailable", &GetSummaryReportResponse::Unavailable, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(OnRequestAndResponse,
    .Field("status", &OnRequestAndResponse::Status, kOmitEmpty)
    .Field("startDateTime", &OnRequestAndResponse::StartDateTime)
    .Field("morvikVersion", &OnRequestAndResponse::MorvikVersion)
    .Field("execDuration", &OnRequestAndResponse::ExecDuration, kOmitEmpty)
    .Field("invocations", &OnRequestAndResponse::Invocations)
    .Field("memory", &OnRequestAndResponse::Memory, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(InitObject,
    .Field("startDateTime", &InitObject::StartDateTime)
    .Field("morvikVersion", &InitObject::MorvikVersion)
    .Field("initDuration", &InitObject::InitDuration)
    .Field("invocations", &InitObject::Invocations))
TIVRAK_JSON_DESCRIBE(Data,
    .Field("onClientRequest", &Data::OnClientRequest, kOmitEmpty)
    .Field("onOriginRequest", &Data::OnOriginRequest, kOmitEmpty)
    .Field("onOriginResponse", &Data::OnOriginResponse, kOmitEmpty)
    .Field("onClientResponse", &Data::OnClientResponse, kOmitEmpty)
    .Field("responseProvider", &Data::ResponseProvider, kOmitEmpty)
    .Field("init", &Data::Init, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(ReportData, .Field("morvikId", &ReportData::MorvikID).Field("data", &ReportData::Data))
TIVRAK_JSON_DESCRIBE(GetReportResponse,
    .Field("reportId", &GetReportResponse::ReportID)
    .Field("name", &GetReportResponse::Name)
    .Field("description", &GetReportResponse::Description)
    .Field("start", &GetReportResponse::Start)
    .Field("end", &GetReportResponse::End)
    .Field("data", &GetReportResponse::Data))
TIVRAK_JSON_DESCRIBE(CreateSecureTokenRequest,
    .Field("acl", &CreateSecureTokenRequest::ACL, kOmitEmpty)
    .Field("expiry", &CreateSecureTokenRequest::Expiry, kOmitEmpty)
    .Field("hostname", &CreateSecureTokenRequest::Hostname, kOmitEmpty)
    .Field("network", &CreateSecureTokenRequest::Network, kOmitEmpty)
    .Field("propertyId", &CreateSecureTokenRequest::PropertyID, kOmitEmpty)
    .Field("url", &CreateSecureTokenRequest::URL, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(CreateSecureTokenResponse, .Field("tivrakMvxTrace", &CreateSecureTokenResponse::TivrakMVXTrace))
TIVRAK_JSON_DESCRIBE(ValidationIssue, .Field("type", &ValidationIssue::Type).Field("message", &ValidationIssue::Message))
TIVRAK_JSON_DESCRIBE(ValidateBundleResponse,
    .Field("errors", &ValidateBundleResponse::Errors)
    .Field("warnings", &ValidateBundleResponse::Warnings))

TIVRAK_JSON_DESCRIBE(Activation,
    .Field("accountId", &Activation::AccountID)
    .Field("activationId", &Activation::ActivationID)
    .Field("createdBy", &Activation::CreatedBy)
    .Field("createdTime", &Activation::CreatedTime)
    .Field("morvikId", &Activation::MorvikID)
    .Field("lastModifiedTime", &Activation::LastModifiedTime)
    .Field("network", &Activation::Network)
    .Field("status", &Activation::Status)
    .Field("version", &Activation::Version)
    .Field("note", &Activation::Note))
TIVRAK_JSON_DESCRIBE(Deactivation,
    .Field("morvikId", &Deactivation::MorvikID)
    .Field("version", &Deactivation::Version)
    .Field("deactivationId", &Deactivation::DeactivationID)
    .Field("accountId", &Deactivation::AccountID)
    .Field("status", &Deactivation::Status)
    .Field("network", &Deactivation::Network)
    .Field("note", &Deactivation::Note, kOmitEmpty)
    .Field("createdBy", &Deactivation::CreatedBy)
    .Field("createdTime", &Deactivation::CreatedTime)
    .Field("lastModifiedTime", &Deactivation::LastModifiedTime))
TIVRAK_JSON_DESCRIBE(ActivateVersion,
    .Field("autoPin", &ActivateVersion::AutoPin, kOmitEmpty)
    .Field("network", &ActivateVersion::Network)
    .Field("version", &ActivateVersion::Version)
    .Field("note", &ActivateVersion::Note, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(DeactivateVersion,
    .Field("network", &DeactivateVersion::Network)
    .Field("note", &DeactivateVersion::Note, kOmitEmpty)
    .Field("version", &DeactivateVersion::Version))
TIVRAK_JSON_DESCRIBE(ListActivationsResponse, .Field("activations", &ListActivationsResponse::Activations))
TIVRAK_JSON_DESCRIBE(ListDeactivationsResponse, .Field("deactivations", &ListDeactivationsResponse::Deactivations))
TIVRAK_JSON_DESCRIBE(ListContractsResponse, .Field("contractIds", &ListContractsResponse::ContractIDs))

TIVRAK_JSON_DESCRIBE(PellorInitializationStatus,
    .Field("accountStatus", &PellorInitializationStatus::AccountStatus)
    .Field("cpcode", &PellorInitializationStatus::CPCode)
    .Field("productionStatus", &PellorInitializationStatus::ProductionStatus)
    .Field("stagingStatus", &PellorInitializationStatus::StagingStatus))
TIVRAK_JSON_DESCRIBE(NamespaceRequest,
    .Field("namespace", &NamespaceRequest::Name)
    .Field("geoLocation", &NamespaceRequest::GeoLocation, kOmitEmpty)
    .Field("retentionInSeconds", &NamespaceRequest::Retention, kOmitEmpty)
    .Field("groupId", &NamespaceRequest::GroupID, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(Namespace,
    .Field("namespace", &Namespace::Name)
    .Field("geoLocation", &Namespace::GeoLocation)
    .Field("retentionInSeconds", &Namespace::Retention)
    .Field("groupId", &Namespace::GroupID))
TIVRAK_JSON_DESCRIBE(GetNamespaceResponse,
    .Field("namespace", &GetNamespaceResponse::Name)
    .Field("geoLocation", &GetNamespaceResponse::GeoLocation)
    .Field("retentionInSeconds", &GetNamespaceResponse::Retention)
    .Field("groupId", &GetNamespaceResponse::GroupID)
    .Field("scheduledDeleteTime", &GetNamespaceResponse::ScheduledDeleteTime)
    .Field("namespaceStatus", &GetNamespaceResponse::NamespaceStatus))
TIVRAK_JSON_DESCRIBE(UpdateNamespace,
    .Field("namespace", &UpdateNamespace::Name)
    .Field("retentionInSeconds", &UpdateNamespace::Retention)
    .Field("groupId", &UpdateNamespace::GroupID))
TIVRAK_JSON_DESCRIBE(ListPellorNamespacesResponse, .Field("namespaces", &ListPellorNamespacesResponse::Namespaces))
TIVRAK_JSON_DESCRIBE(DeletePellorNamespacesResponse,
    .Field("scheduledDeleteTime", &DeletePellorNamespacesResponse::ScheduledDeleteTime))
TIVRAK_JSON_DESCRIBE(ScheduledDeleteTimeRequest,
    .Field("scheduledDeleteTime", &ScheduledDeleteTimeRequest::ScheduledDeleteTime))
TIVRAK_JSON_DESCRIBE(ScheduledDeleteTimeResponse,
    .Field("scheduledDeleteTime", &ScheduledDeleteTimeResponse::ScheduledDeleteTime))
TIVRAK_JSON_DESCRIBE(RescheduleNamespaceDeleteResponse,
    .Embed(&RescheduleNamespaceDeleteResponse::ScheduledDeleteTime))

TIVRAK_JSON_DESCRIBE(CreatePellorAccessTokenRequest,
    .Field("allowOnProduction", &CreatePellorAccessTokenRequest::AllowOnProduction)
    .Field("allowOnStaging", &CreatePellorAccessTokenRequest::AllowOnStaging)
    .Field("name", &CreatePellorAccessTokenRequest::Name)
    .Field("namespacePermissions", &CreatePellorAccessTokenRequest::NamespacePermissions)
    .Field("restrictToMorvikIds", &CreatePellorAccessTokenRequest::RestrictToMorvikIDs))
TIVRAK_JSON_DESCRIBE(PellorAccessTokenDetails,
    .Field("allowOnProduction", &PellorAccessTokenDetails::AllowOnProduction)
    .Field("allowOnStaging", &PellorAccessTokenDetails::AllowOnStaging)
    .Field("cpcode", &PellorAccessTokenDetails::CPCode)
    .Field("expiry", &PellorAccessTokenDetails::Expiry)
    .Field("issueDate", &PellorAccessTokenDetails::IssueDate)
    .Field("latestRefreshDate", &PellorAccessTokenDetails::LatestRefreshDate)
    .Field("name", &PellorAccessTokenDetails::Name)
    .Field("namespacePermissions", &PellorAccessTokenDetails::NamespacePermissions)
    .Field("nextScheduledRefreshDate", &PellorAccessTokenDetails::NextScheduledRefreshDate)
    .Field("restrictToMorvikIds", &PellorAccessTokenDetails::RestrictToMorvikIDs)
    .Field("tokenActivationStatus", &PellorAccessTokenDetails::TokenActivationStatus)
    .Field("uuid", &PellorAccessTokenDetails::UUID))
TIVRAK_JSON_DESCRIBE(PellorAccessToken,
    .Field("expiry", &PellorAccessToken::Expiry)
    .Field("name", &PellorAccessToken::Name)
    .Field("uuid", &PellorAccessToken::UUID)
    .Field("tokenActivationStatus", &PellorAccessToken::TokenActivationStatus, kOmitEmpty)
    .Field("issueDate", &PellorAccessToken::IssueDate, kOmitEmpty)
    .Field("latestRefreshDate", &PellorAccessToken::LatestRefreshDate, kOmitEmpty)
    .Field("nextScheduledRefreshDate", &PellorAccessToken::NextScheduledRefreshDate, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(ListPellorAccessTokensResponse, .Field("tokens", &ListPellorAccessTokensResponse::Tokens))
TIVRAK_JSON_DESCRIBE(DeletePellorAccessTokenResponse,
    .Field("name", &DeletePellorAccessTokenResponse::Name)
    .Field("uuid", &DeletePellorAccessTokenResponse::UUID))

// ---- bundles ----

Bundle Bundle::Of(std::string bytes) { return Bundle{http::MakeBody(std::move(bytes))}; }

Result<std::string> Bundle::ReadAll() const {
  if (!Reader) return std::string();
  return http::ReadAll(*Reader);
}

// ---- validation ----
//
// Requests give their failing fields in the list form (Errors::Filter), except the three that
// the platform's block form reports (ParseValidationErrors).

namespace v = tivrak::validation;

namespace {

v::Rule Network(std::string_view a, std::string_view b) { return v::OneOf({a, b}); }
v::Rule KeyValueNetwork() { return Network("staging", "production"); }
v::Rule UpperNetwork() { return Network("STAGING", "PRODUCTION"); }
v::Rule Name32() { return v::Length(1, 32); }

// 0, or one day to ten years of 365 days.
v::Rule Retention(const std::optional<int64_t>& r) {
  return v::By([&r]() -> Status {
    if (!r) return Error::New("cannot be blank");
    if (*r == 0 || (*r >= 86400 && *r <= 315360000)) return Ok();
    return Error::New("a non zero value specified for retention period cannot be less than 86400 or more than 315360000");
  });
}
v::Rule GroupID(const std::optional<int64_t>& g) {
  return v::By([&g]() -> Status {
    if (!g) return Error::New("cannot be blank");
    if (*g < 0) return Error::New("cannot be less than 0");
    return Ok();
  });
}

// A UTC time as 2006-01-02T15:04:05.999Z writes it: the hour in one or two digits, an optional
// fraction after "." or ",", and a date that exists.
bool IsReportTime(std::string_view s) {
  static const re2::RE2 kForm(R"((\d{4})-(\d{2})-(\d{2})T(\d{1,2}):(\d{2}):(\d{2})([.,]\d+)?Z)");
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
  if (!re2::RE2::FullMatch(s, kForm, &y, &mo, &d, &h, &mi, &sec, static_cast<void*>(nullptr))) return false;
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (mo < 1 || mo > 12 || d < 1 || d > kDays[mo - 1] || h > 23 || mi > 59 || sec > 59) return false;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return !(mo == 2 && d == 29 && !leap);
}
v::Rule ReportTime(std::string_view value) {
  return v::StringRule(IsReportTime,
                       fmt::format("value '{}' is invalid. It must have format '2006-01-02T15:04:05.999Z'", value));
}

constexpr const char* kStatuses[] = {"success",          "genericError",         "unknownMorvikId",
                                     "unimplementedEventHandler", "runtimeError", "executionError",
                                     "timeoutError",     "resourceLimitHit",     "cpuTimeoutError",
                                     "wallTimeoutError", "initCpuTimeoutError",  "initWallTimeoutError"};
constexpr const char* kHandlers[] = {"onClientRequest", "onOriginRequest", "onOriginResponse", "onClientResponse",
                                     "responseProvider"};

// A filter that may be absent, but not empty, and must be one of `allowed`.
template <size_t N>
v::Errors::Map::value_type Filter(const char* key, const std::optional<std::string>& value,
                                  const char* const (&allowed)[N]) {
  std::vector<v::Choice> choices;
  std::vector<std::string> quoted;
  for (const char* a : allowed) {
    choices.emplace_back(a);
    quoted.push_back(fmt::format("'{}'", a));
  }
  const std::string message = fmt::format("value '{}' is invalid. Must be one of: {}", value.value_or(""),
                                          fmt::join(quoted, ", "));
  return {key, v::Validate(value, v::NilOrNotEmpty(), v::In(std::move(choices)).Error(message))};
}

template <typename R>
Status ReportRequest(const R& r, v::Errors errors) {
  errors.Set("Start", v::Validate(r.Start, v::Required(), ReportTime(r.Start)));
  errors.Set("End", v::Validate(r.End, ReportTime(r.End)));
  errors.Set("Morvik", v::Validate(r.Morvik, v::Required()));
  errors.entries().insert(Filter("Status", r.Status, kStatuses));
  errors.entries().insert(Filter("EventHandler", r.EventHandler, kHandlers));
  return errors.Filter();
}

// The body of an identity update or clone, reported under its own field names.
Status IdentityBody(const MorvikIDRequestBody& b, int64_t id) {
  return v::Errors{{"Name", v::Validate(b.Name, v::Required())},
                   {"GroupID", v::Validate(b.GroupID, v::Required())},
                   {"ResourceTierID", v::Validate(b.ResourceTierID, v::Required())},
                   {"MorvikID", v::Validate(id, v::Required())}}
      .Filter();
}

template <typename R>
Status IdAndVersion(const R& r) {
  return v::Errors{{"MorvikID", v::Validate(r.MorvikID, v::Required())},
                   {"Version", v::Validate(r.Version, v::Required())}}
      .Filter();
}
Status IdOnly(int64_t id) { return v::Errors{{"MorvikID", v::Validate(id, v::Required())}}.Filter(); }

}  // namespace

Status ValidateBundleRequest::Validate() const {
  return v::Errors{{"Bundle.Reader", v::Validate(Bundle.Reader, v::NotNil())}}.Filter();
}

Status GetMorvikIDRequest::Validate() const { return IdOnly(MorvikID); }
Status CreateMorvikIDRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Name, v::Required()), TIVRAK_VALIDATE(GroupID, v::Required()),
                   TIVRAK_VALIDATE(ResourceTierID, v::Required())}
      .Filter();
}
Status UpdateMorvikIDRequest::Validate() const { return IdentityBody(Body, MorvikID); }
Status GetMorvikVersionRequest::Validate() const { return IdAndVersion(*this); }
Status CreateMorvikVersionRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(MorvikID, v::Required()),
                   {"ContentBundle", v::Validate(ContentBundle.Reader, v::Required())}}
      .Filter();
}

Status ListEnvironmentsRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(MorvikID, v::Required())});
}
Status ListMorvikLocationsForEnvironmentRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{
      TIVRAK_VALIDATE(MorvikID, v::Required()),
      TIVRAK_VALIDATE(WorkspaceName, v::Required()),
      TIVRAK_VALIDATE(EnvironmentName, v::Required()),
      TIVRAK_VALIDATE(EnvironmentVersion, v::Required(), v::Min(0)),
  });
}
Status ListResourceTiersRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(ContractID, v::Required())}.Filter();
}
Status GetPermissionGroupRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(GroupID, v::Required())}.Filter();
}
Status ListPropertiesRequest::Validate() const { return IdOnly(MorvikID); }

tivrak::Status GetSummaryReportRequest::Validate() const { return ReportRequest(*this, {}); }
tivrak::Status GetReportRequest::Validate() const {
  return ReportRequest(*this, v::Errors{TIVRAK_VALIDATE(ReportID, v::Required(), v::Min(2))});
}

Status CreateSecureTokenRequest::Validate() const {
  const std::string either = "To create an authentication token, provide either the hostname, or the propertyId";
  return v::Errors{
      TIVRAK_VALIDATE(ACL, v::When(!URL.empty(), {v::Empty().Error("If you specify an acl don't specify a url.")})),
      TIVRAK_VALIDATE(Expiry, v::Min(1), v::Max(720)),
      TIVRAK_VALIDATE(Hostname, v::When(PropertyID.empty(), {v::Required().Error(either)})),
      TIVRAK_VALIDATE(Network, v::OneOf({"STAGING", "PRODUCTION"})
                                   .Error("value '{{.value}}' is invalid. Must be one of: 'STAGING', 'PRODUCTION' "
                                          "or '' (empty)")),
      TIVRAK_VALIDATE(PropertyID, v::When(Hostname.empty(), {v::Required().Error(either)})),
      TIVRAK_VALIDATE(URL, v::When(!ACL.empty(), {v::Empty().Error(" If you specify a url don't specify an acl")})),
  }
      .Filter();
}

tivrak::Status ActivateVersion::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Network, v::Required(), UpperNetwork()), TIVRAK_VALIDATE(Version, v::Required())}
      .Filter();
}
tivrak::Status DeactivateVersion::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Network, v::Required(), UpperNetwork()), TIVRAK_VALIDATE(Version, v::Required())}
      .Filter();
}
Status ListActivationsRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(MorvikID, v::Required()), TIVRAK_VALIDATE(Network, UpperNetwork())}.Filter();
}
Status GetActivationRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(MorvikID, v::Required()), TIVRAK_VALIDATE(ActivationID, v::Required())}.Filter();
}
Status ActivateVersionRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(MorvikID, v::Required()), TIVRAK_VALIDATE(ActivateVersion)}.Filter();
}
Status ListDeactivationsRequest::Validate() const { return IdOnly(MorvikID); }
Status DeactivateVersionRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(MorvikID, v::Required()), TIVRAK_VALIDATE(DeactivateVersion)}.Filter();
}
Status GetDeactivationRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(MorvikID, v::Required()), TIVRAK_VALIDATE(DeactivationID, v::Required())}
      .Filter();
}

Status ListPellorNamespacesRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Network, v::Required(), KeyValueNetwork())}.Filter();
}
Status GetPellorNamespaceRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Network, v::Required(), KeyValueNetwork()),
                   TIVRAK_VALIDATE(Name, v::Required(), Name32())}
      .Filter();
}
Status CreatePellorNamespaceRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Network, v::Required(), KeyValueNetwork()),
                   {"Name", v::Validate(Namespace.Name, v::Required(), Name32())},
                   {"Retention", v::Validate(Namespace.Retention, Retention(Namespace.Retention))},
                   {"GroupID", v::Validate(Namespace.GroupID, GroupID(Namespace.GroupID))}}
      .Filter();
}
Status UpdatePellorNamespaceRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Network, v::Required(), KeyValueNetwork()),
                   {"Name", v::Validate(Namespace.Name, v::Required(), Name32())},
                   {"Retention", v::Validate(Namespace.Retention, Retention(Namespace.Retention))},
                   {"GroupID", v::Validate(Namespace.GroupID, GroupID(Namespace.GroupID))}}
      .Filter();
}
Status DeletePellorNamespaceRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Network, v::Required(), KeyValueNetwork()),
                   TIVRAK_VALIDATE(Name, v::Required(), Name32())}
      .Filter();
}
Status RescheduleNamespaceDeleteRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Network, v::Required(), KeyValueNetwork()),
                   TIVRAK_VALIDATE(Name, v::Required(), Name32()), TIVRAK_VALIDATE(Body, v::Required())}
      .Filter();
}

Status ListGroupsWithinNamespaceRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{TIVRAK_VALIDATE(Network, v::Required()), TIVRAK_VALIDATE(NamespaceID, v::Required())});
}
Status ItemsRequestParams::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Network, v::Required(), KeyValueNetwork()),
                   TIVRAK_VALIDATE(NamespaceID, v::Required()), TIVRAK_VALIDATE(GroupID, v::Required())}
      .Filter();
}
Status ListItemsRequest::Validate() const { return v::Errors{TIVRAK_VALIDATE(ItemsRequestParams)}.Filter(); }
Status GetItemRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(ItemID, v::Required()), TIVRAK_VALIDATE(ItemsRequestParams)}.Filter();
}
Status UpsertItemRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(ItemID, v::Required()), TIVRAK_VALIDATE(ItemData, v::Required()),
                   TIVRAK_VALIDATE(ItemsRequestParams)}
      .Filter();
}

Status CreatePellorAccessTokenRequest::Validate() const {
  const std::string either = "at least one of AllowOnProduction or AllowOnStaging has to be provided";
  std::vector<std::string> names;
  for (const auto& [name, _] : NamespacePermissions) names.push_back(name);
  return v::Errors{
      TIVRAK_VALIDATE(AllowOnProduction, v::When(!AllowOnStaging, {v::Required().Error(either)})),
      TIVRAK_VALIDATE(AllowOnStaging, v::When(!AllowOnProduction, {v::Required().Error(either)})),
      TIVRAK_VALIDATE(Name, v::Required(), Name32()),
      {"NamespacePermissions.Names", v::Validate(names, v::Required(), v::Each({v::Required()}))},
      TIVRAK_VALIDATE(NamespacePermissions, v::Required(),
                      v::Each({v::Required(), v::Each({v::Required(), v::In({"r", "w", "d"})})})),
  }
      .Filter();
}
Status GetPellorAccessTokenRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(TokenName, v::Required(), Name32())}.Filter();
}

}  // namespace tivrak::apiclient::morviks
