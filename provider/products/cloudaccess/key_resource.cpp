// tivrak_cloudaccess_key: a cloud access key with its two credential slots, each one key version
// of the platform. Creation and rotation wait for the platform's asynchronous work; a rotation
// replaces one slot's version and never touches the other's, and never deletes a version that a
// property or an environment still uses.
#include <fmt/format.h>

#include "apiclient/log/log.h"
#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/core/importid/importid.h"
#include "provider/core/retry/poll.h"
#include "provider/products/cloudaccess/cloudaccess.h"
#include "provider/products/cloudaccess/key.h"

namespace tivrak::provider::products::cloudaccess {

namespace {

using namespace key;  // NOLINT: the resource's own helpers
using framework::Int64;
using framework::String;
using retry::Limited;
using typed::Op;

void Debug(const Op& op, const char* line) { apiclient::log::FromContext(op.ctx)->Debug(line); }

// A copy of the helper beside the key's checks, which sits in an unnamed namespace and cannot be
// reached from here.
const CredentialsModel* Present(const framework::Nested<CredentialsModel>& slot) {
  return slot.IsKnown() ? &*slot : nullptr;
}

// What was planned but never came to exist: null in a state written after a failure.
void Settle(KeyModel& m) {
  // Terraform does not accept unknown values in a stored state, so what the plan left unknown in
  // the slots turns to null. A slot with its ID and secret but a null version marks one that was
  // planned and not yet seen; ResolveVersions looks for just that.
  for (Slot s : {Slot::kA, Slot::kB}) {
    auto& slot = SlotOf(m, s);
    if (slot.IsUnknown()) slot = framework::Nested<CredentialsModel>();
    if (!slot.IsKnown()) continue;
    if (slot->version.IsUnknown()) slot->version = Int64::Null();
    if (slot->version_guid.IsUnknown()) slot->version_guid = String::Null();
  }
  if (m.access_key_uid.IsUnknown()) m.access_key_uid = Int64::Null();
  // Comes last, because the primary slot's GUID may just have become null and `primary_guid` may
  // itself still be unknown.
  SetupPrimaryGUID(m);
}

// A create whose wait ended before its request did keeps the request's number in private state
// under one of these (the key's, a slot's version's), until a later step finds what it made.
constexpr const char* kKeyRequest = "create_request";
// Gives version_request_a or version_request_b. The names are stored with the resource, so under a
// changed one a number kept by an earlier run would not be found.
std::string VersionRequest(Slot s) { return std::string("version_request_") + (s == Slot::kA ? "a" : "b"); }

std::optional<int64_t> KeptRequest(const Op& op, const std::string& key) {
  const std::optional<std::string> kept = op.private_state->GetKey(key);
  // A key never set and one that Keep has cleared look the same to callers: the cleared one holds
  // an empty text, which is no number, and the parse error is dropped in favour of none.
  const Result<int64_t> n = kept ? ParseInt(*kept) : Result<int64_t>(Error::New("none kept"));
  return n.ok() ? std::optional(*n) : std::nullopt;
}
Status Keep(Op& op, const std::string& key, std::optional<int64_t> request) {
  return op.Append(op.private_state->SetKey(key, request ? std::to_string(*request) : ""));
}

// The slot takes the version the platform made.
Status TakeVersion(Op& op, api::CloudAccess& client, int64_t key, int64_t version, CredentialsModel& c) {
  // The caller knows the version's number, but its GUID takes this call. The slot is written only
  // after it succeeds, so a failure leaves the version unset and a later step can try again.
  auto got = client.GetAccessKeyVersion(op.ctx, {key, version});
  if (!got.ok()) return op.AddError("could not read access key from API", got.error().Message());
  c.version = Int64::Known(version);
  c.version_guid = String::Known(got->VersionGUID);
  return Ok();
}

// What a state without the key's number holds, by its kept create request.
enum class Made { kKey, kRunning, kNothing };

// The key the kept request made (its number, and the first slot's version), none yet, or none.
Result<Made> ResolveKey(Op& op, api::CloudAccess& client, KeyModel& m) {
  // A number in the state settles it without a call. The steps below serve a state that was saved
  // while the creation was still under way.
  if (m.access_key_uid.IsKnown()) return Made::kKey;
  const std::optional<int64_t> request = KeptRequest(op, kKeyRequest);
  if (!request) {
    return op.AddError("could not read access key from API",
                       "the state names neither the access key nor the request that creates it");
  }
  auto st = client.GetAccessKeyStatus(op.ctx, {*request});
  if (!st.ok()) return op.AddError("could not read access key from API", st.error().Message());
  if (st->ProcessingStatus == api::kProcessingFailed) return Made::kNothing;
  // Done without a key in the reply counts as still running, since there is no number to take from
  // it.
  if (st->ProcessingStatus != api::kProcessingDone || !st->AccessKey) return Made::kRunning;
  m.access_key_uid = Int64::Known(st->AccessKey->AccessKeyUID);
  // Create starts the key with slot A's pair if it is set, else with B's. The choice here has to
  // stay the same, or the first version would be tied to the other pair's secret.
  auto& first = SlotOf(m, m.credentials_a.IsKnown() ? Slot::kA : Slot::kB);
  if (st->AccessKeyVersion && first.IsKnown()) {
    TIVRAK_RETURN_IF_ERROR(
        TakeVersion(op, client, st->AccessKey->AccessKeyUID, st->AccessKeyVersion->Version, *first));
  }
  return Made::kKey;
}

// Each slot without its version whose create request was kept takes what the request made: the
// version once done; nothing once failed (the slot empties, so the next apply makes it again).
Status ResolveVersions(Op& op, api::CloudAccess& client, KeyModel& m) {
  // Needs the key's number, so ResolveKey has to run first. A slot whose version is known is
  // passed over even if a request is still kept for it, which is why Update nulls the version of a
  // slot whose replacement is still being made.
  for (Slot s : {Slot::kA, Slot::kB}) {
    auto& slot = SlotOf(m, s);
    const std::optional<int64_t> request = KeptRequest(op, VersionRequest(s));
    if (!request || !slot.IsKnown() || slot->version.IsKnown()) continue;
    auto st = client.GetAccessKeyVersionStatus(op.ctx, {*request});
    if (!st.ok()) return op.AddError("could not read access key from API", st.error().Message());
    if (st->ProcessingStatus == api::kProcessingFailed) {
      slot = framework::Nested<CredentialsModel>();
    } else if (st->ProcessingStatus == api::kProcessingDone && st->AccessKeyVersion) {
      TIVRAK_RETURN_IF_ERROR(
          TakeVersion(op, client, m.access_key_uid.ValueInt64(), st->AccessKeyVersion->Version, *slot));
    }
  }
  return Ok();
}

// Once the platform has taken the version's request, `taken` says so (until it reports the
// request failed), and the request stays in private state until a step finds the version.
Status CreateVersion(const Waiter& w, KeyModel& m, Slot slot, bool* taken) {
  const CredentialsModel& c = *SlotOf(m, slot);
  Rehearsal::Filled(w.ctx, "AccessKeyUID", "the key's ID");
  Rehearsal::Wrote(w.ctx, std::string(SlotName(slot)) + ".cloud_secret_access_key", "Body.CloudSecretAccessKey");
  auto made = w.client.CreateAccessKeyVersion(
      w.ctx, {m.access_key_uid.ValueInt64(), {c.cloud_access_key_id.ValueString(), c.cloud_secret_access_key.ValueString()}});
  if (!made.ok()) return w.op.AddError("create access key version failed", made.error().Message());
  // Stored before the wait begins: if the timeout cuts AwaitVersion short, this number is what
  // leads back to the version being made.
  TIVRAK_RETURN_IF_ERROR(Keep(w.op, VersionRequest(slot), made->RequestID));
  // `taken` is written only after this point, so a refused request leaves the caller's false in
  // place. Once the request is accepted, a wait that merely ran out still gives true.
  bool failed = false;
  Status st = AwaitVersion(w, *made, m, slot, &failed);
  *taken = !failed;
  if (!st.ok()) return st;
  // Cleared only after a successful wait; when the wait ends in an error, the number stays in
  // private state.
  return Keep(w.op, VersionRequest(slot), std::nullopt);
}

Status Create(const Timings& t, Op& op, KeyModel& m) {
  Debug(op, "Creating Access Key Resource");
  Duration limit{};
  TIVRAK_RETURN_IF_ERROR(op.Append(m.timeouts.Create(t.create_timeout, &limit)));
  // Has to outlive `w`, which carries this context into the calls and waits below, so that one
  // limit covers the key and slot B's version together.
  Limited limited(op.ctx, limit);
  auto client = op.Client(api::Client);
  const Waiter w{op, limited.ctx(), *client, t.polling_interval};

  // The key starts with slot A's pair when there is one, else slot B's.
  const Slot first = m.credentials_a.IsKnown() ? Slot::kA : Slot::kB;
  // Relies on NoSlot having refused a creation without slots: with neither set, `first` would be B
  // and this would dereference an empty slot.
  const CredentialsModel& c = *SlotOf(m, first);
  const std::string slot = SlotName(first);
  // Pairs attributes with the request members they feed. The names of the two credentials depend
  // on `first`, so with slot B alone they carry that slot's name.
  for (const auto& [attribute, member] :
       {std::pair<std::string, const char*>{"access_key_name", "AccessKeyName"},
        {"authentication_method", "AuthenticationMethod"},
        {"contract_id", "ContractID"},
        {"group_id", "GroupID"},
        {slot + ".cloud_access_key_id", "CloudAccessKeyID"},
        {slot + ".cloud_secret_access_key", "CloudSecretAccessKey"},
        {"network_configuration.security_network", "SecurityNetwork"}}) {
    Rehearsal::Wrote(w.ctx, attribute, member);
  }
  api::CreateAccessKeyRequest req;
  req.AccessKeyName = m.access_key_name.ValueString();
  req.AuthenticationMethod = m.authentication_method.ValueString();
  req.ContractID = m.contract_id.ValueString();
  req.GroupID = m.group_id.ValueInt64();
  req.Credentials = {c.cloud_access_key_id.ValueString(), c.cloud_secret_access_key.ValueString()};
  req.NetworkConfiguration.SecurityNetwork = m.network_configuration->security_network.ValueString();
  // The member is set only for a non-empty value, so a key without an additional CDN sends none
  // rather than an empty one.
  if (!m.network_configuration->additional_cdn.ValueString().empty()) {
    req.NetworkConfiguration.AdditionalCDN = api::CDNType(m.network_configuration->additional_cdn.ValueString());
  }
  auto made = client->CreateAccessKey(w.ctx, std::move(req));
  if (!made.ok()) return op.AddError("create access key failed", made.error().Message());
  // The platform took the request: whatever ends the wait but the platform's own failure of
  // it, the state keeps the request, and a later read finds the key it made.
  TIVRAK_RETURN_IF_ERROR(Keep(op, kKeyRequest, made->RequestID));
  bool failed = false;
  if (Status st = AwaitKey(w, *made, m, first, &failed); !st.ok()) {
    // If the platform itself failed the request there is no key, and the model is not kept.
    // Another end, such as the timeout, stores a settled model without the key's number;
    // ResolveKey then finds the key through the kept request.
    if (failed) return st;
    Settle(m);
    op.KeepModel();
    return st;
  }
  TIVRAK_RETURN_IF_ERROR(Keep(op, kKeyRequest, std::nullopt));

  // The key exists with its first version: whatever fails from here on, the state keeps it.
  op.KeepModel();
  // Slot B needs a request of its own only when A started the key. With B alone, its version came
  // with the key, and asking again would make a second one.
  if (first == Slot::kA && m.credentials_b.IsKnown()) {
    // A version the platform is making stays in slot B, for a later read to find.
    bool taken = false;
    // `taken` is not looked at here, unlike in Update: the key is new, so slot B has no older
    // version that would have to be told apart from the one being made.
    if (Status st = CreateVersion(w, m, Slot::kB, &taken); !st.ok()) {
      Settle(m);
      return st;
    }
  }
  // Waits until both slots have their versions, since it copies a GUID out of one of them.
  SetupPrimaryGUID(m);
  return Ok();
}

// The order of steps matters: ResolveKey finds the number that the other calls need,
// ResolveVersions ties finished versions to their slots, and only then does PopulateFromVersions
// match by number. Listed before it was tied, a new version would enter a slot as an unmatched
// one, with an empty secret in place of the configured one.
Status Read(Op& op, KeyModel& m) {
  Debug(op, "Reading Access Key Resource");
  auto client = op.Client(api::Client);
  TIVRAK_ASSIGN_OR_RETURN(const Made made, ResolveKey(op, *client, m));
  if (made == Made::kNothing) {
    return op.RemoveWithWarning(
        "Access Key not found",
        fmt::format("The platform failed the creation of access key {:?}, so it has been "
                    "removed from state.",
                    m.access_key_name.ValueString()));
  }
  // The state stays as it is, with the request still kept, so the next read asks again.
  if (made == Made::kRunning) return Ok();  // nothing to read yet
  TIVRAK_RETURN_IF_ERROR(ResolveVersions(op, *client, m));
  auto got = client->GetAccessKey(op.ctx, {m.access_key_uid.ValueInt64()});
  if (!got.ok()) {
    // Returned bare instead of through AddError, because NewKeyResource lists this error under
    // `gone`. Other errors are reported and leave the resource in state.
    if (Is(got.error(), api::ErrAccessKeyNotFound)) return got.error();  // gone: out of state
    return op.AddError("get access key failed", got.error().Message());
  }
  m.access_key_name = String::Known(got->AccessKeyName);
  m.access_key_uid = Int64::Known(got->AccessKeyUID);
  auto versions = client->ListAccessKeyVersions(op.ctx, {got->AccessKeyUID});
  if (!versions.ok()) return op.AddError("list access key versions failed", versions.error().Message());
  PopulateFromVersions(m, versions->AccessKeyVersions);
  // Has to follow the listing: a slot refilled from it has `primary_key` false, so the GUID stored
  // before may no longer apply.
  SetupPrimaryGUID(m);
  // What the kept requests made is in state now.
  TIVRAK_RETURN_IF_ERROR(Keep(op, kKeyRequest, std::nullopt));
  for (Slot s : {Slot::kA, Slot::kB}) {
    const auto& slot = SlotOf(m, s);
    if (!slot.IsKnown() || slot->version.IsKnown())
      TIVRAK_RETURN_IF_ERROR(Keep(op, VersionRequest(s), std::nullopt));
  }
  return Ok();
}

// Compares what Update acts on. Versions and GUIDs are left out, as they come from the platform
// and may be unknown in the plan; contract, group, method and network are left out too, as their
// schema rules carry modifiers against updates.
bool SameContent(const KeyModel& a, const KeyModel& b) {
  if (!(a.access_key_name == b.access_key_name)) return false;
  for (Slot s : {Slot::kA, Slot::kB}) {
    const CredentialsModel* x = Present(SlotOf(a, s));
    const CredentialsModel* y = Present(SlotOf(b, s));
    if (!x && !y) continue;
    if (!x || !y) return false;
    if (!(x->cloud_access_key_id == y->cloud_access_key_id) || !(x->cloud_secret_access_key == y->cloud_secret_access_key) ||
        !(x->primary_key == y->primary_key)) {
      return false;
    }
  }
  return true;
}

// Whether a property or an environment uses the version.
Result<bool> Used(const Waiter& w, int64_t key, int64_t version) {
  auto got = w.client.GetAccessKeyVersionAssociations(w.ctx, {key, version});
  if (!got.ok()) return w.op.AddAPIError("get access key version associations failed", got.error());
  for (const api::UsageAssociations& a : got->Associations) {
    // One property or one environment is enough. An entry with both lists empty does not count as
    // use, and the loop goes on past it.
    if (!a.Properties.empty() || !a.Environments.empty()) return true;
  }
  return false;
}

Status RefuseIfUsed(const Waiter& w, int64_t key, int64_t version) {
  // A failed lookup stops the caller just as a refusal does: as long as it is unclear whether a
  // version is in use, neither Update nor Delete goes on to delete it.
  TIVRAK_ASSIGN_OR_RETURN(bool used, Used(w, key, version));
  if (!used) return Ok();
  return w.op.AddError("version deletion with association error",
                       fmt::format("cannot delete version: {} of access key {} assigned to property or environment",
                                   version, key));
}

// The planned model is what the update makes; `held` follows what the platform holds, so that a
// failure part-way stores that instead of the prior state (which may name a version already
// deleted) or the plan (which names one not yet made).
Status Update(const Timings& t, Op& op, KeyModel& m, const KeyModel& prior) {
  Debug(op, "Updating Access Key Resource");
  Duration limit{};
  TIVRAK_RETURN_IF_ERROR(op.Append(m.timeouts.Update(t.update_timeout, &limit)));
  Limited limited(op.ctx, limit);
  // A working copy that shows what is still to be done: imported secrets are filled in and deleted
  // slots emptied in it, while `prior` stays as it came.
  KeyModel stored = prior;
  // Returns before a client is asked for. The model becomes the stored one with new timeouts, so
  // versions, GUIDs and the key's number keep their stored values in place of planned ones.
  if (SameContent(stored, m) && !(stored.timeouts == m.timeouts)) {
    stored.timeouts = m.timeouts;
    op.AddWarning("Local update only", "Only the timeout settings have changed, no API call will be made.");
    m = std::move(stored);
    return Ok();
  }
  for (Slot s : {Slot::kA, Slot::kB}) {
    const CredentialsModel* from = Present(SlotOf(stored, s));
    auto& to = SlotOf(m, s);
    // Carries the stored version into the plan even for a slot about to be replaced; that slot
    // gets its new number later, through CreateVersion. A stored version of 0 counts as none.
    if (from && from->version.ValueInt64() != 0 && to.IsKnown()) {
      to->version = from->version;
      to->version_guid = from->version_guid;
    }
  }
  m.access_key_uid = stored.access_key_uid;
  const int64_t key = stored.access_key_uid.ValueInt64();
  auto client = op.Client(api::Client);
  const Waiter w{op, limited.ctx(), *client, t.polling_interval};

  KeyModel held = stored;
  bool changed = false;
  // `changed` tells whether the platform has been altered. Before that, a failure returns bare and
  // the prior state stands. After it `held` is stored, for example when slot A's old version is
  // deleted but the new one is refused.
  auto keep_held = [&](Status st) {
    if (changed) {
      // The prior timeouts stay in the state after a failure, so new ones still show as a
      // difference in the next plan.
      held.timeouts = prior.timeouts;
      Settle(held);
      m = held;
      op.KeepModel();
    }
    return st;
  };

  if (!(stored.access_key_name == m.access_key_name)) {
    Rehearsal::Wrote(w.ctx, "access_key_name", "AccessKeyName");
    Rehearsal::Filled(w.ctx, "AccessKeyUID", "the key's ID in state");
    auto renamed = client->UpdateAccessKey(w.ctx, {{m.access_key_name.ValueString()}, {key}});
    if (!renamed.ok()) return op.AddError("update access key failed", renamed.error().Message());
    m.access_key_name = String::Known(renamed->AccessKeyName);
    m.access_key_uid = Int64::Known(renamed->AccessKeyUID);
    // The rename is already in force on the platform, so a failure in a later step has to store
    // the new name along with whatever versions are left.
    held.access_key_name = m.access_key_name;
    changed = true;
  }

  // After an import the stored secrets are empty: the configured ones are taken as they are.
  for (Slot s : {Slot::kA, Slot::kB}) {
    auto& from = SlotOf(stored, s);
    const CredentialsModel* to = Present(SlotOf(m, s));
    // For IDs that are both null this must come before the search for doomed slots, which takes a
    // differing secret for a rotation. Without it the first apply after an import would delete and
    // remake the imported version.
    if (from.IsKnown() && to && from->cloud_access_key_id == to->cloud_access_key_id &&
        from->cloud_secret_access_key.ValueString().empty()) {
      from->cloud_secret_access_key = to->cloud_secret_access_key;
      // `held` takes the secret too, so that a failure after a later change does not store the
      // empty one. `changed` stays as it was, because no call was made.
      SlotOf(held, s) = from;
    }
  }

  std::vector<Slot> doomed;
  for (Slot s : {Slot::kA, Slot::kB}) {
    const CredentialsModel* from = Present(SlotOf(stored, s));
    const CredentialsModel* to = Present(SlotOf(m, s));
    if (!from) continue;
    // Three cases doom a version: its slot left the plan, its ID changed, or both IDs are null and
    // the secret changed. K1 replaced by K2 in slot A dooms A and leaves B alone; a changed
    // `primary_key` by itself dooms nothing.
    if (!to || !(to->cloud_access_key_id == from->cloud_access_key_id) ||
        (to->cloud_access_key_id.IsNull() && from->cloud_access_key_id.IsNull() &&
         !(to->cloud_secret_access_key == from->cloud_secret_access_key))) {
      doomed.push_back(s);
    }
  }
  // No version goes unless every one to go is unused.
  for (Slot s : doomed) {
    // Has to finish for all slots before the next loop begins. With A unused and B in use, a
    // single loop would delete A's version and only then refuse B's.
    if (Status st = RefuseIfUsed(w, key, SlotOf(stored, s)->version.ValueInt64()); !st.ok()) return keep_held(st);
  }
  for (Slot s : doomed) {
    if (Status st = DeleteKeyVersion(w, key, SlotOf(stored, s)->version.ValueInt64()); !st.ok()) return keep_held(st);
    // Emptying the slot in `stored` is what makes the loop below create its successor. Emptying it
    // in `held` keeps the deleted version out of the state if a later step fails.
    SlotOf(stored, s) = framework::Nested<CredentialsModel>();
    SlotOf(held, s) = framework::Nested<CredentialsModel>();
    changed = true;
  }
  for (Slot s : {Slot::kA, Slot::kB}) {
    // Picks the slots that the plan sets and `stored` lacks, whether just emptied or never set. A
    // slot that was kept is skipped, so its version is not made twice.
    if (SlotOf(stored, s).IsKnown() || !SlotOf(m, s).IsKnown()) continue;
    bool taken = false;
    if (Status st = CreateVersion(w, m, s, &taken); !st.ok()) {
      // A version the platform is making is kept, for a later read to find it.
      if (taken) {
        auto& making = SlotOf(held, s) = SlotOf(m, s);
        // ResolveVersions skips a slot with a known version, so the old number copied in at the
        // start would keep it from ever picking up the new one.
        making->version = Int64::Null();  // not the one it replaces
        making->version_guid = String::Null();
        changed = true;
      }
      return keep_held(st);
    }
    SlotOf(held, s) = SlotOf(m, s);
    changed = true;
  }
  // A rotation changes the primary slot's GUID, and the flag can also move between slots without a
  // call, so the value is worked out from the finished model.
  SetupPrimaryGUID(m);
  return Ok();
}

Status Delete(const Timings& t, Op& op, const KeyModel& m) {
  Debug(op, "Deleting Access Key Resource");
  Duration limit{};
  TIVRAK_RETURN_IF_ERROR(op.Append(m.timeouts.Delete(t.delete_timeout, &limit)));
  Limited limited(op.ctx, limit);
  auto client = op.Client(api::Client);
  const Waiter w{op, limited.ctx(), *client, t.polling_interval};
  // ResolveKey writes the number it finds into the model it is given, and `m` is const, so it gets
  // a copy.
  KeyModel known = m;
  TIVRAK_ASSIGN_OR_RETURN(const Made made, ResolveKey(op, *client, known));
  // The platform failed the creation, so there is no key to delete and the destroy succeeds.
  if (made == Made::kNothing) return Ok();
  // There is no number yet to delete by. Success here would drop the state while the platform goes
  // on to make a key that Terraform no longer tracks.
  if (made == Made::kRunning) {
    return op.AddError(
        "access key creation in progress",
        fmt::format("The platform is still creating access key {:?}; destroy it once that is done.",
                    m.access_key_name.ValueString()));
  }
  const int64_t key = known.access_key_uid.ValueInt64();
  // The versions come from the platform and not from the two slots, so one made outside this
  // resource is checked and deleted as well.
  auto versions = client->ListAccessKeyVersions(w.ctx, {key});
  if (!versions.ok()) return op.AddAPIError("list access key versions failed", versions.error());
  // As in Update, the checks finish before the first deletion, so a key with one version in use is
  // refused with its other versions intact.
  for (const api::AccessKeyVersion& v : versions->AccessKeyVersions) TIVRAK_RETURN_IF_ERROR(RefuseIfUsed(w, key, v.Version));
  for (const api::AccessKeyVersion& v : versions->AccessKeyVersions) {
    TIVRAK_RETURN_IF_ERROR(DeleteKeyVersion(w, key, v.Version));
  }
  if (Status deleted = client->DeleteAccessKey(w.ctx, {key}); !deleted.ok()) {
    return op.AddAPIError("delete access key failed", deleted.error());
  }
  op.Sent();
  // The accepted request is not the end: the destroy reports what the wait for the key to
  // disappear returns.
  return AwaitKeyGone(w, key);
}

// ---- import ----

Status SetGroupAndContract(Op& op, KeyModel& m, const json::List<api::Group>& groups, int64_t group,
                           const std::string& contract) {
  // KeyImportID accepts one part or three, so group and contract come together or not at all. They
  // are set only when the key lists that group and the group lists that contract.
  if (group != 0 && !contract.empty()) {
    for (const api::Group& g : groups) {
      if (g.GroupID != group) continue;
      if (std::find(g.ContractIDs.begin(), g.ContractIDs.end(), contract) == g.ContractIDs.end()) {
        return op.AddError("Cannot Find Access key for a given groupID and contractID",
                           fmt::format("contractID {} not found in groupID {}", contract, group));
      }
      m.group_id = Int64::Known(group);
      m.contract_id = String::Known(contract);
      return Ok();
    }
    return op.AddError("Cannot Find Access key for a given groupID and contractID",
                       fmt::format("groupID {} not found", group));
  }
  // A key that reports no groups leaves both fields as they were and still imports, but only when
  // the ID named no group.
  if (groups.empty()) return Ok();
  // The group with the highest number, and its first contract.
  const api::Group* last = &groups.front();
  for (const api::Group& g : groups) {
    // Groups 10, 30 and 20 give 30. With `>=` the later of two entries with the same number wins,
    // and its contracts are the ones used.
    if (g.GroupID >= last->GroupID) last = &g;
  }
  m.group_id = Int64::Known(last->GroupID);
  if (!last->ContractIDs.empty()) m.contract_id = String::Known(last->ContractIDs.front());
  return Ok();
}

// Nothing is trimmed; the group and the contract are checked before the key's number.
const importid::Format& KeyImportID() {
  // Built on the first call and reused after that. One part (`12345`) or three (`12345,678,C-1`)
  // are accepted counts; two parts, such as `12345,678`, get the message about an incomplete
  // identifier instead of the general one.
  static const importid::Format kID =
      importid::Format(
          ",",
          {importid::Part("accessKeyUID")
               .Int()
               .Say({"Incorrect ID", "Couldn't parse provided ID, \"{value}\" is invalid: it must be {form}"})
               .Attribute("access_key_uid"),
           importid::Part("groupID")
               .Int()
               .Say({"Incorrect groupID", "Couldn't parse provided groupID, \"{value}\" is invalid"})
               .Above(0)
               .Say({"Invalid group ID", "group ID must be greater than 0"})
               .Attribute("group_id"),
           importid::Part("contractID")
               .NotEmpty()
               .Say({"Invalid contractID", "contractID cannot be empty"})
               .Attribute("contract_id")})
          .Counts({1, 3})
          .Order({1, 2})
          .WrongCount({"Invalid Access Key Identifier",
                       "Unexpected number of parts in Access Key Identifier: {id:q}"})
          .WrongCount(
              2,
              {"Incomplete Access Key Identifier",
               "The identifier '{id}' for Access Key '' is incomplete. Please provide both a valid Group ID "
               "and its corresponding Contract ID."});
  return kID;
}

Status Import(Op& op, std::string_view id, KeyModel& m) {
  Debug(op, "Importing Access key Resource");
  Result<importid::Parts> parts = KeyImportID().Parse(id);
  if (!parts.ok()) return importid::Report(op, parts.error());
  // 0 stands for no group given. It cannot be confused with a given one, as the format refuses a
  // group that is not above 0.
  const int64_t group = parts->Has(1) ? parts->Int(1) : 0;
  const std::string contract = parts->Has(2) ? parts->Text(2) : "";
  auto client = op.Client(api::Client);
  const int64_t number = parts->Int(0);
  auto got = client->GetAccessKey(op.ctx, {number});
  if (!got.ok()) return op.AddError("Cannot Find Access key", got.error().Message());

  m.access_key_name = String::Known(got->AccessKeyName);
  m.access_key_uid = Int64::Known(got->AccessKeyUID);
  m.authentication_method = String::Known(got->AuthenticationMethod);
  // Without a network configuration in the reply the security network stays null, while the
  // additional CDN is stored as a known empty text.
  NetworkModel net{String::Null(), String::Known("")};
  if (got->NetworkConfiguration) {
    net.security_network = String::Known(got->NetworkConfiguration->SecurityNetwork.str());
    if (got->NetworkConfiguration->AdditionalCDN) {
      net.additional_cdn = String::Known(got->NetworkConfiguration->AdditionalCDN->str());
    }
  }
  m.network_configuration = net;
  m.primary_guid = String::Known("");
  TIVRAK_RETURN_IF_ERROR(SetGroupAndContract(op, m, got->Groups, group, contract));
  m.timeouts = framework::Timeouts::Null({.create = true, .update = true, .del = true});

  auto versions = client->ListAccessKeyVersions(op.ctx, {number});
  if (!versions.ok()) return op.AddError("Reading Access Key list Failed", versions.error().Message());
  const auto& list = versions->AccessKeyVersions;
  // Looks at the first two listed versions, and only when both have an ID, so two versions without
  // one can be imported. SameKeyID refuses the same clash in a plan.
  if (list.size() > 1 && list[0].CloudAccessKeyID && list[1].CloudAccessKeyID &&
      *list[0].CloudAccessKeyID == *list[1].CloudAccessKeyID) {
    return op.AddError("cloud access key id of access key error",
                       "'cloud_access_key_id' should be unique for each pair of credentials");
  }
  // With neither slot filled yet, the lower version number goes to A and the next to B, both with
  // empty secrets that a later Update replaces with the configured ones.
  PopulateFromVersions(m, list);
  return Ok();
}

tfplugin::value::Stated PrimaryKeyStated(const std::string& slot) {
  return tfplugin::value::Stated::NeverSent(
      slot + ".primary_key",
      "The platform never receives it: it only chooses the slot whose `version_guid` `primary_guid` gives",
      {.says_import = false});
}

}  // namespace

// The timings are captured by value, as the closures outlive this call. Read takes none: its calls
// run under the operation's own context, with no limit added here.
framework::ResourceFactory NewKeyResource(Timings t) {
  return typed::NewResource<KeyModel>(
      {.type_name = "tivrak_cloudaccess_key",
       .name = "Access Key",
       .identity = {"access_key_uid"},
       .import_id = KeyImportID().ImportID(),
       .gone = {api::ErrAccessKeyNotFound},
       .schema = [] { return typed::SchemaOf<KeyModel>("Manages a cloud access key and its two credential slots."); },
       .create = [t](Op& op, KeyModel& m) { return Create(t, op, m); },
       .read = Read,
       .update = [t](Op& op, KeyModel& m, const KeyModel& prior) { return Update(t, op, m, prior); },
       .delete_ = [t](Op& op, const KeyModel& m) { return Delete(t, op, m); },
       .destroys = tfplugin::value::Destroys::Deletes("the key, waiting until it is gone")
                       .After({"DELETE", "/quessar/v1/access-keys/*/versions/*",
                               "after deleting every version of it"})
                       .RefusedWhile("a version of it is assigned to a property or an environment"),
       .import = Import,
       .import_stores = {.stores = "An import stores the key's older version in `credentials_a` and the newer one in "
                                   "`credentials_b`, with empty secrets, whichever slots they were made in, and "
                                   "`primary_key` false in both: the platform keeps no primary slot, so `primary_guid` "
                                   "is empty.",
                         .apply = "A configuration that holds them the other way round is refused at plan (\"cannot "
                                  "change order of `credentials_a` and `credentials_b`\"), so after a rotation a new "
                                  "import under the same configuration can fail the plan.",
                         .match = "Put the older version's `cloud_access_key_id` in `credentials_a` and "
                                  "the newer one's in `credentials_b`: the plan after the import then "
                                  "shows one update in place, of the configured secrets and of a "
                                  "`primary_key` set true, which the apply stores without a call; the "
                                  "plans after it are empty.",
                         .attributes = {{"credentials_a", tfplugin::value::Stored::kNothing},
                                         {"credentials_b", tfplugin::value::Stored::kNothing},
                                         {"primary_guid", tfplugin::value::Stored::kNothing}}},
       // Which slot is primary is the plug-in's own choice of the version `primary_guid` names.
       .stated = {PrimaryKeyStated("credentials_a"), PrimaryKeyStated("credentials_b")},
       .rules = KeyRules()});
}

}  // namespace tivrak::provider::products::cloudaccess
