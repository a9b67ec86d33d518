/*
 * Checks how the writes a type sends are matched against the value a change gives, on requests
 * built by hand. ChangedPart narrows an old and a new value to a Needle, Carries looks for that
 * needle in a list of requests, and SentOtherwise reports a different value sent under a kept
 * argument's name. Two tests are tables whose rows set near misses beside matches, so a looser or
 * stricter rule breaks a row.
 */
#include "docsgen/lifecycle/writes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tivrak::docsgen::lifecycle {
namespace {

// "Sent" is a write that carries the changed value, in the forms a type sends it in.
TEST(Writes, AWriteCarriesTheChangedValue) {
  const auto write = [](std::string path, std::string body, std::string query = "") {
    fakeplatform::RecordedRequest r;
    r.method = "PUT";
    r.path = r.raw_path = std::move(path);
    r.raw_query = std::move(query);
    r.body = std::move(body);
    return r;
  };
  struct Case {
    const char* what;
    // The new value, the argument's name and, for a name sent in parts, the value before the
    // change. There no member holds the whole name, so comparing old with new shows which word
    // must turn up: `downloads2`.
    Needle needle;
    fakeplatform::RecordedRequest sent;
    bool carried;
  };
  // Numbers match whole: 30 is not found in 301. A bool is too common to match by value alone, so
  // for `enable_mfa` = true, `{"enableMfa":false,"x":true}` is no match. Where no member has the
  // name, the same bool under another name counts, and so does a word of the path, as `disable`
  // does for `enable` = false.
  const std::vector<Case> cases = {
      {"a text in the body", {Json("Blocked ranges 2"), "description"},
       write("/lists/1", R"({"name":"Blocked","description":"Blocked ranges 2"})"), true},
      {"the old text in the body", {Json("Blocked ranges 2"), "description"},
       write("/lists/1", R"({"name":"Blocked","description":"Blocked ranges"})"), false},
      {"a text in other letters", {Json("PRODUCTION"), "network"}, write("/activate", R"({"network":"production"})"), true},
      {"an ID without its prefix, in the path", {Json("grp_12346"), "group_id"}, write("/groups/12346/move", ""), true},
      {"a number as a number", {Json(301), "ttl"}, write("/records", R"({"ttl":301})"), true},
      {"a number within a longer one", {Json(30), "ttl"}, write("/records", R"({"ttl":301})"), false},
      {"a number in a query", {Json(301), "ttl"}, write("/records", "", "ttl=301"), true},
      {"a number among an address's digits", {Json(1), "priority"}, write("/records", R"({"rdata":["192.0.2.1"]})"), false},
      {"a number as a prefixed ID in the path", {Json(123456), "cp_code"}, write("/cpcodes/cpc_123456", ""), true},
      {"a bool under its name in another spelling", {Json(true), "enable_mfa"}, write("/u", R"({"enableMfa":true,"x":false})"), true},
      {"a bool under its name of the other value", {Json(true), "enable_mfa"}, write("/u", R"({"enableMfa":false,"x":true})"), false},
      {"a bool where no member is named so", {Json(false), "enabled"}, write("/p", R"({"applyProtection":false})"), true},
      {"a bool that picks the request", {Json(true), "lock"}, write("/users/1/lock", ""), true},
      {"a bool that picks the request by its other word", {Json(false), "enable"}, write("/allowlist/disable", ""), true},
      {"a contract in a header", {Json("ctr_2-ABCDE"), "contract_id"},
       [&] {
         // `write` takes no headers, so a lambda called on the spot adds one; path and body hold
         // no trace of the contract.
         fakeplatform::RecordedRequest r = write("/policysets", R"({"name":"Images"})");
         r.headers = {{"Contract", "ctr_2-ABCDE"}};
         return r;
       }(),
       true},
      {"a time in another spelling", {Json("2030-01-01T00:00:00Z"), "expiration_date"},
       write("/items", R"({"expirationDate":"2030-01-01T00:00:00.000+00:00"})"), true},
      {"another time", {Json("2030-01-01T00:00:00Z"), "expiration_date"},
       write("/items", R"({"expirationDate":"2030-01-01T00:00:01.000+00:00"})"), false},
      {"the changed word of a name sent in parts",
       {Json("downloads2.example.com.secure.tivrak.net"), "edge_hostname", Json("downloads.example.com.secure.tivrak.net")},
       write("/edgehostnames", R"({"domainPrefix":"downloads2.example.com","domainSuffix":"secure.tivrak.net"})"), true},
      {"the old word of a name sent in parts",
       {Json("downloads2.example.com.secure.tivrak.net"), "edge_hostname", Json("downloads.example.com.secure.tivrak.net")},
       write("/edgehostnames", R"({"domainPrefix":"downloads.example.com","domainSuffix":"secure.tivrak.net"})"), false},
      {"a member of a document sent as a text", {Json(true), "valueWildcard"},
       write("/bots", R"({"doc":"{\"valueWildcard\":true}"})"), true},
  };
  for (const Case& c : cases) EXPECT_EQ(Carries({c.sent}, c.needle), c.carried) << c.what;
}

// What a change changes is the one value that differs, a JSON document's member included.
TEST(Writes, TheChangedPartIsTheValueThatDiffers) {
  EXPECT_EQ(ChangedPart(Json("a"), Json("b"), "name").value, Json("b"));
  // Both texts parse as objects that differ in `wild` alone, so the needle takes that member's
  // name in place of `doc`. Carries needs it, since it looks a bool up by name.
  const Needle member = ChangedPart(Json(R"({"name":"bot","wild":false})"), Json(R"({"name":"bot","wild":true})"), "doc");
  EXPECT_EQ(member.value, Json(true));
  EXPECT_EQ(member.name, "wild");
  EXPECT_EQ(ChangedPart(Json::array({"a", "b"}), Json::array({"a", "c"}), "list").value, Json("c"));
  // With null before, the whole new value is the change; it is followed through `$blocks`, the
  // list and the object to its single leaf.
  EXPECT_EQ(ChangedPart(Json(), Json{{"$blocks", Json::array({Json{{"port", 8080}}})}}, "origin").value, Json(8080));
}

// A write that sends a kept argument under its name sends the value it keeps: in a form Carries
// takes, or in the one the write that set it sent; not another, nor one of another object deeper in.
TEST(Writes, AValueSentUnderTheArgumentsNameOtherThanTheKeptOneIsAReset) {
  const auto write = [](std::string body, std::string query = "") {
    fakeplatform::RecordedRequest r;
    r.method = "PUT";
    r.path = r.raw_path = "/streams/7";
    r.raw_query = std::move(query);
    r.body = std::move(body);
    return r;
  };
  struct Case {
    const char* what;
    std::string name;
    Json held;
    fakeplatform::RecordedRequest sent;
    // Values accepted beside `held`: with `wapp` held and "2" listed here, a later "2" is no
    // reset.
    std::vector<Json> forms;
    // Unset means no reset was found; a set `Json()` means the argument was sent as null, which is
    // one.
    std::optional<Json> reset;
  };
  // A query value comes back as text, so `samplingPercentage=7` is reported as "7", not 7. Where
  // two members share the name, the upper one decides: `origin_port` 3 at the top hides the 443
  // inside `servers`, which is reported once the top one is absent.
  const std::vector<Case> cases = {
      {"the kept number", "sampling_percentage", 42, write(R"({"samplingPercentage":42})"), {}, std::nullopt},
      {"another number", "sampling_percentage", 42, write(R"({"samplingPercentage":100})"), {}, Json(100)},
      {"another text",
       "preferred_language",
       "Deutsch",
       write(R"({"preferredLanguage":"English"})"),
       {},
       Json("English")},
      {"the kept text in other letters",
       "preferred_language",
       "Deutsch",
       write(R"({"preferredLanguage":"DEUTSCH"})"),
       {},
       std::nullopt},
      {"sent as null", "preferred_language", "Deutsch", write(R"({"preferredLanguage":null})"), {}, Json()},
      {"not named", "sampling_percentage", 42, write(R"({"streamName":"logs"})"), {}, std::nullopt},
      {"in a query", "sampling_percentage", 42, write("", "samplingPercentage=7"), {}, Json("7")},
      {"in a document held as a text",
       "mode",
       "allow",
       write(R"({"doc":"{\"mode\":\"deny\"}"})"),
       {},
       Json("deny")},
      {"the platform's code the setting write sent",
       "domain",
       "wapp",
       write(R"({"domain":"2"})"),
       {Json("2")},
       std::nullopt},
      {"another object's member deeper in",
       "origin_port",
       3,
       write(R"({"origin_port":3,"servers":[{"origin_port":443}]})"),
       {},
       std::nullopt},
      {"the deeper one where the top holds none",
       "origin_port",
       3,
       write(R"({"servers":[{"origin_port":443}]})"),
       {},
       Json(443)},
  };
  for (const Case& c : cases) EXPECT_EQ(SentOtherwise({c.sent}, c.name, c.held, c.forms), c.reset) << c.what;
  // SentUnder returns the values found under a name, the shape SentOtherwise takes as `forms`; the
  // `domain` row above passes this same "2".
  EXPECT_THAT(SentUnder({write(R"({"domain":"2"})")}, "domain"), ::testing::ElementsAre(Json("2")));
}

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
