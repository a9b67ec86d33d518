// tivrak_cp_code: a CP code of a contract, group and product. The platform offers no delete, so
// a create adopts the CP code of the same name and product, and a destroy only forgets it.
#include <fmt/format.h>

#include "apiclient/reportinggroups/reportinggroups.h"
#include "apiclient/tumvel/tumvel.h"
#include "base/rehearsal.h"
#include "provider/core/common/str/str.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/importid/importid.h"
#include "provider/core/meta/meta.h"
#include "provider/core/schemamap/schemamap.h"
#include "provider/products/property/edgehostnames.h"
#include "provider/products/property/internal.h"
#include "tfplugin/sdk/provider.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::provider::products::property {

namespace sdk = tfplugin::sdk;
namespace tumvel = apiclient::tumvel;
namespace rg = apiclient::reportinggroups;
using common::str::AddPrefix;

namespace {

// Manages a CP code through two APIs: the property API lists, creates and reads it, and the
// reporting-groups API renames it. Target holds the prefixed contract, group and product that the
// requests to the property API and the comparisons with its answers need. Create and Update are
// followed by Read, so they leave the refreshing of attributes to it. A rename is the one change
// made in place, and Update waits until the property API shows it, since that read would otherwise
// bring back the old name.
struct Target {
  std::string contract, group, product;
};

// The prefixes matter for more than the requests: Create compares `product` with the API's product
// IDs, and a bare "Fresca" would not equal "prd_Fresca" there.
Target TargetOf(const sdk::ResourceData& d) {
  return {AddPrefix(d.Get("contract_id").String(), "ctr_"), AddPrefix(d.Get("group_id").String(), "grp_"),
          AddPrefix(d.Get("product_id").String(), "prd_")};
}

std::shared_ptr<tumvel::TUMVEL> TUMVEL(const sdk::Meta& m) {
  return meta::Must(m)->Client()->Get(tumvel::Client, true);
}

// What wrote the members of the create's look-up and of the create (base/rehearsal.h).
void TieCreate(const Context& ctx) {
  Rehearsal::Wrote(ctx, "contract_id", "ContractID");
  Rehearsal::Wrote(ctx, "group_id", "GroupID");
  Rehearsal::Wrote(ctx, "product_id", "CPCode.ProductID");
  Rehearsal::Wrote(ctx, "name", "CPCode.CPCodeName");
}

// The rename sends back what the CP code's details hold, with the new name.
void TieRename(const Context& ctx) {
  Rehearsal::Wrote(ctx, "name", "CPCodeName");
  Rehearsal::Filled(ctx, "CPCodeID", "the CP code's ID in state");
  // A star stands for the elements of a list, so "Contracts.*.ContractID" covers the ID in each
  // contract sent back.
  for (const char* member : {"Contracts", "Contracts.*.ContractID", "Products", "Products.*.ProductID",
                             "OverrideTimeZone.TimeZoneID"}) {
    Rehearsal::Filled(ctx, member, "the CP code's details, as the platform answers them");
  }
}

// Looks before it creates: a second CP code of the same name and product could not be deleted
// again.
Status Create(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& m) {
  TieCreate(ctx);
  const Target t = TargetOf(d);
  const std::string name = d.Get("name").String();
  auto client = TUMVEL(m);
  TIVRAK_ASSIGN_OR_RETURN(tumvel::GetCPCodesResponse existing,
                          client->GetCPCodes(ctx, {.ContractID = t.contract, .GroupID = t.group}));
  // Name and product both have to match. A CP code of the same name for another product is passed
  // over, and the create goes on; of several matches the first is taken.
  for (const tumvel::CPCode& c : existing.CPCodes.Items) {
    if (c.Name == name &&
        std::find(c.ProductIDs.begin(), c.ProductIDs.end(), t.product) != c.ProductIDs.end()) {
      // Setting the ID is all that adoption takes: nothing is written to the platform, and the
      // read that follows fills in the rest.
      d.SetId(c.ID);
      return Ok();
    }
  }
  TIVRAK_ASSIGN_OR_RETURN(
      tumvel::CreateCPCodeResponse made,
      client->CreateCPCode(ctx, {.ContractID = t.contract,
                                 .GroupID = t.group,
                                 .CPCode = {.ProductID = t.product, .CPCodeName = name}}));
  // Comes after the create because the ID used by the calls from here on is the one just answered.
  Rehearsal::Filled(ctx, "CPCodeID", "the CP code's ID its create answers");
  d.SetId(made.CPCodeID);
  return Ok();
}

Status Read(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& m) {
  const Target t = TargetOf(d);
  // An error leaves through the macro unchanged, so ReadOrRemove can recognise ErrNotFound and
  // drop the CP code from state.
  TIVRAK_ASSIGN_OR_RETURN(
      tumvel::GetCPCodesResponse got,
      TUMVEL(m)->GetCPCode(ctx, {.CPCodeID = d.Id(), .ContractID = t.contract, .GroupID = t.group}));
  // Takes over the platform's name, so a rename made elsewhere appears as a change in the next
  // plan.
  TIVRAK_RETURN_IF_ERROR(d.Set("name", got.CPCode.Name));
  // The product is fixed at creation; only an import needs it from the answer.
  if (d.Get("product_id").String().empty() && !got.CPCode.ProductIDs.empty()) {
    // Of several products the first one listed is stored. With none in the answer the attribute
    // stays empty.
    TIVRAK_RETURN_IF_ERROR(d.Set("product_id", got.CPCode.ProductIDs.front()));
  }
  return Ok();
}

// Runs in three steps: fetch the details, send them back with the new name, and poll the other API
// until it shows that name.
Status Update(const CPCodeResourceConfig& cfg, const Context& ctx, sdk::ResourceData& d, const sdk::Meta& m) {
  if (!d.HasChange("name")) return Ok();
  TieRename(ctx);
  const std::string name = d.Get("name").String();
  // The reporting-groups API takes the bare number, so "cpc_123" in state becomes 123 here.
  TIVRAK_ASSIGN_OR_RETURN(int64_t id, common::str::GetInt64ID(d.Id(), "cpc_"));
  auto details_client = meta::Must(m)->Client()->Get(rg::Client);
  // The details must be read before the update, because the request carries the purge setting,
  // contracts and products along with the name; they go back as they were found.
  TIVRAK_ASSIGN_OR_RETURN(rg::CPCodeDetails details, details_client->GetCPCode(ctx, {.CPCodeID = id}));
  rg::UpdateCPCodeRequest req{.CPCodeID = id,
                              .CPCodeName = name,
                              .Purgeable = details.Purgeable,
                              .OverrideTimeZone = std::nullopt,
                              .Contracts = details.Contracts,
                              .Products = details.Products};
  // An empty time zone ID means that no override is set. The member then stays out of the request,
  // where copying it would send an override with an empty ID.
  if (!details.OverrideTimeZone.TimeZoneID.empty()) req.OverrideTimeZone = details.OverrideTimeZone;
  if (auto updated = details_client->UpdateCPCode(ctx, std::move(req)); !updated.ok()) return updated.error();

  // The property API shows the new name only after a while.
  const Target t = TargetOf(d);
  auto client = TUMVEL(m);
  // The limit covers the waiting alone; the calls above run under the caller's context.
  Context wait = ctx.WithTimeout(cfg.cpCodeResourceUpdateTimeout).ctx;
  // The larger value wins, so a configured interval below the minimum, zero included, does not
  // make the loop poll faster than that.
  Status s = WaitUntil(
      wait, {.interval = std::max(cfg.updatePollInterval, cfg.updatePollMinimum)},
      [&](const Context& c) -> Result<bool> {
        // A failed read is handed to WaitUntil as an error and not as "not yet"; an old name in
        // the answer gives false.
        TIVRAK_ASSIGN_OR_RETURN(
            tumvel::GetCPCodesResponse got,
            client->GetCPCode(c, {.CPCodeID = d.Id(), .ContractID = t.contract, .GroupID = t.group}));
        return got.CPCode.Name == name;
      });
  // Separates this function's own time limit from a cancelled caller: the timeout message is for a
  // wait that ran out while the outer context was still live. Other outcomes, success among them,
  // are returned as they are. By now the rename itself has been accepted.
  if (!s.ok() && !ctx.Done() && wait.Done()) {
    return Errorf("{}: CP code {} still has another name", ErrCPCodeUpdateTimeout, d.Id());
  }
  return s;
}

// "cpc_N,ctr_X,grp_Y", each prefix optional.
const importid::Format& CPCodeImportID() {
  static const importid::Format kID =
      importid::Format(",", {importid::Part("cpCodeID").Attribute("id", "CP_CODE_ID"),
                             importid::Part("contractID").Attribute("contract_id"),
                             importid::Part("groupID").Attribute("group_id")})
          .Listed("cpCodeID,contractID,groupID");
  return kID;
}

// Makes no request. It stores what Read needs, the ID, contract and group, and leaves the name and
// product to the read that follows an import.
Status Import(const Context&, sdk::ResourceData& d, const sdk::Meta&) {
  TIVRAK_ASSIGN_OR_RETURN(importid::Parts parts, CPCodeImportID().Parse(d.Id()));
  TIVRAK_RETURN_IF_ERROR(d.Set("contract_id", AddPrefix(parts.Text(1), "ctr_")));
  TIVRAK_RETURN_IF_ERROR(d.Set("group_id", AddPrefix(parts.Text(2), "grp_")));
  // Replaces the whole import text with the CP code's ID, so "123,1-ABC,456" becomes "cpc_123". It
  // comes after the parse, which reads that text from the same place.
  d.SetId(AddPrefix(parts.Text(0), "cpc_"));
  return Ok();
}

}  // namespace

sdk::Resource ResourceCPCode(CPCodeResourceConfig config) {
  // A write reads back through the read that forgets a gone CP code; the base reports it.
  sdk::Resource r;
  // Replacement on change is what lets Update look at the name alone.
  auto fixed = [](std::string_view prefix) { return RequiredID(prefix).ForceNew(); };
  r.schema = {
      {"name", sdk::String()
                   .Required()
                   .Validate(common::tf::NotBlank())
                   .Description("The CP code's name, as reports show it; a new name is changed in place")},
      {"contract_id", fixed(kContractPrefix).Description("ID of the contract the CP code belongs to")},
      {"group_id", fixed(kGroupPrefix).Description("ID of the group the CP code belongs to")},
      {"product_id", fixed(kProductPrefix).Description("ID of the product the CP code is created for")},
  };
  r.import_id = CPCodeImportID().ImportID();
  // Has to be assigned before the create and the update, which are both handed `r.read` to run
  // after them.
  r.read = schemamap::ReadOrRemove("CP Code", {tumvel::ErrNotFound}, Read);
  r.create = schemamap::ThenRead(Create, r.read);
  // The wrapper keeps the prior state when a rename fails, so the old name stays there and the
  // next plan offers the rename again. The configuration is captured by value because the handler
  // outlives this call.
  r.update = schemamap::ThenRead(
      KeepPriorStateOnFailure([config](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& m) {
        return Update(config, ctx, d, m);
      }),
      r.read);
  // Sends nothing to the platform. The warning is built first, since it needs the ID that is then
  // cleared; an empty ID is how Terraform learns that the resource has left the state.
  r.delete_ = [](const Context&, sdk::ResourceData& d, const sdk::Meta&) {
    sdk::Diagnostics diags;
    diags.AddWarning("CP code " + d.Id() + " is kept on the platform",
                     "CP codes cannot be deleted; it is only removed from the Terraform state.");
    d.SetId("");
    return diags;
  };
  r.destroys = tfplugin::value::Destroys::OnlyForgets("CP codes cannot be deleted, so the CP code stays on "
                                                      "the platform");
  r.description = "Manages a CP code, which identifies traffic for reporting and billing.";
  r.importer = sdk::Importer{Import};
  // Needs the finished schema, from which it takes the attributes that force a replacement. It
  // also assigns the whole list, so the statement added below has to come after it.
  r.stated = ReplacedOnChange(r.schema, "the CP code: the create makes another, or takes up the one of the "
                                        "same name and product there, and the old one stays on the platform");
  // The create adopts a CP code of the same name and product, as the platform deletes none.
  r.stated.push_back(tfplugin::value::Stated::Text(
      "", "A create takes up the CP code of the same name and product where the contract and group hold "
          "one, so `terraform apply -replace`, or a destroy and a create, gives back the same CP code: only "
          "another `name` makes a new one."));
  return r;
}

}  // namespace tivrak::provider::products::property
