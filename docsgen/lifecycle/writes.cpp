#include "docsgen/lifecycle/writes.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include "base/text.h"
#include "docsgen/lifecycle/document_in.h"
#include "docsgen/text.h"

namespace tivrak::docsgen::lifecycle {

namespace {

// The first text, number or bool at any depth of `v`, with the key it is under.
std::optional<Needle> FirstLeaf(const Json& v, const std::string& name) {
  if (v.is_object()) {
    for (auto it = v.begin(); it != v.end(); ++it) {
      const bool marker = it.key().starts_with("$");
      if (auto leaf = FirstLeaf(it.value(), marker ? name : it.key())) return leaf;
    }
    return std::nullopt;
  }
  if (v.is_array()) {
    for (const Json& e : v) {
      if (auto leaf = FirstLeaf(e, name)) return leaf;
    }
    return std::nullopt;
  }
  if (v.is_null()) return std::nullopt;
  if (v.is_string()) {
    if (const std::optional<Json> doc = DocumentIn(v)) return FirstLeaf(*doc, name);
  }
  if (StandsForReference(v)) return std::nullopt;  // a reference's value is its object's
  return Needle{v, name};
}

std::optional<Needle> Differs(const Json& before, const Json& changed, const std::string& name) {
  if (before == changed) return std::nullopt;
  if (before.is_string() && changed.is_string()) {
    const std::optional<Json> b = DocumentIn(before), c = DocumentIn(changed);
    if (b && c) return Differs(*b, *c, name);
  }
  if (before.is_object() && changed.is_object()) {
    for (auto it = changed.begin(); it != changed.end(); ++it) {
      const std::string key = it.key().starts_with("$") ? name : it.key();
      if (!before.contains(it.key())) {
        if (auto leaf = FirstLeaf(it.value(), key)) return leaf;
        continue;
      }
      if (auto d = Differs(before.at(it.key()), it.value(), key)) return d;
    }
    return std::nullopt;
  }
  if (before.is_array() && changed.is_array()) {
    for (size_t i = 0; i < changed.size(); ++i) {
      if (i >= before.size()) {
        if (auto leaf = FirstLeaf(changed[i], name)) return leaf;
        continue;
      }
      if (auto d = Differs(before[i], changed[i], name)) return d;
    }
    return std::nullopt;
  }
  std::optional<Needle> leaf = FirstLeaf(changed, name);
  if (leaf && before.is_string() && changed.is_string()) leaf->was = before;
  return leaf;
}

// A name with only its letters and digits, in lower case: `enable_mfa`, `enableMfa` are one.
std::string Spelled(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (std::isalnum(static_cast<unsigned char>(c))) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// A switch's word without the syllable that turns it off or on: "disable" and "enable" are
// "able", "unlock" and "lock" are "lock", "deactivate" and "activate" are "activate".
std::string Stem(const std::string& spelled) {
  for (const char* lead : {"dis", "de", "un", "en"}) {
    const std::string l(lead);
    if (spelled.starts_with(l) && spelled.size() >= l.size() + 4) return spelled.substr(l.size());
  }
  return spelled;
}

// The word of `now` that differs from `was` (words parted by " .-_/:@,"), where both are texts of
// as many words and it is long enough to tell; none otherwise.
std::optional<std::string> ChangedWord(const Json& was, const std::string& now) {
  if (!was.is_string()) return std::nullopt;
  const auto words = [](const std::string& s) {
    std::vector<std::string> out(1);
    for (char c : s) {
      if (std::string_view(" .-_/:@,").find(c) != std::string_view::npos) {
        out.emplace_back();
      } else {
        out.back() += c;
      }
    }
    return out;
  };
  const std::vector<std::string> a = words(ToLowerASCII(was.get<std::string>())), b = words(now);
  if (a.size() != b.size() || b.size() < 2) return std::nullopt;
  for (size_t i = 0; i < b.size(); ++i) {
    if (a[i] != b[i]) return b[i].size() >= 4 ? std::optional(b[i]) : std::nullopt;
  }
  return std::nullopt;
}

// A time as RFC 3339 writes it ("2030-01-01T00:00:00Z", "2030-01-01T00:00:00.000+00:00"), as
// seconds and milliseconds in UTC; none for another text.
using Instant = std::pair<int64_t, int>;
std::optional<Instant> InstantOf(const std::string& s) {
  int y, mo, d, h, mi, sec;
  char sep;
  if (s.size() < 20 || std::sscanf(s.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d", &y, &mo, &d, &sep, &h, &mi, &sec) != 7 ||
      (sep != 'T' && sep != 't')) {
    return std::nullopt;
  }
  size_t at = 19;
  int millis = 0;
  if (at < s.size() && s[at] == '.') {
    int digits = 0;
    for (++at; at < s.size() && std::isdigit(static_cast<unsigned char>(s[at])); ++at, ++digits) {
      if (digits < 3) millis = millis * 10 + (s[at] - '0');
    }
    for (; digits < 3; ++digits) millis *= 10;
  }
  int offset = 0;
  if (at < s.size() && (s[at] == 'Z' || s[at] == 'z')) {
    ++at;
  } else if (at + 6 <= s.size() && (s[at] == '+' || s[at] == '-')) {
    const int oh = std::atoi(s.substr(at + 1, 2).c_str()), om = std::atoi(s.substr(at + 4, 2).c_str());
    offset = (s[at] == '-' ? -1 : 1) * (oh * 60 + om) * 60;
    at += 6;
  } else {
    return std::nullopt;
  }
  if (at != s.size()) return std::nullopt;
  // Days since 1970-01-01 of the civil date (Howard Hinnant's days_from_civil).
  const int yy = y - (mo <= 2);
  const int era = (yy >= 0 ? yy : yy - 399) / 400;
  const int yoe = yy - era * 400;
  const int doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t days = int64_t{era} * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
  return Instant{days * 86400 + h * 3600 + mi * 60 + sec - offset, millis};
}

// What a write holds to look in: its texts (path, query values, body's texts and its whole text),
// its numbers and its bools with the names they are under.
struct Held {
  std::vector<std::string> texts;
  std::vector<Json> numbers;
  std::vector<std::pair<std::string, bool>> bools;
  // What stands whole for one value: the body's texts, the path's segments, the query's values.
  std::vector<std::string> words;
};

void HeldIn(const Json& v, const std::string& key, Held& out) {
  if (v.is_object()) {
    for (auto it = v.begin(); it != v.end(); ++it) {
      out.texts.push_back(it.key());
      HeldIn(it.value(), it.key(), out);
    }
  } else if (v.is_array()) {
    for (const Json& e : v) HeldIn(e, key, out);
  } else if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    out.texts.push_back(s);
    out.words.push_back(s);
    if (s == "true" || s == "false") out.bools.emplace_back(key, s == "true");
    // A document sent as a text within the body.
    const Json doc = Json::parse(s, nullptr, false);
    if (!doc.is_discarded() && doc.is_structured()) HeldIn(doc, key, out);
  } else if (v.is_boolean()) {
    out.bools.emplace_back(key, v.get<bool>());
  } else if (v.is_number()) {
    out.numbers.push_back(v);
  }
}

Held HeldBy(const std::vector<fakeplatform::RecordedRequest>& writes) {
  Held out;
  for (const fakeplatform::RecordedRequest& r : writes) {
    out.texts.push_back(r.path);
    out.texts.push_back(r.body);
    for (size_t i = 0; i <= r.path.size();) {
      const size_t end = std::min(r.path.find('/', i), r.path.size());
      out.words.push_back(r.path.substr(i, end - i));
      i = end + 1;
    }
    for (const auto& [name, v] : r.headers) {
      if (ToLowerASCII(name) != "authorization") out.texts.push_back(v);
    }
    for (const auto& [key, v] : r.QueryValues()) {
      out.texts.push_back(v);
      out.words.push_back(v);
      if (v == "true" || v == "false") out.bools.emplace_back(key, v == "true");
    }
    const Json body = Json::parse(r.body, nullptr, false);
    if (!body.is_discarded()) HeldIn(body, "", out);
  }
  return out;
}

// Each member of `v` at any depth (within a document held as a text too) whose key is spelled as
// `name`, with its value (a text, number, bool or null) and its depth.
struct NamedMember {
  std::string key;
  Json value;
  size_t depth;
};
void NamedIn(const Json& v, const std::string& name, size_t depth, std::vector<NamedMember>& out) {
  if (v.is_string()) {
    const Json doc = Json::parse(v.get_ref<const std::string&>(), nullptr, false);
    if (!doc.is_discarded() && doc.is_structured()) NamedIn(doc, name, depth, out);
    return;
  }
  if (!v.is_structured()) return;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (v.is_object() && !it.value().is_structured() && Spelled(it.key()) == name) {
      out.push_back({it.key(), it.value(), depth});
    } else {
      NamedIn(it.value(), name, depth + 1, out);
    }
  }
}

// The members of `writes` named as `name`, the shallowest of each write's body, with its query's.
std::vector<NamedMember> NamedBy(const std::vector<fakeplatform::RecordedRequest>& writes,
                                 const std::string& name) {
  const std::string spelled = Spelled(name);
  std::vector<NamedMember> out;
  for (const fakeplatform::RecordedRequest& r : writes) {
    std::vector<NamedMember> in;
    const Json body = Json::parse(r.body, nullptr, false);
    if (!body.is_discarded()) NamedIn(body, spelled, 0, in);
    if (!in.empty()) {
      const size_t top = std::min_element(in.begin(), in.end(), [](const auto& a, const auto& b) {
                           return a.depth < b.depth;
                         })->depth;
      for (NamedMember& m : in) {
        if (m.depth == top) out.push_back(std::move(m));
      }
    }
    for (const auto& [key, v] : r.QueryValues()) {
      if (Spelled(key) == spelled) out.push_back({key, v, 0});
    }
  }
  return out;
}

}  // namespace

std::vector<Json> SentUnder(const std::vector<fakeplatform::RecordedRequest>& writes,
                            const std::string& name) {
  std::vector<Json> out;
  for (NamedMember& m : NamedBy(writes, name)) out.push_back(std::move(m.value));
  return out;
}

std::optional<Json> SentOtherwise(const std::vector<fakeplatform::RecordedRequest>& writes,
                                  const std::string& name, const Json& held, const std::vector<Json>& forms) {
  if (held.is_structured() || held.is_null()) return std::nullopt;
  for (const NamedMember& m : NamedBy(writes, name)) {
    if (std::find(forms.begin(), forms.end(), m.value) != forms.end()) continue;
    // Each alone, as Carries reads a write that sends only it.
    fakeplatform::RecordedRequest only;
    only.method = "PUT";
    only.body = Json{{m.key, m.value}}.dump();
    if (m.value.is_null() || !Carries({only}, ChangedPart(Json(), held, name))) return m.value;
  }
  return std::nullopt;
}

bool NamedAs(const std::string& key, const std::string& name) {
  const std::string k = Spelled(key), n = Spelled(name);
  if (!k.empty() && Stem(k) == Stem(n)) return true;
  if (k.empty() || n.empty()) return false;
  if (k == n) return true;
  const std::string& shorter = k.size() < n.size() ? k : n;
  const std::string& longer = k.size() < n.size() ? n : k;
  return shorter.size() >= 4 && longer.find(shorter) != std::string::npos;
}

Needle ChangedPart(const Json& before, const Json& changed, const std::string& name) {
  if (auto d = Differs(before, changed, name)) return *d;
  return {changed, name};
}

bool Carries(const std::vector<fakeplatform::RecordedRequest>& writes, const Needle& needle) {
  const Held held = HeldBy(writes);
  const Json& v = needle.value;
  if (v.is_boolean()) {
    // A bool that picks the request it goes by: a write to a path named as it ("/lock").
    const auto named_path = [&](const fakeplatform::RecordedRequest& r) {
      for (size_t i = 0; i < r.path.size();) {
        const size_t end = std::min(r.path.find('/', i), r.path.size());
        const std::string segment = r.path.substr(i, end - i);
        // "deactivate" goes by `active` too: words that share their first five letters.
        const std::string a = Stem(Spelled(segment)), b = Stem(Spelled(needle.name));
        if (NamedAs(segment, needle.name) || (a.size() >= 5 && b.size() >= 5 && a.compare(0, 5, b, 0, 5) == 0)) {
          return true;
        }
        i = end + 1;
      }
      return false;
    };
    if (std::any_of(writes.begin(), writes.end(), named_path)) return true;
    // Where no member is named as the argument, any of the value stands for it.
    const bool named = std::any_of(held.bools.begin(), held.bools.end(),
                                   [&](const auto& b) { return NamedAs(b.first, needle.name); });
    return std::any_of(held.bools.begin(), held.bools.end(), [&](const auto& b) {
      return b.second == v.get<bool>() && (!named || NamedAs(b.first, needle.name));
    });
  }
  if (v.is_number()) {
    // A number stands whole: a number of the body, or a text, a path's segment or a query's value
    // that is its digits, with or without a platform prefix ("cpc_123456").
    if (std::any_of(held.numbers.begin(), held.numbers.end(), [&](const Json& n) { return n == v; })) return true;
    const std::string digits = v.is_number_float() ? v.dump() : std::to_string(v.get<int64_t>());
    return std::any_of(held.words.begin(), held.words.end(), [&](const std::string& w) {
      return w == digits || (HasPlatformPrefix(w) && WithoutPlatformPrefix(w) == digits);
    });
  }
  if (!v.is_string()) return false;
  std::string s = ToLowerASCII(v.get<std::string>());
  if (s.empty()) return true;  // nothing to look for
  if (const std::optional<Instant> at = InstantOf(v.get<std::string>())) {
    return std::any_of(held.texts.begin(), held.texts.end(), [&](const std::string& t) { return InstantOf(t) == at; });
  }
  if (const std::optional<std::string> word = ChangedWord(needle.was, s)) s = *word;
  std::vector<std::string> forms = {s};
  // The networks' short names on the wire.
  if (s == "production") forms.push_back("prod");
  // A platform prefix left out ("grp_12345" as 12345).
  if (HasPlatformPrefix(s)) forms.emplace_back(WithoutPlatformPrefix(s));
  return std::any_of(held.texts.begin(), held.texts.end(), [&](const std::string& t) {
    const std::string lower = ToLowerASCII(t);
    return std::any_of(forms.begin(), forms.end(), [&](const std::string& f) { return lower.find(f) != std::string::npos; });
  });
}

}  // namespace tivrak::docsgen::lifecycle
