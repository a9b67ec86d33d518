// Every importable resource the registry serves, held to what its import ID is made of (the
// type's declaration, tfplugin/value/import_id.h) from the IDs its import example shows:
//
// - the import file says the declared form (`CONFIG_ID:SECURITY_POLICY_ID`), and each ID it shows
//   is of that form;
// - imported as Terraform does (the import, then a read of what it gave) on the in-process plug-in
//   backed by its product's fake, which holds nothing: the ID the declaration forms from what the
//   import stored is the one imported ("43001:ptwo_120101:678", with or without a part's
//   prefix), and where the read says the object is not found, its warning names the object so, as
//   the user imports it again;
// - a type whose import must find the object on the platform gets no such read: its example is
//   applied on the fake, and the refresh of what that stored, on a platform that no longer holds
//   it, warns naming the ID the declaration forms from that state;
// - the IDs made from the example's that cannot parse (a word for a number part, a word for the
//   whole): where the plug-in refuses one without asking the platform, the refusal names what
//   the ID is made of, a part of the form in any spelling, not only what failed ("\"abc\" is not
//   a whole number").
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "docsgen/catalog.h"
#include "docsgen/example_plugins.h"
#include "docsgen/examples.h"
#include "docsgen/pages.h"
#include "testing/tfdriver/decode.h"
#include "tfplugin/server/provider.h"
#include "tfplugin/value/codec.h"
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

struct Outcome {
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
Outcome ImportAndRead(Planning& p, const std::string& type, const std::string& id) {
  const Context ctx = Context::Background();
  const size_t before = p.fp.RequestCount();
  Outcome out;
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

// The names of the parts of a form ("CONFIG_ID[:SECURITY_POLICY_ID]"), and how many of them lead
// before any part the ID may leave out.
std::vector<std::string> PartNames(const std::string& form, size_t* required = nullptr) {
  std::vector<std::string> out;
  std::string part;
  bool optional = false;
  if (required) *required = 0;
  for (char c : form + " ") {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      part += c;
      continue;
    }
    if (!part.empty()) {
      out.push_back(part);
      if (required && !optional) ++*required;
      part.clear();
    }
    optional = optional || c == '[';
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

// The texts that name the object an import ID names: the ID, and each part of it with or without
// its platform prefix ("ctr_1-ABCDE" or "1-ABCDE"), cut after any number of parts from the
// `required` leading ones on (the rest of the form may be left out).
std::vector<std::string> Namings(const std::string& id, size_t required) {
  std::vector<std::string> parts{""}, separators;
  for (char c : id) {
    if (c == ':' || c == ',' || c == '#') {
      separators.push_back(std::string(1, c));
      parts.push_back("");
    } else {
      parts.back() += c;
    }
  }
  const auto bare = [](const std::string& part) {
    const bool prefixed = part.size() > 4 && part[3] == '_' &&
                          std::islower(static_cast<unsigned char>(part[0])) &&
                          std::islower(static_cast<unsigned char>(part[1])) &&
                          std::islower(static_cast<unsigned char>(part[2]));
    return prefixed ? part.substr(4) : part;
  };
  std::vector<std::string> out;
  for (size_t n = std::max<size_t>(required, 1); n <= parts.size(); ++n) {
    std::vector<std::string> made{""};
    for (size_t i = 0; i < n; ++i) {
      std::vector<std::string> next;
      for (const std::string& m : made) {
        const std::string head = i == 0 ? m : m + separators[i - 1];
        next.push_back(head + parts[i]);
        if (bare(parts[i]) != parts[i]) next.push_back(head + bare(parts[i]));
      }
      made = std::move(next);
    }
    out.insert(out.end(), made.begin(), made.end());
  }
  return out;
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

bool SaysNotFound(const value::Diagnostic& d) {
  std::string summary;
  for (char c : d.summary) summary += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return summary.find("not found") != std::string::npos;
}

// Types whose gone warning names less than the whole import ID, and why: only its first `parts`
// parts (none: no object at all).
struct Unnamed {
  size_t parts;
  const char* reason;
};
const std::map<std::string, Unnamed>& UnnamedTable() {
  static const std::map<std::string, Unnamed> table{
      {"tivrak_cloudcertificates_upload",
       {2, "the upload is named by its lineage and generation; `ACKNOWLEDGE_WARNINGS` is an option of the import, "
           "no part of its name"}},
      {"tivrak_iam_ip_allowlist", {0, "the account's own switch: no platform is without it, so it is never gone"}},
      {"tivrak_larkflow",
       {1, "the stream's warning has fixed words that name it by its number; `with_zimbrel_support` is an option "
           "of the import, no part of its name"}},
      {"tivrak_mtlskeystore_client_certificate_third_party",
       {0, "the keystore's warning has fixed words (\"Resource Removal\") that name no object; Terraform shows it "
           "at the resource's address"}},
      {"tivrak_mtlskeystore_client_certificate_tivrak",
       {0, "the keystore's warning has fixed words (\"Resource Removal\") that name no object; Terraform shows it "
           "at the resource's address"}},
  };
  return table;
}

// The first `parts` parts of `id` (split at ":", "," and "#").
std::string Leading(const std::string& id, size_t parts) {
  size_t end = 0;
  for (size_t n = 0, from = 0; n < parts; ++n, from = end + 1) {
    end = id.find_first_of(":,#", from);
    if (end == std::string::npos) return id;
  }
  return id.substr(0, end);
}

// What the gone warning of `type` must name of `id`.
std::string NamedPart(const std::string& type, const std::string& id) {
  auto unnamed = UnnamedTable().find(type);
  return unnamed == UnnamedTable().end() ? id : Leading(id, unnamed->second.parts);
}

// Whether `text` holds `id` whole: not inside a longer ID ("v-2#example.com#example.com" does not
// name "example.com"), though a sentence may end after it.
bool HoldsWhole(const std::string& text, const std::string& id) {
  const auto joins = [](char c, bool after) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::string_view("#:,_-/").find(c) != std::string_view::npos ||
           (!after && c == '.');
  };
  for (size_t at = text.find(id); at != std::string::npos; at = text.find(id, at + 1)) {
    const size_t end = at + id.size();
    if ((at == 0 || !joins(text[at - 1], false)) && (end == text.size() || !joins(text[end], true))) return true;
  }
  return false;
}

// Whether one of `warnings` names `id`, in its summary or its detail.
bool Named(const std::vector<value::Diagnostic>& warnings, const std::string& id) {
  return std::any_of(warnings.begin(), warnings.end(), [&](const value::Diagnostic& d) {
    return HoldsWhole(d.summary, id) || HoldsWhole(d.detail, id);
  });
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
  EXPECT_TRUE(HoldsWhole("DNS zone example.com was not found", "example.com"));
  EXPECT_TRUE(HoldsWhole("the lineage 4321.", "4321"));
  EXPECT_FALSE(HoldsWhole("DNS zone v-2#example.com#example.com was not found", "example.com"));
  EXPECT_FALSE(HoldsWhole("Activation 500 of 12345_X:STAGING", "12345_X"));
  EXPECT_TRUE(FitsForm("12345:shop_1:678", "CONFIG_ID:SECURITY_POLICY_ID[:RULE_ID]"));
  EXPECT_TRUE(FitsForm("12345:shop_1", "CONFIG_ID:SECURITY_POLICY_ID[:RULE_ID]"));
  EXPECT_FALSE(FitsForm("12345", "CONFIG_ID:SECURITY_POLICY_ID[:RULE_ID]"));
  EXPECT_TRUE(FitsForm("a.com:DOMAIN,b.a.com:HOST", "DOMAIN_NAME:SCOPE[,DOMAIN_NAME:SCOPE...]"));
  EXPECT_TRUE(FitsForm("12321,with_zimbrel_support", "STREAM_ID[,with_zimbrel_support]"));
  EXPECT_FALSE(FitsForm("12321,other", "STREAM_ID[,with_zimbrel_support]"));
  EXPECT_EQ(Leading("43001:ptwo_1:678", 2), "43001:ptwo_1");
  EXPECT_EQ(Leading("12321", 1), "12321");
  EXPECT_TRUE(NamesAPart("invalid url protection id 'abc'", "CONFIG_ID:URL_PROTECTION_POLICY_ID"));
  EXPECT_TRUE(NamesAPart("invalid behavioral DDoS profile id 'abc'", "BEHAVIORAL_DDOS_PROFILE_ID"));
  EXPECT_FALSE(NamesAPart("invalid resource ID: abc", "DOMAIN:MAP_NAME"));
  size_t required = 0;
  EXPECT_THAT(PartNames("PROPERTY_ID:NETWORK[:CONTRACT_ID:GROUP_ID]", &required),
              ::testing::ElementsAre("PROPERTY_ID", "NETWORK", "CONTRACT_ID", "GROUP_ID"));
  EXPECT_EQ(required, 2u);
  EXPECT_THAT(Namings("prp_1:STAGING:ctr_C-1", 2),
              ::testing::ElementsAre("prp_1:STAGING", "1:STAGING", "prp_1:STAGING:ctr_C-1",
                                     "prp_1:STAGING:C-1", "1:STAGING:ctr_C-1", "1:STAGING:C-1"));
}

std::string Texts(const std::vector<value::Diagnostic>& diags) {
  std::string out;
  for (const value::Diagnostic& d : diags) out += "  " + d.summary + ": " + d.detail + "\n";
  return out;
}

// The example applied on its product's fake, its state refreshed on a platform that no longer
// holds it: the warnings at each of the type's blocks name the ID its declaration forms from the
// state that apply stored. Failures are the test's.
void AppliedThenGone(const TypeInfo& t) {
  const Example e{Kind::kResource, t.name, Root() / "examples" / "resources" / t.name};
  auto loaded = LoadExample(e, t, InputFor);
  ASSERT_TRUE(loaded.ok()) << loaded.error().Message();
  const Packages packages = PackagesOf(loaded->run, t.package);
  Planning& p = ServeOnFake(packages);
  const InFolder in(e.dir);
  const std::string cfg = loaded->run.json();
  tfdriver::Options options;
  options.clock = std::make_shared<FakeClock>();
  Renew(p, packages, fakeplatform::Seeds::kFirst);
  tfdriver::Driver d(p.Factory(), options);
  const tfdriver::RunResult applied = d.Apply(cfg);
  ASSERT_TRUE(applied.ok()) << applied.Report();
  const tfdriver::State stored = d.state();
  Renew(p, packages, fakeplatform::Seeds::kOtherIDs);
  tfdriver::Driver gone(p.Factory(), options);
  gone.state() = stored;
  const tfdriver::RunResult refreshed = gone.Refresh(cfg);
  ASSERT_TRUE(refreshed.ok()) << refreshed.Report();
  const value::Type type = value::ImpliedType(t.schema.block);
  for (const std::string& address : loaded->main_addresses) {
    const tfdriver::ObjectState* object = stored.Find(address);
    ASSERT_NE(object, nullptr) << address << " is not in the state apply stored";
    auto state = value::DecodeStateJSON(object->attributes_json, type, true);
    ASSERT_TRUE(state.ok()) << state.error().Message();
    const std::optional<std::string> id = t.import_id.Of(*state);
    ASSERT_TRUE(id.has_value()) << address << ": no ID of the form " << t.import_id.Form() << " is formed from "
                                << state->DebugString();
    std::vector<value::Diagnostic> warnings;
    for (const tfdriver::Problem& w : refreshed.Warnings()) {
      if (w.address == address) warnings.push_back(value::Diagnostic::Warning(w.summary, w.detail));
    }
    const std::string named = NamedPart(t.name, *id);
    EXPECT_TRUE(Named(warnings, named)) << address << " is not named " << named << " (" << t.import_id.Form()
                                        << ") by a warning of the refresh after it vanished:\n"
                                        << Texts(warnings);
  }
}

class ImportIDTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ImportIDTest, TheDeclaredFormHoldsTheExamplesAndNamesTheGone) {
  const TypeInfo* t = Served(Kind::kResource, GetParam());
  ASSERT_NE(t, nullptr);
  if (!t->importable) GTEST_SKIP() << t->name << " is not imported";
  const ImportExamples examples = ImportsOf(ReadExamples(Root() / "examples", *t));
  const std::string form = t->import_id.Form();
  EXPECT_EQ(examples.form, form) << t->name << ": the import file says its declared form in backticks";
  ASSERT_FALSE(examples.imports.empty()) << t->name;
  size_t required = 0;
  PartNames(form, &required);
  Planning& plugin = Configured(t->package);
  bool reached = false;  // a read after an import found the object gone
  for (const auto& [address, id] : examples.imports) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(FitsForm(id, form)) << id << " is not of the form " << form;
    const Outcome gone = ImportAndRead(plugin, t->name, id);
    const std::vector<std::string> namings = Namings(id, required);
    std::vector<value::Diagnostic> warnings;
    for (const value::Diagnostic& d : gone.diagnostics) {
      if (d.severity == value::Severity::kWarning && SaysNotFound(d)) warnings.push_back(d);
    }
    for (const value::Value& state : gone.imported) {
      const std::optional<std::string> formed = t->import_id.Of(state);
      ASSERT_TRUE(formed.has_value()) << "no ID of the form " << form << " is formed from what the import stored: "
                                      << state.DebugString();
      EXPECT_TRUE(std::find(namings.begin(), namings.end(), *formed) != namings.end())
          << "the ID formed from what the import stored, " << *formed << ", is not the one imported";
      if (!warnings.empty()) {
        reached = true;
        EXPECT_TRUE(Named(warnings, NamedPart(t->name, *formed)))
            << "the warning does not name the object as it is imported, " << NamedPart(t->name, *formed) << ":\n"
            << Texts(warnings);
      }
    }
    for (const std::string& bad : Unparsable(id)) {
      const Outcome refused = ImportAndRead(plugin, t->name, bad);
      if (refused.asked || !refused.diagnostics.HasError()) continue;
      EXPECT_TRUE(NamesAPart(refused.Text(), form))
          << "importing " << bad << " is refused without naming a part of " << form << ":\n"
          << refused.Text();
    }
  }
  if (reached) return;
  if (auto unnamed = UnnamedTable().find(t->name); unnamed != UnnamedTable().end() && unnamed->second.parts == 0) {
    GTEST_SKIP() << t->name << ": its gone warning names no object: " << unnamed->second.reason;
  }
  AppliedThenGone(*t);
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

INSTANTIATE_TEST_SUITE_P(Imports, ImportIDTest, ::testing::ValuesIn(ServedNames(Kind::kResource)), TestName);

}  // namespace
}  // namespace tivrak::docsgen
