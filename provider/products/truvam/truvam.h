// The bot-management product: the bot-management objects of a security configuration version
// and its security policies, each one JSON text beside the IDs that locate it. It is built on the
// security product's core: writes go to the editable version, reads to the latest one.
#pragma once

#include <string_view>

#include "provider/core/subprovider/subprovider.h"

namespace tivrak::provider::products::truvam {

inline constexpr std::string_view kProduct = "truvam";

subprovider::Subprovider NewSubprovider();

// The settings documents of a configuration or a policy, one row each (settings.cpp).
struct Types {
  subprovider::SDKTypes resources, data_sources;
};
Types Settings();
// The objects kept as one JSON text beside their IDs (objects.cpp).
Types Objects();
// The orders as resources (orders.cpp).
Types Orders();
// Predefined bots moved into custom bot categories (recategorized.cpp).
Types Recategorized();
// The lists, orders and catalogues read by data sources (data_sources.cpp).
Types DataSources();

}  // namespace tivrak::provider::products::truvam
