// The cloud-access types under the test driver, against the fake platform's model of the API,
// with the waits' interval in milliseconds. Every apply is followed by a plan that must be empty.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "provider/products/cloudaccess/cloudaccess.h"
#include "provider/products/cloudaccess/testsupport/fake_api.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::cloudaccess {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testsupport::FakeAPI;
using tivrak::testing::producte2e::Config;
using ::testing::HasSubstr;

// The address of the resource that Cfg and KeysHCL write. The type and the label here must match
// theirs, or the state lookups through it find nothing.
constexpr const char* kAddr = "tivrak_cloudaccess_key.k";

// Shortens the polling interval and leaves the three timeouts at their 60 minutes. A test that
// wants a wait to run out has to set a timeouts block and move the clock, as ran_out does below.
Timings Fast() {
  Timings t;
  t.polling_interval = 5ms;
  return t;
}

// Runs the tests through a driver that is given this product's sub-provider, with a FakeAPI of
// their own for each test. Checks look at both sides: what the driver holds in state, and what the
// model holds or was sent.
class CloudAccessE2E : public tivrak::testing::producte2e::ProductE2E {
 protected:
  CloudAccessE2E() : ProductE2E({NewSubprovider(Fast())}) {}
  void SetUp() override {
    ProductE2E::SetUp();
    // The model is attached to the platform after the base has set up. A skipped test gets none,
    // and its body does not run, so the bodies use api_ without a null check.
    if (!IsSkipped()) api_ = std::make_unique<FakeAPI>(fp_);
  }
  // Counts requests since the test began whose path contains path_part anywhere. "/" therefore
  // takes in the whole method, while "/versions/" with its closing slash matches a call on one
  // version but not the POST that ends in "/versions".
  size_t Count(const std::string& method, const std::string& path_part) const {
    size_t n = 0;
    for (const auto& r : fp_.Requests()) n += r.method == method && r.path.find(path_part) != std::string::npos;
    return n;
  }
  // No secret the platform was given shows in a log line or a diagnostic.
  void ExpectNoSecretIn(tfdriver::Driver& d, const tfdriver::RunResult& r) {
    // The pieces are joined with line breaks, so that the end of one text and the start of the
    // next cannot together look like a secret.
    std::string all;
    for (const tfdriver::Problem& p : r.problems()) all += p.summary + "\n" + p.detail + "\n";
    for (const std::string& line : d.Logs()) all += line + "\n";
    for (const std::string& s : api_->Secrets()) EXPECT_THAT(all, ::testing::Not(HasSubstr(s)));
  }
  // Reads the key's number out of state, or 0 when the attribute is absent. A null prints as
  // "null", on which stoll throws, so call this when a number is expected and test IsNull where
  // one may be missing.
  int64_t KeyID(tfdriver::Driver& d) {
    auto v = d.StateAttr(kAddr, "access_key_uid");
    return v ? std::stoll(v->DebugString()) : 0;
  }

  std::unique_ptr<FakeAPI> api_;
};

// An empty id leaves the attribute out of the configuration instead of writing an empty text; the
// "key id missing" refusal below depends on that.
json Slot(const std::string& id, const std::string& secret, bool primary) {
  json s{{"cloud_secret_access_key", secret}, {"primary_key", primary}};
  if (!id.empty()) s["cloud_access_key_id"] = id;
  return s;
}

// A slot given as nullopt is left out of the body. Contract, group, method and network are fixed,
// so two bodies differ just in what the test passes or overwrites afterwards, and a planned change
// can be traced to that one difference.
json KeyBody(const std::string& name, std::optional<json> a, std::optional<json> b) {
  json k{{"access_key_name", name},
         {"authentication_method", "AWS4_HMAC_SHA256"},
         {"contract_id", "ctr_C-1"},
         {"group_id", 11},
         {"network_configuration", {{"security_network", "STANDARD_TLS"}}}};
  if (a) k["credentials_a"] = *a;
  if (b) k["credentials_b"] = *b;
  return k;
}

std::string Cfg(json body) { return Config().Resource("tivrak_cloudaccess_key", "k", std::move(body)).str(); }

// Follows one key's version numbers, which are not used again after a deletion. The create makes 1
// for slot A and 2 for slot B; rotating A deletes 1 and makes 3; rotating B deletes 2 and makes 4.
// The destroy then has 3 and 4 to delete.
TIVRAK_PRODUCT_E2E_BINARY_FLOW(CloudAccessE2E, CreateRotateEachSlotSwapPrimaryAndDestroy) {
  // The plug-in binary polls once a minute: only the in-process run makes it wait.
  if (GetParam() == tivrak::testing::producte2e::Mode::kInProcess) {
    api_->set_polls_until_done(1);
    api_->set_deletion_lists(1);
  }
  auto d = NewDriver();
  const std::string both = Cfg(KeyBody("k1", Slot("AKID-A1", "secret-a-1", true), Slot("AKID-B1", "secret-b-1", false)));
  auto created = d->Apply(both);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, both);
  const int64_t id = KeyID(*d);
  auto key = api_->GetKey(id);
  ASSERT_TRUE(key.has_value());
  // The size is settled before the lookups by number, because operator[] on a map would add an
  // empty version for a number that is missing.
  ASSERT_EQ(key->versions.size(), 2u);
  EXPECT_EQ(key->versions[1].key_id, "AKID-A1") << "the key starts with slot A's pair";
  EXPECT_EQ(key->versions[2].key_id, "AKID-B1");
  // The primary GUID is that of the slot marked primary: slot A's version 1 here, and slot B's
  // version 4 after the swap further down.
  EXPECT_EQ(d->StateString(kAddr, "primary_guid"), key->versions[1].guid);
  EXPECT_EQ(d->StateString(kAddr, "credentials_b.version_guid"), key->versions[2].guid);
  EXPECT_EQ(d->StateString(kAddr, "contract_id"), "ctr_C-1");

  // Rotate slot A: its version goes (waiting while it is pending deletion), a new one comes in the
  // same slot, slot B's stays.
  const std::string rotated_a =
      Cfg(KeyBody("k1", Slot("AKID-A2", "secret-a-2", true), Slot("AKID-B1", "secret-b-1", false)));
  auto rot_a = d->Apply(rotated_a);
  ASSERT_TRUE(rot_a.ok()) << rot_a.Report();
  key = api_->GetKey(id);
  // Still two versions, now 2 and 3: the old one of slot A has to be gone by the time the apply
  // returns, not merely marked for deletion.
  ASSERT_EQ(key->versions.size(), 2u);
  EXPECT_FALSE(key->versions.contains(1));
  EXPECT_EQ(key->versions[3].key_id, "AKID-A2");
  EXPECT_EQ(d->StateString(kAddr, "credentials_a.version_guid"), key->versions[3].guid);
  EXPECT_EQ(d->StateString(kAddr, "credentials_b.version_guid"), key->versions[2].guid);
  ExpectEmptyPlan(*d, rotated_a);

  const std::string rotated_b =
      Cfg(KeyBody("k1", Slot("AKID-A2", "secret-a-2", true), Slot("AKID-B2", "secret-b-2", false)));
  auto rot_b = d->Apply(rotated_b);
  ASSERT_TRUE(rot_b.ok()) << rot_b.Report();
  key = api_->GetKey(id);
  // Slot A's version 3 must outlive this rotation, just as slot B's version 2 outlived the one
  // before.
  EXPECT_EQ(key->versions[4].key_id, "AKID-B2");
  EXPECT_TRUE(key->versions.contains(3));
  ExpectEmptyPlan(*d, rotated_b);

  // The primary moves to slot B without a call that changes anything.
  const size_t writes = Count("POST", "/") + Count("DELETE", "/") + Count("PUT", "/");
  const std::string swapped =
      Cfg(KeyBody("k1", Slot("AKID-A2", "secret-a-2", false), Slot("AKID-B2", "secret-b-2", true)));
  auto swap = d->Apply(swapped);
  ASSERT_TRUE(swap.ok()) << swap.Report();
  // The three counts together cover the writes since the test began, so an equal sum means that
  // the swap sent none. Reads are left out, as the apply may well make some.
  EXPECT_EQ(Count("POST", "/") + Count("DELETE", "/") + Count("PUT", "/"), writes);
  // The versions fetched after slot B's rotation still hold here, since the swap wrote nothing to
  // the platform.
  EXPECT_EQ(d->StateString(kAddr, "primary_guid"), key->versions[4].guid);
  ExpectEmptyPlan(*d, swapped);
  ExpectNoSecretIn(*d, swap);

  auto destroyed = d->Destroy(swapped);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->GetKey(id).has_value());
  // The path part leaves out the deletion of the key itself: versions 1 and 2 went in the
  // rotations, 3 and 4 in the destroy.
  EXPECT_EQ(Count("DELETE", "/versions/"), 4u) << "two rotations, then both versions";
  ExpectNoSecretIn(*d, destroyed);
  ExpectSigned();
}

// One driver carries the same key through the whole test. The refusals are judged against the
// state the rename left, and since they are plans that are not applied, each case starts from that
// same state.
TEST_P(CloudAccessE2E, SlotBOnlyRenameAndRefusedChanges) {
  auto d = NewDriver();
  const std::string only_b = Cfg(KeyBody("k1", std::nullopt, Slot("AKID-B", "secret-b", true)));
  auto created = d->Apply(only_b);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, only_b);
  const int64_t id = KeyID(*d);
  EXPECT_EQ(api_->GetKey(id)->versions.size(), 1u) << "no second version";
  // The unused slot must not hold a value: the check fails when it is both known and not null. The
  // attribute itself has to be present in state, or value() throws.
  EXPECT_FALSE(d->StateAttr(kAddr, "credentials_a").value().IsKnown() && !d->StateAttr(kAddr, "credentials_a")->IsNull());

  // The contract without its prefix is the same contract.
  json unprefixed = KeyBody("k1", std::nullopt, Slot("AKID-B", "secret-b", true));
  unprefixed["contract_id"] = "C-1";
  ExpectEmptyPlan(*d, Cfg(unprefixed));

  const std::string renamed = Cfg(KeyBody("k2", std::nullopt, Slot("AKID-B", "secret-b", true)));
  // The name changes while slot B's pair stays as it was, so this is an update of the existing
  // key, and the model must show the new name under the same number.
  auto rename = d->Apply(renamed);
  ASSERT_TRUE(rename.ok()) << rename.Report();
  EXPECT_EQ(api_->GetKey(id)->name, "k2");
  ExpectEmptyPlan(*d, renamed);

  // A configuration planned over the existing key "k2", and a part of the error it must give; the
  // name labels the case in a failure.
  struct Refusal {
    std::string name;
    json body;
    std::string text;
  };
  // These bodies repeat what was applied except for one field, so the refusal can come from
  // nothing else.
  json method = KeyBody("k2", std::nullopt, Slot("AKID-B", "secret-b", true));
  method["authentication_method"] = "GOOG4_HMAC_SHA256";
  json network = KeyBody("k2", std::nullopt, Slot("AKID-B", "secret-b", true));
  network["network_configuration"]["security_network"] = "ENHANCED_TLS";
  // Each body breaks one rule. State holds AKID-B with "secret-b", so the first case keeps the key
  // ID and changes just the secret. The last one leaves slot A's mark false, so that the rule on
  // two primaries does not come into it.
  const std::vector<Refusal> refusals = {
      {"secret without key id", KeyBody("k2", std::nullopt, Slot("AKID-B", "other", true)),
       "cannot update cloud access secret without update of cloud access key id"},
      {"method", method, "updating field `authentication_method` is not possible"},
      {"network", network, "updating field `network_configuration.security_network` is not possible"},
      {"two primaries", KeyBody("k2", Slot("AKID-A", "s", true), Slot("AKID-B", "secret-b", true)),
       "only one pair of access key version can have 'primary_key' set as 'true'"},
      {"key id missing", KeyBody("k2", Slot("", "s", false), Slot("AKID-B", "secret-b", true)),
       "`cloud_access_key_id` in `credentials_a` cannot be empty"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    auto plan = d->Plan(Cfg(r.body));
    EXPECT_TRUE(plan.HasError(r.text)) << plan.Report();
    ExpectNoSecretIn(*d, plan);
  }
  // QELT's lengths are refused at the attribute each is about, not at the key.
  json qelt = KeyBody("q", Slot("123456789", std::string(31, 's'), true), std::nullopt);
  // The key ID has 9 characters and the secret 31, and both are refused. One plan must therefore
  // report two paths, not stop at the first.
  qelt["authentication_method"] = "QELT";
  auto lengths = NewDriver()->Plan(Cfg(qelt));
  std::set<std::string> at;
  // A set keeps the check free of the order of the errors. An error without a path shows up as
  // "<the key>" and so fails the comparison.
  for (const tfdriver::Problem& p : lengths.Errors()) at.insert(p.path ? p.path->ToString() : "<the key>");
  EXPECT_EQ(at, (std::set<std::string>{"credentials_a.cloud_access_key_id",
                                       "credentials_a.cloud_secret_access_key"}))
      << lengths.Report();

  auto none = d->Plan(Cfg(KeyBody("k9", std::nullopt, std::nullopt)));
  EXPECT_FALSE(none.HasError("at least one credentials")) << "the create rule is not applied on update";
  // A new driver has no state, so the same body is a create here and the rule that asks for a slot
  // applies.
  auto fresh = NewDriver()->Plan(Cfg(KeyBody("k9", std::nullopt, std::nullopt)));
  EXPECT_TRUE(fresh.HasError("`credentials_a` or `credentials_b` must be specified")) << fresh.Report();
}

// What the API client refuses of a write's request is refused at plan at the argument that wrote it
// (a group of 0 names none; a rename takes at most 50 bytes), and, known only at apply, before
// anything is sent.
TEST_P(CloudAccessE2E, TheClientsChecksRefuseAtTheArgumentBeforeAnyWrite) {
  json body = KeyBody("k1", std::nullopt, Slot("AKID-B", "secret-b", true));
  body["group_id"] = 0;
  auto planned = NewDriver()->Plan(Cfg(body));
  ASSERT_EQ(planned.Errors().size(), 1u) << planned.Report();
  EXPECT_THAT(planned.Errors()[0].detail, HasSubstr("group_id cannot be blank"));
  ASSERT_TRUE(planned.Errors()[0].path.has_value());
  EXPECT_EQ(planned.Errors()[0].path->ToString(), "group_id");
  // The group is unknown while planning and turns out to be 0 at apply. The plan has nothing to
  // refuse, so the check must come in the apply, ahead of the first request.
  body["group_id"] = {{"$unknown", 0}};
  auto late = NewDriver()->Apply(Cfg(body));
  ASSERT_EQ(late.Errors().size(), 1u) << late.Report();
  EXPECT_EQ(late.Errors()[0].path->ToString(), "group_id");
  // This looks at the whole test so far, the refused plan included, so it has to stand before the
  // apply below, which does send requests.
  EXPECT_TRUE(fp_.Requests().empty()) << "nothing is sent";

  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(Cfg(KeyBody("k1", std::nullopt, Slot("AKID-B", "secret-b", true)))).ok());
  // One byte over the limit of 50. The key has to exist first, since the limit tested here is that
  // of a rename.
  auto rename = d->Plan(Cfg(KeyBody(std::string(51, 'n'), std::nullopt, Slot("AKID-B", "secret-b", true))));
  ASSERT_EQ(rename.Errors().size(), 1u) << rename.Report();
  EXPECT_THAT(rename.Errors()[0].detail, HasSubstr("access_key_name the length must be between 1 and 50"));
}

// Imports one key by its bare number and by number, group and contract, then takes the secrets
// over from the configuration. Nothing is written to the platform in a pass, so the second pass,
// with a new driver and empty state, meets the same key.
TEST_P(CloudAccessE2E, ImportInBothFormsThenSecretsWithoutCalls) {
  FakeAPI::Key outside;
  outside.name = "imported";
  outside.method = "AWS4_HMAC_SHA256";
  // The bare number leaves the choice of group open: 11 is higher than 7, and its first contract
  // is "ctr_C-1". The long form names the same two, so both forms must end in the same state.
  outside.groups = {{11, {"ctr_C-1"}}, {7, {"C-7"}}};
  // The key gets two versions with these key IDs, which the import must place in slots A and B in
  // that order. No secret is passed along.
  const int64_t id = api_->AddKey(outside, {"AKID-1", "AKID-2"});
  const std::string cfg =
      Cfg(KeyBody("imported", Slot("AKID-1", "secret-1", true), Slot("AKID-2", "secret-2", false)));
  for (const std::string& import_id : {std::to_string(id), std::to_string(id) + ",11,ctr_C-1"}) {
    SCOPED_TRACE(import_id);
    auto d = NewDriver();
    auto imported = d->Import(cfg, kAddr, import_id);
    ASSERT_TRUE(imported.ok()) << imported.Report();
    EXPECT_EQ(d->StateString(kAddr, "contract_id"), "ctr_C-1") << "the highest group and its first contract";
    EXPECT_EQ(d->StateString(kAddr, "credentials_a.cloud_access_key_id"), "AKID-1");
    EXPECT_EQ(d->StateString(kAddr, "credentials_b.cloud_access_key_id"), "AKID-2");
    // The import has no secret to put here, so the slot holds the empty text until the apply
    // further down takes the configured one.
    EXPECT_EQ(d->StateString(kAddr, "credentials_a.cloud_secret_access_key"), "");
    // The platform keeps no primary slot: the empty text, as the page says.
    ASSERT_TRUE(d->StateAttr(kAddr, "primary_guid").has_value());
    EXPECT_EQ(d->StateAttr(kAddr, "primary_guid")->DebugString(), "\"\"");
    // The slots the other way round are refused.
    auto crossed =
        d->Plan(Cfg(KeyBody("imported", Slot("AKID-2", "secret-2", true), Slot("AKID-1", "secret-1", false))));
    EXPECT_TRUE(crossed.HasError("cannot change order of `credentials_a` and `credentials_b`")) << crossed.Report();
    // The configured secrets and primary mark are one update in place, applied without a call.
    const size_t writes = Count("POST", "/") + Count("DELETE", "/") + Count("PUT", "/");
    auto taken = d->Apply(cfg);
    ASSERT_TRUE(taken.ok()) << taken.Report();
    // It must be an update: a create or a replacement would mean that the missing secrets were
    // taken for a different key pair.
    ExpectAction(taken, kAddr, tfdriver::Action::kUpdate);
    EXPECT_EQ(Count("POST", "/") + Count("DELETE", "/") + Count("PUT", "/"), writes);
    EXPECT_EQ(d->StateString(kAddr, "credentials_a.cloud_secret_access_key"), "secret-1");
    ExpectEmptyPlan(*d, cfg);
  }

  struct Bad {
    std::string id, text;
  };
  // The parts are key, group and contract, and most cases fail on their form. The last two are
  // well formed and fail against the key itself: group 11 has "ctr_C-1" but not "C-9", and the
  // key's groups are 11 and 7, so 12 is not found.
  const std::vector<Bad> bad = {
      {std::to_string(id) + ",11", "Incomplete Access Key Identifier"},
      {std::to_string(id) + ",0,C", "group ID must be greater than 0"},
      {std::to_string(id) + ",x,C", "Couldn't parse provided groupID, \"x\" is invalid"},
      {std::to_string(id) + ",11,", "contractID cannot be empty"},
      {"a,11,C", "Couldn't parse provided ID, \"a\" is invalid"},
      {"1,2,3,4", "Unexpected number of parts in Access Key Identifier: \"1,2,3,4\""},
      {std::to_string(id) + ",11,C-9", "contractID C-9 not found in groupID 11"},
      {std::to_string(id) + ",12,C-9", "groupID 12 not found"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.id);
    auto r = NewDriver()->Import(cfg, kAddr, b.id);
    EXPECT_TRUE(r.HasError(b.text)) << r.Report();
  }
}

// The refresh meets a key that was removed outside Terraform. It must succeed, drop the resource
// from state and say so in one warning that carries the key's number; the next plan then creates
// the key again.
TEST_P(CloudAccessE2E, AVanishedKeyLeavesStateWithAWarning) {
  auto d = NewDriver();
  const std::string cfg = Cfg(KeyBody("k1", Slot("AKID-A", "secret-a", true), std::nullopt));
  ASSERT_TRUE(d->Apply(cfg).ok());
  const int64_t id = KeyID(*d);
  api_->RemoveKey(id);
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  ASSERT_EQ(refreshed.Warnings().size(), 1u) << refreshed.Report();
  // Summary and detail are joined because the test does not settle which of the two carries the
  // text.
  EXPECT_THAT(refreshed.Warnings()[0].summary + refreshed.Warnings()[0].detail, HasSubstr("Access Key not found"));
  EXPECT_THAT(refreshed.Warnings()[0].summary + refreshed.Warnings()[0].detail, HasSubstr(std::to_string(id)));
  EXPECT_FALSE(d->StateValue(kAddr).has_value());
  auto plan = d->Plan(cfg);
  ASSERT_NE(plan.FindChange(kAddr), nullptr);
  EXPECT_EQ(plan.FindChange(kAddr)->action, tfdriver::Action::kCreate);
}

// Removed outside Terraform and destroyed without a refresh: the delete meets the key's 404 before
// it sent anything and succeeds. Removed while the delete follows its version's deletion: that 404
// is a read that failed, so the destroy fails and keeps the key; the next destroy finds it gone.
TEST_P(CloudAccessE2E, ADeleteThatFindsTheKeyGoneSucceedsOnlyBeforeItsOwnRequest) {
  // With 0 reads the key is gone at the first read after its version's deletion, so getting
  // version 1 fails. With 1 that read still succeeds and the listing that follows fails. Without a
  // number the key is removed before the destroy begins.
  const struct {
    const char* when;
    std::optional<int> reads;  // the reads of its versions the key survives after their deletion
    const char* failed;        // the failed read's summary, when the destroy fails
  } cases[] = {{"before the destroy", std::nullopt, nullptr},
               {"just after its version's deletion", 0, "get access key version 1 failed"},
               {"while the version's deletion is awaited", 1, "list access key versions failed"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    auto d = NewDriver();
    ASSERT_TRUE(d->Apply(Cfg(KeyBody("k1", Slot("AKID-A", "secret-a", true), std::nullopt))).ok());
    const int64_t id = KeyID(*d);
    if (c.reads) {
      // This is set ahead of the destroy and takes effect within it, once the version's deletion
      // has been sent.
      api_->VanishAfterVersionDelete(*c.reads);
    } else {
      api_->RemoveKey(id);
    }
    // A refresh would find the key missing and drop it from state, as in the test above, and the
    // delete under test would not run.
    auto destroyed = DestroyWithoutRefresh(*d);
    if (c.failed) {
      EXPECT_TRUE(destroyed.HasError(c.failed)) << destroyed.Report();
      EXPECT_TRUE(d->StateValue(kAddr).has_value()) << "a destroy that failed keeps the key";
      // The same destroy again, now against a key that is gone from the outset. Its result
      // replaces the failed one, so the checks below hold for all three cases.
      destroyed = DestroyWithoutRefresh(*d);
    }
    ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
    EXPECT_FALSE(d->StateValue(kAddr).has_value());
    EXPECT_FALSE(api_->GetKey(id).has_value());
  }
  ExpectSigned();
}

// The key is made with slot A's pair and slot B's version is then refused. The failed create must
// still record the key, or nothing in state would point to what exists on the platform.
TEST_P(CloudAccessE2E, AFailedSecondVersionKeepsTheKeyInState) {
  api_->set_refuse_versions(true);
  auto d = NewDriver();
  const std::string cfg = Cfg(KeyBody("k1", Slot("AKID-A", "secret-a", true), Slot("AKID-B", "secret-b", false)));
  auto created = d->Apply(cfg);
  EXPECT_TRUE(created.HasError("create access key version failed")) << created.Report();
  const int64_t id = KeyID(*d);
  // KeyID gives 0 when state has no such attribute, so this also guards the lookup by number
  // below.
  ASSERT_NE(id, 0) << "the key stays in state";
  EXPECT_TRUE(api_->GetKey(id).has_value());
  EXPECT_EQ(d->StateString(kAddr, "credentials_a.cloud_access_key_id"), "AKID-A");
  // Version requests must work again before the second apply, as the replacement key needs its
  // slot B version too.
  api_->set_refuse_versions(false);
  auto again = d->Apply(cfg);
  ASSERT_TRUE(again.ok()) << again.Report();
  EXPECT_FALSE(api_->GetKey(id).has_value()) << "the tainted key is replaced";
  ExpectEmptyPlan(*d, cfg);
}

// A create the platform took whose wait runs out before the request names the key keeps the
// request: while it runs a plan reads nothing and a destroy is refused; once it is done the next
// apply finds the key it made, and replaces the tainted key with no import by hand.
TEST_P(CloudAccessE2E, ACreateWhoseWaitRunsOutKeepsTheRequestUntilItNamesTheKey) {
  auto clock = std::make_shared<tivrak::testing::WaitClock>();
  UseClock(clock);
  auto d = NewDriver();
  json body = KeyBody("k1", Slot("AKID-A", "secret-a", true), std::nullopt);
  // Both limits are needed: the create's for the first wait that runs out, the update's for the
  // rotation at the end.
  body["timeouts"] = {{"create", "1m"}, {"update", "1m"}};
  const std::string cfg = Cfg(body);
  // The request runs on until ended; the wait's minute passes while it pauses.
  const auto ran_out = [&](const std::string& config) {
    // So many polls that the request does not finish in the test. The clock is held before the
    // apply starts; once the apply is seen pausing, the clock moves on by the whole minute of the
    // timeout, so no real minute is spent. Pass then lets later waits go on.
    api_->set_polls_until_done(1 << 30);
    clock->Hold();
    auto r = tivrak::testing::producte2e::WhenThere([&] { return d->Apply(config); },
                                                    [&] { return clock->AwaitHeld(); },
                                                    [&] { clock->Advance(std::chrono::minutes(1)); });
    clock->Pass();
    EXPECT_TRUE(r.HasError("reached activation timeout")) << r.Report();
  };
  ran_out(cfg);
  // The resource stays in state, marked tainted and without a key number. The request is the one
  // thread that leads to the key once the platform has made it.
  ASSERT_NE(d->state().Find(kAddr), nullptr) << "the key the platform is making is not forgotten";
  EXPECT_TRUE(d->state().Find(kAddr)->tainted);
  EXPECT_TRUE(d->StateAttr(kAddr, "access_key_uid")->IsNull()) << "no key number before the request names one";

  auto running = d->Plan(cfg);
  ASSERT_TRUE(running.ok()) << "a request still running reads as nothing yet: " << running.Report();
  // Dropping the resource now would leave a key on the platform that state knows nothing of, and
  // there is no number yet to delete it by, so the destroy has to fail and keep the entry.
  auto refused = d->Destroy(cfg);
  EXPECT_TRUE(refused.HasError("access key creation in progress")) << refused.Report();
  ASSERT_NE(d->state().Find(kAddr), nullptr);

  // From here requests finish at once. The apply can learn the first key's number from its
  // request, delete that key and create the replacement.
  api_->set_polls_until_done(0);
  auto replaced = d->Apply(cfg);
  ASSERT_TRUE(replaced.ok()) << replaced.Report();
  const int64_t id = KeyID(*d);
  ASSERT_TRUE(api_->GetKey(id).has_value());
  // The first key's number is taken to be one below that of its replacement, as the model made the
  // two one after the other.
  EXPECT_FALSE(api_->GetKey(id - 1).has_value()) << "the tainted key, found from its request, is deleted";
  ExpectEmptyPlan(*d, cfg);

  // A rotation whose new version's wait runs out keeps that version's slot; once the version is
  // made, the next plan is empty: nothing the platform took is sent again.
  body["credentials_a"] = Slot("AKID-A2", "secret-a-2", true);
  const std::string rotated = Cfg(body);
  ran_out(rotated);
  // The slot already shows the new key ID although the update failed. Were the old one kept, the
  // next plan would rotate again and send the same pair twice.
  EXPECT_EQ(d->StateString(kAddr, "credentials_a.cloud_access_key_id"), "AKID-A2");
  api_->set_polls_until_done(0);
  ExpectEmptyPlan(*d, rotated);
  auto settled = d->Apply(rotated);
  ASSERT_TRUE(settled.ok()) << settled.Report();
  // One version is left: the old one was deleted and the new one was made once. Being the sole
  // entry, it is also the last one in the map.
  ASSERT_EQ(api_->GetKey(id)->versions.size(), 1u);
  EXPECT_EQ(d->StateString(kAddr, "credentials_a.version_guid"),
            api_->GetKey(id)->versions.rbegin()->second.guid);
}

// Version 1, slot A's, is in use. The change would rotate slot A and drop slot B, which means two
// deletions; the check for use must come before either of them, so that a refusal leaves the key
// whole.
TEST_P(CloudAccessE2E, UsedVersionsAreNeverDeleted) {
  auto d = NewDriver();
  const std::string cfg = Cfg(KeyBody("k1", Slot("AKID-A", "secret-a", true), Slot("AKID-B", "secret-b", false)));
  ASSERT_TRUE(d->Apply(cfg).ok());
  const int64_t id = KeyID(*d);
  api_->Use(id, 1);
  auto rotate = d->Apply(Cfg(KeyBody("k1", Slot("AKID-C", "secret-c", true), std::nullopt)));
  EXPECT_TRUE(rotate.HasError("cannot delete version: 1 of access key " + std::to_string(id) +
                              " assigned to property or environment"))
      << rotate.Report();
  EXPECT_EQ(api_->GetKey(id)->versions.size(), 2u) << "B's version is not deleted either";
  EXPECT_EQ(Count("DELETE", "/versions/"), 0u);
  // A destroy is refused for the same reason, with a text of its own, and the key stays in state.
  auto destroy = d->Destroy(cfg);
  EXPECT_TRUE(destroy.HasError("version deletion with association error")) << destroy.Report();
  EXPECT_TRUE(d->StateValue(kAddr).has_value());

  // Only the timeouts: no call at all.
  const size_t before = fp_.RequestCount();
  json body = KeyBody("k1", Slot("AKID-A", "secret-a", true), Slot("AKID-B", "secret-b", false));
  body["timeouts"] = {{"create", "2h"}};
  // The refresh is turned off because its reads would count as requests and hide whether the
  // update itself makes a call.
  auto local = d->Apply(Cfg(body), {.replace = {}, .refresh = false});
  ASSERT_TRUE(local.ok()) << local.Report();
  ASSERT_EQ(local.Warnings().size(), 1u) << local.Report();
  EXPECT_EQ(local.Warnings()[0].summary, "Local update only");
  EXPECT_EQ(fp_.RequestCount(), before);
  ExpectEmptyPlan(*d, Cfg(body));
}

// Two keys mark the extremes: "bare" has neither versions nor groups, while "full" has two of
// each, with one contract list empty and one version without a key ID.
TEST_P(CloudAccessE2E, DataSources) {
  FakeAPI::Key bare;
  bare.name = "bare";
  bare.method = "QELT";
  const int64_t bare_id = api_->AddKey(bare, {});
  FakeAPI::Key full;
  full.name = "full";
  full.method = "AWS4_HMAC_SHA256";
  full.additional_cdn = "CHINA_CDN";
  full.groups = {{11, {"C-1", "C-2"}}, {12, {}}};
  const int64_t full_id = api_->AddKey(full, {"AKID-1", std::nullopt});
  // Puts version 2 in use and leaves version 1 free, so the two association data sources below
  // must differ.
  api_->Use(full_id, 2);
  const std::string cfg = Config()
                              .Data("tivrak_cloudaccess_key", "full", {{"access_key_name", "full"}})
                              .Data("tivrak_cloudaccess_key", "bare", {{"access_key_name", "bare"}})
                              .Data("tivrak_cloudaccess_keys", "all", json::object())
                              .Data("tivrak_cloudaccess_key_versions", "v", {{"access_key_name", "full"}})
                              .Data("tivrak_cloudaccess_key_properties", "p", {{"access_key_name", "full"}})
                              .Data("tivrak_cloudaccess_key_version_associations", "a2",
                                    {{"access_key_uid", full_id}, {"version", 2}})
                              .Data("tivrak_cloudaccess_key_version_associations", "a1",
                                    {{"access_key_uid", full_id}, {"version", 1}})
                              .str();
  auto d = NewDriver();
  auto r = d->Apply(cfg);
  ASSERT_TRUE(r.ok()) << r.Report();
  // Prints an attribute so that a null ("null"), an empty list ("[]") and a path that is not there
  // ("<absent>") stay distinct; the checks below rely on the difference.
  const auto attr = [&](const char* addr, const char* path) {
    auto v = d->StateAttr(addr, path);
    return v ? v->DebugString() : std::string("<absent>");
  };
  EXPECT_EQ(d->StateString("data.tivrak_cloudaccess_key.full", "network_configuration.additional_cdn"), "CHINA_CDN");
  EXPECT_EQ(d->StateString("data.tivrak_cloudaccess_key.full", "created_time"), "2024-05-06T07:08:09Z");
  EXPECT_THAT(attr("data.tivrak_cloudaccess_key.full", "groups"), HasSubstr("C-2"));
  EXPECT_EQ(attr("data.tivrak_cloudaccess_key.full", "access_key_uid"), std::to_string(full_id));
  EXPECT_EQ(attr("data.tivrak_cloudaccess_key.bare", "groups"), "null") << "no groups: null";
  EXPECT_THAT(attr("data.tivrak_cloudaccess_keys.all", "access_keys"), HasSubstr("bare"));
  // The API lists the newer version first and the data source must not reorder it. Entry 0 is
  // therefore version 2, the one added without a key ID, which has to read as null.
  EXPECT_EQ(attr("data.tivrak_cloudaccess_key_versions.v", "access_key_versions[0].version"), "2") << "API order";
  EXPECT_EQ(attr("data.tivrak_cloudaccess_key_versions.v", "access_key_versions[0].cloud_access_key_id"), "null");
  EXPECT_THAT(attr("data.tivrak_cloudaccess_key_properties.p", "properties"), HasSubstr("prp_1"));
  EXPECT_THAT(attr("data.tivrak_cloudaccess_key_properties.p", "properties"), ::testing::Not(HasSubstr("prp_2")))
      << "a property on neither network is left out";
  EXPECT_THAT(attr("data.tivrak_cloudaccess_key_version_associations.a2", "associations"), HasSubstr("prp_1"));
  // A version without associations gives an empty list, unlike the missing groups above, which
  // give null.
  EXPECT_EQ(attr("data.tivrak_cloudaccess_key_version_associations.a1", "associations"), "[]");
  (void)bare_id;

  // The name must match in case as well: "FULL" does not find "full".
  auto unknown = NewDriver()->Apply(Config().Data("tivrak_cloudaccess_key", "x", {{"access_key_name", "FULL"}}).str());
  EXPECT_TRUE(unknown.HasError("No matching key")) << unknown.Report();
  auto missing =
      NewDriver()->Apply(Config().Data("tivrak_cloudaccess_key_properties", "x", {{"access_key_name", "nope"}}).str());
  EXPECT_TRUE(missing.HasError("access key with name: 'nope' does not exist")) << missing.Report();
}

// None of the ten keys refers to another, so nothing sets an order between them. The count shows
// that no create was lost or doubled, and the empty plan that no key took over another's values.
TEST_P(CloudAccessE2E, TenKeysInParallel) {
  json resources;
  for (int i = 0; i < 10; ++i) {
    resources["k" + std::to_string(i)] =
        KeyBody("key-" + std::to_string(i), Slot("A" + std::to_string(i), "s-a", true), Slot("B" + std::to_string(i), "s-b", false));
  }
  Config c;
  // The resources are set in one piece under their type, with the labels k0 to k9.
  c.root["resource"]["tivrak_cloudaccess_key"] = resources;
  auto d = NewDriver();
  auto r = d->Apply(c.str());
  ASSERT_TRUE(r.ok()) << r.Report();
  EXPECT_EQ(api_->KeyCount(), 10u);
  ExpectEmptyPlan(*d, c.str());
  ASSERT_TRUE(d->Destroy(c.str()).ok());
  EXPECT_EQ(api_->KeyCount(), 0u);
}

// Two keys in one group: the second takes its group, contract and name from the first.
std::string KeysHCL(const std::string& key_id, const std::string& secret) {
  // The raw string is closed and reopened around the two arguments, so just the first key's pair
  // varies. The "${...}" is Terraform's own interpolation. The references make the second key wait
  // for the first one's create.
  return R"(
resource "tivrak_cloudaccess_key" "k" {
  access_key_name       = "origin-key"
  authentication_method = "AWS4_HMAC_SHA256"
  contract_id           = "ctr_C-1"
  group_id              = 11

  network_configuration = {
    security_network = "STANDARD_TLS"
  }

  credentials_a = {
    cloud_access_key_id     = ")" + key_id + R"("
    cloud_secret_access_key = ")" + secret + R"("
    primary_key             = true
  }
}

resource "tivrak_cloudaccess_key" "j" {
  access_key_name       = "${tivrak_cloudaccess_key.k.access_key_name}-spare"
  authentication_method = tivrak_cloudaccess_key.k.authentication_method
  contract_id           = tivrak_cloudaccess_key.k.contract_id
  group_id              = tivrak_cloudaccess_key.k.group_id

  network_configuration = {
    security_network = "STANDARD_TLS"
  }

  credentials_b = {
    cloud_access_key_id     = "AKID-SPARE"
    cloud_secret_access_key = "secret-spare"
    primary_key             = true
  }
}
)";
}

// Plays the life of two linked keys from written HCL. The steps build on one another: the rotation
// sets the version numbers, the import takes back the rotated key, and the destroy starts with the
// second key already gone from the platform.
TIVRAK_PRODUCT_E2E_TERRAFORM_FLOW(CloudAccessE2E, CreateRotateImportVanishAndDestroy) {
  const std::string j = "tivrak_cloudaccess_key.j";
  auto tf = NewPlayer();
  std::string hcl = KeysHCL("AKID-A1", "secret-a-1");
  auto created = tf->Apply(hcl);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectAction(created, j, tfdriver::Action::kCreate);
  const int64_t k_id = tf->StateInt(kAddr, "access_key_uid"), j_id = tf->StateInt(j, "access_key_uid");
  ASSERT_TRUE(api_->GetKey(k_id).has_value());
  ASSERT_TRUE(api_->GetKey(j_id).has_value());
  EXPECT_EQ(api_->GetKey(j_id)->name, "origin-key-spare");
  // The group reached the second key through its reference to the first. at() throws on a missing
  // entry, where operator[] on the versions would add one.
  EXPECT_EQ(api_->GetKey(j_id)->groups.at(0).id, 11);
  EXPECT_EQ(api_->GetKey(j_id)->versions.at(1).key_id, "AKID-SPARE") << "slot B's pair starts the key";
  EXPECT_EQ(tf->StateString(kAddr, "primary_guid"), api_->GetKey(k_id)->versions.at(1).guid);
  ExpectEmptyPlan(*tf, hcl);

  // Slot A rotated: its version is deleted and a new one made; the other key is not touched.
  const size_t before = fp_.RequestCount();
  hcl = KeysHCL("AKID-A2", "secret-a-2");
  auto rotated = tf->Apply(hcl);
  ASSERT_TRUE(rotated.ok()) << rotated.Report();
  ExpectAction(rotated, kAddr, tfdriver::Action::kUpdate);
  ExpectAction(rotated, j, tfdriver::Action::kNoOp);
  auto key = api_->GetKey(k_id);
  EXPECT_FALSE(key->versions.contains(1));
  ASSERT_TRUE(key->versions.contains(2));
  EXPECT_EQ(key->versions.at(2).key_id, "AKID-A2");
  EXPECT_EQ(tf->StateString(kAddr, "credentials_a.version_guid"), key->versions.at(2).guid);
  std::vector<std::string> writes;
  // The log is copied once and read from the count taken before the apply, so the create's writes
  // stay out of the list.
  const auto sent = fp_.Requests();
  for (size_t i = before; i < sent.size(); ++i) {
    if (sent[i].method != "GET") writes.push_back(sent[i].method + " " + sent[i].path);
  }
  const std::string versions = "/quessar/v1/access-keys/" + std::to_string(k_id) + "/versions";
  // The list is compared in order, so the old version has to go before the new one is made. It
  // holds the writes for both keys, which also proves that the other one received none.
  EXPECT_EQ(writes, (std::vector<std::string>{"DELETE " + versions + "/1", "POST " + versions}));
  ExpectEmptyPlan(*tf, hcl);

  // Forgotten, then imported back by an import block: the secret comes from the configuration,
  // with no write on the platform.
  const size_t imported_from = fp_.RequestCount();
  // An import brings back neither the secrets nor the primary mark, so the two slots may differ
  // from the state before it until the configuration is applied.
  ExpectImportedAgain(*tf, hcl, kAddr, std::to_string(k_id), {.may_differ = {"credentials_a", "credentials_b"}});
  EXPECT_EQ(tf->StateInt(kAddr, "access_key_uid"), k_id);
  EXPECT_EQ(tf->StateString(kAddr, "credentials_a.cloud_secret_access_key"), "secret-a-2");
  const auto later = fp_.Requests();
  // Taking the secret over is a change of state alone, so the whole import and the apply with it
  // may do nothing but read.
  for (size_t i = imported_from; i < later.size(); ++i) EXPECT_EQ(later[i].method, "GET") << later[i].path;

  // The key is removed behind Terraform's back. The next plan must give the warning and plan the
  // key anew, while the first key stays.
  api_->RemoveKey(j_id);
  ExpectPlannedAgain(*tf, hcl, j, "Access Key not found");

  auto destroyed = tf->Destroy(hcl);
  // The destroy must cope with the second key's absence and still delete the first one, leaving
  // both the platform and the state empty.
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_EQ(api_->KeyCount(), 0u);
  EXPECT_TRUE(tf->StateAddresses().empty());
  ExpectSigned();
}

// The tests above take the mode as their parameter, and this supplies the modes they run in.
TIVRAK_PRODUCT_E2E_MODES(CloudAccessE2E);

}  // namespace
}  // namespace tivrak::provider::products::cloudaccess
