// A small stateful model of the cloud-certificate service on the fake platform: lineages with
// their generations (CSRs, uploaded certificates signed after a set number of reads) and the
// activations that move a generation onto staging or production.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "testing/fakeplatform/kit.h"

namespace tivrak::provider::products::cloudcertificates::testsupport {

class FakeAPI {
 public:
  explicit FakeAPI(testing::fakeplatform::FakePlatform& fp);

  // An uploaded certificate shows as signed after this many reads of its generation (0: at
  // once); negative: an upload is accepted but never processed, the generation stays as it was.
  void set_sign_after(int reads);
  // An activation is final after this many status reads (0: at once).
  void set_activate_after(int reads);
  // Every activation still running ends now, as the platform ends it; those started later end
  // after the reads set_activate_after gives them.
  void EndActivations();
  // Every accepted upload still processing shows as signed now.
  void EndSigning();
  // The status activations end in ("COMPLETE" by default).
  void set_final_status(std::string status);
  // Generation reads answered with an API error while set.
  void set_fail_generation_reads(bool on);
  // Activation answers name the other network while set.
  void set_wrong_network(bool on);
  // Renewals answer the lineage without its new head while set.
  void set_renew_without_head(bool on);
  // Lineage listings answered with an API error while set.
  void set_fail_listings(bool on);
  // What an accepted upload's answer reports of the certificates (`{"errors": [...], "notices":
  // [...], "warnings": [...]}`); empty lists by default.
  void set_upload_report(nlohmann::json report);

  // A lineage made outside Terraform, with a head generation in CSR_READY; returns its ID.
  int64_t AddLineage(const std::string& name, const std::vector<std::string>& key_types = {"RSA"});
  // The head goes live on the network at once, as an activation outside Terraform does; the
  // activation's ID.
  int64_t PromoteHead(int64_t lineage, const std::string& network = "PRODUCTION");
  // The IDs the next lineage, generation and activation get; each goes on counting from there.
  void NumberFrom(int64_t lineage, int64_t generation, int64_t activation);
  void SetGenerationStatus(int64_t lineage, int64_t generation, std::string status);
  // Renamed outside Terraform.
  void Rename(int64_t id, const std::string& name);
  void RemoveLineage(int64_t id);
  void RemoveActivation(int64_t id);
  bool HasLineage(int64_t id) const;
  std::string Name(int64_t id) const;
  std::optional<int64_t> Head(int64_t lineage) const;
  std::optional<int64_t> Staging(int64_t lineage) const;
  std::optional<int64_t> Production(int64_t lineage) const;
  std::optional<int64_t> Previous(int64_t lineage) const;
  bool HasGeneration(int64_t lineage, int64_t generation) const;
  // The generation's algorithms that carry a signed certificate, by key type.
  std::vector<std::string> Signed(int64_t lineage, int64_t generation) const;
  // The lineage's hostname bindings (alternating staging and production, every fifth without a
  // network) and its activity events (newest first; the oldest has the zero time).
  void SetHistory(int64_t lineage, int bindings, int events);
  // A new head generation, as a renewal makes; returns its ID.
  int64_t Renew(int64_t lineage);

 private:
  struct Algo {
    std::string key_type;
    int64_t id = 0;
    std::optional<std::string> pem, chain;
    int reads_left = 0;  // until the uploaded certificate shows
  };
  struct Gen {
    std::string status = "CSR_READY";
    std::vector<Algo> algos;
    bool promoted = false;
  };
  struct Lineage {
    std::string name, contract, geo, type, network, stack;
    int64_t group = 0;
    std::vector<std::pair<std::string, std::string>> specs;
    std::vector<std::string> sans;
    std::map<std::string, std::string> subject;
    std::map<int64_t, Gen> gens;
    std::optional<int64_t> head, production, previous, staging;
    int modified = 0;
    int bindings = 0, events = 0;
  };
  struct Activation {
    int64_t lineage = 0, generation = 0;
    std::string network, type, status;
    int reads_left = 0;
  };

  // The platform's rules (fake_api.cpp, at the top): the refusal of a request, or none.
  using Refusal = std::optional<testing::fakeplatform::Reply>;
  Refusal RefusedName(int64_t id, const std::string& name) const;
  static Refusal RefusedDelete(const Lineage& l);
  static Refusal RefusedRenewal(const Lineage& l, bool confirmed);
  static Refusal RefusedGenerationDelete(const Lineage& l, int64_t gid, bool acknowledged);
  static Refusal RefusedCompletion(const Lineage& l);
  static Refusal RefusedUpload(const Gen& g, const nlohmann::json& uploaded);
  static Refusal RefusedActivation(const Lineage& l, const std::string& kind, int64_t gid);
  static Refusal RefusedPromotion(const Lineage& l, int64_t gid);

  int64_t NewGeneration(Lineage& l, const std::vector<std::string>& key_types);
  std::string LineageJSON(int64_t id, const Lineage& l, bool expand) const;
  void Finish(int64_t id, Activation& a);

  mutable std::recursive_mutex mu_;
  std::map<int64_t, Lineage> lineages_;
  std::map<int64_t, Activation> activations_;
  int64_t next_lineage_ = 101, next_generation_ = 501, next_algo_ = 701, next_activation_ = 9001;
  int sign_after_ = 0, activate_after_ = 0;
  std::string final_status_ = "COMPLETE";
  bool fail_generation_reads_ = false, fail_listings_ = false, wrong_network_ = false, renew_without_head_ = false;
  nlohmann::json upload_report_ = {{"errors", nlohmann::json::array()}, {"notices", nlohmann::json::array()},
                                   {"warnings", nlohmann::json::array()}};
};

}  // namespace tivrak::provider::products::cloudcertificates::testsupport
