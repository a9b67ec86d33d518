#include "provider/core/schemamap/resource.h"

#include <algorithm>

#include "apiclient/log/log.h"
#include "apiclient/session/session.h"
#include "provider/core/meta/meta.h"
#include "provider/core/schemamap/schemamap.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::provider::schemamap {

namespace sdk = tfplugin::sdk;

Status Op::Set(const std::map<std::string, sdk::Val>& values) const { return SetAttrs(d, values); }

void LogCallFailed(const apiclient::log::Interface& log, std::string_view op, const Error& err) {
  log.Errorf("calling '{}': {}", op, err.Message());
}

std::string StepLogName(const ResourceDef& def, Verb verb) {
  if (auto it = def.log_names.find(verb); it != def.log_names.end()) return it->second;
  std::string name = def.name;
  std::erase(name, ' ');
  static constexpr const char* kSteps[] = {"Create", "Read", "Update", "Delete"};
  return "resource" + name + kSteps[static_cast<int>(verb)];
}

namespace {

Step Bind(std::shared_ptr<const ResourceDef> def, Verb verb, OpFunc ResourceDef::*func) {
  std::string log_name = StepLogName(*def, verb);
  return [def = std::move(def), func, log_name = std::move(log_name)](
             const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) -> Status {
    auto log = meta::Must(meta)->Log({def->log_key, log_name});
    if (!def->client_logs_with_step) {
      Op op(ctx, d, meta, def->attrs, std::move(log));
      return ((*def).*func)(op);
    }
    const Context with_log =
        apiclient::session::ContextWithOptions(ctx, {apiclient::session::WithContextLog(log)});
    Op op(with_log, d, meta, def->attrs, std::move(log));
    return ((*def).*func)(op);
  };
}

}  // namespace

sdk::Resource NewResource(ResourceDef def) {
  auto shared = std::make_shared<const ResourceDef>(std::move(def));
  sdk::Resource r;
  if (shared->attrs) r.schema = shared->attrs->Schema();
  const Step read = Bind(shared, Verb::kRead, &ResourceDef::read);
  r.read = ReadOrRemove(shared->name, shared->gone, read);
  // The read after a write reports a failure instead of forgetting the object.
  const sdk::CrudFunc read_back = Run(read);
  if (shared->create) r.create = ThenRead(Bind(shared, Verb::kCreate, &ResourceDef::create), read_back);
  if (shared->update)
    r.update = ThenRead(KeepStateOnFailure(Bind(shared, Verb::kUpdate, &ResourceDef::update)), read_back);
  if (shared->delete_) r.delete_ = Run(Bind(shared, Verb::kDelete, &ResourceDef::delete_));
  return r;
}

}  // namespace tivrak::provider::schemamap
