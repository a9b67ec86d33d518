#include "docsgen/pages.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <fstream>
#include <set>
#include <sstream>

namespace tivrak::docsgen {

namespace value = tfplugin::value;
namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return {};
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string TrimEnd(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ' || s.back() == '\r' || s.back() == '\t')) s.pop_back();
  return s;
}

std::string Trim(std::string s) {
  s = TrimEnd(std::move(s));
  size_t i = 0;
  while (i < s.size() && (s[i] == '\n' || s[i] == ' ' || s[i] == '\r' || s[i] == '\t')) ++i;
  return s.substr(i);
}

// Later lines of a text that continues a list item are indented under it.
std::string IndentContinuation(const std::string& s, const std::string& indent) {
  std::string out;
  for (char c : s) {
    out += c;
    if (c == '\n') out += indent;
  }
  return out;
}

std::string TypeName(const value::Type& t) {
  switch (t.kind()) {
    case value::TypeKind::kString: return "String";
    case value::TypeKind::kNumber: return "Number";
    case value::TypeKind::kBool: return "Boolean";
    case value::TypeKind::kDynamic: return "Dynamic";
    case value::TypeKind::kObject: return "Object";
    case value::TypeKind::kTuple: return "Tuple";
    case value::TypeKind::kList: return "List of " + TypeName(t.Element());
    case value::TypeKind::kSet: return "Set of " + TypeName(t.Element());
    case value::TypeKind::kMap: return "Map of " + TypeName(t.Element());
  }
  return "";
}

// The object type inside an attribute's type (an object, or a collection of objects), if any.
const value::Type* ObjectIn(const value::Type& t) {
  if (t.kind() == value::TypeKind::kObject) return &t;
  if (t.IsCollection()) return ObjectIn(t.Element());
  return nullptr;
}

std::string Anchor(std::string_view kind, const std::string& path) {
  std::string a = "nested" + std::string(kind) + "--";
  for (char c : path) {
    if (c == '.') {
      a += "--";
    } else {
      a += c;
    }
  }
  return a;
}

std::string Join(const std::string& prefix, const std::string& name) {
  return prefix.empty() ? name : prefix + "." + name;
}

enum class Group { kRequired, kOptional, kReadOnly };

bool AllReadOnly(const value::Block& b) {
  for (const auto& a : b.attributes) {
    if (a.required || a.optional) return false;
  }
  for (const auto& nb : b.block_types) {
    if (nb.min_items > 0 || !AllReadOnly(*nb.block)) return false;
  }
  return true;
}

Group GroupOf(const value::Attribute& a) {
  if (a.required) return Group::kRequired;
  if (a.optional) return Group::kOptional;
  return Group::kReadOnly;
}

Group GroupOf(const value::NestedBlock& nb) {
  if (nb.min_items > 0) return Group::kRequired;
  if (AllReadOnly(*nb.block)) return Group::kReadOnly;
  return Group::kOptional;
}

// One nested section still to be written.
struct Pending {
  std::string anchor;
  std::string path;
  const value::Block* block = nullptr;              // a nested block
  const value::NestedObject* nested = nullptr;      // a nested attribute's object
  const value::Type* object = nullptr;              // an attribute of an object type
  Group group = Group::kOptional;                   // an object type's members read as their attribute
};

class SchemaWriter {
 public:
  explicit SchemaWriter(const std::map<std::string, AttrFacts>& facts) : facts_(facts) {}

  // "## Schema" with the root's groups and every nested section; the timeouts block, when there
  // is one, in a "## Timeouts" section of its own.
  std::string Write(const value::Block& root) {
    std::string out = "## Schema\n\n";
    out += Groups(Items(root.attributes, &root.block_types, ""), /*root=*/true);
    while (!pending_.empty()) {
      Pending p = std::move(pending_.front());
      pending_.pop_front();
      out += fmt::format("<a id=\"{}\"></a>\n### Nested Schema for `{}`\n\n", p.anchor, p.path);
      // A block that reads exactly like one written above (the same attributes, descriptions and
      // facts all the way down, as the blocks many rule formats share) points there instead.
      std::string shape = Shape(p);
      if (auto [it, fresh] = shapes_.emplace(shape, std::pair{p.anchor, p.path}); !fresh) {
        out += fmt::format("The same as [`{}`](#{}).\n\n", it->second.second, it->second.first);
        continue;
      }
      if (p.block) {
        out += Groups(Items(p.block->attributes, &p.block->block_types, p.path), false);
      } else if (p.nested) {
        out += Groups(Items(p.nested->attributes, nullptr, p.path), false);
      } else {
        out += Groups(ObjectItems(*p.object, p.path, p.group), false);
      }
    }
    if (timeouts_) out += Timeouts();
    return out;
  }

 private:
  struct Item {
    std::string name;
    Group group;
    std::string line;
  };

  const AttrFacts* Facts(const std::string& path) const {
    auto it = facts_.find(path);
    return it == facts_.end() ? nullptr : &it->second;
  }

  static std::string Sentence(std::string text, const std::string& more) {
    if (more.empty()) return text;
    if (!text.empty() && std::string_view(".!?:").find(text.back()) == std::string_view::npos) text += '.';
    return text.empty() ? more : text + " " + more;
  }

  // What the toolkits know that the description does not already say: a description that names
  // a default, or every allowed value, is left as it is.
  std::string FactsText(const std::string& path, const std::string& description) const {
    const AttrFacts* f = Facts(path);
    if (!f) return {};
    std::string lower = description;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool all_named = !f->allowed.empty();
    for (const std::string& v : f->allowed) all_named = all_named && description.find(v) != std::string::npos;
    std::string out;
    if (!f->default_value.empty() && lower.find("default") == std::string::npos) {
      out = fmt::format("Defaults to `{}`.", f->default_value);
    }
    if (!f->allowed.empty() && !all_named) {
      std::string values;
      for (size_t i = 0; i < f->allowed.size(); ++i) values += fmt::format("{}`{}`", i ? ", " : "", f->allowed[i]);
      out += fmt::format("{}{} {}.", out.empty() ? "" : " ",
                         f->allowed_elements ? "Each element is one of" : "Allowed values:", values);
    }
    return out;
  }

  std::string Line(const std::string& name, const std::string& kind, const std::vector<std::string>& marks,
                   const std::string& description, const std::string& path, bool deprecated,
                   const std::string& deprecation, const std::string& link) const {
    std::string head = kind;
    for (const std::string& m : marks) head += ", " + m;
    std::string text = Sentence(Trim(description), FactsText(path, description));
    if (deprecated && !Trim(deprecation).empty()) text = Sentence(text, "**Deprecated:** " + Trim(deprecation));
    if (!link.empty()) text += fmt::format("{}(see [below for nested schema](#{}))", text.empty() ? "" : " ", link);
    std::string line = fmt::format("- `{}` ({})", name, head);
    if (!text.empty()) line += " " + IndentContinuation(text, "  ");
    return line;
  }

  // The lines of one object level, by name; their nested sections are queued in the same order.
  std::vector<Item> Items(const std::vector<value::Attribute>& attrs, const std::vector<value::NestedBlock>* blocks,
                          const std::string& prefix) {
    std::vector<Item> out;
    std::vector<std::pair<std::string, Pending>> nested;
    for (const value::Attribute& a : attrs) {
      std::string path = Join(prefix, a.name);
      std::vector<std::string> marks;
      if (a.sensitive) marks.push_back("Sensitive");
      if (a.write_only) marks.push_back("Write-only");
      if (a.deprecated) marks.push_back("Deprecated");
      std::string kind, link;
      if (a.nested) {
        switch (a.nested->nesting) {
          case value::NestingMode::kList: kind = "Attributes List"; break;
          case value::NestingMode::kSet: kind = "Attributes Set"; break;
          case value::NestingMode::kMap: kind = "Attributes Map"; break;
          default: kind = "Attributes"; break;
        }
        link = Anchor("att", path);
        if (prefix.empty() && a.name == "timeouts") {
          timeouts_nested_ = a.nested.get();
          timeouts_ = true;
          link = "timeouts";
        } else {
          nested.push_back({a.name, {link, path, nullptr, a.nested.get(), nullptr, GroupOf(a)}});
        }
      } else {
        kind = TypeName(a.type);
        if (const value::Type* obj = ObjectIn(a.type)) {
          link = Anchor("att", path);
          nested.push_back({a.name, {link, path, nullptr, nullptr, obj, GroupOf(a)}});
        }
      }
      out.push_back({a.name, GroupOf(a),
                     Line(a.name, kind, marks, a.description, path, a.deprecated, a.deprecation_message, link)});
    }
    if (blocks) {
      for (const value::NestedBlock& nb : *blocks) {
        std::string path = Join(prefix, nb.type_name);
        std::string kind;
        switch (nb.nesting) {
          case value::NestingMode::kList: kind = "Block List"; break;
          case value::NestingMode::kSet: kind = "Block Set"; break;
          case value::NestingMode::kMap: kind = "Block Map"; break;
          default: kind = "Block"; break;
        }
        std::vector<std::string> marks;
        if (nb.nesting == value::NestingMode::kList || nb.nesting == value::NestingMode::kSet) {
          if (nb.min_items > 0) marks.push_back(fmt::format("Min: {}", nb.min_items));
          if (nb.max_items > 0) marks.push_back(fmt::format("Max: {}", nb.max_items));
        }
        if (nb.block->deprecated) marks.push_back("Deprecated");
        std::string link = Anchor("block", path);
        if (prefix.empty() && nb.type_name == "timeouts") {
          timeouts_block_ = nb.block.get();
          timeouts_ = true;
          link = "timeouts";
        } else {
          nested.push_back({nb.type_name, {link, path, nb.block.get(), nullptr, nullptr, GroupOf(nb)}});
        }
        out.push_back({nb.type_name, GroupOf(nb),
                       Line(nb.type_name, kind, marks, nb.block->description, path, nb.block->deprecated,
                            nb.block->deprecation_message, link)});
      }
    }
    std::sort(out.begin(), out.end(), [](const Item& a, const Item& b) { return a.name < b.name; });
    std::stable_sort(nested.begin(), nested.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [name, p] : nested) pending_.push_back(std::move(p));
    return out;
  }

  std::vector<Item> ObjectItems(const value::Type& object, const std::string& prefix, Group group) {
    std::vector<Item> out;
    for (const auto& [name, t] : object.Attributes()) {
      std::string path = Join(prefix, name);
      std::string link;
      if (const value::Type* inner = ObjectIn(t)) {
        link = Anchor("att", path);
        pending_.push_back({link, path, nullptr, nullptr, inner, group});
      }
      const AttrFacts* f = Facts(path);
      out.push_back(
          {name, group, Line(name, TypeName(t), {}, f ? f->description : "", path, false, "", link)});
    }
    return out;
  }

  static std::string Groups(std::vector<Item> items, bool root) {
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.name < b.name; });
    std::string out;
    for (auto [g, title] : {std::pair{Group::kRequired, "Required"}, std::pair{Group::kOptional, "Optional"},
                            std::pair{Group::kReadOnly, "Read-Only"}}) {
      std::string lines;
      for (const Item& i : items) {
        if (i.group == g) lines += i.line + "\n";
      }
      if (lines.empty()) continue;
      out += root ? fmt::format("### {}\n\n", title) : fmt::format("{}:\n\n", title);
      out += lines + "\n";
    }
    return out;
  }

  std::string Timeouts() {
    std::string out = "<a id=\"timeouts\"></a>\n## Timeouts\n\n";
    out += "The `timeouts` block sets how long each operation may take, as a duration such as `30s` or `2h45m`";
    out += HasDefaults() ? "; an entry left out keeps its default.\n\n" : ".\n\n";
    std::vector<Item> items;
    if (timeouts_block_) {
      items = Items(timeouts_block_->attributes, &timeouts_block_->block_types, "timeouts");
    } else if (timeouts_nested_) {
      items = Items(timeouts_nested_->attributes, nullptr, "timeouts");
    }
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.name < b.name; });
    for (const Item& i : items) out += i.line + "\n";
    return out + "\n";
  }

  bool HasDefaults() const {
    for (const auto& [path, f] : facts_) {
      if (path.starts_with("timeouts.") && !f.default_value.empty()) return true;
    }
    return false;
  }

  // What a nested section shows, with the paths below it relative.
  std::string Shape(const Pending& p) const {
    std::string out;
    if (p.block) {
      ShapeOf(*p.block, p.path, "", out);
    } else if (p.nested) {
      out += fmt::format("n{}:", static_cast<int>(p.nested->nesting));
      ShapeOf(p.nested->attributes, p.path, "", out);
    } else {
      out += fmt::format("o{}:{}\n", static_cast<int>(p.group), p.object->ToJSON());
      ShapeOf(*p.object, p.path, "", out);
    }
    return out;
  }
  // An object's members are described only in the facts.
  void ShapeOf(const value::Type& object, const std::string& base, const std::string& rel,
               std::string& out) const {
    for (const auto& [name, t] : object.Attributes()) {
      std::string r = Join(rel, name);
      const AttrFacts* f = Facts(Join(base, r));
      out += fmt::format("m{}|{}|{}\n", r, f ? f->description : "",
                         FactsText(Join(base, r), f ? f->description : ""));
      if (const value::Type* inner = ObjectIn(t)) ShapeOf(*inner, base, r, out);
    }
  }
  void ShapeOf(const std::vector<value::Attribute>& attrs, const std::string& base, const std::string& rel,
               std::string& out) const {
    for (const value::Attribute& a : attrs) {
      std::string r = Join(rel, a.name);
      out += fmt::format("a{}|{}{}{}{}{}{}|{}|{}|{}\n", r, a.required, a.optional, a.computed, a.sensitive,
                         a.write_only, a.deprecated, a.nested ? "" : a.type.ToJSON(), a.description, FactsText(Join(base, r), a.description));
      out += a.deprecation_message + "\n";
      if (a.nested) {
        out += fmt::format("n{}\n", static_cast<int>(a.nested->nesting));
        ShapeOf(a.nested->attributes, base, r, out);
      }
    }
  }
  // A section shows its blocks' descriptions on their lines, not its own.
  void ShapeOf(const value::Block& b, const std::string& base, const std::string& rel, std::string& out) const {
    ShapeOf(b.attributes, base, rel, out);
    for (const value::NestedBlock& nb : b.block_types) {
      std::string r = Join(rel, nb.type_name);
      out += fmt::format("b{}|{}|{}|{}|{}|{}|{}\n", r, static_cast<int>(nb.nesting), nb.min_items, nb.max_items,
                         nb.block->description, nb.block->deprecated, nb.block->deprecation_message);
      ShapeOf(*nb.block, base, r, out);
    }
  }

  const std::map<std::string, AttrFacts>& facts_;
  std::map<std::string, std::pair<std::string, std::string>> shapes_;  // shape -> anchor, path
  std::deque<Pending> pending_;
  bool timeouts_ = false;
  const value::Block* timeouts_block_ = nullptr;
  const value::NestedObject* timeouts_nested_ = nullptr;
};

// The comment lines of an import file as text, a paragraph per run of lines; the rest as code.
void SplitImport(const std::string& text, std::string& prose, std::string& code) {
  std::istringstream in(text);
  std::string line;
  bool in_prose = true;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with("#!")) continue;
    bool comment = line.starts_with("#") || line.starts_with("//");
    if (comment && in_prose) {
      std::string body = line.substr(line.starts_with("#") ? 1 : 2);
      if (!body.empty() && body[0] == ' ') body.erase(0, 1);
      prose += body.empty() ? "\n" : body + "\n";
      continue;
    }
    if (line.empty() && code.empty()) continue;
    in_prose = false;
    code += line + "\n";
  }
  prose = Trim(prose);
  code = TrimEnd(code);
}

std::string FrontMatter(const std::string& title, const std::string& family, const std::string& description) {
  std::string out = "---\n";
  out += fmt::format("page_title: \"{}\"\n", title);
  if (!family.empty()) out += fmt::format("subcategory: \"{}\"\n", family);
  std::string d = Trim(description);
  if (d.empty()) {
    out += "description: \"\"\n";
  } else {
    out += "description: |-\n  " + IndentContinuation(d, "  ") + "\n";
  }
  return out + "---\n\n";
}

std::string PagePath(const TypeInfo& t) { return fmt::format("{}/{}.md", KindFolder(t.kind), t.ShortName()); }

void Undescribed(const value::Block& b, const std::string& owner, const std::string& prefix,
                 std::vector<std::string>& out);

void UndescribedAttributes(const std::vector<value::Attribute>& attrs, const std::string& owner,
                           const std::string& prefix, std::vector<std::string>& out) {
  for (const value::Attribute& a : attrs) {
    std::string path = Join(prefix, a.name);
    if (Trim(a.description).empty()) out.push_back(owner + ": " + path);
    if (a.nested) UndescribedAttributes(a.nested->attributes, owner, path, out);
  }
}

void Undescribed(const value::Block& b, const std::string& owner, const std::string& prefix,
                 std::vector<std::string>& out) {
  UndescribedAttributes(b.attributes, owner, prefix, out);
  for (const value::NestedBlock& nb : b.block_types) Undescribed(*nb.block, owner, Join(prefix, nb.type_name), out);
}

}  // namespace

ExampleFiles ReadExamples(const fs::path& examples_root, const TypeInfo& t) {
  fs::path dir = examples_root / KindFolder(t.kind) / t.name;
  ExampleFiles f;
  f.main = ReadFile(dir / ExampleFile(t.kind));
  if (t.kind == Kind::kResource) {
    f.import_sh = ReadFile(dir / "import.sh");
    f.import_tf = ReadFile(dir / "import.tf");
  }
  return f;
}

std::string TypePage(const TypeInfo& t, const ExampleFiles& examples) {
  const value::Block& root = t.schema.block;
  std::string out = FrontMatter(fmt::format("{} {} - tivrak", t.name, KindTitle(t.kind)), t.family, root.description);
  out += fmt::format("# {} ({})\n\n", t.name, KindTitle(t.kind));
  if (std::string d = Trim(root.description); !d.empty()) out += d + "\n\n";
  if (root.deprecated) {
    std::string why = Trim(root.deprecation_message);
    out += (why.empty() ? std::string("**Deprecated.**") : "**Deprecated:** " + why) + "\n\n";
  }

  out += "## Example Usage\n\n";
  if (std::string ex = Trim(examples.main); !ex.empty()) {
    out += "```terraform\n" + ex + "\n```\n\n";
  } else {
    out += fmt::format("No example is written for this {} yet.\n\n", t.kind == Kind::kDataSource ? "data source"
                                                                     : t.kind == Kind::kAction  ? "action"
                                                                                                : "resource");
  }

  out += SchemaWriter(t.facts).Write(root);

  if (t.kind == Kind::kResource && t.importable) {
    out += "## Import\n\n";
    std::string prose, code;
    if (!examples.import_tf.empty()) {
      SplitImport(examples.import_tf, prose, code);
      if (!prose.empty()) out += prose + "\n\n";
      out += "```terraform\n" + code + "\n```\n\n";
    }
    if (!examples.import_sh.empty()) {
      std::string sh_prose, sh_code;
      SplitImport(examples.import_sh, sh_prose, sh_code);
      if (!sh_prose.empty()) out += sh_prose + "\n\n";
      if (!examples.import_tf.empty()) out += "The same with the import command:\n\n";
      out += "```shell\n" + sh_code + "\n```\n\n";
    }
    if (examples.import_tf.empty() && examples.import_sh.empty()) {
      out += "This resource can be imported; its import example is not written yet.\n\n";
    }
  }
  return TrimEnd(out) + "\n";
}

std::string IndexPage(const Catalog& c, const std::string& index_template, const std::string& provider_example) {
  std::string example = Trim(provider_example).empty()
                            ? "No example is written for the provider block yet.\n"
                            : "```terraform\n" + Trim(provider_example) + "\n```\n";
  std::string schema = SchemaWriter({}).Write(c.provider.block);

  // Families in name order, each with its pages by kind.
  std::map<std::string, std::map<Kind, std::vector<const TypeInfo*>>> families;
  for (const TypeInfo& t : c.types) families[t.family][t.kind].push_back(&t);
  std::string list;
  for (const auto& [family, kinds] : families) {
    list += fmt::format("### {}\n\n", family);
    for (Kind k : {Kind::kResource, Kind::kDataSource, Kind::kAction}) {
      auto it = kinds.find(k);
      if (it == kinds.end()) continue;
      std::string links;
      for (const TypeInfo* t : it->second) links += fmt::format("{}[`{}`]({})", links.empty() ? "" : ", ", t->name, PagePath(*t));
      const char* label = k == Kind::kResource ? "Resources" : k == Kind::kDataSource ? "Data sources" : "Actions";
      list += fmt::format("- {}: {}\n", label, links);
    }
    list += "\n";
  }

  std::string out = index_template;
  auto fill = [&out](std::string_view key, const std::string& text) {
    for (size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + text.size())) {
      out.replace(at, key.size(), text);
    }
  };
  fill("{{example}}", TrimEnd(example));
  fill("{{schema}}", TrimEnd(schema));
  fill("{{families}}", TrimEnd(list));
  return TrimEnd(out) + "\n";
}

std::vector<Page> AllPages(const Catalog& c, const fs::path& root) {
  std::vector<Page> pages;
  pages.push_back({"index.md", IndexPage(c, ReadFile(root / "docsgen" / "index.md.tmpl"),
                                         ReadFile(root / "examples" / "provider" / "provider.tf"))});
  for (const TypeInfo& t : c.types) pages.push_back({PagePath(t), TypePage(t, ReadExamples(root / "examples", t))});
  return pages;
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

std::vector<std::string> Undescribed(const Catalog& c) {
  std::vector<std::string> out;
  Undescribed(c.provider.block, "provider", "", out);
  for (const TypeInfo& t : c.types) {
    if (Trim(t.schema.block.description).empty()) out.push_back(t.name);
    Undescribed(t.schema.block, t.name, "", out);
  }
  return out;
}

}  // namespace tivrak::docsgen
