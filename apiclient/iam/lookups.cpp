// The account's look-up lists: policies, products, countries, states, zones, languages, keys.
#include "apiclient/iam/impl.h"

namespace tivrak::apiclient::iam::internal {

namespace {

// Inserts `what` unchanged, slashes included. That lets ListStates pass a path of several parts,
// but any caller's text must be escaped before it gets here.
std::string CommonPath(std::string_view what) { return fmt::format("{}/user-admin/common/{}", kBase, what); }

}  // namespace

// Takes no input, so Ok() fills the place of a validation result and the call can fail only while
// it is sent or answered.
Result<GetPasswordPolicyResponse> Impl::GetPasswordPolicy(const Context& ctx) {
  return Run<GetPasswordPolicyResponse>(ctx, *this, rows::kGetPasswordPolicy,
                                        frame::Call{Ok(), CommonPath("password-policy")});
}

// The answer must be a plain JSON list of strings. The path's last word is
// "notification-products", narrower than the method's name suggests.
Result<std::vector<std::string>> Impl::ListProducts(const Context& ctx) {
  return Run<std::vector<std::string>>(ctx, *this, rows::kListProducts,
                                       frame::Call{Ok(), CommonPath("notification-products")});
}

Result<std::vector<std::string>> Impl::ListStates(const Context& ctx, ListStatesRequest req) {
  // Only the country goes through frame::Segment, because the slashes around it must remain
  // separators. "US" gives `countries/US/states`.
  frame::Call c{req.Validate(), CommonPath(fmt::format("countries/{}/states", frame::Segment(req.Country)))};
  return Run<std::vector<std::string>>(ctx, *this, rows::kListStates, std::move(c));
}

Result<std::vector<TimeoutPolicy>> Impl::ListTimeoutPolicies(const Context& ctx) {
  return Run<std::vector<TimeoutPolicy>>(ctx, *this, rows::kListTimeoutPolicies,
                                         frame::Call{Ok(), CommonPath("timeout-policies")});
}

Result<ListAccountSwitchKeysResponse> Impl::ListAccountSwitchKeys(const Context& ctx,
                                                                  ListAccountSwitchKeysRequest req) {
  // An empty client ID selects the signing client, giving `/api-clients/self/account-switch-keys`.
  // This is the one look-up here outside the common path.
  frame::Call c{Ok(), fmt::format("{}/api-clients/{}/account-switch-keys", kBase, ClientSegment(req.ClientID))};
  // Without a search text the parameter is omitted and the request has no query.
  c.QueryIfSet("search", req.Search);
  return Run<ListAccountSwitchKeysResponse>(ctx, *this, rows::kListAccountSwitchKeys, std::move(c));
}

Result<std::vector<std::string>> Impl::SupportedContactTypes(const Context& ctx) {
  return Run<std::vector<std::string>>(ctx, *this, rows::kSupportedContactTypes,
                                       frame::Call{Ok(), CommonPath("contact-types")});
}

// Shares the "countries" prefix with ListStates, which adds a country and "/states" to it.
Result<std::vector<std::string>> Impl::SupportedCountries(const Context& ctx) {
  return Run<std::vector<std::string>>(ctx, *this, rows::kSupportedCountries, frame::Call{Ok(), CommonPath("countries")});
}

Result<std::vector<std::string>> Impl::SupportedLanguages(const Context& ctx) {
  return Run<std::vector<std::string>>(ctx, *this, rows::kSupportedLanguages,
                                       frame::Call{Ok(), CommonPath("supported-languages")});
}

// Unlike the neighbouring lists of strings, each element is decoded into a Timezone record.
Result<std::vector<Timezone>> Impl::SupportedTimezones(const Context& ctx) {
  return Run<std::vector<Timezone>>(ctx, *this, rows::kSupportedTimezones, frame::Call{Ok(), CommonPath("timezones")});
}

}  // namespace tivrak::apiclient::iam::internal
