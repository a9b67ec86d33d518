// The paging routine every list of the product goes through, and the sub-provider's lists.
#include "provider/products/quinby/quinby.h"

#include <gtest/gtest.h>

#include <map>

namespace tivrak::provider::products::quinby {
namespace {

// One scripted answer. The tests fill it by position, so the order of the fields matters: `{500,
// {2}, 500, false}` is the page at offset 500, holding 2, reporting a limit of 500 and naming no
// next page.
struct Served {
  int64_t offset;
  std::vector<int> objects;
  int64_t limit;
  bool next;
};

// Answers the pages by offset; records the offsets asked for.
struct Pages {
  std::map<int64_t, Served> by_offset;
  std::vector<int64_t> asked;
  // Looked at before `by_offset`, so an offset set to fail needs no page of its own.
  std::optional<int64_t> fail_at;

  // The returned function holds `this`, so the Pages must stay alive and in place while the
  // listing runs. An offset without a scripted page is an error and not an empty page, so a wrong
  // step makes the listing fail instead of ending it quietly.
  PageFetch<int> Fetch() {
    return [this](int64_t offset, int64_t limit) -> Result<Page<int>> {
      EXPECT_EQ(limit, kPageSize);
      asked.push_back(offset);
      if (fail_at && *fail_at == offset) return Error::New("boom");
      auto it = by_offset.find(offset);
      if (it == by_offset.end()) return Error::New("unexpected offset " + std::to_string(offset));
      Page<int> p;
      p.objects = it->second.objects;
      p.meta.Limit = it->second.limit;
      if (it->second.next) p.meta.Next = "/next";
      return p;
    };
  }
};

TEST(ListAllTest, FollowsTheReportedLimitUntilTheLastPage) {
  struct Row {
    std::string name;
    std::vector<Served> pages;
    std::vector<int64_t> asked;
    std::vector<int> got;
  };
  // In the third row the page at 0 reports 500 and names a next one, so the next offset is 0 + 500
  // = 500. Stepping by the requested 1000 would ask for an offset that has no page and fail.
  const std::vector<Row> rows = {
      {"one page", {{0, {1, 2}, 1000, false}}, {0}, {1, 2}},
      {"full page then last", {{0, {1}, 1000, true}, {1000, {2}, 1000, false}}, {0, 1000}, {1, 2}},
      {"the server's limit, not 1000", {{0, {1}, 500, true}, {500, {2}, 500, false}}, {0, 500}, {1, 2}},
      {"no next ends a full page", {{0, {1, 2, 3}, 3, false}}, {0}, {1, 2, 3}},
      {"an empty page ends it though next is set", {{0, {}, 1000, true}}, {0}, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Pages p;
    for (const Served& s : r.pages) p.by_offset[s.offset] = s;
    Result<std::vector<int>> got = ListAll<int>(Context::Background(), p.Fetch());
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(*got, r.got);
    EXPECT_EQ(p.asked, r.asked);
  }
}

TEST(ListAllTest, AFailingPageReturnsNothingButTheError) {
  Pages p;
  p.by_offset[0] = {0, {1}, 1000, true};
  // The page at 0 has already delivered 1 by then; the caller still gets the error alone, not a
  // partial list.
  p.fail_at = 1000;
  Result<std::vector<int>> got = ListAll<int>(Context::Background(), p.Fetch());
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().Message(), "boom");
}

TEST(ListAllTest, APageThatCannotMoveOnEndsWithAnError) {
  // From offset 1000 a limit of 0 leads to 1000 again and -5 leads back to 995. The bad limit sits
  // on the second page so that the message has to carry the offset reached, not the starting one.
  for (int64_t limit : {0, -5}) {
    SCOPED_TRACE(limit);
    Pages p;
    p.by_offset[0] = {0, {1}, 1000, true};
    p.by_offset[1000] = {1000, {2}, limit, true};
    Result<std::vector<int>> got = ListAll<int>(Context::Background(), p.Fetch());
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error().Message(), "the page at offset 1000 names a next page but reports a limit of " +
                                         std::to_string(limit) + ", so the listing cannot move on");
    EXPECT_EQ(p.asked, (std::vector<int64_t>{0, 1000})) << "the same page is never asked again";
  }
}

// The request carries "other" while the names expected below begin with "tivrak_", so a name built
// from the request would fail the comparison.
template <typename T>
std::string TypeName(T& component) {
  tfplugin::framework::MetadataResponse resp;
  component.Metadata(Context::Background(), {"other"}, &resp);
  return resp.type_name;
}

TEST(SubproviderTest, TypedTypesInOrderWithSoundSchemasAndNothingElse) {
  subprovider::Subprovider sub = NewSubprovider();
  std::vector<std::string> resources, data;
  for (const auto& make : sub.framework_resources) {
    auto r = make();
    resources.push_back(TypeName(*r));
    tfplugin::framework::SchemaResponse schema;
    r->Schema(Context::Background(), &schema);
    EXPECT_FALSE(schema.schema.Check(resources.back()).HasError()) << resources.back();
  }
  for (const auto& make : sub.framework_data_sources) {
    auto ds = make();
    data.push_back(TypeName(*ds));
    tfplugin::framework::SchemaResponse schema;
    ds->Schema(Context::Background(), &schema);
    EXPECT_FALSE(schema.schema.Check(data.back()).HasError()) << data.back();
  }
  // The comparison is exact in content and order, so adding, renaming or moving a type means
  // changing these lists too.
  EXPECT_EQ(resources, (std::vector<std::string>{"tivrak_quinby_application", "tivrak_quinby_ca_certificate", "tivrak_quinby_connector",
                                                 "tivrak_quinby_custom_app_certificate"}));
  EXPECT_EQ(data, (std::vector<std::string>{"tivrak_quinby_app_categories", "tivrak_quinby_applications",
                                            "tivrak_quinby_connectors", "tivrak_quinby_idps", "tivrak_quinby_pops",
                                            "tivrak_quinby_tls_cipher_suites"}));
  // Both instances live until the comparison is done, so equal addresses could only mean a shared
  // instance.
  EXPECT_NE(sub.framework_resources[0](), sub.framework_resources[0]()) << "a new instance each call";
  EXPECT_TRUE(sub.sdk_resources.empty());
  EXPECT_TRUE(sub.sdk_data_sources.empty());
}

}  // namespace
}  // namespace tivrak::provider::products::quinby
