/*
 * Looks up single attributes of a stored object by a text path. StateString and StateInt build on
 * StateAttr, which gets the object from the virtual StateValue.
 */
#include "testing/tfdriver/player.h"

#include "testing/tfdriver/decode.h"

namespace tivrak::tfdriver {

namespace value = tfplugin::value;

std::optional<value::Value> Player::StateAttr(std::string_view address, std::string_view path) const {
  auto v = StateValue(address);
  if (!v) return std::nullopt;
  auto p = ParsePath(path);
  if (!p.ok()) return std::nullopt;
  return p->Apply(*v);
}

std::string Player::StateString(std::string_view address, std::string_view path) const {
  auto v = StateAttr(address, path);
  // The kind is tested before AsString, so a path to a number gives "" as well.
  if (!v || v->IsNullOrUnknown() || v->type().kind() != value::TypeKind::kString) return "";
  return v->AsString();
}

int64_t Player::StateInt(std::string_view address, std::string_view path) const {
  auto v = StateAttr(address, path);
  if (!v || v->IsNullOrUnknown() || v->type().kind() != value::TypeKind::kNumber) return 0;
  return v->AsNumber().ToInt64().value_or(0);
}

}  // namespace tivrak::tfdriver
