// Conversions between the stream resource's attributes and the client records, the scope rules of
// each log type, the order kept for answered lists, the latency profile, and the values kept from
// state or configuration where the API answers none.
#include <fmt/format.h>

#include <algorithm>

#include "base/text.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/log/log.h"
#include "provider/products/larkflow/stream.h"

namespace tivrak::provider::products::larkflow {

namespace {

namespace tf = common::tf;
using Kind = sdk::Val::Kind;

// The elements of a list or a set value; none for anything else.
std::vector<sdk::Val> ElementsOf(const sdk::Val& v) {
  if (v.kind() == Kind::kList || v.kind() == Kind::kSet) return v.List();
  return {};
}

// Anything that isn't a list or a set, a nil value included, counts as zero, so the scope rules
// treat an attribute that was left out like an empty list.
size_t CountOf(const sdk::Val& v) {
  return v.kind() == Kind::kList || v.kind() == Kind::kSet ? v.Len() : 0;
}

bool IsInt(const sdk::Val& v) { return v.kind() == Kind::kInt || v.kind() == Kind::kInt64; }

std::string Trimmed(std::string_view s) { return std::string(TrimSpace(s)); }

// Takes off one leading prefix at most and matches case exactly: "grp_12" gives "12" and "12"
// stays "12". A text shorter than the prefix can't match, because substr stops at its end.
std::string StripPrefix(std::string_view s, std::string_view prefix) {
  if (s.substr(0, prefix.size()) == prefix) s.remove_prefix(prefix.size());
  return std::string(s);
}

// The question is put to the whole configuration, not to one attribute. A single unknown value
// anywhere in it therefore switches off every fallback that goes through RawConfigValue.
bool RawConfigAvailable(const sdk::Reader& d) {
  const tfplugin::value::Value raw = d.GetRawConfig();
  return !raw.IsNull() && raw.IsWhollyKnown();
}

std::pair<sdk::Val, bool> RawConfigValue(const sdk::Reader& d, std::string_view name) {
  if (!RawConfigAvailable(d)) return {sdk::Val(), false};
  return tf::NewRawConfig(d).GetOk(name);
}

// An attribute that is missing, unavailable or not a string comes back as empty text, so callers
// need only one emptiness check.
std::string RawConfigStringAttr(const sdk::Reader& d, std::string_view name) {
  auto [v, found] = RawConfigValue(d, name);
  return found && v.kind() == Kind::kString ? Trimmed(v.String()) : std::string();
}

// A held value wins unless it is blank. Only then is the raw configuration asked, and the result
// may still be empty.
std::string StringAttrFromStateOrConfig(const sdk::Reader& d, std::string_view name) {
  auto [v, set] = d.GetOk(name);
  if (set && v.kind() == Kind::kString && !TrimSpace(v.String()).empty()) return Trimmed(v.String());
  auto [raw, found] = RawConfigValue(d, name);
  return found && raw.kind() == Kind::kString ? Trimmed(raw.String()) : std::string();
}

// Gives the bare decimal form of a positive group, or empty text for blank, zero, negative or
// unparsable input: "grp_123" becomes "123", "grp_0" becomes "". With a leading space, " grp_5"
// keeps its prefix in the first strip, and ParseGroupIDString takes it off after the trim, giving
// "5".
std::string NormalizedGroupIDString(std::string_view text) {
  const std::string t = Trimmed(StripPrefix(text, "grp_"));
  if (t.empty() || t == "0") return "";
  Result<int64_t> n = ParseGroupIDString(t);
  return n.ok() && *n > 0 ? std::to_string(*n) : std::string();
}

// The delivery block's `name` as configured: (text, found).
std::pair<std::string, bool> ConfiguredUploadFilePart(const sdk::Reader& d, std::string_view name) {
  // A name that is there but holds no string is reported as found with empty text.
  // ResolveUploadFilePart tests for blank as well as for found, so it then goes on to its default.
  auto from_element = [&](const sdk::Val& e) -> std::pair<std::string, bool> {
    if (e.kind() != Kind::kMap) return {"", false};
    const sdk::Val& v = e[name];
    return {v.kind() == Kind::kString ? v.String() : std::string(), true};
  };
  // Once the held set has an element, that element settles the answer. A blank name in it does not
  // lead on to the raw configuration below.
  if (Result<sdk::Set> held = tf::GetSetValue("delivery_configuration", d); held.ok() && held->Len() > 0) {
    return from_element(held->List().front());
  }
  auto [raw, found] = RawConfigValue(d, "delivery_configuration");
  // In the raw configuration the block is expected as a list, not as the set used above, hence the
  // different kind check.
  if (found && raw.kind() == Kind::kList && raw.Len() > 0) return from_element(raw[0]);
  return {"", false};
}

// Precedence is the API's answer, then the configured text, then the fallback. Trimming serves
// only the blank test; the chosen text is returned with its spaces intact.
std::string ResolveUploadFilePart(std::string_view answered, const sdk::Reader& d, std::string_view name,
                                  std::string_view fallback) {
  if (!TrimSpace(answered).empty()) return std::string(answered);
  auto [configured, found] = ConfiguredUploadFilePart(d, name);
  if (found && !TrimSpace(configured).empty()) return configured;
  return std::string(fallback);
}

// A multiset key: integers of either width are the same item.
std::string ItemKey(const sdk::Val& v) {
  // The leading letter keeps kinds apart: the integer 5 becomes "i5" and the string "5" becomes
  // "s5", so the two never count as the same item.
  if (IsInt(v)) return "i" + std::to_string(v.Int());
  if (v.kind() == Kind::kString) return "s" + v.String();
  return "o" + v.ToString();
}

// Keeps how often each item occurs, which a plain set would lose: the integers 1, 1, 2 give i1
// twice and i2 once.
std::map<std::string, int> Counts(const std::vector<sdk::Val>& list) {
  std::map<std::string, int> out;
  for (const sdk::Val& v : list) ++out[ItemKey(v)];
  return out;
}

}  // namespace

const std::vector<std::string>& LogTypes() {
  // Each name here also needs an entry in LogTypeConfigs and a branch in GetStreamTypeConfig;
  // without them the validators or the conversion refuse it as unsupported.
  static const std::vector<std::string> kTypes = {"CDN", "APPSEC", "ONDREL", "MORVIKS", "BRISEL", "SARN"};
  return kTypes;
}

// ---- delivery settings and scope lists ----

Result<lf::DeliveryConfiguration> GetConfig(const sdk::Set& delivery) {
  // Both an empty set and one with several elements stop here, so the front() call below has
  // exactly one block to read.
  if (delivery.Len() != 1) return Error::New("missing delivery configuration definition");
  const sdk::Val e = delivery.List().front();
  if (e.kind() != Kind::kMap) return Error::New("delivery configuration has invalid structure");
  auto freq = e.Map().find("frequency");
  if (freq == e.Map().end()) return Error::New("missing frequency block in configuration");
  const std::vector<sdk::Val> frequencies = ElementsOf(freq->second);
  // The nested block follows the same rule of exactly one element. ElementsOf yields nothing for a
  // value that is neither list nor set, so a wrongly shaped frequency ends in this error too.
  if (frequencies.size() != 1) return Error::New("missing frequency definition");
  if (frequencies.front().kind() != Kind::kMap) return Error::New("frequency has invalid structure");
  lf::DeliveryConfiguration c;
  // An empty delimiter leaves the member at its default instead of assigning empty text to it.
  if (const std::string& delimiter = e["field_delimiter"].String(); !delimiter.empty()) c.Delimiter = delimiter;
  c.Format = e["format"].String();
  c.UploadFilePrefix = e["upload_file_prefix"].String();
  c.UploadFileSuffix = e["upload_file_suffix"].String();
  c.Frequency.IntervalInSeconds = frequencies.front()["interval_in_secs"].Int();
  return c;
}

std::string StoredContractID(const sdk::Val& v) { return NormalizeContractID(v.String()); }

std::string StoredGroupID(const sdk::Val& v) {
  // A value that is no group stays as written, so the plan checks still see and refuse it.
  std::string g = NormalizedGroupIDString(v.String());
  // "grp_12" is stored as "12", while "grp_abc" normalizes to nothing and is stored unchanged.
  return g.empty() ? v.String() : g;
}

// Writes bare numbers without "prp_", in the order given. NormalizePropertyID makes a configured
// "prp_7" compare equal to the "7" written here.
std::vector<std::string> PropertyToList(const std::vector<lf::Property>& properties) {
  std::vector<std::string> out;
  for (const lf::Property& p : properties) out.push_back(std::to_string(p.PropertyID));
  return out;
}

// Takes IDs with or without the prefix and keeps their order. The first one that doesn't parse
// ends the conversion with its error, so no partial list is returned.
Result<std::vector<lf::PropertyID>> GetPropertiesList(const std::vector<sdk::Val>& values) {
  std::vector<lf::PropertyID> out;
  for (const sdk::Val& v : values) {
    TIVRAK_ASSIGN_OR_RETURN(int64_t id, ParseInt(StripPrefix(v.String(), "prp_")));
    out.push_back({id});
  }
  return out;
}

Result<std::vector<lf::AppSecConfigID>> GetAppSecConfigIDs(const std::vector<sdk::Val>& values) {
  std::vector<lf::AppSecConfigID> out;
  for (const sdk::Val& v : values) {
    // The kind is checked before Int() is called, so a value of the wrong type becomes an error
    // naming that type.
    if (!IsInt(v)) return Errorf("expected `app_sec_id` to be an integer but got {}", v.TypeName());
    out.push_back({v.Int()});
  }
  return out;
}

Result<std::vector<lf::OndrelServiceID>> GetOndrelServiceIDsFromSet(const sdk::Set* set) {
  std::vector<lf::OndrelServiceID> out;
  // A null pointer means there is no set and gives an empty list, so the result of AsSet can be
  // passed in without a check.
  if (set == nullptr) return out;
  for (const sdk::Val& v : set->List()) {
    if (!IsInt(v)) return Errorf("expected `service_id` to be an integer, but got {}", v.TypeName());
    out.push_back({v.Int()});
  }
  return out;
}

Error ErrObjectWithoutID(int64_t stream_id) {
  return Errorf("stream {} has an object with neither a property ID nor an environment ID", stream_id);
}

// Works on its own copy, so the caller's record keeps its names unless it takes the result. Blocks
// outside the list pass through unchanged. ApplyDeliveryConfigurationForRead uses the same list to
// put the default names in on read.
lf::DeliveryConfiguration FilePrefixSuffixSet(std::string_view block, lf::DeliveryConfiguration c) {
  const auto& http = ConnectorsWithoutFilenameOptions();
  if (std::find(http.begin(), http.end(), block) != http.end()) {
    c.UploadFilePrefix.clear();
    c.UploadFileSuffix.clear();
  }
  return c;
}

// ---- scope rules ----

const std::map<std::string, std::vector<FieldRequirement>>& LogTypeConfigs() {
  // The second argument names another list whose presence also satisfies the requirement. Left
  // empty, the field has no substitute.
  auto req = [](std::string f, std::string unless = "") { return FieldRequirement{std::move(f), true, false, std::move(unless)}; };
  auto no = [](std::string f) { return FieldRequirement{std::move(f), false, true, ""}; };
  // Both validators walk these rules in order and return at the first one broken, so the order
  // decides which error a user sees. A field without a rule is optional: CDN doesn't mention
  // websocket_dataset_fields and so accepts it either way. A new list attribute needs a forbidding
  // entry under each type that must not have it.
  static const std::map<std::string, std::vector<FieldRequirement>> kConfigs = {
      {"CDN",
       {req("dataset_fields"), req("properties", "environments"), no("app_sec_configs"), no("service_ids"), no("zones"),
        no("sarn_properties")}},
      {"APPSEC",
       {no("dataset_fields"), no("properties"), no("environments"), no("websocket_dataset_fields"),
        req("app_sec_configs"), no("service_ids"), no("zones"), no("sarn_properties")}},
      {"ONDREL",
       {req("dataset_fields"), no("properties"), no("environments"), no("websocket_dataset_fields"),
        no("app_sec_configs"), req("service_ids"), no("zones"), no("sarn_properties")}},
      {"MORVIKS",
       {no("dataset_fields"), no("properties"), no("environments"), no("websocket_dataset_fields"),
        no("app_sec_configs"), no("service_ids"), no("zones"), no("sarn_properties")}},
      {"BRISEL",
       {req("dataset_fields"), req("zones"), no("sarn_properties"), no("properties"), no("environments"),
        no("websocket_dataset_fields"), no("app_sec_configs"), no("service_ids")}},
      {"SARN",
       {req("dataset_fields"), req("sarn_properties"), no("zones"), no("properties"), no("environments"),
        no("websocket_dataset_fields"), no("app_sec_configs"), no("service_ids")}},
  };
  return kConfigs;
}

const std::map<std::string, std::string>& LogTypeToV4StreamType() {
  static const std::map<std::string, std::string> kTypes = {{"CDN", "cdn"}};
  return kTypes;
}

Error LogTypeNotSupportedByV4(std::string_view log_type) {
  // The message is built from the map, so a type added there appears in it without further edits.
  // With a single entry the wording ends in "log type", with two or more in "log types".
  std::vector<std::string> served;
  for (const auto& [t, _] : LogTypeToV4StreamType()) served.push_back(sdk::QuoteGo(t));
  std::sort(served.begin(), served.end());
  return Errorf("log_type {} isn't supported with `zimbrel_support = true`, which supports only the {} {}",
                sdk::QuoteGo(log_type), Join(served, ", "), served.size() < 2 ? "log type" : "log types");
}

namespace {
// The flag changes only the wording. A CDN stream with neither list is told "at least one of
// `properties` or `environments`" when it is on, and just that `properties` are required when it
// is off.
Error RequiredFieldError(const FieldRequirement& r, const std::string& log_type, bool zimbrel) {
  if (!r.required_unless_present.empty() && zimbrel) {
    return Errorf("at least one of `{}` or `{}` is required for log_type {}", r.field, r.required_unless_present,
                  sdk::QuoteGo(log_type));
  }
  return Errorf("`{}` are required for log_type {}", r.field, sdk::QuoteGo(log_type));
}

Error Forbidden(const FieldRequirement& r, const std::string& log_type) {
  return Errorf("cannot set `{}` when log_type is {}", r.field, sdk::QuoteGo(log_type));
}
}  // namespace

// Checks values that are already read, where a name missing from the map counts as an empty list.
// ValidateStreamTypeConfigFromDiff applies the same rules at plan time, when some values may still
// be unknown, so a change to how rules are judged belongs in both.
Status ValidateStreamTypeConfig(const std::string& log_type, const std::map<std::string, sdk::Val>& values) {
  auto config = LogTypeConfigs().find(log_type);
  if (config == LogTypeConfigs().end()) return Errorf("unsupported log_type {}", sdk::QuoteGo(log_type));
  auto count = [&](const std::string& name) -> size_t {
    auto it = values.find(name);
    return it == values.end() ? 0 : CountOf(it->second);
  };
  auto zimbrel = values.find("zimbrel_support");
  const bool on = zimbrel != values.end() && zimbrel->second.kind() == Kind::kBool && zimbrel->second.Bool();
  for (const FieldRequirement& r : config->second) {
    const size_t n = count(r.field);
    if (r.required && n == 0) {
      // An empty required list passes when its substitute has at least one element: for CDN, no
      // properties and one environment satisfy the properties rule.
      if (r.required_unless_present.empty() || count(r.required_unless_present) < 1) {
        return RequiredFieldError(r, log_type, on);
      }
    } else if (r.forbidden && n > 0) {
      return Forbidden(r, log_type);
    }
  }
  return Ok();
}

Result<StreamTypeConfig> GetStreamTypeConfig(const sdk::ResourceData& d, const std::string& log_type) {
  std::map<std::string, sdk::Val> values;
  for (const char* list : {"dataset_fields", "websocket_dataset_fields", "properties", "environments",
                           "app_sec_configs", "service_ids", "zones", "sarn_properties"}) {
    // These four are read as sets and the others as lists, each through its own getter. A new
    // attribute of set type must be added to this test as well as to the loop.
    const bool is_set = std::string_view(list) == "environments" || std::string_view(list) == "service_ids" ||
                        std::string_view(list) == "zones" || std::string_view(list) == "sarn_properties";
    if (is_set) {
      Result<sdk::Set> s = tf::GetSetValue(list, d);
      // Not being found is an ordinary case and becomes an empty list, so the validator can count
      // it. Any other error ends the read.
      if (!s.ok() && !Is(s.error(), tf::ErrNotFound())) return s.error();
      values[list] = s.ok() ? sdk::Val(*s) : sdk::Val(std::vector<sdk::Val>{});
    } else {
      Result<std::vector<sdk::Val>> l = tf::GetListValue(list, d);
      if (!l.ok() && !Is(l.error(), tf::ErrNotFound())) return l.error();
      values[list] = l.ok() ? sdk::Val(*l) : sdk::Val(std::vector<sdk::Val>{});
    }
  }
  StreamTypeConfig c;
  for (const sdk::Val& v : ElementsOf(values["dataset_fields"])) c.DatasetFields.push_back({v.Int()});
  auto [zimbrel, _] = d.GetOk("zimbrel_support");
  // Must be stored before the validation call below, which reads the flag from this map and takes
  // anything but a boolean as off.
  values["zimbrel_support"] = zimbrel.kind() == Kind::kBool && zimbrel.Bool();
  TIVRAK_RETURN_IF_ERROR(ValidateStreamTypeConfig(log_type, values));
  // Only the lists that belong to the log type are converted. Validation has already refused
  // forbidden ones, so nothing the user set is dropped silently here.
  if (log_type == "CDN") {
    TIVRAK_ASSIGN_OR_RETURN(c.Properties, GetPropertiesList(ElementsOf(values["properties"])));
    // An absent set was stored above as an empty list value, so AsSet is tested before use and the
    // IDs then stay empty.
    if (const sdk::Set* envs = values["environments"].AsSet()) c.EnvironmentIDs = EnvironmentIDsFromSet(*envs);
    for (const sdk::Val& v : ElementsOf(values["websocket_dataset_fields"])) c.WebSocketFieldIDs.push_back(v.Int());
  } else if (log_type == "SARN") {
    for (const sdk::Val& v : ElementsOf(values["sarn_properties"])) c.SARNProperties.push_back({v.String()});
  } else if (log_type == "BRISEL") {
    for (const sdk::Val& v : ElementsOf(values["zones"])) c.Zones.push_back({v.String()});
  } else if (log_type == "APPSEC") {
    TIVRAK_ASSIGN_OR_RETURN(c.AppSecConfigs, GetAppSecConfigIDs(ElementsOf(values["app_sec_configs"])));
  } else if (log_type == "ONDREL") {
    TIVRAK_ASSIGN_OR_RETURN(c.OndrelServiceIDs, GetOndrelServiceIDsFromSet(values["service_ids"].AsSet()));
  } else if (log_type != "MORVIKS") {
    // Validation has already turned away types without rules, so this is reached only by a type
    // that has an entry in LogTypeConfigs but no branch here.
    return Errorf("unsupported log_type {}", sdk::QuoteGo(log_type));
  }
  return c;
}

Result<std::string> GetLogType(const sdk::Fetcher& d) {
  // A missing or empty log type means CDN. Others are upper-cased, so "appsec" finds the APPSEC
  // rules, whose keys and comparisons are case-sensitive.
  Result<std::string> v = tf::GetStringValue("log_type", d);
  if (!v.ok()) {
    if (Is(v.error(), tf::ErrNotFound())) return std::string("CDN");
    return v.error();
  }
  return v->empty() ? std::string("CDN") : ToUpperASCII(*v);
}

// The plan-time counterpart of GetLogType. It has no error to return: a value that is absent,
// blank or not a string falls back to CDN.
std::string LogTypeFromDiff(const sdk::Reader& d) {
  auto [v, present] = d.GetOkExists("log_type");
  if (present && v.kind() == Kind::kString) {
    const std::string t = Trimmed(v.String());
    if (!t.empty()) return ToUpperASCII(t);
  }
  return "CDN";
}

bool RawValueUnknownInDiff(const sdk::Reader& d, std::string_view attribute) {
  const tfplugin::value::Value raw = d.GetRawConfig();
  if (raw.IsNull()) return false;
  // An unknown configuration is answered before any attribute is looked up in it. The last line
  // then asks for the attribute to be wholly known, so a known list with one unknown element still
  // counts as unknown.
  if (!raw.IsKnown()) return true;
  return !raw.GetAttr(attribute).IsWhollyKnown();
}

namespace {
bool AlternativeSatisfiesOrUnknown(const sdk::ResourceDiff& d, const FieldRequirement& r) {
  if (r.required_unless_present.empty()) return false;
  // An unknown substitute counts as satisfying the rule, since it may turn out to have elements;
  // refusing the plan now could reject a valid configuration.
  if (!d.NewValueKnown(r.required_unless_present) || RawValueUnknownInDiff(d, r.required_unless_present)) return true;
  auto [v, set] = d.GetOk(r.required_unless_present);
  return set && CountOf(v) > 0;
}
}  // namespace

Status ValidateStreamTypeConfigFromDiff(const sdk::ResourceDiff& d, const std::string& log_type) {
  auto config = LogTypeConfigs().find(log_type);
  if (config == LogTypeConfigs().end()) return Errorf("unsupported log_type {}", sdk::QuoteGo(log_type));
  auto [zimbrel, _] = d.GetOk("zimbrel_support");
  const bool on = zimbrel.kind() == Kind::kBool && zimbrel.Bool();
  for (const FieldRequirement& r : config->second) {
    // Nothing can be said yet about a field whose new value is unknown, so neither its required
    // nor its forbidden rule is applied.
    if (!d.NewValueKnown(r.field)) continue;
    auto [v, present] = d.GetOkExists(r.field);
    // Softens only the required rules. A forbidden list that already shows elements is refused
    // below whatever this says.
    const bool met = RawValueUnknownInDiff(d, r.field) || AlternativeSatisfiesOrUnknown(d, r);
    if (present && !v.IsNil()) {
      if (v.kind() != Kind::kList && v.kind() != Kind::kSet) continue;
      const size_t n = v.Len();
      if (r.required && n == 0) {
        if (!met) return RequiredFieldError(r, log_type, on);
      } else if (r.forbidden && n > 0) {
        return Forbidden(r, log_type);
      }
    } else if (r.required && !met) {
      return RequiredFieldError(r, log_type, on);
    }
  }
  return Ok();
}

// ---- lists kept in their held order ----

namespace {

// True means the two lists hold the same IDs, in whatever order. Every case that can't be judged
// this way returns the plain comparison of the two texts, so a problem reading the lists never
// hides a real change.
bool IsListOrderDifferent(std::string_view attr, std::string_view old_value, std::string_view new_value,
                          const sdk::ResourceData& d) {
  const auto log = log::Get({"Larkflow", "isOrderDifferent"});
  const bool fallback = old_value == new_value;
  Result<sdk::Set> delivery = tf::GetSetValue("delivery_configuration", d);
  if (!delivery.ok()) {
    log->Warn("unable to get config for larkflow");
    return fallback;
  }
  Result<lf::DeliveryConfiguration> config = GetConfig(*delivery);
  if (!config.ok()) {
    log->Warn("unable to convert config to correct structure");
    return fallback;
  }
  // For the STRUCTURED format the order of fields matters, so a reordered list must remain a
  // difference and only the two texts are compared.
  if (!d.HasChange(attr) || config->Format.value == "STRUCTURED") return fallback;
  auto [o, n] = d.GetChange(attr);
  if (o.kind() != Kind::kList) {
    log->Warn(fmt::format("{} in state is incorrect", attr));
    return fallback;
  }
  if (n.kind() != Kind::kList) {
    log->Warn(fmt::format("new {} is incorrect", attr));
    return fallback;
  }
  if (o.Len() != n.Len()) return fallback;
  std::set<int64_t> ids;
  for (const sdk::Val& v : o.List()) {
    if (!IsInt(v)) {
      log->Warn(fmt::format("incorrect type in state's {}", attr));
      return fallback;
    }
    ids.insert(v.Int());
  }
  for (const sdk::Val& v : n.List()) {
    if (!IsInt(v)) {
      log->Warn(fmt::format("incorrect type in upcoming {}", attr));
      return fallback;
    }
    // Each new ID uses up its match. Old 1, 2, 3 against new 3, 1, 2 leaves nothing over and gives
    // true; against 1, 1, 2 the second 1 finds no match and gives false. As the old IDs sit in a
    // set, a reordered list with a repeated ID is also reported as different.
    if (ids.erase(v.Int()) == 0) return false;
  }
  return ids.empty();
}

// Brings "prp_123" and "123" to the same text, so adding or dropping the prefix is not seen as a
// change of property.
std::string NormalizePropertyID(std::string_view s) { return Trimmed(s.size() >= 4 ? StripPrefix(s, "prp_") : std::string(s)); }

}  // namespace

bool IsOrderDifferent(std::string_view, std::string_view old_value, std::string_view new_value,
                      const sdk::ResourceData& d) {
  // The first argument is ignored: the answer comes from the whole list named here, not from the
  // one value being compared.
  return IsListOrderDifferent("dataset_fields", old_value, new_value, d);
}

bool IsWebSocketFieldsOrderDifferent(std::string_view, std::string_view old_value, std::string_view new_value,
                                     const sdk::ResourceData& d) {
  return IsListOrderDifferent("websocket_dataset_fields", old_value, new_value, d);
}

bool IsPropertiesOrderDifferent(std::string_view, std::string_view old_value, std::string_view new_value,
                                const sdk::ResourceData& d) {
  const auto log = log::Get({"Larkflow", "isPropertiesOrderDifferent"});
  // Unlike the dataset fields, this comparison doesn't depend on the delivery format. Old "prp_1",
  // "2" against new "2", "1" gives true.
  if (d.HasChange("properties")) {
    auto [o, n] = d.GetChange("properties");
    if (o.kind() != Kind::kList) log->Warn("properties in state is incorrect");
    if (n.kind() != Kind::kList) log->Warn("new properties is incorrect");
    if (o.kind() == Kind::kList && n.kind() == Kind::kList && o.Len() == n.Len()) {
      std::set<std::string> ids;
      // Turns false once an element is not a string. The IDs collected so far are then incomplete,
      // so the second loop stops before it can report a false mismatch, and the text comparison at
      // the end decides.
      bool decided = true;
      for (const sdk::Val& v : o.List()) {
        if (v.kind() != Kind::kString) decided = false;
        else ids.insert(NormalizePropertyID(v.String()));
      }
      for (const sdk::Val& v : n.List()) {
        if (!decided) break;
        if (v.kind() != Kind::kString) {
          decided = false;
          break;
        }
        if (ids.erase(NormalizePropertyID(v.String())) == 0) return false;
      }
      if (decided) return ids.empty();
    }
  }
  // Reached when the list has no change, a side is not a list, the lengths differ or an element
  // was not a string.
  return old_value == new_value;
}

std::vector<sdk::Val> KeepOrderIfSameItems(const sdk::Reader& d, std::string_view key, std::vector<sdk::Val> answered) {
  const sdk::Val held = d.Get(key);
  if (held.kind() != Kind::kList || held.Len() != answered.size()) return answered;
  // Counts are compared, not just the distinct items: held 1, 1, 2 and answered 1, 2, 2 have equal
  // lengths and the same members, yet the answered list is returned. Held 3, 1, 2 against answered
  // 1, 2, 3 returns the held order.
  if (Counts(held.List()) != Counts(answered)) return answered;
  return held.List();
}

// Writes one text per group, keeping the order of IDs inside it. With 1 and 5 in group A and 7 in
// B, the IDs 5, 7, 1 give "A:5,1" and "B:7". The map sorts the groups, so the order between groups
// leaves no trace; an ID without a known group goes under the empty name.
std::vector<std::string> FieldsPerGroup(const std::vector<int64_t>& ids, const std::map<int64_t, std::string>& groups) {
  std::map<std::string, std::vector<std::string>> by_group;
  for (int64_t id : ids) {
    auto it = groups.find(id);
    by_group[it == groups.end() ? std::string() : it->second].push_back(std::to_string(id));
  }
  std::vector<std::string> out;
  for (const auto& [group, members] : by_group) out.push_back(group + ":" + Join(members, ","));
  return out;
}

std::vector<sdk::Val> DatasetFieldsForRead(const sdk::Reader& d, const lf::DetailedStreamVersion& stream, bool zimbrel,
                                           std::vector<sdk::Val> answered) {
  if (!zimbrel) return answered;
  // The answered list is passed as a copy because it is still needed for the comparison and the
  // fallback at the end.
  std::vector<sdk::Val> kept = KeepOrderIfSameItems(d, "dataset_fields", answered);
  if (stream.DeliveryConfiguration.Format.value != "STRUCTURED") return kept;
  std::map<int64_t, std::string> groups;
  for (const lf::DataSetField& f : stream.DatasetFields) groups[f.DatasetFieldID] = f.DatasetFieldGroup;
  auto ints = [](const std::vector<sdk::Val>& l) {
    std::vector<int64_t> out;
    for (const sdk::Val& v : l) out.push_back(v.Int());
    return out;
  };
  // For STRUCTURED, the held order survives only if it agrees with the answer inside each group.
  // With 1 and 5 in A and 7 in B, held 7, 5, 1 matches answered 5, 1, 7 and is kept; held 1, 5, 7
  // gives "A:1,5" and yields to the answer.
  return FieldsPerGroup(ints(kept), groups) == FieldsPerGroup(ints(answered), groups) ? kept : answered;
}

std::vector<int64_t> EnvironmentIDsFromSet(const sdk::Set& s) {
  std::vector<int64_t> out;
  for (const sdk::Val& v : s.List()) {
    // Elements that are not integers are skipped without an error, unlike in
    // GetOndrelServiceIDsFromSet. Sorting makes the result independent of the order in which the
    // set lists its elements.
    if (IsInt(v)) out.push_back(v.Int());
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string DisplayNameFromState(const sdk::Fetcher& d, const std::string& block) {
  auto [v, set] = d.GetOk(block);
  // Only the first element of the block is read; an unset block, an empty one or a name that is
  // not a string gives empty text.
  if (!set) return "";
  const std::vector<sdk::Val> elements = ElementsOf(v);
  if (elements.empty() || elements.front()["display_name"].kind() != Kind::kString) return "";
  return elements.front()["display_name"].String();
}

// ---- latency profile ----

std::pair<std::optional<bool>, std::optional<bool>> LatencyProfileFlags(std::string_view profile) {
  // The pair is faster latency, then completeness. At most one is set to true and the other stays
  // unset rather than false. Case is ignored, and an unrecognized profile leaves both unset.
  const std::string p = ToUpperASCII(profile);
  if (p == "FASTER_LATENCY") return {true, std::nullopt};
  if (p == "COMPLETENESS") return {std::nullopt, true};
  return {std::nullopt, std::nullopt};
}

Error LatencyProfileLogTypeError(std::string_view log_type) {
  return Errorf("`latency_profile` is supported only for log_type {}, not {}", sdk::QuoteGo("CDN"),
                sdk::QuoteGo(log_type));
}

Result<std::pair<std::optional<bool>, std::optional<bool>>> LatencyProfileForCreate(const sdk::Reader& d,
                                                                                   const std::string& log_type) {
  const sdk::Val v = d.Get("latency_profile");
  const std::string profile = v.kind() == Kind::kString ? v.String() : "";
  // Tested before the log type, so a stream of another type passes as long as no profile is given.
  if (profile.empty()) return std::pair<std::optional<bool>, std::optional<bool>>{};
  if (log_type != "CDN") return LatencyProfileLogTypeError(log_type);
  return LatencyProfileFlags(profile);
}

std::pair<std::string, bool> LatencyProfileForRead(const sdk::Reader& d, const std::string& log_type,
                                                   const lf::DetailedStreamVersion& stream) {
  const sdk::Val v = d.Get("latency_profile");
  const std::string held = v.kind() == Kind::kString ? v.String() : "";
  // Other log types have no profile. A held one comes back as empty text with true, which the
  // caller can tell from false, where nothing was held.
  if (log_type != "CDN") return {"", !held.empty()};
  // Faster latency is checked first and wins if both flags are true. With neither flag true, the
  // held profile is returned, so an answer without flags doesn't erase it.
  if (stream.EnableFasterLatency.value_or(false)) return {"FASTER_LATENCY", true};
  if (stream.EnableCompleteness.value_or(false)) return {"COMPLETENESS", true};
  return {held, !held.empty()};
}

bool SuppressLatencyProfileDiff(std::string_view, std::string_view old_value, std::string_view new_value,
                                const sdk::ResourceData& d) {
  if (EqualFold(old_value, new_value)) return true;
  // Two different, nonempty profiles are a real change. With no old value, the difference is
  // hidden only for a stream that already has an ID; on creation it is shown, so the chosen
  // profile remains part of the plan.
  if (!old_value.empty()) return false;
  return !d.Id().empty();
}

// ---- values kept on read ----

std::string NormalizeContractID(std::string_view s) { return Trimmed(StripPrefix(s, "ctr_")); }

// Blank text, or the bare prefix "grp_", gives 0 for no group. Negative numbers are passed on as
// parsed, so callers check the range themselves.
Result<int64_t> ParseGroupIDString(std::string_view s) {
  const std::string t = Trimmed(StripPrefix(s, "grp_"));
  if (t.empty()) return int64_t{0};
  return ParseInt(t);
}

std::string ResolveContractIDForRead(std::string_view answered, const sdk::Reader& d) {
  // Each source is normalized before its emptiness is judged, so a value of only "ctr_" counts as
  // missing. The last step can still reach the raw configuration when the held value is blank, and
  // may itself return empty text.
  if (std::string c = NormalizeContractID(answered); !c.empty()) return c;
  if (auto [v, set] = d.GetOk("contract_id"); set && v.kind() == Kind::kString) {
    if (std::string c = NormalizeContractID(v.String()); !c.empty()) return c;
  }
  return NormalizeContractID(StringAttrFromStateOrConfig(d, "contract_id"));
}

std::string ResolveGroupIDForRead(int64_t answered, const sdk::Reader& d) {
  // Zero or less is taken as no answer. The held value and then the raw configuration follow, each
  // reduced to a positive number or nothing, so the result is either a valid ID or empty.
  if (answered > 0) return std::to_string(answered);
  auto [v, set] = d.GetOk("group_id");
  const std::string held = set && v.kind() == Kind::kString ? v.String() : "";
  if (std::string g = NormalizedGroupIDString(held); !g.empty()) return g;
  return NormalizedGroupIDString(RawConfigStringAttr(d, "group_id"));
}

// No value at all is returned as nullopt, which the caller can tell apart from a type it should
// write.
std::optional<std::string> ResolveIntegrationTypeForRead(std::string_view answered, const sdk::Reader& d) {
  if (!TrimSpace(answered).empty()) return std::string(answered);
  if (std::string held = StringAttrFromStateOrConfig(d, "integration_type"); !held.empty()) return held;
  return std::nullopt;
}

std::optional<int64_t> ResolveSamplingPercentageForRead(int64_t answered, const sdk::Reader& d) {
  // Zero counts as not answered here, so the next source is tried. The raw value helps only when
  // the whole configuration is known.
  if (answered > 0) return answered;
  if (auto [v, set] = d.GetOk("sampling_percentage"); set && IsInt(v) && v.Int() > 0) return v.Int();
  if (auto [raw, found] = RawConfigValue(d, "sampling_percentage"); found && IsInt(raw) && raw.Int() > 0) return raw.Int();
  return std::nullopt;
}

void ApplyDeliveryConfigurationForRead(lf::DeliveryConfiguration* answered, const sdk::Reader& d,
                                       std::string_view block, bool prefix_answered, bool suffix_answered) {
  if (answered == nullptr) return;
  const auto& http = ConnectorsWithoutFilenameOptions();
  // These connectors take no file names, so whatever was answered is replaced by the defaults, and
  // the two flags are not consulted.
  if (std::find(http.begin(), http.end(), block) != http.end()) {
    answered->UploadFilePrefix = kDefaultUploadFilePrefix;
    answered->UploadFileSuffix = kDefaultUploadFileSuffix;
    return;
  }
  // A part flagged as answered is left alone even when it is blank; only an unanswered one goes
  // through the fallbacks.
  if (!prefix_answered) {
    answered->UploadFilePrefix =
        ResolveUploadFilePart(answered->UploadFilePrefix, d, "upload_file_prefix", kDefaultUploadFilePrefix);
  }
  if (!suffix_answered) {
    answered->UploadFileSuffix =
        ResolveUploadFilePart(answered->UploadFileSuffix, d, "upload_file_suffix", kDefaultUploadFileSuffix);
  }
}

Result<std::string> GetContractIDForStream(const sdk::Fetcher& d, const std::string& log_type) {
  auto [v, set] = d.GetOk("contract_id");
  const std::string contract = set ? NormalizeContractID(v.String()) : "";
  // CDN may go without a contract and then gets empty text; for the other types an empty contract
  // is an error.
  if (log_type == "CDN" || !contract.empty()) return contract;
  return Errorf("`contract_id` is required for log_type {}", sdk::QuoteGo(log_type));
}

Result<int64_t> GetGroupIDForStream(const sdk::Fetcher& d, const std::string& log_type) {
  auto [v, set] = d.GetOk("group_id");
  const std::string t = set ? Trimmed(StripPrefix(v.String(), "grp_")) : "";
  if (!t.empty()) {
    Result<int64_t> n = ParseGroupIDString(t);
    if (!n.ok()) return Errorf("invalid `group_id` {}: {}", sdk::QuoteGo(t), n.error().Message());
    // A given group must be at least 1 for every log type, CDN included: "grp_12" gives 12, while
    // "grp_0" is refused. Only a group left out gives 0 for CDN, and for the other types that is
    // an error.
    if (*n >= 1) return *n;
    return Errorf("`group_id` must be at least 1 for log_type {}", sdk::QuoteGo(log_type));
  }
  if (log_type == "CDN") return int64_t{0};
  return Errorf("`group_id` is required for log_type {}", sdk::QuoteGo(log_type));
}

}  // namespace tivrak::provider::products::larkflow
