// The orders of a configuration version: lists of IDs (custom bot categories, the bots of one,
// custom clients, a policy's content protection rules), read and replaced whole, never removed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "apiclient/truvam/truvam.h"
#include "provider/products/appsec/document_settings.h"

namespace tivrak::provider::products::truvam {

// An order's read, given its place and its scope's ID (a category; a policy travels in the place).
using OrderRead = std::function<Result<std::vector<std::string>>(
    apiclient::truvam::Truvam&, const Context&, const appsec::DocumentPlace&, const std::string& scope)>;

// The read of an order through `op`: the IDs under the answer's member `ids`, in the platform's
// order; a request that names a category takes the scope's ID.
template <typename Req, typename Resp>
OrderRead ReadOrder(Result<Resp> (apiclient::truvam::Truvam::*op)(const Context&, Req),
                    json::List<std::string> Resp::*ids) {
  return [op, ids](apiclient::truvam::Truvam& c, const Context& ctx, const appsec::DocumentPlace& p,
                   const std::string& scope) -> Result<std::vector<std::string>> {
    Req r = appsec::RequestAt<Req>(p);
    if constexpr (requires { r.CategoryID; }) r.CategoryID = scope;
    TIVRAK_ASSIGN_OR_RETURN(Resp got, (c.*op)(ctx, std::move(r)));
    return std::vector<std::string>(got.*ids);
  };
}

}  // namespace tivrak::provider::products::truvam
