// The files a walk reads beside a type's example, docsgen/<folder>/<type>.tf: its second
// configuration (docsgen/changes/, lifecycle/second_configuration.h) and the parents beside it
// (docsgen/parents/, lifecycle/parents.h); and what the sweep writes there, the rules the type's
// API clients hold its arguments to (docsgen/client_rules/<type>.txt, lifecycle/client_rules.h).
// Found in the checkout whichever folder the walk plays in, and read as Terraform reads a
// configuration, every problem named by the file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "testing/hcl/terraform_json.h"

namespace tivrak::docsgen::lifecycle {

namespace hcl = testing::hcl;

struct FileBeside {
  std::string file;  // as a message names it: "docsgen/changes/tivrak_x.tf"
  std::string text;
};
// The type's file under docsgen/`folder`, or none where it has none.
std::optional<FileBeside> FileBesideExample(std::string_view folder, const std::string& type,
                                            std::string_view extension = ".tf");
// Where that file is in the checkout.
std::filesystem::path PathBeside(const FileBeside& f);
// What `f` declares, in Terraform's JSON form; an error that names the file where it does not read.
Result<hcl::Configuration> ConfigurationIn(const FileBeside& f, const hcl::ConvertOptions& options = {});

}  // namespace tivrak::docsgen::lifecycle
