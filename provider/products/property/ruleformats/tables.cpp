/*
 * Parses the JSON rule-format data into the tables of options that the schemas are built from.
 * Load reads settings and shapes into a Loader first, because patterns and block fields refer to
 * them, then parses the common options, the behaviors and the criteria. It then resolves the
 * criteria of each format, which either name a table or state changes to another format's table.
 * Entries and tables are shared by pointer, so formats without changes hold the same Table.
 * Problems come back as an Error that names the place, and Formats() caches the result and aborts
 * if there is one.
 */
#include "provider/products/property/ruleformats/tables.h"

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "base/abort.h"
#include "base/text.h"
#include "provider/products/property/ruleformats/data.h"

namespace tivrak::provider::products::property::ruleformats {

namespace {

using nlohmann::json;

Error Bad(const std::string& where, const std::string& what) { return Error::New(where + ": " + what); }

// A member of an object, or an empty list or object; json::value would copy whole subtrees.
const json& Member(const json& j, const char* key, bool list = true) {
  // Static, so that the returned reference outlives the call. The flag picks the type of the empty
  // value because callers check it: missing settings must read as an empty object, since Settings
  // would refuse an empty list.
  static const json kList = json::array(), kObject = json::object();
  if (j.is_object()) {
    if (auto it = j.find(key); it != j.end()) return *it;
  }
  return list ? kList : kObject;
}

// Names used by "kind" in the data. A new Kind needs a row here and a case in the switch of
// OptionSchema.
const std::map<std::string, Kind, std::less<>> kKinds = {
    {"bool", Kind::kBool},
    {"string", Kind::kString},
    {"int", Kind::kInt},
    {"float", Kind::kFloat},
    {"string_list", Kind::kStringList},
    {"block", Kind::kBlock},
    {"block_list", Kind::kBlockList},
};

// Holds what the options refer to by name. Settings and Shapes must run before Options or
// ParseEntry, or each reference would be reported as unknown.
class Loader {
 public:
  Status Settings(const json& settings) {
    if (!settings.is_object()) return Error::New("behaviors: settings must be an object");
    for (const auto& [k, v] : settings.items()) {
      if (!v.is_string()) return Bad("behaviors: settings." + k, "must be a text");
      settings_[k] = v.get<std::string>();
    }
    return Ok();
  }

  Status Shapes(const json& shapes) {
    if (!shapes.is_object()) return Error::New("behaviors: shapes must be an object");
    // Kept as raw JSON and parsed at the first use, so a shape may refer to one that comes later
    // in the data.
    for (const auto& [k, v] : shapes.items()) shapes_[k] = v;
    return Ok();
  }

  // Parses a list of options in order and stops at the first error. ParseOption calls it again for
  // nested fields, so names must be unique within one list but may repeat at different depths. An
  // empty list is accepted and gives an empty vector.
  Result<std::vector<Option>> Options(const json& list, const std::string& where) {
    if (!list.is_array()) return Bad(where, "options must be a list");
    std::vector<Option> out;
    std::set<std::string> seen;
    for (const json& o : list) {
      Result<Option> opt = ParseOption(o, where);
      if (!opt.ok()) return opt.error();
      if (!seen.insert(opt->name).second) return Bad(where, "option " + Quote(opt->name) + " is given twice");
      out.push_back(std::move(*opt));
    }
    return out;
  }

  Result<std::shared_ptr<const Entry>> ParseEntry(const json& j, const std::vector<Option>& common,
                                                  const std::string& where) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string())
      return Bad(where, "an entry needs a name");
    auto e = std::make_shared<Entry>();
    e->name = j["name"].get<std::string>();
    const std::string at = where + ": " + e->name;
    e->description = j.value("description", "");
    e->tree_name = j.value("tree_name", "");
    Result<std::vector<Option>> own = Options(Member(j, "options"), at);
    if (!own.ok()) return own.error();
    // Common options come first, then the entry's own in data order. They are copied, so each
    // entry stands alone.
    e->options = common;
    for (Option& o : *own) {
      // Options() only sees the entry's own list, so a clash with a common name has to be caught
      // here. Otherwise the schema map would silently keep the common option and lose this one.
      if (std::any_of(common.begin(), common.end(), [&](const Option& c) { return c.name == o.name; })) {
        return Bad(at, "option " + Quote(o.name) + " is a common option");
      }
      e->options.push_back(std::move(o));
    }
    return std::shared_ptr<const Entry>(std::move(e));
  }

 private:
  Result<Option> ParseOption(const json& j, const std::string& where) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string())
      return Bad(where, "an option needs a name");
    Option o;
    o.name = j["name"].get<std::string>();
    const std::string at = where + "." + o.name;
    // A missing kind reads as "", which is not in the map, so it fails with the same message as a
    // misspelled one.
    auto kind = kKinds.find(j.value("kind", ""));
    if (kind == kKinds.end()) return Bad(at, "unknown kind " + Quote(j.value("kind", "")));
    o.kind = kind->second;
    o.description = j.value("description", "");
    o.sensitive = j.value("sensitive", false);
    o.tree_name = j.value("tree_name", "");
    if (j.contains("tree_values")) {
      for (const auto& [k, v] : j["tree_values"].items()) {
        if (!v.is_number_integer()) return Bad(at, "tree value of " + Quote(k) + " must be an integer");
        o.tree_values[k] = v.get<int64_t>();
      }
    }
    if (j.contains("check")) {
      Result<Check> c = ParseCheck(j["check"], at);
      if (!c.ok()) return c.error();
      o.check = std::move(*c);
    }
    const bool is_block = o.kind == Kind::kBlock || o.kind == Kind::kBlockList;
    if (j.contains("shape")) {
      Result<const std::vector<Option>*> fields = Shape(j["shape"].get<std::string>(), at);
      if (!fields.ok()) return fields.error();
      // Copied, since the expanded shape stays with the loader for later uses. If both members are
      // given, "shape" wins and "fields" is not read.
      o.fields = **fields;
    } else if (j.contains("fields")) {
      Result<std::vector<Option>> f = Options(Member(j, "fields"), at);
      if (!f.ok()) return f.error();
      o.fields = std::move(*f);
    }
    // Catches both mistakes in one test. A block without fields gives true != false, and a plain
    // option with fields gives false != true; the two valid combinations compare equal.
    if (is_block != !o.fields.empty())
      return Bad(at, is_block ? "a block needs fields" : "only blocks have fields");
    if (is_block && o.check) return Bad(at, "a block has no check");
    return o;
  }

  // Reads a check written as one member, such as {"int_range": [1, 4]}: the key selects the kind
  // and the value holds its arguments. Only any_of recurses, with its members parsed by this same
  // method.
  Result<Check> ParseCheck(const json& j, const std::string& at) {
    if (!j.is_object() || j.size() != 1) return Bad(at, "a check is an object of one member");
    const std::string kind = j.begin().key();
    const json& v = j.begin().value();
    Check c;
    // Fills c.ints from the value. A nonzero n demands exactly that many numbers, as for the two
    // bounds of a range; 0 accepts a list of any length.
    auto ints = [&](size_t n) -> Status {
      if (!v.is_array() || (n && v.size() != n)) return Bad(at, kind + " needs a list");
      for (const json& x : v) {
        if (!x.is_number_integer()) return Bad(at, kind + " holds integers");
        c.ints.push_back(x.get<int64_t>());
      }
      return Ok();
    };
    if (kind == "one_of") {
      c.kind = Check::Kind::kOneOf;
      if (!v.is_array() || v.empty()) return Bad(at, "one_of needs a list of texts");
      for (const json& x : v) {
        if (!x.is_string()) return Bad(at, "one_of holds texts");
        c.strings.push_back(x.get<std::string>());
      }
    } else if (kind == "int_one_of") {
      c.kind = Check::Kind::kIntOneOf;
      TIVRAK_RETURN_IF_ERROR(ints(0));
    } else if (kind == "int_range" || kind == "length") {
      c.kind = kind == "length" ? Check::Kind::kLength : Check::Kind::kIntRange;
      TIVRAK_RETURN_IF_ERROR(ints(2));
    } else if (kind == "empty") {
      c.kind = Check::Kind::kEmpty;
    } else if (kind == "pattern" || kind == "pattern_or_variable") {
      c.kind = kind == "pattern" ? Check::Kind::kPattern : Check::Kind::kPatternOrVariable;
      if (!v.is_string()) return Bad(at, kind + " needs a text");
      // Settings are written in now, so later users of the check see only the finished pattern.
      Result<std::string> p = Substitute(v.get<std::string>(), at);
      if (!p.ok()) return p.error();
      c.strings.push_back(std::move(*p));
    } else if (kind == "any_of") {
      c.kind = Check::Kind::kAnyOf;
      if (!v.is_array() || v.size() < 2) return Bad(at, "any_of needs two or more checks");
      for (const json& m : v) {
        Result<Check> mc = ParseCheck(m, at);
        if (!mc.ok()) return mc.error();
        c.members.push_back(std::move(*mc));
      }
    } else {
      return Bad(at, "unknown check " + Quote(kind));
    }
    return c;
  }

  // A shared shape's fields, written out once and copied into every use.
  Result<const std::vector<Option>*> Shape(const std::string& name, const std::string& at) {
    if (auto it = expanded_.find(name); it != expanded_.end()) return &it->second;
    auto it = shapes_.find(name);
    if (it == shapes_.end()) return Bad(at, "unknown shape " + Quote(name));
    // The name stays in expanding_ while its fields are parsed. If shape a holds b and b holds a,
    // the second call for a finds no expanded copy and fails to insert, which ends in an error
    // instead of endless recursion.
    if (!expanding_.insert(name).second) return Bad(at, "shape " + Quote(name) + " holds itself");
    Result<std::vector<Option>> fields = Options(it->second, "shape " + name);
    expanding_.erase(name);
    if (!fields.ok()) return fields.error();
    // The address stays valid when other shapes are added later, because a std::map does not move
    // its nodes.
    return &(expanded_[name] = std::move(*fields));
  }

  // "${name}" in a pattern stands for the setting of that name, written in as it stands.
  Result<std::string> Substitute(std::string p, const std::string& at) {
    // In "^${id}$" the marker starts at 1 and the brace closes at 5, so the name is the 2
    // characters from 3, and 5 characters from 1 are replaced. The "$" at the end stays, as only
    // "${" starts a setting.
    for (size_t pos = p.find("${"); pos != std::string::npos; pos = p.find("${", pos)) {
      size_t end = p.find('}', pos);
      if (end == std::string::npos) return Bad(at, "unterminated setting in " + Quote(p));
      auto s = settings_.find(p.substr(pos + 2, end - pos - 2));
      if (s == settings_.end()) return Bad(at, "unknown setting in " + Quote(p));
      p.replace(pos, end - pos + 1, s->second);
      // Goes on after the inserted text, so a "${" inside a setting's value is not expanded and
      // cannot make the loop run forever.
      pos += s->second.size();
    }
    return p;
  }

  std::map<std::string, std::string> settings_;
  std::map<std::string, json> shapes_;
  std::map<std::string, std::vector<Option>> expanded_;
  std::set<std::string> expanding_;
};

Result<json> Parse(std::string_view text, const char* what) {
  // With exceptions turned off, malformed text gives a discarded value, which is tested on the
  // next line.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return Error::New(std::string(what) + ": not a JSON object");
  return j;
}

using EntryMap = std::map<std::string, std::shared_ptr<const Entry>>;

// The criteria of a format whose table is stated as changes to a newer format's table.
Result<std::shared_ptr<const Table>> ApplyChanges(const Table& base, const json& changes,
                                                  const EntryMap& entries, const std::string& at) {
  // The copy duplicates only the list of pointers. The base table stays as it is, and unchanged
  // entries remain the same objects, which lets the schema builder reuse their records.
  auto out = std::make_shared<Table>(base);
  auto find = [&](const std::string& name) {
    return std::find_if(out->entries.begin(), out->entries.end(),
                        [&](const auto& e) { return e->name == name; });
  };
  auto entry = [&](const std::string& id) -> const std::shared_ptr<const Entry>* {
    auto it = entries.find(id);
    return it == entries.end() ? nullptr : &it->second;
  };
  // Changes apply in order, each to the result of the ones before it, so an entry just added can
  // serve as the "after" of the next change.
  for (const json& c : changes) {
    if (c.contains("add")) {
      const auto* e = entry(c["add"].get<std::string>());
      // The anchor must be present in the table, so a new entry always follows an existing one.
      // The last condition below keeps names unique.
      auto after = find(c.value("after", ""));
      if (!e || after == out->entries.end() || find((*e)->name) != out->entries.end()) {
        return Bad(at, "cannot add " + c.dump());
      }
      out->entries.insert(after + 1, *e);
    } else if (c.contains("replace")) {
      const auto* e = entry(c.value("with", ""));
      auto it = find(c["replace"].get<std::string>());
      // The new form must carry the same name as the old, so a replacement keeps both the name and
      // the position.
      if (!e || it == out->entries.end() || (*e)->name != (*it)->name)
        return Bad(at, "cannot apply " + c.dump());
      *it = *e;
    } else if (c.contains("remove")) {
      auto it = find(c["remove"].get<std::string>());
      if (it == out->entries.end()) return Bad(at, "cannot remove " + c.dump());
      out->entries.erase(it);
    } else {
      return Bad(at, "unknown change " + c.dump());
    }
  }
  return std::shared_ptr<const Table>(std::move(out));
}

// Calls f for an option before its fields, with a dotted path: "custom_certificates" first, then
// "custom_certificates.sha1_fingerprint".
void Visit(const std::vector<Option>& options, const std::string& prefix,
           const std::function<void(const Option&, const std::string&)>& f) {
  for (const Option& o : options) {
    const std::string path = prefix + o.name;
    f(o, path);
    Visit(o.fields, path + ".", f);
  }
}

Result<std::vector<FormatTables>> Load(std::string_view behaviors_json, std::string_view criteria_json,
                                       std::string_view formats_json) {
  Result<json> b = Parse(behaviors_json, "behaviors");
  if (!b.ok()) return b.error();
  Result<json> c = Parse(criteria_json, "criteria");
  if (!c.ok()) return c.error();
  Result<json> f = Parse(formats_json, "formats");
  if (!f.ok()) return f.error();

  Loader loader;
  TIVRAK_RETURN_IF_ERROR(loader.Settings(Member(*b, "settings", false)));
  TIVRAK_RETURN_IF_ERROR(loader.Shapes(Member(*b, "shapes", false)));
  Result<std::vector<Option>> common = loader.Options(Member(*b, "common_options"), "common options");
  if (!common.ok()) return common.error();

  // Tables by name: the behaviors table and the criteria table that the data hold.
  std::map<std::string, std::shared_ptr<const Table>> behavior_tables, criteria_tables;
  auto table_of = [&](const json& doc, const char* list,
                      const char* what) -> Result<std::shared_ptr<const Table>> {
    auto t = std::make_shared<Table>();
    std::set<std::string> seen;
    for (const json& e : Member(doc, list)) {
      Result<std::shared_ptr<const Entry>> entry = loader.ParseEntry(e, *common, what);
      if (!entry.ok()) return entry.error();
      if (!seen.insert((*entry)->name).second) return Bad(what, Quote((*entry)->name) + " is given twice");
      t->entries.push_back(std::move(*entry));
    }
    return std::shared_ptr<const Table>(std::move(t));
  };
  Result<std::shared_ptr<const Table>> behaviors = table_of(*b, "behaviors", "behaviors");
  if (!behaviors.ok()) return behaviors.error();
  behavior_tables[b->value("table", "")] = *behaviors;
  Result<std::shared_ptr<const Table>> criteria = table_of(*c, "criteria", "criteria");
  if (!criteria.ok()) return criteria.error();
  criteria_tables[c->value("table", "")] = *criteria;

  // Criteria that changes may bring in, by id ("name" or "name@form").
  EntryMap entries;
  // The current forms go in under their plain names, so a change can bring back an entry that a
  // nearer base has removed.
  for (const auto& e : (*criteria)->entries) entries[e->name] = e;
  for (const json& e : Member(*c, "older_criteria")) {
    Result<std::shared_ptr<const Entry>> entry = loader.ParseEntry(e, *common, "criteria");
    if (!entry.ok()) return entry.error();
    // An older form has its own id, which lets it stand beside the current entry of the same name.
    // Without an id it is filed under its name and replaces the current one in this map, though
    // not in the criteria table.
    entries[e.value("id", (*entry)->name)] = std::move(*entry);
  }

  const json& list = Member(*f, "formats");
  // Points into the parsed document, which lives until Load returns. The index lets a format name
  // a base that stands anywhere in the list.
  std::map<std::string, const json*> by_key;
  for (const json& fmt : list) by_key[fmt.value("key", "")] = &fmt;
  std::map<std::string, std::shared_ptr<const Table>> resolved;
  std::set<std::string> resolving;
  // Finds a format's criteria table, first resolving its base through itself, which is why it is a
  // std::function. Results are kept in resolved, so a chain of bases is worked out once.
  std::function<Result<std::shared_ptr<const Table>>(const std::string&)> criteria_of =
      [&](const std::string& key) -> Result<std::shared_ptr<const Table>> {
    if (auto it = resolved.find(key); it != resolved.end()) return it->second;
    auto fmt = by_key.find(key);
    if (fmt == by_key.end()) return Bad("formats", "no format " + Quote(key));
    // Names are never taken out of resolving. Finished formats are answered from resolved above,
    // so getting here a second time means that the bases form a circle.
    if (!resolving.insert(key).second) return Bad("formats: " + key, "its criteria refer back to it");
    const json& how = Member(*fmt->second, "criteria", false);
    std::shared_ptr<const Table> t;
    if (how.contains("table")) {
      auto ct = criteria_tables.find(how["table"].get<std::string>());
      if (ct == criteria_tables.end())
        return Bad("formats: " + key, "no criteria table " + how["table"].dump());
      t = ct->second;
    } else {
      Result<std::shared_ptr<const Table>> base = criteria_of(how.value("base", ""));
      if (!base.ok()) return base.error();
      const json& changes = Member(how, "changes");
      if (changes.empty()) {
        // Hands on the base's pointer instead of a copy, so both formats hold one Table and its
        // schema is built once.
        t = *base;
      } else {
        Result<std::shared_ptr<const Table>> changed =
            ApplyChanges(**base, changes, entries, "formats: " + key);
        if (!changed.ok()) return changed.error();
        t = *changed;
      }
    }
    resolved[key] = t;
    return t;
  };

  std::vector<FormatTables> out;
  for (const json& fmt : list) {
    FormatTables ft;
    ft.key = fmt.value("key", "");
    auto bt = behavior_tables.find(fmt.value("behaviors", ""));
    if (bt == behavior_tables.end())
      return Bad("formats: " + ft.key, "no behaviors table " + fmt["behaviors"].dump());
    ft.behaviors = bt->second;
    Result<std::shared_ptr<const Table>> ct = criteria_of(ft.key);
    if (!ct.ok()) return ct.error();
    ft.criteria = *ct;
    // Keys are compared as text, which gives date order because the dates run from year to day
    // with leading zeros: rules_v2026_06_09 sorts before rules_v2026_09_30. Equal keys fail as
    // well, so duplicates are refused here.
    if (!out.empty() && out.back().key >= ft.key)
      return Bad("formats: " + ft.key, "formats must be in date order");
    out.push_back(std::move(ft));
  }
  return out;
}

}  // namespace

// Paths start at the entry's own options and do not include the entry's name.
void VisitOptions(const Entry& e, const std::function<void(const Option& o, const std::string& path)>& f) {
  Visit(e.options, "", f);
}

// Searches in table order. The pointer belongs to the table and lives as long as an owner of the
// entry does.
const Entry* Table::Find(std::string_view name) const {
  for (const auto& e : entries) {
    if (e->name == name) return e.get();
  }
  return nullptr;
}

Result<std::vector<FormatTables>> LoadFormats(std::string_view behaviors_json, std::string_view criteria_json,
                                              std::string_view formats_json) {
  try {
    // Most problems return as an Error, but get and value throw when a member has an unexpected
    // type; the handler below turns that into an Error too.
    return Load(behaviors_json, criteria_json, formats_json);
  } catch (const json::exception& e) {  // a member of another type than the data format has
    return Error::New(std::string("rule-format data: ") + e.what());
  }
}

const std::vector<FormatTables>& Formats() {
  // Built at the first call and never freed. The schema builder uses the addresses of these tables
  // and entries as keys and keeps pointers to the elements, so the vector must not change
  // afterwards.
  static const std::vector<FormatTables>* formats = [] {
    Result<std::vector<FormatTables>> r = LoadFormats(data::Behaviors(), data::Criteria(), data::Formats());
    if (!r.ok()) {
      // The data are compiled in and tested; a failure here is a broken build.
      Abort("rule-format tables: " + r.error().Message());
    }
    return new std::vector<FormatTables>(std::move(*r));
  }();
  return *formats;
}

const FormatTables* FindFormat(std::string_view key) {
  for (const FormatTables& f : Formats()) {
    if (f.key == key) return &f;
  }
  return nullptr;
}

}  // namespace tivrak::provider::products::property::ruleformats
