// tivrak_cp_code (one CP code by name or ID) and tivrak_cp_codes (the CP codes of a contract and
// group, filtered), both read from the property API's CP-code list.
#include "apiclient/tumvel/tumvel.h"
#include "provider/core/common/str/str.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/schemamap/resource.h"
#include "provider/core/typed/typed.h"
#include "provider/products/property/edgehostnames.h"
#include "provider/products/property/internal.h"
#include "tfplugin/sdk/provider.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::provider::products::property {

namespace sdk = tfplugin::sdk;
namespace framework = tfplugin::framework;
namespace tumvel = apiclient::tumvel;
using common::str::AddPrefix;

namespace {

// The CP code named `name`, else the one whose ID `name` gives (with or without "cpc_").
Result<tumvel::CPCode> FindCPCode(const std::vector<tumvel::CPCode>& codes, const std::string& name) {
  // Names get a full pass of their own before IDs are tried. With one CP code named "123" and
  // another whose ID is "cpc_123", the text "123" finds the first, wherever the two stand in the
  // list.
  for (const tumvel::CPCode& c : codes) {
    if (c.Name == name) return c;
  }
  // Text that cannot be an ID ends here with the error for names. "my-code" stops at this point,
  // while "123" and "cpc_123" go on to the second pass.
  if (!common::str::GetInt64ID(name, "cpc_").ok()) {
    return Errorf("{}: no CP code is named {}", ErrLookingUpCPCodeByName, name);
  }
  // The API's IDs carry the prefix, so a bare number has to gain it before the comparison.
  const std::string id = AddPrefix(name, "cpc_");
  for (const tumvel::CPCode& c : codes) {
    if (c.ID == id) return c;
  }
  return Errorf("{}: no CP code is named {} or has that ID", ErrLookingUpCPCodeByID, name);
}

// Name, contract and group have no From and are inputs; Write fills just the product IDs and the
// creation date. When the CP code was found by its ID, `name` therefore keeps that ID and does not
// change to the real name.
const schemamap::Attrs& CPCodeRows() {
  static const schemamap::Attrs rows{{
      schemamap::Attr("name", sdk::String().Required().Description(
                                  "The CP code's name, or its ID with or without \"cpc_\"")),
      schemamap::Attr(
          "contract_id",
          PrefixedID(kContractPrefix).Required().Description("ID of the contract the CP code belongs to")),
      schemamap::Attr(
          "group_id",
          PrefixedID(kGroupPrefix).Required().Description("ID of the group the CP code belongs to")),
      schemamap::Attr("product_ids",
                      sdk::ListOf(sdk::String())
                          .Computed()
                          .Description("The IDs of the products that the CP code can be used with"))
          .From(&tumvel::CPCode::ProductIDs),
      schemamap::Attr("created_date", sdk::String().Computed().Description("When the CP code was created"))
          .From(&tumvel::CPCode::CreatedDate),
  }};
  return rows;
}

// Lists the CP codes of the contract and group and picks one here with FindCPCode. A failed list
// call is reported under the error for names, even if the user gave an ID.
Status DataCPCodeRead(schemamap::Op& op) {
  op.log().Debug("Reading CP code");
  auto got = op.Client(tumvel::Client, true)
                 ->GetCPCodes(op.ctx, {.ContractID = AddPrefix(op.d.Get("contract_id").String(), "ctr_"),
                                       .GroupID = AddPrefix(op.d.Get("group_id").String(), "grp_")});
  if (!got.ok()) return Errorf("{}: {}", ErrLookingUpCPCodeByName, Text{got.error()});
  TIVRAK_ASSIGN_OR_RETURN(tumvel::CPCode code, FindCPCode(got->CPCodes.Items, op.d.Get("name").String()));
  TIVRAK_RETURN_IF_ERROR(op.Write(code));
  // Takes the ID from the CP code that was found, so it is the same prefixed value whether the
  // look-up went by name or by ID.
  op.d.SetId(code.ID);
  return Ok();
}

// One row of `cp_codes`. The field names match the nested attributes in CPCodesSchema.
struct CPCodeItemModel {
  framework::String cp_code_id, name, created_date;
  framework::List product_ids;
  TIVRAK_MODEL(CPCodeItemModel, cp_code_id, name, created_date, product_ids)
};

// The two filters tell null from a set value: null switches the filter off, whereas an empty name
// is still compared.
struct CPCodesModel {
  framework::String contract_id, group_id, filter_by_name, filter_by_product_id;
  framework::Nested<std::vector<CPCodeItemModel>> cp_codes;
  TIVRAK_MODEL(CPCodesModel, contract_id, group_id, filter_by_name, filter_by_product_id, cp_codes)
};

// Contract and group take their IDs with or without a prefix; CPCodesRead evens them out when it
// builds the request.
framework::Schema CPCodesSchema() {
  // Takes the attribute by value and moves it into the chain, so the calls below can pass freshly
  // built attributes straight in.
  auto computed = [](framework::Attribute a, const char* description) {
    return std::move(a).Computed().Description(description);
  };
  return {
      .description = "Lists the CP codes of a contract and group, optionally filtered by name or product.",
      .attributes = {
          framework::StringAttribute("contract_id")
              .Required()
              .Description(
                  "The ID of the contract whose CP codes are listed, with or without the ctr_ prefix."),
          framework::StringAttribute("group_id")
              .Required()
              .Description("The ID of the group whose CP codes are listed, with or without the grp_ prefix."),
          framework::StringAttribute("filter_by_name")
              .Optional()
              .Description("Keeps only the CP codes with exactly this name; all are kept when left out."),
          framework::StringAttribute("filter_by_product_id")
              .Optional()
              .Description("Keeps only the CP codes of this product, with or without the prd_ prefix; all "
                           "are kept when left out."),
          computed(
              framework::ListNestedAttribute(
                  "cp_codes",
                  {computed(framework::StringAttribute("cp_code_id"),
                            "The CP code's ID, with the cpc_ prefix."),
                   computed(framework::StringAttribute("name"), "The name the CP code was created with."),
                   computed(framework::StringAttribute("created_date"), "When the CP code was created."),
                   computed(framework::ListAttribute("product_ids", tfplugin::value::Type::String()),
                            "The IDs of the products that the CP code can be used with.")}),
              "The CP codes that pass the filters, in the platform's order."),
      }};
}

// The request narrows by contract and group, and both filters are applied here to the answer. The
// order of the API's list is kept.
Status CPCodesRead(typed::Op& op, CPCodesModel& m) {
  auto got = op.Client(tumvel::Client, true)
                 ->GetCPCodes(op.ctx, {.ContractID = AddPrefix(m.contract_id.ValueString(), "ctr_"),
                                       .GroupID = AddPrefix(m.group_id.ValueString(), "grp_")});
  if (!got.ok()) return op.AddAPIError("Failed to list CP codes", got.error());
  const std::string name = m.filter_by_name.ValueString();
  // An empty string stands for "no product filter" in the loop. A configured "Fresca" becomes
  // "prd_Fresca", the form the API's product lists use.
  const std::string product =
      m.filter_by_product_id.IsNull() ? "" : AddPrefix(m.filter_by_product_id.ValueString(), "prd_");
  // The list is created before the loop, so that filters which match nothing leave an empty list
  // and not a null one.
  auto& codes = m.cp_codes.emplace();
  for (const tumvel::CPCode& c : got->CPCodes.Items) {
    // The null check has to come first, as `name` alone cannot tell an unset filter from an empty
    // one. A CP code must pass this filter and the next one to be kept.
    if (!m.filter_by_name.IsNull() && c.Name != name) continue;
    // One matching product is enough: a CP code for products A and B is kept when the filter is B.
    if (!product.empty() &&
        std::find(c.ProductIDs.begin(), c.ProductIDs.end(), product) == c.ProductIDs.end()) {
      continue;
    }
    // The reference points into the vector and may dangle after the next emplace_back, so it must
    // not be used beyond this round of the loop.
    CPCodeItemModel& item = codes.emplace_back();
    item.cp_code_id = framework::String::Known(c.ID);
    item.name = framework::String::Known(c.Name);
    item.created_date = framework::String::Known(c.CreatedDate);
    // Building the list value can give diagnostics; an error among them ends the read at this CP
    // code.
    TIVRAK_RETURN_IF_ERROR(op.Append(framework::ListValueFrom(
        tfplugin::value::Type::String(), std::vector<std::string>(c.ProductIDs), &item.product_ids)));
  }
  return Ok();
}

}  // namespace

// A single CP code was asked for, so finding none is an error, which FindCPCode words.
sdk::Resource DataSourceCPCode() {
  return schemamap::NewDataSource({.log_key = "TUMVEL",
                                   .log_name = "dataSourceCPCodeRead",
                                   .description = "Reads a CP code of a contract and group, by its name or ID.",
                                   .attrs = &CPCodeRows(),
                                   .nothing_matches = schemamap::NothingMatches::Error(),
                                   .read = DataCPCodeRead});
}

// Finding none is a valid answer here and gives an empty `cp_codes`. Contract and group are named
// as the parents that may be unknown.
framework::DataSourceFactory NewCPCodesDataSource() {
  return typed::NewDataSource<CPCodesModel>(
      {.type_name = "tivrak_cp_codes",
       .name = "CP Codes",
       .schema = CPCodesSchema,
       .nothing_matches = typed::NothingMatches::Empty("cp_codes").UnknownParent({"contract_id", "group_id"}),
       .read = CPCodesRead});
}

}  // namespace tivrak::provider::products::property
