// Hostname records of the property-configuration API as the schema-map toolkit stores them: one
// map per hostname, each nested block a list of maps.
#include "base/time.h"
#include "provider/products/property/internal.h"

namespace tivrak::provider::products::property {

namespace tumvel = apiclient::tumvel;
using tfplugin::sdk::Val;
using Map = std::map<std::string, Val>;

namespace {

// The toolkit stores a nested block as a list even when there can be only one, so a present block
// is a list of exactly one map.
Val Block(Map m) { return Val(std::vector<Val>{Val(std::move(m))}); }
// An absent block written out as an empty list, for keys that must be there in every record.
Val NoBlock() { return Val(std::vector<Val>{}); }

// Gives nothing only when all three fields are unset. One of them is enough to keep the block, and
// a zero timestamp is then formatted like any other.
std::optional<Map> ResultMap(const tumvel::AuthorizationResult& r) {
  if (r.Message.empty() && r.Source.empty() && r.Timestamp.IsZero()) return std::nullopt;
  return Map{{"message", r.Message}, {"source", r.Source}, {"timestamp", FormatRFC3339Nano(r.Timestamp)}};
}

// A challenge that wasn't offered leaves its key out of the map, unlike the hostname record
// further down, which writes empty lists for most of its blocks.
Map AuthorizationMap(const tumvel::Authorization& a) {
  Map m{{"status", a.Status}};
  if (a.DNS01) {
    Map dns{{"value", a.DNS01->Value}};
    // The result is a block inside the challenge's block, added only when ResultMap found
    // something to report.
    if (auto r = ResultMap(a.DNS01->Result)) dns["result"] = Block(std::move(*r));
    m["dns01"] = Block(std::move(dns));
  }
  if (a.HTTP01) {
    Map http{{"body", a.HTTP01->Body}, {"url", a.HTTP01->URL}};
    if (auto r = ResultMap(a.HTTP01->Result)) http["result"] = Block(std::move(*r));
    m["http01"] = Block(std::move(http));
  }
  if (a.ValidUntil) m["valid_until"] = FormatRFC3339Nano(*a.ValidUntil);
  return m;
}

// Only the first status of each network counts.
Map CertStatusMap(const tumvel::CertStatusItem& c) {
  Map m{{"hostname", c.ValidationCname.Hostname}, {"target", c.ValidationCname.Target}};
  // The empty check is needed because front() on an empty list is undefined. A network without a
  // status gets no key, not an empty string.
  if (!c.Staging.empty()) m["staging_status"] = c.Staging.front().Status;
  if (!c.Production.empty()) m["production_status"] = c.Production.front().Status;
  if (c.Authorization) m["authorization"] = Block(AuthorizationMap(*c.Authorization));
  return m;
}

// Only the status is certain to be there. The expiry date and each validation method get a key
// just when the platform sent them.
Map DomainOwnershipMap(const tumvel::DomainOwnershipVerification& d) {
  Map m{{"status", d.Status}};
  if (d.ChallengeTokenExpiryDate)
    m["challenge_token_expiry_date"] = FormatRFC3339Nano(*d.ChallengeTokenExpiryDate);
  if (d.ValidationCname) {
    m["validation_cname"] =
        Block({{"hostname", d.ValidationCname->Hostname}, {"target", d.ValidationCname->Target}});
  }
  if (d.ValidationHTTP) {
    const auto& h = *d.ValidationHTTP;
    // The redirect and file methods come as a pair: once HTTP validation is present both blocks
    // are written, even if their strings are empty.
    m["validation_http"] =
        Block({{"redirect_method", Block({{"http_redirect_from", h.RedirectMethod.HTTPRedirectFrom},
                                          {"http_redirect_to", h.RedirectMethod.HTTPRedirectTo}})},
               {"file_content_method",
                Block({{"url", h.FileContentMethod.URL}, {"body", h.FileContentMethod.Body}})}});
  }
  if (d.ValidationTXT) {
    m["validation_txt"] = Block(
        {{"hostname", d.ValidationTXT->Hostname}, {"challenge_token", d.ValidationTXT->ChallengeToken}});
  }
  return m;
}

// Nested blocks that are missing become empty lists here, so the key exists in each record. The
// certificate status is always a one-map block, though that map may leave out some of its own
// keys.
Map VersionHostnameMap(const tumvel::HostnameResponseItem& h) {
  Map m{{"cname_from", h.CnameFrom},
        {"cname_to", h.CnameTo},
        {"cert_provisioning_type", h.CertProvisioningType},
        {"edge_hostname_id", h.EdgeHostnameID},
        {"cname_type", h.CnameType},
        {"cert_status", Block(CertStatusMap(h.CertStatus))}};
  m["ostrel_certificates"] = h.OSTRELCertificates
                                 ? Block({{"rsa_cert_id", h.OSTRELCertificates->RSACertID},
                                          {"ecdsa_cert_id", h.OSTRELCertificates->ECDSACertID}})
                                 : NoBlock();
  m["ostrel_cert_status"] =
      h.OSTRELCertStatus ? Block({{"rsa_staging_status", h.OSTRELCertStatus->RSAStagingStatus},
                                  {"rsa_production_status", h.OSTRELCertStatus->RSAProductionStatus},
                                  {"ecdsa_staging_status", h.OSTRELCertStatus->ECDSAStagingStatus},
                                  {"ecdsa_production_status", h.OSTRELCertStatus->ECDSAProductionStatus}})
                         : NoBlock();
  // The certificate id and link are plain values, not blocks, so when missing they are left out
  // and not stored as an empty list.
  if (h.OSTRELCertID) m["ostrel_cert_id"] = *h.OSTRELCertID;
  if (h.OSTRELCertLink) m["ostrel_cert_link"] = *h.OSTRELCertLink;
  // One map for each status, in the order received. This list may hold several entries, which is
  // why it is built by hand and not with Block.
  std::vector<Val> statuses;
  for (const auto& s : h.OSTRELCertStatuses) {
    statuses.push_back(Val(Map{{"key_type", s.KeyType}, {"network", s.Network}, {"status", s.Status}}));
  }
  m["ostrel_cert_statuses"] = Val(std::move(statuses));
  m["mtls"] = h.MTLS ? Block({{"ca_set_id", h.MTLS->CASetID},
                              {"check_client_ocsp", h.MTLS->CheckClientOCSP},
                              {"send_ca_set_client", h.MTLS->SendCASetClient}})
                     : NoBlock();
  if (h.TLSConfiguration) {
    const auto& t = *h.TLSConfiguration;
    // The disallowed versions are copied into a plain vector of strings, in their order; an empty
    // list stays an empty list and doesn't remove the block.
    m["tls_configuration"] = Block(
        {{"cipher_profile", t.CipherProfile},
         {"disallowed_tls_versions",
          Val(std::vector<std::string>(t.DisallowedTLSVersions.begin(), t.DisallowedTLSVersions.end()))},
         {"staple_server_ocsp_response", t.StapleServerOcspResponse},
         {"fips_mode", t.FIPSMode}});
  } else {
    m["tls_configuration"] = NoBlock();
  }
  return m;
}

// Shared by the two public variants below, so that their records differ in the ownership key
// alone. Output order follows input order.
std::vector<Val> FlattenVersionHostnames(const std::vector<tumvel::HostnameResponseItem>& items,
                                         bool with_dom) {
  std::vector<Val> out;
  out.reserve(items.size());
  for (const auto& h : items) {
    Map m = VersionHostnameMap(h);
    if (with_dom) {
      // A hostname without ownership data gets a default Val here, not NoBlock's empty list, so
      // the key is present but holds no block.
      m["domain_ownership_verification"] =
          h.DomainOwnershipVerification ? Block(DomainOwnershipMap(*h.DomainOwnershipVerification)) : Val();
    }
    out.push_back(Val(std::move(m)));
  }
  return out;
}

}  // namespace

std::vector<Val> FlattenHostnames(const std::vector<tumvel::HostnameResponseItem>& items) {
  return FlattenVersionHostnames(items, true);
}

// The ownership key is missing altogether from these records, which is different from being
// present without a value.
std::vector<Val> FlattenHostnamesWithoutDOM(const std::vector<tumvel::HostnameResponseItem>& items) {
  return FlattenVersionHostnames(items, false);
}

// Bucket hostnames carry their edge hostname, certificate type and target once for each network,
// so the record is flat apart from the certificate status.
std::vector<Val> FlattenBucketHostnames(const std::vector<tumvel::HostnameItem>& items) {
  std::vector<Val> out;
  out.reserve(items.size());
  for (const auto& h : items) {
    // The status list always has one element: the status map, or a default Val when there is none.
    // Code that reads it can't take a length of one as proof that a status exists.
    out.push_back(Val(Map{
        {"cname_from", h.CnameFrom},
        {"cname_type", std::string(h.CnameType)},
        {"staging_edge_hostname_id", h.StagingEdgeHostnameID},
        {"staging_cert_type", std::string(h.StagingCertType)},
        {"staging_cname_to", h.StagingCnameTo},
        {"production_edge_hostname_id", h.ProductionEdgeHostnameID},
        {"production_cert_type", std::string(h.ProductionCertType)},
        {"production_cname_to", h.ProductionCnameTo},
        {"cert_status", Val(std::vector<Val>{h.CertStatus ? Val(CertStatusMap(*h.CertStatus)) : Val()})},
    }));
  }
  return out;
}

}  // namespace tivrak::provider::products::property
