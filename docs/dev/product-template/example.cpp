/*
 * Assembles the example product's registration: a Subprovider listing its widget resource and its
 * widgets data source.
 */
#include "provider/products/example/example.h"

namespace tivrak::provider::products::example {

subprovider::Subprovider NewSubprovider() {
  return {.framework_resources = {WidgetResource()}, .framework_data_sources = {WidgetsDataSource()}};
}

}  // namespace tivrak::provider::products::example
