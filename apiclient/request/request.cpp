/*
 * Gathers the parts of an HTTP request through chained calls and turns them into a request in
 * Build. The setters report no errors; Build checks path, query and headers in that order, returns
 * the first failure, and only then assembles the URL, body and headers. Build does not change the
 * builder.
 */
#include "apiclient/request/request.h"

#include <fmt/format.h>

namespace tivrak::apiclient::request {

// The overloads of WithBody share one slot, so the last call decides the body.
Builder& Builder::WithBody(RawBytes body) {
  body_ = std::move(body);
  return *this;
}
Builder& Builder::WithBody(std::shared_ptr<http::Reader> body) {
  body_ = std::move(body);
  return *this;
}
Builder& Builder::WithBody(session::JsonIn body) {
  body_ = std::move(body);
  return *this;
}

// A repeated key gathers its values in call order instead of replacing the earlier one.
Builder& Builder::AddQueryParam(const std::string& key, std::string value) {
  query_[key].push_back(std::move(value));
  return *this;
}

// The value is computed by the caller even when the condition is false; AddQueryParamFunc avoids
// that.
Builder& Builder::AddQueryParamIf(const std::string& key, std::string value, bool condition) {
  if (condition) query_[key].push_back(std::move(value));
  return *this;
}

// The callback runs only when the condition holds, so it may read something that exists only then,
// such as the content of an optional.
Builder& Builder::AddQueryParamFunc(const std::string& key, bool condition, const std::function<std::string()>& format) {
  if (condition) query_[key].push_back(format());
  return *this;
}

Builder& Builder::AddQueryParams(const std::string& key, const std::vector<std::string>& values) {
  // No values, no key: an empty list must not turn into "key=" in the comma form.
  if (values.empty()) return *this;
  auto& list = query_[key];
  list.insert(list.end(), values.begin(), values.end());
  return *this;
}

// A true condition with an empty result still adds no key, because the values go through
// AddQueryParams.
Builder& Builder::AddQueryParamsFunc(const std::string& key, bool condition,
                                     const std::function<std::vector<std::string>()>& convert) {
  if (condition) AddQueryParams(key, convert());
  return *this;
}

// Takes effect in Build for the whole query, whether parameters were added before or after this
// call.
Builder& Builder::UseCommaSeparatedQuery() {
  comma_ = true;
  return *this;
}

Builder& Builder::AddHeader(std::string_view name, std::string value) {
  headers_.Add(name, std::move(value));
  return *this;
}

Builder& Builder::AddHeaderIf(std::string_view name, std::string value, bool condition) {
  if (condition) headers_.Add(name, std::move(value));
  return *this;
}

namespace {

// Only keys are checked; an empty value is allowed, unlike in headers.
Status ValidateQuery(const http::Values& q) {
  for (const auto& [k, v] : q) {
    if (k.empty()) return Error::New("query parameter key cannot be empty");
  }
  return Ok();
}

Status ValidateHeaders(const http::Header& h) {
  for (const auto& [k, vs] : h) {
    if (k.empty()) return Error::New("header key cannot be empty");
    for (const auto& v : vs) {
      if (v.empty()) return Error::New(fmt::format("'{}' header parameter value cannot contain empty value", k));
    }
  }
  return Ok();
}

}  // namespace

Result<http::Request> Builder::Build() const {
  if (path_.empty() || path_[0] != '/') return Error::New("path must start with '/'");
  auto parsed = http::ParseUrl(path_);
  if (!parsed.ok()) return Errorf("failed to parse path: {}", parsed.error());
  // The query is built from the added parameters alone, so a path such as "/a?b=1" is refused
  // instead of being merged.
  if (!parsed->raw_query.empty()) {
    return Error::New(
        "query parameters should not be provided in the path. Use one of the AddQueryParam* or AddQueryParams* "
        "methods instead");
  }
  if (parsed->path == "/") return Error::New("path cannot be empty");
  if (Status st = ValidateQuery(query_); !st.ok()) return Errorf("invalid query parameters: {}", st.error());
  if (Status st = ValidateHeaders(headers_); !st.ok()) return Errorf("invalid headers: {}", st.error());

  std::string raw_query;
  // Joins the values of each key into one before encoding: values 1 and 2 under "id" become the
  // single value "1,2" instead of two "id" entries.
  if (comma_ && !query_.empty()) {
    http::Values joined;
    for (const auto& [k, vs] : query_) {
      std::string v;
      for (size_t i = 0; i < vs.size(); ++i) {
        if (i) v += ',';
        v += vs[i];
      }
      joined[k] = {v};
    }
    raw_query = http::EncodeQuery(joined);
  } else {
    raw_query = http::EncodeQuery(query_);
  }

  // Uses the escaped form so that "%2F" within a segment does not turn into a separator.
  std::string url = parsed->EscapedPath();
  if (!raw_query.empty()) url += "?" + raw_query;
  auto req = http::NewRequest(ctx_, method_, url);
  if (!req.ok()) return Errorf("failed to create HTTP request: {}", req.error());

  if (const auto* raw = std::get_if<RawBytes>(&body_)) {
    http::SetBytesBody(*req, raw->data);
  } else if (const auto* stream = std::get_if<std::shared_ptr<http::Reader>>(&body_)) {
    // A null stream sets neither body nor length.
    if (*stream) {
      // The reader is shared, not copied: requests built twice from one builder read from the same
      // stream.
      req->body = *stream;
      req->content_length = (*stream)->Len();
    }
  } else if (const auto* in = std::get_if<session::JsonIn>(&body_)) {
    // Without an encoder the body is the JSON text "null", not an empty body.
    auto encoded = in->encode ? in->encode() : Result<std::string>(std::string("null"));
    if (!encoded.ok()) return Errorf("failed to marshal request body: {}: {}", session::ErrMarshalingInput, encoded.error());
    http::SetBytesBody(*req, std::move(*encoded));
  }
  // Assigned after the body is set, so the builder's headers replace whatever the request held
  // until then.
  req->header = headers_;
  return req;
}

}  // namespace tivrak::apiclient::request
