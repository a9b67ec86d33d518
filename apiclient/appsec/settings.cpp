// The advanced settings: reads, writes and removals of every kind through its descriptor.
#include "apiclient/appsec/impl.h"
#include "apiclient/appsec/setting_kind.h"

namespace tivrak::apiclient::appsec::internal {

#define TIVRAK_OP(...) TIVRAK_OP_BODY(Impl, __VA_ARGS__)
#include "apiclient/appsec/settings.def"

// The update with a block of 10 minutes and no exclusions; its failure, its own check's included,
// behind the removal's words.
Result<RemoveAdvancedSettingsUkwPenaltyBoxResponse> Impl::RemoveAdvancedSettingsUkwPenaltyBox(
    const Context& ctx, RemoveAdvancedSettingsUkwPenaltyBoxRequest req) {
  Log(ctx)->Debug(kRemoveAdvancedSettingsUkwPenaltyBox.name);
  Result<UpdateAdvancedSettingsUkwPenaltyBoxResponse> updated =
      UpdateAdvancedSettingsUkwPenaltyBox(ctx, {req.ConfigID, req.Version, 10, std::nullopt});
  if (!updated.ok()) return Failed(kRemoveAdvancedSettingsUkwPenaltyBox, frame::Failure::kTransport, updated.error());
  return std::move(*updated);
}

// The update with matching off; the result names the scope and the switch off, whatever the
// platform answered.
Result<RemoveAdvancedSettingsEvasivePathMatchResponse> Impl::RemoveAdvancedSettingsEvasivePathMatch(
    const Context& ctx, RemoveAdvancedSettingsEvasivePathMatchRequest req) {
  Log(ctx)->Debug(kRemoveAdvancedSettingsEvasivePathMatch.name);
  Result<UpdateAdvancedSettingsEvasivePathMatchResponse> updated =
      UpdateAdvancedSettingsEvasivePathMatch(ctx, {req.ConfigID, req.Version, req.PolicyID, false});
  if (!updated.ok()) {
    return Failed(kRemoveAdvancedSettingsEvasivePathMatch, frame::Failure::kTransport, updated.error());
  }
  return RemoveAdvancedSettingsEvasivePathMatchResponse{req.ConfigID, req.Version, req.PolicyID, false};
}

}  // namespace tivrak::apiclient::appsec::internal
