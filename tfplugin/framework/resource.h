// The interfaces product code implements: resources, data sources, actions and the provider.
// The framework makes a fresh instance from its factory for every call and configures it first,
// so instances keep no state between calls and need no locks of their own.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/context.h"
#include "tfplugin/framework/private_state.h"
#include "tfplugin/framework/schema.h"
#include "tfplugin/framework/snapshot.h"
#include "tfplugin/framework/validators.h"
#include "tfplugin/value/import_id.h"
#include "tfplugin/value/destroys.h"
#include "tfplugin/value/import_stores.h"
#include "tfplugin/value/nothing_matches.h"
#include "tfplugin/value/rules.h"
#include "tfplugin/value/stated.h"

namespace tivrak::tfplugin::framework {

struct MetadataRequest {
  std::string provider_type_name{};  // "tivrak"
};
struct MetadataResponse {
  std::string type_name{};
};

struct SchemaResponse {
  framework::Schema schema{};
  Diagnostics diagnostics{};
};

// `provider_data` is empty until the provider has been configured (validation runs earlier).
struct ConfigureRequest {
  std::any provider_data{};
};
struct ConfigureResponse {
  Diagnostics diagnostics{};
};

struct ValidateConfigRequest {
  Config config{};
};
struct ValidateConfigResponse {
  Diagnostics diagnostics{};
};

// ---- managed resources ----

struct CreateRequest {
  Config config{};
  Plan plan{};
};
// `state` starts null; attributes set before an error are saved and the object is tainted.
struct CreateResponse {
  State state{};
  PrivateState private_state{};  // starts as the planned private state
  Diagnostics diagnostics{};
};

struct ReadRequest {
  State state{};
  PrivateState private_state{};
};
// `state` starts as the prior state; RemoveResource() says the object is gone.
struct ReadResponse {
  State state{};
  PrivateState private_state{};  // starts as the prior private state
  Diagnostics diagnostics{};
};

struct UpdateRequest {
  Config config{};
  Plan plan{};
  State state{};  // prior
  PrivateState private_state{};
};
// `state` starts as the plan.
struct UpdateResponse {
  State state{};
  PrivateState private_state{};
  Diagnostics diagnostics{};
};

struct DeleteRequest {
  State state{};
  PrivateState private_state{};
};
// Without errors the framework removes the resource; with errors `state` (the prior) is kept.
struct DeleteResponse {
  State state{};
  PrivateState private_state{};
  Diagnostics diagnostics{};
};

// On destroy `plan` and `config` are null.
struct ModifyPlanRequest {
  Config config{};
  Plan plan{};
  State state{};
  PrivateState private_state{};
};
struct ModifyPlanResponse {
  Plan plan{};
  std::vector<AttributePath> requires_replace{};  // starts with the attribute modifiers' paths
  PrivateState private_state{};
  Diagnostics diagnostics{};
};

struct ImportStateRequest {
  std::string id{};
};
// `state` starts null; set only the attributes the ID gives, Terraform reads the rest.
struct ImportStateResponse {
  State state{};
  PrivateState private_state{};
  Diagnostics diagnostics{};
};

class Resource {
 public:
  virtual ~Resource() = default;
  virtual void Metadata(const Context& ctx, const MetadataRequest& req, MetadataResponse* resp) = 0;
  virtual void Schema(const Context& ctx, SchemaResponse* resp) = 0;
  virtual void Configure(const Context& ctx, const ConfigureRequest& req, ConfigureResponse* resp);

  virtual void Create(const Context& ctx, const CreateRequest& req, CreateResponse* resp) = 0;
  virtual void Read(const Context& ctx, const ReadRequest& req, ReadResponse* resp) = 0;
  virtual void Update(const Context& ctx, const UpdateRequest& req, UpdateResponse* resp) = 0;
  virtual void Delete(const Context& ctx, const DeleteRequest& req, DeleteResponse* resp) = 0;

  // Runs last in planning, after defaults and attribute modifiers, on destroy plans too.
  virtual void ModifyPlan(const Context& ctx, const ModifyPlanRequest& req, ModifyPlanResponse* resp);
  // The default refuses import.
  virtual void ImportState(const Context& ctx, const ImportStateRequest& req, ImportStateResponse* resp);
  virtual void ValidateConfig(const Context& ctx, const ValidateConfigRequest& req, ValidateConfigResponse* resp);
  virtual std::vector<ConfigValidatorPtr> ConfigValidators(const Context& ctx);
  // What the type holds a configuration to beyond its attributes' own checks: the provider checks
  // each rule at its step (validate, after ModifyPlan, before Create or Update) and the reference
  // page states it. Not served.
  virtual value::Rules Rules() const { return {}; }
  // What an import stores that a configuration must match; not served.
  virtual value::ImportStores ImportStoresAnswer() const { return {}; }
  // What the import ID is made of (nothing declared: the `id` attribute); not served.
  virtual value::ImportID ImportIDAnswer() const { return {}; }
  // What the type's steps do beyond refusing configuration, for its page; not served.
  virtual std::vector<value::Stated> StatedAnswer() const { return {}; }
  // What a destroy does on the platform, for its page; not served.
  virtual value::Destroys DestroysAnswer() const { return {}; }
};

// ---- data sources ----

struct DataSourceReadRequest {
  Config config{};
};
// `state` starts as the configuration.
struct DataSourceReadResponse {
  State state{};
  Diagnostics diagnostics{};
};

class DataSource {
 public:
  virtual ~DataSource() = default;
  virtual void Metadata(const Context& ctx, const MetadataRequest& req, MetadataResponse* resp) = 0;
  virtual void Schema(const Context& ctx, SchemaResponse* resp) = 0;
  virtual void Configure(const Context& ctx, const ConfigureRequest& req, ConfigureResponse* resp);
  virtual void Read(const Context& ctx, const DataSourceReadRequest& req, DataSourceReadResponse* resp) = 0;
  virtual void ValidateConfig(const Context& ctx, const ValidateConfigRequest& req, ValidateConfigResponse* resp);
  virtual std::vector<ConfigValidatorPtr> ConfigValidators(const Context& ctx);
  // The read's answer when nothing matches; not served.
  virtual value::NothingMatches NothingMatchesAnswer() const { return {}; }
  // Rules of the validate step, as for resources; not served.
  virtual value::Rules Rules() const { return {}; }
  // What the read does beyond refusing configuration, for its page; not served.
  virtual std::vector<value::Stated> StatedAnswer() const { return {}; }
};

// ---- actions ----

struct InvokeRequest {
  Config config{};
};
struct InvokeResponse {
  // Shows a progress message to the user at once.
  std::function<void(const std::string& message)> send_progress;
  Diagnostics diagnostics{};
};

class Action {
 public:
  virtual ~Action() = default;
  virtual void Metadata(const Context& ctx, const MetadataRequest& req, MetadataResponse* resp) = 0;
  virtual void Schema(const Context& ctx, SchemaResponse* resp) = 0;
  virtual void Configure(const Context& ctx, const ConfigureRequest& req, ConfigureResponse* resp);
  virtual void Invoke(const Context& ctx, const InvokeRequest& req, InvokeResponse* resp) = 0;
  virtual void ValidateConfig(const Context& ctx, const ValidateConfigRequest& req, ValidateConfigResponse* resp);
  virtual std::vector<ConfigValidatorPtr> ConfigValidators(const Context& ctx);
};

using ResourceFactory = std::function<std::unique_ptr<Resource>()>;
using DataSourceFactory = std::function<std::unique_ptr<DataSource>()>;
using ActionFactory = std::function<std::unique_ptr<Action>()>;

// ---- the provider ----

struct ProviderMetadataResponse {
  std::string type_name{};
  std::string version{};
};

struct ProviderConfigureRequest {
  Config config{};
  std::string terraform_version{};
};
// The data handed to every resource, data source and action configured afterwards.
struct ProviderConfigureResponse {
  Diagnostics diagnostics{};
  std::any resource_data{};
  std::any data_source_data{};
  std::any action_data{};
  // What a resource is configured with for a write rehearsed while it is planned and before it is
  // applied (base/rehearsal.h); where it is empty, nothing is rehearsed.
  std::any rehearsal_data{};
};

class ProviderDefinition {
 public:
  virtual ~ProviderDefinition() = default;
  virtual void Metadata(const Context& ctx, ProviderMetadataResponse* resp) = 0;
  virtual void Schema(const Context& ctx, SchemaResponse* resp) = 0;
  virtual void Configure(const Context& ctx, const ProviderConfigureRequest& req, ProviderConfigureResponse* resp) = 0;
  virtual void ValidateConfig(const Context& ctx, const ValidateConfigRequest& req, ValidateConfigResponse* resp);
  virtual std::vector<ConfigValidatorPtr> ConfigValidators(const Context& ctx);
  virtual std::vector<ResourceFactory> Resources(const Context& ctx) = 0;
  virtual std::vector<DataSourceFactory> DataSources(const Context& ctx) = 0;
  virtual std::vector<ActionFactory> Actions(const Context& ctx);
};

}  // namespace tivrak::tfplugin::framework
