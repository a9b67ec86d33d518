// The network-level firewall of a security policy: tivrak_appsec_ip_geo (the IP/geo firewall as
// nested attributes) and tivrak_appsec_bypass_network_lists (the lists whose clients bypass it).
#include <map>
#include <string>
#include <vector>

#include "apiclient/appsec/appsec.h"
#include "provider/products/appsec/datasource.h"
#include "provider/products/appsec/protections/protections.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace sdk = tfplugin::sdk;

// One control block from a blocked list that carries its network-list array (empty included).
sdk::Val Controls(const std::optional<api::IPGeoNetworkLists>& lists, const char* key) {
  // An absent group and a null list both give no block, while a list that is present but empty
  // goes on to give one block with an empty set. The null test therefore has to stay apart from
  // any test for emptiness.
  if (!lists || lists->NetworkList.IsNull()) return std::vector<sdk::Val>{};
  // The result is a list holding one map, the shape ControlBlock declares. With key
  // "geo_network_lists", lists A and B and action "deny", it is [{geo_network_lists: [A, B],
  // action: "deny"}].
  return std::vector<sdk::Val>{std::map<std::string, sdk::Val>{
      {key, sdk::Val(std::vector<std::string>(lists->NetworkList))}, {"action", lists->Action}}};
}

// Lets the ASN, geo and IP controls, which are different types, share one path into Controls
// through the member they have in common. The result refers into the caller's response, so that
// response must outlive it.
template <typename C>
const std::optional<api::IPGeoNetworkLists>& Blocked(const std::optional<C>& controls) {
  // Being static, this gives the absent case something to refer to after the function returns.
  // Both branches of the conditional are const optionals of the same type, so no temporary is
  // made.
  static const std::optional<api::IPGeoNetworkLists> none;
  return controls ? controls->BlockedIPNetworkLists : none;
}

// Only `key` is an attribute name; `lists`, `action` and `description` are description texts.
// `key` must equal the one SetIPGeoAttributes passes to Controls for the same block, or the value
// set would not fit the schema.
sdk::Schema ControlBlock(const char* key, const char* lists, const char* action, const char* description) {
  return sdk::ListOf(sdk::Block({{key, sdk::SetOf(sdk::String()).Computed().Description(lists)},
                                 {"action", sdk::String().Computed().Description(action)}}))
      .Computed()
      .Description(description);
}

}  // namespace

// Turns the platform's firewall into attributes for both the data source below and the resource's
// read. Attributes that belong to the other mode are not touched, so in allow mode the control
// blocks keep what `d` already held, and in block mode `block_action` does.
Status SetIPGeoAttributes(sdk::ResourceData& d, const api::GetIPGeoResponse& firewall) {
  if (firewall.Block == "blockAllTrafficExceptAllowedIPs") {
    TIVRAK_RETURN_IF_ERROR(SetAll(d, {{"mode", "allow"}, {"block_action", firewall.BlockAllAction}}));
  } else if (firewall.Block == "blockSpecificIPGeo") {
    // All three control blocks are set even when the platform has none, since Controls then gives
    // an empty list. Blocks removed on the platform thus disappear from the attributes.
    TIVRAK_RETURN_IF_ERROR(
        SetAll(d, {{"mode", "block"},
                   {"asn_controls", Controls(Blocked(firewall.ASNControls), "asn_network_lists")},
                   {"geo_controls", Controls(Blocked(firewall.GeoControls), "geo_network_lists")},
                   {"ip_controls", Controls(Blocked(firewall.IPControls), "ip_network_lists")}}));
    // An action the platform no longer holds is cleared, not kept from before.
    TIVRAK_RETURN_IF_ERROR(Set(d, "ukraine_geo_control_action",
                               firewall.UkraineGeoControls ? firewall.UkraineGeoControls->Action : ""));
  }
  // The exceptions apply in both modes, so they are set outside the branches. With no allowed
  // group the empty vector is still written, replacing earlier values.
  std::vector<std::string> exceptions;
  if (firewall.IPControls && firewall.IPControls->AllowedIPNetworkLists) {
    exceptions = firewall.IPControls->AllowedIPNetworkLists->NetworkList;
  }
  return Set(d, "exception_ip_network_lists", exceptions);
}

// The schema's names have to cover whatever SetIPGeoAttributes sets, since the read hands it the
// data directly. There is no `json` attribute here, which is why Show is called with with_json
// false.
sdk::Resource IPGeoDataSource() {
  return DataSource({
      .name = "dataSourceIPGeoRead",
      .schema =
          {{"config_id", ConfigIDArg()},
           {"security_policy_id", PolicyIDArg()},
           {"mode", sdk::String().Computed().Description("IPGeo mode")},
           {"asn_controls",
            ControlBlock("asn_network_lists", "List of IDs of ASN network list to be blocked.",
                         "Action set for ASN Controls", "The policy's controls by autonomous system number")},
           {"geo_controls",
            ControlBlock("geo_network_lists", "List of IDs of geographic network list to be blocked.",
                         "Action set for GEO Controls.", "The policy's controls by geographic location")},
           {"ip_controls", ControlBlock("ip_network_lists", "List of IDs of IP network list to be blocked.",
                                        "Action set for IP Controls.", "The policy's controls by IP address")},
           {"exception_ip_network_lists",
            sdk::SetOf(sdk::String())
                .Computed()
                .Description(
                    "List of unique identifiers of network lists allowed through the firewall regardless "
                    "of mode, asn_network_lists, geo_network_lists and ip_network_lists values")},
           {"ukraine_geo_control_action",
            sdk::String().Computed().Description("Action set for Ukraine geo control")},
           {"block_action",
            sdk::String().Computed().Description(
                "Specifies the action set for BLOCK Mode blocking all the traffic except from lists "
                "identified in exception_ip_network_lists")},
           {"output_text", OutputTextAttr()}},
      .nothing_matches = NothingMatches::Empty(),
      .read = [](Reading& r) -> Result<Output> {
        const Step& s = r.step;
        TIVRAK_ASSIGN_OR_RETURN(std::string policy_id, RequiredString(r.d, "security_policy_id"));
        TIVRAK_ASSIGN_OR_RETURN(
            api::GetIPGeoResponse firewall,
            s.Call("getIPGeo", s.client->GetIPGeo(s.ctx, {r.config_id, r.version, policy_id})));
        // The attributes are filled before Show, because the response is moved into that call and
        // must not be read afterwards.
        TIVRAK_RETURN_IF_ERROR(SetIPGeoAttributes(r.d, firewall));
        return Show(std::move(firewall), "IPGeoDS", /*with_json=*/false);
      },
  });
}

// The read puts just the lists' IDs in `bypass_network_list`, in the order of the response, and
// hands the whole response to Show for the output.
sdk::Resource BypassNetworkListsDataSource() {
  return DataSource({
      .name = "dataSourceBypassNetworkListsRead",
      .schema = {{"config_id", ConfigIDArg()},
                 {"security_policy_id", PolicyIDArg()},
                 {"bypass_network_list",
                  sdk::ListOf(sdk::String())
                      .Computed()
                      .Description(
                          "Names and unique identifiers of network lists used in the bypass network lists "
                          "settings")},
                 {"json", JSONAttr()},
                 {"output_text", OutputTextAttr()}},
      .nothing_matches = NothingMatches::Empty("bypass_network_list"),
      .read = [](Reading& r) -> Result<Output> {
        const Step& s = r.step;
        TIVRAK_ASSIGN_OR_RETURN(std::string policy_id, RequiredString(r.d, "security_policy_id"));
        TIVRAK_ASSIGN_OR_RETURN(
            api::GetFZQBypassNetworkListsResponse lists,
            s.Call("getBypassNetworkLists",
                   s.client->GetFZQBypassNetworkLists(s.ctx, {r.config_id, r.version, policy_id})));
        // The IDs are copied out while the response is intact; the last step moves it away. A
        // response without lists sets an empty list.
        std::vector<std::string> ids;
        for (const auto& l : lists.NetworkLists) ids.push_back(l.ID);
        TIVRAK_RETURN_IF_ERROR(Set(r.d, "bypass_network_list", ids));
        return Show(std::move(lists), "bypassNetworkListsDS");
      },
  });
}

}  // namespace tivrak::provider::products::appsec
