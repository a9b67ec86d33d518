// The two enrollment resources on one base: tivrak_harlo_dv_enrollment (a SAN certificate that
// Let's Encrypt issues after domain validation, whose pending challenges the state shows) and
// tivrak_harlo_third_party_enrollment (a certificate an outside authority signs), which extends
// the base with auto_approve_warnings, change_management and exclude_sans. Create and update
// wait until the pending change has passed verification; delete waits until the enrollment is
// gone.
#include <fmt/format.h>

#include <chrono>
#include <utility>

#include "apiclient/harlo/harlo.h"
#include "apiclient/log/log.h"
#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/core/common/gone/gone.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/importid/importid.h"
#include "provider/core/meta/meta.h"
#include "provider/core/schemamap/resource.h"
#include "provider/core/timeouts/timeouts.h"
#include "provider/products/harlo/harlo.h"
#include "provider/products/harlo/shared.h"

namespace tivrak::provider::products::harlo {

namespace api = apiclient::harlo;
namespace sdk = tfplugin::sdk;
namespace tf = common::tf;
using sdk::Val;

namespace {

// The DV challenges' local settings: a change of them alone opens no change on the platform.
constexpr std::string_view kTimeouts = "timeouts", kDeletionWarnings = "acknowledge_deletion_warnings";

// What sets the two kinds apart.
struct Kind {
  std::string name;             // "HARLO DV Enrollment": log names and the vanished warning
  std::string validation_type;  // the only one import accepts
  // Selects the branch wherever the two kinds differ below: the constants and extra members of the
  // request body, whether auto_approve_warnings is read, what a read stores after the shared
  // attributes, and which defaults an import writes.
  bool third_party = false;
  // Not owned: it points at the function-local static that DVRows or ThirdPartyRows returns, which
  // lives until the program ends. A table built on the stack would dangle, because the resource's
  // callbacks keep the Kind long after the factory has returned.
  const schemamap::Attrs* rows = nullptr;
  // The attributes whose change sends the enrollment again.
  std::vector<std::string> sent;
};

// "resourceHARLODVEnrollmentImport": the name a step logs under.
std::string LogName(const Kind& k, std::string_view step) {
  // Works on a copy, because std::erase edits the string in place and the name with its spaces is
  // still needed as the resource's display name.
  std::string name = k.name;
  std::erase(name, ' ');
  return "resource" + name + std::string(step);
}

// Shared by both contact attributes. The parser sees just the set and not where it came from, so
// the key is put in front of its error here, giving for example "'tech_contact' - ..." and letting
// the user tell which of the two blocks is wrong. An error in reading the set itself goes back
// unchanged.
Result<api::Contact> Contact(std::string_view key, const sdk::Reader& d) {
  TIVRAK_ASSIGN_OR_RETURN(sdk::Set set, tf::GetSetValue(key, d));
  Result<api::Contact> c = GetContactInfo(set);
  if (!c.ok()) return Error::New(fmt::format("'{}' - {}", key, c.error().Message()));
  return c;
}

// The body both kinds send; `create` is stricter about the signature algorithm of a DV
// enrollment, as the service refuses one without it.
Result<api::EnrollmentRequestBody> Body(const Kind& k, sdk::ResourceData& d, bool create) {
  // Filled step by step, with a return at the first attribute that fails. Both callers finish this
  // before they call the service, so an error from here leaves nothing created or updated on the
  // platform.
  api::EnrollmentRequestBody b;
  if (k.third_party) {
    // One string serves all three members. Import compares the validation type the service reports
    // with the same "third-party" text in Kind::validation_type, so the two have to stay equal.
    b.CertificateType = b.RA = b.ValidationType = "third-party";
    b.EnableMultiStackedCertificates = true;
  } else {
    b.CertificateType = "san";
    b.ValidationType = "dv";
    b.RA = "lets-encrypt";
    // Building the body also writes state: the three constants are computed attributes of the DV
    // schema, with no configured value to take them from. They are stored before the request goes
    // out, and a later Read replaces them with what the service reports. The third-party schema
    // has no such rows, so its branch must not set them.
    TIVRAK_RETURN_IF_ERROR(schemamap::SetAttrs(d, {{"certificate_type", b.CertificateType},
                                                   {"validation_type", b.ValidationType},
                                                   {"registration_authority", b.RA}}));
  }
  TIVRAK_ASSIGN_OR_RETURN(b.AdminContact, Contact("admin_contact", d));
  TIVRAK_ASSIGN_OR_RETURN(b.TechContact, Contact("tech_contact", d));
  TIVRAK_ASSIGN_OR_RETURN(b.CertificateChainType, OptionalString("certificate_chain_type", d));
  TIVRAK_ASSIGN_OR_RETURN(b.CSR, GetCSR(d));
  TIVRAK_ASSIGN_OR_RETURN(b.NetworkConfiguration, GetNetworkConfig(d));
  // Only the create of a DV enrollment takes the strict getter. An update of one goes through the
  // optional getter, as a third-party enrollment does in both operations.
  if (!k.third_party && create) {
    TIVRAK_ASSIGN_OR_RETURN(b.SignatureAlgorithm, tf::GetStringValue("signature_algorithm", d));
  } else {
    TIVRAK_ASSIGN_OR_RETURN(b.SignatureAlgorithm, OptionalString("signature_algorithm", d));
  }
  TIVRAK_ASSIGN_OR_RETURN(b.Org, GetOrg(d));
  // These attributes exist only in the third-party schema, so reading them for a DV enrollment
  // would ask for keys it does not have. ThirdParty therefore stays unset in a DV body.
  if (k.third_party) {
    TIVRAK_ASSIGN_OR_RETURN(b.ChangeManagement, OptionalBool("change_management", d));
    TIVRAK_ASSIGN_OR_RETURN(bool exclude, OptionalBool("exclude_sans", d));
    b.ThirdParty = api::ThirdParty{exclude};
  }
  return b;
}

// What the wait for verification may approve without asking: one switch for the pre-verification
// warnings as a whole, and a list naming single warnings.
struct Acknowledging {
  bool acknowledge = false;
  std::vector<std::string> auto_approve;
};
// For a DV enrollment the list stays empty, since its schema has no auto_approve_warnings row to
// read.
Result<Acknowledging> AcknowledgingOf(const Kind& k, const sdk::Reader& d) {
  Acknowledging a;
  TIVRAK_ASSIGN_OR_RETURN(a.acknowledge, OptionalBool("acknowledge_pre_verification_warnings", d));
  if (k.third_party) {
    TIVRAK_ASSIGN_OR_RETURN(a.auto_approve, OptionalStrings("auto_approve_warnings", d));
  }
  return a;
}

// ---- steps ----

// What wrote each member of the enrollment's create and update (base/rehearsal.h).
void TieEnrollment(const Context& ctx) {
  // Attribute paths on the left, dotted members of the request on the right. A block attribute is
  // tied as a whole, and a nested one gets its own entry where its name differs from the member's:
  // csr.0.preferred_trust_chain, with 0 as the index of the single block, becomes
  // enrollment.csr.preferredTrustChain. common_name is a top-level attribute, yet it lands inside
  // the CSR.
  const std::pair<const char*, const char*> ties[] = {
      {"contract_id", "contractId"},
      {"admin_contact", "enrollment.adminContact"},
      {"tech_contact", "enrollment.techContact"},
      {"organization", "enrollment.org"},
      {"csr", "enrollment.csr"},
      {"common_name", "enrollment.csr.cn"},
      {"csr.0.preferred_trust_chain", "enrollment.csr.preferredTrustChain"},
      {"network_configuration", "enrollment.networkConfiguration"},
      {"network_configuration.0.ocsp_stapling", "enrollment.networkConfiguration.ocspStapling"},
  };
  for (const auto& [attribute, member] : ties) Rehearsal::Wrote(ctx, attribute, member);
  // These members come from no attribute the user writes, so they are recorded as filled by the
  // code, with the reason given as text. They match the constants that Body sets.
  for (const char* member : {"enrollment.certificateType", "enrollment.ra", "enrollment.validationType"})
    Rehearsal::Filled(ctx, member, "a constant of the enrollment's kind");
  Rehearsal::Filled(ctx, "enrollmentId", "the enrollment's ID, from the create or the state");
}

// The common last step of create and update. The acknowledgement settings are read from the
// resource data at this moment, so an update that changes nothing but them still waits with the
// new values.
Status Wait(const Kind& k, schemamap::Op& op, const Context& ctx, api::HARLO& client, int64_t id,
            Duration interval) {
  TIVRAK_ASSIGN_OR_RETURN(Acknowledging a, AcknowledgingOf(k, op.d));
  return WaitForVerification(ctx, op.log(), client, id, a.acknowledge, a.auto_approve, interval);
}

// The order matters: build and check the whole request, create the enrollment, store its ID, send
// the mutual authentication settings if there are some, then wait. Everything that can fail on
// configuration alone comes before the create call, while a failure after it leaves an enrollment
// that the state already knows by its ID.
Status Create(const Kind& k, Duration interval, schemamap::Op& op) {
  op.log().Debug("Creating enrollment");
  TieEnrollment(op.ctx);
  // The operation owns the logger, so the shared pointer gets a deleter that does nothing; the
  // default one would destroy a logger it does not own. For the same reason the context built from
  // it must not be kept after the operation has ended.
  auto log = std::shared_ptr<apiclient::log::Interface>(&op.log(), [](auto*) {});
  const Context ctx = LoggingContext(op.ctx, log);
  auto client = ClientOf(op.meta);
  api::CreateEnrollmentRequest req;
  // The cast picks the base part of the request, so the shared body is assigned in one go. The
  // members that belong to the create alone, such as the contract and the duplicate flag, are set
  // separately and are not touched by it.
  TIVRAK_ASSIGN_OR_RETURN(static_cast<api::EnrollmentRequestBody&>(req), Body(k, op.d, true));
  TIVRAK_ASSIGN_OR_RETURN(std::string contract, tf::GetStringValue("contract_id", op.d));
  TIVRAK_ASSIGN_OR_RETURN(req.AllowDuplicateCN, tf::GetBoolValue("allow_duplicate_common_name", op.d));
  // Client mutual authentication is set by an update of the new enrollment.
  std::optional<api::ClientMutualAuthentication> mutual =
      std::exchange(req.NetworkConfiguration->ClientMutualAuthentication, {});
  // The request takes the contract without its prefix: "ctr_C-123" loses its first four characters
  // and is sent as "C-123", while "C-123" goes out as it is. Only the local copy is cut, so the
  // attribute in the resource data keeps its value.
  req.ContractID = contract.starts_with("ctr_") ? contract.substr(4) : contract;
  TIVRAK_ASSIGN_OR_RETURN(api::CreateEnrollmentResponse made, client->CreateEnrollment(ctx, req));
  op.d.SetId(FormatInt(made.ID));  // from here on a failure keeps the enrollment in state
  if (mutual) {
    op.log().Debug("Updating ClientMutualAuthentication configuration");
    api::UpdateEnrollmentRequest up;
    // An update sends the complete body and not a difference, so it starts from everything the
    // create sent. The mutual authentication settings were moved out of that body before the
    // create and are put back on the next line.
    static_cast<api::EnrollmentRequestBody&>(up) = req;
    up.NetworkConfiguration->ClientMutualAuthentication = std::move(mutual);
    up.EnrollmentID = made.ID;
    // The create has just opened a change on the new enrollment, and this update has to be allowed
    // to replace it.
    up.AllowCancelPendingChanges = true;
    TIVRAK_RETURN_IF_ERROR(client->UpdateEnrollment(ctx, up));
  }
  return Wait(k, op, ctx, *client, made.ID, interval);
}

// Has two ways to the same wait. If an attribute listed in Kind::sent changed, the full body is
// sent first; otherwise nothing is sent and only the verification is waited for.
// EnrollmentResource wraps this function, so a change of timeouts or acknowledge_deletion_warnings
// alone does not get here.
Status Update(const Kind& k, Duration interval, schemamap::Op& op) {
  op.log().Debug("Updating enrollment");
  TieEnrollment(op.ctx);
  auto log = std::shared_ptr<apiclient::log::Interface>(&op.log(), [](auto*) {});
  const Context ctx = LoggingContext(op.ctx, log);
  auto client = ClientOf(op.meta);
  TIVRAK_ASSIGN_OR_RETURN(int64_t id, ParseInt(op.d.Id()));
  bool changed = false;
  // One changed key is enough. A new value of acknowledge_pre_verification_warnings alone leaves
  // this false, as the setting is not in the list: the wait below then runs again with the new
  // acknowledgement, and no new change is opened.
  for (const std::string& key : k.sent) changed = changed || op.d.HasChange(key);
  if (!changed) {
    op.log().Debug("Enrollment does not have to be updated. Verifying status.");
    return Wait(k, op, ctx, *client, id, interval);
  }
  api::UpdateEnrollmentRequest req;
  // Passing false selects the optional getter for the signature algorithm. The remaining
  // attributes are read exactly as for a create, the unchanged ones included, because the request
  // carries the whole enrollment.
  TIVRAK_ASSIGN_OR_RETURN(static_cast<api::EnrollmentRequestBody&>(req), Body(k, op.d, false));
  req.EnrollmentID = id;
  req.AllowCancelPendingChanges = true;
  TIVRAK_RETURN_IF_ERROR(client->UpdateEnrollment(ctx, req));
  return Wait(k, op, ctx, *client, id, interval);
}

Status Read(const Kind& k, schemamap::Op& op) {
  op.log().Debug("Reading enrollment");
  auto log = std::shared_ptr<apiclient::log::Interface>(&op.log(), [](auto*) {});
  const Context ctx = LoggingContext(op.ctx, log);
  auto client = ClientOf(op.meta);
  TIVRAK_ASSIGN_OR_RETURN(int64_t id, ParseInt(op.d.Id()));
  // The error is returned without new wording around it, so that ErrNotFound, which
  // EnrollmentResource lists under gone, can still be recognised. The pending change's own reads
  // further down are treated differently on purpose.
  TIVRAK_ASSIGN_OR_RETURN(api::Enrollment e, client->GetEnrollment(ctx, {id}));
  TIVRAK_ASSIGN_OR_RETURN(AttrMap attrs, ReadAttrs(e, op.d));
  // The third-party read ends in this branch: its schema has no challenge attributes, so the
  // pending change is not looked at. An enrollment that comes back without a ThirdParty member is
  // stored with exclude_sans false.
  if (k.third_party) {
    attrs["exclude_sans"] = e.ThirdParty && e.ThirdParty->ExcludeSANS;
    attrs["change_management"] = e.ChangeManagement;
    return op.Set(attrs);
  }
  attrs["certificate_type"] = e.CertificateType;
  attrs["validation_type"] = e.ValidationType;
  attrs["registration_authority"] = e.RA;
  // The attributes that come straight from the enrollment are set first. The two challenge sets
  // follow in a separate write, since their value depends on up to two more calls to the service.
  TIVRAK_RETURN_IF_ERROR(op.Set(attrs));

  // Once no change waits for challenges (the validation is done), the stored ones stay: what is
  // made from them (their DNS records) plans nothing then. A write that planned them unknown (a
  // create, or an update of more than the local settings) stores none.
  const auto done = [&]() -> Status {
    // On a plain refresh Writing is false, so this is false and stored challenges can stay. During
    // a create, or an update that changed sans for example, it is true. The exception list has to
    // match the one given to UnknownOnUpdate in DVRows, or the read could keep old challenges
    // where the plan announced new ones.
    const bool planned_unknown =
        op.d.Writing() && (op.d.IsNewResource() || op.d.HasChangesExcept({kTimeouts, kDeletionWarnings}));
    // Both sets must be present for the stored ones to stay; an empty set counts as present. If
    // either is null, both are written as empty sets below.
    if (!planned_unknown && !op.d.Get("http_challenges").IsNil() && !op.d.Get("dns_challenges").IsNil()) {
      return Ok();
    }
    return op.Set({{"http_challenges", Val(std::vector<Val>{})}, {"dns_challenges", Val(std::vector<Val>{})}});
  };
  Result<int64_t> change_id = GetChangeIDFromPendingChanges(e.PendingChanges);
  if (!change_id.ok()) {
    // Having no pending change is an ordinary outcome that the helper reports as an error value,
    // so it is picked out here and leads to the stored challenges. Another error fails the read.
    if (!Is(change_id.error(), ErrNoPendingChanges)) return change_id.error();
    op.log().Debug("No pending changes found on the enrollment");
    return done();
  }
  // The enrollment lists the change as pending: a read of it failing, a 404 too, is no enrollment
  // gone (which would plan a second one).
  const auto listed = [&](std::string what, const Error& e) {
    return common::gone::ListedUnread(fmt::format("{} of enrollment {}", what, id), e);
  };
  Result<api::Change> change = client->GetChangeStatus(ctx, {id, *change_id});
  if (!change.ok()) return listed(fmt::format("change {}", *change_id), change.error());
  // Emptiness is tested first because front() on an empty vector is undefined behaviour. Only the
  // first allowed input decides: a change that waits for something other than the challenges, or
  // for nothing at all, is handled like one whose validation is done.
  if (change->AllowedInput.empty() || change->AllowedInput.front().Type != "lets-encrypt-challenges")
    return done();
  Result<api::DVArray> dv = client->GetChangeLetsEncryptChallenges(ctx, {id, *change_id});
  if (!dv.ok()) return listed(fmt::format("the challenges of change {}", *change_id), dv.error());
  Challenges c = SplitChallenges(*dv);
  // Both sets are replaced as a whole and together, so challenges of an earlier change do not
  // remain next to those of the current one.
  return op.Set({{"http_challenges", Val(c.http)}, {"dns_challenges", Val(c.dns)}});
}

const importid::Format& EnrollmentImportID() {
  // Built once on first use. The ID "12345,C-1" splits into the number 12345 and the text "C-1".
  // "abc,C-1" is rejected because its first part is no number, "12345," because a part is empty,
  // and "12345" because the contract is absent.
  static const importid::Format kID =
      importid::Format(",", {importid::Part("enrollmentID")
                                 .Int()
                                 .Say({"enrollment ID must be a number: {error}"})
                                 .Attribute("id", "ENROLLMENT_ID"),
                             importid::Part("contractID").Attribute("contract_id")})
          .NoneEmpty({"enrollment and contract IDs must have non empty values"})
          .WrongCount({"import id has to be a comma separated list of enrollment id and contract id"});
  return kID;
}

// Writes to the resource data only after the ID has been parsed, the enrollment fetched and its
// kind checked, so a refused import leaves the data as it was. The read that follows fills in the
// remaining attributes.
Status Import(const Kind& k, const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  auto log = meta::Must(meta)->Log({"HARLO", LogName(k, "Import")});
  log->Debug("Importing enrollment");
  TIVRAK_ASSIGN_OR_RETURN(importid::Parts id_parts, EnrollmentImportID().Parse(d.Id()));
  const std::vector<std::string>& parts = id_parts.Texts();
  const int64_t id = id_parts.Int(0);
  Result<api::Enrollment> e = ClientOf(meta)->GetEnrollment(LoggingContext(ctx, log), {id});
  if (!e.ok()) return Error::New(fmt::format("unable to fetch enrollment: {}", e.error().Message()));
  // Both resources use the same ID format and the same service call, so the ID alone cannot show
  // which kind it belongs to. Without this check a third-party enrollment could be imported as a
  // DV one and then be updated with the wrong constants.
  if (e->ValidationType != k.validation_type) {
    return Error::New(fmt::format("unable to import: wrong validation type: expected '{}', got '{}'",
                                  k.validation_type, e->ValidationType));
  }
  // The three flags steer the provider and have no counterpart in the fetched enrollment, so their
  // schema defaults are stored, and a configuration that leaves them out plans no change. The
  // contract is taken as typed in the import ID; the fetch uses just the number.
  AttrMap attrs{{"allow_duplicate_common_name", false},
                {"acknowledge_pre_verification_warnings", false},
                {"acknowledge_deletion_warnings", false},
                {"contract_id", parts[1]}};
  if (k.third_party) {
    attrs["auto_approve_warnings"] = Val(std::vector<Val>{});
  } else {
    // The read that follows keeps a stored null for an empty set: without a pending change it
    // writes none, which every other read stores as empty.
    attrs["http_challenges"] = attrs["dns_challenges"] = Val(std::vector<Val>{});
  }
  TIVRAK_RETURN_IF_ERROR(schemamap::SetAttrs(d, attrs));
  // Replaces the two-part import ID with the number alone. Read and Update pass the ID to
  // ParseInt, which could not take "12345,C-1".
  d.SetId(parts[0]);
  return Ok();
}

// ---- plan ----

// ---- schema ----

sdk::Schema OneBlock(const sdk::Resource& block, std::string description) {
  // A minimum and a maximum of one together ask for exactly one block, so the code that reads it
  // need not deal with several.
  return sdk::SetOf(block).Required().MinItems(1).MaxItems(1).Description(std::move(description));
}

// Returns a plain vector, so that each kind can append its own rows before turning it into Attrs.
// The flag changes nothing but the description of csr. The rows marked ForceNew lead to a new
// enrollment when changed, which is why common_name and contract_id, among others, are absent from
// kSent.
std::vector<schemamap::Attr> CommonRows(bool third_party) {
  using schemamap::Attr;
  std::vector<Attr> rows{
      Attr("common_name", tf::RequiredText("Common name used for enrollment").ForceNew()),
      Attr("allow_duplicate_common_name", sdk::Bool().Optional().Default(false).Description(
                                              "Allow to duplicate common name. Default is false")),
      Attr("sans", sdk::SetOf(sdk::String()).Optional().Description("List of SANs")),
      Attr("secure_network", tf::RequiredText("Type of TLS deployment network").ForceNew()),
      Attr("sni_only", sdk::Bool().Required().ForceNew().Description(
                           "Whether Server Name Indication is used for enrollment")),
      Attr("acknowledge_deletion_warnings",
           sdk::Bool().Optional().Default(false).Description(
               "Whether to acknowledge warnings during enrollment deletion. Default is false.")),
      Attr("acknowledge_pre_verification_warnings",
           sdk::Bool().Optional().Default(false).Description(
               "Whether acknowledge warnings before certificate verification. Default is false")),
      Attr("admin_contact",
           OneBlock(ContactBlock(),
                    "Contact information for the certificate administrator to use at organization")),
      Attr("certificate_chain_type", sdk::String().Optional().Default("default").Description(
                                         "Certificate trust chain type. Default is 'default'")),
      Attr("csr",
           OneBlock(CSRBlock(), third_party ? "Data used for generation of Certificate Signing Request"
                                            : "Certificate Signing Request generated during enrollment "
                                              "creation")),
      Attr("network_configuration",
           sdk::ListOf(NetworkConfigurationBlock())
               .Optional()
               .Computed()
               .MaxItems(1)
               .Description("Settings containing network information and TLS metadata used by HARLO")),
      Attr("tech_contact", OneBlock(ContactBlock(), "Contact information for an administrator at Tivrak")),
      Attr("organization", OneBlock(OrganizationBlock(), "Organization information")),
      Attr("contract_id", tf::RequiredText("Contract ID for which enrollment is retrieved")
                              .ForceNew()
                              .Stored(tf::AsWritten("ctr_"))),
  };
  return rows;
}

// A stored value the service left empty hides any configured one on an existing enrollment.
bool SuppressSignatureAlgorithm(std::string_view, std::string_view old_value, std::string_view new_value,
                                const sdk::ResourceData& d) {
  // With an ID set and nothing stored, a configured "SHA-256" is hidden. On a new resource the ID
  // is empty, so the same value goes on to the comparison, differs from the empty old one and is
  // planned. A stored "SHA-1" against "SHA-256" is planned as a change too.
  if (old_value.empty() && !d.Id().empty()) return true;
  return old_value == new_value;
}

const schemamap::Attrs& DVRows() {
  // The lambda runs once, on the first call, and the table then stays at one address. The Kind
  // holds a pointer to it, so it must remain static.
  static const schemamap::Attrs rows = [] {
    using schemamap::Attr;
    std::vector<Attr> r = CommonRows(false);
    // An update opens a new change with new tokens, and the platform leaves out the names it has
    // validated already: what the update's read finds is known only then.
    auto challenges = [](std::string d) {
      // The challenges are planned unknown on an update unless only the two local settings
      // changed. The same two keys make the wrapped update in EnrollmentResource return early and
      // make Read keep the stored sets; the three uses have to agree, or a plan would announce
      // values that the apply does not produce.
      return sdk::SetOf(ChallengeBlock())
          .Computed()
          .Hash(HashFromChallengesMap)
          .UnknownOnUpdate({std::string(kTimeouts), std::string(kDeletionWarnings)})
          .Description(std::move(d));
    };
    // Required here but optional for a third-party enrollment, which is why this row is not in
    // CommonRows. It goes with the strict getter Body uses when it creates a DV enrollment.
    r.push_back(Attr("signature_algorithm", tf::RequiredText("The SHA function. Changing this value may require "
                                                             "running terraform destroy, terraform apply")));
    r.push_back(Attr("certificate_type",
                     sdk::String().Computed().Description(
                         "The kind of certificate: always `san` for a domain-validated enrollment")));
    r.push_back(Attr("validation_type", sdk::String().Computed().Description(
                                            "The kind of validation: always `dv` for this resource")));
    r.push_back(
        Attr("registration_authority", sdk::String().Computed().Description(
                                           "The registration authority or certificate authority (CA) used to "
                                           "obtain a certificate")));
    r.push_back(Attr("dns_challenges", challenges("DNS challenge information")));
    r.push_back(Attr("http_challenges", challenges("HTTP challenge information")));
    r.push_back(
        Attr("timeouts", timeouts::Block("How long the enrollment's operations may take before they fail")));
    return schemamap::Attrs(std::move(r));
  }();
  return rows;
}

const schemamap::Attrs& ThirdPartyRows() {
  static const schemamap::Attrs rows = [] {
    using schemamap::Attr;
    std::vector<Attr> r = CommonRows(true);
    // Optional, and compared through the suppressor: when the service reports no algorithm for an
    // existing enrollment, a configured one would otherwise show up as a change in every plan.
    r.push_back(
        Attr("signature_algorithm", sdk::String()
                                        .Optional()
                                        .DiffSuppress(SuppressSignatureAlgorithm)
                                        .Description("The SHA function. Changing this value may require "
                                                     "running terraform destroy, terraform apply")));
    r.push_back(Attr(
        "auto_approve_warnings",
        sdk::SetOf(sdk::String()).Optional().Description("List of warnings to be automatically approved")));
    r.push_back(
        Attr("change_management", sdk::Bool().Optional().Description(
                                      "When set to false, the certificate will be deployed to both staging "
                                      "and production networks")));
    r.push_back(Attr("exclude_sans",
                     sdk::Bool().Optional().Description("When true, SANs are excluded from the CSR")));
    r.push_back(Attr("timeouts", timeouts::Block("Enables to set timeout for processing")));
    return schemamap::Attrs(std::move(r));
  }();
  return rows;
}

// The two durations do not limit an operation: change_status is handed to the wait after create
// and update, and get_enrollment to the delete. They are parameters, so the caller decides on
// them.
sdk::Resource EnrollmentResource(Kind k, Duration change_status, Duration get_enrollment) {
  // The callbacks below outlive this call and all need the Kind, so they share one constant copy
  // instead of referring to the parameter, which is gone once the function returns.
  auto kind = std::make_shared<const Kind>(std::move(k));
  sdk::Resource r = schemamap::NewResource(
      {.log_key = "HARLO",
       .name = kind->name,
       .gone = {api::ErrNotFound},
       .import_id = EnrollmentImportID().ImportID(),
       .attrs = kind->rows,
       .create = [kind, change_status](schemamap::Op& op) { return Create(*kind, change_status, op); },
       .read = [kind](schemamap::Op& op) { return Read(*kind, op); },
       .update = [kind, change_status](schemamap::Op& op) { return Update(*kind, change_status, op); },
       .delete_ = [get_enrollment](schemamap::Op& op) { return EnrollmentDelete(op, get_enrollment); },
       .destroys = tfplugin::value::Destroys::Deletes("the enrollment with its certificate, cancelling any "
                                                      "pending change, and waits until it no longer reads")
                       .RefusedWhile("the deletion stops on warnings and `acknowledge_deletion_warnings` is not "
                                     "`true`: the deletion change is then cancelled")});
  // A change of local settings alone sends nothing, not even the read after an update.
  r.update = [full = r.update, kind](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
    if (!d.HasChangesExcept({kTimeouts, kDeletionWarnings})) {
      meta::Must(meta)
          ->Log({"HARLO", LogName(*kind, "Update")})
          ->Debug("Only local settings were updated, skipping");
      return sdk::Diagnostics{};
    }
    // Reached when something other than the two local settings changed. The generated function
    // runs Update and then the read that refreshes the state.
    return full(ctx, d, meta);
  };
  r.importer = sdk::Importer{[kind](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
    return Import(*kind, ctx, d, meta);
  }};
  r.customize_diff = sdk::CustomizeDiffSequence({SetDefaultEnableForAllSANs, UpdateDNSNamesForAllSANs});
  r.rules = NetworkRules();
  // What only steers the plug-in's own steps: the platform never holds it.
  r.stated = {
      tfplugin::value::Stated::NeverSent("allow_duplicate_common_name", "Sent only with the enrollment's create"),
      tfplugin::value::Stated::NeverSent(
          "acknowledge_deletion_warnings",
          "Read only by the plug-in, which acknowledges the warnings of the enrollment's deletion"),
      tfplugin::value::Stated::NeverSent(
          "acknowledge_pre_verification_warnings",
          "Read only by the plug-in, which acknowledges the warnings the platform gives before the certificate is "
          "verified"),
      // An import stores their defaults, which the configuration Terraform generates writes.
      tfplugin::value::Stated::StoredByImport("allow_duplicate_common_name"),
      tfplugin::value::Stated::StoredByImport("acknowledge_deletion_warnings"),
      tfplugin::value::Stated::StoredByImport("acknowledge_pre_verification_warnings"),
  };
  // The fallback for an operation whose own timeout is not configured.
  r.timeouts = sdk::ResourceTimeout{.default_ = std::chrono::hours(1)};
  // States before version 1 hold the toolkit's single timeouts block.
  r.schema_version = 1;
  // Takes a version 0 state to version 1. Raising schema_version again needs a further entry here,
  // so that states of each older version still have a way up.
  r.state_upgraders = {{.version = 0, .upgrade = timeouts::MigrateToExplicit()}};
  return r;
}

// What an update that sends the enrollment again does, on the page of each kind, and what follows.
std::string OpensANewChange(const std::string& changed, const std::string& then) {
  // The first argument is placed inside the parentheses as a list of attributes. The second
  // continues the sentence after the comma, so it has to start in lower case and bring its own
  // full stop.
  return "An update that sends the enrollment again (a change of " + changed +
         ") cancels its pending change and opens a new one, " + then;
}

// The attributes both kinds put in the body and can change in place. An attribute newly added to
// Body belongs here too: without it, a change of that attribute alone would reach Update, count as
// unchanged and not be sent.
const std::vector<std::string> kSent = {
    "sans", "admin_contact",         "tech_contact",        "certificate_chain_type",
    "csr",  "network_configuration", "signature_algorithm", "organization"};

}  // namespace

sdk::Resource DVEnrollmentResource(Duration change_status, Duration get_enrollment) {
  // third_party is left at its default of false. The validation type must equal what the service
  // reports for such an enrollment, since import compares the two.
  sdk::Resource r = EnrollmentResource(
      {.name = "HARLO DV Enrollment", .validation_type = "dv", .rows = &DVRows(), .sent = kSent},
      change_status, get_enrollment);
  r.description =
      "Manages a certificate enrollment whose SAN certificate is validated by domain validation and issued by "
      "Let's Encrypt, and waits until its pending change has passed verification.";
  // The change an update opens waits for its domains like the first one; the validation made
  // for the first does not run again by itself.
  r.stated.push_back(tfplugin::value::Stated::Text(
      "",
      OpensANewChange(
          "`sans`, a contact, `csr`, `network_configuration`, `organization`, `signature_algorithm` or "
          "`certificate_chain_type`",
          "and ends, as a create does, once the platform has verified it: the new change then waits until "
          "its domains are validated, with the challenges it gives (`dns_challenges`, `http_challenges`), "
          "and only then is the certificate issued. A `tivrak_harlo_dv_validation` made for an earlier "
          "change does not run again by itself: name the enrollment in its `lifecycle { "
          "replace_triggered_by = [tivrak_harlo_dv_enrollment.<name>] }`, so the same apply validates the "
          "new change (a validation that finds no pending change completes at once).")));
  // The same note is attached to both sets, because Read stores and keeps them together.
  for (const char* key : {"dns_challenges", "http_challenges"}) {
    r.stated.push_back(tfplugin::value::Stated::Text(
        key, "The challenges of the latest change that asked for them: they stay once the validation is "
             "done, so what is made from them (their DNS records, their files) plans nothing then, until a "
             "change asks for new ones."));
  }
  return r;
}

sdk::Resource ThirdPartyEnrollmentResource(Duration change_status, Duration get_enrollment) {
  // Extends a copy, because the DV resource uses the shared list as it is and has neither of these
  // two attributes in its schema. The eight common keys become ten.
  std::vector<std::string> sent = kSent;
  // change_management travels in the body too: a change of it alone is sent as well.
  sent.insert(sent.end(), {"exclude_sans", "change_management"});
  sdk::Resource r = EnrollmentResource({.name = "HARLO Third Party Enrollment",
                                        .validation_type = "third-party",
                                        .third_party = true,
                                        .rows = &ThirdPartyRows(),
                                        .sent = std::move(sent)},
                                       change_status, get_enrollment);
  r.description =
      "Manages a certificate enrollment whose certificate a certificate authority outside the platform signs, "
      "and waits until its pending change has passed verification.";
  // Placed at the apply step because the warnings come from the platform once the change exists; a
  // plan has nothing yet to compare the list with.
  r.rules.push_back(
      tfplugin::value::Rule::Asks("Each warning the platform raises on the enrollment's change is "
                                  "one `auto_approve_warnings` approves.")
          .Says("warnings cannot be approved")
          .About({"auto_approve_warnings"})
          .At(tfplugin::value::RuleStep::kApply));
  r.stated.push_back(tfplugin::value::Stated::NeverSent(
      "auto_approve_warnings",
      "Read only by the plug-in, which approves the warnings it lists while a change waits for review"));
  // The new change waits for certificates like the first one; the upload made for that one plans
  // them again only once a refresh has seen the change.
  r.stated.push_back(tfplugin::value::Stated::Text(
      "",
      OpensANewChange(
          "`sans`, a contact, `csr`, `network_configuration`, `organization`, `signature_algorithm`, "
          "`certificate_chain_type`, `exclude_sans` or `change_management`",
          "which waits for the certificates again: the enrollment's `tivrak_harlo_upload_certificate` plans "
          "their upload from the next plan on. To upload them in the same apply, name the enrollment in "
          "the upload's `lifecycle { replace_triggered_by = [tivrak_harlo_third_party_enrollment.<name>] }` "
          "(an upload that finds no pending change, and the last upload holding its certificates, "
          "completes at once).")));
  // The comparison keeps what the service left empty (SuppressSignatureAlgorithm).
  r.stated.push_back(tfplugin::value::Stated::Unplanned(
      "signature_algorithm", "Where the service holds no algorithm for an existing enrollment, a configured one "
                             "plans no change, and the state keeps none."));
  return r;
}

}  // namespace tivrak::provider::products::harlo
