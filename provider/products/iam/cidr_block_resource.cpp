// tivrak_iam_cidr_block: one entry of the account's IP allowlist.
#include <fmt/format.h>

#include "apiclient/iam/iam.h"
#include "base/rehearsal.h"
#include "base/text.h"
#include "base/time.h"
#include "provider/core/common/gone/gone.h"
#include "provider/core/importid/importid.h"
#include "provider/core/typed/attrs.h"
#include "provider/core/typed/typed.h"
#include "provider/products/iam/shared.h"

namespace tivrak::provider::products::iam {

namespace {

namespace api = apiclient::iam;
namespace framework = tfplugin::framework;
using framework::Bool;
using framework::Int64;
using framework::String;
using typed::Op;

// The first row names its attribute explicitly because `delete` is a C++ keyword: the member has
// to be `delete_`, while the schema still says "delete".
struct CIDRActionsModel {
  Bool delete_, edit;
  TIVRAK_ROWS(
      CIDRActionsModel,
      typed::Attr("delete", &CIDRActionsModel::delete_)
          .Computed("Whether you can delete this CIDR block. You can't delete a CIDR block from an IP "
                    "address not on the allowlist, or if the CIDR block is the only one on the allowlist.")
          .Copy(&api::EditActions::Delete),
      TIVRAK_ATTR(edit)
          .Computed("Whether you can edit this CIDR block. You can't edit CIDR block from an IP address "
                    "not on the allowlist, or if the CIDR block is the only one on the allowlist.")
          .Copy(&api::EditActions::Edit))
};

// Each row lists the API members its attribute is copied from or to. The three configurable
// attributes have a Copy for the item read and for both requests; the computed ones have at most
// the item's, so they are never sent. A new configurable attribute needs all three, or it is lost
// in one direction.
struct CIDRBlockModel {
  String cidr_block;
  Bool enabled;
  String comments;
  framework::Nested<CIDRActionsModel> actions;
  // This is the key for Read, Update and Delete. KeepState carries it through a plan, so that
  // Update finds a known value here.
  Int64 cidr_block_id;
  // The two dates are texts while the API has times, so their rows have no Copy and SetData fills
  // them.
  String created_by, created_date, modified_by, modified_date;
  TIVRAK_ROWS(CIDRBlockModel,
              TIVRAK_ATTR(cidr_block)
                  .Required("The value of an IP address or IP address range.")
                  .Copy(&api::CIDRBlockItem::CIDRBlock)
                  .Copy(&api::CreateCIDRBlockRequest::CIDRBlock)
                  .Copy(&api::UpdateCIDRBlockRequestBody::CIDRBlock),
              TIVRAK_ATTR(enabled)
                  .Required("Enables the CIDR block on the account's allowlist.")
                  .Copy(&api::CIDRBlockItem::Enabled)
                  .Copy(&api::CreateCIDRBlockRequest::Enabled)
                  .Copy(&api::UpdateCIDRBlockRequestBody::Enabled),
              TIVRAK_ATTR(comments)
                  .Optional("The descriptive label you provide for the CIDR block.")
                  .Copy(&api::CIDRBlockItem::Comments)
                  .Copy(&api::CreateCIDRBlockRequest::Comments)
                  .Copy(&api::UpdateCIDRBlockRequestBody::Comments),
              TIVRAK_ATTR(actions)
                  .Computed("Specifies activities available for the CIDR block.")
                  .KeepState()
                  .Copy(&api::CIDRBlockItem::Actions),
              TIVRAK_ATTR(cidr_block_id)
                  .Computed("Unique identifier for each CIDR block.")
                  .KeepState()
                  .Copy(&api::CIDRBlockItem::CIDRBlockID),
              TIVRAK_ATTR(created_by)
                  .Computed("The user who created the CIDR block.")
                  .KeepState()
                  .Copy(&api::CIDRBlockItem::CreatedBy),
              TIVRAK_ATTR(created_date)
                  .Computed("ISO 8601 timestamp indicating when the CIDR block was created.")
                  .KeepState(),
              TIVRAK_ATTR(modified_by)
                  .Computed("The user who last edited the CIDR block.")
                  .KeepState()
                  .Copy(&api::CIDRBlockItem::ModifiedBy),
              TIVRAK_ATTR(modified_date)
                  .Computed("ISO 8601 timestamp indicating when the CIDR block was last modified.")
                  .KeepState())
};

// An entry the platform no longer has is left to the base (removed with a warning); any other
// failure is reported under `summary`.
Error Failed(Op& op, const char* summary, const Error& err) {
  // The error is passed on unchanged so that the base can still recognize it as "gone"; wrapping
  // it with AddAPIError first would turn a vanished entry into a failed read.
  if (common::gone::Matches(err, Gone())) return err;
  return op.AddAPIError(summary, err);
}

// Shared by Create and Read so that both store the same form. The row copies run first and leave
// the dates alone, which are then set by hand.
void SetData(const api::CIDRBlockItem& got, CIDRBlockModel& m) {
  typed::FromAPI(got, m);
  // A date the API leaves out is the zero time, written as such.
  m.created_date = String::Known(FormatRFC3339Nano(got.CreatedDate));
  m.modified_date = String::Known(FormatRFC3339Nano(got.ModifiedDate));
}

// Creates the entry, then reads it back and stores that second answer. From the create's own
// answer only the ID is used.
Status Create(Op& op, CIDRBlockModel& m) {
  Rehearsal::Wrote(op.ctx, "cidr_block", "CIDRBlock");
  api::CreateCIDRBlockRequest req;
  typed::ToAPI(m, req);
  auto client = op.Client(api::Client);
  Result<api::CIDRBlockItem> made = client->CreateCIDRBlock(op.ctx, std::move(req));
  // A failure at this point leaves the model without an ID, since no entry was made.
  if (!made.ok()) return op.AddAPIError("create cidr block failed", made.error());
  // The entry exists from here: a failing read-back leaves it tainted in state, not orphaned.
  m.cidr_block_id = Int64::Known(made->CIDRBlockID);
  Result<api::CIDRBlockItem> got = client->GetCIDRBlock(op.ctx, {made->CIDRBlockID, true});
  // Reported under the same summary as a failed create, although the entry exists and its ID is
  // already in the model.
  if (!got.ok()) return op.AddAPIError("create cidr block failed", got.error());
  SetData(*got, m);
  return Ok();
}

// Needs nothing but the ID from the model, so it also completes an entry of which Import has set
// only that.
Status Read(Op& op, CIDRBlockModel& m) {
  Result<api::CIDRBlockItem> got =
      op.Client(api::Client)->GetCIDRBlock(op.ctx, {m.cidr_block_id.ValueInt64(), true});
  if (!got.ok()) return Failed(op, "read cidr block error", got.error());
  SetData(*got, m);
  return Ok();
}

// The answer is not used: the computed attributes keep their prior values until the next read.
Status Update(Op& op, CIDRBlockModel& m, const CIDRBlockModel&) {
  Rehearsal::Wrote(op.ctx, "cidr_block", "Body.CIDRBlock");
  Rehearsal::Filled(op.ctx, "CIDRBlockID", "the block's ID in state");
  api::UpdateCIDRBlockRequest req;
  // The ID travels beside the body, and ToAPI fills the body alone, so it has to be set by hand.
  req.CIDRBlockID = m.cidr_block_id.ValueInt64();
  typed::ToAPI(m, req.Body);
  Result<api::CIDRBlockItem> done = op.Client(api::Client)->UpdateCIDRBlock(op.ctx, std::move(req));
  if (!done.ok()) return op.AddAPIError("update cidr block failed", done.error());
  return Ok();
}

// Puts the ID in the summary, for example "delete cidr block 7 failed", so that a run that
// destroys several entries shows which one failed.
Status Delete(Op& op, const CIDRBlockModel& m) {
  Status st = op.Client(api::Client)->DeleteCIDRBlock(op.ctx, {m.cidr_block_id.ValueInt64()});
  if (!st.ok())
    return op.AddAPIError(fmt::format("delete cidr block {} failed", m.cidr_block_id.ValueInt64()),
                          st.error());
  return Ok();
}

Status Import(Op& op, std::string_view id, CIDRBlockModel& m) {
  // There is a single integer part, so the whole ID must be a number: "12" is accepted, while
  // "office" is reported under the summary given here.
  static const importid::Format kID = importid::Format(",", {importid::Part("cidr_block_id").Int()})
                                          .Summary("could not convert import ID to int");
  Result<importid::Parts> parts = kID.Parse(id);
  if (!parts.ok()) return importid::Report(op, parts.error());
  // Setting the ID is enough, because the Read after an import fills in the remaining attributes.
  m.cidr_block_id = Int64::Known(parts->Int(0));
  return Ok();
}

}  // namespace

// Ties the steps above to the model. `gone` is the same condition that Failed tests, so the two
// must stay alike for a vanished entry to be dropped from state.
framework::ResourceFactory CIDRBlockResource() {
  return typed::NewResource<CIDRBlockModel>(
      {.type_name = "tivrak_iam_cidr_block",
       .name = "CIDR Block",
       .identity = {"cidr_block_id"},
       .gone = Gone(),
       .schema = typed::RowsSchema<CIDRBlockModel>(
           "Manages one entry of the account's IP allowlist: an IP address or CIDR block, with an on/off "
           "switch and a comment. Whether the allowlist itself is on is set by `tivrak_iam_ip_allowlist`."),
       .create = Create,
       .read = Read,
       .update = Update,
       .delete_ = Delete,
       .destroys = tfplugin::value::Destroys::Deletes("the CIDR block from the account's allowlist"),
       .import = Import});
}

}  // namespace tivrak::provider::products::iam
