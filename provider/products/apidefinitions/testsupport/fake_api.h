// A small stateful model of the two API-definitions APIs on the fake platform: endpoints with
// numbered versions (documents, resource operations, a lock once activated), activations that
// finish at the next read, and the account-wide search. Tests change it "outside Terraform".
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "testing/fakeplatform/kit.h"

namespace tivrak::provider::products::apidefinitions::testsupport {

class FakeAPI {
 public:
  explicit FakeAPI(testing::fakeplatform::FakePlatform& fp);

  struct NetworkState {
    std::optional<int64_t> version;
    std::optional<std::string> status;
  };

  // An API registered outside Terraform with one version holding `document`; its ID.
  int64_t AddAPI(const nlohmann::ordered_json& document, const std::string& contract, int64_t group);
  void RemoveAPI(int64_t id);
  bool HasAPI(int64_t id) const;
  bool Hidden(int64_t id) const;
  // The numbers of the API's versions, ascending.
  std::vector<int64_t> Versions(int64_t id) const;
  nlohmann::ordered_json Document(int64_t id, int64_t version) const;
  nlohmann::ordered_json Operations(int64_t id, int64_t version) const;
  void SetOperations(int64_t id, int64_t version, nlohmann::ordered_json operations);
  bool Locked(int64_t id, int64_t version) const;
  NetworkState Network(int64_t id, const std::string& network) const;
  // Activates a version as another tool would: active at once, the version locked.
  void ActivateOutside(int64_t id, const std::string& network, int64_t version);
  // Takes the network's version off as another tool would: deactivated at once.
  void DeactivateOutside(int64_t id, const std::string& network);
  // The network reports the activation of `version` as failed.
  void FailOnNetwork(int64_t id, const std::string& network, int64_t version);

  // The next `n` activation and deactivation starts are answered with `status`.
  void FailStarts(int n, int status);
  // Starts stay pending however often the endpoint is read.
  void HoldActivations(bool on);
  // The alerts the next verifications answer.
  void SetAlerts(nlohmann::json alerts);
  // The answer of the account-wide search in place of what the account holds (every endpoint,
  // the resources of its newest version and their operations), and how often it was asked.
  void SetSearch(nlohmann::json answer);
  int SearchCount() const;
  // The body of the last import.
  std::string LastImport() const;
  // What the next imports answer, in place of a document made of the file without problems.
  void SetImportAnswer(nlohmann::json answer);

 private:
  struct Version {
    nlohmann::ordered_json document;  // the API document, without contract, group and ID
    nlohmann::ordered_json operations = nlohmann::ordered_json::object();
    bool locked = false;
    int64_t lock_version = 1;
  };
  struct API {
    std::string contract;
    int64_t group = 0;
    bool hidden = false;
    std::map<int64_t, Version> versions;
    NetworkState staging, production;
  };
  NetworkState& StateOf(API& a, const std::string& network);
  nlohmann::ordered_json DocumentAnswer(int64_t id, const API& a, int64_t version) const;
  nlohmann::json EndpointAnswer(int64_t id, API& a);
  nlohmann::json SearchAnswer() const;

  mutable std::mutex mu_;
  testing::fakeplatform::Collection<API> apis_{1001};
  bool hold_ = false;
  int fail_starts_ = 0;
  int fail_status_ = 0;
  nlohmann::json alerts_ = nlohmann::json::array();
  std::optional<nlohmann::json> search_;
  int searches_ = 0;
  std::string last_import_;
  std::string import_answer_ = R"({"problems":[],"api":{"name":"imported","hostnames":["file.example.com"],)"
                               R"("basePath":"/pets","resources":{"/pets":{"name":"pets"}}}})";
};

}  // namespace tivrak::provider::products::apidefinitions::testsupport
