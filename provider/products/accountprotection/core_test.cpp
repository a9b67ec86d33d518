// The protected-operation look-up over a client double and a cache on virtual time.
#include "provider/products/accountprotection/core.h"

#include <gtest/gtest.h>

#include "provider/core/clients/clients.h"
#include "provider/core/meta/meta.h"
#include "provider/products/accountprotection/testsupport/double.h"
#include "testing/apitest/apitest.h"
#include "tfplugin/hostlog/hostlog.h"

namespace tivrak::provider::products::accountprotection {
namespace {

namespace kelvor = apiclient::kelvor;

// A text that does not parse is reported as a failure with the text itself, but the test runs on.
kelvor::Object Op(const std::string& json_text) {
  kelvor::Object o;
  EXPECT_TRUE(json::Unmarshal(json_text, o).ok()) << json_text;
  return o;
}

// Runs the real look-up and cache against a client double whose list call is counted in `lists_`,
// so a test can tell a cached answer from a fetched one.
class Lookup : public ::testing::Test {
 protected:
  void SetUp() override {
    // With a fake clock and no background sweep, real time passing during a test does not age the
    // entries.
    auto bytes = cache::ByteCache::New({.background_sweep = false, .clock = clock_});
    ASSERT_TRUE(bytes.ok());
    cache_ = std::make_shared<cache::Cache>(std::move(*bytes));
    cache_->Enable(true);
    auto m = meta::New(platform_.session, tfplugin::hostlog::Default(), "lookup-test");
    ASSERT_TRUE(m.ok());
    auto clients = std::make_shared<clients::Client>(platform_.session);
    clients->Install<kelvor::AccountProtection>(double_);
    (*m)->SetClient(clients);
    (*m)->SetCache(cache_);
    meta_ = meta::ProviderData(*m);

    // The middle operation has a number as its ID, which lets the tests check that IDs are
    // compared as text only.
    list_.Metadata = {7, 3, "pol"};
    list_.Operations = {Op(R"({"operationId":"a","name":"A"})"), Op(R"({"operationId":5,"name":"number"})"),
                        Op(R"({"operationId":"b","name":"B"})")};
    double_->onListProtectedOperations =
        [this](const Context&,
               kelvor::ListProtectedOperationsRequest r) -> Result<kelvor::ListProtectedOperationsResponse> {
      // Counted before the refusal, so a failed fetch counts as well.
      ++lists_;
      EXPECT_EQ(r.ConfigID, 7);
      EXPECT_EQ(r.Version, 3);
      EXPECT_EQ(r.SecurityPolicyID, "pol");
      if (refuse_) return Error::New("Title: Forbidden; Type: ; Detail: ");
      return list_;
    };
  }

  // Each call makes a new frame, so what one look-up leaves for the next can only be in the cache
  // behind `meta_`.
  Result<kelvor::Object> Look(const std::string& operation_id) {
    Frame f(Context::Background(), meta_, "lookup", notes_);
    return GetProtectedOperation(f, 7, 3, "pol", operation_id);
  }
  // Folds a result into one text to compare: the name, "error: " and the message, or an empty text
  // for an operation without a name.
  static std::string Name(const Result<kelvor::Object>& op) {
    if (!op.ok()) return "error: " + op.error().Message();
    auto it = op->find("name");
    return it == op->end() ? "" : it->second.AsString();
  }

  tivrak::testing::apitest::Platform platform_;
  std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
  std::shared_ptr<cache::Cache> cache_;
  std::shared_ptr<kelvor::testing::Double> double_ = std::make_shared<kelvor::testing::Double>();
  std::any meta_;
  schemamap::StepNotes notes_;
  kelvor::ListProtectedOperationsResponse list_;
  int lists_ = 0;
  bool refuse_ = false;
};

TEST_F(Lookup, OneListServesEveryOperationOfAPolicyVersion) {
  EXPECT_EQ(Name(Look("a")), "A");
  EXPECT_EQ(Name(Look("b")), "B");
  EXPECT_EQ(lists_, 1);
  kelvor::ListProtectedOperationsResponse cached;
  // The key is spelled out here, so a change to its format fails this test.
  ASSERT_TRUE(cache_->Get(Bucket(), "kelvorGetProtectedOperations:7:3:pol", cached).ok());
  EXPECT_EQ(cached.Operations.size(), 3u);
}

TEST_F(Lookup, AnOperationTheListLacksIsGone) {
  // Three near misses: "c" is in no operation, "5" exists only as a number, and "A" is a name
  // rather than an ID.
  for (const std::string id : {"c", "5", "A"}) {
    Result<kelvor::Object> missing = Look(id);
    ASSERT_FALSE(missing.ok()) << id;
    EXPECT_EQ(missing.error().Message(), "ProtectedOperation with id: " + id + " does not exist");
    EXPECT_TRUE(Is(missing.error(), ErrProtectedOperationNotFound));
  }
  // The first miss fetched the list; the other two were answered from the cache, since a missing
  // ID causes no new fetch.
  EXPECT_EQ(lists_, 1);
}

TEST_F(Lookup, AWriteMakesTheNextReadFetchTheListAgain) {
  ASSERT_EQ(Name(Look("a")), "A");
  // This changes only what the double will answer next; the cache still holds the old name until
  // the list is forgotten.
  list_.Operations[0] = Op(R"({"operationId":"a","name":"changed"})");
  ForgetProtectedOperations(Frame(Context::Background(), meta_, "write", notes_), 7, 3, "pol");
  EXPECT_EQ(Name(Look("a")), "changed");
  EXPECT_EQ(lists_, 2);
}

TEST_F(Lookup, AFailedFetchIsReturnedAndNothingIsCached) {
  refuse_ = true;
  EXPECT_EQ(Name(Look("a")), "error: Title: Forbidden; Type: ; Detail: ");
  refuse_ = false;
  EXPECT_EQ(Name(Look("a")), "A");
  // One refused call and one that succeeded: had the failure been cached, the second look-up would
  // not have reached the client.
  EXPECT_EQ(lists_, 2);
}

TEST_F(Lookup, WithTheCacheOffTheOperationIsReadAlone) {
  cache_->Enable(false);
  std::vector<std::string> asked;
  double_->onGetProtectedOperationByID =
      [&](const Context&,
          kelvor::GetProtectedOperationByIDRequest r) -> Result<kelvor::ListProtectedOperationsResponse> {
    asked.push_back(r.OperationID);
    kelvor::ListProtectedOperationsResponse one;
    // The double answers with "b" whatever is asked, so the look-up of "a" gets an operation that
    // is not its own.
    one.Operations = {Op(R"({"operationId":"b","name":"B"})")};
    return one;
  };
  EXPECT_EQ(Name(Look("b")), "B");
  // The answer is matched against the ID too.
  EXPECT_EQ(Name(Look("a")), "error: ProtectedOperation with id: a does not exist");
  // Both reads reach the client, as nothing is kept between them, and neither falls back to the
  // list call.
  EXPECT_EQ(asked, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(lists_, 0);
}

}  // namespace
}  // namespace tivrak::provider::products::accountprotection
