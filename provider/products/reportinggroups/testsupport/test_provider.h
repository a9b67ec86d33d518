// An in-process provider that serves the reporting-group types against a fake platform, for tests
// that run without the plug-in binary.
#pragma once

#include <memory>

#include "testing/fakeplatform/fakeplatform.h"
#include "tfplugin/server/provider.h"

namespace tivrak::provider::products::reportinggroups::testsupport {

std::shared_ptr<tfplugin::server::ProviderServer> NewTestProvider(const testing::fakeplatform::FakePlatform& fp);

}  // namespace tivrak::provider::products::reportinggroups::testsupport
