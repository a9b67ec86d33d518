// tivrak_property_hostnames: the hostnames of one property version, or, for a property of the
// hostname-bucket type, the hostnames active in its bucket.
#include "provider/core/common/str/str.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/meta/meta.h"
#include "provider/core/schemamap/resource.h"
#include "provider/products/property/activations.h"
#include "provider/products/property/internal.h"

namespace tivrak::provider::products::property {

namespace sdk = tfplugin::sdk;
namespace tumvel = apiclient::tumvel;
namespace tf = common::tf;
using common::str::AddPrefix;
using sdk::Val;

namespace {

// One number serves as the step of the offset, as the limit of the request and as the mark of a
// full page in AllActivePropertyHostnames. The three have to stay equal: a step larger than the
// limit would skip hostnames, and a smaller one would read some of them twice.
constexpr int64_t kBucketPage = 50;

// Starts with a space because it is glued directly onto the end of another sentence, in
// HostnameBlock and again in BucketHostnameBlock.
const char* kSuffixSentence =
    " The `DEFAULT` value cannot be used when the property hostname uses an edge hostname with the "
    "platform's own edge-hostname domain suffix.";

// Shorthand for a read-only text attribute. Attributes of another type, and the challenge token,
// which is also marked sensitive, are spelled out in full instead.
sdk::Schema Computed(const char* description) { return sdk::String().Computed().Description(description); }

// Describes one element of `domain_ownership_verification`. Each of the three validation methods
// gets a block of its own. The HTTP one nests a level deeper, because it can be met either by a
// redirect or by a file.
sdk::Resource DomainOwnershipBlock() {
  // A nested object is expressed as a computed list of blocks, so its members are reached through
  // an index, as in `validation_txt[0].challenge_token`. The result is still a schema, which is
  // why a description can be chained onto each call.
  const auto block = [](sdk::SchemaMap m) { return sdk::ListOf(sdk::Block(std::move(m))).Computed(); };
  return sdk::Block({
      {"status",
       Computed("The status of the domain ownership verification. 'NOT_VALIDATED' means that the domain hasn't "
                "been validated yet. When you submit the domain for validation, the initial status is "
                "'REQUEST_ACCEPTED', and then 'PENDING', when the domain is waiting for the validation to start. "
                "When it starts, the status changes to 'VALIDATION_IN_PROGRESS', and then to 'VALIDATED', when the "
                "validation is completed successfully. 'TOKEN_EXPIRED' means you haven't completed the validation "
                "in the requested time frame and you need to generate new validation challenges for the domain. "
                "If you no longer want a domain to be owned within Tivrak, you can change the status to "
                "'INVALIDATED'.")},
      {"challenge_token_expiry_date",
       Computed("An ISO 8601 timestamp indicating when the domain validation challenge expires.")},
      {"validation_cname",
       block({{"hostname", Computed("The hostname part of the CNAME record that validates the domain ownership.")},
              {"target", Computed("The destination part of the CNAME record that validates the domain ownership.")}})
           .Description("The CNAME record you copy to your DNS to prove you own the domain.")},
      {"validation_txt",
       block({{"hostname",
               Computed("The hostname where you should add the TXT record to validate the domain ownership.")},
              {"challenge_token", sdk::String().Computed().Sensitive().Description(
                                      "A token you need to copy to the DNS TXT record that validates the domain "
                                      "ownership.")}})
           .Description("The TXT record with the challenge token that you add to your hostname's DNS zone to prove "
                        "you own the domain.")},
      {"validation_http",
       block({{"redirect_method",
               block({{"http_redirect_from",
                       Computed("The location on your HTTP server where you set up the redirect.")},
                      {"http_redirect_to",
                       Computed("The redirect URL with the token that you place on your HTTP server.")}})
                   .Description("Details for the HTTP redirect method of validation.")},
              {"file_content_method",
               block({{"url", Computed("The URL where you should place the file containing the challenge token.")},
                      {"body", Computed("The content of the file that you should place at the specified URL.")}})
                   .Description("Details for the file content method of validation.")}})
           .Description("In the HTTP validation method, you create a file containing a token and save it on your "
                        "HTTP server at the provided URL. Alternatively, you can use a redirect URL with the "
                        "token.")},
  });
}

// The texts from here to kEdgeHostnameID are shared by HostnameBlock and BucketHostnameBlock, so a
// change of wording shows up in both lists. In the bucket block the same text describes the
// staging and the production attribute.
const char* kCnameTo =
    "The edge hostname you point the property hostname to so that you can start serving traffic through Tivrak "
    "servers. This member corresponds to the edge hostname object's `edgeHostnameDomain` member.";
const char* kCnameType = "A hostname's CNAME type. Supports only the `EDGE_HOSTNAME` value.";
const char* kCnameFrom =
    "The hostname that your end users see, indicated by the Host header in end user requests.";
const char* kEdgeHostnameID = "The unique identifier for the edge hostname.";

// Describes one element of `hostnames`, the list filled for a property that is not of the bucket
// type. Read stores the result of FlattenHostnames under it, so an attribute added, renamed or
// retyped here needs the same change there. Objects such as `mtls` and `tls_configuration` are
// lists of blocks here too.
sdk::Resource HostnameBlock() {
  return sdk::Block({
      {"cname_type", Computed(kCnameType)},
      {"edge_hostname_id", Computed(kEdgeHostnameID)},
      {"cname_from", Computed(kCnameFrom)},
      {"cname_to", Computed(kCnameTo)},
      {"cert_provisioning_type",
       sdk::String().Computed().Description(
           std::string(
               "Indicates the certificate's provisioning type. Either `HARLO_MANAGED` for the certificates "
               "created with the Harlo (HARLO) API, `OSTREL` for the certificates created with the Dwelmor "
               "(OSTREL) API, or `DEFAULT` for the Domain Validation (DV) certificates created "
               "automatically.") +
           kSuffixSentence)},
      {"cert_status", sdk::ListOf(CertStatusBlock()).Computed().Description(kCertStatusText)},
      {"ostrel_certificates",
       sdk::ListOf(sdk::Block({{"ecdsa_cert_id", Computed("Certificate ID for ECDSA.")},
                               {"rsa_cert_id", Computed("Certificate ID for RSA.")}}))
           .Computed()
           .Description("Identifiers for the RSA and ECDSA certificates created with Dwelmor (OSTREL).")},
      {"ostrel_cert_status",
       sdk::ListOf(
           sdk::Block({
               {"ecdsa_staging_status", Computed("Status of the ECDSA certificate on staging network.")},
               {"ecdsa_production_status",
                Computed("Status of the ECDSA certificate on production network.")},
               {"rsa_staging_status", Computed("Status of the RSA certificate on staging network.")},
               {"rsa_production_status", Computed("Status of the RSA certificate on production network.")},
           }))
           .Computed()
           .Description("OSTREL certificate deployment status for RSA and ECDSA certificates.")},
      {"ostrel_cert_id",
       Computed("The certificate lineage ID of the Dwelmor (OSTREL) certificate bound to the hostname.")},
      {"ostrel_cert_link",
       Computed("The link to the Dwelmor (OSTREL) certificate lineage bound to the hostname.")},
      {"ostrel_cert_statuses",
       sdk::ListOf(OSTRELCertStatusesBlock())
           .Computed()
           .Description(
               "The deployment statuses of the Dwelmor (OSTREL) certificate lineage bound to the hostname "
               "are listed by key type and network.")},
      {"mtls", sdk::ListOf(sdk::Block({
                               {"ca_set_id", Computed("ID of the Client CA set used for mutual TLS.")},
                               {"check_client_ocsp",
                                sdk::Bool().Computed().Description(
                                    "Whether to check the OCSP status of the client certificate.")},
                               {"send_ca_set_client",
                                sdk::Bool().Computed().Description(
                                    "Whether to send the CA set to the client during the TLS handshake.")},
                           }))
                   .Computed()
                   .Description("Mutual TLS configuration for the hostnames created with Dwelmor (OSTREL).")},
      {"tls_configuration",
       sdk::ListOf(
           sdk::Block({
               {"cipher_profile", Computed("Cipher profile name.")},
               {"disallowed_tls_versions", sdk::ListOf(sdk::String())
                                               .Computed()
                                               .Description("List of TLS versions that are disallowed.")},
               {"fips_mode", sdk::Bool().Computed().Description("Enable FIPS mode.")},
               {"staple_server_ocsp_response",
                sdk::Bool().Computed().Description("Staple the OCSP response for the server certificate.")},
           }))
           .Computed()
           .Description("TLS configuration settings applicable to the Dwelmor (OSTREL) hostnames.")},
      {"domain_ownership_verification",
       sdk::ListOf(DomainOwnershipBlock())
           .Computed()
           .Description("Domain ownership verification details for the hostname.")},
  });
}

// Describes one element of `hostname_bucket`, filled from FlattenBucketHostnames. Unlike
// HostnameBlock it keeps staging and production apart: the edge hostname, the certificate type and
// the CNAME target exist once per network, while `cname_from` and `cname_type` are common to both.
sdk::Resource BucketHostnameBlock() {
  // The first literal is wrapped in std::string because two plain character pointers cannot be
  // joined with `+`. The finished text is used for both the staging and the production certificate
  // type.
  const std::string cert_type =
      std::string("Indicates the certificate's provisioning type. Either `HARLO_MANAGED` for the certificates you "
                  "create with the Harlo (HARLO) API, or `DEFAULT` for the Domain Validation (DV) certificates "
                  "created automatically.") +
      kSuffixSentence;
  return sdk::Block({
      {"cname_from", Computed(kCnameFrom)},
      {"cname_type", Computed(kCnameType)},
      {"staging_edge_hostname_id", Computed(kEdgeHostnameID)},
      {"production_edge_hostname_id", Computed(kEdgeHostnameID)},
      {"staging_cert_type", sdk::String().Computed().Description(cert_type)},
      {"production_cert_type", sdk::String().Computed().Description(cert_type)},
      {"staging_cname_to", Computed(kCnameTo)},
      {"production_cname_to", Computed(kCnameTo)},
      {"cert_status", sdk::ListOf(CertStatusBlock()).Computed().Description(kCertStatusText)},
  });
}

// A DEFAULT certificate whose first status on a network is PENDING.
bool IsPendingDefaultCert(const tumvel::HostnameItem& h) {
  // Has to come first, since the status is dereferenced below. A hostname that came without
  // certificate status counts as not pending.
  if (!h.CertStatus) return false;
  // Takes the certificate type and the statuses of the same network. The test for an empty list
  // must stay ahead of front(), which is undefined on an empty one. Only the first entry counts,
  // so DEPLOYED followed by PENDING does not match, and neither does a PENDING status on a
  // HARLO_MANAGED certificate.
  const auto pending = [](const tumvel::CertType& type, const auto& statuses) {
    return type == tumvel::kCertTypeDefault && !statuses.empty() && statuses.front().Status == "PENDING";
  };
  // One network is enough. A hostname with a HARLO_MANAGED production certificate and no
  // production status still matches if its staging certificate is DEFAULT and its first staging
  // status is PENDING.
  return pending(h.ProductionCertType, h.CertStatus->Production) || pending(h.StagingCertType, h.CertStatus->Staging);
}

// Reads the bucket page by page until a page comes back that is not full, and returns the
// hostnames in the order they arrived. With 120 hostnames the offsets are 0, 50 and 100, the last
// page holding 20. With exactly 100 there is still a third request, which returns nothing and ends
// the loop. An empty bucket costs one request.
Result<std::vector<tumvel::HostnameItem>> AllActivePropertyHostnames(const Context& ctx, tumvel::TUMVEL& client,
                                                                     const std::string& contract_id,
                                                                     const std::string& group_id,
                                                                     const std::string& property_id, bool filter) {
  std::vector<tumvel::HostnameItem> out;
  // There is no loop condition: the only ways out are the two returns, one for a failed request
  // and one for a page that is not full.
  for (int64_t offset = 0;; offset += kBucketPage) {
    tumvel::ListActivePropertyHostnamesRequest req;
    req.PropertyID = property_id;
    req.Offset = offset;
    req.Limit = kBucketPage;
    req.ContractID = contract_id;
    req.GroupID = group_id;
    // The pending filter depends on this, because IsPendingDefaultCert rejects a hostname that has
    // no certificate status.
    req.IncludeCertStatus = true;
    Result<tumvel::ListActivePropertyHostnamesResponse> page = client.ListActivePropertyHostnames(ctx, req);
    // A failure on a later page discards the hostnames already collected, so the caller gets
    // either the complete list or an error.
    if (!page.ok()) return Errorf("error fetching property hostnames: {}", page.error());
    for (const tumvel::HostnameItem& h : page->Hostnames.Items) {
      // The filter runs here, on hostnames already fetched, so it shortens the result but does not
      // save any requests.
      if (!filter || IsPendingDefaultCert(h)) out.push_back(h);
    }
    // Counts what the page delivered, not what the filter kept. If 2 of 50 hostnames pass the
    // filter, the page was still full and the next one has to be read. The cast avoids comparing
    // an unsigned size with a signed constant.
    if (static_cast<int64_t>(page->Hostnames.Items.size()) != kBucketPage) return out;
  }
}

// Puts the IDs into their prefixed form, then looks up the property, because its type decides the
// rest. A bucket property goes through AllActivePropertyHostnames and fills `hostname_bucket`. Any
// other first has its version resolved and then fills `hostnames`. Each path sets an ID of its own
// form, and the list belonging to the other path is not written.
Status Read(schemamap::Op& op) {
  auto m = meta::Must(op.meta);
  apiclient::log::Interface* logger = &op.log();
  const Context& c = op.ctx;
  auto client = TUMVELClient(*m);
  logger->Debug("Listing Property Hostnames");
  std::string ids[3];
  // The number in each tuple is the slot in `ids`, and the structured binding after the loop
  // unpacks the slots by position. Changing the order here means changing it there as well: group,
  // contract, property. The first value that cannot be read ends the whole read with its error.
  for (auto [i, key, prefix] : {std::tuple{0, "group_id", kGroupPrefix}, std::tuple{1, "contract_id", kContractPrefix},
                                std::tuple{2, "property_id", kPropertyPrefix}}) {
    Result<std::string> v = tf::GetStringValue(key, op.d);
    if (!v.ok()) return v.error();
    // Both spellings are accepted in the configuration. An ID written without its prefix gets it
    // here, and one that already has it is not given a second.
    ids[i] = AddPrefix(*v, prefix);
  }
  const auto& [group_id, contract_id, property_id] = ids;
  // Stores the prefixed form, so the state shows the same property ID whichever way it was written
  // in the configuration.
  if (Status st = op.d.Set("property_id", property_id); !st.ok()) return st.error();
  // Zero stands for "no version given". It selects the latest version further down and keeps the
  // bucket path from warning.
  int64_t version = 0;
  // A missing version is allowed and leaves the zero in place. Any other error in reading it is
  // returned.
  if (Result<int64_t> v = tf::GetIntValue("version", op.d); v.ok()) {
    version = *v;
  } else if (!Is(v.error(), tf::ErrNotFound())) {
    return v.error();
  }
  // Read for both kinds of property, but it takes effect only on the bucket path.
  Result<bool> filter = tf::GetBoolValue("filter_pending_default_certs", op.d);
  if (!filter.ok()) return filter.error();

  Result<tumvel::GetPropertyResponse> property =
      client->GetProperty(c, {.ContractID = contract_id, .GroupID = group_id, .PropertyID = property_id});
  if (!property.ok()) {
    logger->Error("could not fetch property", "error", property.error());
    return property.error();
  }
  // Both the property and its type may be missing from the answer. In either case the type test
  // fails and the read goes on as for a property with versions.
  if (property->Property && property->Property->PropertyType.value_or("") == kHostnameBucketType) {
    // A version has no meaning for a bucket, whose active hostnames are listed instead. The value
    // is reported as a warning rather than an error, so the read still succeeds.
    if (version != 0)
      op.AddWarning("provided `version` for HOSTNAME_BUCKET property, ignoring provided value");
    Result<std::vector<tumvel::HostnameItem>> items =
        AllActivePropertyHostnames(c, *client, contract_id, group_id, property_id, *filter);
    if (!items.ok()) return items.error();
    // The property ID alone identifies a bucket. The path below appends the version instead.
    op.d.SetId(property_id);
    if (Status st = op.d.Set("hostname_bucket", Val(FlattenBucketHostnames(*items))); !st.ok()) {
      return Error::New(fmt::format("error setting hostnames: {}", st.error().Message()));
    }
    return Ok();
  }

  // The number of the latest version is not known beforehand, so it is asked for with an empty
  // ActivatedOn. A given version is fetched by its number. Both calls give the same type of
  // answer, so the code below does not need to tell them apart.
  Result<tumvel::GetPropertyVersionsResponse> got =
      version == 0 ? client->GetLatestVersion(
                         c, {.PropertyID = property_id, .ActivatedOn = {}, .ContractID = contract_id, .GroupID = group_id})
                   : client->GetPropertyVersion(c, {.PropertyID = property_id,
                                                    .PropertyVersion = version,
                                                    .ContractID = contract_id,
                                                    .GroupID = group_id});
  if (!got.ok()) return got.error();
  // Replaces a zero by the number the platform reported. This has to happen before the hostnames
  // are requested and before the ID is built, since both use it.
  version = got->Version.PropertyVersion;
  // Makes the resolved number visible in the state even when the configuration names no version.
  if (Status st = op.d.Set("version", Val::Int64(version)); !st.ok()) return st.error();
  logger->Debug("fetching property hostnames");
  // The contract and group come from the version's answer here, not from the configuration.
  // Certificate statuses are requested explicitly, and they are what fills `cert_status`.
  tumvel::GetPropertyVersionHostnamesRequest req{.PropertyID = property_id,
                                                 .PropertyVersion = version,
                                                 .ContractID = got->ContractID,
                                                 .GroupID = got->GroupID,
                                                 .ValidateHostnames = false,
                                                 .IncludeCertStatus = true};
  Result<tumvel::GetPropertyVersionHostnamesResponse> hostnames = client->GetPropertyVersionHostnames(c, req);
  if (!hostnames.ok()) {
    logger->Error("could not fetch property hostnames", "error", hostnames.error());
    return hostnames.error();
  }
  logger->Debug("fetched property hostnames", LogFields(*hostnames));
  // The version follows the property ID with nothing in between, so version 2 simply adds a 2 at
  // the end. The tests rely on this exact form.
  op.d.SetId(property_id + std::to_string(version));
  if (Status st = op.d.Set("hostnames", Val(FlattenHostnames(hostnames->Hostnames.Items))); !st.ok()) {
    return Errorf("error setting hostnames: {}", Text(st.error()));
  }
  return Ok();
}

}  // namespace

// Ties the schema to Read. `version` is both optional and computed, because the user may set it
// and Read writes back the number it resolved. `hostnames` and `hostname_bucket` are declared side
// by side and Read fills the one that suits the property's type. The filter defaults to false, so
// without it a bucket is listed whole.
sdk::Resource DataSourcePropertyHostnames() {
  return schemamap::NewDataSource(
      {.log_key = "TUMVEL",
       .log_name = "dataPropertyHostnamesRead",
       .description = "Lists the hostnames of a property's version, with their edge hostnames and certificates.",
       .client_logs_with_step = true,
       .schema =
           {
               {"group_id", sdk::String()
                                .Required()
                                .Validate(tf::NotBlank())
                                .Description("The unique identifier for the group.")},
               {"contract_id", sdk::String()
                                   .Required()
                                   .Validate(tf::NotBlank())
                                   .Description("The unique identifier for the contract.")},
               {"property_id", RequiredID(kPropertyPrefix)
                                   .Description("The unique identifier for the property.")},
               {"version",
                sdk::Int().Optional().Computed().Description(
                    "The property version to fetch hostnames for. If not provided, `latest` is used")},
               {"hostnames", sdk::ListOf(HostnameBlock()).Computed().Description("A list of hostnames")},
               {"hostname_bucket",
                sdk::ListOf(BucketHostnameBlock())
                    .Computed()
                    .Description("A list of hostnames for a property of the `HOSTNAME_BUCKET` type.")},
               {"filter_pending_default_certs", sdk::Bool().Optional().Default(false).Description(
                                                    "Allow to include `DEFAULT` cert types that have staging "
                                                    "or production in a `PENDING` state. Default is "
                                                    "false.")},
           },
       .nothing_matches = schemamap::NothingMatches::Empty("hostnames").UnknownParent({"property_id"}),
       .read = Read});
}

}  // namespace tivrak::provider::products::property
