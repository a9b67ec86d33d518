// tivrak_iam_role: a custom role that combines the grants of existing roles.
#include <fmt/format.h>

#include "apiclient/iam/iam.h"
#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/importid/importid.h"
#include "provider/core/schemamap/resource.h"
#include "provider/products/iam/shared.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::provider::products::iam {

namespace {

namespace api = apiclient::iam;
namespace sdk = tfplugin::sdk;
namespace tf = common::tf;

// Built once, on first use, and kept until the program ends, which matters because RoleResource
// hands out its address. The rows of granted_roles and type have no From or To: Read passes both
// to op.Write by name, and Request collects the granted roles itself.
const schemamap::Attrs& Rows() {
  using schemamap::Attr;
  static const schemamap::Attrs rows{{
      Attr("name", tf::RequiredText("The name you supply for a role"))
          .From(&api::Role::RoleName)
          .To(&api::RoleRequest::Name),
      Attr("description", tf::RequiredText("What the role is for, shown with the role in the account"))
          .From(&api::Role::RoleDescription)
          .To(&api::RoleRequest::Description),
      Attr("granted_roles",
           sdk::SetOf(sdk::Int())
               .Required()
               .Validate(tf::NotBlank())
               .Description("The list of existing unique identifiers for the granted roles")),
      Attr("type", sdk::String().Optional().Computed().Validate(tf::NotBlank()).Description(
                       "Whether the role is a standard role or a custom role")),
  }};
  return rows;
}

// The role's number, which the resource ID is and its import takes.
const importid::Format& RoleImportID() {
  // There is a single part, so the separator never has anything to separate. Being static, the
  // format can be returned by reference.
  static const importid::Format kID =
      importid::Format(
          ",", {importid::Part("role_id").Int().Wrap(tf::ErrValueShouldBeType()).Attribute("id", "ROLE_ID")})
          .Noun("ID");
  return kID;
}

// Reads the resource ID back with the import's format, so state and import follow one rule. Create
// stores role 123 as `123`, which comes back as the number 123; text that is no integer fails
// here, before any request is sent.
Result<int64_t> RoleID(const schemamap::Op& op) {
  TIVRAK_ASSIGN_OR_RETURN(importid::Parts parts, RoleImportID().Parse(op.d.Id()));
  return parts.Int(0);
}

// Read in the order name, description, granted roles; each must be set.
Result<api::RoleRequest> Request(const schemamap::Op& op) {
  // Shared by Create and Update. The first attribute that cannot be read ends the function with
  // its error, so no half-filled request goes out.
  api::RoleRequest req;
  TIVRAK_ASSIGN_OR_RETURN(req.Name, tf::GetStringValue("name", op.d));
  TIVRAK_ASSIGN_OR_RETURN(req.Description, tf::GetStringValue("description", op.d));
  TIVRAK_ASSIGN_OR_RETURN(sdk::Set granted, tf::GetSetValue("granted_roles", op.d));
  std::vector<api::GrantedRoleID> ids;
  for (const sdk::Val& v : granted.List()) ids.push_back({v.Int()});
  req.GrantedRoles = std::move(ids);
  return req;
}

// What wrote each member of the role's records (base/rehearsal.h).
void TieRole(const Context& ctx) {
  Rehearsal::Wrote(ctx, "name", "Name");
  Rehearsal::Wrote(ctx, "description", "Description");
  Rehearsal::Wrote(ctx, "granted_roles", "GrantedRoles");
  // The update's ID is not written by any attribute: Update takes it from the resource ID through
  // RoleID, so its source is given in words.
  Rehearsal::Filled(ctx, "ID", "the role's ID in state");
}

Status Create(schemamap::Op& op) {
  op.log().Debug("Creating Role");
  TieRole(op.ctx);
  TIVRAK_ASSIGN_OR_RETURN(api::RoleRequest req, Request(op));
  // The members are given by position, so their order here must stay that of the request type.
  TIVRAK_ASSIGN_OR_RETURN(
      api::Role made,
      ClientOf(op.meta)->CreateRole(op.ctx, {req.Name, req.Description, std::move(req.GrantedRoles)}));
  // Comes last, once the API has answered with the new role's number. A failure above returns
  // earlier and leaves the resource without an ID, so no role is recorded that was not confirmed.
  op.d.SetId(FormatInt(made.RoleID));
  return Ok();
}

Status Read(schemamap::Op& op) {
  op.log().Debug("Reading Role");
  TIVRAK_ASSIGN_OR_RETURN(int64_t id, RoleID(op));
  // The error is passed up unchanged, so a 404 can still be matched against the Gone() list that
  // RoleResource registers, and the role leaves the state instead of failing the read.
  TIVRAK_ASSIGN_OR_RETURN(api::Role got, ClientOf(op.meta)->GetRole(op.ctx, {id, false, true, false}));
  std::vector<sdk::Val> granted;
  for (const api::RoleGrantedRole& g : got.GrantedRoles) granted.push_back(sdk::Val::Int64(g.RoleID));
  // Name and description are taken from the role through the From of their rows; only the two
  // values without such a row are given here.
  return op.Write(got, {{"type", got.RoleType.str()}, {"granted_roles", sdk::Val(granted)}});
}

// Every attribute is sent, whatever changed.
Status Update(schemamap::Op& op) {
  op.log().Debug("Updating Role");
  TieRole(op.ctx);
  // Parsed before the body is built, so an unusable ID stops the update first.
  TIVRAK_ASSIGN_OR_RETURN(int64_t id, RoleID(op));
  TIVRAK_ASSIGN_OR_RETURN(api::RoleRequest body, Request(op));
  api::UpdateRoleRequest req;
  // Assigns only the part inherited from RoleRequest, which lets Update reuse Request as it is.
  // The ID belongs to the derived type and is set separately on the next line; without it the
  // request would not say which role to change.
  static_cast<api::RoleRequest&>(req) = std::move(body);
  req.ID = id;
  TIVRAK_RETURN_IF_ERROR(ClientOf(op.meta)->UpdateRole(op.ctx, std::move(req)));
  return Ok();
}

Status Delete(schemamap::Op& op) {
  op.log().Debug("Deleting Role");
  TIVRAK_ASSIGN_OR_RETURN(int64_t id, RoleID(op));
  // The status is returned as it comes, so an API error, a 404 included, reaches the caller of
  // Delete.
  return ClientOf(op.meta)->DeleteRole(op.ctx, {id});
}

// The platform gives a role it lets this resource write as `custom` (a standard role is neither
// changed nor removed), and no write carries the type: any other configured value would stay
// planned for good.
constexpr std::string_view kCustom = "custom";

// Checks the configured value, not the one the platform answered. Leaving `type` out passes and so
// does `custom`; `standard` is refused, and so is `Custom`, since the texts are compared exactly.
tfplugin::value::Rule TypeIsCustom() {
  return tfplugin::value::Rule::Check(
             fmt::format("`type` is never sent: the platform answers `{}` for every role this resource manages, "
                         "so `type`, where set, is `{}`.",
                         kCustom, kCustom),
             [](const tfplugin::value::RuleView& v, sdk::Diagnostics* out) {
               const tfplugin::value::Seen t = v.Configured("type");
               // set() is asked first so that an omitted type, which the platform then supplies,
               // is not compared as if it were a wrong text.
               if (t.set() && t.text != kCustom) {
                 out->AddError(fmt::format("type must be \"{}\"", kCustom),
                               fmt::format("The platform answers \"{}\" for a role this resource manages, and the "
                                           "type is never sent: leave it out or write \"{}\".",
                                           kCustom, kCustom),
                               v.PathOf("type"));
               }
             })
      .About({"type"});
}

}  // namespace

// Joins the parts above into one resource: the rows give the schema, the four functions the calls,
// and RoleImportID the form of the ID for both import and RoleID. `attrs` is a pointer, so it must
// refer to something that outlives the resource, as the static in Rows does.
sdk::Resource RoleResource() {
  sdk::Resource r = schemamap::NewResource({.log_key = "IAM",
                                            .name = "IAM Role",
                                            .gone = Gone(),
                                            .import_id = RoleImportID().ImportID(),
                                            .client_logs_with_step = true,
                                            .attrs = &Rows(),
                                            .create = Create,
                                            .read = Read,
                                            .update = Update,
                                            .delete_ = Delete,
                                            .destroys = tfplugin::value::Destroys::Deletes("the role")});
  r.description = "Manages a custom role of the account, which combines the grants of existing roles.";
  r.importer = sdk::PassthroughImporter();
  // The assignment replaces the whole rule list, so a further rule belongs inside these braces.
  r.rules = {TypeIsCustom()};
  return r;
}

}  // namespace tivrak::provider::products::iam
