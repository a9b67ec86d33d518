// Requests, responses and body readers of the HTTP layer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "apiclient/http/header.h"
#include "apiclient/http/url.h"
#include "base/context.h"
#include "base/result.h"

namespace tivrak::apiclient::http {

// A body source. Read returns 0 at the end; a failure is an error value.
class Reader {
 public:
  virtual ~Reader() = default;
  virtual Result<size_t> Read(char* buf, size_t n) = 0;
  virtual void Close() {}
  // Remaining length when known, else -1.
  virtual int64_t Len() const { return -1; }
};

// A reader over bytes held in memory.
class BytesReader final : public Reader {
 public:
  explicit BytesReader(std::string data) : BytesReader(std::make_shared<const std::string>(std::move(data))) {}
  explicit BytesReader(std::shared_ptr<const std::string> data) : bytes_(*data), owner_(std::move(data)) {}
  // Bytes that `owner` keeps alive.
  BytesReader(std::shared_ptr<const void> owner, std::string_view bytes) : bytes_(bytes), owner_(std::move(owner)) {}
  Result<size_t> Read(char* buf, size_t n) override;
  int64_t Len() const override { return static_cast<int64_t>(bytes_.size() - pos_); }
  // The unread bytes, without consuming them.
  std::string_view Remaining() const { return bytes_.substr(pos_); }
  // The unread bytes, consumed.
  std::string_view TakeRest() {
    std::string_view r = Remaining();
    pos_ = bytes_.size();
    return r;
  }

 private:
  std::string_view bytes_;
  std::shared_ptr<const void> owner_;
  size_t pos_ = 0;
};

std::shared_ptr<Reader> MakeBody(std::string data);

// Reads a reader to its end. Bytes read before a failure are lost with it.
Result<std::string> ReadAll(Reader& r);
// Reads to the end and reports how far it got even on failure.
Status ReadAllInto(Reader& r, std::string& out);

using GetBodyFunc = std::function<Result<std::shared_ptr<Reader>>()>;

struct Request {
  std::string method = "GET";
  Url url;
  Header header;
  std::shared_ptr<Reader> body;  // none: no body
  // Yields a fresh reader over the whole body; lets redirects and retries send it again.
  GetBodyFunc get_body;
  int64_t content_length = 0;  // -1: unknown
  Context ctx = Context::Background();
};

// A request for `url` with an optional in-memory body (content length and get_body set).
Result<Request> NewRequest(const Context& ctx, std::string method, std::string_view url);
void SetBytesBody(Request& req, std::string body);

struct Response {
  int status_code = 0;
  std::string status;  // "200 OK"
  std::string proto = "HTTP/1.1";
  Header header;
  std::shared_ptr<Reader> body;
  int64_t content_length = -1;
  // The request this answer belongs to (the last hop of a redirect chain).
  std::shared_ptr<const Request> request;
};

// "Service Unavailable" for 503; empty for an unknown code.
std::string_view StatusText(int code);

}  // namespace tivrak::apiclient::http
