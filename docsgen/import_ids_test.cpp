// Every importable resource the registry serves, held to what its import ID is made of (the
// type's declaration, tfplugin/value/import_id.h) from the IDs its import example shows:
//
// - the import file says the declared form (`CONFIG_ID:SECURITY_POLICY_ID`), and each ID it shows
//   is of that form;
// - imported as Terraform does (the import, then a read of what it gave) on the in-process plug-in
//   backed by its product's fake, which holds nothing: the ID the declaration forms from what the
//   import stored is the one imported ("43001:ptwo_120101:678", with or without a part's
//   prefix);
// - the IDs made from the example's that cannot parse (a word for a number part, a word for the
//   whole): where the plug-in refuses one without asking the platform, the refusal names what
//   the ID is made of, a part of the form in any spelling, not only what failed ("\"abc\" is not
//   a whole number").
//
// The name the gone warning gives the object is the sweep's to hold (lifecycle::GoneNamed), on
// the refresh of what the example's apply stored.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "docsgen/catalog.h"
#include "docsgen/example_plugins.h"
#include "docsgen/examples.h"
#include "docsgen/lifecycle/gone_names.h"
#include "docsgen/pages.h"
#include "testing/tfdriver/decode.h"
#include "tfplugin/server/provider.h"
#include "tfplugin/value/schema.h"

namespace tivrak::docsgen {

namespace {

namespace server = tfplugin::server;
namespace value = tfplugin::value;

// The plug-in of one product against its empty fake (the one the example plans go through),
// configured as a walk of the driver configures it.
Planning& Configured(const std::string& package) {
  Planning& p = ServeOnFake({package});
  const Context ctx = Context::Background();
  server::ConfigureProviderRequest configure;
  configure.config = tfdriver::EmptyBlockValue(p.server->GetProviderSchema(ctx, {}).provider.block);
  const value::Diagnostics configured = p.server->ConfigureProvider(ctx, configure).diagnostics;
  EXPECT_FALSE(configured.HasError()) << configured.front().summary;
  return p;
}

struct Imported {
  value::Diagnostics diagnostics;
  std::vector<value::Value> imported;  // the states of the importing type the import gave
  bool asked = false;  // a request reached the platform
  std::string Text() const {
    std::string out;
    for (const value::Diagnostic& d : diagnostics) out += d.summary + ": " + d.detail + "\n";
    return out;
  }
};

// `terraform import`: the import, then a read of each object it gave.
Imported ImportAndRead(Planning& p, const std::string& type, const std::string& id) {
  const Context ctx = Context::Background();
  const size_t before = p.fp.RequestCount();
  Imported out;
  server::ImportResourceStateRequest import;
  import.type_name = type;
  import.id = id;
  server::ImportResourceStateResponse imported = p.server->ImportResourceState(ctx, import);
  out.diagnostics = imported.diagnostics;
  if (!imported.diagnostics.HasError()) {
    for (const server::ImportedResource& r : imported.imported_resources) {
      if (r.type_name == type) out.imported.push_back(r.state);
      server::ReadResourceRequest read;
      read.type_name = r.type_name;
      read.current_state = r.state;
      read.private_ = r.private_;
      out.diagnostics.Append(p.server->ReadResource(ctx, read).diagnostics);
    }
  }
  out.asked = p.fp.RequestCount() != before;
  return out;
}

// The words of a text, lower case: split at every other character, and also (`camel`) where a
// capital follows a small letter ("configID" is "config", "id").
std::vector<std::string> Words(const std::string& text, bool camel) {
  std::vector<std::string> out;
  std::string word;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const bool starts =
        camel && std::isupper(c) && i > 0 && std::islower(static_cast<unsigned char>(text[i - 1]));
    if (!std::isalnum(c) || starts) {
      if (!word.empty()) out.push_back(word);
      word.clear();
    }
    if (std::isalnum(c)) word += static_cast<char>(std::tolower(c));
  }
  if (!word.empty()) out.push_back(word);
  return out;
}

// The names of the parts of a form ("CONFIG_ID[:SECURITY_POLICY_ID]").
std::vector<std::string> PartNames(const std::string& form) {
  std::vector<std::string> out;
  std::string part;
  for (char c : form + " ") {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      part += c;
      continue;
    }
    if (!part.empty()) out.push_back(part);
    part.clear();
  }
  return out;
}

// Whether `text` names a part of `form`: the part's words in that order, each the start of a word
// of the text, all of them but one for a part of three words or more ("url protection id" for
// URL_PROTECTION_POLICY_ID), and not the word "id" alone.
bool NamesAPart(const std::string& text, const std::string& form) {
  for (bool camel : {true, false}) {
    const std::vector<std::string> said = Words(text, camel);
    for (const std::string& p : PartNames(form)) {
      const std::vector<std::string> words = Words(p, false);
      const size_t needed = words.size() >= 3 ? words.size() - 1 : words.size();
      for (size_t start = 0; start < said.size(); ++start) {
        size_t matched = 0, named = 0;
        for (size_t i = start, k = 0; i < said.size() && k < words.size(); ++k) {
          if (!said[i].starts_with(words[k])) continue;  // a word of the part the text leaves out
          ++matched;
          named += words[k] != "id";
          ++i;
        }
        if (matched >= needed && named > 0 && said[start].starts_with(words[0])) return true;
      }
    }
  }
  return false;
}

// The texts that name the object an import ID names: the ID cut after any number of parts from
// the `required` leading ones on (the rest of the form may be left out), each in every spelling.
std::vector<std::string> Namings(const std::string& id, size_t required) {
  std::vector<std::string> out;
  for (size_t n = std::max<size_t>(required, 1);; ++n) {
    const std::string cut = lifecycle::Leading(id, n);
    const std::vector<std::string> spellings = lifecycle::Spellings(cut);
    out.insert(out.end(), spellings.begin(), spellings.end());
    if (cut == id) return out;
  }
}

// IDs of the example's that cannot parse: a word for the whole, and for each part that holds a
// digit (split at ":", "," and "#").
std::vector<std::string> Unparsable(const std::string& id) {
  std::vector<std::string> out = {"abc"};
  std::vector<std::string> pieces{""};
  for (char c : id) {
    if (c == ':' || c == ',' || c == '#') {
      pieces.push_back(std::string(1, c));
      pieces.push_back("");
    } else {
      pieces.back() += c;
    }
  }
  for (size_t i = 0; i < pieces.size(); i += 2) {
    if (pieces[i].find_first_of("0123456789") == std::string::npos) continue;
    std::string made;
    for (size_t k = 0; k < pieces.size(); ++k) made += k == i ? "abc" : pieces[k];
    if (made != id && made != "abc") out.push_back(made);
  }
  return out;
}

// Whether `id` is of `form`: each part in capitals ("CONFIG_ID") is text without the form's
// separators, a word in small letters is itself, what is in brackets may be left out, and a
// bracket that ends in "..." may come any number of times ("DOMAIN_NAME:SCOPE[,DOMAIN_NAME:SCOPE...]").
bool FitsForm(const std::string& id, const std::string& form) {
  std::string separators;
  for (char c : form) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '[' && c != ']' && c != '.' &&
        separators.find(c) == std::string::npos) {
      separators += c;
    }
  }
  const std::string part = "[^" + separators + "]+";
  std::string pattern;
  std::vector<size_t> open;  // where each open bracket's group starts in `pattern`
  for (size_t i = 0; i < form.size();) {
    const char c = form[i];
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      size_t end = i;
      while (end < form.size() && (std::isalnum(static_cast<unsigned char>(form[end])) || form[end] == '_')) ++end;
      const std::string word = form.substr(i, end - i);
      const bool capitals = std::none_of(word.begin(), word.end(), [](char w) { return std::islower(static_cast<unsigned char>(w)); });
      pattern += capitals ? part : word;
      i = end;
    } else if (form.compare(i, 4, "...]") == 0) {
      pattern += ")*";
      open.pop_back();
      i += 4;
    } else if (c == '[') {
      pattern += "(?:";
      open.push_back(pattern.size());
      ++i;
    } else if (c == ']') {
      pattern += ")?";
      if (!open.empty()) open.pop_back();
      ++i;
    } else {
      pattern += std::string("\\") + c;
      ++i;
    }
  }
  return std::regex_match(id, std::regex(pattern));
}

TEST(ImportIDChecks, APartIsNamedInAnySpellingAndUnparsableIDsComeFromTheExample) {
  const struct {
    const char* text;
    bool names;
  } said[] = {
      {"import ID \"abc\": part 1 (config_id) is \"abc\", it must be a whole number", true},
      {"invalid configuration id 'abc'", true},
      {"expected format is 'CONFIG_ID:POLICY_ID:RULE_ID'", true},
      {"configID must be a number", true},
      {"\"abc\" is not a whole number", false},
      {"invalid ID", false},
  };
  for (const auto& c : said) EXPECT_EQ(NamesAPart(c.text, "CONFIG_ID:SECURITY_POLICY_ID"), c.names) << c.text;
  EXPECT_THAT(Unparsable("43001:ptwo_120101:678"),
              ::testing::ElementsAre("abc", "abc:ptwo_120101:678", "43001:abc:678", "43001:ptwo_120101:abc"));
  EXPECT_THAT(Unparsable("site.example.com"), ::testing::ElementsAre("abc"));
  EXPECT_TRUE(FitsForm("12345:shop_1:678", "CONFIG_ID:SECURITY_POLICY_ID[:RULE_ID]"));
  EXPECT_TRUE(FitsForm("12345:shop_1", "CONFIG_ID:SECURITY_POLICY_ID[:RULE_ID]"));
  EXPECT_FALSE(FitsForm("12345", "CONFIG_ID:SECURITY_POLICY_ID[:RULE_ID]"));
  EXPECT_TRUE(FitsForm("a.com:DOMAIN,b.a.com:HOST", "DOMAIN_NAME:SCOPE[,DOMAIN_NAME:SCOPE...]"));
  EXPECT_TRUE(FitsForm("12321,with_zimbrel_support", "STREAM_ID[,with_zimbrel_support]"));
  EXPECT_FALSE(FitsForm("12321,other", "STREAM_ID[,with_zimbrel_support]"));
  EXPECT_TRUE(NamesAPart("invalid url protection id 'abc'", "CONFIG_ID:URL_PROTECTION_POLICY_ID"));
  EXPECT_TRUE(NamesAPart("invalid behavioral DDoS profile id 'abc'", "BEHAVIORAL_DDOS_PROFILE_ID"));
  EXPECT_FALSE(NamesAPart("invalid resource ID: abc", "DOMAIN:MAP_NAME"));
  EXPECT_THAT(PartNames("PROPERTY_ID:NETWORK[:CONTRACT_ID:GROUP_ID]"),
              ::testing::ElementsAre("PROPERTY_ID", "NETWORK", "CONTRACT_ID", "GROUP_ID"));
  EXPECT_THAT(Namings("prp_1:STAGING:ctr_C-1", 2),
              ::testing::ElementsAre("prp_1:STAGING", "1:STAGING", "prp_1:STAGING:ctr_C-1",
                                     "prp_1:STAGING:C-1", "1:STAGING:ctr_C-1", "1:STAGING:C-1"));
}

// The refusals whose words say the form take it from the type's format ({form}, the version-object
// layouts' names, the policy ID's one format): each says it as its words always have.
TEST(ImportIDChecks, WordsThatSayTheFormSayTheFormatsForm) {
  const struct {
    const char* type;
    const char* id;
    const char* says;
  } refused[] = {
      {"tivrak_apidefinitions_activation", "1", "ID '1' incorrectly formatted: should be 'API_ID:NETWORK'"},
      {"tivrak_apidefinitions_api", "1:2:3", "ID '1:2:3' incorrectly formatted: should be 'API_ID:VERSION'"},
      {"tivrak_clientlist_activation", "1",
       "invalid client list activation identifier: 1. Correct format is: list_id:network. For example: "
       "123_ABC:PRODUCTION"},
      {"tivrak_mtlstruststore_ca_set_activation", "1", "Expected format: 'caSetID:network', got: \"1\""},
      {"tivrak_sarn_domain", "a,b,c,d",
       "invalid importID format: [a b c d]. An importID must be in the format "
       "'domain[,groupID[,contractID]]'. It can "
       "include up to three comma-separated parts"},
      {"tivrak_sarn_cidrmap", "x", "invalid resource ID: x: it must be domain:name"},
      {"tivrak_pellor_group_items", "1",
       "incorrect resource id format: must be `namespace_name:network:group_name`"},
      {"tivrak_property_activation", "1",
       "invalid property activation identifier: 1: it must be property_id:network"},
      {"tivrak_property_include_activation", "1",
       "invalid include activation identifier: 1: it must be contractID:groupID:includeID:network"},
      {"tivrak_appsec_security_policy_protections", "1",
       "ID '1' incorrectly formatted: should be 'CONFIG_ID:SECURITY_POLICY_ID'"},
      {"tivrak_appsec_url_protection_action", "1",
       "ID '1' incorrectly formatted: should be 'CONFIG_ID:SECURITY_POLICY_ID:URL_PROTECTION_POLICY_ID'"},
      {"tivrak_appsec_behavioral_ddos_action", "1",
       "invalid import ID \"1\": should be 'CONFIG_ID:SECURITY_POLICY_ID:BEHAVIORAL_DDOS_PROFILE_ID'"},
      {"tivrak_appsec_clientside_protection_configuration", "1",
       "invalid import ID \"1\": expected format is 'CONFIG_ID:POLICY_ID'"},
      {"tivrak_appsec_script_behavior_rule", "1",
       "invalid import ID \"1\": expected format is 'CONFIG_ID:POLICY_ID:RULE_ID'"},
      {"tivrak_appsec_behavioral_ddos_profile", "1",
       "import ID must be in the form '<config_id>:<behavioral_ddos_profile_id>'"},
      {"tivrak_appsec_behavioral_ddos_profile", "x:1",
       "\"x\" is not a valid int64: the import ID is '<config_id>:<behavioral_ddos_profile_id>'"},
      {"tivrak_appsec_url_protection_policy", "1",
       "Import ID must be in the form '<config_id>:<url_protection_id>'"},
      {"tivrak_cloudaccess_key", "x",
       "Couldn't parse provided ID, \"x\" is invalid: it must be accessKeyUID or "
       "accessKeyUID,groupID,contractID"},
      {"tivrak_appsec_rate_policy", "1:2:3", "should be of form 'configID:ratePolicyID'"},
      {"tivrak_appsec_attack_group", "1:2", "should be of form 'configID:securityPolicyID:group'"},
      {"tivrak_appsec_security_policy", "1", "should be of form 'configID:policyID'"},
      {"tivrak_appsec_qzb_selected_hostnames", "1", "should be of form 'configID:policyID'"},
      {"tivrak_truvam_bot_detection_action", "1:2",
       "should be of form 'configID:securityPolicyID:botDetectionID'"},
      {"tivrak_truvam_content_protection_javascript_injection_rule", "1:2",
       "should be of form 'configID:securityPolicyID:contentProtectionJavaScriptInjectionRuleID'"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(std::string(c.type) + " " + c.id);
    const TypeInfo* t = Served(Kind::kResource, c.type);
    ASSERT_NE(t, nullptr);
    const Imported o = ImportAndRead(Configured(t->package), c.type, c.id);
    EXPECT_FALSE(o.asked);
    EXPECT_THAT(o.Text(), ::testing::HasSubstr(c.says));
  }
}

class ImportIDTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ImportIDTest, TheDeclaredFormHoldsTheExamples) {
  const TypeInfo* t = Served(Kind::kResource, GetParam());
  ASSERT_NE(t, nullptr);
  if (!t->importable) GTEST_SKIP() << t->name << " is not imported";
  const ImportExamples examples = ImportsOf(ReadExamples(Root() / "examples", *t));
  const std::string form = t->import_id.Form();
  EXPECT_EQ(examples.form, form) << t->name << ": the import file says its declared form in backticks";
  ASSERT_FALSE(examples.imports.empty()) << t->name;
  const size_t required = lifecycle::RequiredParts(form);
  Planning& plugin = Configured(t->package);
  for (const auto& [address, id] : examples.imports) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(FitsForm(id, form)) << id << " is not of the form " << form;
    const Imported imported = ImportAndRead(plugin, t->name, id);
    const std::vector<std::string> namings = Namings(id, required);
    for (const value::Value& state : imported.imported) {
      const std::optional<std::string> formed = t->import_id.Of(state);
      ASSERT_TRUE(formed.has_value()) << "no ID of the form " << form << " is formed from what the import stored: "
                                      << state.DebugString();
      EXPECT_TRUE(std::find(namings.begin(), namings.end(), *formed) != namings.end())
          << "the ID formed from what the import stored, " << *formed << ", is not the one imported";
    }
    for (const std::string& bad : Unparsable(id)) {
      const Imported refused = ImportAndRead(plugin, t->name, bad);
      if (refused.asked || !refused.diagnostics.HasError()) continue;
      EXPECT_TRUE(NamesAPart(refused.Text(), form))
          << "importing " << bad << " is refused without naming a part of " << form << ":\n"
          << refused.Text();
    }
  }
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

INSTANTIATE_TEST_SUITE_P(Imports, ImportIDTest, ::testing::ValuesIn(ServedNames(Kind::kResource)), TestName);

}  // namespace
}  // namespace tivrak::docsgen
