/*
 * Checks how refusals of a rehearsed API write become diagnostics on a planned value, how unknowns
 * are filled in before such a rehearsal, and how a member path is spelled against a JSON
 * document's own keys. The refusal tests first record on a Rehearsal which attribute wrote which
 * request member, then give it a tree of failures, and last pass the record and a planned value to
 * Rehearsed. Schema, Planned, Refusing and Played build those inputs for several tests, so a
 * change to one of them shifts expectations in more than one place.
 */
#include "tfplugin/value/rehearsed.h"

#include <gtest/gtest.h>

#include <map>

#include "base/text.h"
#include "base/validate.h"

namespace tivrak::tfplugin::value {
namespace {

// The attributes differ in how an element can be addressed: a list element has an index a
// diagnostic can point at, while an element of either set has none and is reported at the set
// itself.
Type Schema() {
  return Type::Object({{"name", Type::String()},
                       {"doc", Type::String()},
                       {"location", Type::List(Type::Object({{"id", Type::Number()}}))},
                       {"codes", Type::Set(Type::String())},
                       {"target", Type::Set(Type::Object({{"port", Type::Number()}}))}});
}

// Builds a value of Schema() in which name, doc and the location ids vary and the two sets stay
// fixed. The ids must be a known list, because its elements are read here: [1, 0] gives the
// locations [{id: 1}, {id: 0}].
Value Planned(Value name, Value doc, Value ids) {
  std::vector<Value> locations;
  for (const Value& id : ids.Elements()) locations.push_back(Value::ObjectOf({{"id", id}}));
  return Value::Object(Schema(),
                       {{"name", std::move(name)},
                        {"doc", std::move(doc)},
                        {"location", Value::List(Type::Object({{"id", Type::Number()}}), locations)},
                        {"codes", Value::Set(Type::String(), {Value::String("a")})},
                        {"target", Value::Set(Type::Object({{"port", Type::Number()}}),
                                              {Value::ObjectOf({{"port", Value::Int(0)}})})}});
}

// A validation failing at each dotted key with its message, nested as records validate.
struct Tree {
  // A std::map walks its keys in sorted order, whatever order the failures were listed in.
  std::map<std::string, Tree> below;
  std::string message;
  Status AsStatus() const {
    // A node without children is a leaf and gives its message; once a node has children its own
    // message is left out.
    if (below.empty()) return Error::New(message);
    validation::Errors e;
    for (const auto& [key, t] : below) e.Set(key, t.AsStatus());
    return e.Filter();
  }
};

Status Refusing(std::initializer_list<std::pair<const char*, const char*>> failures) {
  Tree root;
  for (const auto& [key, message] : failures) {
    Tree* at = &root;
    // Indexing creates the missing nodes, so failures with a common prefix share a branch:
    // "Payload.ConditionOperator" and "Payload.Conditions.0.Type" both hang below one Payload
    // node.
    for (const std::string& part : Split(key, ".")) at = &at->below[part];
    at->message = message;
  }
  return root.AsStatus();
}

// Records one write from start to end. The attribute-to-member pairs go in before the validation
// whose refusals are to be traced back through them. A "*" stands for the same index on both
// sides, so Locations.1.ID leads back to location[1].id.
std::shared_ptr<Rehearsal> Played(const Status& refused) {
  auto r = std::make_shared<Rehearsal>();
  const Context ctx = Rehearsal::Rehearsing(Context::Background(), r);
  Rehearsal::Wrote(ctx, "name", "Name");
  Rehearsal::Wrote(ctx, "location.*.id", "Locations.*.ID");
  Rehearsal::Wrote(ctx, "codes.*", "Codes.*");
  // The request holds a single record where the configuration has a block, so the index appears on
  // the attribute's side alone.
  Rehearsal::Wrote(ctx, "target.0.port", "Target.Port");
  Rehearsal::Document(ctx, "doc", "Payload");
  Rehearsal::Filled(ctx, "Version", "the version the clone gives");
  Rehearsal::Validated(ctx, "UpdateThing", "update thing", refused);
  return r;
}

TEST(Rehearsed, EachRefusalIsAtTheAttributeThatWroteIt) {
  // Eight failures go in and six diagnostics come out: Version was recorded as filled rather than
  // written from an attribute, and Other was not recorded at all.
  const auto r = Played(Refusing({{"Name", "cannot be blank"},
                                  {"Locations.1.ID", "must be no less than 1"},
                                  {"Codes.0", "must be a valid value"},
                                  {"Payload.ConditionOperator", "cannot be blank"},
                                  {"Payload.Conditions.0.Type", "must be a valid value"},
                                  {"Target.Port", "cannot be blank"},
                                  {"Version", "cannot be blank"},
                                  {"Other", "cannot be blank"}}));
  // The document spells its key "TYPE" and has no condition operator, which covers both a member
  // named by the document's own key and one named from the request. The second id is 0, the value
  // that Locations.1.ID refuses.
  const Value planned = Planned(Value::String(""), Value::String(R"({"conditions":[{"TYPE":"x"}]})"),
                                Value::List(Type::Number(), {Value::Int(1), Value::Int(0)}));
  const Diagnostics d = Rehearsed(*r, planned);
  // Must be an ASSERT, since the lines below index up to d[5].
  ASSERT_EQ(d.size(), 6u);
  for (const Diagnostic& x : d) {
    EXPECT_EQ(x.summary, kRefusedByTheClient);
    EXPECT_TRUE(x.by_rule);
  }
  // In key order of the refused members: Codes, Locations, Name, Payload, Target.
  EXPECT_EQ(d[0].attribute->ToString(), "codes");  // a set's element: the set
  EXPECT_EQ(d[1].attribute->ToString(), "location[1].id");
  EXPECT_EQ(
      d[1].detail,
      "location[1].id must be no less than 1: the API client refuses UpdateThing (update thing) with it.");
  EXPECT_EQ(d[2].attribute->ToString(), "name");
  EXPECT_EQ(d[3].attribute->ToString(), "doc");
  // Compares the text before the first colon; what follows it is the part that names the refused
  // call.
  EXPECT_EQ(d[3].detail.substr(0, d[3].detail.find(':')), "doc member \"conditionOperator\" cannot be blank");
  EXPECT_EQ(d[4].detail.substr(0, d[4].detail.find(':')),
            "doc member \"conditions[0].TYPE\" must be a valid value");
  // Within a set's element: at the set, naming the member.
  EXPECT_EQ(d[5].attribute->ToString(), "target");
  EXPECT_EQ(d[5].detail.substr(0, d[5].detail.find(':')), "target.port cannot be blank");
}

// Two records that carry one value (a look-up's and the write's) refuse it once.
TEST(Rehearsed, AValueTwoRecordsRefuseAlikeIsRefusedOnce) {
  // Builds its own record instead of using Played, because three validations have to follow the
  // same write.
  auto r = std::make_shared<Rehearsal>();
  const Context ctx = Rehearsal::Rehearsing(Context::Background(), r);
  Rehearsal::Wrote(ctx, "name", "Name");
  Rehearsal::Validated(ctx, "GetThing", "get thing", Refusing({{"Name", "cannot be blank"}}));
  Rehearsal::Validated(ctx, "UpdateThing", "update thing", Refusing({{"Name", "cannot be blank"}}));
  Rehearsal::Validated(ctx, "UpdateThing", "update thing", Refusing({{"Name", "must be no longer than 3"}}));
  const Diagnostics d = Rehearsed(*r, Planned(Value::String(""), Value::Null(Type::String()),
                                              Value::List(Type::Number(), {})));
  // Of three refusals, the two reading "cannot be blank" merge and the earlier one, from GetThing,
  // is kept. The length refusal has another message, so it stays although it concerns the same
  // attribute.
  ASSERT_EQ(d.size(), 2u);
  EXPECT_NE(d[0].detail.find("refuses GetThing"), std::string::npos);
  EXPECT_NE(d[1].detail.find("must be no longer than 3"), std::string::npos);
}

TEST(Rehearsed, WhatIsNotKnownYetWaits) {
  const auto r = Played(Refusing({{"Name", "cannot be blank"},
                                  {"Locations.0.ID", "must be no less than 1"},
                                  {"Payload.X", "cannot be blank"}}));
  const Type number = Type::Number();
  // Each refusal here falls on an unknown: the name, the id of the first location and the whole
  // document. None can be judged before its value is known, so none is reported.
  const Value planned = Planned(Value::Unknown(Type::String()), Value::Unknown(Type::String()),
                                Value::List(number, {Value::Unknown(number)}));
  EXPECT_TRUE(Rehearsed(*r, planned).empty());
  // With the whole object unknown there is no attribute to read, and the result must still be
  // empty rather than a failure.
  const Value all_unknown = Value::Unknown(Schema());
  EXPECT_TRUE(Rehearsed(*r, all_unknown).empty());
}

TEST(Rehearsed, ANullAttributeIsWhereItsMemberIsRefused) {
  const auto r = Played(Refusing({{"Name", "cannot be blank"}}));
  // Unlike an unknown, a null is a settled value, so the refusal is reported at once.
  const Diagnostics d = Rehearsed(
      *r, Planned(Value::Null(Type::String()), Value::Null(Type::String()), Value::List(Type::Number(), {})));
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].attribute->ToString(), "name");
}

// What the configuration leaves unknown is played as its zero; what it does not write stays as
// the apply gets it.
TEST(Playable, TheConfigurationsUnknownsAreZeroesTheRestAsPlanned) {
  const Type block = Type::Object({{"port", Type::Number()}, {"host", Type::String()}});
  const Type t = Type::Object({{"name", Type::String()},
                               {"id", Type::String()},
                               {"network", block},
                               {"tags", Type::List(Type::String())},
                               {"ports", Type::Set(Type::Number())}});
  const Value config = Value::Object(
      t, {{"name", Value::Unknown(Type::String())},
          {"id", Value::Null(Type::String())},
          {"network", Value::Unknown(block)},
          {"tags", Value::List(Type::String(), {Value::String("a"), Value::Unknown(Type::String())})},
          {"ports", Value::Unknown(Type::Set(Type::Number()))}});
  // The plan differs from the configuration in id alone: null as written, unknown as planned. That
  // difference is how a computed value is told from one the configuration leaves open.
  Value planned = config.WithAttr("id", Value::Unknown(Type::String()));
  const Value played = Playable(planned, config);
  EXPECT_EQ(played.GetAttr("name"), Value::String(""));
  EXPECT_FALSE(played.GetAttr("id").IsKnown());  // computed: unknown at apply too
  // An unknown object becomes a known one with each attribute at its zero, not a null.
  EXPECT_EQ(played.GetAttr("network"),
            Value::Object(block, {{"port", Value::Int(0)}, {"host", Value::String("")}}));
  // A known list keeps its length and its known elements; the unknown one alone is replaced. An
  // unknown set, having no length to keep, becomes empty.
  EXPECT_EQ(played.GetAttr("tags"), Value::List(Type::String(), {Value::String("a"), Value::String("")}));
  EXPECT_EQ(played.GetAttr("ports"), Value::Set(Type::Number(), {}));
  // Still holds unknowns in network, tags and ports. Against a null configuration none of them
  // counts as left open by it, so the value must come back unchanged.
  const Value known = config.WithAttr("name", Value::String("n"));
  EXPECT_EQ(Playable(known.WithAttr("name", Value::String("n")), Value::Null(t)), known);
}

TEST(DocumentPath, UsesTheDocumentsOwnKeysElseTheRecordsKey) {
  // Keys match without regard to letter case, and the document's spelling wins: Rules becomes
  // "rules" while Name stays "Name".
  EXPECT_EQ(DocumentPath(R"({"rules":[{"Name":"a"}]})", "Rules.0.Name"), "rules[0].Name");
  // The index lies past the end of the array, so the rest of the path falls back to the request's
  // key with a small first letter.
  EXPECT_EQ(DocumentPath(R"({"rules":[]})", "Rules.3.Name"), "rules[3].name");
  EXPECT_EQ(DocumentPath("not json", "ConditionOperator"), "conditionOperator");
  EXPECT_EQ(DocumentPath("{}", ""), "");
}

}  // namespace
}  // namespace tivrak::tfplugin::value
