// tivrak_property_rules_template: a rule tree written as JSON files that include one another, with
// template variables filled in.
#include <re2/re2.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "base/json.h"
#include "base/text.h"
#include "provider/core/common/hash/hash.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/files/files.h"
#include "provider/core/schemamap/resource.h"
#include "provider/products/property/property.h"
#include "tfplugin/sdk/provider.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::provider::products::property {

namespace sdk = tfplugin::sdk;

namespace fs = std::filesystem;

namespace {

// A JSON string that is only "#include:NAME" stands for the template NAME.
const re2::RE2& TemplateIncludePattern() {
  // Both quotes belong to the match, so the whole JSON string gives way to the included text: with
  // {"name":"x"} in a.json, ["#include:a.json"] becomes [{"name":"x"}]. The lazy group ends the
  // name at the next quote. A string that merely contains the words, such as "see
  // #include:a.json", does not match.
  static const re2::RE2 re(R"re("#include:(.+?)")re");
  return re;
}
// ${env.NAME} names a template variable (never the plug-in's environment, whose credentials must
// not reach a rule tree).
const re2::RE2& TemplateEnvVariablePattern() {
  // A name holds neither `$` nor `}`, so in ${env.${env.B}} the inner reference is the one that
  // matches. An empty name, ${env.}, does not match and stays in the text.
  static const re2::RE2 re(R"(\$\{env\.([^$}]+?)\})");
  return re;
}
// Matches only a reference that fills its whole JSON string. "${env.A}-x" is left to the bare
// pattern, because no quote follows the brace.
const re2::RE2& QuotedEnvVariablePattern() {
  static const re2::RE2 re(R"re("\$\{env\.([^$}]+?)\}")re");
  return re;
}
// Template files end in ".json" exactly.
const re2::RE2& TemplateJSONFilePattern() {
  // Case counts, and `$` means the end of the text here, so neither "a.JSON" nor "a.json.bak"
  // matches. The loader and the check of `template_file` share this pattern; if they differed, a
  // path could pass the check and then never be loaded.
  static const re2::RE2 re(R"(\.json$)");
  return re;
}

// One entry of `variables`. The value stays the text as written, whatever its type; the type
// matters only where a quoted reference is filled in, and there only "string" is told apart from
// the rest.
struct Variable {
  std::string value;
  std::string type;  // "string", "number", "bool" or "json"
};
using Variables = std::map<std::string, Variable>;
using Templates = std::map<std::string, std::string>;  // path relative to the template directory -> text

// Every template file under `dir`, links to directories followed (each directory once, so a link
// back up ends the walk there).
Status LoadTemplates(const fs::path& dir, const std::string& prefix, std::set<fs::path>& seen, Templates& out) {
  std::error_code ec;
  // The canonical path is the key, so one directory reached through several links counts once.
  // `ec` is read after the insertion, so a path that cannot be resolved, such as a missing
  // directory, also ends here without an error; the template is then reported as not found later.
  if (!seen.insert(fs::canonical(dir, ec)).second || ec) return Ok();
  fs::directory_iterator it(dir, ec);
  if (ec) return Errorf("reading directory {}: {}", dir.string(), ec.message());
  for (const fs::directory_entry& e : it) {
    // Keys always use "/" and start at the template directory: a.json in the subdirectory sub
    // becomes "sub/a.json", the form an include has to write.
    const std::string name = prefix + e.path().filename().string();
    bool is_dir = e.is_directory(ec) && !e.is_symlink(ec);
    // is_directory follows links, so links are kept out above and asked about separately. If that
    // question fails, the link is handled as a file and read only when its name ends in .json.
    if (e.is_symlink(ec)) {
      Result<bool> to_dir = files::IsSymlinkToDir(e.path().string());
      is_dir = to_dir.ok() && *to_dir;
    }
    if (is_dir) {
      TIVRAK_RETURN_IF_ERROR(LoadTemplates(e.path(), name + "/", seen, out));
    } else if (re2::RE2::PartialMatch(name, TemplateJSONFilePattern())) {
      std::ifstream in(e.path(), std::ios::binary);
      // The whole directory is loaded before any include is followed, so a matching file that
      // cannot be opened fails the read even if no template includes it.
      if (!in) return Errorf("reading template {}: cannot open the file", Quote(name));
      std::ostringstream text;
      text << in.rdbuf();
      out[name] = text.str();
    }
  }
  return Ok();
}

// Replaces every match of `re` (whose first group is a name) by what `fn` makes of the name.
template <typename Fn>
Result<std::string> ReplaceAll(const std::string& text, const re2::RE2& re, Fn fn) {
  // One pass from left to right, copying the text between the matches. What `fn` returns is not
  // searched again, which is why StringToTemplate recurses and EvaluateVariables works in rounds.
  // The first error of `fn` ends the pass and drops the output so far.
  std::string out;
  re2::StringPiece groups[2];
  size_t pos = 0;
  while (pos <= text.size() && re.Match(text, pos, text.size(), re2::RE2::UNANCHORED, groups, 2)) {
    // The groups point into `text`, so the difference of the pointers is the offset of the match.
    // For [${env.A}] it is 1: the bracket is copied, and `pos` moves on by the 8 characters of the
    // match to 9, the closing bracket.
    const size_t start = static_cast<size_t>(groups[0].data() - text.data());
    out.append(text, pos, start - pos);
    Result<std::string> r = fn(std::string(groups[1]));
    if (!r.ok()) return r.error();
    out += *r;
    // None of the patterns used here matches empty text, so `pos` grows with each match and the
    // loop ends.
    pos = start + groups[0].size();
  }
  out.append(text, std::min(pos, text.size()), std::string::npos);
  return out;
}

// The template `name` with its includes written in, each included template expanded the same way.
Result<std::string> StringToTemplate(const Templates& t, const std::string& name, std::vector<std::string>& stack) {
  // `stack` holds the templates now being expanded, outermost first. If a.json includes b.json and
  // b.json includes a.json, the second arrival at a.json is found here and reported as "a.json ->
  // b.json -> a.json"; without this test the recursion would not end.
  if (std::find(stack.begin(), stack.end(), name) != stack.end()) {
    std::string cycle;
    for (const auto& s : stack) cycle += s + " -> ";
    return Errorf("templates include each other: {}{}", cycle, name);
  }
  // The name is looked up as written, relative to the template directory and not to the including
  // file: sub/a.json reaches its neighbour with "#include:sub/b.json".
  auto it = t.find(name);
  if (it == t.end()) {
    // An empty stack means the template asked for by the resource itself; otherwise the last entry
    // is the one that includes it.
    return stack.empty() ? Errorf("template {} not found", Quote(name))
                         : Errorf("template {} included by {} not found", Quote(name), Quote(stack.back()));
  }
  stack.push_back(name);
  Result<std::string> out = ReplaceAll(it->second, TemplateIncludePattern(),
                                       [&](const std::string& included) { return StringToTemplate(t, included, stack); });
  // Popped on failure too. Without it, a template included twice side by side would be taken for a
  // ring.
  stack.pop_back();
  return out;
}

// A variable whose value holds ${env.Y} needs Y; a ring of such needs can never be filled in.
Status CheckCircularDependency(const Variables& vars) {
  std::map<std::string, std::vector<std::string>> needs;
  for (const auto& [name, v] : vars) {
    // FindAndConsume moves this view past each match, so the loop sees every reference in the
    // value once.
    re2::StringPiece input(v.value);
    std::string y;
    while (re2::RE2::FindAndConsume(&input, TemplateEnvVariablePattern(), &y)) needs[name].push_back(y);
  }
  std::map<std::string, int> state;  // 1: on the current path, 2: done
  std::vector<std::string> path;
  // Walks depth first. It is a std::function because the lambda has to call itself by name.
  std::function<Status(const std::string&)> visit = [&](const std::string& n) -> Status {
    if (state[n] == 2) return Ok();
    // Arriving at a name still on the path closes a ring, and the message starts where the ring
    // does. If a needs b, b needs c and c needs b, the path is a, b, c when b comes up again, and
    // the text reads "b -> c -> b", without a.
    if (state[n] == 1) {
      std::string ring;
      for (auto it = std::find(path.begin(), path.end(), n); it != path.end(); ++it) ring += *it + " -> ";
      return Errorf("circular dependency between variables: {}{}", ring, n);
    }
    state[n] = 1;
    path.push_back(n);
    // The inner visits may add entries to `needs` while this loop reads one of its lists; std::map
    // keeps references to existing elements valid. A name that is not defined gets an empty list
    // and passes, so it is left to Lookup.
    for (const auto& m : needs[n]) TIVRAK_RETURN_IF_ERROR(visit(m));
    path.pop_back();
    state[n] = 2;
    return Ok();
  };
  // Starts from every variable, so a ring is an error even if no template uses the variables in
  // it.
  for (const auto& [name, v] : vars) TIVRAK_RETURN_IF_ERROR(visit(name));
  return Ok();
}

// The pointer refers to an element of `vars` and is valid only as long as that map keeps it. An
// undefined name is reported only when a text being filled in refers to it.
Result<const Variable*> Lookup(const Variables& vars, const std::string& name) {
  auto it = vars.find(name);
  if (it == vars.end()) return Errorf("template variable {} is not defined", Quote(name));
  return &it->second;
}

// Fills in the variables: "${env.X}" (quoted) becomes X's value as JSON of its type, a bare
// ${env.X} becomes the value as it reads inside a JSON string. Values may name other variables.
Result<std::string> EvaluateVariables(std::string text, const Variables& vars) {
  // The match took the quotes along, so a string has to bring its own, while other types go in as
  // written: with the value 80, "${env.PORT}" becomes 80 for "number" and "80" for "string". The
  // value is not checked against its type here.
  auto quoted = [&](const std::string& name) -> Result<std::string> {
    TIVRAK_ASSIGN_OR_RETURN(const Variable* v, Lookup(vars, name));
    return v->type == "string" ? json::QuoteString(v->value) : v->value;
  };
  auto bare = [&](const std::string& name) -> Result<std::string> {
    TIVRAK_ASSIGN_OR_RETURN(const Variable* v, Lookup(vars, name));
    // The reference already stands inside a JSON string, so the value is escaped and the outer
    // quotes are cut off again: a"b becomes a\"b. The type plays no part.
    const std::string q = json::QuoteString(v->value);
    return q.substr(1, q.size() - 2);
  };
  // Each round fills in one more level of variables named by values; without rings that ends.
  for (size_t round = 0; round <= vars.size(); ++round) {
    // The quoted form has to go first, because the bare pattern also matches between the quotes:
    // the other way round, a number 80 would end up as the string "80".
    TIVRAK_ASSIGN_OR_RETURN(text, ReplaceAll(text, QuotedEnvVariablePattern(), quoted));
    TIVRAK_ASSIGN_OR_RETURN(text, ReplaceAll(text, TemplateEnvVariablePattern(), bare));
    // Text without references returns in the first round. Otherwise another round follows, since a
    // filled-in value may have brought new references with it.
    if (!re2::RE2::PartialMatch(text, TemplateEnvVariablePattern())) return text;
  }
  // Reached when filling in puts together references that the ring check cannot see in the values.
  // With A = ${env.${env.B}} and B = A, the check finds only that A needs B, yet ${env.A} turns
  // into A's value, then into ${env.A} again; with two variables the loop gives up after three
  // rounds.
  return Error::New("template variables refer to each other without end");
}

// Checks the variables before touching any file, then loads the directory, expands the includes
// and fills in the variables. Includes come first so that references in included files are filled
// in as well; an include that only appears through a variable's value stays plain text.
Status DataPropertyRulesTemplateRead(schemamap::Op& op) {
  const fs::path file = op.d.Get("template_file").String();
  Variables vars;
  for (const sdk::Val& v : op.d.Get("variables").List()) {
    const std::string& name = v["name"].String();
    const std::string& type = v["type"].String();
    // emplace does not overwrite, so a repeated name is noticed here instead of one value silently
    // winning. An empty type counts as "string".
    if (!vars.emplace(name, Variable{v["value"].String(), type.empty() ? "string" : type}).second) {
      return Errorf("template variable {} is defined more than once", Quote(name));
    }
  }
  TIVRAK_RETURN_IF_ERROR(CheckCircularDependency(vars));

  Templates templates;
  std::set<fs::path> seen;
  // A bare file name such as "main.json" has no parent path, and an empty path cannot be listed,
  // so the current directory is used.
  const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
  TIVRAK_RETURN_IF_ERROR(LoadTemplates(dir, "", seen, templates));
  std::vector<std::string> stack;
  // The keys are relative to the template directory, so the root template is found by its file
  // name alone, and the stack starts out empty.
  Result<std::string> text = StringToTemplate(templates, file.filename().string(), stack);
  if (!text.ok()) return text.error();
  text = EvaluateVariables(std::move(*text), vars);
  if (!text.ok()) return text.error();
  // Here the filled-in text first has to be JSON as a whole, so a misplaced include or a value
  // that does not suit its type comes up at this point.
  Result<std::string> compact = json::Compact(*text);
  if (!compact.ok()) {
    return Errorf("template {} does not give JSON: {}", Quote(file.string()), compact.error());
  }
  TIVRAK_RETURN_IF_ERROR(op.d.Set("json", *compact));
  // The id is derived from the compact text, so changing only the layout of the templates leaves
  // it as it was.
  op.d.SetId(common::hash::GetSHAString(*compact));
  return Ok();
}

// Looks at the name alone, not at whether the file exists; a missing one is reported when the data
// source is read.
sdk::ValidateResult TemplateFileName(const sdk::Val& v, std::string_view key) {
  sdk::ValidateResult r;
  if (!re2::RE2::PartialMatch(v.String(), TemplateJSONFilePattern())) {
    r.errors.push_back(Errorf("invalid value for {} (must be the path of a file ending in .json)", key));
  }
  return r;
}

}  // namespace

// Ties the reading function to its schema. `json` is the only computed attribute; the type of a
// variable defaults to "string" and is limited to the four listed names, so EvaluateVariables
// needs no case for an unknown one.
sdk::Resource DataSourcePropertyRulesTemplate() {
  return schemamap::NewDataSource({.description = "Builds a property's rule tree as JSON from template files that "
                                                  "include one another, with template variables filled in.",
                                   .schema =
                                       {
                                           {"template_file",
                                            sdk::String()
                                                .Required()
                                                .Validate(sdk::Ruling("A path ending in `.json`.", TemplateFileName))
                                                .Description("The rule tree template: a JSON file beside the "
                                                             "files it includes")},
                                           {"variables", sdk::
                                                             ListOf(sdk::
                                                                        Block(
                                                                            {
                                                                                {"name",
                                                                                 sdk::String()
                                                                                     .Required()
                                                                                     .Validate(common::tf::NotBlank())
                                                                                     .Description(
                                                                                         "The name "
                                                                                         "${env.NAME} refers "
                                                                                         "to")},
                                                                                {"value", sdk::
                                                                                              String()
                                                                                                  .Required()
                                                                                                  .Description("The value filled in")},
                                                                                {"type", sdk::String()
                                                                                             .Optional()
                                                                                             .Default(
                                                                                                 "string")
                                                                                             .Validate(
                                                                                                 sdk::
                                                                                                     StringInSlice({"string",
                                                                                                                    "number",
                                                                                                                    "bool",
                                                                                                                    "json"},
                                                                                                                   false))
                                                                                             .Description("Ho"
                                                                                                          "w "
                                                                                                          "a "
                                                                                                          "qu"
                                                                                                          "ot"
                                                                                                          "ed"
                                                                                                          " r"
                                                                                                          "ef"
                                                                                                          "er"
                                                                                                          "en"
                                                                                                          "ce"
                                                                                                          " i"
                                                                                                          "s "
                                                                                                          "fi"
                                                                                                          "ll"
                                                                                                          "ed"
                                                                                                          " i"
                                                                                                          "n:"
                                                                                                          " s"
                                                                                                          "tr"
                                                                                                          "in"
                                                                                                          "g "
                                                                                                          "(d"
                                                                                                          "ef"
                                                                                                          "au"
                                                                                                          "lt"
                                                                                                          "),"
                                                                                                          " n"
                                                                                                          "um"
                                                                                                          "be"
                                                                                                          "r,"
                                                                                                          " "
                                                                                                          "bo"
                                                                                                          "ol"
                                                                                                          " o"
                                                                                                          "r "
                                                                                                          "js"
                                                                                                          "o"
                                                                                                          "n")},
                                                                            }))
                                                                 .Optional()
                                                                 .Description("The variables that fill the template's "
                                                                              "${env.NAME} references, each with "
                                                                              "its name, value and type")},
                                           {"json", sdk::String().Computed().Description("The rule tree as "
                                                                                         "compact JSON")},
                                       },
                                   .nothing_matches = schemamap::NothingMatches::Error(),
                                   .read = DataPropertyRulesTemplateRead});
}

}  // namespace tivrak::provider::products::property
