/*
 * Implements the DNS client: each operation written out here turns its request into a Call with
 * path, query, headers and body, and hands it to the frame layer, which runs it over the session.
 * Record, record-set and zone or change-list writes first take one of three process-wide mutexes
 * and keep it until the exchange has ended. Further operations come from operations.def, which is
 * included once inside the class and once after it. Client hands out the implementation behind the
 * DNS interface.
 */
#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <mutex>

#include "apiclient/dns/dns.h"
#include "apiclient/frame/frame.h"
#include "apiclient/frame/session_client.h"
#include "base/text.h"

namespace tivrak::apiclient::dns {

namespace {

using frame::Call;

// The sentinel's text in front of an invalid request only; the build and transport causes kept
// (rows word them); the API error record returned as it is.
constexpr frame::ErrorStyle kStyle = [] {
  frame::ErrorStyle s = frame::kOlder;
  s.build_cause = s.transport_cause = frame::Arg::kWrap;
  s.status_bare = true;
  return s;
}();

// One write of each kind at a time in the process, the HTTP exchange included.
std::mutex& RecordLock() {
  // Static, so clients of different sessions share it. The methods written out below take at most
  // one of the three locks each, so no order among them is needed; one that took two would need
  // such an order to avoid deadlock.
  static std::mutex mu;
  return mu;
}
std::mutex& RecordSetLock() {
  static std::mutex mu;
  return mu;
}
std::mutex& ZoneWriteLock() {
  static std::mutex mu;
  return mu;
}

// Guards `wait_hook`, which one thread may replace while a writer on another reads it.
std::mutex wait_hook_mu;
std::function<void()> wait_hook;

// A writer the lock keeps waiting is told to the hook first, so that a test can tell.
std::unique_lock<std::mutex> Take(std::mutex& mu) {
  // Tried without blocking first, so an uncontended write never touches the hook.
  std::unique_lock<std::mutex> held(mu, std::try_to_lock);
  if (held) return held;
  std::function<void()> hook;
  {
    std::lock_guard<std::mutex> g(wait_hook_mu);
    // Copied under the mutex and called after its release, so a hook may block or even replace
    // itself without deadlock. The write lock may come free in the meantime; the hook is called
    // all the same.
    hook = wait_hook;
  }
  if (hook) hook();
  held.lock();
  return held;
}

// Taken unless the caller's first flag says it serialises the writes itself.
std::unique_lock<std::mutex> LockUnless(std::mutex& mu, const std::vector<bool>& rec_lock) {
  // Only the first flag counts: {} and {true} take the lock, {false} and {false, true} do not. The
  // deferred lock owns nothing and so releases nothing, which lets callers treat both results
  // alike.
  if (!rec_lock.empty() && !rec_lock.front()) return std::unique_lock<std::mutex>(mu, std::defer_lock);
  return Take(mu);
}

// The record as the debug line shows it.
std::string RecordText(const std::optional<RecordBody>& r) {
  // The line is logged before validation has refused anything, so the record may be absent here.
  if (!r) return "<nil>";
  return fmt::format("&{{{} {} {} {} {}}}", r->Name, r->RecordType, FormatV(r->TTL), r->Active,
                     FormatV(static_cast<const std::vector<std::string>&>(r->Target)));
}

bool IsPrimary(const ZoneCreate& z) { return EqualFold(z.Type, "PRIMARY"); }

class Impl final : public DNS, public frame::SessionClient {
 public:
  using SessionClient::SessionClient;
  static constexpr std::string_view kBase = "/config-dns/v2";

  const tivrak::Error& StructValidation() const override { return ErrStructValidation; }
  // The decoded problem is kept as a typed record inside the general error, so callers can get at
  // its fields again through Record<Error>().
  tivrak::Error DecodeError(const http::Response& answer) const override {
    return tivrak::Error::FromRecord(frame::DecodeProblem(*this, answer, "DNS", &Error::StatusCode));
  }

#define TIVRAK_OP TIVRAK_OP_OVERRIDE
#include "apiclient/dns/operations.def"

 private:
  Status WriteRecord(const Context& ctx, const frame::Op& op, std::string_view verb,
                     const CreateRecordRequest& req);
  Status WriteRecordSets(const Context& ctx, const frame::Op& op, const CreateRecordSetsRequest& req);
  Status WriteZone(const Context& ctx, const frame::Op& op, Call c, const std::optional<ZoneCreate>& zone);
};

#define TIVRAK_OP(...) TIVRAK_OP_BODY(Impl, __VA_ARGS__)
#include "apiclient/dns/operations.def"

// ---- look-ups ----

Result<std::vector<std::string>> Impl::GetNameServerRecordList(const Context& ctx,
                                                               GetNameServerRecordListRequest req) {
  TIVRAK_RETURN_IF_ERROR(frame::Start(ctx, *this, kGetNameServerRecordList, req.Validate()));
  TIVRAK_ASSIGN_OR_RETURN(GetAuthoritiesResponse answer, GetAuthorities(ctx, req));
  // The authorities of all contracts are joined in answer order and duplicates stay: {a, b} and
  // {b} give a, b, b.
  std::vector<std::string> out;
  for (const Contract& c : answer.Contracts)
    out.insert(out.end(), c.Authorities.begin(), c.Authorities.end());
  return out;
}

// ---- records ----

Status Impl::WriteRecord(const Context& ctx, const frame::Op& op, std::string_view verb,
                         const CreateRecordRequest& req) {
  // The lock needs a name: it then lives until the return and covers the exchange, whereas an
  // unnamed result would be released at the end of this statement.
  auto lock = LockUnless(RecordLock(), req.RecLock);
  // The record's line follows the operation's, invalid request or not.
  Log(ctx)->Debug(op.name);
  Log(ctx)->Debugf("DNS Lib {} Record: [{}]", verb, RecordText(req.Record));
  auto c = Call::For(kBase, req);
  // Path and body dereference the record, which may be missing in an invalid request. Such a call
  // goes on to Run without them, carrying its validation error.
  if (c.valid.ok()) {
    c.Path("/zones/{}/names/{}/types/{}", req.Zone, req.Record->Name, req.Record->RecordType)
        .Body(*req.Record);
  }
  // Quiet because the operation's name has already been logged above.
  return frame::Run<void>(ctx, *this, op.Quiet(), std::move(c));
}

Status Impl::CreateRecord(const Context& ctx, CreateRecordRequest req) {
  return WriteRecord(ctx, kCreateRecord, "Create", req);
}
Status Impl::UpdateRecord(const Context& ctx, UpdateRecordRequest req) {
  return WriteRecord(ctx, kUpdateRecord, "Update", req);
}

Status Impl::DeleteRecord(const Context& ctx, DeleteRecordRequest req) {
  // The same lock as for creating and updating, so a delete never overlaps those unless a caller
  // opts out.
  auto lock = LockUnless(RecordLock(), req.RecLock);
  return frame::Run<void>(
      ctx, *this, kDeleteRecord,
      Call::For(kBase, req).Path("/zones/{}/names/{}/types/{}", req.Zone, req.Name, req.RecordType));
}

Result<std::vector<std::string>> Impl::GetRdata(const Context& ctx, GetRdataRequest req) {
  TIVRAK_RETURN_IF_ERROR(frame::Start(ctx, *this, kGetRdata, req.Validate()));
  // Fetches every set of the type in the zone and picks the name out locally. No match yields an
  // empty list and no error, while one RDATA that cannot be normalised fails the whole call.
  TIVRAK_ASSIGN_OR_RETURN(GetRecordListResponse list, GetRecordList(ctx, {req.Zone, req.RecordType}));
  std::vector<std::string> out;
  for (const RecordSet& s : list.RecordSets) {
    if (s.Name != req.Name) continue;  // exact: letter case and a closing dot count
    TIVRAK_ASSIGN_OR_RETURN(std::vector<std::string> rdata, NormalizeRdata(req.RecordType, s.Rdata));
    out.insert(out.end(), rdata.begin(), rdata.end());
  }
  return out;
}

Result<std::vector<std::string>> Impl::ProcessRdata(const Context& ctx, ProcessRdataRequest req) {
  Log(ctx)->Debug(kProcessRdata.name);
  return NormalizeRdata(req.RecordType, req.Rdata);
}

Result<ParsedRdata> Impl::ParseRData(const Context& ctx, ParseRDataRequest req) {
  Log(ctx)->Debug(kParseRData.name);
  return RdataFields(req.RecordType, req.Rdata);
}

// ---- record sets ----

Result<GetRecordSetsResponse> Impl::GetRecordSets(const Context& ctx, GetRecordSetsRequest req) {
  auto c = Call::For(kBase, req).Path("/zones/{}/recordsets", req.Zone);
  // Without QueryArgs no query is sent at all. With them showAll always goes out: Page 2 and
  // PageSize 0 send page=2 and showAll=false but no pageSize.
  if (const auto& q = req.QueryArgs) {
    c.QueryIf(q->Page > 0, "page", std::to_string(q->Page))
        .QueryIf(q->PageSize > 0, "pageSize", std::to_string(q->PageSize))
        .QueryIfSet("search", q->Search)
        .Query("showAll", q->ShowAll)
        .QueryIfSet("sortBy", q->SortBy)
        .QueryIfSet("types", q->Types);
  }
  return frame::Run<GetRecordSetsResponse>(ctx, *this, kGetRecordSets, std::move(c));
}

Status Impl::WriteRecordSets(const Context& ctx, const frame::Op& op, const CreateRecordSetsRequest& req) {
  // Separate from the record lock, so record and record-set writes do not wait for each other.
  auto lock = LockUnless(RecordSetLock(), req.RecLock);
  return frame::Run<void>(ctx, *this, op,
                          Call::For(kBase, req).Path("/zones/{}/recordsets", req.Zone).Body(req.RecordSets));
}
Status Impl::CreateRecordSets(const Context& ctx, CreateRecordSetsRequest req) {
  return WriteRecordSets(ctx, kCreateRecordSets, req);
}
Status Impl::UpdateRecordSets(const Context& ctx, UpdateRecordSetsRequest req) {
  return WriteRecordSets(ctx, kUpdateRecordSets, req);
}

// ---- zones ----

// The answer's body is not read: a success status is all a zone write reports, and an empty
// body is a success too.
Status Impl::WriteZone(const Context& ctx, const frame::Op& op, Call c,
                       const std::optional<ZoneCreate>& zone) {
  // Has to come first: an invalid request returns here, before the next line dereferences `zone`.
  TIVRAK_RETURN_IF_ERROR(frame::Start(ctx, *this, op, c.valid));
  TIVRAK_RETURN_IF_ERROR(ValidateZone(*zone));
  // The body is produced later, when the call runs, so the lambda keeps its own copy of the zone.
  c.body = [z = *zone]() { return ZoneBody(z); };
  return frame::Run<void>(ctx, *this, op.Quiet(), std::move(c));
}

Status Impl::CreateZone(const Context& ctx, CreateZoneRequest req) {
  auto lock = Take(ZoneWriteLock());
  auto c = Call::For(kBase, req)
               .Path("/zones")
               .QueryIfSet("contractId", req.ZoneQueryString.Contract)
               .QueryIfSet("gid", req.ZoneQueryString.Group);
  // Asked to clear connections after a primary zone, only this request's connection is closed:
  // the session's pool serves other calls at the same time.
  const size_t clears =
      req.CreateZone && IsPrimary(*req.CreateZone)
          ? static_cast<size_t>(std::count(req.ClearConn.begin(), req.ClearConn.end(), true))
          : 0;
  if (clears > 0) c.Header("Connection", "close");
  // A failed create returns here, so the lines below are logged only after a success.
  TIVRAK_RETURN_IF_ERROR(WriteZone(ctx, kCreateZone, std::move(c), req.CreateZone));
  for (size_t i = 0; i < clears; ++i) Log(ctx)->Info("Clearing Idle Connections");
  return Ok();
}

Status Impl::UpdateZone(const Context& ctx, UpdateZoneRequest req) {
  auto lock = Take(ZoneWriteLock());
  auto c = Call::For(kBase, req);
  // Without a zone there is no name for the path; WriteZone then returns the validation error
  // before the call is run.
  if (req.CreateZone) c.Path("/zones/{}", req.CreateZone->Zone);
  return WriteZone(ctx, kUpdateZone, std::move(c), req.CreateZone);
}

Status Impl::SaveChangeList(const Context& ctx, SaveChangeListRequest req) {
  // Change lists share the zone lock, so neither saving nor submitting one overlaps a zone create
  // or update.
  auto lock = Take(ZoneWriteLock());
  return frame::Run<void>(ctx, *this, kSaveChangeList,
                          Call::For(kBase, req).Path("/changelists").Query("zone", req.Zone));
}

Status Impl::SubmitChangeList(const Context& ctx, SubmitChangeListRequest req) {
  auto lock = Take(ZoneWriteLock());
  return frame::Run<void>(ctx, *this, kSubmitChangeList,
                          Call::For(kBase, req).Path("/changelists/{}/submit", req.Zone));
}

Result<std::string> Impl::GetMasterZoneFile(const Context& ctx, GetMasterZoneFileRequest req) {
  auto c = Call::For(kBase, req).Path("/zones/{}/zone-file", req.Zone).Header("Accept", "text/dns");
  std::string file;
  // The answer is text and not JSON, so it is read here as it is, with no decoding target. An
  // answer without a body leaves `file` empty and is a success; a failed read is reported under
  // the operation's name.
  auto read = [&file](const http::Response& answer) -> Status {
    if (!answer.body) return Ok();
    Result<std::string> text = http::ReadAll(*answer.body);
    if (!text.ok()) return Errorf("GetMasterZoneFile request failed: {}", text.error());
    file = std::move(*text);
    return Ok();
  };
  TIVRAK_RETURN_IF_ERROR(
      frame::RunErased(ctx, *this, kGetMasterZoneFile, std::move(c), frame::Target{}, read));
  return file;
}

Status Impl::PostMasterZoneFile(const Context& ctx, PostMasterZoneFileRequest req) {
  auto c = Call::For(kBase, req).Path("/zones/{}/zone-file", req.Zone).Header("Content-Type", "text/dns");
  // Sent unchanged as text, from a copy the lambda owns.
  c.body = [file = req.FileData]() -> Result<std::string> { return file; };
  return frame::Run<void>(ctx, *this, kPostMasterZoneFile, std::move(c));
}

// ---- TSIG keys ----

Result<ListTSIGKeysResponse> Impl::ListTSIGKeys(const Context& ctx, ListTSIGKeysRequest req) {
  auto c = Call::For(kBase, req).Path("/keys");
  if (const auto& q = req.TsigQuery) {
    // Lists travel as one comma-joined value: contracts A and B give a single contractIds of A,B
    // before escaping. Empty lists, an empty search and a group of 0 are left out.
    c.QueryIf(!q->ContractIDs.empty(), "contractIds", Join(q->ContractIDs, ","))
        .QueryIfSet("search", q->Search)
        .QueryIf(!q->SortBy.empty(), "sortBy", Join(q->SortBy, ","))
        .QueryIfSet("gid", q->GID);
  }
  return frame::Run<ListTSIGKeysResponse>(ctx, *this, kListTSIGKeys, std::move(c));
}

}  // namespace

// The array is static because the returned span only points at it; a local one would dangle.
std::span<const std::string_view> SecretMembers() {
  // A TSIG key's secret.
  static constexpr std::string_view kMembers[] = {"secret"};
  return kMembers;
}

std::shared_ptr<DNS> Client(std::shared_ptr<session::Session> session) {
  return std::make_shared<Impl>(std::move(session), SecretMembers());
}

// Replaces the hook; nullptr removes it. A writer that has already copied the old hook may still
// call it after this returns, so whatever the hook refers to must outlive the writes in progress.
void SetWriteLockWaitHook(std::function<void()> hook) {
  std::lock_guard<std::mutex> g(wait_hook_mu);
  wait_hook = std::move(hook);
}

}  // namespace tivrak::apiclient::dns
