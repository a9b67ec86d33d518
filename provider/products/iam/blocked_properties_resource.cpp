// tivrak_iam_blocked_user_properties: the properties blocked for one user in one group. The
// platform cannot delete such a list, so destroying the resource only forgets it.
#include <fmt/format.h>

#include <algorithm>

#include "apiclient/iam/iam.h"
#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/importid/importid.h"
#include "provider/core/meta/meta.h"
#include "provider/core/schemamap/resource.h"
#include "provider/products/iam/shared.h"
#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::provider::products::iam {

namespace {

namespace api = apiclient::iam;
namespace sdk = tfplugin::sdk;
namespace tf = common::tf;

// The platform keeps the list in an order of its own, which means nothing: a configured list that
// holds the stored properties in another order plans no change, after an import too.
bool SameInAnyOrder(std::string_view, std::string_view, std::string_view, const sdk::ResourceData& d) {
  // Compares the two lists as multisets: each stored element has to find a partner among the
  // planned ones. A true answer suppresses the difference, so a wrong true here would hide a real
  // change from the plan.
  const auto [stored, planned] = d.GetChange("blocked_properties");
  // Where either side holds no list there is nothing to pair up, so the difference stands.
  if (stored.kind() != sdk::Val::Kind::kList || planned.kind() != sdk::Val::Kind::kList) return false;
  // This is a copy because matched elements are taken out of it below.
  std::vector<sdk::Val> left = planned.List();
  // With equal lengths, a partner for each stored element also proves that no planned element is
  // left over.
  if (stored.List().size() != left.size()) return false;
  for (const sdk::Val& p : stored.List()) {
    auto match = std::find(left.begin(), left.end(), p);
    if (match == left.end()) return false;
    // Removing the partner makes duplicates count. Stored [1, 1, 2] against planned [1, 2, 2] uses
    // up the single 1, finds none for the second, and returns false.
    left.erase(match);
  }
  return true;
}

// The rows are a function-local static because BlockedUserPropertiesResource hands out their
// address, which has to stay valid for as long as the resource is in use.
const schemamap::Attrs& Rows() {
  using schemamap::Attr;
  static const schemamap::Attrs rows{{
      // The ID names the identity, so another identity is another list.
      Attr("identity_id", tf::RequiredText("A unique identifier for a user's profile, which corresponds to a "
                                           "user's actual profile or client ID")
                              .ForceNew()),
      Attr("group_id", sdk::Int()
                           .Required()
                           .ForceNew()
                           .Validate(sdk::IntAtLeast(1))
                           .Description("A unique identifier for a group")),
      // At least one property: the check states itself on the page, which a bare MinItems does not.
      Attr("blocked_properties", sdk::ListOf(sdk::Int())
                                     .Required()
                                     .Validate(tf::NotBlank())
                                     .DiffSuppress(SameInAnyOrder)
                                     .Description("List of properties to block for a user")),
  }};
  return rows;
}

// Gives the list as numbers in the order written. When it cannot be read the error goes back to
// the caller: Create and Update stop on it, while Read takes it to mean that there is no order to
// follow.
Result<std::vector<int64_t>> Configured(const sdk::Reader& d) {
  TIVRAK_ASSIGN_OR_RETURN(std::vector<sdk::Val> list, tf::GetInterfaceArrayValue("blocked_properties", d));
  std::vector<int64_t> out;
  for (const sdk::Val& v : list) out.push_back(v.Int());
  return out;
}

// The answered list in the configured order when it holds the same elements, so a platform
// that sorts differently plans nothing.
std::vector<int64_t> InConfiguredOrder(const std::vector<int64_t>& answered,
                                       std::vector<int64_t> configured) {
  // Only the copies are sorted, so whichever list is returned still has its own order. Answered
  // [3, 1, 2] with configured [2, 3, 1] returns [2, 3, 1]; answered [1, 2] with the same
  // configuration returns [1, 2], and the difference shows in the plan.
  std::vector<int64_t> a = answered;
  std::vector<int64_t> c = configured;
  std::sort(a.begin(), a.end());
  std::sort(c.begin(), c.end());
  return a == c ? configured : answered;
}

// What wrote each member of the list's records (base/rehearsal.h).
void TieList(const Context& ctx) {
  Rehearsal::Wrote(ctx, "identity_id", "IdentityID");
  Rehearsal::Wrote(ctx, "group_id", "GroupID");
}

// Lists what the platform already blocks, refuses if that is anything, then writes the configured
// list and sets the ID. Nothing is stored on the failing paths, because the ID is set last.
Status Create(schemamap::Op& op) {
  op.log().Debug("Creating blocked user properties");
  TieList(op.ctx);
  TIVRAK_ASSIGN_OR_RETURN(std::string identity, tf::GetStringValue("identity_id", op.d));
  TIVRAK_ASSIGN_OR_RETURN(int64_t group, tf::GetIntValue("group_id", op.d));
  auto client = ClientOf(op.meta);
  // The listing has to come before the write: the write goes through the same call as Update, so
  // afterwards an existing list could no longer be told from the new one.
  Result<std::vector<int64_t>> existing = client->ListBlockedProperties(op.ctx, {identity, group});
  if (!existing.ok()) {
    op.log().Error("failed to fetch blocked user properties", "error", existing.error().Message());
    return Errorf("failed to fetch blocked user properties: {}", existing.error().Message());
  }
  // An empty list counts as "nothing there yet", so a create goes ahead for a user and group whose
  // list was emptied earlier.
  if (!existing->empty()) {
    const char* kImportFirst = "there are already blocked properties on server, please import resource first";
    op.log().Error(kImportFirst);
    return Error::New(kImportFirst);
  }
  TIVRAK_ASSIGN_OR_RETURN(std::vector<int64_t> properties, Configured(op.d));
  Result<std::vector<int64_t>> set =
      client->UpdateBlockedProperties(op.ctx, {identity, group, json::List<int64_t>(std::move(properties))});
  if (!set.ok()) {
    op.log().Error("failed to create blocked user properties", "error", set.error().Message());
    return Errorf("failed to create blocked user properties: {}", set.error().Message());
  }
  // Read takes this ID apart again with BlockedPropertiesImportID, so the separator and the order
  // of the parts must match there. Identity "abc" and group 100 give "abc:100".
  op.d.SetId(fmt::format("{}:{}", identity, group));
  return Ok();
}

// One format serves both the import and every Read, which is why an imported ID and one set by
// Create are interchangeable. Part 0 is the identity as text and part 1 the group as an integer.
const importid::Format& BlockedPropertiesImportID() {
  static const importid::Format kID =
      importid::Format(":", {importid::Part("identityID").Attribute("identity_id"),
                             importid::Part("groupID").Int().Attribute("group_id")})
          .Hinted()
          .Noun("ID")
          .Whole("id");
  return kID;
}

// Works from the ID alone for the request, so it also serves a resource that was just imported and
// has no attributes yet.
Status Read(schemamap::Op& op) {
  op.log().Debug("Reading blocked user properties");
  TIVRAK_ASSIGN_OR_RETURN(importid::Parts id, BlockedPropertiesImportID().Parse(op.d.Id()));
  const std::vector<std::string>& parts = id.Texts();
  const int64_t group = id.Int(1);
  Result<std::vector<int64_t>> got = ClientOf(op.meta)->ListBlockedProperties(op.ctx, {parts[0], group});
  if (!got.ok()) {
    op.log().Error("failed to fetch blocked user properties", "error", got.error().Message());
    return Errorf("failed to fetch blocked user properties: {}", got.error());
  }
  // A failure to read the prior list is not an error here: the platform's order is then stored as
  // it came.
  Result<std::vector<int64_t>> configured = Configured(op.d);
  const std::vector<int64_t> list = configured.ok() ? InConfiguredOrder(*got, *configured) : *got;
  std::vector<sdk::Val> values;
  for (int64_t p : list) values.push_back(sdk::Val::Int64(p));
  // Identity and group are written back from the ID, which fills them in after an import.
  return op.Set(
      {{"identity_id", parts[0]}, {"group_id", sdk::Val::Int64(group)}, {"blocked_properties", values}});
}

// Sends the whole configured list, not the difference from the stored one. The ID needs no update,
// since a change of identity_id or group_id forces a new resource.
Status Update(schemamap::Op& op) {
  op.log().Debug("Updating blocked user properties");
  TieList(op.ctx);
  TIVRAK_ASSIGN_OR_RETURN(std::string identity, tf::GetStringValue("identity_id", op.d));
  TIVRAK_ASSIGN_OR_RETURN(int64_t group, tf::GetIntValue("group_id", op.d));
  TIVRAK_ASSIGN_OR_RETURN(std::vector<int64_t> properties, Configured(op.d));
  Result<std::vector<int64_t>> set = ClientOf(op.meta)->UpdateBlockedProperties(
      op.ctx, {identity, group, json::List<int64_t>(std::move(properties))});
  if (!set.ok()) {
    op.log().Error("failed to update blocked user properties", "error", set.error().Message());
    return Errorf("failed to update blocked user properties: {}", set.error().Message());
  }
  return Ok();
}

}  // namespace

sdk::Resource BlockedUserPropertiesResource() {
  sdk::Resource r = schemamap::NewResource({.log_key = "IAM",
                                            .name = "IAM Blocked User Properties",
                                            .gone = Gone(),
                                            .import_id = BlockedPropertiesImportID().ImportID(),
                                            .client_logs_with_step = true,
                                            .attrs = &Rows(),
                                            .create = Create,
                                            .read = Read,
                                            .update = Update});
  // Nothing to call: the warning lets the toolkit forget the list.
  r.delete_ = [](const Context&, sdk::ResourceData& d, const sdk::Meta& meta) {
    // Logged by hand, since this function replaces the delete step and gets no schemamap::Op to
    // log through.
    meta::Must(meta)
        ->Log({"IAM", "resourceIAMBlockedUserPropertiesDelete"})
        ->Debug("Deleting blocked user properties");
    // Clearing the ID is what removes the resource from state; the warning alone would not.
    d.SetId("");
    sdk::Diagnostics out;
    out.AddWarning(
        "IAM API does not support deletion of blocked properties - resource will only be removed from "
        "state.");
    return out;
  };
  r.destroys = tfplugin::value::Destroys::OnlyForgets("the user keeps the blocked properties last written");
  r.description = "Manages the properties a user cannot reach in a group of the account.";
  r.importer = sdk::Importer{[](const Context&, sdk::ResourceData& d, const sdk::Meta& meta) -> Status {
    meta::Must(meta)
        ->Log({"IAM", "resourceIAMBlockedUserPropertiesImport"})
        ->Debug("Importing blocked user properties");
    // Checks only that there is an ID. Its two parts are parsed by the Read that follows an
    // import.
    if (d.Id().empty()) return Error::New("id cannot be empty");
    return Ok();
  }};
  // The quoted text is the beginning of the message that Create returns for a non-empty list, so a
  // change to one needs the same change in the other.
  r.rules = {tfplugin::value::Rule::Asks("A create refuses a user and group that the platform blocks properties "
                                         "for already: import them instead.")
                 .Says("there are already blocked properties on server")
                 .About({"identity_id", "group_id"})
                 .At(tfplugin::value::RuleStep::kApply)};
  return r;
}

}  // namespace tivrak::provider::products::iam
