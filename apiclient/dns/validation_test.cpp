// Requests the client refuses before sending anything, and the zone rules.
#include <gtest/gtest.h>

#include <functional>

#include "apiclient/dns/dns.h"
#include "apiclient/dns/test_records.h"
#include "testing/apitest/apitest.h"

namespace tivrak::apiclient::dns {
namespace {

namespace apitest = tivrak::testing::apitest;
using apitest::Bg;
using apitest::Drop;
using apitest::Platform;

// Sets only the name and the type, leaving the other fields at their defaults. The type isn't
// checked here, so the tests below can also pass "MASTER" or an empty string to reach the type
// rule.
ZoneCreate Zone(std::string type) {
  ZoneCreate z;
  z.Zone = "example.com";
  z.Type = std::move(type);
  return z;
}

// Each row pairs one call with the full error text it must give: the operation's prefix where it
// has one, "struct validation: ", then the failing fields, one per line. A failing record, key or
// bulk body nests its own fields in braces, indented by a tab. The texts are matched in full, so a
// change to wording, field order or whitespace in the client shows up here.
TEST(DNSValidationTest, InvalidRequestsFailBeforeSending) {
  // The rest of the record is valid, so TTL is the only field in the expected error. It takes the
  // reset to cause it: a TTL of 0 that is present would pass.
  RecordBody no_ttl = ARecord(0, {"10.0.0.1"});
  no_ttl.TTL.reset();
  RecordSets second_bad = SOASets();
  // For a record set, unlike a record body, a TTL of 0 counts as blank. The set after this one has
  // an empty name as well, which must not appear in the error, because checking ends at the first
  // failing set.
  second_bad.Sets.push_back({"www.example.com", "A", 0, {"10.0.0.1"}});
  second_bad.Sets.push_back({"", "A", 300, {"10.0.0.1"}});
  BulkZonesCreate bulk{{PrimaryZone(), Zone("ALIAS")}};
  // The target meets the first alias rule, so the masters set next are what fails. The zone before
  // it is valid, which makes the index in the expected text 1, counted from zero.
  bulk.Zones[1].Target = "example.org";
  bulk.Zones[1].Masters = {"10.0.0.1"};
  const std::vector<apitest::Invalid<DNS>> cases = {
      {"authorities", [](DNS& c) { return Drop(c.GetAuthorities(Bg(), {})); },
       "get authorities: struct validation: ContractIDs: cannot be blank"},
      {"name servers", [](DNS& c) { return Drop(c.GetNameServerRecordList(Bg(), {})); },
       "get name server record list: struct validation: ContractIDs: cannot be blank"},
      {"record without TTL: 0 is a value, absent is not",
       [=](DNS& c) {
         return c.CreateRecord(Bg(), {no_ttl, "example.com", {}});
       },
       "create record: struct validation: Record: {\n\tTTL: is required\n}"},
      {"record TTL below 0",
       [](DNS& c) {
         // The TTL is present but negative, so the range message appears instead of "is required".
         // The empty target list is reported too: the fields of a record are all checked, without
         // stopping at the first failure.
         return c.UpdateRecord(Bg(), {ARecord(-1, {}), "example.com", {false}});
       },
       "update record: struct validation: Record: {\n\tTTL: must be no less than 0\n\tTarget: cannot be "
       "blank\n}"},
      {"record absent", [](DNS& c) { return c.CreateRecord(Bg(), {}); },
       "create record: struct validation: Record: cannot be blank\nZone: cannot be blank"},
      {"delete",
       [](DNS& c) {
         return c.DeleteRecord(Bg(), {"example.com", "", "", {}});
       },
       "delete record: struct validation: Name: cannot be blank\nRecordType: cannot be blank"},
      {"rdata shares the record list's sentinel",
       [](DNS& c) {
         return Drop(c.GetRdata(Bg(), {"example.com", "www", ""}));
       },
       "get record list: struct validation: RecordType: cannot be blank"},
      {"record sets, empty list",
       [](DNS& c) {
         // The record sets are present and hold an explicitly empty list. That has its own message
         // on the RecordSets line, without braces, and differs from absent record sets, which are
         // "cannot be blank".
         return c.CreateRecordSets(Bg(), {RecordSets{json::List<RecordSet>::Empty()}, "example.com", {}});
       },
       "create record sets: struct validation: RecordSets: request initiated with empty recordsets list"},
      {"record sets, the first failing set only",
       [=](DNS& c) {
         return c.CreateRecordSets(Bg(), {second_bad, "example.com", {}});
       },
       "create record sets: struct validation: RecordSets: {\n\tTTL: cannot be blank\n}"},
      {"record sets absent", [](DNS& c) { return c.UpdateRecordSets(Bg(), {}); },
       "update record sets: struct validation: RecordSets: cannot be blank\nZone: cannot be blank"},
      {"record set types",
       [](DNS& c) {
         return Drop(c.ListRecordSetTypes(Bg(), {"example.com", ""}));
       },
       "list record set types: struct validation: RecordName: cannot be blank"},
      {"zone", [](DNS& c) { return Drop(c.GetZone(Bg(), {""})); },
       "get zone: struct validation: Zone: cannot be blank"},
      {"zone absent", [](DNS& c) { return c.CreateZone(Bg(), {}); },
       "create zone: struct validation: CreateZone: cannot be blank"},
      {"change list", [](DNS& c) { return c.SubmitChangeList(Bg(), {}); },
       "submit change list: struct validation: Zone: cannot be blank"},
      {"zone file",
       [](DNS& c) {
         return c.PostMasterZoneFile(Bg(), {"", "x"});
       },
       "post master zone file: struct validation: Zone: cannot be blank"},
      {"DNSSEC status has no sentinel", [](DNS& c) { return Drop(c.GetZonesDNSSecStatus(Bg(), {})); },
       "struct validation: Zones: cannot be blank"},
      {"key absent", [](DNS& c) { return Drop(c.GetTSIGKeyZones(Bg(), {})); },
       "list zones using tsig key: struct validation: TsigKey: cannot be blank"},
      {"key without secret",
       [](DNS& c) {
         return Drop(c.GetTSIGKeyZones(Bg(), {TSIGKey{"k", "hmac-sha256", ""}}));
       },
       "list zones using tsig key: struct validation: TsigKey: {\n\tSecret: cannot be blank\n}"},
      {"key update",
       [](DNS& c) {
         // Errors from two levels come together here: the key's own fields inside the braces, then
         // the request's empty zone after the closing brace.
         return c.UpdateTSIGKey(Bg(), {TSIGKey{"k", "", ""}, ""});
       },
       "updated tsig key: struct validation: TsigKey: {\n\tAlgorithm: cannot be blank\n\tSecret: cannot be "
       "blank\n}\n"
       "Zone: cannot be blank"},
      {"bulk key without zones",
       [](DNS& c) {
         // The key is complete, so only the missing zones are reported.
         return c.UpdateTSIGKeyBulk(Bg(), {TSIGKeyBulkPost{Key(), {}}});
       },
       "update tsig key for multiple zones: struct validation: TSIGKeyBulk: {\n\tZones: cannot be blank\n}"},
      {"bulk create absent", [](DNS& c) { return Drop(c.CreateBulkZones(Bg(), {})); },
       "create bulk zones: struct validation: BulkZones: cannot be blank"},
      {"bulk create holds each zone to the zone rules",
       [=](DNS& c) {
         // The zone rule's message is placed under the index of the failing zone and wrapped as a
         // struct validation error. A single create or update returns the same kind of message
         // bare.
         return Drop(c.CreateBulkZones(Bg(), {bulk, {}}));
       },
       "create bulk zones: struct validation: BulkZones: {\n\tZones[1]: field Masters is invalid for Alias "
       "zone type\n}"},
      {"bulk delete absent", [](DNS& c) { return Drop(c.DeleteBulkZones(Bg(), {})); },
       "delete bulk zones: struct validation: ZonesList: cannot be blank"},
      {"bulk status", [](DNS& c) { return Drop(c.GetBulkZoneDeleteStatus(Bg(), {""})); },
       "get bulk zone delete status: struct validation: RequestID: cannot be blank"},
  };
  // One sentinel serves the whole table, so errors that don't match it, such as the bare zone
  // rules of a single create or update, need a test of their own.
  apitest::ExpectEachInvalid(apitest::Rows(cases, Client), ErrStructValidation);
}

// Calls ValidateZone directly. Several rows break two rules at once to pin the order: name before
// type, type before key, key before the alias rules, and an alias's target before its masters.
// Reordering the checks changes which message those rows get.
TEST(DNSValidationTest, ZoneRulesFirstFailureDecides) {
  struct C {
    std::string name;
    std::function<void(ZoneCreate&)> change;
    std::string type;
    std::string want;  // empty: valid
  };
  const std::vector<C> cases = {
      {"no name whatever the type", [](ZoneCreate& z) { z.Zone.clear(); }, "nonsense",
       "field Zone name is required"},
      {"empty type", [](ZoneCreate&) {}, "", "invalid zone type"},
      {"unknown type", [](ZoneCreate&) {}, "MASTER", "invalid zone type"},
      {"lower case passes", [](ZoneCreate&) {}, "primary", ""},
      {"key on a primary, named in upper case", [](ZoneCreate& z) { z.TSIGKey = Key(); }, "primary",
       "TsigKey is invalid for PRIMARY zone type"},
      {"key on an alias before the alias rules", [](ZoneCreate& z) { z.TSIGKey = Key(); }, "ALIAS",
       "TsigKey is invalid for ALIAS zone type"},
      {"alias without target first", [](ZoneCreate& z) { z.Masters = {"10.0.0.1"}; }, "ALIAS",
       "field Target is required for Alias zone type"},
      {"alias with masters",
       [](ZoneCreate& z) {
         // Without a target the alias would fail on that first, and the masters rule would never
         // be reached. The signing rows below set one for the same reason.
         z.Target = "t.example.com";
         z.Masters = {"10.0.0.1"};
       },
       "Alias", "field Masters is invalid for Alias zone type"},
      {"alias signed",
       [](ZoneCreate& z) {
         z.Target = "t.example.com";
         z.SignAndServe = true;
       },
       "ALIAS", "field SignAndServe is invalid for Alias zone type"},
      {"alias with an algorithm",
       [](ZoneCreate& z) {
         z.Target = "t.example.com";
         // SignAndServe stays false here, so an algorithm alone is enough for an alias to be
         // refused.
         z.SignAndServeAlgorithm = "RSA_SHA256";
       },
       "ALIAS", "filed SignAndServeAlgorithm is invalid for Alias zone type"},
      {"alias", [](ZoneCreate& z) { z.Target = "t.example.com"; }, "ALIAS", ""},
      {"secondary with target", [](ZoneCreate& z) { z.Target = "t.example.com"; }, "secondary",
       "field Target is invalid for SECONDARY zone type"},
      {"secondary with masters and key",
       [](ZoneCreate& z) {
         z.Masters = {"10.0.0.1"};
         z.TSIGKey = Key();
       },
       "SECONDARY", ""},
      {"secondary without masters", [](ZoneCreate&) {}, "SECONDARY", ""},
      {"primary with masters", [](ZoneCreate& z) { z.Masters = {"10.0.0.1"}; }, "PRIMARY",
       "field Masters is invalid for Primary zone type"},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.name);
    // Every row starts from a new zone, so no change carries over to the next one.
    ZoneCreate z = Zone(c.type);
    c.change(z);
    Status st = ValidateZone(z);
    EXPECT_EQ(st.ok() ? "" : st.error().Message(), c.want);
  }
}

// Create and update return the zone rule's error as it is, before anything is sent.
TEST(DNSValidationTest, ZoneWritesReturnTheZoneRuleUnwrapped) {
  Platform p;
  auto client = Client(p.session);
  // Both zones are present, so the requests pass their own validation and fail on the type rule:
  // "MASTER" is unknown and the other type is empty. Both calls have finished before the loop body
  // first runs.
  for (Status st :
       {client->CreateZone(Bg(), {Zone("MASTER"), {}, {true}}), client->UpdateZone(Bg(), {Zone("")})}) {
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().Message(), "invalid zone type");
    // This is what sets these errors apart from the table of invalid requests: callers testing for
    // ErrStructValidation won't catch them.
    EXPECT_FALSE(Is(st.error(), ErrStructValidation));
  }
  EXPECT_EQ(p.fp.RequestCount(), 0u);
}

// Create and update send only what the zone's type uses, keys sorted.
TEST(DNSValidationTest, ZoneBodyKeepsWhatTheTypeUses) {
  ZoneCreate primary = Zone("PRIMARY");
  primary.SignAndServeAlgorithm = "RSA_SHA256";
  // The empty webhook is left out of the JSON, so the expected object holds only "enabled".
  primary.MultiProviderDNSSEC = MultiProviderDNSSEC{true, ""};
  // The lower-case type still selects the secondary fields, and is sent in lower case as written.
  ZoneCreate secondary = Zone("secondary");
  secondary.SignAndServe = true;
  ZoneCreate secondary_keyed = Zone("SECONDARY");
  secondary_keyed.Masters = {"10.0.0.1"};
  secondary_keyed.TSIGKey = TSIGKey{"k", "", ""};
  ZoneCreate alias = Zone("ALIAS");
  alias.Target = "t.example.com";
  // The empty notify list is written as null, while the absent key has no entry at all.
  alias.OutboundZoneTransfer = OutboundZoneTransfer{{"10.0.0.0/8"}, true, {}, std::nullopt};
  alias.EndCustomerID = "e";
  struct C {
    std::string name;
    ZoneCreate zone;
    std::string want;
  };
  // The expected texts are compared as strings, so key order matters, and so does the presence of
  // empty fields: comment, contractId and endCustomerId are sent even when blank. An alias has no
  // signAndServe or masters key, and a primary has no masters key.
  const std::vector<C> cases = {
      {"primary", primary,
       R"({"comment":"","contractId":"","endCustomerId":"","multiProviderDnssec":{"enabled":true},"signAndServe":false,)"
       R"("signAndServeAlgorithm":"RSA_SHA256","type":"PRIMARY","zone":"example.com"})"},
      {"secondary without masters or key sends both as null", secondary,
       R"({"comment":"","contractId":"","endCustomerId":"","masters":null,"signAndServe":true,"tsigKey":null,)"
       R"("type":"secondary","zone":"example.com"})"},
      {"secondary, a key without algorithm and secret is its name", secondary_keyed,
       R"({"comment":"","contractId":"","endCustomerId":"","masters":["10.0.0.1"],"signAndServe":false,)"
       R"("tsigKey":{"name":"k"},"type":"SECONDARY","zone":"example.com"})"},
      {"alias", alias,
       R"({"comment":"","contractId":"","endCustomerId":"e","outboundZoneTransfer":{"ACL":["10.0.0.0/8"],"enabled":true,)"
       R"("notifyTargets":null},"target":"t.example.com","type":"ALIAS","zone":"example.com"})"},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.name);
    Result<std::string> got = ZoneBody(c.zone);
    // Must stop the test on failure, since the next line reads the result's value.
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(*got, c.want);
  }
}

}  // namespace
}  // namespace tivrak::apiclient::dns
