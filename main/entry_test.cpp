/*
 * Pins down what the entry does before serving starts. Flag parsing is run in process through a
 * helper that hands back the exit status, the flag and the printed text, so tables of command
 * lines can be compared exactly. Logger set-up and the late building of the provider change state
 * shared by the whole process, so those cases run in death-test children. A child reports through
 * two channels: its exit code carries the conditions it checked itself, and its standard error is
 * matched by the parent.
 */
#include "main/entry.h"

#include "apiclient/log/log.h"
#include "provider/core/registry/registry.h"
#include "tfplugin/framework/resource.h"
#include "tfplugin/hostlog/hostlog.h"
#include "tfplugin/server/provider.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace tivrak::entry {
namespace {

using ::testing::HasSubstr;

// `exit` is empty when ParseFlags lets the process go on; `err` holds all it printed.
struct Parsed {
  std::optional<int> exit;
  bool debug = false;
  std::string err;
};

Parsed Parse(std::vector<std::string> args) {
  // ParseFlags starts at index 1 and prints argv[0] in the usage, so the name here must match the
  // one in kUsage.
  args.insert(args.begin(), "terraform-provider-tivrak");
  // The pointers aim into the strings of `args`, which must not be changed or resized until
  // ParseFlags returns.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  std::FILE* err = std::tmpfile();
  Flags flags;
  Parsed p;
  p.exit = ParseFlags(static_cast<int>(argv.size()), argv.data(), &flags, err);
  p.debug = flags.debug;
  // ParseFlags leaves the position at the end of its output; without going back to the start the
  // read would find nothing.
  std::rewind(err);
  char buf[1024];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, err)) > 0) p.err.append(buf, n);
  std::fclose(err);
  return p;
}

// Spelled out rather than built from kDebugUsage, so a change to the printed text shows up as a
// failure.
constexpr const char* kUsage =
    "Usage of terraform-provider-tivrak:\n  -debug\n    \tset to true to run the provider with support for debuggers "
    "like delve\n";

TEST(ParseFlagsTest, DebugForms) {
  struct Case {
    std::vector<std::string> args;
    bool debug;
  };
  // A later flag overrides an earlier one, and a lone "-" is too short to be a flag, so it ends
  // parsing like any other argument.
  const std::vector<Case> cases = {
      {{}, false},
      {{"-debug"}, true},
      {{"--debug"}, true},
      {{"-debug=true"}, true},
      {{"-debug=1"}, true},
      {{"-debug=false"}, false},
      {{"-debug", "-debug=false"}, false},
      {{"--", "-debug"}, false},
      {{"serve", "-debug"}, false},  // flags end at the first other argument
      {{"-"}, false},
  };
  for (const Case& c : cases) {
    Parsed p = Parse(c.args);
    EXPECT_FALSE(p.exit.has_value()) << ::testing::PrintToString(c.args);
    EXPECT_EQ(p.debug, c.debug) << ::testing::PrintToString(c.args);
    EXPECT_EQ(p.err, "");
  }
}

TEST(ParseFlagsTest, BadFlagsEndWithStatusTwoAndTheUsage) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Unknown flags are reported by bare name: "--port=1" loses both dashes and is cut at '=',
  // giving "-port". At most two dashes are stripped, so "---debug" leaves "-debug", which is bad
  // syntax and is printed whole.
  const std::vector<Case> cases = {
      {{"-verbose"}, "flag provided but not defined: -verbose\n"},
      {{"-debug", "--port=1"}, "flag provided but not defined: -port\n"},
      {{"-debug=maybe"}, "invalid boolean value \"maybe\" for -debug: parse error\n"},
      {{"---debug"}, "bad flag syntax: ---debug\n"},
  };
  for (const Case& c : cases) {
    Parsed p = Parse(c.args);
    // Stops here when there is no status, since the next line dereferences it.
    ASSERT_TRUE(p.exit.has_value()) << c.message;
    EXPECT_EQ(*p.exit, 2);
    EXPECT_EQ(p.err, c.message + kUsage);
  }
}

TEST(ParseFlagsTest, HelpPrintsTheUsageAndEndsWell) {
  for (const char* h : {"-h", "-help", "--help"}) {
    Parsed p = Parse({h});
    ASSERT_TRUE(p.exit.has_value());
    EXPECT_EQ(*p.exit, 0);
    EXPECT_EQ(p.err, kUsage);
  }
}

// Each case runs in a fresh child: the loggers are process-wide.
TEST(SetUpLoggingTest, DebugPrintsApiClientDebugLines) {
  // In this style the child starts the test binary anew instead of carrying on from a fork, so it
  // inherits no logger state from earlier tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SetUpLogging(Flags{.debug = true});
        apiclient::log::Default()->Debug("probe", "k", "v");
        std::exit(tfplugin::hostlog::Default()->GetLevel() == tfplugin::hostlog::Level::kTrace ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "\\[DEBUG\\] probe: k=v");
}

TEST(SetUpLoggingTest, WithoutDebugTheDefaultsStayButTheHostLoggerTraces) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The "shown" line proves that the logger does write, so the missing "probe" is down to its
  // level.
  EXPECT_EXIT(
      {
        SetUpLogging(Flags{});
        apiclient::log::Default()->Debug("probe");
        apiclient::log::Default()->Info("shown");
        std::exit(tfplugin::hostlog::Default()->GetLevel() == tfplugin::hostlog::Level::kTrace ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), ::testing::AllOf(::testing::Not(HasSubstr("probe")), HasSubstr("[INFO] shown")));
}

// A typed data source that only has a name.
class Named final : public tfplugin::framework::DataSource {
 public:
  void Metadata(const Context&, const tfplugin::framework::MetadataRequest&,
                tfplugin::framework::MetadataResponse* resp) override {
    // Must equal the SDK-style name in the failed-join case, as the clash of the two is what that
    // case relies on.
    resp->type_name = "tivrak_probe";
  }
  void Schema(const Context&, tfplugin::framework::SchemaResponse*) override {}
  void Read(const Context&, const tfplugin::framework::DataSourceReadRequest&,
            tfplugin::framework::DataSourceReadResponse*) override {}
};

// The registry is process-wide, so each case runs in a fresh child.
TEST(NewProviderTest, ProductsAreRegisteredAtTheFirstCallOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // `lazy` has to be computed before the first GetMetadata, which runs the callback. The second
  // call is there to show that the count stays at 1.
  EXPECT_EXIT(
      {
        int registered = 0;
        auto p = NewProvider([&] {
          ++registered;
          provider::registry::RegisterSubprovider({.sdk_data_sources = {{"tivrak_probe", {}}}});
        });
        const bool lazy = registered == 0 && provider::registry::Subproviders().empty();
        const auto meta = p->GetMetadata(Context::Background(), {});
        (void)p->GetMetadata(Context::Background(), {});
        const bool served = meta.data_sources == std::vector<std::string>{"tivrak_probe"};
        std::exit(lazy && served && registered == 1 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(NewProviderTest, AFailedJoinIsLoggedAndAnswered) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The exit code proves that the caller gets an error diagnostic, the matched text that the join
  // error was also logged.
  EXPECT_EXIT(
      {
        // One name in both styles: the two providers cannot be joined.
        auto p = NewProvider([] {
          provider::registry::RegisterSubprovider(
              {.framework_data_sources = {[] { return std::make_unique<Named>(); }},
               .sdk_data_sources = {{"tivrak_probe", {}}}});
        });
        const auto schema = p->GetProviderSchema(Context::Background(), {});
        std::exit(schema.diagnostics.HasError() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "data source type tivrak_probe is implemented by more than one server");
}

}  // namespace
}  // namespace tivrak::entry
