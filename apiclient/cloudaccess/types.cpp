#include "apiclient/cloudaccess/types.h"

#include "base/validate.h"

namespace tivrak::apiclient::cloudaccess {

TIVRAK_JSON_DESCRIBE(SecureNetwork,
    .Field("additionalCdn", &SecureNetwork::AdditionalCDN, json::kOmitEmpty)
    .Field("securityNetwork", &SecureNetwork::SecurityNetwork))
TIVRAK_JSON_DESCRIBE(Credentials,
    .Field("cloudAccessKeyId", &Credentials::CloudAccessKeyID, json::kOmitEmpty)
    .Field("cloudSecretAccessKey", &Credentials::CloudSecretAccessKey))
TIVRAK_JSON_DESCRIBE(KeyLink,
    .Field("accessKeyUid", &KeyLink::AccessKeyUID)
    .Field("link", &KeyLink::Link))
TIVRAK_JSON_DESCRIBE(KeyVersion,
    .Field("accessKeyUid", &KeyVersion::AccessKeyUID)
    .Field("link", &KeyVersion::Link)
    .Field("version", &KeyVersion::Version))
TIVRAK_JSON_DESCRIBE(RequestInformation,
    .Field("accessKeyName", &RequestInformation::AccessKeyName)
    .Field("authenticationMethod", &RequestInformation::AuthenticationMethod)
    .Field("contractId", &RequestInformation::ContractID)
    .Field("groupId", &RequestInformation::GroupID)
    .Field("networkConfiguration", &RequestInformation::NetworkConfiguration, json::kOmitEmpty))
TIVRAK_JSON_DESCRIBE(Group,
    .Field("contractIds", &Group::ContractIDs)
    .Field("groupId", &Group::GroupID)
    .Field("groupName", &Group::GroupName, json::kOmitEmpty))
TIVRAK_JSON_DESCRIBE(AccessKeyResponse,
    .Field("accessKeyUid", &AccessKeyResponse::AccessKeyUID)
    .Field("accessKeyName", &AccessKeyResponse::AccessKeyName)
    .Field("authenticationMethod", &AccessKeyResponse::AuthenticationMethod)
    .Field("networkConfiguration", &AccessKeyResponse::NetworkConfiguration, json::kOmitEmpty)
    .Field("latestVersion", &AccessKeyResponse::LatestVersion)
    .Field("groups", &AccessKeyResponse::Groups)
    .Field("createdBy", &AccessKeyResponse::CreatedBy)
    .Field("createdTime", &AccessKeyResponse::CreatedTime)
    .Field("note", &AccessKeyResponse::Note, json::kOmitEmpty))
TIVRAK_JSON_DESCRIBE(AccessKeyVersion,
    .Field("accessKeyUid", &AccessKeyVersion::AccessKeyUID)
    .Field("cloudAccessKeyId", &AccessKeyVersion::CloudAccessKeyID, json::kOmitEmpty)
    .Field("createdBy", &AccessKeyVersion::CreatedBy)
    .Field("createdTime", &AccessKeyVersion::CreatedTime)
    .Field("deploymentStatus", &AccessKeyVersion::DeploymentStatus)
    .Field("version", &AccessKeyVersion::Version)
    .Field("versionGuid", &AccessKeyVersion::VersionGUID))
TIVRAK_JSON_DESCRIBE(AssociatedProperty,
    .Field("propertyId", &AssociatedProperty::PropertyID)
    .Field("propertyName", &AssociatedProperty::PropertyName)
    .Field("stagingVersion", &AssociatedProperty::StagingVersion, json::kOmitEmpty)
    .Field("productionVersion", &AssociatedProperty::ProductionVersion, json::kOmitEmpty))
TIVRAK_JSON_DESCRIBE(AssociatedEnvironment,
    .Field("workspaceName", &AssociatedEnvironment::WorkspaceName)
    .Field("workspaceDisplayName", &AssociatedEnvironment::WorkspaceDisplayName)
    .Field("environmentName", &AssociatedEnvironment::EnvironmentName)
    .Field("environmentDisplayName", &AssociatedEnvironment::EnvironmentDisplayName)
    .Field("stagingVersion", &AssociatedEnvironment::StagingVersion, json::kOmitEmpty)
    .Field("productionVersion", &AssociatedEnvironment::ProductionVersion, json::kOmitEmpty))
TIVRAK_JSON_DESCRIBE(UsageAssociations,
    .Field("properties", &UsageAssociations::Properties)
    .Field("environments", &UsageAssociations::Environments))
TIVRAK_JSON_DESCRIBE(Property,
    .Field("accessKeyUid", &Property::AccessKeyUID)
    .Field("version", &Property::Version)
    .Field("propertyId", &Property::PropertyID)
    .Field("propertyName", &Property::PropertyName)
    .Field("productionVersion", &Property::ProductionVersion, json::kOmitEmpty)
    .Field("stagingVersion", &Property::StagingVersion, json::kOmitEmpty))

TIVRAK_JSON_DESCRIBE(CreateAccessKeyRequest,
    .Field("accessKeyName", &CreateAccessKeyRequest::AccessKeyName)
    .Field("authenticationMethod", &CreateAccessKeyRequest::AuthenticationMethod)
    .Field("contractId", &CreateAccessKeyRequest::ContractID)
    .Field("credentials", &CreateAccessKeyRequest::Credentials)
    .Field("groupId", &CreateAccessKeyRequest::GroupID)
    .Field("networkConfiguration", &CreateAccessKeyRequest::NetworkConfiguration))
TIVRAK_JSON_DESCRIBE(UpdateAccessKeyRequest,
    .Field("accessKeyName", &UpdateAccessKeyRequest::AccessKeyName, json::kOmitEmpty))
TIVRAK_JSON_DESCRIBE(CreateAccessKeyVersionRequestBody,
    .Field("cloudAccessKeyId", &CreateAccessKeyVersionRequestBody::CloudAccessKeyID, json::kOmitEmpty)
    .Field("cloudSecretAccessKey", &CreateAccessKeyVersionRequestBody::CloudSecretAccessKey))

TIVRAK_JSON_DESCRIBE(CreateAccessKeyResponse,
    .Field("requestId", &CreateAccessKeyResponse::RequestID)
    .Field("retryAfter", &CreateAccessKeyResponse::RetryAfter))
TIVRAK_JSON_DESCRIBE(CreateAccessKeyVersionResponse,
    .Field("requestId", &CreateAccessKeyVersionResponse::RequestID)
    .Field("retryAfter", &CreateAccessKeyVersionResponse::RetryAfter))
TIVRAK_JSON_DESCRIBE(GetAccessKeyStatusResponse,
    .Field("accessKey", &GetAccessKeyStatusResponse::AccessKey, json::kOmitEmpty)
    .Field("accessKeyVersion", &GetAccessKeyStatusResponse::AccessKeyVersion, json::kOmitEmpty)
    .Field("processingStatus", &GetAccessKeyStatusResponse::ProcessingStatus)
    .Field("request", &GetAccessKeyStatusResponse::Request, json::kOmitEmpty)
    .Field("requestDate", &GetAccessKeyStatusResponse::RequestDate)
    .Field("requestId", &GetAccessKeyStatusResponse::RequestID)
    .Field("requestedBy", &GetAccessKeyStatusResponse::RequestedBy))
TIVRAK_JSON_DESCRIBE(GetAccessKeyVersionStatusResponse,
    .Field("accessKeyVersion", &GetAccessKeyVersionStatusResponse::AccessKeyVersion, json::kOmitEmpty)
    .Field("processingStatus", &GetAccessKeyVersionStatusResponse::ProcessingStatus)
    .Field("requestDate", &GetAccessKeyVersionStatusResponse::RequestDate)
    .Field("requestedBy", &GetAccessKeyVersionStatusResponse::RequestedBy))
TIVRAK_JSON_DESCRIBE(ListAccessKeysResponse, .Field("accessKeys", &ListAccessKeysResponse::AccessKeys))
TIVRAK_JSON_DESCRIBE(UpdateAccessKeyResponse,
    .Field("accessKeyUid", &UpdateAccessKeyResponse::AccessKeyUID)
    .Field("accessKeyName", &UpdateAccessKeyResponse::AccessKeyName))
TIVRAK_JSON_DESCRIBE(ListAccessKeyVersionsResponse,
    .Field("accessKeyVersions", &ListAccessKeyVersionsResponse::AccessKeyVersions))
TIVRAK_JSON_DESCRIBE(GetAccessKeyVersionAssociationsResponse,
    .Field("accessKeyUid", &GetAccessKeyVersionAssociationsResponse::AccessKeyUID)
    .Field("version", &GetAccessKeyVersionAssociationsResponse::Version)
    .Field("associations", &GetAccessKeyVersionAssociationsResponse::Associations))
TIVRAK_JSON_DESCRIBE(LookupPropertiesResponse, .Field("properties", &LookupPropertiesResponse::Properties))
TIVRAK_JSON_DESCRIBE(GetAsyncPropertiesLookupIDResponse,
    .Field("lookupId", &GetAsyncPropertiesLookupIDResponse::LookupID)
    .Field("retryAfter", &GetAsyncPropertiesLookupIDResponse::RetryAfter))
TIVRAK_JSON_DESCRIBE(PerformAsyncPropertiesLookupResponse,
    .Field("lookupId", &PerformAsyncPropertiesLookupResponse::LookupID)
    .Field("lookupStatus", &PerformAsyncPropertiesLookupResponse::LookupStatus)
    .Field("properties", &PerformAsyncPropertiesLookupResponse::Properties))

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
