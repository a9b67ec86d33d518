// Test-only types built into terraform-provider-tivrak-testtypes: one schema-map resource and one
// typed resource that report what their provider's configure step settled on and, when given a
// path, send one request through the configured session.
#pragma once

#include "provider/core/subprovider/subprovider.h"

namespace tivrak::entry::testtypes {

inline constexpr const char* kSDKType = "tivrak_test_sdk";
inline constexpr const char* kFrameworkType = "tivrak_test_framework";

provider::subprovider::Subprovider NewSubprovider();

}  // namespace tivrak::entry::testtypes
