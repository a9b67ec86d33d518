// A text-template engine for the template language the platform's output and export texts are
// written in. Text outside "{{" and "}}" is copied; inside are actions:
//
//   {{.Name}} {{.Links.Create.Href}} {{.}} {{$x.Field}} {{$m._0}}          values (dot, fields, keys)
//   {{quote .Name}} {{.Name | quote}} {{dash (len .Items)}}               calls, pipes, parentheses
//   {{if .A}}..{{else if .B}}..{{else}}..{{end}}   {{with .A}}..{{else}}..{{end}}
//   {{range $i, $e := .Items}}{{if $i}},{{end}}{{.Value}}{{else}}none{{end}}
//   {{$v := .ID}} {{$v = "x"}} {{/* comment */}} {{- trims space before, -}} after
//
// Built-in functions: and, or (both stop at the deciding argument), not, eq (true when the first
// argument equals any other), ne, len, index. Literals: "text" and `raw` strings, integers,
// floats, true, false, nil. Anything else (define, template, block, break, continue) is refused
// when parsing.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "base/result.h"
#include "provider/core/templates/value.h"

namespace tivrak::provider::templates {

// A function templates may call: the arguments as evaluated, a value or an error (which ends the
// run).
using Func = std::function<Result<Value>(std::span<const Value> args)>;
using Funcs = std::map<std::string, Func, std::less<>>;

struct ExecOptions {
  // Writes the text of a value an action prints (not the template's own text, and not markup)
  // to `out`; empty writes it as it is.
  std::function<void(std::string_view text, std::string& out)> escape;
};

class Template {
 public:
  // A call of a function that is neither built in nor in `funcs` fails here.
  static Result<Template> Parse(std::string_view name, std::string_view text, const Funcs& funcs = {});

  // Runs over `data` (the starting dot and `$`). Fails on a field the value lacks, a nil on a
  // field path, a range over nil or over what is no list or map, and a function's error.
  Result<std::string> Execute(const Value& data, const ExecOptions& options = {}) const;

  struct Node;

 private:
  std::string name_;
  std::shared_ptr<const Node> root_;
};

// Helpers for writing functions: the argument count and kinds, as errors naming the function.
Status WantArgs(std::string_view func, std::span<const Value> args, size_t n);
Result<std::string> TextArg(std::string_view func, const Value& v);
Result<int64_t> IntArg(std::string_view func, const Value& v);

}  // namespace tivrak::provider::templates
