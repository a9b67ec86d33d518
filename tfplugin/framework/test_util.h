// Test doubles: a provider and resources whose behaviour tests set with functions.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tfplugin/framework/provider.h"

namespace tivrak::tfplugin::framework::testing {

// Each operation passes its call to the function field of the matching name. An unset field leaves
// the response as the caller handed it over, except in Create and ImportState, which have a
// default. The provider serves copies of this struct, and copying a std::function copies what its
// lambda captured by value, so a test that counts calls or keeps data must capture a reference or
// a shared pointer.
struct FuncResource : Resource {
  std::string type_name = "test_thing";
  // Written with its namespace because the Schema method below hides the type's name inside this
  // struct.
  framework::Schema schema;
  std::function<void(const Context&, const CreateRequest&, CreateResponse*)> create;
  std::function<void(const Context&, const ReadRequest&, ReadResponse*)> read;
  std::function<void(const Context&, const UpdateRequest&, UpdateResponse*)> update;
  std::function<void(const Context&, const DeleteRequest&, DeleteResponse*)> del;
  std::function<void(const Context&, const ModifyPlanRequest&, ModifyPlanResponse*)> modify_plan;
  std::function<void(const Context&, const ImportStateRequest&, ImportStateResponse*)> import;
  std::function<void(const Context&, const ValidateConfigRequest&, ValidateConfigResponse*)> validate;
  std::function<void(const Context&, const ConfigureRequest&, ConfigureResponse*)> configure;
  std::vector<ConfigValidatorPtr> config_validators;

  // The name goes out whole; the request is not used, so no provider name is put in front.
  void Metadata(const Context&, const MetadataRequest&, MetadataResponse* resp) override { resp->type_name = type_name; }
  void Schema(const Context&, SchemaResponse* resp) override { resp->schema = schema; }
  void Configure(const Context& ctx, const ConfigureRequest& req, ConfigureResponse* resp) override {
    if (configure) configure(ctx, req, resp);
  }
  void Create(const Context& ctx, const CreateRequest& req, CreateResponse* resp) override {
    if (create) {
      create(ctx, req, resp);
    } else {
      // The plan becomes the state as it stands. Values still unknown in the plan stay unknown, so
      // a test with such attributes sets create and fills them in.
      resp->state.SetRaw(req.plan.Raw());
    }
  }
  void Read(const Context& ctx, const ReadRequest& req, ReadResponse* resp) override {
    if (read) read(ctx, req, resp);
  }
  // No plan is copied here, unlike in Create: without update the response state stays what the
  // caller put there.
  void Update(const Context& ctx, const UpdateRequest& req, UpdateResponse* resp) override {
    if (update) update(ctx, req, resp);
  }
  void Delete(const Context& ctx, const DeleteRequest& req, DeleteResponse* resp) override {
    if (del) del(ctx, req, resp);
  }
  void ModifyPlan(const Context& ctx, const ModifyPlanRequest& req, ModifyPlanResponse* resp) override {
    if (modify_plan) modify_plan(ctx, req, resp);
  }
  void ImportState(const Context& ctx, const ImportStateRequest& req, ImportStateResponse* resp) override {
    if (import) {
      import(ctx, req, resp);
    } else {
      // The qualified name runs the base class version; a plain ImportState call would come back
      // to this override without end.
      Resource::ImportState(ctx, req, resp);
    }
  }
  void ValidateConfig(const Context& ctx, const ValidateConfigRequest& req, ValidateConfigResponse* resp) override {
    if (validate) validate(ctx, req, resp);
  }
  std::vector<ConfigValidatorPtr> ConfigValidators(const Context&) override { return config_validators; }
};

// Works like FuncResource, with the same rule for captured data, but no method has a default
// result: without read the response is left alone.
struct FuncDataSource : DataSource {
  std::string type_name = "test_lookup";
  framework::Schema schema;
  std::function<void(const Context&, const DataSourceReadRequest&, DataSourceReadResponse*)> read;
  std::function<void(const Context&, const ValidateConfigRequest&, ValidateConfigResponse*)> validate;
  std::vector<ConfigValidatorPtr> config_validators;

  void ValidateConfig(const Context& ctx, const ValidateConfigRequest& req, ValidateConfigResponse* resp) override {
    if (validate) validate(ctx, req, resp);
  }
  std::vector<ConfigValidatorPtr> ConfigValidators(const Context&) override { return config_validators; }

  void Metadata(const Context&, const MetadataRequest&, MetadataResponse* resp) override { resp->type_name = type_name; }
  void Schema(const Context&, SchemaResponse* resp) override { resp->schema = schema; }
  void Read(const Context& ctx, const DataSourceReadRequest& req, DataSourceReadResponse* resp) override {
    if (read) read(ctx, req, resp);
  }
};

// Without invoke the response gets nothing from this action, neither a result nor a diagnostic.
struct FuncAction : Action {
  std::string type_name = "test_poke";
  framework::Schema schema;
  std::function<void(const Context&, const InvokeRequest&, InvokeResponse*)> invoke;
  std::any configured_with;

  void Metadata(const Context&, const MetadataRequest&, MetadataResponse* resp) override { resp->type_name = type_name; }
  void Schema(const Context&, SchemaResponse* resp) override { resp->schema = schema; }
  void Invoke(const Context& ctx, const InvokeRequest& req, InvokeResponse* resp) override {
    if (invoke) invoke(ctx, req, resp);
  }
};

// Serves copies of the given prototypes; each call gets a fresh copy, as in production.
struct FuncProvider : ProviderDefinition {
  framework::Schema schema;
  // The prototypes are read when Resources, DataSources or Actions is called; changing a vector
  // afterwards does not reach factories already handed out.
  std::vector<FuncResource> resources;
  std::vector<FuncDataSource> data_sources;
  std::vector<FuncAction> actions;
  std::function<void(const Context&, const ProviderConfigureRequest&, ProviderConfigureResponse*)> configure;

  void Metadata(const Context&, ProviderMetadataResponse* resp) override {
    // The default type names above, such as test_thing, start with this name.
    resp->type_name = "test";
    resp->version = "1.0.0";
  }
  void Schema(const Context&, SchemaResponse* resp) override { resp->schema = schema; }
  void Configure(const Context& ctx, const ProviderConfigureRequest& req, ProviderConfigureResponse* resp) override {
    if (configure) configure(ctx, req, resp);
  }
  std::vector<ResourceFactory> Resources(const Context&) override {
    std::vector<ResourceFactory> out;
    // Capturing r by value gives the factory its own prototype, which does not depend on the
    // vector or the provider staying alive. Each call copies it again, so fields changed on one
    // instance do not show up in the next.
    for (const FuncResource& r : resources) out.push_back([r] { return std::make_unique<FuncResource>(r); });
    return out;
  }
  std::vector<DataSourceFactory> DataSources(const Context&) override {
    std::vector<DataSourceFactory> out;
    for (const FuncDataSource& d : data_sources) out.push_back([d] { return std::make_unique<FuncDataSource>(d); });
    return out;
  }
  std::vector<ActionFactory> Actions(const Context&) override {
    std::vector<ActionFactory> out;
    for (const FuncAction& a : actions) out.push_back([a] { return std::make_unique<FuncAction>(a); });
    return out;
  }
};

// Takes the resource by value, so later edits of the caller's object have no effect. The provider
// has no data sources, actions or configure function.
inline Provider Serve(FuncResource r) {
  auto def = std::make_shared<FuncProvider>();
  def->resources.push_back(std::move(r));
  return Provider(def);
}

// An object of the schema's type; attributes not given are null, list and set blocks empty.
inline value::Value Obj(const framework::Schema& s, std::map<std::string, value::Value> attrs) {
  value::Value empty = EmptyObject(s);
  // The entries are a view into the empty object, so that object stays a named local until they
  // are copied into this map.
  std::map<std::string, value::Value> all = empty.MapElements();
  // Given values win over the empty ones: for a schema with plain attributes name and size,
  // passing only name leaves size null.
  for (auto& [k, v] : attrs) all[k] = std::move(v);
  return value::Value::Object(s.Type(), std::move(all));
}

inline value::Value Str(std::string s) { return value::Value::String(std::move(s)); }
inline value::Value Num(int64_t i) { return value::Value::Int(i); }
// Carries the string type, which String::FromTerraform checks before it looks at unknown.
inline value::Value UnknownStr() { return value::Value::Unknown(value::Type::String()); }
inline value::Value NullStr() { return value::Value::Null(value::Type::String()); }

}  // namespace tivrak::tfplugin::framework::testing
