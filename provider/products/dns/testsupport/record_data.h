// Resource data of tivrak_dns_record as its operations see it, built from JSON, for the tests of
// the validation, the body builder and the comparison rules.
#pragma once

#include <string>

#include "tfplugin/sdk/resource_data.h"

namespace tivrak::provider::products::dns::testsupport {

// A create or update: the configuration `config` (also the plan and the raw configuration) over
// the state `prior` ("" for a create).
tfplugin::sdk::ResourceData Planned(const std::string& config, const std::string& prior = "");
// A refresh or import: the stored state.
tfplugin::sdk::ResourceData Stored(const std::string& state);
// An object of the record resource's type from JSON; attributes left out are null.
tfplugin::value::Value RecordValue(const std::string& json);

}  // namespace tivrak::provider::products::dns::testsupport
