// The log-streaming product: the stream resource tivrak_larkflow, which manages a stream through
// the per-log-type API or, with zimbrel_support, through the stream API, and the data sources
// tivrak_larkflows, tivrak_larkflow_activation_history, tivrak_larkflow_dataset_fields,
// tivrak_larkflow_appsec_configs (schema-map) and tivrak_larkflow_ondrel_service_ids (typed).
#pragma once

#include <chrono>

#include "base/clock.h"
#include "provider/core/subprovider/subprovider.h"

namespace tivrak::provider::products::larkflow {

// How the stream resource waits for an activation, deactivation or deletion to end: a status read
// at once, then one every poll_interval, until the operation's deadline.
struct Settings {
  Duration poll_interval = std::chrono::minutes(10);
};

subprovider::Subprovider NewSubprovider(Settings settings = {});

}  // namespace tivrak::provider::products::larkflow
