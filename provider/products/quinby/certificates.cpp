// tivrak_quinby_ca_certificate and tivrak_quinby_custom_app_certificate: one model and one set of
// steps for both, the custom application certificate adding its private key, redeployment and
// deployment status. Neither the key nor the password is ever read from the API.
#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/core/log/log.h"
#include "provider/core/typed/typed.h"
#include "provider/core/validators/validators.h"
#include "provider/products/quinby/lookups.h"
#include "provider/products/quinby/quinby.h"
#include "tfplugin/framework/planmodifiers.h"
#include "tfplugin/framework/validators.h"

namespace tivrak::provider::products::quinby {

namespace {

namespace framework = tfplugin::framework;
using framework::Int64;
using framework::Nested;
using framework::String;
using typed::Attr;
using typed::Op;

// These two numbers are used in both directions: they go out as the body's `CertType` on create
// and update, and are compared with the `CertType` of a certificate that is read. The schema text
// of `cert_type` spells out the same `6` and `1`, so a change here has to be made there too.
constexpr int64_t kCAType = 6;
constexpr int64_t kCustomType = 1;

// ---- checks ----

framework::Attribute NameRules(framework::Attribute a) {
  return NonBlank(std::move(a));
}
// Stricter than the CA's rule: a name of spaces fails, and so does one with a space at either end.
// In the last pattern the group is optional, so that a single character such as "a" passes, "a b"
// passes through the group, and " a" or "a " fails.
framework::Attribute CustomNameRules(framework::Attribute a) {
  return std::move(a).Validators(
      {framework::StringLengthAtLeast(1), framework::StringRegexMatches(R"(\S)", "must not be blank"),
       framework::StringRegexMatches(R"(^\S(.*\S)?$)", "must not have leading or trailing whitespace")});
}
// The pattern is both the test and part of the message, so what the user reads is exactly what was
// checked. It is copied into a string first because the message is built by joining strings.
framework::Attribute PEMRules(framework::Attribute a) {
  const std::string pattern(validators::kCertificateChainPattern);
  return std::move(a).Validators({framework::StringRegexMatches(pattern, "must be in PEM format: '" + pattern + "'")});
}
// An unset password is planned as an empty string, the same value both import steps store. Without
// this default the comparison in `SameInputs` would see a difference right after an import, with
// nothing changed in the configuration.
framework::Attribute EmptyByDefault(framework::Attribute a) { return std::move(a).Default(framework::StaticString("")); }
// Adds the deprecation to the same default, so the CA password keeps a known value in plan and
// state although it is left out of the requests.
framework::Attribute CAPasswordRules(framework::Attribute a) {
  return EmptyByDefault(std::move(a))
      .Deprecated("The password attribute has no effect on CA certificates and will be removed in a future release. "
                  "Remove it from your configuration.");
}

// Only the label of the first line is looked at: any "... PRIVATE KEY" block passes.
framework::ValidatorPtr PEMPrivateKey() {
  return framework::MakeValidator<String>(
      "value must be a PEM-encoded private key (-----BEGIN ... PRIVATE KEY-----)",
      [](const Context&, const framework::TypedValidatorRequest<String>& req, framework::Diagnostics* diags) {
        // A null or unknown key passes here. `CheckPrivateKey` reports a key that is missing when
        // one is needed, and an unknown value has no text to look at yet.
        if (!req.config_value.IsKnown()) return;
        // White space around the key is ignored for the check alone, so a key that starts with a
        // line break still passes. The value sent to the API is the text as the user wrote it.
        const std::string key(TrimSpace(req.config_value.ValueString()));
        if (key.rfind("-----BEGIN ", 0) != 0) {
          diags->AddError("Invalid Private Key",
                          "private key must be PEM-encoded (-----BEGIN ... PRIVATE KEY-----); binary formats such as "
                          "DER, PKCS12, and PFX are not supported",
                          req.path);
          // Stops after the first error, so that text which isn't PEM at all doesn't also get the
          // message about an unsupported PEM type.
          return;
        }
        // For a key with no line break `find` gives `npos`, and `substr` then takes the whole
        // text. Trimming also drops the carriage return that a file with Windows line ends leaves
        // at the end of the line.
        const std::string first(TrimSpace(key.substr(0, key.find('\n'))));
        // "PRIVATE KEY-----" is 16 characters long. The size is tested first because `first.size()
        // - 16` is unsigned and would wrap around on a shorter line. "-----BEGIN RSA PRIVATE
        // KEY-----" ends with these 16 characters and passes; "-----BEGIN CERTIFICATE-----" ends
        // with "CERTIFICATE-----" and is refused.
        if (first.size() < 16 || first.compare(first.size() - 16, 16, "PRIVATE KEY-----") != 0) {
          diags->AddError("Invalid Private Key",
                          "unsupported PEM type; only private keys (-----BEGIN ... PRIVATE KEY-----) are accepted",
                          req.path);
        }
      });
}
framework::Attribute PrivateKeyRules(framework::Attribute a) { return std::move(a).Validators({PEMPrivateKey()}); }

// ---- the model ----

struct AssociationModel {
  String name, uuid_url;
  // Has no `Copy` in its row, unlike the two names: the API object carries one status for
  // applications and another for identity providers, and `AssociationsOf` picks the one that fits
  // the list.
  Int64 status;
  TIVRAK_ROWS(AssociationModel,
              TIVRAK_ATTR(name)
                  .Computed("The name of the application or identity provider.")
                  .EmptyNull()
                  .Copy(&api::AssociatedCertificateObject::Name),
              TIVRAK_ATTR(uuid_url)
                  .Computed("The UUID URL of the application or identity provider.")
                  .EmptyNull()
                  .Copy(&api::AssociatedCertificateObject::UUIDURL),
              TIVRAK_ATTR(status).Computed("The status of the application or identity provider."))
};

// Each member has a `Copy` row, so `ReadDeployStatus` fills a whole element with one
// `typed::FromAPI` call and sets nothing by hand.
struct DeployStatusModel {
  String logical_pop_id, pop_name;
  Int64 status;
  TIVRAK_ROWS(
      DeployStatusModel,
      TIVRAK_ATTR(logical_pop_id)
          .Computed("The UUID URL of the logical POP. Null when the logical POP was removed.")
          .EmptyNull()
          .Copy(&api::CertificateDeployStatus::LogicalPopID),
      TIVRAK_ATTR(pop_name)
          .Computed("The region of the POP. Null when the logical POP was removed.")
          .EmptyNull()
          .Copy(&api::CertificateDeployStatus::PopName),
      TIVRAK_ATTR(status)
          .Computed("The deployment status on the POP: `1` (in progress), `2` (completed), or `3` (failed).")
          .Copy(&api::CertificateDeployStatus::Status))
};

using Associations = Nested<std::vector<AssociationModel>>;

// Both certificates; the custom application certificate has a private key and deployment status.
template <bool kCustom>
struct CertificateModel {
  // `private_key` is a member for both kinds, though `Fields` gives it a row just for the custom
  // one. That lets shared code such as `FromCertificate` copy it without asking which kind it has.
  // The counts, codes and days are numbers in the API and strings here, converted with
  // `std::to_string`.
  String contract_id, name, cert, private_key, password, uuid_url, cn, subject, issuer, issued_at, expired_at,
      days_left, status, app_count, dir_count, cert_type, created_at, modified_at;
  Associations apps, idps, cert_idps, client_cert_idps, saml_cert_idps, saml_custom_sign_cert_idps;
  // Null and empty differ: null means that there is no status to show, an empty list that the API
  // reported one without entries. `ReadDeployStatus` keeps the two apart.
  Nested<std::vector<DeployStatusModel>> deploy_status;

  // The schema rows are joined from four tuples, of which `key` and `tail` depend on the kind. A
  // new attribute for both kinds belongs in `head` or `rest`; one for the custom certificate alone
  // goes inside one of the `if constexpr` branches.
  static constexpr auto Fields() {
    using M = CertificateModel;
    auto head = std::tuple{
        Attr("contract_id", &M::contract_id)
            .Required(kCustom ? "The unique identifier for the contract. The certificate is managed within this "
                                "contract."
                              : "The unique identifier for the contract. The CA certificate is managed within this "
                                "contract.")
            .With(ContractRules),
        Attr("name", &M::name).Required("The name of the certificate.").With(kCustom ? CustomNameRules : NameRules),
        Attr("cert", &M::cert)
            .Required(kCustom ? "The PEM-encoded certificate content, optionally followed by its chain. Use `file()` "
                                "to read it from disk."
                              : "The PEM-encoded CA certificate content. Use `file()` to read it from disk.")
            .With(PEMRules)};
    // A lambda called on the spot, because the two branches return tuples of different types. `if
    // constexpr` discards one of them, so the return type is settled separately for each kind,
    // which a plain `if` or a conditional expression could not do.
    auto key = [] {
      if constexpr (kCustom) {
        return std::tuple{Attr("private_key", &M::private_key)
                              .Optional("The PEM-encoded private key of the certificate. Required to create the "
                                        "certificate and to apply any change to it. The API doesn't return it, so "
                                        "after an import leave it unset until you rotate the certificate together "
                                        "with `cert`.")
                              .Sensitive()
                              .With(PrivateKeyRules)};
      } else {
        // An empty tuple adds nothing in `tuple_cat`, so the CA schema has no `private_key` row at
        // all and a configuration that sets one doesn't fit the schema.
        return std::tuple{};
      }
    }();
    auto rest = std::tuple{
        Attr("password", &M::password)
            .OptionalComputed(kCustom ? "The password that decrypts `private_key` when the key is encrypted. Defaults "
                                        "to an empty string. The API doesn't return the value, so after an import "
                                        "leave it unset until you rotate the certificate together with `cert` and "
                                        "`private_key`."
                                      : "The certificate password. Defaults to an empty string. It has no effect: CA "
                                        "certificates have no private key, so the value is kept in state only and "
                                        "an empty string is always sent to the API.")
            .Sensitive()
            .With(kCustom ? EmptyByDefault : CAPasswordRules),
        Attr("uuid_url", &M::uuid_url).Computed("The UUID URL of the certificate.").KeepState(),
        Attr("cn", &M::cn).Computed("The common name of the certificate subject."),
        Attr("subject", &M::subject).Computed("The distinguished name of the certificate subject."),
        Attr("issuer", &M::issuer).Computed("The distinguished name of the certificate issuer."),
        Attr("issued_at", &M::issued_at).Computed("The date and time the certificate was issued, in RFC 3339 format."),
        Attr("expired_at", &M::expired_at).Computed("The date and time the certificate expires, in RFC 3339 format."),
        Attr("days_left", &M::days_left).Computed("The number of days until the certificate expires."),
        Attr("status", &M::status).Computed("The administrative status of the certificate, as a numeric code."),
        Attr("app_count", &M::app_count)
            .Computed("The number of applications and identity providers that use the certificate."),
        Attr("dir_count", &M::dir_count)
            .Computed("The number of directories that use the certificate to verify their server's TLS certificate."),
        Attr("cert_type", &M::cert_type)
            .Computed(kCustom ? "The certificate type. Always `1` for a custom app certificate."
                              : "The certificate type. Always `6` for a CA certificate.")
            .KeepState(),
        Attr("created_at", &M::created_at)
            .Computed("The date and time the certificate was created, in RFC 3339 format.")
            .KeepState(),
        Attr("modified_at", &M::modified_at)
            .Computed("The date and time the certificate was last modified, in RFC 3339 format."),
        Attr("apps", &M::apps).Computed(
            "The applications that use the certificate as their server certificate. Applications that use it only "
            "to verify the origin server's TLS certificate aren't listed, but are counted in `app_count`."),
        Attr("idps", &M::idps).Computed(
            "The identity providers that use the certificate in any role. This is the combination of `cert_idps`, "
            "`client_cert_idps`, `saml_cert_idps`, and `saml_custom_sign_cert_idps`."),
        Attr("cert_idps", &M::cert_idps)
            .Computed("The identity providers that use the certificate as their login server certificate."),
        Attr("client_cert_idps", &M::client_cert_idps)
            .Computed("The identity providers that use the certificate as their client certificate."),
        Attr("saml_cert_idps", &M::saml_cert_idps)
            .Computed("The identity providers that use the certificate as their SAML certificate."),
        Attr("saml_custom_sign_cert_idps", &M::saml_custom_sign_cert_idps)
            .Computed("The identity providers that use the certificate as their SAML custom signing certificate.")};
    // Works as `key` does: the row exists for the custom certificate, and the CA certificate adds
    // an empty tuple.
    auto tail = [] {
      if constexpr (kCustom) {
        return std::tuple{Attr("deploy_status", &M::deploy_status)
                              .Computed("The deployment status of the certificate on each POP that serves it, from "
                                        "its most recent deployment. Deployment runs in the background and can take "
                                        "a moment to start, so right after an apply this can still show the result "
                                        "of the previous deployment; refresh the state to follow the new one. Empty "
                                        "when the certificate has never been deployed. Null when the API doesn't "
                                        "report the status or reading it failed.")};
      } else {
        return std::tuple{};
      }
    }();
    return std::tuple_cat(head, key, rest, tail);
  }
};

using CAModel = CertificateModel<false>;
using CustomModel = CertificateModel<true>;

// The words of each type's messages.
template <bool kCustom>
struct Words {
  static constexpr std::string_view kLower = kCustom ? "custom app certificate" : "CA certificate";
  static constexpr std::string_view kTitle = kCustom ? "Custom app certificate" : "CA certificate";
  // The type number that `Create` sends and that `ReadOrRemove` and `WrongType` expect, so a step
  // written once for both kinds can't mix them up.
  static constexpr int64_t kType = kCustom ? kCustomType : kCAType;
};

std::string Q(const String& s) { return Quote(s.ValueString()); }
// Returns a string of its own, so the result doesn't depend on the lifetime of the text it was
// trimmed from.
std::string Trimmed(const String& s) { return std::string(TrimSpace(s.ValueString())); }
// One final full stop dropped, so that a sentence can follow.
std::string Sentence(const Error& e) {
  // Callers put the text in front of their own full stop, as in "{}. The next refresh reads it
  // again.", so "timed out." would otherwise give two stops. The emptiness test has to come first,
  // because `back()` on an empty string is undefined.
  std::string t = e.Message();
  if (!t.empty() && t.back() == '.') t.pop_back();
  return t;
}

// Plan and state hold the same text but for white space around it.
template <typename M>
bool SameCert(const M& plan, const M& state) {
  // A certificate that isn't known on either side counts as different, so an unknown value is
  // treated as a possible change and not as the same text. Only the ends are trimmed: a difference
  // in white space inside the PEM is still a difference.
  return plan.cert.IsKnown() && state.cert.IsKnown() && Trimmed(plan.cert) == Trimmed(state.cert);
}

// `app` says which status the list's entries carry: `FromCertificate` passes true for `apps` and
// false for the five lists of identity providers.
Associations AssociationsOf(const json::List<api::AssociatedCertificateObject>& list, bool app) {
  std::vector<AssociationModel> out;
  for (const auto& o : list) {
    AssociationModel& a = out.emplace_back();
    // Fills the members that have a `Copy` row, the name and the UUID URL. The status is then set
    // on the next line, since it depends on `app`.
    typed::FromAPI(o, a);
    a.status = Int64::Known(app ? o.AppStatus : o.IDPStatus);
  }
  return out;
}

// A time the API left unset becomes an empty string instead of a date in the year 1. Converting to
// UTC gives the same instant the same text whatever offset it came with, so a refresh doesn't show
// a change that isn't one.
String Stamp(const Time& t) {
  return String::Known(t.IsZero() ? std::string() : FormatRFC3339Nano(t.UTC()));
}

// The certificate as read, over what the API never returns (contract, password, key).
template <bool kCustom>
void FromCertificate(const api::CertificateResponse& r, const CertificateModel<kCustom>& prior,
                     CertificateModel<kCustom>& m) {
  // The result is built apart and moved into `m` at the end, so `prior` is read before anything is
  // overwritten. What `prior` is depends on the caller: the state on a refresh, the plan after a
  // create or update. A new member has to be set here, or it is lost at the final move.
  CertificateModel<kCustom> next;
  next.contract_id = prior.contract_id;
  next.password = prior.password;
  next.private_key = prior.private_key;
  // Merely carried over at this point. For the custom certificate each caller replaces it right
  // after this function returns, with what `ReadDeployStatus` gives.
  next.deploy_status = prior.deploy_status;
  next.name = String::Known(r.Name);
  next.uuid_url = String::Known(r.UUIDURL);
  next.cn = String::Known(r.CN);
  next.subject = String::Known(r.Subject);
  next.issuer = String::Known(r.Issuer);
  next.days_left = String::Known(std::to_string(r.DaysLeft));
  next.status = String::Known(std::to_string(r.Status));
  next.app_count = String::Known(std::to_string(r.AppCount));
  next.dir_count = String::Known(std::to_string(r.DirCount));
  next.cert_type = String::Known(std::to_string(r.CertType));
  next.issued_at = Stamp(r.IssuedAt);
  next.expired_at = Stamp(r.ExpiredAt);
  next.created_at = Stamp(r.CreatedAt);
  next.modified_at = Stamp(r.ModifiedAt);
  // White space the user wrote around the PEM is kept.
  next.cert = prior.cert.IsKnown() && TrimSpace(prior.cert.ValueString()) == TrimSpace(r.Cert) ? prior.cert : String::Known(r.Cert);
  next.apps = AssociationsOf(r.Apps, true);
  next.idps = AssociationsOf(r.IDPs, false);
  next.cert_idps = AssociationsOf(r.CertIDPs, false);
  next.client_cert_idps = AssociationsOf(r.ClientCertIDPs, false);
  next.saml_cert_idps = AssociationsOf(r.SAMLCertIDPs, false);
  next.saml_custom_sign_cert_idps = AssociationsOf(r.SAMLCustomSignCertIDPs, false);
  m = std::move(next);
}

// Declared ahead because `ReadOrRemove` calls it before its body, which in turn needs `FindThin`.
// `fallback` is what the caller wants stored when the status can't be read: a refresh passes the
// last stored list, a create or update passes null.
Nested<std::vector<DeployStatusModel>> ReadDeployStatus(Op& op, api::QUINBY& client, const api::CertificateResponse& r,
                                                        const String& contract,
                                                        const Nested<std::vector<DeployStatusModel>>& fallback);

// A certificate of another type read as one of this resource's type.
inline const Error kErrNotCACertificate = Error::New("not a CA certificate");
inline const Error kErrNotCustomCertificate = Error::New("not a custom app certificate");
// The message opens with the sentinel's text and gives both numbers. A certificate of type 1 read
// by the CA resource reports "not a CA certificate", then its ID, then `cert_type=1, expected=6`.
template <bool kCustom>
Error WrongType(const String& id, int64_t type) {
  const Error& sentinel = kCustom ? kErrNotCustomCertificate : kErrNotCACertificate;
  return Errorf("{}: certificate {} has cert_type={}, expected={}", sentinel, Quote(id.ValueString()), type,
                Words<kCustom>::kType);
}
Error NotCACertificate(const String& id, int64_t type) { return WrongType<false>(id, type); }

// The refresh, the create and both updates read through here, so that what they store comes from
// the same request. `ImportCustom` sends the same request itself, as it has the parts of an import
// ID and not yet a model.
Result<api::CertificateResponse> GetCertificate(Op& op, api::QUINBY& client, const String& id, const String& contract) {
  return client.GetCertificate(op.ctx, {id.ValueString(), contract.ValueString(), true});
}

// Ends in one of three ways: a missing certificate leaves the state with a warning, any other
// failure is an error that leaves the model as it was, and a success rewrites the model from the
// API over the values the API doesn't return.
template <bool kCustom>
Status ReadOrRemove(Op& op, CertificateModel<kCustom>& m) {
  using W = Words<kCustom>;
  auto client = op.Client(api::Client);
  auto got = GetCertificate(op, *client, m.uuid_url, m.contract_id);
  // A state that names a certificate of the other type never manages it.
  if (got.ok() && got->CertType != W::kType) got = WrongType<kCustom>(m.uuid_url, got->CertType);
  // Has to be tested before the general failure below, which would turn a certificate deleted
  // elsewhere into an error on each refresh. A certificate of the wrong type carries a different
  // error, so it isn't dropped from state here but reported.
  if (!got.ok() && Is(got.error(), api::ErrNotFound)) {
    return op.RemoveWithWarning(
        fmt::format("{} not found", W::kTitle),
        fmt::format(
            "The API did not find {} {} in contract {} ({}), so it has been removed from state. If it still "
            "exists, for example after changing account_key, import it as {},{} instead of creating it "
            "again.",
            W::kLower, Q(m.uuid_url), Q(m.contract_id), got.error().Message(), m.uuid_url.ValueString(),
            m.contract_id.ValueString()));
  }
  if (!got.ok()) {
    return op.AddError(fmt::format("Unable to read {}", W::kLower),
                       fmt::format("Failed to read {} {} for contract {}: {}", W::kLower, Q(m.uuid_url),
                                   Q(m.contract_id), got.error().Message()));
  }
  // A copy, because the next call writes to `m` while the old contract, password, key and
  // deployment status are still needed.
  const CertificateModel<kCustom> prior = m;
  FromCertificate(*got, prior, m);
  // The stored list is the fallback: if the status can't be read, the refresh keeps the last one
  // known and warns, and the rest of the certificate is still updated.
  if constexpr (kCustom) m.deploy_status = ReadDeployStatus(op, *client, *got, prior.contract_id, prior.deploy_status);
  return Ok();
}

template <bool kCustom>
Status Delete(Op& op, const CertificateModel<kCustom>& m) {
  using W = Words<kCustom>;
  Status st = op.Client(api::Client)->DeleteCertificate(op.ctx, {m.uuid_url.ValueString(), m.contract_id.ValueString()});
  if (st.ok()) return Ok();
  // A certificate that is already gone is what the delete was meant to achieve, so it succeeds and
  // leaves a line in the log. Returning an error would make a destroy fail again on each attempt.
  if (Is(st.error(), api::ErrNotFound)) {
    log::FromContext(op.ctx)->Warn(fmt::format("{} already absent; treating delete as successful", W::kTitle),
                                   "uuid_url", m.uuid_url.ValueString(), "contract_id", m.contract_id.ValueString(),
                                   "error", st.error().Message());
    return Ok();
  }
  return op.AddError(fmt::format("Unable to delete {}", W::kLower),
                     fmt::format("Failed to delete {} {} for contract {}: {}", W::kLower, Q(m.uuid_url),
                                 Q(m.contract_id), st.error().Message()));
}

// ---- the custom application certificate's deployment ----

Result<api::ThinCertificateResponse> FindThin(Op& op, api::QUINBY& client, const std::string& id,
                                              const std::string& contract, const std::string& name) {
  // The search is by name and can return several certificates, so the loop below picks the one
  // with the right ID. The name therefore has to be the one the platform holds at that moment; an
  // outdated one can miss the certificate.
  TIVRAK_ASSIGN_OR_RETURN(auto all, ListThinCertificates(op.ctx, client, contract, kCustomType, name));
  for (auto& t : all) {
    // Moving out of the list is fine because the function returns at once and the emptied element
    // isn't read again.
    if (t.UUIDURL == id) return std::move(t);
  }
  // No match is an error and not an empty result, so `DeployIfAssociated` can't take a certificate
  // it failed to find for one that nothing uses.
  return Error::New(fmt::format("certificate {} not found when searching certificates by name {}", Quote(id), Quote(name)));
}

Nested<std::vector<DeployStatusModel>> ReadDeployStatus(Op& op, api::QUINBY& client, const api::CertificateResponse& r,
                                                        const String& contract,
                                                        const Nested<std::vector<DeployStatusModel>>& fallback) {
  // Searches by the name just read from the API, not by the one in the plan or state, so a
  // certificate renamed elsewhere is still found.
  auto thin = FindThin(op, client, r.UUIDURL, contract.ValueString(), r.Name);
  // A warning and not an error: the certificate itself was already read, and the missing status
  // alone shouldn't fail the refresh, create or update that asked for it.
  if (!thin.ok()) {
    op.AddWarning("Unable to read custom app certificate deployment status",
                  fmt::format("Failed to read the deployment status of custom app certificate {} for contract {}: {}. "
                              "The next refresh reads it again.",
                              Quote(r.UUIDURL), Q(contract), Sentence(thin.error())));
    return fallback;
  }
  // A null from the API stays null. Without this line it would go through the loop as a list
  // without entries and be stored as empty, which the schema describes as a certificate that was
  // never deployed.
  if (thin->DeployStatus.IsNull()) return Nested<std::vector<DeployStatusModel>>::Null();
  std::vector<DeployStatusModel> out;
  for (const auto& s : thin->DeployStatus) typed::FromAPI(s, out.emplace_back());
  return out;
}

// Deployed when the certificate is in use and the tenant deploys certificates at all.
Result<bool> DeployIfAssociated(Op& op, api::QUINBY& client, const std::string& id, const std::string& contract,
                                const std::string& name) {
  // The result has three outcomes that `UpdateCustom` tells apart: true when the platform accepted
  // the deployment, false when none was started and that is no failure, and an error when the
  // lookup or the deployment failed.
  TIVRAK_ASSIGN_OR_RETURN(auto thin, FindThin(op, client, id, contract, name));
  // A flag the API left out counts as not in use, so no deployment is requested.
  if (!thin.Associated.value_or(false)) return false;
  Status st = client.DeployCertificate(op.ctx, {id, contract});
  if (st.ok()) return true;
  // A tenant without certificate deployment isn't a failure of the update. The false leads the
  // caller to name what the user has to re-deploy by hand.
  if (Is(st.error(), api::ErrCertificateDeploymentNotEnabled)) return false;
  return st.error();
}

// Two entries named "a" and "b" give "a, b"; an empty list gives an empty string. The separator
// goes in front of each name but the first, so none is left at the end.
std::string Names(const json::List<api::AssociatedCertificateObject>& list) {
  std::string out;
  for (const auto& o : list) out += (out.empty() ? "" : ", ") + o.Name;
  return out;
}

// The two lists are warned about separately, and a certificate that nothing uses gives no warning.
// A failed deployment adds its reason to each warning; a deployment that wasn't started leaves the
// suffix empty.
void RedeployWarnings(Op& op, const api::CertificateResponse& r, const std::optional<Error>& deploy_error) {
  const std::string suffix = deploy_error ? fmt::format(" Automatic deployment failed: {}.", Sentence(*deploy_error)) : "";
  if (!r.Apps.empty()) {
    op.AddWarning("Applications need to be re-deployed",
                  fmt::format("The following applications need to be re-deployed for the new certificate to take "
                              "effect: [{}].{}",
                              Names(r.Apps), suffix));
  }
  if (!r.IDPs.empty()) {
    op.AddWarning("Identity providers need to be re-deployed",
                  fmt::format("The following IDPs need to be re-deployed for the new certificate to take effect: [{}].{}",
                              Names(r.IDPs), suffix));
  }
}

// ---- the steps ----

// What wrote each member of a certificate's create and update (base/rehearsal.h).
void TieCertificate(const Context& ctx) {
  // The last argument spells a member of the request as the steps fill it, `Body.Name` for
  // `req.Body.Name`. These are plain strings the compiler doesn't check, so renaming a member or
  // an attribute has to be followed here by hand.
  Rehearsal::Wrote(ctx, "name", "Body.Name");
  Rehearsal::Wrote(ctx, "cert", "Body.Cert");
  Rehearsal::Wrote(ctx, "private_key", "Body.PrivateKey");
  // These two have no attribute the user writes: the type is fixed by the resource, and the ID
  // comes from the state on an update.
  Rehearsal::Filled(ctx, "Body.CertType", "the kind of certificate the type manages");
  Rehearsal::Filled(ctx, "CertUUIDURL", "the certificate's ID in state");
}

// Sends the certificate, then reads it back, because the model needs the dates, counts and lists
// that the read fills in. The two failures are reported differently: after the first nothing was
// created, after the second the certificate exists.
template <bool kCustom>
Status Create(Op& op, CertificateModel<kCustom>& m) {
  using W = Words<kCustom>;
  TieCertificate(op.ctx);
  auto client = op.Client(api::Client);
  api::CreateCertificateRequest req;
  req.ContractID = m.contract_id.ValueString();
  req.Body.CertType = W::kType;
  req.Body.Name = m.name.ValueString();
  req.Body.Cert = m.cert.ValueString();
  // A CA certificate goes out with an empty password whatever the configuration says. The custom
  // one sends its own, or an empty string while the value isn't known.
  req.Body.Password = kCustom && m.password.IsKnown() ? m.password.ValueString() : std::string();
  // The CA schema has no key, so for that kind the request member keeps its default.
  if constexpr (kCustom) req.Body.PrivateKey = m.private_key.ValueString();
  auto made = client->CreateCertificate(op.ctx, req);
  if (!made.ok()) {
    return op.AddError(fmt::format("Unable to create {}", W::kLower),
                       fmt::format("Failed to create {} {} for contract {}: {}", W::kLower, Q(m.name), Q(m.contract_id),
                                   made.error().Message()));
  }
  // The ID has to be in the model before the read-back, which looks the certificate up by it. If
  // that read fails, the model already names the certificate that was created.
  m.uuid_url = String::Known(made->UUIDURL);
  auto got = GetCertificate(op, *client, m.uuid_url, m.contract_id);
  if (got.ok() && !kCustom && got->CertType != W::kType) {
    got = NotCACertificate(m.uuid_url, got->CertType);
  }
  if (!got.ok()) {
    return op.AddError(fmt::format("Unable to read {}", W::kLower),
                       fmt::format("{} {} was created for contract {}, but reading it back failed: {}. It is marked as "
                                   "tainted and will be replaced on the next apply.",
                                   W::kTitle, Q(m.uuid_url), Q(m.contract_id), got.error().Message()));
  }
  // A copy that now holds the new ID too. `FromCertificate` takes from it the contract, password
  // and key, and the certificate text as the user wrote it.
  const CertificateModel<kCustom> plan = m;
  FromCertificate(*got, plan, m);
  if constexpr (kCustom) {
    // The fallback is null because a certificate just created has no earlier status to keep.
    m.deploy_status =
        ReadDeployStatus(op, *client, *got, plan.contract_id, Nested<std::vector<DeployStatusModel>>::Null());
  }
  return Ok();
}

// A change of password, or of white space around the PEM, never reaches the API.
bool CALocalChange(const CAModel& plan, const CAModel& state) {
  // The password is left out of the comparison on purpose: a plan that differs in nothing else
  // still counts as local. `ModifyCAPlan` and `UpdateCA` share this test, so that plan and apply
  // agree on which changes need a request.
  return plan.contract_id == state.contract_id && plan.name == state.name && SameCert(plan, state);
}

// White space around the PEM is no change at all (the platform's own after an import, say): the
// stored text stands.
Status ModifyCAPlan(Op&, typed::Change<CAModel>& c) {
  // `IsUpdate` is tested first because a create has no prior and a destroy no plan, and both are
  // dereferenced right after it.
  if (!c.IsUpdate() || !CALocalChange(*c.plan, *c.prior)) return Ok();
  // Starts from the state, so computed values stay as stored instead of being planned as unknown.
  // With a new password the plan shows that one change; with just an extra line break after the
  // PEM it shows none.
  CAModel kept = *c.prior;
  kept.password = c.plan->password;
  *c.plan = std::move(kept);
  return Ok();
}

Status UpdateCA(Op& op, CAModel& m, const CAModel& prior) {
  // Reached with a new password, for example. The model is put together from the state and the new
  // inputs, and no request is made.
  if (CALocalChange(m, prior)) {
    CAModel kept = prior;
    // Takes the text from the plan, since Terraform expects an apply to store the values it
    // planned.
    kept.cert = m.cert;
    kept.password = m.password;
    m = std::move(kept);
    return Ok();
  }
  // Comes after the local case, which sends nothing and so has no request to describe.
  TieCertificate(op.ctx);
  auto client = op.Client(api::Client);
  // The ID and contract come from the state, which names the certificate that exists. The body is
  // filled by position, in the order `UpdateCustom` uses: name, certificate, private key,
  // password, type. Two neighbours of the same string type swapped by mistake would still compile.
  api::UpdateCertificateRequest req{prior.uuid_url.ValueString(), prior.contract_id.ValueString(),
                                    {m.name.ValueString(), m.cert.ValueString(), "", std::string(), kCAType}};
  if (auto up = client->UpdateCertificate(op.ctx, req); !up.ok()) {
    return op.AddError("Unable to update CA certificate",
                       fmt::format("Failed to update CA certificate {} for contract {}: {}", Q(prior.uuid_url),
                                   Q(prior.contract_id), up.error().Message()));
  }
  // The answer to the update is looked at just for its error; the new dates, issuer and lists come
  // from this read.
  auto got = GetCertificate(op, *client, prior.uuid_url, prior.contract_id);
  if (!got.ok()) {
    return op.AddError("Unable to read CA certificate",
                       fmt::format("CA certificate {} for contract {} was updated, but reading it back failed: {}. The "
                                   "next plan may show the same change again.",
                                   Q(prior.uuid_url), Q(prior.contract_id), got.error().Message()));
  }
  const CAModel plan = m;
  FromCertificate(*got, plan, m);
  return Ok();
}

// The plan's warning on a change the platform refuses for keeping the certificate.
constexpr std::string_view kCertificateUnchanged = "Certificate Unchanged";

// Covers what the user sets apart from `cert`. The callers compare that one themselves, because
// some need the exact text and others ignore white space around it.
bool SameInputs(const CustomModel& a, const CustomModel& b) {
  return a.contract_id == b.contract_id && a.name == b.name && a.password == b.password &&
         a.private_key == b.private_key;
}

// Sorts an update into three cases, in this order: identical inputs leave the plan alone, a
// difference in outer white space restores the state, and a changed input with the same
// certificate gets a warning. The order matters, as the last test would also look at plans the
// first two have settled.
Status ModifyCustomPlan(Op& op, typed::Change<CustomModel>& c) {
  // A destroy has no planned model, so this has to come before `c.plan` is dereferenced.
  if (c.IsDestroy()) return Ok();
  CustomModel& plan = *c.plan;
  if (c.prior) {
    const CustomModel& prior = *c.prior;
    if (SameInputs(plan, prior) && plan.cert == prior.cert) return Ok();  // nothing to do
    // With "PEM" in state and "PEM" plus a line break in the configuration, the exact comparison
    // above fails and this one holds. Replacing the whole plan with the state also restores the
    // computed values.
    if (SameInputs(plan, prior) && plan.cert.IsKnown() && SameCert(plan, prior)) {
      plan = prior;  // only white space around the PEM: no change at all
      return Ok();
    }
    // Each input has to be known as well as different, since an unknown value may turn out equal
    // to the stored one. Setting `private_key` after an import with the same `cert` warns; a new
    // name together with a new `cert` doesn't, because `SameCert` is then false.
    if (plan.contract_id == prior.contract_id && SameCert(plan, prior) &&
        ((plan.name.IsKnown() && !(plan.name == prior.name)) ||
         (plan.password.IsKnown() && !(plan.password == prior.password)) ||
         (plan.private_key.IsKnown() && !(plan.private_key == prior.private_key)))) {
      // Does not stop the plan or alter it: the change stays in the plan as the user wrote it.
      op.AddWarning(std::string(kCertificateUnchanged),
                    "Changing `name`, `password` or `private_key` requires a new `cert`. The API rejects updates that "
                    "keep the same certificate.");
    }
  }
  return Ok();
}

// A plan that writes the certificate (any but one that keeps everything) needs its key.
void CheckPrivateKey(const typed::Checked<CustomModel>& c, framework::Diagnostics* out) {
  // Lets an imported certificate be planned without a key: the key is null on both sides and the
  // rest is equal, so nothing is asked for. Changing `cert` alone in that state gets past this
  // line and fails below. On a create there is no prior, so the key is required.
  if (c.prior && SameInputs(c.m, *c.prior) && c.m.cert == c.prior->cert) return;
  // Tests for null and not for known, so that a key coming from a resource still to be created
  // passes at plan.
  if (c.m.private_key.IsNull()) {
    out->AddError("Missing private key", "`private_key` is required to create or update a custom app certificate.",
                  framework::AttributePath().Attr("private_key"));
  }
}

// Runs in a fixed order: update, deploy, read back, then warnings. A failed update ends the step
// before anything is deployed. A failed deployment doesn't end it, because the new certificate is
// already stored on the platform.
Status UpdateCustom(Op& op, CustomModel& m, const CustomModel& prior) {
  TieCertificate(op.ctx);
  auto client = op.Client(api::Client);
  const std::string id = prior.uuid_url.ValueString(), contract = prior.contract_id.ValueString();
  api::UpdateCertificateRequest req{id, contract,
                                    {m.name.ValueString(), m.cert.ValueString(), m.private_key.ValueString(),
                                     m.password.IsKnown() ? m.password.ValueString() : std::string(), kCustomType}};
  if (auto up = client->UpdateCertificate(op.ctx, req); !up.ok()) {
    return op.AddError("Unable to update custom app certificate",
                       fmt::format("Failed to update custom app certificate {} for contract {}: {}", Quote(id),
                                   Quote(contract), up.error().Message()));
  }
  // Looks the certificate up by the new name, which the update has just given it. With the old
  // name a certificate renamed in the same apply could be missed, and the deployment would be
  // reported as failed.
  Result<bool> deployed = DeployIfAssociated(op, *client, id, contract, m.name.ValueString());
  std::optional<Error> deploy_error;
  if (!deployed.ok()) {
    deploy_error = deployed.error();  // only changes the warnings: the update stands
    log::FromContext(op.ctx)->Warn("Automatic deployment of the custom app certificate failed", "uuid_url", id,
                                   "contract_id", contract, "error", deploy_error->Message());
  }
  auto got = GetCertificate(op, *client, prior.uuid_url, prior.contract_id);
  if (!got.ok()) {
    // The new inputs are what the platform holds now.
    CustomModel kept = prior;
    // Saves the inputs the platform accepted over the old state. Computed values such as the dates
    // and the issuer remain those of the previous certificate until the next refresh.
    kept.name = m.name;
    kept.cert = m.cert;
    kept.private_key = m.private_key;
    kept.password = m.password;
    // The stored status belongs to the previous certificate's deployment, so it is cleared and not
    // shown next to the new one.
    kept.deploy_status = Nested<std::vector<DeployStatusModel>>::Null();
    m = std::move(kept);
    // Belongs with the error returned below, whose text tells the user that the new values are
    // saved.
    op.KeepModel();
    // `RedeployWarnings` isn't reached on this path, and it needs the lists from the read that
    // failed. The deployment error is therefore reported here, without naming the applications and
    // identity providers.
    if (deploy_error) {
      op.AddWarning("Automatic deployment of custom app certificate failed",
                    fmt::format("Custom app certificate {} was updated, but deploying it failed: {}. Re-deploy the "
                                "applications and identity providers that use it for the new certificate to take "
                                "effect.",
                                Quote(id), Sentence(*deploy_error)));
    }
    return op.AddError("Unable to read custom app certificate",
                       fmt::format("Custom app certificate {} for contract {} was updated, but reading it back failed: "
                                   "{}. The new values are saved; the next refresh reads the rest.",
                                   Quote(id), Quote(contract), got.error().Message()));
  }
  // The first test guards the second, since `*deployed` has no value to read when it holds an
  // error. After an accepted deployment nothing is warned about; otherwise the user learns what
  // has to be re-deployed, with the reason if there was an error.
  if (!deployed.ok() || !*deployed) RedeployWarnings(op, *got, deploy_error);
  const CustomModel plan = m;
  FromCertificate(*got, plan, m);
  // Null is the fallback, not the earlier list, so a status that can't be read isn't replaced by
  // one from before the update.
  m.deploy_status = ReadDeployStatus(op, *client, *got, prior.contract_id, Nested<std::vector<DeployStatusModel>>::Null());
  return Ok();
}

// Makes no request. It stores the two identifiers and the password, and the read that Terraform
// runs after an import fills in the rest. That read, `ReadOrRemove`, is also where a certificate
// of the other type is refused.
Status ImportCA(Op& op, std::string_view id, CAModel& m) {
  auto parts = SplitImportID(id);
  if (!parts.ok()) return op.AddError("Incorrect Import ID", parts.error().Message());
  // The UUID URL comes first and the contract second, the same order as in the import hint that
  // `ReadOrRemove` gives when a certificate isn't found.
  m.uuid_url = String::Known(parts->first);
  m.contract_id = String::Known(parts->second);
  // Matches the schema's default, so an unset password shows no change in the first plan after the
  // import.
  m.password = String::Known("");
  return Ok();
}

// Unlike the CA import it reads the certificate right away, so a wrong ID or type is reported as a
// failed import. Nothing from that answer is stored: just the identifiers and the password are
// set, and the key stays null, which `CheckPrivateKey` accepts until something changes.
Status ImportCustom(Op& op, std::string_view id, CustomModel& m) {
  auto parts = SplitImportID(id);
  if (!parts.ok()) return op.AddError("Incorrect Import ID", parts.error().Message());
  auto client = op.Client(api::Client);
  auto got = client->GetCertificate(op.ctx, {parts->first, parts->second, true});
  if (!got.ok()) {
    return op.AddError("Unable to import custom app certificate",
                       fmt::format("Failed to read custom app certificate {} for contract {}: {}", Quote(parts->first),
                                   Quote(parts->second), got.error().Message()));
  }
  // `ReadOrRemove` makes the same comparison later; here the message can name the ID and contract
  // as the user typed them.
  if (got->CertType != kCustomType) {
    return op.AddError("Unable to import custom app certificate",
                       fmt::format("Certificate {} in contract {} is not a custom app certificate: cert_type={}, "
                                   "expected={}",
                                   Quote(parts->first), Quote(parts->second), got->CertType, kCustomType));
  }
  m.uuid_url = String::Known(parts->first);
  m.contract_id = String::Known(parts->second);
  m.password = String::Known("");
  return Ok();
}

}  // namespace

// Create, read and delete are the shared templates with `false`. Update, import and the plan step
// are the CA's own, because a CA change can be settled without a request. `modify_plan` and
// `update` rely on the same `CALocalChange`, so neither should be swapped alone.
framework::ResourceFactory CACertificateResource() {
  return typed::NewResource<CAModel>({
      .type_name = "tivrak_quinby_ca_certificate",
      .name = "QUINBY CA Certificate",
      .identity = {"uuid_url", "contract_id"},
      .schema = [] { return typed::SchemaOf<CAModel>("Manages an QUINBY CA certificate."); },
      .create = Create<false>,
      .read = ReadOrRemove<false>,
      .update = UpdateCA,
      .delete_ = Delete<false>,
      .destroys = tfplugin::value::Destroys::Deletes("the CA certificate"),
      .import = ImportCA,
      // The request sends an empty password for every CA certificate.
      .stated = {tfplugin::value::Stated::NeverSent(
          "password", "The platform never receives it: a CA certificate is sent with an empty password")},
      .modify_plan = ModifyCAPlan,
  });
}

// Uses the shared templates with `true`, plus its own update and import. The plan step and the
// rule divide the work: `ModifyCustomPlan` warns about a change that keeps the certificate, and
// `CheckPrivateKey` stops a plan that lacks the key.
framework::ResourceFactory CustomAppCertificateResource() {
  return typed::NewResource<CustomModel>({
      .type_name = "tivrak_quinby_custom_app_certificate",
      .name = "QUINBY Custom App Certificate",
      .identity = {"uuid_url", "contract_id"},
      .schema =
          [] {
            return typed::SchemaOf<CustomModel>(
                "Manages an QUINBY custom app certificate, a server certificate with its private key that "
                "applications and identity providers present to users.");
          },
      .create = Create<true>,
      .read = ReadOrRemove<true>,
      .update = UpdateCustom,
      .delete_ = Delete<true>,
      .destroys = tfplugin::value::Destroys::Deletes("the certificate"),
      .import = ImportCustom,
      .import_stores = {.stores = "An import cannot read the private key (`private_key`) or the password "
                                  "that decrypts it (`password`): the API never returns them, so the state "
                                  "holds no key and an empty password.",
                        .apply = "Under a configuration that sets either, the plan after the import updates "
                                 "it with the warning \"Certificate Unchanged\": the API rejects an update "
                                 "that keeps the same certificate.",
                        .match = "Leave `private_key` and `password` unset after an import until you rotate "
                                 "the certificate together with `cert`.",
                        .attributes = {{"private_key", tfplugin::value::Stored::kNothing},
                                       {"password", tfplugin::value::Stored::kNothing}}},
      .stated = {tfplugin::value::Stated::Text(
          "cert", fmt::format("A change of `name`, `password` or `private_key` needs a new `cert` with it: the "
                              "platform refuses an update that keeps the certificate, so such a plan warns "
                              "\"{}\" and its apply fails.",
                              kCertificateUnchanged)),
                 // An application attaches it in its own apply, after this one's.
                 tfplugin::value::Stated::Text(
                     "apps", "An application that names this certificate (`cert_name`) takes it in its own apply, "
                             "after the certificate's: what this object stores then does not list it yet, and the "
                             "next refresh reads it in.")},
      .modify_plan = ModifyCustomPlan,
      .rules = {typed::Check<CustomModel>("A create, or an update that changes anything, has `private_key` set.",
                                          CheckPrivateKey)
                    .About({"private_key"})
                    .At(tfplugin::value::RuleStep::kPlan)},
  });
}

}  // namespace tivrak::provider::products::quinby
