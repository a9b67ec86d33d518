// The item rules of the list resource that need no API call: checks, expiration dates, the
// conversions between state elements and the API's item records, and item differences.
#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>

#include "apiclient/clientlists/clientlists.h"
#include "base/text.h"
#include "base/time.h"
#include "provider/products/clientlists/clientlists.h"
#include "tfplugin/sdk/schema.h"

namespace tivrak::provider::products::clientlists {

namespace {

namespace cl = apiclient::clientlists;
namespace sdk = tfplugin::sdk;

// Keeps the order of the list, so callers for whom order must not count compare through
// SameStrings or sort the result first.
std::vector<std::string> Strings(const sdk::Val& v) {
  std::vector<std::string> out;
  for (const sdk::Val& e : v.List()) out.push_back(e.String());
  return out;
}

// RFC 3339 with a point or a comma before the fraction.
Result<Time> ParseExpiration(std::string_view date) {
  // The date and time up to whole seconds take 19 characters, as in 2028-09-06T15:58:39, so index
  // 19 is where a fraction's mark stands. The length check comes first because a date alone is
  // shorter. A comma in another place is left for ParseRFC3339 to judge.
  std::string text(date);
  if (text.size() > 19 && text[19] == ',') text[19] = '.';
  return ParseRFC3339(text);
}

// Same strings the same number of times, in any order.
bool SameStrings(std::vector<std::string> a, std::vector<std::string> b) {
  // Both vectors are the function's own copies, so sorting leaves the caller's order alone. {"1",
  // "2", "2"} and {"1", "2"} already differ in length, while {"a", "a", "b"} and {"a", "b", "b"}
  // differ only once sorted.
  if (a.size() != b.size()) return false;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

// Every type but kKeyValuesType counts as a value list, an empty or unknown one too.
bool KeyValues(std::string_view list_type) { return list_type == kKeyValuesType; }

// Gives the string by which ItemsUpdate and VersionChanges match an old item to a new one.
// Elements with an equal identifier fall into one map entry there.
std::string Identifier(const sdk::Val& element, bool key_values) {
  return element[key_values ? "key" : "value"].String();
}

// The standard hash over an item's identifying field, description, expiration date, tags and,
// for a header item, values: the other kind's fields never move an element.
const sdk::HashFunc& ItemHash(bool key_values) {
  auto over = [](std::string identifier, bool with_values) {
    sdk::SchemaMap fields = {{identifier, sdk::String().Optional()},
                             {"description", sdk::String().Optional()},
                             {"expiration_date", sdk::String().Optional()},
                             {"tags", sdk::SetOf(sdk::String()).Optional()}};
    if (with_values) fields.emplace("values", sdk::SetOf(sdk::String()).Optional());
    return sdk::SetOf(sdk::Block(std::move(fields))).SetHash();
  };
  // Both hashes are built on the first call and kept, so the returned reference stays valid
  // afterwards.
  static const sdk::HashFunc kValue = over("value", false), kKeyValues = over("key", true);
  return key_values ? kKeyValues : kValue;
}

}  // namespace

// Collects the problems of all items instead of stopping at the first, and joins them with line
// breaks in item order. With `only` set, just the checks of that clause run; without it, all of
// them do.
Status ValidateItems(std::string_view list_type, const std::vector<sdk::Val>& items,
                     std::optional<ItemClause> only) {
  const bool key_values = KeyValues(list_type);
  const auto checks = [&](ItemClause c) { return !only || *only == c; };
  std::vector<std::string> problems;
  for (const sdk::Val& e : items) {
    // An empty string counts as not set, so a header item with key "" is reported as missing its
    // key.
    const bool has_value = !e["value"].String().empty(), has_key = !e["key"].String().empty();
    const bool has_values = e["values"].Len() > 0;
    // The clause must fit the list type as well: with `only` set to kValue, a header list runs
    // neither branch and passes.
    if (key_values && checks(ItemClause::kKeyValues)) {
      if (!has_key) problems.push_back("invalid item: missing required field 'key'");
      if (!has_values) problems.push_back("invalid item: missing required field 'values'");
      if (has_value) problems.push_back("invalid item: unsupported field 'value'");
    } else if (!key_values && checks(ItemClause::kValue)) {
      if (!has_value) problems.push_back("invalid item: missing required field 'value'");
      if (has_key) problems.push_back("invalid item: unsupported field 'key'");
      if (has_values) problems.push_back("invalid item: unsupported field 'values'");
    }
    const std::string date = e["expiration_date"].String();
    // Leaving the date out is allowed. The field checks above have already run here, so skipping
    // the rest of the loop body drops the date checks alone.
    if (date.empty() || !checks(ItemClause::kExpiration)) continue;
    Result<Time> t = ParseExpiration(date);
    if (!t.ok()) {
      problems.push_back(fmt::format(
          "invalid item: field 'expiration_date' must be in ISO 8601 date-time format (e.g., "
          "'2028-09-06T15:58:39.225Z' or '2028-09-06T15:58:39.225+00:00'); got '{}'",
          date));
    } else if (t->Nanosecond() % 1'000'000 != 0) {
      // A fraction of .2251 is 225,100,000 ns and leaves 100,000 over whole milliseconds, so it is
      // refused. Written as .225000 it leaves 0 and passes, since the instant counts and not the
      // number of digits.
      problems.push_back(fmt::format(
          "invalid item: field 'expiration_date' must not be more precise than milliseconds (e.g., "
          "'2028-09-06T15:58:39.225Z'); got '{}'",
          date));
    }
  }
  if (problems.empty()) return Ok();
  return Error::New(Join(problems, "\n"));
}

// Puts into words the rule that ValidateItems checks for the same clause; a change to one calls
// for a change to the other.
std::string ItemSentence(ItemClause clause) {
  switch (clause) {
    case ItemClause::kKeyValues:
      return fmt::format("In a `{}` list each item sets `key` and `values` and leaves out `value`.",
                         kKeyValuesType);
    case ItemClause::kValue:
      return fmt::format(
          "In a list of another type than `{}` each item sets `value` and leaves out `key` and "
          "`values`.",
          kKeyValuesType);
    case ItemClause::kExpiration:
      return "An item's `expiration_date` is an ISO 8601 date-time no more precise than milliseconds.";
  }
  // Reached only by a value that none of the cases names.
  return "";
}

// States the rule that UniqueItems checks.
std::string UniqueItemsSentence() {
  return fmt::format("No two items share their `key` in a `{}` list, or their `value` in another.",
                     kKeyValuesType);
}

// Stops at the first repeated identifier and names it as written. `same_as` maps a written
// identifier to the form it is compared in: with {"A": "a"}, the items "A" and "a" are duplicates.
// Two items with an empty identifier are duplicates as well.
Status UniqueItems(std::string_view list_type, const std::vector<sdk::Val>& items,
                   const std::map<std::string, std::string>& same_as) {
  const std::string field = KeyValues(list_type) ? "key" : "value";
  std::set<std::string> seen;
  for (const sdk::Val& e : items) {
    const std::string written = e[field].String();
    std::string compared = written;
    // An empty mapped form is passed over; otherwise all identifiers mapped to "" would count as
    // duplicates of each other.
    if (auto it = same_as.find(written); it != same_as.end() && !it->second.empty()) compared = it->second;
    if (!seen.insert(compared).second) {
      return Error::New(
          fmt::format("'Items' collection contains duplicate values for '{}' field. Duplicate value: {}", field, written));
    }
  }
  return Ok();
}

// Gives one spelling per instant, in UTC with three decimals, so dates can be compared as strings.
// Text that does not parse comes back unchanged, which also keeps "" as "". Digits past the
// milliseconds are cut and not rounded: .2259 becomes .225.
std::string NormalizeExpirationDate(std::string_view date) {
  Result<Time> t = ParseExpiration(date);
  if (!t.ok()) return std::string(date);
  // The shift to UTC comes before the split into fields, as the text below ends in a fixed +00:00:
  // 16:58:39+01:00 has to become 15:58:39.
  const Time::Civil c = t->UTC().Fields();
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}+00:00", c.year, c.month, c.day, c.hour, c.minute,
                     c.second, t->Nanosecond() / 1'000'000);
}

// Hashes a copy with its date normalized, so two spellings of one instant hash the same.
int ItemsHash(const sdk::Val& element) {
  std::map<std::string, sdk::Val> copy = element.Map();
  // A missing or null date is left as it is, and the map entry is replaced only when it holds a
  // string.
  if (auto it = copy.find("expiration_date"); it != copy.end() && it->second.kind() == sdk::Val::Kind::kString) {
    it->second = NormalizeExpirationDate(it->second.String());
  }
  // No list type is at hand here, so a non-empty key decides that the element is a header item. If
  // it has a `value` too, that does not count in the hash.
  const sdk::Val key = element["key"];
  return ItemHash(key.kind() == sdk::Val::Kind::kString && !key.String().empty())(sdk::Val(copy));
}

// Fills the identifying fields of the list's own kind only. The date goes out as the element
// writes it, without normalizing.
cl::ListItemPayload ItemPayload(const sdk::Val& element, std::string_view list_type) {
  cl::ListItemPayload p;
  if (KeyValues(list_type)) {
    p.Key = element["key"].String();
    p.Values = json::List<std::string>(Strings(element["values"]));
  } else {
    p.Value = element["value"].String();
  }
  // An element without tags sends an empty list, not null.
  p.Tags = json::List<std::string>(Strings(element["tags"]));
  p.Description = element["description"].String();
  p.ExpirationDate = element["expiration_date"].String();
  return p;
}

sdk::Val ItemElement(const cl::ListItemContent& item, std::string_view list_type) {
  // What the item leaves empty is null, as a create of an item that leaves it out stores it; a
  // read over a stored item keeps the empty form that item stored.
  const auto text = [](const std::string& s) { return s.empty() ? sdk::Val() : sdk::Val(s); };
  // A missing date passes through NormalizeExpirationDate as "" and so ends up null like the other
  // empty fields.
  std::map<std::string, sdk::Val> e = {
      {"description", text(item.Description)},
      {"expiration_date", text(NormalizeExpirationDate(item.ExpirationDate))},
      {"tags", item.Tags.empty() ? sdk::Val()
                                 : sdk::Val(std::vector<std::string>(item.Tags.begin(), item.Tags.end()))},
  };
  // Only the fields of the list's kind enter the map, and they skip the empty-to-null step: an
  // empty key stays an empty string.
  if (KeyValues(list_type)) {
    e["key"] = item.Key;
    e["values"] = sdk::Val(std::vector<std::string>(item.Values.begin(), item.Values.end()));
  } else {
    e["value"] = item.Value;
  }
  return sdk::Val(std::move(e));
}

// Turns the difference between stored and configured items into three lists: configured but not
// stored is appended, stored but different is updated, stored but not configured is deleted. Both
// sides are maps by identifier, so each list comes out in identifier order, not in the order
// written.
cl::UpdateClientListItemsRequest ItemsUpdate(const cl::GetClientListResponse& current,
                                             const std::vector<sdk::Val>& configured, std::string_view list_type) {
  const bool key_values = KeyValues(list_type);
  std::map<std::string, cl::ListItemPayload> desired;
  // Of several elements with one identifier the last wins silently, so uniqueness has to be
  // checked beforehand with UniqueItems.
  for (const sdk::Val& e : configured) desired[Identifier(e, key_values)] = ItemPayload(e, list_type);
  std::map<std::string, const cl::ListItemContent*> present;
  // The map points into `current.Items`, which must stay unchanged while the map is in use.
  for (const cl::ListItemContent& item : current.Items) present[key_values ? item.Key : item.Value] = &item;

  cl::UpdateClientListItemsRequest req;
  req.ListID = current.ListID;
  // Set to empty lists explicitly so that a request without differences marshals as [] three times
  // and not as null.
  req.Append = json::List<cl::ListItemPayload>::Empty();
  req.Update = json::List<cl::ListItemPayload>::Empty();
  req.Delete = json::List<cl::ListItemPayload>::Empty();
  for (const auto& [id, payload] : desired) {
    auto it = present.find(id);
    if (it == present.end()) {
      req.Append.push_back(payload);
      continue;
    }
    const cl::ListItemContent& item = *it->second;
    const std::vector<std::string> values(item.Values.begin(), item.Values.end()), tags(item.Tags.begin(), item.Tags.end());
    // Dates compare as instants, and tags and values in any order, so a different spelling of the
    // same content sends no update.
    const bool changed = (key_values ? payload.Key != item.Key || !SameStrings(payload.Values, values)
                                     : payload.Value != item.Value) ||
                         payload.Description != item.Description ||
                         NormalizeExpirationDate(payload.ExpirationDate) != NormalizeExpirationDate(item.ExpirationDate) ||
                         !SameStrings(payload.Tags, tags);
    // The whole payload is sent, including the fields that did not change.
    if (changed) req.Update.push_back(payload);
  }
  for (const auto& [id, item] : present) {
    if (desired.count(id)) continue;
    // A deletion carries just the identifier; its other fields keep their defaults.
    cl::ListItemPayload gone;
    (key_values ? gone.Key : gone.Value) = id;
    req.Delete.push_back(std::move(gone));
  }
  return req;
}

// Compares identifiers, dates and, in a header list, values. Descriptions and tags do not count,
// though ItemsUpdate does send changes to them.
bool VersionChanges(const std::vector<sdk::Val>& old_items, const std::vector<sdk::Val>& new_items,
                    std::string_view list_type) {
  // The counts must be compared first, since the loop below walks only the new items. With equal
  // counts and distinct identifiers, a removed item shows up as an unknown new one: {a, b} to {a,
  // c} is caught at c.
  if (old_items.size() != new_items.size()) return true;
  const bool key_values = KeyValues(list_type);
  auto signatures = [key_values](const std::vector<sdk::Val>& items) {
    std::map<std::string, std::string> out;
    for (const sdk::Val& e : items) {
      std::string sig = NormalizeExpirationDate(e["expiration_date"].String());
      // Values are sorted before joining, so {"2", "1"} and {"1", "2"} without a date both give
      // "|1,2".
      if (key_values) {
        std::vector<std::string> values = Strings(e["values"]);
        std::sort(values.begin(), values.end());
        sig = fmt::format("{}|{}", sig, Join(values, ","));
      }
      out[Identifier(e, key_values)] = std::move(sig);
    }
    return out;
  };
  const auto before = signatures(old_items);
  for (const auto& [id, sig] : signatures(new_items)) {
    auto it = before.find(id);
    if (it == before.end() || it->second != sig) return true;
  }
  return false;
}

}  // namespace tivrak::provider::products::clientlists
