/*
 * Gathers the example product's types into one Subprovider: factories for the framework kinds, and
 * entries keyed by type name for the sdk kinds.
 */
#include "provider/products/example/example.h"

namespace tivrak::provider::products::example {

subprovider::Subprovider NewSubprovider() {
  return {.framework_resources = {WidgetResource()},
          .framework_data_sources = {WidgetsDataSource()},
          .framework_actions = {ResetWidgetAction()},
          .sdk_resources = {{"tivrak_example_label", LabelResource()}},
          .sdk_data_sources = {{"tivrak_example_widget_names", WidgetNamesDataSource()}}};
}

}  // namespace tivrak::provider::products::example
