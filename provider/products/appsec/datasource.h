// The security data sources' one reader: the arguments every one of them takes (the
// configuration and its latest version, the policy), one read of the type's own, and what every
// one of them shows (`output_text` from a template, `json`, the ID).
//
//   sdk::Resource PenaltyBoxDataSource() {
//     return DataSource({
//         .name = "dataSourcePenaltyBoxRead",
//         .schema = {{"config_id", ConfigIDArg()}, {"security_policy_id", PolicyIDArg()},
//                    {"action", sdk::String().Computed()}, {"output_text", OutputTextAttr()}},
//         .read = [](Reading& r) -> Result<Output> {
//           TIVRAK_ASSIGN_OR_RETURN(auto box, r.step.Call("getPenaltyBox", r.step.client->GetPenaltyBox(
//                                                 r.step.ctx, {r.config_id, r.version, r.policy_id})));
//           TIVRAK_RETURN_IF_ERROR(Set(r.d, "action", box.Action));
//           return Show(std::move(box), "penaltyBoxDS", /*with_json=*/false);
//         }});
//   }
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "provider/core/templates/value.h"
#include "provider/products/appsec/step.h"
#include "tfplugin/sdk/schema.h"

namespace tivrak::provider::products::appsec {

// A data source's answer when nothing matches: NothingMatches::Empty("groups").
using NothingMatches = tfplugin::value::NothingMatches;

// What the reader hands the type's read: the arguments it took.
struct Reading {
  const Step& step;
  tfplugin::sdk::ResourceData& d;
  int64_t config_id = 0;    // 0 when the type takes none
  int64_t version = 0;      // the latest version of config_id, 0 when not looked up
  std::string policy_id{};  // empty when none was given
};

// What the read shows.
struct Output {
  // Rendered over `data` into `output_text`; none when empty.
  std::string template_key{};
  provider::templates::Value data{};
  // Written to `json` when set.
  std::optional<std::string> json{};
  // The data source's ID; the configuration ID in decimal when empty.
  std::string id{};
  // Keeps what `data` views alive until the reader is done.
  std::shared_ptr<const void> keep{};
  // Shown beside a successful read (its warnings).
  tfplugin::sdk::Diagnostics notes{};
};

// The record shown through `template_key` and, with `with_json`, as its JSON encoding.
template <typename T>
Result<Output> Show(T record, std::string template_key, bool with_json = true) {
  auto kept = std::make_shared<const T>(std::move(record));
  Output out{.template_key = std::move(template_key), .data = provider::templates::Value::Of(*kept)};
  if (with_json) {
    TIVRAK_ASSIGN_OR_RETURN(std::string text, json::Marshal(*kept));
    out.json = std::move(text);
  }
  out.keep = std::move(kept);
  return out;
}

struct DataSourceDef {
  // The read's name in the log ("dataSourcePenaltyBoxRead"), and the product the log names.
  std::string name{};
  std::string product = "APPSEC";
  tfplugin::sdk::SchemaMap schema{};
  // With `config_id` required the reader reads it and, unless `latest_version` is false, looks up
  // its latest version; with the argument `security_policy_id` it reads that too (empty when
  // absent; required, it is not empty: RefuseEmpty). Optional or computed configuration IDs are the
  // read's own.
  bool latest_version = true;
  // What the read answers when nothing matches (its page says it; a test holds the read to it). A
  // `config_id` or `security_policy_id` the platform does not hold fails the read: that is said here.
  tfplugin::value::NothingMatches nothing_matches{};
  std::function<Result<Output>(Reading&)> read{};
};

tfplugin::sdk::Resource DataSource(DataSourceDef def);

// The shared outputs: "JSON representation" and "Text representation".
tfplugin::sdk::Schema JSONAttr(std::string description = "JSON representation");
tfplugin::sdk::Schema OutputTextAttr(std::string description = "Text representation");

}  // namespace tivrak::provider::products::appsec
