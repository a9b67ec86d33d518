#include "apiclient/frame/style.h"

#include <string>
#include <vector>

namespace tivrak::apiclient::frame {

Error Compose(std::initializer_list<Piece> pieces) {
  std::string text;
  std::vector<Error> causes;
  for (const Piece& p : pieces) {
    text.append(p.text);
    if (p.error != nullptr && p.arg == Arg::kWrap) causes.push_back(*p.error);
  }
  return Error::Wrapping(std::move(text), std::move(causes));
}

Error InvalidRequest(const ErrorStyle& s, const Error& sentinel, const Error& struct_validation,
                     const Error& detail) {
  if (s.invalid_bare) {
    return Compose({{struct_validation, Arg::kWrap}, s.invalid_sep, {detail, s.invalid_detail}});
  }
  if (!s.invalid_words.empty()) {
    return Compose({{sentinel, s.invalid_sentinel}, ": ", s.invalid_words, s.invalid_sep, {detail, s.invalid_detail}});
  }
  return Compose({{sentinel, s.invalid_sentinel}, ": ", {struct_validation, Arg::kWrap}, s.invalid_sep,
                  {detail, s.invalid_detail}});
}

Error BuildFailed(const ErrorStyle& s, const Error& sentinel, const Error& cause) {
  if (s.named) return Compose({s.build_words, s.cause_sep, {cause, s.build_cause}});
  return Compose({{sentinel, s.build_sentinel}, ": ", s.build_words, s.cause_sep, {cause, s.build_cause}});
}

Error TransportFailed(const ErrorStyle& s, const Error& sentinel, const Error& cause) {
  if (s.named) return Compose({s.transport_words, s.cause_sep, {cause, s.transport_cause}});
  return Compose({{sentinel, s.transport_sentinel}, ": ", s.transport_words, s.cause_sep,
                  {cause, s.transport_cause}});
}

Error UnexpectedStatus(const ErrorStyle& s, const Error& sentinel, const Error& api_error) {
  if (s.status_bare) return api_error;
  return Compose({{sentinel, s.status_sentinel}, ": ", {api_error, s.status_error}});
}

}  // namespace tivrak::apiclient::frame
