#include "base/abort.h"

#include <cstdio>
#include <cstdlib>

namespace tivrak {

void Abort(std::string_view message) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
  std::abort();
}

}  // namespace tivrak
