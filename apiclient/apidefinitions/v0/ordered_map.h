// A map from text keys that keeps its entries in insertion order: written as a JSON object in
// that order, and read from one in the document's order, so a user's key order survives every
// read and write. Unknown members of the values are ignored, as the decoder does everywhere.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.h"
#include "base/result.h"

namespace tivrak::apiclient::apidefinitions::v0 {

namespace detail {
// The members of one JSON object in document order, each value's JSON text; an error for text
// that is not an object.
Result<std::vector<std::pair<std::string, std::string>>> ObjectMembers(std::string_view text);
}  // namespace detail

template <typename T>
class OrderedMap {
 public:
  using Entry = std::pair<std::string, T>;
  OrderedMap() = default;
  OrderedMap(std::initializer_list<Entry> entries) : entries_(entries) {}

  const std::vector<Entry>& entries() const { return entries_; }
  std::vector<Entry>& entries() { return entries_; }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // The value under `key`, or nullptr.
  const T* Find(std::string_view key) const {
    for (const Entry& e : entries_)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  // Replaces the value under `key` in place, or appends it.
  void Set(std::string key, T value) {
    for (Entry& e : entries_) {
      if (e.first == key) {
        e.second = std::move(value);
        return;
      }
    }
    entries_.emplace_back(std::move(key), std::move(value));
  }

  Result<std::string> ToJson() const {
    std::string out = "{";
    for (const Entry& e : entries_) {
      TIVRAK_ASSIGN_OR_RETURN(std::string v, json::Marshal(e.second));
      if (out.size() > 1) out += ',';
      out += json::QuoteString(e.first);
      out += ':';
      out += v;
    }
    return out + "}";
  }
  Status FromJson(std::string_view text) {
    TIVRAK_ASSIGN_OR_RETURN(auto members, detail::ObjectMembers(text));
    entries_.clear();
    for (auto& [key, raw] : members) {
      T value{};
      TIVRAK_RETURN_IF_ERROR(json::Unmarshal(raw, value));
      Set(std::move(key), std::move(value));
    }
    return Ok();
  }
  // The same keys with equal values, in whatever order.
  friend bool operator==(const OrderedMap& a, const OrderedMap& b) {
    if (a.size() != b.size()) return false;
    for (const Entry& e : a.entries_) {
      const T* other = b.Find(e.first);
      if (other == nullptr || !(*other == e.second)) return false;
    }
    return true;
  }

 private:
  std::vector<Entry> entries_;
};

}  // namespace tivrak::apiclient::apidefinitions::v0
