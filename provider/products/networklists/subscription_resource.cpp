// tivrak_networklist_subscription: e-mail recipients of the change notices of some lists. Its ID
// is made from both lists, so a new recipient, list or order is a new subscription.
#include <fmt/format.h>

#include "apiclient/networklists/networklists.h"
#include "base/text.h"
#include "provider/core/common/hash/hash.h"
#include "provider/core/schemamap/schemamap.h"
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
Status Write(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  nl::NetworkListSubscription s = Subscription(d);
  const std::string id = SubscriptionID(s);
  if (auto done = ClientOf(meta)->UpdateNetworkListSubscription(ctx, std::move(s)); !done.ok()) {
    LoggerOf(meta, "resourceNetworkListSubscriptionUpdate")
        ->Errorf("calling 'updateNetworkListSubscription': {}", done.error().Message());
    return done.error();
  }
  d.SetId(id);
  return Ok();
}

// The answer cannot say whether these recipients are subscribed, so a read recomputes the ID;
// a failed call is reported, not passed off as a read.
Status Read(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  nl::NetworkListSubscription s = Subscription(d);
  d.SetId(SubscriptionID(s));
  if (auto got = ClientOf(meta)->GetNetworkListSubscription(ctx, std::move(s)); !got.ok()) {
    LoggerOf(meta, "resourceNetworkListSubscriptionRead")
        ->Errorf("calling 'getNetworkListSubscription': {}", got.error().Message());
    return got.error();
  }
  return Ok();
}

Status Delete(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  if (auto done = ClientOf(meta)->RemoveNetworkListSubscription(ctx, Subscription(d)); !done.ok()) {
    LoggerOf(meta, "resourceNetworkListSubscriptionDelete")
        ->Errorf("calling 'removeNetworkListSubscription': {}", done.error().Message());
    return done.error();
  }
  d.SetId("");
  return Ok();
}

}  // namespace

sdk::Resource SubscriptionResource() {
  sdk::Resource r;
  r.schema = {
      {"recipients", sdk::ListOf(sdk::String()).Required()},
      {"network_list", sdk::ListOf(sdk::String()).Required()},
  };
  r.read = schemamap::Run(Read);
  r.create = schemamap::ThenRead(Write, r.read);
  r.update = schemamap::ThenRead(schemamap::KeepStateOnFailure(Write), r.read);
  r.delete_ = schemamap::Run(Delete);
  return r;
}

}  // namespace tivrak::provider::products::networklists
