/*
 * Compares generated pages with the files on disk, byte for byte, and can bring the disk into line
 * with them. Differences only reports, while WritePages writes and deletes, and both use the same
 * two tests: a page's text against its file, and a file's path against the set of paths just
 * generated. Keep the two in step, or a check would go on naming pages that a write leaves alone.
 */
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

// The first line where `fresh` parts from `committed`, as "line <n>: `<fresh>`, committed
// `<committed>`", each cut to a readable length: what a reviewer of the change sees moved.
std::string FirstDifference(const std::string& committed, const std::string& fresh) {
  std::istringstream a(committed), b(fresh);
  std::string was, now;
  for (size_t n = 1;; ++n) {
    const bool more_was = static_cast<bool>(std::getline(a, was)),
               more_now = static_cast<bool>(std::getline(b, now));
    if (!more_was && !more_now) return "";
    if (!more_was) was = "(the end)";
    if (!more_now) now = "(the end)";
    if (was != now) {
      const auto cut = [](const std::string& s) { return s.size() > 160 ? s.substr(0, 160) + "..." : s; };
      return fmt::format("line {}: `{}`, committed `{}`", n, cut(now), cut(was));
    }
  }
}

}  // namespace

std::vector<std::string> Differences(const fs::path& docs, const std::vector<Page>& pages) {
  std::vector<std::string> out;
  std::set<std::string> made;
  for (const Page& p : pages) {
    made.insert(p.path);
    fs::path file = docs / p.path;
    if (!fs::exists(file)) {
      out.push_back("missing: docs/" + p.path);
    } else if (const std::string committed = ReadFile(file); committed != p.text) {
      out.push_back("stale: docs/" + p.path + ", " + FirstDifference(committed, p.text));
    }
  }
  for (const char* folder : kPageFolders) {
    std::error_code ec;
    // With the error code, a folder that does not exist gives an empty walk instead of an
    // exception.
    for (const auto& e : fs::directory_iterator(docs / folder, ec)) {
      std::string rel = std::string(folder) + "/" + e.path().filename().string();
      if (e.path().extension() == ".md" && !made.count(rel)) out.push_back("not generated: docs/" + rel);
    }
  }
  // Directory order is unspecified; sorting keeps the report the same from run to run.
  std::sort(out.begin(), out.end());
  return out;
}

Status WritePages(const fs::path& docs, const std::vector<Page>& pages) {
  std::set<std::string> made;
  for (const Page& p : pages) {
    made.insert(p.path);
    fs::path file = docs / p.path;
    // A current page is not rewritten, so its modification time stays.
    if (fs::exists(file) && ReadFile(file) == p.text) continue;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << p.text;
    // A folder that could not be created is caught here too, as the file then fails to open. Pages
    // before this one stay written, and no leftover is removed.
    if (!out) return Error::New("cannot write " + file.string());
  }
  for (const char* folder : kPageFolders) {
    std::error_code ec;
    std::vector<fs::path> gone;
    for (const auto& e : fs::directory_iterator(docs / folder, ec)) {
      std::string rel = std::string(folder) + "/" + e.path().filename().string();
      if (e.path().extension() == ".md" && !made.count(rel)) gone.push_back(e.path());
    }
    // Removal waits for the walk to end, since a walk may or may not see changes made to its
    // folder meanwhile.
    for (const fs::path& g : gone) fs::remove(g, ec);
  }
  return Ok();
}

std::vector<std::string> Oversized(const std::vector<Page>& pages) {
  std::vector<std::string> out;
  for (const Page& p : pages) {
    // A page of exactly the limit passes: 500000 bytes is fine, 500001 is listed.
    if (p.text.size() > kMaxPageBytes) out.push_back(fmt::format("docs/{}: {} bytes", p.path, p.text.size()));
  }
  return out;
}

}  // namespace tivrak::docsgen
