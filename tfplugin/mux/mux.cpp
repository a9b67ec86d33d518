/*
 * Joins several provider servers behind one ProviderServer. New builds the servers, asks each for
 * its metadata, and turns the type names into maps from name to server index, one map per kind of
 * type. After that, a call about a type looks up its index and is forwarded, and an unlisted name
 * is answered with an error diagnostic. Provider-level calls loop over the servers in factory
 * order and merge their diagnostics without repeats. Schemas are fetched from the servers and
 * joined at each schema call.
 */
#include "tfplugin/mux/mux.h"

#include <algorithm>
#include <future>
#include <map>
#include <string>

#include <fmt/format.h>

namespace tivrak::tfplugin::mux {

namespace {

using server::ProviderServer;

bool SameDiagnostic(const value::Diagnostic& a, const value::Diagnostic& b) {
  // The attribute counts too: the same message about two different attributes is two diagnostics,
  // and both are kept.
  return a.severity == b.severity && a.summary == b.summary && a.detail == b.detail && a.attribute == b.attribute;
}

class Mux final : public ProviderServer {
 public:
  // The capabilities are the server's own, kept beside the merged ones because destroy planning
  // depends on what this one server announced.
  struct Entry {
    std::shared_ptr<ProviderServer> server;
    server::ServerCapabilities caps;
  };

  Mux(std::vector<Entry> entries, server::GetMetadataResponse metadata, std::map<std::string, size_t> resources,
      std::map<std::string, size_t> data_sources, std::map<std::string, size_t> actions)
      : entries_(std::move(entries)),
        metadata_(std::move(metadata)),
        resources_(std::move(resources)),
        data_sources_(std::move(data_sources)),
        actions_(std::move(actions)) {}

  server::GetMetadataResponse GetMetadata(const Context&, const server::GetMetadataRequest&) override {
    // Answered from what New collected; no server is asked again, so names and capabilities stay
    // as they were when the servers were joined.
    return metadata_;
  }

  server::GetProviderSchemaResponse GetProviderSchema(const Context& ctx, const server::GetProviderSchemaRequest&) override {
    return MergedSchema(ctx);
  }

  server::ValidateProviderConfigResponse ValidateProviderConfig(const Context& ctx,
                                                                const server::ValidateProviderConfigRequest& req) override {
    server::ValidateProviderConfigResponse r;
    // There is no early exit here, unlike in ConfigureProvider: validation runs on every server,
    // so the user sees the complaints of all of them at once.
    for (const Entry& e : entries_) AppendUnique(r.diagnostics, e.server->ValidateProviderConfig(ctx, req).diagnostics);
    return r;
  }

  server::ConfigureProviderResponse ConfigureProvider(const Context& ctx,
                                                      const server::ConfigureProviderRequest& req) override {
    server::ConfigureProviderResponse r;
    for (const Entry& e : entries_) {
      server::ConfigureProviderResponse one = e.server->ConfigureProvider(ctx, req);
      // Appended before the error check, so the error that ends the loop still reaches the caller.
      // Servers configured earlier stay configured; nothing is rolled back.
      AppendUnique(r.diagnostics, one.diagnostics);
      if (one.diagnostics.HasError()) break;
    }
    return r;
  }

  server::StopProviderResponse StopProvider(const Context& ctx, const server::StopProviderRequest& req) override {
    std::vector<std::string> errors;
    for (const Entry& e : entries_) {
      server::StopProviderResponse one = e.server->StopProvider(ctx, req);
      // An error does not end the loop: the remaining servers must still be told to stop. Empty
      // errors are left out so they add no blank lines.
      if (!one.error.empty()) errors.push_back(one.error);
    }
    server::StopProviderResponse r;
    // The newline goes between errors and not before the first: "a" and "b" give "a\nb".
    for (size_t i = 0; i < errors.size(); ++i) r.error += (i ? "\n" : "") + errors[i];
    return r;
  }

  server::ValidateResourceConfigResponse ValidateResourceConfig(const Context& ctx,
                                                                const server::ValidateResourceConfigRequest& req) override {
    // The routed calls below share this shape: a null pointer means no server declared the type,
    // and the request is otherwise passed on unchanged.
    if (ProviderServer* s = Resource(req.type_name)) return s->ValidateResourceConfig(ctx, req);
    return Unknown<server::ValidateResourceConfigResponse>("resource", req.type_name);
  }
  server::UpgradeResourceStateResponse UpgradeResourceState(const Context& ctx,
                                                            const server::UpgradeResourceStateRequest& req) override {
    if (ProviderServer* s = Resource(req.type_name)) return s->UpgradeResourceState(ctx, req);
    return Unknown<server::UpgradeResourceStateResponse>("resource", req.type_name);
  }
  server::ReadResourceResponse ReadResource(const Context& ctx, const server::ReadResourceRequest& req) override {
    if (ProviderServer* s = Resource(req.type_name)) return s->ReadResource(ctx, req);
    return Unknown<server::ReadResourceResponse>("resource", req.type_name);
  }
  server::PlanResourceChangeResponse PlanResourceChange(const Context& ctx,
                                                        const server::PlanResourceChangeRequest& req) override {
    // Looks up the entry itself rather than going through Resource, because the decision below
    // needs the server's capabilities as well as its pointer.
    auto it = resources_.find(req.type_name);
    if (it == resources_.end()) return Unknown<server::PlanResourceChangeResponse>("resource", req.type_name);
    const Entry& e = entries_[it->second];
    // We announce destroy planning for all when one server wants it; a server that did not ask
    // for it gets Terraform's own answer instead of a call it never expected.
    if (req.proposed_new_state.IsNull() && !e.caps.plan_destroy) {
      // A null proposed state means destroy. The plan is that same null, and the prior private
      // data is carried over so that it is not lost between plan and apply.
      server::PlanResourceChangeResponse r;
      r.planned_state = req.proposed_new_state;
      r.planned_private = req.prior_private;
      return r;
    }
    return e.server->PlanResourceChange(ctx, req);
  }
  server::ApplyResourceChangeResponse ApplyResourceChange(const Context& ctx,
                                                          const server::ApplyResourceChangeRequest& req) override {
    if (ProviderServer* s = Resource(req.type_name)) return s->ApplyResourceChange(ctx, req);
    return Unknown<server::ApplyResourceChangeResponse>("resource", req.type_name);
  }
  server::ImportResourceStateResponse ImportResourceState(const Context& ctx,
                                                          const server::ImportResourceStateRequest& req) override {
    if (ProviderServer* s = Resource(req.type_name)) return s->ImportResourceState(ctx, req);
    return Unknown<server::ImportResourceStateResponse>("resource", req.type_name);
  }

  server::ValidateDataResourceConfigResponse ValidateDataResourceConfig(
      const Context& ctx, const server::ValidateDataResourceConfigRequest& req) override {
    // Data sources have their own map, so a name declared just as a resource is unknown here.
    if (ProviderServer* s = Find(data_sources_, req.type_name)) return s->ValidateDataResourceConfig(ctx, req);
    return Unknown<server::ValidateDataResourceConfigResponse>("data source", req.type_name);
  }
  server::ReadDataSourceResponse ReadDataSource(const Context& ctx, const server::ReadDataSourceRequest& req) override {
    if (ProviderServer* s = Find(data_sources_, req.type_name)) return s->ReadDataSource(ctx, req);
    return Unknown<server::ReadDataSourceResponse>("data source", req.type_name);
  }

  server::ValidateActionConfigResponse ValidateActionConfig(const Context& ctx,
                                                            const server::ValidateActionConfigRequest& req) override {
    if (ProviderServer* s = Find(actions_, req.type_name)) return s->ValidateActionConfig(ctx, req);
    return Unknown<server::ValidateActionConfigResponse>("action", req.type_name);
  }
  server::PlanActionResponse PlanAction(const Context& ctx, const server::PlanActionRequest& req) override {
    // Plan and invoke requests name the type in action_type, where the validate request uses
    // type_name; all three look in the same map.
    if (ProviderServer* s = Find(actions_, req.action_type)) return s->PlanAction(ctx, req);
    return Unknown<server::PlanActionResponse>("action", req.action_type);
  }
  server::InvokeActionResponse InvokeAction(const Context& ctx, const server::InvokeActionRequest& req,
                                            const server::InvokeActionProgressFn& progress) override {
    if (ProviderServer* s = Find(actions_, req.action_type)) return s->InvokeAction(ctx, req, progress);
    return Unknown<server::InvokeActionResponse>("action", req.action_type);
  }

 private:
  // Returns a borrowed pointer, null when the name has no route. It stays valid as long as this
  // object, which holds the servers and does not change entries_ after construction.
  ProviderServer* Find(const std::map<std::string, size_t>& routes, const std::string& name) const {
    auto it = routes.find(name);
    return it == routes.end() ? nullptr : entries_[it->second].server.get();
  }
  ProviderServer* Resource(const std::string& name) const { return Find(resources_, name); }

  // Works for any response type with a `diagnostics` member; the other fields keep their defaults.
  // `kind` goes into the text, as in "Unknown resource type".
  template <typename R>
  static R Unknown(const char* kind, const std::string& name) {
    R r;
    r.diagnostics.AddError(fmt::format("Unknown {} type", kind),
                           fmt::format("The provider does not implement the {} type {}.", kind, name));
    return r;
  }

  // The servers' schemas joined, at each call that asks (the server asks once and keeps what it
  // needs): nothing of any type's schema is built before then, and no second copy is kept.
  server::GetProviderSchemaResponse MergedSchema(const Context& ctx) const {
    // Each server's first schema is a large part of the first answer: they are built side by side.
    std::vector<std::future<server::GetProviderSchemaResponse>> others;
    // Starts at 1 because server 0 runs on the calling thread below, so server i's future sits at
    // others[i - 1]. With a single server no thread is started.
    for (size_t i = 1; i < entries_.size(); ++i) {
      // launch::async forces a separate thread; the default policy could put the work off until
      // get(). `i` is captured by value because the loop changes it. `ctx` and `this` may be used
      // by reference because futures from std::async wait in their destructors, so no task
      // outlives this function, even if it leaves by an exception.
      others.push_back(std::async(std::launch::async, [this, &ctx, i] { return entries_[i].server->GetProviderSchema(ctx, {}); }));
    }
    server::GetProviderSchemaResponse first = entries_[0].server->GetProviderSchema(ctx, {});
    server::GetProviderSchemaResponse merged;
    // Taken from the metadata and not from the schema answers, so GetMetadata and
    // GetProviderSchema report the same capabilities.
    merged.server_capabilities = metadata_.server_capabilities;
    merged.diagnostics = metadata_.diagnostics;
    for (size_t i = 0; i < entries_.size(); ++i) {
      // Collected in server order whichever finishes first, which keeps the order of diagnostics
      // stable between runs. get() also rethrows an exception thrown in the task.
      server::GetProviderSchemaResponse one = i == 0 ? std::move(first) : others[i - 1].get();
      if (i == 0) {
        // Must happen in the first round: later rounds compare their provider block with this one.
        // A mismatch adds an error, but the loop goes on and that server's types are still joined.
        merged.provider = std::move(one.provider);
        merged.provider_meta = std::move(one.provider_meta);
      } else if (value::ImpliedType(one.provider.block) != value::ImpliedType(merged.provider.block)) {
        merged.diagnostics.AddError(
            fmt::format("mux: the provider block of server {} differs from the first server's", i),
            "Every server joined into this provider must declare a provider block of the same type. This is a bug "
            "in the provider.");
      }
      merged.resource_schemas.merge(one.resource_schemas);
      merged.data_source_schemas.merge(one.data_source_schemas);
      merged.action_schemas.merge(one.action_schemas);
      AppendUnique(merged.diagnostics, one.diagnostics);
    }
    return merged;
  }

  // In factory order. The maps below hold indexes into this vector, so it must not be reordered or
  // shortened.
  std::vector<Entry> entries_;
  server::GetMetadataResponse metadata_;
  std::map<std::string, size_t> resources_, data_sources_, actions_;
};

// Adds one server's names of one kind. A name listed twice by the same server fails as well, with
// the same index shown twice. On failure the names before the clash stay in `routes`; New then
// returns and drops the map.
Status AddRoutes(std::map<std::string, size_t>& routes, const std::vector<std::string>& names, size_t index,
                 const char* kind) {
  for (const auto& name : names) {
    // emplace leaves an existing entry alone, so on a clash it->second is still the server that
    // declared the name first.
    auto [it, inserted] = routes.emplace(name, index);
    if (!inserted) {
      return Error::New(fmt::format("{} type {} is implemented by more than one server ({} and {})", kind, name,
                                    it->second, index));
    }
  }
  return Ok();
}

}  // namespace

void AppendUnique(server::Diagnostics& into, const server::Diagnostics& from) {
  for (const value::Diagnostic& d : from) {
    // Searches `into` as it grows, so repeats within `from` collapse too. Repeats that were in
    // `into` beforehand stay. Each lookup is linear, which suits short lists.
    bool seen = std::any_of(into.begin(), into.end(), [&](const value::Diagnostic& x) { return SameDiagnostic(x, d); });
    if (!seen) into.push_back(d);
  }
}

Result<std::shared_ptr<server::ProviderServer>> New(const Context& ctx, std::vector<ServerFactory> factories) {
  // MergedSchema relies on this check: it reads entries_[0] without testing for an empty list.
  if (factories.empty()) return Error::New("mux: no servers to join");
  std::vector<Mux::Entry> entries;
  server::GetMetadataResponse merged;
  std::map<std::string, size_t> resources, data_sources, actions;
  for (size_t i = 0; i < factories.size(); ++i) {
    // An empty factory and one that returns null end in the same error. Factories run one after
    // another, and a failure here means the later ones are never called.
    std::shared_ptr<ProviderServer> s = factories[i] ? factories[i]() : nullptr;
    if (!s) return Error::New(fmt::format("mux: server {} is missing", i));
    // Type names route the calls; the schemas wait for the first call that needs them.
    server::GetMetadataResponse one = s->GetMetadata(ctx, {});
    if (i == 0) {
      // Starts from the first server's own flags, so that the "and" below can come out true when
      // all servers agree.
      merged.server_capabilities = one.server_capabilities;
    } else {
      server::ServerCapabilities& c = merged.server_capabilities;
      c.plan_destroy = c.plan_destroy || one.server_capabilities.plan_destroy;
      // The odd one out: the others hold if any server wants them, this one only if every server
      // does. With false from the first and true from the second, the joined provider says false.
      c.get_provider_schema_optional = c.get_provider_schema_optional && one.server_capabilities.get_provider_schema_optional;
      c.move_resource_state = c.move_resource_state || one.server_capabilities.move_resource_state;
      c.generate_resource_config = c.generate_resource_config || one.server_capabilities.generate_resource_config;
    }
    // One map per kind, so a resource and a data source may share a name, even across servers.
    TIVRAK_RETURN_IF_ERROR(AddRoutes(resources, one.resources, i, "resource"));
    TIVRAK_RETURN_IF_ERROR(AddRoutes(data_sources, one.data_sources, i, "data source"));
    TIVRAK_RETURN_IF_ERROR(AddRoutes(actions, one.actions, i, "action"));
    AppendUnique(merged.diagnostics, one.diagnostics);
    // Each round either pushes one entry or returns, so the entry's position equals the `i` stored
    // in the routes. The server pointer is moved out here, after its last use.
    entries.push_back(Mux::Entry{std::move(s), one.server_capabilities});
  }
  // Map order makes the published names sorted, whichever server they came from.
  for (const auto& [name, i] : resources) merged.resources.push_back(name);
  for (const auto& [name, i] : data_sources) merged.data_sources.push_back(name);
  for (const auto& [name, i] : actions) merged.actions.push_back(name);
  return std::shared_ptr<ProviderServer>(std::make_shared<Mux>(std::move(entries), std::move(merged), std::move(resources),
                                                               std::move(data_sources), std::move(actions)));
}

}  // namespace tivrak::tfplugin::mux
