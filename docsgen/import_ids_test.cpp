// Every importable resource, from the IDs its import example shows, imported as Terraform does
// (the import, then a read of what it gave) on the in-process plug-in backed by its product's
// fake, which holds nothing:
//
// - the example's own IDs name nothing there: where the read says the object is not found, its
//   warning names the object as the import took it ("43001:ptwo_120101:678", not its parts
//   joined otherwise), so the user sees what to import again;
// - the IDs made from them that cannot parse (a word for a number part, a word for the whole):
//   where the plug-in refuses one without asking the platform, the refusal names what the ID is
//   made of, a part of the example's form (`CONFIG_ID:SECURITY_POLICY_ID`) in any spelling, not
//   only what failed ("\"abc\" is not a whole number").
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "docsgen/catalog.h"
#include "docsgen/example_plugins.h"
#include "docsgen/examples.h"
#include "docsgen/pages.h"
#include "testing/tfdriver/decode.h"
#include "tfplugin/server/provider.h"

namespace tivrak::docsgen {

void PrintTo(const Example& e, std::ostream* os);  // examples_test.cpp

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

bool SaysNotFound(const value::Diagnostic& d) {
  std::string summary;
  for (char c : d.summary) summary += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return summary.find("not found") != std::string::npos;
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

class ImportIDTest : public ::testing::TestWithParam<Example> {};

TEST_P(ImportIDTest, GoneWarningsNameTheImportIDAndRefusalsItsForm) {
  const Example& e = GetParam();
  const TypeInfo* t = Served(e.kind, e.type);
  if (!t) GTEST_SKIP() << e.Name() << " names no served type; the coverage check reports it";
  if (!t->importable) GTEST_SKIP() << t->name << " is not imported";
  const ImportExamples examples = ImportsOf(ReadExamples(Root() / "examples", *t));
  ASSERT_FALSE(examples.form.empty()) << e.Name() << ": the import file says the form in backticks";
  ASSERT_FALSE(examples.imports.empty()) << e.Name();
  Planning& plugin = Configured(t->package);
  for (const auto& [address, id] : examples.imports) {
    SCOPED_TRACE(id);
    const Outcome gone = ImportAndRead(plugin, t->name, id);
    size_t required = 0;
    PartNames(examples.form, &required);
    const std::vector<std::string> namings = Namings(id, required);
    for (const value::Diagnostic& d : gone.diagnostics) {
      if (d.severity != value::Severity::kWarning || !SaysNotFound(d)) continue;
      EXPECT_TRUE(std::any_of(namings.begin(), namings.end(),
                              [&](const std::string& n) { return d.detail.find(n) != std::string::npos; }))
          << d.summary << " names the object as it is imported (" << examples.form << "): " << d.detail;
    }
    for (const std::string& bad : Unparsable(id)) {
      const Outcome refused = ImportAndRead(plugin, t->name, bad);
      if (refused.asked || !refused.diagnostics.HasError()) continue;
      EXPECT_TRUE(NamesAPart(refused.Text(), examples.form))
          << "importing " << bad << " is refused without naming a part of " << examples.form << ":\n"
          << refused.Text();
    }
  }
}

std::vector<Example> Resources() {
  std::vector<Example> out;
  for (const Example& e : FindExamples(Root() / "examples")) {
    if (e.kind == Kind::kResource) out.push_back(e);
  }
  return out;
}

std::string TestName(const ::testing::TestParamInfo<Example>& info) {
  std::string name = info.param.Name();
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Imports, ImportIDTest, ::testing::ValuesIn(Resources()), TestName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ImportIDTest);

}  // namespace
}  // namespace tivrak::docsgen
