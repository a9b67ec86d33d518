// tivrak_iam_group: one group of the account's tree, renamed in place or moved under another
// parent.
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

// The rows tie each attribute to the member of api::Group it is read from. sub_groups has no such
// member here, so Read has to supply its value by name. The table is static because GroupResource
// hands out its address, which must stay valid after this call returns.
const schemamap::Attrs& Rows() {
  using schemamap::Attr;
  static const schemamap::Attrs rows{{
      Attr("parent_group_id",
           sdk::Int().Required().Description(
               "The ID of the group that this group sits under; a change moves the group there"))
          .From(&api::Group::ParentGroupID),
      Attr("name", tf::RequiredText("Human readable name for a group")).From(&api::Group::GroupName),
      Attr("sub_groups",
           sdk::SetOf(sdk::Int())
               .Computed()
               .Description("The IDs of the group's direct sub-groups; an empty set when it has none")),
  }};
  return rows;
}

// What wrote each member of the group's records (base/rehearsal.h).
void TieGroup(const Context& ctx) {
  // GroupID means different things in different requests: in CreateGroup it is the parent's
  // number, in UpdateGroupName the group's own. That is why the ties name the call.
  Rehearsal::Wrote(ctx, "parent_group_id", "GroupID", "CreateGroup");
  Rehearsal::Wrote(ctx, "name", "GroupName");
  Rehearsal::Filled(ctx, "GroupID", "the group's ID in state", "UpdateGroupName");
  Rehearsal::Wrote(ctx, "parent_group_id", "DestinationGroupID", "MoveGroup");
  Rehearsal::Filled(ctx, "SourceGroupID", "the group's ID in state", "MoveGroup");
}

Status Create(schemamap::Op& op) {
  op.log().Debug("Creating group");
  TieGroup(op.ctx);
  TIVRAK_ASSIGN_OR_RETURN(int64_t parent, tf::GetIntValue("parent_group_id", op.d));
  TIVRAK_ASSIGN_OR_RETURN(std::string name, tf::GetStringValue("name", op.d));
  TIVRAK_ASSIGN_OR_RETURN(api::Group made, ClientOf(op.meta)->CreateGroup(op.ctx, {parent, name}));
  // The ID is set only after CreateGroup succeeds, as decimal text that GroupID can parse back:
  // 1002 is stored as "1002".
  op.d.SetId(FormatInt(made.GroupID));
  return Ok();
}

// The group's number, which the resource ID is and its import takes.
const importid::Format& GroupImportID() {
  static const importid::Format kID =
      importid::Format(",", {importid::Part("group_id").Int().Attribute("id", "GROUP_ID")}).Noun("ID");
  return kID;
}

// Turns the stored ID back into the number the API calls take, using the same format that
// describes the import ID. Read, Update and Delete call it first, so an ID that does not parse,
// such as "abc", ends them before any request.
Result<int64_t> GroupID(const schemamap::Op& op) {
  TIVRAK_ASSIGN_OR_RETURN(importid::Parts parts, GroupImportID().Parse(op.d.Id()));
  return parts.Int(0);
}

Status Read(schemamap::Op& op) {
  TIVRAK_ASSIGN_OR_RETURN(int64_t id, GroupID(op));
  TIVRAK_ASSIGN_OR_RETURN(api::Group got, ClientOf(op.meta)->GetGroup(op.ctx, {id, false}));
  // Only the direct sub-groups are collected, without descending further. With none, the vector
  // stays empty and is still written, giving an empty set.
  std::vector<sdk::Val> sub_groups;
  for (const api::Group& g : got.SubGroups) sub_groups.push_back(sdk::Val::Int64(g.GroupID));
  return op.Write(got, {{"sub_groups", sdk::Val(sub_groups)}});
}

// The rename comes first; a failed rename ends the update before the move.
Status Update(schemamap::Op& op) {
  TieGroup(op.ctx);
  TIVRAK_ASSIGN_OR_RETURN(int64_t id, GroupID(op));
  // Read before the rename although only the move uses it, so a failure here ends the update with
  // nothing sent.
  TIVRAK_ASSIGN_OR_RETURN(int64_t parent, tf::GetIntValue("parent_group_id", op.d));
  auto client = ClientOf(op.meta);
  if (op.d.HasChange("name")) {
    TIVRAK_ASSIGN_OR_RETURN(std::string name, tf::GetStringValue("name", op.d));
    TIVRAK_RETURN_IF_ERROR(client->UpdateGroupName(op.ctx, {id, name}));
  }
  // An earlier rename is not undone when this fails. Going from "squad" to "crew" with a refused
  // parent 99999 leaves the platform at "crew" while the state keeps "squad", and the next plan
  // shows an update.
  if (op.d.HasChange("parent_group_id")) TIVRAK_RETURN_IF_ERROR(client->MoveGroup(op.ctx, {id, parent}));
  return Ok();
}

Status Delete(schemamap::Op& op) {
  TIVRAK_ASSIGN_OR_RETURN(int64_t id, GroupID(op));
  TIVRAK_RETURN_IF_ERROR(ClientOf(op.meta)->RemoveGroup(op.ctx, {id}));
  // Reached only when the removal succeeded; an error returns above and leaves the ID in place.
  op.d.SetId("");
  return Ok();
}

}  // namespace

sdk::Resource GroupResource() {
  sdk::Resource r = schemamap::NewResource({.log_key = "IAM",
                                            .name = "IAM Group",
                                            .gone = Gone(),
                                            .import_id = GroupImportID().ImportID(),
                                            .client_logs_with_step = true,
                                            .attrs = &Rows(),
                                            .create = Create,
                                            .read = Read,
                                            .update = Update,
                                            .delete_ = Delete,
                                            .destroys = tfplugin::value::Destroys::Deletes("the group")});
  // A top-level group's parent is 0, which a configuration of it (imported) writes; a create or a
  // move needs a group to go under, which the platform refuses 0 as.
  namespace value = tfplugin::value;
  // The rule looks at creates and parent changes only, so an imported top-level group with parent
  // 0 can still be planned, and even renamed, while creating one with parent 0 is refused at plan.
  r.rules = {value::Rule::RequiredWhen("parent_group_id",
                                       value::When::Creating().Or(value::When::Changing("parent_group_id")))
                 .Says("value not found: parent_group_id")};
  r.description = "Manage a group in your account.";
  r.importer = sdk::PassthroughImporter();
  return r;
}

}  // namespace tivrak::provider::products::iam
