/*
 * Evaluates a call to one of four Terraform functions from its name and argument values. One table
 * holds each function's name, argument count and result type, and both public entry points look
 * names up there. A call is checked for its name, then its count, then unknown arguments, so the
 * functions' own code sees only wholly known values, though these may be null.
 */
#include "testing/tfdriver/functions.h"

#include <fmt/format.h>

#include "testing/tfdriver/decode.h"
#include "testing/tfdriver/json.h"
#include "tfplugin/value/codec.h"

namespace tivrak::tfdriver {

namespace value = tfplugin::value;

using value::Type;
using value::TypeKind;
using value::Value;

namespace {

// The parameter Terraform names in a message about the argument.
Error BadArgument(std::string_view parameter, const std::string& problem) {
  return Error::New(fmt::format("Invalid value for {} parameter: {}.", QuoteJson(parameter), problem));
}

Result<Value> JSONEncode(const Value& v) {
  // A null argument gives the known string "null", not a null string.
  if (v.IsNull()) return Value::String("null");
  auto text = value::EncodeJSON(v, v.type());
  if (!text.ok()) return BadArgument("val", text.error().Message());
  return Value::String(*std::move(text));
}

// tonumber and tostring convert a primitive as Terraform's conversions do.
Result<Value> ToPrimitive(const Value& v, const Type& type) {
  // A null of whatever type counts as a string here, so it reaches Convert instead of being
  // refused for its kind.
  const TypeKind k = v.IsNull() ? TypeKind::kString : v.type().kind();
  auto c = k == TypeKind::kString || k == TypeKind::kNumber || k == TypeKind::kBool ? Convert(v, type)
                                                                                   : Result<Value>(Error::New(""));
  if (c.ok()) return *c;
  std::string problem = fmt::format("cannot convert {} to {}", k == TypeKind::kString ? QuoteJson(v.AsString()) : v.type().FriendlyName(),
                                    type.FriendlyName());
  if (k == TypeKind::kString && type.kind() == TypeKind::kNumber) {
    problem += "; given string must be a decimal representation of a number";
  }
  return BadArgument("v", problem);
}

// Both null checks come before either conversion, so a null prefix is reported ahead of a first
// argument that is no string. The prefix is removed once at most: "aab" without "a" is "ab".
Result<Value> TrimPrefix(const Value& s, const Value& prefix) {
  if (s.IsNull()) return BadArgument("str", "argument must not be null");
  if (prefix.IsNull()) return BadArgument("prefix", "argument must not be null");
  auto str = Convert(s, Type::String());
  if (!str.ok()) return BadArgument("str", "string required");
  auto pre = Convert(prefix, Type::String());
  if (!pre.ok()) return BadArgument("prefix", "string required");
  std::string out = str->AsString();
  if (out.starts_with(pre->AsString())) out.erase(0, pre->AsString().size());
  return Value::String(std::move(out));
}

struct Function {
  std::string_view name;
  size_t arity;
  Type result;
};

// The pointer is into a static table, so it stays valid after the call. A new row also needs its
// own branch in CallFunction, whose last return takes what is left as trimprefix.
const Function* Find(std::string_view name) {
  static const Function kFunctions[] = {{"jsonencode", 1, Type::String()},
                                        {"tonumber", 1, Type::Number()},
                                        {"tostring", 1, Type::String()},
                                        {"trimprefix", 2, Type::String()}};
  for (const Function& f : kFunctions) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

}  // namespace

bool KnownFunction(std::string_view name) { return Find(name) != nullptr; }

Result<Value> CallFunction(std::string_view name, const std::vector<Value>& args) {
  const Function* f = Find(name);
  if (f == nullptr) return Error::New(fmt::format("There is no function named {}.", QuoteJson(name)));
  if (args.size() != f->arity) {
    return Error::New(fmt::format("Function {} expects {} argument(s), not {}.", QuoteJson(name), f->arity,
                                  args.size()));
  }
  // One unknown nested inside an argument is enough. This comes before the null checks, so
  // trimprefix(null, unknown) is an unknown string, not an error.
  for (const Value& a : args) {
    if (!a.IsWhollyKnown()) return Value::Unknown(f->result);
  }
  if (name == "jsonencode") return JSONEncode(args[0]);
  if (name == "tonumber") return ToPrimitive(args[0], Type::Number());
  if (name == "tostring") return ToPrimitive(args[0], Type::String());
  return TrimPrefix(args[0], args[1]);
}

}  // namespace tivrak::tfdriver
