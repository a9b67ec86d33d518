/*
 * Checks the records and schemas derived from the real format tables, so a change to those tables
 * shows up here as a changed name, path or count. The newest format's renames are spelled out in
 * full, and the tests that run over all formats compare with it or check rules each format must
 * keep. The remaining tests cover name conversion, the declared blocks and the check that a
 * configuration fills exactly one of them.
 */
#include "provider/products/property/ruleformats/registry.h"

#include <gtest/gtest.h>

#include "provider/products/property/ruleformats/tables.h"
#include "tfplugin/value/codec.h"

namespace tivrak::provider::products::property::ruleformats {
namespace {

namespace value = tfplugin::value;

// The expectation does not stop the test, so a reference is still needed for an unknown key. The
// newest format stands in, and the test has failed by then anyway.
const RuleFormat& Format(const std::string& key) {
  const RuleFormat* f = FindRuleFormat(key);
  EXPECT_NE(f, nullptr) << key;
  return f ? *f : RuleFormats().back();
}

TEST(RegistryTest, FormatsInDateOrderWithTheirTables) {
  const auto& formats = RuleFormats();
  ASSERT_EQ(formats.size(), 23u);
  EXPECT_EQ(formats.front().version, "rules_v2023_01_05");
  EXPECT_EQ(formats.back().version, "rules_v2026_09_30");
  // The registry and the format schemas must line up index by index. Comparing the schema pointers
  // shows that each record refers to its own format's schemas, even where its mappings were copied
  // from another format.
  for (size_t i = 0; i < formats.size(); ++i) {
    SCOPED_TRACE(formats[i].version);
    if (i) {
      // Versions are zero-padded, so plain string order is date order. The strict comparison also
      // rules out duplicates.
      EXPECT_LT(formats[i - 1].version, formats[i].version);
    }
    EXPECT_EQ(formats[i].behaviors_schemas, FormatSchemas()[i].behaviors);
    EXPECT_EQ(formats[i].criteria_schemas, FormatSchemas()[i].criteria);
  }
  // A key of the right shape that names no format must not resolve to a neighbour.
  EXPECT_EQ(FindRuleFormat("rules_v2026_09_31"), nullptr);
  EXPECT_EQ(FormatName("rules_v2026_09_30"), "v2026-09-30");
  EXPECT_EQ(FormatName("rules_v2023_01_05"), "v2023-01-05");
}

TEST(RegistryTest, LowerCamelCase) {
  // The later rows pin the corner cases: a letter after a digit is raised (`ab1cd`), a run of
  // capitals is lowered after its first letter (`ABCdEF`), a dropped character cancels the raise
  // of the separator before it (`a_$b`), and an empty name stays empty.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"use_only_first_x_forwarded_for_ip", "useOnlyFirstXForwardedForIp"},
      {"check_ips", "checkIps"},
      {"apply_daylight_savings_time", "applyDaylightSavingsTime"},
      {"status_list", "statusList"},
      {"allow_https_downgrade", "allowHttpsDowngrade"},
      {"ad_scaler_circuit_breaker", "adScalerCircuitBreaker"},
      {"http2_enabled", "http2Enabled"},
      {"sha1_fingerprint", "sha1Fingerprint"},
      {"ab1cd", "ab1Cd"},
      {"  padded name ", "paddedName"},
      {"a-b.c d", "aBCD"},
      {"Capital", "capital"},
      {"ABCdEF", "abcdEf"},
      {"x$y", "xy"},
      {"a_$b", "ab"},
      {"", ""},
  };
  for (const auto& [in, want] : rows) EXPECT_EQ(LowerCamel(in), want) << "[" << in << "]";
}

TEST(RegistryTest, NewestFormatMapsTheListedNames) {
  const RuleFormat& f = Format("rules_v2026_09_30");
  // Keys with a dot are renames that hold under one parent only. The parent is already in its
  // rule-tree spelling there, hence `subjectRDNs.name` and not `subjectRdns.name`.
  std::map<std::string, std::string> want = {
      {"allowHttpsDowngrade", "allowHTTPSDowngrade"},
      {"allowHttpsCacheKeySharing", "allowHTTPSCacheKeySharing"},
      {"subjectCn", "subjectCN"},
      {"subjectRdns", "subjectRDNs"},
      {"issuerRdns", "issuerRDNs"},
      {"canBeCa", "canBeCA"},
      {"emailAddress", "EmailAddress"},
      {"unstructuredAddress", "UnstructuredAddress"},
      {"unstructuredName", "UnstructuredName"},
      {"subjectRDNs.description", "DESCRIPTION"},
      {"subjectRDNs.name", "NAME"},
      {"issuerRDNs.description", "DESCRIPTION"},
      {"issuerRDNs.name", "NAME"},
  };
  // These names have no inner capital, so their rule-tree spelling is the same word in capitals:
  // `ou` becomes `OU`.
  for (const char* n : {"c", "ou", "o", "cn", "t", "l", "st", "serialnumber", "dc", "uid", "street", "surname",
                        "givenname", "initials", "generation", "role", "pseudonym", "gender"}) {
    std::string upper = n;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    want[n] = upper;
  }
  // Here the rule tree separates the words with underscores, so upper-casing the camel name would
  // not give the spelling and each pair is written out.
  for (const auto& [camel, snake] : std::vector<std::pair<std::string, std::string>>{
           {"uniqueIdentifier", "UNIQUE_IDENTIFIER"}, {"dnQualifier", "DN_QUALIFIER"},
           {"postalAddress", "POSTAL_ADDRESS"}, {"nameAtBirth", "NAME_AT_BIRTH"},
           {"countryOfCitizenship", "COUNTRY_OF_CITIZENSHIP"}, {"countryOfResidence", "COUNTRY_OF_RESIDENCE"},
           {"placeOfBirth", "PLACE_OF_BIRTH"}, {"dateOfBirth", "DATE_OF_BIRTH"}, {"postalCode", "POSTAL_CODE"},
           {"businessCategory", "BUSINESS_CATEGORY"}, {"telephoneNumber", "TELEPHONE_NUMBER"},
           {"organizationIdentifier", "ORGANIZATION_IDENTIFIER"}, {"jurisdictionC", "JURISDICTION_C"},
           {"jurisdictionSt", "JURISDICTION_ST"}, {"jurisdictionL", "JURISDICTION_L"}}) {
    want[camel] = snake;
  }
  // 13 names listed first, 18 upper-cased and 15 with underscores make 46; a key entered twice
  // would make the count fall short.
  EXPECT_EQ(want.size(), 46u);
  // Comparing whole maps also catches a rename that appears without being listed.
  EXPECT_EQ(f.name_mappings, want);

  EXPECT_EQ(f.type_mappings.size(), 4u);
  for (int code : {408, 500, 502, 504}) {
    auto it = f.type_mappings.find("adScalerCircuitBreaker.returnErrorResponseCodeBased." + std::to_string(code));
    ASSERT_NE(it, f.type_mappings.end()) << code;
    // The kind matters as much as the number: the code has to be written as an integer, not as the
    // text that forms the end of the key.
    EXPECT_EQ(it->second.kind(), json::Any::Kind::kInt);
    EXPECT_EQ(it->second.AsInt(), code);
  }

  EXPECT_EQ(f.should_flatten.size(), 42u);
  // A sample of the 42 paths, with nested blocks among them: `matchCpCode.value` and the
  // `cpCodeLimits` inside it each need an entry of their own.
  for (const char* p : {"matchCpCode.value", "matchCpCode.value.cpCodeLimits", "cpCode.value", "cpCode.value.cpCodeLimits",
                        "origin.dravik", "origin.customCertificates.subjectRDNs", "origin.customCertificates.issuerRDNs",
                        "origin.customCertificateAuthorities.subjectRDNs", "korrin.korrinmap",
                        "webApplicationFirewall.firewallConfiguration", "quenlo.fennicPolicy"}) {
    EXPECT_TRUE(f.should_flatten.count(p)) << p;
  }
  // Lists of blocks stay lists.
  EXPECT_FALSE(f.should_flatten.count("origin.customCertificates"));
}

// No mapping touches a criterion, in any format, beyond the CP-code object of match_cp_code.
TEST(RegistryTest, CriteriaKeepThePlainNames) {
  for (const RuleFormat& f : RuleFormats()) {
    SCOPED_TRACE(f.version);
    const FormatTables& t = *FindFormat(f.version);
    std::set<std::string> criteria;
    for (const auto& e : t.criteria->entries) {
      const std::string camel = LowerCamel(e->name);
      EXPECT_EQ(f.name_mappings.count(camel), 0u) << camel;
      criteria.insert(camel);
    }
    // The part before the first dot is the entry name in a path, or the parent in a per-parent
    // rename. Without a dot, `find` returns npos and `substr` keeps the whole key.
    for (const auto& [key, name] : f.name_mappings) {
      EXPECT_FALSE(criteria.count(key.substr(0, key.find('.')))) << key;
    }
    for (const auto& [key, v] : f.type_mappings) EXPECT_FALSE(criteria.count(key.substr(0, key.find('.')))) << key;
    for (const auto& p : f.should_flatten) {
      if (criteria.count(p.substr(0, p.find('.')))) {
        EXPECT_TRUE(p == "matchCpCode.value" || p == "matchCpCode.value.cpCodeLimits") << p;
      }
    }
    // The older formats offer the newest behaviors table, and so its mappings.
    EXPECT_EQ(f.name_mappings, Format("rules_v2026_09_30").name_mappings);
  }
}

TEST(RegistryTest, SchemasHoldOneRuleBlockPerFormat) {
  const tfplugin::sdk::SchemaMap m = Schemas();
  ASSERT_EQ(m.size(), 23u);
  const auto& s = m.at("rules_v2024_02_12");
  EXPECT_TRUE(s.optional);
  EXPECT_EQ(s.max_items, 1);
  ASSERT_TRUE(s.IsBlock());
  const auto& rule = s.elem_resource->schema;
  for (const char* a : {"name", "comments", "uuid", "template_uuid", "template_link", "advanced_override", "is_secure",
                        "criteria_locked", "criteria_must_satisfy", "custom_override", "variable", "children",
                        "criterion", "behavior"}) {
    EXPECT_TRUE(rule.count(a)) << a;
  }
  EXPECT_TRUE(rule.at("name").required);
  EXPECT_EQ(rule.at("criterion").description, "The list of criteria for a rule");
  EXPECT_EQ(rule.at("behavior").description, "The list of behaviors for a rule");
  // The criterion block must offer exactly as many entries as the format's criteria schemas hold.
  EXPECT_EQ(rule.at("criterion").elem_resource->schema.size(), Format("rules_v2024_02_12").criteria_schemas->size());
}

TEST(RegistryTest, ExactlyOneFormatBlock) {
  std::map<std::string, value::Type> attrs;
  const value::Type rule = value::Type::Object({{"name", value::Type::String()}});
  // The object type carries one list attribute per format, because the check reads every format
  // key from the config.
  for (const RuleFormat& f : RuleFormats()) attrs[f.version] = value::Type::List(rule);
  const value::Type type = value::Type::Object(attrs);
  auto config = [&](const std::vector<std::string>& given) {
    std::map<std::string, value::Value> v;
    // All formats start as empty lists, which must count as not given; otherwise the single-block
    // case below would report all 23.
    for (const auto& [k, t] : attrs) v[k] = value::Value::List(rule, {});
    for (const auto& k : given) {
      v[k] = value::Value::List(rule, {value::Value::Object(rule, {{"name", value::Value::String("r")}})});
    }
    return value::Value::Object(type, v);
  };
  // The message lists the keys in registry order, so the expected text is joined from the registry
  // in the same way.
  std::string keys;
  for (const RuleFormat& f : RuleFormats()) keys += (keys.empty() ? "" : ",") + f.version;

  EXPECT_TRUE(ValidateOneFormat(config({"rules_v2025_01_13"})).empty());
  auto none = ValidateOneFormat(config({}));
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].summary, "one of `" + keys + "` must be specified");
  auto two = ValidateOneFormat(config({"rules_v2023_01_05", "rules_v2026_09_30"}));
  ASSERT_EQ(two.size(), 1u);
  EXPECT_EQ(two[0].summary,
            "only one of `" + keys + "` can be specified, but `rules_v2023_01_05,rules_v2026_09_30` were specified.");
}

}  // namespace
}  // namespace tivrak::provider::products::property::ruleformats
