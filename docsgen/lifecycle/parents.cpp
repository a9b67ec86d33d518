/*
 * Works out which resource blocks a type's own blocks refer to, and builds the configurations in
 * which such a parent changes alone or together with them. Parents and NamesKept choose the
 * parents, and ReadParentsBeside applies both to a separate Terraform file. ParentArguments and
 * LeavingOutOptional supply what ChangedWithParent applies to a copy of the configuration, while
 * ChangesUnder hands back edits for its caller to apply. ReferringTo and TakenWhole serve the case
 * of a parent updated in place: one finds the arguments that follow its attributes, the other
 * inspects the recorded requests.
 */
#include "docsgen/lifecycle/parents.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "docsgen/example_plugins.h"
#include "docsgen/lifecycle/beside.h"
#include "docsgen/lifecycle/values.h"
#include "docsgen/page_files.h"
#include "docsgen/references.h"
#include "testing/hcl/hcl.h"
#include "testing/hcl/terraform_json.h"
#include "testing/tfdriver/builtin.h"

namespace tivrak::docsgen::lifecycle {

namespace value = tfplugin::value;

// Searches each block's JSON as one dumped text, so a reference deep in a nested block, or inside
// a string that itself holds JSON, counts like a top-level one. An address with no block in `cfg`
// is passed over, whether it is one of `addresses` or a reference found.
std::vector<std::string> Parents(const Json& cfg, const std::vector<std::string>& addresses) {
  std::vector<std::string> out;
  for (const std::string& address : addresses) {
    const std::optional<Pointer> body = BodyAt(cfg, address);
    if (!body) continue;
    for (const std::string& parent : ReferencesIn(cfg.at(*body).dump())) {
      const std::string type = parent.substr(0, parent.find('.'));
      const bool own = std::find(addresses.begin(), addresses.end(), parent) != addresses.end();
      if (parent.starts_with("data.") || tfdriver::IsBuiltinType(type) || own || !BodyAt(cfg, parent))
        continue;
      if (std::find(out.begin(), out.end(), parent) == out.end()) out.push_back(parent);
    }
  }
  return out;
}

std::vector<Changeable> ParentArguments(const Json& run, const std::string& parent) {
  std::vector<Changeable> out;
  for (Argument& a : ArgumentsAt(run, parent)) {
    Changeable arg{std::move(a)};
    arg.changed = Derived(arg.value, nullptr);
    // Whatever is returned has `changed` set; ChangesUnder and ChangedWithParent dereference it
    // without a check.
    if (arg.changed) out.push_back(std::move(arg));
  }
  return out;
}

namespace {

// The keys `wired` indexes after `parent`'s name, each with the attributes before it and where in
// `wired` its quoted text starts: `versions["v1"]` is {{"versions"}, "v1", at}. Only a key after
// attributes alone, as a map's.
struct Indexed {
  std::vector<std::string> attributes;
  std::string key;
  size_t at = 0;
};
// Walks the reference one step at a time. In `${tivrak_p.p.versions["v1"].version}` the head is 13
// characters, the scan starts at 12, reads `versions` up to 21, and records key `v1` at 23.
// `plain` is never set again once an index is passed, so the result holds at most one entry.
std::vector<Indexed> KeysIndexed(const std::string& wired, const std::string& parent) {
  std::vector<Indexed> out;
  const std::string head = "${" + parent + ".";
  if (!wired.starts_with(head)) return out;
  std::vector<std::string> attributes;
  bool plain = true;  // attributes alone so far
  // Starts on the head's final dot, so that the first attribute goes through the same branch as
  // later ones.
  for (size_t i = head.size() - 1; i < wired.size() && wired[i] != '}';) {
    if (wired[i] == '.') {
      const size_t end = wired.find_first_of(".[}", i + 1);
      if (end == std::string::npos) break;
      attributes.push_back(wired.substr(i + 1, end - i - 1));
      i = end;
    } else if (wired.compare(i, 2, "[\"") == 0) {
      const size_t end = wired.find("\"]", i + 2);
      if (end == std::string::npos) break;
      if (plain) out.push_back({attributes, wired.substr(i + 2, end - i - 2), i + 2});
      plain = false;
      i = end + 2;
    } else if (wired[i] == '[') {
      // An index without quotes, such as `[0]`, selects from a list, and a quoted key after it no
      // longer belongs to a map that the attributes alone can locate.
      plain = false;
      const size_t end = wired.find(']', i);
      if (end == std::string::npos) break;
      i = end + 1;
    } else {
      break;
    }
  }
  return out;
}

}  // namespace

std::vector<Rewired> ChangesUnder(const Json& cfg, const std::string& parent, const Pointer& at,
                                  const std::string& wired, const TypeInfo& pt) {
  std::vector<Rewired> out;
  const std::optional<Pointer> body = BodyAt(cfg, parent);
  if (!body) return out;
  for (const Indexed& k : KeysIndexed(wired, parent)) {
    Pointer map = *body;
    for (const std::string& a : k.attributes) map /= a;
    // The map must be written out in the parent's block with this key; one that is computed or
    // absent has nothing to rename.
    if (!cfg.contains(map) || !cfg.at(map).is_object() || !cfg.at(map).contains(k.key)) continue;
    const std::optional<Json> renamed = Derived(Json(k.key), nullptr);
    // A new name already in the map would merge two entries into one: with both `v1` and `v2`
    // written, `v1` is not renamed to `v2`.
    if (!renamed || !renamed->is_string() || cfg.at(map).contains(renamed->get<std::string>())) continue;
    const std::string to = renamed->get<std::string>();
    Json keys = Json::object();
    // A JSON object's key cannot be altered in place, so the map is rebuilt with each value
    // carried over.
    for (const auto& [key, v] : cfg.at(map).items()) keys[key == k.key ? to : key] = v;
    std::string rewired = wired;
    rewired.replace(k.at, k.key.size(), to);
    // Both edits travel together: with only the map's edit applied, the reference would index a
    // key that is gone.
    out.push_back(
        {"its `" + k.key + "` renamed `" + to + "`", {{map, std::move(keys)}, {at, Json(rewired)}}});
  }
  Rewired changed{"its literal arguments changed", {}};
  for (const Changeable& a : ParentArguments(cfg, parent)) {
    if (!MayReplace(pt, a.schema)) changed.edits.push_back({a.where, *a.changed});
  }
  // When every literal would replace the parent, or there are none, no entry is added, so the
  // result can be empty.
  if (!changed.edits.empty()) out.push_back(std::move(changed));
  return out;
}

// `body` must exist in `cfg`, since `at` throws otherwise.
std::vector<Edit> LeavingOutOptional(const Json& cfg, const Pointer& body, const value::Block& schema) {
  std::vector<Edit> out;
  const Json& block = cfg.at(body);
  const auto leave = [&](const std::string& name, bool optional) {
    // An edit with no value removes the key, unlike one holding a JSON null, which writes null.
    if (optional && name != "timeouts" && block.contains(name)) out.push_back({.where = body / name});
  };
  for (const value::Attribute& a : schema.attributes) leave(a.name, a.optional);
  // A nested block has no optional flag; a minimum of zero items is what makes it one that can go.
  for (const value::NestedBlock& b : schema.block_types) leave(b.type_name, b.min_items == 0);
  return out;
}

// An empty `left_out` selects the mode that changes values; otherwise the parent only loses
// arguments and `parent` is not used.
std::optional<ParentChange> ChangedWithParent(const TypeInfo& t, const Json& cfg, const Pointer& body,
                                              const std::vector<Changeable>& parent,
                                              const std::vector<const Changeable*>& theirs,
                                              const std::vector<Edit>& left_out) {
  std::vector<Edit> edits = left_out;
  if (left_out.empty()) {
    for (const Changeable& a : parent) edits.push_back({a.where, *a.changed});
  }
  for (const Changeable* a : theirs) {
    const AttrFacts* f = FactsOf(t, a->schema);
    // An argument without facts counts as not required. With `left_out` given, an optional `mode =
    // "a"` becomes null, while a required `zone = "z"` goes to its changed value `z2`, or stays if
    // it has none.
    if (!left_out.empty() && (!f || !f->required)) {
      edits.push_back({a->where, Json(nullptr)});
    } else if (a->changed) {
      edits.push_back({a->where, *a->changed});
    }
  }
  Json to = Edited(cfg, edits);
  // Compares the parent's block alone, so edits that touch only the type's own arguments yield
  // nothing.
  if (to.at(body) == cfg.at(body)) return std::nullopt;
  std::string what = "its literal values and theirs changed";
  if (left_out.size() == 1) {
    what = "`" + left_out.front().where.back() + "` left out, and theirs";
  } else if (!left_out.empty()) {
    what = "its optional arguments left out, and theirs";
  }
  return ParentChange{std::move(what), std::move(to), left_out};
}

Result<ParentsBeside> ReadParentsBeside(const TypeInfo& t, const std::vector<std::string>& packages,
                                        std::string_view text, const std::string& file) {
  TIVRAK_ASSIGN_OR_RETURN(hcl::Configuration read,
                          ConfigurationIn({file, std::string(text)}, {.variable = InputFor}));
  ParentsBeside out{.file = file, .run = Json::parse(read.json())};
  for (const hcl::Declared& d : read.declared()) {
    if (d.kind != hcl::Declared::Kind::kResource) continue;
    const auto owner = TheOwners().find({Kind::kResource, d.type});
    // A type with no known owner passes this check; only a known owner outside `packages` is
    // refused.
    if (owner != TheOwners().end() &&
        std::find(packages.begin(), packages.end(), owner->second.package) == packages.end()) {
      return Error::New(file + ": " + d.address + " is of " + owner->second.package +
                        ", which the example does not reach, so the walk's plug-in does not serve it");
    }
    if (d.type == t.name) out.own.push_back(d.address);
  }
  if (out.own.empty()) return Error::New(file + ": declares no " + t.name);
  for (std::string& parent : Parents(out.run, out.own)) {
    // Parents returns whatever the blocks refer to; this keeps those whose type is in
    // `names_kept`.
    if (NamesKept(t, parent)) out.parents.push_back(std::move(parent));
  }
  if (out.parents.empty()) {
    return Error::New(file + ": its " + t.name + " names no parent by what a replacement keeps");
  }
  return out;
}

Result<std::optional<ParentsBeside>> ParentsBesideOf(const TypeInfo& t,
                                                     const std::vector<std::string>& packages) {
  const std::optional<FileBeside> file = FileBesideExample("parents", t.name);
  // Having no file is a success that holds nothing, whereas a file that is refused comes back as
  // an error.
  if (!file) return std::optional<ParentsBeside>();
  TIVRAK_ASSIGN_OR_RETURN(ParentsBeside read, ReadParentsBeside(t, packages, file->text, file->file));
  return std::optional<ParentsBeside>(std::move(read));
}

std::vector<Referring> ReferringTo(const Json& cfg, const std::vector<std::string>& own,
                                   const std::string& parent) {
  std::vector<Referring> out;
  // The closing dot keeps `tivrak_p.pp` from matching the parent `tivrak_p.p`.
  const std::string head = "${" + parent + ".";
  for (const std::string& address : own) {
    const std::optional<Pointer> body = BodyAt(cfg, address);
    if (!body) continue;
    for (const auto& [key, v] : cfg.at(*body).items()) {
      if (!v.is_string() || IsMeta(key)) continue;
      const std::string& text = v.get_ref<const std::string&>();
      if (!text.starts_with(head) || !text.ends_with("}")) continue;
      // The head ends in a dot and the text in a brace, so the text is longer than the head and
      // the length cannot wrap: 21 - 13 - 1 gives the 7 characters of `version`.
      const std::string attribute = text.substr(head.size(), text.size() - head.size() - 1);
      // These characters would mean a deeper path, an index, a second interpolation or an
      // expression, not one attribute.
      if (attribute.find_first_of(".[}$ ") == std::string::npos && !attribute.empty())
        out.push_back({address, key, attribute});
    }
  }
  return out;
}

// Collects values only, not object keys, and measures length in bytes.
std::set<std::string> TextsIn(const Json& v) {
  std::set<std::string> out;
  if (v.is_string()) {
    if (v.get_ref<const std::string&>().size() >= 4) out.insert(v.get<std::string>());
  } else if (v.is_structured()) {
    for (const Json& e : v) out.merge(TextsIn(e));
  }
  return out;
}

std::optional<std::string> TakenWhole(const std::vector<fakeplatform::RecordedRequest>& reads,
                                      const std::vector<fakeplatform::RecordedRequest>& writes,
                                      const std::set<std::string>& theirs) {
  for (const fakeplatform::RecordedRequest& w : writes) {
    if (w.method != "PUT") continue;
    for (const fakeplatform::RecordedRequest& r : reads) {
      // Dividing by 100 keeps the status class: 204 gives 2 and counts, 404 gives 4 and does not.
      if (!r.read || r.path != w.path || r.status / 100 != 2) continue;
      // Parsing without exceptions turns an answer that is not JSON into a discarded value, in
      // which TextsIn finds nothing.
      const std::set<std::string> answered = TextsIn(Json::parse(r.answer, nullptr, false));
      // Texts must match whole; one that merely contains another does not count.
      if (std::any_of(theirs.begin(), theirs.end(), [&](const std::string& s) { return answered.count(s); }))
        return w.method + " " + w.path;
    }
  }
  return std::nullopt;
}

bool NamesKept(const TypeInfo& t, const std::string& parent) {
  const std::string type = parent.substr(0, parent.find('.'));
  // `second` of each pair is the parent's type, so with `{"cert", "tivrak_p"}` any `tivrak_p`
  // block matches, whatever its name.
  return std::any_of(t.names_kept.begin(), t.names_kept.end(),
                     [&](const auto& k) { return k.second == type; });
}

}  // namespace tivrak::docsgen::lifecycle
