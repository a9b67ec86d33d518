/*
 * Guards the deletion and import of client certificates, and holds the attribute rules and the
 * deployment wait that go with them. Versions still tied to properties or environments are refused
 * for deletion, and the delete itself goes version by version and takes one already gone as done.
 * An import parses the ID, fetches the certificate, takes group and contract from the ID or else
 * from the subject, and last refuses a certificate whose single version is pending deletion. A
 * version can be listed both plainly and under an alias, so GUIDs are picked from a listing
 * brought down to one entry per version.
 */
#include <fmt/format.h>
#include <re2/re2.h>

#include <algorithm>
#include <set>

#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/core/importid/importid.h"
#include "provider/core/planmodifiers/planmodifiers.h"
#include "provider/core/retry/poll.h"
#include "provider/products/mtlskeystore/internal.h"
#include "provider/products/mtlskeystore/mtlskeystore.h"
#include "tfplugin/framework/planmodifiers.h"
#include "tfplugin/framework/validators.h"
#include "tfplugin/hostlog/hostlog.h"

namespace tivrak::provider::products::mtlskeystore {

namespace hostlog = tfplugin::hostlog;

// ---- checks and import helpers ----

Status CheckVersionAssociations(const std::vector<api::ClientCertificateVersion>& versions,
                                const std::optional<std::vector<int64_t>>& numbers) {
  for (const api::ClientCertificateVersion& v : versions) {
    // No list of numbers means that every version is checked, while an empty list checks none.
    if (numbers && std::find(numbers->begin(), numbers->end(), v.Version) == numbers->end()) continue;
    size_t properties = v.AssociatedProperties.size();
    // The two sources are not added up: the associations count only when the version's own list is
    // empty, so 2 there and 5 here is reported as 2.
    if (properties == 0 && v.Associations) properties = v.Associations->Properties.size();
    if (properties > 0) {
      return Errorf("cannot delete client certificate version {}: associated with {} Tumvel property(ies)", v.Version,
                    properties);
    }
    if (v.Associations && !v.Associations->Environments.empty()) {
      return Errorf("cannot delete client certificate version {}: associated with {} Zimbrel environment(s)", v.Version,
                    v.Associations->Environments.size());
    }
  }
  return Ok();
}

Status CheckStatus(const Context& ctx, api::MTLSKeystore& client, int64_t certificate_id,
                   const std::optional<std::vector<int64_t>>& numbers) {
  auto listed = client.ListClientCertificateVersions(ctx, {certificate_id, true, true});
  if (!listed.ok()) return Errorf("failed to get client certificate versions: {}", listed.error());
  return CheckVersionAssociations(listed->Versions, numbers);
}

Result<bool> OnlyOneVersionPendingDelete(const Context& ctx, api::MTLSKeystore& client, int64_t certificate_id,
                                         std::string_view signer) {
  TIVRAK_ASSIGN_OR_RETURN(auto listed, client.ListClientCertificateVersions(ctx, {certificate_id, true, true}));
  size_t count = 0;
  for (const api::ClientCertificateVersion& v : listed.Versions) {
    // For a third-party signer the aliased entries are left out, so a version listed plainly and
    // under an alias counts once. For other signers each entry counts.
    if (signer == api::kSignerThirdParty.value && cert::Aliased(v)) continue;
    ++count;
  }
  // front() is read only when the count is 1, so the list cannot be empty here.
  return count == 1 && listed.Versions.front().Status == api::kDeletePending;
}

// Splits the subject's segment just before "/CN=" at blanks. "/O=Org/OU=Unit C-1 456/CN=x/" gives
// "OU=Unit", "C-1" and "456", so true. A subject without a segment before CN gives false and no
// fields; a single field gives false but is still returned.
std::pair<bool, std::vector<std::string>> SubjectContainsContractAndGroup(std::string_view subject) {
  static const re2::RE2 kBeforeCN(R"(\/([^\/]+)\/CN=)");
  std::string unit;
  if (!re2::RE2::PartialMatch(subject, kBeforeCN, &unit)) return {false, {}};
  std::vector<std::string> fields;
  std::string field;
  // The added blank closes the last field, which would otherwise never be pushed.
  for (char ch : unit + " ") {
    if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f') {
      if (!field.empty()) fields.push_back(std::move(field));
      // A moved-from string has an unspecified value, so it is cleared before the next field is
      // built.
      field.clear();
    } else {
      field += ch;
    }
  }
  return {fields.size() >= 2, fields};
}

Result<std::pair<std::string, std::string>> ExtractContractAndGroup(std::string_view subject,
                                                                    const std::vector<std::string>& fields) {
  const Error refused = Errorf("unable to extract group and contract from subject: '{}'", subject);
  if (fields.size() < 2) return refused;
  const std::string& contract = fields[fields.size() - 2];
  const std::string& group = fields.back();
  if (!ParseInt(group, 10, 64).ok()) return refused;
  // Catches a segment too short to hold a unit name as well: "OU=C-1 456" has two fields, but the
  // contract would be "OU=C-1", so it is refused. The marks are looked for anywhere in the text,
  // not only at its start.
  for (std::string_view part : {"CN=", "O=", "OU=", "L=", "ST=", "C="}) {
    if (contract.find(part) != std::string::npos || group.find(part) != std::string::npos) return refused;
  }
  return std::pair{contract, group};
}

// ---- the client-certificate base ----

namespace cert {

std::vector<framework::Attribute> CreateUpdateTimeouts() {
  // What the served resources fall back to: the production timing.
  const Duration fallback = Timing{}.timeout;
  return framework::TimeoutsAttribute(
             {.create = true, .update = true, .defaults = {{"create", fallback}, {"update", fallback}}})
      .attributes;
}

framework::Attribute NameRules(framework::Attribute a) {
  return std::move(a).Validators({framework::StringLengthBetween(1, 64)});
}
framework::Attribute ContractRules(framework::Attribute a) {
  return std::move(a)
      .Validators({framework::StringLengthAtLeast(1)})
      .PlanModifiers({planmodifiers::PreventStringUpdate()});
}
framework::Attribute EmailsRules(framework::Attribute a) {
  return std::move(a).Validators({framework::ListSizeAtLeast(1)});
}
framework::Attribute NetworkRules(framework::Attribute a) {
  return std::move(a)
      .Validators({framework::StringOneOf({"STANDARD_TLS", "ENHANCED_TLS"})})
      .PlanModifiers({planmodifiers::PreventStringUpdate()});
}

framework::Attribute SubjectCNRules(framework::Attribute a) {
  // The slashes are part of the pattern and not delimiters: "/CN=host/" matches and "/CN=host"
  // does not. The closing slash is also what enforces the length, since it must follow within 64
  // characters.
  a.validators.push_back(framework::StringRegexMatches(
      "/CN=[^/]{1,64}/",
      "The `subject` must contain a valid `CN` attribute with a maximum length of 64 characters."));
  return a;
}

void TieCertificate(const Context& ctx) {
  const std::pair<const char*, const char*> ties[] = {
      {"certificate_name", "CertificateName"},
      {"contract_id", "ContractID"},
      {"geography", "Geography"},
      {"group_id", "GroupID"},
      {"key_algorithm", "KeyAlgorithm"},
      {"notification_emails", "NotificationEmails"},
      {"secure_network", "SecureNetwork"},
      {"subject", "Subject"},
      {"certificate_name", "Body.CertificateName"},
      {"notification_emails", "Body.NotificationEmails"},
  };
  // The name and the emails are tied twice, once as a plain member and once inside Body. Signer
  // and CertificateID come from no attribute, so they are declared as filled, with a note of their
  // source.
  for (const auto& [attribute, member] : ties) Rehearsal::Wrote(ctx, attribute, member);
  Rehearsal::Filled(ctx, "Signer", "the signer of the certificate's type");
  Rehearsal::Filled(ctx, "CertificateID", "the certificate's ID, from its create or the state");
}

// An API error is cut down to its title and, when there is one, its detail. Other errors keep
// their full message.
std::string Refusal(const Error& err) {
  const api::Error* record = As<api::Error>(err);
  if (record == nullptr) return err.Message();
  return record->Detail.empty() ? record->Title : fmt::format("{}: {}", record->Title, record->Detail);
}

// Adds advice to the plain refusal when the name is still taken. Both the error kind and the words
// "same name" must match, or an invalid certificate would get advice about renaming.
std::string CreateRefusal(const Error& err) {
  const api::Error* record = As<api::Error>(err);
  if (record == nullptr) return err.Message();
  std::string text = Refusal(err);
  // A 400 "bad-request" is also what an invalid certificate gets: only the name's words say so.
  if (Is(err, api::ErrCertificateNameExists) && record->Detail.find("same name") != std::string::npos) {
    text += ". A certificate keeps its name until the keystore has deleted all of its versions, so a "
            "replacement under the same name (`-replace`, or a destroy and a create) is refused: give it "
            "another `certificate_name`.";
  }
  return text;
}

Result<api::ListClientCertificateVersionsResponse> WaitUntilVersionDeployed(const Context& ctx,
                                                                            api::MTLSKeystore& client,
                                                                            int64_t certificate_id, Duration interval,
                                                                            Duration timeout) {
  // Kept outside the poll to tell a failed listing from a timeout: after the poll a good value
  // wins, then this error, and what remains is reported as the timeout, a cancel by the host
  // included.
  std::optional<Error> failed;
  retry::PollingOpts<api::ListClientCertificateVersionsResponse> opts;
  opts.fn = [&](const Context& c) -> retry::Fetched<api::ListClientCertificateVersionsResponse> {
    auto listed = client.ListClientCertificateVersions(c, {certificate_id, false, false});
    // A listing cut short by the deadline or the host is the timeout, not a failed listing.
    if (!listed.ok() && c.Done()) return listed.error();
    if (!listed.ok()) {
      failed = Errorf("error getting client certificate versions: {}", listed.error());
      return *failed;
    }
    return std::move(*listed);
  };
  opts.should_retry_data = [](const api::ListClientCertificateVersionsResponse& r) {
    // An empty listing counts as not deployed yet. Without this line any_of would be false for it
    // and the wait would end with no version at all.
    if (r.Versions.empty()) return true;
    return std::any_of(r.Versions.begin(), r.Versions.end(),
                       [](const api::ClientCertificateVersion& v) { return v.Status != api::kDeployed; });
  };
  opts.interval = interval;
  opts.deadline = timeout;
  retry::Fetched<api::ListClientCertificateVersionsResponse> got = retry::Poll(ctx, opts);
  if (got.ok() && got.value) return std::move(*got.value);
  if (failed) return *failed;
  return Errorf("timeout {} waiting for client certificate deployment exceeded specified limit",
                FormatDuration(timeout));
}

// Stops at the first failure, which leaves the versions before it deleted and those after it
// untouched. A later run gets past the finished ones, as pending versions are skipped and missing
// ones accepted. The caller words the error through fail, a plain function pointer that can carry
// no captured state.
Status DeleteVersions(Op& op, api::MTLSKeystore& client, int64_t certificate_id, const std::vector<Doomed>& doomed,
                      std::pair<std::string, std::string> (*fail)(const std::string& label, const Error& err)) {
  auto logger = hostlog::FromContext(op.ctx);
  for (const Doomed& d : doomed) {
    if (d.pending) {
      logger->Debug(fmt::format("Version {} is already in DELETE_PENDING status, skipping deletion", d.label));
      continue;
    }
    auto deleted = client.DeleteClientCertificateVersion(op.ctx, {certificate_id, d.version});
    // A version gone already needs no delete.
    if (!deleted.ok() && !Is(deleted.error(), api::ErrClientCertificateNotFound)) {
      auto [summary, detail] = fail(d.label, deleted.error());
      return op.AddError(std::move(summary), std::move(detail));
    }
    logger->Debug(fmt::format("Deleted Client Certificate Version {}", d.version));
  }
  return Ok();
}

namespace {

constexpr const char* kImportFormat =
    "you need to provide an importID in the format 'certificateID,[groupID,contractID]'. Where certificateID is "
    "required and groupID and contractID are optional";
constexpr const char* kImportFromSubject =
    "since it is not possible to extract contract and group from certificate subject, you need to provide an "
    "importID in the format 'certificateID,groupID,contractID'. Where certificate, groupID and contractID are "
    "required";

}  // namespace

// Takes one part or three: "123" and "123,456,C-1" pass, while "123,456" gets the format text,
// because a group without a contract is not enough. Only the blanks around the whole ID are
// trimmed.
const importid::Format& ImportIDFormat() {
  // The parts keep their blanks: " 456" is no group number. The group is read once the
  // certificate is, whether the ID or the certificate's subject gives it.
  static const importid::Format kID =
      importid::Format(
          ",", {importid::Part("certificateID")
                    .Int()
                    .Say({"Invalid Certificate ID", "failed to parse certificate ID as an integer: {value}"})
                    .Attribute("certificate_id"),
                importid::Part("groupID").Attribute("group_id"),
                importid::Part("contractID").Attribute("contract_id")})
          .Counts({1, 3})
          .WrongCount({"Incorrect import ID: ", kImportFormat})
          .SplitWith([](std::string_view whole) -> Result<std::vector<std::string>> {
            return Split(TrimSpace(whole), ",");
          });
  return kID;
}

// Keeps one entry for each version number in the order listed, and prefers the plain entry to an
// aliased one. An aliased 3, a plain 3 and an aliased 2 become the plain 3 and the aliased 2. Two
// passes are needed because the alias may come before its plain entry.
std::vector<api::ClientCertificateVersion> Distinct(const std::vector<api::ClientCertificateVersion>& listed) {
  std::set<int64_t> plain;
  for (const api::ClientCertificateVersion& v : listed) {
    if (!Aliased(v)) plain.insert(v.Version);
  }
  std::vector<api::ClientCertificateVersion> out;
  std::set<int64_t> seen;
  for (const api::ClientCertificateVersion& v : listed) {
    if (Aliased(v) && plain.count(v.Version)) continue;
    if (seen.insert(v.Version).second) out.push_back(v);
  }
  return out;
}

Guids GuidsOf(const std::vector<api::ClientCertificateVersion>& listed) {
  const std::vector<api::ClientCertificateVersion> distinct = Distinct(listed);
  Guids out;
  if (distinct.empty()) return out;
  const api::ClientCertificateVersion* current = &distinct.front();
  for (const api::ClientCertificateVersion& v : listed) {
    if (v.VersionAlias == "CURRENT") {
      for (const api::ClientCertificateVersion& d : distinct) {
        // Matched by number, since the CURRENT entry itself may have been dropped in favour of the
        // plain one. The pointer stays valid because distinct is const and outlives it. Without a
        // CURRENT alias the first distinct version is used.
        if (d.Version == v.Version) current = &d;
      }
      break;
    }
  }
  out.current = current->VersionGUID;
  // There is a previous version only when exactly two remain, and it is the one that is not
  // current. With one, or with three or more, the field keeps its default.
  if (distinct.size() == 2) out.previous = distinct[current == &distinct[0] ? 1 : 0].VersionGUID;
  return out;
}

Result<Imported> Import(Op& op, std::string_view id, const api::Signer& signer) {
  Result<importid::Parts> id_parts = ImportIDFormat().Parse(id);
  if (!id_parts.ok()) return importid::Report(op, id_parts.error());
  const std::vector<std::string>& parts = id_parts->Texts();
  const int64_t cert_id = id_parts->Int(0);
  auto client = op.Client(api::Client);
  auto got = client->GetClientCertificate(op.ctx, {cert_id});
  if (!got.ok()) return op.AddAPIError("Unable to Get Client Certificate", got.error());
  Imported out{cert_id, "", 0};
  std::string group;
  // The ID gives the group before the contract, the subject the contract before the group. The
  // certificate is fetched in both cases, so a full ID for a missing certificate fails too.
  if (parts.size() == 3) {
    group = parts[1];
    out.contract = parts[2];
  } else {
    auto [usable, fields] = SubjectContainsContractAndGroup(got->Subject);
    if (!usable) return op.AddError("Incorrect import ID: ", kImportFromSubject);
    auto found = ExtractContractAndGroup(got->Subject, fields);
    if (!found.ok()) return op.AddError("Unable to extract contract ID or group ID", found.error().Message());
    out.contract = found->first;
    group = found->second;
  }
  // For a three-part ID this is the first check that the group is a number; a group from the
  // subject has passed it once already.
  Result<int64_t> g = ParseInt(group, 10, 64);
  if (!g.ok()) return op.AddError("Unable to parse group ID", g.error().Message());
  out.group = *g;
  Result<bool> pending = OnlyOneVersionPendingDelete(op.ctx, *client, cert_id, signer.value);
  if (!pending.ok()) return op.AddAPIError("Unable to Get Client Certificate Versions", pending.error());
  if (*pending) {
    return op.AddError(
        "Certificate in Delete Pending State",
        fmt::format("The client certificate {} has only one version and it's in `DELETE_PENDING` "
                    "state. In order to import this resource, rotate this client certificate first",
                    cert_id));
  }
  return out;
}

}  // namespace cert

}  // namespace tivrak::provider::products::mtlskeystore
