/*
 * Checks key types and sizes, copies API algorithms and generation pointers into models, passes on
 * platform warnings, and follows activations to their end. For activations, doneActivation
 * searches the history for what is live on a network, while awaitNetworkActivation takes one
 * activation from a list and polls it until activationEnded accepts its status.
 * activationTerminalStatusDiagnostics then turns the final status into errors or a warning. Two
 * further helpers turn a failed call into diagnostics, and they differ in whether an unknown error
 * yields an empty result or a fallback. Nothing here keeps changing state between calls; the key
 * size table is built once and then only read.
 */
#include <fmt/format.h>

#include <charconv>

#include "base/request_counts.h"
#include "base/text.h"
#include "provider/core/common/convert/convert.h"
#include "provider/core/common/reported/reported.h"
#include "provider/core/pagination/pagination.h"
#include "provider/core/retry/poll.h"
#include "provider/products/cloudcertificates/internal.h"

namespace tivrak::provider::products::cloudcertificates {

// The table is allocated on first use and never freed, so references and pointers into it stay
// valid until the program ends. keySpecsValidator relies on that when it holds a pointer to one of
// the lists.
const std::vector<std::pair<std::string, std::vector<std::string>>>& keySizesByKeyType() {
  static const auto* const kSizes = new std::vector<std::pair<std::string, std::vector<std::string>>>{
      {"RSA", {"2048", "4096"}}, {"ECDSA", {"P-256", "P-384"}}};
  return *kSizes;
}

// Looks up each map key in keySizesByKeyType and then its value in that type's list. A bad entry
// does not stop the loop, so one run reports all of them, each at its own key.
framework::ValidatorPtr keySpecsValidator() {
  return framework::MakeValidator<framework::Map>(
      "key_specs keys must be a recognized key_type (RSA or ECDSA), and each value must be a key_size valid for its "
      "key_type (RSA: 2048 or 4096; ECDSA: P-256 or P-384).",
      [](const Context&, const framework::TypedValidatorRequest<framework::Map>& req, Diagnostics* diags) {
        if (req.config_value.IsNull() || req.config_value.IsUnknown()) return;
        // The values are read as framework strings because a plain std::string could not represent
        // a null or unknown size.
        std::map<std::string, framework::String> entries;
        diags->Append(framework::ElementsAs(req.config_value, &entries));
        if (diags->HasError()) return;
        for (const auto& [key, value] : entries) {
          // The whole entry is skipped, so the key type is not checked either while its size is
          // unknown.
          if (value.IsNull() || value.IsUnknown()) continue;
          // Stays null when no type matches. The comparison is exact, so "rsa" is an invalid key
          // type.
          const std::vector<std::string>* sizes = nullptr;
          for (const auto& [type, list] : keySizesByKeyType()) {
            if (type == key) sizes = &list;
          }
          if (sizes == nullptr) {
            diags->AddError("Invalid Key Type",
                            fmt::format("key_type {} is not valid; must be one of: RSA, ECDSA.", Quote(key)),
                            req.path.Key(key));
            continue;
          }
          bool ok = false;
          // For RSA with "P-256", neither "2048" nor "4096" matches, and the error lists those two
          // sizes.
          for (const std::string& s : *sizes) ok = ok || s == value.ValueString();
          if (!ok) {
            diags->AddError("Invalid Key Size For Key Type",
                            fmt::format("key_size {} is not valid for key_type {}; must be one of: {}.",
                                        Quote(value.ValueString()), Quote(key), fmt::join(*sizes, ", ")),
                            req.path.Key(key));
          }
        }
      });
}

// A missing time becomes null, not an empty string, so the state can tell "not set yet" from a
// value.
framework::String TimeText(const std::optional<Time>& t) {
  return t ? framework::String::Known(FormatRFC3339(*t)) : framework::String::Null();
}
// For times the API always supplies; the result is never null.
framework::String TimeText(const Time& t) { return framework::String::Known(FormatRFC3339(t)); }

using common::convert::NullIfEmpty;

// Turns the list into a map keyed by key type. An empty list gives null instead of an empty map.
// If a key type appeared twice, the later entry would replace the earlier one.
framework::Nested<AlgorithmMap> mapLineageAlgorithms(const std::vector<api::Algorithm>& algorithms) {
  if (algorithms.empty()) return {};
  AlgorithmMap out;
  for (const api::Algorithm& a : algorithms) {
    algorithmModel m;
    m.algorithm_instance_id = framework::Int64::Known(a.AlgorithmInstanceID);
    // The conversion follows the API member: NullIfEmpty for plain strings where empty means
    // absent, FromPointer for optional ones, and Known for values stored as they come.
    m.algorithm_instance_created_by = NullIfEmpty(a.AlgorithmInstanceCreatedBy);
    m.algorithm_instance_created_time = TimeText(a.AlgorithmInstanceCreatedTime);
    m.algorithm_instance_modified_by = framework::String::FromPointer(a.AlgorithmInstanceModifiedBy);
    m.algorithm_instance_modified_time = TimeText(a.AlgorithmInstanceModifiedTime);
    m.certificate_status = framework::String::Known(a.CertificateStatus);
    m.csr_expiration_date = TimeText(a.CSRExpirationDate);
    m.csr_pem = NullIfEmpty(a.CSRPEM);
    m.signed_certificate_issuer = framework::String::FromPointer(a.SignedCertificateIssuer);
    m.signed_certificate_not_valid_after_date = TimeText(a.SignedCertificateNotValidAfterDate);
    m.signed_certificate_not_valid_before_date = TimeText(a.SignedCertificateNotValidBeforeDate);
    m.signed_certificate_pem = framework::String::FromPointer(a.SignedCertificatePEM);
    m.signed_certificate_serial_number = framework::String::FromPointer(a.SignedCertificateSerialNumber);
    m.signed_certificate_sha256_fingerprint = framework::String::FromPointer(a.SignedCertificateSHA256Fingerprint);
    m.trust_chain_pem = framework::String::FromPointer(a.TrustChainPEM);
    out[a.KeyType] = std::move(m);
  }
  return out;
}

// The ID and status are read from the pointer itself, and mapCommonGeneration adds what the
// generation behind it holds.
generationPointerModel mapGenerationPointer(const api::GenerationPointer& pointer) {
  const api::Generation g = pointer.Common();
  generationPointerModel m;
  m.generation_id = framework::Int64::Known(pointer.ID());
  m.generation_status = framework::String::Known(pointer.Status());
  mapCommonGeneration(g, m);
  return m;
}

// Starts from an empty model and leaves the copying to typed::FromAPI; no member is set by hand
// here.
networkActivationModel mapActivationCore(const api::GetActivationStatusResponse& a) {
  networkActivationModel m;
  typed::FromAPI(a, m);
  return m;
}

constexpr std::string_view kUntitled = "The platform reports on the certificate";

void addValidationWarnings(Op& op, const std::optional<api::ValidationResults>& results) {
  // The result of Append is dropped on purpose: the platform has already accepted the operation,
  // and reporting its warnings must not turn that into a failure.
  if (results) (void)op.Append(common::reported::Accepted(kUntitled, results->Warnings));
}

// The upload was accepted: its errors and notices are warnings beside its warnings.
void addUploadValidationWarnings(Op& op, const std::optional<api::UploadValidationResults>& results) {
  if (results) {
    (void)op.Append(common::reported::Accepted(kUntitled, results->Errors, results->Notices, results->Warnings));
  }
}

// ---- activations ----

bool activationEnded(const std::string& status) {
  // Lists the statuses after which polling stops. Any other value, including one not known here,
  // counts as still running, so awaitNetworkActivation goes on asking until its context ends the
  // wait.
  return status == "FAILED" || status == "ABORTED" || status == "COMPLETE" || status == "PARTIAL_SUCCESS";
}

// Returns the activation that put this generation on the network if it is still the live one, else
// an empty optional. Say the history, newest first, is generation 7 FAILED, 6 COMPLETE, 5
// COMPLETE. Asking for 6 finds its activation; asking for 7 or 5 finds none, as 7 never went live
// and 6 took over from 5.
Result<std::optional<api::GetActivationStatusResponse>> doneActivation(const Context& ctx,
                                                                       api::CloudCertificates& client,
                                                                       int64_t lineage, int64_t generation,
                                                                       std::string_view network) {
  pagination::Options<api::GetActivationStatusResponse, api::ListActivationsResponse> opts;
  // Captures the client and lineage by reference, so the options must not outlive this call.
  opts.fetch = [&](const Context& c, const std::string& cursor,
                   int size) -> Result<std::optional<api::ListActivationsResponse>> {
    TIVRAK_ASSIGN_OR_RETURN(api::ListActivationsResponse page, client.ListActivations(c, {lineage, size, cursor}));
    return std::optional(std::move(page));
  };
  opts.items = [](const api::ListActivationsResponse& p) {
    return std::vector<api::GetActivationStatusResponse>(p.Items.begin(), p.Items.end());
  };
  opts.next_cursor = [](const api::ListActivationsResponse& p) { return p.NextCursor; };
  opts.page_size = 100;
  // The history is newest first: the first activation there that went live holds the network.
  TIVRAK_ASSIGN_OR_RETURN(std::optional<api::GetActivationStatusResponse> live,
                          pagination::Find<api::GetActivationStatusResponse>(
                              ctx, opts, [&](const api::GetActivationStatusResponse& a) {
                                // A partial success counts as live. Failed, aborted and running
                                // activations are passed over, and the search goes on to older
                                // ones.
                                return a.TargetEnvironment == network &&
                                       (a.ActivationStatus == "COMPLETE" || a.ActivationStatus == "PARTIAL_SUCCESS");
                              }));
  // The generation is compared after the search and not inside it. As a search condition it would
  // step past the live activation and return an older one that has since been superseded.
  if (live && live->GenerationID != generation) live.reset();
  return live;
}

// Follows the network's activation to its end. The returned activation is set once an end status
// was reached, even a failed one; when none was found or polling broke off, it stays empty and the
// diagnostics hold the error.
AwaitResult awaitNetworkActivation(const Context& ctx, api::CloudCertificates& client, int64_t lineage_id,
                                   std::string_view network,
                                   const std::vector<api::GetActivationStatusResponse>& activations,
                                   Duration poll_interval, const std::function<void(int64_t)>& on_found) {
  AwaitResult out;
  // Points into the caller's list, at the first activation for this network. Later ones for the
  // same network are ignored.
  const api::GetActivationStatusResponse* found = nullptr;
  for (const auto& a : activations) {
    if (a.TargetEnvironment == network) {
      found = &a;
      break;
    }
  }
  if (found == nullptr) {
    out.diagnostics.AddError("Unexpected Response", fmt::format("Did not receive a {} activation for lineage {}.",
                                                                ToLowerASCII(network), lineage_id));
    return out;
  }
  const int64_t activation_id = found->ActivationID;
  // Called before polling starts, so the caller has the ID even if the wait then times out or
  // fails. The callback may be empty.
  if (on_found) on_found(activation_id);
  retry::PollingOpts<api::GetActivationStatusResponse> opts;
  opts.fn = [&](const Context& c) -> retry::Fetched<api::GetActivationStatusResponse> {
    auto got = client.GetActivationStatus(c, {lineage_id, activation_id});
    if (!got.ok()) return got.error();
    return *std::move(got);
  };
  opts.should_retry_data = [](const api::GetActivationStatusResponse& a) {
    return !activationEnded(a.ActivationStatus);
  };
  opts.interval = poll_interval;
  retry::Fetched<api::GetActivationStatusResponse> polled = retry::Poll(ctx, opts);
  if (!polled.ok()) {
    // Only an expired deadline is reported as a timeout. Other errors, such as a failed status
    // request, keep their own message.
    if (Is(*polled.error, ErrDeadlineExceeded())) {
      out.diagnostics.AddError("Reached Activation Timeout",
                               fmt::format("Activation {} for lineage {} did not reach a terminal status within the "
                                           "configured timeout.",
                                           activation_id, lineage_id));
    } else {
      out.diagnostics.AddError("Failed To Read Activation Status",
                               fmt::format("Failed to read activation {} for lineage {}: {}", activation_id,
                                           lineage_id, polled.error->Message()));
    }
    return out;
  }
  // Has to read the polled value before it is moved into the result below.
  out.diagnostics = activationTerminalStatusDiagnostics(*polled.value);
  // True for FAILED and ABORTED. A partial success yields just a warning and is not counted.
  if (out.diagnostics.HasError()) RequestCounts::Denied(ctx);
  out.activation = std::move(polled.value);
  return out;
}

// Describes how an activation ended. COMPLETE yields no diagnostics at all, and neither does a
// status outside the three tested below. A failure with two errors reads: "Activation 12 for
// lineage 7 ended with status FAILED. Errors: a: x; b: y."
Diagnostics activationTerminalStatusDiagnostics(const api::GetActivationStatusResponse& a) {
  std::string detail =
      fmt::format("Activation {} for lineage {} ended with status {}.", a.ActivationID, a.LineageID, a.ActivationStatus);
  if (!a.Errors.empty()) {
    std::string joined;
    for (const api::ActivationError& e : a.Errors) {
      // The separator goes in front of each error except the first, so the list neither starts nor
      // ends with one.
      joined += (joined.empty() ? "" : "; ") + fmt::format("{}: {}", e.Type, e.Message);
    }
    detail += fmt::format(" Errors: {}.", joined);
  }
  Diagnostics d;
  if (a.ActivationStatus == "FAILED") d.AddError("Activation Failed", detail);
  if (a.ActivationStatus == "ABORTED") d.AddError("Activation Aborted", detail);
  if (a.ActivationStatus == "PARTIAL_SUCCESS") d.AddWarning("Activation Partially Succeeded", detail);
  return d;
}

// Translates the errors that activation calls have in common. An unrecognized error gives an empty
// result, so the caller has to check for that and report the error itself. The operation is placed
// after "processing the", so it should be a noun phrase.
Diagnostics sharedActivationErrorDiagnostics(const Error& err, int64_t lineage_id, std::string_view operation) {
  Diagnostics d;
  if (Is(err, api::ErrLineageNotFound)) {
    d.AddError("Lineage Not Found", fmt::format("No certificate lineage found with ID {}.", lineage_id));
  } else if (Is(err, api::ErrSingleGenerationActivationNotSupported)) {
    d.AddError("Activation Not Supported",
               fmt::format("Lineage {} is a SINGLE_GENERATION lineage; activation operations are not supported.",
                           lineage_id));
  } else if (Is(err, api::ErrActivationCooldownInEffect)) {
    d.AddError("Activation Cooldown In Effect",
               fmt::format("Lineage {} had a recent activation that is still propagating; wait before starting "
                           "another.",
                           lineage_id));
  } else if (Is(err, api::ErrPendingActivationInProgress)) {
    d.AddError("Pending Activation In Progress",
               fmt::format("Lineage {} already has a pending activation in progress; wait for it to complete before "
                           "starting another.",
                           lineage_id));
  } else if (Is(err, api::ErrUpstreamActivationError)) {
    d.AddError("Upstream Activation Error",
               fmt::format("An upstream service error occurred while processing the {}; this is typically transient "
                           "and retrying may succeed.",
                           operation));
  }
  return d;
}

// Adds exactly one error: that of the first matching row, or the fallback when none matches. Rows
// are tried in order, so a narrow pattern belongs before a broader one. The pattern is
// dereferenced and must not be null.
Diagnostics FirstMatch(const Error& err, const std::vector<ErrorRow>& rows, std::string otherwise_summary,
                       std::string otherwise_detail) {
  Diagnostics d;
  for (const ErrorRow& row : rows) {
    if (Is(err, *row.pattern)) {
      d.AddError(row.summary, row.detail);
      return d;
    }
  }
  d.AddError(std::move(otherwise_summary), std::move(otherwise_detail));
  return d;
}

// Each message belongs to the check just before it: "abc" fails as not numeric, and "0" fails as
// not greater than 0. The braces in the messages are placeholders that importid fills in, so they
// stay as literal text here.
importid::Part ImportedID(const std::string& what) {
  return importid::Part(what)
      .Int()
      .Say({"Invalid Import ID", "expected a numeric " + what + ", got: {value:q}"})
      .Above(0)
      .Say({"Invalid Import ID", what + " must be greater than 0, got: {number}"});
}

}  // namespace tivrak::provider::products::cloudcertificates
