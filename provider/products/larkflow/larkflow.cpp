/*
 * Assembles the product's table of resources and data sources: four data sources and the stream
 * resource are keyed by Terraform type name, the framework one is listed without a key, and only
 * the stream resource receives a setting, the poll interval.
 */
#include "provider/products/larkflow/larkflow.h"

#include "provider/products/larkflow/stream.h"

namespace tivrak::provider::products::larkflow {

subprovider::Subprovider NewSubprovider(Settings settings) {
  return {.framework_data_sources = {OndrelServiceIDsDataSource()},
          .sdk_resources = {{"tivrak_larkflow", StreamResource(settings.poll_interval)}},
          .sdk_data_sources = {{"tivrak_larkflow_activation_history", ActivationHistoryDataSource()},
                               {"tivrak_larkflows", StreamsDataSource()},
                               {"tivrak_larkflow_appsec_configs", AppSecConfigsDataSource()},
                               {"tivrak_larkflow_dataset_fields", DatasetFieldsDataSource()}}};
}

}  // namespace tivrak::provider::products::larkflow
