// The end of the process on a broken invariant of our own code: a table compiled in that does not
// load, a schema the provider declares wrongly, a type the schema admits that a table lacks.
// Input from Terraform or the platform never ends here: it becomes a diagnostic or an error value.
#pragma once

#include <string_view>

namespace tivrak {

// Writes `message` and a line end on standard error, flushed, and aborts (a core dump, and a
// death test's match).
[[noreturn]] void Abort(std::string_view message);

}  // namespace tivrak
