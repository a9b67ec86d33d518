#include "provider/products/iam/testsupport/product_fake.h"

#include "provider/products/iam/testsupport/fake_api.h"

namespace tivrak::provider::products::iam::testsupport {

namespace fake = testing::fakeplatform;
using fake::Arguments;
using fake::Holding;
using nlohmann::json;

namespace {

constexpr int64_t kExamplesGroup = 12345;
// Another group of the account, under its top group, where a group the examples make can move.
constexpr int64_t kExamplesOtherGroup = 23456;

Arguments WithoutGroups(FakeAPI& api, fake::FakePlatform&) {
  api.RemoveGroup(kExamplesGroup);
  api.RemoveGroup(kExamplesOtherGroup);
  return {};
}

}  // namespace

std::unique_ptr<fake::ProductFake> NewProductFake(fake::FakePlatform& fp) {
  fake::ModelFake<FakeAPI>::Table table;
  // The account's top group, which the examples name by its ID, and one below it: the account
  // keeps them whatever the examples made.
  table.examples = [](FakeAPI& api, fake::Seeds) {
    api.PutGroup(kExamplesGroup, 0, "Example account");
    api.PutGroup(kExamplesOtherGroup, kExamplesGroup, "Example archive");
  };
  // What the examples read: user jdoe (A-B-1CN7UZ) with a role in group 54321 below the account's
  // group, blocked from nothing in that group and from property 123456 (aid_123456); group 67890
  // below 54321; the role "Storefront editor"; CIDR block 1234; API client k5t4ypcmnz7wk3g2.
  table.example_reads = [](FakeAPI& api) {
    const int64_t role = api.AddRole("Storefront editor");
    api.PutGroup(54321, kExamplesGroup, "Storefront");
    api.PutGroup(67890, 54321, "Storefront operations");
    const std::string user = api.AddUser({{"uiIdentityId", "A-B-1CN7UZ"},
                                          {"uiUserName", "jdoe"},
                                          {"firstName", "Jane"},
                                          {"lastName", "Doe"},
                                          {"email", "jdoe@example.com"},
                                          {"country", "USA"},
                                          {"phone", "(617) 555-0100"},
                                          {"authGrants", {{{"groupId", 54321}, {"roleId", role}}}}});
    api.SetBlocked(user, kExamplesGroup, {});
    api.SetPropertyUsers(123456, json::array({{{"uiIdentityId", user},
                                               {"firstName", "Jane"},
                                               {"lastName", "Doe"},
                                               {"isBlocked", true}}}));
    api.AddCIDRBlock("192.0.2.0/24", "Office network", 1234);
    api.AddAPIClient("k5t4ypcmnz7wk3g2",
                     {{"clientName", "storefront-ci"},
                      {"clientDescription", "Deploys the storefront's property configurations"},
                      {"clientType", "CLIENT"},
                      {"authorizedUsers", {"jdoe"}},
                      {"notificationEmails", {"ops@example.com"}},
                      {"apiAccess", {{"allAccessibleApis", false}, {"apis", json::array()}}},
                      {"groupAccess", {{"cloneAuthorizedUserGroups", false}, {"groups", json::array()}}}});
  };
  // The fixed look-ups, which the fake answers alike for every user and country.
  for (const auto& [type, path] : std::initializer_list<std::pair<const char*, const char*>>{
           {"tivrak_iam_allowed_apis", "/identity-management/v3/users/jdoe/allowed-apis"},
           {"tivrak_iam_contact_types", "/identity-management/v3/user-admin/common/contact-types"},
           {"tivrak_iam_countries", "/identity-management/v3/user-admin/common/countries"},
           {"tivrak_iam_grantable_roles", "/identity-management/v3/user-admin/roles/grantable-roles"},
           {"tivrak_iam_supported_langs", "/identity-management/v3/user-admin/common/supported-languages"},
           {"tivrak_iam_timeout_policies", "/identity-management/v3/user-admin/common/timeout-policies"},
           {"tivrak_iam_timezones", "/identity-management/v3/user-admin/common/timezones"},
           {"tivrak_iam_states", "/identity-management/v3/user-admin/common/countries/USA/states"}}) {
    table.reads.push_back({type, Holding::kNothing, fake::Answering{path, json::array()}});
  }
  table.reads.insert(
      table.reads.end(),
      {
          // A user with no group.
          {"tivrak_iam_accessible_groups", Holding::kNothing,
           [](FakeAPI& api, fake::FakePlatform&) {
             api.AddUser({{"firstName", "J"}, {"lastName", "Doe"}, {"email", "jdoe@example.com"}});
             return Arguments{{"username", "jdoe@example.com"}};
           }},
          // No group: the reads of groups find not even the account's own.
          {"tivrak_iam_group", Holding::kNothing, WithoutGroups},
          {"tivrak_iam_groups", Holding::kNothing, WithoutGroups},
          // A user blocked from nothing in the examples' group.
          {"tivrak_iam_blocked_properties", Holding::kNothing,
           [](FakeAPI& api, fake::FakePlatform&) {
             const std::string user = api.AddUser({{"firstName", "Free"}, {"email", "free@example.com"}});
             return Arguments{{"ui_identity_id", user}, {"group_id", kExamplesGroup}, {"contract_id", "ctr_1-ABCDE"}};
           }},
          // A property the platform knows, with no user.
          {"tivrak_iam_property_users", Holding::kNothing,
           [](FakeAPI& api, fake::FakePlatform&) {
             api.SetPropertyUsers(123456, json::array());
             return Arguments{};
           }},
          // Two groups that exist, neither of whose users a move would affect; a move whose users
          // the read finds.
          {"tivrak_iam_users_affected_by_moving_group", Holding::kNothing,
           [](FakeAPI& api, fake::FakePlatform&) {
             return Arguments{{"source_group_id", api.AddGroup(0, "from")},
                              {"destination_group_id", api.AddGroup(0, "to")}};
           }},
          {"tivrak_iam_users_affected_by_moving_group", Holding::kOthers,
           [](FakeAPI& api, fake::FakePlatform&) {
             const int64_t root = api.AddGroup(0, "root");
             const int64_t child = api.AddGroup(root, "child");
             const int64_t moved = api.AddGroup(child, "moved");
             const int64_t other = api.AddGroup(root, "other");
             api.AddUser({{"firstName", "Ada"},
                          {"email", "ada@example.com"},
                          {"authGrants", {{{"groupId", child}, {"roleId", 5}}}}});
             return Arguments{{"source_group_id", moved}, {"destination_group_id", other}};
           }},
          // A user blocked from a property of a group, whose name and ID by that name the read
          // looks up.
          {"tivrak_iam_blocked_properties", Holding::kOthers,
           [](FakeAPI& api, fake::FakePlatform& fp) {
             const int64_t group = api.AddGroup(0, "held");
             const std::string user = api.AddUser({{"firstName", "Held"},
                                                   {"lastName", "User"},
                                                   {"email", "held@example.com"},
                                                   {"country", "USA"},
                                                   {"phone", "(617) 555-0100"}});
             api.SetBlocked(user, group, {101});
             fp.ExpectMatching("GET", "/identity-management/v3/user-admin/properties/101")
                 .Reply(200, json{{"propertyId", 101}, {"propertyName", "www"}, {"groupId", group}}.dump());
             fp.Expect("GET", "/tumvel/v1/properties")
                 .WithQuery("contractId=ctr_1-ABCDE&groupId=grp_" + std::to_string(group))
                 .Reply(200, json{{"properties",
                                   {{"items", {{{"propertyId", "prp_101"}, {"propertyName", "www"}}}}}}}
                                 .dump());
             return Arguments{{"ui_identity_id", user}, {"group_id", group}, {"contract_id", "ctr_1-ABCDE"}};
           }},
      });
  // What an API client's create asks of the first authorized user's grants, answered as the
  // platform refuses it: API 4, which only a user granted role 9 may use; API 1 alone, no content-purge
  // API, beside purge options; CP code 250, outside the 100..199 every user may purge. Each with
  // purge options, without which the create asks nothing.
  const auto refusing = [](json apis, json cp_code_access) {
    return [apis, cp_code_access](FakeAPI& api, const json& block) {
      const json users = block.value("authorized_users", json::array());
      const std::string user = users.empty() ? "jdoe" : users[0].get<std::string>();
      api.AddUser({{"uiUserName", user}, {"email", user + "@example.com"}});
      return Arguments{
          {"api_access", {{"all_accessible_apis", false}, {"apis", apis}}},
          {"purge_options",
           {{"can_purge_by_cache_tag", true},
            {"can_purge_by_cp_code", true},
            {"cp_code_access", cp_code_access}}}};
    };
  };
  const json all_codes = {{"all_current_and_new_cp_codes", true}, {"cp_codes", nullptr}};
  const auto api = [](int64_t id) { return json{{"api_id", id}, {"access_level", "READ-WRITE"}}; };
  table.asked = {
      {"tivrak_iam_api_client", "Each API of `api_access.apis`", refusing(json::array({api(4)}), all_codes)},
      {"tivrak_iam_api_client", "`purge_options` is set only", refusing(json::array({api(1)}), all_codes)},
      {"tivrak_iam_api_client", "Each CP code",
       refusing(json::array({api(5801)}), {{"all_current_and_new_cp_codes", false}, {"cp_codes", {250}}})},
  };
  return fake::Modelled<FakeAPI>(fp, std::move(table));
}

}  // namespace tivrak::provider::products::iam::testsupport
