#include "provider/products/appsec/version_object.h"

#include "apiclient/appsec/appsec.h"

namespace tivrak::provider::products::appsec::version_object {

namespace sdk = tfplugin::sdk;

Status Forget(const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta, std::string_view name,
              std::string_view product, std::string_view line) {
  Step f(ctx, meta, name, product);
  f.Enter();
  f.log->Info(std::string(line));
  d.SetId("");
  return Ok();
}

Result<int64_t> LatestOrGone(const Step& f, int64_t config_id) {
  Result<int64_t> latest = f.Latest(config_id);
  if (latest.ok() || !IsGone(latest.error())) return latest;
  return Error::Wrapping(latest.error().Message(), {latest.error(), ErrConfigurationGone});
}

bool PolicyScope(const Layout& l) { return l.policy != Policy::kNone; }

std::string IDOf(const Layout& l, const DocumentPlace& p) {
  std::string id = std::to_string(p.config_id);
  if (l.policy == Policy::kRequired || l.policy == Policy::kAttributes ||
      (l.policy == Policy::kOptional && !p.policy_id.empty())) {
    id += ":" + p.policy_id;
  }
  if (!l.id_attribute.empty()) id += ":" + p.id;
  return id;
}

tfplugin::value::ImportID ImportIDOf(const Layout& l) {
  std::vector<tfplugin::value::ImportID::Part> parts{"config_id"};
  if (PolicyScope(l)) parts.emplace_back("security_policy_id");
  if (!l.id_attribute.empty()) parts.emplace_back(l.id_attribute);
  tfplugin::value::ImportID id(":", std::move(parts));
  // Only a setting leaves its policy out (an object's own ID comes last); one whose place is in
  // its attributes keeps "configID:" as its ID for the configuration's own.
  if ((l.policy == Policy::kOptional || l.policy == Policy::kAttributes) && l.id_attribute.empty()) id.Optional(1);
  // Else the import takes the ID as the resource's own, which the read writes again as IDOf makes it.
  if (l.policy != Policy::kAttributes) id.Whole("id");
  return id;
}

Result<DocumentPlace> FromAttributes(const Layout& l, const sdk::ResourceData& d) {
  DocumentPlace p;
  TIVRAK_ASSIGN_OR_RETURN(p.config_id, RequiredInt(d, "config_id"));
  if (l.policy == Policy::kRequired) {
    TIVRAK_ASSIGN_OR_RETURN(p.policy_id, RequiredString(d, "security_policy_id"));
  } else if (PolicyScope(l)) {
    TIVRAK_ASSIGN_OR_RETURN(p.policy_id, OptionalString(d, "security_policy_id"));
  }
  if (l.named && l.numeric) {
    TIVRAK_ASSIGN_OR_RETURN(int64_t id, RequiredInt(d, l.id_attribute));
    p.id = std::to_string(id);
  } else if (l.named) {
    TIVRAK_ASSIGN_OR_RETURN(p.id, RequiredString(d, l.id_attribute));
  }
  return p;
}

Result<DocumentPlace> FromID(const Layout& l, const sdk::ResourceData& d) {
  switch (l.policy) {
    case Policy::kAttributes:
      return FromAttributes(l, d);
    case Policy::kOptional: {
      TIVRAK_ASSIGN_OR_RETURN(ConfigPolicy id, ParseConfigPolicyID(d.Id(), l.hint));
      return DocumentPlace{id.config_id, 0, id.policy_id};
    }
    case Policy::kNone:
    case Policy::kRequired:
      break;
  }
  const int parts = 1 + (l.policy == Policy::kRequired ? 1 : 0) + (l.id_attribute.empty() ? 0 : 1);
  DocumentPlace p;
  if (parts == 1) {
    TIVRAK_ASSIGN_OR_RETURN(p.config_id, ParseConfigID(d.Id()));
    return p;
  }
  const size_t last = static_cast<size_t>(parts) - 1;
  Result<importid::Parts> split = !l.id_attribute.empty() && l.numeric
                                      ? ParseParts(d.Id(), parts, l.hint, {0, last})
                                      : ParseParts(d.Id(), parts, l.hint, {0});
  if (!split.ok()) return split.error();
  p.config_id = split->Int(0);
  if (l.policy == Policy::kRequired) p.policy_id = split->Text(1);
  if (!l.id_attribute.empty()) p.id = split->Text(last);
  return p;
}

Status StorePlace(const Layout& l, sdk::ResourceData& d, const DocumentPlace& p) {
  TIVRAK_RETURN_IF_ERROR(Set(d, "config_id", sdk::Val::Int64(p.config_id)));
  if (PolicyScope(l)) TIVRAK_RETURN_IF_ERROR(Set(d, "security_policy_id", p.policy_id));
  if (l.id_attribute.empty()) return Ok();
  if (!l.numeric) return Set(d, l.id_attribute, p.id);
  TIVRAK_ASSIGN_OR_RETURN(int64_t id, ParseID(p.id));
  return Set(d, l.id_attribute, sdk::Val::Int64(id));
}

}  // namespace tivrak::provider::products::appsec::version_object

namespace tivrak::provider::products::appsec {
template tfplugin::sdk::Resource VersionObjectResource(VersionObject<apiclient::appsec::APPSEC>,
                                                       decltype(&apiclient::appsec::Client));
}  // namespace tivrak::provider::products::appsec
