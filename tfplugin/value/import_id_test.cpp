/*
 * Checks import IDs from both sides: the pattern shown for a declaration, and the ID formed from a
 * state. Both tests run a table of declarations through one comparison, so a new rule is covered
 * by adding a row. The states share one object type, which has text, number, flag, nested object
 * and list attributes for the parts to read.
 */
#include "tfplugin/value/import_id.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tfplugin/value/value.h"

namespace tivrak::tfplugin::value {
namespace {

using Part = ImportID::Part;

// Defined ahead of kState, which uses it in its initializer; objects at namespace scope in one
// file are initialized in the order they are defined.
const Type kGroup = Type::Object({{"group_id", Type::String()}});
const Type kState = Type::Object({{"id", Type::String()},
                                  {"config_id", Type::Number()},
                                  {"security_policy_id", Type::String()},
                                  {"enabled", Type::Bool()},
                                  {"access_group", kGroup},
                                  {"origin", Type::List(kGroup)}});

// A case may give only the attributes it is about. Those left out have to count as absent, as the
// cases with an empty state expect.
Value State(std::map<std::string, Value> attrs) { return Value::Object(kState, std::move(attrs)); }

// No state is involved here, so parts may name attributes that kState lacks, such as "domain".
// Counts({3, 1}) is given out of order to show that the order of the argument does not matter.
TEST(ImportIDTest, FormShowsThePartsAndBracketsWhatMayBeLeftOut) {
  const struct {
    ImportID id;
    const char* form;
  } cases[] = {
      {ImportID(), "ID"},
      {ImportID(":", {"config_id", "security_policy_id"}), "CONFIG_ID:SECURITY_POLICY_ID"},
      {ImportID(":", {"config_id", "security_policy_id", "api_endpoint_id"}).Optional(2),
       "CONFIG_ID:SECURITY_POLICY_ID[:API_ENDPOINT_ID]"},
      {ImportID(",", {"domain", "group_id", "contract_id"}).Optional(1), "DOMAIN[,GROUP_ID[,CONTRACT_ID]]"},
      {ImportID(",", {"uid", "group_id", "contract_id"}).Counts({3, 1}), "UID[,GROUP_ID,CONTRACT_ID]"},
      {ImportID(",", {{"id", "PROPERTY_ID"}, "contract_id", "group_id", "version"}).Counts({1, 3, 4}),
       "PROPERTY_ID[,CONTRACT_ID,GROUP_ID[,VERSION]]"},
      {ImportID(",", {{"id", "REPORTING_GROUP_ID"}, "access_group.group_id"}).Optional(1),
       "REPORTING_GROUP_ID[,GROUP_ID]"},
      {ImportID::Formed("DOMAIN_NAME:SCOPE[,DOMAIN_NAME:SCOPE...]", [](const Value&) { return std::nullopt; }),
       "DOMAIN_NAME:SCOPE[,DOMAIN_NAME:SCOPE...]"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.id.Form(), c.form);
}

TEST(ImportIDTest, OfFormsTheIDFromTheStateAndLeavesOutOnlyWhatMayBe) {
  // The group ID can be reached in two ways, through a nested object and through a list of one
  // element, so that one path syntax is tried on both.
  const Value full = State({{"id", Value::String("12345:shop_1")},
                            {"config_id", Value::Int(12345)},
                            {"security_policy_id", Value::String("shop_1")},
                            {"enabled", Value::Bool(false)},
                            {"access_group", Value::Object(kGroup, {{"group_id", Value::String("grp_9")}})},
                            {"origin", Value::List(kGroup, {Value::Object(kGroup, {{"group_id", Value::String("o")}})})}});
  // Its policy is an empty string rather than a null, which has to count as missing too.
  const Value wide = State({{"id", Value::String("12345")},
                            {"config_id", Value::Int(12345)},
                            {"security_policy_id", Value::String("")}});
  // The same two parts with and without the option. On the state with the empty policy only
  // "12345" is collected, so the optional form settles for a count of 1 while the required one,
  // needing 2, gives no ID.
  const ImportID policy_optional = ImportID(":", {"config_id", "security_policy_id"}).Optional(1);
  const ImportID policy_required(":", {"config_id", "security_policy_id"});
  // In the row with three parts and an implied "false", the allowed counts are 1, 2 and 3. The
  // flag is dropped, taking the ID from 3 parts to 2, and the shortening stops there because the
  // policy declares no implied text, which leaves "12345,shop_1".
  const struct {
    ImportID id;
    Value state;
    std::optional<std::string> want;
  } cases[] = {
      {ImportID(), full, "12345:shop_1"},
      {ImportID(), State({}), std::nullopt},
      {policy_optional, full, "12345:shop_1"},
      {policy_optional, wide, "12345"},  // "" is no policy
      {policy_required, wide, std::nullopt},
      {policy_required, Value::Null(kState), std::nullopt},
      {ImportID(",", {"config_id", "enabled", "access_group.group_id", "origin.group_id"}), full,
       "12345,false,grp_9,o"},
      // A group left out together: a contract without its group gives the first part alone.
      {ImportID(",", {"config_id", "access_group.group_id", "security_policy_id"}).Counts({1, 3}),
       State({{"config_id", Value::Int(7)}, {"security_policy_id", Value::String("p")}}),
       "7"},
      // A trailing part that holds what the import takes for it left out goes too.
      {ImportID(",", {"config_id", Part("enabled").Implied("false")}).Optional(1), full, "12345"},
      {ImportID(",", {"config_id", Part("enabled").Implied("true")}).Optional(1), full, "12345,false"},
      {ImportID(",", {"config_id", "security_policy_id", Part("enabled").Implied("false")}).Optional(1), full,
       "12345,shop_1"},
      {ImportID(":", {"config_id", "no_such_attribute"}), full, std::nullopt},
      // The ID as imported, where the state holds it; else from the parts.
      {ImportID(":", {"config_id", "security_policy_id"}).Whole("id"), State({{"id", Value::String("1:p")}}), "1:p"},
      {ImportID(":", {"config_id", "security_policy_id"}).Whole("id"),
       State({{"config_id", Value::Int(2)}, {"security_policy_id", Value::String("q")}}), "2:q"},
      {ImportID::Formed("X", [](const Value& s) { return "made-" + s.GetAttr("id").AsString(); }), full,
       "made-12345:shop_1"},
      {ImportID::Formed("A:B[,A:B...]").Whole("id"), full, "12345:shop_1"},
      {ImportID::Formed("A:B[,A:B...]").Whole("id"), State({}), std::nullopt},
  };
  // The rows have no names, so a failure prints the form and the state to tell which one it was.
  for (const auto& c : cases) EXPECT_EQ(c.id.Of(c.state), c.want) << c.id.Form() << " of " << c.state.DebugString();
}

}  // namespace
}  // namespace tivrak::tfplugin::value
