// tivrak_dns_record: one record set (every record of one owner name and type) of a zone. Writes
// of one record type run one at a time in the process; reads and imports take no lock.
#include <fmt/format.h>

#include <algorithm>

#include "apiclient/dns/dns.h"
#include "base/text.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/importid/importid.h"
#include "provider/products/dns/dns.h"
#include "provider/products/dns/operation.h"
#include "provider/products/dns/records.h"
#include "provider/products/dns/txt.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::provider::products::dns {

namespace {

namespace api = apiclient::dns;
namespace tf = common::tf;
using sdk::Diagnostics;
using sdk::Val;

struct Identity {
  std::string zone, name, type;
  std::string Id() const { return fmt::format("{}#{}#{}", zone, name, type); }
  std::string OlderId(std::string_view digest) const {
    return fmt::format("{}-{}-{}-{}", zone, name, type, digest);
  }
};

Result<Identity> ReadIdentity(const sdk::ResourceData& d, bool required) {
  Identity id;
  for (auto [key, out] : {std::pair{"zone", &id.zone}, {"name", &id.name}, {"recordtype", &id.type}}) {
    Result<std::string> v = required ? tf::GetStringValue(key, d) : ReadString(d, key);
    if (!v.ok()) return v.error();
    *out = *v;
  }
  return id;
}

// The current form while the ID is new or has it; an ID of the older form keeps that form.
std::string NextId(const sdk::ResourceData& d, const Identity& id, std::string_view digest) {
  return d.Id().empty() || d.Id().find('#') != std::string::npos ? id.Id() : id.OlderId(digest);
}

std::mutex& LockOf(std::string_view type) {
  std::mutex* mu = RecordLock(type);
  // The schema admits only the 28 types, and the table holds a lock for each.
  if (mu == nullptr) std::abort();
  return *mu;
}

Result<int64_t> SerialOf(const Context& ctx, api::DNS& client, const std::vector<std::string>& rdata) {
  TIVRAK_ASSIGN_OR_RETURN(api::ParsedRdata fields, client.ParseRData(ctx, {"SOA", rdata}));
  auto it = fields.find("serial");
  if (it == fields.end() || !std::holds_alternative<int64_t>(it->second)) {
    return Errorf("{}: {}, {}", tf::ErrValueShouldBeType(), "seral", Quote("string"));
  }
  return std::get<int64_t>(it->second);
}

// The body again with the SOA serial the API holds plus one.
std::function<Result<api::RecordBody>()> BumpSerial(const Operation& s, sdk::ResourceData& d,
                                                    const Identity& id) {
  return [&s, &d, id]() -> Result<api::RecordBody> {
    Result<api::GetRecordResponse> soa = s.client->GetRecord(s.ctx, {id.zone, id.name, "SOA"});
    if (!soa.ok()) return Errorf("error looking up SOA record for {}: {}", id.name, soa.error());
    TIVRAK_ASSIGN_OR_RETURN(int64_t serial, SerialOf(s.ctx, *s.client, soa->Target));
    if (Status st = d.Set("serial", Val::Int64(serial + 1)); !st.ok()) {
      return SetFailed(st.error());
    }
    return BindRecord(s.ctx, *s.client, d, *s.log);
  };
}

// Owner names compare without case and without a final dot.
bool SameName(std::string_view a, std::string_view b) {
  if (a.ends_with('.')) a.remove_suffix(1);
  if (b.ends_with('.')) b.remove_suffix(1);
  return EqualFold(a, b);
}

Write WriteOf(WriteOp op, api::RecordBody body, const Identity& id, const RecordResourceConfig& config) {
  return Write{op, std::move(body), id.zone, config.conflict_retry_interval, config.soa_serial_retry_interval,
               {}};
}

Diagnostics ReadRecord(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta);

Diagnostics Create(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta,
                   const RecordResourceConfig& config) {
  Operation s(ctx, meta, "resourceDNSRecordCreate");
  s.log->Info("Record Create.");
  Result<Identity> id = ReadIdentity(d, false);
  if (!id.ok()) return Fail(id.error());
  s.log->Infof("Record Create. zone: {}, host: {}, recordtype: {}", id->zone, id->name, id->type);
  if (Status st = ValidateRecord(d); !st.ok()) {
    return Fail(fmt::format("DNS record validation failure for recordset {}", id->name),
                st.error().Message());
  }
  std::lock_guard<std::mutex> lock(LockOf(id->type));

  s.log->Debugf("Searching for records [{}]", id->zone);
  Result<api::GetRecordResponse> existing = s.client->GetRecord(s.ctx, {id->zone, id->name, id->type});
  if (!existing.ok() && !IsNotFound(existing.error())) {
    return Fail(fmt::format("failed looking up {} records for {}", id->type, id->name),
                existing.error().Message());
  }
  // Records made outside Terraform are never overwritten: they are imported instead. The zone's
  // own SOA and apex NS sets exist from the zone's start, so configuring them takes them over.
  const bool held = existing.ok() && !existing->Target.empty();
  const bool zone_owned = id->type == "SOA" || (id->type == "NS" && SameName(id->name, id->zone));
  if (held && !zone_owned) {
    return Fail(
        "Recordset exists. Please import.",
        fmt::format("Recordset create failure. Recordset {} {} exists in zone {}; import it with the ID "
                    "\"{}\" to manage it.",
                    id->name, id->type, id->zone, id->Id()));
  }
  if (id->type == "SOA") {
    int64_t serial = 1;
    if (held) {
      // The zone's serial only rises: the new one follows the platform's.
      Result<int64_t> current = SerialOf(s.ctx, *s.client, existing->Target);
      if (!current.ok()) return Fail(current.error());
      serial = *current + 1;
    } else if (existing.ok()) {
      serial = d.Get("serial").Int() + 1;
    }
    if (Status st = d.Set("serial", Val::Int64(serial)); !st.ok()) return Fail(SetFailed(st.error()));
  }
  Result<api::RecordBody> body = BindRecord(s.ctx, *s.client, d, *s.log);
  if (!body.ok()) return Fail("Record bind failure", body.error().Message());
  Result<std::string> bound = json::Marshal(*body);
  s.log->Debug("Record Create", "bind-object", bound.ok() ? *bound : bound.error().Message());
  const std::string digest = Digest(body->Target);
  s.log->Debugf("SHA sum for recordcreate [{}]", digest);

  const bool fresh = !existing.ok();
  s.log->Debug(fresh ? "Creating new record" : held ? "Updating record" : "Saving record");
  Write w = WriteOf(held ? WriteOp::kUpdate : WriteOp::kCreate, *body, *id, config);
  w.bump_serial = BumpSerial(s, d, *id);
  if (Status st = WriteRecord(s.ctx, *s.client, std::move(w), *s.log); !st.ok()) {
    return Fail(fresh || held ? "Recordset create failure" : "Recordset save failure", st.error().Message());
  }
  if (Status st = d.Set("record_sha", digest); !st.ok()) return Fail(SetFailed(st.error()));
  d.SetId(NextId(d, *id, digest));
  return ReadRecord(ctx, d, meta);
}

Diagnostics Update(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta,
                   const RecordResourceConfig& config) {
  // A failed update leaves the prior state: the platform may not hold what was planned.
  d.Partial(true);
  Operation s(ctx, meta, "resourceDNSRecordUpdate");
  Result<Identity> id = ReadIdentity(d, false);
  if (!id.ok()) return Fail(id.error());
  Result<std::vector<Val>> targets = ReadList(d, "target");
  if (!targets.ok()) return Fail(targets.error());
  for (const Val& t : *targets) {
    if (t.kind() != Val::Kind::kString) return Fail("record is of invalid type; should be 'string'");
  }
  s.log->Info("record Update", "zone", id->zone, "host", id->name, "recordtype", id->type);
  if (Status st = ValidateRecord(d); !st.ok()) {
    return Fail(fmt::format("DNS record validation failure for {}", id->name), st.error().Message());
  }
  std::lock_guard<std::mutex> lock(LockOf(id->type));

  Result<api::GetRecordResponse> existing = s.client->GetRecord(s.ctx, {id->zone, id->name, id->type});
  if (!existing.ok() && !IsNotFound(existing.error())) {
    return Fail(fmt::format("Error looking up recordset {}", id->name), existing.error().Message());
  }
  if (!existing.ok() || existing->Target.empty()) {
    return Fail("Recordset update failure",
                fmt::format("Recordset {} {} no longer exists in zone {} (or holds no records): nothing was "
                            "written. A refresh removes it from state and the next plan creates it again.",
                            id->name, id->type, id->zone));
  }
  if (id->type == "SOA") {
    Result<int64_t> serial = SerialOf(s.ctx, *s.client, existing->Target);
    if (!serial.ok()) return Fail(serial.error());
    if (Status st = d.Set("serial", Val::Int64(*serial + 1)); !st.ok()) return Fail(SetFailed(st.error()));
  }
  Result<api::RecordBody> body = BindRecord(s.ctx, *s.client, d, *s.log);
  if (!body.ok()) return Fail("Recordset update bind failure", body.error().Message());
  const std::string digest = Digest(body->Target);
  s.log->Debugf("UPDATE SHA sum for recordupdate [{}]", digest);

  Write w = WriteOf(WriteOp::kUpdate, *body, *id, config);
  w.bump_serial = BumpSerial(s, d, *id);
  if (Status st = WriteRecord(s.ctx, *s.client, std::move(w), *s.log); !st.ok()) return Fail(st.error());
  d.Partial(false);
  if (Status st = d.Set("record_sha", digest); !st.ok()) return Fail(SetFailed(st.error()));
  d.SetId(NextId(d, *id, digest));
  return ReadRecord(ctx, d, meta);
}

Diagnostics Delete(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta,
                   const RecordResourceConfig& config) {
  Operation s(ctx, meta, "resourceDNSRecordDelete");
  Result<Identity> id = ReadIdentity(d, true);
  if (!id.ok()) return Fail(id.error());
  s.log->Infof("Record Delete. zone: {}, host: {}, recordtype: {}", id->zone, id->name, id->type);
  std::lock_guard<std::mutex> lock(LockOf(id->type));
  Result<std::vector<Val>> targets = ReadList(d, "target");
  if (!targets.ok()) return Fail(targets.error());
  for (const Val& t : *targets) {
    if (t.kind() != Val::Kind::kString) return Fail("record is of invalid type; should be 'string'");
  }
  api::RecordBody body;
  body.Name = id->name;
  body.RecordType = id->type;
  if (Status st = WriteRecord(s.ctx, *s.client, WriteOf(WriteOp::kDelete, body, *id, config), *s.log);
      !st.ok()) {
    return Fail(st.error());
  }
  d.SetId("");
  return {};
}

Diagnostics Diverged(const Identity& id) {
  return Fail(
      fmt::format("Recordset [{} {}]: Remote has diverged from TF Config. Manual intervention required.",
                  id.name, id.type));
}

// MX: the published set is the resource's own exchanges merged with others; the state keeps the
// configured targets, and the digest tells whether the platform changed under them.
Diagnostics ReadMX(const Operation& s, sdk::ResourceData& d, const Identity& id,
                   const std::vector<std::string>& rdata, const std::string& configured_digest,
                   size_t configured_count) {
  const std::string remote = Digest(rdata);
  Result<std::string> stored = ReadString(d, "record_sha");
  if (!stored.ok()) return Fail(stored.error());
  if (d.HasChange("target")) {
    if (*stored == remote) {
      s.log->Debug("MX READ. Remote static");
      d.SetId("");
    } else if (!stored->empty()) {
      return Diverged(id);
    }
    return {};
  }
  if (!stored->empty() && *stored != remote && !(configured_count == 1 && configured_digest == remote)) {
    return Diverged(id);
  }
  return {};
}

// Per-type fields into state; SRV targets written whole keep that form rather than being split
// into priority, weight and port.
Diagnostics StoreFields(sdk::ResourceData& d, const Identity& id, const api::ParsedRdata& fields,
                        const std::vector<std::string>& rdata) {
  bool whole_srv = false;
  if (id.type == "SRV") {
    Result<bool> simple = SRVTargetsAreSimple(d);
    whole_srv = simple.ok() && !*simple;
  }
  for (const auto& [key, v] : fields) {
    if (whole_srv && (key == "priority" || key == "weight" || key == "port")) continue;
    Val value = std::visit(
        [](const auto& x) -> Val {
          using X = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<X, int64_t>) {
            return Val::Int64(x);
          } else {
            return Val(x);
          }
        },
        v);
    if (whole_srv && key == "target") value = Val(rdata);
    if (Status st = d.Set(key, value); !st.ok()) return Fail(SetFailed(st.error()));
  }
  return {};
}

Diagnostics ReadRecord(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Operation s(ctx, meta, "resourceDNSRecordRead");
  s.log->Info("Record Read");
  Result<Identity> id = ReadIdentity(d, false);
  if (!id.ok()) return Fail(id.error());
  s.log->Info("Record Read", "zone", id->zone, "host", id->name, "recordtype", id->type);
  Result<api::RecordBody> body = BindRecord(s.ctx, *s.client, d, *s.log);
  if (!body.ok()) return Fail("Recordset bind failure", body.error().Message());
  std::vector<std::string> configured = body->Target;
  const std::string configured_digest = Digest(configured);
  std::sort(configured.begin(), configured.end());

  Result<api::GetRecordResponse> set = s.client->GetRecord(s.ctx, {id->zone, id->name, id->type});
  if (!set.ok()) {
    if (IsNotFound(set.error())) {
      s.log->Errorf("READ Record Not Found: {}", set.error().Message());
      return RemoveGone(d, "DNS record set");
    }
    return Fail("Recordset read failure", set.error().Message());
  }
  // The TTL is part of the record set: a change made outside Terraform shows in the plan.
  if (Status st = d.Set("ttl", set->TTL); !st.ok()) return Fail(SetFailed(st.error()));
  const std::vector<std::string>& rdata = set->Target;
  Result<api::ParsedRdata> fields = s.client->ParseRData(s.ctx, {id->type, rdata});
  if (!fields.ok()) return Fail("Recordset read failure", fields.error().Message());
  Result<std::vector<std::string>> current = s.client->ProcessRdata(s.ctx, {id->type, rdata});
  if (!current.ok()) return Fail("Recordset read failure", current.error().Message());

  const RecordType* type = FindRecordType(id->type);
  switch (type ? type->read : ReadForm::kFields) {
    case ReadForm::kMx:
      if (Diagnostics diags = ReadMX(s, d, *id, rdata, configured_digest, body->Target.size());
          diags.HasError()) {
        return diags;
      }
      break;
    case ReadForm::kNormalized: {
      const auto normalize = [&](std::string_view t) {
        return id->type == "AAAA" ? ExpandAddress(t) : StripQuotes(t);
      };
      std::vector<std::string> remote = NormalizeTargets(rdata, normalize);
      if (Digest(remote) == Digest(NormalizeTargets(configured, normalize))) return {};
      if (Status st = d.Set("target", Val(remote)); !st.ok()) return Fail(SetFailed(st.error()));
      *current = std::move(remote);
      break;
    }
    case ReadForm::kTxt: {
      Result<std::vector<Val>> known = ReadList(d, "target");
      if (!known.ok()) return Fail(known.error());
      std::vector<std::string> written;
      for (const Val& v : *known) written.push_back(v.String());
      Result<std::vector<std::string>> kept = ResolveTargets(written, *current, NormalizeTarget);
      if (!kept.ok()) return Fail(kept.error());
      if (Status st = d.Set("target", Val(*kept)); !st.ok()) return Fail(SetFailed(st.error()));
      break;
    }
    case ReadForm::kFields:
      if (Diagnostics diags = StoreFields(d, *id, *fields, rdata); diags.HasError()) return diags;
      break;
  }
  if (current->empty()) {
    return Fail(fmt::format("[ERROR] [Tivrak DNSv2] READ -  Invalid RData Returned for Recordset {} {} {}",
                            id->zone, id->name, id->type));
  }
  std::string digest = configured_digest;
  if (id->type == "SOA" || id->type == "TIVRAKTLC") {
    std::vector<std::string> sorted = *current;
    std::sort(sorted.begin(), sorted.end());
    if (id->type == "TIVRAKTLC" || SOAChangeIsSerialOnly(d, *s.log)) digest = Digest(sorted);
  }
  if (Status st = d.Set("record_sha", digest); !st.ok()) return Fail(SetFailed(st.error()));
  d.SetId(d.Id().find('#') != std::string::npos ? id->Id() : id->OlderId(digest));
  return {};
}

Status Import(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Operation s(ctx, meta, "resourceDNSRecordImport");
  static const importid::Words kInvalid{"invalid ID for Zone Import: {id}"};
  static const importid::Format kID =
      importid::Format("#", {importid::Part("zone"), importid::Part("name"), importid::Part("recordType")})
          .NoneEmpty(kInvalid)
          .WrongCount(kInvalid);
  TIVRAK_ASSIGN_OR_RETURN(importid::Parts parts, kID.Parse(d.Id()));
  const Identity id{parts.Text(0), parts.Text(1), parts.Text(2)};
  s.log->Info("Record Import.");
  Result<api::GetRecordResponse> set = s.client->GetRecord(s.ctx, {id.zone, id.name, id.type});
  if (!set.ok()) {
    if (IsNotFound(set.error())) return Errorf("record not found: no record set {}", id.Id());
    return set.error();
  }
  const auto set_value = [&d](std::string_view key, const Val& v) -> Status {
    if (Status st = d.Set(key, v); !st.ok()) return SetFailed(st.error());
    return Ok();
  };
  TIVRAK_RETURN_IF_ERROR(set_value("zone", id.zone));
  TIVRAK_RETURN_IF_ERROR(set_value("name", set->Name));
  TIVRAK_RETURN_IF_ERROR(set_value("recordtype", set->RecordType));
  TIVRAK_RETURN_IF_ERROR(set_value("ttl", set->TTL));
  TIVRAK_ASSIGN_OR_RETURN(std::vector<std::string> current,
                          s.client->ProcessRdata(s.ctx, {id.type, set->Target}));
  if (current.empty()) {
    // Nothing to hold in state: importing it would store a record set that cannot be written back.
    return Errorf("record set {} has no records to import", id.Id());
  }
  if (id.type == "MX") {
    TIVRAK_RETURN_IF_ERROR(set_value("target", Val(current)));
  } else {
    TIVRAK_ASSIGN_OR_RETURN(api::ParsedRdata fields,
                            s.client->ParseRData(s.ctx, {set->RecordType, set->Target}));
    if (Diagnostics diags = StoreFields(d, id, fields, set->Target); diags.HasError()) {
      return Error::New(diags.front().summary);
    }
    std::sort(current.begin(), current.end());
  }
  TIVRAK_RETURN_IF_ERROR(set_value("record_sha", Digest(current)));
  d.SetId(id.Id());
  return Ok();
}

sdk::ValidateResult NotEmptyZone(const Val& v, std::string_view key) {
  sdk::ValidateResult r;
  if (v.kind() != Val::Kind::kString) {
    r.errors.push_back(Errorf("expected type of {} to be string", key));
  } else if (v.String().empty()) {
    r.errors.push_back(Errorf("{} must not be empty, got {}", key, v.ToString()));
  }
  return r;
}

sdk::SchemaMap Schema() {
  using sdk::Int;
  using sdk::String;
  const auto optional_string = [] { return String().Optional(); };
  const auto optional_int = [] { return Int().Optional(); };
  return {
      {"zone", String().Required().ForceNew().Validate(NotEmptyZone)},
      {"name", String().Required().ForceNew()},
      {"recordtype", String().Required().ForceNew().Validate(sdk::StringInSlice(RecordTypeNames(), false))},
      {"ttl", Int().Required().Validate(sdk::IntAtLeast(0))},
      {"target", sdk::ListOf(String()).Optional().DiffSuppress(TargetSuppress)},
      {"subtype", optional_int()},
      {"flags", optional_int()},
      {"protocol", optional_int()},
      {"algorithm", optional_int()},
      {"key", optional_string()},
      {"keytag", optional_int()},
      {"digest_type", optional_int()},
      {"digest", optional_string().DiffSuppress(DigestSuppress).DiffSuppressOnRefresh()},
      {"hardware", optional_string().DiffSuppress(QuotedValueSuppress)},
      {"software", optional_string().DiffSuppress(QuotedValueSuppress)},
      {"priority", optional_int()},
      {"order", optional_int()},
      {"preference", optional_int()},
      {"flagsnaptr", optional_string().DiffSuppress(TrimQuoteSuppress)},
      {"service", optional_string().DiffSuppress(TrimQuoteSuppress)},
      {"regexp", optional_string().DiffSuppress(TrimQuoteSuppress)},
      {"replacement", optional_string()},
      {"iterations", optional_int()},
      {"salt", optional_string()},
      {"next_hashed_owner_name", optional_string()},
      {"type_bitmaps", optional_string()},
      {"mailbox", optional_string().DiffSuppress(EscapedDotSuffixSuppress)},
      {"txt", optional_string().DiffSuppress(EscapedDotSuffixSuppress)},
      {"type_covered", optional_string()},
      {"original_ttl", optional_int()},
      {"expiration", optional_string()},
      {"inception", optional_string()},
      {"signer", optional_string()},
      {"signature", optional_string()},
      {"labels", optional_int()},
      {"weight", optional_int()},
      {"port", optional_int()},
      {"fingerprint_type", optional_int()},
      {"fingerprint", optional_string()},
      {"priority_increment", optional_int()},
      {"dns_name", String().Computed()},
      {"answer_type", String().Computed()},
      {"name_server", optional_string()},
      {"email_address", optional_string().DiffSuppress(DotSuffixSuppress)},
      {"serial", Int().Computed()},
      {"refresh", optional_int()},
      {"retry", optional_int()},
      {"expiry", optional_int()},
      {"nxdomain_ttl", optional_int()},
      {"usage", optional_int()},
      {"selector", optional_int()},
      {"match_type", optional_int()},
      {"certificate", optional_string()},
      {"type_value", optional_int().DiffSuppress(TypeValueSuppress)},
      {"type_mnemonic", optional_string()},
      {"record_sha", String().Computed()},
      {"svc_priority", optional_int()},
      {"svc_params", optional_string()},
      {"target_name", optional_string()},
  };
}

}  // namespace

Status WriteRecord(const Context& ctx, api::DNS& client, Write w, const apiclient::log::Interface& log) {
  static constexpr std::string_view kNames[] = {"CREATE", "UPDATE", "DELETE"};
  const std::string_view op = kNames[static_cast<int>(w.op)];
  log.Debugf("executeRecordFunction - zone: {}, host: {}, recordtype: {}", w.zone, w.body.Name,
             w.body.RecordType);
  const auto attempt = [&]() -> Status {
    switch (w.op) {
      case WriteOp::kCreate:
        return client.CreateRecord(ctx, {w.body, w.zone, {false}});
      case WriteOp::kUpdate:
        return client.UpdateRecord(ctx, {w.body, w.zone, {false}});
      case WriteOp::kDelete:
        return client.DeleteRecord(ctx, {w.zone, w.body.Name, w.body.RecordType, {false}});
    }
    return Ok();
  };
  const auto wait = [&](Duration d) -> Status {
    if (Status st = ctx.Sleep(d); !st.ok()) {
      return Errorf("{} of record set {} {} in zone {} stopped while waiting to retry: {}", op, w.body.Name,
                    w.body.RecordType, w.zone, st.error());
    }
    return Ok();
  };
  Status st = attempt();
  for (int retries = 5;; --retries) {
    if (st.ok()) return st;
    if (retries == 0) return st;
    const auto* e = As<api::Error>(st.error());
    if (e == nullptr || e->StatusCode < 400) {
      log.Errorf("executeRecordFunction - {} Record failed for record [{}] [{}] [{}] ", op, w.zone,
                 w.body.Name, w.body.RecordType);
      return st;
    }
    if (e->StatusCode == 409) {
      log.Debug("executeRecordFunction - Concurrency Conflict");
      TIVRAK_RETURN_IF_ERROR(wait(w.conflict_retry_interval));
    } else if (w.op != WriteOp::kDelete &&
               st.error().Message().find("SOA serial number must be incremented") != std::string::npos) {
      log.Debug("executeRecordFunction - SOA Serial Number needs incrementing");
      TIVRAK_RETURN_IF_ERROR(wait(w.soa_serial_retry_interval));
      TIVRAK_ASSIGN_OR_RETURN(w.body, w.bump_serial());
    } else if (w.op == WriteOp::kDelete && e->StatusCode == 404) {
      log.Debugf("executeRecordFunction - {} [WARNING] {}", op, "Record not found");
      return Ok();
    } else {
      log.Debugf("executeRecordFunction - {} [ERROR] {}", op, st.error().Message());
      return st;
    }
    st = attempt();
  }
}

sdk::Resource RecordResource(RecordResourceConfig config) {
  // Steps word their own diagnostics (summary and detail) and retry the record calls.
  sdk::Resource r;
  r.schema = Schema();
  r.create = [config](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& m) {
    return Create(ctx, d, m, config);
  };
  r.read = ReadRecord;
  r.update = [config](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& m) {
    return Update(ctx, d, m, config);
  };
  r.delete_ = [config](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& m) {
    return Delete(ctx, d, m, config);
  };
  r.importer = sdk::Importer{Import};
  r.validate_raw_resource_config_funcs = {
      [](const Context&, const tfplugin::value::Value& c) { return ValidateDNSKEYProtocol(c); },
      [](const Context&, const tfplugin::value::Value& c) { return ValidateDSNumbers(c); }};
  return r;
}

}  // namespace tivrak::provider::products::dns
