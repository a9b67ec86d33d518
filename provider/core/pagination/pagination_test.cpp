/*
 * Tests the walkers against an in-memory list that records what it is asked for. FakeList turns
 * itself into Options, so a test can compare not only the items but also the cursors and sizes
 * requested and how often the next cursor was read. CollectPageItems is tested apart, with lambdas
 * over an integer state.
 */
#include "provider/core/pagination/pagination.h"

#include <gtest/gtest.h>

#include <map>

namespace tivrak::provider::pagination {
namespace {

struct Page {
  std::vector<int> items;
  std::optional<std::string> next;
};

// Pages keyed by the cursor that asks for them; every fetch is recorded.
struct FakeList {
  std::map<std::string, Page> pages;
  std::vector<std::pair<std::string, int>> fetches;
  // Takes effect only when set and when the cursor equals fail_cursor; with fail_cursor left empty
  // it would strike the first page.
  std::optional<Error> fail_at_cursor_error;
  std::string fail_cursor;
  int next_calls = 0;

  // The lambdas capture this, so the list must outlive the options and stay where it is. Copies of
  // the options record into the same list.
  Options<int, Page> Opts(int page_size, std::optional<int64_t> limit = std::nullopt) {
    Options<int, Page> o;
    o.fetch = [this](const Context&, const std::string& cursor, int size) -> Result<std::optional<Page>> {
      // Recorded before the outcome is chosen, so a failing or empty fetch counts too.
      fetches.emplace_back(cursor, size);
      if (fail_at_cursor_error && cursor == fail_cursor) return *fail_at_cursor_error;
      auto it = pages.find(cursor);
      // An unknown cursor gives success without a page, which the walker turns into ErrNilPage.
      if (it == pages.end()) return std::optional<Page>();
      // The whole page is returned whatever size was asked for, which leaves cutting to the limit
      // to the walker.
      return std::optional<Page>(it->second);
    };
    o.items = [](const Page& p) { return p.items; };
    o.next_cursor = [this](const Page& p) {
      ++next_calls;
      return p.next;
    };
    o.page_size = page_size;
    o.limit = limit;
    return o;
  }
};

// Consecutive integers: Range(10, 10) gives 10 to 19, so the two pages of the limit test join into
// 0 to 19.
std::vector<int> Range(int from, int n) {
  std::vector<int> v;
  for (int i = 0; i < n; ++i) v.push_back(from + i);
  return v;
}

const Context kCtx = Context::Background();

TEST(CollectTest, WalksEveryPageInOrder) {
  FakeList l;
  l.pages[""] = {{1, 2}, "a"};
  l.pages["a"] = {{3}, "b"};
  l.pages["b"] = {{4, 5}, std::nullopt};
  auto r = Collect(kCtx, l.Opts(2));
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(*r, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(l.fetches, (std::vector<std::pair<std::string, int>>{{"", 2}, {"a", 2}, {"b", 2}}));
}

// Checks that the limit shrinks the requested size, cuts an oversized page, and ends the walk
// before the next cursor is read.
TEST(CollectTest, LimitShapesRequestsAndResult) {
  struct Case {
    std::optional<int64_t> limit;
    std::vector<std::pair<std::string, int>> want_fetches;
    size_t want_items;
    int want_next_calls;
  };
  // With limit 15 and page size 10 the first request asks for 10 and leaves 5; the second asks for
  // min(10, 5) = 5, gets 10 and is cut to 5. Nothing then remains, so the cursor was read once
  // only. Limit 0 returns before any fetch, and no limit reads the cursor after both pages.
  std::vector<Case> cases = {
      {0, {}, 0, 0},
      {5, {{"", 5}}, 5, 0},  // the page ignores the size and holds 10: only 5 are used
      {15, {{"", 10}, {"a", 5}}, 15, 1},
      {std::nullopt, {{"", 10}, {"a", 10}}, 20, 2},
  };
  for (const Case& c : cases) {
    FakeList l;
    l.pages[""] = {Range(0, 10), "a"};
    l.pages["a"] = {Range(10, 10), std::nullopt};
    auto r = Collect(kCtx, l.Opts(10, c.limit));
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->size(), c.want_items);
    EXPECT_EQ(*r, Range(0, static_cast<int>(c.want_items)));
    EXPECT_EQ(l.fetches, c.want_fetches);
    EXPECT_EQ(l.next_calls, c.want_next_calls);
  }
}

// The first list goes "", a, b and then names a again. The repeat is found when b's page is read,
// after three fetches and before a fourth.
TEST(CollectTest, BadCursorsEndTheWalk) {
  FakeList repeat;
  repeat.pages[""] = {{1}, "a"};
  repeat.pages["a"] = {{2}, "b"};
  repeat.pages["b"] = {{3}, "a"};
  auto r = Collect(kCtx, repeat.Opts(1));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().Message(), "pagination returned a non-advancing cursor \"a\"");
  EXPECT_EQ(repeat.fetches.size(), 3u);

  FakeList empty;
  empty.pages[""] = {{1}, ""};
  r = Collect(kCtx, empty.Opts(1));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().Message(), "pagination returned an empty cursor");
}

// The third page fails after two good ones: the caller gets the very error of the fetch, without
// added context, and not the items 1 and 2.
TEST(CollectTest, FetchErrorsComeBackUnwrappedAndDropEarlierItems) {
  FakeList l;
  l.pages[""] = {{1}, "a"};
  l.pages["a"] = {{2}, "b"};
  l.pages["b"] = {{3}, std::nullopt};
  const Error boom = Error::New("listing failed");
  l.fail_at_cursor_error = boom;
  l.fail_cursor = "b";
  auto r = Collect(kCtx, l.Opts(1));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), boom);

  FakeList nil;  // no page under the first cursor
  r = Collect(kCtx, nil.Opts(1));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), ErrNilPage());
}

// Several cases spoil two options at once, so the message shows which check comes first: with a
// zero page size and a limit of -1, the page size is reported.
TEST(CollectTest, OptionChecksComeInOrderBeforeAnyFetch) {
  FakeList l;
  struct Case {
    std::function<void(Options<int, Page>&)> spoil;
    std::string want;
  };
  std::vector<Case> cases = {
      {[](auto& o) { o.fetch = nullptr; o.items = nullptr; }, "page fetch function cannot be nil"},
      {[](auto& o) { o.items = nullptr; o.page_size = 0; }, "page items function cannot be nil"},
      {[](auto& o) { o.next_cursor = nullptr; }, "next cursor function cannot be nil"},
      {[](auto& o) { o.page_size = 0; o.limit = -1; }, "page size must be positive"},
      {[](auto& o) { o.limit = -1; }, "limit cannot be negative"},
  };
  for (const Case& c : cases) {
    auto o = l.Opts(10);
    c.spoil(o);
    auto r = Collect(kCtx, o);
    ASSERT_FALSE(r.ok()) << c.want;
    EXPECT_EQ(r.error().Message(), c.want);
  }
  // All cases share one list, so this covers every one of them.
  EXPECT_TRUE(l.fetches.empty());
}

// The context ends during the first fetch, which still returns its page. The walk takes that page
// and its cursor, then stops at the check ahead of the second fetch, and item 1 is not returned.
TEST(CollectTest, EndedContextStopsBeforeTheNextPage) {
  auto c = kCtx.WithCancel();
  FakeList l;
  l.pages[""] = {{1}, "a"};
  l.pages["a"] = {{2}, std::nullopt};
  auto o = l.Opts(1);
  // Copied before o.fetch is replaced; calling o.fetch from inside the new lambda would recurse.
  auto inner = o.fetch;
  o.fetch = [&](const Context& ctx, const std::string& cursor, int size) {
    auto r = inner(ctx, cursor, size);
    c.cancel();
    return r;
  };
  auto r = Collect(c.ctx, o);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().Message(), "context terminated before page retrieval: context canceled");
  // The message gains a prefix, yet the cancellation can still be recognised through the wrapping.
  EXPECT_TRUE(Is(r.error(), ErrCanceled()));
  EXPECT_EQ(l.fetches.size(), 1u);
}

// Uses one list for three searches, so its fetch count adds up across them.
TEST(FindTest, StopsAtTheFirstMatch) {
  FakeList l;
  l.pages[""] = {{1, 2, 3}, "a"};
  l.pages["a"] = {{4}, std::nullopt};
  // The template arguments are spelled out because a lambda is not a std::function, and Item and
  // Page could not be deduced from it.
  auto r = Find<int, Page>(kCtx, l.Opts(3), [](const int& i) { return i % 2 == 0; });
  ASSERT_TRUE(r.ok());
  ASSERT_TRUE(r->has_value());
  EXPECT_EQ(**r, 2);
  EXPECT_EQ(l.fetches.size(), 1u);

  r = Find<int, Page>(kCtx, l.Opts(3), [](const int& i) { return i > 10; });
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(r->has_value());
  // One fetch from the first search plus two from this one, which had to read both pages. Finding
  // nothing is a success with an empty optional.
  EXPECT_EQ(l.fetches.size(), 3u);

  // Refused before the walk begins.
  r = Find<int, Page>(kCtx, l.Opts(3), nullptr);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().Message(), "item match function cannot be nil");
}

// The state is a page number. Pages 1 and 2 answer that more follows; page 3 answers (4, false),
// so state 4 is computed but not fetched.
TEST(CollectPageItemsTest, FollowsTheStateUntilNextSaysStop) {
  std::vector<int> asked;
  PageOptions<int, std::string, std::vector<std::string>> o;
  o.initial_state = 1;
  o.fetch = [&](const Context&, const int& page) -> Result<std::optional<std::vector<std::string>>> {
    asked.push_back(page);
    return std::optional<std::vector<std::string>>({"p" + std::to_string(page) + "a", "p" + std::to_string(page) + "b"});
  };
  o.items = [](const std::vector<std::string>& p) { return p; };
  o.next = [](const int& page, const std::vector<std::string>&) { return std::make_pair(page + 1, page < 3); };
  auto r = CollectPageItems(kCtx, o);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(*r, (std::vector<std::string>{"p1a", "p1b", "p2a", "p2b", "p3a", "p3b"}));
  EXPECT_EQ(asked, (std::vector<int>{1, 2, 3}));

  asked.clear();
  // The page is collected before `next` is asked, so a stop on the first page still yields its two
  // items.
  o.next = [](const int& page, const std::vector<std::string>&) { return std::make_pair(page + 1, false); };
  r = CollectPageItems(kCtx, o);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->size(), 2u);
  EXPECT_EQ(asked, (std::vector<int>{1}));

  o.fetch = [](const Context&, const int&) -> Result<std::optional<std::vector<std::string>>> {
    return std::optional<std::vector<std::string>>();
  };
  r = CollectPageItems(kCtx, o);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), ErrNilPage());

  // The fetch set above still returns no page, so getting this message rather than ErrNilPage
  // shows that the options are checked first.
  o.next = nullptr;
  r = CollectPageItems(kCtx, o);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().Message(), "next page function cannot be nil");
}

}  // namespace
}  // namespace tivrak::provider::pagination
