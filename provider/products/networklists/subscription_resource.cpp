// tivrak_networklist_subscription: e-mail recipients of the change notices of some lists. Its ID
// is made from both lists, so a new recipient, list or order is a new subscription.
#include <fmt/format.h>

#include <algorithm>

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

std::vector<std::string> Strings(const sdk::Val& list) {
  std::vector<std::string> out;
  for (const sdk::Val& v : list.List()) out.push_back(v.String());
  return out;
}

nl::NetworkListSubscription Subscription(const sdk::ResourceData& d) {
  return {json::List<std::string>(Strings(d.Get("recipients"))), json::List<std::string>(Strings(d.Get("network_list")))};
}

// The elements of `before` that `after` no longer holds.
std::vector<std::string> TakenOut(const std::vector<std::string>& before, const std::vector<std::string>& after) {
  std::vector<std::string> out;
  for (const std::string& b : before) {
    if (std::find(after.begin(), after.end(), b) == after.end() &&
        std::find(out.begin(), out.end(), b) == out.end()) {
      out.push_back(b);
    }
  }
  return out;
}

std::string SubscriptionID(const nl::NetworkListSubscription& s) {
  return fmt::format("{}:{}", common::hash::GetSHAString(Join(s.Recipients, " ")),
                     common::hash::GetSHAString(Join(s.UniqueIDs, " ")));
}

Status Unsubscribe(schemamap::Op& op, std::vector<std::string> recipients, std::vector<std::string> lists);

// A refused write in the words of what it did, naming the lists.
template <typename T>
Status Named(std::string_view what, const nl::NetworkListSubscription& s, const Result<T>& r) {
  if (r.ok()) return Ok();
  return Errorf("{} network lists {}: {}", what, Join(s.UniqueIDs, ", "), r.error());
}

// Create and update. An update also unsubscribes what it takes out: the recipients no longer
// listed from every list they had, and the lists no longer listed from the recipients that stay.
Status Write(schemamap::Op& op) {
  nl::NetworkListSubscription s = Subscription(op.d);
  const std::string id = SubscriptionID(s);
  TIVRAK_RETURN_IF_ERROR(Named("subscribe to", s,
                               op.Calling("updateNetworkListSubscription",
                                          ClientOf(op.meta)->UpdateNetworkListSubscription(op.ctx, s))));
  op.d.SetId(id);
  if (op.d.IsNewResource()) return Ok();
  const auto [old_recipients, new_recipients] = op.d.GetChange("recipients");
  const auto [old_lists, new_lists] = op.d.GetChange("network_list");
  const std::vector<std::string> was = Strings(old_recipients), is = Strings(new_recipients);
  const std::vector<std::string> had = Strings(old_lists), has = Strings(new_lists);
  const std::vector<std::string> gone_recipients = TakenOut(was, is), gone_lists = TakenOut(had, has);
  if (!gone_recipients.empty() && !had.empty()) TIVRAK_RETURN_IF_ERROR(Unsubscribe(op, gone_recipients, had));
  std::vector<std::string> staying;
  for (const std::string& r : was) {
    if (std::find(gone_recipients.begin(), gone_recipients.end(), r) == gone_recipients.end()) staying.push_back(r);
  }
  if (!gone_lists.empty() && !staying.empty()) TIVRAK_RETURN_IF_ERROR(Unsubscribe(op, staying, gone_lists));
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
Status Unsubscribe(schemamap::Op& op, std::vector<std::string> recipients, std::vector<std::string> lists) {
  const auto remove = [&](nl::NetworkListSubscription s) -> Status {
    auto removed = op.Calling("removeNetworkListSubscription",
                              ClientOf(op.meta)->RemoveNetworkListSubscription(op.ctx, s));
    if (!removed.ok()) return Named("unsubscribe from", s, removed);
    return Ok();
  };
  const nl::NetworkListSubscription all{json::List<std::string>(recipients), json::List<std::string>(lists)};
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

Status Delete(schemamap::Op& op) {
  return Unsubscribe(op, Strings(op.d.Get("recipients")), Strings(op.d.Get("network_list")));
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
