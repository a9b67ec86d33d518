// An in-process schema-map provider that serves the property types against a fake platform, for
// tests that run without the plug-in binary.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "testing/fakeplatform/fakeplatform.h"
#include "tfplugin/sdk/provider.h"

namespace tivrak::provider::products::property::testsupport {

// The property types, plus `extra` resources a test adds beside them.
std::shared_ptr<tfplugin::sdk::Provider> NewTestProvider(const testing::fakeplatform::FakePlatform& fp,
                                                         std::map<std::string, tfplugin::sdk::Resource> extra = {});

}  // namespace tivrak::provider::products::property::testsupport
