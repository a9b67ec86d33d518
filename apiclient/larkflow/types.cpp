#include "apiclient/larkflow/types.h"

#include "base/text.h"
#include "base/validate.h"

namespace tivrak::apiclient::larkflow {

namespace v = tivrak::validation;
using json::kOmitEmpty;

const std::vector<IntervalInSeconds>& DeliveryIntervals() {
  static const std::vector<IntervalInSeconds> kIntervals = {30, 60};
  return kIntervals;
}

TIVRAK_JSON_DESCRIBE(Frequency, .Fields(TIVRAK_JSON_MEMBERS(IntervalInSeconds)))
TIVRAK_JSON_DESCRIBE(DeliveryConfiguration,
                     .Field("fieldDelimiter", &DeliveryConfiguration::Delimiter, kOmitEmpty)
                         .Fields(TIVRAK_JSON_MEMBERS(Format, Frequency))
                         .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(UploadFilePrefix, UploadFileSuffix)))
TIVRAK_JSON_DESCRIBE(DatasetFieldID, .Field("datasetFieldId", &DatasetFieldID::ID))
TIVRAK_JSON_DESCRIBE(PropertyID, .Field("propertyId", &PropertyID::ID))
TIVRAK_JSON_DESCRIBE(PropertyName, .Field("propertyName", &PropertyName::Name))
TIVRAK_JSON_DESCRIBE(AppSecConfigID, .Fields(TIVRAK_JSON_MEMBERS(AppSecID)))
TIVRAK_JSON_DESCRIBE(OndrelServiceID, .SnakeFields(TIVRAK_JSON_MEMBERS(SSID)))
TIVRAK_JSON_DESCRIBE(ZoneName, .Field("zoneName", &ZoneName::Name))
TIVRAK_JSON_DESCRIBE(StreamConfiguration,
                     .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(ContractID, CollectMidgress, DatasetFields))
                         .Fields(TIVRAK_JSON_MEMBERS(Destination, DeliveryConfiguration))
                         .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(GroupID, NotificationEmails, Properties,
                                                                 SARNProperties, AppSecConfigs))
                         .Field("serviceSubletterIds", &StreamConfiguration::OndrelServiceIDs, kOmitEmpty)
                         .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Zones))
                         .Fields(TIVRAK_JSON_MEMBERS(StreamName))
                         .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(SamplingPercentage, EnableFasterLatency,
                                                                 EnableCompleteness)))

TIVRAK_JSON_DESCRIBE(Destination,
                     .Fields(TIVRAK_JSON_MEMBERS(AuthenticationType, CompressLogs, DestinationType,
                                                 DisplayName, Path, Endpoint, IndexName, ServiceAccountName,
                                                 ProjectID, Service, Bucket, Tags, Region, AccountName,
                                                 Namespace, ContainerName, Source, ContentType,
                                                 CustomHeaderName, CustomHeaderValue, TLSHostname))
                         .Field("mTLS", &Destination::MTLS))
TIVRAK_JSON_DESCRIBE(Property, .Fields(TIVRAK_JSON_MEMBERS(PropertyID, PropertyName, IntegrationType)))
TIVRAK_JSON_DESCRIBE(AppSecConfig, .Fields(TIVRAK_JSON_MEMBERS(AppSecID, AppSecName)))
TIVRAK_JSON_DESCRIBE(OndrelServiceDetail,
                     .SnakeFields(TIVRAK_JSON_MEMBERS(SSID)).Fields(TIVRAK_JSON_MEMBERS(Name, Product)))
TIVRAK_JSON_DESCRIBE(Zone, .Fields(TIVRAK_JSON_MEMBERS(ZoneID, ZoneName)))
TIVRAK_JSON_DESCRIBE(DataSetField,
                     .Fields(TIVRAK_JSON_MEMBERS(DatasetFieldID, DatasetFieldDescription, DatasetFieldJsonKey,
                                                 DatasetFieldName, DatasetFieldGroup)))
TIVRAK_JSON_DESCRIBE(DetailedStreamVersion,
                     .Fields(TIVRAK_JSON_MEMBERS(ContractID, CreatedBy, CreatedDate, CollectMidgress,
                                                 DatasetFields, DeliveryConfiguration, Destination, GroupID,
                                                 LatestVersion, ModifiedBy, ModifiedDate, NotificationEmails,
                                                 ProductID, Properties, AppSecConfigs))
                         .Field("serviceSubletterIds", &DetailedStreamVersion::OndrelServiceIDs)
                         .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Zones))
                         .Fields(TIVRAK_JSON_MEMBERS(StreamID, StreamName, StreamVersion, StreamStatus,
                                                     IntegrationType, SamplingPercentage))
                         .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(EnableFasterLatency, EnableCompleteness,
                                                                 EnvironmentConfigsPresent)))
TIVRAK_JSON_DESCRIBE(StreamDetails,
                     .Fields(TIVRAK_JSON_MEMBERS(ContractID, CreatedBy, CreatedDate, GroupID, LatestVersion,
                                                 ModifiedBy, ModifiedDate, Properties, ProductID, StreamID,
                                                 StreamName, StreamStatus, StreamVersion, IntegrationType,
                                                 SamplingPercentage, AppSecConfigs))
                         .Field("serviceSubletterIds", &StreamDetails::OndrelServiceIDs)
                         .Fields(kOmitEmpty, TIVRAK_JSON_MEMBERS(Zones, EnvironmentConfigsPresent)))
TIVRAK_JSON_DESCRIBE(DataSets, .Field("datasetFields", &DataSets::DataSetFields))
TIVRAK_JSON_DESCRIBE(PropertyDetails, .Fields(TIVRAK_JSON_MEMBERS(Hostnames, ProductID, ProductName,
                                                                  PropertyID, PropertyName, ContractID)))
TIVRAK_JSON_DESCRIBE(PropertiesDetails, .Fields(TIVRAK_JSON_MEMBERS(Properties, GroupID)))
TIVRAK_JSON_DESCRIBE(AppSecConfigDetails, .Fields(TIVRAK_JSON_MEMBERS(FileType, ID, LatestVersion, Name,
                                                                      ProductionVersion, TargetProduct)))
TIVRAK_JSON_DESCRIBE(ActivationHistoryEntry,
                     .Fields(TIVRAK_JSON_MEMBERS(ModifiedBy, ModifiedDate, Status, StreamID, StreamVersion)))
TIVRAK_JSON_DESCRIBE(PaginationMetadata,
                     .Fields(TIVRAK_JSON_MEMBERS(LastPage, PageSize, Page, TotalElements)))
TIVRAK_JSON_DESCRIBE(ListOndrelServiceIDsResponse,
                     .Fields(TIVRAK_JSON_MEMBERS(Metadata, ContractID))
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
  return v::By(
      [&flag, &lt, partner]() -> Status {
        if (!flag) return Ok();
        if (!*flag) return Error::New("must be true when set; omit it instead");
        if (lt.value != "CDN") return Errorf("is supported only for {} streams", "CDN");
        if (partner != nullptr && partner->value_or(false)) {
          return Errorf("can't be enabled together with {}", "EnableCompleteness");
        }
        return Ok();
      },
      {false});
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
       v::Validate(d.Frequency.IntervalInSeconds, v::Required(),
                   v::In({DeliveryIntervals().begin(), DeliveryIntervals().end()}))},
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
