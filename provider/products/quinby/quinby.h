// The access-application product: connectors, CA and custom application certificates, and the
// look-ups of categories, applications, cipher suites, identity providers, connectors and points
// of presence, offered through one sub-provider. The types' files share what is declared here:
// their factories, the paging routine every list goes through, and the small rules they share.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "apiclient/quinby/quinby.h"
#include "provider/core/pagination/pagination.h"
#include "provider/core/subprovider/subprovider.h"
#include "provider/core/typed/attrs.h"
#include "tfplugin/framework/model.h"
#include "tfplugin/framework/schema.h"

namespace tivrak::provider::products::quinby {

namespace api = apiclient::quinby;

subprovider::Subprovider NewSubprovider();

tfplugin::framework::ResourceFactory ApplicationResource();
tfplugin::framework::ResourceFactory CACertificateResource();
tfplugin::framework::ResourceFactory ConnectorResource();
tfplugin::framework::ResourceFactory CustomAppCertificateResource();
tfplugin::framework::DataSourceFactory AppCategoriesDataSource();
tfplugin::framework::DataSourceFactory ApplicationsDataSource();
tfplugin::framework::DataSourceFactory ConnectorsDataSource();
tfplugin::framework::DataSourceFactory IDPsDataSource();
tfplugin::framework::DataSourceFactory PopsDataSource();
tfplugin::framework::DataSourceFactory TLSCipherSuitesDataSource();

// ---- paging ----

// Every list is read in pages of this many objects.
inline constexpr int64_t kPageSize = 1000;

template <typename T>
struct Page {
  std::vector<T> objects;
  api::PaginationMeta meta;
};
// One call of a list operation at `offset` asking for `limit` objects.
template <typename T>
using PageFetch = std::function<Result<Page<T>>(int64_t offset, int64_t limit)>;

// The error that ends a listing whose page names a next page but would not move the offset.
Error StalledListing(int64_t offset, int64_t limit);

// Every object of every page in order, from offset 0, each next page at the offset plus the
// limit the page reports. A page without a next one, or without objects, is the last; a page that
// names a next one but reports a limit of 0 or less ends the listing with an error instead of
// asking for the same page forever. The first failure is returned alone, without objects.
template <typename T>
Result<std::vector<T>> ListAll(const Context& ctx, const PageFetch<T>& fetch) {
  struct State {
    int64_t offset = 0;
    std::optional<int64_t> stalled_limit;
  };
  pagination::PageOptions<State, T, Page<T>> opts{
      .initial_state = {},
      .fetch = [&](const Context&, const State& s) -> Result<std::optional<Page<T>>> {
        if (s.stalled_limit) return StalledListing(s.offset, *s.stalled_limit);
        TIVRAK_ASSIGN_OR_RETURN(Page<T> p, fetch(s.offset, kPageSize));
        return std::optional<Page<T>>(std::move(p));
      },
      .items = [](const Page<T>& p) { return p.objects; },
      .next = [](const State& s, const Page<T>& p) -> std::pair<State, bool> {
        if (!p.meta.Next || p.objects.empty()) return {s, false};
        if (p.meta.Limit <= 0) return {State{s.offset, p.meta.Limit}, true};
        return {State{s.offset + p.meta.Limit, std::nullopt}, true};
      }};
  return pagination::CollectPageItems(ctx, opts);
}

// ---- shared rules and conversions ----

// Identifier inputs: at least one character, not only blanks ("must not be blank").
tfplugin::framework::Attribute NonBlank(tfplugin::framework::Attribute a);
// A requires-replace, non-blank contract.
tfplugin::framework::Attribute ContractRules(tfplugin::framework::Attribute a);
// The time in UTC as RFC 3339 with up to nine fractional digits; null for the zero time.
tfplugin::framework::String TimeOrNull(const Time& t);
// The import ID "uuid_url,contract_id" split, or the splitter's error.
Result<std::pair<std::string, std::string>> SplitImportID(std::string_view id);
// A list of texts as a framework list of strings.
tfplugin::framework::List StringList(const std::vector<std::string>& items);
std::vector<std::string> Strings(const tfplugin::framework::List& list);

}  // namespace tivrak::provider::products::quinby
