#include "apiclient/larkflow/types.h"

#include "base/text.h"
#include "base/validate.h"

namespace tivrak::apiclient::larkflow {

namespace v = tivrak::validation;
using json::kOmitEmpty;

TIVRAK_JSON_DESCRIBE(Frequency, .Field("intervalInSeconds", &Frequency::IntervalInSeconds))
TIVRAK_JSON_DESCRIBE(DeliveryConfiguration,
    .Field("fieldDelimiter", &DeliveryConfiguration::Delimiter, kOmitEmpty)
    .Field("format", &DeliveryConfiguration::Format)
    .Field("frequency", &DeliveryConfiguration::Frequency)
    .Field("uploadFilePrefix", &DeliveryConfiguration::UploadFilePrefix, kOmitEmpty)
    .Field("uploadFileSuffix", &DeliveryConfiguration::UploadFileSuffix, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(DatasetFieldID, .Field("datasetFieldId", &DatasetFieldID::ID))
TIVRAK_JSON_DESCRIBE(PropertyID, .Field("propertyId", &PropertyID::ID))
TIVRAK_JSON_DESCRIBE(PropertyName, .Field("propertyName", &PropertyName::Name))
TIVRAK_JSON_DESCRIBE(AppSecConfigID, .Field("appSecId", &AppSecConfigID::AppSecID))
TIVRAK_JSON_DESCRIBE(OndrelServiceID, .Field("ssid", &OndrelServiceID::SSID))
TIVRAK_JSON_DESCRIBE(ZoneName, .Field("zoneName", &ZoneName::Name))
TIVRAK_JSON_DESCRIBE(StreamConfiguration,
    .Field("contractId", &StreamConfiguration::ContractID, kOmitEmpty)
    .Field("collectMidgress", &StreamConfiguration::CollectMidgress, kOmitEmpty)
    .Field("datasetFields", &StreamConfiguration::DatasetFields, kOmitEmpty)
    .Field("destination", &StreamConfiguration::Destination)
    .Field("deliveryConfiguration", &StreamConfiguration::DeliveryConfiguration)
    .Field("groupId", &StreamConfiguration::GroupID, kOmitEmpty)
    .Field("notificationEmails", &StreamConfiguration::NotificationEmails, kOmitEmpty)
    .Field("properties", &StreamConfiguration::Properties, kOmitEmpty)
    .Field("sarnProperties", &StreamConfiguration::SARNProperties, kOmitEmpty)
    .Field("appSecConfigs", &StreamConfiguration::AppSecConfigs, kOmitEmpty)
    .Field("serviceSubletterIds", &StreamConfiguration::OndrelServiceIDs, kOmitEmpty)
    .Field("zones", &StreamConfiguration::Zones, kOmitEmpty)
    .Field("streamName", &StreamConfiguration::StreamName)
    .Field("samplingPercentage", &StreamConfiguration::SamplingPercentage, kOmitEmpty)
    .Field("enableFasterLatency", &StreamConfiguration::EnableFasterLatency, kOmitEmpty)
    .Field("enableCompleteness", &StreamConfiguration::EnableCompleteness, kOmitEmpty))

TIVRAK_JSON_DESCRIBE(Destination,
    .Field("authenticationType", &Destination::AuthenticationType)
    .Field("compressLogs", &Destination::CompressLogs)
    .Field("destinationType", &Destination::DestinationType)
    .Field("displayName", &Destination::DisplayName)
    .Field("path", &Destination::Path)
    .Field("endpoint", &Destination::Endpoint)
    .Field("indexName", &Destination::IndexName)
    .Field("serviceAccountName", &Destination::ServiceAccountName)
    .Field("projectId", &Destination::ProjectID)
    .Field("service", &Destination::Service)
    .Field("bucket", &Destination::Bucket)
    .Field("tags", &Destination::Tags)
    .Field("region", &Destination::Region)
    .Field("accountName", &Destination::AccountName)
    .Field("namespace", &Destination::Namespace)
    .Field("containerName", &Destination::ContainerName)
    .Field("source", &Destination::Source)
    .Field("contentType", &Destination::ContentType)
    .Field("customHeaderName", &Destination::CustomHeaderName)
    .Field("customHeaderValue", &Destination::CustomHeaderValue)
    .Field("tlsHostname", &Destination::TLSHostname)
    .Field("mTLS", &Destination::MTLS))
TIVRAK_JSON_DESCRIBE(Property,
    .Field("propertyId", &Property::PropertyID)
    .Field("propertyName", &Property::PropertyName)
    .Field("integrationType", &Property::IntegrationType))
TIVRAK_JSON_DESCRIBE(AppSecConfig,
    .Field("appSecId", &AppSecConfig::AppSecID)
    .Field("appSecName", &AppSecConfig::AppSecName))
TIVRAK_JSON_DESCRIBE(OndrelServiceDetail,
    .Field("ssid", &OndrelServiceDetail::SSID)
    .Field("name", &OndrelServiceDetail::Name)
    .Field("product", &OndrelServiceDetail::Product))
TIVRAK_JSON_DESCRIBE(Zone, .Field("zoneId", &Zone::ZoneID).Field("zoneName", &Zone::ZoneName))
TIVRAK_JSON_DESCRIBE(DataSetField,
    .Field("datasetFieldId", &DataSetField::DatasetFieldID)
    .Field("datasetFieldDescription", &DataSetField::DatasetFieldDescription)
    .Field("datasetFieldJsonKey", &DataSetField::DatasetFieldJsonKey)
    .Field("datasetFieldName", &DataSetField::DatasetFieldName)
    .Field("datasetFieldGroup", &DataSetField::DatasetFieldGroup))
TIVRAK_JSON_DESCRIBE(DetailedStreamVersion,
    .Field("contractId", &DetailedStreamVersion::ContractID)
    .Field("createdBy", &DetailedStreamVersion::CreatedBy)
    .Field("createdDate", &DetailedStreamVersion::CreatedDate)
    .Field("collectMidgress", &DetailedStreamVersion::CollectMidgress)
    .Field("datasetFields", &DetailedStreamVersion::DatasetFields)
    .Field("deliveryConfiguration", &DetailedStreamVersion::DeliveryConfiguration)
    .Field("destination", &DetailedStreamVersion::Destination)
    .Field("groupId", &DetailedStreamVersion::GroupID)
    .Field("latestVersion", &DetailedStreamVersion::LatestVersion)
    .Field("modifiedBy", &DetailedStreamVersion::ModifiedBy)
    .Field("modifiedDate", &DetailedStreamVersion::ModifiedDate)
    .Field("notificationEmails", &DetailedStreamVersion::NotificationEmails)
    .Field("productId", &DetailedStreamVersion::ProductID)
    .Field("properties", &DetailedStreamVersion::Properties)
    .Field("appSecConfigs", &DetailedStreamVersion::AppSecConfigs)
    .Field("serviceSubletterIds", &DetailedStreamVersion::OndrelServiceIDs)
    .Field("zones", &DetailedStreamVersion::Zones, kOmitEmpty)
    .Field("streamId", &DetailedStreamVersion::StreamID)
    .Field("streamName", &DetailedStreamVersion::StreamName)
    .Field("streamVersion", &DetailedStreamVersion::StreamVersion)
    .Field("streamStatus", &DetailedStreamVersion::StreamStatus)
    .Field("integrationType", &DetailedStreamVersion::IntegrationType)
    .Field("samplingPercentage", &DetailedStreamVersion::SamplingPercentage)
    .Field("enableFasterLatency", &DetailedStreamVersion::EnableFasterLatency, kOmitEmpty)
    .Field("enableCompleteness", &DetailedStreamVersion::EnableCompleteness, kOmitEmpty)
    .Field("environmentConfigsPresent", &DetailedStreamVersion::EnvironmentConfigsPresent, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(StreamDetails,
    .Field("contractId", &StreamDetails::ContractID)
    .Field("createdBy", &StreamDetails::CreatedBy)
    .Field("createdDate", &StreamDetails::CreatedDate)
    .Field("groupId", &StreamDetails::GroupID)
    .Field("latestVersion", &StreamDetails::LatestVersion)
    .Field("modifiedBy", &StreamDetails::ModifiedBy)
    .Field("modifiedDate", &StreamDetails::ModifiedDate)
    .Field("properties", &StreamDetails::Properties)
    .Field("productId", &StreamDetails::ProductID)
    .Field("streamId", &StreamDetails::StreamID)
    .Field("streamName", &StreamDetails::StreamName)
    .Field("streamStatus", &StreamDetails::StreamStatus)
    .Field("streamVersion", &StreamDetails::StreamVersion)
    .Field("integrationType", &StreamDetails::IntegrationType)
    .Field("samplingPercentage", &StreamDetails::SamplingPercentage)
    .Field("appSecConfigs", &StreamDetails::AppSecConfigs)
    .Field("serviceSubletterIds", &StreamDetails::OndrelServiceIDs)
    .Field("zones", &StreamDetails::Zones, kOmitEmpty)
    .Field("environmentConfigsPresent", &StreamDetails::EnvironmentConfigsPresent, kOmitEmpty))
TIVRAK_JSON_DESCRIBE(DataSets, .Field("datasetFields", &DataSets::DataSetFields))
TIVRAK_JSON_DESCRIBE(PropertyDetails,
    .Field("hostnames", &PropertyDetails::Hostnames)
    .Field("productId", &PropertyDetails::ProductID)
    .Field("productName", &PropertyDetails::ProductName)
    .Field("propertyId", &PropertyDetails::PropertyID)
    .Field("propertyName", &PropertyDetails::PropertyName)
    .Field("contractId", &PropertyDetails::ContractID))
TIVRAK_JSON_DESCRIBE(PropertiesDetails,
    .Field("properties", &PropertiesDetails::Properties)
    .Field("groupId", &PropertiesDetails::GroupID))
TIVRAK_JSON_DESCRIBE(AppSecConfigDetails,
    .Field("fileType", &AppSecConfigDetails::FileType)
    .Field("id", &AppSecConfigDetails::ID)
    .Field("latestVersion", &AppSecConfigDetails::LatestVersion)
    .Field("name", &AppSecConfigDetails::Name)
    .Field("productionVersion", &AppSecConfigDetails::ProductionVersion)
    .Field("targetProduct", &AppSecConfigDetails::TargetProduct))
TIVRAK_JSON_DESCRIBE(ActivationHistoryEntry,
    .Field("modifiedBy", &ActivationHistoryEntry::ModifiedBy)
    .Field("modifiedDate", &ActivationHistoryEntry::ModifiedDate)
    .Field("status", &ActivationHistoryEntry::Status)
    .Field("streamId", &ActivationHistoryEntry::StreamID)
    .Field("streamVersion", &ActivationHistoryEntry::StreamVersion))
TIVRAK_JSON_DESCRIBE(PaginationMetadata,
    .Field("lastPage", &PaginationMetadata::LastPage)
    .Field("pageSize", &PaginationMetadata::PageSize)
    .Field("page", &PaginationMetadata::Page)
    .Field("totalElements", &PaginationMetadata::TotalElements))
TIVRAK_JSON_DESCRIBE(ListOndrelServiceIDsResponse,
    .Field("metadata", &ListOndrelServiceIDsResponse::Metadata)
    .Field("contractId", &ListOndrelServiceIDsResponse::ContractID)
    .Field("serviceSubletterIds", &ListOndrelServiceIDsResponse::OndrelServiceIDs))

// ---- validation ----

Status LogType::Validate() const {
  return v::Apply(*this, v::OneOf({"CDN", "APPSEC", "ONDREL", "MORVIKS", "BRISEL", "SARN"}));
}

std::string LogType::ToPathValue() const { return ToLowerASCII(value); }

Status PropertyID::Validate() const {
  return v::Errors{{"PropertyID", v::Validate(ID, v::Required())}}.Filter();
}
Status PropertyName::Validate() const {
  return v::Errors{{"PropertyName", v::Validate(Name, v::Required())}}.Filter();
}
Status ZoneName::Validate() const { return v::Errors{{"ZoneName", v::Validate(Name, v::Required())}}.Filter(); }

namespace {

// A present latency flag may only be true, only on a CDN stream, and not together with its
// partner (the conflict is reported on the first flag alone).
v::Rule LatencyProfile(const std::optional<bool>& flag, const LogType& lt,
                       const std::optional<bool>* partner = nullptr) {
  return v::By([&flag, &lt, partner]() -> Status {
    if (!flag) return Ok();
    if (!*flag) return Error::New("must be true when set; omit it instead");
    if (lt.value != "CDN") return Errorf("is supported only for {} streams", "CDN");
    if (partner != nullptr && partner->value_or(false)) {
      return Errorf("can't be enabled together with {}", "EnableCompleteness");
    }
    return Ok();
  });
}

bool IsOneOf(const LogType& lt, std::initializer_list<std::string_view> types) {
  for (std::string_view t : types) {
    if (lt.value == t) return true;
  }
  return false;
}

enum class Write { kCreate, kUpdate };

// The checks a create and an update share, keyed as the platform reports them; they differ in
// the format and the group.
v::Errors ConfigurationChecks(const StreamConfiguration& c, const LogType& lt, Write write) {
  const DeliveryConfiguration& d = c.DeliveryConfiguration;
  const std::string& format = d.Format.value;
  const bool cdn = lt.value == "CDN";
  const bool scoped_by_name = IsOneOf(lt, {"SARN", "BRISEL"});
  v::Errors e{
      {"StreamConfiguration.DeliveryConfiguration.Delimiter",
       v::Validate(d.Delimiter, v::When(format == "STRUCTURED", {v::Required(), v::In({"SPACE", "TAB"})}),
                   v::When(format == "JSON", {v::Nil()}))},
      {"StreamConfiguration.DeliveryConfiguration.Format",
       write == Write::kCreate
           ? v::Validate(d.Format, v::Required(), v::In({"STRUCTURED", "JSON"}),
                         v::When(d.Delimiter.has_value(), {v::Required(), v::In({"STRUCTURED"})}))
           : v::Validate(d.Format, v::In({"STRUCTURED", "JSON"}))},
      {"StreamConfiguration.DeliveryConfiguration.Frequency.IntervalInSeconds",
       v::Validate(d.Frequency.IntervalInSeconds, v::Required(), v::In({30, 60}))},
      {"StreamConfiguration.Destination", v::Validate(c.Destination, v::Required())},
      {"StreamConfiguration.ContractId", v::Validate(c.ContractID, v::When(!cdn, {v::Required()}))},
      {"StreamConfiguration.DatasetFields",
       v::Validate(c.DatasetFields, v::When(IsOneOf(lt, {"CDN", "ONDREL", "BRISEL", "SARN"}), {v::Required()}),
                   v::When(lt.value == "APPSEC", {v::Empty()}))},
      {"StreamConfiguration.GroupID",
       cdn                      ? v::Validate(c.GroupID, v::Min(1))
       : write == Write::kCreate ? v::Validate(c.GroupID, v::Required(), v::Min(1))
                                : v::Validate(c.GroupID, v::In({0}))},
      // Other log types leave the property IDs unchecked, entries included.
      {"StreamConfiguration.Properties", cdn              ? v::Validate(c.Properties, v::Required())
                                         : scoped_by_name ? v::Apply(c.Properties, v::Empty())
                                                          : Ok()},
      {"StreamConfiguration.SARNProperties", lt.value == "SARN" ? v::Validate(c.SARNProperties, v::Required())
                                                                : v::Apply(c.SARNProperties, v::Empty())},
      {"StreamConfiguration.Zones", lt.value == "BRISEL" ? v::Validate(c.Zones, v::Required())
                                                         : v::Apply(c.Zones, v::Empty())},
      {"StreamConfiguration.AppSecConfigs",
       v::Validate(c.AppSecConfigs, v::When(lt.value == "APPSEC", {v::Required()}),
                   v::When(scoped_by_name, {v::Empty()}))},
      {"StreamConfiguration.OndrelServiceIDs",
       v::Validate(c.OndrelServiceIDs, v::When(lt.value == "ONDREL", {v::Required()}),
                   v::When(scoped_by_name, {v::Empty()}))},
      {"StreamConfiguration.StreamName", v::Validate(c.StreamName, v::Required())},
      {"StreamConfiguration.SamplingPercentage", v::Validate(c.SamplingPercentage, v::Min(1), v::Max(100))},
      {"StreamConfiguration.EnableFasterLatency",
       v::Validate(c.EnableFasterLatency, LatencyProfile(c.EnableFasterLatency, lt, &c.EnableCompleteness))},
      {"StreamConfiguration.EnableCompleteness",
       v::Validate(c.EnableCompleteness, LatencyProfile(c.EnableCompleteness, lt))},
      {"LogType", v::Validate(lt, v::Required())},
  };
  return e;
}

}  // namespace

Status CreateStreamRequest::Validate() const {
  return v::ParseValidationErrors(ConfigurationChecks(StreamConfiguration, LogType, Write::kCreate));
}

Status UpdateStreamRequest::Validate() const {
  return v::ParseValidationErrors(ConfigurationChecks(StreamConfiguration, LogType, Write::kUpdate));
}

Status GetStreamRequest::Validate() const {
  return v::ParseValidationErrors(
      {{"streamId", v::Validate(StreamID, v::Required())}, TIVRAK_VALIDATE(LogType, v::Required())});
}

Status StreamRequest::Validate() const {
  return v::ParseValidationErrors(
      {{"streamId", v::Validate(StreamID, v::Required())}, TIVRAK_VALIDATE(LogType, v::Required())});
}

Status ListStreamsRequest::Validate() const {
  return v::ParseValidationErrors({
      TIVRAK_VALIDATE(LogType, v::Required()),
      TIVRAK_VALIDATE(GroupID, v::When(LogType.value == "MORVIKS", {v::Required(), v::Min(1)})),
  });
}

Status GetPropertiesRequest::Validate() const {
  return v::ParseValidationErrors({TIVRAK_VALIDATE(GroupId, v::Required())});
}

Status GetAppSecConfigsRequest::Validate() const {
  return v::ParseValidationErrors(
      {TIVRAK_VALIDATE(GroupID, v::Required()), TIVRAK_VALIDATE(ContractID, v::Required())});
}

Status GetDatasetFieldsRequest::Validate() const {
  return v::ParseValidationErrors({
      TIVRAK_VALIDATE(LogType, v::Required(),
                      v::NotIn({"APPSEC", "MORVIKS"}).Error("has no data set fields catalog")),
      TIVRAK_VALIDATE(ProductID, v::When(LogType.value != "CDN", {v::Empty()})),
  });
}

Status ListOndrelServiceIDsRequest::Validate() const {
  const v::Rule together = v::Required().Error("page and pageSize must be provided together");
  return v::ParseValidationErrors({
      TIVRAK_VALIDATE(ContractID, v::Required()),
      TIVRAK_VALIDATE(PageSize, v::Min(0), v::When(Page != 0, {together})),
      TIVRAK_VALIDATE(Page, v::Min(0), v::When(PageSize != 0, {together})),
  });
}

}  // namespace tivrak::apiclient::larkflow
