// The records of every operation, by area.
#pragma once

#include "apiclient/appsec/config_types.h"
namespace tivrak::apiclient::appsec {
struct GetExportConfigurationResponse {
  int64_t ConfigID = 0;
  TIVRAK_JSON_RECORD(GetExportConfigurationResponse);
};
}  // namespace tivrak::apiclient::appsec
