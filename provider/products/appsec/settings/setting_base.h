// The settings of a configuration or of a policy (the advanced settings, slow POST, the
// protection switches): a member is a row giving its attributes and how its value is read from
// them, sent, reset and stored; its resource is a row of the version-object base
// (version_object.h), which does the rest. The platform setting always exists, so create and
// update write it and delete writes it back to its default in the editable version.
//
//   Built PenaltyBox() {
//     return Build(Member<api::GetPenaltyBoxResponse>{
//         .type = "tivrak_appsec_penalty_box", .name = "PenaltyBox", .title = "Penalty Box",
//         .label = "penaltyBoxSetting", .style = Style::kPolicy, .calls = {...},
//         .attrs = {{"action", sdk::String().Required()}},
//         .input = [](const sdk::ResourceData& d, const Where&) -> Result<Send> {...},
//         .reset = ..., .get = ..., .store = ..., .template_key = Template("penaltyBoxDS")});
//   }
#pragma once

#include <fmt/format.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apiclient/appsec/appsec.h"
#include "provider/core/subprovider/subprovider.h"
#include "provider/products/appsec/datasource.h"
#include "provider/products/appsec/step.h"
#include "provider/products/appsec/validators.h"
#include "provider/products/appsec/version_object.h"
#include "tfplugin/sdk/provider.h"

namespace tivrak::provider::products::appsec {
// The security client's steps of the version-object base are compiled once, in version_object.cpp.
extern template tfplugin::sdk::Resource VersionObjectResource(VersionObject<apiclient::appsec::APPSEC>,
                                                              decltype(&apiclient::appsec::Client));
}  // namespace tivrak::provider::products::appsec

namespace tivrak::provider::products::appsec::settings {

// Where a setting lives: the configuration, the version, and the policy (empty: the whole
// configuration).
struct Where {
  int64_t config_id = 0;
  int64_t version = 0;
  std::string policy_id{};
};

enum class Style {
  kConfiguration,  // no policy; the ID is the configuration ID
  kByID,           // ID "config" or "config:policy"; read, update and delete follow the ID
  kByAttributes,   // ID "config:policy" (a trailing ":" without a policy); every step reads the attributes
  kPolicy,         // a policy's own: the policy is required and the ID always "config:policy"
};

// The platform's names of a member's calls, as its failures are logged.
struct Calls {
  std::string create, update, remove, read;
};

// A member's write, made from its attributes before any version is looked up (a write refused
// for its input clones nothing), and sent once the editable version is known.
using Send = std::function<Status(const Step&, const Where&, std::string_view call)>;

template <typename R>
struct Member {
  std::string type;   // the resource's and the data source's type name
  std::string name;   // "AdvancedSettingsLogging": resourceAdvancedSettingsLoggingCreate, ...
  std::string title;  // the gone object's name in the warning
  std::string label;  // names the writer in the version look-up's log
  Style style = Style::kByID;
  Calls calls;
  tfplugin::sdk::SchemaMap attrs{};  // the setting's own
  std::function<Result<Send>(const tfplugin::sdk::ResourceData&, const Where&)> input;
  // Destroy's write; none: destroy only forgets the setting.
  std::function<Status(const Step&, const Where&, std::string_view call)> reset{};
  // What `reset` writes, as the page says it ("`penalty_box_action = \"none\"`..."), from the
  // constants it sends; empty: the setting's default.
  std::string reset_writes{};
  std::function<Result<R>(const Step&, const Where&)> get;
  std::function<Status(tfplugin::sdk::ResourceData&, const R&, const Where&)> store;
  // The data source's template, when the member has a data source.
  std::function<std::string(const Where&)> template_key{};
  bool data_source_id_with_policy = false;
  std::string json_description = "JSON representation", text_description = "Text representation";
  // The data source's own outputs beside `output_text` (and `json` unless `data_json` is false),
  // written by `data_store`.
  bool data_json = true;
  tfplugin::sdk::SchemaMap data_attrs{};
  std::function<Status(tfplugin::sdk::ResourceData&, const R&)> data_store{};
};

struct Built {
  std::string type;
  // The setting as a resource, built by the security settings base.
  tfplugin::sdk::Resource resource;
  std::optional<tfplugin::sdk::Resource> data_source;
};

// A data source whose template does not depend on the policy.
std::function<std::string(const Where&)> Template(std::string key);

namespace internal {
version_object::Layout LayoutOf(Style s);
inline Where WhereOf(const DocumentPlace& p) { return {p.config_id, p.version, p.policy_id}; }
Status ImportAttributes(const Context& ctx, tfplugin::sdk::ResourceData& d, const tfplugin::sdk::Meta& meta);
tfplugin::sdk::CustomizeDiffFunc PlanCheck(Style s);
// What destroy does: `resets`, it writes `writes`, or the default where empty; else it forgets.
tfplugin::value::Destroys Destroys(bool resets, const std::string& writes);
// For a style whose policy is optional, what setting or leaving out the policy does.
std::vector<tfplugin::value::Stated> Stated(Style s);
tfplugin::sdk::SchemaMap Schema(Style s, tfplugin::sdk::SchemaMap attrs);
tfplugin::sdk::SchemaMap DataSourceSchema(Style s, std::string json_description, std::string text_description);
}  // namespace internal

template <typename R>
Built Build(Member<R> member) {
  namespace sdk = tfplugin::sdk;
  using internal::WhereOf;
  using Object = VersionObject<apiclient::appsec::APPSEC>;
  auto m = std::make_shared<const Member<R>>(std::move(member));
  Object o{
      .type = m->type,
      .display = m->title,
      .label = m->label,
      .layout = internal::LayoutOf(m->style),
      .schema = internal::Schema(m->style, m->attrs),
      .input = [m](const sdk::ResourceData& d, const DocumentPlace& p,
                   bool) -> Result<typename Object::Send> {
        TIVRAK_ASSIGN_OR_RETURN(Send send, m->input(d, WhereOf(p)));
        return typename Object::Send([m, send = std::move(send)](const Step& s, DocumentPlace& p, bool create) {
          return send(s, WhereOf(p), create ? m->calls.create : m->calls.update);
        });
      },
      .get = version_object::Reads<R, apiclient::appsec::APPSEC>(
          [m](const Step& s, const DocumentPlace& p, bool) {
            return s.Call(m->calls.read, m->get(s, WhereOf(p)));
          },
          [m](sdk::ResourceData& d, R record, const DocumentPlace& p) {
            return m->store(d, record, WhereOf(p));
          }),
      .read_back_as_refresh = true,
      .plan_check = internal::PlanCheck(m->style),
      .rules = {IDsUnchanged()},
  };
  o.NameSteps(m->name);
  if (m->reset) {
    o.remove = [m](const Step& s, const DocumentPlace& p) { return m->reset(s, WhereOf(p), m->calls.remove); };
  }
  if (m->style == Style::kByAttributes) o.importer = sdk::Importer{internal::ImportAttributes};
  sdk::Resource r = VersionObjectResource(std::move(o), apiclient::appsec::Client);
  r.stated = internal::Stated(m->style);
  r.destroys = internal::Destroys(m->reset != nullptr, m->reset_writes);
  if (!m->template_key) return {m->type, std::move(r), std::nullopt};

  sdk::SchemaMap ds_schema = internal::DataSourceSchema(m->style, m->json_description, m->text_description);
  if (!m->data_json) ds_schema.erase("json");
  for (const auto& [key, attr] : m->data_attrs) ds_schema[key] = attr;
  sdk::Resource ds = DataSource({
      .name = fmt::format("dataSource{}Read", m->name),
      .schema = std::move(ds_schema),
      // The setting always exists: the read answers its value, the default when it was never set.
      .nothing_matches = NothingMatches::Empty(),
      .read = [m](Reading& in) -> Result<Output> {
        const Where w{in.config_id, in.version, in.policy_id};
        TIVRAK_ASSIGN_OR_RETURN(R record, in.step.Call(m->calls.read, m->get(in.step, w)));
        if (m->data_store) TIVRAK_RETURN_IF_ERROR(m->data_store(in.d, record));
        TIVRAK_ASSIGN_OR_RETURN(Output out, Show(std::move(record), m->template_key(w), m->data_json));
        if (m->data_source_id_with_policy) out.id = fmt::format("{}:{}", w.config_id, w.policy_id);
        return out;
      },
  });
  return {m->type, std::move(r), std::move(ds)};
}

// The catalogue's entries of `members`, in their order.
struct Entries {
  subprovider::SDKTypes resources, data_sources;
};
Entries Catalogued(std::vector<Built> members);

}  // namespace tivrak::provider::products::appsec::settings
