/*
 * Produces replacement values for arguments: a changed copy of a value that exists, or a new one
 * built from the argument's shape. Derived and DerivedAround start from an existing value, the
 * latter handling texts that hold references. Made descends through MadeShape, MadeObject and
 * MadePrimitive, preferring a given value, then one changed from the stored value, then one built
 * from the type's facts and the argument's name. A needed part that cannot be made empties the
 * whole result, so callers get a complete value or none.
 */
#include "docsgen/lifecycle/values.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <set>
#include <vector>

#include "base/text.h"
#include "docsgen/lifecycle/document_in.h"
#include "docsgen/text.h"
#include "testing/tfdriver/config.h"

namespace tivrak::docsgen::lifecycle {

namespace value = tfplugin::value;

namespace {

// A text with its last run of digits one higher ("ctr_1-AB" is "ctr_2-AB", "1h" is "2h"); none
// without digits.
std::optional<std::string> NextNumbered(const std::string& s) {
  // The carry moves left within the last run of digits: "a99" passes through "a90" and "a00" to
  // "a100", with the 1 inserted after the "a". A text of nines alone, such as "99", runs the loop
  // out and gets its 1 in front.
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
// number one higher, else its first text in the same shape (none that stands for a reference);
// none when it holds none of them.
std::optional<Json> OtherDocument(const Json& doc) {
  // Only the first member of each type is tried: in {"name": "x", "on": true} the boolean flips
  // and the text stays. Where Derived has nothing for that member, as for an empty text, the
  // search goes on to the next type, not to the next member.
  for (const auto want :
       {Json::value_t::boolean, Json::value_t::number_integer, Json::value_t::number_unsigned,
        Json::value_t::number_float, Json::value_t::string}) {
    std::optional<Json::json_pointer> at;
    std::function<void(const Json&, const Json::json_pointer&)> find = [&](const Json& j,
                                                                           const Json::json_pointer& p) {
      if (at) return;
      if (j.type() == want && !StandsForReference(j)) {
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
    // An empty pointer means the document itself matched, so a bare scalar is passed over and only
    // something inside an object or array changes.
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
    // Parsing without exceptions turns a text that merely looks like JSON, such as "[draft", into
    // a discarded value and so into no result.
    const Json doc = Json::parse(s, nullptr, false);
    if (doc.is_discarded()) return std::nullopt;
    const std::optional<Json> other = OtherDocument(doc);
    return other ? std::optional(other->dump()) : std::nullopt;
  }
  if (auto n = NextNumbered(s)) return n;
  // A URL's scheme stays as it is: its host changes.
  if (const size_t scheme = s.find("://"); scheme != std::string::npos && scheme + 3 < s.size()) {
    if (auto rest = OtherText(s.substr(scheme + 3))) return s.substr(0, scheme + 3) + *rest;
    return std::nullopt;
  }
  // A wildcard's "*." stays as it is.
  if (s.starts_with("*.") && s.size() > 2) {
    if (auto rest = OtherText(s.substr(2))) return "*." + *rest;
    return std::nullopt;
  }
  // A platform prefix ("prd_") stays as it is.
  const size_t end = s.find_first_of(" @.-_/:", HasPlatformPrefix(s) ? 4 : 0);
  // Starting past the prefix turns "prd_shop" into "prd_shop2" rather than "prd2_shop".
  return end == std::string::npos ? s + "2" : s.substr(0, end) + "2" + s.substr(end);
}

// The bounds a limit's sentence gives a number ("From 1 to 100.", "At most 10."), if any.
std::optional<int64_t> UpperBound(const AttrFacts* f) {
  if (!f) return std::nullopt;
  // The first limit with a digit right after a lead decides: "From 1 to 100." gives 100, while "At
  // most one." is passed over.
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
  // Case is ignored against `current` only, so "tcp" with "TCP" and "UDP" allowed gives "UDP";
  // `taken` is matched exactly.
  for (const std::string& a : allowed) {
    if (ToLowerASCII(a) != ToLowerASCII(current) && !taken.count(a)) return a;
  }
  return std::nullopt;
}

}  // namespace

std::optional<Json> Derived(const Json& v, const AttrFacts* f) {
  // True only where the list restricts the value itself; a list that restricts elements is used in
  // the array branch below.
  const bool allowed = f && !f->allowed.empty() && !f->allowed_elements;
  if (v.is_boolean()) return Json(!v.get<bool>());
  if (v.is_number_integer()) {
    const int64_t n = v.get<int64_t>();
    if (allowed) {
      // Allowed values are texts, so the number is compared as text and the choice converted back:
      // with "80" and "443" allowed, 80 becomes 443.
      if (auto other = OtherAllowed(f->allowed, std::to_string(n)))
        return Json(std::strtoll(other->c_str(), nullptr, 10));
      return std::nullopt;
    }
    const std::optional<int64_t> most = UpperBound(f);
    // At the upper bound the step goes down instead: under "From 1 to 100.", 5 becomes 6 but 100
    // becomes 99.
    return Json(most && n + 1 > *most ? n - 1 : n + 1);
  }
  // Integers have returned by now, so this takes floating-point numbers only.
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
  // A map of texts or numbers: its last entry's value changed.
  if (v.is_object() && !v.empty() && (v.back().is_string() || v.back().is_number())) {
    // Keys and earlier entries stay: {"a": 1, "b": "x"} becomes {"a": 1, "b": "x2"}.
    auto other = Derived(v.back(), nullptr);
    if (!other) return std::nullopt;
    Json out = v;
    out.back() = *other;
    return out;
  }
  if (v.is_array() && !v.empty() && (v.back().is_string() || v.back().is_number())) {
    Json out = v;
    if (f && !f->allowed.empty() && f->allowed_elements) {
      std::set<std::string> taken;
      // Every present element counts as taken, so the replacement repeats none: ["A", "B"] with A,
      // B and C allowed becomes ["A", "C"]. When all are in use there is no result.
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

std::optional<Json> DerivedAround(const Json& v, const AttrFacts* f) {
  if (!v.is_string()) return std::nullopt;
  const std::string& text = v.get_ref<const std::string&>();
  size_t references = 0;
  const std::string bare = WithoutReferences(text, &references);
  // Without references the value is plain, and the facts apply; the paths below do not consult
  // them.
  if (references == 0) return Derived(v, f);
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first != std::string::npos && (text[first] == '{' || text[first] == '[')) {
    // A document is changed as parsed JSON, where OtherDocument can skip members that stand for
    // references; appending to its text would break its syntax.
    const std::optional<Json> doc = DocumentIn(v);
    if (!doc) return std::nullopt;
    const std::optional<Json> other = OtherDocument(*doc);
    if (!other) return std::nullopt;
    return HoldingDocument(v, *other, 2);
  }
  // A text around references: its literal words changed, when it has any.
  if (bare.find_first_not_of(" -_:/.,") == std::string::npos) return std::nullopt;
  // Appending leaves the references as written: "${tivrak_x.a.id}-web" becomes
  // "${tivrak_x.a.id}-web2". When only separators surround them, the check above has already
  // returned none.
  return Json(text + "2");
}

namespace {

// The bounds a limit's sentence gives a number ("From 1 to 100.", "At least 30."), if any.
std::optional<int64_t> LowerBound(const AttrFacts* f) {
  if (!f) return std::nullopt;
  // Here the lead must open the sentence, so "From 1 to 100." gives 1 and "At most 10." gives
  // nothing.
  for (const std::string& l : f->limits) {
    for (const std::string_view lead : {"From ", "At least "}) {
      if (!l.starts_with(lead)) continue;
      const char* digits = l.c_str() + lead.size();
      if (!std::isdigit(static_cast<unsigned char>(*digits))) continue;
      return std::strtoll(digits, nullptr, 10);
    }
  }
  return std::nullopt;
}

bool Empty(const Json& v) {
  // False and 0 are values, not empty, so they can still be derived from.
  return v.is_null() || ((v.is_array() || v.is_object() || v.is_string()) && v.empty());
}

// A primitive of `type` for an argument named `name`: another allowed value, else one derived from
// the platform's, else one of the kind alone (`guessed`).
std::optional<Json> MadePrimitive(const value::Type& type, const std::string& name, const AttrFacts* f,
                                  const Json& stored, bool* guessed) {
  const bool allowed = f && !f->allowed.empty();
  if (!Empty(stored) && !stored.is_array() && !stored.is_object()) {
    // Facts whose list restricts elements are withheld here, since Derived would not apply that
    // list to a single primitive.
    if (auto other = Derived(stored, f && !f->allowed_elements ? f : nullptr)) return other;
  }
  if (allowed) {
    // With nothing stored, `current` is "" and the first non-empty allowed value is taken.
    const std::string current = stored.is_string() ? stored.get<std::string>()
                                : Empty(stored)    ? ""
                                                   : stored.dump();
    const std::optional<std::string> other = OtherAllowed(f->allowed, current);
    if (!other) return std::nullopt;
    if (type.kind() == value::TypeKind::kNumber) return Json(std::strtoll(other->c_str(), nullptr, 10));
    if (type.kind() == value::TypeKind::kBool) return Json(*other == "true");
    return Json(*other);
  }
  switch (type.kind()) {
    case value::TypeKind::kBool:
      return Json(stored.is_boolean() ? !stored.get<bool>() : true);
    case value::TypeKind::kNumber: {
      *guessed = true;
      const std::optional<int64_t> least = LowerBound(f), most = UpperBound(f);
      // One above the lower bound, cut back to the upper: "From 1 to 100." gives 2, "From 5 to 5."
      // gives 5, and no bounds give 1.
      int64_t n = least ? *least + 1 : 1;
      if (most && n > *most) n = *most;
      return Json(n);
    }
    case value::TypeKind::kString: {
      *guessed = true;
      // The words of the name say what form the text likely takes.
      std::set<std::string> words;
      // Splitting at underscores makes the tests below match whole words: "contact_email" holds
      // "email", but "description" does not hold "ip".
      for (size_t i = 0; i <= name.size();) {
        const size_t end = std::min(name.find('_', i), name.size());
        words.insert(name.substr(i, end - i));
        i = end + 1;
      }
      const auto has = [&](std::initializer_list<const char*> any) {
        return std::any_of(any.begin(), any.end(), [&](const char* w) { return words.count(w) > 0; });
      };
      const auto says_json = [](const std::string& text) { return text.find("JSON") != std::string::npos; };
      // Facts that mention JSON outrank the name, so such an argument gets an empty object even if
      // its name holds "url".
      if (f && (says_json(f->accepts) || std::any_of(f->limits.begin(), f->limits.end(), says_json))) {
        return Json("{}");
      }
      if (name == "subject") return Json("/CN=www.example.com/");  // a certificate's, `/`-separated
      // The first match wins, so the order matters: "webhook_domain" gets the URL, as "webhook" is
      // asked for before "domain".
      if (has({"email", "emails"})) return Json("ops@example.com");
      if (has({"phone"})) return Json("(617) 555-0100");
      if (has({"url", "endpoint", "webhook"})) return Json("https://www.example.com/hook");
      if (has({"host", "hostname", "domain"})) return Json("www.example.com");
      if (has({"cidr"})) return Json("192.0.2.0/24");
      if (has({"ip", "ips"})) return Json("192.0.2.1");
      if (has({"date", "time"})) return Json("2030-01-01T00:00:00Z");
      if (has({"country"})) return Json("CA");
      return Json("Example");
    }
    default:
      return std::nullopt;
  }
}

// Declared ahead because MadeObject and MadeShape call each other, one level of nesting at a time.
std::optional<Json> MadeShape(const Shape& s, const std::string& name, const std::string& path,
                              const std::string& schema, const TypeInfo& t, const Json& stored,
                              const std::map<std::string, Json>& given, bool* guessed);

// One object of a container's: its required members (and blocks it must have), each made.
std::optional<Json> MadeObject(const Shape& s, const std::string& path, const std::string& schema,
                               const TypeInfo& t, const std::map<std::string, Json>& given, bool* guessed) {
  Json out = Json::object();
  for (const Member& m : s.members) {
    const std::string p = path + "." + m.name, sp = schema + "." + m.name;
    const AttrFacts* f = FactsOf(t, sp);
    // A given value at the member's path or below it also makes the member needed. The "." and "["
    // keep a value for "a.portal" from pulling in "a.port".
    const bool needed = m.shape.required || (f && (f->required || f->required_to_create)) || given.count(p) ||
                        std::any_of(given.begin(), given.end(), [&](const auto& g) {
                          return g.first.starts_with(p + ".") || g.first.starts_with(p + "[");
                        });
    if (!needed) {
      // Shapes that want every member get an explicit null for one that is not needed; others omit
      // it.
      if (s.every_member) out[m.name] = nullptr;
      continue;
    }
    // Members get a null stored value, so what is stored shapes only the outermost value.
    std::optional<Json> v = MadeShape(m.shape, m.name, p, sp, t, Json(), given, guessed);
    if (!v) return std::nullopt;
    out[m.name] = std::move(*v);
  }
  return out;
}

std::optional<Json> MadeShape(const Shape& s, const std::string& name, const std::string& path,
                              const std::string& schema, const TypeInfo& t, const Json& stored,
                              const std::map<std::string, Json>& given, bool* guessed) {
  // A given value is returned unchanged and unchecked against type or facts, at whatever depth its
  // path is reached.
  if (const auto g = given.find(path); g != given.end()) return g->second;
  const AttrFacts* f = FactsOf(t, schema);
  if (s.form == Shape::Form::kValue) {
    if (schema.starts_with("timeouts.")) return Json("45m");  // the toolkits' one form of a duration
    const value::Type& type = s.type;
    if (type.IsPrimitive()) return MadePrimitive(type, name, f, stored, guessed);
    // Collections of anything but primitives have no made value here; only a given one can serve
    // them.
    if (!type.IsCollection() || !type.Element().IsPrimitive()) return std::nullopt;
    if (stored.is_array() && !stored.empty()) {
      // A stored array is changed in place of being rebuilt, which keeps its other elements; if
      // that fails, a one-element collection is made below.
      if (auto other = Derived(stored, f)) return other;
    }
    // A list that restricts the whole value says nothing about one element, so it is withheld.
    const AttrFacts* each = f && f->allowed_elements ? f : nullptr;
    std::optional<Json> element = MadePrimitive(type.Element(), name, each, Json(), guessed);
    if (!element) return std::nullopt;
    if (type.kind() == value::TypeKind::kMap) return Json{{kMadeKey, *element}};
    return Json::array({*element});
  }
  // The path follows the container to be built, so `given` can reach inside it: a list at "rules"
  // looks up "rules[0].port". The schema path takes no index or key.
  const std::string element_path = s.form == Shape::Form::kObject ? path
                                   : s.form == Shape::Form::kMap  ? path + "." + kMadeKey
                                                                  : path + "[0]";
  std::optional<Json> one = MadeObject(s, element_path, schema, t, given, guessed);
  if (!one) return std::nullopt;
  switch (s.form) {
    case Shape::Form::kObject:
      return one;
    case Shape::Form::kObjects:
      return Json::array({*one});
    case Shape::Form::kMap:
      return Json{{kMadeKey, *one}};
    default:
      // The remaining form wraps its one object in a list under the blocks marker, which sets it
      // apart from the plain array of kObjects.
      return Json{{std::string(tfdriver::kBlocksMarker), Json::array({*one})}};
  }
}

}  // namespace

std::optional<Json> Made(const Argument& a, const TypeInfo& t, const Json& stored,
                         const std::map<std::string, Json>& given, bool* guessed) {
  bool ignored = false;
  // Without a dot, rfind returns npos and adding 1 wraps to 0, so the whole schema path is the
  // name.
  const std::string name = a.schema.substr(a.schema.rfind('.') + 1);
  // The helpers write through `guessed` unconditionally, so a null is swapped for a local. They
  // only ever set it to true; the caller must start it at false.
  return MadeShape(a.shape, name, a.path, a.schema, t, stored, given, guessed ? guessed : &ignored);
}

}  // namespace tivrak::docsgen::lifecycle
