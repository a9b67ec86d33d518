/*
 * Builds the formats for colon-joined import IDs: ParseParts and ConfigPolicyIDFormat go through
 * HintedFormat, which names the parts after a hint text, while ConfigPolicyImportID lists its
 * parts itself with their own refusal texts.
 */
#include "provider/products/appsec/import_id.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "base/text.h"

namespace tivrak::provider::products::appsec {

importid::Format HintedFormat(int parts, std::string_view hint, std::initializer_list<size_t> numbers,
                              const std::vector<tfplugin::value::ImportID::Part>& attributes) {
  const std::vector<std::string> names = Split(hint, ":");
  std::vector<importid::Part> format;
  for (size_t i = 0; i < static_cast<size_t>(parts); ++i) {
    // A hint with fewer names than parts is filled up with numbered names: three parts under
    // "configID:policyID" become configID, policyID and part3.
    format.emplace_back(i < names.size() ? names[i] : fmt::format("part{}", i + 1));
    // Positions in `numbers` count from 0, while the fallback names count from 1.
    if (std::find(numbers.begin(), numbers.end(), i) != numbers.end()) format.back().Int();
    // Attributes beyond `parts` are ignored, and parts beyond the attributes get none.
    if (i < attributes.size()) format.back().Attribute(attributes[i].attribute, attributes[i].name);
  }
  return importid::Format(":", std::move(format)).Hinted(std::string(hint)).Noun("ID");
}

Result<importid::Parts> ParseParts(std::string_view id, int parts, std::string_view hint,
                                   std::initializer_list<size_t> numbers) {
  return HintedFormat(parts, hint, numbers).Parse(id);
}

importid::Format ConfigPolicyIDFormat(std::string_view hint) {
  return HintedFormat(2, hint, {0}, {"config_id", "security_policy_id"}).Whole("id");
}

importid::Format ConfigPolicyImportID(std::vector<importid::Part> more) {
  std::vector<importid::Part> parts = {
      importid::Part("CONFIG_ID").Int().Say({"invalid configuration id '{value}'"}).Attribute("config_id"),
      importid::Part("SECURITY_POLICY_ID")
          .NotEmpty()
          .Say({"invalid security policy id '{value}'"})
          .Attribute("security_policy_id")};
  // The extra parts follow the two fixed ones, so the configuration stays part 0 and the policy
  // part 1.
  for (importid::Part& p : more) parts.push_back(std::move(p));
  return importid::Format(":", std::move(parts))
      .WrongCount({"ID '{id}' incorrectly formatted: should be '{form}'"});
}

}  // namespace tivrak::provider::products::appsec
