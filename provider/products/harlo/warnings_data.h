// The known-warnings table as compiled into the binary from warnings.tsv.
#pragma once

#include <string_view>

namespace tivrak::provider::products::harlo::data {

std::string_view WarningsTable();

}  // namespace tivrak::provider::products::harlo::data
