#include "provider/products/quinby/quinby.h"

#include "provider/core/importid/importid.h"
#include "tfplugin/framework/planmodifiers.h"
#include "tfplugin/framework/validators.h"

namespace tivrak::provider::products::quinby {

namespace framework = tfplugin::framework;
namespace value = tfplugin::value;

subprovider::Subprovider NewSubprovider() {
  return {.framework_resources = {ApplicationResource(), CACertificateResource(), ConnectorResource(), CustomAppCertificateResource()},
          .framework_data_sources = {AppCategoriesDataSource(), ApplicationsDataSource(), ConnectorsDataSource(),
                                     IDPsDataSource(), PopsDataSource(), TLSCipherSuitesDataSource()}};
}

Error StalledListing(int64_t offset, int64_t limit) {
  return Error::New(fmt::format(
      "the page at offset {} names a next page but reports a limit of {}, so the listing cannot move on", offset,
      limit));
}

framework::Attribute NonBlank(framework::Attribute a) {
  return std::move(a).Validators(
      {framework::StringLengthAtLeast(1), framework::StringRegexMatches(R"(\S)", "must not be blank")});
}

framework::Attribute ContractRules(framework::Attribute a) {
  return NonBlank(std::move(a)).PlanModifiers({framework::RequiresReplace()});
}

framework::String TimeOrNull(const Time& t) {
  if (t.IsZero()) return framework::String::Null();
  return framework::String::Known(FormatRFC3339Nano(t.UTC()));
}

Result<std::pair<std::string, std::string>> SplitImportID(std::string_view id) {
  static const importid::Format kID =
      importid::Format(",", {importid::Part("uuid_url"), importid::Part("contract_id")})
          .Listed("uuid_url,contract_id");
  TIVRAK_ASSIGN_OR_RETURN(importid::Parts parts, kID.Parse(id));
  return std::pair{parts.Text(0), parts.Text(1)};
}

framework::List StringList(const std::vector<std::string>& items) {
  std::vector<value::Value> out;
  for (const std::string& s : items) out.push_back(value::Value::String(s));
  return framework::List::Known(value::Type::String(), std::move(out));
}

std::vector<std::string> Strings(const framework::List& list) {
  std::vector<std::string> out;
  if (list.IsNullOrUnknown()) return out;
  for (const value::Value& v : list.Elements()) {
    if (!v.IsNull() && v.IsKnown()) out.push_back(v.AsString());
  }
  return out;
}

}  // namespace tivrak::provider::products::quinby
