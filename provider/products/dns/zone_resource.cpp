// tivrak_dns_zone: one zone of the authoritative DNS service, primary, secondary or alias.
// Create refuses a zone that exists (import it instead) and gives a new primary zone its change
// list and its SOA and NS record sets; read and import only read; delete waits for the bulk delete
// request to complete.
#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "apiclient/dns/dns.h"
#include "base/rehearsal.h"
#include "base/text.h"
#include "provider/core/common/str/str.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/products/dns/dns.h"
#include "provider/products/dns/operation.h"
#include "provider/products/dns/records.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::provider::products::dns {

namespace {

namespace api = apiclient::dns;
namespace tf = common::tf;
using sdk::Diagnostics;
using sdk::Val;

std::string Upper(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char can hold.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
  return out;
}

sdk::Diagnostics ValidateZoneType(const Val& v, const tfplugin::value::AttributePath& path) {
  // Compared in upper case, so primary and Primary pass as well as PRIMARY.
  const std::string t = Upper(v.String());
  sdk::Diagnostics out;
  if (t != "PRIMARY" && t != "SECONDARY" && t != "ALIAS") {
    out.AddError("Type must be PRIMARY, SECONDARY, or ALIAS", "", path);
  }
  return out;
}

// Tells whether a block list has an entry. Callers ask this before they index [0].
bool HasEntry(const sdk::ResourceData& d, std::string_view key) { return d.Get(key).Len() > 0; }

// A zone type's rules, refused when a create or an update runs, in the words the zone's checks
// have always used: `{T}` is the configured type in upper case, `{Z}` the zone.
tfplugin::value::Rule::MessageFn ZoneMessage(std::string text) {
  // The returned function owns its copy of the text, because the rules that hold it are used long
  // after ZoneRules has returned.
  return [text = std::move(text)](const tfplugin::value::RuleView& v) {
    std::string out = text;
    for (auto [mark, with] : {std::pair<std::string, std::string>{"{T}", Upper(v.At("type").text)},
                              std::pair<std::string, std::string>{"{Z}", v.At("zone").text}}) {
      // Replaces the first place of each mark only, so a text may name {T} and {Z} once each. For
      // type alias and zone example.com, "in {T} zone {Z}" becomes "in ALIAS zone example.com". A
      // text without the mark stays as it is.
      if (size_t at = out.find(mark); at != std::string::npos) out.replace(at, mark.size(), with);
    }
    return std::pair{out, std::string()};
  };
}

// The rules that tie a zone's other arguments to its type, and the arguments that cannot change in
// place. They look at the configuration alone; whether the zone exists is found out by CreateZone.
tfplugin::value::Rules ZoneRules() {
  using tfplugin::value::Rule;
  using tfplugin::value::RuleStep;
  using tfplugin::value::When;
  // Both conditions ignore case because `type` is accepted in any case; an exact match would let
  // "alias" slip past the rules for ALIAS.
  const auto is = [](const char* t) { return When::Is("type", {t}).AnyCase(); };
  const auto is_not = [](const char* t) { return When::IsNot("type", {t}).AnyCase(); };
  // At plan too: a change of `type` replaces the zone, and a refusal only at the replacement's
  // create would come after the old zone's delete.
  const std::vector<RuleStep> kPlanAndApply = {RuleStep::kPlan, RuleStep::kApply};
  // `masters` and `target` each have a pair of rules: required for the one type that uses them,
  // refused for the other two. So a PRIMARY zone has neither, a SECONDARY zone has `masters` only,
  // and an ALIAS zone has `target` only. `sign_and_serve` is refused for an ALIAS zone only when
  // it is true; an explicit false passes.
  return {
      Rule::RequiredWhen("masters", is("SECONDARY"))
          .At(kPlanAndApply)
          .Says(ZoneMessage("masters list must be populated in  Secondary zone {Z} configuration")),
      Rule::RefusedWhen("masters", is_not("SECONDARY"))
          .At(kPlanAndApply)
          .Says(ZoneMessage("masters list can not be populated  in {T} zone {Z} configuration")),
      Rule::RequiredWhen("target", is("ALIAS"))
          .At(kPlanAndApply)
          .Says(ZoneMessage("target must be populated in Alias zone {Z} configuration")),
      Rule::RefusedWhen("target", is_not("ALIAS"))
          .At(kPlanAndApply)
          .Says(ZoneMessage("target can not be populated in {T} zone {Z} configuration")),
      Rule::RefusedWhen("sign_and_serve", {"true"}, is("ALIAS"))
          .At(kPlanAndApply)
          .Says(ZoneMessage("sign_and_serve is not valid in {T} zone {Z} configuration")),
      // Multi-signer DNSSEC needs the zone signed: `false` is refused as leaving it out is.
      Rule::Check("`sign_and_serve` must be `true` when `multi_provider_dnssec.enabled` is `true`.",
                  [](const tfplugin::value::RuleView& v, tfplugin::value::Diagnostics* out) {
                    const auto on = When::Is("multi_provider_dnssec.enabled", {"true"}).Holds(v);
                    const tfplugin::value::Seen s = v.At("sign_and_serve");
                    // Stays silent while either value cannot be decided yet: `on` is empty when
                    // the condition has no answer, and an unknown `sign_and_serve` may still turn
                    // out true. Any other text than "true", also that of an argument left out,
                    // goes on to the error.
                    if (!on || !*on || s.unknown() || s.text == "true") return;
                    const auto message = ZoneMessage("multi_provider_dnssec.enabled requires sign_and_serve "
                                                     "to be true in zone {Z} configuration");
                    // Only the summary of the message is used; ZoneMessage leaves the detail
                    // empty. The error is placed on `sign_and_serve`, the argument to change, and
                    // not on the block that asks for it.
                    out->AddError(message(v).first, "", v.PathOf("sign_and_serve"));
                  })
          .About({"sign_and_serve"})
          .At(kPlanAndApply),
      Rule::RefusedWhen("tsig_key", is_not("SECONDARY"))
          .At(kPlanAndApply)
          .Says(ZoneMessage("tsig_key can not be populated in {T} zone {Z} configuration")),
      // The service refuses an alias zone's algorithm only once the update is on its way.
      Rule::RefusedWhen("sign_and_serve_algorithm", is("ALIAS"))
          .At(kPlanAndApply)
          .Says(ZoneMessage("sign_and_serve_algorithm is not valid in {T} zone {Z} configuration")),
      // The update sends the zone's own settings under its name; the contract and the group go
      // only with the create.
      Rule::NotChangeable("contract")
          .Says("contract cannot be changed",
                "A zone's contract is sent only when the zone is created: for another contract, create the zone "
                "there."),
      Rule::NotChangeable("group").Says(
          "group cannot be changed",
          "A zone's group is sent only when the zone is created: for another group, create the zone there."),
      Rule::NotChangeable("zone").Says("zone cannot be changed",
                                       "Another zone name is another zone: create or import it as a resource of "
                                       "its own."),
  };
}

std::vector<std::string> Strings(const Val& set) {
  std::vector<std::string> out;
  for (const Val& v : set.List()) out.push_back(v.String());
  return out;
}

api::TSIGKey KeyOf(const Val& block) {
  // Expects a block that exists: callers check the length of the list and pass its entry [0].
  // KeyBlock is the way back, from the service's key to the block in state.
  return api::TSIGKey{block["name"].String(), block["algorithm"].String(), block["secret"].String()};
}

// The configuration over a zone record: what is set or has changed replaces the record's value.
void ToZone(const sdk::ResourceData& d, api::ZoneCreate& z, const apiclient::log::Interface& log) {
  // `z` comes in with empty settings from CreateZone and with the service's current ones from
  // UpdateZone, so whatever is not assigned in this function keeps that value. The masters are
  // always replaced, and marked as set even when the list is empty.
  z.Masters = Strings(d.Get("masters"));
  z.Masters.MarkSet();
  const auto text = [&d](std::string_view key, std::string& out) {
    // HasChange covers an argument taken out of the configuration: it has no value any more, but
    // the empty text must still replace the record's. An argument that is empty and unchanged
    // leaves the record's value alone, so an update does not wipe a text that the configuration
    // never named.
    if (d.GetOk(key).second || d.HasChange(key)) out = d.Get(key).String();
  };
  text("comment", z.Comment);
  text("sign_and_serve_algorithm", z.SignAndServeAlgorithm);
  text("target", z.Target);
  text("end_customer_id", z.EndCustomerID);
  // Taken from the configuration each time, without the test that the texts above go through.
  z.SignAndServe = d.Get("sign_and_serve").Bool();
  if (HasEntry(d, "outbound_zone_transfer")) {
    const Val block = d.Get("outbound_zone_transfer")[0];
    // Built anew from the block and then put in place as a whole, so no part of an earlier
    // transfer setting is mixed into it.
    api::OutboundZoneTransfer o;
    o.ACL = Strings(block["acl"]);
    o.NotifyTargets = Strings(block["notify_targets"]);
    o.Enabled = block["enabled"].Bool();
    // The key inside the block is optional; without one the new object simply has no key.
    if (block["tsig_key"].Len() > 0) o.TSIGKey = KeyOf(block["tsig_key"][0]);
    z.OutboundZoneTransfer = std::move(o);
  }
  if (HasEntry(d, "multi_provider_dnssec")) {
    const Val block = d.Get("multi_provider_dnssec")[0];
    z.MultiProviderDNSSEC = api::MultiProviderDNSSEC{block["enabled"].Bool(), block["webhook"].String()};
  } else if (d.HasChange("multi_provider_dnssec")) {
    // An update starts from the service's current settings, so a block that was taken out has to
    // be cleared here, or the old setting would be sent back. Without an entry and without a
    // change, the service's setting is kept.
    z.MultiProviderDNSSEC.reset();
  }
  if (HasEntry(d, "tsig_key")) {
    z.TSIGKey = KeyOf(d.Get("tsig_key")[0]);
    // The log line names the key and its algorithm and leaves the secret out.
    log.Debugf("Generated TSIGKey [{} {}]", z.TSIGKey->Name, z.TSIGKey->Algorithm);
  }
}

Val KeyBlock(const std::optional<api::TSIGKey>& k) {
  // No key becomes an empty list, which is how state holds a block that is absent.
  if (!k) return Val(std::vector<Val>{});
  return Val(std::vector<Val>{Val(
      std::map<std::string, Val>{{"name", k->Name}, {"algorithm", k->Algorithm}, {"secret", k->Secret}})});
}

Status ToState(sdk::ResourceData& d, const api::ZoneResponse& z) {
  // Collects what the service answered under the names of the schema. `zone`, `type` and `group`
  // are not among them: ReadZone compares the type instead of storing it, and ImportZone stores
  // the zone and the type itself.
  std::vector<std::pair<std::string, Val>> attrs = {
      {"contract", z.ContractID},
      {"masters", Val(static_cast<const std::vector<std::string>&>(z.Masters))},
      {"comment", z.Comment},
      {"sign_and_serve", z.SignAndServe},
      {"sign_and_serve_algorithm", z.SignAndServeAlgorithm},
      {"target", z.Target},
      {"end_customer_id", z.EndCustomerID},
  };
  // Stays empty when the service has no transfer settings. The empty list is stored all the same,
  // so a block that has gone from the service also goes from state; the DNSSEC block below works
  // the same way.
  std::vector<Val> transfer;
  if (const auto& o = z.OutboundZoneTransfer) {
    transfer.push_back(Val(std::map<std::string, Val>{
        {"acl", Val(static_cast<const std::vector<std::string>&>(o->ACL))},
        {"enabled", o->Enabled},
        {"notify_targets", Val(static_cast<const std::vector<std::string>&>(o->NotifyTargets))},
        {"tsig_key", KeyBlock(o->TSIGKey)}}));
  }
  attrs.emplace_back("outbound_zone_transfer", Val(transfer));
  std::vector<Val> multi;
  if (const auto& m = z.MultiProviderDNSSEC) {
    multi.push_back(Val(std::map<std::string, Val>{{"enabled", m->Enabled}, {"webhook", m->Webhook}}));
  }
  attrs.emplace_back("multi_provider_dnssec", Val(multi));
  attrs.emplace_back("tsig_key", KeyBlock(z.TSIGKey));
  attrs.emplace_back("activation_state", z.ActivationState);
  attrs.emplace_back("alias_count", Val::Int64(z.AliasCount));
  attrs.emplace_back("version_id", z.VersionID);
  for (const auto& [key, v] : attrs) {
    // Stops at the first attribute that cannot be stored; those before it have been set by then.
    if (Status st = d.Set(key, v); !st.ok()) return SetFailed(st.error());
  }
  return Ok();
}

// "#" joins the current form, "-" the one older states and imports keep.
std::string ZoneId(const api::ZoneResponse& z, std::string_view zone, std::string_view sep) {
  // The version, then the zone's name as the service gives it, then the name the caller passes:
  // version V1 of example.com joined with "#" gives V1#example.com#example.com.
  return fmt::format("{}{}{}{}{}", z.VersionID, sep, z.Zone, sep, zone);
}
std::string NextZoneId(const sdk::ResourceData& d, const api::ZoneResponse& z, std::string_view zone) {
  // The form is read off the ID that the data holds now, so a refresh changes the version part and
  // not the separator. An ID without "#", an empty one too, gets "-"; CreateZone therefore sets an
  // ID with "#" before it calls ReadZone.
  return ZoneId(z, zone, d.Id().find('#') != std::string::npos ? "#" : "-");
}

// A primary zone needs SOA and NS record sets; missing ones are made from the contract's name
// servers.
Status EnsureSOAAndNS(const Operation& s, const api::ZoneResponse& z) {
  s.log->Debugf("Checking SOA and NS records exist for zone {}", z.Zone);
  // A zone in state NEW is taken to have no record sets, and the query is skipped. In any other
  // state the service is asked for the two types first.
  if (z.ActivationState != "NEW") {
    api::RecordSetQueryArgs q;
    q.Types = "SOA,NS";
    TIVRAK_ASSIGN_OR_RETURN(api::GetRecordSetsResponse sets, s.client->GetRecordSets(s.ctx, {z.Zone, q}));
    // Two sets or more end the work here, without a write.
    if (sets.RecordSets.size() >= 2) return Ok();
  }
  s.log->Warnf("SOA and NS records don't exist. Creating ...");
  TIVRAK_ASSIGN_OR_RETURN(std::vector<std::string> servers,
                          s.client->GetNameServerRecordList(s.ctx, {z.ContractID}));
  // The SOA record below is built from servers[0], so an empty list must end here.
  if (servers.empty()) return Errorf("no authoritative nameservers exist for zone {} contract ID", z.Zone);
  Rehearsal::Wrote(s.ctx, "zone", "RecordSets.Name");
  for (const char* member : {"RecordSets", "RecordSets.Type", "RecordSets.TTL", "RecordSets.Rdata"}) {
    Rehearsal::Filled(s.ctx, member, "the zone's SOA and NS sets, from the contract's name servers");
  }
  api::RecordSets sets;
  // The fields follow the order of SOA data: primary name server, mailbox, serial 1, refresh
  // 14400, retry 7200, expire 604800 and minimum 1200. For example.com the mailbox is written
  // hostmaster.example.com. with its closing dot. The serial starts at 1 because the set is new.
  sets.Sets.push_back(api::RecordSet{
      z.Zone, "SOA", 86400, {fmt::format("{} hostmaster.{}. 1 14400 7200 604800 1200", servers[0], z.Zone)}});
  // The NS set lists every name server of the contract, while the SOA record names only the first.
  // Both sets go out in one request.
  sets.Sets.push_back(api::RecordSet{z.Zone, "NS", 86400, servers});
  return s.client->CreateRecordSets(s.ctx, {sets, z.Zone, {true}});
}

// The configured zone name and type (the type's rules have held them already); create and
// update start here.
Result<std::pair<std::string, std::string>> CheckedZoneAndType(const sdk::ResourceData& d) {
  TIVRAK_ASSIGN_OR_RETURN(std::string zone, tf::GetStringValue("zone", d));
  TIVRAK_ASSIGN_OR_RETURN(std::string type, tf::GetStringValue("type", d));
  return std::pair{zone, type};
}

Diagnostics ReadZone(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  // Refreshes state from the service. CreateZone and UpdateZone end with this function as well, so
  // what they leave in state is what the service answers and not what they sent.
  Operation s(ctx, meta, "resourceDNSZoneRead");
  Result<std::string> zone = tf::GetStringValue("zone", d);
  if (!zone.ok()) return Fail(zone.error());
  s.log->Info("Zone Read", "zone", *zone);
  Result<api::GetZoneResponse> z = s.client->GetZone(s.ctx, {*zone});
  if (!z.ok()) {
    // Only a 404 means that the zone is gone. Any other failure is reported and leaves state as it
    // is; taking it for a missing zone would drop a live zone from state because of one failed
    // request.
    if (!IsNotFound(z.error())) return Fail("Zone read failure", z.error().Message());
    return RemoveGone(d, "DNS zone");
  }
  Result<std::string> type = tf::GetStringValue("type", d);
  if (!type.ok()) return Fail(type.error());
  // Compared without case, and before ToState, so a zone whose type has changed on the service is
  // reported without anything being written to state.
  if (!EqualFold(*type, z->Type))
    return Fail(fmt::format("zone type has changed from {} to {}", *type, z->Type));
  if (Status st = ToState(d, *z); !st.ok()) return Fail(st.error());
  // The version is part of the ID, so the ID is made again on each read. The configured spelling
  // of the name goes into the last part.
  d.SetId(NextZoneId(d, *z, *zone));
  return {};
}

Diagnostics CreateZone(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta,
                       const ZoneResourceConfig& config) {
  // The order of the steps matters: look the zone up, create it, set the ID, then for a primary
  // zone save and submit a change list and make sure of its SOA and NS sets, and read it back
  // last. Failures before the create leave no zone behind; those after it happen with the ID
  // already set.
  Operation s(ctx, meta, "resourceDNSZoneCreate");
  Result<std::pair<std::string, std::string>> zone_type = CheckedZoneAndType(d);
  if (!zone_type.ok()) return Fail(zone_type.error());
  const std::string& zone = zone_type->first;
  const std::string& type = zone_type->second;
  s.log->Info("Zone Create", "zone", zone);
  Result<std::string> contract = tf::GetStringValue("contract", d);
  if (!contract.ok()) return Fail(contract.error());
  Result<std::string> group = tf::GetStringValue("group", d);
  if (!group.ok()) {
    // Only a group that is not configured leads to the lookup; any other error with the argument
    // ends the create.
    if (!Is(group.error(), tf::ErrNotFound())) return Fail(group.error());
    Result<api::ListGroupResponse> groups = s.client->ListGroups(s.ctx, {});
    if (!groups.ok()) return Fail(groups.error());
    if (groups->Groups.empty()) return Fail("no group found. Please provide the group.");
    // A group is chosen for the user only when there is exactly one. With none or with several the
    // create stops before anything is written.
    if (groups->Groups.size() > 1)
      return Fail("group is a required field when there is more than one group present.");
    group = std::to_string(groups->Groups[0].GroupID);
    s.log->Warnf(
        "Please modify configuration and provide group identifier. It will be required in the future version "
        "of "
        "the resource.");
  }
  // Either way of writing is accepted: ctr_1-ABCDE and 1-ABCDE both become 1-ABCDE, the form the
  // create request gets. A group loses grp_ in the same way.
  const std::string contract_id(common::str::TrimPrefix(*contract, "ctr_"));
  const std::string group_id(common::str::TrimPrefix(*group, "grp_"));

  // Starts empty, unlike in UpdateZone, so settings that are not configured keep the defaults of
  // ZoneCreate.
  api::ZoneCreate write;
  write.Zone = zone;
  write.Type = type;
  ToZone(d, write, *s.log);

  Rehearsal::Wrote(s.ctx, "zone", "Zone");
  Rehearsal::Filled(s.ctx, "CreateZone", "the zone's settings");
  s.log->Debugf("Searching for zone [{}]", zone);
  // Here the good outcome is a 404. A zone that is found must be imported instead, because going
  // on would put a zone under this resource that it did not make.
  Result<api::GetZoneResponse> existing = s.client->GetZone(s.ctx, {zone});
  // An answer that names no zone holds none (a rehearsed write's answer).
  if (existing.ok() && !existing->Zone.empty()) {
    s.log->Errorf("Zone creation error. Zone {} exists", zone);
    return Fail("Zone exists. Please import.", fmt::format("Zone create failure. Zone {} exists", zone));
  }
  // Any other error leaves open whether the zone exists, so nothing is created on the strength of
  // it.
  if (!existing.ok() && !IsNotFound(existing.error())) {
    return Fail("Create API failure", existing.error().Message());
  }

  if (Status st = s.client->CreateZone(s.ctx, {write, {contract_id, group_id}, {true}}); !st.ok()) {
    return Fail("Zone create failure", st.error().Message());
  }
  // From here on the zone exists: a later failure keeps it in state (tainted), never orphaned. The
  // read replaces the version part.
  d.SetId(fmt::format("#{}#{}", zone, zone));
  // Secondary and alias zones skip the change list. The ID set just above has an empty version
  // part, as in #example.com#example.com, and its "#" makes a later read keep that form even when
  // the create fails from here on.
  const bool primary = EqualFold(type, "PRIMARY");
  if (primary) {
    // Waits first and then calls, so a context that ends during the wait stops the step before its
    // request goes out. The error then names the zone and the reason the wait ended.
    const auto step = [&](Duration wait, auto call) -> Status {
      if (Status st = s.ctx.Sleep(wait); !st.ok()) {
        return Errorf("stopped while waiting to complete the creation of zone {}: {}", zone, st.error());
      }
      return call();
    };
    api::SaveChangeListRequest change;
    change.Zone = zone;
    Status st =
        step(config.post_create_change_list_wait, [&] { return s.client->SaveChangeList(s.ctx, change); });
    // The change list is submitted only once it has been saved; a failed save keeps its own error
    // in `st`.
    if (st.ok())
      st =
          step(config.pre_submit_change_list_wait, [&] { return s.client->SubmitChangeList(s.ctx, change); });
    if (!st.ok()) return Fail("Zone create failure", st.error().Message());
  }
  // The answer supplies what the create did not return: the version for the ID, and the activation
  // state and contract that EnsureSOAAndNS works from.
  Result<api::GetZoneResponse> made = s.client->GetZone(s.ctx, {zone});
  if (!made.ok()) return Fail("Zone read after create failure", made.error().Message());
  if (EqualFold(made->Type, "PRIMARY")) {
    if (Status st = EnsureSOAAndNS(s, *made); !st.ok()) {
      // The zone exists at this point but may lack its SOA or NS set, hence a summary of its own,
      // different from that of a failed create.
      return Fail("Zone is in an indeterminate state", st.error().Message());
    }
  }
  // Puts in the real version and keeps "#" for ReadZone to find. ReadZone then fetches the zone
  // once more, since making the record sets may have changed it.
  d.SetId(ZoneId(*made, zone, "#"));
  return ReadZone(ctx, d, meta);
}

Diagnostics UpdateZone(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  // Stays on until the service has accepted the update, so every failure before that point returns
  // with it on.
  d.Partial(true);
  Operation s(ctx, meta, "resourceDNSZoneUpdate");
  Result<std::pair<std::string, std::string>> zone_type = CheckedZoneAndType(d);
  if (!zone_type.ok()) return Fail(zone_type.error());
  const std::string& zone = zone_type->first;
  const std::string& type = zone_type->second;
  s.log->Info("Zone Update", "zone", zone);
  Rehearsal::Wrote(s.ctx, "zone", "Zone");
  Result<api::GetZoneResponse> current = s.client->GetZone(s.ctx, {zone});
  // A missing zone is an error here too, unlike in ReadZone: an update has nothing to change then,
  // and the next refresh takes the zone out of state.
  if (!current.ok()) return Fail(Errorf("update zone {} read failed: {}", zone, current.error()));
  api::ZoneCreate write;
  write.Zone = zone;
  write.Type = type;
  // The service's current settings go in first and ToZone lays the configuration over them.
  // Without these copies, a setting that the configuration neither names nor changes would go out
  // empty. The outbound transfer settings are not copied, so they come from the configuration
  // alone.
  write.Masters = current->Masters;
  write.Comment = current->Comment;
  write.SignAndServe = current->SignAndServe;
  write.SignAndServeAlgorithm = current->SignAndServeAlgorithm;
  write.Target = current->Target;
  write.EndCustomerID = current->EndCustomerID;
  write.ContractID = current->ContractID;
  write.TSIGKey = current->TSIGKey;
  write.MultiProviderDNSSEC = current->MultiProviderDNSSEC;
  ToZone(d, write, *s.log);
  Rehearsal::Filled(s.ctx, "CreateZone", "the zone's settings");
  if (Status st = s.client->UpdateZone(s.ctx, {write}); !st.ok())
    return Fail("Zone update failure", st.error().Message());
  // Turned off before the read back: the service has the new settings now, so an error in ReadZone
  // no longer means that the update failed.
  d.Partial(false);
  // `current` was read before the update and still has the old version; ReadZone puts in the new
  // one. The call keeps the separator that the ID already has.
  d.SetId(NextZoneId(d, *current, zone));
  return ReadZone(ctx, d, meta);
}

// The first status request comes one interval after the delete; only the operation's context
// (the host's deadline or cancellation) ends the wait.
Status WaitUntilDeletionProcessCompleted(const Operation& s, const std::string& request_id, Duration interval) {
  while (true) {
    // Sleeps before each request, the first one included. With an interval of 10 seconds, a
    // deletion that is complete after 25 is noticed by the third request, at 30.
    if (Status slept = s.ctx.Sleep(interval); !slept.ok())
      return Errorf("retry timeout reached for bulk zone delete status retrieval: {}", slept.error());
    Result<api::GetBulkZoneDeleteStatusResponse> st = s.client->GetBulkZoneDeleteStatus(s.ctx, {request_id});
    // A failed status request ends the wait at once and is not tried again; the deletion itself
    // may still be running then.
    if (!st.ok()) return Errorf("could not get bulk zone delete status: {}", st.error());
    if (st->IsComplete) return Ok();
  }
}

// Whether the service no longer has the zone: a bulk delete refuses such a zone, or lists it as
// failed, in its own words.
bool ZoneGone(const Operation& s, const std::string& zone) {
  // Only a 404 answers yes. If the lookup fails in another way the answer is no, and the caller
  // reports the error it already has.
  Result<api::GetZoneResponse> z = s.client->GetZone(s.ctx, {zone});
  return !z.ok() && IsNotFound(z.error());
}

Diagnostics DeleteZone(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta,
                       const ZoneResourceConfig& config) {
  // Submits a bulk request for this one zone, waits until the request is complete, and then reads
  // its result, because a completed request can still have failed for the zone. The ID is cleared
  // only when the zone is listed as deleted or the service no longer has it; every other way out
  // leaves the zone in state, so the delete can be run again.
  Operation s(ctx, meta, "resourceDNSZoneDelete");
  Result<std::string> zone = tf::GetStringValue("zone", d);
  if (!zone.ok()) return Fail(zone.error());
  s.log->Info("Zone Delete", "zone", *zone);
  // A zone the service no longer has is where the delete wants it.
  const auto gone = [&] {
    s.log->Infof("Zone {} not found, nothing to delete", *zone);
    d.SetId("");
    return Diagnostics{};
  };
  api::DeleteBulkZonesRequest req;
  req.ZonesList = api::ZoneNameListResponse{{*zone}, {}};
  Result<api::DeleteBulkZonesResponse> submitted = s.client->DeleteBulkZones(s.ctx, req);
  // Checks the refusal itself first and looks the zone up only if that was no 404, so the extra
  // request is made for unclear refusals alone.
  if (!submitted.ok() && (IsNotFound(submitted.error()) || ZoneGone(s, *zone))) return gone();
  if (!submitted.ok())
    return Fail(
        fmt::format("failed to submit the bulk deletion of zone {}: {}", *zone, submitted.error().Message()));
  // The status and the result of the deletion are both asked for by this ID.
  const std::string request_id = submitted->RequestID;
  if (Status done = WaitUntilDeletionProcessCompleted(s, request_id, config.check_deletion_status_interval);
      !done.ok()) {
    return Fail(
        fmt::format("failed to complete the deletion of zone {}: {}", *zone, done.error().Message()));
  }
  Result<api::GetBulkZoneDeleteResultResponse> result =
      s.client->GetBulkZoneDeleteResult(s.ctx, {request_id});
  // Names in the result are compared with the zone in lower case, so a zone configured as
  // Example.COM is looked for as example.com.
  const std::string lower = [&] {
    std::string l = *zone;
    std::transform(l.begin(), l.end(), l.begin(), [](unsigned char c) { return std::tolower(c); });
    return l;
  }();
  // The request ended: a zone it did not delete that the service no longer has is gone all the same.
  const auto failed = [&](std::string why) {
    if (ZoneGone(s, *zone)) return gone();
    return Fail(fmt::format("failed to delete zone {}: {}", *zone, why));
  };
  // Without a result nothing tells what became of the zone, so the ID stays.
  if (!result.ok()) return Fail(fmt::format("failed to delete zone {}: {}", *zone, result.error().Message()));
  // The failed zones are searched first, since an entry there gives the reason. `failed` still
  // checks with the service before it reports an error.
  for (const api::BulkFailedZone& f : result->FailedZones) {
    if (f.Zone == lower) {
      return failed(
          fmt::format("zone {} deletion failed because of following reason: {}", lower, f.FailureReason));
    }
  }
  const auto& deleted = result->SuccessfullyDeletedZones;
  // Being absent from the failed zones is not enough: a zone in neither list is treated as not
  // deleted, unless the service no longer has it.
  if (std::find(deleted.begin(), deleted.end(), lower) == deleted.end()) {
    return failed(fmt::format("zone {} not found in either successfully deleted or failed zones", lower));
  }
  s.log->Debugf("Zone {} deleted successfully", *zone);
  // An empty ID takes the resource out of state.
  d.SetId("");
  return {};
}

Status ImportZone(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Operation s(ctx, meta, "resourceDNSZoneImport");
  // The ID given to the import is the zone's name alone. A name the service does not know fails
  // the import at the lookup below.
  const std::string zone = d.Id();
  s.log->Info("Zone Import", "zone", zone);
  TIVRAK_ASSIGN_OR_RETURN(api::GetZoneResponse z, s.client->GetZone(s.ctx, {zone}));
  // ToState leaves out these two, and ReadZone needs both: the name to find the zone and the type
  // to compare with. `group` is not stored, as the service does not answer it.
  for (const auto& [key, v] : {std::pair{"zone", z.Zone}, {"type", z.Type}}) {
    if (Status st = d.Set(key, v); !st.ok()) return SetFailed(st.error());
  }
  TIVRAK_RETURN_IF_ERROR(ToState(d, z));
  d.SetId(ZoneId(z, zone, ":"));
  return Ok();
}

// The service never answers a zone's group, so none is stored after an import; an update sends
// no group either, so a configured one has nothing to change there, nor one taken out.
bool GroupNotKnown(std::string_view, std::string_view old_value, std::string_view new_value,
                   const sdk::ResourceData& d) {
  // Hides a difference only when one side is empty and the resource exists. After an import, ""
  // against 12345 plans nothing; 12345 against 67890 still shows and meets the rule that a group
  // cannot change. In a create the ID is empty, so the group is kept and sent.
  return (old_value.empty() || new_value.empty()) && !d.Id().empty();
}

sdk::StoredForm GroupAsWritten() {
  sdk::StoredForm f = tf::AsWritten("grp_");
  // Adds to the comparison that AsWritten brings instead of replacing it: two groups count as the
  // same when either test says so. The old comparison is moved into the list before the new one
  // takes its place.
  f.same = tf::DiffSuppressAny({std::move(f.same), GroupNotKnown});
  return f;
}

// Declares the zone's arguments and computed values. The names must match the keys that ToZone
// reads and ToState writes, since both look them up as plain text.
sdk::SchemaMap Schema() {
  using sdk::Block;
  using sdk::Bool;
  using sdk::ListOf;
  using sdk::SetOf;
  using sdk::String;
  // A function and not a value, so that each argument gets a fresh attribute to chain its own
  // description and stored form onto.
  const auto not_blank = [] { return String().Required().Validate(tf::NotBlank()); };
  // `type` is the only argument with ForceNew, so only a change of it replaces the zone. Blocks
  // are lists of at most one entry, which is why ToZone and ToState handle entry [0] alone. The
  // two TSIG secrets are marked sensitive.
  return {
      {"contract",
       not_blank()
           .Stored(tf::WithoutPrefix("ctr_"))
           .Description("The contract that the zone belongs to, with or without the ctr_ prefix.")},
      {"zone", not_blank().Description("The zone name.")},
      {"type", String()
                   .Required()
                   .ForceNew()
                   .Validate(sdk::Accepting({"PRIMARY", "SECONDARY", "ALIAS"}, "", ValidateZoneType))
                   .Stored(tf::Upper())
                   .Description("The zone type: PRIMARY, SECONDARY or ALIAS, in any case.")},
      {"masters", SetOf(String()).Optional().Description(
                      "The addresses of the master name servers that a SECONDARY zone transfers from.")},
      {"comment", String().Optional().Default("Managed by Terraform").Description("A comment on the zone.")},
      {"group", String()
                    .Optional()
                    .Stored(GroupAsWritten())
                    .Description("The group that the zone is created in, with or without the grp_ prefix; "
                                 "needed when the contract has more than one group.")},
      {"sign_and_serve",
       Bool().Optional().Description(
           "Whether the DNS service signs the zone with DNSSEC and serves the signed records.")},
      {"sign_and_serve_algorithm",
       String().Optional().Description(
           "The algorithm that the zone is signed with when sign_and_serve is on.")},
      {"end_customer_id",
       String().Optional().Description("An identifier of the end customer that the zone serves.")},
      {"target", String().Optional().Description("The zone that an ALIAS zone serves the records of.")},
      {"tsig_key",
       ListOf(
           Block({{"name",
                   String().Required().Description(
                       "The TSIG key's name, a domain name that the master name servers know the key by.")},
                  {"algorithm",
                   String().Required().Description("The algorithm of the TSIG key, such as hmac-sha256.")},
                  {"secret",
                   String().Required().Sensitive().Description("The TSIG key's secret, Base64-encoded.")}}))
           .Optional()
           .MaxItems(1)
           .Description("The TSIG key that authenticates the zone transfers of a SECONDARY zone.")},
      {"outbound_zone_transfer",
       ListOf(
           Block({
               {"acl", SetOf(String()).Optional().Description(
                           "The access control list, defined as IPv4 and IPv6 CIDR blocks.")},
               {"enabled", Bool().Optional().Description("Enables outbound zone transfer.")},
               {"notify_targets",
                SetOf(String()).Optional().Description(
                    "Customer secondary nameservers to notify, if NOTIFY requests are desired. Up to 64 IPv4 "
                    "or "
                    "IPv6 addresses. If no targets are specified, you can manually request zone transfer "
                    "updates as needed.")},
               {"tsig_key",
                ListOf(
                    Block({
                        {"name", not_blank().Description("The zone name.")},
                        {"algorithm",
                         not_blank().Description(
                             "The algorithm used to encode the TSIG key's secret data. Possible values are: "
                             "hmac-md5, hmac-sha1, hmac-sha224, hmac-sha256, hmac-sha384, hmac-sha512, or "
                             "HMAC-MD5.SIG-ALG.REG.INT.")},
                        {"secret",
                         not_blank().Sensitive().Description(
                             "A Base64-encoded string of data. When decoded, it needs to contain the correct "
                             "number of bits for the chosen algorithm. If the input isn't correctly padded, "
                             "the server applies the padding.")},
                    }))
                    .Optional()
                    .MaxItems(1)
                    .Description("The TSIG key used for outbound zone transfers.")},
           }))
           .Optional()
           .MaxItems(1)
           .Description("Outbound zone transfer properties.")},
      {"multi_provider_dnssec",
       ListOf(Block({{"enabled", Bool().Required().Description("Enables multi-signer DNSSEC for the zone.")},
                     {"webhook", String().Optional().Description(
                                     "The URL to call when a new ZSK secret has been generated.")}}))
           .Optional()
           .MaxItems(1)
           .Description("Multi-signer DNSSEC properties.")},
      // Every update saves a new version of the zone.
      {"version_id", String().Computed().UnknownOnUpdate().Description("The ID of the zone's current version.")},
      {"alias_count",
       sdk::Int().Computed().Description("The number of ALIAS zones that serve this zone's records.")},
      {"activation_state",
       String().Computed().Description("The zone's activation state, as the DNS service reports it.")},
  };
}

}  // namespace

sdk::Resource ZoneResource(ZoneResourceConfig config) {
  // Steps word their own diagnostics (summary and detail) and wait for the zone.
  sdk::Resource r;
  // Puts the functions above together into one resource: the schema, the four operations, the
  // import and the rules, along with texts that tell users how replacement, import and tainted
  // zones behave. Those texts describe what the code does, so a change to the ID, to `group` or to
  // the order of steps in CreateZone has to be carried over to them.
  r.name = "DNS zone";
  r.description =
      "Manages a zone of the authoritative DNS service: its type, master servers or alias target, "
      "DNSSEC signing, TSIG key, outbound zone transfer and multi-signer DNSSEC.";
  r.schema = Schema();
  // Captures its own copy of the config, because the resource is used after this function has
  // returned and its argument is gone. The delete below does the same; the read and the update
  // need no waiting times and are assigned directly.
  r.create = [config](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& m) {
    return CreateZone(ctx, d, m, config);
  };
  r.read = ReadZone;
  r.update = UpdateZone;
  r.delete_ = [config](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& m) {
    return DeleteZone(ctx, d, m, config);
  };
  r.destroys = tfplugin::value::Destroys::Deletes("the zone with every record in it, by a bulk deletion it "
                                                  "waits for")
      .ByRequest();
  // The importer takes the zone's name as the ID, matching import_id on the next line.
  r.importer = sdk::Importer{ImportZone};
  r.import_id = tfplugin::value::ImportID("zone");
  r.import_stores = {
      .stores = "An import stores the ID in its older form, `VERSION-ZONE-ZONE`, where a create stores "
                "`VERSION#ZONE#ZONE`: the read after an import keeps the form it finds. It stores no "
                "`group`, which the service never answers.",
      .apply = "The ID is no argument: no configuration plans a change of it, nor of `group`.",
      .match = "Nothing to match: either form names the same zone, by `zone`. Write `group` as the zone's "
               "configuration has it, so that a replacement of the zone is created in it.",
      .attributes = {{"id", tfplugin::value::Stored::kOwnForm},
                     {"group", tfplugin::value::Stored::kNothing}}};
  r.stated = {
      tfplugin::value::Stated::Unplanned(
          "group", "The service never answers a zone's group: an import stores none, and a plan after it shows no "
                   "change for the configured one; one taken out of the configuration plans nothing either."),
      tfplugin::value::Stated::Text(
          "type", "A change replaces the zone, and with it every record set it holds (see below)."),
      tfplugin::value::Stated::Text(
          "id", "It names the zone's current version, so it changes with every update, as `version_id` does."),
      tfplugin::value::Stated::Text(
          "", "Replacing the zone (a change of `type`, or `terraform apply -replace`) deletes it with every record set "
              "it holds, and the new zone holds only its own SOA and NS sets. A `tivrak_dns_record` names its zone "
              "by the name, which the replacement keeps, so Terraform plans nothing for it: its record set stays in "
              "the state while the platform holds it no longer, until the next apply creates it again. A record "
              "set that names the zone's `activation_state` in its `replace_triggered_by` is made again in the "
              "same apply: only a new zone plans it unknown, so an in-place change of the zone triggers "
              "nothing. Leave `create_before_destroy` off what refers to the zone: Terraform then makes the "
              "zone's replacement before it deletes the old zone too, which the platform refuses while it "
              "holds a zone of that name."),
      tfplugin::value::Stated::Text(
          "", "A create refused after the zone is made (its change list, or its SOA and NS record sets) keeps the "
              "zone in state, tainted. The platform holds a zone's name once, so with `create_before_destroy` on "
              "the zone itself every later apply is refused: leave it off, and the next apply deletes the "
              "tainted zone, which holds nothing but what the create made, and creates it again.")};
  // The ID names the version.
  r.id_unknown_on = {.any_update = true};
  r.rules = ZoneRules();
  // States the refusal with the same summary that CreateZone fails with. The check itself is made
  // there, by looking the zone up before the create, so the two texts should stay alike.
  r.rules.push_back(tfplugin::value::Rule::Asks("A create refuses a `zone` that the platform holds already: import "
                                                "it instead.")
                        .Says("Zone exists. Please import.")
                        .About({"zone"})
                        .At(tfplugin::value::RuleStep::kApply));
  return r;
}

}  // namespace tivrak::provider::products::dns
