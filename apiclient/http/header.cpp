/*
 * Looks up and changes header values by name without regard to letter case. The named methods go
 * through WithCanonical, which turns the name into the one canonical key the map holds; Get reads
 * through Values, while Set and Add write through Slot, which creates a missing entry.
 */
#include "apiclient/http/header.h"

#include "base/text.h"

namespace tivrak::apiclient::http {

namespace {

// Whether CanonicalHeaderKey would give `name` back unchanged as far as letter case goes: names
// mostly arrive canonical, and checking is cheaper than building the canonical copy.
bool LooksCanonical(std::string_view name) {
  // True where a capital is due: at the start and after a '-'. "ETag" fails at its 'T', so it
  // takes the copying path.
  bool upper = true;
  for (char c : name) {
    if ((upper && c >= 'a' && c <= 'z') || (!upper && c >= 'A' && c <= 'Z')) return false;
    upper = c == '-';
  }
  return true;
}

// On the second path the key points into a local string, so f may use it only during the call.
template <typename F>
decltype(auto) WithCanonical(std::string_view name, F&& f) {
  if (LooksCanonical(name)) return f(name);
  const std::string canon = CanonicalHeaderKey(name);
  return f(std::string_view(canon));
}

}  // namespace

std::string Header::Get(std::string_view name) const {
  const auto* v = Values(name);
  if (!v || v->empty()) return "";
  return v->front();
}

const std::vector<std::string>* Header::Values(std::string_view name) const {
  return WithCanonical(name, [this](std::string_view key) -> const std::vector<std::string>* {
    auto it = m_.find(key);
    return it == m_.end() ? nullptr : &it->second;
  });
}

std::vector<std::string>& Header::Slot(std::string_view name) {
  return WithCanonical(name, [this](std::string_view key) -> std::vector<std::string>& {
    auto it = m_.find(key);
    if (it == m_.end()) it = m_.emplace(std::string(key), std::vector<std::string>()).first;
    return it->second;
  });
}

void Header::Set(std::string_view name, std::string value) {
  auto& v = Slot(name);
  v.clear();
  v.push_back(std::move(value));
}

void Header::Add(std::string_view name, std::string value) { Slot(name).push_back(std::move(value)); }

void Header::Del(std::string_view name) {
  WithCanonical(name, [this](std::string_view key) {
    if (auto it = m_.find(key); it != m_.end()) m_.erase(it);
  });
}

}  // namespace tivrak::apiclient::http
