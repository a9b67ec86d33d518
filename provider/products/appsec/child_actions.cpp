#include "provider/products/appsec/child_actions.h"

#include <fmt/format.h>

#include <memory>

namespace tivrak::provider::products::appsec {

namespace {

namespace sdk = tfplugin::sdk;

std::string IDOf(const ChildAction& m, const ChildTarget& t) {
  return m.by_name ? fmt::format("{}:{}:{}", t.config_id, t.policy_id, t.name)
                   : fmt::format("{}:{}:{}", t.config_id, t.policy_id, t.number);
}

Result<ChildTarget> ParseTarget(const ChildAction& m, std::string_view id) {
  TIVRAK_ASSIGN_OR_RETURN(std::vector<std::string> parts, SplitID(id, 3, m.hint));
  ChildTarget t;
  TIVRAK_ASSIGN_OR_RETURN(t.config_id, ParseID(parts[0]));
  t.policy_id = parts[1];
  if (m.by_name) {
    t.name = parts[2];
  } else {
    TIVRAK_ASSIGN_OR_RETURN(t.number, ParseID(parts[2]));
  }
  return t;
}

Result<ChildValues> Wanted(const ChildAction& m, const sdk::ResourceData& d) {
  ChildValues out;
  for (const ChildValueAttr& v : m.values) {
    TIVRAK_ASSIGN_OR_RETURN(std::string value,
                            v.required ? RequiredString(d, v.attr) : OptionalString(d, v.attr));
    out.push_back(std::move(value));
  }
  if (m.check) TIVRAK_RETURN_IF_ERROR(m.check(out));
  return out;
}

// Every input is read and checked before the editable version is looked up: a refused write
// clones no version.
Status Create(const ChildAction& m, const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, fmt::format("resource{}Create", m.name));
  s.Enter();
  ChildTarget t;
  TIVRAK_ASSIGN_OR_RETURN(t.config_id, RequiredInt(d, "config_id"));
  TIVRAK_ASSIGN_OR_RETURN(t.policy_id, RequiredString(d, "security_policy_id"));
  if (m.by_name) {
    TIVRAK_ASSIGN_OR_RETURN(t.name, RequiredString(d, m.child_attr));
  } else {
    TIVRAK_ASSIGN_OR_RETURN(t.number, RequiredInt(d, m.child_attr));
  }
  TIVRAK_ASSIGN_OR_RETURN(ChildValues values, Wanted(m, d));
  TIVRAK_ASSIGN_OR_RETURN(t.version, s.Modifiable(t.config_id, m.label));
  TIVRAK_RETURN_IF_ERROR(m.put(s, m.create_call, t, values));
  d.SetId(IDOf(m, t));
  return Ok();
}

Status Read(const ChildAction& m, const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, fmt::format("resource{}Read", m.name));
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(ChildTarget t, ParseTarget(m, d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(t.version, s.Latest(t.config_id));
  TIVRAK_ASSIGN_OR_RETURN(ChildValues values, m.get(s, t));
  TIVRAK_RETURN_IF_ERROR(
      SetAll(d, {{"config_id", sdk::Val::Int64(t.config_id)},
                 {"security_policy_id", t.policy_id},
                 {m.child_attr, m.by_name ? sdk::Val(t.name) : sdk::Val::Int64(t.number)}}));
  // What the platform holds, also where it holds nothing (an empty text), so a change made
  // elsewhere shows as drift.
  for (size_t i = 0; i < m.values.size(); ++i) TIVRAK_RETURN_IF_ERROR(Set(d, m.values[i].attr, values[i]));
  return Ok();
}

Status Update(const ChildAction& m, const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, fmt::format("resource{}Update", m.name));
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(ChildTarget t, ParseTarget(m, d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(ChildValues values, Wanted(m, d));
  TIVRAK_ASSIGN_OR_RETURN(t.version, s.Modifiable(t.config_id, m.label));
  return m.put(s, m.update_call, t, values);
}

Status Delete(const ChildAction& m, const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
  Step s(ctx, meta, fmt::format("resource{}Delete", m.name));
  s.Enter();
  TIVRAK_ASSIGN_OR_RETURN(ChildTarget t, ParseTarget(m, d.Id()));
  TIVRAK_ASSIGN_OR_RETURN(t.version, s.Modifiable(t.config_id, m.label));
  return m.put(s, m.remove_call, t, m.reset);
}

}  // namespace

sdk::Resource ChildActionResource(ChildAction row) {
  auto m = std::make_shared<const ChildAction>(std::move(row));
  auto step = [m](auto f) {
    return [m, f](const Context& ctx, sdk::ResourceData& d, const sdk::Meta& meta) {
      return f(*m, ctx, d, meta);
    };
  };
  sdk::SchemaMap schema = {
      {"config_id", ConfigIDArg()},
      {"security_policy_id", PolicyIDArg(true)},
      {m->child_attr,
       (m->by_name ? sdk::String() : sdk::Int()).Required().ForceNew().Description(m->child_text)}};
  for (const ChildValueAttr& v : m->values) schema[v.attr] = v.schema;
  sdk::CrudFunc read = ReadOrRemove(m->title, step(Read));
  sdk::Resource r = SettingResource({
      .schema = std::move(schema),
      .create = schemamap::ThenRead(step(Create), read),
      .read = read,
      .update = UpdateThenRead(step(Update), read),
      .delete_ = schemamap::Run(step(Delete)),
  });
  if (m->plan_check) r.customize_diff = m->plan_check;
  return r;
}

}  // namespace tivrak::provider::products::appsec
