/*
 * Gives a step its logger and a call context that carries it, and reads optional text attributes.
 * Both constructors build the logger first and put it into the context, so log_ must stay declared
 * before bounded_. One adds a deadline, the other only a way to cancel; the destructor cancels
 * either, so the context must not be used for calls after the Operation ends.
 */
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

// Reads timeouts[0].default. A missing block, an empty text and a text that does not parse all
// give the fallback.
Duration Timeout(const sdk::ResourceData& d, Duration fallback) {
  const Val blocks = d.Get("timeouts");
  if (blocks.kind() != Val::Kind::kList || blocks.Len() == 0) return fallback;
  const Val& text = blocks.List()[0]["default"];
  if (text.kind() != Val::Kind::kString || text.String().empty()) return fallback;
  Result<Duration> parsed = ParseDuration(text.String());
  return parsed.ok() ? *parsed : fallback;
}

}  // namespace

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
  // Only the not-found error turns into an empty text; other errors reach the caller.
  if (!v.ok() && Is(v.error(), common::tf::ErrNotFound())) return std::string();
  return v;
}

}  // namespace tivrak::provider::products::fennics
