// The orders of a configuration version: lists of IDs (custom bot categories, the bots of one,
// custom clients, a policy's content protection rules), read and replaced whole, never removed.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "apiclient/truvam/truvam.h"
#include "provider/core/common/reported/reported.h"
#include "provider/products/appsec/document_settings.h"

namespace tivrak::provider::products::truvam {

// What the platform answers of an order: its IDs, and what it reports of the order beside them
// (the custom clients' check of it) as one diagnostics value, every entry a warning
// (common::reported): a write, a refresh and the data source show it alike.
struct OrderAnswer {
  std::vector<std::string> ids{};
  tfplugin::sdk::Diagnostics report{};
};

// The report of an answer that carries one, else none; an entry without a title is shown under a
// summary of the order's own. A read's report leaves out the notices: they say what the last write
// did ("Order saved"), which every refresh and every read would show again.
template <typename Resp>
void TakeReport(OrderAnswer& a, const Resp& got, bool notices = true) {
  if constexpr (requires { got.Validation; }) {
    a.report = common::reported::Accepted("The platform reports on the order", got.Validation.Errors,
                                          notices ? got.Validation.Notices : decltype(got.Validation.Notices){},
                                          got.Validation.Warnings);
  }
}

// An order's read, given its place and its scope's ID (a category; a policy travels in the place).
using OrderRead = std::function<Result<OrderAnswer>(apiclient::truvam::Truvam&, const Context&,
                                                    const appsec::DocumentPlace&, const std::string& scope)>;

// The read of an order through `op`: the IDs under the answer's member `ids`, in the platform's
// order, and its report; a request that names a category takes the scope's ID.
template <typename Req, typename Resp>
OrderRead ReadOrder(Result<Resp> (apiclient::truvam::Truvam::*op)(const Context&, Req),
                    json::List<std::string> Resp::*ids) {
  return [op, ids](apiclient::truvam::Truvam& c, const Context& ctx, const appsec::DocumentPlace& p,
                   const std::string& scope) -> Result<OrderAnswer> {
    Req r = appsec::RequestAt<Req>(p);
    if constexpr (requires { r.CategoryID; }) r.CategoryID = scope;
    TIVRAK_ASSIGN_OR_RETURN(Resp got, (c.*op)(ctx, std::move(r)));
    OrderAnswer a{.ids = std::vector<std::string>(got.*ids)};
    TakeReport(a, got, false);
    return a;
  };
}

}  // namespace tivrak::provider::products::truvam
