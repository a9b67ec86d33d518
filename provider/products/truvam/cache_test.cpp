// The cached look-ups over a client double and a cache on virtual time.
#include "provider/products/truvam/cache.h"

#include <gtest/gtest.h>

#include "provider/core/clients/clients.h"
#include "provider/core/meta/meta.h"
#include "provider/products/truvam/testsupport/double.h"
#include "provider/products/truvam/truvam.h"
#include "testing/apitest/apitest.h"
#include "tfplugin/hostlog/hostlog.h"

namespace tivrak::provider::products::truvam {
namespace {

// A malformed text is reported with its content, but the test goes on with whatever object was
// decoded.
api::Object Entry(const std::string& text) {
  api::Object o;
  EXPECT_TRUE(json::Unmarshal(text, o).ok()) << text;
  return o;
}

// Runs the look-ups against a real cache and a client double. `lists_` counts the whole-list calls
// and `asked_` records their parameters, so a test can tell a cached answer from a fetched one.
class Lookup : public ::testing::Test {
 protected:
  void SetUp() override {
    // The cache takes its time from the fake clock and starts no sweep of its own, so entries do
    // not expire because a test runs slowly.
    auto bytes = cache::ByteCache::New({.background_sweep = false, .clock = clock_});
    ASSERT_TRUE(bytes.ok());
    cache_ = std::make_shared<cache::Cache>(std::move(*bytes));
    // Needed for the list path: with the cache off a look-up reads the single object instead.
    cache_->Enable(true);
    auto m = meta::New(platform_.session, tfplugin::hostlog::Default(), "lookup-test");
    ASSERT_TRUE(m.ok());
    auto clients = std::make_shared<clients::Client>(platform_.session);
    // The look-ups get their client from the meta, so installing the double here puts it behind
    // every call they make.
    clients->Install<api::Truvam>(double_);
    (*m)->SetClient(clients);
    (*m)->SetCache(cache_);
    meta_ = meta::ProviderData(*m);
    // The ID "d_2" appears twice with different actions, which shows which of the entries a
    // look-up picks.
    actions_.Actions = {Entry(R"({"detectionId":"d-1","action":"monitor"})"),
                        Entry(R"({"detectionId":"d_2","action":"deny"})"),
                        Entry(R"({"detectionId":"d_2","action":"second"})")};
    // Answers with `actions_` as it is at the time of the call, so a test that changes it plays a
    // write on the platform, visible to the next fetch but not to a list already kept.
    double_->onGetBotDetectionActionList = [this](const Context&, api::GetBotDetectionActionListRequest r)
        -> Result<api::ActionList> {
      ++lists_;
      asked_.push_back(std::to_string(r.ConfigID) + ":" + std::to_string(r.Version) + ":" + r.SecurityPolicyID +
                       ":" + r.DetectionID);
      return actions_;
    };
  }

  // Each call makes a new Step, so what one look-up leaves for the next is in the cache behind
  // `meta_`. The defaults give the key "getBotDetectionAction:7:3:pol".
  Result<api::Object> Look(const std::string& id, int64_t config = 7) {
    appsec::Step f(Context::Background(), meta_, "lookup", kProduct);
    api::GetBotDetectionActionRequest r;
    r.ConfigID = config;
    r.Version = 3;
    r.SecurityPolicyID = "pol";
    r.DetectionID = id;
    return GetBotDetectionAction(f, r);
  }
  // Turns success and failure into one text, so a single comparison covers both and a failed test
  // prints the error.
  static std::string Action(const Result<api::Object>& o) {
    if (!o.ok()) return "error: " + o.error().Message();
    return o->at("action").AsString();
  }

  tivrak::testing::apitest::Platform platform_;
  std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
  std::shared_ptr<cache::Cache> cache_;
  std::shared_ptr<api::testing::Double> double_ = std::make_shared<api::testing::Double>();
  std::any meta_;
  api::ActionList actions_;
  std::vector<std::string> asked_;
  int lists_ = 0;
};

TEST_F(Lookup, OneWholeListServesEveryObjectOfAPolicyVersion) {
  EXPECT_EQ(Action(Look("d-1")), "monitor");
  EXPECT_EQ(Action(Look("d_2")), "deny") << "the first of two entries with the ID";
  // The recorded text ends in a colon because the request carried no detection ID.
  EXPECT_EQ(asked_, (std::vector<std::string>{"7:3:pol:"})) << "one list call, unfiltered";
  api::ActionList cached;
  // Reading the key as literal text pins its format, on which Forget depends.
  EXPECT_TRUE(cache_->Get(Bucket(), "getBotDetectionAction:7:3:pol", cached).ok());
  // Another configuration has its own entry.
  EXPECT_EQ(Action(Look("d-1", 8)), "monitor");
  // Configuration 8 has a key of its own, so its first look-up fetches once more.
  EXPECT_EQ(lists_, 2);
}

TEST_F(Lookup, AnIDTheListLacksIsNotFound) {
  // Another case, a mere prefix and a trailing blank: none may match "d-1".
  for (const std::string id : {"D-1", "d", "d-1 "}) {
    EXPECT_EQ(Action(Look(id)), "error: BotDetectionAction with id: " + id + " does not exist");
  }
  // The first miss fetched and kept the list; the other two were answered from it. Not finding an
  // ID does not cause a new fetch.
  EXPECT_EQ(lists_, 1);
}

TEST_F(Lookup, AWriteForgottenMakesTheNextReadSeeIt) {
  ASSERT_EQ(Action(Look("d-1")), "monitor");
  // Changes the platform's side alone. The kept list still lacks "new" until it is forgotten.
  actions_.Actions.push_back(Entry(R"({"detectionId":"new","action":"tarpit"})"));
  appsec::Step write(Context::Background(), meta_, "write", kProduct);
  // The arguments must give the same key as `Look` does; with another version or policy the old
  // list would stay and "new" would not be found.
  Forget(write, "getBotDetectionAction", 7, 3, "pol");
  EXPECT_EQ(Action(Look("new")), "tarpit");
  EXPECT_EQ(lists_, 2);
}

TEST_F(Lookup, AFailedFetchIsReturnedAndNothingIsKept) {
  // Replaces the handler from SetUp, so it has to count its calls itself.
  double_->onGetBotDetectionActionList = [this](const Context&, api::GetBotDetectionActionListRequest)
      -> Result<api::ActionList> {
    ++lists_;
    return Error::New("Title: Forbidden; Type: ; Detail: ");
  };
  EXPECT_EQ(Action(Look("d-1")), "error: Title: Forbidden; Type: ; Detail: ");
  EXPECT_EQ(Action(Look("d-1")), "error: Title: Forbidden; Type: ; Detail: ");
  // Two look-ups, two fetches: the failure was not kept, so a later read can succeed as soon as
  // the platform does.
  EXPECT_EQ(lists_, 2);
}

TEST_F(Lookup, WithTheCacheOffTheObjectIsReadAlone) {
  cache_->Enable(false);
  // The action "alone" occurs in none of the list's entries, so it proves that the single read
  // answered.
  double_->onGetBotDetectionAction = [](const Context&, api::GetBotDetectionActionRequest r) -> Result<api::Object> {
    return Entry(R"({"detectionId":")" + r.DetectionID + R"(","action":"alone"})");
  };
  EXPECT_EQ(Action(Look("d-1")), "alone");
  // The list handler from SetUp is still in place and would have counted a call.
  EXPECT_EQ(lists_, 0);
}

// Reuses the cache and client set up by the base class for a catalogue. Its `Look` takes a name
// and hides the base's, which takes an ID.
class Catalogue : public Lookup {
 protected:
  void SetUp() override {
    // Must come first, since it creates `meta_` and connects the double to it.
    Lookup::SetUp();
    categories_.Categories = {Entry(R"({"categoryId":"c1","categoryName":"Web Crawlers"})"),
                              Entry(R"({"categoryId":"c2","categoryName":"Scrapers"})"),
                              Entry(R"({"categoryId":"c3","categoryName":"Scrapers"})")};
    // Plays the platform's filter: an empty name returns everything, another name each entry that
    // has it. "Scrapers" gives c2 and c3 here, where the cached path gives c2 alone.
    double_->onGetTivrakBotCategoryList = [this](const Context&, api::GetTivrakBotCategoryListRequest r)
        -> Result<api::GetTivrakBotCategoryListResponse> {
      names_.push_back(r.CategoryName);
      if (r.CategoryName.empty()) return categories_;
      api::GetTivrakBotCategoryListResponse named;
      for (const auto& c : categories_.Categories) {
        if (c.at("categoryName").AsString() == r.CategoryName) named.Categories.push_back(c);
      }
      return named;
    };
  }
  // Returns the answer as JSON, which makes an absent list visible as null.
  std::string Look(const std::string& name) {
    appsec::Step f(Context::Background(), meta_, "catalogue", kProduct);
    auto got = GetTivrakBotCategoryList(f, name);
    if (!got.ok()) return "error: " + got.error().Message();
    return *json::Marshal(*got);
  }
  api::GetTivrakBotCategoryListResponse categories_;
  std::vector<std::string> names_;
};

TEST_F(Catalogue, OneFetchOfTheWholeCatalogueAnswersEveryName) {
  EXPECT_EQ(Look(""), *json::Marshal(categories_));
  EXPECT_EQ(Look("Scrapers"), R"({"categories":[{"categoryId":"c2","categoryName":"Scrapers"}]})")
      << "the first entry of the name only";
  EXPECT_EQ(Look("scrapers"), R"({"categories":null})") << "names match exactly; none is an absent list";
  // One recorded request with an empty name: the two named look-ups that followed were narrowed
  // from the kept catalogue.
  EXPECT_EQ(names_, (std::vector<std::string>{""}));
  api::GetTivrakBotCategoryListResponse kept;
  EXPECT_TRUE(cache_->Get(Bucket(), "getTivrakBotCategory", kept).ok());
}

TEST_F(Catalogue, WithTheCacheOffThePlatformFilters) {
  cache_->Enable(false);
  // Both entries come back because the platform's answer is not cut down to the first one.
  EXPECT_EQ(Look("Scrapers"),
            R"({"categories":[{"categoryId":"c2","categoryName":"Scrapers"},{"categoryId":"c3","categoryName":"Scrapers"}]})");
  // The name went out in the request, which it does not do while the cache is on.
  EXPECT_EQ(names_, (std::vector<std::string>{"Scrapers"}));
}

TEST_F(Catalogue, AFailedFetchIsReturned) {
  double_->onGetTivrakBotCategoryList = [](const Context&, api::GetTivrakBotCategoryListRequest)
      -> Result<api::GetTivrakBotCategoryListResponse> { return Error::New("Title: Bad Gateway; Type: ; Detail: "); };
  // The client's message comes back unchanged; the text about the failed call goes to the log.
  EXPECT_EQ(Look(""), "error: Title: Bad Gateway; Type: ; Detail: ");
}

// Each text is tried against both matchers, so a sentence about a category must not pass for one
// about a detection, nor the other way round.
TEST(NotFoundPatterns, MatchBothSentencesInsideLongerTexts) {
  struct Case {
    std::string text;
    bool category, detection;
  };
  // The long texts hold 1 << 20 = 1048576 characters of ID. One matches after the whole run; the
  // other has a valid ID but the wrong ending, so the matcher must read through the run and still
  // say no.
  const std::vector<Case> cases = {
      {"Title: Not Found; Type: x; Detail: Tivrak Bot Category with id [3ab-c_9] does not exist", true, false},
      {"TivrakBotCategoryAction with id: 3ab-c_9 does not exist", true, false},
      {"read failed: Bot detection with id [d-1] does not exist.", false, true},
      {"BotDetectionAction with id: d_1 does not exist", false, true},
      {"Tivrak Bot Category with id [] does not exist", false, false},
      {"TivrakBotCategoryAction with id: a.b does not exist", false, false},
      {"BotDetectionAction with id: d.1 does not exist", false, false},
      {"CustomBotCategoryAction with id: c1 does not exist", false, false},
      // Platform texts of any length are matched without exhausting the stack.
      {"Tivrak Bot Category with id [" + std::string(size_t{1} << 20, 'a') + "] does not exist", true, false},
      {"BotDetectionAction with id: " + std::string(size_t{1} << 20, '-') + " is gone", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CategoryActionNotFound(c.text), c.category) << c.text;
    EXPECT_EQ(DetectionActionNotFound(c.text), c.detection) << c.text;
  }
}

}  // namespace
}  // namespace tivrak::provider::products::truvam
