#include "apiclient/cloudaccess/cloudaccess.h"

#include <gtest/gtest.h>

#include <functional>

#include "apiclient/session/session.h"
#include "testing/apitest/apitest.h"

namespace tivrak::apiclient::cloudaccess {
namespace {

namespace apitest = tivrak::testing::apitest;
using apitest::Bg;
using apitest::Drop;
using apitest::Encoded;
using apitest::Platform;

using Case = apitest::Operation<CloudAccess>;

constexpr const char* kVersion =
    R"({"accessKeyUid":7,"cloudAccessKeyId":"AKID","createdBy":"me","createdTime":"2024-01-02T03:04:05Z",)"
    R"("deploymentStatus":"ACTIVE","version":2,"versionGuid":"g-2"})";
constexpr const char* kKeyBody =
    R"({"accessKeyUid":7,"accessKeyName":"k","authenticationMethod":"AWS4_HMAC_SHA256",)"
    R"("networkConfiguration":{"additionalCdn":"CHINA_CDN","securityNetwork":"ENHANCED_TLS"},"latestVersion":2,)"
    R"("groups":[{"contractIds":["C-1"],"groupId":11,"groupName":"g"}],"createdBy":"me",)"
    R"("createdTime":"2024-01-02T03:04:05.5Z","note":"n"})";

CreateAccessKeyRequest CreateRequest(std::string method = "AWS4_HMAC_SHA256") {
  return {"k", std::move(method), "C-1", {"AKID", "secret"}, 11, {std::nullopt, "STANDARD_TLS"}};
}

std::vector<Case> Cases() {
  return {
      {"CreateAccessKey", [](CloudAccess& c) { return Encoded(c.CreateAccessKey(Bg(), CreateRequest())); }, "POST",
       "/quessar/v1/access-keys", "",
       R"({"accessKeyName":"k","authenticationMethod":"AWS4_HMAC_SHA256","contractId":"C-1",)"
       R"("credentials":{"cloudAccessKeyId":"AKID","cloudSecretAccessKey":"secret"},"groupId":11,)"
       R"("networkConfiguration":{"securityNetwork":"STANDARD_TLS"}})",
       202, R"({"requestId":5,"retryAfter":1500})", "", &ErrCreateAccessKey},
      {"CreateAccessKeyVersion",
       [](CloudAccess& c) { return Encoded(c.CreateAccessKeyVersion(Bg(), {7, {"", "s2"}})); }, "POST",
       "/quessar/v1/access-keys/7/versions", "", R"({"cloudSecretAccessKey":"s2"})", 202,
       R"({"requestId":6,"retryAfter":0})", "", &ErrCreateAccessKeyVersion},
      {"DeleteAccessKey", [](CloudAccess& c) { return Encoded(c.DeleteAccessKey(Bg(), {7})); }, "DELETE",
       "/quessar/v1/access-keys/7", "", "", 204, "", "", &ErrDeleteAccessKey},
      {"DeleteAccessKeyVersion", [](CloudAccess& c) { return Encoded(c.DeleteAccessKeyVersion(Bg(), {7, 2})); },
       "DELETE", "/quessar/v1/access-keys/7/versions/2", "", "", 202,
       R"({"accessKeyUid":7,"createdBy":"me","createdTime":"2024-01-02T03:04:05Z","deploymentStatus":"PENDING_DELETION","version":2,"versionGuid":"g-2"})",
       "", &ErrDeleteAccessKeyVersion},
      {"GetAccessKey", [](CloudAccess& c) { return Encoded(c.GetAccessKey(Bg(), {7})); }, "GET",
       "/quessar/v1/access-keys/7", "", "", 200, kKeyBody, "", &ErrGetAccessKey},
      {"GetAccessKeyStatus", [](CloudAccess& c) { return Encoded(c.GetAccessKeyStatus(Bg(), {5})); }, "GET",
       "/quessar/v1/access-key-create-requests/5", "", "", 200,
       R"({"accessKey":{"accessKeyUid":7,"link":"/k/7"},"accessKeyVersion":{"accessKeyUid":7,"link":"/v/1","version":1},)"
       R"("processingStatus":"DONE","request":{"accessKeyName":"k","authenticationMethod":"QELT","contractId":"C-1",)"
       R"("groupId":11,"networkConfiguration":{"securityNetwork":"STANDARD_TLS"}},"requestDate":"2024-01-02T03:04:05Z",)"
       R"("requestId":5,"requestedBy":"me"})",
       "", &ErrGetAccessKeyStatus},
      {"GetAccessKeyVersion", [](CloudAccess& c) { return Encoded(c.GetAccessKeyVersion(Bg(), {7, 2})); }, "GET",
       "/quessar/v1/access-keys/7/versions/2", "", "", 200, kVersion, "", &ErrGetAccessKeyVersion},
      {"GetAccessKeyVersionAssociations",
       [](CloudAccess& c) { return Encoded(c.GetAccessKeyVersionAssociations(Bg(), {7, 2})); }, "GET",
       "/quessar/v1/access-keys/7/versions/2/associations", "", "", 200,
       R"({"accessKeyUid":7,"version":2,"associations":[{"properties":[{"propertyId":"prp_1","propertyName":"p",)"
       R"("stagingVersion":3}],"environments":[{"workspaceName":"w","workspaceDisplayName":"W","environmentName":"e",)"
       R"("environmentDisplayName":"E","productionVersion":4}]}]})",
       "", &ErrGetAccessKeyVersionAssociations},
      {"GetAccessKeyStatusVersion",
       [](CloudAccess& c) { return Encoded(c.GetAccessKeyVersionStatus(Bg(), {6})); }, "GET",
       "/quessar/v1/access-key-version-create-requests/6", "", "", 200,
       R"({"accessKeyVersion":{"accessKeyUid":7,"link":"/v/2","version":2},"processingStatus":"IN_PROGRESS",)"
       R"("requestDate":"2024-01-02T03:04:05Z","requestedBy":"me"})",
       "", &ErrGetAccessKeyVersionStatus},
      {"GetAsyncPropertiesLookupID",
       [](CloudAccess& c) { return Encoded(c.GetAsyncPropertiesLookupID(Bg(), {7, 2})); }, "GET",
       "/quessar/v1/access-keys/7/versions/2/property-lookup-id", "", "", 202, R"({"lookupId":9,"retryAfter":100})",
       "", &ErrGetAsyncPropertiesLookupID},
      {"ListAccessKeyVersions", [](CloudAccess& c) { return Encoded(c.ListAccessKeyVersions(Bg(), {7})); }, "GET",
       "/quessar/v1/access-keys/7/versions", "", "", 200, std::string(R"({"accessKeyVersions":[)") + kVersion + "]}",
       "", &ErrListAccessKeyVersions},
      {"ListAccessKeys", [](CloudAccess& c) { return Encoded(c.ListAccessKeys(Bg(), {"g 1"})); }, "GET",
       "/quessar/v1/access-keys", "versionGuid=g+1", "", 200, std::string(R"({"accessKeys":[)") + kKeyBody + "]}",
       "", &ErrListAccessKeys},
      {"LookupProperties", [](CloudAccess& c) { return Encoded(c.LookupProperties(Bg(), {7, 2})); }, "GET",
       "/quessar/v1/access-keys/7/versions/2/properties", "", "", 200,
       R"({"properties":[{"accessKeyUid":7,"version":2,"propertyId":"prp_1","propertyName":"p","productionVersion":5}]})",
       "", &ErrLookupProperties},
      {"PerformAsyncPropertiesLookup",
       [](CloudAccess& c) { return Encoded(c.PerformAsyncPropertiesLookup(Bg(), {9})); }, "GET",
       "/quessar/v1/property-lookups/9", "", "", 200, R"({"lookupId":9,"lookupStatus":"COMPLETE","properties":[]})", "",
       &ErrPerformAsyncPropertiesLookup},
      {"UpdateAccessKey", [](CloudAccess& c) { return Encoded(c.UpdateAccessKey(Bg(), {{"renamed"}, {7}})); }, "PUT",
       "/quessar/v1/access-keys/7", "", R"({"accessKeyName":"renamed"})", 200,
       R"({"accessKeyUid":7,"accessKeyName":"renamed"})", "", &ErrUpdateAccessKey},
  };
}

bool KeyStyle(const std::string& name) {
  for (const char* n : {"CreateAccessKey", "GetAccessKeyStatus", "GetAccessKey", "ListAccessKeys", "UpdateAccessKey",
                        "DeleteAccessKey"}) {
    if (name == n) return true;
  }
  return false;
}

TEST(CloudAccessTest, EachOperationSendsItsRequestAndDecodesItsAnswer) {
  apitest::ExpectEachOperation(apitest::Rows(Cases(), Client));
}

// The key operations return the API error itself; the version operations wrap it in their value.
TEST(CloudAccessTest, AnyOtherStatusIsTheErrorRecord) {
  apitest::ExpectEachUnexpectedStatus(
      apitest::Rows(Cases(), Client), ErrStructValidation,
      R"({"type":"/quessar/error-types/x","title":"Not here","status":500,"detail":"d","version":0})",
      [](const apitest::Row& c, const apitest::Refusal& r, const tivrak::Error& err) {
        const Error* rec = As<Error>(err);
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(rec->Status, r.status) << "the HTTP status replaces the body's";
        if (r.problem) {
          EXPECT_EQ(rec->Title, "Not here");
        }
        if (KeyStyle(c.name)) {
          EXPECT_EQ(err.Record<Error>(), rec) << "not wrapped";
        } else {
          EXPECT_TRUE(Is(err, *c.sentinel));
          EXPECT_EQ(err.Message(), c.sentinel->Message() + ": " + rec->Message());
        }
      });
}

TEST(CloudAccessTest, TransportFailuresAreWordedByStyle) {
  Platform p;
  p.AnswerAll(200, "not json");
  auto client = Client(p.session);
  Result<GetAccessKeyResponse> key = client->GetAccessKey(Bg(), {7});
  ASSERT_FALSE(key.ok());
  EXPECT_EQ(key.error().Message().rfind("GetAccessKey request failed: ", 0), 0u) << key.error();
  EXPECT_TRUE(Is(key.error(), session::ErrUnmarshalingOutput));
  Result<GetAccessKeyVersionResponse> version = client->GetAccessKeyVersion(Bg(), {7, 1});
  ASSERT_FALSE(version.ok());
  EXPECT_EQ(version.error().Message().rfind("get access key version: request failed: ", 0), 0u) << version.error();
  EXPECT_TRUE(Is(version.error(), ErrGetAccessKeyVersion));
}

TEST(CloudAccessTest, CreateReadsTheLocationHeader) {
  Platform p;
  p.fp.Expect("POST", "/quessar/v1/access-keys")
      .Reply(tivrak::testing::fakeplatform::Reply(202, R"({"requestId":5,"retryAfter":10})",
                                                  {{"Location", "/quessar/v1/access-key-create-requests/5"}}))
      .Times(1);
  p.fp.Expect("POST", "/quessar/v1/access-keys").Reply(202, R"({"requestId":6})");
  auto client = Client(p.session);
  auto with = client->CreateAccessKey(Bg(), CreateRequest());
  ASSERT_TRUE(with.ok()) << with.error();
  EXPECT_EQ(with->Location, "/quessar/v1/access-key-create-requests/5");
  EXPECT_EQ(with->RetryAfter, 10);
  auto without = client->CreateAccessKey(Bg(), CreateRequest());
  ASSERT_TRUE(without.ok()) << without.error();
  EXPECT_EQ(without->Location, "");
}

TEST(CloudAccessTest, InvalidRequestsFailBeforeSending) {
  auto create = [](CreateAccessKeyRequest r) {
    return [r](CloudAccess& c) { return Drop(c.CreateAccessKey(Bg(), r)); };
  };
  CreateAccessKeyRequest qelt_long = CreateRequest("QELT");
  qelt_long.Credentials = {"123456789", std::string(31, 's')};
  CreateAccessKeyRequest cdn = CreateRequest("KOVRAD_CLOUDINARY");
  cdn.Credentials.CloudAccessKeyID = "";
  cdn.NetworkConfiguration.AdditionalCDN = CDNType("");
  CreateAccessKeyRequest blank;
  CreateAccessKeyRequest lower = CreateRequest("aws4_hmac_sha256");
  lower.GroupID = 0;
  const std::vector<apitest::Invalid<CloudAccess>> cases = {
      {"QELT lengths", create(qelt_long),
       "create an access key: struct validation: CloudAccessKeyID: the length must be between 1 and 8\n"
       "CloudSecretAccessKey: the length must be between 32 and 64"},
      {"additional CDN without key ID", create(cdn), "create an access key: struct validation: AdditionalCDN: must be blank"},
      {"blank", create(blank),
       "create an access key: struct validation: AccessKeyName: cannot be blank\nAuthenticationMethod: cannot be blank\n"
       "CloudAccessKeyID: cannot be blank\nCloudSecretAccessKey: cannot be blank\nContractID: cannot be blank\n"
       "GroupID: cannot be blank\nSecurityNetwork: cannot be blank"},
      {"method case and group 0", create(lower),
       "create an access key: struct validation: AuthenticationMethod: must be a valid value\nGroupID: cannot be blank"},
      {"key 0", [](CloudAccess& c) { return Drop(c.GetAccessKey(Bg(), {0})); },
       "get an access key: struct validation: AccessKeyUID: cannot be blank"},
      {"rename: key first", [](CloudAccess& c) { return Drop(c.UpdateAccessKey(Bg(), {{""}, {0}})); },
       "update an access key: struct validation: AccessKeyUID: cannot be blank"},
      {"rename: name length", [](CloudAccess& c) { return Drop(c.UpdateAccessKey(Bg(), {{std::string(51, 'n')}, {7}})); },
       "update an access key: struct validation: AccessKeyName: the length must be between 1 and 50"},
      {"version body", [](CloudAccess& c) { return Drop(c.CreateAccessKeyVersion(Bg(), {0, {"id", ""}})); },
       "create access key version: struct validation: AccessKeyUID: cannot be blank\n"
       "Body: CloudSecretAccessKey: cannot be blank"},
      {"version numbers", [](CloudAccess& c) { return Drop(c.DeleteAccessKeyVersion(Bg(), {0, 0})); },
       "delete access key version: struct validation: AccessKeyUID: cannot be blank\nVersion: cannot be blank"},
      {"status request", [](CloudAccess& c) { return Drop(c.GetAccessKeyVersionStatus(Bg(), {0})); },
       "get the status of an access key version: struct validation: RequestID: cannot be blank"},
      {"lookup", [](CloudAccess& c) { return Drop(c.PerformAsyncPropertiesLookup(Bg(), {0})); },
       "perform async lookup properties: struct validation: LookupID: cannot be blank"},
  };
  apitest::ExpectEachInvalid(apitest::Rows(cases, Client), ErrStructValidation);
}

TEST(CloudAccessTest, CreateRuleBoundaries) {
  Platform p;
  p.AnswerAll(202, R"({"requestId":1})");
  auto client = Client(p.session);
  CreateAccessKeyRequest qelt = CreateRequest("QELT");
  qelt.Credentials = {"12345678", std::string(64, 's')};
  EXPECT_TRUE(client->CreateAccessKey(Bg(), qelt).ok());
  CreateAccessKeyRequest queue = CreateRequest("ZEVLO_QUEUE_IT");
  queue.Credentials.CloudAccessKeyID = "";
  queue.GroupID = -1;
  queue.NetworkConfiguration.SecurityNetwork = "OTHER";  // left to the API
  EXPECT_TRUE(client->CreateAccessKey(Bg(), queue).ok());
  EXPECT_EQ(p.fp.LastRequest().body.find("cloudAccessKeyId"), std::string::npos);
}

TEST(CloudAccessTest, AnEmptyVersionGUIDSendsNoQuery) {
  Platform p;
  p.fp.Expect("GET", "/quessar/v1/access-keys").WithQuery("").Reply(200, R"({"accessKeys":[]})");
  auto listed = Client(p.session)->ListAccessKeys(Bg(), {});
  ASSERT_TRUE(listed.ok()) << listed.error();
  EXPECT_TRUE(listed->AccessKeys.empty());
}

TEST(CloudAccessTest, NotFoundMatchesOnlyTheKeyType) {
  Platform p;
  p.fp.Expect("GET", "/quessar/v1/access-keys/7")
      .Reply(404, R"({"type":"/quessar/error-types/access-key-does-not-exist","title":"Not Found","status":404})");
  p.fp.Expect("GET", "/quessar/v1/access-keys/7/versions/1")
      .Reply(404, R"({"type":"/quessar/error-types/access-key-does-not-exist","title":"Not Found","status":404})");
  p.fp.Expect("GET", "/quessar/v1/access-keys/8").Reply(404, R"({"type":"/quessar/error-types/other","status":404})");
  auto client = Client(p.session);
  EXPECT_TRUE(Is(client->GetAccessKey(Bg(), {7}).error(), ErrAccessKeyNotFound));
  EXPECT_TRUE(Is(client->GetAccessKeyVersion(Bg(), {7, 1}).error(), ErrAccessKeyNotFound)) << "also wrapped";
  EXPECT_FALSE(Is(client->GetAccessKey(Bg(), {8}).error(), ErrAccessKeyNotFound));
}

TEST(CloudAccessTest, ErrorRecordTextAndMatching) {
  Platform p;
  p.fp.Expect("GET", "/quessar/v1/access-keys/7")
      .Reply(tivrak::testing::fakeplatform::Reply(502, "<b>AT&amp;T</b>", {}, "text/html"));
  auto got = Client(p.session)->GetAccessKey(Bg(), {7});
  ASSERT_FALSE(got.ok());
  const Error* rec = As<Error>(got.error());
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->Status, 502);
  EXPECT_EQ(rec->Title, "Failed to unmarshal error body. Quessar API failed. Check details for more information.");
  EXPECT_EQ(rec->Detail, "<b>AT&T</b>");

  Error a;
  a.Status = 404;
  a.Title = "t";
  EXPECT_EQ(a.Message(), "API error: \n{\n\t\"type\": \"\",\n\t\"title\": \"t\",\n\t\"detail\": \"\",\n\t"
                         "\"instance\": \"\",\n\t\"status\": 404,\n\t\"version\": 0\n}");
  Error other_status = a;
  other_status.Status = 500;
  Error other_text = a;
  other_text.AccessKeyUID = 3;
  apitest::ExpectMatchesItsEqualsOnly(a, a, {other_status, other_text});
}

}  // namespace
}  // namespace tivrak::apiclient::cloudaccess
