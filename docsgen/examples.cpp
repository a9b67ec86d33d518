#include "docsgen/examples.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "docsgen/page_files.h"
#include "docsgen/pages.h"
#include "testing/hcl/hcl.h"

namespace tivrak::docsgen {

namespace fs = std::filesystem;

std::string Example::Name() const { return fmt::format("{}/{}", KindFolder(kind), type); }

namespace {

constexpr auto kEveryKind = std::to_array({Kind::kResource, Kind::kDataSource, Kind::kAction});
static_assert(kEveryKind.size() == kKinds);

// The block keyword of a kind's own blocks, and what the reader calls them.
std::string_view Keyword(Kind k) {
  static constexpr auto kKeywords = std::to_array<std::string_view>({"resource", "data", "action"});
  static_assert(kKeywords.size() == kKinds);
  return kKeywords[static_cast<size_t>(k)];
}

hcl::Declared::Kind DeclaredKind(Kind k) {
  using D = hcl::Declared::Kind;
  static constexpr auto kDeclared = std::to_array({D::kResource, D::kData, D::kAction});
  static_assert(kDeclared.size() == kKinds);
  return kDeclared[static_cast<size_t>(k)];
}

// Whether the type's `timeouts` is an attribute: then it is written `timeouts = { ... }`, which
// a reader who knows the block form would not guess.
bool TimeoutsIsAttribute(const TypeInfo& type) {
  for (const auto& a : type.schema.block.attributes) {
    if (a.name == "timeouts" && a.nested) return true;
  }
  return false;
}

// Whether the body of the block at `address` ("tivrak_x.n", "data.tivrak_x.n", "action.tivrak_x.n")
// sets `timeouts`; an action's arguments are in its `config` block.
bool SetsTimeouts(const hcl::Configuration& config, Kind kind, const std::string& address) {
  const nlohmann::json j = nlohmann::json::parse(config.json(), nullptr, /*allow_exceptions=*/false);
  std::string rest = address;
  if (kind != Kind::kResource) rest = rest.substr(rest.find('.') + 1);
  const size_t dot = rest.find('.');
  const nlohmann::json::json_pointer at("/" + std::string(Keyword(kind)) + "/" + rest.substr(0, dot) + "/" +
                                        rest.substr(dot + 1) + (kind == Kind::kAction ? "/config" : ""));
  if (!j.is_object() || !j.contains(at)) return false;
  const nlohmann::json& at_body = j.at(at);
  // A block written once may come as a list of one.
  const nlohmann::json& body = at_body.is_array() && !at_body.empty() ? at_body.front() : at_body;
  return body.is_object() && body.contains("timeouts");
}

// import.sh: comment lines that say what the ID is made of, then `terraform import ADDRESS ID`
// lines for resources of the example.
void CheckImportScript(const fs::path& file, const std::string& type, const hcl::Configuration& config,
                       std::vector<std::string>& problems) {
  std::istringstream in(ReadFile(file));
  std::string line;
  int n = 0, comments = 0, commands = 0;
  while (std::getline(in, line)) {
    ++n;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string where = fmt::format("{}:{}", file.string(), n);
    if (line.starts_with("#!")) continue;
    if (line.starts_with("#")) {
      if (line.find_first_not_of("# \t") != std::string::npos) ++comments;
      continue;
    }
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    std::vector<std::string> w = ShellWords(line);
    if (w.size() != 4 || w[0] != "terraform" || w[1] != "import") {
      problems.push_back(where + ": expected `terraform import <address> <id>`");
      continue;
    }
    ++commands;
    bool declared = false;
    for (const hcl::Declared& d : config.declared()) {
      if (d.kind == hcl::Declared::Kind::kResource && d.address == w[2]) declared = d.type == type;
    }
    if (!declared) problems.push_back(fmt::format("{}: {} is not a {} of the example", where, w[2], type));
    if (w[3].empty()) problems.push_back(where + ": the import ID is empty");
  }
  if (commands == 0) problems.push_back(file.string() + ": no `terraform import` line");
  if (comments == 0) problems.push_back(file.string() + ":1: a comment line first says what the import ID is made of");
}

}  // namespace

std::vector<Example> FindExamples(const fs::path& examples_root) {
  std::vector<Example> out;
  for (Kind k : kEveryKind) {
    std::error_code ec;
    std::vector<Example> found;
    for (const auto& e : fs::directory_iterator(examples_root / KindFolder(k), ec)) {
      if (e.is_directory()) found.push_back({k, e.path().filename().string(), e.path()});
    }
    std::sort(found.begin(), found.end(), [](const Example& a, const Example& b) { return a.type < b.type; });
    out.insert(out.end(), found.begin(), found.end());
  }
  return out;
}

Coverage CheckCoverage(const Catalog& c, const std::vector<Example>& examples) {
  Coverage out;
  std::set<std::pair<Kind, std::string>> have;
  for (const Example& e : examples) {
    have.insert({e.kind, e.type});
    if (!c.Find(e.kind, e.type)) out.unknown.push_back(e.Name());
  }
  for (const TypeInfo& t : c.types) {
    if (!have.count({t.kind, t.name})) out.missing.push_back(fmt::format("{}/{}", KindFolder(t.kind), t.name));
  }
  return out;
}

// The files under the example's folders, by their paths from the example's folder.
std::vector<std::string> SupportFiles(const fs::path& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(dir, ec)) {
    if (e.is_regular_file() && e.path().parent_path() != dir) out.push_back(fs::relative(e.path(), dir).string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

Result<LoadedExample> LoadExample(const Example& example, const TypeInfo& type,
                                  const decltype(hcl::ConvertOptions::variable)& variable) {
  std::vector<std::string> problems;
  const std::string main_name(ExampleFile(example.kind));
  const std::vector<fs::path> use_files = UseFiles(example.dir, example.kind);
  std::set<std::string> allowed{main_name};
  for (const fs::path& u : use_files) allowed.insert(u.filename().string());
  if (example.kind == Kind::kResource) allowed.insert({"import.sh", "import.tf"});
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(example.dir, ec)) {
    std::string name = e.path().filename().string();
    if (!e.is_directory() && !allowed.count(name)) {
      problems.push_back(fmt::format("{}: an example of a {} holds {}, a file more per use ({}-<use>.tf) and "
                                     "folders of the files it reads only",
                                     e.path().string(), KindTitle(example.kind),
                                     fmt::join(allowed, ", "), main_name.substr(0, main_name.size() - 3)));
    }
  }

  const fs::path main_file = example.dir / main_name;
  const fs::path import_tf = example.dir / "import.tf";
  const fs::path import_sh = example.dir / "import.sh";
  std::vector<hcl::File> files;
  std::optional<hcl::File> imports;
  std::string texts;  // everything the example's files say, to find the names of the files it reads
  if (!fs::exists(main_file)) problems.push_back(main_file.string() + ": missing");
  for (const fs::path& u : use_files) {
    const std::string text = ReadFile(u);
    texts += text;
    if (use_files.size() > 1 && TitledExample(text).title.empty()) {
      problems.push_back(u.string() + ":1: an example of a type with several uses starts with its title: one "
                                      "comment line (\"# Secondary zone\") and an empty line");
    }
    if (auto f = hcl::Parse(text, u.string()); !f.ok()) {
      problems.push_back(f.error().Message());
    } else {
      files.push_back(std::move(*f));
    }
  }
  if (fs::exists(import_tf)) {
    if (auto f = hcl::Parse(ReadFile(import_tf), import_tf.string()); !f.ok()) {
      problems.push_back(f.error().Message());
    } else {
      if (f->leading_comments.empty()) {
        problems.push_back(import_tf.string() + ":1: a comment first says what the import ID is made of");
      }
      imports = std::move(*f);
    }
  }
  // A file in the example's folders is there because the example reads it: by its path from the
  // folder (`template_file = "snippets/main.json"`), or a file it reads names it (an include).
  const std::vector<std::string> support = SupportFiles(example.dir);
  for (const std::string& f : support) texts += ReadFile(example.dir / f);
  for (const std::string& f : support) {
    if (texts.find(f) == std::string::npos && texts.find(fs::path(f).filename().string()) == std::string::npos) {
      problems.push_back(fmt::format("{}: the example does not read it", (example.dir / f).string()));
    }
  }
  if (files.empty()) return Error::New(fmt::format("{}", fmt::join(problems, "\n")));

  LoadedExample out;
  std::vector<hcl::File> with_imports = files;
  if (imports) with_imports.push_back(*imports);
  auto config = hcl::ToTerraformJson(with_imports);
  // Import blocks would make the plan import an object the fake does not hold.
  auto plan = hcl::ToTerraformJson(files, {.without_data_sources = true});
  auto run = imports || variable ? hcl::ToTerraformJson(files, {.variable = variable}) : config;
  for (const auto* made : {&config, &plan, &run}) {
    if (!made->ok()) {
      problems.push_back(made->error().Message());
      return Error::New(fmt::format("{}", fmt::join(problems, "\n")));
    }
  }
  out.config = std::move(*config);
  out.plan = std::move(*plan);
  out.run = std::move(*run);

  for (const fs::path& u : use_files) {
    std::string address;
    for (const hcl::Declared& d : out.config.declared()) {
      if (d.kind == DeclaredKind(example.kind) && d.type == type.name && d.source.file == u.string()) {
        address = d.address;
        break;
      }
    }
    if (address.empty()) {
      problems.push_back(fmt::format("{}:1: no {} \"{}\" block", u.string(), Keyword(example.kind), type.name));
    } else {
      out.main_addresses.push_back(address);
    }
  }

  if (TimeoutsIsAttribute(type) && !out.main_addresses.empty() &&
      std::none_of(out.main_addresses.begin(), out.main_addresses.end(), [&](const std::string& a) {
        return SetsTimeouts(out.config, example.kind, a);
      })) {
    problems.push_back(fmt::format("{}:1: the type's `timeouts` is an attribute, not a block: set it "
                                   "(`timeouts = {{ ... }}`) in one use, so the page shows its form",
                                   use_files.front().string()));
  }

  if (example.kind == Kind::kResource) {
    const bool has_import = fs::exists(import_sh) || fs::exists(import_tf);
    if (type.importable && !has_import) {
      problems.push_back(import_sh.string() + ": missing: the type can be imported, so import.sh or import.tf "
                                              "says what its ID is made of and imports the example");
    }
    if (!type.importable && has_import) {
      problems.push_back(fmt::format("{}: the type cannot be imported", example.dir.string()));
    }
    if (fs::exists(import_sh)) CheckImportScript(import_sh, type.name, out.config, problems);
    if (imports) {
      bool any = false;
      for (const hcl::Declared& d : out.config.declared()) {
        if (d.kind != hcl::Declared::Kind::kImport || d.source.file != import_tf.string()) continue;
        any = true;
        if (!d.import_to.starts_with(type.name + ".")) {
          problems.push_back(fmt::format("{}: imports into {}, not a {}", d.source.ToString(), d.import_to, type.name));
        }
      }
      if (!any) problems.push_back(import_tf.string() + ":1: no import block");
    }
  }
  if (!problems.empty()) return Error::New(fmt::format("{}", fmt::join(problems, "\n")));
  return out;
}

namespace {

namespace value = tfplugin::value;

// One step of a reference: ".name" or an index or key ("[0]", "[\"k\"]").
struct RefStep {
  bool attr = true;
  std::string name;
};

std::vector<RefStep> RefSteps(const std::string& path) {
  std::vector<RefStep> out;
  for (size_t i = 0; i < path.size();) {
    if (path[i] == '.') {
      ++i;
      continue;
    }
    if (path[i] == '[') {
      size_t end = path.find(']', i);
      if (end == std::string::npos) end = path.size();
      out.push_back({false, path.substr(i + 1, end - i - 1)});
      i = end + 1;
      continue;
    }
    size_t end = path.find_first_of(".[", i);
    if (end == std::string::npos) end = path.size();
    out.push_back({true, path.substr(i, end - i)});
    i = end;
  }
  return out;
}

// Whether `steps` from `i` lead somewhere in a value of type `t`; the problem otherwise.
std::string WalkType(const value::Type& t, const std::vector<RefStep>& steps, size_t i) {
  if (i == steps.size() || t.kind() == value::TypeKind::kDynamic) return {};
  const RefStep& s = steps[i];
  switch (t.kind()) {
    case value::TypeKind::kObject: {
      if (!s.attr) return "an object is read by attribute name, not by index";
      const value::Type* at = t.AttributeType(s.name);
      if (!at) return fmt::format("has no attribute \"{}\"", s.name);
      return WalkType(*at, steps, i + 1);
    }
    case value::TypeKind::kList:
    case value::TypeKind::kMap:
    case value::TypeKind::kTuple:
      if (s.attr) return fmt::format("is a {}: write an index or key before \"{}\"", t.FriendlyName(), s.name);
      return WalkType(t.kind() == value::TypeKind::kTuple ? value::Type::Dynamic() : t.Element(), steps, i + 1);
    case value::TypeKind::kSet:
      return "is a set, whose elements cannot be read by index or name";
    default:
      return fmt::format("is a {}, which has no attributes", t.FriendlyName());
  }
}

std::string WalkBlock(const value::Block& b, const std::vector<RefStep>& steps, size_t i) {
  if (i == steps.size()) return {};
  const RefStep& s = steps[i];
  if (!s.attr) return "an object is read by attribute name, not by index";
  for (const value::Attribute& a : b.attributes) {
    if (a.name == s.name) return WalkType(value::ImpliedType(a), steps, i + 1);
  }
  for (const value::NestedBlock& nb : b.block_types) {
    if (nb.type_name != s.name) continue;
    if (nb.nesting == value::NestingMode::kSingle || nb.nesting == value::NestingMode::kGroup) {
      return WalkBlock(*nb.block, steps, i + 1);
    }
    if (i + 1 == steps.size()) return {};
    if (nb.nesting == value::NestingMode::kSet) return fmt::format("\"{}\" is a set of blocks, whose elements cannot be read by index", s.name);
    if (steps[i + 1].attr) return fmt::format("\"{}\" is a list of blocks: write an index before \"{}\"", s.name, steps[i + 1].name);
    return WalkBlock(*nb.block, steps, i + 2);
  }
  return fmt::format("has no attribute \"{}\"", s.name);
}

}  // namespace

std::vector<std::string> CheckReferences(const hcl::Configuration& config,
                                         const std::function<const TypeInfo*(Kind, const std::string&)>& find) {
  std::vector<std::string> out;
  for (const hcl::Reference& r : config.references()) {
    const hcl::Declared* d = nullptr;
    for (const hcl::Declared& x : config.declared()) {
      if (x.address == r.address) d = &x;
    }
    if (!d || (d->kind != hcl::Declared::Kind::kResource && d->kind != hcl::Declared::Kind::kData)) continue;
    const TypeInfo* t = find(d->kind == hcl::Declared::Kind::kData ? Kind::kDataSource : Kind::kResource, d->type);
    if (!t) {
      out.push_back(fmt::format("{}: {} is no served type", d->source.ToString(), d->type));
      continue;
    }
    if (std::string why = WalkBlock(t->schema.block, RefSteps(r.path), 0); !why.empty()) {
      out.push_back(fmt::format("{}: {}.{}: {}", r.source.ToString(), r.address, r.path, why));
    }
  }
  return out;
}

std::vector<std::string> Located(const hcl::Configuration& config, const tfdriver::RunResult& run) {
  std::vector<std::string> out;
  for (const tfdriver::Problem& p : run.Errors()) {
    std::string path = p.path ? p.path->ToString() : "";
    hcl::Source at = config.Locate(p.address, path);
    std::string what = p.address.empty() ? "" : p.address + (path.empty() ? "" : "." + path) + ": ";
    out.push_back(fmt::format("{}: {}{}{}", at.ToString(), what, p.summary, p.detail.empty() ? "" : ": " + p.detail));
  }
  return out;
}

}  // namespace tivrak::docsgen
