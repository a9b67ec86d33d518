// A small stateful model of the access-application API on the fake platform, for end-to-end
// tests: connectors (created waiting for approval), certificates with their thin listing and
// deployment, and the read-only lists (applications, categories, identity providers with their
// directories, points of presence), each paged as the API pages them.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "testing/fakeplatform/kit.h"

namespace tivrak::provider::products::quinby::testsupport {

class FakeAPI {
 public:
  explicit FakeAPI(testing::fakeplatform::FakePlatform& fp);

  // ---- connectors ----
  struct Connector {
    std::string contract, name;
    std::optional<std::string> description;
    bool debug = false;
    int64_t package = 1;
    int64_t state = 1;  // created: waiting for approval
    std::vector<std::string> networks;
  };
  std::optional<Connector> GetConnector(const std::string& uuid_url) const;
  // Adds one outside Terraform; returns its uuid_url.
  std::string AddConnector(Connector c);
  void SetConnectorState(const std::string& uuid_url, int64_t state);
  void RemoveConnector(const std::string& uuid_url);
  int approvals() const { return approvals_.load(); }
  int connector_updates() const { return updates_.load(); }

  // ---- certificates ----
  struct Certificate {
    std::string contract, name, cert, private_key, password;
    // One minute later for each certificate made, unless given; no zone, as the platform writes it.
    std::string created_at;
    int64_t type = 6;
    bool associated = false;
    std::vector<std::string> app_names, idp_names;
  };
  std::optional<Certificate> GetCertificate(const std::string& uuid_url) const;
  std::string AddCertificate(Certificate c);
  void SetAssociated(const std::string& uuid_url, bool associated, std::vector<std::string> apps = {});
  void RemoveCertificate(const std::string& uuid_url);
  // Deployments answered 403 with the feature key.
  void set_deployment_disabled(bool on) { deployment_disabled_.store(on); }
  int deployments() const { return deployments_.load(); }
  int certificate_writes() const { return cert_writes_.load(); }

  // ---- applications (created, updated as a whole, deployed, revoked) ----
  // The record GET answers; nullopt when there is none.
  std::optional<nlohmann::json> GetApplication(const std::string& uuid_url) const;
  void RemoveApplication(const std::string& uuid_url);
  // Sets fields of the record as if changed outside Terraform (a JSON merge patch).
  void PatchApplication(const std::string& uuid_url, const nlohmann::json& patch);
  void AddBundle(const std::string& contract, const std::string& name, const std::string& uuid_url);
  // Deployments answered 400 (true), or with an empty command ID as when not ready.
  void set_app_deploy_failing(bool on) { app_deploy_failing_.store(on); }
  void set_app_deploy_not_ready(bool on) { app_deploy_not_ready_.store(on); }
  // Deletions of applications answered 500.
  void set_app_delete_failing(bool on) { app_delete_failing_.store(on); }
  int app_deploys() const { return app_deploys_.load(); }
  int app_revokes() const { return app_revokes_.load(); }
  int app_updates() const { return app_updates_.load(); }
  int agent_assigns() const { return agent_assigns_.load(); }
  int agent_unassigns() const { return agent_unassigns_.load(); }
  int qelt_calls() const { return qelt_calls_.load(); }
  // The QELT call answered 500.
  void set_qelt_failing(bool on) { qelt_failing_.store(on); }
  // The edge_authentication_enabled each update carried, in order.
  std::vector<std::string> edge_auth_puts() const {
    std::lock_guard lock(mu_);
    return edge_auth_puts_;
  }

  // ---- identity providers and access control of applications ----
  // What the platform holds for one application: "idps", "directories" and "groups" (its
  // memberships as listed), "service" (the access-control service) and "rules" (its rules).
  nlohmann::json Access(const std::string& app_uuid_url) const;
  // The access-control service's status as the platform words it ("on", "enabled", "off", ...).
  void SetServiceStatus(const std::string& app_uuid_url, const std::string& status);
  // A rule made outside Terraform; returns its uuid_url.
  std::string AddRule(const std::string& app_uuid_url, nlohmann::json rule);
  // Assigning this directory, or creating a rule of this name, is refused (400).
  void RefuseDirectory(const std::string& uuid_url);
  void RefuseRule(const std::string& name);
  // Applications made from now on have no access-control service.
  void set_without_access_service(bool on) { without_access_service_.store(on); }

  // ---- read-only lists ----
  // A contract the platform knows, with nothing in it; one that holds anything is known too. The
  // lists of a contract's applications, categories, bundles, identity providers and connectors
  // refuse a contract it does not know with 400.
  void AddContract(const std::string& contract);
  void AddApplication(const std::string& contract, const std::string& name, const std::string& uuid_url,
                      nlohmann::json cipher_suites = nlohmann::json::object());
  void AddCategory(const std::string& contract, const std::string& name, const std::string& uuid_url);
  void AddIDP(const std::string& contract, const std::string& name, const std::string& uuid_url);
  void AddDirectory(const std::string& idp_uuid_url, const std::string& name, const std::string& uuid_url,
                    std::vector<std::pair<std::string, std::string>> groups);
  void AddPop(nlohmann::json pop);
  // The identity provider is gone when its directories are asked for (404), though still listed.
  void DropIDPDirectories(const std::string& idp_uuid_url);

  // The limit every page reports; nullopt: the limit asked for.
  void set_reported_limit(std::optional<int64_t> limit);

 private:
  std::string NextID(const char* prefix);
  // The creation time of the next certificate made (mu_ held).
  std::string Stamped();
  nlohmann::json Page(const std::vector<nlohmann::json>& all, const std::string& raw_query) const;
  nlohmann::json ConnectorJSON(const std::string& id, const Connector& c) const;
  // An application's assigned connector as the platform answers it: under the connector's name as
  // it is now, a rename included.
  nlohmann::json AssignedAgent(const nlohmann::json& assigned) const;
  nlohmann::json CertificateJSON(const std::string& id, const Certificate& c) const;
  void HandleAccess(testing::fakeplatform::FakePlatform& fp);
  // Whether the platform knows the contract (mu_ held).
  bool Knows(const std::string& contract) const;
  // The application's entry, or null when there is none made here.
  nlohmann::json* App(const std::string& id);
  // The directory and the group of any identity provider with that uuid_url.
  const nlohmann::json* FindDirectory(const std::string& uuid_url) const;
  std::pair<const nlohmann::json*, const nlohmann::json*> FindGroup(const std::string& uuid_url) const;

  mutable std::mutex mu_;
  testing::fakeplatform::Collection<Connector, std::string> connectors_;
  testing::fakeplatform::Collection<Certificate, std::string> certificates_;
  int64_t next_id_ = 1;
  int64_t certificates_made_ = 0;
  std::map<std::string, std::vector<nlohmann::json>> apps_by_contract_, categories_, idps_;
  std::set<std::string> contracts_;  // known without anything in them
  std::map<std::string, nlohmann::json> apps_;  // by uuid_url, with their contract
  std::map<std::string, std::vector<nlohmann::json>> directories_;
  std::map<std::string, std::vector<nlohmann::json>> bundles_;  // by contract  // by identity provider
  std::vector<nlohmann::json> pops_;
  std::optional<int64_t> reported_limit_;
  std::atomic<int> approvals_{0}, updates_{0}, deployments_{0}, cert_writes_{0};
  std::atomic<bool> deployment_disabled_{false};
  std::atomic<int> app_deploys_{0}, app_revokes_{0}, app_updates_{0}, agent_assigns_{0}, agent_unassigns_{0};
  std::atomic<bool> app_deploy_failing_{false}, app_deploy_not_ready_{false}, without_access_service_{false};
  std::atomic<bool> app_delete_failing_{false};
  std::atomic<int> qelt_calls_{0};
  std::atomic<bool> qelt_failing_{false};
  std::vector<std::string> edge_auth_puts_;
  std::map<std::string, std::vector<nlohmann::json>> rules_;  // by service
  std::set<std::string> refused_directories_, refused_rules_;
};

}  // namespace tivrak::provider::products::quinby::testsupport
