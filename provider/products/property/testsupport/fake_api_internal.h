// What both halves of the property API's model share: the account's contracts, groups and
// products, the API's problem answers and its demand for prefixed identifiers.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "testing/fakeplatform/kit.h"

namespace tivrak::provider::products::property::testsupport::fixture {

inline constexpr const char* kAccount = "act_1";
inline const std::string kBase = "/tumvel/v1";

struct Contract {
  std::string id, type;
  std::vector<std::string> products;
};
struct Group {
  std::string id, name, parent;
  std::vector<std::string> contracts;
};

// The first contract and group are where properties, includes and CP codes are made by default.
inline const std::vector<Contract> kContracts = {
    {"ctr_1-ABC", "DIRECT", {"prd_Web", "prd_Download", "prd_Fresca"}},
    {"ctr_2", "INDIRECT", {}},
};
inline const std::vector<Group> kGroups = {
    {"grp_100", "top", "", {"ctr_1-ABC", "ctr_2"}},
    {"grp_11", "child", "grp_100", {"ctr_2"}},
    {"grp_12", "empty", "grp_100", {}},
    {"grp_200", "second", "", {"ctr_1-ABC"}},
};
inline const std::string& kContract = kContracts.front().id;
inline const std::string& kGroup = kGroups.front().id;

inline const Contract* FindContract(const std::string& id) {
  for (const Contract& c : kContracts)
    if (c.id == id) return &c;
  return nullptr;
}
inline const Group* FindGroup(const std::string& id) {
  for (const Group& g : kGroups)
    if (g.id == id) return &g;
  return nullptr;
}
inline bool GroupHasContract(const std::string& group, const std::string& contract) {
  const Group* g = FindGroup(group);
  return g && std::find(g->contracts.begin(), g->contracts.end(), contract) != g->contracts.end();
}
inline bool ContractHasProduct(const std::string& contract, const std::string& product) {
  const Contract* c = FindContract(contract);
  return c && std::find(c->products.begin(), c->products.end(), product) != c->products.end();
}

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

}  // namespace tivrak::provider::products::property::testsupport::fixture
