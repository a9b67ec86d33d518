/*
 * Checks the operation context from building to use without a platform. MakeMeta builds a context
 * over a stub session and a host logger; the tests read its parts back, pass it through std::any
 * provider data, and hand it to bare typed components by Configure. The client factory is only
 * compared by pointer, so no request goes out. The logging test changes process-wide state, the
 * log writer and TF_LOG, and so must not overlap other logging in the same process.
 */
#include "provider/core/meta/meta.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <optional>

#include "apiclient/session/session.h"
#include "provider/core/log/log.h"
#include "provider/core/log/testing_hooks.h"

namespace tivrak::provider::meta {

namespace hostlog = tfplugin::hostlog;
namespace framework = tfplugin::framework;
namespace {

namespace session = apiclient::session;
namespace http = apiclient::http;
using ::testing::EndsWith;
using ::testing::HasSubstr;

// Gives New a session that is not null, which is what these tests need of it. Exec answers with an
// error rather than an empty response, so a test that came to send a request would see it fail.
class StubSession final : public session::Session {
 public:
  std::shared_ptr<http::Client> Client() const override { return nullptr; }
  Result<http::Response> Exec(http::Request&, session::JsonOut, std::vector<session::JsonIn>) const override {
    return Error::New("not used");
  }
  std::shared_ptr<apiclient::log::Interface> Log(const Context&) const override { return apiclient::log::Default(); }
  Status Sign(http::Request&) const override { return Ok(); }
};

// The OperationID pair is put on the host logger here, apart from the ID handed to New. The log
// test counts on finding that pair exactly once.
std::shared_ptr<OperationMeta> MakeMeta() {
  auto host = hostlog::Logger::New({})->With({"OperationID", "op-1"});
  auto m = New(std::make_shared<StubSession>(), host, "op-1");
  // EXPECT rather than ASSERT, because a fatal assertion can only return from a void function.
  // After a failure callers get null.
  EXPECT_TRUE(m.ok());
  return m.ok() ? *m : nullptr;
}

// The first call lacks both arguments, so the error it returns shows which check runs first; the
// second lacks only the session.
TEST(MetaNewTest, RefusesMissingLoggerBeforeMissingSession) {
  auto host = hostlog::Logger::New({});
  auto no_log = New(nullptr, nullptr, "x");
  ASSERT_FALSE(no_log.ok());
  EXPECT_EQ(no_log.error(), ErrNilLog);
  auto no_session = New(nullptr, host, "x");
  ASSERT_FALSE(no_session.ok());
  EXPECT_EQ(no_session.error(), ErrNilSession);
}

// Pointer equality shows that the context and its factory share the caller's session and logger
// instead of holding copies.
TEST(MetaNewTest, HoldsItsPartsAndAFactoryOverTheSession) {
  auto sess = std::make_shared<StubSession>();
  auto host = hostlog::Logger::New({});
  auto m = New(sess, host, "op-7");
  ASSERT_TRUE(m.ok());
  EXPECT_EQ((*m)->OperationID(), "op-7");
  EXPECT_EQ((*m)->Session(), sess);
  EXPECT_EQ((*m)->HCLog(), host);
  auto factory = (*m)->Client();
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->session(), sess);
}

// Before SetCache the context falls back to the global cache; afterwards the substitute wins. Only
// this context is changed, so the other tests still see the global one.
TEST(MetaTest, CacheIsTheProcessWideOneUnlessSet) {
  auto m = MakeMeta();
  EXPECT_EQ(m->Cache(), cache::Global());
  auto bytes = cache::ByteCache::New({.background_sweep = false});
  ASSERT_TRUE(bytes.ok());
  auto other = std::make_shared<cache::Cache>(std::move(bytes).value());
  m->SetCache(other);
  EXPECT_EQ(m->Cache(), other);
}

// Writes one line with an extra pair and one without. The second line shows that the pair belongs
// to the logger returned by that Log call and does not stick to the context.
TEST(MetaTest, LogAddsTheGivenPairOnly) {
  // Only the lines asked for: a TF_LOG that is no level name would add the toolkit's warning.
  std::optional<std::string> saved_tf_log;
  // Copied into a string first, since the pointer from getenv may not outlive the unsetenv below.
  if (const char* v = std::getenv("TF_LOG")) saved_tf_log = v;
  unsetenv("TF_LOG");
  std::mutex mu;
  std::vector<std::string> lines;
  // The writer refers to mu and lines on this stack frame, so it has to be taken out before the
  // test returns.
  log::SetWriterForTesting([&](std::string_view l) {
    std::lock_guard<std::mutex> lock(mu);
    lines.emplace_back(l);
  });
  auto m = MakeMeta();
  m->Log({"ReportingGroups", "resourceCreate"})->Error("failed");
  m->Log()->Error("plain");
  // Done before the ASSERT below, which may return early and would leave a writer pointing at dead
  // locals. TF_LOG is set again only if it was set before; otherwise unset is already its former
  // state.
  log::SetWriterForTesting(nullptr);
  if (saved_tf_log) setenv("TF_LOG", saved_tf_log->c_str(), 1);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_THAT(lines[0], EndsWith("[ERROR] failed: OperationID=op-1 ReportingGroups=resourceCreate\n"));
  EXPECT_THAT(lines[1], EndsWith("[ERROR] plain: OperationID=op-1\n"));
  // The host logger itself still implies only its own pair after both calls.
  EXPECT_EQ(m->HCLog()->ImpliedArgs(), (hostlog::Args{"OperationID", "op-1"}));
}

// The two std::any values hold different types: ProviderData stores a shared_ptr to Meta, while
// std::any(m) stores a shared_ptr to OperationMeta. An any_cast needs the exact type, so Must has
// to recognise both.
TEST(MetaMustTest, ReturnsTheContext) {
  auto m = MakeMeta();
  EXPECT_EQ(Must(ProviderData(m)).get(), m.get());
  EXPECT_EQ(Must(std::any(m)).get(), m.get());
}

// EXPECT_DEATH runs the statement in a child process and matches its stderr. A string is printed
// as its text, an empty std::any as <nil>.
TEST(MetaMustDeathTest, StopsOnAnythingElse) {
  EXPECT_DEATH(Must(std::any(std::string("provider-data"))), "provider-data does not implement Meta interface");
  EXPECT_DEATH(Must(std::any()), "<nil> does not implement Meta interface");
}

// The empty overrides only make the base instantiable; Configure is left inherited, since it is
// what the tests below call. The same holds for the data source and the action.
class TestResource final : public Resource {
 public:
  void Metadata(const Context&, const framework::MetadataRequest&, framework::MetadataResponse*) override {}
  void Schema(const Context&, framework::SchemaResponse*) override {}
  void Create(const Context&, const framework::CreateRequest&, framework::CreateResponse*) override {}
  void Read(const Context&, const framework::ReadRequest&, framework::ReadResponse*) override {}
  void Update(const Context&, const framework::UpdateRequest&, framework::UpdateResponse*) override {}
  void Delete(const Context&, const framework::DeleteRequest&, framework::DeleteResponse*) override {}
};
class TestDataSource final : public DataSource {
 public:
  void Metadata(const Context&, const framework::MetadataRequest&, framework::MetadataResponse*) override {}
  void Schema(const Context&, framework::SchemaResponse*) override {}
  void Read(const Context&, const framework::DataSourceReadRequest&, framework::DataSourceReadResponse*) override {}
};
class TestAction final : public Action {
 public:
  void Metadata(const Context&, const framework::MetadataRequest&, framework::MetadataResponse*) override {}
  void Schema(const Context&, framework::SchemaResponse*) override {}
  void Invoke(const Context&, const framework::InvokeRequest&, framework::InvokeResponse*) override {}
};

// Runs one request through all three bases and compares pointers, so the components share the
// context's factory and cache. Action has no cache field, hence the single check on it.
TEST(MetaBasesTest, ConfigureStoresFactoryAndCache) {
  auto m = MakeMeta();
  framework::ConfigureRequest req{ProviderData(m)};
  TestResource r;
  TestDataSource d;
  TestAction a;
  framework::ConfigureResponse rr, dr, ar;
  r.Configure(Context::Background(), req, &rr);
  d.Configure(Context::Background(), req, &dr);
  a.Configure(Context::Background(), req, &ar);
  EXPECT_TRUE(rr.diagnostics.empty() && dr.diagnostics.empty() && ar.diagnostics.empty());
  EXPECT_EQ(r.client, m->Client());
  EXPECT_EQ(r.cache, m->Cache());
  EXPECT_EQ(d.client, m->Client());
  EXPECT_EQ(d.cache, m->Cache());
  EXPECT_EQ(a.client, m->Client());
}

// Empty provider data is not an error, unlike data of another type: Configure returns without a
// diagnostic and both fields stay null.
TEST(MetaBasesTest, EmptyProviderDataLeavesThemUnconfigured) {
  TestResource r;
  framework::ConfigureResponse resp;
  r.Configure(Context::Background(), framework::ConfigureRequest{}, &resp);
  EXPECT_TRUE(resp.diagnostics.empty());
  EXPECT_EQ(r.client, nullptr);
  EXPECT_EQ(r.cache, nullptr);
}

// One table covers the three bases, whose messages differ only in the kind named by the summary.
// The value 42 makes the reported type int.
TEST(MetaBasesTest, OtherProviderDataIsOneErrorAndNoChange) {
  auto m = MakeMeta();
  struct Case {
    const char* kind;
    std::function<void(const framework::ConfigureRequest&, framework::ConfigureResponse*)> configure;
  };
  TestResource r;
  TestDataSource d;
  TestAction a;
  // Filled in beforehand, so that a failed Configure which cleared or replaced the factory would
  // show in the checks after the loop.
  r.client = d.client = a.client = m->Client();
  const std::vector<Case> cases = {
      {"Resource", [&](auto& q, auto* p) { r.Configure(Context::Background(), q, p); }},
      {"Data Source", [&](auto& q, auto* p) { d.Configure(Context::Background(), q, p); }},
      {"Action", [&](auto& q, auto* p) { a.Configure(Context::Background(), q, p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    framework::ConfigureResponse resp;
    c.configure(framework::ConfigureRequest{std::any(42)}, &resp);
    ASSERT_EQ(resp.diagnostics.size(), 1u);
    EXPECT_EQ(resp.diagnostics[0].severity, tfplugin::value::Severity::kError);
    EXPECT_EQ(resp.diagnostics[0].summary, std::string("Unexpected ") + c.kind + " Configure Type");
    EXPECT_EQ(resp.diagnostics[0].detail,
              "Expected meta.Meta, got: int. Please report this issue to the provider developers.");
  }
  EXPECT_EQ(r.client, m->Client());
  EXPECT_EQ(d.client, m->Client());
  EXPECT_EQ(a.client, m->Client());
}

}  // namespace
}  // namespace tivrak::provider::meta
