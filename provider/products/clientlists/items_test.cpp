/*
 * Checks the item rules on elements built by hand, without calling an API. `Item` builds
 * configured elements and `ApiItem` stored ones, and the tests feed them to validation, date
 * normalizing, hashing, the update request and the version check. Several tests rest on the same
 * idea: another spelling of a date, or another order of tags or values, is no difference. Expected
 * messages and JSON are written out in full in most places, so a change of wording in the code
 * needs the same change here.
 */
#include <gtest/gtest.h>

#include "apiclient/clientlists/clientlists.h"
#include "provider/products/clientlists/clientlists.h"

namespace tivrak::provider::products::clientlists {
namespace {

namespace cl = apiclient::clientlists;
namespace sdk = tfplugin::sdk;
using Strings = std::vector<std::string>;

// Adds the fields a case leaves out as empty strings and empty lists. `emplace` does not replace
// an existing entry, so what the case sets stays.
sdk::Val Item(std::map<std::string, sdk::Val> fields) {
  for (const char* text : {"value", "key", "description", "expiration_date"}) fields.emplace(text, "");
  for (const char* list : {"values", "tags"}) fields.emplace(list, sdk::Val(Strings{}));
  return sdk::Val(std::move(fields));
}

// Covers both kinds of list, each with every field rule broken at once, and then the spellings of
// a date.
TEST(Items, Validation) {
  struct Case {
    std::string name, type;
    sdk::Val item;
    std::string want;  // empty: valid
  };
  // Each case passes one item with no `only` clause, so field and date checks both apply. A value
  // item with a key but no value yields three lines at once, because checking goes on after the
  // first problem.
  for (const Case& c : std::vector<Case>{
           {"value item", "IP", Item({{"value", "1.2.3.4"}}), ""},
           {"every broken value rule", "IP", Item({{"key", "k"}, {"values", sdk::Val(Strings{"a", "b"})}}),
            "invalid item: missing required field 'value'\ninvalid item: unsupported field 'key'\n"
            "invalid item: unsupported field 'values'"},
           {"a key is refused in a value list", "GEO", Item({{"value", "US"}, {"key", "k"}}),
            "invalid item: unsupported field 'key'"},
           {"header item", "REQUEST_HEADER_NAME_VALUE", Item({{"key", "X-A"}, {"values", sdk::Val(Strings{"1"})}}), ""},
           {"header item with only a value", "REQUEST_HEADER_NAME_VALUE", Item({{"value", "v"}}),
            "invalid item: missing required field 'key'\ninvalid item: missing required field 'values'\n"
            "invalid item: unsupported field 'value'"},
           {"an unknown type is a value list", "", Item({{"value", "x"}}), ""},
           {"dates in both zone forms", "IP", Item({{"value", "a"}, {"expiration_date", "2028-09-06T15:58:39.225000+00:00"}}),
            ""},
           {"a comma before the fraction", "IP", Item({{"value", "a"}, {"expiration_date", "2028-09-06T15:58:39,225Z"}}), ""},
           {"too precise", "IP", Item({{"value", "a"}, {"expiration_date", "2028-09-06T15:58:39.2251Z"}}),
            "invalid item: field 'expiration_date' must not be more precise than milliseconds (e.g., "
            "'2028-09-06T15:58:39.225Z'); got '2028-09-06T15:58:39.2251Z'"},
           {"a date alone", "IP", Item({{"value", "a"}, {"expiration_date", "2028-09-06"}}),
            "invalid item: field 'expiration_date' must be in ISO 8601 date-time format (e.g., "
            "'2028-09-06T15:58:39.225Z' or '2028-09-06T15:58:39.225+00:00'); got '2028-09-06'"},
           {"a space for the T", "IP", Item({{"value", "a"}, {"expiration_date", "2028-09-06 15:58:39Z"}}),
            "must be in ISO 8601 date-time format"},
       }) {
    // The status message is part of each failure text below, so a failing case shows both its name
    // and what was reported.
    Status st = ValidateItems(c.type, {c.item});
    if (c.want.empty()) {
      EXPECT_TRUE(st.ok()) << c.name << ": " << st.error();
    } else {
      ASSERT_FALSE(st.ok()) << c.name;
      // Looks for a part of the message, so a case may give only the piece that matters, as the
      // one with a space for the T does.
      EXPECT_NE(st.error().Message().find(c.want), std::string::npos) << c.name << ": " << st.error();
    }
  }
  // Every element is checked: the messages of both come one after the other.
  Status both = ValidateItems("IP", {Item({}), Item({{"value", "ok"}, {"key", "k"}})});
  ASSERT_FALSE(both.ok());
  // The first element lacks a value and the second has a key it may not have, so the messages
  // follow the order of the elements.
  EXPECT_EQ(both.error().Message(),
            "invalid item: missing required field 'value'\ninvalid item: unsupported field 'key'");
}

// Besides zones, the cases fix three rules: missing decimals are filled with zeros, digits past
// milliseconds are cut (.2259 gives .225), and text that is no date is returned as it came.
TEST(Items, ExpirationDatesHaveOneForm) {
  for (const auto& [in, out] : std::vector<std::pair<std::string, std::string>>{
           {"2028-09-06T15:58:39.225Z", "2028-09-06T15:58:39.225+00:00"},
           {"2028-09-06T16:58:39.225+01:00", "2028-09-06T15:58:39.225+00:00"},
           {"2028-09-06T15:58:39Z", "2028-09-06T15:58:39.000+00:00"},
           {"2028-09-06T15:58:39.2Z", "2028-09-06T15:58:39.200+00:00"},
           {"2028-09-06T15:58:39.2259Z", "2028-09-06T15:58:39.225+00:00"},
           {"2028-09-06T00:30:00-01:00", "2028-09-06T01:30:00.000+00:00"},
           {"not a date", "not a date"},
           {"", ""},
       }) {
    EXPECT_EQ(NormalizeExpirationDate(in), out) << in;
  }
}

// Equal hashes matter as much as different ones here: the first keep a rewritten date from looking
// like another element, the second keep real changes visible.
TEST(Items, TheHashIgnoresTheFormOfADateAndFieldsOfTheOtherKind) {
  const sdk::Val z = Item({{"value", "a"}, {"expiration_date", "2028-09-06T15:58:39.225Z"}});
  const sdk::Val offset = Item({{"value", "a"}, {"expiration_date", "2028-09-06T16:58:39.225+01:00"}});
  // 16:58:39.225 at +01:00 is the same instant as 15:58:39.225Z.
  EXPECT_EQ(ItemsHash(z), ItemsHash(offset));
  // One millisecond is the smallest step that survives normalizing, and it must still change the
  // hash.
  EXPECT_NE(ItemsHash(z), ItemsHash(Item({{"value", "a"}, {"expiration_date", "2028-09-06T15:58:39.226Z"}})));
  EXPECT_NE(ItemsHash(z), ItemsHash(Item({{"value", "b"}})));
  const sdk::Val header = Item({{"key", "X"}, {"values", sdk::Val(Strings{"1"})}});
  EXPECT_EQ(ItemsHash(header), ItemsHash(Item({{"key", "X"}, {"values", sdk::Val(Strings{"1"})}, {"value", "v"}})))
      << "a header item's hash leaves out the value";
  // The values of a header item count in its hash, unlike the extra `value` above.
  EXPECT_NE(ItemsHash(header), ItemsHash(Item({{"key", "X"}, {"values", sdk::Val(Strings{"2"})}})));
}

// Builds a stored item of a value list; a header item needs Key and Values, which the header test
// sets itself.
cl::ListItemContent ApiItem(std::string value, std::string description, Strings tags, std::string date = "") {
  cl::ListItemContent i;
  i.Value = std::move(value);
  i.Description = std::move(description);
  i.Tags = json::List<std::string>(std::move(tags));
  i.ExpirationDate = std::move(date);
  return i;
}

// Walks through each outcome for an item: unchanged, updated, deleted and appended.
TEST(Items, UpdatesSendOnlyTheDifferences) {
  cl::GetClientListResponse current;
  current.ListID = "L";
  current.Items = {ApiItem("1.1.1.1", "same", {"a", "b"}, "2028-09-06T15:58:39Z"), ApiItem("2.2.2.2", "old", {}),
                   ApiItem("3.3.3.3", "", {"x"}), ApiItem("4.4.4.4", "gone", {})};
  const std::vector<sdk::Val> configured = {
      Item({{"value", "1.1.1.1"}, {"description", "same"}, {"tags", sdk::Val(Strings{"b", "a"})},
            {"expiration_date", "2028-09-06T16:58:39.000+01:00"}}),
      Item({{"value", "2.2.2.2"}, {"description", "new"}}),
      Item({{"value", "3.3.3.3"}, {"tags", sdk::Val(Strings{"x", "y"})}}),
      Item({{"value", "5.5.5.5"}}),
  };
  cl::UpdateClientListItemsRequest req = ItemsUpdate(current, configured, "IP");
  EXPECT_EQ(req.ListID, "L");
  // The size is asserted, not just expected, so that the test stops before it indexes into an
  // empty list.
  ASSERT_EQ(req.Append.size(), 1u);
  EXPECT_EQ(req.Append[0].Value, "5.5.5.5");
  EXPECT_EQ(*json::Marshal(req.Append[0]), R"({"value":"5.5.5.5","tags":[],"description":"","expirationDate":""})")
      << "tags are sent as a list";
  ASSERT_EQ(req.Update.size(), 2u) << "same tags in another order and the same instant are no change";
  // Updates come in the order of their identifiers, which is why the positions can be checked.
  EXPECT_EQ(req.Update[0].Value, "2.2.2.2");
  EXPECT_EQ(req.Update[0].Description, "new");
  EXPECT_EQ(req.Update[1].Value, "3.3.3.3");
  ASSERT_EQ(req.Delete.size(), 1u);
  // Tags are null here but [] in the append above: a deletion is built from the identifier alone,
  // while an append goes through ItemPayload.
  EXPECT_EQ(*json::Marshal(req.Delete[0]), R"({"value":"4.4.4.4","tags":null,"description":"","expirationDate":""})");

  // With nothing configured, all four stored items are deleted.
  cl::UpdateClientListItemsRequest none = ItemsUpdate(current, {}, "IP");
  EXPECT_EQ(none.Delete.size(), 4u);
  current.Items.clear();
  none = ItemsUpdate(current, {}, "IP");
  // Marshals just the part of the request that holds the three lists, so the list ID is not in the
  // expected text. The lists must print as [] even when nothing differs.
  EXPECT_EQ(*json::Marshal(static_cast<const cl::UpdateClientListItems&>(none)),
            R"({"append":[],"update":[],"delete":[]})");
}

// A header item is matched by its key, and a change of its values is an update and not a delete
// with an append.
TEST(Items, HeaderItemsAreKeyedAndCompareTheirValues) {
  cl::GetClientListResponse current;
  cl::ListItemContent h;
  h.Key = "X-A";
  h.Values = json::List<std::string>(Strings{"1", "2"});
  current.Items = {h};
  // Configures the stored key with other values, so that the values are the one thing that varies
  // between the checks.
  auto update = [&](Strings values) {
    return ItemsUpdate(current, {Item({{"key", "X-A"}, {"values", sdk::Val(values)}})}, kKeyValuesType);
  };
  EXPECT_TRUE(update({"2", "1"}).Update.empty());
  ASSERT_EQ(update({"1", "3"}).Update.size(), 1u);
  EXPECT_EQ(update({"1", "3"}).Update[0].Key, "X-A");
  // The stored item has two values and this one three, so a comparison as sets would wrongly find
  // them equal.
  EXPECT_EQ(update({"1", "2", "2"}).Update.size(), 1u) << "duplicates count";
}

// Complements the update test: a changed description or tag is sent as an update but makes no new
// version.
TEST(Items, WhatMakesANewVersion) {
  // The base has one dated item, so each case can change one side of it: its date, its value or
  // the count.
  const std::vector<sdk::Val> base = {Item({{"value", "a"}, {"description", "d"}, {"expiration_date", "2028-09-06T15:58:39Z"}})};
  struct Case {
    std::string name;
    std::vector<sdk::Val> after;
    bool changes;
  };
  for (const Case& c : std::vector<Case>{
           {"description and tags", {Item({{"value", "a"}, {"description", "e"}, {"tags", sdk::Val(Strings{"t"})},
                                           {"expiration_date", "2028-09-06T15:58:39Z"}})}, false},
           {"the same instant written otherwise", {Item({{"value", "a"}, {"expiration_date", "2028-09-06T17:58:39+02:00"}})},
            false},
           {"another instant", {Item({{"value", "a"}, {"expiration_date", "2028-09-06T15:58:40Z"}})}, true},
           {"another value", {Item({{"value", "b"}, {"expiration_date", "2028-09-06T15:58:39Z"}})}, true},
           {"one more item", {base[0], Item({{"value", "c"}})}, true},
       }) {
    // The base is the old side and the case the new one. "one more item" is decided by the count
    // alone, before identifiers are compared.
    EXPECT_EQ(VersionChanges(base, c.after, "IP"), c.changes) << c.name;
  }
  const std::vector<sdk::Val> header = {Item({{"key", "X"}, {"values", sdk::Val(Strings{"1", "2"})}})};
  // Order is ignored because the values are sorted first; the next check drops "2", which turns
  // the compared text from "|1,2" into "|1".
  EXPECT_FALSE(VersionChanges(header, {Item({{"key", "X"}, {"values", sdk::Val(Strings{"2", "1"})}})}, kKeyValuesType));
  EXPECT_TRUE(VersionChanges(header, {Item({{"key", "X"}, {"values", sdk::Val(Strings{"1"})}})}, kKeyValuesType));
}

}  // namespace
}  // namespace tivrak::provider::products::clientlists
