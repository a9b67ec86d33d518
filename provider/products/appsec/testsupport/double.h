// A double of the security client for unit tests: every operation answers through its function
// member on<Name> (one left unset fails the call), written from the client's operations tables.
#pragma once

#include <functional>

#include "apiclient/appsec/appsec.h"
#include "apiclient/appsec/coverage_types.h"
#include "apiclient/appsec/export_types.h"
#include "apiclient/frame/double.h"

// The client's own namespace, where the tables' record names resolve.
namespace tivrak::apiclient::appsec::testing {

class Double final : public ClientRecord {
 public:
#define TIVRAK_OP TIVRAK_OP_DOUBLE
#include "apiclient/appsec/config.def"
#define TIVRAK_OP TIVRAK_OP_DOUBLE
#include "apiclient/appsec/policy.def"
#define TIVRAK_OP TIVRAK_OP_DOUBLE
#include "apiclient/appsec/switches.def"
#define TIVRAK_OP TIVRAK_OP_DOUBLE
#include "apiclient/appsec/waf.def"
#define TIVRAK_OP TIVRAK_OP_DOUBLE
#include "apiclient/appsec/custom.def"
#define TIVRAK_OP TIVRAK_OP_DOUBLE
#include "apiclient/appsec/settings.def"
#define TIVRAK_OP TIVRAK_OP_DOUBLE
#include "apiclient/appsec/rate.def"
#define TIVRAK_OP TIVRAK_OP_DOUBLE
#include "apiclient/appsec/protections.def"
#define TIVRAK_OP TIVRAK_OP_DOUBLE
#include "apiclient/appsec/clientside.def"

  std::function<Result<CreateActivationsResponse>(const Context&, CreateActivationsRequest, bool)>
      onCreateActivations;
  Result<CreateActivationsResponse> CreateActivations(const Context& ctx, CreateActivationsRequest req,
                                                      bool acknowledge_warnings) override {
    if (!onCreateActivations) return tivrak::Error::New("unexpected call of CreateActivations");
    return onCreateActivations(ctx, std::move(req), acknowledge_warnings);
  }
  std::function<Result<GetMalwareProtectionsResponse>(const Context&, GetMalwareProtectionsRequest)>
      onGetMalwareProtections;
  Result<GetMalwareProtectionsResponse> GetMalwareProtections(const Context& ctx,
                                                              GetMalwareProtectionsRequest req) override {
    if (!onGetMalwareProtections) return tivrak::Error::New("unexpected call of GetMalwareProtections");
    return onGetMalwareProtections(ctx, std::move(req));
  }
};

// An API error record with an HTTP status, as a refused call returns it.
inline tivrak::Error Refused(int64_t status, std::string title = "Refused") {
  Error e;
  e.StatusCode = status;
  e.Title = std::move(title);
  return tivrak::Error::FromRecord(std::move(e));
}

}  // namespace tivrak::apiclient::appsec::testing
