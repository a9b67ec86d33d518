/*
 * Checks the log lines that reach a handler's sink, and the redaction and clipping of text. The
 * fixture's sink appends each line to lines_, and a fixed clock gives every line the same stamp,
 * so the tests can compare whole lines. A LogTest case makes a logger with Make(), logs through it
 * and, where it looks at lines, asserts their number first. Redact and Clip are also called
 * directly, without a logger.
 */
#include "apiclient/log/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <mutex>
#include <thread>


namespace tivrak::apiclient::log {
namespace {

using namespace std::chrono_literals;

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Pins the process to UTC, so that 1704207845 reads as 15:04:05 whatever zone the machine is
    // set to.
    setenv("TZ", "UTC", 1);
    tzset();
  }
  // 2024-01-02 15:04:05 UTC
  std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>(TimePoint(std::chrono::seconds(1704207845)));
  std::vector<std::string> lines_;
  // Guards lines_ in the sink only; the tests read lines_ without it, once no thread is logging.
  std::mutex mu_;
  std::shared_ptr<SlogAdapter> Make(Level min = Level::kTrace) {
    return NewSlogAdapter(NewSlogHandler(
                              [this](std::string_view l) {
                                std::lock_guard<std::mutex> g(mu_);
                                lines_.emplace_back(l);
                              },
                              HandlerOptions{min}),
                          clock_);
  }
};

TEST_F(LogTest, LineFormats) {
  auto l = Make();
  l->Debug("ListTSIGKeys");
  l->Info("retrying", "OperationID", "ab12", "attempt", 2);
  // A trailing Fields is spread in key order after the loose pairs: z and b come out as b=3 z=2.
  l->Debug("m", "a", 1, Fields{{"z", 2}, {"b", 3}});
  // A Fields that is the only argument is not spread; it stands as one value without a key, under
  // !BADKEY.
  l->Trace("m", Fields{{"k", "v"}, {"n", 1}});
  l->Infof("{} items", 3);
  l->Warn("m", "ok", true, "err", Error::New("boom"), "wait", 1500ms, "f", 1e6);
  // Level 3 has no name, so the brackets stay empty, but the line is still written.
  l->LogArgs(static_cast<Level>(3), "odd", {});
  l->Error("m", 42);
  ASSERT_EQ(lines_.size(), 8u);
  EXPECT_EQ(lines_[0], "2024/01/02 15:04:05 [DEBUG] ListTSIGKeys\n");
  EXPECT_EQ(lines_[1], "2024/01/02 15:04:05 [INFO] retrying: OperationID=ab12 attempt=2\n");
  EXPECT_EQ(lines_[2], "2024/01/02 15:04:05 [DEBUG] m: a=1 b=3 z=2\n");
  EXPECT_EQ(lines_[3], "2024/01/02 15:04:05 [TRACE] m: !BADKEY={\"k\":\"v\",\"n\":1}\n");
  EXPECT_EQ(lines_[4], "2024/01/02 15:04:05 [INFO] 3 items\n");
  EXPECT_EQ(lines_[5], "2024/01/02 15:04:05 [WARN] m: ok=true err=boom wait=1.5s f=1e+06\n");
  EXPECT_EQ(lines_[6], "2024/01/02 15:04:05 [] odd\n");
  EXPECT_EQ(lines_[7], "2024/01/02 15:04:05 [ERROR] m: !BADKEY=42\n");
}

TEST_F(LogTest, WithAddsFields) {
  auto l = Make();
  l->With("", Fields{})->Info("short");
  // A named With puts its fields under that one name as a JSON object; without a name they join
  // the line's own pairs, ahead of c=3.
  l->With("ctx", Fields{{"k", "v"}})->Info("m");
  l->With("", Fields{{"b", 2}, {"a", 1}})->Info("m", "c", 3);
  ASSERT_EQ(lines_.size(), 3u);
  EXPECT_EQ(lines_[0], "2024/01/02 15:04:05 [INFO] short\n");
  EXPECT_EQ(lines_[1], "2024/01/02 15:04:05 [INFO] m: ctx={\"k\":\"v\"}\n");
  EXPECT_EQ(lines_[2], "2024/01/02 15:04:05 [INFO] m: a=1 b=2 c=3\n");
}

TEST_F(LogTest, GroupsAndLevels) {
  auto l = Make(Level::kInfo);
  l->Debug("hidden");
  Logger grouped = l->logger().WithGroup("grp");
  SlogAdapter g(grouped);
  g.Info("m", "a", 1);
  g.Info("bare");  // a trailing group without attributes is dropped
  ASSERT_EQ(lines_.size(), 2u);
  // The newline after the group's name is part of one sink call, so the group adds no entry of its
  // own.
  EXPECT_EQ(lines_[0], "2024/01/02 15:04:05 [INFO] m: grp:\n a=1\n");
  EXPECT_EQ(lines_[1], "2024/01/02 15:04:05 [INFO] bare\n");
}

TEST_F(LogTest, ConcurrentLinesStayWhole) {
  auto l = Make();
  std::vector<std::thread> ts;
  for (int t = 0; t < 8; ++t) {
    ts.emplace_back([&] {
      for (int i = 0; i < 200; ++i) l->Info("line", "i", i);
    });
  }
  for (auto& t : ts) t.join();
  ASSERT_EQ(lines_.size(), 1600u);
  // The sink's lock guards the vector, not the text. A first newline at the very end shows that no
  // two lines ran together; 8 threads of 200 lines give the 1600.
  for (const auto& s : lines_) ASSERT_EQ(s.find('\n'), s.size() - 1) << s;
}

TEST_F(LogTest, DefaultAndContext) {
  auto mine = Make();
  SetLogger(mine);
  EXPECT_EQ(Default(), mine);
  Context ctx = Context::Background();
  // A context without a logger falls back to the default one.
  EXPECT_EQ(FromContext(ctx), mine);
  auto other = Make();
  EXPECT_EQ(FromContext(NewContext(ctx, other)), other);
}

TEST_F(LogTest, RedactionReachesMessagesValuesErrorsAndFields) {
  // The last secret contains the first, so it has to be replaced whole: taking tok-1 first would
  // leave sec-[REDACTED]-x. The empty entry matches nothing.
  auto l = WithRedaction(Make(), {"tok-1", "", "sec-tok-1-x"});
  l->Infof("header client_token=tok-1;access=sec-tok-1-x");
  l->Info("m", "echo", "ab tok-1 cd", "err", Error::New("denied for tok-1"), "n", 3, Fields{{"f", "tok-1"}});
  l->With("ctx", Fields{{"who", "tok-1"}})->Warn("w");
  ASSERT_EQ(lines_.size(), 3u);
  EXPECT_EQ(lines_[0], "2024/01/02 15:04:05 [INFO] header client_token=[REDACTED];access=[REDACTED]\n");
  EXPECT_EQ(lines_[1], "2024/01/02 15:04:05 [INFO] m: echo=ab [REDACTED] cd err=denied for [REDACTED] n=3 f=[REDACTED]\n");
  EXPECT_EQ(lines_[2], "2024/01/02 15:04:05 [WARN] w: ctx={\"who\":\"[REDACTED]\"}\n");
  // Nothing to hide: the logger itself.
  auto plain = Make();
  EXPECT_EQ(WithRedaction(plain, {""}), plain);
}

// A body echoing a credential holds it as a JSON string does.
TEST(RedactTest, FindsASecretWrittenAsAJsonString) {
  const std::vector<std::string> secrets = {"ab/c\"d\\e"};
  for (std::string_view echoed : {R"(ab/c"d\e)", R"(ab/c\"d\\e)", R"(ab\/c\"d\\e)"}) {
    SCOPED_TRACE(echoed);
    EXPECT_EQ(Redact(fmt::format(R"({{"detail":"bad {} here"}})", echoed), secrets),
              R"({"detail":"bad [REDACTED] here"})");
  }
  EXPECT_EQ(Redact("tab\tend and tab\\tend", {"tab\tend"}), "[REDACTED] and [REDACTED]");
}

// Any spelling JSON allows: HTML-safe escapes, every character escaped in either case, short and
// \u escapes mixed, a character beyond the BMP as a surrogate pair.
TEST(RedactTest, FindsEveryJsonSpellingOfASecret) {
  const std::vector<std::string> secrets = {"k<&>1/\xC3\xA9\xF0\x9F\x94\x91"};
  for (std::string_view echoed : {
           R"(k\u003c\u0026\u003e1/\u00e9\ud83d\udd11)",
           R"(\u006B\u003C\u0026\u003E\u0031\u002F\u00E9\uD83D\uDD11)",
           "k<\\u0026>1\\/\xC3\xA9\\uD83D\\udd11",
       }) {
    SCOPED_TRACE(echoed);
    EXPECT_EQ(Redact(fmt::format(R"({{"detail":"bad {} here"}})", echoed), secrets),
              R"({"detail":"bad [REDACTED] here"})");
  }
  // Near misses stay: another character, half a surrogate pair.
  for (std::string_view other : {R"(k\u003c\u0026\u003e2)", R"(k<&>1/\u00e9\ud83d)"}) {
    EXPECT_EQ(Redact(other, secrets), other);
  }
}

TEST_F(LogTest, AnEscapedSpellingInALoggedValueIsCleaned) {
  auto l = WithRedaction(Make(), {"a<b"});
  l->Info("echo", "body", R"({"key":"a\u003cb"})", "err", Error::New(R"(denied: "a\u003Cb")"));
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_EQ(lines_[0].find("u003"), std::string::npos) << lines_[0];
  EXPECT_NE(lines_[0].find("[REDACTED]"), std::string::npos) << lines_[0];
}

TEST(ClipTest, CutsAtACharacterBoundaryAndSaysHowMuchWasLeftOut) {
  EXPECT_EQ(Clip("short", 5), "short");
  // 8 bytes with a limit of 5 leave out 3; a text of exactly 5 is kept whole.
  EXPECT_EQ(Clip("abcdefgh", 5), "abcde ... [3 bytes left out]");
  // "é" is two bytes; a cut inside it backs up before it.
  EXPECT_EQ(Clip("abcd\xC3\xA9" "fg", 5), "abcd ... [4 bytes left out]");
  std::string mib(size_t{1} << 20, 'x');
  EXPECT_EQ(Clip(mib).size(), kMaxTextInLine + std::string(" ... [1044480 bytes left out]").size());
}

}  // namespace
}  // namespace tivrak::apiclient::log
