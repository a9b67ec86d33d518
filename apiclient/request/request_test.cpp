/*
 * Runs chains of Builder calls through Build and compares the resulting http::Request, or the
 * exact error text, with what is expected. The calls that add a part return the builder itself, so
 * a bad part shows no error until Build, which is where the tests look for it. The context is a
 * background one and nothing is sent; bodies are read straight from the built request.
 */
#include "apiclient/request/request.h"

#include <gtest/gtest.h>

namespace tivrak::apiclient::request {
namespace {

Context Ctx() { return Context::Background(); }

std::string Target(const http::Request& r) { return r.url.RequestUri(); }

TEST(BuilderTest, BuildsPathQueryHeadersAndBody) {
  // The keys go in as z, a, limit and come out as a, limit, z: the query is sorted by key. A space
  // becomes %20 in the path but + in the query.
  auto r = Builder::NewPost(Ctx(), "/users/a b")
               .AddQueryParam("z", "last")
               .AddQueryParam("a", "x y")
               .AddQueryParamIf("skip", "no", false)
               .AddQueryParamFunc("limit", true, [] { return std::to_string(25); })
               .AddQueryParamFunc("never", false, []() -> std::string { ADD_FAILURE() << "called"; return ""; })
               .AddHeader("x-custom-id", "7")
               .AddHeaderIf("X-Skipped", "", false)
               .WithBody(RawBytes{"not json"})
               .Build();
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->method, "POST");
  EXPECT_EQ(Target(*r), "/users/a%20b?a=x+y&limit=25&z=last");
  EXPECT_EQ(r->url.host, "");
  EXPECT_EQ(r->header.Get("X-Custom-Id"), "7");
  // The lower-case name must be stored in the map under its canonical spelling, not merely be
  // found by a lookup that folds case.
  EXPECT_EQ(r->header.map().count("X-Custom-Id"), 1u);
  EXPECT_EQ(*http::ReadAll(*r->body), "not json");
  EXPECT_EQ(r->content_length, 8);
}

TEST(BuilderTest, ListValuesAndCommaForm) {
  std::vector<std::string> ids = {"A", "B"};
  auto plain = Builder::NewGet(Ctx(), "/c").AddQueryParams("contractIds", ids).Build();
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(plain->url.raw_query, "contractIds=A&contractIds=B");
  auto comma = Builder::NewGet(Ctx(), "/c")
                   .AddQueryParams("contractIds", ids)
                   .AddQueryParamsFunc("states", true, [] { return std::vector<std::string>{"ACTIVE", "EXPIRED"}; })
                   .UseCommaSeparatedQuery()
                   .Build();
  ASSERT_TRUE(comma.ok());
  // Values are joined before escaping, so the comma itself appears as %2C.
  EXPECT_EQ(comma->url.raw_query, "contractIds=A%2CB&states=ACTIVE%2CEXPIRED");

  // An empty list adds no key at all, in either form, and so no empty key to reject either.
  for (bool use_comma : {false, true}) {
    // auto copies the builder out of the returned reference, because the temporary that starts the
    // chain dies with this statement.
    auto b = Builder::NewGet(Ctx(), "/c").AddQueryParams("states", std::vector<std::string>{}).AddQueryParams("", std::vector<std::string>{});
    b.AddQueryParamsFunc("ids", true, [] { return std::vector<std::string>{}; }).AddQueryParam("a", "1");
    if (use_comma) b.UseCommaSeparatedQuery();
    auto r = b.Build();
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->url.raw_query, "a=1") << use_comma;
  }
}

// Converts to text through string_view, so a list of these selects the template overload of
// AddQueryParams.
struct Named {
  std::string v;
  operator std::string_view() const { return v; }  // NOLINT
};

TEST(BuilderTest, TextBasedListValues) {
  std::vector<Named> states = {{"ACTIVE"}, {"PENDING"}};
  auto r = Builder::NewGet(Ctx(), "/s").AddQueryParams("state", states).Build();
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->url.raw_query, "state=ACTIVE&state=PENDING");
}

TEST(BuilderTest, Failures) {
  // Each case holds its builder by value. Chains that end in a reference are moved into place, and
  // Build can run on the const element below because it is a const method.
  struct Case {
    Builder b;
    const char* want;
  } cases[] = {
      {Builder::NewGet(Ctx(), "users"), "path must start with '/'"},
      {Builder::NewGet(Ctx(), ""), "path must start with '/'"},
      {Builder::NewGet(Ctx(), "/"), "path cannot be empty"},
      {Builder::NewGet(Ctx(), "/u?x=1"),
       "query parameters should not be provided in the path. Use one of the AddQueryParam* or AddQueryParams* methods "
       "instead"},
      {Builder::NewGet(Ctx(), "/a%zz"), "failed to parse path: parse \"/a%zz\": invalid URL escape \"%zz\""},
      {std::move(Builder::NewGet(Ctx(), "/u").AddQueryParam("", "v")),
       "invalid query parameters: query parameter key cannot be empty"},
      {std::move(Builder::NewGet(Ctx(), "/u").AddHeader("X-Empty", "")),
       "invalid headers: 'X-Empty' header parameter value cannot contain empty value"},
      {std::move(Builder::NewGet(Ctx(), "/u").AddHeader("", "v")), "invalid headers: header key cannot be empty"},
  };
  for (const auto& c : cases) {
    auto r = c.b.Build();
    ASSERT_FALSE(r.ok()) << c.want;
    EXPECT_EQ(r.error().Message(), c.want);
  }
  // A false condition adds nothing, even under an empty key.
  EXPECT_TRUE(Builder::NewGet(Ctx(), "/u").AddQueryParamIf("", "v", false).Build().ok());
  // Empty values are allowed in the query.
  auto empty_value = Builder::NewGet(Ctx(), "/u").AddQueryParam("k", "").Build();
  ASSERT_TRUE(empty_value.ok());
  // An empty value keeps its key and the equals sign, unlike an empty header value, which fails
  // above.
  EXPECT_EQ(empty_value->url.raw_query, "k=");
}

TEST(BuilderTest, JsonBodies) {
  const Error enc = Error::New("json: unsupported value");
  // The encoder runs inside Build, so its failure surfaces there, and both the session's sentinel
  // and the encoder's own error must stay findable with Is.
  auto bad = Builder::NewPut(Ctx(), "/x").WithBody(session::JsonIn{[&]() -> Result<std::string> { return enc; }}).Build();
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().Message(), "failed to marshal request body: marshaling input: json: unsupported value");
  EXPECT_TRUE(Is(bad.error(), session::ErrMarshalingInput));
  EXPECT_TRUE(Is(bad.error(), enc));
  auto good = Builder::NewPut(Ctx(), "/x").WithBody(session::JsonIn{[] { return Result<std::string>(std::string(R"({"a":1})")); }}).Build();
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(*http::ReadAll(*good->body), R"({"a":1})");
  ASSERT_TRUE(good->get_body);  // replayable on retries and redirects
}

}  // namespace
}  // namespace tivrak::apiclient::request
