// The tables that turn the application's names into the API's numbers and back, and the look-ups
// that turn a name the user wrote (category, bundle, region, certificate, host) into the
// identifier the API expects. Every list they read is read completely.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apiclient/quinby/quinby.h"
#include "base/context.h"
#include "base/result.h"
#include "tfplugin/framework/types.h"

namespace tivrak::provider::products::quinby {

// An ordered table of names and numbers; names match byte for byte.
class Enum {
 public:
  Enum(std::initializer_list<std::pair<std::string_view, int64_t>> entries) : entries_(entries) {}
  std::vector<std::string> Names() const;
  // The number of the first entry named so; 0 and false for none.
  std::pair<int64_t, bool> ToID(std::string_view name) const;
  // The name of the first entry with the number; the number's decimal text for none.
  std::string ToName(int64_t number) const;

 private:
  std::vector<std::pair<std::string_view, int64_t>> entries_;
};

const Enum& AppProfileEnum();
const Enum& AppTypeEnum();
const Enum& ClientAppModeEnum();
const Enum& DomainEnum();

// A health-check type's wire text: the position of a known name, any integer text unchanged,
// anything else an error listing the names.
Result<std::string> HealthCheckWire(std::string_view text);
// The name of a wire text 0 to 6; anything else unchanged.
std::string HealthCheckName(std::string_view text);

// The category named exactly `category`; none (and no request) when it is null or unknown.
Result<std::optional<apiclient::quinby::AppCategory>> ResolveAppCategory(const Context& ctx,
                                                                         apiclient::quinby::QUINBY& client,
                                                                         const std::string& contract,
                                                                         const tfplugin::framework::String& category);
Result<std::vector<apiclient::quinby::AppBundle>> ListAppBundles(const Context& ctx, apiclient::quinby::QUINBY& client,
                                                                  const std::string& contract);
Result<std::string> ResolveAppBundle(const Context& ctx, apiclient::quinby::QUINBY& client, const std::string& contract,
                                     const std::string& name);
// Every connector, identity provider, and directory of an identity provider of the contract.
Result<std::vector<apiclient::quinby::Connector>> ListConnectors(const Context& ctx, apiclient::quinby::QUINBY& client,
                                                                 const std::string& contract);
Result<std::vector<apiclient::quinby::IDPData>> ListIDPs(const Context& ctx, apiclient::quinby::QUINBY& client,
                                                         const std::string& contract);
Result<std::vector<apiclient::quinby::DirectoryData>> ListIDPDirectories(const Context& ctx,
                                                                         apiclient::quinby::QUINBY& client,
                                                                         const std::string& idp,
                                                                         const std::string& contract);
// Every shared point of presence.
Result<std::vector<apiclient::quinby::Pop>> ListSharedPops(const Context& ctx, apiclient::quinby::QUINBY& client);
// The shared point of presence serving `region`.
Result<std::string> ResolvePOP(const Context& ctx, apiclient::quinby::QUINBY& client, const std::string& region);
// The contract's certificates of `type`; only those named `name` when it is not empty.
Result<std::vector<apiclient::quinby::ThinCertificateResponse>> ListThinCertificates(const Context& ctx,
                                                                                      apiclient::quinby::QUINBY& client,
                                                                                      const std::string& contract,
                                                                                      int64_t type,
                                                                                      const std::string& name = "");
// The uploaded certificate named `name`: the newest of several of that name, the later listed
// where they were made at once.
Result<std::string> UploadedCert(const Context& ctx, apiclient::quinby::QUINBY& client,
                                 const std::string& contract, const std::string& name);
// The certificate for a custom-domain application: the uploaded one named `cert_name` when
// `cert_type` is "uploaded" (the application's rules refused it unnamed), else the host's
// (created when there is none yet); none without host.
Result<std::optional<std::string>> CustomDomainCert(const Context& ctx, apiclient::quinby::QUINBY& client,
                                                    const std::string& contract,
                                                    const tfplugin::framework::String& cert_type,
                                                    const tfplugin::framework::String& cert_name,
                                                    const std::string& host);

}  // namespace tivrak::provider::products::quinby
