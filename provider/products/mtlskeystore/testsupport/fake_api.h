// A small stateful model of the mutual-TLS origin keystore on the fake platform: client
// certificates with numbered versions, signed by the platform or awaiting an uploaded signed
// certificate, deployed after a set number of version listings.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "testing/fakeplatform/kit.h"

namespace tivrak::provider::products::mtlskeystore::testsupport {

class FakeAPI {
 public:
  explicit FakeAPI(testing::fakeplatform::FakePlatform& fp);

  // A version becomes DEPLOYED after this many listings of its certificate's versions once it is
  // signed (0: at once); a negative count never deploys it.
  void set_deploy_after(int listings);
  // Every signed version still pending is deployed now.
  void DeployPending();
  // Rotations answered 500 once this many more have succeeded; negative for never.
  void FailRotationsAfter(int successes);
  // The version is used by `properties` properties and `environments` Zimbrel environments.
  void Associate(int64_t certificate, int64_t version, int properties, int environments);
  // A certificate made outside Terraform with one deployed version (under `id`, or the next the
  // platform gives); returns its ID.
  int64_t AddCertificate(const std::string& name, const std::string& signer, const std::string& subject,
                         std::optional<int64_t> id = std::nullopt);
  // Versions listed oldest first instead of newest first.
  void set_oldest_first(bool on);
  // A platform-signed certificate's listing holds every version without an alias and repeats the
  // current and the previous one under theirs, as a third-party one repeats its current version.
  void set_aliases_repeated(bool on);
  void AddCACertificate(const std::string& common_name, const std::string& status);

  // The version waits for deletion, as if deleted elsewhere.
  void MarkPendingDelete(int64_t certificate, int64_t version);
  void RemoveCertificate(int64_t id);
  bool HasCertificate(int64_t id) const;
  std::string Name(int64_t id) const;
  // The version numbers and statuses, oldest first.
  std::vector<std::pair<int64_t, std::string>> Versions(int64_t id) const;
  // Every version number ever deleted, in order.
  std::vector<int64_t> Deleted(int64_t id) const;

 private:
  struct Version {
    int64_t number = 0;
    std::string guid, status, created;
    int listings_left = 0;  // until DEPLOYED, once signed
    std::optional<std::string> certificate, trust_chain, csr;
    int properties = 0, environments = 0;
  };
  struct Certificate {
    std::string name, contract, geography, key_algorithm, network, signer, subject;
    int64_t group = 0;
    std::vector<std::string> emails;
    std::vector<Version> versions;
    std::vector<int64_t> deleted;
  };
  Version NewVersion(const Certificate& c, int64_t number) const;
  // The platform's rules (fake_api.cpp, at the top): the refusal of a request, or none.
  std::optional<testing::fakeplatform::Reply> RefusedName(const std::string& name, int64_t id) const;
  static std::optional<testing::fakeplatform::Reply> RefusedVersionDelete(const Version& v);

  mutable std::mutex mu_;
  testing::fakeplatform::Collection<Certificate> certs_{1001};
  std::vector<std::pair<std::string, std::string>> ca_;
  int deploy_after_ = 0;
  int rotations_left_ = -1;
  bool oldest_first_ = false;
  bool aliases_repeated_ = false;
};

}  // namespace tivrak::provider::products::mtlskeystore::testsupport
