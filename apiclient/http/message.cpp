/*
 * Supplies the bodies and the basic request setup for the HTTP layer. SetBytesBody makes a
 * request's body replayable: its reader and the get_body closure share one immutable string, and
 * each reader keeps its own position in it. ReadAll and ReadAllInto drain a reader until it
 * returns 0 bytes or an error.
 */
#include "apiclient/http/message.h"

#include <cstring>

namespace tivrak::apiclient::http {

// pos_ never passes the size, so the subtraction cannot wrap. With 10 bytes and pos_ at 8, a read
// of 4 yields 2 and the next one yields 0, the end mark.
Result<size_t> BytesReader::Read(char* buf, size_t n) {
  size_t left = bytes_.size() - pos_;
  size_t k = n < left ? n : left;
  if (k == 0) return k;  // an empty body may have no bytes at all behind it
  std::memcpy(buf, bytes_.data() + pos_, k);
  pos_ += k;
  return k;
}

std::shared_ptr<Reader> MakeBody(std::string data) { return std::make_shared<BytesReader>(std::move(data)); }

Status ReadAllInto(Reader& r, std::string& out) {
  // Bytes in memory are appended in one piece, without passing through the buffer below.
  if (auto* b = dynamic_cast<BytesReader*>(&r)) {
    out.append(b->TakeRest());
    return Ok();
  }
  char buf[16384];
  while (true) {
    auto n = r.Read(buf, sizeof buf);
    // Chunks read before the error stay in out.
    if (!n.ok()) return n.error();
    if (*n == 0) return Ok();
    out.append(buf, *n);
  }
}

Result<std::string> ReadAll(Reader& r) {
  std::string out;
  TIVRAK_RETURN_IF_ERROR(ReadAllInto(r, out));
  return out;
}

Result<Request> NewRequest(const Context& ctx, std::string method, std::string_view url) {
  TIVRAK_ASSIGN_OR_RETURN(Url u, ParseUrl(url));
  Request r;
  r.method = method.empty() ? "GET" : std::move(method);
  r.url = std::move(u);
  r.ctx = ctx;
  return r;
}

void SetBytesBody(Request& req, std::string body) {
  auto data = std::make_shared<const std::string>(std::move(body));
  req.content_length = static_cast<int64_t>(data->size());
  // Empty data becomes no body at all. get_body then succeeds with a null reader, so its callers
  // must test the pointer as well as the result.
  if (data->empty()) {
    req.body = nullptr;
    req.get_body = [] { return Result<std::shared_ptr<Reader>>(std::shared_ptr<Reader>()); };
    return;
  }
  req.body = std::make_shared<BytesReader>(data);
  req.get_body = [data]() -> Result<std::shared_ptr<Reader>> { return std::shared_ptr<Reader>(std::make_shared<BytesReader>(data)); };
}

std::string_view StatusText(int code) {
  switch (code) {
    case 100: return "Continue";
    case 101: return "Switching Protocols";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 203: return "Non-Authoritative Information";
    case 204: return "No Content";
    case 205: return "Reset Content";
    case 206: return "Partial Content";
    case 207: return "Multi-Status";
    case 300: return "Multiple Choices";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 412: return "Precondition Failed";
    case 413: return "Request Entity Too Large";
    case 415: return "Unsupported Media Type";
    case 422: return "Unprocessable Entity";
    case 423: return "Locked";
    case 428: return "Precondition Required";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
  }
  // OnHeader turns this empty answer into a status of the bare number.
  return "";
}

}  // namespace tivrak::apiclient::http
