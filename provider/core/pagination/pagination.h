// Walkers over paged platform lists: cursor-based (Collect, Find) and state-based
// (CollectPageItems). Items keep their order and are returned by value; no partial result is
// returned with an error.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/context.h"
#include "base/result.h"

namespace tivrak::provider::pagination {

// A fetch that returned neither a page nor an error; both walkers return this same value.
const Error& ErrNilPage();

template <typename Item, typename Page>
struct Options {
  // Reads one page; the first call gets the empty cursor. nullopt without error is a fault.
  std::function<Result<std::optional<Page>>(const Context&, const std::string& cursor, int page_size)> fetch{};
  std::function<std::vector<Item>(const Page&)> items{};
  // The cursor of the following page; nullopt on the last page.
  std::function<std::optional<std::string>(const Page&)> next_cursor{};
  int page_size = 0;
  // The most items to deliver; nullopt means all.
  std::optional<int64_t> limit{};
};

template <typename State, typename Item, typename Page>
struct PageOptions {
  State initial_state{};
  std::function<Result<std::optional<Page>>(const Context&, const State&)> fetch{};
  std::function<std::vector<Item>(const Page&)> items{};
  // The next state, and whether another page follows.
  std::function<std::pair<State, bool>(const State&, const Page&)> next{};
};

namespace detail {
Status CheckCursorOptions(bool fetch, bool items, bool next_cursor, int page_size, const std::optional<int64_t>& limit);
Status CheckPageOptions(bool fetch, bool items, bool next);
Status ContextEnded(const Context& ctx);
// Accepts `next` as the following cursor or says why the walk must stop.
Status AdvanceCursor(const std::optional<std::string>& next, std::set<std::string>* seen);

// The shared cursor walk; `on_item` answers true to stop.
template <typename Item, typename Page, typename OnItem>
Status Iterate(const Context& ctx, const Options<Item, Page>& opts, OnItem on_item) {
  TIVRAK_RETURN_IF_ERROR(CheckCursorOptions(static_cast<bool>(opts.fetch), static_cast<bool>(opts.items),
                                            static_cast<bool>(opts.next_cursor), opts.page_size, opts.limit));
  if (opts.limit && *opts.limit == 0) return Ok();
  std::optional<int64_t> remaining = opts.limit;
  std::set<std::string> seen;
  std::string cursor;
  for (;;) {
    TIVRAK_RETURN_IF_ERROR(ContextEnded(ctx));
    int size = opts.page_size;
    if (remaining && *remaining < size) size = static_cast<int>(*remaining);
    Result<std::optional<Page>> page = opts.fetch(ctx, cursor, size);
    if (!page.ok()) return page.error();
    if (!page->has_value()) return ErrNilPage();
    std::vector<Item> items = opts.items(**page);
    if (remaining && static_cast<int64_t>(items.size()) > *remaining) items.resize(static_cast<size_t>(*remaining));
    for (Item& item : items) {
      if (on_item(std::move(item))) return Ok();
    }
    if (remaining) {
      *remaining -= static_cast<int64_t>(items.size());
      if (*remaining == 0) return Ok();
    }
    std::optional<std::string> next = opts.next_cursor(**page);
    if (!next) return Ok();
    TIVRAK_RETURN_IF_ERROR(AdvanceCursor(next, &seen));
    cursor = std::move(*next);
  }
}
}  // namespace detail

// Every item of every page, at most `limit`. An empty walk gives an empty list.
template <typename Item, typename Page>
Result<std::vector<Item>> Collect(const Context& ctx, const Options<Item, Page>& opts) {
  std::vector<Item> out;
  Status s = detail::Iterate(ctx, opts, [&](Item&& item) {
    out.push_back(std::move(item));
    return false;
  });
  if (!s.ok()) return s.error();
  return out;
}

// The first item, in walk order, that `match` accepts; later pages are not fetched.
template <typename Item, typename Page>
Result<std::optional<Item>> Find(const Context& ctx, const Options<Item, Page>& opts,
                                 const std::function<bool(const Item&)>& match) {
  if (!match) return Error::New("item match function cannot be nil");
  std::optional<Item> found;
  Status s = detail::Iterate(ctx, opts, [&](Item&& item) {
    if (!match(item)) return false;
    found = std::move(item);
    return true;
  });
  if (!s.ok()) return s.error();
  return found;
}

// Walks pages named by a state the caller advances; ending the walk is the job of `next`.
template <typename State, typename Item, typename Page>
Result<std::vector<Item>> CollectPageItems(const Context& ctx, const PageOptions<State, Item, Page>& opts) {
  TIVRAK_RETURN_IF_ERROR(detail::CheckPageOptions(static_cast<bool>(opts.fetch), static_cast<bool>(opts.items),
                                                  static_cast<bool>(opts.next)));
  std::vector<Item> out;
  State state = opts.initial_state;
  for (;;) {
    TIVRAK_RETURN_IF_ERROR(detail::ContextEnded(ctx));
    Result<std::optional<Page>> page = opts.fetch(ctx, state);
    if (!page.ok()) return page.error();
    if (!page->has_value()) return ErrNilPage();
    for (Item& item : opts.items(**page)) out.push_back(std::move(item));
    auto [next_state, more] = opts.next(state, **page);
    if (!more) return out;
    state = std::move(next_state);
  }
}

}  // namespace tivrak::provider::pagination
