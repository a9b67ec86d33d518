// The blocks the enrollment types share, the conversions between them and the enrollment
// records, and the plan checks that keep the DNS-name settings consistent.
#include <fmt/format.h>

#include <algorithm>

#include "apiclient/session/session.h"
#include "base/text.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/meta/meta.h"
#include "provider/core/schemamap/attrs.h"
#include "provider/products/harlo/harlo.h"
#include "provider/products/harlo/shared.h"
#include "tfplugin/sdk/rules.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::provider::products::harlo {

namespace api = apiclient::harlo;
namespace sdk = tfplugin::sdk;
namespace tf = common::tf;
using sdk::Val;

// The caller shares ownership of the client and can hold it for as long as its calls last.
std::shared_ptr<api::HARLO> ClientOf(const sdk::Meta& meta) {
  return meta::Must(meta)->Client()->Get(api::Client);
}

// The given context stays as it is: requests log through `log` when they are made with the
// returned one.
Context LoggingContext(const Context& ctx, std::shared_ptr<apiclient::log::Interface> log) {
  return apiclient::session::ContextWithOptions(ctx, {apiclient::session::WithContextLog(std::move(log))});
}

// Puts the step before its cause: Failed("reading enrollment", cause) reads "reading enrollment: "
// and then the cause's text.
Error Failed(std::string_view what, const Error& cause) { return Errorf("{}: {}", what, Text{cause}); }

// Looks for an error of the service within the cause. Anything else, such as a failure that never
// got an answer, has no status code or title to show and is worded by Failed.
Error Refused(std::string_view what, const Error& cause) {
  const api::Error* e = As<api::Error>(cause);
  if (e == nullptr) return Failed(what, cause);
  // Detail is added just when it says more than the title. Title "Bad Request" with an empty or
  // equal detail stays "Bad Request"; with detail "no SANs" it becomes "Bad Request: no SANs", and
  // with status 400 the whole ends in "the service refused it (400): Bad Request: no SANs".
  const std::string said =
      e->Detail.empty() || e->Detail == e->Title ? e->Title : fmt::format("{}: {}", e->Title, e->Detail);
  return Errorf("{}: the service refused it ({}): {}", what, e->StatusCode, said);
}

// Builds the request and leaves the sending to the caller. Both IDs are int64_t, so swapped
// arguments would compile without a word.
api::AcknowledgementRequest Acknowledge(int64_t enrollment_id, int64_t change_id) {
  api::AcknowledgementRequest r;
  r.Value = api::kAcknowledge;
  r.EnrollmentID = enrollment_id;
  r.ChangeID = change_id;
  return r;
}

// Turns "not found" into the empty string and passes other errors on. The caller cannot tell an
// attribute left out from an empty one, so a place where that matters has to call
// tf::GetStringValue itself.
Result<std::string> OptionalString(std::string_view key, const sdk::Reader& d) {
  Result<std::string> v = tf::GetStringValue(key, d);
  if (!v.ok() && Is(v.error(), tf::ErrNotFound())) return std::string();
  return v;
}
// As OptionalString, with false for an attribute that is not found.
Result<bool> OptionalBool(std::string_view key, const sdk::Reader& d) {
  Result<bool> v = tf::GetBoolValue(key, d);
  if (!v.ok() && Is(v.error(), tf::ErrNotFound())) return false;
  return v;
}
// As OptionalString, with an empty vector for a set that is not found. A set that is there can
// still fail in the conversion of its elements, and that error is returned as it comes.
Result<std::vector<std::string>> OptionalStrings(std::string_view key, const sdk::Reader& d) {
  Result<sdk::Set> set = tf::GetSetValue(key, d);
  if (!set.ok()) {
    if (Is(set.error(), tf::ErrNotFound())) return std::vector<std::string>{};
    return set.error();
  }
  return tf::SetToStringSlice(*set);
}

// ---- blocks ----

namespace {

// A DNS name element: a string, and not an empty one.
sdk::Diagnostics DNSNameElement(const Val& v, const tfplugin::value::AttributePath& path) {
  Result<std::string> name = tf::GetSchemaFieldNameFromPath(path);
  const std::string key = name.ok() ? *name : "dns_names";
  // Has to come before the String() call below, which expects a string value.
  if (v.kind() != Val::Kind::kString) {
    return {sdk::Diagnostic::Error(fmt::format("expected type of {} to be string", sdk::QuoteGo(key)))};
  }
  if (v.String().empty()) {
    return {sdk::Diagnostic::Error(
        fmt::format("expected {} to not be an empty string, got {}", sdk::QuoteGo(key), v.ToString()))};
  }
  return {};
}

}  // namespace

namespace {

using schemamap::Attr;

sdk::Schema RequiredText(const char* description) {
  return sdk::String().Required().Description(description);
}
sdk::Schema OptionalText(const char* description) {
  return sdk::String().Optional().Description(description);
}

// The contact, organization and CSR blocks are plain copies of their records, both ways.
const schemamap::Attrs& ContactRows() {
  static const schemamap::Attrs rows{{
      Attr("first_name", RequiredText("The first name of the person to contact about the certificate"))
          .Copy(&api::Contact::FirstName),
      Attr("last_name", RequiredText("The last name of the person to contact about the certificate"))
          .Copy(&api::Contact::LastName),
      Attr("title", OptionalText("The contact's job title")).Copy(&api::Contact::Title),
      Attr("organization", OptionalText("Organization where contact is hired"))
          .Copy(&api::Contact::OrganizationName),
      Attr("email", RequiredText("E-mail address of the contact")).Copy(&api::Contact::Email),
      Attr("phone", RequiredText("Phone number of the contact")).Copy(&api::Contact::Phone),
      Attr("address_line_one", OptionalText("The first line of the contact's postal address"))
          .Copy(&api::Contact::AddressLineOne),
      Attr("address_line_two",
           OptionalText("The second line of the contact's postal address, when it has one"))
          .Copy(&api::Contact::AddressLineTwo),
      Attr("city", OptionalText("City of residence of the contact")).Copy(&api::Contact::City),
      Attr("region", OptionalText("The state, province or region of the contact's address"))
          .Copy(&api::Contact::Region),
      Attr("postal_code", OptionalText("The postal code of the contact's address"))
          .Copy(&api::Contact::PostalCode),
      Attr("country_code",
           OptionalText("The two-letter code of the country of the contact's address, such as `US`"))
          .Copy(&api::Contact::Country),
  }};
  return rows;
}

// Works as ContactRows does, but is stricter: apart from address_line_two, each attribute is
// required here, while a contact may leave out its title, organization and address.
const schemamap::Attrs& OrgRows() {
  static const schemamap::Attrs rows{{
      Attr("name", RequiredText("The legal name of the organization that the certificate is for"))
          .Copy(&api::Org::Name),
      Attr("phone", RequiredText("Phone number of organization")).Copy(&api::Org::Phone),
      Attr("address_line_one", RequiredText("The first line of the organization's postal address"))
          .Copy(&api::Org::AddressLineOne),
      Attr("address_line_two",
           OptionalText("The second line of the organization's postal address, when it has one"))
          .Copy(&api::Org::AddressLineTwo),
      Attr("city", RequiredText("The city of the organization's address")).Copy(&api::Org::City),
      Attr("region", RequiredText("The state, province or region of the organization's address"))
          .Copy(&api::Org::Region),
      Attr("postal_code", RequiredText("The postal code of the organization's address"))
          .Copy(&api::Org::PostalCode),
      Attr("country_code", RequiredText("The two-letter code of the organization's country, such as `US`"))
          .Copy(&api::Org::Country),
  }};
  return rows;
}

// The common name and the SANs have no row because they are attributes of the enrollment itself,
// not of this block. GetCSR adds them to the record, and ReadAttrs and CreateAttrs put them back
// at the top level.
const schemamap::Attrs& CSRRows() {
  static const schemamap::Attrs rows{{
      Attr("country_code", RequiredText("The code of the country where organization is located"))
          .Copy(&api::CSR::C),
      Attr("city", RequiredText("City where organization is located")).Copy(&api::CSR::L),
      Attr("organization", RequiredText("Name of organization used in all legal documents"))
          .Copy(&api::CSR::O),
      Attr("organizational_unit", OptionalText("Organizational unit of organization")).Copy(&api::CSR::OU),
      Attr("preferred_trust_chain",
           OptionalText("For the Let's Encrypt Domain Validated (DV) SAN certificates, the preferred trust "
                        "chain will be included by HARLO with the leaf certificate in the TLS handshake. If "
                        "the field does not have a value, whichever trust chain Tivrak chooses will be used "
                        "by default"))
          .Copy(&api::CSR::PreferredTrustChain),
      Attr("state", OptionalText("State or province of organization location")).Copy(&api::CSR::ST),
  }};
  return rows;
}

}  // namespace

// Built once, on first use, and returned by reference, so callers share one schema object.
const sdk::Resource& ContactBlock() {
  static const sdk::Resource b = sdk::Block(ContactRows().Schema());
  return b;
}

const sdk::Resource& OrganizationBlock() {
  static const sdk::Resource b = sdk::Block(OrgRows().Schema());
  return b;
}

const sdk::Resource& CSRBlock() {
  static const sdk::Resource b = sdk::Block(CSRRows().Schema());
  return b;
}

// Written out by hand instead of from rows, because its conversions depend on sni_only and on
// which members are set. An attribute added here also needs a line in GetNetworkConfig and in
// NetworkConfigToMap. enable_for_all_sans and dns_names are optional and computed with no default:
// the plan steps below give them their value when the configuration is silent.
const sdk::Resource& NetworkConfigurationBlock() {
  static const sdk::Resource b = sdk::Block({
      {"client_mutual_authentication",
       sdk::SetOf(sdk::Block({
                      {"send_ca_list_to_client",
                       sdk::Bool().Optional().Description(
                           "Enable the server to send the certificate authority (CA) list to the client")},
                      {"ocsp_enabled",
                       sdk::Bool().Optional().Description("Enable OCSP stapling for client certificates")},
                      {"set_id", sdk::String().Optional().Description(
                                     "The identifier of the set of trust chains, created in the Kestravan")},
                  }))
           .Optional()
           .MinItems(1)
           .MaxItems(1)
           .Description("The trust chain configuration used for client mutual authentication")},
      {"disallowed_tls_versions",
       sdk::SetOf(sdk::String()).Optional().Description("TLS versions which are disallowed")},
      {"enable_for_all_sans",
       sdk::Bool().Optional().Computed().Description(
           "When true (default), traffic is directed using all SANs listed in the enrollment.")},
      {"dns_names",
       sdk::SetOf(sdk::String().Validate(
                      sdk::Accepting({}, "Each element is a text that is not empty.", DNSNameElement)))
           .Optional()
           .Computed()
           .Description(
               "Explicit DNS names for traffic direction when enable_for_all_sans is false. Where "
               "enable_for_all_sans is true, the names the platform clones from the SANs as it answers them, "
               "known after apply wherever the common name, the SANs or enable_for_all_sans change.")},
      {"geography", sdk::String().Required().Description("Geography type used for enrollment")},
      {"must_have_ciphers", sdk::String()
                                .Optional()
                                .Default("zq-tivrak-2020q1")
                                .Description("Mandatory Ciphers which are included for enrollment")},
      {"ocsp_stapling", sdk::String().Optional().Default("on").Description("Enable OCSP stapling")},
      {"preferred_ciphers", sdk::String()
                                .Optional()
                                .Default("zq-tivrak-2020q1")
                                .Description("Preferred Ciphers which are included for enrollment")},
      {"quic_enabled", sdk::Bool().Optional().Default(false).Description("Enable QUIC protocol")},
  });
  return b;
}

// All members are computed: the block is output for the user, who publishes its content to pass
// domain validation, and it cannot be configured.
const sdk::Resource& ChallengeBlock() {
  static const sdk::Resource b = sdk::Block({
      {"domain", sdk::String().Computed().Description("Domain for which the challenges were completed")},
      {"full_path", sdk::String().Computed().Description(
                        "The domain name where Tivrak publishes the response body to validate")},
      {"response_body", sdk::String().Computed().Description("The unique content of the challenge")},
  });
  return b;
}

// ---- attributes <-> records ----

namespace {

// A null, unknown or otherwise typed member gives "", so a caller cannot tell it from a member
// written empty.
std::string Str(const Val& m, std::string_view key) {
  return m[key].kind() == Val::Kind::kString ? m[key].String() : "";
}

// Expects string elements and does not check their kind. The order is the one List() gives, which
// is why NoNamesBesideAllSANs sorts before it compares.
std::vector<std::string> Strings(const Val& v) {
  std::vector<std::string> out;
  for (const Val& e : v.List()) out.push_back(e.String());
  return out;
}

// The record's block, its zero value's when the enrollment has none.
template <typename R>
AttrMap BlockOf(const schemamap::Attrs& rows, const std::optional<R>& r) {
  return rows.Values(r.value_or(R{}));
}

// Blocks are held as collections even when there is just one, so the map is wrapped in a list of
// one element.
Val One(AttrMap m) { return Val(std::vector<Val>{Val(std::move(m))}); }

// The block as a refresh stores it: a member the record leaves empty is null, as the apply stores
// one the configuration leaves out, so that a refresh finds nothing changed outside Terraform.
template <typename R>
AttrMap StoredBlockOf(const schemamap::Attrs& rows, const std::optional<R>& r) {
  AttrMap m = BlockOf(rows, r);
  for (auto& [key, v] : m) {
    // Replaces the value in place and keeps the key: a contact with title "" and city "Oslo" is
    // stored with title null and city "Oslo". Values of other kinds, such as false, are left alone
    // because they are not a sign of absence.
    if (v.kind() == Val::Kind::kString && v.String().empty()) v = Val();
  }
  return m;
}

}  // namespace

// Takes the set itself, not the reader, so that one function serves both the admin and the
// technical contact. The first element is used; an empty set, or an element that is not a map, is
// an error rather than an empty contact.
Result<api::Contact> GetContactInfo(const sdk::Set& contact) {
  const std::vector<Val> elems = contact.List();
  if (elems.empty() || elems.front().kind() != Val::Kind::kMap)
    return Error::New("contact is of invalid type");
  const Val& m = elems.front();
  api::Contact c;
  ContactRows().FillFrom(m.Map(), c);
  return c;
}

// Gathers the record from three attributes: the csr block, common_name and sans. The first two
// must be there, whereas missing SANs leave the list empty.
Result<api::CSR> GetCSR(const sdk::Reader& d) {
  TIVRAK_ASSIGN_OR_RETURN(sdk::Set set, tf::GetSetValue("csr", d));
  TIVRAK_ASSIGN_OR_RETURN(std::string cn, tf::GetStringValue("common_name", d));
  const std::vector<Val> elems = set.List();
  if (elems.empty() || elems.front().kind() != Val::Kind::kMap) return Error::New("'csr' is of invalid type");
  const Val& m = elems.front();
  // "Not found" is the one error tolerated here. Others are returned, since going on would send an
  // enrollment without the SANs the user wrote.
  Result<sdk::Set> sans = tf::GetSetValue("sans", d);
  if (!sans.ok() && !Is(sans.error(), tf::ErrNotFound())) return sans.error();
  api::CSR c;
  c.CN = cn;
  if (sans.ok()) c.SANS = json::List<std::string>(tf::SetToStringSlice(*sans));
  // Fills the block's own members and leaves CN and SANS alone, as no row names them.
  CSRRows().FillFrom(m.Map(), c);
  return c;
}

// Reads the block together with sni_only and secure_network, which are attributes of the
// enrollment but members of this record. The missing block is reported before those two are read,
// so it is the error the user sees first.
Result<api::NetworkConfiguration> GetNetworkConfig(const sdk::Reader& d) {
  TIVRAK_ASSIGN_OR_RETURN(std::vector<Val> list, tf::GetListValue("network_configuration", d));
  // The type's rule refuses a configuration without the block first; a caller outside the
  // provider's steps gets the same words.
  if (list.empty()) return Error::New("'network_configuration' is required");
  TIVRAK_ASSIGN_OR_RETURN(bool sni_only, tf::GetBoolValue("sni_only", d));
  TIVRAK_ASSIGN_OR_RETURN(std::string secure_network, tf::GetStringValue("secure_network", d));
  if (list.front().kind() != Val::Kind::kMap) return Error::New("'network_configuration' is of invalid type");
  const Val& m = list.front();
  api::NetworkConfiguration nc;
  // Both null and an empty collection leave ClientMutualAuthentication unset in the record, which
  // differs from setting it with empty members.
  if (const Val& cma = m["client_mutual_authentication"]; !cma.IsNil()) {
    if (cma.kind() != Val::Kind::kSet && cma.kind() != Val::Kind::kList) {
      return Error::New("'client_mutual_authentication' is of invalid type");
    }
    if (cma.Len() > 0) {
      const Val& e = cma.List().front();
      api::ClientMutualAuthentication c;
      // The kind is tested, not the value, so that an explicit false is sent and a switch left out
      // is not. With just send_ca_list_to_client = false, the options hold that false and no OCSP;
      // with neither switch, the options stay unset and the set ID travels alone.
      if (e["ocsp_enabled"].kind() == Val::Kind::kBool) {
        c.AuthenticationOptions = api::AuthenticationOptions{};
        c.AuthenticationOptions->OCSP = api::OCSP{e["ocsp_enabled"].Bool()};
      }
      if (e["send_ca_list_to_client"].kind() == Val::Kind::kBool) {
        // Created here just when the OCSP branch has not done so. Assigning it regardless would
        // wipe the OCSP setting stored above.
        if (!c.AuthenticationOptions) c.AuthenticationOptions = api::AuthenticationOptions{};
        c.AuthenticationOptions->SendCAListToClient = e["send_ca_list_to_client"].Bool();
      }
      c.SetID = Str(e, "set_id");
      nc.ClientMutualAuthentication = std::move(c);
    }
  }
  // The DNS-name settings go with SNI, so without it they stay unset whatever the block holds.
  if (sni_only) {
    api::DNSNameSettings dns;
    // Cloning and explicit names exclude each other in the request. With enable_for_all_sans the
    // names are not sent, even if the plan carries some from the stored state; without it, the
    // list from dns_names goes out and CloneDNSNames keeps its default.
    if (m["enable_for_all_sans"].Bool()) {
      dns.CloneDNSNames = true;
    } else {
      dns.DNSNames = json::List<std::string>(Strings(m["dns_names"]));
    }
    nc.DNSNameSettings = std::move(dns);
  }
  nc.OCSPStapling = Str(m, "ocsp_stapling");
  nc.DisallowedTLSVersions = json::List<std::string>(Strings(m["disallowed_tls_versions"]));
  nc.Geography = Str(m, "geography");
  nc.MustHaveCiphers = Str(m, "must_have_ciphers");
  nc.PreferredCiphers = Str(m, "preferred_ciphers");
  nc.QuicEnabled = m["quic_enabled"].Bool();
  nc.SecureNetwork = secure_network;
  nc.SNIOnly = sni_only;
  return nc;
}

// Same steps as GetContactInfo, but it fetches the set itself, so a missing organization comes
// back as the reader's error.
Result<api::Org> GetOrg(const sdk::Reader& d) {
  TIVRAK_ASSIGN_OR_RETURN(sdk::Set set, tf::GetSetValue("organization", d));
  const std::vector<Val> elems = set.List();
  if (elems.empty() || elems.front().kind() != Val::Kind::kMap)
    return Error::New("'organization' is of invalid type");
  const Val& m = elems.front();
  api::Org o;
  OrgRows().FillFrom(m.Map(), o);
  return o;
}

// The reverse of GetNetworkConfig. SNIOnly and SecureNetwork are not written here because
// ReadAttrs and CreateAttrs put them at the top level, where the schema has them.
AttrMap NetworkConfigToMap(const api::NetworkConfiguration& nc) {
  AttrMap m;
  if (nc.ClientMutualAuthentication) {
    AttrMap c{{"set_id", nc.ClientMutualAuthentication->SetID}};
    if (const auto& opts = nc.ClientMutualAuthentication->AuthenticationOptions) {
      // Options the service leaves out are left out here too.
      if (opts->SendCAListToClient) c["send_ca_list_to_client"] = *opts->SendCAListToClient;
      // Two levels may be missing, the OCSP object and its Enabled member, and either one leaves
      // the key out. Writing false instead would show a setting that the service never gave.
      if (opts->OCSP && opts->OCSP->Enabled) c["ocsp_enabled"] = *opts->OCSP->Enabled;
    }
    m["client_mutual_authentication"] = One(std::move(c));
  }
  m["disallowed_tls_versions"] = Val(static_cast<const std::vector<std::string>&>(nc.DisallowedTLSVersions));
  // Without DNS-name settings both keys are left out, rather than written as false and an empty
  // list.
  if (nc.DNSNameSettings) {
    m["enable_for_all_sans"] = nc.DNSNameSettings->CloneDNSNames;
    m["dns_names"] = Val(static_cast<const std::vector<std::string>&>(nc.DNSNameSettings->DNSNames));
  }
  m["geography"] = nc.Geography;
  m["must_have_ciphers"] = nc.MustHaveCiphers;
  m["ocsp_stapling"] = nc.OCSPStapling.value;
  m["preferred_ciphers"] = nc.PreferredCiphers;
  m["quic_enabled"] = nc.QuicEnabled;
  return m;
}

// Gives the attributes for a refresh. It needs the reader beside the record, because how the SANs
// are stored depends on whether the earlier sans value named the common name.
Result<AttrMap> ReadAttrs(const api::Enrollment& e, const sdk::Reader& d) {
  Result<sdk::Set> configured = tf::GetSetValue("sans", d);
  if (!configured.ok() && !Is(configured.error(), tf::ErrNotFound())) return configured.error();
  const api::CSR csr = e.CSR.value_or(api::CSR{});
  // A sans value that is not found counts as one that does not list the common name.
  const bool lists_cn = configured.ok() && configured->Contains(Val(csr.CN));
  std::vector<std::string> sans;
  for (const std::string& san : csr.SANS) {
    if (san == csr.CN && !lists_cn) continue;
    sans.push_back(san);
  }
  const api::NetworkConfiguration nc = e.NetworkConfiguration.value_or(api::NetworkConfiguration{});
  return AttrMap{{"common_name", csr.CN},
                 {"sans", Val(sans)},
                 {"sni_only", nc.SNIOnly},
                 {"secure_network", nc.SecureNetwork},
                 {"admin_contact", One(StoredBlockOf(ContactRows(), e.AdminContact))},
                 {"tech_contact", One(StoredBlockOf(ContactRows(), e.TechContact))},
                 {"certificate_chain_type", e.CertificateChainType},
                 {"csr", One(StoredBlockOf(CSRRows(), e.CSR))},
                 {"network_configuration", One(NetworkConfigToMap(nc))},
                 {"signature_algorithm", e.SignatureAlgorithm},
                 {"organization", One(StoredBlockOf(OrgRows(), e.Org))}};
}

// Gives the complete record, with more attributes than ReadAttrs has. There is no configuration to
// compare with, so the SANs are taken over unfiltered, common name included, and empty members
// stay empty strings. The ID comes as an argument instead of from the record.
AttrMap CreateAttrs(const api::Enrollment& e, int64_t enrollment_id) {
  const api::CSR csr = e.CSR.value_or(api::CSR{});
  const api::NetworkConfiguration nc = e.NetworkConfiguration.value_or(api::NetworkConfiguration{});
  auto ints = [](const json::List<int64_t>& v) {
    std::vector<Val> out;
    for (int64_t i : v) out.emplace_back(static_cast<long long>(i));
    return Val(std::move(out));
  };
  AttrMap m{{"common_name", csr.CN},
            {"enrollment_id", static_cast<long long>(enrollment_id)},
            {"sans", Val(static_cast<const std::vector<std::string>&>(csr.SANS))},
            {"sni_only", nc.SNIOnly},
            {"secure_network", nc.SecureNetwork},
            {"admin_contact", One(BlockOf(ContactRows(), e.AdminContact))},
            {"tech_contact", One(BlockOf(ContactRows(), e.TechContact))},
            {"certificate_chain_type", e.CertificateChainType},
            {"csr", One(BlockOf(CSRRows(), e.CSR))},
            {"enable_multi_stacked_certificates", e.EnableMultiStackedCertificates},
            {"network_configuration", One(NetworkConfigToMap(nc))},
            {"signature_algorithm", e.SignatureAlgorithm},
            {"organization", One(BlockOf(OrgRows(), e.Org))},
            {"certificate_type", e.CertificateType},
            {"validation_type", e.ValidationType},
            {"registration_authority", e.RA},
            {"assigned_slots", ints(e.AssignedSlots)},
            {"staging_slots", ints(e.StagingSlots)},
            {"production_slots", ints(e.ProductionSlots)}};
  // Set just when the record has one. Otherwise the key is missing, so that no 0 passes for an ID.
  if (e.OrgID) m["org_id"] = static_cast<long long>(*e.OrgID);
  return m;
}

// ---- plan steps ----

namespace {

// The configuration as written, when it is there and known.
std::optional<tf::RawConfig> Usable(const sdk::Reader& d) {
  // There is no configuration when a resource is destroyed, for example, and the plan steps then
  // return without doing anything. Single values inside a usable configuration may still be
  // unknown, which is what the helpers below sort out.
  tfplugin::value::Value raw = d.GetRawConfig();
  if (raw.IsNull() || !raw.IsKnown()) return std::nullopt;
  return tf::RawConfig(std::move(raw));
}

// Set to true (or false): known, not null and that value.
bool SetTo(const tf::RawConfig& c, std::string_view key, bool value) {
  auto [v, found] = c.GetOk(key);
  return found && v.kind() == Val::Kind::kBool && v.Bool() == value;
}
// Left out: null (not unknown).
bool Null(const tf::RawConfig& c, std::string_view key) {
  auto [v, found] = c.GetOk(key);
  return found && v.IsNil();
}
// Left out, or a collection written empty, which the toolkit takes for one left out.
bool NullOrEmpty(const tf::RawConfig& c, std::string_view key) {
  auto [v, found] = c.GetOk(key);
  // Unknown is ruled out before the length is asked for, since a collection not known yet may turn
  // out to have elements. An unknown dns_names therefore counts as written.
  return found && (v.IsNil() || (!v.IsUnknown() && (v.kind() == Val::Kind::kSet || v.kind() == Val::Kind::kList) &&
                                 v.Len() == 0));
}

// Asked before the plan steps use paths under network_configuration.0. The length is checked
// first, so the element's path is looked up just when there is an element.
bool FirstBlockExists(const tf::RawConfig& c) {
  auto [list, found] = c.GetOk("network_configuration");
  if (!found || list.IsNil() || list.Len() == 0) return false;
  auto [first, known] = c.GetOk("network_configuration.0");
  return known && !first.IsNil();
}

// The planned network block with `key` replaced.
Status ReplanFirstBlock(sdk::ResourceDiff& d, std::string_view key, Val value) {
  std::vector<Val> planned = d.Get("network_configuration").List();
  if (planned.empty()) return Ok();
  AttrMap first = planned.front().Map();
  first[std::string(key)] = std::move(value);
  if (Status st = d.SetNew("network_configuration", Val(std::vector<Val>{Val(std::move(first))})); !st.ok()) {
    return schemamap::SetFailed(st.error());
  }
  return Ok();
}

}  // namespace

// Plans enable_for_all_sans = true when sni_only is known to be true and the block leaves the
// switch out. A written value stays, be it false or not known yet. UpdateDNSNamesForAllSANs asks
// whether this switch changes, so the default belongs in the plan before that step runs.
Status SetDefaultEnableForAllSANs(const Context&, sdk::ResourceDiff& d, const sdk::Meta&) {
  std::optional<tf::RawConfig> c = Usable(d);
  if (!c || !SetTo(*c, "sni_only", true) || !FirstBlockExists(*c)) return Ok();
  if (!Null(*c, "network_configuration.0.enable_for_all_sans")) return Ok();
  return ReplanFirstBlock(d, "enable_for_all_sans", true);
}

// DNS names cloned from the SANs are what the platform answers: the names themselves, or the names
// it was sent (none). Where they may change (a new enrollment, new SANs or common name, cloning
// switched on) they are planned unknown for the read after the write to take; otherwise the stored
// ones stay, so either platform plans nothing, where nothing changed, that would send an update
// (each opens a change that cancels the pending one). Names the configuration writes are its own.
Status UpdateDNSNamesForAllSANs(const Context&, sdk::ResourceDiff& d, const sdk::Meta&) {
  std::optional<tf::RawConfig> c = Usable(d);
  // Tests for a known false, so an sni_only that is still unknown does not end the step here.
  if (!c || !FirstBlockExists(*c) || SetTo(*c, "sni_only", false)) return Ok();
  if (SetTo(*c, "network_configuration.0.enable_for_all_sans", false) ||
      !NullOrEmpty(*c, "network_configuration.0.dns_names")) {
    return Ok();
  }
  // An empty ID means that the enrollment does not exist yet, so there are no stored names to
  // keep. For an existing one, a new SAN is enough to make the names unknown, while a change to a
  // contact leaves them as they are.
  const bool may_change = d.Id().empty() || d.HasChange("common_name") || d.HasChange("sans") ||
                          d.HasChange("sni_only") || d.HasChange("network_configuration.0.enable_for_all_sans");
  if (may_change) return ReplanFirstBlock(d, "dns_names", Val::Unknown());
  // Written empty, the names are planned as stored, as when they are left out.
  if (!Null(*c, "network_configuration.0.dns_names")) {
    // The first half of GetChange is the stored value. Planning it again keeps a written [] from
    // showing as the removal of the names the platform has filled in.
    return ReplanFirstBlock(d, "dns_names", d.GetChange("network_configuration.0.dns_names").first);
  }
  return Ok();
}

// With all SANs the platform takes the names from the SANs: names written beside it are refused,
// but not none (an empty set) and not the names the enrollment holds while nothing that gives
// them changes, which is how a configuration Terraform generates after an import writes them.
void NoNamesBesideAllSANs(const tfplugin::value::RuleView& v, sdk::Diagnostics* out) {
  constexpr const char* kNames = "network_configuration.dns_names";
  if (v.Configured("sni_only").text != "true" ||
      v.Configured("network_configuration.enable_for_all_sans").text != "true") {
    return;
  }
  const tfplugin::value::Seen names = v.Configured(kNames);
  // For a collection the text is its number of elements, so "0" is a set written empty.
  if (!names.set() || names.text == "0") return;
  // A new enrollment holds no names yet, so written ones cannot match and go straight to the
  // error.
  if (const sdk::Reader* d = sdk::ReaderOf(v); d && !v.creating()) {
    std::optional<tf::RawConfig> c = Usable(*d);
    // All four inputs that decide the names have to be unchanged. Once one of them changes, the
    // stored names may no longer be the ones the platform will give, so a match with them proves
    // nothing.
    const bool settled = !d->HasChange("common_name") && !d->HasChange("sans") && !d->HasChange("sni_only") &&
                         !d->HasChange("network_configuration.0.enable_for_all_sans");
    if (c && settled) {
      std::vector<std::string> written = Strings(c->GetOk("network_configuration.0.dns_names").first);
      std::vector<std::string> held = Strings(d->GetChange("network_configuration.0.dns_names").first);
      // Both lists come from collections whose order carries no meaning. Written as b, a and held
      // as a, b they are equal after sorting and the rule lets them pass; a missing or additional
      // name still fails.
      std::sort(written.begin(), written.end());
      std::sort(held.begin(), held.end());
      if (written == held) return;
    }
  }
  out->AddError("'dns_names' cannot be provided when 'enable_for_all_sans' is true",
                "With `enable_for_all_sans` the platform takes the names from the common name and the SANs: "
                "leave `dns_names` out.",
                v.PathOf(kNames));
}

// Both enrollments' rules of the network block, checked on the configuration as written while
// planning and again when a create or an update runs.
tfplugin::value::Rules NetworkRules() {
  using tfplugin::value::Rule;
  using tfplugin::value::RuleStep;
  using tfplugin::value::When;
  constexpr const char* kAllSANs = "network_configuration.enable_for_all_sans";
  constexpr const char* kNames = "network_configuration.dns_names";
  // Planning alone would not be enough: a value unknown then is known once the change is applied,
  // and the rule can judge it at that point.
  const std::vector<RuleStep> both = {RuleStep::kPlan, RuleStep::kApply};
  constexpr const char* kNotSNI = "'enable_for_all_sans' and 'dns_names' cannot be provided when 'sni_only' is false";
  // Shared as the starting condition; the rule for required names copies it and adds that
  // enable_for_all_sans is false.
  const When sni = When::Is("sni_only", {"true"});
  return {
      // Left out, a block list is written empty.
      Rule::Required("network_configuration")
          .AsWritten()
          .Missing([](const std::string& elements) { return elements == "0"; })
          .At(both)
          .Says("'network_configuration' is required"),
      Rule::RefusedWhen(kAllSANs, When::Is("sni_only", {"false"})).AsWritten().At(both).Says(kNotSNI),
      Rule::RefusedWhen(kNames, When::Is("sni_only", {"false"})).AsWritten().At(both).Says(kNotSNI),
      Rule::Check("Where `sni_only` and `network_configuration.enable_for_all_sans` are `true`, "
                  "`network_configuration.dns_names` is left out, written empty, or written as the enrollment "
                  "holds them while the common name, the SANs and the switches stay (as a configuration "
                  "generated after an import writes them): the platform takes the names from the SANs.",
                  NoNamesBesideAllSANs)
          .About({kNames, kAllSANs, "sni_only"})
          .At(both),
      Rule::RequiredWhen(kNames, When(sni).And(When::Is(kAllSANs, {"false"})))
          .AsWritten()
          .At(both)
          .Says("'dns_names' is required when 'enable_for_all_sans' is false"),
      Rule::Check("When `network_configuration.enable_for_all_sans` changes to `false`, "
                  "`network_configuration.dns_names` must change too.",
                  [](const tfplugin::value::RuleView& v, sdk::Diagnostics* out) {
                    const sdk::Reader* d = sdk::ReaderOf(v);
                    // Goes on just for a switch written as false. With no reader there is no
                    // stored value to compare with, so the rule has nothing to say.
                    if (!d || v.Configured(kAllSANs).text != "false") return;
                    // Names cloned from the SANs are in the state, so a user who turns the switch
                    // off could leave them standing as if chosen. Going from true to false with
                    // the same names is refused; with a different list it passes. The check
                    // compares stored with planned values, which is why it runs at the plan step
                    // alone.
                    if (d->HasChange("network_configuration.0.enable_for_all_sans") &&
                        !d->HasChange("network_configuration.0.dns_names")) {
                      out->AddError("'dns_names' must change when switching 'enable_for_all_sans' from true to false",
                                    "", v.PathOf(kNames));
                    }
                  })
          .About({kAllSANs, kNames})
          .At(RuleStep::kPlan),
  };
}

}  // namespace tivrak::provider::products::harlo
