// The keystore's read-only types: the account's CA certificates, every client certificate with
// a summary of its versions, and one client certificate with its current, previous and other
// versions.
#include <fmt/format.h>

#include "provider/products/mtlskeystore/internal.h"
#include "provider/products/mtlskeystore/mtlskeystore.h"
#include "tfplugin/framework/validators.h"
#include "tfplugin/hostlog/hostlog.h"

namespace tivrak::provider::products::mtlskeystore {

namespace {

namespace framework = tfplugin::framework;
namespace hostlog = tfplugin::hostlog;
namespace value = tfplugin::value;
using framework::Bool;
using framework::Int64;
using framework::Nested;
using framework::String;
using typed::Op;

// ---- account CA certificates ----

using CA = api::AccountCACertificate;

// One CA certificate of the output. The members hold the values, while the rows give both the
// schema and the API field that typed::FromAPI copies into each member, so a new attribute needs a
// member and a row.
struct CACertificateModel {
  String account_id, certificate, common_name, created_by, created_date, expiry_date;
  Int64 id;
  String issued_date, key_algorithm;
  Int64 key_size_in_bytes;
  String qualification_date, signature_algorithm, status, subject;
  Int64 version;
  TIVRAK_ROWS(
      CACertificateModel,
      TIVRAK_ATTR(account_id)
          .Computed("The ID of the account that holds the CA certificate.")
          .Copy(&CA::AccountID),
      TIVRAK_ATTR(certificate).Computed("The CA certificate, PEM.").Copy(&CA::Certificate),
      TIVRAK_ATTR(common_name).Computed("The common name (CN) of the CA certificate.").Copy(&CA::CommonName),
      TIVRAK_ATTR(created_by).Computed("Who created it.").Copy(&CA::CreatedBy),
      TIVRAK_ATTR(created_date).Computed("When it was created, RFC 3339.").Copy(&CA::CreatedDate),
      TIVRAK_ATTR(expiry_date).Computed("When it expires, RFC 3339.").Copy(&CA::ExpiryDate),
      TIVRAK_ATTR(id).Computed("The numeric ID of the CA certificate.").Copy(&CA::ID),
      TIVRAK_ATTR(issued_date).Computed("When it was issued, RFC 3339.").Copy(&CA::IssuedDate),
      TIVRAK_ATTR(key_algorithm).Computed("`RSA` or `ECDSA`.").Copy(&CA::KeyAlgorithm),
      TIVRAK_ATTR(key_size_in_bytes)
          .Computed("The length of the CA certificate's key.")
          .Copy(&CA::KeySizeInBytes),
      TIVRAK_ATTR(qualification_date)
          .Computed("When its status moved from `QUALIFYING` to `CURRENT`; null before.")
          .Copy(&CA::QualificationDate),
      TIVRAK_ATTR(signature_algorithm)
          .Computed("The algorithm the CA certificate is signed with.")
          .Copy(&CA::SignatureAlgorithm),
      TIVRAK_ATTR(status).Computed("`CURRENT`, `EXPIRED`, `PREVIOUS` or `QUALIFYING`.").Copy(&CA::Status),
      TIVRAK_ATTR(subject)
          .Computed("The distinguished name of the CA certificate's subject.")
          .Copy(&CA::Subject),
      TIVRAK_ATTR(version).Computed("The version number of the account's CA certificate.").Copy(&CA::Version))
};

// ValuesAre applies the check to the elements of the list, so one unknown status is enough to
// refuse the configuration. The names have to stay in step with those in the description of
// CACertificateModel's status. The attribute is taken by value and returned so that the function
// can be passed to With.
framework::Attribute StatusRules(framework::Attribute a) {
  return std::move(a).Validators(
      {framework::ValuesAre({framework::StringOneOf({"EXPIRED", "CURRENT", "QUALIFYING", "PREVIOUS"})})});
}

// Neither row has a Copy, because no single API field matches them: status is input from the
// configuration, and ReadAccountCACertificates builds certificates row by row.
struct AccountCACertificatesModel {
  framework::List status;
  Nested<std::vector<CACertificateModel>> certificates;
  TIVRAK_ROWS(AccountCACertificatesModel, TIVRAK_ATTR(status).Optional("Statuses to filter by.").With(StatusRules),
              TIVRAK_ATTR(certificates).Computed("The account's CA certificates, in the platform's order."))
};

// Turns the status filter into a request and the answer into rows. The filtering is left to the
// platform; nothing is dropped or sorted here.
Status ReadAccountCACertificates(Op& op, AccountCACertificatesModel& m) {
  hostlog::FromContext(op.ctx)->Debug("MTLS Keystore Account CA Certificates Data Source Read");
  std::vector<std::string> statuses;
  // A null filter skips the conversion and leaves statuses empty, so the request names no status.
  // A conversion error returns before the platform is called.
  if (!m.status.IsNull()) TIVRAK_RETURN_IF_ERROR(op.Append(framework::ElementsAs(m.status, &statuses)));
  api::ListAccountCACertificatesRequest req;
  // The strings are moved into the request, so statuses must not be read after this loop.
  for (std::string& s : statuses) req.Status.emplace_back(std::move(s));
  auto listed = op.Client(api::Client)->ListAccountCACertificates(op.ctx, std::move(req));
  if (!listed.ok()) return op.AddAPIError("Read Account CA Certificates failed", listed.error());
  // Set before the emptiness test, so that an empty listing returns with a null list and not an
  // empty one. This agrees with the NothingMatches::Null setting in
  // NewAccountCACertificatesDataSource.
  m.certificates = Nested<std::vector<CACertificateModel>>::Null();
  if (listed->Certificates.empty()) return Ok();
  auto& out = m.certificates.emplace();
  // emplace_back adds a blank row and hands it to FromAPI to fill in place, which keeps the order
  // of the answer.
  for (const CA& c : listed->Certificates) typed::FromAPI(c, out.emplace_back());
  return Ok();
}

// ---- client certificates ----

using Item = api::ListClientCertificatesResponseItem;
using Summary = api::ClientCertificateVersionSummary;
using C = api::Certificate;

// A short form of a version for the listing of all certificates; the full form is VersionModel. It
// comes from a different API type, so a field added to one does not appear in the other.
struct SummaryModel {
  Int64 associations_count;
  String expiry_date;
  Int64 properties_count, version;
  TIVRAK_ROWS(SummaryModel,
              TIVRAK_ATTR(associations_count).Computed("Properties and environments using the version.")
                  .Copy(&Summary::AssociationsCount),
              TIVRAK_ATTR(expiry_date).Computed("When the version expires; null when unknown.").Copy(&Summary::ExpiryDate),
              TIVRAK_ATTR(properties_count).Computed("Properties using the version.").Copy(&Summary::PropertiesCount),
              TIVRAK_ATTR(version).Computed("The version number.").Copy(&Summary::Version))
};

// Most rows copy through C and the two counts through Item, yet one FromAPI call on an Item fills
// them both. The versions row has no Copy, so ReadClientCertificates has to fill that list itself.
struct ListedCertificateModel {
  Int64 associations_count, certificate_id;
  String certificate_name, created_by, created_date, geography, key_algorithm;
  framework::List notification_emails;
  Int64 properties_count;
  String secure_network, signer, subject;
  Nested<std::vector<SummaryModel>> versions;
  TIVRAK_ROWS(ListedCertificateModel,
              TIVRAK_ATTR(associations_count)
                  .Computed("Properties and Zimbrel environments using the certificate.")
                  .Copy(&Item::AssociationsCount),
              TIVRAK_ATTR(certificate_id).Computed("The certificate's ID.").Copy(&C::CertificateID),
              TIVRAK_ATTR(certificate_name)
                  .Computed("The name given to the client certificate.")
                  .Copy(&C::CertificateName),
              TIVRAK_ATTR(created_by).Computed("Who created it.").Copy(&C::CreatedBy),
              TIVRAK_ATTR(created_date).Computed("When it was created, RFC 3339.").Copy(&C::CreatedDate),
              TIVRAK_ATTR(geography).Computed("Where it is deployed.").Copy(&C::Geography),
              TIVRAK_ATTR(key_algorithm).Computed("`RSA` or `ECDSA`.").Copy(&C::KeyAlgorithm),
              TIVRAK_ATTR(notification_emails)
                  .Computed("The addresses told about certificate issues.")
                  .Copy(&C::NotificationEmails),
              TIVRAK_ATTR(properties_count)
                  .Computed("Properties using the certificate.")
                  .Copy(&Item::PropertiesCount),
              TIVRAK_ATTR(secure_network).Computed("The network deployment type.").Copy(&C::SecureNetwork),
              TIVRAK_ATTR(signer).Computed("`TIVRAK` or `THIRD_PARTY`.").Copy(&C::Signer),
              TIVRAK_ATTR(subject)
                  .Computed("The subject of the client certificate as `/`-separated components, such as "
                            "`/C=US/O=Example/CN=client`.")
                  .Copy(&C::Subject),
              TIVRAK_ATTR(versions).Computed("A summary of each version."))
};

// Has no input attribute, so a configuration cannot narrow the listing.
struct ClientCertificatesModel {
  Nested<std::vector<ListedCertificateModel>> certificates;
  TIVRAK_ROWS(ClientCertificatesModel,
              TIVRAK_ATTR(certificates).Computed("The account's client certificates, in the platform's order."))
};

// Makes a single list call and maps its answer in two levels, certificates and the version
// summaries inside them. No further request is made per certificate.
Status ReadClientCertificates(Op& op, ClientCertificatesModel& m) {
  hostlog::FromContext(op.ctx)->Debug("MTLS Keystore Client Certificates Data Source Read");
  auto listed = op.Client(api::Client)->ListClientCertificates(op.ctx, {true});
  if (!listed.ok()) return op.AddAPIError("Unable to List Client Certificates", listed.error());
  // As with the CA certificates, an empty listing ends as null because this is assigned before the
  // early return.
  m.certificates = Nested<std::vector<ListedCertificateModel>>::Null();
  if (listed->Certificates.empty()) return Ok();
  auto& out = m.certificates.emplace();
  for (const Item& item : listed->Certificates) {
    // This reference points into the vector and is good until the next emplace_back, which may
    // move the rows. It must not be kept beyond one pass of the loop.
    ListedCertificateModel& c = out.emplace_back();
    // Has to come before the null check on the emails, so that the explicit null is the value that
    // stays and the copy cannot overwrite it.
    typed::FromAPI(item, c);
    // A list the answer left out is null.
    if (item.NotificationEmails.IsNull()) c.notification_emails = framework::List::Null(value::Type::String());
    // Skips the summaries alone: the certificate has already been added and stays in the output
    // without any versions.
    if (item.Versions.empty()) continue;
    auto& versions = c.versions.emplace();
    for (const Summary& s : item.Versions) typed::FromAPI(s, versions.emplace_back());
  }
  return Ok();
}

// ---- one client certificate ----

using V = api::ClientCertificateVersion;

// The signed half of a version, nested under certificate_block in VersionModel. Its key_algorithm
// is separate from the one in CSRModel and from the version's own, and the three are copied from
// different API fields without being compared.
struct BlockModel {
  String certificate, key_algorithm, trust_chain;
  TIVRAK_ROWS(
      BlockModel,
      TIVRAK_ATTR(certificate)
          .Computed("The signed certificate, PEM.")
          .Copy(&api::CertificateBlock::Certificate),
      TIVRAK_ATTR(key_algorithm)
          .Computed("The key algorithm of the signed certificate: `RSA` or `ECDSA`.")
          .Copy(&api::CertificateBlock::KeyAlgorithm),
      TIVRAK_ATTR(trust_chain).Computed("Its trust chain, PEM.").Copy(&api::CertificateBlock::TrustChain))
};

// The request half of a version, nested under csr_block. It is copied apart from BlockModel, so
// either one can be present without the other.
struct CSRModel {
  String csr, key_algorithm;
  TIVRAK_ROWS(CSRModel, TIVRAK_ATTR(csr).Computed("The signing request.").Copy(&api::CSRBlock::CSR),
              TIVRAK_ATTR(key_algorithm)
                  .Computed("The key algorithm of the signing request: `RSA` or `ECDSA`.")
                  .Copy(&api::CSRBlock::KeyAlgorithm))
};

using P = api::AssociatedProperty;
// Used in two places: directly in VersionModel's properties and, through
// typed::ReadOnlyAttributes, in AssociationsModel. A changed row therefore alters both parts of
// the schema.
struct PropertyModel {
  Int64 asset_id, group_id;
  String property_name;
  Int64 property_version;
  TIVRAK_ROWS(
      PropertyModel,
      TIVRAK_ATTR(asset_id).Required("The asset ID of the property that uses the version.").Copy(&P::AssetID),
      TIVRAK_ATTR(group_id).Required("The ID of the group that the property belongs to.").Copy(&P::GroupID),
      TIVRAK_ATTR(property_name)
          .Required("The name of the property that uses the version.")
          .Copy(&P::PropertyName),
      TIVRAK_ATTR(property_version)
          .Required("The version of the property that uses the certificate version.")
          .Copy(&P::PropertyVersion))
};

using E = api::AssociatedEnvironment;
// Holds two pairs of names, the display names for people and the plain names of the environment
// and workspace. They are copied from separate API fields, so neither is derived from the other.
struct EnvironmentModel {
  String environment_display_name, environment_name;
  Int64 environment_version;
  String workspace_display_name, workspace_name;
  TIVRAK_ROWS(EnvironmentModel,
              TIVRAK_ATTR(environment_display_name)
                  .Computed("The name of the Zimbrel environment as shown to users.")
                  .Copy(&E::EnvironmentDisplayName),
              TIVRAK_ATTR(environment_name)
                  .Computed("The name of the Zimbrel environment that uses the version.")
                  .Copy(&E::EnvironmentName),
              TIVRAK_ATTR(environment_version)
                  .Computed("The version of the Zimbrel environment that uses the certificate version.")
                  .Copy(&E::EnvironmentVersion),
              TIVRAK_ATTR(workspace_display_name)
                  .Computed("The name of the environment's workspace as shown to users.")
                  .Copy(&E::WorkspaceDisplayName),
              TIVRAK_ATTR(workspace_name)
                  .Computed("The name of the Zimbrel workspace that holds the environment.")
                  .Copy(&E::WorkspaceName))
};

// Groups both kinds of users of a version. Unlike the properties row of VersionModel, these rows
// do not ask for EmptyNull, so the two property lists can differ in how they show that there are
// no entries.
struct AssociationsModel {
  Nested<std::vector<EnvironmentModel>> environments;
  Nested<std::vector<PropertyModel>> properties;
  TIVRAK_ROWS(AssociationsModel,
              TIVRAK_ATTR(environments).Computed("Zimbrel environments using the version.").Copy(
                  &api::CertificateVersionAssociations::Environments),
              TIVRAK_ATTR(properties)
                  .Computed("Properties using the version.")
                  .Inner(typed::ReadOnlyAttributes<PropertyModel>)
                  .Copy(&api::CertificateVersionAssociations::Properties))
};

using D = api::ValidationDetail;
// Shared by the errors and warnings of ValidationModel. The finding itself does not say how severe
// it is; that follows from the list it stands in.
struct FindingModel {
  String message, reason, type;
  TIVRAK_ROWS(
      FindingModel, TIVRAK_ATTR(message).Computed("The text of the finding.").Copy(&D::Message),
      TIVRAK_ATTR(reason).Computed("Why the certificate check reports the finding.").Copy(&D::Reason),
      TIVRAK_ATTR(type).Computed("The kind of finding, as the certificate check names it.").Copy(&D::Type))
};

// The findings are plain output: ReadClientCertificate raises no diagnostic for them, so a version
// with validation errors still reads successfully.
struct ValidationModel {
  Nested<std::vector<FindingModel>> errors, warnings;
  // No findings is null.
  TIVRAK_ROWS(ValidationModel,
              TIVRAK_ATTR(errors).Computed("Errors of the certificate check.").EmptyNull().Copy(&api::ValidationResult::Errors),
              TIVRAK_ATTR(warnings)
                  .Computed("Warnings of the certificate check.")
                  .EmptyNull()
                  .Copy(&api::ValidationResult::Warnings))
};

// The full form of a version, used for the entries of versions and for current and previous alike.
// Its rows all have a Copy, so VersionOf can fill it with a single FromAPI call, nested blocks
// included. Adding a row without a Copy would leave that member unset in all three places.
struct VersionModel {
  Int64 version;
  // This declaration runs on to key_size_in_bytes, which is text here but a number in
  // CACertificateModel. Expressions that compare the two have to convert one of them.
  String version_guid, status, created_by, created_date, expiry_date, issuer, key_algorithm, elliptic_curve,
      key_size_in_bytes, signature_algorithm, subject;
  Nested<BlockModel> certificate_block;
  String certificate_submitted_by, certificate_submitted_date;
  Nested<CSRModel> csr_block;
  String delete_requested_date, scheduled_delete_date, issued_date;
  // Follows include_associated_properties, while associations follows include_associations and has
  // a property list of its own. The two are copied independently, so one can be filled while the
  // other is null.
  Nested<std::vector<PropertyModel>> properties;
  Nested<AssociationsModel> associations;
  Nested<ValidationModel> validation;
  TIVRAK_ROWS(
      VersionModel, TIVRAK_ATTR(version).Computed("The version number.").Copy(&V::Version),
      TIVRAK_ATTR(version_guid).Computed("The GUID a property rule refers to.").Copy(&V::VersionGUID),
      TIVRAK_ATTR(status)
          .Computed("The version's status, such as `DEPLOYMENT_PENDING`, `DEPLOYED` or `DELETE_PENDING`.")
          .Copy(&V::Status),
      TIVRAK_ATTR(created_by).Computed("Who created it.").Copy(&V::CreatedBy),
      TIVRAK_ATTR(created_date).Computed("When it was created, RFC 3339.").Copy(&V::CreatedDate),
      TIVRAK_ATTR(expiry_date).Computed("When it expires; null when unknown.").Copy(&V::ExpiryDate),
      TIVRAK_ATTR(issuer).Computed("The signing entity.").Copy(&V::Issuer),
      TIVRAK_ATTR(key_algorithm).Computed("`RSA` or `ECDSA`.").Copy(&V::KeyAlgorithm),
      TIVRAK_ATTR(elliptic_curve).Computed("The curve of an `ECDSA` key.").Copy(&V::EllipticCurve),
      TIVRAK_ATTR(key_size_in_bytes).Computed("The size of an `RSA` key.").Copy(&V::KeySizeInBytes),
      TIVRAK_ATTR(signature_algorithm)
          .Computed("The algorithm the version's certificate is signed with; null when absent.")
          .Copy(&V::SignatureAlgorithm),
      TIVRAK_ATTR(subject)
          .Computed("The subject of the version's certificate as `/`-separated components; null when absent.")
          .Copy(&V::Subject),
      TIVRAK_ATTR(certificate_block).Computed("The signed certificate.").Copy(&V::CertificateBlock),
      TIVRAK_ATTR(certificate_submitted_by)
          .Computed("Who uploaded the signed certificate.")
          .Copy(&V::CertificateSubmittedBy),
      TIVRAK_ATTR(certificate_submitted_date)
          .Computed("When the signed certificate was uploaded.")
          .Copy(&V::CertificateSubmittedDate),
      TIVRAK_ATTR(csr_block).Computed("The signing request.").Copy(&V::CSRBlock),
      TIVRAK_ATTR(delete_requested_date)
          .Computed("When the deletion was requested.")
          .Copy(&V::DeleteRequestedDate),
      TIVRAK_ATTR(scheduled_delete_date)
          .Computed("When the version will be deleted.")
          .Copy(&V::ScheduledDeleteDate),
      TIVRAK_ATTR(issued_date).Computed("When it was issued.").Copy(&V::IssuedDate),
      TIVRAK_ATTR(properties)
          .Computed("Properties using the version; with include_associated_properties.")
          .EmptyNull()
          .Copy(&V::AssociatedProperties),
      TIVRAK_ATTR(associations)
          .Computed("Properties and Zimbrel environments using the version; with include_associations.")
          .Copy(&V::Associations),
      TIVRAK_ATTR(validation).Computed("The findings of the certificate check.").Copy(&V::Validation))
};

// Returns the model by value, because FromAPI writes into an argument and the caller needs an
// expression it can wrap in Nested or push into a vector.
VersionModel VersionOf(const V& v) {
  VersionModel m;
  typed::FromAPI(v, m);
  return m;
}

// Refuses 0 and negative IDs at validation, before a request is made; 1 is the smallest value
// accepted.
framework::Attribute AtLeastOne(framework::Attribute a) {
  return std::move(a).Validators({framework::Int64AtLeast(1)});
}

// Mixes input and output. The ID and the two include flags come from the configuration and have no
// Copy, so FromAPI leaves them as the user wrote them. The emails, versions, current and previous
// have none either, and ReadClientCertificate sets them by hand.
struct ClientCertificateModel {
  Int64 certificate_id;
  Bool include_associations, include_associated_properties;
  String certificate_name, created_by, created_date, geography, key_algorithm;
  // A set here but a list in ListedCertificateModel, so order carries no meaning in this type and
  // configurations cannot index the addresses by position.
  framework::Set notification_emails;
  String secure_network, signer, subject;
  Nested<std::vector<VersionModel>> versions;
  Nested<VersionModel> current, previous;
  TIVRAK_ROWS(
      ClientCertificateModel,
      TIVRAK_ATTR(certificate_id).Required("The client certificate to read.").With(AtLeastOne),
      TIVRAK_ATTR(include_associations)
          .Optional("List the properties and Zimbrel environments that use each version."),
      TIVRAK_ATTR(include_associated_properties).Optional("List the properties that use each version."),
      TIVRAK_ATTR(certificate_name)
          .Computed("The name given to the client certificate.")
          .Copy(&C::CertificateName),
      TIVRAK_ATTR(created_by).Computed("Who created it.").Copy(&C::CreatedBy),
      TIVRAK_ATTR(created_date).Computed("When it was created, RFC 3339.").Copy(&C::CreatedDate),
      TIVRAK_ATTR(geography).Computed("`CORE`, `RUSSIA_AND_CORE` or `CHINA_AND_CORE`.").Copy(&C::Geography),
      TIVRAK_ATTR(key_algorithm).Computed("`RSA` or `ECDSA`.").Copy(&C::KeyAlgorithm),
      TIVRAK_ATTR(notification_emails).Computed("The addresses told about certificate issues."),
      TIVRAK_ATTR(secure_network).Computed("`STANDARD_TLS` or `ENHANCED_TLS`.").Copy(&C::SecureNetwork),
      TIVRAK_ATTR(signer).Computed("`TIVRAK` or `THIRD_PARTY`.").Copy(&C::Signer),
      TIVRAK_ATTR(subject)
          .Computed("The subject of the client certificate as `/`-separated components, such as "
                    "`/C=US/O=Example/CN=client`.")
          .Copy(&C::Subject),
      TIVRAK_ATTR(versions).Computed("The versions without an alias, in the platform's order."),
      TIVRAK_ATTR(current).Computed("The current version; null when there is none."),
      TIVRAK_ATTR(previous).Computed("The previous version; null when there is none."))
};

// Needs two answers, the certificate and its versions. Both are fetched before the model is
// changed, so a failure of either call returns without a half-filled result.
Status ReadClientCertificate(Op& op, ClientCertificateModel& m) {
  hostlog::FromContext(op.ctx)->Debug("MTLS Keystore Client Certificate Data Source Read");
  constexpr const char* kFailed = "Read Client Certificate failed";
  auto client = op.Client(api::Client);
  const int64_t id = m.certificate_id.ValueInt64();
  auto got = client->GetClientCertificate(op.ctx, {id});
  if (!got.ok()) return op.AddAPIError(kFailed, got.error());
  // The two flags are plain booleans given by position, properties first and associations second.
  // Swapping them would still compile and would request the wrong details.
  auto listed = client->ListClientCertificateVersions(
      op.ctx, {id, m.include_associated_properties.ValueBool(), m.include_associations.ValueBool()});
  if (!listed.ok()) return op.AddAPIError(kFailed, listed.error());
  // Fills the fields whose rows have a Copy. The emails and versions are not among them and follow
  // below.
  typed::FromAPI(*got, m);
  // SetValueFrom is given a plain vector of strings, so the addresses are copied out of the API's
  // own list type first.
  std::vector<std::string> emails(got->NotificationEmails.begin(), got->NotificationEmails.end());
  TIVRAK_RETURN_IF_ERROR(op.Append(framework::SetValueFrom(value::Type::String(), emails, &m.notification_emails)));
  // These point into listed->Versions and do not own anything. They stay valid because that vector
  // is neither changed nor released before the models are built from them.
  const V *current = nullptr, *previous = nullptr;
  std::vector<VersionModel> others;
  // Sorts the entries by alias. If the platform lists 3, 2, 3 as CURRENT and 2 under another
  // alias, versions becomes [3, 2], current is 3 and previous is 2. A version can thus appear both
  // in versions and under its alias, and nothing removes the repetition.
  for (const V& v : listed->Versions) {
    // The alias is optional, so its absence has to be tested before the next branch dereferences
    // it.
    if (!v.VersionAlias) {
      others.push_back(VersionOf(v));
    } else if (*v.VersionAlias == "CURRENT") {
      current = &v;
    } else {
      // Any alias other than CURRENT ends up here. Should an alias occur more than once, the last
      // entry in the listing wins, as the pointer is overwritten.
      previous = &v;
    }
  }
  // An empty result becomes null, as in the list types. The emptiness test runs before the move,
  // and others must not be used afterwards.
  m.versions = others.empty() ? Nested<std::vector<VersionModel>>::Null() : Nested(std::move(others));
  // A listing without aliases leaves both pointers null, and then current and previous are null
  // while versions still holds the entries.
  m.current = current ? Nested(VersionOf(*current)) : Nested<VersionModel>::Null();
  m.previous = previous ? Nested(VersionOf(*previous)) : Nested<VersionModel>::Null();
  return Ok();
}

}  // namespace

// Ties the model, its schema and its read function together. The text given to
// NothingMatches::Null repeats the name of the model's certificates attribute; the compiler does
// not link the two, so a rename has to change both.
framework::DataSourceFactory NewAccountCACertificatesDataSource() {
  return typed::NewDataSource<AccountCACertificatesModel>(
      {.type_name = "tivrak_mtlskeystore_account_ca_certificates",
       .name = "Account CA Certificates",
       .schema = typed::RowsSchema<AccountCACertificatesModel>(
           "Retrieve CA certificates under MTLS Keystore account."),
       .nothing_matches = typed::NothingMatches::Null("certificates"),
       .read = ReadAccountCACertificates});
}

// Set up like the CA certificate type: an account without client certificates gives a null list
// and not an error. The text "certificates" must follow the attribute in ClientCertificatesModel.
framework::DataSourceFactory NewClientCertificatesDataSource() {
  return typed::NewDataSource<ClientCertificatesModel>(
      {.type_name = "tivrak_mtlskeystore_client_certificates",
       .name = "Client Certificates",
       .schema = typed::RowsSchema<ClientCertificatesModel>(
           "Retrieve client certificates under MTLS Keystore."),
       .nothing_matches = typed::NothingMatches::Null("certificates"),
       .read = ReadClientCertificates});
}

// Differs from the two list types in using NothingMatches::Error: the configuration names one
// certificate by its ID, so finding nothing is a failure and not an empty answer.
framework::DataSourceFactory NewClientCertificateDataSource() {
  return typed::NewDataSource<ClientCertificateModel>(
      {.type_name = "tivrak_mtlskeystore_client_certificate",
       .name = "Client Certificate",
       .schema = typed::RowsSchema<ClientCertificateModel>("Retrieve client certificate with its versions."),
       .nothing_matches = typed::NothingMatches::Error(),
       .read = ReadClientCertificate});
}

}  // namespace tivrak::provider::products::mtlskeystore
