/*
 * Pins down how the QUINBY wire scalars read and write JSON: times, numbers sent as text, cookie
 * domains and access-condition values. The table tests feed each row's JSON to a fresh object and
 * compare the decoded or re-encoded result, with SCOPED_TRACE naming the row that failed. Decoding
 * is more lenient than encoding, so several input forms end in one output form. The other checks
 * fix which settings keys are left out of the output and what the settings field table holds.
 */
#include "apiclient/quinby/scalars.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "apiclient/quinby/types.h"

namespace tivrak::apiclient::quinby {
namespace {

TEST(TimestampTest, ReadsEveryFormTheApiSends) {
  struct Row {
    std::string json;
    std::string encoded;  // "" when it must fail
  };
  // Bare and quoted numbers are Unix seconds. 05:04:05.123+02:00 becomes 03:04:05Z: the offset is
  // taken off and the fraction does not reach the output. A text with no offset counts as UTC, and
  // -01:30 moves the other way, from 03:04:05 to 04:34:05.
  const std::vector<Row> rows = {
      {"0", R"("1970-01-01T00:00:00Z")"},
      {R"("0")", R"("1970-01-01T00:00:00Z")"},
      {"1704164645", R"("2024-01-02T03:04:05Z")"},
      {R"("2024-01-02T05:04:05.123+02:00")", R"("2024-01-02T03:04:05Z")"},
      {R"("2024-01-02T03:04:05.123456")", R"("2024-01-02T03:04:05Z")"},
      {R"("2024-01-02T03:04:05")", R"("2024-01-02T03:04:05Z")"},
      {R"("2024-01-02T03:04:05-01:30")", R"("2024-01-02T04:34:05Z")"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.json);
    Timestamp t;
    ASSERT_TRUE(t.FromJson(r.json).ok());
    // Second 0 of the Unix epoch is a real time and must stay distinct from the unset value, which
    // encodes as null.
    EXPECT_FALSE(t.IsZero());
    EXPECT_EQ(t.Offset(), 0) << "kept in UTC";
    EXPECT_EQ(*t.ToJson(), r.encoded);
  }
}

TEST(TimestampTest, NullAndEmptyLeaveTheValueAndTheZeroTimeIsNull) {
  // Starting from second 60, not from an unset value, shows that null and "" keep the old time
  // instead of clearing it.
  Timestamp t = *Time::FromUnix(60);
  ASSERT_TRUE(t.FromJson("null").ok());
  ASSERT_TRUE(t.FromJson(R"("")").ok());
  EXPECT_EQ(t.Unix(), 60);
  EXPECT_EQ(*Timestamp().ToJson(), "null");
  Status bad = t.FromJson(R"("02/01/2024")");
  ASSERT_FALSE(bad.ok());
  // The message carries the raw JSON text, so the quotation marks of the input are part of it.
  EXPECT_EQ(bad.error().Message(), R"(unable to parse QUINBY time "02/01/2024")");
}

TEST(TimestampTest, SecondsPastTheCalendarFail) {
  // The API's seconds are outside input: the largest 64-bit values and those just past year 9999
  // are refused with the ordinary parse error, the last second of 9999 is still read.
  for (std::string_view text : {"9223372036854775807", "-9223372036854775808", R"("253402300800")", "-62135596801"}) {
    // The low end is covered too: -62135596801 is one second before 0001-01-01T00:00:00Z. A
    // refused read must leave the new Timestamp unset.
    SCOPED_TRACE(text);
    Timestamp t;
    Status st = t.FromJson(text);
    ASSERT_FALSE(st.ok());
    EXPECT_NE(st.error().Message().find("unable to parse QUINBY time"), std::string::npos) << st.error().Message();
    EXPECT_TRUE(t.IsZero());
  }
  Timestamp last;
  ASSERT_TRUE(last.FromJson("253402300799").ok());
  EXPECT_EQ(*last.ToJson(), R"("9999-12-31T23:59:59Z")");
}

TEST(NumericStringTest, NumbersAndDigitTexts) {
  struct Row {
    std::string json;
    int64_t value;
    std::string error_prefix;  // non-empty when it must fail
  };
  const std::vector<Row> rows = {
      {"42", 42, ""},
      {R"("42")", 42, ""},
      {R"("-7")", -7, ""},
      {R"("")", 0, ""},
      {"null", 0, ""},
      {R"("12a")", 0, R"(parse numeric string "12a": )"},
      {"true", 0, "unsupported numeric string value: true (string err: "},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.json);
    // The start value 5 makes the reset visible: "" and null give 0 here, whereas a Timestamp
    // keeps its old value.
    NumericString n = 5;
    Status st = n.FromJson(r.json);
    if (r.error_prefix.empty()) {
      ASSERT_TRUE(st.ok()) << st.error();
      EXPECT_EQ(n.value, r.value);
    } else {
      ASSERT_FALSE(st.ok());
      // rfind with position 0 can match only at the start, so this fixes the prefix and leaves the
      // rest of the message open.
      EXPECT_EQ(st.error().Message().rfind(r.error_prefix, 0), 0u) << st.error();
    }
  }
  EXPECT_EQ(*NumericString(30).ToJson(), R"("30")");
}

TEST(AdvancedSettingsTest, OmissionRulesAndCookieDomains) {
  struct Row {
    std::string cookie;
    std::string encoded;  // "" when decoding must fail
  };
  // A single string becomes a list of one. Both null and "" come back as null, while [] stays an
  // empty list.
  const std::vector<Row> rows = {
      {R"("a.example")", R"(["a.example"])"},
      {R"(["a","b"])", R"(["a","b"])"},
      {"null", "null"},
      {R"("")", "null"},
      {"[]", "[]"},
      {"5", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.cookie);
    AdvancedSettings s;
    // One timeout is sent as a number and the other as text, so each row also checks that both
    // forms are read.
    Status st = json::Unmarshal(R"({"cookie_domain":)" + r.cookie + R"(,"keepalive_timeout":30,"login_timeout":"7"})", s);
    if (r.encoded.empty()) {
      ASSERT_FALSE(st.ok());
      EXPECT_NE(st.error().Message().find("cookie_domain: expected a string or a list of strings: "),
                std::string::npos);
      continue;
    }
    ASSERT_TRUE(st.ok()) << st.error();
    EXPECT_EQ(s.KeepaliveTimeout.value, 30);
    EXPECT_EQ(s.LoginTimeout.value, 7);
    std::string out = *json::Marshal(s);
    EXPECT_NE(out.find(R"("cookie_domain":)" + r.encoded), std::string::npos) << out;
    EXPECT_NE(out.find(R"("keepalive_timeout":"30")"), std::string::npos) << out;
  }

  // Absent and empty differ for lists and optional texts: the unset list disappears, but the one
  // set to Empty() is written as [].
  AdvancedSettings empty;
  empty.DynamicIP = "";
  empty.CustomHeaders = json::List<CustomHeader>::Empty();
  std::string out = *json::Marshal(empty);
  EXPECT_EQ(out.find("health_check_timeout"), std::string::npos) << "numbers at 0 are left out";
  EXPECT_EQ(out.find("form_post_attributes"), std::string::npos) << "no list: left out";
  EXPECT_NE(out.find(R"("custom_headers":[])"), std::string::npos) << "an empty list is kept";
  EXPECT_NE(out.find(R"("dynamic_ip":"")"), std::string::npos) << "a present empty text is kept";
  EXPECT_NE(out.find(R"("login_url":null)"), std::string::npos) << "always written";
}

TEST(AdvancedSettingsTest, FieldTableNamesEveryKeyAndTheNumericOnes) {
  const auto& fields = AdvancedSettingsFields();
  // The count and the ordered list below must change together with the table when a settings key
  // is added or removed.
  EXPECT_EQ(fields.size(), 150u);
  std::vector<std::string> numeric;
  for (const auto& f : fields) {
    if (f.numeric) numeric.emplace_back(f.key);
  }
  EXPECT_EQ(numeric, (std::vector<std::string>{"app_server_read_timeout", "health_check_timeout",
                                               "idle_close_time_seconds", "keepalive_timeout", "login_timeout",
                                               "proxy_buffer_size_kb", "x_wapp_pool_size", "x_wapp_pool_timeout",
                                               "x_wapp_read_timeout"}));
  for (std::string_view key : {"qelt_enabled", "qelt_key", "qelt_nonce", "remote_spark_mapClipboard"}) {
    EXPECT_TRUE(std::any_of(fields.begin(), fields.end(), [&](const auto& f) { return f.key == key; })) << key;
  }
}

TEST(ACLSettingTest, ValueOfAnyJsonType) {
  struct Row {
    std::string json;
    std::string value;
  };
  // A missing value and null both give "". An array keeps its text exactly as sent, including the
  // space after the comma.
  const std::vector<Row> rows = {
      {R"({"operator":"==","type":"url","value":null})", ""},
      {R"({"operator":"==","type":"url"})", ""},
      {R"({"operator":"==","type":"url","value":443})", "443"},
      {R"({"operator":"==","type":"url","value":"/x"})", "/x"},
      {R"({"operator":"==","type":"url","value":true})", "true"},
      {R"({"operator":"==","type":"url","value":["a", 1]})", R"(["a", 1])"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.json);
    ACLSetting s;
    ASSERT_TRUE(s.FromJson(r.json).ok());
    EXPECT_EQ(s.Operator, "==");
    EXPECT_EQ(s.Type, "url");
    EXPECT_EQ(s.Value, r.value);
  }
  ACLSetting s;
  // Only the value may be of any type; a numeric operator fails the decode.
  EXPECT_FALSE(s.FromJson(R"({"operator":1,"type":"url"})").ok());
}

}  // namespace
}  // namespace tivrak::apiclient::quinby
