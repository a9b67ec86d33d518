#include "provider/core/schemamap/schemamap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "provider/core/meta/meta.h"
#include "testing/fakeplatform/fakeplatform.h"
#include "testing/productprovider/product_provider.h"
#include "testing/tfdriver/driver.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::provider::schemamap {
namespace {

namespace sdk = tfplugin::sdk;
using ::testing::HasSubstr;

inline const Error ErrNoNote = Error::New("no such note");

// A notes API in miniature; the platform counts a revision per write.
class Notes {
 public:
  Result<std::string> Create(const std::string& text) {
    std::lock_guard lock(mu_);
    if (!refuse.empty()) return Error::New(refuse);
    std::string id = "n" + std::to_string(next_++);
    notes_[id] = {text, 1};
    return id;
  }
  Result<std::pair<std::string, int64_t>> Get(const std::string& id) {
    std::lock_guard lock(mu_);
    if (!refuse_reads.empty()) return Error::New(refuse_reads);
    auto it = notes_.find(id);
    if (it == notes_.end()) return Errorf("get note {}: {}", id, ErrNoNote);
    return it->second;
  }
  Status Update(const std::string& id, const std::string& text) {
    std::lock_guard lock(mu_);
    if (!refuse.empty()) return Error::New(refuse);
    auto& n = notes_.at(id);
    n = {text, n.second + 1};
    return Ok();
  }
  void Remove(const std::string& id) {
    std::lock_guard lock(mu_);
    notes_.erase(id);
  }
  std::string refuse, refuse_reads;  // set before the driver runs

 private:
  std::mutex mu_;
  std::map<std::string, std::pair<std::string, int64_t>> notes_;
  int next_ = 1;
};

std::unique_ptr<Notes> NewNotes(std::shared_ptr<apiclient::session::Session>) { return nullptr; }

std::shared_ptr<Notes> API(const sdk::Meta& m) { return meta::Must(m)->Client()->Get(NewNotes); }

Status Read(const Context&, sdk::ResourceData& d, const sdk::Meta& m) {
  TIVRAK_ASSIGN_OR_RETURN(auto note, API(m)->Get(d.Id()));
  TIVRAK_RETURN_IF_ERROR(d.Set("text", note.first));
  return d.Set("revision", note.second);
}

sdk::Resource NoteResource() {
  sdk::Resource r;
  r.schema = {{"text", sdk::String().Required()}, {"revision", sdk::Int().Computed()}};
  r.read = ReadOrRemove("Note", {ErrNoNote}, Read);
  r.create = ThenRead(
      [](const Context&, sdk::ResourceData& d, const sdk::Meta& m) -> Status {
        TIVRAK_ASSIGN_OR_RETURN(std::string id, API(m)->Create(d.Get("text").String()));
        d.SetId(id);
        return Ok();
      },
      r.read);
  r.update = ThenRead(KeepStateOnFailure([](const Context&, sdk::ResourceData& d, const sdk::Meta& m) {
                        return API(m)->Update(d.Id(), d.Get("text").String());
                      }),
                      r.read);
  r.delete_ = Run([](const Context&, sdk::ResourceData& d, const sdk::Meta& m) {
    API(m)->Remove(d.Id());
    return Ok();
  });
  return r;
}

constexpr const char* kAddr = "tivrak_note.n";

std::string Config(const std::string& text) {
  return R"({"provider":{"tivrak":{}},"resource":{"tivrak_note":{"n":{"text":")" + text + R"("}}}})";
}

class SchemaMapStepsTest : public ::testing::Test {
 protected:
  std::unique_ptr<tfdriver::Driver> NewDriver() {
    return std::make_unique<tfdriver::Driver>([this] {
      return testing::productprovider::New(
          fp_, {{.sdk_resources = {{"tivrak_note", NoteResource()}}}},
          {.clients = [this](clients::Client& c) { c.Install<Notes>(api_); }});
    });
  }
  testing::fakeplatform::FakePlatform fp_;
  std::shared_ptr<Notes> api_ = std::make_shared<Notes>();
};

// The revision exists only in the platform's answer, so state holds it only if the write read back.
TEST_F(SchemaMapStepsTest, CreateAndUpdateReadBack) {
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(Config("a")).ok());
  EXPECT_EQ(d->StateAttr(kAddr, "revision")->AsNumber().ToInt64(), 1);
  auto updated = d->Apply(Config("b"));
  ASSERT_TRUE(updated.ok()) << updated.Report();
  EXPECT_EQ(d->StateAttr(kAddr, "revision")->AsNumber().ToInt64(), 2);
  EXPECT_TRUE(d->Plan(Config("b")).Empty());

  api_->refuse = "quota reached";
  auto refused = NewDriver()->Apply(Config("c"));
  EXPECT_TRUE(refused.HasError("quota reached")) << refused.Report();
}

TEST_F(SchemaMapStepsTest, AFailedUpdateKeepsThePriorStateSoTheChangeIsPlannedAgain) {
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(Config("a")).ok());
  api_->refuse = "locked";
  auto refused = d->Apply(Config("b"));
  EXPECT_TRUE(refused.HasError("locked")) << refused.Report();
  EXPECT_EQ(d->StateString(kAddr, "text"), "a");
  api_->refuse = "";
  auto plan = d->Plan(Config("b"));
  ASSERT_NE(plan.FindChange(kAddr), nullptr) << plan.Report();
  EXPECT_EQ(plan.FindChange(kAddr)->action, tfdriver::Action::kUpdate);
}

TEST_F(SchemaMapStepsTest, GoneAtReadIsRemovedWithAWarningOtherErrorsAreReported) {
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(Config("a")).ok());
  const std::string id = d->StateString(kAddr, "id");

  api_->refuse_reads = "forbidden";
  auto failed = d->Refresh(Config("a"));
  EXPECT_TRUE(failed.HasError("forbidden")) << failed.Report();
  EXPECT_TRUE(d->StateValue(kAddr).has_value());
  api_->refuse_reads = "";

  api_->Remove(id);
  auto refreshed = d->Refresh(Config("a"));
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(kAddr).has_value());
  ASSERT_EQ(refreshed.Warnings().size(), 1u) << refreshed.Report();
  EXPECT_EQ(refreshed.Warnings()[0].summary, "Note not found");
  EXPECT_THAT(refreshed.Warnings()[0].detail, HasSubstr("Note " + id + " was not found"));
  auto plan = d->Plan(Config("a"));
  ASSERT_NE(plan.FindChange(kAddr), nullptr);
  EXPECT_EQ(plan.FindChange(kAddr)->action, tfdriver::Action::kCreate);
}

}  // namespace
}  // namespace tivrak::provider::schemamap
