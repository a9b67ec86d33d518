// A double of the account-protection client for unit tests: every operation answers through its
// function member on<Name> (one left unset fails the call), written from the client's table.
#pragma once

#include <functional>

#include "apiclient/frame/double.h"
#include "apiclient/kelvor/kelvor.h"

// The client's own namespace, where the table's record names resolve.
namespace tivrak::apiclient::kelvor::testing {

class Double final : public AccountProtection {
 public:
#define TIVRAK_OP TIVRAK_OP_DOUBLE
#include "apiclient/kelvor/operations.def"
};

}  // namespace tivrak::apiclient::kelvor::testing
