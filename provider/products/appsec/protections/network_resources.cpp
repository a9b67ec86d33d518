// The network-level firewall of a security policy as resources: tivrak_appsec_ip_geo (the IP/geo
// firewall; destroy turns the policy's network-layer protection off and leaves the lists) and
// tivrak_appsec_bypass_network_lists (the lists whose clients bypass the protections; destroy
// empties them).
#include <fmt/format.h>

#include <string>
#include <vector>

#include "apiclient/appsec/appsec.h"
#include "provider/products/appsec/protections/protections.h"
#include "provider/products/appsec/step.h"
#include "provider/products/appsec/validators.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace sdk = tfplugin::sdk;

// The label passed to Modifiable by the write and by the delete alike, so both ask for an editable
// version under the same name.
constexpr std::string_view kIPGeoLabel = "ipgeo";
constexpr std::string_view kBypassLabel = "bypassnetworklists";

// ---- IP/geo ----

// One control block as configured: its action ("deny" when none is given) and its lists.
struct Controls {
  // Empty only when the block is absent, because ReadControls fills in "deny" for a block that
  // leaves its action out.
  std::string action;
  std::vector<std::string> lists;
};

// `block` names the control block and `lists` the set inside it, such as "geo_controls" and
// "geo_network_lists". An absent block gives empty lists, which Group then turns into nothing to
// send.
Controls ReadControls(const sdk::ResourceData& d, const char* block, const char* lists) {
  const sdk::Val blocks = d.Get(block);
  // The first element may itself be nil, so it is tested before its fields are read. Only the
  // first block matters, as the schema allows one at most.
  if (blocks.Len() == 0 || blocks[0].IsNil()) return {};
  Controls out{blocks[0]["action"].String(), {}};
  if (out.action.empty()) out.action = "deny";
  for (const sdk::Val& v : blocks[0][lists].List()) out.lists.push_back(v.String());
  return out;
}

// Without lists there is no group, whatever the action: ReadControls may return "deny" with no
// lists, and that result is dropped here. Exceptions come through with an empty action, since they
// are let through rather than acted on.
std::optional<api::IPGeoNetworkLists> Group(const std::vector<std::string>& lists, const std::string& action) {
  if (lists.empty()) return std::nullopt;
  return api::IPGeoNetworkLists{lists, action};
}

// The firewall to write, from the configured mode; what the mode does not use is not sent.
Result<api::UpdateIPGeoRequest> IPGeoRequest(const sdk::ResourceData& d) {
  // Fills in everything but the configuration, policy and version, which IPGeoWrite adds to the
  // returned request.
  api::UpdateIPGeoRequest req;
  TIVRAK_ASSIGN_OR_RETURN(std::string mode, OptionalString(d, "mode"));
  // Read before the mode is examined, because both modes send the exceptions.
  TIVRAK_ASSIGN_OR_RETURN(std::vector<std::string> exceptions, OptionalStrings(d, "exception_ip_network_lists"));
  if (mode == "allow") {
    req.Block = "blockAllTrafficExceptAllowedIPs";
    TIVRAK_ASSIGN_OR_RETURN(req.BlockAllAction, OptionalString(d, "block_action"));
    if (req.BlockAllAction.empty()) req.BlockAllAction = "deny";
    // The first member of IPGeoIPControls takes the allowed lists and the second the blocked ones.
    // Allow mode has no blocked lists, so the second stays empty even if the configuration has an
    // `ip_controls` block.
    if (!exceptions.empty()) req.IPControls = api::IPGeoIPControls{Group(exceptions, ""), std::nullopt};
    return req;
  }
  // Anything but "allow" arrives here; the schema's validator admits only "allow" and "block".
  req.Block = "blockSpecificIPGeo";
  const Controls asn = ReadControls(d, "asn_controls", "asn_network_lists");
  const Controls geo = ReadControls(d, "geo_controls", "geo_network_lists");
  const Controls ip = ReadControls(d, "ip_controls", "ip_network_lists");
  if (auto g = Group(geo.lists, geo.action)) req.GeoControls = api::IPGeoGeoControls{g};
  if (auto g = Group(asn.lists, asn.action)) req.ASNControls = api::IPGeoASNControls{g};
  // Exceptions and blocked IP lists travel in the same structure, so either one is enough to send
  // it. With exceptions [X] and no `ip_controls`, the allowed group is X and the blocked group is
  // left out.
  if (!ip.lists.empty() || !exceptions.empty())
    req.IPControls = api::IPGeoIPControls{Group(exceptions, ""), Group(ip.lists, ip.action)};
  // An empty action leaves the Ukraine control out of the request. SetIPGeoAttributes matches this
  // by reading an absent control back as an empty string.
  TIVRAK_ASSIGN_OR_RETURN(std::string ukraine, OptionalString(d, "ukraine_geo_control_action"));
  if (!ukraine.empty()) req.UkraineGeoControls = api::UkraineGeoControl{ukraine};
  return req;
}

// Works from the resource's ID alone: "123:abc" is split into configuration 123 and policy abc. It
// reads the version Latest gives, while the write and the delete take theirs from Modifiable.
Status IPGeoRead(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceIPGeoRead");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(ConfigPolicy id, SplitConfigPolicyID(d.Id(), "configID:securityPolicyID"));
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, s.Latest(id.config_id));
  TIVRAK_ASSIGN_OR_RETURN(api::GetIPGeoResponse firewall,
                          s.Call("getIPGeo", s.client->GetIPGeo(s.ctx, {id.config_id, version, id.policy_id})));
  // Both identifiers are stored again from the ID, so after an import, which starts with nothing
  // else, they are filled too.
  TIVRAK_RETURN_IF_ERROR(
      SetAll(d, {{"config_id", sdk::Val::Int64(id.config_id)}, {"security_policy_id", id.policy_id}}));
  return SetIPGeoAttributes(d, firewall);
}

// Serves create and update, which differ in where the identifiers come from, in the names given to
// the step and the call, and in whether the ID is set. The request itself is the same UpdateIPGeo
// in both cases and carries the whole firewall, not just what changed.
Status IPGeoWrite(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta, bool create) {
  Step s(ctx, meta, create ? "resourceIPGeoCreate" : "resourceIPGeoUpdate");
  s.Enter();
  ConfigPolicy id;
  // A new resource has no ID yet, so its identifiers come from the configuration; later writes
  // take them from the ID.
  if (create) {
    TIVRAK_ASSIGN_OR_RETURN(id.config_id, ConfigIDOf(s, d));
    TIVRAK_ASSIGN_OR_RETURN(id.policy_id, RequiredString(d, "security_policy_id"));
  } else {
    TIVRAK_ASSIGN_OR_RETURN(id, SplitConfigPolicyID(d.Id(), "configID:securityPolicyID"));
  }
  // The request is built first for two reasons. The assignment replaces all of `req`, so the
  // version and identifiers have to be filled in afterwards, and an error in the configured values
  // returns before a modifiable version is asked for.
  TIVRAK_ASSIGN_OR_RETURN(api::UpdateIPGeoRequest req, IPGeoRequest(d));
  TIVRAK_ASSIGN_OR_RETURN(req.Version, s.Modifiable(id.config_id, kIPGeoLabel));
  req.ConfigID = id.config_id;
  req.PolicyID = id.policy_id;
  TIVRAK_RETURN_IF_ERROR(s.Send(create ? "createIPGeo" : "updateIPGeo", s.client->UpdateIPGeo(s.ctx, req)));
  // The ID is set only once the write has succeeded, so a failed create records none. Its form,
  // configuration then policy with a colon between, is what SplitConfigPolicyID expects in the
  // read, the update and the delete.
  if (create) d.SetId(fmt::format("{}:{}", id.config_id, id.policy_id));
  return Ok();
}

// Destroy goes through a different request from the write: it switches the network-layer controls
// off for the policy and sends no lists or actions, so the firewall's own settings are not part of
// it.
Status IPGeoDelete(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceIPGeoDelete");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(ConfigPolicy id, SplitConfigPolicyID(d.Id(), "configID:securityPolicyID"));
  api::UpdateIPGeoProtectionRequest off;
  off.ConfigID = id.config_id;
  TIVRAK_ASSIGN_OR_RETURN(off.Version, s.Modifiable(id.config_id, kIPGeoLabel));
  off.PolicyID = id.policy_id;
  off.ApplyNetworkLayerControls = false;
  return s.Send("UpdateIPGeoProtection", s.client->UpdateIPGeoProtection(s.ctx, off));
}

// Allow mode reads back the action it sends for the rest ("deny" when none is written), which block
// mode leaves as it was: the action left out is known only after a switch to allow (a value of
// the mode, not any change of it).
Status PlanBlockAction(const Context&, sdk::ResourceDiff& d, const sdk::Meta&) {
  // An empty ID means the resource is being created, so there is no stored action to correct.
  // Without a change of mode the stored action still holds.
  if (d.Id().empty() || !d.HasChange("mode")) return Ok();
  // A mode not yet known might turn out to be "allow", so only a known value other than "allow"
  // ends the check here.
  if (d.NewValueKnown("mode") && d.Get("mode").String() != "allow") return Ok();
  // The raw configuration is consulted because the attribute is both optional and computed: when
  // it is left out, Get can return the stored value and so cannot show that nothing was written.
  const tfplugin::value::Value raw = d.GetRawConfig();
  // Any written value, an empty one included, is left to the ordinary plan. Going from block to
  // allow with the attribute left out passes this test and is marked as known after apply, where
  // the stored value would otherwise be planned and then differ from the "deny" sent.
  if (raw.IsKnown() && !raw.IsNull() && !raw.GetAttr("block_action").IsNull()) return Ok();
  return d.SetNewComputed("block_action");
}

// A block of network lists and its action; an action left out plans no change against the
// platform's. The platform holds a block only with the lists it names (ListsOf).
sdk::Schema ControlBlock(const char* lists, const char* lists_description, const char* action_description,
                         const char* description) {
  // At most one block is accepted, in line with ReadControls, which looks only at the first. The
  // suppression tests just the new value: with "deny" stored and no action written, the new value
  // is empty and no difference is shown.
  return sdk::ListOf(sdk::Block(
                         {{lists, sdk::SetOf(sdk::String().Validate(sdk::Accepting({}, kNotEmptyElements, ValidateEmptyElementsInList)))
                                      .Optional()
                                      .Description(lists_description)},
                          {"action", sdk::String()
                                         .Optional()
                                         .DiffSuppress([](std::string_view, std::string_view, std::string_view now,
                                                          const sdk::ResourceData&) { return now.empty(); })
                                         .Description(action_description)}}))
      .Optional()
      .MaxItems(1)
      .Description(description);
}

// A control block names its lists: one without them (left out, null or empty) would be written
// as no block, which the read then clears. Refused where the configuration is checked, and at
// apply where they were known only then.
tfplugin::value::Rule ListsOf(const char* block, const char* lists) {
  namespace value = tfplugin::value;
  return value::Rule::Required(lists)
      .Within(block)
      .At({value::RuleStep::kValidate, value::RuleStep::kApply})
      .Says(fmt::format("{}: attribute supports 1 item as a minimum, config has 0 declared", lists));
}

// ---- bypass network lists ----

struct BypassTarget {
  int64_t config_id = 0;
  std::string policy_id;
};

// The ID holds the configuration's number alone, so the policy has to come from the attributes.
// Read and delete both depend on `security_policy_id` being present in the state.
Result<BypassTarget> BypassFromID(const sdk::ResourceData& d) {
  BypassTarget t;
  TIVRAK_ASSIGN_OR_RETURN(t.config_id, ParseConfigID(d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(t.policy_id, RequiredString(d, "security_policy_id"));
  return t;
}

// Reads the lists from the version Latest gives and keeps their IDs only, the same form in which
// the configuration writes them.
Status BypassRead(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceBypassNetworkListsRead");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(BypassTarget t, BypassFromID(d));
  TIVRAK_ASSIGN_OR_RETURN(int64_t version, s.Latest(t.config_id));
  TIVRAK_ASSIGN_OR_RETURN(
      api::GetFZQBypassNetworkListsResponse lists,
      s.CallListed("GetFZQBypassNetworkLists", "the bypass network lists", t.config_id, version, t.policy_id,
                   s.client->GetFZQBypassNetworkLists(s.ctx, {t.config_id, version, t.policy_id})));
  std::vector<std::string> ids;
  for (const auto& l : lists.NetworkLists) ids.push_back(l.ID);
  // `security_policy_id` is not set again, since BypassFromID has just taken it from this same
  // data. An empty response sets an empty list.
  return SetAll(d, {{"config_id", sdk::Val::Int64(t.config_id)}, {"bypass_network_list", ids}});
}

// Create and update both send the full set of lists, so a list taken out of the configuration is
// dropped by leaving it out of the request. Unlike the IP/geo write, the target is read from the
// attributes in both cases.
Status BypassWrite(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta, bool create) {
  Step s(ctx, meta, create ? "resourceBypassNetworkListsCreate" : "resourceBypassNetworkListsUpdate");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(int64_t config_id, ConfigIDOf(s, d));
  TIVRAK_ASSIGN_OR_RETURN(std::string policy_id, RequiredString(d, "security_policy_id"));
  TIVRAK_ASSIGN_OR_RETURN(std::vector<std::string> lists, RequiredStrings(d, "bypass_network_list"));
  api::UpdateFZQBypassNetworkListsRequest req;
  req.ConfigID = config_id;
  // Asked for only after the configured values have been read, so a missing policy or list set
  // returns before this call.
  TIVRAK_ASSIGN_OR_RETURN(req.Version, s.Modifiable(config_id, kBypassLabel));
  req.PolicyID = policy_id;
  req.NetworkLists = std::move(lists);
  TIVRAK_RETURN_IF_ERROR(s.Send("UpdateFZQBypassNetworkLists", s.client->UpdateFZQBypassNetworkLists(s.ctx, req)));
  // Set after the send has succeeded, and without the policy; BypassFromID parses it back as the
  // configuration's number.
  if (create) d.SetId(std::to_string(config_id));
  return Ok();
}

// Takes the policy from the state through BypassFromID, then writes to a version from Modifiable,
// as the create and the update do.
Status BypassDelete(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, "resourceBypassNetworkListsDelete");
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(BypassTarget t, BypassFromID(d));
  api::RemoveFZQBypassNetworkListsRequest req;
  req.ConfigID = t.config_id;
  TIVRAK_ASSIGN_OR_RETURN(req.Version, s.Modifiable(t.config_id, kBypassLabel));
  req.PolicyID = t.policy_id;
  // The empty list is stated explicitly, because it is the value being written: the policy is left
  // with no bypass lists.
  req.NetworkLists = json::List<std::string>::Empty();
  return s.Send("RemoveFZQBypassNetworkLists", s.client->RemoveFZQBypassNetworkLists(s.ctx, req));
}

}  // namespace

// Joins the functions above into one resource. The names in `import_id` follow the order of the ID
// IPGeoWrite builds, and both must change together, along with the splitting in the read, the
// update and the delete. Each control block needs its own ListsOf rule with the same pair of names
// that IPGeoRequest passes to ReadControls.
sdk::Resource IPGeoResource() {
  sdk::CrudFunc read = ReadOrRemove("IPGeo", IPGeoRead);
  sdk::Resource r = SettingResource({
      .schema =
          {{"config_id", ConfigIDArg()},
           {"security_policy_id", PolicyIDArg()},
           {"mode", sdk::String()
                        .Required()
                        .Validate(sdk::ToDiagFunc(sdk::StringInSlice({"allow", "block"}, false)))
                        .Description("Protection mode (allow or block)")},
           {"geo_controls", ControlBlock("geo_network_lists", "List of IDs of geographic network list to be blocked",
                                         "Action to be taken when the geographic controls are triggered",
                                         "The geographic network lists to block, with the action for their "
                                         "traffic; an action left out is deny")},
           {"ip_controls", ControlBlock("ip_network_lists", "List of IDs of IP network list to be blocked",
                                        "Action to be taken when the IP controls are triggered",
                                        "The IP network lists to block, with the action for their traffic; "
                                        "an action left out is deny")},
           {"asn_controls", ControlBlock("asn_network_lists", "List of IDs of ASN network list to be blocked",
                                         "Action to be taken when the ASN controls are triggered",
                                         "The ASN network lists to block, with the action for their traffic; "
                                         "an action left out is deny")},
           {"exception_ip_network_lists",
            sdk::SetOf(sdk::String().Validate(sdk::Accepting({}, kNotEmptyElements, ValidateEmptyElementsInList)))
                .Optional()
                .Description("List of IDs of network lists allowed through the firewall regardless of the mode")},
           {"ukraine_geo_control_action",
            sdk::String().Optional().Computed().Description("Action set for the Ukraine geo control (block mode)")},
           // Computed: left out, it is the "deny" sent for it, not a change at every plan; written
           // empty, it is that "deny" too, which the platform answers after the write.
           {"block_action",
            sdk::String()
                .Optional()
                .Computed()
                .DiffSuppress([](std::string_view, std::string_view old_value, std::string_view new_value,
                                 const sdk::ResourceData&) { return new_value.empty() && old_value == "deny"; })
                .Description(
                    "Action for the traffic no exception list lets through (allow mode; deny when empty)")}},
      .read = read,
      .write = IPGeoWrite,
      .delete_ = RunDelete(IPGeoDelete),
      .destroys = tfplugin::value::Destroys::WritesDefaults(
          "in the editable configuration version it switches the policy's network layer controls off"),
      .rules = {ListsOf("geo_controls", "geo_network_lists"), ListsOf("ip_controls", "ip_network_lists"),
                ListsOf("asn_controls", "asn_network_lists")},
      .import_id = {":", {"config_id", "security_policy_id"}},
  });
  // The schema alone cannot express this: whether `block_action` keeps its stored value depends on
  // a change in another attribute, `mode`, so it takes a hook that sees the whole difference.
  r.customize_diff = PlanBlockAction;
  // Block mode neither sends `block_action` nor reads it back: a value written there stays the
  // configuration's, which an import cannot know.
  r.import_stores = {
      .stores = "In block mode an import stores no `block_action`: block mode neither sends it nor reads it "
                "back, so only an import in allow mode stores the platform's.",
      .apply = "A `block_action` the configuration writes in block mode then plans an update in place, whose "
               "apply writes the firewall again as it stands and stores it.",
      .match = "Leave `block_action` out in block mode; the plans after that apply are empty.",
      .attributes = {{"block_action", tfplugin::value::Stored::kNothing}}};
  return r;
}

// Import is off: the ID carries just the configuration's number, while BypassRead also needs the
// policy, which an ID alone could not supply.
sdk::Resource BypassNetworkListsResource() {
  sdk::CrudFunc read = ReadOrRemove("Bypass Network Lists", BypassRead);
  return SettingResource({
      .schema = {{"config_id", ConfigIDArg()},
                 {"security_policy_id", PolicyIDArg()},
                 // Every write reads the set, which an empty one is not: no lists is the
                 // destroy's write.
                 {"bypass_network_list", sdk::SetOf(sdk::String())
                                             .Required()
                                             .Validate(NotEmptyList())
                                             .Description("List of network list IDs that compose the bypass list")}},
      .read = read,
      .write = BypassWrite,
      .delete_ = RunDelete(BypassDelete),
      .destroys = tfplugin::value::Destroys::WritesDefaults("in the editable configuration version it writes "
                                                            "an empty list of bypass network lists"),
      .import = false,
  });
}

}  // namespace tivrak::provider::products::appsec
