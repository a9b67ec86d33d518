/*
 * Tests the checks a DNS record set passes through before it is written, building each set from
 * JSON text. The same configuration is taken down several paths: ValidateRecord gives one status
 * for a planned record, the rules of RecordResource give a list of diagnostics, and functions such
 * as ValidateDS read the configuration as a bare value. Several tests run two of these paths on
 * one configuration and compare messages, so a change of wording or order in one has to be made in
 * the other. The last tests cover how an SOA change is classified and how written targets are
 * matched with fetched ones.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "provider/products/dns/dns.h"
#include "provider/products/dns/records.h"
#include "provider/products/dns/testsupport/record_data.h"
#include "provider/products/dns/txt.h"
#include "tfplugin/sdk/rules.h"

namespace tivrak::provider::products::dns {
namespace {

using testsupport::Planned;
using testsupport::RecordValue;

// A record set of `type` named www with `fields` (JSON members, after a comma) added.
std::string Config(const std::string& type, const std::string& fields = "") {
  // Text is joined without escaping, so `type` must be plain and `fields` must be well-formed
  // members with no leading comma. Config("DS") ends at "ttl":300}, while Config("DS",
  // R"("keytag":1)") ends at "ttl":300,"keytag":1}.
  return R"({"zone":"example.com","name":"www.example.com","recordtype":")" + type + R"(","ttl":300)" +
         (fields.empty() ? "" : "," + fields) + "}";
}

// Rows with several things wrong also pin the order of the checks, since the status carries one
// message. NSEC3 with only flags 2 lacks nearly everything but is refused for its flags, and RRSIG
// with just its two times is refused for originalTTL before the signature is looked at. Reordering
// the checks of a type can break such rows even if the same records are still refused.
TEST(ValidateRecordTest, EachTypesRules) {
  struct C {
    std::string type, fields, error;  // error "" = passes
  };
  // Wording differs by type for a number outside its range: MX with priority 70000 is told that
  // priority must be set, while DNSKEY with protocol 300 is told the range and the number. SRV
  // targets come in two forms: a bare host needs priority, weight and port beside it, and "10 5
  // 443 sip.example" carries them itself, so a separate port is refused. Mixing the forms, or
  // writing three parts, is refused too. For SVCB and HTTPS a svc_priority of 0 goes without
  // svc_params, and 1 needs them.
  const std::vector<C> cases = {
      {"a", R"("target":["192.0.2.1"])", "invalid recordtype a"},
      {"A", "", "configuration argument target must be set"},
      {"A", R"("target":["192.0.2.1"])", ""},
      {"AAAA", R"("target":["192.0.2.1"])",
       "target '192.0.2.1' is not a valid IPv6 or IPv4-mapped IPv6 address"},
      {"AAAA", R"("target":["::ffff:192.0.2.1","fe80::1%eth0"])", ""},
      {"AAAA", R"("target":["2001:db8::g"])", "target '2001:db8::g' is not a valid address"},
      {"AFSDB", R"("target":["afs.example"])", "configuration argument subtype must be set for AFSDB"},
      {"AFSDB", R"("subtype":1)", "configuration argument target must be set"},
      {"CAA", R"("target":["0 issue example"])", ""},
      {"CAA", R"("target":["256 issue example"])",
       "configuration argument CAA target 256 issue example is invalid. flag value must be >= 0 and <= 255"},
      {"CAA", R"("target":["0 is-sue example"])",
       "configuration argument CAA target 0 is-sue example is invalid. tag contains invalid characters"},
      {"CAA", R"("target":["0 issue  example"])",
       "configuration argument CAA target 0 issue  example is invalid"},
      {"CERT", R"("certificate":"abc")",
       "configuration arguments type_value and type_mnemonic are not set. Invalid CERT configuration"},
      {"CERT", R"("type_value":1,"type_mnemonic":"PKIX","certificate":"abc")",
       "configuration arguments type_value and type_mnemonic are both set. Invalid CERT configuration"},
      {"CERT", R"("type_mnemonic":"PKIX")", "configuration argument certificate must be set for CERT"},
      {"DNSKEY", R"("flags":257,"algorithm":8,"key":"AwEAAa")",
       "configuration argument protocol must be set for DNSKEY"},
      {"DNSKEY", R"("flags":257,"protocol":0,"algorithm":8,"key":"AwEAAa")", ""},
      {"DNSKEY", R"("flags":1,"protocol":3,"algorithm":8,"key":"AwEAAa")",
       "configuration argument flags for DNSKEY must be 0, 256, or 257, got 1"},
      {"DNSKEY", R"("flags":256,"protocol":300,"algorithm":8,"key":"k")",
       "configuration argument protocol must be between 0 and 255 for DNSKEY, got 300"},
      {"DNSKEY", R"("flags":256,"protocol":3,"algorithm":8)",
       "configuration argument key must be set for DNSKEY"},
      {"DS", R"("keytag":0,"algorithm":8,"digest_type":2,"digest":"ab")", ""},
      {"DS", R"("algorithm":8,"digest_type":2,"digest":"ab")",
       "configuration argument keytag must be set for DS"},
      {"DS", R"("keytag":1,"algorithm":8,"digest_type":2)",
       "configuration argument digest must be set for DS"},
      {"HINFO", R"("software":"Linux")", "configuration argument hardware must be set for HINFO"},
      {"MX", R"("priority":0,"target":["mx.example"])", ""},
      {"MX", R"("priority":70000,"target":["mx.example"])",
       "configuration argument priority must be set for MX"},
      {"NAPTR", R"("flagsnaptr":"U","order":70000)",
       "configuration argument order must not be 70000 for NAPTR"},
      {"NAPTR", R"("flagsnaptr":"U","order":1,"preference":1,"regexp":"x","replacement":".")",
       "configuration argument service must be set for NAPTR"},
      {"NSEC3", R"("flags":2)", "configuration argument flags must be set for NSEC3"},
      {"NSEC3", R"("flags":1,"algorithm":2)", "configuration argument algorithm must be 1 for NSEC3, got 2"},
      {"NSEC3", R"("flags":1,"algorithm":1,"iterations":1,"salt":"ab","type_bitmaps":"A")",
       "configuration argument nextHashedOwnerName must be set for NSEC3"},
      {"NSEC3PARAM", R"("flags":0,"algorithm":1,"iterations":5)",
       "configuration argument salt must be set for NSEC3PARAM"},
      {"RP", R"("mailbox":"admin.example")", "configuration argument txt must be set for RP"},
      {"RRSIG", R"("expiration":"20300101000000","inception":"20200101000000")",
       "configuration argument originalTTL must be set for RRSIG"},
      {"SOA",
       R"("name_server":"ns1.example.","email_address":"admin.example.","refresh":1,"retry":1,"expiry":1)",
       "configuration argument nxdomainttl must be specified in SOA record"},
      {"SRV", R"("target":["sip.example","10 5 443 sip2.example"])",
       "target should consist of only simple or complete items"},
      {"SRV", R"("port":443,"target":["10 5 443 sip.example"])",
       "configuration argument port must not be set for SRV"},
      {"SRV", R"("priority":10,"weight":5,"target":["sip.example"])",
       "configuration argument port must be set for SRV"},
      {"SRV", R"("priority":10,"weight":5,"port":5060,"target":["sip.example"])", ""},
      {"SRV", R"("target":["5 443 sip.example"])",
       "target should consist of 1 part or 4 parts separated with ' '"},
      {"SSHFP", R"("algorithm":1,"fingerprint_type":1,"fingerprint":"null")",
       "configuration argument fingerprint must be set for SSHFP"},
      {"SSHFP", R"("algorithm":1,"fingerprint_type":1)", ""},
      {"SVCB", R"("svc_priority":0,"target_name":".")", ""},
      {"SVCB", R"("svc_priority":1,"target_name":".")",
       "configuration argument svc_params must be set for SVCB"},
      {"HTTPS", R"("svc_priority":0,"target_name":".","svc_params":"alpn=h2")",
       "configuration argument svc_params cannot be set for HTTPS if svc_priority is zero"},
      {"TIVRAKCDN", R"("target":["edge.example."])",
       "target for TIVRAKCDN record must not contain a trailing dot"},
      {"TIVRAKTLC", R"("answer_type":"DUAL")", "TIVRAKTLC is a READ ONLY record"},
      {"TLSA", R"("certificate":"ab")", "configuration argument usage must be set for TLSA"},
  };
  // The trace names the row in any failure, which matters because the rows share the same few
  // assertions.
  for (const C& c : cases) {
    SCOPED_TRACE(c.type + " " + c.fields);
    Status st = ValidateRecord(Planned(Config(c.type, c.fields)));
    if (c.error.empty()) {
      EXPECT_TRUE(st.ok()) << st.error();
    } else {
      // ASSERT leaves the test here when the record passes, so error() is not read from a status
      // that holds none. The rows after it are then not run.
      ASSERT_FALSE(st.ok());
      // Only the start of the message is compared, so a row may give a shortened text. A message
      // shorter than the expected text still fails, as substr returns what there is and the two
      // differ.
      EXPECT_EQ(st.error().Message().substr(0, c.error.size()), c.error);
    }
  }
}

// A number a type needs takes 0 as written: only one left out (null) is not set.
TEST(ValidateRecordTest, NeededNumbersTakeZero) {
  // A row with an empty `key` is tried only as written, with no second half.
  struct C {
    std::string type, fields;  // every needed number written 0
    std::string key, error;    // `key` left out: the refusal
  };
  // Two rows share this text and leave out a different key each, labels and original_ttl. The
  // adjacent literals are joined into one string, so the comma that ends the first is needed.
  const std::string rrsig =
      R"("expiration":"1","inception":"1","original_ttl":0,"algorithm":0,"labels":0,"keytag":0,"signature":"s",)"
      R"("signer":"e.","type_covered":"A")";
  // The key is the JSON name, but the message may spell it another way: original_ttl is reported
  // as originalTTL and fingerprint_type as fingerprintType.
  const std::vector<C> cases = {
      {"AFSDB", R"("subtype":0,"target":["afs.example"])", "subtype",
       "configuration argument subtype must be set for AFSDB"},
      {"NAPTR", R"("flagsnaptr":"U","order":0,"preference":0,"regexp":"x","replacement":".","service":"s")",
       "preference", "configuration argument preference must be set for NAPTR"},
      {"NSEC3",
       R"("flags":0,"algorithm":1,"iterations":0,"salt":"ab","next_hashed_owner_name":"n","type_bitmaps":"A")",
       "iterations", "configuration argument iterations must be set for NSEC3"},
      {"NSEC3PARAM", R"("flags":0,"algorithm":1,"iterations":0,"salt":"ab")", "iterations",
       "configuration argument iterations must be set for NSEC3PARAM"},
      {"RRSIG", rrsig, "labels", "configuration argument labels must be set for RRSIG"},
      {"RRSIG", rrsig, "original_ttl", "configuration argument originalTTL must be set for RRSIG"},
      {"SSHFP", R"("algorithm":0,"fingerprint_type":0,"fingerprint":"ab")", "fingerprint_type",
       "configuration argument fingerprintType must be set for SSHFP"},
      {"TLSA", R"("usage":0,"certificate":"ab")", "usage",
       "configuration argument usage must be set for TLSA"},
      {"SRV", R"("priority":0,"weight":0,"port":0,"target":["sip.example"])", "port",
       "configuration argument port must be set for SRV"},
      {"MX", R"("priority":0,"target":["mx.example"])", "", ""},
  };
  // Both halves use the same configuration and differ by one key, so a pass followed by a refusal
  // shows that the missing key alone is the cause.
  for (const C& c : cases) {
    SCOPED_TRACE(c.type + " " + c.fields);
    const std::string config = Config(c.type, c.fields);
    Status zero = ValidateRecord(Planned(config));
    EXPECT_TRUE(zero.ok()) << zero.error();
    if (c.key.empty()) continue;
    nlohmann::json left_out = nlohmann::json::parse(config);
    // erase returns how many members it removed. Requiring 1 catches a misspelt key, which would
    // otherwise leave the configuration unchanged and make the next check fail for an unclear
    // reason.
    ASSERT_EQ(left_out.erase(c.key), 1u);
    Status unset = ValidateRecord(Planned(left_out.dump()));
    ASSERT_FALSE(unset.ok()) << c.key << " left out";
    // Unlike the table above, the whole message is compared here.
    EXPECT_EQ(unset.error().Message(), c.error);
  }
  EXPECT_FALSE(
      ValidateRecord(
          Planned(Config("NAPTR",
                         R"("flagsnaptr":"U","preference":0,"regexp":"","replacement":".","service":"s")")))
          .ok())
      << "a needed text written empty is still not set";
}

TEST(ValidateRecordTest, NameIsCheckedFirst) {
  Status st = ValidateRecord(
      Planned(R"({"zone":"example.com","name":"","recordtype":"A","ttl":1,"target":["1.2.3.4"]})"));
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().Message(), "configuration argument name must be set");
}

namespace value = tfplugin::value;

// What the record resource's rules refuse of a record set at apply, on the toolkit's view.
value::Diagnostics RefusedAtApply(const tfplugin::sdk::Reader& d) {
  // Built on the first call and kept for later ones, since many rows call this function and the
  // rules do not depend on the record being checked.
  static const value::Rules rules = RecordResource({}).rules;
  return value::EnforceRules(rules, tfplugin::sdk::ReaderRuleView(d, value::RuleStep::kApply));
}

// Each row of the table is a rule of its own: a record set of any type with nothing but its name
// and TTL is refused once, by its type's rule alone, with the check's message at the block.
TEST(RecordRulesTest, EachTypeRefusedByItsOwnRule) {
  const value::Rules rules = RecordResource({}).rules;
  // Walking RecordTypes() rather than a list of names means a type added to the table is tested
  // without a change here. It must then be refused when its own fields are all left out.
  for (const RecordType& t : RecordTypes()) {
    const std::string type(t.name);
    SCOPED_TRACE(type);
    const auto d = Planned(Config(type));
    // The status from ValidateRecord serves as the expected text, so this test holds the two paths
    // together without repeating any message.
    const Status want = ValidateRecord(d);
    ASSERT_FALSE(want.ok());
    const value::Diagnostics got = RefusedAtApply(d);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].detail, want.error().Message());
    // The number of diagnostics is left open in this branch because one type can be refused at
    // several attributes at once: DS with nothing written gives four, for keytag, algorithm,
    // digest_type and digest. In the other branch there is exactly one, and it belongs to the
    // whole block.
    if (std::any_of(t.checks.begin(), t.checks.end(),
                    [](const CheckRule& c) { return c.kind == CheckRule::kWritten; })) {
      // What the configuration as written decides is refused at each attribute it names.
      EXPECT_TRUE(got[0].attribute.has_value());
    } else {
      ASSERT_EQ(got.size(), 1u);
      EXPECT_EQ(got[0].summary, "DNS record validation failure for recordset www.example.com");
      EXPECT_FALSE(got[0].attribute.has_value());
    }
    // Running the rules one at a time shows which of them refuse; the joined list above does not
    // tell that. The count is of rules, not diagnostics, so a type refused at four attributes
    // still has to give one sentence.
    std::vector<std::string> by;
    for (const value::Rule& r : rules) {
      // Enforce adds to the list it is given, so a fresh list per rule is what makes "not empty"
      // mean that this rule refused.
      value::Diagnostics one;
      r.Enforce(tfplugin::sdk::ReaderRuleView(d, value::RuleStep::kApply), &one);
      if (!one.empty()) by.push_back(r.Sentence());
    }
    ASSERT_EQ(by.size(), 1u);
    EXPECT_NE(by[0].find("`recordtype` `" + type + "` is written"), std::string::npos) << by[0];
  }
  // The second argument is the prior record, so this plan takes hardware away from an existing
  // HINFO set.
  auto update = Planned(Config("HINFO", R"("software":"Linux")"),
                        Config("HINFO", R"("hardware":"x86","software":"Linux")"));
  update.SetId("example.com#www.example.com#HINFO");
  const value::Diagnostics got = RefusedAtApply(update);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].summary, "DNS record validation failure for www.example.com") << "an update";
  EXPECT_EQ(got[0].detail, "configuration argument hardware must be set for HINFO");
}

// A row's range is stated once: the sentence of its type's rule says it, and the record's check
// holds each number to it, so that what a walk tries from the sentence is what the check refuses.
TEST(RecordRulesTest, ARangeIsWhatBothItsSentenceAndItsCheckSay) {
  const value::Rules rules = RecordResource({}).rules;
  int ranges = 0;
  for (const RecordType& t : RecordTypes()) {
    const std::string type(t.name);
    // A rule is tied to its type only through the words of its sentence, so rewording "is written"
    // there means changing this search and the one in the test above.
    const auto sentence = std::find_if(rules.begin(), rules.end(), [&](const value::Rule& r) {
      return r.Sentence().find("`recordtype` `" + type + "` is written") != std::string::npos;
    });
    // Stops before the iterator is dereferenced below if no sentence names the type.
    ASSERT_NE(sentence, rules.end()) << type;
    for (const CheckRule& c : t.checks) {
      if (c.kind != CheckRule::kRange) continue;
      ++ranges;
      const std::string key(c.key);
      // The bounds come from the row itself: for the DNSKEY protocol, 0 and 255, the text looked
      // for is "`protocol` is from 0 to 255".
      EXPECT_NE(sentence->Sentence().find(fmt::format("`{}` is from {} to {}", key, c.lowest, c.highest)),
                std::string::npos)
          << type << ": " << sentence->Sentence();
    }
  }
  // Without this count the test would pass with no range row in the table at all, as the loop
  // would skip everything. One for MX, one for NAPTR, two for DNSKEY and three for DS make 7; more
  // are allowed.
  EXPECT_GE(ranges, 7) << "MX, NAPTR, DNSKEY's two and DS's three";
  // A number outside the range is refused with its row's words, one inside taken.
  const auto dnskey = [](int64_t protocol) {
    return ValidateRecord(Planned(Config(
        "DNSKEY", R"("flags":256,"algorithm":8,"key":"k","protocol":)" + std::to_string(protocol))));
  };
  // Both ends belong to the range, so 255 is the last number taken and 256 the first refused.
  EXPECT_TRUE(dnskey(255).ok());
  ASSERT_FALSE(dnskey(256).ok());
  EXPECT_EQ(dnskey(256).error().Message(),
            "configuration argument protocol must be between 0 and 255 for DNSKEY, got 256");
  // ValidateDS reads a value and returns a list, where ValidateRecord returns one status. Keytag 1
  // and digest type 2 are in range, so the one diagnostic must come from algorithm 256.
  auto ds =
      ValidateDS(RecordValue(Config("DS", R"("keytag":1,"algorithm":256,"digest_type":2,"digest":"ab")")));
  ASSERT_EQ(ds.size(), 1u);
  EXPECT_EQ(ds[0].detail, "configuration argument algorithm must be between 0 and 255 for DS, got 256");
}

// A view of values alone, which a rule reads without the toolkit, tells what is set and in range as
// the toolkit's view does (a number written 0 is set), and leaves a type's own check (the forms of
// AAAA addresses) to the toolkit's view: it refuses nothing there.
TEST(RecordRulesTest, ValuesAloneTellPresenceAndRanges) {
  struct C {
    std::string type, fields;
    bool told;  // false: only the toolkit's view refuses it
  };
  // `told` means that both views agree, not that the record is refused. TLSA with usage 0 is such
  // a row: it passes under both, giving two empty lists of equal size.
  const std::vector<C> cases = {
      {"A", "", true},
      {"NAPTR", R"("flagsnaptr":"U","order":70000)", true},
      {"NSEC3", R"("flags":2)", true},
      {"TLSA", R"("certificate":"ab")", true},
      {"TLSA", R"("usage":0,"certificate":"ab")", true},
      {"MX", R"("priority":70000,"target":["mx.example"])", true},
      {"DS", R"("keytag":1,"algorithm":8,"digest_type":2)", true},
      {"AAAA", R"("target":["192.0.2.1"])", false},
      {"SOA", "", false},
  };
  const value::Rules rules = RecordResource({}).rules;
  for (const C& c : cases) {
    SCOPED_TRACE(c.type + " " + c.fields);
    const std::string config = Config(c.type, c.fields);
    const value::Diagnostics toolkit = RefusedAtApply(Planned(config));
    const value::Value v = RecordValue(config);
    // The same rules run on both views, so a difference in the result comes from what the view can
    // tell and not from the rules.
    const value::Diagnostics values =
        value::EnforceRules(rules, value::ValueRuleView(value::RuleStep::kApply, v, v, value::Value(), true));
    if (!c.told) {
      // Checking that the toolkit's view does refuse gives the empty list below its meaning: the
      // record is bad, and the view of values leaves it alone.
      EXPECT_EQ(toolkit.size(), 1u);
      EXPECT_TRUE(values.empty());
      continue;
    }
    // Sizes are compared first and end the test when they differ, which keeps the index below
    // inside both lists.
    ASSERT_EQ(values.size(), toolkit.size());
    for (size_t i = 0; i < values.size(); ++i) {
      EXPECT_EQ(values[i].summary, toolkit[i].summary);
      EXPECT_EQ(values[i].detail, toolkit[i].detail);
    }
  }
}

// Three outcomes are told apart: a missing protocol is an error, a written one other than 3 is a
// warning, and 3 gives nothing. The warning fits with ValidateRecord, which lets DNSKEY with
// protocol 0 pass.
TEST(RawConfigChecksTest, DNSKEYProtocol) {
  const auto run = [](const std::string& fields) {
    return ValidateDNSKEYProtocol(RecordValue(Config("DNSKEY", fields)));
  };
  auto missing = run("");
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(missing[0].severity, tfplugin::value::Severity::kError);
  EXPECT_EQ(missing[0].summary, "DNSKEY protocol is required");
  EXPECT_EQ(missing[0].detail, "Configuration argument protocol must be set for DNSKEY");
  EXPECT_EQ(missing[0].attribute, tfplugin::value::AttributePath().Attr("protocol"));

  // 0 counts as written, so this must not fall into the missing case above; only the severity and
  // the texts tell the two apart.
  auto zero = run(R"("protocol":0)");
  ASSERT_EQ(zero.size(), 1u);
  EXPECT_EQ(zero[0].severity, tfplugin::value::Severity::kWarning);
  EXPECT_EQ(zero[0].summary, "DNSKEY protocol should be 3");
  EXPECT_EQ(zero[0].detail, "Configured DNSKEY protocol is 0; other values may be rejected by DNS servers.");

  EXPECT_TRUE(run(R"("protocol":3)").empty());
  EXPECT_TRUE(ValidateDNSKEYProtocol(RecordValue(Config("DS"))).empty()) << "another type";
  // JSON text has no way to write an unknown value, so it is put in afterwards. Treating it as
  // missing would give an error during planning for a protocol that is filled in later.
  tfplugin::value::Value unknown =
      RecordValue(Config("DNSKEY"))
          .WithAttr("protocol", tfplugin::value::Value::Unknown(tfplugin::value::Type::Number()));
  EXPECT_TRUE(ValidateDNSKEYProtocol(unknown).empty()) << "known only after apply";
}

// ValidateDS gathers all the refusals instead of stopping at the first, in the order keytag,
// algorithm, digest_type. Callers see that order, so it is pinned by index.
TEST(RawConfigChecksTest, DSNumbersEveryRowInOrder) {
  auto all = ValidateDS(RecordValue(Config("DS", R"("digest":"ab")")));
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].summary, "DS keytag is required");
  EXPECT_EQ(all[1].summary, "DS algorithm is required");
  EXPECT_EQ(all[2].detail, "configuration argument digest_type must be set for DS");

  // 65536 is one above the largest keytag. Algorithm 0 is in range and counts as written, so it
  // adds nothing and the list has one entry. The summary also changes, from "is required" for a
  // missing number to "Invalid DS keytag" for a bad one.
  auto big = ValidateDS(
      RecordValue(Config("DS", R"("keytag":65536,"algorithm":0,"digest_type":2,"digest":"ab")")));
  ASSERT_EQ(big.size(), 1u);
  EXPECT_EQ(big[0].summary, "Invalid DS keytag");
  EXPECT_EQ(big[0].detail, "configuration argument keytag must be between 0 and 65535 for DS, got 65536");
  // The type is what decides whether the numbers are looked at: a keytag of -5 on an A record is
  // ignored.
  EXPECT_TRUE(ValidateDS(RecordValue(Config("A", R"("keytag":-5)"))).empty());
}

// The DS rule refuses what the configuration as written decides while it is validated, at each
// attribute (a digest left out or written empty among them), and waits for a value known only at
// apply, where the same refusals come before the write.
TEST(RecordRulesTest, DSRefusedWhereTheConfigurationDecides) {
  const value::Rules rules = RecordResource({}).rules;
  const std::string numbers = R"("keytag":1,"algorithm":8,"digest_type":2)";
  struct C {
    std::string what, config;
    std::vector<std::string> refused;  // the attributes, at validate and at apply
    bool unknown_digest = false;
  };
  // The first and fourth rows have the same configuration and differ only in the flag, which shows
  // that a missing digest is refused while an unknown one waits. Refused attributes are compared
  // as ordered lists, so the order in the third row counts.
  const std::vector<C> cases = {
      {"digest left out", Config("DS", numbers), {"digest"}},
      {"digest written empty", Config("DS", numbers + R"(,"digest":"")"), {"digest"}},
      {"nothing written", Config("DS"), {"keytag", "algorithm", "digest_type", "digest"}},
      {"digest known only at apply", Config("DS", numbers), {}, true},
      {"all written", Config("DS", numbers + R"(,"digest":"ab")"), {}},
      {"another type", Config("CNAME", R"("target":["a.example"])"), {}},
  };
  // Warnings are dropped and the errors are reduced to their attribute paths. An error with no
  // attribute becomes "-", so a refusal placed on the whole block fails the comparison instead of
  // vanishing.
  const auto at = [](const value::Diagnostics& d) {
    std::vector<std::string> out;
    for (const value::Diagnostic& e : d) {
      if (e.severity == value::Severity::kError) out.push_back(e.attribute ? e.attribute->ToString() : "-");
    }
    return out;
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.what);
    value::Value v = RecordValue(c.config);
    if (c.unknown_digest) v = v.WithAttr("digest", value::Value::Unknown(value::Type::String()));
    // At the validate step the view is given values only; the apply step below goes through a
    // planned record. Both are held to the same list.
    const value::Diagnostics validated =
        value::EnforceRules(rules, value::ValueRuleView(value::RuleStep::kValidate, v, v, value::Value(), true));
    EXPECT_EQ(at(validated), c.refused);
    for (const value::Diagnostic& e : validated) EXPECT_TRUE(e.by_rule);
    // The plan for apply is built from the JSON text, which lacks the digest here. It would be
    // refused as left out, and that is a different case from an unknown digest.
    if (c.unknown_digest) continue;
    EXPECT_EQ(at(RefusedAtApply(Planned(c.config))), c.refused) << "at apply";
  }
}

// An empty text the write would count as unset is refused from the configuration, at its
// attribute; an unknown one waits, and a type that does not need it takes it.
TEST(RawConfigChecksTest, NeededTextsWrittenEmpty) {
  // Order and preference are left out too, but they are numbers and are not reported here. That
  // leaves the two empty texts, regexp before service.
  auto empty = ValidateNeededTexts(
      RecordValue(Config("NAPTR", R"("flagsnaptr":"U","regexp":"","service":"","replacement":".")")));
  ASSERT_EQ(empty.size(), 2u);
  EXPECT_EQ(empty[0].detail, "configuration argument regexp must be set for NAPTR");
  EXPECT_EQ(empty[0].attribute, tfplugin::value::AttributePath().Attr("regexp"));
  EXPECT_EQ(empty[1].detail, "configuration argument service must be set for NAPTR");
  // Service is absent in this configuration, and absence alone gives no diagnostic from this
  // function.
  EXPECT_TRUE(ValidateNeededTexts(RecordValue(Config("NAPTR", R"("regexp":"!^.*$!sip:a@b!")"))).empty())
      << "left out, the write's check says it";
  EXPECT_TRUE(ValidateNeededTexts(RecordValue(Config("A", R"("regexp":"")"))).empty()) << "another type";
  // Starts from an empty regexp, which would be refused, and replaces it with an unknown one, so
  // the empty result is due to the replacement.
  tfplugin::value::Value unknown =
      RecordValue(Config("NAPTR", R"("regexp":"")"))
          .WithAttr("regexp", tfplugin::value::Value::Unknown(tfplugin::value::Type::String()));
  EXPECT_TRUE(ValidateNeededTexts(unknown).empty()) << "known only after apply";
}

// Serial 5 is the starting point. Going to 6 gives true and going to 4 gives false. A plan equal
// to its prior record also gives true, so a true result does not prove that anything changed.
TEST(SOAChangeTest, OnlyARisingSerial) {
  const std::string prior = Config(
      "SOA",
      R"("name_server":"ns1.","email_address":"h.","serial":5,"refresh":1,"retry":1,"expiry":1,"nxdomain_ttl":1)");
  const auto log = apiclient::log::Default();
  EXPECT_TRUE(SOAChangeIsSerialOnly(testsupport::Planned(prior, prior), *log));
  EXPECT_TRUE(SOAChangeIsSerialOnly(
      Planned(
          Config(
              "SOA",
              R"("name_server":"ns1.","email_address":"h.","serial":6,"refresh":1,"retry":1,"expiry":1,"nxdomain_ttl":1)"),
          prior),
      *log));
  EXPECT_FALSE(SOAChangeIsSerialOnly(
      Planned(
          Config(
              "SOA",
              R"("name_server":"ns1.","email_address":"h.","serial":4,"refresh":1,"retry":1,"expiry":1,"nxdomain_ttl":1)"),
          prior),
      *log))
      << "a falling serial";
  // The serial stays at 5 while refresh goes from 1 to 2, so the answer here rests on the other
  // field alone.
  EXPECT_FALSE(SOAChangeIsSerialOnly(
      Planned(
          Config(
              "SOA",
              R"("name_server":"ns1.","email_address":"h.","serial":5,"refresh":2,"retry":1,"expiry":1,"nxdomain_ttl":1)"),
          prior),
      *log))
      << "refresh changed";
}

TEST(ResolveTargetsTest, KeepsTheWrittenFormWhereTheFetchedOneMeansTheSame) {
  // The written targets come first and the fetched ones second. The text a b normalizes to the
  // same as "a" "b", so the written form is kept and no difference shows up; "c" has no written
  // counterpart and is returned as fetched. The result follows the fetched list in length and
  // order.
  Result<std::vector<std::string>> got = ResolveTargets({"a b"}, {R"("a" "b")", R"("c")"}, NormalizeTarget);
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(*got, (std::vector<std::string>{"a b", R"("c")"}));
  // The written text has 300 characters, more than the 255 bytes that one DNS character-string can
  // hold. The failure is passed back as an error in the Result, so callers must test ok() before
  // reading the list.
  Result<std::vector<std::string>> bad = ResolveTargets({std::string(300, 'x')}, {"x"}, NormalizeTarget);
  EXPECT_FALSE(bad.ok());
}

}  // namespace
}  // namespace tivrak::provider::products::dns
