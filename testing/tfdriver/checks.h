// Terraform's view of provider answers: the proposed new state it sends with a plan request, and
// the consistency checks it applies to plans, apply results and refreshed objects. Error texts
// are Terraform's own, so a failing test reads like a failing Terraform run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tfplugin/value/path.h"
#include "tfplugin/value/plan_judge.h"
#include "tfplugin/value/schema.h"
#include "tfplugin/value/value.h"

namespace tivrak::tfdriver {

// A path as Terraform prints it in messages (.rule[0].port, .tags["a"], .set[...]); unlike an
// AttributePath it can step into set elements.
class ValuePath {
 public:
  ValuePath Attr(std::string name) const;
  ValuePath Key(std::string key) const;
  ValuePath Index(int64_t i) const;
  ValuePath SetElement(const tfplugin::value::Value& element) const;
  bool empty() const { return steps_.empty(); }
  std::string ToString() const;
  // The protocol path, ending at the set when the path enters one.
  tfplugin::value::AttributePath ToAttributePath() const;

 private:
  struct Step {
    enum class Kind { kAttr, kKey, kIndex, kSet } kind;
    std::string name;
    int64_t index = 0;
    std::string set_label;
  };
  std::vector<Step> steps_;
};

struct PathError {
  ValuePath path;
  std::string message;
  // ".name: message", or just the message at the root (Terraform's FormatError).
  std::string Text() const;
  // "prefix.name: message" (Terraform's FormatErrorPrefixed).
  std::string Prefixed(std::string_view prefix) const;
};

// cty's Go syntax for values and types, which Terraform's consistency messages print.
std::string GoString(const tfplugin::value::Value& v);
std::string GoString(const tfplugin::value::Type& t);
// A path as Go prints a cty.Path with %#v: cty.Path{cty.GetAttrStep{Name:"a"}, ...}.
std::string GoString(const tfplugin::value::AttributePath& p);

enum class Tri { kFalse, kTrue, kUnknown };
// Terraform's value equality: unknown when either side holds unknowns that decide it.
Tri Equals(const tfplugin::value::Value& a, const tfplugin::value::Value& b);

// The proposed new state of a plan request, from the prior state and the configuration.
tfplugin::value::Value ProposedNew(const tfplugin::value::Block& schema, const tfplugin::value::Value& prior,
                                   const tfplugin::value::Value& config);

// A planned value checked against the prior state and the configuration.
std::vector<PathError> AssertPlanValid(const tfplugin::value::Block& schema,
                                       const tfplugin::value::Value& prior,
                                       const tfplugin::value::Value& config,
                                       const tfplugin::value::Value& planned);

// AssertPlanValid as the check of the judge over a type's own plan steps (plan_judge.h).
tfplugin::value::plan_judge::PlanCheck TerraformPlanCheck();

// A final value (after apply, or from the apply-time re-plan) checked against the planned one.
std::vector<PathError> AssertObjectCompatible(const tfplugin::value::Block& schema,
                                              const tfplugin::value::Value& planned,
                                              const tfplugin::value::Value& actual);

// Problems that stop `v` from being a value of `want` (cty's TestConformance on the value).
std::vector<PathError> TestConformance(const tfplugin::value::Value& v, const tfplugin::value::Type& want);

// Paths of write-only attributes whose value is not null.
std::vector<ValuePath> NonNullWriteOnly(const tfplugin::value::Block& schema,
                                        const tfplugin::value::Value& v);
// Paths of unknown values inside `v`.
std::vector<ValuePath> UnknownPaths(const tfplugin::value::Value& v);
tfplugin::value::Value UnknownAsNull(const tfplugin::value::Value& v);
// Null collections of nested blocks replaced by empty ones; `changed` says whether any was.
tfplugin::value::Value NormalizeNullBlocks(const tfplugin::value::Block& schema,
                                           const tfplugin::value::Value& v, bool* changed);

// What Terraform marks sensitive in an object of `schema` (configschema's ValueMarks), as the
// display form of each path in name order: a sensitive attribute even when null, the elements of a
// list or map of nested attributes or blocks one by one, and a set holding a sensitive member
// whole, since its elements have no path. `terraform show`, the console and outputs hide these.
std::vector<std::string> SensitivePaths(const tfplugin::value::Block& schema, const tfplugin::value::Value& object);

// Whether an attribute of `schema`, at any depth, is sensitive.
bool HoldsSensitive(const tfplugin::value::Block& schema);

// Whether `path` names a write-only attribute of `schema`.
bool IsWriteOnlyPath(const tfplugin::value::Block& schema, const tfplugin::value::AttributePath& path);

}  // namespace tivrak::tfdriver
