// The attribute map of tivrak_larkflow: the stream's own settings, its delivery block and the
// fourteen connector blocks.
#include <fmt/format.h>

#include "base/text.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/products/larkflow/stream.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::provider::products::larkflow {

namespace {

namespace tf = common::tf;

// A refusal goes into the second list of the result, with the first left empty, so it reaches the
// user as an error that names the attribute. The check gives back no trimmed form of the value: "
// a " passes and keeps its spaces, while "  " trims to nothing and is refused.
sdk::ValidateResult NotWhiteSpace(const sdk::Val& v, std::string_view key) {
  // The kind is settled before v.String() is read, so a number under this key ends as a type error
  // and doesn't reach the trimming below.
  if (v.kind() != sdk::Val::Kind::kString) return {{}, {Errorf("expected type of {} to be string", key)}};
  if (TrimSpace(v.String()).empty()) {
    return {{}, {Errorf("expected {} to not be an empty string or whitespace", key)}};
  }
  return {};
}

// An element of a list of names.
sdk::ValidateFunc NamesCheck() { return sdk::Ruling("Not empty or only white space.", NotWhiteSpace); }

// True tells the caller that the two values count as the same, so no change is planned. It serves
// log_type, which is ForceNew: without it, "cdn" in the configuration against a stored "CDN" could
// be taken for a change and plan a new stream. The key and the resource data stay unnamed because
// only the callback's signature asks for them.
bool SameIgnoringCase(std::string_view, std::string_view old_value, std::string_view new_value,
                      const sdk::ResourceData&) {
  return EqualFold(old_value, new_value);
}

// The single element of `delivery_configuration`. Both that set and the `frequency` set inside it
// carry MinItems(1) and MaxItems(1), so code that reads a validated configuration finds exactly
// one element at each level. Keep the two bounds together: dropping the lower one admits an empty
// set, dropping the upper one admits a second element.
sdk::Resource DeliveryBlock() {
  // The false given to StringInSlice makes `format` match by exact letter case, unlike `log_type`,
  // which passes true: "json" is refused here, while "cdn" is taken there. The upload names
  // default to "zq" and "lf" whichever connector is configured, because this block can't see the
  // connector. FilePrefixSuffixSet is what clears them for a block that takes no file names, so a
  // default here doesn't mean that the name is sent.
  return sdk::Block({
      {"format", sdk::String()
                     .Required()
                     .Validate(sdk::ToDiagFunc(sdk::StringInSlice({"STRUCTURED", "JSON"}, false)))
                     .Description("The format in which logs will be received: `STRUCTURED` or `JSON`.")},
      {"field_delimiter",
       sdk::String().Optional().Description(
           "The delimiter that separates the data set fields in log lines, by name: `SPACE` or `TAB`.")},
      {"frequency", sdk::SetOf(sdk::Block({{"interval_in_secs",
                                            sdk::Int()
                                                .Required()
                                                .Validate(sdk::ToDiagFunc(sdk::IntInSlice(lf::DeliveryIntervals())))
                                                .Description("The time in seconds after which log files are sent.")}}))
                        .Required()
                        .MinItems(1)
                        .MaxItems(1)
                        .Description("How often log files are sent to the destination.")},
      {"upload_file_prefix",
       sdk::String()
           .Optional()
           .Default(std::string(kDefaultUploadFilePrefix))
           .Validate(tf::NotBlank())
           .Description("The prefix of the log file sent to a destination. Applies only to file-based connectors "
                        "such as S3 and Azure. Not used by HTTP-based connectors.")},
      {"upload_file_suffix",
       sdk::String()
           .Optional()
           .Default(std::string(kDefaultUploadFileSuffix))
           .Validate(tf::NotBlank())
           .Description("The suffix of the log file sent to a destination. Applies only to file-based connectors "
                        "such as S3 and Azure. Not used by HTTP-based connectors.")},
  });
}

}  // namespace

// Builds the map in two steps: the fixed attributes as one literal, then an entry for each name in
// the connector table. A computed attribute wrapped in `written` turns unknown in the plan of an
// update, which lets the apply answer a new value, as `stream_version` needs. Those left plain,
// such as `created_by` and `product_id`, are not marked to change by an update. A new computed
// attribute has to be put in the right group, or its plan and its applied value may disagree.
sdk::SchemaMap ResourceSchema() {
  // What a write of the stream gives anew: any update writes it, but one of `active` or
  // `zimbrel_support` alone, which only activates or changes the API in use.
  const auto written = [](sdk::Schema s) { return std::move(s).UnknownOnUpdate({"active", "zimbrel_support"}); };
  // The scope attributes (`properties`, `environments`, `zones`, `sarn_properties`,
  // `app_sec_configs`, `service_ids`) are all Optional here, since which of them is needed depends
  // on `log_type`; ValidateStreamTypeConfig weighs them against it. The bounds on numbers differ
  // on purpose of the value: an environment or WebSocket field starts at 1, a service ID may be 0,
  // and a sampling share of 0 is refused while 1 and 100 pass. Lists whose order alone may differ
  // carry a DiffSuppress, which the sets don't need. Property IDs are stored without "prp_", so
  // "prp_123" is held as "123".
  sdk::SchemaMap m = {
      {"stream_name", tf::RequiredText("The name of the stream.")},
      {"active", sdk::Bool().Required().Description("Whether the stream is to be active.")},
      {"log_type",
       sdk::String()
           .Optional()
           .ForceNew()
           .Default("CDN")
           .Validate(sdk::ToDiagFunc(sdk::StringInSlice(LogTypes(), true)))
           // Any letter case; the read stores upper case, and so does the plan.
           .Stored({tf::StateUpper, SameIgnoringCase})
           .Description("Type of logs for the stream: `CDN` (default), `APPSEC`, `ONDREL`, `MORVIKS`, `BRISEL`, or "
                        "`SARN`.")},
      {"zimbrel_support",
       sdk::Bool().Optional().Default(false).Description(
           "Enables Zimbrel support (Beta): the stream can monitor Zimbrel environments with `environments`, "
           "alongside or instead of properties, and use the newest data set fields. Only the `CDN` log type supports "
           "it. Changing the value doesn't update the stream; the next operations use the API that serves the "
           "selected mode.")},
      {"collect_midgress",
       sdk::Bool().Optional().Description("Whether the stream also collects midgress data.")},
      {"latency_profile",
       sdk::String()
           .Optional()
           .Computed()
           .ForceNew()
           .Validate(sdk::ToDiagFunc(sdk::StringInSlice({"FASTER_LATENCY", "COMPLETENESS"}, true)))
           .Stored({tf::StateUpper, SuppressLatencyProfileDiff})
           .Description("The latency profile of a `CDN` stream: `FASTER_LATENCY` delivers logs faster, and "
                        "`COMPLETENESS` waits for more complete logs. The account must be in the latency profile "
                        "program. When omitted, the API selects the default profile of the account. Changing it "
                        "replaces the stream.")},
      {"sampling_percentage", sdk::Int()
                                  .Optional()
                                  .Computed()
                                  .Validate(sdk::IntBetween(1, 100))
                                  .Description("The share of log lines sent to the destination, in percent.")},
      {"integration_type", written(sdk::String().Computed()).Description(
                               "The integration mode for the stream (e.g., TUMVEL_DEPENDENT, HYBRID, LARKFLOW_MANAGED)")},
      {"delivery_configuration", sdk::SetOf(DeliveryBlock())
                                     .Required()
                                     .MinItems(1)
                                     .MaxItems(1)
                                     .Description("How log files are formatted and delivered.")},
      {"contract_id",
       sdk::String()
           .Optional()
           .Computed()
           .Stored({StoredContractID, tf::FieldPrefixSuppress("ctr_")})
           .Description("Identifies the contract that has access to the product. Whitespace-only values are treated "
                        "as omitted.")},
      {"group_id",
       sdk::String()
           .Optional()
           .Computed()
           .Stored({StoredGroupID, tf::FieldPrefixSuppress("grp_")})
           .Description("Identifies the group that has access to the product and for which the stream configuration "
                        "was created. On update, this value is not sent to the API.")},
      {"created_by", sdk::String().Computed().Description("The user name of who created the stream.")},
      {"created_date", sdk::String().Computed().Description("The date and time when the stream was created.")},
      {"modified_by", written(sdk::String().Computed()).Description("The user name of who last modified the stream.")},
      {"modified_date",
       written(sdk::String().Computed()).Description("The date and time when the stream was last modified.")},
      {"tumvel_json", sdk::String().Computed().Description(
                          "The configuration, as JSON, to copy into a property's TUMVEL rules to enable the log "
                          "stream behavior.")},
      {"product_id", sdk::String().Computed().Description("The product for which the stream was created.")},
      {"stream_version", written(sdk::Int().Computed()).Description("The configuration version of the stream.")},
      {"latest_version",
       written(sdk::Int().Computed()).Description("The latest active configuration version of the stream.")},
      {"dataset_fields", sdk::ListOf(sdk::Int())
                             .Optional()
                             .DiffSuppress(IsOrderDifferent)
                             .Description("A list of data set fields selected from the associated template that the "
                                          "stream monitors in logs. The order of the identifiers define how the "
                                          "value for these fields appear in the log lines")},
      {"websocket_dataset_fields",
       sdk::ListOf(sdk::Int().Validate(sdk::IntAtLeast(1)))
           .Optional()
           .DiffSuppress(IsWebSocketFieldsOrderDifferent)
           .Description("(Beta) A list of WebSocket data set fields that the stream monitors in WebSocket logs. "
                        "Requires `zimbrel_support = true` and the `CDN` log type. Use the fields whose "
                        "`dataset_field_type` is `WebSocket` in the `tivrak_larkflow_dataset_fields` data source. A "
                        "field that general and WebSocket logs share can be listed both here and in `dataset_fields`.")},
      {"notification_emails", sdk::ListOf(sdk::String().Validate(tf::Email()))
                                  .Optional()
                                  .Description("E-mail addresses to which the stream's notifications are sent.")},
      {"properties", sdk::ListOf(sdk::String()
                                     .Stored(tf::WithoutPrefix("prp_"))
                                     .Validate(tf::AggregateValidations(
                                         {tf::NotBlank(), tf::PrefixedNumber("prp_")})))
                         .Optional()
                         .DiffSuppress(IsPropertiesOrderDifferent)
                         .Description("The IDs of the properties the stream monitors.")},
      {"environments",
       sdk::SetOf(sdk::Int().Validate(sdk::IntAtLeast(1)))
           .Optional()
           .Description("Identifies the Zimbrel environments monitored in the stream. Requires `zimbrel_support = "
                        "true` and the `CDN` log type. A `CDN` stream needs at least one property or environment, and "
                        "a stream can have both.")},
      {"zones", sdk::SetOf(sdk::String().Validate(NamesCheck()))
                    .Optional()
                    .Description("Names of the Brisel zones monitored in an BRISEL stream. Required only for `BRISEL` "
                                 "and not allowed for other log types.")},
      {"sarn_properties", sdk::SetOf(sdk::String().Validate(NamesCheck()))
                              .Optional()
                              .Description("Names of the SARN properties monitored in a SARN stream. Required only for "
                                           "`SARN` and not allowed for other log types. Use names, not property IDs.")},
      {"app_sec_configs",
       sdk::ListOf(sdk::Int()).Optional().Description("The IDs of the security configurations the stream monitors.")},
      {"service_ids", sdk::SetOf(sdk::Int().Validate(sdk::ToDiagFunc(sdk::IntAtLeast(0))))
                          .Optional()
                          .Description("The IDs of the Ondrel services the stream monitors.")},
  };
  // Going through ConnectorBlockNames keeps the schema in step with the destination table: a block
  // added there gets its attribute here without another edit. The loop assigns by name, so a block
  // called like one of the attributes above would replace it.
  for (const std::string& block : ConnectorBlockNames()) {
    // Each block is Optional by itself because a stream uses one of them and leaves the others
    // out. The set with at most one element makes a block either absent or single, which is why
    // the conversions can work on one element.
    sdk::Schema s = sdk::SetOf(ConnectorBlock(block))
                        .Optional()
                        .MaxItems(1)
                        .Description(ConnectorBlockDescription(block));
    // These four carry the rule, but the rule counts all the connector blocks, including those
    // that don't carry it. An `s3_connector` next to a `new_relic_connector` makes two and is
    // refused, no block at all makes zero and is refused, and one block of either kind passes.
    // Since the list comes from the same table as the loop, a new block is counted as well.
    if (block == "s3_connector" || block == "s3_compatible_connector" || block == "sorvane_connector" ||
        block == "dynatrace_connector") {
      s = std::move(s).ExactlyOneOf(ConnectorBlockNames());
    }
    // A set tells its elements apart by hash. The platform answers "application/json" for a New
    // Relic destination sent without a content type, so a plain hash would see the configured
    // element and the answered one as two, and plan to remove one and add the other.
    // NewRelicConnectorHash counts that content type as none, which gives both the same identity.
    if (block == "new_relic_connector") s = std::move(s).Hash(NewRelicConnectorHash);
    // This has to stay the last use of `s` in the turn, after the rule and the hash are set,
    // because the move leaves it without a dependable value. The next turn builds a new one.
    m[block] = std::move(s);
  }
  return m;
}

}  // namespace tivrak::provider::products::larkflow
