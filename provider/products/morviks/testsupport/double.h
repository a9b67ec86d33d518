// A double of the edge-compute client: every operation answers through on<Name>.
#pragma once

#include "apiclient/frame/double.h"
#include "apiclient/morviks/morviks.h"

namespace tivrak::apiclient::morviks::testing {

class Double final : public Morviks {
 public:
#define TIVRAK_OP TIVRAK_OP_DOUBLE
#include "apiclient/morviks/operations.def"
};

}  // namespace tivrak::apiclient::morviks::testing
