/*
 * Looks up a type's companion file under the source root and turns its text into Terraform JSON by
 * parsing, then converting, stopping at the first stage that fails.
 */
#include "docsgen/lifecycle/beside.h"

#include <filesystem>

#include "docsgen/page_files.h"
#include "testing/hcl/hcl.h"

namespace tivrak::docsgen::lifecycle {

std::optional<FileBeside> FileBesideExample(std::string_view folder, const std::string& type,
                                            std::string_view extension) {
  // The extension brings its own dot, and the path stays relative to the checkout: only PathBeside
  // adds the root, so messages read alike on every machine.
  FileBeside f{"docsgen/" + std::string(folder) + "/" + type + std::string(extension), ""};
  if (!std::filesystem::exists(PathBeside(f))) return std::nullopt;
  f.text = ReadFile(PathBeside(f));
  return f;
}

std::filesystem::path PathBeside(const FileBeside& f) { return std::filesystem::path(TIVRAK_SOURCE_DIR) / f.file; }

Result<hcl::Configuration> ConfigurationIn(const FileBeside& f, const hcl::ConvertOptions& options) {
  const auto named = [&](const Error& e) {
    const std::string& m = e.Message();
    // Parse is handed the file name too, so a message that already starts with it is kept as is
    // rather than named twice.
    return Error::New(m.starts_with(f.file) ? m : f.file + ": " + m);
  };
  Result<hcl::File> parsed = hcl::Parse(f.text, f.file);
  if (!parsed.ok()) return named(parsed.error());
  Result<hcl::Configuration> read = hcl::ToTerraformJson({*parsed}, options);
  if (!read.ok()) return named(read.error());
  return read;
}

}  // namespace tivrak::docsgen::lifecycle
