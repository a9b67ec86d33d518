/*
 * Checks the host logger through its public interface by capturing whole output lines and
 * comparing them byte for byte. A fake clock and UTC output make the timestamps predictable, and a
 * shared in-memory sink stands in for stderr. Further tests cover level sharing, argument
 * flattening, the level taken from the environment, time layouts and the logger a Context carries.
 */
#include "tfplugin/hostlog/hostlog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <mutex>

namespace tivrak::tfplugin::hostlog {
namespace {

using ::testing::ElementsAre;

// Keeps each line as its own element, so a test can check how many lines came out as well as their
// text.
class CaptureSink : public Sink {
 public:
  void WriteLine(std::string_view line) override {
    // Held because loggers may be shared between threads; the tests read `lines` without it, after
    // the logging calls have returned.
    std::lock_guard<std::mutex> lock(mu);
    lines.emplace_back(line);
  }
  std::mutex mu;
  std::vector<std::string> lines;
};

// 2023-11-14T22:13:20.123456Z
TimePoint TestTime() {
  // The microseconds are not zero, so the six-digit fraction in the expected JSON (.123456) shows
  // real digits.
  return TimePoint(std::chrono::seconds(1700000000)) + std::chrono::microseconds(123456);
}

struct Fixture {
  std::shared_ptr<CaptureSink> sink = std::make_shared<CaptureSink>();
  std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(TestTime());
  // Loggers made by one Fixture write to the same sink and read the same clock. The default level
  // is kTrace, so nothing is filtered unless a test asks for it.
  std::shared_ptr<Logger> Make(Format format, Level level = Level::kTrace, std::string name = "provider") {
    Options o;
    o.name = std::move(name);
    o.level = level;
    o.format = format;
    o.output = sink;
    o.clock = clock;
    // Without UTC the expected timestamps would depend on the time zone of the machine running the
    // test.
    o.utc = true;
    return Logger::New(o);
  }
};

TEST(HostLogTest, JSONLineCarriesLevelMessageModuleTimestampAndFields) {
  Fixture f;
  auto root = f.Make(Format::kJSON);
  // Implied arguments come before the call's own, so OperationID must precede count in the line.
  auto child = root->With({"OperationID", "ab12"});
  child->Debug("said \"hi\"\n", {"count", 3, "ok", true, "none", nullptr, "ratio", 0.5});
  ASSERT_EQ(f.sink->lines.size(), 1u);
  EXPECT_EQ(f.sink->lines[0],
            "{\"@level\":\"debug\",\"@message\":\"said \\\"hi\\\"\\n\",\"@module\":\"provider\","
            "\"@timestamp\":\"2023-11-14T22:13:20.123456Z\",\"OperationID\":\"ab12\",\"count\":3,"
            "\"ok\":true,\"none\":null,\"ratio\":0.5}\n");
}

TEST(HostLogTest, JSONLineDoesNotLetFieldsOverrideReservedKeys) {
  Fixture f;
  auto log = f.Make(Format::kJSON, Level::kTrace, "");
  // The "@level" pair is dropped, so the line keeps "info" from the call. The empty logger name
  // leaves out "@module" altogether.
  log->Info("m", {"@level", "error", "k", "v"});
  EXPECT_EQ(f.sink->lines.at(0),
            "{\"@level\":\"info\",\"@message\":\"m\",\"@timestamp\":\"2023-11-14T22:13:20.123456Z\",\"k\":\"v\"}\n");
}

TEST(HostLogTest, JSONLineIsUTF8EvenWhenTheMessageQuotesACutCharacter) {
  Fixture f;
  auto log = f.Make(Format::kJSON, Level::kTrace, "");
  // C3 A9 is one complete two-byte character and stays; the lone C3 after it and the FF are not
  // valid UTF-8, and each becomes EF BF BD (U+FFFD).
  log->Info("near \xc3\xa9\xc3", {"k", "\xff"});
  EXPECT_EQ(f.sink->lines.at(0), "{\"@level\":\"info\",\"@message\":\"near \xc3\xa9\xef\xbf\xbd\",\"@timestamp\":"
                                 "\"2023-11-14T22:13:20.123456Z\",\"k\":\"\xef\xbf\xbd\"}\n");
}

TEST(HostLogTest, TextLineUsesTheTimeLayoutAndQuotesValuesThatNeedIt) {
  Fixture f;
  f.clock->Set(TimePoint(std::chrono::seconds(1704207845)));  // 2024-01-02 15:04:05 UTC
  Options o;
  o.name = "tivrak";
  o.level = Level::kTrace;
  o.time_format = "2006/01/02 03:04:05";
  o.output = f.sink;
  o.clock = f.clock;
  o.utc = true;
  auto log = Logger::New(o)->With({"cache", "CacheSet"});
  // Of the three values, "two words" alone contains a space and is quoted. The layout's 03 is the
  // 12-hour form, so 15:04:05 prints as 03:04:05.
  log->Warn("some message", {"key", "two words", "n", 7});
  EXPECT_EQ(f.sink->lines.at(0), "2024/01/02 03:04:05 [WARN]  tivrak: some message: cache=CacheSet key=\"two words\" n=7\n");
}

TEST(HostLogTest, ChildrenShareTheLevelUnlessMadeIndependent) {
  Fixture f;
  auto root = f.Make(Format::kJSON, Level::kInfo);
  auto child = root->With({"a", 1})->Named("sub");
  auto independent = child->WithIndependentLevel(Level::kError);
  child->Debug("dropped");
  // Set on the root after the child was made: the child's Trace then passes, while the independent
  // logger stays at kError (5) and drops Warn (4).
  root->SetLevel(Level::kTrace);
  child->Trace("kept");
  independent->Warn("dropped too");
  EXPECT_EQ(f.sink->lines.size(), 1u);
  EXPECT_NE(f.sink->lines[0].find("\"@module\":\"provider.sub\""), std::string::npos);
  EXPECT_EQ(independent->GetLevel(), Level::kError);
  // kOff (6) ranks above kError (5), so even errors from the child are dropped and the count stays
  // at one.
  root->SetLevel(Level::kOff);
  child->Error("off");
  EXPECT_EQ(f.sink->lines.size(), 1u);
}

TEST(HostLogTest, FlattenArgs) {
  auto fields = FlattenArgs({"a", 1, "b"});
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[0].key, "a");
  EXPECT_EQ(fields[0].value, Arg(1));
  EXPECT_EQ(fields[1].key, "EXTRA_VALUE_AT_END");
  EXPECT_EQ(fields[1].value, Arg("b"));

  // The second "k" replaces the value in place: three pairs give two fields, and "k" stays first,
  // ahead of "other".
  fields = FlattenArgs({"k", "first", "other", 2, "k", "second"});
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[0].key, "k");
  EXPECT_EQ(fields[0].value, Arg("second"));
}

TEST(HostLogTest, LevelFromEnvironment) {
  struct Case {
    const char* tf_log;
    const char* tf_log_provider;
    Level want;
  };
  const Case cases[] = {
      {nullptr, nullptr, Level::kOff}, {"", nullptr, Level::kOff},       {"debug", nullptr, Level::kDebug},
      {"WaRn", nullptr, Level::kWarn}, {"JSON", nullptr, Level::kTrace}, {"OFF", nullptr, Level::kOff},
      {"1", nullptr, Level::kTrace},   {"trace", "error", Level::kError}, {"info", "", Level::kInfo},
  };
  for (const Case& c : cases) {
    // A null entry must unset the variable, or the value from the previous case would still be
    // there.
    if (c.tf_log) setenv("TF_LOG", c.tf_log, 1); else unsetenv("TF_LOG");
    if (c.tf_log_provider) setenv("TF_LOG_PROVIDER", c.tf_log_provider, 1); else unsetenv("TF_LOG_PROVIDER");
    EXPECT_EQ(LevelFromEnvironment(), c.want) << (c.tf_log ? c.tf_log : "<unset>") << " / "
                                              << (c.tf_log_provider ? c.tf_log_provider : "<unset>");
  }
  // The last case leaves TF_LOG as "info"; clearing both keeps that from reaching code that runs
  // later in this process.
  unsetenv("TF_LOG");
  unsetenv("TF_LOG_PROVIDER");
}

TEST(HostLogTest, FormatGoTime) {
  const TimePoint t = TimePoint(std::chrono::seconds(1704207845)) + std::chrono::milliseconds(70);  // 2024-01-02 15:04:05.070 UTC Tue
  struct Case {
    const char* layout;
    const char* want;
  };
  // With 70 ms, .000 prints .070, .999 drops the trailing zero to give .07, and .9 has a zero
  // tenth, so the point goes too. A comma before the fraction is kept as a comma.
  const Case cases[] = {
      {"2006-01-02T15:04:05.000000Z07:00", "2024-01-02T15:04:05.070000Z"},
      {"2006/01/02 03:04:05", "2024/01/02 03:04:05"},
      {"2006-01-02T15:04:05.000Z0700", "2024-01-02T15:04:05.070Z"},
      {"Mon Jan _2 3:4:5 PM MST 06", "Tue Jan  2 3:4:5 PM UTC 24"},
      {"Monday January 2 1 -0700 -07:00", "Tuesday January 2 1 +0000 +00:00"},
      {"05.999 05.9 05,000", "05.07 05 05,070"},
      {"literal text", "literal text"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatGoTime(c.layout, t, true), c.want) << c.layout;
}

TEST(HostLogTest, ContextCarriesALoggerElseTheDefault) {
  Fixture f;
  auto log = f.Make(Format::kJSON)->With({"x", 1});
  Context ctx = WithLogger(Context::Background(), log);
  // These compare shared pointers, so they ask for the very same logger object and not one that is
  // merely configured alike.
  EXPECT_EQ(FromContext(ctx), log);
  EXPECT_EQ(FromContext(Context::Background()), Default());
  EXPECT_EQ(Default(), Default());
}

}  // namespace
}  // namespace tivrak::tfplugin::hostlog
