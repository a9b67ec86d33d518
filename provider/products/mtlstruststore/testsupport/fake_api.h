// A small stateful model of the mutual-TLS edge truststore on the fake platform: CA sets with
// numbered versions of certificates, activations that stay IN_PROGRESS for a set number of status
// reads, hostname links that refuse deactivations, and deletions that finish after a few status
// reads.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "testing/fakeplatform/kit.h"

namespace tivrak::provider::products::mtlstruststore::testsupport {

class FakeAPI {
 public:
  explicit FakeAPI(testing::fakeplatform::FakePlatform& fp);

  // An activation or deactivation completes on this status read (1: the first).
  void set_activation_reads(int reads);
  // Every activation and deactivation in progress completes now.
  void EndActivations();
  // A deletion completes on this status read.
  void set_deletion_reads(int reads);
  // Hostnames use the CA set: the next `refusals` deactivations are refused for it.
  void LinkHostnames(const std::string& id, int refusals);
  // An enrollment with this common name uses the CA set.
  void AddEnrollment(const std::string& id, int64_t enrollment, const std::string& cn);

  // Activated on the network outside Terraform, completed at once; the activation's ID.
  int64_t ActivateOutside(const std::string& id, int64_t version, const std::string& network);
  // What is active on the network deactivated outside Terraform, completed at once; `running`, a
  // deactivation that completes as one the plug-in started does (set_activation_reads).
  void DeactivateOutside(const std::string& id, const std::string& network, bool running = false);
  // The ID the next activation gets; each goes on counting from there.
  void NumberActivationsFrom(int64_t id);
  // A CA set made outside Terraform with one version of these certificates; returns its ID.
  std::string AddCASet(const std::string& name, const std::vector<std::string>& pems);
  void Remove(const std::string& id);
  // Deleted outside Terraform: the CA set stays readable in `status` (DELETING or DELETED).
  void DeleteOutside(const std::string& id, const std::string& status);
  bool Has(const std::string& id) const;
  int64_t LatestVersion(const std::string& id) const;
  std::optional<int64_t> ActiveOn(const std::string& id, const std::string& network) const;
  // The certificate texts of a version.
  std::vector<std::string> Certificates(const std::string& id, int64_t version) const;

 private:
  struct Cert {
    std::string pem;
    std::optional<std::string> description;
  };
  struct Version {
    int64_t number = 0;
    std::optional<std::string> description;
    bool sha1 = false;
    std::vector<Cert> certs;
    std::optional<std::string> modified;  // the date of its last update
  };
  struct Activation {
    int64_t id = 0, version = 0;
    std::string network, type, status;
    int reads_left = 0;
  };
  struct CASet {
    std::string name;
    std::optional<std::string> description;
    std::string status = "NOT_DELETED";
    std::vector<Version> versions;
    std::optional<int64_t> staging, production;
    std::vector<Activation> activations;  // newest first
    int detach_refusals = 0;
    int deletion_reads = 0;
    std::vector<std::pair<int64_t, std::string>> enrollments;
  };

  // The activation is complete, and what it activates or deactivates is so on its network.
  static void Complete(CASet& s, Activation& a);

  // The platform's rules (fake_api.cpp, at the top): the refusal of a request, or none.
  static constexpr size_t kVersionLimit = 100;
  std::optional<testing::fakeplatform::Reply> RefusedName(const std::string& name) const;
  static std::optional<testing::fakeplatform::Reply> RefusedDelete(const CASet& s);
  static std::optional<testing::fakeplatform::Reply> RefusedVersion(const CASet& s);
  static std::optional<testing::fakeplatform::Reply> RefusedCertificates(const std::vector<Cert>& certs);
  static std::optional<testing::fakeplatform::Reply> RefusedUpdate(const CASet& s, int64_t version);
  static std::optional<testing::fakeplatform::Reply> RefusedActivation(CASet& s, const std::string& type,
                                                                       int64_t version,
                                                                       const std::string& network);

  mutable std::mutex mu_;
  testing::fakeplatform::Collection<CASet, std::string> sets_{1001};
  int64_t next_activation_ = 501;
  int activation_reads_ = 1;
  int deletion_reads_ = 1;
};

}  // namespace tivrak::provider::products::mtlstruststore::testsupport
