// Checks shared by several request records and by the operations.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apiclient/tumvel/types.h"
#include "base/result.h"

namespace tivrak::apiclient::tumvel {

// The compliance record of an activation on `network`: on "PRODUCTION" a record without unit
// tests fails outright; otherwise the kind's own rules apply. No record passes.
Status ValidateComplianceRecord(const std::optional<ComplianceRecord>& record, std::string_view network);

// The prefix of a new edge hostname against its suffix: length, then the suffix's pattern.
Status ValidateDomainPrefix(std::string_view prefix, std::string_view suffix);
// Its two clauses; the pattern's is the one of a prefix of a length it takes.
Status ValidateDomainPrefixLength(std::string_view prefix, std::string_view suffix);
Status ValidateDomainPrefixForm(std::string_view prefix, std::string_view suffix);
// What each clause holds a prefix to, as sentences for a reference page: the length, and the
// pattern before the shared-certificate suffix and before the others.
std::string DomainPrefixLengthRule();
std::string SharedDomainPrefixRule();
std::string DomainPrefixFormRule();

// The IP versions a new edge hostname may serve, and the types its use cases may have: what its
// create's check accepts.
const std::vector<std::string>& IPVersionBehaviors();
const std::vector<std::string>& UseCaseTypes();
// A new edge hostname's use case, as its create's check holds each one.
Status ValidateUseCase(const UseCase& u);

// Certificates, mutual TLS and TLS settings belong to hostnames whose certificates come from
// OSTREL, and such a hostname names its certificates in exactly one way.
Status ValidateOSTRELHostname(std::string_view cert_type, const std::optional<OSTRELCertificates>& certs,
                              std::string_view cert_id, const std::optional<MTLS>& mtls,
                              const std::optional<TLSConfiguration>& tls);

}  // namespace tivrak::apiclient::tumvel
