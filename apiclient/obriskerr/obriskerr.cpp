#include "apiclient/obriskerr/obriskerr.h"

namespace tivrak::apiclient::obriskerr {

Status ParseValidationErrors(validation::Errors& errors) {
  auto& m = errors.entries();
  for (auto it = m.begin(); it != m.end();) {
    it = it->second.ok() ? m.erase(it) : std::next(it);
  }
  if (m.empty()) return Ok();
  return validation::ParseValidationErrors(errors);
}

}  // namespace tivrak::apiclient::obriskerr
