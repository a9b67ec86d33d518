#include "apiclient/apidefinitions/apidefinitions.h"

#include <gtest/gtest.h>

#include "testing/apitest/apitest.h"

namespace tivrak::apiclient::apidefinitions {
namespace {

namespace apitest = tivrak::testing::apitest;
using apitest::Bg;
using apitest::Drop;
using apitest::Encoded;
using apitest::Platform;
using tivrak::testing::fakeplatform::Reply;

using Case = apitest::Operation<APIDefinitions>;

const std::string kEndpoint =
    R"({"apiEndPointId":7,"apiEndPointName":"pets","basePath":"/v1","contractId":"C-1","groupId":5,)"
    R"("versionNumber":2,"stagingVersion":{"versionNumber":2,"status":"ACTIVE"},)"
    R"("productionVersion":{"versionNumber":null,"status":null},"apiEndPointHosts":["a.example.com"]})";
const std::string kVersion =
    R"({"contractId":"C-1","groupId":5,"apiEndPointId":7,"versionNumber":3,"apiEndPointName":"pets",)"
    R"("apiEndPointHosts":["a.example.com"],"lockVersion":4,"locked":true,)"
    R"("apiResources":[{"apiResourceName":"r","resourcePath":"/r","apiResourceId":11}]})";

UpdateEndpointVersionRequest UpdateReq() {
  UpdateEndpointVersionRequest r;
  r.APIEndpointID = 7;
  r.VersionNumber = 3;
  r.Body.APIEndpointID = 7;
  r.Body.VersionNumber = 3;
  r.Body.APIEndpointName = "pets";
  r.Body.ContractID = "C-1";
  r.Body.GroupID = 5;
  r.Body.APIEndpointHosts = {"a.example.com"};
  r.Body.LockVersion = 4;
  return r;
}

RegisterEndpointRequest RegisterReq() {
  RegisterEndpointRequest r;
  r.APIEndpointName = "pets";
  r.APIEndpointHosts = {"a.example.com"};
  r.ContractID = "C-1";
  r.GroupID = 5;
  return r;
}

ActivateVersionRequest ActivateReq() {
  ActivateVersionRequest r;
  r.APIEndpointID = 7;
  r.VersionNumber = 3;
  r.Body.Networks = {kStaging};
  r.Body.Notes = "n";
  r.Body.NotificationRecipients = {"a@example.com"};
  return r;
}

std::vector<Case> Cases() {
  const std::string activation = R"({"networks":["STAGING"],"notes":"n","notificationRecipients":["a@example.com"]})";
  return {
      {"ActivateVersion", [](APIDefinitions& c) { return Encoded(c.ActivateVersion(Bg(), ActivateReq())); }, "POST",
       "/api-definitions/v2/endpoints/7/versions/3/activate", "", activation, 200, activation,
       R"({"Networks":["STAGING"],"Notes":"n","NotificationRecipients":["a@example.com"]})", &ErrActivateVersion},
      {"CloneEndpointVersion", [](APIDefinitions& c) { return Encoded(c.CloneEndpointVersion(Bg(), {2, 7})); },
       "POST", "/api-definitions/v2/endpoints/7/versions/2/cloneVersion", "", "", 200, kVersion, "",
       &ErrCloneEndpointVersion},
      {"DeactivateVersion", [](APIDefinitions& c) { return Encoded(c.DeactivateVersion(Bg(), ActivateReq())); },
       "POST", "/api-definitions/v2/endpoints/7/versions/3/deactivate", "", activation, 200, activation,
       R"({"Networks":["STAGING"],"Notes":"n","NotificationRecipients":["a@example.com"]})", &ErrDeactivateVersion},
      {"DeleteEndpoint", [](APIDefinitions& c) { return Encoded(c.DeleteEndpoint(Bg(), {7})); }, "DELETE",
       "/api-definitions/v2/endpoints/7", "", "", 204, "", "", &ErrDeleteEndpoint, 200},
      {"DeleteEndpointVersion", [](APIDefinitions& c) { return Encoded(c.DeleteEndpointVersion(Bg(), {3, 7})); },
       "DELETE", "/api-definitions/v2/endpoints/7/versions/3", "", "", 204, "", "", &ErrDeleteEndpointVersion, 200},
      {"GetEndpoint", [](APIDefinitions& c) { return Encoded(c.GetEndpoint(Bg(), {7})); }, "GET",
       "/api-definitions/v2/endpoints/7", "", "", 200, kEndpoint, "", &ErrGetEndpoint},
      {"GetEndpointVersion", [](APIDefinitions& c) { return Encoded(c.GetEndpointVersion(Bg(), {3, 7})); }, "GET",
       "/api-definitions/v2/endpoints/7/versions/3/resources-detail", "", "", 200, kVersion, "",
       &ErrGetEndpointVersion},
      {"HideEndpoint", [](APIDefinitions& c) { return Encoded(c.HideEndpoint(Bg(), {7})); }, "POST",
       "/api-definitions/v2/endpoints/7/hide", "", "", 200, kEndpoint, "", &ErrHideEndpoint},
      {"ListEndpointVersions",
       [](APIDefinitions& c) {
         ListEndpointVersionsRequest r;
         r.APIEndpointID = 7;
         r.Page = 2;
         r.PageSize = 50;
         r.SortBy = ListEndpointVersionSortType{"versionNumber"};
         return Encoded(c.ListEndpointVersions(Bg(), r));
       },
       "GET", "/api-definitions/v2/endpoints/7/versions", "page=2&pageSize=50&sortBy=versionNumber", "", 200,
       R"({"totalSize":2,"apiVersions":[{"versionNumber":1,"isVersionLocked":true,"stagingStatus":"ACTIVE"},)"
       R"({"versionNumber":2,"isVersionLocked":false}]})",
       "", &ErrListEndpointVersions},
      {"ListEndpoints",
       [](APIDefinitions& c) {
         ListEndpointsRequest r;
         r.Page = -3;
         r.Contains = "pet s";
         r.GroupID = 5;
         return Encoded(c.ListEndpoints(Bg(), r));
       },
       "GET", "/api-definitions/v2/endpoints", "contains=pet+s&groupId=5&page=1&pageSize=25", "", 200,
       R"({"totalSize":1,"page":1,"pageSize":25,"apiEndPoints":[)" + kEndpoint + "]}", "", &ErrListEndpoints},
      {"ListUserEntitlements", [](APIDefinitions& c) { return Encoded(c.ListUserEntitlements(Bg())); }, "GET",
       "/api-definitions/v2/endpoints/user-entitlements", "", "", 200, R"(["READ","WRITE"])", "",
       &ErrListUserEntitlements},
      {"RegisterEndpoint", [](APIDefinitions& c) { return Encoded(c.RegisterEndpoint(Bg(), RegisterReq())); },
       "POST", "/api-definitions/v2/endpoints", "",
       R"({"apiEndPointName":"pets","apiEndPointHosts":["a.example.com"],"contractId":"C-1","groupId":5})", 201,
       kEndpoint, "", &ErrRegisterEndpoint},
      {"RegisterEndpointFromFile",
       [](APIDefinitions& c) {
         RegisterEndpointFromFileRequest r{"C-1", 5, "e30=", ImportFileFormat{"swagger"},
                                           ImportFileSource{"BODY_BASE64"}, std::nullopt, std::nullopt};
         return Encoded(c.RegisterEndpointFromFile(Bg(), r));
       },
       "POST", "/api-definitions/v2/endpoints/files", "",
       R"({"contractId":"C-1","groupId":5,"importFileContent":"e30=","importFileFormat":"swagger",)"
       R"("importFileSource":"BODY_BASE64"})",
       201, kEndpoint, "", &ErrRegisterEndpointFromFile},
      {"Search operations", [](APIDefinitions& c) { return Encoded(c.SearchResourceOperations(Bg())); }, "GET",
       "/api-definitions/v2/search-operations", "", "", 200,
       R"({"apiEndPoints":[{"apiEndPointId":7,"productionVersion":{"versionNumber":2}}],)"
       R"("operations":[{"apiEndPointId":7,"apiResourceLogicId":3,"metadata":{"isActive":true},"operationId":"o"}],)"
       R"("resources":[{"apiResourceLogicId":3,"resourcePath":"/r","apiResourceName":"r"}]})",
       "", &ErrSearchResourceOperations},
      {"ShowEndpoint", [](APIDefinitions& c) { return Encoded(c.ShowEndpoint(Bg(), {7})); }, "POST",
       "/api-definitions/v2/endpoints/7/show", "", "", 200, kEndpoint, "", &ErrShowEndpoint},
      {"UpdateEndpointVersion", [](APIDefinitions& c) { return Encoded(c.UpdateEndpointVersion(Bg(), UpdateReq())); },
       "PUT", "/api-definitions/v2/endpoints/7/versions/3", "",
       R"({"securityScheme":null,"contractId":"C-1","groupId":5,"apiEndPointId":7,"apiEndPointVersion":null,)"
       R"("versionNumber":3,"apiEndPointName":"pets","description":null,"apiEndPointScheme":null,)"
       R"("apiEndPointHosts":["a.example.com"],"apiCategoryIds":null,"lockVersion":4,)"
       R"("matchPathSegmentParam":false,"isGraphQL":false,"graphQL":false})",
       200, kVersion, "", &ErrUpdateEndpointVersion},
      {"VerifyVersion",
       [](APIDefinitions& c) {
         VerifyVersionRequest r{3, 7, {{kProduction}}};
         return Encoded(c.VerifyVersion(Bg(), r));
       },
       "POST", "/api-definitions/v2/endpoints/7/versions/3/activate/verify", "", R"({"networks":["PRODUCTION"]})",
       200, R"([{"detail":"d1","severity":"ERROR"},{"detail":"d2","severity":"WARNING"}])", "", &ErrVerifyVersion},
  };
}

TEST(APIDefinitionsTest, EachOperationSendsItsRequestAndDecodesItsAnswer) {
  apitest::ExpectEachOperation(apitest::Rows(Cases(), Client));
}

TEST(APIDefinitionsTest, AnyOtherStatusIsTheErrorRecord) {
  apitest::ExpectEachUnexpectedStatus(
      apitest::Rows(Cases(), Client), ErrStructValidation,
      R"({"type":"/t","title":"Nope","detail":"no","status":400,"endpointId":7})",
      [](const apitest::Row& c, const apitest::Refusal& r, const tivrak::Error& err) {
        if (c.sentinel == &ErrRegisterEndpoint) {
          // The one operation that keeps the API error as text only.
          EXPECT_TRUE(Is(err, ErrRegisterEndpoint));
          EXPECT_EQ(As<Error>(err), nullptr);
          EXPECT_EQ(err.Message().rfind("register endpoint: API error: \n{", 0), 0u) << err;
          EXPECT_FALSE(Is(err, StatusError(r.status)));
        } else {
          const Error* rec = As<Error>(err);
          ASSERT_NE(rec, nullptr);
          EXPECT_EQ(rec->Status, r.status) << "the HTTP status replaces the body's";
          if (r.problem) {
            EXPECT_EQ(rec->Title, "Nope");
          }
          EXPECT_FALSE(Is(err, *c.sentinel));
          EXPECT_EQ(err.Message(), c.sentinel->Message() + ": " + rec->Message());
          EXPECT_EQ(Is(err, StatusError(404)), r.status == 404);
        }
      });
}

TEST(APIDefinitionsTest, InvalidRequestsFailBeforeSending) {
  const std::vector<apitest::Invalid<APIDefinitions>> cases = {
      {"list sort", [](APIDefinitions& c) {
         ListEndpointsRequest r;
         r.SortBy = ListEndpointSortType{"title"};
         return Drop(c.ListEndpoints(Bg(), r));
       },
       "list endpoints: struct validation: SortBy: value 'title' is not valid. Must be one of: 'name' or 'updateDate'"},
      {"get endpoint 0", [](APIDefinitions& c) { return Drop(c.GetEndpoint(Bg(), {0})); },
       "get endpoint: struct validation: APIEndpointID: cannot be blank"},
      {"delete endpoint 0", [](APIDefinitions& c) { return c.DeleteEndpoint(Bg(), {0}); },
       "delete endpoint: struct validation:\nAPIEndpointID: cannot be blank"},
      {"base path ends with a slash, no hosts",
       [](APIDefinitions& c) {
         auto r = RegisterReq();
         r.BasePath = "/v1/";
         r.APIEndpointHosts = {};
         return Drop(c.RegisterEndpoint(Bg(), r));
       },
       "register endpoint: struct validation: APIEndpointHosts: cannot be blank\nBasePath: basePath should not end "
       "with `/`"},
      {"positive security version 3",
       [](APIDefinitions& c) {
         auto r = RegisterReq();
         r.TivrakSecurityRestrictions.emplace().PositiveSecurityVersion = 3;
         return Drop(c.RegisterEndpoint(Bg(), r));
       },
       "register endpoint: struct validation: TivrakSecurityRestrictions: {\n\tPOSITIVE_SECURITY_VERSION: value 3 is "
       "not valid. Must be one of 1, 2\n}"},
      {"URL source with content",
       [](APIDefinitions& c) {
         RegisterEndpointFromFileRequest r{"C-1", 5, "", ImportFileFormat{"raml"}, ImportFileSource{"URL"},
                                           "https://example.com/api.raml", std::nullopt};
         return Drop(c.RegisterEndpointFromFile(Bg(), r));
       },
       "register endpoint from file: struct validation: ImportFileContent: must not be set when "
       "ImportFileSource=='URL'"},
      {"base64 source with a URL",
       [](APIDefinitions& c) {
         RegisterEndpointFromFileRequest r{"C-1", 5, "e30=", ImportFileFormat{"raml"}, ImportFileSource{"BODY_BASE64"},
                                           "https://example.com", std::nullopt};
         return Drop(c.RegisterEndpointFromFile(Bg(), r));
       },
       "register endpoint from file: struct validation: ImportURL: should not be set when "
       "ImportFileSource=='BODY_BASE64'"},
      {"URL source without a URL, bad URL",
       [](APIDefinitions& c) {
         RegisterEndpointFromFileRequest r{"C-1", 5, std::nullopt, ImportFileFormat{"raml"}, ImportFileSource{"URL"},
                                           std::nullopt, std::nullopt};
         return Drop(c.RegisterEndpointFromFile(Bg(), r));
       },
       "register endpoint from file: struct validation: ImportURL: required field when ImportFileSource=='URL'"},
      {"not a URL",
       [](APIDefinitions& c) {
         RegisterEndpointFromFileRequest r{"C-1", 5, std::nullopt, ImportFileFormat{"raml"}, ImportFileSource{"URL"},
                                           "api.raml", std::nullopt};
         return Drop(c.RegisterEndpointFromFile(Bg(), r));
       },
       "register endpoint from file: struct validation: ImportURL: must be a valid URL when "
       "ImportFileSource=='URL'"},
      {"version 0", [](APIDefinitions& c) { return Drop(c.GetEndpointVersion(Bg(), {0, 7})); },
       "get endpoint version: struct validation: VersionNumber: cannot be blank"},
      {"activation body",
       [](APIDefinitions& c) {
         auto r = ActivateReq();
         r.Body.Networks = {NetworkType{"staging"}};
         r.Body.NotificationRecipients = {"nobody"};
         return Drop(c.ActivateVersion(Bg(), r));
       },
       "activate version: struct validation: Body: {\n\t0: value 'staging' is invalid. Must be one of: "
       "'STAGING', 'PRODUCTION' \n\t0: must be a valid email address\n}"},
      {"no networks",
       [](APIDefinitions& c) {
         auto r = ActivateReq();
         r.Body.Networks = {};
         return Drop(c.DeactivateVersion(Bg(), r));
       },
       "deactivate version: struct validation: Body: {\n\tNetworks: cannot be blank\n}"},
      {"version sort",
       [](APIDefinitions& c) {
         ListEndpointVersionsRequest r;
         r.APIEndpointID = 7;
         r.SortBy = ListEndpointVersionSortType{"name"};
         return Drop(c.ListEndpointVersions(Bg(), r));
       },
       "list endpoint versions: struct validation: SortBy: value 'name' is invalid. Must be one of: 'description', "
       "'versionNumber', 'updateDate', 'updatedBy', 'basedOn', 'stagingStatus', 'productionStatus'."},
      {"update body",
       [](APIDefinitions& c) {
         auto r = UpdateReq();
         r.Body.APIEndpointHosts = {};
         r.Body.ConsumeType = ConsumeType{"yaml"};
         return Drop(c.UpdateEndpointVersion(Bg(), r));
       },
       "update endpoint version: struct validation: Body: {\n\tAPIEndpointHosts: cannot be blank\n\tConsumeType: "
       "value 'yaml' in invalid. Must be one of: 'json', 'xml', 'json/xml', 'any', 'urlencoded', 'json/urlencoded', "
       "'xml/urlencoded', 'json/xml/urlencoded', 'none'\n}"},
  };
  apitest::ExpectEachInvalid(apitest::Rows(cases, Client), ErrStructValidation);
}

TEST(APIDefinitionsTest, Records) {
  // Flags of the restrictions are written as 1 and 0 and read only from those.
  TivrakSecurityRestrictions r;
  r.PositiveSecurityEnabled = RestrictionsBool{true};
  r.AllowUndefinedParams = RestrictionsBool{false};
  EXPECT_EQ(*json::Marshal(r), R"({"POSITIVE_SECURITY_ENABLED":1,"ALLOW_UNDEFINED_PARAMS":0})");
  TivrakSecurityRestrictions back;
  Status st = json::Unmarshal(R"({"POSITIVE_SECURITY_ENABLED":true})", back);
  ASSERT_FALSE(st.ok());
  EXPECT_NE(st.error().Message().find("boolean unmarshal error: invalid input true"), std::string::npos) << st.error();
  ASSERT_TRUE(json::Unmarshal(R"({"POSITIVE_SECURITY_ENABLED":1,"ALLOW_UNDEFINED_PARAMS":null})", back).ok());
  EXPECT_TRUE(back.PositiveSecurityEnabled->value);
  EXPECT_FALSE(back.AllowUndefinedParams.has_value());

  VersionState s;
  EXPECT_FALSE(s.IsActive());
  s.Status = "active";
  EXPECT_FALSE(s.IsActive());
  s.Status = "ACTIVE";
  EXPECT_TRUE(s.IsActive());

  // Empty notes and no recipients: networks only.
  EXPECT_EQ(*json::Marshal(ActivationRequestBody{{kStaging}, "", {}}), R"({"networks":["STAGING"]})");
  EXPECT_FALSE(MaxBodySize{""}.Validate().ok() == false);
  EXPECT_EQ(MaxBodySize{"SIZE_32K"}.Validate().error().Message(),
            "value 'SIZE_32K' is not valid. Must be one of: 'SIZE_6K', 'SIZE_8K', 'SIZE_12K', 'SIZE_16K', 'NO_LIMIT' or ");
}

TEST(APIDefinitionsTest, ErrorRecords) {
  Platform p;
  p.fp.Expect("GET", "/api-definitions/v2/endpoints/7").Reply(Reply(409, "not json", {}, "text/plain"));
  auto r = Client(p.session)->GetEndpoint(Bg(), {7});
  ASSERT_FALSE(r.ok());
  const Error* rec = As<Error>(r.error());
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->Title, "Failed to unmarshal error body");
  EXPECT_FALSE(rec->Detail.empty());
  EXPECT_EQ(rec->Status, 409);
  EXPECT_NE(p.lines.All().find("could not unmarshal API error"), std::string::npos);

  Error a;
  a.Title = "t";
  a.Status = 404;
  Error same = a;
  Error other_status = a;
  other_status.Status = 400;
  Error other_text = a;
  other_text.Detail = "d";
  apitest::ExpectMatchesItsEqualsOnly(a, same, {other_status, other_text});
  EXPECT_EQ(tivrak::Error::FromRecord(a).Message(), "API error: \n{\n\t\"type\": \"\",\n\t\"title\": \"t\",\n\t"
                                                    "\"detail\": \"\",\n\t\"status\": 404\n}");
}

}  // namespace
}  // namespace tivrak::apiclient::apidefinitions
