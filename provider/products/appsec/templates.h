// The output templates of the security product: the text tables of the data sources'
// `output_text` and the configuration text the export writes. One registry, built once; the
// templates name record fields by their JSON keys (any letter case), as the engine reads records.
//
//   TIVRAK_ASSIGN_OR_RETURN(std::string text, RenderTemplate("penaltyBoxDS", answer));
//   TIVRAK_RETURN_IF_ERROR(Set(d, "output_text", text));
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "provider/core/templates/output.h"
#include "provider/core/templates/value.h"

namespace tivrak::provider::products::appsec {

// Key to template; the export writes those of type kTerraform.
const provider::templates::OutputTemplates& Templates();
inline constexpr std::string_view kTerraform = "TERRAFORM";

// The functions the templates call: those of every output text, and the JSON and hostname
// helpers of the security product (jsonwithoutid, marshalwithoutid, marshalconditionexception,
// marshalruleupgradedetails, collectFZQHostnameInfo, collectQZBHostnameInfo, and the hcl*
// writers of the configuration text).
const provider::templates::Funcs& TemplateFuncs();

// The template under `key` over `data`: a line break and a table (tabular templates), or a line
// break and the text. An unknown key gives the empty text; a template that cannot run over the
// data is an error. In configuration text no printed value can change the syntax around it.
Result<std::string> RenderTemplate(std::string_view key, const provider::templates::Value& data);
template <typename T>
Result<std::string> RenderTemplate(std::string_view key, const T& record) {
  return RenderTemplate(key, provider::templates::Value::Of(record));
}

// The ten switches of "protections" from any record of protection switches; those the record
// does not have are shown empty. The record must outlive the value.
template <typename T>
provider::templates::Value ProtectionsValue(const T& record);

// Implementation of ProtectionsValue over a view.
provider::templates::Value ProtectionsOf(const provider::templates::Value& view);
template <typename T>
provider::templates::Value ProtectionsValue(const T& record) {
  return ProtectionsOf(provider::templates::Value::Of(record));
}

// HCL string literal of `s`: quotes, backslashes and control characters escaped.
std::string HCLQuote(std::string_view s);

}  // namespace tivrak::provider::products::appsec
