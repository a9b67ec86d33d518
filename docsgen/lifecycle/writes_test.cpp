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
    Needle needle;
    fakeplatform::RecordedRequest sent;
    bool carried;
  };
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
  const Needle member = ChangedPart(Json(R"({"name":"bot","wild":false})"), Json(R"({"name":"bot","wild":true})"), "doc");
  EXPECT_EQ(member.value, Json(true));
  EXPECT_EQ(member.name, "wild");
  EXPECT_EQ(ChangedPart(Json::array({"a", "b"}), Json::array({"a", "c"}), "list").value, Json("c"));
  EXPECT_EQ(ChangedPart(Json(), Json{{"$blocks", Json::array({Json{{"port", 8080}}})}}, "origin").value, Json(8080));
}

}  // namespace
}  // namespace tivrak::docsgen::lifecycle
