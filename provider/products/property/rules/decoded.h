// Rule-tree texts decoded once. The plan of one property compares its rule tree in several steps
// (the diff suppression, the canonicalisation, the new-version test and the version-notes
// suppression), each from the texts alone; they share one decoding of each text, so a tree of
// megabytes is read once per plan, not once per step.
#pragma once

#include <memory>
#include <string_view>

#include "base/result.h"

namespace tivrak::apiclient::tumvel {
struct RulesUpdate;
}

namespace tivrak::provider::products::property::rules {

// `text` decoded as {"comments", "rules"}; the error is the decoder's. The result is shared with
// other callers and never changes; copy it to edit.
Result<std::shared_ptr<const apiclient::tumvel::RulesUpdate>> DecodeRules(std::string_view text);

}  // namespace tivrak::provider::products::property::rules
