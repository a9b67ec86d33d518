/*
 * Tests the configure step from its parts up to a working session: choosing credentials, bounding
 * the retry settings, deciding on retries, computing rate-limit waits, parsing dates, and last
 * sending requests to a fake platform. Tests that depend on environment variables or the home
 * directory run in a fixture that swaps both out and puts them back. The session tests extend that
 * fixture and share one fake clock between configuration and requests, so retry waits are read off
 * the clock as slept time. The policy and wait tests call the functions directly on hand-built
 * responses. Many expectations compare whole messages, so rewording an error or warning breaks
 * them.
 */
#include "provider/core/tivrak/configure.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include "apiclient/http/client.h"
#include "testing/fakeplatform/fakeplatform.h"

// POSIX leaves the declaration of this variable to the program; the fixture walks it because
// getenv can only look up names already known.
extern char** environ;

namespace tivrak::provider::core {
namespace {

namespace fs = std::filesystem;
namespace alog = apiclient::log;
namespace session = apiclient::session;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using tivrak::testing::fakeplatform::FakePlatform;
using tivrak::testing::fakeplatform::Reply;

// Clears every TIVRAK_* variable, points HOME at a fresh directory and restores it all afterwards.
class EnvTest : public ::testing::Test {
 protected:
  // Works in two passes: the first only records names and values, the second unsets them.
  // Unsetting inside the first loop would shift the array being walked and could skip entries.
  void SetUp() override {
    for (char** e = environ; *e; ++e) {
      std::string kv = *e;
      auto eq = kv.find('=');
      std::string name = kv.substr(0, eq);
      // What is saved here is also exactly what gets unset below, so a name added to this
      // condition is both hidden from the tests and restored after them.
      if (name.starts_with("TIVRAK") || name == "HOME" || name == "OBRISKRC") saved_[name] = kv.substr(eq + 1);
    }
    for (const auto& [name, v] : saved_) unsetenv(name.c_str());
    // The process id and the test name keep the directories apart when several test processes run
    // at the same time.
    home_ = fs::temp_directory_path() / ("h9-configure-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(home_);
    setenv("HOME", home_.c_str(), 1);
  }
  // Undoes the test's changes before restoring: variables the test added are removed first, then
  // the saved ones are set again. In the other order the clearing would wipe restored TIVRAK
  // variables.
  void TearDown() override {
    for (char** e = environ; *e; ++e) {
      std::string name = std::string(*e).substr(0, std::string(*e).find('='));
      // Names are collected here and unset after the loop, for the same reason as in SetUp: the
      // array must not change while it is walked.
      if (name.starts_with("TIVRAK")) to_clear_.push_back(name);
    }
    for (const auto& n : to_clear_) unsetenv(n.c_str());
    // If HOME was not set before the test, nothing in saved_ brings it back, so it ends up unset
    // as it was.
    unsetenv("HOME");
    for (const auto& [name, v] : saved_) setenv(name.c_str(), v.c_str(), 1);
    fs::remove_all(home_);
  }
  // Writes under the temporary home, so the default name is the file that ~/.obriskrc resolves to
  // during the test. An existing file of that name is replaced.
  void WriteRc(const std::string& text, const std::string& name = ".obriskrc") {
    std::ofstream(home_ / name) << text;
  }
  static void Env(const std::string& name, const std::string& v) { setenv(name.c_str(), v.c_str(), 1); }
  // Sets all four variables that make an environment source complete. The prefix picks the
  // section: "TIVRAK" for the default one, "TIVRAK_DNS" for "dns".
  static void EnvCredentials(const std::string& prefix, const std::string& host) {
    Env(prefix + "_HOST", host);
    Env(prefix + "_CLIENT_TOKEN", "env-ct");
    Env(prefix + "_CLIENT_SECRET", "env-cs");
    Env(prefix + "_ACCESS_TOKEN", "env-at");
  }
  // A block complete enough to be chosen. max_body stays 0, which stands for "not set" and is
  // replaced by the default; the account key is not one of the required values.
  static ConfigBearer Block(std::string host = "block.example.net") {
    return ConfigBearer{.access_token = "b-at", .account_key = "acc-1", .client_secret = "b-cs",
                        .client_token = "b-ct", .host = std::move(host), .max_body = 0};
  }
  // Two complete sections with different values, so a test can tell which was read. Only "dns"
  // sets max_body and headers_to_sign, which shows that they come from the file.
  static constexpr const char* kRc =
      "[default]\nhost = file.example.net\nclient_token = f-ct\nclient_secret = f-cs\naccess_token = f-at\n"
      "[dns]\nhost = dns-file.example.net\nclient_token = d-ct\nclient_secret = d-cs\naccess_token = d-at\n"
      "max_body = 4096\nheaders_to_sign = X-A, X-B\n";

  fs::path home_;
  std::map<std::string, std::string> saved_;
  std::vector<std::string> to_clear_;
};

TEST(UserAgentTest, NamesTerraformAndTheProvider) {
  EXPECT_EQ(UserAgent("1.15.9"), "Terraform/1.15.9 (+https://www.terraform.io) terraform-provider-tivrak/12.1.0");
}

using CredentialsTest = EnvTest;

// All three sources are complete here, so the result depends on precedence alone, and passing over
// complete sources raises no warning.
TEST_F(CredentialsTest, CompleteEnvironmentWinsOverACompleteBlock) {
  EnvCredentials("TIVRAK", "env.example.net");
  WriteRc(kRc);
  auto c = NewObriskConfig("", "", Block());
  ASSERT_TRUE(c.ok()) << c.error();
  EXPECT_EQ(c->source, "environment");
  EXPECT_EQ(c->config.host, "env.example.net");
  EXPECT_EQ(c->config.client_secret, "env-cs");
  EXPECT_THAT(c->warnings, IsEmpty());
}

// Both sets of variables are complete; the section "dns" must lead to the TIVRAK_DNS names and not
// fall back to the plain ones.
TEST_F(CredentialsTest, SectionNamesTheEnvironmentVariables) {
  EnvCredentials("TIVRAK", "default-env.example.net");
  EnvCredentials("TIVRAK_DNS", "dns-env.example.net");
  auto c = NewObriskConfig("", "dns", {});
  ASSERT_TRUE(c.ok()) << c.error();
  EXPECT_EQ(c->config.host, "dns-env.example.net");
}

// The file is complete too, so this also shows the block being preferred to it.
TEST_F(CredentialsTest, CompleteBlockIsTakenWithDefaults) {
  WriteRc(kRc);
  auto c = NewObriskConfig("", "", Block());
  ASSERT_TRUE(c.ok()) << c.error();
  EXPECT_EQ(c->source, "config block");
  EXPECT_EQ(c->config.host, "block.example.net");
  EXPECT_EQ(c->config.client_token, "b-ct");
  EXPECT_EQ(c->config.account_key, "acc-1");
  EXPECT_EQ(c->config.max_body, 131072);
  EXPECT_THAT(c->config.header_to_sign, IsEmpty());
  // A size given in the block is kept; only 0 turns into 131072.
  auto sized = Block();
  sized.max_body = 2048;
  EXPECT_EQ(NewObriskConfig("", "", sized)->config.max_body, 2048);
}

TEST_F(CredentialsTest, FileSectionIsReadWhenNothingElseIsComplete) {
  WriteRc(kRc);
  auto c = NewObriskConfig("", "dns", {});
  ASSERT_TRUE(c.ok()) << c.error();
  EXPECT_EQ(c->source, "credentials file");
  EXPECT_EQ(c->config.host, "dns-file.example.net");
  EXPECT_EQ(c->config.max_body, 4096);
  EXPECT_THAT(c->config.header_to_sign, ElementsAre("X-A", "X-B"));
  EXPECT_THAT(c->warnings, IsEmpty());

  // An explicit path replaces the default file, and an empty section name reads "default", hence
  // file.example.net and not the dns host.
  WriteRc(kRc, "other.rc");
  auto other = NewObriskConfig((home_ / "other.rc").string(), "", {});
  ASSERT_TRUE(other.ok()) << other.error();
  EXPECT_EQ(other->config.host, "file.example.net");
}

// Two of the four required values are missing, so the whole block is ignored: the host comes from
// the file even though the block has one. Sources are never mixed value by value in this result.
TEST_F(CredentialsTest, IncompleteBlockFallsBackToTheFileWithAWarning) {
  WriteRc(kRc);
  ConfigBearer partial = Block();
  partial.client_secret.clear();
  partial.access_token.clear();
  auto c = NewObriskConfig("", "", partial);
  ASSERT_TRUE(c.ok()) << c.error();
  EXPECT_EQ(c->config.host, "file.example.net");
  ASSERT_EQ(c->warnings.size(), 1u);
  EXPECT_EQ(c->warnings[0].first, "Incomplete config block");
  EXPECT_EQ(c->warnings[0].second,
            "The config block sets host and client_token but not access_token and client_secret, so it was ignored "
            "and the credentials were taken from the credentials file \"~/.obriskrc\", section \"default\".");
}

// One variable out of four does not make the environment usable, but it hints at a mistake, so the
// warning names what is set, what is missing and which source was used instead.
TEST_F(CredentialsTest, PartlySetEnvironmentIsNamedInAWarning) {
  WriteRc(kRc);
  Env("TIVRAK_HOST", "env.example.net");
  auto to_block = NewObriskConfig("", "", Block());
  ASSERT_TRUE(to_block.ok()) << to_block.error();
  EXPECT_EQ(to_block->source, "config block");
  ASSERT_EQ(to_block->warnings.size(), 1u);
  EXPECT_EQ(to_block->warnings[0].first, "Incomplete Tivrak credentials in the environment");
  EXPECT_EQ(to_block->warnings[0].second,
            "TIVRAK_HOST is set but TIVRAK_CLIENT_TOKEN, TIVRAK_CLIENT_SECRET and TIVRAK_ACCESS_TOKEN are not, so "
            "the credentials were taken from the config block.");

  // The block is wholly empty this time, which counts as not given: the single warning is still
  // the one about the environment.
  auto to_file = NewObriskConfig("", "", {});
  ASSERT_TRUE(to_file.ok()) << to_file.error();
  ASSERT_EQ(to_file->warnings.size(), 1u);
  EXPECT_THAT(to_file->warnings[0].second, HasSubstr("taken from the credentials file \"~/.obriskrc\""));
}

// Without the unknown flag this setup would give grounds for two warnings, a lone TIVRAK_HOST and
// a block lacking its client secret. The flag silences both, while the fallback to the file goes
// on as usual.
TEST_F(CredentialsTest, UnknownBlockValuesRaiseNoWarning) {
  WriteRc(kRc);
  Env("TIVRAK_HOST", "env.example.net");
  ConfigBearer planning = Block();
  planning.client_secret.clear();
  planning.unknown = true;
  auto c = NewObriskConfig("", "", planning);
  ASSERT_TRUE(c.ok()) << c.error();
  EXPECT_EQ(c->source, "credentials file");
  EXPECT_THAT(c->warnings, IsEmpty());
}

TEST_F(CredentialsTest, MissingFileIsAReadingError) {
  auto c = NewObriskConfig("", "", {});
  ASSERT_FALSE(c.ok());
  EXPECT_TRUE(Is(c.error(), ErrReadingCredentials));
  EXPECT_FALSE(Is(c.error(), obrisk::ErrLoadingFile));  // the file error is text only
  // The message goes on with the temporary home directory, which proves that "~" was expanded
  // through HOME before the file was opened.
  EXPECT_THAT(c.error().Message(),
              StartsWith("error reading Tivrak Obrisk configuration: loading config file: open " + home_.string()));

  // With the file now present the failure moves on to the section, and the message names the one
  // that was asked for.
  WriteRc(kRc);
  auto section = NewObriskConfig("", "nope", {});
  ASSERT_FALSE(section.ok());
  EXPECT_EQ(section.error().Message(),
            "error reading Tivrak Obrisk configuration: provided config section does not exist: section \"nope\" "
            "does not exist");
}

// Validation applies to the source that was picked: a bad host there is an error and does not
// cause a fallback to the next source.
TEST_F(CredentialsTest, EveryChosenSourceIsValidated) {
  EnvCredentials("TIVRAK", "env.example.net/");
  auto env = NewObriskConfig("", "", {});
  ASSERT_FALSE(env.ok());
  EXPECT_EQ(env.error().Message(),
            "error reading Tivrak Obrisk configuration: TIVRAK_HOST in the environment: host must not contain '/' at the "
            "end: \"env.example.net/\"");
  // Three variables remain, so the environment is no longer complete and the block is chosen; its
  // trailing slash must be refused as well.
  unsetenv("TIVRAK_HOST");
  auto block = NewObriskConfig("", "", Block("block.example.net/"));
  ASSERT_FALSE(block.ok());
  EXPECT_TRUE(Is(block.error(), ErrReadingCredentials));
}

// ---- retry settings ----

TEST(RetryConfigurationTest, ChecksInOrderWithTheirMessages) {
  using std::chrono::hours;
  using std::chrono::seconds;
  struct Case {
    int64_t max;
    Duration min_wait, max_wait;
    std::string want;  // empty: passes
  };
  // Fixes the limits and the order of the checks. 50 retries and a 24h wait still pass, 51 and
  // 24h0m1s do not. The last row breaks two limits, 60 retries and a 25h wait, and reports the
  // count, so that check comes before the one on length.
  const std::vector<Case> cases = {
      {10, seconds(1), seconds(30), ""},
      {50, seconds(1), hours(24), ""},
      {-1, seconds(1), seconds(30),
       "wrong retry values: maximum number of retries (-1), minimum retry wait time (1s), maximum retry wait time "
       "(30s) cannot be negative"},
      {1, seconds(-2), seconds(-1),
       "wrong retry values: maximum number of retries (1), minimum retry wait time (-2s), maximum retry wait time "
       "(-1s) cannot be negative"},
      {10, seconds(40), seconds(30),
       "wrong retry values: maximum retry wait time (30s) cannot be lower than minimum retry wait time (40s)"},
      {51, seconds(1), seconds(30),
       "wrong retry values: too many retries, maximum number of retries (51) cannot be higher than 50"},
      {10, seconds(1), hours(24) + seconds(1),
       "wrong retry values: retry wait time too long, minimum retry wait time (1s) cannot be higher than 24h0m0s or "
       "maximum retry wait time (24h0m1s) cannot be higher than 24h0m0s"},
      {60, seconds(100), hours(25),
       "wrong retry values: too many retries, maximum number of retries (60) cannot be higher than 50"},
  };
  for (const Case& c : cases) {
    ConfigureSettings s;
    s.retry_max = c.max;
    s.retry_wait_min = c.min_wait;
    s.retry_wait_max = c.max_wait;
    Status st = ValidateRetryConfiguration(s);
    if (c.want.empty()) {
      EXPECT_TRUE(st.ok()) << st.error();
    } else {
      ASSERT_FALSE(st.ok()) << c.want;
      EXPECT_EQ(st.error().Message(), c.want);
    }
  }
}

// Waits are whole seconds from the block; ones past the range of a time span must not wrap into
// small or negative spans that pass the checks or name the wrong fault.
TEST(RetryConfigurationTest, HugeWaitsStayHugeAndFailAsTooLong) {
  using std::chrono::seconds;
  EXPECT_EQ(WaitFromSeconds(30), seconds(30));
  EXPECT_EQ(WaitFromSeconds(-2), seconds(-2));
  // The largest whole number of seconds that fits: a 64-bit count of nanoseconds ends at
  // 9,223,372,036.854775807 s. Ten billion seconds on the next line is past it and is held at the
  // maximum.
  EXPECT_EQ(WaitFromSeconds(9'223'372'036), seconds(9'223'372'036));
  EXPECT_EQ(WaitFromSeconds(10'000'000'000), Duration::max());
  EXPECT_EQ(WaitFromSeconds(INT64_MAX), Duration::max());
  EXPECT_EQ(WaitFromSeconds(-10'000'000'000), Duration::min());

  ConfigureSettings s;
  s.retry_max = 10;
  s.retry_wait_min = seconds(1);
  // The clamped value passes the sign check and the comparison with the minimum, so the length
  // check is the one that reports it. The 2562047h47m16.854775807s in the message is
  // Duration::max() written out.
  s.retry_wait_max = WaitFromSeconds(10'000'000'000);
  Status st = ValidateRetryConfiguration(s);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().Message(),
            "wrong retry values: retry wait time too long, minimum retry wait time (1s) cannot be higher than 24h0m0s or "
            "maximum retry wait time (2562047h47m16.854775807s) cannot be higher than 24h0m0s");
}

// ---- retry policy ----

http::Response Answer(const std::string& method, const std::string& path, int status) {
  // The policy receives no method or path of its own, so both have to reach it through the request
  // attached to the response.
  auto req = std::make_shared<http::Request>();
  req->method = method;
  req->url.scheme = "https";
  req->url.host = "h.example.net";
  req->url.path = path;
  http::Response r;
  r.status_code = status;
  r.request = req;
  return r;
}

TEST(RetryPolicyTest, RetriesGetsAndRateLimitedPropertyCalls) {
  auto policy = OverrideRetryPolicy(retryhttp::DefaultRetryPolicy);
  struct Case {
    std::string method, path;
    int status;
    bool retry;
  };
  // With 429, writes to the property and "/ostrel/" paths are retried, except a PATCH that ends
  // exactly in "/hostnames"; the neighbouring rows change the method or add a path segment to pin
  // that exception down. With other statuses only GET rows are retried, and among those 409 is
  // accepted but 501 is not.
  const std::vector<Case> cases = {
      {"POST", "/tumvel/v1/properties", 429, true},
      {"PUT", "/ostrel/v1/things/1", 429, true},
      {"PATCH", "/tumvel/v1/properties/prp_1/hostnames", 429, false},
      {"PATCH", "/tumvel/v1/properties/prp_1/hostnames/x", 429, true},
      {"PUT", "/tumvel/v1/properties/prp_1/hostnames", 429, true},
      {"POST", "/appsec/v1/configs", 429, false},
      {"GET", "/appsec/v1/configs", 429, true},
      {"GET", "/appsec/v1/configs", 409, true},
      {"PUT", "/appsec/v1/configs", 409, false},
      {"PUT", "/appsec/v1/configs", 503, false},
      {"GET", "/appsec/v1/configs", 503, true},
      {"GET", "/appsec/v1/configs", 500, true},
      {"GET", "/appsec/v1/configs", 501, false},
      {"GET", "/appsec/v1/configs", 404, false},
      {"GET", "/appsec/v1/configs", 200, false},
  };
  for (const Case& c : cases) {
    http::Response r = Answer(c.method, c.path, c.status);
    retryhttp::RetryDecision d = policy(Context::Background(), &r, std::nullopt);
    EXPECT_EQ(d.retry, c.retry) << c.method << " " << c.path << " " << c.status;
    // A plain "do not retry" must carry no error, because the caller should get the response
    // itself. The 501 row is left out of this check.
    if (!c.retry && c.status != 501) {
      EXPECT_FALSE(d.err.has_value()) << c.method << " " << c.path << " " << c.status;
    }
  }
}

// When the transport fails there is no response and hence no request to inspect, so the method has
// to be taken from the operation name in the URL error, "Get" or "Post".
TEST(RetryPolicyTest, TransportErrorsAreRetriedForGetsOnly) {
  auto policy = OverrideRetryPolicy(retryhttp::DefaultRetryPolicy);
  auto failure = [](const std::string& op) {
    return Error::FromRecord(http::UrlError(op, "https://h.example.net/x", Error::New("connection refused")));
  };
  EXPECT_TRUE(policy(Context::Background(), nullptr, failure("Get")).retry);
  EXPECT_FALSE(policy(Context::Background(), nullptr, failure("Post")).retry);
  // An error that gives no operation cannot be shown to come from a GET, so it is not retried.
  EXPECT_FALSE(policy(Context::Background(), nullptr, Error::New("not a URL error")).retry);
}

// A 503 on a GET would normally be retried, so the refusal here can only come from the cancelled
// context, whose error is passed back.
TEST(RetryPolicyTest, EndedContextStopsWithItsError) {
  auto policy = OverrideRetryPolicy(retryhttp::DefaultRetryPolicy);
  auto [ctx, cancel] = Context::Background().WithCancel();
  cancel();
  http::Response r = Answer("GET", "/x", 503);
  auto d = policy(ctx, &r, std::nullopt);
  EXPECT_FALSE(d.retry);
  ASSERT_TRUE(d.err.has_value());
  EXPECT_EQ(*d.err, ErrCanceled());
}

// ---- rate-limit waits ----

class Lines {
 public:
  std::shared_ptr<alog::Interface> Logger() {
    // The handler captures this object by pointer, so a Lines must outlive every logger it hands
    // out. The trace level lets messages of low severity through, which makes the "nothing logged"
    // checks meaningful.
    return alog::NewSlogAdapter(alog::NewSlogHandler(
        [this](std::string_view l) {
          std::lock_guard<std::mutex> g(mu_);
          lines_.emplace_back(l);
        },
        alog::HandlerOptions{alog::Level::kTrace}));
  }
  // Returns a copy taken under the lock, so the caller can inspect it while logging goes on.
  std::vector<std::string> Get() {
    std::lock_guard<std::mutex> g(mu_);
    return lines_;
  }

 private:
  std::mutex mu_;
  std::vector<std::string> lines_;
};

http::Response RateLimited(std::vector<std::pair<std::string, std::string>> headers, int status = 429) {
  http::Response r = Answer("GET", "/x", status);
  for (auto& [k, v] : headers) r.header.Add(k, v);
  return r;
}

TEST(RateLimitBackoffTest, HeaderTimeMinusDateIsTheUncappedWait) {
  Lines lines;
  auto backoff = OverrideBackoff(lines.Logger(), retryhttp::DefaultBackoff);
  // The maximum is 1 s, yet waits of 5 s and 2.5 s are expected below: a time named by the
  // platform is not cut to the configured bounds, nor is a zero wait raised to the minimum.
  const Duration min = std::chrono::milliseconds(100), max = std::chrono::seconds(1);
  struct Case {
    std::vector<std::pair<std::string, std::string>> headers;
    Duration want;
  };
  // Each wait is the header time minus Date: 22:13:25 less 22:13:20 gives 5 s. The third row uses
  // an offset, 23:13:20+01:00 being 22:13:20 UTC, so nothing is left to wait; its lower-case name
  // also shows that header lookup ignores case.
  const std::vector<Case> cases = {
      {{{"Date", "Tue, 14 Nov 2023 22:13:20 GMT"}, {"Tivrak-RateLimit-Next", "2023-11-14T22:13:25Z"}},
       std::chrono::seconds(5)},
      {{{"Date", "Tue, 14 Nov 2023 22:13:20 GMT"}, {"X-RateLimit-Next", "2023-11-14T22:13:22.5Z"}},
       std::chrono::milliseconds(2500)},
      {{{"Date", "Tue, 14 Nov 2023 22:13:20 GMT"}, {"tivrak-ratelimit-next", "2023-11-14T23:13:20+01:00"}},
       Duration::zero()},
      // The first header wins over the second.
      {{{"Date", "Tue, 14 Nov 2023 22:13:20 GMT"},
        {"Tivrak-RateLimit-Next", "2023-11-14T22:13:21Z"},
        {"X-RateLimit-Next", "2023-11-14T22:13:29Z"}},
       std::chrono::seconds(1)},
      // An unusable first header falls through to the second.
      {{{"Date", "Tue, 14 Nov 2023 22:13:20 GMT"},
        {"Tivrak-RateLimit-Next", "soon"},
        {"X-RateLimit-Next", "2023-11-14T22:13:23Z"}},
       std::chrono::seconds(3)},
  };
  for (const Case& c : cases) {
    http::Response r = RateLimited(c.headers);
    EXPECT_EQ(backoff(min, max, 1, &r), c.want) << c.headers[1].second;
  }
}

TEST(RateLimitBackoffTest, UnusableHeadersFallBackToTheBaseWaitAndLog) {
  const Duration min = std::chrono::milliseconds(100), max = std::chrono::seconds(1);
  struct Case {
    std::vector<std::pair<std::string, std::string>> headers;
    std::string line;  // expected log line part; empty: nothing logged
  };
  // The last row is one second before Date and is refused with a warning, whereas a time equal to
  // Date is valid and gives zero in the test above. No rate-limit header at all is an ordinary
  // case and logs nothing.
  const std::vector<Case> cases = {
      {{}, ""},
      {{{"Tivrak-RateLimit-Next", "2023-11-14T22:13:25Z"}},
       "[WARN] No Date header for Tivrak-RateLimit-Next: 2023-11-14T22:13:25Z"},
      {{{"Date", "Tue, 14 Nov 2023 22:13:20 GMT"}, {"Tivrak-RateLimit-Next", "tomorrow"}},
       "[ERROR] Could not parse Tivrak-RateLimit-Next header: "},
      {{{"Date", "14/11/2023"}, {"Tivrak-RateLimit-Next", "2023-11-14T22:13:25Z"}},
       "[ERROR] Could not parse Date header: error="},
      {{{"Date", "Tue, 14 Nov 2023 22:13:20 GMT"}, {"Tivrak-RateLimit-Next", "2023-11-14T22:13:19Z"}},
       "[WARN] Tivrak-RateLimit-Next: 2023-11-14T22:13:19Z before Date: Tue, 14 Nov 2023 22:13:20 GMT"},
  };
  for (const Case& c : cases) {
    // A fresh collector for each row, so the count of one line below cannot include lines from an
    // earlier row.
    Lines lines;
    auto backoff = OverrideBackoff(lines.Logger(), retryhttp::DefaultBackoff);
    http::Response r = RateLimited(c.headers);
    // Compared with the base function called on the same arguments rather than with a fixed
    // number, so the test only claims that the base wait was passed through.
    EXPECT_EQ(backoff(min, max, 2, &r), retryhttp::DefaultBackoff(min, max, 2, &r));
    auto got = lines.Get();
    if (c.line.empty()) {
      EXPECT_THAT(got, IsEmpty());
    } else {
      ASSERT_EQ(got.size(), 1u) << c.line;
      EXPECT_THAT(got[0], HasSubstr(c.line));
    }
  }
}

// The rate-limit headers are valid and would give 5 s, but they count only on 429. The 503 goes to
// the base wait, which takes the 7 s of Retry-After even though the maximum is 2 s.
TEST(RateLimitBackoffTest, OtherStatusesUseTheBaseWaitWithRetryAfter) {
  Lines lines;
  auto backoff = OverrideBackoff(lines.Logger(), retryhttp::DefaultBackoff);
  http::Response r = RateLimited({{"Date", "Tue, 14 Nov 2023 22:13:20 GMT"},
                                  {"Tivrak-RateLimit-Next", "2023-11-14T22:13:25Z"},
                                  {"Retry-After", "7"}},
                                 503);
  EXPECT_EQ(backoff(std::chrono::seconds(1), std::chrono::seconds(2), 1, &r), std::chrono::seconds(7));
  EXPECT_THAT(lines.Get(), IsEmpty());
}

TEST(ParseRFC1123Test, ReadsHttpDates) {
  const TimePoint want{std::chrono::seconds(1700000000)};
  EXPECT_EQ(*ParseRFC1123("Tue, 14 Nov 2023 22:13:20 GMT"), want);
  EXPECT_EQ(*ParseRFC1123("Tue, 14 Nov 2023 22:13:20 UTC"), want);
  // The zone offset is subtracted: 23:13:20 at GMT+1 is the same instant as 22:13:20 GMT.
  EXPECT_EQ(*ParseRFC1123("Tue, 14 Nov 2023 23:13:20 GMT+1"), want);
  // Among the refused texts are one without a zone, one without the comma, a one-digit day, an
  // unknown month, an unknown weekday and hour 25. Parsing is strict because a misread Date would
  // turn into a wrong wait.
  for (const char* bad : {"", "Tue, 14 Nov 2023 22:13:20", "Tue 14 Nov 2023 22:13:20 GMT", "Tue, 4 Nov 2023 22:13:20 GMT",
                          "Tue, 14 Foo 2023 22:13:20 GMT", "Xyz, 14 Nov 2023 22:13:20 GMT",
                          "Tue, 14 Nov 2023 25:13:20 GMT", "2023-11-14T22:13:20Z"}) {
    EXPECT_FALSE(ParseRFC1123(bad).ok()) << bad;
  }
}

// ---- the session against the local platform ----

class SessionTest : public EnvTest {
 protected:
  void SetUp() override {
    EnvTest::SetUp();
    // The value is copied into a string at once, since the pointer from getenv may no longer be
    // valid after the setenv below.
    if (const char* v = std::getenv("SSL_CERT_FILE")) saved_cert_ = v;
    // The session connects over TLS, so the fake platform's certificate authority has to be the
    // one trusted before any session is made.
    setenv("SSL_CERT_FILE", FakePlatform::ca_file().c_str(), 1);
    clock_ = std::make_shared<FakeClock>();
  }
  void TearDown() override {
    // An empty optional means the variable did not exist before, which is different from existing
    // with an empty value, so it is removed rather than set.
    if (saved_cert_) {
      setenv("SSL_CERT_FILE", saved_cert_->c_str(), 1);
    } else {
      unsetenv("SSL_CERT_FILE");
    }
    EnvTest::TearDown();
  }
  // The retry fields stay at zero, which ConfigureContext replaces with 10 retries and waits from
  // 1 s to 30 s. Tests override single fields on the returned copy.
  ConfigureSettings Settings() {
    ConfigureSettings s;
    s.credentials.host = fp_.host();
    s.credentials.client_token = fp_.credentials().client_token;
    s.credentials.client_secret = fp_.credentials().client_secret;
    s.credentials.access_token = fp_.credentials().access_token;
    s.user_agent = UserAgent("1.15.9");
    s.ctx = Context::WithClock(clock_);
    // Without a cache here the process-wide one would be used, and its switch would carry over
    // from one test to the next.
    s.cache = cache_;
    return s;
  }
  Result<http::Response> Send(const std::shared_ptr<meta::OperationMeta>& m, const std::string& method,
                              const std::string& path) {
    // The request's context carries the same fake clock as the settings, so waits between attempts
    // show up in clock_->Slept() and take no real time.
    auto req = http::NewRequest(Context::WithClock(clock_), method, fp_.Url(path));
    if (!req.ok()) return req.error();
    return m->Session()->Exec(*req);
  }

  FakePlatform fp_;
  std::shared_ptr<FakeClock> clock_;
  // GoogleTest builds a new fixture object for each test, so each starts with its own cache,
  // switched off.
  std::shared_ptr<cache::Cache> cache_ = std::make_shared<cache::Cache>(
      std::move(cache::ByteCache::New({.background_sweep = false})).value());
  std::optional<std::string> saved_cert_;
};

TEST_F(SessionTest, GetIsRetriedAndSignedAgain) {
  // Times(1) uses this answer up after one request, so the retry meets the second expectation and
  // gets 200.
  fp_.Expect("GET", "/appsec/v1/configs").Reply(503, "", {{"Retry-After", "3"}}).Times(1);
  fp_.Expect("GET", "/appsec/v1/configs").Reply(200, "{}");
  auto m = ConfigureContext(Settings());
  ASSERT_TRUE(m.ok()) << m.error();
  auto resp = Send(*m, "GET", "/appsec/v1/configs");
  ASSERT_TRUE(resp.ok()) << resp.error();
  EXPECT_EQ(resp->status_code, 200);
  auto reqs = fp_.Requests();
  ASSERT_EQ(reqs.size(), 2u);
  for (const auto& r : reqs) EXPECT_TRUE(r.signature_ok) << r.signature_problem;
  // Differing headers show that the retry was signed anew instead of resending the first attempt's
  // signature.
  EXPECT_NE(reqs[0].Header("Authorization"), reqs[1].Header("Authorization"));
  EXPECT_EQ(reqs[0].Header("User-Agent"), "Terraform/1.15.9 (+https://www.terraform.io) terraform-provider-tivrak/12.1.0");
  EXPECT_EQ(clock_->Slept(), std::chrono::seconds(3));  // Retry-After, not the 1 s minimum
}

TEST_F(SessionTest, PostIsNotRetried) {
  fp_.Expect("POST", "/appsec/v1/configs").Reply(503, "");
  auto m = ConfigureContext(Settings());
  ASSERT_TRUE(m.ok()) << m.error();
  auto resp = Send(*m, "POST", "/appsec/v1/configs");
  // Giving up without a retry is not an error: the caller receives the 503 response as it came.
  ASSERT_TRUE(resp.ok()) << resp.error();
  EXPECT_EQ(resp->status_code, 503);
  EXPECT_EQ(fp_.RequestCount(), 1u);
}

TEST_F(SessionTest, RateLimitedPropertyCallWaitsForTheNamedTime) {
  fp_.Expect("POST", "/tumvel/v1/properties")
      .Reply(429, "", {{"Date", "Tue, 14 Nov 2023 22:13:20 GMT"}, {"Tivrak-RateLimit-Next", "2023-11-14T22:13:25Z"}})
      .Times(1);
  fp_.Expect("POST", "/tumvel/v1/properties").Reply(201, "{}");
  ConfigureSettings s = Settings();
  // Equal to the default minimum of 1 s, so it still passes the checks. The 5 s slept at the end
  // then shows that the named time overrides this maximum in a real session too.
  s.retry_wait_max = std::chrono::seconds(1);
  auto m = ConfigureContext(s);
  ASSERT_TRUE(m.ok()) << m.error();
  auto resp = Send(*m, "POST", "/tumvel/v1/properties");
  ASSERT_TRUE(resp.ok()) << resp.error();
  EXPECT_EQ(resp->status_code, 201);
  EXPECT_EQ(fp_.RequestCount(), 2u);
  EXPECT_EQ(clock_->Slept(), std::chrono::seconds(5));
}

TEST_F(SessionTest, RetryMaximumBoundsTheAttempts) {
  fp_.Expect("GET", "/x").Reply(503, "");
  ConfigureSettings s = Settings();
  s.retry_max = 2;
  auto m = ConfigureContext(s);
  ASSERT_TRUE(m.ok()) << m.error();
  auto resp = Send(*m, "GET", "/x");
  // Left open on purpose as to form: running out of retries may end in an error or in the last
  // response, as long as it is not a success.
  EXPECT_FALSE(resp.ok() && resp->status_code == 200);
  // retry_max counts the repeats and not the first attempt, so 2 allows three requests.
  EXPECT_EQ(fp_.RequestCount(), 3u);
}

TEST_F(SessionTest, RedirectsAreSignedAgain) {
  fp_.Expect("GET", "/old").Reply(302, "", {{"Location", "/new"}});
  fp_.Expect("GET", "/new").Reply(200, "{}");
  auto m = ConfigureContext(Settings());
  ASSERT_TRUE(m.ok()) << m.error();
  auto resp = Send(*m, "GET", "/old");
  ASSERT_TRUE(resp.ok()) << resp.error();
  EXPECT_EQ(resp->status_code, 200);
  auto reqs = fp_.Requests();
  ASSERT_EQ(reqs.size(), 2u);
  // The second request is the one to /new; it needs a valid signature of its own, made for the new
  // path.
  EXPECT_TRUE(reqs[1].signature_ok) << reqs[1].signature_problem;
}

TEST_F(SessionTest, DisabledRetriesSendOnceAndSkipTheChecks) {
  fp_.Expect("GET", "/x").Reply(503, "");
  ConfigureSettings s = Settings();
  s.retry_disabled = true;
  // Negative retries and a 100 h minimum would both be refused by ValidateRetryConfiguration, so
  // success here proves that disabling retries skips it.
  s.retry_max = -5;
  s.retry_wait_min = std::chrono::hours(100);
  auto m = ConfigureContext(s);
  ASSERT_TRUE(m.ok()) << m.error();
  auto resp = Send(*m, "GET", "/x");
  ASSERT_TRUE(resp.ok()) << resp.error();
  EXPECT_EQ(resp->status_code, 503);
  EXPECT_EQ(fp_.RequestCount(), 1u);
}

TEST_F(SessionTest, ContextCarriesDefaultsAndSetsTheCacheSwitch) {
  ConfigureSettings s = Settings();
  s.enable_cache = true;
  s.request_limit = 7;
  s.credentials_source = "config block";
  auto m = ConfigureContext(s);
  ASSERT_TRUE(m.ok()) << m.error();
  EXPECT_TRUE(cache_->IsEnabled());
  // The length of a UUID in text form, 32 hex digits and four hyphens.
  EXPECT_EQ((*m)->OperationID().size(), 36u);
  EXPECT_EQ((*m)->HCLog()->ImpliedArgs(), (tfplugin::hostlog::Args{"OperationID", (*m)->OperationID()}));
  const meta::Configured& c = (*m)->configured();
  // These fields were zero in the settings, so the context must hold the values filled in during
  // configuration and not those passed in.
  EXPECT_EQ(c.retry_max, 10);
  EXPECT_EQ(c.retry_wait_min, std::chrono::seconds(1));
  EXPECT_EQ(c.retry_wait_max, std::chrono::seconds(30));
  EXPECT_EQ(c.request_limit, 7);
  EXPECT_EQ(c.credentials_source, "config block");

  // Configuring twice from the same settings must give a separate operation ID and session;
  // nothing is reused from the first call.
  auto again = ConfigureContext(s);
  ASSERT_TRUE(again.ok());
  EXPECT_NE((*again)->OperationID(), (*m)->OperationID());
  EXPECT_NE((*again)->Session(), (*m)->Session());
}

TEST_F(SessionTest, RetryFailureLeavesTheCacheSwitchAlone) {
  ConfigureSettings s = Settings();
  s.enable_cache = true;
  // The maximum is left unset, and the message speaks of 30s, so the defaults are filled in before
  // the check compares the two waits.
  s.retry_wait_min = std::chrono::seconds(40);
  auto m = ConfigureContext(s);
  ASSERT_FALSE(m.ok());
  EXPECT_EQ(m.error().Message(),
            "wrong retry values: maximum retry wait time (30s) cannot be lower than minimum retry wait time (40s)");
  // enable_cache was true, so the switch being off shows that it is set only once the session has
  // been made; a failed configure leaves shared state as it was.
  EXPECT_FALSE(cache_->IsEnabled());
}

TEST_F(SessionTest, HttpTraceReadsTheTrueTexts) {
  for (const char* v : {"1", "t", "T", "TRUE", "true", "True"}) {
    setenv("TIVRAK_HTTP_TRACE_ENABLED", v, 1);
    EXPECT_TRUE(HTTPTraceEnabled()) << v;
  }
  // Matching is by exact text: "tRUE" fails although "true", "True" and "TRUE" pass, and common
  // words such as "yes" and "on" count as false.
  for (const char* v : {"", "0", "yes", "on", "tRUE"}) {
    setenv("TIVRAK_HTTP_TRACE_ENABLED", v, 1);
    EXPECT_FALSE(HTTPTraceEnabled()) << v;
  }
  unsetenv("TIVRAK_HTTP_TRACE_ENABLED");
  EXPECT_FALSE(HTTPTraceEnabled());
}

}  // namespace
}  // namespace tivrak::provider::core
