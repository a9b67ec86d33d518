/*
 * Turns parsed HCL files into one JSON document in Terraform's JSON form, with the driver's marker
 * members added, and records where things were written. Converter::Run makes two passes: Declare
 * collects the names of all files, then TopLevel converts block by block, so a reference may stand
 * before its declaration or in another file. Bodies are built by BlockBody and NestedBlocks, which
 * call each other, and expressions by Value. Results gather in out_, while file_ is the file in
 * hand, which errors and positions depend on. The first error ends the conversion.
 * Configuration::Locate later searches the positions that Place stored, with the same key layout.
 */
#include "testing/hcl/terraform_json.h"

#include <fmt/format.h>

#include <set>

#include "testing/tfdriver/config.h"
#include "testing/tfdriver/functions.h"
#include "testing/tfdriver/json.h"

namespace tivrak::testing::hcl {

using tfdriver::Json;

std::string Source::ToString() const { return fmt::format("{}:{}", file, line); }

namespace {

// The first word of a reference decides its treatment in Reference: these two give the unknown
// marker unless a variable has been given a value, and the ones below are errors. Other words are
// taken as `data` or as a resource type.
constexpr std::string_view kUnknownRoots[] = {"var", "local"};
constexpr std::string_view kRefusedRoots[] = {"each", "count", "self", "path", "module", "terraform"};

bool Contains(const auto& list, std::string_view s) {
  for (std::string_view x : list) {
    if (x == s) return true;
  }
  return false;
}

Json UnknownValue() { return Json::Object({{std::string(tfdriver::kUnknownMarker), Json::Null()}}); }
// Exactly one member is required, so an object that merely contains the marker among other members
// does not count as unknown.
bool IsUnknown(const Json& j) {
  return j.IsObject() && j.members.size() == 1 && j.members[0].first == tfdriver::kUnknownMarker;
}

// Literal text inside a driver template: "${" is written "$${" there.
std::string EscapeTemplate(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // The bound check lets a "$" at the very end pass as an ordinary character. "a${b}" becomes
    // "a$${b}", and the extra step of `i` keeps the brace from being copied twice.
    if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '{') {
      out += "$${";
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The path of a member below `base`, in Terraform's display form.
std::string AttrPath(const std::string& base, std::string_view name) {
  return base.empty() ? std::string(name) : base + "." + std::string(name);
}

// The path without its list indexes and map keys: "rule[0].port" -> "rule.port". Set elements and
// map members are reported without the step the written form has, so both forms are kept.
std::string WithoutIndexes(std::string_view path) {
  std::string out;
  // Stays at 0 or 1, because a "[" is only looked for outside brackets.
  int depth = 0;
  bool quoted = false;
  for (size_t i = 0; i < path.size(); ++i) {
    char c = path[i];
    if (depth > 0) {
      // A quoted key may hold "]" or an escaped quote, neither of which ends the index:
      // `tags["a]b"].x` gives "tags.x".
      if (quoted) {
        if (c == '\\') {
          ++i;
        } else if (c == '"') {
          quoted = false;
        }
      } else if (c == '"') {
        quoted = true;
      } else if (c == ']') {
        --depth;
      }
      continue;
    }
    if (c == '[') {
      ++depth;
      continue;
    }
    out += c;
  }
  return out;
}

}  // namespace

// Holds the state of one conversion. Run moves the result out, so a Converter serves for one call.
class Converter {
 public:
  Converter(const std::vector<File>& files, const ConvertOptions& options) : files_(files), options_(options) {}

  Result<Configuration> Run() {
    // Locate falls back to this name. With no files it stays empty, and the JSON holds just the
    // native syntax marker.
    if (!files_.empty()) out_.first_file_ = files_.front().name;
    // All files are declared before any is converted. With a single pass, a reference to a later
    // block or file would be refused as undeclared.
    for (const File& f : files_) TIVRAK_RETURN_IF_ERROR(Declare(f));
    // Arguments and blocks keep the syntax they were written in, which Terraform holds them to.
    Json root = Json::Object({{std::string(tfdriver::kNativeSyntax), Json::Bool(true)}});
    for (const File& f : files_) {
      file_ = &f;
      for (const Block& b : f.body.blocks) TIVRAK_RETURN_IF_ERROR(TopLevel(b, root));
      // Checked after the file's blocks, so an error inside a block is reported ahead of a stray
      // attribute.
      if (!f.body.attributes.empty()) {
        return Fail(f.body.attributes.front().pos, "attributes are not allowed outside of blocks");
      }
    }
    out_.json_ = root.Dump();
    return std::move(out_);
  }

 private:
  // Reads file_, so it may be called only once Run or Declare has set it. The message gives the
  // line without the column.
  Error Fail(Pos pos, const std::string& what) const {
    return Error::New(fmt::format("{}:{}: {}", file_->name, pos.line, what));
  }

  // Positions are stored with emplace, so the first one written for a key wins. With two `rule`
  // blocks that both set `port`, "rule[0].port" and "rule[1].port" get their own lines and the
  // bare "rule.port" keeps the first. If only the second block has a `match`, "rule.match" leads
  // there. The newline parts address from path, and Locate must build its keys the same way.
  void Place(const std::string& address, const std::string& path, Pos pos) {
    Source src{file_->name, pos.line};
    out_.places_.emplace(address + '\n' + path, src);
    std::string bare = WithoutIndexes(path);
    if (bare != path) out_.places_.emplace(address + '\n' + bare, src);
  }

  // ---- the names every file may refer to ----

  Status Declare(const File& f) {
    file_ = &f;
    for (const Block& b : f.body.blocks) {
      if (b.type == "resource" || b.type == "data") {
        // Object relies on this check when it reads both labels without testing them again.
        if (b.labels.size() != 2) return Fail(b.pos, fmt::format("a {} block needs a type and a name", b.type));
        std::string address = (b.type == "data" ? "data." : "") + b.labels[0] + "." + b.labels[1];
        // The "data." prefix keeps the two kinds apart, so a resource and a data source may share
        // type and name.
        if (!objects_.insert(address).second) return Fail(b.pos, fmt::format("{} is declared twice", address));
      } else if (b.type == "variable") {
        if (b.labels.size() != 1) return Fail(b.pos, "a variable block needs one name");
        // Only the name is kept. The default is not read, which is why a variable with a default
        // is still unknown to the driver.
        variables_.insert(b.labels[0]);
      } else if (b.type == "locals") {
        // Names from several locals blocks, in whichever file, end up in the same set.
        for (const Attribute& a : b.body.attributes) locals_.insert(a.name);
      }
    }
    return Ok();
  }

  // ---- top-level blocks ----

  Status TopLevel(const Block& b, Json& root) {
    if (b.type == "resource" || b.type == "data") return Object(b, root);
    if (b.type == "action") return Action(b, root);
    if (b.type == "provider") return Provider(b, root);
    if (b.type == "import") return Import(b, root);
    if (b.type == "terraform" || b.type == "variable") return Ok();
    if (b.type == "locals" || b.type == "output") {
      // Their values are not evaluated, but what they refer to must exist.
      for (const Attribute& a : b.body.attributes) TIVRAK_RETURN_IF_ERROR(Value(a.value, "", ""));
      return Ok();
    }
    return Fail(b.pos, fmt::format("{} blocks are not understood by the example reader", b.type));
  }

  // The member `key` of `obj`, made (as an object or a list) on first use.
  static Json& Member(Json& obj, const std::string& key, bool list = false) {
    if (Json* j = obj.Find(key)) return *j;
    obj.members.emplace_back(key, list ? Json::Array() : Json::Object());
    return obj.members.back().second;
  }

  Status Object(const Block& b, Json& root) {
    bool data = b.type == "data";
    Declared d;
    d.kind = data ? Declared::Kind::kData : Declared::Kind::kResource;
    d.type = b.labels[0];
    d.name = b.labels[1];
    d.address = (data ? "data." : "") + d.type + "." + d.name;
    d.source = {file_->name, b.pos.line};
    // Recorded before the early return below, so a data source that is left out of the JSON is
    // still listed as declared and can still be located. Its arguments are then not looked at, so
    // they give neither errors nor references.
    out_.declared_.push_back(d);
    Place(d.address, "", b.pos);
    if (data && options_.without_data_sources) return Ok();

    Json body = Json::Object();
    for (const Attribute& a : b.body.attributes) {
      if (a.name == "count" || a.name == "for_each") {
        return Fail(a.pos, fmt::format("\"{}\" is not understood by the example reader", a.name));
      }
      // The text, such as "tivrak.other", is passed on as written. Value would take it for a
      // resource of type `tivrak` and refuse it as undeclared.
      if (a.name == "provider") {
        if (a.value.kind != Expr::Kind::kReference) return Fail(a.pos, "\"provider\" must name a provider, as tivrak.alias");
        body.Set("provider", Json::String(a.value.ReferenceText()));
        continue;
      }
      if (a.name == "depends_on") {
        TIVRAK_ASSIGN_OR_RETURN(Json list, DependsOn(a));
        body.Set("depends_on", std::move(list));
        continue;
      }
      // Has to come before Value. Placing "items[0]" also offers its line for the bare path
      // "items", and the first entry wins, so without this line "items" would lead to its first
      // element instead of to the argument.
      Place(d.address, a.name, a.pos);
      TIVRAK_ASSIGN_OR_RETURN(Json v, Value(a.value, d.address, a.name));
      body.Set(a.name, std::move(v));
    }
    // This loop only handles or refuses the blocks with a meaning of their own; NestedBlocks goes
    // over the same list afterwards and skips them.
    for (const Block& nb : b.body.blocks) {
      if (nb.type == "lifecycle") {
        TIVRAK_ASSIGN_OR_RETURN(Json lc, Lifecycle(nb));
        body.Set("lifecycle", std::move(lc));
        continue;
      }
      if (nb.type == "provisioner" || nb.type == "connection") {
        return Fail(nb.pos, fmt::format("{} blocks are not understood by the example reader", nb.type));
      }
    }
    TIVRAK_RETURN_IF_ERROR(NestedBlocks(b.body, d.address, "", body, /*top=*/true));
    Json& by_name = Member(Member(root, data ? "data" : "resource"), d.type);
    // Cannot replace an earlier object, as Declare has refused repeated addresses.
    by_name.Set(d.name, std::move(body));
    return Ok();
  }

  Result<Json> DependsOn(const Attribute& a) {
    if (a.value.kind != Expr::Kind::kTuple) return Fail(a.pos, "\"depends_on\" must be a list of references");
    Json list = Json::Array();
    for (const Expr& e : a.value.items) {
      if (e.kind != Expr::Kind::kReference) return Fail(e.pos, "\"depends_on\" must be a list of references");
      // ObjectAddress is used rather than Reference, so the entry must be declared but is not
      // recorded as a read. Anything after the name is dropped: `tivrak_y.b.id` gives
      // "tivrak_y.b".
      TIVRAK_ASSIGN_OR_RETURN(std::string address, ObjectAddress(e));
      if (options_.without_data_sources && address.starts_with("data.")) continue;
      list.items.push_back(Json::String(address));
    }
    return list;
  }

  // Nothing here goes through Value, because these entries are names to pass on and not values to
  // read. What is neither ignore_changes nor replace_triggered_by has to be a literal true or
  // false.
  Result<Json> Lifecycle(const Block& b) {
    Json lc = Json::Object();
    for (const Attribute& a : b.body.attributes) {
      if (a.name == "ignore_changes") {
        // A bare `all` parses as a reference, so it is told apart by its text. Inside a list,
        // names such as `name` or `rule` are taken as written, since ObjectAddress would refuse a
        // word without a second part.
        if (a.value.kind == Expr::Kind::kReference && a.value.ReferenceText() == "all") {
          lc.Set(a.name, Json::String("all"));
          continue;
        }
        if (a.value.kind != Expr::Kind::kTuple) return Fail(a.pos, "\"ignore_changes\" must be a list or all");
        Json list = Json::Array();
        for (const Expr& e : a.value.items) {
          if (e.kind != Expr::Kind::kReference) return Fail(e.pos, "\"ignore_changes\" lists attribute names");
          list.items.push_back(Json::String(e.ReferenceText()));
        }
        lc.Set(a.name, std::move(list));
        continue;
      }
      if (a.name == "replace_triggered_by") {
        if (a.value.kind != Expr::Kind::kTuple) return Fail(a.pos, "\"replace_triggered_by\" must be a list");
        Json list = Json::Array();
        for (const Expr& e : a.value.items) {
          if (e.kind != Expr::Kind::kReference) {
            return Fail(e.pos, "\"replace_triggered_by\" lists resources and their attributes");
          }
          // The whole text is kept, attribute included, because "tivrak_y.b.id" and "tivrak_y.b"
          // are different triggers for the driver.
          list.items.push_back(Json::String(e.ReferenceText()));
        }
        lc.Set(a.name, std::move(list));
        continue;
      }
      if (a.value.kind != Expr::Kind::kBool) return Fail(a.pos, fmt::format("\"{}\" must be true or false", a.name));
      lc.Set(a.name, Json::Bool(a.value.boolean));
    }
    return lc;
  }

  // Nested blocks of `body` as members of `out`: each block type {"$blocks": [bodies in order]}.
  Status NestedBlocks(const Body& body, const std::string& address, const std::string& path, Json& out, bool top) {
    // Counts blocks by type within this one body: `rule`, `match`, `rule` become rule[0], match[0]
    // and rule[1].
    std::map<std::string, int64_t> seen;
    for (const Block& nb : body.blocks) {
      // Only directly inside a resource or data block do these names have a special meaning.
      // Deeper down, a block called lifecycle is converted like any other.
      if (top && (nb.type == "lifecycle" || nb.type == "provisioner" || nb.type == "connection")) continue;
      if (nb.type == "dynamic") return Fail(nb.pos, "dynamic blocks are not understood by the example reader");
      if (!nb.labels.empty()) return Fail(nb.pos, fmt::format("a {} block takes no labels here", nb.type));
      // Terraform refuses one of the two, whichever the schema does not have.
      if (body.Find(nb.type)) {
        return Fail(nb.pos,
                    fmt::format("\"{}\" is set as an argument and written as a block: write it one way", nb.type));
      }
      int64_t index = seen[nb.type]++;
      std::string at = fmt::format("{}[{}]", AttrPath(path, nb.type), index);
      // Gives the path without the last index a place of its own. For a `match` inside the second
      // rule that is "rule[1].match", which the next call does not store: it adds
      // "rule[1].match[0]" and the fully bare "rule.match".
      if (index == 0) Place(address, AttrPath(path, nb.type), nb.pos);
      Place(address, at, nb.pos);
      TIVRAK_ASSIGN_OR_RETURN(Json inner, BlockBody(nb.body, address, at));
      Json& blocks = Member(out, nb.type);
      // The marker list is the only member such an object gets, so members[0] below is that list.
      // Three `rule` blocks give one "$blocks" list with three bodies.
      if (blocks.members.empty()) blocks.Set(std::string(tfdriver::kBlocksMarker), Json::Array());
      blocks.members[0].second.items.push_back(std::move(inner));
    }
    return Ok();
  }

  // An empty `path` makes the arguments start at the root of the address, as Provider and Action
  // need. Otherwise it is the block's indexed path, so `port` in the second rule is placed at
  // "rule[1].port".
  Result<Json> BlockBody(const Body& body, const std::string& address, const std::string& path) {
    Json out = Json::Object();
    for (const Attribute& a : body.attributes) {
      std::string at = AttrPath(path, a.name);
      Place(address, at, a.pos);
      TIVRAK_ASSIGN_OR_RETURN(Json v, Value(a.value, address, at));
      out.Set(a.name, std::move(v));
    }
    TIVRAK_RETURN_IF_ERROR(NestedBlocks(body, address, path, out, /*top=*/false));
    return out;
  }

  Status Action(const Block& b, Json& root) {
    if (b.labels.size() != 2) return Fail(b.pos, "an action block needs a type and a name");
    Declared d;
    d.kind = Declared::Kind::kAction;
    d.type = b.labels[0];
    d.name = b.labels[1];
    d.address = "action." + d.type + "." + d.name;
    d.source = {file_->name, b.pos.line};
    // Declare does not collect actions, so repeats are looked for here, among the declarations
    // made so far.
    for (const Declared& o : out_.declared_) {
      if (o.address == d.address) return Fail(b.pos, fmt::format("{} is declared twice", d.address));
    }
    out_.declared_.push_back(d);
    Place(d.address, "", b.pos);
    Json body = Json::Object();
    for (const Attribute& a : b.body.attributes) {
      // Takes `provider` alone, and only as a reference; a quoted provider name is refused with
      // the same message.
      if (a.name != "provider" || a.value.kind != Expr::Kind::kReference) {
        return Fail(a.pos, fmt::format("\"{}\" is not expected in an action block; its arguments go in config",
                                       a.name));
      }
      body.Set("provider", Json::String(a.value.ReferenceText()));
    }
    int configs = 0;
    for (const Block& nb : b.body.blocks) {
      if (nb.type != "config") return Fail(nb.pos, fmt::format("{} blocks are not expected in an action block", nb.type));
      if (++configs > 1) return Fail(nb.pos, "an action takes one config block");
      // The arguments of an action are checked at the paths of its schema, not under "config".
      TIVRAK_ASSIGN_OR_RETURN(Json config, BlockBody(nb.body, d.address, ""));
      body.Set("config", std::move(config));
    }
    Member(Member(root, "action"), d.type).Set(d.name, std::move(body));
    return Ok();
  }

  Status Provider(const Block& b, Json& root) {
    if (b.labels.size() != 1) return Fail(b.pos, "a provider block needs the provider's name");
    Declared d;
    d.kind = Declared::Kind::kProvider;
    d.type = b.labels[0];
    d.address = "provider." + d.type;
    // The alias becomes part of the address, as in "provider.tivrak.other", so it must be known
    // now and cannot hold an interpolation. BlockBody converts it again below, which is how the
    // driver gets to see it.
    if (const Attribute* alias = b.body.Find("alias")) {
      if (!alias->value.IsLiteralString()) return Fail(alias->pos, "\"alias\" must be a literal string");
      d.name = alias->value.LiteralString();
      d.address += "." + d.name;
    }
    d.source = {file_->name, b.pos.line};
    out_.declared_.push_back(d);
    Place(d.address, "", b.pos);
    TIVRAK_ASSIGN_OR_RETURN(Json body, BlockBody(b.body, d.address, ""));
    // A list, because several blocks may configure the same provider. The driver gets them in
    // written order.
    Member(Member(root, "provider"), d.type, /*list=*/true).items.push_back(std::move(body));
    return Ok();
  }

  Status Import(const Block& b, Json& root) {
    Declared d;
    d.kind = Declared::Kind::kImport;
    d.source = {file_->name, b.pos.line};
    Json body = Json::Object();
    for (const Attribute& a : b.body.attributes) {
      if (a.name == "to") {
        if (a.value.kind != Expr::Kind::kReference) return Fail(a.pos, "\"to\" must be a resource address");
        // The target has to be declared in one of the files given to this conversion, though not
        // necessarily in this one.
        TIVRAK_ASSIGN_OR_RETURN(d.import_to, ObjectAddress(a.value));
        if (d.import_to.starts_with("data.")) return Fail(a.pos, "\"to\" must name a managed resource");
        body.Set("to", Json::String(d.import_to));
      } else if (a.name == "id") {
        if (!a.value.IsLiteralString()) return Fail(a.pos, "an example's import \"id\" must be a literal string");
        d.import_id = a.value.LiteralString();
        body.Set("id", Json::String(d.import_id));
      } else if (a.name == "provider") {
        if (a.value.kind != Expr::Kind::kReference) return Fail(a.pos, "\"provider\" must name a provider");
        body.Set("provider", Json::String(a.value.ReferenceText()));
      } else {
        return Fail(a.pos, fmt::format("\"{}\" is not understood in an import block", a.name));
      }
    }
    if (d.import_to.empty() || !body.Find("id")) return Fail(b.pos, "an import block needs \"to\" and \"id\"");
    // The address can only be formed after the loop, since `to` may be written after `id`.
    d.address = "import." + d.import_to;
    out_.declared_.push_back(d);
    Member(root, "import", /*list=*/true).items.push_back(std::move(body));
    return Ok();
  }

  // ---- values ----

  // The object a reference names: "tivrak_x.n" or "data.tivrak_x.n"; it must be declared.
  Result<std::string> ObjectAddress(const Expr& e) {
    std::string address;
    if (e.text == "data") {
      if (e.steps.size() < 2 || e.steps[0].kind != Step::Kind::kAttr || e.steps[1].kind != Step::Kind::kAttr) {
        return Fail(e.pos, fmt::format("\"{}\" does not name a data source", e.ReferenceText()));
      }
      address = "data." + e.steps[0].name + "." + e.steps[1].name;
    } else {
      if (e.steps.empty() || e.steps[0].kind != Step::Kind::kAttr) {
        return Fail(e.pos, fmt::format("\"{}\" does not name a resource", e.ReferenceText()));
      }
      address = e.text + "." + e.steps[0].name;
    }
    if (!objects_.count(address)) {
      return Fail(e.pos, fmt::format("reference to undeclared {} {}", e.text == "data" ? "data source" : "resource",
                                     address));
    }
    return address;
  }

  // A reference as the driver reads it: "${...}", or unknown.
  Result<Json> Reference(const Expr& e) {
    if (Contains(kRefusedRoots, e.text)) {
      return Fail(e.pos, fmt::format("{}. references are not understood by the example reader", e.text));
    }
    if (Contains(kUnknownRoots, e.text)) {
      if (e.steps.empty() || e.steps[0].kind != Step::Kind::kAttr) {
        return Fail(e.pos, fmt::format("\"{}\" needs a name", e.text));
      }
      const std::string& name = e.steps[0].name;
      // Checked before options_.variable is asked, so giving a value does not replace the
      // declaration.
      if (e.text == "var" && !variables_.count(name)) {
        return Fail(e.pos, fmt::format("reference to undeclared input variable \"{}\"", name));
      }
      if (e.text == "local" && !locals_.count(name)) {
        return Fail(e.pos, fmt::format("reference to undeclared local value \"{}\"", name));
      }
      // The callback may be left unset. Where it returns nothing, the variable stays unknown like
      // the others.
      if (e.text == "var" && options_.variable) {
        if (std::optional<std::string> given = options_.variable(name)) {
          if (e.steps.size() > 1) return Fail(e.pos, fmt::format("\"var.{}\" is a text: nothing is in it", name));
          // The text is data, not a template, so it is escaped here, and Template may append it as
          // it stands.
          return Json::String(EscapeTemplate(*given));
        }
      }
      return UnknownValue();
    }
    TIVRAK_ASSIGN_OR_RETURN(std::string address, ObjectAddress(e));
    Expr rest;
    // Skips the steps ObjectAddress has used. For `data.tivrak_z.c.items[0]["name"]` the path left
    // is `items[0]["name"]`, once the leading dot is removed.
    rest.steps.assign(e.steps.begin() + (e.text == "data" ? 2 : 1), e.steps.end());
    std::string path = rest.ReferenceText();
    if (path.starts_with(".")) path.erase(0, 1);
    // Recorded ahead of the check below, so a reference to a data source is listed even when its
    // value is made unknown.
    out_.references_.push_back({address, path, {file_->name, e.pos.line}});
    if (options_.without_data_sources && address.starts_with("data.")) return UnknownValue();
    return Json::String("${" + e.ReferenceText() + "}");
  }

  // `address` and `path` say where the value stands and serve only to place its elements and
  // members. Callers without such a spot pass empty strings, which keeps those positions apart
  // from the ones of declared objects.
  Result<Json> Value(const Expr& e, const std::string& address, const std::string& path) {
    switch (e.kind) {
      case Expr::Kind::kNull:
        return Json::Null();
      case Expr::Kind::kBool:
        return Json::Bool(e.boolean);
      case Expr::Kind::kNumber:
        return Json::Number(e.text);
      case Expr::Kind::kTemplate:
        return Template(e);
      case Expr::Kind::kReference:
        return Reference(e);
      case Expr::Kind::kTuple: {
        Json out = Json::Array();
        for (size_t i = 0; i < e.items.size(); ++i) {
          std::string at = fmt::format("{}[{}]", path, i);
          Place(address, at, e.items[i].pos);
          TIVRAK_ASSIGN_OR_RETURN(Json v, Value(e.items[i], address, at));
          out.items.push_back(std::move(v));
        }
        return out;
      }
      case Expr::Kind::kObject: {
        Json out = Json::Object();
        for (size_t i = 0; i < e.members.size(); ++i) {
          const auto& [k, v] = e.members[i];
          // A nested attribute's member or a map's key: both spellings lead here.
          std::string at = AttrPath(path, k);
          Place(address, at, e.member_pos[i]);
          // Stores `tags["team"]` next to "tags.team". Deeper members are placed under the dotted
          // form alone, so a lookup of `tags["a"].b` climbs one step and ends at `tags["a"]`.
          Place(address, path + "[" + tfdriver::QuoteJson(k) + "]", e.member_pos[i]);
          TIVRAK_ASSIGN_OR_RETURN(Json mv, Value(v, address, at));
          out.Set(k, std::move(mv));
        }
        return out;
      }
      case Expr::Kind::kCall:
        return Call(e);
    }
    return Json::Null();
  }

  Result<Json> Template(const Expr& e) {
    if (e.IsLiteralString()) return Json::String(EscapeTemplate(e.LiteralString()));
    // The value keeps its type instead of becoming text: `"${42}"` is the number 42. Mixed with
    // other text, as in `"n-${42}"`, it is joined into a string below.
    if (e.parts.size() == 1) return Value(e.parts[0].expr[0], "", "");  // "${x}" is x itself
    std::string text;
    bool unknown = false;
    for (const Part& p : e.parts) {
      if (!p.interpolation) {
        text += EscapeTemplate(p.literal);
        continue;
      }
      const Expr& inner = p.expr[0];
      if (inner.kind == Expr::Kind::kReference) {
        TIVRAK_ASSIGN_OR_RETURN(Json r, Reference(inner));
        if (IsUnknown(r)) {
          // The loop goes on after an unknown part, so the later references are still checked and
          // recorded.
          unknown = true;
        } else {
          text += r.text;
        }
      } else if (inner.kind == Expr::Kind::kNumber) {
        text += inner.text;
      } else if (inner.IsLiteralString()) {
        text += EscapeTemplate(inner.LiteralString());
      } else {
        return Fail(inner.pos, "only references and literals are understood inside ${...}");
      }
    }
    // A string built from an unknown value is unknown as a whole.
    if (unknown) return UnknownValue();
    return Json::String(std::move(text));
  }

  // A call the driver evaluates once its arguments are known ({"$call": [name, args...]}); a
  // jsonencode of literals is its text already.
  Result<Json> Call(const Expr& e) {
    if (!tfdriver::KnownFunction(e.text)) {
      return Fail(e.pos, fmt::format("function \"{}\" is not understood by the example reader", e.text));
    }
    // Encode is tried first. If it meets anything not known yet, its text is dropped and the call
    // is written out below with its arguments converted by Value, so nested calls become nested
    // "$call" objects.
    if (e.text == "jsonencode" && e.items.size() == 1) {
      bool unknown = false;
      TIVRAK_ASSIGN_OR_RETURN(std::string text, Encode(e.items[0], unknown));
      // The encoded text may hold "${" from a literal, so it needs the same escaping as other
      // strings: `jsonencode({ a = "$${not}" })` reaches the driver with "$${not}" inside.
      if (!unknown) return Json::String(EscapeTemplate(text));
    }
    Json call = Json::Array({Json::String(e.text)});
    for (const Expr& arg : e.items) {
      TIVRAK_ASSIGN_OR_RETURN(Json v, Value(arg, "", ""));
      call.items.push_back(std::move(v));
    }
    return Json::Object({{std::string(tfdriver::kCallMarker), std::move(call)}});
  }

  // The JSON text jsonencode gives for a literal value; `unknown` is set when a part of it is not
  // known before apply (a reference or a variable), which makes the whole text unknown.
  Result<std::string> Encode(const Expr& e, bool& unknown) {
    switch (e.kind) {
      case Expr::Kind::kNull:
        return std::string("null");
      case Expr::Kind::kBool:
        return std::string(e.boolean ? "true" : "false");
      case Expr::Kind::kNumber:
        return e.text;
      case Expr::Kind::kTemplate:
        if (e.IsLiteralString()) return tfdriver::QuoteJson(e.LiteralString());
        // The interpolations are encoded for their checks alone; the template as a whole is left
        // to the driver.
        for (const Part& p : e.parts) {
          if (p.interpolation) TIVRAK_RETURN_IF_ERROR(Encode(p.expr[0], unknown));
        }
        unknown = true;
        return std::string();
      case Expr::Kind::kReference:
        // A reference's value is known at apply at the earliest: the driver encodes it then.
        TIVRAK_RETURN_IF_ERROR(Reference(e));
        // Holds for a variable with a given value too: the encoding is left to the driver, and the
        // call carries the variable's text as its argument.
        unknown = true;
        return std::string();
      case Expr::Kind::kTuple: {
        std::string out = "[";
        for (size_t i = 0; i < e.items.size(); ++i) {
          TIVRAK_ASSIGN_OR_RETURN(std::string v, Encode(e.items[i], unknown));
          out += (i ? "," : "") + v;
        }
        return out + "]";
      }
      case Expr::Kind::kObject: {
        // Object members come out in key order, as Terraform's jsonencode writes them.
        std::map<std::string, const Expr*> sorted;
        // Pointers into `e`, which outlives this map. `{ b = 1, a = 2 }` gives {"a":2,"b":1}, and
        // of two members with the same key the later one is written.
        for (const auto& [k, v] : e.members) sorted[k] = &v;
        std::string out = "{";
        bool first = true;
        for (const auto& [k, v] : sorted) {
          TIVRAK_ASSIGN_OR_RETURN(std::string mv, Encode(*v, unknown));
          out += (first ? "" : ",") + tfdriver::QuoteJson(k) + ":" + mv;
          first = false;
        }
        return out + "}";
      }
      case Expr::Kind::kCall:
        // Evaluated with the rest by the driver.
        TIVRAK_RETURN_IF_ERROR(Call(e));
        unknown = true;
        return std::string();
    }
    return std::string();
  }

  // These refer to the caller's objects, which have to live until Run returns. ToTerraformJson
  // creates and runs the Converter in one expression, so they do.
  const std::vector<File>& files_;
  const ConvertOptions& options_;
  const File* file_ = nullptr;
  std::set<std::string> objects_;
  std::set<std::string> variables_;
  std::set<std::string> locals_;
  Configuration out_;
};

// Finds the closest thing that was written. For "rule[1].match[0].host", which is not there, the
// last step is dropped and "rule[1].match[0]" gives the line of that match block. For an argument
// missing from the resource itself the path shrinks to empty, which is the resource block.
Source Configuration::Locate(std::string_view address, std::string_view path) const {
  std::string base(address);
  base += '\n';
  std::string p(path);
  for (const std::string& candidate : {p, WithoutIndexes(p)}) {
    std::string at = candidate;
    for (;;) {
      if (auto it = places_.find(base + at); it != places_.end()) return it->second;
      // The empty path is tried as well before giving up. Each cut shortens the path, so the loop
      // ends.
      if (at.empty()) break;
      // One step up: drop the last ".name" or "[...]".
      size_t cut = at.find_last_of(".[");
      at = cut == std::string::npos ? std::string() : at.substr(0, cut);
    }
  }
  // Reached when nothing is stored for the address, so callers get a usable position in any case.
  return {first_file_, 1};
}

Result<Configuration> ToTerraformJson(const std::vector<File>& files, const ConvertOptions& options) {
  return Converter(files, options).Run();
}

// Reads one text with the default options: variables stay unknown and data sources are kept. Error
// messages name the text main.tf.
Result<std::string> ReadConfig(std::string_view text) {
  TIVRAK_ASSIGN_OR_RETURN(File file, Parse(text, "main.tf"));
  TIVRAK_ASSIGN_OR_RETURN(Configuration config, ToTerraformJson({file}));
  return config.json();
}

}  // namespace tivrak::testing::hcl
