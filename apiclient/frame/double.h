// A test double of a client interface, written from the client's operations table: every
// operation answers through a function member on<Name>, and one left unset fails the call.
//
//   namespace tivrak::apiclient::example::testing {   // the table's record names resolve here
//   class Double final : public Example {
//    public:
//   #define TIVRAK_OP TIVRAK_OP_DOUBLE
//   #include "apiclient/example/operations.def"
//   };
//   }
//   double_.onGetGroup = [](const Context&, GetGroupRequest r) -> Result<Group> { ... };
#pragma once

#include <functional>

#include "apiclient/frame/table.h"

#define TIVRAK_OP_DOUBLE_PARAMS_(...) const ::tivrak::Context& __VA_OPT__(, __VA_ARGS__)
#define TIVRAK_OP_DOUBLE(name_, result_, request_, ...)                                                      \
  std::function<::tivrak::apiclient::frame::Answer<result_>(TIVRAK_OP_DOUBLE_PARAMS_(request_))> on##name_; \
  TIVRAK_OP_SIGNATURE(name_, result_, request_) override {                                                  \
    if (!on##name_) return ::tivrak::Error::New("unexpected call of " #name_);                             \
    return on##name_(ctx TIVRAK_OP_REQUEST_ARG(request_));                                                  \
  }
