// The reporting-group types under the test driver, against the fake platform's model of the API.
// Every flow runs on an in-process provider, the binary flow also through the plug-in binary when
// it is built; each step is followed by a plan that must be empty.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "provider/products/reportinggroups/reportinggroups.h"
#include "provider/products/reportinggroups/testsupport/fake_api.h"
#include "testing/producte2e/error_at.h"
#include "testing/producte2e/product_e2e.h"
#include "testing/tfdriver/config.h"

namespace tivrak::provider::products::reportinggroups {
namespace {

using testsupport::FakeAPI;
using tivrak::testing::producte2e::ErrorAt;

// Most checks look at this one group. Configurations built by hand or by the helpers must keep the
// type and the name g, or state lookups at this address find nothing.
constexpr const char* kAddr = "tivrak_reportinggroups_group.g";

// Each test gets its own fixture, and with it a fresh model of the API. The model is built on the
// base's fp_, so a test can steer the API through api_ and read or script raw HTTP traffic through
// fp_.
class ReportingGroupsE2E : public tivrak::testing::producte2e::ProductE2E {
 protected:
  ReportingGroupsE2E() : ProductE2E({NewSubprovider()}) {}
  void SetUp() override {
    ProductE2E::SetUp();
    // A skip raised in the base's SetUp returns from that function alone, so control still arrives
    // here. The check keeps the model from being built for a test that will not run; api_ is then
    // null.
    if (!IsSkipped()) api_ = std::make_unique<FakeAPI>(fp_);
  }

  // Holds the groups and CP codes the API knows. Changes made here bypass the provider, which is
  // how tests imitate edits, removals and refusals on the platform.
  std::unique_ptr<FakeAPI> api_;
};

// A bare JSON member without outer braces: the caller opens the object and puts a comma before the
// next member.
std::string Provider() { return R"("provider":{"tivrak":{}})"; }

// Builds a JSON configuration with one group. The contract is written in two places, and
// ag_contract, when not empty, makes the access group's differ. An empty group leaves group_id out
// altogether instead of writing an empty text. cp_codes is spliced in as ready JSON, normally from
// Codes, and may be empty for an empty list. Nothing is escaped, so arguments must not contain
// quotes or backslashes.
std::string GroupConfig(const std::string& name, const std::string& contract, const std::string& group,
                        const std::string& cp_codes, const std::string& ag_contract = "") {
  // With contract "1-ABC", group "" and no ag_contract this yields {"contract_id":"1-ABC"}; with
  // ag_contract "2-XYZ" and group "18385" it yields {"contract_id":"2-XYZ","group_id":"18385"}.
  std::string access = R"({"contract_id":")" + (ag_contract.empty() ? contract : ag_contract) + R"(")";
  if (!group.empty()) access += R"(,"group_id":")" + group + R"(")";
  access += "}";
  // The five closing braces end, in order, the contract, g, the resource type, "resource" and the
  // document. A new attribute after the contract has to go in before the second of them.
  return "{" + Provider() + R"(,"resource":{"tivrak_reportinggroups_group":{"g":{"reporting_group_name":")" + name +
         R"(","access_group":)" + access + R"(,"contract":{"contract_id":")" + contract + R"(","cp_codes":[)" +
         cp_codes + "]}}}}}";
}

// Makes the list's elements without the surrounding brackets: Codes({"cpc_123", "456"}) gives
// {"cp_code_id":"cpc_123"},{"cp_code_id":"456"}. The IDs stay texts, so prefixed and malformed
// ones can be written too.
std::string Codes(std::initializer_list<std::string> ids) {
  std::string s;
  for (const auto& id : ids) s += std::string(s.empty() ? "" : ",") + R"({"cp_code_id":")" + id + R"("})";
  return s;
}

// Reads the ID out of the state by parsing the number's printed form. Without the attribute it
// returns 0, so callers that need the group must ask while it is still in state, and check the
// result with HasGroup.
int64_t GroupID(tfdriver::Driver& d) {
  auto v = d.StateAttr(kAddr, "reporting_group_id");
  return v ? std::stoll(v->DebugString()) : 0;
}

// One group lives through the whole flow, and the ID taken after the create is compared later to
// show that updates keep it. The steps build on each other: each configuration differs from the
// one before in a single respect, so a planned change has one cause.
TIVRAK_PRODUCT_E2E_BINARY_FLOW(ReportingGroupsE2E, CreateWithPrefixesUpdateEachAttributeAndDestroy) {
  // The model answers the codes in another order than the configuration lists them. Were order
  // significant to the provider, the empty plans below would fail.
  api_->set_reverse_cp_codes(true);
  api_->SetCPCodeName(123, "Alpha");
  api_->SetCPCodeName(456, "Beta");
  auto d = NewDriver();
  const std::string cfg = GroupConfig("rg one", "ctr_1-ABC", "grp_18385", Codes({"cpc_123", "cpc_456"}));
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectEmptyPlan(*d, cfg);

  const int64_t id = GroupID(*d);
  ASSERT_TRUE(api_->HasGroup(id));
  // This is a copy of the log, so it does not grow with later steps and has to be fetched again
  // before looking for newer requests.
  auto sent = fp_.Requests();
  auto post = std::find_if(sent.begin(), sent.end(), [](const auto& r) { return r.method == "POST"; });
  ASSERT_NE(post, sent.end());
  // The prefixes are for the user's side alone: "ctr_1-ABC" travels as "1-ABC", and "grp_18385"
  // becomes the JSON number 18385, not a text.
  EXPECT_THAT(post->body, ::testing::HasSubstr(R"("accessGroup":{"contractId":"1-ABC","groupId":18385})"));
  EXPECT_THAT(post->body, ::testing::HasSubstr(R"("contractId":"1-ABC","cpcodes":[)"));
  // Compared as a set, because the order the codes are sent or stored in carries no meaning.
  EXPECT_EQ(api_->GroupCPCodes(id), (std::set<int64_t>{123, 456}));
  // The configured form stays in state although the API answers without prefixes.
  EXPECT_EQ(d->StateString(kAddr, "contract.contract_id"), "ctr_1-ABC");
  EXPECT_EQ(d->StateString(kAddr, "access_group.contract_id"), "ctr_1-ABC");
  EXPECT_EQ(d->StateString(kAddr, "access_group.group_id"), "grp_18385");
  auto codes = d->StateAttr(kAddr, "contract.cp_codes");
  ASSERT_TRUE(codes.has_value());
  // Both the ID as configured and the name from the platform must be in the same attribute: the
  // provider merges the answer into the user's form instead of replacing it.
  EXPECT_THAT(codes->DebugString(), ::testing::HasSubstr("cpc_123"));
  EXPECT_THAT(codes->DebugString(), ::testing::HasSubstr("Alpha"));

  // A refresh with the API's unprefixed, reordered answer changes nothing.
  auto refreshed = d->Refresh(cfg);
  // The refresh is judged on the stored value as well as on the plan, since an empty plan alone
  // would not show whether the prefix had been lost from state.
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_EQ(d->StateString(kAddr, "contract.contract_id"), "ctr_1-ABC");
  ExpectEmptyPlan(*d, cfg);

  // Dropping the prefixes in the configuration plans nothing either.
  ExpectEmptyPlan(*d, GroupConfig("rg one", "1-ABC", "18385", Codes({"cpc_123", "cpc_456"})));

  // Rename.
  const std::string renamed = GroupConfig("rg two", "ctr_1-ABC", "grp_18385", Codes({"cpc_123", "cpc_456"}));
  auto rename = d->Apply(renamed);
  ASSERT_TRUE(rename.ok()) << rename.Report();
  ASSERT_NE(rename.FindChange(kAddr), nullptr);
  // An update, not a replacement: the group keeps its ID when its name changes.
  EXPECT_EQ(rename.FindChange(kAddr)->action, tfdriver::Action::kUpdate);
  // The platform answers the CP codes' names, which may change in the same apply: planned unknown.
  for (const auto& code : rename.FindChange(kAddr)->after.GetAttr("contract").GetAttr("cp_codes").Elements()) {
    // Although no CP code is touched here, the name has to be unknown in the plan. Terraform
    // rejects an apply whose result differs from a known planned value, so a planned old name
    // would break if the platform answered a new one.
    EXPECT_FALSE(code.GetAttr("cp_code_name").IsKnown()) << code.DebugString();
    EXPECT_TRUE(code.GetAttr("cp_code_id").IsKnown()) << code.DebugString();
  }
  EXPECT_EQ(api_->GroupName(id), "rg two");
  ExpectEmptyPlan(*d, renamed);

  // New CP code set: its name is computed from the answer.
  api_->SetCPCodeName(789, "Gamma");
  // One code keeps its prefix and the new one has none, so both spellings have to work side by
  // side in one set.
  const std::string recoded = GroupConfig("rg two", "ctr_1-ABC", "grp_18385", Codes({"cpc_123", "789"}));
  auto recode = d->Apply(recoded);
  ASSERT_TRUE(recode.ok()) << recode.Report();
  EXPECT_EQ(api_->GroupCPCodes(id), (std::set<int64_t>{123, 789}));
  EXPECT_EQ(GroupID(*d), id) << "updated in place";
  codes = d->StateAttr(kAddr, "contract.cp_codes");
  ASSERT_TRUE(codes.has_value());
  EXPECT_THAT(codes->DebugString(), ::testing::HasSubstr("Gamma"));
  EXPECT_THAT(codes->DebugString(), ::testing::Not(::testing::HasSubstr("Beta")));
  // Assigning a new copy invalidates the iterator post, which must not be used below this point.
  sent = fp_.Requests();
  // Searched from the back because the rename has already sent a PUT; the first match from the
  // front would be that one, still with codes 123 and 456.
  auto put = std::find_if(sent.rbegin(), sent.rend(), [](const auto& r) { return r.method == "PUT"; });
  ASSERT_NE(put, sent.rend());
  // Names go out empty, since they belong to the platform and are not the group's to set. The IDs
  // are numbers without prefix.
  EXPECT_THAT(put->body, ::testing::HasSubstr(R"({"cpcodeId":123,"cpcodeName":""})"));
  EXPECT_THAT(put->body, ::testing::HasSubstr(R"({"cpcodeId":789,"cpcodeName":""})"));
  // An update leaves the access group out of the body entirely, in line with the provider refusing
  // any change to it after creation.
  EXPECT_THAT(put->body, ::testing::Not(::testing::HasSubstr("accessGroup")));
  ExpectEmptyPlan(*d, recoded);

  auto destroyed = d->Destroy(recoded);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->HasGroup(id));
  EXPECT_FALSE(d->StateValue(kAddr).has_value());
  ExpectSigned();
}

// A CP code renamed in the apply that updates the group (by another resource, with nothing refreshed
// in between): the group stores the name the platform answers, with no result that differs from
// its plan.
TEST_P(ReportingGroupsE2E, ACPCodeRenamedInTheSameApplyIsStoredAsAnswered) {
  // The name is set before the create so that the state stores "north-web"; the change to
  // "south-web" below then leaves the state out of date.
  api_->SetCPCodeName(123, "north-web");
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(GroupConfig("rg", "1-ABC", "18385", Codes({"123"}))).ok());
  api_->SetCPCodeName(123, "south-web");
  // The group's own name has to change as well. With refresh off, the plan cannot see the new CP
  // code name, and without some other difference no update would be sent.
  const std::string renamed = GroupConfig("rg two", "1-ABC", "18385", Codes({"123"}));
  tfdriver::PlanOptions unrefreshed;
  // A refresh would bring "south-web" into the state before planning, and the stale name this test
  // is about would never meet the apply.
  unrefreshed.refresh = false;
  auto applied = d->Apply(renamed, unrefreshed);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_THAT(d->StateAttr(kAddr, "contract.cp_codes")->DebugString(), ::testing::HasSubstr("south-web"));
  ExpectEmptyPlan(*d, renamed);
}

// Starts from one stored group and tries changes against it. Every attempt must leave it as it
// was, since the later parts compare with the same cfg.
TEST_P(ReportingGroupsE2E, RefusedChangesAndMissingFields) {
  auto d = NewDriver();
  const std::string cfg = GroupConfig("rg", "1-ABC", "18385", Codes({"123"}));
  ASSERT_TRUE(d->Apply(cfg).ok());

  struct Refusal {
    std::string name, config, text;
  };
  // Each row departs from cfg in one argument. The two contract rows need GroupConfig's last
  // parameter for that: the first has contract "2-XYZ" with access group "1-ABC", the second the
  // reverse, so each error can be tied to its own field.
  const std::vector<Refusal> refusals = {
      {"contract", GroupConfig("rg", "2-XYZ", "18385", Codes({"123"}), "1-ABC"), "updating field `contract.contract_id` is not possible"},
      {"access group contract", GroupConfig("rg", "1-ABC", "18385", Codes({"123"}), "2-XYZ"),
       "updating field `access_group.contract_id` is not possible"},
      {"group", GroupConfig("rg", "1-ABC", "456", Codes({"123"})), "Cannot update access_group.group_id after creation"},
      {"group removed", GroupConfig("rg", "1-ABC", "", Codes({"123"})), "Cannot update access_group.group_id after creation"},
      {"empty name", GroupConfig("", "1-ABC", "18385", Codes({"123"})), "Attribute reporting_group_name cannot be empty"},
      {"no CP codes", GroupConfig("rg", "1-ABC", "18385", ""), "must contain at least 1 elements"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    // A plan is enough: these refusals have to come before any apply, and the empty plan after the
    // loop confirms that the stored group still matches cfg.
    auto plan = d->Plan(r.config);
    EXPECT_FALSE(plan.ok());
    EXPECT_TRUE(plan.HasError(r.text)) << plan.Report();
  }
  ExpectEmptyPlan(*d, cfg);

  // A group known only at apply may be the stored one: the plan waits for it, and the apply judges it.
  const auto later = [&](const std::string& group) {
    // Works on a copy of cfg and swaps the quoted group for a value unknown until apply. It relies
    // on cfg holding exactly this text; if GroupConfig wrote the member differently, find would
    // return npos and replace would throw.
    std::string c = cfg;
    const std::string written = R"("group_id":"18385")";
    // Unknown is handed JSON text, so the group's own quotes are added here to make it a string
    // value.
    return c.replace(c.find(written), written.size(), R"("group_id":)" + tfdriver::Unknown("\"" + group + "\""));
  };
  // The stored group comes first and must pass; the other must fail at apply. In that order the
  // final empty plan covers both outcomes.
  for (const std::string group : {"18385", "456"}) {
    SCOPED_TRACE("group known at apply: " + group);
    auto plan = d->Plan(later(group));
    // Holds for "456" too: while the value is unknown the provider cannot tell it from the stored
    // one, so refusing here would also block a harmless configuration.
    EXPECT_TRUE(plan.ok()) << plan.Report();
    auto applied = d->Apply(later(group));
    EXPECT_EQ(applied.ok(), group == "18385") << applied.Report();
    if (group != "18385") {
      EXPECT_TRUE(applied.HasError("Cannot update access_group.group_id after creation")) << applied.Report();
    }
  }
  ExpectEmptyPlan(*d, cfg);

  // The API refuses an update: its message reaches the user and state keeps the old name.
  api_->RefuseUpdates("CP code cannot be moved");
  // The name must differ from the stored one, or there would be no update for the API to refuse.
  auto refused = d->Apply(GroupConfig("other", "1-ABC", "18385", Codes({"123"})));
  EXPECT_FALSE(refused.ok());
  EXPECT_TRUE(refused.HasError("Unable to update Reporting Group")) << refused.Report();
  EXPECT_TRUE(refused.HasError("CP code cannot be moved")) << refused.Report();
  // The failed update must not leave the planned name "other" in state, or the next plan without a
  // refresh would take it for the truth.
  EXPECT_EQ(d->StateString(kAddr, "reporting_group_name"), "rg");
  ExpectSigned();
}

// A group known only at apply waits for its value: the stored one changes nothing and writes
// nothing; another is refused at the apply's final plan, before anything is written.
TEST_P(ReportingGroupsE2E, AGroupKnownOnlyAtApplyIsCheckedOnceKnown) {
  // Where the previous test looks at the outcome of such applies, this one looks at the traffic
  // they cause.
  auto d = NewDriver();
  const std::string cfg = GroupConfig("rg", "1-ABC", "18385", Codes({"123"}));
  ASSERT_TRUE(d->Apply(cfg).ok());
  const auto late = [&](const std::string& group) {
    std::string out = cfg;
    const std::string written = R"("group_id":"18385")";
    out.replace(out.find(written), written.size(), R"("group_id":{"$unknown":")" + group + R"("})");
    return out;
  };
  // The count doubles as an index: requests from this position on belong to the next apply.
  size_t before = fp_.RequestCount();
  auto same = d->Apply(late("18385"));
  ASSERT_TRUE(same.ok()) << same.Report();
  // Reads are allowed, as an apply may refresh the group first; anything else would mean the
  // unknown value had caused a write although it turned out to be the stored one.
  for (size_t i = before; i < fp_.Requests().size(); ++i) EXPECT_TRUE(fp_.Requests()[i].read) << fp_.Requests()[i].method;
  ExpectEmptyPlan(*d, cfg);
  // Taken anew because the apply and the plan above may have added reads of their own.
  before = fp_.RequestCount();
  auto other = d->Apply(late("456"));
  EXPECT_TRUE(other.HasError("Cannot update access_group.group_id after creation")) << other.Report();
  for (size_t i = before; i < fp_.Requests().size(); ++i) EXPECT_TRUE(fp_.Requests()[i].read) << fp_.Requests()[i].method;
}

// No group exists in this test, so every case goes down the create path. All cases share one
// driver, which works because none of them may leave anything in state.
TEST_P(ReportingGroupsE2E, CreateNeedsGroupIDAndNumericCPCodes) {
  auto d = NewDriver();
  // The argument can be left out as far as the schema goes, since a group imported by its ID alone
  // has none; it is the create that insists on it.
  auto missing = d->Plan(GroupConfig("rg", "1-ABC", "", Codes({"123"})));
  EXPECT_TRUE(missing.HasError("field `access_group.group_id` is required during creation")) << missing.Report();

  // Written by hand because GroupConfig writes a name in every configuration, even an empty one,
  // and the missing argument is a different error from the empty text.
  auto no_name = d->Plan("{" + Provider() + R"(,"resource":{"tivrak_reportinggroups_group":{"g":{)"
                         R"("access_group":{"contract_id":"1-ABC","group_id":"1"},)"
                         R"("contract":{"contract_id":"1-ABC","cp_codes":[{"cp_code_id":"1"}]}}}}})");
  EXPECT_TRUE(no_name.HasError("Missing required argument")) << no_name.Report();

  // Taking the prefix off "grp_" leaves "", which is not a number. The message quotes both, so
  // users recognise what they wrote and see what was parsed.
  auto prefix_only = d->Apply(GroupConfig("rg", "1-ABC", "grp_", Codes({"123"})));
  EXPECT_TRUE(prefix_only.HasError("Invalid Access Group ID")) << prefix_only.Report();
  EXPECT_TRUE(prefix_only.HasError(R"(Got "grp_": "" is not a whole number)")) << prefix_only.Report();

  auto bad = d->Apply(GroupConfig("rg", "1-ABC", "18385", Codes({"cpc_12x"})));
  EXPECT_TRUE(bad.HasError("Invalid CP Code ID")) << bad.Report();
  EXPECT_TRUE(bad.HasError(R"(Got "cpc_12x")")) << bad.Report();
  // Checked after all the cases: neither the failed plans nor the two failed applies may have made
  // a group.
  EXPECT_EQ(api_->GroupCount(), 0u);
  EXPECT_FALSE(d->StateValue(kAddr).has_value());
  ExpectSigned();
}

// What the API client refuses of the records a write would send is refused at plan, at the
// argument that wrote the member, IDs it converts included; a value known only at apply is refused
// then, before anything is sent.
TEST_P(ReportingGroupsE2E, TheClientsChecksRefuseAtTheArgumentBeforeAnyWrite) {
  // Zero is a well-formed number, so it gets past the conversion, but the client treats it as a
  // missing value. "grp_0" shows that the check sees the converted ID, not the configured text.
  auto d = NewDriver();
  auto group = d->Plan(GroupConfig("rg", "1-ABC", "grp_0", Codes({"123"})));
  const tfdriver::Problem* at = ErrorAt(group, "access_group.group_id");
  ASSERT_NE(at, nullptr) << group.Report();
  // The part up to the first colon is compared, which pins the opening of the message and leaves
  // the rest free to change.
  EXPECT_EQ(at->detail.substr(0, at->detail.find(':')), "access_group.group_id cannot be blank") << at->detail;
  // The first code is valid, so a single bad element has to be enough. The error is placed on the
  // whole cp_codes argument.
  auto code = d->Plan(GroupConfig("rg", "1-ABC", "18385", Codes({"123", "cpc_0"})));
  ASSERT_NE(ErrorAt(code, "contract.cp_codes"), nullptr) << code.Report();

  const size_t before = fp_.RequestCount();
  std::string late = GroupConfig("rg", "1-ABC", "18385", Codes({"123"}));
  // 18 is the length of the text being replaced, "group_id":"18385": ten characters for the quoted
  // name, one for the colon and seven for the quoted value. It has to change with that text.
  late.replace(late.find(R"("group_id":"18385")"), 18, R"("group_id":{"$unknown":"0"})");
  auto applied = d->Apply(late);
  ASSERT_NE(ErrorAt(applied, "access_group.group_id"), nullptr) << applied.Report();
  // Equality, not merely the absence of writes: there is no stored group to refresh yet, so the
  // failed apply has no reason to send anything at all.
  EXPECT_EQ(fp_.RequestCount(), before);
  EXPECT_EQ(api_->GroupCount(), 0u);

  // An update the client refuses is refused at plan too; the stored group is left as it is.
  const std::string cfg = GroupConfig("rg", "1-ABC", "18385", Codes({"123"}));
  ASSERT_TRUE(d->Apply(cfg).ok());
  // From here a group is stored, so the same client check is met on the update path instead of the
  // create path.
  auto update = d->Plan(GroupConfig("rg", "1-ABC", "18385", Codes({"0"})));
  ASSERT_NE(ErrorAt(update, "contract.cp_codes"), nullptr) << update.Report();
  ExpectEmptyPlan(*d, cfg);
}

// Contrasts two failed reads: a forbidden one says nothing about whether the group exists and must
// be an error, while a missing group is taken out of state with a warning.
TEST_P(ReportingGroupsE2E, VanishedGroupIsRemovedOnRefresh) {
  auto d = NewDriver();
  const std::string cfg = GroupConfig("rg", "1-ABC", "18385", Codes({"123"}));
  ASSERT_TRUE(d->Apply(cfg).ok());
  // Any other failure keeps the group in state.
  fp_.Expect("GET", "/vemra/v1/reporting-groups/" + std::to_string(GroupID(*d)))
      .Reply(403, R"({"code":"forbidden","title":"Forbidden"})")
      .Times(1);
  // The scripted 403 is limited to one use, so the refresh further down gets the model's own
  // answer again.
  auto forbidden = d->Refresh(cfg);
  EXPECT_TRUE(forbidden.HasError("Unable to read Reporting Group")) << forbidden.Report();
  EXPECT_TRUE(forbidden.HasError("get reporting group: API error: ")) << forbidden.Report();
  EXPECT_EQ(d->StateString(kAddr, "reporting_group_name"), "rg");

  // The ID has to be read now, while the group is still in state; after the next refresh GroupID
  // would return 0.
  api_->RemoveGroup(GroupID(*d));
  auto refreshed = d->Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(kAddr).has_value());
  bool warned = false;
  // Other warnings may stand beside this one, so the loop looks for a match instead of comparing
  // the whole list.
  for (const auto& w : refreshed.Warnings()) warned |= w.summary == "Reporting Group not found";
  EXPECT_TRUE(warned) << refreshed.Report();
  // The next plan creates it again.
  auto plan = d->Plan(cfg);
  ASSERT_TRUE(plan.ok()) << plan.Report();
  ASSERT_NE(plan.FindChange(kAddr), nullptr);
  EXPECT_EQ(plan.FindChange(kAddr)->action, tfdriver::Action::kCreate);
  ExpectSigned();
}

TEST_P(ReportingGroupsE2E, ImportWithOneAndTwoParts) {
  // Put straight into the model, so the group exists on the platform while no state knows of it,
  // which is what an import needs.
  const int64_t id = api_->AddGroup("existing", "1-ABC", 456, {20, 300});
  const std::string with_group = GroupConfig("existing", "1-ABC", "grp_456", Codes({"20", "300"}));
  const std::string without_group = GroupConfig("existing", "1-ABC", "", Codes({"20", "300"}));

  {
    // Each part uses a new driver, so the import starts with an empty state and cannot meet the
    // group from another part.
    auto d = NewDriver();
    // The spaces around both parts must be trimmed, and the group's prefix is accepted.
    auto imported = d->Import(with_group, kAddr, " " + std::to_string(id) + " , grp_456 ");
    ASSERT_TRUE(imported.ok()) << imported.Report();
    // The import stores the bare ID even though "grp_456" was typed, and the plan against the
    // prefixed configuration is still empty because the two forms count as equal.
    EXPECT_EQ(d->StateString(kAddr, "access_group.group_id"), "456");
    EXPECT_EQ(d->StateString(kAddr, "contract.contract_id"), "1-ABC");
    ExpectEmptyPlan(*d, with_group);
  }
  {
    auto d = NewDriver();
    auto imported = d->Import(without_group, kAddr, std::to_string(id));
    ASSERT_TRUE(imported.ok()) << imported.Report();
    // With one part there is no group to record, and the provider leaves it null instead of
    // filling it in from the platform's 456.
    EXPECT_EQ(d->StateAttr(kAddr, "access_group.group_id")->IsNull(), true);
    ExpectEmptyPlan(*d, without_group);
    // Adding the group afterwards is refused although 456 is the real one: with null in state the
    // provider cannot compare it.
    auto plan = d->Plan(with_group);
    EXPECT_TRUE(plan.HasError("Resource was imported without a group_id")) << plan.Report();
  }

  struct Bad {
    std::string id, text;
  };
  // The rows fail at successive stages: blank text, the number of parts, an empty part, parsing
  // either ID, and finally the lookup. A trailing comma counts as two parts with the second empty,
  // not as the one-part form. "999999" parses well and fails because no such group exists.
  const std::vector<Bad> bad = {
      {"  ", "importID cannot be empty; you need to provide an importID in the format 'reportingGroupID[,groupID]'"},
      {"1,2,3", "invalid number of importID parts: 3"},
      {std::to_string(id) + ",", "importID part 2 cannot be empty"},
      {"ctr_123", "Invalid Reporting Group ID in import ID"},
      {"123,abc", "Invalid Group ID in import ID"},
      {"999999", "Cannot import non-existent remote object"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.id);
    auto d = NewDriver();
    auto imported = d->Import(with_group, kAddr, b.id);
    EXPECT_FALSE(imported.ok());
    EXPECT_TRUE(imported.HasError(b.text)) << imported.Report();
    EXPECT_FALSE(d->StateValue(kAddr).has_value());
    // Nothing was imported, so the configuration plans a new group.
    auto plan = d->Plan(with_group);
    ASSERT_TRUE(plan.ok()) << plan.Report();
    ASSERT_NE(plan.FindChange(kAddr), nullptr);
    EXPECT_EQ(plan.FindChange(kAddr)->action, tfdriver::Action::kCreate);
  }
  ExpectSigned();
}

// The platform has made the group by the time the answer proves unusable. If the error dropped the
// ID, the group would be left behind with nothing in state to delete it by.
TEST_P(ReportingGroupsE2E, CreateWhoseAnswerLacksTheContractKeepsTheID) {
  api_->set_create_without_contract(true);
  auto d = NewDriver();
  const std::string cfg = GroupConfig("rg", "1-ABC", "18385", Codes({"123"}));
  auto created = d->Apply(cfg);
  EXPECT_TRUE(created.HasError("No Contract Data")) << created.Report();
  // Were the ID missing from state, this would be 0 and the next check would fail.
  const int64_t id = GroupID(*d);
  ASSERT_TRUE(api_->HasGroup(id)) << "the state names the group that was created";
  // Taint records that the create did not finish, so Terraform would plan to replace the group
  // instead of trusting its values.
  EXPECT_TRUE(d->state().Find(kAddr) != nullptr && d->state().Find(kAddr)->tainted);
  api_->set_create_without_contract(false);
  auto destroyed = d->Destroy(cfg);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  EXPECT_FALSE(api_->HasGroup(id));
  ExpectSigned();
}

// The state has room for one contract, so the provider keeps the first and must say that it passed
// over another.
TEST_P(ReportingGroupsE2E, SeveralContractsKeepTheFirstWithAWarning) {
  api_->set_extra_contract("9-ZZZ");
  auto d = NewDriver();
  const std::string cfg = GroupConfig("rg", "1-ABC", "18385", Codes({"123"}));
  auto created = d->Apply(cfg);
  ASSERT_TRUE(created.ok()) << created.Report();
  bool warned = false;
  // Looks for the ID with its quotes in the detail, so the warning has to name the contract that
  // was left out.
  for (const auto& w : created.Warnings()) warned |= w.detail.find("\"9-ZZZ\"") != std::string::npos;
  EXPECT_TRUE(warned) << created.Report();
  EXPECT_EQ(d->StateString(kAddr, "contract.contract_id"), "1-ABC");
  ExpectEmptyPlan(*d, cfg);
  ExpectSigned();
}

TEST_P(ReportingGroupsE2E, DataSourcesWithFilters) {
  // The codes are given in neither numeric nor text order, so the ordering checks below cannot
  // pass by accident.
  const int64_t a = api_->AddGroup("alpha", "1-ABC", 18385, {1000, 20, 300});
  // No access group ID, for the null check on the beta list below.
  const int64_t b = api_->AddGroup("beta", "2-XYZ", std::nullopt, {5});
  api_->SetCPCodeName(20, "Twenty");
  const std::string cfg = "{" + Provider() + R"(,"data":{)"
      R"("tivrak_reportinggroups_group":{"one":{"reporting_group_id":)" + std::to_string(a) + R"(}},)"
      R"("tivrak_reportinggroups_groups":{"all":{},"beta":{"contract_id":"2-XYZ"},"none":{"reporting_group_name":"zzz"}},)"
      R"("tivrak_reportinggroups_cp_code":{"c":{"cp_code_id":20}},)"
      R"("tivrak_reportinggroups_cp_codes":{"all":{},"named":{"cp_code_name":"Twenty","group_id":""}}}})";
  auto d = NewDriver();
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();

  auto one = d->StateAttr("data.tivrak_reportinggroups_group.one", "contract.cp_codes");
  ASSERT_TRUE(one.has_value());
  const std::string text = one->DebugString();
  // The order is numeric: 20, 300, 1000. Sorted as texts, "1000" would come first. The quotes in
  // the search keep an ID from matching inside a longer one.
  EXPECT_LT(text.find("\"20\""), text.find("\"300\""));
  EXPECT_LT(text.find("\"300\""), text.find("\"1000\""));
  EXPECT_EQ(d->StateString("data.tivrak_reportinggroups_group.one", "access_group.group_id"), "18385");

  EXPECT_EQ(d->StateAttr("data.tivrak_reportinggroups_groups.all", "groups")->Length(), 2u);
  EXPECT_EQ(d->StateAttr("data.tivrak_reportinggroups_groups.all", "groups[0].reporting_group_id")->DebugString(),
            std::to_string(a));
  // A filter left out of the configuration stays null, whereas one written as "" stays "", as
  // checked for the CP codes below.
  EXPECT_TRUE(d->StateAttr("data.tivrak_reportinggroups_groups.all", "contract_id")->IsNull());
  EXPECT_EQ(d->StateAttr("data.tivrak_reportinggroups_groups.beta", "groups")->Length(), 1u);
  EXPECT_EQ(d->StateString("data.tivrak_reportinggroups_groups.beta", "groups[0].reporting_group_name"), "beta");
  EXPECT_TRUE(d->StateAttr("data.tivrak_reportinggroups_groups.beta", "groups[0].access_group.group_id")->IsNull());
  // A filter that matches nothing gives an empty list and no error, unlike the data source for a
  // single group.
  EXPECT_EQ(d->StateAttr("data.tivrak_reportinggroups_groups.none", "groups")->Length(), 0u);
  (void)b;

  EXPECT_EQ(d->StateString("data.tivrak_reportinggroups_cp_code.c", "name"), "Twenty");
  auto tz = d->StateAttr("data.tivrak_reportinggroups_cp_code.c", "override_time_zone.time_zone_id");
  ASSERT_TRUE(tz.has_value());
  EXPECT_TRUE(tz->IsKnown() && !tz->IsNull()) << "an object of empty texts, not a null object";
  EXPECT_EQ(d->StateString("data.tivrak_reportinggroups_cp_code.c", "override_time_zone.time_zone_id"), "");
  EXPECT_EQ(d->StateString("data.tivrak_reportinggroups_cp_code.c", "access_group.group_id"), "18385");
  EXPECT_EQ(d->StateAttr("data.tivrak_reportinggroups_cp_codes.all", "cp_codes")->Length(), 3u);
  EXPECT_EQ(d->StateAttr("data.tivrak_reportinggroups_cp_codes.all", "cp_codes[0].cp_code_id")->DebugString(), "300")
      << "the answer's order";
  EXPECT_EQ(d->StateAttr("data.tivrak_reportinggroups_cp_codes.named", "cp_codes")->Length(), 1u);
  EXPECT_EQ(d->StateString("data.tivrak_reportinggroups_cp_codes.named", "group_id"), "")
      << "an empty filter stays empty in state";

  // A set, because a list may be read more than once. The exact paths keep out reads of a single
  // item, and an unfiltered list ends in a bare "?" from the joining here.
  std::set<std::string> queries;
  for (const auto& r : fp_.Requests()) {
    if (r.method == "GET" && (r.raw_path == "/vemra/v1/reporting-groups" || r.raw_path == "/vemra/v1/cpcodes")) {
      queries.insert(r.raw_path + "?" + r.raw_query);
    }
  }
  // The CP code query carries cpcodeName alone although the configuration also has group_id "", so
  // an empty filter is not sent. Extra queries are tolerated.
  EXPECT_THAT(queries, ::testing::IsSupersetOf({"/vemra/v1/reporting-groups?", "/vemra/v1/reporting-groups?contractId=2-XYZ",
                                                "/vemra/v1/reporting-groups?reportingGroupName=zzz",
                                                "/vemra/v1/cpcodes?", "/vemra/v1/cpcodes?cpcodeName=Twenty"}));
  ExpectEmptyPlan(*d, cfg);
  ExpectSigned();
}

TEST_P(ReportingGroupsE2E, DataSourceEdges) {
  // Set before the groups are added, so that the list and the single reads both meet a second
  // contract.
  api_->set_extra_contract("9-ZZZ");
  const int64_t two = api_->AddGroup("two contracts", "1-ABC", 1, {7});
  const int64_t empty = api_->AddGroup("no codes", "1-ABC", 1, {});
  auto d = NewDriver();
  const std::string cfg = "{" + Provider() + R"(,"data":{)"
      R"("tivrak_reportinggroups_group":{"two":{"reporting_group_id":)" + std::to_string(two) + R"(},)"
      R"("empty":{"reporting_group_id":)" + std::to_string(empty) + R"(}},)"
      R"("tivrak_reportinggroups_groups":{"all":{}}}})";
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(d->StateString("data.tivrak_reportinggroups_group.two", "contract.contract_id"), "1-ABC")
      << "the first of several contracts";
  // Null and empty are told apart: a group without codes has a known, empty collection, which
  // expressions over its length or elements can use.
  EXPECT_EQ(d->StateAttr("data.tivrak_reportinggroups_group.empty", "contract.cp_codes")->IsNull(), false);
  EXPECT_EQ(d->StateAttr("data.tivrak_reportinggroups_group.empty", "contract.cp_codes")->Length(), 0u);
  EXPECT_TRUE(d->StateAttr("data.tivrak_reportinggroups_groups.all", "groups[0].contract")->IsNull())
      << "the list shows a contract only for a group with exactly one";

  struct Failure {
    std::string name, config, text;
  };
  // The zero IDs are refused by the client's own validation, and the unknown ID by the platform's
  // answer.
  const std::vector<Failure> failures = {
      {"CP code 0", R"("tivrak_reportinggroups_cp_code":{"c":{"cp_code_id":0}})",
       "get CP code detail: struct validation: CPCodeID: cannot be blank"},
      {"group 0", R"("tivrak_reportinggroups_group":{"g":{"reporting_group_id":0}})",
       "get reporting group: struct validation: ReportingGroupID: cannot be blank"},
      {"missing group", R"("tivrak_reportinggroups_group":{"g":{"reporting_group_id":424242}})", "Read Reporting Group failed"},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.name);
    const size_t before = fp_.RequestCount();
    auto r = NewDriver()->Apply("{" + Provider() + R"(,"data":{)" + f.config + "}}");
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.HasError(f.text)) << r.Report();
    // One cause must give one error, without a second one following from the missing result.
    EXPECT_EQ(r.Errors().size(), 1u) << r.Report();
    // The missing group is the one case that has to ask the API to find out.
    if (f.name != "missing group") {
      EXPECT_EQ(fp_.RequestCount(), before) << "refused before sending";
    }
  }
  ExpectSigned();
}


// Without a refresh first, the delete meets the platform's answer itself: a group that is gone is
// where the destroy wants it, so the delete succeeds; a refused delete fails and keeps it.
TEST_P(ReportingGroupsE2E, DeletingAVanishedGroupSucceedsARefusedOneKeepsIt) {
  // The refused delete comes first because it must leave the group in state for the second
  // attempt.
  auto d = NewDriver();
  const std::string cfg = GroupConfig("rg", "1-ABC", "18385", Codes({"123"}));
  ASSERT_TRUE(d->Apply(cfg).ok());
  fp_.ExpectMatching("DELETE", "/vemra/v1/reporting-groups/\\d+")
      .Reply(409, R"({"type":"conflict","title":"Conflict","status":409})")
      .Times(1);
  // Meets the scripted 409, which is used up by this call; the next delete reaches the model.
  auto refused = DestroyWithoutRefresh(*d);
  EXPECT_TRUE(refused.HasError("Unable to delete Reporting Group")) << refused.Report();
  EXPECT_TRUE(d->StateValue(kAddr).has_value());

  // Removed behind the provider's back. With no refresh the state still lists it, so the delete
  // request is really sent and finds nothing.
  api_->RemoveGroup(GroupID(*d));
  auto removed = DestroyWithoutRefresh(*d);
  ASSERT_TRUE(removed.ok()) << removed.Report();
  EXPECT_FALSE(d->StateValue(kAddr).has_value());
  ExpectSigned();
}

// An update that fails before anything is sent leaves the state as it was, so that a plan
// without refresh still sees the platform's values.
TEST_P(ReportingGroupsE2E, UpdateThatFailsBeforeSendingKeepsTheState) {
  auto d = NewDriver();
  const std::string cfg = GroupConfig("rg", "ctr_1-ABC", "18385", Codes({"cpc_123"}));
  ASSERT_TRUE(d->Apply(cfg).ok());
  const size_t before = fp_.RequestCount();
  // The name is valid and the code is not. Both are in one update, so the failed conversion must
  // keep the good name "rg2" out of state as well.
  auto bad = d->Apply(GroupConfig("rg2", "ctr_1-ABC", "18385", Codes({"cpc_12x"})));
  EXPECT_TRUE(bad.HasError("Invalid CP Code ID")) << bad.Report();
  EXPECT_EQ(bad.Errors().size(), 1u) << bad.Report();
  // Reads from the refresh may appear here, so PUT alone is ruled out.
  for (size_t i = before; i < fp_.Requests().size(); ++i) EXPECT_NE(fp_.Requests()[i].method, "PUT");
  EXPECT_EQ(d->StateString(kAddr, "reporting_group_name"), "rg");
  EXPECT_THAT(d->StateAttr(kAddr, "contract.cp_codes")->DebugString(), ::testing::HasSubstr("cpc_123"));
  tfdriver::PlanOptions no_refresh;
  // With a refresh, the platform's answer would overwrite a wrongly stored value and hide the
  // mistake; without one, the plan compares the configuration with the state as the failed update
  // left it.
  no_refresh.refresh = false;
  auto plan = d->Plan(cfg, no_refresh);
  EXPECT_TRUE(plan.Empty()) << plan.Report();
  ExpectSigned();
}

// Under the Terraform CLI: a second group takes the first one's contract and access group by
// reference, and a data source reads the first by its ID once it exists.
std::string GroupsHCL(const std::string& name) {
  // The name given is g's; h derives its own, so "rg one" gives "rg one mirror". The references
  // also fix the order: Terraform creates g before h and before the data source is read. CP codes
  // are written with and without prefix on purpose.
  return R"(
resource "tivrak_reportinggroups_group" "g" {
  reporting_group_name = ")" + name + R"("
  access_group = {
    contract_id = "ctr_1-ABC"
    group_id    = "grp_18385"
  }
  contract = {
    contract_id = "ctr_1-ABC"
    cp_codes    = [{ cp_code_id = "cpc_123" }, { cp_code_id = "456" }]
  }
}

resource "tivrak_reportinggroups_group" "h" {
  reporting_group_name = "${tivrak_reportinggroups_group.g.reporting_group_name} mirror"
  access_group         = tivrak_reportinggroups_group.g.access_group
  contract = {
    contract_id = tivrak_reportinggroups_group.g.contract.contract_id
    cp_codes    = [{ cp_code_id = "789" }]
  }
}

data "tivrak_reportinggroups_group" "g" {
  reporting_group_id = tivrak_reportinggroups_group.g.reporting_group_id
}
)";
}

// Goes through a group's life with two linked groups, so values cross from one resource to another
// as Terraform evaluates them, in the form the state holds.
TIVRAK_PRODUCT_E2E_TERRAFORM_FLOW(ReportingGroupsE2E, CreateUpdateImportVanishAndDestroy) {
  api_->SetCPCodeName(123, "Alpha");
  api_->SetCPCodeName(456, "Beta");
  auto tf = NewPlayer();
  const std::string h = "tivrak_reportinggroups_group.h";
  std::string hcl = GroupsHCL("rg one");
  auto created = tf->Apply(hcl);
  ASSERT_TRUE(created.ok()) << created.Report();
  ExpectAction(created, kAddr, tfdriver::Action::kCreate);
  const int64_t g_id = tf->StateInt(kAddr, "reporting_group_id"), h_id = tf->StateInt(h, "reporting_group_id");
  ASSERT_TRUE(api_->HasGroup(g_id));
  ASSERT_TRUE(api_->HasGroup(h_id));
  EXPECT_NE(g_id, h_id);
  EXPECT_EQ(api_->GroupName(h_id), "rg one mirror");
  std::vector<std::string> posts;
  for (const auto& r : fp_.Requests()) {
    if (r.method == "POST") posts.push_back(r.body);
  }
  // Exactly one create for each group. The second is h's, since its references make it wait for g.
  ASSERT_EQ(posts.size(), 2u);
  // h receives the access group from g's state, still with "ctr_" and "grp_", and the provider
  // must strip the prefixes from a referenced value as it does from a written one.
  EXPECT_THAT(posts[1], ::testing::HasSubstr(R"("accessGroup":{"contractId":"1-ABC","groupId":18385})"));
  EXPECT_EQ(tf->StateInt("data.tivrak_reportinggroups_group.g", "reporting_group_id"), g_id);
  EXPECT_THAT(tf->StateAttr("data.tivrak_reportinggroups_group.g", "contract.cp_codes")->DebugString(),
              ::testing::HasSubstr("Alpha"));
  ExpectEmptyPlan(*tf, hcl);

  // A rename reaches the group that refers to it too.
  hcl = GroupsHCL("rg two");
  auto renamed = tf->Apply(hcl);
  ASSERT_TRUE(renamed.ok()) << renamed.Report();
  // Nothing in h's own block was edited; the update comes from the name it builds out of g's.
  ExpectAction(renamed, h, tfdriver::Action::kUpdate);
  EXPECT_EQ(api_->GroupName(g_id), "rg two");
  EXPECT_EQ(api_->GroupName(h_id), "rg two mirror");
  ExpectEmptyPlan(*tf, hcl);

  // Forgotten, then imported back by an import block: no group is made. The import holds the CP
  // codes as the platform writes them, the configuration with their prefix: the apply takes the
  // configured form in and sends nothing.
  const size_t imported_from = fp_.RequestCount();
  // The contract may differ after the import because it holds "123" where the configuration says
  // "cpc_123". Any other difference would be a failure.
  ExpectImportedAgain(*tf, hcl, kAddr, std::to_string(g_id) + ",grp_18385", {.may_differ = {"contract"}});
  EXPECT_EQ(tf->StateInt(kAddr, "reporting_group_id"), g_id);
  // Still g and h: the import must adopt the existing group, not make a third.
  EXPECT_EQ(api_->GroupCount(), 2u);
  EXPECT_THAT(WritesSince(imported_from), ::testing::IsEmpty());

  api_->RemoveGroup(h_id);
  // h is gone from the platform, so the plan has to drop it with this warning and offer to create
  // it again. It is not applied, so g alone is left for the destroy.
  ExpectPlannedAgain(*tf, hcl, h, "Reporting Group not found");

  size_t deletes = 0;
  auto destroyed = tf->Destroy(hcl);
  ASSERT_TRUE(destroyed.ok()) << destroyed.Report();
  // Counts over the whole log, which works because no earlier step deletes anything.
  for (const auto& r : fp_.Requests()) deletes += r.method == "DELETE";
  EXPECT_EQ(deletes, 1u) << "the vanished group is only forgotten";
  // Seen together with the single DELETE, this shows that the request went to g.
  EXPECT_EQ(api_->GroupCount(), 0u);
  EXPECT_TRUE(tf->StateAddresses().empty());
  ExpectSigned();
}

// The TEST_P cases above are parameterised and run only once the suite is instantiated, so this
// has to stay for them to execute.
TIVRAK_PRODUCT_E2E_MODES(ReportingGroupsE2E);

}  // namespace
}  // namespace tivrak::provider::products::reportinggroups
