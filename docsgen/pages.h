// The reference pages, in the registry's layout: docs/index.md for the provider,
// docs/<resources|data-sources|actions>/<name>.md for each type, each with its front matter,
// description, related types, examples, schema (Required, Optional, Read-Only, rules, nested
// sections with anchors), timeouts and import.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "docsgen/catalog.h"

namespace tivrak::docsgen {

// One example of a type: its title (only where a type has several uses) and its code.
struct ExampleUse {
  std::string title;
  std::string code;
};

// The example files of one type, as read from examples/ (empty when absent).
struct ExampleFiles {
  std::vector<ExampleUse> uses;  // resource.tf (or data-source.tf, action.tf) first
  std::string import_sh;         // import.sh
  std::string import_tf;         // import.tf
  // What its API clients hold each argument to, by schema path (docsgen/client_rule_lines.h).
  std::map<std::string, std::string> client_rules;
};

// The example files of a type's folder: its main file (resource.tf, data-source.tf, action.tf)
// and, for a type with several uses, one file more per use, named after it
// (resource-secondary.tf), in name order. Only the files that exist.
std::vector<std::filesystem::path> UseFiles(const std::filesystem::path& dir, Kind kind);
// A file of a type with several uses starts with its title, one comment line ("# Secondary zone")
// and an empty line: the title and the rest. No title when the file does not start so.
ExampleUse TitledExample(const std::string& text);

// The words of a shell line (an import command), with '...' and "..." taken whole.
std::vector<std::string> ShellWords(const std::string& line);

// What a type's import file says: the form of the ID (the first text in backticks of its comment
// lines that starts with a capital letter, "CONFIG_ID:SECURITY_POLICY_ID") and each import's
// address and ID, from import.tf, else import.sh.
struct ImportExamples {
  std::string form;
  std::vector<std::pair<std::string, std::string>> imports;
};
ImportExamples ImportsOf(const ExampleFiles& examples);

// Reads examples/<folder>/<type>/ under `examples_root`.
ExampleFiles ReadExamples(const std::filesystem::path& examples_root, const TypeInfo& t);

// The page of one type; `c` gives the related types it links.
std::string TypePage(const TypeInfo& t, const ExampleFiles& examples, const Catalog& c);

// The provider's page: `index_template` with {{example}} (examples/provider/provider.tf),
// {{schema}} (the provider block), {{retries}} (how long a host that does not answer takes to fail)
// and {{families}} (every page, by product family) filled in.
std::string IndexPage(const Catalog& c, const std::string& index_template, const std::string& provider_example);

struct Page {
  std::string path;  // under docs/: "index.md", "resources/reportinggroups_group.md"
  std::string text;
};

// Every page, read from the examples under `root`/examples and the template beside the generator.
std::vector<Page> AllPages(const Catalog& c, const std::filesystem::path& root);

}  // namespace tivrak::docsgen
