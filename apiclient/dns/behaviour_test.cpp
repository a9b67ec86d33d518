// What the wire table does not show: the error record, the write locks, closing the connection of
// a primary zone's create, the debug lines, and the queries and bodies of optional parts.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "apiclient/dns/dns.h"
#include "apiclient/dns/test_records.h"
#include "apiclient/http/client.h"
#include "apiclient/http/transport.h"
#include "testing/apitest/apitest.h"

namespace tivrak::apiclient::dns {
namespace {

using tivrak::testing::apitest::Bg;
using tivrak::testing::apitest::Drop;
using tivrak::testing::apitest::Platform;
using tivrak::testing::fakeplatform::RecordedRequest;
using tivrak::testing::fakeplatform::Reply;

// Null for a success, so each test asserts on the pointer before it reads a field, and keeps the
// Status in a local for as long as it uses the record.
const Error* Record(const Status& st) { return st.ok() ? nullptr : st.error().Record<Error>(); }

// ---- the error record ----

TEST(DNSErrorTest, BodiesThatAreNoProblemKeepTheStatus) {
  // `status` and `body` are what the platform answers; `detail` is the text expected back, which
  // differs from the body where entities are resolved: "Bad &amp; gone" comes back as "Bad &
  // gone".
  struct C {
    std::string name;
    int status;
    std::string body, content_type, detail;
  };
  const std::vector<C> cases = {
      {"plain text", 500, "upstream timed out", "text/plain", "upstream timed out"},
      {"empty: still a missing object", 404, "", "application/json", ""},
      {"an HTML page, entities resolved", 502, "<html><body>Bad &amp; gone</body></html>", "text/html",
       "<html><body>Bad & gone</body></html>"},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.name);
    Platform p;
    p.AnswerAll(c.status, c.body, c.content_type);
    Status st = Drop(Client(p.session)->GetZone(Bg(), {"example.com"}));
    const Error* rec = Record(st);
    ASSERT_NE(rec, nullptr) << st.error();
    EXPECT_EQ(rec->StatusCode, c.status);
    EXPECT_EQ(rec->Type, "");
    EXPECT_EQ(rec->Detail, c.detail);
    // Title and type do not depend on the body: the title is a fixed text and the type stays
    // empty. Only the end varies, so the plain-text case ends in "Detail: upstream timed out" and
    // the empty one in "Detail: ".
    EXPECT_EQ(
        st.error().Message(),
        "Title: Failed to unmarshal error body. DNS API failed. Check details for more information.; Type: ; "
        "Detail: " +
            c.detail);
    // The failed decoding is logged as well as reported through the error.
    EXPECT_NE(p.lines.All().find("could not unmarshal API error"), std::string::npos);
  }
}

// An error body that echoes a credential reaches neither the record nor its text in the clear,
// whether it decodes or not.
TEST(DNSErrorTest, CredentialsInTheBodyAreRedacted) {
  // The table is built before any platform exists, so it takes the values from a
  // default-constructed set. The ASSERT_EQ in the loop checks that the platform uses the same
  // secret; with other values the searches below would find nothing and prove nothing.
  const tivrak::testing::fakeplatform::Credentials creds;  // the test platform's
  struct C {
    std::string name, body, content_type, detail;
  };
  // In the HTML case the two values are separated by an escaped ampersand. The expected text keeps
  // a plain "&" between two [REDACTED] marks, so redacting the first value must not swallow the
  // second parameter's name.
  const std::vector<C> cases = {
      {"a problem",
       R"({"title":"Unauthorized","type":"t","detail":"no client )" + creds.client_token + R"("})",
       "application/json", "no client [REDACTED]"},
      {"an HTML page",
       "<p>access_token=" + creds.access_token + "&amp;secret=" + creds.client_secret + "</p>", "text/html",
       "<p>access_token=[REDACTED]&secret=[REDACTED]</p>"},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.name);
    Platform p;
    ASSERT_EQ(p.fp.credentials().client_secret, creds.client_secret);
    p.AnswerAll(401, c.body, c.content_type);
    Status st = Drop(Client(p.session)->GetZone(Bg(), {"example.com"}));
    const Error* rec = Record(st);
    ASSERT_NE(rec, nullptr) << st.error();
    EXPECT_EQ(rec->StatusCode, 401);
    EXPECT_EQ(rec->Detail, c.detail);
    // All three values are searched for in both cases, also those the body does not echo, and in
    // the log lines as well as in the message.
    for (const std::string& secret : {creds.client_token, creds.access_token, creds.client_secret}) {
      EXPECT_EQ(st.error().Message().find(secret), std::string::npos) << st.error();
      EXPECT_EQ(p.lines.All().find(secret), std::string::npos) << "nor any log line";
    }
  }
}

// `b` differs from `a` in Instance and ErrorLocation and must still match. A different status (410
// for 404) or a different Detail ("e" for "d") must each be enough to break the match.
TEST(DNSErrorTest, MatchesTheSameStatusAndTextOnly) {
  Error a;
  a.StatusCode = 404;
  a.Title = "Not Found";
  a.Type = "t";
  a.Detail = "d";
  a.Instance = "i-1";
  Error b = a;
  b.Instance = "i-2";
  b.ErrorLocation = "here";
  Error other_status = a;
  other_status.StatusCode = 410;
  Error other_detail = a;
  other_detail.Detail = "e";
  tivrak::testing::apitest::ExpectMatchesItsEqualsOnly(a, b, {other_status, other_detail});
}

// ---- locks ----

// Holds the first request until a second one is in flight too, or until the second caller waits
// for a write lock, which it can then only pass once the first is answered; records how many were
// in flight at once. Both are told, never timed: a lock that stopped telling hangs the test.
struct Overlap {
  // Guards the counters and the flag below, which are written by the handler's threads and by the
  // thread that waits for a write lock.
  std::mutex mu;
  std::condition_variable cv;
  int arrived = 0, in_flight = 0, max_in_flight = 0;
  bool lock_waited = false;

  // The hook is one per process, so only one Overlap may exist at a time. The lambda holds `this`,
  // which is why the destructor takes the hook away again; by then both calls of the case have
  // returned, so no writer can still be calling it.
  Overlap() {
    SetWriteLockWaitHook([this] {
      std::lock_guard<std::mutex> g(mu);
      lock_waited = true;
      cv.notify_all();
    });
  }
  ~Overlap() { SetWriteLockWaitHook(nullptr); }

  // Two requests served together give in_flight 1, then 2, so the maximum is 2. Two served in turn
  // give 1, 0, 1, and the maximum stays 1.
  Reply Handle(const RecordedRequest&) {
    std::unique_lock<std::mutex> g(mu);
    max_in_flight = std::max(max_in_flight, ++in_flight);
    cv.notify_all();
    // Only the first arrival waits; the second finds `arrived` at 2 and goes straight through, its
    // notify having woken the first. The wait gives up `mu`, without which the second request
    // could not get in to be counted. Because the predicate is checked before sleeping, a
    // notification that came earlier is not lost.
    if (++arrived == 1) {
      cv.wait(g, [this] { return arrived > 1 || lock_waited; });
    }
    --in_flight;
    // The test discards both results, so one 404 can serve as the answer to any kind of call.
    return Reply(404, R"({"title":"Not Found"})");
  }
};

TEST(DNSLockTest, WritesOfOneKindNeverOverlapUnlessTheCallerLocks) {
  using Call = std::function<Status(DNS&)>;
  const Call create_record = [](DNS& c) {
    return c.CreateRecord(Bg(), {ARecord(300, {"10.0.0.1"}), "example.com", {}});
  };
  const Call delete_record = [](DNS& c) {
    return c.DeleteRecord(Bg(), {"example.com", "www.example.com", "A", {}});
  };
  // The {false} is the caller's statement that it serialises its writes itself; the record lock is
  // then not taken.
  const Call own_lock = [](DNS& c) {
    return c.UpdateRecord(Bg(), {ARecord(300, {"10.0.0.1"}), "example.com", {false}});
  };
  // An explicit {true} takes the lock just as the empty list in `update_sets` does, so these two
  // must still exclude each other.
  const Call create_sets = [](DNS& c) {
    return c.CreateRecordSets(Bg(), {SOASets(), "example.com", {true}});
  };
  const Call update_sets = [](DNS& c) { return c.UpdateRecordSets(Bg(), {SOASets(), "example.com", {}}); };
  const Call create_zone = [](DNS& c) { return c.CreateZone(Bg(), {PrimaryZone(), {}, {}}); };
  const Call submit = [](DNS& c) { return c.SubmitChangeList(Bg(), ChangeList("example.com")); };
  const Call bulk = [](DNS& c) {
    return Drop(c.CreateBulkZones(Bg(), {BulkZonesCreate{{PrimaryZone()}}, {}}));
  };
  const Call read = [](DNS& c) { return Drop(c.GetZone(Bg(), {"example.com"})); };
  struct C {
    std::string name;
    Call first, second;
    bool overlap;
  };
  // Each pair differs in which lock its calls take, if any. Two calls on the same lock must give a
  // maximum of 1; calls on different locks, or with one that takes none, must meet in the handler
  // and give 2.
  const std::vector<C> cases = {
      {"record writes share a lock", create_record, delete_record, false},
      {"a caller with its own lock runs beside them", create_record, own_lock, true},
      {"record-set writes share a lock", create_sets, update_sets, false},
      {"record and record-set writes do not wait for each other", create_sets, create_record, true},
      {"zone writes and change lists share a lock", create_zone, submit, false},
      {"bulk requests and reads take none", create_zone, bulk, true},
      {"reads take none", submit, read, true},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.name);
    Platform p;
    Overlap o;
    p.fp.Handle("", ".*", [&o](const RecordedRequest& r) { return o.Handle(r); });
    auto client = Client(p.session);
    // Which of the two calls gets ahead is left open. The expected maximum is the same either way,
    // because the handler holds whichever request arrives first.
    std::thread t([&] { (void)c.first(*client); });
    (void)c.second(*client);
    t.join();
    EXPECT_EQ(p.fp.RequestCount(), 2u);
    EXPECT_EQ(o.max_in_flight, c.overlap ? 2 : 1);
  }
}

// Both locks are plain mutexes, and all four calls run on this thread. Were a lock still held
// after the refusal, the valid call that follows would block for good instead of failing.
// SaveChangeList covers the zone lock and CreateRecord the record lock.
TEST(DNSLockTest, ARefusedRequestReleasesTheLock) {
  Platform p;
  p.AnswerAll(201, "");
  auto client = Client(p.session);
  EXPECT_FALSE(client->SaveChangeList(Bg(), {}).ok());
  EXPECT_FALSE(client->CreateRecord(Bg(), {}).ok());
  EXPECT_TRUE(client->SaveChangeList(Bg(), ChangeList("example.com")).ok());
  EXPECT_TRUE(client->CreateRecord(Bg(), {ARecord(300, {"10.0.0.1"}), "example.com", {}}).ok());
}

// ---- connections of a primary zone's create ----

// The test platform's transport, counting how often the shared pool is emptied.
class CountingTransport final : public http::RoundTripper {
 public:
  // The real transport does the work; it is given the test platform's CA file so that it accepts
  // that platform's certificate.
  CountingTransport() {
    http::TransportOptions o;
    o.ca_file = tivrak::testing::fakeplatform::FakePlatform::ca_file();
    inner_ = http::NewTransport(o);
  }
  Result<http::Response> RoundTrip(http::Request& req) override { return inner_->RoundTrip(req); }
  // Counted but not passed on to `inner_`, so the pool keeps its connections even if this is
  // called; the test learns of a call from the count alone.
  void CloseIdleConnections() override { ++closes; }
  std::atomic<int> closes{0};

 private:
  std::shared_ptr<http::RoundTripper> inner_;
};

TEST(DNSZoneTest, ClearingConnectionsClosesOnlyThatOfThePrimaryCreate) {
  struct C {
    std::string name, type;
    std::vector<bool> clear;
    int closes;  // "Clearing Idle Connections" lines, and whether the create's connection closes
  };
  // Each true in `clear` stands for one log line, so {true, false, true} gives 2, while the
  // connection itself is closed once. The lower-case "primary" shows that letter case does not
  // matter to the type.
  const std::vector<C> cases = {
      {"primary, asked twice", "primary", {true, false, true}, 2},
      {"primary, not asked", "PRIMARY", {false}, 0},
      {"primary, nothing said", "PRIMARY", {}, 0},
      {"secondary never", "SECONDARY", {true}, 0},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.name);
    auto counting = std::make_shared<CountingTransport>();
    // Taken before `counting` is moved into the client below, after which the pointer is empty;
    // the object lives on in the session.
    const CountingTransport& transport = *counting;
    // Owned by the session alone, so that its connections close before the platform stops.
    Platform p({session::WithClient(std::make_shared<http::Client>(std::move(counting)))});
    p.fp.Handle("GET", ".*", [](const RecordedRequest&) { return Reply(200, "{}"); });
    p.fp.Handle("POST", ".*", [](const RecordedRequest&) { return Reply(201, ""); });
    auto client = Client(p.session);
    ZoneCreate zone = PrimaryZone();
    zone.Type = c.type;
    // Opens the connection the create is expected to reuse. Its port is the baseline for the two
    // port checks below.
    ASSERT_TRUE(client->GetZone(Bg(), {"example.com"}).ok());
    ASSERT_TRUE(client->CreateZone(Bg(), {zone, {}, c.clear}).ok());
    ASSERT_TRUE(client->GetZone(Bg(), {"example.com"}).ok());
    const std::vector<RecordedRequest> r = p.fp.Requests();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[1].Header("Connection"), c.closes > 0 ? "close" : "");
    EXPECT_EQ(r[1].remote_port, r[0].remote_port) << "the create goes over the open connection";
    // Without a close the third request must show the same port as the second; after a close it
    // must show another.
    EXPECT_EQ(r[2].remote_port != r[1].remote_port, c.closes > 0)
        << "the next call opens a new one only after a close";
    EXPECT_EQ(transport.closes, 0) << "the shared pool serves other calls";
    int lines = 0;
    for (const std::string& l : p.lines.Get())
      lines += l.find("Clearing Idle Connections") != std::string::npos;
    EXPECT_EQ(lines, c.closes);
  }
}

// Zone writes report their status only: an empty or foreign success body is no failure.
TEST(DNSZoneTest, ZoneWritesDoNotReadTheirAnswer) {
  // Neither body is JSON, so a write that tried to decode its answer would fail on it.
  for (const std::string& body : {std::string(), std::string("<html>created</html>")}) {
    SCOPED_TRACE(body);
    Platform p;
    p.fp.Handle("POST", ".*", [&](const RecordedRequest&) { return Reply(201, body, {}, "text/html"); });
    p.fp.Handle("PUT", ".*", [&](const RecordedRequest&) { return Reply(200, body, {}, "text/html"); });
    auto client = Client(p.session);
    EXPECT_TRUE(client->CreateZone(Bg(), {PrimaryZone(), {}, {}}).ok());
    EXPECT_TRUE(client->UpdateZone(Bg(), {PrimaryZone()}).ok());
  }
}

TEST(DNSZoneTest, ZoneFilesTravelAsZoneFileText) {
  Platform p;
  // One handler serves both directions: the download gets 200 with a text, the upload 204.
  p.fp.Handle("", ".*", [](const RecordedRequest& r) {
    return Reply(r.method == "GET" ? 200 : 204, "x\n\n", {}, "text/dns");
  });
  auto client = Client(p.session);
  Result<std::string> file = client->GetMasterZoneFile(Bg(), {"example.com"});
  ASSERT_TRUE(file.ok()) << file.error();
  // Both trailing newlines must survive, so the text may be neither trimmed nor decoded on its
  // way.
  EXPECT_EQ(*file, "x\n\n");
  ASSERT_TRUE(client->PostMasterZoneFile(Bg(), {"example.com", "$TTL 300\n"}).ok());
  const std::vector<RecordedRequest> r = p.fp.Requests();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].Header("Accept"), "text/dns");
  EXPECT_EQ(r[1].Header("Content-Type"), "text/dns");
  EXPECT_EQ(r[1].body, "$TTL 300\n");
}

// ---- optional parts of queries and bodies ----

TEST(DNSRequestTest, OptionalPartsAreLeftOut) {
  // `query` and `body` are compared as sent, so an empty string means that nothing may be sent
  // there, not even an empty parameter.
  struct C {
    std::string name;
    std::function<Status(DNS&)> call;
    std::string query, body;
  };
  const std::vector<C> cases = {
      {"record sets without query",
       [](DNS& c) {
         return Drop(c.GetRecordSets(Bg(), {"example.com", std::nullopt}));
       },
       "", ""},
      {"record sets with an empty query",
       [](DNS& c) {
         // A present but empty query differs from an absent one: showAll is a plain bool and goes
         // out as false, while the empty strings and zero page numbers are dropped.
         return Drop(c.GetRecordSets(Bg(), {"example.com", RecordSetQueryArgs{}}));
       },
       "showAll=false", ""},
      {"zones with an empty request", [](DNS& c) { return Drop(c.ListZones(Bg(), {})); }, "showAll=false",
       ""},
      {"keys without filter", [](DNS& c) { return Drop(c.ListTSIGKeys(Bg(), {})); }, "", ""},
      {"keys with group 0",
       [](DNS& c) {
         // A group of 0 counts as not set and leaves no gid in the query, although the caller
         // wrote it.
         return Drop(c.ListTSIGKeys(Bg(), {TSIGQueryString{{}, "k", {}, 0}}));
       },
       "search=k", ""},
      {"groups without a group", [](DNS& c) { return Drop(c.ListGroups(Bg(), {})); }, "", ""},
      {"zone without contract and group",
       [](DNS& c) {
         return c.CreateZone(Bg(), {PrimaryZone(), {}, {}});
       },
       "", kPrimaryZoneBody},
      {"key update without key sends null",
       [](DNS& c) {
         // A missing key does not stop the request: it goes out with the JSON literal null as its
         // body.
         return c.UpdateTSIGKey(Bg(), {std::nullopt, "example.com"});
       },
       "", "null"},
      {"bulk delete without the flag, with aliases",
       [](DNS& c) {
         return Drop(c.DeleteBulkZones(Bg(), {ZoneNameListResponse{{"a"}, {"b"}}, std::nullopt}));
       },
       "", R"({"zones":["a"],"aliases":["b"]})"},
      {"bulk create of no zones",
       [](DNS& c) {
         // An explicitly empty list has to appear as [] in the body and not as null or a missing
         // member.
         return Drop(c.CreateBulkZones(Bg(), {BulkZonesCreate{json::List<ZoneCreate>::Empty()}, {}}));
       },
       "", R"({"zones":[]})"},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.name);
    Platform p;
    p.AnswerAll(200, "{}");
    auto client = Client(p.session);
    (void)c.call(*client);
    // Exactly one request shows that validation let the call through; the call's own result is
    // dropped, since only what was sent matters here.
    ASSERT_EQ(p.fp.RequestCount(), 1u);
    EXPECT_EQ(p.fp.LastRequest().raw_query, c.query);
    EXPECT_EQ(p.fp.LastRequest().body, c.body);
  }
}

// A name of dots is one segment, not a step up the path.
TEST(DNSRequestTest, DotNamesStayOneSegment) {
  // A plain ".." segment would be resolved as a step to the parent, turning /zones/.. into the
  // base path. Names made only of dots are therefore escaped, while "..www" holds other characters
  // and stays as it is.
  Platform p;
  p.AnswerAll(200, "{}");
  auto client = Client(p.session);
  (void)client->GetZone(Bg(), {".."});
  (void)client->ListRecordSetTypes(Bg(), {"example.com", "."});
  (void)client->GetRecord(Bg(), {"example.com", "..www", "A"});
  const std::vector<RecordedRequest> r = p.fp.Requests();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].raw_path, "/config-dns/v2/zones/%2E%2E");
  EXPECT_EQ(r[1].raw_path, "/config-dns/v2/zones/example.com/names/%2E/types");
  EXPECT_EQ(r[2].raw_path, "/config-dns/v2/zones/example.com/names/..www/types/A");
}

// ---- debug lines and the RDATA operations ----

TEST(DNSLogTest, RecordWritesShowTheRecord) {
  Platform p;
  p.AnswerAll(201, "");
  auto client = Client(p.session);
  ASSERT_TRUE(client->CreateRecord(Bg(), {ARecord(300, {"10.0.0.1", "10.0.0.2"}), "example.com", {}}).ok());
  // The fields stand in the order name, type, TTL, Active and targets, without labels; Active was
  // not set and shows as false.
  EXPECT_NE(p.lines.All().find("DNS Lib Create Record: [&{www.example.com A 300 false [10.0.0.1 10.0.0.2]}]"),
            std::string::npos)
      << p.lines.All();
}

TEST(DNSLogTest, RdataOperationsLogAndSendNothing) {
  Platform p;
  auto client = Client(p.session);
  // The third field of the SOA text is the serial, hence the integer 7 below; the later call with
  // "x" in that place must be refused with ErrInvalidRdata.
  Result<ParsedRdata> parsed = client->ParseRData(Bg(), {"SOA", {"ns1. h. 7 1 2 3 4"}});
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  EXPECT_EQ(std::get<int64_t>(parsed->at("serial")), 7);
  Result<std::vector<std::string>> full = client->ProcessRdata(Bg(), {"AAAA", {"::1"}});
  ASSERT_TRUE(full.ok()) << full.error();
  // An AAAA value is written out in full, eight groups of four digits: "::1" becomes seven groups
  // of 0000 and a final 0001.
  EXPECT_EQ(*full, std::vector<std::string>{"0000:0000:0000:0000:0000:0000:0000:0001"});
  EXPECT_TRUE(Is(client->ParseRData(Bg(), {"SOA", {"ns1. h. x 1 2 3 4"}}).error(), ErrInvalidRdata));
  const std::string log = p.lines.All();
  EXPECT_NE(log.find("ParserData"), std::string::npos);
  EXPECT_NE(log.find("ProcessrData"), std::string::npos);
  // Both operations work on their arguments alone, so the platform must have seen no request.
  EXPECT_EQ(p.fp.RequestCount(), 0u);
}

}  // namespace
}  // namespace tivrak::apiclient::dns
