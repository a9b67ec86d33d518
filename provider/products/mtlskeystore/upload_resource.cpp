// tivrak_mtlskeystore_client_certificate_upload: hands the signed certificate (and its trust
// chain) of one version of a client certificate to the platform and, by default, waits until
// the version is deployed. It owns nothing on the platform: deleting it only forgets it.
#include <fmt/format.h>

#include "base/rehearsal.h"
#include "provider/core/planmodifiers/planmodifiers.h"
#include "provider/core/retry/poll.h"
#include "provider/products/mtlskeystore/internal.h"
#include "provider/products/mtlskeystore/mtlskeystore.h"
#include "tfplugin/framework/planmodifiers.h"
#include "tfplugin/hostlog/hostlog.h"

namespace tivrak::provider::products::mtlskeystore {

namespace {

namespace framework = tfplugin::framework;
namespace hostlog = tfplugin::hostlog;
using framework::Bool;
using framework::Int64;
using framework::String;
using typed::Op;
using V = api::ClientCertificateVersion;

// Held to its certificate: one replaced in the same apply replaces the upload, made on the new one.
framework::Attribute HeldToItsCertificate(framework::Attribute a) {
  return std::move(a).PlanModifiers({planmodifiers::HeldToItsObject()});
}
framework::Attribute DefaultTrue(framework::Attribute a) { return std::move(a).Default(framework::StaticBool(true)); }
framework::Attribute DefaultFalse(framework::Attribute a) { return std::move(a).Default(framework::StaticBool(false)); }

struct UploadModel {
  Int64 client_certificate_id, version_number;
  String signed_certificate, trust_chain;
  Bool wait_for_deployment;
  String version_guid;
  Bool auto_acknowledge_warnings;
  framework::Timeouts timeouts;
  TIVRAK_ROWS(UploadModel,
              TIVRAK_ATTR(client_certificate_id).Required("The certificate that receives the upload.").With(HeldToItsCertificate),
              TIVRAK_ATTR(version_number).Required("The version that receives the upload."),
              TIVRAK_ATTR(signed_certificate).Required("The signed certificate, PEM.").With(typed::NotEmpty),
              TIVRAK_ATTR(trust_chain).Optional("Its trust chain, PEM.").With(typed::NotEmpty),
              TIVRAK_ATTR(wait_for_deployment)
                  .OptionalComputed("Wait until the version is deployed. Defaults to true.")
                  .With(DefaultTrue),
              TIVRAK_ATTR(version_guid).Computed("The GUID of the version."),
              TIVRAK_ATTR(auto_acknowledge_warnings)
                  .OptionalComputed("Acknowledge every warning of the upload. Defaults to false.")
                  .With(DefaultFalse),
              TIVRAK_ATTR(timeouts).Optional("Create and update timeouts.").Inner(cert::CreateUpdateTimeouts))
};

// The entry of the uploaded version: aliased entries repeat a version and never match.
const V* Matching(const std::vector<V>& listed, int64_t version) {
  for (const V& v : listed) {
    if (v.Version == version && !cert::Aliased(v)) return &v;
  }
  return nullptr;
}

api::ListClientCertificateVersionsRequest Listing(const UploadModel& m) {
  return {m.client_certificate_id.ValueInt64(), false, false};
}

class Steps {
 public:
  explicit Steps(Timing timing) : timing_(timing) {}

  Status Create(Op& op, UploadModel& m) const {
    hostlog::FromContext(op.ctx)->Debug("MTLS Keystore Client Certificate Upload Create");
    return Upload(op, m, "Error uploading signed certificate: ", true);
  }
  Status Update(Op& op, UploadModel& m, const UploadModel&) const {
    hostlog::FromContext(op.ctx)->Debug("MTLS Keystore Client Certificate Upload Update");
    return Upload(op, m, "Error updating client certificate upload", false);
  }

  static Status Read(Op& op, UploadModel& m) {
    auto logger = hostlog::FromContext(op.ctx);
    logger->Debug("MTLS Keystore Client Certificate Upload Read");
    const int64_t id = m.client_certificate_id.ValueInt64(), version = m.version_number.ValueInt64();
    auto listed = op.Client(api::Client)->ListClientCertificateVersions(op.ctx, Listing(m));
    if (!listed.ok()) {
      if (Is(listed.error(), api::ErrClientCertificateNotFound)) {
        logger->Debug("Certificate not found, removing resource from state");
        return op.RemoveWithWarning("Client Certificate Not Found; removing resource from state",
                                    fmt::format("Client certificate {} not found", id));
      }
      return op.AddAPIError("Error retrieving client certificate versions", listed.error());
    }
    if (listed->Versions.empty()) {
      logger->Debug("Certificate versions not found, removing resource from state");
      return op.RemoveWithWarning("No versions found for Client Certificate; removing resource from state",
                                  fmt::format("No versions found for client certificate {}", id));
    }
    const V* found = Matching(listed->Versions, version);
    if (found == nullptr) {
      logger->Debug(fmt::format(
          "Could not find the uploaded version {} in the client certificate {}, removing resource from state", version,
          id));
      return op.RemoveWithWarning("Client Certificate Version Not Found; removing resource from state",
                                  fmt::format("Uploaded version {} not found for client certificate {}", version, id));
    }
    m.version_guid = String::Known(found->VersionGUID);
    return Ok();
  }

  static Status Delete(Op& op, const UploadModel&) {
    auto logger = hostlog::FromContext(op.ctx);
    logger->Debug("MTLS Keystore Client Certificate Upload Delete");
    logger->Debug("Removing client certificate upload resource from state");
    return Ok();
  }

  // An upload is one version: what it sends changes only with a new version, which needs a new
  // certificate.
  static void CheckVersion(const typed::Checked<UploadModel>& c, framework::Diagnostics* diags) {
    if (!c.prior) return;
    const UploadModel &plan = c.m, &state = *c.prior;
    // Another certificate is another upload (refused, or replaced when known only at apply).
    if (!(plan.client_certificate_id == state.client_certificate_id)) return;
    // A version known only at apply is a new one where the parent rotates; waiting for it to
    // refuse the old certificate would let that rotation delete the deployed version first.
    if (plan.version_number.IsUnknown()) {
      if (state.version_number.IsKnown() && plan.signed_certificate == state.signed_certificate) {
        diags->AddError(
            "No change in signed certificate",
            fmt::format("The version_number is known only at apply, and the signed_certificate is the one "
                        "uploaded to version {}, which no other version can take. Please provide the new "
                        "version's signed certificate in the same change.",
                        state.version_number.ValueInt64()),
            framework::AttributePath().Attr("signed_certificate"));
      }
      return;
    }
    // A value known only at apply may still be the stored one: the plan at apply judges it.
    const auto differs = [](const auto& planned, const auto& stored) {
      return !planned.IsUnknown() && !(planned == stored);
    };
    if (plan.version_number == state.version_number) {
      constexpr const char* kSummary = "Only updates with a different version_number are supported";
      if (differs(plan.trust_chain, state.trust_chain)) {
        diags->AddError(kSummary, "The trust_chain attribute cannot be updated after the initial upload. Please "
                                  "create a new version with the updated trust chain.");
      }
      if (differs(plan.signed_certificate, state.signed_certificate)) {
        diags->AddError(kSummary, "The signed_certificate attribute cannot be updated after the initial upload. "
                                  "Please create a new version with the updated signed certificate.");
      }
      if (differs(plan.auto_acknowledge_warnings, state.auto_acknowledge_warnings)) {
        diags->AddError(kSummary, "The auto_acknowledge_warnings attribute cannot be updated after the initial "
                                  "upload. Please create a new version with the updated auto_acknowledge_warnings.");
      }
      if (differs(plan.wait_for_deployment, state.wait_for_deployment)) {
        diags->AddError(kSummary, "The wait_for_deployment attribute cannot be updated after the initial upload. "
                                  "Please create a new version with the updated wait_for_deployment.");
      }
      if (differs(plan.timeouts, state.timeouts)) {
        diags->AddError(kSummary, "The timeouts attribute cannot be updated after the initial upload. Please create "
                                  "a new version with the updated timeout.");
      }
      return;
    }
    if (plan.signed_certificate == state.signed_certificate) {
      diags->AddError("No change in signed certificate",
                      "Updating version_number requires a change in the signed_certificate attribute. Please "
                      "provide a new signed certificate for the new version.");
    }
  }

 private:
  // Checks the version, uploads, and waits for its deployment when asked to.
  Status Upload(Op& op, UploadModel& m, const char* upload_summary, bool create) const {
    auto client = op.Client(api::Client);
    const int64_t id = m.client_certificate_id.ValueInt64(), version = m.version_number.ValueInt64();
    Rehearsal::Wrote(op.ctx, "client_certificate_id", "CertificateID");
    Rehearsal::Wrote(op.ctx, "version_number", "Version");
    Rehearsal::Wrote(op.ctx, "signed_certificate", "Body.Certificate");
    Rehearsal::Wrote(op.ctx, "trust_chain", "Body.TrustChain");
    // A rehearsal's listing holds no version to find: the upload itself is played.
    if (Status st = Rehearsal::Active(op.ctx) ? Ok() : Validate(op.ctx, *client, m); !st.ok()) {
      return op.AddAPIError("Error validating client certificate version", st.error());
    }
    api::UploadSignedClientCertificateRequest req{id, version, std::nullopt, {m.signed_certificate.ValueString(), {}}};
    if (!m.auto_acknowledge_warnings.IsNull() && !m.auto_acknowledge_warnings.IsUnknown()) {
      req.AcknowledgeAllWarnings = m.auto_acknowledge_warnings.ValueBool();
    }
    if (!m.trust_chain.IsNull() && !m.trust_chain.IsUnknown()) req.Body.TrustChain = m.trust_chain.ValueString();
    Result<V> uploaded = Upsert(op.ctx, *client, m, std::move(req));
    if (!uploaded.ok()) return op.AddAPIError(upload_summary, uploaded.error());
    m.version_guid = String::Known(uploaded->VersionGUID);
    // The platform has the certificate: a wait that ends first keeps it in state.
    op.KeepModel();
    if (!m.wait_for_deployment.ValueBool() || uploaded->Status == api::kDeployed) return Ok();
    Duration timeout{};
    TIVRAK_RETURN_IF_ERROR(op.Append(create ? m.timeouts.Create(timing_.timeout, &timeout)
                                            : m.timeouts.Update(timing_.timeout, &timeout)));
    if (Status st = WaitForDeployment(op.ctx, *client, m, timeout); !st.ok()) {
      return op.AddAPIError("Error polling for client certificate deployment", st.error());
    }
    return Ok();
  }

  static Status Validate(const Context& ctx, api::MTLSKeystore& client, const UploadModel& m) {
    auto listed = client.ListClientCertificateVersions(ctx, Listing(m));
    if (!listed.ok()) return Errorf("could not retrieve client certificate versions: {}", listed.error());
    if (Matching(listed->Versions, m.version_number.ValueInt64()) == nullptr) {
      return Errorf("could not find client certificate version {} for certificate ID {}", m.version_number.ValueInt64(),
                    m.client_certificate_id.ValueInt64());
    }
    return Ok();
  }

  static Result<V> Upsert(const Context& ctx, api::MTLSKeystore& client, const UploadModel& m,
                          api::UploadSignedClientCertificateRequest req) {
    if (Status st = client.UploadSignedClientCertificate(ctx, std::move(req)); !st.ok()) {
      return Errorf("error uploading client certificate: {}", st.error());
    }
    auto listed = client.ListClientCertificateVersions(ctx, Listing(m));
    if (!listed.ok()) return Errorf("error retrieving client certificate versions: {}", listed.error());
    if (listed->Versions.empty()) {
      return Error::New("no client certificate versions found: received nil or empty response from client");
    }
    const V* found = Matching(listed->Versions, m.version_number.ValueInt64());
    if (found == nullptr || found->VersionGUID.empty()) {
      return Error::New("uploaded version not found: could not find the uploaded version in the response from the "
                        "client");
    }
    if (found->Status != api::kAwaitingSignedCertificate && found->Status != api::kDeploymentPending &&
        found->Status != api::kDeployed) {
      return Errorf("unexpected client certificate version status: expected status to be either "
                    "'AWAITING_SIGNED_CERTIFICATE', 'DEPLOYMENT_PENDING' or 'DEPLOYED', but got: {}",
                    found->Status);
    }
    return *found;
  }

  // Waits before each listing; a listing without the version keeps it polling.
  Status WaitForDeployment(const Context& ctx, api::MTLSKeystore& client, const UploadModel& m,
                           Duration timeout) const {
    auto logger = hostlog::FromContext(ctx);
    logger->Debug("Waiting for client certificate deployment");
    const int64_t id = m.client_certificate_id.ValueInt64(), version = m.version_number.ValueInt64();
    const Error timed_out =
        Errorf("timeout waiting for client certificate deployment: exceeded {} retries", FormatDuration(timeout));
    auto bounded = ctx.WithTimeout(timeout);
    if (!bounded.ctx.Sleep(timing_.upload_poll).ok()) return timed_out;
    std::optional<Error> failed;
    retry::PollingOpts<bool> opts;
    opts.fn = [&](const Context& c) -> retry::Fetched<bool> {
      auto listed = client.ListClientCertificateVersions(c, Listing(m));
      if (!listed.ok() && c.Done()) return listed.error();  // the timeout, reported as such
      if (!listed.ok()) failed = Errorf("error retrieving client certificate versions: {}", listed.error());
      if (listed.ok() && listed->Versions.empty()) failed = Error::New("no client certificate versions found");
      if (failed) return *failed;
      for (const V& v : listed->Versions) {
        if (v.Version != version || cert::Aliased(v)) continue;
        if (v.Status == api::kDeployed) {
          logger->Debug(fmt::format("Client certificate {} version {} is deployed", id, version));
          return true;
        }
        logger->Debug(fmt::format("Client certificate {} version {} is in {} status", id, version, v.Status));
      }
      return false;
    };
    opts.should_retry_data = [](bool deployed) { return !deployed; };
    opts.interval = timing_.upload_poll;
    retry::Fetched<bool> got = retry::Poll(bounded.ctx, opts);
    if (got.ok()) return Ok();
    if (failed) return *failed;
    return timed_out;
  }

  Timing timing_;
};

}  // namespace

framework::ResourceFactory NewClientCertificateUploadResource(const Timing& timing) {
  auto steps = std::make_shared<const Steps>(timing);
  return typed::NewResource<UploadModel>(
      {.type_name = "tivrak_mtlskeystore_client_certificate_upload",
       .name = "Client Certificate Upload",
       .identity = {"client_certificate_id", "version_number"},
       .schema = typed::RowsSchema<UploadModel>(
           "Uploads the signed certificate of one version of a client certificate and waits for its "
           "deployment."),
       .create = [steps](Op& op, UploadModel& m) { return steps->Create(op, m); },
       .read = Steps::Read,
       .update = [steps](Op& op, UploadModel& m, const UploadModel& prior) { return steps->Update(op, m, prior); },
       .delete_ = Steps::Delete,
       .destroys = tfplugin::value::Destroys::OnlyForgets("the uploaded version stays with the client "
                                                          "certificate on the platform"),
       .rules = {typed::Check<UploadModel>(
                     "`trust_chain`, `signed_certificate`, `auto_acknowledge_warnings`, `wait_for_deployment` and "
                     "`timeouts` change only with a new `version_number`, which needs a new "
                     "`signed_certificate`, also where `version_number` is known only at apply.",
                     Steps::CheckVersion)
                     .At(tfplugin::value::RuleStep::kPlan),
                 tfplugin::value::Rule::Asks("`version_number` is a version the client certificate has on the "
                                             "platform.")
                     .Says("Error validating client certificate version")
                     .About({"version_number"})
                     .At(tfplugin::value::RuleStep::kApply)}});
}

}  // namespace tivrak::provider::products::mtlskeystore
