// What a security policy does when a rate policy (an action for IPv4 and one for IPv6 clients) or
// a reputation profile (one action) of its configuration fires: members of the action family
// (child_actions.h), each with the data source of the policy's actions. Destroy sets the actions
// back to "none".
#include <fmt/format.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apiclient/appsec/appsec.h"
#include "provider/products/appsec/child_actions.h"
#include "provider/products/appsec/datasource.h"
#include "provider/products/appsec/settings/settings.h"
#include "provider/products/appsec/validators.h"

namespace tivrak::provider::products::appsec::settings {

namespace {

namespace api = apiclient::appsec;
namespace sdk = tfplugin::sdk;

// A member: its resource on the family's base, and the data source of the policy's actions.
struct Member {
  std::string type;
  // Describes the resource half. Its `child_attr` is used twice, as the resource's argument and as
  // the name of the data source's optional filter, so renaming it changes both.
  ChildAction action;
  std::string ds_type, ds_name, ds_filter_text;
  // Only the outputs that differ between members go here. Of adds the configuration, policy and
  // filter arguments, and would replace an output that used one of those names.
  sdk::SchemaMap ds_outputs;
  NothingMatches ds_nothing_matches{};
  // Reads the policy's actions for the data source. `object` is the filter value, and it is up to
  // each member to place it in its own request.
  std::function<Result<Output>(Reading&, int64_t object)> list;
};

// Makes one action attribute as a pair of name and schema. It is required, so a resource states
// each of its actions; the accepted values are left to `validate` because the two members allow
// different sets.
ChildValueAttr ActionAttr(std::string attr, std::string text, sdk::ValidateDiagFunc validate) {
  return {std::move(attr),
          sdk::String().Required().Validate(std::move(validate)).Description(std::move(text))};
}

// Turns one description into two entries, a data source and a resource. The member is taken by
// value because its parts are moved out along the way.
Entries Of(Member m) {
  Entries e;
  // Works on a copy of the outputs, to which the common arguments are added before the schema is
  // handed over.
  sdk::SchemaMap ds = m.ds_outputs;
  ds["config_id"] = ConfigIDArg();
  ds["security_policy_id"] = PolicyIDArg();
  // The filter has the same name as the resource's child argument, for example `rate_policy_id`,
  // but is optional here.
  ds[m.action.child_attr] = sdk::Int().Optional().Description(m.ds_filter_text);
  e.data_sources.emplace_back(
      m.ds_type, DataSource({
                     .name = m.ds_name,
                     .schema = std::move(ds),
                     .nothing_matches = std::move(m.ds_nothing_matches),
                     .read = [attr = m.action.child_attr, list = m.list](Reading& r) -> Result<Output> {
                       // The attribute name and the list function are captured by copy, so the
                       // reader does not depend on `m`, which is gone once Of returns.
                       TIVRAK_ASSIGN_OR_RETURN(int64_t object, OptionalInt(r.d, attr));
                       return list(r, object);
                     },
                 }));
  // This has to come last: it moves `m.action` away, and the data source above still needs
  // `child_attr` from it.
  e.resources.emplace_back(m.type, ChildActionResource(std::move(m.action)));
  return e;
}

// ---- the members ----

Member RatePolicyActionMember() {
  // The values are positional. Index 0 is IPv4 and index 1 is IPv6 in `.values`, `.reset`, `.put`
  // and `.get` alike. Swapping them in just one place would compile and exchange the two actions.
  return {
      .type = "tivrak_appsec_rate_policy_action",
      .action = {
          .name = "RatePolicyAction",
          .title = "Rate Policy Action",
          .label = "ratePolicyAction",
          .child_attr = "rate_policy_id",
          .child_text = "Unique identifier of the rate policy",
          .child_member = "RatePolicyID",
          .values = {ActionAttr("ipv4_action", "Action to be taken for requests coming from an IPv4 address",
                                ValidateWithTruvamActions()),
                     ActionAttr("ipv6_action", "Action to be taken for requests coming from an IPv6 address",
                                ValidateWithTruvamActions())},
          .reset = {"none", "none"},
          .create_call = "updateRatePolicyAction",
          .update_call = "updateRatePolicyAction",
          .remove_call = "removeRatePolicyAction",
          .put = [](const Step& s, std::string_view call, const ChildTarget& t,
                    const ChildValues& a) -> Status {
            // PolicyRequest fills in what identifies the policy from the target; the rate policy
            // and its actions are added by hand. The one put serves every kind of write, with
            // `call` naming the operation.
            auto req = PolicyRequest<api::UpdateRatePolicyActionRequest>(t);
            req.RatePolicyID = t.number;
            req.Ipv4Action = a[0];
            req.Ipv6Action = a[1];
            return s.Send(call, s.client->UpdateRatePolicyAction(s.ctx, std::move(req)));
          },
          .get = [](const Step& s, const ChildTarget& t) -> Result<ChildValues> {
            // No rate policy is named in this request, so the answer is the policy's list and the
            // wanted entry is searched for below.
            auto req = PolicyRequest<api::GetRatePolicyActionsRequest>(t);
            TIVRAK_ASSIGN_OR_RETURN(
                auto all, s.Call("getRatePolicyActions", s.client->GetRatePolicyActions(s.ctx, req)));
            for (const auto& e : all.RatePolicyActions) {
              // The first entry with the ID wins. For target 42 and a list of 41 and 42, the loop
              // passes 41 and returns the two actions of 42, IPv4 first.
              if (e.ID == t.number) return ChildValues{e.Ipv4Action, e.Ipv6Action};
            }
            // The rate policy left the policy's list (it was removed): the action went with it.
            return Errorf("rate policy {} of policy {}: {}", t.number, t.policy_id, ErrObjectGone);
          },
      },
      .ds_type = "tivrak_appsec_rate_policy_actions",
      .ds_name = "dataSourceRatePolicyActionsRead",
      .ds_filter_text = "Unique identifier of a specific rate policy for which to retrieve information",
      .ds_outputs = {{"output_text", OutputTextAttr()}},
      .ds_nothing_matches = NothingMatches::Empty(),
      .list = [](Reading& r, int64_t object) -> Result<Output> {
        const Step& s = r.step;
        auto req = PolicyRequest<api::GetRatePolicyActionsRequest>(r);
        // The filter is applied by the request. Nothing is sorted out afterwards, so the output
        // and the ID rest on whatever the platform returns.
        req.RatePolicyID = object;
        TIVRAK_ASSIGN_OR_RETURN(auto all,
                                s.Call("getRatePolicyActions", s.client->GetRatePolicyActions(s.ctx, req)));
        // The ID is the last entry's; with none listed, the configuration's (the host needs one).
        std::string id = all.RatePolicyActions.empty() ? "" : std::to_string(all.RatePolicyActions.back().ID);
        // The list is moved into Show, which is why the ID was taken from it beforehand. Entries
        // 101 and 205 give the ID `205`.
        TIVRAK_ASSIGN_OR_RETURN(Output out, Show(std::move(all), "ratePolicyActions", false));
        out.id = std::move(id);
        return out;
      },
  };
}

// The counterpart with a single action, so its value lists have one element. Its read asks for the
// one profile directly instead of searching a list, and its data source has `action` and `json`
// outputs in addition to the text.
Member ReputationProfileActionMember() {
  return {
      .type = "tivrak_appsec_reputation_profile_action",
      .action = {
          .name = "ReputationProfileAction",
          .title = "Reputation Profile Action",
          .label = "reputationProfileAction",
          .child_attr = "reputation_profile_id",
          .child_text = "Unique identifier of the reputation profile",
          .child_member = "ReputationProfileID",
          .values = {ActionAttr("action", "Action to be taken when the reputation profile is triggered",
                                ValidateActions())},
          .reset = {"none"},
          .create_call = "createReputationProfileAction",
          .update_call = "updateReputationProfileAction",
          .remove_call = "removeReputationProfileAction",
          .put = [](const Step& s, std::string_view call, const ChildTarget& t,
                    const ChildValues& a) -> Status {
            auto req = PolicyRequest<api::UpdateReputationProfileActionRequest>(t);
            req.ReputationProfileID = t.number;
            // `ChildValues` has one element here, matching the single entry in `.values` and
            // `.reset`; an index of 1 would be out of range.
            req.Action = a[0];
            return s.Send(call, s.client->UpdateReputationProfileAction(s.ctx, std::move(req)));
          },
          .get = [](const Step& s, const ChildTarget& t) -> Result<ChildValues> {
            auto req = PolicyRequest<api::GetReputationProfileActionRequest>(t);
            req.ReputationProfileID = t.number;
            TIVRAK_ASSIGN_OR_RETURN(auto got, s.Call("getReputationProfileAction",
                                                     s.client->GetReputationProfileAction(s.ctx, req)));
            return ChildValues{got.Action};
          },
      },
      .ds_type = "tivrak_appsec_reputation_profile_actions",
      .ds_name = "dataSourceReputationProfileActionsRead",
      .ds_filter_text =
          "Unique identifier of a specific reputation profile for which to retrieve information",
      .ds_outputs = {{"action", sdk::String().Computed().Description(
                                    "Action to be taken when the specified reputation profile is triggered")},
                     {"json", JSONAttr()},
                     {"output_text", OutputTextAttr()}},
      .ds_nothing_matches = NothingMatches::Empty(),
      .list = [](Reading& r, int64_t object) -> Result<Output> {
        const Step& s = r.step;
        auto req = PolicyRequest<api::GetReputationProfileActionsRequest>(r);
        req.ReputationProfileID = object;
        TIVRAK_ASSIGN_OR_RETURN(auto all, s.Call("getReputationProfileActions",
                                                 s.client->GetReputationProfileActions(s.ctx, req)));
        // `action` holds just one value, so it takes the first profile's even when several are
        // listed. With none listed it is not set here. It must be read before the next statement
        // moves the list away.
        if (!all.ReputationProfiles.empty())
          TIVRAK_RETURN_IF_ERROR(Set(r.d, "action", all.ReputationProfiles[0].Action));
        return Show(std::move(all), "reputationProfilesActions");
      },
  };
}

}  // namespace

// The two entry points differ only in the member they describe; the pairing of resource and data
// source is done in Of for both.
Entries RatePolicyActions() { return Of(RatePolicyActionMember()); }
Entries ReputationProfileActions() { return Of(ReputationProfileActionMember()); }

}  // namespace tivrak::provider::products::appsec::settings
