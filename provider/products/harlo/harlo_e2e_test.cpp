// The enrollment types under the test driver, against the fake platform's model of the
// certificate-provisioning API, with waits of a millisecond. Every apply is followed by a plan
// that must be empty; the DV enrollment's flow also runs through the plug-in binary.
#include <gmock/gmock.h>

#include <functional>

#include "provider/products/harlo/testsupport/e2e.h"
#include "testing/producte2e/error_at.h"

namespace tivrak::provider::products::harlo {
namespace {

using nlohmann::json;
using producte2e::Config;
using producte2e::ErrorAt;

TIVRAK_PRODUCT_E2E_BINARY_FLOW(HarloE2E, DVEnrollmentCreateUpdateImportVanishAndDestroy) {
  if (GetParam() == producte2e::Mode::kBinary) api_->set_settled(true);
  auto d = NewDriver();
  std::string cfg = DVConfig();
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  const int64_t id = Id(*d, kDV);
  const json sent = api_->Enrollment(id);
  EXPECT_EQ(sent["validationType"], "dv");
  EXPECT_EQ(sent["ra"], "lets-encrypt");
  EXPECT_EQ(sent["networkConfiguration"]["dnsNameSettings"]["cloneDnsNames"], true)
      << "defaulted for SNI only";
  EXPECT_EQ(sent["networkConfiguration"]["mustHaveCiphers"], "zq-tivrak-2020q1");
  EXPECT_EQ(fp_.Requests().front().QueryValues().at("contractId"), "C-1A2B") << "sent without its prefix";
  // The common name the service adds to the SANs stays out of state; the challenges are in it.
  EXPECT_EQ(d->StateAttr(kDV, "sans")->Elements().size(), 1u);
  const std::set<std::string> both{"example.com", "www.example.com"};
  EXPECT_EQ(Domains(*d, kDV, "http_challenges"), both);
  EXPECT_EQ(Domains(*d, kDV, "dns_challenges"), both);
  EXPECT_EQ(d->StateString(kDV, "certificate_type"), "san");

  // New SANs open a change whose challenges the state shows.
  cfg = DVConfig(DV(Enrollment({"www.example.com", "API.example.com"})));
  auto updated = d->Apply(cfg);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  ASSERT_NE(updated.FindChange(kDV), nullptr);
  EXPECT_EQ(updated.FindChange(kDV)->action, tfdriver::Action::kUpdate) << "in place";
  EXPECT_EQ(api_->updates(), 1);
  EXPECT_EQ(Domains(*d, kDV, "dns_challenges"),
            (std::set<std::string>{"example.com", "www.example.com", "api.example.com"}));
  ExpectEmptyPlan(*d, cfg);

  // Import as "id,contract" into a fresh state.
  auto fresh = NewDriver();
  auto imported = fresh->Import(cfg, kDV, std::to_string(id) + ",ctr_C-1A2B");
  ASSERT_TRUE(imported.ok()) << imported.Report();
  EXPECT_EQ(fresh->StateString(kDV, "contract_id"), "ctr_C-1A2B");
  ExpectEmptyPlan(*fresh, cfg);

  // Gone behind Terraform's back: the refresh forgets it with a warning, the next apply makes it anew.
  api_->Remove(id);
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "HARLO DV Enrollment not found")) << refreshed.Report();
  auto again = d->Apply(cfg);
  ASSERT_TRUE(again.ok()) << again.Report();
  EXPECT_NE(Id(*d, kDV), id);
  ExpectEmptyPlan(*d, cfg);

  // Destroy, after a change of a local setting that sends nothing.
  json body = DV(Enrollment({"www.example.com", "API.example.com"}));
  body["acknowledge_deletion_warnings"] = true;
  cfg = DVConfig(body);
  const int puts = Sent("PUT");
  auto local = d->Apply(cfg);
  ASSERT_TRUE(local.ok()) << local.Report();
  EXPECT_EQ(Sent("PUT"), puts) << "a local setting alone sends nothing";
  const int64_t last = Id(*d, kDV);
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->Has(last));
  ExpectSigned();
}

// What an update sends opens a new change, whose challenges (new tokens, without the names already
// validated) only its read knows: they are planned unknown, not as the plan guesses them.
TEST_P(HarloE2E, AnUpdatePlansTheDVChallengesUnknown) {
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(DVConfig()).ok());
  // Each on top of the one before.
  const json sans = DV(Enrollment({"www.example.com", "api.example.com"}));
  json csr = sans;
  csr["csr"][0]["city"] = "Boston";
  json local = csr;
  local["acknowledge_deletion_warnings"] = true;
  struct Case {
    std::string name;
    json body;
    bool unknown;
  };
  for (const Case& c : {Case{"new SANs", sans, true},
                        Case{"the CSR alone", csr, true}, Case{"a local setting alone", local, false}}) {
    SCOPED_TRACE(c.name);
    auto plan = d->Plan(DVConfig(c.body));
    ASSERT_TRUE(plan.ok()) << plan.Report();
    ASSERT_NE(plan.FindChange(kDV), nullptr);
    for (const char* key : {"http_challenges", "dns_challenges"}) {
      EXPECT_EQ(!plan.FindChange(kDV)->after.GetAttr(key).IsWhollyKnown(), c.unknown) << key;
    }
    auto applied = d->Apply(DVConfig(c.body));
    ASSERT_TRUE(applied.ok()) << applied.Report();
    EXPECT_FALSE(Domains(*d, kDV, "http_challenges").empty());
    ExpectEmptyPlan(*d, DVConfig(c.body));
  }
}

// With `enable_for_all_sans`, the DNS names are the common name and the SANs: either known only at
// apply (another object's output) plans them unknown (a new common name replaces the enrollment),
// so the plan at apply agrees with the first, where the plan kept the stored names and the plan at
// apply disagreed with it.
TEST_P(HarloE2E, NamesKnownOnlyAtApplyPlanTheDNSNamesUnknown) {
  const auto all_sans = [](json body) {
    body["network_configuration"][0]["enable_for_all_sans"] = true;
    return body;
  };
  auto d = NewDriver();
  auto created = d->Apply(DVConfig(all_sans(DV())));
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, DVConfig(all_sans(DV())));
  const auto unknown = [](const json& v) { return json::parse(tfdriver::Unknown(v.dump())); };
  struct Case {
    std::string name, key;
    json value;
    tfdriver::Action action;
    std::set<std::string> names;
  };
  for (const Case& c : {Case{"new SANs", "sans", {"www.example.com", "api.example.com"}, tfdriver::Action::kUpdate,
                             {"example.com", "www.example.com", "api.example.com"}},
                        Case{"a new common name", "common_name", "example.org", tfdriver::Action::kDeleteThenCreate,
                             {"example.org", "www.example.com", "api.example.com"}}}) {
    SCOPED_TRACE(c.name);
    json known = all_sans(DV(Enrollment({"www.example.com", "api.example.com"})));
    known[c.key] = c.value;
    json later = known;
    later[c.key] = unknown(c.value);
    auto plan = d->Plan(DVConfig(later));
    ASSERT_TRUE(plan.ok()) << plan.Report();
    ExpectAction(plan, kDV, c.action);
    EXPECT_FALSE(
        plan.FindChange(kDV)->after.GetAttr("network_configuration").Elements()[0].GetAttr("dns_names").IsKnown());
    auto applied = d->Apply(DVConfig(later));
    ASSERT_TRUE(applied.ok()) << applied.Report();
    // The names went out: the platform challenges each of them.
    EXPECT_EQ(Domains(*d, kDV, "dns_challenges"), c.names);
    ExpectEmptyPlan(*d, DVConfig(known));
  }
}

// DNS names cloned from the SANs are what the platform answers: the names themselves, or the names
// it was sent (none). Either way an apply with nothing changed sends nothing, since every update
// opens a change that cancels the pending one, and an import plans nothing.
// Plans the configuration `-generate-config-out` writes after the import of `body` at `addr`: the
// switch on and the names as stored. It plans nothing; other names beside the switch are refused.
void ExpectGeneratedConfigurationTaken(tfdriver::Driver& d, const char* addr, json body, bool clones) {
  const auto config = [&](const json& b) {
    return addr == std::string(kDV) ? DVConfig(b) : ThirdPartyConfig(b);
  };
  const auto held = d.StateAttr(addr, "network_configuration[0].dns_names");
  ASSERT_TRUE(held && held->IsKnown() && !held->IsNull());
  json names = json::array();
  for (const auto& n : held->Elements()) names.push_back(n.AsString());
  EXPECT_EQ(names.empty(), !clones);
  body["network_configuration"][0]["enable_for_all_sans"] = true;
  body["network_configuration"][0]["dns_names"] = names;
  auto plan = d.Plan(config(body));
  EXPECT_TRUE(plan.ok() && plan.Empty()) << plan.Report();
  body["network_configuration"][0]["dns_names"] = {"other.example.com"};
  auto refused = d.Plan(config(body));
  EXPECT_TRUE(refused.HasError("'dns_names' cannot be provided when 'enable_for_all_sans' is true"))
      << refused.Report();
}

TEST_P(HarloE2E, ClonedDNSNamesAreTakenAsThePlatformAnswersThem) {
  struct Case {
    std::string name;
    bool clones;
    std::optional<bool> all_sans;  // none: left out, as the page writes it
  };
  for (const Case& c : {Case{"cloned, left out", true, std::nullopt}, Case{"sent, left out", false, std::nullopt},
                        Case{"cloned, written", true, true}, Case{"sent, written", false, true}}) {
    SCOPED_TRACE(c.name);
    api_->set_clones_dns_names(c.clones);
    const auto body = [&](std::vector<std::string> sans) {
      json b = DV(Enrollment(std::move(sans)));
      if (c.all_sans) b["network_configuration"][0]["enable_for_all_sans"] = *c.all_sans;
      return DVConfig(b);
    };
    const auto names = [](tfdriver::Driver& d) {
      std::set<std::string> out;
      const auto held = d.StateAttr(kDV, "network_configuration[0].dns_names");
      if (!held || held->IsNull()) return out;
      for (const auto& n : held->Elements()) out.insert(n.AsString());
      return out;
    };
    auto d = NewDriver();
    std::string cfg = body({"www.example.com"});
    auto created = d->Apply(cfg);
    ASSERT_TRUE(created.ok()) << created.Report();
    using Names = std::set<std::string>;
    EXPECT_EQ(names(*d), c.clones ? Names({"example.com", "www.example.com"}) : Names());
    const int puts = Sent("PUT");
    auto again = d->Apply(cfg);
    ASSERT_TRUE(again.ok()) << again.Report();
    EXPECT_EQ(Sent("PUT"), puts) << "nothing changed, nothing sent";
    ExpectEmptyPlan(*d, cfg);

    // New SANs may clone new names: they are known once the platform answers.
    cfg = body({"www.example.com", "api.example.com"});
    auto plan = d->Plan(cfg);
    ASSERT_TRUE(plan.ok()) << plan.Report();
    ASSERT_NE(plan.FindChange(kDV), nullptr);
    EXPECT_FALSE(
        plan.FindChange(kDV)->after.GetAttr("network_configuration").Elements()[0].GetAttr("dns_names").IsKnown());
    auto updated = d->Apply(cfg);
    ASSERT_TRUE(updated.ok()) << updated.Report();
    EXPECT_EQ(Sent("PUT"), puts + 1);
    EXPECT_EQ(names(*d), c.clones ? Names({"example.com", "www.example.com", "api.example.com"}) : Names());
    ASSERT_TRUE(d->Apply(cfg).ok());
    EXPECT_EQ(Sent("PUT"), puts + 1) << "nothing changed, nothing sent";
    ExpectEmptyPlan(*d, cfg);

    auto fresh = NewDriver();
    auto imported = fresh->Import(cfg, kDV, d->StateString(kDV, "id") + ",ctr_C-1A2B");
    ASSERT_TRUE(imported.ok()) << imported.Report();
    ExpectEmptyPlan(*fresh, cfg);
    ExpectGeneratedConfigurationTaken(*fresh, kDV, DV(Enrollment({"www.example.com", "api.example.com"})),
                                      c.clones);
    // The platform holds a common name once: the next case's enrollment takes it again.
    api_->Remove(Id(*d, kDV));
  }
}

// The configuration Terraform generates after an import (`-generate-config-out`) writes the stored
// switch and names: `enable_for_all_sans = true` beside `dns_names = []` where the platform keeps
// no names, or beside the names it cloned. Either is accepted and plans nothing; the third-party
// enrollment's, as the DV one's above. Other names beside the switch are still refused.
TEST_P(HarloE2E, TheConfigurationGeneratedAfterAThirdPartyImportIsAccepted) {
  for (const bool clones : {false, true}) {
    SCOPED_TRACE(clones ? "names cloned" : "names sent");
    api_->set_clones_dns_names(clones);
    auto d = NewDriver();
    ASSERT_TRUE(d->Apply(ThirdPartyConfig(Enrollment())).ok());
    auto fresh = NewDriver();
    auto imported =
        fresh->Import(ThirdPartyConfig(Enrollment()), kThirdParty, d->StateString(kThirdParty, "id") + ",ctr_C-1A2B");
    ASSERT_TRUE(imported.ok()) << imported.Report();
    ExpectGeneratedConfigurationTaken(*fresh, kThirdParty, Enrollment(), clones);
    api_->Remove(Id(*d, kThirdParty));  // its common name is free again
  }
}

// An enrollment with no pending change has no challenges: imported, its state holds them empty, as
// every read writes them, so an expression over them never meets null.
TEST_P(HarloE2E, AnImportWithoutPendingChangeStoresNoChallenges) {
  const int64_t id = api_->Add(testsupport::StoredEnrollment("dv"));
  auto d = NewDriver();
  auto imported = d->Import(DVConfig(), kDV, std::to_string(id) + ",ctr_C-1A2B");
  ASSERT_TRUE(imported.ok()) << imported.Report();
  for (const char* key : {"http_challenges", "dns_challenges"}) {
    SCOPED_TRACE(key);
    const auto held = d->StateAttr(kDV, key);
    ASSERT_TRUE(held.has_value());
    ASSERT_FALSE(held->IsNull());
    EXPECT_TRUE(held->Elements().empty());
  }
}

// The pending change the enrollment lists, or its challenges, answering 404 says nothing of the
// enrollment being gone: the refresh fails naming what did not read and keeps it.
TEST_P(HarloE2E, APendingChangeThatDoesNotReadKeepsTheEnrollment) {
  const struct {
    const char* missed;
    const char* named;
  } cases[] = {
      {".*/changes/\\d+", "could not read change"},
      {".*/changes/\\d+/input/info/lets-encrypt-challenges", "could not read the challenges of change"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.missed);
    auto d = NewDriver();
    const std::string cfg = DVConfig();
    ASSERT_TRUE(d->Apply(cfg).ok());
    const int64_t id = Id(*d, kDV);
    fp_.MissReadOf(c.missed);
    auto refreshed = d->Refresh(cfg);
    EXPECT_TRUE(refreshed.HasError(c.named)) << refreshed.Report();
    EXPECT_FALSE(refreshed.HasWarning("not found")) << refreshed.Report();
    EXPECT_EQ(Id(*d, kDV), id);
    ExpectEmptyPlan(*d, cfg);
    ASSERT_TRUE(d->Destroy(cfg).ok());
  }
}

// A contact known only at apply is stored as every read stores it: the refresh after the apply
// finds nothing changed outside Terraform.
TEST_P(HarloE2E, AContactKnownOnlyAtApplyIsNoDriftAfterIt) {
  json body = DV();
  body["admin_contact"][0]["email"] = json::parse(tfdriver::Unknown(R"("admin@example.com")"));
  auto d = NewDriver();
  auto applied = d->Apply(DVConfig(body));
  ASSERT_TRUE(applied.ok()) << applied.Report();
  tfdriver::PlanOptions refresh_only;
  refresh_only.refresh_only = true;
  auto drift = d->Plan(DVConfig(DV()), refresh_only);
  ASSERT_TRUE(drift.ok()) << drift.Report();
  EXPECT_TRUE(drift.Empty()) << drift.Report();
  ExpectEmptyPlan(*d, DVConfig(DV()));
}

TEST_P(HarloE2E, DeletionWarningsAcknowledgedOrTheDeletionCancelled) {
  auto d = NewDriver();
  json body = DV();
  std::string cfg = DVConfig(body);
  ASSERT_TRUE(d->Apply(cfg).ok());
  ExpectEmptyPlan(*d, cfg);
  const int64_t id = Id(*d, kDV);
  api_->set_deletion_warnings(true);
  auto refused = d->Destroy(cfg);
  EXPECT_TRUE(refused.HasError(
      "enrollment deletion requires acknowledgement of warnings; the deletion change was canceled; set "
      "`acknowledge_deletion_warnings` to true, run 'terraform apply', then run 'terraform destroy' again"))
      << refused.Report();
  EXPECT_EQ(api_->cancels(), 1);
  EXPECT_TRUE(api_->Has(id)) << "the enrollment stays";
  EXPECT_EQ(d->StateString(kDV, "id"), std::to_string(id)) << "and so does its state";

  body["acknowledge_deletion_warnings"] = true;
  cfg = DVConfig(body);
  ASSERT_TRUE(d->Apply(cfg).ok());
  ExpectEmptyPlan(*d, cfg);
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_EQ(api_->acks("post"), 1);
  EXPECT_FALSE(api_->Has(id));
}

TEST_P(HarloE2E, ThirdPartyAutoApprovedWarningsAndChangeManagementAlone) {
  api_->set_pre_verification_warnings("Action Retry Required\n");
  auto d = NewDriver();
  json body = Enrollment();
  body["auto_approve_warnings"] = {"RETRY_REQUIRED"};
  body["change_management"] = false;
  std::string cfg = ThirdPartyConfig(body);
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  const int64_t id = Id(*d, kThirdParty);
  EXPECT_EQ(api_->acks("pre"), 1);
  const json sent = api_->Enrollment(id);
  EXPECT_EQ(sent["validationType"], "third-party");
  EXPECT_EQ(sent["enableMultiStackedCertificates"], true);
  EXPECT_EQ(sent["thirdParty"]["excludeSans"], false);

  // change_management alone is sent: one PUT carrying it.
  api_->set_pre_verification_warnings("");
  body["change_management"] = true;
  cfg = ThirdPartyConfig(body);
  auto updated = d->Apply(cfg);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  EXPECT_EQ(Sent("PUT"), 1);
  EXPECT_EQ(api_->Enrollment(id)["changeManagement"], true);
  ExpectEmptyPlan(*d, cfg);
  // The service holds no signature algorithm for it: a configured one shows no difference.
  body["signature_algorithm"] = "SHA-256";
  ExpectEmptyPlan(*d, ThirdPartyConfig(body));
  body.erase("signature_algorithm");

  // Import as "id,contract" (auto-approval starts empty), then the enrollment vanishes.
  body.erase("auto_approve_warnings");
  cfg = ThirdPartyConfig(body);
  auto fresh = NewDriver();
  auto imported = fresh->Import(cfg, kThirdParty, std::to_string(id) + ",C-1A2B");
  ASSERT_TRUE(imported.ok()) << imported.Report();
  ExpectEmptyPlan(*fresh, cfg);  // the contract without its prefix is the same contract
  // Neither kind imports the other's enrollments, and the ID has two parts.
  auto as_dv = NewDriver()->Import(DVConfig(), kDV, std::to_string(id) + ",C-1A2B");
  EXPECT_TRUE(as_dv.HasError("unable to import: wrong validation type: expected 'dv', got 'third-party'"))
      << as_dv.Report();
  auto one_part = NewDriver()->Import(cfg, kThirdParty, std::to_string(id));
  EXPECT_TRUE(
      one_part.HasError("import id has to be a comma separated list of enrollment id and contract id"))
      << one_part.Report();
  auto empty_part = NewDriver()->Import(cfg, kThirdParty, std::to_string(id) + ",");
  EXPECT_TRUE(empty_part.HasError("enrollment and contract IDs must have non empty values"))
      << empty_part.Report();
  api_->Remove(id);
  auto refreshed = fresh->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "HARLO Third Party Enrollment not found")) << refreshed.Report();
}

// What the enrollment's records may not hold is refused at the argument that wrote it: at plan, on a
// create and an update, or, known only at apply, before anything is sent. A preferred trust chain
// goes with a Let's Encrypt certificate alone, and OCSP stapling is on, off or not-set.
TEST_P(HarloE2E, TheClientsChecksRefuseAtTheArgumentBeforeAnyWrite) {
  struct Case {
    const char* name;
    std::function<std::string(const json&)> config;
    std::function<void(json&, json)> set;
    json bad;
    const char* at;
  };
  const auto third_party = [](const json& b) {
    json body = b;
    body["change_management"] = false;
    return ThirdPartyConfig(body);
  };
  const auto dv = [](const json& b) { return DVConfig(DV(b)); };
  const Case cases[] = {
      // The block is a set, whose element has no path of its own.
      {"chain", third_party, [](json& b, json v) { b["csr"][0]["preferred_trust_chain"] = std::move(v); },
       "ISRG Root X1", "csr"},
      {"stapling", dv, [](json& b, json v) { b["network_configuration"][0]["ocsp_stapling"] = std::move(v); },
       "always", "network_configuration[0].ocsp_stapling"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    json body = Enrollment({"www." + std::string(c.name) + ".example.com"});
    body["common_name"] = std::string(c.name) + ".example.com";
    json bad = body;
    c.set(bad, c.bad);
    const auto refused_at = [&](const tfdriver::RunResult& r) {
      const tfdriver::Problem* at = ErrorAt(r, c.at);
      ASSERT_NE(at, nullptr) << r.Report();
      EXPECT_TRUE(at->by_rule);
    };
    refused_at(NewDriver()->Plan(c.config(bad)));
    json late = body;
    c.set(late, {{"$unknown", c.bad}});
    const size_t before = fp_.RequestCount();
    auto d = NewDriver();
    refused_at(d->Apply(c.config(late)));
    EXPECT_EQ(WritesSince(before), std::vector<std::string>{});
    // On an update too; the enrollment stays as it is.
    ASSERT_TRUE(d->Apply(c.config(body)).ok());
    refused_at(d->Plan(c.config(bad)));
    ExpectEmptyPlan(*d, c.config(body));
  }
}

// Client mutual authentication is set by an update of the new enrollment; without SNI no DNS-name
// settings are sent.
TEST_P(HarloE2E, ClientMutualAuthenticationFollowsTheCreate) {
  auto d = NewDriver();
  json body = DV();
  body["sni_only"] = false;
  body["network_configuration"] = json::array(
      {{{"geography", "core"},
        {"client_mutual_authentication", json::array({{{"set_id", "set-1"}, {"ocsp_enabled", true}}})}}});
  const std::string cfg = DVConfig(body);
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);
  std::vector<tivrak::testing::fakeplatform::RecordedRequest> writes;
  for (const auto& r : fp_.Requests()) {
    if (r.method == "POST" || r.method == "PUT") writes.push_back(r);
  }
  ASSERT_GE(writes.size(), 2u);
  const json created_body = json::parse(writes[0].body);
  EXPECT_FALSE(created_body["networkConfiguration"].contains("clientMutualAuthentication"));
  EXPECT_FALSE(created_body["networkConfiguration"].contains("dnsNameSettings"));
  EXPECT_EQ(writes[1].method, "PUT");
  EXPECT_EQ(writes[1].raw_query, "allow-cancel-pending-changes=true");
  EXPECT_EQ(json::parse(writes[1].body)["networkConfiguration"]["clientMutualAuthentication"],
            json({{"authenticationOptions", {{"ocsp", {{"enabled", true}}}, {"sendCaListToClient", false}}},
                  {"setId", "set-1"}}))
      << "a block carries every key it declares";
}

TEST_P(HarloE2E, ThirdPartyWarningsNotCoveredFailTheCreateAndKeepTheEnrollment) {
  api_->set_pre_verification_warnings("Trust chain is empty.");
  auto d = NewDriver();
  json body = Enrollment();
  body["auto_approve_warnings"] = {"RETRY_REQUIRED"};
  auto failed = d->Apply(ThirdPartyConfig(body));
  EXPECT_TRUE(failed.HasError(R"(warnings cannot be approved: "TRUST_CHAIN_NULL_OR_EMPTY")"))
      << failed.Report();
  EXPECT_EQ(api_->acks("pre"), 0);
  EXPECT_FALSE(d->StateString(kThirdParty, "id").empty()) << "the enrollment made stays in state";
}

TEST_P(HarloE2E, DVValidationAcknowledgesChallengesAndPostVerificationWarnings) {
  api_->set_post_verification_warnings(true);
  auto d = NewDriver();
  Config c;
  c.Resource("tivrak_harlo_dv_enrollment", "e", DV());
  c.Resource("tivrak_harlo_dv_validation", "v",
             {{"enrollment_id", "${tivrak_harlo_dv_enrollment.e.id}"},
              {"sans", {"www.example.com"}},
              {"acknowledge_post_verification_warnings", true}});
  // What is made from the challenges (their DNS records) plans nothing once the validation is done.
  c.Resource("terraform_data", "records", {{"input", "${tivrak_harlo_dv_enrollment.e.dns_challenges}"}});
  const std::string cfg = c.str();
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(api_->acks("dv"), 1);
  EXPECT_EQ(api_->acks("post"), 1);
  const int64_t id = Id(*d, kDV);
  EXPECT_EQ(Id(*d, kValidation), id);
  EXPECT_EQ(api_->ChangeStatus(id), "complete");
  EXPECT_EQ(d->StateString(kValidation, "status"), "complete") << "the enrollment lists no change any more";
  ExpectEmptyPlan(*d, cfg);
  EXPECT_EQ(Domains(*d, kDV, "dns_challenges"), (std::set<std::string>{"example.com", "www.example.com"}));

  // Nothing but the timeouts can change in place.
  Config changed = c;
  changed.root["resource"]["tivrak_harlo_dv_validation"]["v"]["acknowledge_post_verification_warnings"] =
      false;
  auto refused = d->Apply(changed.str());
  EXPECT_TRUE(refused.HasError("Update in this resource is not allowed")) << refused.Report();

  // A new deadline alone is the plug-in's: the apply asks the platform nothing.
  Config retimed = c;
  retimed.root["resource"]["tivrak_harlo_dv_validation"]["v"]["timeouts"] = json::array({{{"default", "2h"}}});
  const size_t before = fp_.Requests().size();
  auto applied_timeouts = d->Apply(retimed.str(), {.replace = {}, .refresh = false});
  ASSERT_TRUE(applied_timeouts.ok()) << applied_timeouts.Report();
  EXPECT_EQ(fp_.Requests().size(), before);
  EXPECT_EQ(d->StateString(kValidation, "timeouts[0].default"), "2h");

  // The enrollment vanishes: both are forgotten with a warning each.
  api_->Remove(id);
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "HARLO DV Validation not found")) << refreshed.Report();
  EXPECT_TRUE(Warned(refreshed, "HARLO DV Enrollment not found")) << refreshed.Report();
}

// `timeouts` is a list of at most one block holding a `default` duration; states written with the
// toolkit's single block still read.
TEST_P(HarloE2E, TimeoutsAreAListOfOneBlockAndEarlierStatesUpgrade) {
  auto d = NewDriver();
  auto loaded = d->LoadSchema();
  ASSERT_TRUE(loaded.ok()) << loaded.Report();
  for (const auto& [type, description] : std::vector<std::pair<std::string, std::string>>{
           {"tivrak_harlo_dv_enrollment", "How long the enrollment's operations may take before they fail"},
           {"tivrak_harlo_dv_validation", "Enables to set timeout for processing"},
           {"tivrak_harlo_third_party_enrollment", "Enables to set timeout for processing"}}) {
    SCOPED_TRACE(type);
    const auto& schema = d->schema()->resource_schemas.at(type);
    EXPECT_EQ(schema.version, 1);
    auto block = std::find_if(schema.block.block_types.begin(), schema.block.block_types.end(),
                              [](const auto& b) { return b.type_name == "timeouts"; });
    ASSERT_NE(block, schema.block.block_types.end());
    EXPECT_EQ(block->nesting, tfplugin::value::NestingMode::kList);
    EXPECT_EQ(block->max_items, 1);
    EXPECT_EQ(block->block->description, description);
    ASSERT_EQ(block->block->attributes.size(), 1u);
    EXPECT_EQ(block->block->attributes[0].name, "default");
    EXPECT_TRUE(block->block->attributes[0].optional);
  }

  json body = Enrollment();
  body["timeouts"] = json::array({{{"default", "soon"}}});
  auto refused = NewDriver()->Plan(ThirdPartyConfig(body));
  EXPECT_TRUE(refused.HasError("provided incorrect duration")) << refused.Report();

  body["timeouts"] = json::array({{{"default", "2h"}}});
  const std::string cfg = ThirdPartyConfig(body);
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  // The same object as the earlier schema stored it.
  tfdriver::ObjectState old = *d->state().Find(kThirdParty);
  json attrs = json::parse(old.attributes_json);
  attrs["timeouts"] = {{"default", "2h"}};
  old.attributes_json = attrs.dump();
  old.schema_version = 0;
  d->state().Set(old);
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_EQ(d->state().Find(kThirdParty)->schema_version, 1);
  EXPECT_EQ(d->StateString(kThirdParty, "timeouts[0].default"), "2h");
  ExpectEmptyPlan(*d, cfg);

  // Another timeout alone is a local change: nothing is sent.
  const int puts = Sent("PUT"), posts = Sent("POST");
  body["timeouts"] = json::array({{{"default", "3h"}}});
  auto retimed = d->Apply(ThirdPartyConfig(body));
  ASSERT_TRUE(retimed.ok()) << retimed.Report();
  EXPECT_EQ(Sent("PUT"), puts);
  EXPECT_EQ(Sent("POST"), posts);
  EXPECT_EQ(d->StateString(kThirdParty, "timeouts[0].default"), "3h");
}

TEST_P(HarloE2E, PlanChecksOfTheNetworkConfiguration) {
  auto d = NewDriver();
  struct Row {
    std::string name;
    json network;  // null: no block
    bool sni_only;
    std::string error;
  };
  const Row rows[] = {
      {"no block", nullptr, true, "'network_configuration' is required"},
      {"names without SNI", json::array({{{"geography", "core"}, {"dns_names", {"a.example.com"}}}}), false,
       "'enable_for_all_sans' and 'dns_names' cannot be provided when 'sni_only' is false"},
      {"names for all SANs",
       json::array({{{"geography", "core"}, {"enable_for_all_sans", true}, {"dns_names", {"a.example.com"}}}}),
       true, "'dns_names' cannot be provided when 'enable_for_all_sans' is true"},
      {"no names", json::array({{{"geography", "core"}, {"enable_for_all_sans", false}}}), true,
       "'dns_names' is required when 'enable_for_all_sans' is false"},
      {"an empty name",
       json::array({{{"geography", "core"}, {"enable_for_all_sans", false}, {"dns_names", {""}}}}), true,
       "expected \"dns_names\" to not be an empty string, got "},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    json body = DV();
    body["sni_only"] = r.sni_only;
    if (r.network.is_null()) {
      body.erase("network_configuration");
    } else {
      body["network_configuration"] = r.network;
    }
    auto plan = d->Plan(DVConfig(body));
    EXPECT_TRUE(plan.HasError(r.error)) << plan.Report();
  }
  EXPECT_EQ(fp_.RequestCount(), 0u);
  auto schema = d->LoadSchema();
  EXPECT_TRUE(schema.ok()) << schema.Report();
}

// No enrollment has the ID 0: the configuration alone says so, before the plan reads anything, for
// the resources and the data sources that name one.
TEST_P(HarloE2E, AnEnrollmentIDOfZeroIsRefusedAtValidate) {
  for (const auto& [type, body] : std::vector<std::pair<std::string, json>>{
           {"tivrak_harlo_dv_validation", {{"enrollment_id", 0}}},
           {"tivrak_harlo_upload_certificate",
            {{"enrollment_id", 0},
             {"certificate_rsa_pem", "-----BEGIN CERTIFICATE-----\nA\n-----END CERTIFICATE-----"}}},
       }) {
    SCOPED_TRACE(type);
    auto refused = NewDriver()->Validate(Config().Resource(type, "x", body).str());
    EXPECT_TRUE(refused.HasError("provided value cannot be 0")) << refused.Report();
  }
  for (const std::string type : {"tivrak_harlo_csr", "tivrak_harlo_deployments", "tivrak_harlo_enrollment"}) {
    SCOPED_TRACE(type);
    auto refused = NewDriver()->Validate(Config().Data(type, "x", {{"enrollment_id", 0}}).str());
    EXPECT_TRUE(refused.HasError("provided value cannot be 0")) << refused.Report();
  }
  EXPECT_EQ(fp_.RequestCount(), 0u);
}

// Ten enrollments at once: the resources keep no per-call state.
TEST_P(HarloE2E, TenEnrollmentsInParallel) {
  auto d = NewDriver();
  Config c;
  for (int i = 0; i < 10; ++i) {
    json body = DV();
    body["common_name"] = "e" + std::to_string(i) + ".example.com";
    body["sans"] = {"www.e" + std::to_string(i) + ".example.com"};
    c.Resource("tivrak_harlo_dv_enrollment", "e" + std::to_string(i), body);
  }
  const std::string cfg = c.str();
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  ExpectEmptyPlan(*d, cfg);
  std::set<std::string> names;
  for (int i = 0; i < 10; ++i) {
    const std::string addr = "tivrak_harlo_dv_enrollment.e" + std::to_string(i);
    EXPECT_EQ(api_->Enrollment(std::stoll(d->StateString(addr, "id")))["csr"]["cn"],
              d->StateString(addr, "common_name"));
    names.insert(d->StateString(addr, "common_name"));
  }
  EXPECT_EQ(names.size(), 10u);
  ASSERT_TRUE(d->Destroy(cfg).ok());
}

// A DV enrollment of `common_name` named `name`, with the contacts and organization a user writes.
std::string EnrollmentHCL(const std::string& name, const std::string& common_name, const std::string& sans) {
  return R"(
resource "tivrak_harlo_dv_enrollment" ")" + name + R"(" {
  contract_id         = "ctr_C-1A2B"
  common_name         = ")" + common_name + R"("
  sans                = [)" + sans + R"(]
  secure_network      = "enhanced-tls"
  sni_only            = true
  signature_algorithm = "SHA-256"

  admin_contact {
    first_name = "Ann"
    last_name  = "Lee"
    email      = "admin@example.com"
    phone      = "+1-555-0100"
  }

  tech_contact {
    first_name = "Ann"
    last_name  = "Lee"
    email      = "tech@tivrak.example"
    phone      = "+1-555-0100"
  }

  organization {
    name             = "Example Org"
    phone            = "+1-555-0101"
    address_line_one = "1 Main St"
    city             = "Cambridge"
    region           = "MA"
    postal_code      = "02142"
    country_code     = "US"
  }

  csr {
    country_code = "US"
    city         = "Cambridge"
    organization = "Example Org"
  }

  network_configuration {
    geography = "core"
  }
}
)";
}

// Two enrollments, the domains of the first validated once its challenges are published.
std::string EnrollmentsHCL(const std::string& sans) {
  return EnrollmentHCL("e", "example.com", sans) +
         EnrollmentHCL("f", "example.org", R"("www.example.org")") + R"(
resource "tivrak_harlo_dv_validation" "v" {
  enrollment_id = tivrak_harlo_dv_enrollment.e.id
  sans          = tivrak_harlo_dv_enrollment.e.sans
}
)";
}

// The plug-in polls changes at its real interval: the fake's changes wait for no one.
TIVRAK_PRODUCT_E2E_TERRAFORM_FLOW(HarloE2E, DVValidationCreateUpdateImportVanishAndDestroy) {
  const std::string f = "tivrak_harlo_dv_enrollment.f";
  api_->set_settled(true);
  auto tf = NewPlayer();
  auto id_of = [&](const std::string& address) {
    const std::string id = tf->StateString(address, "id");
    return id.empty() ? int64_t{-1} : std::stoll(id);
  };
  std::string hcl = EnrollmentsHCL(R"("www.example.com")");
  auto created = tf->Apply(hcl);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectAction(created, kValidation, tfdriver::Action::kCreate);
  const int64_t e_id = id_of(kDV), f_id = id_of(f);
  ASSERT_TRUE(api_->Has(e_id));
  ASSERT_TRUE(api_->Has(f_id));
  EXPECT_EQ(api_->Enrollment(e_id)["csr"]["cn"], "example.com");
  EXPECT_EQ(id_of(kValidation), e_id) << "the enrollment referred to";
  EXPECT_EQ(api_->acks("dv"), 1);
  EXPECT_EQ(api_->ChangeStatus(e_id), "complete");
  EXPECT_NE(api_->ChangeStatus(f_id), "complete") << "nothing validates the other";
  ExpectEmptyPlan(*tf, hcl);

  // New SANs: the enrollment changes in place, and its domains are validated again.
  hcl = EnrollmentsHCL(R"("www.example.com", "api.example.com")");
  auto updated = tf->Apply(hcl);
  ASSERT_TRUE(updated.ok()) << updated.Report();
  ExpectAction(updated, kDV, tfdriver::Action::kUpdate);
  EXPECT_EQ(api_->updates(), 1);
  EXPECT_EQ(api_->acks("dv"), 2);
  EXPECT_EQ(api_->ChangeStatus(e_id), "complete");
  EXPECT_EQ(id_of(kDV), e_id);
  ExpectEmptyPlan(*tf, hcl);

  // Forgotten, then imported back by an import block: nothing is written.
  const size_t before = fp_.RequestCount();
  ExpectImportedAgain(*tf, hcl, kDV, std::to_string(e_id) + ",ctr_C-1A2B");
  EXPECT_EQ(tf->StateString(kDV, "contract_id"), "ctr_C-1A2B");
  EXPECT_THAT(WritesSince(before), ::testing::IsEmpty());

  api_->Remove(f_id);
  ExpectPlannedAgain(*tf, hcl, f, "HARLO DV Enrollment not found");

  // The validation owns nothing: only the enrollment is removed.
  const int deletes = Sent("DELETE");
  auto destroyed = tf->Destroy(hcl);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_EQ(Sent("DELETE"), deletes + 1);
  EXPECT_FALSE(api_->Has(e_id));
  EXPECT_TRUE(tf->StateAddresses().empty());
  ExpectSigned();
}

TIVRAK_PRODUCT_E2E_MODES(HarloE2E);

}  // namespace
}  // namespace tivrak::provider::products::harlo
