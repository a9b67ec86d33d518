/*
 * Checks how credentials are filled from environment variables and from sections of an INI-style
 * file, how the host is validated and how a leading "~" is expanded. The fixture removes the
 * TIVRAK variables around each test, because the environment belongs to the whole process and one
 * test's values would reach the next. Tests that need a credentials file write a temporary one
 * through the fixture, which deletes it at teardown. Failures are checked twice over: by error
 * value, which callers can branch on, and by exact message text.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "apiclient/obrisk/obrisk.h"

namespace tivrak::apiclient::obrisk {
namespace {

// C linkage ties this declaration to the C library's own variable even though it stands inside a
// namespace.
extern "C" char** environ;

// Teardown runs even when an ASSERT leaves a test early, so cleanup belongs here and not at the
// end of the test bodies.
class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearTivrakEnv(); }
  void TearDown() override {
    ClearTivrakEnv();
    for (const auto& f : files_) ::unlink(f.c_str());
  }
  // Works in two passes: unsetenv may shift the entries of environ, so removing names while
  // walking the array could skip some.
  static void ClearTivrakEnv() {
    std::vector<std::string> names;
    for (char** e = environ; *e; ++e) {
      std::string kv = *e;
      // The bare prefix covers the default section and the named ones alike: "TIVRAK_DNS_HOST=h"
      // is cut at '=' and gives "TIVRAK_DNS_HOST".
      if (kv.rfind("TIVRAK", 0) == 0) names.push_back(kv.substr(0, kv.find('=')));
    }
    for (const auto& n : names) unsetenv(n.c_str());
  }
  std::string WriteFile(const std::string& text) {
    // A writable array is required, since mkstemp replaces the X characters in place with the name
    // it picked.
    char path[] = "/tmp/obriskrc-test-XXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    (void)!write(fd, text.data(), text.size());
    close(fd);
    // Recorded for TearDown; the file has to outlive this call because the test opens it by path
    // afterwards.
    files_.push_back(path);
    return path;
  }
  std::vector<std::string> files_;
};

// Only the exact lower-case "default" maps to the bare prefix. Other names are upper-cased and
// otherwise kept, so "my-sec" keeps its dash.
TEST_F(ConfigTest, EnvironmentNamesFollowTheSection) {
  struct Case {
    const char* section;
    const char* prefix;
  } cases[] = {{"default", "TIVRAK_"}, {"Default", "TIVRAK_DEFAULT_"}, {"my-sec", "TIVRAK_MY-SEC_"}, {"dns", "TIVRAK_DNS_"}};
  for (const auto& c : cases) {
    // Without this, "Default" could pass by falling back to the TIVRAK_HOST left by the "default"
    // case.
    ClearTivrakEnv();
    std::string p = c.prefix;
    setenv((p + "HOST").c_str(), "h.example", 1);
    setenv((p + "CLIENT_TOKEN").c_str(), "ct", 1);
    setenv((p + "CLIENT_SECRET").c_str(), "cs", 1);
    setenv((p + "ACCESS_TOKEN").c_str(), "at", 1);
    setenv((p + "ACCOUNT_KEY").c_str(), "ak", 1);
    Config cfg;
    ASSERT_TRUE(cfg.FromEnv(c.section).ok()) << c.section;
    EXPECT_EQ(cfg.host, "h.example");
    EXPECT_EQ(cfg.client_token, "ct");
    EXPECT_EQ(cfg.client_secret, "cs");
    EXPECT_EQ(cfg.access_token, "at");
    EXPECT_EQ(cfg.account_key, "ak");
  }
}

TEST_F(ConfigTest, EnvironmentRequiredAndOptionalValues) {
  setenv("TIVRAK_HOST", "h", 1);
  setenv("TIVRAK_CLIENT_TOKEN", "", 1);  // set but empty: present
  Config cfg;
  // The access token is unset as well, but the error names the client secret: the first missing
  // option is the one reported.
  Status st = cfg.FromEnv("default");
  ASSERT_FALSE(st.ok());
  EXPECT_TRUE(Is(st.error(), ErrEnvOptionMissing));
  EXPECT_EQ(st.error().Message(), "required option is missing from env: \"TIVRAK_CLIENT_SECRET\"");
  EXPECT_EQ(cfg.host, "h");  // stored before the failure

  setenv("TIVRAK_CLIENT_SECRET", "s", 1);
  setenv("TIVRAK_ACCESS_TOKEN", "a", 1);
  struct Case {
    const char* max_body;  // nullptr: unset
    // Unset, empty, non-numeric, zero and negative sizes fall back to the default instead of
    // failing the load.
    int want;
  } cases[] = {{nullptr, 131072}, {"", 131072}, {"abc", 131072}, {"0", 131072}, {"-5", 131072}, {"4096", 4096}};
  for (const auto& c : cases) {
    if (c.max_body) {
      setenv("TIVRAK_MAX_BODY", c.max_body, 1);
    } else {
      unsetenv("TIVRAK_MAX_BODY");
    }
    Config fresh;
    // Overwrites the member's own default, so that 131072 below can only have been stored by
    // FromEnv.
    fresh.max_body = 0;
    ASSERT_TRUE(fresh.FromEnv("default").ok());
    EXPECT_EQ(fresh.max_body, c.want) << (c.max_body ? c.max_body : "unset");
    // The token is still set to the empty string from the start of the test, and the load accepts
    // it.
    EXPECT_EQ(fresh.client_token, "");
  }
}

// One file holds a complete section, one without access_token, and "[Default]", whose different
// host would show up if section names were folded to one case.
TEST_F(ConfigTest, FileSections) {
  std::string path = WriteFile(
      "[default]\n"
      "host = test-h.api.tivrak.test\n"
      "client_token = ct\n"
      "client_secret = cs\n"
      "access_token = at\n"
      "headers_to_sign = X-First, X-Second\n"
      "max_body = big\n"
      "request_limit = 7\n"
      "debug = true\n"
      "[partial]\n"
      "host = p\n"
      "client_token = pct\n"
      "client_secret = pcs\n"
      "[Default]\n"
      "host = other\n");
  Config cfg;
  ASSERT_TRUE(cfg.FromFile(path, "default").ok());
  EXPECT_EQ(cfg.host, "test-h.api.tivrak.test");
  EXPECT_EQ(cfg.header_to_sign, (std::vector<std::string>{"X-First", "X-Second"}));
  // "big" is no number, so the default applies and the load still succeeds.
  EXPECT_EQ(cfg.max_body, 131072);
  EXPECT_EQ(cfg.request_limit, 7);
  EXPECT_TRUE(cfg.debug);

  Config partial;
  Status st = partial.FromFile(path, "partial");
  ASSERT_FALSE(st.ok());
  EXPECT_TRUE(Is(st.error(), ErrFileOptionMissing));
  EXPECT_EQ(st.error().Message(), "required option is missing from obriskrc: \"access_token\"");
  // Options read before the missing one stay stored, so a failed load leaves a partly filled
  // record.
  EXPECT_EQ(partial.host, "p");
  EXPECT_EQ(partial.client_secret, "pcs");

  Config missing;
  st = missing.FromFile(path, "DEFAULT");  // section names are case-sensitive
  ASSERT_FALSE(st.ok());
  EXPECT_TRUE(Is(st.error(), ErrSectionNotFound));
  EXPECT_EQ(st.error().Message(), "provided config section does not exist: section \"DEFAULT\" does not exist");

  st = missing.FromFile("/nonexistent/obriskrc", "default");
  ASSERT_FALSE(st.ok());
  EXPECT_TRUE(Is(st.error(), ErrLoadingFile));
  EXPECT_EQ(st.error().Message(), "loading config file: open /nonexistent/obriskrc: no such file or directory");

  // Only a bare "~" can be expanded, and the message comes without the "loading config file"
  // prefix.
  st = missing.FromFile("~bob/.obriskrc", "default");
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().Message(), "invalid path: cannot expand user-specific home dir");
}

TEST_F(ConfigTest, FileLinesStandOnTheirOwn) {
  // 302 characters in a single value; it must arrive as one header name, neither cut nor split.
  const std::string long_list = "X-" + std::string(300, 'a');
  // The last case packs several rules together: "#" and ";" lines are skipped, blanks inside the
  // brackets are dropped, ":" separates as well as "=", and a carriage return is stripped. A ";"
  // after a blank starts a note, so "h ; note" gives "h", while "s;x" is kept whole.
  struct Case {
    const char* name;
    std::string text;
    const char* secret;
    size_t headers;
  } cases[] = {
      // An indented key is a key, not a continuation of the line before it.
      {"indented", "[default]\n  client_secret = s\n  host = h\n  client_token = t\n  access_token = a\n", "s", 0},
      {"long line", "[default]\nhost = h\nclient_token = t\nclient_secret = s\naccess_token = a\nheaders_to_sign = " + long_list + "\n", "s", 1},
      {"comments", "# c\n; c\n[ default ]\nhost = h ; note\nclient_token: t\nclient_secret = s;x\naccess_token = a\r\n", "s;x", 0},
  };
  for (const auto& c : cases) {
    Config cfg;
    Status st = cfg.FromFile(WriteFile(c.text), "default");
    ASSERT_TRUE(st.ok()) << c.name << ": " << st.error();
    EXPECT_EQ(cfg.host, "h") << c.name;
    EXPECT_EQ(cfg.client_token, "t") << c.name;
    EXPECT_EQ(cfg.client_secret, c.secret) << c.name;
    EXPECT_EQ(cfg.access_token, "a") << c.name;
    EXPECT_EQ(cfg.header_to_sign.size(), c.headers) << c.name;
  }
  Config bad;
  // Lines count from 1 and the section line is included, so the line without a separator is number
  // 3.
  Status st = bad.FromFile(WriteFile("[default]\nhost = h\nnot a pair\n"), "default");
  ASSERT_FALSE(st.ok());
  EXPECT_TRUE(Is(st.error(), ErrLoadingFile));
  EXPECT_EQ(st.error().Message(), "loading config file: parse error on line 3");
  // The path exists, so this exercises the file-type check and not the missing-file error.
  st = bad.FromFile("/", "default");
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().Message(), "loading config file: \"/\" is a directory, not a regular file");
}

// An expanded path is also tidied: "~//creds/./a/../obriskrc" loses the double slash, the "." and
// the "a/.." pair. Paths without a leading "~" come back as given, the empty one included. A
// backslash may follow "~" but stays an ordinary character of the name.
TEST_F(ConfigTest, HomeDirExpansion) {
  setenv("HOME", "/home/tester", 1);
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {{"~", "/home/tester"}, {"~/.obriskrc", "/home/tester/.obriskrc"}, {"/etc/obriskrc", "/etc/obriskrc"},
               {"rel/obriskrc", "rel/obriskrc"}, {"", ""}, {"~/", "/home/tester"},
               {"~//creds/./a/../obriskrc", "/home/tester/creds/obriskrc"}, {"~\\x", "/home/tester/\\x"}};
  for (const auto& c : cases) {
    auto got = ExpandHomeDir(c.in);
    ASSERT_TRUE(got.ok()) << c.in;
    EXPECT_EQ(*got, c.want);
  }
  EXPECT_FALSE(ExpandHomeDir("~bob").ok());
}

// A port must lie in 1 to 65535, hence 0 and 65536 as the nearest refused values. IPv6 needs
// brackets, and brackets accept nothing else, so both "::1" and "[h.example]" fail.
TEST_F(ConfigTest, ValidateChecksTheHost) {
  Config c;
  for (const char* good : {"h.example", "api-1.h_x.example:443", "127.0.0.1", "127.0.0.1:8443", "[::1]", "[fe80::1]:1",
                           "localhost"}) {
    c.host = good;
    EXPECT_TRUE(c.Validate().ok()) << good;
  }
  struct Case {
    const char* host;
    // Tells apart refusals that look alike: "h.example/" has its own error, while "h.example/p"
    // counts as an invalid host.
    const Error* sentinel;
  };
  for (const Case& bad : {Case{"", &ErrHostEmpty}, Case{"h.example/", &ErrHostTrailingSlash},
                          Case{"h example", &ErrHostInvalid}, Case{"https://h.example", &ErrHostInvalid},
                          Case{"u@h.example", &ErrHostInvalid}, Case{"h.example/p", &ErrHostInvalid},
                          Case{"h.example?x=1", &ErrHostInvalid}, Case{"h.example#f", &ErrHostInvalid},
                          Case{"h.example:0", &ErrHostInvalid}, Case{"h.example:65536", &ErrHostInvalid},
                          Case{"h.example:", &ErrHostInvalid}, Case{"::1", &ErrHostInvalid}, Case{"[::1", &ErrHostInvalid},
                          Case{"[h.example]", &ErrHostInvalid}, Case{"-h.example", &ErrHostInvalid},
                          Case{"h..example", &ErrHostInvalid}}) {
    c.host = bad.host;
    Status st = c.Validate();
    ASSERT_FALSE(st.ok()) << bad.host;
    EXPECT_TRUE(Is(st.error(), *bad.sentinel)) << bad.host << ": " << st.error();
  }
  c.host = "h.example/";
  EXPECT_EQ(c.Validate().error().Message(), "host must not contain '/' at the end: \"h.example/\"");
  c.host = "h example";
  EXPECT_EQ(c.Validate().error().Message(),
            "host must be a DNS name or an IP address with an optional port: \"h example\"");
}

TEST_F(ConfigTest, NewWithAndWithoutSources) {
  // With no source named there is nothing to load, so New succeeds with an empty host instead of
  // rejecting it.
  auto plain = New();
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(plain->host, "");
  EXPECT_EQ(plain->max_body, 131072);
  EXPECT_EQ(plain->section, "default");

  std::string path = WriteFile("[default]\nhost = f\nclient_token = a\nclient_secret = b\naccess_token = c\n");
  auto from_file = New({[&](Config& c) {
    // SetUp cleared the variables, so the environment attempt fails and New moves on to the file.
    c.env = true;  // environment incomplete: the file is used
    c.file = path;
  }});
  ASSERT_TRUE(from_file.ok());
  EXPECT_EQ(from_file->host, "f");

  auto broken = New({[](Config& c) { c.file = "/nonexistent/obriskrc"; }});
  ASSERT_FALSE(broken.ok());
  // The file error is wrapped in a longer message, yet Is still finds it.
  EXPECT_TRUE(Is(broken.error(), ErrLoadingFile));
  // rfind with position 0 tests for a prefix, which leaves the rest of the message open.
  EXPECT_EQ(broken.error().Message().rfind("unable to load config from environment or .obriskrc file: loading config file", 0), 0u);
}

}  // namespace
}  // namespace tivrak::apiclient::obrisk
