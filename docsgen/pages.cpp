/*
 * Builds the text of the reference pages from the catalog, the example files and the index
 * template. AllPages drives it: it makes the index with IndexPage, then for each type passes what
 * ReadExamples found to TypePage, which joins the sections in page order. Nothing is written to
 * disk here, and the functions share no state; each section comes back as Markdown. Sections end
 * with an empty line so that they can be joined in sequence, and the page functions trim the end
 * to a single newline. PagePath names both a page's file and the links to it, which keeps the two
 * together.
 */
#include "docsgen/pages.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>

#include "docsgen/client_rule_lines.h"
#include "docsgen/page_files.h"
#include "docsgen/related.h"
#include "docsgen/schema_section.h"
#include "docsgen/text.h"

namespace tivrak::docsgen {

namespace value = tfplugin::value;
namespace fs = std::filesystem;

namespace {

// The comment lines of an import file as text, a paragraph per run of lines; the rest as code.
void SplitImport(const std::string& text, std::string& prose, std::string& code) {
  std::istringstream in(text);
  std::string line;
  bool in_prose = true;
  while (std::getline(in, line)) {
    // Files with CRLF line ends would otherwise carry the carriage return into the page.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // This comes before the comment test, because a `#!` line starts with `#` too and would end up
    // in the prose.
    if (line.starts_with("#!")) continue;
    bool comment = line.starts_with("#") || line.starts_with("//");
    if (comment && in_prose) {
      std::string body = line.substr(line.starts_with("#") ? 1 : 2);
      if (!body.empty() && body[0] == ' ') body.erase(0, 1);
      // A bare `#` becomes an empty line, which Markdown reads as a paragraph break.
      prose += body.empty() ? "\n" : body + "\n";
      continue;
    }
    // Empty lines above the first code line are dropped and do not end the prose, so a comment
    // after them still counts as prose.
    if (line.empty() && code.empty()) continue;
    // From the first code line on, comments stay with the code they explain.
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
    // In a YAML block scalar the description needs no escaping of quotes or colons, but each of
    // its lines must be indented. The literal indents the first line and IndentContinuation is
    // given the same two spaces for the others; `|-` drops the final newline.
    out += "description: |-\n  " + IndentContinuation(d, "  ") + "\n";
  }
  return out + "---\n\n";
}

// The path is relative to docs/. The index links to it as it is, and a type's page, one folder
// down, puts `../` before it.
std::string PagePath(const TypeInfo& t) { return fmt::format("{}/{}.md", KindFolder(t.kind), t.ShortName()); }

// A text as an HCL string literal.
std::string HCLString(const std::string& s) {
  std::string out = "\"";
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if ((c == '$' || c == '%') && i + 1 < s.size() && s[i + 1] == '{') {
      // HCL reads `${` and `%{` as the start of a template, and doubling the first character makes
      // them literal: `${c}` becomes `$${c}`. A `$` or `%` before anything else stays single.
      out += c;
      out += c;
    } else if (c == '\n') {
      // A quoted HCL string cannot run over a line end, so a newline is written as its escape.
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The address and ID of each `terraform import` line.
std::vector<std::pair<std::string, std::string>> ImportCommands(const std::string& code) {
  std::vector<std::pair<std::string, std::string>> out;
  std::istringstream in(code);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> w = ShellWords(line);
    // Exactly four words are asked for, so a command with options or without an ID is passed over.
    // The ID arrives without its shell quotes, since ShellWords has removed them.
    if (w.size() == 4 && w[0] == "terraform" && w[1] == "import") out.emplace_back(w[2], w[3]);
  }
  return out;
}

// The address and ID of each import block, as import.tf writes them (`to = ...`, `id = "..."`).
std::vector<std::pair<std::string, std::string>> ImportBlocks(const std::string& code) {
  std::vector<std::pair<std::string, std::string>> out;
  std::istringstream in(code);
  // Kept from line to line until an `id` line completes the pair, so in a block `to` has to stand
  // above `id`.
  std::string to;
  for (std::string line; std::getline(in, line);) {
    const std::string t = Trim(line);
    auto value = [&](std::string_view key) -> std::optional<std::string> {
      // The key must be followed by `=`, with or without spaces between. For the key `id`, a line
      // `identity = x` leaves `entity = x`, which does not start with `=`, and is refused.
      if (!t.starts_with(key)) return std::nullopt;
      std::string rest = Trim(t.substr(key.size()));
      if (!rest.starts_with("=")) return std::nullopt;
      return Trim(rest.substr(1));
    };
    if (auto v = value("to")) to = *v;
    // Only a quoted literal counts as an ID; an expression such as a variable is skipped. The
    // length test keeps a lone quote mark from passing as both the opening and the closing one.
    if (auto v = value("id"); v && v->size() >= 2 && v->front() == '"' && v->back() == '"') {
      out.emplace_back(to, v->substr(1, v->size() - 2));
    }
  }
  return out;
}

}  // namespace

ImportExamples ImportsOf(const ExampleFiles& examples) {
  ImportExamples out;
  // One file supplies both the form and the imports: once import.tf has text, import.sh is not
  // looked at.
  const std::string& file = examples.import_tf.empty() ? examples.import_sh : examples.import_tf;
  std::string prose, code;
  SplitImport(file, prose, code);
  // Walks the pairs of backticks until one holds a text with a capital first letter. In "by `name`
  // or `CONFIG_ID`" the first pair is passed over and the form is CONFIG_ID.
  for (size_t at = prose.find('`'); at != std::string::npos && out.form.empty();
       at = prose.find('`', at + 1)) {
    const size_t end = prose.find('`', at + 1);
    if (end == std::string::npos) break;
    const std::string quoted = prose.substr(at + 1, end - at - 1);
    if (!quoted.empty() && std::isupper(static_cast<unsigned char>(quoted[0]))) out.form = quoted;
    // Moves to the closing backtick, so that the loop's search starts behind it. Otherwise the
    // closing mark would be taken for the opening of the next pair.
    at = end;
  }
  out.imports = examples.import_tf.empty() ? ImportCommands(code) : ImportBlocks(code);
  return out;
}

namespace {

// Whether the type has a `timeouts` argument (the toolkits' block or attribute).
bool HasTimeouts(const TypeInfo& t) {
  const tfplugin::value::Block& b = t.schema.block;
  return std::any_of(b.attributes.begin(), b.attributes.end(), [](const auto& a) { return a.name == "timeouts"; }) ||
         std::any_of(b.block_types.begin(), b.block_types.end(),
                     [](const auto& nb) { return nb.type_name == "timeouts"; });
}

// What the type says its import stores that a configuration must match, after the commands. No
// read gives `timeouts`, which only the plug-in reads, so a configured one comes in with an update
// of its own, said here where the type's own sentences leave it out.
std::string AfterImport(const TypeInfo& t) {
  const tfplugin::value::ImportStores& s = t.import_stores;
  // The order is what the import stores, what an apply then does, and what to write to match it.
  std::string said = JoinSentences(JoinSentences(Trim(s.stores), Trim(s.apply)), Trim(s.match));
  if (HasTimeouts(t) && said.find("`timeouts`") == std::string::npos) {
    said = JoinSentences(said, "An import stores no `timeouts`, which only the plug-in reads: a configuration "
                               "that writes it plans an update in place that stores it and sends nothing.");
  }
  return said.empty() ? "" : "**After an import.** " + said + "\n\n";
}

// Whether Terraform leaves `name` out whole from the configuration it generates (a sensitive
// attribute), not only the sensitive members within it (a block or a nested attribute holding one).
bool LeftOutWhole(const TypeInfo& t, const std::string& name) {
  // Only the root attributes are looked at. A block is not among them, so it gives false, as does
  // a nested attribute that is not itself sensitive.
  for (const tfplugin::value::Attribute& a : t.schema.block.attributes) {
    if (a.name == name) return a.sensitive;
  }
  return false;
}

// The arguments whose values the configuration Terraform generates from an import leaves out, why,
// and what the plan shows once a user has written them there.
std::string GeneratedLeavesOut(const TypeInfo& t) {
  // Sorts the names into three groups, each with its own clause: those an import cannot read back,
  // those sensitive as a whole, and those with sensitive members. With a sensitive `token` and
  // blocks `check` and `login` holding secrets, it says "the value of `token`, which is sensitive,
  // and the sensitive members of `check` and `login`".
  const std::vector<std::string> left = t.LeftOutWhenGenerated(), unread = t.UnreadWhenImported();
  if (left.empty()) return "";
  std::vector<std::string> whole, within;
  for (const std::string& name : left) {
    // A name that cannot be read back is already in the first clause, and naming it again as
    // sensitive would list it twice.
    if (std::find(unread.begin(), unread.end(), name) != unread.end()) continue;
    (LeftOutWhole(t, name) ? whole : within).push_back(name);
  }
  const auto values = [](const std::vector<std::string>& names) {
    return std::string(names.size() == 1 ? "the value of " : "the values of ") +
           tfplugin::value::NameList(names, "and");
  };
  std::vector<std::string> clauses;
  if (!unread.empty()) clauses.push_back(values(unread) + ", which an import cannot read back");
  if (!whole.empty()) {
    clauses.push_back(values(whole) + (whole.size() == 1 ? ", which is sensitive" : ", which are sensitive"));
  }
  if (!within.empty()) clauses.push_back("the sensitive members of " + tfplugin::value::NameList(within, "and"));
  std::string what;
  for (size_t i = 0; i < clauses.size(); ++i) what += (i == 0 ? "" : ", and ") + clauses[i];
  // The singular fits only one whole value. A single block in `within` still stands for its
  // members, so it takes "them".
  const bool one = left.size() == 1 && within.empty();
  const std::string them = one ? "it" : "them";
  return "**Generated configuration.** The configuration `terraform plan -generate-config-out` writes for an "
         "imported object leaves out " +
         what + ": write " + them + " there as the object's configuration has " + them + ". With " + them +
         " written, the plan shows at most an update of " + them +
         (t.import_stores.empty() ? "" : ", besides what it shows after an import") + ".\n\n";
}

// The import block (Terraform 1.5 and later) and the import command, each from the file that
// has it or made from the other one, then what the import stores.
std::string ImportSection(const TypeInfo& t, const ExampleFiles& examples) {
  std::string out = "## Import\n\n";
  std::string prose, blocks, commands;
  // The comment text of import.tf wins, and that of import.sh is used only when import.tf gives
  // none.
  if (!examples.import_tf.empty()) SplitImport(examples.import_tf, prose, blocks);
  if (!examples.import_sh.empty()) {
    std::string sh_prose;
    SplitImport(examples.import_sh, sh_prose, commands);
    if (prose.empty()) prose = sh_prose;
  }
  // Both files are parsed before either form is made up from the other, so the counts used below
  // are of what was written in the files.
  const auto from_commands = ImportCommands(commands);
  const auto from_blocks = ImportBlocks(blocks);
  if (blocks.empty() && !from_commands.empty()) {
    // Only the first command becomes a block; the sentence above the block then sends the reader
    // to the commands for the other ID forms.
    const auto& [to, id] = from_commands.front();
    blocks = fmt::format("import {{\n  to = {}\n  id = {}\n}}", to, HCLString(id));
  }
  if (commands.empty()) {
    // Every block gets a command. The single quotes keep the shell from expanding a `$` or reading
    // double quotes in the ID.
    for (const auto& [to, id] : from_blocks) commands += fmt::format("terraform import {} '{}'\n", to, id);
    commands = TrimEnd(commands);
  }
  // Without an example, the paragraphs on what an import stores and leaves out are still given, as
  // they come from the type and not from its files.
  if (blocks.empty() && commands.empty()) {
    return out + "This resource can be imported; its import example is not written yet.\n\n" +
           AfterImport(t) + GeneratedLeavesOut(t);
  }
  if (!prose.empty()) out += prose + "\n\n";
  if (!blocks.empty()) {
    out += "With Terraform 1.5 or later, an `import` block imports it during `terraform plan` and `terraform apply`";
    // Said when there are several commands but at most one block, as with the commands for `NAME`
    // and `NAME:VERSION` and no import.tf: the block shows one form only.
    out += from_commands.size() > 1 && from_blocks.size() <= 1
               ? " (its `id` takes each form the commands below show):\n\n"
               : ":\n\n";
    out += "```terraform\n" + blocks + "\n```\n\n";
  }
  if (!commands.empty()) {
    out += blocks.empty() ? "With the import command:\n\n" : "Or with the import command:\n\n";
    out += "```shell\n" + commands + "\n```\n\n";
  }
  return out + AfterImport(t) + GeneratedLeavesOut(t);
}

std::string RelatedSection(const TypeInfo& t, const Catalog& c) {
  std::string out;
  for (const Relation* r : RelationsOf(t)) {
    std::string links;
    for (std::string_view ref : r->types) {
      const TypeRef other = ParseRef(ref);
      // A relation lists all its members, the page's own type possibly among them, and a page does
      // not link to itself. Types the catalog does not hold are skipped as well, so no link leads
      // to a page that is not made.
      if (other == TypeRef{t.kind, t.name}) continue;
      const TypeInfo* o = c.Find(other.kind, other.name);
      if (!o) continue;
      const char* kind = o->kind == Kind::kResource ? "" : o->kind == Kind::kDataSource ? " (data source)" : " (action)";
      links += fmt::format("{}[`{}`](../{}){}", links.empty() ? "" : ", ", o->name, PagePath(*o), kind);
    }
    // A relation left without links gives no line, and without lines the heading is dropped too.
    if (!links.empty()) out += fmt::format("- {} See {}.\n", r->why, links);
  }
  return out.empty() ? out : "## Related Types\n\n" + out + "\n";
}

}  // namespace

std::vector<std::string> ShellWords(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  // Records that the current word had a quote, so that `''` counts as an empty word and is not
  // lost like a run of spaces.
  bool any = false;
  char quote = 0;
  for (char c : line) {
    if (quote) {
      // Inside quotes only the same mark closes, so `'a "b"'` gives the one word `a "b"`. Quotes
      // do not end a word either: `a'b c'd` gives `ab cd`. A backslash is an ordinary character
      // here.
      if (c == quote) {
        quote = 0;
      } else {
        cur += c;
      }
    } else if (c == '\'' || c == '"') {
      quote = c;
      any = true;
    } else if (c == ' ' || c == '\t') {
      if (any || !cur.empty()) out.push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur += c;
    }
  }
  // The last word has no space after it to push it out.
  if (any || !cur.empty()) out.push_back(cur);
  return out;
}

std::vector<fs::path> UseFiles(const fs::path& dir, Kind kind) {
  const std::string main(ExampleFile(kind));
  // Cuts the three characters of `.tf` and adds a dash: `resource.tf` gives `resource-`, which
  // matches `resource-secondary.tf` but not `resource.tf` itself.
  const std::string stem = main.substr(0, main.size() - 3) + "-";
  std::vector<fs::path> more;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    if (e.is_regular_file() && name.starts_with(stem) && name.ends_with(".tf")) more.push_back(e.path());
  }
  // Directory order is unspecified, and without sorting the examples could change places between
  // two generations. The main file is put in front afterwards, whatever its name would sort as.
  std::sort(more.begin(), more.end());
  std::vector<fs::path> out;
  if (fs::exists(dir / main)) out.push_back(dir / main);
  out.insert(out.end(), more.begin(), more.end());
  return out;
}

ExampleUse TitledExample(const std::string& text) {
  const size_t end = text.find('\n');
  // The size test comes before the character behind the line end is read. In "# Primary", an empty
  // line and then code, the line end is at 9 and the empty line at 10, so the title is characters
  // 2 to 8 and the code starts at 11.
  if (!text.starts_with("# ") || end == std::string::npos || end + 1 >= text.size() || text[end + 1] != '\n') {
    return {"", text};
  }
  return {Trim(text.substr(2, end - 2)), text.substr(end + 2)};
}

ExampleFiles ReadExamples(const fs::path& examples_root, const TypeInfo& t) {
  const fs::path dir = ExampleDir(examples_root, t.kind, t.name);
  ExampleFiles f;
  const std::vector<fs::path> files = UseFiles(dir, t.kind);
  for (const fs::path& p : files) {
    // A title is split off only when there are several files; a single example keeps its first
    // comment as part of the code.
    f.uses.push_back(files.size() > 1 ? TitledExample(ReadFile(p)) : ExampleUse{"", ReadFile(p)});
  }
  if (t.kind == Kind::kResource) {
    // Import files and client rules are read for resources only. A file that does not exist reads
    // as empty, which the page functions take as absent.
    f.import_sh = ReadFile(dir / "import.sh");
    f.import_tf = ReadFile(dir / "import.tf");
    // The rules lie beside the examples folder, not in it. `examples_root` must come without a
    // trailing slash, because parent_path would then give the examples folder itself.
    const fs::path rules = examples_root.parent_path() / "docsgen" / "client_rules" / (t.name + ".txt");
    f.client_rules = ClientRulesIn(ReadFile(rules));
  }
  return f;
}

std::string TypePage(const TypeInfo& t, const ExampleFiles& examples, const Catalog& c) {
  const value::Block& root = t.schema.block;
  std::string out = FrontMatter(fmt::format("{} {} - tivrak", t.name, KindTitle(t.kind)), t.family, root.description);
  out += fmt::format("# {} ({})\n\n", t.name, KindTitle(t.kind));
  if (std::string d = Trim(root.description); !d.empty()) out += d + "\n\n";
  if (root.deprecated) {
    std::string why = Trim(root.deprecation_message);
    out += (why.empty() ? std::string("**Deprecated.**") : "**Deprecated:** " + why) + "\n\n";
  }
  if (t.kind == Kind::kAction) {
    out += fmt::format(
        "Actions need Terraform 1.14 or later. An action keeps nothing in the state: it runs when it is invoked, "
        "as with `terraform apply -invoke=action.{}.<name>`.\n\n",
        t.name);
  }
  for (const std::string& said : t.stated) out += said + "\n\n";
  if (std::string said = t.destroys.Text(); !said.empty()) out += said + "\n\n";
  if (t.kind == Kind::kDataSource) {
    if (std::string said = NoMatchText(t); !said.empty()) out += said + "\n\n";
  }
  out += RelatedSection(t, c);

  out += "## Example Usage\n\n";
  bool any = false;
  for (const ExampleUse& use : examples.uses) {
    const std::string ex = Trim(use.code);
    // A file of nothing but white space does not count as an example, so the page still says that
    // none is written.
    if (ex.empty()) continue;
    any = true;
    if (!use.title.empty()) out += "### " + use.title + "\n\n";
    out += "```terraform\n" + ex + "\n```\n\n";
  }
  if (!any) {
    out += fmt::format("No example is written for this {} yet.\n\n", t.kind == Kind::kDataSource ? "data source"
                                                                     : t.kind == Kind::kAction  ? "action"
                                                                                                : "resource");
  }

  // What its API clients hold an argument to is said on the argument's line, after its own checks.
  std::map<std::string, AttrFacts> facts = t.facts;
  // Works on a copy, as the catalog's own facts must not gather these sentences. A path without
  // facts so far gets an entry here.
  for (const auto& [path, sentence] : examples.client_rules) facts[path].limits.push_back(sentence);
  out += SchemaSection(root, facts, t.rules, t.kind == Kind::kResource);

  // Actions and data sources have no import, and a resource must also declare itself importable.
  if (t.kind == Kind::kResource && t.importable) out += ImportSection(t, examples);
  return TrimEnd(out) + "\n";
}

namespace {

// "3 min 31 s", "40 s", "2 min".
std::string Minutes(Duration d) {
  // Parts of a second are cut off. 181 seconds give "3 min 1 s", and 120 give "2 min" without a
  // zero for the seconds.
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(d).count();
  if (s < 60) return fmt::format("{} s", s);
  return s % 60 == 0 ? fmt::format("{} min", s / 60) : fmt::format("{} min {} s", s / 60, s % 60);
}

// How long a host that does not answer takes to fail, from the default retry policy itself.
std::string RetriesText() {
  // All figures come from the policy, so the page follows a change of the defaults. Waits lie only
  // between tries, while a time limit counts once for each try: with 11 tries, 181 seconds of
  // waits and a 2-minute stall limit, a silent host takes 22 min plus 3 min 1 s, which is 25 min 1
  // s. The arguments must keep the order of the placeholders.
  const RetryTimes r = DefaultRetryTimes();
  return fmt::format(
      "With the default retries a GET that gets no answer is tried {} times, "
      "with {} of waits between the tries in all, so it fails:\n\n"
      "- after about {} when the host's name does not resolve or the host refuses the connection;\n"
      "- after about {} when the host never accepts the connection (each try gives up after {});\n"
      "- after about {} when the host accepts the connection but sends nothing "
      "(each try gives up after {} without a byte).\n\n"
      "A request other than GET (a rate-limited property-configuration request aside), "
      "and every request with `retry_disabled = true`, is tried once: "
      "it fails at once, after {} or after {} in the same three cases.",
      r.attempts, Minutes(r.waits), Minutes(r.waits), Minutes(r.waits + r.connect * r.attempts), Minutes(r.connect),
      Minutes(r.waits + r.stall * r.attempts), Minutes(r.stall), Minutes(r.connect), Minutes(r.stall));
}

}  // namespace

std::string IndexPage(const Catalog& c, const std::string& index_template, const std::string& provider_example) {
  std::string example = Trim(provider_example).empty()
                            ? "No example is written for the provider block yet.\n"
                            : "```terraform\n" + Trim(provider_example) + "\n```\n";
  std::string schema = SchemaSection(c.provider.block, c.provider_facts, c.provider_rules);

  // Families in name order, each with what its product is and its pages by kind.
  std::map<std::string, std::map<Kind, std::vector<const TypeInfo*>>> families;
  std::map<std::string, std::set<std::string>> packages;
  for (const TypeInfo& t : c.types) {
    families[t.family][t.kind].push_back(&t);
    // A set, so that the summary of a package with many types appears once under its family.
    packages[t.family].insert(t.package);
  }
  std::string list;
  for (const auto& [family, kinds] : families) {
    list += fmt::format("### {}\n\n", family);
    for (const std::string& p : packages[family]) {
      if (std::string_view s = c.Summary(p); !s.empty()) list += std::string(s) + "\n\n";
    }
    // The order of the kinds is fixed here, and a kind without types in the family gets no line.
    for (Kind k : {Kind::kResource, Kind::kDataSource, Kind::kAction}) {
      auto it = kinds.find(k);
      if (it == kinds.end()) continue;
      std::string links;
      // Within a line the types keep the order of the catalog; only the families are sorted, by
      // the map.
      for (const TypeInfo* t : it->second) links += fmt::format("{}[`{}`]({})", links.empty() ? "" : ", ", t->name, PagePath(*t));
      const char* label = k == Kind::kResource ? "Resources" : k == Kind::kDataSource ? "Data sources" : "Actions";
      list += fmt::format("- {}: {}\n", label, links);
    }
    list += "\n";
  }

  std::string out = index_template;
  auto fill = [&out](std::string_view key, const std::string& text) {
    // The search goes on behind the inserted text, so a text that contains its own key cannot make
    // the loop run forever. A later fill does search what earlier ones put in.
    for (size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + text.size())) {
      out.replace(at, key.size(), text);
    }
  };
  // The texts are trimmed because the template sets the empty lines around each placeholder.
  fill("{{example}}", TrimEnd(example));
  fill("{{schema}}", TrimEnd(schema));
  fill("{{retries}}", RetriesText());
  fill("{{families}}", TrimEnd(list));
  return TrimEnd(out) + "\n";
}

std::vector<Page> AllPages(const Catalog& c, const fs::path& root) {
  std::vector<Page> pages;
  pages.push_back({"index.md", IndexPage(c, ReadFile(root / "docsgen" / "index.md.tmpl"),
                                         ReadFile(root / "examples" / "provider" / "provider.tf"))});
  // Links and files agree because the path stored here comes from the same PagePath the other
  // pages link with.
  for (const TypeInfo& t : c.types) pages.push_back({PagePath(t), TypePage(t, ReadExamples(root / "examples", t), c)});
  return pages;
}

}  // namespace tivrak::docsgen
