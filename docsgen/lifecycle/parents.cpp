#include "docsgen/lifecycle/parents.h"

#include <algorithm>
#include <utility>

#include "docsgen/lifecycle/values.h"
#include "docsgen/references.h"
#include "testing/tfdriver/builtin.h"

namespace tivrak::docsgen::lifecycle {

namespace value = tfplugin::value;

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
    if (arg.changed) out.push_back(std::move(arg));
  }
  return out;
}

std::vector<Edit> LeavingOutOptional(const Json& cfg, const Pointer& body, const value::Block& schema) {
  std::vector<Edit> out;
  const Json& block = cfg.at(body);
  const auto leave = [&](const std::string& name, bool optional) {
    if (optional && name != "timeouts" && block.contains(name)) out.push_back({.where = body / name});
  };
  for (const value::Attribute& a : schema.attributes) leave(a.name, a.optional);
  for (const value::NestedBlock& b : schema.block_types) leave(b.type_name, b.min_items == 0);
  return out;
}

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
    if (!left_out.empty() && (!f || !f->required)) {
      edits.push_back({a->where, Json(nullptr)});
    } else if (a->changed) {
      edits.push_back({a->where, *a->changed});
    }
  }
  Json to = Edited(cfg, edits);
  if (to.at(body) == cfg.at(body)) return std::nullopt;
  std::string what = "its literal values and theirs changed";
  if (left_out.size() == 1) {
    what = "`" + left_out.front().where.back() + "` left out, and theirs";
  } else if (!left_out.empty()) {
    what = "its optional arguments left out, and theirs";
  }
  return ParentChange{std::move(what), std::move(to), left_out};
}

}  // namespace tivrak::docsgen::lifecycle
