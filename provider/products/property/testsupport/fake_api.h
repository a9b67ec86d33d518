// A stateful model, on the fake platform, of the property-configuration API and the APIs its
// types talk to besides: contracts, groups, products, CP codes, edge hostnames and domain
// challenges; properties, versions, hostnames, rule trees, search, includes and activations; the
// CP-code details API, the edge-hostname change API, the domain-validation API and the identity
// API's property read and move. It answers as the platform does (prefixed IDs, rule trees in its own form,
// a refusal for any write to a version that is or was active, activations that take effect when
// they end) and refuses what the platform refuses, so a type that sends the wrong request fails
// against it.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "testing/fakeplatform/fakeplatform.h"

namespace tivrak::provider::products::property::testsupport {

class FakeAPI {
 public:
  // Serves account "act_1": contracts "ctr_1-ABC" ("DIRECT", products prd_Web, prd_Download and
  // prd_Fresca) and "ctr_2" ("INDIRECT", no products); groups "grp_100" ("top", both contracts),
  // "grp_11" ("child" of grp_100, ctr_2), "grp_12" ("empty", child of grp_100, no contract) and
  // "grp_200" ("second", ctr_1-ABC). What tests add is made in ctr_1-ABC and, unless they say
  // otherwise, grp_100.
  explicit FakeAPI(testing::fakeplatform::FakePlatform& fp);

  // ---- the account ----
  struct Contract {
    std::string id, type;
    std::vector<std::string> products;
  };
  struct Group {
    std::string id, name, parent;
    std::vector<std::string> contracts;
  };
  // A contract or group besides those the account holds from the start.
  void AddContract(Contract c);
  void AddGroup(Group g);
  // Where properties, includes and CP codes made outside Terraform are made from now on (at first
  // ctr_1-ABC and grp_100), and the number the next of them, or an edge hostname, is given, each
  // on counting from there.
  void MakeIn(std::string contract_id, std::string group_id);
  void NumberFrom(int64_t n);

  // ---- CP codes ----
  // A CP code made outside Terraform; returns its ID ("cpc_N").
  std::string AddCPCode(const std::string& name, const std::string& product);
  void RemoveCPCode(const std::string& id);
  std::optional<std::string> CPCodeName(const std::string& id) const;
  size_t CPCodeCount() const;
  // The property API shows a rename only after this many reads of the CP code.
  void set_rename_reads(int n);

  // ---- edge hostnames ----
  // Reads of an edge hostname that answer 404 before it is listed: n for a new one, at most n
  // more for one not listed yet.
  void set_listing_reads(int n);
  // Reads of a change request that answer PENDING before it ends; change requests end "SUCCEEDED".
  void set_pending_reads(int n);
  // Every change request not ended yet ends now.
  void EndChanges();
  // Change requests end in `status` with `message` instead of succeeding (empty: they succeed).
  void set_change_failure(std::string status, std::string message);
  // Reads of the edge-hostname record that answer 404 once a change has ended.
  void set_propagation_404s(int n);
  // An edge hostname made outside Terraform where MakeIn says, listed at once; returns its ID.
  std::string AddEdgeHostname(const std::string& prefix, const std::string& suffix, const std::string& product_id);
  void RemoveEdgeHostname(const std::string& id);
  // The stored record ("ttl", "ipVersionBehavior", "httpsServiceBinding", ...), if any.
  std::optional<nlohmann::json> EdgeHostname(const std::string& id) const;
  size_t EdgeHostnameCount() const;
  // The patch bodies received, in order.
  std::vector<nlohmann::json> Patches() const;

  // ---- domains ----
  // Registrations of these names are refused (in a 207 answer's "errors").
  void RefuseDomain(const std::string& name);
  // Domains added outside Terraform.
  void AddDomain(const std::string& name, const std::string& scope, bool validated);
  void RemoveDomain(const std::string& name, const std::string& scope);
  bool HasDomain(const std::string& name, const std::string& scope) const;
  // Searches after a validation request (or a domain challenge) before the domain is validated;
  // negative: never.
  void set_searches_until_validated(int n);
  // Every domain whose validation is in progress is validated now.
  void EndValidations();
  void Invalidate(const std::string& name, const std::string& scope);
  // The most domains one page of the domain list holds, whatever the request asks.
  void set_max_page_size(int n);

  // ---- properties ----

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

  // A property made outside Terraform (in the group MakeIn says when `group_id` is empty); returns
  // its ID.
  std::string AddProperty(const std::string& name, const std::string& group_id = "",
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
  // A hostname activation `id` of a bucket property made outside Terraform that has ended, which
  // put `hostname` on `network` behind the edge hostname.
  void ActivateBucketHostname(const std::string& property_id, const std::string& id, const std::string& network,
                              const std::string& hostname, const std::string& edge_hostname_id);
  // The bucket's items as listed (every network).
  nlohmann::json BucketHostnames(const std::string& property_id) const;
  // Patches carried out, and the most operations one of them held.
  int BucketPatches() const;
  size_t LargestPatch() const;

  // ---- includes and their activations ----
  // An include made outside Terraform (where MakeIn says) with `versions`
  // versions; returns its ID.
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
  struct CPCode {
    std::string name, pending_name, product, contract, group;
    int reads_until_renamed = 0;
  };
  struct Change {
    std::string edge_hostname_id, action;
    nlohmann::json patch;
    int reads_left = 0;
    bool done = false;
    bool failed = false;
  };
  struct Domain {
    std::string status = "REQUEST_ACCEPTED";
    std::string method;
    bool validated = false;
    int searches_left = -1;  // counting down after a validation request
  };
  using Key = std::pair<std::string, std::string>;  // name, scope

  struct Activation {
    nlohmann::json record;   // as listed
    int reads_left = 0;      // reads that answer PENDING before it ends
    int unlisted_reads = 0;  // reads that answer 404 before it is listed
    bool ended = false;
    std::string outcome;
  };
  struct Include {
    std::string id, name, type = "MICROSERVICES", product_id = "prd_Fresca", contract_id, group_id = "grp_100",
                                 asset_id;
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
    std::string moved_from;                        // shown instead of group_id while hide_move > 0
    int hide_move = 0;
  };

  // The account's contracts and groups (the caller holds mu_).
  const Contract* FindContract(const std::string& id) const;
  const Group* FindGroup(const std::string& id) const;
  bool GroupHasContract(const std::string& group, const std::string& contract) const;
  bool ContractHasProduct(const std::string& contract, const std::string& product) const;
  // The platform's refusal of a listing in a contract the account does not hold, or in a group
  // not of that contract (either with or without its prefix); none for one it holds.
  std::optional<testing::fakeplatform::Reply> RefusedListing(const std::string& contract,
                                                             const std::string& group) const;

  // A document a writer sent (an edge hostname's use cases), as the platform keeps it (fakeplatform::WithPlatformMembers).
  nlohmann::json Kept(nlohmann::json rules) const;
  const testing::fakeplatform::FakePlatform* platform_ = nullptr;

  void ServeAccount(testing::fakeplatform::FakePlatform& fp);
  void ServeCPCodes(testing::fakeplatform::FakePlatform& fp);
  void ServeProperties(testing::fakeplatform::FakePlatform& fp);
  void ServeCPCodeDetails(testing::fakeplatform::FakePlatform& fp);
  void ServeEdgeHostnames(testing::fakeplatform::FakePlatform& fp);
  void ServeChanges(testing::fakeplatform::FakePlatform& fp);
  void ServeDomains(testing::fakeplatform::FakePlatform& fp);

  nlohmann::json CPCodeJSON(const std::string& id, const CPCode& c) const;
  nlohmann::json DetailsJSON(const std::string& id, const CPCode& c) const;
  nlohmann::json PropertyEdgeHostnameJSON(const nlohmann::json& eh) const;
  nlohmann::json DomainJSON(const Key& k, const Domain& d, bool search) const;
  nlohmann::json ChangeJSON(int64_t id, const Change& c) const;
  void Finish(Change& c);
  std::string FindEdgeHostname(const std::string& zone, const std::string& record) const;

  Property* Find(const std::string& id);
  const Property* Find(const std::string& id) const;
  std::string VisibleGroup(Property& p);
  nlohmann::json PropertyJSON(const Property& p, const std::string& group) const;
  nlohmann::json VersionJSON(const Property& p, const Version& v) const;
  nlohmann::json RulesAnswer(const Property& p, const Version& v) const;
  nlohmann::json ActivationList(const Property& p) const;
  testing::fakeplatform::Reply ServeBucket(Property& p, const std::vector<std::string>& seg,
                                           const testing::fakeplatform::RecordedRequest& r,
                                           const nlohmann::json& common);
  testing::fakeplatform::Reply AccountHostnames(const testing::fakeplatform::RecordedRequest& r) const;
  // An ended hostname activation's additions and removals take effect on its network.
  void EndHostnameActivation(Property& p, Activation& a);
  // A new hostname activation `id` of the bucket, pending, that makes `changes` on `network`.
  Activation HostnameActivation(const Property& p, const std::string& id, const std::string& network,
                                const std::string& note, nlohmann::json emails, nlohmann::json changes);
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
  std::string AddIncludeLocked(const std::string& name, const std::string& type, const std::string& contract_id,
                               const std::string& group_id,
                               const std::string& product_id, const std::string& rule_format, int versions);
  testing::fakeplatform::Reply NewIncludeActivation(Include& inc, const nlohmann::json& body);
  std::string Stamp();
  std::string NewProperty(const std::string& name, const std::string& contract_id,
                          const std::string& group_id, const std::string& product_id,
                          const std::string& rule_format, bool bucket);

  mutable std::mutex mu_;  // guards the whole model
  std::vector<Contract> contracts_;
  std::vector<Group> groups_;
  std::map<std::string, Property> properties_;
  nlohmann::json rule_errors_ = nlohmann::json::array();
  int move_delay_ = 0;
  bool secure_by_default_ = true;
  int live_writes_ = 0;
  int moves_ = 0;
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
  std::map<std::string, CPCode> cp_codes_;
  std::map<std::string, nlohmann::json> edge_hostnames_;  // by "ehn_N"
  std::map<std::string, int> listing_left_;
  std::map<int64_t, Change> changes_;
  std::vector<nlohmann::json> patches_;
  std::map<Key, Domain> domains_;
  std::set<std::string> refused_;
  int64_t next_id_ = 1000;
  std::string made_in_contract_, made_in_group_;
  std::string failure_status_, failure_message_;
  int rename_reads_ = 0, listing_reads_ = 0, pending_reads_ = 0, propagation_404s_ = 0, propagation_left_ = 0;
  int searches_until_validated_ = 0;
  int max_page_size_ = 1000;
};

}  // namespace tivrak::provider::products::property::testsupport
