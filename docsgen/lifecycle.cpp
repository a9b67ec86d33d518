#include "docsgen/lifecycle.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>

#include "provider/core/common/gone/gone.h"
#include "testing/tfdriver/config.h"

namespace tivrak::docsgen::lifecycle {

namespace fs = std::filesystem;

std::string Failed(const tfdriver::RunResult& r) { return r.ok() ? "" : r.Report(); }

std::string NothingLeft(const tfdriver::RunResult& r, const tfdriver::Driver& d) {
  if (!r.ok()) return r.Report();
  const std::vector<std::string> left = d.StateAddresses();
  return left.empty() ? "" : "left in state:\n" + Lines(left) + r.Report();
}

std::string NotEmpty(const tfdriver::RunResult& r, std::string_view what) {
  return r.Empty() ? "" : std::string(what) + ":\n" + r.Report();
}

bool NeverSent(const TypeInfo& t, const std::string& path) {
  const auto within = [&](const std::string& p) { return path == p || path.starts_with(p + "."); };
  return within("timeouts") || std::any_of(t.never_sent.begin(), t.never_sent.end(), within);
}

// The plan after an import: no change but the update of what the type declares an import stores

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

namespace {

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

}  // namespace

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

Result<Walked> LoadForWalk(const std::string& type) {
  Walked w;
  w.type = Served(Kind::kResource, type);
  if (!w.type) return Error::New(type + " is not served");
  if (!HasFake(w.type->package)) return Error::New(w.type->package + " has no fake in main/product_fakes.cpp");
  w.example = {Kind::kResource, type, Root() / "examples" / "resources" / type};
  if (!fs::exists(w.example.dir)) return Error::New(type + " has no example (" + w.example.dir.string() + ")");
  TIVRAK_ASSIGN_OR_RETURN(w.loaded, LoadExample(w.example, *w.type, InputFor));
  std::string problem;
  w.given = SecondConfiguration(type, &problem);
  if (!problem.empty()) return Error::New(problem);
  return w;
}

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


size_t WritesSince(const fakeplatform::FakePlatform& fp, size_t since) {
  const std::vector<fakeplatform::RecordedRequest> all = fp.Requests();
  return std::count_if(all.begin() + std::min(since, all.size()), all.end(),
                       [](const fakeplatform::RecordedRequest& r) { return !r.read; });
}

std::string DestroyedAsDeclared(const tfplugin::value::Destroys& declared,
                                const std::vector<fakeplatform::RecordedRequest>& sent) {
  using Kind = tfplugin::value::Destroys::Kind;
  std::vector<std::string> writes;
  bool deleted = false;
  for (const fakeplatform::RecordedRequest& r : sent) {
    if (r.read) continue;
    writes.push_back(r.method + " " + r.path);
    deleted = deleted || r.method == "DELETE";
  }
  const std::string wrote = writes.empty() ? std::string(" nothing") : ":\n" + Lines(writes);
  switch (declared.kind) {
    case Kind::kUnsaid:
      return "the type does not declare what its destroy does (tfplugin/value/destroys.h); it wrote" + wrote;
    case Kind::kOnlyForgets:
      return writes.empty() ? "" : "it declares its destroy only forgets, and the destroy wrote" + wrote;
    case Kind::kDeletes:
      if (declared.by_request) {
        return !writes.empty() ? "" : "it declares its destroy deletes by a request, and the destroy wrote nothing";
      }
      return deleted ? "" : "it declares its destroy deletes, and the destroy sent no DELETE; it wrote" + wrote;
    case Kind::kDeactivates:
      return !writes.empty() ? "" : "it declares its destroy deactivates, and the destroy wrote nothing";
    case Kind::kWritesDefaults:
      return !writes.empty() ? "" : "it declares its destroy writes defaults, and the destroy wrote nothing";
  }
  return "";
}

std::string DestroyOwnFirst(tfdriver::Driver& d, const fakeplatform::FakePlatform& fp, const std::string& cfg,
                            const TypeInfo& t) {
  // Data sources stay in both: they write nothing.
  tfdriver::State own = d.state(), others = d.state();
  bool any_other = false;
  for (const auto& [address, o] : d.state().objects()) {
    if (o.IsData()) continue;
    const bool mine = o.type == t.name;
    any_other = any_other || !mine;
    (mine ? others : own).Remove(address);
  }
  // Without the others in the state, a refresh would plan them anew and the type's own plan
  // against their unknown IDs, and the others are the type's parents, which their own sweeps
  // destroy with a refresh: each part goes as the state holds it, as a destroy without a refresh
  // plans it, the state being fresh from the walks before.
  const tfdriver::PlanOptions unread{.replace = {}, .refresh = false};
  if (any_other) d.state() = own;
  const size_t since = fp.RequestCount();
  const tfdriver::RunResult destroyed = any_other ? d.Destroy(cfg, unread) : d.Destroy(cfg);
  if (std::string h = NothingLeft(destroyed, d); !h.empty()) return h;
  const std::vector<fakeplatform::RecordedRequest> all = fp.Requests();
  const std::string judged =
      DestroyedAsDeclared(t.destroys, {all.begin() + std::min(since, all.size()), all.end()});
  if (!any_other) return judged;
  d.state() = others;
  if (std::string h = NothingLeft(d.Destroy(cfg, unread), d); !h.empty()) return "the destroy of the others:\n" + h;
  return judged;
}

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


namespace {

// The separators of an import ID's parts.
constexpr std::string_view kPartSeparators = ":,#";

// The names GoneNamed judges under: the object named by less than its import ID's leading parts
// (or not at all), or by those parts only.
constexpr std::string_view kGoneNamed = "gone warning's name";
constexpr std::string_view kGoneNamedInFull = "gone warning's name in full";

// Types whose gone warning names less than the whole import ID, for good.
const Exceptions& GoneNameTable() {
  static const Exceptions table{
      // The keystore's own flows hold the drop; Terraform shows the warning at the resource's address.
      {"tivrak_mtlskeystore_client_certificate_third_party",
       {std::string(kGoneNamed), "its gone warning is the keystore's fixed text (\"Resource Removal\"), which names "
                                 "no object"}},
      {"tivrak_mtlskeystore_client_certificate_tivrak",
       {std::string(kGoneNamed), "its gone warning is the keystore's fixed text (\"Resource Removal\"), which names "
                                 "no object"}},
      {"tivrak_mtlskeystore_client_certificate_upload",
       {std::string(kGoneNamed), "its gone warning is the keystore's fixed text (\"Resource Removal\"), which names "
                                 "no object"}},
  };
  return table;
}

// An ID's part without its platform prefix ("ctr_1-AB" is "1-AB"): three small letters and "_".
std::string Bare(const std::string& part) {
  const bool prefixed = part.size() > 4 && part[3] == '_' && std::islower(static_cast<unsigned char>(part[0])) &&
                        std::islower(static_cast<unsigned char>(part[1])) &&
                        std::islower(static_cast<unsigned char>(part[2]));
  return prefixed ? part.substr(4) : part;
}

}  // namespace

std::string Leading(const std::string& id, size_t parts) {
  size_t end = 0;
  for (size_t n = 0, from = 0; n < parts; ++n, from = end + 1) {
    end = id.find_first_of(kPartSeparators, from);
    if (end == std::string::npos) return id;
  }
  return id.substr(0, end);
}

size_t RequiredParts(const std::string& form) {
  size_t parts = 0;
  bool in_part = false;
  for (char c : form.substr(0, form.find('['))) {
    const bool word = std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    parts += word && !in_part;
    in_part = word;
  }
  return parts;
}

std::vector<std::string> Spellings(const std::string& id) {
  std::vector<std::string> out{""};
  std::string part;
  const auto add = [&](std::string_view separator) {
    std::vector<std::string> next;
    for (const std::string& head : out) {
      next.push_back(head + part + std::string(separator));
      if (Bare(part) != part) next.push_back(head + Bare(part) + std::string(separator));
    }
    out = std::move(next);
    part.clear();
  };
  for (char c : id) {
    if (kPartSeparators.find(c) == std::string_view::npos) {
      part += c;
    } else {
      add(std::string_view(&c, 1));
    }
  }
  add("");
  return out;
}

bool HoldsWhole(std::string_view text, const std::string& id) {
  const auto joins = [](char c, bool after) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::string_view("#:,_-/").find(c) != std::string_view::npos ||
           (!after && c == '.');
  };
  for (size_t at = text.find(id); at != std::string_view::npos; at = text.find(id, at + 1)) {
    const size_t end = at + id.size();
    if ((at == 0 || !joins(text[at - 1], false)) && (end == text.size() || !joins(text[end], true))) return true;
  }
  return false;
}

bool SaysGone(const tfdriver::Problem& w) {
  static const std::string words = [] {
    std::string s = provider::common::gone::Warning("", "").first;
    return s.substr(s.find_first_not_of(' '));
  }();
  const auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  return lower(w.summary).find(words) != std::string::npos || lower(w.detail).find(words) != std::string::npos;
}

std::map<std::string, std::string> GoneNames(const TypeInfo& t, const tfdriver::Driver& d,
                                             const std::vector<std::string>& addresses) {
  std::map<std::string, std::string> names;
  for (const std::string& a : addresses) {
    std::string& name = names[a];
    const std::optional<tfplugin::value::Value> v = d.StateValue(a);
    if (!v) continue;
    if (t.importable) {
      name = t.import_id.Of(*v).value_or("");
    } else if (v->type().AttributeType("id") && v->GetAttr("id").type().kind() == tfplugin::value::TypeKind::kString &&
               !v->GetAttr("id").IsNullOrUnknown()) {
      name = v->GetAttr("id").AsString();
    }
  }
  return names;
}

std::string GoneNamed(const TypeInfo& t, const std::vector<tfdriver::Problem>& warnings,
                      const std::map<std::string, std::string>& names) {
  std::map<std::string, std::string> failed;
  for (const auto& [address, name] : names) {
    const auto named_as = [&](const std::string& n) {
      const std::vector<std::string> spellings = Spellings(n);
      return std::any_of(warnings.begin(), warnings.end(), [&](const tfdriver::Problem& w) {
        return w.address == address && SaysGone(w) && std::any_of(spellings.begin(), spellings.end(), [&](const std::string& s) {
                 return HoldsWhole(w.summary, s) || HoldsWhole(w.detail, s);
               });
      });
    };
    if (name.empty()) {
      failed[std::string(kGoneNamed)] += address + ": no name (" + t.import_id.Form() + ") is formed from its state\n";
      continue;
    }
    if (named_as(name)) continue;
    const std::string leading = t.importable ? Leading(name, RequiredParts(t.import_id.Form())) : name;
    if (leading != name && named_as(leading)) {
      failed[std::string(kGoneNamedInFull)] += address + ": its gone warning names it " + leading + ", not " + name + "\n";
    } else {
      failed[std::string(kGoneNamed)] +=
          address + ": no gone warning (\"... not found\") at its address names it:\n" + Lines(Spellings(name));
    }
  }
  return Judge(t.name, std::move(failed), GoneNameTable(), {}).wrong;
}

Judged Judge(const std::string& type, std::map<std::string, std::string> failed, const Exceptions& cannot,
             const Exceptions& pending) {
  Judged out;
  for (const Exceptions* table : {&cannot, &pending}) {
    const bool is_pending = table == &pending;
    for (auto [it, end] = table->equal_range(type); it != end; ++it) {
      const Exception& x = it->second;
      const auto found = failed.find(x.at);
      if (found == failed.end()) {
        out.wrong += type + " passes the " + x.at + " now: remove its " + (is_pending ? "pending" : "cannot") +
                     " entry (\"" + x.reason + "\")\n";
      } else {
        out.excepted += "\n  " + x.at + (is_pending ? ", pending: " : ", for good: ") + x.reason + "\n" + found->second;
        failed.erase(found);
      }
    }
  }
  for (const auto& [at, how] : failed) out.wrong += type + " fails at the " + at + ":\n" + how + "\n";
  return out;
}

std::vector<std::string> ShardedByProduct() {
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

}  // namespace tivrak::docsgen::lifecycle
