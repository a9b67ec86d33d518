/*
 * Looks up a block's body and decodes it against the schema with the test driver's decoder, giving
 * a null of the schema's implied type where the body is absent or does not parse.
 */
#include "docsgen/lifecycle/configured.h"

#include <optional>

#include "testing/tfdriver/config.h"
#include "testing/tfdriver/decode.h"
#include "testing/tfdriver/json.h"

namespace tivrak::docsgen::lifecycle {

namespace value = tfplugin::value;

value::Value ConfiguredValue(const Json& cfg, const std::string& address, const value::Block& block) {
  const std::optional<Pointer> body = BodyAt(cfg, address);
  if (!body) return value::Value::Null(value::ImpliedType(block));
  tfdriver::Scope scope;
  scope.lookup = [](std::string_view) { return value::Value::Unknown(value::Type::Dynamic()); };
  scope.native_syntax = cfg.contains(tfdriver::kNativeSyntax);
  const Result<tfdriver::Json> parsed = tfdriver::ParseJson(cfg.at(*body).dump());
  if (!parsed.ok()) return value::Value::Null(value::ImpliedType(block));
  // Decoding problems end here: a caller sees only the value that DecodeBlock returned.
  value::Diagnostics ignored;
  return tfdriver::DecodeBlock(*parsed, block, scope, ignored);
}

}  // namespace tivrak::docsgen::lifecycle
