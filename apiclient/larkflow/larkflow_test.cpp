/*
 * Drives the per-log-type streaming client against a scripted platform and compares what it sends,
 * returns and refuses with literal text. Cases() holds a valid call for each operation and feeds
 * the tests of sent requests, unexpected statuses and failed transport. The refusal tables start
 * from Cdn(), a configuration that passes, and spoil a little of it, so the expected text lists
 * just the broken rules. Connector tests build their connectors from JSON through From, and the
 * classification test runs a few calls against many error answers. Tables hold callables that
 * build their request when run, so rows do not share connectors.
 */
#include "apiclient/larkflow/larkflow.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "apiclient/http/client.h"
#include "apiclient/session/session.h"
#include "testing/apitest/apitest.h"

namespace tivrak::apiclient::larkflow {
namespace {

namespace apitest = tivrak::testing::apitest;
using apitest::Bg;
using apitest::Drop;
using apitest::Encoded;
using apitest::Platform;

// The answer for calls that return one stream version. It carries no log type and no
// enableCompleteness, and AnsweredStreamsCarryTheRequestsLogType relies on both gaps: the first is
// filled from the request, the second must stay unset.
const std::string kVersion =
    R"({"contractId":"1-ABC","createdBy":"jdoe","createdDate":"14-07-2020 07:07:40 GMT","collectMidgress":true,)"
    R"("datasetFields":[{"datasetFieldId":1000,"datasetFieldDescription":"The CP code of the request",)"
    R"("datasetFieldJsonKey":"cp","datasetFieldName":"CP code","datasetFieldGroup":"Log information"}],)"
    R"("deliveryConfiguration":{"fieldDelimiter":"SPACE","format":"STRUCTURED","frequency":{"intervalInSeconds":30},)"
    R"("uploadFilePrefix":"ak","uploadFileSuffix":"ds"},"destination":{"compressLogs":true,"destinationType":"S3",)"
    R"("displayName":"s3 logs","path":"logs/","bucket":"my-bucket","region":"us-east-1"},"groupId":1234,)"
    R"("latestVersion":2,"modifiedBy":"jdoe","modifiedDate":"15-07-2020 08:00:00 GMT",)"
    R"("notificationEmails":["ops@example.com"],"productId":"Download_Delivery",)"
    R"("properties":[{"propertyId":123,"propertyName":"www.example.com"}],"streamId":7,"streamName":"edge logs",)"
    R"("streamVersion":2,"streamStatus":"ACTIVATED","samplingPercentage":100,"enableFasterLatency":true})";
// The first entry is nearly full, the second has just an ID, a name and a status, so a list with
// missing members must decode too. Neither names a log type.
const std::string kStreams =
    R"([{"contractId":"1-ABC","createdBy":"jdoe","groupId":1234,"latestVersion":2,"streamId":7,)"
    R"("streamName":"edge logs","streamStatus":"DEACTIVATED","streamVersion":2,"productId":"Morviks",)"
    R"("properties":[]},{"streamId":8,"streamName":"second","streamStatus":"ACTIVATING"}])";

// A connector with the six fields that the S3 kind requires. DestinationType is left unset on
// purpose, since create and update write it. A new object comes back from every call, so a type
// stamped in one test does not show up in another.
std::shared_ptr<S3Connector> S3() {
  auto s3 = std::make_shared<S3Connector>();
  s3->AccessKey = "key-id";
  s3->Bucket = "my-bucket";
  s3->DisplayName = "s3 logs";
  s3->Path = "logs/";
  s3->Region = "us-east-1";
  s3->SecretAccessKey = "s3cr3t";
  return s3;
}
// The connector of S3() as it goes out once typed, with its keys in table order. It is a macro
// rather than a constant so that the compiler can join it with the raw literals around it. Change
// it together with S3().
#define S3_SENT                                                                                  \
  R"({"destinationType":"S3","accessKey":"key-id","bucket":"my-bucket","displayName":"s3 logs",)" \
  R"("path":"logs/","region":"us-east-1","secretAccessKey":"s3cr3t"})"
// What the delivery settings of Cdn() look like in a body; change the two together.
#define DELIVERY_SENT \
  R"({"fieldDelimiter":"SPACE","format":"STRUCTURED","frequency":{"intervalInSeconds":30}})"

// A CDN stream that passes every check.
StreamConfiguration Cdn(std::shared_ptr<AbstractConnector> destination = S3()) {
  // The default argument is evaluated on each call, so a configuration made without a destination
  // gets its own S3 connector. Copies of the configuration share that connector, because
  // Destination is a pointer.
  StreamConfiguration c;
  c.ContractID = "1-ABC";
  c.DatasetFields = {{1000}, {1002}};
  c.Destination = std::move(destination);
  // A delimiter belongs to the STRUCTURED format: the delivery tests show that STRUCTURED without
  // one is refused, and so is JSON with one.
  c.DeliveryConfiguration.Delimiter = DelimiterType("SPACE");
  c.DeliveryConfiguration.Format = "STRUCTURED";
  // 30 is an accepted interval; the delivery tests use 45 and 0 as refused ones.
  c.DeliveryConfiguration.Frequency.IntervalInSeconds = 30;
  // The group and the contract above are not required for CDN, but APPSEC needs both, so its cases
  // can start from here too.
  c.GroupID = 1234;
  c.Properties = {{123}};
  c.StreamName = "edge logs";
  return c;
}

using Case = apitest::Operation<LF>;

// One valid call for each operation, with the method, path, query and body it must send, the
// answer it gets and the sentinel that its failures match. The log type is given in upper case and
// appears in lower case in the path, so "CDN" becomes "log/cdn". A contract "1-AB/C" must be
// escaped to "1-AB%2FC", or its slash would split the path. A row's name is also looked up in
// kStreamOperations, so rename both together.
std::vector<Case> Cases() {
  return {
      {"ActivateStream", [](LF& c) { return Encoded(c.ActivateStream(Bg(), {7, "CDN"})); }, "POST",
       "/larkflow-config-api/v3/log/cdn/streams/7/activate", "", "", 200, kVersion, "", &ErrActivateStream},
      {"CreateStream",
       [](LF& c) {
         // The true here becomes the query activate=true; the configuration's body does not
         // mention it.
         CreateStreamRequest r{Cdn(), true, "CDN"};
         // Blanks and a tab around the contract must be gone in the body, which expects "1-ABC".
         r.StreamConfiguration.ContractID = " 1-ABC\t";
         // The optional settings are set here so that their keys show up in the body; the update
         // row below leaves them unset and expects no such keys.
         r.StreamConfiguration.NotificationEmails = {"ops@example.com"};
         // 100 is the highest accepted percentage; 101 is refused in DeliveryAndLatencyRules.
         r.StreamConfiguration.SamplingPercentage = 100;
         r.StreamConfiguration.EnableFasterLatency = true;
         return Encoded(c.CreateStream(Bg(), r));
       },
       "POST", "/larkflow-config-api/v3/log/cdn/streams", "activate=true",
       R"({"contractId":"1-ABC","datasetFields":[{"datasetFieldId":1000},{"datasetFieldId":1002}],"destination":)" S3_SENT
       R"(,"deliveryConfiguration":)" DELIVERY_SENT
       R"(,"groupId":1234,"notificationEmails":["ops@example.com"],"properties":[{"propertyId":123}],)"
       R"("streamName":"edge logs","samplingPercentage":100,"enableFasterLatency":true})",
       201, kVersion, "", &ErrCreateStream},
      {"DeactivateStream", [](LF& c) { return Encoded(c.DeactivateStream(Bg(), {7, "CDN"})); }, "POST",
       "/larkflow-config-api/v3/log/cdn/streams/7/deactivate", "", "", 200, kVersion, "", &ErrDeactivateStream},
      {"DeleteStream", [](LF& c) { return Encoded(c.DeleteStream(Bg(), {7, "ONDREL"})); }, "DELETE",
       "/larkflow-config-api/v3/log/ondrel/streams/7", "", "", 204, "", "", &ErrDeleteStream},
      {"GetActivationHistory", [](LF& c) { return Encoded(c.GetActivationHistory(Bg(), {7, "BRISEL"})); }, "GET",
       "/larkflow-config-api/v3/log/brisel/streams/7/activation-history", "", "", 200,
       R"([{"modifiedBy":"jdoe","modifiedDate":"15-07-2020 08:00:00 GMT","status":"ACTIVATED","streamId":7,)"
       R"("streamVersion":2},{"modifiedBy":"jdoe","status":"DEACTIVATED","streamId":7,"streamVersion":1}])",
       "", &ErrGetActivationHistory},
      {"GetAppSecConfigs", [](LF& c) { return Encoded(c.GetAppSecConfigs(Bg(), {1234, "1-AB/C"})); }, "GET",
       "/larkflow-config-api/v3/log/appsec/groups/1234/contracts/1-AB%2FC/configs", "", "", 200,
       R"([{"fileType":"WAF","id":55,"latestVersion":4,"name":"shop","productionVersion":3,"targetProduct":"KSD"}])",
       "", &ErrGetAppSecConfigs},
      {"GetDatasetFields", [](LF& c) { return Encoded(c.GetDatasetFields(Bg(), {"CDN", "Download_Delivery"})); },
       "GET", "/larkflow-config-api/v3/log/cdn/datasets-fields", "productId=Download_Delivery", "", 200,
       R"({"datasetFields":[{"datasetFieldId":1000,"datasetFieldDescription":"The CP code of the request",)"
       R"("datasetFieldJsonKey":"cp","datasetFieldName":"CP code","datasetFieldGroup":"Log information"}]})",
       "", &ErrGetDatasetFields},
      {"GetProperties", [](LF& c) { return Encoded(c.GetProperties(Bg(), {1234})); }, "GET",
       "/larkflow-config-api/v3/log/cdn/groups/1234/properties", "", "", 200,
       R"({"properties":[{"hostnames":["www.example.com","example.com"],"productId":"Dynamic_Site_Delivery",)"
       R"("productName":"Dynamic Site Delivery","propertyId":123,"propertyName":"example","contractId":"1-ABC"}],)"
       R"("groupId":1234})",
       "", &ErrGetProperties},
      {"GetStream", [](LF& c) { return Encoded(c.GetStream(Bg(), {7, 0, "APPSEC"})); }, "GET",
       "/larkflow-config-api/v3/log/appsec/streams/7", "version=0", "", 200, kVersion, "", &ErrGetStream},
      {"ListOndrelServiceIDs", [](LF& c) { return Encoded(c.ListOndrelServiceIDs(Bg(), {"1-ABC", 10, 2})); }, "GET",
       "/larkflow-config-api/v3/log/ondrel/contracts/1-ABC/ondrelSSIDs", "page=2&pageSize=10", "", 200,
       R"({"metadata":{"lastPage":3,"pageSize":10,"page":2,"totalElements":25},"contractId":"1-ABC",)"
       R"("serviceSubletterIds":[{"ssid":4611686018427387904,"name":"resolver a","product":"Ondrel"}]})",
       "", &ErrListOndrelServiceIDs},
      {"ListStreams", [](LF& c) { return Encoded(c.ListStreams(Bg(), {1234, "MORVIKS"})); }, "GET",
       "/larkflow-config-api/v3/log/morviks/streams", "groupId=1234", "", 200, kStreams, "", &ErrListStreams},
      // A SARN stream names its properties: the names go out under "properties", keys sorted.
      {"UpdateStream",
       [](LF& c) {
         // 7 goes into the path and false into the query, which is sent as activate=false rather
         // than left out.
         UpdateStreamRequest r{7, Cdn(), false, "SARN"};
         // A zero group is left out of the body, so the expected text has no groupId.
         r.StreamConfiguration.GroupID = 0;
         // SARN refuses property IDs, so those that came from Cdn() have to go before names are
         // given.
         r.StreamConfiguration.Properties.clear();
         // ConfigurationBody rebuilds the object through a map to put these names under
         // "properties". That sorts the outer keys, which is why deliveryConfiguration comes
         // before destination here and after it in the create. The connector's own keys stay in
         // table order, and the names keep the order given, tm before gtm.
         r.StreamConfiguration.SARNProperties = {{"tm.example"}, {"gtm.example"}};
         return Encoded(c.UpdateStream(Bg(), r));
       },
       "PUT", "/larkflow-config-api/v3/log/sarn/streams/7", "activate=false",
       R"({"contractId":"1-ABC","datasetFields":[{"datasetFieldId":1000},{"datasetFieldId":1002}],)"
       R"("deliveryConfiguration":)" DELIVERY_SENT R"(,"destination":)" S3_SENT
       R"(,"properties":[{"propertyName":"tm.example"},{"propertyName":"gtm.example"}],"streamName":"edge logs"})",
       200, kVersion, "", &ErrUpdateStream},
  };
}

// An operation gets this check, and the two that follow for bad statuses and failed transport, by
// having a row in Cases().
TEST(LarkflowTest, EachOperationSendsItsRequestAndDecodesItsAnswer) {
  apitest::ExpectEachOperation(apitest::Rows(Cases(), Client));
}

// The operations whose 404 means that the stream is gone, by their names in Cases(). A stream
// operation missing from this set would fail the next test, as its 404 matches ErrStreamNotFound
// where the test then expects no match.
const std::set<std::string> kStreamOperations = {"GetStream",      "UpdateStream",     "DeleteStream",
                                                 "ActivateStream", "DeactivateStream", "GetActivationHistory"};

// Another 2xx is a failure too; only the operations on one stream can say it is gone.
TEST(LarkflowTest, AnyOtherStatusIsAnErrorRecordBehindTheSentinel) {
  // The body is built to mislead: it claims status 500 and says that the stream does not exist,
  // but under the type "not-found". For a 400, IsStreamNotFound wants the type "bad-request", so
  // with this body a 404 is the one status that counts as a gone stream.
  apitest::ExpectEachUnexpectedStatus(
      apitest::Rows(Cases(), Client), ErrStructValidation,
      R"({"type":"not-found","title":"Not Found","detail":"Stream 7 does not exist","instance":"/x/7",)"
      R"("statusCode":500,"errors":[{"type":"t","title":"Nope","detail":"d"}]})",
      [](const apitest::Row& c, const apitest::Refusal& r, const tivrak::Error& err) {
        // Sentinel and record must both be reachable from one error, so a caller can ask which
        // operation failed and then read why.
        EXPECT_TRUE(Is(err, *c.sentinel));
        // For an operation on one stream the record sits inside a StreamOperationError, so As has
        // to get to it through Unwrap.
        const Error* rec = As<Error>(err);
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(rec->StatusCode, r.status) << "the answer's status replaces the body's";
        if (r.problem) {
          EXPECT_EQ(rec->Title, "Not Found");
        }
        // StreamOperationError forwards Message to the error it wraps, so the text is the same for
        // operations with and without that wrapper.
        EXPECT_EQ(err.Message(), c.sentinel->Message() + ": " + rec->Message());
        // common::Run decodes through StreamErrors just for operations marked kStream. A 404 of a
        // create or a list therefore stays a plain record and must not match.
        EXPECT_EQ(Is(err, ErrStreamNotFound), r.status == 404 && kStreamOperations.count(c.name) > 0);
      });
}

// The answers name no log type, so Send copies it from the request into a returned stream version
// and into the entries of a stream list.
TEST(LarkflowTest, AnsweredStreamsCarryTheRequestsLogType) {
  Platform p;
  p.fp.Expect("GET", "/larkflow-config-api/v3/log/appsec/streams/7").Reply(200, kVersion);
  p.fp.Expect("GET", "/larkflow-config-api/v3/log/morviks/streams").Reply(200, kStreams);
  p.fp.Expect("GET", "/larkflow-config-api/v3/log/cdn/streams/7/activation-history").Reply(200, "[]");
  auto client = Client(p.session);
  // An unset version sends no query, while the GetStream row of Cases() passes 0 and expects
  // version=0. Zero is thus a value here, not a way to say that none is given.
  auto got = client->GetStream(Bg(), {7, std::nullopt, "APPSEC"});
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(p.fp.LastRequest().raw_query, "") << "no version: no query";
  EXPECT_EQ(got->LogType.value, "APPSEC");
  EXPECT_EQ(got->Destination.DisplayName, "s3 logs");
  EXPECT_EQ(got->EnableFasterLatency, std::optional<bool>(true));
  // A key missing from the answer stays unset rather than turning into false, so a caller can tell
  // "not answered" from "off".
  EXPECT_EQ(got->EnableCompleteness, std::nullopt);
  auto list = client->ListStreams(Bg(), {1234, "MORVIKS"});
  ASSERT_TRUE(list.ok()) << list.error();
  // Stops the test when the count is wrong, since the checks below index both entries.
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0].LogType.value, "MORVIKS");
  EXPECT_EQ((*list)[1].LogType.value, "MORVIKS");
  // An empty JSON array is a success with an empty list, not an error.
  auto none = client->GetActivationHistory(Bg(), {7, "CDN"});
  ASSERT_TRUE(none.ok()) << none.error();
  EXPECT_TRUE(none->empty()) << "the history is returned as answered";
}

// One value shared by the transport that returns it and the test that looks for it, so a match
// shows that the cause itself came through and not just its text.
inline const tivrak::Error kRefused = tivrak::Error::New("connection refused");

// Fails each round trip before there is an answer. DecodeError has nothing to work on then, so the
// client's error must carry the transport's error instead of an API record.
class RefusingTransport final : public http::RoundTripper {
 public:
  Result<http::Response> RoundTrip(http::Request&) override { return kRefused; }
};

// Runs every row of Cases(), so look-ups, creates, updates and the other stream operations are all
// held to the same text and the same two matches when the exchange fails.
TEST(LarkflowTest, AFailedExchangeKeepsItsCause) {
  // The session is given an HTTP client over the refusing transport, so the requests of this test
  // do not reach the scripted platform.
  Platform p({session::WithClient(std::make_shared<http::Client>(std::make_shared<RefusingTransport>()))});
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    Result<std::string> got = c.call(*Client(p.session));
    // Ends the test if a call succeeded, because the lines below read the error.
    ASSERT_FALSE(got.ok());
    // rfind with position 0 can match at the start only, so this is a test for a prefix.
    // GetStream's text, for example, has to begin with "fetching stream information: request
    // failed: ".
    EXPECT_EQ(got.error().Message().rfind(c.sentinel->Message() + ": request failed: ", 0), 0u) << got.error();
    EXPECT_TRUE(Is(got.error(), kRefused));
    EXPECT_TRUE(Is(got.error(), *c.sentinel));
  }
}

// ---- destinations ----

// A connector of kind C with the fields of a JSON text.
template <typename C>
std::shared_ptr<AbstractConnector> From(std::string_view fields) {
  // The concrete type is needed for decoding, as each kind has its own field list; after that the
  // connector is handled through the base class, as the client does.
  auto c = std::make_shared<C>();
  // The text uses the JSON keys, not the member names. Fields that it leaves out keep their empty
  // defaults, and a destinationType in it is taken as given.
  Status st = json::Unmarshal(fields, *c);
  // EXPECT and not ASSERT, because a fatal assertion returns without a value and this function has
  // to return one.
  EXPECT_TRUE(st.ok()) << st.error();
  return c;
}
using Maker = std::shared_ptr<AbstractConnector> (*)(std::string_view);

// One kind's check: make turns given into a connector, which once stamped must be written exactly
// as sent. The kind is just a label for the failure trace.
struct Written {
  std::string kind;
  // A plain function pointer to an instance of From, which lets connectors of different types
  // share one table.
  Maker make;
  std::string given;  // its fields
  std::string sent;   // the connector once typed
};

// Every kind typed and written with its keys in order: fields left empty are written, but those
// that the platform takes as optional.
TEST(LarkflowConnectorTest, EachKindIsTypedAndWrittenInItsOrder) {
  // The S3 row comes in typed as GCS and the Oracle row in upper case, to show that the stamp
  // replaces whatever was there. Most inputs are incomplete, which is fine because Validate is not
  // called. The gaps tell the two sorts of field apart: Azure's empty path is still written as "",
  // while a Splunk connector without tlsHostname has no such key.
  const std::vector<Written> rows = {
      {"S3", From<S3Connector>, R"({"destinationType":"GCS","bucket":"b"})",
       R"({"destinationType":"S3","accessKey":"","bucket":"b","displayName":"","path":"","region":"",)"
       R"("secretAccessKey":""})"},
      {"Azure", From<AzureConnector>, R"({"accessKey":"k","accountName":"acct","containerName":"c"})",
       R"({"destinationType":"AZURE","accessKey":"k","accountName":"acct","displayName":"","containerName":"c",)"
       R"("path":""})"},
      {"Datadog", From<DatadogConnector>, R"({"authToken":"t","service":"svc","endpoint":"https://dd"})",
       R"({"destinationType":"DATADOG","authToken":"t","compressLogs":false,"displayName":"","service":"svc",)"
       R"("endpoint":"https://dd"})"},
      {"Splunk", From<SplunkConnector>,
       R"({"compressLogs":true,"eventCollectorToken":"hec","customHeaderName":"X-A","customHeaderValue":"v",)"
       R"("clientKey":"-----BEGIN KEY-----"})",
       R"({"destinationType":"SPLUNK","compressLogs":true,"displayName":"","eventCollectorToken":"hec",)"
       R"("endpoint":"","customHeaderName":"X-A","customHeaderValue":"v","clientKey":"-----BEGIN KEY-----"})"},
      {"GCS", From<GCSConnector>, R"({"bucket":"b","privateKey":"pk","projectId":"p"})",
       R"({"destinationType":"GCS","bucket":"b","displayName":"","privateKey":"pk","projectId":"p",)"
       R"("serviceAccountName":""})"},
      {"HTTPS without credentials", From<CustomHTTPSConnector>, R"({"authenticationType":"NONE","endpoint":"https://h"})",
       R"({"destinationType":"HTTPS","authenticationType":"NONE","compressLogs":false,"displayName":"",)"
       R"("endpoint":"https://h"})"},
      {"HTTPS with every field", From<CustomHTTPSConnector>,
       R"({"authenticationType":"BASIC","userName":"u","password":"p","contentType":"application/json",)"
       R"("tlsHostname":"h","caCert":"ca","clientCert":"cc","clientKey":"ck"})",
       R"({"destinationType":"HTTPS","authenticationType":"BASIC","compressLogs":false,"displayName":"",)"
       R"("password":"p","endpoint":"","userName":"u","contentType":"application/json","tlsHostname":"h",)"
       R"("caCert":"ca","clientCert":"cc","clientKey":"ck"})"},
      {"SumoLogic", From<SumoLogicConnector>, R"({"collectorCode":"cc","contentType":"text/plain"})",
       R"({"destinationType":"SUMO_LOGIC","collectorCode":"cc","compressLogs":false,"displayName":"",)"
       R"("endpoint":"","contentType":"text/plain"})"},
      {"Oracle", From<OracleCloudStorageConnector>, R"({"destinationType":"ORACLE_CLOUD_STORAGE","namespace":"ns"})",
       R"({"destinationType":"Oracle_Cloud_Storage","accessKey":"","bucket":"","displayName":"","namespace":"ns",)"
       R"("path":"","region":"","secretAccessKey":""})"},
      {"Loggly", From<LogglyConnector>, R"({"tags":"a,b"})",
       R"({"destinationType":"LOGGLY","displayName":"","endpoint":"","authToken":"","tags":"a,b"})"},
      {"NewRelic", From<NewRelicConnector>, R"({"contentType":"application/json"})",
       R"({"destinationType":"NEWRELIC","displayName":"","endpoint":"","authToken":"",)"
       R"("contentType":"application/json"})"},
      {"Elasticsearch", From<ElasticsearchConnector>, R"({"indexName":"logs","userName":"u"})",
       R"({"destinationType":"ELASTICSEARCH","displayName":"","endpoint":"","indexName":"logs","userName":"u",)"
       R"("password":""})"},
      {"S3Compatible", From<S3CompatibleConnector>, R"({"endpoint":"https://store.example"})",
       R"({"destinationType":"S3_COMPATIBLE","accessKey":"","bucket":"","displayName":"","region":"",)"
       R"("secretAccessKey":"","endpoint":"https://store.example"})"},
      {"Sorvane", From<SorvaneConnector>, R"({"authenticationType":"BASIC","contentType":"application/json"})",
       R"({"destinationType":"SORVANE","authenticationType":"BASIC","compressLogs":false,"displayName":"",)"
       R"("password":"","endpoint":"","userName":"","contentType":"application/json"})"},
      {"Dynatrace", From<DynatraceConnector>, R"({"authToken":"ingest-token","customHeaderName":"X-B"})",
       R"({"destinationType":"DYNATRACE","displayName":"","endpoint":"","authToken":"ingest-token",)"
       R"("customHeaderName":"X-B"})"},
  };
  for (const Written& w : rows) {
    SCOPED_TRACE(w.kind);
    std::shared_ptr<AbstractConnector> c = w.make(w.given);
    // Stamp first, then write. ToJson writes the type as it finds it, so without this line the S3
    // row would go out as GCS.
    c->SetDestinationType();
    Result<std::string> sent = c->ToJson();
    ASSERT_TRUE(sent.ok()) << sent.error();
    // Comparing the whole text checks the order of the keys and the missing optional ones along
    // with the values.
    EXPECT_EQ(*sent, w.sent);
  }
}

// A create of a CDN stream that is valid but for its destination.
apitest::Invalid<LF> Refused(std::string name, Maker make, std::string fields, std::string text) {
  // The connector is the sole thing at fault, so the expected text is one nested block under
  // Destination; callers pass its lines already indented by a tab. The lambda copies make and
  // fields because it runs after this function has returned, and it builds a new connector on each
  // run.
  return {std::move(name),
          [make, fields](LF& c) { return Drop(c.CreateStream(Bg(), {Cdn(make(fields)), false, "CDN"})); },
          "creating stream: struct validation: StreamConfiguration.Destination: {\n" + text + "\n}"};
}

// Each kind's required fields, and each rule beyond them; nothing is sent.
TEST(LarkflowConnectorTest, EachKindsRulesRefuseTheCreate) {
  // Failures are listed by member name, not in table order: Azure reports ContainerName before
  // DisplayName. DestinationType is missing from the "{}" rows because create stamps it before
  // validating. HTTPS asks for a user name and password once the type is BASIC; "basic" is refused
  // as a value and asks for neither. Header names may hold letters, digits, "_" and "-", so "X Id"
  // and "x.id" fail. A content type has to match exactly, and "application/json;charset=utf-8"
  // lacks the blank after the semicolon.
  const std::vector<apitest::Invalid<LF>> cases = {
      Refused("S3", From<S3Connector>, "{}",
              "\tAccessKey: cannot be blank\n\tBucket: cannot be blank\n\tDisplayName: cannot be blank\n"
              "\tPath: cannot be blank\n\tRegion: cannot be blank\n\tSecretAccessKey: cannot be blank"),
      Refused("Azure", From<AzureConnector>, "{}",
              "\tAccessKey: cannot be blank\n\tAccountName: cannot be blank\n\tContainerName: cannot be blank\n"
              "\tDisplayName: cannot be blank\n\tPath: cannot be blank"),
      Refused("Datadog", From<DatadogConnector>, "{}",
              "\tAuthToken: cannot be blank\n\tDisplayName: cannot be blank\n\tEndpoint: cannot be blank"),
      Refused("Splunk", From<SplunkConnector>, "{}",
              "\tDisplayName: cannot be blank\n\tEndpoint: cannot be blank\n\tEventCollectorToken: cannot be blank"),
      Refused("GCS", From<GCSConnector>, "{}",
              "\tBucket: cannot be blank\n\tDisplayName: cannot be blank\n\tPrivateKey: cannot be blank\n"
              "\tProjectID: cannot be blank\n\tServiceAccountName: cannot be blank"),
      Refused("HTTPS", From<CustomHTTPSConnector>, "{}",
              "\tAuthenticationType: cannot be blank\n\tDisplayName: cannot be blank\n\tEndpoint: cannot be blank"),
      Refused("SumoLogic", From<SumoLogicConnector>, "{}",
              "\tCollectorCode: cannot be blank\n\tDisplayName: cannot be blank\n\tEndpoint: cannot be blank"),
      Refused("Oracle", From<OracleCloudStorageConnector>, "{}",
              "\tAccessKey: cannot be blank\n\tBucket: cannot be blank\n\tDisplayName: cannot be blank\n"
              "\tNamespace: cannot be blank\n\tPath: cannot be blank\n\tRegion: cannot be blank\n"
              "\tSecretAccessKey: cannot be blank"),
      Refused("Loggly", From<LogglyConnector>, "{}",
              "\tAuthToken: cannot be blank\n\tDisplayName: cannot be blank\n\tEndpoint: cannot be blank"),
      Refused("NewRelic", From<NewRelicConnector>, "{}",
              "\tAuthToken: cannot be blank\n\tDisplayName: cannot be blank\n\tEndpoint: cannot be blank"),
      Refused("Elasticsearch", From<ElasticsearchConnector>, "{}",
              "\tDisplayName: cannot be blank\n\tEndpoint: cannot be blank\n\tIndexName: cannot be blank\n"
              "\tPassword: cannot be blank\n\tUserName: cannot be blank"),
      Refused("S3Compatible", From<S3CompatibleConnector>, "{}",
              "\tAccessKey: cannot be blank\n\tBucket: cannot be blank\n\tDisplayName: cannot be blank\n"
              "\tEndpoint: cannot be blank\n\tRegion: cannot be blank\n\tSecretAccessKey: cannot be blank"),
      Refused("Sorvane", From<SorvaneConnector>, "{}",
              "\tAuthenticationType: cannot be blank\n\tContentType: cannot be blank\n\tDisplayName: cannot be blank\n"
              "\tEndpoint: cannot be blank\n\tPassword: cannot be blank\n\tUserName: cannot be blank"),
      Refused("Dynatrace", From<DynatraceConnector>, "{}",
              "\tAuthToken: cannot be blank\n\tDisplayName: cannot be blank\n\tEndpoint: cannot be blank"),

      // The custom header pair, on every kind that has it: a value needs a name.
      Refused("Splunk header value alone", From<SplunkConnector>,
              R"({"displayName":"d","eventCollectorToken":"t","endpoint":"e","customHeaderValue":"v"})",
              "\tCustomHeaderName: cannot be blank"),
      Refused("HTTPS header value alone", From<CustomHTTPSConnector>,
              R"({"authenticationType":"NONE","displayName":"d","endpoint":"e","customHeaderValue":"v"})",
              "\tCustomHeaderName: cannot be blank"),
      Refused("SumoLogic header value alone", From<SumoLogicConnector>,
              R"({"collectorCode":"c","displayName":"d","endpoint":"e","customHeaderValue":"v"})",
              "\tCustomHeaderName: cannot be blank"),
      Refused("Loggly header value alone", From<LogglyConnector>,
              R"({"authToken":"t","displayName":"d","endpoint":"e","customHeaderValue":"v"})",
              "\tCustomHeaderName: cannot be blank"),
      Refused("NewRelic header value alone", From<NewRelicConnector>,
              R"({"authToken":"t","displayName":"d","endpoint":"e","customHeaderValue":"v"})",
              "\tCustomHeaderName: cannot be blank"),
      Refused("Elasticsearch header value alone", From<ElasticsearchConnector>,
              R"({"displayName":"d","endpoint":"e","indexName":"i","userName":"u","password":"p","customHeaderValue":"v"})",
              "\tCustomHeaderName: cannot be blank"),
      Refused("Sorvane header value alone", From<SorvaneConnector>,
              R"({"authenticationType":"BASIC","contentType":"application/json","displayName":"d","endpoint":"e",)"
              R"("password":"p","userName":"u","customHeaderValue":"v"})",
              "\tCustomHeaderName: cannot be blank"),
      Refused("Dynatrace header value alone", From<DynatraceConnector>,
              R"({"authToken":"t","displayName":"d","endpoint":"e","customHeaderValue":"v"})",
              "\tCustomHeaderName: cannot be blank"),
      Refused("header name alone", From<DynatraceConnector>,
              R"({"authToken":"t","displayName":"d","endpoint":"e","customHeaderName":"X-Id"})",
              "\tCustomHeaderValue: cannot be blank"),
      Refused("header name with a blank", From<DynatraceConnector>,
              R"({"authToken":"t","displayName":"d","endpoint":"e","customHeaderName":"X Id","customHeaderValue":"v"})",
              "\tCustomHeaderName: must be in a valid format"),
      Refused("header name with a full stop", From<SplunkConnector>,
              R"({"displayName":"d","eventCollectorToken":"t","endpoint":"e","customHeaderName":"x.id","customHeaderValue":"v"})",
              "\tCustomHeaderName: must be in a valid format"),

      // Authentication and content type.
      Refused("HTTPS basic without credentials", From<CustomHTTPSConnector>,
              R"({"authenticationType":"BASIC","displayName":"d","endpoint":"e"})",
              "\tPassword: cannot be blank\n\tUserName: cannot be blank"),
      Refused("HTTPS third authentication", From<CustomHTTPSConnector>,
              R"({"authenticationType":"basic","displayName":"d","endpoint":"e"})",
              "\tAuthenticationType: must be a valid value"),
      Refused("Sorvane without authentication", From<SorvaneConnector>,
              R"({"authenticationType":"NONE","contentType":"application/json","displayName":"d","endpoint":"e",)"
              R"("password":"p","userName":"u"})",
              "\tAuthenticationType: must be a valid value"),
      Refused("Sorvane content type", From<SorvaneConnector>,
              R"({"authenticationType":"BASIC","contentType":"application/json;charset=utf-8","displayName":"d",)"
              R"("endpoint":"e","password":"p","userName":"u"})",
              "\tContentType: must be a valid value"),
  };
  // The rows' text begins with the operation's own words, then "struct validation" from
  // ErrStructValidation, then the fields, so a change to either prefix shows up in every row.
  apitest::ExpectEachInvalid(apitest::Rows(cases, Client), ErrStructValidation);
}

// Calls Validate directly, without the stamp that a create does first, to see the rule on
// DestinationType by itself.
TEST(LarkflowConnectorTest, TheTypeIsTheKindsOwnAndBlanksAreValues) {
  OracleCloudStorageConnector oracle;
  // DestinationType is listed too, since nothing has stamped it. Validate on its own gives one
  // line, with the fields sorted, joined by "; " and closed by a full stop, unlike the nested
  // block that a refused create prints.
  EXPECT_EQ(oracle.Validate().error().Message(),
            "AccessKey: cannot be blank; Bucket: cannot be blank; DestinationType: cannot be blank; DisplayName: cannot "
            "be blank; Namespace: cannot be blank; Path: cannot be blank; Region: cannot be blank; SecretAccessKey: "
            "cannot be blank.");
  // Goes through pointers to the seven fields that were just reported, so that the assignment
  // changes the connector itself.
  for (std::string* f : {&oracle.AccessKey, &oracle.Bucket, &oracle.DisplayName, &oracle.Namespace, &oracle.Path,
                         &oracle.Region, &oracle.SecretAccessKey}) {
    *f = "  ";  // the platform refuses a value of blanks; it is not refused here
  }
  // The upper-case spelling is not this kind's value: the comparison is exact, and Oracle's type
  // is the one in mixed case.
  oracle.DestinationType = "ORACLE_CLOUD_STORAGE";
  // With the type as the single failure, this also shows that the seven fields of blanks have
  // passed.
  EXPECT_EQ(oracle.Validate().error().Message(), "DestinationType: must be a valid value.");
  // The stamp replaces the refused spelling, after which the same connector passes.
  oracle.SetDestinationType();
  EXPECT_EQ(oracle.DestinationType.value, "Oracle_Cloud_Storage");
  EXPECT_TRUE(oracle.Validate().ok());
}

// The client works on a copy of the request, but the copy points to the caller's connector.
// Changes to plain members such as the contract stay inside the call, while a change made through
// Destination is seen outside.
TEST(LarkflowTest, CreateTypesTheCallersConnectorAndTrimsOnlyItsOwnContract) {
  Platform p;
  p.AnswerAll(201, kVersion);
  auto s3 = S3();
  // Keeps s3 as a second handle on the connector that goes into the request, so the test can look
  // at it after the call.
  CreateStreamRequest r{Cdn(s3), false, "CDN"};
  r.StreamConfiguration.ContractID = " 1-ABC ";
  ASSERT_TRUE(Client(p.session)->CreateStream(Bg(), r).ok());
  // SetDestinationType wrote through the shared pointer. A caller that uses one connector in
  // several threads has to expect this write during a create.
  EXPECT_EQ(s3->DestinationType.value, "S3") << "the caller shares the connector";
  // Configured trims its own copy, so the request still has its blanks and can be sent again as it
  // was.
  EXPECT_EQ(r.StreamConfiguration.ContractID, " 1-ABC ");
  EXPECT_EQ(p.fp.LastRequest().raw_query, "activate=false");
}

// ---- the stream's scope and settings ----

// A create for `lt` with the configuration changed by `edit`.
apitest::Invalid<LF> Create(std::string name, std::string lt, std::function<void(StreamConfiguration&)> edit,
                            std::string text) {
  // The lambda keeps copies of the log type and the edit because the row is run later. The
  // expected text starts with CreateStream's own words, so the callers give just the list of
  // failures.
  return {std::move(name),
          [lt, edit](LF& c) {
            // Starts from a valid configuration on each run, so an edit cannot leak into another
            // row.
            StreamConfiguration sc = Cdn();
            edit(sc);
            return Drop(c.CreateStream(Bg(), {sc, true, lt}));
          },
          "creating stream: struct validation: " + text};
}
// The same as Create for an update of stream 7. Having both lets a table show where the rules of
// the two operations differ.
apitest::Invalid<LF> Update(std::string name, std::string lt, std::function<void(StreamConfiguration&)> edit,
                            std::string text) {
  return {std::move(name),
          [lt, edit](LF& c) {
            // A new configuration on each run, as in Create, since the edit changes it in place.
            StreamConfiguration sc = Cdn();
            edit(sc);
            return Drop(c.UpdateStream(Bg(), {7, sc, true, lt}));
          },
          "updating stream: struct validation: " + text};
}
// Only what a log type's scope takes.
void Unscoped(StreamConfiguration& c) {
  // Empties the lists and IDs that tie a stream to its scope but keeps the name, the delivery
  // settings and the destination. What is then reported comes from the scope rules alone, and a
  // case adds back what it wants to pass.
  c.DatasetFields.clear();
  c.Properties.clear();
  c.GroupID = 0;
  c.ContractID.clear();
}

// Each log type requires its own list and refuses some of the others. Cdn() comes with dataset
// fields, property 123, a contract and a group, so a case for another type first removes what that
// type does not take.
TEST(LarkflowTest, EachLogTypeHasItsScope) {
  // Failures come sorted by field name, and a bad list entry is named by its index from zero: for
  // properties 123 and 0 the second one fails, as Properties[1]. Unscoped under "CDN" reports
  // neither contract nor group, while under APPSEC and under the unknown type "cdn" both are
  // required.
  const std::vector<apitest::Invalid<LF>> cases = {
      Create("CDN needs properties", "CDN", [](StreamConfiguration& c) { Unscoped(c); },
             "StreamConfiguration.DatasetFields: cannot be blank\nStreamConfiguration.Properties: cannot be blank"),
      Create("CDN property entries", "CDN", [](StreamConfiguration& c) { c.Properties = {{123}, {0}}; },
             "StreamConfiguration.Properties[1]: {\n\tPropertyID: cannot be blank\n}"),
      Create("CDN refuses other scopes", "CDN",
             [](StreamConfiguration& c) {
               // Names and zones belong to SARN and BRISEL, so a CDN stream must leave them empty
               // even when their entries are well formed.
               c.SARNProperties = {{"a"}};
               c.Zones = {{"z"}};
               // A group of -2 is given, so it breaks the minimum of 1; a CDN group of 0 counts as
               // not given and passes.
               c.GroupID = -2;
             },
             "StreamConfiguration.GroupID: must be no less than 1\nStreamConfiguration.SARNProperties: must be blank\n"
             "StreamConfiguration.Zones: must be blank"),
      Create("APPSEC", "APPSEC",
             [](StreamConfiguration& c) {
               Unscoped(c);
               // Fills the one list that APPSEC requires, so that the missing contract and group
               // are the failures left.
               c.AppSecConfigs = {{55}};
             },
             "StreamConfiguration.ContractId: cannot be blank\nStreamConfiguration.GroupID: cannot be blank"),
      Create("APPSEC without configs, with fields", "APPSEC",
             [](StreamConfiguration& c) {
               // Contract and group stay as Cdn() set them, which leaves the two lists at fault:
               // the missing configurations and the dataset fields that this type does not take.
               c.Properties.clear();
               c.DatasetFields = {{1000}};
             },
             "StreamConfiguration.AppSecConfigs: cannot be blank\nStreamConfiguration.DatasetFields: must be blank"),
      Create("MORVIKS takes the other lists freely", "MORVIKS",
             [](StreamConfiguration& c) {
               c.DatasetFields.clear();
               // A property ID of 0 is refused for CDN but goes unreported here, so for this type
               // the entries are not looked into.
               c.Properties = {{0}};
               c.AppSecConfigs = {{1}};
               c.OndrelServiceIDs = {{2}};
               // Of the five lists that this case fills, these names and the zones below are the
               // two that are refused.
               c.SARNProperties = {{"a"}};
               c.Zones = {{"z"}};
             },
             "StreamConfiguration.SARNProperties: must be blank\nStreamConfiguration.Zones: must be blank"),
      Create("ONDREL", "ONDREL", [](StreamConfiguration& c) { c.Properties.clear(); },
             "StreamConfiguration.OndrelServiceIDs: cannot be blank"),
      Create("SARN names its properties", "SARN",
             [](StreamConfiguration& c) {
               // The empty second name fails as SARNProperties[1]. Property 123 is still there
               // from Cdn(), which gives the "must be blank" line for Properties.
               c.SARNProperties = {{"a"}, {""}};
               c.AppSecConfigs = {{1}};
             },
             "StreamConfiguration.AppSecConfigs: must be blank\nStreamConfiguration.Properties: must be blank\n"
             "StreamConfiguration.SARNProperties[1]: {\n\tPropertyName: cannot be blank\n}"),
      Create("BRISEL", "BRISEL",
             [](StreamConfiguration& c) {
               c.Properties.clear();
               // The list is there, so the rule that BRISEL needs zones is met; it is the empty
               // name of its first entry that fails, as Zones[0].
               c.Zones = {{""}};
               c.OndrelServiceIDs = {{2}};
             },
             "StreamConfiguration.OndrelServiceIDs: must be blank\n"
             "StreamConfiguration.Zones[0]: {\n\tZoneName: cannot be blank\n}"),
      Create("BRISEL without zones", "BRISEL", [](StreamConfiguration& c) { c.Properties.clear(); },
             "StreamConfiguration.Zones: cannot be blank"),
      // A log type in lower case is none of them: it fails, and so do the rules of other types.
      Create("lower case", "cdn", [](StreamConfiguration& c) { Unscoped(c); },
             "LogType: value 'cdn' is invalid. Must be one of: 'CDN', 'APPSEC', 'ONDREL', 'MORVIKS', 'BRISEL' or "
             "'SARN'\nStreamConfiguration.ContractId: cannot be blank\nStreamConfiguration.GroupID: cannot be blank"),
      Update("update leaves no group", "BRISEL",
             [](StreamConfiguration& c) {
               c.Properties.clear();
               c.Zones = {{"z"}};
               // A positive group would do for a create, so the text is "must be a valid value"
               // and not the one about the minimum. The zone above is valid, which leaves the
               // group as the single failure.
               c.GroupID = 5;
             },
             "StreamConfiguration.GroupID: must be a valid value"),
  };
  apitest::ExpectEachInvalid(apitest::Rows(cases, Client), ErrStructValidation);
}

// Covers the settings that do not depend on the scope, apart from the latency flag that is tied to
// CDN. Creates and updates are paired where their rules differ, as they do for the format.
TEST(LarkflowTest, DeliveryAndLatencyRules) {
  // The delimiter SPACE stays from Cdn(), and that is the conflict. A create reports the delimiter
  // and the format, an update the delimiter alone.
  auto json_with_delimiter = [](StreamConfiguration& c) { c.DeliveryConfiguration.Format = "JSON"; };
  // The cases without a destination expect a single line. Configured stops there before it touches
  // the connector or calls Validate, so a missing destination hides other failures until it is
  // given.
  const std::vector<apitest::Invalid<LF>> cases = {
      Create("JSON with a delimiter", "CDN", json_with_delimiter,
             "StreamConfiguration.DeliveryConfiguration.Delimiter: must be blank\n"
             "StreamConfiguration.DeliveryConfiguration.Format: must be a valid value"),
      Update("JSON with a delimiter, updated", "CDN", json_with_delimiter,
             "StreamConfiguration.DeliveryConfiguration.Delimiter: must be blank"),
      Create("structured without a delimiter", "CDN",
             [](StreamConfiguration& c) { c.DeliveryConfiguration.Delimiter.reset(); },
             "StreamConfiguration.DeliveryConfiguration.Delimiter: cannot be blank"),
      Create("delimiter and format unknown", "CDN",
             [](StreamConfiguration& c) {
               // With a delimiter set, CSV is the one value reported; COMMA gets no line of its
               // own.
               c.DeliveryConfiguration.Delimiter = DelimiterType("COMMA");
               c.DeliveryConfiguration.Format = "CSV";
             },
             "StreamConfiguration.DeliveryConfiguration.Format: must be a valid value"),
      Create("no format", "CDN", [](StreamConfiguration& c) { c.DeliveryConfiguration.Format = ""; },
             "StreamConfiguration.DeliveryConfiguration.Format: cannot be blank"),
      Update("no format, updated", "CDN",
             [](StreamConfiguration& c) {
               // An update accepts an empty format, which a create refuses, so the interval below
               // is the only failure listed.
               c.DeliveryConfiguration.Format = "";
               // 45 lies above the accepted 30 and is still refused, so the interval is held to
               // certain values and not just to a minimum.
               c.DeliveryConfiguration.Frequency.IntervalInSeconds = 45;
             },
             "StreamConfiguration.DeliveryConfiguration.Frequency.IntervalInSeconds: must be a valid value"),
      Create("no interval", "CDN", [](StreamConfiguration& c) { c.DeliveryConfiguration.Frequency.IntervalInSeconds = 0; },
             "StreamConfiguration.DeliveryConfiguration.Frequency.IntervalInSeconds: cannot be blank"),
      Create("no name, sampling too high", "CDN",
             [](StreamConfiguration& c) {
               // Set in the opposite order to the expected lines, which are sorted by field name
               // and not by when a check ran.
               c.StreamName.clear();
               // 101 is the first value past the limit; the CreateStream row of Cases() sends 100
               // and passes.
               c.SamplingPercentage = 101;
             },
             "StreamConfiguration.SamplingPercentage: must be no greater than 100\n"
             "StreamConfiguration.StreamName: cannot be blank"),
      Create("sampling below one", "CDN", [](StreamConfiguration& c) { c.SamplingPercentage = -5; },
             "StreamConfiguration.SamplingPercentage: must be no less than 1"),
      Create("a latency flag set false", "CDN", [](StreamConfiguration& c) { c.EnableCompleteness = false; },
             "StreamConfiguration.EnableCompleteness: must be true when set; omit it instead"),
      Create("latency on another log type", "APPSEC",
             [](StreamConfiguration& c) {
               c.Properties.clear();
               c.DatasetFields.clear();
               // Gives APPSEC the list it needs, after clearing those it does not take, so that
               // the scope is in order and the latency rules alone can fail.
               c.AppSecConfigs = {{1}};
               c.EnableFasterLatency = true;
               // False is refused for its value, with the same text as on a CDN stream, while the
               // true above is refused for the log type. The two flags are thus reported
               // separately.
               c.EnableCompleteness = false;
             },
             "StreamConfiguration.EnableCompleteness: must be true when set; omit it instead\n"
             "StreamConfiguration.EnableFasterLatency: is supported only for CDN streams"),
      Create("both latency flags", "CDN",
             [](StreamConfiguration& c) {
               // Faster latency alone is fine on a CDN stream, as the CreateStream row of Cases()
               // shows. The pair is refused, and reported once, under EnableFasterLatency.
               c.EnableFasterLatency = true;
               c.EnableCompleteness = true;
             },
             "StreamConfiguration.EnableFasterLatency: can't be enabled together with EnableCompleteness"),
      Create("no destination", "CDN", [](StreamConfiguration& c) { c.Destination.reset(); },
             "StreamConfiguration.Destination: cannot be blank"),
      Update("no destination, updated", "CDN", [](StreamConfiguration& c) { c.Destination.reset(); },
             "StreamConfiguration.Destination: cannot be blank"),
  };
  apitest::ExpectEachInvalid(apitest::Rows(cases, Client), ErrStructValidation);
}

// Covers the requests without a configuration, where the checks are on IDs, the log type and the
// paging values.
TEST(LarkflowTest, RequestsOfOneStreamAndLookUpsRefuseWhatTheyCannotSend) {
  // Names sort by character code, so LogType comes before streamId in lower case. A Morviks list
  // needs a group, and an unset one and a 0 read alike as blank, while -1 breaks the minimum. A
  // product is accepted with CDN but refused with SARN or with no log type at all. Page and size
  // go together and 0 means not given, so page 2 with size 0 is refused for the missing half.
  const std::vector<apitest::Invalid<LF>> cases = {
      {"get without stream or log type", [](LF& c) { return Drop(c.GetStream(Bg(), {})); },
       "fetching stream information: struct validation: LogType: cannot be blank\nstreamId: cannot be blank"},
      {"delete", [](LF& c) { return c.DeleteStream(Bg(), {0, "CDN"}); },
       "deleting stream: struct validation: streamId: cannot be blank"},
      {"activate", [](LF& c) { return Drop(c.ActivateStream(Bg(), {0, "CDN"})); },
       "activate stream: struct validation: streamId: cannot be blank"},
      {"deactivate", [](LF& c) { return Drop(c.DeactivateStream(Bg(), {7, "Cdn"})); },
       "deactivate stream: struct validation: LogType: value 'Cdn' is invalid. Must be one of: 'CDN', 'APPSEC', "
       "'ONDREL', 'MORVIKS', 'BRISEL' or 'SARN'"},
      {"activation history", [](LF& c) { return Drop(c.GetActivationHistory(Bg(), {0, ""})); },
       "view activation history: struct validation: LogType: cannot be blank\nstreamId: cannot be blank"},
      {"list Morviks streams without a group", [](LF& c) { return Drop(c.ListStreams(Bg(), {std::nullopt, "MORVIKS"})); },
       "listing streams: struct validation: GroupID: cannot be blank"},
      {"list Morviks streams of group 0", [](LF& c) { return Drop(c.ListStreams(Bg(), {0, "MORVIKS"})); },
       "listing streams: struct validation: GroupID: cannot be blank"},
      {"list Morviks streams of a negative group", [](LF& c) { return Drop(c.ListStreams(Bg(), {-1, "MORVIKS"})); },
       "listing streams: struct validation: GroupID: must be no less than 1"},
      {"list without a log type", [](LF& c) { return Drop(c.ListStreams(Bg(), {})); },
       "listing streams: struct validation: LogType: cannot be blank"},
      {"properties of group 0", [](LF& c) { return Drop(c.GetProperties(Bg(), {0})); },
       "list properties: struct validation: GroupId: cannot be blank"},
      {"security configurations", [](LF& c) { return Drop(c.GetAppSecConfigs(Bg(), {})); },
       "list appsec configs: struct validation: ContractID: cannot be blank\nGroupID: cannot be blank"},
      {"fields of APPSEC", [](LF& c) { return Drop(c.GetDatasetFields(Bg(), {"APPSEC", ""})); },
       "list data set fields: struct validation: LogType: has no data set fields catalog"},
      {"fields of MORVIKS", [](LF& c) { return Drop(c.GetDatasetFields(Bg(), {"MORVIKS", ""})); },
       "list data set fields: struct validation: LogType: has no data set fields catalog"},
      {"fields of SARN for a product", [](LF& c) { return Drop(c.GetDatasetFields(Bg(), {"SARN", "p"})); },
       "list data set fields: struct validation: ProductID: must be blank"},
      {"fields without a log type", [](LF& c) { return Drop(c.GetDatasetFields(Bg(), {"", "p"})); },
       "list data set fields: struct validation: LogType: cannot be blank\nProductID: must be blank"},
      {"service IDs: a page without its size", [](LF& c) { return Drop(c.ListOndrelServiceIDs(Bg(), {"1-ABC", 0, 2})); },
       "list ondrel service ids: struct validation: PageSize: page and pageSize must be provided together"},
      {"service IDs: a negative size", [](LF& c) { return Drop(c.ListOndrelServiceIDs(Bg(), {"", -1, 1})); },
       "list ondrel service ids: struct validation: ContractID: cannot be blank\n"
       "PageSize: must be no less than 0"},
  };
  apitest::ExpectEachInvalid(apitest::Rows(cases, Client), ErrStructValidation);
}

// The counterpart of the query rows in Cases(): the same two look-ups, this time without their
// optional values, must send no query at all rather than zeros or empty strings.
TEST(LarkflowTest, OptionalQueriesAreLeftOutWhenNotGiven) {
  Platform p;
  // One small object does for both calls; members missing from an answer do not make it fail.
  p.AnswerAll(200, R"({"contractId":"1-ABC"})");
  auto client = Client(p.session);
  // Page and size both 0 count as not given, which is allowed; giving just one of them is refused.
  ASSERT_TRUE(client->ListOndrelServiceIDs(Bg(), {"1-ABC", 0, 0}).ok());
  EXPECT_EQ(p.fp.LastRequest().raw_query, "");
  // SARN has a field catalog but takes no product, so the empty product must not appear as an
  // empty productId.
  ASSERT_TRUE(client->GetDatasetFields(Bg(), {"SARN", ""}).ok());
  EXPECT_EQ(p.fp.LastRequest().raw_path, "/larkflow-config-api/v3/log/sarn/datasets-fields");
  EXPECT_EQ(p.fp.LastRequest().raw_query, "");
}

// ---- error classification ----

struct Answered {
  // Names the row in a failure trace. The row "HTML page" is also picked out by this name for
  // extra checks.
  std::string name;
  // Gives back a Status, so that calls with different result types fit one table.
  std::function<Status(LF&)> call;
  int status;
  // Must not be empty, because the loop reads its first character to choose the content type.
  std::string body;
  // The expected matches, false unless a row says otherwise. They are filled by position, so a row
  // writes them up to its last true one: "false, true" means that just requires_v4 is expected.
  bool not_found = false, requires_v4 = false, server = false, forbidden = false;
};

// Stands for the operations on one stream, whose errors come wrapped and can match
// ErrStreamNotFound. List and Make below stand for those that cannot, even with a 404.
Status Get(LF& c) { return Drop(c.GetStream(Bg(), {7, std::nullopt, "CDN"})); }
// A CDN list may go without a group, so this request passes validation and gets as far as the
// error answer.
Status List(LF& c) { return Drop(c.ListStreams(Bg(), {std::nullopt, "CDN"})); }
// Uses a valid configuration, as a refused one would fail before any answer is read.
Status Make(LF& c) { return Drop(c.CreateStream(Bg(), {Cdn(), false, "CDN"})); }

// Builds a 400 body of the type that both classifiers ask for. The detail is plain text and gets
// quoted; nested is ready JSON put into the errors array as it stands, so it may hold several
// objects with commas between them.
std::string BadRequest(std::string detail, std::string nested = "") {
  return R"({"type":"bad-request","title":"Bad Request","detail":)" + json::QuoteString(detail) +
         (nested.empty() ? "" : R"(,"errors":[)" + nested + "]") + "}";
}
// The same sentence as kZimbrelMessage in larkflow.cpp, which is local to that source, so the two
// have to change together. As a macro it can be joined with the raw literals of nested problems.
#define ZIMBREL "The selected stream contains zimbrel configurations. Please use the V4 API to manage your streams."

// Sends one error answer per row and asks about all four classes, so a row also proves which
// classes do not match.
TEST(LarkflowTest, ErrorsAreClassified) {
  // A 404 counts by its status alone, even with a body that is not JSON. For a 400 the words
  // matter: "stream (id 12) does not exist" matches, while "Stream 12 does not exist" has a number
  // outside parentheses and does not. The zimbrel sentence has to be the whole detail, apart from
  // blanks around it and letter case, so its first 40 characters are not enough. Any nested
  // problem with another text, such as "field x", spoils the match, and so does having no detail
  // to compare.
  const std::vector<Answered> rows = {
      {"404 of a stream", Get, 404, "no body at all", true},
      {"404 of a list", List, 404, "{}"},
      {"404 of a create", Make, 404, "{}"},
      {"gone stream by its ID", Get, 400, BadRequest("The stream (id 12) does not exist"), true},
      {"stream already deleted", Get, 400, BadRequest("stream is already deleted, see the log"), true},
      {"a number after the word stream", Get, 400, BadRequest("Stream 12 does not exist")},
      {"a nested problem without a type", Get, 400, BadRequest("", R"({"detail":"The stream does not exist."})"), true},
      {"a nested problem of another type", Get, 400,
       BadRequest("", R"({"type":"not-found","detail":"The stream does not exist."})")},
      {"a 400 of another type", Get, 400, R"({"type":"invalid","detail":"The stream does not exist"})"},
      {"part of the zimbrel message", List, 400, BadRequest(std::string(ZIMBREL).substr(0, 40))},
      {"zimbrel", List, 400, BadRequest("  THE SELECTED STREAM CONTAINS ZIMBREL CONFIGURATIONS. PLEASE USE THE V4 "
                                        "API TO MANAGE YOUR STREAMS.  "),
       false, true},
      {"zimbrel with a long s", Get, 400, BadRequest("The \xC5\xBF" "elected stream contains zimbrel configurations. "
                                                     "Please use the V4 API to manage your streams."),
       false, true},
      {"zimbrel only nested", Make, 400, BadRequest("", R"({"detail":" )" ZIMBREL R"("})"), false, true},
      {"zimbrel with another nested problem", Get, 400,
       BadRequest(ZIMBREL, R"({"detail":")" ZIMBREL R"("},{"detail":"field x"})")},
      {"a bad request with nothing in it", Get, 400, BadRequest("")},
      {"server error", Make, 500, "{}", false, false, true},
      {"last server error", Get, 599, "{}", false, false, true},
      {"forbidden", List, 403, R"({"title":"Forbidden"})", false, false, false, true},
      {"HTML page", Get, 502, "<html><body><h1>Bad &amp; broken</h1></body></html>", false, false, true},
  };
  for (const Answered& a : rows) {
    SCOPED_TRACE(a.name);
    // A new platform per row, so that neither the scripted answer nor the captured log lines carry
    // over to the next.
    Platform p;
    // A body that starts with "<" is served as HTML, the others as JSON, including the plain text
    // "no body at all".
    p.AnswerAll(a.status, a.body, a.body.front() == '<' ? "text/html" : "application/json");
    Status st = a.call(*Client(p.session));
    ASSERT_FALSE(st.ok());
    const tivrak::Error& err = st.error();
    EXPECT_EQ(Is(err, ErrStreamNotFound), a.not_found);
    EXPECT_EQ(Is(err, ErrRequiresV4), a.requires_v4);
    EXPECT_EQ(Is(err, ErrServerError), a.server);
    EXPECT_EQ(Is(err, ErrForbidden), a.forbidden);
    const Error* rec = As<Error>(err);
    // A record is expected even when the body could not be decoded; DecodeRecord fills one with a
    // title and detail of its own.
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->StatusCode, a.status);
    if (a.name == "HTML page") {
      EXPECT_EQ(rec->Title, "Failed to unmarshal error body. Larkflow2 API failed. Check details for more information.");
      // Since the page is not JSON it becomes the detail, with its references decoded: "&amp;" in
      // the answer reads "&" here.
      EXPECT_EQ(rec->Detail, "<html><body><h1>Bad & broken</h1></body></html>");
      // The failed decoding must leave a trace in the log as well, because the returned error
      // shows the page and not the decoder's complaint.
      EXPECT_NE(p.lines.All().find("could not unmarshal API error"), std::string::npos) << p.lines.All();
    }
  }
}

// Two separate records match when status and text agree, so a caller can compare an error with a
// record built by hand.
TEST(LarkflowTest, ErrorRecordsMatchBySameStatusAndText) {
  Error rec;
  rec.Type = "bad-request";
  rec.Title = "Bad Request";
  rec.StatusCode = 400;
  // Both start as copies and get one change each. The detail is part of the printed record, so
  // changing it changes the text while the status stays 400.
  Error other_status = rec, other_text = rec;
  other_status.StatusCode = 409;
  other_text.Detail = "x";
  apitest::ExpectMatchesItsEqualsOnly(rec, rec, {other_status, other_text});

  // The values on both sides of each end of the range: 500 and 599 are server errors, 499 and 600
  // are not.
  for (int status : {499, 500, 599, 600}) {
    Error e;
    e.StatusCode = status;
    EXPECT_EQ(Is(tivrak::Error::FromRecord(e), ErrServerError), status >= 500 && status < 600) << status;
  }
}

// Pins down the exact text, since matching one record with another compares this text and a change
// in layout would reach callers that print it.
TEST(LarkflowTest, AnErrorReadsAsItsRecord) {
  Error rec;
  rec.Type = "bad-request";
  rec.Title = "<Bad>";
  rec.StatusCode = 400;
  // The values go in as type, title, instance and detail. The empty instance of this nested
  // problem is left out of the text, whereas the record's own empty instance is written as "".
  rec.Errors = std::vector<RequestErrors>{{"t", "x", "", "d"}};
  EXPECT_EQ(rec.Message(),
            "API error: \n{\n\t\"type\": \"bad-request\",\n\t\"title\": \"\\u003cBad\\u003e\",\n\t\"detail\": \"\",\n"
            "\t\"instance\": \"\",\n\t\"statusCode\": 400,\n\t\"errors\": [\n\t\t{\n\t\t\t\"type\": \"t\",\n"
            "\t\t\t\"title\": \"x\",\n\t\t\t\"detail\": \"d\"\n\t\t}\n\t]\n}");
  // A null list is kept apart from an empty one, so a record whose errors are null prints null
  // rather than an empty array.
  rec.Errors.SetNull();
  EXPECT_NE(rec.Message().find("\"errors\": null"), std::string::npos);
}

}  // namespace
}  // namespace tivrak::apiclient::larkflow
