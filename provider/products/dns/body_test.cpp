/*
 * Checks how a configured DNS record becomes the body to be sent, and how configured MX exchanges
 * are merged with published ones. The fixture's tests write a configuration as JSON text, pass it
 * through Planned to BindRecord, and look at the rdata, TTL, name or error that comes back.
 * Binding an MX record reads the published set, so those tests first set an answer on the platform
 * behind the client. The merge tests call MergeMX directly with plain lists and need no platform.
 * Expected lists are compared whole, so the order of entries is checked too.
 */
#include <gtest/gtest.h>

#include "provider/products/dns/records.h"
#include "provider/products/dns/testsupport/record_data.h"
#include "testing/apitest/apitest.h"

namespace tivrak::provider::products::dns {
namespace {

using sdk::Val;
using testsupport::Planned;
using Texts = std::vector<std::string>;

// The fixed part ends in a comma and fields is spliced in unescaped, so fields has to hold at
// least one complete JSON member, with no comma before or after it. The zone and name set here
// appear again in the MX paths that the tests expect.
std::string Config(const std::string& type, const std::string& fields) {
  return R"({"zone":"example.com","name":"www.example.com","recordtype":")" + type + R"(","ttl":300,)" +
         fields + "}";
}

// GoogleTest builds a new fixture for each TEST_F, so expectations and recorded requests do not
// pass from one test to another. The cases looped over inside one test do share the same
// platform_.
class BindRecordTest : public ::testing::Test {
 protected:
  Result<apiclient::dns::RecordBody> Bind(const std::string& config, const std::string& prior = "") {
    return BindRecord(Context::Background(), *client_, Planned(config, prior), *apiclient::log::Default());
  }
  // Passes a failed bind on as its error, so the refusal cases read their message through the same
  // call that gives the good cases their rdata. On success the list is copied out of body, which
  // ends with this call.
  Result<Texts> Rdata(const std::string& type, const std::string& fields) {
    Result<apiclient::dns::RecordBody> body = Bind(Config(type, fields));
    if (!body.ok()) return body.error();
    return static_cast<const Texts&>(body->Target);
  }

  // Has to stay declared before client_: members are initialised in the order of declaration, and
  // client_ is built from platform_.session.
  tivrak::testing::apitest::Platform platform_;
  std::shared_ptr<apiclient::dns::DNS> client_ = apiclient::dns::Client(platform_.session);
};

TEST_F(BindRecordTest, RdataOfEachType) {
  struct C {
    std::string type, fields;
    Texts rdata;
  };
  const std::vector<C> cases = {
      {"A", R"("target":["9.0.0.1","10.0.0.2"])", {"10.0.0.2", "9.0.0.1"}},
      {"TXT", R"("target":["zz","aa"])", {R"("zz")", R"("aa")"}},
      {"CNAME", R"("target":["host.example"])", {"host.example."}},
      {"NS", R"("target":["ns1.example."])", {"ns1.example."}},
      {"AAAA",
       R"("target":["2001:db8::1","::ffff:192.0.2.1"])",
       {"0000:0000:0000:0000:0000:ffff:c000:0201", "2001:0db8:0000:0000:0000:0000:0000:0001"}},
      {"LOC",
       R"("target":["52 22 23.000 N 4 53 32.000 E -2m 0 0 0"])",
       {"52 22 23.000 N 4 53 32.000 E -2.00m 0.00m 0.00m 0.00m"}},
      {"LOC",
       R"("target":["52 22 23.000 N 4 53 32.000 E 0.125m 1.005m 10m 10m"])",
       {"52 22 23.000 N 4 53 32.000 E 0.12m 1.00m 10.00m 10.00m"}},
      {"SPF", R"("target":["v=spf1 -all","\"v=spf1 mx\""])", {R"("v=spf1 -all")", R"("v=spf1 mx")"}},
      {"CAA",
       R"("target":["0 issue ca.example","0 iodef \"mailto:a@b\""])",
       {R"(0 iodef "mailto:a@b")", R"(0 issue "ca.example")"}},
      {"SRV",
       R"("priority":10,"weight":5,"port":5060,"target":["sip2.example","sip.example."])",
       {"10 5 5060 sip.example.", "10 5 5060 sip2.example."}},
      {"SRV",
       R"("target":["20 1 443 b.example","10 1 443 a.example."])",
       {"20 1 443 b.example.", "10 1 443 a.example."}},
      {"AFSDB", R"("subtype":1,"target":["b.example","a.example."])", {"1 a.example.", "1 b.example."}},
      {"CERT", R"("type_value":1,"keytag":12,"algorithm":3,"certificate":"MIIB")", {"1 12 3 MIIB"}},
      {"CERT",
       R"("type_mnemonic":"PKIX","keytag":12,"algorithm":3,"certificate":"MIIB")",
       {"PKIX 12 3 MIIB"}},
      {"NAPTR",
       R"("order":100,"preference":10,"flagsnaptr":"U","service":"E2U+sip","replacement":".")",
       {R"(100 10 "U" "E2U+sip" "" .)"}},
      {"HINFO", R"("hardware":"\\\"INTEL\\\"","software":"Linux")", {R"("INTEL" Linux)"}},
      {"HINFO", R"("hardware":"PC Intel","software":"\"Linux 6\"")", {R"("PC Intel" "Linux 6")"}},
      {"RP",
       R"("mailbox":"admin team.example","txt":"info\\ x.example.")",
       {R"(admin\ team.example. info\ x.example.)"}},
      {"SOA",
       R"("name_server":"ns1.example","email_address":"hostmaster.example","serial":7,"refresh":3600,"retry":600,"expiry":604800,"nxdomain_ttl":300)",
       {"ns1.example hostmaster.example. 7 3600 600 604800 300"}},
      {"DS", R"("algorithm":8,"digest_type":2,"digest":"ABCDEF")", {"0 8 2 ABCDEF"}},
      {"DNSKEY", R"("flags":257,"protocol":3,"algorithm":8,"key":"AwEAAa")", {"257 3 8 AwEAAa"}},
      {"TLSA", R"("usage":3,"selector":1,"match_type":1,"certificate":"ab12")", {"3 1 1 ab12"}},
      {"SVCB",
       R"("svc_priority":1,"target_name":"svc.example.","svc_params":"alpn=h2 port=8443")",
       {"1 svc.example. alpn=h2 port=8443"}},
      {"HTTPS", R"("svc_priority":0,"target_name":"svc.example.")", {"0 svc.example. "}},
      {"SSHFP", R"("algorithm":4,"fingerprint_type":2,"fingerprint":"123abc")", {"4 2 123abc"}},
      {"RRSIG",
       R"("type_covered":"A","algorithm":8,"labels":3,"original_ttl":300,"expiration":"20300101000000","inception":"20200101000000","keytag":123,"signer":"example.com.","signature":"c2ln")",
       {"A 8 3 300 20300101000000 20200101000000 123 example.com. c2ln"}},
      {"NSEC3",
       R"("algorithm":1,"flags":0,"iterations":10,"salt":"aabb","next_hashed_owner_name":"2t7b4g","type_bitmaps":"A RRSIG")",
       {"1 0 10 aabb 2t7b4g A RRSIG"}},
      {"NSEC3PARAM", R"("algorithm":1,"flags":0,"iterations":10,"salt":"aabb")", {"1 0 10 aabb"}},
  };
  for (const C& c : cases) {
    // All cases run in one test, so this puts the failing type and fields into the message.
    SCOPED_TRACE(c.type + " " + c.fields);
    Result<Texts> got = Rdata(c.type, c.fields);
    // An ASSERT leaves the whole test, which keeps the next line from dereferencing a failed
    // result; the EXPECT there lets the remaining cases run.
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(*got, c.rdata);
  }
}

// Writes its JSON out in full because Config fixes both the TTL and a lower-case name.
TEST_F(BindRecordTest, TTLOfZeroIsSentAndTheNameAsWritten) {
  Result<apiclient::dns::RecordBody> body = Bind(
      R"({"zone":"example.com","name":"Www.Example.com","recordtype":"A","ttl":0,"target":["1.2.3.4"]})");
  ASSERT_TRUE(body.ok()) << body.error();
  EXPECT_EQ(body->Name, "Www.Example.com");
  ASSERT_TRUE(body->TTL.has_value());
  EXPECT_EQ(*body->TTL, 0);
  // An optional that holds 0 could still be dropped when the body is turned into JSON, so the text
  // is checked as well.
  EXPECT_NE(json::Marshal(*body)->find(R"("ttl":0)"), std::string::npos);
}

// The expected text only has to begin the message, since some messages go on with the refused
// value. The TXT case is 256 bytes long, one more than a single character-string may hold.
TEST_F(BindRecordTest, Refusals) {
  struct C {
    std::string type, fields, error;
  };
  const std::vector<C> cases = {
      {"CAA", R"("target":["0 issue"])", "CAA record is of invalid format"},
      {"SRV", R"("priority":1,"weight":1,"port":1,"target":["1 443 a.example"])",
       "RData shcould consist of 1 part or 4 parts separated with ' '"},
      {"TXT", R"("target":[")" + std::string(256, 'x') + R"("])", "normalizing txt record target '"},
      {"CNAME", R"("target":[""])", "an empty target is not a valid CNAME record"},
      // LOC values are sent only as they read: never shortened to nothing or to 0.00m.
      {"LOC", R"("target":["52 22 23.000 N 4 53 32.000 E -2m 0 0"])", "invalid rdata: LOC"},
      {"LOC", R"("target":["52 22 23.000 N 4 53 32.000 E -2m abc 0 0"])", "invalid rdata: LOC"},
      {"MX", R"("priority":1,"target":["1 2 mx.example"])", "invalid MX Record format"},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.type + " " + c.fields);
    // Only the MX case gets an expectation, because binding it looks up the published set first.
    // The 404 lets the bind go on to the three-part target, whose format is the error wanted here.
    if (c.type == "MX")
      platform_.fp.Expect("GET", "/config-dns/v2/zones/example.com/names/www.example.com/types/MX")
          .Reply(404, "{}");
    Result<Texts> got = Rdata(c.type, c.fields);
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error().Message().substr(0, c.error.size()), c.error);
  }
}

TEST_F(BindRecordTest, MXTakesThePublishedExchangesAndDropsTheOnesTheResourceNoLongerHas) {
  const std::string path = "/config-dns/v2/zones/example.com/names/www.example.com/types/MX";
  platform_.fp.Expect("GET", path)
      .Reply(200,
             R"({"name":"www.example.com","type":"MX","ttl":300,"rdata":["10 a.example.","20 b.example."]})");
  // The resource managed a and b, written without closing dots; b is no longer configured.
  Result<apiclient::dns::RecordBody> body =
      Bind(Config("MX", R"("priority":10,"target":["a.example"])"),
           Config("MX", R"("priority":10,"target":["a.example","b.example"])"));
  ASSERT_TRUE(body.ok()) << body.error();
  EXPECT_EQ(static_cast<const Texts&>(body->Target), (Texts{"10 a.example."}));
  // The single request is the lookup of the published set; binding itself sends no write.
  EXPECT_EQ(platform_.fp.Requests().size(), 1u);
}

TEST(MergeMXTest, PreferencesAndPlaces) {
  struct C {
    std::string name;
    Texts published;
    std::vector<Val> targets;
    int64_t priority, increment;
    // A case that gives {} here has no prior at all, which differs from a prior with an empty
    // list.
    std::optional<std::vector<Val>> prior;
    Texts want;
  };
  // Priority is the first preference and increment the step: 10 and 10 give 10, then 20. A target
  // with its own preference still uses up a step, so a, "10 b" and c give 10, 10 and 30. Published
  // exchanges that are not configured stay, unless the prior lists them, in which case they leave.
  // A published preference that cannot be read as a number becomes 0.
  const std::vector<C> cases = {
      {"nothing published",
       {},
       {"mx1.host.example", "mx2.host.example."},
       10,
       10,
       {},
       {"10 mx1.host.example.", "20 mx2.host.example."}},
      {"no priority", {}, {"a.example", "b.example"}, 0, 0, {}, {"0 a.example.", "0 b.example."}},
      {"own preference still advances",
       {},
       {"a.example.", "10 b.example.", "c.example."},
       10,
       10,
       {},
       {"10 a.example.", "10 b.example.", "30 c.example."}},
      {"new exchange before the published ones",
       {"10 a.example.", "20 b.example."},
       {"c.example."},
       30,
       0,
       {},
       {"30 c.example.", "10 a.example.", "20 b.example."}},
      {"published further on keeps the ones before it",
       {"10 a.example.", "20 b.example."},
       {"b.example."},
       20,
       0,
       {},
       {"10 a.example.", "20 b.example."}},
      {"a changed priority of the resource's own exchange",
       {"10 a.example.", "20 b.example."},
       {"a.example."},
       5,
       0,
       std::vector<Val>{"a.example."},
       {"5 a.example.", "20 b.example."}},
      {"prior targets without a closing dot still leave",
       {"10 a.example.", "20 b.example."},
       {"a.example"},
       10,
       0,
       std::vector<Val>{"a.example", "10 b.example"},
       {"10 a.example."}},
      {"a published preference that is no number",
       {"x a.example."},
       {"b.example"},
       1,
       0,
       {},
       {"1 b.example.", "0 a.example."}},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.name);
    Result<Texts> got =
        MergeMX({c.published, c.targets, c.priority, c.increment, c.prior}, *apiclient::log::Default());
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(*got, c.want);
  }
}

TEST(MergeMXTest, Refusals) {
  const auto log = apiclient::log::Default();
  // Returns "ok" for a merge that succeeds, so an unexpected success shows up as a plain mismatch
  // instead of reading the error of a good result.
  const auto error = [&](MXMerge in) {
    Result<Texts> r = MergeMX(in, *log);
    return r.ok() ? std::string("ok") : r.error().Message();
  };
  // The exchange is published with 10 and configured with 20, and no prior says the resource owns
  // it. With a.example. in the prior, the case above accepts a changed priority.
  EXPECT_EQ(error({{"10 a.example."}, {"a.example."}, 20, 0, {}}),
            "MX Record Priority Mismatch. Target order must align with Brisel");
  EXPECT_EQ(error({{"a.example."}, {"b.example."}, 0, 0, {}}),
            "RData should consist of at least 2 parts separated with ' '");
  EXPECT_EQ(error({{}, {"10 20 a.example"}, 0, 0, {}}), "invalid MX Record format");
  // A configured preference that is no number is refused, unlike a published one, which the merge
  // reads as 0.
  EXPECT_EQ(error({{}, {"x a.example"}, 0, 0, {}}), "invalid MX Record format");
  EXPECT_EQ(error({{}, {Val(5)}, 0, 0, {}}), "record is of invalid type; should be 'string'");
}

}  // namespace
}  // namespace tivrak::provider::products::dns
