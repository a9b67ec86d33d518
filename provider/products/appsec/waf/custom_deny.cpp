// tivrak_appsec_custom_deny: a custom deny action of the editable version as the user's JSON
// document, stored as the canonical text of what the latest version holds. Policies name it in
// their actions as its ID, "deny_custom_...". The data source of that name lists them.
#include <fmt/format.h>

#include <string>
#include <vector>

#include "apiclient/appsec/appsec.h"
#include "base/rehearsal.h"
#include "provider/core/common/tf/validators.h"
#include "provider/products/appsec/datasource.h"
#include "provider/products/appsec/step.h"
#include "provider/products/appsec/suppress.h"
#include "provider/products/appsec/validators.h"
#include "provider/products/appsec/version_object.h"
#include "provider/products/appsec/waf/custom.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace sdk = tfplugin::sdk;

// Builds one resource and one data source around the same kind of document in a configuration
// version. The resource is a table of hooks: the input hook takes the JSON text from the resource
// data and returns a sender, which later runs with the step and the document's place. A create
// stores the answered ID in that place, and the get, update and remove requests address the action
// by it together with configuration and version. The data source has no such place: it makes one
// list call, narrowed by the optional ID, and renders the result.
constexpr const char* kLabel = "customDeny";

using Object = VersionObject<api::APPSEC>;

}  // namespace

sdk::Resource CustomDenyResource() {
  Object o{
      .type = "tivrak_appsec_custom_deny",
      .display = "Custom Deny",
      .label = kLabel,
      .layout = {.id_attribute = "custom_deny_id"},
      .schema = {{"config_id", ConfigIDArg()},
                 {"custom_deny_id", sdk::String().Computed().Description("custom_deny_id")},
                 {"custom_deny",
                  sdk::String()
                      .Required()
                      .Validate(common::tf::JSONDocument())
                      .DiffSuppress(SuppressCustomDenyJSONDiffs)
                      .Description("JSON-formatted information about the properties and property "
                                   "values for the custom deny")}},
      .input = [](const sdk::ResourceData& d, const DocumentPlace&, bool) -> Result<Object::Send> {
        // The text is copied into the returned closure because the sender gets no ResourceData;
        // its capture is the one source of the document when it runs.
        return Object::Send([text = d.Get("custom_deny").String()](const Step& s, DocumentPlace& p,
                                                                   bool create) -> Status {
          if (!create) {
            api::UpdateCustomDenyRequest req;
            Rehearsal::Filled(s.ctx, "ID", "the action's ID its create gave, in the resource's ID");
            req.ConfigID = p.config_id;
            req.ID = p.id;
            // The user's text goes out unchanged. Normalizing happens on the way back, when the
            // answer is read into state.
            req.JsonPayloadRaw.text = text;
            req.Version = p.version;
            return s.Send("updateCustomDeny", s.client->UpdateCustomDeny(s.ctx, req));
          }
          api::CreateCustomDenyRequest req;
          req.ConfigID = p.config_id;
          req.JsonPayloadRaw.text = text;
          req.Version = p.version;
          // A failed create returns here, before p.id is set, so no ID is recorded for an action
          // that was not made.
          TIVRAK_ASSIGN_OR_RETURN(auto made, s.Call("createCustomDeny", s.client->CreateCustomDeny(s.ctx, req)));
          Rehearsal::Filled(s.ctx, "ID", "the action's ID its create answers");
          // This must happen before the sender returns, since the read and the resource's own ID
          // depend on it: an answer of deny_custom_700001 ends up as the second part of the ID,
          // after the configuration's number.
          p.id = made.ID.value;
          for (const auto& param : made.Parameters) s.log->Debugf("{} = {}", param.Name, param.Value);
          return Ok();
        });
      },
      .get = version_object::Reads<api::GetCustomDenyResponse, api::APPSEC>(
          [](const Step& s, const DocumentPlace& p, bool) {
            return s.Call("getCustomDeny", s.client->GetCustomDeny(s.ctx, {p.config_id, p.version, p.id}));
          },
          [](sdk::ResourceData& d, api::GetCustomDenyResponse deny, const DocumentPlace&) {
            // State gets the canonical text and not the user's, so the two can differ as strings;
            // the diff suppression on custom_deny keeps that from showing up as a change.
            return SetNormalized(d, "custom_deny", deny);
          }),
      .read_back_as_refresh = true,
      .remove =
          [](const Step& s, const DocumentPlace& p) {
            return s.Send("removeCustomDeny",
                          s.client->RemoveCustomDeny(s.ctx, {p.config_id, p.version, p.id}));
          },
      .destroys = tfplugin::value::Destroys::Deletes("the custom deny action from the editable configuration "
                                                     "version"),
      .rules = {IDsUnchanged()},
  };
  // Has to come before the return below, which moves o away.
  o.NameSteps("CustomDeny");
  return VersionObjectResource(std::move(o), api::Client);
}

// The ID is that of the first action listed; the configuration's when none is.
sdk::Resource CustomDenyDataSource() {
  return DataSource({
      .name = "dataSourceCustomDenyRead",
      .schema = {{"config_id", ConfigIDArg()},
                 {"custom_deny_id",
                  sdk::String().Optional().Description("Unique identifier of the custom deny for which to return information")},
                 {"json", JSONAttr()},
                 {"output_text", OutputTextAttr()}},
      .nothing_matches = NothingMatches::Empty(),
      .read = [](Reading& r) -> Result<Output> {
        TIVRAK_ASSIGN_OR_RETURN(std::string id, OptionalString(r.d, "custom_deny_id"));
        TIVRAK_ASSIGN_OR_RETURN(auto list, r.step.Call("getCustomDeny", r.step.client->GetCustomDenyList(
                                                                            r.step.ctx, {r.config_id, r.version, id})));
        // The ID is taken out before the list is moved into Show. The emptiness test comes first
        // because front() on an empty vector is undefined.
        std::string first = list.CustomDenyList.empty() ? "" : list.CustomDenyList.front().ID.value;
        TIVRAK_ASSIGN_OR_RETURN(Output out, Show(std::move(list), "customDenyDS"));
        out.id = std::move(first);
        return out;
      },
  });
}

}  // namespace tivrak::provider::products::appsec
