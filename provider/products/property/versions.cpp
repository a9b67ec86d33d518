// Creating and removing properties, making versions, and writing a version's hostnames and rule
// tree. Every call is logged with its request's fields; the client's errors pass unchanged.
#include <fmt/format.h>

#include <algorithm>

#include "base/json.h"
#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/products/property/errors.h"
#include "provider/products/property/internal.h"
#include "provider/products/property/rules/decoded.h"

namespace tivrak::provider::products::property {

namespace tumvel = apiclient::tumvel;
using apiclient::log::FromContext;
using tfplugin::sdk::Val;

Result<std::string> CreateProperty(const Context& ctx, tumvel::TUMVEL& client,
                                   const tumvel::CreatePropertyRequest& req) {
  Rehearsal::Wrote(ctx, "contract_id", "ContractID");
  Rehearsal::Wrote(ctx, "group_id", "GroupID");
  Rehearsal::Wrote(ctx, "product_id", "Property.ProductID");
  Rehearsal::Wrote(ctx, "name", "Property.PropertyName");
  auto [made, logger] = LoggedCall(ctx, req, "creating property", "could not create property",
                                   [&](const auto& r) { return client.CreateProperty(ctx, r); });
  if (made.ok()) {
    logger->Info("property created", LogFields(*made));
    return made->PropertyID;
  }
  if (!Is(made.error(), tumvel::ErrNotFound)) return made.error();
  return ExplainCreateNotFound(ctx, client, made.error(), req.GroupID, req.ContractID,
                               req.Property.ProductID);
}

Result<int64_t> CreatePropertyVersion(const Context& ctx, tumvel::TUMVEL& client,
                                      const tumvel::Property& property, int64_t from_version) {
  Rehearsal::Filled(ctx, "PropertyID", "the property's ID");
  Rehearsal::Filled(ctx, "Version.CreateFromVersion", "the version the new one is made from");
  auto [made, logger] =
      LoggedCall(ctx,
                 tumvel::CreatePropertyVersionRequest{
                     property.PropertyID, property.ContractID, property.GroupID, {from_version, ""}},
                 fmt::format("creating new property version from previous version {}", from_version),
                 "could not create new property version",
                 [&](const auto& req) { return client.CreatePropertyVersion(ctx, req); });
  if (!made.ok()) return made.error();
  logger->Info("property version created", LogFields(*made));
  return made->PropertyVersion;
}

Status RemoveProperty(const Context& ctx, tumvel::TUMVEL& client, std::string property_id,
                      std::string group_id, std::string contract_id) {
  Rehearsal::Filled(ctx, "PropertyID", "the property's ID in state");
  auto [removed, logger] = LoggedCall(
      ctx, tumvel::RemovePropertyRequest{std::move(property_id), std::move(contract_id), std::move(group_id)},
      "removing property", "could not remove property",
      [&](const auto& req) { return client.RemoveProperty(ctx, req); });
  if (!removed.ok()) return removed.error();
  logger->Info("property removed");
  return Ok();
}

Result<int64_t> ParseVersionNumber(std::string_view text) {
  std::string_view digits = text;
  if (digits.starts_with("ver_")) digits.remove_prefix(4);
  // "ver_" and one or more digits, nothing else.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return ErrInvalidVersionNumber;
  }
  return ParseInt(digits, 10, 64);
}

std::vector<tumvel::Hostname> MapToHostnames(const std::vector<Val>& elements) {
  std::vector<tumvel::Hostname> out;
  for (const Val& e : elements) {
    if (e.Map().empty()) continue;
    tumvel::Hostname h;
    h.CnameType = tumvel::kHostnameCnameTypeEdgeHostname;
    h.CnameFrom = e["cname_from"].String();
    h.CnameTo = e["cname_to"].String();
    h.CertProvisioningType = e["cert_provisioning_type"].String();
    // Certificate settings belong to cloud certificates only; for other types they are not sent.
    if (h.CertProvisioningType == kCertTypeOSTREL) {
      if (const Val& certs = e["ostrel_certificates"]; certs.Len() > 0) {
        h.OSTRELCertificates =
            tumvel::OSTRELCertificates{certs[0]["ecdsa_cert_id"].String(), certs[0]["rsa_cert_id"].String()};
      }
      h.OSTRELCertID = e["ostrel_cert_id"].String();
      if (const Val& mtls = e["mtls"]; mtls.Len() > 0) {
        h.MTLS = tumvel::MTLS{mtls[0]["ca_set_id"].String(), mtls[0]["check_client_ocsp"].Bool(),
                              mtls[0]["send_ca_set_client"].Bool()};
      }
      if (const Val& tls = e["tls_configuration"]; tls.Len() > 0) {
        tumvel::TLSConfiguration t;
        t.CipherProfile = tls[0]["cipher_profile"].String();
        for (const Val& v : tls[0]["disallowed_tls_versions"].List())
          t.DisallowedTLSVersions.push_back(v.String());
        t.StapleServerOcspResponse = tls[0]["staple_server_ocsp_response"].Bool();
        t.FIPSMode = tls[0]["fips_mode"].Bool();
        h.TLSConfiguration = std::move(t);
      }
    }
    out.push_back(std::move(h));
  }
  return out;
}

Status UpdatePropertyHostnames(const Context& ctx, tumvel::TUMVEL& client, const tumvel::Property& property,
                               std::vector<tumvel::Hostname> hostnames) {
  Rehearsal::Filled(ctx, "PropertyID", "the property's ID");
  Rehearsal::Filled(ctx, "PropertyVersion", "the version the write edits");
  Rehearsal::Wrote(ctx, "hostnames.*.mtls.0.ca_set_id", "Hostnames.*.MTLS.CASetID");
  Rehearsal::Wrote(ctx, "hostnames.*.ostrel_certificates.0.rsa_cert_id", "Hostnames.*.OSTRELCertificates.RSACertID");
  Rehearsal::Wrote(ctx, "hostnames.*.ostrel_certificates.0.ecdsa_cert_id",
                   "Hostnames.*.OSTRELCertificates.ECDSACertID");
  Rehearsal::Wrote(ctx, "hostnames.*.ostrel_cert_id", "Hostnames.*.OSTRELCertID");
  // Which certificate settings go with the provisioning type: the hostname's, as a whole.
  Rehearsal::Wrote(ctx, "hostnames.*", "Hostnames.*.ValidateOSTRELHostname");
  tumvel::UpdatePropertyVersionHostnamesRequest req;
  req.PropertyID = property.PropertyID;
  req.PropertyVersion = property.LatestVersion;
  req.ContractID = property.ContractID;
  req.GroupID = property.GroupID;
  req.Hostnames = std::move(hostnames);
  auto logger = FromContext(ctx)->With("request", LogFields(req));
  logger->Debug("updating property hostnames");
  Result<tumvel::UpdatePropertyVersionHostnamesResponse> updated =
      client.UpdatePropertyVersionHostnames(ctx, req);
  if (updated.ok()) {
    logger->Info("property hostnames updated", LogFields(*updated));
    return Ok();
  }
  Error err = updated.error();
  const bool uses_default =
      std::any_of(req.Hostnames.begin(), req.Hostnames.end(),
                  [](const tumvel::Hostname& h) { return h.CertProvisioningType == "DEFAULT"; });
  if (uses_default && Is(err, tumvel::ErrSBDNotEnabled)) {
    err = Errorf(
        "{}: not possible to use cert_provisioning_type = 'DEFAULT' as secure-by-default is not enabled in "
        "this account",
        Text(tumvel::ErrUpdatePropertyVersionHostnames));
  } else if (uses_default && Is(err, tumvel::ErrDefaultCertLimitReached)) {
    err = Errorf(
        "{}: not possible to use cert_provisioning_type = 'DEFAULT' as the limit for DEFAULT certificates "
        "has been reached",
        Text(tumvel::ErrUpdatePropertyVersionHostnames));
  }
  logger->Error("could not modify the hostnames for a property version", "error", err);
  return err;
}

Result<tumvel::RulesUpdate> NewRulesUpdate(std::string_view rules_json, std::string_view version_notes) {
  auto decoded = rules::DecodeRules(rules_json);
  if (!decoded.ok()) return Errorf("property rules are not valid JSON: {}", decoded.error());
  tumvel::RulesUpdate update = **decoded;
  if (!version_notes.empty()) update.Comments = std::string(version_notes);
  return update;
}

Status UpdatePropertyRules(const Context& ctx, tumvel::TUMVEL& client, const tumvel::Property& property,
                           tumvel::RulesUpdate rules, std::string_view rule_format) {
  Rehearsal::Filled(ctx, "PropertyID", "the property's ID");
  Rehearsal::Filled(ctx, "PropertyVersion", "the version the write edits");
  Rehearsal::Filled(ctx, "ValidateMode", "the plug-in's own choice of validation");
  Rehearsal::Document(ctx, "rules", "Rules");
  tumvel::UpdateRulesRequest req;
  req.PropertyID = property.PropertyID;
  req.PropertyVersion = property.LatestVersion;
  req.ContractID = property.ContractID;
  req.GroupID = property.GroupID;
  req.ValidateRules = true;
  req.Rules = std::move(rules);
  // Without a rule format the client's own content type applies.
  const Context c = WithOperationLog(ctx, FromContext(ctx),
                                     rule_format.empty() ? "" : tumvel::RuleFormatMediaType(rule_format));
  // The request's fields are logged before the call; the tree itself moves into it.
  auto [updated, logger] = LoggedCall(ctx, req, "updating property rules", "could not update property rules",
                                      [&](const auto&) { return client.UpdateRuleTree(c, std::move(req)); });
  if (!updated.ok()) return updated.error();
  logger->Info("updated property rules", LogFields(*updated));
  return Ok();
}

}  // namespace tivrak::provider::products::property
