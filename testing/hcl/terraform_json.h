// Configuration files read by the HCL reader, written out in Terraform's JSON configuration form
// as the test driver reads it, with the place of every object and attribute kept so that a
// problem the driver or the plug-in reports can be shown at its line.
//
// The JSON says it was written in the native syntax, and writes blocks as {"$blocks": [...]}, so
// that the driver refuses an argument where the schema has a block and a block where it has an
// attribute, as Terraform does (see tfdriver::kNativeSyntax).
//
// References to declared resources and data sources stay references (the driver resolves them and
// they are unknown until the object is); `var.` and `local.` values, which an example does not
// fix, become unknown values; `jsonencode(...)` of literals becomes its JSON text, and the calls
// the driver evaluates (tfdriver/functions.h) on anything else its call marker. `terraform`,
// `variable`, `locals` and `output` blocks are read for their names and left out.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "testing/hcl/hcl.h"

namespace tivrak::testing::hcl {

struct Source {
  std::string file;
  int line = 0;
  std::string ToString() const;  // "<file>:<line>"
};

// A top-level block the configuration declares.
struct Declared {
  enum class Kind { kResource, kData, kAction, kProvider, kImport };
  Kind kind = Kind::kResource;
  std::string type;     // "tivrak_x"; the provider's local name for kProvider
  std::string name;     // the second label; the alias for kProvider
  std::string address;  // "tivrak_x.n", "data.tivrak_x.n", "action.tivrak_x.n", "provider.tivrak"
  Source source;
  // kImport: the address imported into and the ID.
  std::string import_to;
  std::string import_id;
};

// A reference to a declared resource or data source, wherever it is written (outputs and locals
// too), so that its attribute path can be checked against the object's schema.
struct Reference {
  std::string address;  // the object: "tivrak_x.n" or "data.tivrak_x.n"
  std::string path;     // what follows it, in Terraform's display form: "rule[0].port"
  Source source;
};

struct ConvertOptions {
  // Data sources are left out and references to them read as unknown, so that planning the
  // resources reads nothing from the platform.
  bool without_data_sources = false;
  // The value `-var` gives an input variable (a text), by its name; unknown where it gives none.
  std::function<std::optional<std::string>(const std::string& name)> variable{};
};

class Configuration {
 public:
  // The configuration in Terraform's JSON form.
  const std::string& json() const { return json_; }
  const std::vector<Declared>& declared() const { return declared_; }
  const std::vector<Reference>& references() const { return references_; }
  // Where the attribute at `path` ("rule[0].port", Terraform's display form) of the object at
  // `address` is written; the nearest enclosing attribute or block when that path is not written,
  // the object's block when the address is known but nothing under it matches, and the first
  // file's first line when the address is unknown.
  Source Locate(std::string_view address, std::string_view path) const;

 private:
  friend class Converter;
  std::string json_;
  std::vector<Declared> declared_;
  std::vector<Reference> references_;
  std::map<std::string, Source, std::less<>> places_;  // address + '\n' + path
  std::string first_file_;
};

// `files` together form one configuration (a resource file and its import file, say).
Result<Configuration> ToTerraformJson(const std::vector<File>& files, const ConvertOptions& options = {});

// One file of HCL ("main.tf" in messages) in the JSON form: the driver's reader of a flow's HCL
// (tfdriver::Options::read_hcl).
Result<std::string> ReadConfig(std::string_view text);

}  // namespace tivrak::testing::hcl
