// What the domain-ownership resources and data sources share: one domain as the platform reports
// it, its attributes, the conversion from each kind of answer, and the "name:SCOPE,..." text
// that identifies a list of domains.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "apiclient/domainownership/types.h"
#include "base/time.h"
#include "tfplugin/framework/model.h"
#include "tfplugin/framework/schema.h"

namespace tivrak::provider::products::property::domainownership {

namespace api = apiclient::domainownership;
using tfplugin::framework::Nested;
using tfplugin::framework::String;

struct CnameRecordModel {
  String name, target;
  TIVRAK_MODEL(CnameRecordModel, name, target)
};
struct TXTRecordModel {
  String name, value;
  TIVRAK_MODEL(TXTRecordModel, name, value)
};
struct HTTPFileModel {
  String path, content, content_type;
  TIVRAK_MODEL(HTTPFileModel, path, content, content_type)
};
struct HTTPRedirectModel {
  String from, to;
  TIVRAK_MODEL(HTTPRedirectModel, from, to)
};
struct ChallengeModel {
  Nested<CnameRecordModel> cname_record;
  Nested<TXTRecordModel> txt_record;
  Nested<HTTPFileModel> http_file;
  Nested<HTTPRedirectModel> http_redirect;
  String expiration_date;
  TIVRAK_MODEL(ChallengeModel, cname_record, txt_record, http_file, http_redirect, expiration_date)
};

struct DomainModel {
  String domain_name, validation_scope;
  String account_id, domain_status, validation_method, validation_requested_by, validation_requested_date,
      validation_completed_date;
  Nested<ChallengeModel> validation_challenge;
  TIVRAK_MODEL(DomainModel, domain_name, validation_scope, account_id, domain_status, validation_method,
               validation_requested_by, validation_requested_date, validation_completed_date,
               validation_challenge)
};

// The computed attributes of a domain, after its `domain_name` and `validation_scope`.
std::vector<tfplugin::framework::Attribute> ComputedDomainAttributes();
// `domain_name` and `validation_scope`, required (checked as the platform checks them) or computed.
std::vector<tfplugin::framework::Attribute> DomainKeyAttributes(bool required);

inline String Text(const std::string& s) { return String::Known(s); }
inline String Text(const std::optional<std::string>& s) { return s ? String::Known(*s) : String::Null(); }
String DateText(const Time& t);
String DateText(const std::optional<Time>& t);
Nested<ChallengeModel> ChallengeFrom(const api::ValidationChallenge& c);
inline Nested<ChallengeModel> ChallengeFrom(const std::optional<api::ValidationChallenge>& c) {
  return c ? ChallengeFrom(*c) : Nested<ChallengeModel>();
}

// The computed domain fields of any model from any of the answers' domain records (listed,
// read, searched, added).
template <typename R, typename M>
void FillComputed(const R& r, M& m) {
  m.account_id = Text(r.AccountID);
  m.domain_status = Text(r.DomainStatus);
  m.validation_method = Text(r.ValidationMethod);
  m.validation_requested_by = Text(r.ValidationRequestedBy);
  m.validation_requested_date = DateText(r.ValidationRequestedDate);
  m.validation_completed_date = DateText(r.ValidationCompletedDate);
  m.validation_challenge = ChallengeFrom(r.ValidationChallenge);
}

template <typename R>
DomainModel DomainFrom(const R& r) {
  DomainModel m;
  m.domain_name = Text(r.DomainName);
  m.validation_scope = Text(std::string(r.ValidationScope));
  FillComputed(r, m);
  return m;
}

// Validated means the platform gives a completion date; its status texts are not relied on.
inline bool Validated(const api::SearchDomainItem& d) { return d.ValidationCompletedDate.has_value(); }

// "name:SCOPE,name:SCOPE", the identity of a list of domains (and the import ID).
std::string JoinDomains(const std::vector<api::Domain>& domains);
Result<std::vector<api::Domain>> SplitDomains(std::string_view text);

}  // namespace tivrak::provider::products::property::domainownership
