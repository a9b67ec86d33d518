/*
 * Implements, inside the driver's own process, a provider with a single resource type that stores
 * values and manages nothing outside. Planning marks what is not settled yet as unknown, and
 * applying fills those gaps: output is copied from input and id gets a fresh UUID. The two must
 * therefore stay in step, since apply touches an attribute only where the plan left it unknown.
 * The provider object keeps no data between calls; everything travels in the requests and answers.
 * One schema, built on first use, serves the schema answer, state decoding and import alike.
 */
#include "testing/tfdriver/builtin.h"

#include <fmt/format.h>

#include <random>

#include "testing/tfdriver/checks.h"
#include "tfplugin/value/codec.h"

namespace tivrak::tfdriver {

namespace server = tfplugin::server;
namespace value = tfplugin::value;
using value::Type;
using value::Value;

// The type name is ignored because there is one schema. The function-local static is initialised
// once even under concurrent calls, so the returned reference stays valid for the rest of the
// program.
const value::Schema& BuiltinSchema(std::string_view) {
  static const value::Schema kSchema = [] {
    value::Schema s;
    auto attr = [&](std::string name, Type t, bool optional) {
      value::Attribute a;
      a.name = std::move(name);
      a.type = std::move(t);
      a.optional = optional;
      // Computed is the reverse of optional here: id and output are set by the provider, input and
      // triggers_replace by the configuration.
      a.computed = !optional;
      s.block.attributes.push_back(std::move(a));
    };
    attr("id", Type::String(), false);
    attr("input", Type::Dynamic(), true);
    attr("output", Type::Dynamic(), false);
    attr("triggers_replace", Type::Dynamic(), true);
    return s;
  }();
  return kSchema;
}

namespace {

std::string NewUUID() {
  // One generator per thread, so that applies running in parallel need no lock around it.
  static thread_local std::mt19937_64 gen{std::random_device{}()};
  const uint64_t a = gen(), b = gen();
  // Two 64-bit draws fill the 32 digits: the first gives the groups of 8, 4 and 4, the second
  // those of 4 and 12.
  return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", a >> 32, (a >> 16) & 0xffff, a & 0xffff, b >> 48,
                     b & 0xffffffffffffULL);
}

// Unknown of the input's type; a null input gives a null output (Terraform's: output always has
// the input's type).
Value OutputFor(const Value& input) { return input.IsNull() ? input : Value::Unknown(input.type()); }

class Builtin final : public server::ProviderServer {
 public:
  server::GetProviderSchemaResponse GetProviderSchema(const Context&, const server::GetProviderSchemaRequest&) override {
    server::GetProviderSchemaResponse r;
    r.resource_schemas.emplace(std::string(kTerraformData), BuiltinSchema(kTerraformData));
    return r;
  }
  server::ValidateProviderConfigResponse ValidateProviderConfig(const Context&,
                                                                const server::ValidateProviderConfigRequest&) override {
    return {};
  }
  server::ConfigureProviderResponse ConfigureProvider(const Context&, const server::ConfigureProviderRequest&) override {
    return {};
  }

  server::ValidateResourceConfigResponse ValidateResourceConfig(const Context&,
                                                                const server::ValidateResourceConfigRequest& req) override {
    server::ValidateResourceConfigResponse r;
    if (req.config.IsNull()) return r;
    // Terraform's core does not refuse a computed attribute set in configuration: this type does.
    for (const char* attr : {"id", "output"}) {
      if (!req.config.GetAttr(attr).IsNull()) {
        r.diagnostics.AddError("Invalid data store", fmt::format("\"{}\" attribute is read-only", attr));
      }
    }
    return r;
  }

  server::UpgradeResourceStateResponse UpgradeResourceState(const Context&,
                                                            const server::UpgradeResourceStateRequest& req) override {
    server::UpgradeResourceStateResponse r;
    // Stored JSON is decoded straight against the present schema, and a mismatch comes back as a
    // diagnostic rather than a state.
    auto v = value::DecodeJSON(req.raw_state.json, value::ImpliedType(BuiltinSchema(kTerraformData).block));
    if (!v.ok()) {
      r.diagnostics.AddError("Failed to upgrade state", v.error().Message());
      return r;
    }
    r.upgraded_state = std::move(v).value();
    return r;
  }

  server::ReadResourceResponse ReadResource(const Context&, const server::ReadResourceRequest& req) override {
    server::ReadResourceResponse r;
    // There is nothing outside to read, so the stored object is by definition current and drift
    // cannot arise.
    r.new_state = req.current_state;
    r.private_ = req.private_;
    return r;
  }

  server::PlanResourceChangeResponse PlanResourceChange(const Context&,
                                                        const server::PlanResourceChangeRequest& req) override {
    server::PlanResourceChangeResponse r;
    const Value& proposed = req.proposed_new_state;
    r.planned_state = proposed;
    if (proposed.IsNull()) return r;  // a destroy
    const Value input = proposed.GetAttr("input");
    if (req.prior_state.IsNull()) {
      r.planned_state = proposed.WithAttr("id", Value::Unknown(Type::String())).WithAttr("output", OutputFor(input));
    } else if (Equals(req.prior_state.GetAttr("triggers_replace"), proposed.GetAttr("triggers_replace")) != Tri::kTrue) {
      r.requires_replace.push_back(value::AttributePath().Attr("triggers_replace"));
      r.planned_state = proposed.WithAttr("id", Value::Unknown(Type::String())).WithAttr("output", OutputFor(input));
    } else if (Equals(req.prior_state.GetAttr("input"), input) != Tri::kTrue) {  // cty's RawEquals
      // An update in place keeps the id. With input going from "a" to "b", output is planned as an
      // unknown string and becomes "b" on apply. If neither attribute changed, the proposed state
      // is returned as it is.
      r.planned_state = proposed.WithAttr("output", Value::Unknown(input.type()));
    }
    return r;
  }

  server::ApplyResourceChangeResponse ApplyResourceChange(const Context&,
                                                          const server::ApplyResourceChangeRequest& req) override {
    server::ApplyResourceChangeResponse r;
    Value v = req.planned_state;
    if (v.IsNull()) {
      r.new_state = v;
      return r;
    }
    // Known values are left alone, so an update keeps its id, and the null output planned for a
    // null input stays null.
    if (!v.GetAttr("output").IsKnown()) v = v.WithAttr("output", v.GetAttr("input"));
    if (!v.GetAttr("id").IsKnown()) v = v.WithAttr("id", Value::String(NewUUID()));
    r.new_state = v;
    return r;
  }

  server::ImportResourceStateResponse ImportResourceState(const Context&,
                                                          const server::ImportResourceStateRequest& req) override {
    server::ImportResourceStateResponse r;
    const Type t = value::ImpliedType(BuiltinSchema(kTerraformData).block);
    // Import looks nothing up: the requested id is taken over as given, and no other attribute is
    // set here.
    r.imported_resources.push_back({std::string(kTerraformData), Value::Object(t, {{"id", Value::String(req.id)}}), ""});
    return r;
  }
};

}  // namespace

std::shared_ptr<server::ProviderServer> NewBuiltinProvider() { return std::make_shared<Builtin>(); }

}  // namespace tivrak::tfdriver
