// Who hears the refusals the declared rules (rules.h) make in this process, with the rule that
// made each: a test that plays configurations through a plug-in in process learns which of a
// type's rules refused one, which no diagnostic says. No one hears them by default.
#pragma once

#include <functional>

#include "tfplugin/value/rules.h"

namespace tivrak::tfplugin::value {

using RefusalHearer = std::function<void(const Rule& rule, const Diagnostic& refusal)>;

// Makes `hearer` hear every refusal from now on (none: no one), for the process; the one before
// it is given back. Each is heard on the thread that enforced the rule, one at a time.
RefusalHearer HearRefusals(RefusalHearer hearer);

}  // namespace tivrak::tfplugin::value
