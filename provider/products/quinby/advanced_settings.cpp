#include "provider/products/quinby/advanced_settings.h"

#include <array>
#include <set>
#include <utility>

#include "base/json.h"
#include "base/text.h"
#include "provider/products/quinby/lookups.h"
#include "provider/products/quinby/quinby.h"

namespace tivrak::provider::products::quinby {

namespace {

namespace framework = tfplugin::framework;
using framework::String;
using json::Any;

constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kAliases = {{
    {"remote_spark_map_clipboard", "remote_spark_mapClipboard"},
    {"remote_spark_map_disk", "remote_spark_mapDisk"},
    {"remote_spark_map_printer", "remote_spark_mapPrinter"},
}};
constexpr std::array<std::string_view, 5> kJSONKeys = {
    "custom_headers", "form_post_attributes", "jwt_claim_mapping", "rdp_remote_apps", "request_parameters"};

struct KeySets {
  std::set<std::string, std::less<>> known, numeric;
};

// Follows the record, so a key added to it is known at once.
const KeySets& Keys() {
  static const KeySets sets = [] {
    KeySets s;
    for (const api::AdvancedSettingField& f : api::AdvancedSettingsFields()) {
      s.known.emplace(f.key);
      if (f.numeric) s.numeric.emplace(f.key);
    }
    return s;
  }();
  return sets;
}

bool IsJSONKey(std::string_view api_key) {
  for (std::string_view k : kJSONKeys) {
    if (k == api_key) return true;
  }
  return false;
}

// JSON null reads as a list of nothing.
std::optional<Any::Array> JSONList(std::string_view text) {
  Result<Any> v = Any::Parse(text);
  if (!v.ok()) return std::nullopt;
  if (v->IsNull()) return Any::Array{};
  if (v->kind() != Any::Kind::kArray) return std::nullopt;
  return v->Elements();
}

bool JSONEqual(std::string_view a, std::string_view b) {
  Result<Any> x = Any::Parse(a), y = Any::Parse(b);
  return x.ok() && y.ok() && *x == *y;
}

// Each element of `a` pairs with its own element of `b`.
bool JSONListEqualUnordered(std::string_view a, std::string_view b) {
  std::optional<Any::Array> x = JSONList(a), y = JSONList(b);
  if (!x || !y || x->size() != y->size()) return false;
  std::vector<bool> used(y->size(), false);
  for (const Any& e : *x) {
    bool found = false;
    for (size_t j = 0; j < y->size() && !found; ++j) {
      if (!used[j] && (*y)[j] == e) used[j] = found = true;
    }
    if (!found) return false;
  }
  return true;
}

std::vector<std::string> CookieDomainList(std::string_view text) {
  const std::string_view trimmed = TrimSpace(text);
  if (trimmed.empty()) return {};
  if (trimmed.front() == '[') {
    if (std::optional<Any::Array> list = JSONList(trimmed)) {
      std::vector<std::string> out;
      bool strings = true;
      for (const Any& e : *list) {
        strings = strings && e.kind() == Any::Kind::kString;
        out.push_back(e.AsString());
      }
      if (strings) return out;
    }
  }
  return {std::string(text)};
}

bool NumbersEqual(std::string_view a, std::string_view b) {
  Result<int64_t> x = ParseInt(TrimSpace(a)), y = ParseInt(TrimSpace(b));
  return x.ok() && y.ok() && *x == *y;
}

// `app_auth` of an application signing in by SAML or WS-Federation is "none" on the wire.
std::string AppAuthWire(AuthProtocol p, const std::string& v) {
  if (p == AuthProtocol::kSAML || p == AuthProtocol::kWSFed) return "none";
  if (p == AuthProtocol::kOIDC) return "oidc";
  return v;
}

// The wire value of one configured setting.
Result<Any> SettingRaw(std::string_view key, const std::string& v, AuthProtocol p) {
  const std::string_view a = WireKey(key);
  if (IsJSONKey(a)) {
    Result<Any> doc = Any::Parse(v);
    if (!doc.ok()) return Error::New("the value must be a JSON document; use jsonencode(...)");
    return doc;
  }
  if (a == "cookie_domain" && !TrimSpace(v).empty() && TrimSpace(v).front() == '[') {
    Result<Any> doc = Any::Parse(v);
    if (!doc.ok()) return Error::New("the value must be a domain or a JSON list of domains");
    return doc;
  }
  if (a == "health_check_type") {
    TIVRAK_ASSIGN_OR_RETURN(std::string wire, HealthCheckWire(v));
    return Any(std::move(wire));
  }
  if (a == "app_auth") return Any(AppAuthWire(p, v));
  return Any(v);
}

// The record's JSON members, by API key.
Result<Any::Object> Members(const api::AdvancedSettings& record) {
  TIVRAK_ASSIGN_OR_RETURN(std::string text, json::Marshal(record));
  TIVRAK_ASSIGN_OR_RETURN(Any doc, Any::Parse(text));
  return doc.Members();
}

Result<api::AdvancedSettings> FromMembers(Any::Object members) {
  TIVRAK_ASSIGN_OR_RETURN(std::string text, json::Marshal(Any(std::move(members))));
  api::AdvancedSettings out;
  TIVRAK_RETURN_IF_ERROR(json::Unmarshal(text, out));
  return out;
}

Status DecodeSetting(std::string_view api_key, const Any& wire) {
  Result<api::AdvancedSettings> r = FromMembers(Any::Object{{std::string(api_key), wire}});
  if (!r.ok()) return r.error();
  return Ok();
}

// The text a wire value reads back as.
std::string SettingString(std::string_view api_key, const Any* wire) {
  if (!wire || wire->IsNull()) return "";
  if (api_key == "cookie_domain" && wire->kind() == Any::Kind::kArray) {
    if (wire->size() == 0) return "";
    if (wire->size() == 1) return wire->Elements()[0].AsString();
  }
  if (wire->kind() == Any::Kind::kString) return wire->AsString();
  Result<std::string> text = json::Marshal(*wire);
  return text.ok() ? *text : std::string();
}

class SettingsType final : public framework::MapType {
 public:
  SettingsType() : MapType(tfplugin::value::Type::String()) {}
  std::string ToString() const override { return "advancedSettingsType"; }
  bool Equal(const framework::AttrType& other) const override {
    const auto* o = dynamic_cast<const SettingsType*>(&other);
    return o && o->ElementType() == ElementType();
  }
  bool MapSemanticEquals(const Context&, const framework::Map& prior, const framework::Map& proposed,
                         framework::Diagnostics*) const override {
    if (prior.Length() != proposed.Length()) return false;
    const tfplugin::value::Entries theirs = proposed.Elements();
    for (const auto& [k, a] : prior.Elements()) {
      auto it = theirs.find(k);
      if (it == theirs.end()) return false;
      const tfplugin::value::Value& b = it->second;
      if (a.IsNull() || !a.IsKnown() || b.IsNull() || !b.IsKnown()) return false;
      if (!AdvancedSettingEqual(k, a.AsString(), b.AsString())) return false;
    }
    return true;
  }
};

// Whether the planned map switches `key` on: unknown as a whole, or its element unknown or "true".
bool PlannedOn(const framework::Map& planned, std::string_view key) {
  if (planned.IsUnknown()) return true;
  if (!planned.IsKnown()) return false;
  const tfplugin::value::Entries e = planned.Elements();
  auto it = e.find(key);
  if (it == e.end() || it->second.IsNull()) return false;
  return !it->second.IsKnown() || it->second.AsString() == "true";
}

bool WasOn(const framework::Map& prior, const std::string& key) {
  const Settings known = KnownElements(prior);
  auto it = known.find(key);
  return it != known.end() && it->second == "true";
}

}  // namespace

std::string_view WireKey(std::string_view key) {
  for (const auto& [tf, a] : kAliases) {
    if (tf == key) return a;
  }
  return key;
}

std::string_view AliasKey(std::string_view api_key) {
  for (const auto& [tf, a] : kAliases) {
    if (a == api_key) return tf;
  }
  return api_key;
}

bool IsKnownSetting(std::string_view api_key) { return Keys().known.contains(api_key); }
bool IsNumericSetting(std::string_view api_key) { return Keys().numeric.contains(api_key); }

std::shared_ptr<const framework::MapType> AdvancedSettingsType() {
  static const auto type = std::make_shared<const SettingsType>();
  return type;
}

bool AdvancedSettingEqual(std::string_view key, std::string_view a, std::string_view b) {
  if (a == b) return true;
  const std::string_view k = WireKey(key);
  if (k == "custom_headers") return JSONListEqualUnordered(a, b);
  if (IsJSONKey(k)) return JSONEqual(a, b);
  if (k == "cookie_domain") return CookieDomainList(a) == CookieDomainList(b);
  if (k == "session_sticky") return (a.empty() || a == "false") && (b.empty() || b == "false");
  if (IsNumericSetting(k)) return NumbersEqual(a, b);
  return false;
}

Settings KnownElements(const framework::Map& m) {
  Settings out;
  if (!m.IsKnown()) return out;
  for (const auto& [k, v] : m.Elements()) {
    if (!v.IsNull() && v.IsKnown()) out[k] = v.AsString();
  }
  return out;
}

framework::Map NewAdvancedSettingsValue(const Settings& settings) {
  std::map<std::string, tfplugin::value::Value> elements;
  for (const auto& [k, v] : settings) elements.emplace(k, tfplugin::value::Value::String(v));
  return framework::Map::Known(tfplugin::value::Type::String(), std::move(elements));
}

std::vector<AdvancedSettingError> ValidateAdvancedSettings(const Settings& configured) {
  std::vector<AdvancedSettingError> out;
  for (const auto& [k, v] : configured) {
    const std::string_view a = WireKey(k);
    if (!IsKnownSetting(a)) {
      out.push_back({k, Errorf("unknown advanced setting {}", Quote(k))});
      continue;
    }
    if (a != k && configured.contains(std::string(a))) {
      out.push_back(
          {k, Errorf("{} and {} set the same advanced setting; set only one of them", Quote(k), Quote(a))});
      continue;
    }
    Result<Any> wire = SettingRaw(k, v, AuthProtocol::kNone);
    if (!wire.ok()) {
      out.push_back({k, wire.error()});
      continue;
    }
    if (Status st = DecodeSetting(a, *wire); !st.ok()) out.push_back({k, st.error()});
  }
  return out;
}

Result<api::AdvancedSettings> OverlayAdvancedSettings(const api::AdvancedSettings& base,
                                                      const Settings& configured, AuthProtocol protocol) {
  if (configured.empty()) return base;
  TIVRAK_ASSIGN_OR_RETURN(Any::Object members, Members(base));
  for (const auto& [k, v] : configured) {
    Result<Any> wire = SettingRaw(k, v, protocol);
    if (!wire.ok()) return Errorf("advanced setting {}: {}", Quote(k), wire.error());
    members[std::string(WireKey(k))] = std::move(*wire);
  }
  Result<api::AdvancedSettings> out = FromMembers(std::move(members));
  if (!out.ok()) return Errorf("advanced settings: {}", out.error());
  return out;
}

Result<Settings> ExtractAdvancedSettings(const api::AdvancedSettings& record, const Settings& managed,
                                         bool importing, AuthProtocol protocol) {
  TIVRAK_ASSIGN_OR_RETURN(Any::Object members, Members(record));
  auto wire = [&](std::string_view a) -> const Any* {
    auto it = members.find(a);
    return it == members.end() ? nullptr : &it->second;
  };
  Settings chosen;
  if (importing) {
    for (const auto& [a, v] : members) {
      const std::string s = SettingString(a, &v);
      if (!s.empty() && s != "[]" && s != "{}") chosen.emplace(std::string(AliasKey(a)), "");
    }
  } else {
    chosen = managed;
  }
  Settings out;
  for (const auto& [k, m] : chosen) {
    const std::string_view a = WireKey(k);
    std::string s = SettingString(a, wire(a));
    if (a == "app_auth" && !importing && s == AppAuthWire(protocol, m)) s = m;
    if (a == "health_check_type") {
      Result<std::string> configured = HealthCheckWire(m);
      if (!importing && configured.ok() && *configured == s) {
        s = m;
      } else {
        s = HealthCheckName(s);
      }
    }
    out[k] = std::move(s);
  }
  return out;
}

GeneratedSettingsModel GeneratedSettings(const api::AdvancedSettings& r) {
  GeneratedSettingsModel m;
  typed::FromAPI(r, m);
  return m;
}

void PlanGeneratedSettings(framework::Nested<GeneratedSettingsModel>& planned,
                           const framework::Map& planned_settings, const framework::Map& prior_settings,
                           bool host_changed) {
  const bool qelt = PlannedOn(planned_settings, "qelt_enabled") && !WasOn(prior_settings, "qelt_enabled");
  const bool edge = PlannedOn(planned_settings, "edge_authentication_enabled") &&
                    !WasOn(prior_settings, "edge_authentication_enabled");
  if ((!qelt && !edge && !host_changed) || planned.IsUnknown()) return;
  GeneratedSettingsModel g = planned.IsKnown() ? *planned : GeneratedSettingsModel{};
  if (qelt) g.qelt_key = g.qelt_nonce = String::Unknown();
  if (edge || host_changed) g.edge_cookie_key = g.sla_object_url = String::Unknown();
  planned = std::move(g);
}

Status PutApplication(typed::Op& op, api::QUINBY& client, const std::string& uuid,
                      api::UpdateApplicationBody& target, const api::UpdateApplicationBody& send) {
  Result<api::ApplicationResponse> r = client.UpdateApplication(op.ctx, {uuid, send});
  if (!r.ok()) {
    return op.AddError("Failed to Update Application",
                       fmt::format("application {}: {}", uuid, r.error().Message()));
  }
  const api::AdvancedSettings& got = r->AdvancedSettings;
  api::AdvancedSettings& to = target.AdvancedSettings;
  for (auto [from, into] :
       {std::pair{&got.QELTKey, &to.QELTKey}, std::pair{&got.QELTNonce, &to.QELTNonce},
        std::pair{&got.EdgeCookieKey, &to.EdgeCookieKey}, std::pair{&got.SLAObjectURL, &to.SLAObjectURL}}) {
    if (*from) *into = *from;
  }
  return Ok();
}

Status UpdateApplicationSettings(typed::Op& op, api::QUINBY& client, const std::string& uuid,
                                 api::UpdateApplicationBody& body, const api::AdvancedSettings& current) {
  // The service takes edge authentication only on an application already updated without it.
  if (body.AdvancedSettings.EdgeAuthenticationEnabled == "true" &&
      current.EdgeAuthenticationEnabled != "true") {
    api::UpdateApplicationBody first = body;
    first.AdvancedSettings.EdgeAuthenticationEnabled = "false";
    TIVRAK_RETURN_IF_ERROR(PutApplication(op, client, uuid, body, first));
  }
  TIVRAK_RETURN_IF_ERROR(PutApplication(op, client, uuid, body, body));
  if (body.AdvancedSettings.QELTEnabled == "true" && current.QELTEnabled != "true") {
    Result<api::UpdateQELTResponse> q = client.UpdateQELT(op.ctx, {uuid});
    if (!q.ok()) {
      return op.AddError("Failed to Enable QELT",
                         fmt::format("application {}: {}", uuid, q.error().Message()));
    }
    body.AdvancedSettings.QELTKey = q->QELTKey;
    body.AdvancedSettings.QELTNonce = q->QELTNonce;
    TIVRAK_RETURN_IF_ERROR(PutApplication(op, client, uuid, body, body));
  }
  return Ok();
}

}  // namespace tivrak::provider::products::quinby
