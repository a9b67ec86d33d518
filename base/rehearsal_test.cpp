/*
 * Checks what a rehearsal and a watch record, and how refused members find their ties, using two
 * small records with real validation rules. Most tests build a context, make the calls a
 * record-writing step would make, then read the result back through Trace, TieOf or the watch. The
 * last one pins down the member paths that all this matching rests on.
 */
#include "base/rehearsal.h"

#include <gtest/gtest.h>

#include <map>

#include "base/request_counts.h"
#include "base/validate.h"

namespace tivrak {
namespace {

namespace v = validation;

// Refused when Name is empty; inside a Request the failure takes the item's index into its path,
// as in "Items.1.Name".
struct Item {
  std::string Name;
  Status Validate() const { return v::Errors{TIVRAK_VALIDATE(Name, v::Required())}.Filter(); }
};

// A default one fails on GroupID alone, since 0 counts as blank and an empty Items passes. Tests
// that need exactly one refusal rely on this.
struct Request {
  int64_t GroupID = 0;
  std::vector<Item> Items;
  Status Validate() const {
    return v::ParseValidationErrors(
        v::Errors{TIVRAK_VALIDATE(GroupID, v::Required()), TIVRAK_VALIDATE(Items)});
  }
};

TEST(Rehearsal, OutsideOneNothingIsKept) {
  const Context ctx = Context::Background();
  EXPECT_FALSE(Rehearsal::Active(ctx));
  Rehearsal::Wrote(ctx, "group_id", "GroupID");
  // The record is a refused one, so the call has something it could keep if a rehearsal were
  // found.
  Rehearsal::Validated(ctx, "CreateThing", "create thing", Request{}.Validate());
  EXPECT_FALSE(ctx.Done());
}

TEST(Rehearsal, ItsContextHasEndedAndCountsIntoNothingOutside) {
  auto counts = std::make_shared<RequestCounts>();
  auto r = std::make_shared<Rehearsal>();
  // The counts are attached to the parent first, so the zeros below show that the rehearsing child
  // is cut off from them.
  const Context played = Rehearsal::Rehearsing(RequestCounts::Counting(Context::Background(), counts), r);
  EXPECT_EQ(Rehearsal::Of(played), r.get());
  EXPECT_TRUE(played.Done());
  // On a context still running this would wait the full hour; here it fails at once.
  EXPECT_FALSE(played.Sleep(std::chrono::hours(1)).ok());
  RequestCounts::Invalid(played);
  EXPECT_EQ(counts->invalid(), 0);
  EXPECT_EQ(counts->ended(), 0);
}

// Each refusal finds the tie of its member, through the block layout of nested records and lists.
TEST(Rehearsal, EachRefusalIsTracedToWhatWroteItsMember) {
  auto r = std::make_shared<Rehearsal>();
  const Context ctx = Rehearsal::Rehearsing(Context::Background(), r);
  Rehearsal::Wrote(ctx, "group_id", "GroupID");
  Rehearsal::Wrote(ctx, "item.*.name", "Items.*.Name");
  Request req;
  // GroupID stays 0 and two names are empty, so three refusals follow: GroupID, Items.1.Name and
  // Items.2.Name.
  req.Items = {{"a"}, {""}, {""}};
  Rehearsal::Validated(ctx, "CreateThing", "create thing", req.Validate());
  EXPECT_EQ(r->operations(), std::vector<std::string>{"CreateThing"});
  const std::vector<Rehearsal::Traced> traced = r->Trace();
  ASSERT_EQ(traced.size(), 3u);
  EXPECT_EQ(traced[0].refusal.member, "GroupID");
  EXPECT_EQ(traced[0].refusal.message, "cannot be blank");
  EXPECT_EQ(traced[0].source, "group_id");
  EXPECT_EQ(traced[1].refusal.member, "Items.1.Name");
  // The "1" that the member's "*" stood for is carried into the attribute's "*".
  EXPECT_EQ(traced[1].source, "item.1.name");
  EXPECT_EQ(traced[2].source, "item.2.name");
}

TEST(Rehearsal, TheTieOfTheOperationAndOfMoreOfTheMemberWins) {
  auto r = std::make_shared<Rehearsal>();
  const Context ctx = Rehearsal::Rehearsing(Context::Background(), r);
  // Three ties compete for Body.Name: the document names one key of it, the attribute two, and the
  // last also two but for UpdateThing only.
  Rehearsal::Document(ctx, "rules", "Body");
  Rehearsal::Wrote(ctx, "name", "Body.Name");
  Rehearsal::Filled(ctx, "Body.Name", "the name the create gave", "UpdateThing");
  Rehearsal::Validated(ctx, "CreateThing", "create", Error::New("x"));  // a check of the whole record
  // Gives the paths Body.Name and Body.Rules.0. Validated twice after the whole-record check, that
  // makes 1 + 2 + 2 = 5 refusals.
  v::Errors body{{"Name", Error::New("cannot be blank")},
                 {"Rules", Error::FromRecord(v::Errors{{"0", Error::New("bad")}})}};
  const Status refused = v::Errors{{"Body", body}}.Filter();
  Rehearsal::Validated(ctx, "CreateThing", "create", refused);
  Rehearsal::Validated(ctx, "UpdateThing", "update", refused);
  const std::vector<Rehearsal::Traced> t = r->Trace();
  ASSERT_EQ(t.size(), 5u);
  EXPECT_FALSE(t[0].tie.has_value());                      // nothing names the whole record
  EXPECT_EQ(t[1].tie->from, Rehearsal::From::kAttribute);  // Body.Name: the attribute, more than the document
  EXPECT_EQ(t[1].source, "name");
  EXPECT_EQ(t[2].tie->from, Rehearsal::From::kDocument);  // Body.Rules.0: below the document
  EXPECT_EQ(t[2].source, "rules");
  EXPECT_EQ(t[2].below, "Rules.0");
  // Both ties name two keys, so the operation decides: {true, 2} over {false, 2}.
  EXPECT_EQ(t[3].tie->from, Rehearsal::From::kFilled);  // the update's own tie
  EXPECT_EQ(t[3].source, "the name the create gave");
  // The update's own tie names Body.Name exactly and doesn't reach Body.Rules.0, so the document
  // takes it again.
  EXPECT_EQ(t[4].tie->from, Rehearsal::From::kDocument);
}

// A watched write is handed over as it is played, and, where the watch explains, played again with
// each record's members and rules, the tie of each found as a refusal's is; either play goes on past
// a record that is refused, so the records after it are judged too.
TEST(Rehearsal, AWatchThatExplainsSeesEachRecordsMembersAndTheirTies) {
  auto watch = std::make_shared<Rehearsal::Watch>(/*explain=*/true);
  const Context ctx = Rehearsal::Watched(Context::Background(), watch);
  int plays = 0;
  std::vector<std::string> went_on;
  // The lambda changes locals on purpose, to show how often it ran and in which mode.
  const std::shared_ptr<Rehearsal> own = Rehearsal::Play(ctx, [&](const Context& c) {
    ++plays;
    Rehearsal::Wrote(c, "group_id", "GroupID");
    Rehearsal::Filled(c, "Items.*.Name", "the item's name the platform gave");
    Request first;  // refused: no group
    first.Items = {{"a"}};
    Rehearsal::Validated(c, "CreateThing", "create thing", first.Validate());
    went_on.push_back(v::Explaining::On() ? "explained" : "played");
    // Group 7 with no items passes, so this record adds a request to the explained play but no
    // refusal to the first.
    Rehearsal::Validated(c, "AddItems", "add items", Request{7, {}}.Validate());
  });
  EXPECT_EQ(plays, 2);
  EXPECT_EQ(went_on, (std::vector<std::string>{"played", "explained"}));
  // Explaining must not outlast the play, or later validations on this thread would still see it
  // on.
  EXPECT_FALSE(v::Explaining::On());
  const std::vector<std::shared_ptr<const Rehearsal>> played = watch->played();
  ASSERT_EQ(played.size(), 2u);
  // The watch holds the very object Play returned, not a copy.
  EXPECT_EQ(played[0].get(), own.get());
  EXPECT_FALSE(own->explained());
  EXPECT_EQ(own->refusals().size(), 1u);
  EXPECT_TRUE(own->requests().empty());
  const Rehearsal& explained = *played[1];
  ASSERT_TRUE(explained.explained());
  // The refusal of GroupID isn't lost: it is read below from the member's own `refused`.
  EXPECT_TRUE(explained.refusals().empty());
  const std::vector<Rehearsal::Request> requests = explained.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].op, "CreateThing");
  // Holds pointers into `requests`, so that vector has to stay alive and unchanged while the map
  // is used.
  std::map<std::string, const v::Explained*> by_path;
  for (const v::Explained& m : requests[0].members) by_path[m.path] = &m;
  // Stops the test here if a path is missing; operator[] would otherwise insert a null pointer,
  // and the lines below would follow it.
  ASSERT_TRUE(by_path.count("GroupID") && by_path.count("Items.0.Name"));
  EXPECT_EQ(by_path["GroupID"]->rules.front().Described(), "required");
  EXPECT_EQ(by_path["GroupID"]->refused, "cannot be blank");
  EXPECT_EQ(by_path["Items.0.Name"]->text, "a");
  EXPECT_EQ(explained.TieOf("CreateThing", "GroupID")->source, "group_id");
  EXPECT_EQ(explained.TieOf("CreateThing", "Items.0.Name")->tie.from, Rehearsal::From::kFilled);
  // Two keys against the three of "Items.*.Name": a tie that isn't a document's needs the same
  // length.
  EXPECT_FALSE(explained.TieOf("CreateThing", "Items.0").has_value());
}

TEST(Rehearsal, AWatchHearsARequestRefusedAsItIsSent) {
  auto watch = std::make_shared<Rehearsal::Watch>();
  const Context ctx = Rehearsal::Watched(Context::Background(), watch);
  Rehearsal::Refused(ctx, "CreateThing", "create thing", Request{}.Validate());
  // The same refusal without a watch is dropped, which is why only one is heard.
  Rehearsal::Refused(Context::Background(), "CreateThing", "create thing", Request{}.Validate());
  const std::vector<Rehearsal::Refusal> heard = watch->refused();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].op, "CreateThing");
  EXPECT_EQ(heard[0].member, "GroupID");
  // Unwatched, a play is played once and kept by no one.
  int plays = 0;
  // Adds 1 for a run under a rehearsal and 100 for one outside, so a total of 1 proves both a
  // single run and an active rehearsal.
  Rehearsal::Play(Context::Background(), [&](const Context& c) { plays += Rehearsal::Active(c) ? 1 : 100; });
  EXPECT_EQ(plays, 1);
  EXPECT_TRUE(watch->played().empty());
}

TEST(ValidationFailures, ReadTheBlockLayoutAndNestedMaps) {
  Request req;
  req.Items = {{""}};
  const Status st = req.Validate();
  ASSERT_FALSE(st.ok());
  // The message writes the index as "Items[0]" with a nested block, while Failures gives the
  // dotted "Items.0.Name" that ties are matched against.
  EXPECT_EQ(st.error().Message(), "GroupID: cannot be blank\nItems[0]: {\n\tName: cannot be blank\n}");
  EXPECT_EQ(v::Failures(st),
            (std::vector<v::Failure>{{"GroupID", "cannot be blank"}, {"Items.0.Name", "cannot be blank"}}));
  // An error with no member has an empty path and keeps its message whole.
  EXPECT_EQ(v::Failures(Error::New("whole")), (std::vector<v::Failure>{{"", "whole"}}));
  EXPECT_TRUE(v::Failures(Ok()).empty());
}

}  // namespace
}  // namespace tivrak
