/*
 * Checks the loggers end to end, by setting TF_LOG, making a logger and comparing the text that
 * reaches a capturing writer. The LogTest fixture installs that writer and puts the environment
 * back, because both are process-wide and would leak into later tests. The LogInit tests cover the
 * time layout, which is set once per process, so they run their checks in child processes and
 * report through the exit code.
 */
#include "provider/core/log/log.h"
#include "provider/core/log/testing_hooks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <optional>

namespace tivrak::provider::log {

namespace hostlog = tfplugin::hostlog;
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Captures the lines every Logger made during the test writes, and restores TF_LOG afterwards.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the test body changes it; saved_ stays empty when the variable was unset, which
    // TearDown tells apart from an empty value.
    if (const char* v = std::getenv("TF_LOG")) saved_ = v;
    // The writer holds a pointer to this fixture, so it must be removed before the fixture is
    // destroyed.
    SetWriterForTesting([this](std::string_view line) {
      std::lock_guard<std::mutex> lock(mu_);
      lines_.emplace_back(line);
    });
  }
  void TearDown() override {
    // Goes first, so that no line can reach lines_ once the fixture is gone.
    SetWriterForTesting(nullptr);
    if (saved_) {
      setenv("TF_LOG", saved_->c_str(), 1);
    } else {
      unsetenv("TF_LOG");
    }
  }
  static void SetTFLog(const char* v) {
    if (v) {
      setenv("TF_LOG", v, 1);
    } else {
      unsetenv("TF_LOG");
    }
  }
  // Returns a copy taken under the lock, so callers can index it while loggers go on writing.
  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> lock(mu_);
    return lines_;
  }
  // The level names of the lines written, in order.
  std::vector<std::string> Levels() {
    std::vector<std::string> out;
    for (const auto& l : Lines()) {
      auto open = l.find('['), close = l.find(']');
      // In "2024/01/02 15:04:05 [INFO] m" the brackets are at 20 and 25, so this takes 4
      // characters from 21: INFO.
      out.push_back(l.substr(open + 1, close - open - 1));
    }
    return out;
  }

  std::mutex mu_;
  std::vector<std::string> lines_;
  std::optional<std::string> saved_;
};

TEST_F(LogTest, LevelFollowsTFLog) {
  struct Case {
    const char* tf_log;
    std::vector<std::string> written;
  };
  const std::vector<Case> cases = {
      {nullptr, {"INFO", "WARN", "ERROR"}},
      {"", {"INFO", "WARN", "ERROR"}},
      {"debug", {"DEBUG", "INFO", "WARN", "ERROR"}},
      {"Warn", {"WARN", "ERROR"}},
      {"OFF", {"TRACE", "DEBUG", "INFO", "WARN", "ERROR"}},
      {"JSON", {"TRACE", "DEBUG", "INFO", "WARN", "ERROR"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tf_log ? c.tf_log : "(unset)");
    SetTFLog(c.tf_log);
    auto l = Get();
    {
      std::lock_guard<std::mutex> lock(mu_);
      // Making the logger under OFF or JSON has already written a warning line, which would show
      // up as an extra leading WARN in Levels().
      lines_.clear();
    }
    l->Trace("t");
    l->Debug("d");
    l->Info("i");
    l->Warn("w");
    l->Error("e");
    EXPECT_EQ(Levels(), c.written);
  }
}

TEST_F(LogTest, SettingThatIsNoLevelIsWarnedAboutWhenALoggerIsMade) {
  struct Case {
    const char* tf_log;
    bool warned;
  };
  // The lines are cleared before Get() here, since the warning written while the logger is made is
  // what is being checked.
  for (const Case& c : std::vector<Case>{{"OFF", true}, {"JSON", true}, {nullptr, false}, {"", false}, {"Warn", false}}) {
    SCOPED_TRACE(c.tf_log ? c.tf_log : "(unset)");
    {
      std::lock_guard<std::mutex> lock(mu_);
      lines_.clear();
    }
    SetTFLog(c.tf_log);
    Get();
    if (c.warned) {
      ASSERT_EQ(Lines().size(), 1u);
      // Building a string from tf_log is fine in this branch, because the cases that expect a
      // warning have a non-null value.
      EXPECT_THAT(Lines()[0], ::testing::MatchesRegex("[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9:]{8} \\[WARN\\] TF_LOG value \"" +
                                                          std::string(c.tf_log) + "\" is not a log level; using TRACE .*\n"));
    } else {
      EXPECT_THAT(Lines(), IsEmpty());
    }
  }
}

TEST_F(LogTest, LevelIsReadWhenTheLoggerIsMade) {
  SetTFLog("error");
  auto quiet = Get();
  // The first logger keeps the error level it was made with, so its Info line is dropped although
  // TF_LOG now says debug. The second logger reads the new value.
  SetTFLog("debug");
  quiet->Info("dropped");
  Get()->Debug("kept");
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_THAT(Lines()[0], HasSubstr("[DEBUG] kept"));
}

TEST_F(LogTest, GetArgumentsLeadTheFields) {
  SetTFLog(nullptr);
  Get({"cache", "CacheSet"})->Info("cache set for key k:b", "size", 3);
  ASSERT_EQ(Lines().size(), 1u);
  // The argument given to Get comes ahead of size=3, which belongs to the single call.
  EXPECT_THAT(Lines()[0], HasSubstr("[INFO] cache set for key k:b: cache=CacheSet size=3\n"));
}

TEST_F(LogTest, ImpliedArgumentsBecomeSortedFields) {
  SetTFLog(nullptr);
  // The three pairs are stored in turn: zeta=1, alpha=x, then zeta=2 over the first. The call's
  // own k=v is not sorted in with them.
  auto host = hostlog::Logger::New({})->With({"zeta", 1, "alpha", "x", "zeta", 2});
  FromHCLog(host)->Warn("m", "k", "v");
  ASSERT_EQ(Lines().size(), 1u);
  // Later duplicates replace earlier ones; implied fields come first, sorted.
  EXPECT_THAT(Lines()[0], EndsWith("[WARN] m: alpha=x zeta=2 k=v\n"));
}

TEST_F(LogTest, OddImpliedValueIsKeptAtTheEnd) {
  SetTFLog(nullptr);
  auto host = hostlog::Logger::New({})->With({"a", 1, "b"});
  FromHCLog(host)->Info("m");
  ASSERT_EQ(Lines().size(), 1u);
  // The extra field comes first although its value was last in the list: fields are sorted by key,
  // and uppercase E sorts before lowercase a.
  EXPECT_THAT(Lines()[0], EndsWith("[INFO] m: EXTRA_VALUE_AT_END=b a=1\n"));
}

TEST_F(LogTest, NoImpliedArgumentsGivesTheShortForm) {
  SetTFLog(nullptr);
  auto l = FromHCLog(hostlog::Logger::New({}));
  l->Info("plain");
  ASSERT_EQ(Lines().size(), 1u);
  // With no fields the line ends right after the message, without the colon that otherwise
  // introduces them.
  EXPECT_THAT(Lines()[0], EndsWith("[INFO] plain\n"));
}

TEST_F(LogTest, FromContextUsesTheCarriedHostLogger) {
  SetTFLog(nullptr);
  auto host = hostlog::Logger::New({})->With({"OperationID", "ab12"});
  Context ctx = hostlog::WithLogger(Context::Background(), host);
  auto l = FromContext(ctx, {"k", "v"});
  // The child keeps the carried logger's arguments first and appends those passed to FromContext,
  // in their original order.
  EXPECT_EQ(l->HCLog()->ImpliedArgs(), (hostlog::Args{"OperationID", "ab12", "k", "v"}));
  l->Info("m");
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_THAT(Lines()[0], EndsWith("m: OperationID=ab12 k=v\n"));
  // Without a carried logger the default one is the parent.
  EXPECT_EQ(FromContext(Context::Background())->HCLog()->ImpliedArgs(), hostlog::Default()->ImpliedArgs());
}

TEST_F(LogTest, LineTimeIsTheApiClientLayout) {
  SetTFLog(nullptr);
  Get()->Info("m");
  ASSERT_EQ(Lines().size(), 1u);
  // 2024/01/02 15:04:05 [INFO] m
  EXPECT_THAT(Lines()[0], ::testing::MatchesRegex("[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} \\[INFO\\] m\n"));
}

// Init runs once per process, so each case runs in a freshly started child.
TEST(LogInit, DefaultTimeLayoutIsTwelveHourWithoutMarker) {
  // The threadsafe style starts the test binary anew for the child, so the once flag in Init is
  // still unset there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        unsetenv("TIVRAK_TS_FORMAT");
        Init();
        const std::string layout = hostlog::DefaultOptions().time_format;
        // 2023-11-14 15:04:05 UTC
        const TimePoint t{std::chrono::seconds(1699974245)};
        const std::string shown = hostlog::FormatGoTime(layout, t, /*utc=*/true);
        std::exit(layout == kDefaultTimeLayout && shown == "2023/11/14 03:04:05" ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(LogInit, TimeLayoutComesFromTheEnvironmentEvenWhenEmpty) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("TIVRAK_TS_FORMAT", "15:04", 1);
        Init();
        const bool custom = hostlog::DefaultOptions().time_format == "15:04";
        setenv("TIVRAK_TS_FORMAT", "x", 1);
        Init();  // once only
        std::exit(custom && hostlog::DefaultOptions().time_format == "15:04" ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  // A second child is needed, as one process can take only one layout. An empty variable is still
  // set, so getenv returns non-null and the default is not used.
  EXPECT_EXIT(
      {
        setenv("TIVRAK_TS_FORMAT", "", 1);
        Init();
        std::exit(hostlog::DefaultOptions().time_format.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tivrak::provider::log
