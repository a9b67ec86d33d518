// Helpers for this folder's tests: values written as JSON in a resource's type, and a provider
// around one resource.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tfplugin/sdk/provider.h"
#include "tfplugin/value/codec.h"

namespace tivrak::tfplugin::sdk::testutil {

// Builds the type from the published block of CoreSchema, so test values have the shape the schema
// puts on the wire.
inline value::Type TypeOf(const Resource& r) { return value::ImpliedType(CoreSchema(r).block); }

// JSON in the resource's object type; attributes left out are null.
inline value::Value J(const Resource& r, const std::string& json) {
  auto v = value::DecodeJSON(json, TypeOf(r));
  // EXPECT_TRUE marks the test as failed but lets it run on, so a default Value is returned below
  // instead of dereferencing a failed result.
  EXPECT_TRUE(v.ok()) << (v.ok() ? "" : v.error().Message()) << " in " << json;
  return v.ok() ? *v : value::Value();
}

inline std::string Summaries(const Diagnostics& d) {
  std::string out;
  for (const auto& x : d) {
    if (!out.empty()) out += " | ";
    out += x.summary;
  }
  return out;
}

struct OneResource {
  explicit OneResource(Resource r, Provider::ConfigureFunc configure = nullptr) {
    // The copy into res must come first: the next statement moves r into the provider's
    // definition, while J and Null still need the schema for their types.
    res = r;
    provider = std::make_shared<Provider>(Provider::Definition{
        .schema = {}, .resources = {{"t", std::move(r)}}, .data_sources = {}, .configure = std::move(configure)});
  }

  value::Value J(const std::string& json) const { return testutil::J(res, json); }
  value::Value Null() const { return value::Value::Null(TypeOf(res)); }

  server::PlanResourceChangeResponse Plan(const value::Value& prior, const value::Value& config) {
    server::PlanResourceChangeRequest req;
    req.type_name = "t";
    req.prior_state = prior;
    req.config = config;
    // The config stands in for the proposed state as it is. Nothing is merged from prior, so a
    // computed attribute left out of the config is null in the proposal even when prior holds a
    // value.
    req.proposed_new_state = config;
    return provider->PlanResourceChange(ctx, req);
  }
  server::ApplyResourceChangeResponse Apply(const value::Value& prior, const value::Value& planned,
                                            const value::Value& config) {
    server::ApplyResourceChangeRequest req;
    req.type_name = "t";
    req.prior_state = prior;
    req.planned_state = planned;
    req.config = config;
    return provider->ApplyResourceChange(ctx, req);
  }
  server::ReadResourceResponse Read(const value::Value& state) {
    server::ReadResourceRequest req;
    req.type_name = "t";
    req.current_state = state;
    return provider->ReadResource(ctx, req);
  }
  // Returns only the diagnostics, which Summaries can then join into one string to compare.
  Diagnostics Validate(const value::Value& config) {
    server::ValidateResourceConfigRequest req;
    req.type_name = "t";
    req.config = config;
    return provider->ValidateResourceConfig(ctx, req).diagnostics;
  }

  Context ctx = Context::Background();
  Resource res;
  std::shared_ptr<Provider> provider;
};

}  // namespace tivrak::tfplugin::sdk::testutil
