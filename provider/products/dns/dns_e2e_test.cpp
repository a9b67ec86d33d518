// The DNS types under the test driver, against the fake platform's model of the DNS API. Every
// flow runs on an in-process provider (with short fixed waits), the binary flow also through the
// plug-in binary (with the real ones); each apply is followed by a plan that must be empty.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "provider/products/dns/dns.h"
#include "provider/products/dns/testsupport/fake_dns.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::dns {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using testsupport::FakeDNS;
using testsupport::RecordSet;
using Texts = std::vector<std::string>;

// The zone that SetUp puts on the fake platform. Rec writes the same name as a literal into its
// JSON, so the two have to change together.
constexpr const char* kZone = "example.com";
// The address follows from the label "z", which ZoneConfig and the other zone configurations in
// these tests use for their zone.
constexpr const char* kZoneAddr = "tivrak_dns_zone.z";

// Replaces all five fixed waits of SubproviderConfig by 1 ms or 10 ms. With the defaults a primary
// zone's create would wait whole seconds around its change list, and a deletion would be polled at
// intervals of 5 s.
SubproviderConfig Fast() {
  SubproviderConfig c;
  c.zone.post_create_change_list_wait = c.zone.pre_submit_change_list_wait = std::chrono::milliseconds(1);
  c.zone.check_deletion_status_interval = std::chrono::milliseconds(10);
  c.record.conflict_retry_interval = std::chrono::milliseconds(1);
  c.record.soa_serial_retry_interval = std::chrono::milliseconds(1);
  return c;
}

// Gives a test its own provider and a fake DNS API that starts with one zone, kZone. Sent and
// Writes look at the requests the platform received, while Published looks at what the fake holds
// afterwards, so a test can tell what was asked for from what came of it.
class DNSE2E : public tivrak::testing::producte2e::ProductE2E {
 protected:
  DNSE2E() : ProductE2E({NewSubprovider(Fast())}) {}
  void SetUp() override {
    ProductE2E::SetUp();
    // A skip raised in the base SetUp leaves that function only, so it is checked again here. api_
    // then stays null, which is harmless because GoogleTest does not run the body of a skipped
    // test.
    if (IsSkipped()) return;
    api_ = std::make_unique<FakeDNS>(fp_);
    api_->AddZone(kZone);
  }

  // The RDATA of the last write of a record set.
  Texts Sent(const std::string& name, const std::string& type) {
    // The path is compared whole, so a write to another type of the same name, or to the zone's
    // "/recordsets" path, does not match.
    const std::string path =
        std::string("/config-dns/v2/zones/") + kZone + "/names/" + name + "/types/" + type;
    auto reqs = fp_.Requests();
    // Walks from the newest request back, so after a retry the last attempt is the one returned.
    // The platform's reply plays no part: a write that was refused counts as sent too.
    for (auto r = reqs.rbegin(); r != reqs.rend(); ++r) {
      if (r->path == path && (r->method == "POST" || r->method == "PUT"))
        return json::parse(r->body).at("rdata");
    }
    // With no matching write the result is an empty list, which a comparison with the expected
    // records then shows as a failure.
    return {};
  }
  // Counts the requests on single record sets that are not reads: deletes count, and so do
  // attempts the platform refuses. Calls that create zones or handle change lists have no
  // "/names/" in their path and are left out.
  size_t Writes() {
    size_t n = 0;
    for (const auto& r : fp_.Requests())
      n += r.method != "GET" && r.path.find("/names/") != std::string::npos;
    return n;
  }
  // A set that does not exist and a set without records both give an empty list. A test that must
  // tell them apart asks GetRecordSet itself.
  Texts Published(const std::string& name, const std::string& type) {
    auto s = api_->GetRecordSet(kZone, name, type);
    return s ? s->rdata : Texts{};
  }

  // Made in SetUp on top of fp_, which belongs to a base class. Members of the derived class are
  // destroyed before the base, so the fake is gone before the platform it was built on.
  std::unique_ptr<FakeDNS> api_;
};

// Turns text into a JSON string with its quotes and escapes. kLong needs this, as it has quotation
// marks of its own: the text "a" with its marks becomes "\"a\"".
std::string Quoted(const std::string& s) { return json(s).dump(); }

// One tivrak_dns_record named `key`, for owner name `name`.
std::string Rec(const std::string& key, const std::string& name, const std::string& type, int ttl,
                const std::string& fields) {
  // Yields one member, `"key":{...}`, without outer braces, for Records to join. `fields` is raw
  // JSON without a leading comma, which is added here when it is not empty; `type` goes in
  // unescaped, so it has to be a plain word.
  return Quoted(key) + R"(:{"zone":"example.com","name":)" + Quoted(name) + R"(,"recordtype":")" + type +
         R"(","ttl":)" + std::to_string(ttl) + (fields.empty() ? "" : "," + fields) + "}";
}

// Joins the members with commas and closes the three objects opened before them. Two members with
// one key would be a duplicate JSON key, so the keys in a list have to differ.
std::string Records(const std::vector<std::string>& recs) {
  std::string body;
  for (const auto& r : recs) body += (body.empty() ? "" : ",") + r;
  return R"({"provider":{"tivrak":{}},"resource":{"tivrak_dns_record":{)" + body + "}}}";
}

std::string Targets(const Texts& t) { return R"("target":)" + json(t).dump(); }

// The summary has to match as a whole; a part of it is not enough.
bool Warned(const tfdriver::RunResult& r, const std::string& summary) {
  for (const auto& w : r.Warnings()) {
    if (w.summary == summary) return true;
  }
  return false;
}

// ---- records ----

const std::string kDKIM = "v=DKIM1; k=rsa; p=MIGfMA0GCSqGSIb3DQEBAQUAA4GNADCBiQKBgQC";
// Two quoted strings of 250 and 100 bytes: 350 in all, above the limit of 255 for one
// character-string, yet each part is below it.
const std::string kLong = "\"" + std::string(250, 'a') + "\" \"" + std::string(100, 'b') + "\"";

// Seven record sets over several names, with `ttl` shared by all and `a_target` used by the first
// alone. Changing the TTL therefore touches all seven, while changing the address alters the data
// of one. Some targets lack the closing dot or the quotes on purpose, to show what the provider
// adds.
std::string Mixed(int ttl, const std::string& a_target) {
  return Records({
      Rec("a", "www.example.com", "A", ttl, Targets({a_target, "10.0.0.2"})),
      Rec("aaaa", "www.example.com", "AAAA", ttl, Targets({"2001:db8::1"})),
      Rec("cname", "alias.example.com", "CNAME", ttl, Targets({"www.example.com"})),
      Rec("mx", "example.com", "MX", ttl,
          R"("priority":10,"priority_increment":10,)" + Targets({"mx1.example.com", "mx2.example.com."})),
      Rec("txt", "example.com", "TXT", ttl, Targets({kDKIM, kLong, "v=spf1 include:_spf.example.net ~all"})),
      Rec("srv", "_sip._tcp.example.com", "SRV", ttl,
          R"("priority":10,"weight":5,"port":5060,)" + Targets({"sip.example.com"})),
      Rec("caa", "example.com", "CAA", ttl,
          Targets({"0 issue ca.example.net", "0 iodef \"mailto:sec@example.com\""})),
  });
}

TIVRAK_PRODUCT_E2E_BINARY_FLOW(DNSE2E, RecordSetsOfEachKindAreWrittenExactlyAndPlanNothingAfterwards) {
  auto d = NewDriver();
  const std::string cfg = Mixed(300, "9.0.0.1");
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);

  EXPECT_EQ(Sent("www.example.com", "A"), (Texts{"10.0.0.2", "9.0.0.1"}));
  // The address is sent with all eight groups written out, while the fake publishes the short
  // form. The empty plan above shows that the two count as the same value.
  EXPECT_EQ(Sent("www.example.com", "AAAA"), (Texts{"2001:0db8:0000:0000:0000:0000:0000:0001"}));
  EXPECT_EQ(Sent("alias.example.com", "CNAME"), (Texts{"www.example.com."}));
  // Preferences are counted up from `priority` in steps of `priority_increment`: mx1 gets 10 and
  // mx2 gets 10 + 10 = 20. The missing closing dot of mx1 is added and the one mx2 already has is
  // not doubled.
  EXPECT_EQ(Sent("example.com", "MX"), (Texts{"10 mx1.example.com.", "20 mx2.example.com."}));
  // Semicolons are text: the DKIM value is sent whole, and strings over 255 bytes in all stay
  // as written.
  EXPECT_EQ(Sent("example.com", "TXT"),
            (Texts{R"("v=DKIM1;" "k=rsa;" "p=MIGfMA0GCSqGSIb3DQEBAQUAA4GNADCBiQKBgQC")", kLong,
                   R"("v=spf1" "include:_spf.example.net" "~all")"}));
  // The separate fields come first, in the order priority, weight, port, and then the target with
  // its closing dot.
  EXPECT_EQ(Sent("_sip._tcp.example.com", "SRV"), (Texts{"10 5 5060 sip.example.com."}));
  // The bare value ca.example.net gains quotes, and the mailto value keeps the ones it has. The
  // order is by text again, so "iodef" precedes "issue" although it was written second.
  EXPECT_EQ(Sent("example.com", "CAA"),
            (Texts{R"(0 iodef "mailto:sec@example.com")", R"(0 issue "ca.example.net")"}));
  EXPECT_EQ(Published("www.example.com", "AAAA"), (Texts{"2001:db8::1"})) << "the platform's own form";

  const auto& rec = "tivrak_dns_record.a";
  EXPECT_EQ(d->StateString(rec, "id"), "example.com#www.example.com#A");
  EXPECT_EQ(d->StateString(rec, "record_sha").size(), 40u);
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  ExpectEmptyPlan(*d, cfg);

  // Targets and TTL change in place.
  const std::string changed = Mixed(600, "9.0.0.3");
  auto updated = d->Apply(changed);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  // This loop would pass on an empty list of changes, so the count after it is needed too: seven
  // sets, all updated because the shared TTL went from 300 to 600.
  for (const auto& c : updated.changes()) EXPECT_EQ(c.action, tfdriver::Action::kUpdate) << c.address;
  EXPECT_EQ(updated.changes().size(), 7u);
  EXPECT_EQ(Sent("www.example.com", "A"), (Texts{"10.0.0.2", "9.0.0.3"}));
  EXPECT_EQ(api_->GetRecordSet(kZone, "example.com", "TXT")->ttl, 600);
  ExpectEmptyPlan(*d, changed);

  // The zone held no record sets before the apply, so a count of zero means that the destroy
  // removed all seven.
  auto destroyed = d->Destroy(changed);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_EQ(api_->RecordSetCount(kZone), 0u);
  ExpectSigned();
}

// A name the platform answers with its closing dot is the name written without one: the state
// keeps the form written, so a refresh finds nothing changed, with or without the dot.
TEST_P(DNSE2E, ARefreshKeepsTheWrittenFormOfANameItReadsWithItsDot) {
  // One target is written without the closing dot and one with it. Both name the same kind of
  // value to the platform, which answers with the dot in either case.
  const std::string cfg = Records({
      Rec("cname", "alias.example.com", "CNAME", 300, Targets({"www.example.com"})),
      Rec("ptr", "ptr.example.com", "PTR", 300, Targets({"host.example.com."})),
  });
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(cfg).ok());
  EXPECT_EQ(Published("alias.example.com", "CNAME"), (Texts{"www.example.com."}));
  const struct {
    const char* address;
    const char* written;
  } cases[] = {{"tivrak_dns_record.cname", "www.example.com"}, {"tivrak_dns_record.ptr", "host.example.com."}};
  // The second refresh starts from the state the first one wrote. A form that survived one read
  // and changed at the next would be caught by this second round.
  for (int i = 0; i < 2; ++i) {
    auto refreshed = d->Refresh(cfg);
    ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
    for (const auto& c : cases) EXPECT_EQ(d->StateString(c.address, "target[0]"), c.written) << c.address;
  }
  ExpectEmptyPlan(*d, cfg);
}

TEST_P(DNSE2E, ChangesOfIdentityReplaceAndTTLDriftShows) {
  auto d = NewDriver();
  const std::string cfg = Records({Rec("a", "www.example.com", "A", 300, Targets({"192.0.2.1"}))});
  ASSERT_TRUE(d->Apply(cfg).ok());
  auto renamed = d->Plan(Records({Rec("a", "api.example.com", "A", 300, Targets({"192.0.2.1"}))}));
  ASSERT_TRUE(renamed.ok()) << renamed.Report();
  ASSERT_NE(renamed.FindChange("tivrak_dns_record.a"), nullptr);
  // The owner name is part of the record set's identity, so api.example.com cannot be reached by
  // an update: the old set is deleted and a new one made.
  EXPECT_EQ(renamed.FindChange("tivrak_dns_record.a")->action, tfdriver::Action::kDeleteThenCreate);

  // A TTL changed outside Terraform is a difference the plan shows.
  api_->PutRecordSet(kZone, {"www.example.com", "A", 60, {"192.0.2.1"}});
  // This plan refreshes first, so it reads the TTL of 60 and sets it against the 300 in the
  // configuration. That can be put right in place, hence an update and not a replacement.
  auto drift = d->Plan(cfg);
  ASSERT_TRUE(drift.ok()) << drift.Report();
  ASSERT_NE(drift.FindChange("tivrak_dns_record.a"), nullptr);
  EXPECT_EQ(drift.FindChange("tivrak_dns_record.a")->action, tfdriver::Action::kUpdate);
  ExpectSigned();
}

// The set is on the platform before Terraform knows of it. The create must stop without a write
// and without a state entry, and its message gives the ID in the zone#name#type form that the
// import takes.
TEST_P(DNSE2E, CreateOfAnExistingRecordSetPointsToImport) {
  api_->PutRecordSet(kZone, {"www.example.com", "A", 300, {"203.0.113.7"}});
  auto d = NewDriver();
  auto created = d->Apply(Records({Rec("a", "www.example.com", "A", 300, Targets({"192.0.2.1"}))}));
  EXPECT_TRUE(created.HasError("Recordset exists. Please import.")) << created.Report();
  EXPECT_TRUE(created.HasError(R"(import it with the ID "example.com#www.example.com#A")"))
      << created.Report();
  EXPECT_EQ(Published("www.example.com", "A"), (Texts{"203.0.113.7"})) << "nothing overwritten";
  EXPECT_EQ(Writes(), 0u);
  EXPECT_FALSE(d->StateValue("tivrak_dns_record.a").has_value());
  ExpectSigned();
}

// A new zone holds its SOA and apex NS sets from the start: configuring them takes them over
// (the SOA with the platform's serial raised), while any other set that exists is left alone.
TEST_P(DNSE2E, CreateTakesOverTheZonesOwnSOAAndNSSets) {
  // The serial 2024010101 put here is the base for the one expected below: the provider's write
  // carries 2024010102, and the refresh time moves from 3600 to the configured 7200.
  api_->PutRecordSet(
      kZone, {"example.com", "SOA", 86400, {"a1.tivrak.net. hostmaster.example.com. 2024010101 3600 600 604800 300"}});
  api_->PutRecordSet(kZone, {"example.com", "NS", 86400, {"a1.tivrak.net.", "a2.tivrak.net."}});
  // This NS set has an owner name below the apex, so it does not belong to the sets a create may
  // take over.
  api_->PutRecordSet(kZone, {"sub.example.com", "NS", 300, {"ns.elsewhere.net."}});
  auto d = NewDriver();
  std::vector<std::string> recs = {
      Rec("soa", "example.com", "SOA", 86400,
          R"("name_server":"ns1.example.net.","email_address":"hostmaster.example.com","refresh":7200,)"
          R"("retry":600,"expiry":604800,"nxdomain_ttl":300)"),
      Rec("ns", "example.com", "NS", 86400, Targets({"ns1.example.net.", "ns2.example.net."}))};
  const std::string cfg = Records(recs);
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(Sent("example.com", "SOA"),
            (Texts{"ns1.example.net. hostmaster.example.com. 2024010102 7200 600 604800 300"}));
  EXPECT_EQ(Published("example.com", "NS"), (Texts{"ns1.example.net.", "ns2.example.net."}));
  // The state must hold the serial that was sent, not the one found before, or the empty plan that
  // follows would not hold.
  EXPECT_EQ(d->StateAttr("tivrak_dns_record.soa", "serial")->AsNumber().ToInt64(), 2024010102);
  ExpectEmptyPlan(*d, cfg);

  // A delegation below the apex was made outside Terraform: it is imported, not overwritten.
  recs.push_back(Rec("sub", "sub.example.com", "NS", 300, Targets({"ns1.example.net."})));
  // The SOA and apex NS entries are unchanged from the first apply, so the new delegation is what
  // fails here. Its published record must remain the one from elsewhere.
  auto delegated = d->Apply(Records(recs));
  EXPECT_TRUE(delegated.HasError("Recordset exists. Please import.")) << delegated.Report();
  EXPECT_EQ(Published("sub.example.com", "NS"), (Texts{"ns.elsewhere.net."}));
  ExpectSigned();
}

// The SOA mailbox is written without its closing dot and stored with it; the SOA of a second
// zone that names the same mailbox is planned with the stored form, so its plan holds at apply.
TEST_P(DNSE2E, AReferenceSeesTheStoredSOAMailbox) {
  api_->AddZone("example.net");
  // Shared by the two SOA sets, which then differ in zone, name and the way the mailbox is given.
  const std::string fields =
      R"("name_server":"ns1.example.net.","refresh":7200,"retry":600,"expiry":604800,"nxdomain_ttl":300)";
  // The second set is spelled out by hand because Rec always writes the zone example.com. Its
  // mailbox is a reference, so it is planned after the first set and takes the value from there.
  const std::string cfg =
      Records({Rec("soa", "example.com", "SOA", 86400, R"("email_address":"hostmaster.example.com",)" + fields),
               R"("other":{"zone":"example.net","name":"example.net","recordtype":"SOA","ttl":86400,)"
               R"("email_address":"${tivrak_dns_record.soa.email_address}",)" +
                   fields + "}"});
  auto d = NewDriver();
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  // Unlike a `target` name, which keeps the form written, the mailbox is stored with its dot. The
  // reference must carry that same text, or the value planned for the second set would differ from
  // the one applied.
  EXPECT_EQ(d->StateString("tivrak_dns_record.soa", "email_address"), "hostmaster.example.com.");
  EXPECT_EQ(d->StateString("tivrak_dns_record.other", "email_address"), "hostmaster.example.com.");
  const auto published = api_->GetRecordSet("example.net", "example.net", "SOA");
  ASSERT_TRUE(published.has_value());
  // The spaces on both sides make this a check of the whole field: a missing dot or a doubled one
  // would not match.
  EXPECT_THAT(published->rdata.at(0), HasSubstr(" hostmaster.example.com. "));
  ExpectSigned();
}

// Puts the sets on the platform directly, in forms that differ from the way the configurations
// write them, then imports them one by one. The empty plans show which differences of form the
// provider treats as equal.
TEST_P(DNSE2E, ImportByZoneNameAndTypeThenPlanNothing) {
  // The addresses are held in the reverse of the configuration's order, which must not show in the
  // plan.
  api_->PutRecordSet(kZone, {"www.example.com", "A", 300, {"192.0.2.2", "192.0.2.1"}});
  // Two character-strings here stand against one unquoted text, `v=spf1 -all`, in the
  // configuration: the blank separates the words in the same way.
  api_->PutRecordSet(kZone, {"example.com", "TXT", 300, {R"("v=spf1" "-all")"}});
  api_->PutRecordSet(kZone, {"example.com", "MX", 300, {"10 a.example.com.", "20 b.example.com."}});
  api_->PutRecordSet(kZone, {"_sip._tcp.example.com", "SRV", 300, {"10 5 5060 sip.example.com."}});
  // The digest is in capitals here and in small letters in the configuration, so the empty plan
  // needs a comparison that ignores case.
  api_->PutRecordSet(kZone, {"example.com", "DS", 300, {"123 8 2 ABCDEF"}});
  struct C {
    std::string id, config;
  };
  const std::vector<C> cases = {
      {"example.com#www.example.com#A",
       Rec("r", "www.example.com", "A", 300, Targets({"192.0.2.1", "192.0.2.2"}))},
      {"example.com#example.com#TXT", Rec("r", "example.com", "TXT", 300, Targets({"v=spf1 -all"}))},
      {"example.com#example.com#MX",
       Rec("r", "example.com", "MX", 300, Targets({"10 a.example.com.", "20 b.example.com."}))},
      {"example.com#_sip._tcp.example.com#SRV",
       Rec("r", "_sip._tcp.example.com", "SRV", 300,
           R"("priority":10,"weight":5,"port":5060,)" + Targets({"sip.example.com"}))},
      {"example.com#example.com#DS",
       Rec("r", "example.com", "DS", 300, R"("keytag":123,"algorithm":8,"digest_type":2,"digest":"abcdef")")},
  };
  // The cases share the address tivrak_dns_record.r, so each one gets a new driver with an empty
  // state. An import into a state that already holds the address would not test the same thing.
  for (const C& c : cases) {
    SCOPED_TRACE(c.id);
    auto d = NewDriver();
    const std::string cfg = Records({c.config});
    auto imported = d->Import(cfg, "tivrak_dns_record.r", c.id);
    ASSERT_TRUE(imported.ok()) << imported.Report();
    EXPECT_EQ(d->StateString("tivrak_dns_record.r", "id"), c.id);
    ExpectEmptyPlan(*d, cfg);
  }
  EXPECT_EQ(Writes(), 0u) << "import and refresh only read";

  struct Bad {
    std::string id, text;
  };
  // The first three IDs break the form: one part missing, an empty name, one part too many. The
  // last is well formed but names a set that does not exist, so it gets another message.
  const std::vector<Bad> bad = {
      {"example.com#www.example.com", "invalid ID for Zone Import: example.com#www.example.com"},
      {"example.com##A", "invalid ID for Zone Import: example.com##A"},
      {"a#b#c#d", "invalid ID for Zone Import: a#b#c#d"},
      {"example.com#nothing.example.com#A", "record not found"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.id);
    auto d = NewDriver();
    auto imported = d->Import(Records({cases[0].config}), "tivrak_dns_record.r", b.id);
    EXPECT_TRUE(imported.HasError(b.text)) << imported.Report();
    // A failed import must leave no entry behind, or a later plan would start from a record set
    // that was not read.
    EXPECT_FALSE(d->StateValue("tivrak_dns_record.r").has_value());
  }
  // An imported MX set holds each preference in its target and no `priority`: a configuration of
  // bare exchanges and `priority` plans those two, as the page says.
  {
    auto mx = NewDriver();
    const std::string with_priority =
        Records({Rec("r", "example.com", "MX", 300, R"("priority":10,)" + Targets({"a.example.com.", "b.example.com."}))});
    // The imported targets are "10 a.example.com." and "20 b.example.com.", while the
    // configuration has bare names and a priority of 10. The difference lies in how the preference
    // is expressed.
    ASSERT_TRUE(mx->Import(with_priority, "tivrak_dns_record.r", "example.com#example.com#MX").ok());
    auto plan = mx->Plan(with_priority);
    ASSERT_TRUE(plan.ok()) << plan.Report();
    const tfdriver::Change* c = plan.FindChange("tivrak_dns_record.r");
    ASSERT_NE(c, nullptr) << plan.Report();
    std::vector<std::string> differ;
    // Gathers the attributes whose planned value differs from the present one. Unknown planned
    // values are passed over, since they are settled at apply and cannot be compared yet. The
    // expected list is ordered, so it also relies on "priority" being visited before "target".
    for (const auto& [name, after] : c->after.MapElements()) {
      if (after.IsKnown() && !(after == c->before.GetAttr(name))) differ.push_back(name);
    }
    EXPECT_EQ(differ, (std::vector<std::string>{"priority", "target"})) << plan.Report();
  }

  // A record set without records cannot be imported.
  api_->PutRecordSet(kZone, {"empty.example.com", "A", 300, {}});
  auto d = NewDriver();
  // The set exists but holds nothing, which is a case of its own: the message says that there are
  // no records to import, not that the record was not found.
  auto empty =
      d->Import(Records({cases[0].config}), "tivrak_dns_record.r", "example.com#empty.example.com#A");
  EXPECT_TRUE(empty.HasError("record set example.com#empty.example.com#A has no records to import"))
      << empty.Report();
  ExpectSigned();
}

// Uses an address set and an MX set, so that both are seen to leave the state. The loss is
// reported as a warning and the refresh itself succeeds; an error would block the plan that makes
// the sets again.
TEST_P(DNSE2E, ARecordSetGoneOnThePlatformIsRemovedAtRefresh) {
  auto d = NewDriver();
  const std::string cfg =
      Records({Rec("a", "www.example.com", "A", 300, Targets({"192.0.2.1"})),
               Rec("mx", "example.com", "MX", 300, R"("priority":10,)" + Targets({"mx.example.com"}))});
  ASSERT_TRUE(d->Apply(cfg).ok());
  api_->RemoveRecordSet(kZone, "www.example.com", "A");
  api_->RemoveRecordSet(kZone, "example.com", "MX");
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "DNS record set not found")) << refreshed.Report();
  EXPECT_FALSE(d->StateValue("tivrak_dns_record.a").has_value());
  EXPECT_FALSE(d->StateValue("tivrak_dns_record.mx").has_value());
  auto plan = d->Plan(cfg);
  ASSERT_TRUE(plan.ok()) << plan.Report();
  EXPECT_EQ(plan.FindChange("tivrak_dns_record.a")->action, tfdriver::Action::kCreate);
  // The create finds nothing on the platform any more, so it does not end in the "Recordset
  // exists" refusal, and the address is published again.
  auto again = d->Apply(cfg);
  ASSERT_TRUE(again.ok()) << again.Report();
  EXPECT_EQ(Published("www.example.com", "A"), (Texts{"192.0.2.1"}));
  ExpectSigned();
}

// MX exchanges that Terraform does not manage stay published; one removed from the configuration
// leaves the published set, also when the state holds it without its closing dot.
TEST_P(DNSE2E, MXMergesWithPublishedExchanges) {
  api_->PutRecordSet(kZone, {"example.com", "MX", 300, {"10 a.example.com.", "20 b.example.com."}});
  auto d = NewDriver();
  // The names are written without their closing dots while the import stores what the platform
  // holds, with them. The plan below must treat both as the same exchanges.
  const std::string both =
      Records({Rec("mx", "example.com", "MX", 300, Targets({"10 a.example.com", "20 b.example.com"}))});
  ASSERT_TRUE(d->Import(both, "tivrak_dns_record.mx", "example.com#example.com#MX").ok());
  ExpectEmptyPlan(*d, both);
  auto kept = d->Apply(both);
  ASSERT_TRUE(kept.ok()) << kept.Report();

  // Another exchange is published outside Terraform, then b is dropped from the configuration.
  api_->PutRecordSet(
      kZone, {"example.com", "MX", 300, {"10 a.example.com.", "20 b.example.com.", "30 c.example.net."}});
  const std::string only_a = Records({Rec("mx", "example.com", "MX", 300, Targets({"10 a.example.com"}))});
  tfdriver::PlanOptions no_refresh;
  // Without a refresh the state still lists a and b, so the exchange c is known to the platform
  // alone when the apply starts.
  no_refresh.refresh = false;
  auto dropped = d->Apply(only_a, no_refresh);
  ASSERT_TRUE(dropped.ok()) << dropped.Report();
  // Of the published a, b and c, the exchange b was in the state but is no longer configured, so
  // it goes. c was in neither, so it stays, and a is configured still. A plain overwrite with the
  // configuration would have lost c.
  EXPECT_EQ(Published("example.com", "MX"), (Texts{"10 a.example.com.", "30 c.example.net."}));
  // c is still published next to a, and that must not count as a difference for a configuration
  // that names a alone.
  ExpectEmptyPlan(*d, only_a);
  ExpectSigned();
}

TEST_P(DNSE2E, ConflictsAreRetriedAndAFailingDeleteKeepsTheRecordSet) {
  auto d = NewDriver();
  const std::string cfg = Records({Rec("a", "www.example.com", "A", 300, Targets({"192.0.2.1"}))});
  // Two refused attempts and one that gets through make the three writes counted below.
  api_->ConflictNextWrites(2);
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(Published("www.example.com", "A"), (Texts{"192.0.2.1"}));
  EXPECT_EQ(Writes(), 3u) << "two conflicts, then the write";

  // Six conflicts use up the whole allowance of a single delete, so the destroy reports the
  // conflict. With the three writes of the create the total comes to 3 + 6 = 9.
  api_->ConflictNextWrites(6);
  auto refused = d->Destroy(cfg);
  EXPECT_TRUE(refused.HasError("Title: Conflict")) << refused.Report();
  // The set is still on the platform, so it has to remain in the state for the next destroy to
  // find it.
  EXPECT_TRUE(d->StateValue("tivrak_dns_record.a").has_value());
  EXPECT_EQ(Writes(), 9u) << "six attempts at most";
  // The six conflicts are spent, so the same destroy now gets through.
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  ExpectSigned();
}

TEST_P(DNSE2E, ACreateWhoseReadFailsKeepsTheRecordSetTainted) {
  const std::string path = "/config-dns/v2/zones/example.com/names/www.example.com/types/A";
  // The two replies are for two different reads. The 404 answers the look-up before the write, so
  // the create goes ahead; the 500 answers the read after the write, when the set already exists.
  fp_.Expect("GET", path).Reply(404, R"({"title":"Not Found"})").Times(1);
  fp_.Expect("GET", path).Reply(500, R"({"title":"Internal Server Error"})").Times(1);
  auto d = NewDriver();
  const std::string cfg = Records({Rec("a", "www.example.com", "A", 300, Targets({"192.0.2.1"}))});
  auto created = d->Apply(cfg);
  EXPECT_TRUE(created.HasError("Recordset read failure")) << created.Report();
  ASSERT_NE(d->state().Find("tivrak_dns_record.a"), nullptr) << "the record set exists on the platform";
  // Tainted means that the entry is kept but not relied on, which is why the plan below replaces
  // the set. Dropping it would leave a published set that Terraform does not know.
  EXPECT_TRUE(d->state().Find("tivrak_dns_record.a")->tainted);
  auto plan = d->Plan(cfg);
  EXPECT_EQ(plan.FindChange("tivrak_dns_record.a")->action, tfdriver::Action::kDeleteThenCreate)
      << plan.Report();
  ExpectSigned();
}

// The record set was written, but the read right after does not find it yet: the apply fails and
// keeps it, tainted; the next apply replaces it and a destroy leaves nothing.
TEST_P(DNSE2E, ARecordSetNotShownRightAfterItsCreateStaysInState) {
  const std::string path = "/config-dns/v2/zones/example.com/names/www.example.com/types/A";
  // The look-up before the write finds nothing, as for any new record set, and so does the read after.
  fp_.Expect("GET", path).Reply(404, R"({"title":"Not Found","status":404})").Times(2);
  // The two 404 replies are used up within the first apply. Later reads reach the fake's own
  // model, so the second apply sees the set and can delete it before making it anew.
  auto d = NewDriver();
  const std::string cfg = Records({Rec("a", "www.example.com", "A", 300, Targets({"192.0.2.1"}))});
  auto created = d->Apply(cfg);
  EXPECT_TRUE(created.HasError("DNS record set not found")) << created.Report();
  ASSERT_NE(d->state().Find("tivrak_dns_record.a"), nullptr) << "the record set made is never orphaned";
  EXPECT_TRUE(d->state().Find("tivrak_dns_record.a")->tainted);
  EXPECT_EQ(Published("www.example.com", "A"), (Texts{"192.0.2.1"}));

  auto replaced = d->Apply(cfg);
  ASSERT_TRUE(replaced.ok()) << replaced.Report();
  EXPECT_EQ(replaced.FindChange("tivrak_dns_record.a")->action, tfdriver::Action::kDeleteThenCreate);
  ExpectEmptyPlan(*d, cfg);
  ASSERT_TRUE(d->Destroy(cfg).ok());
  // Checks the platform itself and not the state, since the point is that no set is left behind
  // after the failure and the replacement.
  EXPECT_FALSE(api_->GetRecordSet(kZone, "www.example.com", "A").has_value());
  ExpectSigned();
}

TEST_P(DNSE2E, SOASerialsRiseAndARefusedSerialIsRaisedAgain) {
  auto d = NewDriver();
  // Changes the refresh time and nothing else, so a new serial in the result comes from the
  // provider and not from the configuration.
  const auto soa = [](int refresh) {
    return Records(
        {Rec("soa", "example.com", "SOA", 86400,
             R"("name_server":"ns1.example.net.","email_address":"hostmaster.example.com","refresh":)" +
                 std::to_string(refresh) + R"(,"retry":600,"expiry":604800,"nxdomain_ttl":300)")});
  };
  auto created = d->Apply(soa(3600));
  ASSERT_TRUE(created.ok()) << created.Report();
  // The zone has no SOA set yet, so the serial starts at 1.
  EXPECT_EQ(Sent("example.com", "SOA"),
            (Texts{"ns1.example.net. hostmaster.example.com. 1 3600 600 604800 300"}));
  ExpectEmptyPlan(*d, soa(3600));

  // Someone raised the serial meanwhile: the first update is refused, the next carries serial + 1.
  api_->PutRecordSet(
      kZone,
      {"example.com", "SOA", 86400, {"ns1.example.net. hostmaster.example.com. 7 3600 600 604800 300"}});
  api_->RefuseSerialNextWrites(1);
  // The state holds serial 1 while the platform holds 7. The write must build on the platform's
  // value, giving 7 + 1 = 8; counting on from the state would give 2, below what is published.
  auto updated = d->Apply(soa(7200));
  ASSERT_TRUE(updated.ok()) << updated.Report();
  // Sent returns the last attempt, so this is the write that followed the refused one.
  EXPECT_EQ(Sent("example.com", "SOA"),
            (Texts{"ns1.example.net. hostmaster.example.com. 8 7200 600 604800 300"}));
  EXPECT_EQ(d->StateAttr("tivrak_dns_record.soa", "serial")->AsNumber().ToInt64(), 8);
  ExpectEmptyPlan(*d, soa(7200));
  ExpectSigned();
}

// An update writes new records: their digest changes, and with it an ID of the older form, which
// an MX set's read gives; an SOA write raises the serial. A TXT record that refers to one of them
// follows.
TEST_P(DNSE2E, ValuesAnUpdateGivesAnewReachReferringObjects) {
  // Returns a single member and not a whole configuration, so that it can be put in one Records
  // call together with the set that refers to it.
  const auto soa = [](int refresh) {
    return Rec("x", "example.com", "SOA", 86400,
               R"("name_server":"ns1.example.net.","email_address":"hostmaster.example.com","refresh":)" +
                   std::to_string(refresh) + R"(,"retry":600,"expiry":604800,"nxdomain_ttl":300)");
  };
  // `attr` names the attribute that is expected to change when the set goes from `before` to
  // `after`. All pairs keep the owner name and the type, so the change is an update in place and
  // not a replacement.
  struct Case {
    const char* name;
    const char* attr;
    std::string before, after;
  } cases[] = {
      {"an address set's digest", "record_sha", Rec("x", "www.example.com", "A", 300, Targets({"10.0.0.1"})),
       Rec("x", "www.example.com", "A", 300, Targets({"10.0.0.3"}))},
      {"an MX set's ID", "id", Rec("x", "example.com", "MX", 300, Targets({"10 mx1.example.com."})),
       Rec("x", "example.com", "MX", 300, Targets({"10 mx2.example.com."}))},
      {"the SOA serial", "serial", soa(3600), soa(7200)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = NewDriver();
    // `words` becomes the text of the referring TXT set, which is where the reference to the
    // attribute goes; `updated` selects which form of the set x is configured.
    const auto cfg = [&](const std::string& words, bool updated) {
      return Records({updated ? c.after : c.before, Rec("ref", "ref.example.com", "TXT", 300, Targets({words}))});
    };
    ExpectReferenceFollowsUpdate(*d, cfg, "tivrak_dns_record.x", c.attr, "tivrak_dns_record.ref", "target[0]");
    // The cases share one platform, and ref.example.com is made anew in each. Without this destroy
    // the next case would run into the existing set and be told to import it.
    auto destroyed = d->Destroy(cfg("", true));
    ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  }
}

// Record sets of one type share the lock that RecordLock gives, and those of different types do
// not. Five A and five TXT sets cover both situations, and the count shows that no write was lost.
TEST_P(DNSE2E, TenRecordSetsInParallel) {
  std::vector<std::string> recs;
  for (int i = 0; i < 10; ++i) {
    const std::string n = std::to_string(i);
    recs.push_back(i % 2 ? Rec("a" + n, "host" + n + ".example.com", "A", 300, Targets({"192.0.2." + n}))
                         : Rec("t" + n, "host" + n + ".example.com", "TXT", 300, Targets({"record " + n})));
  }
  auto d = NewDriver();
  const std::string cfg = Records(recs);
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(api_->RecordSetCount(kZone), 10u);
  ExpectEmptyPlan(*d, cfg);
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_EQ(api_->RecordSetCount(kZone), 0u);
  ExpectSigned();
}

// One driver serves all the cases, because a configuration refused before its write leaves nothing
// in the state that could affect the next one.
TEST_P(DNSE2E, BindFailuresSendNothing) {
  auto d = NewDriver();
  // 256 is one byte above the limit for a character-string. 70000 does not fit the 16 bits of an
  // MX preference, whose highest value is 65535, and it is reported as a priority that is not set.
  // The last type can be read but not written.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {Rec("r", "example.com", "TXT", 300, Targets({std::string(256, 'x')})),
       "text string longer than 255 characters"},
      {Rec("r", "example.com", "MX", 300, R"("priority":70000,)" + Targets({"mx.example.com"})),
       "configuration argument priority must be set for MX"},
      {Rec("r", "example.com", "TIVRAKTLC", 300, ""), "TIVRAKTLC is a READ ONLY record"},
  };
  for (const auto& [rec, text] : cases) {
    SCOPED_TRACE(text);
    auto r = d->Apply(Records({rec}));
    EXPECT_TRUE(r.HasError(text)) << r.Report();
  }
  EXPECT_EQ(Writes(), 0u);
  ExpectSigned();
}

// A TXT character-string over 255 bytes is refused while the configuration is validated, by the
// type's rule, before any look-up; the long value written as several quoted strings is taken.
TEST_P(DNSE2E, ALongTXTStringIsRefusedAtValidateAndTakenAsSeveralStrings) {
  auto d = NewDriver();
  // SetUp and the driver may have caused requests already, so the check compares with this count
  // and not with zero.
  const size_t before = fp_.RequestCount();
  auto refused = d->Validate(Records({Rec("r", "example.com", "TXT", 300, Targets({std::string(256, 'x')}))}));
  EXPECT_TRUE(refused.HasError("text string longer than 255 characters")) << refused.Report();
  ASSERT_FALSE(refused.Errors().empty());
  EXPECT_TRUE(refused.Errors().front().by_rule) << refused.Report();
  EXPECT_EQ(fp_.RequestCount(), before);

  // 200 and 100 bytes make 300 in all, more than one character-string may hold, but the limit
  // applies to the strings one by one.
  const std::string split = "\"" + std::string(200, 'x') + "\" \"" + std::string(100, 'y') + "\"";
  const std::string cfg = Records({Rec("r", "example.com", "TXT", 300, Targets({split}))});
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  // The published text must equal the written one, with its division into two strings. Joining or
  // dividing it anew would change the record data.
  EXPECT_EQ(Published("example.com", "TXT"), (Texts{split}));
  ExpectEmptyPlan(*d, cfg);
}

// ---- zones ----

std::string ZoneConfig(const std::string& type, const std::string& fields = "") {
  // Always configures the same contract, group and zone. `type` is put in as given, so tests can
  // try small letters and unknown words; `fields` is raw JSON without a leading comma, as in Rec.
  return R"({"provider":{"tivrak":{}},"resource":{"tivrak_dns_zone":{"z":{"contract":"ctr_1-ABC","group":"grp_18385",)"
         R"("zone":"new.example.org","type":")" +
         type + "\"" + (fields.empty() ? "" : "," + fields) + "}}}}";
}

// Follows one zone through create, update, refused and replacing changes, and destroy. Steps that
// would change it too far are only planned, so the zone made at the start is the one destroyed at
// the end.
TEST_P(DNSE2E, PrimaryZoneLifecycle) {
  auto d = NewDriver();
  const std::string cfg = ZoneConfig("primary");
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  std::vector<std::string> calls;
  // Reads are left out, because the order of the changing calls is what matters: the zone, its
  // change list, the submission, then the first record sets.
  for (const auto& r : fp_.Requests()) {
    if (r.method != "GET")
      calls.push_back(r.method + " " + r.path + (r.raw_query.empty() ? "" : "?" + r.raw_query));
  }
  // The query carries the contract and the group without their prefixes: ctr_1-ABC is sent as
  // 1-ABC and grp_18385 as 18385.
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "POST /config-dns/v2/zones?contractId=1-ABC&gid=18385",
                       "POST /config-dns/v2/changelists?zone=new.example.org",
                       "POST /config-dns/v2/changelists/new.example.org/submit",
                       "POST /config-dns/v2/zones/new.example.org/recordsets",
                   }));
  auto soa = api_->GetRecordSet("new.example.org", "new.example.org", "SOA");
  ASSERT_TRUE(soa.has_value());
  // The configuration names no SOA data, so the provider makes it: the first name server of the NS
  // set below, a mailbox "hostmaster." in front of the zone name, and the serial 1.
  EXPECT_EQ(soa->rdata,
            (Texts{"a1-1.dns.example.net. hostmaster.new.example.org. 1 14400 7200 604800 1200"}));
  EXPECT_EQ(api_->GetRecordSet("new.example.org", "new.example.org", "NS")->rdata,
            (Texts{"a1-1.dns.example.net.", "a2-2.dns.example.net."}));
  // The type was written in small letters and is stored in capitals. The empty plan above shows
  // that the two spellings are one value.
  EXPECT_EQ(d->StateString(kZoneAddr, "type"), "PRIMARY");
  EXPECT_EQ(d->StateString(kZoneAddr, "comment"), "Managed by Terraform");
  EXPECT_THAT(d->StateString(kZoneAddr, "id"), HasSubstr("#new.example.org#new.example.org"));

  // Also switches the type from "primary" to "PRIMARY". If the case counted, this would be a
  // replacement and not the update expected below.
  const std::string commented = ZoneConfig("PRIMARY", R"("comment":"mine","end_customer_id":"c-1")");
  auto updated = d->Apply(commented);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  EXPECT_EQ(updated.FindChange(kZoneAddr)->action, tfdriver::Action::kUpdate);
  EXPECT_EQ(api_->Zone("new.example.org")["comment"], "mine");
  EXPECT_EQ(api_->Zone("new.example.org")["endCustomerId"], "c-1");
  ExpectEmptyPlan(*d, commented);

  // The group goes only with the create: another one is refused at plan, one taken out plans
  // nothing.
  std::string regrouped = commented;
  // 9 is the length of "grp_18385". The new group has the same length, and the rest of the
  // configuration stays as it is.
  regrouped.replace(regrouped.find("grp_18385"), 9, "grp_18386");
  auto moved = d->Plan(regrouped);
  EXPECT_TRUE(moved.HasError("group cannot be changed")) << moved.Report();
  ASSERT_FALSE(moved.Errors().empty());
  EXPECT_TRUE(moved.Errors().front().by_rule);
  std::string ungrouped = commented;
  // 20 characters cover the key, the value and the comma after them. Leaving the comma would make
  // the JSON invalid.
  ungrouped.replace(ungrouped.find(R"("group":"grp_18385",)"), 20, "");
  ExpectEmptyPlan(*d, ungrouped);

  // The new type comes with masters because a secondary zone without them is refused at plan, and
  // the replacement would not be seen.
  auto retype = d->Plan(ZoneConfig("SECONDARY", R"("masters":["192.0.2.53"])"));
  ASSERT_TRUE(retype.ok()) << retype.Report();
  EXPECT_EQ(retype.FindChange(kZoneAddr)->action, tfdriver::Action::kDeleteThenCreate);

  auto destroyed = d->Destroy(commented);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->HasZone("new.example.org"));
  EXPECT_FALSE(d->StateValue(kZoneAddr).has_value());
  ExpectSigned();
}

// A record set that names its zone's `activation_state` in its `replace_triggered_by`, as its page
// advises, follows the zone's replacement and nothing else: a comment edited in place leaves it.
TEST_P(DNSE2E, AReplacementTriggerOnTheZoneFollowsOnlyItsReplacement) {
  // Only the comment varies. The record takes its zone by reference, so it is made after the zone;
  // its owner name is written out and gives no further link.
  const auto cfg = [](const std::string& comment) {
    return tivrak::testing::producte2e::Config()
        .Resource("tivrak_dns_zone", "z",
                  {{"contract", "ctr_1-ABC"},
                   {"group", "grp_18385"},
                   {"zone", "new.example.org"},
                   {"type", "primary"},
                   {"comment", comment}})
        .Resource("tivrak_dns_record", "r",
                  {{"zone", "${tivrak_dns_zone.z.zone}"},
                   {"name", "www.new.example.org"},
                   {"recordtype", "A"},
                   {"ttl", 300},
                   {"target", {"192.0.2.1"}},
                   {"lifecycle", {{"replace_triggered_by", {"tivrak_dns_zone.z.activation_state"}}}}})
        .str();
  };
  auto d = NewDriver();
  ExpectReplacedOnlyWithItsParent(*d, cfg, kZoneAddr, "tivrak_dns_record.r");
  // The zone's replacement took its record sets along, so finding the address set now shows that
  // it was made again in the new zone.
  EXPECT_TRUE(api_->GetRecordSet("new.example.org", "www.new.example.org", "A").has_value());
}

TEST_P(DNSE2E, ZoneImportRefreshAndVanishOnlyRead) {
  // The zone is placed on the platform as a secondary without masters, so the import has something
  // to read but less than the configuration asks for.
  api_->AddZone("new.example.org", "SECONDARY");
  auto d = NewDriver();
  const std::string cfg = ZoneConfig("SECONDARY", R"("masters":["192.0.2.53"])");
  // The platform holds no masters for it yet: the import stores what it has, the plan shows it.
  auto imported = d->Import(cfg, kZoneAddr, "new.example.org");
  ASSERT_TRUE(imported.ok()) << imported.Report();
  // The contract comes from the platform without its prefix, while the configuration writes
  // ctr_1-ABC. The plan after the apply must be empty all the same.
  EXPECT_EQ(d->StateString(kZoneAddr, "contract"), "1-ABC");
  auto plan = d->Plan(cfg);
  ASSERT_TRUE(plan.ok()) << plan.Report();
  EXPECT_EQ(plan.FindChange(kZoneAddr)->action, tfdriver::Action::kUpdate);
  ASSERT_TRUE(d->Apply(cfg).ok());
  ExpectEmptyPlan(*d, cfg);

  // A primary zone without SOA and NS sets is only read at import and refresh.
  api_->AddZone("bare.example.org");
  auto primary = NewDriver();
  // The empty comment is written out because leaving it out would mean the default, "Managed by
  // Terraform", and not the absence of a comment.
  const std::string bare =
      R"({"provider":{"tivrak":{}},"resource":{"tivrak_dns_zone":{"z":{"contract":"1-ABC",)"
      R"("zone":"bare.example.org","type":"PRIMARY","comment":""}}}})";
  ASSERT_TRUE(primary->Import(bare, kZoneAddr, "bare.example.org").ok());
  ASSERT_TRUE(primary->Refresh(bare).ok());
  // A create would add SOA and NS sets to a primary zone. An import must not, even when they are
  // lacking, so the count stays at zero.
  EXPECT_EQ(api_->RecordSetCount("bare.example.org"), 0u);
  for (const auto& r : fp_.Requests())
    EXPECT_THAT(r.path, ::testing::Not(HasSubstr("/recordsets"))) << r.method;

  api_->RemoveZone("new.example.org");
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "DNS zone not found")) << refreshed.Report();
  // Taking the zone out of the state is what lets the next plan create it anew.
  EXPECT_FALSE(d->StateValue(kZoneAddr).has_value());
  EXPECT_EQ(d->Plan(cfg).FindChange(kZoneAddr)->action, tfdriver::Action::kCreate);
  ExpectSigned();
}

// An import block with a configuration that says what the platform holds plans no change: a
// written `false` (sign_and_serve) and a default left out (comment) included.
TEST_P(DNSE2E, ZoneImportOfWhatThePlatformHoldsPlansNoChange) {
  // One driver makes the zone and another imports it. The second starts with an empty state, so
  // what it knows of the zone has to come from the platform.
  auto d = NewDriver();
  const std::string cfg = ZoneConfig("PRIMARY", R"("sign_and_serve":false)");
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  auto fresh = NewDriver();
  ExpectImported(*fresh, cfg, kZoneAddr, "new.example.org");
}

TEST_P(DNSE2E, ZoneRefusals) {
  auto d = NewDriver();
  struct C {
    std::string name, config, text;
  };
  // The texts are compared as they stand, including the two blanks in "in  Secondary" and
  // "populated  in". The multi-signer rule appears twice because signing left out and signing set
  // to false are different inputs that must end in the same refusal.
  const std::vector<C> cases = {
      {"type", ZoneConfig("STUB"), "Type must be PRIMARY, SECONDARY, or ALIAS"},
      {"secondary without masters", ZoneConfig("secondary"),
       "masters list must be populated in  Secondary zone new.example.org configuration"},
      {"primary with masters", ZoneConfig("primary", R"("masters":["192.0.2.53"])"),
       "masters list can not be populated  in PRIMARY zone new.example.org configuration"},
      {"alias with signing", ZoneConfig("ALIAS", R"("target":"example.com","sign_and_serve":true)"),
       "sign_and_serve is not valid in ALIAS zone new.example.org configuration"},
      {"multi-signer without signing", ZoneConfig("primary", R"("multi_provider_dnssec":[{"enabled":true}])"),
       "multi_provider_dnssec.enabled requires sign_and_serve to be true in zone new.example.org "
       "configuration"},
      {"multi-signer with signing off",
       ZoneConfig("primary", R"("sign_and_serve":false,"multi_provider_dnssec":[{"enabled":true}])"),
       "multi_provider_dnssec.enabled requires sign_and_serve to be true in zone new.example.org "
       "configuration"},
      {"tsig key off a secondary",
       ZoneConfig("primary", R"("tsig_key":[{"name":"k","algorithm":"hmac-sha256","secret":"c2VjcmV0"}])"),
       "tsig_key can not be populated in PRIMARY zone new.example.org configuration"},
      {"alias with an algorithm",
       ZoneConfig("ALIAS", R"("target":"example.com","sign_and_serve_algorithm":"RSA_SHA256")"),
       "sign_and_serve_algorithm is not valid in ALIAS zone new.example.org configuration"},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken anew for each case, so a request made by one refusal cannot be hidden by those of
    // another.
    const size_t before = fp_.RequestCount();
    auto r = d->Plan(c.config);
    EXPECT_TRUE(r.HasError(c.text)) << r.Report();
    EXPECT_EQ(fp_.RequestCount(), before) << "refused at plan, before any request";
  }
  EXPECT_FALSE(api_->HasZone("new.example.org"));

  api_->AddZone("new.example.org");
  // The configuration is valid in itself, so the plan has nothing to object to. That the zone
  // exists is found out at the create, which is why this case needs an apply.
  auto exists = d->Apply(ZoneConfig("primary"));
  EXPECT_TRUE(exists.HasError("Zone exists. Please import.")) << exists.Report();
  ExpectSigned();
}

TEST_P(DNSE2E, AZoneCreateThatFailsLaterStaysInStateAndADeleteThatFailsKeepsIt) {
  // The change list is the second step of creating a primary zone, after the zone itself. Failing
  // it once leaves a zone that exists but is not complete.
  fp_.Expect("POST", "/config-dns/v2/changelists")
      .Reply(500, R"({"title":"Internal Server Error"})")
      .Times(1);
  auto d = NewDriver();
  const std::string cfg = ZoneConfig("primary");
  auto created = d->Apply(cfg);
  EXPECT_TRUE(created.HasError("Zone create failure")) << created.Report();
  // The zone has to stay in the state, tainted, although the create failed: it is on the platform,
  // and without an entry no destroy would remove it.
  ASSERT_NE(d->state().Find(kZoneAddr), nullptr);
  EXPECT_TRUE(d->state().Find(kZoneAddr)->tainted);
  EXPECT_TRUE(api_->HasZone("new.example.org"));

  api_->FailDelete("new.example.org", "zone has active delegations");
  auto refused = d->Destroy(cfg);
  // The reason given to the fake must reach the user inside the provider's message, as it is the
  // part that says what to do about the failure.
  EXPECT_TRUE(refused.HasError(
      "zone new.example.org deletion failed because of following reason: zone has active delegations"))
      << refused.Report();
  // A zone whose deletion failed still exists, so losing its entry here would orphan it.
  EXPECT_NE(d->state().Find(kZoneAddr), nullptr);
  ExpectSigned();
}

// Deleted elsewhere after the refresh read it: the bulk delete answers 404 and the destroy succeeds.
TEST_P(DNSE2E, AZoneGoneBeforeItsDeleteIsDeleted) {
  auto d = NewDriver();
  const std::string cfg = ZoneConfig("SECONDARY", R"("masters":["192.0.2.53"])");
  ASSERT_TRUE(d->Apply(cfg).ok());
  fp_.Expect("POST", "/config-dns/v2/zones/delete-requests")
      .Reply(404, R"({"title":"Not Found","detail":"zone new.example.org not found","status":404})")
      .Times(1);
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_EQ(d->state().Find(kZoneAddr), nullptr);
  ExpectSigned();
}

// Deleted outside Terraform: the bulk delete accepts the zone and lists it as failed, which is
// done once the service has no such zone; a refresh drops it and the next plan makes it again.
TEST_P(DNSE2E, AZoneGoneOnThePlatformLeavesTheStateAndItsDestroySucceeds) {
  // The zone is removed through the fake and not through the provider, so the state still lists it
  // when the refresh and the destroy run.
  auto d = NewDriver();
  ExpectGoneHandled(*d, {.cfg = [] { return ZoneConfig("SECONDARY", R"("masters":["192.0.2.53"])"); },
                         .address = kZoneAddr,
                         .warning = "DNS zone not found",
                         .named = [](tfdriver::Driver& d) { return d.StateString(kZoneAddr, "zone"); },
                         .vanish = [&] { api_->RemoveZone("new.example.org"); }});
  ExpectSigned();
}

TEST_P(DNSE2E, ZoneDeletionPollsUntilComplete) {
  if (GetParam() != tivrak::testing::producte2e::Mode::kInProcess)
    GTEST_SKIP() << "the binary polls every 5 s";
  // Two polls are answered as unfinished and the third as complete, which makes the three counted
  // below. The provider has to keep asking, as the request being accepted does not mean the zone
  // is gone.
  api_->set_delete_polls(2);
  auto d = NewDriver();
  const std::string cfg = ZoneConfig("SECONDARY", R"("masters":["192.0.2.53"])");
  ASSERT_TRUE(d->Apply(cfg).ok());
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  size_t polls = 0;
  for (const auto& r : fp_.Requests()) {
    // Counts the status reads alone. The request that fetches the outcome has the same beginning
    // but contains "/result", and the one that starts the deletion is a POST.
    polls += r.method == "GET" && r.path.rfind("/config-dns/v2/zones/delete-requests/", 0) == 0 &&
             r.path.find("/result") == std::string::npos;
  }
  EXPECT_EQ(polls, 3u);
  ExpectSigned();
}

// ---- data sources ----

TEST_P(DNSE2E, DataSources) {
  // Both sets are stored in reverse order. The TXT strings must come back as "z", "a", while the
  // MX data must come back sorted, with "10 a" before "20 b".
  api_->PutRecordSet(kZone, {"example.com", "TXT", 300, {R"("z")", R"("a")"}});
  api_->PutRecordSet(kZone, {"example.com", "MX", 300, {"20 b.example.com.", "10 a.example.com."}});
  // This status has no "newRecords" member and one alert; the second has new records and an empty
  // list of alerts. Together they cover an optional object that is absent or present and a list
  // that is filled or empty.
  api_->SetDNSSecStatus(kZone, json::parse(R"({"zone":"example.com","alerts":["KEY_EXPIRING"],
      "currentRecords":{"dnskeyRecord":"example.com. 3600 IN DNSKEY 257 3 13 abc","dsRecord":"example.com. 86400 IN DS 1 13 2 def",
                        "expectedTtl":3600,"lastModifiedDate":"2024-05-01T10:20:30Z"}})"));
  api_->SetDNSSecStatus("signed.example", json::parse(R"({"zone":"signed.example","alerts":[],
      "currentRecords":{"dnskeyRecord":"k","dsRecord":"d","expectedTtl":0,"lastModifiedDate":"2024-05-01T10:20:30+02:00"},
      "newRecords":{"dnskeyRecord":"k2","dsRecord":"d2","expectedTtl":60,"lastModifiedDate":"2024-06-01T00:00:00Z"}})"));
  const std::string cfg = R"({"provider":{"tivrak":{}},"data":{
      "tivrak_authorities_set":{"a":{"contract":"ctr_1-ABC"}},
      "tivrak_dns_record_set":{"txt":{"zone":"example.com","name":"example.com","record_type":"TXT"},
                               "mx":{"zone":"example.com","name":"example.com","record_type":"MX"}},
      "tivrak_zone_dnssec_status":{"one":{"zone":"example.com"},"two":{"zone":"signed.example"}}}})";
  auto d = NewDriver();
  auto read = d->Apply(cfg);
  ASSERT_TRUE(read.ok()) << read.Report();
  EXPECT_EQ(d->StateString("data.tivrak_authorities_set.a", "id"), "1-ABC");
  EXPECT_EQ(d->StateString("data.tivrak_authorities_set.a", "authorities[0]"), "a1-1.dns.example.net.");
  EXPECT_EQ(d->StateString("data.tivrak_dns_record_set.txt", "rdata[0]"), R"("z")")
      << "the platform's TXT order";
  EXPECT_EQ(d->StateString("data.tivrak_dns_record_set.mx", "rdata[0]"), "10 a.example.com.") << "sorted";
  // The MX and the TXT set share this ID, since it is made of the owner name alone.
  EXPECT_EQ(d->StateString("data.tivrak_dns_record_set.mx", "id"), "example.com");
  const std::string one = "data.tivrak_zone_dnssec_status.one";
  EXPECT_EQ(d->StateString(one, "current_records.last_modified_date"), "2024-05-01T10:20:30Z");
  // With no new keys the whole object is null, so a configuration can test for it. An object with
  // empty fields would look like a change under way.
  EXPECT_TRUE(d->StateAttr(one, "new_records")->IsNull());
  EXPECT_EQ(d->StateAttr(one, "alerts")->Length(), 1u);
  const std::string two = "data.tivrak_zone_dnssec_status.two";
  // The offset +02:00 is kept as received; the time is not converted to UTC.
  EXPECT_EQ(d->StateString(two, "current_records.last_modified_date"), "2024-05-01T10:20:30+02:00");
  EXPECT_EQ(d->StateAttr(two, "new_records.expected_ttl")->AsNumber().ToInt64(), 60);
  // No alerts must read as an empty list and not as null, so that its length can be taken. Both
  // lines are needed to tell the two apart.
  EXPECT_FALSE(d->StateAttr(two, "alerts")->IsNull());
  EXPECT_EQ(d->StateAttr(two, "alerts")->Length(), 0u);
  ExpectEmptyPlan(*d, cfg);

  // No status was set for this zone. The error names the zone and says what to look at, and unlike
  // a missing record set the absence is not read as an empty result.
  auto missing = NewDriver()->Apply(
      R"({"provider":{"tivrak":{}},"data":{"tivrak_zone_dnssec_status":{"x":{"zone":"unsigned.example"}}}})");
  EXPECT_TRUE(missing.HasError("no DNSSEC status for zone: unsigned.example")) << missing.Report();
  EXPECT_TRUE(missing.HasError("make sure that zone has DNSSEC enabled")) << missing.Report();
  // The empty name is refused while planning. The wording is left open here; the check is that the
  // plan fails.
  auto empty = NewDriver()->Plan(
      R"({"provider":{"tivrak":{}},"data":{"tivrak_zone_dnssec_status":{"x":{"zone":""}}}})");
  EXPECT_FALSE(empty.ok());
  ExpectSigned();
}

// The client's reads go through the session's retrying transport.
TEST_P(DNSE2E, AnUnavailableReadIsRetried) {
  EnableRetries();
  // The retry's wait passes on the test's clock, not in real time.
  auto clock = std::make_shared<tivrak::testing::WaitClock>();
  // Lets the waits pass by themselves, so the second asked for by Retry-After does not hold up the
  // test.
  clock->Pass();
  UseClock(clock);
  auto d = NewDriver();
  const std::string cfg = Records({Rec("a", "www.example.com", "A", 300, Targets({"192.0.2.1"}))});
  ASSERT_TRUE(d->Apply(cfg).ok());
  // Set up after the apply, so that the 503 meets the refresh and not the look-up or the read of
  // the create. It is given once, and the repeated read reaches the fake.
  fp_.Expect("GET", "/config-dns/v2/zones/example.com/names/www.example.com/types/A")
      .Reply(503, "", {{"Retry-After", "1"}})
      .Times(1);
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  // A 503 says nothing about whether the set exists. Taking it for a missing set would have
  // dropped the entry from the state.
  EXPECT_TRUE(d->StateValue("tivrak_dns_record.a").has_value());
  ExpectSigned();
}

// Under the Terraform CLI: an address record set and an alias whose target is its name.
std::string RecordsHCL(int ttl, const std::string& targets) {
  return R"(
resource "tivrak_dns_record" "a" {
  zone       = "example.com"
  name       = "www.example.com"
  recordtype = "A"
  ttl        = )" + std::to_string(ttl) + R"(
  target     = [)" + targets + R"(]
}

resource "tivrak_dns_record" "alias" {
  zone       = tivrak_dns_record.a.zone
  name       = "alias.example.com"
  recordtype = "CNAME"
  ttl        = 300
  target     = ["${tivrak_dns_record.a.name}."]
}
)";
}

// Takes the two linked record sets through their life under the real command: create, update,
// import, loss on the platform and destroy.
TIVRAK_PRODUCT_E2E_TERRAFORM_FLOW(DNSE2E, RecordsCreateUpdateImportVanishAndDestroy) {
  const std::string a = "tivrak_dns_record.a", alias = "tivrak_dns_record.alias";
  auto tf = NewPlayer();
  std::string hcl = RecordsHCL(300, R"("192.0.2.1", "192.0.2.2")");
  auto created = tf->Apply(hcl);
  ASSERT_TRUE(created.ok()) << created.Report();
  // The alias depends on the address set, so its creation also shows that the reference was
  // resolved, as the target sent below confirms.
  ExpectAction(created, alias, tfdriver::Action::kCreate);
  EXPECT_EQ(Sent("www.example.com", "A"), (Texts{"192.0.2.1", "192.0.2.2"}));
  EXPECT_EQ(Sent("alias.example.com", "CNAME"), (Texts{"www.example.com."}));
  EXPECT_EQ(tf->StateString(a, "id"), "example.com#www.example.com#A");
  ExpectEmptyPlan(*tf, hcl);

  // Changes the TTL and the second address of the first set. The alias uses neither, only the zone
  // and the name, so it must stay untouched.
  hcl = RecordsHCL(600, R"("192.0.2.1", "192.0.2.3")");
  auto updated = tf->Apply(hcl);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  ExpectAction(updated, a, tfdriver::Action::kUpdate);
  ExpectAction(updated, alias, tfdriver::Action::kNoOp);
  EXPECT_EQ(Published("www.example.com", "A"), (Texts{"192.0.2.1", "192.0.2.3"}));
  EXPECT_EQ(api_->GetRecordSet(kZone, "www.example.com", "A")->ttl, 600);
  ExpectEmptyPlan(*tf, hcl);

  // Forgotten, then imported back by an import block: nothing is written.
  const size_t writes = Writes();
  // The set stays on the platform while the state lets go of it. The number of writes taken before
  // and compared after shows that getting it back needs reads alone.
  ExpectImportedAgain(*tf, hcl, a, "example.com#www.example.com#A");
  EXPECT_EQ(Writes(), writes);

  api_->RemoveRecordSet(kZone, "alias.example.com", "CNAME");
  // The alias was removed behind Terraform's back, so the plan has to offer it again and the
  // refresh has to say why.
  ExpectPlannedAgain(*tf, hcl, alias, "DNS record set not found");

  auto destroyed = tf->Destroy(hcl);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  // Checks both sides: the platform has no record sets left, and the state lists no addresses.
  EXPECT_EQ(api_->RecordSetCount(kZone), 0u);
  EXPECT_TRUE(tf->StateAddresses().empty());
  ExpectSigned();
}

// Supplies the modes that GetParam returns. GoogleTest runs a TEST_P body for the parameter values
// it is given, so without this the tests above would have nothing to run with.
TIVRAK_PRODUCT_E2E_MODES(DNSE2E);

}  // namespace
}  // namespace tivrak::provider::products::dns
