#include "provider/products/appsec/datasource.h"

#include "provider/core/common/tf/validators.h"
#include "provider/core/schemamap/resource.h"
#include "provider/products/appsec/templates.h"
#include "tfplugin/sdk/provider.h"

namespace tivrak::provider::products::appsec {

namespace sdk = tfplugin::sdk;

sdk::Resource DataSource(DataSourceDef def) {
  auto argument = [&def](const std::string& key, bool required) {
    auto it = def.schema.find(key);
    return it != def.schema.end() && !it->second.computed && (it->second.required || !required);
  };
  const bool config = argument("config_id", true);
  const bool policy = argument("security_policy_id", false);
  // The read takes a configuration of 0 for none ("value not found"): refused while the
  // configuration is validated, at the attribute.
  if (config && !def.schema["config_id"].validator) {
    def.schema["config_id"] = std::move(def.schema["config_id"]).Validate(common::tf::NotZero());
  }
  // A policy the read is in names one.
  RefuseEmpty(def.schema, {"security_policy_id"});
  const bool text = def.schema.count("output_text") > 0;
  const bool latest = config && def.latest_version;
  // The configuration and the policy name what the read is in: the platform refuses one it does
  // not hold with its own error, whatever the read would have found in it.
  NothingMatches said{def.nothing_matches.answer, def.nothing_matches.attribute};
  said.text = def.nothing_matches.text;
  std::vector<std::string> in;
  if (config) in.push_back("config_id");
  if (policy) in.push_back("security_policy_id");
  if (!in.empty()) said = std::move(said).UnknownParent(in);
  for (auto& u : def.nothing_matches.unmatched) {
    if (u.parent) {
      said = std::move(said).UnknownParent(std::move(u.arguments));
    } else if (u.answer == NothingMatches::Answer::kError) {
      said = std::move(said).UnmatchedFails(std::move(u.arguments));
    } else {
      said.unmatched.push_back(std::move(u));
    }
  }
  // The security products' own step makes the logger and the client.
  return schemamap::NewDataSource(
      {.schema = std::move(def.schema),
       .nothing_matches = std::move(said),
       .read = [name = std::move(def.name), product = std::move(def.product), read = std::move(def.read),
                config, policy, text, latest](schemamap::Op& op) -> Status {
         sdk::ResourceData& d = op.d;
         Step s(op.ctx, op.meta, name, product);
         Reading in{s, d};
         if (config) {
           TIVRAK_ASSIGN_OR_RETURN(in.config_id, RequiredInt(d, "config_id"));
         }
         if (latest) {
           TIVRAK_ASSIGN_OR_RETURN(in.version, s.Latest(in.config_id));
         }
         if (policy) {
           TIVRAK_ASSIGN_OR_RETURN(in.policy_id, OptionalString(d, "security_policy_id"));
         }
         TIVRAK_ASSIGN_OR_RETURN(Output out, read(in));
         if (text && !out.template_key.empty()) {
           TIVRAK_ASSIGN_OR_RETURN(std::string rendered, RenderTemplate(out.template_key, out.data));
           TIVRAK_RETURN_IF_ERROR(Set(d, "output_text", rendered));
         }
         if (out.json) TIVRAK_RETURN_IF_ERROR(Set(d, "json", *out.json));
         d.SetId(out.id.empty() ? std::to_string(in.config_id) : out.id);
         return op.Append(out.notes);
       }});
}

sdk::Schema JSONAttr(std::string description) {
  return sdk::String().Computed().Description(std::move(description));
}

sdk::Schema OutputTextAttr(std::string description) {
  return sdk::String().Computed().Description(std::move(description));
}

}  // namespace tivrak::provider::products::appsec
