// The pages as files under docs/: what differs from a fresh generation, writing them, and the
// registry's limit on a page's size; and reading the files pages are made of.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/result.h"
#include "docsgen/pages.h"

namespace tivrak::docsgen {

// The registry keeps at most this much of a page.
inline constexpr size_t kMaxPageBytes = 500 * 1000;

// The file's bytes; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& p);

// What differs between the pages under `docs` and `pages`: "missing: docs/<path>", "stale: ...,
// line <n>: ..." with the first line the generation writes otherwise, and "not generated: ..."
// for a page in a generated folder that no served type has.
std::vector<std::string> Differences(const std::filesystem::path& docs, const std::vector<Page>& pages);
// Writes the pages that differ and removes the pages no served type has.
Status WritePages(const std::filesystem::path& docs, const std::vector<Page>& pages);

// Pages over kMaxPageBytes: "docs/<path>: <n> bytes".
std::vector<std::string> Oversized(const std::vector<Page>& pages);

}  // namespace tivrak::docsgen
