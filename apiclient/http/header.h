// HTTP header maps. Names set through Set/Add/Get are kept in canonical form; the map can also
// hold names exactly as given, which is how per-call extra headers are sent.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"

namespace tivrak::apiclient::http {

using tivrak::CanonicalHeaderKey;

class Header {
 public:
  // Ordered by name; looked up by view, so a name that is already canonical costs no copy.
  using Map = std::map<std::string, std::vector<std::string>, std::less<>>;

  // First value under the canonical form of `name`; empty when none.
  std::string Get(std::string_view name) const;
  const std::vector<std::string>* Values(std::string_view name) const;
  bool Has(std::string_view name) const { return Values(name) != nullptr; }
  void Set(std::string_view name, std::string value);
  void Add(std::string_view name, std::string value);
  void Del(std::string_view name);

  // Exact-name access, without canonicalisation.
  std::vector<std::string>& Raw(const std::string& exact_name) { return m_[exact_name]; }
  void SetRaw(const std::string& exact_name, std::vector<std::string> values) { m_[exact_name] = std::move(values); }

  const Map& map() const { return m_; }
  Map& map() { return m_; }
  bool empty() const { return m_.empty(); }
  Map::const_iterator begin() const { return m_.begin(); }
  Map::const_iterator end() const { return m_.end(); }
  bool operator==(const Header& o) const = default;

 private:
  std::vector<std::string>& Slot(std::string_view name);
  Map m_;
};

}  // namespace tivrak::apiclient::http
