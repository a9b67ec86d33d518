// Every resource type the plug-in serves, taken from the registry, run through its whole life as
// its page shows it, one flow per type:
//
// - its example (examples/resources/<type>, every use) is applied against its product's fake and
//   planned with nothing to do, before and after a refresh that stores what the platform reads;
// - each of the type's objects is forgotten and imported by the ID its state forms (the type's
//   declared import ID, TypeInfo::import_id), and the plan after that is empty, or differs only
//   in what the type's ImportStores declares;
// - each argument its example writes as a literal is changed, one at a time, and applied: the
//   apply sends the platform a write (or replaces the object, or a declared rule refuses the
//   change, or the argument is one the platform never receives), and the next plan is empty;
// - it is destroyed;
// - the state that apply stored is then played against the same plug-in on a new fake of the
//   product, which holds nothing the apply made and holds the security configurations the examples
//   look up by name under other IDs: so the type's object, or its parent (the configuration, the
//   policy, the zone, the property ...), is gone. A refresh drops each of the type's objects with
//   the gone warning, the next plan creates them again, and a destroy of the stored state
//   succeeds, with its refresh and without one (each delete then meets the platform's 404).
//
// A step a type cannot pass is named below with its reason: for good in CannotTable(), or in
// PendingTable() as a fault still to mend. Either way the type must fail there: an entry that
// passes fails the test until it goes, so no entry outlives its reason.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/clock.h"
#include "docsgen/catalog.h"
#include "docsgen/example_plugins.h"
#include "docsgen/examples.h"
#include "provider/core/common/gone/gone.h"
#include "testing/tfdriver/config.h"
#include "testing/tfdriver/driver.h"

namespace tivrak::docsgen {
namespace {

namespace fs = std::filesystem;
namespace value = tfplugin::value;
using Json = nlohmann::ordered_json;

// The walks, in the order they are played.
enum class Step {
  kApply,          // the example applied
  kPlanAgain,      // a plan after it, a refresh and a plan from what the refresh stored: nothing to do
  kImport,         // the type's objects forgotten, imported by the ID their state forms, and planned
  kChange,         // one argument changed, applied and planned
  kDestroy,        // its destroy
  kRefreshGone,    // the stored state refreshed on the platform that no longer holds it
  kPlanGone,       // the plan after that refresh
  kDestroyGone,    // a destroy of the stored state
  kDestroyUnread,  // a destroy of the stored state without a refresh
};

std::string_view StepName(Step s) {
  switch (s) {
    case Step::kApply: return "apply";
    case Step::kPlanAgain: return "plan after apply";
    case Step::kImport: return "import";
    case Step::kChange: return "change";
    case Step::kDestroy: return "destroy";
    case Step::kRefreshGone: return "refresh of the vanished";
    case Step::kPlanGone: return "plan after that refresh";
    case Step::kDestroyGone: return "destroy of the vanished";
    case Step::kDestroyUnread: return "destroy of the vanished without a refresh";
  }
  return "";
}

// Where a type fails: a step, and for a change the argument changed, in Terraform's display form
// within its block ("timeouts[0].default").
struct At {
  Step step = Step::kApply;
  std::string argument{};
  auto operator<=>(const At&) const = default;
};

std::string Name(const At& at) {
  return at.argument.empty() ? std::string(StepName(at.step))
                             : std::string(StepName(at.step)) + " of " + at.argument;
}

// A step a type fails, and why.
struct Exception {
  At at;
  const char* reason;
};
using Exceptions = std::multimap<std::string, Exception>;

// Steps a type cannot pass for good.
const Exceptions& CannotTable() {
  static const Exceptions table{
      {"tivrak_iam_ip_allowlist",
       {{Step::kRefreshGone}, "the account's own switch: no platform is without it, so it is never gone"}},
      {"tivrak_property",
       {{Step::kChange, "group_id"},
        "the platform moves only a property activated before, and the example's property is never activated"}},
      {"tivrak_property_activation",
       {{Step::kDestroy},
        "a change of network activates the version there in place and leaves the first network active, which no "
        "resource then holds, so the platform refuses the property's delete"}},
      // Their warning is the keystore's fixed "Resource Removal" with a detail that names no object;
      // the keystore's own flows hold the drop.
      {"tivrak_mtlskeystore_client_certificate_third_party",
       {{Step::kRefreshGone}, "its gone warning is the keystore's fixed text, which names no object"}},
      {"tivrak_mtlskeystore_client_certificate_tivrak",
       {{Step::kRefreshGone}, "its gone warning is the keystore's fixed text, which names no object"}},
      {"tivrak_mtlskeystore_client_certificate_upload",
       {{Step::kRefreshGone}, "its gone warning is the keystore's fixed text, which names no object"}},
      {"tivrak_networklist_subscription",
       {{Step::kRefreshGone},
        "the platform's answer says nothing of whom a list mails, so no read finds a subscription gone; a list "
        "made again has another ID, which plans the subscription's update"}},
  };
  return table;
}

// Faults found and not mended yet. The cause names what holds the fault: the type's own code, its
// example, or the product's fake (which grows from the API's description, in
// provider/products/<product>/testsupport), or, for the sweep's own want of a value, its
// second configuration (docsgen/changes). Empty while every type passes.
const Exceptions& PendingTable() {
  static const Exceptions table{};
  return table;
}

// ---- what the walks check ----

std::string Failed(const tfdriver::RunResult& r) { return r.ok() ? "" : r.Report(); }

// The texts a warning that an object is gone names it by: the ID it is imported by (`names`), and
// that ID with its parts' platform prefixes left out ("prp_1:STAGING" also as "1:STAGING").
std::vector<std::string> Spellings(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const std::string& n : names) {
    if (n.empty()) continue;
    out.push_back(n);
    std::string bare;
    for (size_t i = 0; i < n.size();) {
      const bool prefixed = (i == 0 || !std::isalnum(static_cast<unsigned char>(n[i - 1]))) && i + 4 < n.size() &&
                            n[i + 3] == '_' && std::islower(static_cast<unsigned char>(n[i])) &&
                            std::islower(static_cast<unsigned char>(n[i + 1])) &&
                            std::islower(static_cast<unsigned char>(n[i + 2]));
      if (prefixed) {
        i += 4;
        continue;
      }
      bare += n[i++];
    }
    if (bare != n) out.push_back(bare);
  }
  return out;
}

// The words of a warning that says an object is gone: the summary of every base's gone warning
// ("<name> not found", common::gone::Warning) and of the texts some types' own reads give ("Lineage
// Not Found", "... was not found on the server"), in any letter case.
bool SaysGone(const tfdriver::Problem& w) {
  static const std::string words = [] {
    std::string s = provider::common::gone::Warning("", "").first;
    return s.substr(s.find_first_not_of(' '));
  }();
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  return lower(w.summary).find(words) != std::string::npos || lower(w.detail).find(words) != std::string::npos;
}

// Whether `w` is the gone warning of the object at `address`: at its address, saying it is not
// found, and naming it by one of `spellings`.
bool IsGoneWarningOf(const tfdriver::Problem& w, const std::string& address, const std::vector<std::string>& spellings) {
  return w.address == address && SaysGone(w) && std::any_of(spellings.begin(), spellings.end(), [&](const std::string& s) {
           return w.summary.find(s) != std::string::npos || w.detail.find(s) != std::string::npos;
         });
}

// Each of `addresses` has left the state with its gone warning: one at its address that says it is
// not found and names it as the user imports it again (`names`: its import ID, formed from the
// state it had), as the gone warnings of every base do (common::gone::Warning: "<name> not found",
// "<name> <ID> was not found on the platform ..."). Another warning at the address that happens to
// name it (a deprecation, a check's) is not one.
std::string DroppedWithWarnings(const tfdriver::RunResult& r, const tfdriver::Driver& d,
                                const std::vector<std::string>& addresses,
                                const std::map<std::string, std::vector<std::string>>& names) {
  std::string out;
  const std::vector<tfdriver::Problem> warnings = r.Warnings();
  for (const std::string& a : addresses) {
    const auto named = names.find(a);
    const std::vector<std::string> spellings = Spellings(named == names.end() ? std::vector<std::string>{} : named->second);
    const bool warned = std::any_of(warnings.begin(), warnings.end(),
                                    [&](const tfdriver::Problem& w) { return IsGoneWarningOf(w, a, spellings); });
    if (!warned) out += a + ": no gone warning (\"... not found\") that names it (" + Lines(spellings) + ")\n";
    if (d.state().Find(a)) out += a + ": still in state\n";
  }
  return out.empty() ? "" : out + r.Report();
}

// No object is left in state.
std::string NothingLeft(const tfdriver::RunResult& r, const tfdriver::Driver& d) {
  if (!r.ok()) return r.Report();
  const std::vector<std::string> left = d.StateAddresses();
  return left.empty() ? "" : "left in state:\n" + Lines(left) + r.Report();
}

// A plan with nothing to do, as a failure's text.
std::string NotEmpty(const tfdriver::RunResult& r, std::string_view what) {
  return r.Empty() ? "" : std::string(what) + ":\n" + r.Report();
}

// The top-level attributes whose planned value differs from the stored one.
std::vector<std::string> Differing(const tfdriver::Change& c) {
  std::vector<std::string> out;
  if (c.before.IsNullOrUnknown() || c.after.IsNullOrUnknown()) return out;
  for (const auto& [name, after] : c.after.MapElements()) {
    // What the update only gives anew (known after apply) is no difference the import made.
    if (after.IsWhollyKnown() && c.before.GetAttr(name) != after) out.push_back(name);
  }
  return out;
}

// Whether `path` (a schema path) is an argument the platform never receives: the timeouts, and
// what the type declares so.
bool NeverSent(const TypeInfo& t, const std::string& path) {
  const auto within = [&](const std::string& p) { return path == p || path.starts_with(p + "."); };
  return within("timeouts") || std::any_of(t.never_sent.begin(), t.never_sent.end(), within);
}

// The plan after an import: no change but the update of what the type declares an import stores
// otherwise than a configuration writes it, and of what the platform never receives, which no
// import can read.
std::string PlannedAfterImport(const tfdriver::RunResult& r, const std::vector<std::string>& imported,
                               const TypeInfo& t) {
  const value::ImportStores& stores = t.import_stores;
  if (!r.ok()) return r.Report();
  std::string out;
  for (const tfdriver::Change& c : r.changes()) {
    if (c.action == tfdriver::Action::kNoOp || c.action == tfdriver::Action::kRead) continue;
    const bool own = std::find(imported.begin(), imported.end(), c.address) != imported.end();
    if (own && c.action == tfdriver::Action::kUpdate) {
      std::vector<std::string> undeclared;
      for (const std::string& a : Differing(c)) {
        if (std::find(stores.attributes.begin(), stores.attributes.end(), a) == stores.attributes.end() &&
            !NeverSent(t, a)) {
          undeclared.push_back(a);
        }
      }
      if (undeclared.empty()) continue;
      out += c.address + ": updates " + Lines(undeclared) + "  which its ImportStores does not declare\n";
      continue;
    }
    out += c.address + ": " + std::string(tfdriver::ActionName(c.action)) + "\n";
  }
  return out.empty() ? "" : out + r.Report();
}

// An import ID cut after the parts its form cannot leave out (those before the first "["):
// "prp_1:STAGING:ctr_1:grp_2" of `PROPERTY_ID:NETWORK[:CONTRACT_ID:GROUP_ID]` is "prp_1:STAGING".
std::string Required(const std::string& id, const std::string& form) {
  size_t parts = 0;
  bool in_part = false;
  for (char c : form.substr(0, form.find('['))) {
    const bool word = std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    parts += word && !in_part;
    in_part = word;
  }
  size_t seen = 0;
  for (size_t i = 0; i < id.size(); ++i) {
    if ((id[i] == ':' || id[i] == ',' || id[i] == '#') && ++seen == parts) return id.substr(0, i);
  }
  return id;
}

// ---- the arguments of the type's own blocks ----

// A path into a configuration's JSON.
using Pointer = Json::json_pointer;

// Meta-arguments of a resource block: not the type's.
bool IsMeta(const std::string& key) {
  return key == "provider" || key == "depends_on" || key == "lifecycle" || key == "count" || key == "for_each" ||
         key == "//";
}

// Whether a value of the configuration as written is a literal: no reference ("${...}", as
// opposed to "$${"), no unknown input variable, no call left to evaluate.
bool IsLiteral(const Json& v) {
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    for (size_t i = s.find("${"); i != std::string::npos; i = s.find("${", i + 1)) {
      if (i == 0 || s[i - 1] != '$') return false;
    }
    return true;
  }
  if (v.is_object()) {
    if (v.contains(tfdriver::kUnknownMarker) || v.contains("$call")) return false;
    return std::all_of(v.begin(), v.end(), [](const Json& m) { return IsLiteral(m); });
  }
  if (v.is_array()) return std::all_of(v.begin(), v.end(), [](const Json& e) { return IsLiteral(e); });
  return true;
}

// One argument of the type's own block, as its example writes it.
struct Argument {
  std::string address;    // "tivrak_x.example"
  Pointer where;          // in the configuration's JSON
  std::string path;       // Terraform's display form within the block: "timeouts[0].default"
  std::string schema;     // the schema path the catalog's facts use: "timeouts.default"
  Json value;
};

// Where a resource block's body is in a configuration's JSON, whichever of Terraform's JSON
// forms (objects or lists of them) holds it.
std::optional<Pointer> BodyOf(const Json& cfg, const std::string& type, const std::string& name) {
  const auto find = [](const Json& at, const std::string& key, const Pointer& p) -> std::optional<Pointer> {
    if (at.is_object() && at.contains(key)) return p / key;
    if (at.is_array()) {
      for (size_t i = 0; i < at.size(); ++i) {
        if (at[i].is_object() && at[i].contains(key)) return p / i / key;
      }
    }
    return std::nullopt;
  };
  auto types = find(cfg, "resource", Pointer());
  if (!types) return std::nullopt;
  auto byName = find(cfg.at(*types), type, *types);
  if (!byName) return std::nullopt;
  return find(cfg.at(*byName), name, *byName);
}

// The literal arguments at every depth of a body (blocks, and attributes of objects or of lists
// of objects: the arguments within them), each whole where it is a value of its own (a text, a
// number, a list of them).
void ArgumentsOf(const Json& written, const Json& run, const Pointer& where, const std::string& path,
                 const std::string& schema, const std::string& address, std::vector<Argument>& out) {
  for (auto it = written.begin(); it != written.end(); ++it) {
    const std::string& key = it.key();
    if (IsMeta(key) || !run.contains(key)) continue;
    const Json& w = it.value();
    const Json& r = run.at(key);
    const std::string p = path.empty() ? key : path + "." + key;
    const std::string s = schema.empty() ? key : schema + "." + key;
    const bool blocks = w.is_object() && w.contains(tfdriver::kBlocksMarker);
    const Json& elements = blocks ? w.at(tfdriver::kBlocksMarker) : w;
    const Json& run_elements = blocks ? r.at(tfdriver::kBlocksMarker) : r;
    if (elements.is_array() && !elements.empty() && elements.front().is_object() &&
        !elements.front().contains(tfdriver::kUnknownMarker)) {
      for (size_t i = 0; i < elements.size() && i < run_elements.size(); ++i) {
        const Pointer at = blocks ? where / key / std::string(tfdriver::kBlocksMarker) / i : where / key / i;
        ArgumentsOf(elements[i], run_elements[i], at, p + "[" + std::to_string(i) + "]", s, address, out);
      }
      continue;
    }
    if (w.is_object() && !w.contains(tfdriver::kUnknownMarker) && !w.contains("$call") && !w.empty()) {
      ArgumentsOf(w, r, where / key, p, s, address, out);
      continue;
    }
    // An empty list or object has no member to change.
    if (IsLiteral(w) && !((w.is_array() || w.is_object()) && w.empty())) out.push_back({address, where / key, p, s, r});
  }
}

std::vector<Argument> Arguments(const LoadedExample& ex) {
  const Json written = Json::parse(ex.config.json());
  const Json run = Json::parse(ex.run.json());
  std::vector<Argument> out;
  for (const std::string& address : ex.main_addresses) {
    const size_t dot = address.find('.');
    const auto w = BodyOf(written, address.substr(0, dot), address.substr(dot + 1));
    const auto r = BodyOf(run, address.substr(0, dot), address.substr(dot + 1));
    if (!w || !r) continue;
    ArgumentsOf(written.at(*w), run.at(*r), *r, "", "", address, out);
  }
  return out;
}

// ---- the changed values ----

// A text with its last run of digits one higher ("ctr_1-AB" is "ctr_2-AB", "1h" is "2h"); none
// without digits.
std::optional<std::string> NextNumbered(const std::string& s) {
  const size_t last = s.find_last_of("0123456789");
  if (last == std::string::npos) return std::nullopt;
  std::string out = s;
  for (size_t i = last + 1; i-- > 0;) {
    if (!std::isdigit(static_cast<unsigned char>(out[i]))) {
      out.insert(i + 1, "1");
      return out;
    }
    if (out[i] != '9') {
      ++out[i];
      return out;
    }
    out[i] = '0';
  }
  return "1" + out;
}

std::optional<Json> Derived(const Json& v, const AttrFacts* f);

// A JSON document with one member changed: its first true or false the other, else its first
// number one higher, else its first text in the same shape; none when it holds none of them.
std::optional<Json> OtherDocument(const Json& doc) {
  for (const auto want : {Json::value_t::boolean, Json::value_t::number_integer, Json::value_t::number_unsigned,
                          Json::value_t::number_float, Json::value_t::string}) {
    std::optional<Json::json_pointer> at;
    std::function<void(const Json&, const Json::json_pointer&)> find = [&](const Json& j, const Json::json_pointer& p) {
      if (at) return;
      if (j.type() == want) {
        at = p;
        return;
      }
      if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) find(it.value(), p / it.key());
      } else if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i) find(j[i], p / i);
      }
    };
    find(doc, Json::json_pointer());
    if (!at || at->empty()) continue;
    if (auto other = Derived(doc.at(*at), nullptr)) {
      Json out = doc;
      out[*at] = *other;
      return out;
    }
  }
  return std::nullopt;
}

// Another text of the same shape: digits counted on, else a "2" after the first word of a name, an
// address or a host ("ops@example.com" is "ops2@example.com"); a JSON document with one member
// changed (OtherDocument).
std::optional<std::string> OtherText(const std::string& s) {
  if (s.empty()) return std::nullopt;
  if (s.front() == '{' || s.front() == '[') {
    const Json doc = Json::parse(s, nullptr, false);
    if (doc.is_discarded()) return std::nullopt;
    const std::optional<Json> other = OtherDocument(doc);
    return other ? std::optional(other->dump()) : std::nullopt;
  }
  if (auto n = NextNumbered(s)) return n;
  // A platform prefix ("prd_") stays as it is.
  const bool prefixed = s.size() > 4 && s[3] == '_' &&
                        std::all_of(s.begin(), s.begin() + 3, [](char c) { return std::islower(static_cast<unsigned char>(c)); });
  const size_t end = s.find_first_of(" @.-_/:", prefixed ? 4 : 0);
  return end == std::string::npos ? s + "2" : s.substr(0, end) + "2" + s.substr(end);
}

// The bounds a limit's sentence gives a number ("From 1 to 100.", "At most 10."), if any.
std::optional<int64_t> UpperBound(const AttrFacts* f) {
  if (!f) return std::nullopt;
  for (const std::string& l : f->limits) {
    for (const std::string_view lead : {" to ", "At most "}) {
      const size_t at = l.find(lead);
      if (at == std::string::npos) continue;
      const char* digits = l.c_str() + at + lead.size();
      if (!std::isdigit(static_cast<unsigned char>(*digits))) continue;
      return std::strtoll(digits, nullptr, 10);
    }
  }
  return std::nullopt;
}

// The other value, among `allowed`, that is not `current` (in any letter case).
std::optional<std::string> OtherAllowed(const std::vector<std::string>& allowed, const std::string& current,
                                        const std::set<std::string>& taken = {}) {
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  for (const std::string& a : allowed) {
    if (lower(a) != lower(current) && !taken.count(a)) return a;
  }
  return std::nullopt;
}

// A value other than `v` that the attribute's kind and the checks the catalog knows of take.
std::optional<Json> Derived(const Json& v, const AttrFacts* f) {
  const bool allowed = f && !f->allowed.empty() && !f->allowed_elements;
  if (v.is_boolean()) return Json(!v.get<bool>());
  if (v.is_number_integer()) {
    const int64_t n = v.get<int64_t>();
    if (allowed) {
      if (auto other = OtherAllowed(f->allowed, std::to_string(n))) return Json(std::strtoll(other->c_str(), nullptr, 10));
      return std::nullopt;
    }
    const std::optional<int64_t> most = UpperBound(f);
    return Json(most && n + 1 > *most ? n - 1 : n + 1);
  }
  if (v.is_number()) return Json(v.get<double>() + 1);
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    if (allowed) {
      if (auto other = OtherAllowed(f->allowed, s)) return Json(*other);
      return std::nullopt;
    }
    if (auto other = OtherText(s)) return Json(*other);
    return std::nullopt;
  }
  if (v.is_array() && !v.empty() && (v.back().is_string() || v.back().is_number())) {
    Json out = v;
    if (f && !f->allowed.empty() && f->allowed_elements) {
      std::set<std::string> taken;
      for (const Json& e : v) taken.insert(e.is_string() ? e.get<std::string>() : e.dump());
      const std::string last = v.back().is_string() ? v.back().get<std::string>() : v.back().dump();
      auto other = OtherAllowed(f->allowed, last, taken);
      if (!other) return std::nullopt;
      out.back() = v.back().is_string() ? Json(*other) : Json(std::strtoll(other->c_str(), nullptr, 10));
      return out;
    }
    auto other = Derived(v.back(), nullptr);
    if (!other) return std::nullopt;
    out.back() = *other;
    return out;
  }
  return std::nullopt;
}

// The values a type's second configuration (docsgen/changes/<type>.tf) gives its arguments where
// no derived value is valid or meaningful, by the block's address and the argument's display path.
using Given = std::map<std::pair<std::string, std::string>, Json>;

Given SecondConfiguration(const std::string& type, std::string* problem) {
  Given out;
  const fs::path file = Root() / "docsgen" / "changes" / (type + ".tf");
  if (!fs::exists(file)) return out;
  std::ifstream in(file);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto parsed = hcl::Parse(text, file.string());
  if (!parsed.ok()) {
    *problem = parsed.error().Message();
    return out;
  }
  auto read = hcl::ToTerraformJson({*parsed});
  if (!read.ok()) {
    *problem = read.error().Message();
    return out;
  }
  const Json cfg = Json::parse(read->json());
  for (const hcl::Declared& d : read->declared()) {
    if (d.kind != hcl::Declared::Kind::kResource || d.type != type) continue;
    const auto body = BodyOf(cfg, d.type, d.name);
    if (!body) continue;
    std::vector<Argument> args;
    ArgumentsOf(cfg.at(*body), cfg.at(*body), *body, "", "", d.address, args);
    for (Argument& a : args) out[{a.address, a.path}] = std::move(a.value);
  }
  return out;
}

// ---- the flow ----

// One plug-in and platform per set of products for the process: its schema is built once, and
// each type gets a new model of its product on it (Renew).
Planning& SweepPlanning(const Packages& packages) {
  static std::mutex mu;
  static std::map<Packages, std::unique_ptr<Planning>> made;
  std::lock_guard lock(mu);
  auto& p = made[packages];
  if (!p) {
    p = NewFake(packages.front(), fakeplatform::Seeds::kFirst);
    p->Serve(packages);
  }
  return *p;
}

// The requests since the `since`-th that wrote: every one but the reads.
size_t WritesSince(const fakeplatform::FakePlatform& fp, size_t since) {
  const std::vector<fakeplatform::RecordedRequest> all = fp.Requests();
  return std::count_if(all.begin() + std::min(since, all.size()), all.end(),
                       [](const fakeplatform::RecordedRequest& r) { return !r.read; });
}

// What the flow found: the steps that failed and how, and what each argument's change took.
struct Outcome {
  std::map<At, std::string> failed;
  std::vector<std::string> changes;  // "path: how its changed value came, what the apply did"
};

// Whether a refused change is a declared rule's refusal of the changed argument: nothing sent,
// every error the provider's, at the argument or at the object, on a type that declares a rule
// about it.
bool RefusedByRule(const tfdriver::RunResult& r, const Argument& a, const TypeInfo& t, bool sent) {
  const std::vector<tfdriver::Problem> errors = r.Errors();
  if (errors.empty() || sent) return false;
  const std::string top = a.schema.substr(0, a.schema.find('.'));
  const auto about = [&](const std::string& path) { return path == a.schema || path == top; };
  const bool declared =
      std::any_of(t.rules.begin(), t.rules.end(),
                  [&](const Rule& rule) {
                    // A named check about nothing in particular names what it is about in its sentence.
                    return rule.kind == Rule::Kind::kDeclared &&
                           (std::any_of(rule.paths.begin(), rule.paths.end(), about) ||
                            rule.sentence.find("`" + top + "`") != std::string::npos);
                  }) ||
      (t.facts.count(a.schema) && !t.facts.at(a.schema).limits.empty()) ||
      (t.facts.count(top) && !t.facts.at(top).limits.empty());
  return declared && std::all_of(errors.begin(), errors.end(), [&](const tfdriver::Problem& e) {
           return e.from_provider && e.address == a.address &&
                  (!e.path || e.path->steps().empty() || e.path->steps().front().name == top);
         });
}


class Flow {
 public:
  Flow(const TypeInfo& t, const LoadedExample& ex, const Packages& packages, Given given)
      : t_(t), ex_(ex), packages_(packages), p_(SweepPlanning(packages)), given_(std::move(given)) {
    // Every wait of the plug-in (polls, back-offs) passes in virtual time at once.
    options_.clock = std::make_shared<FakeClock>();
  }

  Outcome Play() {
    const std::string cfg = ex_.run.json();
    Renew(p_, packages_, fakeplatform::Seeds::kFirst);
    tfdriver::Driver d(p_.Factory(), options_);
    if (Check({Step::kApply}, Failed(d.Apply(cfg)))) return std::move(out_);
    const tfdriver::State stored = d.state();
    const std::map<std::string, std::vector<std::string>> names = NamesOf(d);
    const bool steady = !Check({Step::kPlanAgain}, [&] {
      if (std::string h = NotEmpty(d.Plan(cfg), "the plan after the apply"); !h.empty()) return h;
      if (std::string h = Failed(d.Refresh(cfg)); !h.empty()) return "the refresh after the apply:\n" + h;
      return NotEmpty(d.Plan(cfg), "the plan after the refresh");
    }());
    std::string current = cfg;
    if (steady && t_.importable) Import(d, cfg);
    if (steady) current = Changes(d, cfg);
    Check({Step::kDestroy}, [&] {
      const tfdriver::RunResult r = d.Destroy(current);
      return NothingLeft(r, d);
    }());
    Vanished(cfg, stored, names);
    return std::move(out_);
  }

 private:
  // Keeps a failure; true when `how` is one.
  bool Check(const At& at, std::string how) {
    if (how.empty()) return false;
    out_.failed.emplace(at, std::move(how));
    return true;
  }

  void Import(tfdriver::Driver& d, const std::string& cfg) {
    const tfdriver::State before = d.state();
    const value::ImportID& ids = t_.import_id;
    Check({Step::kImport}, [&]() -> std::string {
      for (const std::string& a : ex_.main_addresses) {
        const std::optional<value::Value> state = d.StateValue(a);
        if (!state) return a + ": not in state";
        const std::optional<std::string> id = ids.Of(*state);
        if (!id) return a + ": no import ID (" + ids.Form() + ") is formed from its state";
        d.StateRm(a);
        if (std::string h = Failed(d.Import(cfg, a, *id)); !h.empty()) return "importing " + a + " as " + *id + ":\n" + h;
      }
      return PlannedAfterImport(d.Plan(cfg), ex_.main_addresses, t_);
    }());
    d.state() = before;
  }

  // Each literal argument changed in turn, on the configuration the changes before it left; the
  // configuration at the end.
  std::string Changes(tfdriver::Driver& d, const std::string& cfg) {
    const Given& given = given_;
    Json current = Json::parse(cfg);
    for (const Argument& a : Arguments(ex_)) {
      const At at{Step::kChange, a.path};
      const auto declared = given.find({a.address, a.path});
      const auto facts = t_.facts.find(a.schema);
      const std::optional<Json> changed =
          declared != given.end() ? std::optional(declared->second)
                                  : Derived(a.value, facts == t_.facts.end() ? nullptr : &facts->second);
      const std::string from = declared != given.end() ? "second configuration" : "derived";
      if (!changed) {
        Check(at, "no value of its kind and checks derives from " + a.value.dump() +
                      ": give one in docsgen/changes/" + t_.name + ".tf");
        continue;
      }
      Json next = current;
      next[a.where] = *changed;
      const std::string text = next.dump();
      const tfdriver::State before = d.state();
      const size_t sent = p_.fp.RequestCount();
      const tfdriver::RunResult applied = d.Apply(text);
      const tfdriver::Change* c = applied.FindChange(a.address);
      const bool replaces = c && (c->action == tfdriver::Action::kDeleteThenCreate ||
                                  c->action == tfdriver::Action::kCreateThenDelete);
      if (!applied.ok()) {
        if (replaces) {
          // The plan replaces the object, which is what the change is to do; whether the new one
          // can be made on the fake is not this walk's to say.
          out_.changes.push_back(a.path + ": " + from + ", replaces");
        } else if (RefusedByRule(applied, a, t_, WritesSince(p_.fp, sent) > 0)) {
          out_.changes.push_back(a.path + ": " + from + ", refused by a declared rule");
          continue;
        } else {
          Check(at, "applying " + changed->dump() + " (" + from + "):\n" + applied.Report());
        }
        Realign(d, before, current.dump());
        continue;
      }
      std::string did;
      if (!c || c->action == tfdriver::Action::kNoOp) {
        // A change of an argument that goes out only with another plans nothing of its own.
        if (NeverSent(t_, a.schema)) {
          out_.changes.push_back(a.path + ": " + from + ", plans nothing (never sent on its own)");
        } else {
          Check(at, changed->dump() + " (" + from + ") plans no change: the type declares it never sent on its "
                    "own, or docsgen/changes/" + t_.name + ".tf gives a value that differs\n" + applied.Report());
        }
        continue;
      }
      if (c->action == tfdriver::Action::kUpdate) {
        if (WritesSince(p_.fp, sent) == 0 && !NeverSent(t_, a.schema)) {
          Check(at, "the apply reported the change of " + a.path + " to " + changed->dump() + " (" + from +
                        ") done with nothing sent\n" + applied.Report());
          Realign(d, before, current.dump());
          continue;
        }
        did = NeverSent(t_, a.schema) ? "never sent" : "sent";
      } else {
        did = "replaces";
      }
      if (Check(at, NotEmpty(d.Plan(text), "the plan after changing " + a.path + " to " + changed->dump() +
                                               " (" + from + ")"))) {
        Realign(d, before, current.dump());
        continue;
      }
      out_.changes.push_back(a.path + ": " + from + ", " + did);
      current = std::move(next);
    }
    return current.dump();
  }

  // After a change that failed: the state before it, and the platform made to hold that
  // configuration again, so the next argument's change starts from both agreeing.
  void Realign(tfdriver::Driver& d, const tfdriver::State& before, const std::string& cfg) {
    d.state() = before;
    d.Apply(cfg);
  }

  // What names each of the type's objects: the ID it is imported by, or its `id`.
  std::map<std::string, std::vector<std::string>> NamesOf(const tfdriver::Driver& d) const {
    std::map<std::string, std::vector<std::string>> names;
    for (const std::string& a : ex_.main_addresses) {
      const std::optional<value::Value> v = d.StateValue(a);
      if (!v) continue;
      if (t_.importable) {
        if (std::optional<std::string> id = t_.import_id.Of(*v)) {
          names[a].push_back(*id);
          names[a].push_back(Required(*id, t_.import_id.Form()));
        }
      } else if (v->type().AttributeType("id") && v->GetAttr("id").type().kind() == value::TypeKind::kString &&
                 !v->GetAttr("id").IsNullOrUnknown()) {
        names[a].push_back(v->GetAttr("id").AsString());
      }
    }
    return names;
  }

  void Vanished(const std::string& cfg, const tfdriver::State& stored,
                const std::map<std::string, std::vector<std::string>>& names) {
    Renew(p_, packages_, fakeplatform::Seeds::kOtherIDs);
    tfdriver::Driver gone(p_.Factory(), options_);
    gone.state() = stored;
    const bool dropped = !Check({Step::kRefreshGone}, [&] {
      const tfdriver::RunResult r = gone.Refresh(cfg);
      return r.ok() ? DroppedWithWarnings(r, gone, ex_.main_addresses, names) : r.Report();
    }());
    if (dropped) {  // else the plan after it is not played
      Check({Step::kPlanGone}, [&] {
        const tfdriver::RunResult r = gone.Plan(cfg);
        if (!r.ok()) return r.Report();
        for (const std::string& a : ex_.main_addresses) {
          const tfdriver::Change* c = r.FindChange(a);
          if (!c || c->action != tfdriver::Action::kCreate) return a + ": not created again\n" + r.Report();
        }
        return std::string();
      }());
    }
    for (const Step s : {Step::kDestroyGone, Step::kDestroyUnread}) {
      tfdriver::Driver destroying(p_.Factory(), options_);
      destroying.state() = stored;
      Check({s}, NothingLeft(destroying.Destroy(cfg, {.replace = {}, .refresh = s == Step::kDestroyGone}), destroying));
    }
  }

  const TypeInfo& t_;
  const LoadedExample& ex_;
  const Packages& packages_;
  Planning& p_;
  const Given given_;
  tfdriver::Options options_;
  Outcome out_;
};

// ---- the sweep's own checks ----

TEST(SweepChecks, OnlyTheGoneWarningAtItsAddressNamingItCounts) {
  const std::string at = "tivrak_x.example";
  const std::vector<std::string> names = Spellings({"prp_1:STAGING"});
  const auto [summary, detail] = provider::common::gone::Warning("Property Activation", "prp_1:STAGING");
  const auto warning = [](std::string s, std::string d, std::string a) {
    tfdriver::Problem w;
    w.severity = value::Severity::kWarning;
    w.summary = std::move(s);
    w.detail = std::move(d);
    w.address = std::move(a);
    return w;
  };
  struct Case {
    const char* what;
    tfdriver::Problem w;
    bool gone;
  };
  const std::vector<Case> cases = {
      {"the base's gone warning", warning(summary, detail, at), true},
      {"a type's own text, its ID unprefixed", warning("Lineage Not Found", "1:STAGING is gone", at), true},
      {"found only in the detail", warning("Resource Removal", "prp_1:STAGING was not found on the server", at), true},
      {"another warning that names it", warning("Deprecated", "prp_1:STAGING uses an old field", at), false},
      {"the gone warning of another object", warning(summary, detail, "tivrak_x.other"), false},
      {"a gone warning that names another", warning("Lineage not found", "prp_2:STAGING", at), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsGoneWarningOf(c.w, at, names), c.gone) << c.what;
  }
}

// ---- every resource type served ----

class ResourceSweep : public ::testing::TestWithParam<std::string> {};

TEST_P(ResourceSweep, ItsExampleLivesItsWholeLife) {
  const std::string& type = GetParam();
  const TypeInfo* t = Served(Kind::kResource, type);
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(HasFake(t->package)) << t->package << " has no fake in main/product_fakes.cpp";
  const Example e{Kind::kResource, type, Root() / "examples" / "resources" / type};
  ASSERT_TRUE(fs::exists(e.dir)) << type << " has no example (" << e.dir.string() << ")";
  auto loaded = LoadExample(e, *t, InputFor);
  ASSERT_TRUE(loaded.ok()) << loaded.error().Message();

  std::string problem;
  Given given = SecondConfiguration(type, &problem);
  ASSERT_TRUE(problem.empty()) << problem;
  Outcome o;
  {
    const Packages packages = PackagesOf(loaded->run, t->package);
    const InFolder in(e.dir);
    o = Flow(*t, *loaded, packages, std::move(given)).Play();
  }
  for (const std::string& c : o.changes) std::cout << "[ change   ] " << type << "." << c << "\n";

  std::string wrong, excepted;
  for (const Exceptions* table : {&CannotTable(), &PendingTable()}) {
    const bool pending = table == &PendingTable();
    for (auto [it, end] = table->equal_range(type); it != end; ++it) {
      const Exception& x = it->second;
      const auto failed = o.failed.find(x.at);
      if (failed == o.failed.end()) {
        wrong += type + " passes the " + Name(x.at) + " now: remove its " + (pending ? "pending" : "cannot") +
                 " entry (\"" + x.reason + "\")\n";
      } else {
        // What it fails with, for whoever mends it.
        excepted += "\n  " + Name(x.at) + (pending ? ", pending: " : ", for good: ") + x.reason + "\n" + failed->second;
        o.failed.erase(failed);
      }
    }
  }
  for (const auto& [at, how] : o.failed) wrong += type + " fails at the " + Name(at) + ":\n" + how + "\n";
  EXPECT_TRUE(wrong.empty()) << wrong;
  if (wrong.empty() && !excepted.empty()) GTEST_SKIP() << type << " fails where its entries say:" << excepted;
}

// The types in an order that gives each of gtest's shards the types of few products: shards take
// every n-th case, and each product set's plug-in is built once per process, so the types of one
// product go to one shard as far as they fill it.
std::vector<std::string> SweepOrder() {
  std::vector<std::string> names = ServedNames(Kind::kResource);
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return TheOwners().at({Kind::kResource, a}).package < TheOwners().at({Kind::kResource, b}).package;
  });
  const char* total = std::getenv("GTEST_TOTAL_SHARDS");
  const size_t shards = total ? std::max(1L, std::strtol(total, nullptr, 10)) : 1;
  if (shards <= 1) return names;
  // Shard s takes the s-th run of the sorted names; the longer runs come first, so that the
  // position j of every name is one of its shard's (j % shards).
  const size_t base = names.size() / shards, longer = names.size() % shards;
  std::vector<std::vector<std::string>> runs(shards);
  size_t next = 0;
  for (size_t s = 0; s < shards; ++s) {
    const size_t n = base + (s < longer ? 1 : 0);
    runs[s].assign(names.begin() + next, names.begin() + next + n);
    next += n;
  }
  std::vector<std::string> out;
  for (size_t i = 0; i <= base; ++i) {
    for (size_t s = 0; s < shards; ++s) {
      if (i < runs[s].size()) out.push_back(runs[s][i]);
    }
  }
  return out;
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

INSTANTIATE_TEST_SUITE_P(Resources, ResourceSweep, ::testing::ValuesIn(SweepOrder()), TestName);

}  // namespace
}  // namespace tivrak::docsgen
