/*
 * Tests the keystore client against a fake platform that records requests and plays back canned
 * answers. One table of operations drives both the success test and the unexpected-status test, so
 * a new operation needs a row there and, if it returns its record bare, an entry in kVersionOps.
 * Further tables cover optional parameters and requests refused before sending, and single tests
 * cover empty, unparsable and HTML answers. Expected bodies and messages are compared as exact
 * text, so key order and punctuation count.
 */
#include "apiclient/mtlskeystore/mtlskeystore.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "apiclient/session/session.h"
#include "testing/apitest/apitest.h"

namespace tivrak::apiclient::mtlskeystore {
namespace {

namespace apitest = tivrak::testing::apitest;
namespace fakeplatform = tivrak::testing::fakeplatform;
using apitest::Bg;
using apitest::Drop;
using apitest::Encoded;
using apitest::Platform;
using apitest::Strings;

constexpr const char* kCertificate =
    R"({"certificateId":7,"certificateName":"origin-a","createdBy":"jdoe","createdDate":"2025-05-01T10:00:00Z",)"
    R"("geography":"CORE","keyAlgorithm":"RSA","notificationEmails":["ops@example.com"],)"
    R"("secureNetwork":"STANDARD_TLS","signer":"TIVRAK","subject":"/C=US/O=Tivrak/OU=A-1 C-1 42/CN=origin-a/"})";

// A version with its optional parts filled or null, embedded in the version listing's answer. The
// key "properties" is read into AssociatedProperties, and keySizeInBytes is a string here while
// the CA certificate listing has it as a number.
constexpr const char* kVersion =
    R"({"version":2,"versionGuid":"g-2","versionAlias":"CURRENT","certificateBlock":{"certificate":"PEM",)"
    R"("keyAlgorithm":"RSA","trustChain":"CHAIN"},"certificateSubmittedBy":"jdoe",)"
    R"("certificateSubmittedDate":"2025-05-02T10:00:00Z","createdBy":"jdoe","createdDate":"2025-05-01T10:00:00Z",)"
    R"("csrBlock":{"csr":"CSR","keyAlgorithm":"RSA"},"deleteRequestedDate":null,"expiryDate":"2026-05-01T10:00:00Z",)"
    R"("issuedDate":"2025-05-01T10:05:00Z","issuer":"Tivrak CA","keyAlgorithm":"RSA","ellipticCurve":null,)"
    R"("keySizeInBytes":"2048","scheduledDeleteDate":null,"signatureAlgorithm":"SHA256_WITH_RSA",)"
    R"("status":"DEPLOYED","subject":"/CN=origin-a/","validation":{"errors":null,"warnings":[{"message":"m",)"
    R"("reason":"r","type":"t"}]},"properties":[{"assetId":1,"groupId":42,"propertyName":"www",)"
    R"("propertyVersion":3}],"associations":{"properties":[],"environments":[{"workspaceDisplayName":null,)"
    R"("workspaceName":"ws","environmentDisplayName":"Prod","environmentName":"prod","environmentVersion":4}]}})";

// Holds addresses, not texts: membership is decided by which sentinel object a row points to. The
// sentinels are inline variables, so an address is the same in the whole program.
const std::set<const tivrak::Error*> kVersionOps = {&ErrListClientCertificateVersions, &ErrRotateClientCertificateVersion,
                                                    &ErrDeleteClientCertificateVersion,
                                                    &ErrUploadSignedClientCertificate};

using Case = apitest::Operation<MTLSKeystore>;

// A row gives the operation's label, the call, then the expected method, path, raw query and
// request body, followed by the status and body to answer with and the sentinel of the operation.
// The labels of the version rows differ in form from the plain method names because those
// operations have their own wording.
std::vector<Case> Cases() {
  // Spelled out instead of taken from the client, whose constant sits in an unnamed namespace, so
  // an accidental change of the base path makes the rows fail.
  const std::string base = "/mtls-origin-keystore/v1";
  return {
      {"CreateClientCertificate",
       [](MTLSKeystore& c) {
         // KeyAlgorithm, PreferredCA and Subject stay unset, and the expected body has no keys for
         // them. The test of optional members covers the opposite case.
         CreateClientCertificateRequest r;
         r.CertificateName = "origin-a";
         r.ContractID = "C-1";
         r.Geography = kGeographyCore;
         r.GroupID = 42;
         r.NotificationEmails = Strings({"ops@example.com"});
         r.SecureNetwork = kStandardTLS;
         r.Signer = kSignerTivrak;
         return Encoded(c.CreateClientCertificate(Bg(), r));
       },
       "POST", base + "/client-certificates", "",
       R"({"certificateName":"origin-a","contractId":"C-1","geography":"CORE","groupId":42,)"
       R"("notificationEmails":["ops@example.com"],"secureNetwork":"STANDARD_TLS","signer":"TIVRAK"})",
       201, kCertificate, "", &ErrCreateClientCertificate},
      {"Deleting client certificate version",
       [](MTLSKeystore& c) { return Encoded(c.DeleteClientCertificateVersion(Bg(), {7, 2})); }, "DELETE",
       base + "/client-certificates/7/versions/2", "", "", 202, R"({"message":"Deletion of version 2 requested"})", "",
       &ErrDeleteClientCertificateVersion, 200},
      {"GetClientCertificate", [](MTLSKeystore& c) { return Encoded(c.GetClientCertificate(Bg(), {7})); }, "GET",
       base + "/client-certificates/7", "", "", 200, kCertificate, "", &ErrGetClientCertificate},
      {"ListAccountCACertificates",
       [](MTLSKeystore& c) { return Encoded(c.ListAccountCACertificates(Bg(), {{"CURRENT", "QUALIFYING"}})); }, "GET",
       base + "/ca-certificates", "status=CURRENT%2CQUALIFYING", "", 200,
       R"({"certificates":[{"accountId":"A-1","certificate":"PEM","commonName":"Tivrak CA 1","createdBy":"sys",)"
       R"("createdDate":"2025-01-01T00:00:00Z","expiryDate":"2030-01-01T00:00:00Z","id":11,)"
       R"("issuedDate":"2025-01-01T00:00:00Z","keyAlgorithm":"RSA","keySizeInBytes":4096,)"
       R"("qualificationDate":"2025-02-01T00:00:00Z","signatureAlgorithm":"SHA256_WITH_RSA","status":"CURRENT",)"
       R"("subject":"/CN=Tivrak CA 1/","version":1}]})",
       "", &ErrListAccountCACertificates},
      {"Fetching client certificate versions",
       [](MTLSKeystore& c) { return Encoded(c.ListClientCertificateVersions(Bg(), {7, true, true})); }, "GET",
       base + "/client-certificates/7/versions", "includeAssociatedProperties=true&includeAssociations=true", "",
       200, std::string(R"({"versions":[)") + kVersion + "]}", "", &ErrListClientCertificateVersions},
      {"ListClientCertificates", [](MTLSKeystore& c) { return Encoded(c.ListClientCertificates(Bg(), {true})); },
       "GET", base + "/client-certificates", "includeVersions=true", "", 200,
       R"({"certificates":[{"certificateId":7,"certificateName":"origin-a","createdBy":"jdoe",)"
       R"("createdDate":"2025-05-01T10:00:00Z","geography":"CORE","keyAlgorithm":"RSA",)"
       R"("notificationEmails":["ops@example.com"],"secureNetwork":"STANDARD_TLS","signer":"TIVRAK",)"
       R"("subject":"/CN=origin-a/","associationsCount":1,"propertiesCount":1,"versions":[{"associationsCount":1,)"
       R"("expiryDate":null,"propertiesCount":1,"version":1}]}]})",
       "", &ErrListClientCertificates},
      {"PatchClientCertificate",
       [](MTLSKeystore& c) {
         // The 7 is the certificate ID and goes into the path; the inner braces are the patch
         // body, and just its two members appear in the JSON.
         return Encoded(c.PatchClientCertificate(Bg(), {7, {"origin-b", std::vector<std::string>{"x@example.com"}}}));
       },
       "PATCH", base + "/client-certificates/7", "",
       R"({"certificateName":"origin-b","notificationEmails":["x@example.com"]})", 200, "", "",
       &ErrPatchClientCertificate},
      {"Rotating client certificate versions",
       [](MTLSKeystore& c) { return Encoded(c.RotateClientCertificateVersion(Bg(), {7})); }, "POST",
       base + "/client-certificates/7/versions", "", "", 201,
       R"({"version":3,"versionGuid":"g-3","versionAlias":null,"certificateBlock":null,"createdBy":"jdoe",)"
       R"("createdDate":"2025-06-01T10:00:00Z","csrBlock":{"csr":"CSR3","keyAlgorithm":"RSA"},"expiryDate":null,)"
       R"("issuedDate":null,"issuer":null,"keyAlgorithm":"RSA","ellipticCurve":null,"keySizeInBytes":"2048",)"
       R"("signatureAlgorithm":null,"status":"AWAITING_SIGNED_CERTIFICATE","subject":"/CN=origin-a/"})",
       "", &ErrRotateClientCertificateVersion},
      {"Uploading signed client certificate",
       [](MTLSKeystore& c) {
         // The arguments are certificate 7, version 3, the acknowledgement and the body. An
         // explicit false is sent as acknowledgeAllWarnings=false, which differs from leaving it
         // unset, where the query stays empty. The missing trust chain leaves no key in the body.
         return Encoded(c.UploadSignedClientCertificate(Bg(), {7, 3, false, {"PEM", std::nullopt}}));
       },
       "POST", base + "/client-certificates/7/versions/3/certificate-block", "acknowledgeAllWarnings=false",
       R"({"certificate":"PEM"})", 200, "", "", &ErrUploadSignedClientCertificate},
  };
}

// The expected path and query are checked in encoded form: the two CA statuses travel as one
// parameter, joined by an escaped comma (%2C).
TEST(MTLSKeystoreTest, EachOperationSendsItsRequestAndDecodesItsAnswer) {
  apitest::ExpectEachOperation(apitest::Rows(Cases(), Client));
}

// The certificate operations put their sentinel in front of the record; the version operations
// return the record as it is.
TEST(MTLSKeystoreTest, AnyOtherStatusIsAnErrorRecord) {
  // The body claims status 500 whatever the answer's real status is. A 404 must therefore give a
  // record with Status 404, which shows that the HTTP status wins.
  apitest::ExpectEachUnexpectedStatus(
      apitest::Rows(Cases(), Client), ErrStructValidation,
      R"({"type":"resource-not-found","title":"Not Found","status":500,"detail":"no such certificate"})",
      [](const apitest::Row& c, const apitest::Refusal& r, const tivrak::Error& err) {
        // As finds the record whether or not a sentinel has been put in front of it, so this check
        // serves both kinds of operation.
        const Error* rec = As<Error>(err);
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(rec->Status, r.status) << "the HTTP status replaces the body's";
        // Version operations return the bare record: the sentinel must not match, and the text is
        // the record's own. Callers of these operations have to look at the record rather than the
        // sentinel when the API refuses a request.
        if (kVersionOps.count(c.sentinel)) {
          EXPECT_FALSE(Is(err, *c.sentinel));
          EXPECT_EQ(err.Message(), rec->Message());
        } else {
          // For the remaining operations the sentinel and the record both stay reachable in one
          // error, with the texts joined by a colon and a space.
          EXPECT_TRUE(Is(err, *c.sentinel));
          EXPECT_EQ(err.Message(), c.sentinel->Message() + ": " + rec->Message());
        }
        // Not-found needs the type from the problem body as well as the status, so a 404 without
        // that body does not count.
        EXPECT_EQ(Is(err, ErrClientCertificateNotFound), r.problem && r.status == 404);
      });
}

TEST(MTLSKeystoreTest, QueryParametersOnlyWhenSet) {
  // One call with the raw query and body it must produce; an empty string means that nothing may
  // be sent there.
  struct Q {
    const char* name;
    std::function<Status(MTLSKeystore&)> call;
    std::string query, body;
  };
  // Pairs of unset and set options. Leaving out the trailing initializers gives default members,
  // so {7} asks for the versions of certificate 7 without either inclusion flag, and no "=false"
  // may appear in the query. The acknowledgement is different: it has an unset state of its own,
  // written {} here.
  const std::vector<Q> cases = {
      {"no versions", [](MTLSKeystore& c) { return Drop(c.ListClientCertificates(Bg(), {})); }, "", ""},
      {"no statuses", [](MTLSKeystore& c) { return Drop(c.ListAccountCACertificates(Bg(), {})); }, "", ""},
      {"no inclusions", [](MTLSKeystore& c) { return Drop(c.ListClientCertificateVersions(Bg(), {7})); }, "", ""},
      {"acknowledged, with chain",
       [](MTLSKeystore& c) { return c.UploadSignedClientCertificate(Bg(), {7, 3, true, {"PEM", "CHAIN"}}); },
       "acknowledgeAllWarnings=true", R"({"certificate":"PEM","trustChain":"CHAIN"})"},
      {"no acknowledgement", [](MTLSKeystore& c) { return c.UploadSignedClientCertificate(Bg(), {7, 3, {}, {"PEM", std::nullopt}}); },
       "", R"({"certificate":"PEM"})"},
      {"an empty e-mail list is left out",
       [](MTLSKeystore& c) { return c.PatchClientCertificate(Bg(), {7, {std::nullopt, std::vector<std::string>{}}}); },
       "", "{}"},
      {"create with the optional members",
       [](MTLSKeystore& c) {
         // Fills the optional members by position, so the order must follow the struct. Subject is
         // given as an empty string and still appears as "subject":"", because an optional that
         // holds a value counts as present; an empty list, by contrast, is dropped. PreferredCA is
         // accepted because the signer is TIVRAK.
         CreateClientCertificateRequest r{"n", "C-1", kGeographyCore, 1, CryptographicAlgorithm("ECDSA"),
                                          Strings({"a@example.com"}), "Tivrak CA 1", kEnhancedTLS, kSignerTivrak,
                                          ""};
         return Drop(c.CreateClientCertificate(Bg(), r));
       },
       "",
       R"({"certificateName":"n","contractId":"C-1","geography":"CORE","groupId":1,"keyAlgorithm":"ECDSA",)"
       R"("notificationEmails":["a@example.com"],"preferredCa":"Tivrak CA 1","secureNetwork":"ENHANCED_TLS",)"
       R"("signer":"TIVRAK","subject":""})"},
  };
  for (const Q& q : cases) {
    SCOPED_TRACE(q.name);
    // A fresh platform for each case, so that LastRequest cannot return the request of an earlier
    // one.
    Platform p;
    // Answers whatever comes in with the status the operation accepts. Creating is a POST answered
    // with 201, while the upload is also a POST but expects 200, hence the look at the path:
    // "/versions/3/certificate-block" contains the word and gets 200. The empty object is enough
    // to decode into a record of defaults.
    p.fp.Handle("", ".*", [](const fakeplatform::RecordedRequest& r) {
      return fakeplatform::Reply(r.method == "POST" && r.path.find("certificate-block") == std::string::npos ? 201 : 200,
                                 "{}");
    });
    // The temporary client lives until the end of this full expression, so the reference handed to
    // the call stays valid while it runs.
    Status st = q.call(*Client(p.session));
    // Checked before the request is inspected, because a refused call would have sent none. A
    // failed ASSERT leaves the whole test, so later cases do not run then.
    ASSERT_TRUE(st.ok()) << st.error();
    EXPECT_EQ(p.fp.LastRequest().raw_query, q.query);
    EXPECT_EQ(p.fp.LastRequest().body, q.body);
  }
}

TEST(MTLSKeystoreTest, DeletionAnsweredWithoutContentHasNoRecord) {
  Platform p;
  // The 202 row of the operation table covers the deletion that does carry a message.
  p.fp.Expect("DELETE", "/mtls-origin-keystore/v1/client-certificates/7/versions/1").Reply(204, "");
  auto got = Client(p.session)->DeleteClientCertificateVersion(Bg(), {7, 1});
  ASSERT_TRUE(got.ok()) << got.error();
  // Two layers are checked: the call itself succeeded, and the value inside is an empty optional
  // rather than a record with an empty message.
  EXPECT_FALSE(got->has_value());
}

TEST(MTLSKeystoreTest, CertificateRequestsRefusedBeforeSending) {
  // Wraps an edit into a complete call. The starting request is valid, so the expected errors stem
  // from the edit alone. The edit is captured by value because the returned lambda outlives this
  // call.
  const auto create = [](auto edit) {
    return [edit](MTLSKeystore& c) {
      // Filled by position, with the optional key algorithm, preferred CA and subject left unset.
      CreateClientCertificateRequest r{"n", "C-1", kGeographyCore, 1, std::nullopt, Strings({"a@example.com"}),
                                       std::nullopt, kStandardTLS, kSignerTivrak, std::nullopt};
      edit(r);
      return Drop(c.CreateClientCertificate(Bg(), r));
    };
  };
  using R = CreateClientCertificateRequest;
  // Compares the complete message: the operation's sentinel, "struct validation", then the field
  // errors. These are sorted by field name, not by rule order: for the patch with a long name,
  // Body comes before CertificateID although the ID is checked first in the code. The nested body
  // prints as a block in braces with tab-indented lines.
  apitest::ExpectEachInvalid(
      apitest::Rows(
          std::vector<apitest::Invalid<MTLSKeystore>>{
              {"preferred CA of a third-party certificate", create([](R& r) {
                 // Each of the two values is acceptable alone; the combination is refused, and the
                 // error is filed under PreferredCA.
                 r.Signer = kSignerThirdParty;
                 r.PreferredCA = "CA";
               }),
               "create client certificate: struct validation: PreferredCA: preferredCA can only be set when Signer "
               "is 'TIVRAK', but got 'THIRD_PARTY'"},
              {"key algorithm case", create([](R& r) { r.KeyAlgorithm = CryptographicAlgorithm("rsa"); }),
               "create client certificate: struct validation: KeyAlgorithm: value 'rsa' is invalid. Must be one "
               "of: 'RSA', 'ECDSA'"},
              {"three fields in key order", create([](R& r) {
                 // 65 characters is one above the limit of 64, and a group ID of 0 counts as
                 // blank. The three failures must come together in one message, one per line.
                 r.CertificateName = std::string(65, 'n');
                 r.GroupID = 0;
                 r.NotificationEmails = {};
               }),
               "create client certificate: struct validation: CertificateName: the length must be between 1 and "
               "64\nGroupID: cannot be blank\nNotificationEmails: cannot be blank"},
              {"geography", create([](R& r) { r.Geography = "EU"; }),
               "create client certificate: struct validation: Geography: value 'EU' is invalid. Must be one of: "
               "'CORE', 'RUSSIA_AND_CORE', 'CHINA_AND_CORE'"},
              {"empty geography and signer", create([](R& r) {
                 // Empty strings report "cannot be blank" instead of the list of choices, which
                 // "EU" gets in the case before, so the blank check comes first.
                 r.Geography = "";
                 r.Signer = "";
               }),
               "create client certificate: struct validation: Geography: cannot be blank\nSigner: cannot be blank"},
              {"secure network", create([](R& r) { r.SecureNetwork = "TLS"; }),
               "create client certificate: struct validation: SecureNetwork: value 'TLS' is invalid. Must be one "
               "of: 'STANDARD_TLS', 'ENHANCED_TLS'"},
              {"patch without members", [](MTLSKeystore& c) { return c.PatchClientCertificate(Bg(), {7, {}}); },
               "patch client certificate: struct validation: Body: CertificateName or NotificationEmails must be "
               "provided"},
              {"patch with an empty name", [](MTLSKeystore& c) { return c.PatchClientCertificate(Bg(), {7, {"", std::nullopt}}); },
               "patch client certificate: struct validation: Body: {\n\tCertificateName: value is invalid\n}"},
              {"patch with a long name",
               [](MTLSKeystore& c) { return c.PatchClientCertificate(Bg(), {0, {std::string(65, 'x'), std::nullopt}}); },
               "patch client certificate: struct validation: Body: {\n\tCertificateName: value '" +
                   std::string(65, 'x') + "' is invalid. Must be between 1 and 64 characters\n}\nCertificateID: "
                                          "cannot be blank"},
              {"get without ID", [](MTLSKeystore& c) { return Drop(c.GetClientCertificate(Bg(), {0})); },
               "get client certificate: struct validation: CertificateID: cannot be blank"},
              {"unknown status",
               [](MTLSKeystore& c) { return Drop(c.ListAccountCACertificates(Bg(), {{"CURRENT", "current"}})); },
               "list account ca certificates: struct validation: Status: list '[CURRENT current]' contains invalid "
               "element 'current'. Each element must be one of: 'CURRENT', 'EXPIRED', 'PREVIOUS', or "
               "'QUALIFYING'"},
          },
          Client),
      ErrStructValidation);
}

// The version operations word an invalid request without "struct validation".
TEST(MTLSKeystoreTest, VersionRequestsRefusedInTheirOwnWords) {
  // Unlike the table above, a row names its sentinel, since these errors are told apart by the
  // operation.
  struct V {
    const char* name;
    std::function<Status(MTLSKeystore&)> call;
    const tivrak::Error* sentinel;
    std::string text;
  };
  // The sentinel text is followed by "validation failed" in place of "struct validation". The
  // upload rows show the difference between an absent trust chain, which is allowed, and one given
  // as an empty string, which is refused.
  const std::vector<V> cases = {
      {"rotate certificate 0", [](MTLSKeystore& c) { return Drop(c.RotateClientCertificateVersion(Bg(), {0})); },
       &ErrRotateClientCertificateVersion,
       "rotating client certificate version: validation failed: CertificateID: cannot be blank"},
      {"list without ID", [](MTLSKeystore& c) { return Drop(c.ListClientCertificateVersions(Bg(), {})); },
       &ErrListClientCertificateVersions,
       "fetching client certificate versions: validation failed: CertificateID: cannot be blank"},
      {"delete without version", [](MTLSKeystore& c) { return Drop(c.DeleteClientCertificateVersion(Bg(), {7, 0})); },
       &ErrDeleteClientCertificateVersion,
       "deleting client certificate version: validation failed: Version: cannot be blank"},
      {"upload of nothing", [](MTLSKeystore& c) { return c.UploadSignedClientCertificate(Bg(), {7, 1, {}, {"", std::nullopt}}); },
       &ErrUploadSignedClientCertificate,
       "uploading client certificate version: validation failed: Body: {\n\tCertificate: cannot be blank\n}"},
      {"upload with an empty chain",
       [](MTLSKeystore& c) { return c.UploadSignedClientCertificate(Bg(), {7, 1, {}, {"PEM", ""}}); },
       &ErrUploadSignedClientCertificate,
       "uploading client certificate version: validation failed: Body: {\n\tTrustChain: cannot be blank\n}"},
  };
  for (const V& v : cases) {
    SCOPED_TRACE(v.name);
    Platform p;
    Status st = v.call(*Client(p.session));
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().Message(), v.text);
    // For a refusal on the client side the sentinel does match, unlike for an error status from
    // the API.
    EXPECT_TRUE(Is(st.error(), *v.sentinel));
    // Code that looks for ErrStructValidation will not recognize these refusals; it has to test
    // the operation's sentinel.
    EXPECT_FALSE(Is(st.error(), ErrStructValidation));
    // The count proves that validation ended the call before anything was sent.
    EXPECT_EQ(p.fp.RequestCount(), 0u);
  }
}

TEST(MTLSKeystoreTest, TransportFailuresPerStyle) {
  Platform p;
  // The status is one that both operations below accept, so the calls get as far as decoding the
  // body and fail there.
  p.AnswerAll(200, "not json");
  auto client = Client(p.session);
  auto got = client->GetClientCertificate(Bg(), {7});
  ASSERT_FALSE(got.ok());
  // rfind with position 0 is a prefix test. The rest of the message describes the decoding failure
  // and is left open.
  EXPECT_EQ(got.error().Message().rfind("get client certificate: request failed: ", 0), 0u) << got.error();
  EXPECT_TRUE(Is(got.error(), session::ErrUnmarshalingOutput));
  // Same cause, other style: "request execution failed" replaces "request failed", while the
  // operation's sentinel and the session's error both stay matchable.
  auto listed = client->ListClientCertificateVersions(Bg(), {7});
  ASSERT_FALSE(listed.ok());
  EXPECT_EQ(listed.error().Message().rfind("fetching client certificate versions: request execution failed: ", 0), 0u)
      << listed.error();
  EXPECT_TRUE(Is(listed.error(), ErrListClientCertificateVersions));
  EXPECT_TRUE(Is(listed.error(), session::ErrUnmarshalingOutput));
}

TEST(MTLSKeystoreTest, ErrorRecordMatchesByStatusAndType) {
  // The two flags are the expected matches; invalid stands for both 400 sentinels, which share one
  // condition.
  struct M {
    int64_t status;
    const char* type;
    bool not_found, invalid;
  };
  // The misses change one half of a matching pair at a time: 404 with another type, 400 with the
  // type that belongs to 404, and 409 with the type that belongs to 400.
  for (const M& m : std::vector<M>{{404, "resource-not-found", true, false},
                                   {404, "not-found", false, false},
                                   {400, "bad-request", false, true},
                                   {400, "resource-not-found", false, false},
                                   {409, "bad-request", false, false}}) {
    SCOPED_TRACE(std::to_string(m.status) + " " + m.type);
    Error rec;
    rec.Status = m.status;
    rec.Type = m.type;
    // The extra layer makes Is go through the wrapping error to reach the record's own comparison,
    // as it must for errors returned by real calls.
    const tivrak::Error err = Errorf("wrapped: {}", tivrak::Error::FromRecord(rec));
    EXPECT_EQ(Is(err, ErrClientCertificateNotFound), m.not_found);
    EXPECT_EQ(Is(err, ErrInvalidCertificate), m.invalid);
    EXPECT_EQ(Is(err, ErrCertificateNameExists), m.invalid);
  }
  Error a;
  a.Status = 500;
  a.Detail = "boom";
  // Copies the record and changes the status alone, so that this single difference has to break
  // the equality.
  Error other = a;
  other.Status = 502;
  apitest::ExpectMatchesItsEqualsOnly(a, a, {other});
  // Adds one inner error to show that the "errors" key, absent while the list is empty, appears
  // once it has an element.
  Error nested = a;
  nested.Errors = std::vector<Error>{a};
  // Pins the rendering: tab-indented JSON after a fixed heading. Title, type, problemId and
  // instance are printed even when empty, whereas field, parameter, value and errors are left out.
  EXPECT_EQ(a.Message(),
            "API error: \n{\n\t\"title\": \"\",\n\t\"type\": \"\",\n\t\"detail\": \"boom\",\n\t\"status\": 500,\n\t"
            "\"problemId\": \"\",\n\t\"instance\": \"\"\n}");
  EXPECT_NE(nested.Message().find("\"errors\": ["), std::string::npos);
}

TEST(MTLSKeystoreTest, HTMLErrorPageBecomesTheDetail) {
  Platform p;
  // An HTML page cannot be decoded as a problem record, so the client has to build one.
  p.fp.Expect("GET", "/mtls-origin-keystore/v1/client-certificates/7")
      .Reply(fakeplatform::Reply(500, "<html>AT&amp;T down</html>", {}, "text/html"));
  auto got = Client(p.session)->GetClientCertificate(Bg(), {7});
  ASSERT_FALSE(got.ok());
  const Error* rec = As<Error>(got.error());
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->Status, 500);
  // The title is a fixed sentence around the API name that the client passes when decoding errors.
  EXPECT_EQ(rec->Title, "Failed to unmarshal error body. mTLS Keystore API failed. Check details for more information.");
  // The entity &amp; has become a plain ampersand, but the tags are kept, so the detail is
  // unescaped text and not stripped text.
  EXPECT_EQ(rec->Detail, "<html>AT&T down</html>");
}

}  // namespace
}  // namespace tivrak::apiclient::mtlskeystore
