// A stateful model of the property-configuration API (properties, versions, hostnames, rule
// trees, search, activations) and of the identity API's property read and move, on the fake platform. It
// answers as the platform does: prefixed IDs, rule trees in its own form, a refusal for any write
// to a version that is or was active, and activations that take effect when they end.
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
    std::vector<std::string> includes;  // the includes its rule tree references
  };

  // A property made outside Terraform; returns its ID.
  std::string AddProperty(const std::string& name, const std::string& group_id = "grp_100",
                          const std::string& product_id = "prd_Fresca", bool bucket = false);
  // Marks `version` active on STAGING or PRODUCTION (the one active before is deactivated) and
  // lists an activation.
  void Activate(const std::string& property_id, int64_t version, const std::string& network);
  // A new version made from the latest one outside Terraform; returns its number.
  int64_t AddVersion(const std::string& property_id);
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

  // ---- activations ----
  // Reads of a new activation that answer PENDING before it ends (0: it ends as it is made).
  void SetActivationReads(int reads);
  // The status a new activation ends in: ACTIVE (it takes effect), FAILED or ABORTED.
  void SetActivationOutcome(const std::string& status);
  // The next `n` activation requests are carried out, but their answer is a 500, as when an
  // answer is lost on the way.
  void LoseActivationAnswers(int n);
  // Every activation not ended yet ends now.
  void EndPendingActivations();
  // Activation and deactivation requests carried out, of every property.
  int ActivationRequests() const;
  // The activation records of a property, as listed.
  nlohmann::json Activations(const std::string& property_id) const;
  // The version active on STAGING or PRODUCTION, 0 for none.
  int64_t ActiveVersion(const std::string& property_id, const std::string& network) const;

  // The hostnames of a version, as the platform stores them.
  void SetHostnames(const std::string& property_id, int64_t version, nlohmann::json hostnames);
  // The hostnames active in a hostname-bucket property's bucket, as the platform lists them.
  void SetBucketHostnames(const std::string& property_id, nlohmann::json items);

  // ---- hostname buckets ----
  // Reads of a new hostname activation that answer PENDING before it ends and its changes apply.
  void SetHostnameActivationReads(int reads);
  // The bucket's items as listed (every network).
  nlohmann::json BucketHostnames(const std::string& property_id) const;
  // Patches carried out, and the most operations one of them held.
  int BucketPatches() const;
  size_t LargestPatch() const;

  // ---- includes (contract ctr_1-ABC, group grp_100) and their activations ----
  // An include made outside Terraform with `versions` versions; returns its ID.
  std::string AddInclude(const std::string& name, int versions = 1);
  // An activation (or deactivation) of `version` on `network` that has ended, made outside Terraform.
  void ActivateInclude(const std::string& include_id, int64_t version, const std::string& network,
                       const std::string& type = "ACTIVATE");
  // Reads of a new include activation that answer 404 before the platform lists it.
  void SetIncludeListingReads(int reads);
  nlohmann::json IncludeActivations(const std::string& include_id) const;
  int64_t ActiveIncludeVersion(const std::string& include_id, const std::string& network) const;
  // The rule tree of a property's version references the include.
  void ReferenceInclude(const std::string& property_id, int64_t version, const std::string& include_id);
  // Include activation and deactivation requests carried out.
  int IncludeActivationRequests() const;
  bool HasInclude(const std::string& include_id) const;
  void RemoveInclude(const std::string& include_id);
  std::optional<Version> GetIncludeVersion(const std::string& include_id, int64_t version) const;
  int64_t IncludeLatestVersion(const std::string& include_id) const;

 private:
  struct Activation {
    nlohmann::json record;  // as listed
    int reads_left = 0;  // reads that answer PENDING before it ends
    int unlisted_reads = 0;  // reads that answer 404 before it is listed
    bool ended = false;
    std::string outcome;
  };
  struct Include {
    std::string id, name, type = "MICROSERVICES", product_id = "prd_Fresca", group_id = "grp_100", asset_id;
    std::vector<Version> versions;
    std::vector<Activation> activations;
  };
  struct Property {
    std::string id, name, contract_id, group_id, asset_id;
    bool bucket = false;
    std::vector<Version> versions;
    std::vector<Activation> activations;
    nlohmann::json bucket_hostnames = nlohmann::json::array();
    std::vector<Activation> hostname_activations;  // the record holds the patch under "hostnames"
    std::string moved_from;  // shown instead of group_id while hide_move > 0
    int hide_move = 0;
  };

  Property* Find(const std::string& id);
  const Property* Find(const std::string& id) const;
  std::string VisibleGroup(Property& p);
  nlohmann::json PropertyJSON(const Property& p, const std::string& group) const;
  nlohmann::json VersionJSON(const Property& p, const Version& v) const;
  nlohmann::json RulesAnswer(const Property& p, const Version& v) const;
  nlohmann::json ActivationList(const Property& p) const;
  testing::fakeplatform::Reply ServeBucket(Property& p, const std::vector<std::string>& seg,
                                           const testing::fakeplatform::RecordedRequest& r, const nlohmann::json& common);
  testing::fakeplatform::Reply AccountHostnames(const testing::fakeplatform::RecordedRequest& r) const;
  // An ended hostname activation's additions and removals take effect on its network.
  void EndHostnameActivation(Property& p, Activation& a);
  testing::fakeplatform::Reply NewActivation(Property& p, const nlohmann::json& body);
  // The activation's status becomes its outcome; an ACTIVE one takes effect on its network, on
  // the version its record names under `version_key`.
  void End(std::vector<Version>& versions, Activation& a, const char* version_key = "propertyVersion");
  testing::fakeplatform::Reply ServeInclude(const testing::fakeplatform::RecordedRequest& r);
  // The include itself, its versions and their rule trees.
  testing::fakeplatform::Reply ServeIncludeVersions(Include& inc, const std::vector<std::string>& seg,
                                                    const testing::fakeplatform::RecordedRequest& r);
  testing::fakeplatform::Reply NewInclude(const testing::fakeplatform::RecordedRequest& r);
  nlohmann::json IncludeJSON(const Include& inc) const;
  std::string AddIncludeLocked(const std::string& name, const std::string& type, const std::string& group_id,
                               const std::string& product_id, const std::string& rule_format, int versions);
  testing::fakeplatform::Reply NewIncludeActivation(Include& inc, const nlohmann::json& body);
  std::string Stamp();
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
  int activation_reads_ = 0;
  std::string activation_outcome_ = "ACTIVE";
  int lose_activation_answers_ = 0;
  int activation_requests_ = 0;
  int64_t seconds_ = 0;  // the model's clock of activation time stamps
  int64_t next_activation_ = 1;
  std::map<std::string, Include> includes_;
  int include_listing_reads_ = 0;
  int include_activation_requests_ = 0;
  int hostname_activation_reads_ = 0;
  int bucket_patches_ = 0;
  size_t largest_patch_ = 0;
};

}  // namespace tivrak::provider::products::property::testsupport
