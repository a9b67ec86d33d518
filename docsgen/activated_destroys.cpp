/*
 * Checks that a type's example can still be destroyed once an activation of the same product has
 * been applied over it. DestroysAfterActivation walks the names ActivationsOf finds, loads the
 * example of each and has WithActivation graft its blocks onto the type's own configuration, which
 * is then applied and destroyed. The JSON helpers take a top-level section either as an object or
 * as an array of objects. A combination that cannot be built or applied becomes a line in the
 * outcome; one that leaves something behind becomes a failure.
 */
#include "docsgen/activated_destroys.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "docsgen/references.h"

namespace tivrak::docsgen::activated {

using lifecycle::BodyAt;
using lifecycle::Pointer;

namespace {

std::string TypeOf(const std::string& address) {
  // "data.tivrak_contract.c" gives "tivrak_contract" and "tivrak_api.mine" gives "tivrak_api"; an
  // address without a dot comes back whole.
  const std::string rest = address.starts_with("data.") ? address.substr(5) : address;
  return rest.substr(0, rest.find('.'));
}

// The first block of `type` in `cfg` (managed, or data where `data`), as an address.
std::optional<std::string> FirstOf(const Json& cfg, const std::string& type, bool data) {
  const auto it = cfg.find(data ? "data" : "resource");
  if (it == cfg.end()) return std::nullopt;
  const auto in = [&](const Json& types) -> std::optional<std::string> {
    const auto t = types.find(type);
    if (t == types.end() || !t->is_object() || t->empty()) return std::nullopt;
    return (data ? "data." : "") + type + "." + t->begin().key();
  };
  if (it->is_object()) return in(*it);
  // In the array form the first element that holds the type wins.
  for (const Json& types : *it) {
    if (auto a = in(types)) return a;
  }
  return std::nullopt;
}

void Add(Json& cfg, bool data, const std::string& type, const std::string& name, Json body) {
  Json& top = cfg[data ? "data" : "resource"];
  // Keeps the form the section already has. A section that was missing starts as null and becomes
  // an object in the other branch.
  if (top.is_array()) {
    top.push_back(Json{{type, Json{{name, std::move(body)}}}});
  } else {
    top[type][name] = std::move(body);
  }
}

}  // namespace

std::vector<std::string> ActivationsOf(const TypeInfo& t) {
  std::vector<std::string> out;
  for (const std::string& name : ServedNames(Kind::kResource)) {
    if (name == t.name || !(name.ends_with("_activation") || name.ends_with("_activations"))) continue;
    // The owner says the product: no other product's catalog is built for it.
    auto owner = TheOwners().find({Kind::kResource, name});
    if (owner != TheOwners().end() && owner->second.package == t.package) out.push_back(name);
  }
  return out;
}

std::optional<Json> WithActivation(const Json& own, const std::vector<std::string>& own_addresses,
                                   const Json& activation, const std::vector<std::string>& addresses) {
  Json out = own;
  for (const std::string& address : addresses) {
    const std::string type = TypeOf(address);
    // Asked of own, not of out, so two activation blocks of one type can both be added by this
    // loop.
    if (FirstOf(own, type, false)) return std::nullopt;  // the example activates already
    const std::optional<Pointer> body = BodyAt(activation, address);
    if (!body) return std::nullopt;
    std::string text = activation.at(*body).dump();
    for (const std::string& ref : ReferencesIn(text)) {
      const bool data = ref.starts_with("data.");
      if (!data && ref == address) continue;
      const std::string ref_type = TypeOf(ref);
      if (const std::optional<std::string> mine = FirstOf(own, ref_type, data)) {
        // "${type.old." becomes "${type.new.": the same attribute of own's object.
        const std::string from = "${" + ref + ".", to = "${" + *mine + ".";
        // The dot at the end of `from` keeps tivrak_api.a from matching tivrak_api.ab. Going on
        // from at + 1 steps past the "${" just written, so the loop ends even when both names are
        // the same.
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1)) {
          if (at > 0 && text[at - 1] == '$') continue;  // "$${" is a literal "${"
          text.replace(at, from.size(), to);
        }
      } else if (data) {
        const std::optional<Pointer> read = BodyAt(activation, ref);
        if (!read) return std::nullopt;
        const std::string rest = ref.substr(5);
        Add(out, true, ref_type, rest.substr(rest.find('.') + 1), activation.at(*read));
      } else {
        return std::nullopt;
      }
    }
    Json block = Json::parse(text);
    // After the type's objects, so that it activates what they made.
    Json& depends = block["depends_on"];
    // Null here means the block had no depends_on; entries it did have stay in front of the added
    // ones.
    if (!depends.is_array()) depends = Json::array();
    for (const std::string& a : own_addresses) depends.push_back(a);
    Add(out, false, type, address.substr(address.find('.') + 1), std::move(block));
  }
  return out;
}

void DestroysAfterActivation(const TypeInfo& t, const LoadedExample& ex, const std::function<tfdriver::Driver()>& fresh,
                             lifecycle::Outcome& out) {
  const Json own = Json::parse(ex.run.json());
  for (const std::string& name : ActivationsOf(t)) {
    // Read from the checkout: the walk plays in the type's own folder.
    auto walked = [&] {
      const InFolder root(TIVRAK_SOURCE_DIR);
      return lifecycle::LoadForWalk(Kind::kResource, name);
    }();
    if (!walked.ok()) {
      out.lines.emplace_back("", name + ": its example does not load: " + walked.error().Message());
      continue;
    }
    const std::optional<Json> cfg = WithActivation(own, ex.main_addresses, Json::parse(walked->loaded.run.json()),
                                                   walked->loaded.main_addresses);
    if (!cfg) {
      out.lines.emplace_back("", name + ": its example activates nothing of this type's example");
      continue;
    }
    // One driver for each activation, so that what an earlier one left cannot reach this one.
    tfdriver::Driver d = fresh();
    if (const tfdriver::RunResult made = d.Apply(cfg->dump()); !made.ok()) {
      out.lines.emplace_back("", name + ": does not apply over this type's example, not played");
      continue;
    }
    // Destroyed as Terraform orders it: the activation first, since it refers to the objects.
    if (std::string h = lifecycle::NothingLeft(d.Destroy(cfg->dump()), d); !h.empty()) {
      out.failed.emplace("destroy after " + name, std::move(h));
    } else {
      out.lines.emplace_back("", name + ": destroyed after it activated");
    }
  }
}

}  // namespace tivrak::docsgen::activated
