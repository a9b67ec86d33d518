// The bot-management client's implementation class: its rows and overrides. Each table's bodies
// compile in a source file of their own (kinds.cpp, ops.cpp).
#pragma once

#include <string>
#include <string_view>

#include "apiclient/frame/frame.h"
#include "apiclient/frame/session_client.h"
#include "apiclient/truvam/truvam.h"

namespace tivrak::apiclient::truvam {

inline constexpr frame::ErrorStyle kStyle = frame::kNewer;
// What the rows name as their sentinel; no text shows it.
inline const tivrak::Error kUnnamed = tivrak::Error::New("bot management");

// The entry's ID under `key`: a text, or a whole number's digits; an entry without either has none.
std::string IdOf(const Object& entry, std::string_view key);
inline std::string IdOf(const RecategorizedTivrakDefinedBotResponse& entry, std::string_view) {
  return entry.BotID;
}

class Impl final : public Truvam, public frame::SessionClient {
 public:
  using SessionClient::SessionClient;
  static constexpr std::string_view kBase = "/appsec/v1";

  const tivrak::Error& StructValidation() const override { return ErrInvalidStruct; }
  tivrak::Error DecodeError(const http::Response& answer) const override;

#define TRUVAM_OP TRUVAM_OP_OVERRIDE
#define TRUVAM_LIST TRUVAM_LIST_OVERRIDE
#include "apiclient/truvam/kinds_as_ops.inc"
#include "apiclient/truvam/ops.def"

 private:
  // A list read whose `list` keeps, when `filter` is set, only the entries whose ID equals it,
  // in the answer's order; none left leaves the list absent.
  template <typename R, typename T>
  Result<R> RunList(const Context& ctx, const frame::Op& op, frame::Call call, json::List<T> R::*list,
                    std::string filter, std::string_view key) const {
    return frame::Run<R>(ctx, *this, op, std::move(call), [&](R& r, const http::Response&) {
      if (filter.empty()) return Ok();
      json::List<T> kept;
      for (T& entry : r.*list) {
        if (IdOf(entry, key) == filter) kept.push_back(std::move(entry));
      }
      r.*list = std::move(kept);
      return Ok();
    });
  }
};

}  // namespace tivrak::apiclient::truvam
