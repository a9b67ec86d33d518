// tivrak_mtlskeystore_client_certificate_third_party: a client certificate whose versions an
// outside CA signs. The user names the versions: each key of `versions` is one version, paired
// with it through the version's GUID; adding a key rotates, removing one deletes its version.
#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>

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
using C = api::Certificate;

// ---- rules ----

using cert::ContractRules;
using cert::EmailsRules;
using cert::NameRules;
using cert::NetworkRules;

// Update sends the platform no more than a new name and new emails, so a changed geography could
// not be carried out and is stopped in the plan.
framework::Attribute GeographyRules(framework::Attribute a) {
  return std::move(a)
      .Validators({framework::StringOneOf({"CORE", "RUSSIA_AND_CORE", "CHINA_AND_CORE"})})
      .PlanModifiers({planmodifiers::PreventStringUpdate()});
}
framework::Attribute GroupRules(framework::Attribute a) {
  return std::move(a).PlanModifiers({planmodifiers::PreventInt64Update()});
}
// Because of the default, a configuration that leaves the algorithm out plans a known `RSA`.
// Dropping the attribute from an `ECDSA` certificate is therefore a change, which the plan
// modifier handles like an edited value.
framework::Attribute KeyAlgorithmRules(framework::Attribute a) {
  return std::move(a)
      .Default(framework::StaticString("RSA"))
      .Validators({framework::StringOneOf({"RSA", "ECDSA"})})
      .PlanModifiers({planmodifiers::PreventStringUpdate()});
}
// The lower bound matters to Create, which gives the first key to the version that comes with the
// certificate.
framework::Attribute VersionsRules(framework::Attribute a) {
  return std::move(a).Validators({framework::MapSizeBetween(1, 5)});
}

// ---- models ----

struct CSRBlockModel {
  // VersionOf fills these members by position with nulls when the platform has sent no signing
  // request, so a member added here needs its null there too.
  String csr, key_algorithm;
  TIVRAK_ROWS(CSRBlockModel,
              TIVRAK_ATTR(csr).Computed("The certificate signing request.").Copy(&api::CSRBlock::CSR),
              TIVRAK_ATTR(key_algorithm)
                  .Computed("The key algorithm of the signing request: `RSA` or `ECDSA`.")
                  .Copy(&api::CSRBlock::KeyAlgorithm))
};

// One version as the state holds it. A scalar member needs its row with a Copy to be filled from
// the platform, and it must also be set in NewVersion; left out there, a version still to be
// created would be planned with a value that is not unknown.
struct VersionModel {
  Int64 version;
  String status, expiry_date, issuer, key_algorithm, certificate_submitted_by, certificate_submitted_date, created_by,
      created_date, delete_requested_date, issued_date, elliptic_curve, key_size_in_bytes, scheduled_delete_date,
      signature_algorithm, subject, version_guid;
  // The blocks have no Copy in their rows: VersionOf fills them by hand because the platform may
  // send either one or neither.
  Nested<cert::BlockModel> certificate_block;
  Nested<CSRBlockModel> csr_block;
  TIVRAK_ROWS(
      VersionModel,
      TIVRAK_ATTR(version).Computed("The version number the keystore assigned.").Copy(&V::Version),
      TIVRAK_ATTR(status)
          .Computed("`AWAITING_SIGNED_CERTIFICATE`, `DEPLOYMENT_PENDING`, `DEPLOYED` or `DELETE_PENDING`.")
          .Copy(&V::Status),
      TIVRAK_ATTR(expiry_date).Computed("The expiry time, RFC 3339.").Copy(&V::ExpiryDate),
      TIVRAK_ATTR(issuer).Computed("The signing entity.").Copy(&V::Issuer),
      TIVRAK_ATTR(key_algorithm).Computed("`RSA` or `ECDSA`.").Copy(&V::KeyAlgorithm),
      TIVRAK_ATTR(certificate_submitted_by)
          .Computed("The user who uploaded the signed certificate; null when none was uploaded.")
          .Copy(&V::CertificateSubmittedBy),
      TIVRAK_ATTR(certificate_submitted_date)
          .Computed("The upload time of the signed certificate; null when none was uploaded.")
          .Copy(&V::CertificateSubmittedDate),
      TIVRAK_ATTR(created_by).Computed("The user who created the version.").Copy(&V::CreatedBy),
      TIVRAK_ATTR(created_date).Computed("The creation time, RFC 3339.").Copy(&V::CreatedDate),
      TIVRAK_ATTR(delete_requested_date)
          .Computed("The time the deletion was requested; null when none.")
          .Copy(&V::DeleteRequestedDate),
      TIVRAK_ATTR(issued_date).Computed("The time the version became available.").Copy(&V::IssuedDate),
      TIVRAK_ATTR(elliptic_curve).Computed("The key's curve, for `ECDSA` keys.").Copy(&V::EllipticCurve),
      TIVRAK_ATTR(key_size_in_bytes)
          .Computed("The private key's length, for `RSA` keys.")
          .Copy(&V::KeySizeInBytes),
      TIVRAK_ATTR(scheduled_delete_date)
          .Computed("The time of the scheduled deletion; null when none.")
          .Copy(&V::ScheduledDeleteDate),
      TIVRAK_ATTR(signature_algorithm)
          .Computed("The signature algorithm used between edge and origin.")
          .Copy(&V::SignatureAlgorithm),
      TIVRAK_ATTR(subject)
          .Computed("The subject of the version's certificate as `/`-separated components, such as "
                    "`/C=US/O=Example/CN=client`.")
          .Copy(&V::Subject),
      TIVRAK_ATTR(version_guid)
          .Computed(
              "The identifier the delivery configuration's mutual-TLS origin keystore behavior uses for this "
              "version.")
          .Copy(&V::VersionGUID),
      TIVRAK_ATTR(certificate_block).Computed("The signed certificate: `certificate` and `trust_chain`."),
      TIVRAK_ATTR(csr_block).Computed("The signing request: `csr` and `key_algorithm`."))
};

using Versions = std::map<std::string, Nested<VersionModel>>;

// The resource's configuration, plan and state. `contract_id`, `group_id` and `versions` have no
// Copy, so copying a platform certificate into the model leaves them alone: the first two come
// from the configuration or the import ID, and the versions from MapVersions.
struct ThirdPartyModel {
  String certificate_name;
  Int64 certificate_id;
  String contract_id, created_by, created_date, geography;
  Int64 group_id;
  String key_algorithm;
  framework::List notification_emails;
  String secure_network, subject;
  Nested<Versions> versions;
  TIVRAK_ROWS(
      ThirdPartyModel,
      TIVRAK_ATTR(certificate_name)
          .Required("The name of the certificate.")
          .With(NameRules)
          .Copy(&C::CertificateName),
      TIVRAK_ATTR(certificate_id)
          .Computed("The identifier the keystore assigned.")
          .KeepState()
          .Copy(&C::CertificateID),
      TIVRAK_ATTR(contract_id).Required("The contract of the certificate.").StoredAsWritten(kContractPrefix).With(ContractRules),
      TIVRAK_ATTR(created_by).Computed("The user who created the certificate.").KeepState().Copy(&C::CreatedBy),
      TIVRAK_ATTR(created_date).Computed("The creation time, RFC 3339.").KeepState().Copy(&C::CreatedDate),
      TIVRAK_ATTR(geography)
          .Required("The networks the certificate is deployed to.")
          .With(GeographyRules)
          .Copy(&C::Geography),
      TIVRAK_ATTR(group_id)
          .Required(
              "The ID of the group that the certificate is created in; it cannot change after creation.")
          .With(GroupRules),
      TIVRAK_ATTR(key_algorithm)
          .OptionalComputed("The key algorithm of the versions: `RSA` (the default) or `ECDSA`.")
          .With(KeyAlgorithmRules)
          .Copy(&C::KeyAlgorithm),
      TIVRAK_ATTR(notification_emails)
          .Required("The addresses told about certificate issues.")
          .With(EmailsRules)
          .Copy(&C::NotificationEmails),
      TIVRAK_ATTR(secure_network)
          .Required("The network deployment type.")
          .With(NetworkRules)
          .Copy(&C::SecureNetwork),
      TIVRAK_ATTR(subject)
          .OptionalComputed("The certificate subject. Without one the keystore builds "
                            "/C=<country>/O=<organisation>/OU=<account "
                            "ID> <contract ID> <group ID>/CN=<certificate name>/.")
          .KeepState()
          .With(cert::SubjectCNRules)
          .Copy(&C::Subject),
      TIVRAK_ATTR(versions)
          .Required("The versions by the names you give them; write each as an empty object.")
          .With(VersionsRules))
};

// ---- records -> state ----

VersionModel VersionOf(const V& v) {
  // Copies the scalar rows first; the two blocks follow separately, each starting as nulls and
  // overwritten if the platform sent it.
  VersionModel m;
  typed::FromAPI(v, m);
  // A block the platform has not filled yet is an object of nulls.
  m.certificate_block = cert::BlockModel{String::Null(), String::Null()};
  if (v.CertificateBlock) typed::FromAPI(*v.CertificateBlock, *m.certificate_block);
  m.csr_block = CSRBlockModel{String::Null(), String::Null()};
  if (v.CSRBlock) typed::FromAPI(*v.CSRBlock, *m.csr_block);
  return m;
}

// A version none of the user's keys names: "<creation time without Z>_v<number>".
std::string GeneratedKey(const V& v) {
  // Version 1 created at 2026-12-22T09:02:00Z gets the key 2026-12-22T09:02:00_v1. The number
  // keeps versions apart that were created at the same time.
  std::string at = FormatRFC3339(v.CreatedDate);
  if (!at.empty() && at.back() == 'Z') at.pop_back();
  return fmt::format("{}_v{}", at, v.Version);
}

// Pairs the listed versions (aliased repeats left out) with keys: by GUID where the map knows
// it; otherwise the n-th newest version by number takes the n-th greatest key. A version whose
// deletion is pending and that no key holds is left out: shown under a generated key it would be
// planned for deletion again on every run.
Versions MapVersions(const std::vector<V>& listed, std::vector<std::string> keys,
                     const std::map<std::string, std::string>& by_guid) {
  // Sorting through reverse iterators leaves the keys in descending order, so a, b, c becomes c,
  // b, a and lines up with the versions sorted newest first below.
  std::sort(keys.rbegin(), keys.rend());
  std::vector<const V*> versions;
  for (const V& v : listed) {
    // A third-party listing repeats its current version under an alias. Counted twice, that
    // version would shift the positions and take a key meant for an older one.
    if (cert::Aliased(v)) continue;
    if (v.Status == api::kDeletePending && !by_guid.contains(v.VersionGUID)) continue;
    versions.push_back(&v);
  }
  // The order the platform lists in does not matter after this, as the pairing below goes by
  // version number.
  std::stable_sort(versions.begin(), versions.end(), [](const V* a, const V* b) { return a->Version > b->Version; });
  Versions out;
  for (size_t i = 0; i < versions.size(); ++i) {
    const V& v = *versions[i];
    std::string key;
    // The GUID comes first because it ties a version to its key across runs, whatever else was
    // added or deleted. Position serves a certificate just created: versions 1 and 2 with keys
    // blue and green sort to 2, 1 and green, blue, so version 2 gets green and version 1 gets
    // blue.
    if (auto it = by_guid.find(v.VersionGUID); it != by_guid.end()) {
      key = it->second;
    } else if (i < keys.size()) {
      key = keys[i];
    } else {
      // Reached when the keys run out, as for a version rotated outside Terraform or any version
      // after an import. Read passes no keys, so there every version without a known GUID ends
      // here.
      key = GeneratedKey(v);
    }
    out.insert_or_assign(key, VersionOf(v));
  }
  return out;
}

// The ascending order is relied upon: Create makes versions in it, and MapVersions undoes it by
// pairing the greatest key with the newest version.
std::vector<std::string> KeysOf(const Versions& v) {
  std::vector<std::string> keys;
  for (const auto& [k, _] : v) keys.push_back(k);
  return keys;  // a std::map walks its keys in ascending byte order
}

// A version the apply will create: every member unknown.
Nested<VersionModel> NewVersion() {
  VersionModel m;
  m.version = Int64::Unknown();
  // The list has to name every String member of VersionModel. A member missing here would keep its
  // default in the plan, although the platform decides its value during the apply.
  for (String* s : {&m.status, &m.expiry_date, &m.issuer, &m.key_algorithm, &m.certificate_submitted_by,
                    &m.certificate_submitted_date, &m.created_by, &m.created_date, &m.delete_requested_date,
                    &m.issued_date, &m.elliptic_curve, &m.key_size_in_bytes, &m.scheduled_delete_date,
                    &m.signature_algorithm, &m.subject, &m.version_guid}) {
    *s = String::Unknown();
  }
  m.certificate_block = Nested<cert::BlockModel>::Unknown();
  m.csr_block = Nested<CSRBlockModel>::Unknown();
  return m;
}

// The certificate and its versions as the platform now holds them.
Status ReadBack(Op& op, api::MTLSKeystore& client, int64_t id, const std::vector<std::string>& keys,
                const std::map<std::string, std::string>& by_guid, ThirdPartyModel& m, const char* get_words,
                const char* list_words) {
  // The versions in `m` are replaced only after both calls succeeded. If the listing fails, the
  // certificate's own attributes are fresh and the versions are those `m` held before. The two
  // wordings are prefixes for the caller's error text.
  auto got = client.GetClientCertificate(op.ctx, {id});
  if (!got.ok()) return Errorf("{}{}", get_words, got.error());
  typed::FromAPI(*got, m);
  auto listed = client.ListClientCertificateVersions(op.ctx, {id, true, true});
  if (!listed.ok()) return Errorf("{}{}", list_words, listed.error());
  m.versions = MapVersions(listed->Versions, keys, by_guid);
  return Ok();
}

// Turns the stored map around, from key to version into GUID to key, which is the form MapVersions
// looks up. Entries that are null or unknown have no GUID to offer and are skipped.
std::map<std::string, std::string> GUIDs(const Versions& stored) {
  std::map<std::string, std::string> out;
  for (const auto& [key, v] : stored) {
    if (v.IsKnown()) out[v->version_guid.ValueString()] = key;
  }
  return out;
}

// ---- the steps ----

Status Create(Op& op, ThirdPartyModel& m) {
  // Creates the certificate, which brings its first version, then rotates once for each further
  // key and finally reads everything back. A failure before the certificate exists stores no
  // certificate; one after it reports the import ID, since the certificate stays on the platform.
  auto logger = hostlog::FromContext(op.ctx);
  logger->Debug("Creating Client Certificate Third Party Resource");
  constexpr const char* kFailed = "Creating Client Certificate Third Party failed";
  auto client = op.Client(api::Client);
  TIVRAK_ASSIGN_OR_RETURN(api::CreateClientCertificateRequest req, cert::CreateRequest(op, m, api::kSignerThirdParty));
  // Taken before `m.versions` is emptied further down; afterwards the planned keys could no longer
  // be read from the model.
  const std::vector<std::string> keys = KeysOf(m.versions.ValueOrEmpty());
  auto created = client->CreateClientCertificate(op.ctx, std::move(req));
  if (!created.ok()) {
    return op.AddError(kFailed, fmt::format("creating client certificate third party: {}",
                                            cert::CreateRefusal(created.error())));
  }
  // The certificate exists: from here on the model, with the versions made so far, is stored
  // whatever fails, and Terraform taints it.
  m.versions.emplace();
  TIVRAK_RETURN_IF_ERROR(cert::Created(op, *created, m));
  const int64_t id = created->CertificateID;
  // Joined as certificate ID, group and contract without its prefix, for example 1001,42,C-1, so
  // that the error text can hand the user something to import.
  const std::string import_id = fmt::format("{},{},{}", id, m.group_id.ValueInt64(),
                                            common::str::TrimPrefix(m.contract_id.ValueString(), kContractPrefix));
  // Shared by the failures after creation. The prefix names the step that failed, and the cause
  // goes at the end of the text.
  const auto failed = [&](std::string_view prefix, const Error& cause) {
    return op.AddError(kFailed, fmt::format("{}Client Certificate has been created successfully, but other operations "
                                            "failed. If you wish to manage the same client certificate, please import "
                                            "it and apply your configuration again. Client Certificate ID: {}\n "
                                            "Reason of failing: {}",
                                            prefix, import_id, cause.Message()));
  };
  // The first key stands for the version the certificate was created with.
  std::vector<std::string> made(keys.begin(), keys.begin() + std::min<size_t>(1, keys.size()));
  if (keys.size() > 1) logger->Debug(fmt::format("Sorted versions keys for creation: [{}]", fmt::join(keys, " ")));
  // Starts at the second key, since the first already has its version. Keys a, b and c lead to two
  // rotations: version 1 stands for a, 2 for b and 3 for c. Reordering the loop would break the
  // pairing by position done afterwards.
  for (size_t i = 1; i < keys.size(); ++i) {
    auto rotated = client->RotateClientCertificateVersion(op.ctx, {id});
    if (!rotated.ok()) {
      const Error cause = Errorf("failed to create version {}: {}", keys[i], rotated.error());
      // What exists is stored under the keys made so far.
      (void)ReadBack(op, *client, id, made, {}, m, "", "");
      // The outcome of the read-back above is dropped on purpose, so the user sees the rotation's
      // error and not one that followed from it. With keys a, b and c and a failure at c, versions
      // 1 and 2 are stored under a and b.
      return failed("failed to create missing versions. ", cause);
    }
    logger->Debug(fmt::format("Successfully created version {}", keys[i]));
    // Added only once the rotation has succeeded, so `made` has as many keys as the certificate
    // has versions from this run.
    made.push_back(keys[i]);
  }
  // Makes the same two calls as ReadBack, but hands prefix and cause to `failed` separately so
  // that the import ID lands between them.
  auto got = client->GetClientCertificate(op.ctx, {id});
  if (!got.ok()) return failed("failed to get client certificate. ", got.error());
  typed::FromAPI(*got, m);
  auto listed = client->ListClientCertificateVersions(op.ctx, {id, true, true});
  if (!listed.ok()) return failed("failed to get client certificate versions. ", listed.error());
  // No GUIDs are known to the state yet, so the pairing rests on position alone: the greatest key
  // takes the highest version number.
  m.versions = MapVersions(listed->Versions, keys, {});
  return Ok();
}

// Refreshes the state from the platform. A certificate that is gone, or whose last version waits
// for deletion, is removed from the state with a warning instead of failing, so the next plan can
// create it again.
Status Read(Op& op, ThirdPartyModel& m) {
  auto logger = hostlog::FromContext(op.ctx);
  logger->Debug("Reading Client Certificate Third Party Resource");
  auto client = op.Client(api::Client);
  const int64_t id = m.certificate_id.ValueInt64();
  const auto failed = [&](const Error& err) {
    return op.AddError("Reading Client Certificate Third Party Resource failed", err.Message());
  };
  auto got = client->GetClientCertificate(op.ctx, {id});
  if (!got.ok()) {
    if (Is(got.error(), api::ErrClientCertificateNotFound)) {
      logger->Debug("Client Certificate Third Party Resource not found, removing from state");
      return op.RemoveWithWarning(
          "Resource Removal",
          "The client certificate was not found on the server. The resource will be removed from the state.");
    }
    return failed(got.error());
  }
  typed::FromAPI(*got, m);
  auto listed = client->ListClientCertificateVersions(op.ctx, {id, true, true});
  if (!listed.ok()) return failed(listed.error());
  const std::vector<V>& versions = listed->Versions;
  // The size of the list will not do: a certificate with one version is listed as two entries, the
  // version and its aliased repeat. Counting the entries without an alias gives 1.
  const size_t plain = std::count_if(versions.begin(), versions.end(), [](const V& v) { return !cert::Aliased(v); });
  // With a single version, the first entry describes it whether or not it is the repeat, so its
  // status decides.
  if (plain == 1 && versions.front().Status == api::kDeletePending) {
    logger->Debug("Client Certificate Third Party Resource has one version with DELETE_PENDING status, removing from "
                  "state");
    return op.RemoveWithWarning("Resource Removal",
                                "The last version of the Client Certificate is in `DELETE_PENDING` status. The "
                                "resource will be removed from the state.");
  }
  std::map<std::string, std::string> by_guid;
  // After an import the versions are unknown and the map stays empty, which sends each version to
  // a generated key.
  if (!m.versions.IsUnknown()) by_guid = GUIDs(m.versions.ValueOrEmpty());
  // No keys are passed, so a version the state does not know is stored under a generated key
  // rather than given a user's key by position. The next plan then finds that key missing from the
  // configuration and counts the version as one to delete.
  m.versions = MapVersions(versions, {}, by_guid);
  return Ok();
}

// Deletes and rotates so that the certificate never has no version: while a stored version is
// kept the deletions go first; when all go, the oldest lives until the first new one exists.
Status ApplyChanges(const Context& ctx, api::MTLSKeystore& client, int64_t id, const std::vector<std::string>& add,
                    std::vector<int64_t> remove, size_t stored, std::map<std::string, std::string>& by_guid) {
  // Both helpers stop ApplyChanges at the first error. Nothing is rolled back: deletions and
  // rotations done until then remain on the platform.
  const auto del = [&](int64_t n) -> Status {
    auto deleted = client.DeleteClientCertificateVersion(ctx, {id, n});
    if (!deleted.ok()) return Errorf("failed to delete version {}: {}", n, deleted.error());
    return Ok();
  };
  const auto rotate = [&](const std::string& key) -> Status {
    auto rotated = client.RotateClientCertificateVersion(ctx, {id});
    if (!rotated.ok()) return Errorf("failed to create version {}: {}", key, rotated.error());
    // Records which key the new version was made for, so that the read-back pairs it by GUID. The
    // caller's map already holds the versions that are kept.
    by_guid[rotated->VersionGUID] = key;
    return Ok();
  };
  // Fewer removals than stored versions means at least one stays. With versions 1, 2 and 3 stored
  // and 1 to be removed, the deletion can go first, because 2 and 3 keep the certificate alive.
  if (remove.size() < stored) {
    for (int64_t n : remove) TIVRAK_RETURN_IF_ERROR(del(n));
    for (const std::string& key : add) TIVRAK_RETURN_IF_ERROR(rotate(key));
    return Ok();
  }
  // Ascending order puts the oldest version at the front, where it is spared at first. Replacing
  // versions 1, 2 and 3 by keys x and y deletes 2 and 3, rotates for x, deletes 1 and then rotates
  // for y.
  std::sort(remove.begin(), remove.end());
  for (size_t i = 1; i < remove.size(); ++i) TIVRAK_RETURN_IF_ERROR(del(remove[i]));
  // The tests for emptiness cover a state with no stored versions: 0 removals is not fewer than 0
  // stored, so that case arrives here with nothing to delete and possibly keys to add.
  if (!add.empty()) TIVRAK_RETURN_IF_ERROR(rotate(add[0]));
  if (!remove.empty()) TIVRAK_RETURN_IF_ERROR(del(remove[0]));
  for (size_t i = 1; i < add.size(); ++i) TIVRAK_RETURN_IF_ERROR(rotate(add[i]));
  return Ok();
}

// Compares the planned keys with the stored ones, checks the removals, patches the name and
// emails, applies the version changes and reads the result back. It returns plain errors; Update
// gives them their heading.
Status UpdateInner(Op& op, ThirdPartyModel& m, const ThirdPartyModel& prior) {
  auto logger = hostlog::FromContext(op.ctx);
  cert::TieCertificate(op.ctx);
  auto client = op.Client(api::Client);
  const int64_t id = prior.certificate_id.ValueInt64();
  const Versions& planned = m.versions.ValueOrEmpty();
  const Versions& stored = prior.versions.ValueOrEmpty();
  const std::vector<std::string> keys = KeysOf(planned);
  std::vector<std::string> add;
  std::vector<int64_t> remove;
  std::map<std::string, std::string> by_guid;
  // With stored keys a and b and planned keys b and c, c goes to `add`, the version number of a
  // goes to `remove`, and b is entered under its GUID so that it keeps its key. Changing a key's
  // name therefore deletes one version and creates another.
  for (const std::string& key : keys) {
    if (!stored.contains(key)) add.push_back(key);
  }
  for (const auto& [key, v] : stored) {
    if (!planned.contains(key)) {
      remove.push_back(v->version.ValueInt64());
    } else {
      by_guid[v->version_guid.ValueString()] = key;
    }
  }
  logger->Debug("Changes to be performed during the update",
                {"versionsToRemove", fmt::format("[{}]", fmt::join(remove, " ")), "versionsToAdd",
                 fmt::format("[{}]", fmt::join(add, " ")), "stateVersions", fmt::format("{}", by_guid.size())});
  // Runs ahead of the patch and the version changes, so a refusal here leaves the certificate as
  // it was.
  if (!remove.empty()) TIVRAK_RETURN_IF_ERROR(CheckStatus(op.ctx, *client, id, remove));
  const bool renamed = !(m.certificate_name == prior.certificate_name);
  const bool emails = !(m.notification_emails == prior.notification_emails);
  // The request carries just the attributes that changed, and without a change to either no patch
  // is sent. A plan that merely adds a version skips this part.
  if (renamed || emails) {
    api::PatchClientCertificateRequest req{id, {}};
    if (renamed) {
      logger->Debug(fmt::format("Updating certificate name from '{}' to '{}'", prior.certificate_name.ValueString(),
                                m.certificate_name.ValueString()));
      req.Body.CertificateName = m.certificate_name.ValueString();
    }
    if (emails) {
      logger->Debug("Updating notification emails");
      std::vector<std::string> list;
      TIVRAK_RETURN_IF_ERROR(op.Append(framework::ElementsAs(m.notification_emails, &list)));
      req.Body.NotificationEmails = std::move(list);
    }
    if (Status st = client->PatchClientCertificate(op.ctx, std::move(req)); !st.ok()) {
      return Errorf("failed to update client certificate: {}", st.error());
    }
  }
  if (!add.empty() || !remove.empty()) {
    TIVRAK_RETURN_IF_ERROR(ApplyChanges(op.ctx, *client, id, add, remove, stored.size(), by_guid));
  }
  // `by_guid` now covers the kept versions and those just rotated, so the pairing does not depend
  // on the order in which the platform numbered them.
  return ReadBack(op, *client, id, keys, by_guid, m, "failed to get updated client certificate: ",
                  "failed to get client certificate versions: ");
}

Status Update(Op& op, ThirdPartyModel& m, const ThirdPartyModel& prior) {
  hostlog::FromContext(op.ctx)->Debug("Updating Client Certificate Third Party Resource");
  Status st = UpdateInner(op, m, prior);
  // ErrReported marks an error whose diagnostic has already been added, so it is passed on without
  // a second message.
  if (!st.ok() && !Is(st.error(), typed::ErrReported)) {
    return op.AddError("Updating Client Certificate Third Party failed", st.error().Message());
  }
  return st;
}

// Removes the certificate by deleting its versions. They come from the state, so the labels in
// error messages are the user's own keys.
Status Delete(Op& op, const ThirdPartyModel& m) {
  hostlog::FromContext(op.ctx)->Debug("Deleting Client Certificate Third Party Resource");
  auto client = op.Client(api::Client);
  const int64_t id = m.certificate_id.ValueInt64();
  // Stops before the first deletion when the check refuses, so no part of the versions is deleted
  // then. Without a list of numbers it is not narrowed to particular versions, as it is in an
  // update.
  if (Status st = CheckStatus(op.ctx, *client, id, std::nullopt); !st.ok()) {
    return op.AddAPIError("Cannot Delete Client Certificate Versions", st.error());
  }
  std::vector<cert::Doomed> doomed;
  for (const auto& [key, v] : m.versions.ValueOrEmpty()) {
    if (!v.IsKnown()) continue;
    // The flag tells DeleteVersions that the stored status was already DELETE_PENDING.
    doomed.push_back({key, v->version.ValueInt64(), v->status.ValueString() == api::kDeletePending});
  }
  return cert::DeleteVersions(op, *client, id, doomed, [](const std::string& label, const Error& err) {
    return std::pair<std::string, std::string>{
        "Deleting Client Certificate Version failed",
        fmt::format("Failed to delete version {}: {}. ", label, cert::Refusal(err))};
  });
}

// Sets only what the import ID supplies and leaves the rest for Read to fill in.
Status Import(Op& op, std::string_view id, ThirdPartyModel& m) {
  hostlog::FromContext(op.ctx)->Debug("Importing Client Certificate Third Party Resource");
  TIVRAK_ASSIGN_OR_RETURN(cert::Imported got, cert::Import(op, id, api::kSignerThirdParty));
  // Read needs the certificate ID for its calls, and it copies neither contract nor group from the
  // platform, so these three have to be known at this point.
  m.certificate_id = Int64::Known(got.certificate_id);
  m.contract_id = String::Known(got.contract);
  m.group_id = Int64::Known(got.group);
  m.certificate_name = m.geography = m.secure_network = String::Unknown();
  m.notification_emails = framework::List::Unknown(value::Type::String());
  // Unknown versions tell Read that there are no stored GUIDs, so it names each version with a
  // generated key.
  m.versions = Nested<Versions>::Unknown();
  return Ok();
}

// Fills in the version objects of the plan, which the user writes as empty ones: stored values for
// keys that stay, unknown values for new keys. It also warns when versions to be deleted fail the
// status check.
Status ModifyPlan(Op& op, typed::Change<ThirdPartyModel>& c) {
  auto logger = hostlog::FromContext(op.ctx);
  logger->Debug("Modifying Client Certificate Third Party Resource Plan");
  // Reads `c.prior`, so it is called just for a destroy or an update. A refusal is a warning here
  // and the plan goes on; UpdateInner and Delete repeat the check and stop on it.
  const auto check = [&](const std::vector<int64_t>& numbers) {
    // Before the provider is configured there is no client to ask, so the check is skipped.
    if (!op.Configured()) return;
    Status st = CheckStatus(op.ctx, *op.Client(api::Client), c.prior->certificate_id.ValueInt64(), numbers);
    // A removed block's destroy is planned before the read: a certificate that is gone has
    // nothing left to protect.
    if (!st.ok() && !(c.IsDestroy() && Is(st.error(), api::ErrClientCertificateNotFound))) {
      op.AddWarning("Versions deletion", st.error().Message());
    }
  };
  size_t added = 0;
  if (c.IsDestroy()) {
    std::vector<int64_t> numbers;
    for (const auto& [key, v] : c.prior->versions.ValueOrEmpty()) {
      if (v.IsKnown()) numbers.push_back(v->version.ValueInt64());
    }
    check(numbers);
    // Returns before the code below touches `c.plan`, as a destroy has no planned object to fill.
    return Ok();
  }
  if (c.IsUpdate()) {
    // A planned subject differs from the stored one only where the type's rule refuses the plan.
    if (!(c.plan->subject == c.prior->subject) && !c.plan->subject.IsUnknown()) return Ok();
    if (!(c.plan->notification_emails == c.prior->notification_emails) ||
        !(c.plan->certificate_name == c.prior->certificate_name)) {
      logger->Debug("only 'notification_emails' or 'certificate_name' changed, using state value for versions instead");
    }
    // If the map as a whole is unknown its keys cannot be compared yet, so the plan is left as it
    // stands.
    if (!c.plan->versions.IsKnown()) return Ok();
    const Versions& stored = c.prior->versions.ValueOrEmpty();
    // Works on a copy, which replaces the planned map once every entry has been set.
    Versions planned = *c.plan->versions;
    std::vector<int64_t> gone;
    for (const auto& [key, v] : stored) {
      if (!planned.contains(key) && v.IsKnown()) gone.push_back(v->version.ValueInt64());
    }
    if (!gone.empty()) check(gone);
    // Stored keys v1 and planned keys v1 and v2 give v1 its stored object and v2 an unknown one.
    // Without the stored values, a change of name or emails alone would also show the versions as
    // changing.
    for (auto& [key, v] : planned) {
      if (auto it = stored.find(key); it != stored.end()) {
        logger->Debug(fmt::format("Using state values for version with key '{}'", key));
        v = it->second;
      } else {
        v = NewVersion();
        ++added;
      }
    }
    c.plan->versions = std::move(planned);
  } else {
    // On creation there is nothing stored to take over, so each key becomes a version that is yet
    // to be made.
    if (!c.plan->versions.IsKnown()) return Ok();
    for (auto& [key, v] : *c.plan->versions) v = NewVersion();
    added = c.plan->versions->size();
  }
  // With several new keys the byte order decides who gets which version number, and it can
  // surprise: v1, v2 and v10 sort as v1, v10, v2, so on creation v10 becomes version 2. A single
  // new key leaves no such choice.
  if (added > 1) {
    logger->Warn("Versions will be sorted by key names in ascending order.");
    op.AddWarning("Adding multiple versions",
                  "While adding multiple new versions, they will be sorted by key names in ascending order.");
  }
  return Ok();
}

}  // namespace

// What an import stores: the platform knows none of the configuration's keys, so each version is
// stored under the key GeneratedKey gives it.
value::ImportStores ImportedKeys() {
  // The example in the text is made by GeneratedKey itself, so the documentation follows if the
  // form of the key changes. Here it yields 2026-12-22T09:02:00_v1.
  V sample;
  sample.CreatedDate = *ParseRFC3339("2026-12-22T09:02:00Z");
  sample.Version = 1;
  return {.stores = fmt::format("An import stores each version under a key made of its creation time and number, "
                                "such as `{}` for version 1 created at 09:02 UTC on 22 December 2026: the platform "
                                "knows none of the keys a configuration gives.",
                                GeneratedKey(sample)),
          .apply = "An apply under other keys deletes the versions whose keys it no longer finds and rotates a new "
                   "version for each key it does not know.",
          .match = "To plan nothing, write `versions` with the keys the import stored (`terraform state show` lists "
                   "them) and refer to a version by that key; versions added later take keys of your own.",
          .attributes = {{"versions", value::Stored::kOwnKeys}}};
}

// Ties the model's rows, the steps above and the texts on import and destroy into one resource.
// ModifyPlan and the subject rule both act on the plan: the rule reports a changed subject, and
// ModifyPlan returns early for the same change.
framework::ResourceFactory NewClientCertificateThirdPartyResource() {
  return typed::NewResource<ThirdPartyModel>(
      {.type_name = "tivrak_mtlskeystore_client_certificate_third_party",
       .name = "Client Certificate Third Party",
       .identity = {"certificate_id"},
       .import_id = cert::ImportIDFormat().ImportID(),
       .gone = {api::ErrClientCertificateNotFound},
       .schema = typed::RowsSchema<ThirdPartyModel>(
           "A client certificate of the mutual-TLS origin keystore whose versions an outside CA signs."),
       .create = Create,
       .read = Read,
       .update = Update,
       .delete_ = Delete,
       .destroys = tfplugin::value::Destroys::Deletes("every version of the client certificate, but one "
                                                      "already pending deletion")
                       .RefusedWhile("a version of it is associated with a property or an environment"),
       .import = Import,
       .import_stores = ImportedKeys(),
       .stated = {value::Stated::Text("certificate_name", cert::kReplacementNeedsAName)},
       .modify_plan = ModifyPlan,
       .rules = {typed::Check<ThirdPartyModel>(
                     "`subject` cannot change once the object is created.",
                     [](const typed::Checked<ThirdPartyModel>& c, framework::Diagnostics* diags) {
                       // There is no prior object on creation, so any subject is accepted then. An
                       // unknown one passes as well, because it cannot yet be said to differ from
                       // the stored value.
                       if (c.prior && !(c.m.subject == c.prior->subject) && !c.m.subject.IsUnknown()) {
                         diags->AddError("Cannot Update 'subject'",
                                         "The `subject` attribute cannot be updated after the resource has been "
                                         "created.",
                                         framework::AttributePath().Attr("subject"));
                       }
                     })
                     .About({"subject"})
                     .At(tfplugin::value::RuleStep::kPlan)}});
}

}  // namespace tivrak::provider::products::mtlskeystore
