/*
 * Carries one DNS operation through its steps: the debug line, the validation result, building the
 * request, sending it, and judging the status. Start covers the first two and Send the rest, and
 * Send does not look at the validation result, so Start has to come first. The steps share no
 * mutable state; they are tied together by the operation's name, under which WordsOf finds the
 * wording for logs and failures.
 */
#include "apiclient/dns/run.h"

#include <fmt/format.h>

#include "apiclient/request/request.h"

namespace tivrak::apiclient::dns::internal {

namespace {

// `op` must equal the operation's name exactly, case included, or the entry is never found. An
// empty build or transport text makes Send form the usual wording, so GetRdata departs only in its
// debug line.
struct Departure {
  std::string_view op;
  Words words;
};

// The operations whose words are not formed from their name.
constexpr Departure kDepartures[] = {
    {"GetAuthorities",
     {"GetAuthorities", "failed to create getauthorities request", "GetAuthorities request failed"}},
    {"ListGroups", {"ListGroups", "failed to list listZoneGroups request", "ListZoneGroups request failed"}},
    {"GetRdata", {"GetrData", "", ""}},
    {"ProcessRdata", {"ProcessrData", "", ""}},
    {"ParseRData", {"ParserData", "", ""}},
    {"GetRecordSets",
     {"GetRecordSets", "failed to create GetRecordsets request", "GetRecordsets request failed"}},
    {"CreateRecordSets",
     {"CreateRecordSets", "failed to create CreateRecordsets request", "CreateRecordsets request failed"}},
    {"UpdateRecordSets",
     {"UpdateRecordsets", "failed to create UpdateRecordsets request", "UpdateRecordsets request failed"}},
    {"ListZones", {"ListZones", "failed to create listzones request", "listzones request failed"}},
    {"CreateZone", {"Zone Create", "failed to create zone create request", "create zone request failed"}},
    {"UpdateZone", {"Zone Update", "failed to create Get Update request", "zone update request failed"}},
    {"PostMasterZoneFile",
     {"PostMasterZoneFile", "failed to create PostMasterZoneFile request",
      "create PostMasterZoneFile failed"}},
    {"GetZonesDNSSecStatus",
     {"GetZonesDNSSecStatus", "failed to create GetZonesDNSSecStatus request",
      "GetZonesDNSSecStatus request failed", false}},
    {"ListTSIGKeys",
     {"ListTSIGKeys", "failed to create ListTsigKeyss request", " ListTsigKeys request failed"}},
    {"GetTSIGKeyZones",
     {"GetTSIGKeyZones", "failed to create GetTsigKeyZones request", "GetTsigKeyZones request failed"}},
    {"GetTSIGKeyAliases",
     {"GetTSIGKeyAliases", "failed to create GetTsigKeyAliases request", "GetTsigKeyAliases request failed"}},
    {"UpdateTSIGKeyBulk",
     {"TSIGKeyBulkUpdate", "failed to create TsigKeyBulkUpdate request", "TsigKeyBulkUpdate request failed"}},
    {"GetTSIGKey", {"GetTSIGKey", "failed to create GetTsigKey request", "GetTsigKey request failed"}},
    {"DeleteTSIGKey",
     {"DeleteTSIGKey", "failed to create DeleteTsigKey request", "DeleteTsigKey request failed"}},
    {"UpdateTSIGKey",
     {"UpdateTSIGKey", "failed to create UpdateTsigKey request", "UpdateTsigKey request failed"}},
};

Result<http::Request> Build(const Context& ctx, const frame::Op& op, const frame::Call& call) {
  using request::Builder;
  // Any method other than these three goes out as a GET, so a new method needs its own branch
  // here.
  Builder b = op.method == "POST"     ? Builder::NewPost(ctx, call.path)
              : op.method == "PUT"    ? Builder::NewPut(ctx, call.path)
              : op.method == "DELETE" ? Builder::NewDelete(ctx, call.path)
                                      : Builder::NewGet(ctx, call.path);
  for (const auto& [k, v] : call.query) b.AddQueryParam(k, v);
  for (const auto& [k, v] : call.headers) b.AddHeader(k, v);
  // Operations without a body skip this, so no JSON payload is attached for them.
  if (call.body) b.WithBody(session::JsonIn{call.body});
  return b.Build();
}

}  // namespace

Words WordsOf(std::string_view op) {
  for (const Departure& d : kDepartures) {
    if (d.op == op) return d.words;
  }
  // The log text is a view of the caller's own characters, so the result must not outlive the
  // string behind `op`. The two empty texts select the formed wording in Send.
  return {op, {}, {}};
}

void Announce(const Context& ctx, const frame::Client& client, const frame::Op& op) {
  client.Log(ctx)->Debug(WordsOf(op.name).log);
}

Status Check(const frame::Client& client, const frame::Op& op, const Status& valid) {
  if (valid.ok()) return Ok();
  // This wording leaves out the operation's sentinel, so callers cannot match such a failure by
  // it. Among the departures only GetZonesDNSSecStatus asks for this.
  if (!WordsOf(op.name).sentinel_on_invalid) {
    return frame::Compose(
        {{client.StructValidation(), frame::Arg::kWrap}, ": ", {valid.error(), frame::Arg::kText}});
  }
  return frame::InvalidRequest(op.style, op.sentinel, client.StructValidation(), valid.error());
}

Status Start(const Context& ctx, const frame::Client& client, const frame::Op& op, const Status& valid) {
  Announce(ctx, client, op);
  return Check(client, op, valid);
}

Status Send(const Context& ctx, const frame::Client& client, const frame::Op& op, const frame::Call& call,
            frame::Target out, const std::function<Status(const http::Response&)>& post) {
  const Words w = WordsOf(op.name);
  Result<http::Request> req = Build(ctx, op, call);
  if (!req.ok()) {
    return w.build.empty() ? Errorf("failed to create {} request: {}", op.name, req.error())
                           : Errorf("{}: {}", w.build, req.error());
  }
  // Up to and including this call there is no response body to close here; the closer below is set
  // up only once an answer exists.
  Result<http::Response> answer = client.Exec(*req, out);
  if (!answer.ok()) {
    return w.transport.empty() ? Errorf("{} request failed: {}", op.name, answer.error())
                               : Errorf("{}: {}", w.transport, answer.error());
  }
  // Closed on every way out from here on.
  struct Closer {
    http::Response& r;
    ~Closer() {
      if (r.body) r.body->Close();
    }
  } closer{*answer};
  // The error is decoded into the return value before the closer's destructor runs, so the body is
  // still open while it is read. The same holds for `post`, which runs only for an accepted
  // status.
  if (!op.Accepts(answer->status_code)) return client.DecodeError(*answer);
  if (post) return post(*answer);
  return Ok();
}

}  // namespace tivrak::apiclient::dns::internal
