// The comparison rules as the host applies them: a plan of the record resource from a stored
// state to a configuration.
#include <gtest/gtest.h>

#include "provider/products/dns/dns.h"
#include "provider/products/dns/records.h"
#include "tfplugin/sdk/test_util.h"

namespace tivrak::provider::products::dns {
namespace {

using tfplugin::sdk::testutil::OneResource;

// Builds the JSON of one record, as a stored state or as a configuration. `fields` is pasted in as
// raw JSON between a comma and the closing brace, so it must hold at least one member and no
// trailing comma. Both forms share zone, name and the default TTL, which leaves `fields` as the
// one difference between them unless a case sets its own TTL.
std::string Record(const std::string& type, const std::string& fields, bool stored, int ttl = 300) {
  return std::string("{") + (stored ? R"("id":"example.com#www.example.com#)" + type + R"(",)" : "") +
         R"("zone":"example.com","name":"www.example.com","recordtype":")" + type + R"(","ttl":)" +
         std::to_string(ttl) + "," + fields + "}";
}

TEST(RecordPlanTest, SameRecordDataPlansNoChange) {
  struct C {
    std::string name, type, stored, configured;
    bool change;
    // The stored side is built without this value and so stays at 300. The last row sets 60 here,
    // which makes the TTL its only difference.
    int ttl = 300;  // configured
  };
  // The strings are JSON inside raw literals, so there are two levels of escapes to read. The
  // NAPTR text \\\"U\\\" is the value \"U\" with its backslashes once the JSON is parsed, and it
  // has to compare equal to a plain U.
  const std::vector<C> cases = {
      {"A in another order", "A", R"("target":["10.0.0.2","9.0.0.1"])", R"("target":["9.0.0.1","10.0.0.2"])",
       false},
      {"A with one more", "A", R"("target":["9.0.0.1"])", R"("target":["9.0.0.1","10.0.0.2"])", true},
      {"A removed entirely", "A", R"("target":["9.0.0.1"])", R"("target":[])", true},
      {"AAAA short and full", "AAAA", R"("target":["2001:0db8:0000:0000:0000:0000:0000:0001"])",
       R"("target":["2001:db8::1"])", false},
      {"AAAA another address", "AAAA", R"("target":["2001:db8::1"])", R"("target":["2001:db8::2"])", true},
      {"CNAME closing dot", "CNAME", R"("target":["host.example."])", R"("target":["host.example"])", false},
      {"MX dots", "MX", R"("priority":10,"target":["a.example.","b.example."])",
       R"("priority":10,"target":["a.example","b.example"])", false},
      {"MX order", "MX", R"("priority":10,"target":["a.example.","b.example."])",
       R"("priority":10,"target":["b.example.","a.example."])", true},
      {"TXT order and writing", "TXT", R"("target":["\"b\"","\"a\""])", R"("target":["a","b"])", false},
      {"TXT several words against one string", "TXT", R"("target":["\"a b\""])", R"("target":["a b"])", true},
      {"TXT semicolons are text", "TXT", R"("target":["\"v=DKIM1;\" \"k=rsa;\""])",
       R"("target":["v=DKIM1; k=rsa; p=x"])", true},
      {"CAA quotes", "CAA", R"("target":["0 issue \"ca.example\""])", R"("target":["0 issue ca.example"])",
       false},
      {"SPF quotes", "SPF", R"("target":["\"v=spf1 -all\""])", R"("target":["v=spf1 -all"])", false},
      {"LOC padding", "LOC", R"("target":["52 22 23.000 N 4 53 32.000 E -2.00m 0.00m 0.00m 0.00m"])",
       R"("target":["52 22 23.000 N 4 53 32.000 E -2m 0 0 0"])", false},
      {"SRV hosts with dots", "SRV", R"("priority":1,"weight":1,"port":443,"target":["sip.example."])",
       R"("priority":1,"weight":1,"port":443,"target":["sip.example"])", false},
      {"digest case", "DS", R"("keytag":1,"algorithm":8,"digest_type":2,"digest":"ABCDEF0123")",
       R"("keytag":1,"algorithm":8,"digest_type":2,"digest":"abcdef0123")", false},
      {"email closing dots", "SOA", R"("email_address":"hostmaster.example..")",
       R"("email_address":"hostmaster.example")", false},
      {"NAPTR escaped quotes", "NAPTR", R"("flagsnaptr":"\\\"U\\\"")", R"("flagsnaptr":"U")", false},
      {"NAPTR own backslashes are not trimmed", "NAPTR", R"("flagsnaptr":"U")", R"("flagsnaptr":"\\U")",
       true},
      {"RP escaped blank", "RP", R"("mailbox":"admin\\032team.example.")",
       R"("mailbox":"admin team.example")", false},
      {"HINFO quoted with an escaped quote", "HINFO", R"("hardware":"\"PC \\\"X\\\"\"")",
       R"("hardware":"PC \"X\"")", false},
      {"CERT mnemonic against its number", "CERT", R"("type_mnemonic":"PGP","type_value":3)",
       R"("type_mnemonic":"PGP")", false},
      {"CERT mnemonic against another number", "CERT", R"("type_mnemonic":"PGP","type_value":4)",
       R"("type_mnemonic":"PGP")", true},
      {"CERT without mnemonic", "CERT", R"("type_value":3)", R"("type_value":4)", true},
      {"TTL", "A", R"("target":["9.0.0.1"])", R"("target":["9.0.0.1"])", true, 60},
  };
  OneResource one(RecordResource({}));
  for (const C& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string configured = Record(c.type, c.configured, false, c.ttl);
    // Kept as a value because it is used twice: as the input of the plan and as what the planned
    // state is compared with below.
    const auto prior = one.J(Record(c.type, c.stored, true));
    auto plan = one.Plan(prior, one.J(configured));
    // ASSERT leaves the whole test, so the rows after a failing plan are not run. The EXPECT
    // checks below let the loop go on.
    ASSERT_FALSE(plan.diagnostics.HasError()) << tfplugin::sdk::testutil::Summaries(plan.diagnostics);
    // The whole state is compared, not just the field of the row. For an unchanged row the plan
    // must give back the stored writing: with "host.example." stored and "host.example"
    // configured, the planned target still has its dot.
    EXPECT_EQ(plan.planned_state != prior, c.change) << plan.planned_state.DebugString();
    // Holds for the rows that do change as well: new record data or a new TTL is an update in
    // place.
    EXPECT_TRUE(plan.requires_replace.empty());
  }
}

// Each configuration differs from the stored record in one member, first the zone and then the
// name. A replacement can therefore come from nothing but that member.
TEST(RecordPlanTest, IdentityChangesReplace) {
  OneResource one(RecordResource({}));
  const auto prior = one.J(Record("A", R"("target":["9.0.0.1"])", true));
  for (
      const std::string& config :
      {std::string(
           R"({"zone":"other.com","name":"www.example.com","recordtype":"A","ttl":300,"target":["9.0.0.1"]})"),
       std::string(
           R"({"zone":"example.com","name":"api.example.com","recordtype":"A","ttl":300,"target":["9.0.0.1"]})")}) {
    auto plan = one.Plan(prior, one.J(config));
    // Checks that something asks for replacement, not which attribute does.
    EXPECT_FALSE(plan.requires_replace.empty()) << config;
  }
}

TEST(RecordSchemaTest, ValuesTheHostRefuses) {
  OneResource one(RecordResource({}));
  struct C {
    std::string config, summary;
  };
  // Summaries are compared as whole texts, so the order of the listed types and the blank after
  // "got" count. "Txt" is refused although "TXT" is in the list, which shows that case matters.
  const std::vector<C> cases = {
      {R"({"zone":"","name":"n","recordtype":"A","ttl":1})", "zone must not be empty, got "},
      {R"({"zone":"z","name":"n","recordtype":"Txt","ttl":1})",
       R"(expected recordtype to be one of ["A" "AAAA" "CNAME" "LOC" "NS" "PTR" "SPF" "TXT" "AFSDB" "DNSKEY" "DS" )"
       R"("HINFO" "MX" "NAPTR" "NSEC3" "NSEC3PARAM" "RP" "RRSIG" "SRV" "SSHFP" "SOA" "TIVRAKCDN" "TIVRAKTLC" "CAA" )"
       R"("CERT" "TLSA" "SVCB" "HTTPS"], got Txt)"},
      {R"({"zone":"z","name":"n","recordtype":"A","ttl":-1})", "expected ttl to be at least (0), got -1"},
  };
  for (const C& c : cases) {
    auto diags = one.Validate(one.J(c.config));
    // Exactly one diagnostic is expected, so the other members of each configuration must be
    // valid. The check also guards the index on the next line.
    ASSERT_EQ(diags.size(), 1u) << c.config;
    EXPECT_EQ(diags[0].summary, c.summary);
  }
  // The lower edge of the TTL rule: 0 passes here while -1 is refused above.
  EXPECT_TRUE(one.Validate(one.J(R"({"zone":"z","name":"n","recordtype":"TXT","ttl":0})")).empty());
  // A rule that ties two members together: the protocol value is judged for the DNSKEY type, and 4
  // is refused.
  auto dnskey = one.Validate(one.J(R"({"zone":"z","name":"n","recordtype":"DNSKEY","ttl":1,"protocol":4})"));
  ASSERT_EQ(dnskey.size(), 1u);
  EXPECT_EQ(dnskey[0].summary, "DNSKEY protocol should be 3");
}

}  // namespace
}  // namespace tivrak::provider::products::dns
