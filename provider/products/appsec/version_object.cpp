#include "provider/products/appsec/version_object.h"

#include <cctype>

#include "apiclient/appsec/appsec.h"
#include "base/text.h"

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

namespace {

// "security_policy_id" as the messages name it: "securityPolicyID".
std::string Camel(std::string_view attribute) {
  std::string out;
  for (const std::string& word : Split(attribute, "_")) {
    if (out.empty() || word.empty()) {
      out += word;
    } else if (word == "id") {
      out += "ID";
    } else {
      out += static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
      out += word.substr(1);
    }
  }
  return out;
}

// The attributes the ID's parts hold, in order.
std::vector<tfplugin::value::ImportID::Part> Attributes(const Layout& l) {
  std::vector<tfplugin::value::ImportID::Part> parts{"config_id"};
  if (PolicyScope(l)) parts.emplace_back("security_policy_id");
  if (!l.id_attribute.empty()) parts.emplace_back(l.id_attribute);
  return parts;
}

}  // namespace

std::string Hint(const Layout& l) {
  std::string out = Camel("config_id");
  if (PolicyScope(l)) out += ":" + (l.policy == Policy::kOptional ? "policyID" : Camel("security_policy_id"));
  if (!l.id_attribute.empty()) out += ":" + (l.id_name.empty() ? Camel(l.id_attribute) : l.id_name);
  return out;
}

importid::Format FormatOf(const Layout& l) {
  const std::vector<tfplugin::value::ImportID::Part> attributes = Attributes(l);
  const int parts = static_cast<int>(attributes.size());
  const size_t last = attributes.size() - 1;
  return !l.id_attribute.empty() && l.numeric ? HintedFormat(parts, Hint(l), {0, last}, attributes)
                                              : HintedFormat(parts, Hint(l), {0}, attributes);
}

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
  tfplugin::value::ImportID id = FormatOf(l).ImportID();
  // Only a setting leaves its policy out (an object's own ID comes last); one whose place is in
  // its attributes keeps "configID:" as its ID for the configuration's own.
  if ((l.policy == Policy::kOptional || l.policy == Policy::kAttributes) && l.id_attribute.empty()) id.Optional(1);
  // Else the import takes the ID as the resource's own, which the read writes again as IDOf makes it.
  if (l.policy != Policy::kAttributes) id.Whole("id");
  return id;
}

Result<DocumentPlace> FromAttributes(const Layout& l, const sdk::ResourceData& d) {
  // The IDs as written: a 0 or an empty text (what a rehearsal plays for one known only at apply)
  // is refused by the records that carry it, at its attribute, and never ends the write before them.
  DocumentPlace p;
  TIVRAK_ASSIGN_OR_RETURN(p.config_id, OptionalInt(d, "config_id"));
  if (PolicyScope(l)) {
    TIVRAK_ASSIGN_OR_RETURN(p.policy_id, OptionalString(d, "security_policy_id"));
  }
  if (l.named && l.numeric) {
    TIVRAK_ASSIGN_OR_RETURN(int64_t id, OptionalInt(d, l.id_attribute));
    p.id = std::to_string(id);
  } else if (l.named) {
    TIVRAK_ASSIGN_OR_RETURN(p.id, OptionalString(d, l.id_attribute));
  }
  return p;
}

Result<DocumentPlace> FromID(const Layout& l, const sdk::ResourceData& d) {
  switch (l.policy) {
    case Policy::kAttributes:
      return FromAttributes(l, d);
    case Policy::kOptional: {
      TIVRAK_ASSIGN_OR_RETURN(ConfigPolicy id, ParseConfigPolicyID(d.Id(), Hint(l)));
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
  Result<importid::Parts> split = FormatOf(l).Parse(d.Id());
  if (!split.ok()) return split.error();
  p.config_id = split->Int(0);
  if (l.policy == Policy::kRequired) p.policy_id = split->Text(1);
  if (!l.id_attribute.empty()) p.id = split->Text(last);
  return p;
}

Status StorePlace(const Layout& l, sdk::ResourceData& d, const DocumentPlace& p) {
  TIVRAK_RETURN_IF_ERROR(Set(d, "config_id", sdk::Val::Int64(p.config_id)));
  // No policy is none, as a create that leaves the optional policy out stores it.
  if (PolicyScope(l)) {
    TIVRAK_RETURN_IF_ERROR(
        Set(d, "security_policy_id", p.policy_id.empty() ? sdk::Val() : sdk::Val(p.policy_id)));
  }
  if (l.id_attribute.empty()) return Ok();
  if (!l.numeric) return Set(d, l.id_attribute, p.id);
  TIVRAK_ASSIGN_OR_RETURN(int64_t id, ParseID(p.id));
  return Set(d, l.id_attribute, sdk::Val::Int64(id));
}

Error SettingReadFailure(const Step& f, const Layout& l, const DocumentPlace& p, std::string_view display,
                         const Error& err) {
  if (!l.id_attribute.empty() || Is(err, ErrObjectGone)) return err;
  return VersionMemberUnread(f.ctx, *f.client, "the " + std::string(display), p.config_id, p.version,
                             p.policy_id, err);
}

}  // namespace tivrak::provider::products::appsec::version_object

namespace tivrak::provider::products::appsec {
template tfplugin::sdk::Resource VersionObjectResource(VersionObject<apiclient::appsec::APPSEC>,
                                                       decltype(&apiclient::appsec::Client));
}  // namespace tivrak::provider::products::appsec
