/*
 * Turns error diagnostics into one text and finds the configuration version that an import or a
 * read works on. Both look-ups take their client and cache from the operation and go through the
 * same latest-version call; an import first parses its ID, so a malformed one ends before that
 * call. They differ in how a failure ends: an import reports it, while a read hands a 404 back
 * unreported.
 */
#include "provider/products/appsec/waf/typed_steps.h"

#include <fmt/format.h>

#include <vector>

#include "apiclient/appsec/appsec.h"
#include "base/text.h"
#include "provider/products/appsec/import_id.h"
#include "provider/products/appsec/versions.h"

namespace tivrak::provider::products::appsec {

namespace api = apiclient::appsec;

std::string ExtractErrors(const tfplugin::framework::Diagnostics& diags) {
  std::vector<std::string> lines;
  for (const auto& d : diags) {
    if (d.severity != tfplugin::value::Severity::kError) continue;
    lines.push_back(d.summary);
    // An empty detail would otherwise leave a blank line in the joined text.
    if (!d.detail.empty()) lines.push_back(d.detail);
  }
  return Join(lines, "\n");
}

Result<PolicyAt> ImportedPolicy(typed::Op& op, std::string_view id) {
  Result<importid::Parts> parts = ConfigPolicyImportID().Parse(id);
  if (!parts.ok()) return importid::Report(op, parts.error());
  const int64_t config_id = parts->Int(0);
  auto client = op.Client(api::Client);
  Result<int64_t> version = GetLatestConfigVersion(op.ctx, config_id, *client, *op.Cache());
  if (!version.ok()) return op.AddAPIError("invalid config version: ", version.error());
  return PolicyAt{config_id, *version, parts->Text(1)};
}

Result<int64_t> LatestForRead(typed::Op& op, int64_t config_id) {
  auto client = op.Client(api::Client);
  Result<int64_t> version = GetLatestConfigVersion(op.ctx, config_id, *client, *op.Cache());
  if (!version.ok()) {
    if (Is(version.error(), api::StatusError(404))) return version.error();
    return op.AddAPIError("invalid config version: ", version.error());
  }
  return version;
}

}  // namespace tivrak::provider::products::appsec
