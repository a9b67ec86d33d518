// The request builder: turns the parts of one API call into an HTTP request with a relative URL
// (the session adds the scheme, the signer the host), checking each part.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "apiclient/http/message.h"
#include "apiclient/session/session.h"
#include "base/context.h"
#include "base/result.h"

namespace tivrak::apiclient::request {

// A body sent byte for byte.
struct RawBytes {
  std::string data;
};

class Builder {
 public:
  static Builder NewGet(const Context& ctx, std::string path) { return Builder(ctx, "GET", std::move(path)); }
  static Builder NewPost(const Context& ctx, std::string path) { return Builder(ctx, "POST", std::move(path)); }
  static Builder NewPut(const Context& ctx, std::string path) { return Builder(ctx, "PUT", std::move(path)); }
  static Builder NewPatch(const Context& ctx, std::string path) { return Builder(ctx, "PATCH", std::move(path)); }
  static Builder NewDelete(const Context& ctx, std::string path) { return Builder(ctx, "DELETE", std::move(path)); }

  Builder& WithBody(RawBytes body);
  // A stream, read when the request is sent.
  Builder& WithBody(std::shared_ptr<http::Reader> body);
  // Any other value: encoded as JSON by Build.
  Builder& WithBody(session::JsonIn body);
  template <typename T>
  Builder& WithJsonBody(const T& record) {
    return WithBody(session::JsonIn{[record]() { return json::Marshal(record); }});
  }

  Builder& AddQueryParam(const std::string& key, std::string value);
  Builder& AddQueryParamIf(const std::string& key, std::string value, bool condition);
  Builder& AddQueryParamFunc(const std::string& key, bool condition, const std::function<std::string()>& format);
  Builder& AddQueryParams(const std::string& key, const std::vector<std::string>& values);
  // Any list whose items convert to text (enumerations included).
  template <typename T>
  Builder& AddQueryParams(const std::string& key, const std::vector<T>& values) {
    std::vector<std::string> texts;
    texts.reserve(values.size());
    for (const auto& v : values) texts.emplace_back(std::string_view(v));
    return AddQueryParams(key, texts);
  }
  Builder& AddQueryParamsFunc(const std::string& key, bool condition,
                              const std::function<std::vector<std::string>()>& convert);
  // One comma-joined value per key.
  Builder& UseCommaSeparatedQuery();
  Builder& AddHeader(std::string_view name, std::string value);
  Builder& AddHeaderIf(std::string_view name, std::string value, bool condition);

  Result<http::Request> Build() const;

 private:
  Builder(const Context& ctx, std::string method, std::string path)
      : ctx_(ctx), method_(std::move(method)), path_(std::move(path)) {}

  Context ctx_;
  std::string method_;
  std::string path_;
  http::Values query_;
  http::Header headers_;
  bool comma_ = false;
  std::variant<std::monostate, RawBytes, std::shared_ptr<http::Reader>, session::JsonIn> body_;
};

}  // namespace tivrak::apiclient::request
