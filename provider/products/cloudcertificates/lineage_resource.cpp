// tivrak_cloudcertificates_lineage: the platform's long-lived certificate. Created, read back
// with its generation pointers, renamed in place; every other change replaces it.
#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/core/common/convert/convert.h"
#include "provider/core/validators/validators.h"
#include "provider/products/cloudcertificates/cloudcertificates.h"
#include "provider/products/cloudcertificates/internal.h"
#include "tfplugin/framework/planmodifiers.h"
#include "tfplugin/framework/validators.h"
#include "tfplugin/hostlog/hostlog.h"

namespace tivrak::provider::products::cloudcertificates {

namespace {

namespace hostlog = tfplugin::hostlog;
using framework::Int64;
using framework::String;
using Pointer = framework::Nested<generationPointerModel>;

// Owns a copy of the pattern, because the patterns arrive as string views and the regex validators
// here are handed a std::string.
std::string Re(std::string_view p) { return std::string(p); }

// Marks the attribute so that a changed value plans a new lineage instead of an update. Rules that
// skip this wrapper have to settle replacement themselves: NameRules leaves it out so a rename
// stays in place, and SubjectRules adds the modifier on its own because it needs another one ahead
// of it.
framework::Attribute Replace(framework::Attribute a) {
  return std::move(a).PlanModifiers({framework::RequiresReplace()});
}
// An empty ID fails the length check and a blank one the pattern, both before a request is built.
framework::Attribute ContractRules(framework::Attribute a) {
  return Replace(
      std::move(a).Validators({framework::StringLengthAtLeast(1),
                               framework::StringRegexMatches(Re(notBlankPattern), "must not be blank")}));
}
// Zero and negative IDs are refused, so the first accepted group is 1.
framework::Attribute GroupRules(framework::Attribute a) {
  return Replace(std::move(a).Validators({framework::Int64AtLeast(1)}));
}
// Checks the value on its own. Whether it fits the chosen network depends on a second attribute,
// so that check sits in LineageRules.
framework::Attribute GeoClassRules(framework::Attribute a) {
  return Replace(std::move(a).Validators(
      {framework::StringOneOf({"STANDARD_WORLDWIDE", "CONTIGUOUS_US", "RESERVED_GLOBAL"})}));
}
// There is no Replace here, which is what lets a changed name reach Update. An empty name is
// refused, so the way to get a generated name is to leave the attribute out.
framework::Attribute NameRules(framework::Attribute a) {
  return std::move(a).Validators(
      {framework::StringLengthBetween(1, 270),
       framework::StringRegexMatches(Re(noOuterWhitespacePattern),
                                     "must not have leading or trailing whitespace"),
       framework::StringRegexMatches(
           Re(lineageNameCharsPattern),
           "must contain only letters, digits, spaces, underscores, periods, and hyphens")});
}
// The type is fixed at creation: a change from one value to the other replaces the lineage.
framework::Attribute LineageTypeRules(framework::Attribute a) {
  return Replace(
      std::move(a).Validators({framework::StringOneOf({"MULTIPLE_GENERATION", "SINGLE_GENERATION"})}));
}
// Changing the tier replaces the lineage. ENHANCED_TLS is also what LineageRules demands for the
// two narrower geographic classes.
framework::Attribute NetworkRules(framework::Attribute a) {
  return Replace(std::move(a).Validators({framework::StringOneOf({"STANDARD_TLS", "ENHANCED_TLS"})}));
}
// Reports each null value at its own map key. It is needed beside keySpecsValidator, which passes
// over null values and would let `RSA = null` through.
framework::ValidatorPtr NoNullValues() {
  return framework::MakeValidator<framework::Map>(
      "map values must not be null",
      [](const Context&, const framework::TypedValidatorRequest<framework::Map>& req, Diagnostics* diags) {
        // A null or unknown map has no entries to look at, so there is nothing to report yet.
        if (req.config_value.IsNull() || req.config_value.IsUnknown()) return;
        for (const auto& [key, v] : req.config_value.Elements()) {
          // An unknown value passes here, since it may still turn out to be a valid size.
          if (v.IsNull()) {
            diags->AddError("Invalid Attribute Value",
                            "Null values are not allowed for this attribute value.", req.path.Key(key));
          }
        }
      });
}
// The size bound of 1 to 2 matches the single-stack and multiple-stack cases. The three validators
// divide the work: the number of entries, null values, and whether type and size belong together.
framework::Attribute KeySpecRules(framework::Attribute a) {
  return Replace(
      std::move(a).Validators({framework::MapSizeBetween(1, 2), NoNullValues(), keySpecsValidator()}));
}
// The bounds on the set count names, 1 to 100, while those inside ValuesAre apply to each name.
// Upper-case letters have to be refused: the platform keeps names in lower case, so such a name
// would read back different from the configuration, and a difference here means replacement.
framework::Attribute SANRules(framework::Attribute a) {
  return Replace(std::move(a).Validators(
      {framework::SetSizeBetween(1, 100),
       framework::ValuesAre(
           {framework::StringLengthAtMost(253),
            framework::StringRegexMatches(Re(domainNamePattern),
                                          "must be a valid lowercase domain name or wildcard domain, "
                                          "e.g. example.com or *.example.com")})}));
}
// What the configuration leaves unset of the subject keeps the state's value: unknown would read
// as a change and replace the lineage on every rename. A subject left out whole that the
// platform stored empty (null in state) stays null; a field left out of a written subject keeps
// the field the platform stored.
framework::PlanModifierPtr KeepUnsetSubject() {
  return framework::MakePlanModifier<framework::Object>(
      "the subject fields the configuration leaves unset keep the state's value",
      [](const Context&, const framework::TypedPlanModifierRequest<framework::Object>& req,
         framework::TypedPlanModifierResponse<framework::Object>* resp) {
        // Without a prior state this is a create. Unset fields stay unknown and are filled from
        // the platform's answer.
        if (req.state == nullptr || req.state->IsNull()) return;
        // The subject is left out whole, so there are no single fields to merge. Just the null
        // state is settled here; a stored subject leaves the plan as it came in.
        if (req.config_value.IsNull()) {
          if (req.plan_value.IsUnknown() && req.state_value.IsNull()) resp->plan_value = req.state_value;
          return;
        }
        // The merge reads fields from the configuration, the plan and the state, so it needs an
        // object on all three sides. A subject that is still unknown in the configuration may yet
        // become anything and is left alone.
        if (req.config_value.IsUnknown() || !req.plan_value.IsKnown() || !req.state_value.IsKnown()) return;
        // A copy of the planned fields, edited below and put back as a new object.
        std::map<std::string, tfplugin::value::Value> fields = framework::Object(req.plan_value).Attributes();
        bool kept = false;
        for (auto& [name, planned] : fields) {
          // Both conditions count. With `common_name` written and `organization` left out, the
          // planned organization is unknown and null in the configuration, so it takes the state's
          // value. A field that is unknown because its expression is not resolved yet is not null
          // in the configuration, so it stays unknown.
          if (!planned.IsKnown() && req.config_value.Attribute(name).IsNull()) {
            planned = req.state_value.Attribute(name);
            kept = true;
          }
        }
        // The plan is rewritten only when a field was taken from the state. The object keeps the
        // type it had in the plan.
        if (kept) resp->plan_value = framework::Object::Known(req.plan_value.Type(), std::move(fields));
      });
}
// The order of the modifiers matters: KeepUnsetSubject has to fill the unset fields before
// RequiresReplace compares plan and state. The other way round, a field that is merely unset would
// count as a change.
framework::Attribute SubjectRules(framework::Attribute a) {
  return std::move(a)
      .Validators({validators::NonEmptyObject()})
      .PlanModifiers({KeepUnsetSubject(), framework::RequiresReplace()});
}
// Used for the name-like fields, up to 64 characters. An empty string is refused, and it could not
// survive a round trip anyway: mapLineageToResourceModel turns empty fields into null.
framework::Attribute Short(framework::Attribute a) {
  return std::move(a).Validators(
      {framework::StringLengthBetween(1, 64),
       framework::StringRegexMatches(Re(noLeadingWhitespacePattern), "must not have leading whitespace")});
}
// The same checks as Short with a limit of 128, used for state and locality.
framework::Attribute Long(framework::Attribute a) {
  return std::move(a).Validators(
      {framework::StringLengthBetween(1, 128),
       framework::StringRegexMatches(Re(noLeadingWhitespacePattern), "must not have leading whitespace")});
}
// "USA" fails on length, while "U1" has the right length and fails the pattern.
framework::Attribute Country(framework::Attribute a) {
  return std::move(a).Validators(
      {framework::StringLengthBetween(2, 2),
       framework::StringRegexMatches(Re(twoLettersPattern), "must contain only two letters")});
}

// The subject block, in configuration and state alike. mapLineageToResourceModel fills it by
// position, so the order of the members is part of the contract: all six are strings, and a
// swapped pair would compile and store values under the wrong names.
struct lineageSubjectModel {
  String common_name, organization, organizational_unit, country, state, locality;
  TIVRAK_ROWS(lineageSubjectModel, TIVRAK_ATTR(common_name).OptionalComputed("Common name (CN).").With(Short),
              TIVRAK_ATTR(organization).OptionalComputed("Organization (O).").With(Short),
              TIVRAK_ATTR(organizational_unit).OptionalComputed("Organizational unit (OU).").With(Short),
              TIVRAK_ATTR(country).OptionalComputed("Two-letter ISO 3166 country code (C).").With(Country),
              TIVRAK_ATTR(state).OptionalComputed("State or province (ST).").With(Long),
              TIVRAK_ATTR(locality).OptionalComputed("Locality or city (L).").With(Long))
};

// Holds plan and state of the resource, with the rows that make up its schema beside the members.
// KeepState marks the computed values a rename does not alter, so a rename does not show them as
// unknown.
struct lineageResourceModel {
  // The one value Import sets and the one Read needs to fetch everything else.
  Int64 lineage_id;
  String account_id, contract_id;
  Int64 group_id;
  String geo_class, lineage_name, lineage_type, secure_network, stack_mode;
  framework::Map key_specs;
  framework::Set sans;
  framework::Nested<lineageSubjectModel> subject;
  // The two modified members have no KeepState in their rows, because a rename changes them and a
  // kept value would contradict what the platform then returns.
  String lineage_created_by, lineage_created_time, lineage_modified_by, lineage_modified_time;
  // A null pointer means that no generation holds that role. Update copies all five from the prior
  // state when it cannot fetch them again, so a pointer added here has to be added there too.
  Pointer head, current_production, previous_production, current_staging, signing_target;
  TIVRAK_ROWS(
      lineageResourceModel,
      TIVRAK_ATTR(lineage_id).Computed("Identifier of the lineage, assigned on creation.").KeepState(),
      TIVRAK_ATTR(account_id).Computed("Account of the contract.").KeepState(),
      TIVRAK_ATTR(contract_id).Required("Contract that holds the lineage.").With(ContractRules),
      TIVRAK_ATTR(group_id).Required("Group under the contract.").With(GroupRules),
      TIVRAK_ATTR(geo_class)
          .OptionalComputed("Geographic traffic class: STANDARD_WORLDWIDE (the default), CONTIGUOUS_US or "
                            "RESERVED_GLOBAL.")
          .With(GeoClassRules)
          .KeepState(),
      TIVRAK_ATTR(lineage_name)
          .OptionalComputed(
              "Human-readable name; generated when not set. The only attribute that changes in place.")
          .With(NameRules)
          .KeepState(),
      TIVRAK_ATTR(lineage_type)
          .OptionalComputed(
              "MULTIPLE_GENERATION (the default) or SINGLE_GENERATION; controls future renewals.")
          .With(LineageTypeRules)
          .KeepState(),
      TIVRAK_ATTR(secure_network)
          .Required("Secure network tier: STANDARD_TLS or ENHANCED_TLS.")
          .With(NetworkRules),
      TIVRAK_ATTR(stack_mode)
          .Computed("SINGLE_STACK for one key_specs entry, MULTIPLE_STACK for two.")
          .KeepState(),
      TIVRAK_ATTR(key_specs)
          .Required(
              "Key type (RSA and/or ECDSA) to key size: one entry for a single-stack lineage, two for a "
              "multiple-stack lineage.")
          .With(KeySpecRules),
      TIVRAK_ATTR(sans)
          .Required("Subject alternative names, wildcards allowed; the platform keeps them lower-case and "
                    "unordered.")
          .With(SANRules),
      TIVRAK_ATTR(subject).OptionalComputed("Optional X.509 subject fields.").With(SubjectRules).KeepState(),
      TIVRAK_ATTR(lineage_created_by).Computed("User who created the lineage.").KeepState(),
      TIVRAK_ATTR(lineage_created_time).Computed("Creation time, RFC 3339.").KeepState(),
      TIVRAK_ATTR(lineage_modified_by).Computed("User who last modified the lineage."),
      TIVRAK_ATTR(lineage_modified_time).Computed("Last modification time, RFC 3339."),
      TIVRAK_ATTR(head)
          .Computed("Generation being prepared (CSR, certificate upload) ahead of activation; "
                    "null when none exists.")
          .KeepState(),
      TIVRAK_ATTR(current_production)
          .Computed("Generation deployed on the production network; null when none.")
          .KeepState(),
      TIVRAK_ATTR(previous_production)
          .Computed("Generation deployed on production before, the rollback candidate; null when none.")
          .KeepState(),
      TIVRAK_ATTR(current_staging)
          .Computed("Generation deployed on the staging network; null when none.")
          .KeepState(),
      TIVRAK_ATTR(signing_target)
          .Computed(
              "The generation whose CSR has to be signed next: the head when there is one, else the current "
              "production generation, else null.")
          .KeepState())
};

// Sent with each GetLineage call in Read and Update, so that the pointers kept in the state come
// back with their generations' detail.
const std::vector<api::ExpandGenerations> allExpandGenerations = {"HEAD", "CURRENT_PRODUCTION",
                                                                  "CURRENT_STAGING", "PREVIOUS_PRODUCTION"};

// What wrote each member of the lineage's create (base/rehearsal.h).
void TieCreate(const Context& ctx) {
  // Left is the attribute path in the configuration, right the member path below the request body:
  // `subject.common_name` goes with `Body.Subject.CommonName`. The single entries of key_specs are
  // tied in planToCreateRequest, where their positions are known.
  const std::pair<const char*, const char*> ties[] = {
      {"contract_id", "ContractID"},
      {"group_id", "GroupID"},
      {"geo_class", "GeoClass"},
      {"lineage_name", "LineageName"},
      {"lineage_type", "LineageType"},
      {"secure_network", "SecureNetwork"},
      {"key_specs", "KeySpecs"},
      {"sans", "SANs"},
      {"subject.common_name", "Subject.CommonName"},
      {"subject.organization", "Subject.Organization"},
      {"subject.country", "Subject.Country"},
      {"subject.state", "Subject.State"},
      {"subject.locality", "Subject.Locality"},
  };
  for (const auto& [attribute, member] : ties)
    Rehearsal::Wrote(ctx, attribute, std::string("Body.") + member);
}

// Builds the create request from the plan without changing the plan. Required values are copied as
// they are, and optional ones only when known. A conversion error returns before anything is sent.
Result<api::CreateLineageRequest> planToCreateRequest(Op& op, const lineageResourceModel& m) {
  TieCreate(op.ctx);
  // An ordered map, so entries come out by key type whatever order the configuration used: ECDSA
  // before RSA.
  std::map<std::string, std::string> specs;
  std::vector<std::string> sans;
  TIVRAK_RETURN_IF_ERROR(op.Append(framework::ElementsAs(m.key_specs, &specs)));
  TIVRAK_RETURN_IF_ERROR(op.Append(framework::ElementsAs(m.sans, &sans)));
  // A set has no order of its own. Sorting makes equal configurations produce equal request
  // bodies.
  std::sort(sans.begin(), sans.end());
  api::CreateLineageRequest r;
  api::CreateLineageRequestBody& b = r.Body;
  b.ContractID = m.contract_id.ValueString();
  b.GroupID = m.group_id.ValueInt64();
  b.SecureNetwork = m.secure_network.ValueString();
  std::vector<api::KeySpec> keys;
  for (const auto& [type, size] : specs) {
    // Ordered by key type: each entry's size is the map's value under its type.
    const std::string at = "Body.KeySpecs." + std::to_string(keys.size());
    Rehearsal::Wrote(op.ctx, "key_specs." + type, at + ".KeySize");
    Rehearsal::Wrote(op.ctx, "key_specs", at + ".KeyType");
    keys.push_back({type, size});
  }
  b.KeySpecs = std::move(keys);
  b.SANs = std::move(sans);
  // An unset optional attribute is unknown during a create. Its member is then left alone, the
  // platform picks the value, and the mapping of the response brings it into the state.
  if (m.geo_class.IsKnown()) b.GeoClass = m.geo_class.ValueString();
  if (m.lineage_name.IsKnown()) b.LineageName = m.lineage_name.ValueString();
  if (m.lineage_type.IsKnown()) b.LineageType = m.lineage_type.ValueString();
  if (m.subject.IsKnown()) {
    const lineageSubjectModel& s = *m.subject;
    // Filled by position, so this order has to follow the members of api::Subject. They are all
    // strings, and the compiler would not notice a swap.
    b.Subject = api::Subject{
        s.common_name.ValueString(), s.organization.ValueString(), s.organizational_unit.ValueString(),
        s.country.ValueString(),     s.state.ValueString(),        s.locality.ValueString()};
  }
  return r;
}

using common::convert::NullIfEmpty;

// Writes an API lineage into the model, for create, read and update alike, so the three store the
// same shape. The ID, names and subject are set here, and mapLineageCore is called for the rest.
// An error returns at once and can leave the model partly filled.
Status mapLineageToResourceModel(Op& op, const api::Lineage& l, lineageResourceModel& m) {
  m.lineage_id = Int64::Known(l.LineageID);
  TIVRAK_RETURN_IF_ERROR(mapLineageCore(op, l, m));
  std::vector<std::string> sans(l.SANs.begin(), l.SANs.end());
  // Stored as a set, so a different order in the response is not a difference in the plan.
  TIVRAK_RETURN_IF_ERROR(op.Append(framework::SetValueFrom(tfplugin::value::Type::String(), sans, &m.sans)));
  const api::Subject& s = l.Subject;
  // Six empty fields stand for a lineage without a subject and become null, the case
  // KeepUnsetSubject keeps null in the plan. One filled field is enough for an object: a subject
  // with just Country "US" gets that country and five nulls.
  if (s.CommonName.empty() && s.Organization.empty() && s.OrganizationalUnit.empty() && s.Country.empty() &&
      s.State.empty() && s.Locality.empty()) {
    m.subject = {};
  } else {
    m.subject = lineageSubjectModel{
        NullIfEmpty(s.CommonName), NullIfEmpty(s.Organization), NullIfEmpty(s.OrganizationalUnit),
        NullIfEmpty(s.Country),    NullIfEmpty(s.State),        NullIfEmpty(s.Locality)};
  }
  return Ok();
}

// The warning type that Create looks for to add its explanation.
constexpr const char* kActivationWarning = "/error-types/lineage-activation-warning";

// A name another lineage of the account holds, refused at the name.
Error NameConflict(Op& op, const std::string& name) {
  // Used by create and rename. The summary is the same text that the name rule in LineageRules
  // announces, so the two have to change together.
  return op.AddError("Lineage Name Conflict",
                     fmt::format("A lineage named {} already exists for this account.", Quote(name)),
                     framework::AttributePath::Root().Attr("lineage_name"));
}

// Sends the create request and stores the answer. Failures up to and including the call return
// with the model as planned. Two known errors get their own summary, and others pass on the API's
// message.
Status Create(Op& op, lineageResourceModel& m) {
  hostlog::FromContext(op.ctx)->Debug("Cloud Certificates Lineage Resource Create");
  TIVRAK_ASSIGN_OR_RETURN(api::CreateLineageRequest req, planToCreateRequest(op, m));
  auto created = op.Client(api::Client)->CreateLineage(op.ctx, std::move(req));
  if (!created.ok()) {
    if (Is(created.error(), api::ErrLineageAccountNotAllowed)) {
      return op.AddError("Account Not Allowed", "This account is not permitted to use Certificate Lineage.");
    }
    if (Is(created.error(), api::ErrLineageNameConflict))
      return NameConflict(op, m.lineage_name.ValueString());
    return op.AddError("Failed to create lineage", created.error().Message());
  }
  if (created->ValidationResults) {
    // Taken by reference, because the added sentence has to land in the response itself:
    // addValidationWarnings reads the same list afterwards.
    for (api::ValidationResultItem& w : created->ValidationResults->Warnings) {
      if (w.Type == kActivationWarning) {
        w.Detail +=
            " This is expected for every newly created lineage - "
            "if your configuration also activates it (e.g. via tivrak_cloudcertificates_activation) "
            "and that succeeds, you can safely ignore this warning.";
      }
    }
  }
  // Runs before the mapping, so the platform's warnings are reported even if the mapping then
  // fails.
  addValidationWarnings(op, created->ValidationResults);
  return mapLineageToResourceModel(op, *created, m);
}

// Refreshes the state from the platform. The lineage ID is the only input it takes from the model,
// which is why it also works straight after an import.
Status Read(Op& op, lineageResourceModel& m) {
  hostlog::FromContext(op.ctx)->Debug("Cloud Certificates Lineage Resource Read");
  const int64_t id = m.lineage_id.ValueInt64();
  auto got = op.Client(api::Client)->GetLineage(op.ctx, {id, allExpandGenerations});
  if (!got.ok()) {
    // A lineage that is gone is no failure: it leaves the state with a warning, and the next plan
    // can offer to create it again. Other errors end the read and do not remove it.
    if (Is(got.error(), api::ErrLineageNotFound)) {
      return op.RemoveWithWarning("Lineage Not Found",
                                  fmt::format("Removing lineage {} from state; it no longer exists.", id));
    }
    return op.AddError("Failed to read lineage", got.error().Message());
  }
  addValidationWarnings(op, got->ValidationResults);
  return mapLineageToResourceModel(op, *got, m);
}

// Renames the lineage, then fetches it again for the generation detail. Only the name is sent,
// because a change to any other configured attribute is planned as a replacement and does not
// arrive here.
Status Update(Op& op, lineageResourceModel& m, const lineageResourceModel& prior) {
  hostlog::FromContext(op.ctx)->Debug("Cloud Certificates Lineage Resource Update");
  // The ID comes from the prior state, which describes the lineage that exists.
  const int64_t id = prior.lineage_id.ValueInt64();
  const std::string name = m.lineage_name.ValueString();
  auto client = op.Client(api::Client);
  // Ties the request members to their sources: the name comes from the configuration, while the ID
  // and the list of generations are supplied by this code.
  Rehearsal::Wrote(op.ctx, "lineage_name", "LineageName");
  Rehearsal::Filled(op.ctx, "LineageID", "the lineage's ID in state");
  Rehearsal::Filled(op.ctx, "ExpandGenerations.*", "every generation the state shows", "GetLineage");
  auto renamed = client->RenameLineage(op.ctx, {id, name});
  if (!renamed.ok()) {
    // Unlike in Read, a missing lineage is an error here, since the requested rename could not be
    // carried out.
    if (Is(renamed.error(), api::ErrLineageNotFound)) {
      return op.AddError("Lineage Not Found", fmt::format("No certificate lineage found with ID {}", id));
    }
    if (Is(renamed.error(), api::ErrLineageNameConflict)) return NameConflict(op, name);
    return op.AddError("Failed to rename lineage", renamed.error().Message());
  }
  auto got = client->GetLineage(op.ctx, {id, allExpandGenerations});
  if (!got.ok()) {
    // The rename has already taken effect, so a failed refresh is a warning. An error would report
    // the apply as failed although the new name is in place.
    op.AddWarning(
        "Lineage Renamed, But Refresh Failed",
        fmt::format("Lineage {} was renamed successfully, but re-fetching generation detail failed: {}. Run "
                    "terraform plan/apply again to refresh it.",
                    id, got.error().Message()));
    // The mapping has to come first, because the prior pointers are then written over whatever it
    // left in the model. They are planned with KeepState, so the prior values are also the ones
    // the plan promised.
    TIVRAK_RETURN_IF_ERROR(mapLineageToResourceModel(op, *renamed, m));
    m.head = prior.head;
    m.current_production = prior.current_production;
    m.previous_production = prior.previous_production;
    m.current_staging = prior.current_staging;
    m.signing_target = prior.signing_target;
    return Ok();
  }
  addValidationWarnings(op, got->ValidationResults);
  return mapLineageToResourceModel(op, *got, m);
}

// The API has no deactivation, so no type here makes one: what the user does instead, on the page
// and in the refusal.
constexpr std::string_view kNoDeactivation =
    "No type of this provider deactivates a lineage's certificate: the certificate API has no deactivation, "
    "and a destroy of `tivrak_cloudcertificates_activation` makes no call. Deactivate it outside Terraform "
    "first; or, to keep the lineage and stop managing it, take it out of the configuration with a `removed` "
    "block that does not destroy it (`removed { from = tivrak_cloudcertificates_lineage.<name> lifecycle { "
    "destroy = false } }`, Terraform 1.7 and later), or out of the state with `terraform state rm`.";

// Deletes the lineage and treats one that is already gone as deleted, so a repeated destroy
// succeeds.
Status Delete(Op& op, const lineageResourceModel& m) {
  hostlog::FromContext(op.ctx)->Debug("Cloud Certificates Lineage Resource Delete");
  const int64_t id = m.lineage_id.ValueInt64();
  Status st = op.Client(api::Client)->DeleteLineage(op.ctx, {id});
  if (st.ok() || Is(st.error(), api::ErrLineageNotFound)) return Ok();
  // The explanation contains literal braces from its `removed` example. It is passed as an
  // argument because fmt would read those braces as placeholders inside the format string.
  if (Is(st.error(), api::ErrLineageHasActiveProduction)) {
    return op.AddError(
        "Lineage Has Active Production",
        fmt::format("Lineage {} has an active production certificate. Deactivate before deleting. {}", id,
                    kNoDeactivation));
  }
  // The same refusal for the staging network, under its own summary so the user can see which
  // network holds the certificate.
  if (Is(st.error(), api::ErrLineageHasActiveStaging)) {
    return op.AddError(
        "Lineage Has Active Staging",
        fmt::format("Lineage {} has an active staging certificate. Deactivate before deleting. {}", id,
                    kNoDeactivation));
  }
  return op.AddError("Failed to delete lineage", st.error().Message());
}

// Accepts the numeric lineage ID alone, for example "12345", and stores it; Read fills in the
// other attributes. Text that is no number and values below 1 are refused by the checks in
// ImportedID.
Status Import(Op& op, std::string_view id, lineageResourceModel& m) {
  hostlog::FromContext(op.ctx)->Debug("Importing Cloud Certificates Lineage Resource");
  // Built on the first import and reused by later ones.
  static const importid::Format kID =
      importid::Format(",", {ImportedID("lineage_id")}).Listed("lineageID", "Incorrect import ID");
  Result<importid::Parts> parts = kID.Parse(id);
  if (!parts.ok()) return importid::Report(op, parts.error());
  m.lineage_id = Int64::Known(parts->Int(0));
  return Ok();
}

// The two narrower geographic classes need the enhanced network.
tfplugin::value::Rules LineageRules() {
  using tfplugin::value::When;
  // A name is free or taken as the apply leaves the other lineages: another one renamed in the
  // same apply may free it, so only the platform's answer to the create or rename decides.
  return {tfplugin::value::Rule::Asks(
              "`lineage_name` is one no other lineage of the account has when the lineage "
              "is written: the platform refuses a create or a rename that sends a name in "
              "use, so nothing changes, and a rename to a name another lineage gives up in "
              "the same apply goes through once that one is renamed (with `depends_on` on "
              "it).")
              .Says("Lineage Name Conflict")
              .About({"lineage_name"})
              .At(tfplugin::value::RuleStep::kApply),
          tfplugin::value::Rule::RefusedWhen("geo_class", {"CONTIGUOUS_US", "RESERVED_GLOBAL"},
                                             When::IsNot("secure_network", {"ENHANCED_TLS"}))
              .Says([](const tfplugin::value::RuleView& v) {
                // Runs when a narrower class meets another network. CONTIGUOUS_US with
                // STANDARD_TLS is refused with a message that names CONTIGUOUS_US and asks for
                // ENHANCED_TLS. An unset geo_class matches neither listed value.
                return std::pair{std::string("Invalid Geo Class"),
                                 fmt::format("geo_class {} is only valid when secure_network is {}.",
                                             Quote(v.At("geo_class").text), Quote("ENHANCED_TLS"))};
              })};
}

}  // namespace

// Ties the model, its schema rows, the five operations and the rules into one resource. The
// description of destroy reuses kNoDeactivation, so it gives the same advice as the errors in
// Delete. The designated initializers have to stay in the order in which the fields are declared,
// or the code does not compile.
framework::ResourceFactory NewLineageResource() {
  return typed::NewResource<lineageResourceModel>(
      {.type_name = "tivrak_cloudcertificates_lineage",
       .name = "Lineage",
       .identity = {"lineage_id"},
       .schema =
           typed::RowsSchema<lineageResourceModel>("Manages the lifecycle of a Dwelmor certificate lineage."),
       .create = Create,
       .read = Read,
       .update = Update,
       .delete_ = Delete,
       .destroys = tfplugin::value::Destroys::Deletes("the lineage")
                       .RefusedWhile("a certificate of it is active on the staging or production network")
                       .Also(std::string(kNoDeactivation)),
       .import = Import,
       .rules = LineageRules()});
}

}  // namespace tivrak::provider::products::cloudcertificates
