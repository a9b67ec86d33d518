#include "base/rehearsal.h"

#include <gtest/gtest.h>

#include "base/request_counts.h"
#include "base/validate.h"

namespace tivrak {
namespace {

namespace v = validation;

struct Item {
  std::string Name;
  Status Validate() const { return v::Errors{TIVRAK_VALIDATE(Name, v::Required())}.Filter(); }
};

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
  Rehearsal::Validated(ctx, "CreateThing", "create thing", Request{}.Validate());
  EXPECT_FALSE(ctx.Done());
}

TEST(Rehearsal, ItsContextHasEndedAndCountsIntoNothingOutside) {
  auto counts = std::make_shared<RequestCounts>();
  auto r = std::make_shared<Rehearsal>();
  const Context played = Rehearsal::Rehearsing(RequestCounts::Counting(Context::Background(), counts), r);
  EXPECT_EQ(Rehearsal::Of(played), r.get());
  EXPECT_TRUE(played.Done());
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
  req.Items = {{"a"}, {""}, {""}};
  Rehearsal::Validated(ctx, "CreateThing", "create thing", req.Validate());
  EXPECT_EQ(r->operations(), std::vector<std::string>{"CreateThing"});
  const std::vector<Rehearsal::Traced> traced = r->Trace();
  ASSERT_EQ(traced.size(), 3u);
  EXPECT_EQ(traced[0].refusal.member, "GroupID");
  EXPECT_EQ(traced[0].refusal.message, "cannot be blank");
  EXPECT_EQ(traced[0].source, "group_id");
  EXPECT_EQ(traced[1].refusal.member, "Items.1.Name");
  EXPECT_EQ(traced[1].source, "item.1.name");
  EXPECT_EQ(traced[2].source, "item.2.name");
}

TEST(Rehearsal, TheTieOfTheOperationAndOfMoreOfTheMemberWins) {
  auto r = std::make_shared<Rehearsal>();
  const Context ctx = Rehearsal::Rehearsing(Context::Background(), r);
  Rehearsal::Document(ctx, "rules", "Body");
  Rehearsal::Wrote(ctx, "name", "Body.Name");
  Rehearsal::Filled(ctx, "Body.Name", "the name the create gave", "UpdateThing");
  Rehearsal::Validated(ctx, "CreateThing", "create", Error::New("x"));  // a check of the whole record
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
  EXPECT_EQ(t[3].tie->from, Rehearsal::From::kFilled);  // the update's own tie
  EXPECT_EQ(t[3].source, "the name the create gave");
  EXPECT_EQ(t[4].tie->from, Rehearsal::From::kDocument);
}

TEST(ValidationFailures, ReadTheBlockLayoutAndNestedMaps) {
  Request req;
  req.Items = {{""}};
  const Status st = req.Validate();
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().Message(), "GroupID: cannot be blank\nItems[0]: {\n\tName: cannot be blank\n}");
  EXPECT_EQ(v::Failures(st),
            (std::vector<v::Failure>{{"GroupID", "cannot be blank"}, {"Items.0.Name", "cannot be blank"}}));
  EXPECT_EQ(v::Failures(Error::New("whole")), (std::vector<v::Failure>{{"", "whole"}}));
  EXPECT_TRUE(v::Failures(Ok()).empty());
}

}  // namespace
}  // namespace tivrak
