// The identity and access management data sources under the test driver, against the fake
// platform's model of the API: every read is one call (or the calls its look-up needs), and a
// failed call or a tree deeper than the schema is an error with the API's text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "provider/products/iam/iam.h"
#include "provider/products/iam/testsupport/fake_api.h"
#include "provider/products/property/testsupport/fake_api.h"
#include "testing/producte2e/product_e2e.h"
#include "tfplugin/value/codec.h"

namespace tivrak::provider::products::iam {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using testsupport::FakeAPI;
using tivrak::testing::producte2e::Config;

const std::string kBase = "/identity-management/v3";

// Tests put groups, users and roles into api_, apply a configuration through a driver, and then
// compare two things: the stored state, read with Attr, and the requests the fake platform saw,
// read with Calls.
class IAMDataE2E : public tivrak::testing::producte2e::ProductE2E {
 protected:
  IAMDataE2E() : ProductE2E({NewSubprovider()}) {}
  void SetUp() override {
    ProductE2E::SetUp();
    // A skip inside the base's SetUp only returns from that function, so it has to be checked here
    // before anything is built on the platform.
    if (IsSkipped()) return;
    api_ = std::make_unique<FakeAPI>(fp_);
  }

  // An attribute of a stored data source as JSON; sets come back sorted.
  static json Attr(tfdriver::Driver& d, const std::string& address, const std::string& path, bool sorted = false) {
    // An attribute that does not exist gives the text "<absent>", which is different from a stored
    // null. Tests that expect null therefore fail on a misspelled path.
    std::optional<tfplugin::value::Value> v = d.StateAttr(address, path);
    if (!v) return json("<absent>");
    Result<std::string> text = tfplugin::value::EncodeJSON(*v, v->type());
    if (!text.ok()) return json("<not encodable>");
    json out = json::parse(*text);
    // Sets have no order to rely on, so those are sorted before they are compared. Lists must be
    // compared unsorted, or a wrong order would go unnoticed.
    if (sorted && out.is_array()) std::sort(out.begin(), out.end());
    return out;
  }
  // The requests made to `path`, as "METHOD path?query", sorted (data sources read in parallel).
  std::vector<std::string> Calls(const std::string& path) const {
    std::vector<std::string> out;
    for (const auto& r : fp_.Requests()) {
      // The path is compared without its query, so calls that differ only in the query are
      // returned together, each with its query in the text.
      if (r.path == path) out.push_back(r.method + " " + r.Target());
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::string Errors(const tfdriver::RunResult& r) {
    std::string out;
    for (const auto& e : r.Errors()) out += e.summary + "|" + e.detail + "\n";
    return out;
  }

  std::unique_ptr<FakeAPI> api_;
};

// One row per look-up: its configuration, the request it makes and what its attribute holds.
struct LookupRow {
  // The type is also the ID that the data source is expected to store.
  std::string type;
  json body;
  // The query is written without its "?"; an empty one means that the request must carry none.
  std::string path, query;
  std::string attribute;
  json want;
  bool set = false;  // compared sorted
};

// Used by the success test and by the failure test. The expected groups and roles hold only after
// the seeding done in LookupsReadInOneCallEach: three nested groups numbered from 1000 and one
// role numbered 500.
std::vector<LookupRow> LookupRows() {
  const std::string common = kBase + "/user-admin/common";
  return {
      {"tivrak_iam_contact_types", json::object(), common + "/contact-types", "", "contact_types",
       {"Billing", "Security", "Technical"}, true},
      {"tivrak_iam_countries", json::object(), common + "/countries", "", "countries", {"Canada", "Poland", "USA"}, true},
      {"tivrak_iam_grantable_roles", json::object(), kBase + "/user-admin/roles/grantable-roles", "",
       "grantable_roles",
       json::array({{{"granted_role_id", 1}, {"name", "role-1"}, {"description", "reads everything"}},
                    {{"granted_role_id", 2}, {"name", "role-2"}, {"description", ""}}})},
      // A leaf group's sub_groups is empty, not null, so a walk of the tree meets no null.
      {"tivrak_iam_groups", json::object(), kBase + "/user-admin/groups", "actions=false", "groups",
       json::array({{{"name", "root"},
                     {"group_id", "1000"},
                     {"parent_group_id", "0"},
                     {"time_created", "2026-01-02T03:04:05.5Z"},
                     {"time_modified", ""},
                     {"created_by", "admin"},
                     {"modified_by", ""},
                     {"sub_groups", json::array({{{"name", "child"},
                                                  {"group_id", "1001"},
                                                  {"parent_group_id", "1000"},
                                                  {"time_created", "2026-01-02T03:04:05.5Z"},
                                                  {"time_modified", ""},
                                                  {"created_by", "admin"},
                                                  {"modified_by", ""},
                                                  {"sub_groups", json::array({{{"name", "grandchild"},
                                                                               {"group_id", "1002"},
                                                                               {"parent_group_id", "1001"},
                                                                               {"time_created", "2026-01-02T03:04:05.5Z"},
                                                                               {"time_modified", ""},
                                                                               {"created_by", "admin"},
                                                                               {"modified_by", ""},
                                                                               {"sub_groups", json::array()}}})}}})}}})},
      {"tivrak_iam_roles", json::object(), kBase + "/user-admin/roles", "actions=false&ignoreContext=false&users=false",
       "roles",
       json::array({{{"role_id", "500"},
                     {"name", "auditor"},
                     {"description", "auditor role"},
                     {"type", "standard"},
                     {"time_created", ""},
                     {"time_modified", ""},
                     {"created_by", ""},
                     {"modified_by", ""}}})},
      {"tivrak_iam_states", {{"country", "USA"}}, common + "/countries/USA/states", "", "states", {"MA", "NY", "TX"},
       true},
      {"tivrak_iam_supported_langs", json::object(), common + "/supported-languages", "", "languages",
       {"Deutsch", "English", "Polski"}, true},
      {"tivrak_iam_timeout_policies", json::object(), common + "/timeout-policies", "", "policies",
       {{"after15Minutes", 900}, {"after30Minutes", 1800}}},
      {"tivrak_iam_timezones", json::object(), common + "/timezones", "", "timezones",
       json::array({{{"timezone", "Europe/Warsaw"},
                     {"description", "Central European Time"},
                     {"offset", "+1"},
                     {"posix", "Europe/Warsaw"}},
                    {{"timezone", "GMT"}, {"description", "GMT 0"}, {"offset", "0"}, {"posix", "Etc/GMT"}}}),
       true},
  };
}

// All nine in one configuration: each reads with one request and takes its type name as ID.
TIVRAK_PRODUCT_E2E_BINARY_FLOW(IAMDataE2E, LookupsReadInOneCallEach) {
  // The inner calls run first and each returns the ID that the next one takes as its parent: root
  // is 1000, child 1001 and grandchild 1002. Parent 0 makes a top-level group.
  api_->AddGroup(api_->AddGroup(api_->AddGroup(0, "root"), "child"), "grandchild");
  api_->AddRole("auditor", "standard");
  Config cfg;
  // They share one configuration and one apply, so the request counts below also show that the
  // look-ups do not cause calls for each other.
  for (const LookupRow& row : LookupRows()) cfg.Data(row.type, "x", row.body);
  auto d = NewDriver();
  auto applied = d->Apply(cfg.str());
  ASSERT_TRUE(applied.ok()) << applied.Report();
  for (const LookupRow& row : LookupRows()) {
    SCOPED_TRACE(row.type);
    const std::string address = "data." + row.type + ".x";
    // The complete list is compared, so a repeated call fails just as a wrong query does. This has
    // to come before ExpectEmptyPlan, since planning again may read the data sources again.
    EXPECT_EQ(Calls(row.path), std::vector<std::string>{"GET " + row.path + (row.query.empty() ? "" : "?" + row.query)});
    EXPECT_EQ(Attr(*d, address, row.attribute, row.set), row.want);
    EXPECT_EQ(d->StateString(address, "id"), row.type);
  }
  // A second plan over the same configuration must find nothing to change, which catches values
  // that come out differently on a second read.
  ExpectEmptyPlan(*d, cfg.str());
  ExpectSigned();
}

// A failed call is one error whose summary is the client's text; nothing is stored.
TEST_P(IAMDataE2E, LookupFailuresCarryTheClientsText) {
  for (const LookupRow& row : LookupRows()) {
    SCOPED_TRACE(row.type);
    // Clears what the row before left on the platform, so that each type meets only its own
    // scripted reply.
    fp_.Reset();
    fp_.Expect("GET", row.path).Reply(403, R"({"type":"forbidden","title":"Forbidden","detail":"not yours"})");
    auto d = NewDriver();
    auto r = d->Apply(Config().Data(row.type, "x", row.body).str());
    ASSERT_FALSE(r.ok());
    // Exactly one error: the failure must not be reported a second time by another layer.
    ASSERT_EQ(r.Errors().size(), 1u) << r.Report();
    EXPECT_THAT(r.Errors()[0].summary, HasSubstr("API error"));
    EXPECT_THAT(r.Errors()[0].summary, HasSubstr("not yours"));
    // The text belongs in the summary alone; repeated in the detail it would be shown twice.
    EXPECT_EQ(r.Errors()[0].detail, "");
    EXPECT_FALSE(d->StateValue("data." + row.type + ".x").has_value());
  }
}

TEST_P(IAMDataE2E, LookupEdgeCases) {
  // A country the platform does not know, and no country at all: validation, nothing sent.
  auto d = NewDriver();
  // The error is the API's answer, which shows that an unknown country is not caught on the
  // provider's side.
  auto unknown = d->Apply(Config().Data("tivrak_iam_states", "x", {{"country", "Atlantis"}}).str());
  EXPECT_TRUE(unknown.HasError("list states: API error")) << unknown.Report();
  // Taken after the unknown country was tried, so the comparison below covers the blank one alone.
  const size_t before = fp_.RequestCount();
  auto blank = d->Apply(Config().Data("tivrak_iam_states", "x", {{"country", ""}}).str());
  EXPECT_TRUE(blank.HasError("list states: struct validation")) << blank.Report();
  EXPECT_EQ(fp_.RequestCount(), before);

  // Two policies of one name: the later one wins; an empty answer is an empty collection.
  fp_.Expect("GET", kBase + "/user-admin/common/timeout-policies")
      .Reply(200, R"([{"name":"short","value":60},{"name":"short","value":120}])");
  fp_.Expect("GET", kBase + "/user-admin/common/countries").Reply(200, "[]");
  const std::string cfg = Config()
                              .Data("tivrak_iam_timeout_policies", "x", json::object())
                              .Data("tivrak_iam_countries", "x", json::object())
                              .str();
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  // The policies form a map from name to value, so two entries with one name share a key: 60 is
  // stored first and then replaced by 120.
  EXPECT_EQ(Attr(*d, "data.tivrak_iam_timeout_policies.x", "policies"), json({{"short", 120}}));
  EXPECT_EQ(Attr(*d, "data.tivrak_iam_countries.x", "countries"), json::array());
  // The ID is set even when the answer has no entries, so an empty look-up still counts as read.
  EXPECT_EQ(d->StateString("data.tivrak_iam_countries.x", "id"), "tivrak_iam_countries");
}

// The schema holds 50 levels of groups: a tree of 50 is written whole, one of 51 fails the read.
TEST_P(IAMDataE2E, GroupTreeDeeperThanTheSchemaFails) {
  int64_t last = api_->AddGroup(0, "level-1");
  // `last` moves down with every step and ends as the ID of level 50, under which the 51st group
  // is added later.
  for (int level = 2; level <= 50; ++level) last = api_->AddGroup(last, "level-" + std::to_string(level));
  auto d = NewDriver();
  const std::string cfg = Config().Data("tivrak_iam_groups", "x", json::object()).str();
  auto whole = d->Apply(cfg);
  ASSERT_TRUE(whole.ok()) << whole.Report();
  // `level` starts as the list of level 1 and takes 49 steps down, which leaves the list of level
  // 50. The checks in the loop stop it early on a shorter tree, so that the assertion after it
  // reports the problem instead of an index into an empty list.
  json level = Attr(*d, "data.tivrak_iam_groups.x", "groups");
  for (int n = 2; n <= 50 && level.is_array() && !level.empty(); ++n) level = level[0]["sub_groups"];
  ASSERT_TRUE(level.is_array() && level.size() == 1) << level;
  EXPECT_EQ(level[0]["name"], "level-50");

  api_->AddGroup(last, "level-51");
  // Uses a new driver, so the read starts without the state of the successful one.
  auto deeper = NewDriver()->Apply(cfg);
  ASSERT_EQ(deeper.Errors().size(), 1u) << deeper.Report();
  // The tree is refused as a whole instead of being cut at level 50, where a reader could not see
  // that groups are absent.
  EXPECT_THAT(deeper.Errors()[0].summary, HasSubstr("below the deepest of the 50 levels"));
}

TEST_P(IAMDataE2E, CIDRBlocksPasswordPolicyAllowedAPIsAndSwitchKeys) {
  // The allowed APIs are looked up by user name, so that user has to exist first.
  api_->AddUser({{"uiUserName", "ada"}, {"email", "ada@example.com"}});
  // The ID is kept because the second block is expected to get the next number, which is checked
  // below.
  const int64_t office = api_->AddCIDRBlock("10.0.0.0/24", "office");
  api_->AddCIDRBlock("192.0.2.1/32");
  const std::string cfg =
      Config()
          .Data("tivrak_iam_cidr_block", "office", {{"cidr_block_id", office}})
          .Data("tivrak_iam_cidr_blocks", "all", json::object())
          .Data("tivrak_iam_password_policy", "p", json::object())
          .Data("tivrak_iam_allowed_apis", "apis", {{"username", "ada"}, {"client_type", "USER_CLIENT"}})
          .Data("tivrak_iam_account_switch_keys", "media", {{"filter", "Media"}})
          .str();
  auto d = NewDriver();
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();

  // The single block is read with its actions requested, and by one call. The listing of all
  // blocks uses another path and is not counted here.
  EXPECT_EQ(Calls(kBase + "/user-admin/ip-acl/allowlist/" + std::to_string(office)),
            std::vector<std::string>{"GET " + kBase + "/user-admin/ip-acl/allowlist/" + std::to_string(office) +
                                     "?actions=true"});
  const std::string one = "data.tivrak_iam_cidr_block.office";
  EXPECT_EQ(Attr(*d, one, "cidr_block"), "10.0.0.0/24");
  EXPECT_EQ(Attr(*d, one, "comments"), "office");
  EXPECT_EQ(Attr(*d, one, "actions"), json({{"delete", true}, {"edit", true}}));
  EXPECT_EQ(Attr(*d, one, "created_date"), "2026-01-02T03:04:05.5Z");
  // The resource for the same kind of entry stores the zero time in this case (SetData in
  // cidr_block_resource.cpp), so the two cannot be compared as texts.
  EXPECT_EQ(Attr(*d, one, "modified_date"), "") << "never modified: empty, not the zero time";
  const json all = Attr(*d, "data.tivrak_iam_cidr_blocks.all", "cidr_blocks");
  ASSERT_EQ(all.size(), 2u) << all;
  EXPECT_EQ(all[1]["cidr_block"], "192.0.2.1/32");
  EXPECT_EQ(all[1]["cidr_block_id"], office + 1);
  // This block was added without a comment, which must come out as null and not as an empty text.
  EXPECT_TRUE(all[1]["comments"].is_null());
  // The two blocks differ in `edit`, so actions taken from the wrong block would show.
  EXPECT_EQ(all[1]["actions"], json({{"delete", true}, {"edit", false}}));

  EXPECT_EQ(Attr(*d, "data.tivrak_iam_password_policy.p", "min_length"), 12);
  EXPECT_EQ(Attr(*d, "data.tivrak_iam_password_policy.p", "pw_class"), "aka90");
  EXPECT_EQ(Attr(*d, "data.tivrak_iam_password_policy.p", "case_dif"), 1);

  // allow_account_switch is not configured, yet the request states it as false instead of leaving
  // it out.
  EXPECT_EQ(Calls(kBase + "/users/ada/allowed-apis"),
            std::vector<std::string>{"GET " + kBase + "/users/ada/allowed-apis?allowAccountSwitch=false&clientType=USER_CLIENT"});
  const json apis = Attr(*d, "data.tivrak_iam_allowed_apis.apis", "allowed_apis");
  ASSERT_EQ(apis.size(), 4u) << apis;
  EXPECT_EQ(apis[0]["api_id"], 5801);
  EXPECT_EQ(apis[0]["api_name"], "KLENDO API");
  EXPECT_EQ(apis[0]["access_levels"], json({"READ-ONLY", "READ-WRITE"}));
  EXPECT_EQ(apis[0]["endpoint"], "/klendo");

  // The configured `filter` is sent under the name `search`. Without a client_id the path says
  // "self".
  EXPECT_EQ(Calls(kBase + "/api-clients/self/account-switch-keys"),
            std::vector<std::string>{"GET " + kBase + "/api-clients/self/account-switch-keys?search=Media"});
  EXPECT_EQ(Attr(*d, "data.tivrak_iam_account_switch_keys.media", "account_switch_keys"),
            json::array({{{"account_name", "Example Media"}, {"account_switch_key", "1-EFGH:1-6789"}}}));
  // "self" is used for the request only: client_id stays null in state, as it was left out of the
  // configuration.
  EXPECT_TRUE(Attr(*d, "data.tivrak_iam_account_switch_keys.media", "client_id").is_null());
  ExpectEmptyPlan(*d, cfg);
}

TEST_P(IAMDataE2E, AccountDataSourceFailures) {
  auto d = NewDriver();
  struct Case {
    std::string type;
    json body;
    // An empty summary means that the summary is not compared; the detail need only be contained
    // in the error.
    std::string summary, detail;
    // Tells whether a request must reach the platform. False marks input that has to be refused
    // beforehand.
    bool sent;
  };
  // The cases pair failures the API answers with ones found on the provider's side: an unknown
  // client type, and a filter of two characters where three are the minimum.
  const std::vector<Case> cases = {
      {"tivrak_iam_cidr_block", {{"cidr_block_id", 404}}, "IAM get CIDR block failed:", "CIDR block 404 not found",
       true},
      {"tivrak_iam_allowed_apis", {{"username", "ada"}, {"client_type", "ROBOT"}}, "IAM list allowed APIs failed:",
       "value 'ROBOT' is invalid. Must be one of: 'CLIENT' or 'USER_CLIENT' or 'SERVICE_ACCOUNT'", false},
      {"tivrak_iam_account_switch_keys", {{"client_id", "client-404"}}, "Reading IAM Account Switch Keys Failed",
       "API client client-404 not found", true},
      {"tivrak_iam_account_switch_keys", {{"filter", "ab"}}, "", "at least 3", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type + " " + c.body.dump());
    // Taken anew for each case, because the cases share one platform and its count keeps growing.
    const size_t before = fp_.RequestCount();
    auto r = d->Apply(Config().Data(c.type, "x", c.body).str());
    ASSERT_EQ(r.Errors().size(), 1u) << r.Report();
    if (!c.summary.empty()) {
      EXPECT_EQ(r.Errors()[0].summary, c.summary);
    }
    // Both texts are searched together, so a case need not say in which of the two its wording
    // appears.
    EXPECT_THAT(r.Errors()[0].summary + r.Errors()[0].detail, HasSubstr(c.detail));
    EXPECT_EQ(fp_.RequestCount() > before, c.sent);
  }
}

// Each blocked property is its identity-API number and, through its name, its property ID.
TEST_P(IAMDataE2E, BlockedPropertiesMapNamesToPropertyIDs) {
  // A second model on the same platform: the blocked numbers come from the identity API and the
  // names and property IDs from the property API, and the read needs both.
  property::testsupport::FakeAPI properties(fp_);
  const std::string shop = properties.AddProperty("shop", "grp_100");
  const std::string blog = properties.AddProperty("blog", "grp_100");
  // Lies in another group, so the listing for group 100 does not contain it. The last part of the
  // test depends on this.
  const std::string elsewhere = properties.AddProperty("elsewhere", "grp_200");
  // Cuts the four-character prefix from the asset ID and keeps the number, which is the form the
  // identity API uses for a property.
  auto number = [&](const std::string& id) { return std::stoll(properties.AssetOf(id).substr(4)); };
  // The identities are users of the account: the platform keeps lists of those only.
  std::vector<std::string> users;
  for (const char* name : {"ann", "bob", "cid"}) {
    users.push_back(api_->AddUser({{"firstName", name}, {"email", std::string(name) + "@example.com"}}));
  }
  // Blocked in the opposite order to their creation, so the expected result below shows that the
  // order of the blocked list is kept.
  api_->SetBlocked(users[0], 100, {number(blog), number(shop)});
  // An empty list, for the case in which no property needs to be looked up.
  api_->SetBlocked(users[1], 100, {});
  // One property that can be found and one that cannot, to show that a partial match is not stored
  // as a result.
  api_->SetBlocked(users[2], 100, {number(shop), number(elsewhere)});
  // The address stays the same for each identity, so every apply replaces the previous result
  // instead of adding another data source.
  auto cfg = [](const std::string& identity) {
    return Config()
        .Data("tivrak_iam_blocked_properties", "b",
              {{"group_id", 100}, {"contract_id", "ctr_1-ABC"}, {"ui_identity_id", identity}})
        .str();
  };
  auto d = NewDriver();
  auto applied = d->Apply(cfg(users[0]));
  ASSERT_TRUE(applied.ok()) << applied.Report();
  // Each entry joins the two models: the number as blocked, and the property ID found through the
  // name.
  EXPECT_EQ(Attr(*d, "data.tivrak_iam_blocked_properties.b", "blocked_properties"),
            json::array({{{"property_id", blog}, {"asset_id", number(blog)}},
                         {{"property_id", shop}, {"asset_id", number(shop)}}}));
  // The property-configuration API is asked within the group, prefixed.
  bool prefixed = false;
  for (const auto& r : fp_.Requests()) prefixed |= r.path == "/tumvel/v1/properties" && r.raw_query.find("groupId=grp_100") != std::string::npos;
  EXPECT_TRUE(prefixed);

  // Two properties are blocked at this point, so a look-up for each of them would give a count of
  // 2.
  const size_t listings = Calls("/tumvel/v1/properties").size();
  EXPECT_EQ(listings, 1u) << "the group's properties are listed once for all blocked properties";
  applied = d->Apply(cfg(users[1]));
  ASSERT_TRUE(applied.ok()) << applied.Report();
  EXPECT_EQ(Attr(*d, "data.tivrak_iam_blocked_properties.b", "blocked_properties"), json::array());
  EXPECT_EQ(Calls("/tumvel/v1/properties").size(), listings) << "no look-up without blocked properties";

  // A name the contract and group do not have fails the whole read.
  auto missing = d->Apply(cfg(users[2]));
  ASSERT_EQ(missing.Errors().size(), 1u) << missing.Report();
  // The error has a summary of its own, and its detail names the property that was not found,
  // since the number alone would tell a user little.
  EXPECT_EQ(missing.Errors()[0].summary, "fetching TUMVEL propertyID failed");
  EXPECT_THAT(missing.Errors()[0].detail, HasSubstr("elsewhere"));
}

TEST_P(IAMDataE2E, GroupsOfThreeLevelsAndTheUsersAMoveAffects) {
  // The tree is root with the two branches child and other, and grandchild under child. A move of
  // grandchild to other therefore crosses from one branch into the next.
  const int64_t root = api_->AddGroup(0, "root");
  const int64_t child = api_->AddGroup(root, "child");
  const int64_t grandchild = api_->AddGroup(child, "grandchild");
  const int64_t other = api_->AddGroup(root, "other");
  // The first user holds a grant on child, which reaches down to grandchild, and the second one on
  // other. That makes one user lose and one gain access when grandchild moves.
  api_->AddUser({{"firstName", "Ada"}, {"email", "ada@example.com"},
                 {"authGrants", {{{"groupId", child}, {"roleId", 5}, {"isBlocked", true}}}}});
  api_->AddUser({{"firstName", "Bob"}, {"email", "bob@example.com"}, {"authGrants", {{{"groupId", other}, {"roleId", 6}}}}});
  const std::string cfg =
      Config()
          .Data("tivrak_iam_group", "root", {{"group_id", root}})
          .Data("tivrak_iam_accessible_groups", "ada", {{"username", "ada@example.com"}})
          .Data("tivrak_iam_users_affected_by_moving_group", "all",
                {{"source_group_id", grandchild}, {"destination_group_id", other}})
          .Data("tivrak_iam_users_affected_by_moving_group", "gaining",
                {{"source_group_id", grandchild}, {"destination_group_id", other}, {"user_type", "gainAccess"}})
          .Data("tivrak_iam_users_affected_by_moving_group", "nobody",
                {{"source_group_id", other}, {"destination_group_id", root}})
          .str();
  auto d = NewDriver();
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();

  const std::string group = "data.tivrak_iam_group.root";
  EXPECT_EQ(Attr(*d, group, "group_name"), "root");
  EXPECT_EQ(Attr(*d, group, "actions"), json({{"delete", false}, {"edit", true}}));
  EXPECT_EQ(Attr(*d, group, "created_date"), "2026-01-02T03:04:05.5Z");
  EXPECT_EQ(Attr(*d, group, "modified_date"), "");
  // Sub-groups appear in the order of creation: index 0 is child and index 1 is other.
  EXPECT_EQ(Attr(*d, group, "sub_groups[0].sub_groups[0].group_name"), "grandchild");
  EXPECT_EQ(Attr(*d, group, "sub_groups[0].sub_groups[0].parent_group_id"), child);
  // A leaf is null in this data source, while tivrak_iam_groups gives an empty list for the same
  // case (see LookupRows). Code that walks both trees has to accept either.
  EXPECT_TRUE(Attr(*d, group, "sub_groups[0].sub_groups[0].sub_groups").is_null());
  EXPECT_EQ(Attr(*d, group, "sub_groups[1].group_name"), "other");

  const std::string access = "data.tivrak_iam_accessible_groups.ada";
  // Only the granted group is an entry of its own, and the group below it comes along as a
  // sub-group. Role and blocking belong to the grant, so the sub-group has neither.
  EXPECT_EQ(Attr(*d, access, "accessible_groups"),
            json::array({{{"group_id", child},
                          {"group_name", "group-" + std::to_string(child)},
                          {"is_blocked", true},
                          {"role_id", 5},
                          {"role_name", "role-5"},
                          {"role_description", "role 5"},
                          {"sub_groups", json::array({{{"group_id", grandchild},
                                                       {"group_name", "grandchild"},
                                                       {"parent_group_id", child},
                                                       {"sub_groups", nullptr}}})}}}));

  // Moving the grandchild under "other": Ada loses it, Bob gains it.
  const std::string moved = kBase + "/user-admin/groups/move/" + std::to_string(grandchild) + "/" + std::to_string(other) +
                            "/affected-users";
  // Both data sources for this move use one path. Without a user_type the query is left out, which
  // asks for gaining and losing users together.
  EXPECT_EQ(Calls(moved), (std::vector<std::string>{"GET " + moved, "GET " + moved + "?userType=gainAccess"}));
  const json all = Attr(*d, "data.tivrak_iam_users_affected_by_moving_group.all", "users");
  // The user who loses access and the one who gains it are both affected.
  ASSERT_EQ(all.size(), 2u) << all;
  EXPECT_EQ(all[0]["first_name"], "Ada");
  EXPECT_EQ(all[0]["ui_username"], "ada@example.com");
  EXPECT_EQ(all[0]["last_login_date"], "2026-01-02T03:04:05.5Z");
  const json gaining = Attr(*d, "data.tivrak_iam_users_affected_by_moving_group.gaining", "users");
  ASSERT_EQ(gaining.size(), 1u) << gaining;
  EXPECT_EQ(gaining[0]["first_name"], "Bob");
  // No affected users gives null and not an empty list.
  EXPECT_TRUE(Attr(*d, "data.tivrak_iam_users_affected_by_moving_group.nobody", "users").is_null());
  ExpectEmptyPlan(*d, cfg);

  // "all" is not an accepted user_type: leaving the attribute out is the way to ask for everyone.
  auto refused = d->Apply(Config()
                              .Data("tivrak_iam_users_affected_by_moving_group", "x",
                                    {{"source_group_id", root}, {"destination_group_id", other}, {"user_type", "all"}})
                              .str());
  EXPECT_FALSE(refused.ok());
  auto unknown = d->Apply(Config().Data("tivrak_iam_group", "x", {{"group_id", 999}}).str());
  ASSERT_EQ(unknown.Errors().size(), 1u) << unknown.Report();
  EXPECT_EQ(unknown.Errors()[0].summary, "Fetching IAM group failed");
  EXPECT_THAT(unknown.Errors()[0].detail, HasSubstr("group 999 not found"));
}

// A chain of groups g[0] under g[1] ... : the group's own tree holds 49 levels below it, the
// accessible groups' 50 below the granted group.
TEST_P(IAMDataE2E, GroupTreesDeeperThanTheLimitAreRefused) {
  // Every group is made under the one before it, so g[0] is the top and g[50] the deepest of 51
  // groups.
  std::vector<int64_t> g = {api_->AddGroup(0, "g0")};
  for (int i = 1; i <= 50; ++i) g.push_back(api_->AddGroup(g.back(), "g" + std::to_string(i)));
  // The grant is on the top group, so the accessible groups start at g[0] and have the complete
  // chain below them.
  api_->AddUser({{"email", "ada@example.com"}, {"authGrants", {{{"groupId", g[0]}, {"roleId", 5}}}}});
  auto group = [](int64_t id) { return Config().Data("tivrak_iam_group", "x", {{"group_id", id}}).str(); };
  const std::string access = Config().Data("tivrak_iam_accessible_groups", "x", {{"username", "ada@example.com"}}).str();
  auto d = NewDriver();

  // Starting at g[1] there are 49 levels below, g[2] to g[50], which is exactly what this data
  // source can hold.
  auto whole = d->Apply(group(g[1]));
  ASSERT_TRUE(whole.ok()) << whole.Report();
  std::string path;
  // Builds 49 steps of "sub_groups[0]" joined by dots. From g[1] they lead to g[50]; the same path
  // is used again below with one more step in front.
  for (int i = 1; i < 50; ++i) path += (path.empty() ? "" : ".") + std::string("sub_groups[0]");
  EXPECT_EQ(Attr(*d, "data.tivrak_iam_group.x", path + ".group_id"), g[50]);
  // One group higher there are 50 levels below. Level 49 is the last to be filled and holds g[49],
  // which still has g[50] under it, so the error names g[49].
  auto deeper = d->Apply(group(g[0]));
  ASSERT_EQ(deeper.Errors().size(), 1u) << deeper.Report();
  EXPECT_EQ(deeper.Errors()[0].summary, "unsupported subgroup depth");
  EXPECT_EQ(deeper.Errors()[0].detail, "Subgroup " + std::to_string(g[49]) +
                                           " contains more subgroups and exceeds the total supported limit of nesting 50.");

  // The same chain from g[0] fits here, because accessible groups hold one level more than a
  // group's own tree.
  auto reached = d->Apply(access);
  ASSERT_TRUE(reached.ok()) << reached.Report();
  // The first step leads from g[0] to g[1] and the 49 of `path` go on to g[50], 50 levels in all.
  EXPECT_EQ(Attr(*d, "data.tivrak_iam_accessible_groups.x", "accessible_groups[0].sub_groups[0]." + path + ".group_id"),
            g[50]);
  // Adds a 51st level below the granted group. The error now names g[50], the last group that
  // could be filled.
  api_->AddGroup(g[50], "g51");
  auto beyond = d->Apply(access);
  ASSERT_EQ(beyond.Errors().size(), 1u) << beyond.Report();
  EXPECT_EQ(beyond.Errors()[0].summary, "unsupported subgroup depth");
  // The wording differs slightly from that of the group data source above, so the two texts must
  // not be merged into one constant.
  EXPECT_EQ(beyond.Errors()[0].detail, "Subgroup " + std::to_string(g[50]) +
                                           " contains more subgroups and exceed total supported limit of nesting 50.");
}

// Grants `levels` deep under group 1: each grant's one sub-group is the next group.
json GrantChain(int levels, int64_t group = 1) {
  json grant = {{"groupId", group}, {"roleId", 5}};
  // Group numbers count the depth: 3 levels give group 1 over 2 over 3. The last grant has no
  // subGroups member at all, which ends the recursion.
  if (levels > 1) grant["subGroups"] = json::array({GrantChain(levels - 1, group + 1)});
  return grant;
}

TEST_P(IAMDataE2E, UsersAuthorizedUsersAndPropertyUsers) {
  auto d = NewDriver();
  const std::string authorized = Config().Data("tivrak_iam_authorized_users", "x", json::object()).str();
  // Run before any user exists, to show that an empty answer is stored as null.
  auto none = d->Apply(authorized);
  ASSERT_TRUE(none.ok()) << none.Report();
  EXPECT_TRUE(Attr(*d, "data.tivrak_iam_authorized_users.x", "authorized_users").is_null());

  // The grants are three deep, and the middle one, on group 8, has no role. It carries only the
  // grant below it, which is the case tested with role_id further down.
  const std::string ada = api_->AddUser(
      {{"firstName", "Ada"},
       {"lastName", "Lovelace"},
       {"email", "ada@example.com"},
       {"country", "USA"},
       {"additionalAuthentication", "MFA"},
       {"authGrants",
        {{{"groupId", 7}, {"roleId", 5}, {"subGroups", {{{"groupId", 8}, {"subGroups", {{{"groupId", 9}, {"roleId", 6}}}}}}}}}},
       {"notifications", {{"enableEmailNotifications", true}, {"options", {{"upgrade", {"Fresca"}}}}}}});
  const std::string bob = api_->AddUser({{"firstName", "Bob"}, {"email", "bob@example.com"}, {"sessionTimeOut", 900},
                                         {"authGrants", {{{"groupId", 9}, {"roleId", 6}}}}});
  // A property number above 2^31-1.
  const int64_t big = 3000000000;
  api_->SetPropertyUsers(big, json::array({{{"uiIdentityId", ada}, {"firstName", "Ada"}, {"isBlocked", true}},
                                           {{"uiIdentityId", bob}, {"firstName", "Bob"}, {"isBlocked", false}}}));
  const std::string cfg =
      Config()
          .Data("tivrak_iam_user", "ada", {{"ui_identity_id", ada}})
          .Data("tivrak_iam_users", "all", json::object())
          .Data("tivrak_iam_users", "group", {{"group_id", 9}})
          .Data("tivrak_iam_authorized_users", "x", json::object())
          .Data("tivrak_iam_property_users", "blocked", {{"asset_id", "aid_" + std::to_string(big)}, {"user_type", "blocked"}})
          .Data("tivrak_iam_property_users", "all", {{"asset_id", std::to_string(big)}})
          .str();
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();

  const std::string user = "data.tivrak_iam_user.ada";
  // A single user is requested with notifications as well, which the listing of users further down
  // leaves out.
  EXPECT_EQ(Calls(kBase + "/user-admin/ui-identities/" + ada),
            std::vector<std::string>{"GET " + kBase + "/user-admin/ui-identities/" + ada +
                                     "?actions=true&authGrants=true&notifications=true"});
  EXPECT_EQ(Attr(*d, user, "first_name"), "Ada");
  EXPECT_EQ(Attr(*d, user, "additional_authentication"), "MFA");
  EXPECT_EQ(Attr(*d, user, "last_login_date"), "2026-01-02T03:04:05.5Z");
  // Absent values come in two forms: a date becomes an empty text, while the optional attributes
  // after it become null.
  EXPECT_EQ(Attr(*d, user, "password_expiry_date"), "");
  EXPECT_TRUE(Attr(*d, user, "secondary_email").is_null());
  EXPECT_TRUE(Attr(*d, user, "session_timeout").is_null());
  EXPECT_EQ(Attr(*d, user, "actions.api_client"), true);
  EXPECT_EQ(Attr(*d, user, "notifications.enable_email_notifications"), true);
  EXPECT_EQ(Attr(*d, user, "notifications.options.upgrade"), json({"Fresca"}));
  // Only "upgrade" was set, so this option shows that one the user does not have is an empty list
  // and not null.
  EXPECT_EQ(Attr(*d, user, "notifications.options.proactive"), json::array());
  EXPECT_EQ(Attr(*d, user, "auth_grants[0].role_name"), "role-5");
  EXPECT_TRUE(Attr(*d, user, "auth_grants[0].sub_groups[0].role_id").is_null()) << "a grant without a role";
  EXPECT_EQ(Attr(*d, user, "auth_grants[0].sub_groups[0].sub_groups[0].group_id"), 9);
  // An inner grant without sub-groups has an empty list. Null appears only at the deepest level
  // the schema holds, as AuthGrantTreeDeeperThanTheLimitFails shows.
  EXPECT_EQ(Attr(*d, user, "auth_grants[0].sub_groups[0].sub_groups[0].sub_groups"), json::array());

  const json all = Attr(*d, "data.tivrak_iam_users.all", "users");
  ASSERT_EQ(all.size(), 2u) << all;
  EXPECT_EQ(all[1]["ui_identity_id"], bob);
  EXPECT_EQ(all[1]["actions"]["can_edit_mfa"], true);
  EXPECT_EQ(all[1]["auth_grants"][0]["sub_groups"], json::array());
  // Two data sources read this path, and they differ only in the group filter.
  EXPECT_EQ(Calls(kBase + "/user-admin/ui-identities"),
            (std::vector<std::string>{"GET " + kBase + "/user-admin/ui-identities?actions=true&authGrants=true",
                                      "GET " + kBase + "/user-admin/ui-identities?actions=true&authGrants=true&groupId=9"}));
  const json group = Attr(*d, "data.tivrak_iam_users.group", "users");
  // The first user reaches group 9 through two levels of sub-grants and the second one directly,
  // so nested grants count for the filter too.
  ASSERT_EQ(group.size(), 2u) << "both have a grant on group 9: " << group;

  EXPECT_EQ(Attr(*d, "data.tivrak_iam_authorized_users.x", "authorized_users")[0]["username"], "ada@example.com");

  const std::string users = kBase + "/user-admin/properties/" + std::to_string(big) + "/users";
  // The prefix is gone from the path in both calls, and a user_type that is not set adds no query.
  EXPECT_EQ(Calls(users), (std::vector<std::string>{"GET " + users, "GET " + users + "?userType=blocked"}));
  // Only the blocked one of the two users is returned. Names left out of the record come back as
  // empty texts.
  EXPECT_EQ(Attr(*d, "data.tivrak_iam_property_users.blocked", "users"),
            json::array({{{"ui_identity_id", ada}, {"first_name", "Ada"}, {"last_name", ""}, {"is_blocked", true},
                          {"ui_user_name", ""}}}));
  EXPECT_EQ(Attr(*d, "data.tivrak_iam_property_users.all", "users").size(), 2u);
  // The attribute keeps the form it was written in, prefix included; storing the bare number would
  // differ from the configuration.
  EXPECT_EQ(Attr(*d, "data.tivrak_iam_property_users.blocked", "asset_id"), "aid_" + std::to_string(big));
  ExpectEmptyPlan(*d, cfg);

  // Another prefix is refused, even though a number follows it.
  auto bad = d->Apply(Config().Data("tivrak_iam_property_users", "x", {{"asset_id", "prp_1"}}).str());
  EXPECT_TRUE(bad.HasError(R"(must be a number with the optional "aid_" prefix)")) << bad.Report();
  auto unknown = d->Apply(Config().Data("tivrak_iam_property_users", "x", {{"asset_id", "42"}}).str());
  ASSERT_EQ(unknown.Errors().size(), 1u) << unknown.Report();
  EXPECT_EQ(unknown.Errors()[0].summary, "Unable to read IAM Property Users DataSource");
  // The parentheses after "user type:" are empty because none was configured.
  EXPECT_THAT(unknown.Errors()[0].detail,
              HasSubstr("Error occurred while listing users for property: 42 (user type: ). Error: list users for property"));
  auto gone = d->Apply(Config().Data("tivrak_iam_user", "x", {{"ui_identity_id", "ID-404"}}).str());
  ASSERT_EQ(gone.Errors().size(), 1u) << gone.Report();
  EXPECT_EQ(gone.Errors()[0].summary, "IAM get user failed:");
}

// A grant and 49 levels of sub-groups are filled; one level more fails the read.
TEST_P(IAMDataE2E, AuthGrantTreeDeeperThanTheLimitFails) {
  // Group numbers equal the depth here, so the deepest grant of this chain is on group 50.
  const std::string id = api_->AddUser({{"email", "deep@example.com"}, {"authGrants", json::array({GrantChain(50)})}});
  auto d = NewDriver();
  const std::string cfg = Config().Data("tivrak_iam_user", "u", {{"ui_identity_id", id}}).str();
  auto whole = d->Apply(cfg);
  ASSERT_TRUE(whole.ok()) << whole.Report();
  std::string path = "auth_grants[0]";
  // 49 steps below the first grant lead to the 50th.
  for (int i = 1; i < 50; ++i) path += ".sub_groups[0]";
  EXPECT_EQ(Attr(*d, "data.tivrak_iam_user.u", path + ".group_id"), 50);
  // The 50th level is filled, but its sub_groups are left unset, which is null and not empty.
  EXPECT_TRUE(Attr(*d, "data.tivrak_iam_user.u", path + ".sub_groups").is_null());

  api_->ChangeUser(id, {{"authGrants", json::array({GrantChain(51)})}});
  // The single user and the listing of users must both refuse the tree, with the same text.
  for (const std::string& c : {cfg, Config().Data("tivrak_iam_users", "all", json::object()).str()}) {
    auto deeper = d->Apply(c);
    ASSERT_EQ(deeper.Errors().size(), 1u) << deeper.Report();
    EXPECT_EQ(deeper.Errors()[0].summary, "unsupported subgroup depth");
    // Names grant 50, the last one that fits, because it is the one found to have another below
    // it.
    EXPECT_EQ(deeper.Errors()[0].detail, "AuthGrant 50 contains more subgroups and exceed total supported limit of nesting 50.");
  }
}

TEST_P(IAMDataE2E, RoleByIDOrExactName) {
  const int64_t auditor = api_->AddRole("auditor", "standard", {1, 2});
  // Two roles with one name, for the look-up that cannot decide between them.
  const int64_t twin_a = api_->AddRole("twin");
  const int64_t twin_b = api_->AddRole("twin");
  const int64_t bare = api_->AddRole("bare");
  api_->AddUser({{"firstName", "Ada"}, {"email", "ada@example.com"}, {"authGrants", {{{"groupId", 1}, {"roleId", auditor}}}}});
  // Has never signed in, so there is no login date for the role's list of users to show.
  api_->AddUser({{"firstName", "Bob"}, {"email", "bob@example.com"}, {"neverSignedIn", true},
                 {"authGrants", {{{"groupId", 1}, {"roleId", auditor}}}}});
  const std::string cfg = Config()
                              .Data("tivrak_iam_role", "by_name", {{"role_name", "auditor"}})
                              .Data("tivrak_iam_role", "by_id", {{"role_id", bare}})
                              .str();
  auto d = NewDriver();
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  // The other data source has an ID and goes straight to its role; if it listed the roles as well,
  // the count would be 2.
  EXPECT_EQ(Calls(kBase + "/user-admin/roles").size(), 1u) << "only the look-up by name lists the roles";
  const std::string role = "data.tivrak_iam_role.by_name";
  EXPECT_EQ(Attr(*d, role, "role_id"), auditor);
  EXPECT_EQ(Attr(*d, role, "type"), "standard");
  EXPECT_EQ(Attr(*d, role, "actions"), json({{"delete", true}, {"edit", true}}));
  EXPECT_EQ(Attr(*d, role, "granted_roles"),
            json::array({{{"granted_role_id", 1}, {"granted_role_name", "role-1"}, {"granted_role_description", ""}},
                         {{"granted_role_id", 2}, {"granted_role_name", "role-2"}, {"granted_role_description", ""}}}));
  const json users = Attr(*d, role, "users");
  ASSERT_EQ(users.size(), 2u) << users;
  // The role's users show their login date in the long form that LongDateText writes, with the
  // zone after the offset. Other dates in these data sources use the RFC 3339 form.
  EXPECT_EQ(users[0]["last_login_date"], "2026-01-02 03:04:05.5 +0000 UTC");
  // In this form a date that is absent is the zero time written out, while created_date of the
  // same role is an empty text.
  EXPECT_EQ(users[1]["last_login_date"], "0001-01-01 00:00:00 +0000 UTC") << "never signed in";
  EXPECT_EQ(Attr(*d, role, "created_date"), "");
  EXPECT_EQ(Attr(*d, "data.tivrak_iam_role.by_id", "role_name"), "bare");
  // This role was added without granted roles or users, and both lists must then be null.
  EXPECT_TRUE(Attr(*d, "data.tivrak_iam_role.by_id", "granted_roles").is_null());
  EXPECT_TRUE(Attr(*d, "data.tivrak_iam_role.by_id", "users").is_null());
  ExpectEmptyPlan(*d, cfg);

  struct Case {
    json body;
    std::string summary, detail;
  };
  // "Auditor" differs from the existing role only in its first letter, so the match is
  // case-sensitive. The two twins are refused with both IDs in the text, so that a user can choose
  // one by role_id.
  const std::vector<Case> cases = {
      {{{"role_name", "Auditor"}}, "finding iam role by name failed", "role with name 'Auditor' not found"},
      {{{"role_name", "twin"}},
       "finding iam role by name failed",
       "multiple roles with name 'twin' found. Specific roles IDs are '[" + std::to_string(twin_a) + " " +
           std::to_string(twin_b) + "]'. Please use 'role_id' to select the desired role"},
      {{{"role_id", 9999}}, "fetching iam role failed", "role 9999 not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.dump());
    auto r = d->Apply(Config().Data("tivrak_iam_role", "x", c.body).str());
    ASSERT_EQ(r.Errors().size(), 1u) << r.Report();
    EXPECT_EQ(r.Errors()[0].summary, c.summary);
    EXPECT_THAT(r.Errors()[0].detail, HasSubstr(c.detail));
  }
  // Counts from here, so the comparison covers the two invalid configurations that follow.
  const size_t before = fp_.RequestCount();
  EXPECT_FALSE(d->Apply(Config().Data("tivrak_iam_role", "x", {{"role_id", bare}, {"role_name", "bare"}}).str()).ok());
  EXPECT_FALSE(d->Apply(Config().Data("tivrak_iam_role", "x", json::object()).str()).ok());
  EXPECT_EQ(fp_.RequestCount(), before) << "both or neither is refused before any call";
}

TEST_P(IAMDataE2E, APIClientsWithTheirSecretsSensitive) {
  api_->AddUser({{"uiUserName", "ada"}, {"email", "ada@example.com"}});
  auto d = NewDriver();
  const std::string list = Config().Data("tivrak_iam_api_clients", "all", json::object()).str();
  // Applied before any client exists: the empty listing is stored as null.
  auto empty = d->Apply(list);
  ASSERT_TRUE(empty.ok()) << empty.Report();
  EXPECT_TRUE(Attr(*d, "data.tivrak_iam_api_clients.all", "api_clients").is_null());

  // Made through the resource, as users do.
  const std::string made = Config()
                               .Resource("tivrak_iam_api_client", "c", json::parse(R"({
    "client_name": "ci", "client_type": "CLIENT", "authorized_users": ["ada"],
    "api_access": {"all_accessible_apis": false, "apis": [{"api_id": 5801, "access_level": "READ-WRITE"}]},
    "group_access": {"clone_authorized_user_groups": false,
                     "groups": [{"group_id": 7, "role_id": 5, "sub_groups": [{"group_id": 8, "role_id": 6}]}]},
    "purge_options": {"can_purge_by_cache_tag": true, "can_purge_by_cp_code": false,
                      "cp_code_access": {"all_current_and_new_cp_codes": false, "cp_codes": [101]}},
    "notification_emails": [], "credential": {"description": "first"}})"))
                               .str();
  auto created = d->Apply(made);
  ASSERT_TRUE(created.ok()) << created.Report();
  // The data sources are added to the configuration that holds the resource. Applied on their own
  // they would drop it from the configuration, and the client would be destroyed.
  Config with_data;
  with_data.root = json::parse(made);
  const std::string cfg = with_data
                              .Data("tivrak_iam_api_client", "self", json::object())
                              .Data("tivrak_iam_api_client", "one", {{"client_id", "client-1"}})
                              .Data("tivrak_iam_api_clients", "all", json::object())
                              .str();
  auto applied = d->Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  // Only the data source without a client_id may use the "self" path.
  EXPECT_EQ(Calls(kBase + "/api-clients/self").size(), 1u);
  const std::string self = "data.tivrak_iam_api_client.self";
  EXPECT_EQ(Attr(*d, self, "client_id"), "client-1") << "your own client, by the ID the answer gives";
  EXPECT_EQ(Attr(*d, self, "access_token"), "akab-access-1");
  // The date keeps the offset the API gave and is not converted to UTC.
  EXPECT_EQ(Attr(*d, self, "created_date"), "2026-03-04T05:06:07+02:00");
  // The resource configured just the ID and the access level; name, description and endpoint are
  // filled in from the API's answer.
  EXPECT_EQ(Attr(*d, self, "api_access.apis"),
            json::array({{{"access_level", "READ-WRITE"},
                          {"api_id", 5801},
                          {"api_name", "KLENDO API"},
                          {"description", "KLENDO API description"},
                          {"documentation_url", "https://docs.example.com/5801"},
                          {"endpoint", "/klendo"}}}));
  EXPECT_EQ(Attr(*d, self, "group_access.groups[0].sub_groups[0].group_name"), "group-8");
  EXPECT_EQ(Attr(*d, self, "credentials[0].client_token"), "akab-token-1");
  EXPECT_EQ(Attr(*d, self, "credentials[0].status"), "ACTIVE");
  // No IP restriction was configured, so the nested object is null and not an object with empty
  // members.
  EXPECT_TRUE(Attr(*d, self, "ip_acl").is_null());
  EXPECT_EQ(Attr(*d, self, "purge_options.cp_code_access.cp_codes"), json({101}));
  EXPECT_EQ(Attr(*d, "data.tivrak_iam_api_client.one", "client_name"), "ci");
  const json all = Attr(*d, "data.tivrak_iam_api_clients.all", "api_clients");
  ASSERT_EQ(all.size(), 1u) << all;
  EXPECT_EQ(all[0]["service_consumer_token"], "akab-consumer-client-1");
  EXPECT_EQ(all[0]["actions"]["transfer"], false);
  // The list was configured as empty and stays an empty list, not null.
  EXPECT_EQ(all[0]["notification_emails"], json::array());
  ExpectEmptyPlan(*d, cfg);

  // The schema hides every token and the base URL from plain output.
  auto sensitive = [&](const std::string& type, const std::vector<std::string>& path) {
    const auto* schema = d->schema();
    // Without a schema, or with a type it does not have, the answer is false, so the checks that
    // expect true fail instead of crashing.
    if (schema == nullptr || !schema->data_source_schemas.count(type)) return false;
    const std::vector<tfplugin::value::Attribute>* attrs = &schema->data_source_schemas.at(type).block.attributes;
    const tfplugin::value::Attribute* found = nullptr;
    for (const std::string& name : path) {
      // Reset for each name, since otherwise a name that is not found would leave the attribute of
      // the step before in place.
      found = nullptr;
      for (const auto& a : *attrs) {
        if (a.name == name) found = &a;
      }
      if (found == nullptr) return false;
      // Goes down only where the attribute has nested ones, so for {"credentials", "client_token"}
      // the second name is searched among the attributes of `credentials`.
      if (found->nested) attrs = &found->nested->attributes;
    }
    return found->sensitive;
  };
  EXPECT_TRUE(sensitive("tivrak_iam_api_client", {"access_token"}));
  EXPECT_TRUE(sensitive("tivrak_iam_api_client", {"base_url"}));
  EXPECT_TRUE(sensitive("tivrak_iam_api_client", {"credentials", "client_token"}));
  EXPECT_TRUE(sensitive("tivrak_iam_api_clients", {"api_clients", "access_token"}));
  EXPECT_TRUE(sensitive("tivrak_iam_api_clients", {"api_clients", "service_consumer_token"}));
  // The counterpart: an ordinary attribute must stay visible, so marking everything as sensitive
  // would not pass.
  EXPECT_FALSE(sensitive("tivrak_iam_api_client", {"client_name"}));

  auto unknown = d->Apply(Config().Data("tivrak_iam_api_client", "x", {{"client_id", "client-404"}}).str());
  ASSERT_EQ(unknown.Errors().size(), 1u) << unknown.Report();
  EXPECT_EQ(unknown.Errors()[0].summary, "IAM get API Client failed");
}

// The tests are parameterized with TEST_P and run only once the suite is instantiated, which this
// line does for its modes.
TIVRAK_PRODUCT_E2E_MODES(IAMDataE2E);

}  // namespace
}  // namespace tivrak::provider::products::iam
