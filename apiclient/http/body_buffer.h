// The bytes of an answer as they arrive, in one block from malloc. A large block grows by
// realloc, which moves its pages instead of copying them where it can, so an answer of unknown
// length (a chunked or gzip one) never holds two copies while it grows; and it never grows past
// the body limit, so a refused answer costs at most the limit.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>

#include "apiclient/http/message.h"

namespace tivrak::apiclient::http {

class BodyBuffer {
 public:
  BodyBuffer() = default;
  BodyBuffer(const BodyBuffer&) = delete;
  BodyBuffer& operator=(const BodyBuffer&) = delete;
  ~BodyBuffer() { std::free(p_); }

  size_t size() const { return size_; }
  size_t capacity() const { return cap_; }
  // The most the block may grow to; appends beyond it are the caller's to refuse.
  void set_limit(size_t limit) { limit_ = limit; }

  bool Reserve(size_t n) {
    if (n <= cap_) return true;
    char* grown = static_cast<char*>(std::realloc(p_, n));
    if (!grown) return false;
    p_ = grown;
    cap_ = n;
    return true;
  }
  bool Append(const char* data, size_t n) {
    if (size_ + n > cap_) {
      // Doubling, but never past the limit: the last step stops at it.
      const size_t want = std::max(size_ + n, std::min(cap_ * 2, std::max(limit_, size_ + n)));
      if (!Reserve(want)) return false;
    }
    std::memcpy(p_ + size_, data, n);
    size_ += n;
    return true;
  }
  // A reader that owns the bytes from now on.
  std::shared_ptr<Reader> TakeReader() {
    std::shared_ptr<const void> owner(p_, std::free);
    std::string_view bytes(p_, size_);
    p_ = nullptr;
    size_ = cap_ = 0;
    return std::make_shared<BytesReader>(std::move(owner), bytes);
  }

 private:
  char* p_ = nullptr;
  size_t size_ = 0, cap_ = 0;
  size_t limit_ = std::numeric_limits<size_t>::max();
};

}  // namespace tivrak::apiclient::http
