// tivrak_property_bootstrap: a bare property for a contract, group and product. It makes no
// versions and writes no hostnames or rules; a tivrak_property names it by `property_id` for that.
#include <fmt/format.h>

#include "apiclient/iam/iam.h"
#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/core/common/str/str.h"
#include "provider/core/importid/importid.h"
#include "provider/core/planmodifiers/planmodifiers.h"
#include "provider/core/typed/attrs.h"
#include "provider/core/typed/typed.h"
#include "provider/products/property/internal.h"
#include "provider/products/property/property.h"
#include "tfplugin/framework/planmodifiers.h"
#include "tfplugin/framework/validators.h"

namespace tivrak::provider::products::property {

namespace {

namespace framework = tfplugin::framework;
namespace tumvel = apiclient::tumvel;
using common::str::AddPrefix;
using framework::Bool;
using framework::String;
using planmodifiers::EqualUpToPrefixFunc;
using typed::Op;

// Runs a property's whole life through the property API: create, read, move to another group,
// delete and import, with BootstrapModel carrying the values between Terraform and the handlers.
// The model keeps IDs as the user or the API spelled them, and the handlers add prefixes as they
// build requests. Schema's plan modifiers settle most changes before a handler runs, which leaves
// the group as the one thing Update acts on. GroupIDsParse checks the group IDs ahead of that
// update, and BootstrapResource ties the handlers, the check and the import format together.
struct BootstrapModel {
  String id, name, asset_id, group_id, contract_id, product_id;
  Bool use_hostname_bucket;
  // The names listed here match Schema's attributes one for one, so a new attribute touches the
  // field, this list and the schema.
  TIVRAK_MODEL(BootstrapModel, id, name, asset_id, group_id, contract_id, product_id, use_hostname_bucket)
};

// Keeps the stored value when the configured one differs from it by the prefix alone. With
// "grp_12345" in state and "12345" in the configuration, the plan shows no change.
framework::PlanModifierPtr SameUpToPrefix(std::string_view prefix) {
  return planmodifiers::StringUseStateIf(EqualUpToPrefixFunc(std::string(prefix)));
}

// The modifiers decide what a change leads to: a new name replaces the property, a new group
// reaches Update, and contract, product and hostname bucket are guarded by the modifiers that
// prevent updates.
framework::Schema Schema() {
  // Modifiers run in the order listed. For contract and product the prefix comparison has to come
  // first: it puts back the stored spelling, so the update guard after it does not take "ctr_1"
  // against "1" for a real change.
  return {.description = "Manages a bare property of a contract, group and product, without versions, hostnames "
                         "or rules; a tivrak_property names it by `property_id` for those.",
          .attributes = {
              framework::StringAttribute("id")
                  .Computed()
                  .PlanModifiers({framework::UseStateForUnknown()})
                  .Description("ID of the Property"),
              framework::StringAttribute("name")
                  .Required()
                  .Validators({framework::StringLengthAtMost(85),
                               framework::StringRegexMatches(
                                   R"(^[A-Za-z0-9.\-_]+$)",
                                   "a name must only contain letters, numbers, and these characters: . _ -")})
                  .PlanModifiers({framework::RequiresReplace()})
                  .Description("Name to give to the Property (must be unique)"),
              typed::NotEmpty(framework::StringAttribute("group_id"))
                  .Required()
                  .PlanModifiers({SameUpToPrefix(kGroupPrefix)})
                  .Description("Group ID to be assigned to the Property"),
              typed::NotEmpty(framework::StringAttribute("contract_id"))
                  .Required()
                  .PlanModifiers({SameUpToPrefix(kContractPrefix), planmodifiers::PreventStringUpdate()})
                  .Description("Contract ID to be assigned to the Property"),
              typed::NotEmpty(framework::StringAttribute("product_id"))
                  .Required()
                  .PlanModifiers({SameUpToPrefix(kProductPrefix), planmodifiers::PreventStringUpdate()})
                  .Description("Product ID to be assigned to the Property"),
              framework::BoolAttribute("use_hostname_bucket")
                  .OptionalComputed()
                  .Default(framework::StaticBool(false))
                  .PlanModifiers({planmodifiers::PreventBoolUpdate()})
                  .Description(
                      "Specifies whether hostname bucket is used with this property. It allows you to add "
                      "or remove property hostnames without incrementing property versions."),
              framework::StringAttribute("asset_id")
                  .Computed()
                  .PlanModifiers({SameUpToPrefix(kAssetPrefix), framework::UseStateForUnknown()})
                  .Description("ID of the property in the Identity and Access Management API."),
          }};
}

// Failures of create, read and import are shown by their own text.
Error Report(Op& op, const Error& err) { return op.AddError(err.Message()); }

// Works in two calls, since the create answers an ID alone: the property is made, its ID is
// stored, and then it is fetched to learn the asset ID.
Status Create(Op& op, BootstrapModel& m) {
  auto client = op.Client(tumvel::Client, true);
  tumvel::CreatePropertyRequest req;
  // Prefixes go into the request and not into the model. A configured "12345" is sent as
  // "grp_12345" while m.group_id stays "12345", because Terraform rejects a result that differs
  // from the configured value.
  req.ContractID = AddPrefix(m.contract_id.ValueString(), kContractPrefix);
  req.GroupID = AddPrefix(m.group_id.ValueString(), kGroupPrefix);
  req.Property.ProductID = AddPrefix(m.product_id.ValueString(), kProductPrefix);
  req.Property.PropertyName = m.name.ValueString();
  req.Property.UseHostnameBucket = m.use_hostname_bucket.ValueBool();
  Result<std::string> id = CreateProperty(op.ctx, *client, req);
  if (!id.ok()) return Report(op, id.error());
  // Known from here on: a failure below keeps the property in state (tainted), not orphaned.
  m.id = String::Known(*id);
  // Tells the rehearsal that the property ID in the GetProperty call comes from the create's
  // answer and not from an attribute.
  Rehearsal::Filled(op.ctx, "PropertyID", "the property's ID its create answers", "GetProperty");
  Result<tumvel::Property> got = FetchLatestProperty(op.ctx, *client, *id, req.GroupID, req.ContractID);
  if (!got.ok()) return Report(op, got.error());
  // Nothing else is copied from the answer: the other attributes were planned as known values and
  // must come back unchanged.
  m.asset_id = String::Known(got->AssetID);
  return Ok();
}

// Refreshes the asset ID, the group and the hostname bucket flag. Name, contract and product stay
// as stored, so a difference in them on the platform does not show here.
Status Read(Op& op, BootstrapModel& m) {
  Result<tumvel::Property> got =
      FetchLatestProperty(op.ctx, *op.Client(tumvel::Client, true), m.id.ValueString(),
                          AddPrefix(m.group_id.ValueString(), kGroupPrefix),
                          AddPrefix(m.contract_id.ValueString(), kContractPrefix));
  if (!got.ok()) {
    // A missing property is the one failure that gets no diagnostic. The error is returned as it
    // came, so that it still matches the `gone` list in BootstrapResource.
    if (Is(got.error(), tumvel::ErrNotFound)) {
      apiclient::log::FromContext(op.ctx)->Warnf("property {} removed on server. Removing from local state",
                                                 Quote(m.id.ValueString()));
      return got.error();  // the base removes it from state
    }
    return Report(op, got.error());
  }
  m.asset_id = String::Known(got->AssetID);
  // Takes the platform's group, so a move made outside Terraform shows up in the next plan. A
  // difference in prefix alone is smoothed over there by SameUpToPrefix.
  m.group_id = String::Known(got->GroupID);
  // A property without a type counts as one that does not use a hostname bucket.
  m.use_hostname_bucket = Bool::Known(got->PropertyType.value_or("") == kHostnameBucketType);
  return Ok();
}

// A move compares the stored group with the planned one by number, so both have to parse.
void GroupIDsParse(const typed::Checked<BootstrapModel>& c, framework::Diagnostics* out) {
  // There is nothing to compare on a create, which has no prior state, or while the planned group
  // is still unknown.
  if (!c.prior || !c.m.group_id.IsKnown()) return;
  const std::string& from = c.prior->group_id.ValueString();
  const std::string& to = c.m.group_id.ValueString();
  // Just the success of the parse matters here; whether the groups differ is worked out again in
  // Update.
  Result<bool> differ = AreGroupIDsDifferent(from, to);
  if (!differ.ok()) {
    // Both IDs go into the message, as either of them may be the one that does not parse.
    out->AddError("Unable to Update Resource",
                  fmt::format("An error occurred while parsing the group ids: {}, {}. Error: {}", from, to,
                              differ.error().Message()),
                  framework::AttributePath().Attr("group_id"));
  }
}

// Carries out a group move and nothing else. The plan needs no filling in: `id` and `asset_id`
// already hold their stored values through UseStateForUnknown.
Status Update(Op& op, BootstrapModel& plan, const BootstrapModel& prior) {
  const std::string& from = prior.group_id.ValueString();
  const std::string& to = plan.group_id.ValueString();
  // The type's rules refused group IDs that do not parse.
  TIVRAK_ASSIGN_OR_RETURN(bool differ, AreGroupIDsDifferent(from, to));
  // Groups with the same number need no call, so going from "grp_123" to "123" changes the
  // spelling in state and leaves the property where it is.
  if (!differ) return Ok();
  auto tumvel_client = op.Client(tumvel::Client, true);
  auto iam_client = op.Client(apiclient::iam::Client);
  // The property is named by its prior ID, group and contract, because until the move is done it
  // still sits there. The planned group is passed apart, as the destination, and the asset ID
  // comes from state as well.
  Status moved = GroupMover(*tumvel_client, *iam_client)
                     .Move(op.ctx, {prior.id.ValueString(), from, prior.contract_id.ValueString()},
                           prior.asset_id.ValueString(), to);
  if (!moved.ok()) {
    return op.AddError("Unable to Update Resource",
                       "An error occurred while moving the property. Error: " + moved.error().Message());
  }
  return Ok();
}

// The property is addressed with the group and contract in state, prefixed as in Read.
Status Delete(Op& op, const BootstrapModel& m) {
  Status removed = RemoveProperty(op.ctx, *op.Client(tumvel::Client, true), m.id.ValueString(),
                                  AddPrefix(m.group_id.ValueString(), kGroupPrefix),
                                  AddPrefix(m.contract_id.ValueString(), kContractPrefix));
  if (!removed.ok()) return op.AddAPIError("removeProperty:", removed.error());
  return Ok();
}

// Accepts a property ID alone or property, contract and group together. "1" and "1,2,3" pass,
// "1,2" gets the message about the missing group or contract, and other counts get the general
// one. The format is built once, and both Import and the resource's `import_id` use it, so parsing
// and documentation agree.
const importid::Format& BootstrapImportID() {
  static const importid::Format kID =
      importid::Format(",", {importid::Part("propertyID").Attribute("id", "PROPERTY_ID"),
                             importid::Part("contractID").Attribute("contract_id"),
                             importid::Part("groupID").Attribute("group_id")})
          .Counts({1, 3})
          .WrongCount({"invalid property identifier: {id}"})
          .WrongCount(2, {"missing group id or contract id"});
  return kID;
}

// Rebuilds the model from the platform, as an import has no configuration to read. It takes two
// look-ups, since the product is read from a version and not from the property.
Status Import(Op& op, std::string_view id, BootstrapModel& m) {
  Result<importid::Parts> parts = BootstrapImportID().Parse(id);
  if (!parts.ok()) return importid::Report(op, parts.error());
  const std::string property_id = AddPrefix(parts->Text(0), kPropertyPrefix);
  std::string contract_id, group_id;
  // Testing the third part is enough: the format allows one part or three, so the second is there
  // too. With one part, contract and group stay empty and the look-up goes by the property ID.
  if (parts->Has(2)) {
    contract_id = AddPrefix(parts->Text(1), kContractPrefix);
    group_id = AddPrefix(parts->Text(2), kGroupPrefix);
  }
  auto client = op.Client(tumvel::Client, true);
  Result<tumvel::Property> got = FetchLatestProperty(op.ctx, *client, property_id, group_id, contract_id);
  if (!got.ok()) return Report(op, got.error());
  // Uses the IDs from the answer and not those from the import text, which may have left out the
  // group and contract.
  Result<tumvel::GetPropertyVersionsResponse> version = FetchPropertyVersion(
      op.ctx, *client, got->PropertyID, got->GroupID, got->ContractID, got->LatestVersion);
  if (!version.ok()) return Report(op, version.error());
  // `asset_id` and `use_hostname_bucket` are left unset here; the read that Terraform runs after
  // an import fills both.
  m.id = String::Known(property_id);
  m.name = String::Known(got->PropertyName);
  m.group_id = String::Known(got->GroupID);
  m.contract_id = String::Known(got->ContractID);
  m.product_id = String::Known(version->Version.ProductID);
  return Ok();
}

}  // namespace

// Read depends on `gone` holding ErrNotFound: that is how its returned error turns into a removal
// from state. Update likewise depends on the GroupIDsParse rule, which is set to the apply step
// and tied to `group_id`.
tfplugin::framework::ResourceFactory BootstrapResource() {
  return typed::NewResource<BootstrapModel>({.type_name = "tivrak_property_bootstrap",
                                             .name = "Property Bootstrap",
                                             .identity = {"id"},
                                             .import_id = BootstrapImportID().ImportID(),
                                             .gone = {tumvel::ErrNotFound},
                                             .schema = Schema,
                                             .create = Create,
                                             .read = Read,
                                             .update = Update,
                                             .delete_ = Delete,
                                             .destroys = tfplugin::value::Destroys::Deletes("the property"),
                                             .import = Import,
                                             .rules = {typed::Check<BootstrapModel>(
                                                           fmt::format("An update can read the stored and "
                                                                       "the new `group_id` as group numbers "
                                                                       "(with or without the `{}` prefix).",
                                                                       kGroupPrefix),
                                                           GroupIDsParse)
                                                           .About({"group_id"})
                                                           .At(tfplugin::value::RuleStep::kApply)}});
}

}  // namespace tivrak::provider::products::property
