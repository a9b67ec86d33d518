#include "apiclient/cloudaccess/types.h"

#include "base/validate.h"

namespace tivrak::apiclient::cloudaccess {

TIVRAK_JSON_DESCRIBE(SecureNetwork, .Field("additionalCdn", &SecureNetwork::AdditionalCDN, json::kOmitEmpty)
                                        .Fields(TIVRAK_JSON_MEMBERS(SecurityNetwork)))
TIVRAK_JSON_DESCRIBE(Credentials, .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(CloudAccessKeyID))
                                      .Fields(TIVRAK_JSON_MEMBERS(CloudSecretAccessKey)))
TIVRAK_JSON_DESCRIBE(KeyLink,
                     .Field("accessKeyUid", &KeyLink::AccessKeyUID).Fields(TIVRAK_JSON_MEMBERS(Link)))
TIVRAK_JSON_DESCRIBE(
    KeyVersion, .Field("accessKeyUid", &KeyVersion::AccessKeyUID).Fields(TIVRAK_JSON_MEMBERS(Link, Version)))
TIVRAK_JSON_DESCRIBE(RequestInformation,
                     .Fields(TIVRAK_JSON_MEMBERS(AccessKeyName, AuthenticationMethod, ContractID, GroupID))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(NetworkConfiguration)))
TIVRAK_JSON_DESCRIBE(Group, .Field("contractIds", &Group::ContractIDs)
                                .Fields(TIVRAK_JSON_MEMBERS(GroupID))
                                .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(GroupName)))
TIVRAK_JSON_DESCRIBE(AccessKeyResponse,
                     .Field("accessKeyUid", &AccessKeyResponse::AccessKeyUID)
                         .Fields(TIVRAK_JSON_MEMBERS(AccessKeyName, AuthenticationMethod))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(NetworkConfiguration))
                         .Fields(TIVRAK_JSON_MEMBERS(LatestVersion, Groups, CreatedBy, CreatedTime))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Note)))
TIVRAK_JSON_DESCRIBE(AccessKeyVersion,
                     .Field("accessKeyUid", &AccessKeyVersion::AccessKeyUID)
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(CloudAccessKeyID))
                         .Fields(TIVRAK_JSON_MEMBERS(CreatedBy, CreatedTime, DeploymentStatus, Version))
                         .Field("versionGuid", &AccessKeyVersion::VersionGUID))
TIVRAK_JSON_DESCRIBE(AssociatedProperty,
                     .Fields(TIVRAK_JSON_MEMBERS(PropertyID, PropertyName))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(StagingVersion, ProductionVersion)))
TIVRAK_JSON_DESCRIBE(AssociatedEnvironment,
                     .Fields(TIVRAK_JSON_MEMBERS(WorkspaceName, WorkspaceDisplayName, EnvironmentName,
                                                 EnvironmentDisplayName))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(StagingVersion, ProductionVersion)))
TIVRAK_JSON_DESCRIBE(UsageAssociations, .Fields(TIVRAK_JSON_MEMBERS(Properties, Environments)))
TIVRAK_JSON_DESCRIBE(Property,
                     .Field("accessKeyUid", &Property::AccessKeyUID)
                         .Fields(TIVRAK_JSON_MEMBERS(Version, PropertyID, PropertyName))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(ProductionVersion, StagingVersion)))

TIVRAK_JSON_DESCRIBE(CreateAccessKeyRequest,
                     .Fields(TIVRAK_JSON_MEMBERS(AccessKeyName, AuthenticationMethod, ContractID, Credentials,
                                                 GroupID, NetworkConfiguration)))
TIVRAK_JSON_DESCRIBE(UpdateAccessKeyRequest, .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(AccessKeyName)))
TIVRAK_JSON_DESCRIBE(CreateAccessKeyVersionRequestBody,
                     .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(CloudAccessKeyID))
                         .Fields(TIVRAK_JSON_MEMBERS(CloudSecretAccessKey)))

TIVRAK_JSON_DESCRIBE(CreateAccessKeyResponse, .Fields(TIVRAK_JSON_MEMBERS(RequestID, RetryAfter)))
TIVRAK_JSON_DESCRIBE(CreateAccessKeyVersionResponse, .Fields(TIVRAK_JSON_MEMBERS(RequestID, RetryAfter)))
TIVRAK_JSON_DESCRIBE(GetAccessKeyStatusResponse,
                     .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(AccessKey, AccessKeyVersion))
                         .Fields(TIVRAK_JSON_MEMBERS(ProcessingStatus))
                         .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Request))
                         .Fields(TIVRAK_JSON_MEMBERS(RequestDate, RequestID, RequestedBy)))
TIVRAK_JSON_DESCRIBE(GetAccessKeyVersionStatusResponse,
                     .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(AccessKeyVersion))
                         .Fields(TIVRAK_JSON_MEMBERS(ProcessingStatus, RequestDate, RequestedBy)))
TIVRAK_JSON_DESCRIBE(ListAccessKeysResponse, .Fields(TIVRAK_JSON_MEMBERS(AccessKeys)))
TIVRAK_JSON_DESCRIBE(UpdateAccessKeyResponse, .Field("accessKeyUid", &UpdateAccessKeyResponse::AccessKeyUID)
                                                  .Fields(TIVRAK_JSON_MEMBERS(AccessKeyName)))
TIVRAK_JSON_DESCRIBE(ListAccessKeyVersionsResponse, .Fields(TIVRAK_JSON_MEMBERS(AccessKeyVersions)))
TIVRAK_JSON_DESCRIBE(GetAccessKeyVersionAssociationsResponse,
                     .Field("accessKeyUid", &GetAccessKeyVersionAssociationsResponse::AccessKeyUID)
                         .Fields(TIVRAK_JSON_MEMBERS(Version, Associations)))
TIVRAK_JSON_DESCRIBE(LookupPropertiesResponse, .Fields(TIVRAK_JSON_MEMBERS(Properties)))
TIVRAK_JSON_DESCRIBE(GetAsyncPropertiesLookupIDResponse, .Fields(TIVRAK_JSON_MEMBERS(LookupID, RetryAfter)))
TIVRAK_JSON_DESCRIBE(PerformAsyncPropertiesLookupResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(LookupID, LookupStatus, Properties)))

// ---- validation ----

namespace v = tivrak::validation;

namespace {

bool WithoutKeyID(const std::string& method) {
  return method == kAuthQueueIt.str() || method == kAuthCloudinary.str();
}

}  // namespace

Status SecureNetwork::Validate() const {
  return v::ParseValidationErrors(v::Errors{
      TIVRAK_VALIDATE(SecurityNetwork, v::In({"ENHANCED_TLS", "STANDARD_TLS"})),
      TIVRAK_VALIDATE(AdditionalCDN, v::In({"CHINA_CDN", "RUSSIA_CDN"})),
  });
}

// The members are checked flat, and the network is not held to its own value lists: the API
// judges those.
Status CreateAccessKeyRequest::Validate() const {
  const bool qelt = AuthenticationMethod == kAuthQelt.str();
  const bool no_key_id = WithoutKeyID(AuthenticationMethod);
  return v::ParseValidationErrors(v::Errors{
      TIVRAK_VALIDATE(AccessKeyName, v::Required()),
      TIVRAK_VALIDATE(AuthenticationMethod, v::Required(),
                      v::In({kAuthAWS, kAuthGoogle, kAuthZeqor, kAuthCloudinary, kAuthQueueIt, kAuthQelt})),
      TIVRAK_VALIDATE(ContractID, v::Required()),
      {"CloudAccessKeyID",
       v::Validate(Credentials.CloudAccessKeyID, v::When(!no_key_id, {v::Required()}),
                   v::When(qelt, {v::Length(1, 8)}))},
      {"CloudSecretAccessKey",
       v::Validate(Credentials.CloudSecretAccessKey, v::Required(), v::When(qelt, {v::Length(32, 64)}))},
      TIVRAK_VALIDATE(GroupID, v::Required()),
      {"SecurityNetwork", v::Validate(NetworkConfiguration.SecurityNetwork, v::Required())},
      {"AdditionalCDN", v::Validate(NetworkConfiguration.AdditionalCDN, v::When(no_key_id, {v::Nil()}))},
  });
}

Status GetAccessKeyStatusRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(RequestID, v::Required())});
}
Status AccessKeyRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(AccessKeyUID, v::Required())});
}
Status UpdateAccessKeyRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(AccessKeyName, v::Required(), v::Length(1, 50))});
}
Status UpdateAccessKeyArgs::Validate() const {
  TIVRAK_RETURN_IF_ERROR(Key.Validate());
  return Request.Validate();
}
Status KeyVersionRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{TIVRAK_VALIDATE(AccessKeyUID, v::Required()), TIVRAK_VALIDATE(Version, v::Required())});
}
Status PerformAsyncPropertiesLookupRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(LookupID, v::Required())});
}
Status CreateAccessKeyVersionRequestBody::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(CloudSecretAccessKey, v::Required())});
}
// The body's own text, one line per member, follows its key.
Status CreateAccessKeyVersionRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{TIVRAK_VALIDATE(AccessKeyUID, v::Required()), {"Body", Body.Validate()}});
}

}  // namespace tivrak::apiclient::cloudaccess
