#include "provider/core/templates/funcs.h"

#include <fmt/format.h>

#include "base/text.h"

namespace tivrak::provider::templates {

namespace {

// Every `from` in `s` replaced by `to`; an empty `from` matches before each character and at the end.
std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
  std::string out;
  if (from.empty()) {
    std::vector<std::string> chars = Split(s, "");
    if (s.empty()) chars.clear();
    for (const std::string& c : chars) out.append(to).append(c);
    return out.append(to);
  }
  size_t pos = 0;
  while (true) {
    size_t at = s.find(from, pos);
    if (at == std::string_view::npos) break;
    out.append(s.substr(pos, at - pos)).append(to);
    pos = at + from.size();
  }
  return out.append(s.substr(pos));
}

Funcs Build() {
  Funcs f;
  f["quote"] = [](std::span<const Value> a) -> Result<Value> {
    TIVRAK_RETURN_IF_ERROR(WantArgs("quote", a, 1));
    TIVRAK_ASSIGN_OR_RETURN(std::string s, TextArg("quote", a[0]));
    return Value::String("\"" + s + "\"");
  };
  f["marshal"] = [](std::span<const Value> a) -> Result<Value> {
    TIVRAK_RETURN_IF_ERROR(WantArgs("marshal", a, 1));
    Result<std::string> text = a[0].Marshal();
    return Value::String(text.ok() ? *text : "");
  };
  f["dash"] = [](std::span<const Value> a) -> Result<Value> {
    TIVRAK_RETURN_IF_ERROR(WantArgs("dash", a, 1));
    TIVRAK_ASSIGN_OR_RETURN(int64_t n, IntArg("dash", a[0]));
    return Value::String(n == 0 ? "-" : FormatInt(n));
  };
  f["substring"] = [](std::span<const Value> a) -> Result<Value> {
    TIVRAK_RETURN_IF_ERROR(WantArgs("substring", a, 3));
    TIVRAK_ASSIGN_OR_RETURN(int64_t start, IntArg("substring", a[0]));
    TIVRAK_ASSIGN_OR_RETURN(int64_t end, IntArg("substring", a[1]));
    TIVRAK_ASSIGN_OR_RETURN(std::string s, TextArg("substring", a[2]));
    TIVRAK_ASSIGN_OR_RETURN(std::string part, Substring(start, end, s));
    return Value::String(std::move(part));
  };
  f["splitprefix"] = [](std::span<const Value> a) -> Result<Value> {
    TIVRAK_RETURN_IF_ERROR(WantArgs("splitprefix", a, 2));
    TIVRAK_ASSIGN_OR_RETURN(std::string sep, TextArg("splitprefix", a[0]));
    TIVRAK_ASSIGN_OR_RETURN(std::string s, TextArg("splitprefix", a[1]));
    std::map<std::string, Value> parts;
    std::vector<std::string> pieces = Split(s, sep);
    for (size_t i = 0; i < pieces.size(); ++i) parts.emplace(fmt::format("_{}", i), Value::String(pieces[i]));
    return Value::Map(std::move(parts));
  };
  f["replace"] = [](std::span<const Value> a) -> Result<Value> {
    TIVRAK_RETURN_IF_ERROR(WantArgs("replace", a, 3));
    TIVRAK_ASSIGN_OR_RETURN(std::string from, TextArg("replace", a[0]));
    TIVRAK_ASSIGN_OR_RETURN(std::string to, TextArg("replace", a[1]));
    TIVRAK_ASSIGN_OR_RETURN(std::string s, TextArg("replace", a[2]));
    return Value::String(ReplaceAll(s, from, to));
  };
  f["join"] = [](std::span<const Value> a) -> Result<Value> {
    TIVRAK_RETURN_IF_ERROR(WantArgs("join", a, 2));
    Value list = a[0].Indirect();
    if (list.kind() != Value::Kind::kList && !list.IsNil()) {
      return Error::New(fmt::format("wrong type for value in join; expected list; got {}", list.KindName()));
    }
    TIVRAK_ASSIGN_OR_RETURN(std::string sep, TextArg("join", a[1]));
    std::vector<std::string> parts;
    for (size_t i = 0; i < list.Len(); ++i) {
      TIVRAK_ASSIGN_OR_RETURN(std::string s, TextArg("join", list.At(i)));
      parts.push_back(std::move(s));
    }
    return Value::String(Join(parts, sep));
  };
  return f;
}

}  // namespace

const Funcs& CommonFuncs() {
  static const Funcs kFuncs = Build();
  return kFuncs;
}

Result<std::string> Substring(int64_t start, int64_t end, std::string_view s) {
  const auto len = static_cast<int64_t>(s.size());
  const bool end_open = end < 0 || end > len;
  if (start < 0) {
    if (end_open) return Error::New(fmt::format("slice bounds out of range [:{}] with length {}", end, len));
    return std::string(s.substr(0, static_cast<size_t>(end)));
  }
  if (end_open) {
    if (start > len) return Error::New(fmt::format("slice bounds out of range [{}:{}]", start, len));
    return std::string(s.substr(static_cast<size_t>(start)));
  }
  if (start > end) return Error::New(fmt::format("slice bounds out of range [{}:{}]", start, end));
  return std::string(s.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
}

}  // namespace tivrak::provider::templates
