/*
 * Collects the argument values of a type's second configuration into one map keyed by block
 * address and argument path. Both SecondConfiguration overloads go through
 * ReadSecondConfiguration, which finds the file, converts it to JSON and hands each resource body
 * to the caller's walk; the overloads differ only in that walk. GivenAt then cuts the map down to
 * one block. An empty result may mean no file or a failure, so `problem` tells them apart.
 */
#include "docsgen/lifecycle/second_configuration.h"

#include <functional>
#include <vector>

#include "docsgen/lifecycle/beside.h"

namespace tivrak::docsgen::lifecycle {

namespace {

// The type's blocks in its second configuration, each given the walk of its arguments.
void ReadSecondConfiguration(const std::string& type, std::string* problem,
                             const std::function<void(const Json& body, const Pointer& where,
                                                      const std::string& address, std::vector<Argument>& out)>& walk,
                             Given& out) {
  const std::optional<FileBeside> file = FileBesideExample("changes", type);
  // A type without such a file leaves both `out` and `problem` as they were.
  if (!file) return;
  const Result<hcl::Configuration> read = ConfigurationIn(*file);
  if (!read.ok()) {
    *problem = read.error().Message();
    // `problem` is written without a null check, so callers must pass a real string.
    return;
  }
  const Json cfg = Json::parse(read->json());
  for (const hcl::Declared& d : read->declared()) {
    if (d.kind != hcl::Declared::Kind::kResource) continue;
    if (d.type != type) {
      *problem = file->file + ": " + d.address + " is of another type than " + type;
      // Reading stops here, but values from blocks declared earlier stay in `out`.
      return;
    }
    const auto body = BodyOf(cfg, d.type, d.name);
    if (!body) continue;
    std::vector<Argument> args;
    walk(cfg.at(*body), *body, d.address, args);
    // Assigning by key means that a later argument with the same address and path replaces the
    // earlier one.
    for (Argument& a : args) out[{a.address, a.path}] = std::move(a.value);
  }
}

}  // namespace

Given SecondConfiguration(const std::string& type, std::string* problem) {
  Given out;
  ReadSecondConfiguration(
      type, problem,
      [](const Json& body, const Pointer& where, const std::string& address, std::vector<Argument>& args) {
        ArgumentsOf(body, body, where, "", "", address, args);
      },
      out);
  return out;
}

Given SecondConfiguration(const TypeInfo& t, std::string* problem) {
  Given out;
  ReadSecondConfiguration(
      t.name, problem,
      [&](const Json& body, const Pointer& where, const std::string& address, std::vector<Argument>& args) {
        args = WrittenArguments(t, body, where, address);
        // What the schema does not hold is given all the same, so that it is named unused.
        for (auto it = body.begin(); it != body.end(); ++it) {
          // Served names already came from WrittenArguments and meta-arguments are left out, so
          // only names unknown to the schema are added.
          if (Serves(t, it.key()) || IsMeta(it.key())) continue;
          args.push_back(
              {.address = address, .where = where / it.key(), .path = it.key(), .schema = it.key(), .value = it.value()});
        }
      },
      out);
  return out;
}

std::map<std::string, Json> GivenAt(const Given& given, const std::string& address) {
  std::map<std::string, Json> out;
  for (const auto& [at, v] : given) {
    // Address and path are unique together, so the path alone cannot collide within one address.
    if (at.first == address) out.emplace(at.second, v);
  }
  return out;
}

}  // namespace tivrak::docsgen::lifecycle
