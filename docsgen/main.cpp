// Writes the reference pages under docs/ from the plug-in's own schema answer and the examples
// under examples/, and lists the descriptions that say nothing, by kind.
//
//   tivrak-docs [--root <checkout>] [--check]
//
// --check writes nothing and exits 1 when a page differs from a fresh generation. Either way a
// page over the registry's limit, or a related type that is not served, fails.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "docsgen/catalog.h"
#include "docsgen/descriptions.h"
#include "docsgen/page_files.h"
#include "docsgen/pages.h"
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
  if (check) {
    const auto diffs = docsgen::Differences(docs, pages);
    for (const std::string& d : diffs) std::printf("%s\n", d.c_str());
    if (!diffs.empty()) std::fprintf(stderr, "the reference pages are not current: run `make docs`\n");
    return diffs.empty() && !refused ? 0 : 1;
  }
  if (auto st = docsgen::WritePages(docs, pages); !st.ok()) {
    std::fprintf(stderr, "%s\n", st.error().Message().c_str());
    return 1;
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
