// Writes the reference pages under docs/ from the plug-in's own schema answer and the examples
// under examples/, and lists the descriptions that say nothing, by kind.
//
//   tivrak-docs [--root <checkout>] [--check]
//
// It also writes the README's table of product families (readme.h). --check writes nothing and
// exits 1 when a page or that table differs from a fresh generation. Either way a page over the
// registry's limit, or a related type that is not served, fails.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "docsgen/catalog.h"
#include "docsgen/descriptions.h"
#include "docsgen/page_files.h"
#include "docsgen/pages.h"
#include "docsgen/readme.h"
#include "docsgen/related.h"
#include "main/products.h"

int main(int argc, char** argv) {
  namespace docsgen = tivrak::docsgen;
  std::filesystem::path root = ".";
  bool check = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--check") == 0) {
      check = true;
    } else if (std::strcmp(argv[i], "--root") == 0 && i + 1 < argc) {
      root = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--root <checkout>] [--check]\n", argv[0]);
      return 2;
    }
  }
  auto catalog = docsgen::BuildCatalog(tivrak::entry::Products());
  if (!catalog.ok()) {
    std::fprintf(stderr, "%s\n", catalog.error().Message().c_str());
    return 1;
  }
  const auto pages = docsgen::AllPages(*catalog, root);
  const std::filesystem::path docs = root / "docs";
  bool refused = false;
  for (const std::string& p : docsgen::CheckTables(*catalog)) {
    std::fprintf(stderr, "%s\n", p.c_str());
    refused = true;
  }
  for (const std::string& p : docsgen::Oversized(pages)) {
    std::fprintf(stderr, "%s: over the registry's %zu bytes\n", p.c_str(), docsgen::kMaxPageBytes);
    refused = true;
  }
  const std::filesystem::path readme_file = root / "README.md";
  const std::string readme = docsgen::ReadFile(readme_file);
  auto fresh = docsgen::WithFamilies(readme, *catalog);
  if (!fresh.ok()) {
    std::fprintf(stderr, "%s\n", fresh.error().Message().c_str());
    return 1;
  }
  if (check) {
    auto diffs = docsgen::Differences(docs, pages);
    if (*fresh != readme) diffs.push_back("stale: README.md (the table of product families)");
    for (const std::string& d : diffs) std::printf("%s\n", d.c_str());
    if (!diffs.empty()) std::fprintf(stderr, "the reference pages are not current: run `make docs`\n");
    return diffs.empty() && !refused ? 0 : 1;
  }
  if (auto st = docsgen::WritePages(docs, pages); !st.ok()) {
    std::fprintf(stderr, "%s\n", st.error().Message().c_str());
    return 1;
  }
  if (*fresh != readme) {
    std::ofstream out(readme_file, std::ios::binary | std::ios::trunc);
    out << *fresh;
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", readme_file.string().c_str());
      return 1;
    }
  }
  std::map<docsgen::Finding::Kind, size_t> counts;
  for (const docsgen::Finding& f : docsgen::EmptyDescriptions(*catalog)) {
    std::printf("%s: %s\n", std::string(docsgen::FindingName(f.kind)).c_str(), f.where.c_str());
    ++counts[f.kind];
  }
  std::fflush(stdout);
  std::fprintf(stderr, "%zu pages written under %s\n", pages.size(), docs.string().c_str());
  for (const auto& [kind, n] : counts) {
    std::fprintf(stderr, "%6zu %s\n", n, std::string(docsgen::FindingName(kind)).c_str());
  }
  return refused ? 1 : 0;
}
