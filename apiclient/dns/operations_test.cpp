// Every operation against the local platform: what goes on the wire, what comes back decoded, and
// that any answer but the accepted one is the API error record itself.
#include <gtest/gtest.h>

#include <map>

#include "apiclient/dns/dns.h"
#include "apiclient/dns/test_records.h"
#include "apiclient/http/client.h"
#include "apiclient/session/session.h"
#include "testing/apitest/apitest.h"

namespace tivrak::apiclient::dns {
namespace {

namespace apitest = tivrak::testing::apitest;
using apitest::Bg;
using apitest::Encoded;
using Case = apitest::Operation<DNS>;

// The answer of the GetZone row and the one element of "zones" in the ListZones answer, so it has
// to stay one complete JSON object. The tsigKey inside outboundZoneTransfer carries only the name
// k2, while the zone's own key is k, so the two can be told apart.
constexpr const char* kZoneAnswer =
    R"({"zone":"example.com","type":"SECONDARY","masters":["10.0.0.1"],"comment":"c","signAndServe":true,)"
    R"("signAndServeAlgorithm":"RSA_SHA256","tsigKey":{"name":"k","algorithm":"hmac-sha256","secret":"s"},)"
    R"("endCustomerId":"e","contractId":"ctr-1","aliasCount":2,"activationState":"ACTIVE",)"
    R"("lastActivationDate":"2024-01-02T03:04:05Z","lastModifiedBy":"jdoe","lastModifiedDate":"2024-01-02T03:04:05Z",)"
    R"("versionId":"v1","outboundZoneTransfer":{"ACL":["10.0.0.0/8"],"enabled":true,"notifyTargets":["10.0.0.2"],)"
    R"("tsigKey":{"name":"k2"}},"multiProviderDnssec":{"enabled":true,"webhook":"https://hook.example.com"}})";
// Shared by the GetRecordList and GetRecordSets rows, which ask the same path and differ only in
// their query.
constexpr const char* kRecordSets =
    R"({"metadata":{"lastPage":1,"page":2,"pageSize":25,"showAll":false,"totalElements":26},)"
    R"("recordsets":[{"name":"example.com","type":"NS","ttl":86400,"rdata":["a1.example.net."]}]})";
// The JSON form of Key(). It is the whole expected body of GetTSIGKeyZones and UpdateTSIGKey and
// sits under "key" in TSIGKeyBulkUpdate, so a change to Key() has to be made here too.
constexpr const char* kKeyBody = R"({"name":"k1","algorithm":"hmac-sha256","secret":"c2VjcmV0"})";
// Answers the status rows of both the create and the delete requests. The request ID contains a
// blank, like the one those rows ask for, and the counts add up: 2 successes and 1 failure out of
// 3 zones.
constexpr const char* kBulkStatus =
    R"({"requestId":"r 1","zonesSubmitted":3,"successCount":2,"failureCount":1,"isComplete":true,)"
    R"("expirationDate":"2024-01-02T03:04:05Z"})";
// Only the tail of an object: it closes a brace that it does not open. Both result rows put it
// after a prefix that opens the object and ends in a comma.
constexpr const char* kBulkFailed = R"("failedZones":[{"zone":"c.example.com","failureReason":"exists"}]})";

// A row holds, in this order, its name, the call, the method, path, query and body expected on the
// wire, the success status, the answer, an expected result of its own where one is given, and the
// operation's sentinel. The name is also looked up in TransportText, so renaming a row means
// checking that table. The rows are built anew on each call.
std::vector<Case> Cases() {
  // The raw answer of GetMasterZoneFile and the raw body of PostMasterZoneFile. The result of the
  // former is compared in its JSON form, where the two line ends are escaped, which is why that
  // row marshals it.
  const std::string zone_file =
      "$ORIGIN example.com.\nexample.com. 86400 IN SOA a1.example.net. h.example.com. 1 2 3 4 5\n";
  return {
      // look-ups
      {"GetAuthorities", [](DNS& c) { return Encoded(c.GetAuthorities(Bg(), {"ctr-1,ctr 2"})); }, "GET",
       "/config-dns/v2/data/authorities", "contractIds=ctr-1%2Cctr+2", "", 200,
       R"({"contracts":[{"contractId":"ctr-1","authorities":["a1.example.net","a2.example.net"]}]})", "",
       &ErrGetAuthorities},
      {"GetNameServerRecordList", [](DNS& c) { return Encoded(c.GetNameServerRecordList(Bg(), {"A,B"})); },
       "GET", "/config-dns/v2/data/authorities", "contractIds=A%2CB", "", 200,
       R"({"contracts":[{"contractId":"A","authorities":["x","y"]},{"contractId":"B","authorities":["y"]},)"
       R"({"contractId":"C","authorities":[]}]})",
       R"(["x","y","y"])", &ErrGetNameServerRecordList},
      {"ListGroups", [](DNS& c) { return Encoded(c.ListGroups(Bg(), {"77"})); }, "GET",
       "/config-dns/v2/data/groups", "gid=77", "", 200,
       R"({"groups":[{"groupId":77,"groupName":"g","contractIds":["ctr-1"],"permissions":["READ","WRITE"]}]})",
       "", &ErrListGroups},
      // records
      {"CreateRecord",
       [](DNS& c) {
         // Only the zone is passed beside the record: the name and type in the expected path come
         // from the record itself, as does the body.
         return Encoded(c.CreateRecord(Bg(), {ARecord(300, {"10.0.0.1"}), "example.com", {}}));
       },
       "POST", "/config-dns/v2/zones/example.com/names/www.example.com/types/A", "",
       R"({"name":"www.example.com","type":"A","ttl":300,"rdata":["10.0.0.1"]})", 201, "", "",
       &ErrCreateRecord},
      {"UpdateRecord",
       [](DNS& c) {
         // A TTL of 0 counts as a value, not as an absent one: the expected body still has
         // "ttl":0.
         RecordBody r = ARecord(0, {"10.0.0.2", "10.0.0.3"});
         // Puts "active":true into the body. The CreateRecord row leaves this member alone and
         // expects no "active" at all.
         r.Active = true;
         // The last value is the record lock, turned off here as by a caller that serialises its
         // own writes. It leaves no trace in the expected request.
         return Encoded(c.UpdateRecord(Bg(), {r, "example.com", {false}}));
       },
       "PUT", "/config-dns/v2/zones/example.com/names/www.example.com/types/A", "",
       R"({"name":"www.example.com","type":"A","ttl":0,"active":true,"rdata":["10.0.0.2","10.0.0.3"]})", 200,
       "", "", &ErrUpdateRecord},
      {"DeleteRecord",
       [](DNS& c) {
         return Encoded(c.DeleteRecord(Bg(), {"example.com", "www.example.com", "A", {}}));
       },
       "DELETE", "/config-dns/v2/zones/example.com/names/www.example.com/types/A", "", "", 204, "", "",
       &ErrDeleteRecord},
      {"GetRecord",
       [](DNS& c) {
         // The blank, slash and question mark have to be escaped for the name to stay one path
         // segment, a%20b%2Fc%3Fd. A bare slash would start another segment and a bare question
         // mark would start the query.
         return Encoded(c.GetRecord(Bg(), {"example.com", "a b/c?d", "TXT"}));
       },
       "GET", "/config-dns/v2/zones/example.com/names/a%20b%2Fc%3Fd/types/TXT", "", "", 200,
       R"({"name":"a b/c?d","type":"TXT","ttl":300,"active":true,"rdata":["\"v=spf1 -all\""]})", "",
       &ErrGetRecord},
      {"GetRecordList",
       [](DNS& c) {
         return Encoded(c.GetRecordList(Bg(), {"example.com", "AAAA"}));
       },
       "GET", "/config-dns/v2/zones/example.com/recordsets", "showAll=true&types=AAAA", "", 200, kRecordSets,
       "", &ErrGetRecordList},
      // Only the set of exactly this name, its addresses in full.
      {"GetrData",
       [](DNS& c) {
         return Encoded(c.GetRdata(Bg(), {"example.com", "www.example.com", "AAAA"}));
       },
       "GET", "/config-dns/v2/zones/example.com/recordsets", "showAll=true&types=AAAA", "", 200,
       R"({"recordsets":[{"name":"WWW.example.com","type":"AAAA","ttl":60,"rdata":["2001:db8::9"]},)"
       R"({"name":"www.example.com","type":"AAAA","ttl":60,"rdata":["2001:db8::1","192.0.2.1"]},)"
       R"({"name":"www.example.com.","type":"AAAA","ttl":60,"rdata":["2001:db8::8"]}]})",
       R"(["2001:0db8:0000:0000:0000:0000:0000:0001","0000:0000:0000:0000:0000:ffff:c000:0201"])",
       &ErrGetRdata},
      // record sets
      {"GetRecordSets",
       [](DNS& c) {
         // The page size of 0 is left out of the expected query, whereas showAll is sent even
         // though it is false. The comma between the types is escaped as %2C.
         return Encoded(c.GetRecordSets(
             Bg(), {"example.com", RecordSetQueryArgs{2, 0, "www", false, "name", "SOA,NS"}}));
       },
       "GET", "/config-dns/v2/zones/example.com/recordsets",
       "page=2&search=www&showAll=false&sortBy=name&types=SOA%2CNS", "", 200, kRecordSets, "",
       &ErrGetRecordSets},
      {"CreateRecordSets",
       [](DNS& c) {
         // The lock is asked for here and left at its default in the update row below; both rows
         // expect the same body, since the lock concerns this process and not the API.
         return Encoded(c.CreateRecordSets(Bg(), {SOASets(), "example.com", {true}}));
       },
       "POST", "/config-dns/v2/zones/example.com/recordsets", "", kSOASetsBody, 204, "", "",
       &ErrCreateRecordSets},
      {"UpdateRecordsets",
       [](DNS& c) {
         return Encoded(c.UpdateRecordSets(Bg(), {SOASets(), "example.com", {}}));
       },
       "PUT", "/config-dns/v2/zones/example.com/recordsets", "", kSOASetsBody, 204, "", "",
       &ErrUpdateRecordSets},
      {"ListRecordSetNames", [](DNS& c) { return Encoded(c.ListRecordSetNames(Bg(), {"example.com"})); },
       "GET", "/config-dns/v2/zones/example.com/names", "", "", 200,
       R"({"names":["example.com","www.example.com"]})", "", &ErrListRecordSetNames},
      {"ListRecordSetTypes",
       [](DNS& c) {
         return Encoded(c.ListRecordSetTypes(Bg(), {"example.com", "www.example.com"}));
       },
       "GET", "/config-dns/v2/zones/example.com/names/www.example.com/types", "", "", 200,
       R"({"types":["A","AAAA"]})", "", &ErrListRecordSetTypes},
      // zones
      {"ListZones",
       [](DNS& c) {
         // The arguments go by position: contract IDs, page, page size, search, showAll, sort key,
         // types. With a page size of 50, pageSize does appear in the query.
         return Encoded(c.ListZones(Bg(), {"ctr-1", 3, 50, "ex", true, "zone", "PRIMARY"}));
       },
       "GET", "/config-dns/v2/zones",
       "contractIds=ctr-1&page=3&pageSize=50&search=ex&showAll=true&sortBy=zone&types=PRIMARY", "", 200,
       std::string(
           R"({"metadata":{"contractIds":["ctr-1"],"page":3,"pageSize":50,"showAll":true,"totalElements":1},)") +
           R"("zones":[)" + kZoneAnswer + "]}",
       "", &ErrListZones},
      {"GetZone", [](DNS& c) { return Encoded(c.GetZone(Bg(), {"example.com"})); }, "GET",
       "/config-dns/v2/zones/example.com", "", "", 200, kZoneAnswer, "", &ErrGetZone},
      // An empty 201 is a success: the answer is not read.
      {"Zone Create",
       [](DNS& c) {
         // A blank in a query value becomes a plus sign, so "grp 2" is expected as grp+2, while a
         // blank in a path segment becomes %20, as in the GetRecord row.
         return Encoded(c.CreateZone(Bg(), {PrimaryZone(), {"ctr-1", "grp 2"}, {}}));
       },
       "POST", "/config-dns/v2/zones", "contractId=ctr-1&gid=grp+2", kPrimaryZoneBody, 201, "", "",
       &ErrCreateZone},
      {"Zone Update", [](DNS& c) { return Encoded(c.UpdateZone(Bg(), {PrimaryZone()})); }, "PUT",
       "/config-dns/v2/zones/example.com", "", kPrimaryZoneBody, 200, "", "", &ErrUpdateZone},
      {"GetChangeList", [](DNS& c) { return Encoded(c.GetChangeList(Bg(), {"example.com"})); }, "GET",
       "/config-dns/v2/changelists/example.com", "", "", 200,
       R"({"zone":"example.com","changeTag":"t1","zoneVersionId":"v1","lastModifiedDate":"2024-01-02T03:04:05Z","stale":true})",
       "", &ErrGetChangeList},
      {"SaveChangeList", [](DNS& c) { return Encoded(c.SaveChangeList(Bg(), ChangeList("example.com"))); },
       "POST", "/config-dns/v2/changelists", "zone=example.com", "", 201, "", "", &ErrSaveChangeList},
      {"SubmitChangeList",
       [](DNS& c) { return Encoded(c.SubmitChangeList(Bg(), ChangeList("example.com"))); }, "POST",
       "/config-dns/v2/changelists/example.com/submit", "", "", 204, "", "", &ErrSubmitChangeList},
      {"GetMasterZoneFile", [](DNS& c) { return Encoded(c.GetMasterZoneFile(Bg(), {"example.com"})); },
       "GET", "/config-dns/v2/zones/example.com/zone-file", "", "", 200, zone_file, *json::Marshal(zone_file),
       &ErrGetMasterZoneFile},
      {"PostMasterZoneFile",
       [=](DNS& c) {
         // The file is captured by copy because the row, and this lambda with it, outlives the
         // local variable of Cases().
         return Encoded(c.PostMasterZoneFile(Bg(), {"example.com", zone_file}));
       },
       "POST", "/config-dns/v2/zones/example.com/zone-file", "", zone_file, 204, "", "",
       &ErrPostMasterZoneFile},
      {"GetZonesDNSSecStatus",
       [](DNS& c) {
         return Encoded(c.GetZonesDNSSecStatus(Bg(), {{"example.com", "example.org"}}));
       },
       "POST", "/config-dns/v2/zones/dns-sec-status", "", R"({"zones":["example.com","example.org"]})", 200,
       R"({"dnsSecStatuses":[{"zone":"example.com","alerts":["expiring"],"currentRecords":{"dnskeyRecord":"k",)"
       R"("dsRecord":"d","expectedTtl":3600,"lastModifiedDate":"2024-01-02T03:04:05Z"},"newRecords":)"
       R"({"dnskeyRecord":"k2","dsRecord":"d2","expectedTtl":7200,"lastModifiedDate":"2024-02-03T04:05:06+01:00"}}]})",
       "", &ErrGetZonesDNSSecStatus},
      // TSIG keys
      {"ListTSIGKeys",
       [](DNS& c) {
         // Each list is sent as one parameter, joined by an escaped comma: {"c1", "c2"} becomes
         // contractIds=c1%2Cc2. The trailing 7 is the gid.
         return Encoded(
             c.ListTSIGKeys(Bg(), {TSIGQueryString{{"c1", "c2"}, "k", {"name", "zonesCount"}, 7}}));
       },
       "GET", "/config-dns/v2/keys", "contractIds=c1%2Cc2&gid=7&search=k&sortBy=name%2CzonesCount", "", 200,
       R"({"metadata":{"totalElements":1,"search":"k","contracts":["c1","c2"],"gid":7,"sortBy":["name"]},)"
       R"("keys":[{"name":"k1","algorithm":"hmac-sha256","secret":"s","zonesCount":2}]})",
       "", &ErrListTSIGKeys},
      {"GetTSIGKeyZones", [](DNS& c) { return Encoded(c.GetTSIGKeyZones(Bg(), {Key()})); }, "POST",
       "/config-dns/v2/keys/used-by", "", kKeyBody, 200,
       R"({"zones":["a.example.com"],"aliases":["b.example.com"]})", "", &ErrGetTSIGKeyZones},
      {"GetTSIGKeyAliases", [](DNS& c) { return Encoded(c.GetTSIGKeyAliases(Bg(), {"example.com"})); },
       "GET", "/config-dns/v2/zones/example.com/key/used-by", "", "", 200,
       R"({"zones":["example.com"],"aliases":["x.example.com"]})", "", &ErrGetTSIGKeyAliases},
      {"TSIGKeyBulkUpdate",
       [](DNS& c) {
         // The key is nested whole, secret included, beside the zones that are to use it.
         return Encoded(
             c.UpdateTSIGKeyBulk(Bg(), {TSIGKeyBulkPost{Key(), {"a.example.com", "b.example.com"}}}));
       },
       "POST", "/config-dns/v2/keys/bulk-update", "",
       std::string(R"({"key":)") + kKeyBody + R"(,"zones":["a.example.com","b.example.com"]})", 204, "", "",
       &ErrUpdateTSIGKeyBulk},
      {"GetTSIGKey", [](DNS& c) { return Encoded(c.GetTSIGKey(Bg(), {"example.com"})); }, "GET",
       "/config-dns/v2/zones/example.com/key", "", "", 200,
       R"({"name":"k1","algorithm":"hmac-sha256","secret":"s","zonesCount":3})", "", &ErrGetTSIGKey},
      {"DeleteTSIGKey", [](DNS& c) { return Encoded(c.DeleteTSIGKey(Bg(), {"example.com"})); }, "DELETE",
       "/config-dns/v2/zones/example.com/key", "", "", 204, "", "", &ErrDeleteTSIGKey},
      {"UpdateTSIGKey",
       [](DNS& c) {
         return Encoded(c.UpdateTSIGKey(Bg(), {Key(), "example.com"}));
       },
       "PUT", "/config-dns/v2/zones/example.com/key", "", kKeyBody, 204, "", "", &ErrUpdateTSIGKey},
      // bulk zone requests
      {"CreateBulkZones",
       [](DNS& c) {
         // The contract and group go into the query only; the contractId in the body belongs to
         // the zone that PrimaryZone() builds.
         return Encoded(c.CreateBulkZones(Bg(), {BulkZonesCreate{{PrimaryZone()}}, {"ctr-1", "9"}}));
       },
       "POST", "/config-dns/v2/zones/create-requests", "contractId=ctr-1&gid=9",
       R"({"zones":[{"zone":"example.com","type":"primary","comment":"c","signAndServe":false,"contractId":"ctr-1"}]})",
       201, R"({"requestId":"r1","expirationDate":"2024-01-02T03:04:05Z"})", "", &ErrCreateBulkZones},
      {"DeleteBulkZones",
       [](DNS& c) {
         // The false is sent as bypassSafetyChecks=false and not dropped. The empty second list of
         // the request leaves no member in the body.
         return Encoded(c.DeleteBulkZones(Bg(), {ZoneNameListResponse{{"a.example.com"}, {}}, false}));
       },
       "POST", "/config-dns/v2/zones/delete-requests", "bypassSafetyChecks=false",
       R"({"zones":["a.example.com"]})", 201, R"({"requestId":"r2","expirationDate":"2024-01-02T03:04:05Z"})",
       "", &ErrDeleteBulkZones},
      {"GetBulkZoneCreateStatus", [](DNS& c) { return Encoded(c.GetBulkZoneCreateStatus(Bg(), {"r 1"})); },
       "GET", "/config-dns/v2/zones/create-requests/r%201", "", "", 200, kBulkStatus, "",
       &ErrGetBulkZoneCreateStatus},
      {"GetBulkZoneDeleteStatus", [](DNS& c) { return Encoded(c.GetBulkZoneDeleteStatus(Bg(), {"r 1"})); },
       "GET", "/config-dns/v2/zones/delete-requests/r%201", "", "", 200, kBulkStatus, "",
       &ErrGetBulkZoneDeleteStatus},
      {"GetBulkZoneCreateResult", [](DNS& c) { return Encoded(c.GetBulkZoneCreateResult(Bg(), {"r1"})); },
       "GET", "/config-dns/v2/zones/create-requests/r1/result", "", "", 200,
       std::string(R"({"requestId":"r1","successfullyCreatedZones":["a.example.com"],)") + kBulkFailed, "",
       &ErrGetBulkZoneCreateResult},
      {"GetBulkZoneDeleteResult", [](DNS& c) { return Encoded(c.GetBulkZoneDeleteResult(Bg(), {"r1"})); },
       "GET", "/config-dns/v2/zones/delete-requests/r1/result", "", "", 200,
       std::string(R"({"requestId":"r1","successfullyDeletedZones":["a.example.com"],)") + kBulkFailed, "",
       &ErrGetBulkZoneDeleteResult},
  };
}

// Client goes in as a function, so the helper makes the client for the rows by itself.
TEST(DNSTest, EachOperationSendsItsRequestAndDecodesItsAnswer) {
  apitest::ExpectEachOperation(apitest::Rows(Cases(), Client));
}

// Any answer but the one success status, 2xx included, is the API error record itself, with the
// answer's status.
TEST(DNSTest, AnyOtherStatusIsTheErrorRecordUnwrapped) {
  // The body claims status 500 on purpose of the checks below: it must not override the HTTP
  // status that was really received.
  apitest::ExpectEachUnexpectedStatus(
      apitest::Rows(Cases(), Client), ErrStructValidation,
      R"({"type":"https://problems.example.net/not-found","title":"Not here","detail":"no such zone",)"
      R"("instance":"i-1","status":500})",
      [](const apitest::Row& c, const apitest::Refusal& r, const tivrak::Error& err) {
        // The pointer is null when the error holds no API record, so the assertion has to come
        // before the reads below.
        const Error* rec = err.Record<Error>();
        ASSERT_NE(rec, nullptr) << err;
        // Compares with the status of the answer, not with the 500 written in its body.
        EXPECT_EQ(rec->StatusCode, r.status);
        // Equal texts mean that no operation name or other prefix was put around the record.
        EXPECT_EQ(err.Message(), rec->Message());
        EXPECT_FALSE(Is(err, *c.sentinel));
        // The exact words can be expected only where the refusal is flagged as carrying the
        // problem body. The instance is checked apart because it does not appear in the text.
        if (r.problem) {
          EXPECT_EQ(rec->Message(),
                    "Title: Not here; Type: https://problems.example.net/not-found; Detail: no such zone");
          EXPECT_EQ(rec->Instance, "i-1");
        }
      });
}

// The words of a failed exchange, by the row's debug line: "<Name> request failed" unless listed.
std::string TransportText(const std::string& row) {
  // The texts are matched to the letter, including the leading blank of ListTSIGKeys and the
  // differing case of several names. GetNameServerRecordList and GetrData carry the words of
  // GetAuthorities and GetRecordList.
  static const std::map<std::string, std::string> kTexts = {
      {"GetNameServerRecordList", "GetAuthorities request failed"},
      {"ListGroups", "ListZoneGroups request failed"},
      {"GetrData", "GetRecordList request failed"},
      {"GetRecordSets", "GetRecordsets request failed"},
      {"CreateRecordSets", "CreateRecordsets request failed"},
      {"UpdateRecordsets", "UpdateRecordsets request failed"},
      {"ListZones", "listzones request failed"},
      {"Zone Create", "create zone request failed"},
      {"Zone Update", "zone update request failed"},
      {"PostMasterZoneFile", "create PostMasterZoneFile failed"},
      {"ListTSIGKeys", " ListTsigKeys request failed"},
      {"GetTSIGKeyZones", "GetTsigKeyZones request failed"},
      {"GetTSIGKeyAliases", "GetTsigKeyAliases request failed"},
      {"TSIGKeyBulkUpdate", "TsigKeyBulkUpdate request failed"},
      {"GetTSIGKey", "GetTsigKey request failed"},
      {"DeleteTSIGKey", "DeleteTsigKey request failed"},
      {"UpdateTSIGKey", "UpdateTsigKey request failed"},
  };
  // A row that is not listed falls back to its own name: "GetZone" gives "GetZone request failed".
  auto it = kTexts.find(row);
  return it == kTexts.end() ? row + " request failed" : it->second;
}

// The one cause that the transport returns and the test looks for inside the operation's error.
inline const tivrak::Error kRefused = tivrak::Error::New("connection refused");

// Fails each exchange without sending anything, so an operation never gets a status or a body to
// judge.
class RefusingTransport final : public http::RoundTripper {
 public:
  Result<http::Response> RoundTrip(http::Request&) override { return kRefused; }
};

TEST(DNSTest, AFailedExchangeIsWordedByTheOperationAroundItsCause) {
  // The session is given an HTTP client over the refusing transport. It keeps no state between
  // exchanges, so one platform does for all rows.
  apitest::Platform p(
      {session::WithClient(std::make_shared<http::Client>(std::make_shared<RefusingTransport>()))});
  auto client = Client(p.session);
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    Result<std::string> got = c.call(*client);
    // A failed assertion ends the whole test, not just this row, so error() is never read from a
    // success.
    ASSERT_FALSE(got.ok());
    // rfind with position 0 is a prefix test: the text has to start with the operation's words and
    // a colon, and what follows is left to the cause.
    EXPECT_EQ(got.error().Message().rfind(TransportText(c.name) + ": ", 0), 0u) << got.error();
    EXPECT_TRUE(Is(got.error(), kRefused));
    // The operation's sentinel stays out of the chain, so a caller cannot recognise a failed
    // exchange by it.
    EXPECT_FALSE(Is(got.error(), *c.sentinel));
  }
}

// A success status whose body does not decode fails in the exchange, not as an error record.
TEST(DNSTest, UndecodableAnswersAreExchangeFailures) {
  for (const Case& c : Cases()) {
    // These rows have to be skipped because "not json" would not make them fail: rows without an
    // answer expect nothing to decode, and a zone file is plain text, for which any words will do.
    if (c.answer.empty() || c.name == "GetMasterZoneFile") continue;  // nothing decoded
    SCOPED_TRACE(c.name);
    // A new platform for each row, since it gives one fixed answer and the success status differs
    // between rows.
    apitest::Platform p;
    // The row's own success status keeps the call off the error-record path, so only the decoding
    // can fail.
    p.AnswerAll(c.status, "not json");
    Result<std::string> got = c.call(*Client(p.session));
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error().Message().rfind(TransportText(c.name) + ": ", 0), 0u) << got.error();
    EXPECT_TRUE(Is(got.error(), session::ErrUnmarshalingOutput));
    EXPECT_EQ(As<Error>(got.error()), nullptr);
  }
}

}  // namespace
}  // namespace tivrak::apiclient::dns
