/*
 * Runs the truststore client against a fake platform and checks what it sends, what it decodes and
 * how its failures read and match. One table of calls feeds both the success test and the test of
 * unexpected statuses; further tables cover optional parameters, requests refused before sending,
 * and the Retry-After header. The last tests look at how the Error record matches sentinels, how
 * it prints and what becomes of a body that is not JSON. Tests that make calls directly take their
 * session from a Platform and hand it to Client.
 */
#include "apiclient/mtlstruststore/mtlstruststore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "apiclient/session/session.h"
#include "testing/apitest/apitest.h"

namespace tivrak::apiclient::mtlstruststore {
namespace {

namespace apitest = tivrak::testing::apitest;
namespace fakeplatform = tivrak::testing::fakeplatform;
using apitest::Bg;
using apitest::Drop;
using apitest::Encoded;
using apitest::Platform;
using apitest::Strings;

// Answer of the rows that return a single CA set, and the element of the list answer. It has a
// version on staging and null for the production and deletion members, so both present and absent
// values are decoded; createdDate has a fraction of a second.
constexpr const char* kCASet =
    R"({"accountId":"A-1","caSetId":"cs-1","caSetLink":"/mtls-edge-truststore/v2/ca-sets/cs-1","caSetName":"edge-ca",)"
    R"("caSetStatus":"NOT_DELETED","description":"edge roots","latestVersionLink":"/v/2","latestVersion":2,)"
    R"("stagingVersionLink":"/v/1","stagingVersion":1,"productionVersionLink":null,"productionVersion":null,)"
    R"("versionsLink":"/mtls-edge-truststore/v2/ca-sets/cs-1/versions","createdDate":"2025-01-02T03:04:05.5Z",)"
    R"("createdBy":"jdoe","deletedDate":null,"deletedBy":null,"removalDate":null})";

// In a raw string the \n inside certificatePem stays a backslash and an n, which is the JSON
// escape for a line break; in an ordinary literal it would become a real line break, which JSON
// forbids inside a string.
constexpr const char* kCertificate =
    R"({"subject":"CN=Root","issuer":"CN=Root","endDate":"2030-01-01T00:00:00Z","startDate":"2020-01-01T00:00:00Z",)"
    R"("fingerprint":"AB:CD","certificatePem":"-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n",)"
    R"("serialNumber":"01","signatureAlgorithm":"SHA256WITHRSA","createdDate":"2025-01-02T03:04:05Z",)"
    R"("createdBy":"jdoe","description":"root"})";

// A function because kCertificate is spliced in at run time. Only the first literal needs the
// std::string wrapper: adjacent literals are joined by the compiler first, and + has a std::string
// on its left from then on.
std::string Version() {
  return std::string(R"({"caSetId":"cs-1","version":2,"caSetName":"edge-ca","versionLink":"/v/2",)"
                     R"("description":"second","allowInsecureSha1":false,"stagingStatus":"INACTIVE",)"
                     R"("productionStatus":"INACTIVE","createdDate":"2025-01-03T00:00:00Z","createdBy":"jdoe",)"
                     R"("modifiedDate":null,"modifiedBy":null,"certificates":[)") +
         kCertificate +
         R"(],"validation":{"warnings":[{"contextInfo":{"days":30},"type":"expiring","title":"Expiring soon",)"
         R"("detail":"expires in 30 days","pointer":"/certificates/0"}]},"removalDate":null,)"
         R"("caSetVersionStatus":"NOT_DELETED"})";
}

// Serves the activation, the deactivation, the single read and both lists. The fields needn't suit
// the call: the deactivation row for production also gets this staging ACTIVATE record, as the row
// is about the request sent and the decoding.
constexpr const char* kActivation =
    R"({"activationId":9,"activationLink":"/a/9","caSetId":"cs-1","caSetName":"edge-ca","caSetLink":"/c",)"
    R"("createdBy":"jdoe","createdDate":"2025-01-04T00:00:00Z","failureReason":null,"modifiedBy":null,)"
    R"("modifiedDate":null,"network":"STAGING","activationStatus":"IN_PROGRESS","activationType":"ACTIVATE",)"
    R"("percentComplete":10,"version":2,"versionLink":"/v/2","validation":null})";

// Written out again instead of taken from Impl, which the test can't reach, so a changed base path
// in the client makes the rows fail.
const std::string kBase = "/mtls-edge-truststore/v2";

json::List<CertificateRequest> Certs(std::vector<CertificateRequest> c) { return c; }
json::List<ValidateCertificate> Checked(std::vector<ValidateCertificate> c) { return c; }
// Without a second argument the description stays nullopt and is left out of the body: Cert("PEM")
// is sent as {"certificatePem":"PEM"}.
CertificateRequest Cert(std::string pem, std::optional<std::string> d = std::nullopt) { return {std::move(pem), std::move(d)}; }
ValidateCertificate Check(std::string pem, std::optional<std::string> d = std::nullopt) { return {std::move(pem), std::move(d)}; }

using Case = apitest::Operation<MTLSTruststore>;

// A row gives the operation's name, the call, then the method, path, query and body expected, the
// status and answer sent back, and the operation's sentinel. Rows with several query parameters
// list them in alphabetical order, whatever the order of the request's members.
std::vector<Case> Cases() {
  const std::string b = kBase;
  const std::string cert = R"({"certificatePem":"PEM","description":"root"})";
  return {
      {"ActivateCASetVersion",
       [](MTLSTruststore& c) { return Encoded(c.ActivateCASetVersion(Bg(), {"cs-1", 2, kStaging})); }, "POST",
       b + "/ca-sets/cs-1/versions/2/activate", "", R"({"network":"STAGING"})", 202, kActivation, "",
       &ErrActivateCASetVersion},
      {"CloneCASet",
       [](MTLSTruststore& c) { return Encoded(c.CloneCASet(Bg(), {"cs-1", 2, "edge-ca-2", std::nullopt})); }, "POST",
       b + "/ca-sets/cs-1/clone", "cloneFromVersion=2", R"({"caSetName":"edge-ca-2","description":null})", 201,
       kCASet, "", &ErrCloneCASet},
      {"CloneCASetVersion", [](MTLSTruststore& c) { return Encoded(c.CloneCASetVersion(Bg(), {"cs-1", 2})); },
       "POST", b + "/ca-sets/cs-1/versions/2/clone", "", "", 201, Version(), "", &ErrCloneCASetVersion},
      {"CreateCASet", [](MTLSTruststore& c) { return Encoded(c.CreateCASet(Bg(), {"edge-ca", "edge roots"})); },
       "POST", b + "/ca-sets", "", R"({"caSetName":"edge-ca","description":"edge roots"})", 201, kCASet, "",
       &ErrCreateCASet},
      {"CreateCASetVersion",
       [](MTLSTruststore& c) {
         // The creation body takes the SHA-1 flag first and then the description; the update body
         // further down has them the other way round, so an initialiser copied from one doesn't
         // fit the other.
         return Encoded(c.CreateCASetVersion(Bg(), {"cs-1", {true, "second", Certs({Cert("PEM", "root")})}}));
       },
       "POST", b + "/ca-sets/cs-1/versions", "",
       R"({"allowInsecureSha1":true,"description":"second","certificates":[)" + cert + "]}", 201, Version(), "",
       &ErrCreateCASetVersion},
      {"DeactivateCASetVersion",
       [](MTLSTruststore& c) { return Encoded(c.DeactivateCASetVersion(Bg(), {"cs-1", 2, kProduction})); }, "POST",
       b + "/ca-sets/cs-1/versions/2/deactivate", "", R"({"network":"PRODUCTION"})", 202, kActivation, "",
       &ErrDeactivateCASetVersion},
      {"DeleteCASet", [](MTLSTruststore& c) { return Encoded(c.DeleteCASet(Bg(), {"cs-1"})); }, "DELETE",
       b + "/ca-sets/cs-1", "", "", 202, "", "", &ErrDeleteCASet, 200},
      {"DeleteCASetVersion", [](MTLSTruststore& c) { return Encoded(c.DeleteCASetVersion(Bg(), {"cs-1", 2})); },
       "DELETE", b + "/ca-sets/cs-1/versions/2", "", "", 204, "", "", &ErrDeleteCASetVersion, 200},
      {"GetCASet", [](MTLSTruststore& c) { return Encoded(c.GetCASet(Bg(), {"cs-1"})); }, "GET",
       b + "/ca-sets/cs-1", "", "", 200, kCASet, "", &ErrGetCASet},
      {"GetCASetDeletionStatus", [](MTLSTruststore& c) { return Encoded(c.GetCASetDeletionStatus(Bg(), {"cs-1"})); },
       "GET", b + "/ca-sets/cs-1/status/delete", "", "", 202,
       R"({"status":"IN_PROGRESS","statusLink":"/s","caSetLink":"/c","resourceMethod":"DELETE","caSetId":"cs-1",)"
       R"("caSetName":"edge-ca","estimatedEndTime":null,"endTime":null,"failureReason":null,)"
       R"("startTime":"2025-01-05T00:00:00Z","deletions":[{"network":"STAGING","percentComplete":50,)"
       R"("status":"IN_PROGRESS","failureReason":null}],"removalDate":null})",
       "", &ErrGetCASetDeletionStatus, 201},
      {"GetCASetVersion", [](MTLSTruststore& c) { return Encoded(c.GetCASetVersion(Bg(), {"cs-1", 2})); }, "GET",
       b + "/ca-sets/cs-1/versions/2", "", "", 200, Version(), "", &ErrGetCASetVersion},
      {"GetCASetVersionActivation",
       [](MTLSTruststore& c) { return Encoded(c.GetCASetVersionActivation(Bg(), {"cs-1", 2, 9})); }, "GET",
       b + "/ca-sets/cs-1/versions/2/activations/9", "", "", 202, kActivation, "", &ErrGetCASetVersionActivation,
       201},
      {"GetCASetVersionCertificates",
       [](MTLSTruststore& c) {
         // The last member, the threshold timestamp, stays zero because it can't be combined with
         // a number of days; only expiryThresholdInDays then appears in the query.
         return Encoded(c.GetCASetVersionCertificates(Bg(), {"cs-1", 2, CertificateStatus("EXPIRING"), 30, {}}));
       },
       "GET", b + "/ca-sets/cs-1/versions/2/certificates", "certificateStatus=EXPIRING&expiryThresholdInDays=30", "",
       200, std::string(R"({"caSetId":"cs-1","version":2,"caSetName":"edge-ca","certificates":[)") + kCertificate + "]}",
       "", &ErrGetCASetVersionCertificates},
      {"ListCASetActivations", [](MTLSTruststore& c) { return Encoded(c.ListCASetActivations(Bg(), {"cs-1"})); },
       "GET", b + "/ca-sets/cs-1/activations", "", "", 200, std::string(R"({"activations":[)") + kActivation + "]}",
       "", &ErrListCASetActivations},
      {"ListCASetActivities",
       [](MTLSTruststore& c) {
         // 1704164645 seconds are 2024-01-02 03:04:05 UTC, the start in the expected query with
         // its colons as %3A. The zero Time as the end means not given, so no end parameter is
         // sent.
         return Encoded(c.ListCASetActivities(Bg(), {"cs-1", *Time::FromUnix(1704164645), Time()}));
       },
       "GET", b + "/ca-sets/cs-1/activities", "start=2024-01-02T03%3A04%3A05Z", "", 200,
       R"({"caSetID":"cs-1","caSetLink":"/c","caSetName":"edge-ca","createdDate":"2025-01-02T00:00:00Z",)"
       R"("createdBy":"jdoe","caSetStatus":"NOT_DELETED","deletedDate":null,"deletedBy":null,"activities":[)"
       R"({"type":"CREATE_CA_SET","network":null,"version":null,"activityDate":"2025-01-02T00:00:00Z",)"
       R"("activityBy":"jdoe"}]})",
       "", &ErrListCASetActivities},
      {"ListCASetAssociations",
       [](MTLSTruststore& c) { return Encoded(c.ListCASetAssociations(Bg(), {"cs-1", AssociationType("properties")})); },
       "GET", b + "/ca-sets/cs-1/associations", "associationType=properties", "", 200,
       R"({"associations":{"properties":[{"propertyId":"prp_1","propertyName":"www","propertyLink":"/p",)"
       R"("assetId":11,"groupId":22,"hostnames":[{"hostName":"www.example.com","network":"STAGING",)"
       R"("status":"ATTACHED"}]}],"enrollments":[{"enrollmentId":5,"enrollmentLink":"/e","stagingSlots":[1],)"
       R"("productionSlots":[],"cn":"example.com"}]}})",
       "", &ErrListCASetAssociations},
      {"ListCASetVersionActivations",
       [](MTLSTruststore& c) { return Encoded(c.ListCASetVersionActivations(Bg(), {"cs-1", 2})); }, "GET",
       b + "/ca-sets/cs-1/versions/2/activations", "", "", 200,
       std::string(R"({"activations":[)") + kActivation + "]}", "", &ErrListCASetVersionActivations},
      {"ListCASetVersions",
       [](MTLSTruststore& c) {
         // The first flag is includeCertificates, the second activeVersionsOnly. The two statuses
         // go out as one parameter joined by a comma, which is %2C in the query.
         return Encoded(c.ListCASetVersions(Bg(), {"cs-1", true, true, Strings({"NOT_DELETED", "DELETED"})}));
       },
       "GET", b + "/ca-sets/cs-1/versions",
       "activeVersionsOnly=true&caSetVersionStatus=NOT_DELETED%2CDELETED&includeCertificates=true", "", 200,
       R"({"versions":[)" + Version() + "]}", "", &ErrListCASetVersions},
      {"ListCASets",
       [](MTLSTruststore& c) {
         // The plus of the combined network has to go out as %2B, because a bare + in a query is
         // commonly read as a blank.
         return Encoded(c.ListCASets(Bg(), {"edge", Network("STAGING+PRODUCTION"), Strings({"NOT_DELETED", "DELETED"})}));
       },
       "GET", b + "/ca-sets", "activatedOn=STAGING%2BPRODUCTION&caSetNamePrefix=edge&caSetStatus=NOT_DELETED%2CDELETED",
       "", 200, std::string(R"({"caSets":[)") + kCASet + "]}", "", &ErrListCASets},
      {"UpdateCASetVersion",
       [](MTLSTruststore& c) {
         // nullopt leaves the description out of the body, whereas allowInsecureSha1 is written
         // even when false: a bool has no state for not given.
         return Encoded(c.UpdateCASetVersion(Bg(), {"cs-1", 2, {std::nullopt, false, Certs({Cert("PEM")})}}));
       },
       "PUT", b + "/ca-sets/cs-1/versions/2", "",
       R"({"allowInsecureSha1":false,"certificates":[{"certificatePem":"PEM"}]})", 200, Version(), "",
       &ErrUpdateCASetVersion, 201},
      {"ValidateCertificates",
       [](MTLSTruststore& c) { return Encoded(c.ValidateCertificates(Bg(), {false, Checked({Check("PEM", "root")})})); }, "POST",
       b + "/certificates/validate", "", R"({"allowInsecureSha1":false,"certificates":[)" + cert + "]}", 200,
       R"({"allowInsecureSha1":false,"certificates":[{"certificatePem":"PEM","endDate":"2030-01-01T00:00:00Z",)"
       R"("fingerprint":"AB","issuer":"CN=Root","serialNumber":"01","signatureAlgorithm":"SHA256WITHRSA",)"
       R"("startDate":"2020-01-01T00:00:00Z","subject":"CN=Root","description":"root"}],"validation":)"
       R"({"warnings":[{"contextInfo":null,"type":"t","title":"Weak","detail":"d","pointer":"/certificates/0"}]}})",
       "", &ErrValidateCertificates},
  };
}

TEST(MTLSTruststoreTest, EachOperationSendsItsRequestAndDecodesItsAnswer) {
  // Rows pairs the table with the Client factory. An operation added to Cases() is covered here
  // and in the test of unexpected statuses without further code.
  apitest::ExpectEachOperation(apitest::Rows(Cases(), Client));
}

TEST(MTLSTruststoreTest, AnyOtherStatusIsTheErrorRecordItself) {
  // The body sent claims status 500 while the HTTP status is that of the refusal, so the checks
  // can tell which of the two ends up in the record.
  apitest::ExpectEachUnexpectedStatus(
      apitest::Rows(Cases(), Client), ErrStructValidation,
      R"({"type":"/mtls-edge-truststore/error-types/ca-set-not-found","title":"Not Found","status":500,)"
      R"("detail":"no such CA set"})",
      [](const apitest::Row& c, const apitest::Refusal& r, const tivrak::Error& err) {
        const Error* rec = As<Error>(err);
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(rec->Status, r.status) << "the HTTP status replaces the body's";
        // Refusals by the platform come back as the bare record. Failures found by the client,
        // such as an invalid request or an undecodable answer, carry the operation's sentinel
        // instead, so callers can tell the two kinds apart.
        EXPECT_FALSE(Is(err, *c.sentinel)) << "no sentinel around an API error";
        EXPECT_EQ(err.Message(), rec->Message());
        // rfind with position 0 can match only at the very start, so this is a prefix test that
        // doesn't scan the rest.
        EXPECT_EQ(err.Message().rfind("API error: \n", 0), 0u);
        // The type alone isn't enough: the table row wants 404, so the same body under another
        // status must not match, nor may a refusal whose problem flag is unset.
        EXPECT_EQ(Is(err, ErrCASetNotFound), r.problem && r.status == 404);
      });
}

TEST(MTLSTruststoreTest, QueryAndBodyOnlyWhatIsSet) {
  struct Q {
    const char* name;
    std::function<Status(MTLSTruststore&)> call;
    std::string query, body;
  };
  // Version 0 in a clone request means not given: no cloneFromVersion is sent, while 2 is sent in
  // the operation table and -1 is refused as less than 1. Empty lists, a zero Time and false flags
  // of the listing likewise leave no trace in the query.
  const std::vector<Q> cases = {
      {"no CA set filter", [](MTLSTruststore& c) { return Drop(c.ListCASets(Bg(), {})); }, "", ""},
      {"no version flags", [](MTLSTruststore& c) { return Drop(c.ListCASetVersions(Bg(), {"cs-1", false, false, {}})); }, "", ""},
      {"one version flag", [](MTLSTruststore& c) { return Drop(c.ListCASetVersions(Bg(), {"cs-1", true, false, {}})); },
       "includeCertificates=true", ""},
      {"clone from version 0",
       [](MTLSTruststore& c) { return Drop(c.CloneCASet(Bg(), {"cs-1", 0, "copy", "d"})); }, "",
       R"({"caSetName":"copy","description":"d"})"},
      {"create without description", [](MTLSTruststore& c) { return Drop(c.CreateCASet(Bg(), {"edge", {}})); }, "",
       R"({"caSetName":"edge"})"},
      {"version without descriptions",
       [](MTLSTruststore& c) { return Drop(c.CreateCASetVersion(Bg(), {"cs-1", {false, {}, Certs({Cert("PEM")})}})); }, "",
       R"({"allowInsecureSha1":false,"certificates":[{"certificatePem":"PEM"}]})"},
      {"activities in an offset, with a fraction",
       [](MTLSTruststore& c) {
         // The arguments are seconds, nanoseconds and an offset in seconds: 03:04:05 UTC with half
         // a second and 3600 gives 04:04:05.5+01:00. The plus sign of the offset must be escaped
         // as %2B.
         return Drop(c.ListCASetActivities(Bg(), {"cs-1", {}, *Time::FromUnix(1704164645, 500000000, 3600)}));
       },
       "end=2024-01-02T04%3A04%3A05.5%2B01%3A00", ""},
      {"combined certificate status alone",
       [](MTLSTruststore& c) {
         return Drop(c.GetCASetVersionCertificates(Bg(), {"cs-1", 1, CertificateStatus("EXPIRED,EXPIRING"), {}, {}}));
       },
       "certificateStatus=EXPIRED%2CEXPIRING", ""},
  };
  for (const Q& q : cases) {
    SCOPED_TRACE(q.name);
    // A new platform in each round, so LastRequest() can't return the request of the case before.
    Platform p;
    p.fp.Handle("", ".*", [](const fakeplatform::RecordedRequest& r) {
      // The POST cases here create or clone, for which the client expects 201. A case for
      // activation, which is answered with 202, would need another reply.
      return fakeplatform::Reply(r.method == "POST" ? 201 : 200, "{}");
    });
    // The temporary client lives until the end of this statement, long enough for the call that
    // takes it by reference.
    Status st = q.call(*Client(p.session));
    ASSERT_TRUE(st.ok()) << st.error();
    EXPECT_EQ(p.fp.LastRequest().raw_query, q.query);
    EXPECT_EQ(p.fp.LastRequest().body, q.body);
  }
}

TEST(MTLSTruststoreTest, RequestsRefusedBeforeSending) {
  // Relative to the present because the checks compare with the current time; fixed dates would
  // change sides one day. The hour is ample margin for the time between building the table and
  // making the calls.
  const Time ahead = Time::FromTimePoint(std::chrono::system_clock::now() + std::chrono::hours(1));
  const Time ago = Time::FromTimePoint(std::chrono::system_clock::now() - std::chrono::hours(1));
  auto certs = [](std::optional<std::string> status, std::optional<int64_t> days, Time ts) {
    // Captures by copy: the returned lambda runs after certs has returned, when references to its
    // parameters would dangle.
    return [=](MTLSTruststore& c) {
      GetCASetVersionCertificatesRequest r{"cs-1", 1, {}, days, ts};
      if (status) r.CertificateStatus = CertificateStatus(*status);
      return Drop(c.GetCASetVersionCertificates(Bg(), r));
    };
  };
  // The texts nest from the outside in: the operation's sentinel, the validation sentinel, then
  // field and complaint.
  const std::string certs_sv = "fetching certificates for a CA set version: struct validation: ";
  // Each row expects the complete message, so rewording a check breaks it. Where several fields
  // fail, one message lists them by field name in sorted order, a line for each: an empty source
  // id, version -2 and the name x give CloneFromSetID, CloneFromVersion and NewCASetName. The name
  // a..b%9 in the row for the empty description passes the name rules, since two periods and a
  // percent sign are allowed.
  apitest::ExpectEachInvalid(
      apitest::Rows(
          std::vector<apitest::Invalid<MTLSTruststore>>{
              {"two-letter name", [](MTLSTruststore& c) { return Drop(c.CreateCASet(Bg(), {"ab", {}})); },
               "create ca set failed: struct validation: CASetName: the length must be between 3 and 64"},
              {"name with a blank", [](MTLSTruststore& c) { return Drop(c.CreateCASet(Bg(), {"edge ca", {}})); },
               "create ca set failed: struct validation: CASetName: allowed characters are alphanumerics (a-z, A-Z, "
               "0-9), underscore (_), hyphen (-), percent (%) and period (.)"},
              {"three periods", [](MTLSTruststore& c) { return Drop(c.CreateCASet(Bg(), {"a...b", {}})); },
               "create ca set failed: struct validation: CASetName: cannot contain three consecutive periods (...)"},
              {"empty description", [](MTLSTruststore& c) { return Drop(c.CreateCASet(Bg(), {"a..b%9", ""})); },
               "create ca set failed: struct validation: Description: cannot be blank"},
              {"clone from a negative version",
               [](MTLSTruststore& c) { return Drop(c.CloneCASet(Bg(), {"cs-1", -1, "copy", {}})); },
               "clone ca set failed: struct validation: CloneFromVersion: must be no less than 1"},
              {"unknown CA set status",
               [](MTLSTruststore& c) { return Drop(c.ListCASets(Bg(), {"", {}, Strings({"ACTIVE"})})); },
               "list ca sets failed: struct validation: CASetStatuses: list element 'ACTIVE' is invalid. Each element "
               "must be one of: 'NOT_DELETED', 'DELETED', 'DELETING'"},
              {"lower-case network filter",
               [](MTLSTruststore& c) { return Drop(c.ListCASets(Bg(), {"", Network("staging"), {}})); },
               "list ca sets failed: struct validation: ActivatedOn: value 'staging' is invalid. Must be one of: "
               "'INACTIVE', 'STAGING', 'PRODUCTION', 'STAGING+PRODUCTION', 'PRODUCTION+STAGING', "
               "'STAGING,PRODUCTION' or 'PRODUCTION,STAGING'."},
              {"several fields in sorted order",
               [](MTLSTruststore& c) { return Drop(c.CloneCASet(Bg(), {"", -2, "x", {}})); },
               "clone ca set failed: struct validation: CloneFromSetID: cannot be blank\nCloneFromVersion: must be no "
               "less than 1\nNewCASetName: the length must be between 3 and 64"},
              {"unknown association type",
               [](MTLSTruststore& c) { return Drop(c.ListCASetAssociations(Bg(), {"cs-1", AssociationType("x")})); },
               "list ca sets associations failed: struct validation: AssociationType: value 'x' is invalid. Must be "
               "one of: 'enrollments' or 'properties'."},
              {"version without certificates",
               [](MTLSTruststore& c) { return Drop(c.CreateCASetVersion(Bg(), {"cs-1", {}})); },
               "creating a CA set version: struct validation: Certificates: cannot be blank"},
              {"second certificate empty",
               [](MTLSTruststore& c) {
                 // Positions count from zero, so the empty second certificate is Certificates[1];
                 // errors within an element are put in braces on their own indented lines.
                 return Drop(c.CreateCASetVersion(Bg(), {"cs-1", {false, {}, Certs({Cert("PEM"), Cert("")})}}));
               },
               "creating a CA set version: struct validation: Certificates[1]: {\n\tCertificatePEM: cannot be "
               "blank\n}"},
              {"update of version 0",
               [](MTLSTruststore& c) {
                 return Drop(c.UpdateCASetVersion(Bg(), {"cs-1", 0, {{}, false, Certs({Cert("PEM")})}}));
               },
               "updating a CA set version: struct validation: Version: cannot be blank"},
              {"DELETING is no version status",
               [](MTLSTruststore& c) { return Drop(c.ListCASetVersions(Bg(), {"cs-1", false, false, Strings({"DELETING"})})); },
               "fetching CA set versions: struct validation: CASetVersionStatuses: list element 'DELETING' is "
               "invalid. Each element must be one of: 'NOT_DELETED', 'DELETED'"},
              {"days without status", certs({}, 30, {}),
               certs_sv + "ExpiryThresholdInDays: CertificateStatus must be provided with this field"},
              {"days with ACTIVE", certs("ACTIVE", 30, {}),
               certs_sv + "ExpiryThresholdInDays: with this field CertificateStatus must be one of: [EXPIRING EXPIRED "
                          "EXPIRING,EXPIRED]"},
              {"both thresholds", certs("EXPIRING", 30, ahead),
               certs_sv + "ExpiryThresholdTimestamp: ExpiryThresholdInDays cannot be used with "
                          "ExpiryThresholdTimestamp"},
              {"expired in the future", certs("EXPIRED", {}, ahead),
               certs_sv + "ExpiryThresholdTimestamp: ExpiryThresholdTimestamp cannot be in the future for 'EXPIRED' "
                          "CertificateStatus"},
              {"expiring in the past", certs("EXPIRING", {}, ago),
               certs_sv + "ExpiryThresholdTimestamp: ExpiryThresholdTimestamp cannot be in the past for 'EXPIRING' "
                          "CertificateStatus"},
              {"combined status with a timestamp", certs("EXPIRING,EXPIRED", {}, ago),
               certs_sv + "ExpiryThresholdTimestamp: with this field CertificateStatus must be one of: [EXPIRING "
                          "EXPIRED]"},
              {"unknown certificate status", certs("NONE", {}, {}),
               certs_sv + "CertificateStatus: value must be one of: 'EXPIRING', 'EXPIRED', 'EXPIRING,EXPIRED', "
                          "'EXPIRED,EXPIRING', 'ACTIVE', 'ACTIVE,EXPIRED', or 'EXPIRED,ACTIVE'"},
              {"lower-case activation network",
               [](MTLSTruststore& c) { return Drop(c.ActivateCASetVersion(Bg(), {"cs-1", 1, ActivationNetwork("staging")})); },
               "activate ca set version failed: struct validation: Network: value 'staging' is invalid. Must be one "
               "of: 'STAGING' or 'PRODUCTION'"},
              {"empty activation network",
               [](MTLSTruststore& c) { return Drop(c.DeactivateCASetVersion(Bg(), {"cs-1", 1, {}})); },
               "deactivate ca set version failed: struct validation: Network: cannot be blank"},
              {"activation 0",
               [](MTLSTruststore& c) { return Drop(c.GetCASetVersionActivation(Bg(), {"cs-1", 1, 0})); },
               "get ca set version activation failed: struct validation: ActivationID: cannot be blank"},
              {"nothing to validate", [](MTLSTruststore& c) { return Drop(c.ValidateCertificates(Bg(), {})); },
               "validate certificates failed: struct validation: Certificates: cannot be blank"},
              {"validation of an empty PEM",
               [](MTLSTruststore& c) { return Drop(c.ValidateCertificates(Bg(), {false, Checked({Check("", "d")})})); },
               "validate certificates failed: struct validation: Certificates[0]: {\n\tCertificatePEM: cannot be "
               "blank\n}"},
          },
          Client),
      ErrStructValidation);
}

TEST(MTLSTruststoreTest, RetryAfterIsAnHTTPDate) {
  struct R {
    const char* header;
    bool ok;
    int64_t unix;
  };
  // The first row gives the date in Unix seconds, the second sends no header and expects no time,
  // the third is a number of seconds, which the client refuses.
  for (const R& r : std::vector<R>{{"Wed, 21 Oct 2015 07:28:00 GMT", true, 1445412480}, {"", true, 0}, {"120", false, 0}}) {
    SCOPED_TRACE(r.header);
    Platform p;
    p.fp.Handle("", ".*", [&](const fakeplatform::RecordedRequest&) {
      std::vector<std::pair<std::string, std::string>> h;
      // Tests the first character: for the empty text no header is sent at all, rather than one
      // with an empty value.
      if (*r.header) h = {{"Retry-After", r.header}};
      // 207 counts as success for the deletion status but not for the activation, so one reply
      // tests both. The body has the status member of each.
      return fakeplatform::Reply(207, R"({"status":"IN_PROGRESS","activationStatus":"IN_PROGRESS"})", h);
    });
    auto client = Client(p.session);
    auto deletion = client->GetCASetDeletionStatus(Bg(), {"cs-1"});
    auto activation = client->GetCASetVersionActivation(Bg(), {"cs-1", 1, 9});
    ASSERT_EQ(deletion.ok(), r.ok);
    ASSERT_FALSE(activation.ok()) << "207 is no success of an activation read";
    if (r.ok) {
      // IsZero is asked first, so 0 in the table stands for no time, independent of what Unix()
      // gives for the zero Time.
      EXPECT_EQ(deletion->RetryAfter.IsZero() ? 0 : deletion->RetryAfter.Unix(), r.unix);
      continue;
    }
    // The header failure comes with an accepted status and a good body, yet the whole read fails
    // and carries the operation's own sentinel.
    EXPECT_TRUE(Is(deletion.error(), ErrGetCASetDeletionStatus));
    EXPECT_EQ(deletion.error().Message().rfind("list ca set deletion status failed: failed to parse Retry-After header: ", 0),
              0u)
        << deletion.error();
  }
  // The activation read never got past the status in the loop, so its header check needs a reply
  // with 202, which it accepts.
  Platform p;
  p.fp.Handle("", ".*", [](const fakeplatform::RecordedRequest&) {
    return fakeplatform::Reply(202, R"({"activationStatus":"IN_PROGRESS"})", {{"Retry-After", "30"}});
  });
  auto got = Client(p.session)->GetCASetVersionActivation(Bg(), {"cs-1", 1, 9});
  ASSERT_FALSE(got.ok());
  EXPECT_TRUE(Is(got.error(), ErrGetCASetVersionActivation));
  EXPECT_EQ(got.error().Message().rfind("get ca set version activation failed: failed to parse Retry-After header: ", 0),
            0u);
}

// Builds a record with the full type path, as the platform would send it; the detail can be varied
// to get two different records of the same problem.
Error Problem(int64_t status, const std::string& type, std::string detail = "d") {
  Error e;
  e.Status = status;
  e.Type = std::string(kProblemTypePrefix) + type;
  e.Detail = std::move(detail);
  return e;
}

TEST(MTLSTruststoreTest, ErrorRecordMatchesTheFirstRowOfItsSentinel) {
  struct M {
    Error rec;
    // Addresses, since several sentinels have the same text and only the address tells which one
    // is meant.
    std::vector<const tivrak::Error*> matches;
  };
  // Holds sentinels that share a type or a text with another row, mixed with ones that don't. A
  // new case has to list all of its matches among these, because the rest are expected not to
  // match.
  const std::vector<const tivrak::Error*> all = {
      &ErrCASetNotFound, &ErrDeleteCASetNotFound, &ErrCASetVersionIsActiveOnNetwork, &ErrCASetVersionAlreadyActive,
      &ErrCASetVersionNotActiveOnNetwork, &ErrCASetVersionCannotBeDeactivated, &ErrAnotherActivationInProgress,
      &ErrAnotherActivationJustCompleted, &ErrJSONSchemaValidation, &ErrCASetLinkedToHostnamesNotEnrollments};
  const std::vector<M> cases = {
      {Problem(404, "ca-set-not-found"), {&ErrCASetNotFound, &ErrDeleteCASetNotFound}},
      {Problem(404, "other"), {}},
      {Problem(409, "ca-set-version-already-active-on-network"),
       {&ErrCASetVersionIsActiveOnNetwork, &ErrCASetVersionAlreadyActive}},
      {Problem(422, "ca-set-version-already-active-on-network"), {}},
      {Problem(409, "ca-set-version-not-active-on-network"),
       {&ErrCASetVersionNotActiveOnNetwork, &ErrCASetVersionCannotBeDeactivated}},
      {Problem(400, "another-activation-just-completed-in-the-ca-set"), {&ErrAnotherActivationJustCompleted}},
      {Problem(409, "json-schema-validation-error"), {&ErrJSONSchemaValidation}},
      {Problem(400, "json-schema-validation-error"), {}},
      {Problem(409, "ca-set-in-use-by-ostrel-hostnames-and-not-harlo-enrollments"),
       {&ErrCASetLinkedToHostnamesNotEnrollments}},
      {[] {
         Error e = Problem(404, "ca-set-not-found");
         // Dropping the prefix leaves a type that no row accepts, even though the status and the
         // final part are right.
         e.Type = "ca-set-not-found";
         return e;
       }(),
       {}},
  };
  for (const M& m : cases) {
    SCOPED_TRACE(std::to_string(m.rec.Status) + " " + m.rec.Type);
    // The extra layer shows that matching works on a wrapped record as well as on the record
    // itself.
    const tivrak::Error err = Errorf("wrapped: {}", tivrak::Error::FromRecord(m.rec));
    for (const tivrak::Error* s : all) {
      const bool want = std::find(m.matches.begin(), m.matches.end(), s) != m.matches.end();
      EXPECT_EQ(Is(err, *s), want) << s->Message();
    }
  }
  // Records of a listed problem match each other whatever else they say; others only when equal.
  EXPECT_TRUE(Is(tivrak::Error::FromRecord(Problem(404, "ca-set-not-found", "a")),
                 tivrak::Error::FromRecord(Problem(404, "ca-set-not-found", "b"))));
  // No row has the type unlisted, so equality decides: another detail or another status makes a
  // different error.
  apitest::ExpectMatchesItsEqualsOnly(Problem(500, "unlisted", "a"), Problem(500, "unlisted", "a"),
                                      {Problem(500, "unlisted", "b"), Problem(502, "unlisted", "a")});
}

TEST(MTLSTruststoreTest, ErrorRecordPrintsItselfAsIndentedJSON) {
  Error e = Problem(404, "ca-set-not-found");
  // Unset members are printed too: texts as empty strings, the map and the list as null. Is
  // compares unlisted records by this text.
  EXPECT_EQ(e.Message(),
            "API error: \n{\n\t\"type\": \"/mtls-edge-truststore/error-types/ca-set-not-found\",\n\t\"title\": \"\",\n\t"
            "\"detail\": \"d\",\n\t\"status\": 404,\n\t\"contextInfo\": null,\n\t\"instance\": \"\",\n\t\"errors\": "
            "null,\n\t\"pointer\": \"\"\n}");
}

TEST(MTLSTruststoreTest, UndecodableErrorBodyBecomesTheDetail) {
  Platform p;
  // The body isn't JSON, so its text goes into Detail with the HTML entity decoded to a plain
  // ampersand, while the tags stay; the API's name in Title is the one DecodeError passes.
  p.fp.Expect("GET", kBase + "/ca-sets/cs-1").Reply(fakeplatform::Reply(503, "<html>AT&amp;T down</html>", {}, "text/html"));
  auto got = Client(p.session)->GetCASet(Bg(), {"cs-1"});
  ASSERT_FALSE(got.ok());
  const Error* rec = As<Error>(got.error());
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->Status, 503);
  EXPECT_EQ(rec->Title,
            "Failed to unmarshal error body. mTLS Truststore API failed. Check details for more information.");
  EXPECT_EQ(rec->Detail, "<html>AT&T down</html>");
}

TEST(MTLSTruststoreTest, TransportFailureKeepsTheSentinel) {
  Platform p;
  // Status 200 takes the client on to decoding, which then fails. Both sentinels must be found:
  // the operation's and the session's.
  p.AnswerAll(200, "not json");
  auto got = Client(p.session)->GetCASet(Bg(), {"cs-1"});
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().Message().rfind("get ca set failed: request failed: ", 0), 0u) << got.error();
  EXPECT_TRUE(Is(got.error(), ErrGetCASet));
  EXPECT_TRUE(Is(got.error(), session::ErrUnmarshalingOutput));
}

}  // namespace
}  // namespace tivrak::apiclient::mtlstruststore
