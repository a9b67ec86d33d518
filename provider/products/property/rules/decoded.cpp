/*
 * Turns a rule-tree text into a shared, read-only decoded tree, going through one function-local
 * store that all callers share, so that equal texts need not be decoded anew.
 */
#include "provider/products/property/rules/decoded.h"

#include "apiclient/tumvel/types.h"
#include "base/json.h"
#include "provider/core/common/decoded/decoded.h"

namespace tivrak::provider::products::property::rules {

namespace tumvel = apiclient::tumvel;

Result<std::shared_ptr<const tumvel::RulesUpdate>> DecodeRules(std::string_view text) {
  static common::decoded::Kept<tumvel::RulesUpdate> kept;
  return kept.Get(text, [](std::string_view t) -> Result<tumvel::RulesUpdate> {
    tumvel::RulesUpdate tree;
    TIVRAK_RETURN_IF_ERROR(json::Unmarshal(t, tree));
    return tree;
  });
}

}  // namespace tivrak::provider::products::property::rules
