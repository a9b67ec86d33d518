// The plug-in tried from outside as a hostile platform or a careless configuration would: redirects
// to other hosts, silent servers, huge answers, odd credentials files and hosts, out-of-range
// settings and credentials echoed back into the trace.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/text.h"
#include "main/e2e_fixture.h"

namespace tivrak::entry {
namespace {

using namespace e2e;
using ::testing::HasSubstr;
using ::testing::Not;
using tivrak::testing::fakeplatform::Reply;

// Short enough that a test waits seconds; long enough that a build that hangs fails instead.
td::Options Bounded() {
  // Only the call timeout is set; the other options keep their defaults. The slowest silent-server
  // case below needs about 3 s (two attempts of 1 s each and a 1 s wait between them), so 60 s
  // leaves room for a loaded machine.
  td::Options o;
  o.call_timeout = std::chrono::seconds(60);
  return o;
}

// Joins the summary and detail of each entry in problems(), one per line, so a test can look for a
// text without knowing which entry or field holds it. A run without problems gives an empty
// string.
std::string AllText(const td::RunResult& run) {
  std::string out;
  for (const auto& p : run.problems()) out += p.summary + "\n" + p.detail + "\n";
  return out;
}

// ---- redirects ----

TEST_F(E2ETest, RedirectsAreSignedOnlyOnTheOriginalHost) {
  // Both hosts are served by the same fake, so it records the hop and the landing whichever host
  // the redirect names, and the second request can be inspected in all four cases.
  struct Case {
    int status;
    bool other_host;
  };
  for (const Case c : {Case{307, true}, Case{302, true}, Case{307, false}, Case{302, false}}) {
    SCOPED_TRACE(fmt::format("{} to {}", c.status, c.other_host ? "another host" : "the same host"));
    fp_.Reset();
    // The absolute URL moves the client to the other host. The bare path has no host of its own,
    // so it resolves against the host that sent the redirect.
    const std::string target = c.other_host ? fmt::format("https://{}/appsec/v1/landed", fp_.other_host())
                                            : std::string("/appsec/v1/landed");
    fp_.Expect("GET", "/appsec/v1/hop").Reply(c.status, "", {{"Location", target}});
    fp_.Expect("GET", "/appsec/v1/landed").Reply(200, "{}");
    auto d = Make();
    auto run = d->Apply(Config(Block(), "{}", R"({"path": "/appsec/v1/hop"})"));
    ASSERT_TRUE(run.ok()) << run.Report();
    auto reqs = fp_.Requests();
    // This has to stop the test on a mismatch, because reqs[1] is read next and would lie past the
    // end if the redirect had not been followed.
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[1].path, "/appsec/v1/landed");
    // A signature must not leave the host it was made for, yet the apply still succeeds there
    // unsigned. On the same host the landing path differs from the hop's, so the fake checks the
    // signature of the second request itself.
    if (c.other_host) {
      EXPECT_EQ(reqs[1].Header("Host"), fp_.other_host());
      EXPECT_FALSE(reqs[1].HasHeader("Authorization")) << reqs[1].Header("Authorization");
    } else {
      EXPECT_TRUE(reqs[1].signature_ok) << reqs[1].signature_problem;
      EXPECT_EQ(Int(*d, kFw, "status"), 200);
    }
  }
}

// ---- silent servers ----

TEST_F(E2ETest, SilentServerFailsTheAttemptAtTheStallLimit) {
  // Each case sets the stall limit to 1 s, lets the fake go quiet at one point of the answer, and
  // checks both the wording of the failure and how many requests arrived.
  struct Case {
    std::string name, method;
    Reply::Stall stall;
    size_t attempts;  // a GET is retried once under retry_max = 1, anything else is not
  };
  const std::vector<Case> cases = {
      {"never answers", "GET", Reply::Stall::kBeforeStatus, 2},
      {"stops mid-body", "GET", Reply::Stall::kAfterBody, 2},
      {"never answers a POST", "POST", Reply::Stall::kBeforeStatus, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fp_.Reset();
    // The body is cut off on purpose: 11 bytes are sent while 1000 are announced, so the client
    // goes on waiting for the other 989 and only the stall limit can end the attempt.
    Reply r(200, R"({"items": [)");
    r.stall = c.stall;
    r.announced_length = 1000;
    fp_.Expect(c.method, "/appsec/v1/slow").Reply(r);
    auto d = Make(TESTTYPES_BINARY, Bounded());
    d->Env("TIVRAK_HTTP_STALL_TIMEOUT", "1");
    auto run = d->Apply(Config(Block() + R"(, "retry_max": 1, "retry_wait_min": 1, "retry_wait_max": 1)", "{}",
                               fmt::format(R"({{"method": "{}", "path": "/appsec/v1/slow"}})", c.method)));
    ASSERT_FALSE(run.ok());
    EXPECT_THAT(AllText(run), HasSubstr("no data received for 1s")) << run.Report();
    // With retry_max at 1 a GET is sent 1 + 1 = 2 times. A POST that got no answer may still have
    // been carried out, so it must reach the server once only.
    EXPECT_EQ(fp_.RequestCount(), c.attempts);
  }
}

TEST_F(E2ETest, StallLimitSettingIsChecked) {
  // 0 and 86401 lie just outside the two ends of the range; the others are negative, fractional or
  // no number at all. A plan is enough to show the error, since the provider is configured before
  // anything is planned.
  for (const char* bad : {"0", "-3", "1.5", "soon", "86401"}) {
    SCOPED_TRACE(bad);
    auto d = Make();
    d->Env("TIVRAK_HTTP_STALL_TIMEOUT", bad);
    auto run = d->Plan(Config(Block()));
    ASSERT_FALSE(run.ok());
    ASSERT_EQ(run.Errors().size(), 1u) << run.Report();
    EXPECT_THAT(AllText(run), HasSubstr(fmt::format(
                                  "TIVRAK_HTTP_STALL_TIMEOUT ({}) must be a whole number of seconds from 1 to 86400",
                                  bad)));
  }
}

// ---- large answers ----

TEST_F(E2ETest, AnswerOverTheBodyCapFailsNamingTheCap) {
  Reply r(200, R"({"items": [)");
  r.stall = Reply::Stall::kAfterBody;
  // 1 GiB is announced, eight times the cap of 134217728 bytes (128 MiB), but the fake stops after
  // 11 bytes. The error naming the cap can therefore come only from the announced length, not from
  // counting received data.
  r.announced_length = size_t{1} << 30;
  fp_.Expect("GET", "/appsec/v1/huge").Reply(r);
  auto d = Make(TESTTYPES_BINARY, Bounded());
  // retry_max of 3 would allow four requests, so the single request counted below shows that this
  // failure is not retried.
  auto run = d->Apply(Config(Block() + R"(, "retry_max": 3)", "{}", R"({"path": "/appsec/v1/huge"})"));
  ASSERT_FALSE(run.ok());
  EXPECT_THAT(AllText(run), HasSubstr("larger than the limit of 134217728 bytes")) << run.Report();
  // Not worth asking again.
  EXPECT_EQ(fp_.RequestCount(), 1u);
}

// The argument is the member list of the provider object, without its outer braces. Doubled braces
// are fmt's escape for one literal brace, so the triple pair around the placeholder yields a
// brace, the argument and a brace.
std::string GroupConfig(const std::string& provider) {
  return fmt::format(R"({{"provider": {{"tivrak": {{{}}}}}, "resource": {{"tivrak_reportinggroups_group": {{"g": {{
      "reporting_group_name": "rg", "access_group": {{"contract_id": "ctr_1-A", "group_id": "grp_1"}},
      "contract": {{"contract_id": "ctr_1-A", "cp_codes": [{{"cp_code_id": "cpc_1"}}]}}}}}}}}}})",
                     provider);
}

TEST_F(E2ETest, HugeErrorAnswerGivesAShortDiagnostic) {
  const std::string mib(size_t{1} << 20, 'x');
  struct Case {
    std::string name, body;
  };
  // The first body cannot be parsed; the second parses but carries the megabyte in one field.
  // Together they cover the raw text and the decoded title as sources of an overlong diagnostic.
  const std::vector<Case> cases = {
      {"not JSON", "<html>" + mib + "</html>"},
      {"a problem with a huge title", R"({"code": "bad", "title": ")" + mib + R"("})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fp_.Reset();
    fp_.Expect("POST", "/vemra/v1/reporting-groups").Reply(400, c.body);
    auto d = Make(PLUGIN_BINARY);
    auto run = d->Apply(GroupConfig(Block()));
    ASSERT_FALSE(run.ok());
    ASSERT_EQ(run.Errors().size(), 1u);
    const td::Problem p = run.Errors()[0];
    EXPECT_EQ(p.summary, "Unable to create Reporting Group");
    // Of more than 1048576 bytes fewer than 8192 may remain. The two checks after this one make
    // sure the cut is announced and that some of the server's own text survives it.
    EXPECT_LT(p.detail.size(), size_t{8192});
    EXPECT_THAT(p.detail, HasSubstr("bytes left out"));
    EXPECT_THAT(p.detail, HasSubstr("xxxx"));
  }
}

// ---- the credentials file ----

TEST_F(E2ETest, CredentialsFileMustBeASmallRegularFile) {
  // Opening a named pipe for reading normally blocks until a writer appears, and none does here;
  // reading /dev/zero never reaches an end. The bounded options turn either hang into a failure.
  const fs::path fifo = home_ / "fifo.rc";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path dir = home_ / "dir.rc";
  fs::create_directories(dir);
  const fs::path big = home_ / "big.rc";
  {
    // The enclosing braces close the stream, and so flush the file, before the plug-in looks at
    // it.
    std::ofstream out(big);
    out << "[default]\n";
    // Each line is 34 bytes, so the file holds 40000 * 34 + 10 = 1360010 bytes, above the 1048576
    // of 1 MiB. The lines are comments, which leaves size as the reason for refusal.
    for (int i = 0; i < 40000; ++i) out << "; padding padding padding padding\n";
  }
  const fs::path link = home_ / "link.rc";
  // The link is judged by what it points to, but the message must name the link, the path the user
  // wrote.
  fs::create_symlink("/dev/zero", link);
  struct Case {
    std::string path, want;
  };
  const std::vector<Case> cases = {
      {"/dev/zero", "\"/dev/zero\" is a character device, not a regular file"},
      {link.string(), fmt::format("{} is a character device, not a regular file", Quote(link.string()))},
      {fifo.string(), fmt::format("{} is a named pipe, not a regular file", Quote(fifo.string()))},
      {dir.string(), fmt::format("{} is a directory, not a regular file", Quote(dir.string()))},
      {big.string(), fmt::format("{} is larger than 1 MiB", Quote(big.string()))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto d = Make(TESTTYPES_BINARY, Bounded());
    auto run = d->Plan(Config(fmt::format(R"("obriskrc": "{}")", c.path)));
    ASSERT_FALSE(run.ok());
    ASSERT_EQ(run.Errors().size(), 1u) << run.Report();
    EXPECT_THAT(run.Errors()[0].summary, HasSubstr("error reading Tivrak Obrisk configuration: loading config file: "));
    EXPECT_THAT(run.Errors()[0].summary, HasSubstr(c.want));
  }
}

// ---- the host ----

// One entry per source of the host: each case is a dozen applies through the plug-in.
class MalformedHostTest : public E2ETest, public ::testing::WithParamInterface<int> {};

// The environment, the config block or the credentials file, each named with the setting.
TEST_P(MalformedHostTest, FailsConfigureNamingItsSource) {
  const int source = GetParam();
  // Apart from the empty string, each entry breaks the form in one way: a scheme, user, path,
  // query, fragment, space, a port that is no number or exceeds 65535, or an unclosed bracket.
  const std::vector<std::string> hosts = {
      "",
      "api.example.net/",
      "api example.net",
      "https://api.example.net",
      "user@api.example.net",
      "api.example.net/base",
      "api.example.net?x=1#f",
      "api.example.net#f",
      "api.example.net:port",
      "api.example.net:99999",
      "[::1",
  };
  for (const std::string& host : hosts) {
    // The trailing slash is tested first: "api.example.net/" gets that message, while
    // "api.example.net/base" has its slash inside and falls through to the general one.
    const std::string why = host.ends_with("/") ? "host must not contain '/' at the end"
                            : host.empty()      ? "host must not be empty"
                                                : "host must be a DNS name or an IP address with an optional port";
    SCOPED_TRACE(fmt::format("{} from source {}", Quote(host), source));
    fp_.Reset();
    auto d = Make();
    d->Env("TIVRAK_RETRY_DISABLED", "true");
    std::string provider, where;
    if (source == 0) {
      EnvCredentials(*d, "TIVRAK", host, fp_);
      where = "TIVRAK_HOST in the environment";
    } else if (source == 1) {
      if (host.empty()) continue;  // the typed declaration refuses an empty host before configure
      provider = Block(host);
      where = "host in the config block";
    } else {
      // The unnamed stream is destroyed at the end of this statement, so the file is complete
      // before the apply. Each host overwrites the file of the one before.
      std::ofstream(home_ / ".obriskrc") << fmt::format(
          "[default]\nhost = {}\nclient_token = a\nclient_secret = b\naccess_token = c\n", host);
      where = "host in the credentials file \"~/.obriskrc\", section \"default\"";
    }
    auto run = d->Apply(Config(provider, "{}", R"({"path": "/appsec/v1/ok"})"));
    ASSERT_FALSE(run.ok());
    ASSERT_EQ(run.Errors().size(), 1u) << run.Report();
    EXPECT_THAT(run.Errors()[0].summary, HasSubstr(fmt::format("{}: {}", where, why))) << run.Report();
    EXPECT_EQ(fp_.RequestCount(), 0u);
  }
}
// The values must match the branches on source: 0 is the environment, 1 the config block, and
// anything else takes the credentials file branch.
INSTANTIATE_TEST_SUITE_P(Sources, MalformedHostTest, ::testing::Values(0, 1, 2));

TEST_F(E2ETest, WellFormedHostsConfigure) {
  for (const std::string& host : {fp_.host(), std::string("127.0.0.1"), std::string("api-1.example.net"),
                                  std::string("[::1]:443"), std::string("Api.Example.NET:8443")}) {
    SCOPED_TRACE(host);
    auto d = Make();
    auto run = d->Plan(Config(Block(host)));
    EXPECT_TRUE(run.ok()) << run.Report();
  }
}

// ---- settings ----

TEST_F(E2ETest, RequestLimitAndMaxBodyAreCheckedAndFractionsAreTheUsersError) {
  struct Case {
    std::string settings, block_extra;
    std::map<std::string, std::string> env;
    std::string want;
  };
  const std::vector<Case> cases = {
      {R"("request_limit": -1)", "", {}, "request_limit (-1) must be from 0 (no limit) to 1000 requests per second"},
      {R"("request_limit": 5000)", "", {}, "request_limit (5000) must be from 0 (no limit) to 1000 requests per second"},
      {"", "", {{"TIVRAK_REQUEST_LIMIT", "-2"}},
       "request_limit (-2) must be from 0 (no limit) to 1000 requests per second"},
      {"", R"(, "max_body": -5)", {}, "max_body in the config block (-5) must be from 1 to 16777216 bytes"},
      {"", R"(, "max_body": 1000000000000)", {}, "max_body in the config block (1000000000000) must be from 1 to 16777216 bytes"},
      {R"("retry_max": 1.5)", "", {}, "retry_max must be a whole number, not 1.5"},
      {R"("request_limit": 0.25)", "", {}, "request_limit must be a whole number, not 0.25"},
      {R"("retry_wait_min": 2.5)", "", {}, "retry_wait_min must be a whole number, not 2.5"},
      {"", R"(, "max_body": 10.5)", {}, "max_body must be a whole number, not 10.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    auto d = Make();
    for (const auto& [k, v] : c.env) d->Env(k, v);
    std::string block = Block();
    // The last two characters of Block() close the config block, so text inserted before them
    // becomes its last member. An empty block_extra changes nothing.
    block.insert(block.size() - 2, c.block_extra);
    std::string provider = block;
    // Appended after the block, these settings become its siblings in the provider object.
    if (!c.settings.empty()) provider += ", " + c.settings;
    auto run = d->Plan(Config(provider));
    ASSERT_FALSE(run.ok());
    ASSERT_EQ(run.Errors().size(), 1u) << run.Report();
    EXPECT_THAT(AllText(run), HasSubstr(c.want)) << run.Report();
    EXPECT_THAT(AllText(run), Not(HasSubstr("bug in the provider")));
  }
  // The edges pass.
  std::string block = Block();
  // Both upper limits are set in one plan, which shows that 16777216 and 1000 are themselves
  // allowed.
  block.insert(block.size() - 2, R"(, "max_body": 16777216)");
  auto d = Make();
  EXPECT_TRUE(d->Plan(Config(block + R"(, "request_limit": 1000)")).ok());
}

// ---- secrets echoed back ----

TEST_F(E2ETest, TraceHidesCredentialsThePlatformEchoes) {
  const auto creds = fp_.credentials();
  fp_.Handle("GET", "/appsec/v1/echo", [creds](const auto& r) {
    // The secrets come back in the body and in headers, so hiding only the request's own header
    // would not pass. The raw string needs its j delimiter because the text contains a parenthesis
    // followed by a quote, which would end a plain one.
    return Reply(200,
                 fmt::format(R"j({{"message": "signed with {} by {} ({})"}})j", creds.access_token, creds.client_token,
                             creds.client_secret),
                 {{"X-Echo-Auth", r.Header("Authorization")}, {"X-Echo-Token", creds.access_token}});
  });
  auto d = Make();
  d->Env("TF_LOG", "DEBUG").Env("TIVRAK_HTTP_TRACE_ENABLED", "true");
  auto run = d->Apply(Config(Block(), "{}", R"({"path": "/appsec/v1/echo"})"));
  ASSERT_TRUE(run.ok()) << run.Report();
  const auto lines = d->Logs();
  // An empty log holds no secret either, so the loop also looks for the echoed header's name,
  // which is not secret and must show up in a dump.
  bool dumped = false;
  for (const std::string& l : lines) {
    dumped = dumped || l.find("X-Echo-Token") != std::string::npos;
    for (const std::string& secret : {creds.access_token, creds.client_token, creds.client_secret}) {
      EXPECT_THAT(l, Not(HasSubstr(secret)));
    }
  }
  EXPECT_TRUE(dumped) << "no trace dump of the answer among " << lines.size() << " lines";
}

}  // namespace
}  // namespace tivrak::entry
