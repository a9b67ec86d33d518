// The truststore data sources: one CA set with a version, CA sets, a CA set's activations,
// versions, certificates, activities and associations. Those of one CA set take it by ID or by
// name through the one look-up.
#include <fmt/format.h>

#include <algorithm>

#include "base/text.h"
#include "provider/core/typed/typed.h"
#include "provider/products/mtlstruststore/internal.h"
#include "provider/products/mtlstruststore/mtlstruststore.h"
#include "tfplugin/framework/validators.h"
#include "tfplugin/hostlog/hostlog.h"

namespace tivrak::provider::products::mtlstruststore {

namespace {

namespace framework = tfplugin::framework;
namespace hostlog = tfplugin::hostlog;
using framework::Bool;
using framework::Int64;
using framework::String;
using typed::Op;
// A nested list attribute whose elements are model structs with rows of their own. It can be null
// as well as empty, and the reads below use that difference: ReadActivations sets null when
// nothing is left, while ReadVersions and ReadCASets set an empty list.
template <typename T>
using Items = framework::Nested<std::vector<T>>;

// Limits a CA set name to 3 to 64 characters matching the shared name pattern, so "ab" is refused
// before a look-up is tried. Shared by the models that take a CA set by name; PrefixRules is the
// looser form for a partial name.
framework::Attribute NameRules(framework::Attribute a) {
  return std::move(a).Validators(
      {framework::StringLengthBetween(3, 64), framework::StringRegexMatches(kNamePattern, kNamePatternMessage)});
}
// Requires exactly one of the two root attributes in the configuration. The reads rely on this:
// they test only whether the name is null and, if it is, take the ID as given without checking
// that one is there.
framework::ConfigValidatorPtr OneOf(const char* id, const char* name) {
  return framework::ExactlyOneOfConfig({framework::PathExpression::MatchRoot(id), framework::PathExpression::MatchRoot(name)});
}
// The element type of the slot lists. The schema rows of EnrollmentItem and the values built in
// Slots both take it from here, so that the declared type and the stored type agree.
tfplugin::value::Type Number() { return tfplugin::value::Type::Number(); }

// The certificate attributes for nesting, derived from the rows of CertificateModel. The CA set,
// versions and certificates data sources all pass this to Inner, so a change to that model shows
// in the three schemas at once.
std::vector<framework::Attribute> Certificates() { return typed::ReadOnlyAttributes<CertificateModel>(); }

// The CA set a configuration names: its ID, looked up by name where the name is given.
Result<std::string> CASetID(Op& op, api::MTLSTruststore& client, const String& id, const String& name,
                            const char* log_line) {
  // A null name means that the ID was configured, since OneOf admits just one of them. The ID goes
  // back unchecked and without a request; a wrong one comes to light only in the caller's next API
  // call.
  if (name.IsNull()) return id.ValueString();
  hostlog::FromContext(op.ctx)->Debug(log_line);
  // A failed look-up leaves here with its error unchanged. The callers wrap it in their own
  // summary, so the user sees which data source failed.
  TIVRAK_ASSIGN_OR_RETURN(api::CASetResponse found, FindNotDeletedCASetByName(op.ctx, client, name.ValueString()));
  return found.CASetID;
}

// ---- tivrak_mtlstruststore_ca_set ----

struct CASetDSModel {
  String id, name;
  Int64 version;
  String description, account_id, created_by, created_date, deleted_by, deleted_date, removal_date, status,
      version_created_by, version_created_date, version_modified_by, version_modified_date;
  Bool allow_insecure_sha1;
  String version_description, version_removal_date, version_status;
  Int64 staging_version, production_version;
  Items<CertificateModel> certificates;
  TIVRAK_ROWS(
      CASetDSModel,
      TIVRAK_ATTR(id)
          .OptionalComputed("The CA set's ID. Either `id` or `name` must be provided.")
          .With(typed::NotEmpty)
          .Copy(&api::CASetResponse::CASetID),
      TIVRAK_ATTR(name)
          .OptionalComputed("The name of the CA set to read. Either `id` or `name` must be provided.")
          .With(NameRules)
          .Copy(&api::CASetResponse::CASetName),
      TIVRAK_ATTR(version).OptionalComputed(
          "When provided, it defines which version's details to provide. If not, "
          "the latest version is used."),
      TIVRAK_ATTR(description)
          .Computed("Comments on the CA set; null when it has none.")
          .Copy(&api::CASetResponse::Description),
      TIVRAK_ATTR(account_id)
          .Computed("The account that owns the CA set.")
          .Copy(&api::CASetResponse::AccountID),
      TIVRAK_ATTR(created_by).Computed("Who created the CA set.").Copy(&api::CASetResponse::CreatedBy),
      TIVRAK_ATTR(created_date)
          .Computed("When the CA set was created.")
          .Nano()
          .Copy(&api::CASetResponse::CreatedDate),
      TIVRAK_ATTR(deleted_by).Computed("Who deleted the CA set.").Copy(&api::CASetResponse::DeletedBy),
      TIVRAK_ATTR(deleted_date)
          .Computed("When the CA set was deleted.")
          .Nano()
          .Copy(&api::CASetResponse::DeletedDate),
      TIVRAK_ATTR(removal_date)
          .Computed("When the CA set is removed for good.")
          .Nano()
          .Copy(&api::CASetResponse::RemovalDate),
      TIVRAK_ATTR(status)
          .Computed("NOT_DELETED, DELETING or DELETED.")
          .Copy(&api::CASetResponse::CASetStatus),
      TIVRAK_ATTR(version_created_by)
          .Computed("Who created the version.")
          .Copy(&api::CASetVersion::CreatedBy),
      TIVRAK_ATTR(version_created_date)
          .Computed("When the version was created.")
          .Nano()
          .Copy(&api::CASetVersion::CreatedDate),
      TIVRAK_ATTR(version_modified_by)
          .Computed("Who last modified the version.")
          .Copy(&api::CASetVersion::ModifiedBy),
      TIVRAK_ATTR(version_modified_date)
          .Computed("When the version was last modified.")
          .Nano()
          .Copy(&api::CASetVersion::ModifiedDate),
      TIVRAK_ATTR(allow_insecure_sha1)
          .Computed("Whether SHA-1 signatures are allowed.")
          .Copy(&api::CASetVersion::AllowInsecureSHA1),
      TIVRAK_ATTR(version_description)
          .Computed("Comments on the version; null when it has none.")
          .Copy(&api::CASetVersion::Description),
      TIVRAK_ATTR(version_removal_date)
          .Computed("When the version is removed for good.")
          .Nano()
          .Copy(&api::CASetVersion::RemovalDate),
      TIVRAK_ATTR(version_status)
          .Computed("NOT_DELETED or DELETED.")
          .Copy(&api::CASetVersion::CASetVersionStatus),
      TIVRAK_ATTR(staging_version)
          .Computed("The version active on staging.")
          .Copy(&api::CASetResponse::StagingVersion),
      TIVRAK_ATTR(production_version)
          .Computed("The version active on production.")
          .Copy(&api::CASetResponse::ProductionVersion),
      TIVRAK_ATTR(certificates)
          .Computed("The CA certificates that the version holds.")
          .Inner(Certificates)
          .Copy(&api::CASetVersion::Certificates))
};

// Reads the CA set first, then one version of it: the configured one, else the latest. The first
// response is needed in either case, because it fills the CA set's own attributes and tells which
// version is the latest.
Status ReadCASet(Op& op, CASetDSModel& m) {
  auto logger = hostlog::FromContext(op.ctx);
  logger->Debug("MTLS TrustStore CA Set DataSource Read");
  auto client = op.Client(api::Client);
  // Each API failure in this read goes out through here under one summary; returning its result
  // ends the read. The other reads with a `fail` lambda follow the same pattern with their own
  // summary.
  const auto fail = [&](const Error& e) { return op.AddAPIError("Read CA set failed", e); };
  auto id = CASetID(op, *client, m.id, m.name, "'name' provided, attempting to find CA set ID");
  if (!id.ok()) return fail(id.error());
  auto got = client->GetCASet(op.ctx, {*id});
  if (!got.ok()) return fail(got.error());
  // Zero stands for "no version to fetch". It stays so when none is configured and the CA set has
  // no latest version, and the second request is then skipped.
  int64_t number = 0;
  // Taken before the model is filled, because the last step must still know whether the version
  // came from the user or has to be filled in.
  const bool configured = m.version.IsKnown();
  if (configured) {
    logger->Debug("'version' provided, fetching specific version of CA set");
    number = m.version.ValueInt64();
  } else if (got->LatestVersion) {
    logger->Debug("No 'version' provided, using latest version of CA set");
    number = *got->LatestVersion;
  } else {
    logger->Debug("No 'version' provided and CA Set has no latest version");
  }
  // Fills the rows that copy from the CA set response. The later call with the version response
  // fills the other rows, so neither overwrites the other: `description` comes from here and
  // `version_description` from there.
  typed::FromAPI(*got, m);
  // A CA set without versions is not an error here. Its own attributes are filled, and the
  // version's attributes and certificates get no value from this read.
  if (number != 0) {
    logger->Debug("Fetching specific version of CA set", {"ca_set_id", *id, "version", std::to_string(number)});
    auto version = client->GetCASetVersion(op.ctx, {*id, number});
    if (!version.ok()) return fail(version.error());
    typed::FromAPI(*version, m);
  }
  // Reports the version that was used when the user named none: with a latest version of 4 the
  // attribute becomes 4, and without one it becomes null. A configured version is left as it was,
  // since the result must not differ from the configuration.
  if (!configured) m.version = got->LatestVersion ? Int64::Known(*got->LatestVersion) : Int64::Null();
  return Ok();
}

// ---- activations ----

using Activation = api::ActivateCASetVersionResponse;

// One activation request, found by its activation ID within one CA set. Every row copies from the
// same API type, so a single FromAPI call fills the whole model, including the ID and name of the
// CA set, whichever of them was configured.
struct ActivationDSModel {
  Int64 id;
  String ca_set_id, ca_set_name;
  Int64 version;
  String network, created_by, created_date, modified_by, modified_date, status, type;
  TIVRAK_ROWS(
      ActivationDSModel,
      TIVRAK_ATTR(id).Required("The activation ID to find.").Copy(&Activation::ActivationID),
      TIVRAK_ATTR(ca_set_id)
          .OptionalComputed("The ID of the CA set. Either `ca_set_id` or `ca_set_name` must be provided.")
          .With(typed::NotEmpty)
          .Copy(&Activation::CASetID),
      TIVRAK_ATTR(ca_set_name)
          .OptionalComputed("The name of the CA set, looked up when `ca_set_id` is not given.")
          .With(NameRules)
          .Copy(&Activation::CASetName),
      TIVRAK_ATTR(version).Computed("The activated version.").Copy(&Activation::Version),
      TIVRAK_ATTR(network).Computed("STAGING or PRODUCTION.").Copy(&Activation::Network),
      TIVRAK_ATTR(created_by).Computed("Who submitted the request.").Copy(&Activation::CreatedBy),
      TIVRAK_ATTR(created_date)
          .Computed("When the request was submitted.")
          .Nano()
          .Copy(&Activation::CreatedDate),
      TIVRAK_ATTR(modified_by).Computed("Who last modified the request.").Copy(&Activation::ModifiedBy),
      TIVRAK_ATTR(modified_date)
          .Computed("When the request was last modified.")
          .Nano()
          .Copy(&Activation::ModifiedDate),
      TIVRAK_ATTR(status).Computed("IN_PROGRESS, COMPLETE or FAILED.").Copy(&Activation::ActivationStatus),
      TIVRAK_ATTR(type).Computed("ACTIVATE, DEACTIVATE or DELETE.").Copy(&Activation::ActivationType))
};

// Lists the activations of the CA set and searches them for the wanted ID. The CA set must
// therefore be the one that the activation belongs to: an existing activation ID of another CA set
// ends in the "not found" error.
Status ReadActivation(Op& op, ActivationDSModel& m) {
  hostlog::FromContext(op.ctx)->Debug("MTLS TrustStore CA Set Activation DataSource Read");
  auto client = op.Client(api::Client);
  const auto fail = [&](const Error& e) { return op.AddAPIError("Read CA Set Activation failed", e); };
  auto id = CASetID(op, *client, m.ca_set_id, m.ca_set_name, "'ca_set_name' provided, attempting to find CA set ID");
  if (!id.ok()) return fail(id.error());
  auto listed = client->ListCASetActivations(op.ctx, {*id});
  if (!listed.ok()) return fail(listed.error());
  const int64_t wanted = m.id.ValueInt64();
  // Stops at the first match. The model is touched only once a match is found, so a failed search
  // leaves it as configured.
  for (const Activation& a : listed->Activations) {
    if (a.ActivationID != wanted) continue;
    typed::FromAPI(a, m);
    return Ok();
  }
  // The listing succeeded but has no such ID. The error is made here because the API call itself
  // reported none; without it the data source would return with its computed attributes unset.
  return fail(Error::New(fmt::format("activation with ID {} not found", wanted)));
}

// One element of the activations list. It copies from the same API type as ActivationDSModel but
// leaves out the CA set's ID and name, which ActivationsDSModel carries once for the whole list.
struct ActivationItem {
  Int64 id;
  String network;
  Int64 version;
  String status, type, created_by, created_date, modified_by, modified_date;
  TIVRAK_ROWS(
      ActivationItem, TIVRAK_ATTR(id).Computed("The activation ID.").Copy(&Activation::ActivationID),
      TIVRAK_ATTR(network).Computed("STAGING or PRODUCTION.").Copy(&Activation::Network),
      TIVRAK_ATTR(version)
          .Computed("The CA set version that the request activates or deactivates.")
          .Copy(&Activation::Version),
      TIVRAK_ATTR(status).Computed("IN_PROGRESS, COMPLETE or FAILED.").Copy(&Activation::ActivationStatus),
      TIVRAK_ATTR(type).Computed("ACTIVATE, DEACTIVATE or DELETE.").Copy(&Activation::ActivationType),
      TIVRAK_ATTR(created_by).Computed("Who submitted the request.").Copy(&Activation::CreatedBy),
      TIVRAK_ATTR(created_date)
          .Computed("When the request was submitted.")
          .Nano()
          .Copy(&Activation::CreatedDate),
      TIVRAK_ATTR(modified_by).Computed("Who last modified the request.").Copy(&Activation::ModifiedBy),
      TIVRAK_ATTR(modified_date)
          .Computed("When the request was last modified.")
          .Nano()
          .Copy(&Activation::ModifiedDate))
};

// This and the next three functions check the optional filters of the activations data source. The
// words listed are the values that ReadActivations compares with the API's fields, so a new
// network, status or type has to be added here before it can be asked for.
framework::Attribute NetworkFilter(framework::Attribute a) {
  return std::move(a).Validators({framework::StringOneOf({"STAGING", "PRODUCTION"})});
}
// The lower bound of 1 also keeps 0 free, which ReadActivations uses to mean that no version
// filter is set.
framework::Attribute VersionFilter(framework::Attribute a) {
  return std::move(a).Validators({framework::Int64AtLeast(1)});
}
framework::Attribute StatusFilter(framework::Attribute a) {
  return std::move(a).Validators({framework::StringOneOf({"IN_PROGRESS", "COMPLETE", "FAILED"})});
}
framework::Attribute TypeFilter(framework::Attribute a) {
  return std::move(a).Validators({framework::StringOneOf({"ACTIVATE", "DEACTIVATE", "DELETE"})});
}

// The filters and the list they leave. No row has a Copy, so ReadActivations sets the CA set's ID
// and name and the list itself; the four filters stay as the user wrote them.
struct ActivationsDSModel {
  String ca_set_id, ca_set_name, network;
  Int64 version;
  String status, type;
  Items<ActivationItem> activations;
  TIVRAK_ROWS(
      ActivationsDSModel,
      TIVRAK_ATTR(ca_set_id)
          .OptionalComputed("The ID of the CA set. Either `ca_set_id` or `ca_set_name` must be provided.")
          .With(typed::NotEmpty),
      TIVRAK_ATTR(ca_set_name)
          .OptionalComputed("The name of the CA set, looked up when `ca_set_id` is not given.")
          .With(NameRules),
      TIVRAK_ATTR(network).Optional("Only requests on this network.").With(NetworkFilter),
      TIVRAK_ATTR(version).Optional("Only requests of this version.").With(VersionFilter),
      TIVRAK_ATTR(status).Optional("Only requests in this status.").With(StatusFilter),
      TIVRAK_ATTR(type).Optional("Only requests of this type.").With(TypeFilter),
      TIVRAK_ATTR(activations).Computed("List of CA set activations or deactivations."))
};

// Fetches all activations that the API lists for the CA set and filters them here, not in the
// request. The request carries only the CA set's ID, so a narrow filter does not make the call
// smaller.
Status ReadActivations(Op& op, ActivationsDSModel& m) {
  hostlog::FromContext(op.ctx)->Debug("MTLS TrustStore CA Set Activations DataSource Read");
  auto client = op.Client(api::Client);
  const auto fail = [&](const Error& e) { return op.AddAPIError("Read CA set activations failed", e); };
  auto id = CASetID(op, *client, m.ca_set_id, m.ca_set_name, "'name' provided, attempting to find CA set ID");
  if (!id.ok()) return fail(id.error());
  // Set before the listing, so that a CA set given by name has its ID in the result even when it
  // has no activations.
  m.ca_set_id = String::Known(*id);
  auto listed = client->ListCASetActivations(op.ctx, {*id});
  if (!listed.ok()) return fail(listed.error());
  // Filters are brought to upper case because the comparison below is exact and the API's words
  // are upper case. A filter that is not set comes out as an empty string, which the loop reads as
  // "matches everything".
  const std::string network = ToUpperASCII(m.network.ValueString()), status = ToUpperASCII(m.status.ValueString()),
                    type = ToUpperASCII(m.type.ValueString());
  const int64_t version = m.version.IsNull() ? 0 : m.version.ValueInt64();
  std::vector<ActivationItem> items;
  for (const Activation& a : listed->Activations) {
    // An activation has to pass every filter that is set. With network STAGING and version 3, a
    // STAGING request for version 3 is kept, while a PRODUCTION request for version 3 and a
    // STAGING request for version 2 are skipped.
    if ((!network.empty() && a.Network != network) || (version != 0 && a.Version != version) ||
        (!status.empty() && a.ActivationStatus != status) || (!type.empty() && a.ActivationType != type)) {
      continue;
    }
    // The new element is created only after the filters have passed, so a skipped activation
    // leaves no blank entry behind.
    typed::FromAPI(a, items.emplace_back());
  }
  // Nothing left gives a null list, not an empty one. The factory declares the same with
  // NothingMatches::Null("activations"), and the two have to change together.
  m.activations = items.empty() ? Items<ActivationItem>::Null() : Items<ActivationItem>(std::move(items));
  // With the CA set given by ID, its name is taken from the unfiltered listing, which saves a
  // request and works even when the filters drop every activation. If the CA set has no
  // activations at all, the name stays null.
  if (m.ca_set_name.IsNull() && !listed->Activations.empty()) {
    m.ca_set_name = String::Known(listed->Activations.front().CASetName);
  }
  return Ok();
}

// ---- versions and certificates ----

struct VersionItem {
  Int64 version;
  Bool allow_insecure_sha1;
  String version_description, created_by, created_date, modified_by, modified_date, production_status, staging_status,
      removal_date, status;
  Items<CertificateModel> certificates;
  using V = api::CASetVersion;
  TIVRAK_ROWS(
      VersionItem,
      TIVRAK_ATTR(version).Computed("The number of the version within the CA set.").Copy(&V::Version),
      TIVRAK_ATTR(allow_insecure_sha1)
          .Computed("Whether SHA-1 signatures are allowed.")
          .Copy(&V::AllowInsecureSHA1),
      TIVRAK_ATTR(version_description)
          .Computed("Comments on the version; null when it has none.")
          .Copy(&V::Description),
      TIVRAK_ATTR(created_by).Computed("Who created the version.").Copy(&V::CreatedBy),
      TIVRAK_ATTR(created_date).Computed("When the version was created.").Nano().Copy(&V::CreatedDate),
      TIVRAK_ATTR(modified_by).Computed("Who last modified the version.").Copy(&V::ModifiedBy),
      TIVRAK_ATTR(modified_date)
          .Computed("When the version was last modified.")
          .Nano()
          .Copy(&V::ModifiedDate),
      TIVRAK_ATTR(production_status).Computed("ACTIVE or INACTIVE.").Copy(&V::ProductionStatus),
      TIVRAK_ATTR(staging_status).Computed("ACTIVE or INACTIVE.").Copy(&V::StagingStatus),
      TIVRAK_ATTR(removal_date)
          .Computed("When the version is removed for good.")
          .Nano()
          .Copy(&V::RemovalDate),
      TIVRAK_ATTR(status).Computed("NOT_DELETED or DELETED.").Copy(&V::CASetVersionStatus),
      TIVRAK_ATTR(certificates)
          .Computed("The CA certificates that the version holds.")
          .Inner(Certificates)
          .Copy(&V::Certificates))
};

// An explicit status set must have at least one member, and each member must be one of these two
// words. Leaving the attribute out is the way to ask for the default, so an empty set is refused
// and not taken to mean it.
framework::Attribute VersionStatuses(framework::Attribute a) {
  return std::move(a).Validators(
      {framework::SetSizeAtLeast(1), framework::ValuesAre({framework::StringOneOf({"NOT_DELETED", "DELETED"})})});
}

// No row has a Copy here; ReadVersions sets every computed value itself. The two flags are
// optional, but the read writes their defaults back into the model when they are null.
struct VersionsDSModel {
  String id, name;
  Bool active_versions_only, include_certificates;
  framework::Set ca_set_version_statuses;
  Items<VersionItem> versions;
  TIVRAK_ROWS(
      VersionsDSModel,
      TIVRAK_ATTR(id)
          .OptionalComputed("The ID of the CA set. Either `id` or `name` must be provided.")
          .With(typed::NotEmpty),
      TIVRAK_ATTR(name)
          .OptionalComputed("The name of the CA set, looked up when `id` is not given.")
          .With(NameRules),
      TIVRAK_ATTR(active_versions_only).Optional("Only versions active on a network. Defaults to false."),
      TIVRAK_ATTR(include_certificates).Optional("Each version with its certificates. Defaults to true."),
      TIVRAK_ATTR(ca_set_version_statuses)
          .Optional("When not specified, CA set versions with 'NOT_DELETED' status are returned.")
          .With(VersionStatuses),
      TIVRAK_ATTR(versions).Computed("The versions, in the platform's order."))
};

// Leaves the filtering to the API: the flags and statuses go into the request, and what comes back
// is stored in the order received. Afterwards it makes sure that both the ID and the name of the
// CA set are filled.
Status ReadVersions(Op& op, VersionsDSModel& m) {
  hostlog::FromContext(op.ctx)->Debug("MTLS TrustStore CA Set Versions DataSource Read");
  auto client = op.Client(api::Client);
  const auto fail = [&](const Error& e) { return op.AddAPIError("Read CA set versions failed", e); };
  auto id = CASetID(op, *client, m.id, m.name, "'name' provided, attempting to find CA set ID");
  if (!id.ok()) return fail(id.error());
  m.id = String::Known(*id);
  // The defaults go into the model and not just into the request, so the result shows the values
  // used: true for the certificates, false for active versions only. This must come before the
  // request is built, which reads both flags from the model.
  if (m.include_certificates.IsNull()) m.include_certificates = Bool::Known(true);
  if (m.active_versions_only.IsNull()) m.active_versions_only = Bool::Known(false);
  std::vector<std::string> statuses;
  // Statuses that cannot be converted to strings add their diagnostics and end the read before a
  // request is sent.
  if (!m.ca_set_version_statuses.IsNull()) {
    TIVRAK_RETURN_IF_ERROR(op.Append(framework::ElementsAs(m.ca_set_version_statuses, &statuses)));
  }
  // The fields are set by position: first the certificates flag, then the active-only flag. Both
  // are booleans, so swapping them would still compile and would quietly change what is asked for.
  api::ListCASetVersionsRequest req{*id, m.include_certificates.ValueBool(), m.active_versions_only.ValueBool(), {}};
  // The request's status field is filled only when the user gave statuses. Otherwise it keeps its
  // default, and the schema promises NOT_DELETED versions for that case.
  if (!statuses.empty()) req.CASetVersionStatuses = statuses;
  auto listed = client->ListCASetVersions(op.ctx, req);
  if (!listed.ok()) return fail(listed.error());
  std::vector<VersionItem> items;
  for (const api::CASetVersion& v : listed->Versions) typed::FromAPI(v, items.emplace_back());
  // Assigned even when there are no items, so the result is an empty list and not null. This
  // agrees with NothingMatches::Empty("versions") in the factory.
  m.versions = std::move(items);
  // Each listed version carries the CA set's ID and name, so the first one is enough to fill both
  // without a further request.
  if (!listed->Versions.empty()) {
    m.id = String::Known(listed->Versions.front().CASetID);
    m.name = String::Known(listed->Versions.front().CASetName);
  } else if (m.name.IsNull()) {
    auto got = client->GetCASet(op.ctx, {*id});
    if (!got.ok()) return fail(got.error());
    m.name = String::Known(got->CASetName);
  }
  return Ok();
}

// Refuses the request for active versions together with DELETED ones. For example,
// `active_versions_only` true with {"NOT_DELETED", "DELETED"} is an error, while the same statuses
// with the flag false or left out pass.
void ValidateVersions(const VersionsDSModel& m, framework::Diagnostics* diags) {
  // A value that is not yet known cannot be judged, so the check steps aside. A null status set
  // also ends here, because the default statuses do not include DELETED.
  if (m.active_versions_only.IsUnknown() || !m.ca_set_version_statuses.IsKnown()) return;
  if (m.active_versions_only.IsNull() || !m.active_versions_only.ValueBool()) return;
  std::vector<std::string> statuses;
  diags->Append(framework::ElementsAs(m.ca_set_version_statuses, &statuses));
  if (std::find(statuses.begin(), statuses.end(), "DELETED") != statuses.end()) {
    diags->AddError("Invalid attribute combination",
                    "Attribute `active_versions_only` cannot be set to true when `ca_set_version_statuses` includes "
                    "`DELETED` status.",
                    framework::AttributePath::Root().Attr("active_versions_only"));
  }
}

// Bars `include_active` from being combined with either expiry threshold. There is no such rule on
// `include_expired`, so expired certificates may be asked for along with expiring ones, which is
// why ReadCertificates can send two requests.
framework::Attribute ActiveRules(framework::Attribute a) {
  return std::move(a).Validators({framework::ConflictsWith({framework::PathExpression::MatchRoot("include_expiring_in_days"),
                                                             framework::PathExpression::MatchRoot("include_expiring_by_date")})});
}
// The threshold is at least one day, and it excludes the threshold by date. A request for expiring
// certificates therefore carries one kind of threshold, not both.
framework::Attribute DaysRules(framework::Attribute a) {
  return std::move(a).Validators(
      {framework::Int64AtLeast(1),
       framework::ConflictsWith({framework::PathExpression::MatchRoot("include_expiring_by_date")})});
}

// The include options choose which certificates are listed; ValidateCertificates demands at least
// one of them. No row has a Copy, so ReadCertificates fills the ID, name, version and certificates
// from the merged response.
struct CertificatesDSModel {
  String id, name;
  Int64 version;
  Items<CertificateModel> certificates;
  Bool include_active, include_expired;
  Int64 include_expiring_in_days;
  String include_expiring_by_date;
  TIVRAK_ROWS(
      CertificatesDSModel,
      TIVRAK_ATTR(id)
          .OptionalComputed("The ID of the CA set. Either `id` or `name` must be provided.")
          .With(typed::NotEmpty),
      TIVRAK_ATTR(name)
          .OptionalComputed("The name of the CA set, looked up when `id` is not given.")
          .With(NameRules),
      TIVRAK_ATTR(version).OptionalComputed(
          "The CA set version. If not provided, the latest version is used."),
      TIVRAK_ATTR(certificates).Computed("The certificates found.").Inner(Certificates),
      TIVRAK_ATTR(include_active).Optional("The active (not expired) certificates.").With(ActiveRules),
      TIVRAK_ATTR(include_expired).Optional("The expired certificates."),
      TIVRAK_ATTR(include_expiring_in_days)
          .Optional("The certificates that expire within that many days.")
          .With(DaysRules),
      TIVRAK_ATTR(include_expiring_by_date).Optional("The certificates that expire by that RFC 3339 time."))
};

// Null and unknown both count as not true. Reading an option through this keeps "left out" and
// "set to false" the same for the include flags.
bool True(const Bool& b) { return b.IsKnown() && b.ValueBool(); }

// Two checks on the include options: at least one has to select something, and an expiry date has
// to be a valid time that is not in the past. The second runs whenever the date is known, whatever
// the other options hold.
void ValidateCertificates(const CertificatesDSModel& m, framework::Diagnostics* diags) {
  // One unknown option is enough to hold back the first check, since it may still turn out to be
  // the one that selects something. With all of them known or null, `include_active` set to false
  // and nothing else given is an error.
  const bool unknown = m.include_active.IsUnknown() || m.include_expired.IsUnknown() ||
                       m.include_expiring_in_days.IsUnknown() || m.include_expiring_by_date.IsUnknown();
  if (!unknown && m.include_expiring_in_days.IsNull() && m.include_expiring_by_date.IsNull() &&
      !True(m.include_active) && !True(m.include_expired)) {
    diags->AddError("At least one include option must be set",
                    "At least one attribute out of 'include_active', 'include_expired', 'include_expiring_in_days', "
                    "or 'include_expiring_by_date' must be specified with 'true' value for booleans, or some value for "
                    "the rest");
    // Reached with both thresholds null, so there is no date left to check.
    return;
  }
  // Null and unknown dates both stop here; only a date with a value can be parsed.
  if (!m.include_expiring_by_date.IsKnown()) return;
  const std::string& text = m.include_expiring_by_date.ValueString();
  const auto at = framework::AttributePath::Root().Attr("include_expiring_by_date");
  // Compares with the clock at the moment of validation, so the outcome depends on when it runs: a
  // fixed date that passes today is refused once that time has gone by.
  auto t = ParseRFC3339(text);
  if (!t.ok()) {
    diags->AddError("Invalid expiring timestamp",
                    fmt::format("The provided expiring timestamp '{}' is not a valid RFC3339 or RFC3339Nano formatted "
                                "date",
                                text),
                    at);
  } else if (t->Before(Time::FromTimePoint(std::chrono::system_clock::now()))) {
    diags->AddError("Invalid expiring timestamp",
                    fmt::format("The provided expiring threshold timestamp '{}' cannot be in the past", text), at);
  }
}

// Works in three stages: settle the CA set ID and version, build one or two requests from the
// include options, and merge the responses into one list. It does its own look-up instead of
// calling CASetID, because the CA set found by name also supplies the latest version.
Status ReadCertificates(Op& op, CertificatesDSModel& m) {
  hostlog::FromContext(op.ctx)->Debug("MTLS TrustStore CA Set Certificates DataSource Read");
  auto client = op.Client(api::Client);
  // The CA set and the version: a CA set found by name serves for its latest version.
  std::string id = m.id.ValueString();
  // Zero is only a placeholder until the version is settled below; the read returns with an error
  // if no version can be found.
  int64_t version = m.version.IsKnown() ? m.version.ValueInt64() : 0;
  // With both ID and version configured nothing has to be resolved, and no request is sent here. A
  // name with a version needs the look-up for its ID only, an ID alone needs the latest version,
  // and a name alone needs both.
  if (m.id.IsNull() || m.version.IsNull()) {
    // Keeps the CA set found by name so that its latest version can be read without asking the API
    // for the same CA set again.
    std::optional<api::CASetResponse> set;
    if (!m.name.IsNull()) {
      auto found = FindNotDeletedCASetByName(op.ctx, *client, m.name.ValueString());
      if (!found.ok()) {
        return op.AddAPIError("Resolving CA set inputs failed",
                              Errorf("failed to find CA set by name '{}': {}", m.name.ValueString(), found.error()));
      }
      set = *found;
      id = found->CASetID;
    }
    if (m.version.IsNull()) {
      // Still empty only when the user gave an ID and no version. The CA set is then fetched just
      // to learn its latest version.
      if (!set) {
        auto got = client->GetCASet(op.ctx, {id});
        if (!got.ok()) {
          return op.AddAPIError("Resolving CA set inputs failed", Errorf("failed to get CA set '{}': {}", id, got.error()));
        }
        set = *got;
      }
      // A CA set may have no version, so the optional has to be tested before it is read below.
      // Unlike ReadCASet, this read cannot go on without one, because certificates belong to a
      // version.
      if (!set->LatestVersion) {
        return op.AddError("Resolving CA set inputs failed",
                           "no version provided and CA set has no latest version available");
      }
      version = *set->LatestVersion;
    }
  }
  std::vector<api::GetCASetVersionCertificatesRequest> requests;
  // Either threshold leads to the same EXPIRING request. For `include_expiring_in_days` = 30 the
  // request has the days set to 30 and no timestamp.
  if (m.include_expiring_in_days.IsKnown() || m.include_expiring_by_date.IsKnown()) {
    api::GetCASetVersionCertificatesRequest r{id, version, api::CertificateStatus("EXPIRING"), std::nullopt, {}};
    if (m.include_expiring_in_days.IsKnown()) r.ExpiryThresholdInDays = m.include_expiring_in_days.ValueInt64();
    if (m.include_expiring_by_date.IsKnown()) {
      // Parsed again here because validation keeps no result and skips a date that is unknown at
      // that time. This parse does not repeat the comparison with the present.
      auto t = ParseRFC3339(m.include_expiring_by_date.ValueString());
      if (!t.ok()) {
        return op.AddAPIError("Read CA set certificates failed", Errorf("invalid expiring timestamp: {}", t.error()));
      }
      r.ExpiryThresholdTimestamp = *t;
    }
    requests.push_back(r);
  }
  // Active and expired certificates share one request, with the two words joined by a comma when
  // both are wanted. With 30 days and `include_expired` true, the result is two requests: EXPIRING
  // first, then EXPIRED.
  if (True(m.include_active) || True(m.include_expired)) {
    const char* status = True(m.include_active) && True(m.include_expired) ? "ACTIVE,EXPIRED"
                         : True(m.include_active)                          ? "ACTIVE"
                                                                           : "EXPIRED";
    // Set by position like the request above, but the threshold fields stay empty, since they go
    // only with EXPIRING.
    requests.push_back({id, version, api::CertificateStatus(status), std::nullopt, {}});
  }
  // Empty until the first response arrives. That response is kept whole and supplies the CA set's
  // ID, name and version; a second one adds only its certificates.
  std::optional<api::GetCASetVersionCertificatesResponse> merged;
  for (const auto& r : requests) {
    // One failed request fails the whole read, even after an earlier one has succeeded, so a
    // partial list is not stored.
    auto got = client->GetCASetVersionCertificates(op.ctx, r);
    if (!got.ok()) {
      return op.AddAPIError("Read CA set certificates failed",
                            Errorf("failed to fetch CA set version certificates: {}", got.error()));
    }
    if (!merged) {
      merged = *got;
    } else {
      // Appended in the order of the requests, so expiring certificates stand before expired ones.
      // Nothing is sorted or compared here.
      merged->Certificates.insert(merged->Certificates.end(), got->Certificates.begin(), got->Certificates.end());
    }
  }
  // Stays empty only when no request was built, that is, when no include option selected anything.
  // The test also guards the reads of the merged response that follow.
  if (!merged) {
    return op.AddError("Read CA set certificates failed",
                       "no responses received for CA set version certificates; please report this issue to the "
                       "provider developers");
  }
  // ID, name and version are replaced by what the API reported, so all three are filled whichever
  // of them the user gave.
  m.id = String::Known(merged->CASetID);
  m.name = String::Known(merged->CASetName);
  m.version = Int64::Known(merged->Version);
  std::vector<CertificateModel> certs;
  for (const api::CertificateResponse& c : merged->Certificates) {
    CertificateModel& e = certs.emplace_back();
    // Has to come before the three date lines below. It fills the whole element, dates included,
    // and would overwrite them if it ran last.
    typed::FromAPI(c, e);
    // This one data source shows its dates to the second.
    e.created_date = String::Known(FormatRFC3339(c.CreatedDate));
    e.start_date = String::Known(FormatRFC3339(c.StartDate));
    e.end_date = String::Known(FormatRFC3339(c.EndDate));
  }
  m.certificates = std::move(certs);
  return Ok();
}

// ---- CA sets, activities, associations ----

struct CASetItem {
  String account_id, id, name, created_by, created_date, deleted_by, deleted_date, removal_date, description, status;
  Int64 latest_version, staging_version, production_version;
  using S = api::CASetResponse;
  TIVRAK_ROWS(
      CASetItem, TIVRAK_ATTR(account_id).Computed("The owning account.").Copy(&S::AccountID),
      TIVRAK_ATTR(id).Computed("The ID that the truststore gave the CA set.").Copy(&S::CASetID),
      TIVRAK_ATTR(name).Computed("The CA set's name, as given when it was created.").Copy(&S::CASetName),
      TIVRAK_ATTR(created_by).Computed("Who created it.").Copy(&S::CreatedBy),
      TIVRAK_ATTR(created_date).Computed("When it was created.").Nano().Copy(&S::CreatedDate),
      TIVRAK_ATTR(deleted_by).Computed("Who deleted it.").Copy(&S::DeletedBy),
      TIVRAK_ATTR(deleted_date).Computed("When it was deleted.").Nano().Copy(&S::DeletedDate),
      TIVRAK_ATTR(removal_date).Computed("When it is removed for good.").Nano().Copy(&S::RemovalDate),
      TIVRAK_ATTR(description)
          .Computed("Comments on the CA set; null when it has none.")
          .Copy(&S::Description),
      TIVRAK_ATTR(status).Computed("NOT_DELETED, DELETING or DELETED.").Copy(&S::CASetStatus),
      TIVRAK_ATTR(latest_version)
          .Computed(
              "The number of the CA set's latest version, the one created or cloned last; null when absent.")
          .Copy(&S::LatestVersion),
      TIVRAK_ATTR(production_version)
          .Computed("The version active on production.")
          .Copy(&S::ProductionVersion),
      TIVRAK_ATTR(staging_version).Computed("The version active on staging.").Copy(&S::StagingVersion))
};

// Like NameRules but without the minimum length, because a prefix may be shorter than a full name:
// "ab" is too short for a name yet passes the length check here.
framework::Attribute PrefixRules(framework::Attribute a) {
  return std::move(a).Validators(
      {framework::StringLengthAtMost(64), framework::StringRegexMatches(kNamePattern, kNamePatternMessage)});
}
// Both networks may be joined by a plus sign or a comma, in either order, and the chosen text goes
// to the API as written. The empty string is also allowed, and ValidateCASets treats it as no
// filter.
framework::Attribute ActivatedOnRules(framework::Attribute a) {
  return std::move(a).Validators({framework::StringOneOf({"INACTIVE", "STAGING", "PRODUCTION", "STAGING+PRODUCTION",
                                                          "PRODUCTION+STAGING", "STAGING,PRODUCTION",
                                                          "PRODUCTION,STAGING", ""})});
}
// Has one word more than VersionStatuses: a CA set can also be DELETING, which is not among the
// statuses of a version.
framework::Attribute SetStatuses(framework::Attribute a) {
  return std::move(a).Validators({framework::SetSizeAtLeast(1), framework::ValuesAre({framework::StringOneOf(
                                                                    {"NOT_DELETED", "DELETED", "DELETING"})})});
}

// Unlike the other models here, this one names no single CA set, so it has no ID or name to
// resolve. The three options go to the API as filters, and ReadCASets sets only the list.
struct CASetsDSModel {
  String name_prefix, activated_on;
  framework::Set ca_set_statuses;
  Items<CASetItem> ca_sets;
  TIVRAK_ROWS(CASetsDSModel,
              TIVRAK_ATTR(name_prefix).Optional("Only CA sets whose name begins with it.").With(PrefixRules),
              TIVRAK_ATTR(activated_on).Optional("The networks on which the CA sets are activated.").With(ActivatedOnRules),
              TIVRAK_ATTR(ca_set_statuses)
                  .Optional("When not specified, CA sets with 'NOT_DELETED' status are returned.")
                  .With(SetStatuses),
              TIVRAK_ATTR(ca_sets).Computed("The CA sets, in the platform's order."))
};

// Refuses an active network together with deleted or disappearing CA sets. For example, "STAGING"
// with {"DELETING"} is an error, while "INACTIVE" with {"DELETING"} passes.
void ValidateCASets(const CASetsDSModel& m, framework::Diagnostics* diags) {
  // With either value null or unknown there is no combination to judge. Leaving the statuses out
  // is fine with any network, because the default is NOT_DELETED.
  if (!m.ca_set_statuses.IsKnown() || !m.activated_on.IsKnown()) return;
  std::vector<std::string> statuses;
  diags->Append(framework::ElementsAs(m.ca_set_statuses, &statuses));
  const std::string& on = m.activated_on.ValueString();
  if (on.empty() || on == "INACTIVE") return;
  if (std::find(statuses.begin(), statuses.end(), "DELETED") != statuses.end() ||
      std::find(statuses.begin(), statuses.end(), "DELETING") != statuses.end()) {
    diags->AddError("Invalid attribute combination",
                    "Attribute `activated_on` cannot be used when `ca_set_statuses` attribute includes `DELETED` or "
                    "`DELETING` statuses, unless it is set to `INACTIVE`.",
                    framework::AttributePath::Root().Attr("activated_on"));
  }
}

// Sends the filters to the API and stores the CA sets in the order received. Options left out go
// as empty strings, and statuses are added only when given.
Status ReadCASets(Op& op, CASetsDSModel& m) {
  hostlog::FromContext(op.ctx)->Debug("MTLS TrustStore CA Sets DataSource Read");
  std::vector<std::string> statuses;
  if (!m.ca_set_statuses.IsNull()) TIVRAK_RETURN_IF_ERROR(op.Append(framework::ElementsAs(m.ca_set_statuses, &statuses)));
  api::ListCASetsRequest req{m.name_prefix.ValueString(), api::Network(m.activated_on.ValueString()), {}};
  if (!statuses.empty()) req.CASetStatuses = statuses;
  auto listed = op.Client(api::Client)->ListCASets(op.ctx, req);
  if (!listed.ok()) return op.AddAPIError("Read CA sets failed", listed.error());
  std::vector<CASetItem> items;
  for (const api::CASetResponse& s : listed->CASets) typed::FromAPI(s, items.emplace_back());
  // An account without matching CA sets gives an empty list, not null, as the factory declares
  // with NothingMatches::Empty("ca_sets").
  m.ca_sets = std::move(items);
  return Ok();
}

// One entry in a CA set's history. These elements are filled through the Copy on the `activities`
// row of ActivitiesDSModel, so no loop in ReadActivities builds them.
struct ActivityItem {
  String type, network;
  Int64 version;
  String activity_date, activity_by;
  using A = api::CASetActivity;
  TIVRAK_ROWS(ActivityItem, TIVRAK_ATTR(type).Computed("What happened, e.g. CREATE_CA_SET.").Copy(&A::Type),
              TIVRAK_ATTR(network).Computed("STAGING or PRODUCTION for activation activities.").Copy(&A::Network),
              TIVRAK_ATTR(version).Computed("The version concerned.").Copy(&A::Version),
              TIVRAK_ATTR(activity_date).Computed("When it happened.").Nano().Copy(&A::ActivityDate),
              TIVRAK_ATTR(activity_by).Computed("Who did it.").Copy(&A::ActivityBy))
};

// The time range has no Copy and stays as the user wrote it; the other rows are all filled from
// the one response, the nested activities included.
struct ActivitiesDSModel {
  String id, name, start, end, created_date, created_by, status, deleted_date, deleted_by;
  Items<ActivityItem> activities;
  using R = api::ListCASetActivitiesResponse;
  TIVRAK_ROWS(
      ActivitiesDSModel,
      TIVRAK_ATTR(id)
          .OptionalComputed("The ID of the CA set. Either `id` or `name` must be provided.")
          .With(typed::NotEmpty)
          .Copy(&R::CASetID),
      TIVRAK_ATTR(name)
          .OptionalComputed("The name of the CA set, looked up when `id` is not given.")
          .With(NameRules)
          .Copy(&R::CASetName),
      TIVRAK_ATTR(start).Optional("Beginning of the time range, an RFC 3339 time."),
      TIVRAK_ATTR(end).Optional("End of the time range, an RFC 3339 time."),
      TIVRAK_ATTR(created_date).Computed("When the CA set was created.").Nano().Copy(&R::CreatedDate),
      TIVRAK_ATTR(created_by).Computed("Who created the CA set.").Copy(&R::CreatedBy),
      TIVRAK_ATTR(status)
          .Computed("The CA set's status: `NOT_DELETED`, `DELETING` or `DELETED`.")
          .Copy(&R::CASetStatus),
      TIVRAK_ATTR(deleted_date).Computed("When the CA set was deleted.").Nano().Copy(&R::DeletedDate),
      TIVRAK_ATTR(deleted_by).Computed("Who deleted the CA set.").Copy(&R::DeletedBy),
      TIVRAK_ATTR(activities).Computed("The activities, in the platform's order.").Copy(&R::Activities))
};

// Resolves the CA set, turns the time range into request fields, and lets one FromAPI call fill
// the model. That call sets both the ID and the name, so neither needs a step of its own as in
// ReadVersions.
Status ReadActivities(Op& op, ActivitiesDSModel& m) {
  hostlog::FromContext(op.ctx)->Debug("MTLS TrustStore CA Set Activities DataSource Read");
  auto client = op.Client(api::Client);
  const auto fail = [&](const Error& e) { return op.AddAPIError("Read CA set activities failed", e); };
  auto id = CASetID(op, *client, m.id, m.name, "'name' provided, attempting to find CA set ID");
  if (!id.ok()) return fail(id.error());
  api::ListCASetActivitiesRequest req{*id, {}, {}};
  // Handles both ends of the range with one body. The tuples hold pointers, so although each is
  // copied into the loop, the parsed time is written straight into the request; the third member
  // is the error text for that end.
  for (auto [text, out, words] : {std::tuple{&m.start, &req.Start, "invalid start time format: {}"},
                                  std::tuple{&m.end, &req.End, "invalid end time format: {}"}}) {
    // An end of the range that is null or empty leaves its request field unset, so the range can
    // be open on one side or both.
    if (text->ValueString().empty()) continue;
    auto t = ParseRFC3339(text->ValueString());
    // The message is picked while the loop runs, so fmt cannot check it at compile time and needs
    // fmt::runtime. Each message must keep its single placeholder for the parse error.
    if (!t.ok()) return fail(Errorf(fmt::runtime(words), t.error()));
    *out = *t;
  }
  auto got = client->ListCASetActivities(op.ctx, req);
  if (!got.ok()) return fail(got.error());
  typed::FromAPI(*got, m);
  return Ok();
}

// The innermost level of the associations: a property holds hostnames, and each has its own
// network and status. The Copy on the `hostnames` row of PropertyItem fills these elements.
struct HostnameItem {
  String hostname, network, status;
  using H = api::AssociationHostname;
  TIVRAK_ROWS(
      HostnameItem,
      TIVRAK_ATTR(hostname).Computed("A hostname of the property that uses the CA set.").Copy(&H::Hostname),
      TIVRAK_ATTR(network).Computed("STAGING or PRODUCTION.").Copy(&H::Network),
      TIVRAK_ATTR(status).Computed("ATTACHING, DETACHING or ATTACHED.").Copy(&H::Status))
};
// One property that uses the CA set. Each row has a Copy, so unlike EnrollmentItem it needs no
// extra step after FromAPI.
struct PropertyItem {
  String property_id, property_name;
  Int64 asset_id, group_id;
  Items<HostnameItem> hostnames;
  using P = api::AssociationProperty;
  TIVRAK_ROWS(
      PropertyItem,
      TIVRAK_ATTR(property_id).Computed("The ID of the property that uses the CA set.").Copy(&P::PropertyID),
      TIVRAK_ATTR(property_name)
          .Computed("The name of the property that uses the CA set; null when absent.")
          .Copy(&P::PropertyName),
      TIVRAK_ATTR(asset_id).Computed("The asset ID of the property that uses the CA set.").Copy(&P::AssetID),
      TIVRAK_ATTR(group_id).Computed("The ID of the group that the property belongs to.").Copy(&P::GroupID),
      TIVRAK_ATTR(hostnames).Computed("The property's hostnames that use the CA set.").Copy(&P::Hostnames))
};
// One certificate enrollment that uses the CA set. The two slot rows give an element type but no
// Copy, so FromAPI does not fill them; ReadAssociations has to call Slots for each.
struct EnrollmentItem {
  Int64 enrollment_id;
  framework::List staging_slots, production_slots;
  String cn;
  using E = api::AssociationEnrollment;
  TIVRAK_ROWS(EnrollmentItem,
              TIVRAK_ATTR(enrollment_id)
                  .Computed("The ID of the certificate enrollment that uses the CA set.")
                  .Copy(&E::EnrollmentID),
              TIVRAK_ATTR(staging_slots)
                  .Computed("The slot numbers of the enrollment's certificate on the staging network.")
                  .Of(Number),
              TIVRAK_ATTR(production_slots)
                  .Computed("The slot numbers of the enrollment's certificate on the production network.")
                  .Of(Number),
              TIVRAK_ATTR(cn).Computed("The common name of the enrollment's certificate.").Copy(&E::CN))
};

framework::Attribute AssociationTypeRules(framework::Attribute a) {
  return std::move(a).Validators({framework::StringOneOf({"enrollments", "properties"})});
}

// No row has a Copy. ReadAssociations fills the missing one of ID and name and both lists, while
// the association type stays as configured.
struct AssociationsDSModel {
  String id, name, association_type;
  Items<PropertyItem> properties;
  Items<EnrollmentItem> enrollments;
  TIVRAK_ROWS(
      AssociationsDSModel,
      TIVRAK_ATTR(id)
          .OptionalComputed(
              "The ID of the CA set whose associations are read. Either `id` or `name` must be provided.")
          .With(typed::NotEmpty),
      TIVRAK_ATTR(name)
          .OptionalComputed("The name of the CA set, looked up when `id` is not given.")
          .With(NameRules),
      TIVRAK_ATTR(association_type)
          .Optional("If not specified, both types of associations are returned.")
          .With(AssociationTypeRules),
      TIVRAK_ATTR(properties).Computed("The properties that use the CA set."),
      TIVRAK_ATTR(enrollments).Computed("The enrollments that use the CA set."))
};

// Turns the API's list of slot numbers into a framework list and keeps null apart from empty: a
// null input gives a null list, an empty one a list with no elements.
Status Slots(Op& op, const json::List<int64_t>& in, framework::List* out) {
  // The null list still has to carry its element type, the same one as the schema row declares.
  if (in.IsNull()) {
    *out = framework::List::Null(Number());
    return Ok();
  }
  return op.Append(framework::ListValueFrom(Number(), std::vector<int64_t>(in.begin(), in.end()), out));
}

// Ends with both ID and name filled: a name is looked up for its ID, and an ID is fetched for its
// name. It does not go through CASetID, as the two paths report failures under different
// summaries.
Status ReadAssociations(Op& op, AssociationsDSModel& m) {
  hostlog::FromContext(op.ctx)->Debug("mTLS TrustStore CA Set Associations Data Source");
  auto client = op.Client(api::Client);
  std::string id = m.id.ValueString();
  if (!m.name.IsNull()) {
    auto found = FindNotDeletedCASetByName(op.ctx, *client, m.name.ValueString());
    if (!found.ok()) return op.AddAPIError("Could not fetch CA set ID for provided name", found.error());
    id = found->CASetID;
    m.id = String::Known(id);
  } else {
    // Besides supplying the name, this request makes an ID that the API does not accept fail here,
    // before the associations are asked for.
    auto got = client->GetCASet(op.ctx, {id});
    if (!got.ok()) return op.AddAPIError("Could not fetch CA set", got.error());
    m.name = String::Known(got->CASetName);
  }
  // A type left out is sent as an empty string, and the schema promises associations of both types
  // for that case.
  auto listed = client->ListCASetAssociations(op.ctx, {id, api::AssociationType(m.association_type.ValueString())});
  if (!listed.ok()) return op.AddAPIError("Error fetching CA set associations", listed.error());
  std::vector<EnrollmentItem> enrollments;
  for (const api::AssociationEnrollment& e : listed->Associations.Enrollments) {
    EnrollmentItem& item = enrollments.emplace_back();
    // Fills the enrollment's ID and common name; the slots follow in the next two lines. A slot
    // list that cannot be converted ends the read before either list is stored in the model.
    typed::FromAPI(e, item);
    TIVRAK_RETURN_IF_ERROR(Slots(op, e.StagingSlots, &item.staging_slots));
    TIVRAK_RETURN_IF_ERROR(Slots(op, e.ProductionSlots, &item.production_slots));
  }
  std::vector<PropertyItem> properties;
  for (const api::AssociationProperty& p : listed->Associations.Properties) typed::FromAPI(p, properties.emplace_back());
  // Both lists are assigned whatever type was asked for, so the type that was not requested shows
  // as an empty list and not as null when the API returns none of it.
  m.enrollments = std::move(enrollments);
  m.properties = std::move(properties);
  return Ok();
}

}  // namespace

// A single CA set is expected, so finding nothing is an error and not an empty result. The
// validator here is what lets ReadCASet treat a null name as "the ID was given".
framework::DataSourceFactory NewCASetDataSource() {
  return typed::NewDataSource<CASetDSModel>(
      {.type_name = "tivrak_mtlstruststore_ca_set",
       .name = "CA Set",
       .schema = [] { return typed::SchemaOf<CASetDSModel>("Retrieve details of a specific MTLS Truststore CA Set."); },
       .nothing_matches = typed::NothingMatches::Error(),
       .read = ReadCASet,
       .config_validators = {OneOf("id", "name")}});
}

// Error is the right declaration here because ReadActivation itself fails when the ID is not in
// the listing. The validator names the `ca_set_` attributes, since plain `id` is the activation's
// own ID in this data source.
framework::DataSourceFactory NewCASetActivationDataSource() {
  return typed::NewDataSource<ActivationDSModel>(
      {.type_name = "tivrak_mtlstruststore_ca_set_activation",
       .name = "CA Set Activation",
       .schema =
           [] {
             return typed::SchemaOf<ActivationDSModel>("Retrieve details of a specific MTLS Truststore CA Set Activation.");
           },
       .nothing_matches = typed::NothingMatches::Error(),
       .read = ReadActivation,
       .config_validators = {OneOf("ca_set_id", "ca_set_name")}});
}

// The declaration for an empty result has to follow what ReadActivations does: a null
// `activations` list, and an error when the look-up by name fails.
framework::DataSourceFactory NewCASetActivationsDataSource() {
  return typed::NewDataSource<ActivationsDSModel>(
      {.type_name = "tivrak_mtlstruststore_ca_set_activations",
       .name = "CA Set Activations",
       .schema = [] { return typed::SchemaOf<ActivationsDSModel>("Retrieve list of MTLS Truststore CA Set activations."); },
       .nothing_matches = typed::NothingMatches::Null("activations")
                              .UnknownParent({"ca_set_id"})
                              .UnmatchedFails({"ca_set_name"}),
       .read = ReadActivations,
       .config_validators = {OneOf("ca_set_id", "ca_set_name")}});
}

// An empty `versions` list is a normal result, as ReadVersions stores one. The rule on the flag
// and the statuses is separate from the validator on ID and name, because it depends on the values
// and not just on which attributes are set.
framework::DataSourceFactory NewCASetVersionsDataSource() {
  return typed::NewDataSource<VersionsDSModel>(
      {.type_name = "tivrak_mtlstruststore_ca_set_versions",
       .name = "CA Set Versions",
       .schema = [] { return typed::SchemaOf<VersionsDSModel>("Retrieve the versions of a MTLS Truststore CA Set."); },
       .nothing_matches =
           typed::NothingMatches::Empty("versions").UnknownParent({"id"}).UnmatchedFails({"name"}),
       .read = ReadVersions,
       .config_validators = {OneOf("id", "name")},
       .rules = {typed::Check<VersionsDSModel>(
                     "`active_versions_only` is not true when `ca_set_version_statuses` includes `DELETED`.",
                     ValidateVersions)
                     .About({"active_versions_only"})}});
}

// The rule's text restates what ValidateCertificates checks and the About list names the options
// it reads, so a new include option has to be added in all three places, and in ReadCertificates
// as well.
framework::DataSourceFactory NewCASetCertificatesDataSource() {
  return typed::NewDataSource<CertificatesDSModel>(
      {.type_name = "tivrak_mtlstruststore_ca_set_certificates",
       .name = "CA Set Certificates",
       .schema =
           [] {
             return typed::SchemaOf<CertificatesDSModel>(
                 "Retrieve the certificates of a MTLS Truststore CA Set version by their expiry state.");
           },
       .nothing_matches = typed::NothingMatches::Error(),
       .read = ReadCertificates,
       .config_validators = {OneOf("id", "name")},
       .rules = {
           typed::Check<CertificatesDSModel>("At least one of `include_active` and `include_expired` is "
                                             "true, or `include_expiring_in_days` or "
                                             "`include_expiring_by_date` is set; `include_expiring_by_date` "
                                             "is an RFC 3339 time not in the past.",
                                             ValidateCertificates)
               .About({"include_active", "include_expired", "include_expiring_in_days",
                       "include_expiring_by_date"})}});
}

// There is no validator for ID or name because this data source lists CA sets instead of picking
// one. Its options may all be left out; the rule only judges `activated_on` against the statuses.
framework::DataSourceFactory NewCASetsDataSource() {
  return typed::NewDataSource<CASetsDSModel>(
      {.type_name = "tivrak_mtlstruststore_ca_sets",
       .name = "CA Sets",
       .schema = [] { return typed::SchemaOf<CASetsDSModel>("Retrieve the MTLS Truststore CA Sets of the account."); },
       .nothing_matches = typed::NothingMatches::Empty("ca_sets"),
       .read = ReadCASets,
       .rules = {typed::Check<CASetsDSModel>("`activated_on` is `INACTIVE` or left out when `ca_set_statuses` "
                                             "includes `DELETED` or `DELETING`.",
                                             ValidateCASets)
                     .About({"activated_on"})}});
}

// The history belongs to one CA set, so the same choice of ID or name applies. The time range has
// no rule here: a malformed time is reported by ReadActivities when it parses the value.
framework::DataSourceFactory NewCASetActivitiesDataSource() {
  return typed::NewDataSource<ActivitiesDSModel>(
      {.type_name = "tivrak_mtlstruststore_ca_set_activities",
       .name = "CA Set Activities",
       .schema = [] { return typed::SchemaOf<ActivitiesDSModel>("Retrieve the history of a MTLS Truststore CA Set."); },
       .nothing_matches = typed::NothingMatches::Error(),
       .read = ReadActivities,
       .config_validators = {OneOf("id", "name")}});
}

// Empty is declared without naming an attribute, as this model has two result lists, and
// ReadAssociations stores both even when they have no elements.
framework::DataSourceFactory NewCASetAssociationsDataSource() {
  return typed::NewDataSource<AssociationsDSModel>(
      {.type_name = "tivrak_mtlstruststore_ca_set_associations",
       .name = "CA Set Associations",
       .schema =
           [] { return typed::SchemaOf<AssociationsDSModel>("Retrieve where a MTLS Truststore CA Set is used."); },
       .nothing_matches = typed::NothingMatches::Empty().UnknownParent({"id"}).UnmatchedFails({"name"}),
       .read = ReadAssociations,
       .config_validators = {OneOf("id", "name")}});
}

}  // namespace tivrak::provider::products::mtlstruststore
