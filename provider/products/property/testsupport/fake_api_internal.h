// What both halves of the property API's model share: the account's contracts, groups and
// products, the API's problem answers and its demand for prefixed identifiers.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "provider/products/property/testsupport/fake_api.h"
#include "testing/fakeplatform/kit.h"

namespace tivrak::provider::products::property::testsupport::fixture {

inline constexpr const char* kAccount = "act_1";
inline const std::string kBase = "/tumvel/v1";

// The account's contracts and groups from the start. The first contract and group are where
// properties, includes and CP codes are made by default.
inline const std::vector<FakeAPI::Contract> kContracts = {
    {"ctr_1-ABC", "DIRECT", {"prd_Web", "prd_Download", "prd_Fresca"}},
    {"ctr_2", "INDIRECT", {}},
};
inline const std::vector<FakeAPI::Group> kGroups = {
    {"grp_100", "top", "", {"ctr_1-ABC", "ctr_2"}},
    {"grp_11", "child", "grp_100", {"ctr_2"}},
    {"grp_12", "empty", "grp_100", {}},
    {"grp_200", "second", "", {"ctr_1-ABC"}},
};
inline const std::string& kContract = kContracts.front().id;
inline const std::string& kGroup = kGroups.front().id;

// `id` with `prefix`, which clients may leave out.
inline std::string WithPrefix(const std::string& id, const std::string& prefix) {
  return id.empty() || id.rfind(prefix, 0) == 0 ? id : prefix + id;
}

inline const testing::fakeplatform::Problems Problem(
    {.type_prefix = "https://problems.api.tivrak.com/tumvel/v0/",
     .content_type = "application/problem+json"});

// The property API answers only clients that ask for prefixed identifiers.
inline testing::fakeplatform::Handler Guarded(testing::fakeplatform::Handler h) {
  return [h = std::move(h)](const testing::fakeplatform::RecordedRequest& r) {
    if (r.Header("TUMVEL-Use-Prefixes") != "true") return Problem(400, "Bad Request", "prefixes expected");
    return h(r);
  };
}

// A version's etag and update date, which every write of it changes.
inline std::string Etag(const FakeAPI::Version& v) {
  return "etag-" + std::to_string(v.number) + "-" + std::to_string(v.hostname_writes + v.rule_writes);
}
inline std::string Updated(const FakeAPI::Version& v) {
  const int writes = (v.hostname_writes + v.rule_writes) % 3600;
  char out[32];
  std::snprintf(out, sizeof out, "2026-01-02T03:%02d:%02dZ", writes / 60, writes % 60);
  return out;
}

}  // namespace tivrak::provider::products::property::testsupport::fixture
