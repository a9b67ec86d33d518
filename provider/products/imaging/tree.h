// Policies written as configuration blocks: the attribute tree of a policy record and the writer
// that turns a configured tree back into that record, both walked from the policy model's tables
// (apiclient/imaging/model.h), so every record, holder and family of the model is a row here too.
//
// Conventions of the tree: a field is named by its JSON key in snake case; every scalar is an
// optional text checked by a validator of its type; a variable-or-value holder is the pair `x`
// (the value) and `x_var` (a policy variable's name); a nested record is a block of at most one
// item; a family (transformations, image sources, shapes) is a block whose item holds one block
// per kind, of which the first present in the order of their names counts. Nesting ends at a
// depth: each family level takes one from it, each record one more.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "apiclient/imaging/model.h"
#include "base/result.h"
#include "tfplugin/sdk/schema.h"

namespace tivrak::provider::products::imaging {

// The depth both data sources start their trees with.
inline constexpr int kPolicyDepth = 7;

// ---- names ----

// "xPosition" -> "x_position", "HSL" -> "hsl", "URLImage" -> "url_image".
std::string SnakeCase(std::string_view name);
// The block of a kind: its record's name without "Post" and "Type", in snake case
// ("BoxImageTypePost" -> "box_image"); the query transformation is "im_query".
std::string KindBlockName(const apiclient::imaging::RecordKind& kind);

// ---- value validators ----

// Exactly "true" or "false".
tfplugin::sdk::ValidateDiagFunc ValidateIsTypeBool();
// An optional sign and decimal digits that fit the model's integer.
tfplugin::sdk::ValidateDiagFunc ValidateIsTypeInt();
// A finite 64-bit floating-point number in decimal or hexadecimal notation.
tfplugin::sdk::ValidateDiagFunc ValidateIsTypeFloat();
// An integer text within the bounds (each optional).
tfplugin::sdk::ValidateDiagFunc StringAsIntBetween(std::optional<int64_t> min, std::optional<int64_t> max);
// One of the nine gravity values.
tfplugin::sdk::ValidateDiagFunc ValidateGravity();
tfplugin::sdk::ValidateDiagFunc ValidateGravityPost();

// ---- the tree ----

// The attribute map of a record built for `depth`: of the policy block for PolicyInputImage or
// PolicyInputVideo at kPolicyDepth. Equal sub-trees share one block definition.
tfplugin::sdk::SchemaMap RecordTree(const apiclient::imaging::RecordKind& kind, int depth);

// ---- the writer ----

// The record that a configured item (the map of one block element, or null for an element with
// nothing set) of the kind's tree stands for. A present element of a family that holds none of
// its kinds fails with "unsupported type"; nothing else fails: values the validators let through
// are written as they are.
Result<apiclient::imaging::Record> WriteRecord(const apiclient::imaging::RecordKind& kind,
                                               const tfplugin::sdk::Val& item);

}  // namespace tivrak::provider::products::imaging
