// Writes the reference pages under docs/ from the plug-in's own schema answer and the examples
// under examples/, and lists the attributes that still have no description.
//
//   tivrak-docs [--root <checkout>] [--check]
//
// --check writes nothing and exits 1 when a page differs from a fresh generation.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "docsgen/catalog.h"
#include "docsgen/pages.h"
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
  if (check) {
    const auto diffs = docsgen::Differences(docs, pages);
    for (const std::string& d : diffs) std::printf("%s\n", d.c_str());
    if (!diffs.empty()) std::fprintf(stderr, "the reference pages are not current: run `make docs`\n");
    return diffs.empty() ? 0 : 1;
  }
  if (auto st = docsgen::WritePages(docs, pages); !st.ok()) {
    std::fprintf(stderr, "%s\n", st.error().Message().c_str());
    return 1;
  }
  size_t types = 0, attributes = 0;
  for (const std::string& u : docsgen::Undescribed(*catalog)) {
    std::printf("no description: %s\n", u.c_str());
    (u.find(": ") == std::string::npos ? types : attributes) += 1;
  }
  std::fflush(stdout);
  std::fprintf(stderr, "%zu pages written under %s; %zu attributes and %zu types have no description\n",
               pages.size(), docs.string().c_str(), attributes, types);
  return 0;
}
