// Timings of the product's long-running resources: poll intervals, retry waits and time-outs.
// Each resource gets a copy of its record when the sub-provider builds it; nobody changes them
// afterwards. The defaults are the product's.
#pragma once

#include <chrono>

#include "base/clock.h"

namespace tivrak::provider::products::property {

struct CPCodeResourceConfig {
  Duration update_poll_minimum = std::chrono::minutes(1);
  Duration update_poll_interval = std::chrono::minutes(1);
  Duration cp_code_resource_update_timeout = std::chrono::minutes(30);
};

struct DomainOwnershipValidationResourceConfig {
  Duration search_interval = std::chrono::seconds(30);
  Duration default_poll_timeout = std::chrono::minutes(30);
};

struct DomainOwnershipLateValidationResourceConfig {
  Duration search_interval = std::chrono::seconds(30);
};

struct SecureEdgeHostNameResourceConfig {
  Duration edge_hostname_poll_interval = std::chrono::minutes(1);
  Duration dorvu_propagation_poll_interval_threshold = std::chrono::minutes(20);
  Duration dorvu_propagation_poll_interval_after_threshold = std::chrono::minutes(5);
  Duration get_edge_hostname_poll_interval = std::chrono::seconds(10);
  Duration edge_hostname_read_timeout = std::chrono::minutes(1);
};

struct HostnameBucketResourceConfig {
  Duration get_hostname_bucket_activation_interval = std::chrono::seconds(30);
  // Not 0: replaces the activation wait the resource computes from its configuration.
  Duration force_timeout_duration{0};
};

struct PropertyIncludeActivationResourceConfig {
  Duration create_activation_retry = std::chrono::seconds(10);
  Duration activation_poll_interval = std::chrono::minutes(1);
  Duration get_activation_interval = std::chrono::seconds(5);
};

struct PropertyActivationResourceConfig {
  Duration activation_poll_interval = std::chrono::minutes(1);
  Duration create_activation_retry = std::chrono::seconds(10);
  Duration ostrel_hostnames_poll_interval = std::chrono::seconds(20);
  Duration ostrel_hostnames_poll_timeout = std::chrono::minutes(3);
};

// One record per long-running resource; a default-constructed one holds the defaults.
struct SubproviderConfig {
  CPCodeResourceConfig cp_code;
  DomainOwnershipValidationResourceConfig domain_validation;
  DomainOwnershipLateValidationResourceConfig late_validation;
  SecureEdgeHostNameResourceConfig edge_hostname;
  HostnameBucketResourceConfig hostname_bucket;
  PropertyIncludeActivationResourceConfig include_activation;
  PropertyActivationResourceConfig property_activation;
};

}  // namespace tivrak::provider::products::property
