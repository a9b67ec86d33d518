// A stateful model of the property-configuration API (properties, versions, hostnames, rule
// trees, search, activations as a list) and of the identity API's property move, on the fake
// platform. It answers as the platform does: prefixed IDs, rule trees in its own form, and a
// refusal for any write to a version that is or was active.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "testing/fakeplatform/fakeplatform.h"

namespace tivrak::provider::products::property::testsupport {

class FakePropertyAPI {
 public:
  // Contract ctr_1-ABC, groups grp_100 and grp_200 under it, products prd_Fresca and prd_Web.
  explicit FakePropertyAPI(testing::fakeplatform::FakePlatform& fp);

  struct Version {
    int64_t number = 0;
    std::string staging = "INACTIVE", production = "INACTIVE";
    std::string note, rule_format = "latest", product_id;
    nlohmann::json rules;      // the rule tree as stored (the "rules" member)
    std::string comments;      // the tree's comments
    nlohmann::json hostnames;  // the list as stored
    int hostname_writes = 0, rule_writes = 0;
  };

  // A property made outside Terraform; returns its ID.
  std::string AddProperty(const std::string& name, const std::string& group_id = "grp_100",
                          const std::string& product_id = "prd_Fresca", bool bucket = false);
  // Marks `version` active on STAGING or PRODUCTION (the one active before is deactivated) and
  // lists an activation.
  void Activate(const std::string& property_id, int64_t version, const std::string& network);
  void RemoveProperty(const std::string& property_id);
  bool HasProperty(const std::string& property_id) const;
  std::optional<Version> GetVersion(const std::string& property_id, int64_t version) const;
  int64_t LatestVersion(const std::string& property_id) const;
  std::string GroupOf(const std::string& property_id) const;
  std::string AssetOf(const std::string& property_id) const;
  std::string IDByName(const std::string& name) const;
  // Rule errors the rule tree of every version answers with (a JSON array of error records).
  void SetRuleErrors(nlohmann::json errors);
  // After a move, the property still shows in its old group for this many reads.
  void SetMoveDelay(int reads);
  // Without secure-by-default, hostnames of type DEFAULT are refused.
  void SetSecureByDefault(bool on);
  // Writes the API refused because their version is or was active on a network.
  int LiveWrites() const;
  int Moves() const;

 private:
  struct Property {
    std::string id, name, contract_id, group_id, asset_id;
    bool bucket = false;
    std::vector<Version> versions;
    nlohmann::json activations = nlohmann::json::array();
    std::string moved_from;  // shown instead of group_id while hide_move > 0
    int hide_move = 0;
  };

  Property* Find(const std::string& id);
  const Property* Find(const std::string& id) const;
  std::string VisibleGroup(Property& p);
  nlohmann::json PropertyJSON(const Property& p, const std::string& group) const;
  nlohmann::json VersionJSON(const Property& p, const Version& v) const;
  nlohmann::json RulesAnswer(const Property& p, const Version& v) const;
  std::string NewProperty(const std::string& name, const std::string& contract_id,
                          const std::string& group_id, const std::string& product_id,
                          const std::string& rule_format, bool bucket);

  mutable std::mutex mu_;
  std::map<std::string, Property> properties_;
  std::vector<std::string> groups_{"grp_100", "grp_200"};
  std::vector<std::string> products_{"prd_Fresca", "prd_Web"};
  std::string contract_ = "ctr_1-ABC";
  nlohmann::json rule_errors_ = nlohmann::json::array();
  int move_delay_ = 0;
  bool secure_by_default_ = true;
  int live_writes_ = 0;
  int moves_ = 0;
  int64_t next_id_ = 1000;
};

}  // namespace tivrak::provider::products::property::testsupport
