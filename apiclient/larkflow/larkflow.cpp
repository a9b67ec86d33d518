#include "apiclient/larkflow/larkflow.h"

#include <type_traits>

#include "apiclient/frame/frame.h"
#include "apiclient/frame/session_client.h"
#include "apiclient/larkflow/common.h"
#include "base/text.h"
#include "base/validate.h"

namespace tivrak::apiclient::larkflow {

TIVRAK_JSON_DESCRIBE(RequestErrors, .Fields(TIVRAK_JSON_MEMBERS(Type, Title))
                                        .Fields(json::kOmitEmpty, TIVRAK_JSON_MEMBERS(Instance))
                                        .Fields(TIVRAK_JSON_MEMBERS(Detail)))
TIVRAK_JSON_DESCRIBE(Error, .Fields(TIVRAK_JSON_MEMBERS(Type, Title, Detail, Instance, StatusCode, Errors)))

// ---- error record ----

namespace {

constexpr std::string_view kZimbrelMessage =
    "The selected stream contains zimbrel configurations. Please use the V4 API to manage your streams.";

// Equal without regard to letter case as Unicode's simple folding has it, against an ASCII text:
// beyond ASCII only the long s and the Kelvin sign fold onto ASCII letters.
bool EqualFoldASCII(std::string_view got, std::string_view ascii) {
  std::string folded;
  for (size_t i = 0; i < got.size(); ++i) {
    if (got.compare(i, 2, "\xC5\xBF") == 0) {  // U+017F
      folded += 's';
      ++i;
    } else if (got.compare(i, 3, "\xE2\x84\xAA") == 0) {  // U+212A
      folded += 'k';
      i += 2;
    } else {
      folded += got[i];
    }
  }
  return EqualFold(folded, ascii);
}

bool IsZimbrelMessage(std::string_view detail) { return EqualFoldASCII(TrimSpace(detail), kZimbrelMessage); }

}  // namespace

std::string Error::Message() const { return frame::ApiErrorText(*this); }

bool Error::RequiresV4() const {
  if (StatusCode != 400 || Type != "bad-request") return false;
  bool compared = false;
  if (!Detail.empty()) {
    if (!IsZimbrelMessage(Detail)) return false;
    compared = true;
  }
  for (const RequestErrors& e : Errors) {
    if (!IsZimbrelMessage(e.Detail)) return false;
    compared = true;
  }
  return compared;
}

bool Error::IsStreamNotFound() const { return common::IsStreamNotFound(*this, StatusCode); }

bool Error::Is(const tivrak::Error& target) const {
  if (target == ErrRequiresV4) return RequiresV4();
  if (target == ErrServerError) return StatusCode >= 500 && StatusCode <= 599;
  if (target == ErrForbidden) return StatusCode == 403;
  const Error* t = As<Error>(target);
  return t != nullptr && (t == this || (t->StatusCode == StatusCode && t->Message() == Message()));
}

// ---- client ----

namespace {

// Look-ups keep every part of a failure matchable; creates and updates print the builder's
// failure as text; the other stream operations print the validation detail as text too.
constexpr frame::ErrorStyle kLookUp = frame::kNewer;
constexpr frame::ErrorStyle kWrite = [] {
  frame::ErrorStyle s = frame::kNewer;
  s.build_cause = frame::Arg::kText;
  return s;
}();
constexpr frame::ErrorStyle kStream = [] {
  frame::ErrorStyle s = kWrite;
  s.invalid_detail = frame::Arg::kText;
  return s;
}();

// The body of a create or update: the configuration, except that a SARN stream's property names
// take the place of the property IDs under "properties".
Result<std::string> ConfigurationBody(const StreamConfiguration& c) {
  if (c.SARNProperties.empty()) return json::Marshal(c);
  TIVRAK_ASSIGN_OR_RETURN(std::string plain, json::Marshal(c));
  json::Map<json::Raw> members;
  TIVRAK_RETURN_IF_ERROR(json::Unmarshal(plain, members));
  TIVRAK_ASSIGN_OR_RETURN(std::string names, json::Marshal(c.SARNProperties));
  members["properties"] = json::Raw{std::move(names)};
  members.erase("sarnProperties");
  return json::Marshal(members);
}

class Impl final : public LF, public frame::SessionClient {
 public:
  using SessionClient::SessionClient;
  static constexpr std::string_view kBase = "/larkflow-config-api/v3";

  const tivrak::Error& StructValidation() const override { return ErrStructValidation; }
  tivrak::Error DecodeError(const http::Response& answer) const override {
    return tivrak::Error::FromRecord(common::DecodeRecord(*this, answer, "Larkflow2", &Error::StatusCode));
  }

#define LARKFLOW_OP LARKFLOW_OP_OVERRIDE
#include "apiclient/larkflow/operations.def"

 private:
  template <typename Req>
  static frame::Call For(const Req& req) {
    return frame::Call::For(kBase, req);
  }

  // A create or update: the destination must be there; its type is written into the caller's
  // connector and the contract trimmed in this copy of the request before it is validated.
  template <typename Req>
  static frame::Call Configured(Req& req) {
    StreamConfiguration& c = req.StreamConfiguration;
    Status valid = Ok();
    if (!c.Destination) {
      valid = Errorf("StreamConfiguration.Destination: {}", tivrak::Error::New("cannot be blank"));
    } else {
      c.Destination->SetDestinationType();
      c.ContractID = std::string(TrimSpace(c.ContractID));
      valid = req.Validate();
    }
    frame::Call call(std::move(valid), std::string(kBase));
    call.body = [c] { return ConfigurationBody(c); };
    return call;
  }

  // Runs the call; an answered stream carries the request's log type.
  template <typename R, typename Req>
  frame::Answer<R> Send(const Context& ctx, common::Errors errors, const frame::Op& op, const Req& req,
                        frame::Call call) const {
    typename frame::detail::PostOf<R>::type stamp = nullptr;
    if constexpr (std::is_same_v<R, DetailedStreamVersion>) {
      stamp = [&req](R& r, const http::Response&) {
        r.LogType = req.LogType;
        return Ok();
      };
    } else if constexpr (std::is_same_v<R, std::vector<StreamDetails>>) {
      stamp = [&req](R& r, const http::Response&) {
        for (StreamDetails& s : r) s.LogType = req.LogType;
        return Ok();
      };
    }
    return common::Run<R, Error>(ctx, *this, errors, ErrStreamNotFound, op, std::move(call), std::move(stamp));
  }
};

#define LARKFLOW_OP LARKFLOW_OP_BODY
#include "apiclient/larkflow/operations.def"

}  // namespace

std::unique_ptr<LF> Client(std::shared_ptr<session::Session> session) {
  return std::make_unique<Impl>(std::move(session), common::SecretMembers());
}

}  // namespace tivrak::apiclient::larkflow
