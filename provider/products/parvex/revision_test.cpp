/*
 * Pins the text that is hashed, then checks which edits of a record change its revision and which
 * do not. Most cases start from Example() and compare two results of CalculateRevision. The last
 * one builds a configuration model and checks that RevisionOf gives for it what CalculateRevision
 * gives for the matching record.
 */
#include "provider/products/parvex/revision.h"

#include <gtest/gtest.h>

#include "base/crypto.h"
#include "provider/products/parvex/configuration.h"

namespace tivrak::provider::products::parvex {
namespace {

namespace api = apiclient::parvex;

// Properties and locations stand out of their sorted order on purpose: "200" before "100", and
// traffic type 7 before 3. A revision that skipped the sorting would fail the test of the exact
// text.
api::Configuration Example() {
  api::Configuration c;
  c.Comments = "edge tier";
  c.PropertyIDs = std::vector<std::string>{"200", "100"};
  c.RetainIdleObjects = true;
  c.CapacityAlertsThreshold = 75;
  c.Locations = std::vector<api::ConfigLocationResp>{{"west", 7, {10, "TB"}, "m7"}, {"east", 3, {5, "GB"}, "m3"}};
  return c;
}

TEST(RevisionTest, TheExampleWithItsSeparators) {
  // The literal is cut after the separators because a hex escape takes in every hex digit that
  // follows: "\x1feast" would read the "ea" as part of the escape. The two separators in a row
  // enclose the empty list of addresses.
  const std::string text = "edge tier\x1f" "100:200\x1f" "true\x1f" "75\x1f\x1f" "east\x1f" "5\x1f" "GB\x1f" "west\x1f"
                           "10\x1f" "TB";
  EXPECT_EQ(CalculateRevision(Example()), Sha256Hex(text).substr(0, 20));
}

TEST(RevisionTest, WhatChangesItAndWhatDoesNot) {
  const std::string base = CalculateRevision(Example());
  struct Row {
    std::string name;
    void (*change)(api::Configuration&);
    bool changes;
  };
  // In the traffic type row, west goes from 7 to 8 and still sorts after east with 3, so the text
  // stays the same. A new number that moved west before east would change the revision.
  const std::vector<Row> rows = {
      {"property order", [](api::Configuration& c) { std::swap(c.PropertyIDs[0], c.PropertyIDs[1]); }, false},
      {"location order", [](api::Configuration& c) { std::swap(c.Locations[0], c.Locations[1]); }, false},
      {"traffic type only, same order", [](api::Configuration& c) { c.Locations[0].TrafficTypeID = 8; }, false},
      {"map name, name, contract, status",
       [](api::Configuration& c) {
         // CalculateRevision reads none of these four fields.
         c.Locations[0].MapName = "other";
         c.ConfigName = "n";
         c.ContractID = "C-9";
         c.Status = "ACTIVE";
       },
       false},
      {"a capacity", [](api::Configuration& c) { c.Locations[0].Capacity.Value = 11; }, true},
      {"a unit", [](api::Configuration& c) { c.Locations[1].Capacity.Unit = "TB"; }, true},
      {"comments", [](api::Configuration& c) { c.Comments = "edge"; }, true},
      {"retention", [](api::Configuration& c) { c.RetainIdleObjects = false; }, true},
      {"threshold 0 against none", [](api::Configuration& c) { c.CapacityAlertsThreshold = 0; }, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Each row starts from a fresh example, so its change is measured against the base alone and
    // not on top of earlier rows.
    api::Configuration c = Example();
    r.change(c);
    EXPECT_EQ(CalculateRevision(c) != base, r.changes);
  }
}

// Threshold 7 with "5ops" and threshold 75 with "ops" once hashed one text; the addresses count
// in any order.
TEST(RevisionTest, NeighbouringPartsNoLongerRunTogetherAndAddressesHaveNoOrder) {
  api::Configuration a = Example(), b = Example();
  a.CapacityAlertsThreshold = 7;
  a.NotificationEmails = std::vector<std::string>{"5ops"};
  b.CapacityAlertsThreshold = 75;
  b.NotificationEmails = std::vector<std::string>{"ops"};
  // Joined without a separator, both pairs would read "75ops"; with it they are "7", "5ops" and
  // "75", "ops".
  EXPECT_NE(CalculateRevision(a), CalculateRevision(b));

  api::Configuration x = Example(), y = Example();
  x.NotificationEmails = std::vector<std::string>{"a@example.com", "b@example.com"};
  y.NotificationEmails = std::vector<std::string>{"b@example.com", "a@example.com"};
  EXPECT_EQ(CalculateRevision(x), CalculateRevision(y));
}

TEST(RevisionTest, TwentyHexCharactersForAnEmptyRecord) {
  // The hashed text is not empty even here: the four parts before the locations each add their
  // separator, and retention adds its word.
  const std::string r = CalculateRevision({});
  EXPECT_EQ(r.size(), 20u);
  EXPECT_EQ(r.find_first_not_of("0123456789abcdef"), std::string::npos);
}

// The plan's side: the model as written (prefixes, set order) against the record the platform
// answers with; they must agree, or every apply would plan a re-activation.
TEST(RevisionTest, TheModelsRevisionIsTheRecordsAsThePlatformEchoesIt) {
  namespace fw = tfplugin::framework;
  namespace value = tfplugin::value;
  const auto texts = [](std::vector<std::string> v) {
    std::vector<value::Value> out;
    for (auto& t : v) out.push_back(value::Value::String(t));
    return fw::Set::Known(value::Type::String(), std::move(out));
  };
  // Differs from the record in form only: one property has its prefix, the addresses are reversed
  // and east comes before west. The traffic types must match as well, since they set the order of
  // the locations.
  ConfigurationModel m;
  m.comments = fw::String::Known("edge tier");
  m.property_ids = texts({"prp_200", "100"});
  m.retain_idle_objects = fw::Bool::Known(true);
  m.capacity_alerts_threshold = fw::Int64::Known(75);
  m.notification_emails = texts({"b@example.com", "a@example.com"});
  m.location = std::vector<LocationModel>{
      {fw::String::Known("east"), fw::Int64::Known(3), CapacityModel{fw::Int64::Known(5), fw::String::Known("GB")}},
      {fw::String::Known("west"), fw::Int64::Known(7), CapacityModel{fw::Int64::Known(10), fw::String::Known("TB")}}};
  api::Configuration answer = Example();
  answer.NotificationEmails = std::vector<std::string>{"a@example.com", "b@example.com"};
  EXPECT_EQ(RevisionOf(m), CalculateRevision(answer));
  EXPECT_FALSE(HasUnknown(m));
  // One unknown value deep inside a location is enough to make the whole model count as unknown.
  m.location->at(0).capacity->value = fw::Int64::Unknown();
  EXPECT_TRUE(HasUnknown(m)) << "a revision is planned only from known values";
}

}  // namespace
}  // namespace tivrak::provider::products::parvex
