#include "apiclient/parvex/parvex.h"

#include <gtest/gtest.h>

#include "apiclient/session/session.h"
#include "testing/apitest/apitest.h"

namespace tivrak::apiclient::parvex {
namespace {

namespace apitest = tivrak::testing::apitest;
using apitest::Bg;
using apitest::Drop;
using apitest::Encoded;
using apitest::Platform;
using apitest::Strings;

using Case = apitest::Operation<Parvex>;

constexpr const char* kConfig =
    R"({"capacityAlertsThreshold":75,"comments":"c","contractId":"C-1","configId":7,)"
    R"("locations":[{"comments":"west","trafficTypeId":3,"capacity":{"value":10,"unit":"TB"},"mapName":"m.example.net"}],)"
    R"("multiCdnSettings":null,"status":"ACTIVE","configName":"n","lastUpdatedBy":"me","lastUpdatedDate":"2024-01-02",)"
    R"("lastActivatedBy":null,"lastActivatedDate":null,"notificationEmails":["a@example.com"],"propertyIds":["1"],)"
    R"("retainIdleObjects":true})";

CreateConfigurationRequestBody Body() {
  CreateConfigurationRequestBody b;
  b.Comments = "c";
  b.ContractID = "C-1";
  b.ConfigName = "n";
  b.Locations = std::vector<ConfigLocationReq>{{"west", 3, {10, "TB"}}};
  b.PropertyIDs = Strings({"1", "2"});
  return b;
}

std::vector<Case> Cases() {
  UpdateConfigurationRequestBody update;
  update.Comments = "c2";
  update.Locations = std::vector<ConfigLocationReq>{{"west", 3, {10, "TB"}}};
  update.PropertyIDs = Strings({"1"});
  update.CapacityAlertsThreshold = 60;
  update.RetainIdleObjects = true;
  return {
      {"ListCapacities", [](Parvex& c) { return Encoded(c.ListCapacities(Bg(), {Strings({"C-2", "C-1"})})); }, "GET",
       "/parvex/v1/capacity", "contractIds=C-2&contractIds=C-1", "", 200,
       R"({"capacities":[{"locationId":1,"locationName":"US East","contractId":"C-1","type":"MEDIA",)"
       R"("approvedCapacity":{"value":10,"unit":"TB"},"assignedCapacity":{"value":1,"unit":"TB"},)"
       R"("unassignedCapacity":{"value":9,"unit":"TB"}}]})",
       "", &ErrListCapacities},
      {"GetConfiguration", [](Parvex& c) { return Encoded(c.GetConfiguration(Bg(), {7})); }, "GET",
       "/parvex/v1/configurations/7", "", "", 200, kConfig, "", &ErrGetConfiguration},
      {"ListConfigurations", [](Parvex& c) { return Encoded(c.ListConfigurations(Bg())); }, "GET",
       "/parvex/v1/configurations", "", "", 200, std::string(R"({"configurations":[)") + kConfig + "]}", "",
       &ErrListConfigurations},
      {"CreateConfiguration", [](Parvex& c) { return Encoded(c.CreateConfiguration(Bg(), {false, Body()})); }, "POST",
       "/parvex/v1/configurations", "activate=false",
       R"({"comments":"c","contractId":"C-1","locations":[{"comments":"west","trafficTypeId":3,)"
       R"("capacity":{"value":10,"unit":"TB"}}],"configName":"n","propertyIds":["1","2"]})",
       201, kConfig, "", &ErrCreateConfiguration},
      {"UpdateConfiguration", [=](Parvex& c) { return Encoded(c.UpdateConfiguration(Bg(), {7, true, update})); },
       "PUT", "/parvex/v1/configurations/7", "activate=true",
       R"({"capacityAlertsThreshold":60,"comments":"c2","locations":[{"comments":"west","trafficTypeId":3,)"
       R"("capacity":{"value":10,"unit":"TB"}}],"propertyIds":["1"],"retainIdleObjects":true})",
       200, kConfig, "", &ErrUpdateConfiguration},
      {"DeleteConfiguration", [](Parvex& c) { return Encoded(c.DeleteConfiguration(Bg(), {7})); }, "DELETE",
       "/parvex/v1/configurations/7", "", "", 202, "", "", &ErrDeleteConfiguration},
      {"ActivateConfiguration",
       [](Parvex& c) { return Encoded(c.ActivateConfiguration(Bg(), {std::vector<int64_t>{7}})); }, "POST",
       "/parvex/v1/configurations/activate", "", R"({"configurationIds":[7]})", 204, "", "", &ErrActivateConfiguration},
      {"ListLocations", [](Parvex& c) { return Encoded(c.ListLocations(Bg())); }, "GET", "/parvex/v1/locations", "", "",
       200,
       R"({"locations":[{"locationId":1,"locationName":"US East","multiCdnLocationId":"use",)"
       R"("trafficTypes":[{"trafficTypeId":3,"trafficType":"LIVE","mapName":"m.example.net"}]}]})",
       "", &ErrListLocations},
      {"ListAuthKeys", [](Parvex& c) { return Encoded(c.ListAuthKeys(Bg(), {"C-1", "cdn a"})); }, "GET",
       "/parvex/v1/multi-cdn/auth-keys", "cdnCode=cdn+a&contractId=C-1", "", 200,
       R"({"cdnAuthKeys":[{"authKeyName":"k","expiryDate":"2025-01-01","headerName":"X-Key"}]})", "", &ErrListAuthKeys},
      {"ListCDNProviders", [](Parvex& c) { return Encoded(c.ListCDNProviders(Bg())); }, "GET",
       "/parvex/v1/multi-cdn/providers", "", "", 200, R"({"cdnProviders":[{"cdnCode":"x","cdnName":"X"}]})", "",
       &ErrListCDNProviders},
      {"ListProperties", [](Parvex& c) { return Encoded(c.ListProperties(Bg(), {false, Strings({"ctr_C-1"})})); },
       "GET", "/parvex/v1/properties", "contractIds=ctr_C-1&unused=false", "", 200,
       R"({"properties":[{"groupId":5,"contractId":"C-1","propertyId":9,"propertyName":"p","type":"MEDIA"}]})", "",
       &ErrListProperties},
      {"ListOrigins", [](Parvex& c) { return Encoded(c.ListOrigins(Bg(), {9, "C-1", 5})); }, "GET",
       "/parvex/v1/properties/9/origins", "contractId=C-1&groupId=5", "", 200,
       R"({"children":[{"name":"c","behaviors":[{"hostname":"o.example.com","originType":"CUSTOMER"}]}],"default":[]})",
       "", &ErrListOrigins},
  };
}

TEST(ParvexTest, EachOperationSendsItsRequestAndDecodesItsAnswer) {
  apitest::ExpectEachOperation(apitest::Rows(Cases(), Client), {"ListLocations"});
}

TEST(ParvexTest, AnyOtherStatusIsAnErrorRecordBehindTheSentinel) {
  apitest::ExpectEachUnexpectedStatus(
      apitest::Rows(Cases(), Client), ErrStructValidation, R"({"type":"t","title":"Not here","status":418,"detail":"d"})",
      [](const apitest::Row& c, const apitest::Refusal& r, const tivrak::Error& err) {
        EXPECT_TRUE(Is(err, *c.sentinel));
        const Error* rec = As<Error>(err);
        ASSERT_NE(rec, nullptr);
        if (r.problem) {
          EXPECT_EQ(rec->Status, 418) << "the body's status stands";
          EXPECT_EQ(rec->Title, "Not here");
        }
        EXPECT_EQ(err.Message(), c.sentinel->Message() + ": " + rec->Message());
      });
}

TEST(ParvexTest, ListLocationsPutsItsCausesOnANewLine) {
  Platform p;
  p.AnswerAll(200, "not json");
  auto got = Client(p.session)->ListLocations(Bg());
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().Message().rfind("list locations: request failed:\n", 0), 0u) << got.error();
  EXPECT_TRUE(Is(got.error(), ErrListLocations));
}

TEST(ParvexTest, InvalidRequestsFailBeforeSending) {
  auto create = [](CreateConfigurationRequestBody b) {
    return [b](Parvex& c) { return Drop(c.CreateConfiguration(Bg(), {false, b})); };
  };
  CreateConfigurationRequestBody capacity = Body();
  capacity.Locations = std::vector<ConfigLocationReq>{{"", 3, {0, "PB"}}, {"e", 4, {10000000001, "GB"}}};
  capacity.CapacityAlertsThreshold = 101;
  CreateConfigurationRequestBody low = Body();
  low.CapacityAlertsThreshold = 49;
  CreateConfigurationRequestBody multi = Body();
  multi.MultiCDNSettings = MultiCDNSettings{VRAQ{"", true, "SIDEWAYS", "", ""},
                                            std::vector<CDN>{CDN{{}, "x", true, false, {}}},
                                            Larkflows{{}, true, 101},
                                            false,
                                            std::vector<Origin>{Origin{"", "o", 0}}};
  CreateConfigurationRequestBody empty_cdns = Body();
  empty_cdns.MultiCDNSettings = MultiCDNSettings{VRAQ{}, std::vector<CDN>{}, Larkflows{}, false,
                                                 std::vector<Origin>{Origin{"h", "o", 1}}};
  CreateConfigurationRequestBody secret = Body();
  secret.MultiCDNSettings = MultiCDNSettings{
      VRAQ{}, std::vector<CDN>{CDN{std::vector<CDNAuthKey>{{"k", "", "", std::string(23, 's')}}, "x", true, false, {}}},
      Larkflows{}, false, std::vector<Origin>{Origin{"h", "o", 1}}};
  const std::vector<apitest::Invalid<Parvex>> cases = {
      {"get", [](Parvex& c) { return Drop(c.GetConfiguration(Bg(), {0})); },
       "get configuration: struct validation: ConfigID: cannot be blank"},
      {"blank body", create({}),
       "create configuration: struct validation: Body: {\n\tComments: cannot be blank\n\tConfigName: cannot be blank\n\t"
       "ContractID: cannot be blank\n\tLocations: cannot be blank\n\tPropertyIDs: cannot be blank\n}"},
      {"capacity and threshold", create(capacity),
       "create configuration: struct validation: Body: {\n\tCapacityAlertsThreshold: value '101' is invalid. Must be "
       "between 50 and 100\n\tLocations[0]: {\n\t\tCapacity: {\n\t\t\tUnit: value 'PB' is invalid. Must be one of: "
       "'GB', 'TB'\n\t\t\tValue: cannot be blank\n\t\t}\n\t\tComments: cannot be blank\n\t}\n\tLocations[1]: {\n"
       "\t\tCapacity: {\n\t\t\tValue: must be no greater than 10000000000\n\t\t}\n\t}\n}"},
      {"threshold low", create(low),
       "create configuration: struct validation: Body: {\n\tCapacityAlertsThreshold: must be no less than 50\n}"},
      {"multi-CDN settings", create(multi),
       "create configuration: struct validation: Body: {\n\tMultiCDNSettings: {\n\t\tCDNs: at least one "
       "authentication method is required for CDN. Either IP ACL or header authentication must be enabled\n\t\t"
       "Larkflows: {\n\t\t\tSamplingRate: value '101' is invalid. Must be between 1 and 100\n\t\t}\n\t\t"
       "Origins[0]: {\n\t\t\tHostname: cannot be blank\n\t\t\tPropertyID: cannot be blank\n\t\t}\n\t\tVRAQ: {\n"
       "\t\t\tConditionalSamplingFrequency: cannot be blank\n\t\t\tForwardType: value 'SIDEWAYS' is invalid. Must be "
       "one of: 'ORIGIN_ONLY', 'MIDGRESS_ONLY', 'ORIGIN_AND_MIDGRESS'\n\t\t\tRequestType: cannot be blank\n\t\t\t"
       "SamplingFrequency: cannot be blank\n\t\t}\n\t}\n}"},
      {"empty CDN list", create(empty_cdns),
       "create configuration: struct validation: Body: {\n\tMultiCDNSettings: {\n\t\tCDNs: at least one of CDNs must "
       "be enabled\n\t}\n}"},
      {"secret length", create(secret),
       "create configuration: struct validation: Body: {\n\tMultiCDNSettings: {\n\t\tCDNs[0]: {\n\t\t\t"
       "CDNAuthKeys[0]: {\n\t\t\t\tSecret: the length must be exactly 24\n\t\t\t}\n\t\t}\n\t}\n}"},
      {"update", [](Parvex& c) { return Drop(c.UpdateConfiguration(Bg(), {0, false, {}})); },
       "update configuration: struct validation: Body: {\n\tComments: cannot be blank\n\tLocations: cannot be blank\n\t"
       "PropertyIDs: cannot be blank\n}\nConfigID: cannot be blank"},
      {"activate", [](Parvex& c) { return c.ActivateConfiguration(Bg(), {}); },
       "activate configuration: struct validation: ConfigurationIDs: cannot be blank"},
      {"auth keys", [](Parvex& c) { return Drop(c.ListAuthKeys(Bg(), {})); },
       "list auth keys: struct validation: CDNCode: cannot be blank\nContractID: cannot be blank"},
      {"origins", [](Parvex& c) { return Drop(c.ListOrigins(Bg(), {})); },
       "list origins: struct validation: ContractID: cannot be blank\nGroupID: cannot be blank\nPropertyID: cannot be "
       "blank"},
  };
  apitest::ExpectEachInvalid(apitest::Rows(cases, Client), ErrStructValidation);
}

TEST(ParvexTest, SentinelsMatchByTheBodysStatusAndType) {
  Platform p;
  p.fp.Expect("GET", "/parvex/v1/configurations/1")
      .Reply(404, R"({"type":"/parvex/error-types/not-found","status":404,"title":"Not Found"})");
  p.fp.Expect("GET", "/parvex/v1/configurations/2").Reply(404, R"({"type":"/parvex/error-types/not-found"})");
  p.fp.Expect("DELETE", "/parvex/v1/configurations/3")
      .Reply(403, R"({"type":"/parvex/error-types/forbidden","status":403})");
  p.fp.Expect("GET", "/parvex/v1/configurations/4").Reply(tivrak::testing::fakeplatform::Reply(502, "<b>x&amp;y</b>", {}, "text/html"));
  auto client = Client(p.session);
  EXPECT_TRUE(Is(client->GetConfiguration(Bg(), {1}).error(), ErrConfigurationNotFound));
  EXPECT_FALSE(Is(client->GetConfiguration(Bg(), {2}).error(), ErrConfigurationNotFound)) << "no status in the body";
  Status refused = client->DeleteConfiguration(Bg(), {3});
  EXPECT_TRUE(Is(refused.error(), ErrDeletionNotAllowed));
  EXPECT_FALSE(Is(refused.error(), ErrConfigurationNotFound));
  auto html = client->GetConfiguration(Bg(), {4});
  const Error* rec = As<Error>(html.error());
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->Status, 502);
  EXPECT_EQ(rec->Title, "Failed to unmarshal error body. Parvex API failed. Check details for more information.");
  EXPECT_EQ(rec->Detail, "<b>x&y</b>");

  Error a;
  a.Status = 500;
  a.Detail = "d";
  Error other = a;
  other.Status = 501;
  apitest::ExpectMatchesItsEqualsOnly(a, a, {other});
  EXPECT_EQ(a.Message().rfind("API error: \n{\n\t\"instance\": \"\",\n\t\"status\": 500,", 0), 0u) << a.Message();
}

}  // namespace
}  // namespace tivrak::apiclient::parvex
