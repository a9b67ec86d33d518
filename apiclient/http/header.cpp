#include "apiclient/http/header.h"

namespace tivrak::apiclient::http {

namespace {
bool IsTokenChar(unsigned char c) {
  if (c >= 0x80 || c <= 0x20 || c == 0x7f) return false;
  switch (c) {
    case '(': case ')': case '<': case '>': case '@': case ',': case ';': case ':': case '\\':
    case '"': case '/': case '[': case ']': case '?': case '=': case '{': case '}':
      return false;
  }
  return true;
}
}  // namespace

std::string CanonicalHeaderKey(std::string_view name) {
  for (unsigned char c : name) {
    if (!IsTokenChar(c)) return std::string(name);
  }
  std::string out(name);
  bool upper = true;
  for (char& c : out) {
    if (upper && c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    } else if (!upper && c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
    upper = c == '-';
  }
  return out;
}

std::string Header::Get(std::string_view name) const {
  const auto* v = Values(name);
  if (!v || v->empty()) return "";
  return v->front();
}

const std::vector<std::string>* Header::Values(std::string_view name) const {
  auto it = m_.find(CanonicalHeaderKey(name));
  return it == m_.end() ? nullptr : &it->second;
}

void Header::Set(std::string_view name, std::string value) {
  auto& v = m_[CanonicalHeaderKey(name)];
  v.clear();
  v.push_back(std::move(value));
}

void Header::Add(std::string_view name, std::string value) { m_[CanonicalHeaderKey(name)].push_back(std::move(value)); }

void Header::Del(std::string_view name) { m_.erase(CanonicalHeaderKey(name)); }

}  // namespace tivrak::apiclient::http
