/*
 * Makes an update send something only when one of a given list of arguments changes. Both wrappers
 * ask the same check first and then either run the wrapped step or log and report success, which
 * leaves the planned values stored. The remaining function builds the matching statement for an
 * argument that merely waits for such a change.
 */
#include "provider/core/schemamap/activation.h"

#include <algorithm>
#include <utility>

#include "apiclient/log/log.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::provider::schemamap {

namespace {

// One changed key is enough. With an empty list any_of is false, so the wrapped step would never
// run.
bool Activates(const std::vector<std::string>& activating, const tfplugin::sdk::ResourceData& d) {
  return std::any_of(activating.begin(), activating.end(), [&](const std::string& k) { return d.HasChange(k); });
}

}  // namespace

tfplugin::value::Stated StoredUntilActivation(std::string path, const std::vector<std::string>& activating) {
  return tfplugin::value::Stated::NeverSent(
             std::move(path),
             "Sent only with the activation that a change of " + tfplugin::value::NameList(activating, "or") + " makes",
             {.alone = "is stored and sends nothing, and the next activation sends it", .says_import = false})
      .With(activating);
}

OpFunc ActivatingOn(std::vector<std::string> activating, OpFunc activate) {
  // The closure owns the list and the step, so the returned function doesn't depend on the
  // caller's arguments staying alive.
  return [activating = std::move(activating), activate = std::move(activate)](Op& op) -> Status {
    if (Activates(activating, op.d)) return activate(op);
    op.log().Debug("Nothing to activate: the changes are stored for the next activation");
    return Ok();
  };
}

tfplugin::sdk::CrudFunc ActivatingOn(std::vector<std::string> activating, tfplugin::sdk::CrudFunc activate) {
  return [activating = std::move(activating), activate = std::move(activate)](
             const Context& ctx, tfplugin::sdk::ResourceData& d,
             const tfplugin::sdk::Meta& meta) -> tfplugin::sdk::Diagnostics {
    if (Activates(activating, d)) return activate(ctx, d, meta);
    apiclient::log::FromContext(ctx)->Debug("Nothing to activate: the changes are stored for the next activation");
    return {};
  };
}

}  // namespace tivrak::provider::schemamap
