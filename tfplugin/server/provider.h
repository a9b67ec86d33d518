// The internal protocol-6 server interface. Both provider styles, the multiplexer and the test
// driver speak it; the gRPC adapter (grpc_adapter.h) turns it into tfplugin6.Provider.
//
// Plain data only: values are decoded `value::Value`s (the adapter decodes and encodes msgpack with
// the implied types of the schemas GetProviderSchema returned), bytes are std::string. Fields are
// named as in the protocol; `private` is a C++ keyword and is spelled `private_`.
//
// Every method may be called from many threads at once. The Context of a call ends when Terraform
// cancels the call or sends StopProvider.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/context.h"
#include "tfplugin/value/path.h"
#include "tfplugin/value/schema.h"
#include "tfplugin/value/value.h"

namespace tivrak::tfplugin::server {

using Diagnostics = value::Diagnostics;

struct ServerCapabilities {
  bool plan_destroy = false;
  bool get_provider_schema_optional = false;
  bool move_resource_state = false;
  bool generate_resource_config = false;
  bool operator==(const ServerCapabilities&) const = default;
};

// What Terraform announces it can handle; passed through unchanged.
struct ClientCapabilities {
  bool deferral_allowed = false;
  bool write_only_attributes_allowed = false;
  bool operator==(const ClientCapabilities&) const = default;
};

enum class DeferredReason { kUnknown = 0, kResourceConfigUnknown = 1, kProviderConfigUnknown = 2, kAbsentPrereq = 3 };

struct Deferred {
  DeferredReason reason = DeferredReason::kUnknown;
};

// Stored state in the schema version that wrote it; not decoded by the adapter.
struct RawState {
  std::string json;
  std::map<std::string, std::string> flatmap;
};

// ---- schema and metadata ----

struct GetMetadataRequest {};
struct GetMetadataResponse {
  ServerCapabilities server_capabilities;
  Diagnostics diagnostics;
  std::vector<std::string> data_sources;  // type names
  std::vector<std::string> resources;
  std::vector<std::string> actions;
};

struct GetProviderSchemaRequest {};
struct GetProviderSchemaResponse {
  value::Schema provider;
  std::map<std::string, value::Schema> resource_schemas;
  std::map<std::string, value::Schema> data_source_schemas;
  Diagnostics diagnostics;
  std::optional<value::Schema> provider_meta;  // absent when the provider declares none
  ServerCapabilities server_capabilities;
  std::map<std::string, value::Schema> action_schemas;
};

// ---- provider ----

struct ValidateProviderConfigRequest {
  value::Value config;
};
struct ValidateProviderConfigResponse {
  Diagnostics diagnostics;
};

struct ConfigureProviderRequest {
  std::string terraform_version;
  value::Value config;
  ClientCapabilities client_capabilities;
};
struct ConfigureProviderResponse {
  Diagnostics diagnostics;
};

struct StopProviderRequest {};
struct StopProviderResponse {
  std::string error;  // non-empty = stop failed (the proto spells it "Error")
};

// ---- managed resources ----

struct ValidateResourceConfigRequest {
  std::string type_name;
  value::Value config;
  ClientCapabilities client_capabilities;
};
struct ValidateResourceConfigResponse {
  Diagnostics diagnostics;
};

struct UpgradeResourceStateRequest {
  std::string type_name;
  int64_t version = 0;
  RawState raw_state;
};
struct UpgradeResourceStateResponse {
  value::Value upgraded_state;  // in the current schema, wholly known
  Diagnostics diagnostics;
};

struct ReadResourceRequest {
  std::string type_name;
  value::Value current_state;
  std::string private_;
  value::Value provider_meta;  // null when the provider has no provider_meta schema
  ClientCapabilities client_capabilities;
};
struct ReadResourceResponse {
  value::Value new_state;  // null = the object is gone
  Diagnostics diagnostics;
  std::string private_;
  std::optional<Deferred> deferred;
};

struct PlanResourceChangeRequest {
  std::string type_name;
  value::Value prior_state;         // null on create
  value::Value proposed_new_state;  // null on destroy
  value::Value config;              // null on destroy
  std::string prior_private;
  value::Value provider_meta;
  ClientCapabilities client_capabilities;
};
struct PlanResourceChangeResponse {
  value::Value planned_state;
  std::vector<value::AttributePath> requires_replace;
  std::string planned_private;
  Diagnostics diagnostics;
  bool legacy_type_system = false;
  std::optional<Deferred> deferred;
};

struct ApplyResourceChangeRequest {
  std::string type_name;
  value::Value prior_state;    // null on create
  value::Value planned_state;  // null = delete
  value::Value config;         // null on delete
  std::string planned_private;
  value::Value provider_meta;
};
struct ApplyResourceChangeResponse {
  value::Value new_state;
  std::string private_;
  Diagnostics diagnostics;
  bool legacy_type_system = false;
};

struct ImportResourceStateRequest {
  std::string type_name;
  std::string id;
  ClientCapabilities client_capabilities;
};
struct ImportedResource {
  std::string type_name;  // the adapter encodes `state` with this type's schema
  value::Value state;
  std::string private_;
};
struct ImportResourceStateResponse {
  std::vector<ImportedResource> imported_resources;
  Diagnostics diagnostics;
  std::optional<Deferred> deferred;
};

// ---- data sources ----

struct ValidateDataResourceConfigRequest {
  std::string type_name;
  value::Value config;
};
struct ValidateDataResourceConfigResponse {
  Diagnostics diagnostics;
};

struct ReadDataSourceRequest {
  std::string type_name;
  value::Value config;
  value::Value provider_meta;
  ClientCapabilities client_capabilities;
};
struct ReadDataSourceResponse {
  value::Value state;
  Diagnostics diagnostics;
  std::optional<Deferred> deferred;
};

// ---- actions ----

struct ValidateActionConfigRequest {
  std::string type_name;
  value::Value config;
};
struct ValidateActionConfigResponse {
  Diagnostics diagnostics;
};

struct PlanActionRequest {
  std::string action_type;
  value::Value config;  // may hold unknowns
  ClientCapabilities client_capabilities;
};
struct PlanActionResponse {
  Diagnostics diagnostics;
  std::optional<Deferred> deferred;
};

struct InvokeActionRequest {
  std::string action_type;
  value::Value config;  // wholly known
  ClientCapabilities client_capabilities;
};
struct InvokeActionProgress {
  std::string message;
};
// The Completed event: sent by the adapter after the method returns.
struct InvokeActionResponse {
  Diagnostics diagnostics;
};
// Sends one Progress event to Terraform at once. Safe to call from the method's own thread only.
using InvokeActionProgressFn = std::function<void(const InvokeActionProgress&)>;

// ---- the interface ----

// Defaults answer with an error diagnostic saying the call is not supported, so a small test
// provider overrides only what it serves. GetMetadata's default derives from GetProviderSchema.
class ProviderServer {
 public:
  virtual ~ProviderServer() = default;

  virtual GetMetadataResponse GetMetadata(const Context& ctx, const GetMetadataRequest& req);
  virtual GetProviderSchemaResponse GetProviderSchema(const Context& ctx, const GetProviderSchemaRequest& req) = 0;

  virtual ValidateProviderConfigResponse ValidateProviderConfig(const Context& ctx,
                                                                const ValidateProviderConfigRequest& req);
  virtual ConfigureProviderResponse ConfigureProvider(const Context& ctx, const ConfigureProviderRequest& req);
  // Called after the adapter has cancelled the Context of every running call.
  virtual StopProviderResponse StopProvider(const Context& ctx, const StopProviderRequest& req);

  virtual ValidateResourceConfigResponse ValidateResourceConfig(const Context& ctx,
                                                                const ValidateResourceConfigRequest& req);
  virtual ValidateDataResourceConfigResponse ValidateDataResourceConfig(
      const Context& ctx, const ValidateDataResourceConfigRequest& req);
  virtual UpgradeResourceStateResponse UpgradeResourceState(const Context& ctx,
                                                            const UpgradeResourceStateRequest& req);
  virtual ReadResourceResponse ReadResource(const Context& ctx, const ReadResourceRequest& req);
  virtual PlanResourceChangeResponse PlanResourceChange(const Context& ctx, const PlanResourceChangeRequest& req);
  virtual ApplyResourceChangeResponse ApplyResourceChange(const Context& ctx,
                                                          const ApplyResourceChangeRequest& req);
  virtual ImportResourceStateResponse ImportResourceState(const Context& ctx,
                                                          const ImportResourceStateRequest& req);
  virtual ReadDataSourceResponse ReadDataSource(const Context& ctx, const ReadDataSourceRequest& req);

  virtual ValidateActionConfigResponse ValidateActionConfig(const Context& ctx,
                                                            const ValidateActionConfigRequest& req);
  virtual PlanActionResponse PlanAction(const Context& ctx, const PlanActionRequest& req);
  virtual InvokeActionResponse InvokeAction(const Context& ctx, const InvokeActionRequest& req,
                                            const InvokeActionProgressFn& progress);
};

// The error diagnostic the defaults return: summary "Unsupported provider call", detail naming `rpc`.
value::Diagnostic UnsupportedCall(const std::string& rpc);

}  // namespace tivrak::tfplugin::server
