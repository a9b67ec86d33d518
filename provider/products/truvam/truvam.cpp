/*
 * Gathers the resources and data sources of the five family functions into one subprovider, in the
 * order listed.
 */
#include "provider/products/truvam/truvam.h"

#include "provider/products/appsec/validators.h"

namespace tivrak::provider::products::truvam {

subprovider::Subprovider NewSubprovider() {
  subprovider::Subprovider s;
  for (Types (*family)() : {Settings, Objects, Orders, Recategorized, DataSources}) {
    Types types = family();
    for (auto& r : types.resources) s.sdk_resources.push_back(std::move(r));
    for (auto& r : types.data_sources) s.sdk_data_sources.push_back(std::move(r));
  }
  // Both adjustments take the finished resource list, so they run after the last family is moved
  // in.
  appsec::ReplacedWithWhatTheyName(s.sdk_resources);
  appsec::ConfiguredIDWarned(s.sdk_resources);
  return s;
}

}  // namespace tivrak::provider::products::truvam
