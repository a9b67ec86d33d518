// Attribute paths and diagnostics as Terraform receives them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "tfplugin/value/value.h"

namespace tivrak::tfplugin::value {

struct PathStep {
  enum class Kind { kAttribute, kStringKey, kIntKey };
  Kind kind = Kind::kAttribute;
  std::string name;   // attribute name or map key
  int64_t index = 0;  // list/tuple index
  bool operator==(const PathStep&) const = default;
};

class AttributePath {
 public:
  AttributePath() = default;
  static AttributePath Root() { return {}; }
  AttributePath Attr(std::string name) const;
  AttributePath Key(std::string key) const;
  AttributePath Index(int64_t i) const;
  const std::vector<PathStep>& steps() const { return steps_; }
  bool empty() const { return steps_.empty(); }
  // Terraform's display form: a.b[0]["k"]
  std::string ToString() const;
  // The value at this path inside `root`; nullopt when a step does not exist. A step through a
  // null or unknown value yields a null or unknown of the step's type where that type is known.
  std::optional<Value> Apply(const Value& root) const;
  bool operator==(const AttributePath&) const = default;

 private:
  std::vector<PathStep> steps_;
};

enum class Severity { kError = 1, kWarning = 2 };

struct Diagnostic {
  Severity severity = Severity::kError;
  std::string summary;
  std::string detail;
  std::optional<AttributePath> attribute;
  // One of the type's declared rules (rules.h) made this refusal: the refusal of configuration
  // its page states. Kept in process and carried to a test's driver beside the protocol's fields
  // (tfplugin/server), never shown to Terraform.
  bool by_rule = false;

  static Diagnostic Error(std::string summary, std::string detail = {},
                          std::optional<AttributePath> attribute = std::nullopt);
  static Diagnostic Warning(std::string summary, std::string detail = {},
                            std::optional<AttributePath> attribute = std::nullopt);
};

class Diagnostics : public std::vector<Diagnostic> {
 public:
  using std::vector<Diagnostic>::vector;
  bool HasError() const;
  void Append(const Diagnostics& other) { insert(end(), other.begin(), other.end()); }
  void AddError(std::string summary, std::string detail = {}, std::optional<AttributePath> at = std::nullopt);
  void AddWarning(std::string summary, std::string detail = {}, std::optional<AttributePath> at = std::nullopt);
  // Puts each diagnostic from index `from` on that names no attribute on `at`: what an
  // attribute's check reports is about that attribute.
  void PlaceOn(const AttributePath& at, size_t from = 0);
};

// The error of a create (`created`) or an update that wrote an object the read after it did not
// find: the write went through, so the object is kept (tainted after a create), whichever style of
// type it is. Summary "<name> not found"; the detail names the object, by `id` where it has one.
std::pair<std::string, std::string> NotReadBack(std::string_view name, std::string_view id, bool created);

}  // namespace tivrak::tfplugin::value
