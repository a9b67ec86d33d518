// The plug-in as Terraform runs it: the test driver launches the built binaries, configures both
// providers through the multiplexer and drives the two test types against the local platform.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <fmt/format.h>

#include "main/e2e_fixture.h"
#include "main/products.h"
#include "main/testtypes.h"
#include "provider/core/registry/registry.h"
#include "provider/core/tivrak/provider.h"
#include "testing/fakeplatform/fakeplatform.h"
#include "testing/tfdriver/config.h"
#include "testing/tfdriver/driver.h"
#include "testing/tfdriver/process.h"
#include "tfplugin/framework/provider.h"

namespace tivrak::entry {
namespace {

using namespace e2e;
namespace value = tfplugin::value;
namespace server = tfplugin::server;
using ::testing::Contains;
using ::testing::HasSubstr;
// ---- schema ----

TEST_F(E2ETest, ServedSchemaHoldsEveryRegisteredProductType) {
  // The expected names come from the registry filled in this process, the served ones from the
  // launched binaries, so a type lost on the way between the two shows up by name.
  RegisterProducts();
  std::set<std::string> resources, data_sources, actions;
  for (const auto& s : provider::registry::Subproviders()) {
    for (const auto& [name, r] : s.sdk_resources) resources.insert(name);
    for (const auto& [name, r] : s.sdk_data_sources) data_sources.insert(name);
    // A framework type is registered as a factory without a name. Each is built and asked for its
    // metadata under the provider name "tivrak", which yields the full type name.
    for (const auto& f : s.framework_resources) {
      tfplugin::framework::MetadataResponse m;
      f()->Metadata(Context::Background(), {"tivrak"}, &m);
      resources.insert(m.type_name);
    }
    for (const auto& f : s.framework_data_sources) {
      tfplugin::framework::MetadataResponse m;
      f()->Metadata(Context::Background(), {"tivrak"}, &m);
      data_sources.insert(m.type_name);
    }
    for (const auto& f : s.framework_actions) {
      tfplugin::framework::MetadataResponse m;
      f()->Metadata(Context::Background(), {"tivrak"}, &m);
      actions.insert(m.type_name);
    }
  }
  // The comparison runs one way: each registered type must be served exactly once, while further
  // served types, such as the test types of the second binary, do not fail it.
  for (const char* binary : {PLUGIN_BINARY, TESTTYPES_BINARY}) {
    auto d_owner = Make(binary);
    td::Driver& d = *d_owner;
    auto run = d.LoadSchema();
    ASSERT_TRUE(run.ok()) << run.Report();
    const auto* schema = d.schema();
    ASSERT_NE(schema, nullptr);
    for (const auto& n : resources) EXPECT_EQ(schema->resource_schemas.count(n), 1u) << n;
    for (const auto& n : data_sources) EXPECT_EQ(schema->data_source_schemas.count(n), 1u) << n;
    for (const auto& n : actions) EXPECT_EQ(schema->action_schemas.count(n), 1u) << n;
  }
}

TEST_F(E2ETest, OneProviderBlockAndBothStylesAreServed) {
  auto d_owner = Make();
    td::Driver& d = *d_owner;
  auto run = d.LoadSchema();
  ASSERT_TRUE(run.ok()) << run.Report();
  const auto* schema = d.schema();
  // One name from each style in the same schema shows that the multiplexer merged both providers'
  // resources into one answer.
  EXPECT_EQ(schema->resource_schemas.count("tivrak_test_sdk"), 1u);
  EXPECT_EQ(schema->resource_schemas.count("tivrak_test_framework"), 1u);
  // The schema-map declaration is the published one: one config block at most.
  ASSERT_EQ(schema->provider.block.block_types.size(), 1u);
  const value::NestedBlock& config = schema->provider.block.block_types[0];
  EXPECT_EQ(config.type_name, "config");
  EXPECT_EQ(config.nesting, value::NestingMode::kSet);
  EXPECT_EQ(config.max_items, 1);
  // The eight are the settings used through this file: obriskrc, config_section, request_limit,
  // cache_enabled, retry_disabled, retry_max, retry_wait_min and retry_wait_max. A new provider
  // setting changes this count.
  EXPECT_EQ(schema->provider.block.attributes.size(), 8u);
  // With this capability set, Terraform asks the provider to plan a destroy too, instead of
  // planning it by itself.
  EXPECT_TRUE(schema->server_capabilities.plan_destroy);
}

TEST_F(E2ETest, BothProvidersCheckTheProviderBlock) {
  struct Case {
    std::string provider, error;
  };
  // The two blocks of the last case differ in their host on purpose: the block is a set, in which
  // two equal blocks would be one element and stay within the limit.
  const std::vector<Case> cases = {
      // The typed declaration's check.
      {R"("config": [{"host": "", "client_token": "a", "client_secret": "b", "access_token": "c"}])",
       "Attribute host cannot be empty"},
      // The schema-map declaration's checks.
      {Block() + R"(, "obriskrc": "/tmp/x")", "\"config\": conflicts with obriskrc"},
      {R"("config": [{"host": "h1", "client_token": "a", "client_secret": "b", "access_token": "c"},
                     {"host": "h2", "client_token": "a", "client_secret": "b", "access_token": "c"}])",
       "No more than 1 \"config\" blocks are allowed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.provider);
    auto d_owner = Make();
    td::Driver& d = *d_owner;
    auto run = d.Validate(Config(c.provider));
    ASSERT_FALSE(run.ok());
    EXPECT_TRUE(run.HasError(c.error)) << run.Report();
    // Exactly one error, so a block refused by one provider is not reported a second time by the
    // other.
    EXPECT_EQ(run.Errors().size(), 1u) << run.Report();
  }
}

// ---- credential sources ----

TEST_F(E2ETest, InlineCredentialsConfigureBothProviders) {
  // Only the framework resource is given a path, so it alone sends a request. The schema-map
  // resource's empty body sends none, which is why the count below is 1.
  fp_.Expect("GET", "/appsec/v1/ok").Reply(200, "{}");
  auto d_owner = Make();
    td::Driver& d = *d_owner;
  auto run = d.Apply(Config(Block(), "{}", R"({"path": "/appsec/v1/ok"})"));
  ASSERT_TRUE(run.ok()) << run.Report();
  for (const char* a : {kSdk, kFw}) {
    EXPECT_EQ(d.StateString(a, "credentials_source"), "config block") << a;
    EXPECT_EQ(d.StateString(a, "host"), fp_.host()) << a;
  }
  // Each provider makes an operation id of its own when it is configured, so the two resources
  // must not show the same one.
  EXPECT_NE(d.StateString(kSdk, "operation_id"), d.StateString(kFw, "operation_id"));
  EXPECT_EQ(Int(d, kFw, "status"), 200);
  ASSERT_EQ(fp_.RequestCount(), 1u);
  auto r = fp_.LastRequest();
  // The platform checks the signature itself, which shows that the secrets reached the signing
  // code intact, and not just that the source was named correctly.
  EXPECT_TRUE(r.signature_ok) << r.signature_problem;
  EXPECT_EQ(r.Header("User-Agent"), "Terraform/1.15.9 (+https://www.terraform.io) terraform-provider-tivrak/12.1.0");
  EXPECT_TRUE(run.Warnings().empty()) << run.Report();
}

TEST_F(E2ETest, CredentialsFileInHome) {
  // Written to the default name in the test's home, where an empty provider block makes both
  // providers look.
  WriteRc();
  auto d_owner = Make();
    td::Driver& d = *d_owner;
  auto run = d.Apply(Config(""));
  ASSERT_TRUE(run.ok()) << run.Report();
  EXPECT_EQ(d.StateString(kSdk, "credentials_source"), "credentials file");
  EXPECT_EQ(d.StateString(kFw, "credentials_source"), "credentials file");
  EXPECT_EQ(d.StateString(kFw, "host"), fp_.host());

  // Now a file with another name and another section, which the plug-in reaches only through
  // obriskrc and config_section together.
  WriteRc("other", "elsewhere.rc");
  auto named_owner = Make();
    td::Driver& named = *named_owner;
  auto other = named.Apply(Config(fmt::format(R"("obriskrc": "{}", "config_section": "other")",
                                              (home_ / "elsewhere.rc").string())));
  ASSERT_TRUE(other.ok()) << other.Report();
  EXPECT_EQ(named.StateString(kSdk, "credentials_source"), "credentials file");
  EXPECT_EQ(named.StateString(kFw, "host"), fp_.host());
}

TEST_F(E2ETest, MissingCredentialsFileIsReportedByTheFirstProvider) {
  // No WriteRc here, so the home folder is empty and the default credentials file cannot be
  // opened.
  auto d_owner = Make();
    td::Driver& d = *d_owner;
  auto run = d.Plan(Config(""));
  ASSERT_FALSE(run.ok());
  // The first provider's failure ends the configure, so the second adds no error of its own about
  // the same file.
  ASSERT_EQ(run.Errors().size(), 1u) << run.Report();
  EXPECT_THAT(run.Errors()[0].summary,
              HasSubstr("error reading Tivrak Obrisk configuration: loading config file: open " + home_.string()));
}

TEST_F(E2ETest, EnvironmentCredentialsPerSection) {
  auto d_owner = Make();
    td::Driver& d = *d_owner;
  // The two sets name different hosts, so the host kept in state tells which set was read. With
  // the section "dns", TIVRAK_DNS_HOST must win over TIVRAK_HOST.
  EnvCredentials(d, "TIVRAK_DNS", fp_.host(), fp_);
  EnvCredentials(d, "TIVRAK", "default.example.net", fp_);
  auto run = d.Apply(Config(R"("config_section": "dns")"));
  ASSERT_TRUE(run.ok()) << run.Report();
  EXPECT_EQ(d.StateString(kSdk, "credentials_source"), "environment");
  EXPECT_EQ(d.StateString(kFw, "host"), fp_.host());

  auto dflt_owner = Make();
    td::Driver& dflt = *dflt_owner;
  // The same plain variables without a section: now they are the ones that count. The host need
  // not exist, since neither resource is given a path to call.
  EnvCredentials(dflt, "TIVRAK", "default.example.net", fp_);
  ASSERT_TRUE(dflt.Apply(Config("")).ok());
  EXPECT_EQ(dflt.StateString(kSdk, "host"), "default.example.net");
}

TEST_F(E2ETest, CompleteEnvironmentWinsOverTheBlock) {
  auto d_owner = Make();
    td::Driver& d = *d_owner;
  // All four variables are set and their host differs from the block's, so the state shows that
  // the environment was taken although the block is complete as well.
  EnvCredentials(d, "TIVRAK", "env.example.net", fp_);
  auto run = d.Apply(Config(Block()));
  ASSERT_TRUE(run.ok()) << run.Report();
  EXPECT_EQ(d.StateString(kSdk, "host"), "env.example.net");
  EXPECT_EQ(d.StateString(kFw, "credentials_source"), "environment");
}

TEST_F(E2ETest, PartlySetEnvironmentIsNamedOncePerConfigure) {
  WriteRc();
  auto d_owner = Make();
    td::Driver& d = *d_owner;
  // Two of the four variables make an incomplete set. It is passed over as a whole, not mixed with
  // the file, and the credentials come from the file written above.
  d.Env("TIVRAK_HOST", "env.example.net").Env("TIVRAK_ACCESS_TOKEN", "x");
  auto run = d.Plan(Config(""));
  ASSERT_TRUE(run.ok()) << run.Report();
  auto warnings = run.Warnings();
  // Both providers read the same environment, yet the user must see the warning once and not once
  // for each provider.
  ASSERT_EQ(warnings.size(), 1u) << run.Report();
  EXPECT_EQ(warnings[0].summary, "Incomplete Tivrak credentials in the environment");
  EXPECT_EQ(warnings[0].detail,
            "TIVRAK_HOST and TIVRAK_ACCESS_TOKEN are set but TIVRAK_CLIENT_TOKEN and TIVRAK_CLIENT_SECRET are not, so "
            "the credentials were taken from the credentials file \"~/.obriskrc\", section \"default\".");
}

TEST_F(E2ETest, BlockUnknownAtPlanRaisesNoWarningAndIsUsedAtApply) {
  WriteRc();
  auto d_owner = Make();
    td::Driver& d = *d_owner;
  // One variable alone is an incomplete set, which would bring the warning of the test before if
  // the source of the credentials were settled during the plan.
  d.Env("TIVRAK_HOST", "env.example.net");
  const std::string block =
      fmt::format(R"("config": [{{"host": {}, "client_token": "{}", "client_secret": "{}", "access_token": "{}"}}])",
                  td::Unknown("\"" + fp_.host() + "\""), fp_.credentials().client_token,
                  fp_.credentials().client_secret, fp_.credentials().access_token);
  auto plan = d.Plan(Config(block));
  ASSERT_TRUE(plan.ok()) << plan.Report();
  EXPECT_TRUE(plan.Warnings().empty()) << plan.Report();
  auto apply = d.Apply(Config(block));
  ASSERT_TRUE(apply.ok()) << apply.Report();
  // The credentials file written above is there too, so a source settled too early would show here
  // as "credentials file".
  EXPECT_EQ(d.StateString(kFw, "credentials_source"), "config block");
}

// ---- request limit, cache switch and the retry settings ----

TEST_F(E2ETest, RequestLimitCacheAndBooleansAsEachProviderReadsThem) {
  struct Case {
    std::string name, provider;
    std::map<std::string, std::string> env;
    // The sdk fields are what the schema-map provider must end up with, the fw fields what the
    // typed one must, for the same provider block and environment.
    int64_t sdk_limit, fw_limit;
    bool sdk_cache, fw_cache;
    bool sdk_disabled, fw_disabled;
  };
  // The second row is the one where the limits differ. The schema-map provider cannot tell a given
  // 0 from no value and takes 5 from the environment, while the typed one sees that 0 was given
  // and keeps it.
  const std::vector<Case> cases = {
      {"limit from the environment", "", {{"TIVRAK_REQUEST_LIMIT", "5"}}, 5, 5, true, true, false, false},
      {"zero limit: the schema-map provider counts it as left out",
       R"("request_limit": 0)", {{"TIVRAK_REQUEST_LIMIT", "5"}}, 5, 0, true, true, false, false},
      {"given limit wins", R"("request_limit": 3)", {{"TIVRAK_REQUEST_LIMIT", "5"}}, 3, 3, true, true, false, false},
      {"cache off", R"("cache_enabled": false)", {}, 0, 0, false, false, false, false},
      {"retries off from the environment", "", {{"TIVRAK_RETRY_DISABLED", "true"}}, 0, 0, true, true, true, true},
      {"false given beats the environment", R"("retry_disabled": false)", {{"TIVRAK_RETRY_DISABLED", "true"}}, 0, 0,
       true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d_owner = Make();
    td::Driver& d = *d_owner;
    for (const auto& [k, v] : c.env) d.Env(k, v);
    std::string provider = Block();
    // Block gives a complete credentials block, so a row's settings follow it as further keys, and
    // each row differs from the others only in what it tests.
    if (!c.provider.empty()) provider += ", " + c.provider;
    auto run = d.Apply(Config(provider));
    ASSERT_TRUE(run.ok()) << run.Report();
    EXPECT_EQ(Int(d, kSdk, "request_limit"), c.sdk_limit);
    EXPECT_EQ(Int(d, kFw, "request_limit"), c.fw_limit);
    EXPECT_EQ(Bool(d, kSdk, "cache_enabled"), c.sdk_cache);
    EXPECT_EQ(Bool(d, kFw, "cache_enabled"), c.fw_cache);
    // The process-wide switch ends with the typed provider's value.
    EXPECT_EQ(Bool(d, kSdk, "cache_switch"), c.fw_cache);
    EXPECT_EQ(Bool(d, kFw, "cache_switch"), c.fw_cache);
    EXPECT_EQ(Bool(d, kSdk, "retry_disabled"), c.sdk_disabled);
    EXPECT_EQ(Bool(d, kFw, "retry_disabled"), c.fw_disabled);
  }
}

TEST_F(E2ETest, RetryDefaultsAndSettings) {
  auto d_owner = Make();
    td::Driver& d = *d_owner;
  // The sources are mixed by setting: the 7 below comes from the environment, while the waits of 2
  // and 9 come from the provider block.
  d.Env("TIVRAK_RETRY_MAX", "7");
  auto run = d.Apply(Config(Block() + R"(, "retry_wait_min": 2, "retry_wait_max": 9)"));
  ASSERT_TRUE(run.ok()) << run.Report();
  for (const char* a : {kSdk, kFw}) {
    EXPECT_EQ(Int(d, a, "retry_max"), 7) << a;
    EXPECT_EQ(Int(d, a, "retry_wait_min"), 2) << a;
    EXPECT_EQ(Int(d, a, "retry_wait_max"), 9) << a;
  }
  auto dflt_owner = Make();
    td::Driver& dflt = *dflt_owner;
  // With neither a setting nor a variable the defaults hold: 10 retries and waits from 1 to 30
  // seconds, the same numbers that the error texts of the next test show.
  ASSERT_TRUE(dflt.Apply(Config(Block())).ok());
  EXPECT_EQ(Int(dflt, kFw, "retry_max"), 10);
  EXPECT_EQ(Int(dflt, kSdk, "retry_wait_min"), 1);
  EXPECT_EQ(Int(dflt, kSdk, "retry_wait_max"), 30);
}

TEST_F(E2ETest, EveryRetrySettingErrorText) {
  struct Case {
    std::string settings;
    std::map<std::string, std::string> env;
    std::string want;
  };
  // Each row breaks one rule and leaves the rest at their defaults. A minimum of 40 s is above the
  // default maximum of 30 s, 51 retries are one above 50, and 86401 s is 24h0m1s. In the last row,
  // a span counted in nanoseconds in 64 bits ends near 9223372036 s, so 10000000000 s is held at
  // 2562047h47m.
  const std::vector<Case> cases = {
      {R"("retry_max": -1)", {},
       "wrong retry values: maximum number of retries (-1), minimum retry wait time (1s), maximum retry wait time "
       "(30s) cannot be negative"},
      {R"("retry_wait_min": 40)", {},
       "wrong retry values: maximum retry wait time (30s) cannot be lower than minimum retry wait time (40s)"},
      {R"("retry_max": 51)", {},
       "wrong retry values: too many retries, maximum number of retries (51) cannot be higher than 50"},
      {R"("retry_wait_max": 86401)", {},
       "wrong retry values: retry wait time too long, minimum retry wait time (1s) cannot be higher than 24h0m0s or "
       "maximum retry wait time (24h0m1s) cannot be higher than 24h0m0s"},
      {"", {{"TIVRAK_RETRY_MAX", "many"}}, "TIVRAK_RETRY_MAX (many) must be a whole number"},
      // Past the range of a time span: held there, so still too long rather than wrapped.
      {R"("retry_wait_max": 10000000000)", {},
       "wrong retry values: retry wait time too long, minimum retry wait time (1s) cannot be higher than 24h0m0s or "
       "maximum retry wait time (2562047h47m16.854775807s) cannot be higher than 24h0m0s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    auto d_owner = Make();
    td::Driver& d = *d_owner;
    for (const auto& [k, v] : c.env) d.Env(k, v);
    std::string provider = Block();
    if (!c.settings.empty()) provider += ", " + c.settings;
    auto run = d.Plan(Config(provider));
    // A plan is enough, since the retry values are checked while the provider is configured,
    // before any resource is applied.
    ASSERT_FALSE(run.ok());
    auto errors = run.Errors();
    ASSERT_EQ(errors.size(), 1u) << run.Report();
    // The schema-map provider is configured first and reports the error itself.
    EXPECT_EQ(errors[0].summary, c.want);
  }
  // Passing edges: 50 retries and a wait of exactly 24 hours.
  auto ok_owner = Make();
    td::Driver& ok = *ok_owner;
  EXPECT_TRUE(ok.Plan(Config(Block() + R"(, "retry_max": 50, "retry_wait_max": 86400)")).ok());
  // With retries disabled nothing is checked.
  auto off_owner = Make();
    td::Driver& off = *off_owner;
  // The 99 is above the limit of 50 and would be refused if it were checked.
  EXPECT_TRUE(off.Plan(Config(Block() + R"(, "retry_disabled": true, "retry_max": 99)")).ok());
}

// The typed provider on its own, as the multiplexer would reach it second.
TEST_F(E2ETest, TypedProviderWrapsFailuresInItsSummary) {
  WriteRc();
  // Here the providers run inside this process and read its own environment, so HOME and the
  // faulty variable are set with setenv and not through the driver's Env.
  setenv("HOME", home_.c_str(), 1);
  setenv("TIVRAK_RETRY_MAX", "many", 1);
  td::Options o;
  o.direct = true;
  // The driver gets a function that makes the server in place of a binary's path, which leaves the
  // multiplexer out.
  td::Driver typed(
      [] { return provider::core::NewFrameworkServer({testtypes::NewSubprovider()})(); }, o);
  // The typed provider alone does not serve tivrak_test_sdk, so this configuration is written by
  // hand instead of by Config, which names both types.
  auto run = typed.Plan(R"({"provider": {"tivrak": {}}, "resource": {"tivrak_test_framework": {"f": {}}}})");
  ASSERT_FALSE(run.ok());
  ASSERT_EQ(run.Errors().size(), 1u) << run.Report();
  EXPECT_EQ(run.Errors()[0].summary, "configuring context failed");
  EXPECT_EQ(run.Errors()[0].detail, "TIVRAK_RETRY_MAX (many) must be a whole number");

  // The same faulty variable read by the schema-map provider: its error text is the summary
  // itself, where the typed provider puts the text in the detail.
  td::Driver sdk([] { return (*provider::core::NewProtoV6SDKProvider({testtypes::NewSubprovider()}))(); }, o);
  auto sdk_run = sdk.Plan(R"({"provider": {"tivrak": {}}, "resource": {"tivrak_test_sdk": {"s": {}}}})");
  ASSERT_EQ(sdk_run.Errors().size(), 1u) << sdk_run.Report();
  EXPECT_EQ(sdk_run.Errors()[0].summary, "TIVRAK_RETRY_MAX (many) must be a whole number");
}

// ---- retries against the local platform ----

TEST_F(E2ETest, GetIsRetriedOnUnavailableWithRetryAfter) {
  // Times(1) uses this answer up after the first request, so the second request falls to the
  // expectation below and gets 200.
  fp_.Expect("GET", "/appsec/v1/flaky").Reply(503, "", {{"Retry-After", "1"}}).Times(1);
  fp_.Expect("GET", "/appsec/v1/flaky").Reply(200, "{}");
  auto d_owner = Make();
    td::Driver& d = *d_owner;
  auto run = d.Apply(Config(Block(), "{}", R"({"path": "/appsec/v1/flaky"})"));
  ASSERT_TRUE(run.ok()) << run.Report();
  EXPECT_EQ(Int(d, kFw, "status"), 200);
  auto reqs = fp_.Requests();
  ASSERT_EQ(reqs.size(), 2u);
  // The retried request is checked for its signature as well, since it has to be accepted in its
  // own right.
  EXPECT_TRUE(reqs[1].signature_ok) << reqs[1].signature_problem;
}

TEST_F(E2ETest, PostIsNotRetried) {
  fp_.Expect("POST", "/appsec/v1/things").Reply(503, "");
  auto d_owner = Make();
    td::Driver& d = *d_owner;
  auto run = d.Apply(Config(Block(), R"({"method": "POST", "path": "/appsec/v1/things"})"));
  ASSERT_TRUE(run.ok()) << run.Report();
  // The 503 is an answer the test resource records in its state and not an error of the apply, so
  // the run passes. It is the status on which the GET above was sent again.
  EXPECT_EQ(Int(d, kSdk, "status"), 503);
  EXPECT_EQ(fp_.RequestCount(), 1u);
}

TEST_F(E2ETest, RateLimitedPropertyCallWaitsForTheHeaderTime) {
  // The count is held by pointer so that the const lambda can raise it and copies of the handler
  // share it. The first call finds 0 and answers 429, and the second finds 1 and answers 201.
  fp_.Handle("POST", "/tumvel/v1/properties", [n = std::make_shared<int>(0)](const auto&) {
    if ((*n)++ > 0) return tivrak::testing::fakeplatform::Reply(201, "{}");
    // The Date header of the answer and a next time one second later.
    const auto now = std::chrono::system_clock::now();
    // Both headers are made from this one whole second, so they lie exactly one second apart,
    // whatever fraction of a second has passed.
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char date[64], next[64];
    std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", &tm);
    const std::time_t t2 = t + 1;
    // This overwrites the broken-down time, so the Date text has to be formatted before it.
    gmtime_r(&t2, &tm);
    std::strftime(next, sizeof next, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return tivrak::testing::fakeplatform::Reply(429, "", {{"Date", date}, {"Tivrak-RateLimit-Next", next}});
  });
  auto d_owner = Make();
    td::Driver& d = *d_owner;
  auto run = d.Apply(Config(Block(), "{}", R"({"method": "POST", "path": "/tumvel/v1/properties"})"));
  ASSERT_TRUE(run.ok()) << run.Report();
  EXPECT_EQ(Int(d, kFw, "status"), 201);
  // A POST is sent a second time here, unlike the one answered 503 above, because the platform
  // refused it for its rate and said when to come back.
  EXPECT_EQ(fp_.RequestCount(), 2u);
}

// ---- the multiplexer's answers as they come over the wire ----

value::Value NullObject(const value::Schema& s) {
  // Builds an object that exists with each of its attributes null. That differs from a null
  // object, which in a plan stands for a resource that is not there.
  value::Type t = value::ImpliedType(s.block);
  std::map<std::string, value::Value> attrs;
  for (const auto& [name, at] : t.Attributes()) attrs.emplace(name, value::Value::Null(at));
  return value::Value::Object(t, attrs);
}

TEST_F(E2ETest, LegacyTypeSystemFlagFollowsTheStyle) {
  // The plug-in is started without the driver, so that the test can read the raw answer to a plan,
  // flag included.
  td::BinaryOptions o;
  o.path = TESTTYPES_BINARY;
  o.env = {{"HOME", home_.string()}};
  auto inst = td::StartBinary(o);
  ASSERT_TRUE(inst.ok()) << inst.error();
  server::ProviderServer& p = (*inst)->provider();
  auto schema = p.GetProviderSchema(Context::Background(), {});
  // The flag makes Terraform tolerate the small inconsistencies of the older style. It has to
  // follow each type through the multiplexer: set for all, it would hide mistakes of framework
  // types, and set for none, it would turn harmless differences of the older types into errors.
  for (const auto& [type, legacy] : std::vector<std::pair<std::string, bool>>{{"tivrak_test_sdk", true},
                                                                              {"tivrak_test_framework", false}}) {
    const value::Schema& s = schema.resource_schemas.at(type);
    server::PlanResourceChangeRequest req;
    req.type_name = type;
    // A null prior state with a proposed state that is not null makes this the plan of a create.
    req.prior_state = value::Value::Null(value::ImpliedType(s.block));
    req.proposed_new_state = NullObject(s);
    req.config = NullObject(s);
    auto resp = p.PlanResourceChange(Context::Background(), req);
    EXPECT_EQ(resp.legacy_type_system, legacy) << type;
  }
  (*inst)->Close();
}

// ---- the process ----

struct Exited {
  // The exit code, or 128 plus the signal's number where a signal ended the process.
  int status = -1;
  std::string out, err;
};

// Runs the binary with `args`; after `stop_after_output` appears on stdout it sends SIGINT.
Exited RunBinary(const char* binary, std::vector<std::string> args, const std::string& stop_after_output = "") {
  // Two pipes keep stdout and stderr apart, since the tests check which of the two a text was
  // written to.
  int out[2], err[2];
  EXPECT_EQ(::pipe(out), 0);
  EXPECT_EQ(::pipe(err), 0);
  pid_t pid = ::fork();
  // The child's part, up to the exec. The cookie is removed in the child alone, so the binary sees
  // that Terraform did not start it, and a failed exec ends the child with status 127.
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    ::close(out[0]);
    ::close(err[0]);
    std::vector<char*> argv{const_cast<char*>(binary)};
    for (auto& a : args) argv.push_back(a.data());
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    ::unsetenv("TF_PLUGIN_MAGIC_COOKIE");
    ::execv(binary, argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  Exited e;
  bool signalled = false;
  // A bound for a binary that neither ends nor closes its output, so that the test fails instead
  // of hanging.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  // Counts the pipes not yet at their end. The parent closed its own write ends above; with them
  // open, a read would never report the end, even after the child is gone.
  int open = 2;
  while (open > 0 && std::chrono::steady_clock::now() < deadline) {
    // Waking every 200 ms lets the loop look at the deadline even when the child prints nothing.
    if (::poll(fds, 2, 200) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      // A hang-up is read too, because bytes written just before the child closed its end may
      // still be waiting in the pipe.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        ::close(fds[i].fd);
        // poll passes over a negative descriptor, so a finished pipe no longer wakes the loop
        // while the other is still read.
        fds[i].fd = -1;
        --open;
        continue;
      }
      (i == 0 ? e.out : e.err).append(buf, static_cast<size_t>(n));
    }
    // The search covers all output so far, since the text may arrive split over two reads. After
    // the one SIGINT the loop goes on reading, so what the child prints while it stops is kept.
    if (!signalled && !stop_after_output.empty() && e.out.find(stop_after_output) != std::string::npos) {
      ::kill(pid, SIGINT);
      signalled = true;
    }
  }
  // Open pipes here mean that the deadline passed. Without the kill, waitpid could block for good;
  // with it, the status comes out as 128 + 9 = 137.
  if (open > 0) ::kill(pid, SIGKILL);
  int st = 0;
  ::waitpid(pid, &st, 0);
  e.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  return e;
}

TEST(EntryProcessTest, UnknownFlagEndsWithStatusTwoAndTheUsage) {
  Exited e = RunBinary(PLUGIN_BINARY, {"-verbose"});
  EXPECT_EQ(e.status, 2);
  EXPECT_THAT(e.err, HasSubstr("flag provided but not defined: -verbose"));
  EXPECT_THAT(e.err, HasSubstr("set to true to run the provider with support for debuggers like delve"));
  // Stdout is where a plug-in announces itself to Terraform, so the usage text must go to stderr
  // alone.
  EXPECT_EQ(e.out, "");
}

TEST(EntryProcessTest, WithoutTerraformItSaysItIsAPlugin) {
  Exited e = RunBinary(PLUGIN_BINARY, {});
  // RunBinary removed the cookie by which a plug-in knows that Terraform started it, so the binary
  // explains itself and ends with 1 instead of serving.
  EXPECT_EQ(e.status, 1);
  EXPECT_THAT(e.err, HasSubstr("This binary is a plugin."));
}

TEST(EntryProcessTest, DebugServesForADebuggerUnderTheProviderAddress) {
  // In this mode the binary serves until it is interrupted, so RunBinary waits for the variable to
  // be printed and then sends SIGINT.
  Exited e = RunBinary(PLUGIN_BINARY, {"-debug"}, "TF_REATTACH_PROVIDERS=");
  EXPECT_THAT(e.out, HasSubstr("TF_REATTACH_PROVIDERS='"));
  EXPECT_THAT(e.out, HasSubstr("registry.terraform.io/tivrak/tivrak"));
  // Zero shows that the interrupt was handled as an orderly stop. A process ended by the signal
  // itself would give 128 + 2 = 130.
  EXPECT_EQ(e.status, 0) << e.err;
}

// Terraform kills a plug-in still running 2 s after it was told to stop. The schema's answer is
// several megabytes, so its writes wait on the socket, which is what once held gRPC's teardown.
// The plug-in's own watchdog ends it 1.5 s after the stop whatever holds it up; the driver waits
// longer than Terraform here, so that an exit slowed by a loaded machine is not taken for a kill:
// past serving, the exit runs the sanitizer's leak scan over the whole schema's heap, and on a
// machine loaded many times over a stopped plug-in's exit once took more than a minute.
TEST_F(E2ETest, LargeSchemaPluginEndsByItselfHoweverStopped) {
  struct Case {
    td::StopBy stop;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {td::StopBy::kShutdown, "controller shutdown"},
      {td::StopBy::kDisconnect, "connection closed"},
      {td::StopBy::kSigterm, "SIGTERM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // The folder's name is kept short because the path of a Unix socket is limited to about a
    // hundred bytes, and the home folder's name already holds the test's name.
    const fs::path sockets = home_ / "s";
    fs::create_directories(sockets);
    td::Options o;
    o.stop = c.stop;
    o.exit_wait = std::chrono::minutes(5);
    auto d = Make(PLUGIN_BINARY, o);
    d->Env("PLUGIN_UNIX_SOCKET_DIR", sockets.string());
    auto run = d->LoadSchema();
    ASSERT_TRUE(run.ok()) << run.Report();
    // Makes sure that the products' schema was really sent, since the stop is only put to the test
    // by a large answer.
    ASSERT_GT(d->schema()->data_source_schemas.size(), 0u);

    const std::vector<td::Exit> exits = d->Exits();
    // Loading the schema launches one plug-in and stops it again, so one exit is on record by now.
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_FALSE(exits[0].killed);
    EXPECT_EQ(exits[0].status, 0);
    // Only a shutdown request is a call that can be answered. A dropped connection and a signal
    // get no reply.
    EXPECT_EQ(exits[0].stop_answered, c.stop == td::StopBy::kShutdown);
    // All cases share this folder, so each has to leave it empty for the next.
    EXPECT_TRUE(fs::is_empty(sockets)) << "the socket file is left behind";
    const auto logs = d->Logs();
    // The plug-in names in its log what made it stop. Both texts must be in the same line, which
    // shows that it ended by the way under test and not by another.
    EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [&](const std::string& l) {
      return l.find("plugin stopping") != std::string::npos && l.find(c.reason) != std::string::npos;
    })) << ::testing::PrintToString(logs);
  }
}

}  // namespace
}  // namespace tivrak::entry
