// The records of every operation, by area; export_types.h and coverage_types.h hold the two that
// carry free-form JSON.
#pragma once

#include "apiclient/appsec/config_types.h"
#include "apiclient/appsec/policy_types.h"
#include "apiclient/appsec/waf_types.h"
#include "apiclient/appsec/settings_types.h"
#include "apiclient/appsec/rate_types.h"
#include "apiclient/appsec/protection_types.h"
