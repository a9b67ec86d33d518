// The examples under examples/, in the registry's layout:
//   examples/provider/provider.tf
//   examples/resources/<type>/resource.tf   (+ import.sh or import.tf for a resource that imports)
//   examples/data-sources/<type>/data-source.tf
//   examples/actions/<type>/action.tf
// with, for a type of several uses, one file more per use (resource-secondary.tf), and the files
// an example reads (rule snippets, a code bundle) in folders of their own beside them.
// found, read with the HCL reader, and checked against what the plug-in serves. Sending them
// through the plug-in is the example test's part; what it finds is shown at the example's line.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/result.h"
#include "docsgen/catalog.h"
#include "testing/hcl/terraform_json.h"
#include "testing/tfdriver/driver.h"

namespace tivrak::docsgen {

namespace hcl = testing::hcl;

struct Example {
  Kind kind = Kind::kResource;
  std::string type;  // the folder's name
  std::filesystem::path dir;
  // "resources/tivrak_x", for messages and test names.
  std::string Name() const;
};

// Every example folder under `examples_root` (examples/provider aside), by kind and name.
std::vector<Example> FindExamples(const std::filesystem::path& examples_root);

// What the examples lack or hold too many of: served types without an example folder (one line
// "missing: <folder>/<type>" each) and folders that name no served type of their kind.
struct Coverage {
  std::vector<std::string> missing;
  std::vector<std::string> unknown;
};
Coverage CheckCoverage(const Catalog& c, const std::vector<Example>& examples);

// One example read and laid out for the driver.
struct LoadedExample {
  hcl::Configuration config;     // as written, for validation
  hcl::Configuration plan;       // without data sources, for a plan against an empty state
  hcl::Configuration run;        // as the page shows it (no import blocks), for an apply
  // The first block of the example's own type in each of its use files.
  std::vector<std::string> main_addresses;
};

// Reads an example of `type`: its files (only those its kind has, and files in folders that the
// example names), the HCL of each, the titles of a type with several uses, the block of its own
// type in each use, and for a resource the import file that an importable type needs and another
// must not have. Every problem is returned, each as "<file>:<line>: <problem>".
// `variable` gives the input variables of `run` their values, as `-var` does.
Result<LoadedExample> LoadExample(const Example& example, const TypeInfo& type,
                                  const decltype(hcl::ConvertOptions::variable)& variable = {});

// References whose attribute path the referenced type's schema does not have (outputs and locals
// included, which the driver does not evaluate): "<file>:<line>: <address>.<path>: ...". `find`
// gives the served type of a declared object.
std::vector<std::string> CheckReferences(const hcl::Configuration& config,
                                         const std::function<const TypeInfo*(Kind, const std::string&)>& find);

// The errors of a driver run, each at the line of the example that the problem's object and
// attribute point to: "<file>:<line>: <summary>: <detail>".
std::vector<std::string> Located(const hcl::Configuration& config, const tfdriver::RunResult& run);

}  // namespace tivrak::docsgen
