// Plan customisation of tivrak_property: the hostnames' set identity, the rule tree in canonical
// form, whether the plan makes a new version, and the hostname checks the platform would refuse.
#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "base/json.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/meta/meta.h"
#include "provider/products/property/internal.h"
#include "provider/products/property/rules/compare.h"
#include "provider/products/property/rules/decoded.h"

namespace tivrak::provider::products::property {

namespace sdk = tfplugin::sdk;
namespace tumvel = apiclient::tumvel;
using sdk::Val;

namespace {

const tumvel::RulesUpdate& EmptyRules() {
  static const tumvel::RulesUpdate empty;
  return empty;
}

// An empty text reads as an empty tree.
Result<std::shared_ptr<const tumvel::RulesUpdate>> DecodeOrEmpty(const std::string& text) {
  if (text.empty()) return std::shared_ptr<const tumvel::RulesUpdate>(std::shared_ptr<void>(), &EmptyRules());
  return rules::DecodeRules(text);
}

std::set<int> Codes(const Val& set) {
  std::set<int> out;
  if (const sdk::Set* s = set.AsSet()) {
    for (const auto& [code, e] : s->items()) out.insert(code);
  }
  return out;
}

// Whether RemoveNils would change `v`: a null member of an object at any depth, also inside
// objects held in lists (a null element of a list stays).
bool HasRemovableNull(const json::Any& v) {
  if (v.kind() == json::Any::Kind::kObject) {
    for (const auto& [k, e] : v.Members()) {
      if (e.IsNull() || HasRemovableNull(e)) return true;
    }
  } else if (v.kind() == json::Any::Kind::kArray) {
    for (const auto& e : v.Elements()) {
      if (e.kind() == json::Any::Kind::kObject && HasRemovableNull(e)) return true;
    }
  }
  return false;
}

bool TopBehaviorsHaveNulls(const tumvel::Rules& r) {
  for (const auto& b : r.Behaviors) {
    for (const auto& [k, v] : b.Options) {
      if (v.IsNull() || HasRemovableNull(v)) return true;
    }
  }
  return false;
}

// The `cname_from` of each configured hostname whose `attribute` is known only after apply, in
// whole or in part: it comes from a resource not applied yet, and the plan of the apply judges it
// known.
std::set<std::string> UnknownByCnameFrom(const tfplugin::value::Value& raw, const std::string& attribute) {
  std::set<std::string> out;
  if (raw.IsNullOrUnknown() || !raw.type().AttributeType("hostnames")) return out;
  const tfplugin::value::Value hostnames = raw.GetAttr("hostnames");
  if (hostnames.IsNullOrUnknown()) return out;
  for (const tfplugin::value::Value& e : hostnames.Elements()) {
    if (e.IsNullOrUnknown() || !e.type().AttributeType("cname_from") || !e.type().AttributeType(attribute)) {
      continue;
    }
    const tfplugin::value::Value from = e.GetAttr("cname_from");
    if (from.IsNullOrUnknown()) continue;
    if (!e.GetAttr(attribute).IsWhollyKnown()) out.insert(from.AsString());
  }
  return out;
}

Result<sdk::Set> PlannedHostnames(const sdk::ResourceDiff& d) {
  Val v = d.Get("hostnames");
  if (const sdk::Set* s = v.AsSet()) return *s;
  return Errorf("cannot parse hostnames state properly {}", v.ToString());
}

}  // namespace

int HashHostname(const Val& e) {
  std::string text = fmt::format("{}.{}.{}", e["cname_from"].String(), e["cname_to"].String(),
                                 e["cert_provisioning_type"].String());
  const Val& mtls = e["mtls"];
  const Val& tls = e["tls_configuration"];
  // The mTLS and TLS settings count only for a hostname bound to a cloud certificate.
  const std::string mtls_part = fmt::format(".{}.{}", mtls.Len() > 0 ? mtls[0]["ca_set_id"].String() : "",
                                            tls.Len() > 0 ? tls[0]["cipher_profile"].String() : "");
  const Val& certs = e["ostrel_certificates"];
  if (const std::string& id = e["ostrel_cert_id"].String(); !id.empty()) {
    text += "." + id + mtls_part;
  } else if (certs.Len() > 0) {
    text += fmt::format(".{}.{}{}", certs[0]["rsa_cert_id"].String(), certs[0]["ecdsa_cert_id"].String(),
                        mtls_part);
  }
  return sdk::HashString(text);
}

Result<std::string> UnifyRulesDiff(const tumvel::RulesUpdate& update) {
  // A tree of megabytes is copied only when there is something to drop.
  if (!TopBehaviorsHaveNulls(update.Rules)) return json::Marshal(update);
  tumvel::RulesUpdate copy = update;
  for (auto& b : copy.Rules.Behaviors) rules::RemoveNils(b.Options);
  return json::Marshal(copy);
}

bool InRawConfig(const sdk::Reader& d, std::string_view key) {
  const tfplugin::value::Value raw = d.GetRawConfig();
  if (!raw.IsKnown() || raw.IsNull()) return false;
  return !raw.GetAttr(key).IsNull();
}

namespace {

// Whether applying the plan makes a new version: other hostnames, another rule format, or a rule
// tree that differs in meaning (its comments count only without `version_notes`).
Result<bool> CanTriggerNewPropertyVersion(const sdk::Reader& d) {
  auto [old_hosts, new_hosts] = d.GetChange("hostnames");
  if (Codes(old_hosts) != Codes(new_hosts)) return true;
  if (d.HasChange("rule_format")) return true;
  auto [old_text, new_text] = d.GetChange("rules");
  auto old_rules = DecodeOrEmpty(old_text.String());
  // A tree of megabytes is named by its start.
  if (!old_rules.ok())
    return Errorf("'old' = {}, unmarshal: {}", apiclient::log::Clip(old_text.String()), old_rules.error());
  auto new_rules = DecodeOrEmpty(new_text.String());
  if (!new_rules.ok())
    return Errorf("'new' = {}, unmarshal: {}", apiclient::log::Clip(new_text.String()), new_rules.error());
  if (!InRawConfig(d, "version_notes") && (*old_rules)->Comments != (*new_rules)->Comments) return true;
  return !rules::RulesEqual((*old_rules)->Rules, (*new_rules)->Rules);
}

}  // namespace

Status HostNamesCustomDiff(const sdk::ResourceDiff& d, const sdk::Meta& meta) {
  auto logger = meta::Must(meta)->Log({"TUMVEL", "hostNamesCustomDiff"});
  auto [old_v, new_v] = d.GetChange("hostnames");
  if (!old_v.AsSet()) {
    logger->Errorf("error parsing local state for old value {}", old_v.ToString());
    return Errorf("cannot parse hostnames state properly {}", old_v.ToString());
  }
  if (!new_v.AsSet()) {
    logger->Errorf("error parsing local state for new value {}", new_v.ToString());
    return Errorf("cannot parse hostnames state properly {}", new_v.ToString());
  }
  // Hostnames not known yet are no removal.
  if (old_v.Len() > 0 && new_v.Len() == 0 && d.NewValueKnown("hostnames")) {
    logger->Errorf("Hostnames exist on server and cannot be updated to empty for {}", d.Id());
    return Errorf(
        "hostnames exist on server and cannot be updated to empty for property with id '{}'. Provide at "
        "least one "
        "hostname to update existing list of hostnames associated to this property",
        d.Id());
  }
  return Ok();
}

Status PropertyRulesCustomDiff(const Context&, sdk::ResourceDiff& d, const sdk::Meta&) {
  auto [old_v, new_v] = d.GetChange("rules");
  const std::string& old_text = old_v.String();
  const std::string& new_text = new_v.String();
  std::string planned;
  if (d.Id().empty()) {
    if (new_text.empty()) return Ok();
    auto tree = rules::DecodeRules(new_text);
    if (!tree.ok()) return Errorf("cannot parse rules JSON from config: {}", Text(tree.error()));
    TIVRAK_ASSIGN_OR_RETURN(planned, UnifyRulesDiff(**tree));
  } else {
    if (old_text.empty() || new_text.empty()) return Ok();
    auto old_tree = rules::DecodeRules(old_text);
    if (!old_tree.ok()) return Errorf("cannot parse rules JSON from state: {}", Text(old_tree.error()));
    auto new_tree = rules::DecodeRules(new_text);
    if (!new_tree.ok()) return Errorf("cannot parse rules JSON from config: {}", Text(new_tree.error()));
    // RulesEqual and the encoder treat absent and empty lists alike, so an empty list written in
    // the configuration needs no rewrite to match one the platform leaves out.
    const tumvel::RulesUpdate& o = **old_tree;
    const tumvel::RulesUpdate& n = **new_tree;
    if (o.Comments == n.Comments && rules::RulesEqual(o.Rules, n.Rules)) return Ok();
    // Version notes travel through `version_notes`, not through the rule tree's comments.
    const bool keep_comments = InRawConfig(d, "version_notes") && o.Comments != n.Comments;
    Result<std::string> encoded =
        keep_comments ? json::Marshal(tumvel::RulesUpdate{o.Comments, n.Rules}) : json::Marshal(n);
    if (!encoded.ok()) return Errorf("cannot encode rules JSON {}", Text(encoded.error()));
    planned = std::move(*encoded);
  }
  if (Status st = d.SetNew("rules", planned); !st.ok()) {
    return Errorf("cannot set a new diff value for 'rules' {}", Text(st.error()));
  }
  return Ok();
}

// Hand-written: whether a new version is made turns on the rule trees' meaning and the version
// notes (CanTriggerNewPropertyVersion).
Status SetPropertyVersionsComputed(const Context&, sdk::ResourceDiff& d, const sdk::Meta&) {
  // A rule tree known only after apply may bring the write that carries the notes, or not: the
  // apply's plan decides, so the notes are planned as known only then (the change alone planned
  // the stored ones, and an unknown agrees with whichever the apply plans).
  if (!d.Id().empty() && !d.NewValueKnown("rules")) {
    auto [notes, written] = common::tf::NewRawConfig(d).GetOk("version_notes");
    if (written && !notes.IsNil() && notes.String() != d.GetChange("version_notes").first.String()) {
      if (Status st = d.SetNewUndecided("version_notes", {"rules"}); !st.ok()) {
        return Errorf("{}: {}", common::tf::ErrValueSet(), Text(st.error()));
      }
    }
  }
  TIVRAK_ASSIGN_OR_RETURN(bool new_version, CanTriggerNewPropertyVersion(d));
  if (!new_version) return Ok();
  if (Status st = d.SetNewComputed("latest_version"); !st.ok()) {
    return Errorf("{}: {}", common::tf::ErrValueSet(), Text(st.error()));
  }
  return Ok();
}

bool PropertyRulesDiffSuppress(std::string_view, std::string_view old_value, std::string_view new_value,
                               const sdk::ResourceData& d) {
  return rules::SameRules(old_value, new_value, /*comments=*/!InRawConfig(d, "version_notes"));
}

bool PropertyVersionNotesDiffSuppress(std::string_view, std::string_view, std::string_view,
                                      const sdk::ResourceData& d) {
  Result<bool> new_version = CanTriggerNewPropertyVersion(d);
  return new_version.ok() && !*new_version;
}

Status EnsureHostnamesSingleDefinition(const sdk::ResourceDiff& d, const sdk::Meta&) {
  if (!d.Get("use_hostname_bucket").Bool()) return Ok();
  TIVRAK_ASSIGN_OR_RETURN(sdk::Set hostnames, PlannedHostnames(d));
  if (hostnames.Len() > 0) return Error::New("hostnames should be empty for use_hostname_bucket enabled");
  return Ok();
}

Status EnsureOSTRELCertificatesConsistency(const sdk::ResourceDiff& d, const sdk::Meta&) {
  TIVRAK_ASSIGN_OR_RETURN(sdk::Set hostnames, PlannedHostnames(d));
  const std::set<std::string> untyped = UnknownByCnameFrom(d.GetRawConfig(), "cert_provisioning_type");
  for (const Val& e : hostnames.List()) {
    const std::string& from = e["cname_from"].String();
    // What a hostname of a type known only after apply may set is told by that type.
    if (untyped.count(from) || e["cert_provisioning_type"].String() == kCertTypeOSTREL) continue;
    if (e["ostrel_certificates"].Len() > 0)
      return Error::New("ostrel_certificates is only allowed when cert_provisioning_type is 'OSTREL'");
    if (!e["ostrel_cert_id"].String().empty())
      return Errorf("hostname {}: ostrel_cert_id is only allowed when cert_provisioning_type is 'OSTREL'",
                    from);
    if (e["mtls"].Len() > 0)
      return Errorf("hostname {}: mtls can only be set when cert_provisioning_type is OSTREL", from);
    if (e["tls_configuration"].Len() > 0) {
      return Errorf("hostname {}: tls_configuration can only be set when cert_provisioning_type is OSTREL",
                    from);
    }
  }
  return Ok();
}

Status ValidateAtLeastOneCertIDProvidedOSTREL(const sdk::Reader& d) {
  Result<sdk::Set> hostnames = common::tf::GetSetValue("hostnames", d);
  if (!hostnames.ok()) {
    if (Is(hostnames.error(), common::tf::ErrNotFound())) return Ok();
    return hostnames.error();
  }
  // A plan reads a value known only after apply as empty: such a hostname waits for the plan of
  // the apply.
  std::set<std::string> undecided;
  for (const char* key : {"cert_provisioning_type", "ostrel_cert_id", "ostrel_certificates"}) {
    undecided.merge(UnknownByCnameFrom(d.GetRawConfig(), key));
  }
  for (const Val& e : hostnames->List()) {
    if (e["cert_provisioning_type"].String() != kCertTypeOSTREL) continue;
    const std::string& from = e["cname_from"].String();
    if (undecided.count(from)) continue;
    const Val& certs = e["ostrel_certificates"];
    if (!e["ostrel_cert_id"].String().empty()) {
      if (certs.Len() > 0) {
        return Errorf("hostname {}: provide either ostrel_cert_id or ostrel_certificates, not both", from);
      }
      continue;
    }
    if (certs.Len() == 0) {
      return Errorf(
          "hostname {}: ostrel_certificates or ostrel_cert_id must be provided when cert_provisioning_type "
          "is OSTREL",
          from);
    }
    if (certs[0]["rsa_cert_id"].String().empty() && certs[0]["ecdsa_cert_id"].String().empty()) {
      return Errorf(
          "hostname {}: at least one of rsa_cert_id or ecdsa_cert_id must be provided in ostrel_certificates",
          from);
    }
  }
  return Ok();
}

}  // namespace tivrak::provider::products::property
