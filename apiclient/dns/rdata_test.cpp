// The RDATA parser and normaliser, one row per record type and case.
#include "apiclient/dns/rdata.h"

#include <gtest/gtest.h>

#include "base/text.h"

namespace tivrak::apiclient::dns {
namespace {

// key=value in key order: texts quoted, integers bare, lists in brackets; the difference
// between 7 and "7" shows.
std::string Render(const ParsedRdata& m) {
  // The map iterates in key order, so the same fields give the same string whatever order they
  // were set in. An empty map gives an empty string, which lets the "no texts" row tell no fields
  // at all from a target list that is present but empty.
  std::string out;
  for (const auto& [k, v] : m) {
    // The blank goes before every field except the first. Testing `out` is enough for that,
    // because each field adds at least its equals sign.
    if (!out.empty()) out += ' ';
    out += k + "=";
    // The last branch takes whatever remains of the variant's three alternatives. A fourth
    // alternative in RdataValue would end up there and make std::get throw
    // std::bad_variant_access, so it would need a branch of its own.
    if (const auto* s = std::get_if<std::string>(&v)) {
      out += Quote(*s);
    } else if (const auto* n = std::get_if<int64_t>(&v)) {
      out += std::to_string(*n);
    } else {
      // Elements are quoted before they are joined, so a target with blanks inside stays
      // recognisable as one element: the texts a b and c show as ["a b" "c"]. An empty list shows
      // as [].
      std::vector<std::string> quoted;
      for (const std::string& t : std::get<std::vector<std::string>>(v)) quoted.push_back(Quote(t));
      out += "[" + Join(quoted, " ") + "]";
    }
  }
  return out;
}

// One row of the table: `rdata` is parsed as `type`, and `want` is compared as a whole string.
// Only rows that expect an error write the last member; the others rely on its default.
struct ParseCase {
  std::string name, type;
  std::vector<std::string> rdata;
  std::string want;  // Render of the map, or the error text
  bool fails = false;
};

// Runs RdataFields on every row and compares either the rendered map or the full error text.
// Because the map is rendered whole, a field too many fails a row just as a missing one does.
TEST(RdataTest, ParsesEachTypeIntoItsFields) {
  // Some rows turn on their numbers. The second SRV text writes its priority as 010, which equals
  // 10 once read as an integer, so the two texts still share their fields. The serial 4294967296
  // is 2 to the power 32, one more than 32 bits hold. In the LOC row with extra parts, 0.125 is
  // exact in binary and its tie goes to the even digit, 0.12, while 1.005 in single precision lies
  // just below the tie and gives 1.00; the 9 is the thirteenth part and is dropped.
  const std::vector<ParseCase> cases = {
      {"no texts", "SOA", {}, ""},
      {"AAAA in full, IPv4 mapped",
       "AAAA",
       {"2001:db8::1", "192.0.2.1"},
       R"(target=["2001:0db8:0000:0000:0000:0000:0000:0001" "0000:0000:0000:0000:0000:ffff:c000:0201"])"},
      {"AAAA that is no address",
       "AAAA",
       {"fe80::1%eth0"},
       R"(invalid rdata: AAAA "fe80::1%eth0": "fe80::1%eth0" is not an IP address)",
       true},
      {"AFSDB subtype of the first, every target",
       "AFSDB",
       {"1 afs1.example.com.", "2 afs2.example.com."},
       R"(subtype=1 target=["afs1.example.com." "afs2.example.com."])"},
      {"AFSDB without a target",
       "AFSDB",
       {"1 afs1.example.com.", "1"},
       R"(invalid rdata: AFSDB "1": 1 parts, want at least 2)",
       true},
      {"CERT mnemonic",
       "CERT",
       {"PKIX 12 8 MIIBase64=="},
       R"(algorithm=8 certificate="MIIBase64==" keytag=12 target=[] type_mnemonic="PKIX")"},
      {"CERT number",
       "CERT",
       {"1 12 8 MIIBase64=="},
       R"(algorithm=8 certificate="MIIBase64==" keytag=12 target=[] type_value=1)"},
      {"DNSKEY key in chunks",
       "DNSKEY",
       {"257 3 8 AwEAAa bbbb"},
       R"(algorithm=8 flags=257 key="AwEAAa bbbb" protocol=3 target=[])"},
      {"DNSKEY without key", "DNSKEY", {"256 3 13"}, R"(algorithm=13 flags=256 key="" protocol=3 target=[])"},
      {"DS",
       "DS",
       {"12345 8 2 ABCD EF01"},
       R"(algorithm=8 digest="ABCD EF01" digest_type=2 keytag=12345 target=[])"},
      {"DS keytag that is no number",
       "DS",
       {"x 8 2 ABCD"},
       R"(invalid rdata: DS "x 8 2 ABCD": keytag: "x" is not a whole number)",
       true},
      {"HINFO quoted words with blanks",
       "HINFO",
       {R"("PC Intel" "Linux 6")"},
       R"(hardware="\"PC Intel\"" software="\"Linux 6\"" target=[])"},
      {"HINFO one word", "HINFO", {"PC"}, "target=[]"},
      {"HTTPS with parameters",
       "HTTPS",
       {"1 . alpn=h2 ipv4hint=192.0.2.1"},
       R"(svc_params="alpn=h2 ipv4hint=192.0.2.1" svc_priority=1 target=[] target_name=".")"},
      {"SVCB without parameters",
       "SVCB",
       {"0 svc.example.com."},
       R"(svc_priority=0 target=[] target_name="svc.example.com.")"},
      {"SVCB priority that is no number",
       "SVCB",
       {"high svc.example.com."},
       R"(invalid rdata: SVCB "high svc.example.com.": svc_priority: "high" is not a whole number)",
       true},
      {"LOC padded",
       "LOC",
       {"52 22 23 N 4 53 32 E -2m 1m 500m 10m", "52 22 23.000 N 4 53 32.000 E -2.00m 0.00m 0.00m 0.00m"},
       R"(target=["52 22 23 N 4 53 32 E -2.00m 1.00m 500.00m 10.00m" "52 22 23.000 N 4 53 32.000 E -2.00m 0.00m 0.00m 0.00m"])"},
      {"LOC in single precision, ties to even, extra parts dropped",
       "LOC",
       {"1 2 3 N 4 5 6 E 0.125m 1.005m 7 8 9"},
       R"(target=["1 2 3 N 4 5 6 E 0.12m 1.00m 7.00m 8.00m"])"},
      {"LOC measurement that is no number",
       "LOC",
       {"1 2 3 N 4 5 6 E abc 1m 1m 1m"},
       R"(invalid rdata: LOC "1 2 3 N 4 5 6 E abc 1m 1m 1m": altitude "abc" is not a number)",
       true},
      {"LOC with 11 parts",
       "LOC",
       {"1 2 3 N 4 5 6 E 1m 1m 1m"},
       R"(invalid rdata: LOC "1 2 3 N 4 5 6 E 1m 1m 1m": 11 parts, want at least 12)",
       true},
      {"NAPTR",
       "NAPTR",
       {R"(100 10 "U" "E2U+sip" "!^.*$!sip:info@example.com!" .)"},
       R"(flagsnaptr="\"U\"" order=100 preference=10 regexp="\"!^.*$!sip:info@example.com!\"" replacement="." )"
       R"(service="\"E2U+sip\"" target=[])"},
      {"NSEC3 keeps every type of the bitmaps",
       "NSEC3",
       {"1 0 10 AABB 2vptu5timamqttgl4luu9kg21e0aor3s A RRSIG"},
       R"(algorithm=1 flags=0 iterations=10 next_hashed_owner_name="2vptu5timamqttgl4luu9kg21e0aor3s" salt="AABB" )"
       R"(target=[] type_bitmaps="A RRSIG")"},
      {"NSEC3PARAM",
       "NSEC3PARAM",
       {"1 0 10 AABB"},
       R"(algorithm=1 flags=0 iterations=10 salt="AABB" target=[])"},
      {"RP",
       "RP",
       {R"(admin\ team.example.com. txt.example.com.)"},
       R"(mailbox="admin\\ team.example.com." target=[] txt="txt.example.com.")"},
      {"RRSIG signature in chunks",
       "RRSIG",
       {"A 8 3 86400 20240101000000 20231201000000 12345 example.com. abc def ghi"},
       R"(algorithm=8 expiration="20240101000000" inception="20231201000000" keytag=12345 labels=3 original_ttl=86400 )"
       R"(signature="abc def ghi" signer="example.com." target=[] type_covered="A")"},
      {"SOA",
       "SOA",
       {"ns1.example.net. hostmaster.example.com. 7 360 60 600 300"},
       R"(email_address="hostmaster.example.com." expiry=600 name_server="ns1.example.net." nxdomain_ttl=300 )"
       R"(refresh=360 retry=60 serial=7 target=[])"},
      {"SOA serial past 32 bits",
       "SOA",
       {"ns1. h. 4294967296 1 2 3 4"},
       R"(email_address="h." expiry=3 name_server="ns1." nxdomain_ttl=4 refresh=1 retry=2 serial=4294967296 target=[])"},
      {"SOA serial that is no number",
       "SOA",
       {"ns1. h. seven 1 2 3 4"},
       R"(invalid rdata: SOA "ns1. h. seven 1 2 3 4": serial: "seven" is not a whole number)",
       true},
      {"SOA short",
       "SOA",
       {"ns1. h. 7 1 2 3"},
       R"(invalid rdata: SOA "ns1. h. 7 1 2 3": 6 parts, want at least 7)",
       true},
      {"SPF as written", "SPF", {R"("v=spf1 -all")"}, R"(target=["\"v=spf1 -all\""])"},
      {"SRV sharing priority, weight and port",
       "SRV",
       {"10 5 443 a.example.com.", "010 5 443 b.example.com."},
       R"(port=443 priority=10 target=["a.example.com." "b.example.com."] weight=5)"},
      {"SRV weights differ",
       "SRV",
       {"10 5 443 a.example.com.", "10 6 443 b.example.com."},
       R"(target=["10 5 443 a.example.com." "10 6 443 b.example.com."])"},
      {"SRV port that is no number",
       "SRV",
       {"10 5 https a.example.com."},
       R"(invalid rdata: SRV "10 5 https a.example.com.": port: "https" is not a whole number)",
       true},
      {"SSHFP",
       "SSHFP",
       {"1 2 abcdef01"},
       R"(algorithm=1 fingerprint="abcdef01" fingerprint_type=2 target=[])"},
      {"TIVRAKTLC",
       "TIVRAKTLC",
       {"DUAL www.example.com."},
       R"(answer_type="DUAL" dns_name="www.example.com." target=[])"},
      {"TLSA", "TLSA", {"3 1 1 abcd"}, R"(certificate="abcd" match_type=1 selector=1 target=[] usage=3)"},
      {"TXT with quotes and escapes",
       "TXT",
       {R"("v=DKIM1; k=rsa" "p=\"x\"")"},
       R"(target=["\"v=DKIM1; k=rsa\" \"p=\\\"x\\\"\""])"},
      {"MX has no row", "MX", {"10 mx.example.com."}, R"(target=["10 mx.example.com."])"},
      {"types are exact case", "soa", {"ns1. h. 7 1 2 3 4"}, R"(target=["ns1. h. 7 1 2 3 4"])"},
  };
  for (const ParseCase& c : cases) {
    // Names the row in any failure message below, since all rows share the same assertion lines.
    SCOPED_TRACE(c.name);
    Result<ParsedRdata> got = RdataFields(c.type, c.rdata);
    if (c.fails) {
      // The text after the assertion is evaluated only when the assertion fails, that is when
      // `got` holds a map, so the dereference never meets an error. A failed ASSERT also leaves
      // the whole test, so later rows do not run; a failed EXPECT lets them go on.
      ASSERT_FALSE(got.ok()) << Render(*got);
      EXPECT_EQ(got.error().Message(), c.want);
      // The message comparison alone would also accept an error that merely spells the same words.
      // This one requires that callers can recognise it by the sentinel.
      EXPECT_TRUE(Is(got.error(), ErrInvalidRdata));
    } else {
      ASSERT_TRUE(got.ok()) << got.error();
      EXPECT_EQ(Render(*got), c.want);
    }
  }
}

// Runs NormalizeRdata on types it rewrites and on types it must leave alone. The lower-case aaaa
// row holds an address that would be expanded under AAAA and expects it back untouched, which pins
// the exact-case match of type names.
TEST(RdataTest, NormalisesLocAndAAAAOnly) {
  struct C {
    std::string type;
    std::vector<std::string> in, want;
  };
  const std::vector<C> cases = {
      {"AAAA",
       {"::ffff:192.0.2.1", "2001:DB8::A"},
       {"0000:0000:0000:0000:0000:ffff:c000:0201", "2001:0db8:0000:0000:0000:0000:0000:000a"}},
      {"LOC", {"52 22 23 N 4 53 32 E -2m 1m 500m 10m"}, {"52 22 23 N 4 53 32 E -2.00m 1.00m 500.00m 10.00m"}},
      {"MX", {"10 mx.example.com"}, {"10 mx.example.com"}},
      {"SRV", {"10 5 443 a.example.com."}, {"10 5 443 a.example.com."}},
      {"aaaa", {"2001:db8::1"}, {"2001:db8::1"}},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.type);
    Result<std::vector<std::string>> got = NormalizeRdata(c.type, c.in);
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(*got, c.want);
  }
  // Eight parts of coordinates and three measurements make 11, one short of the twelve a LOC text
  // needs, so normalising has to fail here instead of filling in a value.
  EXPECT_TRUE(Is(NormalizeRdata("LOC", {"1 2 3 N 4 5 6 E 1m 1m 1m"}).error(), ErrInvalidRdata));
}

// Covers the tokenizer by itself: a quoted blank and an escaped blank do not split, an escaped
// quote does not end a quoted token, and bytes outside ASCII pass through unchanged.
TEST(RdataTest, SplitsAtUnquotedBlanksKeepingQuotesAndEscapes) {
  struct C {
    std::string in;
    std::vector<std::string> want;
  };
  // In the row with tabs, the tab and two blanks between a and b count as one separator, and the
  // tab at the end adds no empty token, so two tokens come out. The empty text gives an empty
  // list, not a list with one empty token.
  const std::vector<C> cases = {
      {R"("a b" c)", {R"("a b")", "c"}},         {"a \t  b\t", {"a", "b"}},
      {R"(a\ b c)", {R"(a\ b)", "c"}},           {R"("say \"hi there\"" x)", {R"("say \"hi there\"")", "x"}},
      {"\"ünï cödé\" z", {"\"ünï cödé\"", "z"}}, {"", {}},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(SplitRdataFields(c.in), c.want);
  }
}

// The record resource builds RDATA from these rows: every field has a name, only the last field
// of a row may take the rest of the text, and a text read into fields has every field that is not
// the rest (none is left out silently).
TEST(RdataTest, EveryRowIsWellFormed) {
  for (const RdataType& t : RdataTypes()) {
    SCOPED_TRACE(std::string(t.type));
    // Compares addresses, not contents: the lookup has to return this very row of the table. Two
    // rows with the same type would fail here, because the lookup can return only one of them for
    // that name.
    EXPECT_EQ(FindRdataType(t.type), &t);
    if (t.shape == RdataShape::kFields) {
      // The emptiness test has to come first, since back() on an empty span is undefined.
      const bool rest = !t.fields.empty() && t.fields.back().kind == RdataKind::kRest;
      // A rest field may be empty, so it does not count towards the minimum: four fields ending in
      // a rest need at least 3 parts, seven plain fields need 7. The subtraction cannot wrap below
      // zero, because `rest` is true only when there is a field.
      EXPECT_GE(t.min_parts, t.fields.size() - (rest ? 1 : 0));
    }
    for (size_t i = 0; i < t.fields.size(); ++i) {
      EXPECT_FALSE(t.fields[i].key.empty());
      if (t.fields[i].kind == RdataKind::kRest) {
        // A rest field swallows every later part, so a field placed after it could never receive
        // one.
        EXPECT_EQ(i + 1, t.fields.size());
      }
      // Checks both directions: a kCertType field must name its second attribute, and a field of
      // another kind must not carry one.
      EXPECT_EQ(t.fields[i].kind == RdataKind::kCertType, !t.fields[i].alt_key.empty());
    }
  }
  // A missing row is a valid answer, not an error: it is what makes MX texts get copied as they
  // are.
  EXPECT_EQ(FindRdataType("MX"), nullptr);
}

}  // namespace
}  // namespace tivrak::apiclient::dns
