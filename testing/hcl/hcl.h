// A reader of the HCL that configuration examples are written in: blocks with labels, attributes,
// literals, lists, objects, quoted and heredoc templates with ${...} interpolations, references
// (tivrak_x.y.attr, var.name, local.name, with .attr, [0] and ["key"] steps) and function calls.
// Operators, conditionals, for expressions, splats and template directives are refused with the
// place they start, so an example never means something the reader did not see.
//
//   auto file = hcl::Parse(text, "examples/resources/tivrak_x/resource.tf");
//   if (!file.ok()) ... file.error().Message() reads "resource.tf:3:9: ..."
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"

namespace tivrak::testing::hcl {

struct Pos {
  int line = 0;    // from 1
  int column = 0;  // from 1, in bytes
};

struct Expr;

// One step after a reference's root name: `.name`, `[0]` or `["key"]`.
struct Step {
  enum class Kind { kAttr, kIndex, kKey };
  Kind kind = Kind::kAttr;
  std::string name;  // attribute name or map key
  int64_t index = 0;
};

// A piece of a template: literal text (escapes already undone) or an interpolated expression.
struct Part {
  bool interpolation = false;
  std::string literal;
  std::vector<Expr> expr;  // exactly one when `interpolation`
};

struct Expr {
  enum class Kind { kNull, kBool, kNumber, kTemplate, kTuple, kObject, kReference, kCall };
  Kind kind = Kind::kNull;
  Pos pos;
  bool boolean = false;
  // kNumber: the literal as written (with a leading "-" for a negated one); kReference: the root
  // name ("tivrak_x", "data", "var", "local"); kCall: the function's name.
  std::string text;
  std::vector<Part> parts;   // kTemplate
  std::vector<Expr> items;   // kTuple elements, kCall arguments
  std::vector<std::pair<std::string, Expr>> members;  // kObject, keys as written, in order
  std::vector<Pos> member_pos;                        // kObject: where each key is
  std::vector<Step> steps;   // kReference, after the root
  bool heredoc = false;      // kTemplate written as <<EOT ... EOT

  // A template without interpolations.
  bool IsLiteralString() const;
  // The literal text of such a template.
  std::string LiteralString() const;
  // "tivrak_x.name.attr[0]" for a reference.
  std::string ReferenceText() const;
};

struct Attribute {
  std::string name;
  Pos pos;
  Expr value;
};

struct Block;

// Attributes and blocks in the order written.
struct Body {
  std::vector<Attribute> attributes;
  std::vector<Block> blocks;
  const Attribute* Find(std::string_view name) const;
};

struct Block {
  std::string type;
  std::vector<std::string> labels;
  Pos pos;
  Body body;
};

struct File {
  std::string name;  // as given to Parse, used in messages
  Body body;
  // Comment lines ("# ..." or "// ...") before the first block or attribute, without the marker.
  std::vector<std::string> leading_comments;
};

// Parses `text`; errors read "<name>:<line>:<column>: <problem>".
Result<File> Parse(std::string_view text, std::string name);

// "<name>:<line>" of a place in a file, for messages.
std::string Where(const File& file, Pos pos);

}  // namespace tivrak::testing::hcl
