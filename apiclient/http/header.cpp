#include "apiclient/http/header.h"

#include "base/text.h"

namespace tivrak::apiclient::http {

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
