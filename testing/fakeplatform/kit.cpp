/*
 * Builds problem replies, adds default members to JSON documents, and cuts request paths and raw
 * queries into decoded values for handlers. Both call operators of Problems go through Typed,
 * which alone assembles the body. The three query lookups share one walk over the raw query, so
 * they agree on splitting and decoding. Nothing here keeps state between calls.
 */
#include "testing/fakeplatform/kit.h"

#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace tivrak::testing::fakeplatform {

Reply Problems::operator()(int status, std::string_view title, std::string_view detail) const {
  return Typed(status, std::to_string(status), title, detail);
}

Reply Problems::operator()(int status, std::string_view title, std::string_view detail,
                           const nlohmann::json& more) const {
  return Typed(status, std::to_string(status), title, detail, more);
}

Reply Problems::Typed(int status, std::string_view type, std::string_view title, std::string_view detail,
                      const nlohmann::json& more) const {
  nlohmann::json body{{"type", form_.type_prefix + std::string(type)}, {"title", title}, {"detail", detail}};
  if (form_.status_member) body["status"] = status;
  if (!form_.instance.empty()) body["instance"] = form_.instance;
  // Merged last, so a member of `more` replaces one of the same name set above; `more` must be a
  // JSON object, since update throws on other kinds.
  body.update(more);
  return Reply(status, body.dump(), {}, form_.content_type);
}

namespace {
// `keyed`: the members whose object maps the writer's own keys to values, which gain the member
// where the map itself does not: a key of its own there would be a new entry, not a default.
template <typename J>
void AddPlatformMember(J& node, const std::set<std::string>& keyed, bool map = false) {
  if (node.is_object()) {
    // Children come first because adding a member while iterating could invalidate the iterator.
    // `!map` keeps a writer's own key that happens to equal a name in `keyed` from being taken for
    // another map.
    for (auto it = node.begin(); it != node.end(); ++it) AddPlatformMember(it.value(), keyed, !map && keyed.contains(it.key()));
    if (!map && !node.contains(kPlatformMember)) node[kPlatformMember] = "default";
  } else if (node.is_array()) {
    // `map` falls back to false here, so objects in a list under a keyed name do gain the member.
    for (J& e : node) AddPlatformMember(e, keyed);
  }
}
}  // namespace

nlohmann::json WithPlatformMembers(const FakePlatform& fp, nlohmann::json doc, const std::set<std::string>& keyed) {
  if (fp.AddsMembers()) AddPlatformMember(doc, keyed);
  return doc;
}

nlohmann::ordered_json WithPlatformMembers(const FakePlatform& fp, nlohmann::ordered_json doc,
                                           const std::set<std::string>& keyed) {
  if (fp.AddsMembers()) AddPlatformMember(doc, keyed);
  return doc;
}

std::vector<std::string> Segments(std::string_view path, std::string_view prefix) {
  if (path.starts_with(prefix)) path.remove_prefix(prefix.size());
  std::vector<std::string> out;
  while (true) {
    const size_t slash = path.find('/');
    // With no slash left, substr takes the whole rest, so even an empty path yields one empty
    // piece and index 0 exists.
    out.emplace_back(path.substr(0, slash));
    if (slash == std::string_view::npos) return out;
    path.remove_prefix(slash + 1);
  }
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%XX" and "+" as a form encodes them; a "%" not followed by two hex digits stays as it is.
std::string Decode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // Both digits must lie inside the text: "%41" gives 4 * 16 + 1 = 65, "A", while a trailing
    // "%4" is copied unchanged.
    if (s[i] == '%' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
      i += 2;
    } else {
      out += s[i] == '+' ? ' ' : s[i];
    }
  }
  return out;
}

// Each key and value of a raw query, decoded, in order.
template <typename F>
void ForEachPair(std::string_view raw_query, F&& take) {
  while (!raw_query.empty()) {
    const size_t amp = raw_query.find('&');
    std::string_view pair = raw_query.substr(0, amp);
    raw_query = amp == std::string_view::npos ? std::string_view() : raw_query.substr(amp + 1);
    if (pair.empty()) continue;
    const size_t eq = pair.find('=');
    // Splitting precedes decoding, so an encoded "%26" or "%3D" stays within its value. Only the
    // first "=" divides: "a=b=c" gives "a" and "b=c".
    take(Decode(pair.substr(0, eq)), eq == std::string_view::npos ? "" : Decode(pair.substr(eq + 1)));
  }
}

}  // namespace

std::map<std::string, std::string> QueryValues(std::string_view raw_query) {
  std::map<std::string, std::string> out;
  // emplace leaves an existing key alone, which is what keeps the first value.
  ForEachPair(raw_query, [&](std::string k, std::string v) { out.emplace(std::move(k), std::move(v)); });
  return out;
}

std::vector<std::string> QueryAll(std::string_view raw_query, std::string_view key) {
  std::vector<std::string> out;
  ForEachPair(raw_query, [&](const std::string& k, std::string v) {
    if (k == key) out.push_back(std::move(v));
  });
  return out;
}

std::optional<std::string> QueryValue(std::string_view raw_query, std::string_view key) {
  std::map<std::string, std::string> values = QueryValues(raw_query);
  auto it = values.find(std::string(key));
  // A key present without a value yields an empty string, not nullopt.
  if (it == values.end()) return std::nullopt;
  return it->second;
}

}  // namespace tivrak::testing::fakeplatform
