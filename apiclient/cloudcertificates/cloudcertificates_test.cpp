/*
 * Checks the certificate client against a fake platform: what each operation sends, how answers
 * and errors are decoded, and which requests are refused before sending. The JSON constants act as
 * server answers, and Cases lists one row per operation with its call and the expected request.
 * WithListQuery completes that table, which then drives both the success test and the
 * unexpected-status test. The remaining tests cover what a table row cannot show, such as omitted
 * query keys, validation texts, error matching and generation pointers.
 */
#include "apiclient/cloudcertificates/cloudcertificates.h"

#include <gtest/gtest.h>

#include <functional>

#include "apiclient/session/session.h"
#include "testing/apitest/apitest.h"

namespace tivrak::apiclient::cloudcertificates {
namespace {

namespace apitest = tivrak::testing::apitest;
namespace fakeplatform = tivrak::testing::fakeplatform;
using apitest::Bg;
using apitest::Drop;
using apitest::Encoded;
using apitest::Platform;
using apitest::Strings;

// Written out again because the client's own constant sits in a class private to its source file;
// a change of the path there makes these tests fail until both agree.
const std::string kBase = "/ostrel/v2/lineages";

// Mixes null members with set ones and gives one date a +02:00 offset among UTC dates, so decoding
// meets each of these forms. It is a pointer to a literal, which is why its users must join it
// with std::string and +.
constexpr const char* kAlgorithm =
    R"({"algorithmInstanceCreatedBy":"jdoe","algorithmInstanceCreatedTime":"2025-05-01T10:00:00Z",)"
    R"("algorithmInstanceId":31,"algorithmInstanceModifiedBy":null,"algorithmInstanceModifiedTime":null,)"
    R"("certificateStatus":"READY_FOR_USE","csrExpirationDate":"2025-08-01T10:00:00+02:00","csrPem":"CSR",)"
    R"("keyType":"RSA","signedCertificateIssuer":"CA","signedCertificateNotValidAfterDate":"2026-05-01T10:00:00Z",)"
    R"("signedCertificateNotValidBeforeDate":"2025-05-01T10:00:00Z","signedCertificatePem":"PEM",)"
    R"("signedCertificateSerialNumber":"0a","signedCertificateSha256Fingerprint":"ff","trustChainPem":null})";

// The leading std::string makes the + operators work, since two char pointers cannot be added. The
// head has one algorithm and generation 5, the staging pointer has none and generation 4, and the
// production pointers are null; PointersAnswerTheirOwnIDAndStatus relies on these values.
const std::string kLineage =
    std::string(R"({"accountId":"A-1","contractId":"C-1","geoClass":"STANDARD_WORLDWIDE","groupId":42,)") +
    R"("head":{"algorithms":[)" + kAlgorithm +
    R"(],"firstPromotedToProductionTime":null,"generationCreatedBy":"jdoe",)"
    R"("generationCreatedTime":"2025-05-01T10:00:00Z","generationModifiedBy":null,"generationModifiedTime":null,)"
    R"("headGenerationId":5,"headGenerationStatus":"CSR_READY"},"currentProduction":null,"previousProduction":null,)"
    R"("currentStaging":{"algorithms":[],"firstPromotedToProductionTime":null,"generationCreatedBy":null,)"
    R"("generationCreatedTime":null,"generationModifiedBy":null,"generationModifiedTime":null,)"
    R"("stagingGenerationId":4,"stagingGenerationStatus":"ACTIVE"},)"
    R"("keySpecs":[{"keyType":"RSA","keySize":"2048"}],"lineageCreatedBy":"jdoe",)"
    R"("lineageCreatedTime":"2025-05-01T10:00:00Z","lineageId":7,"lineageModifiedBy":"jdoe",)"
    R"("lineageModifiedTime":"2025-05-02T10:00:00Z","lineageName":"www","lineageType":"MULTIPLE_GENERATION",)"
    R"("sans":["www.example.com"],"secureNetwork":"ENHANCED_TLS","stackMode":"SINGLE_STACK",)"
    R"("subject":{"commonName":"www.example.com","country":"US"},"validationResults":{"warnings":[{"context":{},)"
    R"("detail":"d","instance":"i","status":200,"title":"t","type":"/error-types/lineage-activation-warning"}]}})";

// A generation read on its own uses the keys generationId and generationStatus, whereas the
// pointers inside a lineage prefix theirs, as in headGenerationId. The two fixtures therefore
// cannot stand in for each other.
const std::string kGeneration = std::string(R"({"algorithms":[)") + kAlgorithm +
                                R"(],"firstPromotedToProductionTime":null,"generationCreatedBy":"jdoe",)"
                                R"("generationCreatedTime":"2025-05-01T10:00:00Z","generationModifiedBy":null,)"
                                R"("generationModifiedTime":null,"generationId":5,"generationStatus":"CSR_READY"})";

constexpr const char* kActivation =
    R"({"activationId":91,"lineageId":7,"activationType":"PROMOTE","activationStatus":"PENDING","generationId":5,)"
    R"("activationCreatedTime":"2025-05-03T10:00:00Z","activationModifiedTime":"2025-05-03T10:00:00Z",)"
    R"("targetEnvironment":"STAGING","preEmptedBy":null,"createdBy":"jdoe","modifiedBy":"jdoe","errors":[]})";

// The answer shared by the promote, replace-staging and rollback rows. ListActivations builds its
// own text instead, because its answer also has nextCursor and totalCount.
const std::string kActivations = std::string(R"({"items":[)") + kActivation + R"(],"validationResults":null})";

// A request that passes validation as it stands. The refusal cases start from a fresh copy and
// spoil chosen members, so a new mandatory member has to be set here too, or its message would
// turn up in their expected texts.
CreateLineageRequest Create() {
  CreateLineageRequest r;
  r.Body.ContractID = "C-1";
  r.Body.GroupID = 42;
  r.Body.SecureNetwork = "ENHANCED_TLS";
  r.Body.KeySpecs = std::vector<KeySpec>{{"RSA", "2048"}};
  r.Body.SANs = Strings({"www.example.com"});
  return r;
}

// Names the type of the braced pairs, so that a row can write {{"RSA", {"PEM", "CHAIN"}}} inside a
// larger initialiser. The key is const, as in the element type of a standard map.
SignedCertificates Certs(std::initializer_list<std::pair<const CryptographicAlgorithm, SignedCertificate>> c) {
  return SignedCertificates(c);
}

using Case = apitest::Operation<CloudCertificates>;

// A row holds the name, the call, the expected method, path, query and request body, then the
// status and answer to serve, and later the operation's sentinel. Queries are given in escaped
// form, so the comma between HEAD and CURRENT_STAGING reads %2C. A new operation needs a row here
// to be covered by both table tests.
std::vector<Case> Cases() {
  return {
      {"CompleteLineage",
       [](CloudCertificates& c) {
         // The members split up on the way out: 7 goes into the path, true into
         // acknowledgeWarnings, and the inner record into the body. The empty second string of the
         // certificate is a missing trust chain, so the expected body has no trustChainPem.
         CompleteLineageRequest r{7, true, {5, Certs({{"ECDSA", {"PEM", ""}}}), {}}};
         return Encoded(c.CompleteLineage(Bg(), r));
       },
       "POST", kBase + "/7/generations/complete", "acknowledgeWarnings=true",
       R"({"sourceGenerationId":5,"algorithms":{"ECDSA":{"signedCertificatePem":"PEM"}}})", 201, kLineage, "",
       &ErrCompleteLineage},
      {"CreateLineage", [](CloudCertificates& c) { return Encoded(c.CreateLineage(Bg(), Create())); }, "POST", kBase,
       "",
       R"({"contractId":"C-1","groupId":42,"secureNetwork":"ENHANCED_TLS","keySpecs":[{"keyType":"RSA",)"
       R"("keySize":"2048"}],"sans":["www.example.com"]})",
       201, kLineage, "", &ErrCreateLineage},
      {"DeleteGeneration", [](CloudCertificates& c) { return Encoded(c.DeleteGeneration(Bg(), {7, 5, true})); },
       "DELETE", kBase + "/7/generations/5", "acknowledgeRollbackCandidateRemoval=true", "", 204, "", "",
       &ErrDeleteGeneration, 200},
      {"DeleteLineage", [](CloudCertificates& c) { return Encoded(c.DeleteLineage(Bg(), {7})); }, "DELETE",
       kBase + "/7", "", "", 204, "", "", &ErrDeleteLineage, 200},
      {"GetActivationStatus", [](CloudCertificates& c) { return Encoded(c.GetActivationStatus(Bg(), {7, 91})); },
       "GET", kBase + "/7/activations/91", "", "", 200, kActivation, "", &ErrGetActivationStatus},
      {"GetGeneration", [](CloudCertificates& c) { return Encoded(c.GetGeneration(Bg(), {7, 5})); }, "GET",
       kBase + "/7/generations/5", "", "", 200, kGeneration, "", &ErrGetGeneration},
      {"GetLineage",
       [](CloudCertificates& c) { return Encoded(c.GetLineage(Bg(), {7, {"HEAD", "CURRENT_STAGING"}})); }, "GET",
       kBase + "/7", "expandGenerations=HEAD%2CCURRENT_STAGING", "", 200, kLineage, "", &ErrGetLineage},
      {"ListActivations", [](CloudCertificates& c) { return Encoded(c.ListActivations(Bg(), {7, 10, "c1"})); },
       "GET", kBase + "/7/activations", "cursor=c1&pageSize=10", "", 200,
       std::string(R"({"items":[)") + kActivation + R"(],"nextCursor":"c2","totalCount":11,"validationResults":null})",
       "", &ErrListActivations},
      {"ListArchivedGenerations",
       [](CloudCertificates& c) { return Encoded(c.ListArchivedGenerations(Bg(), {7, true})); }, "GET",
       kBase + "/7/history", "includeAlgorithms=true", "", 200, "{\"items\":[" + kGeneration + "]}", "",
       &ErrListArchivedGenerations},
      {"ListLineageActivity",
       [](CloudCertificates& c) { return Encoded(c.ListLineageActivity(Bg(), {7, 5, "a1"})); }, "GET",
       kBase + "/7/activity", "after=a1&pageSize=5", "", 200,
       R"({"events":[{"activityId":1,"eventType":"LINEAGE_CREATED","lineageId":7,"generationId":null,)"
       R"("createdBy":"jdoe","network":"STAGING","outcome":null,"createdTime":"2025-05-01T10:00:00Z"}],)"
       R"("nextCursor":null,"totalCount":1})",
       "", &ErrListLineageActivity},
      {"ListLineageBindings",
       [](CloudCertificates& c) { return Encoded(c.ListLineageBindings(Bg(), {7, "STAGING", 20, "b1", "DESC"})); },
       "GET", kBase + "/7/bindings", "after=b1&network=STAGING&pageSize=20&sort=DESC", "", 200,
       R"({"bindings":[{"active":true,"hostname":"www.example.com","network":["STAGING","PRODUCTION"]}],)"
       R"("nextCursor":null,"totalCount":1})",
       "", &ErrListLineageBindings},
      {"ListLineages",
       [](CloudCertificates& c) {
         // Sets just some of the filters. The expected query is not in this row, which leaves it
         // empty; WithListQuery fills it in.
         ListLineagesRequest r;
         r.ContractID = "C-1";
         r.LineageIDs = std::vector<int64_t>{7, 9};
         // Zero is deliberate test data: the member is optional, so 0 counts as given and must
         // appear as expiringInDays=0. The "absent days" case below covers the unset state.
         r.ExpiringInDays = 0;
         r.GenerationStatus = {"ACTIVE", "CSR_READY"};
         r.PageSize = 100;
         r.After = "x";
         r.Sort = "lineageName:asc";
         return Encoded(c.ListLineages(Bg(), r));
       },
       "GET", kBase, "",
       "", 200, "{\"lineages\":[" + kLineage + "],\"nextCursor\":\"n\",\"totalCount\":3}", "", &ErrListLineages},
      {"PromoteLineage",
       [](CloudCertificates& c) { return Encoded(c.PromoteLineage(Bg(), {7, 5, {kStaging, kProduction}})); }, "POST",
       kBase + "/7/activations", "",
       R"({"operationType":"PROMOTE","generationId":5,"networks":["STAGING","PRODUCTION"]})", 202, kActivations, "",
       &ErrPromoteLineage, 200},
      {"RenameLineage", [](CloudCertificates& c) { return Encoded(c.RenameLineage(Bg(), {7, "new name"})); },
       "PATCH", kBase + "/7", "", R"([{"op":"replace","path":"/lineageName","value":"new name"}])", 200, kLineage,
       "", &ErrRenameLineage},
      {"RenewLineage", [](CloudCertificates& c) { return Encoded(c.RenewLineage(Bg(), {7, true})); }, "POST",
       kBase + "/7/generations", "confirmAbandonHead=true", "", 201, kLineage, "", &ErrRenewLineage},
      {"ReplaceStagingLineage",
       [](CloudCertificates& c) { return Encoded(c.ReplaceStagingLineage(Bg(), {7, 5})); }, "POST",
       kBase + "/7/activations", "", R"({"operationType":"REPLACE_STAGING","generationId":5})", 202, kActivations,
       "", &ErrReplaceStagingLineage, 200},
      {"RollbackLineage", [](CloudCertificates& c) { return Encoded(c.RollbackLineage(Bg(), {7, 4})); }, "POST",
       kBase + "/7/activations", "", R"({"operationType":"ROLLBACK","generationId":4})", 202, kActivations, "",
       &ErrRollbackLineage, 200},
      {"UploadSignedCertificate",
       [](CloudCertificates& c) {
         // The counterpart of the CompleteLineage row: here the chain is given and so
         // trustChainPem is expected. The flag is false, and the row accordingly expects an empty
         // query.
         UploadSignedCertificateRequest r{7, 5, false, {Certs({{"RSA", {"PEM", "CHAIN"}}}), {}}};
         return Encoded(c.UploadSignedCertificate(Bg(), r));
       },
       "PATCH", kBase + "/7/generations/5", "",
       R"({"algorithms":{"RSA":{"signedCertificatePem":"PEM","trustChainPem":"CHAIN"}}})", 200,
       std::string(R"({"algorithms":[)") + kAlgorithm +
           R"(],"firstPromotedToProductionAt":null,"generationId":5,"generationModifiedBy":"jdoe",)"
           R"("generationModifiedTime":"2025-05-02T10:00:00Z","generationStatus":"READY_FOR_USE","lineageId":7,)"
           R"("validationResults":{"errors":[],"notices":[],"warnings":[]}})",
       "", &ErrUploadSignedCertificate},
  };
}

std::vector<Case> WithListQuery() {
  std::vector<Case> cases = Cases();
  // Iterates by reference, since the query must be written into the vector that is returned; a
  // copy would lose it.
  for (Case& c : cases) {
    // Finds the row by name. If the row were renamed without this line, its query would stay empty
    // and the ListLineages check would fail on the filters that are sent.
    if (c.name == "ListLineages") {
      // The keys stand in alphabetical order, not in the order the client adds them. Commas become
      // %2C and the colon %3A, so the IDs 7 and 9 read lineageId=7%2C9. Filters that the row
      // leaves unset, such as domain, must not appear.
      c.query = "after=x&contractId=C-1&expiringInDays=0&generationStatus=ACTIVE%2CCSR_READY&lineageId=7%2C9&"
                "pageSize=100&sort=lineageName%3Aasc";
    }
  }
  return cases;
}

TEST(CloudCertificatesTest, EachOperationSendsItsRequestAndDecodesItsAnswer) {
  // Client is passed as a function, so the helper can make a client for a row's call itself.
  apitest::ExpectEachOperation(apitest::Rows(WithListQuery(), Client));
}

TEST(CloudCertificatesTest, AnyOtherStatusIsTheErrorRecordBehindTheSentinel) {
  // The body claims status 500 whatever status the refusal uses, so the callback can tell which of
  // the two ends up in the record.
  apitest::ExpectEachUnexpectedStatus(
      apitest::Rows(WithListQuery(), Client), ErrStructValidation,
      R"({"type":"/error-types/lineage-not-found","title":"Not Found","status":500,"detail":"no such lineage"})",
      [](const apitest::Row& c, const apitest::Refusal& r, const tivrak::Error& err) {
        // The returned error is a chain, and As finds the API record behind the operation's
        // sentinel.
        const Error* rec = As<Error>(err);
        // ASSERT_NE returns from this lambda alone, which is enough to keep a null record from
        // being dereferenced below.
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(rec->Status, r.status) << "the HTTP status replaces the body's";
        EXPECT_TRUE(Is(err, *c.sentinel));
        // Fixes the layout of the text: the sentinel's words, a colon and a space, then the
        // record's own message.
        EXPECT_EQ(err.Message(), c.sentinel->Message() + ": " + rec->Message());
        // The pattern must match exactly when r.problem is set, so a refusal without that flag is
        // also checked for not matching.
        EXPECT_EQ(Is(err, ErrLineageNotFound), r.problem);
        // The served type is lineage-not-found, so this neighbouring pattern must fail for each
        // refusal.
        EXPECT_FALSE(Is(err, ErrGenerationNotFound));
      });
}

TEST(CloudCertificatesTest, ActivationAnsweredWithoutContentHasNoRecord) {
  Platform p;
  // The table row for this operation serves 202 with a record; status 204 with an empty body must
  // be accepted as success too.
  p.fp.Expect("POST", kBase + "/7/activations").Reply(204, "");
  auto got = Client(p.session)->PromoteLineage(Bg(), {7, 5, {}});
  // The result has two layers: ok() says that the call succeeded, and the optional inside says
  // whether a record came back. The assertion has to come first, because the next check reaches
  // into the result.
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_FALSE(got->has_value());
  // The call passes no networks, and the key is then left out of the body rather than sent as an
  // empty array.
  EXPECT_EQ(p.fp.LastRequest().body, R"({"operationType":"PROMOTE","generationId":5})");
}

TEST(CloudCertificatesTest, QueryKeysOnlyWhenSet) {
  struct Q {
    // Used as the trace text, so a failing check in the shared loop names its case.
    const char* name;
    std::function<Status(CloudCertificates&)> call;
    std::string query;
  };
  const std::vector<Q> cases = {
      {"no expansion", [](CloudCertificates& c) { return Drop(c.GetLineage(Bg(), {7, {}})); }, ""},
      {"no filters", [](CloudCertificates& c) { return Drop(c.ListLineages(Bg(), {})); }, ""},
      {"absent days", [](CloudCertificates& c) {
         // ExpiringInDays stays unset here and must leave no key, unlike the 0 in the ListLineages
         // row. The two members that are set show that the rest of the query still gets through.
         ListLineagesRequest r;
         r.LineageName = "www";
         r.KeyType = "ECDSA";
         return Drop(c.ListLineages(Bg(), r));
       }, "keyType=ECDSA&lineageName=www"},
      {"renew unconfirmed", [](CloudCertificates& c) { return Drop(c.RenewLineage(Bg(), {7, false})); }, ""},
      {"history without algorithms", [](CloudCertificates& c) { return Drop(c.ListArchivedGenerations(Bg(), {7, false})); },
       ""},
      {"first activity page", [](CloudCertificates& c) { return Drop(c.ListLineageActivity(Bg(), {7, 0, ""})); }, ""},
  };
  for (const Q& q : cases) {
    SCOPED_TRACE(q.name);
    // A new platform for each case keeps LastRequest from answering with a request of an earlier
    // one.
    Platform p;
    // One handler serves the whole table, whatever the path. Renewing is the POST among these
    // cases and its table row expects 201, while the reads expect 200. The body "{}" is enough
    // because the answers are dropped and just the query is examined.
    p.fp.Handle("", ".*", [](const fakeplatform::RecordedRequest& r) {
      return fakeplatform::Reply(r.method == "POST" ? 201 : 200, "{}");
    });
    // The client is a temporary that lives to the end of this full expression, so the reference
    // passed to the call stays valid while it runs.
    Status st = q.call(*Client(p.session));
    ASSERT_TRUE(st.ok()) << st.error();
    // The raw query is compared as a whole, so an extra key with an empty value, such as
    // "pageSize=", would fail as well.
    EXPECT_EQ(p.fp.LastRequest().raw_query, q.query);
  }
}

TEST(CloudCertificatesTest, RequestsRefusedBeforeSending) {
  // Builds the call for one refusal case: it takes a valid request, applies the edit to its body
  // and sends it.
  const auto create = [](auto edit) {
    // The edit is captured by value because the returned lambda runs later, after the parameter of
    // create is gone.
    return [edit](CloudCertificates& c) {
      CreateLineageRequest r = Create();
      edit(r.Body);
      return Drop(c.CreateLineage(Bg(), r));
    };
  };
  using B = CreateLineageRequestBody;
  // The common start of the messages for a refused creation. It opens the brace of the Body block,
  // so each expected text built on it must end with "\n}".
  const std::string cl = "creating lineage: struct validation: Body: {\n\t";
  apitest::ExpectEachInvalid(
      apitest::Rows(
          std::vector<apitest::Invalid<CloudCertificates>>{
              {"geo class needs enhanced TLS", create([](B& b) {
                 // The class set next is a valid one in itself, so this change of network is what
                 // breaks the rule between the two members. With the ENHANCED_TLS of Create the
                 // same class would draw no such message.
                 b.SecureNetwork = "STANDARD_TLS";
                 b.GeoClass = "CONTIGUOUS_US";
               }),
               cl + "GeoClass: value 'CONTIGUOUS_US' is only valid when secureNetwork is 'ENHANCED_TLS'\n}"},
              {"unknown geo class", create([](B& b) { b.GeoClass = "MARS"; }),
               cl + "GeoClass: value 'MARS' is invalid. Must be one of: 'STANDARD_WORLDWIDE', 'CONTIGUOUS_US', or "
                    "'RESERVED_GLOBAL'\n}"},
              {"blank network, long name", create([](B& b) {
                 // Two violations in one request show that validation does not stop at the first.
                 // The messages come sorted by member name, LineageName before SecureNetwork, not
                 // in the order of these edits.
                 b.SecureNetwork = "";
                 // 271 is one above the limit of 270, so the case also catches a limit that is off
                 // by one.
                 b.LineageName = std::string(271, 'n');
               }),
               cl + "LineageName: the length must be no more than 270\n\tSecureNetwork: cannot be blank\n}"},
              {"subject and key spec", create([](B& b) {
                 // A common name of spaces fails the format rule, and "USA" has three letters
                 // where the country must have exactly two.
                 b.Subject = Subject{"   ", "", std::string(300, 'u'), "USA", "", ""};
                 // The element is reported under its index, KeySpecs[0], and each level of nesting
                 // adds a tab to the expected text. The size 2048 draws no message, so the key
                 // type is the one complaint.
                 b.KeySpecs = std::vector<KeySpec>{{"DSA", "2048"}};
               }),
               cl + "KeySpecs[0]: {\n\t\tKeyType: value 'DSA' is invalid. Must be either 'RSA' or 'ECDSA'\n\t}\n\t"
                    "Subject: {\n\t\tCommonName: must be in a valid format\n\t\tCountry: the length must be exactly "
                    "2\n\t}\n}"},
              {"rename to nothing", [](CloudCertificates& c) { return Drop(c.RenameLineage(Bg(), {7, ""})); },
               "renaming lineage: struct validation: LineageName: cannot be blank"},
              {"rename too long",
               [](CloudCertificates& c) { return Drop(c.RenameLineage(Bg(), {7, std::string(271, 'x')})); },
               "renaming lineage: struct validation: LineageName: the length must be between 1 and 270"},
              {"get without ID", [](CloudCertificates& c) { return Drop(c.GetLineage(Bg(), {0, {"TAIL"}})); },
               "getting lineage: struct validation: 0: value 'TAIL' is invalid. Must be one of: 'HEAD', "
               "'CURRENT_PRODUCTION', 'CURRENT_STAGING', or 'PREVIOUS_PRODUCTION'\nLineageID: cannot be blank"},
              {"complete with two", [](CloudCertificates& c) {
                 // Completing takes exactly one algorithm, so a map with RSA and ECDSA is refused
                 // even though both have PEM text. The source generation is left empty, and the
                 // expected text has no message about it.
                 return Drop(c.CompleteLineage(Bg(), {7, false, {{}, Certs({{"RSA", {"A", ""}}, {"ECDSA", {"B", ""}}}), {}}}));
               },
               "completing lineage: struct validation: Body: {\n\tAlgorithms: the length must be exactly 1\n}"},
              {"upload with an empty key and no PEM", [](CloudCertificates& c) {
                 return Drop(c.UploadSignedCertificate(Bg(), {7, 5, false, {Certs({{"", {"A", ""}}}), {}}}));
               },
               "uploading signed certificate: struct validation: Body: {\n\tAlgorithms: must not contain an empty "
               "key\n}"},
              {"upload without PEM", [](CloudCertificates& c) {
                 // Combines a nested fault with one at the top level. Generation 0 counts as
                 // blank, so the text is "cannot be blank" and not a range message, and it follows
                 // the Body block in name order.
                 return Drop(c.UploadSignedCertificate(Bg(), {7, 0, false, {Certs({{"RSA", {"", ""}}}), {}}}));
               },
               "uploading signed certificate: struct validation: Body: {\n\tAlgorithms: {\n\t\tRSA: {\n\t\t\t"
               "SignedCertificatePEM: cannot be blank\n\t\t}\n\t}\n}\nGenerationID: cannot be blank"},
              {"promote to a third network",
               [](CloudCertificates& c) { return Drop(c.PromoteLineage(Bg(), {7, 5, {"QA"}})); },
               "promoting lineage: struct validation: 0: value 'QA' is invalid. Must be either 'STAGING' or "
               "'PRODUCTION'"},
              {"page sizes", [](CloudCertificates& c) { return Drop(c.ListActivations(Bg(), {7, 101, ""})); },
               "listing activations: struct validation: PageSize: must be no greater than 100"},
              {"negative page", [](CloudCertificates& c) { return Drop(c.ListLineageActivity(Bg(), {7, -1, ""})); },
               "listing lineage activity: struct validation: PageSize: must be no less than 0"},
              {"bindings of lineage -5",
               [](CloudCertificates& c) { return Drop(c.ListLineageBindings(Bg(), {-5, "", 0, "", "UP"})); },
               "listing lineage bindings: struct validation: LineageID: must be no less than 1\nSort: value 'UP' is "
               "invalid. Must be either 'ASC' or 'DESC'"},
              {"given but empty IDs", [](CloudCertificates& c) {
                 ListLineagesRequest r;
                 // The optional is set but its list is empty, which is refused; leaving the
                 // optional unset is accepted, as the "no filters" case shows.
                 r.LineageIDs = std::vector<int64_t>{};
                 return Drop(c.ListLineages(Bg(), r));
               },
               "listing lineages: struct validation: LineageIDs: cannot be blank"},
              {"negative ID", [](CloudCertificates& c) {
                 ListLineagesRequest r;
                 // The expected text names index 1 alone, for the -3. The 0 at index 0 draws no
                 // message, so the lower bound of 1 is reported for the negative element but not
                 // for zero.
                 r.LineageIDs = std::vector<int64_t>{0, -3};
                 return Drop(c.ListLineages(Bg(), r));
               },
               "listing lineages: struct validation: 1: must be no less than 1"},
          },
          Client),
      ErrStructValidation);
}

// Each pattern is paired with the last part of its problem type, written out again here so that a
// misspelt type in the header is noticed.
TEST(CloudCertificatesTest, PatternsMatchByProblemType) {
  const std::vector<std::pair<const tivrak::Error*, const char*>> patterns = {
      {&ErrLineageAccountNotAllowed, "lineage-account-not-allowed"},
      {&ErrCertAlreadyUploaded, "cert-already-uploaded"},
      {&ErrGenerationImmutable, "generation-immutable"},
      {&ErrCertExpiryInvalid, "cert-expiry-invalid"},
      {&ErrCertParseError, "cert-parse-error"},
      {&ErrCertCSRMismatch, "cert-csr-mismatch"},
      {&ErrUnknownKeyType, "unknown-key-type"},
      {&ErrDomainNotValidatedUploadFailed, "domain-not-validated-upload-failed"},
      {&ErrCertificateNotFound, "certificate-not-found"},
      {&ErrLineageNotFound, "lineage-not-found"},
      {&ErrLineageNameConflict, "lineage-name-conflict"},
      {&ErrGenerationNotFound, "generation-not-found"},
      {&ErrGenerationDeployed, "generation-deployed"},
      {&ErrGenerationDeleteConflict, "generation-delete-conflict"},
      {&ErrLastGeneration, "last-generation"},
      {&ErrLineageHasActiveProduction, "lineage-has-active-production"},
      {&ErrLineageHasActiveStaging, "lineage-has-active-staging"},
      {&ErrPendingActivationInProgress, "pending-activation-in-progress"},
      {&ErrRenewBlockedHeadOnStaging, "renew-blocked-head-on-staging"},
      {&ErrConfirmationRequired, "confirmation-required"},
      {&ErrNoCurrentProduction, "no-current-production"},
      {&ErrCompletePreconditionFailed, "complete-precondition-failed"},
      {&ErrLineageNoHeadGeneration, "lineage-no-head-generation"},
      {&ErrSingleGenerationActivationNotSupported, "single-generation-activation-not-supported"},
      {&ErrActivationCooldownInEffect, "activation-cooldown-in-effect"},
      {&ErrReplaceStagingHeadNotOnStaging, "replace-staging-head-not-on-staging"},
      {&ErrNoCurrentStaging, "no-current-staging"},
      {&ErrLineageBadRequest, "lineage-bad-request"},
      {&ErrIncompleteCertMaterial, "incomplete-cert-material"},
      {&ErrRollbackUnavailable, "rollback-unavailable"},
      {&ErrUpstreamActivationError, "upstream-activation-error"},
      {&ErrActivationNotFound, "activation-not-found"},
  };
  for (size_t i = 0; i < patterns.size(); ++i) {
    SCOPED_TRACE(patterns[i].second);
    Error rec;
    rec.Type = std::string("/error-types/") + patterns[i].second;
    // Patterns leave the title unset, so this arbitrary text must not influence the match.
    rec.Title = "Anything";
    // Gives each record its own status, 400 for the first row and 409 for lineage-not-found at
    // index 9, which shows that patterns ignore the status.
    rec.Status = 400 + static_cast<int64_t>(i);
    // Wraps the record behind an operation's sentinel, the form in which callers receive it, so
    // the match has to search the chain.
    const tivrak::Error err = Errorf("{}: {}", ErrGetLineage, tivrak::Error::FromRecord(rec));
    // Compares each record with the whole table: its own pattern must match and the others must
    // not. Two patterns with the same type would fail here, which a check of the matching pair
    // alone would miss.
    for (size_t j = 0; j < patterns.size(); ++j) EXPECT_EQ(Is(err, *patterns[j].first), i == j) << patterns[j].second;
  }
}

TEST(CloudCertificatesTest, SetFieldsOfATargetMustAgree) {
  Error rec;
  rec.Type = "/error-types/lineage-not-found";
  rec.Title = "Not Found";
  rec.Status = 404;
  const tivrak::Error err = tivrak::Error::FromRecord(rec);
  // Builds a target with any mix of members; an empty string or a 0 leaves that member out of the
  // comparison.
  const auto target = [](std::string type, std::string title, int64_t status) {
    Error t;
    t.Type = std::move(type);
    t.Title = std::move(title);
    t.Status = status;
    return tivrak::Error::FromRecord(t);
  };
  // A status alone is enough to match, with type and title left open.
  EXPECT_TRUE(Is(err, target("", "", 404)));
  EXPECT_TRUE(Is(err, target("/error-types/lineage-not-found", "", 404)));
  // The type agrees, but 409 differs from the record's 404, and one set member that disagrees is
  // enough to refuse the match.
  EXPECT_FALSE(Is(err, target("/error-types/lineage-not-found", "", 409)));
  EXPECT_FALSE(Is(err, target("", "Gone", 0)));
  // The text equals the record's type, but this is a plain error and not an API record, so the
  // wording must not count.
  EXPECT_FALSE(Is(err, tivrak::Error::New("/error-types/lineage-not-found")));
  // Empty detail and instance are still printed, while the empty context is left out. The exact
  // text matters because it becomes part of the messages that operations return.
  EXPECT_EQ(rec.Message(),
            "API error: \n{\n\t\"type\": \"/error-types/lineage-not-found\",\n\t\"title\": \"Not Found\",\n\t"
            "\"status\": 404,\n\t\"detail\": \"\",\n\t\"instance\": \"\"\n}");
}

TEST(CloudCertificatesTest, HTMLErrorPageBecomesTheDetail) {
  Platform p;
  // Serves a gateway-style failure: the body is markup, not the JSON problem record that the
  // decoder expects.
  p.fp.Expect("GET", kBase + "/7").Reply(fakeplatform::Reply(502, "<html>AT&amp;T down</html>", {}, "text/html"));
  auto got = Client(p.session)->GetLineage(Bg(), {7, {}});
  ASSERT_FALSE(got.ok());
  const Error* rec = As<Error>(got.error());
  // Even an unreadable body must yield a record, so callers can keep looking at its Status.
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->Status, 502);
  // The title is made by the decoder, and "OSTREL" in it is the service name that
  // Impl::DecodeError passes.
  EXPECT_EQ(rec->Title, "Failed to unmarshal error body. OSTREL API failed. Check details for more information.");
  // The HTML entity for the ampersand comes back as a plain character, while the tags are kept.
  EXPECT_EQ(rec->Detail, "<html>AT&T down</html>");
}

TEST(CloudCertificatesTest, PointersAnswerTheirOwnIDAndStatus) {
  Lineage l;
  // Decodes the fixture directly, without a client or platform, because just the record's own
  // methods are tested.
  ASSERT_TRUE(json::Unmarshal(kLineage, l).ok());
  // An assertion rather than an expectation, since the next line dereferences the optional.
  ASSERT_TRUE(l.Head.has_value());
  // Binding to the common base checks that the methods give the head's own values when called
  // through it: 5 comes from headGenerationId and the status from headGenerationStatus.
  const GenerationPointer& head = *l.Head;
  EXPECT_EQ(head.ID(), 5);
  EXPECT_EQ(head.Status(), "CSR_READY");
  EXPECT_EQ(head.Common().Algorithms.size(), 1u);
  ASSERT_TRUE(l.CurrentStaging.has_value());
  // The cast makes the same check for staging, whose 4 comes from stagingGenerationId. Both
  // pointers thus answer through one interface despite their different keys.
  EXPECT_EQ(static_cast<const GenerationPointer&>(*l.CurrentStaging).ID(), 4);
  // A JSON null leaves the optional empty, so a lineage without a production generation is told
  // apart from one with an empty record.
  EXPECT_FALSE(l.CurrentProduction.has_value());
}

}  // namespace
}  // namespace tivrak::apiclient::cloudcertificates
