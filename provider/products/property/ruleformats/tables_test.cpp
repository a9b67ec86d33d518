/*
 * Compares the compiled-in rule-format tables with a second statement of them, held partly as JSON
 * under testdata and partly as literals here, and runs the loader on small made-up data. Enum
 * values are turned into the texts the JSON uses, so that a count or a whole check can be compared
 * as a map or a JSON value. Options are mostly reached through VisitOptions, whose dotted path
 * tells a nested field from an option of the entry itself. The tables come from Formats(), are
 * shared between tests and are only read, so the tests need no order among themselves. A
 * deliberate change to the data usually means changing the fixtures or the literals too.
 */
#include "provider/products/property/ruleformats/tables.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "base/text.h"
#include "provider/products/property/ruleformats/data.h"

namespace tivrak::provider::products::property::ruleformats {
namespace {

using nlohmann::json;

// Relative to the working directory, so the test has to run where this path resolves. The closing
// slash matters, because ReadTestdata appends the bare file name to it.
constexpr char kTestdata[] = "provider/products/property/ruleformats/testdata/";
// Compared with whole descriptions, not searched for inside them. Tally also derives the spelling
// without the final period from this text, so the period must stay its last character.
constexpr char kExport[] =
    "This field is only intended for export compatibility purposes, and modifying it will not impact your use of the "
    "behavior.";

// The stream is not checked here: a file that cannot be opened leaves an empty string, and
// json::parse throws on that, which fails the calling test.
json ReadTestdata(const std::string& name) {
  std::ifstream in(kTestdata + name);
  std::stringstream s;
  s << in.rdbuf();
  return json::parse(s.str());
}

// The texts double as keys of the counts in totals.json and as the "type" of a cross-check row, so
// a new spelling here must go into both fixtures as well. The switch has no default, which lets a
// compiler warn when an enumerator is added; "?" is left for a value outside the enumeration.
const char* KindName(Kind k) {
  switch (k) {
    case Kind::kBool: return "bool";
    case Kind::kString: return "string";
    case Kind::kInt: return "int";
    case Kind::kFloat: return "float";
    case Kind::kStringList: return "string_list";
    case Kind::kBlock: return "block";
    case Kind::kBlockList: return "block_list";
  }
  return "?";
}

// Same arrangement as KindName. These texts are the "kind" of the cross-check rows and the keys of
// the check counts in totals.json.
const char* CheckName(Check::Kind k) {
  switch (k) {
    case Check::Kind::kOneOf: return "one_of";
    case Check::Kind::kIntRange: return "int_range";
    case Check::Kind::kIntOneOf: return "int_one_of";
    case Check::Kind::kLength: return "length";
    case Check::Kind::kEmpty: return "empty";
    case Check::Kind::kPattern: return "pattern";
    case Check::Kind::kPatternOrVariable: return "pattern_or_variable";
    case Check::Kind::kAnyOf: return "any_of";
  }
  return "?";
}

// A check in the form of the cross-check rows: {"kind": ..., "values": [...]}.
json RowForm(const Check& c) {
  // Starts as an array so that kEmpty, which assigns nothing, gives [] and not null; a row for it
  // must therefore carry an empty list.
  json values = json::array();
  switch (c.kind) {
    case Check::Kind::kOneOf:
    case Check::Kind::kPattern:
    case Check::Kind::kPatternOrVariable:
      values = c.strings;
      break;
    case Check::Kind::kIntRange:
    case Check::Kind::kIntOneOf:
    case Check::Kind::kLength:
      values = c.ints;
      break;
    case Check::Kind::kEmpty:
      break;
    case Check::Kind::kAnyOf:
      // Members are written as complete rows in their own right. An any_of made of an empty check
      // and the pattern ^a$ gives the values [{"kind": "empty", "values": []}, {"kind": "pattern",
      // "values": ["^a$"]}], and the order of members counts in the comparison.
      for (const Check& m : c.members) values.push_back(RowForm(m));
      break;
  }
  return {{"kind", CheckName(c.kind)}, {"values", values}};
}

// Looks up a format for a test that goes on to dereference it. An unknown key is recorded as a
// failure without stopping the test, and the newest format stands in so the caller still has a
// valid reference; later failures in the same test may then only be consequences of the wrong key.
const FormatTables& Format(const std::string& key) {
  const FormatTables* f = FindFormat(key);
  EXPECT_NE(f, nullptr) << key;
  return f ? *f : Formats().back();
}

// Running totals over the entries passed to Add. The maps gain a key only when something is
// counted under it, so a kind that does not occur is absent and not zero. The number of records is
// the sum of the options and fields counts, the three common options of an entry included.
struct Tally {
  int entries = 0, records = 0, compiled = 0, sensitive = 0, wrapped = 0;
  std::map<std::string, int> options, fields, checks, members, export_texts;

  void Add(const Entry& e) {
    ++entries;
    VisitOptions(e, [&](const Option& o, const std::string& path) {
      // A dot in the path means the option lies inside a block: "locked" counts under options,
      // "custom_certificates.subject_rdns" under fields.
      const bool field = path.find('.') != std::string::npos;
      ++records;
      ++(field ? fields : options)[KindName(o.kind)];
      sensitive += o.sensitive;
      if (o.description == kExport) ++export_texts["with_period"];
      // The size of the array includes the terminating null, so taking off 2 drops that and the
      // period: for "ab." the size is 4 and the text compared is "ab".
      if (o.description == std::string(kExport, sizeof kExport - 2)) ++export_texts["without_period"];
      // Leaves the lambda for this option only; the visit goes on with the next one.
      if (!o.check) return;
      ++checks[CheckName(o.check->kind)];
      Count(*o.check);
      // Members go one level deep and are kept apart from the top-level checks. An any_of of an
      // empty check and a pattern adds 1 to checks["any_of"], 1 to each of the two kinds in
      // members, 1 to compiled and 1 to wrapped.
      for (const Check& m : o.check->members) {
        ++members[CheckName(m.kind)];
        Count(m);
      }
    });
  }
  // Puts a check into one of two groups: the two pattern kinds are compiled, the rest are wrapped.
  // An any_of belongs to neither, since Add passes its members here one by one.
  void Count(const Check& c) {
    if (c.kind == Check::Kind::kPattern || c.kind == Check::Kind::kPatternOrVariable) ++compiled;
    if (c.kind != Check::Kind::kPattern && c.kind != Check::Kind::kPatternOrVariable && c.kind != Check::Kind::kAnyOf) {
      ++wrapped;
    }
  }
};

std::map<std::string, int> Counts(const json& j) { return j.get<std::map<std::string, int>>(); }

// Drops zero counts from a fixture before it is compared with a Tally map, which has no key for
// what never occurred: {"bool": 3, "float": 0} becomes {"bool": 3}. The check counts below are
// compared without this step, so the fixture must not list a zero there.
std::map<std::string, int> NonZero(const std::map<std::string, int>& m) {
  std::map<std::string, int> out;
  for (const auto& [k, v] : m) {
    if (v) out[k] = v;
  }
  return out;
}

TEST(TablesTest, TotalsAreThoseTheTablesState) {
  const json totals = ReadTestdata("totals.json");
  const json& tb = totals["behaviors"];
  // The fixture names the format its totals belong to, so moving them to another format is a
  // change of data and not of this test.
  const Table& behaviors = *Format(tb["format"].get<std::string>()).behaviors;

  Tally all;
  for (const auto& e : behaviors.entries) all.Add(*e);
  EXPECT_EQ(all.entries, tb["entries"]);
  EXPECT_EQ(all.records, tb["records"]);
  EXPECT_EQ(all.options, NonZero(Counts(tb["options"])));
  EXPECT_EQ(all.fields, NonZero(Counts(tb["fields"])));
  EXPECT_EQ(all.checks, Counts(tb["checks"]));
  EXPECT_EQ(all.members, Counts(tb["any_of_members"]));
  EXPECT_EQ(all.compiled, tb["compiled_patterns"]);
  EXPECT_EQ(all.sensitive, tb["sensitive"]);
  EXPECT_EQ(all.export_texts, Counts(tb["export_texts"]));

  // Adding false still creates the key, so unlike the Tally maps this one ends with all five keys,
  // and a tail that no behavior has must stand in the fixture as 0.
  std::map<std::string, int> tails;
  for (const auto& e : behaviors.entries) {
    const std::string& d = e->description;
    auto has = [&](const char* s) { return d.find(s) != std::string::npos; };
    // The period and space after "deprecated" keep this count apart from the next one, whose
    // sentence goes on with a comma.
    tails["deprecated"] += has("This behavior is deprecated. ");
    tails["deprecated_keep"] += has("This behavior is deprecated, but you should not disable or remove it if present. ");
    tails["internal"] += has("This behavior is for internal usage only. ");
    tails["includes"] += d.ends_with("This behavior can be used in includes.");
    tails["not_in_includes"] += d.ends_with("This behavior cannot be used in includes.");
  }
  EXPECT_EQ(tails, Counts(tb["description_tails"]));

  // The run of behaviors from content_characteristics_vosk to the end of the table.
  const json& sub = tb["from_content_characteristics_vosk"];
  Tally run;
  bool in = false;
  for (const auto& e : behaviors.entries) {
    in = in || e->name == "content_characteristics_vosk";
    // Once the named behavior is met the flag stays set, so the run depends on table order: a
    // behavior inserted after that point changes these totals, one inserted before it does not.
    if (in) run.Add(*e);
  }
  EXPECT_EQ(run.entries, sub["entries"]);
  EXPECT_EQ(run.records, sub["records"]);
  EXPECT_EQ(run.checks, Counts(sub["checks"]));
  EXPECT_EQ(run.wrapped, sub["wrapped"]);

  const json& tc = totals["criteria"];
  Tally criteria;
  for (const auto& e : Format(tc["format"].get<std::string>()).criteria->entries) criteria.Add(*e);
  EXPECT_EQ(criteria.entries, tc["entries"]);
  EXPECT_EQ(criteria.records, tc["records"]);
  std::map<std::string, int> per_format;
  // Here every format counts, so adding a format to the data needs an entry in the fixture too.
  for (const FormatTables& f : Formats()) per_format[f.key] = static_cast<int>(f.criteria->entries.size());
  EXPECT_EQ(per_format, Counts(tc["per_format"]));
}

// The second statement of every behavior check agrees with the table: each row's option has
// exactly that check, and a behavior that has rows has no validated option without one.
TEST(TablesTest, CrossCheckRowsAgreeWithTheBehaviorsTable) {
  const json rows = ReadTestdata("crosscheck.json");
  // The raw data is parsed again for its settings, because the rows keep placeholders such as
  // ${host} while the loaded table holds patterns with the values already written in.
  const json settings = json::parse(data::Behaviors())["settings"];
  auto substitute = [&](json row) {
    // A std::function, because the lambda calls itself for the members of an any_of.
    std::function<void(json&)> fix = [&](json& r) {
      if (r["kind"] == "any_of") {
        for (json& m : r["values"]) fix(m);
      } else if (r["kind"] == "pattern" || r["kind"] == "pattern_or_variable") {
        std::string p = r["values"][0];
        for (const auto& [k, v] : settings.items()) {
          const std::string name = "${" + k + "}";
          // Each search starts again from the beginning and so finds repeated placeholders; a
          // setting's value must not contain its own placeholder, or the loop would not end. With
          // host set to h.example, "^${host}$" becomes "^h.example$".
          for (size_t at = p.find(name); at != std::string::npos; at = p.find(name)) p.replace(at, name.size(), v);
        }
        r["values"][0] = p;
      }
    };
    fix(row);
    return row;
  };

  const Table& table = *Format("rules_v2026_09_30").behaviors;
  std::map<std::string, std::set<std::string>> stated;
  // Without this an empty fixture would skip the row comparisons altogether.
  ASSERT_GT(rows.size(), 0u);
  for (size_t i = 0; i < rows.size(); ++i) {
    const json& row = rows[i];
    const std::string b = row["behavior"], opt = row["option"];
    const std::string where = "row " + std::to_string(i) + " (" + b + "." + opt + ")";
    stated[b].insert(opt);
    const Entry* e = table.Find(b);
    if (!e) {
      ADD_FAILURE() << where << ": no such behavior";
      continue;
    }
    // Keeps a pointer past the visit, which relies on VisitOptions handing out the options stored
    // in the table and not copies.
    const Option* found = nullptr;
    VisitOptions(*e, [&](const Option& o, const std::string& path) {
      if (path == opt) found = &o;
    });
    if (!found) {
      ADD_FAILURE() << where << ": no such option";
      continue;
    }
    EXPECT_EQ(KindName(found->kind), row["type"].get<std::string>()) << where;
    // Rebuilt from just these two keys, since RowForm yields nothing else and the behavior, option
    // and type of the row would make the objects differ.
    const json want = substitute({{"kind", row["kind"]}, {"values", row["values"]}});
    // An option without a check gives JSON null, which equals no row, so the mismatch shows up in
    // the comparison below.
    const json got = found->check ? RowForm(*found->check) : json();
    EXPECT_EQ(got, want) << where;
  }
  // The opposite direction: the loop above goes from rows to the table, this one from the table's
  // checks back to the rows, so a check added to the data without a row is noticed.
  for (const auto& [b, options] : stated) {
    std::set<std::string> validated;
    VisitOptions(*table.Find(b), [&](const Option& o, const std::string& path) {
      if (o.check) validated.insert(path);
    });
    EXPECT_EQ(validated, options) << b << ": validated options without a row, or rows without a check";
  }
  // Equality is possible because uuid carries a check in every behavior, which means that even one
  // with no checked options of its own needs a row.
  EXPECT_EQ(stated.size(), table.entries.size()) << "every behavior is stated a second time";
}

// Keeps table order, since the tests compare the lists position by position.
std::vector<std::string> Names(const Table& t) {
  std::vector<std::string> out;
  for (const auto& e : t.entries) out.push_back(e->name);
  return out;
}

// Skips the three common options that open an entry and writes the others as name, kind and a mark
// for a check, as in "enforce_mtls:string+check". What the check accepts is not part of the text.
std::vector<std::string> OwnOptions(const Entry& e) {
  std::vector<std::string> out;
  for (size_t i = 3; i < e.options.size(); ++i) {
    out.push_back(e.options[i].name + ":" + KindName(e.options[i].kind) + (e.options[i].check ? "+check" : ""));
  }
  return out;
}

TEST(TablesTest, FormatsInDateOrderAllOfferingTheNewestBehaviors) {
  const auto& formats = Formats();
  ASSERT_EQ(formats.size(), 23u);
  EXPECT_EQ(formats.front().key, "rules_v2023_01_05");
  EXPECT_EQ(formats.back().key, "rules_v2026_09_30");
  // Compares pointers, not contents: the formats must hold the very same Table. That is why other
  // tests can look at the behaviors of a single format and speak for the rest.
  for (const FormatTables& f : formats) EXPECT_EQ(f.behaviors, formats.back().behaviors) << f.key;
  // One day past an existing key: the lookup must match exactly and not fall back to a nearby
  // format.
  EXPECT_EQ(FindFormat("rules_v2026_09_31"), nullptr);
  // Formats with the same criteria share one table.
  EXPECT_EQ(Format("rules_v2026_05_05").criteria, Format("rules_v2026_09_30").criteria);
  EXPECT_NE(Format("rules_v2026_02_16").criteria, Format("rules_v2026_05_05").criteria);
}

TEST(TablesTest, OlderFormatsDifferInTheirCriteriaAsStated) {
  const std::vector<std::string> v2026 = Names(*Format("rules_v2026_09_30").criteria);
  ASSERT_EQ(v2026.size(), 40u);
  EXPECT_EQ(v2026.front(), "advanced_pexmora_match");
  EXPECT_EQ(v2026.back(), "variable_error");

  // The older lists are derived from the newest, going back in time: 40 names plus 4 and 2 make
  // 46, without debug_mode 45, and without server_location as well 44. A criterion added to the
  // newest table is thus expected in the older ones too unless it is removed here.
  std::vector<std::string> older = v2026;
  // Inserts the names, in the order given, directly behind the anchor. The anchor has to be in the
  // list, because the insertion point is one past the position found.
  auto after = [&](const std::string& anchor, std::vector<std::string> add) {
    auto it = std::find(older.begin(), older.end(), anchor);
    older.insert(it + 1, add.begin(), add.end());
  };
  after("device_characteristic", {"pallix_auth_groups", "pallix_auth_scheme", "pallix_is_authenticated", "pallix_username"});
  after("variable_error", {"virtual_waiting_room_request", "prylora_request"});
  std::vector<std::string> no_debug = older;
  no_debug.erase(std::find(no_debug.begin(), no_debug.end(), "debug_mode"));
  std::vector<std::string> no_server = no_debug;
  no_server.erase(std::find(no_server.begin(), no_server.end(), "server_location"));

  const std::vector<std::string> cc2026 = {"enforce_mtls:string+check", "certificate_state:string+check"};
  const std::vector<std::string> cc2023_09 = {"is_certificate_present:bool", "is_certificate_valid:string+check",
                                              "enforce_mtls:bool"};
  const std::vector<std::string> cc2023_01 = {"is_certificate_present:bool", "is_certificate_valid:string+check"};
  // Points at the lists above, which must outlive the rows.
  struct Row {
    const char* format;
    const std::vector<std::string>* criteria;
    const std::vector<std::string>* client_certificate;
  };
  // Newest first, with each change falling between two neighbouring rows: six criteria go between
  // 2026_05_05 and 2026_02_16, client_certificate changes form between 2026_02_16 and 2026_01_09
  // and again between 2023_09_20 and 2023_05_30, and debug_mode and server_location appear in
  // 2024_10_21 and 2023_05_30.
  const Row rows[] = {
      {"rules_v2026_09_30", &v2026, &cc2026},        {"rules_v2026_05_05", &v2026, &cc2026},
      {"rules_v2026_02_16", &older, &cc2026},        {"rules_v2026_01_09", &older, &cc2023_09},
      {"rules_v2025_05_30", &older, &cc2023_09},     {"rules_v2024_10_21", &older, &cc2023_09},
      {"rules_v2024_08_13", &no_debug, &cc2023_09},  {"rules_v2023_09_20", &no_debug, &cc2023_09},
      {"rules_v2023_05_30", &no_debug, &cc2023_01},  {"rules_v2023_01_05", &no_server, &cc2023_01},
  };
  for (const Row& r : rows) {
    const Table& t = *Format(r.format).criteria;
    EXPECT_EQ(Names(t), *r.criteria) << r.format;
    ASSERT_NE(t.Find("client_certificate"), nullptr) << r.format;
    EXPECT_EQ(OwnOptions(*t.Find("client_certificate")), *r.client_certificate) << r.format;
  }

  // The forms of client_certificate keep the criterion's description; the four pallix criteria
  // may be used in includes, the waiting-room ones may not.
  const Table& t = *Format("rules_v2026_02_16").criteria;
  EXPECT_EQ(t.Find("client_certificate")->description,
            Format("rules_v2023_01_05").criteria->Find("client_certificate")->description);
  EXPECT_EQ(t.Find("pallix_username")->description,
            "Matches the request's user name by content or by length. This criterion can be used in includes.");
  EXPECT_TRUE(t.Find("prylora_request")->description.ends_with("This criterion cannot be used in includes."));
  EXPECT_EQ(OwnOptions(*t.Find("pallix_username")),
            (std::vector<std::string>{"match_operator:string+check", "value:string+check", "length:string+check"}));
}

TEST(TablesTest, EntriesOpenWithTheCommonOptions) {
  const FormatTables& f = Format("rules_v2023_01_05");
  for (const Table* t : {f.behaviors.get(), f.criteria.get()}) {
    for (const auto& e : t->entries) {
      // Fatal, because the lines below index the first three options.
      ASSERT_GE(e->options.size(), 3u) << e->name;
      EXPECT_EQ(e->options[0].name, "locked") << e->name;
      EXPECT_EQ(e->options[0].kind, Kind::kBool) << e->name;
      EXPECT_FALSE(e->options[0].check) << e->name;
      EXPECT_EQ(e->options[1].name, "uuid") << e->name;
      ASSERT_TRUE(e->options[1].check) << e->name;
      EXPECT_EQ(e->options[1].check->kind, Check::Kind::kPattern) << e->name;
      EXPECT_EQ(e->options[2].name, "template_uuid") << e->name;
      EXPECT_EQ(e->options[2].description, "This option is for internal usage only.") << e->name;
    }
  }
}

// Every behavior, criterion, option and field of every format says what it is: the reference pages
// and Terraform's help show these texts.
TEST(TablesTest, EveryEntryAndOptionHasADescription) {
  // A set, because formats share entries and the same gap would otherwise be listed once per
  // format; collecting first also reports all gaps in one run.
  std::set<std::string> missing;
  for (const FormatTables& f : Formats()) {
    for (const Table* t : {f.behaviors.get(), f.criteria.get()}) {
      for (const auto& e : t->entries) {
        if (TrimSpace(e->description).empty()) missing.insert(e->name);
        VisitOptions(*e, [&](const Option& o, const std::string& path) {
          if (TrimSpace(o.description).empty()) missing.insert(e->name + "." + path);
        });
      }
    }
  }
  EXPECT_THAT(missing, ::testing::IsEmpty());
}

// Each shared shape is written once in the data and appears, with the same fields, exactly where
// the table uses it.
TEST(TablesTest, SharedShapesAppearWhereTheyShould) {
  struct Shape {
    std::vector<std::string> fields;  // name:kind of each field
    std::set<std::string> uses;
  };
  // A shape is recognised by its exact field list, order included, and uses are paths that begin
  // with the behavior or criterion name. Using a shape in a new place means adding its path here.
  const std::map<std::string, Shape> shapes = {
      {"edge-policy reference",
       {{"id:int", "name:string"},
        {"quenlo.fennic_policy", "corvane.fennic_policy", "wistram.fennic_policy", "skelvar.fennic_policy",
         "first_party_marketing.fennic_policy", "first_party_marketing_plus.fennic_policy", "tazmir.fennic_policy",
         "brondel.fennic_policy", "gorvant.fennic_policy", "prylora.fennic_policy"}}},
      {"CP-code object",
       {{"id:int", "name:string", "created_date:int", "description:string", "products:string_list",
         "cp_code_limits:block"},
        {"quenlo.throttled_cp_code", "cp_code.value", "fail_action.cp_code", "pexmora.cp_code_original",
         "pexmora.cp_code_transformed", "pexmora_video.cp_code_original", "pexmora_video.cp_code_transformed",
         "kovrad_cloudinary.cp_code_cloudinary", "prylora.waiting_room_cp_code", "match_cp_code.value"}}},
      {"origin-storage object",
       {{"cp_code:int", "download_domain_name:string", "qelt_token:string"},
        {"quenlo.dravik", "corvane.all_down_dravik", "fail_action.dravik_hostname", "origin.dravik", "gorvant.dravik",
         "prylora.waiting_room_dravik"}}},
      {"certificate object",
       {{"subject_cn:string", "subject_alternative_names:string_list", "subject_rdns:block", "issuer_rdns:block",
         "not_before:int", "not_after:int", "sig_alg_name:string", "public_key:string", "public_key_algorithm:string",
         "public_key_format:string", "serial_number:string", "version:int", "sha1_fingerprint:string",
         "pem_encoded_cert:string", "can_be_leaf:bool", "can_be_ca:bool", "self_signed:bool"},
        {"origin.custom_certificate_authorities", "origin.custom_certificates"}}},
  };
  const FormatTables& f = Format("rules_v2026_09_30");
  std::map<std::string, std::set<std::string>> found;
  std::map<std::string, const Option*> first;
  for (const Table* t : {f.behaviors.get(), f.criteria.get()}) {
    for (const auto& e : t->entries) {
      VisitOptions(*e, [&](const Option& o, const std::string& option_path) {
        const std::string path = e->name + "." + option_path;
        std::vector<std::string> sig;
        for (const Option& x : o.fields) sig.push_back(x.name + ":" + KindName(x.kind));
        for (const auto& [name, s] : shapes) {
          // An option whose fields were added to, renamed or reordered no longer matches and drops
          // out of the found set, so the mistake surfaces in the comparison of uses after the
          // loop.
          if (sig != s.fields) continue;
          found[name].insert(path);
          // Every use holds the same fields: descriptions, flags and checks included.
          auto [it, fresh] = first.try_emplace(name, &o);
          // The first use met serves as the reference for later ones. Both have matched the same
          // field list, so the index is valid in either. For checks, only whether there is one is
          // compared.
          for (size_t i = 0; !fresh && i < o.fields.size(); ++i) {
            EXPECT_EQ(o.fields[i].description, it->second->fields[i].description) << path;
            EXPECT_EQ(o.fields[i].sensitive, it->second->fields[i].sensitive) << path;
            EXPECT_EQ(o.fields[i].check.has_value(), it->second->fields[i].check.has_value()) << path;
          }
        }
      });
    }
  }
  // Indexing the map gives an empty set for a shape that was never met, which then differs from
  // its stated uses.
  for (const auto& [name, s] : shapes) EXPECT_EQ(found[name], s.uses) << name;

  // The distinguished-name block: 38 options, in four places, with the rule tree's spellings.
  const Entry& origin = *f.behaviors->Find("origin");
  int blocks = 0;
  VisitOptions(origin, [&](const Option& o, const std::string& path) {
    if (o.name != "subject_rdns" && o.name != "issuer_rdns") return;
    ++blocks;
    // Fatal only for this call of the lambda, which is enough to keep the fixed positions below
    // from being read in a shorter list.
    ASSERT_EQ(o.fields.size(), 38u) << path;
    EXPECT_EQ(o.kind, Kind::kBlock) << path;
    EXPECT_EQ(o.fields.front().name + "=" + o.fields.front().tree_name, "c=C") << path;
    EXPECT_EQ(o.fields[8].name + "=" + o.fields[8].tree_name, "email_address=EmailAddress") << path;
    EXPECT_EQ(o.fields.back().name + "=" + o.fields.back().tree_name, "jurisdiction_l=JURISDICTION_L") << path;
  });
  // Subject and issuer in each of the two certificate lists, 2 times 2.
  EXPECT_EQ(blocks, 4);
  const auto& qelt = f.behaviors->Find("quenlo")->options;
  auto dravik = std::find_if(qelt.begin(), qelt.end(), [](const Option& o) { return o.name == "dravik"; });
  ASSERT_NE(dravik, qelt.end());
  // Position 2 is qelt_token in the origin-storage field list above.
  EXPECT_TRUE(dravik->fields[2].sensitive);
}

TEST(TablesTest, RenamedBehaviorsOptionsAndValuesKeepTheTablesNames) {
  const Table& b = *Format("rules_v2026_09_30").behaviors;
  EXPECT_NE(b.Find("content_targeting_protection"), nullptr);
  EXPECT_EQ(b.Find("melquor_protection"), nullptr);
  std::set<std::string> korrin;
  VisitOptions(*b.Find("korrin"), [&](const Option&, const std::string& path) { korrin.insert(path); });
  EXPECT_TRUE(korrin.count("korrinmap.src"));
  EXPECT_FALSE(korrin.count("vrelmap"));
  const Entry& oc = *b.Find("origin_characteristics");
  auto country = std::find_if(oc.options.begin(), oc.options.end(), [](const Option& o) { return o.name == "country"; });
  ASSERT_TRUE(country != oc.options.end() && country->check);
  // The accepted texts keep their table order, so this also fixes the position of the value as the
  // last one.
  EXPECT_EQ(country->check->strings.back(), "MIRVO");
  EXPECT_TRUE(std::any_of(oc.options.begin(), oc.options.end(), [](const Option& o) { return o.name == "mirvo_title"; }));

  EXPECT_EQ(b.Find("allow_https_downgrade")->tree_name, "allowHTTPSDowngrade");
  const Entry& ascb = *b.Find("ad_scaler_circuit_breaker");
  auto ret = std::find_if(ascb.options.begin(), ascb.options.end(),
                          [](const Option& o) { return o.name == "return_error_response_code_based"; });
  ASSERT_NE(ret, ascb.options.end());
  // The option's values are texts, while the rule tree takes integers, so each text needs its
  // number here.
  EXPECT_EQ(ret->tree_values, (std::map<std::string, int64_t>{{"408", 408}, {"500", 500}, {"502", 502}, {"504", 504}}));
}

// A data mistake is reported with the place it stands, not as a crash or a silently thinner table.
TEST(TablesTest, LoaderNamesWhatIsWrong) {
  // c3 stands outside the table, so a format gets it only through a change that names it.
  const std::string criteria = R"({"table": "t", "criteria": [{"name": "c1"}, {"name": "c2"}],
                                   "older_criteria": [{"name": "c3"}]})";
  // The argument is spliced into the options array as raw JSON, so it may hold several options
  // separated by commas, or be empty. With no common options in this data, the options of b start
  // at index 0.
  auto behaviors = [](const std::string& options) {
    return R"({"table": "t", "settings": {"host": "h.example"}, "shapes": {"s": [{"name": "id", "kind": "int"}]},
              "common_options": [], "behaviors": [{"name": "b", "options": [)" + options + "]}]}";
  };
  // rules_v1 builds on rules_v2, which is listed after it, so the well-formed case also shows that
  // a base may come later in the list.
  auto formats = [](const std::string& changes) {
    return R"({"formats": [{"key": "rules_v1", "behaviors": "t", "criteria": {"base": "rules_v2", "changes": )" +
           changes + R"(}}, {"key": "rules_v2", "behaviors": "t", "criteria": {"table": "t"}}]})";
  };
  struct Row {
    std::string behaviors, formats, error;
  };
  // Each row has one mistake and is otherwise well formed, so the expected message can come only
  // from that. The texts need only be part of the message, which is why some leave out the name of
  // the data.
  const Row rows[] = {
      {behaviors(R"({"name": "o", "kind": "text"})"), formats("[]"), "behaviors: b.o: unknown kind \"text\""},
      {behaviors(R"({"name": "o", "kind": "block", "shape": "t"})"), formats("[]"), "b.o: unknown shape \"t\""},
      {behaviors(R"({"name": "o", "kind": "block"})"), formats("[]"), "b.o: a block needs fields"},
      {behaviors(R"({"name": "o", "kind": 3})"), formats("[]"), "rule-format data: "},
      {behaviors(R"({"name": "o", "kind": "string", "check": {"pattern": "^${port}$"}})"), formats("[]"),
       "b.o: unknown setting in \"^${port}$\""},
      {behaviors(R"({"name": "o", "kind": "string", "check": {"matches": "x"}})"), formats("[]"),
       "b.o: unknown check \"matches\""},
      {behaviors(R"({"name": "o", "kind": "int", "check": {"int_range": [1]}})"), formats("[]"),
       "b.o: int_range needs a list"},
      {behaviors(R"({"name": "o", "kind": "bool"}, {"name": "o", "kind": "bool"})"), formats("[]"),
       "option \"o\" is given twice"},
      {behaviors(""), formats(R"([{"add": "c9", "after": "c1"}])"), "formats: rules_v1: cannot add"},
      {behaviors(""), formats(R"([{"remove": "c9"}])"), "formats: rules_v1: cannot remove"},
      {behaviors(""), formats(R"([{"replace": "c1", "with": "c3"}])"), "formats: rules_v1: cannot apply"},
  };
  for (const Row& r : rows) {
    auto loaded = LoadFormats(r.behaviors, criteria, r.formats);
    // Fatal, since the error is read next and exists only when loading failed.
    ASSERT_FALSE(loaded.ok()) << r.error;
    EXPECT_THAT(loaded.error().Message(), testing::HasSubstr(r.error));
  }

  // The same fixture, well formed: a setting is written into its pattern, a change applies.
  auto loaded = LoadFormats(behaviors(R"({"name": "o", "kind": "string", "check": {"pattern": "^${host}$"}},
                                         {"name": "p", "kind": "block", "shape": "s"})"),
                            criteria, formats(R"([{"add": "c3", "after": "c1"}, {"remove": "c2"}])"));
  ASSERT_TRUE(loaded.ok()) << loaded.error().Message();
  ASSERT_EQ(loaded->size(), 2u);
  // Changes apply in order: c1, c2 becomes c1, c3, c2 with the addition and c1, c3 after the
  // removal. The next line shows that the base keeps its own list.
  EXPECT_EQ(Names(*(*loaded)[0].criteria), (std::vector<std::string>{"c1", "c3"}));
  EXPECT_EQ(Names(*(*loaded)[1].criteria), (std::vector<std::string>{"c1", "c2"}));
  const Entry& b = *(*loaded)[0].behaviors->Find("b");
  EXPECT_EQ(b.options[0].check->strings[0], "^h.example$");
  EXPECT_EQ(b.options[1].fields.size(), 1u);
}

}  // namespace
}  // namespace tivrak::provider::products::property::ruleformats
