/*
 * Runs the client against a scripted platform and checks what it sends, what it reads back and
 * which errors it gives. The table from Cases drives the tests of good answers, of unexpected
 * statuses and of a failed exchange, so an operation added there is covered by all three. Valid
 * supplies a create body that passes; the refusal helpers change part of it and compare the whole
 * validation message. Destinations are written, read back and validated by kind, and the closing
 * tests cover how error records are classified, matched and printed.
 */
#include "apiclient/larkflow/v4/v4.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <typeinfo>

#include "apiclient/http/client.h"
#include "apiclient/session/session.h"
#include "testing/apitest/apitest.h"

namespace tivrak::apiclient::larkflow::v4 {
namespace {

namespace apitest = tivrak::testing::apitest;
using apitest::Bg;
using apitest::Drop;
using apitest::Encoded;
using apitest::Platform;
using apitest::Strings;

// Answers the operations that return a stream. Optional members such as enableCompleteness and the
// delivery's fieldDelimiter are missing, and the two objects show the property and the environment
// shape. The test that reads the destination back relies on the values "dst-1", "my-bucket",
// "logs/", the seconds of updatedAt and the workspace "shop".
const std::string kStream =
    R"({"id":7,"name":"edge logs","streamType":"cdn","samplingPercentage":100,"notificationEmails":["ops@example.com"],)"
    R"("fields":[{"id":1000,"name":"CP code","jsonKey":"cp","group":"Log information","label":"CP code",)"
    R"("supportedProducts":["Download_Delivery"]}],"destination":{"id":"dst-1","destinationType":"S3",)"
    R"("displayName":"s3 logs","bucket":"my-bucket","path":"logs/","region":"us-east-1","compressLogs":true},)"
    R"("delivery":{"format":"json","compression":"gzip","uploadIntervalSeconds":30,"sizeInMb":10},)"
    R"("status":"active","createdBy":"jdoe","createdAt":"2025-01-02T03:04:05Z","updatedBy":"jdoe",)"
    R"("updatedAt":"2025-01-02T04:04:05.5Z","latestVersion":2,"productId":"Download_Delivery",)"
    R"("productName":"Download Delivery","enableFasterLatency":true,"collectMidgress":false,)"
    R"("objects":[{"objectType":"Property","propertyId":123,"name":"www.example.com",)"
    R"("hostnameList":["www.example.com"],"integrationType":"LARKFLOW_MANAGED"},)"
    R"({"objectType":"Environment","environmentId":9,"workspaceId":4,"workspaceName":"shop"}]})";

// Path is left unset, and S3_SENT accordingly has no path member. The two belong together: a value
// changed here must change in that text as well.
std::shared_ptr<const Destination> S3() {
  auto s3 = std::make_shared<S3Destination>();
  s3->DisplayName = "s3 logs";
  s3->AccessKey = "key-id";
  s3->Bucket = "my-bucket";
  s3->Region = "us-east-1";
  s3->SecretAccessKey = "s3cr3t";
  return s3;
}
// A macro and not a constant, so the literals join with the raw strings around it at compile time.
// Its keys are in sorted order, with destinationType among them, as the destination writes itself.
#define S3_SENT                                                                                    \
  R"({"accessKey":"key-id","bucket":"my-bucket","destinationType":"S3","displayName":"s3 logs",)" \
  R"("region":"us-east-1","secretAccessKey":"s3cr3t"})"

// A create body that passes every check.
CreateStreamBody Valid(std::shared_ptr<const Destination> destination = S3()) {
  // Leaves the sampling percentage at 0, which passes as unset and is not sent. Delivery, latency
  // flags and e-mail addresses are unset too, so a test that breaks one member gets a message
  // about that member alone.
  CreateStreamBody b;
  b.StreamType = "cdn";
  b.Name = "edge logs";
  b.Fields = FieldsByGroup{{"Log information", std::vector<int64_t>{1000, 1002}}};
  b.Destination = std::move(destination);
  b.Objects = {StreamObjectProperty{123, ""}};
  return b;
}

using Case = apitest::Operation<LF>;

// A row reads: name, call, method, path, query, body sent, then the answer's status and body, and
// last the sentinel its failures match. Query parameters are expected sorted by key and
// percent-encoded, so the names a and b with the cursor c/1 appear as cursor=c%2F1 and
// objectName=a%2Cb. The delete's -7 passes the checks and goes into the path as it is.
std::vector<Case> Cases() {
  return {
      {"ActivateStream", [](LF& c) { return Encoded(c.ActivateStream(Bg(), {7})); }, "POST",
       "/larkflow-config-api/v4/streams/7/activate", "", "", 200, "", "", &ErrActivateStream},
      {"CreateStream",
       [](LF& c) {
         CreateStreamRequest r{true, Valid()};
         r.Body.SamplingPercentage = 50;
         r.Body.NotificationEmails = Strings({"ops@example.com"});
         r.Body.Fields["Network"] = std::vector<int64_t>{2000};
         // Shows three ways of being empty: the "" delimiter is left out, the prefix set to "" is
         // sent, and the unset suffix is left out. The format goes out as "JSON", in the caller's
         // own capitals.
         r.Body.Delivery = DeliveryConfiguration{"JSON", "gzip", 30, "", std::string(""), std::nullopt};
         r.Body.EnableFasterLatency = true;
         // A set optional is sent even when false; only an unset one is left out.
         r.Body.SkipIPACLValidation = false;
         r.Body.Objects = {StreamObjectProperty{123, "LARKFLOW_MANAGED"}, StreamObjectEnvironment{9}};
         return Encoded(c.CreateStream(Bg(), r));
       },
       "POST", "/larkflow-config-api/v4/streams", "activate=true",
       R"({"streamType":"cdn","name":"edge logs","samplingPercentage":50,"notificationEmails":["ops@example.com"],)"
       R"("fields":{"Log information":[1000,1002],"Network":[2000]},"destination":)" S3_SENT
       R"(,"delivery":{"format":"JSON","compression":"gzip","uploadIntervalSeconds":30,"uploadFilePrefix":""},)"
       R"("enableFasterLatency":true,"skipIpAclValidation":false,"objects":[{"integrationType":"LARKFLOW_MANAGED",)"
       R"("objectType":"Property","propertyId":123},{"environmentId":9,"objectType":"Environment"}]})",
       201, kStream, "", &ErrCreateStream},
      {"DeactivateStream", [](LF& c) { return Encoded(c.DeactivateStream(Bg(), {7})); }, "POST",
       "/larkflow-config-api/v4/streams/7/deactivate", "", "", 200, "", "", &ErrDeactivateStream},
      {"DeleteStream", [](LF& c) { return Encoded(c.DeleteStream(Bg(), {-7})); }, "DELETE",
       "/larkflow-config-api/v4/streams/-7", "", "", 204, "", "", &ErrDeleteStream},
      {"GetStream", [](LF& c) { return Encoded(c.GetStream(Bg(), {7, 3})); }, "GET",
       "/larkflow-config-api/v4/streams/7", "version=3", "", 200, kStream, "", &ErrGetStream},
      {"ListActivationHistory", [](LF& c) { return Encoded(c.ListActivationHistory(Bg(), {7})); }, "GET",
       "/larkflow-config-api/v4/streams/7/activation-history", "", "", 200,
       R"({"data":[{"activationId":"a-1","streamId":7,"version":2,"action":"ACTIVATE","status":"SUCCEEDED",)"
       R"("requestedBy":"jdoe","requestedAt":"2025-01-02T03:04:05Z","completedAt":"2025-01-02T03:14:05Z",)"
       R"("notes":"first"}]})",
       "", &ErrListActivationHistory},
      {"ListFields", [](LF& c) { return Encoded(c.ListFields(Bg(), {"cdn", "Download_Delivery", "log"})); }, "GET",
       "/larkflow-config-api/v4/fields", "productId=Download_Delivery&streamType=cdn&type=log", "", 200,
       R"({"streamType":"cdn","productId":"Download_Delivery","data":[{"id":1000,"name":"CP code","jsonKey":"cp",)"
       R"("group":"Log information","label":"CP code","description":"The CP code","type":"number",)"
       R"("supportedProducts":["Download_Delivery"]}]})",
       "", &ErrListFields},
      {"ListStreams",
       [](LF& c) { return Encoded(c.ListStreams(Bg(), {"cdn", "activated", {"a", "b"}, 10, "c/1"})); }, "GET",
       "/larkflow-config-api/v4/streams", "cursor=c%2F1&limit=10&objectName=a%2Cb&status=activated&streamType=cdn", "",
       200, R"({"data":[)" + kStream + R"(],"pagination":{"nextCursor":"c2"}})", "", &ErrListStreams},
      // A patch sends the lists it has, empty ones too, which clears them.
      {"PatchStream",
       [](LF& c) {
         // What is not assigned here stays out of the body: name, sampling percentage, fields and
         // destination are absent from the expected text.
         PatchStreamRequest r;
         r.StreamID = 7;
         r.Body.StreamType = "cdn";
         // Empty() makes a list that is present but has no items, which is sent as []. A default
         // list would be left out, and the platform would keep the old addresses.
         r.Body.NotificationEmails = json::List<std::string>::Empty();
         r.Body.Objects = json::List<StreamObject>::Empty();
         r.Body.CollectMidgress = true;
         return Encoded(c.PatchStream(Bg(), r));
       },
       "PATCH", "/larkflow-config-api/v4/streams/7", "",
       R"({"streamType":"cdn","notificationEmails":[],"collectMidgress":true,"objects":[]})", 200, kStream, "",
       &ErrPatchStream},
      {"ReplaceStream",
       [](LF& c) {
         ReplaceStreamRequest r;
         r.StreamID = 7;
         r.Activate = true;
         // Copies the shared StreamBody part out of a create body; the two latency flags are
         // declared in the derived bodies, so they are not touched. Objects is set after this,
         // because the assignment would overwrite it.
         static_cast<StreamBody&>(r.Body) = Valid();
         r.Body.Objects = {StreamObjectEnvironment{9}};
         r.Body.EnableCompleteness = true;
         return Encoded(c.ReplaceStream(Bg(), r));
       },
       "PUT", "/larkflow-config-api/v4/streams/7", "activate=true",
       R"({"streamType":"cdn","name":"edge logs","fields":{"Log information":[1000,1002]},"destination":)" S3_SENT
       R"(,"enableCompleteness":true,"objects":[{"environmentId":9,"objectType":"Environment"}]})",
       200, kStream, "", &ErrReplaceStream},
  };
}

TEST(LarkflowV4Test, EachOperationSendsItsRequestAndDecodesItsAnswer) {
  apitest::ExpectEachOperation(apitest::Rows(Cases(), Client));
}

// The operations that name one stream by its ID. A 404 from one of these means the stream is
// missing; from CreateStream, ListStreams or ListFields it does not. An operation that takes a
// stream ID belongs in this set, or the check below expects the wrong answer.
const std::set<std::string> kStreamOperations = {"GetStream",      "ReplaceStream",    "PatchStream",
                                                 "DeleteStream",   "ActivateStream",   "DeactivateStream",
                                                 "ListActivationHistory"};

// The problem body claims status 500, yet the record has to show the status of the answer that
// carried it. The body's type "not-found" and its detail do not decide ErrStreamNotFound either:
// the match is expected for a 404 of an operation in kStreamOperations and for nothing else.
TEST(LarkflowV4Test, AnyOtherStatusIsAnErrorRecordBehindTheSentinel) {
  apitest::ExpectEachUnexpectedStatus(
      apitest::Rows(Cases(), Client), ErrStructValidation,
      R"({"type":"not-found","title":"Not Found","instance":"/streams/7","status":500,"detail":"no such stream",)"
      R"("problemId":"p-1","errors":[{"type":"bad-request","detail":"stream 7"}]})",
      [](const apitest::Row& c, const apitest::Refusal& r, const tivrak::Error& err) {
        EXPECT_TRUE(Is(err, *c.sentinel));
        const Error* rec = As<Error>(err);
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(rec->Status, r.status) << "the answer's status replaces the body's";
        if (r.problem) {
          EXPECT_EQ(rec->ProblemID, "p-1");
        }
        EXPECT_EQ(err.Message(), c.sentinel->Message() + ": " + rec->Message());
        EXPECT_EQ(Is(err, ErrStreamNotFound), r.status == 404 && kStreamOperations.count(c.name) > 0);
      });
}

inline const tivrak::Error kRefused = tivrak::Error::New("connection refused");

// Fails each round trip without reading the request, so no connection is made and no answer has to
// be prepared.
class RefusingTransport final : public http::RoundTripper {
 public:
  Result<http::Response> RoundTrip(http::Request&) override { return kRefused; }
};

TEST(LarkflowV4Test, AFailedExchangeKeepsItsCause) {
  Platform p({session::WithClient(std::make_shared<http::Client>(std::make_shared<RefusingTransport>()))});
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    // The temporary client lives until the end of the full expression, which is long enough for
    // the call to finish.
    Result<std::string> got = c.call(*Client(p.session));
    ASSERT_FALSE(got.ok());
    // rfind with position 0 tests for a prefix: the result is 0 when the message starts with the
    // text and npos otherwise. What follows the prefix is not pinned here.
    EXPECT_EQ(got.error().Message().rfind(c.sentinel->Message() + ": request failed: ", 0), 0u) << got.error();
    // Both have to match at once: the cause for a caller that handles connection failures, the
    // sentinel for one that asks which operation failed.
    EXPECT_TRUE(Is(got.error(), kRefused));
    EXPECT_TRUE(Is(got.error(), *c.sentinel));
  }
}

TEST(LarkflowV4Test, PagesFollowTheCursor) {
  Platform p;
  // The first query has no cursor and no limit, since an empty string and 0 are not sent.
  p.fp.Expect("GET", "/larkflow-config-api/v4/streams")
      .WithQuery("streamType=cdn")
      .Reply(200, R"({"data":[{"id":7,"name":"a"}],"pagination":{"nextCursor":"c2"}})");
  p.fp.Expect("GET", "/larkflow-config-api/v4/streams")
      .WithQuery("cursor=c2&streamType=cdn")
      .Reply(200, R"({"data":[{"id":8,"name":"b"}]})");
  auto client = Client(p.session);
  ListStreamsRequest req{"cdn", "", {}, 0, ""};
  auto first = client->ListStreams(Bg(), req);
  ASSERT_TRUE(first.ok()) << first.error();
  ASSERT_TRUE(first->Pagination && first->Pagination->NextCursor);
  // Reuses the request and changes the cursor alone, so the following page repeats the same
  // filters beside it.
  req.Cursor = *first->Pagination->NextCursor;
  auto second = client->ListStreams(Bg(), req);
  ASSERT_TRUE(second.ok()) << second.error();
  ASSERT_EQ(second->Streams.size(), 1u);
  EXPECT_EQ(second->Streams[0].ID, 8);
  // The end of the list shows as an answer without pagination, so a paging loop has to test for it
  // before it takes a cursor.
  EXPECT_FALSE(second->Pagination.has_value()) << "the last page has no cursor";
}

TEST(LarkflowV4Test, AnAnsweredStreamGivesItsDestinationBack) {
  Platform p;
  p.AnswerAll(200, kStream);
  auto got = Client(p.session)->GetStream(Bg(), {7, std::nullopt});
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(p.fp.LastRequest().raw_query, "");
  ASSERT_TRUE(got->Destination.has_value());
  EXPECT_EQ(got->Destination->ID, std::optional<std::string>("dst-1"));
  // The answered id moves into ID and is taken out of Details, which keeps the destinationType
  // needed to choose the kind.
  EXPECT_EQ(got->Destination->Details.count("id"), 0u);
  auto dest = got->Destination->Destination();
  ASSERT_TRUE(dest.ok()) << dest.error();
  // The pointer is borrowed from `dest`, which has to stay in scope for the checks that use it. A
  // wrong kind gives null here, and the assertion stops the test before it is dereferenced.
  const auto* s3 = dynamic_cast<const S3Destination*>(dest->get());
  ASSERT_NE(s3, nullptr);
  EXPECT_EQ(s3->Bucket, "my-bucket");
  EXPECT_EQ(s3->Path, "logs/");
  // The answer's time is 04:04:05.5; the half second does not round the whole seconds up to 6.
  EXPECT_EQ(got->UpdatedAt->Fields().second, 5);
  ASSERT_EQ(got->Objects.size(), 2u);
  EXPECT_EQ(got->Objects[1].WorkspaceName, std::optional<std::string>("shop"));
}

// ---- destinations ----

// A destination of kind R with the fields of a JSON text.
template <typename R>
std::shared_ptr<const Destination> From(std::string_view fields) {
  auto d = std::make_shared<R>();
  Status st = json::Unmarshal(fields, *d);
  // Has to be EXPECT: ASSERT returns from the function without a value, which does not compile in
  // one that returns a pointer.
  EXPECT_TRUE(st.ok()) << st.error();
  return d;
}
using Maker = std::shared_ptr<const Destination> (*)(std::string_view);

struct Written {
  std::string kind;
  Maker make;
  std::string given;  // its fields
  std::string sent;   // as a body writes it
};

// Every kind written with its type, keys sorted, and read back by that type into its own record.
TEST(LarkflowV4DestinationTest, EachKindIsWrittenWithItsTypeAndReadBackByIt) {
  // The expected texts show which members a kind writes when they are empty. The S3 row has no
  // path, while the Azure row has "path":""; compressLogs appears as false for HTTPS and does not
  // appear for S3. Such differences are part of the format, so a new kind needs its own full text.
  const std::vector<Written> rows = {
      {"S3", From<S3Destination>, R"({"bucket":"b"})",
       R"({"accessKey":"","bucket":"b","destinationType":"S3","displayName":"","region":"","secretAccessKey":""})"},
      {"Azure", From<AzureDestination>, R"({"accountName":"acct"})",
       R"({"accessKey":"","accountName":"acct","containerName":"","destinationType":"AZURE","displayName":"",)"
       R"("path":""})"},
      {"GCS", From<GCSDestination>, R"({"path":"p/","projectId":"proj"})",
       R"({"bucket":"","destinationType":"GCS","displayName":"","path":"p/","privateKey":"","projectId":"proj",)"
       R"("serviceAccountName":""})"},
      {"Oracle", From<OracleCloudStorageDestination>, R"({"namespace":"ns"})",
       R"({"accessKey":"","bucket":"","destinationType":"ORACLE_CLOUD_STORAGE","displayName":"","namespace":"ns",)"
       R"("path":"","region":"","secretAccessKey":""})"},
      {"S3Compatible", From<S3CompatibleDestination>, R"({"endpoint":"https://store.example"})",
       R"({"accessKey":"","bucket":"","destinationType":"S3_COMPATIBLE","displayName":"","endpoint":"https://store.example",)"
       R"("region":"","secretAccessKey":""})"},
      {"Datadog", From<DatadogDestination>, R"({"compressLogs":true,"tags":"env:prod"})",
       R"({"authToken":"","compressLogs":true,"destinationType":"DATADOG","displayName":"","endpoint":"",)"
       R"("tags":"env:prod"})"},
      {"Splunk", From<SplunkDestination>, R"({"tlsHostname":"h","caCert":"ca"})",
       R"({"caCert":"ca","compressLogs":false,"destinationType":"SPLUNK","displayName":"","endpoint":"",)"
       R"("eventCollectorToken":"","tlsHostname":"h"})"},
      {"SumoLogic", From<SumoLogicDestination>, R"({"customHeaderName":"X-A","customHeaderValue":"v"})",
       R"({"collectorCode":"","compressLogs":false,"customHeaderName":"X-A","customHeaderValue":"v",)"
       R"("destinationType":"SUMO_LOGIC","displayName":"","endpoint":""})"},
      {"Loggly", From<LogglyDestination>, R"({"contentType":"text/plain"})",
       R"({"authToken":"","contentType":"text/plain","destinationType":"LOGGLY","displayName":"","endpoint":""})"},
      {"NewRelic", From<NewRelicDestination>, R"({"authToken":"t"})",
       R"({"authToken":"t","destinationType":"NEWRELIC","displayName":"","endpoint":""})"},
      {"Elasticsearch", From<ElasticsearchDestination>, R"({"clientKey":"ck"})",
       R"({"clientKey":"ck","destinationType":"ELASTICSEARCH","displayName":"","endpoint":"","indexName":"",)"
       R"("password":"","userName":""})"},
      {"Dynatrace", From<DynatraceDestination>, R"({"authToken":"ingest-token"})",
       R"({"authToken":"ingest-token","destinationType":"DYNATRACE","displayName":"","endpoint":""})"},
      {"Sorvane", From<SorvaneDestination>, "{}",
       R"({"compressLogs":false,"destinationType":"SORVANE","displayName":"","endpoint":"","password":"",)"
       R"("userName":""})"},
      {"HTTPS", From<HTTPSDestination>, R"({"authenticationType":"BASIC","userName":"u","contentType":"application/json"})",
       R"({"authenticationType":"BASIC","compressLogs":false,"contentType":"application/json",)"
       R"("destinationType":"HTTPS","displayName":"","endpoint":"","userName":"u"})"},
  };
  for (const Written& w : rows) {
    SCOPED_TRACE(w.kind);
    std::shared_ptr<const Destination> d = w.make(w.given);
    Result<std::string> sent = d->ToJson();
    ASSERT_TRUE(sent.ok()) << sent.error();
    EXPECT_EQ(*sent, w.sent);

    // Takes the way an answer takes: the sent text becomes a map of details, an id is added, and
    // ReadDestination picks the record by the destinationType.
    json::Map<json::Any> details;
    ASSERT_TRUE(json::Unmarshal(*sent, details).ok());
    details["id"] = "dst-1";  // the platform's own members are ignored
    Result<std::shared_ptr<const Destination>> read = ReadDestination(details);
    ASSERT_TRUE(read.ok()) << read.error();
    // typeid of a dereferenced polymorphic object gives its dynamic type, so this compares the
    // concrete destinations and not the shared base.
    EXPECT_EQ(typeid(**read), typeid(*d));
    // Writing it again must give the same text, which shows that no written field was lost on the
    // way and that the id was not taken in.
    EXPECT_EQ(*(*read)->ToJson(), w.sent);
  }
}

// A row expects either an error or a text: when `error` is filled, the loop moves on before it
// looks at `sent`.
struct Read {
  std::string name;
  std::string details;
  std::string error;  // "" when it reads
  std::string sent;   // the destination read, written again
};

TEST(LarkflowV4DestinationTest, ReadingPicksTheKindByItsType) {
  // The first two rows spell the type in mixed and in lower case; both are read and written back
  // as "ORACLE_CLOUD_STORAGE". A missing type and a null one give different messages, and an
  // unknown one is quoted with its inner quotes escaped. A known type whose member has the wrong
  // JSON type fails with the decoder's message behind the kind's name.
  const std::vector<Read> rows = {
      {"Oracle in the per-log-type spelling", R"({"destinationType":"Oracle_Cloud_Storage","bucket":"b"})", "",
       R"({"accessKey":"","bucket":"b","destinationType":"ORACLE_CLOUD_STORAGE","displayName":"","namespace":"",)"
       R"("path":"","region":"","secretAccessKey":""})"},
      {"Oracle in lower case", R"({"destinationType":"oracle_cloud_storage"})", "",
       R"({"accessKey":"","bucket":"","destinationType":"ORACLE_CLOUD_STORAGE","displayName":"","namespace":"",)"
       R"("path":"","region":"","secretAccessKey":""})"},
      {"no type", R"({"bucket":"b"})", "destination: missing destinationType", ""},
      {"a numeric type", R"({"destinationType":3})", "destination: expected a string destinationType, got a number",
       ""},
      {"a null type", R"({"destinationType":null})", "destination: expected a string destinationType, got null", ""},
      {"an unknown type", R"({"destinationType":"FTP \"x\""})",
       R"(destination: unsupported destination type "FTP \"x\"")", ""},
      {"a member of the wrong type", R"({"destinationType":"Splunk","compressLogs":"yes"})",
       "destination Splunk: json: cannot unmarshal string into record field SplunkDestination.compressLogs of type "
       "bool",
       ""},
  };
  for (const Read& r : rows) {
    SCOPED_TRACE(r.name);
    json::Map<json::Any> details;
    ASSERT_TRUE(json::Unmarshal(r.details, details).ok());
    auto read = ReadDestination(details);
    if (!r.error.empty()) {
      ASSERT_FALSE(read.ok());
      EXPECT_EQ(read.error().Message(), r.error);
      continue;
    }
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(*(*read)->ToJson(), r.sent);
  }
}

TEST(LarkflowV4DestinationTest, AnsweredDetailsKeepTheirIdentifierApart) {
  // One record is used from start to end, so the steps depend on each other: what a failed or null
  // decode leaves behind is checked against what the step before put there.
  StreamDestinationDetails d;
  ASSERT_TRUE(json::Unmarshal(R"({"id":"dst-1"})", d).ok());
  EXPECT_EQ(d.ID, std::optional<std::string>("dst-1"));
  EXPECT_TRUE(d.Details.empty());
  auto none = d.Destination();
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(*none, nullptr) << "no details, no destination";

  // The decode replaces the earlier contents, so "dst-1" must be gone. The null id counts as
  // absent and is kept out of Details too, which leaves destinationType and bucket.
  ASSERT_TRUE(json::Unmarshal(R"({"id":null,"destinationType":"S3","bucket":"b"})", d).ok());
  EXPECT_FALSE(d.ID.has_value());
  EXPECT_EQ(d.Details.size(), 2u);
  EXPECT_EQ(*json::Marshal(d), R"({"bucket":"b","destinationType":"S3"})");

  ASSERT_TRUE(json::Unmarshal("null", d).ok());
  EXPECT_EQ(d.Details.size(), 2u) << "null leaves the record as it was";

  // The id is checked after the old contents are dropped. The error therefore leaves no trace of
  // the two members from before, and none of the refused ones.
  Status bad = json::Unmarshal(R"({"id":12,"destinationType":"S3"})", d);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().Message(), "destination id: expected a string, got a number");
  EXPECT_TRUE(d.Details.empty()) << "the record stays cleared";
  EXPECT_FALSE(json::Unmarshal(R"("S3")", d).ok());

  // Sets by hand what FromJson would not produce, an "id" inside Details. ID wins while it is set,
  // and the inner entry is not used as a fallback once ID is reset.
  d.Details = {{"id", "theirs"}, {"bucket", "b"}};
  d.ID = "mine";
  EXPECT_EQ(*json::Marshal(d), R"({"bucket":"b","id":"mine"})");
  d.ID.reset();
  EXPECT_EQ(*json::Marshal(d), R"({"bucket":"b"})");
  EXPECT_EQ(*json::Marshal(StreamDestinationDetails{}), "{}");
}

TEST(LarkflowV4DestinationTest, TypeFieldsAreAddedToObjectsOnly) {
  // Sorting reaches the outer keys alone: the inner object keeps y before b and loses just the
  // space between its members.
  EXPECT_EQ(*WithTypeField(R"({"z":1,"a":{"y":2, "b":3}})", "m", "K"), R"({"a":{"y":2,"b":3},"m":"K","z":1})")
      << "keys sorted at the top only, values as they were";
  // An existing member of that name is replaced, so the kind cannot appear twice.
  EXPECT_EQ(*WithTypeField(R"({"m":"old"})", "m", "new"), R"({"m":"new"})");
  EXPECT_EQ(WithTypeField("null", "destinationType", "S3").error().Message(),
            "adding destinationType: expected a JSON object, got null");
  Result<std::string> list = WithTypeField("[1]", "objectType", "Property");
  ASSERT_FALSE(list.ok());
  // Checks the start only, as the rest is the decoder's description of the array.
  EXPECT_EQ(list.error().Message().rfind("adding objectType: ", 0), 0u) << list.error();
}

// A create whose body is valid but for its destination.
apitest::Invalid<LF> Refused(std::string name, Maker make, std::string fields, std::string text) {
  // `make` and `fields` are captured by value because the call runs later, after this function has
  // returned. `text` is indented by two tabs, one for Body and one for Destination, and its lines
  // must be in name order, since the message is compared whole.
  return {std::move(name), [make, fields](LF& c) { return Drop(c.CreateStream(Bg(), {false, Valid(make(fields))})); },
          "create stream: struct validation: Body: {\n\tDestination: {\n" + text + "\n\t}\n}"};
}

TEST(LarkflowV4DestinationTest, EachKindsRulesRefuseTheCreate) {
  // The first rows give each kind little or nothing, so the message lists the members it cannot do
  // without. Compare S3, which accepts an empty path, with Azure, which does not. HTTPS asks for a
  // user name and password when its authentication is BASIC, spelled exactly so; "basic" is
  // refused. The header rows show that the custom name and value need each other: a value alone
  // reports the name, a name alone reports the value, and "X Id" fails for its blank.
  const std::vector<apitest::Invalid<LF>> cases = {
      Refused("S3", From<S3Destination>, R"({"path":""})",
              "\t\tAccessKey: cannot be blank\n\t\tBucket: cannot be blank\n\t\tDisplayName: cannot be blank\n"
              "\t\tRegion: cannot be blank\n\t\tSecretAccessKey: cannot be blank"),
      Refused("Azure", From<AzureDestination>, "{}",
              "\t\tAccessKey: cannot be blank\n\t\tAccountName: cannot be blank\n\t\tContainerName: cannot be blank\n"
              "\t\tDisplayName: cannot be blank\n\t\tPath: cannot be blank"),
      Refused("GCS", From<GCSDestination>, "{}",
              "\t\tBucket: cannot be blank\n\t\tDisplayName: cannot be blank\n\t\tPrivateKey: cannot be blank\n"
              "\t\tProjectID: cannot be blank\n\t\tServiceAccountName: cannot be blank"),
      Refused("Oracle", From<OracleCloudStorageDestination>, "{}",
              "\t\tAccessKey: cannot be blank\n\t\tBucket: cannot be blank\n\t\tDisplayName: cannot be blank\n"
              "\t\tNamespace: cannot be blank\n\t\tPath: cannot be blank\n\t\tRegion: cannot be blank\n"
              "\t\tSecretAccessKey: cannot be blank"),
      Refused("S3Compatible", From<S3CompatibleDestination>, "{}",
              "\t\tAccessKey: cannot be blank\n\t\tBucket: cannot be blank\n\t\tDisplayName: cannot be blank\n"
              "\t\tEndpoint: cannot be blank\n\t\tRegion: cannot be blank\n\t\tSecretAccessKey: cannot be blank"),
      Refused("Datadog", From<DatadogDestination>, "{}",
              "\t\tAuthToken: cannot be blank\n\t\tDisplayName: cannot be blank\n\t\tEndpoint: cannot be blank"),
      Refused("Splunk", From<SplunkDestination>, "{}",
              "\t\tDisplayName: cannot be blank\n\t\tEndpoint: cannot be blank\n\t\tEventCollectorToken: cannot be blank"),
      Refused("SumoLogic", From<SumoLogicDestination>, "{}",
              "\t\tCollectorCode: cannot be blank\n\t\tDisplayName: cannot be blank\n\t\tEndpoint: cannot be blank"),
      Refused("Loggly", From<LogglyDestination>, "{}",
              "\t\tAuthToken: cannot be blank\n\t\tDisplayName: cannot be blank\n\t\tEndpoint: cannot be blank"),
      Refused("NewRelic", From<NewRelicDestination>, "{}",
              "\t\tAuthToken: cannot be blank\n\t\tDisplayName: cannot be blank\n\t\tEndpoint: cannot be blank"),
      Refused("Elasticsearch", From<ElasticsearchDestination>, "{}",
              "\t\tDisplayName: cannot be blank\n\t\tEndpoint: cannot be blank\n\t\tIndexName: cannot be blank\n"
              "\t\tPassword: cannot be blank\n\t\tUserName: cannot be blank"),
      Refused("Dynatrace", From<DynatraceDestination>, "{}",
              "\t\tAuthToken: cannot be blank\n\t\tDisplayName: cannot be blank\n\t\tEndpoint: cannot be blank"),
      Refused("Sorvane", From<SorvaneDestination>, R"({"authenticationType":"NONE","contentType":"text/csv"})",
              "\t\tDisplayName: cannot be blank\n\t\tEndpoint: cannot be blank\n\t\tPassword: cannot be blank\n"
              "\t\tUserName: cannot be blank"),
      Refused("HTTPS", From<HTTPSDestination>, "{}", "\t\tDisplayName: cannot be blank\n\t\tEndpoint: cannot be blank"),

      Refused("HTTPS basic without credentials", From<HTTPSDestination>,
              R"({"authenticationType":"BASIC","displayName":"d","endpoint":"e"})",
              "\t\tPassword: cannot be blank\n\t\tUserName: cannot be blank"),
      Refused("HTTPS third authentication", From<HTTPSDestination>,
              R"({"authenticationType":"basic","displayName":"d","endpoint":"e"})",
              "\t\tAuthenticationType: value 'basic' is invalid. Must be one of: 'NONE' or 'BASIC'"),
      Refused("Sorvane third authentication", From<SorvaneDestination>,
              R"({"authenticationType":"TOKEN","displayName":"d","endpoint":"e","password":"p","userName":"u"})",
              "\t\tAuthenticationType: value 'TOKEN' is invalid. Must be one of: 'NONE' or 'BASIC'"),
      // The custom header pair, on every kind that has it.
      Refused("Splunk header value alone", From<SplunkDestination>,
              R"({"displayName":"d","eventCollectorToken":"t","endpoint":"e","customHeaderValue":"v"})",
              "\t\tCustomHeaderName: cannot be blank"),
      Refused("SumoLogic header value alone", From<SumoLogicDestination>,
              R"({"collectorCode":"c","displayName":"d","endpoint":"e","customHeaderValue":"v"})",
              "\t\tCustomHeaderName: cannot be blank"),
      Refused("Loggly header value alone", From<LogglyDestination>,
              R"({"authToken":"t","displayName":"d","endpoint":"e","customHeaderValue":"v"})",
              "\t\tCustomHeaderName: cannot be blank"),
      Refused("NewRelic header value alone", From<NewRelicDestination>,
              R"({"authToken":"t","displayName":"d","endpoint":"e","customHeaderValue":"v"})",
              "\t\tCustomHeaderName: cannot be blank"),
      Refused("Elasticsearch header value alone", From<ElasticsearchDestination>,
              R"({"displayName":"d","endpoint":"e","indexName":"i","userName":"u","password":"p","customHeaderValue":"v"})",
              "\t\tCustomHeaderName: cannot be blank"),
      Refused("Dynatrace header value alone", From<DynatraceDestination>,
              R"({"authToken":"t","displayName":"d","endpoint":"e","customHeaderValue":"v"})",
              "\t\tCustomHeaderName: cannot be blank"),
      Refused("Sorvane header value alone", From<SorvaneDestination>,
              R"({"displayName":"d","endpoint":"e","password":"p","userName":"u","customHeaderValue":"v"})",
              "\t\tCustomHeaderName: cannot be blank"),
      Refused("HTTPS header value alone", From<HTTPSDestination>,
              R"({"displayName":"d","endpoint":"e","customHeaderValue":"v"})", "\t\tCustomHeaderName: cannot be blank"),
      Refused("header name alone", From<HTTPSDestination>, R"({"displayName":"d","endpoint":"e","customHeaderName":"X"})",
              "\t\tCustomHeaderValue: cannot be blank"),
      Refused("header name with a blank", From<SplunkDestination>,
              R"({"displayName":"d","eventCollectorToken":"t","endpoint":"e","customHeaderName":"X Id",)"
              R"("customHeaderValue":"v"})",
              "\t\tCustomHeaderName: must be in a valid format"),
  };
  apitest::ExpectEachInvalid(apitest::Rows(cases, Client), ErrStructValidation);
}

TEST(LarkflowV4DestinationTest, WhatTheStreamAPITakesThatConnectorsRefuse) {
  // Validate is called directly on these, with no request sent. One row fills its fields with a
  // single space: that is not blank to these rules, which refuse an empty string but do not trim.
  const std::vector<std::pair<std::string, std::shared_ptr<const Destination>>> valid = {
      {"S3 without a path", From<S3Destination>(R"({"displayName":"d","accessKey":"k","bucket":"b","region":"r",)"
                                               R"("secretAccessKey":"s"})")},
      {"HTTPS without authentication", From<HTTPSDestination>(R"({"displayName":"d","endpoint":"e"})")},
      {"Sorvane without authentication, any content type",
       From<SorvaneDestination>(R"({"authenticationType":"NONE","contentType":"text/csv","displayName":"d",)"
                                R"("endpoint":"e","password":"p","userName":"u"})")},
      {"Datadog has no header", From<DatadogDestination>(R"({"authToken":" ","displayName":" ","endpoint":" "})")},
      {"a header name of letters, digits, - and _",
       From<DynatraceDestination>(R"({"authToken":"t","displayName":"d","endpoint":"e","customHeaderName":"X-a_1",)"
                                  R"("customHeaderValue":"v"})")},
  };
  for (const auto& [name, d] : valid) {
    // The streamed part runs just when the check fails, so error() is not called on a status that
    // is ok.
    EXPECT_TRUE(d->Validate().ok()) << name << ": " << d->Validate().error();
  }
}

// ---- bodies and requests ----

apitest::Invalid<LF> Create(std::string name, std::function<void(CreateStreamBody&)> edit, std::string text) {
  // Applies `edit` to a body that passes, so the message holds what the edit broke and nothing
  // else. `text` is indented by one tab, its place under Body.
  return {std::move(name),
          [edit](LF& c) {
            CreateStreamRequest r{false, Valid()};
            edit(r.Body);
            return Drop(c.CreateStream(Bg(), r));
          },
          "create stream: struct validation: Body: {\n" + text + "\n}"};
}

TEST(LarkflowV4Test, BodiesRefuseWhatTheyCannotSend) {
  // Failures are collected over the whole body and listed in name order. A field reports its first
  // failing rule: the empty body says that Fields cannot be blank, not that it lacks an ID.
  // SamplingPercentage is missing from that message because 0 passes as unset, though -1 fails.
  const std::vector<apitest::Invalid<LF>> cases = {
      Create("nothing", [](CreateStreamBody& b) { b = {}; },
             "\tDestination: cannot be blank\n\tFields: cannot be blank\n\tName: cannot be blank\n"
             "\tObjects: cannot be blank\n\tStreamType: cannot be blank"),
      Create("stream type in capitals, sampling too high", [](CreateStreamBody& b) {
               b.StreamType = "CDN";
               b.SamplingPercentage = 101;
             },
             "\tSamplingPercentage: must be no greater than 100\n\tStreamType: value 'CDN' is invalid. Must be: 'cdn'"),
      Create("sampling below one", [](CreateStreamBody& b) { b.SamplingPercentage = -1; },
             "\tSamplingPercentage: must be no less than 1"),
      Create("a group without field IDs", [](CreateStreamBody& b) { b.Fields = FieldsByGroup{{"g", {}}}; },
             "\tFields: must contain at least one field ID"),
      Create("delivery without a format", [](CreateStreamBody& b) { b.Delivery = DeliveryConfiguration{}; },
             "\tDelivery: {\n\t\tFormat: cannot be blank\n\t}"),
      Create("delivery of unknown values", [](CreateStreamBody& b) {
               // All five checked fields are wrong at once, and all are reported. The suffix has
               // 12 characters, two over the limit. The prefix has no rule, so it stays unset.
               b.Delivery = DeliveryConfiguration{"xml", "zip", -1, "comma", std::nullopt, std::string("ü12345678901")};
             },
             "\tDelivery: {\n\t\tCompression: value 'zip' is invalid. Must be one of: 'none' or 'gzip'\n"
             "\t\tFieldDelimiter: value 'comma' is invalid. Must be one of: 'space' or 'tab'\n"
             "\t\tFormat: value 'xml' is invalid. Must be one of: 'json' or 'structured'\n"
             "\t\tUploadFileSuffix: the length must be no more than 10\n"
             "\t\tUploadIntervalSeconds: must be no less than 0\n\t}"),
      Create("both latency profiles", [](CreateStreamBody& b) {
               b.EnableFasterLatency = true;
               b.EnableCompleteness = true;
             },
             "\tEnableFasterLatency: can't be enabled together with EnableCompleteness"),
      Create("too many objects", [](CreateStreamBody& b) { b.Objects.resize(1001, StreamObjectEnvironment{1}); },
             "\tObjects: the length must be no more than 1000"),
      Create("objects of their own rules", [](CreateStreamBody& b) {
               // An ID of 0 is the unset value, so it reads as blank. The index in Objects[0] and
               // Objects[1] is the position in the list.
               b.Objects = {StreamObjectProperty{0, "OTHER"}, StreamObjectEnvironment{0}};
             },
             "\tObjects[0]: {\n\t\tIntegrationType: value 'OTHER' is invalid. Must be: 'LARKFLOW_MANAGED'\n"
             "\t\tPropertyID: cannot be blank\n\t}\n\tObjects[1]: {\n\t\tEnvironmentID: cannot be blank\n\t}"),
      {"replace without a name or destination",
       [](LF& c) {
         // StreamID keeps its default of 0 and fails beside the body. The delivery has no format,
         // and that is not reported: the demand is made of a create and not of a replace.
         ReplaceStreamRequest r;
         r.Body.StreamType = "cdn";
         r.Body.Delivery = DeliveryConfiguration{};
         return Drop(c.ReplaceStream(Bg(), r));
       },
       "replace stream: struct validation: Body: {\n\tDestination: cannot be blank\n\tName: cannot be blank\n}\n"
       "StreamID: cannot be blank"},
      {"patch of a destination of its own rules",
       [](LF& c) {
         PatchStreamRequest r;
         r.StreamID = 7;
         r.Body.StreamType = "cdn";
         // A patch may do without a destination, but one it carries must be complete; here the
         // display name is missing.
         r.Body.Destination = From<NewRelicDestination>(R"({"authToken":"t","endpoint":"e"})");
         r.Body.Objects = {StreamObjectProperty{0, ""}};
         return Drop(c.PatchStream(Bg(), r));
       },
       "patch stream: struct validation: Body: {\n\tDestination: {\n\t\tDisplayName: cannot be blank\n\t}\n"
       "\tObjects[0]: {\n\t\tPropertyID: cannot be blank\n\t}\n}"},
      {"get without a stream", [](LF& c) { return Drop(c.GetStream(Bg(), {})); },
       "get stream: struct validation: StreamID: cannot be blank"},
      {"get of version 0", [](LF& c) { return Drop(c.GetStream(Bg(), {7, 0})); },
       "get stream: struct validation: Version: cannot be blank"},
      {"get of version -1", [](LF& c) { return Drop(c.GetStream(Bg(), {7, -1})); },
       "get stream: struct validation: Version: must be no less than 1"},
      {"delete", [](LF& c) { return c.DeleteStream(Bg(), {}); }, "delete stream: struct validation: StreamID: cannot be blank"},
      {"activate", [](LF& c) { return c.ActivateStream(Bg(), {}); },
       "activate stream: struct validation: StreamID: cannot be blank"},
      {"deactivate", [](LF& c) { return c.DeactivateStream(Bg(), {}); },
       "deactivate stream: struct validation: StreamID: cannot be blank"},
      {"activation history", [](LF& c) { return Drop(c.ListActivationHistory(Bg(), {})); },
       "list activation history: struct validation: StreamID: cannot be blank"},
      {"fields without a stream type", [](LF& c) { return Drop(c.ListFields(Bg(), {"", "p", "t"})); },
       "list fields: struct validation: StreamType: cannot be blank"},
      {"list: too many names, a status of another word",
       [](LF& c) { return Drop(c.ListStreams(Bg(), {"cdn", "active", {"a", "b", "c", "d", "e", "f"}, -1, ""})); },
       "list streams: struct validation: Limit: must be no less than 0\n"
       "ObjectNames: the length must be no more than 5\n"
       "Status: value 'active' is invalid. Must be one of: 'ACTIVATED', 'DEACTIVATED' or 'IN_PROGRESS'"},
      {"list: an empty name before one with a comma",
       [](LF& c) { return Drop(c.ListStreams(Bg(), {"", "", {"a,b", ""}, 0, ""})); },
       "list streams: struct validation: ObjectNames: must not contain empty names\nStreamType: cannot be blank"},
      {"list: a name with a comma", [](LF& c) { return Drop(c.ListStreams(Bg(), {"cdn", "", {"a,b"}, 0, ""})); },
       "list streams: struct validation: ObjectNames: must not contain names with commas"},
  };
  apitest::ExpectEachInvalid(apitest::Rows(cases, Client), ErrStructValidation);
}

TEST(LarkflowV4Test, WhatPassesIsSentAsGiven) {
  Platform p;
  p.AnswerAll(200, kStream);
  auto client = Client(p.session);
  ReplaceStreamRequest r;
  r.StreamID = 7;
  static_cast<StreamBody&>(r.Body) = Valid();
  r.Body.Objects = {};  // absent: left out
  // The suffix is at the limit of 10 characters, though its UTF-8 form takes 14 bytes.
  // "STRUCTURED" and "Tab" pass the case-blind rules and must reach the platform as typed, while
  // the empty compression and the interval of 0 are left out.
  r.Body.Delivery = DeliveryConfiguration{"STRUCTURED", "", 0, "Tab", std::nullopt, std::string("ünïcødé.gz")};
  ASSERT_TRUE(client->ReplaceStream(Bg(), r).ok());
  const std::string body = p.fp.LastRequest().body;
  EXPECT_EQ(body.find("\"objects\""), std::string::npos) << body;
  EXPECT_NE(body.find(R"("delivery":{"format":"STRUCTURED","fieldDelimiter":"Tab","uploadFileSuffix":"ünïcødé.gz"})"),
            std::string::npos)
      << body;
  ASSERT_TRUE(client->ListStreams(Bg(), {"cdn", "In_Progress", {}, 0, ""}).ok());
  EXPECT_EQ(p.fp.LastRequest().raw_query, "status=In_Progress&streamType=cdn");
}

TEST(LarkflowV4Test, TraceDumpsMaskEverySecretOfTheDestination) {
  Platform p({session::WithHTTPTracing(true)});
  // The answer echoes the destination's credentials back.
  p.AnswerAll(201, R"({"id":7,"streamType":"cdn","destination":{"destinationType":"HTTPS","displayName":"shown",)"
                   R"("userName":"answer-user","caCert":"answer-ca","clientCert":"answer-cert"}})");
  // The wire- values are sent and the answer- values come back, so a hit in the log names both the
  // member and the direction.
  auto https = From<HTTPSDestination>(
      R"({"authenticationType":"BASIC","displayName":"https logs","endpoint":"https://logs.example.com",)"
      R"("userName":"wire-user","password":"wire-password","caCert":"wire-ca","clientCert":"wire-cert",)"
      R"("clientKey":"wire-key","tlsHostname":"logs.example.com"})");
  ASSERT_TRUE(Client(p.session)->CreateStream(Bg(), {false, Valid(https)}).ok());
  const std::string log = p.lines.All();
  // An empty log would hold no secrets either, so the trace must first be seen to contain the
  // request line, the host name and the answer's display name before the search below proves
  // anything.
  EXPECT_NE(log.find("POST /larkflow-config-api/v4/streams"), std::string::npos) << "the trace was on";
  EXPECT_NE(log.find("logs.example.com"), std::string::npos) << log;
  EXPECT_NE(log.find("shown"), std::string::npos) << log;
  for (const char* secret : {"wire-user", "wire-password", "wire-ca", "wire-cert", "wire-key", "answer-user",
                             "answer-ca", "answer-cert"}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  }
  EXPECT_NE(p.fp.LastRequest().body.find("wire-user"), std::string::npos) << "sent as given";
}

// ---- errors ----

struct Answered {
  std::string name;
  std::function<Status(LF&)> call;
  int status;
  std::string body;
  // These are the last columns of a row. They default to false, so a row names flags up to its
  // last true one, and all four are checked on every row.
  bool not_found = false, bad_request = false, forbidden = false, unavailable = false;
};

// Three calls that pass the request checks, so the result depends on the answer alone: Get names
// one stream, List and Make do not.
Status Get(LF& c) { return Drop(c.GetStream(Bg(), {7, std::nullopt})); }
Status List(LF& c) { return Drop(c.ListStreams(Bg(), {"cdn", "", {}, 0, ""})); }
Status Make(LF& c) { return Drop(c.CreateStream(Bg(), {false, Valid()})); }

// `nested` is raw JSON, one or more objects separated by commas; when it is empty the errors
// member is left out. The type is written even when empty, as "type":"".
std::string BadRequest(std::string detail, std::string nested = "", std::string type = "bad-request") {
  return R"({"type":)" + json::QuoteString(type) + R"(,"detail":)" + json::QuoteString(detail) +
         (nested.empty() ? "" : R"(,"errors":[)" + nested + "]") + "}";
}

TEST(LarkflowV4Test, ErrorsAreClassified) {
  // A bare 404 means a missing stream for Get but not for List or Make. A 400 can mean it too,
  // through its wording: "Stream (id 12) does not exist" matches and "Stream 12 does not exist"
  // does not. The wording may sit in a nested problem, as in the row where the second holds it,
  // but the outer type must be bad-request. 400 and 403 need their type to match a sentinel; 503
  // does not.
  const std::vector<Answered> rows = {
      {"404 of a stream", Get, 404, "{}", true},
      {"404 of a list", List, 404, "{}"},
      {"404 of a create", Make, 404, "{}"},
      {"gone stream by its ID", Get, 400, BadRequest("Stream (id 12) does not exist"), true, true},
      {"the stream is already deleted", Get, 400, BadRequest("the stream is already deleted; nothing to do"), true, true},
      {"a number after the word stream", Get, 400, BadRequest("Stream 12 does not exist"), false, true},
      {"a 400 without a type", Get, 400, BadRequest("", R"({"detail":"stream already deleted"})", ""), false},
      {"the second nested problem", Get, 400,
       BadRequest("field x", R"({"type":"bad-request","detail":"other"},{"detail":"stream already deleted"})"), true,
       true},
      {"a 400 of another type", List, 400, BadRequest("x", "", "invalid")},
      {"forbidden", List, 403, R"({"type":"forbidden","title":"Forbidden"})", false, false, true},
      {"a 403 of another type", List, 403, R"({"type":"denied"})"},
      {"unavailable whatever its type", Make, 503, R"({"type":"anything"})", false, false, false, true},
      {"an HTML page", Get, 503, "<html><body>Service &lt;down&gt;</body></html>", false, false, false, true},
  };
  for (const Answered& a : rows) {
    SCOPED_TRACE(a.name);
    Platform p;
    // Picks the content type by the first character; front() needs a body that is not empty, so a
    // row without content uses "{}".
    p.AnswerAll(a.status, a.body, a.body.front() == '<' ? "text/html" : "application/json");
    Status st = a.call(*Client(p.session));
    ASSERT_FALSE(st.ok());
    const tivrak::Error& err = st.error();
    // One failure can match two sentinels: a 400 saying that the stream is gone is both
    // ErrStreamNotFound and ErrBadRequest.
    EXPECT_EQ(Is(err, ErrStreamNotFound), a.not_found);
    EXPECT_EQ(Is(err, ErrBadRequest), a.bad_request);
    EXPECT_EQ(Is(err, ErrForbiddenRequest), a.forbidden);
    EXPECT_EQ(Is(err, ErrServiceUnavailable), a.unavailable);
    const Error* rec = As<Error>(err);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->Status, a.status);
    // The page is no JSON, so the record gets a fixed title and takes the page as its detail, with
    // the HTML entities decoded.
    if (a.name == "an HTML page") {
      EXPECT_EQ(rec->Title, "Failed to unmarshal error body. Larkflow API failed. Check details for more information.");
      EXPECT_EQ(rec->Detail, "<html><body>Service <down></body></html>");
      EXPECT_EQ(rec->Type, "");
    }
  }
}

TEST(LarkflowV4Test, ARecordTargetMatchesByTheFieldsItSets) {
  Error got;
  got.Type = "conflict";
  got.Title = "Conflict";
  got.Status = 409;
  got.Detail = "busy";
  got.Errors = std::vector<Error>{Error{}, Error{}};
  got.Errors[1].Detail = "stream 7";
  const tivrak::Error err = Errorf("patch stream: {}", tivrak::Error::FromRecord(got));

  Error status_only;
  status_only.Status = 409;
  EXPECT_TRUE(Is(err, tivrak::Error::FromRecord(status_only)));
  // The target may be wrapped as well; its record is looked up before the fields are compared.
  EXPECT_TRUE(Is(err, Errorf("wrapped: {}", tivrak::Error::FromRecord(status_only))));
  EXPECT_TRUE(Is(err, tivrak::Error::FromRecord(Error{}))) << "a target that sets nothing matches every record";
  Error other = status_only;
  // The status agrees and the detail does not: every field the target sets has to match.
  other.Detail = "idle";
  EXPECT_FALSE(Is(err, tivrak::Error::FromRecord(other)));
  Error nested = status_only;
  nested.Errors = std::vector<Error>{Error{}, Error{}};
  nested.Errors[1].Detail = "stream 7";
  EXPECT_TRUE(Is(err, tivrak::Error::FromRecord(nested))) << "nested errors position by position";
  // Leaves one nested error against two; the counts differ, so the match fails although the
  // remaining error sets nothing.
  nested.Errors.pop_back();
  EXPECT_FALSE(Is(err, tivrak::Error::FromRecord(nested))) << "as many nested errors";
  // The same text is not enough: a plain error holds no record to compare.
  EXPECT_FALSE(Is(err, tivrak::Error::New(got.Message())));
}

TEST(LarkflowV4Test, AnErrorReadsAsItsRecord) {
  Error rec;
  rec.Type = "bad-request";
  rec.Status = 400;
  // Members that are empty are written too: strings as "", and the list that was not set as null.
  EXPECT_EQ(rec.Message(),
            "API error: \n{\n\t\"type\": \"bad-request\",\n\t\"title\": \"\",\n\t\"instance\": \"\",\n"
            "\t\"status\": 400,\n\t\"detail\": \"\",\n\t\"problemId\": \"\",\n\t\"errors\": null\n}");
}

}  // namespace
}  // namespace tivrak::apiclient::larkflow::v4
