// The read-only side of certificate enrollments: tivrak_harlo_csr (the CSRs to sign for a
// third-party enrollment), _deployments (what the networks serve), _enrollment and _enrollments
// (the enrollments' settings) and _warnings (the built-in table of warning IDs).
#include <fmt/format.h>

#include "apiclient/harlo/harlo.h"
#include "apiclient/log/log.h"
#include "base/text.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/meta/meta.h"
#include "provider/core/schemamap/attrs.h"
#include "provider/core/schemamap/resource.h"
#include "provider/products/harlo/harlo.h"
#include "provider/products/harlo/shared.h"

namespace tivrak::provider::products::harlo {

namespace api = apiclient::harlo;
namespace sdk = tfplugin::sdk;
namespace tf = common::tf;
using sdk::Val;

namespace {

// ---- CSR ----

// RSA and ECDSA CSRs by key algorithm, a later one replacing an earlier; other algorithms are
// skipped. True when one of the two was found.
template <typename C>
bool MapCSR(const C& c, AttrMap& out) {
  if (c.KeyAlgorithm == "RSA") out["csr_rsa"] = c.CSR;
  if (c.KeyAlgorithm == "ECDSA") out["csr_ecdsa"] = c.CSR;
  // The history search uses this result to know when to stop; the third-party branch of ReadCSR
  // ignores it.
  return c.KeyAlgorithm == "RSA" || c.KeyAlgorithm == "ECDSA";
}

// Walks the changes in the order the service lists them and takes the CSRs of the first one that
// has an RSA or ECDSA key. If none has, the map comes back empty without an error, and the read
// goes on with both CSR attributes absent.
Result<AttrMap> CSRsFromHistory(const schemamap::Op& op, int64_t id) {
  Result<api::GetChangeHistoryResponse> history = ClientOf(op.meta)->GetChangeHistory(op.ctx, {id});
  if (!history.ok()) return Failed("could not get change history", history.error());
  AttrMap out;
  for (const api::ChangeHistory& change : history->Changes) {
    bool found = false;
    for (const api::CertificateChangeHistory& c : change.MultiStackedCertificates)
      found = MapCSR(c, out) || found;
    // MapCSR stands on the left of the or, here and in the loop above, so that it runs even when a
    // CSR was already found. The primary certificate comes last and so wins over a stacked one of
    // the same algorithm.
    found = MapCSR(change.PrimaryCertificate, out) || found;
    // Stopping here keeps CSRs of different changes from being mixed, as a later entry would
    // overwrite or complete what this one gave.
    if (found) break;
  }
  return out;
}

// Picks one of two sources for the CSRs: the pending change while it is in a third-party stage, or
// else the change history. The enrollment is fetched first, since it supplies both the certificate
// type to check and the pending changes to choose by.
Status ReadCSR(schemamap::Op& op) {
  op.log().Debug("Fetching a CSR");
  Result<int64_t> id = tf::GetIntValue("enrollment_id", op.d);
  if (!id.ok()) return Failed("could not get an enrollment_id", id.error());
  Result<api::Enrollment> e = ClientOf(op.meta)->GetEnrollment(op.ctx, {*id});
  if (!e.ok()) return Failed("could not get enrollment", e.error());
  if (e->CertificateType != "third-party") {
    return Error::New(
        "given enrollment has non third-party certificate type which is not supported by this data source");
  }
  // Stays 0 when nothing is pending, and that 0 then shows up in the data source's ID.
  int64_t change_id = 0;
  bool from_change = false;
  if (Result<int64_t> change = GetChangeIDFromPendingChanges(e->PendingChanges); change.ok()) {
    change_id = *change;
    Result<api::Change> status = ClientOf(op.meta)->GetChangeStatus(op.ctx, {*id, change_id});
    if (!status.ok()) return Failed("could not get change status", status.error());
    // An answer without status information is no status of the list: the history answers.
    const std::string s = status->StatusInfo ? status->StatusInfo->Status : "";
    // These are the stages in which the change itself is asked for its CSRs. With any other
    // status, such as complete, the history is read although a change is pending.
    from_change = s == "wait-upload-third-party" || s == "verify-third-party-cert" ||
                  s == "wait-review-third-party-cert";
  } else if (!Is(change.error(), ErrNoPendingChanges)) {
    // No pending change is a normal case that leads to the history; a location that cannot be
    // parsed is not, and ends the read.
    return Failed("could not get change ID", change.error());
  }
  AttrMap attrs;
  if (from_change) {
    Result<api::ThirdPartyCSRResponse> csrs =
        ClientOf(op.meta)->GetChangeThirdPartyCSR(op.ctx, {*id, change_id});
    if (!csrs.ok()) return Failed("could not get third party CSR", csrs.error());
    // If two CSRs share an algorithm the later one stays, and if neither algorithm occurs the
    // attributes are left out without an error.
    for (const api::CertSigningRequest& c : csrs->CSRs) MapCSR(c, attrs);
  } else {
    TIVRAK_ASSIGN_OR_RETURN(attrs, CSRsFromHistory(op, *id));
  }
  if (Status st = schemamap::SetAttrs(op.d, attrs); !st.ok())
    return Failed("could not set attributes", st.error());
  // Enrollment 12 with pending change 34 gets the ID 12:34, even when the history supplied the
  // CSRs; without a pending change it is 12:0.
  op.d.SetId(fmt::format("{}:{}", *id, change_id));
  return Ok();
}

// ---- deployments ----

void MapDeployed(const api::Deployment& dep, const std::string& network, AttrMap& out) {
  // Builds the attribute name from the network and the key algorithm, so staging with ECDSA gives
  // staging_certificate_ecdsa. Any algorithm other than ECDSA is filed under the RSA name.
  auto put = [&](const api::DeploymentCertificate& c) {
    out[network + (c.KeyAlgorithm == "ECDSA" ? "_certificate_ecdsa" : "_certificate_rsa")] = c.Certificate;
  };
  put(dep.PrimaryCertificate);
  // Just the first stacked certificate is shown, as there is one attribute for each algorithm. It
  // is put after the primary, so it would replace it if both had the same algorithm.
  if (!dep.MultiStackedCertificates.empty()) put(dep.MultiStackedCertificates.front());
}

// Combines two answers: the enrollment gives the renewal start time, and the deployments give the
// certificates. Either request failing ends the read before any attribute is set.
Status ReadDeployments(schemamap::Op& op) {
  op.log().Debug("Fetching deployed certificates");
  Result<int64_t> id = tf::GetIntValue("enrollment_id", op.d);
  if (!id.ok()) return Failed("could not get an enrollment_id", id.error());
  Result<api::Enrollment> e = ClientOf(op.meta)->GetEnrollment(op.ctx, {*id});
  if (!e.ok()) return Failed(fmt::format("could not fetch enrollment by id {}", *id), e.error());
  Result<api::ListDeploymentsResponse> deployed = ClientOf(op.meta)->ListDeployments(op.ctx, {*id});
  if (!deployed.ok())
    return Failed(fmt::format("could not fetch deployments for enrollment with id {}", *id),
                  deployed.error());
  AttrMap attrs{{"auto_renewal_start_time", e->AutoRenewalStartTime}};
  // A network without a deployment adds no attributes. The expiry date comes from production's
  // primary certificate alone, so an enrollment deployed just to staging has none.
  if (deployed->Production) {
    attrs["expiry_date"] = deployed->Production->PrimaryCertificate.Expiry;
    MapDeployed(*deployed->Production, "production", attrs);
  }
  if (deployed->Staging) MapDeployed(*deployed->Staging, "staging", attrs);
  if (Status st = schemamap::SetAttrs(op.d, attrs); !st.ok())
    return Failed("could not set attributes", st.error());
  op.d.SetId(FormatInt(*id));
  return Ok();
}

// ---- enrollment and enrollments ----

// The pending change's warnings and challenges; nothing without a pending change.
Result<AttrMap> AdditionalAttrs(const schemamap::Op& op, const api::Enrollment& e) {
  // Without a pending change there is nothing to ask for, so the empty map lets ReadEnrollment
  // finish normally and spares the requests below.
  Result<int64_t> change = GetChangeIDFromPendingChanges(e.PendingChanges);
  if (!change.ok()) {
    if (Is(change.error(), ErrNoPendingChanges)) return AttrMap{};
    return change.error();
  }
  // The enrollment's ID is parsed from its own location, and a location that does not parse fails
  // the read.
  TIVRAK_ASSIGN_OR_RETURN(int64_t id, api::GetIDFromLocation(e.Location));
  AttrMap out;
  // A 404 means the change has no warnings of this kind, so the attribute is omitted; any other
  // error ends the read. The post-verification request below follows the same rule.
  if (auto pre = ClientOf(op.meta)->GetChangePreVerificationWarnings(op.ctx, {id, *change}); pre.ok()) {
    out["pre_verification_warnings"] = pre->Warnings;
  } else if (!Is(pre.error(), api::ErrNotFound)) {
    return pre.error();
  }
  if (auto post = ClientOf(op.meta)->GetChangePostVerificationWarnings(op.ctx, {id, *change}); post.ok()) {
    out["post_verification_warnings"] = post->Warnings;
  } else if (!Is(post.error(), api::ErrNotFound)) {
    return post.error();
  }
  TIVRAK_ASSIGN_OR_RETURN(api::Change status, ClientOf(op.meta)->GetChangeStatus(op.ctx, {id, *change}));
  // Challenges are requested only when they are the first input the change accepts. In other
  // stages both challenge attributes are omitted, not set to empty lists.
  if (!status.AllowedInput.empty() && status.AllowedInput.front().Type == "lets-encrypt-challenges") {
    TIVRAK_ASSIGN_OR_RETURN(api::DVArray dv,
                            ClientOf(op.meta)->GetChangeLetsEncryptChallenges(op.ctx, {id, *change}));
    // What arrives here is already narrowed to pending challenges of domains not yet validated, so
    // either list may be empty.
    Challenges c = SplitChallenges(dv);
    out["http_challenges"] = Val(c.http);
    out["dns_challenges"] = Val(c.dns);
  }
  return out;
}

// Sets the attributes in two steps: first those of the enrollment record, then those that need
// further requests about its pending change. The ID is set last, after everything that can fail.
Status ReadEnrollment(schemamap::Op& op) {
  op.log().Debug("Fetching an enrollment");
  TIVRAK_ASSIGN_OR_RETURN(int64_t id, tf::GetIntValue("enrollment_id", op.d));
  Result<api::Enrollment> e = ClientOf(op.meta)->GetEnrollment(op.ctx, {id});
  if (!e.ok()) {
    op.log().Error("could not get an enrollment", "error", e.error().Message());
    return e.error();
  }
  AttrMap attrs = CreateAttrs(*e, id);
  // Added by hand in both enrollment reads, on top of what CreateAttrs returns: true as soon as
  // the list holds one change.
  attrs["pending_changes"] = !e->PendingChanges.empty();
  TIVRAK_RETURN_IF_ERROR(schemamap::SetAttrs(op.d, attrs));
  TIVRAK_ASSIGN_OR_RETURN(AttrMap more, AdditionalAttrs(op, *e));
  TIVRAK_RETURN_IF_ERROR(schemamap::SetAttrs(op.d, more));
  op.d.SetId(FormatInt(id));
  return Ok();
}

// Lists a contract's enrollments with a single request and maps each record as ReadEnrollment
// does, but without the warnings and challenges, which would take several more requests for each
// enrollment.
Status ReadEnrollments(schemamap::Op& op) {
  op.log().Debug("Fetching enrollments");
  TIVRAK_ASSIGN_OR_RETURN(std::string contract, tf::GetStringValue("contract_id", op.d));
  api::ListEnrollmentsRequest req;
  req.ContractID = contract;
  Result<api::ListEnrollmentsResponse> list = ClientOf(op.meta)->ListEnrollments(op.ctx, req);
  if (!list.ok()) {
    op.log().Error("could not get enrollments", "error", list.error().Message());
    return list.error();
  }
  std::vector<Val> enrollments;
  for (const api::Enrollment& e : list->Enrollments) {
    // Each ID has to come from the record's location here, since the configuration names just the
    // contract. One location that does not parse fails the whole list.
    TIVRAK_ASSIGN_OR_RETURN(int64_t id, api::GetIDFromLocation(e.Location));
    AttrMap attrs = CreateAttrs(e, id);
    attrs["pending_changes"] = !e.PendingChanges.empty();
    enrollments.emplace_back(std::move(attrs));
  }
  TIVRAK_RETURN_IF_ERROR(schemamap::SetAttrs(op.d, {{"enrollments", Val(std::move(enrollments))}}));
  // A fixed ID that does not depend on the contract, so it cannot be used to tell two of these
  // data sources apart.
  op.d.SetId("tivrak_harlo_enrollments");
  return Ok();
}

// Copies the built-in table into a map from warning ID to text. No client is used, so the only
// step that can fail is setting the attribute.
Status ReadWarnings(schemamap::Op& op) {
  AttrMap table;
  for (const auto& [id, text] : KnownWarnings()) table[id] = text;
  if (Status st = schemamap::SetAttrs(op.d, {{"warnings", Val(std::move(table))}}); !st.ok()) {
    op.log().Error("could not set harlo warnings", "error", st.error().Message());
    return st.error();
  }
  op.d.SetId("tivrak_harlo_warnings");
  return Ok();
}

// ---- schemas ----

sdk::Schema Str(const char* description) { return sdk::String().Computed().Description(description); }
sdk::Schema Flag(const char* description) { return sdk::Bool().Computed().Description(description); }
// A set, so the order in which the service returns the strings makes no difference to the state.
sdk::Schema Strings(const char* description) {
  return sdk::SetOf(sdk::String()).Computed().Description(description);
}
// A list, unlike Strings, so the order and any repeated numbers are kept as returned.
sdk::Schema Ints(const char* description) {
  return sdk::ListOf(sdk::Int()).Computed().Description(description);
}
// The schema is returned by value, which lets callers chain further settings, as the challenge
// attributes do with Hash.
sdk::Schema Blocks(const sdk::Resource& block, const char* description) {
  return sdk::SetOf(block).Computed().Description(description);
}

// The block is a function-local static: it is built on the first call and lives until the program
// ends, so the returned reference stays valid for the schemas made from it. The block functions
// below work the same way.
const sdk::Resource& ReadCSRBlock() {
  static const sdk::Resource b = sdk::Block({
      {"country_code", Str("The code of the country where organization is located")},
      {"city", Str("City where organization is located")},
      {"organization", Str("Name of organization used in all legal documents")},
      {"organizational_unit", Str("Organizational unit of organization")},
      {"preferred_trust_chain",
       Str("For the Let's Encrypt Domain Validated (DV) SAN certificates, the preferred trust chain will be "
           "included by HARLO with the leaf certificate in the TLS handshake. If the field does not have a "
           "value, "
           "whichever trust chain Tivrak chooses will be used by default")},
      {"state", Str("State or province of organization location")},
  });
  return b;
}

// Client mutual authentication is itself a block nested in this one, so its settings are read one
// level deeper than the rest.
const sdk::Resource& ReadNetworkBlock() {
  static const sdk::Resource b = sdk::Block({
      {"client_mutual_authentication",
       Blocks(sdk::Block({
                  {"send_ca_list_to_client",
                   Flag("Enable the server to send the certificate authority (CA) list to the client")},
                  {"ocsp_enabled", Flag("Enable the OCSP stapling")},
                  {"set_id", Str("The identifier of the set of trust chains, created in the Kestravan")},
              }),
              "The trust chain configuration used for client mutual authentication")},
      {"disallowed_tls_versions", Strings("TLS versions which are disallowed")},
      {"enable_for_all_sans", Flag("When true, traffic is directed using all SANs listed in the enrollment")},
      {"dns_names", Strings("Explicit DNS names for traffic direction when enable_for_all_sans is false")},
      {"geography", Str("Geography type used for enrollment")},
      {"must_have_ciphers", Str("Mandatory Ciphers which are included for enrollment")},
      {"ocsp_stapling", Str("Enable OCSP stapling")},
      {"preferred_ciphers", Str("Preferred Ciphers which are included for enrollment")},
      {"quic_enabled", Flag("Enable QUIC protocol")},
  });
  return b;
}

const sdk::Resource& ReadOrganizationBlock() {
  static const sdk::Resource b = sdk::Block({
      {"name", Str("Name of organization")},
      {"phone", Str("The phone number of the administrator who is organization contact")},
      {"address_line_one", Str("The address of organization")},
      {"address_line_two", Str("The address of organization")},
      {"city", Str("City where organization is located")},
      {"region", Str("The region where organization resides")},
      {"postal_code", Str("The postal code of organization")},
      {"country_code", Str("Country code of country where organization is located")},
  });
  return b;
}

// The three names must match the keys of the entries SplitChallenges builds, since those entries
// are stored under this block unchanged.
const sdk::Resource& HTTPChallengeBlock() {
  static const sdk::Resource b = sdk::Block({
      {"domain", Str("Domain for which the challenges were completed")},
      {"full_path", Str("The URL where Tivrak publishes the response body to validate")},
      {"response_body", Str("The unique content of the challenge")},
  });
  return b;
}

// The attributes an enrollment shows in both enrollment data sources.
std::map<std::string, sdk::Schema> EnrollmentAttributes() {
  // All of these are computed, enrollment_id included, which suits the elements of the list.
  // EnrollmentDataSource replaces that one entry, because there the ID is the input. An attribute
  // added here appears in both data sources.
  return {
      {"enrollment_id", sdk::Int().Computed().Description("The unique identifier of enrollment")},
      {"common_name", Str("Common name used for enrollment")},
      {"sans", Strings("List of SANs")},
      {"secure_network", Str("Type of TLS deployment network")},
      {"sni_only", Flag("Whether Server Name Indication is used for enrollment")},
      {"admin_contact",
       Blocks(ContactBlock(), "Contact information for the certificate administrator used at organization")},
      {"certificate_chain_type", Str("Certificate trust chain type")},
      {"csr", Blocks(ReadCSRBlock(), "Data used for generation of Certificate Signing Request")},
      {"enable_multi_stacked_certificates",
       Flag("Enable Dual-Stacked certificate deployment for enrollment")},
      {"network_configuration",
       Blocks(ReadNetworkBlock(), "Settings containing network information and TLS metadata used by HARLO")},
      {"signature_algorithm", Str("SHA algorithm type")},
      {"tech_contact", Blocks(ContactBlock(), "Contact information for an administrator at Tivrak")},
      {"organization", Blocks(ReadOrganizationBlock(), "Organization information")},
      {"org_id", sdk::Int().Computed().Description("The Digicert unique identifier for the organization")},
      {"certificate_type", Str("Certificate type of enrollment")},
      {"validation_type", Str("Enrolment validation type")},
      {"registration_authority",
       Str("The registration authority or certificate authority (CA) used to obtain a certificate")},
      {"pending_changes", Flag("Whether some changes are pending")},
      {"assigned_slots", Ints("Slots where the certificate either will be deployed or is already deployed")},
      {"staging_slots", Ints("Slots where the certificate is deployed on the staging network")},
      {"production_slots", Ints("Slots where the certificate is deployed on the production network")},
  };
}

// The toolkit leaves computed-only attributes out of a set element's identity, which would make
// every enrollment of the list one element; the enrollment ID tells them apart.
int EnrollmentHash(const Val& v) {
  if (v.kind() != Val::Kind::kMap) return 0;
  // The ID is a number, so it is turned into text for the string hash: enrollment 7 hashes as the
  // text 7.
  return sdk::HashString(v["enrollment_id"].ToString());
}

}  // namespace

// Ties ReadCSR to its schema. The validator refuses an enrollment_id of 0 before the read runs,
// and either CSR attribute may stay unset, depending on the key algorithms found.
sdk::Resource CSRDataSource() {
  return schemamap::NewDataSource(
      {.log_key = "HARLO",
       .log_name = "dataHARLOCSRRead",
       .description = "Retrieve CSR for given enrollment ID",
       .client_logs_with_step = true,
       .schema =
           {
               {"enrollment_id",
                sdk::Int().Required().Validate(tf::NotZero()).Description("Unique identifier of enrollment")},
               {"csr_rsa", Str("Certificate Signing Request for RSA key algorithm")},
               {"csr_ecdsa", Str("Certificate Signing Request for ECDSA key algorithm")},
           },
       .nothing_matches = schemamap::NothingMatches::Error(),
       .read = ReadCSR});
}

// The four certificate attributes have to keep the names MapDeployed assembles from network and
// algorithm, so renaming one here means changing that function too.
sdk::Resource DeploymentsDataSource() {
  return schemamap::NewDataSource(
      {.log_key = "HARLO",
       .log_name = "dataSourceDeploymentsRead",
       .description = "Retrieve deployed certificates for given enrollment",
       .client_logs_with_step = true,
       .schema =
           {
               {"enrollment_id",
                sdk::Int().Required().Validate(tf::NotZero()).Description("The unique enrollment identifier")},
               {"production_certificate_rsa", Str("RSA certificate deployed on production network")},
               {"production_certificate_ecdsa", Str("ECDSA certificate deployed on production network")},
               {"staging_certificate_rsa", Str("RSA certificate deployed on staging network")},
               {"staging_certificate_ecdsa", Str("ECDSA certificate deployed on staging network")},
               {"expiry_date", Str("Certificate expiry date on production")},
               {"auto_renewal_start_time", Str("Start date for the next certificate renewal process")},
           },
       .nothing_matches = schemamap::NothingMatches::Error(),
       .read = ReadDeployments});
}

// Starts from the shared attributes and adds what only a single enrollment shows: its contract,
// challenges and warnings. The map is a fresh copy, so changing it does not affect the list data
// source.
sdk::Resource EnrollmentDataSource() {
  sdk::SchemaMap schema = EnrollmentAttributes();
  // Assigning to the existing key replaces the computed entry with a required one.
  schema["enrollment_id"] =
      sdk::Int().Required().Validate(tf::NotZero()).Description("The unique identifier of enrollment");
  schema["contract_id"] = Str("Contract ID for which enrollment is retrieved");
  // Both challenge sets need a hash of their own, because their fields are computed and the
  // toolkit would leave those out of an element's identity.
  schema["dns_challenges"] =
      Blocks(ChallengeBlock(), "DNS challenge information").Hash(HashFromChallengesMap);
  schema["http_challenges"] =
      Blocks(HTTPChallengeBlock(), "HTTP challenge information").Hash(HashFromChallengesMap);
  schema["pre_verification_warnings"] = Str(
      "Warnings triggered for a given change before submitting the certificate signing request (CSR) to the "
      "certificate authority (CA) or after a certificate upload.");
  schema["post_verification_warnings"] =
      Str("Warnings generated for a given change after HARLO retrieves the signed certificate from the CA or "
          "after a "
          "certificate upload.");
  return schemamap::NewDataSource({.log_key = "HARLO",
                                   .log_name = "dataHARLOEnrollmentRead",
                                   .description = "Get an enrollment for given EnrollmentID",
                                   .client_logs_with_step = true,
                                   .schema = std::move(schema),
                                   .nothing_matches = schemamap::NothingMatches::Error(),
                                   .read = ReadEnrollment});
}

// Nests the shared attributes as the elements of a set, with EnrollmentHash keeping the elements
// distinct. A contract without enrollments is declared to give an empty set, where the sources for
// a single enrollment declare an error.
sdk::Resource EnrollmentsDataSource() {
  return schemamap::NewDataSource(
      {.log_key = "HARLO",
       .log_name = "dataHARLOEnrollmentsRead",
       .description = "Get enrollments for given ContractID",
       .client_logs_with_step = true,
       .schema =
           {
               {"contract_id", tf::RequiredText("Contract ID for which enrollments are retrieved")},
               {"enrollments", sdk::SetOf(sdk::Block(EnrollmentAttributes()))
                                   .Computed()
                                   .Hash(EnrollmentHash)
                                   .Description("Every enrollment of the contract, with the attributes that "
                                                "`tivrak_harlo_enrollment` shows")},
           },
       .nothing_matches = schemamap::NothingMatches::Empty("enrollments").UnknownParent({"contract_id"}),
       .read = ReadEnrollments});
}

// Takes no arguments: the schema has just the computed map, which ReadWarnings fills from the
// table held in the program.
sdk::Resource WarningsDataSource() {
  return schemamap::NewDataSource(
      {.log_key = "HARLO",
       .log_name = "dataHARLOWarningsRead",
       .description =
           "Returns a map of pre- and post-verification warnings alongside with identifiers to be used in "
           "acknowledging "
           "warnings lists",
       .client_logs_with_step = true,
       .schema = {{"warnings",
                   sdk::MapOf(sdk::String())
                       .Computed()
                       .Description("Map of pre- and post-verification warnings consisting of the warning id "
                                    "and description")}},
       // The warnings the plug-in knows: nothing is asked of the platform.
       .nothing_matches = schemamap::NothingMatches::Local(),
       .read = ReadWarnings});
}

}  // namespace tivrak::provider::products::harlo
