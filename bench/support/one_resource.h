// A plug-in that serves one resource type, configured on a test platform that answers nothing:
// what a plan benchmark calls in process. With `rehearsing` it rehearses a planned write as the
// plug-in does (its records built and validated, docs/dev/architecture.md); without, it plans bare.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "provider/core/meta/meta.h"
#include "testing/apitest/apitest.h"
#include "tfplugin/sdk/provider.h"

namespace tivrak::bench {

// Trailing white space that no plan of this process has seen, one space longer at each call: a
// text padded with it is one the plug-in decodes anew, as a fresh plug-in process does (the plug-in
// keeps the last few texts it decoded, so the rehearsed plan of a round would otherwise find the
// texts of the bare plan before it).
inline std::string FreshPad() {
  static size_t calls = 0;
  return std::string(++calls, ' ');
}

inline std::shared_ptr<tfplugin::sdk::Provider> OneResourceProvider(std::string name,
                                                                    tfplugin::sdk::Resource r,
                                                                    bool rehearsing) {
  namespace sdk = tfplugin::sdk;
  static testing::apitest::Platform platform;
  sdk::Provider::Definition def{
      .schema = {},
      .resources = {{std::move(name), std::move(r)}},
      .data_sources = {},
      .configure = [](const Context&, sdk::ResourceData&) {
        auto m = provider::meta::New(platform.session, tfplugin::hostlog::Default(), "bench");
        return std::pair<sdk::Meta, sdk::Diagnostics>{provider::meta::ProviderData(*m), {}};
      }};
  if (rehearsing) def.rehearsing = [](const sdk::Meta& m) { return provider::meta::RehearsalData(m); };
  auto p = std::make_shared<sdk::Provider>(std::move(def));
  (void)p->ConfigureProvider(Context::Background(), {});
  return p;
}

}  // namespace tivrak::bench
