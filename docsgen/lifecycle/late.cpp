#include "docsgen/lifecycle/late.h"

#include <optional>
#include <utility>

namespace tivrak::docsgen::lifecycle {

namespace value = tfplugin::value;

namespace {

// The input of terraform_data.late that holds the `i`-th value.
std::string InputKey(size_t i) { return "a" + std::to_string(i); }

// The address's type and name: "terraform_data.late" is {"terraform_data", "late"}.
std::pair<std::string, std::string> TypeAndName(const std::string& address) {
  const size_t dot = address.find('.');
  return {address.substr(0, dot), address.substr(dot + 1)};
}

// `v` with each member of `members` it does not give written null, at every depth.
void FillMembers(Json& v, const std::vector<Member>& members);

// `v` as a value of `shape`: each object in it naming every member, null where it gives none.
void Fill(Json& v, const Shape& shape) {
  switch (shape.form) {
    case Shape::Form::kObject:
      FillMembers(v, shape.members);
      return;
    case Shape::Form::kObjects:
      if (v.is_array()) {
        for (Json& e : v) FillMembers(e, shape.members);
      }
      return;
    case Shape::Form::kMap:
      if (v.is_object()) {
        for (auto& [key, e] : v.items()) FillMembers(e, shape.members);
      }
      return;
    default:
      return;
  }
}

void FillMembers(Json& v, const std::vector<Member>& members) {
  if (!v.is_object()) return;
  for (const Member& m : members) {
    if (v.contains(m.name)) {
      Fill(v[m.name], m.shape);
    } else {
      v[m.name] = nullptr;
    }
  }
}

}  // namespace

Json WithResource(Json cfg, const std::string& address, Json block) {
  const auto [type, name] = TypeAndName(address);
  Json& resources = cfg["resource"];
  if (resources.is_array()) {
    resources.push_back(Json{{type, Json{{name, std::move(block)}}}});
  } else {
    resources[type][name] = std::move(block);
  }
  return cfg;
}

Json WithLate(Json cfg, const std::vector<Late>& late, int round, const std::string& block) {
  if (late.empty()) return cfg;
  Json input = Json::object();
  for (size_t i = 0; i < late.size(); ++i) {
    // Terraform takes an object's value from an expression only where it names every member.
    Json value = late[i].value;
    Fill(value, late[i].argument.shape);
    input[InputKey(i)] = std::move(value);
    cfg[late[i].argument.where] = "${" + block + ".output." + InputKey(i) + "}";
  }
  return WithResource(std::move(cfg), block, Json{{"input", std::move(input)}, {"triggers_replace", round}});
}

std::string DataAddress(const std::string& address) {
  return address.starts_with("data.") ? address : "data." + address;
}

Json WithReadAtApply(Json cfg, const std::string& address, const std::vector<Late>& args,
                     const value::Block& schema, int round) {
  const std::string data = DataAddress(address);
  cfg = args.empty() ? WithResource(std::move(cfg), kLate,
                                    Json{{"input", Json::object()}, {"triggers_replace", round}})
                     : WithLate(std::move(cfg), args, round);
  const std::optional<Pointer> body = BodyAt(cfg, data);
  if (!body) return cfg;
  Json& depends = cfg[*body]["depends_on"];
  if (!depends.is_array()) depends = Json::array();
  depends.push_back(kLate);
  Json results = Json::object();
  const Json& written = cfg.at(*body);
  for (const value::Attribute& a : schema.attributes) {
    if (a.computed && !written.contains(a.name)) results[a.name] = "${" + data + "." + a.name + "}";
  }
  for (const value::NestedBlock& nb : schema.block_types) {
    if (!written.contains(nb.type_name)) results[nb.type_name] = "${" + data + "." + nb.type_name + "}";
  }
  return WithResource(std::move(cfg), kBuilt, Json{{"input", std::move(results)}});
}

}  // namespace tivrak::docsgen::lifecycle
