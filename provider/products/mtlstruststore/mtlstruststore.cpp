/*
 * Assembles the product's sub-provider from its resource and data source factories, and holds the
 * helpers those types share. One helper resolves a CA set name to a single live record through the
 * list API. The others turn an associations response into a yes/no answer and into the text of
 * warnings, the plan-time warning wrapping the shorter details sentence. Nothing here keeps state
 * between calls.
 */
#include "provider/products/mtlstruststore/mtlstruststore.h"

#include <fmt/format.h>

#include <vector>

#include "provider/products/mtlstruststore/internal.h"

namespace tivrak::provider::products::mtlstruststore {

subprovider::Subprovider NewSubprovider(CASetActivationResourceConfig config) {
  // Only the activation resource takes the configured waits; the other factories have no settings.
  return {.framework_resources = {NewCASetActivationResource(config), NewCASetResource()},
          .framework_data_sources = {NewCASetActivationDataSource(), NewCASetActivationsDataSource(),
                                     NewCASetActivitiesDataSource(), NewCASetAssociationsDataSource(),
                                     NewCASetCertificatesDataSource(), NewCASetDataSource(), NewCASetsDataSource(),
                                     NewCASetVersionsDataSource()}};
}

Result<api::CASetResponse> FindNotDeletedCASetByName(const Context& ctx, api::MTLSTruststore& client,
                                                     std::string_view name) {
  api::ListCASetsRequest req;
  req.CASetNamePrefix = std::string(name);
  req.CASetStatuses = std::vector<std::string>{std::string(api::kNotDeleted)};
  auto listed = client.ListCASets(ctx, req);
  if (!listed.ok()) {
    return Errorf("could not find CA set with the name '{}' and status '{}'. API error: {}", name, api::kNotDeleted,
                  listed.error());
  }
  // The API matches by prefix: only the exact name counts.
  std::vector<const api::CASetResponse*> found;
  // For "edge-ca" the API may also list "edge-ca-2", which is dropped here. The pointers refer
  // into `listed`, so it must outlive `found`.
  for (const api::CASetResponse& s : listed->CASets) {
    if (s.CASetName == name) found.push_back(&s);
  }
  if (found.empty()) {
    return Error::New(fmt::format("no CA set found with the name '{}' and status '{}'", name, api::kNotDeleted));
  }
  // Picking one of several matches could act on the wrong set, so the error lists their IDs,
  // separated by spaces.
  if (found.size() > 1) {
    std::string ids;
    for (const api::CASetResponse* s : found) ids += (ids.empty() ? "" : " ") + s->CASetID;
    return Error::New(fmt::format(
        "multiple CA sets found with the name '{}' and status '{}': [{}]. Use the ID to fetch a specific CA set", name,
        api::kNotDeleted, ids));
  }
  // Copies the record out, as `listed` ends with this call.
  return *found.front();
}

std::string GetAssociationDetails(const api::ListCASetAssociationsResponse& r) {
  const auto& a = r.Associations;
  std::string out;
  // Enrollments take precedence: when both lists are filled, the properties go unmentioned.
  if (!a.Enrollments.empty()) {
    out = fmt::format("CA set is in use by {} enrollments: ", a.Enrollments.size());
    for (size_t i = 0; i < a.Enrollments.size(); ++i) {
      out += fmt::format("{}'{}' ({})", i == 0 ? "" : ", ", a.Enrollments[i].CN, a.Enrollments[i].EnrollmentID);
    }
    return out + "\n";
  }
  // With both lists empty this reads "in use by 0 properties: ", so HasAssociations is the test
  // for use.
  out = fmt::format("CA set is in use by {} properties: ", a.Properties.size());
  for (size_t i = 0; i < a.Properties.size(); ++i) {
    // A property without a name shows as '' and is told apart by its ID.
    out += fmt::format("{}'{}' ({})", i == 0 ? "" : ", ", a.Properties[i].PropertyName.value_or(""),
                       a.Properties[i].PropertyID);
  }
  return out;
}

bool HasAssociations(const api::ListCASetAssociationsResponse& r) {
  return !r.Associations.Enrollments.empty() || !r.Associations.Properties.empty();
}

std::string AssociationsWarning(std::string_view ca_set_id, const api::ListCASetAssociationsResponse& r) {
  return fmt::format(
      "CA set {} is still associated.\nIf those associations will be removed in the same terraform apply,\nthis "
      "warning can be safely ignored.\n\nDetails:\n{}",
      ca_set_id, GetAssociationDetails(r));
}

}  // namespace tivrak::provider::products::mtlstruststore
