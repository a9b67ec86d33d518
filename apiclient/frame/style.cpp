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
    return Compose(
        {{sentinel, s.invalid_sentinel}, ": ", s.invalid_words, s.invalid_sep, {detail, s.invalid_detail}});
  }
  return Compose({{sentinel, s.invalid_sentinel},
                  ": ",
                  {struct_validation, Arg::kWrap},
                  s.invalid_sep,
                  {detail, s.invalid_detail}});
}

namespace {
Error Said(const Lead& lead, Arg lead_arg, const Error& sentinel, std::string_view words,
           std::string_view sep, const Error& cause, Arg cause_arg) {
  const Error* first = lead.kind == Lead::Kind::kSentinel ? &sentinel : lead.value;
  if (first == nullptr) return Compose({words, sep, {cause, cause_arg}});
  if (words.empty()) return Compose({{*first, lead_arg}, sep, {cause, cause_arg}});
  return Compose({{*first, lead_arg}, ": ", words, sep, {cause, cause_arg}});
}
}  // namespace

Error BuildFailed(const ErrorStyle& s, const Error& sentinel, const Error& cause) {
  return Said(s.build_lead, s.build_sentinel, sentinel, s.build_words, s.cause_sep, cause, s.build_cause);
}

Error TransportFailed(const ErrorStyle& s, const Error& sentinel, const Error& cause) {
  return Said(s.transport_lead, s.transport_sentinel, sentinel, s.transport_words, s.cause_sep, cause,
              s.transport_cause);
}

Error UnexpectedStatus(const ErrorStyle& s, const Error& sentinel, const Error& api_error) {
  if (s.status_bare) return api_error;
  return Compose({{sentinel, s.status_sentinel}, ": ", {api_error, s.status_error}});
}

}  // namespace tivrak::apiclient::frame
