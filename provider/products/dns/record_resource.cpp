// tivrak_dns_record: one record set (every record of one owner name and type) of a zone. Writes
// of one record type run one at a time in the process; reads and imports take no lock.
#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "apiclient/dns/dns.h"
#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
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

// Fills the three fields in turn and stops at the first that cannot be read, so a caller never
// works with a half-filled identity. Delete passes required as true, the other callers false,
// which selects the reader used for each key.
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

// Create, Update and Delete hold this lock from before their first record call until they return,
// retries and waits included. Create and Update call ReadRecord while they still hold it, so
// ReadRecord must not take it: std::mutex is not recursive and the thread would block on itself.
std::mutex& LockOf(std::string_view type) {
  // The schema admits only the 28 types, each with its lock in the table; any other (a type known
  // only at apply, played while it is planned) shares one of its own.
  static std::mutex other;
  // A null result means the table has no lock for the type, and the shared fallback is used
  // instead of dereferencing it.
  std::mutex* mu = RecordLock(type);
  return mu != nullptr ? *mu : other;
}

// Lets the service's parser split the SOA data and picks the serial out of the fields. A parse
// failure is passed on to the caller as it is.
Result<int64_t> SerialOf(const Context& ctx, api::DNS& client, const std::vector<std::string>& rdata) {
  TIVRAK_ASSIGN_OR_RETURN(api::ParsedRdata fields, client.ParseRData(ctx, {"SOA", rdata}));
  auto it = fields.find("serial");
  // Both cases end in an error here: a field that is absent, and one held as another type than
  // int64_t, on which std::get below would throw.
  if (it == fields.end() || !std::holds_alternative<int64_t>(it->second)) {
    return Errorf("{}: {}, {}", tf::ErrValueShouldBeType(), "seral", Quote("string"));
  }
  return std::get<int64_t>(it->second);
}

// The body again with the SOA serial the API holds plus one.
std::function<Result<api::RecordBody>()> BumpSerial(const Operation& s, sdk::ResourceData& d,
                                                    const Identity& id) {
  // Operation and resource data are captured by reference and the identity by value, so the
  // function may be called only while the Create or Update that made it is still running.
  // WriteRecord calls it before returning, which keeps to that.
  return [&s, &d, id]() -> Result<api::RecordBody> {
    Result<api::GetRecordResponse> soa = s.client->GetRecord(s.ctx, {id.zone, id.name, "SOA"});
    if (!soa.ok()) return Errorf("error looking up SOA record for {}: {}", id.name, soa.error());
    TIVRAK_ASSIGN_OR_RETURN(int64_t serial, SerialOf(s.ctx, *s.client, soa->Target));
    // The serial goes into the resource data first because BindRecord builds the body from there.
    // If the platform holds 2024, the body sent next carries 2025, whatever serial the refused
    // body had.
    if (Status st = d.Set("serial", Val::Int64(serial + 1)); !st.ok()) {
      return SetFailed(st.error());
    }
    return BindRecord(s.ctx, *s.client, d, *s.log);
  };
}

// Owner names compare without case and without a final dot.
bool SameName(std::string_view a, std::string_view b) {
  // One final dot is dropped from each side, so Example.com. and example.com are the same name.
  // Create relies on this to recognise the NS set at the zone's apex.
  if (a.ends_with('.')) a.remove_suffix(1);
  if (b.ends_with('.')) b.remove_suffix(1);
  return EqualFold(a, b);
}

// Leaves the last member empty. Create and Update put their serial function into bump_serial
// afterwards; Delete does not, and WriteRecord does not call it for a delete.
Write WriteOf(WriteOp op, api::RecordBody body, const Identity& id, const RecordResourceConfig& config) {
  return Write{op, std::move(body), id.zone, config.conflict_retry_interval, config.soa_serial_retry_interval,
               {}};
}

// Declared ahead of its definition because Create and Update end by reading back what they wrote.
Diagnostics ReadRecord(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta);

// Looks the record set up, refuses one that is already there unless the zone itself owns it, picks
// the SOA serial, binds and writes the body, and then reads the result into state. The lookup and
// the write happen under the type's lock, so another write of that type in this process cannot
// come between them.
Diagnostics Create(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta,
                   const RecordResourceConfig& config) {
  Operation s(ctx, meta, "resourceDNSRecordCreate");
  s.log->Info("Record Create.");
  Result<Identity> id = ReadIdentity(d, false);
  if (!id.ok()) return Fail(id.error());
  s.log->Infof("Record Create. zone: {}, host: {}, recordtype: {}", id->zone, id->name, id->type);
  std::lock_guard<std::mutex> lock(LockOf(id->type));

  s.log->Debugf("Searching for records [{}]", id->zone);
  Result<api::GetRecordResponse> existing = s.client->GetRecord(s.ctx, {id->zone, id->name, id->type});
  // Not found is the normal case for a create and goes on. Any other lookup error stops here,
  // since it would leave open whether a set exists that the write would replace.
  if (!existing.ok() && !IsNotFound(existing.error())) {
    return Fail(fmt::format("failed looking up {} records for {}", id->type, id->name),
                existing.error().Message());
  }
  // Records made outside Terraform are never overwritten: they are imported instead. The zone's
  // own SOA and apex NS sets exist from the zone's start, so configuring them takes them over.
  const bool held = existing.ok() && !existing->Target.empty();
  // The apex NS set is told by its owner name being the zone's own name. An NS set for a delegated
  // child such as sub.example.com is not zone-owned and is refused when it exists already.
  const bool zone_owned = id->type == "SOA" || (id->type == "NS" && SameName(id->name, id->zone));
  if (held && !zone_owned) {
    return Fail(
        "Recordset exists. Please import.",
        fmt::format("Recordset create failure. Recordset {} {} exists in zone {}; import it with the ID "
                    "\"{}\" to manage it.",
                    id->name, id->type, id->zone, id->Id()));
  }
  // Three starting points for the serial: the platform's plus one when it holds an SOA record, so
  // 41 becomes 42; the state's plus one when the lookup succeeded with no records; and 1 when the
  // set was not found.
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
    // Has to precede BindRecord, which takes the record's fields from the resource data.
    if (Status st = d.Set("serial", Val::Int64(serial)); !st.ok()) return Fail(SetFailed(st.error()));
  }
  Result<api::RecordBody> body = BindRecord(s.ctx, *s.client, d, *s.log);
  if (!body.ok()) return Fail("Record bind failure", body.error().Message());
  // The JSON text serves the debug log alone: a marshalling failure is logged in its place and
  // does not stop the create.
  Result<std::string> bound = json::Marshal(*body);
  s.log->Debug("Record Create", "bind-object", bound.ok() ? *bound : bound.error().Message());
  // Taken from the body as first bound. Should WriteRecord raise the serial and bind again, the
  // body sent differs from this one; ReadRecord at the end binds anew and sets record_sha once
  // more.
  const std::string digest = Digest(body->Target);
  s.log->Debugf("SHA sum for recordcreate [{}]", digest);

  // fresh means the lookup found no set, held that it found one with records. With neither, a set
  // was found empty, and it is written as a create but logged and reported as a save.
  const bool fresh = !existing.ok();
  s.log->Debug(fresh ? "Creating new record" : held ? "Updating record" : "Saving record");
  // An existing set can reach this point only if the zone owns it, and it is then replaced by an
  // update instead of being created.
  Write w = WriteOf(held ? WriteOp::kUpdate : WriteOp::kCreate, *body, *id, config);
  w.bump_serial = BumpSerial(s, d, *id);
  if (Status st = WriteRecord(s.ctx, *s.client, std::move(w), *s.log); !st.ok()) {
    return Fail(fresh || held ? "Recordset create failure" : "Recordset save failure", st.error().Message());
  }
  // Digest and ID go into state before ReadRecord runs, because its MX branch compares record_sha
  // with the platform's records and its last step looks at the form of the ID.
  if (Status st = d.Set("record_sha", digest); !st.ok()) return Fail(SetFailed(st.error()));
  d.SetId(NextId(d, *id, digest));
  // Takes the caller's ctx rather than s.ctx, since ReadRecord makes an Operation of its own and
  // logs under its own name.
  return ReadRecord(ctx, d, meta);
}

Diagnostics Update(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta,
                   const RecordResourceConfig& config) {
  // A failed update leaves the prior state: the platform may not hold what was planned.
  d.Partial(true);
  // Follows the same path as Create, but writes only over a set that the platform still holds:
  // lock, lookup, serial, bind, write, then state and read back.
  Operation s(ctx, meta, "resourceDNSRecordUpdate");
  Result<Identity> id = ReadIdentity(d, false);
  if (!id.ok()) return Fail(id.error());
  Result<std::vector<Val>> targets = ReadList(d, "target");
  if (!targets.ok()) return Fail(targets.error());
  // Refuses an entry of another kind before the lock is taken and the record set is looked up.
  for (const Val& t : *targets) {
    if (t.kind() != Val::Kind::kString) return Fail("record is of invalid type; should be 'string'");
  }
  s.log->Info("record Update", "zone", id->zone, "host", id->name, "recordtype", id->type);
  std::lock_guard<std::mutex> lock(LockOf(id->type));

  Result<api::GetRecordResponse> existing = s.client->GetRecord(s.ctx, {id->zone, id->name, id->type});
  if (!existing.ok() && !IsNotFound(existing.error())) {
    return Fail(fmt::format("Error looking up recordset {}", id->name), existing.error().Message());
  }
  // Nothing answers a rehearsal: the record set stands as held, so that the write's records are judged.
  const bool rehearsed = Rehearsal::Active(s.ctx);
  // existing->Target may be read only if the lookup succeeded, which the order of the two tests
  // ensures. A set that is gone is reported instead of being created silently under an update.
  if (!rehearsed && (!existing.ok() || existing->Target.empty())) {
    return Fail("Recordset update failure",
                fmt::format("Recordset {} {} no longer exists in zone {} (or holds no records): nothing was "
                            "written. A refresh removes it from state and the next plan creates it again.",
                            id->name, id->type, id->zone));
  }
  // In a rehearsal the lookup may have failed, so there may be no target to take a serial from;
  // the one in the resource data is then left as it is.
  if (id->type == "SOA" && !rehearsed) {
    Result<int64_t> serial = SerialOf(s.ctx, *s.client, existing->Target);
    if (!serial.ok()) return Fail(serial.error());
    // As in Create, the new serial has to be in place before BindRecord reads the resource data.
    if (Status st = d.Set("serial", Val::Int64(*serial + 1)); !st.ok()) return Fail(SetFailed(st.error()));
  }
  Result<api::RecordBody> body = BindRecord(s.ctx, *s.client, d, *s.log);
  if (!body.ok()) return Fail("Recordset update bind failure", body.error().Message());
  const std::string digest = Digest(body->Target);
  s.log->Debugf("UPDATE SHA sum for recordupdate [{}]", digest);

  Write w = WriteOf(WriteOp::kUpdate, *body, *id, config);
  w.bump_serial = BumpSerial(s, d, *id);
  // The error is handed on without a summary of the update's own, unlike the bind failure above.
  if (Status st = WriteRecord(s.ctx, *s.client, std::move(w), *s.log); !st.ok()) return Fail(st.error());
  // Lifted once the write has succeeded. From here the platform holds the planned records, so a
  // failure in the steps below must not bring the prior values back into state.
  d.Partial(false);
  if (Status st = d.Set("record_sha", digest); !st.ok()) return Fail(SetFailed(st.error()));
  d.SetId(NextId(d, *id, digest));
  return ReadRecord(ctx, d, meta);
}

// Removes the whole record set. The target list is read and its kinds checked, but its values are
// not sent: the delete call identifies the set by zone, name and type.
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
  // A 404 answer counts as success inside WriteRecord, so deleting a set that is already gone
  // succeeds as well.
  if (Status st = WriteRecord(s.ctx, *s.client, WriteOf(WriteOp::kDelete, body, *id, config), *s.log);
      !st.ok()) {
    return Fail(st.error());
  }
  // An empty ID is how a resource tells Terraform that it no longer exists.
  d.SetId("");
  return {};
}

// Shared by the error below and by the note on `target` in RecordResource, so that the documented
// text and the reported one stay the same.
constexpr std::string_view kDivergedText = "Remote has diverged from TF Config. Manual intervention required.";

Diagnostics Diverged(const Identity& id) {
  return Fail(fmt::format("Recordset [{} {}]: {}", id.name, id.type, kDivergedText));
}

// MX: the published set is the resource's own exchanges merged with others; the state keeps the
// configured targets, and the digest tells whether the platform changed under them.
Diagnostics ReadMX(const Operation& s, sdk::ResourceData& d, const Identity& id,
                   const std::vector<std::string>& rdata, const std::string& configured_digest,
                   size_t configured_count) {
  const std::string remote = Digest(rdata);
  Result<std::string> stored = ReadString(d, "record_sha");
  if (!stored.ok()) return Fail(stored.error());
  // A change of targets is pending or was just applied. If record_sha equals the platform's
  // digest, the write is what the platform holds; if it is set and differs, something else changed
  // the set; if it is empty, there is nothing to compare with.
  if (d.HasChange("target")) {
    if (*stored == remote) {
      s.log->Debug("MX READ. Remote static");
      // This does not drop the resource. ReadRecord carries on to its last SetId, which finds no
      // '#' in the empty ID and gives the older form with the digest.
      d.SetId("");
    } else if (!stored->empty()) {
      return Diverged(id);
    }
    return {};
  }
  // With no change pending, a differing digest means divergence, with one exception: a single
  // configured exchange whose own digest matches the platform's is accepted, although record_sha
  // still has another value.
  if (!stored->empty() && *stored != remote && !(configured_count == 1 && configured_digest == remote)) {
    return Diverged(id);
  }
  return {};
}

// The texts of the list `key` holds.
Result<std::vector<std::string>> Strings(const sdk::ResourceData& d, std::string_view key) {
  TIVRAK_ASSIGN_OR_RETURN(std::vector<Val> list, ReadList(d, key));
  std::vector<std::string> out;
  for (const Val& v : list) out.push_back(v.String());
  return out;
}

// `fetched` into `target`, each one that `normalize` finds equal to a `written` one as written.
Diagnostics KeepWritten(sdk::ResourceData& d, const std::vector<std::string>& written,
                        const std::vector<std::string>& fetched,
                        const std::function<Result<std::string>(std::string_view)>& normalize) {
  // A fetched record that matches nothing written stays as the platform gave it, so a real change
  // still shows as a difference in the plan.
  Result<std::vector<std::string>> kept = ResolveTargets(written, fetched, normalize);
  if (!kept.ok()) return Fail(kept.error());
  if (Status st = d.Set("target", Val(*kept)); !st.ok()) return Fail(SetFailed(st.error()));
  return {};
}

// Per-type fields into state; SRV targets written whole keep that form rather than being split
// into priority, weight and port.
Diagnostics StoreFields(sdk::ResourceData& d, const Identity& id, const api::ParsedRdata& fields,
                        const std::vector<std::string>& rdata) {
  // If the form of the targets cannot be determined, the error is not reported and the targets are
  // treated as plain host names, with the fields stored one by one.
  bool whole_srv = false;
  if (id.type == "SRV") {
    Result<bool> simple = SRVTargetsAreSimple(d);
    whole_srv = simple.ok() && !*simple;
  }
  for (const auto& [key, v] : fields) {
    // For targets like `10 60 5060 sip.example.com.` the three numbers stay inside the entry.
    // Storing them as attributes too would show a plan against a configuration that never set
    // them.
    if (whole_srv && (key == "priority" || key == "weight" || key == "port")) continue;
    // Turns whichever alternative the variant holds into a Val. Integers go through Val::Int64 and
    // the others through Val's constructor; if constexpr compiles just the branch that fits the
    // type.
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
    // The parsed target would be the host part, so the full records take its place.
    if (whole_srv && key == "target") value = Val(rdata);
    if (Status st = d.Set(key, value); !st.ok()) return Fail(SetFailed(st.error()));
  }
  return {};
}

// Binds the configured records first, fetches the platform's set, and then lets the type's read
// form decide how the two are compared and what `target` becomes. It closes by setting record_sha
// and the ID. It also serves as the last step of Create and Update.
Diagnostics ReadRecord(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Operation s(ctx, meta, "resourceDNSRecordRead");
  s.log->Info("Record Read");
  Result<Identity> id = ReadIdentity(d, false);
  if (!id.ok()) return Fail(id.error());
  s.log->Info("Record Read", "zone", id->zone, "host", id->name, "recordtype", id->type);
  // Runs before the resource data is changed: the d.Set calls below overwrite `target` and other
  // fields, and the body would then describe the platform instead of the configuration.
  Result<api::RecordBody> body = BindRecord(s.ctx, *s.client, d, *s.log);
  if (!body.ok()) return Fail("Recordset bind failure", body.error().Message());
  std::vector<std::string> configured = body->Target;
  // Taken before the sort, over the order BindRecord gives, as Create and Update do for theirs, so
  // that digests of the same records are comparable.
  const std::string configured_digest = Digest(configured);
  std::sort(configured.begin(), configured.end());

  Result<api::GetRecordResponse> set = s.client->GetRecord(s.ctx, {id->zone, id->name, id->type});
  if (!set.ok()) {
    // A set deleted outside Terraform is no failure of the refresh: the resource leaves the state
    // with a warning and the next plan creates it again.
    if (IsNotFound(set.error())) {
      s.log->Errorf("READ Record Not Found: {}", set.error().Message());
      return RemoveGone(d, "DNS record set");
    }
    return Fail("Recordset read failure", set.error().Message());
  }
  // The TTL is part of the record set: a change made outside Terraform shows in the plan.
  if (Status st = d.Set("ttl", set->TTL); !st.ok()) return Fail(SetFailed(st.error()));
  const std::vector<std::string>& rdata = set->Target;
  // The same data is asked for in two shapes: split into named fields for StoreFields, and as
  // whole record strings for the comparisons and the check for an empty set.
  Result<api::ParsedRdata> fields = s.client->ParseRData(s.ctx, {id->type, rdata});
  if (!fields.ok()) return Fail("Recordset read failure", fields.error().Message());
  Result<std::vector<std::string>> current = s.client->ProcessRdata(s.ctx, {id->type, rdata});
  if (!current.ok()) return Fail("Recordset read failure", current.error().Message());

  const RecordType* type = FindRecordType(id->type);
  // A type that the table does not know is read field by field.
  switch (type ? type->read : ReadForm::kFields) {
    case ReadForm::kMx:
      // MX leaves `target` alone on purpose. Passing the size before anything else changes lets
      // ReadMX treat a single configured exchange differently.
      if (Diagnostics diags = ReadMX(s, d, *id, rdata, configured_digest, body->Target.size());
          diags.HasError()) {
        return diags;
      }
      break;
    case ReadForm::kNormalized: {
      // AAAA addresses are compared in expanded form, so two spellings of one address count as
      // equal; the other types of this form are compared without their quotes.
      const auto normalize = [&](std::string_view t) {
        return id->type == "AAAA" ? ExpandAddress(t) : StripQuotes(t);
      };
      std::vector<std::string> remote = NormalizeTargets(rdata, normalize);
      // Nothing differs but the spelling, so the read ends here and `target`, record_sha and the
      // ID keep the values they had. Going on would replace the written spelling with the
      // platform's and show a change in every plan.
      if (Digest(remote) == Digest(NormalizeTargets(configured, normalize))) return {};
      if (Status st = d.Set("target", Val(remote)); !st.ok()) return Fail(SetFailed(st.error()));
      *current = std::move(remote);
      break;
    }
    case ReadForm::kTxt: {
      // The written texts come from state and are matched against the processed records, so an
      // entry that differs from the platform's only in its notation keeps the user's notation.
      Result<std::vector<std::string>> written = Strings(d, "target");
      if (!written.ok()) return Fail(written.error());
      if (Diagnostics diags = KeepWritten(d, *written, *current, NormalizeTarget); diags.HasError()) return diags;
      break;
    }
    case ReadForm::kFields: {
      // Must be read before StoreFields, which overwrites `target` with the platform's records.
      Result<std::vector<std::string>> written = Strings(d, "target");
      if (!written.ok()) return Fail(written.error());
      if (Diagnostics diags = StoreFields(d, *id, *fields, rdata); diags.HasError()) return diags;
      // A name read back with its closing dot keeps the form the state holds, so a refresh shows
      // no change where it means the same name.
      if (type && type->list_only() && type->target_form == TargetForm::kClosingDot) {
        // Reads `target` back after StoreFields has put the platform's names there; KeepWritten
        // then swaps in the earlier spelling where both names are equal with a closing dot.
        Result<std::vector<std::string>> fetched = Strings(d, "target");
        if (!fetched.ok()) return Fail(fetched.error());
        const auto dotted = [](std::string_view t) -> Result<std::string> { return WithClosingDot(t); };
        if (Diagnostics diags = KeepWritten(d, *written, *fetched, dotted); diags.HasError()) return diags;
      }
      break;
    }
  }
  // Checked after the switch, so the state may already have been changed by then; the error still
  // fails the read.
  if (current->empty()) {
    return Fail(fmt::format("[ERROR] [Tivrak DNSv2] READ -  Invalid RData Returned for Recordset {} {} {}",
                            id->zone, id->name, id->type));
  }
  // The digest normally describes the configured records, not the fetched ones.
  std::string digest = configured_digest;
  // Two types can take the platform's digest. TIVRAKTLC always does; SOA does when the serial is
  // all that changed, since each write raises it and that alone should not look like a new record.
  // A wider SOA change keeps the configured digest.
  if (id->type == "SOA" || id->type == "TIVRAKTLC") {
    std::vector<std::string> sorted = *current;
    std::sort(sorted.begin(), sorted.end());
    if (id->type == "TIVRAKTLC" || SOAChangeIsSerialOnly(d, *s.log)) digest = Digest(sorted);
  }
  if (Status st = d.Set("record_sha", digest); !st.ok()) return Fail(SetFailed(st.error()));
  // Keeps the form the ID has. In the older form the digest is part of the ID, so the ID changes
  // along with it; an ID that ReadMX cleared ends up here in that form too.
  d.SetId(d.Id().find('#') != std::string::npos ? id->Id() : id->OlderId(digest));
  return {};
}

const importid::Format& RecordImportID() {
  static const importid::Words kInvalid{"invalid ID for Zone Import: {id}"};
  static const importid::Format kID =
      importid::Format("#", {importid::Part("zone").Attribute("zone"),
                             importid::Part("name").Attribute("name"),
                             importid::Part("recordType").Attribute("recordtype", "RECORD_TYPE")})
          .NoneEmpty(kInvalid)
          .WrongCount(kInvalid);
  return kID;
}

// Turns an ID of three parts into state: checks that the set exists and holds records, stores its
// fields, and sets digest and ID as a later read expects them.
Status Import(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Operation s(ctx, meta, "resourceDNSRecordImport");
  TIVRAK_ASSIGN_OR_RETURN(importid::Parts parts, RecordImportID().Parse(d.Id()));
  const Identity id{parts.Text(0), parts.Text(1), parts.Text(2)};
  s.log->Info("Record Import.");
  Result<api::GetRecordResponse> set = s.client->GetRecord(s.ctx, {id.zone, id.name, id.type});
  if (!set.ok()) {
    // Unlike a refresh, an import of a set that does not exist is an error, as there is no state
    // yet from which it could be removed.
    if (IsNotFound(set.error())) return Errorf("record not found: no record set {}", id.Id());
    return set.error();
  }
  // Gives each failed state write the same wording as in the other operations, in the Status form
  // that Import returns.
  const auto set_value = [&d](std::string_view key, const Val& v) -> Status {
    if (Status st = d.Set(key, v); !st.ok()) return SetFailed(st.error());
    return Ok();
  };
  TIVRAK_RETURN_IF_ERROR(set_value("zone", id.zone));
  // Name, type and TTL come from the platform's answer, while the zone and the ID set at the end
  // keep what the user typed.
  TIVRAK_RETURN_IF_ERROR(set_value("name", set->Name));
  TIVRAK_RETURN_IF_ERROR(set_value("recordtype", set->RecordType));
  TIVRAK_RETURN_IF_ERROR(set_value("ttl", set->TTL));
  TIVRAK_ASSIGN_OR_RETURN(std::vector<std::string> current,
                          s.client->ProcessRdata(s.ctx, {id.type, set->Target}));
  if (current.empty()) {
    // Nothing to hold in state: importing it would store a record set that cannot be written back.
    return Errorf("record set {} has no records to import", id.Id());
  }
  // MX stores whole records, preference included, instead of fields, because the platform's data
  // does not tell a preference written in `target` from one that came from `priority`.
  if (id.type == "MX") {
    TIVRAK_RETURN_IF_ERROR(set_value("target", Val(current)));
  } else {
    TIVRAK_ASSIGN_OR_RETURN(api::ParsedRdata fields,
                            s.client->ParseRData(s.ctx, {set->RecordType, set->Target}));
    if (Diagnostics diags = StoreFields(d, id, fields, set->Target); diags.HasError()) {
      // An importer returns a single error, so the first diagnostic's summary stands for all of
      // them.
      return Error::New(diags.front().summary);
    }
    // The copy is sorted for the digest alone; `target` was already stored by StoreFields in the
    // platform's order.
    std::sort(current.begin(), current.end());
  }
  // ReadMX compares this value with the platform's digest, so an imported MX set starts out as not
  // diverged.
  TIVRAK_RETURN_IF_ERROR(set_value("record_sha", Digest(current)));
  d.SetId(id.Id());
  return Ok();
}

// What an update gives anew, planned unknown: the digest of the records written (a change of
// anything but the TTL), and the ID while it has the older form that carries the digest; an MX
// set whose targets change may take that form at the read. Every SOA write raises the serial.
// Hand-written: what is given anew turns on the record type and on the ID's form.
Status PlanWrittenValues(const Context&, sdk::ResourceDiff& d, const sdk::Meta&) {
  // No ID means a create, for which the computed values are unknown anyway.
  if (d.Id().empty()) return Ok();
  const std::vector<std::string> changed = d.GetChangedKeysPrefix("");
  // Without this return every plan would mark values as unknown, and a resource with no changes
  // would never plan clean.
  if (changed.empty()) return Ok();
  const std::string type = ToUpperASCII(d.Get("recordtype").String());
  if (type == "SOA") TIVRAK_RETURN_IF_ERROR(d.SetNewComputed("serial"));
  // If `ttl` is the one changed key, an A set keeps its record_sha, since the digest covers the
  // records and not the TTL. For an SOA set the same change still counts, because the write raises
  // the serial, which is part of its data.
  const bool records =
      type == "SOA" || std::any_of(changed.begin(), changed.end(), [](const std::string& k) { return k != "ttl"; });
  if (!records) return Ok();
  TIVRAK_RETURN_IF_ERROR(d.SetNewComputed("record_sha"));
  // These are the cases in which the read after the update may give another ID. Terraform rejects
  // an apply whose result differs from a known planned value, so the ID has to be planned as
  // unknown.
  if (d.Id().find('#') == std::string::npos || (type == "MX" && d.HasChange("target"))) {
    return d.SetNewComputed("id");
  }
  return Ok();
}

// Checks the kind first, because the text of the value is meaningful only for a string.
sdk::ValidateResult NotEmptyZone(const Val& v, std::string_view key) {
  sdk::ValidateResult r;
  if (v.kind() != Val::Kind::kString) {
    r.errors.push_back(Errorf("expected type of {} to be string", key));
  } else if (v.String().empty()) {
    r.errors.push_back(Errorf("{} must not be empty, got {}", key, v.ToString()));
  }
  return r;
}

// The SOA mailbox as the write sends it and the read stores it: with a closing dot.
std::string StoredEmailAddress(const Val& v) {
  // admin.example.com is stored as admin.example.com. with the dot; an empty value stays empty, as
  // a lone dot would name the DNS root.
  return v.String().empty() ? std::string() : WithClosingDot(v.String());
}

// One flat schema serves all record types, so fields that belong to single types are optional or
// computed here. StoreFields writes parsed fields under their own names, so the keys must match
// those that ParseRData returns: renaming one on one side alone breaks the read.
sdk::SchemaMap Schema() {
  using sdk::Int;
  using sdk::String;
  // Functions rather than shared values, so each attribute starts from a builder of its own and
  // the suppressors and descriptions chained to one cannot reach another.
  const auto optional_string = [] { return String().Optional(); };
  const auto optional_int = [] { return Int().Optional(); };
  return {
      {"zone", String()
                   .Required()
                   .ForceNew()
                   .Validate(sdk::Accepting({}, "Not empty.", sdk::ToDiagFunc(NotEmptyZone)))
                   .Description("The zone that holds the record set.")},
      // Refused empty at plan: the replacement it plans would delete the record set before the
      // create's own check refuses it.
      {"name", String()
                   .Required()
                   .ForceNew()
                   .Validate(tf::NotBlank())
                   .Description("The owner name of the record set, including the zone.")},
      {"recordtype", String()
                         .Required()
                         .ForceNew()
                         .Validate(sdk::StringInSlice(RecordTypeNames(), false))
                         .Description("The record type of the set, in upper case.")},
      {"ttl", Int()
                  .Required()
                  .Validate(sdk::IntAtLeast(0))
                  .Description("The time to live of the records, in seconds.")},
      {"target", sdk::ListOf(String())
                     .Optional()
                     .DiffSuppress(TargetSuppress)
                     .Description("The records' data, one entry per record. For MX an entry is an exchange "
                                  "host name, optionally after its preference; for SRV a target host name, "
                                  "or priority, weight, port and host name; for AFSDB a server host name.")},
      {"subtype", optional_int().Description("The subtype of an AFSDB record: 1 for an AFS cell database "
                                             "server, 2 for a DCE authenticated name server.")},
      {"flags", optional_int().Description("The flags field of a DNSKEY, NSEC3 or NSEC3PARAM record.")},
      {"protocol",
       optional_int().Description("The protocol field of a DNSKEY record; DNS servers expect 3.")},
      {"algorithm",
       optional_int().Description(
           "The algorithm number of a DNSKEY, DS, NSEC3, NSEC3PARAM, RRSIG, SSHFP or CERT record.")},
      {"key", optional_string().Description("The public key of a DNSKEY record, Base64-encoded.")},
      {"keytag", optional_int().Description("The key tag of a DS, RRSIG or CERT record, from 0 to 65535.")},
      {"digest_type", optional_int().Description("The digest type of a DS record, from 0 to 255.")},
      {"digest", optional_string()
                     .DiffSuppress(DigestSuppress)
                     .DiffSuppressOnRefresh()
                     .Description("The digest of the DNSKEY that a DS record refers to, in hexadecimal.")},
      {"hardware", optional_string()
                       .DiffSuppress(QuotedValueSuppress)
                       .Description("The hardware (CPU type) of an HINFO record.")},
      {"software", optional_string()
                       .DiffSuppress(QuotedValueSuppress)
                       .Description("The software (operating system) of an HINFO record.")},
      {"priority",
       optional_int().Description(
           "The priority of SRV records, or the preference of the first MX exchange written without one.")},
      {"order", optional_int().Description(
                    "The order in which NAPTR records are processed, lowest first, from 0 to 65535.")},
      {"preference",
       optional_int().Description(
           "The preference among NAPTR records of equal order, lowest first, from 0 to 65535.")},
      {"flagsnaptr",
       optional_string().DiffSuppress(TrimQuoteSuppress).Description("The flags of a NAPTR record.")},
      {"service", optional_string()
                      .DiffSuppress(TrimQuoteSuppress)
                      .Description("The service parameters of a NAPTR record, such as E2U+sip.")},
      {"regexp", optional_string()
                     .DiffSuppress(TrimQuoteSuppress)
                     .Description("The regular expression of a NAPTR record.")},
      {"replacement", optional_string().Description("The replacement domain name of a NAPTR record.")},
      {"iterations",
       optional_int().Description("The number of extra hash iterations of an NSEC3 or NSEC3PARAM record.")},
      {"salt", optional_string().Description("The salt of an NSEC3 or NSEC3PARAM record, in hexadecimal.")},
      {"next_hashed_owner_name",
       optional_string().Description("The hashed owner name that follows in hash order, of an NSEC3 record, "
                                     "in Base32hex without padding.")},
      {"type_bitmaps",
       optional_string().Description("The record types present at the owner name of an NSEC3 record.")},
      {"mailbox", optional_string()
                      .DiffSuppress(EscapedDotSuffixSuppress)
                      .Description("The mailbox of the responsible person of an RP record.")},
      {"txt", optional_string()
                  .DiffSuppress(EscapedDotSuffixSuppress)
                  .Description("The domain name of the TXT record with more information, of an RP record.")},
      {"type_covered", optional_string().Description("The record type that an RRSIG record signs.")},
      {"original_ttl",
       optional_int().Description("The original time to live of the record set that an RRSIG record signs.")},
      {"expiration", optional_string().Description("The time at which an RRSIG signature expires.")},
      {"inception", optional_string().Description("The time from which an RRSIG signature is valid.")},
      {"signer", optional_string().Description("The signer's name of an RRSIG record.")},
      {"signature", optional_string().Description("The signature of an RRSIG record, Base64-encoded.")},
      {"labels",
       optional_int().Description("The number of labels in the owner name that an RRSIG record signs.")},
      {"weight", optional_int().Description("The relative weight of SRV records of equal priority, from 0 to "
                                            "65535; higher weights are picked more often.")},
      {"port",
       optional_int().Description("The port on which the SRV target offers the service, from 0 to 65535.")},
      {"fingerprint_type",
       optional_int().Description("The hash of an SSHFP record's fingerprint: 1 for SHA-1, 2 for SHA-256.")},
      {"fingerprint", optional_string().Description("The fingerprint of an SSHFP record, in hexadecimal.")},
      {"priority_increment",
       optional_int().Description(
           "The amount added to the MX preference after each exchange written without one.")},
      {"dns_name", String().Computed().Description("The name that a TIVRAKTLC record answers with.")},
      {"answer_type", String().Computed().Description("The first field of a TIVRAKTLC record's data, the "
                                                      "type of its answer, as the DNS service reports it.")},
      {"name_server", optional_string().Description("The primary name server of an SOA record.")},
      {"email_address", optional_string()
                            .Stored({StoredEmailAddress, DotSuffixSuppress})
                            .Description("The email address of the zone's administrator, of an SOA record.")},
      {"serial",
       Int().Computed().Description("The serial number of an SOA record, as the DNS service holds it.")},
      {"refresh", optional_int().Description("The refresh interval of an SOA record, in seconds.")},
      {"retry", optional_int().Description("The retry interval of an SOA record, in seconds.")},
      {"expiry", optional_int().Description("The expiry time of an SOA record, in seconds.")},
      {"nxdomain_ttl",
       optional_int().Description("The time to live of negative answers, of an SOA record, in seconds.")},
      {"usage", optional_int().Description("The certificate usage of a TLSA record.")},
      {"selector", optional_int().Description("The part of the certificate that a TLSA record matches: 0 the "
                                              "full certificate, 1 its public key.")},
      {"match_type", optional_int().Description("The matching type of a TLSA record.")},
      {"certificate", optional_string().Description("The certificate data of a CERT or TLSA record.")},
      {"type_value", optional_int()
                         .DiffSuppress(TypeValueSuppress)
                         .Description("The certificate type of a CERT record, as a number.")},
      {"type_mnemonic",
       optional_string().Description("The certificate type of a CERT record, as a mnemonic such as PKIX.")},
      {"record_sha", String().Computed().Description("A fingerprint of the record set as last read.")},
      {"svc_priority",
       optional_int().Description("The priority of an SVCB or HTTPS record; 0 makes it an alias.")},
      {"svc_params", optional_string().Description("The service parameters of an SVCB or HTTPS record.")},
      {"target_name", optional_string().Description("The target name of an SVCB or HTTPS record.")},
  };
}

}  // namespace

// Sends the write and repeats it for two kinds of refusal: a concurrent change, and an SOA serial
// that is too low. The caller holds the type's lock during all attempts. Takes the Write by value
// because a retry may replace its body.
Status WriteRecord(const Context& ctx, api::DNS& client, Write w, const apiclient::log::Interface& log) {
  // Indexed by the value of the operation, so the names must follow the order of WriteOp. The
  // assertion catches a changed count, given that kDelete is the last one, but not a changed
  // order.
  static constexpr auto kNames = std::to_array<std::string_view>({"CREATE", "UPDATE", "DELETE"});
  static_assert(kNames.size() == static_cast<size_t>(WriteOp::kDelete) + 1);
  const std::string_view op = kNames[static_cast<size_t>(w.op)];
  log.Debugf("executeRecordFunction - zone: {}, host: {}, recordtype: {}", w.zone, w.body.Name,
             w.body.RecordType);
  Rehearsal::Wrote(ctx, "zone", "Zone");
  Rehearsal::Filled(ctx, "Record", "the record set the write sends");
  // `name` and `recordtype` are listed twice because a create or update carries them inside the
  // record, while a delete passes them directly in its request.
  for (const auto& [attribute, member] : {std::pair{"name", "Record.Name"}, {"recordtype", "Record.RecordType"},
                                          {"ttl", "Record.TTL"}, {"name", "Name"}, {"recordtype", "RecordType"}}) {
    Rehearsal::Wrote(ctx, attribute, member);
  }
  // Captures by reference, so each call sends w.body as it stands at that moment, including one
  // rebuilt with a higher serial.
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
  // A cancelled or expired context ends the waiting, and the error then tells which record set was
  // left unwritten instead of just that the context ended.
  const auto wait = [&](Duration d) -> Status {
    if (Status st = ctx.Sleep(d); !st.ok()) {
      return Errorf("{} of record set {} {} in zone {} stopped while waiting to retry: {}", op, w.body.Name,
                    w.body.RecordType, w.zone, st.error());
    }
    return Ok();
  };
  Status st = attempt();
  // Five retries after the first attempt, so at most six calls in all. Both retry reasons draw on
  // the same count, and when it is used up the last error is returned.
  for (int retries = 5;; --retries) {
    if (st.ok()) return st;
    if (retries == 0) return st;
    // Errors that did not come from the API as a status of 400 or above are not repeated here.
    const auto* e = As<api::Error>(st.error());
    if (e == nullptr || e->StatusCode < 400) {
      log.Errorf("executeRecordFunction - {} Record failed for record [{}] [{}] [{}] ", op, w.zone,
                 w.body.Name, w.body.RecordType);
      return st;
    }
    // Another change was in progress: the same body is sent again after the interval. This test
    // comes first, so a 409 is treated as a conflict whatever its message says.
    if (e->StatusCode == 409) {
      log.Debug("executeRecordFunction - Concurrency Conflict");
      TIVRAK_RETURN_IF_ERROR(wait(w.conflict_retry_interval));
    } else if (w.op != WriteOp::kDelete &&
               st.error().Message().find("SOA serial number must be incremented") != std::string::npos) {
      // The service's message is what tells this refusal from others, so the retry depends on its
      // exact wording.
      log.Debug("executeRecordFunction - SOA Serial Number needs incrementing");
      TIVRAK_RETURN_IF_ERROR(wait(w.soa_serial_retry_interval));
      // Fetches the serial again rather than adding to the one that was refused, since another
      // writer may have raised it further. If the lookup or the binding fails, that error ends the
      // write.
      TIVRAK_ASSIGN_OR_RETURN(w.body, w.bump_serial());
    } else if (w.op == WriteOp::kDelete && e->StatusCode == 404) {
      // The goal of a delete is already reached when the set is not there, which also covers a
      // first attempt that took effect before its retry.
      log.Debugf("executeRecordFunction - {} [WARNING] {}", op, "Record not found");
      return Ok();
    } else {
      log.Debugf("executeRecordFunction - {} [ERROR] {}", op, st.error().Message());
      return st;
    }
    st = attempt();
  }
}

// Puts the operations, schema, import and documentation of the resource together.
sdk::Resource RecordResource(RecordResourceConfig config) {
  // Steps word their own diagnostics (summary and detail) and retry the record calls.
  sdk::Resource r;
  r.name = "DNS record set";
  r.description = "Manages one record set of a zone: every record of one owner name and one record type.";
  r.schema = Schema();
  // The handlers run long after this function has returned, so each one holds its own copy of
  // config; a reference to the parameter would dangle.
  r.create = [config](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& m) {
    return Create(ctx, d, m, config);
  };
  // Needs no wrapper, since a read uses neither of the retry intervals.
  r.read = ReadRecord;
  r.update = [config](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& m) {
    return Update(ctx, d, m, config);
  };
  r.delete_ = [config](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& m) {
    return Delete(ctx, d, m, config);
  };
  r.destroys = tfplugin::value::Destroys::Deletes("the record set of its `name` and `recordtype`");
  r.importer = sdk::Importer{Import};
  r.import_id = RecordImportID().ImportID();
  r.customize_diff = PlanWrittenValues;
  r.import_stores = {
      .stores = "An import of an MX record set stores each exchange with its preference in `target` (`10 "
                "mx.example.com.`) and no `priority`: the records the platform holds do not keep the two apart.",
      .apply = "A configuration that writes the exchanges without their preferences and sets `priority` then plans "
               "both changed, and the apply writes the set again with the preferences that `priority` gives.",
      .match = "Write each exchange of an imported MX set with its preference in `target` and leave `priority` out.",
      .attributes = {{"priority", tfplugin::value::Stored::kNothing},
                     {"target", tfplugin::value::Stored::kOwnForm}}};
  r.stated = {tfplugin::value::Stated::Text(
      "target", fmt::format("The state keeps an MX set's records as written, with a digest of what the platform "
                            "published: once the set is changed outside Terraform, every refresh fails with \"{}\" "
                            "until the resource is removed from the state and imported again.",
                            kDivergedText)),
              tfplugin::value::Stated::Text(
                  "target",
                  "A TXT entry is read as zone-file text, where words apart are separate strings: `v=spf1 -all` is "
                  "published as the two strings `v=spf1` and `-all`, which SPF and DKIM readers join without the "
                  "blank. To keep the blanks, write the entry in double quotes within the text, as "
                  "`\"\\\"v=spf1 -all\\\"\"`."),
              tfplugin::value::Stated::NamesByWhatAReplacementKeeps(
                  "zone", "tivrak_dns_zone", "activation_state",
                  "the platform deletes every record set of a zone with it and the new zone holds none of them, so "
                  "this record set stays in the state while the platform holds it no longer, until the next apply "
                  "creates it again")};
  // Needs r.schema to be set by now, and assigns the whole list, so rules of the resource's own
  // have to be added after it.
  r.rules = RecordRules(r.schema);
  // The quoted message is the summary that Create reports for this case; if one is reworded, the
  // other has to follow. It applies at apply time because the lookup that finds the set is made
  // there.
  r.rules.push_back(tfplugin::value::Rule::Asks("A create refuses a record set that the zone holds already under "
                                                "its `name` and `recordtype`: import it instead.")
                        .Says("Recordset exists. Please import.")
                        .About({"name", "recordtype"})
                        .At(tfplugin::value::RuleStep::kApply));
  return r;
}

}  // namespace tivrak::provider::products::dns
