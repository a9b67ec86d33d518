/*
 * Exercises the steps by applying, planning, refreshing and destroying through a test driver
 * against Notes, an in-memory platform that can refuse, lag or lose a note on demand. The first
 * fixture composes its resource by hand with ReadOrRemove and ThenRead; the ones built on it run
 * the same notes through NewResource and NewDataSource, with rows describing the copies. There the
 * configuration passes through the provider to Notes, and the expectations look at the driver's
 * state and diagnostics and at what Notes holds. Further tests check row conversions, declared
 * replacements, log names and the logging of failed calls without a driver.
 */
#include "provider/core/schemamap/schemamap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <utility>

#include "apiclient/log/log.h"
#include "provider/core/meta/meta.h"
#include "provider/core/planmodifiers/planmodifiers.h"
#include "provider/core/schemamap/resource.h"
#include "testing/fakeplatform/fakeplatform.h"
#include "testing/productprovider/product_provider.h"
#include "testing/tfdriver/driver.h"
#include "tfplugin/sdk/resource_data.h"
#include "tfplugin/sdk/test_util.h"

namespace tivrak::provider::schemamap {
namespace {

namespace sdk = tfplugin::sdk;
using ::testing::HasSubstr;

// Get and Delete return this inside a longer message, so listing it in gone also requires that a
// wrapped error matches.
inline const Error ErrNoNote = Error::New("no such note");

// A notes API in miniature; the platform counts a revision per write.
class Notes {
 public:
  Result<std::string> Create(const std::string& text) {
    std::lock_guard lock(mu_);
    // Refusal comes before an ID is taken, so a refused create uses up no number and leaves no
    // note.
    if (!refuse.empty()) return Error::New(refuse);
    std::string id = "n" + std::to_string(next_++);
    // The first note is "n1" at revision 1; tests rely on both numbers.
    notes_[id] = {text, 1};
    if (lag) unseen_ = id;
    return id;
  }
  Result<std::pair<std::string, int64_t>> Get(const std::string& id) {
    std::lock_guard lock(mu_);
    if (!refuse_reads.empty()) return Error::New(refuse_reads);
    auto it = notes_.find(id);
    // The exchange runs just for a note that exists, and it clears unseen_ whatever ID is asked
    // for. With unseen_ at "n1", the first Get("n1") fails as not found and the second succeeds, a
    // delay of one read.
    if (it == notes_.end() || std::exchange(unseen_, "") == id) return Errorf("get note {}: {}", id, ErrNoNote);
    return it->second;
  }
  Status Update(const std::string& id, const std::string& text) {
    std::lock_guard lock(mu_);
    if (!refuse.empty()) return Error::New(refuse);
    // at() throws for an unknown ID, so an update must follow a create. The revision goes up by
    // one even when the text is the same.
    auto& n = notes_.at(id);
    n = {text, n.second + 1};
    if (lag) unseen_ = id;
    return Ok();
  }
  // Deletes behind the provider's back: it heeds no refusal and accepts an ID that is not there.
  void Remove(const std::string& id) {
    std::lock_guard lock(mu_);
    notes_.erase(id);
  }
  Status Delete(const std::string& id) {
    std::lock_guard lock(mu_);
    if (!refuse.empty()) return Error::New(refuse);
    // Erasing the note first makes the next line find nothing, so the caller meets ErrNoNote
    // although an earlier refresh saw the note.
    if (vanish_before_delete) notes_.erase(id);
    if (notes_.erase(id) == 0) return Errorf("delete note {}: {}", id, ErrNoNote);
    return Ok();
  }
  size_t Count() {
    std::lock_guard lock(mu_);
    return notes_.size();
  }
  std::string refuse, refuse_reads;  // set before the driver runs
  bool lag = false;                   // the read right after a write does not find the note yet
  bool vanish_before_delete = false;  // deleted elsewhere between the refresh and the delete

 private:
  // Held for the whole of each method, so a check and the change that follows it are one step.
  std::mutex mu_;
  std::map<std::string, std::pair<std::string, int64_t>> notes_;
  std::string unseen_;  // written, and not shown to the next read
  int next_ = 1;
};

// API passes this function when asking for the client, and the tests see the fixture's installed
// Notes come back rather than this null.
std::unique_ptr<Notes> NewNotes(std::shared_ptr<apiclient::session::Session>) { return nullptr; }

std::shared_ptr<Notes> API(const sdk::Meta& m) { return meta::Must(m)->Client()->Get(NewNotes); }

Status Read(const Context&, sdk::ResourceData& d, const sdk::Meta& m) {
  // The error goes up unchanged, so that ReadOrRemove can match it against ErrNoNote.
  TIVRAK_ASSIGN_OR_RETURN(auto note, API(m)->Get(d.Id()));
  TIVRAK_RETURN_IF_ERROR(d.Set("text", note.first));
  return d.Set("revision", note.second);
}

// Composes the resource by hand in the order the steps need: r.read is finished first because the
// create and the update take a copy of it.
sdk::Resource NoteResource() {
  sdk::Resource r;
  r.schema = {{"text", sdk::String().Required()}, {"revision", sdk::Int().Computed()}};
  r.read = ReadOrRemove("Note", {ErrNoNote}, Read);
  r.create = ThenRead(
      [](const Context&, sdk::ResourceData& d, const sdk::Meta& m) -> Status {
        TIVRAK_ASSIGN_OR_RETURN(std::string id, API(m)->Create(d.Get("text").String()));
        // The ID is set before the read back, which looks the note up by it. If that read fails,
        // the ID is what keeps the new note in state.
        d.SetId(id);
        return Ok();
      },
      r.read);
  r.update = ThenRead(KeepStateOnFailure([](const Context&, sdk::ResourceData& d, const sdk::Meta& m) {
                        return API(m)->Update(d.Id(), d.Get("text").String());
                      }),
                      r.read);
  // This delete cannot fail, since Remove reports nothing; failing deletes are tested on the
  // resource base.
  r.delete_ = Run([](const Context&, sdk::ResourceData& d, const sdk::Meta& m) {
    API(m)->Remove(d.Id());
    return Ok();
  });
  return r;
}

constexpr const char* kAddr = "tivrak_note.n";

// The text is pasted into the JSON without escaping, so it must hold no quotes or backslashes.
// Config("a") configures one note whose text is "a".
std::string Config(const std::string& text) {
  return R"({"provider":{"tivrak":{}},"resource":{"tivrak_note":{"n":{"text":")" + text + R"("}}}})";
}

// The notes live in the fixture and not in the provider, so several drivers, and the providers
// they make, work on the same platform.
class SchemaMapStepsTest : public ::testing::Test {
 protected:
  std::unique_ptr<tfdriver::Driver> NewDriver() {
    // The driver gets a factory rather than a provider. The lambdas capture this, so a driver must
    // not outlive the test object.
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
  // The update raised the revision to 2 and the state followed, so nothing is left to plan.
  EXPECT_TRUE(d->Plan(Config("b")).Empty());

  api_->refuse = "quota reached";
  // A new driver has no note in its state, so this apply tries a create, and the refusal is seen
  // on that path.
  auto refused = NewDriver()->Apply(Config("c"));
  EXPECT_TRUE(refused.HasError("quota reached")) << refused.Report();
}

TEST_F(SchemaMapStepsTest, AFailedUpdateKeepsThePriorStateSoTheChangeIsPlannedAgain) {
  auto d = NewDriver();
  ASSERT_TRUE(d->Apply(Config("a")).ok());
  api_->refuse = "locked";
  auto refused = d->Apply(Config("b"));
  EXPECT_TRUE(refused.HasError("locked")) << refused.Report();
  // Partial(true) kept "a"; had "b" been stored, the plan below would find nothing to change.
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

  // An error outside gone must not be mistaken for a missing note: it is reported and the note
  // stays in state.
  api_->refuse_reads = "forbidden";
  auto failed = d->Refresh(Config("a"));
  EXPECT_TRUE(failed.HasError("forbidden")) << failed.Report();
  EXPECT_TRUE(d->StateValue(kAddr).has_value());
  api_->refuse_reads = "";

  // Deleted without the provider knowing, the note makes the next refresh meet ErrNoNote. No write
  // is in progress, so RemoveGone warns and clears the ID.
  api_->Remove(id);
  auto refreshed = d->Refresh(Config("a"));
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  EXPECT_FALSE(d->StateValue(kAddr).has_value());
  ASSERT_EQ(refreshed.Warnings().size(), 1u) << refreshed.Report();
  EXPECT_EQ(refreshed.Warnings()[0].summary, "Note not found");
  EXPECT_THAT(refreshed.Warnings()[0].detail, HasSubstr("Note " + id + " was not found"));
  // With the note out of state, the same configuration now means a create.
  auto plan = d->Plan(Config("a"));
  ASSERT_NE(plan.FindChange(kAddr), nullptr);
  EXPECT_EQ(plan.FindChange(kAddr)->action, tfdriver::Action::kCreate);
}

// The platform may not show a note just written: the read ending the write finds it gone. The
// write fails and keeps the note, tainted after a create (so it is replaced) and as it is after
// an update; a refresh still removes a gone note (above).
TEST_F(SchemaMapStepsTest, AReadBackThatFindsNothingFailsTheWriteAndKeepsTheNote) {
  auto d = NewDriver();
  // Create stores n1 and marks it unseen, so the read back right after it gets ErrNoNote although
  // the write itself went through.
  api_->lag = true;
  auto created = d->Apply(Config("a"));
  ASSERT_EQ(created.Errors().size(), 1u) << created.Report();
  EXPECT_EQ(created.Errors()[0].summary, "Note not found");
  EXPECT_THAT(created.Errors()[0].detail, HasSubstr("Note n1 was created"));
  // The finding comes as an error alone, without the removal warning that a refresh would give.
  EXPECT_TRUE(created.Warnings().empty()) << created.Report();
  ASSERT_NE(d->state().Find(kAddr), nullptr) << "the note made is never orphaned";
  EXPECT_TRUE(d->state().Find(kAddr)->tainted);
  EXPECT_EQ(d->StateString(kAddr, "id"), "n1");

  // The failed read back used up the delay, so n1 can be read again. Being tainted, it is deleted
  // and n2 made in its place, which leaves one note.
  api_->lag = false;
  auto replaced = d->Apply(Config("a"));
  ASSERT_TRUE(replaced.ok()) << replaced.Report();
  EXPECT_EQ(replaced.FindChange(kAddr)->action, tfdriver::Action::kDeleteThenCreate);
  EXPECT_EQ(d->StateString(kAddr, "id"), "n2");
  EXPECT_EQ(api_->Count(), 1u);
  EXPECT_TRUE(d->Plan(Config("a")).Empty());

  // The same delay on an update: Writing again turns the finding into an error, and the message
  // differs because the resource is not new this time.
  api_->lag = true;
  auto updated = d->Apply(Config("b"));
  ASSERT_EQ(updated.Errors().size(), 1u) << updated.Report();
  EXPECT_THAT(updated.Errors()[0].detail, HasSubstr("Note n2 was updated"));
  ASSERT_NE(d->state().Find(kAddr), nullptr);
  EXPECT_FALSE(d->state().Find(kAddr)->tainted);
  EXPECT_EQ(d->StateString(kAddr, "id"), "n2");

  api_->lag = false;
  ASSERT_TRUE(d->Destroy(Config("b")).ok());
  EXPECT_EQ(api_->Count(), 0u);
}

// ---- the same notes as rows on the resource base ----

struct NoteAnswer {
  std::string Text;
  int64_t Revision = 0;
};
// Has no revision: that value flows from the answer to the state and is not sent.
struct NoteRequest {
  std::string Text;
};

// Static because the resource keeps a bare pointer to the rows and uses it in later calls. The
// text is copied both ways, the revision just from the answer.
const Attrs& NoteRows() {
  static const Attrs rows{{
      Attr("text", sdk::String().Required()).From(&NoteAnswer::Text).To(&NoteRequest::Text),
      Attr("revision", sdk::Int().Computed()).From(&NoteAnswer::Revision),
  }};
  return rows;
}

// A row whose copy does not fit its attribute: the state write fails.
const Attrs& MisfitRows() {
  // The revision attribute is an integer and is given the text, so for a note "a" the write meets
  // "a" where a number belongs.
  static const Attrs rows{{
      Attr("text", sdk::String().Required()).From(&NoteAnswer::Text).To(&NoteRequest::Text),
      Attr("revision", sdk::Int().Computed()).From(&NoteAnswer::Text),
  }};
  return rows;
}

// The note resource again, with the composing left to NewResource. Certain texts act as switches:
// one beginning with "draft" makes the read warn, "local" ends the update early, and "taken" makes
// it fail after the write.
sdk::Resource NoteRowsResource(const Attrs* rows) {
  return NewResource({.log_key = "NOTES",
                      .name = "Note",
                      .gone = {ErrNoNote},
                      .attrs = rows,
                      .create = [](Op& op) -> Status {
                        // Fill builds the request from the resource data through the rows' To
                        // copies, and Calling logs a refusal before the macro returns it.
                        TIVRAK_ASSIGN_OR_RETURN(std::string id,
                                                op.Calling("createNote", API(op.meta)->Create(op.Fill<NoteRequest>().Text)));
                        op.d.SetId(id);
                        return Ok();
                      },
                      .read = [](Op& op) -> Status {
                        TIVRAK_ASSIGN_OR_RETURN(auto note, op.Calling("getNote", API(op.meta)->Get(op.d.Id())));
                        // This step serves the refresh and the read back alike, so a draft warns
                        // in both.
                        if (note.first.starts_with("draft"))
                          op.AddWarning("Draft note", "Note " + op.d.Id() + " is a draft.");
                        return op.Write(NoteAnswer{note.first, note.second});
                      },
                      .update = [](Op& op) -> Status {
                        // "local" stands for a setting the platform does not hold.
                        if (op.Fill<NoteRequest>().Text == "local") {
                          // Returning before the API call leaves the platform's text and revision
                          // untouched, and without the read back the state keeps what was planned.
                          op.SkipReadBack();
                          return Ok();
                        }
                        TIVRAK_RETURN_IF_ERROR(
                            op.Calling("updateNote", API(op.meta)->Update(op.d.Id(), op.Fill<NoteRequest>().Text)));
                        // "taken" stands for a write the platform took whose wait then ran out.
                        if (op.Fill<NoteRequest>().Text != "taken") return Ok();
                        // Accepted has to come before the failing return: once the step is over,
                        // NewResource looks at the mark to choose between the planned and the
                        // prior state.
                        op.Accepted();
                        return Error::New("the wait ran out");
                      },
                      .delete_ = [](Op& op) -> Status {
                        // This step does not call op.Sent(), so an ErrNoNote from here is matched
                        // against gone and counts as success.
                        return op.Calling("deleteNote", API(op.meta)->Delete(op.d.Id()));
                      }});
}

// Reuses the platform of the base fixture. The rows are a parameter so that a test can hand in
// ones that fail to write.
class SchemaMapRowsTest : public SchemaMapStepsTest {
 protected:
  std::unique_ptr<tfdriver::Driver> NewRowsDriver(const Attrs* rows = &NoteRows()) {
    return std::make_unique<tfdriver::Driver>([this, rows] {
      return testing::productprovider::New(
          fp_, {{.sdk_resources = {{"tivrak_note", NoteRowsResource(rows)}}}},
          {.clients = [this](clients::Client& c) { c.Install<Notes>(api_); }});
    });
  }
};

TEST_F(SchemaMapRowsTest, TheRowsAreTheSchemaAndCopyTheRequestAndTheAnswer) {
  // The schema can be checked without a provider, as NewResource takes it from the rows at once.
  const sdk::Resource r = NoteRowsResource(&NoteRows());
  ASSERT_EQ(r.schema.size(), 2u);
  EXPECT_TRUE(r.schema.at("text").required);
  EXPECT_TRUE(r.schema.at("revision").computed);

  auto d = NewRowsDriver();
  auto created = d->Apply(Config("a"));
  ASSERT_TRUE(created.ok()) << created.Report();
  const std::string id = d->StateString(kAddr, "id");
  // Asked of the platform directly, so the check does not depend on what the provider wrote into
  // its state.
  EXPECT_EQ(api_->Get(id)->first, "a") << "the request took the configured text";
  EXPECT_EQ(d->StateAttr(kAddr, "revision")->AsNumber().ToInt64(), 1) << "the state took the answer's revision";
  ASSERT_TRUE(d->Apply(Config("b")).ok());
  EXPECT_EQ(api_->Get(id)->first, "b");
  EXPECT_EQ(d->StateAttr(kAddr, "revision")->AsNumber().ToInt64(), 2);
  EXPECT_TRUE(d->Plan(Config("b")).Empty());

  api_->Remove(id);
  auto refreshed = d->Refresh(Config("b"));
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  ASSERT_EQ(refreshed.Warnings().size(), 1u) << refreshed.Report();
  EXPECT_EQ(refreshed.Warnings()[0].summary, "Note not found");
}

// On the base, the read after a write that meets the type's not-found error reads as the one
// outcome of an object written but not shown: "<name> not found", and the note stays.
TEST_F(SchemaMapRowsTest, AReadBackThatFindsNothingFailsTheWriteAsNotFound) {
  auto d = NewRowsDriver();
  api_->lag = true;
  auto created = d->Apply(Config("a"));
  ASSERT_EQ(created.Errors().size(), 1u) << created.Report();
  EXPECT_EQ(created.Errors()[0].summary, "Note not found");
  EXPECT_THAT(created.Errors()[0].detail, HasSubstr("Note n1 was created"));
  ASSERT_NE(d->state().Find(kAddr), nullptr);
  EXPECT_TRUE(d->state().Find(kAddr)->tainted);
}

TEST_F(SchemaMapRowsTest, AStepsWarningsComeWithItsResultAndAnUpdateMaySkipItsReadBack) {
  auto d = NewRowsDriver();
  // The create step notes nothing. Its read back fills notes of its own and Noted joins the two
  // lists, so a warning counted in both would show up below as 2.
  auto created = d->Apply(Config("draft"));
  ASSERT_TRUE(created.ok()) << created.Report();
  const std::string id = d->StateString(kAddr, "id");
  ASSERT_EQ(created.Warnings().size(), 1u) << "the read back's warning, once: " << created.Report();
  EXPECT_EQ(created.Warnings()[0].summary, "Draft note");
  EXPECT_EQ(created.Warnings()[0].detail, "Note " + id + " is a draft.");
  auto refreshed = d->Refresh(Config("draft"));
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  ASSERT_EQ(refreshed.Warnings().size(), 1u) << refreshed.Report();
  EXPECT_EQ(d->StateString(kAddr, "text"), "draft") << "a warning keeps the state";

  // The refresh is left out because it would read the draft and add a warning that does not come
  // from the update.
  auto local = d->Apply(Config("local"), {.replace = {}, .refresh = false});
  ASSERT_TRUE(local.ok()) << local.Report();
  EXPECT_TRUE(local.Warnings().empty()) << "no read back, so no draft warning: " << local.Report();
  EXPECT_EQ(api_->Get(id)->first, "draft");
  EXPECT_EQ(d->StateString(kAddr, "text"), "local") << "the state keeps the plan, not the platform's text";
}

// A failed update whose write the platform took keeps what it sent, so the next plan sends nothing
// again; one refused before anything was taken keeps the prior state.
TEST_F(SchemaMapRowsTest, AFailedUpdateKeepsThePlanOnceThePlatformTookTheWrite) {
  auto d = NewRowsDriver();
  ASSERT_TRUE(d->Apply(Config("a")).ok());
  // Notes stores "taken", then the step fails after op.Accepted(), so Partial is not set and the
  // planned text stays in state.
  auto taken = d->Apply(Config("taken"));
  EXPECT_TRUE(taken.HasError("the wait ran out")) << taken.Report();
  EXPECT_EQ(d->StateString(kAddr, "text"), "taken");
  EXPECT_TRUE(d->Plan(Config("taken")).Empty());

  // This refusal comes before op.Accepted(), so the state keeps the last text it held, "taken",
  // and does not move to "b".
  api_->refuse = "locked";
  auto refused = d->Apply(Config("b"));
  EXPECT_TRUE(refused.HasError("locked")) << refused.Report();
  EXPECT_EQ(d->StateString(kAddr, "text"), "taken");
}

TEST_F(SchemaMapRowsTest, AFailedStateWriteReadsSettingPropertyValue) {
  // The create succeeds and sets the ID; the read back then fails in op.Write. That is not one of
  // the gone errors, so it is reported and the note remains.
  auto d = NewRowsDriver(&MisfitRows());
  auto created = d->Apply(Config("a"));
  EXPECT_TRUE(created.HasError("setting property value: ")) << created.Report();
  EXPECT_TRUE(d->StateValue(kAddr).has_value()) << "the note exists, so the state keeps it";
}

// A delete that finds the note gone (deleted elsewhere after the refresh read it) did what it was
// for; a refused one keeps the note in state.
TEST_F(SchemaMapRowsTest, ADeleteThatFindsTheNoteGoneSucceedsAnotherFailureKeepsIt) {
  // vanish and refuse are the settings given to Notes; deleted is the outcome expected of the
  // destroy.
  struct Case {
    const char* name;
    bool vanish;
    std::string refuse;
    bool deleted;
  };
  // In the first case Delete ends in ErrNoNote, which gone lists, so the destroy succeeds. In the
  // second, "locked" is not listed, so the destroy fails and the note stays.
  for (const Case& c : {Case{"gone", true, "", true}, Case{"refused", false, "locked", false}}) {
    SCOPED_TRACE(c.name);
    auto d = NewRowsDriver();
    ASSERT_TRUE(d->Apply(Config("a")).ok());
    api_->vanish_before_delete = c.vanish;
    api_->refuse = c.refuse;
    auto destroy = d->Destroy(Config("a"));
    EXPECT_EQ(destroy.ok(), c.deleted) << destroy.Report();
    EXPECT_EQ(d->StateValue(kAddr).has_value(), !c.deleted);
    EXPECT_EQ(destroy.HasError("locked"), !c.deleted) << destroy.Report();
    // Both cases share one platform, so the settings are undone and another destroy removes what a
    // refused one left. The count after the loop confirms that nothing remains.
    api_->vanish_before_delete = false;
    api_->refuse = "";
    ASSERT_TRUE(d->Destroy(Config("a")).ok());
  }
  EXPECT_EQ(api_->Count(), 0u);
}

// ---- row kinds: blocks, lists of records, optionals, numbers, converters ----

struct Owner {
  std::string Name;
  int64_t Age = 0;
  // Compares field by field, which the round trips below need to hold a filled record against the
  // one written.
  bool operator==(const Owner&) const = default;
};
// Gathers the kinds of field a row can copy: optionals, lists of numbers, a plain and an optional
// nested record, a list of records and a number that is converted.
struct Team {
  std::optional<std::string> Note;
  std::optional<int64_t> Quota;
  std::vector<int64_t> Ports;
  std::vector<double> Weights;
  Owner Lead;
  std::optional<Owner> Deputy;
  std::vector<Owner> Staff;
  int64_t Founded = 0;
  bool operator==(const Team&) const = default;
};

// Copy serves where a value goes both ways unchanged. TeamRows uses these rows twice for a nested
// block, for its schema and for its copies.
const Attrs& OwnerRows() {
  static const Attrs rows{{
      Attr("name", sdk::String().Optional()).Copy(&Owner::Name),
      Attr("age", sdk::Int().Optional()).Copy(&Owner::Age),
  }};
  return rows;
}

// A nested record is a list block limited to one item, whether the field is a plain Owner or an
// optional one, while the vector of owners becomes a set.
const Attrs& TeamRows() {
  static const Attrs rows{{
      Attr("note", sdk::String().Optional()).Copy(&Team::Note),
      Attr("quota", sdk::Int().Optional()).Copy(&Team::Quota),
      Attr("ports", sdk::ListOf(sdk::Int()).Optional()).Copy(&Team::Ports),
      Attr("weights", sdk::ListOf(sdk::Float()).Optional()).Copy(&Team::Weights),
      Attr("lead", sdk::ListOf(sdk::Block(OwnerRows().Schema())).Optional().MaxItems(1))
          .Nested(&Team::Lead, &OwnerRows()),
      Attr("deputy", sdk::ListOf(sdk::Block(OwnerRows().Schema())).Optional().MaxItems(1))
          .Nested(&Team::Deputy, &OwnerRows()),
      Attr("staff", sdk::SetOf(sdk::Block(OwnerRows().Schema())).Optional())
          .Nested(&Team::Staff, &OwnerRows()),
      // The state holds the year as text.
      Attr("founded", sdk::String().Optional())
          .From(&Team::Founded, [](int64_t y) { return "AD " + std::to_string(y); })
          .To(&Team::Founded,
              [](const sdk::Val& v) -> int64_t {
                // Undoes the text form: "AD 1999" loses its first three characters and parses to
                // 1999. A text without the prefix, the empty one included, gives 0 and does not
                // reach stoll, which throws on text that is no number.
                return v.String().starts_with("AD ") ? std::stoll(v.String().substr(3)) : 0;
              }),
  }};
  return rows;
}

// Starts from an empty state, so what a test reads afterwards is what Write put there or the
// toolkit's zero value.
sdk::ResourceData TeamData() {
  auto res = std::make_shared<sdk::Resource>();
  res->schema = TeamRows().Schema();
  return sdk::ResourceData::ForState(res, sdk::testutil::J(*res, "{}"));
}

// A key whose value known only at apply replaces the resource declares the replacement, so that a
// replacement planned at any other argument's change is the fault it is, and says it on its line.
TEST(SchemaMapHeldTest, TheKeysReplacedWhereUnknownDeclareTheReplacementAndSayIt) {
  using tfplugin::value::Stated;
  using ::testing::AllOf;
  using ::testing::Contains;
  using ::testing::Field;
  // A bare resource is enough, since the declarations are made at once and no plan has to run.
  sdk::Resource r;
  HeldToWhatTheyName(r, {"list_id"});
  // The replacement and the page text are separate entries for the same key, so they are matched
  // separately.
  EXPECT_THAT(r.stated, Contains(AllOf(Field(&Stated::path, "list_id"), Field(&Stated::replaces, true))));
  EXPECT_THAT(r.stated, Contains(AllOf(Field(&Stated::path, "list_id"),
                                       Field(&Stated::text, std::string(planmodifiers::kReplacedWithWhatItNames)))));
  // A key that was not passed must not be declared, or a replacement it caused would pass as an
  // expected one.
  EXPECT_THAT(r.stated, ::testing::Not(Contains(Field(&Stated::path, "version"))));
}

TEST(SchemaMapRowKindsTest, EachKindIsWrittenAsItsAttributeAndFilledBackUnchanged) {
  struct Case {
    const char* name;
    Team team;
    std::map<std::string, std::string> written;  // key -> the value's text form
  };
  // In the first case the absent Quota still reads "0", and Lead, which cannot be absent, is
  // written as one block of zero values, while the absent Deputy gives no block at all.
  const std::vector<Case> cases = {
      {"absent optionals and empty lists",
       Team{},
       {{"note", ""},
        {"quota", "0"},
        {"ports", "[]"},
        {"lead", "[map[age:0 name:]]"},
        {"deputy", "[]"},
        {"staff", "[]"},
        {"founded", "AD 0"}}},
      {"every kind set",
       Team{.Note = "n",
            .Quota = 7,
            .Ports = {80, 443},
            .Weights = {0.5},
            .Lead = {"ann", 40},
            .Deputy = Owner{"bo", 30},
            .Staff = {{"cy", 20}},
            .Founded = 1999},
       {{"note", "n"},
        {"quota", "7"},
        {"ports", "[80 443]"},
        {"weights", "[0.5]"},
        {"lead", "[map[age:40 name:ann]]"},
        {"deputy", "[map[age:30 name:bo]]"},
        {"staff", "[map[age:20 name:cy]]"},
        {"founded", "AD 1999"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New data for each case, so a value from the first cannot hide a missing write in the second.
    sdk::ResourceData d = TeamData();
    ASSERT_TRUE(TeamRows().Write(d, c.team).ok());
    // The first case lists no text for weights, so there the comparison of the whole record below
    // is what covers them.
    for (const auto& [key, text] : c.written) EXPECT_EQ(d.Get(key).ToString(), text) << key;
    EXPECT_EQ(TeamRows().Fill<Team>(d), c.team) << "the state fills the record it was written from";
  }
}

TEST(SchemaMapRowKindsTest, AZeroOptionalReadsAsNoValueAndABlockAsItsRecord) {
  // These optionals are set but hold zero values. The empty text and the 0 come back as absent;
  // the deputy comes back as present because its list has an item, which no field value can undo.
  Team wrote;
  wrote.Note = "";
  wrote.Quota = 0;
  wrote.Deputy = Owner{"", 0};
  sdk::ResourceData d = TeamData();
  ASSERT_TRUE(TeamRows().Write(d, wrote).ok());
  const Team read = TeamRows().Fill<Team>(d);
  EXPECT_FALSE(read.Note.has_value()) << "the toolkit cannot tell an empty text from none";
  EXPECT_FALSE(read.Quota.has_value());
  ASSERT_TRUE(read.Deputy.has_value()) << "a written block is a block, whatever its fields hold";
  EXPECT_EQ(*read.Deputy, (Owner{"", 0}));
  // Values turns a record into attribute values by key without any resource data.
  EXPECT_EQ(OwnerRows().Values(Owner{"x", 1}).at("name").String(), "x");
}

// ---- data sources on the same per-call Op ----

sdk::Resource NoteDataSource() {
  // The text argument serves as the ID to look up, and the special ID "two-faults" makes the read
  // fail with errors of its own.
  return NewDataSource({.log_key = "NOTES",
                        .log_name = "dataNoteRead",
                        .description = "Reads one note.",
                        .attrs = &NoteRows(),
                        .read = [](Op& op) -> Status {
                          const std::string id = op.d.Get("text").String();
                          if (id == "two-faults") {
                            sdk::Diagnostics both;
                            both.AddError("first", "", tfplugin::value::AttributePath().Attr("text"));
                            both.AddError("second");
                            // Append returns ErrReported here, since both entries are errors;
                            // returning it ends the read without adding a third diagnostic.
                            return op.Append(both);
                          }
                          TIVRAK_ASSIGN_OR_RETURN(auto note, op.Calling("getNote", API(op.meta)->Get(id)));
                          if (note.first.starts_with("draft"))
                            op.AddWarning("Draft note", "Note " + id + " is a draft.");
                          // A data source has no create to set the ID, so the read does it once
                          // the note has been found.
                          op.d.SetId(id);
                          return op.Write(NoteAnswer{note.first, note.second});
                        }});
}

class SchemaMapDataSourceTest : public SchemaMapStepsTest {
 protected:
  std::unique_ptr<tfdriver::Driver> NewDataDriver() {
    return std::make_unique<tfdriver::Driver>([this] {
      return testing::productprovider::New(
          fp_, {{.sdk_data_sources = {{"tivrak_note", NoteDataSource()}}}},
          {.clients = [this](clients::Client& c) { c.Install<Notes>(api_); }});
    });
  }
  // Same shape as Config but under "data"; the argument is the ID to look up and is not escaped
  // either.
  static std::string DataConfig(const std::string& id) {
    return R"({"provider":{"tivrak":{}},"data":{"tivrak_note":{"n":{"text":")" + id + R"("}}}})";
  }
};

TEST_F(SchemaMapDataSourceTest, TheRowsAreTheSchemaAndTheReadWritesTheAnswer) {
  const sdk::Resource r = NoteDataSource();
  EXPECT_EQ(r.description, "Reads one note.");
  EXPECT_EQ(r.schema.size(), 2u);
  // Stored straight on the platform, because a data source has no step that writes. The note gets
  // revision 1, which the state must show after the read.
  const std::string id = *api_->Create("draft one");
  auto d = NewDataDriver();
  auto read = d->Apply(DataConfig(id));
  ASSERT_TRUE(read.ok()) << read.Report();
  EXPECT_EQ(d->StateAttr("data.tivrak_note.n", "revision")->AsNumber().ToInt64(), 1);
  ASSERT_EQ(read.Warnings().size(), 1u) << read.Report();
  EXPECT_EQ(read.Warnings()[0].summary, "Draft note");
}

TEST_F(SchemaMapDataSourceTest, AFailedReadIsTheErrorsDiagnosticOrWhatItAppended) {
  auto d = NewDataDriver();
  // No note has this ID. NewDataSource takes no list of gone errors, so the same ErrNoNote that
  // removes a resource with a warning is an error here.
  auto read = d->Apply(DataConfig("n404"));
  ASSERT_FALSE(read.ok());
  ASSERT_EQ(read.Errors().size(), 1u) << read.Report();
  EXPECT_EQ(read.Errors()[0].summary, "get note n404: no such note");

  auto appended = d->Apply(DataConfig("two-faults"));
  ASSERT_FALSE(appended.ok());
  // Joined drops the ErrReported diagnostic because the notes already hold the two errors; were it
  // kept, there would be three.
  ASSERT_EQ(appended.Errors().size(), 2u)
      << "the read's own errors, nothing for the sentinel: " << appended.Report();
  EXPECT_EQ(appended.Errors()[0].summary, "first");
  ASSERT_TRUE(appended.Errors()[0].path.has_value()) << "an appended error keeps its path";
  EXPECT_EQ(appended.Errors()[1].summary, "second");
}

TEST(SchemaMapNamesTest, StepsLogUnderTheTypesNameUnlessARowSpellsIt) {
  // The definition needs no steps here, as the log name depends on name and log_names alone.
  const ResourceDef def{.name = "Network List", .log_names = {{Verb::kDelete, "resourceNetworkListRemove"}}};
  struct Case {
    Verb verb;
    const char* want;
  };
  // The first three names follow from "Network List" without its space. The last comes from
  // log_names, where the rule would have given "resourceNetworkListDelete".
  for (const Case& c : {Case{Verb::kCreate, "resourceNetworkListCreate"}, Case{Verb::kRead, "resourceNetworkListRead"},
                        Case{Verb::kUpdate, "resourceNetworkListUpdate"},
                        Case{Verb::kDelete, "resourceNetworkListRemove"}}) {
    EXPECT_EQ(StepLogName(def, c.verb), c.want);
  }
}

// Keeps the lines in memory so a test can look at the level and the text. With gives no logger, so
// the recorder suits just code that logs directly through it.
class Recorder final : public apiclient::log::Interface {
 public:
  // The argument values are dropped; the message is kept as it came.
  void LogArgs(apiclient::log::Level level, std::string_view message, std::vector<apiclient::log::Value>) const override {
    lines.emplace_back(level, std::string(message));
  }
  void LogText(apiclient::log::Level level, std::string message) const override { lines.emplace_back(level, message); }
  std::shared_ptr<apiclient::log::Interface> With(std::string, apiclient::log::Fields) const override {
    return nullptr;
  }
  // Mutable because the interface's logging methods are const and still have to add lines.
  mutable std::vector<std::pair<apiclient::log::Level, std::string>> lines;
};

TEST(SchemaMapCallingTest, AFailedCallIsLoggedWithItsOperationAndHandedOn) {
  Recorder log;
  Result<int> ok = Calling(log, "getNote", Result<int>(5));
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(*ok, 5);
  EXPECT_TRUE(log.lines.empty());

  // A Status goes through the same call as a result with a value. The error comes back unchanged:
  // the operation's name goes into the log line and not into the error's message.
  Status failed = Calling(log, "removeNote", Status(Error::New("locked")));
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().Message(), "locked");
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].first, apiclient::log::Level::kError);
  EXPECT_EQ(log.lines[0].second, "calling 'removeNote': locked");
}

}  // namespace
}  // namespace tivrak::provider::schemamap
