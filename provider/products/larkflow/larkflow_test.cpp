// The stream resource's conversions and helpers on their own: the connector rows both ways, the
// scope table, the adapter's bodies and answers, and the status wait on virtual time.
#include <gtest/gtest.h>

#include "apiclient/frame/double.h"
#include "provider/products/larkflow/larkflow.h"
#include "provider/products/larkflow/stream.h"

namespace tivrak::apiclient::larkflow::testing {
class Double final : public LF {
 public:
#define LARKFLOW_OP TIVRAK_OP_DOUBLE
#include "apiclient/larkflow/operations.def"
};
}  // namespace tivrak::apiclient::larkflow::testing

namespace tivrak::apiclient::larkflow::v4::testing {
class Double final : public LF {
 public:
#define LARKFLOW_OP TIVRAK_OP_DOUBLE
#include "apiclient/larkflow/v4/operations.def"
};
}  // namespace tivrak::apiclient::larkflow::v4::testing

namespace tivrak::provider::products::larkflow {
namespace {

using std::chrono::minutes;
using Kind = sdk::Val::Kind;

int ByText(const sdk::Val& v) { return sdk::HashString(v.ToString()); }

// An element of `block` with every attribute set: texts to "<attribute>-v", flags to true.
sdk::Val FullElement(const std::string& block) {
  std::map<std::string, sdk::Val> m;
  for (const auto& [name, s] : ConnectorBlock(block).schema) {
    if (s.computed) continue;
    m[name] = s.type == sdk::Type::kBool ? sdk::Val(true) : sdk::Val(name + "-v");
  }
  return sdk::Val(m);
}

std::set<std::string> Secrets(const std::string& block) {
  std::set<std::string> out;
  for (const auto& [name, s] : ConnectorBlock(block).schema) {
    if (s.sensitive && name != "index_name") out.insert(name);
  }
  return out;
}

TEST(ConnectorRows, EveryBlockGoesToItsRecordAndBackWithTheCredentialsHeld) {
  ASSERT_EQ(ConnectorBlockNames().size(), 14u);
  for (const std::string& block : ConnectorBlockNames()) {
    SCOPED_TRACE(block);
    const sdk::Val held = FullElement(block);
    auto connector = ConnectorFromBlock(block, held);
    ASSERT_TRUE(connector.ok()) << connector.error();
    (*connector)->SetDestinationType();
    auto text = (*connector)->ToJson();
    ASSERT_TRUE(text.ok()) << text.error();
    // The credentials go to the platform, which answers the settings without them.
    for (const std::string& secret : Secrets(block)) {
      EXPECT_NE(text->find(secret + "-v"), std::string::npos) << secret << " is not sent";
    }
    lf::Destination answered;
    ASSERT_TRUE(::tivrak::json::Unmarshal(*text, answered).ok());
    const sdk::Val back = BlockFromDestination(block, answered, &held);
    for (const auto& [name, v] : held.Map()) {
      EXPECT_EQ(back[name], v) << name;
    }
    const sdk::Val fresh = BlockFromDestination(block, answered, nullptr);
    for (const std::string& secret : Secrets(block)) EXPECT_EQ(fresh[secret], sdk::Val("")) << secret;
    EXPECT_EQ(ConnectorResourceNames().at(answered.DestinationType), block);
  }
}

TEST(ConnectorRows, AnsweredFlagsAndDefaults) {
  lf::Destination d;
  d.DestinationType = "SPLUNK";
  d.MTLS = "Enabled";
  EXPECT_EQ(BlockFromDestination("splunk_connector", d, nullptr)["m_tls"], sdk::Val(true));
  for (const char* word : {"ENABLED", "Disabled", ""}) {
    d.MTLS = word;
    EXPECT_EQ(BlockFromDestination("splunk_connector", d, nullptr)["m_tls"], sdk::Val(false)) << word;
  }
  d.DestinationType = "S3";
  d.CompressLogs = true;
  EXPECT_EQ(BlockFromDestination("s3_connector", d, nullptr)["compress_logs"], sdk::Val(true));

  // An unset content type stays unset although the platform answers its default.
  lf::Destination nr;
  nr.DestinationType = "NEWRELIC";
  nr.ContentType = "application/json";
  const sdk::Val unset(std::map<std::string, sdk::Val>{{"content_type", ""}});
  const sdk::Val set(std::map<std::string, sdk::Val>{{"content_type", "application/json"}});
  EXPECT_EQ(BlockFromDestination("new_relic_connector", nr, &unset)["content_type"], sdk::Val(""));
  EXPECT_EQ(BlockFromDestination("new_relic_connector", nr, &set)["content_type"], sdk::Val("application/json"));
  EXPECT_EQ(BlockFromDestination("new_relic_connector", nr, nullptr)["content_type"], sdk::Val("application/json"));
  nr.ContentType = "application/json; charset=utf-8";
  EXPECT_EQ(BlockFromDestination("new_relic_connector", nr, &unset)["content_type"],
            sdk::Val("application/json; charset=utf-8"));

  // The Dynatrace token travels as the record's AuthToken and never comes back.
  auto dt = ConnectorFromBlock("dynatrace_connector", FullElement("dynatrace_connector"));
  ASSERT_TRUE(dt.ok());
  EXPECT_EQ(static_cast<lf::DynatraceConnector&>(**dt).AuthToken, "api_token-v");
}

TEST(ConnectorRows, TheListsOfKinds) {
  EXPECT_EQ(ConnectorsWithoutFilenameOptions(),
            (std::vector<std::string>{"datadog_connector", "elasticsearch_connector", "https_connector",
                                      "loggly_connector", "new_relic_connector", "splunk_connector",
                                      "sumologic_connector", "sorvane_connector", "dynatrace_connector"}));
  EXPECT_EQ(std::set<std::string>(JsonOnlyConnectors().begin(), JsonOnlyConnectors().end()),
            (std::set<std::string>{"new_relic_connector", "elasticsearch_connector", "sorvane_connector",
                                   "dynatrace_connector"}));
  EXPECT_EQ(ConnectorResourceNames().count("ORACLE_CLOUD_STORAGE"), 0u) << "matched exactly";
  EXPECT_EQ(ConnectorResourceNames().at("Oracle_Cloud_Storage"), "oracle_connector");
}

TEST(ConnectorRows, NewRelicIdentityIgnoresTheDefaultContentType) {
  std::map<std::string, sdk::Val> a{{"display_name", "nr"}, {"endpoint", "https://log"}, {"auth_token", "t"},
                                    {"content_type", "application/json"}};
  std::map<std::string, sdk::Val> b = a;
  b["content_type"] = "";
  EXPECT_EQ(NewRelicConnectorHash(sdk::Val(a)), NewRelicConnectorHash(sdk::Val(b)));
  b["content_type"] = "text/plain";
  EXPECT_NE(NewRelicConnectorHash(sdk::Val(a)), NewRelicConnectorHash(sdk::Val(b)));
  EXPECT_EQ(NewRelicConnectorHash(sdk::Val("not a map")), 0);
}

TEST(ConnectorRows, SorvaneEndpoint) {
  const std::string bad =
      "invalid value for endpoint (endpoint must be in the format "
      "https://<host>/ingest/event?table=<tablename>&token=<token>)";
  struct Case {
    std::string endpoint;
    bool ok;
  } cases[] = {
      {"https://h.example/ingest/event?table=t&token=k", true},
      {"HTTPS://h.example/ingest/event?token=k&table=t", true},
      {"http://h.example/ingest/event?table=t&token=k", false},
      {"https:///ingest/event?table=t&token=k", false},
      {"https://h.example/ingest/event/more?table=t&token=k", false},
      {"https://h.example/ingest/event?table=&token=k", false},
      {"https://h.example/ingest/event?table=t", false},
  };
  for (const Case& c : cases) {
    sdk::ValidateResult r = ValidateSorvaneEndpoint(sdk::Val(c.endpoint), "endpoint");
    ASSERT_EQ(r.errors.empty(), c.ok) << c.endpoint;
    if (!c.ok) {
      EXPECT_EQ(r.errors[0].Message(), bad);
    }
  }
  EXPECT_EQ(ValidateSorvaneEndpoint(sdk::Val(3), "endpoint").errors[0].Message(),
            "expected type of endpoint to be string");
}

// ---- scope rules, one row per log type ----

TEST(ScopeRules, EachLogTypeRequiresAndRefusesItsAttributes) {
  using V = std::map<std::string, sdk::Val>;
  const sdk::Val one(std::vector<sdk::Val>{1});
  struct Case {
    std::string log_type;
    V values;
    std::string error;  // empty: passes
  } cases[] = {
      {"CDN", {{"dataset_fields", one}, {"properties", one}}, ""},
      {"CDN", {{"dataset_fields", one}, {"environments", one}}, ""},
      {"CDN", {{"dataset_fields", one}}, "`properties` are required for log_type \"CDN\""},
      {"CDN", {{"dataset_fields", one}, {"zimbrel_support", true}},
       "at least one of `properties` or `environments` is required for log_type \"CDN\""},
      {"CDN", {{"dataset_fields", one}, {"properties", one}, {"websocket_dataset_fields", one}}, ""},
      {"APPSEC", {{"app_sec_configs", one}}, ""},
      {"APPSEC", {{"app_sec_configs", one}, {"dataset_fields", one}},
       "cannot set `dataset_fields` when log_type is \"APPSEC\""},
      {"ONDREL", {{"dataset_fields", one}, {"service_ids", one}}, ""},
      {"ONDREL", {{"dataset_fields", one}}, "`service_ids` are required for log_type \"ONDREL\""},
      {"MORVIKS", {}, ""},
      {"MORVIKS", {{"dataset_fields", one}}, "cannot set `dataset_fields` when log_type is \"MORVIKS\""},
      {"BRISEL", {{"dataset_fields", one}, {"zones", one}}, ""},
      {"BRISEL", {{"dataset_fields", one}, {"zones", one}, {"sarn_properties", one}},
       "cannot set `sarn_properties` when log_type is \"BRISEL\""},
      {"BRISEL", {{"dataset_fields", one}}, "`zones` are required for log_type \"BRISEL\""},
      {"SARN", {{"dataset_fields", one}, {"sarn_properties", one}}, ""},
      {"SARN", {{"dataset_fields", one}, {"sarn_properties", one}, {"zones", one}},
       "cannot set `zones` when log_type is \"SARN\""},
      {"OTHER", {}, "unsupported log_type \"OTHER\""},
  };
  for (const Case& c : cases) {
    Status st = ValidateStreamTypeConfig(c.log_type, c.values);
    if (c.error.empty()) {
      EXPECT_TRUE(st.ok()) << c.log_type << ": " << st.error();
    } else {
      ASSERT_FALSE(st.ok()) << c.log_type << " should fail with " << c.error;
      EXPECT_EQ(st.error().Message(), c.error);
    }
  }
}

TEST(Conversions, DeliveryAndScopeLists) {
  const sdk::Val element(std::map<std::string, sdk::Val>{
      {"format", "JSON"},
      {"field_delimiter", ""},
      {"upload_file_prefix", "zq"},
      {"upload_file_suffix", "lf"},
      {"frequency", sdk::Val(std::vector<sdk::Val>{sdk::Val(std::map<std::string, sdk::Val>{{"interval_in_secs", 30}})})}});
  auto c = GetConfig(sdk::Set([](const sdk::Val&) { return 1; }, {element}));
  ASSERT_TRUE(c.ok()) << c.error();
  EXPECT_FALSE(c->Delimiter.has_value()) << "an empty delimiter is left out";
  EXPECT_EQ(c->Frequency.IntervalInSeconds, 30);
  EXPECT_EQ(c->UploadFileSuffix, kDefaultUploadFileSuffix);
  EXPECT_EQ(FilePrefixSuffixSet("https_connector", *c).UploadFilePrefix, "");
  EXPECT_EQ(FilePrefixSuffixSet("s3_connector", *c).UploadFilePrefix, "zq");
  EXPECT_EQ(GetConfig(sdk::Set(ByText)).error().Message(), "missing delivery configuration definition");

  auto ids = GetPropertiesList({sdk::Val("prp_123"), sdk::Val("456")});
  ASSERT_TRUE(ids.ok());
  EXPECT_EQ((*ids)[0].ID, 123);
  EXPECT_EQ((*ids)[1].ID, 456);
  EXPECT_FALSE(GetPropertiesList({sdk::Val("prp_")}).ok());
  EXPECT_FALSE(GetPropertiesList({sdk::Val(" 12")}).ok());
  EXPECT_EQ(GetOndrelServiceIDsFromSet(nullptr)->size(), 0u);
}

TEST(Conversions, FieldsPerGroupAndEnvironmentOrder) {
  const std::map<int64_t, std::string> groups{{1, "a"}, {3, "a"}, {2, "b"}};
  EXPECT_EQ(FieldsPerGroup({2, 1, 3}, groups), FieldsPerGroup({1, 3, 2}, groups));
  EXPECT_NE(FieldsPerGroup({3, 2, 1}, groups), FieldsPerGroup({1, 3, 2}, groups));
  EXPECT_EQ(FieldsPerGroup({1, 9}, groups), (std::vector<std::string>{":9", "a:1"}));
  EXPECT_EQ(EnvironmentIDsFromSet(sdk::Set(ByText, {sdk::Val(30), sdk::Val(10), sdk::Val(20)})),
            (std::vector<int64_t>{10, 20, 30}));
}

TEST(Conversions, LatencyProfileAndTheV4LogTypeMessage) {
  EXPECT_EQ(LatencyProfileFlags("faster_latency").first, std::optional<bool>(true));
  EXPECT_EQ(LatencyProfileFlags("Completeness").second, std::optional<bool>(true));
  EXPECT_EQ(LatencyProfileFlags("other"), (std::pair<std::optional<bool>, std::optional<bool>>{}));
  EXPECT_EQ(LogTypeNotSupportedByV4("APPSEC").Message(),
            "log_type \"APPSEC\" isn't supported with `zimbrel_support = true`, which supports only the \"CDN\" log type");
}

// ---- the adapter ----

class Adapter : public ::testing::Test {
 protected:
  std::shared_ptr<apiclient::larkflow::testing::Double> v3_ = std::make_shared<apiclient::larkflow::testing::Double>();
  std::shared_ptr<apiclient::larkflow::v4::testing::Double> v4_ =
      std::make_shared<apiclient::larkflow::v4::testing::Double>();
  V4StreamClient client_{v3_, v4_};
  Context ctx_ = Context::WithClock(std::make_shared<FakeClock>());

  void Catalog() {
    v4_->onListFields = [](const Context&, lf4::ListFieldsRequest req) -> Result<lf4::ListFieldsResponse> {
      EXPECT_EQ(req.StreamType.value, "cdn");
      lf4::ListFieldsResponse r;
      auto field = [](int64_t id, std::optional<std::string> group, std::string type) {
        lf4::Field f;
        f.ID = id;
        f.Group = std::move(group);
        f.Type = std::move(type);
        return f;
      };
      r.Fields = json::List<lf4::Field>(std::vector<lf4::Field>{field(1, "Log", "General"), field(2, "Timing", "General"),
                                                              field(3, std::nullopt, "General"),
                                                              field(4, "WebSocket", "General"),
                                                              field(9, "websocket", "websocket")});
      return r;
    };
  }
};

lf::StreamConfiguration Configured(std::shared_ptr<lf::AbstractConnector> c) {
  lf::StreamConfiguration s;
  s.StreamName = "s";
  s.Destination = std::move(c);
  s.DeliveryConfiguration.Format = "STRUCTURED";
  s.DeliveryConfiguration.Delimiter = lf::DelimiterType("SPACE");
  s.DeliveryConfiguration.Frequency.IntervalInSeconds = 30;
  s.DeliveryConfiguration.UploadFilePrefix = "";
  s.DeliveryConfiguration.UploadFileSuffix = "";
  return s;
}

TEST_F(Adapter, TheBodyNamesTheKindInCapitalsAndGroupsTheFields) {
  Catalog();
  auto oracle = std::make_shared<lf::OracleCloudStorageConnector>();
  lf::StreamConfiguration c = Configured(oracle);
  c.DatasetFields = {{2}, {1}};
  c.Properties = {{44}};
  client_.environment_ids = {7};
  client_.websocket_field_ids = {9};
  auto body = client_.CreateStreamBody(ctx_, "CDN", c);
  ASSERT_TRUE(body.ok()) << body.error();
  EXPECT_EQ(body->Destination->DestinationType().value, "ORACLE_CLOUD_STORAGE");
  EXPECT_EQ(body->Delivery->Format.value, "structured");
  EXPECT_EQ(body->Delivery->FieldDelimiter.value, "space");
  EXPECT_EQ(body->Delivery->UploadFilePrefix, std::optional<std::string>("")) << "a file destination sends empty names";
  EXPECT_EQ(body->Fields.at("Timing"), json::List<int64_t>(std::vector<int64_t>{2}));
  EXPECT_EQ(body->Fields.at("websocket"), json::List<int64_t>(std::vector<int64_t>{9}));
  ASSERT_EQ(body->Objects.size(), 2u);
  auto text = body->Destination->ToJson();
  ASSERT_TRUE(text.ok());
  EXPECT_NE(text->find("\"destinationType\":\"ORACLE_CLOUD_STORAGE\""), std::string::npos) << *text;

  auto datadog = std::make_shared<lf::DatadogConnector>();
  body = client_.CreateStreamBody(ctx_, "CDN", Configured(datadog));
  ASSERT_TRUE(body.ok());
  EXPECT_FALSE(body->Delivery->UploadFilePrefix.has_value()) << "an HTTP destination sends no empty names";
  EXPECT_EQ(body->Delivery->Compression.value, "none");
  EXPECT_EQ(client_.CreateStreamBody(ctx_, "CDN", Configured(std::make_shared<lf::S3CompatibleConnector>()))
                ->Delivery->Compression.value,
            "gzip");
  EXPECT_EQ(client_.CreateStreamBody(ctx_, "APPSEC", c).error().Message(), LogTypeNotSupportedByV4("APPSEC").Message());
  EXPECT_EQ(client_.CreateStreamBody(ctx_, "CDN", Configured(nullptr)).error().Message(),
            "stream destination is required with zimbrel_support");
}

TEST_F(Adapter, FieldsThatDoNotFitTheCatalogAreRefused) {
  Catalog();
  struct Case {
    std::vector<int64_t> general, websocket;
    std::string error;
  } cases[] = {
      {{3}, {}, "data set field 3 has no group in the catalog, which Zimbrel support requires"},
      {{4}, {}, "data set field 4 is a general field in the \"WebSocket\" catalog group, which the API takes for WebSocket fields"},
      {{9}, {}, "data set field 9 is a WebSocket field, so list it in `websocket_dataset_fields` instead of `dataset_fields`"},
      {{}, {1}, "data set field 1 isn't a WebSocket field, so list it in `dataset_fields` instead of `websocket_dataset_fields`"},
      {{77}, {}, "data set field 77 isn't available for log_type \"CDN\""},
  };
  for (const Case& c : cases) {
    lf::StreamConfiguration s = Configured(std::make_shared<lf::DatadogConnector>());
    for (int64_t id : c.general) s.DatasetFields.push_back({id});
    client_.websocket_field_ids = c.websocket;
    auto body = client_.CreateStreamBody(ctx_, "CDN", s);
    ASSERT_FALSE(body.ok()) << c.error;
    EXPECT_EQ(body.error().Message(), c.error);
  }
}

TEST_F(Adapter, AnAnswerIsReadBackAsThePerLogTypeRecord) {
  lf4::Stream s;
  s.ID = 5;
  s.Name = "n";
  s.StreamType = "cdn";
  s.Status = "active";
  lf4::StreamObjectDetails p30, p10, env;
  p30.PropertyID = 30;
  p10.PropertyID = 10;
  env.EnvironmentID = 8;
  s.Objects = json::List<lf4::StreamObjectDetails>(std::vector<lf4::StreamObjectDetails>{p30, env, p10});
  lf4::Field ws;
  ws.ID = 9;
  ws.Type = "WEBSOCKET";
  s.Fields = json::List<lf4::Field>(std::vector<lf4::Field>{ws});
  lf4::StreamDestinationDetails dest;
  dest.Details = {{"destinationType", json::Any("ORACLE_CLOUD_STORAGE")}, {"bucket", json::Any("b")}};
  s.Destination = dest;
  lf4::DeliveryDetails delivery;
  delivery.Format = "json";
  delivery.Compression = "gzip";
  delivery.UploadFilePrefix = "";
  s.Delivery = delivery;
  s.CreatedAt = *Time::FromUnix(1741183629);  // 2025-03-05 14:07:09 UTC

  auto got = client_.Convert(s);
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(got->StreamStatus.value, "ACTIVATED");
  EXPECT_EQ(got->LogType.value, "CDN");
  ASSERT_EQ(got->Properties.size(), 2u);
  EXPECT_EQ(got->Properties[0].PropertyID, 10);
  EXPECT_EQ(client_.response_environment_ids, (std::vector<int64_t>{8}));
  EXPECT_EQ(client_.response_websocket_field_ids, (std::vector<int64_t>{9}));
  EXPECT_TRUE(client_.response_upload_file_prefix_set);
  EXPECT_FALSE(client_.response_upload_file_suffix_set);
  EXPECT_EQ(got->Destination.DestinationType, "Oracle_Cloud_Storage");
  EXPECT_TRUE(got->Destination.CompressLogs);
  EXPECT_EQ(got->DeliveryConfiguration.Format.value, "JSON");
  EXPECT_EQ(got->CreatedDate, "05-03-2025 14:07:09 GMT");

  s.Status = "ACTIVE";
  EXPECT_EQ(client_.Convert(s).error().Message(), "stream 5: unsupported stream status \"ACTIVE\"");
  s.Status = std::nullopt;
  EXPECT_EQ(client_.Convert(s)->StreamStatus.value, "");
  s.Objects = json::List<lf4::StreamObjectDetails>(std::vector<lf4::StreamObjectDetails>{lf4::StreamObjectDetails{}});
  EXPECT_EQ(client_.Convert(s).error().Message(), ErrObjectWithoutID(5).Message());
  s.Destination->ID = "dest-1";
  EXPECT_NE(client_.Convert(s).error().Message().find("saved destination \"dest-1\""), std::string::npos);
}

TEST_F(Adapter, ACreateWhoseAnswerCannotBeReadKeepsTheNewID) {
  v4_->onCreateStream = [](const Context&, lf4::CreateStreamRequest) -> Result<lf4::Stream> {
    lf4::Stream s;
    s.ID = 31;
    s.StreamType = "cdn";
    s.Status = "weird";
    return s;
  };
  lf::CreateStreamRequest req;
  req.LogType = "CDN";
  req.StreamConfiguration = Configured(std::make_shared<lf::DatadogConnector>());
  auto made = client_.CreateStream(ctx_, req);
  ASSERT_FALSE(made.ok());
  const auto* created = As<StreamCreated>(made.error());
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->stream_id(), 31);
  EXPECT_EQ(made.error().Message(), "stream 31: unsupported stream status \"weird\"");
}

// ---- the status wait on virtual time ----

TEST(StatusWait, ReadsAtOnceThenEveryTenMinutesUntilTheDeadline) {
  EXPECT_EQ(Settings{}.poll_interval, minutes(10));
  auto clock = std::make_shared<FakeClock>();
  const Context root = Context::WithClock(clock);
  apiclient::larkflow::testing::Double client;
  int reads = 0;
  std::vector<std::string> answers = {"ACTIVATING", "ACTIVATING", "ACTIVATED"};
  client.onGetStream = [&](const Context&, lf::GetStreamRequest req) -> Result<lf::DetailedStreamVersion> {
    EXPECT_EQ(req.StreamID, 12);
    EXPECT_EQ(req.LogType.value, "CDN");
    lf::DetailedStreamVersion s;
    s.StreamStatus = answers[std::min<size_t>(static_cast<size_t>(reads++), answers.size() - 1)];
    return s;
  };
  auto got = WaitForStreamStatusChange(root, client, 12, "CDN", Settings{}.poll_interval, {"ACTIVATED"});
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(*got, "ACTIVATED");
  EXPECT_EQ(reads, 3);
  EXPECT_EQ(clock->Slept(), minutes(20));

  // Already there: one read, no wait.
  reads = 2;
  ASSERT_TRUE(WaitForStreamStatusChange(root, client, 12, "CDN", minutes(10), {"ACTIVATED"}).ok());
  EXPECT_EQ(clock->Slept(), minutes(20));

  // Never there: the three-hour deadline ends the wait.
  answers = {"ACTIVATING"};
  reads = 0;
  auto bounded = root.WithTimeout(minutes(180));
  got = WaitForStreamStatusChange(bounded.ctx, client, 12, "CDN", minutes(10), {"ACTIVATED"});
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().Message(), "change status context terminated: context deadline exceeded");
  EXPECT_TRUE(Is(got.error(), ErrDeadlineExceeded()));
  EXPECT_EQ(reads, 18) << "at 0, 10, ..., 170 minutes";

  // A read that the stop cuts short ends the wait as one that found it pausing.
  auto stoppable = root.WithCancel();
  reads = 0;
  client.onGetStream = [&](const Context&, lf::GetStreamRequest) -> Result<lf::DetailedStreamVersion> {
    if (reads++ == 0) {
      lf::DetailedStreamVersion s;
      s.StreamStatus = "ACTIVATING";
      return s;
    }
    stoppable.cancel();
    return Error::New("get stream: request failed: context canceled");
  };
  got = WaitForStreamStatusChange(stoppable.ctx, client, 12, "CDN", minutes(10), {"ACTIVATED"});
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().Message(), "change status context terminated: context canceled");
  EXPECT_TRUE(Is(got.error(), ErrCanceled()));
  EXPECT_EQ(reads, 2);
}

TEST(StatusWait, TheAdapterReadsTheStatusAlone) {
  auto v4 = std::make_shared<apiclient::larkflow::v4::testing::Double>();
  V4StreamClient client(std::make_shared<apiclient::larkflow::testing::Double>(), v4);
  std::optional<std::string> status = "deactivating";
  v4->onGetStream = [&](const Context&, lf4::GetStreamRequest) -> Result<lf4::Stream> {
    lf4::Stream s;
    s.ID = 3;
    s.Status = status;
    s.Objects = json::List<lf4::StreamObjectDetails>(std::vector<lf4::StreamObjectDetails>{lf4::StreamObjectDetails{}});
    return s;  // an answer the full conversion refuses
  };
  const Context ctx = Context::WithClock(std::make_shared<FakeClock>());
  EXPECT_EQ(*ReadStreamStatus(ctx, client, {3, std::nullopt, "CDN"}), "DEACTIVATING");
  status = std::nullopt;
  EXPECT_EQ(ReadStreamStatus(ctx, client, {3, std::nullopt, "CDN"}).error().Message(),
            "the API returned no status for stream 3");
}

}  // namespace
}  // namespace tivrak::provider::products::larkflow
