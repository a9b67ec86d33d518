#include "apiclient/cloudcertificates/types.h"

#include <fmt/format.h>

#include <string_view>

#include "base/validate.h"

namespace tivrak::apiclient::cloudcertificates {

TIVRAK_JSON_DESCRIBE(KeySpec,
    .Field("keyType", &KeySpec::KeyType)
    .Field("keySize", &KeySpec::KeySize))
TIVRAK_JSON_DESCRIBE(Subject,
    .Field("commonName", &Subject::CommonName, json::kOmitEmpty)
    .Field("organization", &Subject::Organization, json::kOmitEmpty)
    .Field("organizationalUnit", &Subject::OrganizationalUnit, json::kOmitEmpty)
    .Field("country", &Subject::Country, json::kOmitEmpty)
    .Field("state", &Subject::State, json::kOmitEmpty)
    .Field("locality", &Subject::Locality, json::kOmitEmpty))
TIVRAK_JSON_DESCRIBE(CreateLineageRequestBody,
    .Field("contractId", &CreateLineageRequestBody::ContractID)
    .Field("groupId", &CreateLineageRequestBody::GroupID)
    .Field("geoClass", &CreateLineageRequestBody::GeoClass, json::kOmitEmpty)
    .Field("lineageName", &CreateLineageRequestBody::LineageName, json::kOmitEmpty)
    .Field("lineageType", &CreateLineageRequestBody::LineageType, json::kOmitEmpty)
    .Field("secureNetwork", &CreateLineageRequestBody::SecureNetwork)
    .Field("keySpecs", &CreateLineageRequestBody::KeySpecs)
    .Field("sans", &CreateLineageRequestBody::SANs)
    .Field("subject", &CreateLineageRequestBody::Subject, json::kOmitEmpty))
TIVRAK_JSON_DESCRIBE(SignedCertificate,
    .Field("signedCertificatePem", &SignedCertificate::SignedCertificatePEM)
    .Field("trustChainPem", &SignedCertificate::TrustChainPEM, json::kOmitEmpty))
TIVRAK_JSON_DESCRIBE(CompleteLineageRequestBody,
    .Field("sourceGenerationId", &CompleteLineageRequestBody::SourceGenerationID, json::kOmitEmpty)
    .Field("algorithms", &CompleteLineageRequestBody::Algorithms)
    .Field("autoActivate", &CompleteLineageRequestBody::AutoActivate, json::kOmitEmpty))
TIVRAK_JSON_DESCRIBE(UploadSignedCertificateRequestBody,
    .Field("algorithms", &UploadSignedCertificateRequestBody::Algorithms)
    .Field("autoActivate", &UploadSignedCertificateRequestBody::AutoActivate, json::kOmitEmpty))
TIVRAK_JSON_DESCRIBE(ValidationResultItem,
    .Field("context", &ValidationResultItem::Context)
    .Field("detail", &ValidationResultItem::Detail)
    .Field("instance", &ValidationResultItem::Instance)
    .Field("status", &ValidationResultItem::Status)
    .Field("title", &ValidationResultItem::Title)
    .Field("type", &ValidationResultItem::Type))
TIVRAK_JSON_DESCRIBE(ValidationResults,
    .Field("warnings", &ValidationResults::Warnings))
TIVRAK_JSON_DESCRIBE(UploadValidationResults,
    .Field("errors", &UploadValidationResults::Errors)
    .Field("notices", &UploadValidationResults::Notices)
    .Field("warnings", &UploadValidationResults::Warnings))
TIVRAK_JSON_DESCRIBE(Algorithm,
    .Field("algorithmInstanceCreatedBy", &Algorithm::AlgorithmInstanceCreatedBy)
    .Field("algorithmInstanceCreatedTime", &Algorithm::AlgorithmInstanceCreatedTime)
    .Field("algorithmInstanceId", &Algorithm::AlgorithmInstanceID)
    .Field("algorithmInstanceModifiedBy", &Algorithm::AlgorithmInstanceModifiedBy)
    .Field("algorithmInstanceModifiedTime", &Algorithm::AlgorithmInstanceModifiedTime)
    .Field("certificateStatus", &Algorithm::CertificateStatus)
    .Field("csrExpirationDate", &Algorithm::CSRExpirationDate)
    .Field("csrPem", &Algorithm::CSRPEM)
    .Field("keyType", &Algorithm::KeyType)
    .Field("signedCertificateIssuer", &Algorithm::SignedCertificateIssuer)
    .Field("signedCertificateNotValidAfterDate", &Algorithm::SignedCertificateNotValidAfterDate)
    .Field("signedCertificateNotValidBeforeDate", &Algorithm::SignedCertificateNotValidBeforeDate)
    .Field("signedCertificatePem", &Algorithm::SignedCertificatePEM)
    .Field("signedCertificateSerialNumber", &Algorithm::SignedCertificateSerialNumber)
    .Field("signedCertificateSha256Fingerprint", &Algorithm::SignedCertificateSHA256Fingerprint)
    .Field("trustChainPem", &Algorithm::TrustChainPEM))
TIVRAK_JSON_DESCRIBE(Generation,
    .Field("algorithms", &Generation::Algorithms)
    .Field("firstPromotedToProductionTime", &Generation::FirstPromotedToProductionTime)
    .Field("generationCreatedBy", &Generation::GenerationCreatedBy)
    .Field("generationCreatedTime", &Generation::GenerationCreatedTime)
    .Field("generationModifiedBy", &Generation::GenerationModifiedBy)
    .Field("generationModifiedTime", &Generation::GenerationModifiedTime))
TIVRAK_JSON_DESCRIBE(HeadGeneration,
    .Base<Generation>()
    .Field("headGenerationId", &HeadGeneration::HeadGenerationID)
    .Field("headGenerationStatus", &HeadGeneration::HeadGenerationStatus))
TIVRAK_JSON_DESCRIBE(ProductionGeneration,
    .Base<Generation>()
    .Field("productionGenerationId", &ProductionGeneration::ProductionGenerationID)
    .Field("productionGenerationStatus", &ProductionGeneration::ProductionGenerationStatus))
TIVRAK_JSON_DESCRIBE(StagingGeneration,
    .Base<Generation>()
    .Field("stagingGenerationId", &StagingGeneration::StagingGenerationID)
    .Field("stagingGenerationStatus", &StagingGeneration::StagingGenerationStatus))
TIVRAK_JSON_DESCRIBE(PreviousProductionGeneration,
    .Base<Generation>()
    .Field("previousProductionGenerationId", &PreviousProductionGeneration::PreviousProductionGenerationID)
    .Field("previousProductionGenerationStatus", &PreviousProductionGeneration::PreviousProductionGenerationStatus))
TIVRAK_JSON_DESCRIBE(KeySpecResponse,
    .Field("keyType", &KeySpecResponse::KeyType)
    .Field("keySize", &KeySpecResponse::KeySize))
TIVRAK_JSON_DESCRIBE(Lineage,
    .Field("accountId", &Lineage::AccountID)
    .Field("contractId", &Lineage::ContractID)
    .Field("geoClass", &Lineage::GeoClass)
    .Field("groupId", &Lineage::GroupID)
    .Field("head", &Lineage::Head)
    .Field("currentProduction", &Lineage::CurrentProduction)
    .Field("previousProduction", &Lineage::PreviousProduction)
    .Field("currentStaging", &Lineage::CurrentStaging)
    .Field("keySpecs", &Lineage::KeySpecs)
    .Field("lineageCreatedBy", &Lineage::LineageCreatedBy)
    .Field("lineageCreatedTime", &Lineage::LineageCreatedTime)
    .Field("lineageId", &Lineage::LineageID)
    .Field("lineageModifiedBy", &Lineage::LineageModifiedBy)
    .Field("lineageModifiedTime", &Lineage::LineageModifiedTime)
    .Field("lineageName", &Lineage::LineageName)
    .Field("lineageType", &Lineage::LineageType)
    .Field("sans", &Lineage::SANs)
    .Field("secureNetwork", &Lineage::SecureNetwork)
    .Field("stackMode", &Lineage::StackMode)
    .Field("subject", &Lineage::Subject)
    .Field("validationResults", &Lineage::ValidationResults))
TIVRAK_JSON_DESCRIBE(GetGenerationResponse,
    .Base<Generation>()
    .Field("generationId", &GetGenerationResponse::GenerationID)
    .Field("generationStatus", &GetGenerationResponse::GenerationStatus))
TIVRAK_JSON_DESCRIBE(ListArchivedGenerationsResponse,
    .Field("items", &ListArchivedGenerationsResponse::Items))
TIVRAK_JSON_DESCRIBE(UploadSignedCertificateResponse,
    .Field("algorithms", &UploadSignedCertificateResponse::Algorithms)
    .Field("firstPromotedToProductionAt", &UploadSignedCertificateResponse::FirstPromotedToProductionAt)
    .Field("generationId", &UploadSignedCertificateResponse::GenerationID)
    .Field("generationModifiedBy", &UploadSignedCertificateResponse::GenerationModifiedBy)
    .Field("generationModifiedTime", &UploadSignedCertificateResponse::GenerationModifiedTime)
    .Field("generationStatus", &UploadSignedCertificateResponse::GenerationStatus)
    .Field("lineageId", &UploadSignedCertificateResponse::LineageID)
    .Field("validationResults", &UploadSignedCertificateResponse::ValidationResults))
TIVRAK_JSON_DESCRIBE(ActivationError,
    .Field("message", &ActivationError::Message)
    .Field("type", &ActivationError::Type))
TIVRAK_JSON_DESCRIBE(GetActivationStatusResponse,
    .Field("activationId", &GetActivationStatusResponse::ActivationID)
    .Field("lineageId", &GetActivationStatusResponse::LineageID)
    .Field("activationType", &GetActivationStatusResponse::ActivationType)
    .Field("activationStatus", &GetActivationStatusResponse::ActivationStatus)
    .Field("generationId", &GetActivationStatusResponse::GenerationID)
    .Field("activationCreatedTime", &GetActivationStatusResponse::ActivationCreatedTime)
    .Field("activationModifiedTime", &GetActivationStatusResponse::ActivationModifiedTime)
    .Field("targetEnvironment", &GetActivationStatusResponse::TargetEnvironment)
    .Field("preEmptedBy", &GetActivationStatusResponse::PreEmptedBy)
    .Field("createdBy", &GetActivationStatusResponse::CreatedBy)
    .Field("modifiedBy", &GetActivationStatusResponse::ModifiedBy)
    .Field("errors", &GetActivationStatusResponse::Errors))
TIVRAK_JSON_DESCRIBE(ActivationsResponse,
    .Field("items", &ActivationsResponse::Items)
    .Field("validationResults", &ActivationsResponse::ValidationResults))
TIVRAK_JSON_DESCRIBE(ListLineagesResponse,
    .Field("lineages", &ListLineagesResponse::Lineages)
    .Field("nextCursor", &ListLineagesResponse::NextCursor)
    .Field("totalCount", &ListLineagesResponse::TotalCount))
TIVRAK_JSON_DESCRIBE(ListActivationsResponse,
    .Field("items", &ListActivationsResponse::Items)
    .Field("nextCursor", &ListActivationsResponse::NextCursor)
    .Field("totalCount", &ListActivationsResponse::TotalCount)
    .Field("validationResults", &ListActivationsResponse::ValidationResults))
TIVRAK_JSON_DESCRIBE(LineageActivityEvent,
    .Field("activityId", &LineageActivityEvent::ActivityID)
    .Field("eventType", &LineageActivityEvent::EventType)
    .Field("lineageId", &LineageActivityEvent::LineageID)
    .Field("generationId", &LineageActivityEvent::GenerationID)
    .Field("createdBy", &LineageActivityEvent::CreatedBy)
    .Field("network", &LineageActivityEvent::Network)
    .Field("outcome", &LineageActivityEvent::Outcome)
    .Field("createdTime", &LineageActivityEvent::CreatedTime))
TIVRAK_JSON_DESCRIBE(ListLineageActivityResponse,
    .Field("events", &ListLineageActivityResponse::Events)
    .Field("nextCursor", &ListLineageActivityResponse::NextCursor)
    .Field("totalCount", &ListLineageActivityResponse::TotalCount))
TIVRAK_JSON_DESCRIBE(LineageBinding,
    .Field("active", &LineageBinding::Active)
    .Field("hostname", &LineageBinding::Hostname)
    .Field("network", &LineageBinding::Networks))
TIVRAK_JSON_DESCRIBE(ListLineageBindingsResponse,
    .Field("bindings", &ListLineageBindingsResponse::Bindings)
    .Field("nextCursor", &ListLineageBindingsResponse::NextCursor)
    .Field("totalCount", &ListLineageBindingsResponse::TotalCount))

// ---- validation ----

namespace v = tivrak::validation;

namespace {

// "value 'x' is invalid. Must be either 'A' or 'B'", or "Must be one of: 'A', 'B', or 'C'".
v::Rule Enum(std::initializer_list<std::string_view> allowed) {
  std::vector<v::Choice> choices;
  std::string list;
  size_t i = 0;
  for (std::string_view a : allowed) {
    choices.emplace_back(a);
    if (allowed.size() == 2) {
      list += fmt::format("{}'{}'", i == 0 ? "either " : " or ", a);
    } else {
      list += fmt::format("{}'{}'", i == 0 ? "one of: " : (i + 1 == allowed.size() ? ", or " : ", "), a);
    }
    ++i;
  }
  return v::OneOf(std::move(choices)).Error("value '{{.value}}' is invalid. Must be " + list);
}

bool NotBlank(std::string_view s) { return s.find_first_not_of(" \t\n\f\r") != std::string_view::npos; }
v::Rule NonBlank() { return v::StringRule(NotBlank, "must be in a valid format"); }

v::Errors::Map::value_type Page(int size) {
  return {"PageSize", v::Validate(size, v::Min(0), v::Max(100))};
}

}  // namespace

Status CryptographicAlgorithm::Validate() const { return v::Apply(*this, Enum({"RSA", "ECDSA"})); }
Status KeySize::Validate() const { return v::Apply(*this, Enum({"2048", "4096", "P-256", "P-384"})); }
Status SecureNetwork::Validate() const { return v::Apply(*this, Enum({"ENHANCED_TLS", "STANDARD_TLS"})); }
Status GeoClass::Validate() const {
  return v::Apply(*this, Enum({"STANDARD_WORLDWIDE", "CONTIGUOUS_US", "RESERVED_GLOBAL"}));
}
Status ExpandGenerations::Validate() const {
  return v::Apply(*this, Enum({"HEAD", "CURRENT_PRODUCTION", "CURRENT_STAGING", "PREVIOUS_PRODUCTION"}));
}
Status LineageType::Validate() const { return v::Apply(*this, Enum({"MULTIPLE_GENERATION", "SINGLE_GENERATION"})); }
Status StackMode::Validate() const { return v::Apply(*this, Enum({"SINGLE_STACK", "MULTIPLE_STACK"})); }
Status GenerationStatus::Validate() const {
  return v::Apply(*this, Enum({"CSR_READY", "READY_FOR_USE", "ACTIVE", "ARCHIVED", "ABANDONED"}));
}
Status TargetNetwork::Validate() const { return v::Apply(*this, Enum({"STAGING", "PRODUCTION"})); }
Status SortOrder::Validate() const { return v::Apply(*this, Enum({"ASC", "DESC"})); }

Status KeySpec::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(KeyType, v::Required()), TIVRAK_VALIDATE(KeySize, v::Required())}.Filter();
}

Status Subject::Validate() const {
  return v::Errors{
      TIVRAK_VALIDATE(CommonName, v::Length(1, 64), NonBlank()),
      TIVRAK_VALIDATE(Organization, v::Length(1, 64), NonBlank()),
      TIVRAK_VALIDATE(Country, v::Length(2, 2), NonBlank()),
      TIVRAK_VALIDATE(State, v::Length(1, 128), NonBlank()),
      TIVRAK_VALIDATE(Locality, v::Length(1, 128), NonBlank()),
  }
      .Filter();
}

Status CreateLineageRequestBody::Validate() const {
  // The two narrower classes need the enhanced network.
  v::Rule geo = v::By([this]() -> Status {
    if (SecureNetwork.value == "STANDARD_TLS" &&
        (GeoClass.value == "CONTIGUOUS_US" || GeoClass.value == "RESERVED_GLOBAL")) {
      return Error::New(fmt::format("value '{}' is only valid when secureNetwork is '{}'", GeoClass.value,
                                    "ENHANCED_TLS"));
    }
    return Ok();
  });
  v::Errors e{
      TIVRAK_VALIDATE(ContractID, v::Required()),
      TIVRAK_VALIDATE(GroupID, v::Required()),
      TIVRAK_VALIDATE(GeoClass, geo),
      TIVRAK_VALIDATE(LineageName, v::Length(0, 270)),
      TIVRAK_VALIDATE(LineageType),
      TIVRAK_VALIDATE(SecureNetwork, v::Required()),
      TIVRAK_VALIDATE(KeySpecs, v::Required()),
      TIVRAK_VALIDATE(SANs, v::Required()),
  };
  if (Subject) e.Set("Subject", Subject->Validate());
  return e.Filter();
}

Status SignedCertificate::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(SignedCertificatePEM, v::Required())}.Filter();
}

Status validateAlgorithmKeysNotEmpty(const SignedCertificates& algorithms) {
  for (const auto& [key, value] : algorithms) {
    if (key.value.empty()) return ErrEmptyKey;
  }
  return Ok();
}

Status CompleteLineageRequestBody::Validate() const {
  return v::Errors{
      TIVRAK_VALIDATE(Algorithms, v::Required(), v::Length(1, 1),
                      v::By([this] { return validateAlgorithmKeysNotEmpty(Algorithms); })),
      TIVRAK_VALIDATE(AutoActivate),
  }
      .Filter();
}

Status UploadSignedCertificateRequestBody::Validate() const {
  return v::Errors{
      TIVRAK_VALIDATE(Algorithms, v::Required(), v::By([this] { return validateAlgorithmKeysNotEmpty(Algorithms); })),
      TIVRAK_VALIDATE(AutoActivate),
  }
      .Filter();
}

Status CreateLineageRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{{"Body", Body.Validate()}});
}

Status GetLineageRequest::Validate() const {
  return v::ParseValidationErrors(
      v::Errors{TIVRAK_VALIDATE(LineageID, v::Required()), TIVRAK_VALIDATE(ExpandGenerations)});
}

Status ListLineagesRequest::Validate() const {
  v::Errors e{
      TIVRAK_VALIDATE(SecureNetwork),
      TIVRAK_VALIDATE(StackMode),
      TIVRAK_VALIDATE(LineageType),
      TIVRAK_VALIDATE(GenerationStatus),
      TIVRAK_VALIDATE(KeyType),
      TIVRAK_VALIDATE(ExpandGenerations),
      Page(PageSize),
  };
  if (LineageIDs) e.Set("LineageIDs", v::Validate(*LineageIDs, v::Required(), v::Each({v::Min(1)})));
  return v::ParseValidationErrors(std::move(e));
}

Status RenameLineageRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(LineageID, v::Required()),
                                            TIVRAK_VALIDATE(LineageName, v::Required(), v::Length(1, 270))});
}

#define TIVRAK_CC_LINEAGE_ONLY(Request)                                                       \
  Status Request::Validate() const {                                                          \
    return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(LineageID, v::Required())}); \
  }
TIVRAK_CC_LINEAGE_ONLY(DeleteLineageRequest)
TIVRAK_CC_LINEAGE_ONLY(RenewLineageRequest)
TIVRAK_CC_LINEAGE_ONLY(ListArchivedGenerationsRequest)
#undef TIVRAK_CC_LINEAGE_ONLY

#define TIVRAK_CC_TWO_IDS(Request, Second)                                               \
  Status Request::Validate() const {                                                     \
    return v::ParseValidationErrors(                                                     \
        v::Errors{TIVRAK_VALIDATE(LineageID, v::Required()), TIVRAK_VALIDATE(Second, v::Required())}); \
  }
TIVRAK_CC_TWO_IDS(GetGenerationRequest, GenerationID)
TIVRAK_CC_TWO_IDS(DeleteGenerationRequest, GenerationID)
TIVRAK_CC_TWO_IDS(GetActivationStatusRequest, ActivationID)
#undef TIVRAK_CC_TWO_IDS

Status CompleteLineageRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(LineageID, v::Required()), {"Body", Body.Validate()}});
}

Status UploadSignedCertificateRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(LineageID, v::Required()),
                                            TIVRAK_VALIDATE(GenerationID, v::Required()),
                                            {"Body", Body.Validate()}});
}

Status PromoteLineageRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(LineageID, v::Required()),
                                            TIVRAK_VALIDATE(GenerationID, v::Required()),
                                            TIVRAK_VALIDATE(Networks)});
}

Status ListActivationsRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(LineageID, v::Required()), Page(PageSize)});
}


Status ListLineageBindingsRequest::Validate() const {
  return v::ParseValidationErrors(v::Errors{TIVRAK_VALIDATE(LineageID, v::Required(), v::Min(1)),
                                            TIVRAK_VALIDATE(Network), Page(PageSize), TIVRAK_VALIDATE(Sort)});
}

}  // namespace tivrak::apiclient::cloudcertificates
