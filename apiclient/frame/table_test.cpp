// An operations table expanded as a client expands it: sentinels, interface, rows, overrides and
// bodies, against the local platform; and the Call builders the table's lines use.
#include "apiclient/frame/table.h"

#include <gtest/gtest.h>

#include "apiclient/frame/frame.h"
#include "apiclient/frame/session_client.h"
#include "base/validate.h"
#include "testing/apitest/apitest.h"

namespace tivrak::apiclient::frame {
namespace {

using tivrak::testing::apitest::Platform;

const Error kStructValidation = Error::New("struct validation");

struct Thing {
  std::string Name;
  TIVRAK_JSON_RECORD(Thing);
};
TIVRAK_JSON_DESCRIBE(Thing, .Field("name", &Thing::Name))

struct GetThingRequest {
  std::string Name;
  int64_t Part = 0;
  bool Verbose = false;
  std::optional<std::string> Tag;
  Status Validate() const {
    return validation::ParseValidationErrors({TIVRAK_VALIDATE(Name, validation::Required())});
  }
};

#define TIVRAK_OP TIVRAK_OP_SENTINEL
#include "apiclient/frame/table_test.def"

class Things {
 public:
  virtual ~Things() = default;
#define TIVRAK_OP TIVRAK_OP_METHOD
#include "apiclient/frame/table_test.def"
};

class Impl final : public Things, public SessionClient {
 public:
  using SessionClient::SessionClient;
  static constexpr std::string_view kBase = "/api/v2";
  Error DecodeError(const http::Response& answer) const override {
    return Errorf("status {}", answer.status_code);
  }
  const Error& StructValidation() const override { return kStructValidation; }
#define TIVRAK_OP TIVRAK_OP_OVERRIDE
#include "apiclient/frame/table_test.def"
};

#define TIVRAK_OP(...) TIVRAK_OP_BODY(Impl, __VA_ARGS__)
#include "apiclient/frame/table_test.def"

Result<Thing> Impl::RenameThing(const Context& ctx, Thing req) {
  return Run<Thing>(ctx, *this, kRenameThing, Call::For(kBase).Path("/things/{}", req.Name).Body(Thing{"renamed"}));
}

TEST(TableTest, OneLineGivesSentinelMethodRowAndBody) {
  Platform p;
  p.AnswerAll(200, R"({"name":"a b"})");
  std::unique_ptr<Things> things = std::make_unique<Impl>(p.session);

  Result<Thing> got = things->GetThing(Context::Background(), {"a b", 7, true, "x"});
  ASSERT_TRUE(got.ok()) << got.error();
  EXPECT_EQ(got->Name, "a b");
  EXPECT_EQ(p.fp.LastRequest().method, "GET");
  EXPECT_EQ(p.fp.LastRequest().Target(), "/api/v2/things/a%20b/parts/7?tag=x&verbose=true");
  EXPECT_NE(p.lines.All().find("GetThing"), std::string::npos) << "the debug line is the name";

  Result<Thing> invalid = things->GetThing(Context::Background(), {});
  ASSERT_FALSE(invalid.ok());
  EXPECT_EQ(invalid.error().Message(), "get thing: struct validation: Name: cannot be blank");
  EXPECT_TRUE(Is(invalid.error(), ErrGetThing)) << "the row's style keeps the sentinel matchable";
  EXPECT_EQ(p.fp.RequestCount(), 1u) << "an invalid request is not sent";

  Result<Thing> renamed = things->RenameThing(Context::Background(), {"old"});
  ASSERT_TRUE(renamed.ok()) << renamed.error();
  EXPECT_EQ(p.fp.LastRequest().method, "PUT") << "a hand-written body runs the table's row";
  EXPECT_EQ(p.fp.LastRequest().body, R"({"name":"renamed"})");
}

TEST(TableTest, RowOptionsAndOperationsWithoutRequest) {
  for (int status : {204, 200, 201}) {
    SCOPED_TRACE(status);
    Platform p;
    p.AnswerAll(status, "");
    Status st = Impl(p.session).PingThings(Context::Background());
    EXPECT_EQ(st.ok(), status != 201) << (st.ok() ? "" : st.error().Message());
    if (!st.ok()) {
      EXPECT_EQ(st.error().Message(), "ping things: status 201");
    }
    EXPECT_EQ(p.fp.LastRequest().Target(), "/api/v2/things/ping");
    EXPECT_EQ(p.fp.LastRequest().body, "");
    EXPECT_EQ(p.lines.All(), "") << "a quiet row";
  }
}

TEST(CallTest, RequestFieldsAsPathSegmentsAndQueryValues) {
  struct Named : json::NamedString {
    using NamedString::NamedString;
  };
  Call c = Call::For("/base");
  c.Path("/a/{}/b/{}/c/{}", std::string("x/y z"), int64_t{-3}, Named("é"))
      .Query("flag", true)
      .Query("off", false)
      .Query("n", 42)
      .Query("text", "t")
      .Query("named", Named("N"))
      .Query("opt", std::optional<int64_t>(0))
      .QueryIfSet("unset-text", std::string())
      .QueryIfSet("unset-flag", false)
      .QueryIfSet("unset-number", 0)
      .QueryIfSet("unset-opt", std::optional<int64_t>())
      .QueryIfSet("set-opt", std::optional<int64_t>(0))
      .QueryIfSet("set-flag", true);
  EXPECT_EQ(c.path, "/base/a/x%2Fy%20z/b/-3/c/%C3%A9");
  const std::vector<std::pair<std::string, std::string>> want = {
      {"flag", "true"}, {"off", "false"}, {"n", "42"},         {"text", "t"},
      {"named", "N"},   {"opt", "0"},     {"set-opt", "0"},    {"set-flag", "true"}};
  EXPECT_EQ(c.query, want);
  EXPECT_TRUE(c.valid.ok());
  EXPECT_FALSE(c.body) << "no body unless given";
}

// The transport resolves "." and ".." segments; a segment of dots only reaches the platform
// escaped, as the one segment it names.
TEST(CallTest, SegmentsOfDotsOnlyReachThePlatformAsThemselves) {
  struct Case {
    std::string segment, sent;
  };
  Platform p;
  p.AnswerAll(200, R"({"name":"x"})");
  Impl things(p.session);
  for (const Case& c : std::vector<Case>{{".", "%2E"},
                                         {"..", "%2E%2E"},
                                         {"...", "%2E%2E%2E"},
                                         {"..a", "..a"},
                                         {"a.", "a."},
                                         {"./", ".%2F"},
                                         {". .", ".%20."}}) {
    SCOPED_TRACE(c.segment);
    EXPECT_EQ(Segment(c.segment), c.sent);
    Result<Thing> got = things.GetThing(Context::Background(), {c.segment, 1, false, std::nullopt});
    ASSERT_TRUE(got.ok()) << got.error();  // signed for the path that arrived
    EXPECT_EQ(p.fp.LastRequest().raw_path, "/api/v2/things/" + c.sent + "/parts/1");
  }
}

}  // namespace
}  // namespace tivrak::apiclient::frame
