#include "provider/products/fennics/operation.h"

#include "apiclient/log/log.h"
#include "apiclient/session/session.h"
#include "base/text.h"
#include "provider/core/common/tf/tf.h"
#include "provider/core/meta/meta.h"
#include "tfplugin/sdk/resource_data.h"

namespace tivrak::provider::products::fennics {

namespace sdk = tfplugin::sdk;
using sdk::Val;

namespace {

Duration Timeout(const sdk::ResourceData& d, Duration fallback) {
  const Val blocks = d.Get("timeouts");
  if (blocks.kind() != Val::Kind::kList || blocks.Len() == 0) return fallback;
  const Val& text = blocks.List()[0]["default"];
  if (text.kind() != Val::Kind::kString || text.String().empty()) return fallback;
  Result<Duration> parsed = ParseDuration(text.String());
  return parsed.ok() ? *parsed : fallback;
}

void Flatten(const Val& v, std::string& out) {
  switch (v.kind()) {
    case Val::Kind::kMap:
      out += '{';
      for (const auto& [k, e] : v.Map()) {
        out += k + ':';
        Flatten(e, out);
        out += ';';
      }
      out += '}';
      return;
    case Val::Kind::kList:
    case Val::Kind::kSet:
      out += '[';
      for (const Val& e : v.AsSet() ? v.AsSet()->List() : v.List()) {
        Flatten(e, out);
        out += ';';
      }
      out += ']';
      return;
    case Val::Kind::kString:
      out += Quote(v.String());
      return;
    case Val::Kind::kBool:
      out += v.Bool() ? "true" : "false";
      return;
    case Val::Kind::kInt:
    case Val::Kind::kInt64:
      out += std::to_string(v.Int());
      return;
    case Val::Kind::kFloat:
      out += FormatFloat(v.Float(), 'g');
      return;
    default:
      out += "nil";
  }
}

}  // namespace

int WholeElement(const Val& v) {
  std::string text;
  Flatten(v, text);
  return static_cast<int>(std::hash<std::string>{}(text)&0x7fffffff);
}

Operation::Operation(const Context& ctx, const sdk::ResourceData& d, const sdk::Meta& meta,
                     std::string_view name, Duration fallback)
    : log_(meta::Must(meta)->Log({"Fennics", std::string(name)})),
      bounded_(apiclient::session::ContextWithOptions(ctx, {apiclient::session::WithContextLog(log_)})
                   .WithTimeout(Timeout(d, fallback))) {}

Operation::Operation(const Context& ctx, const sdk::Meta& meta, std::string_view name)
    : log_(meta::Must(meta)->Log({"Fennics", std::string(name)})),
      bounded_(apiclient::session::ContextWithOptions(ctx, {apiclient::session::WithContextLog(log_)})
                   .WithCancel()) {}

Operation::~Operation() { bounded_.cancel(); }

Result<std::string> OptionalText(std::string_view key, const sdk::ResourceData& d) {
  Result<std::string> v = common::tf::GetStringValue(key, d);
  if (!v.ok() && Is(v.error(), common::tf::ErrNotFound())) return std::string();
  return v;
}

}  // namespace tivrak::provider::products::fennics
