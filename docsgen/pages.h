// The reference pages, in the registry's layout: docs/index.md for the provider,
// docs/<resources|data-sources|actions>/<name>.md for each type, each with its front matter,
// description, example, schema (Required, Optional, Read-Only, nested sections with anchors),
// timeouts and import.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/result.h"
#include "docsgen/catalog.h"

namespace tivrak::docsgen {

// The example files of one type, as read from examples/ (empty texts when absent).
struct ExampleFiles {
  std::string main;         // resource.tf, data-source.tf or action.tf
  std::string import_sh;    // import.sh
  std::string import_tf;    // import.tf
};

// Reads examples/<folder>/<type>/ under `examples_root`.
ExampleFiles ReadExamples(const std::filesystem::path& examples_root, const TypeInfo& t);

// The page of one type.
std::string TypePage(const TypeInfo& t, const ExampleFiles& examples);

// The provider's page: `index_template` with {{example}} (examples/provider/provider.tf),
// {{schema}} (the provider block) and {{families}} (every page, by product family) filled in.
std::string IndexPage(const Catalog& c, const std::string& index_template, const std::string& provider_example);

struct Page {
  std::string path;  // under docs/: "index.md", "resources/reportinggroups_group.md"
  std::string text;
};

// Every page, read from the examples under `root`/examples and the template beside the generator.
std::vector<Page> AllPages(const Catalog& c, const std::filesystem::path& root);

// What differs between the pages under `docs` and `pages`: "missing: docs/<path>", "stale: ...",
// and "not generated: ..." for a page in a generated folder that no served type has.
std::vector<std::string> Differences(const std::filesystem::path& docs, const std::vector<Page>& pages);
// Writes the pages that differ and removes the pages no served type has.
Status WritePages(const std::filesystem::path& docs, const std::vector<Page>& pages);

// Attributes (at any depth; also of the provider block) without a description, as
// "tivrak_x: rule.port", and types without one, as "tivrak_x".
std::vector<std::string> Undescribed(const Catalog& c);

}  // namespace tivrak::docsgen
