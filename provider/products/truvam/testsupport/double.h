// A double of the bot-management client for unit tests: every operation answers through its
// function member on<Name> (one left unset fails the call), written from the client's table.
#pragma once

#include <functional>

#include "apiclient/frame/double.h"
#include "apiclient/truvam/truvam.h"

// The client's own namespace, where the table's record names resolve.
namespace tivrak::apiclient::truvam::testing {

class Double final : public Truvam {
 public:
#define TRUVAM_OP TIVRAK_OP_DOUBLE
#define TRUVAM_LIST TIVRAK_OP_DOUBLE
#include "apiclient/truvam/kinds_as_ops.inc"
#include "apiclient/truvam/ops.def"
};

}  // namespace tivrak::apiclient::truvam::testing
