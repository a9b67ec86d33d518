/*
 * Runs tables of operations against a fake platform and checks each outcome. One function sends
 * every row, then has it refused, then repeats it over a transport that always fails; the other
 * two expect a call to stop before anything is sent. Rows are built in the order of the cases, so
 * a position in one list finds its partner in the other.
 */
#include "apiclient/appsec/test_support.h"

#include "apiclient/http/client.h"
#include "apiclient/session/session.h"

namespace tivrak::apiclient::appsec::testing {

namespace {

const tivrak::Error kDown = tivrak::Error::New("platform down");

// A transport that never reaches the platform.
class Down final : public http::RoundTripper {
 public:
  Result<http::Response> RoundTrip(http::Request&) override { return kDown; }
};

std::vector<apitest::Row> Rows(const std::vector<Case>& cases) {
  std::vector<apitest::Operation<ClientRecord>> ops;
  for (const Case& c : cases) ops.push_back(c.op);
  return apitest::Rows(ops, Client);
}

}  // namespace

void ExpectEachCase(const std::vector<Case>& cases, const std::vector<std::string>& quiet) {
  const std::vector<apitest::Row> rows = Rows(cases);
  apitest::ExpectEachOperation(rows, quiet);
  apitest::ExpectEachUnexpectedStatus(
      rows, ErrStructValidation, kProblem,
      [&cases, &rows](const apitest::Row& row, const apitest::Refusal& r, const tivrak::Error& err) {
        // The index comes from pointer distance, so row must be an element of rows itself; a copy
        // would give a meaningless offset.
        const Case& c = cases[&row - &rows[0]];
        // A bare case needs the record to be the error itself, while a composed one may carry it
        // behind its own words.
        const Error* rec = c.bare ? err.Record<Error>() : As<Error>(err);
        ASSERT_NE(rec, nullptr) << "the API error is returned as it is: " << err;
        EXPECT_EQ(rec->StatusCode, r.status);
        if (r.problem) {
          EXPECT_EQ(rec->Message(), "Title: Not here; Type: t; Detail: d");
          EXPECT_EQ(rec->Instance, "i");
        }
        if (!c.bare) {
          EXPECT_EQ(err.Message(), c.failed + ": " + rec->Message());
        }
      });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op.name);
    // Each case gets its own platform, and the session's client is replaced by one that can only
    // return kDown.
    apitest::Platform p({session::WithClient(std::make_shared<http::Client>(std::make_shared<Down>()))});
    Result<std::string> got = rows[&c - &cases[0]].call(p.session);
    ASSERT_FALSE(got.ok());
    const std::string& text = got.error().Message();
    // The two extra characters are the ": " before the cause.
    EXPECT_EQ(text.substr(0, c.failed.size() + 2), c.failed + ": ") << text;
    // With cause_kept false, the cause must survive as text only.
    EXPECT_EQ(Is(got.error(), kDown), c.cause_kept);
    EXPECT_FALSE(Is(got.error(), ErrStructValidation));
  }
}

void ExpectEachInvalid(const std::vector<Invalid>& cases) {
  for (const Invalid& c : cases) {
    SCOPED_TRACE(c.name + ": " + c.text);
    apitest::Platform p;
    Status st = c.call(*Client(p.session));
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().Message(), c.text);
    EXPECT_TRUE(Is(st.error(), ErrStructValidation));
    EXPECT_EQ(p.fp.RequestCount(), 0u);
    EXPECT_NE(p.lines.All().find(c.name), std::string::npos) << "the debug line comes first";
  }
}

void ExpectEachUnbuilt(const std::vector<Unbuilt>& cases) {
  for (const Unbuilt& c : cases) {
    SCOPED_TRACE(c.name);
    apitest::Platform p;
    Status st = c.call(*Client(p.session));
    ASSERT_FALSE(st.ok());
    const std::string text = "failed to create " + c.name + " request: failed to marshal request body: ";
    EXPECT_EQ(st.error().Message().substr(0, text.size()), text) << st.error();
    EXPECT_TRUE(Is(st.error(), session::ErrMarshalingInput));
    EXPECT_EQ(p.fp.RequestCount(), 0u);
  }
}

}  // namespace tivrak::apiclient::appsec::testing
