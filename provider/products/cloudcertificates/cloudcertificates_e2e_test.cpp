// The cloud-certificate types under the test driver, against the fake platform's model of
// lineages, generations and activations. Waits poll every millisecond here; every apply is
// followed by a plan that must be empty.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "provider/products/cloudcertificates/cloudcertificates.h"
#include "provider/products/cloudcertificates/testsupport/fake_api.h"
#include "testing/producte2e/product_e2e.h"

namespace tivrak::provider::products::cloudcertificates {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using testsupport::FakeAPI;
using tivrak::testing::producte2e::Config;

// Both the builders of configurations and the addresses derive from this one type name, so a
// resource and the address a test looks it up by cannot drift apart.
constexpr const char* kLineageType = "tivrak_cloudcertificates_lineage";
// The address of the lineage that Lineage() writes. The "l" here and the "l" there have to stay
// the same, or the state lookups find nothing.
const std::string kL = std::string(kLineageType) + ".l";

// Shortens the polling intervals and leaves the timeouts at their defaults, 30 minutes for an
// activation and 2 minutes for an upload's polling. A test that needs a wait to run out therefore
// sets its own "timeouts" and moves a virtual clock instead of waiting.
subproviderConfig Fast() {
  subproviderConfig c;
  c.activation.pollInterval = std::chrono::milliseconds(1);
  c.upload.pollInterval = std::chrono::milliseconds(1);
  c.rollback.pollInterval = std::chrono::milliseconds(1);
  c.replaceStaging.pollInterval = std::chrono::milliseconds(1);
  return c;
}

// Gives each test one sub-provider with fast polling and a FakeAPI laid over the base's fake
// platform. Tests change the platform's side through api_, run Terraform operations through a
// driver, and read what was sent from fp_.
class CloudCertificatesE2E : public tivrak::testing::producte2e::ProductE2E {
 protected:
  CloudCertificatesE2E() : ProductE2E({NewSubprovider(Fast())}) {}
  void SetUp() override {
    ProductE2E::SetUp();
    // A skip raised in the base's SetUp returns only from that function, so it has to be asked for
    // here. On a skip api_ stays null.
    if (IsSkipped()) return;
    api_ = std::make_unique<FakeAPI>(fp_);
  }

  // Reads a number from state and gives 0 when the address or path is absent, or the value is
  // unknown, null or not a whole number. Lineage, generation and activation IDs are above 0, so a
  // 0 compared with a real ID shows up as a failure.
  int64_t Int(tfdriver::Driver& d, const std::string& addr, const std::string& path) {
    auto v = d.StateAttr(addr, path);
    return v && v->IsKnown() && !v->IsNull() ? v->AsNumber().ToInt64().value_or(0) : 0;
  }
  // An absent path counts as null too, so a check on a member inside a null object, such as
  // "subject.country", passes whether the object or just the member is missing.
  bool Null(tfdriver::Driver& d, const std::string& addr, const std::string& path) {
    auto v = d.StateAttr(addr, path);
    return !v || v->IsNull();
  }
  // Counts over the whole test so far, so callers take the number before a step and compare it
  // afterwards. The path matches by substring: "/generations/1" would also match
  // "/generations/12", and "/ostrel/v2/lineages/" with its last slash matches the paths below a
  // lineage but not the listing itself.
  size_t Count(const std::string& method, const std::string& path_part) {
    size_t n = 0;
    for (const auto& r : fp_.Requests())
      n += r.method == method && r.path.find(path_part) != std::string::npos;
    return n;
  }

  // Made in SetUp, after the base has set up the platform it wraps, and null in a skipped test.
  std::unique_ptr<FakeAPI> api_;
};

// nlohmann::json reads a list of pairs that start with a string as an object, so key_specs becomes
// {"RSA": "2048", "ECDSA": "P-256"}, while the two plain strings of sans stay an array. The SANs
// stand out of alphabetical order, which the test of the sorted request depends on.
json LineageBody(const std::string& name = "") {
  json b{{"contract_id", "C-1"},
         {"group_id", 42},
         {"secure_network", "ENHANCED_TLS"},
         {"key_specs", {{"RSA", "2048"}, {"ECDSA", "P-256"}}},
         {"sans", {"www.example.com", "api.example.com"}}};
  // Without a name the member is left out rather than sent empty, which leaves the naming to the
  // platform.
  if (!name.empty()) b["lineage_name"] = name;
  return b;
}

// The resource is named "l" in each configuration built here, so applying a second body changes
// the same lineage instead of adding another.
std::string Lineage(json body) { return Config().Resource(kLineageType, "l", std::move(body)).str(); }

// The summary has to match in full and the detail in part. The default empty detail_part is found
// in any string, so leaving it out checks the summary alone.
bool Warned(const tfdriver::RunResult& r, const std::string& summary, const std::string& detail_part = "") {
  for (const auto& w : r.Warnings()) {
    if (w.summary == summary && w.detail.find(detail_part) != std::string::npos) return true;
  }
  return false;
}

// The lineage family: create, rename, import, refresh after it vanished, destroy.
TIVRAK_PRODUCT_E2E_BINARY_FLOW(CloudCertificatesE2E, LineageLifecycle) {
  auto d = NewDriver();
  const std::string cfg = Lineage(LineageBody());
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  // A new lineage has nothing in production yet. The apply reports that as a warning and still
  // succeeds.
  EXPECT_TRUE(Warned(created, "Lineage Not Active", "you can safely ignore this warning"));
  ExpectEmptyPlan(*d, cfg);
  const int64_t id = Int(*d, kL, "lineage_id");
  ASSERT_TRUE(api_->HasLineage(id));
  // The configuration gives no name, so state holds the one the platform chose, for example
  // "lineage-7" for ID 7. The empty plan above also shows that this chosen name is not planned
  // away.
  EXPECT_EQ(d->StateString(kL, "lineage_name"), "lineage-" + std::to_string(id));
  EXPECT_EQ(d->StateString(kL, "stack_mode"), "MULTIPLE_STACK");
  EXPECT_EQ(Int(*d, kL, "head.generation_id"), *api_->Head(id));
  // On a new lineage the generation to sign is the head, so both members carry the same ID.
  EXPECT_EQ(Int(*d, kL, "signing_target.generation_id"), *api_->Head(id));
  EXPECT_TRUE(Null(*d, kL, "current_production"));
  EXPECT_TRUE(Null(*d, kL, "subject"));

  const std::string renamed = Lineage(LineageBody("www certs"));
  auto rename_plan = d->Plan(renamed);
  ASSERT_NE(rename_plan.FindChange(kL), nullptr);
  EXPECT_EQ(rename_plan.FindChange(kL)->action, tfdriver::Action::kUpdate);
  // Prints the path of any attribute that would force a replacement, which tells a maintainer more
  // than the failed comparison of the action does.
  for (const auto& p : rename_plan.FindChange(kL)->requires_replace)
    ADD_FAILURE() << "replaces for " << p.ToString();
  auto rename = d->Apply(renamed);
  ASSERT_TRUE(rename.ok()) << rename.Report();
  EXPECT_EQ(api_->Name(id), "www certs");
  EXPECT_EQ(Int(*d, kL, "lineage_id"), id) << "renamed in place";
  ExpectEmptyPlan(*d, renamed);

  // Only the state forgets the lineage; the platform still holds it. The import can then take the
  // same address, and the blanks around the ID check that the ID is trimmed before it is parsed.
  d->state().Remove(kL);
  auto imported = d->Import(renamed, kL, " " + std::to_string(id) + " ");
  ASSERT_TRUE(imported.ok()) << imported.Report();
  ExpectEmptyPlan(*d, renamed);

  // Removed behind the driver's back. The refresh has to drop the resource with a warning instead
  // of failing, so that the following plan offers to create it.
  api_->RemoveLineage(id);
  auto refreshed = d->Refresh(renamed);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(
      Warned(refreshed, "Lineage Not Found", "Removing lineage " + std::to_string(id) + " from state"));
  auto again = d->Plan(renamed);
  ASSERT_TRUE(again.ok()) << again.Report();
  ASSERT_NE(again.FindChange(kL), nullptr);
  EXPECT_EQ(again.FindChange(kL)->action, tfdriver::Action::kCreate);

  auto recreated = d->Apply(renamed);
  ASSERT_TRUE(recreated.ok()) << recreated.Report();
  // The ID is read again because the first lineage is gone: the destroy has to be checked against
  // the one made by the second apply.
  const int64_t second = Int(*d, kL, "lineage_id");
  auto destroyed = d->Destroy(renamed);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->HasLineage(second));
  ExpectSigned();
}

// Compares the whole body of the create, so a member sent as null or empty, or a list in another
// order, fails the test.
TEST_P(CloudCertificatesE2E, CreateSendsSortedSANsAndOnlyTheSetMembers) {
  auto d = NewDriver();
  json body = LineageBody();
  body["subject"] = {{"common_name", "www.example.com"}};
  const std::string cfg = Lineage(body);
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  // Takes the first request of the test as the create. That holds as long as validating and
  // planning a new lineage send nothing.
  const auto posted = json::parse(fp_.Requests()[0].body);
  EXPECT_EQ(
      posted,
      json::parse(
          R"({"contractId":"C-1","groupId":42,"secureNetwork":"ENHANCED_TLS",)"
          R"("keySpecs":[{"keyType":"ECDSA","keySize":"P-256"},{"keyType":"RSA","keySize":"2048"}],)"
          R"("sans":["api.example.com","www.example.com"],"subject":{"commonName":"www.example.com"}})"));
  EXPECT_EQ(d->StateString(kL, "subject.common_name"), "www.example.com");
  // A subject field that was not set is null in state, not an empty string, and the plan that
  // follows stays empty.
  EXPECT_TRUE(Null(*d, kL, "subject.country"));
  ExpectEmptyPlan(*d, cfg);

  // Anything but the name replaces the lineage.
  json more = body;
  // Despite its name, this body has one SAN less. It is only planned, so the lineage itself stays
  // as applied.
  more["sans"] = {"www.example.com"};
  auto plan = d->Plan(Lineage(more));
  ASSERT_TRUE(plan.ok()) << plan.Report();
  ASSERT_NE(plan.FindChange(kL), nullptr);
  // The order matters as well as the replacement: the old lineage is deleted before the new one is
  // made.
  EXPECT_EQ(plan.FindChange(kL)->action, tfdriver::Action::kDeleteThenCreate);
}

// A subject that sets some of its fields: a rename, in Terraform or outside it, is one PATCH and
// keeps the lineage, its generations and the fields the platform stored.
TEST_P(CloudCertificatesE2E, RenameWithAPartSubjectIsOnePatch) {
  auto d = NewDriver();
  json body = LineageBody("storefront");
  body["subject"] = {{"common_name", "www.example.com"},
                     {"organization", "Example Corp"},
                     {"country", "US"},
                     {"state", "Massachusetts"},
                     {"locality", "Cambridge"}};
  ASSERT_TRUE(d->Apply(Lineage(body)).ok());
  const int64_t id = Int(*d, kL, "lineage_id");
  // Kept to show later that the rename did not go through a new lineage, which would have brought
  // a new head.
  const auto head = api_->Head(id);

  // Expects that the configuration differs from the platform in the lineage's name and nothing
  // else. An ASSERT in this lambda leaves the lambda, not the test, so the checks after a call
  // still run.
  const auto renamed_in_place = [&](const json& cfg) {
    auto plan = d->Plan(Lineage(cfg));
    ASSERT_TRUE(plan.ok()) << plan.Report();
    ASSERT_NE(plan.FindChange(kL), nullptr);
    EXPECT_EQ(plan.FindChange(kL)->action, tfdriver::Action::kUpdate);
    for (const auto& p : plan.FindChange(kL)->requires_replace)
      ADD_FAILURE() << "replaces for " << p.ToString();
    // Taken after the plan and before the apply, so the difference covers just what the apply
    // sends: one PATCH more and no DELETE.
    const size_t patches = Count("PATCH", "/ostrel/v2/lineages/"),
                 deletes = Count("DELETE", "/ostrel/v2/lineages/");
    auto applied = d->Apply(Lineage(cfg));
    ASSERT_TRUE(applied.ok()) << applied.Report();
    EXPECT_EQ(Count("PATCH", "/ostrel/v2/lineages/"), patches + 1);
    EXPECT_EQ(Count("DELETE", "/ostrel/v2/lineages/"), deletes);
    EXPECT_EQ(Int(*d, kL, "lineage_id"), id);
    EXPECT_EQ(api_->Head(id), head) << "the generations stay";
    EXPECT_EQ(d->StateString(kL, "subject.locality"), "Cambridge");
    // A field the configuration never set stays null through the rename, while the locality
    // checked above keeps its value.
    EXPECT_TRUE(Null(*d, kL, "subject.organizational_unit"));
    ExpectEmptyPlan(*d, Lineage(cfg));
  };
  body["lineage_name"] = "storefront-2";
  renamed_in_place(body);
  EXPECT_EQ(api_->Name(id), "storefront-2");

  // The configuration is the same as before and only the platform's name has changed. The plan has
  // to read the lineage to notice, and then put the configured name back with the same single
  // PATCH.
  api_->Rename(id, "renamed elsewhere");
  renamed_in_place(body);
  EXPECT_EQ(api_->Name(id), "storefront-2");

  // A field left out of the written subject keeps what the platform stored.
  json fewer = body;
  // State still holds "Cambridge" for the locality. Leaving the field out means keeping what is
  // there, not clearing it, so no change is planned, let alone a replacement.
  fewer["subject"].erase("locality");
  ExpectEmptyPlan(*d, Lineage(fewer));
}

// A name is taken or free as the apply leaves the other lineages: a rename to a name in use plans
// and is refused when sent, with nothing changed; one to a name another lineage gives up in the
// same apply goes through after that rename.
TEST_P(CloudCertificatesE2E, ARenameToANameInUseIsRefusedAtApplyAndOneFreedThereGoesThrough) {
  // Made on the platform and unknown to the driver's state, so nothing in the configuration can
  // tell the plan that the name is in use.
  api_->AddLineage("taken");
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(Lineage(LineageBody("mine"))).ok());
  const int64_t id = Int(*d, kL, "lineage_id");
  auto plan = d->Plan(Lineage(LineageBody("taken")));
  // The plan has to pass although the name is in use at this moment, because another lineage may
  // give it up during the same apply.
  EXPECT_TRUE(plan.ok()) << plan.Report();
  auto refused = d->Apply(Lineage(LineageBody("taken")));
  // The assertion guards the indexing below, which would be undefined on an empty list.
  ASSERT_FALSE(refused.Errors().empty()) << refused.Report();
  EXPECT_EQ(refused.Errors()[0].summary, "Lineage Name Conflict");
  EXPECT_EQ(refused.Errors()[0].detail, "A lineage named \"taken\" already exists for this account.");
  EXPECT_EQ(api_->Name(id), "mine");
  // Planning the old name gives no change, which shows that the refused rename was not written to
  // state either.
  ExpectEmptyPlan(*d, Lineage(LineageBody("mine")));

  // Two lineages trading a name: the second waits for the first to give it up.
  const auto pair = [](const char* first, const char* second) {
    // The depends_on orders the two renames. Without it the lineage "k" could ask for the name
    // while "l" still has it, and the platform would refuse.
    json later = LineageBody(second);
    later["depends_on"] = {std::string(kLineageType) + ".l"};
    return Config().Resource(kLineageType, "l", LineageBody(first)).Resource(kLineageType, "k", later).str();
  };
  // The lineage "l" already exists as "mine", so this apply just adds "k" under the name "spare".
  ASSERT_TRUE(d->Apply(pair("mine", "spare")).ok());
  const int64_t other = Int(*d, std::string(kLineageType) + ".k", "lineage_id");
  // In one apply "l" goes from "mine" to "renamed", and then "k" goes from "spare" to "mine". Both
  // lineages keep their IDs, as the names looked up below by ID show.
  auto traded = d->Apply(pair("renamed", "mine"));
  ASSERT_TRUE(traded.ok()) << traded.Report();
  EXPECT_EQ(api_->Name(id), "renamed");
  EXPECT_EQ(api_->Name(other), "mine");
  ExpectEmptyPlan(*d, pair("renamed", "mine"));
}

// A name in use that no plan checked (a new lineage's, or a rename known only at apply) is refused
// by the platform when sent, in the lineage's own words and at its name, and nothing changes.
TEST_P(CloudCertificatesE2E, ANameInUseSentIsRefusedInTheLineagesWords) {
  api_->AddLineage("taken");
  auto d = NewDriver();
  // Requires one error that carries the summary, the detail and the attribute path together.
  // Checking them in separate errors would let a message at the wrong place pass.
  const auto refused = [](const tfdriver::RunResult& r) {
    EXPECT_FALSE(r.ok());
    bool found = false;
    for (const auto& e : r.Errors()) {
      found |= e.summary == "Lineage Name Conflict" &&
               e.detail == "A lineage named \"taken\" already exists for this account." && e.path &&
               e.path->ToString() == "lineage_name";
    }
    EXPECT_TRUE(found) << r.Report();
  };
  refused(d->Apply(Lineage(LineageBody("taken"))));
  // A refused create made nothing on the platform, so no resource may be left in state.
  EXPECT_TRUE(d->StateAddresses().empty());

  ASSERT_TRUE(d->Apply(Lineage(LineageBody("mine"))).ok());
  const int64_t id = Int(*d, kL, "lineage_id");
  json late = LineageBody();
  // The name is unknown while planning and becomes "taken" at apply, so the conflict first shows
  // when the rename is sent.
  late["lineage_name"] = json::parse(tfdriver::Unknown("\"taken\""));
  refused(d->Apply(Lineage(late)));
  EXPECT_EQ(api_->Name(id), "mine");
  ExpectEmptyPlan(*d, Lineage(LineageBody("mine")));
}

// Each case changes one thing in an otherwise valid body, so the error found belongs to that
// change.
TEST_P(CloudCertificatesE2E, ConfigurationChecks) {
  auto d = NewDriver();
  struct C {
    const char* name;
    json body;
    std::string error;
  };
  // The geo class by itself is accepted only with ENHANCED_TLS, so the secure network has to be
  // changed along with it to reach this check.
  json geo = LineageBody();
  geo["secure_network"] = "STANDARD_TLS";
  geo["geo_class"] = "CONTIGUOUS_US";
  json size = LineageBody();
  // "P-256" is a size that ECDSA takes. The check therefore has to look at the size together with
  // its key type, not at a single list of sizes.
  size["key_specs"] = {{"RSA", "P-256"}};
  json type = LineageBody();
  type["key_specs"] = {{"rsa", "2048"}};
  json upper = LineageBody();
  upper["sans"] = {"WWW.example.com"};
  json subject = LineageBody();
  // An object that is present but has no fields, which is different from leaving the subject out.
  subject["subject"] = json::object();
  json blanks = LineageBody(" padded");
  for (const C& c : std::vector<C>{
           {"geo class", geo,
            "geo_class \"CONTIGUOUS_US\" is only valid when secure_network is \"ENHANCED_TLS\"."},
           {"key size", size,
            "key_size \"P-256\" is not valid for key_type \"RSA\"; must be one of: 2048, 4096."},
           {"key type", type, "key_type \"rsa\" is not valid; must be one of: RSA, ECDSA."},
           {"upper-case SAN", upper, "must be a valid lowercase domain name or wildcard domain"},
           {"empty subject", subject, "subject"},
           {"padded name", blanks, "must not have leading or trailing whitespace"},
       }) {
    SCOPED_TRACE(c.name);
    auto v = d->Validate(Lineage(c.body));
    EXPECT_FALSE(v.ok());
    EXPECT_TRUE(v.HasError(c.error)) << v.Report();
  }
  // Counted after all the cases: the whole set is refused from the configuration alone, without
  // asking the platform.
  EXPECT_EQ(fp_.RequestCount(), 0u);
}

// No lineage exists here, so these IDs are refused for their form. "0" and "-5" are good numbers
// outside the range, "abc" is no number, and "1,2" has one part too many.
TEST_P(CloudCertificatesE2E, LineageImportIDs) {
  auto d = NewDriver();
  const std::string cfg = Lineage(LineageBody());
  for (const auto& [id, detail] : std::vector<std::pair<std::string, std::string>>{
           {"0", "lineage_id must be greater than 0, got: 0"},
           {"-5", "lineage_id must be greater than 0, got: -5"},
           {"abc", "expected a numeric lineage_id, got: \"abc\""},
           {"1,2", "lineageID"},
       }) {
    SCOPED_TRACE(id);
    auto r = d->Import(cfg, kL, id);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.HasError(detail)) << r.Report();
  }
}

TEST_P(CloudCertificatesE2E, DeletingALineageAlreadyGoneSucceeds) {
  auto d = NewDriver();
  const std::string cfg = Lineage(LineageBody());
  ASSERT_TRUE(d->Apply(cfg).ok());
  const int64_t id = Int(*d, kL, "lineage_id");
  ASSERT_TRUE(api_->HasLineage(id));
  // State still names the lineage when the destroy starts, so the destroy has to accept that there
  // is nothing left to delete.
  api_->RemoveLineage(id);
  auto gone = d->Destroy(cfg);
  EXPECT_TRUE(gone.ok()) << "a lineage already gone counts as deleted: " << gone.Report();
}

// The platform keeps a lineage whose certificate is live, and nothing here deactivates one: the
// refusal says what to do instead, and the lineage stays in state.
TEST_P(CloudCertificatesE2E, ALiveLineageRefusesItsDestroyAndSaysWhatToDo) {
  auto d = NewDriver();
  const std::string cfg = Lineage(LineageBody());
  ASSERT_TRUE(d->Apply(cfg).ok());
  const int64_t id = Int(*d, kL, "lineage_id");
  // Puts the head live on production, which is what makes the platform refuse the delete.
  api_->PromoteHead(id);
  auto refused = d->Destroy(cfg);
  // The error has to name the way out: deactivate first, or let Terraform forget the lineage by
  // one of the two means checked below.
  EXPECT_TRUE(refused.HasError("Deactivate before deleting.")) << refused.Report();
  EXPECT_TRUE(refused.HasError("`terraform state rm`")) << refused.Report();
  EXPECT_TRUE(refused.HasError("lifecycle { destroy = false }")) << refused.Report();
  EXPECT_TRUE(api_->HasLineage(id));
  // A failed destroy must not drop the resource, since the platform still has the lineage.
  EXPECT_TRUE(d->StateValue(kL).has_value());
}

constexpr const char* kActivationType = "tivrak_cloudcertificates_activation";
const std::string kA = std::string(kActivationType) + ".a";

// A generation given as nullopt leaves its member out, which is how a configuration does not
// manage that network. The members of extra are merged last and overwrite those of the same name.
std::string Activation(int64_t lineage, std::optional<int64_t> staging, std::optional<int64_t> production,
                       json extra = json::object()) {
  json body{{"lineage_id", lineage}};
  if (staging) body["staging_generation_id"] = *staging;
  if (production) body["production_generation_id"] = *production;
  body.update(extra);
  return Config().Resource(kActivationType, "a", body).str();
}

// Returns the bodies of the promotions sent, in order. The index `from` is a length of the request
// log taken earlier, so a test can look at a single step. Reads of activations have another method
// and are left out.
std::vector<json> Promotions(tivrak::testing::fakeplatform::FakePlatform& fp, size_t from = 0) {
  std::vector<json> out;
  const auto all = fp.Requests();
  for (size_t i = from; i < all.size(); ++i) {
    if (all[i].method == "POST" && all[i].path.ends_with("/activations"))
      out.push_back(json::parse(all[i].body));
  }
  return out;
}

TEST_P(CloudCertificatesE2E, ActivateStagingThenProductionThenANewGeneration) {
  api_->set_activate_after(2);
  const int64_t lineage = api_->AddLineage("www");
  const int64_t first = *api_->Head(lineage);
  auto d = NewDriver();
  const std::string staging = Activation(lineage, first, std::nullopt);
  auto created = d->Apply(staging);
  ASSERT_TRUE(created.ok()) << created.Report();
  // Compares the whole list, so a second promotion, or production slipping into the networks,
  // fails here.
  EXPECT_EQ(Promotions(fp_),
            (std::vector<json>{json::parse(R"({"operationType":"PROMOTE","generationId":)" +
                                           std::to_string(first) + R"(,"networks":["STAGING"]})")}));
  // The apply comes back after the promotion has ended, so state holds its final status and not
  // the one from the first answer.
  EXPECT_EQ(d->StateString(kA, "staging.activation_status"), "COMPLETE");
  EXPECT_EQ(Int(*d, kA, "staging.generation_id"), first);
  EXPECT_TRUE(Null(*d, kA, "production"));
  EXPECT_EQ(api_->Staging(lineage), first);
  ExpectEmptyPlan(*d, staging);

  // Production alone: staging is planned unchanged and not promoted again.
  const std::string both = Activation(lineage, first, first);
  auto plan = d->Plan(both);
  ASSERT_TRUE(plan.ok()) << plan.Report();
  // Marks the end of the log after the separate plan, so that what is counted next comes from the
  // apply.
  const size_t before = fp_.Requests().size();
  auto promoted = d->Apply(both);
  ASSERT_TRUE(promoted.ok()) << promoted.Report();
  ASSERT_EQ(Promotions(fp_, before).size(), 1u);
  EXPECT_EQ(Promotions(fp_, before)[0]["networks"], json::parse(R"(["PRODUCTION"])"));
  EXPECT_EQ(api_->Production(lineage), first);
  ExpectEmptyPlan(*d, both);

  // A renewal makes a new head; moving production onto it leaves staging alone.
  const int64_t second = api_->Renew(lineage);
  const std::string moved = Activation(lineage, first, second);
  // Staging stays on the first generation, which is no longer the head. A target that is already
  // tracked must not be checked or promoted again just because the head has moved.
  const size_t mark = fp_.Requests().size();
  auto change = d->Apply(moved);
  ASSERT_TRUE(change.ok()) << change.Report();
  ASSERT_EQ(Promotions(fp_, mark).size(), 1u);
  EXPECT_EQ(Promotions(fp_, mark)[0]["generationId"], second);
  EXPECT_EQ(Int(*d, kA, "production.generation_id"), second);
  EXPECT_EQ(Int(*d, kA, "staging.generation_id"), first);
  ExpectEmptyPlan(*d, moved);

  // Removing a desired generation stops managing that network and keeps what it tracked.
  const std::string only_production = Activation(lineage, std::nullopt, second);
  const size_t quiet = fp_.Requests().size();
  auto dropped = d->Apply(only_production);
  ASSERT_TRUE(dropped.ok()) << dropped.Report();
  // Dropping staging from the configuration sends no promotion. State still shows the first
  // generation for it, and the empty plan below shows that this remaining value is not taken for a
  // difference.
  EXPECT_TRUE(Promotions(fp_, quiet).empty());
  EXPECT_EQ(Int(*d, kA, "staging.generation_id"), first);
  ExpectEmptyPlan(*d, only_production);

  auto destroyed = d->Destroy(only_production);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  // The platform still serves the generation: destroying this resource ends its tracking and
  // undoes no promotion.
  EXPECT_EQ(api_->Production(lineage), second) << "destroy reverses nothing";
}

// A promotion the platform took whose wait runs out stays in state, a create's tainted and an
// update's as it runs. Once it ends the next apply succeeds with no import and starts nothing
// again; one that then fails made nothing live, so its network is promoted again.
TEST_P(CloudCertificatesE2E, APromotionWhoseWaitRunsOutStaysInState) {
  const int64_t lineage = api_->AddLineage("www");
  const int64_t first = *api_->Head(lineage);
  // Time in the waits is virtual here, so a timeout of a minute passes as soon as the test moves
  // the clock.
  auto clock = std::make_shared<tivrak::testing::WaitClock>();
  UseClock(clock);
  auto d = NewDriver();
  // A minute each: the virtual time the waits pass stays within the driver's calls' own limit.
  const json soon = {{"timeouts", {{"create", "1m"}, {"update", "1m"}}}};
  // The promotion runs on until ended; the wait's minute passes while it pauses.
  const auto ran_out = [&](const std::string& cfg) {
    // A count this high keeps the promotion running for as long as the test looks at it, so the
    // wait can end only by its timeout.
    api_->set_activate_after(1 << 30);
    clock->Hold();
    // Runs the apply until its wait is held on the clock, then moves the clock by one minute, the
    // same length as the timeouts in `soon`. Moving it before the wait has begun would not make
    // that wait run out.
    auto r = tivrak::testing::producte2e::WhenThere([&] { return d->Apply(cfg); },
                                                    [&] { return clock->AwaitHeld(); },
                                                    [&] { clock->Advance(std::chrono::minutes(1)); });
    // Lets later pauses through again. Otherwise the next operation that waits would hang on the
    // held clock.
    clock->Pass();
    EXPECT_TRUE(r.HasError("Reached Activation Timeout")) << r.Report();
    // Tells whether the resource is still in state; the caller decides whether it has to be
    // tainted.
    return d->state().Find(kA) != nullptr;
  };
  // Ends the running promotion with the given status. The status has to be set before
  // EndActivations() applies it. Afterwards new promotions end at once and with COMPLETE, until
  // ran_out() raises the count again.
  const auto end = [&](const std::string& status) {
    api_->set_final_status(status);
    api_->set_activate_after(0);
    api_->EndActivations();
    api_->set_final_status("COMPLETE");
  };

  const std::string created = Activation(lineage, first, std::nullopt, soon);
  ASSERT_TRUE(ran_out(created)) << "the promotion the platform took is not forgotten";
  // A create that failed after the platform took the request is kept but tainted, which Terraform
  // plans as a replacement.
  EXPECT_TRUE(d->state().Find(kA)->tainted);
  EXPECT_EQ(d->StateString(kA, "staging.activation_status"), "PENDING");
  // Remembered to tell the old promotion from a new one: the same ID after the next apply means
  // that nothing was promoted twice.
  const int64_t running = Int(*d, kA, "staging.activation_id");
  end("COMPLETE");
  // The tainted resource is replaced, and its destroy leaves the platform alone. The create then
  // finds the generation live and tracks the activation that put it there.
  auto replaced = d->Apply(created);
  ASSERT_TRUE(replaced.ok()) << replaced.Report();
  EXPECT_FALSE(d->state().Find(kA)->tainted);
  EXPECT_EQ(Int(*d, kA, "staging.activation_id"), running) << "the promotion done is the one tracked";
  EXPECT_EQ(d->StateString(kA, "staging.activation_status"), "COMPLETE");
  ExpectEmptyPlan(*d, created);

  const int64_t second = api_->Renew(lineage);
  const std::string moved = Activation(lineage, second, std::nullopt, soon);
  ASSERT_TRUE(ran_out(moved));
  // Unlike the create, an update that runs out of time is not tainted. State already names the new
  // generation, so a plan made while the promotion runs stays empty.
  EXPECT_FALSE(d->state().Find(kA)->tainted);
  EXPECT_EQ(Int(*d, kA, "staging.generation_id"), second);
  // Taken after the wait has run out, so the promotion it sent is not counted and the later list
  // can be expected empty.
  const size_t mark = fp_.Requests().size();
  ExpectEmptyPlan(*d, moved);  // while it runs
  end("COMPLETE");
  // A refresh is enough to bring the final status into state; no apply is needed for a promotion
  // that has succeeded.
  auto refreshed = d->Refresh(moved);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_EQ(d->StateString(kA, "staging.activation_status"), "COMPLETE");
  ExpectEmptyPlan(*d, moved);
  EXPECT_TRUE(Promotions(fp_, mark).empty()) << "nothing running is promoted again";

  const int64_t third = api_->Renew(lineage);
  const std::string failing = Activation(lineage, third, std::nullopt, soon);
  ASSERT_TRUE(ran_out(failing));
  // The same situation with the other outcome: the running promotion ends as failed while no
  // Terraform operation is watching it.
  end("FAILED");
  auto failed = d->Refresh(failing);
  ASSERT_TRUE(failed.ok()) << failed.Report();
  EXPECT_TRUE(Warned(failed, "Activation Failed", "no longer tracked")) << failed.Report();
  // The failed activation put nothing live, so the refresh clears the network. With nothing
  // tracked for staging, the next apply sees the third generation as still to be promoted.
  EXPECT_TRUE(Null(*d, kA, "staging"));
  const size_t retry = fp_.Requests().size();
  auto promoted = d->Apply(failing);
  ASSERT_TRUE(promoted.ok()) << promoted.Report();
  EXPECT_EQ(Promotions(fp_, retry).size(), 1u);
  EXPECT_EQ(api_->Staging(lineage), third);
  ExpectEmptyPlan(*d, failing);
}

// The lineage removed outside Terraform takes its activations with it: the resource leaves the
// state, and its destroy (which sends nothing) succeeds.
TEST_P(CloudCertificatesE2E, ActivationsOfALineageGoneLeaveTheState) {
  // Not const, because `restore` puts a new lineage and head in these variables. The callbacks
  // capture them by reference, so cfg() and named() give the new IDs from then on.
  int64_t lineage = api_->AddLineage("www"), head = *api_->Head(lineage);
  auto d = NewDriver();
  ExpectGoneHandled(*d, {.cfg = [&] { return Activation(lineage, head, std::nullopt); },
                         .address = kA,
                         .warning = "Lineage Activation not found",
                         // As it is imported: the lineage and the activation it tracks.
                         .named =
                             [&](tfdriver::Driver& d) {
                               return fmt::format("{},{}", lineage, Int(d, kA, "staging.activation_id"));
                             },
                         .vanish = [&] { api_->RemoveLineage(lineage); },
                         .restore =
                             [&] {
                               lineage = api_->AddLineage("www");
                               // Read after the new lineage is assigned, since the head has to
                               // belong to that one.
                               head = *api_->Head(lineage);
                             }});
  ExpectSigned();
}

TEST_P(CloudCertificatesE2E, BothNetworksWantingOneGenerationGoInOneRequest) {
  const int64_t lineage = api_->AddLineage("www");
  const int64_t head = *api_->Head(lineage);
  auto d = NewDriver();
  const std::string cfg = Activation(lineage, head, head);
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  // Two networks with the same target make one request, not two. The order in the array is checked
  // as well: staging first, then production.
  ASSERT_EQ(Promotions(fp_).size(), 1u);
  EXPECT_EQ(Promotions(fp_)[0]["networks"], json::parse(R"(["STAGING","PRODUCTION"])"));
  EXPECT_EQ(Int(*d, kA, "staging.generation_id"), head);
  EXPECT_EQ(Int(*d, kA, "production.generation_id"), head);
  ExpectEmptyPlan(*d, cfg);

  // A tracked production activation that vanished is cleared with a warning and promoted anew.
  const int64_t gone = Int(*d, kA, "production.activation_id");
  // Takes away one of the two tracked activations while the lineage stays, so only the production
  // half of the resource may be cleared.
  api_->RemoveActivation(gone);
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "PRODUCTION Activation No Longer Found", std::to_string(gone)));
  EXPECT_TRUE(Null(*d, kA, "production"));
  EXPECT_EQ(Int(*d, kA, "staging.generation_id"), head);
  auto plan = d->Plan(cfg);
  ASSERT_TRUE(plan.ok()) << plan.Report();
  ASSERT_NE(plan.FindChange(kA), nullptr);
  // The missing network is put right by an update. Replacing the resource would also drop the
  // staging half, which is still good.
  EXPECT_EQ(plan.FindChange(kA)->action, tfdriver::Action::kUpdate);
}

TEST_P(CloudCertificatesE2E, ActivationRefusals) {
  const int64_t lineage = api_->AddLineage("www");
  const int64_t head = *api_->Head(lineage);
  auto d = NewDriver();
  auto missing = d->Validate(Activation(lineage, std::nullopt, std::nullopt));
  EXPECT_TRUE(missing.HasError("Missing Activation Target")) << missing.Report();
  // Two different generations, neither of them live yet, cannot both be the head. This is refused
  // before anything is asked, so it makes no difference that head + 1 does not exist.
  auto conflict = d->Plan(Activation(lineage, head, head + 1));
  EXPECT_TRUE(conflict.HasError("Conflicting Promotion Targets")) << conflict.Report();
  EXPECT_EQ(fp_.RequestCount(), 0u);

  // Not the head, on create and on update: refused at plan by what the lineage says, nothing promoted.
  for (const auto& [staging, production] :
       {std::pair{head + 7, std::optional<int64_t>()}, std::pair{head, std::optional<int64_t>(head + 7)}}) {
    SCOPED_TRACE(production ? "update" : "create");
    // The update needs the head already tracked on staging. Without it, the two different targets
    // would run into the conflict check above and never reach the check against the head.
    if (production) {
      ASSERT_TRUE(d->Apply(Activation(lineage, head, std::nullopt)).ok());
    }
    // Taken after the apply of the update case, whose own promotion would otherwise be counted as
    // one sent by the refused plan.
    const size_t promotions = Count("POST", "/activations");
    auto not_head = d->Plan(Activation(lineage, staging, production));
    ASSERT_EQ(not_head.Errors().size(), 1u) << not_head.Report();
    EXPECT_EQ(not_head.Errors()[0].summary, "Invalid Activation Request");
    EXPECT_THAT(not_head.Errors()[0].detail,
                HasSubstr("Generation " + std::to_string(head + 7) + " is not a valid promotion target"));
    EXPECT_TRUE(not_head.Errors()[0].by_rule);
    EXPECT_EQ(Count("POST", "/activations"), promotions);
  }
  // Frees the address, so that the next apply is a create for another lineage and not a change of
  // the resource left by the loop.
  d->state().Remove(kA);

  // An activation that fails leaves nothing tracked.
  const int64_t other = api_->AddLineage("api");
  api_->set_final_status("FAILED");
  // The promotion ends as failed within the wait. The error repeats the platform's reason, and
  // state keeps nothing, in contrast to a wait that runs out while the promotion is still going.
  auto failed = d->Apply(Activation(other, *api_->Head(other), std::nullopt));
  EXPECT_TRUE(failed.HasError("Activation Failed")) << failed.Report();
  EXPECT_TRUE(failed.HasError("Errors: deploy: edge refused.")) << failed.Report();
  EXPECT_EQ(d->StateValue(kA), std::nullopt);
}

// An import ID is the lineage followed by one or two activations, such as "3,8" or "3,9,8". Each
// activation says which network it belongs to, so the ID does not have to.
TEST_P(CloudCertificatesE2E, ActivationImportsInEachForm) {
  const int64_t lineage = api_->AddLineage("www");
  const int64_t head = *api_->Head(lineage);
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(Activation(lineage, head, head)).ok());
  const int64_t s = Int(*d, kA, "staging.activation_id"), p = Int(*d, kA, "production.activation_id");
  const std::string L = std::to_string(lineage);

  d->state().Remove(kA);
  const std::string staging_only = Activation(lineage, head, std::nullopt);
  auto one = d->Import(staging_only, kA, L + "," + std::to_string(s));
  ASSERT_TRUE(one.ok()) << one.Report();
  // Production is live on the platform too, but its activation was not named in the ID, so it is
  // not taken into state.
  EXPECT_TRUE(Null(*d, kA, "production"));
  ExpectEmptyPlan(*d, staging_only);

  d->state().Remove(kA);
  const std::string both = Activation(lineage, head, head);
  // Names production before staging, while the resource lists staging first: the order of the two
  // activations must not matter.
  auto two = d->Import(both, kA, L + "," + std::to_string(p) + "," + std::to_string(s));
  ASSERT_TRUE(two.ok()) << two.Report();
  ExpectEmptyPlan(*d, both);

  d->state().Remove(kA);
  // One part is too few and four are too many. In the last case the same staging activation
  // appears twice, which is refused because both would claim one network.
  for (const auto& [id, error] : std::vector<std::pair<std::string, std::string>>{
           {L, "Incorrect import ID"},
           {L + ",1,2,3", "Incorrect import ID"},
           {L + ",0", "activation_id must be greater than 0, got: 0"},
           {"x," + std::to_string(s), "expected a numeric lineage_id, got: \"x\""},
           {L + "," + std::to_string(s) + "," + std::to_string(s), "Duplicate Network In Import ID"},
       }) {
    SCOPED_TRACE(id);
    auto r = d->Import(both, kA, id);
    EXPECT_TRUE(r.HasError(error)) << r.Report();
  }
}

constexpr const char* kUploadType = "tivrak_cloudcertificates_upload";
const std::string kU = std::string(kUploadType) + ".u";

// Ends without a newline after the closing marker. The check of the complete request relies on the
// exact text, including this ending.
std::string Pem(const std::string& body) {
  return "-----BEGIN CERTIFICATE-----\n" + body + "\n-----END CERTIFICATE-----";
}

// The algorithms object is keyed by key type, with the certificate inside, and extra adds or
// overwrites members such as the timeouts or the flag.
std::string Upload(int64_t lineage, json algorithms, json extra = json::object()) {
  json body{{"lineage_id", lineage}, {"algorithms", std::move(algorithms)}};
  body.update(extra);
  return Config().Resource(kUploadType, "u", body).str();
}

// The platform took the upload: what it reports of the certificates, errors and notices
// included, is shown as warnings, and the upload is done.
TEST_P(CloudCertificatesE2E, AnAcceptedUploadShowsItsWholeReportAsWarnings) {
  const auto entry = [](const std::string& title, const std::string& detail) {
    return json{{"type", "/validation/" + title}, {"title", title}, {"detail", detail}, {"status", 200}};
  };
  // One entry in each group, and a second warning without a title. Together they show the order of
  // the groups and what replaces a missing title.
  api_->set_upload_report(
      {{"errors", {entry("Chain Incomplete", "the trust chain ends early")}},
       {"notices", {entry("Key Reused", "the key signed an earlier certificate")}},
       {"warnings",
        {entry("Expires Soon", "the certificate expires in 20 days"), json{{"detail", "no title"}}}}});
  const int64_t lineage = api_->AddLineage("www");
  auto d = NewDriver();
  const std::string cfg = Upload(lineage, {{"RSA", {{"signed_certificate_pem", Pem("QUJD")}}}});
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  std::vector<std::pair<std::string, std::string>> shown;
  for (const auto& w : created.Warnings()) shown.emplace_back(w.summary, w.detail);
  // The comparison is exact and ordered: errors, then notices, then warnings, with nothing else in
  // between. The entry without a title appears under a general summary and keeps its detail.
  EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::string>>{
                       {"Chain Incomplete", "the trust chain ends early"},
                       {"Key Reused", "the key signed an earlier certificate"},
                       {"Expires Soon", "the certificate expires in 20 days"},
                       {"The platform reports on the certificate", "no title"}}));
  // Even the entry listed under errors does not make the apply fail or taint the upload, because
  // the platform accepted the certificate.
  EXPECT_FALSE(d->state().Find(kU)->tainted);
  ExpectEmptyPlan(*d, cfg);
}

TEST_P(CloudCertificatesE2E, UploadToTheHeadWaitsUntilSigned) {
  // Signing does not finish with the upload here, so the create has to poll before it can report
  // the certificate as ready.
  api_->set_sign_after(2);
  const int64_t lineage = api_->AddLineage("www");
  const int64_t head = *api_->Head(lineage);
  auto d = NewDriver();
  const json rsa = {{"RSA", {{"signed_certificate_pem", Pem("QUJD")}}}};
  const std::string cfg = Upload(lineage, rsa);
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  EXPECT_EQ(Int(*d, kU, "generation_id"), head);
  // The algorithms are a map, so the path selects the entry by its quoted key and not by position.
  EXPECT_EQ(d->StateString(kU, R"(algorithms["RSA"].certificate_status)"), "READY_FOR_USE");
  EXPECT_EQ(d->StateString(kU, "generation_status"), "READY_FOR_USE");
  EXPECT_GE(Count("GET", "/generations/" + std::to_string(head)), 3u) << "read, then polled until signed";
  ExpectEmptyPlan(*d, cfg);

  // Only the flag: nothing is uploaded again.
  const std::string ack = Upload(lineage, rsa, {{"acknowledge_warnings", true}});
  const size_t patches = Count("PATCH", "/generations/");
  auto local = d->Apply(ack);
  ASSERT_TRUE(local.ok()) << local.Report();
  // The flag is kept in Terraform alone, so the update changes state, says so in a warning, and
  // sends no PATCH.
  EXPECT_TRUE(Warned(local, "Local Update Only"));
  EXPECT_EQ(Count("PATCH", "/generations/"), patches);
  ExpectEmptyPlan(*d, ack);

  // A changed certificate of an accepted algorithm is refused at plan.
  auto changed = d->Plan(Upload(lineage, {{"RSA", {{"signed_certificate_pem", Pem("WFla")}}}}));
  EXPECT_TRUE(changed.HasError("The RSA algorithm instance already has an accepted signed certificate"))
      << changed.Report();

  // A new head replaces the upload.
  api_->Renew(lineage);
  // An upload belongs to one generation. Once the lineage has a new head, the same configuration
  // means an upload to that head, and so a replacement.
  auto moved = d->Plan(ack);
  ASSERT_TRUE(moved.ok()) << moved.Report();
  ASSERT_NE(moved.FindChange(kU), nullptr);
  EXPECT_EQ(moved.FindChange(kU)->action, tfdriver::Action::kDeleteThenCreate);
}

// The platform accepted the upload but the wait failed: the upload stays in state, tainted, and
// the next apply replaces it.
TEST_P(CloudCertificatesE2E, FailedWaitAfterUploadLeavesItTainted) {
  // The platform takes the upload but does not sign it, so the wait cannot end by itself.
  api_->set_sign_after(-1);
  const int64_t lineage = api_->AddLineage("www");
  const int64_t head = *api_->Head(lineage);
  // A new WaitClock holds pauses from the start, so there is no Hold() here as there is after an
  // earlier Pass().
  auto clock = std::make_shared<tivrak::testing::WaitClock>();
  UseClock(clock);
  auto d = NewDriver();
  const std::string cfg = Upload(lineage, {{"RSA", {{"signed_certificate_pem", Pem("QUJD")}}}},
                                 {{"timeouts", {{"create", "5m"}}}});
  // The create's time runs out while the wait pauses.
  auto failed = tivrak::testing::producte2e::WhenThere([&] { return d->Apply(cfg); },
                                                       [&] { return clock->AwaitHeld(); },
                                                       [&] { clock->Advance(std::chrono::minutes(5)); });
  // The create fails, although the certificate has already reached the platform. The error
  // includes the import command with the lineage and generation IDs, so the upload can also be
  // taken over by hand.
  EXPECT_FALSE(failed.ok());
  EXPECT_TRUE(failed.HasError("Failed to read generation after upload")) << failed.Report();
  EXPECT_TRUE(failed.HasError("terraform import <resource address> " + std::to_string(lineage) + "," +
                              std::to_string(head)))
      << failed.Report();
  const auto* kept = d->state().Find(kU);
  ASSERT_NE(kept, nullptr) << "the generation the platform holds is not forgotten";
  EXPECT_TRUE(kept->tainted);
  EXPECT_EQ(Int(*d, kU, "generation_id"), head);

  // Signing is switched on and the clock released before the next operations, or the replacement
  // would get stuck in the same wait.
  api_->set_sign_after(0);
  clock->Pass();
  auto plan = d->Plan(cfg);
  ASSERT_NE(plan.FindChange(kU), nullptr);
  EXPECT_EQ(plan.FindChange(kU)->action, tfdriver::Action::kDeleteThenCreate);
  auto replaced = d->Apply(cfg);
  ASSERT_TRUE(replaced.ok()) << replaced.Report();
  EXPECT_FALSE(d->state().Find(kU)->tainted);
  // The replacement ends on the same head with one signed RSA certificate: the upload that timed
  // out and the new one do not add up to two.
  EXPECT_EQ(api_->Signed(lineage, head), std::vector<std::string>{"RSA"});
  ExpectEmptyPlan(*d, cfg);
}

TEST_P(CloudCertificatesE2E, UploadCompletesAProductionGenerationWithANewKeyType) {
  // The lineage asks for two key types, but the first upload brings the RSA certificate alone, so
  // the generation goes to production with ECDSA still unsigned.
  const int64_t lineage = api_->AddLineage("www", {"RSA", "ECDSA"});
  auto d = NewDriver();
  const json rsa = {{"RSA", {{"signed_certificate_pem", Pem("UlNB")}}}};
  ASSERT_TRUE(d->Apply(Upload(lineage, rsa)).ok());
  const int64_t first = Int(*d, kU, "generation_id");
  api_->PromoteHead(lineage);
  // A condition for the rest of the test: the promotion leaves the lineage without a head, so the
  // ECDSA certificate has no open generation to go to.
  ASSERT_FALSE(api_->Head(lineage).has_value());

  // Adding ECDSA to a promoted generation needs a completed one: a replacement.
  json both = rsa;
  both["ECDSA"] = {{"signed_certificate_pem", Pem("RUNE")}};
  const std::string cfg = Upload(lineage, both);
  auto plan = d->Plan(cfg);
  ASSERT_TRUE(plan.ok()) << plan.Report();
  // Completing makes a new generation from the promoted one. The generation ID of the upload
  // changes with it, which is why this is a replacement and not an update.
  EXPECT_EQ(plan.FindChange(kU)->action, tfdriver::Action::kDeleteThenCreate);
  auto completed = d->Apply(cfg);
  ASSERT_TRUE(completed.ok()) << completed.Report();
  const auto requests = fp_.Requests();
  std::optional<json> sent;
  for (const auto& r : requests) {
    // Keeps the last match if there are several. The optional tells a request that was never sent
    // apart from one with an empty body.
    if (r.path.ends_with("/generations/complete")) sent = json::parse(r.body);
  }
  ASSERT_TRUE(sent.has_value());
  // The request names the source generation and carries only the new ECDSA certificate, not the
  // RSA one. The first 27 characters of the PEM text are its opening marker; the line breaks after
  // it are written as \n escapes, since a raw line break inside a JSON string would not parse.
  EXPECT_EQ(*sent, json::parse(R"({"sourceGenerationId":)" + std::to_string(first) +
                               R"(,"algorithms":{"ECDSA":{"signedCertificatePem":")" +
                               Pem("RUNE").substr(0, 27) + R"(\nRUNE\n-----END CERTIFICATE-----"}}})"));
  // The completed generation is the lineage's new head, and the upload now points to it.
  EXPECT_EQ(Int(*d, kU, "generation_id"), *api_->Head(lineage));
  ExpectEmptyPlan(*d, cfg);
}

TEST_P(CloudCertificatesE2E, UploadImportsAndVanishedGenerations) {
  const int64_t lineage = api_->AddLineage("www");
  const int64_t head = *api_->Head(lineage);
  auto d = NewDriver();
  const json rsa = {{"RSA", {{"signed_certificate_pem", Pem("QUJD")}}}};
  ASSERT_TRUE(d->Apply(Upload(lineage, rsa)).ok());
  const std::string L = std::to_string(lineage), G = std::to_string(head);

  d->state().Remove(kU);
  auto imported = d->Import(Upload(lineage, rsa), kU, L + "," + G);
  ASSERT_TRUE(imported.ok()) << imported.Report();
  ExpectEmptyPlan(*d, Upload(lineage, rsa));
  d->state().Remove(kU);
  const std::string ack = Upload(lineage, rsa, {{"acknowledge_warnings", true}});
  // The optional third part of the ID fills in the flag, which the platform does not hold. With it
  // the configuration that sets the flag has no difference after the import.
  auto with_flag = d->Import(ack, kU, L + "," + G + ",true");
  ASSERT_TRUE(with_flag.ok()) << with_flag.Report();
  ExpectEmptyPlan(*d, ack);
  for (const auto& [id, error] : std::vector<std::pair<std::string, std::string>>{
           {L + "," + G + ",yes", "expected a boolean acknowledge_warnings, got: \"yes\""},
           {L, "Incorrect import ID"},
           {L + "," + G + ",true,x", "Incorrect import ID"},
           {L + ",0", "generation_id must be greater than 0, got: 0"},
       }) {
    SCOPED_TRACE(id);
    // The refused imports use an address of their own, "v", so that the upload at "u" stays in
    // state for the refresh below. Removing "v" first keeps one round from affecting the next.
    d->state().Remove("tivrak_cloudcertificates_upload.v");
    auto r =
        d->Import(Config().Resource(kUploadType, "v", {{"lineage_id", lineage}, {"algorithms", rsa}}).str(),
                  "tivrak_cloudcertificates_upload.v", id);
    EXPECT_TRUE(r.HasError(error)) << r.Report();
  }

  // An archived generation leaves state, naming the generation to import instead.
  const int64_t next = api_->Renew(lineage);
  // The renewal comes first, so the lineage has a newer generation that the warning can name when
  // the old one turns out to be archived.
  api_->SetGenerationStatus(lineage, head, "ARCHIVED");
  auto refreshed = d->Refresh(ack);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(
      refreshed, "Generation No Longer Current",
      "the generation has been ARCHIVED. Lineage " + L + " now has generation " + std::to_string(next)));
  EXPECT_EQ(d->state().Find(kU), nullptr);
}

// The page sizes and cursors of the listings under `path`, in order.
std::vector<std::string> Pages(tivrak::testing::fakeplatform::FakePlatform& fp, const std::string& path,
                               size_t from = 0) {
  std::vector<std::string> out;
  const auto all = fp.Requests();
  for (size_t i = from; i < all.size(); ++i) {
    // The path must match in full, so a listing of lineages is not mixed up with the bindings of
    // one of them. The query is the raw text, with commas still written as %2C.
    if (all[i].method == "GET" && all[i].path == path) out.push_back(all[i].raw_query);
  }
  return out;
}

TEST_P(CloudCertificatesE2E, DataSourcesOfOneLineage) {
  const int64_t lineage = api_->AddLineage("www");
  const int64_t first = *api_->Head(lineage);
  api_->SetHistory(lineage, 250, 500);
  auto d = NewDriver();
  // Activated while the first generation is still the head. After the renewal and the archiving
  // below it could not be promoted as a new target.
  ASSERT_TRUE(d->Apply(Activation(lineage, first, first)).ok());
  const int64_t staging = Int(*d, kA, "staging.activation_id");
  const int64_t second = api_->Renew(lineage);
  api_->SetGenerationStatus(lineage, first, "ARCHIVED");

  // Repeats the activation from the first apply. Left out, it would be destroyed by the next apply
  // together with its state.
  Config c;
  c.Resource(
      kActivationType, "a",
      {{"lineage_id", lineage}, {"staging_generation_id", first}, {"production_generation_id", first}});
  c.Data("tivrak_cloudcertificates_lineage", "full", {{"lineage_id", lineage}, {"expand_generations", true}});
  c.Data("tivrak_cloudcertificates_lineage", "bare", {{"lineage_id", lineage}});
  c.Data("tivrak_cloudcertificates_generation", "g", {{"lineage_id", lineage}, {"generation_id", second}});
  c.Data("tivrak_cloudcertificates_archived_generations", "h", {{"lineage_id", lineage}});
  c.Data("tivrak_cloudcertificates_bindings", "b", {{"lineage_id", lineage}});
  c.Data("tivrak_cloudcertificates_activity", "e", {{"lineage_id", lineage}, {"limit", 230}});
  c.Data("tivrak_cloudcertificates_activations", "n", {{"lineage_id", lineage}, {"limit", 1}});
  c.Data("tivrak_cloudcertificates_activation_status", "s",
         {{"lineage_id", lineage}, {"activation_id", staging}});
  const std::string cfg = c.str();
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  ExpectEmptyPlan(*d, cfg);

  const std::string L = "data.tivrak_cloudcertificates_lineage.";
  EXPECT_EQ(Int(*d, L + "full", "head.generation_id"), second);
  EXPECT_EQ(Int(*d, L + "full", "signing_target.generation_id"), second);
  EXPECT_EQ(Int(*d, L + "full", "current_production.generation_id"), first);
  EXPECT_TRUE(Null(*d, L + "bare", "head")) << "no expansion asked";
  // The option that was not set stays null in state. A filled-in false would be a value the
  // configuration never gave.
  EXPECT_TRUE(Null(*d, L + "bare", "expand_generations")) << "written back as configured";
  EXPECT_FALSE(Null(*d, L + "bare", "subject")) << "always present, its fields null";
  EXPECT_TRUE(Null(*d, L + "bare", "subject.common_name"));
  EXPECT_EQ(d->StateString("data.tivrak_cloudcertificates_generation.g", "generation_status"), "CSR_READY");
  EXPECT_EQ(Int(*d, "data.tivrak_cloudcertificates_archived_generations.h", "generations[0].generation_id"),
            first);

  const std::string base = "/ostrel/v2/lineages/" + std::to_string(lineage);
  auto bindings = d->StateAttr("data.tivrak_cloudcertificates_bindings.b", "bindings");
  ASSERT_TRUE(bindings.has_value());
  EXPECT_EQ(bindings->Elements().size(), 250u);
  // Plan, apply and the check for an empty plan may each read the data source, so the number of
  // reads is left open. One read of the 250 bindings takes three pages of 100, 100 and 50, which
  // makes the total a multiple of three.
  EXPECT_EQ(Pages(fp_, base + "/bindings").size() % 3, 0u) << "three pages per read";
  EXPECT_EQ(Pages(fp_, base + "/bindings")[0], "pageSize=100");
  auto empty = d->StateAttr("data.tivrak_cloudcertificates_bindings.b", "bindings[0].networks");
  ASSERT_TRUE(empty.has_value());
  // A binding without networks has an empty list, which a configuration can loop over, where null
  // would fail.
  EXPECT_TRUE(empty->IsKnown() && !empty->IsNull() && empty->Elements().empty());

  const auto activity = Pages(fp_, base + "/activity");
  ASSERT_GE(activity.size(), 3u);
  // The limit of 230 is split into 100, 100 and 30: the last page asks just for what is still
  // missing. The cursor of the page before goes along as "after".
  EXPECT_EQ(std::vector<std::string>(activity.begin(), activity.begin() + 3),
            (std::vector<std::string>{"pageSize=100", "after=100&pageSize=100", "after=200&pageSize=30"}));
  auto events = d->StateAttr("data.tivrak_cloudcertificates_activity.e", "activities");
  ASSERT_TRUE(events.has_value());
  EXPECT_EQ(events->Elements().size(), 230u);
  EXPECT_TRUE(Null(*d, "data.tivrak_cloudcertificates_activity.e", "activities[1].network"));
  EXPECT_EQ(d->StateString("data.tivrak_cloudcertificates_activity.e", "activities[0].created_time"),
            "2025-05-02T10:00:00.25Z");

  // A limit below the usual page size makes the first page smaller, so one activation is asked for
  // instead of a hundred.
  EXPECT_EQ(Pages(fp_, base + "/activations")[0], "pageSize=1");
  auto newest = d->StateAttr("data.tivrak_cloudcertificates_activations.n", "activations");
  ASSERT_TRUE(newest.has_value());
  EXPECT_EQ(newest->Elements().size(), 1u);
  // The two networks were promoted together and gave one activation each. With room for one, the
  // listing has to keep the later one, production.
  EXPECT_EQ(
      d->StateString("data.tivrak_cloudcertificates_activations.n", "activations[0].target_environment"),
      "PRODUCTION")
      << "the newest first";
  EXPECT_EQ(d->StateString("data.tivrak_cloudcertificates_activation_status.s", "target_environment"),
            "STAGING");

  Config filtered;
  filtered.Data("tivrak_cloudcertificates_bindings", "f",
                {{"lineage_id", lineage}, {"network", "STAGING"}, {"sort_order", "DESC"}});
  // The same bindings were already listed without a filter, so the pages are taken from this point
  // on.
  const size_t mark = fp_.Requests().size();
  auto staging_only = d->Plan(filtered.str());
  ASSERT_TRUE(staging_only.ok()) << staging_only.Report();
  const auto filtered_pages = Pages(fp_, base + "/bindings", mark);
  ASSERT_EQ(filtered_pages.size(), 2u) << "125 staging bindings";
  // The filter and the sort order have to be repeated on the second page next to the cursor, or
  // that page would continue another listing. A plan is enough to see this, since it reads the
  // data source.
  EXPECT_EQ(filtered_pages[0], "network=STAGING&pageSize=100&sort=DESC");
  EXPECT_EQ(filtered_pages[1], "after=100&network=STAGING&pageSize=100&sort=DESC");

  Config missing;
  missing.Data("tivrak_cloudcertificates_activation_status", "s",
               {{"lineage_id", lineage}, {"activation_id", 4242}});
  auto gone = d->Plan(missing.str());
  // Asking for one activation or generation that does not exist is an error naming both IDs. The
  // listing of lineages, by contrast, answers with an empty list.
  EXPECT_TRUE(gone.HasError("No activation found with ID 4242 for lineage " + std::to_string(lineage)))
      << gone.Report();
  Config no_generation;
  no_generation.Data("tivrak_cloudcertificates_generation", "g",
                     {{"lineage_id", lineage}, {"generation_id", 9}});
  auto no_gen = d->Plan(no_generation.str());
  EXPECT_TRUE(no_gen.HasError("No generation found with ID 9 for lineage " + std::to_string(lineage)))
      << no_gen.Report();
}

TEST_P(CloudCertificatesE2E, LineagesFiltersAndALimitAcrossAPage) {
  // More lineages than fit on one page of 100, and more than the limit of 150 used below.
  for (int i = 0; i < 160; ++i) api_->AddLineage("l" + std::to_string(i));
  auto d = NewDriver();
  Config filtered;
  filtered.Data("tivrak_cloudcertificates_lineages", "f",
                {{"contract_id", "C-1"},
                 {"lineage_ids", {30, 4, 12}},
                 {"generation_status", {"READY_FOR_USE", "ACTIVE"}},
                 {"expiring_in_days", 0},
                 {"secure_network", "ENHANCED_TLS"},
                 {"key_type", "RSA"},
                 {"expand_generations", true},
                 {"sort", "-modifiedDate"}});
  auto plan = d->Plan(filtered.str());
  ASSERT_TRUE(plan.ok()) << plan.Report();
  // The IDs given as 30, 4, 12 are sent as 4, 12, 30, sorted as numbers; as text, 12 would come
  // first. The statuses are sorted too, so the order in the configuration does not change the
  // request. A value of 0 days is sent, not taken as unset.
  EXPECT_EQ(
      Pages(fp_, "/ostrel/v2/lineages")[0],
      "contractId=C-1&expandGenerations=HEAD%2CCURRENT_PRODUCTION%2CPREVIOUS_PRODUCTION%2CCURRENT_STAGING&"
      "expiringInDays=0&generationStatus=ACTIVE%2CREADY_FOR_USE&keyType=RSA&lineageId=4%2C12%2C30&"
      "pageSize=100&secureNetwork=ENHANCED_TLS&sort=-modifiedDate");

  const size_t mark = fp_.Requests().size();
  Config limited;
  // The empty list of IDs means no filter: the pages below show no lineageId at all, where an
  // empty one might be read as matching nothing.
  limited.Data("tivrak_cloudcertificates_lineages", "l", {{"limit", 150}, {"lineage_ids", json::array()}});
  const std::string cfg = limited.str();
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  const auto pages = Pages(fp_, "/ostrel/v2/lineages", mark);
  ASSERT_GE(pages.size(), 2u);
  // Compares the first read alone, because later reads by the same apply repeat the pages. The
  // limit of 150 becomes 100 and then 50.
  EXPECT_EQ(std::vector<std::string>(pages.begin(), pages.begin() + 2),
            (std::vector<std::string>{"pageSize=100", "after=100&pageSize=50"}));
  auto lineages = d->StateAttr("data.tivrak_cloudcertificates_lineages.l", "lineages");
  ASSERT_TRUE(lineages.has_value());
  EXPECT_EQ(lineages->Elements().size(), 150u);
  // The last of the 150 is the one with index 149, so the second page was added after the first
  // without a gap or a repeat.
  EXPECT_EQ(d->StateString("data.tivrak_cloudcertificates_lineages.l", "lineages[149].lineage_name"), "l149");

  Config none;
  none.Data("tivrak_cloudcertificates_lineages", "n", {{"lineage_name", "nothing"}});
  ASSERT_TRUE(d->Apply(none.str()).ok());
  auto empty = d->StateAttr("data.tivrak_cloudcertificates_lineages.n", "lineages");
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(!empty->IsNull() && empty->Elements().empty()) << "an empty list, not null";

  Config days;
  // One more than the largest signed 32-bit number, 2147483647. It has to be refused when
  // validating, not cut down to another value.
  days.Data("tivrak_cloudcertificates_lineages", "d", {{"expiring_in_days", 2147483648LL}});
  EXPECT_FALSE(d->Validate(days.str()).ok());
}

// Actions have no helper of their own here, so the JSON is built directly: action, type, the name
// "x", then config. ActAddr() has to use the same name.
std::string Act(const std::string& type, json config) {
  Config c;
  c.root["action"][type]["x"]["config"] = std::move(config);
  return c.str();
}
std::string ActAddr(const std::string& type) { return "action." + type + ".x"; }

// Looks at the last warning alone. The closing advice of an action should come after whatever else
// it reported, so its position is part of the check.
bool WarnedLast(const tfdriver::RunResult& r, const std::string& summary) {
  const auto w = r.Warnings();
  return !w.empty() && w.back().summary == summary;
}

TEST_P(CloudCertificatesE2E, RollbackWaitsForProductionAndSaysWhatItDid) {
  api_->set_activate_after(1);
  const int64_t lineage = api_->AddLineage("www");
  const int64_t first = *api_->Head(lineage);
  // Promotes twice with a renewal in between, so production serves the second generation and the
  // first is the previous one, the state a rollback needs.
  api_->PromoteHead(lineage);
  const int64_t second = api_->Renew(lineage);
  api_->PromoteHead(lineage);
  ASSERT_EQ(api_->Previous(lineage), first);
  const std::string L = std::to_string(lineage), F = std::to_string(first);
  auto d = NewDriver();
  const std::string type = "tivrak_cloudcertificates_rollback";
  const std::string cfg = Act(type, {{"lineage_id", lineage}, {"generation_id", first}});
  auto r = d->Invoke(cfg, ActAddr(type));
  ASSERT_TRUE(r.ok()) << r.Report();
  // The three messages follow the steps of the action: the start, the activation the platform
  // gave, and the end of the wait with its status.
  ASSERT_EQ(r.progress().size(), 3u) << r.Report();
  EXPECT_EQ(r.progress()[0], "Rolling back lineage " + L + " to generation " + F + "...");
  EXPECT_THAT(r.progress()[1], HasSubstr("Rollback submitted as activation "));
  EXPECT_EQ(r.progress()[2],
            "Rollback of lineage " + L + " to generation " + F + " finished with status COMPLETE.");
  EXPECT_TRUE(WarnedLast(r, "Terraform State Not Updated"));
  EXPECT_EQ(api_->Production(lineage), first);

  // Back to what production serves: nothing to do, and no wait.
  auto again = d->Invoke(cfg, ActAddr(type));
  ASSERT_TRUE(again.ok()) << again.Report();
  EXPECT_TRUE(Warned(again, "Rollback Not Needed", "Generation " + F + " is already the current production"));
  // Only the opening message appears. Nothing was submitted, so there is no activation to report
  // or to wait for.
  EXPECT_EQ(again.progress().size(), 1u);

  // An answer without the production activation.
  api_->set_wrong_network(true);
  // The target is now the second generation, since production went back to the first one above.
  // With the first, the action would stop early as not needed and never see the faulty answer.
  auto wrong = d->Invoke(Act(type, {{"lineage_id", lineage}, {"generation_id", second}}), ActAddr(type));
  EXPECT_TRUE(wrong.HasError("Did not receive a production activation for lineage " + L + "."))
      << wrong.Report();
  // The advice about the state not being updated belongs to a rollback that went through, so it
  // must not follow an error.
  EXPECT_TRUE(wrong.Warnings().empty()) << "no closing warning after a failure";
}

TEST_P(CloudCertificatesE2E, ReplaceStagingEndsAtItsTimeoutAndAtAStop) {
  const int64_t lineage = api_->AddLineage("www");
  const int64_t first = *api_->Head(lineage);
  // Pauses pass at once until the waits below hold them.
  auto clock = std::make_shared<tivrak::testing::WaitClock>();
  // Set before the first apply, whose waits would otherwise be held with nobody moving the clock.
  clock->Pass();
  UseClock(clock);
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(Activation(lineage, first, first)).ok());
  const int64_t second = api_->Renew(lineage);
  const std::string type = "tivrak_cloudcertificates_replace_staging";

  // Staging serves `first` already: replacing it with itself has nothing to do.
  auto same = d->Invoke(Act(type, {{"lineage_id", lineage}, {"generation_id", first}}), ActAddr(type));
  EXPECT_TRUE(Warned(same, "Replace Staging Not Needed")) << same.Report();

  // Staging moves on to the new head; replacing it with production's generation then never ends.
  ASSERT_TRUE(d->Apply(Activation(lineage, second, first)).ok());
  ASSERT_EQ(api_->Staging(lineage), second);
  api_->set_activate_after(1 << 30);
  clock->Hold();
  const std::string cfg =
      Act(type, {{"lineage_id", lineage}, {"generation_id", first}, {"timeouts", {{"invoke", "5m"}}}});
  // The wait is held first and the clock then moved by five minutes, the value of the invoke
  // timeout in the configuration.
  auto late = tivrak::testing::producte2e::WhenThere([&] { return d->Invoke(cfg, ActAddr(type)); },
                                                     [&] { return clock->AwaitHeld(); },
                                                     [&] { clock->Advance(std::chrono::minutes(5)); });
  EXPECT_TRUE(late.HasError("Reached Activation Timeout")) << late.Report();
  // The start and the submission were reported, but no end: the activation goes on at the platform
  // after the action has given up.
  ASSERT_EQ(late.progress().size(), 2u) << late.Report();
  EXPECT_THAT(late.progress()[1], HasSubstr("Replace-staging submitted as activation "));

  // A stop that finds the wait pausing, or with its status read in flight.
  const std::string slow = Act(type, {{"lineage_id", lineage}, {"generation_id", first}});
  // The first round interrupts while the wait is held on the clock, which is still holding from
  // above. The second lets pauses pass and leaves one status read unanswered, then interrupts
  // during that read. Both have to end in the same error.
  for (const bool reading : {false, true}) {
    SCOPED_TRACE(reading ? "reading" : "pausing");
    if (reading) {
      clock->Pass();
      // The pattern ends in an activation ID, so the silent reply catches a status read and not
      // the request that submits the replacement. It is used once.
      fp_.ExpectMatching("GET", "/ostrel/v2/lineages/" + std::to_string(lineage) + "/activations/[0-9]+")
          .Reply(tivrak::testing::fakeplatform::Silence())
          .Times(1);
    }
    auto r = tivrak::testing::producte2e::WhenThere(
        [&] { return d->Invoke(slow, ActAddr(type)); },
        [&] { return reading ? fp_.AwaitStalled() : clock->AwaitHeld(); }, [&] { d->Interrupt(); });
    EXPECT_TRUE(r.HasError("Failed To Read Activation Status")) << r.Report();
    EXPECT_TRUE(r.HasError("for lineage " + std::to_string(lineage) +
                           ": context terminated while waiting to retry: context canceled"))
        << r.Report();
  }
}

TEST_P(CloudCertificatesE2E, RenewWithAndWithoutTheNewHead) {
  const int64_t lineage = api_->AddLineage("www");
  const std::string L = std::to_string(lineage);
  auto d = NewDriver();
  // Gives the head a signed certificate. Renewing would throw that away, which is why the first
  // attempt without the confirmation is refused.
  ASSERT_TRUE(d->Apply(Upload(lineage, {{"RSA", {{"signed_certificate_pem", Pem("QUJD")}}}})).ok());
  const std::string type = "tivrak_cloudcertificates_renew";
  auto refused = d->Invoke(Act(type, {{"lineage_id", lineage}}), ActAddr(type));
  EXPECT_TRUE(refused.HasError("Set confirm_abandon_head to true")) << refused.Report();

  auto renewed =
      d->Invoke(Act(type, {{"lineage_id", lineage}, {"confirm_abandon_head", true}}), ActAddr(type));
  ASSERT_TRUE(renewed.ok()) << renewed.Report();
  // Read after the renewal, so it is the new head that the closing message has to name.
  const std::string H = std::to_string(*api_->Head(lineage));
  EXPECT_THAT(renewed.progress(),
              ::testing::ElementsAre("Renewing lineage " + L + "...",
                                     "Lineage " + L + " renewed: new head generation " + H +
                                         " created with fresh CSRs for every algorithm."));
  ASSERT_TRUE(WarnedLast(renewed, "Manual Follow-Up Required"));
  // Checks the end of the detail only; the part before it depends on what the user has to do next.
  EXPECT_THAT(
      renewed.Warnings().back().detail,
      ::testing::EndsWith(" If a previous head generation existed, it was abandoned (along with any uploaded "
                          "certificates) and cannot be recovered."));

  // The platform renewed but left the head out of its answer: a warning, not an error.
  api_->set_renew_without_head(true);
  // No confirmation is needed this time: the head made by the renewal above has no uploaded
  // certificate that could be lost.
  auto headless = d->Invoke(Act(type, {{"lineage_id", lineage}}), ActAddr(type));
  EXPECT_TRUE(headless.ok()) << headless.Report();
  EXPECT_TRUE(
      Warned(headless, "Unexpected Response",
             "Lineage " + L + " was renewed, but the response did not include a new head generation."));
  // Just the opening message, because the second one names the new head and the answer did not
  // have one.
  EXPECT_EQ(headless.progress().size(), 1u);
}

TEST_P(CloudCertificatesE2E, DeleteGenerationRefusedThenDone) {
  const int64_t lineage = api_->AddLineage("www");
  const int64_t first = *api_->Head(lineage);
  // The first generation goes to production and the second becomes the head, so the test has one
  // generation that is in use and one that is not.
  api_->PromoteHead(lineage);
  const int64_t second = api_->Renew(lineage);
  auto d = NewDriver();
  const std::string type = "tivrak_cloudcertificates_delete_generation";
  auto deployed = d->Invoke(Act(type, {{"lineage_id", lineage}, {"generation_id", first}}), ActAddr(type));
  ASSERT_FALSE(deployed.Errors().empty()) << deployed.Report();
  EXPECT_EQ(deployed.Errors()[0].summary, "Generation Deployed");

  auto done = d->Invoke(Act(type, {{"lineage_id", lineage}, {"generation_id", second}}), ActAddr(type));
  ASSERT_TRUE(done.ok()) << done.Report();
  EXPECT_EQ(done.progress().back(),
            "Generation " + std::to_string(second) + " of lineage " + std::to_string(lineage) + " deleted.");
  // The action works outside the state, so an upload resource that points to the deleted
  // generation may still be there; the warning asks the user to look.
  EXPECT_TRUE(WarnedLast(done, "Check for a Bound Upload Resource"));
  EXPECT_FALSE(api_->HasGeneration(lineage, second));
}

// Ten lineages and their uploads in one configuration: applied side by side, nothing shared.
TEST_P(CloudCertificatesE2E, TenLineagesInParallel) {
  Config c;
  for (int i = 0; i < 10; ++i) {
    json body = LineageBody("parallel " + std::to_string(i));
    // A SAN and a name of its own for each lineage, so values mixed up between parallel creates
    // can be seen.
    body["sans"] = {"www" + std::to_string(i) + ".example.com"};
    c.Resource(kLineageType, "l" + std::to_string(i), body);
  }
  const std::string cfg = c.str();
  auto d = NewDriver();
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  // A set, so two lineages that ended up with the same ID count once. Int() gives 0 for a missing
  // ID, so two missing ones would also shrink it.
  std::set<int64_t> ids;
  for (int i = 0; i < 10; ++i) {
    const std::string addr = std::string(kLineageType) + ".l" + std::to_string(i);
    EXPECT_EQ(d->StateString(addr, "lineage_name"), "parallel " + std::to_string(i));
    ids.insert(Int(*d, addr, "lineage_id"));
  }
  EXPECT_EQ(ids.size(), 10u);
  ExpectEmptyPlan(*d, cfg);
  ASSERT_TRUE(d->Destroy(cfg).ok());
  for (int64_t id : ids) EXPECT_FALSE(api_->HasLineage(id));
}

TEST_P(CloudCertificatesE2E, PlansThatCannotStayOnTheirGeneration) {
  const int64_t lineage = api_->AddLineage("www");
  const int64_t head = *api_->Head(lineage);
  auto d = NewDriver();
  const std::string cfg = Upload(lineage, {{"RSA", {{"signed_certificate_pem", Pem("QUJD")}}}});
  ASSERT_TRUE(d->Apply(cfg).ok());

  // Live on production and no new head: still current, nothing to do.
  api_->PromoteHead(lineage);
  // Losing the head to production is no reason to replace the upload while its generation is the
  // one production serves.
  ExpectEmptyPlan(*d, cfg);

  // Production moved on to another generation and there is no head: the plan stops.
  api_->Renew(lineage);
  // Returns the ID of the activation it made, which is compared below with the one the resource
  // finds.
  const int64_t promoted = api_->PromoteHead(lineage);
  // With a new head the upload would be replaced. Here the renewed generation was promoted as
  // well, so no head is left to upload to and the plan can only stop with an error.
  auto stale = d->Plan(cfg);
  EXPECT_TRUE(stale.HasError("Generation " + std::to_string(head) + " of lineage " + std::to_string(lineage) +
                             " is no longer the lineage's head or current production generation"))
      << stale.Report();

  // The same generation already live on a network: the activation that made it so is the
  // promotion done, unless the lineage's history shows none.
  Config twice;
  twice.Resource(kActivationType, "a",
                 {{"lineage_id", lineage}, {"production_generation_id", *api_->Production(lineage)}});
  auto already = d->Apply(twice.str());
  ASSERT_TRUE(already.ok()) << already.Report();
  // Nothing had to be promoted, so the resource tracks the activation made outside Terraform and
  // finds it in the lineage's history.
  EXPECT_EQ(Int(*d, kA, "production.activation_id"), promoted);
  EXPECT_EQ(Int(*d, kA, "production.generation_id"), *api_->Production(lineage));
  EXPECT_TRUE(Null(*d, kA, "staging"));
  ExpectEmptyPlan(*d, twice.str());

  api_->RemoveActivation(promoted);
  // A second driver starts with an empty state, so the same configuration is a create again.
  // Without the activation in the history there is nothing to track and nothing to start, and the
  // create fails.
  auto fresh = NewDriver();
  auto unknown = fresh->Apply(twice.str());
  EXPECT_TRUE(unknown.HasError("is already active on PRODUCTION; there is nothing new to activate"))
      << unknown.Report();
  EXPECT_EQ(fresh->StateValue(kA), std::nullopt);
}

// A lineage whose head gets its signed certificate and goes on staging, and a second lineage in
// the first one's contract and group.
std::string CertificatesHCL(const std::string& name) {
  // The name is placed between two raw strings without escaping, so it must not contain quotes or
  // backslashes. The references set the order: lineage, upload, activation. The activation takes
  // its generation from the upload and so starts after the certificate is accepted. The \n in the
  // certificate is an escape that HCL resolves.
  return R"(
resource "tivrak_cloudcertificates_lineage" "l" {
  contract_id    = "C-1"
  group_id       = 42
  lineage_name   = ")" +
         name + R"("
  secure_network = "ENHANCED_TLS"
  sans           = ["www.example.com"]

  key_specs = {
    RSA = "2048"
  }
}

resource "tivrak_cloudcertificates_upload" "u" {
  lineage_id = tivrak_cloudcertificates_lineage.l.lineage_id

  algorithms = {
    RSA = {
      signed_certificate_pem = "-----BEGIN CERTIFICATE-----\nQUJD\n-----END CERTIFICATE-----"
    }
  }
}

resource "tivrak_cloudcertificates_activation" "a" {
  lineage_id            = tivrak_cloudcertificates_lineage.l.lineage_id
  staging_generation_id = tivrak_cloudcertificates_upload.u.generation_id
}

resource "tivrak_cloudcertificates_lineage" "m" {
  contract_id    = tivrak_cloudcertificates_lineage.l.contract_id
  group_id       = tivrak_cloudcertificates_lineage.l.group_id
  secure_network = tivrak_cloudcertificates_lineage.l.secure_network
  sans           = ["api.example.com"]

  key_specs = {
    ECDSA = "P-256"
  }
}
)";
}

// Follows one configuration with real references between the types through create, rename, import,
// a lineage that vanishes, and destroy. The ID of one resource is known to the next only during
// the apply.
TIVRAK_PRODUCT_E2E_TERRAFORM_FLOW(CloudCertificatesE2E, LineageUploadActivationImportVanishAndDestroy) {
  const std::string m = std::string(kLineageType) + ".m", u = "tivrak_cloudcertificates_upload.u";
  auto tf = NewPlayer();
  std::string hcl = CertificatesHCL("www certs");
  auto created = tf->Apply(hcl);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectAction(created, kA, tfdriver::Action::kCreate);
  const int64_t l_id = tf->StateInt(kL, "lineage_id"), m_id = tf->StateInt(m, "lineage_id");
  ASSERT_TRUE(api_->HasLineage(l_id));
  ASSERT_TRUE(api_->HasLineage(m_id));
  const int64_t head = *api_->Head(l_id);
  // The upload was not told a generation; it chose the head, and the activation then put the same
  // one on staging.
  EXPECT_EQ(tf->StateInt(u, "generation_id"), head);
  EXPECT_EQ(api_->Signed(l_id, head), (std::vector<std::string>{"RSA"}));
  EXPECT_EQ(api_->Staging(l_id), head);
  EXPECT_EQ(Promotions(fp_),
            (std::vector<json>{json::parse(R"({"operationType":"PROMOTE","generationId":)" +
                                           std::to_string(head) + R"(,"networks":["STAGING"]})")}));
  ExpectEmptyPlan(*tf, hcl);

  // A rename is the lineage's one change in place; what refers to it stays.
  hcl = CertificatesHCL("storefront certs");
  auto renamed = tf->Apply(hcl);
  ASSERT_TRUE(renamed.ok()) << renamed.Report();
  ExpectAction(renamed, kL, tfdriver::Action::kUpdate);
  // Both refer to the lineage's ID, which a rename does not change. If the ID were planned as
  // unknown, these two would be updated or replaced as well.
  ExpectAction(renamed, u, tfdriver::Action::kNoOp);
  ExpectAction(renamed, kA, tfdriver::Action::kNoOp);
  EXPECT_EQ(api_->Name(l_id), "storefront certs");
  EXPECT_EQ(tf->StateInt(kL, "lineage_id"), l_id);
  ExpectEmptyPlan(*tf, hcl);

  // Forgotten, then imported back by an import block: nothing is written.
  const size_t before = fp_.RequestCount();
  ExpectImportedAgain(*tf, hcl, kL, std::to_string(l_id));
  EXPECT_EQ(tf->StateInt(kL, "lineage_id"), l_id);
  EXPECT_THAT(WritesSince(before), ::testing::IsEmpty());

  // Removes the lineage that nothing else refers to, so the plan has a single resource to create
  // again.
  api_->RemoveLineage(m_id);
  ExpectPlannedAgain(*tf, hcl, m, "Lineage Not Found");

  auto destroyed = tf->Destroy(hcl);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->HasLineage(l_id));
  // One DELETE in total, for the lineage "l". The upload and the activation are destroyed in state
  // without a DELETE of their own, and the missing lineage is not asked for again.
  EXPECT_EQ(Count("DELETE", "/lineages/"), 1u) << "the vanished lineage is only forgotten";
  EXPECT_TRUE(tf->StateAddresses().empty());
  ExpectSigned();
}

// GoogleTest runs a TEST_P body only for the parameters that some instantiation of the suite gives
// it; the modes for this fixture come from here.
TIVRAK_PRODUCT_E2E_MODES(CloudCertificatesE2E);

}  // namespace
}  // namespace tivrak::provider::products::cloudcertificates
