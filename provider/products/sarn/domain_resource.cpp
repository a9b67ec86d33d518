// tivrak_sarn_domain: one traffic-management domain, the container of datacenters, properties,
// resources and maps (which other types own). Create refuses a name that exists (import it);
// update sends the whole domain as the platform holds it with the configuration laid over it;
// delete goes through the bulk delete request and waits for it.
#include <fmt/format.h>

#include <algorithm>

#include "apiclient/sarn/sarn.h"
#include "base/text.h"
#include "provider/core/common/str/str.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/common/tf/validators.h"
#include "provider/core/importid/importid.h"
#include "provider/core/schemamap/attrs.h"
#include "provider/products/sarn/operation.h"
#include "provider/products/sarn/sarn.h"
#include "tfplugin/sdk/validation.h"

namespace tivrak::provider::products::sarn {

namespace {

namespace api = apiclient::sarn;
namespace sdk = tfplugin::sdk;
namespace tf = common::tf;
using schemamap::Attr;
using sdk::Diagnostics;
using sdk::Val;
using D = api::Domain;

// Checks an upper-cased copy, so the letter case of the configured value is neither refused nor
// changed: "Full" becomes "FULL" and passes, while "failover only" becomes "FAILOVER ONLY", lacks
// the hyphen and is refused. An empty string is refused too. The error carries the attribute path,
// which ties the message to `type` in the configuration.
sdk::Diagnostics ValidateDomainType(const Val& v, const tfplugin::value::AttributePath& path) {
  std::string t = v.String();
  // std::toupper is undefined for negative values other than EOF. Taking the character as unsigned
  // char keeps a non-ASCII byte within 0 to 255 on platforms where plain char is signed.
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::toupper(c); });
  sdk::Diagnostics out;
  // The same five names stand in the `type` row's Accepting list, in its description and in the
  // message below, so a change to the set has to be made in each place.
  if (t != "BASIC" && t != "FULL" && t != "WEIGHTED" && t != "STATIC" && t != "FAILOVER-ONLY")
    out.AddError("type must be basic, full, weighted, static, or failover-only", "", path);
  return out;
}

// One table serves two uses: DomainResource takes the Terraform schema from it, and
// PopulateTerraformState uses it to write a domain record to state. A From binding names the
// record field that a row shows. The other direction, configuration to record, is written by hand
// in PopulateDomainObject, so a new settable attribute needs a row in this table and a step there.
const schemamap::Attrs& Rows() {
  using sdk::Bool;
  using sdk::Float;
  using sdk::Int;
  using sdk::String;
  // A function-local static, built on the first call and kept until the program ends, so the
  // reference that Rows returns stays valid for its callers.
  static const schemamap::Attrs rows{{
      Attr("contract",
           String()
               .Optional()
               .Stored(tf::AsWritten("ctr_"))
               .Description(
                   "The contract that the domain is created under, with or without the ctr_ prefix.")),
      Attr("group",
           String()
               .Optional()
               .Stored(tf::AsWritten("grp_"))
               .Description("The group that the domain is created in, with or without the grp_ prefix.")),
      Attr("wait_on_complete", Bool().Optional().Default(true).Description(kWaitOnCompleteText)),
      Attr("name", tf::RequiredText("The full name of the domain; a change replaces the domain.").ForceNew())
          .From(&D::Name),
      Attr("type",
           String()
               .Required()
               .Validate(sdk::Accepting({"basic", "full", "weighted", "static", "failover-only"},
                                        "In any letter case.", ValidateDomainType))
               .Description(
                   "The domain's load-balancing type: basic, full, weighted, static or failover-only."))
          .From(&D::Type),
      Attr("comment",
           String()
               .Optional()
               .Default("Managed by Terraform")
               .Description("A note about the change, kept as the domain's modification comments."))
          .From(&D::ModificationComments),
      Attr("default_unreachable_threshold",
           Float().Computed().Description(
               "Fraction of unreachable core points above which a datacenter's servers get a score "
               "penalty.")),  // single precision: widened by hand
      Attr("email_notification_list",
           sdk::SetOf(String()).Optional().Description("Addresses that receive notifications."))
          .From(&D::EmailNotificationList),
      Attr("min_pingable_region_fraction",
           Float().Computed().Description("Core points that cannot ping more than this fraction of "
                                          "datacenters are not mapped by ping scores.")),
      Attr("default_timeout_penalty",
           Int().Optional().Default(25).Description("The default timeout penalty score."))
          .From(&D::DefaultTimeoutPenalty),
      Attr("servermonitor_liveness_count",
           Int().Computed().Description(
               "The number of server monitors that run liveness tests for the domain."))
          .From(&D::ServermonitorLivenessCount),
      Attr("round_robin_prefix",
           String().Computed().Description("The prefix that creates a shadow property for each property."))
          .From(&D::RoundRobinPrefix),
      Attr("servermonitor_load_count",
           Int().Computed().Description(
               "The number of server monitors that request load objects for the domain."))
          .From(&D::ServermonitorLoadCount),
      Attr("ping_interval",
           Int().Computed().Description(
               "The interval between pings of the domain's datacenters, as SARN reports it."))
          .From(&D::PingInterval),
      Attr("max_ttl", Int().Computed().Description("The largest TTL accepted.")).From(&D::MaxTTL),
      // Left out of the configuration, the platform keeps its value: computed, so that plans nothing.
      Attr("load_imbalance_percentage",
           Float().Optional().Computed().Description("The load imbalance factor of the domain."))
          .From(&D::LoadImbalancePercentage),
      Attr("default_health_max",
           Float().Computed().Description("The health limit, beyond which an address is unhealthy, for the "
                                          "domain's properties that set none."))
          .From(&D::DefaultHealthMax),
      Attr("map_update_interval", Int().Computed().Description("How often performance maps are generated."))
          .From(&D::MapUpdateInterval),
      Attr("max_properties", Int().Computed().Description("Most properties the domain may hold."))
          .From(&D::MaxProperties),
      Attr("max_resources", Int().Computed().Description("Most resources the domain may hold."))
          .From(&D::MaxResources),
      Attr("default_ssl_client_private_key",
           String().Optional().Sensitive().Description(
               "Base64 private key matching the default SSL client certificate."))
          .From(&D::DefaultSSLClientPrivateKey),
      Attr("default_error_penalty",
           Int().Optional().Default(75).Description("The default download (error) penalty score."))
          .From(&D::DefaultErrorPenalty),
      Attr("max_test_timeout", Float().Computed().Description("The longest test timeout."))
          .From(&D::MaxTestTimeout),
      Attr("cname_coalescing_enabled",
           Bool().Optional().Description(
               "Whether CNAME chains in answers are collapsed when the target is known."))
          .From(&D::CNameCoalescingEnabled),
      Attr("default_health_multiplier",
           Float().Computed().Description("The multiple of the median score, beyond which an address is "
                                          "unhealthy, for the domain's properties that set none."))
          .From(&D::DefaultHealthMultiplier),
      Attr("servermonitor_pool",
           String().Computed().Description(
               "Pool of server monitors for liveness tests (empty: the domain-wide or continent default)."))
          .From(&D::ServermonitorPool),
      Attr("load_feedback", Bool().Optional().Description("Whether resources steer load balancing."))
          .From(&D::LoadFeedback),
      Attr("min_ttl", Int().Computed().Description("The smallest TTL accepted.")).From(&D::MinTTL),
      Attr("default_max_unreachable_penalty",
           Int().Computed().Description("The default penalty added to liveness scores of datacenters with "
                                        "high loss; applies only to one kind of performance domain."))
          .From(&D::DefaultMaxUnreachablePenalty),
      Attr("default_health_threshold",
           Float().Computed().Description("The health threshold for the domain's properties that set none."))
          .From(&D::DefaultHealthThreshold),
      Attr("min_test_interval", Int().Computed().Description("The shortest liveness-test interval accepted."))
          .From(&D::MinTestInterval),
      Attr("ping_packet_size",
           Int().Computed().Description(
               "The size of the ping packets sent to the domain's datacenters, as SARN reports it."))
          .From(&D::PingPacketSize),
      Attr("default_ssl_client_certificate",
           String().Optional().Description(
               "Base64 certificate for TLS liveness tests (HTTPS, SMTPS, POPS, TCPS)."))
          .From(&D::DefaultSSLClientCertificate),
      Attr("end_user_mapping_enabled",
           Bool().Optional().Description("Whether end-user client-subnet mapping is used."))
          .From(&D::EndUserMappingEnabled),
      Attr("sign_and_serve",
           Bool().Optional().Description(
               "If set (true) we will sign the domain's resource records so that they can be "
               "validated by a validating resolver."))
          .From(&D::SignAndServe),
      Attr("sign_and_serve_algorithm",
           String().Optional().Computed().Description(
               "The signing algorithm to use for signAndServe. One of the following values: RSA_SHA1, "
               "RSA_SHA256, RSA_SHA512, ECDSA_P256_SHA256, ECDSA_P384_SHA384, ED25519, ED448.")),
  }};
  return rows;
}

// ---- configuration -> record ----

Status PopulateDomainObject(const sdk::ResourceData& d, D& dom, const apiclient::log::Interface& log) {
  // Lays the configuration over a record that the caller has prepared. Create passes a new record
  // with just name and type filled in, Update a copy of what the platform holds. A field that no
  // step below touches therefore goes out as the caller supplied it.
  const std::string name = d.Get("name").String();
  // `name` is ForceNew, so a rename is planned as a replacement and should not arrive as an
  // update. This stops the write if the record fetched by ID bears another name than the
  // configuration. Create sets dom.Name from the same attribute before calling, so it passes.
  if (name != dom.Name) {
    log.Errorf("Domain [{}] state and SARN names inconsistent!", dom.Name);
    return Error::New("once the domain is created, updating its name is not allowed");
  }
  // An empty type leaves the record's own in place. The comparison is case-sensitive and the value
  // goes in as configured: "Full" over a held "full" makes the record say "Full".
  if (std::string t = d.Get("type").String(); !t.empty() && t != dom.Type) dom.Type = t;
  // Three outcomes: a set that can be read replaces the record's list; no set but a changed
  // attribute empties the list; no set and no change leaves the list as the record has it.
  if (Result<sdk::Set> set = tf::GetSetValue("email_notification_list", d); set.ok()) {
    // In an update the record already holds the platform's addresses. Without the clear, a held
    // list of a and a configured set of a and b would be sent as a, a, b.
    dom.EmailNotificationList.clear();
    for (const Val& v : set->List()) dom.EmailNotificationList.push_back(v.String());
    // Marked after the loop and not inside it, so a set without elements marks the list as well.
    dom.EmailNotificationList.MarkSet();
  } else if (d.HasChange("email_notification_list")) {
    // Reached when the addresses were taken out of the configuration. If state had one address and
    // the configuration now has none, HasChange is true and an empty list replaces the one read
    // from the platform; without this branch the old address would be sent back and stay.
    dom.EmailNotificationList = json::List<std::string>();
    dom.EmailNotificationList.MarkSet();
  }
  // The Put calls that pass true belong to rows that a configuration may set and that are not
  // Computed; the Computed rows, `load_imbalance_percentage` among them, leave the argument off.
  // Two Computed rows, `default_unreachable_threshold` and `min_pingable_region_fraction`, have no
  // call at all, so an update sends them back just as they were read.
  Put(d, "default_timeout_penalty", dom.DefaultTimeoutPenalty, true);
  Put(d, "servermonitor_liveness_count", dom.ServermonitorLivenessCount);
  Put(d, "round_robin_prefix", dom.RoundRobinPrefix);
  Put(d, "servermonitor_load_count", dom.ServermonitorLoadCount);
  Put(d, "ping_interval", dom.PingInterval);
  Put(d, "max_ttl", dom.MaxTTL);
  Put(d, "load_imbalance_percentage", dom.LoadImbalancePercentage);
  Put(d, "default_health_max", dom.DefaultHealthMax);
  Put(d, "map_update_interval", dom.MapUpdateInterval);
  Put(d, "max_properties", dom.MaxProperties);
  Put(d, "max_resources", dom.MaxResources);
  Put(d, "default_ssl_client_private_key", dom.DefaultSSLClientPrivateKey, true);
  Put(d, "default_error_penalty", dom.DefaultErrorPenalty, true);
  Put(d, "max_test_timeout", dom.MaxTestTimeout);
  // The four switches, this one, `load_feedback`, `end_user_mapping_enabled` and `sign_and_serve`,
  // are assigned without a condition. A false from the configuration therefore replaces a true
  // that the platform holds, and an attribute left out reads as false as well.
  dom.CNameCoalescingEnabled = d.Get("cname_coalescing_enabled").Bool();
  Put(d, "default_health_multiplier", dom.DefaultHealthMultiplier);
  Put(d, "servermonitor_pool", dom.ServermonitorPool);
  dom.LoadFeedback = d.Get("load_feedback").Bool();
  Put(d, "min_ttl", dom.MinTTL);
  Put(d, "default_max_unreachable_penalty", dom.DefaultMaxUnreachablePenalty);
  Put(d, "default_health_threshold", dom.DefaultHealthThreshold);
  // The row has a default, so a configuration without a comment sends "Managed by Terraform" in
  // place of the comment that the last change left on the domain.
  Put(d, "comment", dom.ModificationComments, true);
  Put(d, "min_test_interval", dom.MinTestInterval);
  Put(d, "ping_packet_size", dom.PingPacketSize);
  Put(d, "default_ssl_client_certificate", dom.DefaultSSLClientCertificate, true);
  dom.EndUserMappingEnabled = d.Get("end_user_mapping_enabled").Bool();
  dom.SignAndServe = d.Get("sign_and_serve").Bool();
  // Left out, the algorithm the platform holds stays.
  if (std::string alg = d.Get("sign_and_serve_algorithm").String(); !alg.empty())
    dom.SignAndServeAlgorithm = alg;
  return Ok();
}

// A create needs both; an existing domain is found by its name, so an update sends what is set (a
// domain imported by its name alone, or one whose configuration no longer writes them).
Result<api::DomainQueryArgs> GetQueryArgs(const sdk::ResourceData& d, bool creating) {
  // Reads one of the two arguments and drops its prefix, so that "ctr_C-1" and "C-1" both give
  // "C-1". State keeps the form in which the user wrote it; the stripped form goes to the request.
  const auto part = [&](const char* key, std::string_view prefix) -> Result<std::string> {
    Result<std::string> v = tf::GetStringValue(key, d);
    if (v.ok()) return std::string(common::str::TrimPrefix(*v, prefix));
    // An update passes a missing value on as an empty string. Just the not-found error is let
    // through: any other failure to read the attribute stops an update as it does a create.
    if (!creating && Is(v.error(), tf::ErrNotFound())) return std::string();
    return Errorf("{} not present in resource data: {}", key, v.error().Message());
  };
  // The contract is resolved first and an error returns at once, so a create that lacks both
  // values reports the contract alone.
  TIVRAK_ASSIGN_OR_RETURN(std::string contract, part("contract", "ctr_"));
  TIVRAK_ASSIGN_OR_RETURN(std::string group, part("group", "grp_"));
  // Positional, contract before group. Both are strings, so swapping them would still compile. The
  // import ID has them the other way round, group before contract.
  return api::DomainQueryArgs{std::move(contract), std::move(group)};
}

// A domain record in a debug line, without its private key.
std::string Printed(D dom) {
  // The record is taken by value, so the key is replaced in this copy alone and the caller still
  // sends the real one. An empty key stays empty, which lets the log show whether one was set.
  if (!dom.DefaultSSLClientPrivateKey.empty()) dom.DefaultSSLClientPrivateKey = "<redacted>";
  return json::Marshal(dom).value_or("");
}

// Writes the platform's answer to state for Read and ReadBack. Rows with a From binding take their
// value from the record; a row without one has to be handed over in `more`. `contract`, `group`
// and `wait_on_complete` have neither, so nothing in the answer reaches them.
Status PopulateTerraformState(sdk::ResourceData& d, const D& dom) {
  // Neither single-precision row has a From binding, so without these two entries the platform's
  // values would not get to state.
  std::map<std::string, Val> more = {
      {"default_unreachable_threshold", Val(FromFloat32(dom.DefaultUnreachableThreshold))},
      {"min_pingable_region_fraction", Val(FromFloat32(dom.MinPingableRegionFraction))},
  };
  // This field can be absent from the answer, and it is dereferenced only after that check. When
  // it is absent no entry is added for the attribute.
  if (dom.SignAndServeAlgorithm) more.emplace("sign_and_serve_algorithm", Val(*dom.SignAndServeAlgorithm));
  return Rows().Write(d, dom, more);
}

// ---- steps ----

Diagnostics Read(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Operation op(ctx, meta, "resourceSARNv1DomainRead");
  op.log->Debugf("Reading Domain: {}", d.Id());
  Result<D> dom = op.client->GetDomain(op.ctx, {d.Id()});
  if (!dom.ok()) {
    // A domain deleted outside Terraform is no error on refresh: it is dropped from state, and the
    // next plan creates it again. Every other failure is reported and leaves the state alone.
    if (Is(dom.error(), api::ErrNotFound)) return RemoveGone(d, "SARN domain");
    return Failed(op, "Domain read error", dom.error());
  }
  if (Status st = PopulateTerraformState(d, *dom); !st.ok()) return Fail(st.error());
  op.log->Debugf("READ {}", Printed(*dom));
  return {};
}

// Reads back after a write; a read that finds nothing is a failure here, not a removal.
Diagnostics ReadBack(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Operation op(ctx, meta, "resourceSARNv1DomainRead");
  Result<D> dom = op.client->GetDomain(op.ctx, {d.Id()});
  // Returning an error keeps the ID that is in the resource data. Treating a missing domain as
  // gone, as Read does, would drop from state a domain that was written a moment ago.
  if (!dom.ok()) return Fail("Domain read error", dom.error().Message());
  if (Status st = PopulateTerraformState(d, *dom); !st.ok()) return Fail(st.error());
  return {};
}

Diagnostics Create(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta,
                   const DomainResourceConfig& c) {
  Operation op(ctx, meta, "resourceSARNv1DomainCreate");
  // The domain's own check names no member: what it refuses is refused by the write at apply.
  Rehearsal::Filled(op.ctx, "Domain", "the domain the write sends");
  Result<std::string> name = tf::GetStringValue("name", d);
  if (!name.ok()) {
    op.log->Errorf("Domain name not found in ResourceData");
    return Fail(name.error());
  }
  // Looked up before anything is written. A domain that is found ends the create with the import
  // hint, and a lookup that fails without an answer ends it further down, because it cannot tell
  // whether the name is free.
  Result<D> existing = op.client->GetDomain(op.ctx, {*name});
  if (FoundHeld(op, existing)) {
    const std::string msg = fmt::format(
        "Domain with provided `name` already exists. Please import specific domain using following command: "
        "terraform import tivrak_sarn_domain.<your_resource_name> \"{}\"",
        *name);
    op.log->Errorf("{}", msg);
    return Fail("domain already exists error", msg);
  }
  if (UnreadHeld(op, existing)) return Failed(op, "Domain read error", existing.error());
  op.log->Infof("Creating domain [{}]", *name);
  D dom;
  dom.Name = *name;
  // Name and type are filled in before the overlay: PopulateDomainObject compares the record's
  // name with the configuration and would refuse an empty one.
  dom.Type = d.Get("type").String();
  if (Status st = PopulateDomainObject(d, dom, *op.log); !st.ok()) return Fail(st.error());
  op.log->Debugf("Domain: [{}]", Printed(dom));
  // With `creating` true a missing contract or group is an error, and it is raised before the
  // platform is asked to create anything.
  Result<api::DomainQueryArgs> args = GetQueryArgs(d, true);
  if (!args.ok()) return Failed(op, "Domain create error", args.error());
  Result<api::CreateDomainResponse> made = op.client->CreateDomain(op.ctx, {dom, *args});
  if (!made.ok()) return Failed(op, "Domain create error", made.error());
  // From here the domain exists: a refusal or a failed wait leaves it in state (tainted), never
  // orphaned.
  d.SetId(*name);
  if (made->Status) op.log->Debugf("Create status: {}", json::Marshal(*made->Status).value_or(""));
  // Checked after SetId on purpose: the create call itself succeeded, and a refusal is read from
  // the status inside its answer.
  if (auto refused = Refused(op, made->Status)) return *refused;
  Diagnostics waited;
  // With `wait_on_complete` false the read back follows at once, and the create reports success
  // without knowing whether the domain has propagated.
  if (d.Get("wait_on_complete").Bool()) {
    waited = AwaitPropagation(op, *name, c.default_interval, "Domain create", "Domain create error",
                              fmt::format("SARN domain {}", *name));
    // Only an error ends the create at this point. Anything milder that the wait reported is kept
    // in `waited` and returned together with the result of the read back.
    if (waited.HasError()) return waited;
  }
  return Then(std::move(waited), ReadBack(ctx, d, meta));
}

// Reads the domain, overlays the configuration, writes the record back, waits if asked and reads
// again. Nothing locks the domain between the read and the write, so `dom` reflects the platform
// as it was at the read.
Diagnostics Update(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta,
                   const DomainResourceConfig& c) {
  Operation op(ctx, meta, "resourceSARNv1DomainUpdate");
  Rehearsal::Filled(op.ctx, "Domain", "the domain the write sends");
  op.log->Debugf("Updating Domain: {}", d.Id());
  // A failed update keeps the prior state, so the change is planned again.
  d.Partial(true);
  Result<D> current = op.client->GetDomain(op.ctx, {d.Id()});
  if (!current.ok()) return Failed(op, "Domain read error", current.error());
  op.log->Debugf("Updating Domain BEFORE: {}", Printed(*current));
  D dom = *current;
  if (Status st = PopulateDomainObject(d, dom, *op.log); !st.ok()) return Fail(st.error());
  op.log->Debugf("Updating Domain PROPOSED: {}", Printed(dom));
  // With `creating` false a missing contract or group becomes an empty string, so a domain
  // imported by name alone can still be updated.
  Result<api::DomainQueryArgs> args = GetQueryArgs(d, false);
  if (!args.ok()) return Failed(op, "Domain update error", args.error());
  Result<api::UpdateDomainResponse> updated = op.client->UpdateDomain(op.ctx, {dom, *args});
  if (!updated.ok()) return Failed(op, "Domain update error", updated.error());
  if (auto refused = Refused(op, updated->Status)) return *refused;
  // Lifted once the platform has accepted the change. If the wait below then fails, the error is
  // reported but state takes the new values, since the domain already has them; a failure before
  // this point keeps the old ones.
  d.Partial(false);
  Diagnostics waited;
  if (d.Get("wait_on_complete").Bool()) {
    waited = AwaitPropagation(op, d.Id(), c.default_interval, "Domain update", "domain update error",
                              fmt::format("SARN domain {}", d.Id()));
    if (waited.HasError()) return waited;
  }
  return Then(std::move(waited), ReadBack(ctx, d, meta));
}

Diagnostics Delete(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta,
                   const DomainResourceConfig& c) {
  Operation op(ctx, meta, "resourceSARNv1DomainDelete");
  const std::string id = d.Id();
  op.log->Debugf("Initiating delete request for SARN domain: {}", id);
  api::DeleteDomainsRequest req;
  // The request takes a list, but this resource puts in just its own domain. The success count
  // checked at the end relies on that.
  req.Body.DomainNames = {id};
  Result<api::DeleteDomainsResponse> submitted = op.client->DeleteDomains(op.ctx, req);
  if (!submitted.ok()) {
    // A domain that is already gone counts as deleted: there is no request to follow, so the
    // method ends without waiting.
    if (GoneAtDelete(op, d, submitted.error(), api::ErrDomainNotFound, "Domain")) return {};
    op.log->Errorf("DeleteDomains API error: {}", submitted.error().Message());
    return Fail(
        fmt::format("failed to submit delete request for domain {}: {}", id, submitted.error().Message()));
  }
  op.log->Debugf("Check Delete Domain Status for requestID: {}", submitted->RequestID);
  // Follows the request by the ID from the submission and returns its final status. The pause
  // comes from `sleep_interval`, whereas the waits after create and update use `default_interval`.
  Result<api::DeleteDomainsStatusResponse> done =
      WaitForDeletion(op.ctx, *op.client, *op.log, submitted->RequestID, c.sleep_interval);
  if (!done.ok()) return Failed(op, "Domain delete error", done.error());
  // A finished request is not yet a deleted domain. With one name submitted, a count of 0 means
  // that this domain was not removed, so the ID is kept and a later destroy can try again.
  if (done->SuccessCount == 0) {
    op.log->Errorf("Domain deletion failed domain: {}", id);
    return Fail("Domain deletion failed", "No additional details available.");
  }
  op.log->Infof("Domain delete completed");
  // An empty ID takes the resource out of state. The error returns above leave the ID as it is, so
  // a failed delete does not lose track of the domain.
  d.SetId("");
  return {};
}

// The one definition of the import ID, used by Import to parse it and by DomainResource to
// describe it. "shop,12,C-3" gives domain "shop", group "12" and contract "C-3"; "shop" alone is
// accepted, because the parts after the first are optional.
const importid::Format& DomainImportID() {
  static const importid::Format kID =
      importid::Format(",", {importid::Part("domain").Attribute("id", "DOMAIN"),
                             importid::Part("groupID").Attribute("group", "GROUP_ID"),
                             importid::Part("contractID").Attribute("contract", "CONTRACT_ID")})
          .Optional(1)
          .WrongCount(
              {"invalid importID format: {parts}. An importID must be in the format "
               "'{form}'. It can include up to three comma-separated parts: domain "
               "(required), groupID (optional), and contractID (optional)"});
  return kID;
}

// Makes no call to the platform: it fills in what the platform cannot answer and sets the ID.
// Terraform reads the resource after an import, and that Read supplies the other attributes and
// notices a domain that does not exist.
Status Import(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Operation op(ctx, meta, "resourceSARNv1DomainImport");
  TIVRAK_ASSIGN_OR_RETURN(importid::Parts id, DomainImportID().Parse(d.Id()));
  const std::vector<std::string>& parts = id.Texts();
  // The list is as long as the parts given, so both sizes are checked before indexing. With
  // "shop,12" the group is stored and the contract stays unset.
  if (parts.size() > 1) TIVRAK_RETURN_IF_ERROR(d.Set("group", Val(parts[1])));
  if (parts.size() > 2) TIVRAK_RETURN_IF_ERROR(d.Set("contract", Val(parts[2])));
  op.log->Debugf("Importing SARN Domain: {}", parts[0]);
  // The same value as the row's default. The platform does not report this setting, so without it
  // the first plan after an import would show a change from nothing to true.
  TIVRAK_RETURN_IF_ERROR(d.Set("wait_on_complete", Val(true)));
  // Replaces the full import ID with the domain name alone, because Read, Update and Delete pass
  // d.Id() to the platform as the name.
  d.SetId(parts[0]);
  return Ok();
}

// A new domain, or a renamed one (which is a new domain), is created in a contract and a group. A
// value known only at apply (another object's attribute) may well be set.
tfplugin::value::Rules DomainRules() {
  using tfplugin::value::Rule;
  using tfplugin::value::When;
  constexpr const char* kMissing = "`contract` and `group` must be provided when creating new domain or changing its `name`";
  tfplugin::value::Rules out;
  for (const char* key : {"contract", "group"}) {
    // One rule for each key, both with the same message. Checking at plan time reports the gap
    // before apply, where GetQueryArgs would otherwise be the first to refuse it. Other updates
    // are not covered, which fits the empty values that GetQueryArgs allows them.
    out.push_back(Rule::RequiredWhen(key, When::Creating().Or(When::Changing("name")))
                      .At(tfplugin::value::RuleStep::kPlan)
                      .Says(kMissing));
  }
  return out;
}

}  // namespace

// Builds the resource from the shared table and the handlers above. `config` carries the polling
// intervals and is handed to Create, Update and Delete; Read and Import do not take it.
tfplugin::sdk::Resource DomainResource(DomainResourceConfig config) {
  sdk::Resource r =
      NewResource<DomainResourceConfig>(Rows().Schema(), config, Create, Read, Update, Delete, Import);
  r.import_id = DomainImportID().ImportID();
  // The platform never answers a domain's contract or group: only the import ID can give them.
  r.import_stores = {
      .stores = "An import stores `group` and `contract` only where the import ID names them "
                "(`DOMAIN,GROUP_ID,CONTRACT_ID`): the platform does not answer them.",
      .apply = "A configuration that sets them after an import of the name alone plans them added; the apply "
               "updates the domain once, sending them as its contract and group, and changes nothing else.",
      .match = "To plan nothing, import with the group and the contract that the configuration writes.",
      .attributes = {{"contract", tfplugin::value::Stored::kNothing}, {"group", tfplugin::value::Stored::kNothing}}};
  r.destroys = tfplugin::value::Destroys::Deletes("the domain, by a deletion request it waits for")
      .ByRequest();
  r.description =
      "Manages a SARN domain: its load-balancing type and the defaults that its properties, datacenters and "
      "liveness tests use.";
  // Where the import ID names them.
  r.stated.push_back(tfplugin::value::Stated::StoredByImport("contract"));
  r.stated.push_back(tfplugin::value::Stated::StoredByImport("group"));
  // This assignment replaces the whole list, so further rules have to be appended after it, as the
  // next statement does.
  r.rules = DomainRules();
  // The title is the one Create fails with when the lookup finds the name taken; keep the two
  // texts the same.
  r.rules.push_back(AlreadyHeld("domain already exists error", "the account"));
  // Terraform makes a dependency of a create_before_destroy object that way too.
  r.stated.push_back(tfplugin::value::Stated::Text(
      "", "Leave `create_before_destroy` off what refers to the domain (its datacenters, properties, "
          "resources and maps): Terraform then makes the domain's replacement before it deletes the old "
          "domain too, which is refused while the platform holds a domain of that name."));
  return r;
}

}  // namespace tivrak::provider::products::sarn
