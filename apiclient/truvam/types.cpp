#include "apiclient/truvam/types.h"

#include "apiclient/truvam/truvam.h"
#include "base/validate.h"

namespace tivrak::apiclient::truvam {

namespace v = tivrak::validation;

// ---- validation: the rules' one line, or one field a line where a record says so ----

#define TRUVAM_CHECK_Config TIVRAK_VALIDATE(ConfigID, v::Required()), TIVRAK_VALIDATE(Version, v::Required())
#define TRUVAM_CHECK_Policy TRUVAM_CHECK_Config, TIVRAK_VALIDATE(SecurityPolicyID, v::Required())
#define TRUVAM_CHECK_PAYLOAD TIVRAK_VALIDATE(JsonPayload, v::Required())

#define TRUVAM_ID_DEFINITIONS(kind_, scope_, id_)                                               \
  Status Get##kind_##Request::Validate() const {                                                \
    return v::Errors{TRUVAM_CHECK_##scope_, TIVRAK_VALIDATE(id_, v::Required())}.Filter();      \
  }                                                                                             \
  Status Update##kind_##Request::Validate() const {                                             \
    return v::Errors{TRUVAM_CHECK_##scope_, TIVRAK_VALIDATE(id_, v::Required()), TRUVAM_CHECK_PAYLOAD}.Filter(); \
  }
#define TRUVAM_KIND(kind_, scope_, id_, key_, list_, list_key_, path_) \
  TRUVAM_ID_DEFINITIONS(kind_, scope_, id_)                            \
  TIVRAK_JSON_DESCRIBE(Get##kind_##ListResponse, .Field(list_key_, &Get##kind_##ListResponse::list_))
#define TRUVAM_TYPED_KIND(...)
#define TRUVAM_ACTIONS(kind_, scope_, id_, key_, path_) TRUVAM_ID_DEFINITIONS(kind_, scope_, id_)
#include "apiclient/truvam/kinds.def"

Status GetRecategorizedTivrakDefinedBotRequest::Validate() const {
  return v::Errors{TRUVAM_CHECK_Config, TIVRAK_VALIDATE(BotID, v::Required())}.Filter();
}
Status CreateRecategorizedTivrakDefinedBotRequest::Validate() const {
  return v::Errors{TRUVAM_CHECK_Config, TIVRAK_VALIDATE(BotID, v::Required()), TIVRAK_VALIDATE(CategoryID, v::Required())}
      .Filter();
}

Status GetBotEndpointCoverageReportRequest::Validate() const {
  return v::Errors{TIVRAK_VALIDATE(ConfigID, v::When(Version != 0, {v::Required()})),
                   TIVRAK_VALIDATE(Version, v::When(ConfigID != 0, {v::Required()}))}
      .Filter();
}
Status UpdateBotAnalyticsSettingsRequest::Validate() const {
  return v::Errors{TRUVAM_CHECK_Config, TIVRAK_VALIDATE(JSONPayload, v::Required())}.Filter();
}
Status GetChallengeInjectionRulesRequest::Validate() const {
  return v::ParseValidationErrors({TRUVAM_CHECK_Config});
}
Status UpdateChallengeInjectionRulesRequest::Validate() const {
  return v::ParseValidationErrors({TRUVAM_CHECK_Config, TRUVAM_CHECK_PAYLOAD});
}
Status UpdateGoogleReCaptchaSecretKeyRequest::Validate() const {
  return v::Errors{TRUVAM_CHECK_Config, TIVRAK_VALIDATE(ActionID, v::Required()),
                   TIVRAK_VALIDATE(SecretKey, v::Required())}
      .Filter();
}
Status UpdateCustomBotCategorySequenceRequest::Validate() const {
  return v::Errors{TRUVAM_CHECK_Config, TIVRAK_VALIDATE(Sequence, v::Required())}.Filter();
}
Status GetCustomBotCategoryItemSequenceRequest::Validate() const {
  return v::ParseValidationErrors({TRUVAM_CHECK_Config, TIVRAK_VALIDATE(CategoryID, v::Required())});
}
Status UpdateCustomBotCategoryItemSequenceRequest::Validate() const {
  return v::ParseValidationErrors({TRUVAM_CHECK_Config, TIVRAK_VALIDATE(CategoryID, v::Required()),
                                   {"Sequence", v::Validate(Sequence.Sequence, v::Required())}});
}
Status UpdateContentProtectionRuleSequenceRequest::Validate() const {
  return v::Errors{TRUVAM_CHECK_Policy, {"ContentProtectionRuleSequence",
                                         v::Validate(ContentProtectionRuleSequence.ContentProtectionRuleSequence,
                                                     v::Required())}}
      .Filter();
}
Status GetCustomClientSequenceRequest::Validate() const { return v::ParseValidationErrors({TRUVAM_CHECK_Config}); }
Status UpdateCustomClientSequenceRequest::Validate() const {
  return v::ParseValidationErrors({TRUVAM_CHECK_Config, TIVRAK_VALIDATE(Sequence, v::Required())});
}

// ---- records ----

TIVRAK_JSON_DESCRIBE(ActionList, .Fields(TIVRAK_JSON_MEMBERS(Actions)))
TIVRAK_JSON_DESCRIBE(RecategorizedTivrakDefinedBotResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(BotID))
                         .Field("customBotCategoryId", &RecategorizedTivrakDefinedBotResponse::CategoryID))
TIVRAK_JSON_DESCRIBE(GetRecategorizedTivrakDefinedBotListResponse,
    .Field("recategorizedBots", &GetRecategorizedTivrakDefinedBotListResponse::Bots))
TIVRAK_JSON_DESCRIBE(CreateRecategorizedTivrakDefinedBotRequest,
                     .Fields(TIVRAK_JSON_MEMBERS(BotID))
                         .Field("customBotCategoryId",
                                &CreateRecategorizedTivrakDefinedBotRequest::CategoryID))
TIVRAK_JSON_DESCRIBE(GetBotDetectionListResponse, .Fields(TIVRAK_JSON_MEMBERS(Detections)))
TIVRAK_JSON_DESCRIBE(UpdateGoogleReCaptchaSecretKeyRequest,
    .Field("googleReCaptchaSecretKey", &UpdateGoogleReCaptchaSecretKeyRequest::SecretKey))
TIVRAK_JSON_DESCRIBE(UUIDSequence, .Fields(TIVRAK_JSON_MEMBERS(Sequence)))
TIVRAK_JSON_DESCRIBE(UpdateCustomBotCategorySequenceRequest, .Fields(TIVRAK_JSON_MEMBERS(Sequence)))
TIVRAK_JSON_DESCRIBE(ContentProtectionRuleUUIDSequence,
                     .Fields(TIVRAK_JSON_MEMBERS(ContentProtectionRuleSequence)))
TIVRAK_JSON_DESCRIBE(UpdateCustomClientSequenceRequest, .Fields(TIVRAK_JSON_MEMBERS(Sequence)))
TIVRAK_JSON_DESCRIBE(ValidationDetail, .Fields(TIVRAK_JSON_MEMBERS(Title, Type, Detail)))
TIVRAK_JSON_DESCRIBE(ValidationResponse, .Fields(TIVRAK_JSON_MEMBERS(Errors, Notices, Warnings)))
TIVRAK_JSON_DESCRIBE(CustomClientSequenceResponse, .Fields(TIVRAK_JSON_MEMBERS(Sequence, Validation)))
TIVRAK_JSON_DESCRIBE(GetResponseActionListResponse, .Fields(TIVRAK_JSON_MEMBERS(ResponseActions)))

}  // namespace tivrak::apiclient::truvam
