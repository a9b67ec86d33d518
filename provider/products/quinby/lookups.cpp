#include "provider/products/quinby/lookups.h"

#include <array>

#include <fmt/format.h>

#include "base/text.h"
#include "provider/products/quinby/quinby.h"

namespace tivrak::provider::products::quinby {

namespace api = apiclient::quinby;

std::vector<std::string> Enum::Names() const {
  std::vector<std::string> out;
  for (const auto& [name, n] : entries_) out.emplace_back(name);
  return out;
}
std::pair<int64_t, bool> Enum::ToID(std::string_view name) const {
  for (const auto& [n, id] : entries_) {
    if (n == name) return {id, true};
  }
  return {0, false};
}
std::string Enum::ToName(int64_t number) const {
  for (const auto& [name, id] : entries_) {
    if (id == number) return std::string(name);
  }
  return std::to_string(number);
}

const Enum& AppProfileEnum() {
  static const Enum kEnum{{"http", 1}, {"sharepoint", 2}, {"jira", 3}, {"rdp", 4},  {"vnc", 5},
                          {"ssh", 6},  {"jenkins", 7},    {"confluence", 8}, {"tcp", 9}, {"smb", 10}};
  return kEnum;
}
const Enum& AppTypeEnum() {
  static const Enum kEnum{{"enterprise", 1}, {"saas", 2}, {"bookmark", 3}, {"tunnel", 4}};
  return kEnum;
}
const Enum& ClientAppModeEnum() {
  static const Enum kEnum{{"tcp", 1}, {"tunnel", 2}};
  return kEnum;
}
const Enum& DomainEnum() {
  static const Enum kEnum{{"custom", 1}, {"wapp", 2}};
  return kEnum;
}

namespace {
// The position is the API's number.
constexpr std::array<std::string_view, 7> kHealthCheckTypes = {"Default", "HTTP", "HTTPS", "TLS",
                                                               "SSLv3",   "TCP",  "None"};
}  // namespace

Result<std::string> HealthCheckWire(std::string_view text) {
  for (size_t i = 0; i < kHealthCheckTypes.size(); ++i) {
    if (kHealthCheckTypes[i] == text) return std::to_string(i);
  }
  if (ParseInt(text).ok()) return std::string(text);
  return Error::New(fmt::format("unknown health check type {}; use one of {}, or its number", Quote(text),
                                fmt::join(kHealthCheckTypes, ", ")));
}

std::string HealthCheckName(std::string_view text) {
  Result<int64_t> n = ParseInt(text);
  if (n.ok() && *n >= 0 && *n < static_cast<int64_t>(kHealthCheckTypes.size())) {
    return std::string(kHealthCheckTypes[static_cast<size_t>(*n)]);
  }
  return std::string(text);
}

Result<std::optional<api::AppCategory>> ResolveAppCategory(const Context& ctx, api::QUINBY& client,
                                                           const std::string& contract,
                                                           const tfplugin::framework::String& category) {
  if (!category.IsKnown()) return std::optional<api::AppCategory>();
  TIVRAK_ASSIGN_OR_RETURN(auto all, client.ListAppCategories(ctx, {contract}));
  for (const api::AppCategory& c : all.Categories) {
    if (c.Name == category.ValueString()) return std::optional<api::AppCategory>(c);
  }
  return Error::New(fmt::format("app category {} not found", Quote(category.ValueString())));
}

Result<std::vector<api::AppBundle>> ListAppBundles(const Context& ctx, api::QUINBY& client,
                                                    const std::string& contract) {
  return ListAll<api::AppBundle>(ctx, [&](int64_t offset, int64_t limit) -> Result<Page<api::AppBundle>> {
    TIVRAK_ASSIGN_OR_RETURN(auto r, client.ListAppBundles(ctx, {offset, limit, contract}));
    return Page<api::AppBundle>{std::move(r.Objects), r.Meta};
  });
}

Result<std::string> ResolveAppBundle(const Context& ctx, api::QUINBY& client, const std::string& contract,
                                     const std::string& name) {
  TIVRAK_ASSIGN_OR_RETURN(auto all, ListAppBundles(ctx, client, contract));
  for (const api::AppBundle& b : all) {
    if (b.Name == name) return b.UUIDURL;
  }
  return Error::New(fmt::format("app bundle {} not found", Quote(name)));
}

Result<std::vector<api::Connector>> ListConnectors(const Context& ctx, api::QUINBY& client,
                                                   const std::string& contract) {
  return ListAll<api::Connector>(ctx, [&](int64_t offset, int64_t limit) -> Result<Page<api::Connector>> {
    TIVRAK_ASSIGN_OR_RETURN(auto r, client.ListConnectors(ctx, {offset, limit, contract}));
    return Page<api::Connector>{std::move(r.Connectors), r.Meta};
  });
}

Result<std::vector<api::IDPData>> ListIDPs(const Context& ctx, api::QUINBY& client, const std::string& contract) {
  return ListAll<api::IDPData>(ctx, [&](int64_t offset, int64_t limit) -> Result<Page<api::IDPData>> {
    TIVRAK_ASSIGN_OR_RETURN(auto r, client.ListIDPs(ctx, {contract, limit, offset}));
    return Page<api::IDPData>{std::move(r.IDPs), r.Meta};
  });
}

Result<std::vector<api::DirectoryData>> ListIDPDirectories(const Context& ctx, api::QUINBY& client,
                                                           const std::string& idp, const std::string& contract) {
  return ListAll<api::DirectoryData>(ctx, [&](int64_t offset, int64_t limit) -> Result<Page<api::DirectoryData>> {
    TIVRAK_ASSIGN_OR_RETURN(auto r, client.ListIDPDirectories(ctx, {idp, contract, limit, offset}));
    return Page<api::DirectoryData>{std::move(r.Directories), r.Meta};
  });
}

Result<std::vector<api::Pop>> ListSharedPops(const Context& ctx, api::QUINBY& client) {
  return ListAll<api::Pop>(ctx, [&](int64_t offset, int64_t limit) -> Result<Page<api::Pop>> {
    api::ListPopsRequest req;
    req.Shared = "true";
    req.Limit = limit;
    req.Offset = offset;
    TIVRAK_ASSIGN_OR_RETURN(auto r, client.ListPops(ctx, req));
    return Page<api::Pop>{std::move(r.Pops), r.Meta};
  });
}

Result<std::string> ResolvePOP(const Context& ctx, api::QUINBY& client, const std::string& region) {
  TIVRAK_ASSIGN_OR_RETURN(auto all, ListSharedPops(ctx, client));
  for (const api::Pop& p : all) {
    if (p.Region == region) return p.UUIDURL;
  }
  return Error::New(fmt::format("POP region {} not found", Quote(region)));
}

Result<std::vector<api::ThinCertificateResponse>> ListThinCertificates(const Context& ctx, api::QUINBY& client,
                                                                        const std::string& contract, int64_t type,
                                                                        const std::string& name) {
  return ListAll<api::ThinCertificateResponse>(
      ctx, [&](int64_t offset, int64_t limit) -> Result<Page<api::ThinCertificateResponse>> {
        TIVRAK_ASSIGN_OR_RETURN(auto r, client.ListThinCertificates(ctx, {contract, type, name, limit, offset}));
        return Page<api::ThinCertificateResponse>{std::move(r.Objects), r.Meta};
      });
}

Result<std::string> UploadedCert(const Context& ctx, api::QUINBY& client, const std::string& contract,
                                 const std::string& name) {
  constexpr int64_t kUploaded = 1;
  TIVRAK_ASSIGN_OR_RETURN(auto all, ListThinCertificates(ctx, client, contract, kUploaded));
  // A certificate replaced with create_before_destroy shares its name with the one replacing it
  // until the old one is deleted, later in the same apply: the newest is the one meant.
  const api::ThinCertificateResponse* newest = nullptr;
  for (const auto& c : all) {
    if (c.Name == name && (!newest || !c.CreatedAt.Before(newest->CreatedAt))) newest = &c;
  }
  if (!newest) return Error::New(fmt::format("uploaded certificate {} not found", Quote(name)));
  return newest->UUIDURL;
}

Result<std::optional<std::string>> CustomDomainCert(const Context& ctx, api::QUINBY& client,
                                                    const std::string& contract,
                                                    const tfplugin::framework::String& cert_type,
                                                    const tfplugin::framework::String& cert_name,
                                                    const std::string& host) {
  constexpr int64_t kHost = 5;
  if (cert_type.IsKnown() && cert_type.ValueString() == "uploaded") {
    TIVRAK_ASSIGN_OR_RETURN(std::string id, UploadedCert(ctx, client, contract, cert_name.ValueString()));
    return std::optional<std::string>(std::move(id));
  }
  if (host.empty()) return std::optional<std::string>();
  TIVRAK_ASSIGN_OR_RETURN(auto all, ListThinCertificates(ctx, client, contract, kHost));
  for (const auto& c : all) {
    if (c.Name == host) return std::optional<std::string>(c.UUIDURL);
  }
  api::CreateCertificateRequest req;
  req.ContractID = contract;
  req.Body.HostName = host;
  req.Body.CertType = kHost;
  TIVRAK_ASSIGN_OR_RETURN(auto made, client.CreateCertificate(ctx, req));
  return std::optional<std::string>(made.UUIDURL);
}

}  // namespace tivrak::provider::products::quinby
