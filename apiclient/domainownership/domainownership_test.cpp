#include "apiclient/domainownership/domainownership.h"

#include <gtest/gtest.h>

#include <functional>

#include "apiclient/session/session.h"
#include "testing/apitest/apitest.h"

namespace tivrak::apiclient::domainownership {
namespace {

namespace apitest = tivrak::testing::apitest;
using apitest::Encoded;
using apitest::Platform;
using tivrak::testing::fakeplatform::RecordedRequest;

constexpr const char* kChallenge =
    R"({"cnameRecord":{"name":"_acme.example.com","target":"x.dv.example.net"},)"
    R"("txtRecord":{"name":"_acme.example.com","value":"tok"},"expirationDate":"2025-01-02T03:04:05Z"})";

using Case = apitest::Operation<DomainOwnership>;

template <typename T>
Status Drop(const Result<T>& r) {
  return r.ok() ? Ok() : Status(r.error());
}

std::vector<Case> Cases() {
  const Domain d{"www.example.com", kScopeHost};
  return {
      {"AddDomains", [=](DomainOwnership& c) { return Encoded(c.AddDomains(Context::Background(), {{d}})); },
       "POST", "/domain-validation/v1/domains", "",
       R"({"domains":[{"domainName":"www.example.com","validationScope":"HOST"}]})", 207,
       R"({"successes":[{"domainName":"www.example.com","validationChallenge":)" + std::string(kChallenge) + "}]}", "", &ErrAddDomains},
      {"DeleteDomain",
       [](DomainOwnership& c) { return Encoded(c.DeleteDomain(Context::Background(), {"a b/c.example.com", kScopeDomain})); },
       "DELETE", "/domain-validation/v1/domains/a%20b%2Fc.example.com", "validationScope=DOMAIN", "", 204, "", "", &ErrDeleteDomain},
      {"DeleteDomains", [=](DomainOwnership& c) { return Encoded(c.DeleteDomains(Context::Background(), {{d}})); }, "DELETE",
       "/domain-validation/v1/domains", "", R"({"domains":[{"domainName":"www.example.com","validationScope":"HOST"}]})",
       204, "", "", &ErrDeleteDomains},
      {"GetDomain",
       [](DomainOwnership& c) {
         return Encoded(c.GetDomain(Context::Background(), {"example.com", kScopeWildcard, true}));
       },
       "GET", "/domain-validation/v1/domains/example.com",
       "includeDomainStatusHistory=true&validationScope=WILDCARD", "", 200,
       R"({"domainName":"example.com","domainStatusHistory":[{"domainStatus":"VALIDATED"}]})", "", &ErrGetDomain},
      {"InvalidateDomain",
       [](DomainOwnership& c) {
         return Encoded(c.InvalidateDomain(Context::Background(), {"example.com", kScopeHost}));
       },
       "POST", "/domain-validation/v1/domains/invalidate/example.com", "validationScope=HOST", "", 200,
       R"({"domainName":"example.com","domainStatus":"INVALIDATED"})", "", &ErrInvalidateDomain},
      {"InvalidateDomains", [=](DomainOwnership& c) { return Encoded(c.InvalidateDomains(Context::Background(), {{d}})); },
       "POST", "/domain-validation/v1/domains/invalidate", "",
       R"({"domains":[{"domainName":"www.example.com","validationScope":"HOST"}]})", 200, R"({"domains":[]})", "", &ErrInvalidateDomains},
      {"ListDomains",
       [](DomainOwnership& c) { return Encoded(c.ListDomains(Context::Background(), {false, 0, 0})); }, "GET",
       "/domain-validation/v1/domains", "paginate=false", "", 200,
       R"({"domains":[{"domainName":"a.example.com"}],"metadata":{"totalItems":1}})", "", &ErrListDomains},
      {"SearchDomains",
       [=](DomainOwnership& c) { return Encoded(c.SearchDomains(Context::Background(), {true, {{d}}})); }, "POST",
       "/domain-validation/v1/domains/search", "includeAll=true",
       R"({"domains":[{"domainName":"www.example.com","validationScope":"HOST"}]})", 200,
       R"({"domains":[{"domainName":"www.example.com","validationLevel":"FQDN"}]})", "", &ErrSearchDomains},
      {"ValidateDomains",
       [](DomainOwnership& c) {
         return Encoded(c.ValidateDomains(Context::Background(), {{{"www.example.com", kMethodDNSTXT, kScopeHost}}}));
       },
       "POST", "/domain-validation/v1/domains/validate-now", "",
       R"({"domains":[{"domainName":"www.example.com","validationMethod":"DNS_TXT","validationScope":"HOST"}]})", 200,
       R"({"domains":[{"domainName":"www.example.com","domainStatus":"PENDING"}]})", "", &ErrValidateDomains},
  };
}

TEST(DomainOwnershipTest, EachOperationSendsItsRequestAndDecodesItsAnswer) {
  apitest::ExpectEachOperation(apitest::Rows(Cases(), Client));
}

// Every answer other than the one success status is an API error behind the operation's value,
// 2xx answers included.
TEST(DomainOwnershipTest, AnyOtherStatusIsAnErrorRecordBehindTheSentinel) {
  apitest::ExpectEachUnexpectedStatus(
      apitest::Rows(Cases(), Client), ErrStructValidation, R"({"type":"t","title":"Not here","status":500,"detail":"d"})",
      [](const apitest::Row& c, const apitest::Refusal& r, const tivrak::Error& err) {
        EXPECT_TRUE(Is(err, *c.sentinel));
        const Error* rec = As<Error>(err);
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(rec->Status, r.status) << "the HTTP status replaces the body's";
        if (r.problem) {
          EXPECT_EQ(rec->Title, "Not here");
        }
        EXPECT_EQ(err.Message(), c.sentinel->Message() + ": " + rec->Message());
      });
}

// A success status whose body does not decode fails in the exchange, not as an error record.
TEST(DomainOwnershipTest, UndecodableAnswersAreTransportFailures) {
  for (const Case& c : Cases()) {
    if (c.status == 204) continue;  // nothing to decode
    SCOPED_TRACE(c.name);
    Platform p;
    p.AnswerAll(c.status, "not json");
    Result<std::string> got = c.call(*Client(p.session));
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error().Message().rfind(c.sentinel->Message() + ": request failed: ", 0), 0u) << got.error();
    EXPECT_TRUE(Is(got.error(), *c.sentinel));
    EXPECT_TRUE(Is(got.error(), session::ErrUnmarshalingOutput));
    EXPECT_EQ(As<Error>(got.error()), nullptr);
  }
}

TEST(DomainOwnershipTest, DecodesChallengesAndHistory) {
  Platform p;
  p.fp.Expect("POST", "/domain-validation/v1/domains")
      .Reply(207, std::string(R"({"errors":[{"domainName":"bad.example.com","title":"Conflict"}],)"
                              R"("successes":[{"accountId":"A-1","domainName":"www.example.com","domainStatus":"REQUEST_ACCEPTED",)"
                              R"("validationScope":"HOST","validationChallenge":)") + kChallenge + "}]}");
  auto client = Client(p.session);
  auto r = client->AddDomains(Context::Background(), {{{"www.example.com", kScopeHost}}});
  ASSERT_TRUE(r.ok()) << r.error();
  ASSERT_EQ(r->Errors.size(), 1u);
  EXPECT_EQ(r->Errors[0].Title, "Conflict");
  ASSERT_EQ(r->Successes.size(), 1u);
  const AddDomainSuccess& s = r->Successes[0];
  EXPECT_EQ(s.AccountID, "A-1");
  EXPECT_FALSE(s.ValidationMethod.has_value());
  EXPECT_EQ(s.ValidationChallenge.TXTRecord.Value, "tok");
  EXPECT_FALSE(s.ValidationChallenge.HTTPFile.has_value());
  EXPECT_EQ(FormatRFC3339(s.ValidationChallenge.ExpirationDate), "2025-01-02T03:04:05Z");
}

TEST(DomainOwnershipTest, InvalidRequestsFailBeforeSending) {
  const std::string long_name(201, 'a');
  struct V {
    std::string name;
    std::function<Status(DomainOwnership&)> call;
    const tivrak::Error* sentinel;
    std::string text;
  };
  const std::vector<V> cases = {
      {"empty list", [](DomainOwnership& c) { return Drop(c.AddDomains(Context::Background(), {})); }, &ErrAddDomains,
       "add domains: struct validation:\nDomains: cannot be blank"},
      {"hint on a name failure",
       [](DomainOwnership& c) { return Drop(c.AddDomains(Context::Background(), {{{"*.example.com", kScopeWildcard}}})); },
       &ErrAddDomains,
       "add domains: struct validation:\nDomains[0]: {\n\tDomainName: domain '*.example.com': invalid name format\n}"
       "\nHint: Domain must: not be empty, not begin with '*', not begin or end with whitespace, and not exceed 200 "
       "characters"},
      {"length before format",
       [&](DomainOwnership& c) { return c.DeleteDomain(Context::Background(), {"*" + long_name, kScopeHost}); },
       &ErrDeleteDomain, "delete domain: struct validation:\nDomainName: domain '*" + long_name + "': cannot exceed 200 characters"},
      {"blank name and scope case",
       [](DomainOwnership& c) { return Drop(c.GetDomain(Context::Background(), {"", "host", false})); }, &ErrGetDomain,
       "get domain: struct validation:\nDomainName: cannot be blank\nValidationScope: value 'host' is invalid. Must be "
       "one of: 'HOST', 'DOMAIN' or 'WILDCARD'"},
      {"trailing space",
       [](DomainOwnership& c) { return Drop(c.InvalidateDomain(Context::Background(), {"a.example.com ", kScopeHost})); },
       &ErrInvalidateDomain, "invalidate domain: struct validation:\nDomainName: domain 'a.example.com ': invalid name format"},
      {"method",
       [](DomainOwnership& c) {
         return Drop(c.ValidateDomains(Context::Background(), {{{"a.example.com", "TXT", kScopeHost}, {"b.example.com", "", kScopeHost}}}));
       },
       &ErrValidateDomains,
       "validate domains: struct validation:\nDomains[0]: {\n\tValidationMethod: value must be one of: 'DNS_CNAME', "
       "'DNS_TXT' or 'HTTP'\n}\nDomains[1]: {\n\tValidationMethod: cannot be blank\n}"},
      {"DeleteDomains has no line break", [](DomainOwnership& c) { return c.DeleteDomains(Context::Background(), {}); },
       &ErrDeleteDomains, "delete domains: struct validation: Domains: cannot be blank"},
      {"search body", [](DomainOwnership& c) { return Drop(c.SearchDomains(Context::Background(), {})); },
       &ErrSearchDomains, "search domains: struct validation:\nBody: {\n\tDomains: cannot be blank\n}"},
      {"page size without pagination",
       [](DomainOwnership& c) { return Drop(c.ListDomains(Context::Background(), {false, 2, 5})); }, &ErrListDomains,
       "list domains: struct validation:\nPage: must be 0 when Paginate is false\nPageSize: must be 0 when Paginate is false"},
      {"page size bounds",
       [](DomainOwnership& c) { return Drop(c.ListDomains(Context::Background(), {std::nullopt, -1, 1001})); },
       &ErrListDomains, "list domains: struct validation:\nPageSize: must be no greater than 1000"},
      {"page size lower bound",
       [](DomainOwnership& c) { return Drop(c.ListDomains(Context::Background(), {std::nullopt, 0, 5})); },
       &ErrListDomains, "list domains: struct validation:\nPageSize: must be no less than 10"},
  };
  for (const V& v : cases) {
    SCOPED_TRACE(v.name);
    Platform p;
    auto client = Client(p.session);
    Status st = v.call(*client);
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().Message(), v.text);
    EXPECT_TRUE(Is(st.error(), *v.sentinel));
    EXPECT_TRUE(Is(st.error(), ErrStructValidation));
    EXPECT_EQ(p.fp.RequestCount(), 0u);
  }
}

TEST(DomainOwnershipTest, NameRuleBoundaries) {
  Platform p;
  p.fp.Handle("", ".*", [](const RecordedRequest&) { return tivrak::testing::fakeplatform::Reply(200, "{}"); });
  auto client = Client(p.session);
  EXPECT_TRUE(client->GetDomain(Context::Background(), {std::string(200, 'a'), kScopeHost, false}).ok());
  EXPECT_TRUE(client->GetDomain(Context::Background(), {"a.example.com\t", kScopeHost, false}).ok());
  EXPECT_TRUE(client->ListDomains(Context::Background(), {std::nullopt, -3, 1000}).ok()) << "negative pages pass";
  EXPECT_EQ(p.fp.LastRequest().raw_query, "page=-3&pageSize=1000");
}

TEST(DomainOwnershipTest, ErrorBodyThatIsNotJson) {
  Platform p;
  p.fp.Expect("GET", "/domain-validation/v1/domains/example.com")
      .Reply(tivrak::testing::fakeplatform::Reply(502, "<html>AT&amp;T &lt;b&gt;</html>", {}, "text/html"));
  auto client = Client(p.session);
  auto r = client->GetDomain(Context::Background(), {"example.com", kScopeHost, false});
  ASSERT_FALSE(r.ok());
  const Error* rec = As<Error>(r.error());
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->Status, 502);
  EXPECT_EQ(rec->Title, "Failed to unmarshal error body. Quellmark API failed. Check details for more information.");
  EXPECT_EQ(rec->Detail, "<html>AT&T <b></html>");
}

TEST(DomainOwnershipTest, ErrorRecordsMatchBySameStatusAndText) {
  Error a;
  a.Status = 404;
  a.Detail = "gone";
  Error b = a;
  Error c = a;
  c.Detail = "other";
  tivrak::Error ea = tivrak::Error::FromRecord(a);
  EXPECT_TRUE(Is(ea, tivrak::Error::FromRecord(b)));
  EXPECT_TRUE(Is(ea, Errorf("wrapped: {}", tivrak::Error::FromRecord(b))));
  EXPECT_FALSE(Is(ea, tivrak::Error::FromRecord(c)));
  EXPECT_TRUE(Is(ea, StatusError(404))) << "a status target by the status alone";
  EXPECT_TRUE(Is(Errorf("wrapped: {}", ea), StatusError(404)));
  EXPECT_FALSE(Is(ea, StatusError(400)));
  EXPECT_EQ(a.Message(), "API error: \n{\n\t\"type\": \"\",\n\t\"title\": \"\",\n\t\"detail\": \"gone\",\n\t"
                         "\"instance\": \"\",\n\t\"status\": 404,\n\t\"problemId\": \"\"\n}");
}

}  // namespace
}  // namespace tivrak::apiclient::domainownership
