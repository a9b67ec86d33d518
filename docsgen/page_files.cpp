#include "docsgen/page_files.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace tivrak::docsgen {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return {};
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

namespace {

// The page folders the generator owns; any other page there is one of a type no longer served.
constexpr const char* kPageFolders[] = {"resources", "data-sources", "actions"};

}  // namespace

std::vector<std::string> Differences(const fs::path& docs, const std::vector<Page>& pages) {
  std::vector<std::string> out;
  std::set<std::string> made;
  for (const Page& p : pages) {
    made.insert(p.path);
    fs::path file = docs / p.path;
    if (!fs::exists(file)) {
      out.push_back("missing: docs/" + p.path);
    } else if (ReadFile(file) != p.text) {
      out.push_back("stale: docs/" + p.path);
    }
  }
  for (const char* folder : kPageFolders) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(docs / folder, ec)) {
      std::string rel = std::string(folder) + "/" + e.path().filename().string();
      if (e.path().extension() == ".md" && !made.count(rel)) out.push_back("not generated: docs/" + rel);
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

Status WritePages(const fs::path& docs, const std::vector<Page>& pages) {
  std::set<std::string> made;
  for (const Page& p : pages) {
    made.insert(p.path);
    fs::path file = docs / p.path;
    if (fs::exists(file) && ReadFile(file) == p.text) continue;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << p.text;
    if (!out) return Error::New("cannot write " + file.string());
  }
  for (const char* folder : kPageFolders) {
    std::error_code ec;
    std::vector<fs::path> gone;
    for (const auto& e : fs::directory_iterator(docs / folder, ec)) {
      std::string rel = std::string(folder) + "/" + e.path().filename().string();
      if (e.path().extension() == ".md" && !made.count(rel)) gone.push_back(e.path());
    }
    for (const fs::path& g : gone) fs::remove(g, ec);
  }
  return Ok();
}

std::vector<std::string> Oversized(const std::vector<Page>& pages) {
  std::vector<std::string> out;
  for (const Page& p : pages) {
    if (p.text.size() > kMaxPageBytes) out.push_back(fmt::format("docs/{}: {} bytes", p.path, p.text.size()));
  }
  return out;
}

}  // namespace tivrak::docsgen
