#include "provider/products/appsec/child_actions.h"

#include <fmt/format.h>

#include <memory>

#include "apiclient/appsec/appsec.h"
#include "base/rehearsal.h"
#include "provider/products/appsec/validators.h"
#include "provider/products/appsec/version_object.h"

namespace tivrak::provider::products::appsec {

namespace {

namespace sdk = tfplugin::sdk;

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

ChildTarget TargetOf(const ChildAction& m, const DocumentPlace& p) {
  ChildTarget t{p.config_id, p.version, p.policy_id};
  if (m.by_name) {
    t.name = p.id;
  } else {
    t.number = *ParseID(p.id);  // checked by the base
  }
  return t;
}

using Object = VersionObject<apiclient::appsec::APPSEC>;

}  // namespace

sdk::Resource ChildActionResource(ChildAction row) {
  auto m = std::make_shared<const ChildAction>(std::move(row));
  sdk::SchemaMap schema = {
      {"config_id", ConfigIDArg()},
      {"security_policy_id", PolicyIDArg()},
      {m->child_attr,
       (m->by_name ? sdk::String() : sdk::Int()).Required().ForceNew().Description(m->child_text)}};
  for (const ChildValueAttr& v : m->values) schema[v.attr] = v.schema;
  Object o{
      .display = m->title,
      .label = m->label,
      .layout = {.policy = version_object::Policy::kRequired,
                 .id_attribute = m->child_attr,
                 .named = true,
                 .numeric = !m->by_name,
                 .id_name = m->child_name},
      .schema = std::move(schema),
      // Every input is read and checked before the editable version is looked up: a refused
      // write clones no version.
      .input = [m](const sdk::ResourceData& d, const DocumentPlace&, bool) -> Result<Object::Send> {
        TIVRAK_ASSIGN_OR_RETURN(ChildValues values, Wanted(*m, d));
        return Object::Send([m, values = std::move(values)](const Step& s, DocumentPlace& p, bool create) {
          if (!m->child_member.empty()) Rehearsal::Wrote(s.ctx, m->child_attr, m->child_member);
          return m->put(s, create ? m->create_call : m->update_call, TargetOf(*m, p), values);
        });
      },
      .get = version_object::Reads<ChildValues, apiclient::appsec::APPSEC>(
          [m](const Step& s, const DocumentPlace& p, bool) { return m->get(s, TargetOf(*m, p)); },
          // What the platform holds, also where it holds nothing, so a change made elsewhere
          // shows as drift: nothing is none, as a create that leaves the value out stores it.
          [m](sdk::ResourceData& d, const ChildValues& values, const DocumentPlace&) -> Status {
            for (size_t i = 0; i < m->values.size(); ++i) {
              TIVRAK_RETURN_IF_ERROR(
                  Set(d, m->values[i].attr, values[i].empty() ? sdk::Val() : sdk::Val(values[i])));
            }
            return Ok();
          }),
      .read_back_as_refresh = true,
      .remove = [m](const Step& s,
                    const DocumentPlace& p) { return m->put(s, m->remove_call, TargetOf(*m, p), m->reset); },
      .rules = m->rules.empty() ? tfplugin::value::Rules{IDsUnchanged()} : m->rules,
  };
  // What the destroy writes: the reset values it sends, a value it sends empty left out.
  std::string writes;
  for (size_t i = 0; i < m->values.size() && i < m->reset.size(); ++i) {
    if (m->reset[i].empty()) continue;
    writes += fmt::format("{}`{} = \"{}\"`", writes.empty() ? "" : " with ", m->values[i].attr, m->reset[i]);
  }
  o.destroys = tfplugin::value::Destroys::WritesDefaults("in the editable configuration version it writes " + writes);
  o.NameSteps(m->name);
  sdk::Resource r = VersionObjectResource(std::move(o), apiclient::appsec::Client);
  r.import_stores = m->import_stores;
  return r;
}

}  // namespace tivrak::provider::products::appsec
