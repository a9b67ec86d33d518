// Edge hostnames, CP codes, domain ownership and the contract, group and product look-ups of the
// property product: their factories, their timing records, the package's error values and the
// pieces their files share (the edge-hostname name rules and the waits, kept apart so that they
// can be tested on a fake clock).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/context.h"
#include "base/error.h"
#include "base/result.h"
#include "provider/core/schemamap/schemamap.h"
#include "tfplugin/framework/resource.h"
#include "tfplugin/sdk/schema.h"

namespace tivrak::provider::products::property {

// ---- timing records (every field a duration; each resource gets its own copy) ----

struct CPCodeResourceConfig {
  Duration updatePollMinimum{};
  Duration updatePollInterval{};
  Duration cpCodeResourceUpdateTimeout{};
};

struct DomainOwnershipValidationResourceConfig {
  Duration searchInterval{};
  Duration defaultPollTimeout{};
};

struct DomainOwnershipLateValidationResourceConfig {
  Duration searchInterval{};
};

struct SecureEdgeHostNameResourceConfig {
  Duration edgeHostnamePollInterval{};
  Duration dorvuPropagationPollIntervalThreshold{};
  Duration dorvuPropagationPollIntervalAfterThreshold{};
  Duration getEdgeHostnamePollInterval{};
  Duration edgeHostnameReadTimeout{};
};

CPCodeResourceConfig DefaultCPCodeResourceConfig();
SecureEdgeHostNameResourceConfig DefaultSecureEdgeHostNameResourceConfig();

// ---- error values the package's types share ----

inline const Error ErrLookingUpGroupByName = Error::New("looking up group with name");
inline const Error ErrNoGroupsFound = Error::New("no groups found");
inline const Error ErrGroupNotInContract = Error::New("group does not belong to contract");
inline const Error ErrLookingUpContractForGroup = Error::New("looking up contract for provided group");
inline const Error ErrNoContractsFound = Error::New("no contracts were found");
inline const Error ErrLookingUpCPCodeByName = Error::New("looking up cp code by name");
inline const Error ErrLookingUpCPCodeByID = Error::New("looking up cp code by id");
inline const Error ErrCPCodeUpdateTimeout = Error::New("cp code update timeout");
inline const Error ErrGetEdgeHostnameContextTerminated = Error::New("get edge hostname context terminated");

// ---- the types ----

tfplugin::sdk::Resource ResourceCPCode(CPCodeResourceConfig config);
tfplugin::sdk::Resource ResourceSecureEdgeHostName(SecureEdgeHostNameResourceConfig config);

tfplugin::sdk::Resource DataSourcePropertyContract();
tfplugin::sdk::Resource DataSourceContracts();
tfplugin::sdk::Resource DataSourceCPCode();
tfplugin::sdk::Resource DataSourcePropertyGroup();
tfplugin::sdk::Resource DataSourcePropertyMultipleGroups();
tfplugin::sdk::Resource DataSourcePropertyProducts();

tfplugin::framework::ResourceFactory NewDomainsResource();
tfplugin::framework::ResourceFactory NewDomainOwnershipLateValidationResource(
    DomainOwnershipLateValidationResourceConfig config);
tfplugin::framework::ResourceFactory NewDomainOwnershipValidationResource(
    DomainOwnershipValidationResourceConfig config);

tfplugin::framework::DataSourceFactory NewCPCodesDataSource();
tfplugin::framework::DataSourceFactory NewDomainOwnershipDomainDataSource();
tfplugin::framework::DataSourceFactory NewDomainOwnershipDomainsDataSource();
tfplugin::framework::DataSourceFactory NewDomainOwnershipSearchDomains();
tfplugin::framework::DataSourceFactory NewEdgeHostnameDataSource();
tfplugin::framework::DataSourceFactory NewEdgeHostnamesDataSource();

// ---- edge-hostname names ----

// An edge hostname split at its platform suffix: "www.example.com" + "edge.tivrak.net".
struct EdgeHostnameParts {
  std::string prefix, suffix;
};

// The configured name as stored: a name that ends in none of the platform's suffixes gets the
// standard-TLS one.
std::string AppendDefaultSuffixToEdgeHostname(const tfplugin::sdk::Val& v);
bool DiffSuppressEdgeHostname(std::string_view key, std::string_view old_value, std::string_view new_value,
                              const tfplugin::sdk::ResourceData& d);
// Two JSON lists of the same use cases in any order; text that is not JSON never matches.
bool SuppressEdgeHostnameUseCases(std::string_view key, std::string_view old_value,
                                  std::string_view new_value, const tfplugin::sdk::ResourceData& d);
// The name (suffix appended as stored) split at its suffix.
EdgeHostnameParts SplitEdgeHostname(std::string_view name);
// The platform's suffixes and what becomes of a name with another ending, as a sentence for the
// reference pages (before the prefix's length rule).
std::string EdgeHostnameSuffixesText();
// The prefix in front of the suffix checked as the platform checks a new edge hostname.
Status ValidateDomainPrefix(std::string_view name);

// An update step after which a failure leaves the prior state (by default the planned values
// would be stored although the platform did not take them).
schemamap::Step KeepPriorStateOnFailure(schemamap::Step update);

// ---- waits ----

// Repeats `done` every `interval` until it answers true or fails; when `after` is set, the
// interval becomes `after_interval` once `after` has passed since the start. Ends with the
// context's error on cancellation or its deadline.
struct WaitOptions {
  Duration interval{};
  Duration after{};
  Duration after_interval{};
};
Status WaitUntil(const Context& ctx, const WaitOptions& opts,
                 const std::function<Result<bool>(const Context&)>& done);

}  // namespace tivrak::provider::products::property
