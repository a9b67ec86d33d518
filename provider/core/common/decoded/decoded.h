// Texts decoded once. The plan of a resource that holds a large document reads it in several
// steps (its diff suppression, its canonicalisation, the write it rehearses), each from the text
// alone; they share one decoding of each text, so a document of megabytes is read once per plan,
// not once per step. Only the last few texts are kept: the prior and planned documents of the
// plans running now, which bounds the memory a large document holds.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "base/result.h"

namespace tivrak::provider::common::decoded {

template <typename T>
class Kept {
 public:
  static constexpr size_t kEntries = 4;

  // `text` decoded by `decode` (Result<T>(std::string_view)), or the decoding kept of the same
  // text. The result is shared with other callers and never changes; copy it to edit. A failure is
  // not kept.
  template <typename Decode>
  Result<std::shared_ptr<const T>> Get(std::string_view text, Decode&& decode) {
    const size_t hash = std::hash<std::string_view>{}(text);
    {
      std::lock_guard lock(mu_);
      for (auto it = kept_.begin(); it != kept_.end(); ++it) {
        if (it->hash != hash || it->text != text) continue;
        std::shared_ptr<const T> value = it->value;
        if (it != kept_.begin()) {
          Entry e = std::move(*it);
          kept_.erase(it);
          kept_.push_front(std::move(e));
        }
        return value;
      }
    }
    Result<T> made = std::forward<Decode>(decode)(text);
    if (!made.ok()) return made.error();
    auto value = std::make_shared<const T>(std::move(*made));
    std::lock_guard lock(mu_);
    kept_.push_front(Entry{hash, std::string(text), value});
    if (kept_.size() > kEntries) kept_.pop_back();
    return value;
  }

 private:
  struct Entry {
    size_t hash;
    std::string text;
    std::shared_ptr<const T> value;
  };
  std::mutex mu_;
  std::deque<Entry> kept_;  // most recent first
};

}  // namespace tivrak::provider::common::decoded
