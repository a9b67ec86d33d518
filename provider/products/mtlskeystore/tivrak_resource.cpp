// tivrak_mtlskeystore_client_certificate_tivrak: a client certificate whose versions the
// platform's own CA signs; revoking the current version rotates the certificate.
#include <fmt/format.h>

#include <algorithm>

#include "provider/core/planmodifiers/planmodifiers.h"
#include "provider/products/mtlskeystore/internal.h"
#include "provider/products/mtlskeystore/mtlskeystore.h"
#include "tfplugin/framework/planmodifiers.h"
#include "tfplugin/framework/validators.h"
#include "tfplugin/hostlog/hostlog.h"

namespace tivrak::provider::products::mtlskeystore {

namespace {

namespace framework = tfplugin::framework;
namespace hostlog = tfplugin::hostlog;
namespace value = tfplugin::value;
using framework::Int64;
using framework::Nested;
using framework::String;
using typed::Op;
using V = api::ClientCertificateVersion;

// ---- rules ----

using cert::ContractRules;
using cert::EmailsRules;
using cert::NameRules;
using cert::NetworkRules;

// Takes the attribute by value and hands back the moved one, so `With` can chain it into a row.
// The validator limits what may be written; the modifier guards the change from state to plan.
framework::Attribute GeographyRules(framework::Attribute a) {
  return std::move(a)
      .Validators({framework::StringOneOf({"CHINA_AND_CORE", "RUSSIA_AND_CORE", "CORE"})})
      .PlanModifiers({planmodifiers::PreventStringUpdate()});
}
// Zero passes the validator and a negative ID is refused. The platform does not return the group,
// so the stored number is the one configured or given to the import.
framework::Attribute GroupRules(framework::Attribute a) {
  return std::move(a)
      .Validators({framework::Int64AtLeast(0)})
      .PlanModifiers({planmodifiers::PreventInt64Update()});
}
// The row using this is also computed and keeps its state: leaving the attribute out plans the
// stored algorithm, which the modifier sees as no change.
framework::Attribute KeyAlgorithmRules(framework::Attribute a) {
  return std::move(a)
      .Validators({framework::StringOneOf({"RSA", "ECDSA"})})
      .PlanModifiers({planmodifiers::PreventStringUpdate()});
}
// Adds only the modifier and no validator, so a caller such as SubjectRules brings its own value
// checks.
framework::Attribute NoUpdate(framework::Attribute a) {
  return std::move(a).PlanModifiers({planmodifiers::PreventStringUpdate()});
}

// Set by an import, which cannot read the CA the certificate was signed with; the first update
// after it stores the configured one and clears it.
constexpr const char* kCAUnread = "preferred_ca_unread";

// A preferred CA cannot change, but one the state lacks because an import could not read it is no
// change: the update after the import stores it and sends nothing.
class ImportedCAModifier final : public framework::PlanModifier {
 public:
  // The wrapped modifier's description is used as it stands, so the exception for imports does not
  // show in it.
  std::string Description() const override { return inner_->Description(); }
  // Runs while planning. Returning without touching the response accepts the planned value;
  // handing on to the wrapped modifier applies the usual refusal of a change.
  void Modify(const Context& ctx, const framework::PlanModifierRequest& req,
              framework::PlanModifierResponse* resp) const override {
    // All three conditions are needed. A null state value alone also describes a certificate
    // created without a preferred CA, and adding one there is a real change that must reach the
    // wrapped modifier. Only the mark that Import leaves in private state tells the two cases
    // apart.
    if (req.state_value.IsNull() && req.private_state && req.private_state->GetKey(kCAUnread)) return;
    inner_->Modify(ctx, req, resp);
  }
  // Forwarded so that the attribute still states a rule; the wrapper adds none of its own for the
  // import case.
  std::optional<value::Rule> StatedRule(const std::string& path) const override {
    return inner_->StatedRule(path);
  }

 private:
  // Holds the real check, so the import exception stays a thin layer in front of it. It is set at
  // construction and not replaced, which lets the const methods use it without a null test.
  framework::PlanModifierPtr inner_ = planmodifiers::PreventStringUpdate();
};
// Used in place of NoUpdate because, of the guarded attributes here, this is the one an import
// leaves unread.
framework::Attribute PreferredCARules(framework::Attribute a) {
  return std::move(a).PlanModifiers({std::make_shared<ImportedCAModifier>()});
}
// Left out, the platform builds the subject; one written names its CN, so it is never empty.
framework::Attribute SubjectRules(framework::Attribute a) {
  // The CN rules are applied first and the update guard is added to their result; both end up on
  // the same attribute.
  return NoUpdate(cert::SubjectCNRules(std::move(a)));
}
// A function, as the row's `Of` takes a callable. Import builds its null and filled sets with the
// same number type, and the two must stay alike or the stored set would not fit the schema.
value::Type Int64Element() { return value::Type::Number(); }

// ---- models ----

struct VersionModel {
  // The number that decides which version is current: the checks below take the greatest one in
  // state.
  Int64 version;
  // Every one of these is text, the key size included. Each is paired with its API field in the
  // rows below, so a new field needs both a member and a row.
  String status, expiry_date, issuer, key_algorithm, created_by, created_date, delete_requested_date,
      issued_date, elliptic_curve, key_size_in_bytes, scheduled_delete_date, signature_algorithm, subject,
      version_guid;
  Nested<cert::BlockModel> certificate_block;
  TIVRAK_ROWS(
      VersionModel, TIVRAK_ATTR(version).Computed("The version number.").Copy(&V::Version),
      TIVRAK_ATTR(status)
          .Computed("The version's status: `DEPLOYMENT_PENDING`, `DEPLOYED` or `DELETE_PENDING`.")
          .Copy(&V::Status),
      TIVRAK_ATTR(expiry_date)
          .Computed("An ISO 8601 timestamp of the version's expiry.")
          .Copy(&V::ExpiryDate),
      TIVRAK_ATTR(issuer).Computed("The signing entity.").Copy(&V::Issuer),
      TIVRAK_ATTR(key_algorithm)
          .Computed("The key algorithm of the version: `RSA` or `ECDSA`.")
          .Copy(&V::KeyAlgorithm),
      TIVRAK_ATTR(created_by).Computed("The user who created the version.").Copy(&V::CreatedBy),
      TIVRAK_ATTR(created_date)
          .Computed("An ISO 8601 timestamp of the version's creation.")
          .Copy(&V::CreatedDate),
      TIVRAK_ATTR(delete_requested_date)
          .Computed("An ISO 8601 timestamp of the deletion request; null when none was requested.")
          .Copy(&V::DeleteRequestedDate),
      TIVRAK_ATTR(issued_date).Computed("An ISO 8601 timestamp of the issue.").Copy(&V::IssuedDate),
      TIVRAK_ATTR(elliptic_curve).Computed("The key's curve, for `ECDSA` keys.").Copy(&V::EllipticCurve),
      TIVRAK_ATTR(key_size_in_bytes).Computed("The key size, for `RSA` keys.").Copy(&V::KeySizeInBytes),
      TIVRAK_ATTR(scheduled_delete_date)
          .Computed("An ISO 8601 timestamp of the scheduled deletion; null when none was requested.")
          .Copy(&V::ScheduledDeleteDate),
      TIVRAK_ATTR(signature_algorithm)
          .Computed("The algorithm the version's certificate is signed with.")
          .Copy(&V::SignatureAlgorithm),
      TIVRAK_ATTR(subject)
          .Computed("The subject of the version's certificate as `/`-separated components.")
          .Copy(&V::Subject),
      TIVRAK_ATTR(version_guid)
          .Computed(
              "The identifier a property rule uses to select this version for mutual TLS towards the origin.")
          .Copy(&V::VersionGUID),
      TIVRAK_ATTR(certificate_block)
          .Computed("The signed certificate and its trust chain.")
          .Copy(&V::CertificateBlock))
};

using C = api::Certificate;

// One shape serves plan, state and import. Rows with a `Copy` are filled by typed::FromAPI; the
// contract, group, preferred CA, versions, both GUIDs, revoked versions and timeouts have none, so
// the steps must set or carry them over themselves.
struct TivrakModel {
  String certificate_name;
  Int64 certificate_id;
  String contract_id, geography;
  Int64 group_id;
  String key_algorithm;
  framework::List notification_emails;
  String preferred_ca, secure_network, subject, created_by, created_date;
  // Has no KeepState, unlike `current_guid`, so an update plans it as unknown unless ModifyPlan
  // copies the prior list back.
  Nested<std::vector<VersionModel>> versions;
  String current_guid, previous_guid;
  // A record on this side only: no request carries these numbers. What counts is the difference
  // between plan and state, which NewlyRevoked computes.
  framework::Set revoked_versions;
  framework::Timeouts timeouts;
  // The rows are the single source for the schema, the plan behaviour and the copy from the API. A
  // `Copy` added to a row makes each FromAPI call overwrite that attribute.
  TIVRAK_ROWS(
      TivrakModel,
      TIVRAK_ATTR(certificate_name)
          .Required("The name of the client certificate.")
          .With(NameRules)
          .Copy(&C::CertificateName),
      TIVRAK_ATTR(certificate_id)
          .Computed("The platform's ID of the certificate.")
          .KeepState()
          .Copy(&C::CertificateID),
      // The platform does not return the contract and group: they stay as configured.
      TIVRAK_ATTR(contract_id)
          .Required("The contract; sent without its `ctr_` prefix.")
          .StoredAsWritten(kContractPrefix)
          .With(ContractRules),
      TIVRAK_ATTR(geography)
          .Required("The networks to deploy to: `CORE`, `RUSSIA_AND_CORE` or `CHINA_AND_CORE`.")
          .With(GeographyRules)
          .Copy(&C::Geography),
      TIVRAK_ATTR(group_id)
          .Required(
              "The ID of the group that the certificate is created in; it cannot change after creation.")
          .With(GroupRules),
      TIVRAK_ATTR(key_algorithm)
          .OptionalComputed("The key algorithm of the versions: `RSA` or `ECDSA`.")
          .KeepState()
          .With(KeyAlgorithmRules)
          .Copy(&C::KeyAlgorithm),
      TIVRAK_ATTR(notification_emails)
          .Required("The addresses told about certificate issues.")
          .With(EmailsRules)
          .Copy(&C::NotificationEmails),
      TIVRAK_ATTR(preferred_ca)
          .Optional("The common name of the account CA certificate to sign with.")
          .KeepState()
          .With(PreferredCARules),
      TIVRAK_ATTR(secure_network)
          .Required("The network deployment type: `STANDARD_TLS` or `ENHANCED_TLS`.")
          .With(NetworkRules)
          .Copy(&C::SecureNetwork),
      TIVRAK_ATTR(subject)
          .OptionalComputed("The certificate's subject; its `CN` component is required. Without one the "
                            "platform builds it as "
                            "/C=<country>/O=<organisation>/OU=<account ID> <contract ID> <group "
                            "ID>/CN=<certificate name>/.")
          .KeepState()
          .With(SubjectRules)
          .Copy(&C::Subject),
      TIVRAK_ATTR(created_by)
          .Computed("The user who created the certificate.")
          .KeepState()
          .Copy(&C::CreatedBy),
      TIVRAK_ATTR(created_date).Computed("The creation time, RFC 3339.").KeepState().Copy(&C::CreatedDate),
      TIVRAK_ATTR(versions).Computed("Every version, as the platform lists it."),
      TIVRAK_ATTR(current_guid).Computed("The GUID of the current version.").KeepState(),
      TIVRAK_ATTR(previous_guid).Computed("The GUID of the previous version."),
      TIVRAK_ATTR(revoked_versions)
          .Optional("Version numbers to revoke; adding the current version's number rotates the certificate.")
          .Of(Int64Element),
      TIVRAK_ATTR(timeouts).Optional("Create and update timeouts.").Inner(cert::CreateUpdateTimeouts))
};

// ---- model <-> API ----

// The listed versions, each once, and the GUIDs of the current and the previous one.
Status SetVersions(const std::vector<V>& listed, TivrakModel& m) {
  // Replaces whatever the model held, unknown included, with a known empty list before filling it.
  // An empty listing thus gives an empty list, not a null one.
  std::vector<VersionModel>& out = m.versions.emplace();
  for (const V& v : cert::Distinct(listed)) typed::FromAPI(v, out.emplace_back());
  // Works on the listing as it came, not on the distinct versions stored above, so entries that
  // Distinct drops are still visible to it.
  const cert::Guids guids = cert::GuidsOf(listed);
  // A missing GUID becomes null, not unknown, because Terraform accepts no unknown value in state
  // after an apply. A certificate with a single version, for instance, has no previous one to
  // name.
  m.current_guid = guids.current ? String::Known(*guids.current) : String::Null();
  m.previous_guid = guids.previous ? String::Known(*guids.previous) : String::Null();
  return Ok();
}

// Turns the set into plain numbers so that plan and state can be compared without regard to null
// or unknown.
std::vector<int64_t> Numbers(const framework::Set& s) {
  std::vector<int64_t> out;
  // Null and unknown both read as no numbers. Leaving the attribute out therefore equals an empty
  // set, and a caller for whom unknown matters must test for it separately, as ModifyPlan does.
  if (s.IsNull() || s.IsUnknown()) return out;
  (void)framework::ElementsAs(s, &out);
  return out;
}

// Formats for the error texts: 1 and 2 give "[1, 2]", and no numbers give "[]".
std::string Bracketed(const std::vector<int64_t>& n) { return fmt::format("[{}]", fmt::join(n, ", ")); }

// The versions the plan revokes that the state does not.
std::vector<int64_t> NewlyRevoked(const TivrakModel& plan, const TivrakModel& state) {
  // With 1, 2 and 3 planned and 1 and 2 stored the result is 3. With 1 planned and 1 and 2 stored
  // it is empty, so taking a number out counts as no revocation.
  const std::vector<int64_t> planned = Numbers(plan.revoked_versions),
                             stored = Numbers(state.revoked_versions);
  std::vector<int64_t> added;
  for (int64_t n : planned) {
    if (std::find(stored.begin(), stored.end(), n) == stored.end()) added.push_back(n);
  }
  return added;
}

// Gives the numbers in state order, with no sorting, so callers search for the greatest. A null or
// unknown list gives no numbers.
std::vector<int64_t> KnownVersions(const TivrakModel& state) {
  std::vector<int64_t> known;
  for (const VersionModel& v : state.versions.ValueOrEmpty()) known.push_back(v.version.ValueInt64());
  return known;
}

// Revoking any version but the current one (the greatest number in state), or more than one at a
// time, is refused.
void CheckRevoked(const typed::Checked<TivrakModel>& c, framework::Diagnostics* out) {
  // Without a prior state there is no current version to compare with, so this check lets a create
  // list any numbers.
  if (!c.prior) return;
  const std::vector<int64_t> added = NewlyRevoked(c.m, *c.prior);
  if (added.empty()) return;
  // Refused even when the current version is among them: with versions 1 to 3 in state and nothing
  // revoked yet, adding 2 and 3 together fails here. One rotation replaces one version.
  if (added.size() > 1) {
    out->AddError("Only one version can be revoked",
                  fmt::format("Only one, current version can be revoked at a time. Current configuration "
                              "contains versions {} to be revoked.",
                              Bracketed(added)));
    // Stops here so that the same mistake is not reported a second time by the test for the
    // current version.
    return;
  }
  const std::vector<int64_t> known = KnownVersions(*c.prior);
  // With 1, 2 and 3 known, adding 3 passes while 2 or 4 is refused. The empty test must come
  // first, since max_element on an empty list returns the end, which cannot be dereferenced. With
  // no known versions, any added number is refused.
  if (!known.empty() && added[0] == *std::max_element(known.begin(), known.end())) return;
  out->AddError(
      "Invalid Version to Revoke",
      fmt::format("Version {} is not the current version of the client certificate (Recent versions: "
                  "{}). Revoking only current version is supported.",
                  added[0], Bracketed(known)));
}

// Whether the plan revokes the current version (CheckRevoked refuses any other revocation).
bool NeedsRevokeCurrentVersion(const TivrakModel& plan, const TivrakModel& state) {
  // ModifyPlan and Update both decide through this function. They have to agree: a rotation done
  // without having been planned would change GUIDs that the plan promised to keep.
  const std::vector<int64_t> added = NewlyRevoked(plan, state);
  const std::vector<int64_t> known = KnownVersions(state);
  // With no version in state there is nothing to compare with, and so nothing to revoke.
  return added.size() == 1 && !known.empty() && added[0] == *std::max_element(known.begin(), known.end());
}

// ---- the steps ----

class Steps {
 public:
  // The timing is the only state, fixed at construction. Steps that do not wait for a deployment
  // need none of it and are static.
  explicit Steps(Timing timing) : timing_(timing) {}

  Status Create(Op& op, TivrakModel& m) const {
    hostlog::FromContext(op.ctx)->Debug("MTLS Keystore Client Certificates Tivrak Resource Create");
    // Builds the part of the request common to signers from the model; the signer constant selects
    // the platform's own CA. The preferred CA is added separately below.
    TIVRAK_ASSIGN_OR_RETURN(api::CreateClientCertificateRequest req,
                            cert::CreateRequest(op, m, api::kSignerTivrak));
    // A null or unknown CA leaves the request field unset rather than sending an empty name.
    if (!m.preferred_ca.IsNull() && !m.preferred_ca.IsUnknown())
      req.PreferredCA = m.preferred_ca.ValueString();
    auto client = op.Client(api::Client);
    auto created = client->CreateClientCertificate(op.ctx, std::move(req));
    // Returns before anything is stored, so a refused create leaves no certificate in state.
    if (!created.ok()) {
      return op.AddError("Unable to Create Client Certificate", cert::CreateRefusal(created.error()));
    }
    // From here on the certificate is in state, tainted should the wait fail.
    m.versions.emplace();
    // The values a plan leaves unknown must be made known before cert::Created stores the model.
    // Null stands in until SetVersions writes the real GUIDs after the deployment.
    m.current_guid = String::Null();
    m.previous_guid = String::Null();
    TIVRAK_RETURN_IF_ERROR(cert::Created(op, *created, m));
    // Read only after the certificate is stored, so an error in the configured timeout cannot lose
    // track of a certificate that already exists.
    Duration timeout{};
    TIVRAK_RETURN_IF_ERROR(op.Append(m.timeouts.Create(timing_.timeout, &timeout)));
    auto deployed =
        cert::WaitUntilVersionDeployed(op.ctx, *client, created->CertificateID, timing_.tivrak_poll, timeout);
    // Ends the create with an error although the certificate exists; what was stored above is what
    // lets a later run find it.
    if (!deployed.ok()) {
      return op.AddAPIError("Error waiting for client certificate version deployment", deployed.error());
    }
    // Uses the versions the wait returned, so no further listing is needed and the state matches
    // the moment the version was found deployed.
    return SetVersions(deployed->Versions, m);
  }

  static Status Read(Op& op, TivrakModel& m) {
    auto logger = hostlog::FromContext(op.ctx);
    logger->Debug("MTLS Keystore Client Certificates Tivrak Resource Read");
    auto client = op.Client(api::Client);
    auto got = client->GetClientCertificate(op.ctx, {m.certificate_id.ValueInt64()});
    if (!got.ok()) {
      // Only this error means the certificate is gone. It drops the resource with a warning, so
      // the next plan can create it again; any other failure is an error, as it proves nothing
      // about the certificate.
      if (Is(got.error(), api::ErrClientCertificateNotFound)) {
        logger->Debug("Client Certificate Tivrak Resource not found, removing from state");
        return op.RemoveWithWarning("Resource Removal",
                                    "The client certificate was not found on the server. The resource will "
                                    "be removed from the state.");
      }
      return op.AddAPIError("Unable to Get Client Certificate", got.error());
    }
    // Refreshes the attributes that have a `Copy`. The contract, group, preferred CA and revoked
    // versions keep their stored values, since nothing here reads them back.
    typed::FromAPI(*got, m);
    auto listed =
        client->ListClientCertificateVersions(op.ctx, {m.certificate_id.ValueInt64(), false, false});
    if (!listed.ok()) return op.AddAPIError("Unable to Get Client Certificate Versions", listed.error());
    // Duplicates go first, so that one version listed twice still counts as one in the test below.
    const std::vector<V> versions = cert::Distinct(listed->Versions);
    // Exactly one version, and that one pending deletion, counts as gone. Two versions both
    // pending keep the resource, and so does an empty listing, which the size test also keeps away
    // from `front()`.
    if (versions.size() == 1 && versions.front().Status == api::kDeletePending) {
      logger->Debug(
          "Client Certificate Tivrak Resource's last version is in pending delete status, removing from "
          "state");
      return op.RemoveWithWarning(
          "Resource Removal",
          "The last version of the Client Certificate is in `DELETE_PENDING` status. The "
          "resource will be removed from the state.");
    }
    return SetVersions(listed->Versions, m);
  }

  Status Update(Op& op, TivrakModel& m, const TivrakModel& prior) const {
    auto logger = hostlog::FromContext(op.ctx);
    logger->Debug("MTLS Keystore Client Certificate Tivrak Resource Update");
    cert::TieCertificate(op.ctx);
    auto client = op.Client(api::Client);
    const int64_t id = prior.certificate_id.ValueInt64();
    // Of the attributes the plan may change, only the name and the addresses are sent to the
    // platform; each is compared separately so that the patch names just what differs.
    const bool renamed = !(m.certificate_name == prior.certificate_name);
    const bool emails = !(m.notification_emails == prior.notification_emails);
    if (renamed || emails) {
      // The body starts empty and only changed fields are filled in, so renaming does not resend
      // the addresses.
      api::PatchClientCertificateRequest req{id, {}};
      if (renamed) {
        logger->Debug("Updating Client Certificate Name");
        req.Body.CertificateName = m.certificate_name.ValueString();
      }
      if (emails) {
        logger->Debug("Updating Client Certificate Notification Emails");
        std::vector<std::string> list;
        // A list that cannot be converted ends the update before the patch, so no half-built
        // request goes out.
        TIVRAK_RETURN_IF_ERROR(op.Append(framework::ElementsAs(m.notification_emails, &list)));
        req.Body.NotificationEmails = std::move(list);
      }
      if (Status st = client->PatchClientCertificate(op.ctx, std::move(req)); !st.ok()) {
        return op.AddAPIError("Unable to Patch Client Certificate", st.error());
      }
      // The patch answers with a status alone, so the certificate is fetched to put the platform's
      // values into the model. Attributes without a `Copy` keep what the plan holds.
      auto got = client->GetClientCertificate(op.ctx, {id});
      if (!got.ok()) return op.AddAPIError("Unable to Fetch Client Certificate", got.error());
      typed::FromAPI(*got, m);
      logger->Debug("Client Certificate Name or Notification Emails updated successfully");
    }
    // What the configuration holds now is what the state keeps of the CA.
    if (op.private_state) (void)op.private_state->SetKey(kCAUnread, "");
    const bool rotate = NeedsRevokeCurrentVersion(m, prior);
    if (!rotate) {
      // The list is still unknown when the revoked numbers were unknown at plan time and turn out
      // to need no rotation. The prior list is then right, as no version was added.
      if (m.versions.IsUnknown()) m.versions = prior.versions;
      return Ok();
    }
    logger->Debug("Rotating Current Client Certificate Version");
    // The request carries only the certificate's ID and no version number. That is why the number
    // must be checked against the current version beforehand.
    auto rotated = client->RotateClientCertificateVersion(op.ctx, {m.certificate_id.ValueInt64()});
    if (!rotated.ok()) return op.AddAPIError("Unable to Rotate Client Certificate", rotated.error());
    Duration timeout{};
    TIVRAK_RETURN_IF_ERROR(op.Append(m.timeouts.Update(timing_.timeout, &timeout)));
    // The rotation is already under way here, so an error from the wait does not undo it. The wait
    // uses the update timeout, not the one for creation.
    auto deployed = cert::WaitUntilVersionDeployed(op.ctx, *client, id, timing_.tivrak_poll, timeout);
    if (!deployed.ok()) {
      return op.AddAPIError("Error waiting for client certificate version deployment", deployed.error());
    }
    return SetVersions(deployed->Versions, m);
  }

  static Status Delete(Op& op, const TivrakModel& m) {
    hostlog::FromContext(op.ctx)->Debug("MTLS Keystore Client Certificate Tivrak Resource Delete");
    auto client = op.Client(api::Client);
    const int64_t id = m.certificate_id.ValueInt64();
    // Lists afresh instead of trusting the state, so versions made since the last read are deleted
    // too.
    auto listed = client->ListClientCertificateVersions(op.ctx, {id, true, true});
    if (!listed.ok()) return op.AddAPIError("Unable to Get Client Certificate Versions", listed.error());
    // Checks the whole listing before the first deletion, so one associated version stops the
    // delete while all of them are still in place.
    if (Status st = CheckVersionAssociations(listed->Versions, std::nullopt); !st.ok()) {
      return op.AddAPIError("Cannot Delete Client Certificate Versions", st.error());
    }
    std::vector<cert::Doomed> doomed;
    for (const V& v : cert::Distinct(listed->Versions)) {
      // Carries the label for messages, the number, and whether deletion is already pending.
      // Version 3 with status `DEPLOYED` becomes "3", 3 and false.
      doomed.push_back({std::to_string(v.Version), v.Version, v.Status == api::kDeletePending});
    }
    // Builds the title and detail for a failed deletion, putting the label in the title so the
    // user sees which version failed.
    return cert::DeleteVersions(op, *client, id, doomed, [](const std::string& label, const Error& err) {
      return std::pair{"Unable to Delete Client Certificate Version " + label, cert::Refusal(err)};
    });
  }

  static Status Import(Op& op, std::string_view id, TivrakModel& m) {
    hostlog::FromContext(op.ctx)->Debug("MTLS Keystore Client Certificate Tivrak Resource Import");
    TIVRAK_ASSIGN_OR_RETURN(cert::Imported got, cert::Import(op, id, api::kSignerTivrak));
    // The ID, contract and group come from the import itself. The last two must be set here
    // because the platform does not return them and Read leaves them alone.
    m.certificate_id = Int64::Known(got.certificate_id);
    m.contract_id = String::Known(got.contract);
    m.group_id = Int64::Known(got.group);
    // Placeholders for what an import does not know yet. Each of these has a `Copy`, so Read
    // replaces them from the fetched certificate; the version list is replaced by SetVersions.
    m.certificate_name = m.geography = m.secure_network = String::Unknown();
    m.notification_emails = framework::List::Unknown(value::Type::String());
    m.versions = Nested<std::vector<VersionModel>>::Unknown();
    // Each version below the current one was revoked by a rotation, as the configuration that
    // made the certificate lists them.
    auto listed =
        op.Client(api::Client)->ListClientCertificateVersions(op.ctx, {got.certificate_id, false, false});
    if (!listed.ok()) return op.AddAPIError("Unable to Get Client Certificate Versions", listed.error());
    std::vector<int64_t> below;
    int64_t current = 0;
    // The greatest number must be known before any can be called older, hence two passes. Listed
    // as 2, 3, 1, the first pass finds 3 and the second collects 2 and 1, sorted to 1 and 2
    // afterwards.
    for (const V& v : cert::Distinct(listed->Versions)) current = std::max(current, v.Version);
    for (const V& v : cert::Distinct(listed->Versions)) {
      if (v.Version < current) below.push_back(v.Version);
    }
    std::sort(below.begin(), below.end());
    // A single version leaves nothing below it. Null, not an empty set, matches a configuration
    // that leaves the attribute out, so no change is planned for it.
    if (below.empty()) {
      m.revoked_versions = framework::Set::Null(value::Type::Number());
    } else {
      TIVRAK_RETURN_IF_ERROR(
          op.Append(framework::SetValueFrom(value::Type::Number(), below, &m.revoked_versions)));
    }
    // Leaves the mark that lets ImportedCAModifier accept a preferred CA in the next update. It is
    // set last, once the rest of the import has succeeded.
    if (op.private_state) TIVRAK_RETURN_IF_ERROR(op.Append(op.private_state->SetKey(kCAUnread, "true")));
    return Ok();
  }

  // Takes three paths: a destroy is checked against the platform, a create is left as planned, and
  // an update settles which computed values are still unknown.
  static Status ModifyPlan(Op& op, typed::Change<TivrakModel>& c) {
    if (c.IsDestroy()) {
      // Without a configured provider there is no client to ask, so the check is left out at this
      // stage; Delete makes its own.
      if (!op.Configured()) return Ok();
      // Stays unset when the state lists no versions, which keeps "no numbers known" distinct from
      // an empty list. Versions 1 and 2 in state give a list of 1 and 2.
      std::optional<std::vector<int64_t>> numbers;
      for (const VersionModel& v : c.prior->versions.ValueOrEmpty()) {
        if (!numbers) numbers.emplace();
        numbers->push_back(v.version.ValueInt64());
      }
      // Asks at plan time so that a refusal shows before anything is applied. Delete checks again,
      // as an association can appear between plan and apply.
      Status st = CheckStatus(op.ctx, *op.Client(api::Client), c.prior->certificate_id.ValueInt64(), numbers);
      // A removed block's destroy is planned before the read: a certificate that is gone has
      // nothing left to protect.
      if (!st.ok() && !Is(st.error(), api::ErrClientCertificateNotFound)) {
        return op.AddAPIError("Cannot Delete Client Certificate Versions", st.error());
      }
      return Ok();
    }
    if (!c.IsUpdate()) return Ok();
    const bool rotate = NeedsRevokeCurrentVersion(*c.plan, *c.prior);
    // After a revocation the versions and which one is current are known only once the new one
    // is deployed; a revocation known only at apply may be one.
    if (rotate || c.plan->revoked_versions.IsUnknown()) {
      // Overrides the GUID that KeepState would carry over: Terraform rejects an apply whose
      // result differs from a known planned value. The version list needs no such line, as it has
      // no KeepState.
      c.plan->current_guid = String::Unknown();
      c.plan->previous_guid = String::Unknown();
      return Ok();
    }
    // Without a rotation the list cannot change through this update, so the prior one is planned.
    // Otherwise a mere change of addresses would show all versions as known only after apply.
    c.plan->versions = c.prior->versions;
    // Filled only while unknown. `current_guid` needs no counterpart, since its row keeps the
    // state value.
    if (c.plan->previous_guid.IsUnknown()) c.plan->previous_guid = c.prior->previous_guid;
    return Ok();
  }

 private:
  Timing timing_;
};

}  // namespace

framework::ResourceFactory NewClientCertificateTivrakResource(const Timing& timing) {
  // Shared because the create and update callbacks each hold a copy of the pointer, which keeps
  // the steps alive as long as the resource uses them. The object is const, so calls cannot alter
  // each other's timing.
  auto steps = std::make_shared<const Steps>(timing);
  // Ties the model, the steps and the user-facing texts together. CheckRevoked is registered for
  // the plan step, and NeedsRevokeCurrentVersion counts on it to have refused other revocations.
  // The texts on import and destroy describe what the steps do, so a change there must be matched
  // here.
  return typed::NewResource<TivrakModel>(
      {.type_name = "tivrak_mtlskeystore_client_certificate_tivrak",
       .name = "Client Certificate",
       .identity = {"certificate_id"},
       .import_id = cert::ImportIDFormat().ImportID(),
       .gone = {api::ErrClientCertificateNotFound},
       .schema = typed::RowsSchema<TivrakModel>(
           "A client certificate of the mutual-TLS origin keystore whose versions the platform's CA signs."),
       .create = [steps](Op& op, TivrakModel& m) { return steps->Create(op, m); },
       .read = Steps::Read,
       .update = [steps](Op& op, TivrakModel& m,
                         const TivrakModel& prior) { return steps->Update(op, m, prior); },
       .delete_ = Steps::Delete,
       .destroys = tfplugin::value::Destroys::Deletes("every version of the client certificate, but one "
                                                      "already pending deletion")
                       .RefusedWhile("a version of it is associated with a property or an environment"),
       .import = Steps::Import,
       .import_stores =
           {.stores = "An import stores in `revoked_versions` every version below the current one, "
                      "each of which a rotation revoked. It cannot read `preferred_ca`, which the "
                      "platform never answers: it stores none.",
            .apply = "An apply under a configuration that lists fewer revoked versions, or that sets "
                     "`preferred_ca`, stores them as configured and sends nothing.",
            .match = "To plan nothing, list in `revoked_versions` every version below the current "
                     "one and leave `preferred_ca` out; the configuration that made the certificate "
                     "plans only the update that stores its `preferred_ca`.",
            .attributes = {{"revoked_versions", value::Stored::kMore},
                           {"preferred_ca", value::Stored::kNothing}}},
       .stated =
           {value::Stated::NeverSentText(
                "revoked_versions",
                "Read only by the plug-in: the platform never receives the numbers, so a change that adds no "
                "current version sends nothing. A revocation is for good: a number taken out of the list "
                "brings no version back, and the rotation it made stays."),
            value::Stated::StoredByImport("revoked_versions"),
            value::Stated::Text("certificate_name", cert::kReplacementNeedsAName)},
       .modify_plan = Steps::ModifyPlan,
       .rules = {typed::Check<TivrakModel>(
                     "An update adds at most one version to `revoked_versions`, and only the "
                     "current one (the greatest in `versions`).",
                     CheckRevoked)
                     .About({"revoked_versions"})
                     .At(tfplugin::value::RuleStep::kPlan)}});
}

}  // namespace tivrak::provider::products::mtlskeystore
