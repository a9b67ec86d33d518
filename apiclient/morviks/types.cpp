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
                     .Fields(TIVRAK_JSON_MEMBERS(MorvikId, Name, AccountID, GroupID, ResourceTierID))
                         .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(SourceMorvikID))
                         .Fields(TIVRAK_JSON_MEMBERS(CreatedBy, CreatedTime, LastModifiedBy,
                                                     LastModifiedTime)))
TIVRAK_JSON_DESCRIBE(MorvikIDRequestBody, .Fields(TIVRAK_JSON_MEMBERS(Name, GroupID, ResourceTierID)))
TIVRAK_JSON_DESCRIBE(MorvikVersion, .Fields(TIVRAK_JSON_MEMBERS(MorvikID, Version, AccountID, Checksum,
                                                                SequenceNumber, CreatedBy, CreatedTime)))
TIVRAK_JSON_DESCRIBE(ListMorviksIDResponse, .Field("morvikIds", &ListMorviksIDResponse::Morviks))
TIVRAK_JSON_DESCRIBE(ListMorvikVersionsResponse, .Field("versions", &ListMorvikVersionsResponse::MorvikVersions))
TIVRAK_JSON_DESCRIBE(CreateMorvikIDRequest, .Fields(TIVRAK_JSON_MEMBERS(Name, GroupID, ResourceTierID)))

TIVRAK_JSON_DESCRIBE(Environment,
                     .Fields(TIVRAK_JSON_MEMBERS(EnvironmentName, EnvironmentDisplayName, ProfileType,
                                                 WorkspaceName, WorkspaceDisplayName, LatestVersion))
                         .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(StagingVersion, StagingVersionLink,
                                                                 ProductionVersion, ProductionVersionLink,
                                                                 DevTestVersion, DevTestVersionLink)))
TIVRAK_JSON_DESCRIBE(ListEnvironmentsResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(LimitedAccessToEnvironments, Environments)))
TIVRAK_JSON_DESCRIBE(MorvikLocation, .Fields(TIVRAK_JSON_MEMBERS(Location, ContinueOnError)))
TIVRAK_JSON_DESCRIBE(ListMorvikLocationsForEnvironmentResponse, .Fields(TIVRAK_JSON_MEMBERS(Locations)))
TIVRAK_JSON_DESCRIBE(MorvikLimit, .Fields(TIVRAK_JSON_MEMBERS(LimitName, LimitValue, LimitUnit)))
TIVRAK_JSON_DESCRIBE(ResourceTier, .Field("resourceTierId", &ResourceTier::ID)
                                       .Field("resourceTierName", &ResourceTier::Name)
                                       .Fields(TIVRAK_JSON_MEMBERS(MorvikLimits)))
TIVRAK_JSON_DESCRIBE(ListResourceTiersResponse, .Fields(TIVRAK_JSON_MEMBERS(ResourceTiers)))
TIVRAK_JSON_DESCRIBE(PermissionGroup, .Field("groupId", &PermissionGroup::ID)
                                          .Field("groupName", &PermissionGroup::Name)
                                          .Fields(TIVRAK_JSON_MEMBERS(Capabilities)))
TIVRAK_JSON_DESCRIBE(ListPermissionGroupsResponse, .Field("groups", &ListPermissionGroupsResponse::PermissionGroups))
TIVRAK_JSON_DESCRIBE(Property,
                     .Field("propertyId", &Property::ID)
                         .Field("propertyName", &Property::Name)
                         .Fields(TIVRAK_JSON_MEMBERS(StagingVersion, ProductionVersion, LatestVersion)))
TIVRAK_JSON_DESCRIBE(ListPropertiesResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(Properties, LimitedAccessToProperties)))

TIVRAK_JSON_DESCRIBE(ReportResponse, .Fields(TIVRAK_JSON_MEMBERS(ReportID, Name, Description, Unavailable)))
TIVRAK_JSON_DESCRIBE(ListReportsResponse, .Fields(TIVRAK_JSON_MEMBERS(Reports)))
TIVRAK_JSON_DESCRIBE(Summary, .Fields(TIVRAK_JSON_MEMBERS(Avg, Min, Max)))
TIVRAK_JSON_DESCRIBE(Total, .Field("total", &Total::Count))
TIVRAK_JSON_DESCRIBE(DataSummary, .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Memory, Successes, InitDuration,
                                                                          ExecDuration, Errors, Invocations)))
TIVRAK_JSON_DESCRIBE(GetSummaryReportResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(ReportID, Name, Description, Start, End, Data))
                         .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Unavailable)))
TIVRAK_JSON_DESCRIBE(OnRequestAndResponse, .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Status))
                                               .Fields(TIVRAK_JSON_MEMBERS(StartDateTime, MorvikVersion))
                                               .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(ExecDuration))
                                               .Fields(TIVRAK_JSON_MEMBERS(Invocations))
                                               .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Memory)))
TIVRAK_JSON_DESCRIBE(InitObject,
                     .Fields(TIVRAK_JSON_MEMBERS(StartDateTime, MorvikVersion, InitDuration, Invocations)))
TIVRAK_JSON_DESCRIBE(Data, .Fields(kOmitEmpty,
                                   TIVRAK_JSON_MEMBERS(OnClientRequest, OnOriginRequest, OnOriginResponse,
                                                       OnClientResponse, ResponseProvider, Init)))
TIVRAK_JSON_DESCRIBE(ReportData, .Fields(TIVRAK_JSON_MEMBERS(MorvikID, Data)))
TIVRAK_JSON_DESCRIBE(GetReportResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(ReportID, Name, Description, Start, End, Data)))
TIVRAK_JSON_DESCRIBE(CreateSecureTokenRequest,
                     .Fields(kOmitEmpty,
                             TIVRAK_JSON_MEMBERS(ACL, Expiry, Hostname, Network, PropertyID, URL)))
TIVRAK_JSON_DESCRIBE(CreateSecureTokenResponse, .Field("tivrakMvxTrace", &CreateSecureTokenResponse::TivrakMVXTrace))
TIVRAK_JSON_DESCRIBE(ValidationIssue, .Fields(TIVRAK_JSON_MEMBERS(Type, Message)))
TIVRAK_JSON_DESCRIBE(ValidateBundleResponse, .Fields(TIVRAK_JSON_MEMBERS(Errors, Warnings)))

TIVRAK_JSON_DESCRIBE(Activation,
                     .Fields(TIVRAK_JSON_MEMBERS(AccountID, ActivationID, CreatedBy, CreatedTime, MorvikID,
                                                 LastModifiedTime, Network, Status, Version, Note)))
TIVRAK_JSON_DESCRIBE(Deactivation, .Fields(TIVRAK_JSON_MEMBERS(MorvikID, Version, DeactivationID, AccountID,
                                                               Status, Network))
                                       .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Note))
                                       .Fields(TIVRAK_JSON_MEMBERS(CreatedBy, CreatedTime, LastModifiedTime)))
TIVRAK_JSON_DESCRIBE(ActivateVersion, .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(AutoPin))
                                          .Fields(TIVRAK_JSON_MEMBERS(Network, Version))
                                          .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Note)))
TIVRAK_JSON_DESCRIBE(DeactivateVersion, .Fields(TIVRAK_JSON_MEMBERS(Network))
                                            .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Note))
                                            .Fields(TIVRAK_JSON_MEMBERS(Version)))
TIVRAK_JSON_DESCRIBE(ListActivationsResponse, .Fields(TIVRAK_JSON_MEMBERS(Activations)))
TIVRAK_JSON_DESCRIBE(ListDeactivationsResponse, .Fields(TIVRAK_JSON_MEMBERS(Deactivations)))
TIVRAK_JSON_DESCRIBE(ListContractsResponse, .Field("contractIds", &ListContractsResponse::ContractIDs))

TIVRAK_JSON_DESCRIBE(PellorInitializationStatus,
                     .Fields(TIVRAK_JSON_MEMBERS(AccountStatus))
                         .Field("cpcode", &PellorInitializationStatus::CPCode)
                         .Fields(TIVRAK_JSON_MEMBERS(ProductionStatus, StagingStatus)))
TIVRAK_JSON_DESCRIBE(NamespaceRequest,
                     .Field("namespace", &NamespaceRequest::Name)
                         .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(GeoLocation))
                         .Field("retentionInSeconds", &NamespaceRequest::Retention, kOmitEmpty)
                         .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(GroupID)))
TIVRAK_JSON_DESCRIBE(Namespace, .Field("namespace", &Namespace::Name)
                                    .Fields(TIVRAK_JSON_MEMBERS(GeoLocation))
                                    .Field("retentionInSeconds", &Namespace::Retention)
                                    .Fields(TIVRAK_JSON_MEMBERS(GroupID)))
TIVRAK_JSON_DESCRIBE(GetNamespaceResponse,
                     .Field("namespace", &GetNamespaceResponse::Name)
                         .Fields(TIVRAK_JSON_MEMBERS(GeoLocation))
                         .Field("retentionInSeconds", &GetNamespaceResponse::Retention)
                         .Fields(TIVRAK_JSON_MEMBERS(GroupID, ScheduledDeleteTime, NamespaceStatus)))
TIVRAK_JSON_DESCRIBE(UpdateNamespace, .Field("namespace", &UpdateNamespace::Name)
                                          .Field("retentionInSeconds", &UpdateNamespace::Retention)
                                          .Fields(TIVRAK_JSON_MEMBERS(GroupID)))
TIVRAK_JSON_DESCRIBE(ListPellorNamespacesResponse, .Fields(TIVRAK_JSON_MEMBERS(Namespaces)))
TIVRAK_JSON_DESCRIBE(DeletePellorNamespacesResponse, .Fields(TIVRAK_JSON_MEMBERS(ScheduledDeleteTime)))
TIVRAK_JSON_DESCRIBE(ScheduledDeleteTimeRequest, .Fields(TIVRAK_JSON_MEMBERS(ScheduledDeleteTime)))
TIVRAK_JSON_DESCRIBE(ScheduledDeleteTimeResponse, .Fields(TIVRAK_JSON_MEMBERS(ScheduledDeleteTime)))
TIVRAK_JSON_DESCRIBE(RescheduleNamespaceDeleteResponse,
    .Embed(&RescheduleNamespaceDeleteResponse::ScheduledDeleteTime))

TIVRAK_JSON_DESCRIBE(CreatePellorAccessTokenRequest,
                     .Fields(TIVRAK_JSON_MEMBERS(AllowOnProduction, AllowOnStaging, Name,
                                                 NamespacePermissions))
                         .Field("restrictToMorvikIds", &CreatePellorAccessTokenRequest::RestrictToMorvikIDs))
TIVRAK_JSON_DESCRIBE(PellorAccessTokenDetails,
                     .Fields(TIVRAK_JSON_MEMBERS(AllowOnProduction, AllowOnStaging))
                         .Field("cpcode", &PellorAccessTokenDetails::CPCode)
                         .Fields(TIVRAK_JSON_MEMBERS(Expiry, IssueDate, LatestRefreshDate, Name,
                                                     NamespacePermissions, NextScheduledRefreshDate))
                         .Field("restrictToMorvikIds", &PellorAccessTokenDetails::RestrictToMorvikIDs)
                         .Fields(TIVRAK_JSON_MEMBERS(TokenActivationStatus))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(UUID)))
TIVRAK_JSON_DESCRIBE(PellorAccessToken,
                     .Fields(TIVRAK_JSON_MEMBERS(Expiry, Name))
                         .SnakeFields(TIVRAK_JSON_MEMBERS(UUID))
                         .Fields(kOmitEmpty,
                                 TIVRAK_JSON_MEMBERS(TokenActivationStatus, IssueDate, LatestRefreshDate,
                                                     NextScheduledRefreshDate)))
TIVRAK_JSON_DESCRIBE(ListPellorAccessTokensResponse, .Fields(TIVRAK_JSON_MEMBERS(Tokens)))
TIVRAK_JSON_DESCRIBE(DeletePellorAccessTokenResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(Name)).SnakeFields(TIVRAK_JSON_MEMBERS(UUID)))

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
Status Retention(const std::optional<int64_t>& r) {
  const std::string outside =
      "a non zero value specified for retention period cannot be less than 86400 or more than 315360000";
  return v::Validate(r, v::NotNil().Error("cannot be blank"), v::Min(86400).Error(outside),
                     v::Max(315360000).Error(outside));
}
Status GroupID(const std::optional<int64_t>& g) {
  return v::Validate(g, v::NotNil().Error("cannot be blank"), v::Min(0).Error("cannot be less than 0"));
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
                   {"Retention", Retention(Namespace.Retention)},
                   {"GroupID", GroupID(Namespace.GroupID)}}
      .Filter();
}
Status UpdatePellorNamespaceRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(Network, v::Required(), KeyValueNetwork()),
                   {"Name", v::Validate(Namespace.Name, v::Required(), Name32())},
                   {"Retention", Retention(Namespace.Retention)},
                   {"GroupID", GroupID(Namespace.GroupID)}}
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
