/*
 * Runs tables of client operations against a fake platform and checks what was sent, decoded,
 * logged or refused. For each call a new Platform is built, with a session signed by the fake's
 * own credentials and a logger that collects its lines, so request counts and logs belong to that
 * call alone. A canned answer must be registered before the call when one is expected; the check
 * of invalid requests registers none.
 */
#include "testing/apitest/apitest.h"

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "apiclient/http/transport.h"

namespace tivrak::testing::apitest {

using fakeplatform::RecordedRequest;
using fakeplatform::Reply;
namespace session = apiclient::session;

const Context& Bg() {
  static const Context ctx = Context::Background();
  return ctx;
}

// The handler keeps a pointer to this object, so a Lines must outlive the loggers it hands out.
std::shared_ptr<apiclient::log::Interface> Lines::Logger() {
  return apiclient::log::NewSlogAdapter(apiclient::log::NewSlogHandler(
      [this](std::string_view l) {
        std::lock_guard<std::mutex> g(mu_);
        lines_.emplace_back(l);
      },
      apiclient::log::HandlerOptions{apiclient::log::Level::kTrace}));
}

std::vector<std::string> Lines::Get() const {
  std::lock_guard<std::mutex> g(mu_);
  return lines_;
}

std::string Lines::All() const {
  std::string s;
  // Get returns a copy, so the lock is not held while the lines are joined.
  for (const auto& l : Get()) s += l;
  return s;
}

Platform::Platform(std::vector<session::Option> extra) {
  auto cfg = std::make_shared<apiclient::obrisk::Config>();
  cfg->host = fp.host();
  cfg->client_token = fp.credentials().client_token;
  cfg->client_secret = fp.credentials().client_secret;
  cfg->access_token = fp.credentials().access_token;
  apiclient::http::TransportOptions to;
  to.ca_file = fakeplatform::FakePlatform::ca_file();
  std::vector<session::Option> opts = {
      session::WithSigner(cfg), session::WithLog(lines.Logger()), session::WithUserAgent("test-agent/1.0"),
      session::WithClient(std::make_shared<apiclient::http::Client>(apiclient::http::NewTransport(to)))};
  for (session::Option& o : extra) opts.push_back(std::move(o));
  auto made = session::New(opts);
  // A constructor has no result to return, so a failed session ends the whole test process.
  if (!made.ok()) std::abort();
  session = *made;
}

void Platform::AnswerAll(int status, std::string body, std::string content_type) {
  // Captured by value, because the handler runs after this call has returned.
  fp.Handle("", ".*", [=](const RecordedRequest&) { return Reply(status, body, {}, content_type); });
}

namespace {

::testing::AssertionResult Contains(const nlohmann::json& got, const nlohmann::json& want, const std::string& at) {
  // Objects match as a subset at every depth: {"a":1} accepts {"a":1,"b":2}, and an empty object
  // accepts any object.
  if (want.is_object()) {
    if (!got.is_object()) return ::testing::AssertionFailure() << at << ": not an object: " << got.dump();
    for (const auto& [k, v] : want.items()) {
      if (!got.contains(k)) return ::testing::AssertionFailure() << at << "." << k << " is missing";
      // The path grows with the descent, so a failure deep inside names its place, such as
      // $.items[1].id.
      if (auto r = Contains(got[k], v, at + "." + k); !r) return r;
    }
    return ::testing::AssertionSuccess();
  }
  if (want.is_array()) {
    // Lengths must be equal, but elements are compared by the same subset rule: [{"a":1}] accepts
    // [{"a":1,"b":2}] and refuses [{"a":1},{}].
    if (!got.is_array() || got.size() != want.size()) {
      return ::testing::AssertionFailure() << at << ": want " << want.dump() << ", got " << got.dump();
    }
    for (size_t i = 0; i < want.size(); ++i) {
      if (auto r = Contains(got[i], want[i], at + "[" + std::to_string(i) + "]"); !r) return r;
    }
    return ::testing::AssertionSuccess();
  }
  if (got != want) return ::testing::AssertionFailure() << at << ": want " << want.dump() << ", got " << got.dump();
  return ::testing::AssertionSuccess();
}

// Every member of `want` is in `got` with the same value; arrays must match element by element.
// A member the client decodes under the wrong key, or not at all, is lost on the way back out.
::testing::AssertionResult ContainsJSON(std::string_view got, std::string_view want) {
  return Contains(nlohmann::json::parse(got), nlohmann::json::parse(want), "$");
}

int WrongStatus(const Row& op) {
  // Picks a success status the row does not expect: 200 gives 201, while 201 or 204 gives 200. A
  // nonzero value in the row takes precedence.
  if (op.wrong != 0) return op.wrong;
  return op.status == 200 ? 201 : 200;
}

}  // namespace

void ExpectEachOperation(const std::vector<Row>& rows, const std::vector<std::string>& quiet) {
  for (const Row& c : rows) {
    SCOPED_TRACE(c.name);
    Platform p;
    p.AnswerAll(c.status, c.answer);
    Result<std::string> got = c.call(p.session);
    ASSERT_TRUE(got.ok()) << got.error();
    // Exactly one request also makes the last request the one this call sent. A failed ASSERT
    // leaves the function, so later rows are not run.
    ASSERT_EQ(p.fp.RequestCount(), 1u);
    RecordedRequest r = p.fp.LastRequest();
    EXPECT_EQ(r.method, c.method);
    EXPECT_EQ(r.raw_path, c.path);
    EXPECT_EQ(r.raw_query, c.query);
    EXPECT_EQ(r.body, c.body);
    EXPECT_TRUE(r.signature_ok) << r.signature_problem;
    // An explicit decoded text must match exactly. Without one, each member of the answer must
    // survive decoding and encoding, and an empty answer must give an empty result.
    if (!c.decoded.empty()) {
      EXPECT_EQ(*got, c.decoded);
    } else if (!c.answer.empty()) {
      EXPECT_TRUE(ContainsJSON(*got, c.answer)) << *got;
    } else {
      EXPECT_EQ(*got, "");
    }
    const std::string log = p.lines.All();
    if (std::find(quiet.begin(), quiet.end(), c.name) != quiet.end()) {
      EXPECT_EQ(log, "") << "a quiet operation writes no debug line";
    } else {
      EXPECT_NE(log.find(c.name), std::string::npos) << "the debug line names the operation";
    }
  }
}

void ExpectEachUnexpectedStatus(const std::vector<Row>& rows, const Error& struct_validation, std::string problem,
                                const RefusalCheck& check) {
  for (const Row& c : rows) {
    for (int status : {WrongStatus(c), 404}) {
      SCOPED_TRACE(c.name + " answered " + std::to_string(status));
      Platform p;
      // A 2xx answer is decoded before its status is looked at, so it carries a well-formed result.
      const Refusal refusal{status, status >= 300 || c.answer.empty()};
      // A row with status 200 and an answer gets that answer under 201, then the problem under
      // 404. A row without an answer gets the problem both times.
      p.AnswerAll(status, refusal.problem ? problem : c.answer);
      Result<std::string> got = c.call(p.session);
      ASSERT_FALSE(got.ok()) << *got;
      // The request itself was valid, so the error must be distinguishable from a validation
      // failure.
      EXPECT_FALSE(Is(got.error(), struct_validation));
      check(c, refusal, got.error());
    }
  }
}

void ExpectEachInvalid(const std::vector<InvalidRow>& rows, const Error& struct_validation,
                       const InvalidChecks& checks) {
  for (const InvalidRow& c : rows) {
    SCOPED_TRACE(c.name);
    Platform p;
    Status st = c.call(p.session);
    ASSERT_FALSE(st.ok());
    // The whole message is compared, so a change in its wording or in the order of reported fields
    // fails the row.
    EXPECT_EQ(st.error().Message(), checks.prefix + c.text);
    EXPECT_TRUE(Is(st.error(), struct_validation));
    if (checks.only_cause) {
      EXPECT_EQ(st.error().Causes().size(), 1u) << "only the struct-validation value is a cause";
    }
    EXPECT_EQ(p.fp.RequestCount(), 0u) << "an invalid request is not sent";
  }
}

}  // namespace tivrak::testing::apitest
