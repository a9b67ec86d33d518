// tivrak_networklist_subscription: e-mail recipients of the change notices of some lists. Its ID
// is made from both lists, so a new recipient, list or order is a new subscription.
#include <fmt/format.h>

#include "apiclient/networklists/networklists.h"
#include "base/text.h"
#include "provider/core/common/gone/gone.h"
#include "provider/core/common/hash/hash.h"
#include "provider/core/schemamap/resource.h"
#include "provider/products/networklists/networklists.h"
#include "provider/products/networklists/shared.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::provider::products::networklists {

namespace {

namespace nl = apiclient::networklists;
namespace sdk = tfplugin::sdk;

nl::NetworkListSubscription Subscription(const sdk::ResourceData& d) {
  auto strings = [&](std::string_view key) {
    std::vector<std::string> out;
    for (const sdk::Val& v : d.Get(key).List()) out.push_back(v.String());
    return json::List<std::string>(std::move(out));
  };
  return {strings("recipients"), strings("network_list")};
}

std::string SubscriptionID(const nl::NetworkListSubscription& s) {
  return fmt::format("{}:{}", common::hash::GetSHAString(Join(s.Recipients, " ")),
                     common::hash::GetSHAString(Join(s.UniqueIDs, " ")));
}

// Create and update.
Status Write(schemamap::Op& op) {
  nl::NetworkListSubscription s = Subscription(op.d);
  const std::string id = SubscriptionID(s);
  TIVRAK_RETURN_IF_ERROR(op.Calling("updateNetworkListSubscription",
                                    ClientOf(op.meta)->UpdateNetworkListSubscription(op.ctx, std::move(s))));
  op.d.SetId(id);
  return Ok();
}

// The answer cannot say whether these recipients are subscribed, so a read recomputes the ID;
// a failed call is reported, not passed off as a read.
Status Read(schemamap::Op& op) {
  nl::NetworkListSubscription s = Subscription(op.d);
  op.d.SetId(SubscriptionID(s));
  TIVRAK_RETURN_IF_ERROR(op.Calling("getNetworkListSubscription",
                                    ClientOf(op.meta)->GetNetworkListSubscription(op.ctx, std::move(s))));
  return Ok();
}

// A list that vanished took its subscriptions with it, but the platform answers 404 for the whole
// request when any of its lists is gone: then each list is unsubscribed on its own, and only a
// list's own 404 says there is nothing left to unsubscribe.
Status Delete(schemamap::Op& op) {
  const auto remove = [&](nl::NetworkListSubscription s) -> Status {
    auto removed = op.Calling("removeNetworkListSubscription",
                              ClientOf(op.meta)->RemoveNetworkListSubscription(op.ctx, std::move(s)));
    if (!removed.ok()) return removed.error();
    return Ok();
  };
  const nl::NetworkListSubscription all = Subscription(op.d);
  Status removed = remove(all);
  if (removed.ok() || all.UniqueIDs.size() < 2 || !common::gone::Matches(removed.error(), Gone())) {
    return common::gone::Deleted(removed, Gone());
  }
  for (const std::string& id : all.UniqueIDs) {
    nl::NetworkListSubscription one{all.Recipients, json::List<std::string>(std::vector<std::string>{id})};
    TIVRAK_RETURN_IF_ERROR(common::gone::Deleted(remove(std::move(one)), Gone()));
  }
  return Ok();
}

}  // namespace

sdk::Resource SubscriptionResource() {
  static const schemamap::Attrs rows{{
      schemamap::Attr("recipients", sdk::ListOf(sdk::String()).Required().Description(
                                        "Email addresses that receive a notice when a listed network list changes")),
      schemamap::Attr("network_list", sdk::ListOf(sdk::String()).Required().Description(
                                          "Unique identifiers of the network lists to subscribe to")),
  }};
  // Nothing says a subscription is gone: a failed read is reported.
  sdk::Resource r = schemamap::NewResource(
      {.log_key = "NETWORKLIST",
       .name = "Network List Subscription",
       .log_names = {{schemamap::Verb::kCreate, "resourceNetworkListSubscriptionUpdate"}},
       .attrs = &rows,
       .create = Write,
       .read = Read,
       .update = Write,
       .delete_ = Delete,
       .destroys = tfplugin::value::Destroys::Deletes("the subscription: the recipients no longer get the "
                                                      "lists' change notices")
                       .ByRequest()});
  r.description = "Subscribes email addresses to the change notices of network lists.";
  r.id_unknown_on = {.keys = {"recipients", "network_list"}};
  return r;
}

}  // namespace tivrak::provider::products::networklists
