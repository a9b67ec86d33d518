// tivrak_appsec_security_policy_protections: all ten protection switches of one security policy,
// written together to the editable version and read from the latest one. Destroy switches
// every protection off. The data source of that name reads and shows them.
#include <fmt/format.h>

#include "apiclient/appsec/appsec.h"
#include "base/text.h"
#include "provider/core/planmodifiers/planmodifiers.h"
#include "provider/core/typed/typed.h"
#include "provider/core/validators/validators.h"
#include "provider/products/appsec/appsec.h"
#include "provider/products/appsec/datasource.h"
#include "provider/products/appsec/import_id.h"
#include "provider/products/appsec/protections/policy_child.h"
#include "provider/products/appsec/templates.h"
#include "provider/products/appsec/versions.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace framework = tfplugin::framework;
namespace sdk = tfplugin::sdk;
using framework::Bool;
using typed::Op;

// What the plan and the state hold. The code below reaches the switches through kSwitches instead
// of by name, so a new one needs a field here, an entry in TIVRAK_MODEL and a row in that table;
// without the row it would be neither sent nor read.
struct ProtectionsModel {
  framework::Int64 config_id;
  framework::String security_policy_id;
  Bool apply_account_protection_controls, apply_api_constraints, apply_application_layer_controls,
      apply_truvam_controls, apply_malware_controls, apply_network_layer_controls, apply_rate_controls,
      apply_reputation_controls, apply_slow_post_controls, apply_url_protection_controls;
  TIVRAK_MODEL(ProtectionsModel, config_id, security_policy_id, apply_account_protection_controls,
               apply_api_constraints, apply_application_layer_controls, apply_truvam_controls,
               apply_malware_controls, apply_network_layer_controls, apply_rate_controls,
               apply_reputation_controls, apply_slow_post_controls, apply_url_protection_controls)
};

// The switches of the model and of the records, side by side, in the schema's order.
struct Switch {
  // Names the attribute in both the resource's and the data source's schema.
  const char* attribute;
  // Ends the sentence "Whether to enable ..." in the descriptions.
  const char* what;
  // This and the next two are pointers to members, not values: applied to a model, an answer or a
  // request, they pick the same switch in each, which lets one loop copy all of them.
  Bool ProtectionsModel::*model;
  bool api::PolicyProtectionsResponse::*answer;
  bool api::UpdatePolicyProtectionsRequest::*request;
};
// One attribute name gives both the text and the model's member, and one field name gives the
// member of both records, so a row cannot pair the answer of one switch with the request of
// another. A misspelt name does not compile.
#define APPSEC_SWITCH(attr, what, field)                                          \
  {                                                                               \
#attr, what, &ProtectionsModel::attr, &api::PolicyProtectionsResponse::field, \
        &api::UpdatePolicyProtectionsRequest::field                               \
  }
constexpr Switch kSwitches[] = {
    APPSEC_SWITCH(apply_account_protection_controls, "account protection controls",
                  ApplyAccountProtectionControls),
    APPSEC_SWITCH(apply_api_constraints, "API constraints", ApplyAPIConstraints),
    APPSEC_SWITCH(apply_application_layer_controls, "application layer controls",
                  ApplyApplicationLayerControls),
    APPSEC_SWITCH(apply_truvam_controls, "truvam controls", ApplyTruvamControls),
    APPSEC_SWITCH(apply_malware_controls, "malware controls", ApplyMalwareControls),
    APPSEC_SWITCH(apply_network_layer_controls, "network layer controls", ApplyNetworkLayerControls),
    APPSEC_SWITCH(apply_rate_controls, "rate controls", ApplyRateControls),
    APPSEC_SWITCH(apply_reputation_controls, "reputation controls", ApplyReputationControls),
    APPSEC_SWITCH(apply_slow_post_controls, "slow post controls", ApplySlowPostControls),
    APPSEC_SWITCH(apply_url_protection_controls, "URL protection controls", ApplyURLProtectionControls),
};
#undef APPSEC_SWITCH

framework::Schema Schema() {
  framework::Schema s{.description = "Manage all security policy protection controls in one resource.",
                      .attributes = {
                          ConfigIDAttribute(Held::kToItsObject),
                          PolicyIDAttribute(Held::kToItsObject),
                      }};
  // Each switch is required, so a configuration has to state all of them and none is left to a
  // default.
  for (const Switch& sw : kSwitches) {
    s.attributes.push_back(framework::BoolAttribute(sw.attribute)
                               .Required()
                               .Description(fmt::format("Whether to enable {}.", sw.what)));
  }
  return s;
}

// Shared by the create, the update and the delete. The request carries every switch, so changing
// one sends the others again with the values the model holds. It never touches the model; the
// state is filled by ReadState.
Status Write(Op& op, const ProtectionsModel& m) {
  auto client = op.Client(api::Client);
  const int64_t config_id = m.config_id.ValueInt64();
  // Looked up for each write instead of being kept in the model, because the version that can be
  // edited may differ from one run to the next.
  Result<int64_t> version =
      GetModifiableConfigVersion(op.ctx, config_id, "securityPolicyProtections", *client, *op.Cache());
  if (!version.ok()) return op.AddAPIError("Failed to retrieve modifiable config version", version.error());
  auto req = VersionRequest<api::UpdatePolicyProtectionsRequest>(config_id, *version,
                                                                 m.security_policy_id.ValueString());
  // A switch not known yet is sent off.
  for (const Switch& sw : kSwitches) req.*sw.request = (m.*sw.model).ValueBool();
  // The answer is checked for failure only. What it reports about the switches is not used, since
  // the read that follows a create or an update asks again.
  Result<api::PolicyProtectionsResponse> sent = client->UpdatePolicyProtections(op.ctx, req);
  if (!sent.ok()) return op.AddAPIError("Failed to update security policy protections", sent.error());
  return Ok();
}

// The switches the platform reports, whatever was sent. A policy that is gone is the read's
// error as it is, so the base removes it from state.
Status ReadState(Op& op, ProtectionsModel& m) {
  auto client = op.Client(api::Client);
  const int64_t config_id = m.config_id.ValueInt64();
  // Two look-ups follow one another, and the second needs the version the first one gives.
  Result<int64_t> version = GetLatestConfigVersion(op.ctx, config_id, *client, *op.Cache());
  if (!version.ok()) {
    // Returned without AddAPIError, so that no diagnostic is added and the error can still be
    // matched with the status listed under gone in the factory below. A missing configuration is
    // thus treated just like a missing policy.
    if (Is(version.error(), api::StatusError(404))) return version.error();
    return op.AddAPIError("Unable to read latest config version", version.error());
  }
  Result<api::PolicyProtectionsResponse> got =
      client->GetPolicyProtections(op.ctx, {config_id, *version, m.security_policy_id.ValueString()});
  if (!got.ok()) {
    // The same split as above: 404 goes back untouched, and any other failure is reported with a
    // message of its own.
    if (Is(got.error(), api::StatusError(404))) return got.error();
    return op.AddAPIError("Failed to read security policy protections", got.error());
  }
  // Overwrites the switches and leaves the two identifiers alone. On an import the switches hold
  // nothing before this; on a refresh, a switch changed elsewhere shows up as a difference from
  // the configuration.
  for (const Switch& sw : kSwitches) m.*sw.model = Bool::Known((*got).*sw.answer);
  return Ok();
}

// The order matters: a failed write returns before the resource is marked as created, while a
// failure after the mark leaves it in state.
Status Create(Op& op, ProtectionsModel& m) {
  TIVRAK_RETURN_IF_ERROR(Write(op, m));
  op.MarkCreated();  // the switches are set: a failed read-back taints the resource
  return ReadState(op, m);
}

// The prior state is not needed, because Write sends the full set and not a difference.
Status Update(Op& op, ProtectionsModel& m, const ProtectionsModel&) {
  TIVRAK_RETURN_IF_ERROR(Write(op, m));
  return ReadState(op, m);
}

// There is no call to remove the protections, so destroying is a write of all switches as false.
// It works on a copy because the state is constant, and the copy brings along the configuration
// and the policy to write to.
Status Delete(Op& op, const ProtectionsModel& state) {
  ProtectionsModel off = state;
  for (const Switch& sw : kSwitches) off.*sw.model = Bool::Known(false);
  // Through Write, so the switches go off in the editable version, and a failure carries the same
  // message as a failed update.
  return Write(op, off);
}

// Fills only the two identifiers. Terraform reads a resource right after importing it, and
// ReadState needs no more than these to find the switches.
Status Import(Op& op, std::string_view id, ProtectionsModel& m) {
  Result<importid::Parts> parts = ConfigPolicyImportID().Parse(id);
  // Reported through importid, which leaves the model untouched when the ID does not parse.
  if (!parts.ok()) return importid::Report(op, parts.error());
  m.config_id = framework::Int64::Known(parts->Int(0));
  m.security_policy_id = framework::String::Known(parts->Text(1));
  return Ok();
}

}  // namespace

// The create, update and delete all end in Write and the state is filled by ReadState alone, so a
// change to either function reaches every operation that uses it.
framework::ResourceFactory SecurityPolicyProtectionsResource() {
  return typed::NewResource<ProtectionsModel>({.type_name = "tivrak_appsec_security_policy_protections",
                                               .name = "Security Policy Protections",
                                               .identity = {"config_id", "security_policy_id"},
                                               .import_id = ConfigPolicyImportID().ImportID(),
                                               .gone = {api::StatusError(404)},
                                               .schema = Schema,
                                               .create = Create,
                                               .read = ReadState,
                                               .update = Update,
                                               .delete_ = Delete,
                                               .destroys = tfplugin::value::Destroys::WritesDefaults(
                                                   "in the editable configuration version it switches all "
                                                   "ten protections off"),
                                               .import = Import});
}

sdk::Resource PolicyProtectionsDataSource() {
  sdk::SchemaMap schema = {{"config_id", ConfigIDArg()},
                           {"security_policy_id", PolicyIDArg()},
                           {"json", JSONAttr()},
                           {"output_text", OutputTextAttr()}};
  // The same table drives this schema, so a new row there adds a computed attribute here too.
  for (const Switch& sw : kSwitches) {
    std::string what = sw.what;
    // Only the URL entry is reworded: substr(3) drops its first three letters, so "URL protection
    // controls" becomes "url protection controls", while "API constraints" stays as it is.
    if (what.starts_with("URL")) what = "url" + what.substr(3);
    schema.emplace(sw.attribute,
                   sdk::Bool().Computed().Description(fmt::format("Whether to enable {}", what)));
  }
  return DataSource({
      .name = "dataSourcePolicyProtectionsRead",
      .schema = std::move(schema),
      .nothing_matches = NothingMatches::Empty(),
      .read = [](Reading& r) -> Result<Output> {
        const Step& s = r.step;
        TIVRAK_ASSIGN_OR_RETURN(
            api::PolicyProtectionsResponse got,
            s.Call("getPolicyProtections",
                   s.client->GetPolicyProtections(s.ctx, {r.config_id, r.version, r.policy_id})));
        // Sets the attributes one by one; the first failure ends the read with no output.
        for (const Switch& sw : kSwitches) TIVRAK_RETURN_IF_ERROR(Set(r.d, sw.attribute, got.*sw.answer));
        // Encoded while the answer is still in place: the next line moves it away.
        TIVRAK_ASSIGN_OR_RETURN(std::string json, json::Marshal(got));
        // The record moves into shared ownership and keep passes that on with the output, so
        // whatever the template value refers to in it stays valid as long as the output does.
        auto kept = std::make_shared<const api::PolicyProtectionsResponse>(std::move(got));
        return Output{.template_key = "protections",
                      .data = ProtectionsValue(*kept),
                      .json = std::move(json),
                      .keep = kept};
      },
  });
}

}  // namespace tivrak::provider::products::appsec
