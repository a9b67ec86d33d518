// tivrak_appsec_clientside_protection_configuration, resource and data source: how the platform
// injects its client-side protection script into the pages of one security policy. The platform
// offers a read and a full replacement only: create and update write the whole configuration,
// destroy forgets it.
#include <fmt/format.h>

#include <string>
#include <vector>

#include "apiclient/appsec/appsec.h"
#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/core/common/convert/convert.h"
#include "provider/core/importid/importid.h"
#include "provider/core/planmodifiers/planmodifiers.h"
#include "provider/core/typed/attrs.h"
#include "provider/core/typed/typed.h"
#include "provider/products/appsec/protections/policy_child.h"
#include "provider/products/appsec/protections/protections.h"
#include "provider/products/appsec/protections/typed_values.h"
#include "provider/products/appsec/step.h"
#include "provider/products/appsec/versions.h"
#include "tfplugin/framework/planmodifiers.h"
#include "tfplugin/framework/validators.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace api = apiclient::appsec;
namespace framework = tfplugin::framework;
namespace value = tfplugin::value;
using framework::Attribute;
using framework::Bool;
using framework::Int64;
using framework::String;
using typed::Op;

// The members match the attributes of edge_injection in Attributes() by name. A new setting has to
// be added in both places, and in Fill and Upsert as well, or it would be lost on the way to or
// from the platform.
struct EdgeInjectionModel {
  Bool load_script_async;
  TIVRAK_MODEL(EdgeInjectionModel, load_script_async)
};

// The resource requires all four texts, and Fill takes them as answered. An empty one is therefore
// "" in the state, while an empty text among the injection criteria becomes null.
struct EdgeTestParametersModel {
  String disable_injection_key, disable_injection_value, force_injection_key, force_injection_value;
  TIVRAK_MODEL(EdgeTestParametersModel, disable_injection_key, disable_injection_value, force_injection_key,
               force_injection_value)
};

// Fill builds this struct by position, so the order of the members is part of its meaning:
// swapping two texts here would compile and silently exchange their values.
struct InjectionCriteriaModel {
  String injection_path_includes, injection_path_excludes;
  Int64 injection_percent;
  String injection_policy;
  framework::List script_tag_attributes;
  TIVRAK_MODEL(InjectionCriteriaModel, injection_path_includes, injection_path_excludes, injection_percent,
               injection_policy, script_tag_attributes)
};

// The resource and the data source share this model. The data source is given only the two IDs,
// and its three nested blocks hold nothing until Fill sets them.
struct ClientsideModel {
  Int64 config_id;
  String security_policy_id;
  framework::Nested<EdgeInjectionModel> edge_injection;
  framework::Nested<EdgeTestParametersModel> edge_test_parameters;
  framework::Nested<InjectionCriteriaModel> injection_criteria;
  TIVRAK_MODEL(ClientsideModel, config_id, security_policy_id, edge_injection, edge_test_parameters,
               injection_criteria)
};

using common::convert::NullIfEmpty;

// What the platform holds. Where the model already has a value of the same meaning (an empty text
// or list the platform answers as none), it is kept, so a written "" or [] plans no change.
void Fill(ClientsideModel& m, const api::ClientsideProtectionConfigurationResponse& got) {
  // A copy has to be taken first, because the criteria are replaced at the end of this function.
  // Where the model has no known block yet, as in a data source, an empty model is used and there
  // is nothing to keep.
  const InjectionCriteriaModel before = m.injection_criteria.IsKnown() ? *m.injection_criteria : InjectionCriteriaModel{};
  m.edge_injection = EdgeInjectionModel{Bool::Known(got.EdgeInjection.LoadScriptAsync)};
  const auto& t = got.EdgeTestParameters;
  // These texts go in as known values even when empty. The attributes are required, so a written
  // "" has to read back as "" and needs no help from keep_empty.
  m.edge_test_parameters =
      EdgeTestParametersModel{String::Known(t.DisableInjectionKey), String::Known(t.DisableInjectionValue),
                              String::Known(t.ForceInjectionKey), String::Known(t.ForceInjectionValue)};
  const auto& c = got.InjectionCriteria;
  // An empty or absent text becomes null here, and so does an empty list. The lines below then
  // bring back the empties the configuration had written.
  InjectionCriteriaModel criteria{NullIfEmpty(c.InjectionPathIncludes), NullIfEmpty(c.InjectionPathExcludes),
                                  Int64::Known(c.InjectionPercent), NullIfEmpty(c.InjectionPolicy),
                                  TextListOrNull(c.ScriptTagAttributes)};
  auto keep_empty = [](String& now, const String& was) {
    if (now.IsNull() && was.IsKnown() && was.ValueString().empty()) now = was;
  };
  keep_empty(criteria.injection_path_includes, before.injection_path_includes);
  keep_empty(criteria.injection_path_excludes, before.injection_path_excludes);
  keep_empty(criteria.injection_policy, before.injection_policy);
  // The same rule for the list: only a known list of length 0 replaces the null. A list that had
  // entries is not restored, so its removal on the platform shows as a change.
  if (criteria.script_tag_attributes.IsNull() && before.script_tag_attributes.IsKnown() &&
      before.script_tag_attributes.Length() == 0) {
    criteria.script_tag_attributes = before.script_tag_attributes;
  }
  m.injection_criteria = std::move(criteria);
}

// For the resource, a policy or configuration gone (404) is the read's error as it is, so the base
// removes the object.
Status ReadInto(Op& op, ClientsideModel& m, AttributesOf of) {
  // The caller's kind decides what a 404 means. For the resource it is passed on unwrapped, so
  // that it still matches the `gone` list of the factory below; for the data source it is an error
  // for the user, with the failed call named.
  const bool resource = of == AttributesOf::kResource;
  auto client = op.Client(api::Client);
  const int64_t config_id = m.config_id.ValueInt64();
  // The newest version is read, live or not, because that is where Upsert writes. Reading the live
  // one would show old values after each edit that is not yet activated.
  Result<int64_t> version = GetLatestConfigVersion(op.ctx, config_id, *client, *op.Cache());
  if (!version.ok()) {
    if (resource && Is(version.error(), api::StatusError(404))) return version.error();
    return op.AddAPIError("could not get latest config version", version.error());
  }
  auto got = client->GetClientsideProtectionConfiguration(op.ctx, {config_id, *version, m.security_policy_id.ValueString()});
  if (!got.ok()) {
    // This is the second place a 404 can come from. A missing configuration already fails at the
    // version lookup above, while a missing policy only shows up here.
    if (resource && Is(got.error(), api::StatusError(404))) return got.error();
    return op.AddAPIError("calling 'GetClientsideProtectionConfiguration'", got.error());
  }
  Fill(m, *got);
  return Ok();
}

// Serves both create and update. The platform replaces the whole configuration, so the request is
// built from the full model and not from a difference; a setting left out here would not keep its
// earlier value.
Status Upsert(Op& op, ClientsideModel& m) {
  auto client = op.Client(api::Client);
  const int64_t config_id = m.config_id.ValueInt64();
  // The version to write to is not always the newest one found: if that one is live, it is cloned
  // first. With version 1 live the write goes to the clone, version 2, and further writers reuse
  // version 2 while it stays editable.
  Result<int64_t> version =
      GetModifiableConfigVersion(op.ctx, config_id, "clientsideProtectionConfiguration", *client, *op.Cache());
  if (!version.ok()) return op.AddAPIError("could not get modifiable config version", version.error());
  auto req = VersionRequest<api::UpdateClientsideProtectionConfigurationRequest>(config_id, *version);
  req.SecurityPolicyID = m.security_policy_id.ValueString();
  // The three blocks are dereferenced without a check. That rests on the resource schema, which
  // marks each of them as required.
  req.Body.EdgeInjection.LoadScriptAsync = m.edge_injection->load_script_async.ValueBool();
  const EdgeTestParametersModel& t = *m.edge_test_parameters;
  req.Body.EdgeTestParameters = {t.disable_injection_key.ValueString(), t.disable_injection_value.ValueString(),
                                 t.force_injection_key.ValueString(), t.force_injection_value.ValueString()};
  const InjectionCriteriaModel& c = *m.injection_criteria;
  auto& criteria = req.Body.InjectionCriteria;
  // Optional texts are passed as pointers so that an unset attribute and a written "" stay
  // distinct: "" is sent as an empty text.
  criteria.InjectionPathIncludes = c.injection_path_includes.ValueStringPointer();
  criteria.InjectionPathExcludes = c.injection_path_excludes.ValueStringPointer();
  Rehearsal::Wrote(op.ctx, "injection_criteria.injection_percent", "Body.InjectionCriteria.InjectionPercent");
  criteria.InjectionPercent = c.injection_percent.ValueInt64();
  criteria.InjectionPolicy = c.injection_policy.ValueStringPointer();
  // A null list and a written [] are treated alike, and neither is sent. The answer then holds no
  // list, and Fill puts the written [] back, so the next plan is empty.
  if (c.script_tag_attributes.Length() > 0) criteria.ScriptTagAttributes = TextsOf(c.script_tag_attributes);
  auto sent = client->UpdateClientsideProtectionConfiguration(op.ctx, req);
  if (!sent.ok()) return op.AddAPIError("update clientside protection configuration request failed", sent.error());
  // The mark is set once the write has succeeded and before the read back, which can still fail
  // although the platform already holds the configuration.
  op.MarkCreated();
  // The read back passes through Fill with the planned values still in the model, which is how a
  // written "" or [] outlasts the answer. It asks for the latest version again, and that is the
  // one just written.
  return ReadInto(op, m, AttributesOf::kResource);
}

// Split at the first ":"; the policy may hold more.
const importid::Format& ClientsideImportID() {
  // One message covers both a wrong number of parts and an empty part, so "5" and "5:" are refused
  // with the same words. A first part that is no number has its own message.
  static const importid::Words kMalformed{"invalid import ID {id:q}: expected format is '{form}'"};
  // Built once and kept for the life of the process, because the function hands out a reference.
  // The factory's import_id and Import() both use it, so the format they describe and the one they
  // parse cannot drift apart.
  static const importid::Format kID =
      importid::Format(":", {importid::Part("CONFIG_ID")
                                 .Int()
                                 .Say({"invalid import ID {id:q}: CONFIG_ID must be an integer"})
                                 .Attribute("config_id"),
                             importid::Part("POLICY_ID").Attribute("security_policy_id")})
          .NoneEmpty(kMalformed)
          .WrongCount(kMalformed)
          .SplitWith([](std::string_view whole) -> Result<std::vector<std::string>> {
            // At most two parts come back: "5:P1" gives "5" and "P1", and "5:a:b" gives "5" and
            // "a:b". "5" gives a single part and fails the count, while "5:" gives an empty second
            // part and fails NoneEmpty.
            return SplitN(whole, ":", 2);
          });
  return kID;
}

// Sets only the two IDs; the settings come from a read. The parts are taken by position, 0 for the
// configuration and 1 for the policy, in the order ClientsideImportID() lists them, and only after
// the parse has succeeded.
Status Import(Op& op, std::string_view id, ClientsideModel& m) {
  Result<importid::Parts> parts = ClientsideImportID().Parse(id);
  if (!parts.ok()) return importid::Report(op, parts.error());
  m.config_id = Int64::Known(parts->Int(0));
  m.security_policy_id = String::Known(parts->Text(1));
  return Ok();
}

// The attributes, required (the resource) or computed (the data source).
std::vector<Attribute> Attributes(AttributesOf of) {
  const bool resource = of == AttributesOf::kResource;
  // Applied to the blocks as well as to the attributes inside them, so that a data source is
  // computed at every level. `optional` counts for the resource only; in the data source the flag
  // is ignored.
  auto mode = [resource](Attribute a, bool optional = false) {
    if (!resource) return std::move(a).Computed();
    return optional ? std::move(a).Optional() : std::move(a).Required();
  };
  auto text = [&](const char* name, const char* description, bool optional = false) {
    return mode(framework::StringAttribute(name).Description(description), optional);
  };
  Attribute percent = framework::Int64Attribute("injection_percent")
                          .Description("Percentage of requests that receive script injection (0-100).");
  // Only the resource checks the range, since in the data source the percentage is an answer and
  // not an input. Both ends are allowed: 0 and 100 pass, 101 is refused at plan time.
  if (resource) percent = std::move(percent).Validators({framework::Int64Between(0, 100)});
  // The two IDs do not go through `mode`, because the data source needs them as input too: they
  // say which policy to read.
  Attribute config_id = ConfigIDAttribute(Held::kNot);
  Attribute policy_id = PolicyIDAttribute(Held::kNot);
  if (resource) {
    config_id = std::move(config_id)
                    .Validators({framework::Int64AtLeast(1)})
                    .PlanModifiers({planmodifiers::HeldToItsObject()});
    // Another policy is another object on the platform, so an update in place would leave the
    // state's identity pointing at a different one. The replacement writes to the new policy only.
    policy_id = std::move(policy_id).PlanModifiers({framework::RequiresReplace()});
  }
  return {
      std::move(config_id),
      std::move(policy_id),
      mode(framework::SingleNestedAttribute(
               "edge_injection", {mode(framework::BoolAttribute("load_script_async")
                                           .Description("Whether to load the protection script asynchronously."))})
               .Description("Edge injection settings.")),
      mode(framework::SingleNestedAttribute(
               "edge_test_parameters",
               {text("disable_injection_key", "Query string key used to disable script injection."),
                text("disable_injection_value", "Query string value used to disable script injection."),
                text("force_injection_key", "Query string key used to force script injection."),
                text("force_injection_value", "Query string value used to force script injection.")})
               .Description("Edge test parameters.")),
      mode(framework::SingleNestedAttribute(
               "injection_criteria",
               {text("injection_path_includes", "Paths where script injection is enabled.", true),
                text("injection_path_excludes", "Paths where script injection is disabled.", true),
                mode(std::move(percent)),
                text("injection_policy", "Controls where in the page the script is injected.", true),
                mode(framework::ListAttribute("script_tag_attributes", value::Type::String())
                         .Description("Custom HTML attributes to add to the injected script tag."),
                     true)})
               .Description("Injection criteria.")),
  };
}

}  // namespace

// Ties the functions above to the resource's life cycle. `gone` works together with ReadInto,
// which returns a 404 unwrapped for the resource. The update ignores the earlier model, since the
// whole configuration is written each time, and the delete succeeds without a call because the
// platform offers none.
framework::ResourceFactory ClientsideProtectionConfigurationResource() {
  return typed::NewResource<ClientsideModel>({
      .type_name = "tivrak_appsec_clientside_protection_configuration",
      .name = "Clientside Protection Configuration",
      .identity = {"config_id", "security_policy_id"},
      .import_id = ClientsideImportID().ImportID(),
      .gone = {api::StatusError(404)},
      .schema =
          [] {
            return framework::Schema{.description = "Client-side protection configuration resource.",
                                     .attributes = Attributes(AttributesOf::kResource)};
          },
      .create = Upsert,
      .read = [](Op& op, ClientsideModel& m) { return ReadInto(op, m, AttributesOf::kResource); },
      .update = [](Op& op, ClientsideModel& m, const ClientsideModel&) { return Upsert(op, m); },
      .delete_ = [](Op&, const ClientsideModel&) { return Ok(); },  // the platform keeps the last written
      .destroys = value::Destroys::OnlyForgets("the policy keeps the configuration last written"),
      .import = Import,
      .stated = {value::Stated::Text("security_policy_id",
                                     "Changing it replaces the resource: the policy it named keeps the configuration "
                                     "last written, and the new one is given this one.")},
  });
}

// Uses the same model, Fill and read path as the resource, but passes kDataSource: the settings
// become computed, and a missing configuration or policy is reported as an error instead of being
// taken as a removal.
framework::DataSourceFactory ClientsideProtectionConfigurationDataSource() {
  return typed::NewDataSource<ClientsideModel>({
      .type_name = "tivrak_appsec_clientside_protection_configuration",
      .name = "Clientside Protection Configuration",
      .schema =
          [] {
            return framework::Schema{.description = "Client-side protection configuration data source.",
                                     .attributes = Attributes(AttributesOf::kDataSource)};
          },
      .nothing_matches = typed::NothingMatches::Empty().UnknownParent({"config_id", "security_policy_id"}),
      .read = [](Op& op, ClientsideModel& m) { return ReadInto(op, m, AttributesOf::kDataSource); },
  });
}

}  // namespace tivrak::provider::products::appsec
